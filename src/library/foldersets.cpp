/*
 * Turns the folder lists of a music library into a UTF-8 text file and back, and settles which
 * file names libraries may use. ReadFolderSetFile runs FolderSetFormatProblem before
 * ParseFolderSet, because the parser takes text it cannot make sense of without reporting it.
 * WriteFolderSetFile runs FolderSetWriteProblem before FormatFolderSet, so that what it writes
 * passes the reading check later. Parser, formatter and write check walk the sections by an index
 * from 0 to 3, which ties a header to its list.
 */
#include "library/foldersets.h"
#include "core/markedsavefile.h"

#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace {

// The order is that of the sections in the file and must match the lists in both Section
// functions. By that pairing "[ExtLocal]" heads the excluded local folders and "[Offline]" the
// included external ones.
const char *const kHeaders[4] = {"[Local]", "[ExtLocal]", "[Offline]", "[ExtOffline]"};

// The pair "\r\n" is replaced before the lone '\r'; the other way round it would become two line
// feeds, and the empty line between them would end a section early. "a\r\nb\n" gives "a" and "b",
// and empty text gives no lines at all.
QStringList SplitLines(const QByteArray &text) {
    QString all = QString::fromUtf8(text);
    all.replace("\r\n", "\n");
    all.replace('\r', '\n');
    QStringList lines = all.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line feed that ends the last line starts no line
    return lines;
}

bool IsHeader(const QString &line) {
    return std::find(std::begin(kHeaders), std::end(kHeaders), line) != std::end(kHeaders);
}

// Why a folder cannot be written as an entry that the check accepts and the reader gives
// back as the same folder, or empty when it can.
QString FolderEntryProblem(const QString &folder) {
    // Tested first, so that the message below can quote the folder and still stay on one line.
    if (folder.contains('\n') || folder.contains('\r'))
        return "a folder name holds a line break";
    if (!folder.startsWith('/'))
        return "a folder name is no absolute path: " + folder;
    for (QChar c : folder)
        if (c.unicode() < 0x20 && c != '\t')
            return "a folder name holds control characters";
    // A QString can hold half of a surrogate pair, which UTF-8 cannot express. The conversion puts
    // a replacement character there, so the text that comes back differs.
    if (QString::fromUtf8(folder.toUtf8()) != folder)
        return "a folder name is not valid text";
    return {};
}

// Gives a pointer to write through, where the const overload gives a reference. The index is not
// checked and must be 0 to 3.
FolderList *Section(FolderSet &set, int index) {
    FolderList *lists[4] = {&set.IncludeLocal, &set.ExcludeLocal, &set.IncludeExternal, &set.ExcludeExternal};
    return lists[index];
}

const FolderList &Section(const FolderSet &set, int index) {
    const FolderList *lists[4] = {&set.IncludeLocal, &set.ExcludeLocal, &set.IncludeExternal,
                                  &set.ExcludeExternal};
    return *lists[index];
}

} // namespace

// The library name counts only from position 2 on; the first two positions have fixed files
// whatever name is passed.
QString FolderSetFileName(const QString &configDir, int libraryIndex, const QString &libraryName) {
    if (libraryIndex == 0)
        return configDir + "/default.dir";
    if (libraryIndex == 1)
        return configDir + "/work.dir";
    return configDir + "/" + libraryName + ".dir";
}

FolderSet ParseFolderSet(const QByteArray &text) {
    FolderSet set;
    const QStringList lines = SplitLines(text);
    qsizetype at = 1; // the first line is the first header, not checked
    for (int section = 0; section < 4; ++section) {
        if (section > 0) {
            // The search goes forward only, from where the previous section stopped. A missing
            // header runs it to the end of the text, and that section and the ones after it stay
            // empty.
            while (at < lines.size() && lines.at(at) != kHeaders[section])
                ++at;
            if (at >= lines.size())
                break;
            ++at;
        }
        // A header ends the entries as an empty line does: it is never a folder, and a file
        // without the empty lines is read as the writer meant it.
        for (; at < lines.size() && !lines.at(at).isEmpty() && !IsHeader(lines.at(at)); ++at) {
            const QString &line = lines.at(at);
            if (line.size() <= 2)
                continue;
            // "0;/a" gives "/a" switched off, "-1;/a" gives it switched on, and a bare "/a"
            // without a flag is on as well. Only the first semicolon splits, so a folder named
            // "/a;b" keeps its own.
            const qsizetype semicolon = line.indexOf(';');
            const QString flag = semicolon < 0 ? QString() : line.left(semicolon);
            const QString path = semicolon < 0 ? line : line.mid(semicolon + 1);
            if (path.isEmpty())
                continue; // names no folder, and would not come back from a write
            Section(set, section)->Add(path, flag != "0");
        }
    }
    return set;
}

// An empty set still gives the four headers with an empty line between them, which
// FolderSetFormatProblem accepts. The shortest entry for an absolute path, "0;/", has three
// characters and so escapes the parser's skipping of lines of one or two.
QByteArray FormatFolderSet(const FolderSet &set) {
    QByteArray text;
    for (int section = 0; section < 4; ++section) {
        if (section > 0)
            text += '\n';
        text += kHeaders[section];
        text += '\n';
        const FolderList &list = Section(set, section);
        for (int i = 0; i < list.Count(); ++i) {
            text += list.IsEnabled(i) ? "-1;" : "0;";
            text += list.Dir(i).toUtf8();
            text += '\n';
        }
    }
    return text;
}

