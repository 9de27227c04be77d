#pragma once
// The base every configuration page builds on: read on show, the change flag,
// the unsaved-changes prompt, "Štandartné" from an image file, the field
// length display and the targets of the Ctrl+D / Ctrl+R / Ctrl+N shortcuts.
//
// How a page uses it:
//
//   class MyPage : public EditorPage {
//    public:
//     explicit MyPage(PageHost& host, QWidget* parent = nullptr) : EditorPage(host, parent) {
//       ... build the controls ...
//       setButtons(btnReload, btnSave, btnDefaults);  // null where the page has none
//       watch(someLineEdit);        // edits set the change flag
//       watchLength(someLineEdit);  // "Dĺžka=" display (pages that show it)
//       host.RegisterLinkControl(btnReload);  // exchange buttons, as the page needs
//     }
//     void Reload() override {
//       if (!readRange(kFirst, kLast)) return;  // not connected, failed or cancelled
//       ... decode EepromImage into the controls ...
//       clearChanged();
//     }
//     void Save() override {
//       ... encode into EepromImage; on a bad field: badCommand(); return; ...
//       writeInBackground(kFirst, kLast);  // or: if (!writeAndWait(...)) return;
//       clearChanged();
//     }
//   };
//
// setButtons() connects the buttons' clicks to Reload(), Save() and
// LoadDefaults(). The tab wiring (page_tabs.h) calls PageShown() when the
// page comes on top, Leave() before it goes away and ReloadVisible() after a
// new connection; the shortcuts click shortcutButton() when it is enabled.
// Override those to change what a page does (a page that reloads nothing on
// show overrides PageShown() with an empty body, for instance).
//
// Texts: toDevice()/fromDevice() (one line) and memoToDevice()/memoFromDevice()
// (multi-line) convert between the screen and the module's bytes; controls
// come from page_widgets.h. Widget tests run pages on FakePageHost
// (tests/support/fake_page_host.h), or on a SimSession through useServices().
#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/page_host.h"
#include "transfer/command_exchange.h"
#include "transfer/exchange_worker.h"
#include "transfer/transfer_texts.h"

class Clock;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TransferWorker;
struct DeviceServices;

enum class PageShortcut { Defaults, Reload, Save };  // Ctrl+D, Ctrl+R, Ctrl+N

inline constexpr const char* kUnsavedPromptText = "Údaje boli zmenené. Uložit?";

class EditorPage : public QWidget {
  Q_OBJECT

 public:
  explicit EditorPage(PageHost& host, QWidget* parent = nullptr);
  ~EditorPage() override;

  // "Načítaj z FM": read the page's range and decode it.
  virtual void Reload() {}
  // "Zapíš do FM": encode and write.
  virtual void Save() {}
  // "Štandartné": the next read takes its bytes from an image file.
  // ReadFromFile is cleared afterwards whatever happened.
  virtual void LoadDefaults();

  // The page came on top (tab switch). Default: Reload(). When the module is
  // not connected at that moment (a background write of the page left a
  // moment ago is still running, say), the page runs ReloadVisible() once the
  // link is free again, if it is still on screen and unedited by then:
  // otherwise it would offer "Zapíš do FM" over contents it never read.
  virtual void PageShown();
  // ReloadVisiblePage after a connection was made. Default: Reload().
  virtual void ReloadVisible();
  // The page is about to stop being shown: asks "Údaje boli zmenené. Uložit?"
  // (Yes runs Save(), Ignore keeps the flag) when the page is changed and its
  // save button is enabled, then clears the field length display.
  virtual void Leave();
  // True when Leave() would ask.
  bool leavePromptDue() const;
  // True while the page waits for the link to reload (see PageShown).
  bool reloadPending() const { return deferredId_ != 0; }
  // Drops a pending reload (a connection reloads the page itself).
  void cancelDeferredReload();

  // The button a shortcut clicks; null when the shortcut does nothing here.
  virtual QAbstractButton* shortcutButton(PageShortcut which) const;

  bool changed() const { return changed_; }
  void setChanged() { changed_ = true; }
  void clearChanged() { changed_ = false; }
  // The user edited a field since the page last read it (any page, with a
  // change flag or without): a deferred reload then leaves the page alone.
  bool editedSinceRead() const { return editedSinceRead_; }
  // The page has read its range on the current connection (from the module,
  // or from a file with "Štandartné"). Until then "Zapíš do FM" stays
  // disabled: a save would write fields the page never filled.
  bool readOnThisConnection() const;
  // Where the page's values come from when that is not the module connected
  // now: "Údaje z 13. 12. 2026 09:05, modul nepripojený" (or "..., z
  // predchádzajúceho pripojenia" once another connection was made). Empty
  // when they were read on this connection, or never read at all.
  QString dataSourceText() const;
  // Shows dataSourceText() above the page's controls (hidden when empty).
  // The window calls it when the connection changes; a read and showing the
  // page call it too.
  void UpdateDataSource();
  QLabel* dataSourceBanner() const;
  // The condition to register "Zapíš do FM" with (RegisterLinkControl): read
  // on this connection, and extra (ExpertMode, say) when given.
  std::function<bool()> saveEnabledWhen(std::function<bool()> extra = {});

  QAbstractButton* reloadButton() const { return reload_; }
  QAbstractButton* saveButton() const { return save_; }
  QAbstractButton* defaultsButton() const { return defaults_; }

 protected:
  PageHost& host() const { return host_; }
  DeviceServices& services() const { return host_.services(); }

