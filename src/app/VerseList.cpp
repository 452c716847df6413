/*
 * Lists verses as word-wrapped rows whose heights are measured once, in Fill, and not while
 * painting. Fill decodes each Windows-1251 string, measures it in the list's font at the present
 * text width, and hands the batch to the model together with the viewport width. The delegate's
 * sizeHint reads those stored numbers back, while paint wraps the same text again inside the
 * item's rectangle. The two agree only while font, width and alignment flags stay equal, and only
 * Fill refreshes the heights, so a lasting change of width calls for another Fill.
 */
#include "VerseList.h"

#include "Guard.h"
#include "core/cp1251.h"
#include "core/verse_layout.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace lumeria::app {

namespace {

// A rectangle tall enough for any verse: layout is bounded by width only.
constexpr int kUnboundedHeight = 1 << 24;

// The far edges lie one past the last pixel, which QRect::right() and bottom() do not give: a
// QRect at 0 and 100 wide yields 100 here, where right() would say 99.
TRect ToTRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

QFont VerseFont() {
    // The family is looked up on the first call and kept; Qt's font database needs the application
    // object to exist by then.
    static const QString family = [] {
        for (const char* name : {"Tahoma", "DejaVu Sans", "Liberation Sans"})
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        return QString::fromLatin1("Sans Serif");
    }();
    QFont font(family);
    // A size in pixels, unlike one in points, does not change with the screen's DPI setting.
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString FromCp1251(std::string_view text) {
    // Windows-1251 has one byte per character, so the length is known beforehand; the buffer
    // starts uninitialized and the loop has to write every position.
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* p = out.data();
    // The byte must be unsigned: 0xC0, the letter А, would be -64 as a signed char and miss its
    // place in the code page.
    for (unsigned char byte : text)
        *p++ = QChar(static_cast<char16_t>(Cp1251ToUnicode(byte)));
    return out;
}

int TVerseModel::rowCount(const QModelIndex& parent) const {
    // A list is flat: a valid parent is a verse, and verses have no children.
    return parent.isValid() ? 0 : static_cast<int>(FVerses.size());
}

QVariant TVerseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TVerse& v = Verse(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return v.Text;
    case HeightRole:
        return v.Height;
    default:
        return {};
    }
}

// The width changes inside the reset as well, so a view that asks for size hints after
// endResetModel gets heights and width of the same filling.
void TVerseModel::Reset(std::vector<TVerse> verses, int width) {
    beginResetModel();
    FVerses = std::move(verses);
    FWidth = width;
    endResetModel();
}

void TVerseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    Guarded([&] {
        // The font and the number column's width come from the list itself, so an item painted for
        // another kind of widget is left blank.
        auto* list = qobject_cast<const TVerseList*>(option.widget);
        if (!list)
            return;
        painter->save();
        painter->setFont(list->font());
        const TRect item = ToTRect(option.rect);
        const int w = list->NumberWidth();
        const bool selected = option.state & QStyle::State_Selected;
        // The selection keeps the highlight colour when the list is not focused.
        const QPalette::ColorGroup group = QPalette::Active;
        painter->fillRect(option.rect,
                          option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));

        painter->setPen(QColor(255, 0, 0));
        painter->drawText(ToQRect(VerseNumberRect(item)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          QString::fromLatin1(VerseNumberText(index.row()).c_str()));

        // Black and white are fixed here, whereas the background behind them comes from the
        // palette.
        painter->setPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0));
        painter->drawText(ToQRect(VerseTextRect(item, w)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());

        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect;
            // Some styles draw the focus frame only after keyboard navigation; this flag makes it
            // appear after a click too.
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
        if (!model)
            return;
        // The width is the one given to Reset, not the option's; a foreign model leaves the size
        // at 0 by 0.
        size = QSize(model->Width(), index.data(TVerseModel::HeightRole).toInt());
    });
    (void)option;
    return size;
}

TVerseList::TVerseList(QWidget* parent) : QListView(parent), FModel(new TVerseModel(this)) {
    setObjectName(QStringLiteral("ListBox"));
    // The font is set before anything is measured, since NumberWidth and WrappedHeight both read
    // the list's font metrics.
    setFont(VerseFont());
    setModel(FModel);
    // setModel and setItemDelegate take no ownership; model and delegate are freed as children of
    // the list.
    setItemDelegate(new TVerseDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With uniform sizes Qt would give every row the height of one item, though wrapped verses
    // differ.
    setUniformItemSizes(false);
    // Scrolling by pixels lets the reader move through a verse taller than the viewport.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The scroll bar is always there, so the width the verses are measured
    // for is the width they are drawn at, however long the chapter.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSpacing(0);
}

int TVerseList::NumberWidth() const {
    return fontMetrics().horizontalAdvance(QString::fromLatin1(kNumberColumnSample));
}

int TVerseList::TextWidth() const {
    return VerseTextWidth(0, viewport()->width(), NumberWidth());
}

int TVerseList::WrappedHeight(const QString& text, int width) const {
    // The flags must equal those paint draws with, or lines would break elsewhere than measured.
    return fontMetrics()
        .boundingRect(QRect(0, 0, width, kUnboundedHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      text)
        .height();
}

void TVerseList::Fill(const std::vector<std::string_view>& verses) {
    // The former state is put back at the end, so a caller that had already switched updates off
    // keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // This has to precede TextWidth, which reads the viewport's width.
    SyncViewport();
    const int width = TextWidth();
    std::vector<TVerseModel::TVerse> items;
    items.reserve(verses.size());
    for (std::string_view v : verses) {
        // Both strings are copies, so the caller's views need to live only until Fill returns. The
        // height waits for the next line because it is measured on the decoded text.
        TVerseModel::TVerse item{std::string(v), FromCp1251(v), 0};
        item.Height = WrappedHeight(item.Text, width);
        items.push_back(std::move(item));
    }
    // The model gets the full item width, number column included, not the narrower text width used
    // for wrapping.
    FModel->Reset(std::move(items), viewport()->width());
    clearSelection();
    scrollToTop();
    setUpdatesEnabled(updates);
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
    // Outermost first, because a parent's layout may resize its child, whose own event must then
    // carry the final size.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* w = *it;
        // The event reaches the widget's layout too, which places the children.
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            // Cleared before sending, so that Qt does not deliver the same resize again when the
            // widget is shown.
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent event(w->size(), QSize());
            QCoreApplication::sendEvent(w, &event);
        }
    }
}

int TVerseList::Count() const {
    return FModel->rowCount();
}

// The index is not checked: i must lie from 0 to Count() - 1, here as in Item and MeasuredHeight.
QString TVerseList::Text(int i) const {
    return FModel->Verse(i).Text;
}

const std::string& TVerseList::Item(int i) const {
    return FModel->Verse(i).Item;
}

std::vector<int> TVerseList::SelectedRows() const {
    std::vector<int> rows;
    // Asking row by row gives ascending order, which the selection model's own lists do not
    // promise.
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (selectionModel()->isRowSelected(i, QModelIndex()))
            rows.push_back(i);
    return rows;
}

int TVerseList::MeasuredHeight(int i) const {
    return FModel->Verse(i).Height;
}

} // namespace lumeria::app
