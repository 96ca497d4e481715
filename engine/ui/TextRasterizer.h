#pragma once
// Lays out and renders UI text with SDL_ttf into RGBA images. One per engine (a
// service, created on first use); fonts stay open per file, pixel size and style.
// Main thread only.
//
// Fonts: a Text's own `font` (resource path of a .ttf or .otf under the assets folder;
// bold looks for "<path>-Bold" first, else emboldens), else the settings "ui.font" and
// "ui.font_bold" (font files), else "Fonts/DejaVuSans" and "Fonts/DejaVuSans-Bold"
// under the assets folder, else DejaVu Sans from /usr/share/fonts/truetype/dejavu.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/util/Png.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontChoice {
  std::string file;  // empty: none found
  bool embolden = false;
};

// Lines of one text at one size and wrap width, in pixels.
struct TextLayout {
  std::vector<std::string> lines;
  std::vector<int> lineWidths;
  int width = 0;   // widest line
  int height = 0;  // (lines - 1) * lineSkip + fontHeight
  int lineSkip = 0;
  int fontHeight = 0;
};

class TextRasterizer {
 public:
  TextRasterizer();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // The current engine's, created when missing.
  static TextRasterizer& Get();

  // The font file for a Text's `font` field and style; chosen once per engine.
  FontChoice ChooseFont(const std::string& resourceFont, bool bold);

  // Breaks `text` into lines: at '\n', and with wrapWidth > 0 between words (a word
  // longer than a line between characters). `lineSpacing` scales the line distance.
  // False (logged once per font) when the font cannot be opened.
  bool Layout(const std::string& text, const FontChoice& font, int pixelSize, int wrapWidth, float lineSpacing,
              TextLayout& out);
  // Renders a layout in `color` (straight alpha, alpha 1), each line placed by
  // `horizontalAlign` (0 left, 1 centre, 2 right) within the widest line. Empty
  // layouts give an empty image.
  bool Render(const TextLayout& layout, const FontChoice& font, int pixelSize, Color color, int horizontalAlign,
              Image& out);

  static constexpr size_t kMaxTextBytes = 64 * 1024;  // longer texts are cut
  static constexpr int kMaxTexturePixels = 4096;      // per side; lines beyond are dropped
  static constexpr int kMaxPixelSize = 512;

 private:
  static FontChoice FindFont(const std::string& resourceFont, bool bold);
  TTF_Font* FontFor(const FontChoice& font, int pixelSize);
  int Measure(TTF_Font* f, const std::string& s) const;

  bool started_ = false;
  std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts_;
  std::set<std::string> failed_;
  std::map<std::pair<std::string, bool>, FontChoice> chosen_;
};

}  // namespace engine
