/*
 * Builds the display options and copies them to and from the settings. The tab positions are
 * stored as combo indexes, so the order of kTabPositions fixes their meaning. Two check boxes each
 * enable or disable a dependent one through a change handler, which Load also calls itself. The
 * font sizes go one way here: Store writes them but Load does not read them, so the spin boxes
 * must be filled from elsewhere before Store runs.
 */
#include "core/ui/configguipage.h"
#include "core/ui/named.h"

#include "core/settings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Adds the entries in array order, so an item's index is the stored number: "Right" is 2.
// Reordering the array would change what saved settings mean.
QComboBox *TabPositionCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    for (const char *position : kTabPositions)
        combo->addItem(position);
    return combo;
}

void SelectPosition(QComboBox *combo, int position)
{
    // A stored 7 selects index 3, "Top", instead of leaving the combo without a selection. The
    // combo must already have items, as std::clamp needs an upper bound that is not below 0.
    combo->setCurrentIndex(std::clamp(position, 0, combo->count() - 1));
}
} // namespace

ConfigGuiPage::ConfigGuiPage(QWidget *parent)
    : QWidget(parent), CB_TabArtist(TabPositionCombo(this)), CB_TabPlaylist(TabPositionCombo(this)),
      Label_TabArtist(Named("Label_TabArtist", new QLabel("Tab Artist:", this))),
      Label_TabPlaylist(Named("Label_TabPlaylist", new QLabel("Tab Playlist:", this))),
      CB_Notification(Named("CB_Notification", new QCheckBox("Show notification", this))),
      CB_Minimized(Named("CB_Minimized", new QCheckBox("Only when minimized", this))),
      CB_Tray(Named("CB_Tray", new QCheckBox("Show tray icon", this))),
      SpinEditFontGrids(Named("SpinEditFontGrids", new QSpinBox(this))),
      SpinEditFontMemo(Named("SpinEditFontMemo", new QSpinBox(this))),
      CB_CDCoverInfo(Named("CB_CDCoverInfo", new QCheckBox("Show CD Cover", this))),
      CB_CDCoverLyrics(Named("CB_CDCoverLyrics", new QCheckBox("Show CD Cover abvove Lyrics", this))),
      CB_ShowAllColumns(Named("CB_ShowAllColumns", new QCheckBox("Try to show all columns", this))),
      CB_FixCDCover(Named("CB_FixCDCover", new QCheckBox("Fix CD Cover at max 50%", this))),
      CB_LoadPictureFromFile(Named("CB_LoadPictureFromFile", new QCheckBox(
          "Load the CD Cover from the song file before asking the music information service", this))) {
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QFormLayout;
    tabs->addRow(Label_TabArtist, CB_TabArtist);
    tabs->addRow(Label_TabPlaylist, CB_TabPlaylist);
    layout->addLayout(tabs);

    auto *notices = new QGroupBox(this);
    auto *noticeLayout = new QVBoxLayout(notices);
    noticeLayout->addWidget(CB_Notification);
    noticeLayout->addWidget(CB_Minimized);
    noticeLayout->addWidget(CB_Tray);
    // The user can't change this box, but Load and Store still carry its value, so a stored
    // ShowTrayIcon survives.
    CB_Tray->setEnabled(false);
    layout->addWidget(notices);

    auto *fonts = new QFormLayout;
    // Raising the minimum to 6 also lifts the spin boxes from 0 to 6, and Store would write that 6
    // if no size were set.
    SpinEditFontGrids->setRange(6, 20);
    SpinEditFontMemo->setRange(6, 26);
    fonts->addRow("Fontsize grids:", SpinEditFontGrids);
    fonts->addRow("Fontsize Lyric:", SpinEditFontMemo);
    layout->addLayout(fonts);

    auto *cover = new QGroupBox(this);
    auto *coverLayout = new QVBoxLayout(cover);
    for (QCheckBox *box : {CB_CDCoverInfo, CB_CDCoverLyrics, CB_ShowAllColumns, CB_FixCDCover, CB_LoadPictureFromFile})
        coverLayout->addWidget(box);
    // Unlike the four boxes above it, this one is neither loaded nor stored.
    CB_LoadPictureFromFile->setEnabled(false);
    layout->addWidget(cover);
    layout->addStretch(1);

    connect(CB_Notification, &QCheckBox::toggled, this, &ConfigGuiPage::CB_NotificationChange);
    connect(CB_CDCoverInfo, &QCheckBox::toggled, this, &ConfigGuiPage::CB_CDCoverInfoChange);
}

void ConfigGuiPage::Load(const TSettings &settings)
{
    SelectPosition(CB_TabArtist, settings.ArtistTabPosition);
    SelectPosition(CB_TabPlaylist, settings.PlaylistTabPosition);
    CB_Notification->setChecked(settings.ShowNotification);
    CB_Minimized->setChecked(settings.NotifyOnlyMinimized);
    CB_Tray->setChecked(settings.ShowTrayIcon);
    CB_CDCoverInfo->setChecked(settings.ShowCover);
    CB_CDCoverLyrics->setChecked(settings.CoverAboveLyrics);
    CB_ShowAllColumns->setChecked(settings.ShowAllColumns);
    CB_FixCDCover->setChecked(settings.FixCoverHalf);
    // toggled is sent only on a change. A new box starts unticked, so loading ShowNotification as
    // false sends nothing, and "Only when minimized" would stay enabled without this call. The
    // cover pair works the same way.
    CB_NotificationChange();
    CB_CDCoverInfoChange();
}

void ConfigGuiPage::Store(TSettings &settings) const
{
    settings.FontSizeGrids = SpinEditFontGrids->value();
    settings.FontSizeMemo = SpinEditFontMemo->value();
    settings.ShowAllColumns = CB_ShowAllColumns->isChecked();
    settings.ShowCover = CB_CDCoverInfo->isChecked();
    settings.CoverAboveLyrics = CB_CDCoverLyrics->isChecked();
    settings.FixCoverHalf = CB_FixCDCover->isChecked();
    // currentIndex is -1 when nothing is selected, which the cast would turn into 255; max makes
    // it 0.
    settings.ArtistTabPosition = static_cast<uint8_t>(std::max(CB_TabArtist->currentIndex(), 0));
    settings.PlaylistTabPosition = static_cast<uint8_t>(std::max(CB_TabPlaylist->currentIndex(), 0));
    settings.ShowNotification = CB_Notification->isChecked();
    settings.NotifyOnlyMinimized = CB_Minimized->isChecked();
    settings.ShowTrayIcon = CB_Tray->isChecked();
}

void ConfigGuiPage::CB_NotificationChange()
{
    // Only the enabled state changes. The tick stays, so Store still writes it, and it is there
    // again when notifications are turned back on.
    CB_Minimized->setEnabled(CB_Notification->isChecked());
}

void ConfigGuiPage::CB_CDCoverInfoChange()
{
    CB_CDCoverLyrics->setEnabled(CB_CDCoverInfo->isChecked());
}

#include "moc_configguipage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
