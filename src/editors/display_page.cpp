/*
 * Builds the display page: four escape-notation text fields, the readiness check box, and a row
 * that loads a named configuration from the host's lists into the fields. Reload reads the display
 * range, shows each text and records in shown_ both the text and its record bytes. Save packs the
 * texts; any text still equal to what was shown gets its original bytes restored. It then writes
 * the range in the background. Reload and Save both clear the changed state, and loading a
 * configuration sets it.
 */
#include "editors/display_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/page_widgets.h"
#include "model/eeprom_fields.h"
#include "model/eeprom_map.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"

namespace {

struct TextField {
  const char* caption;
  const char* name;
};
// Listed in the same order as kFields in the encoder, so index i names the field for record i.
constexpr TextField kTextFields[display::kTextCount] = {
    {"Inicializácia", "Edit_e_dsp_init"},
    {"Identifikácia", "Edit_e_dsp_info"},
    {"Skok na prvý riadok", "Edit_e_dsp_1line"},
    {"Nadpis MEZISÚČTU", "Edit_e_dsp_2line"},
};

// The limit is on typing: a stored record may unpack to a longer text (every
// byte an escape), which must be shown whole or it could not be saved back.
void setEscapeText(QLineEdit* edit, const QString& text) {
  // A stored text that unpacks to 80 characters raises the limit to 80; a shorter one keeps
  // kTypedLimit.
  edit->setMaxLength(std::max<int>(display::kTypedLimit, text.size()));
  edit->setText(text);
}

}  // namespace

DisplayPage::DisplayPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  auto* group = MakeGroup(QStringLiteral("Chybové správy"), this);
  auto* form = new QFormLayout;
  for (int i = 0; i < display::kTextCount; ++i) {
    const QString caption = QString::fromUtf8(kTextFields[i].caption);
    texts_[i] = MakeLineEdit(QString::fromLatin1(kTextFields[i].name), display::kTypedLimit, this);
    texts_[i]->setAccessibleName(caption);
    texts_[i]->setMinimumWidth(380);
    form->addRow(caption, texts_[i]);
    watch(texts_[i]);
  }
  ready_ = new QCheckBox(QStringLiteral("Kontrola pripravenosti"), this);
  ready_->setObjectName(QStringLiteral("CB_e_dsp_ctrl"));
  ready_->setAccessibleName(ready_->text());
  watchSignal(ready_, &QCheckBox::toggled);
  auto* groupBox = new QVBoxLayout(group);
  groupBox->addLayout(form);
  groupBox->addWidget(ready_);

  auto* configLabel = new QLabel(QStringLiteral("Načítať konfiguráciu"), this);
  configs_ = new QComboBox(this);
  configs_->setObjectName(QStringLiteral("DisplayConfigComboBox"));
  configs_->setAccessibleName(configLabel->text());
  configs_->setMinimumWidth(200);
  configLabel->setBuddy(configs_);
  loadConfigBtn_ = MakeButton(QStringLiteral("Načítať"), QStringLiteral("BtnDspLoadConfig"), this);
  connect(loadConfigBtn_, &QPushButton::clicked, this, [this] { LoadConfiguration(); });
  auto* configRow = new QHBoxLayout;
  configRow->addWidget(configLabel);
  configRow->addWidget(configs_);
  configRow->addWidget(loadConfigBtn_);
  configRow->addStretch(1);

  QHBoxLayout* buttons = addPageButtons(QStringLiteral("BtnDspReload"), QStringLiteral("BtnDspSave"),
                                        QStringLiteral("BtnDspDefault"));

  auto* column = new QVBoxLayout;
  column->addWidget(group);
  column->addLayout(configRow);
  column->addStretch(1);
  column->addLayout(buttons);
  auto* root = new QHBoxLayout(this);
  root->addLayout(column);
  root->addStretch(1);

  refreshConfigNames();
}

void DisplayPage::refreshConfigNames() {
  const QStringList names = host().DisplayConfigs().names;
  QStringList shown;
  // The combo is rebuilt only when the host's names differ from the shown ones, so an unchanged
  // list keeps the current selection.
  for (int i = 0; i < configs_->count(); ++i) shown << configs_->itemText(i);
  if (names == shown) return;
  configs_->clear();
  configs_->addItems(names);
  // An empty list leaves nothing selected, and LoadConfiguration reports that as an error.
  configs_->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void DisplayPage::PageShown() {
  refreshConfigNames();
  EditorPage::PageShown();
}

void DisplayPage::Reload() {
  // A failed read returns before the fields, shown_ or the changed state are touched.
  if (!readRange(eeprom::kDisplejRange.first, eeprom::kDisplejRange.last)) return;
  const display::DisplayTexts d = display::DecodeDisplay(*services().eeprom);
  for (int i = 0; i < display::kTextCount; ++i) {
    setEscapeText(texts_[i], fromBytes(d.texts[i]));
    // The text and the record's bytes are kept together, so Save can put back the exact bytes of
    // an untouched field even where repacking the text would differ.
    shown_[i].remember(texts_[i]->text(), eeprom::FieldBytes(*services().eeprom, display::TextField(i)));
  }
  // A flag stored as neither 0 nor 1 leaves the check box as it was.
  if (d.readyCheck) ready_->setChecked(*d.readyCheck);
  clearChanged();
}

void DisplayPage::Save() {
  display::DisplayTexts d;
  for (int i = 0; i < display::kTextCount; ++i) {
    // A text that toBytes cannot convert stops the save before anything is sent and leaves the
    // changed state as it is.
    std::optional<std::string> bytes = toBytes(texts_[i]->text());
    if (!bytes) {
      badCommand();
      return;
    }
    d.texts[i] = std::move(*bytes);
    // A field the user left alone goes back as it was read, byte for byte
    // (a record the module filled to the brim included).
    d.unchanged[i] = shown_[i].unedited(texts_[i]->text()) &&
                     shown_[i].restore(eeprom::FieldBytes(*services().eeprom, display::TextField(i)));
  }
  d.readyCheck = ready_->isChecked();
  // At the first text that does not pack, the user is shown that text and its record width;
  // nothing is sent, and the changed state stays.
  if (const std::optional<int> bad = display::EncodeDisplay(d, *services().eeprom)) {
    refusePacking(d.texts[*bad], display::TextField(*bad).width);
    return;
  }
  writeInBackground(eeprom::kDisplejRange.first, eeprom::kDisplejRange.last);
  // The changed state is cleared as soon as the write has been started.
  clearChanged();
}

void DisplayPage::LoadConfiguration() {
  const DisplayConfigLists lists = host().DisplayConfigs();
  const int i = configs_->currentIndex();
  // The index is checked against the freshly fetched names, because the combo may be empty or out
  // of step with the host's lists.
  if (i < 0 || i >= lists.names.size()) {
    services().dialogs->message(DialogIcon::Error, std::string(),
                                  "Nie je vybraná žiadna konfigurácia displeja.", kOk);
    return;
  }
  // The lists run parallel to names: entry i of each fills field f, and a list shorter than names
  // leaves that field empty.
  const QStringList* sources[display::kTextCount] = {&lists.inicializacia, &lists.identifikacia,
                                                     &lists.prvySkok, &lists.druhySkok};
  for (int f = 0; f < display::kTextCount; ++f)
    setEscapeText(texts_[f], i < sources[f]->size() ? sources[f]->at(i) : QString());
  // The fields now differ from the module even when a text happened to match.
  setChanged();
}
