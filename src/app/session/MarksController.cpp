#include "session/MarksController.h"

#include "import/locations.h"
#include "support/Guard.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <exception>

namespace lumeria::app {

QString ToQ(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string FromQ(const QString& text) {
    return text.toStdString();
}

std::vector<std::string> FromQ(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

QStringList ToQ(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list)
        out << QString::fromStdString(s);
    return out;
}

TMarksController::TMarksController(QObject* parent) : QObject(parent) {}

TMarksController::~TMarksController() = default;

QString TMarksController::DefaultPath() {
    // The per-user data folder is the one that holds the per-user "Books".
    const QString books = import::StandardBooksFolders().user;
    return QDir(QFileInfo(books).absolutePath()).filePath(QString::fromLatin1(marks::kMarksFileName));
}

marks::TMarksStore& TMarksController::Store() {
    if (!FStore) {
        if (FPath.isEmpty())
            FPath = DefaultPath();
        FStore = std::make_unique<marks::TMarksStore>(QFile::encodeName(FPath).toStdString());
        // The history of the last run comes back, unless this run has
        // already gone somewhere.
        if (FHistory.State().Back.empty() && FHistory.State().Forward.empty())
            FHistory.Restore(FStore->LoadHistory());
        if (!FStore->Recovery().empty())
            HandleException(std::make_exception_ptr(marks::EMarksError(FStore->Recovery())));
    }
    return *FStore;
}

std::vector<marks::TBookmark> TMarksController::ChapterMarks(int book, int chapter,
                                                             const std::string& versification) {
    if (!FStore)
        return {};
    return FStore->ForChapter(book, chapter, versification);
}

marks::TBookmark TMarksController::Add(const marks::TPlace& place, const QString& note,
                                       const QStringList& labels) {
    marks::TBookmark b = Store().Add(place, FromQ(note), FromQ(labels));
    emit Changed();
    return b;
}

void TMarksController::Update(std::int64_t id, const QString& note, const QStringList& labels) {
    // A failure still tells the windows to look again: the bookmark may have
    // been removed by another copy of the program.
    try {
        Store().Update(id, FromQ(note), FromQ(labels));
    } catch (...) {
        emit Changed();
        throw;
    }
    emit Changed();
}

void TMarksController::Remove(const std::vector<std::int64_t>& ids) {
    Store().Remove(ids);
    emit Changed();
}

int TMarksController::Merge(const std::vector<marks::TBookmark>& bookmarks) {
    const int added = Store().Merge(bookmarks);
    emit Changed();
    return added;
}

void TMarksController::SaveHistory() {
    // The history is a convenience: a database that cannot be written (a
    // read-only folder, a full disk) keeps it for this run only, without a
    // message at every jump; the bookmark commands report such a failure.
    if (!FStore || FStore->IsReadOnly())
        return;
    try {
        FStore->SaveHistory(FHistory.State());
    } catch (const marks::EMarksError&) {
    }
}

} // namespace lumeria::app
