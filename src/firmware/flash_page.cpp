/*
 * Builds the FLASH page and runs it. Showing the page takes the link from LinkOwner, opens the
 * line and attaches the terminal; leaving it detaches the terminal, gives the link back and
 * restarts the search. FlashBtnClick reads the banner at 9600 baud, reads and checks the firmware
 * file once and asks for confirmation. It then sends the boot loader first when the banner asks
 * for it, and then the firmware, each through sendFile on a worker job under the firmware lease.
 * Every ending of a run reattaches the terminal.
 */
#include "firmware/flash_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "editors/page_widgets.h"
#include "firmware/firmware_file.h"
#include "firmware/firmware_texts.h"
#include "firmware/flash_file_problem.h"
#include "firmware/flash_file_read.h"
#include "firmware/flash_progress.h"
#include "firmware/flash_terminal.h"
#include "link/link_controls.h"
#include "link/link_line.h"
#include "link/link_owner.h"
#include "model/clock.h"
#include "service/install_paths.h"
#include "transfer/device_services.h"
#include "transfer/line_jobs.h"
#include "transfer/show_message_thread.h"
#include "transfer/wait_box.h"
#include "editors/ui_post.h"

namespace {
// The terminal's viewport is repainted once a second through repaint_, while the page is shown.
constexpr int kTerminalRepaintMs = 1000;
// The speed the banner job sets the line to for the boot loader; SpeedStep shows it in the
// connection menu and the list.
constexpr int kBootLoaderBaud = 9600;
// Maps speedList_'s current index to a baud; an index of -1 or past the end leaves DetectBtnClick
// without a baud.
constexpr int kSpeeds[] = {9600, 57600, 115200};  // by the speed list's index
}  // namespace

FlashPage::FlashPage(PageHost& host, QWidget* parent)
    : EditorPage(host, parent),
      writer_([this](PortJob job) {
        // Typing goes on while the page holds the link; the job runs inside its lease.
        if (services().exchange) services().exchange->Start(std::move(job), JobMode::Background);
      }) {
  setObjectName(QStringLiteral("FLASH"));
  // The installation's data folder (where the README puts the file), then the
  // user's and the system's data folders of the tool.
  QStringList dataDirs;
  for (const std::string& d : ToolDataFolders(QCoreApplication::applicationFilePath().toStdString()))
    dataDirs << QString::fromStdString(d);
  dataDirs += QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
  setBootLoaderFolders(QCoreApplication::applicationDirPath(), dataDirs);

  QGroupBox* portGroup = MakeGroup(QStringLiteral("Nastavenie portu:"), this);
  portList_ = new QComboBox(portGroup);
  portList_->setObjectName(QStringLiteral("ComboBoxPort"));
  portList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  speedList_ = new QComboBox(portGroup);
  speedList_->setObjectName(QStringLiteral("flashBaudRateCB"));
  speedList_->addItem(QStringLiteral("9600"));
  // No speed is selected until PageShown looks for the line's baud in the list.
  speedList_->setCurrentIndex(-1);
  detectBtn_ = MakeButton(QStringLiteral("Pripojiť"), QStringLiteral("DetectBtn"), portGroup);
  auto* form = new QFormLayout(portGroup);
  form->addRow(QStringLiteral("Port:"), portList_);
  form->addRow(QStringLiteral("Prenosová rýchlosť"), speedList_);
  form->addRow(detectBtn_);
  for (QWidget* field : {static_cast<QWidget*>(portList_), static_cast<QWidget*>(speedList_)}) {
    if (auto* caption = qobject_cast<QLabel*>(form->labelForField(field)))
      field->setAccessibleName(caption->text());
  }

  fileEdit_ = new QLineEdit(this);
  fileEdit_->setObjectName(QStringLiteral("FlashFileEdit"));
  loadBtn_ = MakeButton(QStringLiteral("Načítaj zo súboru"), QStringLiteral("FlashFileLoadBtn"), this);
  // The field has no caption of its own: the button beside it names it.
  fileEdit_->setAccessibleName(loadBtn_->text());
  flashBtn_ = MakeButton(QStringLiteral("Naprogramuj"), QStringLiteral("FlashBtn"), this);
  flashBtn_->setToolTip(QStringLiteral("ze súboru do EEPROM"));
  flashBtn_->setAccessibleDescription(flashBtn_->toolTip());
  // Stays off until connected() has run and the file field is not blank, through
  // updateFlashButton.
  flashBtn_->setEnabled(false);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("FlashBar"));
  bar_->setAccessibleName(QStringLiteral("FlashBar"));
  // A range of 0..1 until a run sets the maximum to the file size less its 2 CRC bytes.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  bar_->setFormat(QStringLiteral("%p %"));
  terminal_ = new FlashTerminal(this);
  terminal_->setEnabled(false);
  repaint_ = new QTimer(this);
  repaint_->setInterval(kTerminalRepaintMs);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileEdit_, 1);
  fileRow->addWidget(loadBtn_);
  auto* flashRow = new QHBoxLayout;
  flashRow->addWidget(flashBtn_);
  flashRow->addWidget(bar_, 1);
  auto* right = new QVBoxLayout;
  right->addLayout(fileRow);
  right->addLayout(flashRow);
  right->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(portGroup);
  top->addLayout(right, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(terminal_, 1);

  connect(detectBtn_, &QPushButton::clicked, this, &FlashPage::DetectBtnClick);
  connect(portList_, &QComboBox::activated, this, [this](int) { DetectBtnClick(); });
  connect(loadBtn_, &QPushButton::clicked, this, &FlashPage::FlashFileLoadBtnClick);
  connect(flashBtn_, &QPushButton::clicked, this, &FlashPage::FlashBtnClick);
  connect(fileEdit_, &QLineEdit::textChanged, this, [this] { updateFlashButton(); });
  connect(repaint_, &QTimer::timeout, terminal_->viewport(), qOverload<>(&QWidget::update));
  connect(terminal_, &FlashTerminal::typed, this,
          [this](const QByteArray& bytes) { if (attached_) writer_.Type(bytes.toStdString()); });
}

