// The "Поиск" window: a non-modal window over the main window that finds
// verses of the main text by words or goes to a reference. It searches the
// index the reading session keeps (TSearchIndexKeeper) and follows it: until
// the index is ready the window says so, and the query typed meanwhile runs
// as soon as it is. Words are found with the forms of the text's language.
#pragma once

#include "core/search.h"
#include "support/FoundWords.h"

#include <QAbstractListModel>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace lumeria::app {

class TSearchIndexKeeper;

// The verses of one search result, each row painted on demand.
class TSearchResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void Reset(std::shared_ptr<const TSearchIndex> index, TSearchResult result);
    // The name of a book in the references.
    void SetBookName(std::function<QString(int book)> name) { FBookName = std::move(name); }
    const TSearchResult& Result() const { return FResult; }
    const TSearchIndex* Index() const { return FIndex.get(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: "Бытие 1:3  И сказал Бог: …"; ToolTipRole: the same.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The parts of a row: the reference ("Бытие 1:3"), the verse text, and
    // the matched words as (start, length) in the text.
    QString Reference(int row) const;
    QString Text(int row) const;
    std::vector<TWordSpan> Spans(int row) const;
    TVersePlace Place(int row) const;
    // The matched words of verse `id` of the index, in its decoded text.
    TFoundWords FoundWords(std::uint32_t id) const;

private:
    std::shared_ptr<const TSearchIndex> FIndex;
    TSearchResult FResult;
    std::function<QString(int book)> FBookName;
};

// Draws a row on one line: the reference in bold, two blanks, the verse
// with its matched words marked, cut with "…" where the row ends. When the
// first matched word would fall past the row's end, the verse is shown
// from a few words before it, after a "…".
class TSearchResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The background of a matched word under `palette`: a yellow as light
    // or as dark as the palette's base, so the palette's text stays
    // readable on it.
    static QColor MarkColor(const QPalette& palette);
    // Where the shown part of `text` begins (0: at its start) so that the
    // word ending at `matchEnd` fits in `width` pixels after a "…", in
    // `metrics`.
    static int SnippetStart(const QString& text, int matchStart, int matchEnd, const QFontMetrics& metrics,
                            int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TSearchWindow : public QWidget {
    Q_OBJECT
public:
    // Opens verses first..last (0, 0: the whole chapter) of a chapter in the
    // reading window.
    using OpenHandler = std::function<void(int book, int chapter, int firstVerse, int lastVerse)>;
    // Told, once a result has opened its chapter, the words the results
    // found in that chapter's verses, to be marked there.
    using MarkHandler = std::function<void(int book, int chapter, const TChapterFoundWords& words)>;

    // Searches `index`, which outlives the window; `currentBook` tells the
    // book being read (for the book scope).
    TSearchWindow(TSearchIndexKeeper& index, std::function<int()> currentBook, OpenHandler open,
                  QWidget* parent = nullptr);
    // With an index of its own, of the text whose book files `fileMask`
    // names as the store takes them, in `language` (an ISO 639 code,
    // TWordFormsLanguage::For).
    TSearchWindow(const std::string& fileMask, const std::string& language, std::function<int()> currentBook,
                  OpenHandler open, QWidget* parent = nullptr);
    // A Russian text.
    TSearchWindow(const std::string& fileMask, std::function<int()> currentBook, OpenHandler open,
                  QWidget* parent = nullptr);
    ~TSearchWindow() override;

    // Components.
    QLineEdit* Query = nullptr;
    QComboBox* Scope = nullptr; // rows in the order of TSearchScope
    QCheckBox* WordForms = nullptr;
    // Words compared without their diacritics (a text in UTF-8; on by
    // default, kept in the settings).
    QCheckBox* IgnoreMarks = nullptr;
    QLabel* CountLabel = nullptr;
    QListView* Results = nullptr;
    QPushButton* CopyButton = nullptr;
    QLabel* NoteLabel = nullptr; // books left out

    // The main text is now the one at `fileMask`, in `language`: the index
    // is built anew off the GUI thread (TSearchIndexKeeper::SetMainText).
    // Meanwhile the window stays open and takes queries, which run once the
    // new index is ready; the results of the text before are cleared.
    void SetMainText(const std::string& fileMask, const std::string& language,
                     ETextEncoding encoding = ETextEncoding::Cp1251);

    bool IsIndexReady() const;
    // Whether the forms of the index's words are grouped (else a word
    // finds the forms sharing its stem); the query runs again when they are.
    bool AreWordFormsReady() const;
    // The reading window's verses, in screen coordinates: when there is no
    // room beside the reading window the window first opens over them, off
    // its toolbar.
    void SetVersesArea(const QRect& area) { FVersesArea = area; }
    // The file the grouped word forms of a language's text are kept in
    // between runs: in the per-user cache folder; empty when there is none.
    static std::string WordFormsCacheFile(const std::string& language = "ru");
    const TSearchResultModel& Model() const { return *FModel; }

    // How the main text names its books, in the results,
    // the copies and the messages; the catalogue's names until told.
    void SetBookName(std::function<QString(int book)> name);

    void SetMarkHandler(MarkHandler mark) { FMark = std::move(mark); }
    // The words the results found in the verses of a chapter (none for a
    // reference).
    TChapterFoundWords FoundInChapter(int book, int chapter) const;

    // Runs the query in the field now (instead of after the typing pause).
    void RunSearch();
    // Opens the verse of result row `row` in the reading window.
    void OpenResult(int row);
    // Places the selected results on the clipboard, "[Бытие 1:3] …" CR LF.
    void CopySelected();

    static constexpr int kTypingPause = 200; // ms after the last key before the search runs

signals:
    // The index was built (or failed to be).
    void indexReady();
    // The word forms were grouped.
    void wordFormsReady();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What the index keeper tells: a build began, the index of the text
    // before is gone, the index was built (or failed to be), the word forms
    // were grouped.
    void IndexBuildStarted();
    void IndexCleared();
    void IndexBuilt();
    void WordFormsPrepared();
    // Names the book being read in the book scope's entry.
    void UpdateBookScope();
    // Places the window beside the reading window on its first show, off
    // its toolbar, and within the screen.
    void Place();
    void QueryEntered();
    TSearchOptions Options() const;
    void LoadSettings();
    void SaveSettings() const;
    void UpdateButtons();

    std::function<int()> FCurrentBook;
    OpenHandler FOpen;
    MarkHandler FMark;
    std::function<QString(int book)> FBookName;
    TSearchIndexKeeper& FIndex;
    TSearchResultModel* FModel = nullptr;
    QTimer FTypingTimer;
    bool FEnterPending = false; // Enter pressed before the index was ready
    QRect FVersesArea;
    bool FPlaced = false;
};

} // namespace lumeria::app
