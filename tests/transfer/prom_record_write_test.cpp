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
  PromRecordResult writeHeader(const std::function<void()>& retry = nullptr, bool acceptValid = true) {
    ++attempts;
    return PromRecordWrite(services, kHead, kHeadEnd, [this](MemoryImage& image) {
      ++fills;
      std::memcpy(image.data() + kHead + 1, "Hlavicka\x03", 9);
    }, kHeadCompare, retry, acceptValid);
  }
  TReadPromThread readProm{deps(prom)};
  TWritePromThread writeProm{deps(prom)};
  DeviceServices services;
  int fills = 0, attempts = 0;
};

TEST(PromRecordWrite, FreeRecordIsWrittenAndVerified) {
  PromRig rig;
  EXPECT_EQ(rig.writeHeader(), PromRecordResult::Written);
  EXPECT_EQ(rig.device.memory[kHead], 0xAA);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rig.device.memory[kHead + 1]), 9), "Hlavicka\x03");
  EXPECT_EQ(rig.device.writes(), 3u);  // blocks 1 ... 3 once
  EXPECT_TRUE(rig.dialogs.asked().empty());
}

struct MarkerCase {
  const char* name;
  uint8_t marker;
  uint8_t freeCellValue;
  bool acceptValid;
  bool writable;
};

class MarkerRule : public ::testing::TestWithParam<MarkerCase> {};

// Only a free record, or a valid one where the caller allows it, is written;
// anything else is left alone without a single write.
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
    EXPECT_EQ(rig.device.memory[kHead], c.marker);
  }
}

INSTANTIATE_TEST_SUITE_P(Markers, MarkerRule,
                         ::testing::Values(MarkerCase{"Free", 0x00, 0x00, true, true},
                                           MarkerCase{"Valid", 0xAA, 0x00, true, true},
                                           MarkerCase{"ValidWhenOnlyFreeWillDo", 0xAA, 0x00, false, false},
                                           MarkerCase{"Invalid", 0x1A, 0x00, true, false},
                                           MarkerCase{"Other", 0x55, 0x00, true, false},
                                           MarkerCase{"ErasedCellsFree", 0xFF, 0xFF, true, true},
                                           MarkerCase{"ZeroNotFreeWhenErasedIs", 0x00, 0xFF, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The module stores one byte of the header wrongly: the record is marked
// 0x1A in the module, the user is asked, and the retry finds the record
// spent and writes nothing more.
TEST(PromRecordWrite, FailedVerificationInvalidatesAndRetryWritesNothing) {
  for (DialogButton answer : {kYes, kAbort}) {
    PromRig rig;
    rig.device.mangle = [](uint32_t address, uint8_t* block) {
      if (address == 1536) block[100] ^= 0xFF;  // header byte 1636 never sticks
    };
    rig.dialogs.answer(answer);
    PromRecordResult retried = PromRecordResult::Written;
    const PromRecordResult r = rig.writeHeader([&] { retried = rig.writeHeader(); });

    EXPECT_EQ(rig.device.memory[kHead], 0x1A);
    ASSERT_EQ(rig.dialogs.asked().size(), 1u);
    const auto asked = rig.dialogs.asked()[0];
    EXPECT_EQ(asked.icon, DialogIcon::Warning);
    EXPECT_EQ(asked.text, "Data sa nepodarilo ulozit do prom pamete! Skusit znova?");
    EXPECT_EQ(asked.buttons, unsigned{kYes | kAbort});
    EXPECT_EQ(rig.device.writes(), 6u);  // the record, then the invalid marker; none by the retry
    if (answer == kYes) {
      EXPECT_EQ(r, PromRecordResult::Retried);
      EXPECT_EQ(rig.attempts, 2);
      EXPECT_EQ(retried, PromRecordResult::NotWritable);
    } else {
      EXPECT_EQ(r, PromRecordResult::VerifyFailed);
      EXPECT_EQ(rig.attempts, 1);
    }
  }
}

struct FailCase {
  const char* name;
  bool write;    // which kind of block fails
  size_t index;  // the n-th block of that kind (three blocks per transfer)
  bool mangled;  // the module stores the header wrongly
  PromRecordResult expected;
  size_t writes;  // blocks written in all
};

class FailingStep : public ::testing::TestWithParam<FailCase> {};

// A failed transfer ends the record write at that step, without asking.
TEST_P(FailingStep, StopsAtTheFailedTransfer) {
  const FailCase& c = GetParam();
  PromRig rig;
  rig.device.failIf = [&c](const FakeBlockDevice::Call& call) { return call.write == c.write && call.index == c.index; };
  if (c.mangled) rig.device.mangle = [](uint32_t address, uint8_t* block) {
    if (address == 512) block[1] ^= 0x01;
  };
  EXPECT_EQ(rig.writeHeader(), c.expected);
  EXPECT_EQ(rig.device.writes(), c.writes);
  EXPECT_TRUE(rig.dialogs.asked().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    ::testing::Values(FailCase{"FirstRead", false, 1, false, PromRecordResult::ReadFailed, 0},
                      FailCase{"Write", true, 2, false, PromRecordResult::WriteFailed, 3},
                      FailCase{"ReadBack", false, 3, false, PromRecordResult::VerifyReadFailed, 3},
                      FailCase{"MarkInvalid", true, 3, true, PromRecordResult::InvalidateFailed, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