FlashPage::~FlashPage() {
  detachTerminal();
  giveLinkBack(false);  // the program is closing: its workers have stopped
}

bool FlashPage::takeLink() {
  // Calling again while holding the lease changes nothing; without a link owner the link cannot be
  // taken.
  if (leaseHeld_) return true;
  if (!services().owner) return false;
  LinkOwner& owner = *services().owner;
  // The module's connected flag is cleared even when TryAcquire then fails.
  owner.SetModuleConnected(false);  // the connection is suspended while the page is shown
  leaseHeld_ = owner.TryAcquire(LinkState::Firmware);
  return leaseHeld_;
}

void FlashPage::giveLinkBack(bool waitForJobs) {
  if (!leaseHeld_) return;
  // Waiting first keeps a keystroke job from still writing on the link after it is released.
  if (waitForJobs) waitForOwnJobs();
  leaseHeld_ = false;
  if (services().owner) services().owner->Release();
}

void FlashPage::PageShown() {
  repaint_->start();
  host().StopSearch();
  if (!takeLink()) {  // a transfer still runs: "Pripojiť" tries again
    failureStep();
    return;
  }
  const LinkLine& line = services().line;
  if (!line.IsOpen()) host().ShowDisconnected();
  if (services().controls) services().controls->DisableLinkControls();
  host().SetConnectionMenuAvailable(false);

  // The list shows the link's speed when it is one the boot loader speaks.
  speedList_->setCurrentIndex(speedList_->findText(QString::number(line.BaudRate())));
  portList_->clear();
  portList_->addItems(host().SerialPorts());
  const QString current = QString::fromStdString(line.PortName());
  // The list must hold the line's own port name; an empty or unknown name fails instead of picking
  // another port.
  const int index = current.isEmpty() ? -1 : portList_->findText(current);
  if (index < 0) {
    failureStep();
    return;
  }
  portList_->setCurrentIndex(index);
  // A refused or failed open job ends in failureStep, with the status showing the module as not
  // connected.
  if (!runJob(OpenLineJob(), JobLease::Firmware)) {
    failureStep();
    return;
  }
  connected();
}

