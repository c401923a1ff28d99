// The tag editor's lyrics, CUE sheet and picture tabs on real files, offscreen: what the
// tabs show comes from the files, and what a save writes is read back by mutagen.
#include "support/fixturecache.h"
#include "support/tempdir.h"
#include "tageditorui/taggerfixture.h"
#include "tags/flacoggtools.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace taggertabs_test {

namespace {

// The pictures ([mime, type, sha256]) and the lyrics of a file, as mutagen reads them.
const char *kDump = R"(
import sys, json, hashlib, base64, mutagen
from mutagen.flac import Picture
p = sys.argv[1]
f = mutagen.File(p)
out = {'pictures': [], 'lyrics': None}
def add(pic):
    out['pictures'].append([pic.mime, pic.type, hashlib.sha256(pic.data).hexdigest()])
if p.lower().endswith('.mp3'):
    tags = f.tags if f.tags is not None else {}
    for a in (tags.getall('APIC') if tags else []):
        add(a)
    u = tags.getall('USLT') if tags else []
    out['lyrics'] = u[0].text if u else None
elif p.lower().endswith('.flac'):
    for a in f.pictures:
        add(a)
    out['lyrics'] = f.get('lyrics', [None])[0]
else:
    for b in f.get('metadata_block_picture', []):
        add(Picture(base64.b64decode(b)))
    out['lyrics'] = f.get('lyrics', [None])[0]
print(json.dumps(out))
)";

// What an independent reader finds in a file after a save, so the tests do not check the program's
// writing with its own reading.
struct FileTags {
    QStringList Pictures; // "mime type sha256"
    QString Lyrics;
    // Tells a file without a lyrics tag from one whose lyrics are empty; Lyrics is an empty string
    // in both.
    bool HasLyrics = false;
};

// Runs the script above on one file and turns its JSON into FileTags. A failed run is reported
// with EXPECT, because ASSERT cannot be used in a function that returns a value.
FileTags ReadTags(const QString &path) {
    const ToolResult read = RunPython(kDump, {path});
    EXPECT_TRUE(read.Ok()) << read.Err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(read.Out).object();
    FileTags tags;
    for (const QJsonValue &picture : json["pictures"].toArray()) {
        const QJsonArray p = picture.toArray();
        // Gives for example "image/png 3 " followed by the hash. Type 3 is the front cover and 4
        // the back cover, in ID3, FLAC and Ogg alike.
        tags.Pictures << QString("%1 %2 %3").arg(p[0].toString()).arg(p[1].toInt()).arg(p[2].toString());
    }
    tags.HasLyrics = !json["lyrics"].isNull();
    tags.Lyrics = json["lyrics"].toString();
    return tags;
}

// Lower-case hex, the same form as Python's hexdigest, so the two can be compared as text.
QString Sha(const QString &file) {
    return QCryptographicHash::hash(ReadBytes(file), QCryptographicHash::Sha256).toHex();
}

// Makes a one-frame picture of 24x24 in a single colour. A name ending in .png gives a PNG, any
// other name a JPEG. Different colours give different bytes, which lets a hash show which picture
// a file holds.
QString MakePicture(const QString &dir, const QString &name, const char *color) {
    const QString path = dir + "/" + name;
    const QString codec = name.endsWith(".png") ? "png" : "mjpeg";
    fixturecache::Run("ffmpeg",
                      {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       QString("color=%1:s=24x24").arg(color), "-frames:v", "1", "-c:v", codec, "-f",
                       "image2", path},
                      path);
    return path;
}

// Puts real audio files in a temporary folder behind the library's songs. A test makes the files
// and calls Place before Open, because the editor works on copies taken at the opening; it then
// acts on the tabs, saves, and reads the files again with ReadTags.
class TaggerTabs : public TaggerWindows {
protected:
    QTemporaryDir Dir;
    QStringList Played;
    // Ends with a slash, as a song's Path does, so a file name can be added directly.
    QString Root() const { return Dir.path() + "/"; }

