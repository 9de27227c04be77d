/*
 * Shows three rounding rules, each a pair of masked value edits, and exchanges them with the
 * module directly instead of through the memory image. Reload sends the read command, splits the
 * reply and fills the edits in order. Save checks every value first, then sends one write command
 * per rule in a single batch and reports the outcome.
 */
#include "editors/rounding_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_widgets.h"
#include "link/link_flags.h"
#include "transfer/device_services.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

namespace {

QLineEdit* makeValueEdit(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setAccessibleName(caption);
  edit->setInputMask(QStringLiteral("9.9999;_"));
  // Starts at zero, which already passes the completeness check in Save.
  edit->setText(QStringLiteral("0.0000"));
  edit->setFixedWidth(90);
  return edit;
}

}  // namespace

RoundingPage::RoundingPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  const QString titles[rounding::kRuleCount] = {QStringLiteral("Zaokrúhlenie DPH"),
                                                QStringLiteral("Zaokrúhlenie koncová suma"),
                                                QStringLiteral("Zaokrúhlenie informačná cena")};
  auto* column = new QVBoxLayout;
  for (int r = 0; r < rounding::kRuleCount; ++r) {
    auto* group = MakeGroup(titles[r], this);
    valid_[r] = makeValueEdit(QStringLiteral("PlatneCislo%1").arg(r + 1),
                              QStringLiteral("Platné číslo"), this);
    coef_[r] = makeValueEdit(QStringLiteral("Koef%1").arg(r + 1),
                             QStringLiteral("Koeficient povýšenia"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Platné číslo"), valid_[r]);
    form->addRow(QStringLiteral("Koeficient povýšenia"), coef_[r]);
    column->addWidget(group);
  }

  QHBoxLayout* buttons = addPageButtons(QStringLiteral("BtnZaokrReload"), QStringLiteral("BtnZaokrSave"));
  column->addStretch(1);
  column->addLayout(buttons);

  auto* root = new QHBoxLayout(this);
  root->addLayout(column);
  root->addStretch(1);
}

void RoundingPage::Reload() {
  DeviceServices& s = services();
  // Without a connection nothing is sent and the edits keep their values.
  if (!connected()) return;
  const auto answer = exchange(LengthPrefixedRequest(rounding::kReadRoundingCommand));
  if (!answer || !answer->ok()) {
    s.messages->ShowError(kReadErrorText);
    return;
  }
  s.messages->ShowInfo("Stahovanie dokončené");
  const std::vector<std::string> values = rounding::SplitRoundingReply(answer->reply);
  for (size_t i = 0; i < values.size(); ++i) {
    // Even indices fill valid numbers and odd ones coefficients: value 3 is rule 2's coefficient
    // (3 % 2 == 1, 3 / 2 == 1). A short reply fills only the first edits and leaves the rest as
    // they were.
    QLineEdit* edit = i % 2 == 0 ? valid_[i / 2] : coef_[i / 2];
    // Each reply byte becomes one character, read as Latin-1.
    edit->setText(QString::fromLatin1(values[i].data(), static_cast<qsizetype>(values[i].size())));
  }
  markRead();
}

void RoundingPage::Save() {
  DeviceServices& s = services();
  // A half-filled field is not a number the module could take: send nothing.
  for (int r = 0; r < rounding::kRuleCount; ++r) {
    for (QLineEdit* e : {valid_[r], coef_[r]}) {
      if (!rounding::IsCompleteRoundingValue(e->text().toStdString())) {
        // Focus goes to the first incomplete field, rule by rule, valid number before coefficient.
        e->setFocus();
        badCommand();
        return;
      }
    }
  }
  // All rules in one wait; nothing more goes out after a rule that failed.
  std::vector<CommandExchange> rules;
  for (int r = 0; r < rounding::kRuleCount; ++r)
    rules.push_back(SendOnly(rounding::WriteRoundingRuleCommand(r + 1, valid_[r]->text().toStdString(),
                                                                coef_[r]->text().toStdString())));
  const auto answers = exchanges(rules);
  // Only the last answer's status is checked; a list shorter than the three commands counts as
  // failure.
  const bool all = answers && answers->size() == rules.size() && answers->back().ok();
  if (all)
    s.messages->ShowInfo(kWriteOkText);
  else
    s.messages->ShowError(kWriteErrorText);
}
