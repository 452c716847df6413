#include "support/AfterPaints.h"

#include "support/Guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>

namespace lumeria::app {

namespace {

// One piece of work, owned by its context, run by the event posted to it.
class TAfterPaints : public QObject {
public:
    TAfterPaints(QObject* context, std::function<void()> work) : QObject(context), FWork(std::move(work)) {}

    static QEvent::Type EventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

protected:
    void customEvent(QEvent* event) override {
        if (event->type() != EventType())
            return;
        const std::function<void()> work = std::move(FWork);
        FWork = nullptr;
        deleteLater();
        Guarded([&] {
            if (work)
                work();
        });
    }

private:
    std::function<void()> FWork;
};

} // namespace

void RunAfterPaints(QObject* context, std::function<void()> work) {
    auto* runner = new TAfterPaints(context, std::move(work));
    // Below the low priority of the paints: after them, whatever came first.
    QCoreApplication::postEvent(runner, new QEvent(TAfterPaints::EventType()), Qt::LowEventPriority - 1);
}

} // namespace lumeria::app
