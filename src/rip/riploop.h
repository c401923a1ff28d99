// riploop.h — the rip dialog's loop over the chosen rows: each track is written as WAV,
// then handed to its encoder, one after the other, without ever blocking the event loop.
// The steps are behind an interface, so the loop runs in a test with a fake ripper.
#pragma once
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

// How writing one track's WAV ended.
struct RipStepResult {
    bool Ok = true;
    bool Cancelled = false;
    QString Error; // what to tell the user when the step failed
};

class RipSteps {
public:
    virtual ~RipSteps() = default;
    using Done = std::function<void(const RipStepResult &)>;
    // Starts writing the WAV of track `track` (from 0); `done` runs later on the main thread.
    virtual void RipTrack(int track, Done done) = 0;
    // Hands the written WAV of the track to its encoder (which runs on by itself).
    virtual void Encode(int track) = 0;
    // Stops the WAV being written; its `done` still comes, with Cancelled set.
    virtual void Cancel() = 0;
};

class RipLoop : public QObject {
    Q_OBJECT
public:
    explicit RipLoop(RipSteps &steps, QObject *parent = nullptr);

    // Rips the grid rows `rows` (from 1; row r is track r - 1) in order.
    void Start(const QVector<int> &rows);
    // The row being ripped ends without its encoder; the rows after it are not ripped.
    void Cancel();
    bool Running() const { return Active; }

signals:
    void RowStarted(int row);          // before its WAV is written: the row's texts are read now
    void RowDone(int row, int ripped); // its encoder was started; `ripped` rows so far
    // The loop is over: every row done, or stopped by a cancel or a failed step.
    void Finished(bool completed, const QString &error);

private:
    void Next();
    void StepDone(int row, const RipStepResult &result);

    RipSteps &Steps;
    QVector<int> Rows;
    int Index = 0;
    bool Active = false;
    bool Cancelling = false;
};
