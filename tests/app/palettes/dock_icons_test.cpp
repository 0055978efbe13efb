// The Dock's icon images: DockIconCache.dat read, checked and rewritten, text and generated
// icons, sized renderings cached per size, and the frame lists of the animations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/DockIcons.h"
#include "app/palettes/ListePalettes.h"
#include "toolkit/files/IxelFiles.h"
#include "engine/drawing/MusicFontFixture.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

// The buffer is sized from w and h alone, four bytes a pixel with alpha at offset 3, and
// ReadPortBGRA is told no size: w and h must be the image's own. An image of 100 x 100 gives 40000
// bytes.
std::vector<uint8_t> Pixels(PortRecord* image, int32_t w, int32_t h) {
  std::vector<uint8_t> p(static_cast<size_t>(w * h * 4));
  ReadPortBGRA(image, p.data());
  return p;
}

// Rect takes top, left, bottom, right, hence h before w. The caller owns the port and passes it to
// Free.
PortRecord* Opaque(int16_t w, int16_t h) {
  Rect r{0, 0, h, w};
  PortRecord* p = NewAlphaOffscreen(&r);
  AlphaFillRect(p, &r, 200, 10, 10, 100, 2);
  return p;
}

void Free(PortRecord* p) {
  if (p != nullptr) DisposePort(reinterpret_cast<GrafPtr>(p));
}

class DockIcons : public ::testing::Test {
 protected:
  // The test's user folder comes first, because the cache file is looked up in it. Entries 0 and 1
  // are text icons, entry 2 has two sub-icons, entry 3 names a picture file that is not there, and
  // entry 4, with id 0, ends the catalogue.
  void SetUp() override {
    utilisateur.Installe();
    catalogue[0] = Def(452, "@W");
    catalogue[1] = Def(130, "@7");
    catalogue[2] = Def(420, "");
    catalogue[2].subIconCount = 2;
    catalogue[2].subIcons = subIcons;
    catalogue[2].paletteId = 6017;
    catalogue[2].item = 2;
    catalogue[3] = Def(10, "Window/manual.png");
    catalogue[4] = DockIconDef{};
    catalogue[4].imageName = nullptr;
    // Numbers the sub-icons on from their parent, so subIcons[1] becomes 421. The parent's id,
    // count and array must be set before this call.
    DockPrepareSubIcons(catalogue);
  }
  // The images and the cache go before the user folder, since the cache file lies in that folder.
  void TearDown() override {
    DockReleaseIcons(catalogue);
    DisposeDockIconCache();
    utilisateur.Retire();
  }
  static DockIconDef Def(uint32_t id, const char* name) {
    DockIconDef d{};
    d.id = id;
    d.imageName = name;
    d.widthFactor = 1000;
    return d;
  }
  std::string CacheFile() const { return utilisateur.Fichier(kDockIconCacheFile); }
  std::vector<uint8_t> CacheBytes() const { return testsupport::ReadFile(CacheFile()); }
  // Releasing first leaves no image in memory, so each call has to take every icon from the file
  // or make it again.
  void Load() {
    DockReleaseIcons(catalogue);
    DockLoadIcons(nullptr, catalogue);
  }

  testsupport::DossierUtilisateur utilisateur;
  DockIconDef catalogue[5]{};
  DockIconDef subIcons[2]{};
};

TEST_F(DockIcons, TheCacheFileIsWrittenReadBackAndRewrittenForAnotherVersion) {
  Load();
  EXPECT_TRUE(DockIconCacheChanged());
  // The text icons and the two sub-icons; the entry with sub-icons has no image of its own.
  ASSERT_NE(catalogue[1].image, nullptr);
  EXPECT_EQ(catalogue[2].image, nullptr);
  ASSERT_NE(subIcons[0].image, nullptr);
  ASSERT_NE(subIcons[1].image, nullptr);
  EXPECT_EQ(subIcons[1].id, 421u);
  EXPECT_EQ(catalogue[3].image, nullptr);  // a missing picture file
  std::vector<uint8_t> bytes = CacheBytes();
  ASSERT_GE(bytes.size(), 8u);
  // Two big-endian words: version 16, then 4 items, namely "@W", "@7" and the two sub-icons. The
  // parent entry and the missing picture file store nothing.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
            (std::vector<uint8_t>{0, 0, 0, 16, 0, 0, 0, 4}));
  // Copied now, because the next Load releases this image.
  const std::vector<uint8_t> texte = Pixels(catalogue[1].image, 100, 100);

  Load();
  EXPECT_FALSE(DockIconCacheChanged());
  ASSERT_NE(catalogue[1].image, nullptr);
  EXPECT_EQ(Pixels(catalogue[1].image, 100, 100), texte);
  EXPECT_EQ(CacheBytes(), bytes);

  // Byte 3 is the low byte of the version, so 16 becomes 15. The items behind it are intact, yet
  // the file is written again, with the same pixels as result.
  bytes[3] = 15;
  testsupport::WriteFile(CacheFile(), bytes);
  Load();
  EXPECT_TRUE(DockIconCacheChanged());
  EXPECT_EQ(CacheBytes()[3], 16);
  EXPECT_EQ(Pixels(catalogue[1].image, 100, 100), texte);
}

