// The tag editor window: bindings, the idle row load, field operations through editors,
// buttons and menus, the tools and the close question.
#include "tageditorui/taggerfixture.h"

#include "core/folders.h"
#include "core/translation.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tagger_test {

namespace {
using TaggerWindow = TaggerWindows;

// The tag is the editor's index in FieldBindings. An object without the property also gives 0,
// which is the tag of Edit_GroupTitle, so a check for 0 alone does not show that a tag was set.
int TagOf(const QObject *object) { return object->property("Tag").toInt(); }

// Compares the whole caption and returns null when there is no such item, which the tests use to
// prove an item absent. Look items up again after each popup call, because the menu's contents
// depend on the editor and the selection.
QAction *MenuItem(QMenu *menu, const QString &caption) {
    for (QAction *action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

TEST_F(TaggerWindow, EditorsAreBoundInTheirOrderThroughTheTag) {
    // Stops the test on a wrong size, since the loop below uses one index for both lists.
    ASSERT_EQ(Tagger->FieldBindings.size(), kBindingOrder.size());
    for (std::size_t b = 0; b < kBindingOrder.size(); ++b) {
        EXPECT_EQ(Tagger->FieldBindings[b].Item, kBindingOrder[b]);
        EXPECT_EQ(TagOf(Tagger->FieldBindings[b].Editor), static_cast<int>(b));
    }
    EXPECT_EQ(TagOf(Tagger->Edit_GroupTitle), 0);
    EXPECT_EQ(TagOf(Tagger->Edit_Track), 17);
    // A field's button and its clear item carry the same tag as its editor, so all three lead to
    // one binding. A new field in the middle of the order shifts the tags of those after it.
    EXPECT_EQ(TagOf(Tagger->Button2), TagOf(Tagger->Edit_Artist));
    EXPECT_EQ(TagOf(Tagger->MI_ClearArtist), TagOf(Tagger->Edit_Artist));
    EXPECT_EQ(TagOf(Tagger->Button15), TagOf(Tagger->Edit_OrigYear));
    EXPECT_EQ(TagOf(Tagger->MI_ClearCopyright), TagOf(Tagger->Edit_Copyright));
    EXPECT_FALSE(Tagger->MI_ClearURL->isEnabled());
}

TEST_F(TaggerWindow, ShowLoadsTheFirstRowOnceItIsIdle) {
    Open({0, 1, 2});
    EXPECT_EQ(Tagger->Model.CurrentRow, 0);
    // One load writes two such lines, one with the file name and one with the row number.
    EXPECT_EQ(Log().filter("# Reading").size(), 2);
    EXPECT_TRUE(Log().contains("# Reading 01 - Alpha - One.mp3"));
    EXPECT_TRUE(Log().contains("# Reading 0"));
    EXPECT_EQ(Tagger->Label1->text(), "1/3:");
    EXPECT_EQ(Tagger->Label16->text(), ".mp3");
    EXPECT_EQ(Tagger->Edit_File->text(), "01 - Alpha - One");
    EXPECT_EQ(Tagger->Edit_Artist->text(), "Alpha");
    EXPECT_EQ(Tagger->Edit_Track->text(), "1");
    EXPECT_EQ(Tagger->StatusBar1->currentMessage(), "0 - /music/01 - Alpha - One.mp3");
    // The two labels show the masks the fixture put into Settings, the first for filling tags, the
    // second for renaming.
    EXPECT_EQ(Tagger->LB_MaskFiletoTag->text(), "%n - %a - %t");
    EXPECT_EQ(Tagger->LB_MaskTagToFile->text(), "%a - %t");
    EXPECT_EQ(Tagger->LB_Track->text(), "Track #");
    EXPECT_EQ(Tagger->GroupBoxFileInfo->title(), "File information:");
    EXPECT_EQ(Tagger->PendingEdit, nullptr) << "texts the window sets itself are no edits";
    EXPECT_FALSE(Tagger->Model.HasPendingChanges());
}

TEST_F(TaggerWindow, EditingDoneBeforeTheFirstLoadChangesNothing) {
    // Filled by hand and not with Open, which would run the event loop and with it the load that
    // has to be still waiting here.
    Tagger->Model.Load(Library, {0, 1});
    Tagger->ListBox1->addItems({"a", "b"});
    Tagger->Edit_Artist->setText("stale text of the last opening");
    Tagger->show(); // the load waits for the event loop
    EXPECT_TRUE(Tagger->Edit_Artist->text().isEmpty()) << "the editors are emptied on show";
    Tagger->Edit_Artist->setText("it's new");
    Tagger->FieldAction(Tagger->Edit_Artist);
    // The apostrophe typed by the user is doubled inside the quoted text of the message. No row is
    // loaded yet, so the text is refused, although the list already has two rows.
    EXPECT_EQ(Messages, QStringList{"Can't apply 'it''s new' to the 'ARTIST' tag because there is no song selected"});
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Artist, "Alpha");
    EXPECT_FALSE(Tagger->Model.HasPendingChanges());
}

TEST_F(TaggerWindow, EditingDoneBetweenClickAndLoadWritesTheLoadedRow) {
    Open({0, 1, 2});
    Tagger->ListBox1->setCurrentRow(1);
    // A click only queues the load. Until the event loop runs, Model.CurrentRow stays 0 while the
    // list already stands on row 1, and an edit has to go to the row whose values the editors
    // show.
    Tagger->ListBox1Click();
    Tagger->ListBox1Click(); // a second click before the loop is idle loads once all the same
    Tagger->Edit_Artist->setText("Edited");
    Tagger->FieldAction(Tagger->Edit_Artist);
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Artist, "Edited");
    EXPECT_EQ(Tagger->Model.TaggerSongs[1].Artist, "Beta");
    // The queued load runs here and replaces the typed text with row 1's own artist.
    QApplication::processEvents();
    EXPECT_EQ(Tagger->Model.CurrentRow, 1);
    EXPECT_EQ(Tagger->Edit_Artist->text(), "Beta");
    EXPECT_EQ(Log().filter("# Reading 02 - Beta - Two.flac").size(), 1);
}

TEST_F(TaggerWindow, ApplyButtonWritesEverySelectedRowAndLogsOnlyChanges) {
    Open({0, 1, 2});
    Select({0, 1, 2});
    Tagger->Edit_Artist->setText("Beta");
    Tagger->Button2->click();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Tagger->Model.TaggerSongs[row].Artist, "Beta") << row;
    // Row 1 was Beta before, so it gets neither a log line nor a mark; the three selected rows
    // give two changes.
    EXPECT_EQ(Log().filter("> ARTIST TAG changed").size(), 2);
    EXPECT_EQ(Tagger->Model.TagChanged, (std::vector<bool>{true, false, true, false}));
}

