#pragma once
// Small builders for page controls, so every page names its controls the
// same way: object name = the control's name, accessible name = its caption.
#include <QString>
#include <functional>

class PageHost;
class QDateTimeEdit;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

QPushButton* MakeButton(const QString& caption, const QString& objectName, QWidget* parent = nullptr);
QGroupBox* MakeGroup(const QString& title, QWidget* parent = nullptr);
// A one-line field limited to maxLength characters.
QLineEdit* MakeLineEdit(const QString& objectName, int maxLength, QWidget* parent = nullptr);
// A one-line field that shows a value the user cannot change here: read-only
// (still selectable and copyable, which a disabled field is not), drawn on the
// window's colour so that it does not invite typing, and named by its value
// for assistive technology (the caption becomes its description).
void ShowAsValue(QLineEdit* edit, const QString& caption);
// The same for a date or time field (no arrows either).
void ShowAsValue(QDateTimeEdit* field, const QString& caption);
// "Pridaj" beside a print-sequence box: enabled only while the entry chosen
// in the box has a text to add (textAt gives the text of an entry).
void EnableAddWhenSequenceChosen(QComboBox* box, QPushButton* add, std::function<QString(int)> textAt);
// A multi-line field for printer texts: no word wrap, fixed-pitch font, a
// vertical scroll bar always shown; the caption is the group it sits in.
QPlainTextEdit* MakeMemo(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

// The standard buttons of a configuration page: "Načítaj z FM", "Zapíš do FM"
// and, when defaultsName is not empty, "Štandartné". All three are link
// controls; the save button is enabled on connect only while saveEnabledWhen
// holds (when given).
struct PageButtons {
  QPushButton* reload = nullptr;
  QPushButton* save = nullptr;
  QPushButton* defaults = nullptr;
};
PageButtons MakePageButtons(PageHost& host, QWidget* parent, const QString& reloadName,
                            const QString& saveName, const QString& defaultsName = {},
                            std::function<bool()> saveEnabledWhen = {});
// The buttons in a left-aligned row.
QHBoxLayout* MakeButtonRow(const PageButtons& buttons);
