/*
 * Looks words up in the library's dictionaries and shows one entry at a time as HTML. A typed
 * prefix, a picked key, a Strong's number or a followed link each leads to an entry that Show
 * renders, while ShowMessage puts plain text in its place. Both reset the link targets, so the
 * anchors in the view and the target list belong together. The chooser's rows run parallel to the
 * opened dictionaries, and the dictionary of the entry on view is remembered apart from the chosen
 * one. Glosses and lemmas read the same lexicons without touching the view.
 */
#include "widgets/DictionaryPage.h"

#include "core/errors.h"
#include "core/text_layer_file.h"
#include "core/text_script.h"
#include "session/TextFonts.h"
#include "support/Guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeria::app {

namespace {

// An anchor's name is this word and an index into FTargets: "ref3" stands for FTargets[3].
const QString kRefAnchor = QStringLiteral("ref");
const QString kStrongLink = QStringLiteral("strong:");
const QString kEntryLink = QStringLiteral("entry:");
// The keys a typed headword lists at most.
constexpr std::size_t kListedKeys = 100;
// The definition's words a gloss shows at most, in characters.
constexpr int kGlossLength = 80;

// A font family as a style sheet names it: quotes and the signs of markup
// left out.
QString SafeFamily(QString family) {
    // The family ends up in single quotes inside a double-quoted style attribute, so either quote
    // or a semicolon would end it early: A"B;C becomes ABC.
    family.remove(QRegularExpression(QStringLiteral("[\"'<>&;]")));
    return family;
}

// The plain text of markup, on one line.
QString PlainLine(const std::string& markup) {
    QString text;
    for (const TMarkupRun& run : ParseLayerMarkup(markup))
        text += QString::fromUtf8(run.text);
    // Line breaks and runs of spaces become single spaces, which keeps a gloss to one line for
    // each number.
    return text.simplified();
}

} // namespace

TDictionaryPage::TDictionaryPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FChooser = new QComboBox(this);
    FChooser->setObjectName(QStringLiteral("DictionaryChooser"));
    FChooser->setToolTip(QStringLiteral("Словарь, в котором ищется слово"));
    layout->addWidget(FChooser);
    FSearch = new QLineEdit(this);
    FSearch->setObjectName(QStringLiteral("HeadwordSearch"));
    FSearch->setPlaceholderText(QStringLiteral("Слово или номер Стронга"));
    // The line's clear button is given when the page is first shown (see
    // showEvent).
    layout->addWidget(FSearch);
    FKeys = new QListWidget(this);
    FKeys->setObjectName(QStringLiteral("HeadwordKeys"));
    FKeys->setMaximumHeight(FKeys->fontMetrics().height() * 6);
    layout->addWidget(FKeys);
    FView = new QTextBrowser(this);
    FView->setObjectName(QStringLiteral("DictionaryText"));
    // With its own navigation off the browser still reports the click, and FollowLink alone
    // decides where it leads.
    FView->setOpenLinks(false);
    FView->setOpenExternalLinks(false);
    layout->addWidget(FView, 1);
    connect(FSearch, &QLineEdit::textEdited, this,
            [this](const QString& text) { Guarded([&] { FindHeadword(text); }); });
    // The entry is fetched from the dictionary chosen now, by the key stored in the item's data;
    // the item's text may hold the matched form as well.
    connect(FKeys, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        Guarded([&] {
            TOpened* opened = Chosen();
            if (!item || !opened || !opened->dictionary)
                return;
            if (const auto entry =
                    opened->dictionary->Entry(item->data(Qt::UserRole).toString().toStdString()))
                Show(*opened, *entry);
        });
    });
    // Moving through the list with the arrow keys opens entries as activating them does. The item
    // is null when the list loses its current row, and nothing is opened then.
    connect(FKeys, &QListWidget::currentItemChanged, FKeys, [this](QListWidgetItem* item) {
        if (item)
            emit FKeys->itemActivated(item);
    });
    connect(FView, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Guarded([&] { FollowLink(link); }); });
    // The signal comes from the user's choice and not from setCurrentIndex, so ChooseDictionary
    // can move the chooser without a new search replacing the entry on view.
    connect(FChooser, qOverload<int>(&QComboBox::activated), this,
            [this](int) { Guarded([&] { FindHeadword(FSearch->text()); }); });
    ShowMessage(QStringLiteral("В библиотеке нет словарей."));
}

