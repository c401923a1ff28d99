/*
 * Builds the song details dialog in code, fills it from the record of SelectedSong and gives the
 * field contents back as one TDetailsEdits. Showing it runs showEvent, FormShow and
 * UpdateInformation in turn; closing it while visible first calls the FormCloseQuery hook. Songs,
 * preset bands, tag extras and translations come through hooks that are tested before use, so an
 * unset one only leaves its part out. Most fields leave the dialog through Edits(), but the rating
 * and the custom EQ switch are written to the song record at once. Changes to the equalizer
 * controls raise the shared SongsChanged flag.
 */
#include "library/ui/formdetails.h"
#include "core/ui/named.h"

#include "tags/genres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The position in this list is the preset number held in EQPreset, so inserting or reordering
// names changes what stored songs refer to.
const char *const kPresetNames[] = {"Flat", "Classic", "Dance", "Jazz", "Pop", "Rock", "Techno",
                                    "Custom1", "Custom2", "Custom3"};
const char *const kBandNames[] = {"32", "64", "128", "256", "512", "1K", "2K", "4K", "8K", "16K"};
// Index of "Custom1": presets 0 to 6 are fixed, 7 to 9 take their bands from the song. It must
// move along if a fixed preset is added.
constexpr int kFirstOwnPreset = 7;
} // namespace

