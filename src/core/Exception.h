#pragma once

#include <stdexcept>
#include <string>

namespace zelmora {

// The one exception the program shows to the user: its message is the text of the error box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Floating-point faults that the arithmetic helpers detect explicitly (no hardware traps).
class FloatInvalidOperation : public Exception {
public:
    FloatInvalidOperation() : Exception("Érvénytelen lebegőpontos művelet") {}
};

class FloatDivisionByZero : public Exception {
public:
    FloatDivisionByZero() : Exception("Lebegőpontos osztás nullával") {}
};

class FloatOverflow : public Exception {
public:
    FloatOverflow() : Exception("Lebegőpontos túlcsordulás") {}
};

} // namespace zelmora
