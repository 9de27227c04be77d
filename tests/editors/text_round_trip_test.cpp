// What the module holds comes back byte for byte. For every page and every
// text record it shows (found through the field map by the control's name):
// a record holding any bytes the module may hold is shown whole, a save that
// leaves the field alone writes it back exactly, and a character typed after
// its text lands behind exactly those bytes. With recoding off and on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/display_page.h"
#include "editors/payments_page.h"
#include "editors/text_doklad_page.h"
#include "editors/text_konfiguracia_page.h"
#include "editors/text_ostatne_page.h"
#include "editors/text_uzavierkove_page.h"
#include "model/eeprom_map.h"
#include "support/fake_page_host.h"

namespace {

using Bytes = std::string;  // single bytes, as the module holds them

// The field a control shows, by its name: the named fields, then the runs of records.
std::optional<eeprom::Field> fieldOf(const QString& controlName) {
  const std::string name = controlName.toStdString();
  for (const auto& named : eeprom::kFieldTable)
    if (named.name == name) return named.field;
  const struct {
    const char* prefix;
    eeprom::FieldArray array;
  } runs[] = {{"Edit_e_error", eeprom::kEdit_e_error},
              {"Edit_e_pay", eeprom::kEdit_e_pay},
              {"Edit_e_currency", eeprom::kEdit_e_currencyN}};
  for (const auto& run : runs) {
    const std::string prefix = run.prefix;
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
    int n = 0;
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data() + prefix.size(), end, n);
    if (ec == std::errc() && ptr == end && n >= 1 && n <= run.array.count) return run.array.at(n);
  }
  return std::nullopt;
}

bool isText(eeprom::Enc e) { return e == eeprom::Enc::Z || e == eeprom::Enc::ZX || e == eeprom::Enc::EX; }
char terminatorOf(eeprom::Enc e) { return e == eeprom::Enc::EX ? '\x03' : '\0'; }

// The memo's text as it stands (toPlainText() would turn non-breaking spaces into blanks).
QString memoText(const QPlainTextEdit& memo) {
  return memo.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

struct Shown {
  QLineEdit* edit;
  QPlainTextEdit* memo;
  eeprom::Field field;
  QString text() const { return memo ? memoText(*memo) : edit->text(); }
  void setText(const QString& t) const { memo ? memo->setPlainText(t) : edit->setText(t); }
};

std::vector<Shown> textFieldsOf(QWidget& page) {
  std::vector<Shown> shown;
  for (QLineEdit* e : page.findChildren<QLineEdit*>()) {
    const auto f = fieldOf(e->objectName());
    if (f && isText(f->enc)) shown.push_back({e, nullptr, *f});
  }
  for (QPlainTextEdit* m : page.findChildren<QPlainTextEdit*>()) {
    const auto f = fieldOf(m->objectName());
    if (f && isText(f->enc)) shown.push_back({nullptr, m, *f});
  }
  return shown;
}

// What a record of this kind may hold, each cut to its capacity: every byte value but the
// terminator in windows, then the cases that went wrong once.
std::vector<Bytes> samplesFor(const eeprom::Field& f) {
  const size_t capacity = f.width - 1u;
  const char terminator = terminatorOf(f.enc);
  Bytes all;
  for (int b = 1; b < 256; ++b)
    if (static_cast<char>(b) != terminator) all.push_back(static_cast<char>(b));
  std::vector<Bytes> samples;
  for (size_t at = 0; at < all.size(); at += capacity) samples.push_back(all.substr(at, capacity));
  Bytes controls;  // a long run of escapes, up to the capacity
  for (size_t i = 0; controls.size() < capacity; ++i)
    if (char c = static_cast<char>(1 + i % 31); c != terminator) controls.push_back(c);
  samples.push_back(controls);
  Bytes lines;  // every byte again, as whole lines ended by CR LF (a memo keeps those as they are)
  for (char c : all)
    if (c != '\r' && c != '\n') lines.push_back(c);
  if (capacity >= 2) samples.push_back(lines.substr(0, std::min(capacity - 2, size_t{100})) + "\r\n");
  const Bytes special[] = {
      Bytes("Sadzba DPH  Z\xA0klad\r\n"),                          // "á" in 852 is 0xA0
      Bytes("\x1B\x21\x10\x1B\x45\x01\x1B\x2D\x01" "SPOLU EUR"),   // longer as text than 31
      Bytes("A~B"), Bytes("~65~"), Bytes("~0~"),                   // stored tildes
      Bytes("A"), Bytes("A\nB"), Bytes("\r\n"), Bytes("A\rB\r\n"),  // line ends as stored
      Bytes("A\xC9" "B"),                                           // 852 box drawing
      Bytes("\xA6lt\xEC k\x93\xE5 \x9F\xA0"),                       // 852 letters
      Bytes(),
  };
  for (const Bytes& s : special) samples.push_back(s.substr(0, capacity));
  return samples;
}

// A memo text that the memo gives back as it stands: lines each ended by CR LF.
bool memoCanonical(const Bytes& b) {
  if (b.empty()) return true;
  if (b == "\r\n" || b.size() < 2 || b.substr(b.size() - 2) != "\r\n") return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] == '\r' && (i + 1 >= b.size() || b[i + 1] != '\n')) return false;
    if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r')) return false;
  }
  return true;
}

