#include "session/LibraryWatch.h"

#include "import/library.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace lumeria::app {

TLibraryWatch::TLibraryWatch(QObject* parent)
    : QObject(parent), FWatcher(new QFileSystemWatcher(this)), FSettle(new QTimer(this)) {
    FSettle->setSingleShot(true);
    FSettle->setInterval(kSettleMs);
    connect(FSettle, &QTimer::timeout, this, &TLibraryWatch::Changed);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A Texts folder may have come or gone with the change.
        Watch();
        FSettle->start();
    });
}

void TLibraryWatch::SetFolders(const QStringList& booksFolders) {
    if (booksFolders == FFolders)
        return;
    FFolders = booksFolders;
    Watch();
}

void TLibraryWatch::Watch() {
    // The Texts folder where there is one; else the nearest folder above it
    // that is there, where one made later appears. (Not the data folder
    // beside a Texts folder: the bookmarks' database changes there all the
    // time.)
    QStringList wanted;
    for (const QString& books : FFolders) {
        QString folder = import::TextsFolder(books);
        while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot())
            folder = QFileInfo(folder).absolutePath();
        if (QFileInfo(folder).isDir() && !wanted.contains(folder))
            wanted << folder;
    }
    const QStringList watched = FWatcher->directories();
    QStringList gone;
    for (const QString& folder : watched)
        if (!wanted.contains(folder))
            gone << folder;
    if (!gone.isEmpty())
        FWatcher->removePaths(gone);
    QStringList added;
    for (const QString& folder : wanted)
        if (!watched.contains(folder))
            added << folder;
    if (!added.isEmpty())
        FWatcher->addPaths(added);
}

} // namespace lumeria::app