    void SetUp() override {
        TaggerWindows::SetUp();
        Settings->SaveLyricsInTag = true;
        Settings->CoverCacheDir = Root() + "cache";
        // The store is keyed by artist and title, so the first library song has its lyrics in
        // songtext/Alpha-One.lrc.
        Window->Around.LyricsStoreFile = [this](const QString &artist, const QString &title) {
            return Root() + "songtext/" + artist + "-" + title + ".lrc";
        };
        Window->Around.ProductSite = [] { return QString("https://vyk.example"); };
        Window->PlayFile = [this](const QString &file) { Played << "play " + file; };
        Window->StopPlaying = [this] { Played << "stop"; };
        // The base class linked the forms before these hooks were set, so they are linked once
        // more.
        Window->LinkForms();
    }

    // Library song `n` becomes the file `name` in the test folder.
    void Place(int n, const QString &name) {
        Library[size_t(n)].Path = Root();
        Library[size_t(n)].FileName = name;
    }
    QString PathOf(int n) const { return Library[size_t(n)].FullPath(); }

    // Each MP3 gets the title One and the artist Alpha, the values of library song 0, whatever its
    // file name.
    QString MakeMp3(const QString &name) {
        const QString path = Root() + name;
        fixturecache::Run(
            "lame", {"--quiet", "-b", "64", "--tt", "One", "--ta", "Alpha", MakeWav(Dir.path()), path}, path);
        return path;
    }
    // Mutagen keys these frames by description, so a second picture needs a description of its own
    // or it replaces the first. The MIME type is fixed, so the picture has to be a JPEG. A failed
    // ASSERT leaves just this helper, not the test.
    void AddMp3Picture(const QString &mp3, const QString &picture, int type = 3, const QString &description = "") {
        ASSERT_TRUE(RunPython("import sys\nfrom mutagen.id3 import ID3, APIC\nt = ID3(sys.argv[1])\n"
                            "t.add(APIC(encoding=3, mime='image/jpeg', type=int(sys.argv[3]), desc=sys.argv[4], "
                            "data=open(sys.argv[2],'rb').read()))\nt.save()",
                            {mp3, picture, QString::number(type), description})
                        .Ok());
    }
    // A picture block of FLAC, or a METADATA_BLOCK_PICTURE comment of Ogg, added by mutagen.
    void AddBlockPicture(const QString &file, const QString &picture, int type, const QString &description) {
        // FLAC takes the picture as a native block. For Ogg the block is encoded as base64 and
        // added to the comments already there, so that a second call keeps the first picture.
        ASSERT_TRUE(RunPython("import sys, base64\nfrom mutagen import File\nfrom mutagen.flac import Picture\n"
                              "f = File(sys.argv[1])\npic = Picture()\npic.type = int(sys.argv[3])\n"
                              "pic.mime = 'image/jpeg'\npic.desc = sys.argv[4]\npic.data = open(sys.argv[2], 'rb').read()\n"
                              "if sys.argv[1].endswith('.flac'):\n    f.add_picture(pic)\nelse:\n"
                              "    f['metadata_block_picture'] = f.get('metadata_block_picture', []) + "
                              "[base64.b64encode(pic.write()).decode()]\nf.save()",
                              {file, picture, QString::number(type), description})
                        .Ok());
    }
    // Does what a click on a row does and waits for the queued load, so afterwards the tabs show
    // this row.
    void Load(int row) {
        Tagger->ListBox1->setCurrentRow(row);
        Tagger->ListBox1Click();
        QApplication::processEvents();
    }
};

