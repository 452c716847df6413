// The verse list of the main window: one item per verse of the chapter on
// show, each as tall as its word-wrapped text, with the verse number in red
// in a narrow column on the left.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <string>
#include <string_view>
#include <vector>

namespace lumeria::app {

// The verses of the chapter on show, decoded once, with the height each was
// measured to when the chapter was filled in.
class TVerseModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum { HeightRole = Qt::UserRole + 1 };

    struct TVerse {
        std::string Item; // the verse line as the store gave it, Windows-1251
        QString Text;     // the same, decoded for display
        int Height = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void Reset(std::vector<TVerse> verses, int width);
    const TVerse& Verse(int row) const { return FVerses[static_cast<std::size_t>(row)]; }
    // The width of the items the heights were measured for.
    int Width() const { return FWidth; }

private:
    std::vector<TVerse> FVerses;
    int FWidth = 0;
};

// Draws an item: the background, the red "%3d" number 2 pixels in, the text
// from W + 4 (W = width of "999"), and the focus rectangle.
class TVerseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TVerseList : public QListView {
    Q_OBJECT
public:
    explicit TVerseList(QWidget* parent = nullptr);

    // Replaces every item by the given verses (Windows-1251), measuring each
    // at the list's present width; the list then shows the first verse and
    // no verse is selected.
    void Fill(const std::vector<std::string_view>& verses);

    int Count() const;
    // The text of item i, as shown.
    QString Text(int i) const;
    // The string of item i, Windows-1251, unchanged.
    const std::string& Item(int i) const;
    // The rows of the selected items, in list order.
    std::vector<int> SelectedRows() const;
    // The height item i was measured to.
    int MeasuredHeight(int i) const;
    // The width the verse texts are wrapped to at the present width.
    int TextWidth() const;
    // The width of the number column, W.
    int NumberWidth() const;
    // The height of `text` word-wrapped to `width` in the list's font: the
    // one measurement that measuring and drawing share.
    int WrappedHeight(const QString& text, int width) const;

private:
    void SyncViewport();

    TVerseModel* FModel;
};

// The list's font: "Tahoma" at a 13-pixel character height, or a similar
// Cyrillic sans-serif where Tahoma is missing.
QFont VerseFont();

// Decodes Windows-1251 bytes for display.
QString FromCp1251(std::string_view text);

} // namespace lumeria::app
