// Test fixtures for the reading window: small book files written in
// Windows-1251, and the settings store redirected to a private folder.
// Qt programs that link the front end only.
#pragma once

#include "book_bytes.h"
#include "core/cp1251.h"
#include "lumeria_access.h"
#include "support/Application.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace lumeria::test {

// Chapters of short verses "<tag> <chapter>:<verse>".
inline std::vector<std::vector<std::string>> Chapters(const std::string& tag, int chapters, int verses) {
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(chapters));
    for (int c = 1; c <= chapters; ++c)
        for (int v = 1; v <= verses; ++v)
            out[static_cast<std::size_t>(c - 1)].push_back(tag + " " + std::to_string(c) + ":" +
                                                           std::to_string(v));
    return out;
}

// A long verse of Russian words, `words` words long.
inline std::string LongVerse(int words, int seed = 0) {
    static const char* const pool[] = {"и",    "сказал", "Бог",     "да",          "будет",    "свет",
                                       "небо", "земля",  "вода",    "отделил",     "твердь",   "вечер",
                                       "утро", "день",   "светила", "благословил", "собрание", "многих"};
    std::string s;
    for (int i = 0; i < words; ++i) {
        if (i)
            s += ' ';
        s += pool[static_cast<std::size_t>(i * 7 + seed) % (sizeof pool / sizeof *pool)];
    }
    return s + ".";
}

// The texts of the reading window's verse list, top to bottom.
inline QStringList ListItems(const app::TfLumeria& w) {
    QStringList items;
    for (int i = 0; i < Parts(w).ListBox()->Count(); ++i)
        items << Parts(w).ListBox()->Text(i);
    return items;
}

// Where a verse's text starts in the list's items: a number column as wide as
// "999" 2 pixels in, then a gap of one figure (at least 4 pixels).
inline int VerseTextLeft(const QWidget& list) {
    const int w = list.fontMetrics().horizontalAdvance(QStringLiteral("999"));
    return 2 + w + std::max(4, w / 3);
}

// Points the user's settings store and cache folder at a folder of its
// own, so that no test reads or writes the real user's settings or cache.
inline void RedirectSettings(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    // And the per-user cache (the search window keeps its word forms there).
    qputenv("XDG_CACHE_HOME", (folder + QStringLiteral("/cache")).toLocal8Bit());
}

// The file the window's settings land in.
inline QString SettingsFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(app::kOrganizationName),
                     QLatin1String(app::kApplicationName))
        .fileName();
}

// Replaces the settings file by `ini` (no file at all when empty).
inline void WriteSettingsFile(const QByteArray& ini) {
    QFile::remove(SettingsFile());
    if (ini.isEmpty())
        return;
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    QFile f(SettingsFile());
    f.open(QIODevice::WriteOnly);
    f.write(ini);
}

inline QByteArray ReadSettingsFile() {
    QFile f(SettingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace lumeria::test
