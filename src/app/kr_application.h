#pragma once
// The application object: an exception that reaches the event loop is shown
// in the standard error box and the tool keeps running.
#include <QApplication>
#include <string>

class Dialogs;

class KrApplication : public QApplication {
 public:
  KrApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Where unhandled errors are shown; nullptr: a plain Qt message box.
  static void SetErrorDialogs(Dialogs* dialogs);
  // Shows what on the UI thread (an empty text stands for an unknown error).
  static void ShowException(const std::string& what);
};
