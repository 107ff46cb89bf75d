#pragma once

#include <QString>

namespace app {

// The family the forms are designed for, "MS Sans Serif", where it is installed; elsewhere the
// first installed of the condensed sans that keep the captions inside their designed widths, or
// failing those the design family, for the font system to stand in for. The forms ask for the
// family found here by its name: asked for a family that is missing, the font system first ranks
// every installed font as a stand-in for it, milliseconds at every start.
QString FormFamily();

} // namespace app
