// A staff's curve lane opened by the mouse in the real program: the header column's curve
// menu, held down on its icon, and its Volume row chosen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Seance.h"

namespace acceptance {

// The bounding box of the pixels that differ between two captures of one size; false when none.
inline bool BoiteDifferences(const Image& a, const Image& b, int* gauche, int* haut, int* droite, int* bas) {
  *gauche = a.width, *haut = a.height, *droite = -1, *bas = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        *gauche = std::min(*gauche, x), *droite = std::max(*droite, x);
        *haut = std::min(*haut, y), *bas = std::max(*bas, y);
      }
  return *droite >= 0;
}

// The header column ends at the score area's margin line: 6 pixels right of the middle of the
// play button's green disc beside the staves between heights `haut` and `bas`, or else the long
// dark column left of them (a brace beside them is curved); -1 when none.
inline int LigneMarge(const Image& vue, int gaucheStaff, int haut, int bas) {
  long somme = 0, verts = 0;
  for (int cy = haut - 30; cy <= bas + 10; ++cy)
    for (int cx = 0; cx < gaucheStaff - 20; ++cx) {
      const uint32_t c = vue.At(cx, cy);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      if (g > 120 && r < 100 && b < 120) somme += cx, ++verts;
    }
  if (verts >= 20) return static_cast<int>(somme / verts) + 6;
  int marge = -1, meilleur = 0;
  for (int cx = 0; cx < gaucheStaff - 20; ++cx) {
    int sombres = 0;
    for (int cy = haut - 10; cy <= bas + 10; ++cy) {
      const uint32_t c = vue.At(cx, cy);
      sombres += ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 300 ? 1 : 0;
    }
    if (sombres >= meilleur) meilleur = sombres, marge = cx;
  }
  return marge;
}

// The fourth icon of the header column of the staff whose top is `haut` (12 pixels an icon
// from the staff's top, about two spaces and a half above its top line), held down: the curve
// menu opens; its 21 rows (3 output modes, a separator, 11 parameters, a separator, 5
// commands): row `ligne` (from 0) is chosen. Fails the test when the menu or its effect is not
// seen.
inline void ChoisitLigneMenuCourbe(Seance& s, const Image& vue, int marge, int haut, int ligne) {
  ASSERT_GT(marge, 6) << "no margin line";
  const int x = marge - 6, y = haut + 16;
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(x), std::to_string(y)});
  testsupport::Xdotool({"mousedown", "1"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return s.Ecran().pixels != vue.pixels; })) << "no menu";
  const Image menu = s.AttendStable(3000);
  int mg = 0, mh = 0, md = 0, mb = 0;
  ASSERT_TRUE(BoiteDifferences(vue, menu, &mg, &mh, &md, &mb));
  const int rang = mh + (mb - mh) * (2 * ligne + 1) / 42;
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string((mg + md) / 2), std::to_string(rang)});
  testsupport::Pause(200);
  const Image choix = s.Ecran();
  testsupport::Xdotool({"mouseup", "1"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return s.Ecran().pixels != choix.pixels; }));
}

// Volume, the fifth row.
inline void ChoisitVoieVolume(Seance& s, const Image& vue, int marge, int haut) { ChoisitLigneMenuCourbe(s, vue, marge, haut, 4); }

}  // namespace acceptance
