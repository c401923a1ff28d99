// The frame where a desktop user meets its rough edges, in the real window: the outdated
// settings notice before the wizard, the panes after a resize, a stored place off every
// screen, the mode buttons' hints in Dutch and after a language change, the Tab order, a
// first start without a station-list host, the Dutch file the package ships covering the
// main window, the options and the wizard, and a song whose tags are longer than any screen.
#include "core/configfile.h"
#include "core/translation.h"
#include "core/ui/elidedlabel.h"
#include "core/ui/formconfig.h"
#include "core/ui/formsplash.h"
#include "library/ui/librarywindow.h"
#include "support/tempdir.h"
#include "support/userwidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace frameedges_test {

namespace {
const QString kShippedDutch = QString(VYK_SOURCE_DIR) + "/data/Local/VYKPlayer.NL";

// The shipped Dutch file where the program looks for its languages.
bool InstallDutch(const UserSession &user) {
    const QByteArray bytes = ReadBytes(kShippedDutch);
    return !bytes.isEmpty() && WriteBytes(user.HomeFolder() + "/bin/Local/VYKPlayer.NL", bytes);
}

// The Dutch the shipped file gives for an English text; the English itself when it gives none.
QString Dutch(const QString &english) {
    for (const QString &line : QString::fromUtf8(ReadBytes(kShippedDutch)).split('\n'))
        if (line.startsWith(english + ";"))
            return line.mid(english.size() + 1);
    return english;
}

bool WriteSettings(const UserSession &user, const ConfigData &data) {
    return WriteBytes(user.ConfigFolder() + "/" + kConfigFileName, FormatConfig(data));
}

// Calls `changed` when the widget it watches is shown, moved, resized or hidden.
class ResizeWatch : public QObject {
public:
    explicit ResizeWatch(std::function<void()> changed) : Changed(std::move(changed)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
            event->type() == QEvent::Hide)
            Changed();
        return false;
    }

private:
    std::function<void()> Changed;
};

struct Widths {
    int Lists = 0, Grid = 0, Info = 0;
};
Widths PaneWidths(const UserSession &user) {
    return {user.Find("PageControl1")->width(), user.Find("PageControl2")->width(),
            user.Find("PageControl3")->width()};
}
std::string Describe(const Widths &w) {
    return QString("lists %1, grid %2, info %3").arg(w.Lists).arg(w.Grid).arg(w.Info).toStdString();
}

TEST(FrameEdges, OutdatedSettingsNoticeComesBeforeTheWizardInTheFilesLanguage) {
    UserSession user;
    ASSERT_TRUE(InstallDutch(user));
    ASSERT_NE(Dutch("Config needs to be updated."), "Config needs to be updated.");
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/" + kConfigFileName, "v0.13\n\n[General]\nNL\n-1\n"));
    QStringList noticesBeforeWizard;
    QString offered, saveCaption;
    int wizards = 0;
    TFormWizard::SetRunner([&](TFormWizard &wizard) {
        ++wizards;
        noticesBeforeWizard = user.Messages();
        offered = wizard.CB_Language->currentText();
        saveCaption = wizard.SB_Save->text();
        return false;
    });
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(noticesBeforeWizard, QStringList{Dutch("Config needs to be updated.")});
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(offered, "NL - Nederlands") << "the wizard offers the language the file named";
    EXPECT_EQ(saveCaption, Dutch("Save")) << "and speaks it";
    EXPECT_EQ(user.Messages().count(Dutch("Config needs to be updated.")), 1) << "told once";
}

// The user makes the window larger and closes it; the next start shows every pane as wide
// as it was on screen, not as it was before the resize.
TEST(FrameEdges, PanesAfterAResizeComeBackWhereTheUserLeftThem) {
    QByteArray written;
    Widths left;
    {
        UserSession user;
        ConfigData stored;
        stored.Window.Left = stored.Window.Top = 0;
        stored.Window.Width = 1000;
        stored.Window.Height = 700;
        stored.Window.Splitter1Left = 220;
        stored.Window.Splitter3Left = 720;
        stored.Window.Splitter2Top = 200;
        stored.Window.Splitter5Top = 300;
        ASSERT_TRUE(WriteSettings(user, stored));
        ASSERT_TRUE(user.Start());
        user.Window().resize(1400, 900);
        ASSERT_TRUE(user.WaitUntil([&] { return user.Window().size() == QSize(1400, 900); }));
        UserSession::Settle(100);
        left = PaneWidths(user);
        ASSERT_TRUE(user.Close());
        written = ReadBytes(user.ConfigFolder() + "/" + kConfigFileName);
    }
    UserSession again;
    ASSERT_TRUE(WriteBytes(again.ConfigFolder() + "/" + kConfigFileName, written));
    ASSERT_TRUE(again.Start());
    EXPECT_EQ(again.Window().size(), QSize(1400, 900));
    const Widths back = PaneWidths(again);
    EXPECT_NEAR(back.Grid, left.Grid, 8) << Describe(back) << " after " << Describe(left);
    EXPECT_NEAR(back.Info, left.Info, 8) << Describe(back) << " after " << Describe(left);
    EXPECT_NEAR(back.Lists, left.Lists, 8) << Describe(back) << " after " << Describe(left);
}

