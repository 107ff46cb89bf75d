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
    static std::map<QString, std::unique_ptr<QLibrary>> modules;
    const std::lock_guard<std::mutex> lock(loading);
    std::unique_ptr<QLibrary>& module = modules[fileName];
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
