// Watches the libraries the reader reads for texts added, removed or
// imported again by anything while the program runs (lumeria-import in a
// terminal, a file manager, another window of the program), and says so
// once the changes have settled: an import writes many files, the reader
// wants to hear of it once.
#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

namespace lumeria::app {

class TLibraryWatch : public QObject {
    Q_OBJECT
public:
    // How long the libraries are to stay unchanged before Changed() comes.
    static constexpr int kSettleMs = 100;

    explicit TLibraryWatch(QObject* parent = nullptr);

    // The libraries (their Books folders) watched from now on: each one's
    // Texts folder, or while it is not there, the nearest folder above it
    // that is.
    void SetFolders(const QStringList& booksFolders);

signals:
    void Changed();

private:
    void Watch();

    QFileSystemWatcher* FWatcher;
    QTimer* FSettle;
    QStringList FFolders;
};

} // namespace lumeria::app
