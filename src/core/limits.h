// Limits on what a book file may hold. The reader refuses a book beyond
// them with a message naming the file and the limit, and the import tool
// refuses input that would make such a book. The largest real book (Psalms)
// is about 0.35 MB, its longest chapter 176 verses, the longest real verse
// about 3.4 KB.
#pragma once

#include <cstddef>

namespace lumeria {

// Largest book file, in bytes (over 10x Psalms).
constexpr std::size_t kMaxBookFileBytes = 4u * 1024u * 1024u;
// Most verses in one chapter (over 10x Psalm 118).
constexpr int kMaxChapterVerses = 2000;
// Longest verse, in bytes (Windows-1251, one byte a character). Some
// published texts carry an appendix in their last verse (a SWORD module of
// the WEB puts an 18 KB glossary in Revelation 22:21), so this is well above
// any real verse.
constexpr std::size_t kMaxVerseBytes = 64u * 1024u;

} // namespace lumeria
