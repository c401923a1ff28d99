// The tag editor's writers, checked by reading the saved files with python3-mutagen: what
// the editor changed is in the file once, and what it does not know is still there.
#include "support/tempdir.h"
#include "tageditor/tagsave.h"
#include "tags/flacoggtools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tagsave_test {

namespace {

// Every tag item of a file as [name, text] pairs (names upper case, binary values as
// "<binary N>"), and its pictures as [mime, type, size, sha256].
const char *kDump = R"(
import sys, json, hashlib, mutagen
from mutagen.apev2 import APEv2
path = sys.argv[1]
items, pictures = [], []
if path.lower().endswith('.ape'):
    for k, v in APEv2(path).items():
        items.append([k.upper(), str(v) if v.kind == 0 else '<binary %d>' % len(v.value)])
else:
    f = mutagen.File(path)
    if path.lower().endswith('.mp3'):
        for frame in f.tags.values():
            if frame.FrameID == 'APIC':
                pictures.append([frame.mime, int(frame.type), len(frame.data), hashlib.sha256(frame.data).hexdigest()])
            else:
                items.append([frame.HashKey.upper(), str(frame)])
    else:
        for k, v in f.tags:
            if k.upper() == 'METADATA_BLOCK_PICTURE':
                import base64
                from mutagen.flac import Picture
                p = Picture(base64.b64decode(v))
                pictures.append([p.mime, p.type, len(p.data), hashlib.sha256(p.data).hexdigest()])
            else:
                items.append([k.upper(), v])
        for p in getattr(f, 'pictures', []):
            pictures.append([p.mime, p.type, len(p.data), hashlib.sha256(p.data).hexdigest()])
print(json.dumps({'items': items, 'pictures': pictures}))
)";

// Writes foreign data the editor does not know with mutagen, the way another tagger would.
const char *kPrepare = R"(
import sys, base64
from mutagen.flac import Picture
path, kind, png = sys.argv[1], sys.argv[2], open(sys.argv[3], 'rb').read()
def picture():
    p = Picture(); p.type = 3; p.mime = 'image/png'; p.desc = 'front'; p.data = png
    return p
if kind == 'mp3':
    from mutagen.id3 import ID3, TIT2, TPE1, COMM, TXXX, APIC, USLT, WXXX, TRCK
    t = ID3()
    t.add(TIT2(encoding=3, text='Old Title')); t.add(TPE1(encoding=3, text='Old Artist'))
    t.add(TRCK(encoding=3, text='3/12'))
    t.add(COMM(encoding=3, lang='eng', desc='', text='old comment'))
    t.add(TXXX(encoding=3, desc='REPLAYGAIN_TRACK_GAIN', text='-6.5 dB'))
    t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=png))
    t.add(APIC(encoding=3, mime='image/png', type=4, desc='back', data=png + b'x'))
    t.add(USLT(encoding=3, lang='eng', desc='', text='la la la'))
    t.add(WXXX(encoding=3, desc='', url='http://example.invalid/song'))
    t.save(path, v2_version=4)
elif kind == 'flac':
    from mutagen.flac import FLAC
    f = FLAC(path)
    f['TITLE'] = 'Old Title'; f['ARTIST'] = 'Old Artist'; f['COMMENT'] = 'old comment'
    f['ALBUMARTIST'] = 'Various'; f['TRACKNUMBER'] = '3'; f['LYRICS'] = 'la la la'
    f['URL'] = 'http://example.invalid/song'
    f.add_picture(picture()); f.save()
elif kind in ('ogg', 'opus'):
    import mutagen
    f = mutagen.File(path)
    f['TITLE'] = 'Old Title'; f['ARTIST'] = ['Old Artist', 'Second Artist']; f['COMMENT'] = 'old comment'
    f['ALBUMARTIST'] = 'Various'; f['copyright'] = 'old copyright'; f['TRACKNUMBER'] = '3'
    f['METADATA_BLOCK_PICTURE'] = base64.b64encode(picture().write()).decode()
    f.save()
elif kind == 'ape':
    from mutagen.apev2 import APEv2, APEValue, BINARY
    t = APEv2()
    t['Title'] = 'Old Title'; t['Artist'] = 'Old Artist'; t['Comment'] = 'old comment'
    t['Year'] = '1999'; t['Track'] = '3'; t['REPLAYGAIN_TRACK_GAIN'] = '-6.5 dB'
    t['Cover Art (Front)'] = APEValue(b'front.png\x00' + png, BINARY)
    t.save(path)
)";

