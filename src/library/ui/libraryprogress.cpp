/*
 * Keeps the windows painted while long library work goes on: work on the window's own thread
 * pauses between slices to repaint, and other work goes to a thread of its own while an event loop
 * turns here. Both ways leave user input queued. The splash setters change the widgets, and their
 * repainting counterparts call them and then repaint.
 */
#include "library/ui/libraryprogress.h"

#include "core/ui/formsplash.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>
#include <thread>

void LibraryRepaint() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SetLibrarySplashStatus(TFormSplash *splash, const QString &text) {
    if (splash)
        splash->Label1->setText(text);
}

void SetLibrarySplashProgress(TFormSplash *splash, const QString &text, int position, int maximum) {
    if (!splash)
        return;
    splash->Label2->setText(text);
    if (maximum > 0)
        splash->ProgressBar1->setMaximum(maximum);
    splash->ProgressBar1->setValue(position);
}

void LibrarySplashStatus(TFormSplash *splash, const QString &text) {
    SetLibrarySplashStatus(splash, text);
    LibraryRepaint();
}

void LibrarySplashProgress(TFormSplash *splash, const QString &text, int position, int maximum) {
    SetLibrarySplashProgress(splash, text, position, maximum);
    LibraryRepaint();
}

void AddNamesWhileRepainting(QListWidget *list, const QStringList &names) {
    constexpr qsizetype kSlice = 1000;
    for (qsizetype first = 0; first < names.size(); first += kSlice) {
        // 2,500 names go in as 1,000, 1,000 and 500 with two repaints between them; up to 1,000
        // names cause none.
        if (first > 0)
            LibraryRepaint();
        list->addItems(names.mid(first, kSlice));
    }
}

void ClearWhileRepainting(QListWidget *list) {
    constexpr int kSlice = 10000;
    // Only the widget is silenced; its model still reports the removed rows to the view.
    const QSignalBlocker quiet(list);
    while (list->count() > 0) {
        const int first = std::max(list->count() - kSlice, 0);
        list->model()->removeRows(first, list->count() - first);
        if (list->count() > 0)
            LibraryRepaint();
    }
}

void RunWhileRepainting(const std::function<void()> &work) {
    QEventLoop loop;
    // A quit posted before the loop runs is handled once it does.
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Whatever ended the loop, `work` has returned once this wait is over.
    worker.join();
}
