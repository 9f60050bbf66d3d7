#pragma once
// Distribution charts: a framed strip with one vertical line for every
// position (a fraction 0.0 to 1.0 of a stretch of text) and an optional label
// in a black box at the bottom right. The statistics charts and the sample
// plot of a concordance are drawn by these two procedures. Only the JPEG file
// is kept: the chart goes from memory straight to the encoder.
#include <cstdint>
#include <string>
#include <string_view>

#include "chart/Raster.h"
#include "foundation/Types.h"

namespace korvelin {

// Chart sizes in pixels.
struct TChartSize {
  int32_t Height = 0;
  int32_t Width = 0;
};
inline constexpr TChartSize kNarrowChart{40, 120};
inline constexpr TChartSize kWideChart{60, 360};

// Colours of the chart.
inline constexpr TRgb kChartBackground{240, 240, 240};
inline constexpr TRgb kChartBorder{82, 82, 82};
inline constexpr TRgb kChartFrame{130, 130, 130};

// The pixel column of a position: 5 + (width - 12) x position, rounded to
// the nearest integer with halves to even; 0 lands on column 5 and a
// position just below 1 on column width - 7.
int32_t ChartColumn(float position, int32_t width);

// Paints the chart: light grey inside a dark grey rectangle (all black when
// there are no positions), a line per position in lineColour, the label (when
// not blank) white in a box at the bottom right, and a grey frame round it all.
TRaster DrawDistributionChart(const TFltArr& positions, TChartSize size, std::string_view label, TRgb lineColour);

// Encodes the chart as JPEG of quality 100 and writes it completely or not
// at all (a temporary file renamed over jpegFile).
void SaveBitmapAsJpeg(const TRaster& bitmap, const std::string& jpegFile);

}  // namespace korvelin
