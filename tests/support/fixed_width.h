#pragma once
// Whether a widget's text lines up in columns as a person sees it: a narrow
// and a wide letter take the same advance. fontconfig's fixed-pitch flag is
// no guide: it is false for some monospace fonts (Noto Sans Mono).
#include <QChar>
#include <QFontMetrics>
#include <QWidget>

inline bool DrawsFixedWidth(const QWidget& widget) {
  const QFontMetrics m = widget.fontMetrics();
  const int narrow = m.horizontalAdvance(QLatin1Char('i'));
  return narrow > 0 && narrow == m.horizontalAdvance(QLatin1Char('W'));
}
