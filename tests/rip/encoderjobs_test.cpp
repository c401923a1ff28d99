// The encode step with the real encoders on a track ripped from a BIN/CUE image: the files
// decode and their tags read back in mutagen (a non-Latin-1 title included); the song joins
// only when the encoder ended well and wrote its file; the overwrite question, a missing or
// failing encoder, the cover copy, and disc texts that try to leave the target folder. AAC
// goes to a stand-in that records its arguments: fdkaac is no Debian package here.
#include "core/settings.h"
#include "rip/encoderjobs.h"
#include "rip/ripwav.h"
#include "ripfixture.h"
#include "support/coreapp.h"
#include "tags/externaltools.h"

#include "audio/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace encoderjobs_test {

namespace {

// Latin-1 cannot hold this text, so a tag written or read in the wrong encoding shows up as a
// mismatch.
const QString kGreekTitle = QString::fromUtf8("\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1 \xc3\xbc");

// Every tag mutagen reads, in lower case, as one text each.
QJsonObject Tags(const QString &file) {
    // ID3 frames keep their value in a text attribute and Vorbis comments are plain lists, so the
    // script takes the text where there is one and then the first list item. Lower-case keys let
    // both kinds be looked up alike, and _length adds the duration in whole seconds.
    const ToolResult result = RunPython("import sys, json, mutagen\n"
                                        "f = mutagen.File(sys.argv[1])\n"
                                        "out = {}\n"
                                        "for k, v in (f.tags or {}).items():\n"
                                        "    k = str(k).lower()\n"
                                        "    t = getattr(v, 'text', v)\n"
                                        "    out[k] = str(t[0]) if isinstance(t, list) else str(t)\n"
                                        "out['_length'] = str(round(f.info.length))\n"
                                        "print(json.dumps(out))\n",
                                        {file});
    // If the output is not JSON, the object is empty and each lookup gives an empty string, so a
    // test fails at its comparison.
    return QJsonDocument::fromJson(result.Out).object();
}

// Each test gets its own folder, settings, state and jobs object, while the disc image is made
// once for the suite. The ports take the place of the user interface: they collect messages,
// finished songs and overwrite questions for the tests to check.
class EncoderJobsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        images = std::make_unique<QTemporaryDir>();
        cue = RipFixture::MakeImage(*images, "disc", RipFixture::TextDisc());
    }
    static void TearDownTestSuite() { images.reset(); }
    void SetUp() override {
        // An ASSERT that fails in SetUp also keeps the test body from running, so no test goes on
        // without an image and a drive.
        ASSERT_FALSE(cue.isEmpty());
        ASSERT_TRUE(Audio::CdSetDrive(cue.toStdString()));
        wavs = dir.filePath("wav");
        QDir().mkpath(wavs);
        settings.RipTarget = dir.filePath("music");
        settings.LamePath = "/usr/bin/lame";
        settings.FlacPath = "/usr/bin/flac";
        settings.OggPath = "/usr/bin/oggenc";
        settings.OpusPath = "/usr/bin/opusenc";
        // Tests change settings and state after this line and expect the jobs to follow, so both
        // have to be the very objects the jobs read.
        jobs = std::make_unique<EncoderJobs>(state, settings);
        jobs->WavFolder = wavs;
        jobs->TrackCount = 3;
        jobs->Ports.Message = [this](const QString &text) { messages.append(text); };
        jobs->Ports.SongReady = [this](const TSong &song) { songs.push_back(song); };
        jobs->Ports.AskOverwrite = [this](const QString &name) {
            asked.append(name);
            return overwrite;
        };
        // Index 1 is the second track: it gives 02) in the file name and, with the TrackCount
        // above, 2/3 in the tags.
        TCD &track = state.CDTracks[1];
        track.Artist = "The Rivers";
        track.Title = kGreekTitle;
        track.Album = "Blue Hour";
        track.Year = "1999";
        track.Genre = "Rock";
        track.Composer = "Com Poser";
    }
    void RipTrack(int track) {
        ASSERT_EQ(RipCDTrackToWav(track, TrackWavPath(wavs, track), {}), RipWavResult::Done);
    }
    // Runs the encode step and waits for its encoders (a guard ends a hung run).
    void EncodeAndWait(int track) {
        QEventLoop loop;
        QObject::connect(jobs.get(), &EncoderJobs::AllFinished, &loop, &QEventLoop::quit);
        jobs->Encode(track);
        // Encode can return with nothing running, for instance after a file that was skipped.
        // Entering the loop then would leave only the two-minute guard to end it.
        if (jobs->Running() > 0) {
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_EQ(jobs->Running(), 0);
    }
    // A stand-in LAME that records its arguments and writes its file, as the encoder would.
    QString WritingLame() {
        // The lines below are added to the recording script that MakeStandIn wrote. They take the
        // argument after the one ending in .wav as the output and write the word encoded to it,
        // seven bytes, a size the overwrite test checks.
        const QString lame = RipFixture::MakeStandIn(dir.filePath("bin"), "lame");
        QFile script(lame);
        if (!script.open(QIODevice::Append))
            return {};
        // LAME's file follows the WAV file; its options come after it.
        script.write("for a in \"$@\"; do case \"$prev\" in *.wav) out=\"$a\";; esac; prev=\"$a\"; done\n"
                     "printf encoded > \"$out\"\n");
        return lame;
    }
    // The path for track index 1 under the default pattern with the texts from SetUp; the folder r
    // comes from Rivers, as the article is skipped.
    QString Expected(const QString &extension) const {
        return settings.RipTarget + "/r/The Rivers/Blue Hour/The Rivers - (Blue Hour) - 02) " + kGreekTitle +
               extension;
    }

    inline static std::unique_ptr<QTemporaryDir> images;
    inline static QString cue;
    // dir, settings and state are declared before jobs, so C++ destroys them after it and the jobs
    // do not outlive what they use.
    QTemporaryDir dir;
    QString wavs;
    TSettings settings;
    RipState state;
    std::unique_ptr<EncoderJobs> jobs;
    QStringList messages, asked;
    std::vector<TSong> songs;
    bool overwrite = false;
};

