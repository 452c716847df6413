// Writes a per-book text folder ("Abbr C:V text" lines) out again as a USFM
// folder, a USFM zip and an OSIS file, for the tests and benchmarks that
// read the same text in every format. Runs on the text in the shared test
// data at run time; nothing it writes is kept.
#pragma once

#include "english_book_names.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumeria::test {

struct TSourceBook {
    int western = 0;                                // 1..66, from the file name
    std::string abbr;                               // as the lines name the book (the OSIS name)
    std::vector<std::vector<std::string>> chapters; // verses, UTF-8
};

// The Paratext codes of the 66 books in the Western order.
inline const std::array<const char*, 66> kUsfmCodes = {
    "GEN", "EXO", "LEV", "NUM", "DEU", "JOS", "JDG", "RUT", "1SA", "2SA", "1KI", "2KI", "1CH", "2CH",
    "EZR", "NEH", "EST", "JOB", "PSA", "PRO", "ECC", "SNG", "ISA", "JER", "LAM", "EZK", "DAN", "HOS",
    "JOL", "AMO", "OBA", "JON", "MIC", "NAM", "HAB", "ZEP", "HAG", "ZEC", "MAL", "MAT", "MRK", "LUK",
    "JHN", "ACT", "ROM", "1CO", "2CO", "GAL", "EPH", "PHP", "COL", "1TH", "2TH", "1TI", "2TI", "TIT",
    "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV",
};

// Reads every NN-Abbr.txt file of `folder`, in the order of the names.
inline std::vector<TSourceBook> ReadSourceBooks(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<TSourceBook> books;
    for (const auto& file : files) {
        TSourceBook book;
        book.western = std::stoi(file.filename().string().substr(0, 2));
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::size_t ref = line.find(' ');
            const std::size_t colon = line.find(':', ref);
            const std::size_t text = line.find(' ', colon);
            if (ref == std::string::npos || colon == std::string::npos)
                throw std::runtime_error("not an \"Abbr C:V text\" line in " + file.string());
            book.abbr = line.substr(0, ref);
            const auto c = static_cast<std::size_t>(std::stoi(line.substr(ref + 1, colon - ref - 1)));
            const auto v = static_cast<std::size_t>(std::stoi(line.substr(colon + 1, text - colon - 1)));
            if (book.chapters.size() < c)
                book.chapters.resize(c);
            auto& verses = book.chapters[c - 1];
            if (verses.size() < v)
                verses.resize(v);
            verses[v - 1] = text == std::string::npos ? std::string() : line.substr(text + 1);
        }
        books.push_back(std::move(book));
    }
    return books;
}

// A Psalm's verse 1 split into a title (up to the first ". ") and the rest,
// as USFM and OSIS files carry the superscription; empty title when the
// verse has no such sentence.
inline std::pair<std::string, std::string> SplitTitle(const std::string& verse) {
    const std::size_t dot = verse.find(". ");
    if (dot == std::string::npos)
        return {std::string(), verse};
    return {verse.substr(0, dot + 1), verse.substr(dot + 2)};
}

// One book as a USFM file: front lines, headings and a footnote to drop, the
// verses split over paragraph and poetry lines, Psalm titles in \d.
inline std::string UsfmBook(const TSourceBook& book) {
    const bool psalms = book.western == 19;
    std::string out = std::string("\\id ") + kUsfmCodes[static_cast<std::size_t>(book.western - 1)] +
                      " test text\n\\usfm 3.0\n\\h " + book.abbr + "\n\\toc1 " + book.abbr + "\n\\mt1 " +
                      book.abbr + "\n";
    for (std::size_t c = 0; c < book.chapters.size(); ++c) {
        out += "\\c " + std::to_string(c + 1) + "\n\\s1 Heading " + std::to_string(c + 1) + "\n";
        const auto& verses = book.chapters[c];
        for (std::size_t v = 0; v < verses.size(); ++v) {
            std::string text = verses[v];
            if (psalms && v == 0) {
                const auto [title, rest] = SplitTitle(text);
                if (!title.empty()) {
                    out += "\\d " + title + "\n";
                    text = rest;
                }
            }
            out += v % 4 == 0 ? "\\p\n" : "";
            out += "\\v " + std::to_string(v + 1) + " ";
            // The second half of a long verse goes on a \q2 line.
            const std::size_t half = text.size() > 80 ? text.find(' ', text.size() / 2) : std::string::npos;
            if (half != std::string::npos)
                out += text.substr(0, half) + "\n\\q2 " + text.substr(half + 1);
            else
                out += text;
            if (v == 0)
                out += "\\f + \\fr " + std::to_string(c + 1) + ":1 \\ft a note\\f*";
            out += "\n";
        }
    }
    return out;
}

