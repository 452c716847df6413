/*
 * Puts the main text's own book name in place of the catalogue's, asking the session at each call
 * and keeping only a reference to it, so the session must outlive this object.
 */
#include "session/StatusTexts.h"

#include "core/bible.h"
#include "core/reader.h"
#include "session/ReadingSession.h"
#include "support/Cp1251Text.h"

namespace lumeria::app {

TStatusTexts::TStatusTexts(const TReadingSession& session) : FSession(session) {}

QString TStatusTexts::Panel(int panel, const std::string& text) const {
    const int book = FSession.CurBook();
    if (panel == 1 && book >= 1) {
        const QString name = FSession.MainBookTitle(book);
        // Equal names leave the reader's own wording as it came.
        if (name != FromCp1251(lumeria::GetBookName(book)))
            return QStringLiteral("%1 (%2 гл.)").arg(name).arg(FSession.ChapterCount());
    }
    return FromCp1251(text);
}

QString TStatusTexts::ReadOnFooter(const lumeria::TReadingPlace& next) const {
    // Book 0 means there is no next place.
    if (next.Book == 0 || next.Book == FSession.CurBook())
        return QString();
    return QStringLiteral("Далее: %1 %2").arg(FSession.MainBookTitle(next.Book)).arg(next.Chapter);
}

} // namespace lumeria::app
