/*
 * Supports writing chosen fields of an image. Names are cut and resolved against CompareFields()
 * and turned into blocks and read ranges. The field bytes are then copied into the re-read target,
 * and a partial write is reported field by field.
 */
#include "model/selective_restore.h"

#include <algorithm>

namespace {

// Folds each run of spaces and tabs into one space and drops leading and trailing blanks: "\ta  b
// " becomes "a b".
std::string Squeezed(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::optional<std::vector<CompareField>> FindCompareFields(const std::vector<std::string>& names,
                                                           std::string* unknown) {
  std::vector<CompareField> out;
  for (const std::string& name : names) {
    const std::string wanted = Squeezed(name);
    const auto& all = CompareFields();
    const auto it =
        std::find_if(all.begin(), all.end(), [&wanted](const CompareField& f) { return Squeezed(f.name) == wanted; });
    if (it == all.end()) {
      if (unknown) *unknown = name;
      return std::nullopt;
    }
    // Duplicates are dropped by name, keeping the first position, so a field named twice is
    // written once.
    const bool twice = std::any_of(out.begin(), out.end(), [&it](const CompareField& f) { return f.name == it->name; });
    if (!twice) out.push_back(*it);
  }
  return out;
}

std::vector<std::string> SplitFieldNames(std::string_view list) {
  std::vector<std::string> out;
  while (true) {
    const size_t comma = list.find(',');
    // npos as the length takes the rest of the list; empty names from ",," or a trailing comma are
    // dropped.
    const std::string name = Squeezed(list.substr(0, comma));
    if (!name.empty()) out.push_back(name);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

std::vector<uint16_t> BlocksHolding(const std::vector<CompareField>& fields) {
  std::vector<uint16_t> blocks;
  for (const CompareField& f : fields) {
    // Skipped: the field holds no byte, and end() - 1 would fall before its address.
    if (f.field.width == 0) continue;
    const size_t first = f.field.address / kBlockSize;
    // Example: address 1000, width 30 ends at 1030, so blocks 1 and 2.
    const size_t last = (f.field.end() - 1) / kBlockSize;
    for (size_t b = first; b <= last; ++b) blocks.push_back(static_cast<uint16_t>(b));
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  return blocks;
}

void PutFields(MemoryImage& target, const MemoryImage& source, const std::vector<CompareField>& fields) {
  for (const CompareField& f : fields) {
    // Clamped to both images, so a field past either end copies only what fits.
    const size_t end = std::min({f.field.end(), target.size(), source.size()});
    for (size_t i = f.field.address; i < end; ++i) target[i] = source[i];
  }
}

std::vector<std::string> FieldsWrittenWhole(const std::vector<CompareField>& fields,
                                            const std::vector<uint16_t>& written) {
  std::vector<std::string> out;
  for (const CompareField& f : fields) {
    const std::vector<uint16_t> mine = BlocksHolding({f});
    const bool whole = std::all_of(mine.begin(), mine.end(), [&written](uint16_t b) {
      return std::find(written.begin(), written.end(), b) != written.end();
    });
    if (whole) out.push_back(f.name);
  }
  return out;
}

std::vector<AddressRange> BlockRuns(const std::vector<uint16_t>& blocks) {
  std::vector<AddressRange> runs;
  for (const uint16_t b : blocks) {
    // Block 3 gives 1536 to 2048. A block whose start equals the last run's end extends that run,
    // so blocks 3, 4 and 6 give two runs.
    const auto first = static_cast<uint16_t>(b * kBlockSize);
    const auto last = static_cast<uint16_t>(first + kBlockSize);
    if (!runs.empty() && runs.back().last == first)
      runs.back().last = last;
    else
      runs.push_back(AddressRange{first, last});
  }
  return runs;
}

std::string WrittenFieldsText(const std::vector<CompareField>& fields, const std::vector<uint16_t>& written) {
  const std::vector<std::string> whole = FieldsWrittenWhole(fields, written);
  std::string done, left;
  for (const CompareField& f : fields) {
    // Each field goes to done or left by name, and both lists keep the fields' order.
    std::string& into = std::find(whole.begin(), whole.end(), f.name) != whole.end() ? done : left;
    into += (into.empty() ? "" : ", ") + f.name;
  }
  return "Zapísané polia: " + (done.empty() ? std::string("žiadne") : done) +
         ". Nezapísané polia: " + (left.empty() ? std::string("žiadne") : left) + ".";
}