// Unlike the artist button, the track editor ignores the selection, because one number for several
// songs would make no sense as a track order. The text is read as a number and shown again in its
// stored form, with 0 as an empty editor.
TEST_F(TaggerWindow, TrackEditorChangesOnlyTheLoadedRow) {
    Open({0, 1, 2});
    Select({0, 1, 2});
    Tagger->Edit_Track->setText("007");
    Tagger->FieldAction(Tagger->Edit_Track);
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Track, 7);
    EXPECT_EQ(Tagger->Model.TaggerSongs[1].Track, 2);
    EXPECT_EQ(Tagger->Edit_Track->text(), "7");
    Tagger->Edit_Track->setText("abc");
    Tagger->FieldAction(Tagger->Edit_Track);
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Track, 0);
    EXPECT_EQ(Tagger->Edit_Track->text(), "");
    // A track is held in eight bits, where 300 would wrap to 300 - 256 = 44. The value is refused
    // and the 0 from the previous step stays.
    Tagger->Edit_Track->setText("300");
    Tagger->FieldAction(Tagger->Edit_Track);
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Track, 0) << "refused, not 44";
    EXPECT_EQ(Log().filter("TRACK TAG not changed").size(), 1);
}

TEST_F(TaggerWindow, ClearMenuItemClearsTheFieldInEverySelectedRow) {
    Open({0, 1, 2});
    Select({1, 2});
    // The loaded row 0 is not selected and keeps its title: the clear item follows the selection,
    // not the loaded row.
    Tagger->MI_ClearTitle->trigger();
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Title, "One");
    EXPECT_TRUE(Tagger->Model.TaggerSongs[1].Title.IsEmpty());
    EXPECT_TRUE(Tagger->Model.TaggerSongs[2].Title.IsEmpty());
}

