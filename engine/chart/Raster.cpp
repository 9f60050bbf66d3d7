/*
 * Implements the raster, the label text and the JPEG encoding. TRaster keeps width × height × 3
 * bytes row by row, and every drawing call ends in SetPixel, which clips, so shapes may run off
 * the edges. Text goes through one FreeType face, built on first use and kept for the process;
 * FontMutex serialises every use of it because loading a glyph writes the face's shared glyph
 * slot. TextOut measures with TextExtent, paints a background box, then blends each glyph's
 * coverage over it. EncodeJpeg hands the pixel bytes to EncodeInto, where libjpeg errors come back
 * through setjmp, and takes ownership of the memory buffer libjpeg fills.
 */
#include "chart/Raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "foundation/Error.h"

namespace korvelin {

// ------------------------------------------------------------------ TRaster

TRaster::TRaster(int32_t width, int32_t height, TRgb fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // Negative sizes are clamped to 0 above, so such a raster holds no bytes and every pixel access
  // falls outside it.
  data_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  for (size_t i = 0; i < data_.size(); i += 3) {
    data_[i] = fill.R;
    data_[i + 1] = fill.G;
    data_[i + 2] = fill.B;
  }
}

TRgb TRaster::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  // Row-major, three bytes a pixel: in a raster 10 pixels wide, pixel (3, 2) starts at (2 × 10 +
  // 3) × 3 = 69.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  return TRgb{data_[i], data_[i + 1], data_[i + 2]};
}

void TRaster::SetPixel(int32_t x, int32_t y, TRgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  data_[i] = c.R;
  data_[i + 1] = c.G;
  data_[i + 2] = c.B;
}

void TRaster::BlendPixel(int32_t x, int32_t y, TRgb c, uint8_t coverage) {
  if (coverage == 0) return;
  const TRgb b = Pixel(x, y);
  auto mix = [&](uint8_t over, uint8_t under) {
    // A weighted mean rounded to the nearest value. Coverage 255 gives over exactly, and coverage
    // 128 of 255 over 0 gives (32640 + 127) / 255 = 128.
    return static_cast<uint8_t>((over * coverage + under * (255 - coverage) + 127) / 255);
  };
  SetPixel(x, y, TRgb{mix(c.R, b.R), mix(c.G, b.G), mix(c.B, b.B)});
}

void TRaster::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, TRgb pen, std::optional<TRgb> brush) {
  // A rectangle with no width or height draws nothing.
  if (right <= left || bottom <= top) return;
  // The brush covers only the pixels inside the outline, from left + 1 to right - 2 and from top +
  // 1 to bottom - 2.
  if (brush)
    for (int32_t y = top + 1; y < bottom - 1; ++y)
      for (int32_t x = left + 1; x < right - 1; ++x) SetPixel(x, y, *brush);
  // The outline lies on the last pixels inside the bounds: Rectangle(4, 4, 116, 36) draws columns
  // 4 and 115 and rows 4 and 35.
  for (int32_t x = left; x < right; ++x) {
    SetPixel(x, top, pen);
    SetPixel(x, bottom - 1, pen);
  }
  for (int32_t y = top; y < bottom; ++y) {
    SetPixel(left, y, pen);
    SetPixel(right - 1, y, pen);
  }
}

void TRaster::VLine(int32_t x, int32_t y0, int32_t y1, TRgb pen) {
  for (int32_t y = y0; y < y1; ++y) SetPixel(x, y, pen);
}

// --------------------------------------------------------------------- text

namespace {

// The chart font at a size close to a window's default label font.
constexpr int kFontPixels = 11;

class TChartFont {
 public:
  // The font is built on the first call only. A failed load is remembered in error_ and raised
  // again on every later call.
  static TChartFont& Get() {
    static TChartFont font;
    if (!font.face_) throw EKorvelinError(font.error_);
    return font;
  }
  ~TChartFont() {
    // The face is released before the library that made it.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  TChartFont(const TChartFont&) = delete;
  TChartFont& operator=(const TChartFont&) = delete;

  FT_Face Face() const { return face_; }
  int32_t Ascender() const { return ascender_; }
  int32_t LineHeight() const { return lineHeight_; }

 private:
  // Each failure returns with face_ null and error_ set, which Get turns into an exception.
  TChartFont() {
    const std::string file = FindFontFile();
    if (file.empty()) {
      error_ = "No font was found for chart labels (install fonts-dejavu-core)!";
      return;
    }
    if (FT_Init_FreeType(&library_) != 0) {
      error_ = "The font engine could not be started!";
      return;
    }
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0 || FT_Set_Pixel_Sizes(face_, 0, kFontPixels) != 0) {
      // FT_New_Face may succeed while the size cannot be set, which leaves a face to release.
      if (face_) FT_Done_Face(face_);
      face_ = nullptr;
      error_ = "Cannot open the chart font \"" + file + "\"!";
      return;
    }
    // FreeType metrics are 26.6 fixed point, so adding 63 before the shift rounds up to whole
    // pixels (640 gives 10, 650 gives 11). The descender is negative, so it is negated.
    ascender_ = static_cast<int32_t>((face_->size->metrics.ascender + 63) >> 6);
    lineHeight_ = ascender_ + static_cast<int32_t>((-face_->size->metrics.descender + 63) >> 6);
  }