// A 2 x 2 PNG, enough for every reader to know it as one.
QByteArray TinyPng() {
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==");
}

// Items is a list of pairs and not a map, so a name that occurs twice in the file stays visible as
// two entries.
struct Dump {
    std::vector<std::pair<QString, QString>> Items;
    std::vector<QJsonArray> Pictures;
    // The name must match exactly and in upper case, as kDump writes it. All values come back, so
    // comparing with a one-element list checks the text and also that the item is there only once.
    QStringList Values(const QString &name) const {
        QStringList values;
        for (const auto &[key, value] : Items)
            if (key == name)
                values << value;
        return values;
    }
    // ID3 comment keys carry description and language after the frame name, for example
    // "COMM::ENG", so an exact search for "COMM" would find nothing.
    bool HasPrefix(const QString &prefix) const {
        for (const auto &item : Items)
            if (item.first.startsWith(prefix))
                return true;
        return false;
    }
};

// A failed script is recorded with EXPECT and does not stop the test: its output then parses to an
// empty object and the Dump is empty. Later checks for absence would pass on that, but the
// recorded failure still fails the test.
Dump ReadWithMutagen(const QString &path) {
    Dump dump;
    const ToolResult result = RunPython(kDump, {path});
    EXPECT_TRUE(result.Ok()) << result.Err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(result.Out).object();
    // Each item is the [name, text] pair printed by the script, in the order mutagen returned it.
    for (const QJsonValue item : root["items"].toArray())
        dump.Items.emplace_back(item.toArray()[0].toString(), item.toArray()[1].toString());
    for (const QJsonValue picture : root["pictures"].toArray())
        dump.Pictures.push_back(picture.toArray());
    return dump;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own empty
// folder, which is removed with its files when Dir is destroyed.
class TagSaveFiles : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    // A short tone encoded for the format, with the foreign data written by mutagen.
    QString Fixture(const QString &kind) {
        // The song must exist before kPrepare runs, because for FLAC, Ogg and Opus the script
        // opens the file and adds to it. The picture is written first as well, since the script
        // reads it for each kind. Calling this repeatedly in one test only rewrites front.png with
        // the same bytes.
        const QString path = MakeSongOfKind(Dir.path(), kind);
        const QString png = Dir.path() + "/front.png";
        WriteBytes(png, TinyPng());
        const ToolResult prepared = RunPython(kPrepare, {path, kind, png});
        EXPECT_TRUE(prepared.Ok()) << prepared.Err.toStdString();
        return path;
    }

    // Comment, Genre and Year are left unset. Track 5 with total "12" separates the formats: Ogg
    // and Opus store "5/12", the others plain "5".
    static TSong EditedSong() {
        TSong s;
        s.Title = "New Title";
        s.Artist = "New Artist";
        s.Album = "New Album";
        s.Copyright = "new copyright";
        s.Track = 5;
        s.TotalTracks = "12";
        // The comment was emptied in the editor.
        return s;
    }
};

// Per format: the name each edited field has in the dump, and the foreign data that must stay.
struct FormatCase {
    const char *Kind;
    const char *TitleKey, *ArtistKey, *CommentPrefix, *TrackKey, *TrackText;
    const char *ForeignKey, *ForeignValue;
    // Number of pictures expected after the save. It is 0 for APE because kDump fills no pictures
    // for that format; there the cover shows up among the items as "<binary N>".
    int Pictures;
};

