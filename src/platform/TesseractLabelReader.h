#pragma once

#include "core/extraction/LabelReader.h"

#include <memory>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

// Reads tick labels with tesseract: one line of text, only the characters of printed numbers, off
// the crop scaled to the height the recogniser reads best.
class TesseractLabelReader : public zelmora::LabelReader {
public:
    // The reader over the English data in `dataPath` (tesseract's own data folder when empty);
    // nothing when the data cannot be loaded.
    static std::unique_ptr<TesseractLabelReader> Open(const std::string& dataPath = {});
    ~TesseractLabelReader() override;
    TesseractLabelReader(const TesseractLabelReader&) = delete;
    TesseractLabelReader& operator=(const TesseractLabelReader&) = delete;

    std::string Read(const zelmora::GreyCrop& crop) override;

private:
    explicit TesseractLabelReader(std::unique_ptr<tesseract::TessBaseAPI> api);

    std::unique_ptr<tesseract::TessBaseAPI> api_;
};
