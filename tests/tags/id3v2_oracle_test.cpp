// TID3v2 against independent readers and writers (mutagen, TagLib) and real MP3 files made
// by lame: what they write we read, what we write they read the same, and the audio of a
// saved file is byte-identical and still decodes.
#include "tags/coverextract.h"
#include "tags/id3v2/id3v2.h"

#include "id3v2_fixtures.h"
#include "support/fixturecache.h"
#include "support/outsidetools.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#ifdef VYK_HAVE_TAGLIB
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#endif

namespace id3v2_oracle_test {

namespace {

const QString kMutagenScript = QStringLiteral(VYK_SOURCE_DIR "/tests/tags/id3v2_mutagen.py");

bool MutagenWrite(const QString &path, int version) {
    return RunPythonFile(kMutagenScript, {"write", path, QString::number(version)}).Ok();
}

QJsonObject MutagenDump(const QString &path) {
    const ToolResult dump = RunPythonFile(kMutagenScript, {"dump", path});
    EXPECT_TRUE(dump.Ok()) << path.toStdString();
    return QJsonDocument::fromJson(dump.Out).object();
}

class Id3v2Oracle : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Mp3;

    void SetUp() override {
        if (!HaveMutagen())
            GTEST_SKIP() << "python3-mutagen is missing";
        // A real MP3 from lame, without a tag of its own.
        const QString wav = Dir.filePath("tone.wav");
        Mp3 = Dir.filePath("tone.mp3");
        ASSERT_TRUE(fixturecache::Run(
            "ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", wav}, wav));
        ASSERT_TRUE(fixturecache::Run("lame", {"--quiet", "-b", "64", wav, Mp3}, Mp3));
    }

    // The bytes after the tag.
    static QByteArray AudioOf(const QString &path) {
        TID3v2 tag;
        EXPECT_TRUE(tag.ReadFromFile(path));
        return ReadBytes(path).mid(tag.Size);
    }

    static void ExpectDecodes(const QString &path) {
        const ToolResult decoded = RunTool("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-f", "null", "-"});
        EXPECT_TRUE(decoded.Ok());
        // The made-up cover pictures draw complaints of their own; only the audio decoder counts.
        EXPECT_FALSE(decoded.Err.contains("[mp3")) << decoded.Err.toStdString();
    }
};

class Id3v2MutagenWritten : public Id3v2Oracle, public ::testing::WithParamInterface<int> {};

TEST_P(Id3v2MutagenWritten, FieldsReadAsMutagenWroteThem) {
    ASSERT_TRUE(MutagenWrite(Mp3, GetParam()));
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(Mp3));
    EXPECT_EQ(tag.Version, GetParam());
    EXPECT_EQ(tag.Title, QString::fromUtf8("Ünïcode \U0001F600 title"));
    EXPECT_EQ(tag.Artist, QString::fromUtf8("Björk"));
    EXPECT_EQ(tag.Album, QString::fromUtf8("Café"));
    EXPECT_EQ(tag.Track, 5);
    EXPECT_EQ(tag.TrackText, "5/12");
    EXPECT_EQ(tag.Genre, "17");
    EXPECT_EQ(tag.Year, "1999");
    EXPECT_EQ(tag.Language, "isl");
    EXPECT_EQ(tag.Comment, "A comment");
    EXPECT_EQ(tag.Lyrics, "Line one\nLine two");
    EXPECT_EQ(tag.Link, "http://example.org/");
}

TEST_P(Id3v2MutagenWritten, SaveKeepsEveryFrameItDoesNotEdit) {
    ASSERT_TRUE(MutagenWrite(Mp3, GetParam()));
    const QByteArray audio = AudioOf(Mp3);
    QJsonObject before = MutagenDump(Mp3)["frames"].toObject();

    TID3v2 tag; // a fresh object, as the savers use it
    tag.SetTitle("New title");
    tag.SetArtist(QString::fromUtf8("Björk"));
    tag.SetTrack(5);
    ASSERT_TRUE(tag.SaveToFile(Mp3));

    const QJsonObject after = MutagenDump(Mp3);
    EXPECT_EQ(after["version"].toArray(), (QJsonArray{2, 4, 0}));
    QJsonObject frames = after["frames"].toObject();
    EXPECT_EQ(frames["TIT2"].toString(), "New title");
    EXPECT_EQ(frames["TRCK"].toString(), "5/12");
    for (const char *key : {"TPOS", "TXXX:replaygain_track_gain", "POPM:rater@example.org", "APIC:front",
                            "COMM:iTunNORM:eng", "TLAN"})
        EXPECT_EQ(frames[key], before[key]) << key;
    // Fields this object left empty are gone, as a saver that sets them all expects.
    EXPECT_FALSE(frames.contains("TALB"));
    EXPECT_FALSE(frames.contains("COMM::eng"));
    EXPECT_EQ(AudioOf(Mp3), audio);
    ExpectDecodes(Mp3);
}

