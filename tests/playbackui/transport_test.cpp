// The main window's transport: a double-clicked queue row plays and shows its captions,
// Stop resets them and switches the heartbeat off.
#include "audio/fixtures.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "library/libraryglobals.h"
#include "playback/playstate.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

class Transport : public Fixture::NullDeviceTest {};

TEST_F(Transport, DoubleClickedRowPlaysAndStopResets) {
    TSettings settings;
    Settings = &settings;
    Stream = 0;
    Fixture::Pcm pcm(size_t(44100 * 2 * 2), 1000);
    ASSERT_TRUE(Fixture::WriteWav(Path("a.wav"), 44100, 2, pcm));
    Songs.assign(3, TSong{});
    SongCount = 1;
    Songs[0].Path.Set((dir.path() + "/").toStdString());
    Songs[0].FileName.Set(std::string_view("a.wav"));
    Songs[0].Title.Set(std::string_view("Title"));
    Songs[0].Artist.Set(std::string_view("Artist"));
    {
        TForm1 form;
        form.SG_Play->SetRowCount(2);
        form.SG_Play->SetCells(6, 1, "0");
        form.SG_Play->SetRow(1);
        form.SG_PlayDblClick();
        EXPECT_EQ(form.LB_Titel->text(), "Title");
        EXPECT_EQ(form.LB_Artiest->text(), "Artist");
        EXPECT_EQ(form.LabelTime->text(), "00:02");
        EXPECT_FALSE(form.LB_on->isVisibleTo(&form));
        EXPECT_TRUE(form.Timer1->isActive());
        EXPECT_EQ(form.SG_Play->Cells(0, 1), QString::fromUtf8("\u00BB"));
        form.SB_StopClick();
        EXPECT_EQ(form.LB_Titel->text(), "--");
        EXPECT_EQ(form.LabelTime->text(), "0:00:00");
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_EQ(Stream, kStreamDeckA);
    }
    Settings = nullptr;
}
