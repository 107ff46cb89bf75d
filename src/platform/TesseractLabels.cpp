// The OCR module: tick labels read with tesseract, built as a library of its own that the program
// loads when labels are first read (platform::OpenLabelReader), so that tesseract and the many
// libraries it brings are not loaded at every start.

#include "core/extraction/LabelReader.h"

#include <QImage>
#include <memory>
#include <string>
#include <tesseract/baseapi.h>

namespace {

// The recogniser reads digits best at about the first of these heights in pixels.
constexpr int kReadHeights[] = {48, 40, 56, 32};

// One line of text, only the characters of printed numbers, off the crop scaled to the height the
// recogniser reads best.
class TesseractLabelReader : public zelmora::LabelReader {
public:
    explicit TesseractLabelReader(std::unique_ptr<tesseract::TessBaseAPI> api)
        : api_(std::move(api)) {}
    ~TesseractLabelReader() override { api_->End(); }
    TesseractLabelReader(const TesseractLabelReader&) = delete;
    TesseractLabelReader& operator=(const TesseractLabelReader&) = delete;

    std::string Read(const zelmora::GreyCrop& crop) override {
        if (crop.width <= 0 || crop.height <= 0) {
            return {};
        }
        const QImage grey(crop.pixels.data(), crop.width, crop.height, crop.width,
                          QImage::Format_Grayscale8);
        // The recogniser now and then reads nothing off a crop it reads at another scale (a
        // lone digit most often): then the next height is tried.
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

private:
    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

} // namespace

// The reader over the English data in `dataPath` (tesseract's own data folder when null); null
// when the data cannot be loaded. The caller owns the reader.
extern "C" Q_DECL_EXPORT zelmora::LabelReader* ZelmoraOpenLabelReader(const char* dataPath) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataPath, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        return nullptr;
    }
    api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api->SetVariable("tessedit_char_whitelist", "0123456789.,-");
    return new TesseractLabelReader(std::move(api));
}
