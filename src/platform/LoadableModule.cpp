#include "platform/LoadableModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

QFunctionPointer ModuleEntry(const QString& fileName, const QString& buildPath, const char* name,
                             QString& failure) {
    static std::mutex loading;
    // Never destroyed: a module stays loaded until the process ends, and so does the QLibrary
    // that holds Qt's record of it (destroying it at exit would leave that record unreferenced).
    static auto* const modules = new std::map<QString, std::unique_ptr<QLibrary>>;
    const std::lock_guard<std::mutex> lock(loading);
    std::unique_ptr<QLibrary>& module = (*modules)[fileName];
    if (!module) {
        module = std::make_unique<QLibrary>();
    }
    if (module->isLoaded()) {
        if (const QFunctionPointer entry = module->resolve(name)) {
            return entry;
        }
    }
    for (const QString& path :
         {QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/zelmora/") + fileName,
          buildPath}) {
        module->setFileName(path);
        if (module->load()) {
            if (const QFunctionPointer entry = module->resolve(name)) {
                return entry;
            }
        }
    }
    failure = module->errorString();
    return nullptr;
}

} // namespace platform