TEST_F(TaggerTabs, StoreLyricsFillASongWithoutTagLyricsAndAreSavedIntoIt) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    MakeMp3("song.mp3");
    Place(0, "song.mp3");
    // The MP3 carries no lyrics, so the editor has to turn to the store, and it finds this file by
    // the library's artist and title.
    ASSERT_TRUE(WriteBytes(Root() + "songtext/Alpha-One.lrc", "stored line one\nstored line two\n"));
    Open({0});
    EXPECT_EQ(Tagger->Memo2->toPlainText(), "stored line one\nstored line two");
    // Lyrics taken from the store are not in the file yet; the mark is what makes the save below
    // write them.
    EXPECT_TRUE(Tagger->Model.TagChanged[0]);
    EXPECT_TRUE(Log().contains("> LYRICS Changed for song.mp3"));
    Tagger->SB_Save->click();
    EXPECT_EQ(ReadTags(PathOf(0)).Lyrics, "stored line one\nstored line two");
}

TEST_F(TaggerTabs, AMissingStoreEmptiesTheEditorWithoutAMessageOrAMark) {
    REQUIRE_TOOLS("sox", "lame");
    MakeMp3("song.mp3");
    Place(0, "song.mp3");
    Open({0});
    EXPECT_TRUE(Tagger->Memo2->toPlainText().isEmpty());
    // A song without stored lyrics is an ordinary case, so the empty editor is no edit and the row
    // stays unmarked.
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_FALSE(Tagger->Model.TagChanged[0]);
    EXPECT_FALSE(Tagger->SB_SaveLyricLocalStorage->isEnabled());
}

TEST_F(TaggerTabs, SaveLyricWritesTheStoreAndAnEmptyEditorAsksBeforeDeleting) {
    REQUIRE_TOOLS("sox", "lame");
    MakeMp3("song.mp3");
    Place(0, "song.mp3");
    Open({0});
    // Counts as typing: the button for the store becomes usable and the change is logged.
    Tagger->Memo2->setPlainText("typed words\nsecond");
    EXPECT_TRUE(Tagger->SB_SaveLyricLocalStorage->isEnabled());
    EXPECT_TRUE(Log().contains("> LYRIC TAG changed for song.mp3"));
    Tagger->SB_SaveLyricLocalStorage->click();
    const QString store = Root() + "songtext/Alpha-One.lrc";
    // The stored text ends with a line break that the editor's text does not have.
    EXPECT_EQ(ReadBytes(store), QByteArray("typed words\nsecond\n"));
    EXPECT_FALSE(Tagger->SB_SaveLyricLocalStorage->isEnabled());

    Tagger->SB_Empty_Lyric->click();
    EXPECT_FALSE(Tagger->CB_IncludeLyric->isChecked());
    for (int answer : {kModalCancel, kModalNo}) {
        Answer = answer;
        // The handler is called directly because click() does nothing on a disabled button, and
        // the button is disabled after the first refusal.
        Tagger->SB_SaveLyricLocalStorageClick();
        EXPECT_TRUE(QFile::exists(store)) << "only YES deletes";
        EXPECT_FALSE(Tagger->SB_SaveLyricLocalStorage->isEnabled());
    }
    // The two bars in a row are an empty line between the sentence and the question.
    EXPECT_EQ(Questions.last(), "WARNING|No text available.||DELETE EXISTING LYRICS?");
    Answer = kModalYes;
    Tagger->SB_SaveLyricLocalStorageClick();
    EXPECT_FALSE(QFile::exists(store));
}

TEST_F(TaggerTabs, UncheckedLyricsLeaveTheFileAndRowsNotShownKeepTheirOwn) {
    REQUIRE_TOOLS("mutagen", "sox", "flac");
    MakeFlac(Dir.path(), "a.flac", {"-T", "LYRICS=words of a"});
    MakeFlac(Dir.path(), "b.flac", {"-T", "LYRICS=words of b"});
    Place(0, "a.flac");
    Place(1, "b.flac");
    Open({0, 1});
    EXPECT_EQ(Tagger->Memo2->toPlainText(), "words of a");
    ASSERT_TRUE(Tagger->CB_IncludeLyric->isChecked());
    // Taking out the check mark leaves the text alone but marks the row, and the save then removes
    // the lyrics from the file.
    Tagger->CB_IncludeLyric->click();
    EXPECT_TRUE(Tagger->Model.TagChanged[0]);
    EXPECT_TRUE(Log().contains("> INCLUDE LYRIC TAG changed for a.flac"));
    // The second row is saved without ever being shown.
    Select({1});
    // Marks row 1 for saving although its lyrics were never loaded. If the save wrote the lyrics
    // tab's text for it, b.flac would lose its own words or get those of a.flac.
    Tagger->Button12->click();
    Tagger->SB_Save->click();
    EXPECT_FALSE(ReadTags(PathOf(0)).HasLyrics);
    EXPECT_EQ(ReadTags(PathOf(1)).Lyrics, "words of b");
}

