// The "Hlavička" page's records, logo pieces and header text files as bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fiscal/header_records.h"
#include "fiscal/header_text_file.h"
#include "fiscal/logo_records.h"
#include "model/memory_image.h"
#include "support/scratch_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies n bytes of the image from address at; the caller keeps at + n within the image's size,
// since the image's bounds are not checked here.
Bytes Slice(const MemoryImage& image, size_t at, size_t n) {
  return Bytes(image.data() + at, image.data() + at + n);
}

TEST(HeaderRecords, HeaderChangeLogLineBytes) {
  const std::string_view c = header::kHeaderChangedCommand;
  EXPECT_EQ(Bytes(c.begin(), c.end()),
            (Bytes{0x1B, 0x6C, 0x48, 0x6C, 0x61, 0x76, 0x69, 0x63, 0x6B, 0x61, 0x0D}));
}

// The counter text depends only on the marker at PROM address 512 and the free-cell byte passed
// in: 0xAA reads as "1/1" and 0x00 as "0/1". 0xFF reads as "0/1" only when the free cell is also
// 0xFF. Any other marker, such as 0x1A, gives no value, so the page keeps the text it already
// shows.
TEST(HeaderRecords, CounterFollowsTheMarker) {
  struct Case {
    uint8_t marker, freeCell;
    const char* counter;  // nullptr: the page keeps what it shows
  };
  for (const Case& c : {Case{0xAA, 0, "1/1"}, Case{0x00, 0, "0/1"}, Case{0xFF, 0xFF, "0/1"},
                        Case{0xFF, 0, nullptr}, Case{0x1A, 0, nullptr}}) {
    MemoryImage prom(kPromImageSize);
    prom[512] = c.marker;
    const auto counter = header::FiscalHeaderCounter(prom, c.freeCell);
    if (c.counter)
      EXPECT_EQ(counter, c.counter) << int(c.marker);
    else
      EXPECT_FALSE(counter) << int(c.marker);
  }
}

// The fiscal header's text goes from address 513 up to an ETX that may sit at 2047 at the latest,
// which leaves room for 1534 bytes. The marker at 512 stays 0, because packing never sets it.
TEST(HeaderRecords, FiscalHeaderPacksAtItsPlaceAndIsNeverCut) {
  MemoryImage prom(kPromImageSize);
  prom[2047] = 0x55;
  ASSERT_TRUE(header::PackFiscalHeader(prom, "~27~a\r\n"));
  // "~27~a\r\n" packs to the escape byte, 'a', CR and LF, and then the ETX at 517; reading it back
  // turns the escape byte into "~27~" again.
  EXPECT_EQ(Slice(prom, 512, 6), (Bytes{0, 0x1B, 'a', 0x0D, 0x0A, 0x03}));
  EXPECT_EQ(header::FiscalHeaderText(prom), "~27~a\r\n");

  ASSERT_TRUE(header::PackFiscalHeader(prom, std::string(1534, 'x')));
  EXPECT_EQ(prom[2046], 'x');
  EXPECT_EQ(prom[2047], 0x03);  // the ETX ends the field
  EXPECT_EQ(prom[2048], 0);

  // A text that cannot be packed, or one whose ETX would land past 2047, is refused before any
  // byte is written, so the earlier 'x' text stays.
  EXPECT_FALSE(header::PackFiscalHeader(prom, "~300~"));
  EXPECT_FALSE(header::PackFiscalHeader(prom, std::string(1535, 'y')));  // one byte too many
  EXPECT_EQ(prom[513], 'x');  // untouched
}

