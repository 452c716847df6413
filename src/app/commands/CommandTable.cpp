/*
 * Holds the reading window's commands as one table and makes a QAction of each row, with its text,
 * icon, keys and tooltip. Whatever triggers an action, it arrives in Triggered, which passes the
 * tag to the runner given at construction together with its origin, toolbar button or keys and
 * menu. ClickFromBar marks the button's case beforehand and afterwards rethrows the command's
 * failure to its caller. Enabling goes by each row's rule, and relies on the actions standing in
 * the same order as the rows.
 */
#include "commands/CommandTable.h"

#include "core/toolbar.h"
#include "session/ImportText.h"
#include "support/Guard.h"
#include "support/Resources.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumeria::app {

namespace {

// Which rule enables a command: always; the availability of a chapter
// command (TChapterCommands); a place to read on or back to; verses on show.
enum class TRule { Always, First, Prev, Next, Last, Goto, ReadOn, ReadBack, Verses };

// One row of the table. A tag should stand in one row only, since lookups by tag stop at the first
// match; a command without keys has an empty string in Keys.
struct TCommandDef {
    int Tag;
    const char* Name;  // the action's object name
    const char* Glyph; // resource path, or null
    QString Text;      // the name in menus
    QString Hint;      // the toolbar's hint, "short|long"; empty: the text
    const char* Keys;  // portable key sequences, separated by "; "
    int KeyOf;         // the command whose keys the tooltip names: 0 its own
    TRule Rule;
};

// The next and previous chapter keys go on across books, so the buttons,
// which stop at a book's end, name the keys of reading on and back.
const std::vector<TCommandDef>& Definitions() {
    // Built on first use and never changed after, so references and pointers to its rows stay
    // valid while the program runs.
    static const std::vector<TCommandDef> defs = {
        {cmSelectBook, "aSelectBook", ":/glyphs/book.svg", QStringLiteral("Выбрать книгу…"),
         QStringLiteral("Выбрать книгу|"), "Ctrl+K", 0, TRule::Always},
        {cmFirstChapter, "aFirstChapter", ":/glyphs/first.svg", QStringLiteral("Первая глава"),
         QStringLiteral("Первая глава|"), "Ctrl+Home", 0, TRule::First},
        {cmPrevChapter, "aPrevChapter", ":/glyphs/prev.svg", QStringLiteral("Предыдущая глава"),
         QStringLiteral("Предыдущая глава|"), "", cmReadBack, TRule::Prev},
        {cmGotoChapter, "aGotoChapter", ":/glyphs/goto.svg", QStringLiteral("Перейти на главу..."),
         QStringLiteral("Перейти на главу..."), "Ctrl+G", 0, TRule::Goto},
        {cmNextChapter, "aNextChapter", ":/glyphs/next.svg", QStringLiteral("Следующая глава"),
         QStringLiteral("Следующая глава|"), "", cmReadOn, TRule::Next},
        {cmLastChapter, "aLastChapter", ":/glyphs/last.svg", QStringLiteral("Последняя глава"),
         QStringLiteral("Последняя глава|"), "Ctrl+End", 0, TRule::Last},
        {cmClipboard, "aClipboard", ":/glyphs/clipboard.svg", QStringLiteral("Копировать"),
         QStringLiteral("Поместить в буфер обмена"), "Ctrl+C", 0, TRule::Always},
        {cmAbout, "aAbout", ":/glyphs/about.svg", QStringLiteral("О программе..."),
         QStringLiteral("О программе...|"), "F1", 0, TRule::Always},
        {cmSearch, "aSearch", ":/glyphs/search.svg", QStringLiteral("Поиск…"), QStringLiteral("Поиск|"),
         "Ctrl+F", 0, TRule::Always},
        {cmTexts, "aTexts", ":/glyphs/texts.svg", QStringLiteral("Тексты…"), QStringLiteral("Тексты|"),
         "Ctrl+T", 0, TRule::Always},
        {cmBookmarks, "aBookmarks", ":/glyphs/bookmarks.svg", QStringLiteral("Закладки…"),
         QStringLiteral("Закладки|"), "Ctrl+B", 0, TRule::Always},
        {cmReadBack,
         "aReadBack",
         ":/glyphs/prev.svg",
         QStringLiteral("Предыдущая глава или книга"),
         {},
         "Ctrl+PgUp",
         0,
         TRule::ReadBack},
        {cmReadOn,
         "aReadOn",
         ":/glyphs/next.svg",
         QStringLiteral("Следующая глава или книга"),
         {},
         "Ctrl+PgDown",
         0,
         TRule::ReadOn},
        {cmAddBookmark,
         "aAddBookmark",
         ":/glyphs/bookmarks.svg",
         QStringLiteral("Добавить закладку"),
         {},
         "Ctrl+D",
         0,
         TRule::Verses},
        {cmAddBookmarkAsk,
         "aAddBookmarkAsk",
         nullptr,
         QStringLiteral("Добавить закладку…"),
         {},
         "Ctrl+Shift+D",
         0,
         TRule::Verses},
        {cmHistoryBack, "aHistoryBack", nullptr, QStringLiteral("Назад"), {}, "Alt+Left", 0, TRule::Always},
        {cmHistoryForward,
         "aHistoryForward",
         nullptr,
         QStringLiteral("Вперёд"),
         {},
         "Alt+Right",
         0,
         TRule::Always},
        {cmImportText, "aImportText", nullptr, ImportCommandText(), {}, "Ctrl+O", 0, TRule::Always},
        {cmPrint, "aPrint", nullptr, QStringLiteral("Печать…"), {}, "Ctrl+P", 0, TRule::Verses},
        {cmSavePdf,
         "aSavePdf",
         nullptr,
         QStringLiteral("Сохранить в PDF…"),
         {},
         "Ctrl+Shift+S",
         0,
         TRule::Verses},
        {cmTextLarger,
         "aTextLarger",
         nullptr,
         QStringLiteral("Крупнее"),
         {},
         "Ctrl+=; Ctrl++; Ctrl+Shift+=",
         0,
         TRule::Always},
        {cmTextSmaller, "aTextSmaller", nullptr, QStringLiteral("Мельче"), {}, "Ctrl+-", 0, TRule::Always},
        {cmTextNormal,
         "aTextNormal",
         nullptr,
         QStringLiteral("Обычный размер текста"),
         {},
         "Ctrl+0",
         0,
         TRule::Always},
        {cmShowFootnotes, "aShowFootnotes", nullptr, QStringLiteral("Сноски"), {}, "", 0, TRule::Always},
        {cmShowCrossReferences,
         "aShowCrossReferences",
         nullptr,
         QStringLiteral("Перекрёстные ссылки"),
         {},
         "",
         0,
         TRule::Always},
        {cmShowHeadings, "aShowHeadings", nullptr, QStringLiteral("Заголовки"), {}, "", 0, TRule::Always},
        {cmShowJesusWords,
         "aShowJesusWords",
         nullptr,
         QStringLiteral("Слова Иисуса красным"),
         {},
         "",
         0,
         TRule::Always},
        {cmShowStrongs, "aShowStrongs", nullptr, QStringLiteral("Номера Стронга"), {}, "", 0, TRule::Always},
        {cmShowInterlinear, "aShowInterlinear", nullptr, QStringLiteral("Подстрочник"),
         QStringLiteral("Подстрочник: под словами с номерами Стронга исходное слово и его транслитерация"),
         "Ctrl+I", 0, TRule::Always},
        {cmVerseMenu,
         "aVerseMenu",
         nullptr,
         QStringLiteral("Меню команд"),
         {},
         "F10; Shift+F10",
         0,
         TRule::Always},
    };
    return defs;
}

// Null when no row has the tag, which is the case for cmLinks: it has a toolbar entry but no
// definition.
const TCommandDef* Definition(int tag) {
    for (const TCommandDef& d : Definitions())
        if (d.Tag == tag)
            return &d;
    return nullptr;
}

QList<QKeySequence> KeysOf(const TCommandDef& d) {
    QList<QKeySequence> keys;
    // The separator includes the space. "F10; Shift+F10" gives two sequences, and an empty string
    // gives none, because empty parts are skipped.
    for (const QString& part : QString::fromLatin1(d.Keys).split(QStringLiteral("; "), Qt::SkipEmptyParts))
        keys << QKeySequence(part, QKeySequence::PortableText);
    return keys;
}

// The tooltip: the hint's short part and the first key, "Выбрать книгу (Ctrl+K)".
QString ToolTipOf(const TCommandDef& d) {
    // The hint is cut at its short part; commands with an empty hint use the menu text.
    const QString hint = d.Hint.isEmpty() ? d.Text : d.Hint;
    const std::string utf8 = hint.toStdString();
    const std::string_view shortHint = lumeria::ShortHint(utf8);
    QString tip = QString::fromUtf8(shortHint.data(), static_cast<qsizetype>(shortHint.size()));
    // KeyOf must name a tag that is in the table, as the result is used without a check. For
    // cmPrevChapter, which has no keys itself, it leads to cmReadBack, so its tooltip names
    // Ctrl+PgUp.
    const TCommandDef* keyed = d.KeyOf == 0 ? &d : Definition(d.KeyOf);
    const QList<QKeySequence> keys = KeysOf(*keyed);
    if (!keys.isEmpty())
        tip += QStringLiteral(" (%1)").arg(keys.front().toString(QKeySequence::NativeText));
    return tip;
}

// The property that ties an action to its tag; the constructor writes it and TagOf reads it.
constexpr const char* kTagProperty = "lumeriaCommand";

} // namespace

