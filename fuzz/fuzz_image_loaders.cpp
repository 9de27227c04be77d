// Image files, fed with any bytes: loaded whole and by range as the pages do, then read by every
// decoder that walks an image. Nothing may crash or reach outside the images.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/code_table.h"
#include "editors/currency_commands.h"
#include "editors/display_fields.h"
#include "editors/payments_fields.h"
#include "editors/text_records.h"
#include "transfer/setup_decode.h"
#include "model/eeprom_map.h"
#include "model/image_file.h"
#include "model/memory_image.h"
#include "model/prom_layout.h"
#include "transfer/range_file_load.h"

namespace {

// The process id keeps the scratch file apart from the one any other fuzzing process on the same
// machine writes.
std::string scratchPath() {
  return "/tmp/kr-fuzz-image-" + std::to_string(getpid()) + ".bin";
}

// Runs every decoder over the two images and discards the results, so only a crash or a read
// outside an image can end the run; freeCell goes to the PROM readers that take it.
void readEverything(MemoryImage& eeprom, MemoryImage& prom, uint8_t freeCell) {
  (void)ReadIdentification(eeprom, prom);
  (void)ReadModuleSetup(eeprom);
  (void)payments::DecodePayments(eeprom);
  (void)display::DecodeDisplay(eeprom);
  (void)code_table::ReadColumns(eeprom);
  (void)currency::DecodeDualText(eeprom);
  // Decodes each named text field in eeprom::kFieldTable, not a chosen few.
  for (const auto& named : eeprom::kFieldTable) (void)texty::DecodeTextField(eeprom, named.field);
  (void)prom::ReadActivationState(prom, freeCell);
  (void)prom::ReadActivationDateTime(prom);
  (void)prom::FindCurrentVatRecord(prom, freeCell);
  (void)prom::ReadVatChangeLog(prom, freeCell);
  for (const auto& rec : {prom::kP_dic, prom::kP_ico, prom::kP_icdph, prom::kP_dkp})
    (void)prom::ReadTextRecord(prom, rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes 0 to 3 are the control header, so shorter inputs are skipped; the upper bound keeps the
  // file small.
  if (size < 4 || size > 40000) return 0;
  // Taking the value modulo kEepromImageSize + 16 lets the start fall up to 15 bytes past the
  // image end. last adds data[2] * 16, so the range spans 0 to 4080 bytes; for example, bytes 01
  // 00 02 give first 256 and last 288.
  const size_t first = (size_t{data[0]} << 8 | data[1]) % (kEepromImageSize + 16);
  const size_t last = first + (size_t{data[2]} << 4);
  const uint8_t freeCell = data[3];
  const std::span<const uint8_t> file(data, size);

  // Static, so the path is built once per process and each input overwrites the same file.
  static const std::string path = scratchPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  MemoryImage eeprom(kEepromImageSize), prom(kPromImageSize);
  (void)LoadImageFile(path, eeprom);
  (void)LoadImageFile(path, prom);
  (void)LoadRangeFromFile(path, eeprom, first, last);
  std::vector<uint8_t> out;
  (void)ReadFileBytes(path, first, out);
  // Traps if ReadFileBytes returned more than first bytes.
  if (out.size() > first) __builtin_trap();

  // Also straight from the bytes, for inputs shorter than a whole image.
  (void)CopyRangeFromFileBytes(eeprom, file, first, last);
  (void)CopyRangeFromFileBytes(prom, file, 0, std::min(size, kPromImageSize));
  // The decoders see the images after the file loads and the byte copies have been layered onto
  // them.
  readEverything(eeprom, prom, freeCell);
  return 0;
}
