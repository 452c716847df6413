#include "widgets/VerseList.h"

#include "core/interlinear_layout.h"
#include "core/parallel.h"
#include "core/text_script.h"
#include "core/verse_layout.h"
#include "session/TextFonts.h"
#include "support/Cp1251Text.h"
#include "support/Geometry.h"
#include "support/Guard.h"
#include "support/PlainText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeria::app {

namespace {

// A rectangle tall enough for any verse: layout is bounded by width only.
constexpr int kUnboundedHeight = 1 << 24;

// Characters measured at once when a chapter is filled in or the width
// changes, the cells beside a verse counted with it: every real chapter (the
// largest holds about 11,000) is measured whole before it is shown, alone or
// beside one or two texts; the rest of a larger one, or of more texts side by
// side, is measured from there on while the program is idle.
constexpr qsizetype kMeasureAtOnce = 32 * 1024;
// The time one idle slice of measuring may take.
constexpr qint64 kSliceNanoseconds = 5'000'000;
// While only verses below the view change height, the list is laid out again
// (for its scroll bar) at most this often, and when measuring ends.
constexpr qint64 kLayoutIntervalMs = 100;
// The characters whose layouts a list keeps for drawing, at most: a chapter
// of ordinary length in a column or two of fonts of their own.
constexpr qsizetype kKeptLayoutChars = 64 * 1024;
// The room above and below a verse's headings.
constexpr int kHeadingTop = 6;
constexpr int kHeadingBottom = 3;
// A heading's size against its column's font.
constexpr double kHeadingScale = 1.15;
// The widest a note's popup grows before its lines wrap.
constexpr int kPopupWidth = 420;
// The interlinear view's lines under a word against its column's font: the
// original word's (before its script's own scale) and the transliteration's.
constexpr double kLemmaScale = 0.9;
constexpr double kSoundScale = 0.8;
// The lines under the words prepared for drawing that a list keeps, at most.
constexpr qsizetype kKeptGlossTexts = 16 * 1024;

// The names of the texts over their columns.
class TColumnHeader : public QWidget {
public:
    explicit TColumnHeader(TVerseList* list) : QWidget(list), FList(list) {
        setObjectName(QStringLiteral("ColumnHeader"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setForegroundRole(QPalette::ButtonText);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded([&] {
            QPainter painter(this);
            painter.setFont(FList->font());
            const std::vector<QRect> cells = FList->CellRects(QRect(0, 0, width(), height()));
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i > 0) {
                    const int x = cells[i].left() - kColumnGap / 2;
                    painter.setPen(palette().color(QPalette::Mid));
                    painter.drawLine(x, 0, x, height() - 1);
                }
                painter.setPen(palette().color(QPalette::ButtonText));
                const QString header = FList->Header(static_cast<int>(i));
                // Over a column read right to left, its name stands at the
                // right, above the start of its lines.
                const Qt::Alignment side =
                    FList->Look(static_cast<int>(i)).RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
                painter.drawText(cells[i], side | Qt::AlignVCenter,
                                 painter.fontMetrics().elidedText(header, Qt::ElideRight, cells[i].width()));
            }
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        });
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            // Pointing at a header names the text in full, and says why its
            // column is empty when it is.
            auto* help = static_cast<QHelpEvent*>(event);
            const std::vector<QRect> cells = FList->CellRects(QRect(0, 0, width(), height()));
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (!cells[i].contains(help->pos()))
                    continue;
                const int column = static_cast<int>(i);
                QString tip = FList->Header(column);
                const QString note = column > 0 ? FList->ColumnNote(column) : QString();
                if (!note.isEmpty())
                    tip += QLatin1Char('\n') + note;
                ShowPlainToolTip(help->globalPos(), tip, this, cells[i]);
                return true;
            }
            QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    TVerseList* FList;
};

// The height of the header in `list`'s font.
int HeaderHeight(const QWidget& list) {
    return list.fontMetrics().height() + 6;
}

} // namespace

QFont VerseFont() {
    static const QString family = [] {
        for (const char* name : {"Tahoma", "DejaVu Sans", "Liberation Sans"})
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        return QString::fromLatin1("Sans Serif");
    }();
    QFont font(family);
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

int TVerseModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FVerses.size());
}

QVariant TVerseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TVerse& v = Verse(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return v.Text;
    case Qt::AccessibleTextRole: {
        // What a screen reader says for the verse: its number, then its text,
        // then the verses beside it, each with its number.
        QString said = QString::number(index.row() + 1) + QLatin1Char(' ') + v.Text;
        for (const auto& cell : v.Cells)
            for (const TCellVerse& beside : cell)
                said += QStringLiteral("; ") + beside.Label + QLatin1Char(' ') + beside.Text;
        return said;
    }
    case HeightRole:
        return v.Height;
    default:
        return {};
    }
}

void TVerseModel::Reset(const std::function<void(std::vector<TVerse>&)>& edit) {
    beginResetModel();
    edit(FVerses);
    endResetModel();
}

void TVerseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    Guarded([&] {
        auto* list = qobject_cast<const TVerseList*>(option.widget);
        if (!list)
            return;
        painter->save();
        painter->setFont(list->font());
        const int w = list->NumberWidth();
        const bool selected = option.state & QStyle::State_Selected;
        // The selection keeps the highlight colour when the list is not focused.
        const QPalette::ColorGroup group = QPalette::Active;
        painter->fillRect(option.rect,
                          option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));

        // The headings at the top of the row are no part of the verse: never
        // highlighted with it.
        const int band = list->Band(index.row());
        const QRect headings(option.rect.left(), option.rect.top(), option.rect.width(), band);
        if (band > 0 && selected)
            painter->fillRect(headings, option.palette.brush(group, QPalette::Base));
        const QRect below = option.rect.adjusted(0, band, 0, 0);
        const TVerseList::TVersePlace main = list->MainVersePlace(below);
        if (list->IsMarked(index.row())) {
            // A bookmark: a corner folded down beside the number (the top
            // right one of a text that runs right to left).
            QRect mark = TVerseList::MarkRect(below);
            QPoint corner[] = {mark.topLeft(), mark.topRight(), mark.bottomLeft()};
            if (list->Look(0).RightToLeft) {
                mark.moveRight(main.Number.right() + kNumberIndent);
                corner[0] = mark.topRight();
                corner[1] = mark.topLeft();
                corner[2] = mark.bottomRight();
            }
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xE0, 0x8A, 0x00));
            painter->drawPolygon(corner, 3);
        }
        // The number is aligned on the text's side of its column; one too
        // wide for it (four figures) starts at the column's outer edge and
        // runs on.
        painter->setPen(QColor(255, 0, 0));
        const QString number = QString::fromLatin1(VerseNumberText(index.row()).c_str());
        const bool fits = painter->fontMetrics().horizontalAdvance(number) <= w;
        const int outer = list->Look(0).RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        painter->drawText(main.Number, (fits ? main.NumberAlign : outer) | Qt::AlignTop | Qt::TextDontClip,
                          number);

        // The text follows the palette, so dark and high-contrast themes keep
        // it readable; the number stays red on any background.
        const QColor textColor =
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setPen(textColor);
        const std::vector<QRect> cells = list->CellRects(option.rect);
        const QColor headingColor = option.palette.color(group, QPalette::Text);
        const TVerseDecor* decor = list->Decor(index.row());
        if (decor && band > 0)
            list->DrawHeading(*painter, QRect(main.Text.left(), headings.top(), main.Text.width(), band),
                              *decor, 0, headingColor);
        painter->setPen(textColor);
        painter->setFont(list->ColumnFont(0));
        if (decor && decor->Drawn())
            list->DrawDecorated(*painter, main.Text, *decor, 0, list->MainLayout(index.row()), selected,
                                option.palette, list->FoundWords(index.row()));
        else
            list->DrawText(*painter, main.Text, index.data(Qt::DisplayRole).toString(), 0,
                           list->MainLayout(index.row()), list->FoundWords(index.row()));
        painter->setFont(list->font());
        // The texts beside it, each verse under its own number, with a rule
        // between the columns.
        for (int column = 1; column < static_cast<int>(cells.size()); ++column) {
            const QRect& cell = cells[static_cast<std::size_t>(column)];
            const int x = cell.left() - kColumnGap / 2;
            painter->setPen(option.palette.color(group, QPalette::Mid));
            painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
            const QFont cellFont = list->ColumnFont(column);
            int top = band;
            bool first = true;
            for (const TCellVerse& verse : list->Cell(index.row(), column)) {
                // The first verse's headings in the row's band, the others'
                // right above their verse.
                const QRect heading = first
                                          ? QRect(cell.left(), headings.top(), cell.width(), band)
                                          : QRect(cell.left(), cell.top() + top, cell.width(), verse.Heading);
                if (!first)
                    top += verse.Heading;
                first = false;
                if (verse.Decor && heading.height() > 0) {
                    if (selected)
                        painter->fillRect(heading, option.palette.brush(group, QPalette::Base));
                    list->DrawHeading(*painter, heading, *verse.Decor, column, headingColor);
                }
                const TVerseList::TVersePlace place = list->CellVersePlace(cell, column, top, verse.Height);
                painter->setPen(QColor(255, 0, 0));
                painter->setFont(list->font());
                painter->drawText(place.Number, place.NumberAlign | Qt::AlignTop | Qt::TextDontClip,
                                  verse.Label);
                painter->setPen(textColor);
                painter->setFont(cellFont);
                if (verse.Decor && verse.Decor->Drawn())
                    list->DrawDecorated(*painter, place.Text, *verse.Decor, column, verse.Layout.get(),
                                        selected, option.palette);
                else
                    list->DrawText(*painter, place.Text, verse.Text, column, verse.Layout.get());
                top += verse.Height;
            }
        }

        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect;
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.backgroundColor =
                option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, list);
        }
        painter->restore();
    });
}

