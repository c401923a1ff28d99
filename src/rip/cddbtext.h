// cddbtext.h — reading the CD database's answers the way the CD page shows them: the
// entries a query offers, the disc and track texts of an xmcd entry, and the split of a
// track title into artist and title.
#pragma once
#include <QString>
#include <QStringList>

// The status code of the answer's first line ("210 ..." gives 210), 0 when it has none.
int CddbStatus(const QString &answer);

// The entries of a query answer (CR LF lines), at most ten. An exact match (200) and a
// no-match answer (202) offer their status line itself; a list (210 exact, 211 inexact
// matches) offers its entry lines, so that entry k is always match k of the engine's read.
QStringList CddbEntries(const QString &answer);

struct ArtistTitle {
    QString Artist; // empty when the title holds no artist
    QString Title;
};
// "Artist - Song" or "Artist / Song": the first " - " from the second character on, else
// the first " / ". A value beginning with the separator is all title.
ArtistTitle SplitTrackTitle(const QString &value);

// What an xmcd entry says of the disc. The artist is found only with a separator.
struct XmcdDisc {
    bool Found = false;     // a DTITLE line
    bool HasArtist = false; // DTITLE had " - " or " / "
    QString Artist, Album;
    bool HasYear = false, HasGenre = false;
    QString Year, Genre;
    int FirstTrackLine = -1; // the first TTITLE line after DTITLE, -1 when none
};
// `lines` are the memo's lines: line 0 is not looked at, nor the last line, as the page
// always shows a line before and after the entry.
XmcdDisc ParseXmcdDisc(const QStringList &lines);
// The value of a TTITLE line, the text after its "="; false for any other line.
bool XmcdTrackTitle(const QString &line, QString *value);
