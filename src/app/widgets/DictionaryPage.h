// The study pane's dictionary page: an entry of a dictionary of the library
// (Strong's Greek and Hebrew lexicons, Nave's topics), found by a
// Strong's number (a tagged word clicked in the verse list) or by a
// headword typed in its line (the keys beginning so listed, without regard
// to case and diacritics). A lexicon entry shows its headword in its own
// script, in the font the program draws that script in, with its
// transliteration; links go to other entries, and a verse of a topic opens
// in the main text's numbering.
//
// Only the entries on show are read (TDictionary reads by seek); each
// run of an entry's markup is escaped, so nothing a module holds is markup.
#pragma once

#include "core/study_texts.h"
#include "widgets/StudyPane.h"
#include "widgets/VerseLayer.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QShowEvent;
class QTextBrowser;
class QUrl;

namespace lumeria::app {

class TDictionaryPage : public QWidget {
    Q_OBJECT
public:
    explicit TDictionaryPage(QWidget* parent = nullptr);
    ~TDictionaryPage() override;

    // The dictionaries of the library, in the chooser's order; the one
    // chosen stays when the list still holds it. The same list again
    // changes nothing; a new one is read afresh (a text removed is let go,
    // one imported again read anew) and the page starts over: true then.
    bool SetDictionaries(const std::vector<TStudyText>& texts);
    QString DictionaryId() const;
    void ChooseDictionary(const QString& id);

    // Shows the entry of Strong's number `number` ("G26", "H430") from the
    // library's lexicon of its language; false when there is no such
    // lexicon or entry (the page then says so).
    bool ShowStrong(const QString& number);
    // One line on the Strong's numbers of a tagged word (blank-separated):
    // for each, its number, headword, transliteration and the first words
    // of its definition. Empty when the library has none of them.
    QString StrongGloss(const QString& numbers);
    // The original word of Strong's number `number` and its transliteration,
    // from the library's lexicon of its language, for the interlinear view;
    // the number itself where there is no lexicon or entry. Kept once read:
    // a chapter asks for thousands.
    TLemma Lemma(const QString& number);
    // Whether the library has a Strong's lexicon that can be read.
    bool HasLexicon() const;
    // The keys of the dictionary chosen that begin with `prefix` listed,
    // and the first one's entry shown.
    void FindHeadword(const QString& prefix);

    // The main text's numbering, for the verses a topic links to.
    void SetMainVersification(const std::string& versification) { FVersification = versification; }

    QString ShownText() const;
    QString Heading() const { return FHeading; }
    QTextBrowser* View() const { return FView; }
    QLineEdit* Search() const { return FSearch; }
    QListWidget* Keys() const { return FKeys; }
    QComboBox* Chooser() const { return FChooser; }
    // The targets of the entry's links, in order: link "#ref<N>" goes to
    // the N-th.
    const std::vector<std::string>& LinkTargets() const { return FTargets; }
    // A link of the entry on show followed, as a click on it does.
    void FollowLink(const QUrl& link);

protected:
    void showEvent(QShowEvent* event) override;

signals:
    // A verse an entry links to: the place in the main text's numbering.
    void PlaceRequested(const lumeria::app::TStudyJump& place);
    // The heading of the entry on show changed.
    void HeadingChanged(const QString& heading);

private:
    struct TOpened {
        TStudyText text;
        std::unique_ptr<TDictionary> dictionary; // null when it could not be read
        QString error;
    };
    TOpened* Chosen();
    TOpened* Lexicon(char language);
    void Show(TOpened& opened, const TDictionaryEntry& entry);
    void ShowMessage(const QString& text);

    QComboBox* FChooser;
    QLineEdit* FSearch;
    QListWidget* FKeys;
    QTextBrowser* FView;
    std::vector<std::unique_ptr<TOpened>> FOpened; // by chooser index
    TOpened* FShownIn = nullptr;                   // the dictionary of the entry on show
    std::vector<std::string> FTargets;             // the entry's link targets, by index
    std::string FVersification;
    QString FHeading;
    QHash<QString, TLemma> FLemmas; // by number as asked for
};

} // namespace lumeria::app
