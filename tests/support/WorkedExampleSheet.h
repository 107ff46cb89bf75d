#pragma once

#include <cstdint>
#include <vector>

// The worksheet of a table whose only data row holds "2,5" and "10": header labels x and y, the
// x cell as a label, the y cell as the number 10; 84 bytes from BOF to EOF.
const std::vector<std::uint8_t>& WorkedExampleSheet();
