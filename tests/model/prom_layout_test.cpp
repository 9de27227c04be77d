/*
 * Checks the decoding of a PROM image. Covered are BCD dates and times, big-endian integers, and
 * how a marker byte is classified against the module's free-cell value. On top of these sit
 * readers for VAT records, the VAT change log, tax text records, and activation state and date.
 * The fixture owns an image of kPromImageSize and writes records at fixed offsets. The scanners
 * skip entries that are not valid and stop at the first free one, where "free" depends on the
 * free-cell value passed in. All readers must stay inside images shorter than the layout.
 */
#include "model/prom_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace prom;
using Bytes = std::vector<uint8_t>;

// The four bytes are BCD century, year, month and day. Any invalid date decodes to an empty
// CalendarDate.
TEST(BcdDecoders, DateTable) {
  struct Case {
    Bytes bytes;
    CalendarDate date;
  };
  const Case cases[] = {
      {{0x20, 0x09, 0x12, 0x31}, {2009, 12, 31}},
      {{0x20, 0x99, 0x02, 0x29}, {}},  // 2099 is no leap year
      {{0x20, 0x00, 0x02, 0x29}, {2000, 2, 29}},
      {{0x20, 0x24, 0x02, 0x29}, {2024, 2, 29}},
      {{0x00, 0x85, 0x01, 0x01}, {85, 1, 1}},  // year 85 of the century
      {{0x00, 0x00, 0x01, 0x01}, {}},          // year 0
      {{0x20, 0x09, 0x00, 0x10}, {}},
      {{0x20, 0x09, 0x13, 0x10}, {}},
      {{0x20, 0x09, 0x04, 0x31}, {}},
      {{0x20, 0x09, 0x04, 0x00}, {}},
      {{0x20, 0x09, 0x0A, 0x01}, {2009, 10, 1}},  // nibble 0xA counts as 10 unless the check fails
      {{0xFF, 0xFF, 0xFF, 0xFF}, {}},
      {{0x20, 0x09, 0x12}, {}},                // too few bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeBcdDate(c.bytes), c.date)
        << std::hex << int{c.bytes[0]} << " " << int{c.bytes[1]} << " " << int{c.bytes[2]};
  }
}

TEST(BcdDecoders, TimeTable) {
  struct Case {
    Bytes bytes;
    TimeOfDay time;
  };
  const Case cases[] = {
      {{0x23, 0x59}, {23, 59}}, {{0x24, 0x00}, {}}, {{0x00, 0x60}, {}},
      {{0x09, 0x05}, {9, 5}},   {{0x0F, 0x00}, {15, 0}}, {{0x12}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeBcdTime(c.bytes), c.time);
}

TEST(BigEndian, ReadsMostSignificantFirst) {
  // 0x000186A0 = 100000.
  EXPECT_EQ(ReadBe32(Bytes{0x00, 0x01, 0x86, 0xA0}), 100000u);
  // Bytes past the first four are ignored, and fewer than four bytes give 0.
  EXPECT_EQ(ReadBe32(Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0x77}), 0xFFFFFFFEu);
  EXPECT_EQ(ReadBe32(Bytes{0x01, 0x02, 0x03}), 0u);
  // 0x03FD = 3 * 256 + 253 = 1021.
  EXPECT_EQ(ReadBe16(Bytes{0x03, 0xFD}), 1021);
  EXPECT_EQ(ReadBe16(Bytes{0x03}), 0);
}

TEST(Markers, ClassificationFollowsTheFreeCellSetting) {
  struct Case {
    uint8_t marker, freeCell;
    MarkerState state;
    bool writable;
  };
  // 0xAA is Valid even when it equals the free-cell value. Otherwise a marker equal to the
  // free-cell value is Free, and anything else is Other. Only Valid and Free may be written.
  const Case cases[] = {
      {0xAA, 0x00, MarkerState::Valid, true},   {0x00, 0x00, MarkerState::Free, true},
      {0xFF, 0x00, MarkerState::Other, false},  {0xFF, 0xFF, MarkerState::Free, true},
      {0x00, 0xFF, MarkerState::Other, false},  {0x1A, 0x00, MarkerState::Other, false},
      {0xAA, 0xAA, MarkerState::Valid, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyMarker(c.marker, c.freeCell), c.state) << int{c.marker} << "/" << int{c.freeCell};
    EXPECT_EQ(MayWriteRecord(c.marker, c.freeCell), c.writable);
  }
}

class PromImageTest : public ::testing::Test {
 protected:
  MemoryImage image{kPromImageSize};

