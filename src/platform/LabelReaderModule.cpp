/*
 * Resolves the OCR module's entry as a plain function pointer and takes ownership of the reader it
 * makes; the load failure's reason stays in a local string, so the caller sees only null.
 */
#include "platform/LabelReaderModule.h"

#include "platform/LoadableModule.h"

namespace platform {

std::unique_ptr<zelmora::LabelReader> OpenLabelReader(const std::string& dataPath) {
    using OpenReader = zelmora::LabelReader* (*)(const char* dataPath);
    QString failure;
    const auto open = reinterpret_cast<OpenReader>(
        ModuleEntry(QStringLiteral(ZELMORA_OCR_MODULE_NAME), QStringLiteral(ZELMORA_OCR_MODULE),
                    "ZelmoraOpenLabelReader", failure));
    if (open == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<zelmora::LabelReader>(
        open(dataPath.empty() ? nullptr : dataPath.c_str()));
}

} // namespace platform
