/*
 * Writes small files for tests to load: a BMP of one colour, built byte by byte in memory, or any
 * given bytes as they are.
 */
#pragma once

// Small image files written by the tests themselves (an uncompressed BMP needs no encoder).

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace enginetest {

inline void writeBmp(const std::string& path, int w, int h, std::uint8_t r = 200, std::uint8_t g = 40,
                     std::uint8_t b = 40) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as 16.
  const int rowBytes = (w * 3 + 3) & ~3;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * h);
  std::vector<std::uint8_t> out(54 + dataSize, 0);
  // Stores a number with its lowest byte first, as BMP requires, whatever the byte order of the
  // machine.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  out[26] = 1;
  out[28] = 24;
  put32(34, dataSize);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(y * rowBytes + x * 3);
      // BMP stores blue first.
      out[at] = b;
      out[at + 1] = g;
      out[at + 2] = r;
    }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// Binary mode keeps line ends from being translated, so the file holds exactly these bytes.
inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace enginetest