  void SetVatRecord(int n, uint8_t marker, Bytes rates = {}) {
    // Record n starts at kP_dph + n * kVatRecordSize. Its first byte is the marker and its five
    // rates follow.
    const size_t at = kP_dph + size_t{kVatRecordSize} * n;
    image[at] = marker;
    for (size_t i = 0; i < rates.size(); ++i) image[at + 1 + i] = rates[i];
  }
  void SetLogEntry(int n, uint8_t marker, Bytes dateTime = {}) {
    // Log entry n has a marker byte followed by 4 BCD date bytes and 2 BCD time bytes.
    const size_t at = kP_dph_zmeny + size_t{kVatLogEntrySize} * n;
    image[at] = marker;
    for (size_t i = 0; i < dateTime.size(); ++i) image[at + 1 + i] = dateTime[i];
  }
};

TEST_F(PromImageTest, CurrentVatRecordIsFirstValidBeforeFree) {
  SetVatRecord(0, MarkerInvalid, {1, 1, 1, 1, 1});
  SetVatRecord(1, MarkerValid, {20, 10, 0, 0, 5});
  SetVatRecord(3, MarkerValid, {99, 99, 99, 99, 99});  // after a free one: never reached
  // Record 0 is skipped as invalid and record 1 is taken. Record 2 is free, which ends the scan.
  // The counter is the record index plus 1, here 2.
  VatRecordScan scan = FindCurrentVatRecord(image, 0);
  EXPECT_EQ(scan.kind, VatRecordScan::Kind::InForce);
  EXPECT_EQ(scan.counter(), 2);
  EXPECT_EQ(scan.rates, (std::array<uint8_t, 5>{20, 10, 0, 0, 5}));

  // Fresh memory: none in force, counter 0, rates 0.
  MemoryImage fresh(kPromImageSize);
  // With free-cell value 0, record 0 of the fresh image is free, so no record is in force and the
  // counter is 0.
  scan = FindCurrentVatRecord(fresh, 0);
  EXPECT_EQ(scan.kind, VatRecordScan::Kind::NoneInForce);
  EXPECT_EQ(scan.counter(), 0);
  EXPECT_EQ(scan.rates, (std::array<uint8_t, 5>{}));
}

TEST_F(PromImageTest, FreeCellSettingDecidesWhetherUnwrittenRecordsEndTheScan) {
  // A module whose unwritten cells read 0xFF, with records 1 and 2 superseded.
  std::fill(image.bytes().begin() + kP_dph, image.bytes().begin() + kP_dph + 180, 0xFF);
  SetVatRecord(0, MarkerInvalid);
  // 0x55 is neither valid nor free, so the scan passes it like a superseded record. Record 2 then
  // gives counter 3.
  SetVatRecord(1, 0x55);
  SetVatRecord(2, MarkerValid, {23, 19, 5, 0, 0});

  VatRecordScan scan = FindCurrentVatRecord(image, 0xFF);
  EXPECT_EQ(scan.counter(), 3);
  EXPECT_EQ(scan.rates[0], 23);

  // Record 2 now matches the free value, so the scan ends there with no record in force, and
  // record reports where it stopped.
  SetVatRecord(2, 0xFF);
  scan = FindCurrentVatRecord(image, 0xFF);
  EXPECT_EQ(scan.kind, VatRecordScan::Kind::NoneInForce);
  EXPECT_EQ(scan.record, 2);
  // With p_free = 0 the same cells are neither valid nor free: nothing found, page keeps its fields.
  scan = FindCurrentVatRecord(image, 0);
  EXPECT_EQ(scan.kind, VatRecordScan::Kind::NotFound);
}

TEST_F(PromImageTest, VatChangeLogListsValidEntriesUpToFirstFree) {
  SetLogEntry(0, MarkerValid, {0x20, 0x09, 0x12, 0x31, 0x23, 0x59});
  SetLogEntry(1, MarkerInvalid, {0x20, 0x10, 0x01, 0x01, 0x08, 0x00});
  SetLogEntry(2, MarkerValid, {0x20, 0x11, 0x01, 0x01, 0x24, 0x00});  // bad time -> 00:00
  SetLogEntry(3, MarkerValid, {0x20, 0x12, 0x07, 0x01, 0x00, 0x30});
  SetLogEntry(5, MarkerValid, {0x20, 0x13, 0x07, 0x01, 0x00, 0x30});  // after a free entry

  // Entry 1 is skipped as invalid and free entry 4 ends the list. Entries 0, 2 and 3 remain, and
  // entry 5 is not reached.
  const auto log = ReadVatChangeLog(image, 0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].entry, 0);
  EXPECT_EQ(log[0].date, (CalendarDate{2009, 12, 31}));
  EXPECT_EQ(log[0].time, (TimeOfDay{23, 59}));
  EXPECT_EQ(log[1].entry, 2);
  EXPECT_EQ(log[1].time, TimeOfDay{});
  EXPECT_EQ(log[2].date, (CalendarDate{2012, 7, 1}));
  EXPECT_EQ(log[2].time, (TimeOfDay{0, 30}));

  // The 30 entries end where the uninterpreted rest of the log range begins.
  EXPECT_EQ(kP_dph_zmeny + kVatLogEntrySize * kVatLogEntryCount, 9552);
  EXPECT_LE(9552, kVatLogRange.last);
}

