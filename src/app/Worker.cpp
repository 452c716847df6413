#include "Worker.h"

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
            FFailure = std::current_exception();
        }
        // Posting takes the event queue's lock, so the failure written above
        // is seen by the GUI thread that takes the event. When the worker is
        // being destroyed the event is dropped with it.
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
    FRunning = false;
}

void TWorker::RethrowFailure() const {
    if (FFailure)
        std::rethrow_exception(FFailure);
}

void TWorker::Post(std::function<void()> action) {
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

} // namespace lumeria::app