TFormDetails::TFormDetails(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Song Details");
    auto *columns = new QHBoxLayout(this);
    auto *tags = new QFormLayout;
    auto edit = [&](const char *caption) {
        auto *e = new QLineEdit(this);
        tags->addRow(caption, e);
        return e;
    };
    EditArtist = Named("EditArtist", edit("Artist:"));
    EditTitle = Named("EditTitle", edit("Title:"));
    EditSubTitle = edit("Subtitle:");
    EditGroupTitle = edit("Group title:");
    EditAlbum = edit("Album:");
    EditYear = edit("Year:");
    Edit_Nr = edit("Track:");
    EditTotalTracks = edit("Tracks:");
    CB_Genre = Named("CB_Genre", new QComboBox(this));
    // Editable, so a genre outside the ID3v1 list can still be shown and typed.
    CB_Genre->setEditable(true);
    for (const char *name : ID3v1Genres)
        CB_Genre->addItem(QString::fromLatin1(name));
    tags->addRow("Genre:", CB_Genre);
    EditComment = edit("Comment:");
    EditComposer = edit("Composer:");
    EditOrigArtist = edit("Original artist:");
    EditOrigTitle = edit("Original title:");
    EditOrigYear = edit("Original year:");
    EditCopyright = edit("Copyright:");
    EditOrchestra = edit("Orchestra:");
    EditConductor = edit("Conductor:");
    EditRemixer = edit("Remixed by:");
    auto *stars = new QHBoxLayout;
    // The caption is a button because the stars can only give 1 to 5; clicking it is the way to
    // set the rating back to 0.
    auto *ratingLabel = new QToolButton(this);
    ratingLabel->setText("Rating:");
    ratingLabel->setAutoRaise(true);
    connect(ratingLabel, &QToolButton::clicked, this, [this] { VulSterren(0); });
    for (int k = 0; k < 5; ++k) {
        Sterren[size_t(k)] = new QToolButton(this);
        Sterren[size_t(k)]->setAutoRaise(true);
        // k is captured by value, since the loop variable is gone by the time of the click. The
        // first star, k = 0, gives rating 1.
        connect(Sterren[size_t(k)], &QToolButton::clicked, this, [this, k] { VulSterren(k + 1); });
        stars->addWidget(Sterren[size_t(k)]);
    }
    stars->addStretch();
    tags->addRow(ratingLabel, stars);
    columns->addLayout(tags, 3);

    auto *right = new QVBoxLayout;
    auto *info = new QFormLayout;
    auto label = [&](const char *caption) {
        auto *l = new QLabel(this);
        info->addRow(caption, l);
        return l;
    };
    Label_id = label("Format:");
    Label_idver = label("Tag:");
    Label5 = label("Quality:");
    LB_Bitrate = label("Bitrate:");
    Label_Size = label("Filesize (bytes):");
    Label_Software = label("Encoded with:");
    Label_NumberPlayed = label("Times played:");
    LB_Index = label("");
    LB_Index->setEnabled(false);
    right->addLayout(info);
    CB_id3 = Named("CB_id3", new QCheckBox("Save info as ID3-tag", this));
    right->addWidget(CB_id3);

    CB_EQ = Named("CB_EQ", new QCheckBox("Custom EQ-Settings for this song", this));
    right->addWidget(CB_EQ);
    Panel3 = Named("Panel3", new QWidget(this));
    auto *eq = new QGridLayout(Panel3);
    ComboBox2 = Named("ComboBox2", new QComboBox(Panel3));
    for (const char *name : kPresetNames)
        ComboBox2->addItem(name);
    eq->addWidget(ComboBox2, 0, 0, 1, 10);
    for (int b = 0; b < 10; ++b) {
        auto *bar = TB_Eq[size_t(b)] = new QSlider(Qt::Vertical, Panel3);
        bar->setRange(-15, 15);
        eq->addWidget(bar, 1, b);
        eq->addWidget(new QLabel(kBandNames[b], Panel3), 2, b);
        // valueChanged also fires when code moves a slider, so filling the bands raises the
        // changed flag too; FormShow puts the flag back for that reason.
        connect(bar, &QSlider::valueChanged, this, &TFormDetails::MarkChanged);
    }
    right->addWidget(Panel3);
    Label4 = Named("Label4", new QLabel("Change in EQ only applied when reloading the song", this));
    right->addWidget(Label4);
    auto *volume = new QHBoxLayout;
    volume->addWidget(new QLabel("Pre-volume:", this));
    TB_PreVolume = Named("TB_PreVolume", new QSlider(Qt::Horizontal, this));
    TB_PreVolume->setRange(0, 200);
    volume->addWidget(TB_PreVolume);
    SB_PreVolume = Named("SB_PreVolume", new QToolButton(this));
    SB_PreVolume->setText("=");
    volume->addWidget(SB_PreVolume);
    right->addLayout(volume);
    CB_Mono = Named("CB_Mono", new QCheckBox("Play as MONO", this));
    CB_NoFade = Named("CB_NoFade", new QCheckBox("Do NOT fade (overrides FADE SELECTION)", this));
    right->addWidget(CB_Mono);
    right->addWidget(CB_NoFade);
    auto *trims = new QGridLayout;
    CB_Begin = Named("CB_Begin", new QCheckBox("Start time:", this));
    CB_End = Named("CB_End", new QCheckBox("End time:", this));
    MaskEdit1 = Named("MaskEdit1", new QLineEdit(this));
    MaskEdit2 = Named("MaskEdit2", new QLineEdit(this));
    // In a Qt mask, 9 allows a digit without requiring one, so a field may be left partly filled;
    // an empty one reads back as just ":".
    for (QLineEdit *mask : {MaskEdit1, MaskEdit2})
        mask->setInputMask("99:99");
    trims->addWidget(CB_Begin, 0, 0);
    trims->addWidget(MaskEdit1, 0, 1);
    trims->addWidget(CB_End, 1, 0);
    trims->addWidget(MaskEdit2, 1, 1);
    right->addLayout(trims);
    right->addStretch();
    columns->addLayout(right, 2);

    connect(CB_EQ, &QCheckBox::toggled, this, &TFormDetails::CB_EQChange);
    // activated fires only on a choice by the user, not on setCurrentIndex, which is why FormShow
    // calls ComboBox2Select itself.
    connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, &TFormDetails::ComboBox2Select);
    connect(SB_PreVolume, &QToolButton::clicked, this, &TFormDetails::SB_PreVolumeClick);
    // Typing a time means the trim is wanted.
    connect(MaskEdit1, &QLineEdit::textEdited, CB_Begin, [this] { CB_Begin->setChecked(true); });
    // textEdited ignores setText, so filling in a stored time does not tick the box.
    connect(MaskEdit2, &QLineEdit::textEdited, CB_End, [this] { CB_End->setChecked(true); });
}

void TFormDetails::MarkChanged() {
    if (SongsChanged)
        *SongsChanged = true;
}

void TFormDetails::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

// Accepting, rejecting and closing the dialog all come through here, so one hook covers them. It
// runs before the window is hidden and cannot stop the closing; the visibility test keeps it from
// running for a dialog that is already hidden.
void TFormDetails::done(int result) {
    if (isVisible() && FormCloseQuery)
        FormCloseQuery();
    QDialog::done(result);
}

