#include "online/streamconnect.h"

#include <QMetaObject>
#include <utility>

StreamConnect::StreamConnect(QObject *parent) : QObject(parent) {}

StreamConnect::~StreamConnect() {
    Dropped = nullptr; // its owner is going: nothing of it is told any more
    Cancel();
    for (Job &job : Jobs) {
        if (job.Worker.joinable())
            job.Worker.join();
        if (const Audio::Handle stream = job.Result.exchange(0))
            Audio::StreamFree(stream);
    }
}

void StreamConnect::Start(Opener open, std::function<void(Audio::Handle)> then, std::function<void()> dropped) {
    Cancel();
    Then = std::move(then);
    Dropped = std::move(dropped);
    Job &job = Jobs.emplace_back();
    job.Id = NextId++;
    Current = job.Id;
    // The worker only writes its job's result and posts the id: the job lives until the
    // post is handled or the destructor has joined the worker.
    job.Worker = std::thread([this, &job, open = std::move(open)] {
        job.Result = open(job.Cancelled);
        QMetaObject::invokeMethod(this, [this, id = job.Id] { Arrived(id); }, Qt::QueuedConnection);
    });
}

void StreamConnect::Cancel() {
    const bool waiting = Current != 0;
    Current = 0;
    for (Job &job : Jobs)
        *job.Cancelled = true;
    Then = nullptr;
    if (std::function<void()> dropped = std::exchange(Dropped, nullptr); waiting && dropped)
        dropped();
}

void StreamConnect::Arrived(uint64_t id) {
    for (auto it = Jobs.begin(); it != Jobs.end(); ++it) {
        if (it->Id != id)
            continue;
        it->Worker.join(); // it has posted: nothing is left for it to do
        const Audio::Handle stream = it->Result.exchange(0);
        Jobs.erase(it);
        if (id != Current) {
            if (stream != 0)
                Audio::StreamFree(stream);
            return;
        }
        Current = 0;
        Dropped = nullptr;
        if (std::function<void(Audio::Handle)> then = std::exchange(Then, nullptr))
            then(stream);
        else if (stream != 0)
            Audio::StreamFree(stream);
        emit Opened(stream);
        return;
    }
}

#include "moc_streamconnect.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
