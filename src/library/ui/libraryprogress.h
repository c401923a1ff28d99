// libraryprogress.h — the splash window as the progress display of library loads.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class TFormSplash;

// Shows a status line on the splash and lets the window repaint. Input events stay queued
// while the library is rebuilt, so nothing can act on a half-built song array.
void LibrarySplashStatus(TFormSplash *splash, const QString &text);
// The second line and the bar; a maximum of 0 leaves the bar's range alone.
void LibrarySplashProgress(TFormSplash *splash, const QString &text, int position, int maximum = 0);
// The same two without the repaint, for lines a worker hands over while the loop turns anyway.
void SetLibrarySplashStatus(TFormSplash *splash, const QString &text);
void SetLibrarySplashProgress(TFormSplash *splash, const QString &text, int position, int maximum = 0);
// Lets the windows repaint without taking user input.
void LibraryRepaint();
// Runs `work` on a thread of its own while the windows repaint (without user input, as
// above) until it is done: reading a library of 100,000 songs costs the window no wait.
// `work` must touch nothing the window's thread uses meanwhile.
void RunWhileRepainting(const std::function<void()> &work);
// Appends the names to the list a slice at a time, letting the windows repaint (without user
// input) between slices: 10,000 album names made into items at once would hold the window.
void AddNamesWhileRepainting(QListWidget *list, const QStringList &names);
// Empties the list a slice at a time from its end, letting the windows repaint between
// slices: the items of 100,000 artists deleted at once would hold the window. The list's own
// signals wait meanwhile, as for the clear it stands for.
void ClearWhileRepainting(QListWidget *list);
