// The mask dialog: modes, the example, the stored masks and applying a mask to the rows.
#include "tageditorui/taggerfixture.h"

namespace maskdialog_test {

namespace {
// Drives the mask dialog through its widgets and reads back the example, the settings and the
// editor's working copies. Mode 0 fills tags from file names and mode 1 renames files from tags;
// each has its own mask in Settings. Tests that need a current song call Open first, since the
// example is made from the loaded row.
class MaskDialog : public TaggerWindows {
protected:
    // Gives null for a placeholder the legend lacks; the tests use the result at once, so they
    // must ask for existing entries.
    QLabel *LegendLabel(const QString &placeholder) {
        for (const auto &entry : Masks->Legend)
            if (entry.Placeholder == placeholder)
                return entry.Label;
        return nullptr;
    }
    // A selection made by code does not emit QComboBox::activated, the signal of a user's choice,
    // so the handler is called by hand.
    void ChooseMode(int index) {
        Masks->ComboBox1->setCurrentIndex(index);
        Masks->ComboBox1Select();
    }
};

TEST_F(MaskDialog, FirstUseShowsRenameFilesAndTheDefaultMask) {
    EXPECT_FALSE(Masks->FillMode());
    // No mode has been chosen and the dialog not shown yet, so this is not the fixture's "%a -
    // %t".
    EXPECT_EQ(Masks->ComboBox2->currentText(), "%a - (%b) - %n) %t");
    EXPECT_FALSE(Masks->SpeedButton3->isEnabled());
    EXPECT_FALSE(Masks->SpeedButton4->isEnabled());
}

TEST_F(MaskDialog, ModeSwitchGreysTheRenameLegendAndShowsTheModesMask) {
    Open({0, 1});
    ChooseMode(0);
    EXPECT_EQ(Masks->ComboBox2->currentText(), "%n - %a - %t");
    for (const char *placeholder : {"~", "%LOCAL[x]%", "%EXTERNAL[x]%", "%1", "%i"})
        EXPECT_FALSE(LegendLabel(placeholder)->isEnabled()) << placeholder;
    EXPECT_TRUE(LegendLabel("%a")->isEnabled());
    EXPECT_FALSE(LegendLabel("%u")->isEnabled());
    // "01 - Alpha - One" read with "%n - %a - %t"; the 01 is shown as the number 1.
    EXPECT_EQ(Masks->LB_Example->text(), "%a=\"Alpha\"  %n=\"1\"  %t=\"One\"  ");
    ChooseMode(1);
    EXPECT_EQ(Masks->ComboBox2->currentText(), "%a - %t");
    EXPECT_TRUE(LegendLabel("%1")->isEnabled());
    EXPECT_FALSE(LegendLabel("%d")->isEnabled());
    EXPECT_EQ(Masks->LB_Example->text(), "Alpha - One.mp3");
}

TEST_F(MaskDialog, EveryEditRefreshesTheExampleAndKeepsTheMask) {
    Open({0});
    ChooseMode(1);
    Masks->ComboBox2->setEditText("%t (%a)");
    EXPECT_EQ(Masks->LB_Example->text(), "One (Alpha).mp3");
    EXPECT_EQ(Settings->RenameFilesMask, "%t (%a)");
    ChooseMode(0);
    Masks->ComboBox2->setEditText("%n - %t");
    // %n ends at the first " - ", and the last placeholder takes the rest, further separators
    // included.
    EXPECT_EQ(Masks->LB_Example->text(), "%n=\"1\"  %t=\"Alpha - One\"  ");
    EXPECT_EQ(Settings->FillTagsMask, "%n - %t");
    EXPECT_EQ(Settings->RenameFilesMask, "%t (%a)");
}

TEST_F(MaskDialog, WithoutACurrentRowTheRenameExampleIsEmpty) {
    ChooseMode(1);
    Masks->ComboBox2->setEditText("%a");
    EXPECT_EQ(Masks->LB_Example->text(), "");
}

TEST_F(MaskDialog, StoredMasksAreAddedRemovedAndChosen) {
    Masks->ComboBox2->setEditText("%a - %t");
    Masks->SpeedButton6->click();
    Masks->ComboBox2->setEditText("%n %t");
    Masks->SpeedButton6->click();
    ASSERT_EQ(Masks->ListBox1->count(), 2);
    EXPECT_EQ(Masks->ComboBox2->count(), 2);
    Masks->SpeedButton2->click(); // nothing selected: nothing goes
    EXPECT_EQ(Masks->ListBox1->count(), 2);
    Masks->ListBox1->setCurrentRow(0);
    Masks->ListBox1DblClick();
    EXPECT_EQ(Masks->ComboBox2->currentText(), "%a - %t");
    Masks->SpeedButton2->click();
    ASSERT_EQ(Masks->ListBox1->count(), 1);
    EXPECT_EQ(Masks->ListBox1->item(0)->text(), "%n %t");
    EXPECT_EQ(Masks->ComboBox2->count(), 2) << "the drop-down keeps it until the next showing";
    // Showing rebuilds the drop-down from the stored list, so the entry removed above disappears
    // here.
    Masks->show();
    EXPECT_EQ(Masks->ComboBox2->count(), 1);
    EXPECT_EQ(Masks->ComboBox2->currentText(), "%a - %t") << "the mask box keeps what it showed";
    Masks->hide();
}

TEST_F(MaskDialog, ApplyFillsOrRenamesTheSelectedRows) {
    Open({0, 1, 2});
    Select({0, 2});
    ChooseMode(0);
    Masks->ComboBox2->setEditText("%n - %a - %t");
    // Changed in the working copy, because that is the name the mask is applied to.
    Tagger->Model.TaggerSongs[0].FileName = "05 - Omega - New.mp3";
    Masks->SpeedButton5->click();
    EXPECT_EQ(Tagger->Model.TaggerSongs[0].Artist, "Omega");
    EXPECT_EQ(Tagger->Edit_Artist->text(), "Omega");
    // Row 2 is marked although its name yields the values it already had. The vector has one entry
    // more than there are rows.
    EXPECT_EQ(Tagger->Model.TagChanged, (std::vector<bool>{true, false, true, false}));

    Settings->IncludeLocaleDirs.Add("/library", true);
    ChooseMode(1);
    Masks->ComboBox2->setEditText("%LOCAL[1]%/%a/%n - %t");
    Masks->SpeedButton5->click();
    // %LOCAL[1]% counts from 1 and gives "/library"; the track 3 becomes "03", and the old
    // extension is kept.
    EXPECT_EQ(Tagger->Model.TaggerSongs[2].Path, "/library/Alpha/");
    EXPECT_EQ(Tagger->Model.TaggerSongs[2].FileName, "03 - Three.ogg");
    EXPECT_EQ(Tagger->Model.FileNameChanged, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(Log().contains("> PATH+FILENAME changed for /music/03 - Alpha - Three.ogg to "
                               "/library/Alpha/03 - Three.ogg"));
}
} // namespace

} // namespace maskdialog_test
