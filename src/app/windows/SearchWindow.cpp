/*
 * Finds verses by words, references or Strong's numbers and shows them in a list from which they
 * can be opened or copied. Typing restarts a timer, and its timeout leads to RunSearch, which asks
 * the keeper's index and hands index and result together to the model; the delegate then draws
 * each row from the model's reference, text and word spans. Signals from the index keeper drive
 * the rest: they clear the list, set up the options and rerun the query once a new index is there.
 * Until then searches return without effect, and an Enter is remembered. Row numbers hold only
 * until the next model reset.
 */
#include "windows/SearchWindow.h"

#include "core/bible.h"
#include "core/clipboard_text.h"
#include "core/cp1251.h"
#include "core/language_forms.h"
#include "session/QtSettingsStore.h"
#include "session/SearchIndex.h"
#include "support/AfterPaints.h"
#include "support/Clipboard.h"
#include "support/Cp1251Text.h"
#include "support/Guard.h"
#include "support/PlainText.h"
#include "support/WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeria::app {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's values in the settings store, under a key of their own.
const QString kSettingsGroup = QStringLiteral("Search");
const QString kWidthValue = QStringLiteral("Width");
const QString kHeightValue = QStringLiteral("Height");
const QString kScopeValue = QStringLiteral("Scope");
const QString kWordFormsValue = QStringLiteral("WordForms");
const QString kIgnoreMarksValue = QStringLiteral("IgnoreMarks");

// Shared by SnippetStart, which measures with it, and paint, which draws it, so the measured text
// matches the drawn one.
const QString kEllipsis = QStringLiteral("…");

} // namespace

// ---- TSearchResultModel -------------------------------------------------------

void TSearchResultModel::Reset(std::shared_ptr<const TSearchIndex> index, TSearchResult result) {
    // Index and result are swapped inside one reset because the verse ids in the result mean
    // something only in the index that produced them. The shared pointer keeps that index alive
    // for the rows on show even after the keeper has moved on to another.
    beginResetModel();
    FIndex = std::move(index);
    FResult = std::move(result);
    endResetModel();
}

// A list has no child rows, so a valid parent gives 0. Without an index the count is 0 as well,
// and the callers' checks against it keep the row methods below from reaching through a null
// FIndex.
int TSearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !FIndex ? 0 : FResult.Count();
}

// Does no checking: an index must be set and `row` must lie in 0..rowCount() - 1. The same holds
// for Reference, Text and Spans.
TVersePlace TSearchResultModel::Place(int row) const {
    return FIndex->Place(FResult.Verses()[static_cast<std::size_t>(row)]);
}

QString TSearchResultModel::Reference(int row) const {
    const TVersePlace p = Place(row);
    return QStringLiteral("%1 %2:%3")
        .arg(FBookName ? FBookName(p.book) : FromCp1251(GetBookName(p.book)))
        .arg(p.chapter)
        .arg(p.verse);
}

QString TSearchResultModel::Text(int row) const {
    return FromBookText(FIndex->Text(FResult.Verses()[static_cast<std::size_t>(row)]), FIndex->Encoding());
}

// The same words as FoundWords, already counted in characters of the decoded text rather than in
// bytes of the index, so paint can cut the QString with them directly.
std::vector<TWordSpan> TSearchResultModel::Spans(int row) const {
    std::vector<TWordSpan> spans;
    for (const TFoundWord& word : FoundWords(FResult.Verses()[static_cast<std::size_t>(row)]))
        spans.push_back({static_cast<std::size_t>(word.start), static_cast<std::size_t>(word.length)});
    return spans;
}

TFoundWords TSearchResultModel::FoundWords(std::uint32_t id) const {
    TFoundWords words;
    const std::vector<TWordSpan> spans = FIndex->Spans(FResult, id);
    // The index's byte offsets as places in the decoded text: a byte is a
    // letter of Windows-1251.
    const std::string_view text = FIndex->Text(id);
    const bool utf8 = FIndex->Encoding() == ETextEncoding::Utf8;
    // Turns a byte offset into a QString position by decoding the text before it and counting its
    // UTF-16 units. In UTF-8 "é mot" the word "mot" starts at byte 3, but "é" takes two bytes, so
    // the position is 2. Offsets past the text are cut to its end.
    const auto units = [text, utf8](std::size_t bytes) {
        bytes = std::min(bytes, text.size());
        return static_cast<int>(utf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size()
                                     : static_cast<qsizetype>(bytes));
    };
    for (const TWordSpan& span : spans) {
        // The end is converted from the start of the text too, and the length is the difference.
        // Converting span.length alone would measure the first bytes of the verse instead of those
        // of the word.
        const int start = units(span.start);
        words.push_back({start, units(span.start + span.length) - start});
    }
    return words;
}