TEST_F(TaggerWindow, ReloadClearAllAndResave) {
    Open({0, 1});
    Select({0, 1});
    Tagger->MI_ClearAll->trigger();
    EXPECT_TRUE(Tagger->Edit_Artist->text().isEmpty());
    EXPECT_TRUE(Tagger->Edit_Track->text().isEmpty());
    EXPECT_EQ(Log().filter("> ALL ID3 TAGS cleared for").size(), 2);
    Tagger->Model.TaggerSongs[1].FileName = "new name.flac";
    // Set by hand, as if the row had been renamed, to show that a reload of the tags touches
    // neither the new name nor its mark.
    Tagger->Model.FileNameChanged[1] = true;
    Tagger->SB_Reload1->click();
    EXPECT_EQ(Tagger->Edit_Artist->text(), "Alpha");
    EXPECT_EQ(Tagger->Model.TaggerSongs[1].Artist, "Beta");
    EXPECT_EQ(Tagger->Model.TaggerSongs[1].FileName, "new name.flac");
    // Going back to the original tags also withdraws the marks that Clear All had set on both
    // rows.
    EXPECT_EQ(Tagger->Model.TagChanged, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(Tagger->Model.FileNameChanged[1]);
    Select({0});
    // Marks the selected rows for the next save without any edit, so row 0 is marked while its
    // tags are unchanged.
    Tagger->Button12->click();
    EXPECT_EQ(Tagger->Model.TagChanged, (std::vector<bool>{true, false, false}));
}

TEST_F(TaggerWindow, SelectionCommands) {
    Open({0, 1, 2});
    Tagger->MI_SelectAll->trigger();
    EXPECT_EQ(Tagger->SelectedRows(), (std::vector<int>{0, 1, 2}));
    Select({1});
    Tagger->MI_InvertSelect->trigger();
    EXPECT_EQ(Tagger->SelectedRows(), (std::vector<int>{0, 2}));
    Tagger->MI_SelectNone->trigger();
    EXPECT_TRUE(Tagger->SelectedRows().empty());
}

TEST_F(TaggerWindow, FieldMenuIsBuiltFromItsRulesAndRunsTheCaseTools) {
    Open({0, 1, 2});
    Select({0});
    Tagger->Model.TaggerSongs[0].Title = "walk in the park";
    // Writing to the model does not update the editors, so the row is shown again before the menu
    // is built for the title editor.
    Tagger->ShowSong();
    // Serves whichever editor is passed in, not just the group title's, and fills PopupMenu2 with
    // the items that fit it.
    Tagger->Edit_GroupTitleContextPopup(Tagger->Edit_title);
    ASSERT_NE(MenuItem(Tagger->PopupMenu2, "Capitalize all"), nullptr);
    EXPECT_EQ(MenuItem(Tagger->PopupMenu2, "Renumber tracks"), nullptr);
    EXPECT_EQ(MenuItem(Tagger->PopupMenu2, "Cut"), nullptr) << "no selected text";
    EXPECT_NE(MenuItem(Tagger->PopupMenu2, "Paste"), nullptr);
    // Run with one row selected: both the working copy and the editor change at once.
    MenuItem(Tagger->PopupMenu2, "Capitalize the first letter of each word")->trigger();
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Title, "Walk In The Park");
    EXPECT_EQ(Tagger->Edit_title->text(), "Walk In The Park");

    Select({0, 1, 2});
    Tagger->Edit_GroupTitleContextPopup(Tagger->Edit_title);
    // With several rows selected the caption gains the prefix "Selection, Title: " and the tool
    // changes the title of each selected row.
    QAction *caps = MenuItem(Tagger->PopupMenu2, "Selection, Title: Capitalize all");
    ASSERT_NE(caps, nullptr);
    caps->trigger();
    EXPECT_EQ(Tagger->Model.TaggerSongs[1].Title, "TWO");
    EXPECT_EQ(Tagger->Model.TaggerSongs[2].Title, "THREE");

    Tagger->Edit_GroupTitleContextPopup(Tagger->Edit_Year);
    EXPECT_EQ(MenuItem(Tagger->PopupMenu2, "Capitalize all"), nullptr) << "no case tools for a year";
}

