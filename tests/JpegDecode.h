/*
 * Decodes a JPEG held in memory into rows of RGB bytes with libjpeg, so a test can read single
 * pixels through At; a libjpeg error makes DecodeJpeg return ok false instead of ending the
 * process.
 */
#pragma once
// Decoding a JPEG file back into pixels, to check what the encoder wrote.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <string>
#include <vector>

namespace korvelin::test {

struct TDecoded {
  bool ok = false;
  int width = 0, height = 0, components = 0;
  std::vector<unsigned char> pixels;  // rows of width * components bytes
  // Rows follow each other with no padding; e.g. width 120, 3 components: pixel (5, 15), channel 0
  // is byte (15 * 120 + 5) * 3 = 5415.
  int At(int x, int y, int c) const { return pixels[(static_cast<size_t>(y) * width + x) * components + c]; }
};

inline TDecoded DecodeJpeg(const std::string& bytes) {
  TDecoded d;
  jpeg_decompress_struct cinfo;
  struct TErr {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
  } err;
  cinfo.err = jpeg_std_error(&err.mgr);
  // The handler must not return, so it jumps back to the setjmp below; the cast holds because mgr
  // is TErr's first member.
  err.mgr.error_exit = [](j_common_ptr info) { std::longjmp(reinterpret_cast<TErr*>(info->err)->jump, 1); };
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    d.ok = false;
    return d;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // RGB output whatever the file's own colour space, so channel 0 is red.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  d.width = static_cast<int>(cinfo.output_width);
  d.height = static_cast<int>(cinfo.output_height);
  d.components = cinfo.output_components;
  d.pixels.resize(static_cast<size_t>(d.width) * d.height * d.components);
  // One scanline per call, written straight into its row of pixels.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = d.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * d.components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  d.ok = true;
  return d;
}

}  // namespace korvelin::test