TDictionaryPage::~TDictionaryPage() = default;

void TDictionaryPage::showEvent(QShowEvent* event) {
    // The clear button's icon is read through Qt's image readers, whose
    // first read loads the image format plugins: a start-up with the page
    // hidden need not pay for that.
    Guarded([&] {
        if (!FSearch->isClearButtonEnabled())
            FSearch->setClearButtonEnabled(true);
    });
    QWidget::showEvent(event);
}

// Returns false and leaves the shown entry, the lemmas and the open dictionaries alone when the
// list is the same in content and order. The sizes are compared first, since std::equal here takes
// no end for the second range.
bool TDictionaryPage::SetDictionaries(const std::vector<TStudyText>& texts) {
    if (texts.size() == FOpened.size() &&
        std::equal(texts.begin(), texts.end(), FOpened.begin(),
                   [](const TStudyText& text, const auto& opened) { return text == opened->text; }))
        return false;
    // Read before the chooser is emptied, so that the choice survives the new list; when that
    // dictionary is gone the first one is chosen.
    const QString chosen = DictionaryId();
    // Points into FOpened, so it is dropped before the objects there are destroyed. The lemmas go
    // too, as they came from the old lexicons.
    FShownIn = nullptr;
    FLemmas.clear();
    FOpened.clear();
    FChooser->clear();
    int index = 0;
    for (const TStudyText& text : texts) {
        auto opened = std::make_unique<TOpened>();
        opened->text = text;
        try {
            opened->dictionary = std::make_unique<TDictionary>(text.folder.toStdString());
        } catch (const Exception& e) {
            // A dictionary that fails to open keeps its row, with no dictionary and the reason in
            // its place; FindHeadword shows that reason when the row is chosen.
            opened->error = QString::fromUtf8(e.what());
        }
        // The count before the item is added is the row it will get: with two rows present, the
        // match becomes row 2.
        if (text.id == chosen)
            index = FChooser->count();
        FChooser->addItem(text.shortName, text.id);
        FOpened.push_back(std::move(opened));
    }
    FChooser->setCurrentIndex(FOpened.empty() ? -1 : index);
    ShowMessage(FOpened.empty() ? QStringLiteral("В библиотеке нет словарей.")
                                : QStringLiteral("Щёлкните слово с номером Стронга или введите слово."));
    return true;
}

QString TDictionaryPage::DictionaryId() const {
    return FChooser->currentIndex() < 0 ? QString() : FChooser->currentData().toString();
}

void TDictionaryPage::ChooseDictionary(const QString& id) {
    const int index = FChooser->findData(id);
    if (index >= 0)
        FChooser->setCurrentIndex(index);
}

TDictionaryPage::TOpened* TDictionaryPage::Chosen() {
    const int index = FChooser->currentIndex();
    // Valid because SetDictionaries adds one chooser row for each element of FOpened, in the same
    // order.
    return index < 0 ? nullptr : FOpened[std::size_t(index)].get();
}

// The first match in list order wins, so the order of the library's texts settles which of two
// lexicons for one language answers. Those that failed to open are passed over.
TDictionaryPage::TOpened* TDictionaryPage::Lexicon(char language) {
    for (const auto& opened : FOpened)
        if (opened->dictionary && opened->dictionary->Manifest().strongs == language)
            return opened.get();
    return nullptr;
}

// Without a shown dictionary and targets, a link has nothing to lead to until the next Show.
void TDictionaryPage::ShowMessage(const QString& text) {
    FShownIn = nullptr;
    FTargets.clear();
    FHeading.clear();
    FView->setPlainText(text);
    emit HeadingChanged(FHeading);
}

// The first character of the normalised number selects the lexicon. A missing lexicon or entry
// replaces the view with a message and gives false; an exception from reading the entry goes on to
// the caller, unlike in StrongGloss and Lemma.
bool TDictionaryPage::ShowStrong(const QString& number) {
    const std::string normal = NormalStrongNumber(number.toStdString());
    TOpened* lexicon = normal.empty() ? nullptr : Lexicon(normal[0]);
    if (!lexicon) {
        ShowMessage(QStringLiteral("В библиотеке нет словаря Стронга для %1.").arg(number));
        return false;
    }
    const std::optional<TDictionaryEntry> entry = lexicon->dictionary->StrongEntry(normal);
    if (!entry) {
        ShowMessage(QStringLiteral("В словаре %1 нет статьи %2.").arg(lexicon->text.shortName, number));
        return false;
    }
    // Brings the chooser in line with the entry, so that the next typed word is sought in the same
    // lexicon.
    ChooseDictionary(lexicon->text.id);
    Show(*lexicon, *entry);
    return true;
}

