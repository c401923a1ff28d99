#include "library/musicdatabase.h"
#include "core/markedsavefile.h"

#include "core/debuglog.h"
#include "core/safefile.h"
#include "library/largepages.h"
#include "library/pathprefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr qint64 kRecordsPerBlock = 512; // write in blocks of this many records
// Read in blocks that stay in the processor's cache while their records are decoded.
constexpr qint64 kRecordsPerReadBlock = 48;
// A file is shared among readers from this many records each (about 5.7 MB), by at most
// kMostReaders of them: more only wait for the same memory.
constexpr qint64 kRecordsPerReader = 2048;
constexpr qint64 kMostReaders = 4;

bool LiesUnderOneOf(const TSong &song, const QStringList &folders) {
    if (folders.isEmpty())
        return true;
    const QString path = QDir::cleanPath(song.Path.Text());
    for (const QString &folder : folders)
        if (PathIsUnder(path, QDir::cleanPath(folder)))
            return true;
    return false;
}

// One reader's stretch of a database file: records First..Last-1.
struct StretchRead {
    qint64 First = 0, Last = 0;
    qint64 Good = 0; // records decoded before a fault (all of them without one)
    bool Failed = false;
    QString Error;
    int Repaired = 0;
    unsigned Repairs = 0;
};

// Readers for a file of `count` records: one for a small file, at most four.
int ReadersFor(qint64 count) {
    const qint64 processors = std::clamp<qint64>(std::thread::hardware_concurrency(), 1, kMostReaders);
    return static_cast<int>(std::clamp<qint64>(count / kRecordsPerReader, 1, processors));
}

// Decodes the stretch's records into their places in `songs`, checks and repairs them,
// and marks in `keep` the ones that name a file where they may.
void ReadStretch(const QString &path, const QStringList &under, std::vector<TSong> &songs,
                 std::vector<unsigned char> &keep, StretchRead &stretch) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        !file.seek(stretch.First * static_cast<qint64>(kSongRecordSize))) {
        stretch.Failed = true;
        stretch.Error = file.errorString();
        return;
    }
    QByteArray block(static_cast<qsizetype>(kRecordsPerReadBlock * kSongRecordSize), Qt::Uninitialized);
    for (qint64 done = stretch.First; done < stretch.Last;) {
        const qint64 want =
            std::min(kRecordsPerReadBlock, stretch.Last - done) * static_cast<qint64>(kSongRecordSize);
        const qint64 got = file.read(block.data(), want);
        // Whole records read before a fault are still good.
        const qint64 whole = std::max<qint64>(got, 0) / static_cast<qint64>(kSongRecordSize);
        for (qint64 i = 0; i < whole; ++i) {
            const auto at = static_cast<std::size_t>(done + i);
            TSong &song = songs[at];
            DecodeSongRecord(block.constData() + i * kSongRecordSize, song);
            keep[at] = HasValidLocation(song) && LiesUnderOneOf(song, under);
            if (!keep[at])
                continue;
            if (const unsigned repairs = RepairSongRecord(song)) {
                ++stretch.Repaired;
                stretch.Repairs |= repairs;
            }
        }
        done += whole;
        stretch.Good = done - stretch.First;
        if (got != want) {
            stretch.Failed = true;
            stretch.Error = got < 0 ? file.errorString() : QString("the file ended early");
            return;
        }
    }
}

void LogRepairs(DatabaseRead &into, const SongFileRead &file, const QString &path) {
    if (file.Repaired > 0)
        into.Log << QString("%1 damaged records of %2 had values out of range (%3); they were repaired")
                        .arg(file.Repaired)
                        .arg(path, SongRepairNames(file.Repairs));
}

void Append(DatabaseRead &into, SongFileRead &&file) {
    // The first file's records are taken whole, with the spare slot its reader reserved.
    if (into.Records.empty()) {
        into.Records = std::move(file.Records);
        return;
    }
    into.Records.insert(into.Records.end(), std::make_move_iterator(file.Records.begin()),
                        std::make_move_iterator(file.Records.end()));
}

} // namespace

QString LibraryKey(int libraryIndex, const QString &chooserText) {
    if (libraryIndex == 0)
        return "Default";
    if (libraryIndex == 1)
        return "Check out";
    return chooserText;
}

DatabaseFileNames DatabaseNamesFor(const QString &configDir, int libraryIndex, const QString &chooserText) {
    const QString key = LibraryKey(libraryIndex, chooserText);
    DatabaseFileNames names;
    if (libraryIndex == 0) {
        names.Library = configDir + "/music.db";
        names.ExternalName = "unixmusic.db";
    } else if (libraryIndex == 1) {
        names.Library = configDir + "/work.db";
        names.ExternalName = "unix_work.db";
    } else {
        names.Library = configDir + "/" + key + ".db";
        names.ExternalName = "unix_" + key + ".db";
    }
    names.Copy = configDir + "/" + key + "_external.db";
    return names;
}

