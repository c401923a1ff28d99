/*
 * Works out when the recording plan's jobs start, end and recur, and what the schedule timer does
 * next, from values passed in by the caller. Times are compared as decimal minute numbers, and
 * BoundsOfJob supplies the bounds that DecideScheduleTick tests. A job's mode cell reads "9" while
 * it runs, with its planned mode kept in the last column for NextOccurrence and
 * RestorePlannedMode. The remaining functions build file names for finished recordings.
 */
#include "online/scheduleplan.h"

#include <QDir>
#include <algorithm>

namespace {
const char *const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char *const kDayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};

// A row too short for the column reads as an empty text instead of failing.
QString Cell(const PlanRow &row, int column) {
    return row.value(column);
}

// The result serves only for comparing: 07.00 becomes ...0699, which is no clock time but still
// lies between ...0659 and ...0700.
int64_t MinusOne(const QDate &date, const QTime &time) {
    return MinuteNumber(date, time) - 1;
}
} // namespace

int64_t MinuteNumber(const QDate &date, const QTime &time) {
    // 5 March 2024, 07.09 gives 202403050709. Later moments give larger numbers, but the
    // difference of two is not a count of minutes. The year is widened first because the product
    // passes 32 bits.
    return int64_t(date.year()) * 100000000 + int64_t(date.month()) * 1000000 + int64_t(date.day()) * 10000 +
           int64_t(time.hour()) * 100 + time.minute();
}

int64_t MinuteNumber(const QDateTime &moment) {
    return MinuteNumber(moment.date(), moment.time());
}