QVariant TSearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return Reference(index.row()) + QStringLiteral("  ") + Text(index.row());
    if (role == Qt::ToolTipRole)
        return PlainToolTip(Reference(index.row()) + QStringLiteral("  ") + Text(index.row()));
    return {};
}

// ---- TSearchResultDelegate ----------------------------------------------------

void TSearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    Guarded([&] {
        const auto* model = qobject_cast<const TSearchResultModel*>(index.model());
        if (model == nullptr || index.row() >= model->rowCount())
            return;
        // The style draws the item with its text removed, which leaves the background, selection
        // and focus to it. The text follows by hand, since one item needs several fonts and marks.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QFont normal = option.font;
        QFont bold = normal;
        bold.setBold(true);
        const QRect area = option.rect.adjusted(4, 0, -4, 0);
        const QFontMetrics metrics(normal);
        // Centres the line in the row and gives the baseline drawText expects. With a row 20 high,
        // a font height of 16 and an ascent of 12 it lies 2 + 12 = 14 below the top. Bold pieces
        // use the same baseline, so the line stays level.
        const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        int x = area.left();
        const QColor mark = MarkColor(option.palette);
        painter->save();
        painter->setPen(ink);
        // Draws one piece; false once the row is full.
        const auto piece = [&](const QString& text, const QFont& font, bool marked) {
            if (text.isEmpty())
                return true;
            const QFontMetrics fm(font);
            QString shown = text;
            int width = fm.horizontalAdvance(text);
            // A piece that doesn't fit is elided to the pixels left, and the false returned tells
            // the caller to draw nothing after it. `x` carries the pen position from one piece to
            // the next, so the pieces must be drawn in reading order.
            const bool full = x + width > area.right();
            if (full) {
                shown = fm.elidedText(text, Qt::ElideRight, area.right() - x);
                width = fm.horizontalAdvance(shown);
            }
            // On a selected row the mark is left out, as the ink there is the highlight's text
            // colour, meant for the highlight's background.
            if (marked && !selected)
                painter->fillRect(QRect(x, area.top() + 1, width, area.height() - 2), mark);
            painter->setFont(font);
            painter->drawText(x, baseline, shown);
            x += width;
            return !full;
        };
        const int row = index.row();
        // The && stops at the first piece that fills the row, so a long reference in a narrow
        // window leaves out the verse altogether.
        if (piece(model->Reference(row), bold, false) && piece(QStringLiteral("  "), normal, false)) {
            const QString text = model->Text(row);
            const std::vector<TWordSpan> spans = model->Spans(row);
            // The first matched word kept in view.
            qsizetype at = 0;
            if (!spans.empty()) {
                // Only the first match decides where the shown text begins; later ones are marked
                // if the row reaches them. The text up to the match is measured in bold, although
                // the words before the match are drawn in the normal font.
                const auto first = static_cast<int>(spans.front().start);
                at = SnippetStart(text, first, first + static_cast<int>(spans.front().length),
                                  QFontMetrics(bold), area.right() - x);
                if (at > 0)
                    piece(kEllipsis, normal, false);
            }
            for (const TWordSpan& span : spans) {
                // `at` is the first character not yet drawn. A span that starts before it lies in
                // the part cut off at the front or overlaps a word already drawn; it is skipped,
                // as start - at would be negative.
                const auto start = static_cast<qsizetype>(span.start);
                const auto length = static_cast<qsizetype>(span.length);
                if (start < at)
                    continue;
                if (!piece(text.mid(at, start - at), normal, false) ||
                    !piece(text.mid(start, length), bold, true)) {
                    // Says that the row is full, so the rest of the verse after the loop isn't
                    // drawn over the elided end.
                    at = -1;
                    break;
                }
                at = start + length;
            }
            if (at >= 0)
                piece(text.mid(at), normal, false);
        }
        painter->restore();
    });
}

