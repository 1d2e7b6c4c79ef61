/*
 * Reads back a renderer's current output and stores it as an image. Write gets the output size and
 * lets WantsBmp pick the format; both writers read the pixels straight into an image's own memory,
 * save that image and hand a failure back as text in `error`.
 */
#include "platform/sdl/ScreenshotFile.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace horde {

namespace {

bool WriteBmp(SDL_Renderer* renderer, int w, int h, const std::string& path, std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // The chain stops at the first step that fails, so SDL_GetError below describes that step.
  bool saved =
      surface &&
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0 &&
      SDL_SaveBMP(surface, path.c_str()) == 0;
  // Fetched before the surface is freed; SDL_FreeSurface accepts null, which covers a surface that
  // could not be created.
  if (!saved) error = SDL_GetError();
  SDL_FreeSurface(surface);
  return saved;
}

// Cairo's RGB24 is a native-endian 32-bit word per pixel with the top byte unused, which is
// SDL's ARGB8888 with the alpha ignored: the renderer's pixels go straight into the image.
bool WritePng(SDL_Renderer* renderer, int w, int h, const std::string& path, std::string& error) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(image));
    cairo_surface_destroy(image);
    return false;
  }
  cairo_surface_flush(image);
  bool saved = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(image),
                                    cairo_image_surface_get_stride(image)) == 0;
  if (!saved) {
    error = SDL_GetError();
  } else {
    // Cairo must be told that its memory was changed from outside before it reads the pixels for
    // the PNG.
    cairo_surface_mark_dirty(image);
    const cairo_status_t written = cairo_surface_write_to_png(image, path.c_str());
    saved = written == CAIRO_STATUS_SUCCESS;
    if (!saved) error = cairo_status_to_string(written);
  }
  cairo_surface_destroy(image);
  return saved;
}

}  // namespace

bool ScreenshotFile::WantsBmp(const std::string& path) {
  constexpr std::string_view BMP = ".bmp";
  // Without this test the subtraction below would step before the start of a short path.
  if (path.size() < BMP.size()) return false;
  // "Shot.BMP" is compared from its fifth character on. The cast is needed because tolower is
  // undefined for negative char values.
  return std::equal(BMP.begin(), BMP.end(), path.end() - static_cast<long>(BMP.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool ScreenshotFile::Write(SDL_Renderer* renderer, const std::string& path, std::string& error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    error = SDL_GetError();
    return false;
  }
  return WantsBmp(path) ? WriteBmp(renderer, w, h, path, error) : WritePng(renderer, w, h, path, error);
}

}  // namespace horde
