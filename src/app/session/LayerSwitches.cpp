/*
 * Loading and storing walk one table that pairs each settings key with a pointer to its switch
 * member, so an entry added there is both read and written. Shows works apart from the table,
 * answering by mark kind from the values in memory.
 */
#include "session/LayerSwitches.h"

#include "session/QtSettingsStore.h"

#include <QString>

#include <utility>

namespace lumeria::app {

namespace {

// The keys and the switches they keep.
const std::pair<const char*, bool TLayerSwitches::*> kKeys[] = {
    {"View/Footnotes", &TLayerSwitches::Footnotes},
    {"View/CrossReferences", &TLayerSwitches::CrossReferences},
    {"View/Headings", &TLayerSwitches::Headings},
    {"View/WordsOfJesus", &TLayerSwitches::JesusWords},
    {"View/StrongsNumbers", &TLayerSwitches::Strongs},
    {"View/Interlinear", &TLayerSwitches::Interlinear},
};

} // namespace

// No kind leads to Interlinear: with that switch alone on, Any() is true while this returns false
// for each kind.
bool TLayerSwitches::Shows(ELayerKind kind) const {
    switch (kind) {
    case ELayerKind::Heading:
    case ELayerKind::Title:
        return Headings;
    case ELayerKind::Footnote:
        return Footnotes;
    case ELayerKind::CrossReference:
        return CrossReferences;
    case ELayerKind::JesusWords:
        return JesusWords;
    case ELayerKind::Strong:
        return Strongs;
    }
    return false;
}

TLayerSwitches StoredLayerSwitches() {
    TLayerSwitches switches;
    const auto settings = TQtSettingsStore::OpenSettings();
    for (const auto& [key, field] : kKeys) {
        std::int32_t value = 0;
        // A stored 2 converts but fails the range test, so Interlinear stays false and Footnotes
        // stays true.
        if (ToInt32(settings->value(QString::fromLatin1(key)), value) && (value == 0 || value == 1))
            switches.*field = value == 1;
    }
    return switches;
}

void StoreLayerSwitches(const TLayerSwitches& switches) {
    const auto settings = TQtSettingsStore::OpenSettings();
    for (const auto& [key, field] : kKeys)
        settings->setValue(QString::fromLatin1(key), switches.*field ? 1 : 0);
    // Pending values are written out before returning, not left for a later automatic write.
    settings->sync();
}

} // namespace lumeria::app
