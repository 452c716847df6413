// The verse list of the main window: one item per verse of the chapter on
// show, each as tall as its word-wrapped text, with the verse number in red
// in a narrow column on the left.
//
// A chapter may hold thousands of long verses, so the list measures only
// what it needs at once: the verses on show (and, for a chapter of ordinary
// size, all of them); a hidden list measures nothing until it is painted.
// The others get a height guessed from their length until they are measured,
// a slice at a time while the program is idle, or sooner when they come into
// view. Whenever heights change, the verse at the
// top of the view keeps its place on screen. A change of the list's width,
// whatever caused it, measures the verses again at the new width.
//
// Beside the main text the list can show other texts in columns of their
// own, under a header naming each text: a row is still one verse of the main
// text, and holds in each further column the verses of that text that the
// numberings line up with it, each under its own number, the row as tall as
// its tallest cell.
//
// Each column draws its verses in the font of its text's script (or the one
// chosen for the text) and in its direction: a Hebrew column runs right to
// left, its numbers at its right edge, its lines aligned on the right.
//
// A verse may carry its text's layer (widgets/VerseLayer.h): the headings
// above it are drawn at the top of its row, over the verse's own cell,
// neither numbered nor highlighted with the verse, and a click on them
// selects nothing; the verse's number and text start below them. In a row of
// texts side by side, the headings above the row's first verses take one
// band as tall as the tallest of them, so the verses still start side by
// side. The words of Jesus are drawn in red, the notes' markers in the link
// colour; pointing at a marker or at a Strong's-tagged word shows what it
// holds, and a click opens it (LinkActivated, StrongActivated).
//
// With the interlinear view, a verse whose text has Strong's-tagged words is
// laid out in word cells: under each tagged word its original word (in the
// font of its script, Greek or Hebrew) and its transliteration, each centred
// in a column as wide as the widest of the three; the columns wrap as units.
// A column that runs right to left shows its verses as before.
#pragma once

#include "core/text_encoding.h"
#include "core/versification.h"
#include "support/FoundWords.h"
#include "widgets/VerseLayer.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QListView>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QTextLayout;

namespace lumeria::app {

// A verse of a text shown beside the main one, in one cell of the list.
struct TCellVerse {
    std::string Item; // its line, Windows-1251
    QString Label;    // its number in its own text: "1", or "23:1"
    QString Text;     // its line, decoded
    int Height = 0;   // the text's wrapped height in the cell (or a guess)
    TVerseRef Ref;    // where it is in its text
    // In a column of a font of its own: the text as laid out when measured,
    // drawn as it is (shaping it once).
    std::shared_ptr<QTextLayout> Layout;
    // Its text's layer, or null; and the height of its headings (the first
    // verse of a cell has them in the row's band instead).
    std::shared_ptr<const TVerseDecor> Decor;
    int Heading = 0;

    bool operator==(const TCellVerse& o) const {
        return Item == o.Item && Label == o.Label && Decor == o.Decor;
    }
};

// How a column's verses are drawn. The size follows the list's font (the
// reader's text size): a column's font is `Scale` times as large.
struct TColumnLook {
    QString Family;   // the text's font family; empty: the list's own font
    QString Style;    // its style name ("Bold", "Italic"); empty: regular
    double Scale = 1; // the size against the list's font
    bool RightToLeft = false;

    bool operator==(const TColumnLook& o) const {
        return Family == o.Family && Style == o.Style && Scale == o.Scale && RightToLeft == o.RightToLeft;
    }
    bool operator!=(const TColumnLook& o) const { return !(*this == o); }
};

// A text beside the main one: its header, and for each verse of the main
// chapter the verses of its cell (none where it has none).
struct TListColumn {
    QString Header;
    QString Note; // shown when pointing at the header: why the column is empty
    TColumnLook Look;
    std::vector<std::vector<TCellVerse>> Rows;
};

// The verses of the chapter on show, decoded once, with the height of each:
// measured, or guessed until it is.
class TVerseModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum { HeightRole = Qt::UserRole + 1 };

