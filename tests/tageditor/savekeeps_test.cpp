// The saves as the windows run them, on real files tagged by another program: the song is
// read by the library's own reader, one field is edited through the tag editor's model (by
// hand or by a mask), the song details window or the rename window, and their save writes
// it. mutagen then reads every item: only the edited one
// differs, and the audio is byte for byte what it was.
#include "library/detailsedits.h"
#include "library/songdetails.h"
#include "support/tempdir.h"
#include "tageditor/detailssave.h"
#include "tageditor/renamesong.h"
#include "tageditor/taggermodel.h"
#include "tageditor/tagsaveservice.h"
#include "tags/flacoggtools.h"
#include "support/casename.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace savekeeps_test {

namespace {

// Tags the file the way other programs do. `layout` names the case.
const char *kPrepare = R"(
import sys
path, kind, layout = sys.argv[1], sys.argv[2], sys.argv[3]
long_artist = 'Long Artist ' + 'x' * 150          # 162 bytes: more than the record keeps
artists = {'long': [long_artist], 'two': ['First Artist', 'Second Artist']}.get(layout, ['Plain Artist'])
track = {'track312': '3/12', 'trackA1': 'A1'}.get(layout, '7')
date_sep = ' ' if kind == 'mp3' else 'T'
date = '2004-05-12' + date_sep + '10:11'
if kind == 'mp3':
    from mutagen.id3 import ID3, TIT2, TPE1, COMM, TRCK, TDRC, TALB
    t = ID3()
    t.add(TIT2(encoding=3, text='Old Title')); t.add(TPE1(encoding=3, text=artists))
    t.add(TALB(encoding=3, text='Old Album')); t.add(TRCK(encoding=3, text=track))
    t.add(TDRC(encoding=3, text=date)); t.add(COMM(encoding=3, lang='eng', desc='', text='old comment'))
    t.save(path, v2_version=4)
elif kind == 'ape':
    from mutagen.apev2 import APEv2
    t = APEv2()
    t['Title'] = 'Old Title'; t['Artist'] = artists; t['Album'] = 'Old Album'; t['Comment'] = 'old comment'
    # The names other writers use: Year with a time, Track with a total.
    t['Year'] = date; t['Track'] = track
    t.save(path)
else:
    import mutagen
    f = mutagen.File(path)
    f['TITLE'] = 'Old Title'; f['ARTIST'] = artists; f['ALBUM'] = 'Old Album'; f['COMMENT'] = 'old comment'
    f['DATE'] = date; f['TRACKNUMBER'] = track
    f.save()
)";

// Every item as [key, its values in file order joined by NUL], and a digest of the audio: the bytes after the
// ID3v2 tag or the FLAC metadata, before the APE tag, the Ogg packets after the headers.
const char *kDump = R"(
import sys, json, hashlib, struct, mutagen
path = sys.argv[1]
low = path.lower()
items = []
data = open(path, 'rb').read()
if low.endswith('.ape'):
    from mutagen.apev2 import APEv2
    for k, v in APEv2(path).items():
        items.append([k.upper(), str(v)])
    size = struct.unpack('<I', data[-32 + 12:-32 + 16])[0] + 32   # footer counts items and footer
    audio = data[:len(data) - size]
else:
    f = mutagen.File(path)
    if low.endswith('.mp3'):
        for frame in f.tags.values():
            items.append([frame.HashKey.upper(), '\0'.join(str(t) for t in frame.text)])
        s = data[6:10]
        audio = data[10 + (s[0] << 21 | s[1] << 14 | s[2] << 7 | s[3]):]
    else:
        values = {}
        for k, v in f.tags:
            values.setdefault(k.upper(), []).append(v)
        items += [[k, '\0'.join(v)] for k, v in values.items()]
        if low.endswith('.flac'):
            pos = 4
            while True:
                last, length = data[pos] & 0x80, int.from_bytes(data[pos + 1:pos + 4], 'big')
                pos += 4 + length
                if last:
                    break
            audio = data[pos:]
        else:
            headers = 2 if low.endswith('.opus') else 3
            packets, current, pos = [], b'', 0
            while pos + 27 <= len(data) and data[pos:pos + 4] == b'OggS':
                n = data[pos + 26]
                lacing = data[pos + 27:pos + 27 + n]
                body = pos + 27 + n
                for v in lacing:
                    current += data[body:body + v]; body += v
                    if v < 255:
                        packets.append(current); current = b''
                pos = body
            audio = b''.join(packets[headers:])