// In the EEPROM the supplemental header uses these addresses: 9712 holds the underline symbol,
// 9715 the underline length and 9731 the ETX-ended text. 13315 is the print-logo flag and 31953
// holds the printer init. The decoded fields show stored escape bytes as ~n~ and the length padded
// to three characters.
TEST(HeaderRecords, SupplementalFieldsDecodeAndEncode) {
  MemoryImage e(kEepromImageSize);
  e[9712] = '=';
  e[9715] = 7;
  e[13315] = 1;
  const std::string stored = "Obchod\r\n\x1B" "E";
  const std::string head = "Obchod\r\n~27~E";  // as shown
  std::copy(stored.begin(), stored.end(), e.data() + 9731);
  e[9731 + stored.size()] = 0x03;
  const Bytes init{0x1B, 0x40, 0x03};
  std::copy(init.begin(), init.end(), e.data() + 31953);

  header::SupplementalHeader h = header::DecodeSupplementalHeader(e);
  EXPECT_EQ(h.text, head);
  EXPECT_EQ(h.printerInit, "~27~@");
  EXPECT_EQ(h.symbol, "=");
  EXPECT_EQ(h.underline, "  7");
  // The flag reads as true for 1; the value 2 below reads as false.
  EXPECT_EQ(h.printLogo, true);
  e[9712] = 0;
  e[13315] = 2;
  h = header::DecodeSupplementalHeader(e);
  EXPECT_EQ(h.symbol, "");
  EXPECT_FALSE(h.printLogo);

  header::StoreUnderlineSymbol(e, "-");
  EXPECT_EQ(e[9712], '-');
  // A symbol of more than one character is stored as 0, which decodes back to an empty symbol.
  header::StoreUnderlineSymbol(e, "--");
  EXPECT_EQ(e[9712], 0);

  struct Length {
    const char* text;
    int stored;  // -1: refused, byte unchanged
  };
  // Leading spaces and zeros are accepted, but values above 255, blank text, empty text and
  // non-digits are refused, and in those cases byte 9715 keeps its 99.
  for (const Length& c : {Length{"  7", 7}, Length{"255", 255}, Length{"040", 40}, Length{"256", -1},
                          Length{"   ", -1}, Length{"", -1}, Length{"1a", -1}}) {
    e[9715] = 99;
    EXPECT_EQ(header::StoreUnderlineLength(e, c.text), c.stored >= 0) << c.text;
    EXPECT_EQ(e[9715], c.stored >= 0 ? c.stored : 99) << c.text;
  }
}

// The record at 31951 is a two-byte length with the high byte first, then the packed bytes, then
// an ETX. For "~27~@~0~" that gives length 3, the data at 31953 to 31955 and the ETX at 31956.
TEST(HeaderRecords, PrinterInitCarriesItsStoredLengthMostSignificantFirst) {
  MemoryImage e(kEepromImageSize);
  ASSERT_TRUE(header::PackPrinterInit(e, "~27~@~0~"));
  EXPECT_EQ(Slice(e, 31951, 6), (Bytes{0x00, 0x03, 0x1B, 0x40, 0x00, 0x03}));

  // 46 bytes is the most that fits: the data runs from 31953 to 31998 and the ETX sits at 31999,
  // so 32000 is untouched.
  ASSERT_TRUE(header::PackPrinterInit(e, std::string(46, 'p')));  // 46 stored, then the ETX
  EXPECT_EQ(Slice(e, 31951, 2), (Bytes{0x00, 46}));
  EXPECT_EQ(e[31999], 0x03);
  EXPECT_EQ(e[32000], 0);

  // An escape without its closing ~ and a text that is too long are both refused, and the earlier
  // 46-byte record stays as it was.
  EXPECT_FALSE(header::PackPrinterInit(e, "~27"));
  EXPECT_FALSE(header::PackPrinterInit(e, std::string(60, 'q')));
  EXPECT_EQ(Slice(e, 31951, 2), (Bytes{0x00, 46}));
  EXPECT_EQ(e[31953], 'p');
}

// The stored length of 9 does not match the ETX that follows a single byte. Restoring fails before
// anything has been taken, and after take the same four bytes come back as they were read,
// whatever PackPrinterInit wrote in between.
TEST(HeaderRecords, RecordCopyPutsBackWhatWasRead) {
  MemoryImage e(kEepromImageSize);
  e[31951] = 0x00, e[31952] = 0x09, e[31953] = 'A', e[31954] = 0x03;  // length and ETX disagree
  header::RecordCopy copy = header::PrinterInitCopy();
  EXPECT_FALSE(copy.restore(e));
  copy.take(e);
  ASSERT_TRUE(header::PackPrinterInit(e, "B"));
  ASSERT_TRUE(copy.restore(e));
  EXPECT_EQ(Slice(e, 31951, 4), (Bytes{0x00, 0x09, 'A', 0x03}));
}