    struct TVerse {
        std::string Item;                         // the verse line as the store gave it, Windows-1251
        QString Text;                             // the same, decoded for display
        int Height = 0;                           // the row's: the tallest of its cells
        bool Measured = false;                    // Height is the text's wrapped height, not a guess
        std::shared_ptr<QTextLayout> Layout;      // as TCellVerse::Layout
        std::shared_ptr<const TVerseDecor> Decor; // its text's layer, or null
        int Band = 0;                             // the height of the headings at the top of the row
        // The cells of the texts beside the main one, in column order.
        std::vector<std::vector<TCellVerse>> Cells;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces the verses through `edit`, which may keep what it finds, as
    // one reset of the model.
    void Reset(const std::function<void(std::vector<TVerse>&)>& edit);
    const TVerse& Verse(int row) const { return FVerses[static_cast<std::size_t>(row)]; }
    TVerse& Verse(int row) { return FVerses[static_cast<std::size_t>(row)]; }
    const std::vector<TVerse>& Verses() const { return FVerses; }

private:
    std::vector<TVerse> FVerses;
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

    // Replaces every item by the given verses (in `encoding`), at the list's
    // present width; the list then shows the first verse and no verse is
    // selected. The verses on show are measured before this returns (on a
    // hidden list, before it is first painted once shown).
    // With `columns`, each a text beside the main one with a row for each of
    // `verses`, the list shows them in columns under a header, the main
    // text's first under `mainHeader`. The main text's verses are drawn as
    // `mainLook` says.
    // `decor` holds the main text's layer of each verse (null, or missing,
    // for a verse without); the columns' verses carry theirs.
    void Fill(const std::vector<std::string_view>& verses, const QString& mainHeader = QString(),
              std::vector<TListColumn> columns = {}, ETextEncoding encoding = ETextEncoding::Cp1251,
              const TColumnLook& mainLook = {}, std::vector<std::shared_ptr<const TVerseDecor>> decor = {});

    // How column `column` (0: the main text) is drawn, and the font and the
    // text options its verses are laid out and drawn with.
    const TColumnLook& Look(int column) const;
    QFont ColumnFont(int column) const;
    QTextOption ColumnTextOption(int column) const;
    // Where a verse's number and its text are drawn: in column 0 within the
    // item `item`, else in the block from `top` down, `height` tall, of the
    // cell. A right-to-left column has them mirrored: the number at its
    // right edge.
    struct TVersePlace {
        QRect Number;
        int NumberAlign; // Qt::Alignment of the number in its rect
        QRect Text;
    };
    TVersePlace MainVersePlace(const QRect& item) const;
    // The main text's verse `row` as laid out when measured; null when it
    // is drawn afresh.
    const QTextLayout* MainLayout(int row) const { return FModel->Verse(row).Layout.get(); }
    // Draws `text` in column `column` in `rect`, from `layout` when it was
    // laid out at that width, the words `found` (when given) marked.
    void DrawText(QPainter& painter, const QRect& rect, const QString& text, int column,
                  const QTextLayout* layout, const TFoundWords* found = nullptr) const;
    TVersePlace CellVersePlace(const QRect& cell, int column, int top, int height) const;

    // The height of the headings at the top of row `row`: its number and
    // text start that far below the row's top. 0 for a row without.
    int Band(int row) const { return FModel->Verse(row).Band; }
    // The main text's verse `row` with its layer; null without.
    const TVerseDecor* Decor(int row) const { return FModel->Verse(row).Decor.get(); }
    // Where in the viewport the headings of row `row` are drawn (empty for
    // none), at the present place of the list.
    QRect HeadingRect(int row) const;
    // What a point of the viewport is on: the headings at the top of a row,
    // or a spot of a verse (a note's marker, a Strong's-tagged word).
    struct TLayerHit {
        int Row = -1;
        int Column = 0;
        bool Heading = false;
        const TVerseDecor* Decor = nullptr;
        const TLayerSpot* Spot = nullptr;
        QRect Rect; // the verse's text, in the viewport
    };
    TLayerHit HitAt(const QPoint& pos) const;
    // The middle of spot `spot` of the verse of row `row` in column
    // `column` (its first verse there), in the viewport; (-1, -1) when it
    // is not laid out there.
    QPoint SpotCenter(int row, int column, int spot) const;
    // Shows what the spot of `hit` holds, as a click on it does: a note in
    // a popup below `at` (global), whose links emit LinkActivated; a
    // Strong's-tagged word its numbers, and emits StrongActivated.
    void OpenSpot(const TLayerHit& hit, const QPoint& at);
    // What pointing at a Strong's-tagged word shows: a gloss of its numbers
    // (blank-separated); where it gives none, the numbers themselves.
    void SetStrongGloss(std::function<QString(const QString& numbers)> gloss) {
        FStrongGloss = std::move(gloss);
    }
    // The popup that shows a note (and its text); null until one was shown.
    QWidget* NotePopup() const { return FPopup; }
    QString NotePopupText() const;

