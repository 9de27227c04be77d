#pragma once
// The "Expert" page: the serial-port settings of the settings file.
#include <QWidget>
#include <string>
#include <vector>

#include "service/port_settings.h"
#include "link/fm_detect_thread.h"
#include "link/low_latency.h"
#include "link/port_choice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TExpertPage : public QWidget {
  Q_OBJECT
 public:
  explicit TExpertPage(QWidget* parent = nullptr);

  // The page's values as settings ([Start] Port / BaudRate empty when nothing is selected).
  PortSettings Values() const;

 protected:
  void showEvent(QShowEvent* event) override;

 public:

  void ShowTimeouts(const PortTimeouts& t);  // spin fields show at most their 10000
  void SetDtrDsr(bool on);
  void SetRtsCts(bool on);
  void SetAutoDetect(bool on);
  void SetAutoRecode(bool on);
  // Refills "Port:" and selects port (no selection when it is not listed: the
  // search then names it as missing).
  void SetPortList(const std::vector<PortChoice>& ports, const std::string& port);
  // Selects the speed in "Prenosová rýchlosť" (no selection when it is not offered).
  void SelectStartBaud(const std::string& baud);
  bool AutoRecode() const;
  void SetWireTrace(bool on);
  // The file the trace goes to, and whether it is being written now.
  void ShowWireTraceFile(const std::string& path, bool active);

  // The latency timer of the USB-serial adapter in use, with a hint when it
  // holds replies back longer than 1 ms; the row is hidden without an adapter.
  void ShowAdapterLatency(const std::optional<AdapterLatency>& latency);

  // What the search reads when it starts.
  DetectStartSettings StartSettings() const;

  QSpinBox* readIntervalBox() const { return ReadInterval; }
  QSpinBox* readConstantBox() const { return ReadTotalConstant; }
  QSpinBox* readMultiplierBox() const { return ReadTotalMultiplier; }
  QSpinBox* writeMultiplierBox() const { return WriteTotalMultiplier; }
  QSpinBox* writeConstantBox() const { return WriteTotalConstant; }
  QCheckBox* dtrDsrCheck() const { return DtrDsrCB; }
  QCheckBox* rtsCtsCheck() const { return RtsCtsCB; }
  QCheckBox* autoRecodeCheck() const { return AutoRecodeCB; }
  QCheckBox* autoDetectCheck() const { return AutoOnStartCB; }
  QCheckBox* wireTraceCheck() const { return WireTraceCB; }
  QLabel* wireTraceFileLabel() const { return WireTraceFile; }
  QComboBox* startPortBox() const { return StartPortCB; }
  QComboBox* startBaudBox() const { return StartBaudCB; }
  QPushButton* saveButton() const { return BtnExportSave; }
  QLabel* adapterLatencyCaption() const { return AdapterLatencyCaption; }
  QLabel* adapterLatencyLabel() const { return AdapterLatencyValue; }
  QLabel* adapterLatencyHint() const { return AdapterLatencyHint; }

 signals:
  void BtnExportSaveClick();
  void shown();  // the page came into view: time to look at the adapter again
  void autoRecodeChanged(bool on);

 private:
  QSpinBox* ReadInterval = nullptr;
  QSpinBox* ReadTotalConstant = nullptr;
  QSpinBox* ReadTotalMultiplier = nullptr;
  QSpinBox* WriteTotalMultiplier = nullptr;
  QSpinBox* WriteTotalConstant = nullptr;
  QCheckBox* DtrDsrCB = nullptr;
  QCheckBox* RtsCtsCB = nullptr;
  QCheckBox* AutoRecodeCB = nullptr;
  QCheckBox* AutoOnStartCB = nullptr;
  QCheckBox* WireTraceCB = nullptr;
  QLabel* WireTraceFile = nullptr;
  QComboBox* StartPortCB = nullptr;
  QComboBox* StartBaudCB = nullptr;
  QPushButton* BtnExportSave = nullptr;
  QLabel* AdapterLatencyCaption = nullptr;
  QLabel* AdapterLatencyValue = nullptr;
  QLabel* AdapterLatencyHint = nullptr;

  std::string missingPort_;  // the settings' port that the list lacks; "" when listed
};