SongFileRead ReadSongFile(const QString &path, const QStringList &under) {
    SongFileRead result;
    QFile file(path);
    if (!file.exists())
        return result;
    // Something else where the file should be (a folder) cannot be read either, and must
    // not be saved over.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.Status = FileReadStatus::Failed;
        result.Error = file.errorString();
        return result;
    }
    const qint64 count = file.size() / static_cast<qint64>(kSongRecordSize);
    result.CutShort = file.size() % static_cast<qint64>(kSongRecordSize) != 0;
    file.close();
    // Two spare slots: the caller keeps one record past the last, and a library made of
    // these very records (in a hurry) keeps two.
    result.Records.reserve(static_cast<std::size_t>(count) + 2);
    AdviseLargePages(result.Records.data(), result.Records.capacity() * sizeof(TSong));
    result.Records.resize(static_cast<std::size_t>(count));
    std::vector<unsigned char> keep(static_cast<std::size_t>(count), 0);

    // A large file is read by a few readers at once, each its own stretch of records
    // decoded in place: most of a read is the system copying the file and handing out
    // fresh memory, which several processors do sooner than one.
    const int readers = ReadersFor(count);
    std::vector<StretchRead> stretches(static_cast<std::size_t>(readers));
    std::vector<std::thread> helpers;
    for (int r = 0; r < readers; ++r) {
        StretchRead &stretch = stretches[static_cast<std::size_t>(r)];
        stretch.First = count * r / readers;
        stretch.Last = count * (r + 1) / readers;
        auto work = [&, &stretch = stretch] { ReadStretch(path, under, result.Records, keep, stretch); };
        if (r + 1 < readers)
            helpers.emplace_back(work);
        else
            work(); // the calling thread reads the last stretch itself
    }
    for (std::thread &helper : helpers)
        helper.join();

    // The records before the first fault count; the stretches after it are dropped.
    qint64 end = count;
    result.Status = FileReadStatus::Read;
    for (const StretchRead &stretch : stretches) {
        result.Repaired += stretch.Repaired;
        result.Repairs |= stretch.Repairs;
        if (stretch.Failed) {
            result.Status = FileReadStatus::Failed;
            result.Error = stretch.Error;
            end = stretch.First + stretch.Good;
            break;
        }
    }
    // Records left out close up, in file order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(end); ++i) {
        if (!keep[i]) {
            ++result.Rejected;
            continue;
        }
        if (kept != i)
            result.Records[kept] = std::move(result.Records[i]);
        ++kept;
    }
    result.Records.resize(kept);
    return result;
}

DatabaseRead ReadMusicDatabases(const DatabaseSetup &setup) {
    DatabaseRead read;
    const DatabaseFileNames names = DatabaseNamesFor(setup.ConfigDir, setup.LibraryIndex, setup.ChooserText);
    read.LibraryFile = names.Library;

    SongFileRead library = ReadSongFile(names.Library);
    if (library.Status == FileReadStatus::Failed) {
        read.LibraryLoaded = false;
        read.Log << "Could not read " + names.Library + " fully: " + library.Error;
    }
    if (library.Rejected > 0)
        read.Log << QString("%1 damaged records left out of %2").arg(library.Rejected).arg(names.Library);
    if (library.CutShort)
        read.Log << "The last record of " + names.Library + " is cut short and left out";
    read.LibraryDropped = library.Rejected + (library.CutShort ? 1 : 0);
    LogRepairs(read, library, names.Library);
    Append(read, std::move(library));

    if (setup.ExternalDirs.Count() == 0 || !setup.SaveDbOnExternal)
        return read;

    if (setup.CacheExternal && QFile::exists(names.Copy)) {
        SongFileRead copy = ReadSongFile(names.Copy, setup.ExternalDirs.List());
        if (copy.Status == FileReadStatus::Failed)
            read.Log << "Could not read " + names.Copy + " fully: " + copy.Error;
        if (copy.Rejected > 0)
            read.Log << QString("%1 records outside the external folders left out of %2")
                            .arg(copy.Rejected)
                            .arg(names.Copy);
        LogRepairs(read, copy, names.Copy);
        Append(read, std::move(copy));
        return read;
    }
    for (int i = 0; i < setup.ExternalDirs.Count(); ++i) {
        if (!setup.ExternalDirs.IsEnabled(i))
            continue;
        const QString folder = setup.ExternalDirs.Dir(i);
        const QString file = folder + "/" + names.ExternalName;
        SongFileRead external = ReadSongFile(file, {folder});
        if (external.Status == FileReadStatus::Failed)
            read.Log << "Could not read " + file + " fully: " + external.Error;
        if (external.Rejected > 0)
            read.Log
                << QString("%1 records outside %2 left out of %3").arg(external.Rejected).arg(folder, file);
        LogRepairs(read, external, file);
        Append(read, std::move(external));
    }
    return read;
}

