// The reading window's marks: the one connection to the marks database, the
// history of places left behind, and the bookmark commands of the reading
// window (Ctrl+D, the verse list's menu).
//
// The database is opened when first needed, which the program arranges for
// just after the window's first paint: starting up pays nothing for it.
// Every failure of the database passes on as an exception to the caller's
// handler boundary, which shows it; what the windows show stays as stored.
#pragma once

#include "marks/history.h"
#include "marks/marks_store.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace lumeria::app {

class TMarksController : public QObject {
    Q_OBJECT
public:
    explicit TMarksController(QObject* parent = nullptr);
    ~TMarksController() override;

    // marks.sqlite in the per-user data folder, beside its "Books" folder.
    static QString DefaultPath();
    // The database file to use; only before it is opened. Empty: none yet.
    void SetPath(const QString& path) { FPath = path; }
    const QString& Path() const { return FPath; }

    // Opens the database unless it is open (the default path when none is
    // set); a damaged file kept aside is reported once. Throws when no
    // database can be opened.
    marks::TMarksStore& Store();
    bool IsOpen() const { return FStore != nullptr; }

    // The bookmarks that may touch a chapter of the main text, numbered
    // `versification` (TMarksStore::ForChapter: those of other numberings
    // are the caller's to map); none while the database is not open yet.
    std::vector<marks::TBookmark> ChapterMarks(int book, int chapter, const std::string& versification);

    marks::TBookmark Add(const marks::TPlace& place, const QString& note, const QStringList& labels);
    void Update(std::int64_t id, const QString& note, const QStringList& labels);
    void Remove(const std::vector<std::int64_t>& ids);
    int Merge(const std::vector<marks::TBookmark>& bookmarks);

    // The history: the place left by a jump, and the moves back and forward.
    marks::THistoryList& History() { return FHistory; }
    // Stores the history as it is now (when the database is open).
    void SaveHistory();

signals:
    // This window changed the bookmarks.
    void Changed();

private:
    QString FPath;
    std::unique_ptr<marks::TMarksStore> FStore;
    marks::THistoryList FHistory;
};

QString ToQ(const std::string& utf8);
std::string FromQ(const QString& text);
std::vector<std::string> FromQ(const QStringList& list);
QStringList ToQ(const std::vector<std::string>& list);

} // namespace lumeria::app