items.sort()
print(json.dumps({'items': items, 'audio': hashlib.sha256(audio).hexdigest()}))
)";

struct FileDump {
    std::map<QString, QString> Items;
    QString Audio;
};

FileDump Dump(const QString &path) {
    FileDump dump;
    const ToolResult result = RunPython(kDump, {path});
    EXPECT_TRUE(result.Ok()) << result.Err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(result.Out).object();
    for (const QJsonValue item : root["items"].toArray()) {
        const QString key = item.toArray()[0].toString();
        EXPECT_FALSE(dump.Items.count(key)) << "two items of one name: " << key.toStdString();
        dump.Items[key] = item.toArray()[1].toString();
    }
    dump.Audio = root["audio"].toString();
    return dump;
}

// The window the edit is made in.
enum class Through { Editor, Mask, Details, Rename };

struct KeepCase {
    Through Path;
    const char *Kind;   // mp3, flac, ogg, opus, ape
    const char *Layout; // long, two, datetime, track312, trackA1
    TTagItem Edited;    // the one field the user changes
    const char *Key;    // its item in the dump
    const char *Want;   // what mutagen reads there after the save
};

std::string KeepCaseName(const ::testing::TestParamInfo<KeepCase> &info) {
    static const char *paths[] = {"Editor", "Mask", "Details", "Rename"};
    return std::string(paths[int(info.param.Path)]) + "_" + info.param.Kind + "_" + info.param.Layout + "_" + TagDisplayName(info.param.Edited).toStdString();
}

class EditorSaveKeeps : public ::testing::TestWithParam<KeepCase> {
protected:
    QTemporaryDir Dir;

    QString Fixture(const KeepCase &c) {
        const QString kind = c.Kind;
        const QString path = MakeSongOfKind(Dir.path(), kind);
        EXPECT_FALSE(path.isEmpty());
        const ToolResult prepared = RunPython(kPrepare, {path, kind, c.Layout});
        EXPECT_TRUE(prepared.Ok()) << prepared.Err.toStdString();
        return path;
    }
};

// The edit of the case in its window, then that window's save; true when it wrote the file.
bool Save(const KeepCase &c, std::vector<TSong> &library) {
    TSong &record = library[0];
    if (c.Path == Through::Details) {
        // The window shows the record; only the comment is typed.
        TDetailsEdits edits;
        edits.Artist = record.Artist.Text(), edits.Title = record.Title.Text();
        edits.SubTitle = record.SubTitle.Text(), edits.GroupTitle = record.GroupTitle.Text();
        edits.OrigTitle = record.OrigTitle.Text(), edits.Album = record.Album.Text();
        edits.Year = record.Year.Text(), edits.OrigYear = record.OrigYear.Text();
        edits.Comment = c.Want, edits.Genre = record.Genre.Text();
        edits.Track = record.Track ? QString::number(record.Track) : QString();
        edits.TotalTracks = record.TotalTracks.Text(), edits.Composer = record.Composer.Text();
        edits.OrigArtist = record.OrigArtist.Text(), edits.Copyright = record.Copyright.Text();
        edits.Orchestra = record.Orchestra.Text(), edits.Conductor = record.Conductor.Text();
        edits.Remixer = record.Interpreted.Text();
        edits.NoFade = record.Fade == 0;
        bool changed = false;
        DetailsSavePorts ports;
        ports.AskSave = [] { return true; };
        return SaveSongDetails(record, edits, true, changed, ports) == DetailsSaveResult::TagsWritten;
    }
    if (c.Path == Through::Rename) {
        RenameSongEdit edit;
        edit.FileName = record.FileName.Text(), edit.Artist = record.Artist.Text();
        edit.Title = record.Title.Text(), edit.Album = record.Album.Text(), edit.Year = record.Year.Text();
        edit.Comment = c.Want, edit.Genre = record.Genre.Text(), edit.Composer = record.Composer.Text();
        edit.Copyright = record.Copyright.Text(), edit.OrigArtist = record.OrigArtist.Text();
        edit.Track = record.Track;
        edit.WriteTags = true;
        return SaveRenamedSong(record, edit).Tags == TagSaveResult::Written;
    }
    TaggerModel model;
    model.Load(library, {0});
    model.Begin(false);
    if (c.Path == Through::Mask)
        model.FillFromFileNames({0}, "%c"); // the file name "song" becomes the comment
    else if (model.ApplyToSong(0, c.Edited, opSetFromEditor, c.Want) != ApplyResult::Changed)
        return false;
    TagSaveService saver;
    bool changed = false;
    return saver.Save(model, library, changed).Written == 1;
}