// Takes numbers separated by spaces and gives one line for each that has an entry, leaving out the
// rest; the result is empty when none has. A definition of 200 characters is cut to its first 80
// and an ellipsis, while one of exactly 80 stays whole.
QString TDictionaryPage::StrongGloss(const QString& numbers) {
    QStringList lines;
    for (const QString& number : numbers.split(u' ', Qt::SkipEmptyParts)) {
        const std::string normal = NormalStrongNumber(number.toStdString());
        TOpened* lexicon = normal.empty() ? nullptr : Lexicon(normal[0]);
        std::optional<TDictionaryEntry> entry;
        try {
            if (lexicon)
                entry = lexicon->dictionary->StrongEntry(normal);
        } catch (const Exception&) {
            // A damaged entry glosses nothing; a click on the word says why.
        }
        if (!entry)
            continue;
        QString line = QString::fromStdString(normal) + u' ' + QString::fromUtf8(entry->headword);
        if (!entry->transliteration.empty())
            line += QStringLiteral(" (%1)").arg(QString::fromUtf8(entry->transliteration));
        const QString definition = PlainLine(entry->markup);
        if (!definition.isEmpty())
            line +=
                QStringLiteral(": ") +
                (definition.size() > kGlossLength ? definition.left(kGlossLength) + u'\u2026' : definition);
        lines << line;
    }
    return lines.join(u'\n');
}

// Answers from the cache, keyed by the number as given and not by its normal form. The fallback is
// the number itself with no transliteration and a language of 0, which tells it from a real word.
TLemma TDictionaryPage::Lemma(const QString& number) {
    const auto known = FLemmas.constFind(number);
    if (known != FLemmas.constEnd())
        return *known;
    TLemma lemma{number, {}, 0};
    const std::string normal = NormalStrongNumber(number.toStdString());
    if (TOpened* lexicon = normal.empty() ? nullptr : Lexicon(normal[0])) {
        // Only the numbers a chapter shows are looked up, each once: a
        // chapter has some hundreds, the lexicon thousands.
        try {
            const std::optional<TDictionaryEntry> entry = lexicon->dictionary->StrongEntry(normal);
            // A headword that is only the key again is no word.
            if (entry && !entry->headword.empty() && entry->headword != entry->key)
                lemma = {QString::fromUtf8(entry->headword), QString::fromUtf8(entry->transliteration),
                         normal[0]};
        } catch (const Exception& e) {
            // A damaged entry: its number stands for its word; a click on
            // the word says what is wrong.
            qWarning("%s", e.what());
        }
    }
    // Fallbacks are kept as well, so a damaged entry is read and logged once, until
    // SetDictionaries empties the cache.
    FLemmas.insert(number, lemma);
    return lemma;
}

bool TDictionaryPage::HasLexicon() const {
    for (const auto& opened : FOpened)
        if (opened->dictionary && opened->dictionary->Manifest().strongs != 0)
            return true;
    return false;
}

// Runs on each edit and on a change of dictionary. An empty prefix clears the key list but leaves
// the entry on view; a dictionary that did not open shows its error even then.
void TDictionaryPage::FindHeadword(const QString& prefix) {
    FKeys->clear();
    TOpened* opened = Chosen();
    if (!opened)
        return;
    if (!opened->dictionary) {
        ShowMessage(opened->error);
        return;
    }
    if (prefix.trimmed().isEmpty())
        return;
    const std::vector<TDictionaryKey> keys =
        opened->dictionary->KeysFrom(prefix.trimmed().toStdString(), kListedKeys);
    if (keys.empty()) {
        ShowMessage(
            QStringLiteral("В словаре %1 нет слова «%2».").arg(opened->text.shortName, prefix.trimmed()));
        return;
    }
    // Selecting the first row would otherwise pass through currentItemChanged and itemActivated
    // and show the entry a second time. The page's own signals are not blocked, so HeadingChanged
    // still goes out.
    const QSignalBlocker blocker(FKeys);
    for (const TDictionaryKey& key : keys) {
        // A key found through another form shows both, the matched form first: "abc" found for key
        // "xyz" reads "abc — xyz".
        const QString shown =
            key.matched == key.key
                ? QString::fromUtf8(key.key)
                : QString::fromUtf8(key.matched) + QStringLiteral(" \u2014 ") + QString::fromUtf8(key.key);
        auto* item = new QListWidgetItem(shown, FKeys);
        item->setData(Qt::UserRole, QString::fromUtf8(key.key));
    }
    FKeys->setCurrentRow(0);
    if (const auto entry = opened->dictionary->Entry(keys.front().key))
        Show(*opened, *entry);
}

