/*
 * Computes eased values and plays them over time. EasingValue is a pure function from a type
 * number and a time fraction to a value; TAnimateEasing supplies the fraction from its clock.
 * StartFull stores the run and arms either the delay timer or the tick timer; each tick reports
 * one value, then re-arms itself or finishes. Progress comes from the clock and not from counting
 * ticks, so late ticks skip values without stretching the run.
 */
#include "artwork/animateeasing.h"

#include <QElapsedTimer>
#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Sets how far the "back" curves overshoot: with this value type 0 dips to about b - 0.1c near t =
// 0.42 before it rises.
constexpr double kBackS = 1.70158;
// This is kBackS times 1.525, used where each half of the curve has only half the time.
constexpr double kBackInOutS = 2.5949095;
constexpr double kElasticPeriod = 0.25;

// Four parabolas joined where each reaches b + c; 0.75, 0.9375 and 0.984375 are the low points of
// the rebounds. With b = 0, c = 100 and t = 0.5 the second branch applies: t becomes -0.04545, its
// square times 7.5625 is 0.0156, and the result is about 76.6.
double BounceOut(double b, double c, double t) {
    if (t < 1 / 2.75)
        return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}

// The plain formulas miss the end points by c/1024; the curve must start at b and end at b + c.
double ElasticIn(double b, double c, double t) {
    if (t == 0 || c == 0)
        return b;
    if (t == 1)
        return b + c;
    // A quarter period of shift puts the sine at -1 where u = 0, so the swing runs into b + c
    // without a jump.
    const double s = kElasticPeriod / 4;
    const double u = t - 1;
    return b - c * std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / kElasticPeriod);
}

double ElasticOut(double b, double c, double t) {
    if (t == 0 || c == 0)
        return b;
    if (t == 1)
        return b + c;
    const double s = kElasticPeriod / 4;
    return b + c + c * std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / kElasticPeriod);
}

double ExpoInOut(double b, double c, double t) {
    if (t == 0)
        return b;
    if (t == 1)
        return b + c;
    const double u = 2 * t;
    // Near t = 0 the power leaves c/2048, about 0.00049c, which the 0.0005 takes off again. The
    // factor 1.0005 below makes up the same shortfall at the upper end.
    if (u < 1)
        return b + c / 2 * std::pow(2.0, 10 * (u - 1)) - c * 0.0005;
    return b + c / 2 * 1.0005 * (2 - std::pow(2.0, -10 * (u - 1)));
}

// Power curves: in = c t^n, out = c (1 - (1-t)^n), in-out doubles t.
double PowerIn(double b, double c, double t, int n) { return b + c * std::pow(t, n); }
double PowerOut(double b, double c, double t, int n) { return b + c * (1 - std::pow(1 - t, n)); }
double PowerInOut(double b, double c, double t, int n) {
    const double u = 2 * t;
    if (u < 1)
        return b + c / 2 * std::pow(u, n);
    const double v = 2 - u;
    return b + c - c / 2 * std::pow(v, n);
}

} // namespace

double EasingValue(int type, double b, double c, double t) {
    switch (type) {
    case 0:
        return c * t * t * ((kBackS + 1) * t - kBackS) + b;
    case 1: {
        const double u = t - 1;
        return c * (u * u * ((kBackS + 1) * u + kBackS) + 1) + b;
    }
    case 2: {
        double u = 2 * t;
        if (u < 1)
            return c / 2 * (u * u * ((kBackInOutS + 1) * u - kBackInOutS)) + b;
        u -= 2;
        return c / 2 * (u * u * ((kBackInOutS + 1) * u + kBackInOutS) + 2) + b;
    }
    case 3:
        // The bounce-out curve run backwards in time and turned upside down: at t = 0 BounceOut
        // gives the whole c, which leaves b.
        return c - BounceOut(0, c, 1 - t) + b;
    case 4:
        return BounceOut(b, c, t);
    case 5:
        return -c * (std::sqrt(1 - t * t) - 1) + b;
    case 6: {
        const double u = t - 1;
        return c * std::sqrt(1 - u * u) + b;
    }
    case 7: {
        double u = 2 * t;
        if (u < 1)
            return -c / 2 * (std::sqrt(1 - u * u) - 1) + b;
        u -= 2;
        return c / 2 * (std::sqrt(1 - u * u) + 1) + b;
    }
    case 8:
        return PowerIn(b, c, t, 3);
    case 9:
        return PowerOut(b, c, t, 3);
    case 10:
        return PowerInOut(b, c, t, 3);
    case 11:
        return ElasticIn(b, c, t);
    case 12:
        return ElasticOut(b, c, t);
    case 13:
        // At t = 0 the power is 1/1024, so taking off 0.001 starts the curve within 0.00003c of b
        // without a test for the end point.
        return b + c * std::pow(2.0, 10 * (t - 1)) - c * 0.001;
    case 14:
        return b + c * 1.001 * (1 - std::pow(2.0, -10 * t));
    case 15:
        return ExpoInOut(b, c, t);
    case 16:
        return PowerIn(b, c, t, 2);
    case 17:
        return PowerOut(b, c, t, 2);
    case 18:
        return PowerInOut(b, c, t, 2);
    case 19:
        return PowerIn(b, c, t, 4);
    case 20:
        return PowerOut(b, c, t, 4);
    case 22:
        return PowerIn(b, c, t, 5);
    case 23:
        return PowerOut(b, c, t, 5);
    case 24:
        return PowerInOut(b, c, t, 5);
    case 25:
        return b + c - c * std::cos(t * kPi / 2);
    case 26:
        return b + c * std::sin(t * kPi / 2);
    case 27:
        return b - c / 2 * (std::cos(kPi * t) - 1);
    default:
        return PowerInOut(b, c, t, 4);
    }
}

