/*
 * Runs one function on a thread of its own and reports its end by a finished signal emitted in the
 * thread this object lives in. An exception from the work is kept under the lock for Failure and
 * RethrowFailure.
 */
#include "Worker.h"

#include <QMetaObject>

#include <utility>

namespace lumeria::app {

TWorker::TWorker(std::function<void()> work, QObject* parent) : QObject(parent), FWork(std::move(work)) {}

TWorker::~TWorker() {
    Wait();
}

void TWorker::Start() {
    // The thread stays joinable after its work ends, so another Start does nothing until Wait has
    // joined it.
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
        // When the worker is being destroyed the event is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!FRunning)
                    return;
                FRunning = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

void TWorker::Wait() {
    if (FThread.joinable())
        FThread.join();
    // Clearing the flag makes a queued completion return early: after Wait, finished is no longer
    // emitted for that run.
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
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

} // namespace lumeria::app
