// Saving a tag never changes who may read or write the file: a rewrite keeps its mode, and a
// file without any write bit is refused as read-only for every format, whoever runs the
// program (root included, whom the system itself would let write it).
#include "tags/ape/apetag.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2.h"
#include "tags/ogg/opustag.h"

#include "flacoggtools.h"
#include "id3v2_fixtures.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filemode_test {

namespace {

enum class Format { Mp3, Ape, Flac, Vorbis, Opus };

struct ModeCase {
    const char *name;
    Format format;
    // A short text may go into the room of the old tag; a long one makes the formats that
    // can write in place rebuild the file.
    bool longTitle;
};
void PrintTo(const ModeCase &c, std::ostream *os) {
    *os << c.name;
}

QString MakeFile(Format format, const QString &dir) {
    const QString path = dir + "/song";
    switch (format) {
    case Format::Mp3:
        WriteBytes(path + ".mp3", fixture::Tag(4, fixture::Frame24("TIT2", fixture::Utf8("Old")) +
                                                      QByteArray(64, '\0')) +
                                      fixture::Audio());
        return path + ".mp3";
    case Format::Ape: {
        TAPETag tag;
        WriteBytes(path + ".ape", fixture::Audio());
        tag.SetField("TITLE", "Old");
        return tag.SaveToFile(path + ".ape") ? path + ".ape" : QString();
    }
    case Format::Flac:
        return MakeFlac(dir, "song.flac", {"-T", "TITLE=Old"});
    case Format::Vorbis:
        return MakeVorbis(dir, "song.ogg", {"-t", "Old"});
    case Format::Opus:
        return MakeOpus(dir, "song.opus", {"--title", "Old"});
    }
    return {};
}

// Sets the title and saves; true when the format's save reports success.
bool SaveTitle(Format format, const QString &path, const QString &title) {
    switch (format) {
    case Format::Mp3: {
        TID3v2 tag;
        tag.ReadFromFile(path);
        tag.SetTitle(title);
        return tag.SaveToFile(path);
    }
    case Format::Ape: {
        TAPETag tag;
        tag.SetField("TITLE", title);
        return tag.SaveToFile(path);
    }
    case Format::Flac: {
        TFLACfile flac;
        flac.ReadFromFile(path);
        flac.Title = title;
        return flac.SaveToFile(path);
    }
    case Format::Vorbis:
    case Format::Opus: {
        TOpusTag tag;
        tag.LoadFromFile(path);
        tag.SetText("TITLE", title);
        return tag.SaveToFile(path) == TOpusTag::kOk;
    }
    }
    return false;
}

int ReadOnlyResult(Format format, const QString &path, const QString &title) {
    if (format != Format::Vorbis && format != Format::Opus)
        return SaveTitle(format, path, title) ? TOpusTag::kOk : -1;
    TOpusTag tag;
    tag.LoadFromFile(path);
    tag.SetText("TITLE", title);
    return tag.SaveToFile(path);
}

mode_t ModeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

class TagFileMode : public ::testing::TestWithParam<ModeCase> {
protected:
    QTemporaryDir Dir;
    QString Path;
    QString Title() const { return GetParam().longTitle ? QString(6000, 'n') : QString("New"); }
    void SetUp() override {
        const Format format = GetParam().format;
        if ((format == Format::Flac && !HaveTool("flac")) || (format == Format::Vorbis && !HaveTool("oggenc")) ||
            (format == Format::Opus && !HaveTool("opusenc")))
            GTEST_SKIP() << "encoder missing";
        Path = MakeFile(format, Dir.path());
        ASSERT_TRUE(QFile::exists(Path));
    }
};

TEST_P(TagFileMode, ASaveKeepsTheModeOfTheFile) {
    for (const mode_t mode : {mode_t(0644), mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0755)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), mode), 0);
        ASSERT_TRUE(SaveTitle(GetParam().format, Path, Title())) << std::oct << mode;
        EXPECT_EQ(ModeOf(Path), mode) << std::oct << mode;
    }
}

// Only root may give a file away; the saved file then still belongs to its owner.
TEST_P(TagFileMode, ASaveByRootKeepsTheOwnerOfTheFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(QFile::encodeName(Path).constData(), 65534, 65534), 0);
    ASSERT_TRUE(SaveTitle(GetParam().format, Path, Title()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

TEST_P(TagFileMode, AFileWithoutAWriteBitIsRefusedAndLeftAlone) {
    for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0440)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0644), 0);
        const QByteArray before = ReadBytes(Path);
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), mode), 0);
        const int want = GetParam().format == Format::Vorbis || GetParam().format == Format::Opus
                             ? TOpusTag::kNotWritable
                             : -1;
        EXPECT_EQ(ReadOnlyResult(GetParam().format, Path, Title()), want) << std::oct << mode;
        EXPECT_EQ(ModeOf(Path), mode) << std::oct << mode;
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0644), 0);
        EXPECT_EQ(ReadBytes(Path), before) << std::oct << mode;
        EXPECT_EQ(QDir(Dir.path()).entryList({"song*"}, QDir::Files).size(), 1) << "no temporary left";
    }
}

// A save cut short by a crash leaves its hidden copy beside the file, named after it. The
// next save of that file removes it; a copy made during this run (another save at work) and
// files that only look alike stay.
TEST_P(TagFileMode, AStaleTemporaryOfAnEarlierRunGoesWithTheNextSave) {
    const QString name = QFileInfo(Path).fileName();
    const QString stale = Dir.path() + "/." + name + ".vyksave-AbC123";
    const QString current = Dir.path() + "/." + name + ".vyksave-Zz9999";
    const QString other = Dir.path() + "/.other.mp3.vyksave-AbC123";
    const QString alike = Dir.path() + "/." + name + ".vyksave-short";
    for (const QString &file : {stale, current, other, alike})
        ASSERT_TRUE(WriteBytes(file, "copy"));
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &file : {stale, other, alike}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(SaveTitle(GetParam().format, Path, Title()));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(current)) << "a temporary of this run is never removed";
    EXPECT_TRUE(QFile::exists(other)) << "another file's temporary waits for its own save or a scan";
    EXPECT_TRUE(QFile::exists(alike));
    // The save's own temporary is gone too.
    QStringList hidden = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
    hidden.sort();
    QStringList want{QFileInfo(current).fileName(), QFileInfo(other).fileName(), QFileInfo(alike).fileName()};
    want.sort();
    EXPECT_EQ(hidden, want);
}

INSTANTIATE_TEST_SUITE_P(Formats, TagFileMode,
                         ::testing::Values(ModeCase{"Mp3ShortTitle", Format::Mp3, false},
                                           ModeCase{"Mp3LongTitle", Format::Mp3, true},
                                           ModeCase{"ApeShortTitle", Format::Ape, false},
                                           ModeCase{"ApeLongTitle", Format::Ape, true},
                                           ModeCase{"FlacShortTitle", Format::Flac, false},
                                           ModeCase{"FlacLongTitle", Format::Flac, true},
                                           ModeCase{"VorbisShortTitle", Format::Vorbis, false},
                                           ModeCase{"VorbisLongTitle", Format::Vorbis, true},
                                           ModeCase{"OpusShortTitle", Format::Opus, false},
                                           ModeCase{"OpusLongTitle", Format::Opus, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace filemode_test
