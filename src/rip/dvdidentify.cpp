/*
 * Builds the media player's argument lists, runs the player and parses the lines it prints. The
 * title count and the chapters of one title each come from a run of their own, whose output the
 * caller splits into lines first. The parsers look for keys past column 0 and cut values at fixed
 * positions, so they depend on the exact form of those lines.
 */
#include "rip/dvdidentify.h"

#include "rip/ripstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>

namespace {
// "0:05:12" is hours, minutes, seconds; a part that is no number counts 0.
int StartSeconds(const QString &text) {
    // The digits are taken at fixed places: "0:05:12" gives 0 + 300 + 12 = 312.
    auto number = [&](int from, int length) { return text.mid(from, length).toInt(); };
    return number(0, 1) * 3600 + number(2, 2) * 60 + number(5, 2);
}

QString MinutesSeconds(int seconds) {
    return QString("%1:%2").arg(seconds % 3600 / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}
} // namespace

QStringList DvdIdentifyArguments(const QString &device) {
    return {"-frames", "0", "-msglevel", "identify=6", "dvd://", "-dvd-device", device};
}

QStringList DvdTitleArguments(const QString &title, const QString &device) {
    return {"-novideo", "-frames", "0", "-msglevel", "identify=6", "dvd://" + title, "-dvd-device", device};
}

QStringList DvdChapterPlayArguments(const QString &title, int chapter, const QString &device) {
    // Chapter 3 gives "3-3", which ends playback after that chapter; a single number would play on
    // through the following ones.
    const QString range = QString("%1-%1").arg(chapter);
    return {"-vf", "pp=fd", "dvd://" + title, "-chapter", range, "-dvd-device", device};
}

std::optional<int> DvdTitleCount(const QStringList &lines, QString *rest) {
    for (int i = 1; i < lines.size() - 1; ++i) {
        if (lines[i].indexOf("DVD_TITLES") < 1)
            continue;
        // The key "ID_DVD_TITLES=" is 14 characters long, so the value starts there.
        const QString value = lines[i].mid(14);
        if (rest)
            *rest = value;
        bool ok = false;
        const int count = value.trimmed().toInt(&ok);
        return ok && count >= 1 ? std::min(count, kCDTrackRecords) : 1;
    }
    return std::nullopt;
}

std::optional<DvdChapters> DvdTitleChapters(const QStringList &lines, const QString &title) {
    // The underscore after the number keeps title 1 from matching the line of title 12.
    const QString key = "TITLE_" + title + "_CHAPTER";
    int at = -1;
    for (int i = 2; i < lines.size(); ++i)
        if (lines[i].indexOf(key) >= 1) {
            at = i;
            break;
        }
    if (at < 0)
        return std::nullopt;
    DvdChapters chapters;
    const QString &line = lines[at];
    bool ok = false;
    const int count = line.mid(line.indexOf('=') + 1).trimmed().toInt(&ok);
    // The count is a byte, as the player always read it; the grid stops at 99 rows.
    chapters.Count = ok ? std::min(count & 0xFF, kCDTrackRecords) : 0;
    for (int c = 0; c < chapters.Count; ++c)
        chapters.Lengths.append("00:00");
    for (int i = at + 1; i < lines.size(); ++i) {
        // The key goes without its C, so that a line starting with "CHAPTERS:" is found at
        // position 1 and passes the test. The count line has "=" in place of ":" and can't match.
        if (lines[i].indexOf("HAPTERS:") < 1)
            continue;
        QString list = lines[i].mid(lines[i].indexOf(':') + 1);
        if (list.startsWith(' '))
            list.remove(0, 1);
        chapters.HasStarts = true;
        const QStringList times = list.split(',');
        // Starts of 0:00:00, 0:05:12 and 0:09:00 give the lengths "05:12", "03:48" and "00:00".
        QVector<int> seconds;
        for (int c = 0; c < chapters.Count && c < times.size(); ++c) {
            // Drops the first hour digit: "00:05:12.300" becomes "0:05:12", the form StartSeconds
            // reads.
            chapters.Starts.append(times[c].mid(1, 7));
            seconds.append(StartSeconds(chapters.Starts.last()));
        }
        // A chapter lasts until the next one starts; the last, and any whose next start is
        // missing from the line, shows 0.
        for (int c = 0; c + 1 < seconds.size(); ++c)
            chapters.Lengths[c] = MinutesSeconds(std::max(0, seconds[c + 1] - seconds[c]));
        break;
    }
    return chapters;
}

QString RunCollectingOutput(const QString &program, const QStringList &arguments, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return {};
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning) {
        if (clock.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished();
            break;
        }
        // The window keeps answering while the player reads the disc.
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        // User events are handled here too, so other slots can run before this function returns.
        QCoreApplication::processEvents();
    }
    // Picks up what arrived between the last read and the program's end.
    output += process.readAllStandardOutput();
    return QString::fromLocal8Bit(output);
}

// A detached program outlives the local QProcess object, whose destructor would kill one started
// the ordinary way.
bool StartDetached(const QString &program, const QStringList &arguments) {
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}