struct PlaceCase {
    const char *name;
    int left, top;
    bool moved;
};
class StoredPlace : public ::testing::TestWithParam<PlaceCase> {};
TEST_P(StoredPlace, OffEveryScreenIsMovedOntoOneWithItsSize) {
    const PlaceCase &c = GetParam();
    UserSession user;
    ConfigData stored;
    stored.Window.Left = c.left;
    stored.Window.Top = c.top;
    stored.Window.Width = 700;
    stored.Window.Height = 500;
    ASSERT_TRUE(WriteSettings(user, stored));
    ASSERT_TRUE(user.Start());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(screen.width(), 700) << "the test's window must fit the screen";
    EXPECT_EQ(user.Window().size(), QSize(700, 500)) << "the size is kept";
    const QRect shown = user.Window().frameGeometry();
    if (c.moved)
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                            << shown.height() << " on a screen of " << screen.width() << "x"
                                            << screen.height();
    else
        EXPECT_EQ(user.Window().pos(), QPoint(c.left, c.top)) << "a place on the screen stays";
}
INSTANTIATE_TEST_SUITE_P(FrameEdges, StoredPlace,
                         ::testing::Values(PlaceCase{"BeyondTheScreen", 2500, 1500, true},
                                           PlaceCase{"TenPixelsShowing", -690, 20, true},
                                           PlaceCase{"TitleBarAboveTheScreen", 20, -400, true},
                                           PlaceCase{"OnTheScreen", 40, 30, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A title and an artist of 5,000 characters (a tag as long as the format lets it be): while
// the song is selected and while it plays, the window keeps its width and the information
// pane stays inside it on the screen; the captions are cut, the whole text in their tooltip.
TEST(FrameEdges, ALongTitleWidensNeitherTheWindowNorPushesTheInformationPaneOff) {
    UserSession user;
    const QString title = QString("Title words ").repeated(417).left(5000);
    const QString artist = QString("Artist words ").repeated(385).left(5000);
    ASSERT_TRUE(user.MakeTaggedSong("Long/" + QString(200, 'f') + ".mp3",
                                    {{"title", title}, {"artist", artist}, {"album", artist}}));
    ASSERT_TRUE(user.Start());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(screen.width(), 760) << "the test's window must fit the screen";
    user.Window().setGeometry(screen.left() + 10, screen.top() + 10, 760, 560);
    ASSERT_TRUE(user.WaitUntil([&] { return user.Window().width() == 760; }));
    auto keptInside = [&](const char *when) {
        UserSession::Settle(100);
        EXPECT_EQ(user.Window().width(), 760) << when;
        QWidget *pane = user.Find("PageControl3");
        ASSERT_TRUE(pane && pane->isVisible()) << when;
        const QRect onScreen(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        EXPECT_TRUE(screen.contains(onScreen) && user.Window().geometry().contains(onScreen))
            << when << ": the pane from " << onScreen.left() << " to " << onScreen.right();
    };

    ASSERT_TRUE(user.ClickCell("LB_Artist1", 0));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == 2; }));
    ASSERT_TRUE(user.ClickCell("SG_All", 1, 3));
    keptInside("selected");
    ASSERT_TRUE(user.DoubleClickCell("SG_All", 1, 3));
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel").startsWith("Title words"); }));
    keptInside("playing");
    auto *caption = user.Find<QLabel>("LB_Titel");
    EXPECT_EQ(caption->toolTip(), caption->text()) << "the whole title where the caption is cut";
}

// A library song whose bytes are no sound, in folders as deep as a song record holds: the
// status bar names its file, cut to the room the transport leaves, and the position bar
// keeps a width to drag in. The window keeps its width.
TEST(FrameEdges, ALongPathOnTheCannotPlayLineLeavesThePositionBarItsRoom) {
    UserSession user;
    const QString relative = QString(120, 'g') + "/" + QString(60, 'h') + ".mp3";
    ASSERT_TRUE(user.MakeSong(relative, "Zed", "Broken"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(WriteBytes(user.MusicFolder() + "/" + relative, QByteArray(20000, 'x')));
    ASSERT_TRUE(user.ClickCell("LB_Artist1", 0));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == 2; }));
    UserSession::Settle(100);
    const int windowWidth = user.Window().width();
    QWidget *positionBar = user.Find("TrackBar2");
    ASSERT_TRUE(positionBar && positionBar->isVisible());
    const int barWidth = positionBar->width();

    ASSERT_TRUE(user.DoubleClickCell("SG_All", 1, 3));
    ASSERT_TRUE(user.WaitUntil([&] { return user.IsVisible("LabelCannotPlay"); }));
    UserSession::Settle(200);
    EXPECT_GE(positionBar->width(), barWidth / 2) << "the bar had " << barWidth << " px";
    EXPECT_EQ(user.Window().width(), windowWidth);
    auto *line = dynamic_cast<ElidedLabel *>(user.Find<QLabel>("LabelCannotPlay"));
    ASSERT_TRUE(line) << "a line that cuts its text";
    EXPECT_EQ(line->text(), "Cannot play: " + user.MusicFolder() + "/" + relative);
    EXPECT_TRUE(line->ShownText().endsWith(QString::fromUtf8("\u2026"))) << line->ShownText().toStdString();
    EXPECT_EQ(line->toolTip(), user.MusicFolder() + "/" + relative) << "the whole file where the line is cut";
}