TEST_F(DockIcons, DamagedCachesAreDroppedWholeAndRebuilt) {
  Load();
  const std::vector<uint8_t> good = CacheBytes();
  ASSERT_EQ(ReadDockIconCacheBytes(good.data(), good.size()), 4);
  // The first item: tag at 8, id at 12, size at 16, attributes at 20, data from 24: check
  // value, "@W" and its zero, width, height (little-endian).
  struct Cas {
    const char* what;
    size_t offset;
    uint8_t value;
    size_t cut;  // bytes kept, 0 for all
  } cas[] = {
      {"version only", 0, 0, 4},        {"count cut", 0, 0, 7},
      {"first item cut", 0, 0, 40},     {"last byte missing", 0, 0, good.size() - 1},
      {"another tag", 8, 'x', 0},       {"width 301", 31, 0x2D, 0},
      {"width 0", 31, 0, 0},            {"size one less", 19, 0, 0},
      {"name not ended", 30, 'W', 0},   {"count larger", 7, 5, 0},
  };
  // A case with a cut shortens a fresh copy and ignores offset and value; a case without one keeps
  // the length and alters bytes. Offset 19 is the low byte of the first item's size and offset 7
  // that of the count, which then announces five items where four follow.
  for (const Cas& c : cas) {
    std::vector<uint8_t> bad = good;
    if (c.cut != 0) bad.resize(c.cut);
    if (c.cut == 0) {
      // Width 301 takes both bytes: 1 here, and 0x2D at offset 31 from the else below, which
      // belongs to the next if.
      if (std::strcmp(c.what, "width 301") == 0) bad[32] = 1;  // 0x12D
      if (std::strcmp(c.what, "size one less") == 0) bad[c.offset] = static_cast<uint8_t>(bad[c.offset] - 1);
      else bad[c.offset] = c.value;
    }
    // One bad item costs the others too: when only the last byte is missing, the items before the
    // last are whole, and still none is kept.
    EXPECT_EQ(ReadDockIconCacheBytes(bad.data(), bad.size()), 0) << c.what;
    EXPECT_EQ(CountDockIconCacheItems(), 0) << c.what;
  }
  std::vector<uint8_t> bad = good;
  bad[31] = 0;
  testsupport::WriteFile(CacheFile(), bad);
  Load();
  EXPECT_TRUE(DockIconCacheChanged());
  // Equal byte for byte, so making the icons and writing them must give the same output each time.
  EXPECT_EQ(CacheBytes(), good);
}

TEST_F(DockIcons, AnItemWhoseCheckValueOrNameDiffersIsRemoved) {
  // No bytes means an empty cache, which the counts below start from.
  ReadDockIconCacheBytes(nullptr, 0);
  PortRecord* image = Opaque(20, 10);
  PutCachedDockIcon(5, "Play/pause.png", 1000, image);
  PutCachedDockIcon(6, "Play/pause.png", 1000, image);
  PortRecord* back = GetCachedDockIcon(5, "Play/pause.png", 1000);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Pixels(back, 20, 10), Pixels(image, 20, 10));
  Free(back);
  // A lookup with another check value returns null and also deletes the item, so the next line
  // fails even with the right value 1000.
  EXPECT_EQ(GetCachedDockIcon(5, "Play/pause.png", 1001), nullptr);  // a newer file
  EXPECT_EQ(GetCachedDockIcon(5, "Play/pause.png", 1000), nullptr);
  // A different name under the same id deletes item 6 in the same way, which brings the count to
  // 0.
  EXPECT_EQ(GetCachedDockIcon(6, "Play/play.png", 1000), nullptr);
  EXPECT_EQ(CountDockIconCacheItems(), 0);
  // Larger than a canvas: not stored.
  PortRecord* big = Opaque(301, 4);
  PutCachedDockIcon(7, "", 0, big);
  EXPECT_EQ(CountDockIconCacheItems(), 0);
  Free(big);
  Free(image);
}

TEST_F(DockIcons, ALongTextIsSetSmaller) {
  // Up to a width of 240 the size stays 225; beyond it the size is 225 * 240 / width, cut to an
  // integer: 54000 / 241 gives 224 and 54000 / 480 gives 112.
  const int32_t cas[][2] = {{10, 225}, {240, 225}, {241, 224}, {480, 112}, {1000, 54}};
  for (const auto& c : cas) EXPECT_EQ(DockTextIconSize(c[0]), c[1]) << c[0];
  PortRecord* icon = DockMakeTextIcon("+30");
  ASSERT_NE(icon, nullptr);
  // Black text on a transparent ground.
  std::vector<uint8_t> p = Pixels(icon, 100, 100);
  int opaque = 0;
  for (size_t i = 0; i < p.size(); i += 4) {
    if (p[i + 3] > 128) ++opaque;
    // Colour is weighed by alpha, so a transparent pixel passes whatever its colour, while a fully
    // opaque one may have at most 40 in its first channel.
    EXPECT_LT(int(p[i]) * p[i + 3], 256 * 40);
  }
  // Between 50 and 5000 opaque pixels: something was drawn, and the ground was not filled.
  EXPECT_GT(opaque, 50);
  EXPECT_LT(opaque, 100 * 100 / 2);
  Free(icon);
}