void FlashPage::Leave() {
  EditorPage::Leave();
  detachTerminal();
  terminal_->setEnabled(false);
  repaint_->stop();
  if (!services().line.IsOpen()) host().ShowDisconnected();
  // giveLinkBack waits for the page's own jobs before releasing, and only then does the search
  // start again.
  giveLinkBack();
  host().StartSearch(TDetectMode::dmStartUp);
}

void FlashPage::DetectBtnClick() {
  // Ignored while a programming run is on, so the line is not reopened under it.
  if (programming_) return;
  if (!takeLink()) {
    failureStep();
    return;
  }
  if (!services().line.IsOpen()) {
    host().ShowDisconnected();
    host().SetConnectionMenuAvailable(false);
  }
  const QString name = portList_->currentText();
  if (name.isEmpty()) {
    failureStep();
    return;
  }
  const int speed = speedList_->currentIndex();
  std::optional<int> baud;
  // An unselected list (-1) gives no baud, and ReopenLineJob gets an empty optional.
  if (speed >= 0 && speed < static_cast<int>(std::size(kSpeeds))) {
    baud = kSpeeds[speed];
    host().SpeedStep(*baud);  // the connection menu's radio item and the list follow
  }
  // The terminal is detached before the line is reopened, so the receiver does not feed it while
  // the port changes, and pending typed bytes are dropped.
  detachTerminal();
  if (!runJob(ReopenLineJob(name.toStdString(), baud), JobLease::Firmware)) {
    failureStep();
    return;
  }
  connected();
}

void FlashPage::connected() {
  host().ShowLinkStatus(QString::fromStdString(services().line.PortName()), QString::fromUtf8(kFlashStatusText));
  // portReady_ is set only here and cleared only in failureStep; it gates the program button.
  portReady_ = true;
  updateFlashButton();
  attachTerminal();
  terminal_->setFocus();
}

// "Naprogramuj" needs the port and a file to program from.
void FlashPage::updateFlashButton() {
  flashBtn_->setEnabled(portReady_ && !fileEdit_->text().trimmed().isEmpty());
}

void FlashPage::failureStep() {
  detachTerminal();
  terminal_->setEnabled(false);
  // The line is closed only while the page holds the lease, since the close job runs under it.
  if (leaseHeld_ && services().line.IsOpen()) runJob(CloseLineJob(), JobLease::Firmware);
  host().ShowLinkStatus(QStringLiteral("NA"), QStringLiteral("FM nepripojený"));
  portReady_ = false;
  updateFlashButton();
  if (services().controls) services().controls->DisableLinkControls();
}

void FlashPage::attachTerminal() {
  terminal_->setEnabled(true);
  if (attached_) return;
  if (!feed_) feed_ = std::make_unique<TerminalFeed>(terminal_);
  services().line.AttachReceiver(feed_.get());
  attached_ = true;
}

void FlashPage::detachTerminal() {
  // Pending typed bytes are dropped on every call, even when no receiver was attached.
  writer_.Discard();
  if (!attached_) return;
  attached_ = false;
  // After this returns the monitoring thread no longer calls the feed.
  services().line.AttachReceiver(nullptr);
}

void FlashPage::FlashFileLoadBtnClick() {
  if (!services().dialogs) return;
  if (auto path = services().dialogs->openFile(BinaryFileOpenRequest("firmware"))) fileEdit_->setText(QString::fromStdString(*path));
  terminal_->viewport()->update();
}

DialogButton FlashPage::box(DialogIcon icon, const char* text, unsigned buttons) {
  return services().dialogs->message(icon, std::string(), text, buttons);
}

DialogButton FlashPage::positionedBox(DialogIcon icon, const std::string& text, unsigned buttons) {
  // The box goes 20 px right of the main window's frame and 30 px above its middle; with no main
  // window the empty rect puts it at (20, -30).
  const QRect w = host().mainWindow() ? host().mainWindow()->frameGeometry() : QRect();
  return services().dialogs->messageAt(icon, std::string(), text, buttons, w.left() + 20,
                                       w.top() + w.height() / 2 - 30);
}

void FlashPage::sendingEnded() {
  // Any result other than a "Zrušiť" stop ends like giveUp, including a stop because the program
  // is closing and a port failure.
  if (!sendCancelled_) return giveUp();
  if (services().messages) services().messages->ShowError(kProgrammingCancelledText);
  bar_->setValue(0);
  attachTerminal();
}

