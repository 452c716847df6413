// libFuzzer target for the layer file reader: any bytes as a book's layer
// file. Reading never crashes or reads out of bounds and fails only with a
// format error; a file that reads reads the same chapter by chapter and
// Strong's mark by Strong's mark (the search's reading), keeps the layer's
// rules, and is written out and read back mark for mark. The
// layer markup of its marks parses without fault, and escaped text parses
// back as itself.
#include "core/errors.h"
#include "core/text_layer_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

struct Folder {
    Folder() {
        path = std::filesystem::temp_directory_path() / ("lumeria-fuzz-layer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void Write(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "the layer file can be written");
    Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "the whole file is written");
    std::fclose(f);
}

bool IsRow(lumeria::ELayerKind kind) {
    return kind == lumeria::ELayerKind::Heading || kind == lumeria::ELayerKind::Title;
}

void CheckMarkup(const std::string& markup) {
    const std::vector<lumeria::TMarkupRun> runs = lumeria::ParseLayerMarkup(markup);
    Check(markup.empty() == runs.empty(), "only empty markup has no runs");
    std::size_t length = 0;
    for (const lumeria::TMarkupRun& run : runs) {
        Check(!run.text.empty(), "no empty run");
        length += run.text.size();
    }
    // Entities only shorten the text; invalid markup is kept whole.
    Check(length <= markup.size(), "the runs are no longer than the markup");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    const std::string path = (folder.path / "Book1.layer").string();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Write(path, bytes);

    lumeria::TBookLayer layer;
    bool read = true;
    try {
        layer = lumeria::ReadBookLayer(path);
    } catch (const lumeria::EBookFormatError&) {
        read = false;
    }
    // Chapters alone (of a file that reads whole, each it covers and one
    // past them): refused or read, never more than the file holds.
    const int last = read ? static_cast<int>(layer.size()) + 1 : 8;
    for (int c = 0; c <= last; ++c) {
        lumeria::TChapterLayer chapter;
        try {
            Check(lumeria::ReadChapterLayer(path, c, chapter), "a file that is there is read");
        } catch (const lumeria::EBookFormatError&) {
            Check(!read, "a chapter of a file that reads whole reads alone");
            continue;
        }
        if (read) {
            const bool covered = c >= 1 && static_cast<std::size_t>(c) <= layer.size();
            Check(covered ? chapter == layer[static_cast<std::size_t>(c - 1)] : chapter.empty(),
                  "a chapter read alone is the chapter of the whole file");
        }
    }
    // The search's reading of the Strong's marks alone: refused or read,
    // and of a file that reads whole, exactly its Strong's marks in order.
    std::vector<lumeria::TLayerMark> strong;
    bool strongRead = true;
    try {
        lumeria::ReadStrongMarks(path, [&strong](int chapter, int verse, std::uint32_t begin,
                                                 std::uint32_t end, std::string_view numbers) {
            lumeria::TLayerMark mark;
            mark.kind = lumeria::ELayerKind::Strong;
            mark.verse = chapter * 10000 + verse;
            mark.begin = begin;
            mark.end = end;
            mark.text = std::string(numbers);
            strong.push_back(std::move(mark));
        });
    } catch (const lumeria::EBookFormatError&) {
        strongRead = false;
    }
    if (read) {
        Check(strongRead, "the Strong's marks of a file that reads whole read");
        std::size_t next = 0;
        for (std::size_t c = 0; c < layer.size(); ++c) {
            for (const lumeria::TLayerMark& mark : layer[c]) {
                if (mark.kind != lumeria::ELayerKind::Strong)
                    continue;
                Check(next < strong.size(), "every Strong's mark is read");
                const lumeria::TLayerMark& got = strong[next++];
                Check(got.verse == static_cast<int>(c + 1) * 10000 + mark.verse && got.begin == mark.begin &&
                          got.end == mark.end && got.text == mark.text,
                      "a Strong's mark reads as the whole file has it");
            }
        }
        Check(next == strong.size(), "no Strong's mark more than the file holds");
    }

    // Any text escaped is one plain run of itself.
    const std::string text(bytes.substr(0, 256));
    CheckMarkup(text);
    const std::vector<lumeria::TMarkupRun> plain = lumeria::ParseLayerMarkup(lumeria::EscapeLayerText(text));
    Check(text.empty() ? plain.empty()
                       : plain.size() == 1 && plain[0].text == text && !plain[0].italic && !plain[0].bold &&
                             plain[0].to.empty(),
          "escaped text parses back as itself");
    if (!read)
        return 0;

    for (const lumeria::TChapterLayer& chapter : layer) {
        for (std::size_t i = 0; i < chapter.size(); ++i) {
            const lumeria::TLayerMark& mark = chapter[i];
            Check(mark.begin <= mark.end, "a mark ends where it begins or after");
            Check(mark.kind == lumeria::ELayerKind::JesusWords || mark.kind == lumeria::ELayerKind::Strong ||
                      mark.begin == mark.end,
                  "a note or heading spans nothing");
            if (i > 0) {
                const lumeria::TLayerMark& before = chapter[i - 1];
                Check(before.verse < mark.verse ||
                          (before.verse == mark.verse &&
                           (IsRow(before.kind) || (!IsRow(mark.kind) && before.begin <= mark.begin))),
                      "the marks are in the layer's order");
            }
            if (mark.kind != lumeria::ELayerKind::Strong)
                CheckMarkup(mark.text);
        }
    }
    const std::string written = lumeria::LayerFileText(layer);
    Write(path, written);
    Check(lumeria::ReadBookLayer(path) == layer, "what is written is read back");

    return 0;
}
