#include "support/WindowPlace.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace lumeria::app {

namespace {

QMargins FrameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

} // namespace

QRect PlaceBeside(const QRect& reader, const QRect& verses, QSize size, const QMargins& frame,
                  const QRect& screen, QSize minimum) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const auto fitTo = [&](QSize client, const QSize& room) {
        client = client.boundedTo(room - frameSize);
        return client.expandedTo(minimum.boundedTo(screen.size() - frameSize));
    };
    QSize client = fitTo(size, screen.size());
    QSize outer = client + frameSize;
    const int right = screen.right() - reader.right(); // the room beside, each side
    const int left = reader.left() - screen.left();
    // A side with room for half the window's width, or its least, takes it
    // made narrower: beside the reader is better than over its verses.
    const int enough = std::max(outer.width() / 2, minimum.width() + frameSize.width());
    QPoint at;
    if (right >= outer.width()) {
        at = QPoint(reader.right() + 1, reader.top());
    } else if (left >= outer.width()) {
        at = QPoint(reader.left() - outer.width(), reader.top());
    } else if (std::max(left, right) >= enough) {
        client.setWidth(std::max(left, right) - frameSize.width());
        outer = client + frameSize;
        at = right >= left ? QPoint(reader.right() + 1, reader.top()) : QPoint(screen.left(), reader.top());
    } else {
        // Over the verses, at their top right, as much of them as it needs.
        const QRect room = verses.intersected(screen);
        if (!room.isEmpty()) {
            client = fitTo(client, room.size());
            outer = client + frameSize;
            at = QPoint(room.right() + 1 - outer.width(), room.top());
        } else {
            at = reader.topLeft();
        }
    }
    // Whole on the screen: the title bar above all.
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height())));
    return QRect(at, outer);
}

void PlaceWindowBeside(QWidget& window, const QWidget& reader, const QRect& verses) {
    QScreen* screen = reader.screen() != nullptr ? reader.screen() : window.screen();
    if (screen == nullptr)
        return;
    // A window never shown yet has no frame: it will get the reader's.
    const QMargins frame = window.frameGeometry() != window.geometry() ? FrameOf(window) : FrameOf(reader);
    const QRect outer = PlaceBeside(reader.frameGeometry(), verses, window.size(), frame,
                                    screen->availableGeometry(), window.minimumSize());
    window.move(outer.topLeft());
    window.resize(outer.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
}

} // namespace lumeria::app