QSize TVerseDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size(0, 0);
    Guarded([&] {
        auto* model = qobject_cast<const TVerseModel*>(index.model());
        if (!model || index.row() >= model->rowCount())
            return;
        // No width of its own: the item spans the viewport, whatever its width.
        size = QSize(0, model->Verse(index.row()).Height);
    });
    (void)option;
    return size;
}

TVerseList::TVerseList(QWidget* parent)
    : QListView(parent), FModel(new TVerseModel(this)), FHeader(new TColumnHeader(this)),
      FFooter(new QPushButton(this)) {
    FHeader->hide();
    FFooter->setObjectName(QStringLiteral("Footer"));
    FFooter->setFocusPolicy(Qt::NoFocus);
    FFooter->setCursor(Qt::PointingHandCursor);
    static_cast<QPushButton*>(FFooter)->setFlat(true);
    FFooter->setForegroundRole(QPalette::Link);
    FFooter->hide();
    connect(FFooter, &QAbstractButton::clicked, this, &TVerseList::FooterClicked);
    setObjectName(QStringLiteral("ListBox"));
    setFont(VerseFont());
    setModel(FModel);
    setItemDelegate(new TVerseDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The scroll bar is always there, so the width the verses are measured
    // for does not change with the length of the chapter.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSpacing(0);
    UpdateFontMetrics();
    FIdleMeasure.setSingleShot(true);
    FIdleMeasure.setInterval(0);
    connect(&FIdleMeasure, &QTimer::timeout, this, [this] { Guarded([&] { MeasureSlice(); }); });
}

int TVerseList::NumberWidth() const {
    // Asked for by every row drawn, twice or more: measured again only when
    // the list's font or the screen's resolution changes.
    const int dpi = logicalDpiY();
    if (FNumberWidth < 0 || dpi != FNumberWidthDpi || font() != FNumberWidthFont) {
        FNumberWidth = fontMetrics().horizontalAdvance(QString::fromLatin1(kNumberColumnSample));
        FNumberWidthFont = font();
        FNumberWidthDpi = dpi;
    }
    return FNumberWidth;
}

int TVerseList::TextWidth() const {
    return VerseTextWidth(0, viewport()->width(), NumberWidth());
}

int TVerseList::WrappedHeight(const QString& text, int width) const {
    return fontMetrics()
        .boundingRect(QRect(0, 0, width, kUnboundedHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      text)
        .height();
}

int TVerseList::WrappedHeight(const QString& text, int width, int column) const {
    if (!PlainColumn(column))
        return LayOutText(text, width, column, nullptr);
    const QFont& font = FColumnFonts.at(static_cast<std::size_t>(column));
    // The lines break where the drawing's layout breaks them: the same font,
    // width and direction through QTextLayout, which shapes the text (a
    // Hebrew letter's points and accents placed on it).
    const QFontMetrics metrics(font);
    const Qt::Alignment align = Look(column).RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    return metrics
        .boundingRect(QRect(0, 0, width, kUnboundedHeight), align | Qt::AlignTop | Qt::TextWordWrap, text)
        .height();
}

bool TVerseList::PlainColumn(int column) const {
    const TColumnLook& look = Look(column);
    return look.Family.isEmpty() && look.Scale == 1 && !look.RightToLeft;
}

int TVerseList::LayOutText(const QString& text, int width, int column, std::shared_ptr<QTextLayout>* keep,
                           const TVerseDecor* decor) const {
    const QFont& font = FColumnFonts.at(static_cast<std::size_t>(column));
    if (IsInterlinear(decor, column)) {
        auto cells = std::make_shared<QTextLayout>(decor->Shown, font);
        const int height = LayOutCells(*decor, width, column, *cells);
        if (keep)
            *keep = std::move(cells);
        return height;
    }
    auto layout = std::make_shared<QTextLayout>(decor ? decor->Shown : text, font);
    layout->setTextOption(ColumnTextOption(column));
    if (decor)
        layout->setFormats(decor->Formats);
    layout->setCacheEnabled(true);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(0, width));
        if (line.lineNumber() > 0)
            height += leading;
        // Each line on a whole pixel.
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->endLayout();
    if (keep)
        *keep = std::move(layout);
    return static_cast<int>(std::ceil(height));
}

bool TVerseList::KeepLayout(qsizetype chars) {
    if (FKeptChars + chars > kKeptLayoutChars)
        return false;
    FKeptChars += chars;
    return true;
}

void TVerseList::DrawText(QPainter& painter, const QRect& rect, const QString& text, int column,
                          const QTextLayout* layout, const TFoundWords* found) const {
    // The found words on their mark, in the text's own colour (readable on
    // it under a light palette and a dark one alike).
    QList<QTextLayout::FormatRange> marks;
    if (found != nullptr) {
        QTextCharFormat format;
        format.setBackground(FoundWordColor(palette()));
        format.setForeground(palette().color(QPalette::Active, QPalette::Text));
        for (const TFoundWord& word : *found)
            marks.push_back({word.start, word.length, format});
    }
    if (layout && layout->lineCount() > 0 && layout->lineAt(0).width() == rect.width()) {
        layout->draw(&painter, rect.topLeft(), marks);
        return;
    }
    if (!PlainColumn(column) || !marks.isEmpty()) {
        // Laid out as measured, though not kept.
        std::shared_ptr<QTextLayout> fresh;
        LayOutText(text, rect.width(), column, &fresh);
        fresh->draw(&painter, rect.topLeft(), marks);
        return;
    }
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

const TColumnLook& TVerseList::Look(int column) const {
    return column == 0 ? FMainLook : FColumns.at(static_cast<std::size_t>(column - 1)).Look;
}

QFont TVerseList::ColumnFont(int column) const {
    return FColumnFonts.at(static_cast<std::size_t>(column));
}

QTextOption TVerseList::ColumnTextOption(int column) const {
    const bool rtl = Look(column).RightToLeft;
    QTextOption option((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    return option;
}

TVerseList::TVersePlace TVerseList::MainVersePlace(const QRect& item) const {
    const int w = NumberWidth();
    const TRect whole = ToTRect(item);
    const TRect text = ToTRect(CellRects(item).front());
    // The main text's part of the item: its number column and its cell.
    TRect own = whole;
    own.Right = text.Right;
    TVersePlace place{ToQRect(VerseNumberRect(own, w)), Qt::AlignRight, ToQRect(text)};
    if (Look(0).RightToLeft) {
        place.Number = ToQRect(MirroredRect(VerseNumberRect(own, w), own));
        place.Text = ToQRect(MirroredRect(text, own));
        place.NumberAlign = Qt::AlignLeft;
    }
    return place;
}

TVerseList::TVersePlace TVerseList::CellVersePlace(const QRect& cell, int column, int top, int height) const {
    const int gutter = Gutter(column);
    const TRect box = ToTRect(cell);
    // The number aligned in the gutter against the gap before the text.
    const int numberWidth = std::max(0, gutter - std::max(kMinTextGap, NumberWidth() / 3));
    const TRect number = TRect::Sized(box.Left, box.Top + top, numberWidth, height);
    const TRect text = ParallelVerseTextRect(box, gutter, top, height);
    if (!Look(column).RightToLeft)
        return {ToQRect(number), Qt::AlignRight, ToQRect(text)};
    return {ToQRect(MirroredRect(number, box)), Qt::AlignLeft, ToQRect(MirroredRect(text, box))};
}

void TVerseList::Fill(const std::vector<std::string_view>& verses, const QString& mainHeader,
                      std::vector<TListColumn> columns, ETextEncoding encoding, const TColumnLook& mainLook,
                      std::vector<std::shared_ptr<const TVerseDecor>> decor) {
    decor.resize(verses.size());
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    FMarks.clear();
    FFoundWords.clear();
    for (TListColumn& column : columns)
        column.Rows.resize(verses.size());
    const auto sameColumns = [&] {
        if (columns.size() != FColumns.size() || mainHeader != FMainHeader || mainLook != FMainLook)
            return false;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].Header != FColumns[c].Header || columns[c].Look != FColumns[c].Look)
                return false;
            for (std::size_t row = 0; row < verses.size(); ++row)
                if (columns[c].Rows[row] != FModel->Verses()[row].Cells[c])
                    return false;
        }
        return true;
    };
    // The same chapter again (the window shows it anew on every resize)
    // keeps its decoded text, and its heights when the width is the same.
    const bool same =
        encoding == FEncoding && static_cast<std::size_t>(Count()) == verses.size() &&
        std::equal(verses.begin(), verses.end(), FModel->Verses().begin(),
                   [](std::string_view v, const TVerseModel::TVerse& item) { return v == item.Item; }) &&
        std::equal(decor.begin(), decor.end(), FModel->Verses().begin(),
                   [](const auto& d, const TVerseModel::TVerse& item) { return d == item.Decor; }) &&
        sameColumns();
    if (!same) {
        // The columns' fonts and the metrics guessed from them follow their
        // looks alone, which another chapter of the same texts keeps.
        bool looksChanged = mainLook != FMainLook || columns.size() != FColumns.size() ||
                            FColumnFonts.size() != columns.size() + 1;
        for (std::size_t c = 0; !looksChanged && c < columns.size(); ++c)
            looksChanged = columns[c].Look != FColumns[c].Look;
        FEncoding = encoding;
        FMainHeader = mainHeader;
        FMainLook = mainLook;
        FColumns = std::move(columns);
        if (looksChanged)
            UpdateColumnFonts();
        UpdateHeader();
    }
    {
        // The list's own pending resize is of no use to the verses replaced here.
        QScopedValueRollback<bool> adjusting(FAdjusting, true);
        SyncViewport();
    }
    const int width = TextWidth();
    if (same && width == FMeasuredWidth) {
        // Nothing to measure or lay out again: the selection and the place
        // start afresh as after a reset, and measuring goes on where it was.
        QScopedValueRollback<bool> adjusting(FAdjusting, true);
        selectionModel()->clear();
        scrollToTop();
    } else {
        FIdleMeasure.stop();
        FModel->Reset([&](std::vector<TVerseModel::TVerse>& items) {
            if (!same) {
                items.clear();
                items.shrink_to_fit();
                items.reserve(verses.size());
                for (std::size_t row = 0; row < verses.size(); ++row) {
                    auto& item = items.emplace_back();
                    item.Item = std::string(verses[row]);
                    item.Text = FromBookText(verses[row], encoding);
                    item.Decor = std::move(decor[row]);
                    for (TListColumn& column : FColumns)
                        item.Cells.push_back(std::move(column.Rows[row]));
                }
                for (TListColumn& column : FColumns)
                    column.Rows.clear();
            }
            FMeasuredWidth = width;
            UpdateCellWidths();
            for (auto& item : items)
                GuessRow(item);
            FPending = static_cast<int>(items.size());
            FKeptChars = 0;
            FNextRow = 0;
        });
        // A hidden list measures nothing yet: it is measured before it is
        // first painted, at the width it then has (a window is filled in
        // before it is shown, and is often shown at another size).
        if (isVisible())
            MeasureFromStart(kMeasureAtOnce);
        QScopedValueRollback<bool> adjusting(FAdjusting, true);
        LayOut();
        clearSelection();
        scrollToTop();
    }
    if (isVisible()) {
        FMeasureOnPaint = false;
        MeasureShown(TopAnchor());
        if (FPending > 0)
            FIdleMeasure.start();
    }
    setUpdatesEnabled(updates);
}

void TVerseList::SetFoundWords(TChapterFoundWords words) {
    if (words.isEmpty() && FFoundWords.isEmpty())
        return;
    FFoundWords = std::move(words);
    viewport()->update();
}

const TFoundWords* TVerseList::FoundWords(int row) const {
    const auto it = FFoundWords.constFind(row);
    return it == FFoundWords.constEnd() ? nullptr : &*it;
}

void TVerseList::SetMarks(QHash<int, QString> marks) {
    if (marks.isEmpty() && FMarks.isEmpty())
        return;
    FMarks = std::move(marks);
    viewport()->update();
}

QRect TVerseList::MarkRect(const QRect& item) {
    return QRect(item.left(), item.top(), 7, 7);
}

bool TVerseList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Pointing at a note's marker or a tagged word shows what it holds.
        const TLayerHit hit = HitAt(help->pos());
        // A tagged word: a line from the lexicon on each of its numbers,
        // where the library has one.
        if (hit.Spot && hit.Spot->Kind == ELayerKind::Strong && FStrongGloss) {
            const TStrongWord& word = hit.Decor->Words.at(static_cast<std::size_t>(hit.Spot->Index));
            const QString gloss = FStrongGloss(word.Numbers);
            if (!gloss.isEmpty()) {
                ShowPlainToolTip(help->globalPos(),
                                 word.Morphology.isEmpty() ? gloss : gloss + u'\n' + word.Morphology,
                                 viewport(), hit.Rect);
                return true;
            }
        }
        if (hit.Spot) {
            QToolTip::showText(help->globalPos(), QStringLiteral("<qt>") + SpotHtml(*hit.Decor, *hit.Spot),
                               viewport(), hit.Rect);
            return true;
        }
        // Pointing at a verse's mark, or at its number, shows its notes.
        const QModelIndex index = indexAt(help->pos());
        QRect item = index.isValid() ? visualRect(index) : QRect();
        if (index.isValid())
            item.setTop(item.top() + Band(index.row()));
        const bool onNumber =
            index.isValid() &&
            (Look(0).RightToLeft ? help->pos().x() > MainVersePlace(item).Text.right()
                                 : help->pos().x() < item.left() + VerseTextOffset(NumberWidth()));
        const bool onMark = onNumber && IsMarked(index.row());
        if (onMark)
            ShowPlainToolTip(help->globalPos(), MarkText(index.row()), viewport(), item);
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}

