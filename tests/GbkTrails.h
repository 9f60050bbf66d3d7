#pragma once
// GBK characters whose second byte is an ASCII punctuation mark or letter:
// the characters that code looking at single bytes gets wrong. For every
// such byte, one Chinese character (a lead byte of 0xB0 or more, the common
// characters) that the converter accepts.
#include <string>
#include <utility>
#include <vector>

#include "foundation/CodePage.h"

namespace korvelin::test {

struct TGbkTrail {
  char trail;         // the ASCII byte the character ends in
  std::string bytes;  // the character's two bytes
};

inline const std::vector<TGbkTrail>& GbkCharsWithAsciiTrails() {
  static const std::vector<TGbkTrail> table = [] {
    std::vector<TGbkTrail> out;
    for (int t = 0x40; t <= 0x7E; ++t) {
      for (int lead = 0xB0; lead <= 0xFE; ++lead) {
        const std::string c{static_cast<char>(lead), static_cast<char>(t)};
        const std::u16string u = CodePageToUtf16(c, TCodePage::Gbk);
        if (GbkCharLength(c, 0) == 2 && u.size() == 1 && u[0] >= 0x4E00 && u[0] <= 0x9FFF) {
          out.push_back({static_cast<char>(t), c});
          break;
        }
      }
    }
    return out;
  }();
  return table;
}

}  // namespace korvelin::test