// "Rescan ID3-Tag" shows the artist of the songs it reads on the splash: an artist as long
// as a song record holds it, in wide letters, leaves the splash its size, on the screen.
TEST(FrameEdges, TheSplashKeepsItsSizeWhileTheTagRereadNamesALongArtist) {
    UserSession user;
    const QString artist(118, 'W');
    ASSERT_TRUE(user.MakeTaggedSong("Long/one.mp3", {{"title", "One"}, {"artist", artist}}));
    ASSERT_TRUE(user.Start());
    TFormSplash *splash = user.Window().FormSplash;
    ASSERT_TRUE(splash);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The splash's place whenever it changes while it is up, and the line it shows when it goes.
    QList<QRect> shownAt;
    QStringList lines;
    ResizeWatch watch([&] {
        if (splash->isVisible())
            shownAt << splash->frameGeometry();
        else
            lines << splash->Label2->text();
    });
    splash->installEventFilter(&watch);

    bool reread = false;
    QTimer::singleShot(0, [&] {
        TFormConfig *options = nullptr;
        UserSession::WaitUntil([&] { return (options = qobject_cast<TFormConfig *>(QApplication::activeModalWidget())); });
        if (!options || !ClickTabOf(options->findChild<QTabWidget *>("PageControl1"), "Cache"))
            return;
        reread = UserWidgets::Click(options->findChild<QAbstractButton *>("Button14"));
        options->reject();
    });
    ASSERT_TRUE(user.Click("SB_Config"));
    ASSERT_TRUE(reread);
    splash->removeEventFilter(&watch);
    ASSERT_TRUE(lines.contains(artist)) << "the splash named the artist";
    for (const QRect &at : shownAt)
        EXPECT_TRUE(screen.contains(at)) << "the splash from " << at.left() << " to " << at.right();
    EXPECT_EQ(splash->width(), 753);
}

