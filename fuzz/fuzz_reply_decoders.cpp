// The decoders of the module's replies, fed with any bytes: none may crash, read out of bounds
// or loop without end.
#include <cstdint>
#include <string>
#include <string_view>

#include "editors/code_table.h"
#include "editors/currency_commands.h"
#include "editors/rounding_commands.h"
#include "editors/vat_commands.h"
#include "transfer/setup_decode.h"
#include "link/detect_texts.h"
#include "model/prom_layout.h"

// Replies over 8 KiB are skipped so each run stays short.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  // The same bytes are offered as text and as a byte span, so each decoder gets the form it takes.
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::span<const uint8_t> bytes(data, size);

  // The decoded rate goes on into RateCharacters, so the decoder's own output is fed to a decoder
  // as well as the raw reply.
  const currency::CurrencyReply c = currency::DecodeCurrencyReply(reply);
  (void)currency::RateCharacters(c.rate);
  (void)currency::RateForField(reply);
  (void)rounding::SplitRoundingReply(reply);
  (void)rounding::IsCompleteRoundingValue(reply);
  (void)vat::ParseRateField(reply);
  (void)code_table::ParseCell(reply);
  (void)FlashVersionText(std::string(reply));
  (void)CardSerialIfComplete(data, size);
  (void)FiscalSerialText(data, size);
  (void)FiscalSerialReplyText(std::string(reply));
  // CardSerialFromReply gets only a pointer and no length, so it is called only when the input has
  // at least 16 bytes.
  if (size >= 16) (void)CardSerialText(CardSerialFromReply(data));
  (void)prom::DecodeBcdDate(bytes);
  (void)prom::DecodeBcdTime(bytes);
  (void)prom::DecodeActivationDateTime(bytes);
  (void)prom::ReadBe32(bytes);
  (void)prom::ReadBe16(bytes);
  return 0;
}
