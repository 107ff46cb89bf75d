#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// The entry `name` of one of the program's loadable modules (the libraries a feature loads when it
// is first used, so that every start need not load them): `fileName` in lib/zelmora beside the
// installed program's bin folder, else at `buildPath` where the build put it. The module is loaded
// on the first call and kept for the program's life. Null, with the reason in `failure`, when it
// cannot be loaded; threads may ask at once.
QFunctionPointer ModuleEntry(const QString& fileName, const QString& buildPath, const char* name,
                             QString& failure);

} // namespace platform