INSTANTIATE_TEST_SUITE_P(Id3v2, Id3v2MutagenWritten, ::testing::Values(3, 4),
                         [](const auto &info) { return "V2" + std::to_string(info.param); });

TEST_F(Id3v2Oracle, MutagenReadsWhatWeWrite) {
    const QByteArray audio = ReadBytes(Mp3);
    const QString cover = Dir.filePath("cover.jpg");
    const QByteArray image = "\xFF\xD8\xFF\xE0" + QByteArray(5000, '\x7F');
    ASSERT_TRUE(WriteBytes(cover, image));

    TID3v2 tag;
    tag.SetTitle(QString::fromUtf8("Tïtle \U0001F3B5"));
    tag.SetArtist("Artist");
    tag.SetAlbum("Album");
    tag.SetTrack(7);
    tag.SetYear("2001");
    tag.SetOrigYear("1970");
    tag.SetGenre("Jazz");
    tag.SetComment(QString::fromUtf8("Ça va"));
    tag.SetComposer("Composer");
    tag.SetLyrics("One\nTwo");
    tag.SetLink("http://example.org/a");
    tag.SetOrchestra("Band");
    ASSERT_EQ(tag.LoadCoverFromFile(cover), 0);
    ASSERT_TRUE(tag.SaveToFile(Mp3));

    const QJsonObject dump = MutagenDump(Mp3);
    EXPECT_EQ(dump["version"].toArray(), (QJsonArray{2, 4, 0}));
    const QJsonObject frames = dump["frames"].toObject();
    EXPECT_EQ(frames["TIT2"].toString(), QString::fromUtf8("Tïtle \U0001F3B5"));
    EXPECT_EQ(frames["TPE1"].toString(), "Artist");
    EXPECT_EQ(frames["TRCK"].toString(), "7");
    EXPECT_EQ(frames["TDRC"].toString(), "2001");
    EXPECT_EQ(frames["TDOR"].toString(), "1970");
    EXPECT_EQ(frames["TCON"].toString(), "Jazz");
    EXPECT_EQ(frames["COMM::eng"].toString(), QString::fromUtf8("Ça va"));
    EXPECT_EQ(frames["USLT::eng"].toString(), "One\nTwo");
    EXPECT_EQ(frames["WXXX:"].toString(), "http://example.org/a");
    EXPECT_EQ(frames["TPE2"].toString(), "Band");
    const QJsonObject picture = frames["APIC:CD Cover"].toObject();
    EXPECT_EQ(picture["mime"].toString(), "image/jpeg");
    EXPECT_EQ(picture["type"].toInt(), 3);
    EXPECT_EQ(picture["sha256"].toString(), QString(Sha256(image)));
    EXPECT_EQ(AudioOf(Mp3), audio);
    ExpectDecodes(Mp3);
}

namespace {
// A value each field keeps as it stands, for us and for mutagen (time frames hold dates).
QString ValueFor(const QString &name) {
    if (name == "Track")
        return "7";
    if (name == "Link")
        return "http://example.org/link";
    if (name == "Language")
        return "deu";
    if (name == "Genre")
        return "Jazz";
    if (name.endsWith("Year"))
        return "1999-04";
    return QString::fromUtf8("Wert für ") + name;
}
} // namespace

// Every named field of the frame table, set by its name on a fresh object, is saved into the
// frame the table gives it (as mutagen reads the file) and read back by the same name; a
// field whose frames are never saved refuses the value.
TEST_F(Id3v2Oracle, EveryNamedFieldSavesToItsFrameAndReadsBack) {
    const QByteArray untagged = ReadBytes(Mp3);
    for (const QString &name : TID3v2::FieldNames()) {
        SCOPED_TRACE(name.toStdString());
        const TID3v2::FieldFrame *saved = nullptr;
        for (const TID3v2::FieldFrame &row : TID3v2::FrameTable())
            if (name == QLatin1String(row.Name) && row.Use != TID3v2::FrameUse::ReadOnly)
                saved = &row;
        const QString value = ValueFor(name);
        ASSERT_TRUE(WriteBytes(Mp3, untagged));
        TID3v2 tag;
        ASSERT_EQ(tag.SetFieldText(name, value), saved != nullptr);
        if (!saved)
            continue;
        ASSERT_TRUE(tag.SaveToFile(Mp3));

        const QString key = saved->Use == TID3v2::FrameUse::Described ? QString(saved->Id) + "::eng"
                            : saved->Use == TID3v2::FrameUse::Link    ? QString(saved->Id) + ":"
                                                                      : QString(saved->Id);
        const QJsonObject frames = MutagenDump(Mp3)["frames"].toObject();
        EXPECT_EQ(frames.keys(), QStringList{key});
        EXPECT_EQ(frames[key].toString(), value);
        TID3v2 again;
        ASSERT_TRUE(again.ReadFromFile(Mp3));
        EXPECT_EQ(again.FieldText(name), value);
    }
}

