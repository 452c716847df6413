#include "session/SearchIndex.h"

#include "core/word_forms.h"
#include "support/AfterPaints.h"
#include "support/Worker.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <algorithm>

namespace lumeria::app {

TSearchIndexKeeper::TSearchIndexKeeper(const std::string& fileMask, const std::string& language,
                                       ETextEncoding encoding, QObject* parent)
    : QObject(parent) {
    StartIndex(fileMask, language, encoding);
}

TSearchIndexKeeper::~TSearchIndexKeeper() {
    for (const TBuild& build : FBuilds)
        *build.cancel = true;
    for (const TBuild& build : FBuilds)
        build.worker->Wait();
}

void TSearchIndexKeeper::SetMainText(const std::string& fileMask, const std::string& language,
                                     ETextEncoding encoding) {
    for (const TBuild& build : FBuilds)
        *build.cancel = true;
    // What a build of the text before still posts is ignored from here on.
    ++FBuild;
    // Kept (FIndex left empty) until the new build starts; after two
    // changes in a row, the index shown before the first.
    if (FIndex)
        FOldIndex = std::move(FIndex);
    FFailure = nullptr;
    emit Cleared();
    // The new index is built, and the old one freed, once the reading
    // window has shown the new text: both take the machine's memory for
    // milliseconds.
    const bool waiting = FPendingText.has_value();
    FPendingText = TPendingText{fileMask, language, encoding};
    if (waiting)
        return;
    RunAfterPaints(this, [this] {
        const TPendingText text = std::move(*FPendingText);
        FPendingText.reset();
        // Freed on a thread of its own, off the GUI thread; a keeper gone
        // meanwhile waits for it.
        if (FOldIndex) {
            auto* release = new TWorker([index = std::move(FOldIndex)]() mutable { index.reset(); }, this);
            connect(release, &TWorker::finished, release, &QObject::deleteLater);
            release->Start();
        }
        StartIndex(text.fileMask, text.language, text.encoding);
    });
}

void TSearchIndexKeeper::StartIndex(const std::string& fileMask, const std::string& language,
                                    ETextEncoding encoding) {
    const unsigned build = ++FBuild;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    FLanguage = language;
    FEncoding = encoding;
    const TWordFormsLanguage forms = TWordFormsLanguage::For(language);
    emit BuildStarted();
    const std::string cacheFile = WordFormsCacheFile(language);
    // The worker, for the work to post its results through; set before the
    // work starts.
    auto self = std::make_shared<TWorker*>(nullptr);
    auto* worker = new TWorker(
        [this, self, build, fileMask, forms, encoding, cancel, cacheFile] {
            const auto cancelled = [cancel] { return cancel->load(); };
            // A failure of the build ends the work and comes back through
            // `finished`.
            auto index = std::make_shared<const TSearchIndex>(fileMask, cancelled, forms, encoding);
            if (cancelled())
                return;
            (*self)->Post([this, build, index] { IndexBuilt(build, index, nullptr); });
            try {
                // Ahead of the user's queries; until this is done a word
                // finds the forms sharing its stem, and a failure here
                // leaves it so.
                index->PrepareWordForms(cancelled, cacheFile);
            } catch (...) {
            }
            if (!cancelled() && index->WordFormsPrepared())
                (*self)->Post([this, build] { WordFormsPrepared(build); });
        },
        this);
    *self = worker;
    FBuilds.push_back({worker, cancel});
    connect(worker, &TWorker::finished, this, [this, worker, cancel, build] {
        const std::exception_ptr failure = worker->Failure();
        FBuilds.erase(std::remove_if(FBuilds.begin(), FBuilds.end(),
                                     [worker](const TBuild& b) { return b.worker == worker; }),
                      FBuilds.end());
        worker->deleteLater();
        if (failure && !cancel->load())
            IndexBuilt(build, nullptr, failure);
    });
    worker->Start();
}

void TSearchIndexKeeper::IndexBuilt(unsigned build, std::shared_ptr<const TSearchIndex> index,
                                    std::exception_ptr error) {
    if (build != FBuild)
        return; // the main text changed meanwhile
    FFailure = error;
    if (!error)
        FIndex = std::move(index);
    emit Built();
}

void TSearchIndexKeeper::WordFormsPrepared(unsigned build) {
    if (build != FBuild || !FIndex)
        return;
    emit WordFormsReady();
}

std::string TSearchIndexKeeper::WordFormsCacheFile(const std::string& language) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The code is two or three small letters, or nothing: no other name
    // can come of what a text's manifest says.
    const std::string code = TWordFormsLanguage::Code(language);
    if (folder.isEmpty() || code.empty())
        return {};
    return QDir::toNativeSeparators(folder +
                                    QStringLiteral("/word-forms-%1.bin").arg(QString::fromStdString(code)))
        .toStdString();
}

} // namespace lumeria::app
