#pragma once
// The copies field of "Doklad" with its up-down control: the arrows step from
// 1 to 100, the field itself takes any text (the composer refuses what is not
// a count). Its value, minimum and maximum are properties, so that assistive
// technology reads and sets the count the field shows.
#include <QAbstractSpinBox>
#include <QVariant>
#include <optional>

class CopiesUpDown : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(QVariant value READ value WRITE setValue)
  Q_PROPERTY(int minimum READ minimum CONSTANT)
  Q_PROPERTY(int maximum READ maximum CONSTANT)

 public:
  explicit CopiesUpDown(QWidget* parent = nullptr);
  using QAbstractSpinBox::lineEdit;

  // The count the field shows; invalid while its text is no count.
  QVariant value() const;
  // A count, kept within 1 ... 100 as the arrows keep it; anything else is ignored.
  void setValue(const QVariant& value);
  int minimum() const;
  int maximum() const;

  QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
  void fixup(QString&) const override {}
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  std::optional<int> count() const;
};
