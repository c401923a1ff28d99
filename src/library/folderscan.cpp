#include "library/folderscan.h"

#include "library/largepages.h"
#include "library/namelist.h"
#include "library/pathprefix.h"
#include "tags/common/safereplace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace {

bool HasMusicExtension(const QString &name, FolderPlace place) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return false;
    const QStringView ext = QStringView(name).mid(dot + 1);
    static const char *const kLocal[] = {"mp3", "flac", "ogg", "m4a", "mp4", "ape",
                                         "aac", "opus", "dff", "wav", "wma"};
    const int count = place == FolderPlace::Local ? 11 : 10; // external folders take no "wma"
    for (int i = 0; i < count; ++i)
        if (ext.compare(QLatin1String(kLocal[i]), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString FileNameOf(const QString &path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// Removes the paths in `paths` that lie in `folder` (whole components, case counts).
void RemoveUnder(QStringList &paths, std::vector<bool> &external, const QString &folder) {
    const QString clean = QDir::cleanPath(folder);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (PathIsUnder(paths.at(i), clean))
            continue;
        if (kept != i) {
            paths[kept] = std::move(paths[i]);
            external[static_cast<std::size_t>(kept)] = external[static_cast<std::size_t>(i)];
        }
        ++kept;
    }
    paths.resize(kept);
    external.resize(static_cast<std::size_t>(kept));
}

void LogCounts(ScanObserver &observer, qsizetype found, qsizetype total) {
    observer.Log("FilesTemp.count=" + QString::number(found) + "  (* Temp Var *)");
    observer.Log("FilesFound.count=" + QString::number(total) + "  (* Holds all songfiles *)");
}

// An include folder counts as listed when it is there, was read to the end and gave files;
// the songs of any other folder are not known to be gone. A folder inside it that could not
// be read leaves out only that folder's songs: the include folder counts as listed, and the
// unreadable one is noted so that only its records are kept.
void NoteListed(QStringList &listed, QStringList &unreadable, const QString &folder, const FolderFiles &found,
                const QStringList &kept, ScanObserver &observer) {
    const QString root = QDir::cleanPath(folder);
    const bool gapsNamed = !found.Unreadable.isEmpty() &&
                           std::none_of(found.Unreadable.begin(), found.Unreadable.end(),
                                        [&](const QString &f) { return QDir::cleanPath(f) == root; });
    if (kept.isEmpty() || (!found.Complete && !gapsNamed) || !QFileInfo(folder).isDir()) {
        observer.Log("Not fully listed, its songs are kept as they were: " + folder);
        return;
    }
    for (const QString &gap : found.Unreadable) {
        const QString clean = QDir::cleanPath(gap);
        if (unreadable.contains(clean))
            continue;
        observer.Warn("Could not be read, its songs are kept as they were: " + clean);
        unreadable << clean;
    }
    listed << root;
}

// The code points of `text`, each case-folded alone as QString's case-insensitive compare
// folds them, in UTF-8: byte order of UTF-8 is code-point order, so two texts compare
// without regard to case exactly as these keys compare byte by byte.
std::string FoldedKey(const QString &text) {
    std::string key;
    key.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            key.push_back(static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit + 32 : unit));
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, text.at(++i).unicode());
        const QString one = QString::fromUcs4(std::array<char32_t, 1>{QChar::toCaseFolded(c)}.data(), 1);
        key += one.toStdString();
    }
    return key;
}

void Append(QStringList &paths, std::vector<bool> &external, const QStringList &found, bool isExternal) {
    paths += found;
    external.resize(static_cast<std::size_t>(paths.size()), isExternal);
}

} // namespace

ScanFolders ScanFoldersOf(const TSettings &settings) {
    ScanFolders folders;
    folders.IncludeLocal = settings.IncludeLocaleDirs;
    folders.ExcludeLocal = settings.ExcludeLocaleDirs;
    folders.IncludeExternal = settings.IncludeExternalDirs;
    folders.ExcludeExternal = settings.ExcludeExternalDirs;
    folders.SambaWorkaround = settings.SambaWorkaround;
    folders.DeleteDotUnderscoreFiles = settings.DeleteDotUnderscoreFiles;
    return folders;
}