TEST_P(EditorSaveKeeps, OnlyTheEditedItemChanges) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "flac", "oggenc", "opusenc");
    const KeepCase c = GetParam();
    const QString path = Fixture(c);
    const FileDump before = Dump(path);
    ASSERT_FALSE(before.Items.empty());

    // The library's record of the file, as a scan reads it.
    std::vector<TSong> library(1);
    library[0].SetFullPath(path);
    GetId3FromFilename(library[0], BuiltInTagReaders());
    ASSERT_TRUE(Save(c, library));
    const FileDump after = Dump(path);
    EXPECT_EQ(after.Audio, before.Audio) << "the audio is not touched";
    ASSERT_TRUE(after.Items.count(c.Key)) << c.Key;
    EXPECT_EQ(after.Items.at(c.Key), QString(c.Want));
    std::map<QString, QString> others = after.Items, othersBefore = before.Items;
    others.erase(c.Key);
    othersBefore.erase(c.Key);
    // APE: an edited year or track replaces the item under the other writer's name.
    if (QString(c.Kind) == "ape" && QString(c.Key) == "DATE")
        othersBefore.erase("YEAR");
    EXPECT_EQ(others, othersBefore);
}

INSTANTIATE_TEST_SUITE_P(
    TagSave, EditorSaveKeeps,
    ::testing::Values(
        // A comment edit leaves a long artist, a date with a time and tracks such as "3/12"
        // and "A1" as the file has them, in every format.
        KeepCase{Through::Editor, "mp3", "long", taComment, "COMM::ENG", "New Value"},
        KeepCase{Through::Editor, "mp3", "two", taComment, "COMM::ENG", "New Value"},
        KeepCase{Through::Editor, "mp3", "track312", taComment, "COMM::ENG", "New Value"},
        KeepCase{Through::Editor, "mp3", "trackA1", taTitel, "TIT2", "New Value"},
        KeepCase{Through::Editor, "flac", "long", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "flac", "two", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "flac", "track312", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "flac", "trackA1", taTitel, "TITLE", "New Value"},
        KeepCase{Through::Editor, "ogg", "long", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "ogg", "two", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "ogg", "track312", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "ogg", "trackA1", taTitel, "TITLE", "New Value"},
        KeepCase{Through::Editor, "opus", "long", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "opus", "two", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "opus", "track312", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "opus", "trackA1", taTitel, "TITLE", "New Value"},
        KeepCase{Through::Editor, "ape", "long", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "ape", "two", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "ape", "track312", taComment, "COMMENT", "New Value"},
        KeepCase{Through::Editor, "ape", "trackA1", taTitel, "TITLE", "New Value"},
        // An edited field of several values holds the one value the user gave it.
        KeepCase{Through::Editor, "mp3", "two", taArtiest, "TPE1", "New Value"},
        KeepCase{Through::Editor, "flac", "two", taArtiest, "ARTIST", "New Value"},
        KeepCase{Through::Editor, "ogg", "two", taArtiest, "ARTIST", "New Value"},
        KeepCase{Through::Editor, "opus", "two", taArtiest, "ARTIST", "New Value"},
        KeepCase{Through::Editor, "ape", "two", taArtiest, "ARTIST", "New Value"},
        // An edited year replaces the date with its time; APE's YEAR gives way to DATE.
        KeepCase{Through::Editor, "mp3", "datetime", taJaartal, "TDRC", "2011"},
        KeepCase{Through::Editor, "ogg", "datetime", taJaartal, "DATE", "2011"},
        KeepCase{Through::Editor, "ape", "datetime", taJaartal, "DATE", "2011"}),
    KeepCaseName);

