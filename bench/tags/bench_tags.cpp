// bench_tags — reads the tags of a generated corpus with our classes, with TagLib's FileRef,
// and with a bare open + read of the first 64 KiB + close, warm cache, and prints files per
// second for each and the two ratios as `name value unit` lines.
#include "tags/ape/apetag.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2.h"
#include "tags/mp4/mp4file.h"
#include "tags/ogg/opustag.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <vector>
#include <taglib/fileref.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/tag.h>
#include <unistd.h>

namespace {

// An upper bound: main divides it evenly among the formats and drops the remainder.
constexpr int kFiles = 10000;
constexpr int kPictureBytes = 500 * 1000;

// Progress and trouble go to stderr, which leaves stdout to the `name value unit` lines alone.
void Note(const QString &text) {
    std::fprintf(stderr, "bench_tags: %s\n", text.toUtf8().constData());
}

// Builds exactly kPictureBytes bytes: a 20-byte head, 499 978 filler bytes and the two closing
// bytes make 500 000. The filler is no image data, so the result suits tag readers that carry the
// bytes along, not a decoder.
QByteArray Picture() {
    QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000");
    jpeg += QByteArray(kPictureBytes - jpeg.size() - 2, '\x5A');
    return jpeg + QByteArray::fromHex("FFD9");
}

// A Monkey's Audio descriptor and header that TagLib accepts, then stand-in frame data.
QByteArray MonkeysAudio() {
    // Both helpers write the low byte first. The casts to char keep only the low eight bits, so
    // le32 can pass the whole value for its lower half: le16(3990), 0x0F96, gives the bytes 96 0F.
    auto le16 = [](uint32_t v) { return QByteArray{} + char(v) + char(v >> 8); };
    auto le32 = [&](uint32_t v) { return le16(v) + le16(v >> 16); };
    const uint32_t frameBytes = 20000;
    // The 52 and 24 stored here are the lengths of the two blocks themselves: 4 + 2 + 2 + 7 * 4 +
    // 16 = 52 for this one, and 24 for the one appended next. Adding or removing a field means
    // changing the matching length.
    QByteArray bytes = "MAC " + le16(3990) + le16(0) + le32(52) + le32(24) + le32(0) + le32(0) +
                       le32(frameBytes) + le32(0) + le32(0) + QByteArray(16, '\0');
    bytes += le16(2000) + le16(0) + le32(73728) + le32(44100) + le32(1) + le16(16) + le16(2) + le32(44100);
    // A fixed pattern (7, 38, 69, ...) makes the template identical on every run.
    for (uint32_t i = 0; i < frameBytes; ++i)
        bytes += char((i * 31 + 7) & 0xFF);
    return bytes;
}

// WriteOnly truncates a file that exists already. A short write counts as failure just as a failed
// open does.
bool WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened and an empty one both give an empty array, which main takes as a
// template that failed.
QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Needs no encoder: the audio part comes from MonkeysAudio and our own class writes the tag. The
// file must be written first, since SaveToFile adds the tag to what is at path.
bool MakeApeTemplate(const QString &path, bool withPicture) {
    if (!WriteFile(path, MonkeysAudio()))
        return false;
    TAPETag tag;
    tag.SetField("Title", "A title of moderate length");
    tag.SetField("Artist", "Some Artist");
    tag.SetField("Album", "Some Album");
    tag.SetField("Track", "7");
    tag.SetField("Year", "2004");
    tag.SetField("Genre", "Rock");
    if (!tag.SaveToFile(path))
        return false;
    if (!withPicture)
        return true;
    // The text fields are on disk by now, so the second save hands over the cover alone. A
    // pictured file without its title would show in the count main takes after the warm-up.
    tag.Fields.clear();
    RField cover;
    cover.Name = "Cover Art (Front)";
    cover.Flags = 2;
    // An APE cover item holds a file name, a zero byte as separator and then the image bytes.
    cover.Data = QByteArray("front.jpg") + '\0' + Picture();
    tag.Fields.append(cover);
    return tag.SaveToFile(path);
}

// Here TagLib writes the tags, not our class, so our MP4 reader is measured on tags it did not
// write itself.
bool MakeM4aTemplate(const QString &path, bool withPicture) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "sine=frequency=440:duration=1", "-c:a", "aac", "-b:a", "64k", path});
    // waitForFinished is also false when ffmpeg could not be started, so a missing program ends
    // here as well as a run of over 60 seconds.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return false;
    TagLib::MP4::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    TagLib::Tag *tag = file.tag();
    tag->setTitle("A title of moderate length");
    tag->setArtist("Some Artist");
    tag->setAlbum("Some Album");
    tag->setTrack(7);
    tag->setYear(2004);
    tag->setGenre("Rock");
    if (withPicture) {
        const QByteArray jpeg = Picture();
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG,
                                            TagLib::ByteVector(jpeg.constData(), jpeg.size())));
        // The variable tag has the base type TagLib::Tag, which knows no setItem; asking the file
        // again gives the MP4 tag that does.
        file.tag()->setItem("covr", covers);
    }
    return file.save();
}

