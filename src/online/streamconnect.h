// streamconnect.h — opens a network stream on a worker thread, so the window keeps taking
// input while a server holds its answer. One connect counts at a time: a newer start
// supersedes the waiting one, whose stream is broken off and freed when it comes.
#pragma once
#include "audio/streamopen.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <thread>

class StreamConnect : public QObject {
    Q_OBJECT
public:
    // Makes the stream on the worker; it must give up soon after the flag turns true.
    using Opener = std::function<Audio::Handle(const Audio::ConnectCancel &cancel)>;

    explicit StreamConnect(QObject *parent = nullptr);
    ~StreamConnect() override; // breaks off and waits for every worker; frees what nobody took

    // `then` gets the stream (0 when the connect failed) on the window's thread, only when
    // no newer start or Cancel came first; `dropped` runs instead when one did.
    void Start(Opener open, std::function<void(Audio::Handle)> then, std::function<void()> dropped = {});
    // The waiting connect is dropped: its `dropped` runs now, its `then` never.
    void Cancel();
    bool Pending() const { return Current != 0; }

signals:
    // After the `then` of the connect that counted.
    void Opened(Audio::Handle stream);

private:
    struct Job {
        uint64_t Id = 0;
        std::shared_ptr<std::atomic<bool>> Cancelled = std::make_shared<std::atomic<bool>>(false);
        std::atomic<Audio::Handle> Result{0};
        std::thread Worker;
    };
    void Arrived(uint64_t id);

    std::list<Job> Jobs;
    std::function<void(Audio::Handle)> Then;
    std::function<void()> Dropped;
    uint64_t Current = 0; // the id of the job that counts; 0: none
    uint64_t NextId = 1;
};
