// The commands of the reading window, each defined once: its number (the Tag
// its toolbar button carries), glyph, name, hint, keys and the rule that
// enables it, as one QAction. The toolbar's buttons, the window's keys and
// the verse list's menu are all made from these actions.
#pragma once

#include "core/reader.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace lumeria::app {

// Where a command was given: by its toolbar button, or by its keys or a menu.
enum class TCommandOrigin { Button, KeysOrMenu };

// A button of the toolbar: the command it gives, where it stands and how.
struct TBarButton {
    const char* Name; // the button's object name
    int Tag;          // the command; one without an action runs nothing
    int Left;         // pixels along the bar
    bool Repeat;      // auto-repeat while held
    bool Visible;
    int GlyphSize;   // the square the glyph is drawn in
    QString Caption; // under the glyph
    QString Hint;    // the hint of a button without a command
};

class TCommandTable : public QObject {
    Q_OBJECT
public:
    // Runs command `tag`, given from `origin`; throws on failure.
    using TRunner = std::function<void(int tag, TCommandOrigin origin)>;

    // The actions are made with `run` as what every one of them does. Give
    // them keys by adding them to a window (AddTo).
    explicit TCommandTable(TRunner run, QObject* parent = nullptr);
    ~TCommandTable() override;

    // Every command's action, in the table's order.
    const std::vector<QAction*>& Actions() const { return FActions; }
    // The action of command `tag`; null when there is none.
    QAction* Action(int tag) const;
    // The command of an action of the table; 0 for any other action.
    static int TagOf(const QAction* action);

    // Makes the keys of every command work in `window` (and its children).
    void AddTo(QWidget* window) const;

    // The buttons of the toolbar, in their order along it.
    static const std::vector<TBarButton>& BarButtons();

    // The enabling rules: the chapter commands as given; reading on and back
    // while there is a place to go; the bookmark commands while there are
    // verses on show. Every command is enabled until told otherwise.
    void SetChapterCommands(const lumeria::TChapterCommands& commands);
    void SetReadingPlaces(bool next, bool previous);
    void SetHasVerses(bool hasVerses);

    // A click of the toolbar button of command `tag`: triggers its action
    // (when enabled), as given by its button. A failure of the command
    // passes on to the caller, which stops the button's repeat.
    void ClickFromBar(int tag);

private:
    void Triggered(int tag);
    // Enables each action as `enabledOf` gives for its rule (a rule it gives
    // nothing for is left as it is), touching only those that change.
    template <typename EnabledOf> void EnableByRule(EnabledOf enabledOf) const;

    TRunner FRun;
    std::vector<QAction*> FActions;
    bool FButtonClick = false;   // the trigger under way comes from a button
    std::exception_ptr FFailure; // a button's command failed
};

} // namespace lumeria::app
