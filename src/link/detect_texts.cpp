#include "link/detect_texts.h"

std::string CardSerialText(uint32_t serial) { return "SN:" + std::to_string(serial); }

std::string PanelPortName(const std::string& port) {
  // Device paths are longer than the four characters of a COM name, so the
  // name is shown whole; the common prefix carries no information.
  static const std::string kDev = "/dev/";
  return port.rfind(kDev, 0) == 0 ? port.substr(kDev.size()) : port;
}

std::string ProbingText(const std::string& port) {
  return "Vyhľadávám FM na " + PanelPortName(port) + "...";
}

std::string ProbingText(const std::vector<std::string>& ports) {
  std::string names;
  for (const std::string& port : ports) {
    if (!names.empty()) names += ", ";
    names += PanelPortName(port);
  }
  return "Vyhľadávám FM na " + names + "...";
}

uint32_t CardSerialFromReply(const uint8_t* reply16) {
  return uint32_t{reply16[10]} << 24 | uint32_t{reply16[11]} << 16 | uint32_t{reply16[12]} << 8 |
         uint32_t{reply16[13]};
}
