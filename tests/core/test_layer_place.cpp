/*
 * Checks two conversions that lead from a link to a spot in the text. ParseLinkPlace turns an OSIS
 * reference into a book number, a chapter and a range of verses, or refuses it. DecodedOffset
 * turns a byte offset in an encoded line into a count of UTF-16 units.
 */
#include "core/book_names.h"
#include "core/layer_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumeria;

namespace {

TEST(LayerPlace, OsisReferences) {
    const int psalms = BookFromSpelling("Ps");
    const int john = BookFromSpelling("John");
    const int genesis = BookFromSpelling("Gen");
    const int matthew = BookFromSpelling("Matt");
    const int firstCor = BookFromSpelling("1Cor");
    // A spelling that is not recognised must stop the test here, or the table below would be built
    // on a number that names no book.
    ASSERT_GT(psalms, 0);
    ASSERT_GT(firstCor, 0);
    struct Case {
        const char* osis;
        bool ok;
        // Book, chapter, first and last verse. Verses 0 and 0 stand for a whole chapter, as for
        // "Matt.5".
        TLinkPlace place;
    };
    const std::vector<Case> cases = {
        {"Ps.23.1", true, {psalms, 23, 1, 1}},
        {"John.3.16-John.3.18", true, {john, 3, 16, 18}},
        {"John.3.16-18", true, {john, 3, 16, 18}},
        {"Matt.5", true, {matthew, 5, 0, 0}},
        {"Bible.KJV:Gen.1.1", true, {genesis, 1, 1, 1}},
        {"Gen.1.1!a", true, {genesis, 1, 1, 1}},
        {" 1Cor.13.4 ", true, {firstCor, 13, 4, 4}},
        // Into the next chapter: from the first verse to the chapter's end.
        {"John.3.35-John.4.2", true, {john, 3, 35, 0}},
        // An end before the start keeps the first verse alone.
        {"John.3.18-John.3.16", true, {john, 3, 18, 18}},
        {"Nowhere.1.1", false, {}},
        {"45.3.1", false, {}},
        {"Ps", false, {}},
        {"Ps.0.1", false, {}},
        {"Ps.23.x", false, {}},
        {"Ps.23.1-Oops.1.1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.osis);
        // Preset to values no row expects, so a parse that reports success without filling the
        // place is caught.
        TLinkPlace place{-1, -1, -1, -1};
        EXPECT_EQ(ParseLinkPlace(c.osis, place), c.ok);
        if (c.ok) {
            EXPECT_EQ(place, c.place);
        }
    }
}

TEST(LayerPlace, DecodedOffsets) {
    struct Case {
        const char* name;
        std::string line;
        ETextEncoding encoding;
        std::uint32_t bytes;
        std::uint32_t units;
    };
    const std::vector<Case> cases = {
        {"Windows-1251: a unit a byte", "\xc2 \xed\xe0\xf7\xe0\xeb\xe5", ETextEncoding::Cp1251, 3, 3},
        {"UTF-8 Cyrillic: two bytes a letter", "\xd0\x92 \xd0\xbd\xd0\xb0", ETextEncoding::Utf8, 5, 3},
        {"UTF-8 inside a sequence counts its start", "\xd0\x92\xd0\xbd", ETextEncoding::Utf8, 3, 2},
        {"UTF-8 outside the BMP: two units", "\xf0\x9d\x90\x80x", ETextEncoding::Utf8, 5, 3},
        {"past the line", "abc", ETextEncoding::Utf8, 10, 3},
        {"past a Windows-1251 line", "abc", ETextEncoding::Cp1251, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five bytes of the Cyrillic line are a letter of two, a space and a letter of two, so 3
        // units. An offset past the end gives the length of the whole line.
        EXPECT_EQ(DecodedOffset(c.line, c.encoding, c.bytes), c.units);
    }
}

} // namespace