TEST_F(TaggerTabs, CueSheetOfASingleSongIsShownAndWrittenBesideIt) {
    REQUIRE_TOOLS("sox", "flac");
    MakeFlac(Dir.path(), "album.flac");
    Place(0, "album.flac");
    // Windows line ends and a time with frames, 03:25:40, are there on purpose: the checks below
    // show what becomes of both.
    ASSERT_TRUE(WriteBytes(Root() + "album.cue",
                           "REM GENRE \"Rock\"\r\nREM DATE 1999\r\nPERFORMER \"Alpha\"\r\nTITLE \"Album\"\r\n"
                           "FILE \"album.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"First\"\r\n"
                           "    PERFORMER \"Ann\"\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
                           "    TITLE \"Second\"\r\n    PERFORMER \"Bob\"\r\n    INDEX 01 03:25:40\r\n"));
    Open({0});
    EXPECT_EQ(Tagger->Label_CUE->text(), "CUE Sheet found");
    EXPECT_TRUE(Log().contains("   CUE Sheet found ..."));
    EXPECT_EQ(Tagger->Edit_AlbumCUE->text(), "Album");
    EXPECT_EQ(Tagger->Edit_Year->text(), "1999");
    EXPECT_EQ(Tagger->Edit_Genre->text(), "Rock");
    // Year and genre stand in the editors without being written to the working copy, so opening an
    // album with a sheet gives nothing to save.
    EXPECT_FALSE(Tagger->Model.TagChanged[0]) << "the sheet's values are shown, not applied";
    ASSERT_EQ(Tagger->StringGridCue->rowCount(), 2);
    // The columns are track number, performer, title and start time; the time is shown without its
    // frames.
    EXPECT_EQ(Tagger->StringGridCue->item(1, 0)->text(), "2");
    EXPECT_EQ(Tagger->StringGridCue->item(1, 1)->text(), "Bob");
    EXPECT_EQ(Tagger->StringGridCue->item(1, 3)->text(), "03:25");
    EXPECT_TRUE(Tagger->ScrollBox1->isEnabled());

    // The sheet puts its texts between double quotes, so a double quote inside a title has to
    // become a single one when written.
    Tagger->StringGridCue->item(0, 2)->setText("New \"first\"");
    Tagger->SB_SaveCUE->click();
    EXPECT_TRUE(Log().contains("> Saved CUE changes ..."));
    // The result goes to album.cue2 and the sheet that was read stays as it was. The written lines
    // end in a plain line feed.
    const QString written = QString::fromUtf8(ReadBytes(Root() + "album.cue2"));
    EXPECT_TRUE(written.startsWith("REM GENRE \"Rock\"\nREM DATE 1999\n"
                                   "REM COMMENT \"Vyk Music Player <https://vyk.example>\"\n"
                                   "PERFORMER \"Alpha\"\nTITLE \"Album\"\nFILE \"album.flac\" WAVE\n"
                                   "  TRACK 01 AUDIO\n    TITLE \"New 'first'\"\n"))
        << written.toStdString();
    // Written from the grid's "03:25", so the 40 frames of the original come out as 00.
    EXPECT_TRUE(written.endsWith("    INDEX 01 03:25:00\n"));

    // Loaded again, the row shows the sheet beside it, not the one written.
    Tagger->Model.CurrentRow = -1;
    Load(0);
    EXPECT_EQ(Tagger->StringGridCue->item(0, 2)->text(), "First");
}

