/*
 * Carries each step of the device search over to the user-interface thread and waits there until
 * it has run. Each step is handed to the main window, its setup page or the speed-step callback.
 * The lambdas capture locals and arguments by reference, which holds only because runAndWait
 * returns after the lambda has run.
 */
#include "app/form_detect_ui.h"

#include "app/expert_page.h"
#include "app/hl_form.h"
#include "fiscal/setup_page.h"
#include "link/ui_thread.h"

DetectStartSettings FormDetectUi::StartSettings() {
  // Not run (the program is closing): nothing selected, so the search ends at once.
  DetectStartSettings s;
  s.autoOnStart = false;
  ui_.runAndWait([&] { s = form_.expertPage().StartSettings(); });
  return s;
}

void FormDetectUi::SetSpeed(int baud) {
  ui_.runAndWait([&] {
    // An empty speed step or found listener is skipped, so the steps still run when none was
    // given.
    if (speedStep_) speedStep_(baud);
  });
}

void FormDetectUi::ShowProbing(const std::string& port) {
  ui_.runAndWait([&] { form_.ShowProbing(port); });
}

void FormDetectUi::ShowProbingPorts(const std::vector<std::string>& ports) {
  ui_.runAndWait([&] { form_.ShowProbingPorts(ports); });
}

void FormDetectUi::ShowNotFound() {
  ui_.runAndWait([&] { form_.ShowNotFound(); });
}

void FormDetectUi::ShowPortProblems(const std::vector<std::string>& texts) {
  ui_.runAndWait([&] { form_.ShowPortProblems(texts); });
}

void FormDetectUi::ShowIdentity(const std::string& reply) {
  // Each byte of the reply becomes one Latin-1 character, and the explicit length keeps any zero
  // bytes inside the reply.
  ui_.runAndWait([&] { form_.setupPage().ShowIdentity(QString::fromLatin1(reply.data(), static_cast<qsizetype>(reply.size()))); });
}

void FormDetectUi::ShowCardSerial(uint32_t serial) {
  ui_.runAndWait([&] { form_.setupPage().ShowCardSerial(serial); });
}

void FormDetectUi::ShowConnected(const std::string& port) {
  ui_.runAndWait([&] {
    // The listener hears of the port before the window switches its controls on and reloads the
    // visible page.
    if (found_) found_(port);
    form_.ShowConnected(port);
  });
}
