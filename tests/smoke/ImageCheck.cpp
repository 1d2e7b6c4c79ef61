// Says whether a screenshot shows a picture rather than one flat colour: exits 0 when the BMP
// or PNG holds at least MIN different colours, 1 when it holds fewer, 2 when it cannot be read.
// Usage: smoke_image_check FILE.bmp|FILE.png [MIN]

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

// A PNG is read by cairo (as 32-bit words, the top byte unused) into an SDL surface.
SDL_Surface* LoadImage(const std::string& path) {
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) return SDL_LoadBMP(path.c_str());
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  SDL_Surface* surface = nullptr;
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface)
      SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(png),
                        cairo_image_surface_get_stride(png), SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch);
  } else {
    SDL_SetError("%s", cairo_status_to_string(cairo_surface_status(png)));
  }
  cairo_surface_destroy(png);
  return surface;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.bmp [MIN]\n", argv[0]);
    return 2;
  }
  const long wanted = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 8;
  SDL_Surface* loaded = LoadImage(argv[1]);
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