// The same through the other windows that save tags: a mask, the song details window and the
// rename window each change the comment only.
INSTANTIATE_TEST_SUITE_P(
    OtherWindows, EditorSaveKeeps,
    ::testing::Values(KeepCase{Through::Mask, "mp3", "long", taComment, "COMM::ENG", "song"},
                      KeepCase{Through::Mask, "ogg", "two", taComment, "COMMENT", "song"},
                      KeepCase{Through::Mask, "ape", "track312", taComment, "COMMENT", "song"},
                      KeepCase{Through::Details, "mp3", "long", taComment, "COMM::ENG", "New Value"},
                      KeepCase{Through::Details, "flac", "two", taComment, "COMMENT", "New Value"},
                      KeepCase{Through::Details, "ogg", "track312", taComment, "COMMENT", "New Value"},
                      KeepCase{Through::Details, "opus", "trackA1", taComment, "COMMENT", "New Value"},
                      KeepCase{Through::Details, "ape", "datetime", taComment, "COMMENT", "New Value"},
                      KeepCase{Through::Rename, "mp3", "trackA1", taComment, "COMM::ENG", "New Value"},
                      KeepCase{Through::Rename, "flac", "long", taComment, "COMMENT", "New Value"},
                      KeepCase{Through::Rename, "ogg", "datetime", taComment, "COMMENT", "New Value"},
                      KeepCase{Through::Rename, "opus", "two", taComment, "COMMENT", "New Value"},
                      KeepCase{Through::Rename, "ape", "track312", taComment, "COMMENT", "New Value"}),
    KeepCaseName);

// A FLAC track "3/12" of another writer is track 3 of 12 in the library, and an edited track
// keeps the file's total behind the new number.
TEST(FlacTrackOfTotal, ReadsAsTheTrackAndAnEditKeepsTheTotal) {
    REQUIRE_TOOLS("mutagen", "sox", "flac");
    QTemporaryDir dir;
    const QString path = MakeSongOfKind(dir.path(), "flac");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(RunPython(kPrepare, {path, "flac", "track312"}).Ok());
    std::vector<TSong> library(1);
    library[0].SetFullPath(path);
    GetId3FromFilename(library[0], BuiltInTagReaders());
    EXPECT_EQ(library[0].Track, 3);
    EXPECT_EQ(library[0].TotalTracks, "12");

    TaggerModel model;
    model.Load(library, {0});
    model.Begin(false);
    ASSERT_EQ(model.ApplyToSong(0, taTrack, opSetFromEditor, "5"), ApplyResult::Changed);
    TagSaveService saver;
    bool changed = false;
    ASSERT_EQ(saver.Save(model, library, changed).Written, 1);
    EXPECT_EQ(Dump(path).Items["TRACKNUMBER"], "5/12");
}

// Tags an MP3 file with an APE tag only, an ID3v1 block only, or both, as other programs
// write them; the ID3v2 tag mutagen makes on the way to the ID3v1 block is removed again.
const char *kOlderTags = R"(
import sys
from mutagen.apev2 import APEv2
path, layout = sys.argv[1], sys.argv[2]
if 'ape' in layout:
    t = APEv2()
    t['Title'] = 'Old Title'; t['Artist'] = 'Old Artist ' + 'x' * 140; t['Album'] = 'Old Album'
    t['Comment'] = 'old comment'; t['Year'] = '2004-05-12T10:11'; t['Track'] = '3/12'
    t['REPLAYGAIN_TRACK_GAIN'] = '-6.5 dB'
    t.save(path)
# The ID3v1 block stands last, after an APE tag.
if 'v1' in layout:
    # mutagen's own ID3v1 writer, given the frames by the names it looks them up by.
    from mutagen.id3 import TIT2, TPE1, TALB, TRCK, TDRC, COMM
    from mutagen.id3._id3v1 import MakeID3v1
    frames = {'TIT2': TIT2(text='Old Title'), 'TPE1': TPE1(text='Old Artist'), 'TALB': TALB(text='Old Album'),
              'TRCK': TRCK(text='3'), 'TDRC': TDRC(text='2004'), 'COMM': COMM(lang='eng', desc='', text='old comment')}
    with open(path, 'ab') as f:
        f.write(MakeID3v1(frames))
)";

// What outside readers find: the ID3v2 frames as mutagen gives them (ID3v1 merged in where
// the newer tag has no value), the APE items, and the ID3v1 block's fields.
const char *kOlderDump = R"(
import sys, json
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.apev2 import APEv2, APENoHeaderError
path = sys.argv[1]
out = {'id3': {}, 'ape': {}, 'v1': None}
try:
    for frame in ID3(path).values():
        out['id3'][frame.HashKey.upper()] = '\0'.join(str(t) for t in frame.text)
except ID3NoHeaderError:
    pass
try:
    out['ape'] = {k.upper(): str(v) for k, v in APEv2(path).items()}
