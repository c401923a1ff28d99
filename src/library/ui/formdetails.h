// formdetails.h — the window "Song Details": one library song's tag texts, its file's
// technical details, its rating and its own playback settings (equaliser, pre-volume, mono,
// no-fade, trims). Star clicks are written at once; the rest is saved when the window closes.
#pragma once
#include "library/detailsedits.h"
#include "library/detailslabels.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class QWidget;

class TFormDetails : public QDialog {
    Q_OBJECT
public:
    explicit TFormDetails(QWidget *parent = nullptr);

    // Filled by the library: the song record a number names, the file details of a song
    // (it also refreshes the song's tag fields from the file), the playing channel's length
    // when the number is the playing song (else 0), the preset rows, the close handling, and
    // the translation of the captions.
    std::function<TSong *(int song)> SongRecord;
    std::function<TId3Extra(int song)> GetId3Extra;
    std::function<double(int song)> PlayingSeconds;
    std::function<std::array<int, 10>(int preset)> PresetBands;
    std::function<void()> FormCloseQuery;
    std::function<QString(const QString &)> Vertaal;
    bool *SongsChanged = nullptr;

    int SelectedSong = -1;
    TId3Extra Id3Extra; // the details of the song shown, as the last filling read them
    // The file of the song shown, as the last filling found it: a save goes only to the
    // record that still names this file.
    QString ShownFile;

    // What the controls hold now, for the save on closing.
    TDetailsEdits Edits() const;

    void FormShow();
    void UpdateInformation();
    // The song shown has another number now (a library switch or reload renumbered the
    // songs): the window goes on with it, its stars included.
    void FollowSong(int number);
    void VulSterren(int rating);
    void CB_EQChange();
    void ComboBox2Select();
    void SB_PreVolumeClick();

    QLineEdit *EditArtist, *EditTitle, *EditSubTitle, *EditGroupTitle, *EditAlbum, *EditYear, *EditComment,
        *EditComposer, *EditOrigArtist, *EditOrigTitle, *EditOrigYear, *EditCopyright, *EditOrchestra,
        *EditConductor, *EditRemixer, *Edit_Nr, *EditTotalTracks, *MaskEdit1, *MaskEdit2;
    QComboBox *CB_Genre, *ComboBox2;
    std::array<QToolButton *, 5> Sterren{};
    QLabel *Label_NumberPlayed, *Label_Software, *Label_id, *Label_idver, *Label_Size, *Label5, *LB_Bitrate,
        *LB_Index, *Label4;
    QCheckBox *CB_id3, *CB_EQ, *CB_Mono, *CB_NoFade, *CB_Begin, *CB_End;
    QWidget *Panel3;
    std::array<QSlider *, 10> TB_Eq{};
    QSlider *TB_PreVolume;
    QToolButton *SB_PreVolume;

protected:
    void showEvent(QShowEvent *event) override;
    // Every way of closing (the title bar, Escape) ends here, once: the save runs.
    void done(int result) override;

private:
    void MarkChanged();
};