QString FolderSetFormatProblem(const QByteArray &text) {
    if (text.isEmpty())
        return "the file is empty";
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString all = decoder.decode(text);
    if (decoder.hasError())
        return "the file is not UTF-8 text";
    // A byte order mark left in place would make the first line differ from "[Local]".
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    // Runs on the whole text before it is split, so line feeds and carriage returns must be let
    // through here along with tabs.
    for (QChar c : all)
        if (c.unicode() < 0x20 && c != '\n' && c != '\r' && c != '\t')
            return "the file holds control characters";
    const QStringList lines = SplitLines(all.toUtf8());
    if (lines.isEmpty() || lines.first() != kHeaders[0])
        return QString("the first line is not \"%1\"").arg(kHeaders[0]);
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString &line = lines.at(at);
        // Headers, empty lines and the lines of one or two characters the readers skip.
        if (line.size() <= 2 || IsHeader(line))
            continue;
        // Split as in ParseFolderSet, so that both see the same path. A line "-1;" has an empty
        // path and passes, since the parser skips it. A misspelt header such as "[offline]" counts
        // as an entry and is refused, because it does not begin with "/".
        const qsizetype semicolon = line.indexOf(';');
        const QString path = semicolon < 0 ? line : line.mid(semicolon + 1);
        if (!path.isEmpty() && !path.startsWith('/'))
            return QString("line %1 names no folder").arg(at + 1);
    }
    return {};
}

std::optional<FolderSet> ReadFolderSetFile(const QString &path, QString *error) {
    QFile file(path);
    if (!file.exists())
        return FolderSet{};
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + ": " + file.errorString();
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    // readAll returns the bytes it got even when reading fails, so only the error state tells a
    // short read from a whole file. Without this test a cut-off text could pass as a smaller set.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = path + ": " + file.errorString();
        return std::nullopt;
    }
    if (const QString problem = FolderSetFormatProblem(text); !problem.isEmpty()) {
        if (error)
            *error = path + ": " + problem;
        return std::nullopt;
    }
    return ParseFolderSet(text);
}

QString FolderSetWriteProblem(const FolderSet &set) {
    for (int section = 0; section < 4; ++section) {
        const FolderList &list = Section(set, section);
        for (int i = 0; i < list.Count(); ++i)
            if (const QString problem = FolderEntryProblem(list.Dir(i)); !problem.isEmpty())
                return problem;
    }
    return {};
}

bool WriteFolderSetFile(const QString &path, const FolderSet &set, QString *error) {
    // Must come before RemoveLinkAt: a refused set then leaves the disk untouched.
    if (const QString problem = FolderSetWriteProblem(set); !problem.isEmpty()) {
        if (error)
            *error = path + ": " + problem;
        return false;
    }
    RemoveLinkAt(path); // a link in the configuration folder is replaced, not written through
    MarkedSaveFile file(path);
    const QByteArray text = FormatFolderSet(set);
    // A write of fewer bytes than the text holds counts as a failure too, so a partial text is
    // never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        if (error)
            *error = path + ": " + file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!CommitSaveFile(file, error))
        return false;
    return true;
}

// QDir matches name filters without regard to case, so "Work.DIR" is found too and the comparison
// is made in upper case. Each match ends in the four characters of ".dir", which are cut off.
QStringList UserLibraryNames(const QString &configDir) {
    QStringList names;
    const QStringList files = QDir(configDir).entryList({"*.dir"}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString upper = file.toUpper();
        if (upper != "DEFAULT.DIR" && upper != "WORK.DIR")
            names << file.left(file.size() - 4);
    }
    return names;
}

QString LibraryNameProblem(const QString &name, const QStringList &listedNames) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return "The name is empty";
    // Surrounding blanks are refused rather than trimmed away, so the name checked is exactly the
    // name used. A leading dot would make a hidden file, which the listing in UserLibraryNames
    // leaves out.
    if (trimmed != name || name.contains('/') || name.contains('\\') || name.startsWith('.') ||
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return "The name cannot be used as a file name";
    // From here on names are compared in lower case: "Jazz" is refused when "jazz" is listed.
    const QString lower = name.toLower();
    for (const char *reserved : {"default", "work", "music", "check out"})
        if (lower == reserved)
            return "The name is used by another library";
    if (lower.endsWith("_external"))
        return "The name is used by another library";
    for (const QString &listed : listedNames)
        if (listed.toLower() == lower)
            return "The name is used by another library";
    return {};
}

void ApplyFolderSet(const FolderSet &set, TSettings &settings) {
    settings.IncludeLocaleDirs = set.IncludeLocal;
    settings.ExcludeLocaleDirs = set.ExcludeLocal;
    settings.IncludeExternalDirs = set.IncludeExternal;
    settings.ExcludeExternalDirs = set.ExcludeExternal;
}

// The values are matched to FolderSet's members by position. As the members share one type, a
// changed order here or in the struct would still compile and swap lists silently.
FolderSet FolderSetOf(const TSettings &settings) {
    return {settings.IncludeLocaleDirs, settings.ExcludeLocaleDirs, settings.IncludeExternalDirs,
            settings.ExcludeExternalDirs};
}