bool WriteSongFile(const QString &path, const std::vector<const TSong *> &songs, QString *error,
                   const RecordSink &sink) {
    RemoveLinkAt(path); // a link in the configuration folder is replaced, not written through
    MarkedSaveFile file(path);
    auto fail = [&](const QString &why) {
        file.cancelWriting();
        if (error)
            *error = path + ": " + why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QByteArray block(static_cast<qsizetype>(kRecordsPerBlock * kSongRecordSize), Qt::Uninitialized);
    std::size_t inBlock = 0;
    auto flush = [&] {
        const qint64 size = static_cast<qint64>(inBlock * kSongRecordSize);
        inBlock = 0;
        if (sink)
            return sink(file, block.constData(), size);
        return file.write(block.constData(), size) == size;
    };
    for (const TSong *song : songs) {
        if (song->ReadAgain) {
            // Its details are a guess from the file name: stored without an artist, the
            // record has the next scan read the file again, while rating and play count stay.
            TSong guessed = *song;
            guessed.Artist.Clear();
            EncodeSongRecord(guessed, block.data() + inBlock * kSongRecordSize);
        } else {
            EncodeSongRecord(*song, block.data() + inBlock * kSongRecordSize);
        }
        if (++inBlock == static_cast<std::size_t>(kRecordsPerBlock) && !flush())
            return fail(file.errorString());
    }
    if (inBlock > 0 && !flush())
        return fail(file.errorString());
    // The file replaced stays beside it: a link where the file system has them, else a copy.
    if (QFileInfo::exists(path)) {
        const QString backup = path + ".bak";
        QFile::remove(backup);
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) != 0 &&
            !QFile::copy(path, backup))
            DebugLogAlways("Could not keep " + backup);
    }
    return CommitSaveFile(file, error);
}

namespace {

bool UnderAny(const TSong &song, const QStringList &folders) {
    if (folders.isEmpty())
        return false;
    const QString path = QDir::cleanPath(song.Path.Text());
    return std::any_of(folders.begin(), folders.end(),
                       [&](const QString &folder) { return PathIsUnder(path, QDir::cleanPath(folder)); });
}

// What a write may drop of a file's old records: the songs deleted in this session and the
// records in folders listed without them or removed by the user.
struct DropRules {
    QSet<QByteArray> Deleted;
    QStringList Listed, Removed;
    bool Drops(const TSong &old) const {
        return Deleted.contains(old.PathKey()) || UnderAny(old, Listed) || UnderAny(old, Removed);
    }
};

// Adds to `records` every old record of the file that the rules do not drop and that is
// not written anew. False when the file is there but cannot be read: it is then kept.
bool KeepOldRecords(const QString &path, const QStringList &under, const DropRules &rules,
                    std::vector<const TSong *> &records, std::vector<TSong> &keptStore, QString *error) {
    SongFileRead old = ReadSongFile(path, under);
    if (old.Status == FileReadStatus::Failed) {
        if (error)
            *error = path + ": could not be read (" + old.Error + "), so it is kept as it was";
        return false;
    }
    QSet<QByteArray> written;
    written.reserve(static_cast<qsizetype>(records.size()));
    for (const TSong *song : records)
        written.insert(song->PathKey());
    const std::size_t first = keptStore.size();
    for (TSong &song : old.Records) {
        const QByteArray key = song.PathKey();
        if (written.contains(key) || rules.Drops(song))
            continue;
        written.insert(key);
        keptStore.push_back(std::move(song));
    }
    // The store was reserved, so the pointers taken here stay valid.
    for (std::size_t i = first; i < keptStore.size(); ++i)
        records.push_back(&keptStore[i]);
    return true;
}

} // namespace

