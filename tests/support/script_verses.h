// Verses in the scripts beside Cyrillic, written for the tests from the
// public-domain texts: Genesis 1:1-3 in Hebrew with its vowel points and
// cantillation, John 1:1-3 in polytonic Greek, Genesis 1:1 in Church
// Slavonic with its titla.
#pragma once

namespace lumeria::test {

inline constexpr const char* kHebrewGenesis1[] = {
    "בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים אֵ֥ת הַשָּׁמַ֖יִם וְאֵ֥ת הָאָֽרֶץ׃",
    "וְהָאָ֗רֶץ הָיְתָ֥ה תֹ֙הוּ֙ וָבֹ֔הוּ וְחֹ֖שֶׁךְ עַל־פְּנֵ֣י תְה֑וֹם וְר֣וּחַ אֱלֹהִ֔ים מְרַחֶ֖פֶת עַל־פְּנֵ֥י "
    "הַמָּֽיִם׃",
    "וַיֹּ֥אמֶר אֱלֹהִ֖ים יְהִ֣י א֑וֹר וַֽיְהִי־אֽוֹר׃",
};

inline constexpr const char* kGreekJohn1[] = {
    "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος.",
    "οὗτος ἦν ἐν ἀρχῇ πρὸς τὸν θεόν.",
    "πάντα δι’ αὐτοῦ ἐγένετο, καὶ χωρὶς αὐτοῦ ἐγένετο οὐδὲ ἕν ὃ γέγονεν.",
};

inline constexpr const char* kSlavonicGenesis1 = "Въ нача́лѣ сотворѝ бг҃ъ не́бо и҆ зе́млю.";

} // namespace lumeria::test
