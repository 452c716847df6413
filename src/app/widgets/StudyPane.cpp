/*
 * Keeps a dock showing the commentary entry for the reader's verse, with a dictionary page as its
 * second tab. A verse passed to ShowVerse is stored, and Refresh maps it into the commentary's
 * numbering, looks up an entry, maps the range back for the title and draws the markup as HTML. A
 * long entry is drawn in parts: Refresh draws the first and a zero-interval timer appends the
 * others. The widgets exist once Build has run, so state set earlier waits in fields that Build
 * and Refresh read. Link numbers in the HTML index FTargets, which must stay in step with the text
 * on show.
 */
#include "widgets/StudyPane.h"

#include "core/book_names.h"
#include "core/errors.h"
#include "core/text_layer_file.h"
#include "support/Guard.h"
#include "widgets/DictionaryPage.h"

#include <algorithm>

#include <QComboBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace lumeria::app {

namespace {

// A long entry's first part, drawn at once, and each part drawn after it
// while the program is idle, in bytes of markup: Spurgeon on Psalm 119 is
// 1.5 MB, which takes some 90 ms to draw whole.
constexpr std::size_t kFirstPart = 8 * 1024;
constexpr std::size_t kNextPart = 64 * 1024;

const QString kPaneTitle = QStringLiteral("Комментарий");
// StudyMarkupHtml writes this prefix into link addresses and FollowLink strips it again, so both
// must use the same constant.
const QString kRefAnchor = QStringLiteral("ref");

// "22:1", "22:1–6", "22:1–23:2", "22" (verse 0: the chapter's introduction).
QString RangeText(int chapter, int verse, int lastChapter, int lastVerse) {
    QString text = QString::number(chapter);
    if (verse > 0)
        text += u':' + QString::number(verse);
    // A last chapter that differs is written out, its verse only when above 0: 22, 0, 23, 0 gives
    // "22–23". Within one chapter an equal last verse adds nothing, so 22, 4, 22, 4 gives "22:4".
    if (lastChapter != chapter)
        text += u'\u2013' + QString::number(lastChapter) +
                (lastVerse > 0 ? u':' + QString::number(lastVerse) : QString());
    else if (lastVerse != verse)
        text += u'\u2013' + QString::number(lastVerse);
    return text;
}

// The first verse of `to` holding verse `ref` of `from`, or the last one
// when `last`; `ref` itself where `to` has none (a verse 0).
TVerseRef MappedEnd(std::string_view from, const TVerseRef& ref, std::string_view to, bool last) {
    if (ref.verse == 0)
        return ref;
    // One verse may correspond to several in the other numbering. A range's start takes the first
    // and its end the last, so the mapped range covers them all.
    const std::vector<TVerseRef> verses = MapVerse(from, ref, to);
    if (verses.empty())
        return MapPlace(from, ref, to);
    return last ? verses.back() : verses.front();
}

// Bytes [from, cut) of `markup` without the paragraph break that ends
// them: the next part starts a paragraph of its own.
std::string_view PartOf(std::string_view markup, std::size_t from, std::size_t cut) {
    std::string_view part = markup.substr(from, cut - from);
    // A cut from LayerMarkupCut lies past the blank line, so the part still ends in line ends.
    // Left in, they would become an empty paragraph at the foot of the part.
    while (!part.empty() && part.back() == '\n')
        part.remove_suffix(1);
    return part;
}

} // namespace

std::string StudyVersification(const TStudyManifest& manifest) {
    return manifest.versification.empty() ? std::string("KJV") : manifest.versification;
}

std::optional<TStudyJump> StudyJumpTo(const std::string& osis, const std::string& from,
                                      const std::string& to) {
    TOsisPlace place;
    if (!ParseOsisReference(osis, place))
        return std::nullopt;
    TStudyJump jump;
    // Verse 0 stands for a whole chapter. It is mapped through verse 1 to find the chapter, and
    // the early return below leaves both verses of the jump at 0.
    const TVerseRef start =
        MapPlace(from, {place.book, place.chapter, place.verse == 0 ? 1 : place.verse}, to);
    jump.book = start.book;
    jump.chapter = start.chapter;
    if (place.verse == 0)
        return jump;
    jump.firstVerse = jump.lastVerse = start.verse;
    // A range is kept when it stays in one chapter both before and after mapping. Otherwise the
    // jump covers the start verse alone: a reference to 3:16–4:2 leads to the verse holding 3:16.
    if (place.lastChapter == place.chapter && place.lastVerse > place.verse) {
        const TVerseRef end = MappedEnd(from, {place.book, place.lastChapter, place.lastVerse}, to, true);
        if (end.book == jump.book && end.chapter == jump.chapter && end.verse >= jump.firstVerse)
            jump.lastVerse = end.verse;
    }
    return jump;
}

