// The Synodal Psalter of the shared test data as a book file in Windows-1251
// (chapter c holds the verses of Psalm c), for the benchmarks that show the
// long Psalms. Nothing is kept.
#pragma once

#include "core/cp1251.h"

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumeria::test {

// The book file's bytes, or none when the shared text cannot be read.
inline std::optional<std::string> SynodalPsalterBook() {
    std::ifstream in(std::string(LUMERIA_TEST_DATA_DIR) + "/synodal/19-Ps.txt");
    if (!in)
        return std::nullopt;
    std::map<int, std::vector<std::string>> psalms;
    std::string line;
    while (std::getline(in, line)) {
        // "Ps C:V text"
        const std::size_t space = line.find(' ');
        const std::size_t colon = line.find(':', space);
        const std::size_t text = line.find(' ', colon);
        std::string verse;
        if (space == std::string::npos || colon == std::string::npos || text == std::string::npos ||
            !Utf8ToCp1251(line.substr(text + 1), verse))
            continue;
        psalms[std::stoi(line.substr(space + 1, colon - space - 1))].push_back(verse);
    }
    std::string book = Cp1251("Псалтирь") + "\r\n";
    for (const auto& [number, verses] : psalms) {
        book += "\r\n";
        for (const auto& v : verses)
            book += v + "\r\n";
    }
    return book + "-\r\n"; // the closing line, which belongs to no chapter
}

} // namespace lumeria::test
