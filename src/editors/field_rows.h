#pragma once
// The form the text pages share: a titled group of captioned one-line fields,
// one row per record, each field as long as its record allows.
#include <QString>
#include <span>
#include <vector>

#include "model/eeprom_map.h"

class QGroupBox;
class QLineEdit;
class QWidget;

struct FieldRow {
  QString caption;
  QString name;  // the field's object name
  eeprom::Field field;
};

struct FieldRowGroup {
  QGroupBox* group = nullptr;
  std::vector<QLineEdit*> edits;  // in row order
};

// widthChars: every field as wide as that many characters; 0: each as wide as
// its own typing limit (the record's width less its terminator).
FieldRowGroup MakeFieldRowGroup(const QString& title, std::span<const FieldRow> rows, int widthChars,
                                QWidget* parent);
