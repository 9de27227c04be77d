#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "transfer/device_services.h"
#include "transfer/prom_record_write.h"
#include "transfer_rig.h"

namespace {

constexpr size_t kHead = 512, kHeadEnd = 2047, kHeadCompare = 1536;

// The fiscal memory behind both fiscal-memory workers, as a page sees it.
struct PromRig : TransferRig {
  PromRig() {
    services.prom = &prom;
    services.readProm = &readProm;
    services.writeProm = &writeProm;
    services.waitBox = &waitBox;
    services.dialogs = &dialogs;
    services.transfer = &flags;
    services.link = &link;
  }
  PromRecordResult writeHeader(std::function<void()> retry = nullptr, bool acceptValid = true) {
    ++attempts;
    PromRecordSpec r;
    r.first = kHead;
    r.last = kHeadEnd;
    r.compareFirst = kHead;
    r.compareCount = kHeadCompare;
    r.acceptValid = acceptValid;
    r.fill = [this](MemoryImage& image) {
      ++fills;
      std::memcpy(image.data() + kHead + 1, "Hlavicka\x03", 9);
      image[1600] = 0x42;  // data in the record's second block too
    };
    r.confirm = [this](bool overValid) {
      asked.push_back(overValid);
      return confirmAnswer;
    };
    r.retry = std::move(retry);
    return PromRecordWrite(services, r);
  }
  std::vector<uint32_t> writtenAddresses() const {
    std::vector<uint32_t> a;
    for (const auto& c : device.calls())
      if (c.write) a.push_back(c.address);
    return a;
  }
  TReadPromThread readProm{deps(prom)};
  TWritePromThread writeProm{deps(prom)};
  DeviceServices services;
  int fills = 0, attempts = 0;
  std::vector<bool> asked;
  bool confirmAnswer = true;
};

// The marker's block goes last, after the user said yes; a clean write asks nothing more.
TEST(PromRecordWrite, FreeRecordIsConfirmedWrittenMarkerBlockLastAndVerified) {
  PromRig rig;
  EXPECT_EQ(rig.writeHeader(), PromRecordResult::Written);
  EXPECT_EQ(rig.device.memory[kHead], 0xAA);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rig.device.memory[kHead + 1]), 9), "Hlavicka\x03");
  EXPECT_EQ(rig.writtenAddresses(), (std::vector<uint32_t>{1024, 1536, 512}));
  EXPECT_EQ(rig.asked, std::vector<bool>{false});
  EXPECT_TRUE(rig.dialogs.asked().empty());
}

TEST(PromRecordWrite, NoToTheQuestionWritesNothing) {
  PromRig rig;
  rig.device.memory[kHead] = 0xAA;
  rig.confirmAnswer = false;
  EXPECT_EQ(rig.writeHeader(), PromRecordResult::Declined);
  EXPECT_EQ(rig.asked, std::vector<bool>{true});  // told that a valid record is replaced
  EXPECT_EQ(rig.device.writes(), 0u);
  EXPECT_EQ(rig.fills, 0);
}

struct MarkerCase {
  const char* name;
  uint8_t marker;
  uint8_t freeCellValue;
  bool acceptValid;
  bool writable;
  const char* said;  // the error box when not writable
};

class MarkerRule : public ::testing::TestWithParam<MarkerCase> {};

