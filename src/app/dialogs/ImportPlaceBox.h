// The question the import asks when a main text is there already: replace
// it with the new text, or add the new text to the library beside it.
#pragma once

#include <QString>

class QWidget;

namespace lumeria::app {

enum class TImportPlace { Replace, Library, Cancel };

// Asks over `parent`, naming the main text `mainName`; adding to the library
// is the default, Escape cancels.
TImportPlace AskImportPlace(QWidget* parent, const QString& mainName);

} // namespace lumeria::app