QStringList MissingMusicFolders(const ScanFolders &folders) {
    QStringList missing;
    for (const FolderList *list : {&folders.IncludeLocal, &folders.IncludeExternal})
        for (int i = 0; i < list->Count(); ++i) {
            if (!list->IsEnabled(i))
                continue;
            if (QFileInfo(list->Dir(i)).isDir())
                return {};
            missing << list->Dir(i);
        }
    return missing;
}

bool FitsSongRecord(const QString &fullPath) {
    const qsizetype slash = fullPath.lastIndexOf('/');
    constexpr qsizetype field = static_cast<qsizetype>(decltype(TSong::Path)::Capacity);
    return fullPath.left(slash + 1).toUtf8().size() <= field &&
           fullPath.mid(slash + 1).toUtf8().size() <= field;
}

FolderFiles ListFolder(const QString &root, FolderPlace place) {
    return ListFolderMatching(root, [place](const QString &name) { return HasMusicExtension(name, place); });
}

namespace {

// One listing of several roots: every folder seen so far, by the path it is listed under,
// and each root's folders reached through a link. Those are walked only after the folders
// of every root reached without one, so a folder reached both ways is listed under its own
// path, which stays when the link is removed; a folder reached only through a link keeps
// the link's path.
class FolderWalk {
public:
    using NameFilter = std::function<bool(const QString &name)>;
    // Asked before each folder: true ends the walk, its roots not Complete.
    std::function<bool()> Stopped;
    // Lists the root's folders reached without a link into `result`, which stays where it
    // is until Finish; the folders reached through one wait for Finish.
    void Begin(FolderFiles &result, const QString &root, NameFilter filter) {
        Roots.push_back({&result, std::move(filter), {}});
        Walk(Roots.back(), {QFile::encodeName(QDir::cleanPath(root))}, false);
    }
    // The waiting folders, root by root in the order the roots were begun.
    void Finish() {
        for (Root &root : Roots)
            Walk(root, std::exchange(root.Waiting, {}), true);
        Roots.clear();
    }

private:
    struct Root {
        FolderFiles *Result;
        NameFilter Filter;
        std::vector<QByteArray> Waiting;
    };
    void Walk(Root &root, std::vector<QByteArray> pending, bool throughLink);
    std::map<std::pair<dev_t, ino_t>, QByteArray> Visited;
    std::vector<Root> Roots;
};

void FolderWalk::Walk(Root &root, std::vector<QByteArray> pending, bool throughLink) {
    while (!pending.empty()) {
        if (Stopped && Stopped()) {
            root.Result->Complete = false;
            break;
        }
        const QByteArray folder = std::move(pending.back());
        pending.pop_back();
        // One look-up of the path: the folder is opened, then asked what it is.
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0) {
            if (errno != ENOENT && errno != ENOTDIR && ::stat(folder.constData(), &info) == 0 &&
                S_ISDIR(info.st_mode)) {
                root.Result->Complete = false; // a folder that is there but cannot be read
                root.Result->Unreadable << QFile::decodeName(folder);
            }
            continue;
        }
        if (::fstat(fd, &info) != 0) {
            ::close(fd);
            continue;
        }
        if (const auto [seen, first] = Visited.try_emplace({info.st_dev, info.st_ino}, folder); !first) {
            ::close(fd); // reached again through a link
            if (throughLink && seen->second != folder)
                root.Result->Aliases.append({QFile::decodeName(folder), QFile::decodeName(seen->second)});
            continue;
        }
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            root.Result->Complete = false;
            root.Result->Unreadable << QFile::decodeName(folder);
            continue;
        }
        const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
        // The folder's part of each path is turned into text once; a name of plain ASCII
        // then needs no round trip of its own.
        const QString prefixText = QFile::decodeName(prefix);
        const bool prefixNamed = QFile::encodeName(prefixText) == prefix;
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0) {
                    root.Result->Complete = false;
                    root.Result->Unreadable << QFile::decodeName(folder);
                }
                break;
            }
            const QByteArray name = QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name)));
            if (name == "." || name == "..")
                continue;
            bool isDir = entry->d_type == DT_DIR, isFile = entry->d_type == DT_REG;
            bool isLink = entry->d_type == DT_LNK;
            if (!isDir && !isFile) { // a link, or a file system that does not say
                struct stat own {}, target {};
                if (!isLink && ::fstatat(::dirfd(dir), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0)
                    isLink = S_ISLNK(own.st_mode);
                if (::fstatat(::dirfd(dir), entry->d_name, &target, 0) != 0)
                    continue; // a dangling link
                isDir = S_ISDIR(target.st_mode);
                isFile = S_ISREG(target.st_mode);
            }
            if (isDir) {
                (isLink && !throughLink ? root.Waiting : pending).push_back(prefix + name);
                continue;
            }
            if (isFile && name.startsWith('.') && tagbytes::IsSaveTemporaryName(QFile::decodeName(name))) {
                // A tag save that a crash cut short left its copy here: the scan of its folder
                // removes it (never one of a save of this run).
                tagbytes::RemoveIfStaleTemporary(QFile::decodeName(prefix + name));
                continue;
            }
            if (!isFile)
                continue;
            const QString nameText = QFile::decodeName(name);
            if (!root.Filter(nameText))
                continue;
            const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
            const QString text = prefixText + nameText;
            if (prefixNamed && (ascii || QFile::encodeName(nameText) == name))
                root.Result->Paths.append(text);
            else
                root.Result->Unnamed.append(text);
        }
        ::closedir(dir);
    }
}

} // namespace