TEST_F(Id3v2Oracle, ReadThenSaveTwiceIsIdempotent) {
    ASSERT_TRUE(MutagenWrite(Mp3, 3));
    auto readAndSave = [&] {
        TID3v2 tag;
        ASSERT_TRUE(tag.ReadFromFile(Mp3));
        ASSERT_TRUE(tag.SaveToFile(Mp3));
    };
    readAndSave();
    const QByteArray once = ReadBytes(Mp3);
    readAndSave();
    EXPECT_EQ(ReadBytes(Mp3), once);
}

// A version 2.2 PIC frame names its image in three letters that may be a shorter name padded
// with zero bytes, in any case, outside ASCII, or "-->" for a link. A save turns it into an
// APIC frame that mutagen reads with the same MIME type, picture type, description and
// bytes, and the cover the player takes from the file stays the same.
struct PicCase {
    const char *Name;
    QByteArray Format;
    QString Mime; // as mutagen reads the saved APIC frame
    bool IsPicture;
};

void PrintTo(const PicCase &pic, std::ostream *out) {
    *out << pic.Name;
}

class Id3v2PicSaved : public Id3v2Oracle, public ::testing::WithParamInterface<PicCase> {};

TEST_P(Id3v2PicSaved, KeepsThePictureAsItWas) {
    const PicCase &pic = GetParam();
    // Bytes no picture header sniffer knows, so the extracted cover keeps the stored type.
    QByteArray picture = pic.IsPicture ? QByteArray("not sniffed ") : QByteArray("http://example.org/cover.png");
    for (int i = 0; pic.IsPicture && i < 256; ++i)
        picture += char(i);
    const QByteArray body = '\0' + pic.Format + '\x03' + QByteArray("front", 6) + picture;
    ASSERT_TRUE(WriteBytes(Mp3, fixture::Tag(2, fixture::Frame22("TT2", fixture::Text("Old")) +
                                                    fixture::Frame22("PIC", body)) +
                                    ReadBytes(Mp3)));
    const std::optional<TEmbeddedCover> before = TCoverExtractor::ReadEmbeddedCover(Mp3);
    ASSERT_EQ(before.has_value(), pic.IsPicture);

    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(Mp3));
    tag.SetTitle("New");
    ASSERT_TRUE(tag.SaveToFile(Mp3));

    const QJsonObject frames = MutagenDump(Mp3)["frames"].toObject();
    EXPECT_EQ(frames["TIT2"].toString(), "New");
    const QJsonObject apic = frames["APIC:front"].toObject();
    EXPECT_EQ(apic["mime"].toString(), pic.Mime);
    EXPECT_EQ(apic["type"].toInt(), 3);
    EXPECT_EQ(apic["sha256"].toString(), QString(Sha256(picture)));
    const std::optional<TEmbeddedCover> after = TCoverExtractor::ReadEmbeddedCover(Mp3);
    ASSERT_EQ(after.has_value(), pic.IsPicture);
    if (pic.IsPicture) {
        EXPECT_EQ(after->Bytes, picture);
        EXPECT_EQ(after->MIMEType, before->MIMEType);
        EXPECT_EQ(after->Extension, before->Extension);
    }
    ExpectDecodes(Mp3);
}

INSTANTIATE_TEST_SUITE_P(
    Id3v2, Id3v2PicSaved,
    ::testing::Values(PicCase{"ZeroPaddedFormat", QByteArray("PN\0", 3), "image/pn", true},
                      PicCase{"ZeroFormat", QByteArray("\0\0\0", 3), "image/", true},
                      PicCase{"LowerCaseJpg", "jpg", "image/jpeg", true},
                      PicCase{"FormatOutsideAscii", "\xC9PS", QString::fromUtf8("image/\xC3\x89ps"), true},
                      PicCase{"Link", "-->", "-->", false}),
    [](const auto &info) { return std::string(info.param.Name); });

