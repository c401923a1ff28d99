/*
 * Turns the station list, own stations and presets files into memory and back, and puts a
 * downloaded list in place of the old one. ParseStationEntries does the cutting for both station
 * files, and its callers differ in how they treat a bad entry: ParseStationList leaves it out,
 * ParseOwnStations repairs it, and StationListDownloadProblem refuses the whole file.
 * LoadStationTable copies the parsed stations into RadioState and sets MaxRadioStation, which
 * SaveOwnStations later reads to know which slots to write. Nothing is kept here between calls;
 * the state lives in RadioState and the files.
 */
#include "online/stationfiles.h"

#include "online/radiostate.h"
#include "online/radiofileio.h"

#include <QFile>
#include <QUrl>
#include <cstdio>

namespace {
// A downloaded entry must at least reach its stream address; only the title order and
// the unused last line may be missing at the end of the file.
constexpr int kStreamUrlLine = 8;

QString FieldForFile(const QString &field) {
    QString text = field;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

QString EntryLabel(const StationEntry &entry) {
    return QString("entry %1").arg(entry.Position);
}

// Shared by ParseStationList and the download check, so both accept the same numbers. Text that is
// no number and a number outside the list's range both come back empty.
std::optional<int> ListNumber(const StationEntry &entry) {
    std::optional<int> n = StationNumberFromText(entry.Station.Nr);
    if (n && *n >= kFirstListStation && *n <= kLastListStation)
        return n;
    return std::nullopt;
}

// Parsing and shortening both take the limit from here, so a line cut by ShortenOwnStation fits
// the limit that flagged it.
int LineLimit(int line) {
    return line == 1 ? kMaxStationNrBytes : kMaxStationLineBytes;
}

// The longest start of `text` that fits `bytes` in UTF-8, never splitting a character.
QString CutToUtf8Bytes(const QString &text, int bytes) {
    QString cut;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character of two units, since half of one has no valid
        // UTF-8 form.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        used += character.toUtf8().size();
        // The size is tested before the character is added: "aé€" takes 1, 2 and 3 bytes, so a
        // limit of 4 stops at the third and gives "aé".
        if (used > bytes)
            break;
        cut += character;
        i += length;
    }
    return cut;
}

// Makes an own station's entry with overlong lines usable; one note per line changed.
QStringList ShortenOwnStation(StationEntry &entry) {
    QStringList notes;
    TRadioStation &s = entry.Station;
    for (int n : entry.LongLines) {
        QString *cut = n == 1 ? &s.Nr : n == 2 ? &s.Name : n == 3 ? &s.Country : n == 4 ? &s.Genre : nullptr;
        QString *dropped = n == 5 ? &s.Website : n == 6 ? &s.Logo : n == 8 ? &s.StreamUrl : nullptr;
        QString what = "not read";
        if (cut) {
            *cut = CutToUtf8Bytes(*cut, LineLimit(n));
            what = QString("cut to %1 bytes").arg(LineLimit(n));
        } else if (dropped) {
            dropped->clear();
            what = "left empty";
        }
        notes << QString("%1: line %2 is too long, %3").arg(EntryLabel(entry)).arg(n).arg(what);
    }
    return notes;
}

QString ListNumberProblem(const StationEntry &entry) {
    return QString("%1: number \"%2\" is not 1..%3")
        .arg(EntryLabel(entry), entry.Station.Nr.left(20))
        .arg(kLastListStation);
}
} // namespace

QVector<StationEntry> ParseStationEntries(const QByteArray &bytes) {
    const QStringList lines = SplitTextLines(bytes);
    QVector<StationEntry> entries;
    // With 21 lines, entries start at 0 and 10, and at 20 the test 21 < 21 fails, so the lone line
    // is dropped. With 22 lines a third entry of two lines is made.
    for (qsizetype first = 0; first + 1 < lines.size(); first += kStationEntryLines) {
        StationEntry entry;
        entry.Position = int(entries.size()) + 1;
        entry.LinesRead = int(std::min<qsizetype>(kStationEntryLines, lines.size() - first));
        // Takes line numbers from 1, as the layout counts them. LinesRead must be set before the
        // first call, because it keeps a short last entry from reading past the end of the list.
        auto line = [&](int n) { return n <= entry.LinesRead ? lines.at(first + n - 1) : QString(); };
        for (int n = 1; n <= entry.LinesRead; ++n) {
            // The limits count UTF-8 bytes, not QChars, so the line is converted back to be
            // measured.
            const qsizetype size = line(n).toUtf8().size();
            if (size <= LineLimit(n))
                continue;
            entry.LongLines << n;
            // Only the first overlong line becomes the reason, while LongLines collects them all
            // because ShortenOwnStation has to treat each one.
            if (entry.Problem.isEmpty())
                entry.Problem =
                    QString("%1: line %2 is %3 bytes long").arg(EntryLabel(entry)).arg(n).arg(size);
        }
        TRadioStation &s = entry.Station;
        s.Nr = line(1);
        s.Name = line(2);
        s.Country = line(3);
        s.Genre = line(4);
        s.Website = line(5);
        s.Logo = line(6);
        s.StreamUrl = line(8);
        const QString order = line(9);
        s.TitleOrder = order.isEmpty() ? QChar() : order.at(0); // none: the titles split as for "0"
        entries.append(entry);
    }
    return entries;
}