    // The headings of `decor` (none for null): their height at `width` in
    // column `column`, and their font.
    int HeadingHeight(const TVerseDecor* decor, int width, int column) const;
    QFont HeadingFont(int column) const;
    // Draws the headings of `decor` in `rect`.
    void DrawHeading(QPainter& painter, const QRect& rect, const TVerseDecor& decor, int column,
                     const QColor& color) const;
    // Draws a verse with its layer in `rect`: the words of Jesus and the
    // markers in their colours, the words `found` (when given) marked.
    void DrawDecorated(QPainter& painter, const QRect& rect, const TVerseDecor& decor, int column,
                       const QTextLayout* layout, bool selected, const QPalette& palette,
                       const TFoundWords* found = nullptr) const;
    // Whether `decor` is laid out in interlinear cells in column `column`.
    bool IsInterlinear(const TVerseDecor* decor, int column) const;
    // Where the tagged words of the verse of row `row` in column `column`
    // (its first verse there) are drawn, in the viewport, each with the
    // lines under it; in the order of TVerseDecor::Interlinear. Empty when
    // the verse is not shown in cells. Pointing at the lines under a word,
    // or clicking them, is as pointing at the word or clicking it.
    struct TGlossPlace {
        QRect Word;
        QRect Lemma;
        QRect Transliteration;
        std::size_t Index = 0; // of the word in TVerseDecor::Interlinear
    };
    std::vector<TGlossPlace> GlossPlaces(int row, int column) const;
    // The columns on show: 1 for the main text alone.
    int ColumnCount() const { return 1 + static_cast<int>(FColumns.size()); }
    // The header of column `column` (0: the main text); empty for a list of
    // one text.
    QString Header(int column) const;
    // Why column `column` (from 1) is empty; empty when it is not.
    QString ColumnNote(int column) const;
    // The verses of the cell of row `row` in column `column` (from 1).
    const std::vector<TCellVerse>& Cell(int row, int column) const;
    // The cell as shown: column 0 the verse's text, a further column each
    // of its verses as "<number> <text>", one a line.
    QString CellText(int row, int column) const;
    // Where the cells of a row lie across the list, at the present width.
    std::vector<QRect> CellRects(const QRect& item) const;
    // The gutter of column `column` (from 1): its widest number and a gap.
    int Gutter(int column) const;
    // The header over the columns; hidden for a list of one text.
    QWidget* HeaderWidget() const { return FHeader; }

    int Count() const;
    // The text of item i, as shown.
    QString Text(int i) const;
    // The string of item i, Windows-1251, unchanged.
    const std::string& Item(int i) const;
    // The rows of the selected items, in list order.
    std::vector<int> SelectedRows() const;
    // The height item i has in the list: measured at the present width, or
    // a guess while IsMeasured(i) is false.
    int MeasuredHeight(int i) const;
    bool IsMeasured(int i) const;
    // How many items are still to be measured at the present width.
    int PendingCount() const { return FPending; }
    // The width the verse texts are wrapped to at the present width.
    int TextWidth() const;
    // The width of the number column, W.
    int NumberWidth() const;
    // The height of `text` word-wrapped to `width` in the list's font (in
    // the font of column `column`): the one measurement that measuring and
    // drawing share.
    int WrappedHeight(const QString& text, int width) const;
    int WrappedHeight(const QString& text, int width, int column) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The verses that carry a bookmark, by row, each with the text shown
    // when pointing at its mark. Fill clears them.
    void SetMarks(QHash<int, QString> marks);
    bool IsMarked(int row) const { return FMarks.contains(row); }
    QString MarkText(int row) const { return FMarks.value(row); }
    // The square, in item coordinates, where a verse's mark is drawn.
    static QRect MarkRect(const QRect& item);

