#include "import/book_file.h"

#include "core/cp1251.h"

namespace lumeria::import {

std::string BookFileBytes(const TImportedBook& book) {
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

} // namespace lumeria::import