DatabaseWrite WriteMusicDatabases(const DatabaseSetup &setup, const std::vector<TSong> &songs, int songCount,
                                  const std::vector<TSong> &carried, const RecordSink &sink) {
    DatabaseWrite result;
    const DatabaseFileNames names = DatabaseNamesFor(setup.ConfigDir, setup.LibraryIndex, setup.ChooserText);
    const int count = std::clamp(songCount, 0, static_cast<int>(songs.size()));
    const bool split = setup.SaveDbOnExternal && setup.ExternalDirs.Count() > 0;

    DropRules rules;
    rules.Listed = setup.Listed.value_or(QStringList());
    rules.Removed = setup.Removed;
    std::vector<const TSong *> library, external;
    QSet<QByteArray> inLibrary;
    for (int i = 0; i < count; ++i) {
        const TSong &song = songs[static_cast<std::size_t>(i)];
        inLibrary.insert(song.PathKey());
        if (song.Deleted)
            rules.Deleted.insert(song.PathKey());
        if (split && song.External)
            external.push_back(&song);
        else if (!song.Deleted)
            library.push_back(&song);
    }
    for (const TSong &song : carried) {
        if (inLibrary.contains(song.PathKey()) || UnderAny(song, rules.Removed))
            continue;
        (split && song.External ? external : library).push_back(&song);
    }

    // Room for every old record of every file written, so pointers into it stay valid.
    std::vector<TSong> keptStore;
    auto oldCount = [](const QString &path) {
        return static_cast<std::size_t>(std::max<qint64>(QFileInfo(path).size(), 0) /
                                        static_cast<qint64>(kSongRecordSize));
    };
    std::size_t room = oldCount(names.Library);
    if (split) {
        room += oldCount(names.Copy);
        for (int d = 0; d < setup.ExternalDirs.Count(); ++d)
            room += oldCount(setup.ExternalDirs.Dir(d) + "/" + names.ExternalName);
    }
    keptStore.reserve(room);

    QString error;
    std::vector<const TSong *> toLibrary = library;
    if (!KeepOldRecords(names.Library, {}, rules, toLibrary, keptStore, &error) ||
        !WriteSongFile(names.Library, toLibrary, &error, sink)) {
        result.Ok = false;
        result.Failures << error;
    }
    if (!split)
        return result;

    std::vector<const TSong *> copy = external;
    if (!KeepOldRecords(names.Copy, setup.ExternalDirs.List(), rules, copy, keptStore, &error) ||
        !WriteSongFile(names.Copy, copy, &error, sink)) {
        result.Ok = false;
        result.Failures << error;
    }
    for (int d = 0; d < setup.ExternalDirs.Count(); ++d) {
        const QString folder = setup.ExternalDirs.Dir(d);
        const QString cleanFolder = QDir::cleanPath(folder);
        if (!QFileInfo(folder).isDir())
            continue; // an unplugged drive keeps its old database
        // A folder switched off, mounted after the scan or not read to the end keeps its
        // database: the songs in memory say nothing about it.
        if (setup.Listed && !setup.Listed->contains(cleanFolder))
            continue;
        std::vector<const TSong *> inFolder;
        for (const TSong *song : external)
            if (PathIsUnder(QDir::cleanPath(song->Path.Text()), cleanFolder))
                inFolder.push_back(song);
        const QString file = folder + "/" + names.ExternalName;
        if (!KeepOldRecords(file, {folder}, rules, inFolder, keptStore, &error) ||
            !WriteSongFile(file, inFolder, &error, sink))
            result.Failures << error;
    }
    return result;
}

DatabaseWrite ReplaceSongRecord(const DatabaseSetup &setup, const TSong &held, const TSong &song,
                                const RecordSink &sink) {
    DatabaseWrite result;
    const DatabaseFileNames names = DatabaseNamesFor(setup.ConfigDir, setup.LibraryIndex, setup.ChooserText);
    struct HoldingFile {
        QString Path;
        QStringList Under; // the folders its records must lie in, as the reader takes them
        bool OnShare;      // an external folder's own file: failing there does not clear Ok
    };
    std::vector<HoldingFile> files{{names.Library, {}, false}};
    if (setup.SaveDbOnExternal && setup.ExternalDirs.Count() > 0 && held.External) {
        files.push_back({names.Copy, setup.ExternalDirs.List(), false});
        const QString path = QDir::cleanPath(held.Path.Text());
        for (int d = 0; d < setup.ExternalDirs.Count(); ++d)
            if (PathIsUnder(path, QDir::cleanPath(setup.ExternalDirs.Dir(d))))
                files.push_back({setup.ExternalDirs.Dir(d) + "/" + names.ExternalName,
                                 {setup.ExternalDirs.Dir(d)}, true});
    }
    const QByteArray key = held.PathKey(); // a rename meanwhile gave `song` another file name
    for (const HoldingFile &file : files) {
        QString error;
        SongFileRead old = ReadSongFile(file.Path, file.Under);
        std::vector<const TSong *> records;
        records.reserve(old.Records.size());
        bool found = false;
        for (const TSong &record : old.Records) {
            if (record.PathKey() != key) {
                records.push_back(&record);
            } else if (!found) { // a second record of the file was left by an older write: it goes
                records.push_back(&song);
                found = true;
            }
        }
        if (old.Status == FileReadStatus::Failed)
            error = file.Path + ": could not be read (" + old.Error + "), so it is kept as it was";
        else if (!found || WriteSongFile(file.Path, records, &error, sink))
            continue;
        result.Ok = result.Ok && file.OnShare;
        result.Failures << error;
    }
    return result;
}