  // Registers and connects the page's three buttons (any may be null).
  void setButtons(QAbstractButton* reload, QAbstractButton* save, QAbstractButton* defaults);
  // Builds "Načítaj z FM", "Zapíš do FM" and, when named, "Štandartné" (the
  // names are the buttons' objectNames), makes them the page's buttons and
  // returns them in a left-aligned row. saveEnabledWhen as for MakePageButtons.
  QHBoxLayout* addPageButtons(const QString& reloadName, const QString& saveName,
                              const QString& defaultsName = {}, std::function<bool()> saveEnabledWhen = {});

  // Edits of these fields set the change flag.
  void watch(QLineEdit* edit);
  void watch(QPlainTextEdit* edit);
  // Any other signal that means "the user changed something".
  template <typename Sender, typename Signal>
  void watchSignal(Sender* sender, Signal signal) {
    connect(sender, signal, this, [this] { setChanged(); });
  }
  // "Dĺžka=<n>" in status panel 2 while the field has the focus, and as its tooltip.
  void watchLength(QLineEdit* edit);

  // Reads [first, last) of EepromImage from the module (or from the file after
  // "Štandartné") and waits in the wait box. False: not connected, services not
  // ready, or the read failed / was cancelled: decode nothing.
  bool readRange(size_t first, size_t last);
  // The same with another read worker (PromImage: services().readProm).
  bool readRangeWith(TransferWorker* worker, size_t first, size_t last);
  // Hands [first, last) of EepromImage to the write worker and returns at once.
  void writeInBackground(size_t first, size_t last);
  // Hands the range to a write worker and waits; false when the wait box says 2.
  bool writeAndWait(size_t first, size_t last);
  bool writeAndWaitWith(TransferWorker* worker, size_t first, size_t last);

  // Command exchanges, each run on the exchange worker behind the wait box
  // (the window keeps repainting). nullopt: not connected, services not
  // ready, the link busy, or the exchange was stopped: decode nothing.
  std::optional<ExchangeAnswer> exchange(const CommandExchange& x);
  // Several in one wait, in order.
  // stopAtFailure: nothing more is sent after an answer that is not Ok
  // (a command sent in parts); the answers so far are returned.
  std::optional<std::vector<ExchangeAnswer>> exchanges(const std::vector<CommandExchange>& xs,
                                                       bool stopAtFailure = true);
  // Sends a command that has no reply; true when it went out whole.
  bool sendCommand(const std::string& bytes);
  // The same, and says so in the status bar: okText (nothing when empty) or failText.
  bool sendCommandReported(const std::string& bytes, const std::string& okText, const std::string& failText);
  // Any other port job behind the wait box (cancellable: Escape on the box
  // stops it). False: not run, failed or cancelled.
  bool runJob(PortJob job, bool cancellable = false);
  // Which lease a job runs in: the connection (the module must be connected)
  // or the FLASH page's hold on the link (the connection is suspended).
  enum class JobLease { Connection, Firmware };
  // A port job behind the wait box inside the FLASH page's lease (false when
  // the lease is not held). cancel, when given, is what "Zrušiť" on the box
  // does. False: not run, failed or cancelled.
  bool runJob(PortJob job, JobLease lease, std::function<void()> cancel = {});
  // Inside the firmware lease: returns once no background job of the page (a
  // keystroke being written) is on the link, cancelling one that hangs.
  void waitForOwnJobs();

  // "Nesprávny príkaz !" in the status bar.
  void badCommand();
  // Why bytes did not pack into a record of width bytes, in the status bar:
  // too long (naming the limit) or "Nesprávny príkaz !".
  void refusePacking(std::string_view bytes, size_t width);
  // Any other refusal text, in the status bar.
  void refuse(const std::string& text);

  // "Now": the services' clock (tests fix it), the system's before they exist.
  const Clock& clock() const;
  QDateTime now() const;

  // Screen text <-> module bytes for the fields that follow the code-page
  // switch: code page 1250, then ToDeviceCodePage / FromDeviceCodePage while
  // "Automatická konverzia na Latin 2" is on. nullopt: a character that code
  // page 1250 cannot hold (the caller shows badCommand()).
  std::optional<std::string> toDevice(const QString& text) const;
  QString fromDevice(const std::string& bytes) const;
  // Multi-line fields: lines joined by CR LF after each line (page_text_codec.h).
  std::optional<std::string> memoToDevice(const QString& plainText) const;
  QString memoFromDevice(const std::string& bytes) const;
  // "Automatická konverzia na Latin 2", read now.
  bool recoding() const;
  // The same without the code-page switch (fields that never convert).
  static std::optional<std::string> toBytes(const QString& text);
  static QString fromBytes(const std::string& bytes);

  // A page whose read is a command exchange calls this once it has decoded
  // the answer (readRange()/readRangeWith() do it for block reads).
  void markRead();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void showLength(QLineEdit* edit, bool toPanel);
  void trackUserEdits();
  void deferReload();
  void deferredReloadDue();

 protected:
  bool connected() const;

 private:
  PageHost& host_;
  bool changed_ = false;
  QPointer<QAbstractButton> reload_, save_, defaults_;
  int deferredId_ = 0;  // LinkOwner::WhenFree id while a reload waits for the link
  bool editedSinceRead_ = false;
  bool editsTracked_ = false;
  uint64_t readConnection_ = 0;  // LinkOwner::Connections() at the last read; 0: none
  QDateTime readAt_;              // when that read was made
  QPointer<QLabel> sourceBanner_;
  bool saveHeldUntilRead_ = false;  // registered through saveEnabledWhen()
};
