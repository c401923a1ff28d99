// animateeasing.h — runs a value from a start towards start + change along an easing curve,
// calling back with each value on a timer tick and once more when the time is over.
#pragma once
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

// The 28 curves by type number; a type outside 0..27 gives the quartic in-out curve (21).
// t is the fraction of the duration (0..1, may pass 1 a little on the last tick).
double EasingValue(int type, double b, double c, double t);

class TAnimateEasing : public QObject {
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(TAnimateEasing *sender, double value)>;
    using FinishCallback = std::function<void(TAnimateEasing *sender)>;
    // Milliseconds since an arbitrary origin; tests hand in their own clock.
    using Clock = std::function<int64_t()>;

    explicit TAnimateEasing(QObject *parent = nullptr, Clock clock = {});

    // A delay of -1 starts at once; an empty callback keeps the one stored before.
    void StartFull(int32_t b, int32_t c, int32_t durationMs, int type, int tickMs, int delayMs,
                   ChangeCallback onChange, FinishCallback onFinish);
    void Start(int32_t b, int32_t c, int32_t durationMs, int type);
    void SetOnChange(ChangeCallback onChange);
    void SetOnFinish(FinishCallback onFinish);
    // Ends any run at once; the finish callback still comes, once.
    void Stop();

    // The timers' handlers, public so a test with its own clock can drive them.
    void DelayTimerTimer();
    void TickTimerTimer();
    bool Running() const;

    QTimer TickTimer;
    QTimer DelayTimer;

private:
    void Finish();

    int32_t StartValue = 0;
    int32_t Duration = 0;
    int32_t ChangeValue = 0;
    int64_t StartTime = 0;
    int CurveType = 21;
    Clock Now;
    ChangeCallback OnChange;
    FinishCallback OnFinish;
};
