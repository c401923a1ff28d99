/*
 * Collects a search text, a set of field ticks and a case switch, and hands them as one SongQuery
 * to the Search callback. FieldBoxes is indexed by SearchField throughout: the constructor ticks
 * the defaults, FormShow translates captions and Query() reads the ticks by that same index.
 * FormShow runs at each showing and changes captions alone, which is why text and ticks outlive a
 * closing. Search and Cancel both close the window, but Cancel makes no call.
 */
#include "library/ui/formsearch.h"
#include "core/ui/named.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The form's captions of the field boxes, in SearchField order.
const char *const kFieldCaptions[kSearchFieldCount] = {
    "Artist",   "Title",     "Album (CD)", "Genre",      "Year",      "Filename",
    "Comments", "Composer",  "Orchestra",  "Conductor",  "Interpreted/Remixer",
    "Group Title", "Sub Title", "Original Artist", "Original Title", "Original Year"};
// The boxes FormShow translates, with the text it gives them.
const std::pair<SearchField, const char *> kTranslatedCaptions[] = {
    {kSearchArtist, "Artist"},     {kSearchTitle, "Title"},       {kSearchAlbum, "Album"},
    {kSearchGenre, "Genre"},       {kSearchYear, "Year"},         {kSearchFileName, "Filename"},
    {kSearchComment, "Comments"},  {kSearchComposer, "Composer"}, {kSearchOrigArtist, "Original artist"}};
} // namespace

TFormSearch::TFormSearch(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Search");
    auto *layout = new QVBoxLayout(this);
    Label1 =
        Named("Label1",
              new QLabel(
                  "Fast Search:  Show the songs where the search string is found in one of the following "
                  "fields: Artist, Title, Album, Genre, Year, Comment.\n\nDetail Search:  Fill in the fields "
                  "that need to be found.",
                  this));
    Label1->setWordWrap(true);
    Label1->setStyleSheet("background: navy; color: white; padding: 6px;");
    layout->addWidget(Label1);
    auto *fast = new QHBoxLayout;
    Label2 = Named("Label2", new QLabel("Fast Search:", this));
    Edit1 = Named("Edit1", new QLineEdit(this));
    fast->addWidget(Label2);
    fast->addWidget(Edit1, 1);
    layout->addLayout(fast);
    auto *panel = new QWidget(this);
    auto *boxes = new QGridLayout(panel);
    Label3 = Named("Label3", new QLabel("INCLUDE:", panel));
    boxes->addWidget(Label3, 0, 0, 1, 3);
    const SearchFieldTicks ticks = DefaultSearchFields();
    for (int i = 0; i < kSearchFieldCount; ++i) {
        FieldBoxes[static_cast<std::size_t>(i)] = new QCheckBox(kFieldCaptions[i], panel);
        FieldBoxes[static_cast<std::size_t>(i)]->setChecked(ticks[static_cast<std::size_t>(i)]);
        // Three boxes to a row, below the "INCLUDE:" label that fills row 0. Field 0 lands in row
        // 1, column 0, and field 4 in row 2, column 1.
        boxes->addWidget(FieldBoxes[static_cast<std::size_t>(i)], 1 + i / 3, i % 3);
    }
    CB_Lyrics = Named("CB_Lyrics", new QCheckBox("Lyrics", panel));
    // Stays disabled, and Query() does not read it.
    CB_Lyrics->setEnabled(false);
    // Takes the next free place after the last field: with 16 fields that is row 6, column 1.
    boxes->addWidget(CB_Lyrics, 1 + kSearchFieldCount / 3, kSearchFieldCount % 3);
    layout->addWidget(panel);
    CheckBox1 = Named("CheckBox1", new QCheckBox("Case sensitive", this));
    layout->addWidget(CheckBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButton2 = Named("SpeedButton2", new QPushButton("Cancel", this));
    SpeedButton1 = Named("SpeedButton1", new QPushButton("Search", this));
    // Push buttons in a dialog react to Enter by default. Enter in Edit1 would then press one of
    // them on top of the returnPressed handler below, so both buttons have this switched off.
    SpeedButton1->setAutoDefault(false);
    SpeedButton2->setAutoDefault(false);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton1);
    layout->addLayout(buttons);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { SpeedButton1Click(); });
}

SongQuery TFormSearch::Query() const {
    SongQuery query;
    // The text goes out as UTF-8 exactly as typed: it is not trimmed, and an empty text is passed
    // on as well.
    query.Needle = Edit1->text().toUtf8();
    for (std::size_t i = 0; i < FieldBoxes.size(); ++i)
        query.Fields[i] = FieldBoxes[i]->isChecked();
    query.CaseSensitive = CheckBox1->isChecked();
    return query;
}

void TFormSearch::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFormSearch::FormShow() {
    // Gives the English text when no translation is set. The colons are added after the call, so
    // the text looked up is the bare word.
    const auto tr = [this](const char *text) { return Vertaal ? Vertaal(text) : QString(text); };
    setWindowTitle(tr("Search"));
    SpeedButton1->setText(tr("Search"));
    SpeedButton2->setText(tr("Cancel"));
    Label2->setText(tr("Fast Search") + ":");
    Label3->setText(tr("INCLUDE") + ":");
    CheckBox1->setText(tr("Case sensitive"));
    CB_Lyrics->setText(tr("Lyrics"));
    // Boxes missing from this table keep the caption the constructor gave them. The album box
    // changes from "Album (CD)" to the translation of "Album".
    for (const auto &[field, caption] : kTranslatedCaptions)
        FieldBoxes[field]->setText(tr(caption));
}

// The search runs while the window is still open, and its result is not used: the window closes
// whether or not songs were found. Without a callback it just closes.
void TFormSearch::SpeedButton1Click() {
    if (Search)
        Search(Query());
    accept();
}

void TFormSearch::SpeedButton2Click() {
    reject();
}

#include "moc_formsearch.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
