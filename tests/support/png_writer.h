// Writes a 16-bit 565 picture as a PNG file (uncompressed deflate blocks),
// so that tests can leave pictures of what they drew for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be written. `pixels` holds width x height
// values, row after row.
bool WritePng565(const std::string& path, const std::vector<uint16_t>& pixels, int width, int height);
