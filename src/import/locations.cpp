/*
 * Decides which Books folder is read and which is written, and builds the file patterns for
 * choosing an import input. StandardBooksFolders gathers the candidates; FindBooksFolder searches
 * them for reading, while ImportTargetFolder and ReaderImportFolder choose where to write, with
 * the per-user folder as the fallback. SetProgramFolder changes state that later lookups share, so
 * it has to be called before them.
 */
#include "import/locations.h"

#include "import/book_writer.h"
#include "import/sword.h"

#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumeria::import {

namespace {

const QString kBooks = QStringLiteral("/Books");

bool IsFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// A static inside a function is built on first use, so it does not depend on the order in which
// other files' globals are set up.
QString& ProgramFolderInstead() {
    static QString folder;
    return folder;
}

QString ProgramFolder() {
    if (!ProgramFolderInstead().isEmpty())
        return ProgramFolderInstead();
    const QString program = QCoreApplication::applicationFilePath();
    // canonicalFilePath() follows links and is empty when the file does not exist; the unresolved
    // path then serves. A link in /usr/bin to /opt/app/bin/app gives /opt/app/bin.
    const QString resolved = QFileInfo(program).canonicalFilePath();
    return QFileInfo(resolved.isEmpty() ? program : resolved).absolutePath();
}

} // namespace

void SetProgramFolder(const QString& folder) {
    ProgramFolderInstead() = folder;
}

TBooksFolders StandardBooksFolders() {
    TBooksFolders folders;
    folders.beside = ProgramFolder() + kBooks;
    folders.user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + kBooks;
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    // The first standard location is the per-user one.
    for (qsizetype i = 1; i < all.size(); ++i)
        folders.system << all[i] + kBooks;
    return folders;
}

QString FindBooksFolder(const TBooksFolders& folders) {
    QStringList all{folders.beside, folders.user};
    all += folders.system;
    // Each candidate is checked for an interrupted import before the next one is tried; otherwise
    // books waiting beside the program would lose to an older set in the user folder.
    for (const QString& folder : all) {
        if (IsFolder(folder))
            return folder;
        // An import stopped between its two renames: the books are put back,
        // or read where they wait.
        const QString left = InterruptedImportBooks(folder);
        if (!left.isEmpty())
            return left;
    }
    return folders.user;
}

QString ImportTargetFolder(const TBooksFolders& folders, bool systemProgramFolder) {
    if (IsFolder(folders.beside))
        return folders.beside;
    const QFileInfo beside(folders.beside);
    const QFileInfo parent(beside.absolutePath());
    // Books is known not to be a folder here, so exists() catches a plain file of that name, which
    // would stand in the way of making one.
    if (!systemProgramFolder && !beside.exists() && parent.isDir() && parent.isWritable())
        return folders.beside;
    return folders.user;
}

QString ImportTargetFolder() {
    return ImportTargetFolder(StandardBooksFolders(), IsSystemProgramFolder(ProgramFolder()));
}

QString ReaderImportFolder(const QString& inUse, const TBooksFolders& folders) {
    const QFileInfo info(inUse);
    if (info.isDir() && info.isWritable())
        return inUse;
    return folders.user;
}

bool IsSystemProgramFolder(const QString& folder) {
    static const QStringList kSystem = {
#ifdef LUMERIA_INSTALL_BINDIR
        QStringLiteral(LUMERIA_INSTALL_BINDIR),
#endif
        QStringLiteral("/usr/bin"),
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/bin"),
        QStringLiteral("/usr/games"),
        QStringLiteral("/usr/local/games"),
    };
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString& system : kSystem) {
        const QString resolved = QFileInfo(system).canonicalFilePath();
        // Both spellings are compared because a system folder may be a link, as /bin often is to
        // /usr/bin. The resolved one is empty for a folder that does not exist and must not take
        // part. Whole paths are compared, so a subfolder of /usr/bin does not match.
        if (path == QDir::cleanPath(system) || (!resolved.isEmpty() && path == resolved))
            return true;
    }
    return false;
}

QStringList InputNameFilters() {
    // One line a format the import reads; a folder of per-book files is
    // chosen as the folder itself, its pattern names the files inside.
    struct TFormat {
        const char* name;
        const char* patterns;
    };
    static const TFormat kFormats[] = {
        {"Zefania XML", "*.xml"},
        {"OSIS XML", "*.xml *.osis"},
        {"USFM", "*.usfm *.sfm *.SFM *.zip"},
        {"Текстовые файлы по книгам", "*.txt"},
        {"Модуль SWORD", "*.conf"},
    };
    QStringList all;
    QStringList filters;
    for (const TFormat& format : kFormats) {
        // Skipping the row here keeps *.conf out of the combined filter as well as out of its own.
        if (std::strcmp(format.patterns, "*.conf") == 0 && !SwordAvailable())
            continue;
        const QString patterns = QString::fromUtf8(format.patterns);
        // Two formats share *.xml, so the combined list takes a pattern once, in order of first
        // appearance: "*.xml *.osis *.usfm" and so on.
        for (const QString& pattern : patterns.split(u' ', Qt::SkipEmptyParts))
            if (!all.contains(pattern))
                all << pattern;
        filters << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(format.name), patterns);
    }
    // Put in front after the loop, since the joined list is complete only then.
    filters.prepend(QStringLiteral("Тексты Библии (%1)").arg(all.join(u' ')));
    filters << QStringLiteral("Все файлы (*)");
    return filters;
}

} // namespace lumeria::import
