#pragma once

#include <string>
#include <vector>

#include "styles.hpp"

namespace drawassets {

struct Asset {
  std::string path;  // relative to the resource root, exactly as the app asks for it
  int width;
  int height;
  Painter paint;
  std::string what;  // its role on screen
};

const std::vector<Asset>& assets();

}  // namespace drawassets