    // The words a search found in the main text's verses on show, by row:
    // marked as the search window marks them, on a selected verse too (the
    // verse a result opened is selected). Fill clears them.
    void SetFoundWords(TChapterFoundWords words);
    // Row `row`'s found words; null when it has none.
    const TFoundWords* FoundWords(int row) const;

    // A link under the verses, no verse itself (not numbered, selected or
    // copied): `text`, shown as plain text, or none when empty. A click on it
    // emits FooterClicked. Fill leaves it as it is.
    void SetFooter(const QString& text);
    QString FooterText() const;
    QAbstractButton* FooterButton() const { return FFooter; }

signals:
    // Ctrl+C (the platform's copy keys): the window copies the selected
    // verses as its copy command does.
    void CopyRequested();
    // The link under the verses was clicked.
    void FooterClicked();
    // A link of a note was clicked: the OSIS reference `osis`, in the
    // numbering of column `column`'s text (0: the main text).
    void LinkActivated(int column, const QString& osis);
    // A Strong's-tagged word was clicked: its numbers (blank-separated) and
    // its morphology (or empty). Where the lexicon entry is to be opened.
    void StrongActivated(const QString& numbers, const QString& morphology);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void verticalScrollbarValueChanged(int value) override;

private:
    // A place on screen to keep while heights change: the item `Row`, whose
    // top was at `Top` in the viewport when it was `Height` tall.
    struct TAnchor {
        int Row = -1;
        int Top = 0;
        int Height = 0;
    };

    // What a guess at a height in one column's font goes by.
    struct TGuessMetrics {
        int FirstLine = 0, LineStep = 0;
        double CharAdvance = 0;
    };

    void SyncViewport();
    void UpdateFontMetrics();
    // The fonts of the columns, for their looks and the list's font.
    void UpdateColumnFonts();
    int GuessHeight(const QString& text, int width, int column) const;
    // The same for a verse, as it is laid out with `decor`.
    int GuessVerseHeight(const QString& text, const TVerseDecor* decor, int width, int column) const;
    // Whether column `column` is drawn in the list's own font, left to right.
    bool PlainColumn(int column) const;
    // Lays `text` out in column `column`'s font and direction, `width` wide:
    // its height, and into `keep` (when given) the layout.
    // With `decor`, its text with its markers' formats.
    int LayOutText(const QString& text, int width, int column, std::shared_ptr<QTextLayout>* keep,
                   const TVerseDecor* decor = nullptr) const;
    // Lays `decor`'s verse out in interlinear cells `width` wide into
    // `layout`: each cell a line of its own, placed in its column; its height.
    int LayOutCells(const TVerseDecor& decor, int width, int column, QTextLayout& layout) const;
    // The glosses of a verse laid out in cells: each tagged word's lines
    // under it, at `origin`; with `painter`, drawn there too.
    std::vector<TGlossPlace> PlaceGlosses(const TVerseDecor& decor, int column, const QTextLayout& layout,
                                          const QPoint& origin, QPainter* painter) const;
    // A line under a word as drawn in column `column` (`kind`: 'G', 'H' for
    // an original word in its script, 0 for a number in its stead, 't' for
    // a transliteration), prepared once for drawing.
    const QStaticText& GlossText(int column, char kind, const QString& text) const;
    const QFont& GlossFont(int column, char kind) const;
    // The size GlossText's text has, measured once the way the static text
    // lays it out (one line, its leading included) without preparing it to
    // be drawn: every cell of a chapter is measured to find where its lines
    // wrap, while only the verses on screen are drawn.
    QSizeF GlossSize(int column, char kind, const QString& text) const;
    // The height of a verse's text (with its layer, when it is drawn with
    // it), keeping its layout in `keep` when the budget allows.
    int VerseTextHeight(const QString& text, const TVerseDecor* decor, int width, int column,
                        std::shared_ptr<QTextLayout>* keep);
    // The layout a verse is drawn with at `width`: `kept` when it is laid
    // out at that width, else laid out afresh into `fresh`.
    const QTextLayout* HitLayout(const QString& text, const TVerseDecor& decor, int width, int column,
                                 const QTextLayout* kept, std::shared_ptr<QTextLayout>& fresh) const;
    // Where each verse of row `row` is drawn: column, the verse (0 for the
    // main one's and a cell's first), its text rect and its decor.
    struct TVerseBox {
        int Column;
        int Index;
        QRect Text;
        const QString* Shown;
        const TVerseDecor* Decor;
        const QTextLayout* Layout;
    };
    std::vector<TVerseBox> VerseBoxes(int row, const QRect& item) const;
    // Whether a layout of `chars` characters more is kept, and counts it.
    bool KeepLayout(qsizetype chars);
    // Guesses the heights of row `row` and its cells at the widths measured for.
    void GuessRow(TVerseModel::TVerse& verse) const;
    // The widths of the cells and the gutters, for FMeasuredWidth.
    void UpdateCellWidths();
    // Shows the header over the columns, or hides it.
    void UpdateHeader();
    // Drops every height measured at another width; the item at the top of
    // the view stays there.
    void Remeasure();
    // Measures item `row` at the present width; true when its height changed.
    bool Measure(int row);
    // Measures items from the first not yet measured while fewer than
    // `budget` characters (of verses and their cells) have been measured;
    // true when a height changed.
    bool MeasureFromStart(qsizetype budget);
    // Measures the items on show until all of them are measured, laying the
    // list out again with `anchor` in place after each change.
    void MeasureShown(const TAnchor& anchor);
    // Measures what was filled in or resized while the list was hidden, as
    // Fill would have; runs before the list is first painted once shown.
    void MeasureBeforePaint();
    // Measures a slice of the items not yet measured; runs while idle.
    void MeasureSlice();
    // Lays the list out again with `anchor` in place.
    void Relayout(const TAnchor& anchor);
    void LayOut();
    TAnchor TopAnchor() const;
    bool HasUnmeasuredOnShow() const;