// The dictionary must be one held in FOpened, because its address is kept for the links. The
// targets are emptied before StudyMarkupHtml is handed the list, so indices start from 0 for the
// new text.
void TDictionaryPage::Show(TOpened& opened, const TDictionaryEntry& entry) {
    FTargets.clear();
    const QString headword = QString::fromUtf8(entry.headword);
    // The headword in its own script's font, a size larger than the text.
    const TTextScript script = ScriptOfText({}, entry.headword);
    const QString family = SafeFamily(ScriptFamily(script));
    // The three values go in with one arg call, which does not search the inserted text for
    // placeholders: a headword containing "%1" stays as it is.
    QString html = QStringLiteral("<p dir=\"%1\"><span style=\"font-size:large;%2\"><b>%3</b></span>")
                       .arg(script.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"),
                            family.isEmpty() ? QString() : QStringLiteral(" font-family:'%1';").arg(family),
                            headword.toHtmlEscaped());
    html += QLatin1String("</p><p>");
    if (!entry.transliteration.empty())
        html += QLatin1String("<i>") + QString::fromUtf8(entry.transliteration).toHtmlEscaped() +
                QLatin1String("</i> ");
    if (!entry.pronunciation.empty())
        html += u'[' + QString::fromUtf8(entry.pronunciation).toHtmlEscaped() + QLatin1String("] ");
    // The key is printed when it differs from the headword, so a word that is its own key does not
    // appear twice.
    if (entry.key != entry.headword)
        html += QString::fromUtf8(entry.key).toHtmlEscaped();
    html += QLatin1String("</p>") + StudyMarkupHtml(entry.markup, FTargets);
    FView->setHtml(html);
    FShownIn = &opened;
    FHeading = opened.text.shortName + QStringLiteral(" \u2014 ") + QString::fromUtf8(entry.key);
    emit HeadingChanged(FHeading);
}

QString TDictionaryPage::ShownText() const {
    return FView->toPlainText();
}

// Handles the anchors Show put into the view. A bare "ref", a number out of range or a link
// clicked while a message is shown is ignored.
void TDictionaryPage::FollowLink(const QUrl& link) {
    const QString fragment = link.fragment();
    if (!fragment.startsWith(kRefAnchor) || !FShownIn || !FShownIn->dictionary)
        return;
    bool ok = false;
    const int index = fragment.mid(kRefAnchor.size()).toInt(&ok);
    if (!ok || index < 0 || std::size_t(index) >= FTargets.size())
        return;
    // A copy, since ShowStrong and Show empty FTargets while the target is still in use.
    const QString target = QString::fromStdString(FTargets[std::size_t(index)]);
    if (target.startsWith(kStrongLink)) {
        ShowStrong(target.mid(kStrongLink.size()));
        return;
    }
    if (target.startsWith(kEntryLink)) {
        // Entry links stay in the dictionary of the text on view, which may differ from the
        // chooser's when the user switched it with an empty search line. A missing entry leaves
        // the view as it is.
        TOpened& opened = *FShownIn;
        if (const auto entry = opened.dictionary->Entry(target.mid(kEntryLink.size()).toStdString()))
            Show(opened, *entry);
        return;
    }
    // What is left is taken as a place in the text, carried from the dictionary's versification to
    // the page's; when that gives no place, the click does nothing.
    if (const auto jump = StudyJumpTo(target.toStdString(),
                                      StudyVersification(FShownIn->dictionary->Manifest()), FVersification))
        emit PlaceRequested(*jump);
}

} // namespace lumeria::app