struct RealEncoder {
    const char *name;
    int encoder;
    const char *extension;
    const char *titleKey, *artistKey, *trackKey, *trackWant, *encoderKey;
};
// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RealEncoders : public EncoderJobsTest, public ::testing::WithParamInterface<RealEncoder> {};

TEST_P(RealEncoders, FileDecodesWithItsTagsAndJoinsTheLibrary) {
    const RealEncoder &c = GetParam();
    ASSERT_TRUE(HaveMutagen());
    settings.Encoder = uint8_t(c.encoder);
    RipTrack(1);
    EncodeAndWait(1);
    const QString file = Expected(c.extension);
    ASSERT_TRUE(QFile::exists(file)) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QJsonObject tags = Tags(file);
    EXPECT_EQ(tags.value(c.titleKey).toString(), kGreekTitle);
    EXPECT_EQ(tags.value(c.artistKey).toString(), "The Rivers");
    EXPECT_EQ(tags.value(c.trackKey).toString(), c.trackWant);
    EXPECT_EQ(tags.value(c.encoderKey).toString(), "Vyk Music Player v2018-05-01");
    EXPECT_EQ(tags.value("_length").toString(), "3");
    // The user's usual mode, whatever the encoder copied from the private WAV file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // umask can be read only by setting it, hence the two calls above. With a mask of 022 the file
    // has to end as 0644.
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << std::oct << (st.st_mode & 07777);
    // Hidden is needed because the temporary's name starts with a dot, and a plain listing would
    // not show one left behind.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(file).fileName()})
        << "no temporary is left beside it";
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].FullPath(), file);
    EXPECT_EQ(songs[0].Title.Text(), kGreekTitle);
    EXPECT_EQ(songs[0].Track, 2);
    EXPECT_EQ(songs[0].TotalTracks, "3");
    EXPECT_EQ(songs[0].Fade, 255);
}