TEST_F(DockIcons, RenderingsAreCachedPerSizeAndKeepTheirMargins) {
  DockResources res{};
  res.renderCache = NewBlockCache(kDockRenderCacheBytes, kDockRenderCacheEntries, nullptr);
  DockBar bar{};
  bar.resources = &res;
  PortRecord* image = Opaque(100, 100);
  const int16_t margins[4] = {25, 25, 25, 25};
  PortRecord* a = DockRenderIcon(&bar, 62, image, 0, margins, 40, 40, 0, 0, 0, 0, 0);
  PortRecord* b = DockRenderIcon(&bar, 62, image, 0, margins, 60, 40, 0, 0, 0, 0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(res.renderCache->entryCount, 2);
  std::vector<uint8_t> pa = Pixels(a, 40, 40);
  // Inner 27 x 27 from (6, 6): the corner is transparent, the centre opaque.
  EXPECT_EQ(pa[(2 * 40 + 2) * 4 + 3], 0);
  EXPECT_EQ(pa[(20 * 40 + 20) * 4 + 3], 255);
  EXPECT_EQ(pa[(39 * 40 + 39) * 4 + 3], 0);
  // Same arguments as for a, so the cache answers and no entry is added. The port returned is
  // still a separate one: a and again are both freed below.
  PortRecord* again = DockRenderIcon(&bar, 62, image, 0, margins, 40, 40, 0, 0, 0, 0, 0);
  EXPECT_EQ(res.renderCache->entryCount, 2);
  EXPECT_EQ(Pixels(again, 40, 40), pa);
  // Another variant value is another entry; without bar nothing is cached.
  Free(DockRenderIcon(&bar, 62, image, 0, margins, 40, 40, 0, 0, 0, 0, 3));
  EXPECT_EQ(res.renderCache->entryCount, 3);
  Free(DockRenderIcon(nullptr, 62, image, 0, margins, 30, 30, 0, 0, 0, 0, 0));
  EXPECT_EQ(res.renderCache->entryCount, 3);
  // A zero width or a null image gives null, not an empty port.
  EXPECT_EQ(DockRenderIcon(&bar, 62, image, 0, margins, 0, 40, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(DockRenderIcon(&bar, 62, nullptr, 0, margins, 40, 40, 0, 0, 0, 0, 0), nullptr);
  // With a shadow the size stays exact.
  PortRecord* shadowed = DockRenderIcon(&bar, 62, image, 0, nullptr, 40, 30, 3, 3, 4, 50, 0);
  ASSERT_NE(shadowed, nullptr);
  Rect r{};
  // Only the bounds are wanted; the other results are declined with null.
  GetPortPixelsAndAlpha(shadowed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &r);
  EXPECT_EQ(r.right - r.left, 40);
  EXPECT_EQ(r.bottom - r.top, 30);
  for (PortRecord* p : {a, b, again, shadowed, image}) Free(p);
  DisposeBlockCache(res.renderCache);
}

TEST_F(DockIcons, ResourcesBuildTheFrameListsOfTheAnimations) {
  // Lists end at 0. Id 999 is in no catalogue entry and is passed over, and 421 is found only
  // through the sub-icons of 420, so both lists together make three cells: 130, 421, 452.
  const uint32_t first[] = {130, 999, 0};
  const uint32_t second[] = {421, 452, 0};
  DockAnimDef anims[2]{};
  anims[0].iconId = 1;
  anims[0].frameLists[0] = first;
  anims[0].frameLists[1] = second;
  DockResources* res = NewDockResources(nullptr, DockGroupDefs(), DockSectionDefs(), catalogue, anims);
  ASSERT_NE(res, nullptr);
  ASSERT_NE(anims[0].frames, nullptr);
  ASSERT_EQ(anims[0].frames->cellCount, 3);
  EXPECT_EQ(anims[0].frames->cells[0].icon, &catalogue[1]);
  EXPECT_EQ(anims[0].frames->cells[1].icon, &subIcons[1]);
  // The lists share one section that belongs to no group, so DockRenderFrame below has to work
  // without a bar.
  EXPECT_EQ(anims[0].frames->cells[2].section, anims[0].frames);
  EXPECT_EQ(anims[0].frames->group, nullptr);
  PortRecord* frame = DockRenderFrame(&anims[0].frames->cells[0], 24, 24, 0, 0, 0, 0);
  EXPECT_NE(frame, nullptr);
  Free(frame);
  EXPECT_NE(res->renderCache, nullptr);
  DisposeDockResources(res);
  EXPECT_EQ(anims[0].frames, nullptr);
  // Releasing reaches the sub-icons as well. TearDown releases the same catalogue again, so a
  // second call must find null images and do nothing.
  DockReleaseIcons(catalogue);
  EXPECT_EQ(catalogue[1].image, nullptr);
  EXPECT_EQ(subIcons[0].image, nullptr);
}

}  // namespace
