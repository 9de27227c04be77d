/*
 * Builds and tears down the one owner of the port, the images and the workers. The constructor
 * resets the transfer flags and sets the done listener, applies the port options, and then picks
 * the block device (the one given, or a PortBlockDevice over the port). It then picks the status
 * sink (a message thread over the label, or the given report), builds the workers from these, and
 * fills DeviceServices. The destructor undoes this in reverse: workers, then the message thread,
 * then the port.
 */
#include "transfer/device_core.h"

#include <stdexcept>
#include <utility>

#include "link/block_protocol.h"
#include "transfer/show_message_thread.h"

DeviceCore::DeviceCore(DeviceCoreParts parts)
    : ui_(parts.ui), controls_(parts.controls), dialogs_(parts.dialogs) {
  // Deps dereferences report_, so one of the two must be supplied.
  if (!parts.label && !parts.report) throw std::logic_error("the device core needs a label or a report");
  transfer_.TransferDone.store(false, std::memory_order_release);
  transfer_.ReadFromFile.store(false, std::memory_order_release);
  // Before any worker exists, so every worker sees it.
  transfer_.listener = parts.done;

  // This runs before any worker exists; an open that fails throws out of the constructor.
  ApplyPortOptions(parts.port);

  if (parts.blocks) {
    device_ = parts.blocks;
  } else {
    portDevice_ = std::make_unique<PortBlockDevice>(port_);
    device_ = portDevice_.get();
  }
  if (parts.label) {
    messages_ = std::make_unique<TShowMessageThread>(*parts.label, ui_, std::move(parts.messageWait),
                                                     parts.clock);
    report_ = messages_.get();
  } else {
    report_ = parts.report;
  }

  // Without a serial line, command exchanges have no port and fail at once.
  TRFPort* exchangePort = parts.blocks ? nullptr : &port_;
  // Deps reads device_ and report_, so both must be set before this point.
  workers_ = std::make_unique<TransferWorkerSet>(Deps(eeprom_), Deps(prom_),
                                                 ExchangeWorkerDeps{exchangePort, owner_, transfer_, ui_, controls_});

  services_.line = LinkLine(parts.blocks ? nullptr : &port_);
  services_.link = &link_;
  services_.owner = &owner_;
  services_.transfer = &transfer_;
  services_.eeprom = &eeprom_;
  services_.prom = &prom_;
  workers_->AttachTo(services_);
  // This stays null when the core is built with a report instead of a label.
  services_.messages = messages_.get();
  services_.dialogs = &dialogs_;
  services_.waitBox = parts.waitBox;
  services_.ui = &ui_;
  services_.controls = &controls_;
  // A null function leaves the default in place, which always answers false.
  if (parts.autoRecode) services_.autoRecode = std::move(parts.autoRecode);
  services_.freeCellValue = parts.freeCellValue;
  services_.clock = parts.clock;
}

DeviceCore::~DeviceCore() {
  // Workers first (they may be mid-transfer on the port and report to the
  // message thread), then the message thread, then the line.
  workers_.reset();
  messages_.reset();
  port_.Close();
}

void DeviceCore::ApplyPortOptions(const DevicePortOptions& o) {
  if (o.baud) port_.SetBaudRate(*o.baud);
  if (o.timeouts) port_.SetTimeouts(*o.timeouts);
  if (o.dtrDsr) port_.SetDtrDsrHandshake(*o.dtrDsr);
  if (o.rtsCts) port_.SetRtsCtsHandshake(*o.rtsCts);
  if (!o.openPath.empty()) {
    port_.SetPort(o.openPath);
    port_.Open();
  }
}

void DeviceCore::ReopenPort() {
  port_.Close();
  port_.Open();
}

std::unique_ptr<FMDetectThread> DeviceCore::StartSearch(TDetectMode mode, DetectUi& ui, PortEnumerator* enumerator) {
  return std::make_unique<FMDetectThread>(mode, port_, owner_, ui, enumerator);
}

TransferWorkerDeps DeviceCore::Deps(MemoryImage& image) {
  return TransferWorkerDeps{*device_, image, transfer_, owner_, *report_, ui_, controls_, dialogs_};
}

void DeviceCore::StopWorkers() { workers_->StopAll(); }

void DeviceCore::JoinWorkers() { workers_->JoinAll(); }

void DeviceCore::StopMessages() {
  // Returns at once when there is no message thread (the core was built with a report).
  if (!messages_) return;
  messages_->Stop();
  messages_->Join();
}
