#include <QMessageBox>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/hl_form.h"
#include "app/kr_application.h"
#include "app/qt_dialogs.h"
#include "app/qt_texts.h"
#include "app/window_start.h"
#include "service/settings_file.h"
#include "service/single_instance.h"
#include "fiscal/password_dlg.h"
#include "service/cli_options.h"
#include "service/command_line_tool.h"

int main(int argc, char** argv) {
  // The command-line mode is decided before any window-system object exists,
  // so that it runs where there is no display at all (over SSH, from cron).
  {
    const std::vector<std::string> raw(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (IsCommandLineMode(raw)) return RunCommandLine(raw);
  }

  if (!DisplayNamed()) {
    std::fputs(NoDisplayText().c_str(), stderr);
    return kExitNoDisplay;
  }
  auto guard = std::make_unique<NoDisplayGuard>();
  KrApplication app(argc, argv);
  guard.reset();
  QCoreApplication::setApplicationName(QStringLiteral("kr5100sk"));
  LoadQtSlovakTexts(app);
  UseSlovakFormatsWithoutRegionalSettings();

  const SingleInstanceLock lock = SingleInstanceLock::Acquire("KR5100SK");
  if (lock.alreadyRunning()) {
    QMessageBox::warning(nullptr, QStringLiteral("Nejde spustit"),
                         QStringLiteral("Tato aplikacia je uz spustena"), QMessageBox::Ok);
    return 0;
  }

  // Qt has taken its own options out of the arguments by now.
  std::vector<std::string> args;
  const QStringList all = QCoreApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());

  const std::string settingsPath = DefaultSettingsPath();
  {
    // The window builds the device core, its pages and the data module, and
    // starts the search; its destructor runs the exit sequence.
    THlForm form(args, DataModuleOptions{settingsPath});
    QtDialogs& dialogs = form.qtDialogs();
    dialogs.setFolderMemory(settingsPath);
    KrApplication::SetErrorDialogs(&dialogs);
    PasswordDlg passwordDlg(&form);
    dialogs.setPasswordDialog(&passwordDlg);
    form.show();
    app.exec();
    KrApplication::SetErrorDialogs(nullptr);  // the window's dialogs go with it
  }
  return 0;
}
