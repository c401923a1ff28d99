/*
 * Builds the About dialog with its four tabs and keeps its captions in the program's language. The
 * constructor creates the widgets, lays out the pages, connects the buttons and ends with
 * FormShow, which sets the translatable texts; showEvent calls FormShow again, so a window opened
 * later takes the language of that moment. Vertaal and BrowseTo are handed in after construction,
 * so the code tests them before a call: without them the texts stay English and the logos do
 * nothing.
 */
#include "core/ui/formabout.h"
#include "core/ui/named.h"

#include "core/ui/aboutpicture.h"


#include <QGridLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Display text only: no key is bound from these tables, so a shortcut changed elsewhere has to be
// changed here by hand too.
const std::pair<const char *, const char *> kGeneralKeys[] = {
    {"ctrl-s", "- Enable/Disable Shuffle"},
    {"ctrl-m", "- Activate Fullscreen Media Mode"},
    {"PgUp", "- Previous song/radiostation"},
    {"PgDn", "- Next song/radiostation"},
    {"ctrl-space", "- Stop playing"},
    {"shift-space", "- Pauze"},
    {"alt-space", "- Play"},
    {"F11", "- Fullscreen"},
    {"F5", "- Select First song and play (Artist Mode)"},
    {"F6", "- Select First Radiostation (Radio Mode)"},
    {"F1", "- About screen"},
    {"ctrl-o", "- Options"},
    {"ctrl-r", "- Toggle Repeat Off/All/1"}};
const std::pair<const char *, const char *> kMediaModeKeys[] = {
    {"L", "- Show/Hide Lyrics"},           {"Esc", "- Leave Fullscreen Media Mode"},
    {"P", "- Show/Hide Progressbar"},      {"T", "- Show/Hide Time"},
    {"C", "- Show/Hide CD Cover"},         {"+", "- Lyrics Font Size Bigger"},
    {"-", "- Lyrics Font Size Smaller"},   {"1..9", "- In Radio Mode Choose Presets"},
    {"0", "- In Radio mode Leave Presets"}};
const std::pair<const char *, const char *> kOverscanKeys[] = {{"ctrl-c", "- Make the area smaller"},
                                                               {"ctrl-w", "- Make the area bigger"}};

// FormShow passes this whole line to Vertaal, so a change of wording also changes the text that is
// looked up.
const char *const kToolsLine = "Built with Qt, FFmpeg, SoundTouch, SDL, libcdio and libzip; "
                               "rips with lame, flac, oggenc and opusenc.";

// Writes a heading and one line per key, and moves row on for the caller, so that successive calls
// stack their tables in one grid. The general table's heading takes row 0 and its 13 keys rows 1
// to 13, so the next heading lands on row 14. N is deduced from the array, so a longer table needs
// no count changed.
template <std::size_t N>
void AddKeys(QGridLayout *grid, int &row, const char *heading,
             const std::pair<const char *, const char *> (&keys)[N], QWidget *parent) {
    auto *title = new QLabel(heading, parent);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, row++, 0, 1, 2);
    for (const auto &[key, what] : keys) {
        grid->addWidget(new QLabel(key, parent), row, 0);
        // Only the second column moves row on, which keeps a key and its meaning side by side.
        grid->addWidget(new QLabel(what, parent), row++, 1);
    }
}
} // namespace

