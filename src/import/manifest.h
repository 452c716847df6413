// The manifest of a text: what a reader needs to know about a set of book
// files besides the verses. It sits beside the book files as "Text.ini",
// UTF-8 "Key=Value" lines under a "[Text]" line, written by the import in
// the same all-or-nothing step as the books.
#pragma once

#include <QString>

#include <string>

namespace lumeria::import {

inline constexpr char kManifestFileName[] = "Text.ini";

struct TTextManifest {
    QString name;          // shown in lists: "King James Version"
    QString shortName;     // at most kMaxShortName characters: "KJV"
    QString language;      // an ISO 639 code where known: "en", "ru"
    QString versification; // the numbering, as libsword names it: "KJV", "Synodal"
    QString source;        // what the text was imported from
    QString date;          // when, ISO 8601 (UTC): "2026-12-16T11:42:00Z"
    // The encoding of the book files: "UTF-8", or "Windows-1251", which a
    // manifest without the key (an older import) means too.
    QString encoding;
    // What the text is: "Bible", "Commentary" or "Dictionary"
    // (core/study_texts.h); a manifest without the key is a Bible's.
    QString kind = {};
    // A Strong's dictionary's lexicon: "G" (Greek) or "H" (Hebrew); empty
    // for any other text.
    QString strongs = {};

    bool operator==(const TTextManifest& o) const {
        return name == o.name && shortName == o.shortName && language == o.language &&
               versification == o.versification && source == o.source && date == o.date &&
               encoding == o.encoding && kind == o.kind && strongs == o.strongs;
    }
};

inline constexpr int kMaxShortName = 8;

// The manifest as the file holds it (UTF-8). Line breaks in a value become
// blanks.
std::string ManifestBytes(const TTextManifest& manifest);

// Reads a manifest from the file's bytes: unknown keys and lines are passed
// over, missing keys stay empty.
TTextManifest ParseManifest(const std::string& bytes);

// The manifest in `folder`; an empty one when the folder has none or it
// cannot be read.
TTextManifest ReadManifest(const QString& folder);

// `text` cut to at most kMaxShortName characters, blanks at its ends dropped.
QString ShortNameOf(const QString& text);

} // namespace lumeria::import
