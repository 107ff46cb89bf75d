// Reading a work file: any bytes, as a damaged or hostile file would hold. The reader either
// refuses them with its own exception (a reason for the user) or gives a work; nothing else may
// leave it, and it may not crash or read out of bounds. A work it gives is written and read again
// to the same fields.
#include "FuzzCheck.h"
#include "core/Exception.h"
#include "core/WorkFile.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zelmora::Work work;
    try {
        work = zelmora::WorkFile::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const zelmora::Exception&) {
        return 0;
    }
    const zelmora::Work again = zelmora::WorkFile::Read(zelmora::WorkFile::Bytes(work));
    FuzzCheck(again.markers == work.markers && again.scaleTexts == work.scaleTexts &&
                  again.series.size() == work.series.size() &&
                  again.currentSeries == work.currentSeries &&
                  again.fit.coefficients == work.fit.coefficients && again.fit.x == work.fit.x &&
                  again.scrollX == work.scrollX &&
                  again.picture.has_value() == work.picture.has_value() &&
                  (!work.picture || again.picture->bytes == work.picture->bytes),
              "a work read back from its own file is the same");
    return 0;
}