// The graphic logo record is the flag at 13315, a high-byte-first length at 13316, and the file
// bytes from 13318 on; for a 1000-byte file the length bytes are 0x03, 0xE8. Each returned range
// is the stretch of addresses to send.
TEST(GraphicLogo, FileBytesLengthAndWriteRange) {
  MemoryImage e(kEepromImageSize);
  Bytes file(1000);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + 1);
  auto range = logo::StoreGraphicLogo(e, file, true);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, 13315);
  EXPECT_EQ(range->last, 14318);
  EXPECT_EQ(Slice(e, 13315, 3), (Bytes{1, 0x03, 0xE8}));
  EXPECT_EQ(Slice(e, 13318, 1000), file);
  EXPECT_EQ(e[14318], 0);

  // Removing through the store call zeroes the flag and the length but leaves the data bytes in
  // place.
  range = logo::StoreGraphicLogo(e, std::nullopt, false);  // empty path: removes the logo
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, 13315);
  EXPECT_EQ(range->last, 13316);
  EXPECT_EQ(Slice(e, 13315, 4), (Bytes{0, 0, 0, file[0]}));

  // 18426 bytes fill the area from 13318 up to 31744, and the length is 0x47FA; one byte more is
  // refused with the image unchanged.
  range = logo::StoreGraphicLogo(e, Bytes(18426, 0x5A), false);  // the whole area
  ASSERT_TRUE(range);
  EXPECT_EQ(range->last, 31744);
  EXPECT_EQ(Slice(e, 13316, 2), (Bytes{0x47, 0xFA}));
  EXPECT_EQ(e[31743], 0x5A);
  EXPECT_EQ(e[31744], 0);

  const Bytes before = e.bytes();
  EXPECT_FALSE(logo::StoreGraphicLogo(e, Bytes(18427, 0x11), true));
  EXPECT_EQ(e.bytes(), before);

  // RemoveGraphicLogo zeroes only the length and leaves the flag byte and the data as they were.
  e[13315] = 1;
  const AddressRange removal = logo::RemoveGraphicLogo(e);
  EXPECT_EQ(removal.first, 13315);
  EXPECT_EQ(removal.last, 13318);
  EXPECT_EQ(Slice(e, 13315, 4), (Bytes{1, 0, 0, 0x5A}));  // the data stays
}

// The fiscal logotype record is the marker at 2048, a high-byte-first length at 2049 and the data
// from 2051. The cap of 1021 bytes ends the data just before 3072, so 1500 bytes store as 0x03FD
// and 300 as 0x012C.
TEST(FiscalLogotype, StoresAtMost1021BytesAndSaysHowMany) {
  struct Case {
    size_t size;
    Bytes length;
  };
  for (const Case& c : {Case{1500, {0x03, 0xFD}}, Case{1021, {0x03, 0xFD}}, Case{300, {0x01, 0x2C}},
                        Case{0, {0x00, 0x00}}}) {
    MemoryImage prom(kPromImageSize);
    prom[2049] = 0xEE, prom[2050] = 0xEE, prom[3072] = 0x77;
    Bytes data(c.size);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 3);
    logo::FillLogotype(prom, data);
    EXPECT_EQ(Slice(prom, 2049, 2), c.length) << c.size;
    const size_t n = std::min<size_t>(c.size, 1021);
    EXPECT_EQ(Slice(prom, 2051, n), Bytes(data.begin(), data.begin() + n)) << c.size;
    EXPECT_EQ(prom[2048], 0);     // the marker is the verified write's
    EXPECT_EQ(prom[3072], 0x77);  // nothing past the record
  }
}

// At most the limit's count of bytes is read, and an empty file gives an empty result. A missing
// path or a folder gives no value.
TEST(PictureFile, ReadsAtMostTheLimitAndFailsOnAMissingFile) {
  ScratchDir dir("kr-picture");
  WriteFileBytes(dir.path("logo.bin"), Bytes(50, 0x42));
  EXPECT_EQ(logo::ReadPictureFile(dir.path("logo.bin"), 20), Bytes(20, 0x42));
  EXPECT_EQ(logo::ReadPictureFile(dir.path("logo.bin"), 100), Bytes(50, 0x42));
  WriteFileBytes(dir.path("empty.bin"), {});
  EXPECT_EQ(logo::ReadPictureFile(dir.path("empty.bin"), 100), Bytes{});
  EXPECT_FALSE(logo::ReadPictureFile(dir.path("gone.bin"), 100));
  EXPECT_FALSE(logo::ReadPictureFile(dir.path(""), 100));  // a folder
}