// True only for a program that started, ended by itself within 60 seconds and returned 0. What it
// prints stays in QProcess's pipes and is dropped.
bool RunQuietly(const QString &program, const QStringList &args) {
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A one-second 16-bit tone for the encoders, made once.
QString ToneWav(const QString &folder) {
    // The WAV lies beside the templates, so the first MP3 template makes it and the later MP3,
    // FLAC, Ogg and Opus ones find it there. The path is returned without a check of sox; the
    // encoder's exit code decides for the caller.
    const QString wav = folder + "/tone.wav";
    if (!QFile::exists(wav))
        RunQuietly("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440"});
    return wav;
}

// The MP3 and FLAC classes take their cover from a file, unlike the other formats' code, which
// passes the bytes of Picture directly.
QString PictureFile(const QString &folder) {
    const QString path = folder + "/cover.jpg";
    if (!QFile::exists(path))
        WriteFile(path, Picture());
    return path;
}

// The encoder has to run first, because the tag is saved into the file it leaves at path.
// LoadCoverFromFile reports success as 0, the reverse of the bool results around it.
bool MakeMp3Template(const QString &path, bool withPicture) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!RunQuietly("lame", {"--quiet", "-b", "64", ToneWav(folder), path}))
        return false;
    TID3v2 tag;
    tag.SetTitle("A title of moderate length");
    tag.SetArtist("Some Artist");
    tag.SetAlbum("Some Album");
    tag.SetTrack(7);
    tag.SetYear("2004");
    tag.SetGenre("Rock");
    if (withPicture && tag.LoadCoverFromFile(PictureFile(folder)) != 0)
        return false;
    return tag.SaveToFile(path);
}

bool MakeFlacTemplate(const QString &path, bool withPicture) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!RunQuietly("flac", {"-s", "-f", "-o", path, ToneWav(folder)}))
        return false;
    // The encoded file is read before the fields are set, and the same object then saves it back
    // with the new texts.
    TFLACfile flac;
    if (!flac.ReadFromFile(path))
        return false;
    flac.Title = "A title of moderate length";
    flac.Artist = "Some Artist";
    flac.Album = "Some Album";
    flac.TrackString = "7";
    flac.Year = "2004";
    flac.Genre = "Rock";
    if (withPicture && !flac.AddPictureFromFile(3, PictureFile(folder)))
        return false;
    flac.WritePicture = withPicture; // a prepared picture is written only when asked for
    return flac.SaveToFile(path);
}

// Ogg Vorbis and Opus share TOpusTag and differ only in the encoder. opusenc takes input then
// output, oggenc names its output with -o before the input.
bool MakeOggTemplate(const QString &path, bool withPicture, bool opus) {
    const QString folder = QFileInfo(path).absolutePath();
    const bool encoded = opus ? RunQuietly("opusenc", {"--quiet", ToneWav(folder), path})
                              : RunQuietly("oggenc", {"-Q", "-o", path, ToneWav(folder)});
    TOpusTag tag;
    // The order of the test matters: a file is loaded only when the encoder succeeded.
    if (!encoded || tag.LoadFromFile(path) != TOpusTag::kOk)
        return false;
    tag.ReplaceText("TITLE", "A title of moderate length");
    tag.ReplaceText("ARTIST", "Some Artist");
    tag.ReplaceText("ALBUM", "Some Album");
    tag.ReplaceText("TRACKNUMBER", "7");
    tag.ReplaceText("DATE", "2004");
    tag.ReplaceText("GENRE", "Rock");
    if (withPicture) {
        const QByteArray jpeg = Picture();
        TOpusVorbisCoverArtInfo info;
        info.PictureType = 3;
        info.MIMEType = "image/jpeg";
        if (tag.AddCoverArt(&jpeg, info) < 0)
            return false;
    }
    return tag.SaveToFile(path) == TOpusTag::kOk;
}

