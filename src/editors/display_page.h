#pragma once
// "Displej": the customer display's control sequences (escape notation) and
// "Kontrola pripravenosti"; named sets of sequences come from the settings.
#include <array>

#include "editors/display_fields.h"
#include "editors/editor_page.h"
#include "editors/shown_record.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class DisplayPage : public EditorPage {
  Q_OBJECT

 public:
  explicit DisplayPage(PageHost& host, QWidget* parent = nullptr);

  void Reload() override;
  void Save() override;
  void PageShown() override;
  // "Načítať": the selected configuration into the four fields.
  void LoadConfiguration();

  // In the order "Inicializácia", "Identifikácia", "Skok na prvý riadok", "Nadpis MEZISÚČTU".
  QLineEdit* textEdit(int i) const { return texts_[i]; }
  QCheckBox* readyCheck() const { return ready_; }
  QComboBox* configCombo() const { return configs_; }
  QPushButton* loadConfigButton() const { return loadConfigBtn_; }

 private:
  void refreshConfigNames();

  std::array<QLineEdit*, display::kTextCount> texts_{};
  std::array<ShownRecord, display::kTextCount> shown_{};  // what each field showed after the read
  QCheckBox* ready_ = nullptr;       // CB_e_dsp_ctrl
  QComboBox* configs_ = nullptr;     // DisplayConfigComboBox
  QPushButton* loadConfigBtn_ = nullptr;
};
