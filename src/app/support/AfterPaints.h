// Work the windows' pending paints go before: what follows a change on
// screen (writing the settings, starting a long job) is done once the change
// is painted.
#pragma once

#include <functional>

class QObject;

namespace lumeria::app {

// Runs `work` on the GUI thread, through Guarded(), once the events posted
// so far are handled, the windows' pending paints among them (Qt posts
// those at low priority, after every other event); never when `context` is
// destroyed first.
void RunAfterPaints(QObject* context, std::function<void()> work);

} // namespace lumeria::app
