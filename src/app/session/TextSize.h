// The size of the reading text: its commands (Ctrl+= and Ctrl++, Ctrl+- and
// Ctrl+0, in the command table), and Ctrl with the mouse wheel, change the
// font of the verse list and of the search results in steps from 8 to 48
// points. The size is kept in the
// settings ([View] FontSize, in points); without it the list has its own
// font's size, which Ctrl+0 brings back.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace lumeria::app {

// The sizes, in points, that the steps go through.
inline constexpr int kTextSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48};
inline constexpr int kMinTextSize = 8;
inline constexpr int kMaxTextSize = 48;

// The step after `points` going up (`direction` > 0) or down; `points`
// itself at either end.
int NextTextSize(double points, int direction);

class TTextSize : public QObject {
    Q_OBJECT
public:
    // The size kept in the settings; the wheel with Ctrl is taken on
    // `wheelTarget` (the verse list's viewport).
    TTextSize(QObject* parent, QWidget* wheelTarget);

    // The widgets whose font follows the size.
    void AddWidget(QWidget* widget);
    // The size now, in points; 0 for the list's own font.
    int Size() const { return FSize; }
    // Sets a size (0: the own font), clamped to 8..48, keeps it in the
    // settings and applies it.
    void SetSize(int points);
    // The next size up (`direction` > 0) or down.
    void Step(int direction);
    // The font for the size now.
    QFont Font() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    int FSize = 0;
    int FWheelDelta = 0;
    std::vector<QPointer<QWidget>> FWidgets;
};

} // namespace lumeria::app
