/*
 * Turns module replies and fields of the configuration (EEPROM) and fiscal-memory images into
 * setup-page values, and writes the page's choices back into the configuration image.
 * ReadIdentification changes both images as it reads them, because it zeroes terminator bytes. The
 * index/byte pairs for baud and handshake are inverses of each other. ReadModuleSetup and
 * WriteModuleSetup use them to move between list positions and stored codes.
 */
#include "transfer/setup_decode.h"

#include "link/detect_texts.h"

#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "model/memory_image.h"
#include "model/prom_layout.h"

namespace {

// Only a record that ReadTextRecord accepts has its terminator byte zeroed; any other record
// leaves the fiscal image untouched and gives an empty text.
std::string ValidRecordText(MemoryImage& fiscal, const prom::TextRecord& r) {
  auto text = prom::ReadTextRecord(fiscal, r);
  if (!text) return {};
  eeprom::ClearByte(fiscal, r.terminator());
  return *text;
}

}  // namespace

std::string FlashVersionText(const std::string& reply) {
  std::string text;
  for (size_t i = 2; i <= 5; ++i) {
    if (i > 2) text += '.';
    if (i < reply.size()) text += reply[i];
  }
  return text;
}

std::optional<uint32_t> CardSerialIfComplete(const uint8_t* reply, size_t n) {
  if (reply == nullptr || n < 16) return std::nullopt;
  return CardSerialFromReply(reply);
}

std::string FiscalSerialText(const uint8_t* four, size_t n) {
  if (four == nullptr || n < 4) return kFiscalSerialUnknown;
  // The four bytes are read big-endian: 00 00 00 2A gives 42, which is padded to "KR00042". Six or
  // more digits are left unpadded.
  std::string digits = std::to_string(prom::ReadBe32(std::span<const uint8_t>(four, 4)));
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return "KR" + digits;
}

IdentificationTexts ReadIdentification(MemoryImage& image, MemoryImage& fiscal) {
  using namespace eeprom;
  IdentificationTexts t;
  // Zeroing each field's last byte first means ReadZText finds a terminator even in a field filled
  // to the end.
  ClearByte(image, kEdit_e_manufacturer.end() - 1);
  ClearByte(image, kEdit_e_pred_dkp.end() - 1);
  t.manufacturer = ReadZText(image, kEdit_e_manufacturer);
  t.predDkp = ReadZText(image, kEdit_e_pred_dkp);
  t.dkp = ValidRecordText(fiscal, prom::kP_dkp);
  t.dic = ValidRecordText(fiscal, prom::kP_dic);
  t.ico = ValidRecordText(fiscal, prom::kP_ico);
  t.icdph = ValidRecordText(fiscal, prom::kP_icdph);
  return t;
}

void WritePredDkp(MemoryImage& image, const std::string& text) {
  eeprom::WriteZText(image, eeprom::kEdit_e_pred_dkp, text);
}

std::optional<int> BaudIndexFromByte(uint8_t code) {
  switch (code) {
    case 1: return 0;  // "9 600"
    // Stored code 0 is the second list entry, so the mapping is not the identity.
    case 0: return 1;  // "57 600"
    case 2: return 2;  // "115 200"
    default: return std::nullopt;
  }
}

std::optional<uint8_t> BaudByteFromIndex(int index) {
  switch (index) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 2;
    default: return std::nullopt;
  }
}

std::optional<int> HandshakeIndexFromByte(uint8_t code) {
  // Codes 0 and 1 map to themselves, and any higher code gives nullopt.
  if (code <= 1) return code;
  return std::nullopt;
}

std::optional<uint8_t> HandshakeByteFromIndex(int index) {
  if (index == 0 || index == 1) return static_cast<uint8_t>(index);
  return std::nullopt;
}

ModuleSetup ReadModuleSetup(const MemoryImage& image) {
  using namespace eeprom;
  ModuleSetup s;
  s.testMode = ReadFlag(image, kCheck_e_testbit);
  s.powerFailTest = ReadFlag(image, kCheck_e_printer);
  s.extendedClosing = ReadFlag(image, kCheck_e_uzavierky);
  // An unreadable byte or an unknown code leaves the optional empty.
  if (const auto b = ReadU8(image, kCombo_e_baud)) s.baudIndex = BaudIndexFromByte(*b);
  if (const auto h = ReadU8(image, kCombo_e_handshake)) s.handshakeIndex = HandshakeIndexFromByte(*h);
  // An unreadable ID byte shows as 0.
  s.id = ReadU8(image, kEdit_e_id_kb6100).value_or(0);
  return s;
}

void WriteModuleSetup(MemoryImage& image, const ModuleSetupChoice& c) {
  using namespace eeprom;
  WriteFlag(image, kCheck_e_testbit, c.testMode);
  WriteFlag(image, kCheck_e_printer, c.powerFailTest);
  WriteFlag(image, kCheck_e_uzavierky, c.extendedClosing);
  // An index outside 0..2 writes nothing.
  if (const auto b = BaudByteFromIndex(c.baudIndex)) WriteU8(image, kCombo_e_baud, *b);
  if (const auto h = HandshakeByteFromIndex(c.handshakeIndex)) WriteU8(image, kCombo_e_handshake, *h);
  // An ID of 300 is stored as 300 & 0xFF = 44.
  WriteU8(image, kEdit_e_id_kb6100, static_cast<uint8_t>(c.id & 0xFF));
}

std::string FiscalSerialReplyText(const std::string& reply) {
  if (reply.size() < 2) return kFiscalSerialUnknown;
  // Fewer than four bytes after the two skipped ones give kFiscalSerialUnknown.
  return FiscalSerialText(reinterpret_cast<const uint8_t*>(reply.data()) + 2, reply.size() - 2);
}
