// The pictures compiled into the program: the program icon and the toolbar's
// glyphs (resources.qrc).
#pragma once

#include <QIcon>

namespace lumeria::app {

// Registers the compiled-in resources once. They live in a static library,
// so the registration is made explicit rather than left to a static
// initialiser the linker may drop.
void EnsureResources();

// The program icon.
QIcon ProgramIcon();

} // namespace lumeria::app
