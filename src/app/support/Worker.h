// Work on a thread of its own, with its failure brought back to the GUI
// thread: the one way the front end runs work off the GUI thread (the search
// window's index, the import).
#pragma once

#include <QObject>

#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace lumeria::app {

class TWorker : public QObject {
    Q_OBJECT
public:
    // `work` runs on the new thread once Start is called. Nothing may leave
    // the thread's function: an exception that escapes `work` is kept and
    // handed over with `finished`.
    explicit TWorker(std::function<void()> work, QObject* parent = nullptr);
    // Waits for the work to end: whoever owns the worker asks the work to
    // stop first (its own flag), so the wait is short.
    ~TWorker() override;
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    void Start();
    // Blocks until the work has ended. Failure() is valid afterwards.
    void Wait();
    // Started, and `finished` not yet delivered nor Wait() returned.
    bool IsRunning() const { return FRunning; }
    // What escaped the work; null when it ended normally.
    std::exception_ptr Failure() const;
    // Throws again, on the calling thread, what escaped the work.
    void RethrowFailure() const;

    // From the work: runs `action` on the worker's own (GUI) thread, in
    // order with `finished`. Dropped when the worker is gone by then. The
    // action, and what the work did before posting it, is handed over
    // under the worker's own lock, not only by Qt's event queue.
    void Post(std::function<void()> action);

signals:
    // On the worker's own thread, once the work has ended.
    void finished();

private:
    // On the worker's own thread: the next action posted (false when there
    // is none), and `finished` once the work has ended.
    Q_INVOKABLE bool RunPosted();
    Q_INVOKABLE void Finish();

    std::function<void()> FWork;
    std::thread FThread;
    // Hands FFailure and the posted actions from the thread over, whatever
    // the event queue's locks are.
    mutable std::mutex FLock;
    std::exception_ptr FFailure;
    std::deque<std::function<void()>> FPosted;
    bool FRunning = false;
};

} // namespace lumeria::app
