// The import's messages in the user's language. They are written in English
// in the code; the Russian translation is built into the library.
#pragma once

#include <QLocale>

namespace lumeria::import {

// Installs the translation of the import's messages (and of lumeria-import's
// own) for `locale` into the application: Russian for a Russian locale,
// nothing for any other, which keeps the English. Needs the application
// object; a second call replaces the first. Returns whether a translation
// was installed.
bool InstallImportTranslation(const QLocale& locale);

} // namespace lumeria::import
