#pragma once

#include <string>

// The bytes of a legal progressive greyscale JPEG of a flat grey picture in which every AC
// coefficient has scans of its own: a first one at bit position `refinements`, then one
// refinement scan per lower bit, so 1 + 63 * (1 + refinements) scans in all. A decoder visits
// every block of the picture once per scan and needs 128 bytes a block to keep the coefficients
// between scans, while the file stays small: about one bit a block for the DC scan and a few bytes
// for each AC scan. Written byte by byte; no encoder is involved.
std::string ScanBombJpeg(int width, int height, int refinements);
