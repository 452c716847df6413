// A small book file written at test time, in Windows-1251 as the reader
// keeps its books. Qt-free, for core tests and GUI tests alike.
#pragma once

#include "core/cp1251.h"

#include <string>
#include <vector>

namespace lumeria::test {

// A book file: a name line, each chapter opened by an empty line with one
// verse per line, and the closing line, which belongs to no chapter. The
// verses are given in UTF-8.
inline std::string BookBytes(const std::vector<std::vector<std::string>>& chapters) {
    std::string s = Cp1251("Книга") + "\r\n";
    for (const auto& chapter : chapters) {
        s += "\r\n";
        for (const auto& verse : chapter)
            s += Cp1251(verse) + "\r\n";
    }
    return s + "end\r\n";
}

} // namespace lumeria::test
