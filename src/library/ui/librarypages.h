// librarypages.h — the library's pages as the frame placed them: the library brings its own
// pages to the front without knowing which page control holds them, or where.
#pragma once

class QTabWidget;
class QWidget;

// The page control whose page holds the widget; none while the widget is on no page.
QTabWidget *PageControlOf(QWidget *widget);
// Brings the page holding the widget to the front of its page control.
void ShowPage(QWidget *widget);
// Whether the page holding the widget is the one in front.
bool PageShown(QWidget *widget);