TEST_F(TaggerTabs, WithSeveralRowsTheCueSheetIsNotRead) {
    REQUIRE_TOOLS("sox", "flac");
    MakeFlac(Dir.path(), "album.flac");
    Place(0, "album.flac");
    ASSERT_TRUE(WriteBytes(Root() + "album.cue", "FILE \"album.flac\" WAVE\n  TRACK 01 AUDIO\n"));
    // The same kind of sheet lies beside the song as in the test before, but two rows are open,
    // and then it is not looked for.
    Open({0, 1});
    EXPECT_EQ(Tagger->StringGridCue->rowCount(), 0);
    EXPECT_FALSE(Log().contains("   CUE Sheet found ..."));
}

TEST_F(TaggerTabs, ListenButtonsStopThenPlayTheSongsFile) {
    Open({0, 1});
    Tagger->SB_PlayFromCue->click();
    Tagger->SB_Stop2->click();
    // Only the list's current row changes, with no load after it; the play button goes by that
    // row. Each play is preceded by a stop, which gives six entries for four clicks.
    Tagger->ListBox1->setCurrentRow(1);
    Tagger->SB_Play->click();
    Tagger->SB_Stop->click();
    EXPECT_EQ(Played, (QStringList{"stop", "play /music/01 - Alpha - One.mp3", "stop", "stop",
                                   "play /music/02 - Beta - Two.flac", "stop"}));
}

TEST_F(TaggerTabs, Mp3PictureIsShownReplacedByAChosenOneAndCleared) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "ffmpeg");
    AddMp3Picture(MakeMp3("song.mp3"), MakePicture(Dir.path(), "own.jpg", "red"));
    Place(0, "song.mp3");
    // Two rows are opened because with a single one the picture would not be read on load.
    Open({0, 1});
    ASSERT_FALSE(Tagger->Image2->pixmap().isNull()) << "with several rows the picture is read on load";
    EXPECT_TRUE(Tagger->CB_IncludeCDCover->isChecked());
    EXPECT_TRUE(Tagger->CB_IncludeCDCover->isEnabled());

    const QString png = MakePicture(Dir.path(), "new.png", "green");
    Tagger->ChooseOpenFile = [png](const QString &) { return png; };
    // A real mouse event is sent to the label, so the way from the widget to Image2Click is tested
    // too; other tests call the handler directly.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Tagger->Image2, &click);
    EXPECT_EQ(Tagger->Model.CoverFiles[0], png);
    EXPECT_TRUE(Tagger->Model.CoverChanged[0]);
    EXPECT_TRUE(Tagger->Model.TagChanged[0]) << "the save writes the chosen picture";
    Tagger->SB_Save->click();
    // The hash equals that of the chosen PNG, and the old red JPEG of the same type is gone.
    EXPECT_EQ(ReadTags(PathOf(0)).Pictures, QStringList{"image/png 3 " + Sha(png)}) << "its own bytes, never re-encoded";

    Tagger->SB_ClearPicture->click();
    // With the picture cleared there is nothing to include, so the box is disabled; the save then
    // takes the picture out of the file.
    EXPECT_FALSE(Tagger->CB_IncludeCDCover->isEnabled());
    Tagger->SB_Save->click();
    EXPECT_TRUE(ReadTags(PathOf(0)).Pictures.isEmpty());
}