// The pages must exist before the labels and logos that take them as parent; the order of
// declaration in the header ensures that, not the order written here. The pages start without a
// parent and belong to the tab widget once addTab takes them.
TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent), PageControl1(Named("PageControl1", new QTabWidget(this))), TabSheet1(new QWidget),
      TabSheet2(new QWidget), TabSheet3(new QWidget), TabSheet4(new QWidget),
      LabelVersion(Named("LabelVersion", new QLabel(TabSheet1))),
      LabelPlayer(Named("LabelPlayer", new QLabel(TabSheet1))),
      LabelTools(Named("LabelTools", new QLabel(TabSheet1))),
      LabelThanks(Named("LabelThanks", new QLabel(TabSheet1))),
      LabelVisit(Named("LabelVisit", new QLabel(TabSheet1))),
      LabelHelp(Named("LabelHelp", new QLabel(TabSheet3))),
      LabelTranslations(Named("LabelTranslations", new QLabel(TabSheet4))),
      Image2(Named("Image2", new QPushButton("Qt", TabSheet1))),
      Image3(Named("Image3", new QPushButton("FFmpeg", TabSheet1))),
      Image5(Named("Image5", new QPushButton("libzip", TabSheet1))),
      Button1(Named("Button1", new QPushButton(this))) {
    setWindowTitle("About VykMusicPlayer");
    resize(900, 340);

    auto *about = new QVBoxLayout(TabSheet1);
    auto *title = new QLabel("VYK Music Player", TabSheet1);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    LabelTools->setWordWrap(true);
    auto *heading = new QHBoxLayout;
    auto *picture = new QLabel(TabSheet1);
    picture->setPixmap(AboutPicture(64));
    heading->addWidget(picture);
    heading->addWidget(title, 1);
    about->addLayout(heading);
    about->addWidget(LabelVersion);
    about->addWidget(LabelPlayer);
    about->addWidget(LabelTools);
    about->addWidget(LabelThanks);
    auto *logos = new QHBoxLayout;
    for (QPushButton *logo : {Image2, Image3, Image5}) {
        logo->setFlat(true);
        logos->addWidget(logo);
    }
    logos->addWidget(LabelVisit);
    logos->addStretch(1);
    about->addLayout(logos);
    about->addStretch(1);

    auto *keys = new QGridLayout(TabSheet2);
    int row = 0;
    AddKeys(keys, row, "General", kGeneralKeys, TabSheet2);
    AddKeys(keys, row, "Only Media Mode", kMediaModeKeys, TabSheet2);
    AddKeys(keys, row, "Options if your TV does not overscan properly:", kOverscanKeys, TabSheet2);

    auto *help = new QHBoxLayout(TabSheet3);
    help->addWidget(new QLabel("(Meta) F11", TabSheet3));
    help->addWidget(LabelHelp, 1);

    auto *translations = new QVBoxLayout(TabSheet4);
    auto *credits = new QPlainTextEdit("The translators of the language files in Local/.", TabSheet4);
    credits->setReadOnly(true);
    translations->addWidget(LabelTranslations);
    translations->addWidget(credits);

    // FormShow sets these captions again by index, 0 to 3, so a page added or moved here needs the
    // same change there.
    PageControl1->addTab(TabSheet1, "About ...");
    PageControl1->addTab(TabSheet2, "Shortcuts");
    PageControl1->addTab(TabSheet3, "Help");
    PageControl1->addTab(TabSheet4, "Translations");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(Button1, 0, Qt::AlignRight);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Image2, &QPushButton::clicked, this, [this] { Image2Click(); });
    connect(Image3, &QPushButton::clicked, this, [this] { Image3Click(); });
    connect(Image5, &QPushButton::clicked, this, [this] { Image5Click(); });
    // Vertaal is still empty here, so this gives the labels created without a text their English
    // one.
    FormShow();
}

void TFormAbout::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

// Starts from the English originals each time, not from what the widgets show, so it can run at
// every showing without translating a translation.
void TFormAbout::FormShow() {
    auto T = [this](const char *text) { return Vertaal ? Vertaal(text) : QString(text); };
    // The dots, and the colon and brackets further down, are added after the look-up, so a
    // translation holds the bare words.
    PageControl1->setTabText(0, T("About") + " ...");
    PageControl1->setTabText(1, T("Shortcuts"));
    PageControl1->setTabText(2, T("Help"));
    PageControl1->setTabText(3, T("Translations"));
    LabelPlayer->setText(T("A free multi-platform MP3, OGG, M4A APE, OPUS, DSD & FLAC player."));
    LabelHelp->setText(T("-  Switch to Fullscreen"));
    LabelTools->setText(T(kToolsLine));
    LabelThanks->setText(T("Thanks to") + ":");
    LabelVisit->setText("(" + T("visit website") + ")");
    LabelTranslations->setText(T("Translations thanks to:"));
    Button1->setText(T("OK, thanks"));
    LabelVersion->setText("2018-05-01");
}

// Calling an empty std::function throws, hence the test here and in the handlers below.
void TFormAbout::Image2Click() {
    if (BrowseTo)
        BrowseTo(kQtSiteUrl);
}
void TFormAbout::Image3Click() {
    if (BrowseTo)
        BrowseTo(kFFmpegSiteUrl);
}
void TFormAbout::Image5Click() {
    if (BrowseTo)
        BrowseTo(kLibzipSiteUrl);
}
void TFormAbout::Image4Click() {
    if (BrowseTo)
        BrowseTo(kPlayerSiteUrl);
}

#include "moc_formabout.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