int TVerseList::VerseTextHeight(const QString& text, const TVerseDecor* decor, int width, int column,
                                std::shared_ptr<QTextLayout>* keep) {
    if (decor && decor->Drawn())
        return LayOutText(text, width, column, KeepLayout(decor->Shown.size()) ? keep : nullptr, decor);
    if (PlainColumn(column))
        return WrappedHeight(text, width, column);
    return LayOutText(text, width, column, KeepLayout(text.size()) ? keep : nullptr);
}

QFont TVerseList::HeadingFont(int column) const {
    QFont heading = FColumnFonts.at(static_cast<std::size_t>(column));
    heading.setBold(true);
    if (heading.pixelSize() > 0)
        heading.setPixelSize(std::max(1, qRound(heading.pixelSize() * kHeadingScale)));
    else
        heading.setPointSizeF(std::max(1.0, heading.pointSizeF() * kHeadingScale));
    return heading;
}

int TVerseList::HeadingHeight(const TVerseDecor* decor, int width, int column) const {
    if (!decor || decor->Heading.isEmpty())
        return 0;
    const QFontMetrics metrics(HeadingFont(column));
    return kHeadingTop +
           metrics
               .boundingRect(QRect(0, 0, std::max(1, width), kUnboundedHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, decor->Heading)
               .height() +
           kHeadingBottom;
}

void TVerseList::DrawHeading(QPainter& painter, const QRect& rect, const TVerseDecor& decor, int column,
                             const QColor& color) const {
    if (decor.Heading.isEmpty())
        return;
    painter.save();
    painter.setFont(HeadingFont(column));
    painter.setPen(color);
    painter.drawText(rect.adjusted(0, kHeadingTop, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     decor.Heading);
    painter.restore();
}

void TVerseList::DrawDecorated(QPainter& painter, const QRect& rect, const TVerseDecor& decor, int column,
                               const QTextLayout* layout, bool selected, const QPalette& palette,
                               const TFoundWords* found) const {
    const QPalette::ColorGroup group = QPalette::Active;
    QVector<QTextLayout::FormatRange> colours;
    if (found != nullptr) {
        // As DrawText marks them, at their places among the markers.
        QTextCharFormat format;
        format.setBackground(FoundWordColor(this->palette()));
        format.setForeground(this->palette().color(QPalette::Active, QPalette::Text));
        for (const TFoundWord& word : *found) {
            const int from = decor.ShownPosition(word.start, true);
            colours.append({from, decor.ShownPosition(word.start + word.length, false) - from, format});
        }
    }
    QTextCharFormat red;
    red.setForeground(selected ? SelectedJesusWordsColor(palette.color(group, QPalette::Highlight),
                                                         palette.color(group, QPalette::HighlightedText))
                               : JesusWordsColor(palette.color(group, QPalette::Base)));
    for (const auto& [from, to] : decor.Red)
        colours.append({from, to - from, red});
    QTextCharFormat marker;
    marker.setForeground(palette.color(group, selected ? QPalette::HighlightedText : QPalette::Link));
    for (const auto& [from, to] : decor.Markers)
        colours.append({from, to - from, marker});
    std::shared_ptr<QTextLayout> fresh;
    if (!layout || layout->lineCount() == 0 || layout->lineAt(0).width() != rect.width()) {
        LayOutText(decor.Shown, rect.width(), column, &fresh, &decor);
        layout = fresh.get();
    }
    layout->draw(&painter, rect.topLeft(), colours);
    if (IsInterlinear(&decor, column)) {
        painter.save();
        painter.setPen(palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        PlaceGlosses(decor, column, *layout, rect.topLeft(), &painter);
        painter.restore();
    }
}

bool TVerseList::IsInterlinear(const TVerseDecor* decor, int column) const {
    return decor != nullptr && !decor->Interlinear.empty() && !Look(column).RightToLeft;
}

namespace {

QString GlossKey(int column, char kind, const QString& text) {
    QString key;
    key.reserve(text.size() + 2);
    key += QChar(static_cast<char16_t>(column));
    key += QChar(static_cast<char16_t>(kind));
    key += text;
    return key;
}

QTextOption GlossOption(char kind) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(kind == 'H' ? Qt::RightToLeft : Qt::LeftToRight);
    return option;
}

} // namespace

const QFont& TVerseList::GlossFont(int column, char kind) const {
    const TGlossLook& look = GlossLook(column);
    return kind == 'G' ? look.Greek : kind == 'H' ? look.Hebrew : kind == 't' ? look.Sound : look.Plain;
}

const QStaticText& TVerseList::GlossText(int column, char kind, const QString& text) const {
    const QString key = GlossKey(column, kind, text);
    const auto it = FGlossTexts.constFind(key);
    if (it != FGlossTexts.constEnd())
        return *it;
    if (FGlossTexts.size() >= kKeptGlossTexts)
        FGlossTexts.clear();
    QStaticText prepared(text);
    // Text from the lexicon: never read as markup.
    prepared.setTextFormat(Qt::PlainText);
    prepared.setTextOption(GlossOption(kind));
    prepared.prepare(QTransform(), GlossFont(column, kind));
    return *FGlossTexts.insert(key, prepared);
}

QSizeF TVerseList::GlossSize(int column, char kind, const QString& text) const {
    const QString key = GlossKey(column, kind, text);
    const auto it = FGlossSizes.constFind(key);
    if (it != FGlossSizes.constEnd())
        return *it;
    if (FGlossSizes.size() >= kKeptGlossTexts)
        FGlossSizes.clear();
    // As a plain static text of no set width is laid out: a line of
    // unbounded width, its leading included.
    QTextLayout layout(text, GlossFont(column, kind));
    layout.setTextOption(GlossOption(kind));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    return *FGlossSizes.insert(key, layout.boundingRect().size());
}

int TVerseList::LayOutCells(const TVerseDecor& decor, int width, int column, QTextLayout& layout) const {
    const TGlossLook& look = GlossLook(column);
    // Each cell a line of its own, with the blanks after it. The verse as
    // it is shown is shaped in few runs; each line is given as many
    // characters as its cell and blanks have, which it takes unless a
    // ligature or a width too narrow changes where it ends.
    layout.setTextOption(ColumnTextOption(column));
    layout.setFormats(decor.Formats);
    layout.setCacheEnabled(true);
    std::vector<QTextLine> lines;
    bool cellsAsLines = !decor.CellStarts.empty() && decor.CellStarts.front() == 0;
    layout.beginLayout();
    for (std::size_t c = 0; cellsAsLines && c < decor.CellStarts.size(); ++c) {
        const int end =
            c + 1 < decor.CellStarts.size() ? decor.CellStarts[c + 1] : static_cast<int>(decor.Shown.size());
        QTextLine line = layout.createLine();
        line.setNumColumns(end - decor.CellStarts[c], std::max(0, width));
        cellsAsLines = line.textStart() == decor.CellStarts[c] && line.textStart() + line.textLength() == end;
        lines.push_back(line);
    }
    if (!cellsAsLines || layout.createLine().isValid()) {
        // Laid out again from the text with a line separator after each
        // cell, whose lines end there and nowhere else: each shaped apart.
        layout.endLayout();
        lines.clear();
        layout.setText(decor.CellText);
        layout.setFormats(decor.Formats);
        QTextOption option = ColumnTextOption(column);
        option.setWrapMode(QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(0, width));
            lines.push_back(line);
        }
    }
    // The widths of each cell's lines; a line of a separator alone (a run
    // of blanks) is no cell.
    std::vector<TCellWidths> widths;
    std::vector<int> cellOf(lines.size(), -1);
    widths.reserve(lines.size());
    int wordRow = 0;
    std::size_t w = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int start = lines[i].textStart();
        if (start >= decor.CellText.size() || decor.CellText.at(start) == QChar::LineSeparator)
            continue;
        cellOf[i] = static_cast<int>(widths.size());
        TCellWidths cell;
        cell.Word = static_cast<int>(std::ceil(lines[i].naturalTextWidth()));
        while (w < decor.Interlinear.size() && decor.Interlinear[w].From < start)
            ++w;
        if (w < decor.Interlinear.size() && decor.Interlinear[w].From == start) {
            const TLemma& under = decor.Interlinear[w].Under;
            cell.Lemma = static_cast<int>(std::ceil(GlossSize(column, under.Lexicon, under.Lemma).width()));
            if (!under.Transliteration.isEmpty())
                cell.Transliteration =
                    static_cast<int>(std::ceil(GlossSize(column, 't', under.Transliteration).width()));
        }
        widths.push_back(cell);
        wordRow = std::max(wordRow, static_cast<int>(std::ceil(lines[i].height())));
    }
    const TInterlinearLines placed = WrapInterlinear(widths, look.Gap, width);
    const TInterlinearRows rows{wordRow, look.LemmaRow, look.SoundRow, look.LineGap};
    QPointF last(0, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (cellOf[i] < 0) {
            // Nothing of it is drawn: kept where the cell before it ends.
            lines[i].setPosition(last);
            continue;
        }
        const TPlacedCell& cell = placed.Cells[static_cast<std::size_t>(cellOf[i])];
        const int wordWidth = widths[static_cast<std::size_t>(cellOf[i])].Word;
        lines[i].setPosition(QPointF(CenteredLeft(cell, wordWidth), rows.LineTop(cell.Line)));
        last = QPointF(cell.Left + cell.Width, rows.LineTop(cell.Line));
    }
    layout.endLayout();
    return rows.Height(placed.LineCount);
}

