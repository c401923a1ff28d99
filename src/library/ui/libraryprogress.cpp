#include "library/ui/libraryprogress.h"

#include "core/ui/formsplash.h"

#include <QApplication>

void LibraryRepaint() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LibrarySplashStatus(const QString &text) {
    if (FormSplash)
        FormSplash->Label1->setText(text);
    LibraryRepaint();
}

void LibrarySplashProgress(const QString &text, int position, int maximum) {
    if (FormSplash) {
        FormSplash->Label2->setText(text);
        if (maximum > 0)
            FormSplash->ProgressBar1->setMaximum(maximum);
        FormSplash->ProgressBar1->setValue(position);
    }
    LibraryRepaint();
}