void FlashPage::giveUp() {
  if (services().messages) services().messages->ShowError(kProgrammingFailedText);
  bar_->setValue(0);
  attachTerminal();
}

void FlashPage::refuse(const std::string& boxText) {
  // Unlike giveUp, the modal error box comes first and the terminal is reattached before the
  // status message.
  services().dialogs->message(DialogIcon::Error, std::string(), boxText, kAbort);
  attachTerminal();
  if (services().messages) services().messages->ShowError(kProgrammingFailedText);
  bar_->setValue(0);
}

void FlashPage::setBootLoaderFolders(const QString& programDir, const QStringList& dataDirs) {
  programDir_ = programDir;
  dataDirs_ = dataDirs;
}

QString FlashPage::bootLoaderPath() const { return FindBootLoaderFile(programDir_, dataDirs_); }

std::vector<std::string> FlashPage::bootLoaderFolders() const {
  std::vector<std::string> folders;
  for (const QString& f : BootLoaderFolders(programDir_, dataDirs_)) folders.push_back(f.toStdString());
  return folders;
}

void FlashPage::showProgress(int run, size_t sent) {
  if (run != sendRun_) return;  // a late post of a sending that has ended
  // A negative maximum counts as 0, and sent is capped because the CRC bytes are sent too. For
  // example, a 1002-byte file gives a maximum of 1000, so a sent count of 1002 shows as 1000.
  const size_t total = static_cast<size_t>(std::max(bar_->maximum(), 0));
  bar_->setValue(static_cast<int>(std::min(sent, total)));
  const QString rate = FlashProgressText(sent, total, clock().SteadyMs() - sendStartMs_);
  bar_->setFormat(rate.isEmpty() ? QStringLiteral("%p %") : QStringLiteral("%p %  ·  ") + rate);
  bar_->repaint();
}

FlashSendResult FlashPage::sendFile(const std::vector<uint8_t>& file) {
  auto send = std::make_shared<FlashSendRun>();
  send->blocks = FlashBlocksOf(file);
  sendStartMs_ = clock().SteadyMs();
  bar_->setValue(0);
  bar_->setFormat(QStringLiteral("%p %"));
  // The counter grows over the page's whole life, so each sending gets its own number and
  // showProgress drops a post from an earlier one.
  static int runs = 0;
  const int run = ++runs;
  sendRun_ = run;
  FlashPage* page = this;  // lives for the whole run; the workers stop before it goes
  // The worker's callback only posts to the UI thread; the bar is touched there.
  send->progress = [page, run](size_t sent) {
    PostToUi(page, [page, run, sent] { page->showProgress(run, sent); });
  };
  // "Zrušiť" stops between blocks: a block cut short is never left behind.
  runJob(FlashSendJob(send), JobLease::Firmware,
         [send] { send->stopAfterBlock.store(true, std::memory_order_release); });
  // Counts as cancelled only when the flag was set and the send did stop. A stop because the
  // program is closing does not count, nor does a "Zrušiť" that came after the send had finished.
  sendCancelled_ = send->stopAfterBlock.load(std::memory_order_acquire) && send->result == FlashSendResult::Stopped;
  sendRun_ = 0;
  // A job that never ran (the link taken meanwhile) left the result at Failed.
  return send->result;
}

