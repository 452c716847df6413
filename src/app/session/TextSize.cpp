/*
 * Keeps one text size for a group of widgets and stores it between runs. A size of 0 means none
 * was chosen, and the verse font's own size applies. Ctrl with the wheel goes through eventFilter
 * to Step, which finds the next listed size, and SetSize then applies it to the widgets and writes
 * it to the settings.
 */
#include "session/TextSize.h"

#include "session/QtSettingsStore.h"
#include "support/Guard.h"
#include "widgets/VerseList.h"

#include <QFontInfo>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace lumeria::app {

namespace {

const QString kFontSizeKey = QStringLiteral("View/FontSize");

} // namespace

int NextTextSize(double points, int direction) {
    // The 0.01 margin absorbs rounding: at 11.995 points a listed 12 counts as the present size,
    // so a step up goes past it.
    if (direction > 0) {
        for (int s : kTextSizes)
            if (s > points + 0.01)
                return s;
        return kMaxTextSize;
    }
    for (auto it = std::rbegin(kTextSizes); it != std::rend(kTextSizes); ++it)
        if (*it < points - 0.01)
            return *it;
    return kMinTextSize;
}

TTextSize::TTextSize(QObject* parent, QWidget* wheelTarget) : QObject(parent) {
    {
        const auto settings = TQtSettingsStore::OpenSettings();
        bool ok = false;
        const int stored = settings->value(kFontSizeKey).toInt(&ok);
        // A missing, unreadable or out-of-range value leaves the size as it was initialised.
        if (ok && stored >= kMinTextSize && stored <= kMaxTextSize)
            FSize = stored;
    }
    if (wheelTarget)
        wheelTarget->installEventFilter(this);
}

void TTextSize::AddWidget(QWidget* widget) {
    // Held through QPointer, so a widget destroyed later reads as null and Apply passes over it.
    FWidgets.emplace_back(widget);
    if (FSize != 0)
        widget->setFont(Font());
}

QFont TTextSize::Font() const {
    QFont font = VerseFont();
    if (FSize != 0)
        font.setPointSize(FSize);
    return font;
}

void TTextSize::SetSize(int points) {
    // 0 skips the clamp, since it stands for the default and not for a size.
    if (points != 0)
        points = std::clamp(points, kMinTextSize, kMaxTextSize);
    // Compared after clamping, so stepping on at either limit neither repaints nor writes
    // settings.
    if (points == FSize)
        return;
    FSize = points;
    Apply();
    const auto settings = TQtSettingsStore::OpenSettings();
    if (points == 0)
        settings->remove(kFontSizeKey);
    else
        settings->setValue(kFontSizeKey, points);
    settings->sync();
}

void TTextSize::Step(int direction) {
    const double now = FSize != 0 ? FSize : QFontInfo(VerseFont()).pointSizeF();
    SetSize(NextTextSize(now, direction));
}

void TTextSize::Apply() {
    const QFont font = Font();
    for (const QPointer<QWidget>& w : FWidgets)
        if (w)
            w->setFont(font);
}

bool TTextSize::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One step per notch; a touchpad's small deltas add up to one.
            FWheelDelta += wheel->angleDelta().y();
            Guarded([&] {
                // A delta of 250 makes two steps and leaves 10 for the next event. Each notch is
                // taken off before its step, so one that throws is not counted again.
                while (FWheelDelta >= 120) {
                    FWheelDelta -= 120;
                    Step(1);
                }
                while (FWheelDelta <= -120) {
                    FWheelDelta += 120;
                    Step(-1);
                }
            });
            // Consumed even when no full notch has gathered, so the widget does not also scroll.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumeria::app
