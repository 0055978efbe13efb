// The player's page of an imported MIDI file whose long track names widened the systems' indent
// up to the paper's edge: the page lies on its paper with a margin, and every pixel within the
// paper's frame is the page picture's own (no name cut by the frame).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/drawing/MusicFontFixture.h"
#include "engine/hooks/ServicesDocuments.h"
#include "player/GluePlayer.h"
#include "support/DessinShell.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// A format 1 file: a tempo track, then one track a name of quarter notes on its own channel.
std::vector<uint8_t> MidiPistesNommees(const std::vector<std::string>& noms) {
  auto be32 = [](std::vector<uint8_t>& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<uint8_t>(v >> s));
  };
  auto piste = [&](std::vector<uint8_t>& o, const std::vector<uint8_t>& d) {
    o.insert(o.end(), {'M', 'T', 'r', 'k'});
    be32(o, static_cast<uint32_t>(d.size()));
    o.insert(o.end(), d.begin(), d.end());
  };
  std::vector<uint8_t> f{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(noms.size() + 1), 0x01, 0xE0};
  piste(f, {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x58, 4, 4, 2, 24, 8, 0, 0xFF, 0x2F, 0});
  for (size_t c = 0; c < noms.size(); ++c) {
    std::vector<uint8_t> d{0, 0xFF, 0x03, static_cast<uint8_t>(noms[c].size())};
    d.insert(d.end(), noms[c].begin(), noms[c].end());
    const uint8_t canal = static_cast<uint8_t>(c), hauteur = static_cast<uint8_t>(c == 0 ? 72 : 43);
    for (int n = 0; n < 32; ++n)
      d.insert(d.end(), {0, static_cast<uint8_t>(0x90 | canal), hauteur, 100, 0x83, 0x60,
                         static_cast<uint8_t>(0x80 | canal), hauteur, 0});
    d.insert(d.end(), {0, 0xFF, 0x2F, 0});
    piste(f, d);
  }
  return f;
}

bool Blanc(uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }

TEST(NomsPagesPlayer, TheNamesAtThePagesEdgeShowWholeOnItsPaper) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("noms.mid");
  const std::vector<uint8_t> midi = MidiPistesNommees({"Acoustic Grand Piano", "Fretless Electric Bass"});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(midi.data()),
                                              static_cast<std::streamsize>(midi.size()));
  testsupport::InstalleDessinShell();
  InstallShellHooks();  // the hidden documents' page pictures
  RessourcesApplication res;
  constexpr int16_t kL = 500, kH = 700;
  drawingtest::WhitePort port(kL, kH);
  PlayerInit(nullptr);
  ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
  PlayerInstance* p = GetEmbeddedPlayer();
  const Rect frame{0, 0, kH, kL};
  PlayerSetFrame(&frame);
  // Drawn straight (no oversampling) on white paper, to compare with the picture alone.
  p->antialias = 0;
  p->colours.imgBk = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  PlugInDoDraw();
  const testsupport::Image joueur = testsupport::ImageOf32(port->drawBase, kL, kH, port->rowBytes);
  const Rect page = p->screenPageRect, papier = p->paperRect;
  ASSERT_LT(page.left, page.right);
  // The paper holds the page with a margin of 16 × 1.2 points on each side, at the page's scale.
  const int32_t marge = page.left - papier.left;
  EXPECT_GE(marge, 10);
  EXPECT_EQ(papier.right - page.right, marge);
  EXPECT_EQ(page.top - papier.top, marge);
  EXPECT_EQ(papier.bottom - page.bottom, marge);

  // The picture drawn alone at the same place.
  drawingtest::WhitePort seule(kL, kH);
  DrawPicture(p->pagePicture, &page);
  const testsupport::Image image = testsupport::ImageOf32(seule->drawBase, kL, kH, seule->rowBytes);
  // The names reach the page's left edge: some ink in its first columns.
  int32_t encreBord = 0;
  for (int y = page.top; y < page.bottom; ++y)
    for (int x = page.left; x < page.left + 2; ++x) encreBord += !Blanc(image.At(x, y));
  EXPECT_GT(encreBord, 0) << "the test's names do not reach the page's edge";
  // Within the paper's frame the player shows the picture alone: the page unclipped, the margin
  // blank but for what the picture itself puts past its edge.
  int32_t autres = 0;
  for (int y = papier.top + 1; y < papier.bottom - 1; ++y)
    for (int x = papier.left + 1; x < papier.right - 1; ++x) autres += joueur.At(x, y) != image.At(x, y);
  EXPECT_EQ(autres, 0) << "pixels of the paper differ from the page picture's";
  if (::testing::Test::HasFailure()) testsupport::WritePng(testsupport::BinaryDir() + "/noms_pages_joueur.png", joueur);
  PlayerUnload();
}

}  // namespace
