/*
 * Turns the verdict on a flash file into the line the error box shows under its own text. That
 * line is one of three things: a fault, with the file's size and kind; a firmware path that is
 * empty, missing or unreadable; or a boot-loader file found in none of the folders searched.
 */
#include "firmware/flash_file_problem.h"

#include "firmware/firmware_texts.h"

std::string FileFaultText(FileFault fault, uint64_t fileSize, FlashFileKind kind) {
  switch (fault) {
    case FileFault::None:
      return {};
    case FileFault::TooShort:
      return "Súbor má " + std::to_string(fileSize) + " B; flash súbor má obraz a 2 bajty CRC.";
    case FileFault::TooLong:
      return "Súbor je príliš dlhý: " + std::to_string(fileSize) + " B, najviac " +
             std::to_string(kMaxFlashFile) + " B (obraz " + std::to_string(kMaxFlashImage) + " B a 2 B CRC).";
    case FileFault::BadCrc:
      return "Kontrolný súčet (CRC) na konci súboru nesúhlasí s jeho obsahom.";
    case FileFault::NoIdentification:
      return kind == FlashFileKind::BootLoader ? "V súbore chýba označenie BOOT_F (od bajtu 180)."
                                               : "V súbore chýba označenie KB5100 (od bajtu 180 ani 181).";
  }
  // Reached only for a value outside the enumerators, so such a fault gets no line.
  return {};
}

std::string FirmwareFileMissingText(const std::string& path, bool exists) {
  if (path.empty()) return "Nie je zadaný flash súbor.";
  return "Súbor " + path + (exists ? " sa nedá čítať." : " neexistuje.");
}

std::string BootLoaderMissingText(const std::vector<std::string>& folders) {
  std::string text = std::string("Súbor ") + kBootLoaderFileName + " sa nenašiel. Hľadaný v priečinkoch:";
  // Each folder goes on its own line after the heading, in the order given; an empty list leaves
  // the heading alone.
  for (const std::string& f : folders) text += "\n" + f;
  return text;
}
