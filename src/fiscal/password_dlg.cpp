/*
 * A modal password prompt that is built once and can be asked again. ask clears the field, focuses
 * it and runs exec. It gives back the text only when the dialog was accepted.
 */
#include "fiscal/password_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDlg::PasswordDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("PasswordDlg");
  setWindowTitle(QStringLiteral("Heslo"));
  setModal(true);

  auto* label = new QLabel(QStringLiteral("Zadej heslo:"), this);
  password_ = new QLineEdit(this);
  password_->setObjectName("Password");
  password_->setEchoMode(QLineEdit::Password);
  // Every character shows as "*", whatever the style's own mask character.
  password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  password_->setAccessibleName(label->text());
  // The buddy lets the label's mnemonic and accessibility tools reach the field.
  label->setBuddy(password_);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  // As the default button, OK is triggered by Enter in the field.
  ok_->setDefault(true);
  ok_->setAccessibleName(ok_->text());
  cancel_ = new QPushButton(QStringLiteral("Zrušiť"), this);
  cancel_->setAccessibleName(cancel_->text());
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(password_);
  layout->addLayout(buttons);
  setMinimumWidth(260);
}

std::optional<std::string> PasswordDlg::ask() {
  password_->clear();
  password_->setFocus();
  // Zrušiť, Escape or closing the window all end in reject, so the result is nullopt.
  if (exec() != QDialog::Accepted) return std::nullopt;
  // Accepting an empty field gives an empty string, not nullopt.
  return password_->text().toStdString();
}
