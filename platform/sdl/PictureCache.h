#pragma once
// The SVG art as textures: each picture in assets/pictures is rasterised by librsvg at about
// the size it is drawn, so it stays crisp at any window size. Used by SdlBackend only.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _RsvgHandle RsvgHandle;

namespace horde {

class PictureCache {
 public:
  PictureCache(SDL_Renderer* renderer, std::string picturesDir);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  /// The picture rasterised for drawing at `width` x `height` window pixels (rounded up to a
  /// size step, so animated sizes share textures), or nullptr when the picture is missing or
  /// broken; that is logged once per picture.
  SDL_Texture* Get(const std::string& name, float width, float height);
  /// Frees the textures no frame has used for a while; call once per presented frame.
  void EndFrame();
  /// Drops every texture (the renderer lost them); pictures are rasterised again on use.
  void DropTextures();

  /// The raster size used for a drawn size: exact for small sizes, else rounded up to an
  /// eighth of its power of two, at most 4096.
  static int RasterSize(float drawn);

 private:
  RsvgHandle* Handle(const std::string& name);
  SDL_Texture* Rasterise(RsvgHandle* handle, int width, int height);

  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::string dir_;
  std::map<std::string, RsvgHandle*> handles_;  // nullptr: missing or broken, already logged
  std::map<std::tuple<std::string, int, int>, Entry> textures_;
  std::uint64_t frame_ = 0;
};

}  // namespace horde
