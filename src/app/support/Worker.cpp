#include "support/Worker.h"

#include <QMetaObject>

#include <utility>

namespace lumeria::app {

TWorker::TWorker(std::function<void()> work, QObject* parent) : QObject(parent), FWork(std::move(work)) {}

TWorker::~TWorker() {
    Wait();
}

void TWorker::Start() {
    if (FThread.joinable())
        return;
    FRunning = true;
    FThread = std::thread([this] {
        try {
            FWork();
        } catch (...) {
            const std::lock_guard<std::mutex> hold(FLock);
            FFailure = std::current_exception();
        }
        // Called by name: the event is made and kept by Qt alone. When the
        // worker is being destroyed it is dropped with it.
        QMetaObject::invokeMethod(this, "Finish", Qt::QueuedConnection);
    });
}

void TWorker::Finish() {
    // Whatever is still posted goes first; taking the lock orders all the
    // work did before this.
    while (RunPosted()) {
    }
    if (!FRunning)
        return;
    FRunning = false;
    emit finished();
}

bool TWorker::RunPosted() {
    // One action an event, as each was posted, taken under the lock at
    // the time it runs: an action that runs the event loop itself (a
    // progress dialog's setValue) finds the next ones still in order.
    std::function<void()> action;
    {
        const std::lock_guard<std::mutex> hold(FLock);
        if (FPosted.empty())
            return false;
        action = std::move(FPosted.front());
        FPosted.pop_front();
    }
    action();
    return true;
}

void TWorker::Wait() {
    if (FThread.joinable())
        FThread.join();
    FRunning = false;
}

std::exception_ptr TWorker::Failure() const {
    const std::lock_guard<std::mutex> hold(FLock);
    return FFailure;
}

void TWorker::RethrowFailure() const {
    if (const std::exception_ptr failure = Failure())
        std::rethrow_exception(failure);
}

void TWorker::Post(std::function<void()> action) {
    {
        const std::lock_guard<std::mutex> hold(FLock);
        FPosted.push_back(std::move(action));
    }
    QMetaObject::invokeMethod(this, "RunPosted", Qt::QueuedConnection);
}

} // namespace lumeria::app