// Actions are children of the table and are made in row order. Which ones become checkable is
// decided by a range of tags, so a tag numbered between cmShowFootnotes and cmShowInterlinear
// becomes a switch too.
TCommandTable::TCommandTable(TRunner run, QObject* parent) : QObject(parent), FRun(std::move(run)) {
    // The glyph paths point into Qt's resources, which have to be in place before icons are made
    // from them.
    EnsureResources();
    // Commands of one glyph (a button's and the keys' reading on and back)
    // share its icon: each glyph is read and parsed once.
    std::map<std::string_view, QIcon> icons;
    for (const TCommandDef& d : Definitions()) {
        auto* action = new QAction(d.Text, this);
        action->setObjectName(QString::fromLatin1(d.Name));
        action->setProperty(kTagProperty, d.Tag);
        if (d.Glyph != nullptr) {
            // The map compares the text of the paths, not their addresses; its keys may be plain
            // views because the paths are string literals.
            auto icon = icons.find(d.Glyph);
            if (icon == icons.end())
                icon = icons.emplace(d.Glyph, QIcon(QString::fromLatin1(d.Glyph))).first;
            action->setIcon(icon->second);
        }
        action->setShortcuts(KeysOf(d));
        // A window shortcut works only through a widget the action has been added to, which is
        // what AddTo is for.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(ToolTipOf(d));
        // The layer switches are on or off.
        if (d.Tag >= cmShowFootnotes && d.Tag <= cmShowInterlinear)
            action->setCheckable(true);
        // The handler captures the number by value, so it does not depend on the loop's variable.
        const int tag = d.Tag;
        connect(action, &QAction::triggered, this, [this, tag] { Triggered(tag); });
        // Appended once per row, which keeps FActions[i] the action of row i; EnableByRule depends
        // on that.
        FActions.push_back(action);
    }
}

