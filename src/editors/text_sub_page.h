#pragma once
// What the four text sub-pages of "Texty" share: a table of fields bound to
// their records, the reload (read the range, terminate the records, decode,
// clear the flag), the save (encode in order, stop at the first bad field,
// write in the background, clear the flag) and the three buttons.
#include <QString>
#include <vector>

#include "editors/editor_page.h"
#include "editors/shown_record.h"
#include "model/eeprom_map.h"

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TextSubPage : public EditorPage {
  Q_OBJECT

 public:
  void Reload() override;
  void Save() override;

 protected:
  struct ButtonNames {
    const char* reload;    // e.g. "BtnMesReload"
    const char* save;      // e.g. "BtnMesSave"
    const char* defaults;  // e.g. "BtnMesDefault"
  };
  // saveNeedsExpert: "Zapíš do FM" is enabled on connection only in ExpertMode.
  TextSubPage(PageHost& host, eeprom::Range range, ButtonNames names, bool saveNeedsExpert,
              QWidget* parent);

  // Binds a field to its record; the order of the calls is the save order.
  void bind(QLineEdit* edit, const eeprom::Field& field);
  void bind(QPlainTextEdit* memo, const eeprom::Field& field);
  // Records whose last byte the reload sets to 0 before decoding.
  void terminateOnReload(const eeprom::Field& field) { terminated_.push_back(field); }
  // A field only ExpertMode may edit.
  void protect(QWidget* control);

  // Hooks for fields outside the table (after the table in both directions).
  // encodeExtra() returns false when a field is bad (nothing is sent).
  virtual void decodeExtra() {}
  virtual bool encodeExtra() { return true; }

  // The row "Načítaj z FM", "Zapíš do FM", "Štandartné".
  QHBoxLayout* buttonRow();
  QPushButton* reloadBtn() const { return reloadBtn_; }
  QPushButton* saveBtn() const { return saveBtn_; }
  QPushButton* defaultsBtn() const { return defaultsBtn_; }

 private:
  struct Binding {
    QLineEdit* edit;
    QPlainTextEdit* memo;
    eeprom::Field field;
    int typedLimit;     // the one-line field's typing limit
    ShownRecord shown;  // what the last read showed, and the record's bytes
    QString text() const;
  };

  eeprom::Range range_;
  std::vector<Binding> bindings_;
  std::vector<eeprom::Field> terminated_;
  QPushButton* reloadBtn_;
  QPushButton* saveBtn_;
  QPushButton* defaultsBtn_;
};
