// The layout code's rectangle on Qt's side: the one conversion each way.
#pragma once

#include "core/geometry.h"

#include <QRect>

namespace lumeria::app {

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

inline TRect ToTRect(const QRect& r) {
    return TRect::Sized(r.x(), r.y(), r.width(), r.height());
}

} // namespace lumeria::app