// Scans forward counting open elements from zero, so `from` must itself lie outside every element,
// as 0 and earlier cuts do. The size is a minimum: with 8192, a blank line at byte 8000 is passed
// over and one at byte 8300 ends the part. The result is greater than `from` while any markup is
// left, which lets AppendPending reach the end.
std::size_t LayerMarkupCut(std::string_view markup, std::size_t from, std::size_t size) {
    int depth = 0;
    for (std::size_t i = from; i < markup.size(); ++i) {
        const char c = markup[i];
        if (c == '<') {
            const bool closing = i + 1 < markup.size() && markup[i + 1] == '/';
            depth += closing ? -1 : 1;
            // The scan jumps to the tag's closing bracket, so line ends inside a tag are not taken
            // for a break. A tag that never closes leaves no place to cut, and the rest is taken
            // whole.
            const std::size_t end = markup.find('>', i);
            if (end == std::string_view::npos)
                return markup.size();
            i = end;
        } else if (c == '\n' && depth <= 0 && i + 1 < markup.size() && markup[i + 1] == '\n' &&
                   i - from >= size) {
            // The whole run of line ends is skipped, so that the next part starts with text and
            // not with an empty paragraph.
            std::size_t next = i;
            while (next < markup.size() && markup[next] == '\n')
                ++next;
            return next;
        }
    }
    return markup.size();
}

QString StudyMarkupHtml(std::string_view markup, std::vector<std::string>& targets) {
    QString html = QStringLiteral("<p>");
    for (const TMarkupRun& run : ParseLayerMarkup(markup)) {
        // Escaping comes before any tag is added, or the tags made here would be escaped too.
        // Blank lines are replaced before single line ends, which would otherwise turn each blank
        // line into two line breaks.
        QString text = QString::fromUtf8(run.text).toHtmlEscaped();
        text.replace(QLatin1String("\n\n"), QLatin1String("</p><p>"));
        text.replace(u'\n', QLatin1String("<br>"));
        if (run.italic)
            text = QLatin1String("<i>") + text + QLatin1String("</i>");
        if (run.bold)
            text = QLatin1String("<b>") + text + QLatin1String("</b>");
        if (!run.to.empty()) {
            // The link takes the size of `targets` before its own target is appended, which is the
            // index it will have: with three targets already there, the link is "#ref3" and its
            // target becomes element 3.
            text = QStringLiteral("<a href=\"#%1%2\">").arg(kRefAnchor).arg(targets.size()) + text +
                   QLatin1String("</a>");
            targets.push_back(run.to);
        }
        html += text;
    }
    return html + QLatin1String("</p>");
}

TStudyPane::TStudyPane(QWidget* parent) : QDockWidget(kPaneTitle, parent) {
    // QMainWindow saves and restores a dock's place by its object name, so changing this name
    // loses the kept layout.
    setObjectName(QStringLiteral("StudyPane"));
    // A zero-interval timer fires when the event loop has no other events waiting, so input is
    // handled between the parts of a long entry.
    FAppend = new QTimer(this);
    FAppend->setInterval(0);
    connect(FAppend, &QTimer::timeout, this, [this] { Guarded([&] { AppendPending(); }); });
    // A pane put away follows nothing; shown again, it catches up.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            Guarded([&] { Refresh(); });
    });
}