StationFileContents ParseStationList(const QByteArray &bytes) {
    StationFileContents contents;
    for (const StationEntry &entry : ParseStationEntries(bytes)) {
        std::optional<int> n = ListNumber(entry);
        // The length problem is looked at before the number, so an entry with both faults still
        // gives one reason.
        if (!entry.Problem.isEmpty())
            contents.Skipped << entry.Problem;
        else if (!n)
            contents.Skipped << ListNumberProblem(entry);
        else
            contents.Stations.append({*n, entry.Station});
    }
    return contents;
}

StationFileContents ParseOwnStations(const QByteArray &bytes) {
    StationFileContents contents;
    for (StationEntry &entry : ParseStationEntries(bytes)) {
        // Surplus entries are still walked, so each gets its own line in Skipped.
        if (contents.Stations.size() >= kMaxOwnStations) {
            contents.Skipped
                << QString("%1: more than %2 own stations").arg(EntryLabel(entry)).arg(kMaxOwnStations);
            continue;
        }
        contents.Shortened << ShortenOwnStation(entry);
        contents.Stations.append({kFirstOwnStation + int(contents.Stations.size()), entry.Station});
    }
    return contents;
}

QByteArray OwnStationsText(const QVector<TRadioStation> &stations) {
    QString text;
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const TRadioStation &s = stations.at(i);
        // A station without a title order keeps its empty line: a rewrite does not invent one.
        const QString order = s.TitleOrder.isNull() || s.TitleOrder == u'\n' || s.TitleOrder == u'\r'
                                  ? QString()
                                  : QString(s.TitleOrder);
        const QStringList lines = {QString::number(kFirstOwnStation + i),
                                   FieldForFile(s.Name),
                                   FieldForFile(s.Country),
                                   FieldForFile(s.Genre),
                                   FieldForFile(s.Website),
                                   FieldForFile(s.Logo),
                                   QString(),
                                   FieldForFile(s.StreamUrl),
                                   order,
                                   QString()};
        // The join puts nine breaks between ten items; the added one ends the tenth line, so the
        // next entry starts on a multiple of ten.
        text += lines.join(u'\n') + u'\n';
    }
    return text.toUtf8();
}

