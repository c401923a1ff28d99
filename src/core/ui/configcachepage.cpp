/*
 * Builds the page of cache options, copies its check boxes to and from the settings, and opens or
 * empties the cover and lyrics folders. Load takes both folder paths from ConfigFolder when that
 * is set, so ConfigFolder must be filled in before Load runs. The four folder buttons only choose
 * a path and pass it to ShowFolder or ClearFolder, which both return at once while it is empty.
 * Starting a program, confirming a deletion and re-reading the tags go through functions handed in
 * from outside.
 */
#include "core/ui/configcachepage.h"
#include "core/ui/named.h"

#include "core/cachefolder.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

namespace {
// The check box and buttons arrive as children of the page; adding them to the group's layout
// makes the group their parent. The box spans all three columns, and the empty third column takes
// the spare width, which keeps the buttons at the left.
QGroupBox *CacheGroup(QWidget *parent, const QString &title, QCheckBox *use, QPushButton *show, QPushButton *clear)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QGridLayout(group);
    layout->addWidget(use, 0, 0, 1, 3);
    layout->addWidget(show, 1, 0);
    layout->addWidget(clear, 1, 1);
    layout->setColumnStretch(2, 1);
    return group;
}
} // namespace

ConfigCachePage::ConfigCachePage(QWidget *parent)
    : QWidget(parent),
      CB_CacheCDImages(Named("CB_CacheCDImages", new QCheckBox("Use cache for CD Cover images", this))),
      CB_CacheSongtext(Named("CB_CacheSongtext", new QCheckBox("Use cache for songtext", this))),
      CB_SystemSettings(Named("CB_SystemSettings", new QCheckBox("Use system settings", this))),
      CB_SaveExternalOnInternal(
          Named("CB_SaveExternalOnInternal",
                new QCheckBox("Use a copy (cache) of the external folders.  [EXPERIMENTAL]", this))),
      Button1(Named("Button1", new QPushButton("Show cache", this))),
      Button2(Named("Button2", new QPushButton("Clear cache", this))),
      Button3(Named("Button3", new QPushButton("Show cache", this))),
      Button4(Named("Button4", new QPushButton("Clear cache", this))),
      Button14(Named("Button14", new QPushButton("Rescan ID3-Tag", this))) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CacheGroup(this, "CD Cover", CB_CacheCDImages, Button1, Button2));
    layout->addWidget(CacheGroup(this, "Songtext", CB_CacheSongtext, Button3, Button4));
    // Load leaves this box alone, so the tick set here is what Store writes to UseSystemSettings.
    CB_SystemSettings->setChecked(true);
    CB_SystemSettings->setEnabled(false);
    layout->addWidget(CB_SystemSettings);
    auto *tags = new QHBoxLayout;
    tags->addWidget(Button14);
    tags->addStretch(1);
    layout->addLayout(tags);
    Button14->setEnabled(false);
    layout->addWidget(CB_SaveExternalOnInternal);
    auto *note = new QLabel("The database of the external folders is then loaded from a copy on the local drive, "
                            "which is faster on network and USB drives.",
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(Button1, &QPushButton::clicked, this, &ConfigCachePage::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ConfigCachePage::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ConfigCachePage::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &ConfigCachePage::Button4Click);
    // RescanTags is looked up at each click, so a function set after construction is the one
    // called. Calling an empty std::function would throw, hence the test.
    connect(Button14, &QPushButton::clicked, this, [this] {
        if (RescanTags)
            RescanTags();
    });
}

void ConfigCachePage::SetRescanTags(std::function<void()> rescan)
{
    RescanTags = std::move(rescan);
    // Tests the member, because rescan has just been moved from. Passing an empty function
    // disables the button again.
    Button14->setEnabled(bool(RescanTags));
}

void ConfigCachePage::Load(const TSettings &settings)
{
    CB_CacheCDImages->setChecked(settings.CacheCovers);
    CB_CacheSongtext->setChecked(settings.CacheSongtext);
    CB_SaveExternalOnInternal->setChecked(settings.CacheExternal);
    // With ConfigFolder "/cfg" the folders become "/cfg/cache" and "/cfg/songtext". Store does not
    // write them back, so the paths in the settings stay as they were.
    CoverCacheDir = ConfigFolder.isEmpty() ? settings.CoverCacheDir : ConfigFolder + "/cache";
    SongtextDir = ConfigFolder.isEmpty() ? settings.SongtextDir : ConfigFolder + "/songtext";
}

void ConfigCachePage::Store(TSettings &settings) const
{
    settings.CacheCovers = CB_CacheCDImages->isChecked();
    settings.CacheSongtext = CB_CacheSongtext->isChecked();
    settings.UseSystemSettings = CB_SystemSettings->isChecked();
    settings.CacheExternal = CB_SaveExternalOnInternal->isChecked();
}

void ConfigCachePage::Button1Click()
{
    ShowFolder(CoverCacheDir);
}

void ConfigCachePage::Button3Click()
{
    ShowFolder(SongtextDir);
}

void ConfigCachePage::Button2Click()
{
    ClearFolder(CoverCacheDir);
}

void ConfigCachePage::Button4Click()
{
    ClearFolder(SongtextDir);
}

// The desktop's folder opener gets the folder as its one argument; the dialog does not wait.
void ConfigCachePage::ShowFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // Tidies the path first: "/cfg//cache/" becomes "/cfg/cache".
    const QString path = QDir::cleanPath(folder);
    if (StartDetached)
        StartDetached("xdg-open", {path});
    else
        QProcess::startDetached("xdg-open", {path});
}

// Only a failure is worth a message: an emptied cache shows nothing, it just fills again.
void ConfigCachePage::ClearFolder(const QString &folder)
{
    // The empty test has to come first: QDir takes an empty path as the working directory, which
    // does exist. A folder that was never created has nothing to clear and gives no message.
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    // Lyrics typed in by the user live in the lyrics cache too: nothing goes unasked.
    const int count = CountCacheFiles(folder);
    // With a count of 0 no question is asked, yet the clearing below still runs and can report an
    // unusable folder.
    if (count > 0 && (!ConfirmClear || !ConfirmClear(QDir::cleanPath(folder), count)))
        return;
    // At most one message appears: the list of files left over is looked at only when the folder
    // itself was usable.
    const CacheClearResult result = ClearCacheFolder(folder);
    if (!result.FolderUsable)
        ShowMessage("The cache folder is not a plain folder and was not cleared:\n" + folder);
    else if (!result.NotRemoved.isEmpty())
        ShowMessage("These files could not be removed from the cache:\n" + result.NotRemoved.join("\n"));
}

#include "moc_configcachepage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