void TStudyPane::Build() {
    if (FTabs)
        return;
    // FTabs is also the mark that the contents exist. Being set first, it makes a nested call to
    // Build return at once.
    FTabs = new QTabWidget(this);
    FTabs->setDocumentMode(true);
    auto* body = new QWidget(FTabs);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    FChooser = new QComboBox(body);
    FChooser->setObjectName(QStringLiteral("CommentaryChooser"));
    FChooser->setToolTip(QStringLiteral("Комментарий, который показывает панель"));
    for (const TStudyText& text : FTexts)
        FChooser->addItem(text.shortName, text.id);
    FChooser->setCurrentIndex(FChosen);
    layout->addWidget(FChooser);
    FView = new QTextBrowser(body);
    FView->setObjectName(QStringLiteral("StudyText"));
    // The view must not try to open "#ref" addresses itself; a click is handed through
    // anchorClicked to FollowLink.
    FView->setOpenLinks(false);
    FView->setOpenExternalLinks(false);
    layout->addWidget(FView, 1);
    FDictionary = new TDictionaryPage(FTabs);
    FDictionary->SetMainVersification(FVersification);
    // The page takes over the waiting list here, and from now on SetDictionaries goes straight to
    // it.
    FDictionary->SetDictionaries(FDictionaryTexts);
    FDictionaryTexts.clear();
    FTabs->addTab(body, QStringLiteral("Комментарий"));
    FTabs->addTab(FDictionary, QStringLiteral("Словарь"));
    setWidget(FTabs);
    connect(FTabs, &QTabWidget::currentChanged, this, [this] { UpdateTitle(); });
    connect(FDictionary, &TDictionaryPage::HeadingChanged, this, [this] { UpdateTitle(); });
    connect(FDictionary, &TDictionaryPage::PlaceRequested, this, &TStudyPane::PlaceRequested);
    // QComboBox emits activated for the user's choice and not for setCurrentIndex, so filling the
    // chooser or calling ChooseCommentary does not emit CommentaryChosen.
    connect(FChooser, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        Guarded([&] {
            FChosen = index;
            OpenChosen();
            Refresh();
            emit CommentaryChosen(CommentaryId());
        });
    });
    connect(FView, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Guarded([&] { FollowLink(link); }); });
    // Draws the verse and commentary that were set before the contents existed.
    Refresh();
}

void TStudyPane::setVisible(bool visible) {
    // Made before it is first shown, however that comes about (its
    // toggle, its keys, the window's kept state).
    if (visible)
        Guarded([&] { Build(); });
    QDockWidget::setVisible(visible);
}

TDictionaryPage* TStudyPane::Dictionary() const {
    Built();
    return FDictionary;
}

QTextBrowser* TStudyPane::View() const {
    Built();
    return FView;
}

QComboBox* TStudyPane::Chooser() const {
    Built();
    return FChooser;
}

TStudyPane::~TStudyPane() = default;

void TStudyPane::SetCommentaries(const std::vector<TStudyText>& texts) {
    if (texts == FTexts)
        return;
    // The id must be read before FTexts is replaced, because FChosen is an index into the old
    // list.
    const QString chosen = CommentaryId();
    FTexts = texts;
    int index = 0;
    for (std::size_t i = 0; i < FTexts.size(); ++i)
        if (FTexts[i].id == chosen)
            index = static_cast<int>(i);
    FChosen = FTexts.empty() ? -1 : index;
    if (FChooser) {
        FChooser->clear();
        for (const TStudyText& text : FTexts)
            FChooser->addItem(text.shortName, text.id);
        FChooser->setCurrentIndex(FChosen);
    }
    OpenChosen();
    Refresh();
}

void TStudyPane::ChooseCommentary(const QString& id) {
    const auto found =
        std::find_if(FTexts.begin(), FTexts.end(), [&](const TStudyText& text) { return text.id == id; });
    const int index = found == FTexts.end() ? -1 : static_cast<int>(found - FTexts.begin());
    if (index < 0 || index == FChosen)
        return;
    FChosen = index;
    if (FChooser)
        FChooser->setCurrentIndex(index);
    OpenChosen();
    Refresh();
}

QString TStudyPane::CommentaryId() const {
    return FChosen < 0 ? QString() : FTexts[std::size_t(FChosen)].id;
}

void TStudyPane::OpenChosen() {
    const int index = FChosen;
    const QString folder = index < 0 ? QString() : FTexts[std::size_t(index)].folder;
    const qint64 version = index < 0 ? 0 : FTexts[std::size_t(index)].version;
    // Folder and version together identify what is open. A list that changes elsewhere therefore
    // keeps the open commentary and the entry on show.
    if (folder == FOpenFolder && version == FOpenVersion)
        return;
    // The files of the one read before may be gone: nothing of it is kept.
    FCommentary.reset();
    // Recorded before the attempt to open, so a store that fails is not tried again on each call;
    // its error stays until the folder or the version changes.
    FOpenFolder = folder;
    FOpenVersion = version;
    FOpenError.clear();
    FShown.reset();
    if (folder.isEmpty())
        return;
    try {
        FCommentary = std::make_unique<TCommentary>(folder.toStdString());
    } catch (const Exception& e) {
        // Said in the pane, which stays usable with another commentary.
        FOpenError = QString::fromUtf8(e.what());
    }
}

