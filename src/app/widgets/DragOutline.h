// The outline of a dragged toolbar: the target strip's border, three pixels
// thick, drawn over the bar's parent as a dotted pattern that inverts what
// lies beneath. It lives only while the drag does.
#pragma once

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <vector>

namespace lumeria::app {

class TDragOutline : public QWidget {
public:
    // Covers `host` (the bar's parent) and shows itself, with no outline yet.
    explicit TDragOutline(QWidget* host);

    QRect Outline() const { return FOutline; }
    // Moves the outline to `r` (host coordinates), repainting only the old
    // and the new border.
    void SetOutline(const QRect& r);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kWidth = 3;

    static std::vector<QRect> Sides(const QRect& r);
    static QRegion Frame(const QRect& r);

    QRect FOutline;
};

} // namespace lumeria::app