QString StationListAddress(const QString &productSite) {
    QString site = productSite.trimmed();
    while (site.endsWith(u'/'))
        site.chop(1);
    const QUrl url(site + "/download/radio.lst", QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A site of only blanks or slashes is empty by now and leaves a path with no scheme or host,
    // which is turned down here.
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return QString();
    return url.toString();
}

QString StationListDownloadProblem(const QByteArray &bytes) {
    if (bytes.size() > kMaxRadioFileBytes)
        return "the answer is too large";
    if (bytes.contains('\0'))
        return "the answer is not text";
    // Blanks are trimmed first so that leading empty lines cannot hide the opening '<' of a page.
    const QByteArray head = bytes.left(4096).trimmed().toLower();
    if (head.startsWith('<') || head.contains("<!doctype") || head.contains("<html"))
        return "the answer is a web page";
    const QVector<StationEntry> entries = ParseStationEntries(bytes);
    if (entries.isEmpty())
        return "the answer holds no station entries";
    for (const StationEntry &entry : entries) {
        if (!entry.Problem.isEmpty())
            return entry.Problem;
        if (!ListNumber(entry))
            return ListNumberProblem(entry);
        if (entry.LinesRead < kStreamUrlLine)
            return QString("%1 is cut off after line %2").arg(EntryLabel(entry)).arg(entry.LinesRead);
    }
    return QString();
}

QString InstallDownloadedStationList(const QString &downloaded, const QString &listPath) {
    std::optional<QByteArray> bytes = ReadRadioFile(downloaded);
    QString problem =
        bytes ? StationListDownloadProblem(*bytes) : QString("the download left no readable file");
    // The downloaded file is a sibling of the list, so the rename cannot cross file systems
    // and replaces the list in one step: it is either the old or the new one.
    if (problem.isEmpty() &&
        std::rename(QFile::encodeName(downloaded).constData(), QFile::encodeName(listPath).constData()) != 0)
        problem = "the new list could not be put in place";
    // After a successful rename this path no longer exists and the removal does nothing; after a
    // refusal it clears the rejected file away.
    QFile::remove(downloaded);
    return problem;
}

QVector<StationGridRow> LoadStationTable(RadioState &radio, const QString &radioDir,
                                         QVector<DamagedStationFile> *damaged) {
    for (int i = kFirstListStation; i <= kLastStationSlot; ++i)
        radio.RadioStations[i] = TRadioStation();
    // Set before the files are read, so a missing "radio.prs" means no own stations.
    radio.MaxRadioStation = kLastListStation;
    QVector<StationGridRow> rows;
    auto place = [&](const StationFileContents &contents) {
        for (const ListedStation &listed : contents.Stations) {
            // The index needs no check here, since both parsers give only slots of the table. If a
            // number is listed twice, the later entry holds the slot.
            radio.RadioStations[listed.Index] = listed.Station;
            rows.append({listed.Index, listed.Station.Name, listed.Station.Country, listed.Station.Genre});
        }
    };
    // The names are joined without a separator, so radioDir must end with one. A file that cannot
    // be read is passed over and the other is still loaded.
    if (std::optional<QByteArray> bytes = ReadRadioFile(radioDir + "radio.lst")) {
        StationFileContents list = ParseStationList(*bytes);
        LogSkippedEntries("radio.lst", list.Skipped);
        if (damaged && !list.Skipped.isEmpty())
            damaged->append({radioDir + "radio.lst", int(list.Skipped.size())});
        place(list);
    }
    if (std::optional<QByteArray> bytes = ReadRadioFile(radioDir + "radio.prs")) {
        StationFileContents own = ParseOwnStations(*bytes);
        LogSkippedEntries("radio.prs", own.Skipped);
        if (damaged && !own.Skipped.isEmpty())
            damaged->append({radioDir + "radio.prs", int(own.Skipped.size())});
        LogShortenedFields("radio.prs", own.Shortened);
        place(own);
        // Own stations fill their slots without gaps, so the count gives the last one: three
        // stations make it 2003.
        radio.MaxRadioStation = kLastListStation + int(own.Stations.size());
    }
    return rows;
}

bool SaveOwnStations(const RadioState &radio, const QString &path) {
    if (radio.MaxRadioStation <= kLastListStation)
        return !QFile::exists(path) || QFile::remove(path);
    QVector<TRadioStation> own;
    // The upper bound keeps a too large MaxRadioStation from reading past the table. Slot 2001
    // comes first, so OwnStationsText gives each station its slot number again.
    for (int i = kFirstOwnStation; i <= std::min(radio.MaxRadioStation, kLastStationSlot); ++i)
        own.append(radio.RadioStations[i]);
    return ReplaceRadioFile(path, OwnStationsText(own));
}

QVector<PresetLine> ParsePresets(const QByteArray &bytes, QStringList *skipped) {
    QVector<PresetLine> presets;
    for (const QString &line : SplitTextLines(bytes)) {
        if (line.isEmpty())
            continue;
        std::optional<int> n = StationNumberFromText(line);
        if (n && *n == 0)
            continue; // the file's own marker for "no station"
        // Empty lines and 0 were passed over silently above; only text that is no number or names
        // no slot is reported.
        if (n && IsStationSlot(*n))
            presets.append({line, *n});
        else if (skipped)
            *skipped << QString("\"%1\" is not a station number").arg(line.left(20));
    }
    return presets;
}

QByteArray PresetsText(const QStringList &numbers) {
    QString text;
    // A break inside a number would make two presets of it, hence FieldForFile. An empty text
    // becomes an empty line, which ParsePresets passes over.
    for (const QString &number : numbers)
        text += FieldForFile(number) + u'\n';
    return text.toUtf8();
}
