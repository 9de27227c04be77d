#pragma once
// The "FLASH" page: replaces the module's firmware (and, when its boot loader
// asks for it, the boot loader first) through the boot loader, and offers a
// terminal on the same port. While the page is shown it holds the link
// (LinkState::Firmware): the search is stopped and no other page talks to
// the module; leaving the page gives the link back and starts a search.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/editor_page.h"
#include "firmware/terminal_link.h"
#include "transfer/dialogs.h"
#include "transfer/flash_jobs.h"
#include "transfer/terminal_writer.h"

class FlashTerminal;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class FlashPage : public EditorPage {
  Q_OBJECT
 public:
  explicit FlashPage(PageHost& host, QWidget* parent = nullptr);
  ~FlashPage() override;

  void PageShown() override;
  void Leave() override;
  void ReloadVisible() override {}  // nothing to reload: the page owns the link

  // "Pripojiť" (and choosing a port in the list).
  void DetectBtnClick();
  // "Načítaj zo súboru".
  void FlashFileLoadBtnClick();
  // "Naprogramuj": the whole programming run.
  void FlashBtnClick();

  // Where "bootkb6100.bin" is looked for: beside the executable, then in the
  // tool's data folders of the system (the default); tests point elsewhere.
  void setBootLoaderFolders(const QString& programDir, const QStringList& dataDirs);

  bool holdsLink() const { return leaseHeld_; }
  bool terminalAttached() const { return attached_; }
  bool programming() const { return programming_; }

  // The controls, for the main window and tests.
  QComboBox* portList() const { return portList_; }
  QComboBox* speedList() const { return speedList_; }
  QPushButton* detectButton() const { return detectBtn_; }
  QLineEdit* fileEdit() const { return fileEdit_; }
  QPushButton* loadButton() const { return loadBtn_; }
  QPushButton* flashButton() const { return flashBtn_; }
  QProgressBar* progressBar() const { return bar_; }
  FlashTerminal* terminal() const { return terminal_; }

 private:
  bool takeLink();
  // Gives the link back once no job of the page (a keystroke being written)
  // is on it any more, unless the program is closing.
  void giveLinkBack(bool waitForJobs = true);
  void connectPort(const QString& name);
  void connected();
  void failureStep();
  void attachTerminal();
  void detachTerminal();

  // The programming run's endings.
  void giveUp();
  // The sending stopped with "Zrušiť", or the run failed otherwise.
  void sendingEnded();
  // The error box (Abort), then "Chyba programovania".
  void refuse(const std::string& boxText);
  FlashSendResult sendFile(const std::vector<uint8_t>& file);
  void showProgress(int run, size_t sent);
  DialogButton positionedBox(DialogIcon icon, const std::string& text, unsigned buttons);
  DialogButton box(DialogIcon icon, const char* text, unsigned buttons);
  QString bootLoaderPath() const;
  std::vector<std::string> bootLoaderFolders() const;

  QComboBox* portList_;
  QComboBox* speedList_;
  QPushButton* detectBtn_;
  QLineEdit* fileEdit_;
  QPushButton* loadBtn_;
  QPushButton* flashBtn_;
  QProgressBar* bar_;
  FlashTerminal* terminal_;
  QTimer* repaint_;

  std::unique_ptr<TerminalFeed> feed_;
  TerminalWriter writer_;
  bool leaseHeld_ = false;
  bool attached_ = false;
  bool programming_ = false;
  bool portReady_ = false;  // the port is open for the boot loader
  void updateFlashButton();
  int64_t sendStartMs_ = 0;
  int sendRun_ = 0;  // which sending the progress posts belong to; 0: none runs
  bool sendCancelled_ = false;  // the last sending was stopped with "Zrušiť"
  QString programDir_;
  QStringList dataDirs_;
};
