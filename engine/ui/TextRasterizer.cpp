/*
 * Finds font files, breaks text into measured lines and draws those lines into an RGBA image. A
 * caller takes a FontChoice from ChooseFont, passes it to Layout, then gives the resulting
 * TextLayout with the same font and pixel size to Render, which places lines by the widths
 * measured earlier. Both steps get their handle from FontFor, which starts SDL_ttf on first need
 * and caches open fonts. A later FontFor call can empty that cache, so a TTF_Font pointer must not
 * be kept beyond the current operation.
 */
#include "engine/ui/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace engine {

namespace {

constexpr const char* kSystemRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSystemBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr size_t kMaxOpenFonts = 64;

// The error_code overload makes a missing or unreachable path count as no file instead of
// throwing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Without an engine there are no resources to search, so the result is empty; .ttf wins when both
// extensions exist.
std::string AssetFont(const std::string& resourcePath) {
  Engine* e = Engine::TryGet();
  if (!e) return {};
  for (const char* ext : {".ttf", ".otf"})
    if (auto f = e->resources().FindFile(resourcePath, ext)) return f->string();
  return {};
}

// Byte length of the UTF-8 sequence starting with `lead` (1 for stray bytes).
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Cuts at a character boundary at or before `limit` bytes.
size_t Utf8Cut(const std::string& s, size_t limit) {
  // In "abcdé" (6 bytes) a limit of 5 lands on the second byte of é, so the cut moves back to 4.
  if (limit >= s.size()) return s.size();
  size_t i = limit;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

TextRasterizer::TextRasterizer() = default;

TextRasterizer::~TextRasterizer() {
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  if (started_) TTF_Quit();
}

TextRasterizer& TextRasterizer::Get() {
  Engine& e = Engine::Get();
  if (auto* r = e.Service<TextRasterizer>()) return *r;
  return *e.InstallService(std::make_shared<TextRasterizer>());
}

FontChoice TextRasterizer::ChooseFont(const std::string& resourceFont, bool bold) {
  auto key = std::make_pair(resourceFont, bold);
  // Empty results are cached too, so a missing font is searched for and warned about once per name
  // and style; later changes to settings or files are not seen for that pair.
  if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
  FontChoice choice = FindFont(resourceFont, bold);
  chosen_[key] = choice;
  return choice;
}

FontChoice TextRasterizer::FindFont(const std::string& resourceFont, bool bold) {
  if (!resourceFont.empty()) {
    if (bold) {
      std::string b = AssetFont(resourceFont + "-Bold");
      // A real bold file needs no synthetic emboldening; the regular file used in its place does,
      // hence the flag below.
      if (!b.empty()) return {b, false};
    }
    std::string f = AssetFont(resourceFont);
    if (!f.empty()) return {f, bold};
    Log::Warning("Text: no font at " + resourceFont + "; using the default font");
  }
  if (Engine* e = Engine::TryGet()) {
    std::string set = e->settings().GetString(bold ? "ui.font_bold" : "ui.font");
    if (IsFile(set)) return {set, false};
    if (bold) {
      std::string regular = e->settings().GetString("ui.font");
      if (IsFile(regular)) return {regular, true};
    }
  }
  std::string asset = AssetFont(bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans");
  if (!asset.empty()) return {asset, false};
  if (IsFile(bold ? kSystemBold : kSystemRegular)) return {bold ? kSystemBold : kSystemRegular, false};
  if (bold && IsFile(kSystemRegular)) return {kSystemRegular, true};
  return {};
}

TTF_Font* TextRasterizer::FontFor(const FontChoice& font, int pixelSize) {
  if (font.file.empty()) {
    // The set also records what has been logged: "" for no font, "ttf" for a failed start,
    // otherwise the file path.
    if (failed_.insert("").second) Log::Error("Text: no font file found; text is not drawn");
    return nullptr;
  }
  if (!started_) {
    if (TTF_Init() != 0) {
      if (failed_.insert("ttf").second) Log::Error(std::string("Text: SDL_ttf did not start: ") + TTF_GetError());
      return nullptr;
    }
    started_ = true;
  }
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // The style is set on the handle itself, so plain and emboldened text from one file need
  // separate entries.
  auto key = std::make_tuple(font.file, pixelSize, font.embolden);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // One failed open rules out further opens of this file at other sizes; sizes already open are
  // found above.
  if (failed_.count(font.file)) return nullptr;
  if (fonts_.size() >= kMaxOpenFonts) {
    // Sizes come and go (animated text); start over instead of growing without bound.
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
  }
  TTF_Font* f = TTF_OpenFont(font.file.c_str(), pixelSize);
  if (!f) {
    failed_.insert(font.file);
    Log::Error("Text: cannot open the font " + font.file + ": " + TTF_GetError());
    return nullptr;
  }
  if (font.embolden) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

int TextRasterizer::Measure(TTF_Font* f, const std::string& s) const {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  // A failed measurement counts as width 0, so Layout treats the text as fitting.
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

bool TextRasterizer::Layout(const std::string& textIn, const FontChoice& font, int pixelSize, int wrapWidth,
                            float lineSpacing, TextLayout& out) {
  out = {};
  TTF_Font* f = FontFor(font, pixelSize);
  if (!f) return false;
  const std::string text = textIn.substr(0, Utf8Cut(textIn, kMaxTextBytes));
  out.fontHeight = TTF_FontHeight(f);
  float spacing = std::isfinite(lineSpacing) && lineSpacing > 0 ? lineSpacing : 1.0f;
  // Rounded to whole pixels and at least 1, since the line limit below divides by it.
  out.lineSkip = std::max(1, int(std::lround(TTF_FontLineSkip(f) * spacing)));

  auto push = [&](std::string line) {
    out.lineWidths.push_back(Measure(f, line));
    out.lines.push_back(std::move(line));
  };
  size_t start = 0;
  // The <= makes empty text give one empty line and "a\n" give two, so there is a last line to put
  // a caret on.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    std::string para = text.substr(start, nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (wrapWidth <= 0 || Measure(f, para) <= wrapWidth) {
      push(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        if (sp == std::string::npos) sp = para.size();
        std::string word = para.substr(i, sp - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (Measure(f, candidate) <= wrapWidth) {
          line = std::move(candidate);
        } else {
          if (!line.empty()) push(std::move(line));
          line = std::move(word);
          // A word wider than the line breaks between characters.
          while (!line.empty() && Measure(f, line) > wrapWidth) {
            int extent = 0, count = 0;
            if (TTF_MeasureUTF8(f, line.c_str(), wrapWidth, &extent, &count) != 0) count = 0;
            size_t cut = 0;
            // At least one character is taken even when none fits, so the line shrinks on each
            // pass and the loop ends. SDL_ttf counts characters, so the count is turned into bytes
            // here.
            for (int k = 0; k < std::max(count, 1) && cut < line.size(); ++k)
              cut += Utf8Length(static_cast<unsigned char>(line[cut]));
            cut = std::min(cut, line.size());
            push(line.substr(0, cut));
            // What is left of a broken word stays in line, so the next word can still join it.
            line.erase(0, cut);
          }
        }
        i = sp + 1;
      }
      push(std::move(line));
    }
    start = nl + 1;
  }
  // With fontHeight 20 and lineSkip 24 this gives 4076 / 24 + 1 = 170 lines, 4076 pixels high.
  int maxLines = std::max(1, (kMaxTexturePixels - out.fontHeight) / out.lineSkip + 1);
  if (int(out.lines.size()) > maxLines) {
    Log::Warning("Text: " + std::to_string(out.lines.size()) + " lines do not fit; the last ones are dropped");
    out.lines.resize(size_t(maxLines));
    out.lineWidths.resize(size_t(maxLines));
  }
  for (int w : out.lineWidths) out.width = std::max(out.width, w);
  // lineWidths keep their full values, so a line can be wider than the block; Render clips it.
  out.width = std::min(out.width, kMaxTexturePixels);
  out.height = int(out.lines.size() - 1) * out.lineSkip + out.fontHeight;
  return true;
}

bool TextRasterizer::Render(const TextLayout& layout, const FontChoice& font, int pixelSize, Color color,
                            int horizontalAlign, Image& out) {
  out = {};
  TTF_Font* f = FontFor(font, pixelSize);
  if (!f) return false;
  if (layout.width <= 0 || layout.height <= 0) return true;
  out.width = layout.width;
  out.height = std::min(layout.height, kMaxTexturePixels);
  out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
  // Transparent pixels keep the text colour, so filtering at glyph edges does not
  // darken them.
  auto byte = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255)); };
  uint8_t cr = byte(color.r), cg = byte(color.g), cb = byte(color.b);
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = cr;
    out.rgba[i + 1] = cg;
    out.rgba[i + 2] = cb;
  }
  SDL_Color fg{cr, cg, cb, 255};
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const std::string& line = layout.lines[li];
    if (line.empty()) continue;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(TTF_RenderUTF8_Blended(f, line.c_str(), fg),
                                                             SDL_FreeSurface);
    // A failed line stays blank and the others keep their rows, because y0 comes from the index.
    if (!raw) {
      Log::Warning(std::string("Text: a line could not be rendered: ") + TTF_GetError());
      continue;
    }
    // RGBA32 means bytes in the order R, G, B, A on either endianness, so the alpha is at offset 3
    // below.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
        SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!s) continue;
    int lw = layout.lineWidths[li];
    // An over-wide line starts at a negative x: 5000 pixels centred in 4096 gives -452, which cuts
    // both ends.
    int x0 = horizontalAlign == 1 ? (layout.width - lw) / 2 : horizontalAlign == 2 ? layout.width - lw : 0;
    int y0 = int(li) * layout.lineSkip;
    SDL_LockSurface(s.get());
    for (int y = 0; y < s->h; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= out.height) continue;
      // Rows are pitch bytes apart, which can be more than width * 4.
      const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
      for (int x = 0; x < s->w; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= out.width) continue;
        uint8_t a = row[size_t(x) * 4 + 3];
        uint8_t* p = &out.rgba[(size_t(ty) * size_t(out.width) + size_t(tx)) * 4];
        // Lines closer than their glyph boxes overlap: keep the stronger coverage.
        p[3] = std::max(p[3], a);
      }
    }
    SDL_UnlockSurface(s.get());
  }
  return true;
}

}  // namespace engine