std::optional<QDate> PlanDate(const QString &text) {
    const QDate date = QDate::fromString(text, "yyyy.MM.dd");
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> PlanTime(const QString &text) {
    const QTime time = QTime::fromString(text, "hh.mm");
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString PlanDateText(const QDate &date) {
    return date.toString("yyyy.MM.dd");
}

QString PlanTimeText(int hour, int minute) {
    return QString("%1.%2").arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

std::optional<JobBounds> BoundsOfJob(const PlanRow &row) {
    const std::optional<QDate> date = PlanDate(Cell(row, kPlanDate));
    const std::optional<QTime> from = PlanTime(Cell(row, kPlanFrom));
    const std::optional<QTime> until = PlanTime(Cell(row, kPlanUntil));
    if (!date || !from || !until)
        return std::nullopt;
    JobBounds bounds{MinusOne(*date, *from), MinusOne(*date, *until)};
    // A job on 2024.03.05 from 23.30 until 00.15 starts at 202403052329; its end, first
    // 202403050014, moves to 202403060014. Equal times leave the end on the same day.
    if (bounds.End < bounds.Start)
        bounds.End = MinusOne(date->addDays(1), *until);
    return bounds;
}

void SortPlan(QVector<PlanRow> &rows) {
    const auto key = [](const PlanRow &row) {
        // Year-first dates and times with leading zeros sort correctly as plain text, and "0"
        // comes before a year such as "2024".
        return Cell(row, kPlanMode) == u"9" ? QString("0") : Cell(row, kPlanDate) + Cell(row, kPlanFrom);
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&key](const PlanRow &a, const PlanRow &b) { return key(a) < key(b); });
}

NewJobCheck CheckNewJob(int64_t now, const QDate &date, const QTime &start, bool recordingRuns,
                        int64_t scheduleEnd) {
    const int64_t startMinute = MinuteNumber(date, start);
    if (now > startMinute)
        return NewJobCheck::InThePast;
    // Both sides are minute numbers minus 1. With a recording that runs until 08.00, a job at
    // 08.00 compares ...0799 with ...0799 and is accepted, while one at 07.59 is refused.
    if (recordingRuns && startMinute - 1 < scheduleEnd)
        return NewJobCheck::ConflictsWithRunning;
    return NewJobCheck::Accepted;
}

std::optional<PlanRow> NextOccurrence(const PlanRow &row) {
    if (Cell(row, kPlanRecur) != u"*")
        return std::nullopt;
    const std::optional<QDate> date = PlanDate(Cell(row, kPlanDate));
    if (!date)
        return std::nullopt;
    bool numeric = false;
    // The flag matters because toInt gives 0 for text that is no number, which would otherwise
    // pass for the daily period.
    const int period = Cell(row, kPlanPeriod).toInt(&numeric);
    QDate next;
    if (numeric && period == 0)
        next = date->addDays(1);
    else if (numeric && period >= 1 && period <= 4)
        next = date->addDays(7 * period);
    else if (numeric && period == 5)
        next = date->addMonths(1);
    else
        return std::nullopt;
    PlanRow copy = row;
    // A short row is filled up to nine cells, since the assignments and at() below need their
    // columns to exist.
    while (copy.size() < kPlanColumns)
        copy << QString();
    copy[kPlanDate] = PlanDateText(next);
    // The copied row may still carry the running mark "9", which would keep the new job from ever
    // starting.
    copy[kPlanMode] = copy.at(kPlanRecurMode);
    return copy;
}

void RestorePlannedMode(PlanRow &row) {
    if (Cell(row, kPlanMode) != u"9")
        return;
    const QString planned = Cell(row, kPlanRecurMode);
    // The mode cell exists here, because a missing one would have read as empty and not as "9". A
    // planned mode other than 0, 1 or 2 falls back to "0", a recording.
    row[kPlanMode] = planned == u"0" || planned == u"1" || planned == u"2" ? planned : QString("0");
}

ScheduleTick DecideScheduleTick(int plannedJobs, bool recordingRuns, int64_t now,
                                const std::optional<JobBounds> &bounds, const QString &mode) {
    if (plannedJobs <= 0)
        return ScheduleTick::SwitchOff;
    if (!bounds) // a job that can't be read can never start: it goes as missed
        return recordingRuns ? ScheduleTick::Wait : ScheduleTick::RemoveMissed;
    // While a recording runs, only its end counts and the mode is not looked at. As End is the
    // minute number minus 1, a job until 08.00 ends on the first tick at 08.00.
    if (recordingRuns)
        return now > bounds->End ? ScheduleTick::EndRecording : ScheduleTick::Wait;
    // Tested before the missed case, so a job marked "9" is kept even when its end has passed.
    if (mode == u"9" || now <= bounds->Start)
        return ScheduleTick::Wait;
    if (now > bounds->End)
        return ScheduleTick::RemoveMissed;
    if (mode == u"0")
        return ScheduleTick::Record;
    if (mode == u"1")
        return ScheduleTick::Alert;
    if (mode == u"2")
        return ScheduleTick::Listen;
    return ScheduleTick::RemoveMissed; // an unknown mode would otherwise hold back the plan
}

QString SafeFileNamePart(const QString &text) {
    QString safe;
    safe.reserve(text.size());
    // "Rock/Pop" becomes "Rock-Pop"; control characters, line breaks and tabs among them, turn
    // into dashes as well.
    for (const QChar c : text)
        safe += c == u'/' || c.unicode() < 0x20 ? QChar(u'-') : c;
    const QString trimmed = safe.trimmed();
    // Trimming serves only this test: blank text and folder names padded with spaces give "_",
    // while other text keeps its outer spaces.
    if (trimmed.isEmpty() || trimmed == u"." || trimmed == u"..")
        return "_";
    return safe;
}

QString CreateScheduleFilename(const QString &pattern, const QString &station, const ScheduleNameJob &job,
                               const std::function<QString(const QString &)> &translate) {
    const auto tr = [&translate](const char *text) {
        // Without a translate function the English names are used as they are.
        return translate ? translate(QString(text)) : QString(text);
    };
    const QDate date = job.Date.isValid() ? job.Date : QDate::currentDate();
    const auto two = [](int n) { return QString("%1").arg(n, 2, 10, QChar(u'0')); };
    QString name = pattern;
    name.replace("%Y", QString::number(date.year()));
    name.replace("%M", two(date.month()));
    name.replace("%D", two(date.day()));
    name.replace("%R", SafeFileNamePart(station));
    // Qt counts days from 1 for Monday and months from 1, whereas the name tables start at 0.
    name.replace("%d", SafeFileNamePart(tr(kDayNames[date.dayOfWeek() - 1])));
    name.replace("%m", SafeFileNamePart(tr(kMonthNames[date.month() - 1])));
    name.replace("%h", SafeFileNamePart(job.From));
    name.replace("%H", SafeFileNamePart(job.Until));
    // The pattern's own text has not been checked until here, so a "/" typed into it becomes a
    // dash too.
    return SafeFileNamePart(name);
}

QString CopyTargetName(const QString &folder, const QString &baseName, bool overwrite,
                       const std::function<bool(const QString &path)> &exists, const QString &extension) {
    const QString plain = baseName + extension;
    if (overwrite || !exists(QDir(folder).filePath(plain)))
        return plain;
    // With "Show.mp3" and "Show (copy 1).mp3" present, the result is "Show (copy 2).mp3". The loop
    // has no upper limit and ends only when `exists` answers false.
    for (int g = 1;; ++g) {
        const QString numbered = QString("%1 (copy %2)%3").arg(baseName).arg(g).arg(extension);
        if (!exists(QDir(folder).filePath(numbered)))
            return numbered;
    }
}