#ifdef VYK_HAVE_TAGLIB
TEST_F(Id3v2Oracle, TagLibReadsWhatWeWrite) {
    TID3v2 tag;
    tag.SetTitle(QString::fromUtf8("Größe"));
    tag.SetArtist("Someone");
    tag.SetTrack(12);
    tag.SetComment("Hello");
    ASSERT_TRUE(tag.SaveToFile(Mp3));

    TagLib::MPEG::File file(QFile::encodeName(Mp3).constData());
    ASSERT_TRUE(file.isValid());
    ASSERT_TRUE(file.hasID3v2Tag());
    TagLib::ID3v2::Tag *id3 = file.ID3v2Tag();
    EXPECT_EQ(id3->header()->majorVersion(), 4u);
    EXPECT_EQ(QString::fromStdString(id3->title().to8Bit(true)), QString::fromUtf8("Größe"));
    EXPECT_EQ(QString::fromStdString(id3->artist().to8Bit(true)), "Someone");
    EXPECT_EQ(id3->track(), 12u);
    EXPECT_EQ(QString::fromStdString(id3->comment().to8Bit(true)), "Hello");
}

TEST_F(Id3v2Oracle, WeReadWhatTagLibWrites) {
    {
        TagLib::MPEG::File file(QFile::encodeName(Mp3).constData());
        ASSERT_TRUE(file.isValid());
        TagLib::Tag *t = file.ID3v2Tag(true);
        t->setTitle(TagLib::String("Ünïcode", TagLib::String::UTF8));
        t->setArtist("TagLib artist");
        t->setTrack(9);
        t->setYear(1987);
        t->setGenre("Rock");
        t->setComment("From TagLib");
        // Version 2.3 with UTF-16, so both text encodings TagLib uses are read.
        ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3));
    }
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(Mp3));
    EXPECT_EQ(tag.Version, 3);
    EXPECT_EQ(tag.Title, QString::fromUtf8("Ünïcode"));
    EXPECT_EQ(tag.Artist, "TagLib artist");
    EXPECT_EQ(tag.Track, 9);
    EXPECT_EQ(tag.Year, "1987");
    EXPECT_EQ(tag.Genre, "Rock");
    EXPECT_EQ(tag.Comment, "From TagLib");
}
#endif

} // namespace

// Extended headers: version 2.3 counts the bytes after its size field, 2.4 counts the whole
// header as a sync-safe number. What mutagen reads from such a tag, we read too, and a save
// keeps the texts and drops the old extended header. (TagLib 1.13 reads no title from the
// version 2.4 forms, so it is no judge here.)
TEST_F(Id3v2Oracle, ExtendedHeadersAreSkippedLikeOtherReadersDo) {
    using namespace fixture;
    const QByteArray audio = ReadBytes(Mp3);
    const QList<QPair<int, QByteArray>> tags{
        // 2.3: size 6, no flags, padding size 0.
        {3, Tag(3, Bytes({0, 0, 0, 6, 0, 0, 0, 0, 0, 0}) + Frame23("TIT2", Text("Three")), 0x40)},
        // 2.3 with its CRC: size 10.
        {3, Tag(3, Bytes({0, 0, 0, 10, 0x80, 0, 0, 0, 0, 0, 1, 2, 3, 4}) + Frame23("TIT2", Text("Three")), 0x40)},
        // 2.4: size 6 with one flag byte, none set.
        {4, Tag(4, Bytes({0, 0, 0, 6, 1, 0}) + Frame24("TIT2", Utf8("Four")), 0x40)},
        // 2.4 with a CRC (5 sync-safe bytes after a length byte): size 12.
        {4, Tag(4, Bytes({0, 0, 0, 12, 1, 0x20, 5, 0, 1, 2, 3, 4}) + Frame24("TIT2", Utf8("Four")), 0x40)},
    };
    for (const auto &[version, bytes] : tags) {
        const QString path = Dir.filePath(QString("ext%1.mp3").arg(bytes.size()));
        ASSERT_TRUE(WriteBytes(path, bytes + audio));
        const QString want = version == 3 ? "Three" : "Four";
        EXPECT_EQ(MutagenDump(path)["frames"].toObject()["TIT2"].toString(), want) << bytes.size();
        TID3v2 tag;
        ASSERT_TRUE(tag.ReadFromFile(path));
        EXPECT_EQ(tag.Title, want) << bytes.size();
        tag.SetArtist("Band");
        ASSERT_TRUE(tag.SaveToFile(path));
        const QJsonObject frames = MutagenDump(path)["frames"].toObject();
        EXPECT_EQ(frames["TIT2"].toString(), want);
        EXPECT_EQ(frames["TPE1"].toString(), "Band");
        EXPECT_EQ(AudioOf(path), audio);
    }
}

} // namespace id3v2_oracle_test