// Each memo line gets CR LF after it, characters are stored as code page 1250 bytes, and decoding
// undoes both steps. A character with no code page 1250 byte makes the whole conversion fail.
TEST(HeaderTextFile, MemoTextsSurviveTheFile) {
  for (const std::string& memo :
       {std::string(""), std::string("A"), std::string("~27~!~16~SHOP\nUlica 1\n"),
        std::string("\n\nx"), std::string("Žilina \xC2\xA0 č.~3~")}) {
    const auto file = MemoToHeaderFile(memo);
    ASSERT_TRUE(file) << memo;
    EXPECT_EQ(HeaderFileToMemo(*file), memo) << memo;
  }
  EXPECT_EQ(*MemoToHeaderFile("Ab\ncd"), "Ab\r\ncd\r\n");
  EXPECT_EQ(*MemoToHeaderFile("č"), "\xE8\r\n");  // code page 1250
  EXPECT_EQ(*MemoToHeaderFile(""), "");
  EXPECT_FALSE(MemoToHeaderFile("\xE4\xB8\xAD"));  // no byte for it
}

// LF alone, CR alone and CR LF each end a line, and one line end at the very end of the text is
// dropped.
TEST(HeaderTextFile, LineEndsOfOtherSystemsStartNewLines) {
  EXPECT_EQ(HeaderFileToMemo("a\nb\nc"), "a\nb\nc");
  EXPECT_EQ(HeaderFileToMemo("a\nb\n"), "a\nb");
  EXPECT_EQ(HeaderFileToMemo("a\rb\r\nc"), "a\nb\nc");
  EXPECT_EQ(HeaderFileToMemo("\xE8"), "č");
}

// Valid UTF-8 with non-ASCII bytes reads as UTF-8, everything else as code
// page 1250 (where Slovak text is next to never valid UTF-8).
TEST(HeaderTextFile, Utf8FilesReadAsUtf8AndTheRestAsCodePage1250) {
  const struct {
    const char* bytes;
    const char* memo;
    bool utf8;
  } cases[] = {
      {"Kaviare\xC5\x88 \xC5\xBDlt\xC3\xBD\r\n", "Kaviareň Žltý", true},
      {"\xEF\xBB\xBFmark \xC4\x8D", "mark č", true},         // the mark is not text
      {"\xEF\xBB\xBFplain", "plain", true},
      {"Kaviare\xF2 \x8Elt\xFD\r\n", "Kaviareň Žltý", false},  // code page 1250
      {"ascii only\n", "ascii only", false},
      {"\xC5", "Ĺ", false},                                   // cut short
      {"\xC0\x80", "Ŕ€", false},                              // overlong
      {"\xED\xA0\x80", nullptr, false},                       // a surrogate
      {"\xF4\x90\x80\x80", nullptr, false},                   // beyond U+10FFFF
  };
  // The BOM is left out of the memo. ASCII-only bytes count as not UTF-8, and truncated, overlong,
  // surrogate or out-of-range sequences make the whole file read as code page 1250.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(IsUtf8HeaderFile(c.bytes), c.utf8);
    if (c.memo) { EXPECT_EQ(HeaderFileToMemo(c.bytes), c.memo); }
  }
}

// When a read fails because the file is missing, tooLarge is set to false. A file one byte over
// kMaxHeaderFileBytes is refused with tooLarge set to true.
TEST(HeaderTextFile, WritesReadsAndRefusesWhatItCannot) {
  ScratchDir dir("kr-header-file");
  ASSERT_TRUE(WriteHeaderFile(dir.path("h.txt"), "x\r\n"));
  EXPECT_EQ(ReadHeaderFile(dir.path("h.txt")), "x\r\n");
  EXPECT_FALSE(ReadHeaderFile(dir.path("none.txt")));
  EXPECT_FALSE(WriteHeaderFile(dir.path("no/such/folder.txt"), "x"));
  bool tooLarge = true;
  EXPECT_FALSE(ReadHeaderFile(dir.path("none.txt"), &tooLarge));
  EXPECT_FALSE(tooLarge);
  WriteFileBytes(dir.path("big.txt"), Bytes(kMaxHeaderFileBytes + 1, 'a'));
  EXPECT_FALSE(ReadHeaderFile(dir.path("big.txt"), &tooLarge));
  EXPECT_TRUE(tooLarge);
}

}  // namespace