inline std::string UsfmFileName(const TSourceBook& book) {
    return (book.western < 10 ? "0" : "") + std::to_string(book.western) + "-" +
           kUsfmCodes[static_cast<std::size_t>(book.western - 1)] + ".usfm";
}

inline void WriteUsfmFolder(const std::vector<TSourceBook>& books, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& book : books) {
        std::ofstream out(folder / UsfmFileName(book), std::ios::binary);
        out << UsfmBook(book);
    }
}

// A zip of the given entries (name, bytes), deflated or, with `stored`,
// kept as they are.
inline void WriteZip(const std::filesystem::path& file, const std::map<std::string, std::string>& entries,
                     bool stored = false) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot create " + file.string());
    for (const auto& [name, text] : entries) {
        // libzip frees the copy with the source; an empty entry needs none
        // (a buffer of no bytes is never freed by it).
        void* bytes = nullptr;
        if (!text.empty()) {
            bytes = std::malloc(text.size());
            std::copy(text.begin(), text.end(), static_cast<char*>(bytes));
        }
        zip_source_t* source = zip_source_buffer(zip, bytes, text.size(), bytes != nullptr ? 1 : 0);
        const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0)
            zip_source_free(source); // the archive took it otherwise
        if (index < 0 || (stored && zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                                             ZIP_CM_STORE, 0) != 0)) {
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

// The USFM files in one folder "usfm/" inside a zip.
inline void WriteUsfmZip(const std::vector<TSourceBook>& books, const std::filesystem::path& file) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot create " + file.string());
    zip_dir_add(zip, "usfm", ZIP_FL_ENC_UTF_8);
    for (const auto& book : books) {
        const std::string text = UsfmBook(book);
        // The source copies the bytes; libzip frees them with the source.
        void* bytes = std::malloc(text.size());
        std::copy(text.begin(), text.end(), static_cast<char*>(bytes));
        zip_source_t* source = zip_source_buffer(zip, bytes, text.size(), 1);
        const std::string name = "usfm/" + UsfmFileName(book);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

inline std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

// The whole text as one Zefania XML file: a CAPTION heading before each
// chapter, a NOTE in each chapter's first verse and the first word of every
// verse in a `gr` element with a Strong's number, all of which the verse
// text leaves out or keeps as it is; Psalm titles stay in verse 1, as the
// Synodal text has them.
inline void WriteZefania(const std::vector<TSourceBook>& books, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLBIBLE biblename=\"Test\">\n";
    for (const auto& book : books) {
        out << "<BIBLEBOOK bnumber=\"" << book.western << "\" bsname=\"" << book.abbr << "\">\n";
        for (std::size_t c = 0; c < book.chapters.size(); ++c) {
            out << "<CHAPTER cnumber=\"" << c + 1 << "\">\n<CAPTION>Heading " << c + 1 << "</CAPTION>\n";
            const auto& verses = book.chapters[c];
            for (std::size_t v = 0; v < verses.size(); ++v) {
                const std::string& text = verses[v];
                const std::size_t blank = text.find(' ');
                out << "<VERS vnumber=\"" << v + 1 << "\">";
                if (blank != std::string::npos)
                    out << "<gr str=\"" << 1 + (c * 31 + v) % 5000 << "\">"
                        << XmlEscaped(text.substr(0, blank)) << "</gr>" << XmlEscaped(text.substr(blank));
                else
                    out << XmlEscaped(text);
                if (v == 0)
                    out << "<NOTE type=\"x-studynote\">a note</NOTE>";
                out << "</VERS>\n";
            }
            out << "</CHAPTER>\n";
        }
        out << "</BIBLEBOOK>\n";
    }
    out << "</XMLBIBLE>\n";
}

// The whole text as one OSIS file: books of even Western number hold
// container verses, the others milestones inside paragraphs; titles and a
// note per chapter to drop, Psalm titles as <title type="psalm">.
inline void WriteOsis(const std::vector<TSourceBook>& books, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">\n"
           "<osisText osisIDWork=\"Test\" xml:lang=\"ru\">\n<header><work osisWork=\"Test\"/></header>\n";
    for (const auto& book : books) {
        const bool milestones = book.western % 2 == 1;
        out << "<div type=\"book\" osisID=\"" << book.abbr << "\">\n<title type=\"main\">" << book.abbr
            << "</title>\n";
        for (std::size_t c = 0; c < book.chapters.size(); ++c) {
            const std::string chapter = book.abbr + "." + std::to_string(c + 1);
            out << "<chapter osisID=\"" << chapter << "\">\n<title>Heading</title>\n";
            if (milestones)
                out << "<p>\n";
            const auto& verses = book.chapters[c];
            for (std::size_t v = 0; v < verses.size(); ++v) {
                const std::string id = chapter + "." + std::to_string(v + 1);
                std::string text = verses[v];
                if (book.western == 19 && v == 0) {
                    const auto [title, rest] = SplitTitle(text);
                    if (!title.empty()) {
                        out << "<title type=\"psalm\">" << XmlEscaped(title) << "</title>\n";
                        text = rest;
                    }
                }
                const std::string note = v == 0 ? "<note type=\"study\"><reference osisRef=\"" + id + "\">" +
                                                      id + "</reference> a note</note>"
                                                : std::string();
                if (milestones)
                    out << "<verse sID=\"" << id << "\" osisID=\"" << id << "\"/>" << XmlEscaped(text) << note
                        << "<verse eID=\"" << id << "\"/>\n";
                else
                    out << "<verse osisID=\"" << id << "\">" << XmlEscaped(text) << note << "</verse>\n";
            }
            if (milestones)
                out << "</p>\n";
            out << "</chapter>\n";
        }
        out << "</div>\n";
    }
    out << "</osisText>\n</osis>\n";
}

// A whole text of 66 books made up here, each of `chapters` chapters of
// `verses` verses, verse c:v of Western book w reading "w c:v " and then
// `verse` (the very last verse of Revelation, `last` where given), written
// as `format` ("text", "usfm", "zip", "osis" or "zefania") into `dir`, one
// file at a time as it goes. Gives the path to import.
inline std::filesystem::path WriteMadeUpText(const std::string& format, const std::filesystem::path& dir,
                                             int chapters, int verses, const std::string& verse,
                                             const std::string& last = {}) {
    namespace fs = std::filesystem;
    auto text = [&](int w, int c, int v) {
        const bool isLast = w == 66 && c == chapters && v == verses && !last.empty();
        return std::to_string(w) + " " + std::to_string(c) + ":" + std::to_string(v) + " " +
               (isLast ? last : verse);
    };
    auto western = [](int w) { return (w < 10 ? "0" : "") + std::to_string(w); };
    fs::create_directories(dir);
    if (format == "text" || format == "usfm" || format == "zip") {
        const fs::path folder = dir / format;
        fs::create_directories(folder);
        std::map<std::string, std::string> entries;
        for (int w = 1; w <= 66; ++w) {
            const char* code = kUsfmCodes[static_cast<std::size_t>(w - 1)];
            const char* name = kEnglishBookNames[static_cast<std::size_t>(w - 1)];
            std::string out = format == "text" ? std::string() : std::string("\\id ") + code + "\n";
            for (int c = 1; c <= chapters; ++c) {
                if (format != "text")
                    out += "\\c " + std::to_string(c) + "\n\\p\n";
                for (int v = 1; v <= verses; ++v) {
                    if (format == "text")
                        out += std::string(name) + " " + std::to_string(c) + ":" + std::to_string(v) + " ";
                    else
                        out += "\\v " + std::to_string(v) + " ";
                    out += text(w, c, v) + "\n";
                }
            }
            const std::string file =
                western(w) + "-" +
                (format == "text" ? std::string(name) + ".txt" : code + std::string(".usfm"));
            if (format == "zip")
                entries[file] = std::move(out);
            else
                std::ofstream(folder / file, std::ios::binary) << out;
        }
        if (format != "zip")
            return folder;
        fs::remove_all(folder);
        WriteZip(dir / "text.zip", entries);
        return dir / "text.zip";
    }
    const bool osis = format == "osis";
    if (!osis && format != "zefania")
        throw std::runtime_error("no such format: " + format);
    const fs::path file = dir / (format + ".xml");
    std::ofstream out(file, std::ios::binary);
    out << (osis ? "<osis><osisText>\n" : "<XMLBIBLE>\n");
    for (int w = 1; w <= 66; ++w) {
        const std::string name = kEnglishBookNames[static_cast<std::size_t>(w - 1)];
        out << (osis ? "<div type=\"book\" osisID=\"" + name + "\">\n"
                     : "<BIBLEBOOK bnumber=\"" + std::to_string(w) + "\">\n");
        for (int c = 1; c <= chapters; ++c) {
            const std::string chapter = name + "." + std::to_string(c);
            out << (osis ? "<chapter osisID=\"" + chapter + "\">\n"
                         : "<CHAPTER cnumber=\"" + std::to_string(c) + "\">\n");
            for (int v = 1; v <= verses; ++v) {
                if (osis)
                    out << "<verse osisID=\"" << chapter << "." << v << "\">" << XmlEscaped(text(w, c, v))
                        << "</verse>\n";
                else
                    out << "<VERS vnumber=\"" << v << "\">" << XmlEscaped(text(w, c, v)) << "</VERS>\n";
            }
            out << (osis ? "</chapter>\n" : "</CHAPTER>\n");
        }
        out << (osis ? "</div>\n" : "</BIBLEBOOK>\n");
    }
    out << (osis ? "</osisText></osis>\n" : "</XMLBIBLE>\n");
    return file;
}

} // namespace lumeria::test
