#pragma once
// Header records and journal memories for the journal tests.
#include <cstdint>
#include <cstring>
#include <vector>

struct HeaderFields {
  uint8_t mark = 0;
  uint32_t number = 0;
  uint8_t date[4] = {0x20, 0x10, 0x03, 0x05};
  uint32_t start = 0, end = 0;
  uint16_t first = 0, last = 0;
};

inline std::vector<uint8_t> HeaderRecord(const HeaderFields& f) {
  std::vector<uint8_t> r(256, 0);
  auto be = [&](size_t at, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) r[at + i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i)));
  };
  r[0] = f.mark;
  be(1, f.number, 4);
  std::memcpy(r.data() + 5, f.date, 4);
  r[9] = 0x12;  // bytes the page does not read
  r[10] = 0x34;
  be(11, f.start, 4);
  be(15, f.end, 4);
  be(19, f.first, 2);
  be(21, f.last, 2);
  for (size_t i = 23; i < 256; ++i) r[i] = static_cast<uint8_t>(i);
  return r;
}

// Puts header records 0, 1, 2 ... with the given numbers into memory; the last one is marked.
inline void PutHeaders(std::vector<uint8_t>& memory, const std::vector<uint32_t>& numbers,
                       bool markLast = true) {
  for (size_t k = 0; k < numbers.size(); ++k) {
    HeaderFields f;
    f.number = numbers[k];
    f.mark = (markLast && k + 1 == numbers.size()) ? 1 : 0;
    f.start = static_cast<uint32_t>(0x10000 + 100 * k);
    f.end = f.start + 100;
    std::vector<uint8_t> r = HeaderRecord(f);
    std::memcpy(memory.data() + k * 256, r.data(), r.size());
  }
}
