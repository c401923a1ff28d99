// configmusicinfopage.h — the options dialog's page of the music-information service: the
// user's login and password (both present but disabled) and room for the service's login
// buttons, which the online side adds to Layout.
#pragma once
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

class TSettings;

class ConfigMusicInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigMusicInfoPage(QWidget *parent = nullptr);
    void Load(const TSettings &settings);
    // The token stays what the login got: it lives in the settings object only and is
    // never read back from a control.
    void Store(TSettings &settings) const;

    QLineEdit *EditLastFMLogin, *EditLastFMPass;
    // Puts another subsystem's controls on the page, above the free space.
    void Add(QWidget *controls) { Layout->insertWidget(Layout->count() - 1, controls); }
    QVBoxLayout *Layout;
};
