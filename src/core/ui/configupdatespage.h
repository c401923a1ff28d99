// configupdatespage.h — the options dialog's "Updates" page: the program's version and room
// for the update check, which the online side adds to Layout.
#pragma once
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class ConfigUpdatesPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigUpdatesPage(QWidget *parent = nullptr);
    QLabel *Label39;
    // Puts another subsystem's controls on the page, above the free space.
    void Add(QWidget *controls) { Layout->insertWidget(Layout->count() - 1, controls); }
    QVBoxLayout *Layout;
};