void TStudyPane::ShowVerse(const std::string& versification, const TVerseRef& verse,
                           const TBookTitle& bookTitle) {
    if (versification != FVersification)
        FShown.reset(); // the title names the entry's verses in the main text's numbering
    FVersification = versification;
    if (FDictionary)
        FDictionary->SetMainVersification(versification);
    FVerse = verse;
    FBookTitle = bookTitle;
    // A hidden pane just keeps the verse; the visibilityChanged handler draws it when the pane
    // appears.
    if (isVisible())
        Refresh();
}

// Needs the contents to be made, since it writes to FView; Refresh checks that first. Clearing
// FShown makes a return to the same entry draw it again, and dropping the pending text keeps the
// timer from appending the old entry below the message.
void TStudyPane::ShowMessage(const QString& title, const QString& text) {
    FShown.reset();
    FTargets.clear();
    FAppend->stop();
    FPending.clear();
    SetCommentaryTitle(title);
    FView->setPlainText(text);
}

void TStudyPane::Refresh() {
    if (!FTabs)
        return; // drawn once the contents are made
    if (!FOpenError.isEmpty()) {
        ShowMessage(kPaneTitle, FOpenError);
        return;
    }
    if (!FCommentary) {
        ShowMessage(kPaneTitle, QStringLiteral("В библиотеке нет комментариев."));
        return;
    }
    const TStudyManifest& manifest = FCommentary->Manifest();
    const QString name = FTexts[std::size_t(FChosen)].shortName;
    if (FVerse.book < 1) {
        ShowMessage(name, QStringLiteral("Нет главы на экране."));
        return;
    }
    const auto bookName = [this](int book) {
        const QString own = FBookTitle ? FBookTitle(book) : QString();
        return own.isEmpty() ? QString::fromLatin1(StandardBookAbbreviation(book).data(),
                                                   int(StandardBookAbbreviation(book).size()))
                             : own;
    };
    // With a chapter on show but no verse, the entry for verse 1 is looked up.
    const TVerseRef verse{FVerse.book, FVerse.chapter, FVerse.verse < 1 ? 1 : FVerse.verse};
    const std::string theirs = StudyVersification(manifest);
    std::optional<TCommentaryEntry> entry;
    const std::vector<TVerseRef> mapped = MapVerse(FVersification, verse, theirs);
    // Moving within the entry on show reads nothing.
    const auto inShown = [this](const TVerseRef& ref) {
        if (!FShown || ref.book != FShown->book)
            return false;
        // Both ends belong to the range: while an entry on 23:1–6 is on show, a move to 23:4 or
        // 23:6 leaves it alone.
        const TVerseRef first{ref.book, FShown->chapter, FShown->verse};
        const TVerseRef last{ref.book, FShown->lastChapter, FShown->lastVerse};
        return !(ref < first) && !(last < ref);
    };
    if (!mapped.empty() && inShown(mapped.front()))
        return;
    try {
        // The first mapped verse that has an entry wins. That may be a later one than the front
        // verse tested above, which is why the entry found is compared with FShown again below.
        for (const TVerseRef& ref : mapped)
            if ((entry = FCommentary->EntryFor(ref.book, ref.chapter, ref.verse)))
                break;
    } catch (const Exception& e) {
        ShowMessage(name, QString::fromUtf8(e.what()));
        return;
    }
    const QString here =
        bookName(verse.book) + u' ' + RangeText(verse.chapter, verse.verse, verse.chapter, verse.verse);
    if (!entry) {
        QString text = QStringLiteral("Нет комментария к этому стиху (%1).").arg(here);
        if (mapped.empty())
            text += QStringLiteral("\nВ нумерации комментария (%1) этого стиха нет.")
                        .arg(QString::fromStdString(theirs));
        ShowMessage(name + QStringLiteral(" \u2014 ") + here, text);
        return;
    }
    if (FShown && *FShown == *entry)
        return;
    // The title names the entry's verses as the main text numbers them, and
    // as the commentary does where that differs.
    const TVerseRef first =
        MappedEnd(theirs, {entry->book, entry->chapter, entry->verse}, FVersification, false);
    const TVerseRef last =
        MappedEnd(theirs, {entry->book, entry->lastChapter, entry->lastVerse}, FVersification, true);
    // An entry on 23:1–6 whose verses map to 22:1–6 is titled "22:1–6 (KJV 23:1–6)"; when both
    // ranges read the same, the bracket is left out.
    const QString ours = RangeText(first.chapter, first.verse, last.chapter, last.verse);
    const QString own = RangeText(entry->chapter, entry->verse, entry->lastChapter, entry->lastVerse);
    QString title = name + QStringLiteral(" \u2014 ") + bookName(entry->book) + u' ' + ours;
    if (own != ours)
        title += QStringLiteral(" (%1 %2)").arg(QString::fromStdString(theirs), own);
    // Link numbers restart at 0 with a new entry, and the timer must stop before the view is
    // replaced, or parts of the previous entry would land in this one.
    FTargets.clear();
    FAppend->stop();
    const std::size_t cut = LayerMarkupCut(entry->markup, 0, kFirstPart);
    const QString html = StudyMarkupHtml(PartOf(entry->markup, 0, cut), FTargets);
    SetCommentaryTitle(title);
    FView->setHtml(html);
    // With paragraph breaks near the limits, a 100 KB entry is drawn as about 8 KB now, 64 KB on
    // the first tick and the rest on the second; the third tick finds nothing left and stops the
    // timer.
    if (cut < entry->markup.size()) {
        FPending = entry->markup;
        FPendingAt = cut;
        FAppend->start();
    }
    // Moved last, because the cut, the HTML and the pending copy are all taken from the entry's
    // markup.
    FShown = std::move(entry);
}

