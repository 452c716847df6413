/*
 * Turns a testament code into a run of book numbers, from which both the rows of names and the
 * row-to-book lookup are derived, so the two agree on order and length.
 */
#include "core/testament.h"

#include "core/bible.h"

#include <stdexcept>

namespace lumeria {

TBookRange TestamentBooks(int code) {
    switch (code) {
    case kOldTestament:
        return {1, kLastOldTestamentBook};
    case kNewTestament:
        return {kLastOldTestamentBook + 1, kBookCount};
    default:
        throw std::invalid_argument("Unknown testament code " + std::to_string(code));
    }
}

int BookOfRow(int code, int row) {
    const TBookRange books = TestamentBooks(code);
    if (row < 0 || row >= books.Count())
        return 0;
    // Row 0 of the New Testament gives 40 + 0, book 40.
    return books.first + row;
}

std::vector<std::string> TestamentBookNames(int code) {
    const TBookRange books = TestamentBooks(code);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(books.Count()));
    for (int n = books.first; n <= books.last; ++n)
        names.push_back(GetBookName(n));
    return names;
}

} // namespace lumeria
