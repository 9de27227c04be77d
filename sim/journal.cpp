/*
 * Reads and writes the electronic journal in one flat memory. Fixed 256-byte header records start
 * at address 0, and document texts are packed one after another past the header area. documents()
 * walks the headers until one is marked last. prepare() derives the next header's number and
 * closing-period counters from that list without storing anything. commit() then writes the text,
 * clears the old last flag and writes the new header. clear() leaves a lone terminator record,
 * which documents() reads as an empty journal.
 */
#include "journal.h"

#include <algorithm>
#include <array>

namespace {
uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
bool isDocumentKind(char k) {
  return k == JournalDoc::Receipt || k == JournalDoc::Deposit || k == JournalDoc::Withdrawal ||
         k == JournalDoc::DailyClosing;
}
constexpr size_t kMaxText = 64 * 1024;
}  // namespace

// For example, 65536 bytes gives 16384 header bytes, which is 64 headers. A 1024-byte memory gives
// 0 whole blocks, which is raised to 512 bytes, so 2 headers.
size_t Journal::headerCapacity() const {
  // A quarter of the memory for headers, whole blocks, at least one block.
  size_t bytes = (m_.size() / 4) / 512 * 512;
  return std::max<size_t>(bytes, 512) / kRecord;
}

// The date is taken only when readBcdDate accepts it, and hour and minute only when they are valid
// BCD in range; otherwise the CivilTime defaults remain.
JournalDoc Journal::decode(const uint8_t* r, size_t index) {
  JournalDoc d;
  d.index = index;
  d.last = r[0] == 1;
  d.number = be32(r + 1);
  readBcdDate(r + 5, d.time);
  int h = fromBcd(r[9]), mi = fromBcd(r[10]);
  if (h >= 0 && h < 24 && mi >= 0 && mi < 60) {
    d.time.hour = h;
    d.time.minute = mi;
  }
  d.textStart = be32(r + 11);
  d.textEnd = be32(r + 15);
  d.firstDoc = be16(r + 19);
  d.receipts = be16(r + 21);
  d.kind = static_cast<char>(r[23]);
  d.closing = be16(r + 24);
  // The total is stored as 32 unsigned bits and read back as signed, so negative totals
  // round-trip.
  d.totalCents = static_cast<int32_t>(be32(r + 26));
  return d;
}

void Journal::encode(const JournalDoc& d, uint8_t* r) {
  // Zero-filling first leaves every byte past 29 at 0.
  std::fill(r, r + kRecord, 0);
  r[0] = d.last ? 1 : 0;
  put32(r + 1, d.number);
  putBcdDate(d.time, r + 5);
  putBcdTime(d.time, r + 9);
  put32(r + 11, d.textStart);
  put32(r + 15, d.textEnd);
  put16(r + 19, d.firstDoc);
  put16(r + 21, d.receipts);
  r[23] = static_cast<uint8_t>(d.kind);
  put16(r + 24, d.closing);
  put32(r + 26, static_cast<uint32_t>(d.totalCents));
}

std::vector<JournalDoc> Journal::documents() const {
  std::vector<JournalDoc> docs;
  std::array<uint8_t, kRecord> rec{};
  for (size_t k = 0; k < headerCapacity(); ++k) {
    m_.read(k * kRecord, rec.data(), rec.size());
    JournalDoc d = decode(rec.data(), k);
    // Records of another kind, such as the terminator of an empty journal, are skipped, but their
    // last flag still ends the walk.
    if (isDocumentKind(d.kind)) docs.push_back(d);
    if (d.last) break;
  }
  return docs;
}

std::string Journal::text(const JournalDoc& doc) const {
  if (doc.textEnd <= doc.textStart) return {};
  // Texts are capped at 64 KiB whatever the header claims.
  size_t n = std::min<size_t>(doc.textEnd - doc.textStart, kMaxText);
  std::string out(n, '\0');
  m_.read(doc.textStart, reinterpret_cast<uint8_t*>(out.data()), n);
  return out;
}

bool Journal::prepare(char kind, const CivilTime& when, int32_t totalCents, JournalDoc& doc) const {
  std::vector<JournalDoc> docs = documents();
  size_t index = docs.empty() ? 0 : docs.back().index + 1;
  if (index >= headerCapacity()) return false;

  uint16_t closingsSoFar = 0, receipts = 0, firstDoc = 0;
  // Counters reset at each closing, so after the loop they describe the open period. For example,
  // with R1, R2, Z3 (closing 1) and R4, the next receipt gets closing 2, firstDoc 4 and receipts
  // 2.
  for (const JournalDoc& d : docs) {
    if (d.kind == JournalDoc::DailyClosing) {
      closingsSoFar = d.closing;
      receipts = 0;
      firstDoc = 0;
    } else {
      // Zero means no document yet, because numbering starts at 1.
      if (firstDoc == 0) firstDoc = static_cast<uint16_t>(d.number);
      if (d.kind == JournalDoc::Receipt) ++receipts;
    }
  }
  doc = JournalDoc{};
  doc.kind = kind;
  doc.time = when;
  doc.totalCents = totalCents;
  doc.index = index;
  doc.last = true;
  doc.number = docs.empty() ? 1 : docs.back().number + 1;
  // A daily closing ends period n; every other document belongs to the period still open.
  doc.closing = static_cast<uint16_t>(closingsSoFar + 1);
  if (kind != JournalDoc::DailyClosing && firstDoc == 0) firstDoc = static_cast<uint16_t>(doc.number);
  if (kind == JournalDoc::Receipt) ++receipts;
  doc.firstDoc = firstDoc;
  doc.receipts = receipts;
  // Text follows the previous document's text and never starts inside the header area.
  doc.textStart = docs.empty() ? textAreaStart() : std::max(docs.back().textEnd, textAreaStart());
  return true;
}

bool Journal::commit(JournalDoc& doc, const std::string& text) {
  uint32_t start = doc.textStart;
  // start is checked against the size first, so the subtraction cannot underflow. A failure writes
  // nothing.
  if (doc.index >= headerCapacity() || start > m_.size() || text.size() > m_.size() - start) return false;
  doc.textEnd = static_cast<uint32_t>(start + text.size());
  m_.write(start, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (doc.index > 0) {
    // The previous last header no longer ends the journal.
    m_.set((doc.index - 1) * kRecord, 0);
  }
  std::array<uint8_t, kRecord> rec{};
  encode(doc, rec.data());
  m_.write(doc.index * kRecord, rec.data(), rec.size());
  return true;
}

void Journal::clear() {
  m_.fill(0);
  m_.set(0, 1);  // an empty journal is a lone terminator record
}
