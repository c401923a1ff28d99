// scheduleplan.h — the arithmetic of the recording plan, without a window: the minute
// numbers the timer compares, the sort order, the next occurrence of a recurring job, the
// timer's decision for the first job, and the names of finished recordings.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <cstdint>
#include <functional>
#include <optional>

// One job as the plan grid holds it: nine columns (the station's name in column 2 is not
// stored in the file).
using PlanRow = QStringList;
enum PlanColumn {
    kPlanStation = 0,
    kPlanDate = 1,
    kPlanName = 2,
    kPlanFrom = 3,
    kPlanUntil = 4,
    kPlanMode = 5,
    kPlanRecur = 6,
    kPlanPeriod = 7,
    kPlanRecurMode = 8
};
constexpr int kPlanColumns = 9;

// Who removes or stops a job: the schedule timer plans a recurring job again and is never
// asked a question; anyone else is the window (the user).
enum class ScheduleCaller { Timer, Window };

// A moment as the number YYYYMMDDhhnn.
int64_t MinuteNumber(const QDateTime &moment);
int64_t MinuteNumber(const QDate &date, const QTime &time);
// "YYYY.MM.DD" and "hh.nn"; nullopt for anything else. Parsing has no side effect on any
// default date format.
std::optional<QDate> PlanDate(const QString &text);
std::optional<QTime> PlanTime(const QString &text);
QString PlanDateText(const QDate &date);
QString PlanTimeText(int hour, int minute);

// The first job's start and end as minute numbers minus 1, so that the current minute
// number exceeds the start from the first tick in the start minute on. An end before the
// start lies on the next day. nullopt when the date or a time cannot be read.
struct JobBounds {
    int64_t Start = 0, End = 0;
};
std::optional<JobBounds> BoundsOfJob(const PlanRow &row);

// A running or missed job ("9") first, the others by date and start time; rows with the
// same key keep their order.
void SortPlan(QVector<PlanRow> &rows);

// Whether a new job may be added: refused when its minute has passed (the current minute
// itself is accepted) or when it starts before the end of the scheduled recording that runs.
enum class NewJobCheck { Accepted, InThePast, ConflictsWithRunning };
NewJobCheck CheckNewJob(int64_t now, const QDate &date, const QTime &start, bool recordingRuns,
                        int64_t scheduleEnd);

// The next occurrence of a recurring job: its planned mode back in column 5 and its date
// moved by its period (0 a day, 1..4 that many weeks, 5 a calendar month, clamped to the
// month's last day). nullopt for a job that does not recur or whose date cannot be read.
std::optional<PlanRow> NextOccurrence(const PlanRow &row);

// A job read from the file while marked running ("9") takes its planned mode from column
// 8, so a plan saved during a recording does not hold back every job after it.
void RestorePlannedMode(PlanRow &row);

// What one tick of the schedule timer does with the first job.
enum class ScheduleTick { SwitchOff, Wait, EndRecording, RemoveMissed, Record, Alert, Listen };
ScheduleTick DecideScheduleTick(int plannedJobs, bool recordingRuns, int64_t now,
                                const std::optional<JobBounds> &bounds, const QString &mode);

// A text from outside (a station name, a translated day name) as part of one file name:
// no folder separators, no NUL and no name that means a folder ("." or "..").
QString SafeFileNamePart(const QString &text);

// The copy name of a finished recording by the pattern's tokens (%Y %M %D %R %d %m %h %H),
// for the job's date and times (no job: today, "07.00" and "08.00"). The day and month
// names pass through `translate`. Substituted values and the result are made safe as a
// file name.
struct ScheduleNameJob {
    QDate Date;
    QString From = "07.00", Until = "08.00";
};
QString CreateScheduleFilename(const QString &pattern, const QString &station, const ScheduleNameJob &job,
                               const std::function<QString(const QString &)> &translate = {});

// The file name a copy gets in `folder`: `baseName` + ".mp3", or with Overwrite off and
// that file present, the first free `baseName` + " (copy g).mp3" from g = 1 on.
QString CopyTargetName(const QString &folder, const QString &baseName, bool overwrite,
                       const std::function<bool(const QString &path)> &exists, const QString &extension = ".mp3");
