// The arithmetic of the recording plan with a given "now": the numbers the timer compares,
// the sort order, refusing new jobs, the next occurrence, the timer's decision, and the
// names of finished recordings and their copies.
#include "online/scheduleplan.h"
#include "support/casename.h"

#include <QSet>
#include <gtest/gtest.h>

namespace scheduleplan_test {

namespace {

// Builds a plan row in column order: station number, date, name, start, end, mode, recurrence,
// period, planned mode. Mode 9 marks a running job, and the last column keeps the mode it was
// planned with. As 9 is no planned mode, such a row gets 0 there.
PlanRow Job(const QString &date, const QString &from, const QString &until, const QString &mode = "0",
            const QString &recur = "", const QString &period = "0") {
    return {"12", date, "Station", from, until, mode, recur, period, mode == u"9" ? QString("0") : mode};
}

// Gives a moment as the number the plan compares, so the tables below can be written in dates and
// hours.
int64_t At(int y, int mo, int d, int h, int mi) {
    return MinuteNumber(QDate(y, mo, d), QTime(h, mi));
}

TEST(SchedulePlan, MinuteNumbersAndTextsOfTheGrid) {
    // The number is year, month, day, hour and minute written one after another, so later moments
    // give larger numbers. The 59 seconds are dropped, not rounded up. It needs 64 bits, and the
    // difference of two such numbers is not a count of minutes.
    EXPECT_EQ(MinuteNumber(QDateTime(QDate(2013, 3, 31), QTime(19, 5, 59))), 201303311905);
    EXPECT_EQ(PlanDate("2013.03.31"), QDate(2013, 3, 31));
    EXPECT_EQ(PlanDate("31-03-2013"), std::nullopt);
    EXPECT_EQ(PlanDate("d1"), std::nullopt);
    EXPECT_EQ(PlanTime("19.00"), QTime(19, 0));
    EXPECT_EQ(PlanTime("25.00"), std::nullopt);
    // Both parts are filled up to two digits.
    EXPECT_EQ(PlanTimeText(7, 5), "07.05");
}

// The pair is start and end as minute numbers; no value means that the row's date or times cannot
// be read.
struct BoundsCase {
    const char *date, *from, *until;
    std::optional<std::pair<int64_t, int64_t>> bounds;
};
class JobBoundsOf : public ::testing::TestWithParam<BoundsCase> {};
// One is taken from the number, not from the clock: 19.00 becomes 201303311899, which lies between
// 18.59 (201303311859) and 19.00 (201303311900). A plain "greater than" is thus first true in the
// start minute itself.
TEST_P(JobBoundsOf, AreTheMinutesMinusOneWithAnEndOnTheNextDayWhenEarlier) {
    const std::optional<JobBounds> bounds =
        BoundsOfJob(Job(GetParam().date, GetParam().from, GetParam().until));
    // Checked first, so that once bounds has a value the expected pair may be read too.
    ASSERT_EQ(bounds.has_value(), GetParam().bounds.has_value());
    if (bounds) {
        EXPECT_EQ(bounds->Start, GetParam().bounds->first);
        EXPECT_EQ(bounds->End, GetParam().bounds->second);
    }
}
// An end earlier than the start belongs to the next day: 23.00 to 01.00 ends on 1 April, and the
// case of 31 December also carries into the new month and year.
INSTANTIATE_TEST_SUITE_P(
    Plan, JobBoundsOf,
    ::testing::Values(
        BoundsCase{"2013.03.31", "19.00", "20.00", std::pair{201303311900 - 1, 201303312000 - 1}},
        BoundsCase{"2013.03.31", "23.00", "01.00", std::pair{201303312300 - 1, 201304010100 - 1}},
        BoundsCase{"2013.12.31", "23.30", "00.15", std::pair{201312312330 - 1, 201401010015 - 1}},
        BoundsCase{"d1", "f", "u", std::nullopt}),
    CaseNamer([](const auto &c) { return std::string(c.date) + "_" + c.from + "_" + c.until; }));

TEST(SchedulePlan, SortPutsTheRunningJobFirstThenDateAndStartKeepingTies) {
    // The last row has the latest date but mode 9, so it can only come first by being the running
    // one.
    QVector<PlanRow> rows = {Job("2013.04.01", "08.00", "09.00"), Job("2013.03.31", "19.00", "20.00"),
                             Job("2013.03.31", "07.00", "08.00"), Job("2013.05.01", "06.00", "07.00", "9")};
    // Column 0 is the station number. It takes no part in the order, so it can carry a label that
    // tells the two equal jobs apart.
    rows[1][0] = "first tie";
    QVector<PlanRow> tie = {Job("2013.03.31", "19.00", "20.00")};
    tie[0][0] = "second tie";
    // The second equal job is added at the end, so "first tie" before "second tie" holds only if
    // the sort keeps equal rows in their order.
    rows += tie;
    SortPlan(rows);
    QStringList order;
    for (const PlanRow &row : rows)
        order << row[kPlanDate] + " " + row[kPlanFrom] + " " + row[kPlanStation];
    EXPECT_EQ(order, (QStringList{"2013.05.01 06.00 12", "2013.03.31 07.00 12", "2013.03.31 19.00 first tie",
                                  "2013.03.31 19.00 second tie", "2013.04.01 08.00 12"}));
}

struct NewJobCase {
    int64_t now;
    int hour, minute;
    bool running;
    // The end of the running recording in the same form as the job bounds, one below the minute
    // number. It counts only while running is set.
    int64_t scheduleEnd;
    NewJobCheck want;
};
class NewJob : public ::testing::TestWithParam<NewJobCase> {};
// A job for the current minute is still accepted; one minute later it is past. Against a recording
// until 20.00 the end is 201303311999: a start at 19.00 lies below it and conflicts, a start at
// 20.00 lies above it and may follow directly.
TEST_P(NewJob, IsRefusedOnlyForAPastMinuteOrAConflictWithTheRunningRecording) {
    const NewJobCase &c = GetParam();
    EXPECT_EQ(CheckNewJob(c.now, QDate(2013, 3, 31), QTime(c.hour, c.minute), c.running, c.scheduleEnd),
              c.want);
}
INSTANTIATE_TEST_SUITE_P(
    Plan, NewJob,
    ::testing::Values(NewJobCase{At(2013, 3, 31, 19, 1), 19, 0, false, 0, NewJobCheck::InThePast},
                      NewJobCase{At(2013, 3, 31, 19, 0), 19, 0, false, 0, NewJobCheck::Accepted},
                      NewJobCase{At(2013, 3, 31, 18, 0), 19, 0, true, At(2013, 3, 31, 20, 0) - 1,
                                 NewJobCheck::ConflictsWithRunning},
                      NewJobCase{At(2013, 3, 31, 18, 0), 20, 0, true, At(2013, 3, 31, 20, 0) - 1,
                                 NewJobCheck::Accepted},
                      NewJobCase{At(2013, 4, 1, 0, 0), 23, 59, false, 0, NewJobCheck::InThePast}),
    CaseNamer([](const auto &c) {
        return CaseText(c.hour) + "h" + CaseText(c.minute) + (c.running ? "_running" : "");
    }));

// No value in next means that the job does not come again.
struct NextCase {
    const char *date, *recur, *period;
    std::optional<QString> next;
};
class NextOccurrenceOf : public ::testing::TestWithParam<NextCase> {};
// Period 0 moves the date by a day, 1 by seven days, 4 by 28 and 5 by a calendar month. A month
// that is too short gives its last day: 31 January becomes 28 February, or the 29th in 2012.
// Without the star, or with an unreadable period or date, there is no next job.
TEST_P(NextOccurrenceOf, MovesTheDateByThePeriodAndGivesBackThePlannedMode) {
    PlanRow row = Job(GetParam().date, "19.00", "20.00", "9", GetParam().recur, GetParam().period);
    // Set apart from the 0 that Job() fills in, so the check below can tell the planned mode from
    // a default.
    row[kPlanRecurMode] = "1";
    const std::optional<PlanRow> next = NextOccurrence(row);
    ASSERT_EQ(next.has_value(), GetParam().next.has_value());
    if (next) {
        EXPECT_EQ(next->at(kPlanDate), *GetParam().next);
        EXPECT_EQ(next->at(kPlanMode), "1") << "the job's planned mode";
        // Only the date and the mode change; the clock times are carried over.
        EXPECT_EQ(next->at(kPlanFrom), "19.00");
    }
}
INSTANTIATE_TEST_SUITE_P(Plan, NextOccurrenceOf,
                         ::testing::Values(NextCase{"2013.03.31", "*", "0", QString("2013.04.01")},
                                           NextCase{"2013.03.31", "*", "1", QString("2013.04.07")},
                                           NextCase{"2013.03.31", "*", "4", QString("2013.04.28")},
                                           NextCase{"2013.01.31", "*", "5", QString("2013.02.28")},
                                           NextCase{"2012.01.31", "*", "5", QString("2012.02.29")},
                                           NextCase{"2013.03.31", "", "1", std::nullopt},
                                           NextCase{"2013.03.31", "*", "x", std::nullopt},
                                           NextCase{"bad", "*", "1", std::nullopt}),
                         CaseNamer([](const auto &c) {
                             return std::string(c.date) + "_recur_" + c.recur + "_" + c.period;
                         }));

TEST(SchedulePlan, AJobSavedWhileRunningTakesItsPlannedModeAgain) {
    struct {
        const char *mode, *planned, *want;
    } cases[] = {{"9", "1", "1"}, {"9", "2", "2"}, {"9", "9", "0"}, {"9", "", "0"}, {"1", "2", "1"}};
    for (const auto &c : cases) {
        PlanRow row = Job("2013.03.31", "19.00", "20.00");
        row[kPlanMode] = c.mode;
        row[kPlanRecurMode] = c.planned;
        RestorePlannedMode(row);
        EXPECT_EQ(row[kPlanMode], c.want) << c.mode << "/" << c.planned;
    }
}

// One look of the timer: how many jobs there are, whether a recording runs, the current minute and
// the first job's mode.
struct TickCase {
    const char *name;
    int jobs;
    bool running;
    int64_t now;
    const char *mode;
    ScheduleTick want;
};
class TickOf : public ::testing::TestWithParam<TickCase> {};
// The job runs 19.00-20.00 on 2013-03-31.
TEST_P(TickOf, StartsAtTheFirstTickOfTheStartMinuteAndEndsAtTheEndMinute) {
    const TickCase &c = GetParam();
    const std::optional<JobBounds> bounds = BoundsOfJob(Job("2013.03.31", "19.00", "20.00"));
    // The decision is made from the arguments alone, so each case stands for a single tick and
    // needs no timer or waiting.
    EXPECT_EQ(DecideScheduleTick(c.jobs, c.running, c.now, bounds, c.mode), c.want) << c.name;
}
// A job can be started during its whole span, so 19.59 still records, while at 20.00 it counts as
// missed. A running recording ends at that same minute. Mode 9 without a recording waits within
// the span and is not started again, and a mode that is not known is removed like a missed job.
INSTANTIATE_TEST_SUITE_P(
    Plan, TickOf,
    ::testing::Values(TickCase{"empty plan", 0, false, At(2013, 3, 31, 19, 0), "0", ScheduleTick::SwitchOff},
                      TickCase{"before", 1, false, At(2013, 3, 31, 18, 59), "0", ScheduleTick::Wait},
                      TickCase{"record", 1, false, At(2013, 3, 31, 19, 0), "0", ScheduleTick::Record},
                      TickCase{"alert", 1, false, At(2013, 3, 31, 19, 0), "1", ScheduleTick::Alert},
                      TickCase{"listen", 1, false, At(2013, 3, 31, 19, 30), "2", ScheduleTick::Listen},
                      TickCase{"late start", 1, false, At(2013, 3, 31, 19, 59), "0", ScheduleTick::Record},
                      TickCase{"missed", 1, false, At(2013, 3, 31, 20, 0), "0", ScheduleTick::RemoveMissed},
                      TickCase{"unknown mode", 1, false, At(2013, 3, 31, 19, 0), "a;b",
                               ScheduleTick::RemoveMissed},
                      TickCase{"marked 9", 1, false, At(2013, 3, 31, 19, 30), "9", ScheduleTick::Wait},
                      TickCase{"running", 1, true, At(2013, 3, 31, 19, 59), "9", ScheduleTick::Wait},
                      TickCase{"end", 1, true, At(2013, 3, 31, 20, 0), "9", ScheduleTick::EndRecording},
                      TickCase{"next job waits", 2, true, At(2013, 3, 31, 19, 30), "0", ScheduleTick::Wait}),
    CaseNamer([](const auto &c) { return c.name; }));

TEST(SchedulePlan, AJobWhoseTimesCannotBeReadGoesAsMissed) {
    // Without bounds the job could never become due and would stay at the head of the plan, so it
    // is taken out.
    EXPECT_EQ(DecideScheduleTick(1, false, At(2013, 3, 31, 19, 0), std::nullopt, "0"),
              ScheduleTick::RemoveMissed);
    // While a recording runs, missing bounds do not end it: the tick just waits.
    EXPECT_EQ(DecideScheduleTick(1, true, At(2013, 3, 31, 19, 0), std::nullopt, "9"), ScheduleTick::Wait);
}

struct NameCase {
    const char *pattern, *station;
    const char *want;
};
class ScheduleName : public ::testing::TestWithParam<NameCase> {};
// Case matters in the tokens: %D is the day's number and %d its name, %M the month's number and %m
// its name, %h the start and %H the end. A slash becomes a dash, whether it comes from the station
// or the pattern. A result that is empty or just ".." is replaced by an underscore.
TEST_P(ScheduleName, ReplacesTheTokensAndStaysOneFileName) {
    ScheduleNameJob job{QDate(2013, 3, 31), "19.00", "20.00"};
    // Stands in for the program's translation and knows just the two words needed, as 31 March
    // 2013 was a Sunday. Other texts come back unchanged.
    const auto translate = [](const QString &text) {
        return text == u"Sunday" ? QString("Zondag") : text == u"March" ? QString("maart") : text;
    };
    EXPECT_EQ(CreateScheduleFilename(GetParam().pattern, GetParam().station, job, translate),
              QString::fromUtf8(GetParam().want));
}
INSTANTIATE_TEST_SUITE_P(Plan, ScheduleName,
                         ::testing::Values(NameCase{"%Y-%M-%D - %R", "Station", "2013-03-31 - Station"},
                                           NameCase{"%d %m", "Station", "Zondag maart"},
                                           NameCase{"%h-%H %R", "AC/DC", "19.00-20.00 AC-DC"},
                                           NameCase{"%R", "../../x", "..-..-x"}, NameCase{"%R", "..", "_"},
                                           NameCase{"%Y/%M", "S", "2013-03"}, NameCase{"", "S", "_"}),
                         CaseNamer([](const auto &c) { return c.pattern; }));

TEST(SchedulePlan, WithoutAJobTheNameIsForTodayAtSeven) {
    // Only the date is set, so the times 07.00 and 08.00 in the name are the struct's own
    // defaults.
    ScheduleNameJob job;
    job.Date = QDate(2020, 1, 2);
    EXPECT_EQ(CreateScheduleFilename("%Y%M%D %h %H", "S", job), "20200102 07.00 08.00");
}

TEST(SchedulePlan, CopyNamesTakeTheFirstFreeNumberUnlessOverwriting) {
    // Number 2 is left free between 1 and 3, to show that the first gap is taken and not the
    // number after the highest.
    QSet<QString> present = {"/c/Name.mp3", "/c/Name (copy 1).mp3", "/c/Name (copy 3).mp3"};
    // The check gets the full path, although the result is a bare file name. The set is held by
    // reference, so the copy inserted further down is seen too.
    const auto exists = [&present](const QString &path) { return present.contains(path); };
    EXPECT_EQ(CopyTargetName("/c", "Name", false, exists), "Name (copy 2).mp3");
    EXPECT_EQ(CopyTargetName("/c", "Name", true, exists), "Name.mp3");
    EXPECT_EQ(CopyTargetName("/c", "Other", false, exists), "Other.mp3");
    present.insert("/c/Name (copy 2).mp3");
    // With 1, 2 and 3 taken, the search goes on to 4.
    EXPECT_EQ(CopyTargetName("/c", "Name", false, exists), "Name (copy 4).mp3");
}

} // namespace

} // namespace scheduleplan_test