TEST_F(PromImageTest, TaxTextsNeedValidMarkerAndStopBeforeTheLastByte) {
  const std::string dic = "2020123456";
  // A text record is read only when its marker is valid. The zeroed image supplies the terminator
  // after the ten digits.
  image[kP_dic.marker] = MarkerValid;
  std::copy(dic.begin(), dic.end(), image.data() + kP_dic.text);
  EXPECT_EQ(ReadTextRecord(image, kP_dic), dic);

  // No terminator in the record: the last byte counts as one, and the image is not changed.
  image[kP_dkp.marker] = MarkerValid;
  std::fill(image.data() + kP_dkp.text, image.data() + kP_dkp.text + kP_dkp.size, 'K');
  // The whole record is filled with 'K', and 30 of them come back. The following check confirms
  // the reader wrote no terminator into the image.
  EXPECT_EQ(ReadTextRecord(image, kP_dkp), std::string(30, 'K'));
  EXPECT_EQ(image[83], 'K');

  image[kP_ico.marker] = MarkerInvalid;
  EXPECT_EQ(ReadTextRecord(image, kP_ico), std::nullopt);
  // kP_icdph's marker is still 0, which counts as free with free-cell value 0, so no text is
  // returned.
  EXPECT_EQ(ReadTextRecord(image, kP_icdph), std::nullopt);  // free
}

TEST_F(PromImageTest, ActivationStateAndDate) {
  struct Case {
    uint8_t marker, flag, freeCell;
    ActivationState state;
  };
  // A valid marker gives Activated for flag 0x41 and NotActivated otherwise. A marker equal to the
  // free-cell value gives Free whatever the flag, and any other marker, the invalid one included,
  // gives Unknown.
  const Case cases[] = {
      {MarkerValid, 0x41, 0, ActivationState::Activated},
      {MarkerValid, 0x00, 0, ActivationState::NotActivated},
      {0x00, 0x41, 0, ActivationState::Free},
      {0xFF, 0x00, 0xFF, ActivationState::Free},
      {0xFF, 0x41, 0, ActivationState::Unknown},
      {MarkerInvalid, 0x41, 0, ActivationState::Unknown},
  };
  for (const auto& c : cases) {
    image[kP_aktivacia] = c.marker;
    image[kActivationFlag] = c.flag;
    EXPECT_EQ(ReadActivationState(image, c.freeCell), c.state) << int{c.marker} << " " << int{c.flag};
  }

  const Bytes when{0x20, 0x09, 0x12, 0x31, 0x14, 0x05};
  std::copy(when.begin(), when.end(), image.data() + kActivationDateTime);
  // The date bytes are present, but the date marker is still 0.
  EXPECT_EQ(ReadActivationDateTime(image), std::nullopt);  // marker not valid
  image[kP_datum_aktivacie] = MarkerValid;
  // The six BCD bytes are century, year, month, day, hour and minute.
  EXPECT_EQ(ReadActivationDateTime(image), (DateTime{{2009, 12, 31}, {14, 5}}));

  // Unlike DecodeBcdDate, the activation date refuses any non-decimal nibble.
  for (const Bytes& bad : {Bytes{0x20, 0x09, 0x0A, 0x01, 0x10, 0x00},
                           Bytes{0x20, 0x09, 0x12, 0x31, 0x24, 0x00},
                           Bytes{0x20, 0x09, 0x02, 0x30, 0x10, 0x00},
                           Bytes{0x20, 0x09, 0x12, 0x31, 0x10}}) {
    // The rejected inputs are, in turn, month nibble 0x0A, hour 24, February 30 and only five
    // bytes.
    EXPECT_EQ(DecodeActivationDateTime(bad), std::nullopt);
  }
}

TEST(PromImageBounds, ReadersStayInsideASmallImage) {
  // At 100 bytes the VAT records and log lie outside the image, so the scan finds nothing and the
  // log is empty. The kP_dkp record still fits and is read.
  MemoryImage small(100);  // holds block 0 only up to the activation records
  EXPECT_EQ(FindCurrentVatRecord(small, 0).kind, VatRecordScan::Kind::NotFound);
  EXPECT_TRUE(ReadVatChangeLog(small, 0).empty());
  small[kP_dkp.marker] = MarkerValid;
  EXPECT_TRUE(ReadTextRecord(small, kP_dkp).has_value());
  MemoryImage tiny(60);
  tiny[kP_dkp.marker] = MarkerValid;
  // At 60 bytes the kP_dkp record does not fit, so no text is returned and the activation state is
  // Unknown.
  EXPECT_EQ(ReadTextRecord(tiny, kP_dkp), std::nullopt);
  EXPECT_EQ(ReadActivationState(tiny, 0), ActivationState::Unknown);
}

}  // namespace
