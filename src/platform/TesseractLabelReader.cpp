#include "platform/TesseractLabelReader.h"

#include <QImage>
#include <tesseract/baseapi.h>

namespace {

// The recogniser reads digits best at about the first of these heights in pixels.
constexpr int kReadHeights[] = {48, 40, 56, 32};

} // namespace

std::unique_ptr<TesseractLabelReader> TesseractLabelReader::Open(const std::string& dataPath) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataPath.empty() ? nullptr : dataPath.c_str(), "eng", tesseract::OEM_LSTM_ONLY) !=
        0) {
        return nullptr;
    }
    api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api->SetVariable("tessedit_char_whitelist", "0123456789.,-");
    return std::unique_ptr<TesseractLabelReader>(new TesseractLabelReader(std::move(api)));
}

TesseractLabelReader::TesseractLabelReader(std::unique_ptr<tesseract::TessBaseAPI> api)
    : api_(std::move(api)) {}

TesseractLabelReader::~TesseractLabelReader() {
    api_->End();
}

std::string TesseractLabelReader::Read(const zelmora::GreyCrop& crop) {
    if (crop.width <= 0 || crop.height <= 0) {
        return {};
    }
    const QImage grey(crop.pixels.data(), crop.width, crop.height, crop.width,
                      QImage::Format_Grayscale8);
    // The recogniser now and then reads nothing off a crop it reads at another scale (a lone
    // digit most often): then the next height is tried.
    std::string read;
    for (const int height : kReadHeights) {
        const QImage scaled = grey.scaledToHeight(height, Qt::SmoothTransformation);
        api_->SetImage(scaled.constBits(), scaled.width(), scaled.height(), 1,
                       int(scaled.bytesPerLine()));
        const std::unique_ptr<char[]> text(api_->GetUTF8Text());
        read = text ? text.get() : "";
        while (!read.empty() && (read.back() == '\n' || read.back() == ' ')) {
            read.pop_back();
        }
        if (!read.empty()) {
            break;
        }
    }
    return read;
}
