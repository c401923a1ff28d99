// The save of the song details window: the sound settings stored on every close, the change
// test, the question, the record and the file. Written files are read back with mutagen.
#include "support/tempdir.h"
#include "tageditor/detailssave.h"
#include "tags/flacoggtools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace detailssave_test {

namespace {

// The record most tests start from. Path ends in a slash because the file name is joined straight
// to it, Fade 255 is the value for a song that fades, and StartAt counts seconds, so 65 is shown
// as 01:05.
TSong Record() {
    TSong s;
    s.Path = "/music/";
    s.FileName = "song.mp3";
    s.Artist = "Artist";
    s.Title = "Title";
    s.Album = "Album";
    s.Year = "1999";
    s.Track = 5;
    s.TotalTracks = "12";
    s.Genre = "Rock";
    s.Fade = 255;
    s.StartAt = 65;
    return s;
}

// What the window shows for a record, before the user edits anything.
TDetailsEdits EditsOf(const TSong &s) {
    TDetailsEdits e;
    e.Artist = s.Artist.Text();
    e.Title = s.Title.Text();
    e.SubTitle = s.SubTitle.Text();
    e.GroupTitle = s.GroupTitle.Text();
    e.OrigTitle = s.OrigTitle.Text();
    e.Album = s.Album.Text();
    e.Year = s.Year.Text();
    e.OrigYear = s.OrigYear.Text();
    e.Comment = s.Comment.Text();
    e.Genre = s.Genre.Text();
    // Track 0 means no track number and is shown as an empty field, not as "0".
    e.Track = s.Track ? QString::number(s.Track) : QString();
    e.TotalTracks = s.TotalTracks.Text();
    e.Composer = s.Composer.Text();
    e.OrigArtist = s.OrigArtist.Text();
    e.Copyright = s.Copyright.Text();
    e.Orchestra = s.Orchestra.Text();
    e.Conductor = s.Conductor.Text();
    // The names differ here: the window's Remixer is the record's Interpreted, and a save writes
    // it back there.
    e.Remixer = s.Interpreted.Text();
    // Minutes and seconds are padded to two digits each: 65 gives 65 / 60 = 1 and 65 % 60 = 5, so
    // "01:05".
    e.StartAt = QString("%1:%2").arg(s.StartAt / 60, 2, 10, QChar('0')).arg(s.StartAt % 60, 2, 10, QChar('0'));
    // A fixed text, not taken from the record, because the songs in these tests set no end time. A
    // test that sets one has to fill this in itself, or the edits will not match its record.
    e.EndAt = "00:00";
    e.Mono = s.Mono;
    e.TrimStart = s.TrimStart;
    e.TrimEnd = s.TrimEnd;
    // The tick box is the reverse of the record's value: 255 leaves it off, and any other value
    // shows it on. Saving with it on stores 0.
    e.NoFade = s.Fade != 255;
    e.CustomEQ = s.CustomEQ;
    e.EQPreset = s.EQPreset;
    for (std::size_t b = 0; b < 10; ++b)
        e.EQBands[b] = s.EQBands[b];
    e.PreVolume = s.PreVolume;
    return e;
}

// One edit of an otherwise untouched window and whether it counts as a change. Edit is a plain
// function pointer, so the lambdas in the table cannot capture anything. Name becomes the test's
// name and must be unique, with letters, digits and underscores only.
struct DiffCase {
    const char *Name;
    void (*Edit)(TDetailsEdits &);
    bool Differs;
};

class DetailsChange : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DetailsChange, ComparesEveryEditWithTheRecord) {
    // The edits start equal to the record, so a difference can come only from the row's own edit.
    // The "Nothing" row checks that premise: if EditsOf and the comparison disagreed on a field,
    // it would fail.
    TDetailsEdits edits = EditsOf(Record());
    GetParam().Edit(edits);
    EXPECT_EQ(DetailsDiffer(Record(), edits), GetParam().Differs);
}

