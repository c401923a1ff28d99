// stationfiles.h — the station list "radio.lst", the own stations "radio.prs" and the
// "presets" file: their 10-line and one-number-a-line layouts, and the station table.
#pragma once
#include "online/radiostation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

constexpr int kStationEntryLines = 10;
// Line 1 is stored as a short text of at most 255 bytes.
constexpr int kMaxStationNrBytes = 255;
// Names, genres and addresses are far shorter; a longer line means a damaged entry.
constexpr int kMaxStationLineBytes = 2048;

// One entry as cut from a station file. Only the last entry of a file can hold fewer
// than ten lines; the missing ones read as empty.
struct StationEntry {
    TRadioStation Station;
    int Position = 0;     // 1 for the first entry of the file
    int LinesRead = 0;    // 2..10
    QString Problem;      // why the entry cannot be used as it stands; empty when it can
    QList<int> LongLines; // the lines (1..10) longer than they may be
};

// An entry is taken only when more lines follow its first line, so a lone number line
// at the end of the file is dropped. An empty ninth line gives title order '0'.
QVector<StationEntry> ParseStationEntries(const QByteArray &bytes);

struct ListedStation {
    int Index = 0; // the slot named by line 1
    TRadioStation Station;
};
struct StationFileContents {
    QVector<ListedStation> Stations; // in file order
    QStringList Skipped;             // one reason per entry left out
    QStringList Shortened;           // one note per field cut or dropped from a kept entry
};

// "radio.lst": entries are placed by their number; one that is not 1..2000 or holds an
// overlong line is left out instead of indexing past the table.
StationFileContents ParseStationList(const QByteArray &bytes);
// "radio.prs": entries are placed by position from 2001; past the 200th there is no slot.
// The own stations are numbered by position, so an entry with an overlong line is kept:
// a text field (number, name, country, genres) is cut to its longest allowed length, an
// address (web site, logo, stream) that would point elsewhere when cut is dropped.
StationFileContents ParseOwnStations(const QByteArray &bytes);

// The "radio.prs" text for `stations`, numbered from 2001 by position. Line breaks inside
// a field would shift every later line, so they become blanks.
QByteArray OwnStationsText(const QVector<TRadioStation> &stations);

// The station list's address on the product site, or empty when the site is not an
// absolute http or https address (a relative or empty one is never requested).
QString StationListAddress(const QString &productSite);

// Why a downloaded station list must not replace the one we have; empty when it may.
// A list that is not wholly sound (an error page, a cut transfer, a number without a
// slot, an overlong field) is refused as a whole, since the one we have was good.
QString StationListDownloadProblem(const QByteArray &bytes);

// Checks `downloaded` and renames it over `listPath` when it is sound; otherwise removes
// it and leaves `listPath` as it was. Gives the reason of a refusal, empty on success.
QString InstallDownloadedStationList(const QString &downloaded, const QString &listPath);

// A station row of the Air grid: its slot and the three shown fields.
struct StationGridRow {
    int Index = 0;
    QString Name, Country, Genre;
};

// Fills the station table from `radioDir` ("radio.lst", then "radio.prs"): clears slots
// 1..2200 first, so stations of an older list don't linger, and sets MaxRadioStation.
// Slot 0 is left alone. Gives the Air grid's rows: the list in file order, then the own
// stations. Damaged entries are left out and logged; nothing here stops the caller.
// `damaged`, when given, hears each file that had entries left out, with their count.
struct DamagedStationFile {
    QString Path;
    int Dropped = 0;
};
QVector<StationGridRow> LoadStationTable(RadioState &radio, const QString &radioDir,
                                         QVector<DamagedStationFile> *damaged = nullptr);

// Writes slots 2001..MaxRadioStation to `path`, or deletes the file when there are none.
bool SaveOwnStations(const RadioState &radio, const QString &path);

// "presets": one station number per line. A line that is empty, 0, not a number or
// without a slot gives no preset.
struct PresetLine {
    QString Text; // the line as written
    int Number = 0;
};
QVector<PresetLine> ParsePresets(const QByteArray &bytes, QStringList *skipped = nullptr);
QByteArray PresetsText(const QStringList &numbers);