TEST_F(TaggerWindow, RenumberFromTheTrackEditorsMenu) {
    Open({0, 1, 2});
    Select({0, 1, 2});
    Tagger->Edit_Track->setText("7");
    Tagger->Edit_GroupTitleContextPopup(Tagger->Edit_Track); // applies the typed 7 to row 0 first
    QAction *renumber = MenuItem(Tagger->PopupMenu2, "Renumber tracks");
    ASSERT_NE(renumber, nullptr);
    renumber->trigger();
    // Numbering starts from the first selected row's own track, so 7 is followed by 8 and 9. The
    // typed 7 reached row 0 alone, even though three rows were selected.
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Track, 7);
    EXPECT_EQ(Tagger->Model.TaggerSongs[1].Track, 8);
    EXPECT_EQ(Tagger->Model.TaggerSongs[2].Track, 9);
    ASSERT_NE(MenuItem(Tagger->PopupMenu2, "Clear"), nullptr);
    MenuItem(Tagger->PopupMenu2, "Clear")->trigger();
    EXPECT_TRUE(Tagger->Edit_Track->text().isEmpty()) << "the editor's text only";
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Track, 7);
}

TEST_F(TaggerWindow, ClipboardItemsActOnTheirEditor) {
    Open({0});
    Tagger->Edit_Album->setText("Album");
    // Copy needs selected text, and the item is missing from the menu without it.
    Tagger->Edit_Album->selectAll();
    Tagger->Edit_GroupTitleContextPopup(Tagger->Edit_Album);
    ASSERT_NE(MenuItem(Tagger->PopupMenu2, "Copy"), nullptr);
    MenuItem(Tagger->PopupMenu2, "Copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Album");
    Tagger->Edit_Album->clear();
    // The menu is filled again after the text is gone; the paste then takes the word from the
    // clipboard, not from the editor.
    Tagger->Edit_GroupTitleContextPopup(Tagger->Edit_Album);
    MenuItem(Tagger->PopupMenu2, "Paste")->trigger();
    EXPECT_EQ(Tagger->Edit_Album->text(), "Album");
}

TEST_F(TaggerWindow, FillFromFileNamesUsesTheShownMask) {
    Open({0, 1});
    Select({0, 1});
    // The source song is renamed after the opening, so a fill that read Library instead of the
    // working copy would fail below.
    Library[0].FileName = "ignored.mp3";
    Tagger->Model.TaggerSongs[0].FileName = "09 - Omega - Last.mp3";
    Tagger->SB_FileToTag->click();
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Artist, "Omega");
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Track, 9);
    EXPECT_EQ(Tagger->Edit_Artist->text(), "Omega");
    // Both selected rows are marked, also row 1, whose name gives the tags it already had.
    EXPECT_EQ(Tagger->Model.TagChanged, (std::vector<bool>{true, true, false}));

    std::vector<QDialog *> shown;
    Window->ShowModal = [&shown](QDialog &dialog) {
        shown.push_back(&dialog);
        return 0;
    };
    // Two characters long, one below the limit of 3. The first dialog comes from the action
    // button, the second from the fill that finds this mask too short.
    Settings->FillTagsMask = "%a";
    Tagger->SB_ActionDialogClick();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Tagger->LB_MaskFiletoTag->text(), "%a") << "the masks are shown again after the dialog";
    Tagger->SB_FileToTag->click();
    EXPECT_EQ(shown.size(), 2u) << "a mask shorter than 3 characters opens the dialog instead";
}

TEST_F(TaggerWindow, ThePictureIsReadOnLoadOnlyWithSeveralRows) {
    QStringList read;
    // Records the extension shown at the moment of the read, which also proves that the label is
    // set before the picture is read.
    Tagger->ReadPicture = [&read](TFormID3Tagger &tagger) { read << tagger.Label16->text(); };
    Open({1});
    EXPECT_TRUE(read.isEmpty()) << "one row: not read on load";
    // Showing a window that is already visible sends no show event, so without this the second
    // Open would not start a fresh load.
    Tagger->hide();
    Library.push_back(Song("05 - x.wav", "A", "T", 5));
    // The rows 0, 1 and 2 are now a .flac, an .opus and a .wav. Row 0 is read by the opening, the
    // other two are loaded in the loop below.
    Open({1, 3, 4});
    EXPECT_EQ(read, QStringList{".flac"});
    for (int row : {1, 2}) {
        Tagger->ListBox1->setCurrentRow(row);
        Tagger->ListBox1Click();
        QApplication::processEvents();
    }
    EXPECT_EQ(read, (QStringList{".flac", ".opus"})) << "no picture read for a .wav";
}