// TagSaveFiles already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base and make its members ambiguous.
class SaveEachFormat : public TagSaveFiles, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SaveEachFormat, WritesTheEditsOnceAndKeepsWhatTheEditorDoesNotKnow) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "flac", "oggenc", "opusenc");
    const FormatCase c = GetParam();
    const QString path = Fixture(c.Kind);
    const Dump before = ReadWithMutagen(path);
    // Makes sure the foreign tags really went in. Without old values in the file, the checks below
    // could not tell replacing from plain adding.
    ASSERT_EQ(before.Values(c.TitleKey), QStringList{"Old Title"});

    // The empty request says nothing about lyrics or pictures, so whatever the file holds of them
    // has to survive.
    const TagSaveOutcome outcome = SaveSongTags(path, EditedSong(), {});
    ASSERT_EQ(outcome.Result, TagSaveResult::Written) << outcome.Log.join("\n").toStdString();

    const Dump after = ReadWithMutagen(path);
    EXPECT_EQ(after.Values(c.TitleKey), QStringList{"New Title"});
    EXPECT_EQ(after.Values(c.ArtistKey), QStringList{"New Artist"});
    EXPECT_FALSE(after.HasPrefix(c.CommentPrefix)) << "the emptied comment is removed";
    EXPECT_EQ(after.Values(c.TrackKey), QStringList{c.TrackText});
    EXPECT_EQ(after.Values(c.ForeignKey), QStringList{c.ForeignValue});
    EXPECT_EQ(static_cast<int>(after.Pictures.size()), c.Pictures);
    // No item name the editor writes comes twice.
    std::map<QString, int> counts;
    for (const auto &item : after.Items)
        ++counts[item.first];
    for (const auto &[name, count] : counts)
        EXPECT_EQ(count, 1) << name.toStdString();
}

// The MP3 row starts from a TRCK of "3/12" and ends at "5", so the old total must not linger. The
// kind doubles as the test's name, which works because GoogleTest accepts letters and digits there
// and no kind occurs twice.
INSTANTIATE_TEST_SUITE_P(
    TagSave, SaveEachFormat,
    ::testing::Values(
        // MP3: TXXX ReplayGain, both pictures, lyrics and link survive; TRCK is the track alone.
        FormatCase{"mp3", "TIT2", "TPE1", "COMM", "TRCK", "5", "TXXX:REPLAYGAIN_TRACK_GAIN", "-6.5 dB", 2},
        // FLAC: ALBUMARTIST and the PICTURE block survive; the track is a plain number.
        FormatCase{"flac", "TITLE", "ARTIST", "COMMENT", "TRACKNUMBER", "5", "ALBUMARTIST", "Various", 1},
        // Ogg and Opus: the second artist goes, the lower-case copyright is updated in place,
        // the picture comment stays; the track carries its total.
        FormatCase{"ogg", "TITLE", "ARTIST", "COMMENT", "TRACKNUMBER", "5/12", "COPYRIGHT", "new copyright", 1},
        FormatCase{"opus", "TITLE", "ARTIST", "COMMENT", "TRACKNUMBER", "5/12", "ALBUMARTIST", "Various", 1},
        // APE: the cover item and ReplayGain survive; the old "Track" and "Year" variants are
        // replaced by the editor's own names, never kept beside them.
        FormatCase{"ape", "TITLE", "ARTIST", "COMMENT", "TRACKNUMBER", "5", "REPLAYGAIN_TRACK_GAIN", "-6.5 dB",
                   0}),
    [](const auto &info) { return std::string(info.param.Kind); });

TEST_F(TagSaveFiles, ApeVariantsAreReplacedNotKeptBeside) {
    REQUIRE_TOOLS("mutagen");
    const QString path = Fixture("ape");
    TSong song = EditedSong();
    // EditedSong sets no year. One is needed here so that the fixture's "Year" item of 1999 has a
    // new value to give way to.
    song.Year = "2001";
    ASSERT_EQ(SaveSongTags(path, song, {}).Result, TagSaveResult::Written);
    const Dump after = ReadWithMutagen(path);
    // The writer's names are DATE and TRACKNUMBER, the fixture's are Year and Track. If the old
    // ones stayed, the file would hold two contradicting years and track numbers.
    EXPECT_EQ(after.Values("DATE"), QStringList{"2001"});
    EXPECT_TRUE(after.Values("YEAR").isEmpty());
    EXPECT_TRUE(after.Values("TRACK").isEmpty());
    // Only the presence of the cover is checked, as the dump shows a binary item by its length and
    // not by its bytes.
    EXPECT_EQ(after.Values("COVER ART (FRONT)").size(), 1);
    // Empty fields get no item at all.
    EXPECT_TRUE(after.Values("GENRE").isEmpty());
}

