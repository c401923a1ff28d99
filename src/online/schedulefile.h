// schedulefile.h — the plan of scheduled recordings, "schedule": one job a line,
// nr;date;from;until;mode;recur;period;rest — the eighth field is the rest of the line.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

constexpr int kScheduleFields = 8;
// Where the file's fields 1..8 go in the plan grid; its column 2 shows the station's name.
inline constexpr int kPlanColumnOfField[kScheduleFields] = {0, 1, 3, 4, 5, 6, 7, 8};

struct ScheduleJob {
    int Station = 0;    // field 1 as a slot number
    QStringList Fields; // all eight fields as written, the first being the station number
};

// A job names its station by slot; a line whose first field is not a slot number is not
// a job (the reason goes to `problem`). Missing trailing fields read as empty.
std::optional<ScheduleJob> ParseScheduleLine(const QString &line, QString *problem = nullptr);

struct ScheduleFileContents {
    QVector<ScheduleJob> Jobs;
    QStringList Skipped;
};
// Empty lines are passed over quietly; other lines that are no job are left out.
ScheduleFileContents ParseSchedule(const QByteArray &bytes);

// The file text for plan rows given as their eight fields.
QByteArray ScheduleText(const QVector<QStringList> &jobs);
