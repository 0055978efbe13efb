// Chord names as glyph strings of the chord-symbol font: the root and bass at full size, the
// suffix as the font's raised forms, the named signs, and the out buffer's bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chords/NomsAccords.h"

namespace {

// The code points of a UTF-8 text.
std::vector<uint32_t> Codes(const std::string& t) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < t.size();) {
    const auto c = static_cast<uint8_t>(t[i]);
    // The lead byte gives the sequence length and its payload bits; each following byte adds six
    // more. C3 A9 starts from 3, and 3 << 6 | 0x29 gives 0xE9.
    const size_t n = c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t u = n == 1 ? c : n == 2 ? c & 0x1F : c & 0x0F;
    for (size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<uint8_t>(t[i + k]) & 0x3F);
    out.push_back(u);
    i += n;
  }
  return out;
}

std::string Glyphs(const char* name, int32_t size = 256) {
  std::vector<char> out(static_cast<size_t>(size));
  const int32_t n = JazzChordGlyphs(name, out.data(), size);
  // The returned count is in bytes, not glyphs, and leaves out the ending zero.
  EXPECT_EQ(n, static_cast<int32_t>(std::string(out.data()).size())) << name;
  return out.data();
}

// Added to an ASCII character, this gives its raised form, as in S + '7'.
constexpr uint32_t S = kJazzSuffixeBase;

// An accidental right after the root or bass letter takes the root-size sign, one inside the
// suffix the other: D7#11/F# has both. In "Cm7b5" the quality and its b5 merge into one sign
// placed before the 7.
TEST(JazzChordGlyphs, RootsSuffixesAndSigns) {
  const struct {
    const char* name;
    std::vector<uint32_t> codes;
  } cases[] = {
      {"C", {'C'}},
      {"Bbm7", {'B', kJazzBemolRacine, S + 'm', S + '7'}},
      {"F#maj7", {'F', kJazzDieseRacine, kJazzMajeur, S + '7'}},
      {"CM9", {'C', kJazzMajeur, S + '9'}},
      {"Cm7b5", {'C', kJazzDemiDiminue, S + '7'}},
      {"Ebdim7", {'E', kJazzBemolRacine, kJazzDiminue, S + '7'}},
      {"G7b9/B", {'G', S + '7', kJazzBemol, S + '9', '/', 'B'}},
      {"D7#11/F#", {'D', S + '7', kJazzDiese, S + '1', S + '1', '/', 'F', kJazzDieseRacine}},
      {"Csus4", {'C', S + 's', S + 'u', S + 's', S + '4'}},
      {"Fadd9", {'F', S + 'a', S + 'd', S + 'd', S + '9'}},
      {"Fa7", {'F', 'a', S + '7'}},
      {"sol-", {'s', 'o', 'l', S + '-'}},
      {"R\xC3\xA9m", {'R', 0xE9, S + 'm'}},
      {"A\xE2\x99\xAD" "7", {'A', kJazzBemolRacine, S + '7'}},
      {"N.C.", {'N', '.', 'C', '.'}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Codes(Glyphs(c.name)), c.codes) << c.name;
}

TEST(JazzChordGlyphs, TheOutBufferIsNeverPassedNorAGlyphCut) {
  EXPECT_EQ(Glyphs("Cmaj7", 4), "C") << "the triangle's three bytes and the end do not fit";
  // One byte for C, three for the triangle and one for the ending zero make exactly 5.
  EXPECT_EQ(Codes(Glyphs("Cmaj7", 5)), (std::vector<uint32_t>{'C', kJazzMajeur}));
  EXPECT_EQ(Glyphs("N\xC3\xA9", 3), "N") << "a name kept as it is is cut at a whole character";
  // The non-zero start value shows that the ending zero really gets written when nothing else
  // fits.
  char one[1] = {'x'};
  EXPECT_EQ(JazzChordGlyphs("C7", one, 1), 0);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(JazzChordGlyphs(nullptr, one, 1), 0);
}

}  // namespace
