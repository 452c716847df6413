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
        const std::string name = FSession.MainBookName(book);
        if (name != lumeria::GetBookName(book))
            return FromCp1251(lumeria::BookStatusText(name, FSession.ChapterCount()));
    }
    return FromCp1251(text);
}

QString TStatusTexts::ReadOnFooter() const {
    const lumeria::TReadingPlace next = FSession.Reader().NextPlace();
    if (next.Book == 0 || next.Book == FSession.CurBook())
        return QString();
    return QStringLiteral("Далее: %1 %2").arg(FromCp1251(FSession.MainBookName(next.Book))).arg(next.Chapter);
}

} // namespace lumeria::app
