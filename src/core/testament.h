// The two testaments of the book dialog: which books each holds and which
// book a row of the dialog's list stands for.
#pragma once

#include <string>
#include <vector>

namespace lumeria {

// Testament codes, carried by the dialog's two radio buttons.
constexpr int kOldTestament = 1;
constexpr int kNewTestament = 2;

// A run of book numbers, first..last inclusive.
struct TBookRange {
    int first = 0;
    int last = -1;
    int Count() const { return last - first + 1; }
};

// Books 1..39 for the Old Testament, 40..66 for the New. Throws
// std::invalid_argument for any other code.
TBookRange TestamentBooks(int code);

// The book of row `row` (from 0) of the testament's list, or 0 when the row
// lies outside the list (as -1 does, the row of an empty highlight).
int BookOfRow(int code, int row);

// The display names of the testament's books in catalogue order
// (Windows-1251): the rows of the dialog's list.
std::vector<std::string> TestamentBookNames(int code);

} // namespace lumeria
