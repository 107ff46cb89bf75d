#pragma once

#include <cstddef>
#include <span>

namespace zelmora {

// Fills row k of powers (count rows of xs.size() values each, row after row) with
// std::pow(double(x), double(k)) of every x of xs, the same doubles bit for bit (a NaN for a NaN
// x). Most powers come from products of x; std::pow is called only for those where the products
// cannot prove what it returns. Returns how many it was called for.
std::size_t PowersOfSingles(std::span<const float> xs, std::size_t count, std::span<double> powers);

} // namespace zelmora