// LAME's tags are ID3 frames and the others Vorbis comments, so the keys differ. FLAC and Ogg are
// given the track number alone, LAME and Opus with the total. Opus has the player's name under
// comment, as its argument list puts it there. AAC has a test of its own below.
INSTANTIATE_TEST_SUITE_P(
    Rip, RealEncoders,
    ::testing::Values(
        RealEncoder{"Lame", kEncoderLame, ".mp3", "tit2", "tpe1", "trck", "2/3", "tenc"},
        RealEncoder{"Flac", kEncoderFlac, ".flac", "title", "artist", "tracknumber", "2", "encoder"},
        RealEncoder{"Ogg", kEncoderOgg, ".ogg", "title", "artist", "tracknumber", "2", "encoder"},
        RealEncoder{"Opus", kEncoderOpus, ".opus", "title", "artist", "tracknumber", "2/3", "comment"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EncoderJobsTest, LameWritesTheCreditsAsTheirOwnFrames) {
    ASSERT_TRUE(HaveMutagen());
    RipTrack(1);
    EncodeAndWait(1);
    const QJsonObject tags = Tags(Expected(".mp3"));
    EXPECT_EQ(tags.value("tcom").toString(), "Com Poser");
    // LAME takes the year through --ty; mutagen shows it as tdrc, the date frame of ID3v2.4, also
    // for an older tag version.
    EXPECT_EQ(tags.value("tdrc").toString(), "1999");
    EXPECT_EQ(tags.value("tcon").toString(), "Rock");
}

TEST_F(EncoderJobsTest, AacStandInGetsItsArgumentsAndTheSongJoinsWhenItWroteTheFile) {
    // The stand-in writes the file named after "-o", as fdkaac would.
    const QString aac = dir.filePath("bin/fdkaac");
    QDir().mkpath(dir.filePath("bin"));
    QFile script(aac);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Appends each argument as a line to a file named like the script plus .args, then walks the
    // list to -o and writes three letters to the path after it.
    script.write("#!/bin/sh\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$0.args\"\n"
                 "while [ $# -gt 1 ]; do [ \"$1\" = -o ] && printf m4a > \"$2\"; shift; done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.AacPath = aac;
    settings.Encoder = kEncoderAac;
    RipTrack(1);
    EncodeAndWait(1);
    QFile args(aac + ".args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(got.mid(0, 2), (QStringList{"-b", "192"}));
    EXPECT_EQ(got.mid(got.indexOf("--track"), 2), (QStringList{"--track", "2/3"}));
    EXPECT_EQ(got.mid(got.size() - 3, 2), (QStringList{TrackWavPath(wavs, 1), "-o"}));
    // It writes a marked temporary beside the file, which takes the file's name at the end.
    const QFileInfo written(got.last());
    // The same folder matters: a rename then stays within one file system and gives the file its
    // final name in one step.
    EXPECT_EQ(written.absolutePath(), QFileInfo(Expected(".m4a")).absolutePath());
    EXPECT_TRUE(written.fileName().startsWith("." + QFileInfo(Expected(".m4a")).fileName() + ".vyksave-"))
        << written.fileName().toStdString();
    EXPECT_FALSE(written.exists());
    EXPECT_EQ(QFileInfo(Expected(".m4a")).size(), 3);
    EXPECT_EQ(songs.size(), 1u);
}

struct FailCase {
    const char *name;
    const char *script; // empty: no program at that path
};
class FailingEncoder : public EncoderJobsTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailingEncoder, NoSongAndTheInstallMessage) {
    QString program = dir.filePath("bin/lame");
    if (*GetParam().script) {
        QDir().mkpath(dir.filePath("bin"));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(GetParam().script);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    settings.LamePath = program;
    RipTrack(1);
    RipTrack(2);
    EncodeAndWait(1);
    EXPECT_TRUE(songs.empty());
    EXPECT_EQ(messages, QStringList{"ERROR: Make sure LAME is installed"});
    // The next track still goes to its encoder.
    settings.LamePath = "/usr/bin/lame";
    state.CDTracks[2] = state.CDTracks[1];
    state.CDTracks[2].Title = "Next";
    EncodeAndWait(2);
    EXPECT_EQ(songs.size(), 1u);
}

// The last case shows that an exit code of 0 is not enough: without an output file the track
// counts as failed.
INSTANTIATE_TEST_SUITE_P(Rip, FailingEncoder,
                         ::testing::Values(FailCase{"Missing", ""},
                                           FailCase{"ExitsWithOne", "#!/bin/sh\nexit 1\n"},
                                           FailCase{"ExitsWellWithoutAFile", "#!/bin/sh\nexit 0\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EncoderJobsTest, ExistingFileIsAskedForNoSkipsAndYesEncodesWithoutANewSong) {
    const QString lame = WritingLame();
    settings.LamePath = lame;
    QDir().mkpath(QFileInfo(Expected(".mp3")).absolutePath());
    QFile existing(Expected(".mp3"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    RipTrack(1);

    overwrite = false;
    EncodeAndWait(1);
    EXPECT_EQ(asked, QStringList{QFileInfo(Expected(".mp3")).fileName()});
    // After a no, the encoder is not even started.
    EXPECT_TRUE(RipFixture::StandInRuns(lame).empty());

    overwrite = true;
    EncodeAndWait(1);
    EXPECT_EQ(RipFixture::StandInRuns(lame).size(), 1u);
    // Replacing a file that was there before makes no new song, although the encoder ended well.
    EXPECT_TRUE(songs.empty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(Expected(".mp3")).size(), 7) << "the encoder's file took its place";
}

TEST_F(EncoderJobsTest, CoverIsCopiedOnceAndEmbeddedFromTheRunsOwnFile) {
    const QString lame = WritingLame();
    settings.LamePath = lame;
    const QString cover = dir.filePath("wav/cover-1.jpg");
    QFile picture(cover);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("\xff\xd8\xff\xe0 not much of a picture");
    picture.close();
    jobs->Choices.CoverFile = cover;
    jobs->Choices.CopyCover = true;
    jobs->Choices.IncludeCover = true;
    jobs->Choices.NoFade = true;
    RipTrack(1);
    EncodeAndWait(1);
    const QString copied = QFileInfo(Expected(".mp3")).absolutePath() + "/cover.jpg";
    EXPECT_EQ(QFileInfo(copied).size(), picture.size());
    const auto runs = RipFixture::StandInRuns(lame);
    ASSERT_EQ(runs.size(), 1u);
    // The encoder is given the source picture, not the copy in the album folder.
    EXPECT_EQ(runs[0].mid(runs[0].indexOf("--ti"), 2), (QStringList{"--ti", cover}));
}

TEST_F(EncoderJobsTest, DiscTextsOfDotsStayInsideTheTargetFolder) {
    const QString lame = WritingLame();
    settings.LamePath = lame;
    state.CDTracks[1].Artist = "..";
    state.CDTracks[1].Album = "..?";
    // The slashes become underscores and the dots stay, since they are only part of a longer name:
    // ../../x ends as .._.._x.
    state.CDTracks[1].Title = "../../x";
    RipTrack(1);
    EncodeAndWait(1);
    const auto runs = RipFixture::StandInRuns(lame);
    ASSERT_EQ(runs.size(), 1u);
    const QString written = runs[0][runs[0].indexOf(TrackWavPath(wavs, 1)) + 1];
    EXPECT_EQ(QFileInfo(written).absolutePath(), settings.RipTarget + "/_/_/_");
    EXPECT_EQ(QDir(settings.RipTarget + "/_/_/_").entryList(QDir::Files | QDir::Hidden),
              QStringList{".. - (..) - 02) .._.._x.mp3"});
}

// The player's side of the next test, run in a program of its own: it starts one encoder,
// a stand-in that writes its process id and then waits a minute, and waits itself.
TEST_F(EncoderJobsTest, PlayerThatStartsAnEncoderAndWaits) {
    // The next test sets this variable for the process it starts; an ordinary run finds it empty
    // and skips, since the wait would take a minute.
    const QString folder = qEnvironmentVariable("VYK_KILLED_PLAYER_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by EncoderEndsWhenThePlayerIsKilled";
    QFile script(folder + "/lame");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The id is written under another name and then moved, so a reader finds either no file or a
    // complete one. exec keeps the process id, so the number stays that of the sleeping program.
    script.write("#!/bin/sh\necho $$ > \"$0.pid.tmp\"\nmv \"$0.pid.tmp\" \"$0.pid\"\nexec sleep 60\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.LamePath = script.fileName();
    jobs->Encode(1);
    QThread::sleep(60);
}

// Killed, the player leaves no encoder running on unseen.
TEST_F(EncoderJobsTest, EncoderEndsWhenThePlayerIsKilled) {
    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VYK_KILLED_PLAYER_DIR", dir.path());
    player.setProcessEnvironment(environment);
    // Starts this same test program again with only the player's test selected, so there is a real
    // process to kill.
    player.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=EncoderJobsTest.PlayerThatStartsAnEncoderAndWaits"});
    ASSERT_TRUE(player.waitForStarted(5000));
    QFile pidFile(dir.filePath("lame.pid"));
    QElapsedTimer clock;
    clock.start();
    while (!pidFile.exists() && clock.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly)) << player.readAll().toStdString();
    const pid_t encoder = pid_t(pidFile.readAll().trimmed().toInt());
    // A text that is no number gives 0, and kill with 0 would address the whole process group of
    // this test.
    ASSERT_GT(encoder, 0);
    ASSERT_EQ(::kill(encoder, 0), 0) << "the encoder runs while the player does";
    player.kill(); // SIGKILL: the player gets no chance to clean up
    ASSERT_TRUE(player.waitForFinished(5000));
    // A process that has ended is gone, or a zombie until someone reaps it.
    auto ended = [encoder] {
        if (::kill(encoder, 0) != 0)
            return true;
        QFile stat(QString("/proc/%1/stat").arg(encoder));
        // The process can vanish between the two checks; a file that cannot be opened then counts
        // as ended.
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        // The program name stands in parentheses and may itself hold spaces or a closing one, so
        // the last one is the mark. In 123 (sleep) Z the state letter is two places after it.
        const qsizetype close = line.lastIndexOf(')');
        return close > 0 && line.mid(close + 2, 1) == "Z";
    };
    clock.restart();
    while (!ended() && clock.elapsed() < 5000)
        QThread::msleep(20);
    const bool gone = ended();
    // A survivor is ended here before the check reports it, or it would sleep on after the test.
    if (!gone)
        ::kill(encoder, SIGKILL);
    EXPECT_TRUE(gone);
}

} // namespace

} // namespace encoderjobs_test
