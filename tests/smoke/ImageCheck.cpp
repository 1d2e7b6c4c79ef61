// Says whether a screenshot shows a picture rather than one flat colour: exits 0 when the BMP
// holds at least MIN different colours, 1 when it holds fewer, 2 when it cannot be read.
// Usage: smoke_image_check FILE.bmp [MIN]

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.bmp [MIN]\n", argv[0]);
    return 2;
  }
  const long wanted = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 8;
  SDL_Surface* loaded = SDL_LoadBMP(argv[1]);
  SDL_Surface* image = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(loaded);
  if (!image) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[1], SDL_GetError());
    return 2;
  }
  std::unordered_set<Uint32> colours;
  for (int y = 0; y < image->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
    for (int x = 0; x < image->w; ++x) colours.insert(row[x] & 0xFFFFFF);
  }
  std::printf("%s: %dx%d, %zu colours\n", argv[1], image->w, image->h, colours.size());
  SDL_FreeSurface(image);
  return static_cast<long>(colours.size()) >= wanted ? 0 : 1;
}