TEST_F(TaggerWindow, CaptionsAreTranslatedWithTheirSuffixesWhenShown) {
    QTemporaryDir program;
    // Each line pairs the English text with its translation. The file's extension is the language
    // code set below.
    ASSERT_TRUE(WriteBytes(program.path() + "/Local/VYKPlayer.NL",
                           "ID3 Tagger;ID3-etiketten\nFile information;Bestandsinformatie\nTrack;Nummer\n"
                           "Clear All;Alles wissen\nSave all changes;Alles bewaren\n"));
    TTranslation translation;
    Settings->Language = "NL";
    Tagger->Around.Vertaal = [&](const QString &text) {
        return translation.Translate(text, Settings->Language, program.path());
    };
    Open({0});
    EXPECT_EQ(Tagger->windowTitle(), "ID3-etiketten");
    // The keys hold no punctuation: "File information" is looked up first and the colon is added
    // afterwards, as " #" is for the track label.
    EXPECT_EQ(Tagger->GroupBoxFileInfo->title(), "Bestandsinformatie:");
    EXPECT_EQ(Tagger->LB_Track->text(), "Nummer #");
    EXPECT_EQ(Tagger->MI_ClearAll->text(), "Alles wissen");
    EXPECT_EQ(Tagger->SB_Save->toolTip(), "Alles bewaren");
    EXPECT_EQ(Tagger->LB_Artist->text(), "Artist:") << "a text without translation stays";
}

// One way of closing: the marks set beforehand, the answer given, and whether the question, the
// close and the save then happen.
struct CloseCase {
    const char *Name;
    bool TagMark, RenameMark;
    int Answer;
    bool Asked, Closed, Saved;
};
class CloseQuestion : public TaggerWindows, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, OnlyTheButtonsDecide) {
    const CloseCase &c = GetParam();
    Open({0, 1});
    int saves = 0;
    // Only counts and clears no marks itself, which is why the marks are not checked below for the
    // case that was saved.
    Tagger->SaveHandler = [&saves](TFormID3Tagger &) { ++saves; };
    Tagger->Model.TagChanged[0] = c.TagMark;
    // The two marks sit on different rows, so a single mark of either kind on one row has to be
    // enough for the question.
    Tagger->Model.FileNameChanged[1] = c.RenameMark;
    Answer = c.Answer;
    // QDialog calls this for the Escape key too, so that way out asks the question as well.
    Tagger->reject();
    EXPECT_EQ(!Questions.isEmpty(), c.Asked) << c.Name;
    if (c.Asked) {
        // The caption and the lines are joined with "|"; the final bar comes from an empty last
        // line.
        EXPECT_EQ(Questions.value(0), "WARNING|Some ID3 Tags have been changed|Do you want to save the changes?|");
    }
    EXPECT_EQ(!Tagger->isVisible(), c.Closed) << c.Name;
    EXPECT_EQ(saves, c.Saved ? 1 : 0) << c.Name;
    if (c.Closed && !c.Saved) {
        EXPECT_FALSE(Tagger->Model.HasPendingChanges()) << "NO keeps no mark for the next opening";
    }
    if (!c.Closed) {
        EXPECT_TRUE(Tagger->Model.HasPendingChanges());
    }
}

// The first case answers YES but must not save, because with no mark the question never comes.
// Dismissing the question keeps the window open with its marks.
INSTANTIATE_TEST_SUITE_P(
    TagEditor, CloseQuestion,
    ::testing::Values(CloseCase{"nothing changed", false, false, kModalYes, false, true, false},
                      CloseCase{"only renames, NO", false, true, kModalNo, true, true, false},
                      CloseCase{"tags, YES", true, false, kModalYes, true, true, true},
                      CloseCase{"dismissed", true, true, kModalCancel, true, false, false}),
    CaseNamer([](const auto &c) { return c.Name; }));
} // namespace

} // namespace tagger_test
