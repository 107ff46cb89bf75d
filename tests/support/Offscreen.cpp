/*
 * Sets the platform variable when it and both display variables are unset.
 */
#include "support/Offscreen.h"

#include <cstdlib>

void UseOffscreenWithoutDisplay() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}
