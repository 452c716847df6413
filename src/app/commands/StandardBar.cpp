/*
 * Builds the toolbar from the command table's button list: each entry becomes an item of the bar,
 * tied to its command's action when there is one.
 */
#include "commands/StandardBar.h"

#include "commands/CommandTable.h"
#include "widgets/SpeedBar.h"
#include "widgets/SpeedItem.h"

#include <QAction>

namespace lumeria::app {

TSpeedBar* CreateStandardSpeedBar(TCommandTable& commands, QWidget* parent) {
    auto* bar = new TSpeedBar(parent);
    for (const TBarButton& b : TCommandTable::BarButtons()) {
        auto* item = new TSpeedItem(bar, QString::fromLatin1(b.Name), b.Tag, b.Left);
        item->setText(b.Caption);
        item->SetAllowTimer(b.Repeat);
        // A hidden button gets no action even when its tag has one, so it takes the hint branch
        // below and no click handler, as does a visible button whose tag has no action.
        QAction* action = b.Visible ? commands.Action(b.Tag) : nullptr;
        if (action != nullptr) {
            item->SetAction(action, QSize(b.GlyphSize, b.GlyphSize));
            item->SetOnClick([&commands](TSpeedItem& sender) { commands.ClickFromBar(sender.Tag()); });
        } else {
            item->SetHint(b.Hint);
        }
        if (!b.Visible)
            item->hide();
        bar->AddItem(item);
    }
    return bar;
}

} // namespace lumeria::app