// Texts are compared with regard to case, so "title" differs from "Title". The track is compared
// as a number, so "05" equals 5, and 01:06 is 66 seconds against the record's 65.
INSTANTIATE_TEST_SUITE_P(
    DetailsSave, DetailsChange,
    ::testing::Values(DiffCase{"Nothing", [](TDetailsEdits &) {}, false},
                      // The sound settings are stored without counting as a change.
                      DiffCase{"SoundOnly", [](TDetailsEdits &e) {
                          e.EQBands[3] = 7;
                          e.PreVolume = 150;
                      }, false},
                      DiffCase{"TitleCase", [](TDetailsEdits &e) { e.Title = "title"; }, true},
                      DiffCase{"Remixer", [](TDetailsEdits &e) { e.Remixer = "DJ"; }, true},
                      DiffCase{"TrackNumber", [](TDetailsEdits &e) { e.Track = "6"; }, true},
                      DiffCase{"TrackSameNumber", [](TDetailsEdits &e) { e.Track = "05"; }, false},
                      DiffCase{"NoFadeOn", [](TDetailsEdits &e) { e.NoFade = true; }, true},
                      DiffCase{"Mono", [](TDetailsEdits &e) { e.Mono = true; }, true},
                      DiffCase{"StartTime", [](TDetailsEdits &e) { e.StartAt = "01:06"; }, true},
                      DiffCase{"EndTrim", [](TDetailsEdits &e) { e.TrimEnd = true; }, true}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(DetailsSave, TrackTextThatIsNoNumberCountsAsNoTrack) {
    TSong song = Record();
    song.Track = 0;
    TDetailsEdits edits = EditsOf(song);
    edits.Track = "A1";
    // "A1" reads as 0, which equals the record's missing track, so there is nothing to save.
    // Against track 5 the same text does count, since saving would remove the number.
    EXPECT_FALSE(DetailsDiffer(song, edits));
    song.Track = 5;
    EXPECT_TRUE(DetailsDiffer(song, edits));
}

// A save with scripted answers, counting what it asked and told.
struct Script {
    // By default the user says yes and the write succeeds; a test that wants otherwise sets these
    // before it saves.
    bool Answer = true;
    int Asked = 0, Writes = 0;
    QStringList Told;
    TagSaveResult WriteResult = TagSaveResult::Written;
    TSong Written;
    // The callbacks keep a pointer to this Script, so it has to outlive the ports and stay where
    // it is while they are in use.
    DetailsSavePorts Ports() {
        DetailsSavePorts ports;
        ports.AskSave = [this] {
            ++Asked;
            return Answer;
        };
        ports.Tell = [this](const QString &text) { Told << text; };
        ports.WriteTags = [this](const QString &, const TSong &song) {
            ++Writes;
            // A copy taken at the moment of the write, so a test can see what the file was offered
            // even when the record is put back afterwards.
            Written = song;
            TagSaveOutcome outcome;
            outcome.Result = WriteResult;
            return outcome;
        };
        return ports;
    }
};

TEST(DetailsSave, SoundSettingsAreStoredOnEveryCloseEvenAfterNo) {
    // The first round changes only sound settings and must not ask; the second also edits the
    // title, is asked once and gets a no. Both have to leave the sound settings stored.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        TSong song = Record();
        TDetailsEdits edits = EditsOf(song);
        edits.CustomEQ = true;
        edits.EQPreset = 8;
        // Ten different values, so a shifted or swapped band would show, and a negative one at the
        // end to check that the sign is kept.
        edits.EQBands = {1, 2, 3, 4, 5, 6, 7, 8, 9, -15};
        edits.PreVolume = 140;
        if (edited)
            edits.Title = "Other";
        Script script;
        script.Answer = false;
        bool changed = false;
        // Writing tags is switched on here, so the absence of a write comes from the missing or
        // declined change and not from the option.
        const DetailsSaveResult result = SaveSongDetails(song, edits, true, changed, script.Ports());
        EXPECT_EQ(result, edited ? DetailsSaveResult::Declined : DetailsSaveResult::Unchanged);
        EXPECT_EQ(script.Asked, edited ? 1 : 0);
        EXPECT_TRUE(song.CustomEQ);
        EXPECT_EQ(song.EQPreset, 8);
        EXPECT_EQ(song.EQBands, (std::array<int8_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, -15})) << "band k from bar k";
        EXPECT_EQ(song.PreVolume, 140);
        EXPECT_TRUE(changed) << "changed sound settings are for the database too";
        // The no covers the texts only: the title stays as it was although the equalizer and
        // volume in the same record have changed.
        EXPECT_EQ(song.Title, "Title");
        EXPECT_EQ(script.Writes, 0);
    }
}

TEST(DetailsSave, YesStoresTheFieldsCutToTheirLengths) {
    TSong song = Record();
    TDetailsEdits edits = EditsOf(song);
    // The record keeps ten characters of the year: eight digits, the dash and the "e".
    edits.Year = "19991231-extra";
    // Text that is no number clears the track, so the record goes from 5 to 0.
    edits.Track = "x";
    edits.NoFade = true;
    edits.Remixer = "DJ";
    edits.TrimStart = true;
    edits.StartAt = "01:30";
    Script script;
    bool changed = false;
    // The false turns off writing tags, so the save ends at the record with Saved instead of going
    // on to the file.
    EXPECT_EQ(SaveSongDetails(song, edits, false, changed, script.Ports()), DetailsSaveResult::Saved);
    EXPECT_TRUE(changed);
    EXPECT_EQ(song.Year, "19991231-e");
    EXPECT_EQ(song.Track, 0);
    EXPECT_EQ(song.Fade, 0);
    EXPECT_EQ(song.Interpreted, "DJ");
    EXPECT_TRUE(song.TrimStart);
    EXPECT_EQ(song.StartAt, 90);
    EXPECT_EQ(script.Writes, 0) << "without \"Save info as ID3-tag\" the file is left alone";
    EXPECT_TRUE(script.Told.isEmpty());
}

