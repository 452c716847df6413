// What the reading window says of the place on show, in the main text's own
// words: the status bar's chapter and book panels, and the link under a
// book's last chapter into the next book.
#pragma once

#include "core/reader.h"

#include <QString>

#include <string>

namespace lumeria::app {

class TReadingSession;

class TStatusTexts {
public:
    explicit TStatusTexts(const TReadingSession& session);

    // Panel `panel` (0 the chapter, 1 the book) as the reader gives it in
    // `text` (Windows-1251); the book panel names the book as the main text
    // does.
    QString Panel(int panel, const std::string& text) const;
    // Under a book's last chapter, the way on into the next book ("Далее:
    // Исход 1"); empty elsewhere. `next` is the reader's NextPlace(), which
    // the caller has at hand (finding it may look at every later book's
    // file).
    QString ReadOnFooter(const lumeria::TReadingPlace& next) const;

private:
    const TReadingSession& FSession;
};

} // namespace lumeria::app
