#include "app/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "app/file_dialog_dates.h"
#include "app/qt_texts.h"
#include "fiscal/password_dlg.h"
#include "service/dialog_folders.h"
#include "service/ini_profile.h"

namespace {

constexpr std::pair<DialogButton, QMessageBox::StandardButton> kButtons[] = {
    {kOk, QMessageBox::Ok},       {kCancel, QMessageBox::Cancel}, {kYes, QMessageBox::Yes},
    {kNo, QMessageBox::No},       {kAbort, QMessageBox::Abort},   {kRetry, QMessageBox::Retry},
    {kIgnore, QMessageBox::Ignore},
};

QMessageBox::Icon IconOf(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

DialogButton QtDialogs::message(DialogIcon icon, const std::string& caption,
                                const std::string& text, unsigned buttons) {
  return ShowBox(icon, caption, text, buttons, std::nullopt);
}

DialogButton QtDialogs::messageAt(DialogIcon icon, const std::string& caption, const std::string& text,
                                  unsigned buttons, int left, int top) {
  return ShowBox(icon, caption, text, buttons, QPoint(left, top));
}

DialogButton QtDialogs::ShowBox(DialogIcon icon, const std::string& caption, const std::string& text,
                                unsigned buttons, std::optional<QPoint> at) {
  QMessageBox box(IconOf(icon), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::NoButton, parent_.data());
  QMessageBox::StandardButtons set;
  for (auto [ours, theirs] : kButtons)
    if (buttons & ours) set |= theirs;
  if (!set) set = QMessageBox::Ok;
  box.setStandardButtons(set);
  // Qt would make Yes the default; Enter must not confirm an irreversible step.
  // A caller may name another default (DefaultOf); otherwise No wherever it is offered.
  if (set & QMessageBox::No) box.setDefaultButton(QMessageBox::No);
  for (auto [ours, theirs] : kButtons)
    if (DefaultOf(buttons) == ours && (set & theirs)) box.setDefaultButton(theirs);
  // The tool's cancel says so in Slovak whatever translations the machine has.
  if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) cancel->setText(QStringLiteral("Zrušiť"));
  if (at) box.move(*at);
  const int pressed = box.exec();
  for (auto [ours, theirs] : kButtons)
    if (pressed == theirs) return ours;
  // Closed with Escape or the window's close button: the cancelling button offered.
  for (DialogButton b : {kCancel, kNo, kAbort, kIgnore, kOk})
    if (buttons & b) return b;
  return kOk;
}

std::optional<std::string> QtDialogs::fileDialog(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(parent_.data(), QString::fromStdString(request.caption));
  // Qt's own dialog: it speaks the tool's language (a desktop's native one
  // follows the system's).
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new FileDialogDates(FormatsLocale(QLocale::system()), &dialog));
  if (!request.filter.empty()) {
    dialog.setNameFilters(QString::fromStdString(request.filter).split(QStringLiteral(";;")));
  }
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  const bool remember = !settingsPath_.empty() && !request.kind.empty();
  if (remember) {
    IniProfile ini;
    ini.Load(settingsPath_);
    const QString folder = QString::fromStdString(RememberedFolder(ini, request.kind));
    // A kind not used yet starts at home, not where another kind was last chosen.
    dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::string chosen = dialog.selectedFiles().front().toStdString();
  if (remember) {
    // Read again: the settings may have changed while the dialog was open.
    IniProfile ini;
    ini.Load(settingsPath_);
    if (RememberedFolder(ini, request.kind) != QFileInfo(QString::fromStdString(chosen)).path().toStdString()) {
      RememberFolder(ini, request.kind, chosen);
      ini.Save(settingsPath_);
    }
  }
  return chosen;
}

std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& request) {
  return fileDialog(request, false);
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& request) {
  return fileDialog(request, true);
}

void QtDialogs::setPasswordDialog(PasswordDlg* dialog) { passwordDlg_ = dialog; }

std::optional<std::string> QtDialogs::password() {
  // One dialog for the whole run; it empties its field each time it asks.
  if (!passwordDlg_) passwordDlg_ = new PasswordDlg(parent_.data());
  return passwordDlg_->ask();
}