// Only a free record, or a valid one where the caller allows it, is written;
// anything else is left alone without a single write, and said.
TEST_P(MarkerRule, WritesOnlyFreeOrValidRecords) {
  const MarkerCase& c = GetParam();
  PromRig rig;
  rig.services.freeCellValue = c.freeCellValue;
  rig.device.memory[kHead] = c.marker;
  const PromRecordResult r = rig.writeHeader(nullptr, c.acceptValid);
  if (c.writable) {
    EXPECT_EQ(r, PromRecordResult::Written);
    EXPECT_EQ(rig.device.memory[kHead], 0xAA);
  } else {
    EXPECT_EQ(r, PromRecordResult::NotWritable);
    EXPECT_EQ(rig.device.writes(), 0u);
    EXPECT_EQ(rig.fills, 0);
    EXPECT_TRUE(rig.asked.empty());
    EXPECT_EQ(rig.device.memory[kHead], c.marker);
    ASSERT_EQ(rig.dialogs.asked().size(), 1u);
    EXPECT_EQ(rig.dialogs.asked()[0].icon, DialogIcon::Error);
    EXPECT_EQ(rig.dialogs.asked()[0].text, c.said);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerRule,
    ::testing::Values(MarkerCase{"Free", 0x00, 0x00, true, true, ""},
                      MarkerCase{"Valid", 0xAA, 0x00, true, true, ""},
                      MarkerCase{"ValidWhenOnlyFreeWillDo", 0xAA, 0x00, false, false, kPromAlreadyWrittenText},
                      MarkerCase{"Invalid", 0x1A, 0x00, true, false, kPromSpentText},
                      MarkerCase{"Other", 0x55, 0x00, true, false, kPromSpentText},
                      MarkerCase{"ErasedCellsFree", 0xFF, 0xFF, true, true, ""},
                      MarkerCase{"ZeroNotFreeWhenErasedIs", 0x00, 0xFF, true, false, kPromSpentText}),
    [](const auto& info) { return std::string(info.param.name); });

// The module stores one byte of the header wrongly: the record is marked
// 0x1A in the module and that is said; no retry is offered, as none could
// succeed with the slot spent.
TEST(PromRecordWrite, FailedVerificationMarksInvalidAndSaysSoWithoutRetry) {
  PromRig rig;
  rig.device.mangle = [](uint32_t address, uint8_t* block) {
    if (address == 1536) block[100] ^= 0xFF;  // header byte 1636 never sticks
  };
  bool retried = false;
  EXPECT_EQ(rig.writeHeader([&] { retried = true; }), PromRecordResult::VerifyFailed);
  EXPECT_EQ(rig.device.memory[kHead], 0x1A);
  EXPECT_FALSE(retried);
  ASSERT_EQ(rig.dialogs.asked().size(), 1u);
  EXPECT_EQ(rig.dialogs.asked()[0].icon, DialogIcon::Error);
  EXPECT_EQ(rig.dialogs.asked()[0].text, std::string(kPromVerifyFailedText) + "\n" + kPromMarkedInvalidText);
}

struct FailCase {
  const char* name;
  bool write;    // which kind of block fails
  size_t index;  // the n-th block of that kind (three blocks per transfer)
  bool mangled;  // the module stores the header wrongly
  PromRecordResult expected;
  const char* said;
  uint8_t marker;  // in the module afterwards
};

class FailingStep : public ::testing::TestWithParam<FailCase> {};

// Whatever step fails, the record is read back and its state said plainly;
// never a valid marker over a record that did not verify.
TEST_P(FailingStep, SaysWhatTheModuleHoldsAfterAFailedStep) {
  const FailCase& c = GetParam();
  PromRig rig;
  rig.device.failIf = [&c](const FakeBlockDevice::Call& call) { return call.write == c.write && call.index == c.index; };
  if (c.mangled) rig.device.mangle = [](uint32_t address, uint8_t* block) {
    if (address == 512) block[1] ^= 0x01;
  };
  rig.dialogs.answer(kNo);  // to a retry question, where one comes
  EXPECT_EQ(rig.writeHeader([] {}), c.expected);
  EXPECT_EQ(rig.device.memory[kHead], c.marker);
  const auto asked = rig.dialogs.asked();
  if (*c.said == 0) {
    EXPECT_TRUE(asked.empty());
  } else {
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().text.find(c.said), std::string::npos) << asked.back().text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    ::testing::Values(
        FailCase{"FirstRead", false, 0, false, PromRecordResult::ReadFailed, "", 0x00},
        // The record's second block fails: its marker block never went out, the slot stays free.
        FailCase{"SecondBlock", true, 1, false, PromRecordResult::NotWritten, kPromStillFreeText, 0x00},
        FailCase{"MarkerBlock", true, 2, false, PromRecordResult::NotWritten, kPromStillFreeText, 0x00},
        FailCase{"ReadBack", false, 3, false, PromRecordResult::Unsure, kPromPartlyWrittenText, 0xAA},
        // The read-back differs and the invalid marker does not go out: valid over wrong data.
        FailCase{"MarkInvalid", true, 5, true, PromRecordResult::Unsure, kPromPartlyWrittenText, 0xAA}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the slot stayed free the retry question comes, No by default, and Yes
// runs the caller's action.
TEST(PromRecordWrite, RetryIsOfferedOnlyWhileTheSlotIsFree) {
  PromRig rig;
  rig.device.failIf = [](const FakeBlockDevice::Call& call) { return call.write && call.index == 0; };
  rig.dialogs.answer(kYes);
  PromRecordResult second = PromRecordResult::ReadFailed;
  EXPECT_EQ(rig.writeHeader([&] { second = rig.writeHeader(); }), PromRecordResult::Retried);
  EXPECT_EQ(second, PromRecordResult::Written);
  EXPECT_EQ(rig.device.memory[kHead], 0xAA);
  const auto asked = rig.dialogs.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, std::string(kPromStillFreeText) + "\n" + kPromRetryFreeQuestion);
  EXPECT_EQ(asked[0].buttons, kYes | kNo | DefaultIs(kNo));
}

}  // namespace