  // A private fontconfig configuration, dropped after the look-up, so that
  // the fonts of a window in the same process are left alone.
  static std::string FindFontFile() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    // DejaVu Sans is tried first; if it is absent, the generic sans-serif name lets fontconfig
    // pick any sans face.
    for (const char* name : {"DejaVu Sans", "sans-serif"}) {
      FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
      if (!pattern) continue;
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      FcPattern* match = FcFontMatch(config, pattern, &result);
      FcChar8* path = nullptr;
      if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
      if (match) FcPatternDestroy(match);
      FcPatternDestroy(pattern);
      if (!file.empty()) break;
    }
    FcConfigDestroy(config);
    return file;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int32_t ascender_ = 0;
  int32_t lineHeight_ = 0;
  std::string error_;
};

// Every FreeType call goes through this one mutex, since loading a character overwrites the face's
// single glyph slot.
std::mutex& FontMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

TTextExtent TextExtent(std::string_view text) {
  std::lock_guard<std::mutex> lock(FontMutex());
  TChartFont& font = TChartFont::Get();
  TTextExtent e;
  e.Height = font.LineHeight();
  // Each byte is looked up as a character code, so bytes above 127 act as Latin-1. Advances are
  // rounded to the nearest pixel (32 is added before the shift), characters that fail to load add
  // nothing, and no kerning is applied.
  for (const char ch : text) {
    if (FT_Load_Char(font.Face(), static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) != 0) continue;
    e.Width += static_cast<int32_t>((font.Face()->glyph->advance.x + 32) >> 6);
  }
  return e;
}

void TextOut(TRaster& raster, int32_t x, int32_t y, std::string_view text, TRgb colour, TRgb background) {
  // The text is measured before the lock is taken, because TextExtent locks the same non-recursive
  // mutex itself.
  const TTextExtent extent = TextExtent(text);
  // The background goes down first, and glyph coverage is then blended over it.
  raster.Rectangle(x, y, x + extent.Width, y + extent.Height, background, background);
  std::lock_guard<std::mutex> lock(FontMutex());
  TChartFont& font = TChartFont::Get();
  FT_Face face = font.Face();
  int32_t penX = x;
  const int32_t baseline = y + font.Ascender();
  for (const char ch : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // Only 8-bit grey glyph bitmaps are painted; other glyphs still advance the pen.
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
          // pitch is the byte stride of a glyph row, which can be larger than the row's width.
          const uint8_t coverage = bm.buffer[static_cast<ptrdiff_t>(row) * bm.pitch + static_cast<ptrdiff_t>(col)];
          raster.BlendPixel(penX + g->bitmap_left + static_cast<int32_t>(col),
                            baseline - g->bitmap_top + static_cast<int32_t>(row), colour, coverage);
        }
    }
    penX += static_cast<int32_t>((g->advance.x + 32) >> 6);
  }
}

// --------------------------------------------------------------------- JPEG

namespace {

// mgr comes first, so the jpeg_error_mgr pointer that libjpeg holds can be cast back to the whole
// struct.
struct TJpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<TJpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  // Formats the message into the struct and jumps back to the setjmp in EncodeInto, because
  // libjpeg expects error_exit never to return.
  std::longjmp(err->jump, 1);
}

// Kept free of C++ objects with destructors: the encoder reports errors by
// jumping back here.
bool EncodeInto(const uint8_t* pixels, int32_t width, int32_t height, int quality, unsigned char** out,
                unsigned long* outSize, char* message) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  // setjmp returns zero on the first pass. It returns nonzero when JpegErrorExit jumps back, and
  // the partly built compressor is then destroyed.
  if (setjmp(err.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates the output buffer and stores its address and size in out and outSize.
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Thin coloured lines keep their colour without chroma subsampling.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes a non-const row pointer, but it only reads the bytes.
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(cinfo.next_scanline) * static_cast<size_t>(width) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::string EncodeJpeg(const TRaster& raster, int quality) {
  if (raster.Width() <= 0 || raster.Height() <= 0) throw EKorvelinError("Cannot encode an empty picture as JPEG!");
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  // Quality is clamped to 1..100: 0 becomes 1 and 150 becomes 100.
  const bool ok = EncodeInto(raster.Data().data(), raster.Width(), raster.Height(), std::clamp(quality, 1, 100),
                             &buffer, &size, message);
  // The buffer is released with free on both paths, success and failure.
  std::unique_ptr<unsigned char, void (*)(void*)> hold(buffer, std::free);
  if (!ok) throw EKorvelinError(std::string("JPEG encoding failed: ") + message);
  // The bytes are copied out before hold frees the buffer.
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

}  // namespace korvelin