TCommandTable::~TCommandTable() = default;

// Searches by the stored tag and gives null for a tag without a definition, so callers with such a
// tag must check.
QAction* TCommandTable::Action(int tag) const {
    for (QAction* action : FActions)
        if (TagOf(action) == tag)
            return action;
    return nullptr;
}

int TCommandTable::TagOf(const QAction* action) {
    // Zero stands for no command: a null action gives it, and so does an action made elsewhere
    // that lacks the property.
    return action == nullptr ? 0 : action->property(kTagProperty).toInt();
}

void TCommandTable::AddTo(QWidget* window) const {
    // The window only refers to the actions; they still belong to the table.
    for (QAction* action : FActions)
        window->addAction(action);
}

const std::vector<TBarButton>& TCommandTable::BarButtons() {
    // Buttons refer to commands by tag alone, so texts, icons and enabling remain with the
    // actions.
    static const std::vector<TBarButton> buttons = {
        {"bSelectBook", cmSelectBook, 3, false, true, 32, QStringLiteral("?"), {}},
        {"bFirstChapter", cmFirstChapter, 40, false, true, 20, {}, {}},
        {"bPrevChapter", cmPrevChapter, 77, true, true, 20, {}, {}},
        {"bGotoChapter", cmGotoChapter, 114, false, true, 20, {}, {}},
        {"bNextChapter", cmNextChapter, 151, true, true, 20, {}, {}},
        {"bLastChapter", cmLastChapter, 188, false, true, 20, {}, {}},
        {"bClipboard", cmClipboard, 225, false, true, 20, {}, {}},
        {"SpeedItem1", cmAbout, 262, false, true, 20, {}, {}},
        {"bSearch", cmSearch, 299, false, true, 20, {}, {}},
        {"bTexts", cmTexts, 336, false, true, 20, {}, {}},
        {"bBookmarks", cmBookmarks, 373, false, true, 20, {}, {}},
        // Kept for its number; never shown and runs nothing.
        {"bLinks", cmLinks, 225, false, false, 20, {}, QStringLiteral("Ссылки")},
    };
    return buttons;
}