FolderFiles ListFolderMatching(const QString &root, const std::function<bool(const QString &name)> &accept) {
    FolderFiles result;
    FolderWalk walk;
    walk.Begin(result, root, accept);
    walk.Finish();
    return result;
}

QStringList ListFolderFiles(const QString &root, FolderPlace place) {
    return ListFolder(root, place).Paths;
}

FolderFiles ListFolderWithFind(const QString &root, ScanObserver &observer) {
    FolderFiles files;
    // An absolute folder can never be taken for one of find's options.
    const QString folder = QDir(root).absolutePath();
    QProcess find;
    find.setProgram("find");
    find.setArguments({folder, "-type", "f", "-print0"});
    find.setStandardErrorFile(QProcess::nullDevice());
    find.start(QIODevice::ReadOnly);
    if (!find.waitForStarted()) {
        files.Complete = false;
        return files;
    }
    QByteArray output;
    while (find.state() != QProcess::NotRunning) {
        if (observer.Stopped()) {
            // A network folder may take minutes to list: the end of the program does not wait.
            find.kill();
            find.waitForFinished(1000);
            files.Complete = false;
            return files;
        }
        find.waitForFinished(50);
        output += find.readAllStandardOutput();
        observer.KeepResponsive();
    }
    output += find.readAllStandardOutput();
    // find says 1 when some folder could not be read; what it did list is still good.
    files.Complete = find.exitStatus() == QProcess::NormalExit && find.exitCode() == 0;
    static const QStringList kAccepted{".MP3", ".OGG", ".FLAC", ".M4A", ".APE",
                                       ".AAC", ".MP4", ".OPUS", ".DFF", ".WAV"};
    for (const QByteArray &entry : output.split('\0')) {
        if (entry.isEmpty())
            continue;
        const QString path = QFile::decodeName(entry);
        const QString name = FileNameOf(path);
        const qsizetype dot = name.lastIndexOf('.');
        if (dot < 0 || !kAccepted.contains(AsciiUpper(name.mid(dot))))
            continue;
        if (QFile::encodeName(path) == entry)
            files.Paths.append(path);
        else
            files.Unnamed.append(path);
    }
    return files;
}

