/*
 * Implements the shared reload and save of the text sub-pages. The subclass constructor calls
 * bind() to build the table, and each binding pairs a line or memo control with its record. Reload
 * reads the page's range into the configuration image, terminates the listed records, decodes each
 * record into its control and remembers what it showed. Save walks the bindings in bind order and
 * writes back untouched fields as they were read. It converts and encodes the rest, stopping at
 * the first refusal. The device write starts only after every binding and encodeExtra() have
 * succeeded.
 */
#include "editors/text_sub_page.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editors/page_text_codec.h"
#include "editors/page_widgets.h"
#include "editors/text_records.h"
#include "model/eeprom_fields.h"
#include "transfer/device_services.h"

TextSubPage::TextSubPage(PageHost& host, eeprom::Range range, ButtonNames names,
                         bool saveNeedsExpert, QWidget* parent)
    : EditorPage(host, parent), range_(range) {
  std::function<bool()> saveWhen;
  // Left empty when expert mode is not required; the lambda captures host by reference and asks
  // for the mode each time it is called.
  if (saveNeedsExpert) saveWhen = [&host] { return host.ExpertMode(); };
  const PageButtons buttons =
      MakePageButtons(host, this, QString::fromLatin1(names.reload), QString::fromLatin1(names.save),
                      QString::fromLatin1(names.defaults), std::move(saveWhen));
  reloadBtn_ = buttons.reload;
  saveBtn_ = buttons.save;
  defaultsBtn_ = buttons.defaults;
  setButtons(reloadBtn_, saveBtn_, defaultsBtn_);
}

QHBoxLayout* TextSubPage::buttonRow() { return MakeButtonRow({reloadBtn_, saveBtn_, defaultsBtn_}); }

QString TextSubPage::Binding::text() const { return memo ? MemoText(*memo) : edit->text(); }

void TextSubPage::bind(QLineEdit* edit, const eeprom::Field& field) {
  // The edit's maxLength at bind time becomes the base that each Reload widens, so it must be set
  // before bind() is called; memos carry no limit.
  bindings_.push_back({edit, nullptr, field, edit->maxLength(), {}});
  watch(edit);
}

void TextSubPage::bind(QPlainTextEdit* memo, const eeprom::Field& field) {
  bindings_.push_back({nullptr, memo, field, 0, {}});
  watch(memo);
}

void TextSubPage::protect(QWidget* control) { control->setEnabled(host().ExpertMode()); }

void TextSubPage::Reload() {
  // A failed read leaves the controls, the remembered texts and the changed flag as they were.
  if (!readRange(range_.first, range_.last)) return;
  MemoryImage& image = *services().eeprom;
  // Must come before decoding, so a record filled to its last byte still decodes as at most width
  // - 1 bytes.
  texty::TerminateRecords(image, terminated_);
  const bool recode = recoding();
  for (Binding& b : bindings_) {
    const std::string bytes = texty::DecodeTextField(image, b.field);
    if (b.memo) {
      b.memo->setPlainText(MemoTextFromDevice(bytes, recode));
    } else {
      // Z records hold plain page text; ZX and EX records are shown in the escape notation.
      const QString text = b.field.enc == eeprom::Enc::Z ? PageTextFromDevice(bytes, recode)
                                                         : EscapeTextFromDevice(bytes, recode);
      // The limit is for typing, counted in stored bytes: the characters an escape takes
      // beyond its one byte do not use it up. A text cut here would be written back cut.
      const int surplus = static_cast<int>(text.size()) -
                          static_cast<int>(texty::StoredLength(image, b.field));
      // Example: typedLimit 20, a record storing 10 bytes shown as 14 characters because of
      // escapes gives surplus 4 and maxLength 24, so the whole text fits.
      b.edit->setMaxLength(b.typedLimit + std::max(surplus, 0));
      b.edit->setText(text);
      b.edit->setCursorPosition(0);  // a text longer than the field shows from its start
    }
    // Keeps the shown text and the record's bytes so Save can detect an untouched field and write
    // its bytes back unchanged.
    b.shown.remember(b.text(), eeprom::FieldBytes(image, b.field));
  }
  decodeExtra();
  // Runs after every control has been filled, so the page starts out unchanged after a reload.
  clearChanged();
}

void TextSubPage::Save() {
  MemoryImage& image = *services().eeprom;
  const bool recode = recoding();
  for (const Binding& b : bindings_) {
    const QString text = b.text();
    // A field the user left alone goes back as it was read, byte for byte.
    if (b.shown.unedited(text) && b.shown.restore(eeprom::FieldBytes(image, b.field))) continue;
    const std::optional<std::string> bytes =
        b.memo ? MemoTextToDevice(text, recode) : PageTextToDevice(text, recode);
    // A text that cannot be converted to the device's bytes stops the save; nothing is sent to the
    // module.
    if (!bytes) {
      badCommand();
      return;
    }
    // EncodeTextField leaves the record untouched on refusal; EncodeRefusal names the length limit
    // or the bad escape.
    if (!texty::EncodeTextField(image, b.field, *bytes)) {
      refuse(texty::EncodeRefusal(b.field, *bytes));
      return;
    }
  }
  if (!encodeExtra()) {
    badCommand();
    return;
  }
  // The whole range goes out, not only the changed records.
  writeInBackground(range_.first, range_.last);
  clearChanged();
}
