// Which of a text's layer marks the reading window shows: footnotes,
// cross-references, headings and titles, the words of Jesus in red and
// Strong's numbers. Each is the reader's choice, kept in the settings
// ([View] Footnotes, CrossReferences, Headings, WordsOfJesus, StrongsNumbers,
// Interlinear: 1 shown, 0 not). Every one but the interlinear view is on
// until the reader turns it off, as in a printed study Bible; Strong's
// numbers show only when a word is pointed at or clicked, so having them on
// leaves the page as it is. The interlinear view, which puts the original
// word and its transliteration under each tagged word, changes the page
// and is off until the reader turns it on.
#pragma once

#include "core/text_layer.h"

namespace lumeria::app {

struct TLayerSwitches {
    bool Footnotes = true;
    bool CrossReferences = true;
    bool Headings = true;
    bool JesusWords = true;
    bool Strongs = true;
    bool Interlinear = false;

    // Whether marks of `kind` are shown.
    bool Shows(ELayerKind kind) const;
    // Whether any kind is shown.
    bool Any() const {
        return Footnotes || CrossReferences || Headings || JesusWords || Strongs || Interlinear;
    }

    bool operator==(const TLayerSwitches& o) const {
        return Footnotes == o.Footnotes && CrossReferences == o.CrossReferences && Headings == o.Headings &&
               JesusWords == o.JesusWords && Strongs == o.Strongs && Interlinear == o.Interlinear;
    }
    bool operator!=(const TLayerSwitches& o) const { return !(*this == o); }
};

// The switches as the settings keep them; a key that is missing or holds
// anything but 0 or 1 keeps its default.
TLayerSwitches StoredLayerSwitches();
void StoreLayerSwitches(const TLayerSwitches& switches);

} // namespace lumeria::app
