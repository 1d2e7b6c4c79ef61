#pragma once
// Interface text as textures: SDL_ttf renders each distinct text once per pixel size, width
// and alignment in white, and SdlBackend tints it with the widget's colour. Used by SdlBackend.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace horde {

class TextCache {
 public:
  /// Uses the first font file of `fontPaths` that opens.
  TextCache(SDL_Renderer* renderer, std::vector<std::string> fontPaths);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  /// White text at `pixelSize`, on one line when it fits in `maxWidth` pixels and has no line
  /// break, else wrapped at `maxWidth` with its lines aligned by `align` (-1, 0, 1). A text
  /// whose lines would stand taller than `maxHeight` is drawn smaller until they fit (a long
  /// player name stays inside its label). Null when no font could be opened (logged once) or
  /// the text is empty.
  const Rendered* Get(const std::string& text, int pixelSize, int maxWidth, int maxHeight, int align);
  /// Frees the texts no frame has shown for a while; call once per presented frame.
  void EndFrame();
  /// Drops every texture (the renderer lost them).
  void DropTextures();

 private:
  TTF_Font* Font(int pixelSize);
  SDL_Surface* Render(TTF_Font* font, const std::string& text, int maxWidth, int align);

  struct Entry {
    Rendered rendered;
    std::uint64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::vector<std::string> fontPaths_;
  std::string fontPath_;  // the one that opened
  bool fontMissing_ = false;
  bool ttfReady_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int, int, int>, Entry> texts_;
  std::uint64_t frame_ = 0;
};

}  // namespace horde