struct PageCase {
  const char* name;
  std::function<std::unique_ptr<EditorPage>(FakePageHost&)> make;
};

class TextRoundTrip : public ::testing::TestWithParam<std::tuple<PageCase, bool>> {};

TEST_P(TextRoundTrip, EveryRecordComesBackByteForByte) {
  const auto& [pageCase, recode] = GetParam();
  FakePageHost host;
  host.expertMode = true;
  host.recode = recode;
  host.module.fill('E', 0, Bytes(0x8000, '\x55'));
  std::unique_ptr<EditorPage> page = pageCase.make(host);
  const std::vector<Shown> fields = textFieldsOf(*page);
  ASSERT_FALSE(fields.empty());

  std::vector<std::vector<Bytes>> samples;
  size_t rounds = 0;
  for (const Shown& f : fields) {
    samples.push_back(samplesFor(f.field));
    rounds = std::max(rounds, samples.back().size());
  }

  // A background write ends with TransferDone; a page that waits for its write ("Platidla")
  // has consumed that flag in its wait box by the time Save() returns.
  auto save = [&] {
    host.transfer.TransferDone.store(false);
    const int waited = host.waitBox.shown();
    page->Save();
    return host.waitBox.shown() > waited || host.waitTransferIdle();
  };
  auto stored = [&](const Shown& f, size_t n) {
    return host.module.bytes('E', f.field.address, n);
  };

  for (size_t round = 0; round < rounds; ++round) {
    std::vector<Bytes> held(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      held[i] = samples[i][(round + i) % samples[i].size()];
      host.module.fill('E', fields[i].field.address, held[i] + terminatorOf(fields[i].field.enc));
    }
    page->Reload();

    // One field edited, the others left alone: those go back exactly.
    const size_t edited = round % fields.size();
    fields[edited].setText(QStringLiteral("EDIT"));
    ASSERT_TRUE(save()) << pageCase.name << " round " << round;
    for (size_t i = 0; i < fields.size(); ++i) {
      const Bytes expected = i == edited ? Bytes(fields[i].memo ? "EDIT\r\n" : "EDIT")
                                         : held[i];
      const std::vector<uint8_t> now = stored(fields[i], expected.size() + 1);
      EXPECT_EQ(Bytes(now.begin(), now.end()), expected + terminatorOf(fields[i].field.enc))
          << pageCase.name << " " << fields[i].field.address << " round " << round
          << (recode ? " recoding" : "");
    }

    // Shown whole: a character typed after the text is stored after exactly the held bytes.
    for (size_t i = 0; i < fields.size(); ++i) host.module.fill('E', fields[i].field.address,
                                                               held[i] + terminatorOf(fields[i].field.enc));
    page->Reload();
    std::vector<std::optional<Bytes>> typed(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      const Shown& f = fields[i];
      if (held[i].size() + 1 > f.field.width - 1u) continue;
      if (f.memo && !memoCanonical(held[i])) continue;
      if (f.memo && held[i].size() + 3 > f.field.width - 1u) continue;
      f.setText(f.text() + QStringLiteral("X"));
      typed[i] = f.memo ? (held[i].empty() ? Bytes("X\r\n")
                                           : held[i].substr(0, held[i].size() - 2) + "X\r\n")
                        : held[i] + "X";
    }
    ASSERT_TRUE(save()) << pageCase.name << " typed, round " << round;
    for (size_t i = 0; i < fields.size(); ++i) {
      const Bytes expected = typed[i].value_or(held[i]);
      const std::vector<uint8_t> now = stored(fields[i], expected.size() + 1);
      EXPECT_EQ(Bytes(now.begin(), now.end()), expected + terminatorOf(fields[i].field.enc))
          << pageCase.name << " typed " << fields[i].field.address << " round " << round
          << (recode ? " recoding" : "");
    }
    if (HasFailure()) return;  // one round's report is enough to see the fault
  }
}

template <typename Page>
PageCase pageCase(const char* name) {
  return {name, [](FakePageHost& host) { return std::make_unique<Page>(host); }};
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TextRoundTrip,
    ::testing::Combine(::testing::Values(pageCase<TextOstatnePage>("Ostatne"),
                                         pageCase<TextUzavierkovePage>("Uzavierkove"),
                                         pageCase<TextDokladPage>("TextyVDoklade"),
                                         pageCase<TextKonfiguraciaPage>("Konfiguracia"),
                                         pageCase<PaymentsPage>("Platidla"),
                                         pageCase<DisplayPage>("Displej")),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Recoding" : "");
    });

}  // namespace
