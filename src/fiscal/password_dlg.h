#pragma once
// "Heslo": asks for a service password (image restore, master reset,
// activation). The field is empty each time it asks: a remembered password
// would let one Enter repeat an irreversible step.
#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

class PasswordDlg : public QDialog {
  Q_OBJECT

 public:
  explicit PasswordDlg(QWidget* parent = nullptr);

  // Shows the dialog modally, centred over its parent; the typed text
  // (UTF-8), or nullopt for "Zrušiť" or closing the window.
  std::optional<std::string> ask();

  QLineEdit* passwordField() const { return password_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
