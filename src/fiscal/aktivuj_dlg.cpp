/*
 * Builds the modal activation dialog: a large, bold, selectable label for the tax code, and a
 * read-only, unwrapped, fixed-width view for the header. Aktivuj accepts and Cancel rejects.
 * setValues fills both before ask sizes the dialog, centres it over the parent's window and runs
 * it.
 */
#include "fiscal/aktivuj_dlg.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_widgets.h"

AktivujDlg::AktivujDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AktivujDlg");
  setWindowTitle(QStringLiteral("Aktivácia"));
  setModal(true);

  auto* dkpGroup = MakeGroup(QStringLiteral("DKP"), this);
  auto* dkpQuestion = new QLabel(QStringLiteral("Skontrolujte či je DKP správne zadané ?"), dkpGroup);
  Edit_p_dkp = new QLabel(dkpGroup);
  Edit_p_dkp->setObjectName("Edit_p_dkp");
  Edit_p_dkp->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Edit_p_dkp->setAlignment(Qt::AlignCenter);
  QFont large = Edit_p_dkp->font();
  // The label's own point size is doubled, so it scales with whatever font the label started with.
  large.setPointSizeF(large.pointSizeF() * 2.0);
  large.setBold(true);
  Edit_p_dkp->setFont(large);
  Edit_p_dkp->setAccessibleDescription(dkpGroup->title());
  dkpQuestion->setBuddy(Edit_p_dkp);
  auto* dkpLayout = new QVBoxLayout(dkpGroup);
  dkpLayout->addWidget(dkpQuestion);
  dkpLayout->addWidget(Edit_p_dkp);

  auto* headGroup = MakeGroup(QStringLiteral("Hlavička"), this);
  auto* headQuestion =
      new QLabel(QStringLiteral("Skontrolujte či je hlavička dokladu správne zadaná ?"), headGroup);
  Edit_p_head = new QPlainTextEdit(headGroup);
  Edit_p_head->setObjectName("Edit_p_head");
  Edit_p_head->setReadOnly(true);
  Edit_p_head->setLineWrapMode(QPlainTextEdit::NoWrap);
  Edit_p_head->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Edit_p_head->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The receipt is printed in fixed columns; show it the same way.
  Edit_p_head->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Edit_p_head->setAccessibleName(headGroup->title());
  Edit_p_head->setAccessibleDescription(headQuestion->text());
  // The minimum width fits 42 characters of the fixed font plus 24 pixels for margins and the
  // scroll bar, and the height fits ten lines, so header lines show without wrapping.
  const int columns = Edit_p_head->fontMetrics().horizontalAdvance(QString(42, QLatin1Char('M')));
  Edit_p_head->setMinimumSize(columns + 24, Edit_p_head->fontMetrics().lineSpacing() * 10);
  headQuestion->setBuddy(Edit_p_head);
  auto* headLayout = new QVBoxLayout(headGroup);
  headLayout->addWidget(headQuestion);
  headLayout->addWidget(Edit_p_head, 1);

  BtnAktivuj = MakeButton(QStringLiteral("Aktivuj"), "BtnAktivujOk", this);
  BtnAktivuj->setDefault(true);
  BtnCancel = MakeButton(QStringLiteral("Cancel"), "BtnAktivujCancel", this);
  // ask turns Accepted into true, so closing the window reports the same as Cancel.
  connect(BtnAktivuj, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnAktivuj);
  buttons->addWidget(BtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dkpGroup);
  layout->addWidget(headGroup, 1);
  layout->addLayout(buttons);
}

void AktivujDlg::setValues(const QString& taxCode, const QString& header) {
  Edit_p_dkp->setText(taxCode);
  // The accessible name follows the text, so a screen reader reads out the tax code itself.
  Edit_p_dkp->setAccessibleName(taxCode);
  Edit_p_head->setPlainText(header);
}

bool AktivujDlg::ask() {
  // adjustSize runs first so that rect() is final when the dialog's centre is set on the centre of
  // the parent's top-level frame. Without a parent, the window system places it.
  adjustSize();
  if (QWidget* p = parentWidget()) {
    const QRect area = p->window()->frameGeometry();
    move(area.center() - rect().center());
  }
  // Aktivuj is also the default button, so Enter confirms from the start.
  BtnAktivuj->setFocus();
  return exec() == QDialog::Accepted;
}
