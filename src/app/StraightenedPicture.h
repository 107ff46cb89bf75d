#pragma once

#include "core/straighten/Straightening.h"

#include <QString>
#include <memory>

class TPicture;

namespace app {

// The picture straightened by the step: resampled through its mapping into a new picture of the
// step's size, kept one byte a pixel where every pixel of the original is grey. Throws
// zelmora::Exception when the step cannot be redone (a damaged record of one) or the new picture
// is refused (beyond the size limits, no memory: the message begins with `picture`). Shows no busy
// cursor, so that it may run on a thread of its own.
std::unique_ptr<TPicture> StraightenedPicture(const TPicture& original,
                                              const zelmora::Straightening& step,
                                              const QString& picture);

} // namespace app