TEST_F(TagSaveFiles, KeptLyricsAndLinkStayAndGivenLyricsReplaceThem) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "flac");
    // The three saves of each round work on the same file and build on each other: lyrics kept,
    // then replaced, then removed.
    for (const char *kind : {"mp3", "flac"}) {
        SCOPED_TRACE(kind);
        const QString path = Fixture(kind);
        // The ID3 key consists of the frame name, an empty description and the language, raised to
        // upper case by kDump.
        const QString lyricsKey = QString(kind) == "mp3" ? "USLT::ENG" : "LYRICS";
        const QString linkKey = QString(kind) == "mp3" ? "WXXX:" : "URL";
        ASSERT_EQ(SaveSongTags(path, EditedSong(), {}).Result, TagSaveResult::Written);
        Dump after = ReadWithMutagen(path);
        EXPECT_EQ(after.Values(lyricsKey), QStringList{"la la la"}) << "lyrics never loaded stay";
        EXPECT_EQ(after.Values(linkKey), QStringList{"http://example.invalid/song"});

        TagSaveRequest request;
        request.Lyrics = "new words";
        ASSERT_EQ(SaveSongTags(path, EditedSong(), request).Result, TagSaveResult::Written);
        EXPECT_EQ(ReadWithMutagen(path).Values(lyricsKey), QStringList{"new words"});
        // Assigning an empty string is not the same as never assigning Lyrics. The first save left
        // it unset and the old text stayed; set but empty, it takes the lyrics out of the file.
        request.Lyrics = QString();
        ASSERT_EQ(SaveSongTags(path, EditedSong(), request).Result, TagSaveResult::Written);
        // An empty list means that the item is gone altogether. An item left behind with an empty
        // text would still give one entry.
        EXPECT_TRUE(ReadWithMutagen(path).Values(lyricsKey).isEmpty());
    }
}

// The chosen picture goes in as its own bytes and type; a cleared one leaves no picture.
TEST_F(TagSaveFiles, PictureReplacedWithItsOwnBytesOrRemoved) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "flac", "oggenc", "opusenc");
    QByteArray png = TinyPng();
    // The extra bytes give this picture another hash than the front cover the fixture put in. With
    // equal bytes, finding the hash after the save would not prove that anything was replaced.
    png.append("different");
    // APE is not in this list: kDump reports no pictures for it, so neither the hash nor the
    // removal could be checked this way.
    for (const char *kind : {"mp3", "flac", "ogg", "opus"}) {
        SCOPED_TRACE(kind);
        const QString path = Fixture(kind);
        TagSaveRequest request;
        request.Picture.Action = TagSavePicture::Change::Replace;
        request.Picture.Bytes = png;
        ASSERT_EQ(SaveSongTags(path, EditedSong(), request).Result, TagSaveResult::Written);
        const Dump replaced = ReadWithMutagen(path);
        bool found = false;
        // The new picture is looked up by its hash because the MP3 also holds a back cover and the
        // order of the pictures is not promised.
        for (const QJsonArray &picture : replaced.Pictures)
            if (picture[3].toString() == QString(Sha256(png))) {
                found = true;
                EXPECT_EQ(picture[0].toString(), "image/png");
                // The request names no type. 3 is the front cover type that the fixture's picture
                // had.
                EXPECT_EQ(picture[1].toInt(), 3) << "a front cover stays a front cover";
            }
        // Without this check a file that lost the picture would pass, since the loop's
        // expectations run only on a match.
        EXPECT_TRUE(found);

        // The removal takes out the front cover the tab shows; the MP3's back cover, which the
        // user never saw there, stays.
        request.Picture = {TagSavePicture::Change::Remove, {}};
        ASSERT_EQ(SaveSongTags(path, EditedSong(), request).Result, TagSaveResult::Written);
        const Dump removed = ReadWithMutagen(path);
        if (QString(kind) == "mp3") {
            // The fixture's MP3 has pictures of type 3 and 4, and only type 4 may remain. The size
            // is asserted first because the next line reads element 0.
            ASSERT_EQ(removed.Pictures.size(), 1u);
            EXPECT_EQ(removed.Pictures[0][1].toInt(), 4);
        } else {
            // These formats got a single picture from the fixture, the front cover, so none is
            // left.
            EXPECT_TRUE(removed.Pictures.empty());
        }
    }
}

struct TrackCase {
    const char *Existing; // TRACKNUMBER before, "" for none
    int Track;
    // Both "0" and "" mean that no total is known; the track is then written without a slash.
    const char *Total;
    // All TRACKNUMBER values expected after the save. An empty list means that there must be none.
    QStringList Want;
};

