/*
 * Serializes a journal cache into a flat big-endian byte format and reads it back. The layout is a
 * magic tag, a length-prefixed zero-padded serial, the row count, the two saved blocks, fixed
 * 21-byte rows and a trailing 64-bit FNV-1a sum over everything before it. Decoding checks size,
 * magic and sum before parsing anything, then refuses any field outside its range, so only a whole
 * cache in this form comes back.
 */
#include "model/journal_cache_format.h"

#include <algorithm>
#include <cstring>

namespace journal {

namespace {

constexpr char kMagic[8] = {'K', 'R', 'J', 'C', 'A', 'C', 'H', '1'};
// Each row holds mark 1, number 4, year 2, month 1, day 1, text start 4, text end 4, first
// document 2 and last account 2, which makes 21 bytes. The head below is 8 + 1 + 32 + 4 + 2 × 512
// = 1069 bytes.
constexpr size_t kRowSize = 21;
// magic, serial length, serial (padded), row count, two blocks; rows; check sum
constexpr size_t kHeadSize = sizeof(kMagic) + 1 + kMaxSerialLength + 4 + 2 * kBlockSize;
constexpr size_t kSumSize = 8;

// 64-bit FNV-1a with its standard offset basis and prime.
uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

// Writes the low width bytes of v, most significant first; any higher bytes are dropped.
void Put(std::vector<uint8_t>& out, uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller must ensure that at + width lies within in.
uint64_t Get(std::span<const uint8_t> in, size_t at, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | in[at + i];
  return v;
}

}  // namespace

bool JournalCache::complete() const {
  return lastRowMarked() || rows.size() >= static_cast<size_t>(kSearchRecordLimit);
}

// 1069 + 21 × 50 000 + 8 = 1 051 077 bytes.
size_t MaxJournalCacheSize() { return kHeadSize + kRowSize * kSearchRecordLimit + kSumSize; }

std::vector<uint8_t> EncodeJournalCache(const JournalCache& c) {
  std::vector<uint8_t> out;
  out.reserve(kHeadSize + c.rows.size() * kRowSize + kSumSize);
  for (const char ch : kMagic) out.push_back(static_cast<uint8_t>(ch));
  // A serial longer than kMaxSerialLength is truncated.
  const size_t n = std::min(c.serial.size(), kMaxSerialLength);
  out.push_back(static_cast<uint8_t>(n));
  for (size_t i = 0; i < kMaxSerialLength; ++i) out.push_back(i < n ? static_cast<uint8_t>(c.serial[i]) : 0);
  Put(out, c.rows.size(), 4);
  out.insert(out.end(), c.firstBlock.begin(), c.firstBlock.end());
  out.insert(out.end(), c.lastBlock.begin(), c.lastBlock.end());
  for (const JournalHeader& r : c.rows) {
    out.push_back(r.lastRecord ? 1 : 0);
    Put(out, static_cast<uint64_t>(r.number), 4);
    Put(out, static_cast<uint64_t>(r.date.year), 2);
    out.push_back(static_cast<uint8_t>(r.date.month));
    out.push_back(static_cast<uint8_t>(r.date.day));
    Put(out, static_cast<uint64_t>(r.textStart), 4);
    Put(out, static_cast<uint64_t>(r.textEnd), 4);
    Put(out, static_cast<uint64_t>(r.firstDocument), 2);
    Put(out, static_cast<uint64_t>(r.lastAccount), 2);
  }
  // The sum covers every byte written so far, head and rows.
  Put(out, Fnv1a(out), 8);
  return out;
}

std::optional<JournalCache> DecodeJournalCache(std::span<const uint8_t> in) {
  // These bounds keep every later Get and memcpy inside the buffer.
  if (in.size() < kHeadSize + kSumSize || in.size() > MaxJournalCacheSize()) return std::nullopt;
  if (!std::equal(kMagic, kMagic + sizeof(kMagic), in.begin())) return std::nullopt;
  const size_t body = in.size() - kSumSize;
  if (Get(in, body, 8) != Fnv1a(in.first(body))) return std::nullopt;
  size_t at = sizeof(kMagic);
  const size_t serialLength = in[at++];
  // A cache with an empty serial is refused.
  if (serialLength == 0 || serialLength > kMaxSerialLength) return std::nullopt;
  JournalCache c;
  c.serial.assign(reinterpret_cast<const char*>(in.data() + at), serialLength);
  // The padding is zero: one cache has one form.
  for (size_t i = serialLength; i < kMaxSerialLength; ++i)
    if (in[at + i] != 0) return std::nullopt;
  at += kMaxSerialLength;
  const uint64_t count = Get(in, at, 4);
  at += 4;
  // A cache with no rows, or with more than the search limit, is refused.
  if (count == 0 || count > static_cast<uint64_t>(kSearchRecordLimit)) return std::nullopt;
  // The size must match the row count exactly, so trailing or missing bytes reject the cache.
  if (body != kHeadSize + count * kRowSize) return std::nullopt;
  std::memcpy(c.firstBlock.data(), in.data() + at, kBlockSize);
  at += kBlockSize;
  std::memcpy(c.lastBlock.data(), in.data() + at, kBlockSize);
  at += kBlockSize;
  c.rows.reserve(count);
  for (uint64_t k = 0; k < count; ++k) {
    JournalHeader r;
    const uint8_t mark = in[at];
    if (mark > 1) return std::nullopt;
    r.lastRecord = mark == 1;
    // Only the last row may end the journal.
    if (r.lastRecord && k + 1 != count) return std::nullopt;
    r.number = static_cast<int64_t>(Get(in, at + 1, 4));
    prom::CalendarDate d{static_cast<int>(Get(in, at + 5, 2)), in[at + 7], in[at + 8]};
    // A null date is accepted as is; any other date must be a real calendar date.
    if (!d.isNull() && !prom::IsValidDate(d.year, d.month, d.day)) return std::nullopt;
    r.date = d;
    r.textStart = static_cast<int64_t>(Get(in, at + 9, 4));
    r.textEnd = static_cast<int64_t>(Get(in, at + 13, 4));
    r.firstDocument = static_cast<int64_t>(Get(in, at + 17, 2));
    r.lastAccount = static_cast<int64_t>(Get(in, at + 19, 2));
    r.recordIndex = static_cast<int64_t>(k);
    c.rows.push_back(r);
    at += kRowSize;
  }
  return c;
}

}  // namespace journal
