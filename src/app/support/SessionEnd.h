// The end of the desktop session as a normal close of the program. A desktop
// that logs out or shuts down asks the program to save (the session
// manager), then ends it, or sends SIGTERM or SIGHUP; a terminal sends
// SIGINT. Each ends the program as closing its window does: every window
// closed, the settings written, the marks database closed.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace lumeria::app {

// Catches SIGTERM, SIGHUP and SIGINT while it exists and reports each on the
// GUI thread. The handler itself only writes the signal's number into a pipe
// (the one thing a signal handler may safely do here); the pipe's reading
// end wakes the event loop. One at a time: a second one catches nothing.
class TEndSignals : public QObject {
    Q_OBJECT
public:
    explicit TEndSignals(QObject* parent = nullptr);
    // Puts the signals' previous handling back.
    ~TEndSignals() override;

signals:
    void Received(int signal);

private:
    void ReadPipe();

    QSocketNotifier* FNotifier = nullptr;
    bool FOwner = false; // this one installed the handlers
};

// Makes the three signals and the end of the session close the program's
// windows and end its event loop. Installed first thing, so that a signal
// that comes while the windows are being built ends the program once they
// are.
void CloseOnSessionEnd();
// Whether the program was asked to end: the event loop is not to be entered
// (anew) then.
bool SessionEnding();
// Runs `save` when the session manager asks the program to save what it
// keeps (the session may yet go on), while `context` exists.
void SaveOnSessionSave(QObject* context, std::function<void()> save);

} // namespace lumeria::app
