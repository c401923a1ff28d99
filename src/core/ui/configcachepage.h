// configcachepage.h — the options dialog's "Cache" page: whether covers and lyrics are
// cached, opening and emptying the two cache folders, the tag re-read and the local copy
// of the external folders' database.
#pragma once
#include <QCheckBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class TSettings;

class ConfigCachePage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigCachePage(QWidget *parent = nullptr);
    // The check boxes and the two cache folders from the settings ("Use system settings"
    // keeps its own state: nothing sets it).
    void Load(const TSettings &settings);
    void Store(TSettings &settings) const;

    void Button1Click(); // "Show cache" of the covers
    void Button3Click(); // "Show cache" of the lyrics
    void Button2Click(); // "Clear cache" of the covers
    void Button4Click(); // "Clear cache" of the lyrics

    QCheckBox *CB_CacheCDImages, *CB_CacheSongtext, *CB_SystemSettings, *CB_SaveExternalOnInternal;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button14;
    QString CoverCacheDir, SongtextDir;
    // When set, the two folders are its "cache" and "songtext" whatever the settings file
    // names: a hand-edited line must not make "Clear cache" empty another folder.
    QString ConfigFolder;

    // Starts a program without waiting for it; empty: QProcess::startDetached.
    std::function<bool(const QString &program, const QStringList &arguments)> StartDetached;
    // Asked before a folder is emptied, with the folder and the number of files to go; true
    // lets the files go. Without it nothing is deleted.
    std::function<bool(const QString &folder, int count)> ConfirmClear;
    // "Rescan ID3-Tag": the library re-reads the tags of every song. The button works only
    // once the library hands it in.
    void SetRescanTags(std::function<void()> rescan);

private:
    void ShowFolder(const QString &folder);
    void ClearFolder(const QString &folder);
    std::function<void()> RescanTags;
};
