// Verses in the scripts beside Cyrillic, written for the tests from the
// public-domain texts: Genesis 1:1-3 in Hebrew with its vowel points and
// cantillation, John 1:1-3 in polytonic Greek, Genesis 1:1 in Church
// Slavonic with its titla; and a few chapters of each as a small text.
#pragma once

#include <string>
#include <vector>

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

// A few chapters of a text in one script: its books by their Western
// number (1..66) and OSIS name, each with its chapters from 1.
struct TScriptBook {
    int western;
    const char* osis;
    std::vector<std::vector<std::string>> chapters;
};
struct TScriptText {
    const char* name;
    const char* language; // ISO 639
    std::vector<TScriptBook> books;
};

inline std::vector<TScriptText> ScriptTexts() {
    return {
        // Luke 1:1-2, John 1:1-5 and 2:1-3 in Greek: iota subscripts,
        // breathings, accents of all three kinds, elision.
        {"Greek",
         "grc",
         {{42,
           "Luke",
           {{"Ἐπειδήπερ πολλοὶ ἐπεχείρησαν ἀνατάξασθαι διήγησιν περὶ τῶν πεπληροφορημένων ἐν ἡμῖν "
             "πραγμάτων,",
             "καθὼς παρέδοσαν ἡμῖν οἱ ἀπ’ ἀρχῆς αὐτόπται καὶ ὑπηρέται γενόμενοι τοῦ λόγου,"}}},
          {43,
           "John",
           {{kGreekJohn1[0], kGreekJohn1[1], kGreekJohn1[2],
             "ἐν αὐτῷ ζωὴ ἦν, καὶ ἡ ζωὴ ἦν τὸ φῶς τῶν ἀνθρώπων.",
             "καὶ τὸ φῶς ἐν τῇ σκοτίᾳ φαίνει, καὶ ἡ σκοτία αὐτὸ οὐ κατέλαβεν."},
            {"Καὶ τῇ ἡμέρᾳ τῇ τρίτῃ γάμος ἐγένετο ἐν Κανᾷ τῆς Γαλιλαίας, καὶ ἦν ἡ μήτηρ τοῦ Ἰησοῦ ἐκεῖ·",
             "ἐκλήθη δὲ καὶ ὁ Ἰησοῦς καὶ οἱ μαθηταὶ αὐτοῦ εἰς τὸν γάμον.",
             "καὶ ὑστερήσαντος οἴνου λέγει ἡ μήτηρ τοῦ Ἰησοῦ πρὸς αὐτόν, Οἶνον οὐκ ἔχουσιν."}}}}},
        // Genesis 1:1-3 with points and cantillation, 2:1-3 with points,
        // maqaf and sof pasuq.
        {"Hebrew",
         "hbo",
         {{1,
           "Gen",
           {{kHebrewGenesis1[0], kHebrewGenesis1[1], kHebrewGenesis1[2]},
            {"וַיְכֻלּוּ הַשָּׁמַיִם וְהָאָרֶץ וְכָל־צְבָאָם׃",
             "וַיְכַל אֱלֹהִים בַּיּוֹם הַשְּׁבִיעִי מְלַאכְתּוֹ אֲשֶׁר עָשָׂה וַיִּשְׁבֹּת בַּיּוֹם הַשְּׁבִיעִי "
             "מִכָּל־מְלַאכְתּוֹ אֲשֶׁר עָשָׂה׃",
             "וַיְבָרֶךְ אֱלֹהִים אֶת־יוֹם הַשְּׁבִיעִי וַיְקַדֵּשׁ אֹתוֹ כִּי בוֹ שָׁבַת מִכָּל־מְלַאכְתּוֹ "
             "אֲשֶׁר־בָּרָא אֱלֹהִים לַעֲשׂוֹת׃"}}}}},
        // Genesis 1:1-3 and Matthew 1:1-3 in Church Slavonic: titla, accents,
        // the old letters ѣ ѳ ї ѡ ѿ ꙋ ѧ є and the word-initial "і҆".
        {"Church Slavonic",
         "cu",
         {{1,
           "Gen",
           {{kSlavonicGenesis1,
             "Землѧ́ же бѣ̀ неви́дима и҆ неустро́ена, и҆ тма̀ верхꙋ̀ бе́здны, и҆ дх҃ъ бж҃їй ноша́шесѧ верхꙋ̀ воды̀.",
             "И҆ речѐ бг҃ъ: да бꙋ́детъ свѣ́тъ. И҆ бы́сть свѣ́тъ."}}},
          {40,
           "Matt",
           {{"Кни́га родства̀ і҆и҃са хрⷭ҇та̀, сы́на дв҃дова, сы́на а҆враа́млѧ.",
             "А҆враа́мъ родѝ і҆саа́ка: і҆саа́къ же родѝ і҆а́кѡва: і҆а́кѡвъ же родѝ і҆ꙋ́дꙋ и҆ бра́тїю є҆гѡ̀:",
             "і҆ꙋ́да же родѝ фаре́са и҆ за́ру ѿ ѳама́ры: фаре́съ же родѝ є҆сро́ма: є҆сро́мъ же родѝ а҆ра́ма:"}}}}},
    };
}

} // namespace lumeria::test
