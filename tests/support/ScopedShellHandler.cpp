#include "support/ScopedShellHandler.h"

#include <utility>

ScopedShellHandler::ScopedShellHandler(TShellHandler handler)
    : previous(SetShellHandler(std::move(handler))) {}

ScopedShellHandler::~ScopedShellHandler() {
    SetShellHandler(std::move(previous));
}
