#pragma once
// "Texty" / "Konfigurácia": the printer's font sequences and the error texts.
#include "editors/text_sub_page.h"

class TextKonfiguraciaPage : public TextSubPage {
  Q_OBJECT

 public:
  explicit TextKonfiguraciaPage(PageHost& host, QWidget* parent = nullptr);
  // ConfChanged
  bool ConfChanged() const { return changed(); }
};
