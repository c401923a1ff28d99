/*
 * Turns what the engine reports of an audio CD, or what the media player prints of a DVD, into the
 * page's memo, entry list, grid and rip labels, and into the track records in the shared RipState.
 * ReadCD and ReadDVD set the disc type, size the grid and choose entry 0 if there is one;
 * ChooseEntry then branches on that type. Grid row n belongs to record n-1, row 0 being the
 * headings. The memo is more than display: the parsers read their lines from it, so text added
 * before a parse changes what they see.
 */
#include "rip/cdpage.h"

#include "audio/engine.h"
#include "core/settings.h"
#include "rip/cddbtext.h"
#include "rip/dvdidentify.h"

#include <QFileInfo>

#include <algorithm>

namespace {
constexpr int kCDDrive = 0;
constexpr int64_t kBytesPerSecond = 176400; // 44.1 kHz, 16 bit, stereo

QString Engine(const std::optional<std::string> &text) {
    return text ? QString::fromStdString(*text) : QString();
}

// The texts of a CD-Text list, up to the empty text that ends it.
QStringList CDTexts(const QByteArray &data) {
    QStringList texts;
    for (const QByteArray &text : data.split('\0')) {
        if (text.isEmpty())
            break;
        texts.append(QString::fromUtf8(text));
    }
    return texts;
}

// Text ending in CR LF leaves an empty last element, which is dropped; empty text gives no lines,
// so a failed read adds nothing to the memo.
QStringList SplitCrLf(const QString &text) {
    QStringList lines = text.split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

QString CDPageView::Cell(int col, int row) const {
    if (row < 0 || row >= Grid.size() || col < 0 || col >= Grid[row].size())
        return {};
    return Grid[row][col];
}

// Positions outside the grid are ignored. The column is tested against kCDGridColumns and not the
// row's own length, so each row must be built with that many cells, as ResetGrid does.
void CDPageView::SetCell(int col, int row, const QString &text) {
    if (row < 0 || row >= Grid.size() || col < 0 || col >= kCDGridColumns)
        return;
    Grid[row][col] = text;
}

CDPage::CDPage(RipState &state, const TSettings &settings) : State(state), Settings(settings) {
    ResetGrid(0);
    View.Memo = {Tr("To read the CD Information press the CD Button")};
}

QString CDPage::Tr(const QString &text) const {
    return Ports.Translate ? Ports.Translate(text) : text;
}

void CDPage::KeepAlive() {
    if (Ports.KeepAlive)
        Ports.KeepAlive();
}

// 39690000 bytes are 225 seconds and give "3:45"; a part of a second is cut off. Minutes are not
// folded into hours, so 3700 seconds give "61:40". A length of -1 divides to 0 and gives "0:00".
QString CDPage::TrackTime(int64_t bytes) {
    const int64_t seconds = bytes / kBytesPerSecond;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

void CDPage::UseDrive() {
    if (!Settings.OpticalDevice.isEmpty())
        Audio::CdSetDrive(Settings.OpticalDevice.toStdString());
}

// Builds the grid anew, so texts that must survive have to be in the records first. The clamp
// keeps row n paired with a record n-1 and turns a negative count into headings alone.
void CDPage::ResetGrid(int trackRows) {
    trackRows = std::clamp(trackRows, 0, kCDTrackRecords);
    View.Grid.clear();
    View.Grid.append(QStringList{Tr("Track"), Tr("Artist"), Tr("Title"), Tr("Album"), Tr("Time"), Tr("Year"),
                                 Tr("Genre")});
    for (int row = 1; row <= trackRows; ++row) {
        QStringList cells(kCDGridColumns);
        cells[0] = QString::number(row);
        View.Grid.append(cells);
    }
}

// Copies from record to grid, so the record must be filled first. Row must be at least 1. Year and
// genre are not touched here; ChooseCDEntry writes those cells itself.
void CDPage::ShowRecord(int row) {
    const TCD &track = State.CDTracks[size_t(row - 1)];
    View.SetCell(1, row, track.Artist);
    View.SetCell(2, row, track.Title);
    View.SetCell(3, row, track.Album);
    View.SetCell(4, row, track.Time);
}

void CDPage::AddLines(const QString &text) {
    View.Memo.append(SplitCrLf(text));
}

void CDPage::ReadCD() {
    UseDrive();
    // Must be set before ChooseEntry(0) below: with the DVD type left from an earlier read, that
    // call would run the player instead.
    State.DiscType = kDiscAudioCD;
    View.Memo.clear();
    View.Entries.clear();
    View.ChosenEntry = -1;
    View.EntriesEnabled = false;
    ResetGrid(0);

    const auto info = Audio::CdGetInfo(kCDDrive);
    View.Memo.append(info && info->CdText ? Tr("CD Drive Supports CD-TEXT")
                                          : Tr("CD Drive does not support CD-TEXT"));
    View.Memo.append(" ");

    const int tracks = std::min(Audio::CdGetTracks(kCDDrive), kCDTrackRecords);
    if (tracks < 1) {
        View.Memo.append(Tr("Problem reading CD"));
    } else {
        View.Memo.append(QString("There are %1 tracks on the CD").arg(tracks));
        ResetGrid(tracks);
    }
    // Clearing all flags first keeps a shorter disc from inheriting the marks of the one before. A
    // negative length marks a data track.
    State.DataTrack.fill(false);
    for (int i = 0; i < tracks; ++i)
        State.DataTrack[size_t(i)] = Audio::CdGetTrackLength(kCDDrive, i) < 0;
    const QString upc = Engine(Audio::CdGetID(kCDDrive, Audio::CdId::Upc));
    if (!upc.isEmpty())
        View.Memo.append("CD UPC Code: " + upc);
    // The engine gives the id with the query's track offsets: the id is its first word.
    CddbId = Engine(Audio::CdGetID(kCDDrive, Audio::CdId::Cddb)).section(' ', 0, 0);
    if (!CddbId.isEmpty())
        View.Memo.append(Tr("CDDB ID for the CD: ") + CddbId);

    const auto text = Audio::CdGetID(kCDDrive, Audio::CdId::Text);
    State.CDTextData = text ? QByteArray(text->data(), qsizetype(text->size())) : QByteArray();
    const QStringList texts = CDTexts(State.CDTextData);
    const QString first = texts.value(0);
    View.Memo.append(first);
    View.CDTextShown = first.size() >= 2;
    if (View.CDTextShown) {
        View.Memo.append(" ");
        View.Memo.append(Tr("CD appears to have CD-Text information"));
    }
    View.Memo.append(" ");

    const QString answer = Engine(Audio::CdGetID(kCDDrive, Audio::CdId::CddbQuery));
    if (!answer.isEmpty()) {
        AddLines(answer);
        View.EntriesEnabled = true;
        const QString status = answer.left(answer.indexOf('\r'));
        // Placeholders go into the shown tracks' records first, so that no title, artist or album
        // of the previous disc remains where the chosen entry has none. For a 202 answer
        // ChooseCDEntry writes placeholders of its own.
        if (!status.startsWith("202"))
            for (int i = 0; i < View.RowCount() - 1; ++i) {
                TCD &track = State.CDTracks[size_t(i)];
                track.Album = track.Title = track.Artist = "Unknown";
                track.Time = "00:00";
                ShowRecord(i + 1);
            }
        const int code = CddbStatus(answer);
        if (code == 210 || code == 211)
            View.Memo.append(
                Tr("CDDB Entry found.  If more than one CD is found, you can choose the right CD in "
                   "the Dropbox"));
        View.Entries = CddbEntries(answer);
        if (!View.Entries.isEmpty())
            ChooseEntry(0);
    }

    // Has to follow ChooseEntry(0), which clears RipCddb and sets the genre from the entry; a
    // fresh read sets both again here.
    View.RipEnabled = View.HasTrackRows();
    if (View.RipEnabled) {
        View.RipRows = View.RowCount();
        View.RipAlbum = State.CDTracks[0].Album;
        View.RipCddb = CddbId;
        View.RipGenre = State.CDTracks[0].Genre;
    }
}

void CDPage::ChooseEntry(int entry) {
    if (entry < 0 || entry >= View.Entries.size())
        return;
    View.ChosenEntry = entry;
    View.Memo.clear();
    View.Memo.append("..");
    KeepAlive();
    if (State.DiscType == kDiscAudioCD)
        ChooseCDEntry(entry);
    else if (State.DiscType == kDiscDVD)
        ChooseDVDTitle(entry);
}

// Adds the database's match number `entry` to the memo and parses the memo. The disc's texts go to
// every record first and the track lines then refine them. A year, genre or artist the entry lacks
// leaves the record's own in place.
void CDPage::ChooseCDEntry(int entry) {
    AddLines(Engine(Audio::CdGetID(kCDDrive, Audio::CdId::CddbRead + uint32_t(entry))));
    const int rows = View.RowCount() - 1;
    if (View.Entries[entry].startsWith("202")) {
        View.Memo.append(Tr("CDDB Entry not found."));
        for (int i = 0; i < rows; ++i) {
            TCD &track = State.CDTracks[size_t(i)];
            track.Album = "Unknown CD";
            track.Title = "Unknown";
            track.Time = "01:00";
            track.Artist = "Unknown artist";
            ShowRecord(i + 1);
        }
    }
    const XmcdDisc disc = ParseXmcdDisc(View.Memo);
    if (disc.Found) {
        for (int i = 0; i < rows; ++i) {
            TCD &track = State.CDTracks[size_t(i)];
            if (disc.HasArtist)
                track.Artist = disc.Artist;
            track.Album = disc.Album;
            if (disc.HasYear)
                track.Year = disc.Year;
            if (disc.HasGenre)
                track.Genre = disc.Genre;
            View.SetCell(1, i + 1, track.Artist);
            View.SetCell(3, i + 1, track.Album);
            View.SetCell(5, i + 1, track.Year);
            View.SetCell(6, i + 1, track.Genre);
        }
        // The track lines are taken in order; a line that is no TTITLE line ends them.
        QString value;
        // The order of the tests matters: a first track line of -1 must end the loop before it
        // serves as an index, and XmcdTrackTitle comes last because it reads that line and fills
        // `value`. Line FirstTrackLine + i goes to record i, whatever number the line carries.
        for (int i = 0; disc.FirstTrackLine >= 0 && i < rows && disc.FirstTrackLine + i < View.Memo.size() &&
                        XmcdTrackTitle(View.Memo[disc.FirstTrackLine + i], &value);
             ++i) {
            TCD &track = State.CDTracks[size_t(i)];
            track.Time = TrackTime(Audio::CdGetTrackLength(kCDDrive, i));
            // "A - B" gives artist "A" and title "B"; "Intro" has no separator and keeps the
            // artist set above.
            const ArtistTitle split = SplitTrackTitle(value);
            if (!split.Artist.isEmpty())
                track.Artist = split.Artist;
            track.Title = split.Title;
            View.SetCell(4, i + 1, track.Time);
            View.SetCell(1, i + 1, track.Artist);
            View.SetCell(2, i + 1, track.Title);
        }
    }
    View.RipRows = View.RowCount();
    View.RipAlbum = State.CDTracks[0].Album;
    View.RipArtist = State.CDTracks[0].Artist;
    View.RipGenre = disc.Genre;
    View.RipYear = disc.Year;
    // ReadCD puts the id back after its own choice; a later choice leaves it empty.
    View.RipCddb.clear();
}

QString CDPage::RunPlayer(const QStringList &arguments) {
    return Ports.RunPlayer ? Ports.RunPlayer(Settings.MPlayerPath, arguments)
                           : RunCollectingOutput(Settings.MPlayerPath, arguments);
}

// Entry 0 is title "1". The player's output replaces the memo and is parsed there. Without a
// chapter line for the title, the grid and RipRows stay as they were, though the labels are
// already set.
void CDPage::ChooseDVDTitle(int entry) {
    State.DVDTitle = QString::number(entry + 1);
    const QStringList arguments = DvdTitleArguments(State.DVDTitle, Settings.OpticalDevice);
    View.Memo.append(Settings.MPlayerPath + " " + arguments.join(' '));
    const QString output = RunPlayer(arguments);
    View.Memo = output.split('\n');
    for (QString &line : View.Memo)
        if (line.endsWith('\r'))
            line.chop(1);

    // Record 0 carries the disc's texts, stored by ReadDVD or by an edit of row 1. The cells can't
    // serve, as ResetGrid below empties them.
    const TCD &disc = State.CDTracks[0];
    View.RipAlbum = disc.Album;
    View.RipArtist = disc.Artist;
    View.RipGenre = disc.Genre;
    View.RipCddb.clear();
    const auto chapters = DvdTitleChapters(View.Memo, State.DVDTitle);
    if (!chapters)
        return;
    ResetGrid(chapters->Count);
    for (int c = 1; c <= chapters->Count; ++c) {
        View.SetCell(1, c, disc.Artist);
        View.SetCell(2, c, QString("Track %1").arg(c));
        View.SetCell(3, c, disc.Album);
        View.SetCell(5, c, disc.Year);
        View.SetCell(6, c, disc.Genre);
        if (chapters->HasStarts)
            View.SetCell(4, c, chapters->Lengths.value(c - 1, "00:00"));
    }
    View.RipRows = View.RowCount();
}

void CDPage::ReadCDText() {
    UseDrive();
    const auto text = Audio::CdGetID(kCDDrive, Audio::CdId::Text);
    State.CDTextData = text ? QByteArray(text->data(), qsizetype(text->size())) : QByteArray();
    KeepAlive();
    const QStringList texts = CDTexts(State.CDTextData);
    const bool hasList = !State.CDTextData.isEmpty();
    const int tracks = std::clamp(Audio::CdGetTracks(kCDDrive), 0, kCDTrackRecords);
    ResetGrid(tracks);
    QString performer = "Unknown", album, discPerformer, time;
    // Leaves `value` alone when the key is missing, so a default title or the previous performer
    // stays. The "=" in the key keeps TITLE1 from matching TITLE10.
    auto find = [&](const QString &key, QString *value) {
        for (const QString &entry : texts)
            if (entry.startsWith(key)) {
                *value = entry.mid(key.size());
                return true;
            }
        return false;
    };
    // Pass 0 reads the disc's own title and performer and writes no record; it comes first because
    // the tracks take over both. Pass i then writes record i-1 and asks the engine for track i-1.
    for (int i = 0; i <= tracks; ++i) {
        KeepAlive();
        int64_t length = 0;
        QString title;
        if (i > 0) {
            length = Audio::CdGetTrackLength(kCDDrive, i - 1);
            title = QString("Track %1").arg(i, 2, 10, QChar('0'));
        }
        if (hasList) {
            if (find(QString("TITLE%1=").arg(i), &title)) {
                View.Memo.append(title);
                if (i == 0)
                    album = title;
            }
            if (!performer.isEmpty()) {
                // A track without its own performer keeps the one before it.
                if (find(QString("PERFORMER%1=").arg(i), &performer)) {
                    View.Memo.append(performer);
                    if (i == 0)
                        discPerformer = performer;
                }
            } else {
                View.Memo.append("atext");
            }
        }
        if (i == 0)
            continue;
        if (length == -1)
            title += " (data)"; // the time keeps the track before it
        else
            time = TrackTime(length);
        TCD &track = State.CDTracks[size_t(i - 1)];
        track.Title = title;
        track.Time = time;
        track.Album = album;
        track.Artist = performer.isEmpty() ? discPerformer : performer;
        ShowRecord(i);
    }
}

// Takes two runs of the player: the first lists the titles, and ChooseEntry(0) at the end starts
// another for the chapters of title 1.
void CDPage::ReadDVD() {
    // The disc counts as a DVD once its titles were read: a failed read leaves the rows of
    // the CD read before playing and ripping as CD tracks.
    View.Memo.clear();
    View.Entries.clear();
    View.ChosenEntry = -1;
    if (!QFileInfo::exists(Settings.MPlayerPath)) {
        View.Memo.append("mplayer not found");
        View.Memo.append("Please install mplayer before you continue");
        return;
    }
    const QStringList arguments = DvdIdentifyArguments(Settings.OpticalDevice);
    View.Memo.append("cmd=" + Settings.MPlayerPath + " " + arguments.join(' '));
    const QString output = RunPlayer(arguments);
    View.Memo = output.split('\n');
    for (QString &line : View.Memo)
        if (line.endsWith('\r'))
            line.chop(1);
    View.RipEnabled = true;

    QString rest;
    const auto titles = DvdTitleCount(View.Memo, &rest);
    if (!titles) {
        View.Memo.append("");
        View.Memo.append("Problems reading DVD");
        View.Memo.append("");
        View.Memo.append("No DVD found");
        View.Memo.append("Check if a DVD is inserted");
        ResetGrid(0);
        View.RipEnabled = false;
        return;
    }
    State.DiscType = kDiscDVD;
    View.Memo.append("Total tracks = " + rest);
    for (int t = 1; t <= *titles; ++t)
        View.Entries.append(QString("Title %1").arg(t));
    View.EntriesEnabled = true;
    // One row stands for the whole disc: FillIn puts artist, album, year and genre into it, and
    // the cells are read back into record 0. This must precede ChooseEntry(0), which copies record
    // 0 to every chapter row. Without the port the cells, and so these record texts, are empty.
    ResetGrid(1);
    if (Ports.FillIn)
        for (int column : {1, 3, 5, 6})
            Ports.FillIn(column);
    TCD &disc = State.CDTracks[0];
    disc.Artist = View.Cell(1, 1);
    disc.Album = View.Cell(3, 1);
    disc.Year = View.Cell(5, 1);
    disc.Genre = View.Cell(6, 1);
    ChooseEntry(0);
}

void CDPage::ClearForEject() {
    View.Memo = {"Trying to eject the CD", "To read the CD Information press the CD Button"};
    ResetGrid(0);
    View.RipEnabled = false;
    View.CDTextShown = false;
    View.Entries.clear();
    View.ChosenEntry = -1;
}

void CDPage::SetCellFromUser(int col, int row, const QString &text) {
    View.SetCell(col, row, text);
}

// Row 0 holds the headings and has no record, so it is refused like a row past the end; row 3
// writes record 2. Title and time edits stay in the grid.
void CDPage::EditingDone(int row) {
    if (!View.HasTrackRows() || row < 1 || row >= View.RowCount())
        return;
    TCD &track = State.CDTracks[size_t(row - 1)];
    track.Artist = View.Cell(1, row);
    track.Album = View.Cell(3, row);
    track.Year = View.Cell(5, row);
    track.Genre = View.Cell(6, row);
}