void TStudyPane::AppendPending() {
    if (FPendingAt >= FPending.size()) {
        FAppend->stop();
        FPending.clear();
        return;
    }
    const std::size_t cut = LayerMarkupCut(FPending, FPendingAt, kNextPart);
    // FTargets is not cleared here: the part's links continue the numbering of the parts already
    // drawn.
    const QString html = StudyMarkupHtml(PartOf(FPending, FPendingAt, cut), FTargets);
    FPendingAt = cut;
    // The part's first paragraph goes into a block of its own, the others
    // after it as the part's HTML parts them.
    QTextCursor cursor(FView->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    // Three characters open the outer paragraph and four close it, hence 3 and 7: nine characters
    // holding "ab" leave mid(3, 2), which is "ab". A change to what StudyMarkupHtml wraps around
    // its text must be matched here.
    cursor.insertHtml(html.mid(3, html.size() - 7)); // without the outer <p> and </p>
}

QString TStudyPane::ShownText() const {
    // While a long entry is still being appended, this returns just the parts drawn so far.
    return View()->toPlainText();
}

void TStudyPane::FollowLink(const QUrl& link) {
    const QString fragment = link.fragment();
    if (!fragment.startsWith(kRefAnchor) || !FCommentary)
        return;
    bool ok = false;
    // For "#ref12" the fragment is "ref12" and the index 12. The range is checked because this
    // method is public and can be given a link that is not from the entry on show.
    const int index = fragment.mid(kRefAnchor.size()).toInt(&ok);
    if (!ok || index < 0 || std::size_t(index) >= FTargets.size())
        return;
    // The reference is in the commentary's numbering.
    if (const auto jump = StudyJumpTo(FTargets[std::size_t(index)],
                                      StudyVersification(FCommentary->Manifest()), FVersification))
        emit PlaceRequested(*jump);
}

bool TStudyPane::SetDictionaries(const std::vector<TStudyText>& texts) {
    if (FDictionary)
        return FDictionary->SetDictionaries(texts);
    // As the page would answer: a new list changes it.
    if (texts == FDictionaryTexts)
        return false;
    FDictionaryTexts = texts;
    return true;
}

void TStudyPane::ShowStrong(const QString& numbers) {
    const QStringList list = numbers.split(u' ', Qt::SkipEmptyParts);
    // Makes the contents even in a hidden pane and brings the dictionary tab forward, but does not
    // show the dock itself. Blank input still switches the tab.
    Build();
    FTabs->setCurrentWidget(FDictionary);
    if (!list.isEmpty())
        FDictionary->ShowStrong(list.front());
}

QString TStudyPane::StrongGloss(const QString& numbers) {
    return Dictionary()->StrongGloss(numbers);
}

bool TStudyPane::ShowsDictionary() const {
    return FTabs && FTabs->currentWidget() == FDictionary;
}

void TStudyPane::SetCommentaryTitle(const QString& title) {
    // Kept apart from the window title, so that an entry drawn behind the dictionary tab has its
    // title ready when the reader switches back.
    FCommentaryTitle = title;
    UpdateTitle();
}

void TStudyPane::UpdateTitle() {
    if (!ShowsDictionary())
        setWindowTitle(FCommentaryTitle);
    else
        setWindowTitle(FDictionary->Heading().isEmpty() ? QStringLiteral("Словарь") : FDictionary->Heading());
}

} // namespace lumeria::app