QColor TSearchResultDelegate::MarkColor(const QPalette& palette) {
    return FoundWordColor(palette);
}

int TSearchResultDelegate::SnippetStart(const QString& text, int matchStart, int matchEnd,
                                        const QFontMetrics& metrics, int width) {
    // Nothing is cut when the match opens the verse or when the text up to the end of the match
    // fits from the start.
    if (matchStart <= 0 || metrics.horizontalAdvance(text.left(matchEnd)) <= width)
        return 0;
    // Back from the matched word a word at a time while the words up to
    // it take at most two thirds of the row.
    int start = matchStart;
    for (;;) {
        // Steps over the blanks before `start`, then over the word before them. In "In the
        // beginning God" with "God" at 17..20, `previous` goes to 16 and then to 7, the start of
        // "beginning"; the next round would try 3. When a step is too wide the last start that
        // fitted is returned, which is the match itself if not even one word fits before it.
        int previous = start;
        while (previous > 0 && text[previous - 1].isSpace())
            --previous;
        while (previous > 0 && !text[previous - 1].isSpace())
            --previous;
        if (previous == start ||
            metrics.horizontalAdvance(kEllipsis + text.mid(previous, matchEnd - previous)) > width * 2 / 3)
            return start;
        start = previous;
    }
}

// One line of text with 4 spare pixels of height. The height depends on the font alone, which is
// what setUniformItemSizes on the list requires.
QSize TSearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), QFontMetrics(option.font).height() + 4};
}

// ---- TSearchWindow ------------------------------------------------------------

TSearchWindow::TSearchWindow(const std::string& fileMask, std::function<int()> currentBook, OpenHandler open,
                             QWidget* parent)
    : TSearchWindow(fileMask, "ru", std::move(currentBook), std::move(open), parent) {}

// The keeper is made before the window exists, so it can't get its parent at once. The delegated
// constructor only binds a reference to it; setParent in the body then gives the window ownership,
// and the keeper is deleted with the window's other children. A keeper passed in by the caller
// stays the caller's.
TSearchWindow::TSearchWindow(const std::string& fileMask, const std::string& language,
                             std::function<int()> currentBook, OpenHandler open, QWidget* parent)
    : TSearchWindow(*new TSearchIndexKeeper(fileMask, language), std::move(currentBook), std::move(open),
                    parent) {
    FIndex.setParent(this);
}

