/*
 * Ends the process on a violated property and makes raw bytes printable for its message.
 */
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

void FuzzFail(const char* property, const std::string& detail) {
    std::fprintf(stderr, "fuzz property violated: %s\n%s\n", property, detail.c_str());
    std::abort();
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char byte : text) {
        // Where char is signed, a byte such as 0x80 would otherwise reach the format as a negative
        // int.
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            quoted += byte;
        } else {
            // Four characters and the closing NUL: a quote becomes \x22.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        }
    }
    return quoted + '"';
}
