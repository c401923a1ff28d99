// The options dialog in the running window: its captions follow the language the user
// chooses (and go back to English), its links open the web hosts set for them, and the
// picture is there.
#include "core/corestate.h"
#include "core/settings.h"
#include "core/webhosts.h"
#include "library/ui/folderspageview.h"
#include "library/ui/librarywindow.h"
#include "optionswindowfixture.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>

namespace optionsdialog_test {

namespace {
// Adds two helpers to the shared window fixture: one puts a Dutch language file in place, the
// other chooses a language as a user would.
class OptionsDialog : public OptionsInTheWindow {
protected:
    // The first line of the file is the entry that Choose looks for in the box, so the two texts
    // must stay the same. A second call replaces the file.
    bool WriteLanguage(const QByteArray &lines) {
        return WriteBytes(Home.Core.ProgramDir + "/Local/VYKPlayer.NL", "NL - Nederlands\n" + lines);
    }
    // An ASSERT in here leaves only this helper, not the test that called it; a missing entry is
    // reported and the test goes on with the old language.
    void Choose(const QString &entry) {
        const int index = Options->CB_Language->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        Options->CB_Language->setCurrentIndex(index);
        // Qt emits `activated` only when a user picks an entry, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit Options->CB_Language->activated(index);
    }
};

// What a caption shows, and what it shows in English and in the test's Dutch.
struct Shown {
    // Only used to name the caption when a check fails.
    const char *what;
    // Reads the caption anew at each call, so one table serves for every language change in the
    // test.
    std::function<QString(TFormConfig &, FoldersPageView &)> text;
    // Equal texts in both fields mean that the caption must not be translated.
    const char *english, *dutch;
};

std::vector<Shown> Captions() {
    // Finds a tab by its page, so these rows hold wherever the page stands. The general tab is
    // read by index instead and relies on being first.
    const auto tab = [](TFormConfig &c, QWidget *page) {
        return c.PageControl1->tabText(c.PageControl1->indexOf(page));
    };
    return {
        {"caption", [](TFormConfig &c, FoldersPageView &) { return c.windowTitle(); }, "Configuration",
         "Instellingen"},
        {"general tab", [](TFormConfig &c, FoldersPageView &) { return c.PageControl1->tabText(0); },
         "General", "Algemeen"},
        {"folders tab", [tab](TFormConfig &c, FoldersPageView &f) { return tab(c, &f); }, "Local Folders",
         "Lokale mappen"},
        {"service tab keeps its name",
         [tab](TFormConfig &c, FoldersPageView &) { return tab(c, c.MusicInfo); }, "LastFM", "LastFM"},
        {"language label", [](TFormConfig &c, FoldersPageView &) { return c.Label_Language->text(); },
         "Language:", "Taal:"},
        {"fade label", [](TFormConfig &c, FoldersPageView &) { return c.General->Label_FadeTime->text(); },
         "Fading time:", "Overgangstijd:"},
        {"rip target label", [](TFormConfig &c, FoldersPageView &) { return c.Label_Target->text(); },
         "Select target directory:", "Doelmap:"},
        {"folder list caption", [](TFormConfig &, FoldersPageView &f) { return f.ListCaptions[0]->text(); },
         "Scan these local folders:", "Lokale mappen doorzoeken:"},
        {"add folder", [](TFormConfig &, FoldersPageView &f) { return f.AddButtons[3]->text(); },
         "Add folder", "Map toevoegen"},
        {"samba box", [](TFormConfig &, FoldersPageView &f) { return f.CB_NasBug->text(); },
         "Workaround for SAMBA bug", "SAMBA-omweg"},
        {"tray box", [](TFormConfig &c, FoldersPageView &) { return c.Gui->CB_Tray->text(); },
         "Show tray icon", "Pictogram tonen"},
        {"usb note", [](TFormConfig &c, FoldersPageView &) { return c.General->Label_USBNote->text(); },
         "When selecting \"Run from portable USB stick\" the config, cache & radiopresets will be saved on "
         "the USB "
         "stick.",
         "USB-notitie"},
        {"second clear cache", [](TFormConfig &c, FoldersPageView &) { return c.Cache->Button4->text(); },
         "Clear cache", "Cache legen"},
        {"save", [](TFormConfig &c, FoldersPageView &) { return c.SB_Save->text(); }, "Save", "Opslaan"},
        {"encoder configuration", [](TFormConfig &c, FoldersPageView &) { return c.SpeedButton4->text(); },
         "Configuration", "Instellingen"},
        {"mplayer description",
         [](TFormConfig &c, FoldersPageView &) { return c.Apps->Label_MPlayerInfo->text(); },
         "mplayer is needed to rip DVD-Tracks", "mplayer ript dvd's"},
        {"tab positions",
         [](TFormConfig &c, FoldersPageView &) {
             // Joins the first entry of one box and the last of the other, so one row shows that
             // the entries inside both boxes are translated: "Bottom/Top" becomes "Onder/Boven".
             return c.Gui->CB_TabArtist->itemText(0) + "/" + c.Gui->CB_TabPlaylist->itemText(3);
         },
         "Bottom/Top", "Onder/Boven"},
        {"version stays as it is",
         [](TFormConfig &c, FoldersPageView &) { return c.Updates->Label39->text(); }, "Version: 2018-05-01",
         "Version: 2018-05-01"},
    };
}

// Each line is the English text, a semicolon and the translation. Captions that end in a colon are
// listed without it: "Language;Taal" has to turn "Language:" into "Taal:". The lines for LastFM
// and the version are bait: both captions must stay as they are although the file offers a
// translation.
const QByteArray kDutch =
    "Configuration;Instellingen\nGeneral;Algemeen\nLocal Folders;Lokale mappen\nLastFM;Fout\n"
    "Language;Taal\nFading time;Overgangstijd\nSelect target directory;Doelmap\n"
    "Scan these local folders;Lokale mappen doorzoeken\nAdd folder;Map toevoegen\n"
    "Workaround for SAMBA bug;SAMBA-omweg\nShow tray icon;Pictogram tonen\n"
    "When selecting \"Run from portable USB stick\" the config, cache & radiopresets will be "
    "saved on the USB stick.;USB-notitie\nClear cache;Cache legen\nSave;Opslaan\n"
    "mplayer is needed to rip DVD-Tracks;mplayer ript dvd's\nBottom;Onder\nTop;Boven\n"
    "Version: 2018-05-01;Versie\n";
} // namespace

TEST_F(OptionsDialog, CaptionsFollowTheChosenLanguageAndGoBackToEnglish) {
    ASSERT_TRUE(WriteLanguage(kDutch));
    // This page belongs to the library window although it is a tab of the dialog, so its captions
    // are read from there.
    FoldersPageView &folders = *Window->Library().FoldersPage;
    const std::vector<Shown> captions = Captions();
    // Uses EXPECT, so one run reports every caption that is wrong, with the moment at which it
    // was.
    const auto expect = [&](bool dutch, const char *when) {
        for (const Shown &shown : captions)
            EXPECT_EQ(shown.text(*Options, folders), QString::fromUtf8(dutch ? shown.dutch : shown.english))
                << shown.what << " " << when;
    };
    // Called directly instead of running the dialog, which would wait for a user to close it.
    Options->FormShow();
    expect(false, "at the first show");
    Choose("NL - Nederlands");
    // The choice is already in the settings here, with no Save before it.
    EXPECT_EQ(Settings->Language, "NL");
    expect(true, "after choosing Dutch");
    // The captions are Dutch by now, so the English texts have to be found again from translated
    // ones.
    Choose("EN - English");
    expect(false, "after choosing English again");

    // The other way in: the language is changed behind the dialog's back, and showing the dialog
    // must pick it up without a choice in the box.
    Settings->Language = "NL";
    Options->FormShow();
    expect(true, "when the dialog opens in Dutch");
    Options->SB_CancelClick();
}

TEST_F(OptionsDialog, PagesComeInTheirOrder) {
    Options->FormShow();
    QStringList tabs;
    for (int i = 0; i < Options->PageControl1->count(); ++i)
        tabs << Options->PageControl1->tabText(i);
    // The whole list is compared, so a page that is missing, added or moved fails. A new page must
    // be entered here at its place.
    EXPECT_EQ(tabs, (QStringList{"General", "Cache", "GUI", "Lyrics", "Local Folders", "Devices", "Rip CD",
                                 "External Apps", "LastFM", "Updates", "Web hosts"}));
    Options->SB_CancelClick();
}

// The look-up keeps the last lines it found; a new choice must not show a line of the
// language file as it was before.
TEST_F(OptionsDialog, ChoosingALanguageReadsItsFileAfresh) {
    ASSERT_TRUE(WriteLanguage("Save;Opslaan\n"));
    Settings->Language = "NL";
    Options->FormShow();
    // Proves that the old line was looked up and shown; without that the second look-up could not
    // reveal a stale one.
    ASSERT_EQ(Options->SB_Save->text(), "Opslaan");
    ASSERT_TRUE(WriteLanguage("Save;Bewaren\n"));
    // The language is NL already, so choosing it again must read the file even though the setting
    // does not change.
    Choose("NL - Nederlands");
    EXPECT_EQ(Options->SB_Save->text(), "Bewaren");
    Options->SB_CancelClick();
}

TEST_F(OptionsDialog, LinksOpenTheirWebHostsAndAnEmptyOneSaysWhereToSetIt) {
    // Set on the dialog's own hosts before it is shown; the third address used below, the
    // drive-offset page, is left unset.
    Options->Hosts.MediaPlayerSite = "http://127.0.0.1:9/player";
    Options->Hosts.ProductSite = "http://127.0.0.1:9/product";
    Options->FormShow();
    Options->Apps->Label35->click();
    // These links are labels that act on a mouse release, so the event is built by hand. No button
    // is listed as held, since at a release the left one is already up. The same event serves for
    // all the labels below.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Options->Label48, &release);
    // Opened records the addresses in the order of the clicks, so swapped links fail too.
    EXPECT_EQ(Opened, (QStringList{"http://127.0.0.1:9/player", "http://127.0.0.1:9/product"}));
    EXPECT_TRUE(Home.Messages.isEmpty());

    // Leaves the list empty, so the next check sees only what the third link does.
    Opened.clear();
    QApplication::sendEvent(Options->LB_OffsetInfo, &release);
    EXPECT_TRUE(Opened.isEmpty()) << "no drive-offset page is set";
    // The list is compared as a whole: one message and no more.
    EXPECT_EQ(Home.Messages,
              QStringList{"This web address is not configured. It can be set on the \"Web hosts\" page."});

    // Both addresses are web hosts like the others: set on the page, stored by Save.
    Options->HostEdits[10]->setText("https://player.example/");
    // Field 10 holds the media player's site and field 11 the drive-offset page, as the two checks
    // on the stored file show. Putting a new field before them shifts these numbers.
    Options->HostEdits[11]->setText("https://drives.example/offsets");
    Options->SB_SaveClick();
    // Reads the file back from disk, so the check does not depend on what the dialog still holds.
    const WebHosts stored = LoadWebHosts(Home.Core.ConfigDir + "/webhosts.ini");
    EXPECT_EQ(stored.MediaPlayerSite, "https://player.example");
    EXPECT_EQ(stored.DriveOffsetSite, "https://drives.example/offsets");
    // Takes the hosts from the window, so the last click also shows that Save passed the new
    // addresses on to it.
    Options->Hosts = Window->Hosts;
    Options->FormShow();
    QApplication::sendEvent(Options->LB_OffsetInfo, &release);
    EXPECT_EQ(Opened, QStringList{"https://drives.example/offsets"});
}

TEST_F(OptionsDialog, OffsetLinkTurnsBlueUnderTheMouseAndBackAfter) {
    QLabel *link = Options->LB_OffsetInfo;
    // Taken from the label and not written as a fixed colour, since the normal text colour depends
    // on the palette in use.
    const QColor normal = link->palette().color(QPalette::WindowText);
    // If the text were blue from the start, the change under the mouse would prove nothing.
    ASSERT_NE(normal, QColor(Qt::blue));
    // Qt wants the position in the label, in the window and on the screen; the test gives the same
    // point for all three.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), normal);
}

TEST_F(OptionsDialog, ShowsThePlayersPicture) {
    const QImage picture = Options->Image1->pixmap().toImage();
    // Checked first, because the size and the pixels of a null image say nothing.
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), 64) << "a small picture beside the buttons";
    // An image can have a size and still be wholly transparent, so the middle pixel must have some
    // opacity.
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2).alpha(), 0);
}

} // namespace optionsdialog_test