std::vector<TVerseList::TGlossPlace> TVerseList::PlaceGlosses(const TVerseDecor& decor, int column,
                                                              const QTextLayout& layout, const QPoint& origin,
                                                              QPainter* painter) const {
    std::vector<TGlossPlace> places;
    const TGlossLook& look = GlossLook(column);
    int wordRow = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        wordRow = std::max(wordRow, static_cast<int>(std::ceil(layout.lineAt(i).height())));
    std::size_t w = 0;
    for (int i = 0; i < layout.lineCount() && w < decor.Interlinear.size(); ++i) {
        const QTextLine line = layout.lineAt(i);
        while (w < decor.Interlinear.size() && decor.Interlinear[w].From < line.textStart())
            ++w;
        if (w >= decor.Interlinear.size() || decor.Interlinear[w].From != line.textStart())
            continue;
        const std::size_t index = w++;
        const TLemma& under = decor.Interlinear[index].Under;
        // Each line under the word centred on it, as the word is in its column.
        const qreal middle = line.x() + line.naturalTextWidth() / 2;
        const auto place = [&](const QSizeF& size, int top) {
            return QRect(origin + QPoint(qRound(middle - size.width() / 2), top),
                         QSize(static_cast<int>(std::ceil(size.width())), qRound(size.height())));
        };
        const int lemmaTop = static_cast<int>(line.y()) + wordRow;
        TGlossPlace& at = places.emplace_back();
        at.Index = index;
        at.Word = QRectF(line.x(), line.y(), line.naturalTextWidth(), line.height())
                      .toAlignedRect()
                      .translated(origin);
        at.Lemma = place(GlossSize(column, under.Lexicon, under.Lemma), lemmaTop);
        if (painter) {
            painter->setFont(GlossFont(column, under.Lexicon));
            painter->drawStaticText(at.Lemma.topLeft(), GlossText(column, under.Lexicon, under.Lemma));
        }
        if (under.Transliteration.isEmpty())
            continue;
        at.Transliteration = place(GlossSize(column, 't', under.Transliteration), lemmaTop + look.LemmaRow);
        if (painter) {
            painter->setFont(look.Sound);
            painter->drawStaticText(at.Transliteration.topLeft(),
                                    GlossText(column, 't', under.Transliteration));
        }
    }
    return places;
}

