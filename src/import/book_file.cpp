/*
 * Turns a book into the bytes of its file and those bytes back into verses, and moves layer
 * offsets from Windows-1251 to UTF-8. When a written book must change encoding, its chapters are
 * read back first, because the offsets can only be recounted against the old single-byte verses.
 */
#include "import/book_file.h"

#include "core/cp1251.h"

#include <algorithm>

namespace lumeria::import {

std::string BookFileBytes(const TImportedBook& book) {
    // `fileName` is used as it stands, so it must already be in the book's encoding; only the
    // catalogue name is converted here.
    const std::string name = !book.fileName.empty()                 ? book.fileName
                             : book.encoding == ETextEncoding::Utf8 ? Cp1251ToUtf8(GetBookName(book.number))
                                                                    : GetBookName(book.number);
    std::size_t size = 2 * (name.size() + 2);
    for (const auto& chapter : book.chapters) {
        size += 2;
        for (const auto& verse : chapter)
            size += verse.size() + 2;
    }
    std::string bytes;
    bytes.reserve(size);
    bytes += name;
    bytes += "\r\n";
    for (const auto& chapter : book.chapters) {
        bytes += "\r\n";
        for (const auto& verse : chapter) {
            bytes += verse;
            bytes += "\r\n";
        }
    }
    // The last line of a book file belongs to no chapter.
    bytes += name;
    bytes += "\r\n";
    return bytes;
}

std::vector<std::vector<std::string>> BookFileChapters(std::string_view bytes) {
    std::vector<std::vector<std::string>> chapters;
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        // Without a further CR LF, find gives npos, which min cuts to the size; the last piece is
        // kept and the loop ends.
        const std::size_t end = std::min(bytes.find("\r\n", start), bytes.size());
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    // The first and the last line are the book's name.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        // An empty line always opens a chapter, so a verse needs at least one byte to be read back
        // as a verse.
        if (lines[i].empty())
            chapters.emplace_back();
        else if (!chapters.empty())
            chapters.back().emplace_back(lines[i]);
    }
    return chapters;
}

void TurnLayerToUtf8(TBookLayer& layer, const std::vector<std::vector<std::string>>& chapters) {
    for (std::size_t c = 0; c < layer.size() && c < chapters.size(); ++c) {
        for (TLayerMark& mark : layer[c]) {
            const auto v = static_cast<std::size_t>(mark.verse) - 1;
            // Verses count from 1; a mark with verse 0 would wrap `v` round to a huge index.
            if (mark.verse < 1 || v >= chapters[c].size())
                continue; // a heading after the last verse
            const std::string& verse = chapters[c][v];
            // Adds up the UTF-8 lengths of the bytes before the offset: two Cyrillic letters and a
            // space turn offset 3 into 2 + 2 + 1 = 5. An offset past the verse's end becomes its
            // full UTF-8 length.
            const auto turned = [&verse](std::uint32_t offset) {
                std::uint32_t bytes = 0;
                for (std::size_t i = 0; i < offset && i < verse.size(); ++i) {
                    const char32_t code = Cp1251ToUnicode(static_cast<unsigned char>(verse[i]));
                    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
                }
                return bytes;
            };
            mark.end = turned(mark.end);
            mark.begin = turned(mark.begin);
        }
    }
}

} // namespace lumeria::import
