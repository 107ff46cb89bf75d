#pragma once

#include "support/BiffRecords.h"

#include <string>

// Expects exactly this worksheet stream (and one zero byte after it) under each type of "Biff",
// this document under each type of "Gnumeric", and nothing else on the clipboard.
void ExpectOnClipboard(const biff::Bytes& stream, const std::string& document);
