// The search index of the main text, through its whole life: built on a
// worker thread when it is first asked for and again whenever the main text
// changes (once the new text is painted), the builds of a text left behind
// stopped and never shown, the index before freed off the GUI thread, and
// the words' forms grouped ahead of the queries. The search window shows
// what it has; it never builds.
#pragma once

#include "core/search.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumeria::app {

class TWorker;

class TSearchIndexKeeper : public QObject {
    Q_OBJECT
public:
    // Starts the build of the index of the text at `fileMask` (the book
    // files as the store takes them, in `encoding`) in `language` (an ISO
    // 639 code).
    TSearchIndexKeeper(const std::string& fileMask, const std::string& language,
                       ETextEncoding encoding = ETextEncoding::Cp1251, QObject* parent = nullptr);
    // Asks the builds still running to stop and waits for them.
    ~TSearchIndexKeeper() override;

    // The main text is now the one at `fileMask`, in `language`: the index
    // is gone at once (Cleared), and built anew once the window has painted
    // the new text; what a build for the text before still gives is dropped.
    void SetMainText(const std::string& fileMask, const std::string& language,
                     ETextEncoding encoding = ETextEncoding::Cp1251);

    // The index; null until it is built, and after a build failed.
    const std::shared_ptr<const TSearchIndex>& Index() const { return FIndex; }
    bool IsReady() const { return FIndex != nullptr; }
    // What the last build failed with (null when it did not).
    std::exception_ptr Failure() const { return FFailure; }
    bool AreWordFormsReady() const { return FIndex != nullptr && FIndex->WordFormsPrepared(); }
    // The language of the text being indexed.
    const std::string& Language() const { return FLanguage; }
    // How the book files of the text being indexed are stored.
    ETextEncoding Encoding() const { return FEncoding; }

    // The file the grouped word forms of a language's text are kept in
    // between runs: in the per-user cache folder; empty when there is none.
    static std::string WordFormsCacheFile(const std::string& language = "ru");

signals:
    // A build began, for Language().
    void BuildStarted();
    // The main text changed: the index of the text before is no more.
    void Cleared();
    // The index was built (Index()), or failed to be (Failure()).
    void Built();
    // The word forms of the index were grouped.
    void WordFormsReady();

private:
    void StartIndex(const std::string& fileMask, const std::string& language, ETextEncoding encoding);
    // From the build numbered `build`; ignored when a later one has begun.
    void IndexBuilt(unsigned build, std::shared_ptr<const TSearchIndex> index, std::exception_ptr error);
    void WordFormsPrepared(unsigned build);

    std::string FLanguage;
    ETextEncoding FEncoding = ETextEncoding::Cp1251;
    std::shared_ptr<const TSearchIndex> FIndex;
    std::exception_ptr FFailure;
    // The index of the text before, until the new build starts.
    std::shared_ptr<const TSearchIndex> FOldIndex;
    // The text whose build is to start.
    struct TPendingText {
        std::string fileMask;
        std::string language;
        ETextEncoding encoding;
    };
    std::optional<TPendingText> FPendingText;
    // The builds of the index still running, the last one the current
    // build; each owned by the keeper, asked to stop through its flag, and
    // deleted once it has ended.
    struct TBuild {
        TWorker* worker;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    std::vector<TBuild> FBuilds;
    unsigned FBuild = 0; // the number of the current build
};

} // namespace lumeria::app
