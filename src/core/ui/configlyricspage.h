// configlyricspage.h — the options dialog's "Lyrics" page: the lyric sources in their order
// (the online side adds their buttons), the plug-in folders they are found in, and whether
// found lyrics go into the song's tag by default.
#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

class TSettings;

class ConfigLyricsPage : public QWidget {
    Q_OBJECT
public:
    ConfigLyricsPage(QListWidget *sources, QWidget *parent = nullptr);
    void Load(const TSettings &settings);
    void Store(TSettings &settings) const;
    // The three folders searched for plug-ins: the user's, the system's, the program's.
    void ShowPluginFolders(const QString &configDir, const QString &programDir);
    // Puts another subsystem's controls under the sources.
    void Add(QWidget *controls) { Layout->insertWidget(Layout->indexOf(Label106), controls); }

    QVBoxLayout *Layout;
    QLabel *Label106, *Label107, *Label108;
    QCheckBox *CB_SaveLyricsInID3Tag;
};
