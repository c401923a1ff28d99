// cdpage.h — the CD page without its widgets: reading an audio CD (track list, catalogue
// number, CD database entries, CD-Text) or a DVD's titles and chapters into the page's
// texts and the CD track records. The window shows the page and hands user edits back.
#pragma once
#include "rip/ripstate.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class TSettings;

constexpr int kCDGridColumns = 7; // Track, Artist, Title, Album, Time, Year, Genre

// What the page shows.
struct CDPageView {
    QStringList Memo;
    QStringList Entries; // CD database entries or DVD titles
    bool EntriesEnabled = false;
    int ChosenEntry = -1;
    QVector<QStringList> Grid; // Grid[0] is the title row; every row has kCDGridColumns cells
    bool CDTextShown = false;
    bool RipEnabled = false;
    // The rip dialog's labels and row count, set by each read.
    QString RipAlbum, RipArtist, RipGenre, RipYear, RipCddb;
    int RipRows = 1;

    int RowCount() const { return Grid.size(); }
    bool HasTrackRows() const { return Grid.size() > 1; }
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
};

struct CDPagePorts {
    std::function<QString(const QString &)> Translate; // the UI text in the chosen language
    std::function<QString(const QString &, const QStringList &)> RunPlayer; // program, arguments: its output
    std::function<void(int column)> FillIn; // asks one value for a column of every row
    std::function<void()> KeepAlive;        // lets the event loop run once
};

class CDPage {
public:
    CDPage(RipState &state, const TSettings &settings);

    CDPageView View;
    CDPagePorts Ports;

    void ReadCD();               // the "Read CD" button
    void ChooseEntry(int entry); // an entry of the drop-down list
    void ReadCDText();           // the "CDText" button
    void ReadDVD();              // the "Read DVD" button
    // Empties the page for the eject; the records and the disc kind stay.
    void ClearForEject();
    // A cell edited in row `row`: its artist, album, year and genre go to the row's record.
    void EditingDone(int row);
    void SetCellFromUser(int col, int row, const QString &text);

    // The records' time text of a track length in bytes: "%d:%.2d" of whole seconds.
    static QString TrackTime(int64_t bytes);

private:
    QString Tr(const QString &text) const;
    void UseDrive(); // drive 0 is the configured optical device (or a disc image)
    void KeepAlive();
    void ResetGrid(int trackRows); // the title row and `trackRows` rows numbered 1..
    void ShowRecord(int row);      // record row-1 in columns 1 to 4
    void ChooseCDEntry(int entry);
    void ChooseDVDTitle(int entry);
    QString RunPlayer(const QStringList &arguments);
    void AddLines(const QString &text);

    RipState &State;
    const TSettings &Settings;
    QString CddbId;
};