TEST(DetailsSave, OtherFileTypesSaveTheRecordAndSaySo) {
    TSong song = Record();
    // The extension decides: .wav is not among the types whose tags are written, so the writer is
    // not called even though the option is on. The record still takes the new title, and the user
    // is told once.
    song.FileName = "song.wav";
    TDetailsEdits edits = EditsOf(song);
    edits.Title = "New";
    Script script;
    bool changed = false;
    EXPECT_EQ(SaveSongDetails(song, edits, true, changed, script.Ports()), DetailsSaveResult::Unsupported);
    EXPECT_EQ(song.Title, "New");
    EXPECT_EQ(script.Writes, 0);
    EXPECT_EQ(script.Told, QStringList{"Changing ID3 tags only for MP3, FLAC, APE, OGG and OPUS files"});
}

// The record never holds texts its file refused; what only the library keeps is saved.
TEST(DetailsSave, AFailedWriteIsToldAndTheRecordKeepsTheFileTexts) {
    TSong song = Record();
    TDetailsEdits edits = EditsOf(song);
    edits.Title = "New";
    // The mono setting is kept by the library and not by the file, so it must survive the failed
    // write, whereas the title goes back to the old one.
    edits.Mono = true;
    Script script;
    script.WriteResult = TagSaveResult::Failed;
    bool changed = false;
    EXPECT_EQ(SaveSongDetails(song, edits, true, changed, script.Ports()), DetailsSaveResult::WriteFailed);
    EXPECT_EQ(script.Written.Title, "New") << "the file was offered the new texts";
    EXPECT_EQ(song.Title, "Title");
    EXPECT_TRUE(song.Mono);
    ASSERT_EQ(script.Told.size(), 1);
    // Only the path is checked, so the wording of the notice can change as long as it names the
    // file.
    EXPECT_TRUE(script.Told[0].contains("/music/song.mp3"));
}

// Every tag item of a file as {NAME: [texts]} (MP3: frame keys), and its picture count.
const char *kDump = R"(
import sys, json, mutagen
from mutagen.apev2 import APEv2
path = sys.argv[1]
items, pictures = {}, 0
if path.endswith('.ape'):
    for k, v in APEv2(path).items():
        items.setdefault(k.upper(), []).append(str(v))
else:
    f = mutagen.File(path)
    if path.endswith('.mp3'):
        for frame in f.tags.values():
            if frame.FrameID == 'APIC':
                pictures += 1
            else:
                items.setdefault(frame.HashKey.upper(), []).append(str(frame))
    else:
        for k, v in f.tags:
            if k.upper() == 'METADATA_BLOCK_PICTURE':
                pictures += 1
            else:
                items.setdefault(k.upper(), []).append(v)
        pictures += len(getattr(f, 'pictures', []))
print(json.dumps({'items': items, 'pictures': pictures}))
)";

// Tags another program wrote before: a title, a picture where the format has one.
const char *kPrepare = R"(
import sys, base64
from mutagen.flac import Picture
path, kind = sys.argv[1], sys.argv[2]
png = base64.b64decode('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==')
def picture():
    p = Picture(); p.type = 3; p.mime = 'image/png'; p.data = png
    return p
if kind == 'mp3':
    from mutagen.id3 import ID3, TIT2, APIC
    t = ID3(); t.add(TIT2(encoding=3, text='Old Title'))
    t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=png)); t.save(path, v2_version=4)
elif kind == 'flac':
    from mutagen.flac import FLAC
    f = FLAC(path); f['TITLE'] = 'Old Title'; f.add_picture(picture()); f.save()
elif kind in ('ogg', 'opus'):
    import mutagen
    f = mutagen.File(path); f['TITLE'] = 'Old Title'
    f['METADATA_BLOCK_PICTURE'] = base64.b64encode(picture().write()).decode(); f.save()
elif kind == 'ape':
    from mutagen.apev2 import APEv2
    t = APEv2(); t['Title'] = 'Old Title'; t.save(path)
)";

// TitleKey and ComposerKey are the names under which the dump script lists the texts, in capitals:
// ID3 frame names for MP3, field names for the others. Pictures is the count expected after the
// save; it is 0 for APE because the prepare script adds no picture there.
struct FileCase {
    const char *Kind;
    const char *TitleKey, *ComposerKey;
    int Pictures;
};

