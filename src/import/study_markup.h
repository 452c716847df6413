// The text of a commentary's or dictionary's entry, as its module marks it
// up (OSIS, ThML, TEI: all XML), turned into layer markup
// (core/text_layer.h): italics and bold kept, paragraphs and line breaks
// as blank lines and line ends, references kept as <ref to> links, every
// other element reduced to its text. A dictionary entry's headword,
// transliteration and pronunciation (TEI <orth> and <pron>) are taken out
// of the text into fields of their own.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace lumeria::import {

struct TStudyMarkup {
    QString markup;
    QString headword;
    QString transliteration;
    QString pronunciation;
};

struct TStudyLinks {
    // The OSIS reference of a passage written as text ("Joh 1:1-5", as
    // ThML's scripRef gives it), in the module's numbering; empty where it
    // names none.
    std::function<QString(const QString& passage)> passage;
    // The module's own name, for links to its other entries
    // ("Nave:ABEL").
    QString module;
};

// The layer markup of `xml`, an entry's markup; none where it is not well
// formed (the caller then takes the library's plain text of it).
std::optional<TStudyMarkup> StudyMarkupOfXml(const QString& xml, const TStudyLinks& links);

// Plain text as layer markup: escaped, blanks made one, line ends kept.
QString StudyMarkupOfText(const QString& text);

} // namespace lumeria::import
