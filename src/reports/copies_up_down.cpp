/*
 * A spin box whose text is its only state: the count is parsed from the line edit each time it is
 * needed, and both setValue and the arrows write a clamped number back as text.
 */
#include "reports/copies_up_down.h"

#include <QLineEdit>
#include <algorithm>

#include "reports/receipt_amount.h"

CopiesUpDown::CopiesUpDown(QWidget* parent) : QAbstractSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
}

std::optional<int> CopiesUpDown::count() const {
  return receipt::ParseCopies(lineEdit()->text().toStdString());
}

QVariant CopiesUpDown::value() const {
  const std::optional<int> n = count();
  return n ? QVariant(*n) : QVariant();
}

void CopiesUpDown::setValue(const QVariant& value) {
  bool ok = false;
  const int n = value.toInt(&ok);
  if (!ok) return;
  lineEdit()->setText(QString::number(std::clamp(n, receipt::kMinCopies, receipt::kMaxCopies)));
}

int CopiesUpDown::minimum() const { return receipt::kMinCopies; }
int CopiesUpDown::maximum() const { return receipt::kMaxCopies; }

void CopiesUpDown::stepBy(int steps) {
  // Text that is no count steps from kMinCopies, so one Up step from 'abc' shows kMinCopies + 1.
  const int now = count().value_or(receipt::kMinCopies);
  lineEdit()->setText(QString::number(std::clamp(now + steps, receipt::kMinCopies, receipt::kMaxCopies)));
}

QAbstractSpinBox::StepEnabled CopiesUpDown::stepEnabled() const {
  const std::optional<int> v = count();
  // With no count both arrows stay on, so the arrows can replace bad text.
  if (!v) return StepUpEnabled | StepDownEnabled;
  StepEnabled e = StepNone;
  if (*v < receipt::kMaxCopies) e |= StepUpEnabled;
  if (*v > receipt::kMinCopies) e |= StepDownEnabled;
  return e;
}
