/*
 * Converts between the bytes of the recording plan and its jobs, one line per job with fields
 * parted by semicolons. ParseSchedule hands each line that isn't blank to ParseScheduleLine and
 * collects either the job or a numbered reason. ScheduleText goes the other way from rows of
 * fields.
 */
#include "online/schedulefile.h"

#include "online/radiofileio.h"
#include "online/radiostation.h"

std::optional<ScheduleJob> ParseScheduleLine(const QString &line, QString *problem) {
    ScheduleJob job;
    qsizetype start = 0;
    // Splits off at most seven fields, so that semicolons in the eighth stay part of it.
    for (int field = 1; field < kScheduleFields; ++field) {
        const qsizetype end = line.indexOf(u';', start);
        if (end < 0) {
            job.Fields << line.mid(start);
            start = line.size() + 1;
            // A line "5;2024.03.05" gets six empty fields added, so readers may index all eight.
            while (job.Fields.size() < kScheduleFields)
                job.Fields << QString();
            break;
        }
        job.Fields << line.mid(start, end - start);
        start = end + 1;
    }
    if (job.Fields.size() < kScheduleFields)
        job.Fields << line.mid(start); // the rest, ";" and all
    std::optional<int> station = StationNumberFromText(job.Fields.at(0));
    if (!station || !IsStationSlot(*station)) {
        if (problem)
            *problem = QString("station \"%1\" is not a station number").arg(job.Fields.at(0).left(20));
        return std::nullopt;
    }
    job.Station = *station;
    return job;
}

ScheduleFileContents ParseSchedule(const QByteArray &bytes) {
    ScheduleFileContents contents;
    int lineNumber = 0;
    for (const QString &line : SplitTextLines(bytes)) {
        // Blank lines are counted too, so the number in a reason matches the line in the file.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        QString problem;
        if (std::optional<ScheduleJob> job = ParseScheduleLine(line, &problem))
            contents.Jobs.append(*job);
        else
            contents.Skipped << QString("line %1: %2").arg(lineNumber).arg(problem);
    }
    return contents;
}

QByteArray ScheduleText(const QVector<QStringList> &jobs) {
    QString text;
    for (const QStringList &fields : jobs) {
        QStringList clean = fields.mid(0, kScheduleFields);
        // A line break inside a field would split the job into two lines when the file is read
        // again.
        for (QString &field : clean)
            field.replace(u'\r', u' ').replace(u'\n', u' ');
        text += clean.join(u';') + u'\n';
    }
    return text.toUtf8();
}
