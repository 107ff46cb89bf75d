/*
 * Swaps the shell handler in, keeping the previous one for the destructor.
 */
#include "support/ScopedShellHandler.h"

#include <utility>

ScopedShellHandler::ScopedShellHandler(TShellHandler handler)
    : previous(platform::SetShellHandler(std::move(handler))) {}

ScopedShellHandler::~ScopedShellHandler() {
    platform::SetShellHandler(std::move(previous));
}
