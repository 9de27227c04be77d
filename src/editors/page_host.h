#pragma once
// What a page needs of the main window. THlForm implements it; widget tests
// use a small fake. The device core exists before any page: services() is
// valid from the page's constructor on.
#include <QString>
#include <QStringList>
#include <functional>

#include "link/fm_detect_thread.h"

class QWidget;
struct DeviceServices;

enum class UserModeAction { Disable, Hide };

// The four lists of a display configuration, indexed alike (by combo position).
struct DisplayConfigLists {
  QStringList names, inicializacia, identifikacia, prvySkok, druhySkok;
};

class PageHost {
 public:
  virtual ~PageHost() = default;

  virtual DeviceServices& services() = 0;

  virtual bool SetupMode() const = 0;
  virtual bool ExpertMode() const = 0;
  virtual bool ActivationPending() const = 0;
  virtual void SetActivationPending(bool pending) = 0;

  // Status bar panel 2 (the field length display "Dĺžka=…"); empty clears it.
  virtual void SetLengthText(const QString& text) = 0;

  // A control that starts an exchange with the module: disabled by
  // DisableLinkControls, enabled by EnableLinkControls when the condition
  // (if any) holds.
  virtual void RegisterLinkControl(QWidget* control, std::function<bool()> enableWhen = {}) = 0;
  // A set-up-only control that ApplyUserMode disables or hides.
  virtual void RegisterUserModeControl(QWidget* control, UserModeAction action) = 0;

  // Lists from the settings file.
  virtual QStringList PrintSequenceNames() const = 0;
  virtual QString PrintSequenceAt(int index) const = 0;  // empty when out of range
  virtual DisplayConfigLists DisplayConfigs() const = 0;
  virtual QStringList LogotypeNames() const = 0;
  virtual QString LogotypeAt(int index) const = 0;

  // The main window, for centring the wait box and parenting dialogs.
  virtual QWidget* mainWindow() = 0;

  // What the FLASH page, which takes the link from the search, needs of the
  // window (user-interface thread).
  // Asks a running search to stop and returns once it has ended.
  virtual void StopSearch() {}
  virtual void StartSearch(TDetectMode mode) { (void)mode; }
  // The connection menu's speed step: the port's speed, its radio item and
  // the FLASH page's speed list.
  virtual void SpeedStep(int baud) { (void)baud; }
  // The system's serial ports, sorted; empty when they cannot be listed.
  virtual QStringList SerialPorts() { return {}; }
  // Status bar panel 1 (the port) and panel 2 (the connection text).
  virtual void ShowLinkStatus(const QString& port, const QString& text) { (void)port, (void)text; }
  // "Odpoj FM" as the status bar shows it: "FM nepripojený", "NA", link controls off.
  virtual void ShowDisconnected() {}
  virtual void SetConnectionMenuAvailable(bool available) { (void)available; }
  // Takes the status bar's message away (an error of an earlier run stays
  // otherwise until another message replaces it).
  virtual void ClearMessage() {}
};
