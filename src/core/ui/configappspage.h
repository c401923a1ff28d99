// configappspage.h — the options dialog's "External Apps" page: where the encoders and the
// DVD player are, each with a chooser and a hint on installing it.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

class TSettings;

class ConfigAppsPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigAppsPage(QWidget *parent = nullptr);
    void Load(const TSettings &settings);
    void Store(TSettings &settings) const;

    // "Try to find all applications": the search stores what it finds in the settings,
    // the six fields then show those paths.
    void Button11Click();
    // The choosers put a chosen file into their field.
    void SpeedButton6Click();  // LAME
    void SpeedButton7Click();  // FLAC
    void SpeedButton8Click();  // mplayer
    void SpeedButton3Click();  // OGGenc
    void SpeedButton9Click();  // FDK-AAC
    void SpeedButton12Click(); // Opusenc
    // The install hints.
    static void Label29Click(); // LAME
    static void Label32Click(); // FLAC
    static void Label49Click(); // OGGenc
    static void Label52Click(); // FDK-AAC
    static void Label55Click(); // Opusenc
    static QString InstallHint(const QString &name, const QString &package);

    QLineEdit *Edit_Lame, *Edit_Flac, *Edit_mplayer, *Edit_OGG, *Edit_AAC, *Edit_Opus;
    QToolButton *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton3, *SpeedButton9, *SpeedButton12;
    QPushButton *Label29, *Label32, *Label49, *Label52, *Label55; // the "download" links
    QPushButton *Label35; // mplayer's: its home page, which the dialog opens
    QPushButton *Button11;
    // The descriptions above the LAME, FLAC and mplayer rows.
    QLabel *Label_LameInfo, *Label_FlacInfo, *Label_MPlayerInfo;

    // The file chooser OpenDialog1 (empty when cancelled) and the program search, handed in.
    std::function<QString()> ChooseFile;
    std::function<void()> FindExternalApps;
    std::function<void()> OpenMediaPlayerSite;

private:
    void Choose(QLineEdit *edit);
};
