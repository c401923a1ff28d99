/*
 * Places a ready-made list of lyric sources above three folder labels and one check box, and
 * copies that box to and from the settings. The labels stay empty until ShowPluginFolders is
 * called.
 */
#include "core/ui/configlyricspage.h"
#include "core/ui/named.h"

#include "core/settings.h"

ConfigLyricsPage::ConfigLyricsPage(QListWidget *sources, QWidget *parent)
    : QWidget(parent), Layout(Named("Layout", new QVBoxLayout(this))),
      Label106(Named("Label106", new QLabel(this))), Label107(Named("Label107", new QLabel(this))),
      Label108(Named("Label108", new QLabel(this))),
      CB_SaveLyricsInID3Tag(
          Named("CB_SaveLyricsInID3Tag",
                new QCheckBox("Save Lyrics in ID3-Tag by default (this setting has no influence on "
                              "lyrics already in ID3-Tag)",
                              this))) {
    // The page takes over the caller's list, which must not be null, and Qt deletes it with the
    // page.
    sources->setParent(this);
    Layout->addWidget(sources, 1);
    // Label106 has to stay the first of these: Add inserts further controls at its position, just
    // below the sources.
    for (QLabel *folder : {Label106, Label107, Label108}) {
        // Plain text shows a path holding "<b>" as those characters.
        folder->setTextFormat(Qt::PlainText);
        folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Layout->addWidget(folder);
    }
    Layout->addWidget(CB_SaveLyricsInID3Tag);
}

void ConfigLyricsPage::Load(const TSettings &settings)
{
    CB_SaveLyricsInID3Tag->setChecked(settings.SaveLyricsInTag);
}

void ConfigLyricsPage::Store(TSettings &settings) const
{
    settings.SaveLyricsInTag = CB_SaveLyricsInID3Tag->isChecked();
}

void ConfigLyricsPage::ShowPluginFolders(const QString &configDir, const QString &programDir)
{
    Label106->setText(configDir + "/plugins");
    Label107->setText("/usr/lib/vykmusicplayer/plugins");
    Label108->setText(programDir + "/plugins");
}

#include "moc_configlyricspage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
