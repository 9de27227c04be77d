#include "editors/text_sub_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editors/page_widgets.h"
#include "editors/text_records.h"
#include "transfer/device_services.h"

TextSubPage::TextSubPage(PageHost& host, eeprom::Range range, ButtonNames names,
                         bool saveNeedsExpert, QWidget* parent)
    : EditorPage(host, parent), range_(range) {
  std::function<bool()> saveWhen;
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

void TextSubPage::bind(QLineEdit* edit, const eeprom::Field& field) {
  bindings_.push_back({edit, nullptr, field});
  watch(edit);
}

void TextSubPage::bind(QPlainTextEdit* memo, const eeprom::Field& field) {
  bindings_.push_back({nullptr, memo, field});
  watch(memo);
}

void TextSubPage::protect(QWidget* control) { control->setEnabled(host().ExpertMode()); }

void TextSubPage::Reload() {
  if (!readRange(range_.first, range_.last)) return;
  MemoryImage& image = *services().eeprom;
  texty::TerminateRecords(image, terminated_);
  for (const Binding& b : bindings_) {
    const std::string bytes = texty::DecodeTextField(image, b.field);
    if (b.memo)
      b.memo->setPlainText(memoFromDevice(bytes));
    else
      b.edit->setText(fromDevice(bytes));
  }
  decodeExtra();
  clearChanged();
}

void TextSubPage::Save() {
  if (!servicesReady()) return;
  MemoryImage& image = *services().eeprom;
  for (const Binding& b : bindings_) {
    const std::optional<std::string> bytes =
        b.memo ? memoToDevice(b.memo->toPlainText()) : toDevice(b.edit->text());
    if (!bytes || !texty::EncodeTextField(image, b.field, *bytes)) {
      badCommand();
      return;
    }
  }
  if (!encodeExtra()) {
    badCommand();
    return;
  }
  writeInBackground(range_.first, range_.last);
  clearChanged();
}
