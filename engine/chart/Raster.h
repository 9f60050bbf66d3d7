#pragma once
// A plain RGB raster and the few drawing operations the charts need, with
// the coordinate rules of a drawing canvas: a rectangle (left, top, right,
// bottom) covers the pixels left..right-1 and top..bottom-1, its outline in
// the pen colour and its inside in the brush colour; a line stops one pixel
// short of its end point. Label text is rendered through FreeType with a
// sans-serif font that fontconfig finds, once per process. A raster is
// encoded as JPEG by libjpeg-turbo.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};
inline constexpr TRgb kBlack{0, 0, 0};
inline constexpr TRgb kWhite{255, 255, 255};

class TRaster {
 public:
  TRaster(int32_t width, int32_t height, TRgb fill);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Pixels outside the raster are ignored when set and black when read.
  TRgb Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, TRgb c);
  // Blends c over the pixel by coverage 0..255 (antialiased text).
  void BlendPixel(int32_t x, int32_t y, TRgb c, uint8_t coverage);

  // Outline in pen; inside in brush, or left as it is without a brush.
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, TRgb pen, std::optional<TRgb> brush);
  // A vertical line from (x, y0) down to, not including, (x, y1).
  void VLine(int32_t x, int32_t y0, int32_t y1, TRgb pen);

  // Rows top to bottom, three bytes (R, G, B) a pixel.
  const std::vector<uint8_t>& Data() const { return data_; }

 private:
  int32_t width_, height_;
  std::vector<uint8_t> data_;
};

// The extent of a label in the chart font, and drawing it with its top left
// corner at (x, y) on a solid background. Labels are ASCII (counts and
// sizes); other bytes are drawn as Latin-1 characters. Raises a message
// naming the missing font when fontconfig finds none.
struct TTextExtent {
  int32_t Width = 0;
  int32_t Height = 0;
};
TTextExtent TextExtent(std::string_view text);
void TextOut(TRaster& raster, int32_t x, int32_t y, std::string_view text, TRgb colour, TRgb background);

// The raster as a baseline JPEG of the given quality (1..100), no chroma
// subsampling. Raises when the encoder fails.
std::string EncodeJpeg(const TRaster& raster, int quality = 100);

}  // namespace korvelin
