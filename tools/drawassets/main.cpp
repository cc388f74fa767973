// Draws the app's pictures into the resource folder.
//   velmora-drawassets [--out RESOURCE_DIR] [--list] [NAME...]
// With names, draws only the pictures whose path contains one of them.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets.hpp"

namespace {

int run(const std::string& out, const std::vector<std::string>& only, bool list) {
  using namespace drawassets;
  if (list) {
    for (const Asset& a : assets())
      std::printf("%-42s %4d x %-4d %s\n", a.path.c_str(), a.width, a.height, a.what.c_str());
    return 0;
  }
  setFontDir((std::filesystem::path(out) / "Vista/Librerias/Fuentes").string());
  int written = 0, failed = 0;
  for (const Asset& a : assets()) {
    if (!only.empty()) {
      bool wanted = false;
      for (const std::string& n : only) wanted = wanted || a.path.find(n) != std::string::npos;
      if (!wanted) continue;
    }
    Canvas canvas(a.width, a.height);
    a.paint(canvas);
    if (canvas.save((std::filesystem::path(out) / a.path).string()))
      ++written;
    else
      ++failed;
  }
  closeFonts();
  std::printf("drawassets: %d written, %d failed\n", written, failed);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = VELMORA_DEFAULT_RESOURCES;
  std::vector<std::string> only;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (arg == "--list")
      list = true;
    else
      only.push_back(arg);
  }
  // Software surfaces only: no window is opened, so no display is needed.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "drawassets: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  const int rc = run(out, only, list);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return rc;
}