    TVerseModel* FModel;
    QWidget* FHeader;
    QAbstractButton* FFooter;
    QString FMainHeader;
    ETextEncoding FEncoding = ETextEncoding::Cp1251; // of the verses on show
    // The texts beside the main one: their headers and notes (the cells are
    // in the model's rows).
    std::vector<TListColumn> FColumns;
    TColumnLook FMainLook;
    std::vector<QFont> FColumnFonts;         // each column's font (0: the main text's)
    std::vector<TGuessMetrics> FColumnGuess; // and what guesses in it go by
    // NumberWidth() as measured last, in this font at this resolution.
    mutable int FNumberWidth = -1;
    mutable QFont FNumberWidthFont;
    mutable int FNumberWidthDpi = 0;
    // How the lines under the words of each column are drawn.
    struct TGlossLook {
        QFont Greek, Hebrew, Plain, Sound;
        int LemmaRow = 0, SoundRow = 0; // their rows' heights
        int Gap = 0;                    // between two columns of a line
        int LineGap = 0;                // between two lines
    };
    // Each column's, made on first use (GlossLook) and dropped when the
    // fonts change.
    mutable std::vector<TGlossLook> FGlossLooks;
    const TGlossLook& GlossLook(int column) const;
    mutable QHash<QString, QStaticText> FGlossTexts; // by column, kind and text
    mutable QHash<QString, QSizeF> FGlossSizes;      // by column, kind and text
    qsizetype FKeptChars = 0;                        // of the layouts kept at the width measured for
    std::vector<int> FCellWidths;                    // the text width of each column's cells
    std::vector<int> FGutters;                       // the gutter of each column (0: the main text's)
    QHash<int, QString> FMarks;
    TChapterFoundWords FFoundWords;
    QWidget* FPopup = nullptr;
    std::function<QString(const QString&)> FStrongGloss;
    QLabel* FPopupText = nullptr;
    int FPopupColumn = 0;
    // The spot a press of the mouse was on: its row, column and stretch.
    struct TPressed {
        int Row = -1, Column = 0, From = -1;
    } FPressed;
    QTimer FIdleMeasure;
    int FMeasuredWidth = -1; // the text width the heights are measured at
    int FPending = 0;        // items not yet measured
    int FNextRow = 0;        // every item above it is measured
    bool FAdjusting = false; // the list is laying itself out again
    // Shown with items not measured: they are measured before its next paint.
    bool FMeasureOnPaint = false;
    // Verses below the view changed height since the last layout.
    bool FLayoutStale = false;
    QElapsedTimer FLastLayout;
};

// The list's font: "Tahoma" at a 13-pixel character height, or a similar
// Cyrillic sans-serif where Tahoma is missing.
QFont VerseFont();

} // namespace lumeria::app
