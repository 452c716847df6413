// The reading window shown for a GUI test (Qt Test programs only).
#pragma once

#include "windows/Lumeria.h"

#include <QSize>
#include <QString>
#include <QTest>

#include <memory>

namespace lumeria::test {

// A reading window on `books`, shown at `size` and exposed.
inline std::unique_ptr<lumeria::app::TfLumeria> ShowReader(const QString& books,
                                                           QSize size = QSize(640, 480)) {
    auto w = std::make_unique<lumeria::app::TfLumeria>(nullptr, books);
    w->resize(size);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

} // namespace lumeria::test
