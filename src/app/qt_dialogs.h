#pragma once
// Dialogs with Qt's message boxes and file dialogs, parented to the main window.
#include <QPoint>
#include <QPointer>
#include <optional>
#include <string>
#include <QString>
#include <QWidget>

#include "transfer/dialogs.h"

class PasswordDlg;

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  // The password dialog PasswordDlg, created at start-up after the data module.
  void setPasswordDialog(PasswordDlg* dialog);
  // The settings file that keeps the folder last used for each kind of file.
  void setFolderMemory(const std::string& settingsPath) { settingsPath_ = settingsPath; }

  DialogButton message(DialogIcon icon, const std::string& caption, const std::string& text,
                       unsigned buttons) override;
  DialogButton messageAt(DialogIcon icon, const std::string& caption, const std::string& text,
                         unsigned buttons, int left, int top) override;
  std::optional<std::string> openFile(const FileDialogRequest& request) override;
  std::optional<std::string> saveFile(const FileDialogRequest& request) override;
  std::optional<std::string> password() override;

 private:
  DialogButton ShowBox(DialogIcon icon, const std::string& caption, const std::string& text, unsigned buttons,
                       std::optional<QPoint> at);
  std::optional<std::string> fileDialog(const FileDialogRequest& request, bool save);
  QPointer<QWidget> parent_;
  QPointer<PasswordDlg> passwordDlg_;
  std::string settingsPath_;
};
