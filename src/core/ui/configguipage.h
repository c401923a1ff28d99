// configguipage.h — the options dialog's "GUI" page: the tab positions of the two page
// controls, notifications, the font sizes (applied at once by the dialog) and the cover
// layout.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include <array>

class TSettings;

// The tab-position combos' entries, in the order of the stored position (0 bottom ... 3 top).
inline constexpr std::array<const char *, 4> kTabPositions = {"Bottom", "Left", "Right", "Top"};

class ConfigGuiPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigGuiPage(QWidget *parent = nullptr);
    // Everything but the font sizes, which the start-up loads once and which then show
    // what is on screen.
    void Load(const TSettings &settings);
    void Store(TSettings &settings) const;

    void CB_NotificationChange(); // "Only when minimized" only means something with notifications
    void CB_CDCoverInfoChange();  // the cover above the lyrics needs a cover

    // Item position = the stored tab position: 0 bottom, 1 left, 2 right, 3 top.
    QComboBox *CB_TabArtist, *CB_TabPlaylist;
    QLabel *Label_TabArtist, *Label_TabPlaylist;
    QCheckBox *CB_Notification, *CB_Minimized, *CB_Tray;
    QSpinBox *SpinEditFontGrids, *SpinEditFontMemo;
    QCheckBox *CB_CDCoverInfo, *CB_CDCoverLyrics, *CB_ShowAllColumns, *CB_FixCDCover, *CB_LoadPictureFromFile;
};
