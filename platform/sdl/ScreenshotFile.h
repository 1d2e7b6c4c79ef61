#pragma once
// Writes what a renderer shows to an image file: PNG, or BMP when the name ends in ".bmp".

#include <string>

struct SDL_Renderer;

namespace horde {

class ScreenshotFile {
 public:
  /// Reads the renderer's whole output and writes it to `path`; false with the reason in
  /// `error` when the pixels cannot be read or the file cannot be written.
  static bool Write(SDL_Renderer* renderer, const std::string& path, std::string& error);

  /// Whether `path` names a BMP file (".bmp" in any case); every other name gets a PNG.
  static bool WantsBmp(const std::string& path);
};

}  // namespace horde
