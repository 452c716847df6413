/*
 * Registers the compiled-in resources on first need, before the icon's path is looked up.
 */
#include "support/Resources.h"

#include <QtGlobal>

// Stands outside the namespace, because Q_INIT_RESOURCE declares a function that must be global.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace lumeria::app {

void EnsureResources() {
    static const bool done = (InitResources(), true);
    (void)done;
}

QIcon ProgramIcon() {
    EnsureResources();
    return QIcon(QStringLiteral(":/icons/lumeria.svg"));
}

} // namespace lumeria::app
