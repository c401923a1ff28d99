// configmusicinfopage.h — the options dialog's page of the music-information service: the
// user's login and password (both present but disabled) and room for the service's login
// buttons, which the online side adds to Layout.
#pragma once
#include <QLabel>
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
    // Whether the service's token is held: "authorised" or "not authorised", never any
    // part of the token. The online side puts it beside its login button.
    QLabel *Label41;
    // The English state a credential gives; the caller translates it.
    static const char *AuthorisationState(const QString &credential)
    {
        return credential.isEmpty() ? "not authorised" : "authorised";
    }
    // Puts another subsystem's controls on the page, above the free space.
    void Add(QWidget *controls) { Layout->insertWidget(Layout->count() - 1, controls); }
    QVBoxLayout *Layout;
};
