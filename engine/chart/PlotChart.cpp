#include "chart/PlotChart.h"

#include <cmath>

#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin {

int32_t ChartColumn(float position, int32_t width) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(width - 12) * static_cast<double>(position))) + 5;
}

TRaster DrawDistributionChart(const TFltArr& positions, TChartSize size, std::string_view label, TRgb lineColour) {
  const int32_t w = size.Width, h = size.Height;
  TRaster bmp(w, h, kChartBackground);
  TRgb pen = kChartBorder;
  if (positions.empty()) {
    pen = kBlack;
    bmp.Rectangle(4, 4, w - 4, h - 4, pen, kBlack);
  } else {
    bmp.Rectangle(4, 4, w - 4, h - 4, pen, kChartBackground);
    pen = lineColour;
    for (const float x : positions) bmp.VLine(ChartColumn(x, w), 5, h - 5, pen);
  }
  const std::string_view text = Trim(label);
  if (!text.empty()) {
    const TTextExtent e = TextExtent(text);
    bmp.Rectangle(w - e.Width - 10, h - e.Height - 6, w - 5, h - 5, pen, kBlack);
    TextOut(bmp, w - e.Width - 7, h - e.Height - 5, text, kWhite, kBlack);
  }
  bmp.Rectangle(0, 0, w, h, kChartFrame, std::nullopt);
  return bmp;
}

void SaveBitmapAsJpeg(const TRaster& bitmap, const std::string& jpegFile) {
  WriteFileAtomic(jpegFile, EncodeJpeg(bitmap, 100));
}

}  // namespace korvelin
