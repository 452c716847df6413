// libFuzzer target for the chapter splitting the verse list is filled from:
// any bytes as a chapter's text, and as a book file whose chapters are
// shown. SplitChapterText gives the text back between its CR LF pairs, and
// a chapter's text splits into exactly the verses of the chapter.
#include "core/bible.h"
#include "core/errors.h"
#include "core/reader.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Any text: the parts hold no CR LF, and joined with CR LF give the text
    // back, less one CR LF at its end.
    const std::vector<std::string_view> parts = SplitChapterText(bytes);
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        fuzz::Check(parts[i].find("\r\n") == std::string_view::npos, "no part holds a CR LF");
        if (i)
            joined += "\r\n";
        joined += parts[i];
    }
    std::string_view whole = bytes;
    if (whole.size() >= 2 && whole.substr(whole.size() - 2) == "\r\n")
        whole.remove_suffix(2);
    fuzz::Check(joined == whole, "the parts give the text back");

    // The bytes as a book: each chapter as the window gets it.
    fuzz::WriteFile("Book1.boo", bytes);
    TBible bible((fuzz::Folder() / "Book%d.boo").string());
    try {
        bible.LoadBook(1);
    } catch (const EBookFormatError&) {
        return 0;
    }
    const TLines& lines = bible.LoadBook(1);
    for (int c = 1; c <= bible.GetChapterCount(1); ++c) {
        std::string text;
        fuzz::Check(bible.GetChapterText(1, c, text), "a loaded book has chapter texts");
        const std::vector<std::string_view> verses = SplitChapterText(text);
        const int count = bible.GetVerseCount(1, c);
        fuzz::Check(static_cast<int>(verses.size()) == (count > 0 ? count : 0), "one part a verse");
        for (int v = 0; v < static_cast<int>(verses.size()); ++v)
            fuzz::Check(verses[static_cast<std::size_t>(v)] == lines[bible.GetChapterStart(1, c) + v],
                        "verse text");
    }
    return 0;
}
