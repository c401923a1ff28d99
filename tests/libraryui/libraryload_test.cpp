// The real main window loading a library at start-up and writing its database at close.
#include "app/createforms.h"
#include "app/form1.h"
#include "core/commandline.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/ui/librarywindow.h"
#include "libraryui/libraryfixture.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace libraryload_test {

namespace {
// Runs the whole window on a music folder of two files without real audio, so what the songs show
// comes from file names, folders or stored records. SetUp writes the files and the folder set that
// leads the scan to them; each test then starts the window and looks songs up by file name. After
// a close the database is checked as raw bytes, by offsets into a record.
class LibraryLoad : public MainWindowLibrary {
protected:
    void SetUp() override {
        MainWindowLibrary::SetUp();
        Music = Root.path() + "/music";
        ASSERT_TRUE(WriteBytes(Music + "/Artist/Album/05 - Title.mp3", "not really audio"));
        ASSERT_TRUE(WriteBytes(Music + "/Name - (Record) - 04) Song.ogg", "not really audio"));
        ASSERT_TRUE(WriteBytes(Config + "/work.dir", ("[Local]\n-1;" + Music + "\n").toUtf8()));
    }
    // The pointer leads into the window's own song list, so it must not be used after Close.
    const TSong *SongNamed(const char *name) const {
        for (int i = 0; i < Form1->Lib.SongCount; ++i)
            if (Form1->Lib.Songs[static_cast<std::size_t>(i)].FileName == name)
                return &Form1->Lib.Songs[static_cast<std::size_t>(i)];
        return nullptr;
    }

    QString Music;
};

TEST_F(LibraryLoad, ScansTheChosenLibraryWritesItAtCloseAndKeepsKnownRecords) {
    Start();
    ASSERT_EQ(Form1->Lib.SongCount, 2);
    // "Default" has index 0, so 1 is the "Check out" that Start asks for.
    EXPECT_EQ(Settings->LibraryIndex, 1);
    const TSong *rip = SongNamed("Name - (Record) - 04) Song.ogg");
    ASSERT_TRUE(rip);
    EXPECT_EQ(rip->Album, "Record");
    EXPECT_EQ(rip->Fade, 255);
    EXPECT_EQ(Form1->Library().LB_Artist1->item(0)->text(), "All");
    Close();

    const QByteArray db = ReadBytes(Config + "/work.db");
    ASSERT_EQ(db.size(), 2 * 2784);
    // Sorted without regard to case: "Artist/..." before "Name - ...".
    EXPECT_EQ(db.mid(SongOffset::Artist + 1, static_cast<unsigned char>(db[SongOffset::Artist])), "Title");
    // A text field is a length byte and then the text: 5, then "Album". The cast keeps lengths
    // above 127 from turning negative.
    EXPECT_EQ(db.mid(SongOffset::Album + 1, static_cast<unsigned char>(db[SongOffset::Album])), "Album");
    EXPECT_EQ(db[SongOffset::Track], 5);

    // A rating given in the last run survives the next scan: the record is known.
    QByteArray rated = db;
    // The offset counts from the start of the file, so this changes the first record, "05 -
    // Title.mp3".
    rated[SongOffset::Rating] = 4;
    ASSERT_TRUE(WriteBytes(Config + "/work.db", rated));
    Start();
    ASSERT_EQ(Form1->Lib.SongCount, 2);
    EXPECT_EQ(SongNamed("05 - Title.mp3")->Rating, 4);
    Close();
    EXPECT_EQ(ReadBytes(Config + "/work.db"), rated);
}

TEST_F(LibraryLoad, DamagedDatabaseLoadsWhatIsValid) {
    TSong known;
    // The path must equal that of the scanned file, or the record would not be matched to it.
    known.SetFullPath(Music + "/Artist/Album/05 - Title.mp3");
    known.Artist = "Known";
    const SongRecordBytes record = EncodeSongRecord(known);
    QByteArray damaged(record.data(), static_cast<qsizetype>(record.size()));
    damaged += QByteArray(2784, '\x7F'); // a garbage record
    damaged += QByteArray(100, '\0');    // a cut-off record
    ASSERT_TRUE(WriteBytes(Config + "/work.db", damaged));
    Start();
    // The garbage adds no song; the second one is the .ogg, which only the scan supplies.
    ASSERT_EQ(Form1->Lib.SongCount, 2);
    // The scan alone would give the artist "Title", as in the test above, so "Known" shows that
    // the record was read.
    EXPECT_EQ(SongNamed("05 - Title.mp3")->Artist, "Known");
    EXPECT_TRUE(Form1->Lib.DatabaseLoaded);
}

} // namespace

} // namespace libraryload_test
