#pragma once
// "Texty" / "Ostatné": labels of receipt lines, totals and grand totals.
#include "editors/text_sub_page.h"

class TextOstatnePage : public TextSubPage {
  Q_OBJECT

 public:
  explicit TextOstatnePage(PageHost& host, QWidget* parent = nullptr);
  // MessagesChanged
  bool MessagesChanged() const { return changed(); }
};