TEST_F(TaggerTabs, APictureNeverReadSurvivesTheSave) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "ffmpeg");
    const QString own = MakePicture(Dir.path(), "own.jpg", "red");
    AddMp3Picture(MakeMp3("song.mp3"), own);
    Place(0, "song.mp3");
    Open({0});
    EXPECT_TRUE(Tagger->Image2->pixmap().isNull()) << "one row: not read on load";
    Tagger->Edit_Artist->setText("Gamma");
    // setText does not emit this signal, which normally follows Enter or leaving the field, so it
    // is sent by hand to apply the new artist.
    emit Tagger->Edit_Artist->editingFinished();
    Tagger->SB_Save->click();
    // An empty picture tab here means "not read", not "cleared". The save writes the artist and
    // has to leave the picture's bytes alone.
    EXPECT_EQ(ReadTags(PathOf(0)).Pictures, QStringList{"image/jpeg 3 " + Sha(own)});
}

TEST_F(TaggerTabs, PictureGivenToTheSelectionReachesEveryTypeWhenSaved) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "flac", "oggenc", "ffmpeg");
    MakeMp3("song.mp3");
    Place(0, "song.mp3");
    // MakeFlac returns the full path; cutting off the root leaves the bare name that Place
    // expects.
    Place(1, MakeFlac(Dir.path(), "b.flac").mid(Root().size()));
    Place(2, MakeVorbis(Dir.path(), "c.ogg").mid(Root().size()));
    Open({0, 1, 2});
    const QString jpeg = MakePicture(Dir.path(), "given.jpg", "blue");
    Tagger->ChooseOpenFile = [jpeg](const QString &) { return jpeg; };
    // Chosen for the loaded row 0, which is not part of the selection below but is saved with the
    // same picture.
    Tagger->Image2Click();
    Select({1, 2});
    // Hands the chosen picture to rows 1 and 2 and marks them. No file is written before the save.
    Tagger->ButtonID3Selected_Pictures->click();
    for (int row : {1, 2}) {
        EXPECT_TRUE(Tagger->Model.CoverChanged[row]);
        EXPECT_EQ(Tagger->Model.CoverFiles[row], jpeg);
        EXPECT_TRUE(Tagger->Model.TagChanged[row]) << "given and marked: the next save writes it";
    }
    EXPECT_TRUE(Log().contains("> CD Cover changed for b.flac"));
    Tagger->SB_Save->click();
    // The same JPEG arrives unchanged as the only picture in MP3, FLAC and Ogg, in each case as
    // type 3.
    for (int n : {0, 1, 2})
        EXPECT_EQ(ReadTags(PathOf(n)).Pictures, QStringList{"image/jpeg 3 " + Sha(jpeg)}) << n;
}

// A picture chosen for one row, then given to a selection while another row, without a
// picture of its own, is the loaded one: that row is written with the given picture too.
TEST_F(TaggerTabs, PictureGivenToTheSelectionReachesTheLoadedRow) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "ffmpeg");
    for (int n : {0, 1, 2, 3}) {
        const QString name = QString("song%1.mp3").arg(n);
        MakeMp3(name);
        Place(n, name);
    }
    Open({0, 1, 2, 3});
    Load(0);
    const QString jpeg = MakePicture(Dir.path(), "given.jpg", "blue");
    Tagger->ChooseOpenFile = [jpeg](const QString &) { return jpeg; };
    Tagger->Image2Click();
    // Leaves the row for which the picture was chosen. The tab is empty now, so the button cannot
    // take the picture from what is shown.
    Load(3);
    ASSERT_TRUE(Tagger->Image2->pixmap().isNull()) << "the loaded row has no picture of its own";
    Select({0, 1, 2, 3});
    Tagger->ButtonID3Selected_Pictures->click();
    EXPECT_FALSE(Tagger->Image2->pixmap().isNull()) << "the tab shows what the loaded row gets";
    EXPECT_TRUE(Tagger->CB_IncludeCDCover->isChecked());
    // Marks the selected rows once more, so the save covers all four, the loaded row 3 included.
    Tagger->Button12->click();
    Tagger->SB_Save->click();
    for (int n : {0, 1, 2, 3})
        EXPECT_EQ(ReadTags(PathOf(n)).Pictures, QStringList{"image/jpeg 3 " + Sha(jpeg)}) << n;
}