void FlashPage::FlashBtnClick() {
  if (programming_ || !services().dialogs) return;
  programming_ = true;
  // Done clears programming_ on every return path and, unless the run ended written, puts the bar
  // back to the plain percentage.
  struct Done {
    FlashPage* page;
    bool written = false;  // the bar then keeps the run's rate
    ~Done() {
      page->programming_ = false;
      if (!written) page->bar_->setFormat(QStringLiteral("%p %"));
    }
  } done{this};

  // What an earlier run reported is no word on this one.
  host().ClearMessage();
  terminal_->clearTerminal();
  detachTerminal();
  terminal_->setEnabled(false);
  host().SpeedStep(kBootLoaderBaud);  // the radio item and the list; the banner job sets the line
  auto banner = std::make_shared<std::string>();
  // A banner job that does not run, or a banner that BannerAccepted refuses, ends the run before
  // any file is read.
  if (!runJob(BootBannerJob(banner, kBootLoaderBaud), JobLease::Firmware) || !BannerAccepted(*banner))
    return giveUp();

  // The file is read once, whole; it is checked and sent from this copy.
  std::vector<uint8_t> file;
  const QString path = fileEdit_->text();
  const FileRead read = ReadWholeFile(path, kMaxFlashFile, file);
  // exists tells an unreadable file from a missing one; an empty path is reported as no file
  // given.
  if (read == FileRead::Missing)
    return refuse(FirmwareFileMissingText(path.toStdString(), !path.isEmpty() && QFileInfo::exists(path)));
  // A file over kMaxFlashFile is reported as TooLong without being checked.
  const FirmwareCheck check = read == FileRead::TooLong ? FirmwareCheck{FileFault::TooLong} : CheckFirmwareFile(file);
  if (!check.ok())
    return refuse(std::string(kBadFirmwareFileText) + "\n" +
                  FileFaultText(check.fault, static_cast<uint64_t>(QFileInfo(path).size()), FlashFileKind::Firmware));
  // The bar counts image bytes: the file less its 2 CRC bytes.
  bar_->setMaximum(static_cast<int>(file.size() - 2));
  const QString version = VersionText(check, QLocale().decimalPoint());

  // The one question comes before any block is sent, the boot loader's included;
  // programming is for good, so Enter means No.
  if (positionedBox(DialogIcon::Question, kVersionQuestionText + version.toStdString(),
                    kYes | kNo | DefaultIs(kNo)) != kYes) {
    // Declining returns with nothing sent and no error message; Done restores the bar's format.
    attachTerminal();
    bar_->setValue(0);
    return;
  }

  if (BannerAsksForBootLoader(*banner)) {
    // "Zrušiť" (or closing the box) still stops here, before the boot loader is touched.
    if (positionedBox(DialogIcon::Information, kBootNoticeText, kOk | kCancel) != kOk) {
      attachTerminal();
      // Cancelling the notice reports a failed programming, unlike declining the version question.
      services().messages->ShowError(kProgrammingFailedText);
      return;
    }
    std::vector<uint8_t> boot;
    const QString bootPath = bootLoaderPath();
    const FileRead bootRead = ReadWholeFile(bootPath, kMaxFlashFile, boot);
    if (bootRead == FileRead::Missing) return refuse(BootLoaderMissingText(bootLoaderFolders()));
    const FileFault bootFault = bootRead == FileRead::TooLong ? FileFault::TooLong : CheckBootLoaderFile(boot);
    if (bootFault != FileFault::None)
      return refuse(std::string(kBadBootFileText) + "\n" +
                    FileFaultText(bootFault, static_cast<uint64_t>(QFileInfo(bootPath).size()),
                                  FlashFileKind::BootLoader));
    // The bar's maximum is set here for the boot loader and set again for the firmware after it.
    bar_->setMaximum(static_cast<int>(boot.size() - 2));
    switch (sendFile(boot)) {
      case FlashSendResult::Done: break;
      // An unacknowledged block is reported as a transfer error; a cancel, a stop or a port
      // failure goes to sendingEnded.
      case FlashSendResult::BlockFailed: return refuse(kTransferErrorText);
      default: return sendingEnded();
    }
    services().messages->ShowInfo(kFlashBootOkText);
    box(DialogIcon::Information, kFlashBootOkText, kOk);
  }

  bar_->setMaximum(static_cast<int>(file.size() - 2));
  switch (sendFile(file)) {
    case FlashSendResult::Done: break;
    case FlashSendResult::BlockFailed: return refuse(kTransferErrorText);
    default: return sendingEnded();
  }
  attachTerminal();
  services().messages->ShowInfo(kFlashOkText);
  // The bar ends full, with the rate the whole file went at.
  bar_->setValue(bar_->maximum());
  // Shows the average rate over the firmware file alone, since the last sendFile reset
  // sendStartMs_.
  bar_->setFormat(QStringLiteral("%p %  ·  ") + FlashRateText(file.size(), clock().SteadyMs() - sendStartMs_));
  // Keeps Done from replacing this format when the method returns.
  done.written = true;
  box(DialogIcon::Information, kFlashOkText, kOk);
}
