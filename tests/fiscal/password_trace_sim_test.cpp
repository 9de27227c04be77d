// The service passwords of the "Eeprom" page and of the activation with the
// wire trace on: the trace holds each password's length only and equals the
// wire everywhere else; no status text and no dialog repeats a password.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/eeprom_page.h"
#include "link/wire_trace.h"
#include "support/scratch_files.h"
#include "support/sim_page_host.h"
#include "support/traced_wire.h"

namespace {

constexpr const char* kImagePassword = "JN8264XD";
constexpr const char* kResetPassword = "MR5100KB";
constexpr const char* kWrongPassword = "jn8264xd";

// What the test looks for: the password as text, as trace hex, and any text a
// person or a log could see.
void ExpectNowhere(const std::string& haystack, const std::string& password, const std::string& where) {
  EXPECT_EQ(haystack.find(password), std::string::npos) << where;
  EXPECT_EQ(haystack.find(HexOf(password)), std::string::npos) << where;
}

TEST(PasswordsInTheTrace, RestoreAndMasterResetShowOnlyTheirLength) {
  ScratchDir dir("kr-pw-trace");
  SimPageHost host;
  EepromPage page(host, &host.window);
  const std::string tracePath = dir.path("state/trace.log");
  host.session.sim().clearLogs();
  host.session.port().SetWireTrace(std::make_shared<WireTrace>(tracePath));

  std::vector<uint8_t> file(kEepromImageSize);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13 + 5);
  WriteFileBytes(dir.path("image.bin"), file);
  // A wrong one first: refused, and not repeated in the refusal.
  host.session.dialogs.openResult(dir.path("image.bin"));
  host.session.dialogs.passwordResult(kWrongPassword);
  page.BtnEepromSaveClick();
  host.session.dialogs.openResult(dir.path("image.bin"));
  host.session.dialogs.passwordResult(kImagePassword);
  page.BtnEepromSaveClick();
  ASSERT_TRUE(WaitUntil([&] { return host.session.label.saw("Zápis v poriadku"); }, std::chrono::seconds(60)));

  host.session.dialogs.passwordResult(kResetPassword);
  page.BtnMakeResetClick();
  ASSERT_TRUE(host.session.sim().waitForCommand("ESC ~", std::chrono::seconds(5)));
  ASSERT_TRUE(WaitUntil([&] {
    const auto texts = host.session.label.texts();
    return texts.size() >= 2 && texts.back() == "Zápis v poriadku";
  }));
  host.session.port().SetWireTrace(nullptr);  // writes the last run

  struct stat st {};
  ASSERT_EQ(::stat(tracePath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(dir.path("state").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  const std::string trace = ReadFileText(tracePath);
  EXPECT_NE(trace.find(" 1B 23 <heslo: 8 bajtov> 0D 0A"), std::string::npos);
  EXPECT_NE(trace.find(" 1B 7E <heslo: 8 bajtov> 0D 0A"), std::string::npos);
  for (const char* pw : {kImagePassword, kResetPassword}) ExpectNowhere(trace, pw, "trace");

  // Byte for byte, in order, outside the two passwords.
  std::vector<TracedRun> traced;
  std::string bad;
  ASSERT_TRUE(ReadTraceRuns(tracePath, traced, &bad)) << bad;
  const auto wire = MaskPasswords(MaskPasswords(WireRuns(host.session.sim().wireLog()), "#", kImagePassword),
                                  "~", kResetPassword);
  ASSERT_GT(wire.size(), 4u);
  EXPECT_TRUE(traced == wire);

  // Nothing a person sees repeats them either.
  std::string seen;
  for (const std::string& t : host.session.label.texts()) seen += t + "\n";
  for (const auto& a : host.session.dialogs.asked()) seen += a.caption + "\n" + a.text + "\n";
  for (const char* pw : {kImagePassword, kResetPassword, kWrongPassword}) ExpectNowhere(seen, pw, seen);
  EXPECT_NE(seen.find("Nesprávne zadané heslo !"), std::string::npos);
}

}  // namespace