std::vector<TVerseList::TGlossPlace> TVerseList::GlossPlaces(int row, int column) const {
    if (row < 0 || row >= Count())
        return {};
    for (const TVerseBox& box : VerseBoxes(row, visualRect(FModel->index(row, 0)))) {
        if (box.Column != column || box.Index != 0 || !IsInterlinear(box.Decor, column))
            continue;
        std::shared_ptr<QTextLayout> fresh;
        const QTextLayout* layout =
            HitLayout(*box.Shown, *box.Decor, box.Text.width(), box.Column, box.Layout, fresh);
        return PlaceGlosses(*box.Decor, column, *layout, box.Text.topLeft(), nullptr);
    }
    return {};
}

const QTextLayout* TVerseList::HitLayout(const QString& text, const TVerseDecor& decor, int width, int column,
                                         const QTextLayout* kept, std::shared_ptr<QTextLayout>& fresh) const {
    if (kept && kept->lineCount() > 0 && kept->lineAt(0).width() == width)
        return kept;
    LayOutText(text, width, column, &fresh, decor.Drawn() ? &decor : nullptr);
    return fresh.get();
}

std::vector<TVerseList::TVerseBox> TVerseList::VerseBoxes(int row, const QRect& item) const {
    std::vector<TVerseBox> boxes;
    const TVerseModel::TVerse& verse = FModel->Verse(row);
    const QRect below = item.adjusted(0, verse.Band, 0, 0);
    boxes.push_back({0, 0, MainVersePlace(below).Text, &verse.Text, verse.Decor.get(), verse.Layout.get()});
    const std::vector<QRect> cells = CellRects(item);
    for (int column = 1; column < static_cast<int>(cells.size()); ++column) {
        int top = verse.Band;
        int index = 0;
        for (const TCellVerse& beside : Cell(row, column)) {
            if (index > 0)
                top += beside.Heading;
            const QRect text =
                CellVersePlace(cells[static_cast<std::size_t>(column)], column, top, beside.Height).Text;
            boxes.push_back({column, index++, text, &beside.Text, beside.Decor.get(), beside.Layout.get()});
            top += beside.Height;
        }
    }
    return boxes;
}

QRect TVerseList::HeadingRect(int row) const {
    if (row < 0 || row >= Count() || Band(row) == 0)
        return {};
    const QRect item = visualRect(FModel->index(row, 0));
    return QRect(item.left(), item.top(), item.width(), Band(row));
}

TVerseList::TLayerHit TVerseList::HitAt(const QPoint& pos) const {
    TLayerHit hit;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return hit;
    hit.Row = index.row();
    const QRect item = visualRect(index);
    if (pos.y() < item.top() + Band(hit.Row)) {
        hit.Heading = true;
        return hit;
    }
    for (const TVerseBox& box : VerseBoxes(hit.Row, item)) {
        if (!box.Decor || box.Decor->Spots.empty() || !box.Text.contains(pos))
            continue;
        hit.Column = box.Column;
        hit.Rect = box.Text;
        std::shared_ptr<QTextLayout> fresh;
        const QTextLayout* layout =
            HitLayout(*box.Shown, *box.Decor, box.Text.width(), box.Column, box.Layout, fresh);
        const QPointF at = pos - box.Text.topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (at.y() < line.y() || at.y() >= line.y() + line.height())
                continue;
            const QRectF natural = line.naturalTextRect();
            // Beside the line's text: on another line of the same height,
            // when the verse is laid out in cells.
            if (at.x() < natural.left() || at.x() > natural.right())
                continue;
            const int cursor = line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
            for (const TLayerSpot& spot : box.Decor->Spots)
                if (cursor >= spot.From && cursor < spot.To) {
                    hit.Decor = box.Decor;
                    hit.Spot = &spot;
                    return hit;
                }
            break;
        }
        // The lines under a tagged word stand for it: its first number's.
        if (IsInterlinear(box.Decor, box.Column)) {
            const std::vector<TGlossPlace> places =
                PlaceGlosses(*box.Decor, box.Column, *layout, box.Text.topLeft(), nullptr);
            for (const TGlossPlace& place : places) {
                if (!place.Lemma.contains(pos) && !place.Transliteration.contains(pos))
                    continue;
                const TInterlinearWord& word = box.Decor->Interlinear[place.Index];
                for (const TLayerSpot& spot : box.Decor->Spots)
                    if (spot.Kind == ELayerKind::Strong && spot.From >= word.From && spot.From < word.To) {
                        hit.Decor = box.Decor;
                        hit.Spot = &spot;
                        return hit;
                    }
            }
        }
        return hit;
    }
    return hit;
}

