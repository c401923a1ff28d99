// fontcolour.h — a label's text colour, set through its palette so that its style sheet
// (font, size) stays as it is.
#pragma once
class QColor;
class QLabel;

void SetFontColour(QLabel *label, const QColor &colour);
