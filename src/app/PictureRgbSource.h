#pragma once

#include "core/PictureSource.h"

class TPicture;

namespace app {

// The picture's pixels as core reads them, piece by piece; valid while the picture lives and
// keeps its image.
zelmora::PictureSource PictureRgbSource(const TPicture& picture);

} // namespace app