QPoint TVerseList::SpotCenter(int row, int column, int spot) const {
    if (row < 0 || row >= Count())
        return {-1, -1};
    for (const TVerseBox& box : VerseBoxes(row, visualRect(FModel->index(row, 0)))) {
        if (box.Column != column || box.Index != 0)
            continue;
        if (!box.Decor || spot < 0 || spot >= static_cast<int>(box.Decor->Spots.size()))
            return {-1, -1};
        const TLayerSpot& s = box.Decor->Spots[static_cast<std::size_t>(spot)];
        std::shared_ptr<QTextLayout> fresh;
        const QTextLayout* layout =
            HitLayout(*box.Shown, *box.Decor, box.Text.width(), box.Column, box.Layout, fresh);
        const QTextLine line = layout->lineForTextPosition(s.From);
        if (!line.isValid())
            return {-1, -1};
        const qreal from = line.cursorToX(s.From);
        const qreal to = s.To <= line.textStart() + line.textLength() ? line.cursorToX(s.To) : from + 1;
        return box.Text.topLeft() + QPoint(qRound((from + to) / 2), qRound(line.y() + line.height() / 2));
    }
    return {-1, -1};
}

QString TVerseList::NotePopupText() const {
    return FPopupText ? FPopupText->text() : QString();
}

void TVerseList::OpenSpot(const TLayerHit& hit, const QPoint& at) {
    if (!hit.Spot || !hit.Decor)
        return;
    // Taken now: a slot of StrongActivated may show another chapter, and
    // the verse the hit points into with it.
    const QString html = SpotHtml(*hit.Decor, *hit.Spot);
    TStrongWord strong;
    const bool isStrong = hit.Spot->Kind == ELayerKind::Strong;
    if (isStrong)
        strong = hit.Decor->Words.at(static_cast<std::size_t>(hit.Spot->Index));
    if (!FPopup) {
        auto* popup = new QFrame(this, Qt::Popup);
        popup->setObjectName(QStringLiteral("NotePopup"));
        popup->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(8, 6, 8, 6);
        FPopupText = new QLabel(popup);
        FPopupText->setObjectName(QStringLiteral("NoteText"));
        // Built from the note's runs, each escaped (VerseLayer): rich text
        // of this program's making only.
        FPopupText->setTextFormat(Qt::RichText);
        FPopupText->setWordWrap(true);
        FPopupText->setOpenExternalLinks(false);
        FPopupText->setTextInteractionFlags(Qt::TextBrowserInteraction);
        layout->addWidget(FPopupText);
        connect(FPopupText, &QLabel::linkActivated, this, [this](const QString& link) {
            Guarded([&] {
                FPopup->hide();
                emit LinkActivated(FPopupColumn, link);
            });
        });
        FPopup = popup;
    }
    FPopupColumn = hit.Column;
    FPopupText->setText(html);
    FPopupText->setMaximumWidth(kPopupWidth);
    FPopup->adjustSize();
    QPoint place = at + QPoint(0, 12);
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        place.setX(std::max(room.left(), std::min(place.x(), room.right() - FPopup->width())));
        if (place.y() + FPopup->height() > room.bottom())
            place.setY(std::max(room.top(), at.y() - 12 - FPopup->height()));
    }
    FPopup->move(place);
    FPopup->show();
    if (isStrong)
        emit StrongActivated(strong.Numbers, strong.Morphology);
}

void TVerseList::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        const TLayerHit hit = HitAt(event->position().toPoint());
        // Headings are no verse: a click on them selects nothing.
        if (hit.Heading) {
            event->accept();
            return;
        }
        FPressed = hit.Spot ? TPressed{hit.Row, hit.Column, hit.Spot->From} : TPressed{};
        QListView::mousePressEvent(event);
    });
}

void TVerseList::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        QListView::mouseReleaseEvent(event);
        const TPressed pressed = FPressed;
        FPressed = {};
        if (event->button() != Qt::LeftButton || pressed.Row < 0)
            return;
        const TLayerHit hit = HitAt(event->position().toPoint());
        if (hit.Spot && hit.Row == pressed.Row && hit.Column == pressed.Column &&
            hit.Spot->From == pressed.From)
            OpenSpot(hit, event->globalPosition().toPoint());
    });
}

void TVerseList::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        if (HitAt(event->position().toPoint()).Heading) {
            event->accept();
            return;
        }
        QListView::mouseDoubleClickEvent(event);
    });
}

void TVerseList::UpdateFontMetrics() {
    UpdateColumnFonts();
}

void TVerseList::UpdateColumnFonts() {
    const QFont base = font();
    const auto fontOf = [&](const TColumnLook& look) {
        if (look.Family.isEmpty() && look.Scale == 1)
            return base;
        QFont f = base;
        if (!look.Family.isEmpty()) {
            f.setFamilies({look.Family});
            f.setStyleName(look.Style);
        }
        if (base.pixelSize() > 0)
            f.setPixelSize(std::max(1, qRound(base.pixelSize() * look.Scale)));
        else
            f.setPointSizeF(std::max(1.0, base.pointSizeF() * look.Scale));
        return f;
    };
    FColumnFonts.assign({fontOf(FMainLook)});
    for (const TListColumn& column : FColumns)
        FColumnFonts.push_back(fontOf(column.Look));
    // The mean advance of the letters and blanks of ordinary Russian text,
    // in the list's font; another font's is guessed from its height.
    const QString sample = QStringLiteral("\u0432 \u043d\u0430\u0447\u0430\u043b\u0435 "
                                          "\u0441\u043e\u0442\u0432\u043e\u0440\u0438\u043b "
                                          "\u0441\u043b\u043e\u0432\u043e \u0438 "
                                          "\u0441\u0432\u0435\u0442, \u0437\u0435\u043c\u043b\u044f "
                                          "\u0431\u044b\u043b\u0430 \u043f\u0443\u0441\u0442\u0430.");
    const double advance = static_cast<double>(fontMetrics().horizontalAdvance(sample)) / sample.size();
    const QString letter = QStringLiteral("\u0416"); // Ж
    // The interlinear lines' fonts (a Greek and a Hebrew one among them) are
    // found when a verse first needs them: most readers never switch the
    // view on, and loading those fonts is a good part of a start-up.
    FGlossTexts.clear();
    FGlossSizes.clear();
    FGlossLooks.clear();
    FColumnGuess.clear();
    for (int c = 0; c < static_cast<int>(FColumnFonts.size()); ++c) {
        TGuessMetrics& guess = FColumnGuess.emplace_back();
        // A font of another script may lack Cyrillic: a Latin letter, which
        // every one of them holds, spares a fallback font's lookup.
        const QString probe = PlainColumn(c) ? letter : QStringLiteral("M");
        guess.FirstLine = WrappedHeight(probe, kUnboundedHeight, c);
        guess.LineStep = WrappedHeight(probe + QLatin1Char(' ') + probe, 1, c) - guess.FirstLine;
        guess.CharAdvance = advance * QFontMetricsF(FColumnFonts[static_cast<std::size_t>(c)]).height() /
                            std::max(1.0, QFontMetricsF(font()).height());
    }
}

const TVerseList::TGlossLook& TVerseList::GlossLook(int column) const {
    if (FGlossLooks.size() == FColumnFonts.size())
        return FGlossLooks.at(static_cast<std::size_t>(column));
    FGlossLooks.clear();
    const auto scaled = [](QFont f, double scale) {
        if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, qRound(f.pixelSize() * scale)));
        else
            f.setPointSizeF(std::max(1.0, f.pointSizeF() * scale));
        return f;
    };
    const auto scriptFont = [&](const QFont& own, const TTextScript& script) {
        QFont f = scaled(own, kLemmaScale);
        const QString family = ScriptFamily(script);
        if (family.isEmpty())
            return f;
        f.setFamilies({family});
        f.setStyleName(QString());
        return scaled(f, ScriptFontScale(script));
    };
    for (const QFont& own : FColumnFonts) {
        TGlossLook& look = FGlossLooks.emplace_back();
        look.Greek = scriptFont(own, TTextScript{"Grek", false, false});
        look.Hebrew = scriptFont(own, TTextScript{"Hebr", false, true});
        look.Plain = scaled(own, kLemmaScale);
        look.Sound = scaled(own, kSoundScale);
        look.Sound.setItalic(true);
        // Whole pixels that hold the lines as they are drawn, fractions and all.
        const auto rowOf = [](const QFont& f) {
            return static_cast<int>(std::ceil(QFontMetricsF(f).height()));
        };
        look.LemmaRow = std::max({rowOf(look.Greek), rowOf(look.Hebrew), rowOf(look.Plain)});
        look.SoundRow = rowOf(look.Sound);
        const QFontMetrics metrics(own);
        look.Gap = std::max(6, metrics.horizontalAdvance(QStringLiteral("  ")));
        look.LineGap = std::max(2, metrics.height() / 3);
    }
    return FGlossLooks.at(static_cast<std::size_t>(column));
}

