// The check the import's fuzz targets make on every text they accept: each
// book file written from it is read back by the book store without a
// refusal, with the same chapters and verses.
#pragma once

#include "core/bible.h"
#include "core/limits.h"
#include "core/text_layer_file.h"
#include "fuzz_support.h"
#include "import/importer.h"

#include <algorithm>
#include <string>

namespace lumeria::fuzz {

inline void CheckReaderTakes(const import::TImportedBible& bible) {
    const std::filesystem::path books = Folder() / "books";
    std::filesystem::create_directories(books);
    for (const import::TImportedBook& book : bible.books) {
        Check(book.number >= 1 && book.number <= kBookCount, "every book is there");
        const std::string bytes = import::BookFileBytes(book);
        Check(bytes.size() <= kMaxBookFileBytes, "a book file within the size limit");
        WriteFile("books/Book" + std::to_string(book.number) + ".boo", bytes);
        TBible store((books / "Book%d.boo").string());
        store.LoadBook(book.number); // throws, and so fails the run, on a refusal
        Check(store.GetChapterCount(book.number) == static_cast<int>(book.chapters.size()), "chapter count");
        for (std::size_t c = 0; c < book.chapters.size(); ++c) {
            const std::vector<std::string>& verses = book.chapters[c];
            Check(store.GetVerseCount(book.number, static_cast<int>(c + 1)) ==
                      static_cast<int>(verses.size()),
                  "verse count");
            std::string expected;
            for (const std::string& verse : verses)
                expected += verse + "\r\n";
            std::string text;
            store.GetChapterText(book.number, static_cast<int>(c + 1), text);
            Check(text == expected, "chapter text");
        }
        // The layer, where the book has one, reads back as it was made.
        if (!HasLayerMarks(book.layer))
            continue;
        const std::string layerPath = (books / ("Book" + std::to_string(book.number) + ".layer")).string();
        WriteFile("books/Book" + std::to_string(book.number) + ".layer", LayerFileText(book.layer));
        const TBookLayer read = ReadBookLayer(layerPath); // throws on a refusal
        for (std::size_t c = 0; c < std::max(read.size(), book.layer.size()); ++c) {
            const TChapterLayer none;
            Check((c < read.size() ? read[c] : none) == (c < book.layer.size() ? book.layer[c] : none),
                  "the layer reads back");
        }
    }
}

} // namespace lumeria::fuzz
