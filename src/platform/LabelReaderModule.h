#pragma once

#include "core/extraction/LabelReader.h"

#include <memory>
#include <string>

namespace platform {

// The tick labels' reader of the OCR module, over the English data in `dataPath` (the OCR's own
// data folder when empty), the module loaded with the first reader; nothing when the module or its
// data cannot be loaded.
std::unique_ptr<zelmora::LabelReader> OpenLabelReader(const std::string& dataPath = {});

} // namespace platform
