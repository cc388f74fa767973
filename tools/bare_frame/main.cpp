// The yardstick for the simulator's start-up: the least an SDL program does to show one frame at a
// device's pixel size (SDL started, an off-screen target and a renderer made, cleared, presented).
// `velmora --exit-after-first-frame` is timed beside it, both as whole processes.
//
//   velmora-bare-frame [WIDTH HEIGHT]   (default 1080 1920, the phone profile)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int w = argc > 2 ? std::atoi(argv[1]) : 1080;
  const int h = argc > 2 ? std::atoi(argv[2]) : 1920;
  if (w <= 0 || h <= 0) {
    std::fprintf(stderr, "usage: velmora-bare-frame [WIDTH HEIGHT]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "velmora-bare-frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!r) {
    std::fprintf(stderr, "velmora-bare-frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  SDL_Quit();
  return 0;
}
