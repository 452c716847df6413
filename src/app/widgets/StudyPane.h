// The study pane: a dock beside the verse list showing a commentary's entry
// on the verse the reader is at. The verse comes in the main text's
// numbering and is carried into the commentary's through the same mapping
// the parallel columns use, so that under the Synodal text Psalm 22 shows
// the comment every English commentary gives on Psalm 23. An entry on a
// passage is shown for each verse of it, its range named in the pane's
// title; a reference in the entry is a link, followed in the main text's
// numbering.
//
// Only the entry on show is read (TCommentary reads by seek); the text is
// drawn from the entry's markup runs, each run's text escaped, so that
// nothing a module holds is taken as markup.
//
// The pane's contents (its tabs, the chooser, the entry's view and the
// dictionary page) are made when the pane is first shown or first asked
// for them: most starts never open it. Until then the pane keeps only the
// lists of texts, the commentary chosen and the verse.
#pragma once

#include "core/reference.h"
#include "core/study_texts.h"
#include "core/versification.h"

#include <QDockWidget>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QTabWidget;
class QTimer;
class QTextBrowser;
class QUrl;

namespace lumeria::app {

class TDictionaryPage;

// A commentary or dictionary the pane offers.
struct TStudyText {
    QString id;        // the library's id of the text
    QString shortName; // what the chooser shows
    QString folder;    // the folder of its store
    // Which import of it is in the folder (its manifest's time of writing):
    // a text imported again in its place is read again.
    qint64 version = 0;

    bool operator==(const TStudyText& o) const {
        return id == o.id && shortName == o.shortName && folder == o.folder && version == o.version;
    }
};

// A place the pane asks the reader to show, in the main text's numbering.
struct TStudyJump {
    int book = 0;
    int chapter = 0;
    int firstVerse = 0; // 0: the chapter from its top
    int lastVerse = 0;
};

// The numbering a study text's places are in: its manifest's, else the
// KJV's, which SWORD takes for a module that names none (Nave's topics and
// the Strong's lexicons state none).
std::string StudyVersification(const TStudyManifest& manifest);

// Where a reference `osis` of a text numbered `from` takes a reader of a
// main text numbered `to`: the verses holding it there, within the chapter
// its first verse goes to (a whole chapter: its top). None for what is no
// place of the Bible.
std::optional<TStudyJump> StudyJumpTo(const std::string& osis, const std::string& from,
                                      const std::string& to);

// Where a long entry's markup is cut to be shown a part at a time: the end
// of the first paragraphs from byte `from` that come to `size` bytes or
// more, at a paragraph break (a blank line) outside every element, past
// the break; the markup's size when no such break follows.
std::size_t LayerMarkupCut(std::string_view markup, std::size_t from, std::size_t size);

// HTML for layer markup: each run's text escaped, italics and bold kept, a
// line end a line break, a blank line a new paragraph; the run of a <ref>
// becomes a link to "#ref<N>", N the index of its `to` in `targets` (to
// which it is appended). The whole is one "<p>..</p>".
QString StudyMarkupHtml(std::string_view markup, std::vector<std::string>& targets);

class TStudyPane : public QDockWidget {
    Q_OBJECT
public:
    explicit TStudyPane(QWidget* parent = nullptr);
    ~TStudyPane() override;

    // The commentaries of the library, in the chooser's order. The one
    // chosen stays when the list still holds it; otherwise the first one is
    // taken (none: the pane says the library has none). The same list again
    // changes nothing; a text of a new version is read again.
    void SetCommentaries(const std::vector<TStudyText>& texts);
    // Chooses commentary `id` (ignored when the list lacks it).
    void ChooseCommentary(const QString& id);
    // The commentary chosen: its id, empty when there is none.
    QString CommentaryId() const;

    // The verse the reader is at, in the main text numbered `versification`
    // (verse 0: none; book 0: no chapter on show). The book's own names give
    // the title its book names (empty: the catalogue's abbreviation).
    using TBookTitle = std::function<QString(int book)>;
    void ShowVerse(const std::string& versification, const TVerseRef& verse,
                   const TBookTitle& bookTitle = {});

    // The dictionaries of the library, for the dictionary page (see
    // TDictionaryPage::SetDictionaries); true when they changed.
    bool SetDictionaries(const std::vector<TStudyText>& texts);
    // The entry of the first of a tagged word's Strong's numbers
    // (blank-separated) on the dictionary page, brought to the front.
    void ShowStrong(const QString& numbers);
    // A one-line gloss of each of the numbers (TDictionaryPage::StrongGloss).
    QString StrongGloss(const QString& numbers);
    // The dictionary page (made now if it is not yet).
    TDictionaryPage* Dictionary() const;
    // Whether the dictionary page is the one on show.
    bool ShowsDictionary() const;

    // What the pane shows of the commentary: the entry's text, as drawn.
    QString ShownText() const;
    QTextBrowser* View() const;
    QComboBox* Chooser() const;

    void setVisible(bool visible) override;
    // A link of the entry on show followed, as a click on it does.
    void FollowLink(const QUrl& link);

signals:
    // Another commentary was chosen in the chooser.
    void CommentaryChosen(const QString& id);
    // A reference of an entry was followed: the place in the main text's
    // numbering.
    void PlaceRequested(const lumeria::app::TStudyJump& place);

private:
    // Makes the pane's contents from what it keeps, once.
    void Build();
    // The contents, made on first demand: asking for them changes nothing
    // a caller can see but that they exist.
    void Built() const { const_cast<TStudyPane*>(this)->Build(); }
    void Refresh();
    void OpenChosen();
    void ShowMessage(const QString& title, const QString& text);
    void SetCommentaryTitle(const QString& title);
    void UpdateTitle();

    // Appends the next part of a long entry.
    void AppendPending();

    // Null until the contents are made.
    QTabWidget* FTabs = nullptr;
    TDictionaryPage* FDictionary = nullptr;
    QComboBox* FChooser = nullptr;
    QTextBrowser* FView = nullptr;
    QString FCommentaryTitle;
    std::vector<TStudyText> FTexts;
    int FChosen = -1; // index in FTexts of the commentary chosen
    // The dictionaries, kept for the page until it is made.
    std::vector<TStudyText> FDictionaryTexts;
    std::unique_ptr<TCommentary> FCommentary; // the chosen one, opened
    QString FOpenFolder;                      // the folder FCommentary was read from
    qint64 FOpenVersion = 0;                  // and the version of the text read
    QString FOpenError;                       // why it could not be read
    std::string FVersification;               // of the main text
    TVerseRef FVerse;
    TBookTitle FBookTitle;
    // What is on show, so that a move within the same entry draws nothing.
    std::optional<TCommentaryEntry> FShown;
    std::vector<std::string> FTargets; // the entry's link targets, by index
    // A long entry is drawn its first part at once and the rest a part at a
    // time while the program is idle: what is left of it, from FPendingAt.
    std::string FPending;
    std::size_t FPendingAt = 0;
    QTimer* FAppend;
};

} // namespace lumeria::app