void TFormDetails::FormShow() {
    // The filling below fires the change handlers; opening the window changes nothing.
    const bool wasChanged = SongsChanged ? *SongsChanged : false;
    // Translates from the literal texts and not from the captions shown, so this can be repeated
    // on each opening.
    if (Vertaal) {
        setWindowTitle(Vertaal("Song Details"));
        CB_id3->setText(Vertaal("Save info as ID3-tag"));
        CB_EQ->setText(Vertaal("Custom EQ-Settings for this song"));
        CB_Mono->setText(Vertaal("Play as MONO"));
        CB_NoFade->setText(Vertaal("Do NOT fade (overrides FADE SELECTION)"));
        CB_Begin->setText(Vertaal("Start time") + ":");
        CB_End->setText(Vertaal("End time") + ":");
    }
    UpdateInformation();
    // Must follow UpdateInformation, which selects the preset whose bands are loaded here.
    ComboBox2Select();
    // Set last because ticking CB_EQ during the filling can push the slider to 100 through
    // CB_EQChange; the stored value has to win.
    if (const TSong *song = SongRecord ? SongRecord(SelectedSong) : nullptr)
        TB_PreVolume->setValue(song->PreVolume);
    if (SongsChanged)
        *SongsChanged = wasChanged;
}

void TFormDetails::UpdateInformation() {
    TSong *song = SongRecord ? SongRecord(SelectedSong) : nullptr;
    if (!song)
        return;
    // Without the hook an empty value is used, so the extras of the song shown before do not
    // linger.
    Id3Extra = GetId3Extra ? GetId3Extra(SelectedSong) : TId3Extra{};
    ShownFile = song->FullPath();
    const std::pair<QLineEdit *, QString> texts[] = {
        {EditArtist, song->Artist.Text()},       {EditTitle, song->Title.Text()},
        {EditSubTitle, song->SubTitle.Text()},   {EditGroupTitle, song->GroupTitle.Text()},
        {EditAlbum, song->Album.Text()},         {EditYear, song->Year.Text()},
        {EditComment, song->Comment.Text()},     {EditComposer, song->Composer.Text()},
        {EditOrigArtist, song->OrigArtist.Text()}, {EditOrigTitle, song->OrigTitle.Text()},
        {EditOrigYear, song->OrigYear.Text()},   {EditCopyright, song->Copyright.Text()},
        {EditOrchestra, song->Orchestra.Text()}, {EditConductor, song->Conductor.Text()},
        {EditRemixer, song->Interpreted.Text()}, {EditTotalTracks, song->TotalTracks.Text()},
        {Edit_Nr, song->Track ? QString::number(song->Track) : QString()},
        {MaskEdit1, MinutesSeconds(song->StartAt)}, {MaskEdit2, MinutesSeconds(song->EndAt)}};
    // Track number 0 appears as an empty field, not as "0".
    for (const auto &[edit, text] : texts)
        edit->setText(text);
    CB_Genre->setCurrentText(song->Genre.Text());
    CB_Begin->setChecked(song->TrimStart);
    CB_End->setChecked(song->TrimEnd);
    CB_Mono->setChecked(song->Mono);
    CB_EQ->setChecked(song->CustomEQ);
    // toggled fires only when the tick really changes, so the panel is set here as well and does
    // not depend on CB_EQChange.
    Panel3->setEnabled(song->CustomEQ);
    // Keeps an out-of-range preset inside the list: a stored 12 selects entry 9, "Custom3". The
    // record itself is not corrected.
    ComboBox2->setCurrentIndex(std::clamp<int>(song->EQPreset, 0, ComboBox2->count() - 1));
    if (song->EQPreset >= kFirstOwnPreset)
        for (int b = 0; b < 10; ++b)
            TB_Eq[size_t(b)]->setValue(song->EQBands[size_t(b)]);
    // Must come before VulSterren below, which writes to the song whose number this label shows;
    // with the old number still there, this rating would land on the previous song.
    LB_Index->setText(QString::number(SelectedSong));
    // Only the value 255 leaves the box unticked; any other, 0 included, ticks it.
    CB_NoFade->setChecked(song->Fade != 255);
    VulSterren(song->Rating);
    Label_NumberPlayed->setText(QString::number(song->PlayCount));
    const SongDetailsLabels labels =
        DetailsLabelsFor(*song, Id3Extra, PlayingSeconds ? PlayingSeconds(SelectedSong) : 0);
    Label_Software->setText(labels.Software);
    Label_id->setText(labels.Format);
    Label_idver->setText(labels.TagVersion);
    Label_Size->setText(labels.Size);
    Label5->setText(labels.Quality);
    LB_Bitrate->setText(labels.Bitrate);
    CB_id3->setChecked(labels.TagWritable);
    CB_id3->setEnabled(labels.TagWritable);
}