int TVerseList::GuessVerseHeight(const QString& text, const TVerseDecor* decor, int width, int column) const {
    const int guess = GuessHeight(decor ? decor->Shown : text, width, column);
    if (!IsInterlinear(decor, column))
        return guess;
    // Each line with its two lines under it, and more lines: a column is
    // often wider than its word.
    constexpr double kWiderColumns = 1.3;
    const TGlossLook& look = GlossLook(column);
    const int step = std::max(1, FColumnGuess.at(static_cast<std::size_t>(column)).LineStep);
    return static_cast<int>(guess * kWiderColumns * (step + look.LemmaRow + look.SoundRow + look.LineGap) /
                            step);
}

int TVerseList::GuessHeight(const QString& text, int width, int column) const {
    const TGuessMetrics& guess = FColumnGuess.at(static_cast<std::size_t>(column));
    return EstimateWrappedHeight(static_cast<std::size_t>(text.size()), guess.CharAdvance, width,
                                 guess.FirstLine, guess.LineStep, kUnboundedHeight);
}

void TVerseList::GuessRow(TVerseModel::TVerse& verse) const {
    std::vector<std::vector<int>> cells;
    cells.reserve(verse.Cells.size());
    // Headings are few and short: measured, not guessed.
    int band = HeadingHeight(verse.Decor.get(), FCellWidths.front(), 0);
    for (std::size_t c = 0; c < verse.Cells.size(); ++c) {
        const int column = static_cast<int>(c + 1);
        for (TCellVerse& beside : verse.Cells[c]) {
            beside.Height = GuessVerseHeight(beside.Text, beside.Decor.get(), FCellWidths[c + 1], column);
            beside.Heading = HeadingHeight(beside.Decor.get(), FCellWidths[c + 1], column);
            beside.Layout.reset();
        }
        if (!verse.Cells[c].empty())
            band = std::max(band, verse.Cells[c].front().Heading);
    }
    for (const auto& cell : verse.Cells) {
        auto& heights = cells.emplace_back();
        for (std::size_t i = 0; i < cell.size(); ++i)
            heights.push_back((i == 0 ? band : cell[i].Heading) + cell[i].Height);
    }
    verse.Band = band;
    verse.Height = ParallelRowHeight(
        band + GuessVerseHeight(verse.Text, verse.Decor.get(), FCellWidths.front(), 0), cells);
    verse.Measured = false;
    verse.Layout.reset();
}

void TVerseList::UpdateCellWidths() {
    const int w = NumberWidth();
    // The item as wide as the list's text width was measured for.
    const std::vector<TRect> cells =
        ParallelCellRects(TRect::Sized(0, 0, FMeasuredWidth + VerseTextOffset(w), 0), w, ColumnCount());
    FGutters.assign(cells.size(), 0);
    FCellWidths.assign(cells.size(), 0);
    FCellWidths.front() = cells.front().Width();
    const QFontMetrics metrics = fontMetrics();
    for (std::size_t c = 1; c < cells.size(); ++c) {
        int widest = 0;
        for (const auto& verse : FModel->Verses())
            for (const TCellVerse& beside : verse.Cells[c - 1])
                widest = std::max(widest, metrics.horizontalAdvance(beside.Label));
        FGutters[c] = ParallelGutter(widest, w);
        FCellWidths[c] = ParallelVerseTextRect(cells[c], FGutters[c], 0, 0).Width();
    }
}

std::vector<QRect> TVerseList::CellRects(const QRect& item) const {
    std::vector<QRect> rects;
    for (const TRect& r : ParallelCellRects(ToTRect(item), NumberWidth(), ColumnCount()))
        rects.push_back(ToQRect(r));
    return rects;
}

int TVerseList::Gutter(int column) const {
    return column >= 1 && column < static_cast<int>(FGutters.size())
               ? FGutters[static_cast<std::size_t>(column)]
               : 0;
}

QString TVerseList::Header(int column) const {
    if (FColumns.empty())
        return {};
    return column == 0 ? FMainHeader : FColumns.at(static_cast<std::size_t>(column - 1)).Header;
}

QString TVerseList::ColumnNote(int column) const {
    return FColumns.at(static_cast<std::size_t>(column - 1)).Note;
}

const std::vector<TCellVerse>& TVerseList::Cell(int row, int column) const {
    return FModel->Verse(row).Cells.at(static_cast<std::size_t>(column - 1));
}

QString TVerseList::CellText(int row, int column) const {
    if (column == 0)
        return Text(row);
    QStringList lines;
    for (const TCellVerse& verse : Cell(row, column))
        lines << verse.Label + QLatin1Char(' ') + verse.Text;
    return lines.join(QLatin1Char('\n'));
}

void TVerseList::UpdateHeader() {
    const bool shown = !FColumns.empty();
    const int height = shown ? HeaderHeight(*this) : 0;
    const bool footer = !FFooter->text().isEmpty();
    const int footerHeight = footer ? FFooter->sizeHint().height() : 0;
    setViewportMargins(0, height, 0, footerHeight);
    FHeader->setGeometry(viewport()->x(), viewport()->y() - height, viewport()->width(), height);
    FHeader->setVisible(shown);
    FHeader->update();
    FFooter->setGeometry(viewport()->x(), viewport()->geometry().bottom() + 1, viewport()->width(),
                         footerHeight);
    FFooter->setVisible(footer);
}

void TVerseList::SetFooter(const QString& text) {
    if (text == FFooter->text())
        return;
    FFooter->setText(text);
    UpdateHeader();
}

QString TVerseList::FooterText() const {
    return FFooter->text();
}

bool TVerseList::Measure(int row) {
    TVerseModel::TVerse& verse = FModel->Verse(row);
    if (verse.Measured)
        return false;
    std::vector<std::vector<int>> cells;
    cells.reserve(verse.Cells.size());
    int band = HeadingHeight(verse.Decor.get(), FCellWidths.front(), 0);
    for (std::size_t c = 0; c < verse.Cells.size(); ++c) {
        const int column = static_cast<int>(c + 1);
        for (TCellVerse& beside : verse.Cells[c]) {
            beside.Height =
                VerseTextHeight(beside.Text, beside.Decor.get(), FCellWidths[c + 1], column, &beside.Layout);
            beside.Heading = HeadingHeight(beside.Decor.get(), FCellWidths[c + 1], column);
        }
        if (!verse.Cells[c].empty())
            band = std::max(band, verse.Cells[c].front().Heading);
    }
    for (const auto& cell : verse.Cells) {
        auto& heights = cells.emplace_back();
        for (std::size_t i = 0; i < cell.size(); ++i)
            heights.push_back((i == 0 ? band : cell[i].Heading) + cell[i].Height);
    }
    const int mainHeight =
        band + VerseTextHeight(verse.Text, verse.Decor.get(), FCellWidths.front(), 0, &verse.Layout);
    verse.Band = band;
    const int height = ParallelRowHeight(mainHeight, cells);
    verse.Measured = true;
    --FPending;
    const bool changed = height != verse.Height;
    verse.Height = height;
    return changed;
}

bool TVerseList::MeasureFromStart(qsizetype budget) {
    bool changed = false;
    const int count = Count();
    qsizetype measured = 0;
    for (; FNextRow < count && measured < budget; ++FNextRow) {
        const TVerseModel::TVerse& verse = FModel->Verse(FNextRow);
        if (verse.Measured)
            continue;
        // The budget is the text laid out: the row's cells beside the verse
        // count as much as the verse.
        measured += verse.Text.size();
        for (const auto& cell : verse.Cells)
            for (const TCellVerse& beside : cell)
                measured += beside.Text.size();
        changed |= Measure(FNextRow);
    }
    return changed;
}