// The actions stand in the order of their definitions, so a rule's actions
// are found by their place, not looked up by their number.
template <typename EnabledOf> void TCommandTable::EnableByRule(EnabledOf enabledOf) const {
    const std::vector<TCommandDef>& defs = Definitions();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // An empty answer means that the rule is not the caller's concern, and the action keeps
        // its state. This lets the three setters run in any order without undoing one another.
        const std::optional<bool> enabled = enabledOf(defs[i].Rule);
        // Only a real change is passed on, so repeated calls with the same values leave the
        // actions untouched.
        if (enabled && FActions[i]->isEnabled() != *enabled)
            FActions[i]->setEnabled(*enabled);
    }
}

void TCommandTable::SetChapterCommands(const lumeria::TChapterCommands& commands) {
    EnableByRule([&](TRule rule) -> std::optional<bool> {
        switch (rule) {
        case TRule::First:
            return commands.FirstChapter;
        case TRule::Prev:
            return commands.PrevChapter;
        case TRule::Next:
            return commands.NextChapter;
        case TRule::Last:
            return commands.LastChapter;
        case TRule::Goto:
            return commands.GotoChapter;
        // Rules outside the chapter commands are left alone. No setter answers for Always, so
        // those actions stay enabled as they were created.
        default:
            return std::nullopt;
        }
    });
}

void TCommandTable::SetReadingPlaces(bool next, bool previous) {
    EnableByRule([&](TRule rule) -> std::optional<bool> {
        // Reading on and back have values of their own, apart from Next and Prev, because they may
        // cross into another book where the chapter buttons stop.
        if (rule == TRule::ReadOn)
            return next;
        if (rule == TRule::ReadBack)
            return previous;
        return std::nullopt;
    });
}

void TCommandTable::SetHasVerses(bool hasVerses) {
    EnableByRule([&](TRule rule) -> std::optional<bool> {
        if (rule == TRule::Verses)
            return hasVerses;
        return std::nullopt;
    });
}

void TCommandTable::ClickFromBar(int tag) {
    QAction* action = Action(tag);
    // A disabled action would emit nothing when triggered, so the click ends here before any state
    // is changed.
    if (action == nullptr || !action->isEnabled())
        return;
    // The flag tells Triggered that a button is the origin. The earlier value is kept because a
    // running command may lead to another bar click before this one returns.
    const bool outer = std::exchange(FButtonClick, true);
    // The outer click's failure is set aside, so that this click starts with none and cannot
    // report another's.
    std::exception_ptr outerFailure = std::exchange(FFailure, nullptr);
    // The connection is direct, so Triggered has run, and any failure is stored, by the time this
    // returns.
    action->trigger();
    // Restored in any case, so a mark that was not used up cannot make a later key press look like
    // a button click.
    FButtonClick = outer;
    // Takes this click's failure out and puts the outer one back before rethrowing; in the other
    // order the throw would skip the restoring.
    const std::exception_ptr failure = std::exchange(FFailure, outerFailure);
    if (failure)
        std::rethrow_exception(failure);
}

void TCommandTable::Triggered(int tag) {
    // Whatever the command triggers in turn comes from elsewhere.
    if (std::exchange(FButtonClick, false)) {
        // Kept for the button, which reports it once its repeat is stopped.
        try {
            FRun(tag, TCommandOrigin::Button);
        } catch (...) {
            // Caught here because an exception must not pass through Qt's signal delivery;
            // ClickFromBar rethrows it on the far side of trigger().
            FFailure = std::current_exception();
        }
        return;
    }
    // Triggers from outside ClickFromBar, the mouse's history buttons among them, have no caller
    // waiting for a failure, so the command runs inside Guarded.
    Guarded([&] { FRun(tag, TCommandOrigin::KeysOrMenu); });
}

} // namespace lumeria::app