FileListing ListMusicFiles(const ScanFolders &folders, ScanObserver &observer) {
    observer.Log(">> BEGIN << TForm1.GetAllMusicFiles");
    observer.Log("Settings.IncludeLocaleDirs.Count=" + QString::number(folders.IncludeLocal.Count()));
    observer.Log("Settings.ExcludeLocaleDirs.Count=" + QString::number(folders.ExcludeLocal.Count()));
    observer.Log("Settings.IncludeExternalDirs.Count=" + QString::number(folders.IncludeExternal.Count()));
    observer.Log("Settings.ExcludeExternalDirs.Count=" + QString::number(folders.ExcludeExternal.Count()));
    observer.Status("Loading all MUSIC files");

    QStringList paths, unnamed, listed, unreadable;
    QList<FolderAlias> aliases;
    std::vector<bool> external;
    // Every include folder is walked in one listing: a folder reached directly from one and
    // through a link from another is listed once, under its own path.
    const auto stopped = [&observer] { return observer.Stopped(); };
    FolderWalk walk;
    walk.Stopped = stopped;
    std::vector<FolderFiles> localFound(static_cast<std::size_t>(folders.IncludeLocal.Count()));
    std::vector<FolderFiles> externalFound(static_cast<std::size_t>(folders.IncludeExternal.Count()));
    auto begin = [&](std::vector<FolderFiles> &found, const FolderList &list, FolderPlace place) {
        for (int i = 0; i < list.Count(); ++i) {
            if (!list.IsEnabled(i))
                continue;
            walk.Begin(found[static_cast<std::size_t>(i)], list.Dir(i),
                       [place](const QString &name) { return HasMusicExtension(name, place); });
            observer.KeepResponsive();
        }
    };
    begin(localFound, folders.IncludeLocal, FolderPlace::Local);
    if (!folders.SambaWorkaround)
        begin(externalFound, folders.IncludeExternal, FolderPlace::External);
    walk.Finish();
    if (folders.IncludeLocal.Count() > 0) {
        for (int i = 0; i < folders.IncludeLocal.Count(); ++i) {
            if (!folders.IncludeLocal.IsEnabled(i))
                continue;
            const QString folder = folders.IncludeLocal.Dir(i);
            observer.Log("INCLUDELOCALEDIR: CheckThisDir=" + folder);
            const FolderFiles &found = localFound[static_cast<std::size_t>(i)];
            Append(paths, external, found.Paths, false);
            unnamed += found.Unnamed;
            aliases += found.Aliases;
            NoteListed(listed, unreadable, folder, found, found.Paths, observer);
            LogCounts(observer, found.Paths.size(), paths.size());
            observer.KeepResponsive();
        }
        for (int i = 0; i < folders.ExcludeLocal.Count(); ++i) {
            if (!folders.ExcludeLocal.IsEnabled(i))
                continue;
            observer.Log("EXCLUDELOCALEDIR: CheckThisDir=" + folders.ExcludeLocal.Dir(i));
            RemoveUnder(paths, external, folders.ExcludeLocal.Dir(i));
            observer.Log("FilesFound.count=" + QString::number(paths.size()) + "  (* Holds all songfiles *)");
        }
    }
    const int localCount = static_cast<int>(paths.size());

    if (folders.IncludeExternal.Count() > 0) {
        for (int i = 0; i < folders.IncludeExternal.Count() && !stopped(); ++i) {
            const QString folder = folders.IncludeExternal.Dir(i);
            FolderFiles found;
            if (!folders.SambaWorkaround) {
                observer.Status("Loading all MUSIC files on external devices");
                if (!folders.IncludeExternal.IsEnabled(i))
                    continue;
                observer.Log("INCLUDEEXTERNALDIR (without NAS bug): CheckThisDir=" + folder);
                found = std::move(externalFound[static_cast<std::size_t>(i)]);
            } else {
                observer.Status("Loading all MUSIC files on external devices (NAS bug workaround)");
                if (!folders.IncludeExternal.IsEnabled(i))
                    continue;
                observer.Log("INCLUDEEXTERNALDIR (with NAS bug): CheckThisDir=" + folder);
                observer.Log("Should only happen in LINUX");
                found = ListFolderWithFind(folder, observer);
            }
            QStringList kept;
            kept.reserve(found.Paths.size());
            unnamed += found.Unnamed;
            aliases += found.Aliases;
            for (const QString &path : found.Paths) {
                if (!FileNameOf(path).startsWith("._")) {
                    kept.append(path);
                    continue;
                }
                // Only a plain file is ever deleted, never what a link points to, and never
                // from the find listing.
                const QFileInfo dotFile(path);
                if (folders.DeleteDotUnderscoreFiles && !folders.SambaWorkaround && !dotFile.isSymLink() &&
                    dotFile.isFile())
                    QFile::remove(path);
                observer.Log("._file found and removed from list: " + path);
            }
            Append(paths, external, kept, true);
            NoteListed(listed, unreadable, folder, found, kept, observer);
            LogCounts(observer, kept.size(), paths.size());
            observer.KeepResponsive();
        }
        for (int i = 0; i < folders.ExcludeExternal.Count(); ++i) {
            if (!folders.ExcludeExternal.IsEnabled(i))
                continue;
            observer.Log("EXCLUDEEXTERNALDIR (with NAS bug): CheckThisDir=" + folders.ExcludeExternal.Dir(i));
            RemoveUnder(paths, external, folders.ExcludeExternal.Dir(i));
            observer.Log("FilesFound.count=" + QString::number(paths.size()) + "  (* Holds all songfiles *)");
        }
    }

    // Sorted without regard to case, ties by the exact text so that the order is fixed and
    // byte-equal doubles (a file under two configured folders) stand side by side.
    // Each path is folded once, by the same per-character folding as a case-insensitive
    // compare, instead of at every comparison of the sort.
    std::vector<qsizetype> order(static_cast<std::size_t>(paths.size()));
    std::vector<std::string> folded(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<qsizetype>(i);
        folded[i] = FoldedKey(paths.at(static_cast<qsizetype>(i)));
    }
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const std::string &fa = folded[static_cast<std::size_t>(a)], &fb = folded[static_cast<std::size_t>(b)];
        return fa != fb ? fa < fb : paths.at(a) < paths.at(b);
    });
    FileListing listing;
    listing.Stopped = stopped();
    listing.LocalCount = localCount;
    listing.Listed = listed;
    listing.Unreadable = unreadable;
    listing.Aliases = aliases;
    listing.Paths.reserve(paths.size());
    listing.External.reserve(order.size());
    // A file the exclusions take out is no concern of the user's either.
    std::vector<bool> unnamedExternal(static_cast<std::size_t>(unnamed.size()));
    for (const FolderList *excluded : {&folders.ExcludeLocal, &folders.ExcludeExternal})
        for (int i = 0; i < excluded->Count(); ++i)
            if (excluded->IsEnabled(i))
                RemoveUnder(unnamed, unnamedExternal, excluded->Dir(i));
    for (const QString &path : unnamed) {
        observer.Warn("Left out, the name is not valid text and the file cannot be opened by it: " + path);
        listing.LeftOut << path;
    }
    for (qsizetype index : order) {
        if (!listing.Paths.isEmpty() && listing.Paths.last() == paths.at(index))
            continue; // the first kept is the one listed first: local before external
        if (!FitsSongRecord(paths.at(index))) {
            // A cut path would name another file, or none.
            if (!listing.LeftOut.contains(paths.at(index))) {
                observer.Warn("Left out, the folder or name is longer than 255 bytes: " + paths.at(index));
                listing.LeftOut << paths.at(index);
            }
            continue;
        }
        listing.Paths.append(paths.at(index));
        listing.External.push_back(external[static_cast<std::size_t>(index)]);
    }
    listing.LocalCount =
        static_cast<int>(std::count(listing.External.begin(), listing.External.end(), false));
    observer.Log(">> END << TForm1.GetAllMusicFiles");
    return listing;
}

