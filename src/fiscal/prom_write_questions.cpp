/*
 * Builds the Slovak question texts shown before a fiscal memory write. Each states what is
 * written, adds the overwrite paragraph when a valid record is already present, and ends with the
 * cannot-undo sentence.
 */
#include "fiscal/prom_write_questions.h"

namespace {

constexpr const char* kCannotUndo = "Zápis do fiskálnej pamäte sa nedá vrátiť.";

// Every record kind has a single slot: writing over a valid one leaves none to spare.
std::string OverValidText(const char* record) {
  return std::string("Vo fiskálnej pamäti už je platný záznam (") + record +
         "). Prepísanie minie jeho miesto záznamu; zostáva 0 z 1 voľných miest.";
}

}  // namespace

std::string ByteCountText(size_t n) {
  // Slovak plural rules: 1 takes "bajt", 2 to 4 take "bajty", and 0 and 5 or more take "bajtov",
  // e.g. 0 gives "0 bajtov".
  const char* unit = n == 1 ? "bajt" : (n >= 2 && n <= 4) ? "bajty" : "bajtov";
  return std::to_string(n) + " " + unit;
}

std::string FiscalHeaderWriteQuestion(std::string_view firstLine, bool overValid) {
  std::string text = "Zapísať hlavičku do fiskálnej pamäte?\nPrvý riadok: „";
  text += firstLine;
  text += "“\n";
  // The overwrite paragraph goes between the description and the closing sentence.
  if (overValid) text += OverValidText("hlavička") + "\n";
  return text + kCannotUndo;
}

std::string LogotypeWriteQuestion(std::string_view path, size_t bytes, bool overValid) {
  std::string text = "Zapísať logotyp do fiskálnej pamäte?\nSúbor: ";
  text += path;
  text += " (" + ByteCountText(bytes) + ")\n";
  if (overValid) text += OverValidText("logotyp") + "\n";
  return text + kCannotUndo;
}
