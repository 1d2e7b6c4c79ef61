/*
 * Renders text through SDL_ttf and keeps the resulting textures for reuse. Get looks a request up
 * by text, size, limits and alignment; on a miss it takes a font from Font, has Render make a
 * surface, tries smaller sizes until the height fits, and uploads the result. Fonts stay open
 * until the destructor, while a texture goes when EndFrame finds it idle or DropTextures clears
 * them all. EndFrame advances the frame counter that Get stamps on entries, and idleness is
 * measured by it.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/services/Log.h"

namespace horde {

namespace {
// A text unseen for this many frames is freed: counters and clocks change text every second.
constexpr std::uint64_t UNUSED_FRAMES_BEFORE_FREE = 120;
constexpr int MIN_PIXEL_SIZE = 4;
constexpr int MAX_PIXEL_SIZE = 400;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::vector<std::string> fontPaths)
    : renderer_(renderer), fontPaths_(std::move(fontPaths)) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log::Write(std::string("Text is off: SDL_ttf did not start (") + TTF_GetError() + ")");
}

TextCache::~TextCache() {
  // Needs the renderer still alive, since destroying an SDL renderer also frees its textures.
  // Fonts must then be closed before TTF_Quit.
  DropTextures();
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize) {
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
  if (!ttfReady_ || fontMissing_) return nullptr;
  TTF_Font* font = nullptr;
  if (!fontPath_.empty()) {
    font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  } else {
    for (auto& path : fontPaths_) {
      font = TTF_OpenFont(path.c_str(), pixelSize);
      if (font) {
        fontPath_ = path;
        break;
      }
    }
  }
  if (!font) {
    std::string tried;
    for (auto& path : fontPaths_) tried += (tried.empty() ? "" : ", ") + path;
    Log::Write("Text is off: no font could be opened (" + tried + ")");
    fontMissing_ = true;
    return nullptr;
  }
  fonts_[pixelSize] = font;
  return font;
}

SDL_Surface* TextCache::Render(TTF_Font* font, const std::string& text, int maxWidth, int align) {
  const SDL_Color white{255, 255, 255, 255};
  int oneLineWidth = 0;
  TTF_SizeUTF8(font, text.c_str(), &oneLineWidth, nullptr);
  if (oneLineWidth <= maxWidth && text.find('\n') == std::string::npos)
    return TTF_RenderUTF8_Blended(font, text.c_str(), white);
  // The alignment is stored in the font, which all texts of this size share, so it is set before
  // each wrapped render.
  TTF_SetFontWrappedAlign(font, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
  return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(maxWidth));
}

const TextCache::Rendered* TextCache::Get(const std::string& text, int pixelSize, int maxWidth, int maxHeight,
                                          int align) {
  if (text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
  // At least 1, because SDL_ttf takes a wrap width of 0 as "break at newlines only" and a negative
  // one would turn huge in Render's unsigned cast.
  maxWidth = std::max(maxWidth, 1);
  maxHeight = std::max(maxHeight, 1);
  auto key = std::make_tuple(text, pixelSize, maxWidth, maxHeight, align);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.rendered;
  }
  SDL_Surface* surface = nullptr;
  // Each try is a tenth smaller; the result is cached under the size asked for.
  for (int size = pixelSize;; size = std::max(MIN_PIXEL_SIZE, size * 9 / 10)) {
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    surface = Render(font, text, maxWidth, align);
    // From 40 the sizes run 36, 32, 28, 25 and so on. The minimum size is accepted even if too
    // tall; without that test the loop would repeat it forever.
    if (!surface || surface->h <= maxHeight || size == MIN_PIXEL_SIZE) break;
    SDL_FreeSurface(surface);
  }
  Entry entry;
  entry.lastUsed = frame_;
  if (surface) {
    entry.rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.rendered.width = surface->w;
    entry.rendered.height = surface->h;
    SDL_FreeSurface(surface);
    if (entry.rendered.texture) SDL_SetTextureBlendMode(entry.rendered.texture, SDL_BLENDMODE_BLEND);
  }
  // Failures are not cached, so the next Get tries again.
  if (!entry.rendered.texture) return nullptr;
  // Map nodes do not move, so the pointer holds until EndFrame or DropTextures removes the entry.
  return &(texts_[key] = entry).rendered;
}

void TextCache::EndFrame() {
  ++frame_;
  for (auto it = texts_.begin(); it != texts_.end();) {
    // A text last used at frame 10 survives frame 130 and is freed at 131.
    if (frame_ - it->second.lastUsed > UNUSED_FRAMES_BEFORE_FREE) {
      SDL_DestroyTexture(it->second.rendered.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::DropTextures() {
  for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.rendered.texture);
  texts_.clear();
}

}  // namespace horde