TEST(FrameEdges, ModeHintsAreDutchAndFollowALanguageChange) {
    UserSession user;
    ASSERT_TRUE(InstallDutch(user));
    ConfigData stored;
    stored.Settings.Language = "NL";
    ASSERT_TRUE(WriteSettings(user, stored));
    ASSERT_TRUE(user.Start());
    auto *shuffle = user.Find<QToolButton>("SB_Shuffle");
    auto *repeat = user.Find<QToolButton>("SB_Repeat");
    ASSERT_NE(Dutch("SHUFFLE: Off"), "SHUFFLE: Off");
    EXPECT_EQ(shuffle->toolTip(), Dutch("SHUFFLE: Off"));
    EXPECT_EQ(repeat->toolTip(), Dutch("Repeat: Off"));
    ASSERT_TRUE(user.Click("SB_Shuffle"));
    EXPECT_EQ(shuffle->toolTip(), Dutch("SHUFFLE: On"));
    ASSERT_TRUE(user.Click("SB_Repeat"));
    EXPECT_EQ(repeat->toolTip(), Dutch("Repeat: Song"));

    // The user chooses English in the options and saves.
    bool saved = false;
    QTimer::singleShot(200, [&] {
        auto *languages = user.Find<QComboBox>("CB_Language");
        const int english = languages ? languages->findText("EN - English") : -1;
        if (english < 0)
            return;
        languages->setCurrentIndex(english);
        emit languages->activated(english);
        saved = user.Click("SB_Save");
    });
    ASSERT_TRUE(user.Click("SB_Config"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(shuffle->toolTip(), "SHUFFLE: On");
    EXPECT_EQ(repeat->toolTip(), "Repeat: Song");
}

// Where a control sits, for the Tab walk: the buttons above the panes by name, the rest by
// the part of the window that holds it.
QString RegionOf(const UserSession &user, const QWidget *widget) {
    TForm1 &window = user.Window();
    LibraryWindow &library = window.Library();
    const QList<const QWidget *> buttons = {library.SB_Shuffle, library.SB_Repeat, library.SpeedButton7,
                                            user.Find("SB_Config"), user.Find("SpeedButton1")};
    for (const QWidget *button : buttons)
        if (widget == button)
            return button->objectName();
    const std::pair<const char *, const QWidget *> regions[] = {
        {"lists", window.PageControl1->parentWidget()}, {"grid", window.Splitter5},
        {"info", user.Find("PageControl3")->parentWidget()}, {"chooser", library.CB_Library},
        {"transport", window.statusBar()}};
    for (const auto &[name, region] : regions)
        if (widget == region || region->isAncestorOf(widget))
            return name;
    return "elsewhere: " + widget->objectName();
}

TEST(FrameEdges, TabFollowsTheLayoutFromTheModeButtonsToTheTransport) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning", "One"));
    ASSERT_TRUE(user.Start());
    user.Find("SB_Shuffle")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), user.Find("SB_Shuffle"));
    QStringList walk{"SB_Shuffle"};
    for (int press = 0; press < 300 && QApplication::focusWidget(); ++press) {
        ASSERT_TRUE(user.Key(Qt::Key_Tab));
        const QString region = RegionOf(user, QApplication::focusWidget());
        if (region == "SB_Shuffle")
            break; // round the window once
        if (walk.last() != region)
            walk << region;
    }
    const QStringList want{"SB_Shuffle", "SB_Repeat", "SpeedButton7", "SB_Config", "SpeedButton1",
                           "lists",      "grid",      "info",         "chooser",   "transport"};
    EXPECT_EQ(walk.mid(0, want.size()), want) << walk.join(", ").toStdString();
}

TEST(FrameEdges, FirstStartWithoutAStationListHostReportsNoFailedUpdate) {
    UserSession user; // the wizard adds the music folder and saves
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(QFile::exists(user.ConfigFolder() + "/default.dir")) << "the wizard saved";
    EXPECT_FALSE(user.Messages().contains("The radio station list could not be updated"))
        << user.Messages().join("; ").toStdString();
}

// Every text the main window, the options dialog and the wizard look up has its line in the
// Dutch file the package ships: the user who picks Dutch in the wizard reads no English.
TEST(FrameEdges, ShippedDutchFileCoversTheMainWindowTheOptionsAndTheWizard) {
    UserSession user;
    ASSERT_TRUE(InstallDutch(user));
    QStringList missing;
    TTranslation::SetMissListener([&missing](const QString &text) {
        if (!missing.contains(text))
            missing << text;
    });
    TFormWizard::SetRunner([&user](TFormWizard &wizard) {
        const int dutch = wizard.CB_Language->findText("NL - Nederlands");
        if (dutch < 0)
            return false;
        wizard.CB_Language->setCurrentIndex(dutch);
        emit wizard.CB_Language->activated(dutch);
        wizard.ChooseFolder = [&user] { return user.MusicFolder(); };
        wizard.AddFolderClick(0);
        wizard.SB_SaveClick();
        return true;
    });
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.Window().PageControl1->tabText(0), Dutch("Artists")) << "the window speaks Dutch";
    bool optionsShown = false;
    QTimer::singleShot(200, [&] {
        auto *options = user.Window().FormConfig;
        optionsShown = options->isVisible();
        options->reject();
    });
    ASSERT_TRUE(user.Click("SB_Config"));
    TTranslation::SetMissListener(nullptr);
    EXPECT_TRUE(optionsShown);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " texts without a Dutch line:\n"
                                   << missing.join("\n").toStdString();
}

