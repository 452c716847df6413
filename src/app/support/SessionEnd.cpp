#include "support/SessionEnd.h"

#include "support/Guard.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace lumeria::app {

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

int gPipe[2] = {-1, -1};
struct sigaction gPrevious[kEndSignals.size()];

extern "C" void OnEndSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request to end: this one adds nothing.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TEndSignals::TEndSignals(QObject* parent) : QObject(parent) {
    // Without a pipe (or with the signals caught already) they keep their
    // default: the program ends at once, as it would without this.
    if (gPipe[0] >= 0)
        return;
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return;
    }
    FOwner = true;
    FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Guarded([&] { ReadPipe(); }); });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &action, &gPrevious[i]);
}

TEndSignals::~TEndSignals() {
    if (!FOwner)
        return;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &gPrevious[i], nullptr);
    delete FNotifier;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TEndSignals::ReadPipe() {
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(gPipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit Received(bytes[i]);
}

namespace {

bool gEnding = false;

void CloseEverything() {
    gEnding = true;
    // As the user closing the window: the windows go, then the loop ends
    // and the reading window is destroyed, writing what it keeps.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

} // namespace

void CloseOnSessionEnd() {
    auto* app = QCoreApplication::instance();
    auto* endSignals = new TEndSignals(app);
    QObject::connect(endSignals, &TEndSignals::Received, app, [] { Guarded([] { CloseEverything(); }); });
    // The session manager ends the program by ending its loop: the windows
    // close as they would at the user's hand.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        gEnding = true;
        Guarded([] { QApplication::closeAllWindows(); });
    });
}

bool SessionEnding() {
    return gEnding;
}

void SaveOnSessionSave(QObject* context, std::function<void()> save) {
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, context,
                     [save = std::move(save)](QSessionManager&) { Guarded([&] { save(); }); });
}

} // namespace lumeria::app
