// dvdidentify.h — DVD titles and chapters from the media player's identification output,
// and the argument lists the media player is run with.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Each argument is one list element: a device path or title holding a blank stays whole.
QStringList DvdIdentifyArguments(const QString &device);
QStringList DvdTitleArguments(const QString &title, const QString &device);
QStringList DvdChapterPlayArguments(const QString &title, int chapter, const QString &device);

// The number of titles of an "ID_DVD_TITLES=<t>" line (1 when <t> is no number, at most
// 99), searched from line 1 to the second-last line; nullopt without such a line. `rest`
// gets the text after the key.
std::optional<int> DvdTitleCount(const QStringList &lines, QString *rest = nullptr);

struct DvdChapters {
    int Count = 0;       // chapters of the title, at most 99
    QStringList Starts;  // "h:mm:ss" of each chapter found on the CHAPTERS line
    QStringList Lengths; // "MM:SS" of each chapter; the last one, and any without a start, "00:00"
    bool HasStarts = false;
};
// The chapters of title `title` from lines 2 on; nullopt without an
// "ID_DVD_TITLE_<title>_CHAPTERS=" line.
std::optional<DvdChapters> DvdTitleChapters(const QStringList &lines, const QString &title);

// Runs `program` with `arguments` and gives what it wrote to its standard output, read
// while the event loop keeps running. A program that does not end within `timeoutMs` is
// killed; its output so far is kept. Empty when it could not start.
QString RunCollectingOutput(const QString &program, const QStringList &arguments, int timeoutMs = 60000);

// Starts `program` on its own, not waited for; false when it could not start.
bool StartDetached(const QString &program, const QStringList &arguments);