// The default clock shares its timer through a shared_ptr, because a std::function must be
// copyable and the timer has to live as long as any copy.
TAnimateEasing::TAnimateEasing(QObject *parent, Clock clock) : QObject(parent), Now(std::move(clock)) {
    if (!Now) {
        auto origin = std::make_shared<QElapsedTimer>();
        origin->start();
        Now = [origin] { return origin->elapsed(); };
    }
    TickTimer.setInterval(10);
    // Single-shot, so the next tick is armed only after OnChange has returned and a slow callback
    // cannot pile up ticks.
    TickTimer.setSingleShot(true);
    DelayTimer.setSingleShot(true);
    connect(&TickTimer, &QTimer::timeout, this, &TAnimateEasing::TickTimerTimer);
    connect(&DelayTimer, &QTimer::timeout, this, &TAnimateEasing::DelayTimerTimer);
}

// Starting during a run replaces it: both timers stop, and the old run gets no finish callback of
// its own.
void TAnimateEasing::StartFull(int32_t b, int32_t c, int32_t durationMs, int type, int tickMs, int delayMs,
                               ChangeCallback onChange, FinishCallback onFinish) {
    CurveType = (type >= 0 && type <= 27) ? type : 21;
    StartValue = b;
    ChangeValue = c;
    Duration = durationMs;
    StartTime = Now();
    if (onChange)
        OnChange = std::move(onChange);
    if (onFinish)
        OnFinish = std::move(onFinish);
    TickTimer.stop();
    DelayTimer.stop();
    TickTimer.setInterval(tickMs);
    // Only -1 skips the delay timer. With a delay, DelayTimerTimer takes StartTime anew, so the
    // waiting time does not count towards the duration.
    if (delayMs == -1) {
        TickTimer.start();
    } else {
        DelayTimer.setInterval(delayMs);
        DelayTimer.start();
    }
}

void TAnimateEasing::Start(int32_t b, int32_t c, int32_t durationMs, int type) {
    StartFull(b, c, durationMs, type, 10, -1, {}, {});
}

void TAnimateEasing::SetOnChange(ChangeCallback onChange) { OnChange = std::move(onChange); }
void TAnimateEasing::SetOnFinish(FinishCallback onFinish) { OnFinish = std::move(onFinish); }

// No last value is reported, so the receiver stays at the one from the latest tick. Nothing checks
// for a run in progress: on an idle object OnFinish is called as well.
void TAnimateEasing::Stop() {
    TickTimer.stop();
    DelayTimer.stop();
    Finish();
}

void TAnimateEasing::DelayTimerTimer() {
    DelayTimer.stop();
    StartTime = Now();
    TickTimer.start();
}

// For example, with b = 0, c = 100, a duration of 200 and type 16, a tick at 50 ms gives the
// fraction 0.25 and reports 6.25.
void TAnimateEasing::TickTimerTimer() {
    TickTimer.stop();
    const int64_t elapsed = Now() - StartTime;
    // A zero duration is over at once: its end value, not a division by zero.
    const double fraction = Duration > 0 ? double(elapsed) / Duration : 1.0;
    const double value = EasingValue(CurveType, StartValue, ChangeValue, fraction);
    if (OnChange)
        OnChange(this, value);
    if (Now() - StartTime < Duration)
        TickTimer.start();
    else
        Finish();
}

// True during the delay too, but false inside OnChange, since the tick timer is stopped while its
// handler works.
bool TAnimateEasing::Running() const { return TickTimer.isActive() || DelayTimer.isActive(); }

// The callback stays stored, so a later run without a new one calls it again.
void TAnimateEasing::Finish() {
    if (OnFinish)
        OnFinish(this);
}

#include "moc_animateeasing.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
