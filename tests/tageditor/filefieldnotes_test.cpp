// The editor's notes on fields the song record cannot show whole, on real files tagged by
// mutagen: a text longer than its field, and a field with several values.
#include "library/songdetails.h"
#include "support/fixturecache.h"
#include "support/tempdir.h"
#include "tageditor/filefieldnotes.h"
#include "tags/flacoggtools.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace filefieldnotes_test {

namespace {

// Makes a small audio file of each kind, lets mutagen tag it through this script, reads it into a
// song record and asks for the notes on that record. The script picks its tag format by the path's
// extension, so the test has to name the file to match its kind. The title is 11 + 300 = 311
// characters in every format, while the artist has two values everywhere except in MP3.
const char *kTag = R"(
import sys, mutagen
path = sys.argv[1]
long_title = 'Long Title ' + 'y' * 300
if path.endswith('.mp3'):
    from mutagen.id3 import ID3, TIT2, TPE1, COMM
    t = ID3(); t.add(TIT2(encoding=3, text=long_title)); t.add(TPE1(encoding=3, text='Solo'))
    t.add(COMM(encoding=3, lang='eng', desc='', text='short')); t.save(path)
elif path.endswith('.ape'):
    from mutagen.apev2 import APEv2
    t = APEv2(); t['Title'] = long_title; t['Artist'] = ['First Artist', 'Second Artist']; t.save(path)
else:
    f = mutagen.File(path); f['TITLE'] = long_title; f['ARTIST'] = ['First Artist', 'Second Artist']
    f['COMMENT'] = 'short'; f.save()
)";

struct NoteCase {
    const char *Kind;
    // False for MP3 alone, where the script writes the single artist "Solo" and the test expects
    // no artist note.
    bool TwoArtists;
};

class FileNotes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(FileNotes, MarkCutAndSeveralValuedFieldsOnly) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "flac", "oggenc", "opusenc");
    QTemporaryDir dir;
    const QString kind = GetParam().Kind;
    QString path;
    if (kind == "mp3") {
        path = dir.path() + "/song.mp3";
        ASSERT_TRUE(fixturecache::Run("lame", {"--quiet", "-b", "64", MakeWav(dir.path()), path}, path));
    } else if (kind == "flac") {
        path = MakeFlac(dir.path(), "song.flac");
    } else if (kind == "ogg") {
        path = MakeVorbis(dir.path(), "song.ogg");
    } else if (kind == "opus") {
        path = MakeOpus(dir.path(), "song.opus");
    } else {
        path = dir.path() + "/song.ape";
        // No encoder is needed here: 2048 filler bytes are enough, since only the APE tag added to
        // them is read.
        ASSERT_TRUE(WriteBytes(path, QByteArray(2048, 'a')));
    }
    ASSERT_TRUE(RunPython(kTag, {path}).Ok());
    TSong song;
    song.SetFullPath(path);
    // The record has to be filled from the file first, because the notes are asked for that pair
    // of file and record.
    GetId3FromFilename(song, BuiltInTagReaders());

    const std::map<TTagItem, FileFieldNote> notes = FileFieldNotes(path, song);
    // Stops here when the note is missing, as at() below would throw.
    ASSERT_TRUE(notes.count(taTitel));
    EXPECT_TRUE(notes.at(taTitel).Cut);
    EXPECT_EQ(notes.at(taTitel).Values, QStringList{"Long Title " + QString(300, 'y')});
    if (GetParam().TwoArtists) {
        ASSERT_TRUE(notes.count(taArtiest));
        // Several values alone do not make a field cut: the note lists both, and its text joins
        // them with "; ".
        EXPECT_FALSE(notes.at(taArtiest).Cut);
        EXPECT_EQ(notes.at(taArtiest).Values, (QStringList{"First Artist", "Second Artist"}));
        EXPECT_TRUE(FileFieldNoteText(notes.at(taArtiest)).contains("First Artist; Second Artist"));
    } else {
        EXPECT_FALSE(notes.count(taArtiest));
    }
    // The APE branch of the script writes no comment, so for that kind this covers an absent field
    // instead of a short one.
    EXPECT_FALSE(notes.count(taComment)) << "a field shown whole has no note";
}

INSTANTIATE_TEST_SUITE_P(TagEditor, FileNotes,
                         ::testing::Values(NoteCase{"mp3", false}, NoteCase{"flac", true}, NoteCase{"ogg", true},
                                           NoteCase{"opus", true}, NoteCase{"ape", true}),
                         [](const auto &info) { return std::string(info.param.Kind); });

} // namespace

} // namespace filefieldnotes_test