// An MP3 with a front and a back cover: each picture action takes out only the pictures of
// the type it changes, as in FLAC; the back cover the tab never showed stays.
TEST_F(TaggerTabs, Mp3PictureActionsKeepThePicturesOfOtherTypes) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "ffmpeg");
    const QString front = MakePicture(Dir.path(), "front.jpg", "red");
    const QString back = MakePicture(Dir.path(), "back.jpg", "blue");
    for (int n : {0, 1, 2}) {
        const QString name = QString("song%1.mp3").arg(n);
        MakeMp3(name);
        AddMp3Picture(Root() + name, front);
        // Type 4 with its own description, so that it stands beside the front cover as a second
        // frame.
        AddMp3Picture(Root() + name, back, 4, "Back");
        Place(n, name);
    }
    const QString backCover = "image/jpeg 4 " + Sha(back);
    Open({0, 1, 2});
    Load(0);
    const QString chosen = MakePicture(Dir.path(), "chosen.png", "green");
    Tagger->ChooseOpenFile = [chosen](const QString &) { return chosen; };
    Tagger->Image2Click();
    Tagger->SB_Save->click();
    // The list compares type and hash together: the front cover is the new PNG, and the back cover
    // has kept its bytes.
    EXPECT_EQ(ReadTags(PathOf(0)).Pictures, (QStringList{"image/png 3 " + Sha(chosen), backCover})) << "replaced";

    // Loaded again after the save, then cleared; type 3 goes and the back cover has to survive
    // that as well.
    Load(0);
    Tagger->SB_ClearPicture->click();
    Tagger->SB_Save->click();
    EXPECT_EQ(ReadTags(PathOf(0)).Pictures, QStringList{backCover}) << "cleared";

    // Given to the selection: every row is written at the next save, and the row that
    // cannot be written is named.
    ASSERT_TRUE(QFile::setPermissions(PathOf(2), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // Kept to show below that the failed save left this file exactly as it was.
    const QByteArray readOnly = ReadBytes(PathOf(2));
    Load(1);
    // Row 1 gets the picture first and passes it on to the selection. Row 0 lost its front cover
    // above and receives one again.
    Tagger->Image2Click();
    Select({0, 1, 2});
    Tagger->ButtonID3Selected_Pictures->click();
    // Emptied so that the single message counted below belongs to this save.
    Messages.clear();
    Tagger->SB_Save->click();
    for (int n : {0, 1})
        EXPECT_EQ(ReadTags(PathOf(n)).Pictures, (QStringList{"image/png 3 " + Sha(chosen), backCover})) << n;
    EXPECT_EQ(ReadBytes(PathOf(2)), readOnly);
    ASSERT_EQ(Messages.size(), 1);
    // The message names the file that failed and not one that was written; the failure of row 2
    // does not stop rows 0 and 1.
    EXPECT_TRUE(Messages[0].contains(PathOf(2))) << Messages[0].toStdString();
    EXPECT_FALSE(Messages[0].contains(PathOf(1))) << Messages[0].toStdString();
}

// FLAC and Ogg files with a front and a back cover: "Clear CD Cover" takes out the picture
// the tab showed, and the back cover stays.
TEST_F(TaggerTabs, FlacAndOggClearedPictureKeepsThePicturesOfOtherTypes) {
    REQUIRE_TOOLS("mutagen", "sox", "flac", "oggenc", "ffmpeg");
    const QString front = MakePicture(Dir.path(), "front.jpg", "red");
    const QString back = MakePicture(Dir.path(), "back.jpg", "blue");
    const QStringList files = {MakeFlac(Dir.path(), "b.flac"), MakeVorbis(Dir.path(), "c.ogg")};
    for (int n = 0; n < int(files.size()); ++n) {
        AddBlockPicture(files[n], front, 3, "Front");
        AddBlockPicture(files[n], back, 4, "Back");
        Place(n, files[n].mid(Root().size()));
    }
    // Two rows again, so the picture is read on load; clearing acts on the picture the tab shows.
    Open({0, 1});
    for (int n = 0; n < int(files.size()); ++n) {
        Load(n);
        ASSERT_FALSE(Tagger->Image2->pixmap().isNull()) << n;
        Tagger->SB_ClearPicture->click();
        Tagger->SB_Save->click();
        // Only the back cover is left, both as a native FLAC block and as an Ogg comment.
        EXPECT_EQ(ReadTags(PathOf(n)).Pictures, QStringList{"image/jpeg 4 " + Sha(back)}) << files[n].toStdString();
    }
}

TEST_F(TaggerTabs, APictureFileThatCannotBeLoadedIsRefused) {
    REQUIRE_TOOLS("sox", "lame");
    MakeMp3("song.mp3");
    Place(0, "song.mp3");
    Open({0});
    // The extension is right and the content is not, so the refusal has to come from loading the
    // picture, not from its name.
    ASSERT_TRUE(WriteBytes(Root() + "notes.jpg", "not a picture"));
    Tagger->ChooseOpenFile = [this](const QString &) { return Root() + "notes.jpg"; };
    Tagger->Image2Click();
    EXPECT_EQ(Messages, QStringList{"Wrong Picture Format"});
    // The single blank stays in place of a path, so the refused file is neither remembered nor
    // marked for the save.
    EXPECT_EQ(Tagger->Model.CoverFiles[0], " ");
    EXPECT_FALSE(Tagger->CB_IncludeCDCover->isEnabled());
    EXPECT_FALSE(Tagger->Model.TagChanged[0]);
}

TEST_F(TaggerTabs, SavePictureAsAsksBeforeReplacingAFile) {
    REQUIRE_TOOLS("sox", "lame", "ffmpeg");
    MakeMp3("song.mp3");
    Place(0, "song.mp3");
    Library[0].Artist = "The Band";
    Library[0].Album = "Best Of";
    // The cache name comes from artist and album in lower case without blanks: "The Band" and
    // "Best Of" give theband-bestof. The picture is made in the test folder and moved into the
    // cache, which must exist before the rename.
    const QString cached = MakePicture(Dir.path(), "theband-bestof.jpg", "yellow");
    QDir().mkpath(Root() + "cache");
    ASSERT_TRUE(QFile::rename(cached, Root() + "cache/theband-bestof.jpg"));
    Open({0});
    // Finds the cached picture and treats it like one chosen by hand, with its path and its mark
    // set.
    Tagger->SB_SearchCDCover->click();
    EXPECT_EQ(Tagger->Model.CoverFiles[0], Root() + "cache/theband-bestof.jpg");
    EXPECT_TRUE(Tagger->Model.CoverChanged[0]);
    ASSERT_FALSE(Tagger->Image2->pixmap().isNull());

    const QString target = Root() + "exported.jpg";
    // Different content under the target name, so the refusal can be told from an overwrite by
    // reading the file.
    ASSERT_TRUE(WriteBytes(target, "older file"));
    Tagger->ChooseSaveFile = [target](const QString &, const QString &) { return target; };
    Answer = kModalNo;
    Tagger->SB_SavePictureAs->click();
    // NO ends in a message and leaves the older file; the second click asks again and, after YES,
    // replaces it.
    EXPECT_EQ(Messages.last(), "Saving has been cancelled");
    EXPECT_EQ(ReadBytes(target), QByteArray("older file"));
    EXPECT_EQ(Questions.last(), "WARNING|" + target + "|already exists|OVERWRITE ?");
    Answer = kModalYes;
    Tagger->SB_SavePictureAs->click();
    EXPECT_EQ(ReadBytes(target), ReadBytes(Root() + "cache/theband-bestof.jpg")) << "a JPEG is written as it is";
    EXPECT_EQ(Messages.last(), "CD Cover saved as " + target);
}

} // namespace

} // namespace taggertabs_test
