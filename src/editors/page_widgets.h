#pragma once
// Small builders for page controls, so every page names its controls the
// same way: object name = the control's name, accessible name = its caption.
#include <QString>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

QPushButton* MakeButton(const QString& caption, const QString& objectName, QWidget* parent = nullptr);
QGroupBox* MakeGroup(const QString& title, QWidget* parent = nullptr);
// A one-line field limited to maxLength characters.
QLineEdit* MakeLineEdit(const QString& objectName, int maxLength, QWidget* parent = nullptr);
// A multi-line field for printer texts: no word wrap, fixed-pitch font, a
// vertical scroll bar always shown; the caption is the group it sits in.
QPlainTextEdit* MakeMemo(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