TSearchWindow::TSearchWindow(TSearchIndexKeeper& keeper, std::function<int()> currentBook, OpenHandler open,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), FCurrentBook(std::move(currentBook)), FOpen(std::move(open)),
      FIndex(keeper) {
    setObjectName(QStringLiteral("fSearch"));
    setWindowTitle(QStringLiteral("Поиск"));
    resize(600, 440);

    Query = new QLineEdit(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setPlaceholderText(QStringLiteral("Слова, ссылка (Ин 3:16) или номер Стронга (G26, H7225)"));
    Query->setToolTip(QStringLiteral(
        "Слова ищутся все вместе, в любом порядке; «слово*» — начало слова; \"слова в кавычках\" — подряд.\n"
        "Ссылка: Ин 3:16, Быт 1:1-3, Пс 22; несколько — через «;».\n"
        "Номер Стронга: G26, H7225, strong:G26; несколько — G25 G26 или G25,G26 (любой из них); "
        "подряд — G25-G27.\nНомер со словами (G26 брат) ищет стихи, где есть и то и другое."));
    Query->setClearButtonEnabled(true);

    Scope = new QComboBox(this);
    Scope->setObjectName(QStringLiteral("Scope"));
    Scope->addItems({QStringLiteral("Вся Библия"), QStringLiteral("Ветхий Завет"),
                     QStringLiteral("Новый Завет"), QStringLiteral("Текущая книга")});
    WordForms = new QCheckBox(QStringLiteral("Искать формы слов"), this);
    WordForms->setObjectName(QStringLiteral("WordForms"));
    WordForms->setChecked(true);
    // On by default for every language: the readers of Greek and Hebrew
    // type without breathings, accents and points (their keyboards have
    // none), those of Spanish or French often without accents, those of
    // Slavonic in the modern letters; the letters that are letters of their
    // own ("ñ", "й") stay apart all the same.
    IgnoreMarks = new QCheckBox(QStringLiteral("Без учёта диакритики"), this);
    IgnoreMarks->setObjectName(QStringLiteral("IgnoreMarks"));
    IgnoreMarks->setChecked(true);

    CountLabel = PlainLabel(QString(), this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    CountLabel->setWordWrap(true);

    FModel = new TSearchResultModel(this);
    // FBookName is never empty from here on: SetBookName puts this same default back when given an
    // empty function. The other methods call it without a test.
    FBookName = [](int book) { return FromCp1251(GetBookName(book)); };
    FModel->SetBookName(FBookName);
    Results = new QListView(this);
    Results->setObjectName(QStringLiteral("Results"));
    Results->setModel(FModel);
    Results->setItemDelegate(new TSearchResultDelegate(Results));
    // The delegate gives each row the same height, so the view can measure one row instead of the
    // whole result.
    Results->setUniformItemSizes(true);
    Results->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Results->setTextElideMode(Qt::ElideRight);

    auto* escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WindowShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { Guarded([&] { close(); }); });

    // Bound to the list alone, so Ctrl+C in the query field still copies the text selected there.
    auto* copy = new QAction(Results);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    Results->addAction(copy);
    connect(copy, &QAction::triggered, this, [this] { Guarded([&] { CopySelected(); }); });

    CopyButton = new QPushButton(QStringLiteral("Копировать"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setToolTip(QStringLiteral("Поместить выбранные стихи в буфер обмена (Ctrl+C)"));
    NoteLabel = PlainLabel(QString(), this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    NoteLabel->hide();

    auto* options = new QHBoxLayout;
    options->addWidget(Scope);
    options->addWidget(WordForms);
    options->addWidget(IgnoreMarks);
    options->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NoteLabel, 1);
    bottom->addStretch(0);
    bottom->addWidget(CopyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Query);
    layout->addLayout(options);
    layout->addWidget(CountLabel);
    layout->addWidget(Results, 1);
    layout->addLayout(bottom);

    FTypingTimer.setSingleShot(true);
    FTypingTimer.setInterval(kTypingPause);
    connect(&FTypingTimer, &QTimer::timeout, this, [this] { Guarded([&] { RunSearch(); }); });
    // start() on a running timer begins the pause anew. With keys at 0, 150 and 300 ms and a pause
    // of 200 ms, a single search runs at 500 ms.
    connect(Query, &QLineEdit::textChanged, this, [this] { FTypingTimer.start(); });
    connect(Query, &QLineEdit::returnPressed, this, [this] { Guarded([&] { QueryEntered(); }); });
    connect(Results, &QListView::activated, this,
            [this](const QModelIndex& index) { Guarded([&] { OpenResult(index.row()); }); });
    connect(CopyButton, &QPushButton::clicked, this, [this] { Guarded([&] { CopySelected(); }); });
    connect(Results->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    // A model reset clears the selection without a selectionChanged signal, so the button has to
    // follow the reset as well.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { UpdateButtons(); });

    // Must come before the option signals are connected. Otherwise restoring the scope would call
    // SaveSettings while the check boxes still have their defaults, and those would overwrite the
    // stored choices before they are read.
    LoadSettings();
    const auto optionChanged = [this] {
        Guarded([&] {
            SaveSettings();
            RunSearch();
        });
    };
    connect(Scope, &QComboBox::currentIndexChanged, this, optionChanged);
    connect(WordForms, &QCheckBox::toggled, this, optionChanged);
    connect(IgnoreMarks, &QCheckBox::toggled, this, optionChanged);

    UpdateButtons();
    UpdateBookScope();
    CountLabel->setText(QStringLiteral("Подготовка поиска…"));
    connect(&FIndex, &TSearchIndexKeeper::BuildStarted, this, [this] { IndexBuildStarted(); });
    connect(&FIndex, &TSearchIndexKeeper::Cleared, this, [this] { IndexCleared(); });
    connect(&FIndex, &TSearchIndexKeeper::Built, this, [this] { IndexBuilt(); });
    connect(&FIndex, &TSearchIndexKeeper::WordFormsReady, this, [this] { WordFormsPrepared(); });
    // Called by hand because a build may have begun before the connection was made; this sets the
    // options up for the keeper's current language and encoding.
    IndexBuildStarted();
    // An index built before the window was made is on show at once.
    if (FIndex.IsReady() || FIndex.Failure())
        QMetaObject::invokeMethod(
            this, [this] { IndexBuilt(); }, Qt::QueuedConnection);
}

TSearchWindow::~TSearchWindow() = default;

bool TSearchWindow::IsIndexReady() const {
    return FIndex.IsReady();
}

bool TSearchWindow::AreWordFormsReady() const {
    return FIndex.AreWordFormsReady();
}

// Changes nothing in the window itself: the keeper's signals bring the clearing, the new option
// states and the rerun of the query.
void TSearchWindow::SetMainText(const std::string& fileMask, const std::string& language,
                                ETextEncoding encoding) {
    FIndex.SetMainText(fileMask, language, encoding);
}

// The null index makes the model empty, and its reset also disables the copy button. The note goes
// too, since it names the unread books of the text before.
void TSearchWindow::IndexCleared() {
    FModel->Reset(nullptr, {});
    NoteLabel->hide();
    NoteLabel->clear();
    NoteLabel->setToolTip({});
    CountLabel->setText(QStringLiteral("Подготовка поиска…"));
}

void TSearchWindow::IndexBuildStarted() {
    // Where a language's words have no other forms, the option changes
    // nothing; it says so.
    const bool hasForms = FIndex.Encoding() == ETextEncoding::Utf8
                              ? TLanguageForms::HasFormsFor(FIndex.Language())
                              : TWordFormsLanguage::For(FIndex.Language()).HasForms();
    // Disabling leaves the check mark as it is, so the user's choice is still saved and applies
    // again with a text that has forms. Options() goes on reporting it meanwhile.
    WordForms->setEnabled(hasForms);
    WordForms->setToolTip(
        hasForms ? QStringLiteral("Выключите, чтобы искать слова точно в том виде, как они набраны")
                 : QStringLiteral("Формы слов языка этого текста не известны: слова ищутся так, как "
                                  "набраны, а слово со «*» на конце — как начало слов"));
    // A text in Windows-1251 has no marks to ignore.
    const bool marks = FIndex.Encoding() == ETextEncoding::Utf8;
    IgnoreMarks->setEnabled(marks);
    IgnoreMarks->setToolTip(
        marks ? QStringLiteral("Ударения, придыхания, огласовки и титла не различаются: «corazon» найдёт "
                               "«corazón», «λογος» — «λόγος»; выключите, чтобы искать слова с ними точно")
              : QStringLiteral("В этом тексте нет диакритических знаков"));
}

void TSearchWindow::IndexBuilt() {
    Guarded([&] {
        // indexReady is sent before the rethrow, so those waiting for the build to end hear of a
        // failure too. The exception then leaves the lambda for Guarded.
        if (const std::exception_ptr error = FIndex.Failure()) {
            CountLabel->setText(QStringLiteral("Поиск недоступен."));
            emit indexReady();
            std::rethrow_exception(error);
        }
        if (!FIndex.IsReady())
            return;
        if (!FIndex.Index()->Failures().empty()) {
            QStringList names, reasons;
            for (const std::string& failure : FIndex.Index()->Failures()) {
                // A failure reads as a book name, ": " and a reason. Without the colon, `colon` is
                // npos: substr and compare then take the whole string as the name, and no reason
                // is added below.
                const std::size_t colon = failure.find(": ");
                QString name = Utf8(failure.substr(0, colon));
                // The index names a book as the catalogue does; the window
                // names it as the main text does.
                for (int book = 1; book <= kBookCount; ++book)
                    if (failure.compare(0, colon, BookNames[static_cast<std::size_t>(book - 1)]) == 0) {
                        name = FBookName(book);
                        break;
                    }
                names << name;
                reasons << (colon == std::string::npos ? name : name + Utf8(failure.substr(colon)));
            }
            // A few names in full; the reasons, and every name, in the tooltip.
            constexpr int kNamesShown = 5;
            // With 7 unread books the label shows 5 names and " и ещё 2".
            QString shown = QStringList(names.mid(0, kNamesShown)).join(QStringLiteral(", "));
            if (names.size() > kNamesShown)
                shown += QStringLiteral(" и ещё %1").arg(names.size() - kNamesShown);
            NoteLabel->setText(QStringLiteral("Не прочитаны и не участвуют в поиске: ") + shown);
            NoteLabel->setToolTip(PlainToolTip(reasons.join(QLatin1Char('\n'))));
            NoteLabel->show();
        }
        RunSearch();
        emit indexReady();
        // An Enter pressed before the index was ready is carried out now; QueryEntered clears the
        // flag, as the index is there.
        if (FEnterPending)
            QueryEntered();
    });
}

void TSearchWindow::WordFormsPrepared() {
    Guarded([&] {
        // The query typed meanwhile found the forms sharing its stem: now
        // those of its words.
        if (WordForms->isChecked() && !Query->text().trimmed().isEmpty())
            RunSearch();
        emit wordFormsReady();
    });
}

std::string TSearchWindow::WordFormsCacheFile(const std::string& language) {
    return TSearchIndexKeeper::WordFormsCacheFile(language);
}

// Changes only the entry's text, not the current row, so it doesn't set off currentIndexChanged
// and with it another search. A book outside 1..kBookCount, or no handler, leaves the entry
// without a name.
void TSearchWindow::UpdateBookScope() {
    const int book = FCurrentBook ? FCurrentBook() : 0;
    QString text = QStringLiteral("Текущая книга");
    if (book >= 1 && book <= kBookCount)
        text += QStringLiteral(" (%1)").arg(FBookName(book));
    Scope->setItemText(static_cast<int>(TSearchScope::Book), text);
}

void TSearchWindow::Place() {
    const QWidget* reader = parentWidget();
    // Only the first show places the window beside its parent; later shows keep the position and
    // at most shrink the size. A window without a parent always takes the second way, with its own
    // screen.
    if (!FPlaced && reader != nullptr) {
        FPlaced = true;
        PlaceWindowBeside(*this, *reader, FVersesArea);
        return;
    }
    // Where the user left it, but no bigger than the screen.
    QScreen* screen = reader != nullptr ? reader->screen() : this->screen();
    if (screen == nullptr)
        return;
    // The size of the title bar and borders, which size() leaves out. With a frame of 16 x 39 and
    // 800 x 400 available, a 600 x 440 window becomes 600 x 361.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize size = this->size().boundedTo(screen->availableGeometry().size() - frame);
    if (size != this->size())
        resize(size);
}

void TSearchWindow::changeEvent(QEvent* event) {
    Guarded([&] {
        QWidget::changeEvent(event);
        // The user may have gone to another book in the reading window meanwhile, so the entry is
        // renewed when this window becomes active again.
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            UpdateBookScope();
    });
}

TSearchOptions TSearchWindow::Options() const {
    TSearchOptions options;
    // The row number is cast straight to TSearchScope, so the order of the entries must match the
    // enum. With no current row the index is -1, which the clamp turns into 0; a further entry
    // would need the upper bound raised.
    options.scope = static_cast<TSearchScope>(std::clamp(Scope->currentIndex(), 0, 3));
    options.book = FCurrentBook ? FCurrentBook() : 0;
    options.wordForms = WordForms->isChecked();
    options.ignoreMarks = IgnoreMarks->isChecked();
    return options;
}

// The search runs again because the names serve the query as well as the display: RunSearch passes
// them to the index. The model holds a copy of its own and has to be told separately.
void TSearchWindow::SetBookName(std::function<QString(int book)> name) {
    FBookName = name ? std::move(name) : [](int book) { return FromCp1251(GetBookName(book)); };
    FModel->SetBookName(FBookName);
    UpdateBookScope();
    RunSearch();
}

void TSearchWindow::RunSearch() {
    // A search asked for directly, by Enter or a changed option, makes the pending one from typing
    // needless.
    FTypingTimer.stop();
    UpdateBookScope();
    const std::shared_ptr<const TSearchIndex>& index = FIndex.Index();
    if (!index)
        return;
    // Kept in a variable of its own because the string_view passed to Search only points at these
    // bytes.
    const QByteArray query = Query->text().toUtf8();
    TSearchResult result =
        index->Search(std::string_view(query.constData(), static_cast<std::size_t>(query.size())), Options(),
                      [this](int book) { return FBookName(book).toStdString(); });
    // The Strong's number cases are tested first, and the plain count comes last. A blank query
    // that matches none of them leaves the label empty rather than reporting 0 verses.
    QString count;
    if (result.IsStrong() && !index->HasStrongNumbers())
        count = QStringLiteral("В этом тексте нет номеров Стронга.");
    else if (result.IsStrong() && !result.StrongNotCarried().empty()) {
        QStringList names;
        for (const std::string& name : result.StrongNotCarried())
            names << Utf8(name);
        // One name can stand for several numbers: a range such as "G25–G27" holds an en dash and
        // takes the plural.
        const bool several = names.size() > 1 || names.front().contains(QChar(0x2013));
        count = names.join(QStringLiteral(", ")) +
                (several ? QStringLiteral(": в тексте нет таких номеров Стронга.")
                         : QStringLiteral(": в тексте нет такого номера Стронга."));
        if (result.Count() > 0)
            count = QStringLiteral("Найдено стихов: %1. ").arg(result.Count()) + count;
    } else if (result.IsReference() && !result.Problem().empty() && result.Count() > 0)
        count = QStringLiteral("Найдено стихов: %1. ").arg(result.Count()) + Utf8(result.Problem());
    else if (result.IsReference() && !result.Problem().empty())
        count = Utf8(result.Problem());
    else if (!Query->text().trimmed().isEmpty())
        count = QStringLiteral("Найдено стихов: %1").arg(result.Count());
    // The label is filled before the result is moved into the model; after the move `result` must
    // not be read.
    CountLabel->setText(count);
    FModel->Reset(index, std::move(result));
    // The first row becomes current, so that the arrow keys start there. Setting it also selects
    // the row, and the selection is cleared afterwards, which leaves the current row in place but
    // gives Copy nothing until the user picks.
    if (FModel->rowCount() > 0)
        Results->setCurrentIndex(FModel->index(0, 0));
    Results->clearSelection();
}

void TSearchWindow::QueryEntered() {
    // Enter before the index is there acts once it is.
    FEnterPending = !FIndex.IsReady();
    if (FEnterPending)
        return;
    // The list may still belong to an older query while the typing timer runs, so the search is
    // brought up to date before its result is acted on.
    RunSearch();
    const TSearchResult& result = FModel->Result();
    // One reference opens in the reading window; a list stays in the
    // results, to be gone through.
    if (result.IsReference() && result.Problem().empty() && result.References().size() == 1) {
        const TReference& ref = result.Reference();
        FOpen(ref.book, ref.chapter, ref.firstVerse, ref.lastVerse);
        return;
    }
    if (FModel->rowCount() > 0) {
        Results->setFocus();
        Results->setCurrentIndex(FModel->index(0, 0));
    }
}

// The check also takes in -1, the row of an invalid index. FOpen is called without a test, so a
// handler must have been given to the constructor; FMark is optional and comes after it, when the
// chapter has been opened.
void TSearchWindow::OpenResult(int row) {
    if (row < 0 || row >= FModel->rowCount())
        return;
    const TVersePlace place = FModel->Place(row);
    FOpen(place.book, place.chapter, place.verse, place.verse);
    if (FMark)
        FMark(place.book, place.chapter, FoundInChapter(place.book, place.chapter));
}

TChapterFoundWords TSearchWindow::FoundInChapter(int book, int chapter) const {
    TChapterFoundWords found;
    const TSearchIndex* index = FModel->Index();
    const TSearchResult& result = FModel->Result();
    if (index == nullptr || result.IsReference())
        return found;
    // A negative id means the index doesn't have the chapter's first verse, and there is nothing
    // to mark.
    const std::int64_t first = index->VerseId(book, chapter, 1);
    if (first < 0)
        return found;
    const auto begin = static_cast<std::uint32_t>(first);
    // A chapter's verses have consecutive ids, and `end` is one past the last. If verse 1 has id
    // 100 and the chapter 5 verses, ids 100..104 belong to it, and a hit on 102 is stored under
    // key 2: the keys count from 0, so that is verse 3.
    const auto end = begin + static_cast<std::uint32_t>(index->VerseCountOf(book, chapter));
    // The results in canonical order: the chapter's are a run of them.
    const std::vector<std::uint32_t>& verses = result.Verses();
    for (auto it = std::lower_bound(verses.begin(), verses.end(), begin); it != verses.end() && *it < end;
         ++it) {
        TFoundWords words = FModel->FoundWords(*it);
        if (!words.empty())
            found.insert(static_cast<int>(*it - begin), std::move(words));
    }
    return found;
}

void TSearchWindow::CopySelected() {
    QModelIndexList rows = Results->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // selectedRows gives no order to rely on, for instance after Ctrl+click, so the rows are
    // sorted to copy the verses as the list shows them.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::string text;
    for (const QModelIndex& row : rows) {
        const std::uint32_t id = FModel->Result().Verses()[static_cast<std::size_t>(row.row())];
        const TVersePlace place = FModel->Index()->Place(id);
        // Taken from the index by id and turned into UTF-8, so the whole verse is copied, however
        // much of it the row has room for. The verse number is passed on counted from 0: verse 3
        // goes in as 2.
        const std::string verse = TextToUtf8(FModel->Index()->Text(id), FModel->Index()->Encoding());
        text += BuildClipboardText(FBookName(place.book).toStdString(), place.chapter,
                                   {{place.verse - 1, verse}});
    }
    PlaceTextOnClipboard(text);
}

void TSearchWindow::UpdateButtons() {
    CopyButton->setEnabled(Results->selectionModel()->hasSelection());
}

void TSearchWindow::LoadSettings() {
    const auto settings = TQtSettingsStore::OpenSettings();
    settings->beginGroup(kSettingsGroup);
    // A value that is absent or not a number leaves its widget as the constructor set it. Width
    // and height count only as a pair of positive numbers, each cut to 10000, and a scope must be
    // one of the combo box's rows: with four entries a stored 4 is ignored.
    std::int32_t width = 0, height = 0, scope = 0, forms = 1, marks = 1;
    if (ToInt32(settings->value(kWidthValue), width) && ToInt32(settings->value(kHeightValue), height) &&
        width > 0 && height > 0)
        resize(std::min(width, 10000), std::min(height, 10000));
    if (ToInt32(settings->value(kScopeValue), scope) && scope >= 0 && scope < Scope->count())
        Scope->setCurrentIndex(scope);
    if (ToInt32(settings->value(kWordFormsValue), forms))
        WordForms->setChecked(forms != 0);
    if (ToInt32(settings->value(kIgnoreMarksValue), marks))
        IgnoreMarks->setChecked(marks != 0);
}

// Runs when an option changes and when the window is hidden, so a new size alone is stored only on
// hiding. sync() writes the values out at once instead of at some later time.
void TSearchWindow::SaveSettings() const {
    const auto settings = TQtSettingsStore::OpenSettings();
    settings->beginGroup(kSettingsGroup);
    settings->setValue(kWidthValue, width());
    settings->setValue(kHeightValue, height());
    settings->setValue(kScopeValue, Scope->currentIndex());
    settings->setValue(kWordFormsValue, WordForms->isChecked() ? 1 : 0);
    settings->setValue(kIgnoreMarksValue, IgnoreMarks->isChecked() ? 1 : 0);
    settings->endGroup();
    settings->sync();
}

void TSearchWindow::showEvent(QShowEvent* event) {
    Guarded([&] {
        // Position and size are settled before the base class handles the event. The query is then
        // selected whole, so typing replaces the last one while Enter repeats it.
        Place();
        UpdateBookScope();
        QWidget::showEvent(event);
        Query->setFocus();
        Query->selectAll();
    });
}

void TSearchWindow::hideEvent(QHideEvent* event) {
    Guarded([&] {
        QWidget::hideEvent(event);
        SaveSettings();
    });
}

} // namespace lumeria::app