// A damaged file is told once: the notices of one start that name it.
QStringList NoticesNaming(UserSession &user, const QString &text) {
    return user.Messages().filter(text);
}

// Garbage on a number line and a file cut after the [Coords] section: the user hears once
// which settings keep their defaults, the damaged file is kept aside before the close
// writes the settings anew, and the next start has nothing to tell.
TEST(FrameEdges, DamagedSettingsFileIsToldOnceAndKeptAside) {
    UserSession user;
    ConfigData stored;
    stored.Settings.FadeTime = 7;
    QList<QByteArray> lines = FormatConfig(stored).split('\n');
    ASSERT_EQ(lines[5], "7");
    lines[5] = "seven"; // line 6, the fading time
    const int coords = int(lines.indexOf("[Coords]"));
    ASSERT_GT(coords, 0);
    const QByteArray damaged = lines.mid(0, coords + 3).join('\n') + '\n';
    const QString ini = user.ConfigFolder() + "/" + kConfigFileName;
    ASSERT_TRUE(WriteBytes(ini, damaged));
    ASSERT_TRUE(user.Start());
    const QStringList told = NoticesNaming(user, "settings file is damaged");
    ASSERT_EQ(told.size(), 1) << user.Messages().join("; ").toStdString();
    EXPECT_TRUE(told[0].contains("line 6 (FadeTime)")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QString("every line after line %1").arg(coords + 3))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(ini + ".damaged")) << told[0].toStdString();
    EXPECT_EQ(ReadBytes(ini + ".damaged"), damaged);
    EXPECT_EQ(ReadBytes(ini), damaged) << "not rewritten before the close";
    ASSERT_TRUE(user.Close());
    user.End();
    ConfigData back;
    ASSERT_EQ(ParseConfig(ReadBytes(ini), back), ConfigReadResult::Read);
    user.Messages().clear();
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(NoticesNaming(user, "damaged").isEmpty()) << user.Messages().join("; ").toStdString();
    EXPECT_EQ(ReadBytes(ini + ".damaged"), damaged) << "the copy is kept";
}

// A cut last record and a record of garbage: dropped from the library with a notice that
// says how many, the file as it was kept aside.
TEST(FrameEdges, DamagedMusicDatabaseIsToldWithTheCountAndKeptAside) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning", "One"));
    ASSERT_TRUE(user.MakeSong("Beta/Evening.mp3", "Beta", "Evening", "Two"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.Close());
    user.End();
    const QString db = user.ConfigFolder() + "/music.db";
    QByteArray bytes = ReadBytes(db);
    ASSERT_EQ(bytes.size(), 2 * 2784);
    bytes += QByteArray(2784, '\xff') + QByteArray(1000, '\0');
    ASSERT_TRUE(WriteBytes(db, bytes));
    user.Messages().clear();
    ASSERT_TRUE(user.Start());
    const QStringList told = NoticesNaming(user, "music library file is damaged");
    ASSERT_EQ(told.size(), 1) << user.Messages().join("; ").toStdString();
    EXPECT_TRUE(told[0].contains("Records left out: 2")) << told[0].toStdString();
    EXPECT_EQ(ReadBytes(db + ".damaged"), bytes);
    EXPECT_EQ(user.ListRows("LB_Artist1"), (QStringList{"All", "Alpha", "Beta"})) << "the sound records stay";
}

TEST(FrameEdges, DamagedStationListIsToldOnceAndKeptAside) {
    UserSession user;
    const auto entry = [](const QString &nr, const QString &name) {
        return QStringList{nr, name, "NL", "Pop", "", "", "", "http://s/" + name, "0", ""}.join('\n').toUtf8() +
               '\n';
    };
    const QString list = user.ConfigFolder() + "/radio/radio.lst";
    const QByteArray damaged = entry("5", "Five") + entry("2500", "Nowhere") + entry("7", "Seven");
    ASSERT_TRUE(WriteBytes(list, damaged));
    ASSERT_TRUE(user.Start());
    const QStringList told = NoticesNaming(user, "radio station file is damaged");
    ASSERT_EQ(told.size(), 1) << user.Messages().join("; ").toStdString();
    EXPECT_TRUE(told[0].contains("Stations left out: 1")) << told[0].toStdString();
    EXPECT_EQ(ReadBytes(list + ".damaged"), damaged);
    ASSERT_TRUE(user.Close());
    user.End();
    user.Messages().clear();
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(NoticesNaming(user, "damaged").isEmpty()) << "told once: " << user.Messages().join("; ").toStdString();
}
} // namespace

} // namespace frameedges_test