// One entry per format whose class this tree has; the corpus is spread evenly over them.
struct Format {
    // Used without a dot in the template and song names, in the printed figure names and in the
    // choice of reader, so it must match the suffixes oursOn compares.
    const char *Extension;
    // Takes the path to write and whether to embed the picture; false means the template could not
    // be made.
    std::function<bool(const QString &, bool)> MakeTemplate;
};

double Seconds(const std::function<void()> &run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The best of a few rounds of each reader, the readers taking turns within a round: one
// scheduling hiccup does not decide a figure, and a swing in the machine's load falls on
// every reader alike instead of on the one that happened to run then.
std::vector<double> BestInTurns(int rounds, const std::vector<std::function<void()>> &readers) {
    // The start value is far above any real time, so the first round replaces it. Results keep the
    // order of readers, and callers pick them by index.
    std::vector<double> best(readers.size(), 1e30);
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < readers.size(); ++i)
            best[i] = std::min(best[i], Seconds(readers[i]));
    return best;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QList<Format> formats{
        {"mp3", MakeMp3Template},
        {"flac", MakeFlacTemplate},
        {"ogg", [](const QString &p, bool pic) { return MakeOggTemplate(p, pic, false); }},
        {"opus", [](const QString &p, bool pic) { return MakeOggTemplate(p, pic, true); }},
        {"m4a", MakeM4aTemplate},
        {"ape", MakeApeTemplate}};

    // Removes the folder and the whole corpus when main returns, on the early error returns too.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        Note("no temporary folder");
        return 1;
    }
    QStringList files;
    for (const Format &format : formats) {
        // The template is made once on disk and kept in memory, and every song is written from
        // these bytes. The lambda is called on the spot so that the result can be const, with an
        // empty array standing for failure.
        const QByteArray plain = [&] {
            const QString t = dir.filePath(QString("template.%1").arg(format.Extension));
            return format.MakeTemplate(t, false) ? ReadFile(t) : QByteArray();
        }();
        const QByteArray pictured = [&] {
            const QString t = dir.filePath(QString("template-picture.%1").arg(format.Extension));
            return format.MakeTemplate(t, true) ? ReadFile(t) : QByteArray();
        }();
        if (plain.isEmpty() || pictured.isEmpty()) {
            Note(QString("could not make the %1 templates (ffmpeg missing?)").arg(format.Extension));
            return 1;
        }
        // With six formats this is 10000 / 6 = 1666 songs each, 9996 in all, which is why later
        // sums use files.size() and not kFiles.
        const int count = kFiles / int(formats.size());
        for (int i = 0; i < count; ++i) {
            // Numbers start again for each format and the extension keeps the names apart:
            // song00007.ogg beside song00007.mp3.
            const QString path =
                dir.filePath(QString("song%1.%2").arg(i, 5, 10, QChar('0')).arg(format.Extension));
            // Songs 0, 4, ... 1664 get the picture: 417 per format, 2502 in all. At 500 kB each
            // that is about 1.25 GB the temporary folder must hold.
            if (!WriteFile(path, i % 4 == 0 ? pictured : plain)) {
                Note("could not write the corpus");
                return 1;
            }
            files.append(path);
        }
    }
    // Encoded ahead of time, so the conversion is not part of the time measured for TagLib and the
    // bare reads.
    QList<QByteArray> nativePaths;
    for (const QString &path : files)
        nativePaths.append(QFile::encodeName(path));
    Note(QString("%1 files in %2, a quarter with a %3 kB picture")
             .arg(files.size())
             .arg(dir.path())
             .arg(kPictureBytes / 1000));

    int found = 0;
    // One reader object per class for the whole batch, as the library scan uses them.
    auto oursOn = [&](const QStringList &batch) {
        TID3v2 id3v2;
        TFLACfile flac;
        TOpusTag ogg;
        TAPETag ape;
        TMP4file mp4;
        flac.ReadPictures = ogg.ReadPictures = false; // text only, as the scan reads
        // Reset on each call, so found describes the last batch only, not a sum over the rounds.
        found = 0;
        for (const QString &path : batch) {
            // The last branch takes every suffix not named before it, so a new entry in formats
            // needs its own branch here or it goes to the MP4 reader.
            const QString suffix = path.mid(path.lastIndexOf('.') + 1);
            if (suffix == "mp3")
                found += id3v2.ReadFromFile(path) && !id3v2.Title.isEmpty();
            else if (suffix == "flac")
                found += flac.ReadFromFile(path) && !flac.Title.isEmpty();
            else if (suffix == "ogg" || suffix == "opus")
                found += ogg.LoadFromFile(path) == TOpusTag::kOk && !ogg.GetText("TITLE").isEmpty();
            else if (suffix == "ape")
                found += ape.ReadFromFile(path) && !ape.GetField("Title").isEmpty();
            else
                found += mp4.ReadFromFile(path) && !mp4.Title.isEmpty();
        }
    };
    auto ours = [&] { oursOn(files); };
    int taglibFound = 0;
    auto taglib = [&] {
        taglibFound = 0;
        for (const QByteArray &path : nativePaths) {
            // With its default arguments FileRef reads the audio properties as well, so that work
            // is part of TagLib's figure.
            TagLib::FileRef file(path.constData());
            taglibFound += !file.isNull() && file.tag() && !file.tag()->title().isEmpty();
        }
    };
    auto bareOn = [&](const QList<QByteArray> &batch) {
        // One read into a shared buffer is the floor the others are compared with: a pictured song
        // of over 500 kB costs it no more than its first 64 KiB.
        static char buffer[64 * 1024];
        for (const QByteArray &path : batch) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] ssize_t got = ::read(fd, buffer, sizeof buffer);
                ::close(fd);
            }
        }
    };
    auto bare = [&] { bareOn(nativePaths); };

    // The bare pass touches just the start of each file; the two passes after it bring in whatever
    // else the readers need and set the counts checked below.
    bare(); // warm the page cache
    ours();
    taglib();
    // A mismatch is only noted on stderr: the figures are still measured and printed, and the exit
    // code stays 0.
    if (found != files.size() || taglibFound != files.size())
        Note(QString("titles found: ours %1, TagLib %2 of %3").arg(found).arg(taglibFound).arg(files.size()));
    const std::vector<double> best = BestInTurns(5, {ours, taglib, bare});
    const double oursTime = best[0], taglibTime = best[1], bareTime = best[2];
    const double n = files.size();
    std::printf("tags.ours_files_per_s %.0f files/s\n", n / oursTime);
    std::printf("tags.taglib_files_per_s %.0f files/s\n", n / taglibTime);
    std::printf("tags.bare_files_per_s %.0f files/s\n", n / bareTime);
    // A ratio of speeds, so higher is better for our classes: 0.5 s against TagLib's 1.5 s prints
    // 3.00.
    std::printf("tags.read_vs_taglib %.2f ratio\n", (n / oursTime) / (n / taglibTime));
    // A ratio of times, so here lower is better: 0.5 s against 0.2 s for the bare reads prints
    // 2.50.
    std::printf("tags.read_vs_bare %.2f ratio\n", oursTime / bareTime);
    std::printf("tags.corpus_formats %d formats\n", int(formats.size()));
    // Each format on its own, to tell which reader the whole figure waits for.
    for (const Format &format : formats) {
        const QString suffix = QString(".") + format.Extension;
        QStringList batch;
        QList<QByteArray> nativeBatch;
        for (const QString &path : files)
            if (path.endsWith(suffix)) {
                batch.append(path);
                nativeBatch.append(QFile::encodeName(path));
            }
        // The same lambdas run on one format's 1666 files, which leaves found at that format's
        // count; the check of all titles therefore stands before this loop.
        const std::vector<double> bestFormat =
            BestInTurns(5, {[&] { oursOn(batch); }, [&] { bareOn(nativeBatch); }});
        const double oursFormat = bestFormat[0], bareFormat = bestFormat[1];
        std::printf("tags.read_vs_bare.%s %.2f ratio\n", format.Extension, oursFormat / bareFormat);
        // Seconds for the batch become microseconds a file: 0.0833 s over 1666 files is 50.0 us.
        Note(QString("%1: ours %2 us, bare %3 us a file")
                 .arg(format.Extension)
                 .arg(oursFormat * 1e6 / batch.size(), 0, 'f', 1)
                 .arg(bareFormat * 1e6 / batch.size(), 0, 'f', 1));
    }
    return 0;
}
