#include "platform/sdl/PictureCache.h"

#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/services/Log.h"

namespace horde {

namespace {

// A texture unused for this many frames is freed: old sizes after a window resize, pictures of
// a scene that is gone.
constexpr std::uint64_t UNUSED_FRAMES_BEFORE_FREE = 180;
constexpr int MAX_RASTER_SIZE = 4096;

/// Cairo's pixels carry premultiplied alpha; SDL's blending wants straight alpha.
void Unpremultiply(std::uint32_t* row, int width) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = row[x];
    const std::uint32_t a = p >> 24;
    if (a == 0 || a == 255) continue;
    auto channel = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
    row[x] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::string picturesDir)
    : renderer_(renderer), dir_(std::move(picturesDir)) {}

PictureCache::~PictureCache() {
  DropTextures();
  for (auto& [name, handle] : handles_)
    if (handle) g_object_unref(handle);
}

int PictureCache::RasterSize(float drawn) {
  const int size = std::max(1, static_cast<int>(std::ceil(drawn)));
  if (size <= 32) return size;
  // Steps of 1/8 of the power of two below: at most 12.5 % larger than drawn, and a piece that
  // pulses in size reuses a handful of textures instead of rasterising every frame.
  int power = 1;
  while (power * 2 <= size) power *= 2;
  const int step = power / 8;
  return std::min(MAX_RASTER_SIZE, (size + step - 1) / step * step);
}

RsvgHandle* PictureCache::Handle(const std::string& name) {
  if (auto it = handles_.find(name); it != handles_.end()) return it->second;
  RsvgHandle* handle = nullptr;
  if (name.find("..") == std::string::npos) {
    const std::string path = dir_ + "/" + name + ".svg";
    GError* error = nullptr;
    handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
      Log::Write("Picture not loaded: " + path + (error ? std::string(" (") + error->message + ")" : ""));
      if (error) g_error_free(error);
    }
  } else {
    Log::Write("Picture name is not a plain name: " + name);
  }
  handles_[name] = handle;
  return handle;
}

SDL_Texture* PictureCache::Rasterise(RsvgHandle* handle, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  // Stretch the document's own box onto the whole texture: a picture drawn into a rectangle of
  // another shape fills it, as the sprite and widget sizes expect.
  double intrinsicW = 0, intrinsicH = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &intrinsicW, &intrinsicH) || intrinsicW <= 0 ||
      intrinsicH <= 0) {
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength w, h;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    intrinsicW = hasViewBox ? viewBox.width : width;
    intrinsicH = hasViewBox ? viewBox.height : height;
  }
  cairo_scale(cr, width / intrinsicW, height / intrinsicH);
  const RsvgRectangle box{0, 0, intrinsicW, intrinsicH};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(handle, cr, &box, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  SDL_Texture* texture = nullptr;
  if (drawn) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) Unpremultiply(reinterpret_cast<std::uint32_t*>(data + y * stride), width);
    // Cairo's ARGB32 is a native-endian 32-bit word, which is what SDL calls ARGB8888.
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture) {
      SDL_UpdateTexture(texture, nullptr, data, stride);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
  }
  cairo_surface_destroy(surface);
  return texture;
}

SDL_Texture* PictureCache::Get(const std::string& name, float width, float height) {
  if (width < 0.5f || height < 0.5f) return nullptr;
  const int w = RasterSize(width), h = RasterSize(height);
  auto key = std::make_tuple(name, w, h);
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  RsvgHandle* handle = Handle(name);
  if (!handle) return nullptr;
  SDL_Texture* texture = Rasterise(handle, w, h);
  if (!texture) {
    Log::Write("Picture could not be drawn: " + name + " at " + std::to_string(w) + "x" + std::to_string(h));
    // Forget the handle so the failure is logged once and later draws fall back at once.
    g_object_unref(handle);
    handles_[name] = nullptr;
    return nullptr;
  }
  textures_[key] = {texture, frame_};
  return texture;
}

void PictureCache::EndFrame() {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > UNUSED_FRAMES_BEFORE_FREE) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void PictureCache::DropTextures() {
  for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.texture);
  textures_.clear();
}

}  // namespace horde
