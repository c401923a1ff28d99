// fetchlyrics.h — one lyrics-site plug-in: where a site keeps the lyrics of a song (the
// request address built from artist and title) and how to cut them out of its HTML page.
//
// A plug-in file is data only: it names a base address, a path template and the markers
// around the lyrics. Nothing in it is ever run, and a base address other than http or
// https is never asked for.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class TLyrics {
public:
    uint8_t BeginLineOffset = 0;
    bool SplitOnBreaks = false;
    QString BaseURL, URLTemplate;
    QString BeginMarker1, BeginMarker2, EndMarker1, EndMarker2;
    QString NotFoundText, SiteName;
    uint8_t NotFoundLines = 0;
    QString URL;
    QString IgnoreChars;
    QStringList PluginFiles;
    QStringList Lines; // the page, cut down to the lyrics; a line may hold line breaks of its own
    QString ReplaceChars1, ReplaceChars2;
    QString ReplaceWith1, ReplaceWith2; // at most one character; empty: the characters go

    // Every "*.lpl" file in the folder and its sub-folders.
    void FindPlugins(const QString &folder);
    // Reads a plug-in file; a missing file leaves the fields as they are, a foreign one
    // (first line not the plug-in header) leaves every field empty.
    void LoadPlugin(const QString &fileName);
    void LoadPluginText(const QByteArray &text);
    // Fills URL from the template. Each value is percent-encoded (UTF-8) after the ignore
    // and replace rules, so a title holding "/", "?" or "#" stays inside its path segment.
    void BuildURL(const QString &artist, const QString &title);
    // Whether URL may be asked for at all: an http or https address with a host.
    bool IsFetchableURL() const;
    // Cuts a downloaded page down to the lyrics in Lines. False for an empty page or a
    // page a marker rule rejects; true otherwise, and the caller still judges the lines
    // (they may have been cleared as too short or as a no-lyrics page).
    bool FetchLyrics(const QByteArray &page);

private:
    bool CutAtBeginMarker(const QString &marker, bool first);
    bool CutAtEndMarkers();
    void CleanHtml();
    bool HoldsNotFoundText(int line) const;
};

// The lines of a result as the cache file and the lyrics pane hold them: a line break
// inside a line (a page's "<br>" or "<p>" turned into one) starts a line of its own.
QStringList LyricsTextLines(const QStringList &lines);
