/*
 * Reads, writes and deletes a song's lyrics file and decides which lyrics a tag save gets. Reading
 * and writing both go through LinesOf, so "\r\n" and one final line end are treated alike on both
 * paths.
 */
#include "tageditor/taggerlyrics.h"
#include "core/markedsavefile.h"

#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kLyricsReadLimit = qint64(4) << 20;

QStringList LinesOf(QString text) {
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    // "a\nb\n" splits into "a", "b" and an empty piece; without the last, two lines are left.
    if (text.endsWith('\n'))
        lines.removeLast();
    return lines;
}
} // namespace

// An empty text splits into one empty piece and would count as one line without this test.
int LyricsLineCount(const QString &text) { return text.isEmpty() ? 0 : static_cast<int>(LinesOf(text).size()); }

std::optional<QString> ReadLyricsStore(const QString &path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return LinesOf(QString::fromUtf8(file.read(kLyricsReadLimit))).join('\n');
}

bool WriteLyricsStore(const QString &path, const QString &text) {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    MarkedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &line : LinesOf(text))
        bytes += line.toUtf8() + '\n';
    return file.write(bytes) == bytes.size() && CommitSaveFile(file);
}

bool DeleteLyricsStore(const QString &path) { return !QFile::exists(path) || QFile::remove(path); }

std::optional<QString> LyricsForSave(const RowLyrics &row) {
    if (row.Loaded)
        return row.Include ? row.EditorText : QString();
    // A store without lines falls through, so an included row with an empty store file keeps the
    // lyrics in its tag.
    if (row.Include && row.Store && LyricsLineCount(*row.Store) > 0)
        return *row.Store;
    if (row.LeftOut && !row.Include)
        return QString();
    return std::nullopt;
}
