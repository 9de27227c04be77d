#pragma once
// "Texty" / "Uzávierkové": the texts printed on the closing reports.
#include "editors/text_sub_page.h"

class TextUzavierkovePage : public TextSubPage {
  Q_OBJECT

 public:
  explicit TextUzavierkovePage(PageHost& host, QWidget* parent = nullptr);
  // BalanceChanged
  bool BalanceChanged() const { return changed(); }
};