class OggTrackNumber : public TagSaveFiles, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(OggTrackNumber, IsWrittenOnceWithItsTotal) {
    REQUIRE_TOOLS("mutagen", "sox", "oggenc");
    const TrackCase c = GetParam();
    // The encoder option -N writes a track number while the file is made. Without it the file
    // starts with no TRACKNUMBER, which tests adding instead of replacing.
    const QStringList extra = QString(c.Existing).isEmpty() ? QStringList{} : QStringList{"-N", c.Existing};
    const QString path = MakeVorbis(Dir.path(), "track.ogg", extra);
    TSong song;
    song.Title = "T";
    // TSong keeps the track in 8 bits, so a row must stay within 0 to 255 or the cast would wrap.
    song.Track = uint8_t(c.Track);
    song.TotalTracks = c.Total;
    ASSERT_EQ(SaveSongTags(path, song, {}).Result, TagSaveResult::Written);
    EXPECT_EQ(ReadWithMutagen(path).Values("TRACKNUMBER"), c.Want);
}

// Existing "3" with track 5 and total "12" becomes a single "5/12", and with total "0" a single
// "5". Track 0 means no track: an old number is removed and nothing is written, even when a total
// is given.
INSTANTIATE_TEST_SUITE_P(TagSave, OggTrackNumber,
                         ::testing::Values(TrackCase{"", 5, "12", {"5/12"}}, TrackCase{"3", 5, "12", {"5/12"}},
                                           TrackCase{"3", 5, "0", {"5"}}, TrackCase{"", 5, "", {"5"}},
                                           TrackCase{"3", 0, "12", {}}, TrackCase{"", 0, "", {}}),
                         [](const auto &info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, so empty texts are spelled "None". The second row
                             // becomes existing3_track5_total12.
                             const TrackCase &c = info.param;
                             return QString("existing%1_track%2_total%3")
                                 .arg(QString(c.Existing).isEmpty() ? "None" : c.Existing)
                                 .arg(c.Track)
                                 .arg(QString(c.Total).isEmpty() ? "None" : c.Total)
                                 .toStdString();
                         });

// A file the writer cannot or may not change is byte for byte what it was.
TEST_F(TagSaveFiles, RefusedFilesStayByteIdentical) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    const QString readOnly = Fixture("mp3");
    // The write bits go only after Fixture has finished, because mutagen still has to write its
    // tags into this file. The file stays readable for the byte comparison below.
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString wav = MakeWav(Dir.path());
    const QString broken = Dir.path() + "/broken.ogg";
    // The name and the first four bytes are those of an Ogg file, so the Ogg writer is chosen; the
    // filler after them forms no valid stream, and the save has to fail while reading it.
    WriteBytes(broken, QByteArray("OggS") + QByteArray(200, '\x01'));
    // Failed and Unsupported are kept apart: the first two kinds of outcome come from a writer
    // that gave up, while for .wav there is no writer at all.
    const struct {
        QString Path;
        TagSaveResult Want;
    } cases[] = {{readOnly, TagSaveResult::Failed},
                 {wav, TagSaveResult::Unsupported},
                 {broken, TagSaveResult::Failed}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        // The bytes are read before the save and compared after it, so even a partial write that
        // is reported as a failure would be noticed.
        const QByteArray before = ReadBytes(c.Path);
        const TagSaveOutcome outcome = SaveSongTags(c.Path, EditedSong(), {});
        EXPECT_EQ(outcome.Result, c.Want);
        if (c.Want == TagSaveResult::Failed) {
            EXPECT_FALSE(outcome.Log.isEmpty()) << "a failure is logged";
        }
        EXPECT_EQ(ReadBytes(c.Path), before);
    }
}

// The extension is compared without regard to case. "/m/mp3" has no dot: its whole name equals a
// known extension, yet it has none.
TEST(TagWriterFor, ChoosesByTheUpperCaseExtension) {
    EXPECT_EQ(TagWriterFor("/m/a.MP3"), TagWriter::Id3v2);
    EXPECT_EQ(TagWriterFor("/m/a.Flac"), TagWriter::Flac);
    EXPECT_EQ(TagWriterFor("/m/a.ape"), TagWriter::Ape);
    EXPECT_EQ(TagWriterFor("/m/a.OGG"), TagWriter::OggOpus);
    EXPECT_EQ(TagWriterFor("/m/a.opus"), TagWriter::OggOpus);
    EXPECT_EQ(TagWriterFor("/m/a.wav"), TagWriter::None);
    EXPECT_EQ(TagWriterFor("/m/mp3"), TagWriter::None);
}

} // namespace

} // namespace tagsave_test
