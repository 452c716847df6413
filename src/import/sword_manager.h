// The SWORD library opened for one module: shared by the import of Bible
// modules (sword.h) and that of commentaries and dictionaries
// (sword_study.h). Only for builds with libsword.
#pragma once

#ifdef LUMERIA_WITH_SWORD

#include <QString>

#include <swfiltermgr.h>
#include <swmgr.h>

#include <memory>

namespace lumeria::import {

// The library's manager, with the step that makes a module from a config
// section open to the import: a module whose .conf is wrong is made again
// from a corrected section in memory, never by writing the .conf.
class TSwordManager : public sword::SWMgr {
public:
    using sword::SWMgr::createModule;
    using sword::SWMgr::SWMgr;
};

struct TSwordInput {
    std::unique_ptr<TSwordManager> manager;
    QString name;   // the module's name
    QString source; // how messages name it: "sword:NAME" or the .conf's path
};

// The manager for `input`, "sword:NAME"'s NAME or the path of a module's
// .conf file in a module library's mods.d folder, its filters `filters`
// (which it takes over). Throws EImportError for a missing .conf or name.
TSwordInput OpenSwordInput(const QString& input, sword::SWFilterMgr* filters);

// Whether `input` is one the SWORD import reads: "sword:NAME" or a .conf.
bool IsSwordInput(const QString& input);

} // namespace lumeria::import

#endif