except APENoHeaderError:
    pass
data = open(path, 'rb').read()
if data[-128:-125] == b'TAG':
    b = data[-128:]
    out['v1'] = {'title': b[3:33].rstrip(b'\0 ').decode('latin-1'), 'album': b[63:93].rstrip(b'\0 ').decode('latin-1'),
                 'comment': b[97:125].rstrip(b'\0 ').decode('latin-1')}
print(json.dumps(out))
)";

class Mp3WithOlderTags : public ::testing::TestWithParam<const char *> {};
TEST_P(Mp3WithOlderTags, AreReadIntoTheLibraryAndSavedWhereOutsideReadersFindThem) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    const QString layout = GetParam();
    const bool ape = layout.contains("ape"), v1 = layout.contains("v1");
    QTemporaryDir dir;
    const QString path = MakeSongOfKind(dir.path(), "mp3");
    ASSERT_FALSE(path.isEmpty());
    const ToolResult prepared = RunPython(kOlderTags, {path, layout});
    ASSERT_TRUE(prepared.Ok()) << prepared.Err.toStdString();
    const QString artist = ape ? "Old Artist " + QString(140, 'x') : QString("Old Artist");

    std::vector<TSong> library(1);
    library[0].SetFullPath(path);
    GetId3FromFilename(library[0], BuiltInTagReaders());
    EXPECT_EQ(library[0].Artist.Text(), artist.left(118));
    EXPECT_EQ(library[0].Title, "Old Title");
    EXPECT_EQ(library[0].Album, "Old Album");
    EXPECT_EQ(library[0].Track, 3);
    EXPECT_EQ(library[0].Comment, "old comment");

    // The user changes the comment and empties the album.
    TaggerModel model;
    model.Load(library, {0});
    model.Begin(false);
    ASSERT_EQ(model.ApplyToSong(0, taComment, opSetFromEditor, "New Value"), ApplyResult::Changed);
    ASSERT_EQ(model.ApplyToSong(0, taCD, opSetFromEditor, ""), ApplyResult::Changed);
    TagSaveService saver;
    bool changed = false;
    ASSERT_EQ(saver.Save(model, library, changed).Written, 1);

    const ToolResult read = RunPython(kOlderDump, {path});
    ASSERT_TRUE(read.Ok()) << read.Err.toStdString();
    const QJsonObject after = QJsonDocument::fromJson(read.Out).object();
    const QJsonObject id3 = after["id3"].toObject();
    // The ID3v2 tag, which outside readers take first, holds every value, whole.
    EXPECT_EQ(id3["TPE1"].toString(), artist);
    EXPECT_EQ(id3["TIT2"].toString(), "Old Title");
    EXPECT_EQ(id3["TRCK"].toString(), "3");
    EXPECT_EQ(id3["COMM::ENG"].toString(), "New Value");
    EXPECT_FALSE(id3.contains("TALB")) << "the emptied album shows again from an older tag";
    if (ape) {
        const QJsonObject items = after["ape"].toObject();
        EXPECT_EQ(items["ARTIST"].toString(), artist);
        EXPECT_EQ(items["COMMENT"].toString(), "New Value");
        EXPECT_FALSE(items.contains("ALBUM"));
        EXPECT_EQ(items["YEAR"].toString(), "2004-05-12T10:11");
        EXPECT_EQ(items["TRACK"].toString(), "3/12");
        EXPECT_EQ(items["REPLAYGAIN_TRACK_GAIN"].toString(), "-6.5 dB");
    }
    if (v1) {
        const QJsonObject block = after["v1"].toObject();
        EXPECT_EQ(block["title"].toString(), "Old Title");
        EXPECT_EQ(block["comment"].toString(), "New Value");
        EXPECT_EQ(block["album"].toString(), "");
    }

    // Read again as the next scan reads it: the same song.
    TSong again;
    again.SetFullPath(path);
    GetId3FromFilename(again, BuiltInTagReaders());
    EXPECT_EQ(again.Artist, library[0].Artist);
    EXPECT_EQ(again.Comment, "New Value");
    EXPECT_TRUE(again.Album.IsEmpty());
}
INSTANTIATE_TEST_SUITE_P(TagSave, Mp3WithOlderTags, ::testing::Values("ape", "v1", "apev1"),
                         CaseNamer([](const auto &c) { return c; }));

} // namespace

} // namespace savekeeps_test