void TVerseList::MeasureSlice() {
    if (FPending == 0)
        return;
    const TAnchor anchor = TopAnchor();
    // A verse below the last one on show moves nothing on screen.
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    const int lastShown = bottom.isValid() ? bottom.row() : Count() - 1;
    QElapsedTimer clock;
    clock.start();
    bool changedOnScreen = false;
    while (FNextRow < Count() && clock.nsecsElapsed() < kSliceNanoseconds) {
        if (Measure(FNextRow)) {
            if (FNextRow <= lastShown)
                changedOnScreen = true;
            else
                FLayoutStale = true;
        }
        ++FNextRow;
    }
    if (changedOnScreen || (FLayoutStale && (FPending == 0 || !FLastLayout.isValid() ||
                                             FLastLayout.hasExpired(kLayoutIntervalMs))))
        Relayout(anchor);
    if (FPending > 0)
        FIdleMeasure.start();
}

void TVerseList::LayOut() {
    doItemsLayout();
    FLayoutStale = false;
    FLastLayout.start();
}

TVerseList::TAnchor TVerseList::TopAnchor() const {
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return {};
    const QRect r = visualRect(top);
    return {top.row(), r.top(), r.height()};
}

void TVerseList::Relayout(const TAnchor& anchor) {
    QScopedValueRollback<bool> adjusting(FAdjusting, true);
    LayOut();
    if (anchor.Row < 0 || anchor.Row >= Count())
        return;
    const QRect r = visualRect(FModel->index(anchor.Row, 0));
    // An item cut by the top edge keeps the same share of it above the edge.
    int top = anchor.Top;
    if (top < 0 && anchor.Height > 0)
        top = static_cast<int>(static_cast<qint64>(top) * r.height() / anchor.Height);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + r.top() - top);
}

void TVerseList::MeasureShown(const TAnchor& anchor) {
    if (FLayoutStale)
        Relayout(anchor);
    // Each round measures at least one more item, or ends.
    while (FPending > 0) {
        const QModelIndex first = indexAt(QPoint(0, 0));
        if (!first.isValid())
            return;
        const int bottom = viewport()->height();
        bool changed = false;
        for (int row = first.row(); row < Count(); ++row) {
            if (visualRect(FModel->index(row, 0)).top() >= bottom)
                break;
            changed |= Measure(row);
        }
        if (!changed)
            return;
        Relayout(anchor);
    }
}

bool TVerseList::HasUnmeasuredOnShow() const {
    if (FPending == 0)
        return false;
    const QModelIndex first = indexAt(QPoint(0, 0));
    if (!first.isValid())
        return false;
    const int bottom = viewport()->height();
    for (int row = first.row(); row < Count(); ++row) {
        if (visualRect(FModel->index(row, 0)).top() >= bottom)
            break;
        if (!FModel->Verse(row).Measured)
            return true;
    }
    return false;
}

void TVerseList::Remeasure() {
    const TAnchor anchor = TopAnchor();
    FMeasuredWidth = TextWidth();
    UpdateCellWidths();
    const int count = Count();
    for (int row = 0; row < count; ++row)
        GuessRow(FModel->Verse(row));
    FPending = count;
    FKeptChars = 0;
    FNextRow = 0;
    if (!isVisible()) {
        // Measured before it is painted.
        Relayout(anchor);
        return;
    }
    FMeasureOnPaint = false;
    MeasureFromStart(kMeasureAtOnce);
    Relayout(anchor);
    MeasureShown(anchor);
    if (FPending > 0)
        FIdleMeasure.start();
}

void TVerseList::MeasureBeforePaint() {
    FMeasureOnPaint = false;
    if (FPending == 0 || Count() == 0)
        return;
    if (TextWidth() != FMeasuredWidth) {
        Remeasure();
        return;
    }
    const TAnchor anchor = TopAnchor();
    MeasureFromStart(kMeasureAtOnce);
    Relayout(anchor);
    MeasureShown(anchor);
    if (FPending > 0)
        FIdleMeasure.start();
}

void TVerseList::showEvent(QShowEvent* event) {
    Guarded([&] {
        QListView::showEvent(event);
        // What was filled in or resized while hidden is measured before the
        // list is first painted, as Fill would have measured it: not here,
        // as a window shown maximized or at a size its platform chooses is
        // often given its size only after it was shown.
        if (FPending > 0)
            FMeasureOnPaint = true;
    });
}

void TVerseList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (FAdjusting || !index.isValid() || index.model() != FModel) {
        QListView::scrollTo(index, hint);
        return;
    }
    Guarded([&] {
        // The verse to show is measured first, so that it lands where asked;
        // what then comes into view is measured around it.
        if (Measure(index.row()) || FLayoutStale)
            Relayout(TopAnchor());
        {
            QScopedValueRollback<bool> adjusting(FAdjusting, true);
            QListView::scrollTo(index, hint);
        }
        const QRect r = visualRect(index);
        MeasureShown({index.row(), r.top(), r.height()});
    });
}

void TVerseList::verticalScrollbarValueChanged(int value) {
    QListView::verticalScrollbarValueChanged(value);
    if (!FAdjusting)
        Guarded([&] { MeasureShown(TopAnchor()); });
}

void TVerseList::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QListView::resizeEvent(event);
        if (!FColumns.empty() || !FFooter->text().isEmpty())
            UpdateHeader();
        // A new width, whatever changed it (the window, the toolbar docked at
        // a side, a scroll bar), wraps every verse anew.
        if (!FAdjusting && Count() > 0 && TextWidth() != FMeasuredWidth)
            Remeasure();
    });
}

void TVerseList::changeEvent(QEvent* event) {
    Guarded([&] {
        QListView::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            UpdateFontMetrics();
            if (!FColumns.empty())
                UpdateHeader();
            if (Count() > 0)
                Remeasure();
        }
    });
}

void TVerseList::paintEvent(QPaintEvent* event) {
    Guarded([&] {
        if (FMeasureOnPaint && !FAdjusting)
            MeasureBeforePaint();
        QListView::paintEvent(event);
        // Every way into view measures what it shows; should one be missed,
        // the items are measured and laid out right after this paint.
        if (!FAdjusting && HasUnmeasuredOnShow())
            QMetaObject::invokeMethod(
                this, [this] { Guarded([&] { MeasureShown(TopAnchor()); }); }, Qt::QueuedConnection);
    });
}

void TVerseList::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        // The copy keys copy as the copy command does, with the references;
        // the item view's own copy would take the current verse's bare text.
        if (event->matches(QKeySequence::Copy)) {
            event->accept();
            emit CopyRequested();
            return;
        }
        QListView::keyPressEvent(event);
    });
}

void TVerseList::SyncViewport() {
    // A widget resized while hidden applies its new size (its layout places
    // its children) only when it is next shown. The verses are measured for
    // the width the list will have then: the pending sizes of the list and of
    // the widgets around it are delivered now, outermost first. A shown
    // widget has none pending, and this costs nothing.
    std::vector<QWidget*> chain{this};
    for (QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
        chain.push_back(w->parentWidget());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* w = *it;
        // The event reaches the widget's layout too, which places the children.
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent event(w->size(), QSize());
            QCoreApplication::sendEvent(w, &event);
        }
    }
}

int TVerseList::Count() const {
    return FModel->rowCount();
}

QString TVerseList::Text(int i) const {
    return FModel->Verse(i).Text;
}

const std::string& TVerseList::Item(int i) const {
    return FModel->Verse(i).Item;
}

std::vector<int> TVerseList::SelectedRows() const {
    std::vector<int> rows;
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (selectionModel()->isRowSelected(i, QModelIndex()))
            rows.push_back(i);
    return rows;
}

int TVerseList::MeasuredHeight(int i) const {
    return FModel->Verse(i).Height;
}

bool TVerseList::IsMeasured(int i) const {
    return FModel->Verse(i).Measured;
}

} // namespace lumeria::app