class DetailsSaveFile : public ::testing::TestWithParam<FileCase> {
protected:
    // GoogleTest builds a new fixture object for each row, so every kind works in its own folder,
    // which is deleted with the object.
    QTemporaryDir Dir;
    // Makes the song and then lets mutagen write the old title and, except for APE, a picture, so
    // the save meets tags from another program. The checks use EXPECT because ASSERT needs a
    // function that returns void.
    QString Fixture(const QString &kind) {
        const QString path = MakeSongOfKind(Dir.path(), kind);
        const ToolResult prepared = RunPython(kPrepare, {path, kind});
        EXPECT_TRUE(prepared.Ok()) << prepared.Err.toStdString();
        return path;
    }
    // Reads the file back through mutagen instead of the program's own reader, so a mistake shared
    // by writer and reader cannot hide. If the script fails, the object is empty and the
    // comparisons in the test fail too.
    static QJsonObject Dump(const QString &path) {
        const ToolResult result = RunPython(kDump, {path});
        EXPECT_TRUE(result.Ok()) << result.Err.toStdString();
        return QJsonDocument::fromJson(result.Out).object();
    }
};

TEST_P(DetailsSaveFile, TheFileCarriesTheSavedTextsAndKeepsItsPicture) {
    // The list names the encoders of all kinds, so each row asks for every one of them and not
    // just its own.
    REQUIRE_TOOLS("mutagen", "sox", "lame", "flac", "oggenc", "opusenc");
    const FileCase c = GetParam();
    const QString path = Fixture(c.Kind);
    TSong song;
    song.SetFullPath(path);
    // The record has to match what the prepare script put into the file; the edits made from it
    // then differ only in title and composer.
    song.Title = "Old Title";
    song.Fade = 255;
    TDetailsEdits edits = EditsOf(song);
    // The é lies outside ASCII, so the comparison also shows whether the writer stores the text in
    // an encoding that mutagen reads back unchanged.
    edits.Title = QString::fromUtf8("Caf\u00e9 Song");
    edits.Composer = "Composer";
    Script script;
    DetailsSavePorts ports = script.Ports();
    ports.WriteTags = nullptr; // the real writer of the file's type
    bool changed = false;
    ASSERT_EQ(SaveSongDetails(song, edits, true, changed, ports), DetailsSaveResult::TagsWritten);
    EXPECT_EQ(song.Title.Text(), edits.Title);

    const QJsonObject dump = Dump(path);
    const QJsonObject items = dump["items"].toObject();
    // The array must hold exactly one text, so an old title left beside the new one would fail the
    // test too.
    EXPECT_EQ(items[c.TitleKey].toArray(), QJsonArray{edits.Title});
    EXPECT_EQ(items[c.ComposerKey].toArray(), QJsonArray{"Composer"});
    // The count catches a picture that was lost as well as one that was written twice.
    EXPECT_EQ(dump["pictures"].toInt(), c.Pictures);
}

// The kind picks the encoder and the branch of the prepare script, and it names the test. A new
// kind needs a branch in that script and, if its tags are laid out differently, one in the dump
// script.
INSTANTIATE_TEST_SUITE_P(DetailsSave, DetailsSaveFile,
                         ::testing::Values(FileCase{"mp3", "TIT2", "TCOM", 1}, FileCase{"flac", "TITLE", "COMPOSER", 1},
                                           FileCase{"ogg", "TITLE", "COMPOSER", 1},
                                           FileCase{"opus", "TITLE", "COMPOSER", 1},
                                           FileCase{"ape", "TITLE", "COMPOSER", 0}),
                         [](const auto &info) { return std::string(info.param.Kind); });

// An emptied title leaves no empty title behind in the file.
TEST(DetailsSaveOgg, AnEmptiedTitleRemovesItsComment) {
    REQUIRE_TOOLS("mutagen", "sox", "oggenc");
    QTemporaryDir dir;
    const QString path = MakeVorbis(dir.path(), "song.ogg", {"-t", "Old Title"});
    TSong song;
    song.SetFullPath(path);
    song.Title = "Old Title";
    // Set to the value for a fading song, as in the tests above, so that NoFade starts off and the
    // emptied title is the only edit.
    song.Fade = 255;
    TDetailsEdits edits = EditsOf(song);
    edits.Title.clear();
    Script script;
    DetailsSavePorts ports = script.Ports();
    ports.WriteTags = nullptr;
    bool changed = false;
    ASSERT_EQ(SaveSongDetails(song, edits, true, changed, ports), DetailsSaveResult::TagsWritten);
    // For a missing field, get returns None, which Python prints as that word. A title comment
    // left in place with no text would print as a list holding an empty string, so the two cases
    // stay apart.
    const ToolResult titles = RunPython("import sys, mutagen; print(mutagen.File(sys.argv[1]).tags.get('title'))", {path});
    EXPECT_EQ(titles.Out.trimmed(), "None");
}

} // namespace

} // namespace detailssave_test