namespace {

enum SongState : uint8_t { Pending, FromTags, FromFileName, ReaderFailed };

SongState FillNewSong(TSong &song, const SongFiller &filler) {
    SongState state = FromTags;
    const TSong before = song;
    try {
        if (filler.FromTags)
            filler.FromTags(song);
    } catch (...) {
        song = before; // whatever the reader had set is not trusted
        state = ReaderFailed;
    }
    if (song.Artist.IsEmpty()) {
        if (state != ReaderFailed)
            state = FromFileName;
        if (filler.FromFileName)
            filler.FromFileName(song);
    }
    song.Fade = 255;
    song.Mono = false;
    song.TrimStart = song.TrimEnd = false;
    song.StartAt = song.EndAt = 0;
    return state;
}

} // namespace

SongsBuilt BuildSongs(const FileListing &listing, const std::vector<TSong> &database, int databaseCount,
                      const SongFiller &filler, const QStringList &externalFolders, ScanObserver &observer,
                      int threads) {
    observer.Log(">>BEGIN<< TForm1.GetMusicDetails;");
    SongsBuilt built;
    const auto count = static_cast<std::size_t>(listing.Paths.size());
    built.SongCount = static_cast<int>(count);
    built.LocalSongCount = listing.LocalCount;
    built.Songs.reserve(count + 2);
    AdviseLargePages(built.Songs.data(), built.Songs.capacity() * sizeof(TSong));

    const std::size_t records =
        std::min(database.size(), static_cast<std::size_t>(std::max(databaseCount, 0)));
    QHash<QByteArray, std::size_t> byPath;
    byPath.reserve(static_cast<qsizetype>(records));
    for (std::size_t j = 0; j < records; ++j) {
        QByteArray key = database[j].PathKey();
        if (!byPath.contains(key)) // the first record of a path wins
            byPath.insert(std::move(key), j);
    }
    std::vector<bool> matched(records, false);

    const int maximum = static_cast<int>(count);
    observer.Progress(QString(), 0, maximum);
    observer.Log("FilesFound.Count=" + QString::number(count));

    std::vector<std::size_t> toRead;
    std::vector<bool> needsRead(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        // A listed path fits the record's fields, so its key is its UTF-8 text. A known
        // file's record is copied straight into its slot, never built first and then
        // written over: a rescan is mostly that copy.
        const QString &path = listing.Paths.at(static_cast<qsizetype>(i));
        auto found = byPath.constFind(path.toUtf8());
        // A record made when the folder was listed under a link's path is the same song.
        bool aliased = false;
        for (qsizetype a = 0; found == byPath.constEnd() && a < listing.Aliases.size(); ++a) {
            const FolderAlias &alias = listing.Aliases.at(a);
            if (PathIsUnder(path, alias.Listed)) {
                found = byPath.constFind((alias.ThroughLink + path.mid(alias.Listed.size())).toUtf8());
                aliased = found != byPath.constEnd();
            }
        }
        TSong &song = found != byPath.constEnd() ? built.Songs.emplace_back(database[*found])
                                                 : built.Songs.emplace_back();
        if (found != byPath.constEnd()) {
            matched[*found] = true;
            // A file that is here is not deleted, whatever the copy of its record says.
            song.Deleted = false;
            if (aliased)
                song.SetFullPath(path);
        } else {
            song.SetFullPath(path);
        }
        song.External = i < listing.External.size() && listing.External[i];
        if (song.Artist.IsEmpty()) {
            toRead.push_back(i);
            needsRead[i] = true;
        }
    }
    built.Songs.resize(std::max<std::size_t>(count + 2, 2)); // the spare slots
    built.TagReads = static_cast<int>(toRead.size());
    built.Changed = !toRead.empty();

    std::vector<std::atomic<uint8_t>> state(count);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable doneSignal;
    auto work = [&] {
        for (std::size_t k = next++; k < toRead.size() && !observer.Stopped(); k = next++) {
            const std::size_t i = toRead[k];
            state[i].store(FillNewSong(built.Songs[i], filler), std::memory_order_release);
            doneSignal.notify_one();
        }
    };
    int workers =
        threads > 0 ? threads : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers), toRead.size()));
    std::vector<std::thread> pool;
    if (workers > 1)
        for (int w = 0; w < workers; ++w)
            pool.emplace_back(work);

    NameList artists, albums;
    auto lastRepaint = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        const TSong &song = built.Songs[i];
        if (observer.Stopped()) {
            built.Stopped = true;
            break;
        }
        if (needsRead[i]) {
            if (workers <= 1) {
                state[i].store(FillNewSong(built.Songs[i], filler), std::memory_order_relaxed);
            } else {
                while (state[i].load(std::memory_order_acquire) == Pending && !observer.Stopped()) {
                    std::unique_lock<std::mutex> lock(mutex);
                    doneSignal.wait_for(lock, std::chrono::milliseconds(10));
                    lock.unlock();
                    if (std::chrono::steady_clock::now() - lastRepaint > std::chrono::milliseconds(40)) {
                        observer.KeepResponsive();
                        lastRepaint = std::chrono::steady_clock::now();
                    }
                }
                // A song still being read belongs to its worker until the join below.
                if (state[i].load(std::memory_order_acquire) == Pending) {
                    built.Stopped = true;
                    break;
                }
            }
            const QString path = listing.Paths.at(static_cast<qsizetype>(i));
            observer.Log("New file found: " + path);
            observer.Log("Trying ID3 TAG for Artist name");
            const uint8_t how = state[i].load(std::memory_order_acquire);
            if (how == ReaderFailed)
                observer.Log("Reading the tags failed, details taken from the file name: " + path);
            else if (how == FromFileName)
                observer.Log("ID3 TAG for artist not found, trying to guess from filename:");
        }
        artists.AddUtf8(song.Artist.View());
        albums.AddUtf8(song.Album.View());
        if (i % 80 == 0) {
            observer.Progress(song.Artist.Text() + " (" + QString::number(i) + "/" +
                                  QString::number(maximum) + ")",
                              static_cast<int>(i), maximum);
            lastRepaint = std::chrono::steady_clock::now();
        }
    }
    for (std::thread &thread : pool)
        thread.join();
    if (observer.Stopped())
        built.Stopped = true; // a song waited for may have been left unread

    // Records that no listed folder accounts for were not found gone: they are kept.
    for (std::size_t j = 0; j < records; ++j) {
        if (matched[j] || byPath.value(database[j].PathKey()) != j)
            continue; // found, or a second record of a path
        const QString path = QDir::cleanPath(database[j].Path.Text());
        auto under = [&path](const QStringList &folders) {
            return std::any_of(folders.begin(), folders.end(), [&](const QString &f) { return PathIsUnder(path, f); });
        };
        if (under(listing.Listed) && !under(listing.Unreadable))
            continue;
        TSong &kept = built.Carried.emplace_back(database[j]);
        kept.External = std::any_of(externalFolders.begin(), externalFolders.end(),
                                    [&](const QString &f) { return PathIsUnder(path, QDir::cleanPath(f)); });
    }

    // Records of external folders that are not there now stay known for the copy file.
    QStringList absent;
    for (const QString &folder : externalFolders)
        if (!QFileInfo(folder).isDir())
            absent << QDir::cleanPath(folder);
    if (!absent.isEmpty())
        for (std::size_t j = 0; j < records; ++j) {
            if (matched[j])
                continue;
            const QString path = QDir::cleanPath(database[j].Path.Text());
            if (std::any_of(absent.begin(), absent.end(),
                            [&](const QString &f) { return PathIsUnder(path, f); })) {
                built.CarriedExternal.push_back(database[j]);
                built.CarriedExternal.back().External = true;
            }
        }

    built.Artists = artists.Sorted();
    built.Albums = albums.Sorted();
    observer.Log(">>END<< TForm1.GetMusicDetails;");
    return built;
}
