#pragma once
// The search's user-interface steps, each run on the user-interface thread
// while the search waits.
#include <functional>

#include "link/fm_detect_thread.h"

class THlForm;
class UiThread;

class FormDetectUi : public DetectUi {
 public:
  // speedStep: the connection menu's speed step (port speed, radio item, FLASH list).
  FormDetectUi(THlForm& form, UiThread& ui, std::function<void(int)> speedStep)
      : form_(form), ui_(ui), speedStep_(std::move(speedStep)) {}

  DetectStartSettings StartSettings() override;
  void SetSpeed(int baud) override;
  void ShowProbing(const std::string& port) override;
  void ShowProbingPorts(const std::vector<std::string>& ports) override;
  void ShowNotFound() override;
  void ShowPortProblems(const std::vector<std::string>& texts) override;
  void ShowIdentity(const std::string& reply) override;
  void ShowCardSerial(uint32_t serial) override;
  void ShowConnected(const std::string& port) override;

  // Told on the user-interface thread where a search found the module,
  // before the window shows it connected.
  void SetFoundListener(std::function<void(const std::string& port)> listener) {
    found_ = std::move(listener);
  }

 private:
  THlForm& form_;
  UiThread& ui_;
  std::function<void(int)> speedStep_;
  std::function<void(const std::string&)> found_;
};
