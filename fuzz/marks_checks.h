// What the fuzz targets of the bookmark files check: a file read is read
// the same when written out again and read back.
#pragma once

#include "fuzz_support.h"
#include "marks/marks_exchange.h"

#include <vector>

namespace lumeria::fuzz {

inline void CheckSameBookmarks(const std::vector<marks::TBookmark>& a, const std::vector<marks::TBookmark>& b,
                               bool dates) {
    Check(a.size() == b.size(), "as many bookmarks read back");
    for (std::size_t i = 0; i < a.size(); ++i) {
        Check(a[i].Place == b[i].Place, "the same place read back");
        Check(marks::IsValidPlace(a[i].Place), "only valid places read");
        Check(a[i].Note == b[i].Note, "the same note read back");
        Check(a[i].Labels == b[i].Labels, "the same labels read back");
        Check(!dates || (a[i].Created == b[i].Created && a[i].Modified == b[i].Modified),
              "the same dates read back");
    }
}

} // namespace lumeria::fuzz
