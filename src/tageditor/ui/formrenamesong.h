// formrenamesong.h — the window "Rename File": one library song's file name in its folder,
// its main database fields, and whether they are written into the file's tags.
#pragma once
#include "library/songrecord.h"
#include "tageditor/renamesong.h"
#include "tageditor/ui/taggersurroundings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

class TFormRenameSong : public QDialog {
    Q_OBJECT
public:
    explicit TFormRenameSong(QWidget *parent = nullptr);

    // The song the dialog works on (SelectedSong's record), set before it shows.
    TSong *Song = nullptr;
    TaggerSurroundings Around;
    // After a save: what changed, for the frame's lists and the music database.
    std::function<void(const RenameSongResult &)> Saved;

    void FormShow();
    void SB_RevertClick();
    void SB_SaveClick();
    void SB_CancelClick();

    QLabel *LB_File, *LB_DBInfo, *LB_Track;
    QLineEdit *Edit1, *EditArtist, *EditTitle, *EditAlbum, *EditYear, *EditComment, *Edit7, *Edit8, *Edit2;
    QComboBox *CB_Genre;
    QSpinBox *SE_track;
    QCheckBox *CB_id3;
    QPushButton *SB_Save, *SB_Revert, *SB_Cancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString Tr(const QString &text) const { return Around.Tr(text); }
    std::vector<std::pair<QLabel *, const char *>> Captions;
};
