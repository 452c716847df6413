#include "commands/StandardBar.h"

#include "support/Resources.h"
#include "widgets/SpeedBar.h"

#include <QIcon>

#include <utility>

namespace lumeria::app {

namespace {

struct ItemDef {
    const char* name;
    int tag;
    int left;
    bool repeat;
    bool visible;
    const char* glyph; // resource path, or null
    int glyphSize;
    QString caption;
    QString hint;
};

} // namespace

TSpeedBar* CreateStandardSpeedBar(TSpeedItem::ClickHandler navigation, QWidget* parent) {
    EnsureResources();
    const ItemDef defs[] = {
        {"bSelectBook", 3, 3, false, true, ":/glyphs/book.svg", 32, QStringLiteral("?"),
         QStringLiteral("Выбрать книгу|")},
        {"bFirstChapter", 1, 40, false, true, ":/glyphs/first.svg", 20, {}, QStringLiteral("Первая глава|")},
        {"bPrevChapter", 2, 77, true, true, ":/glyphs/prev.svg", 20, {}, QStringLiteral("Предыдущая глава|")},
        {"bGotoChapter",
         7,
         114,
         false,
         true,
         ":/glyphs/goto.svg",
         20,
         {},
         QStringLiteral("Перейти на главу...")},
        {"bNextChapter", 4, 151, true, true, ":/glyphs/next.svg", 20, {}, QStringLiteral("Следующая глава|")},
        {"bLastChapter",
         5,
         188,
         false,
         true,
         ":/glyphs/last.svg",
         20,
         {},
         QStringLiteral("Последняя глава|")},
        {"bClipboard",
         8,
         225,
         false,
         true,
         ":/glyphs/clipboard.svg",
         20,
         {},
         QStringLiteral("Поместить в буфер обмена")},
        {"SpeedItem1", 9, 262, false, true, ":/glyphs/about.svg", 20, {}, QStringLiteral("О программе...|")},
        {"bSearch", 10, 299, false, true, ":/glyphs/search.svg", 20, {}, QStringLiteral("Поиск (Ctrl+F)|")},
        {"bTexts", 12, 336, false, true, ":/glyphs/texts.svg", 20, {}, QStringLiteral("Тексты (Ctrl+T)|")},
        {"bBookmarks",
         11,
         373,
         false,
         true,
         ":/glyphs/bookmarks.svg",
         20,
         {},
         QStringLiteral("Закладки (Ctrl+B)|")},
        // Kept for its number; never shown and runs nothing.
        {"bLinks", 6, 225, false, false, nullptr, 20, {}, QStringLiteral("Ссылки")},
    };
    auto* bar = new TSpeedBar(parent);
    for (const ItemDef& d : defs) {
        auto* item = new TSpeedItem(bar, QString::fromLatin1(d.name), d.tag, d.left);
        if (d.glyph != nullptr)
            item->SetGlyph(QIcon(QString::fromLatin1(d.glyph)), QSize(d.glyphSize, d.glyphSize));
        item->setText(d.caption);
        item->SetHint(d.hint);
        item->SetAllowTimer(d.repeat);
        if (d.visible)
            item->SetOnClick(navigation);
        else
            item->hide();
        bar->AddItem(item);
    }
    return bar;
}

void ApplyChapterButtons(TSpeedBar& bar, const TChapterCommands& commands) {
    const std::pair<const char*, bool> states[] = {
        {"bFirstChapter", commands.FirstChapter}, {"bPrevChapter", commands.PrevChapter},
        {"bNextChapter", commands.NextChapter},   {"bLastChapter", commands.LastChapter},
        {"bGotoChapter", commands.GotoChapter},
    };
    for (const auto& [name, enabled] : states)
        if (TSpeedItem* item = bar.FindItem(QString::fromLatin1(name)))
            item->setEnabled(enabled);
}

} // namespace lumeria::app