// Moves the dialog to another number without refilling the fields. The label changes along with
// it, so the star buttons write to the new number too.
void TFormDetails::FollowSong(int number) {
    SelectedSong = number;
    LB_Index->setText(QString::number(number));
}

void TFormDetails::VulSterren(int rating) {
    // The star handlers take their song from the number shown, not from a later selection.
    bool ok = false;
    const int number = LB_Index->text().toInt(&ok);
    // With no readable number or no record, nothing is stored but the stars are still drawn. The
    // stored rating is held within 0 to 5, so 7 would be saved as 5.
    if (TSong *song = ok && SongRecord ? SongRecord(number) : nullptr)
        song->Rating = uint8_t(std::clamp(rating, 0, 5));
    // Rating 3 fills the stars for k = 0, 1 and 2 and leaves the last two hollow.
    for (int k = 0; k < 5; ++k)
        Sterren[size_t(k)]->setText(rating >= k + 1 ? QString::fromUtf8("\u2605") : QString::fromUtf8("\u2606"));
}

void TFormDetails::CB_EQChange() {
    Panel3->setEnabled(CB_EQ->isChecked());
    MarkChanged();
    if (TSong *song = SongRecord ? SongRecord(SelectedSong) : nullptr) {
        song->CustomEQ = CB_EQ->isChecked();
        // A pre-volume of 0 moves to the middle of the 0 to 200 range when the custom EQ is
        // switched on. Only the slider moves; the record's PreVolume is not written here.
        if (CB_EQ->isChecked() && song->PreVolume == 0)
            TB_PreVolume->setValue(100);
    }
}

void TFormDetails::ComboBox2Select() {
    MarkChanged();
    const int preset = ComboBox2->currentIndex();
    const TSong *song = SongRecord ? SongRecord(SelectedSong) : nullptr;
    const bool own = preset >= kFirstOwnPreset;
    // All zeros when the preset is one of the song's own or no hook is set, so fixed presets then
    // show flat sliders.
    const std::array<int, 10> bands = PresetBands && !own ? PresetBands(preset) : std::array<int, 10>{};
    for (int b = 0; b < 10; ++b) {
        // Own presets are read from the song record, so slider positions not yet stored there are
        // replaced when a preset is chosen again. Custom1 to Custom3 all show the same ten bands.
        const int value = own ? (song ? song->EQBands[size_t(b)] : 0) : bands[size_t(b)];
        TB_Eq[size_t(b)]->setValue(value);
        // Fixed presets can be looked at but not adjusted.
        TB_Eq[size_t(b)]->setEnabled(own);
    }
}

void TFormDetails::SB_PreVolumeClick() { TB_PreVolume->setValue(100); }

// Copies the fields as they stand, without checking or converting: track, year and times stay
// text, so the caller must cope with empty or incomplete input.
TDetailsEdits TFormDetails::Edits() const {
    TDetailsEdits e;
    e.Artist = EditArtist->text();
    e.Title = EditTitle->text();
    e.SubTitle = EditSubTitle->text();
    e.GroupTitle = EditGroupTitle->text();
    e.OrigTitle = EditOrigTitle->text();
    e.Album = EditAlbum->text();
    e.Year = EditYear->text();
    e.OrigYear = EditOrigYear->text();
    e.Comment = EditComment->text();
    e.Genre = CB_Genre->currentText();
    e.Track = Edit_Nr->text();
    e.TotalTracks = EditTotalTracks->text();
    e.Composer = EditComposer->text();
    e.OrigArtist = EditOrigArtist->text();
    e.Copyright = EditCopyright->text();
    e.Orchestra = EditOrchestra->text();
    e.Conductor = EditConductor->text();
    e.Remixer = EditRemixer->text();
    e.StartAt = MaskEdit1->text();
    e.EndAt = MaskEdit2->text();
    e.Mono = CB_Mono->isChecked();
    e.TrimStart = CB_Begin->isChecked();
    e.TrimEnd = CB_End->isChecked();
    e.NoFade = CB_NoFade->isChecked();
    e.CustomEQ = CB_EQ->isChecked();
    e.EQPreset = ComboBox2->currentIndex();
    // Takes what the sliders show: with a fixed preset these are that preset's bands, not the
    // custom ones stored with the song.
    for (std::size_t b = 0; b < TB_Eq.size(); ++b)
        e.EQBands[b] = TB_Eq[b]->value();
    e.PreVolume = TB_PreVolume->value();
    return e;
}

#include "moc_formdetails.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
