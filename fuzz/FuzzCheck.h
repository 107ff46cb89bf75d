#pragma once

#include <string>

// A property a fuzz target asserts. A violation prints what failed and aborts, so libFuzzer keeps
// the input as a crash file and a replay test fails.
[[noreturn]] void FuzzFail(const char* property, const std::string& detail);

inline void FuzzCheck(bool holds, const char* property) {
    if (!holds) {
        FuzzFail(property, {});
    }
}

// The detail is a callable giving the text; it only runs on a violation.
template <typename Detail> void FuzzCheck(bool holds, const char* property, Detail&& detail) {
    if (!holds) {
        FuzzFail(property, detail());
    }
}

// The bytes of a text as escaped C source, for the messages.
std::string Quoted(const std::string& text);
