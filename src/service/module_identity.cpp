/*
 * Gathers a module's identity from three sources. These are what the search found, the
 * identification ranges read from the configuration EEPROM and the fiscal memory, and three
 * command exchanges for the firmware, the card serial and the fiscal serial. The reads run in
 * order through the session, and any failure abandons the whole identity. Lines lays the fields
 * out once as key/value pairs, and both printers walk this list, so the text and the JSON share
 * one order.
 */
#include "service/module_identity.h"

#include <cstdio>

#include "link/detect_texts.h"
#include "model/eeprom_map.h"
#include "model/image_compare.h"
#include "model/shown_text.h"
#include "service/service_session.h"
#include "transfer/setup_commands.h"
#include "transfer/setup_decode.h"

namespace {

// The window shows the identity reply byte for byte as Latin-1.
std::string Latin1Shown(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Control bytes and DEL are shown as their decimal value between tildes, so byte 9 shows as
    // "~9~".
    if (b < 0x20 || b == 0x7F) {
      out += '~' + std::to_string(b) + '~';
    } else if (b < 0x80) {
      out += c;
    } else {
      // Bytes from 0x80 up are written as two-byte UTF-8 for the same code point. For example,
      // 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string DateText(const std::optional<prom::DateTime>& t) {
  // A missing date gives an empty value.
  if (!t) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t->date.year, t->date.month, t->date.day,
                t->time.hour, t->time.minute);
  return buf;
}

struct Line {
  const char* key;
  std::string value;
};

std::vector<Line> Lines(const ModuleIdentity& id) {
  return {
      {"port", id.port},
      {"identity", Latin1Shown(id.identity)},
      {"card_serial", id.cardSerial ? std::to_string(*id.cardSerial) : std::string()},
      {"fiscal_serial", id.fiscalSerial},
      {"firmware", id.firmware},
      {"activation", ActivationText(id.activation)},
      {"activation_date", DateText(id.activationDate)},
      {"manufacturer", OneLineText(id.manufacturer)},
      {"dkp", OneLineText(id.dkp)},
      {"dic", OneLineText(id.dic)},
      {"ico", OneLineText(id.ico)},
      {"icdph", OneLineText(id.icdph)},
  };
}

}  // namespace

std::optional<ModuleIdentity> ReadModuleIdentity(ServiceSession& session, const FoundModule& found,
                                                 uint8_t freeCellValue) {
  ModuleIdentity id;
  id.port = found.port;
  id.identity = found.identity;
  // The card serial from the search is kept unless the card-serial exchange gives a complete one.
  id.cardSerial = found.cardSerial;

  // The identification group: the configuration EEPROM, then the fiscal memory.
  if (!session.ReadEeprom(eeprom::kIdentificationReadRange)) return std::nullopt;
  if (!session.ReadProm(prom::kIdentificationRange)) return std::nullopt;
  id.activation = prom::ReadActivationState(session.prom(), freeCellValue);
  id.activationDate = prom::ReadActivationDateTime(session.prom());
  const IdentificationTexts t = ReadIdentification(session.eeprom(), session.prom());
  id.manufacturer = t.manufacturer;
  id.dkp = t.dkp;
  id.dic = t.dic;
  id.ico = t.ico;
  id.icdph = t.icdph;

  // The module-setup group's exchanges.
  const auto version = session.Exchange(FirmwareVersionExchange());
  // Only no answer or a failed write ends the read. With any other status the reply is decoded as
  // it came.
  if (!version || version->status == ExchangeStatus::WriteFailed) return std::nullopt;
  id.firmware = OneLineText(FlashVersionText(version->reply));
  const auto card = session.Exchange(CardSerialExchange());
  if (!card || card->status == ExchangeStatus::WriteFailed) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(card->reply.data());
  if (const auto serial = CardSerialIfComplete(bytes, card->reply.size())) id.cardSerial = serial;
  const auto fiscal = session.Exchange(FiscalSerialExchange());
  if (!fiscal || fiscal->status == ExchangeStatus::WriteFailed) return std::nullopt;
  id.fiscalSerial = FiscalSerialReplyText(fiscal->reply);
  return id;
}

std::string ActivationText(prom::ActivationState state) {
  // A free or unreadable record leaves the label with its first text.
  return state == prom::ActivationState::Activated ? kActivatedText : kNotActivatedText;
}

std::string IdentityText(const ModuleIdentity& id) {
  std::string out;
  for (const Line& l : Lines(id)) out += std::string(l.key) + ": " + l.value + "\n";
  return out;
}

std::string IdentityJson(const ModuleIdentity& id) {
  std::string out = "{";
  bool first = true;
  for (const Line& l : Lines(id)) {
    if (!first) out += ", ";
    first = false;
    out += JsonString(l.key) + ": ";
    // card_serial is written as a bare number, or as null when empty. Every other value is written
    // as a JSON string.
    if (std::string(l.key) == "card_serial")
      out += l.value.empty() ? "null" : l.value;
    else
      out += JsonString(l.value);
  }
  // "activated" comes after the listed fields. It is true only for Activated, so Unknown also
  // gives false.
  out += ", \"activated\": ";
  out += id.activation == prom::ActivationState::Activated ? "true" : "false";
  return out + "}\n";
}
