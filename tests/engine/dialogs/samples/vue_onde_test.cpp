// The waveform view of the sample page in an offscreen: its scroll step, zoom and mapping, the
// wave's columns read back against the values drawn, the loop markers' reach, the golden
// image, and the key filter's Space and Command keys.
#include "engine/dialogs/samples/VueOnde.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/samples/CommandesEditionSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/devices/Peripheriques.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/samples/Echantillons.h"
#include "support/DrawingPort.h"
#include "support/GoldenImage.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {

constexpr int16_t kLargeurVo = 680, kHauteurVo = 200;
const Rect kVueVo{20, 16, 180, 664};  // 648 x 160, as item 41

Handle SonVo16(const std::vector<int16_t>& v, int8_t top = 127) {
  EnteteEchantillon h{};
  h.bits = 16;
  h.rate = 44100u << 16;
  h.octetA = 60;
  h.octetB = top;
  h.valeurs[2] = static_cast<int32_t>(v.size());
  Handle s = IxelNewHandle(static_cast<int32_t>(sizeof h + 2 * v.size()), FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  if (!v.empty()) std::memcpy(reinterpret_cast<uint8_t*>(*s) + sizeof h, v.data(), 2 * v.size());
  return s;
}

std::vector<int16_t> ValeursVo16(Handle s) {
  const auto* h = reinterpret_cast<const EnteteEchantillon*>(*s);
  std::vector<int16_t> v(static_cast<size_t>(h->valeurs[2]));
  if (!v.empty()) std::memcpy(v.data(), reinterpret_cast<const uint8_t*>(*s) + sizeof *h, 2 * v.size());
  return v;
}

std::vector<int16_t> SinusVo(int32_t n, double period, double amplitude) {
  std::vector<int16_t> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * i / period)));
  return v;
}

RGBColor PixelVo(int x, int y) {
  RGBColor c{};
  ReadPortPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), &c);
  return c;
}
bool VertVo(const RGBColor& c) { return c.green > 0xC000 && c.red < 0x4000 && c.blue < 0x4000; }
bool RougeVo(const RGBColor& c) { return c.red > 0x8000 && c.green < 0x4000 && c.blue < 0x4000; }

class VueOnde : public ::testing::Test {
 protected:
  std::unique_ptr<InstrumentRecord> ins = std::make_unique<InstrumentRecord>();
  void SetUp() override {
    ins->sons.IsCustomDigitalSounds = 1;
    for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
  }
  void TearDown() override {
    ResetVueOnde();
    ResetEditionSon();
    for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
    for (Handle& h : ins->sons.travail) h = IxelDisposeHandle(h);
  }
  void Edite(const std::vector<int16_t>& values) {
    Handle plain = SonVo16(values);
    ins->sons.echantillons[0] = CvtBuffDugit(plain, 0, 0, kDugitMsbFirst);
    IxelDisposeHandle(plain);
    ins->sons.modele.NumberOfDigitalSounds = 1;
    ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
    PlaceVueOnde(kVueVo);
    InitDefilementOnde(static_cast<int32_t>(values.size()));
  }
  static void Efface() {
    Rect r{0, 0, kHauteurVo, kLargeurVo};
    const RGBColor blanc{65535, 65535, 65535};
    RGBBackColor(&blanc);
    EraseRect(&r);
  }
  static std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> p;
    for (int y = 0; y < kHauteurVo; ++y)
      for (int x = 0; x < kLargeurVo; ++x) {
        const RGBColor c = PixelVo(x, y);
        p.push_back(static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8));
      }
    return p;
  }
};

TEST(VueOndeCalculs, TheScrollStepFollowsTheSampleLength) {
  const struct {
    int32_t frames, step;
  } cases[] = {{0, 8}, {100000, 8}, {223999, 8}, {250000, 8}, {256000, 9}, {1000000, 32}};
  for (const auto& c : cases) EXPECT_EQ(PasDefilementOnde(c.frames), c.step) << c.frames;
}

TEST_F(VueOnde, ARangeNarrowerThanTheViewIsCentredAtZoomOne) {
  Edite(std::vector<int16_t>(100000, 0));
  ZoomSurPlage(1000, 1100);
  EXPECT_EQ(ZoomCourant(), 1);
  // First shown sample min(1000 + (100 - 648) / 2, 1000) = 726, held in steps of 8.
  EXPECT_EQ(PremierEchantillonVisible(), 720);
  const int32_t centre = (XDeEchantillon(1000) + XDeEchantillon(1100)) / 2;
  EXPECT_NEAR(centre, (kVueVo.left + kVueVo.right) / 2, 8);
  // A wide range: the zoom that fits it, its start in view.
  ZoomSurPlage(0, 100000);
  EXPECT_EQ(ZoomCourant(), 100000 / 648 + 1);
  EXPECT_EQ(XDeEchantillon(0), kVueVo.left);
  EXPECT_LE(XDeEchantillon(100000), kVueVo.right);
  EXPECT_EQ(EchantillonDeX(XDeEchantillon(50000 / ZoomCourant() * ZoomCourant())), 50000 / ZoomCourant() * ZoomCourant());
}

TEST_F(VueOnde, TheColumnsSpanEachColumnsValues) {
  // A square wave of 8-frame halves at +16384 / -16384 and one spike, at zoom 1 and 4.
  std::vector<int16_t> v(4000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = (i / 8) % 2 == 0 ? 16384 : -16384;
  v[400] = 32767;
  Edite(v);
  testsupport::CurrentDrawingPort port(kLargeurVo, kHauteurVo);
  Efface();
  Rect onde = kVueVo;
  onde.bottom = static_cast<int16_t>(kVueVo.bottom - 8);
  const int32_t milieu = (onde.top + onde.bottom) / 2, h = onde.bottom - onde.top;
  const RGBColor vert{0, 65535, 0};
  RGBForeColor(&vert);
  DessineColonnesOnde(SonCourant(), 0, 1, onde);
  // Column 0 holds frames 0 and 1, both +16384: ink at middle - h / 4 only.
  EXPECT_TRUE(VertVo(PixelVo(onde.left, milieu - h / 4)));
  EXPECT_FALSE(VertVo(PixelVo(onde.left, milieu)));
  // Column 7 spans frames 7 and 8, +16384 then -16384: ink across the middle.
  EXPECT_TRUE(VertVo(PixelVo(onde.left + 7, milieu)));
  EXPECT_TRUE(VertVo(PixelVo(onde.left + 7, milieu + h / 4 - 1)));
  // The spike reaches the top quarter of the column that holds it, at zoom 4 as well.
  EXPECT_TRUE(VertVo(PixelVo(onde.left + 400, milieu - 32767 * h / 65536)));
  Efface();
  RGBForeColor(&vert);
  DessineColonnesOnde(SonCourant(), 0, 4, onde);
  // Frame 400 is the last of column 99 and the first of column 100.
  EXPECT_TRUE(VertVo(PixelVo(onde.left + 99, milieu - 32767 * h / 65536)));
  EXPECT_TRUE(VertVo(PixelVo(onde.left + 100, milieu - 32767 * h / 65536)));
  EXPECT_FALSE(VertVo(PixelVo(onde.left + 98, milieu - 32767 * h / 65536)));
  EXPECT_TRUE(VertVo(PixelVo(onde.left + 1, milieu)));  // frames 4 to 8 cross the middle
}

TEST_F(VueOnde, AZoomKnobAtZeroDrawsLikeZoomOne) {
  Edite(SinusVo(20000, 200, 20000));
  testsupport::CurrentDrawingPort port(kLargeurVo, kHauteurVo);
  DefinitZoom(1);
  Efface();
  DessineVueOndeRect(true);
  const std::vector<uint32_t> un = Pixels();
  DefinitZoom(0);
  EXPECT_EQ(ZoomCourant(), 1);
  Efface();
  DessineVueOndeRect(true);
  EXPECT_EQ(Pixels(), un);
  DefinitZoom(3);
  Efface();
  DessineVueOndeRect(true);
  EXPECT_NE(Pixels(), un);
}

TEST_F(VueOnde, ALoopMarkerSevenPixelsLeftOfTheStripIsDrawnEightIsNot) {
  Edite(std::vector<int16_t>(50000, 0));
  DefinitZoom(1);
  InitDefilementOnde(50000);
  GetEtatVueOnde().defilement = 10;  // first shown frame 80
  testsupport::CurrentDrawingPort port(kLargeurVo, kHauteurVo);
  auto rouges = [] {
    int n = 0;
    for (int y = 0; y < kHauteurVo; ++y)
      for (int x = 0; x < kLargeurVo; ++x) n += RougeVo(PixelVo(x, y));
    return n;
  };
  ASSERT_EQ(XDeEchantillon(73), kVueVo.left - 7);
  Efface();
  DessineMarqueurBoucle(73, false);
  EXPECT_GT(rouges(), 0);
  Efface();
  DessineMarqueurBoucle(72, false);
  EXPECT_EQ(rouges(), 0);
  // The same on the right: 7 past the strip's right is drawn, 8 is not.
  const int32_t droite = EchantillonDeX(kVueVo.right + 7);
  Efface();
  DessineMarqueurBoucle(droite, true);
  EXPECT_GT(rouges(), 0);
  Efface();
  DessineMarqueurBoucle(droite + 1, true);
  EXPECT_EQ(rouges(), 0);
}

TEST_F(VueOnde, TheViewWithItsMarkersAndSelectionMatchesItsGolden) {
  std::vector<int16_t> v = SinusVo(30000, 300, 24000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(v[i] * (1.0 - static_cast<double>(i) / v.size()));
  Edite(v);
  EtatEditionSon& e = GetEtatEditionSon();
  e.attaque = 3000;
  e.debutBoucle = 12000;
  e.finBoucle = 24000;
  DefinitSelection(6000, 9000);
  ZoomSurPlage(0, 30000);
  testsupport::CurrentDrawingPort port(kLargeurVo, kHauteurVo);
  Efface();
  DessineVueOndeRect(true);
  // Read back apart from the golden: the attack area is blue, the loop lines red in the strip,
  // the selection inverted (the background turned light).
  EXPECT_EQ(PixelVo(XDeEchantillon(1500), kVueVo.top + 30).blue >> 8, 0xC0);
  EXPECT_TRUE(RougeVo(PixelVo(XDeEchantillon(12000), kVueVo.bottom - 6)));
  EXPECT_TRUE(RougeVo(PixelVo(XDeEchantillon(24000), kVueVo.bottom - 6)));
  EXPECT_GT(PixelVo(XDeEchantillon(7500), kVueVo.top + 4).red, 0xC000);
  EXPECT_LT(PixelVo(XDeEchantillon(10000), kVueVo.top + 4).red, 0x4000);
  std::vector<uint32_t> p(static_cast<size_t>(kLargeurVo) * kHauteurVo);
  for (int y = 0; y < kHauteurVo; ++y)
    for (int x = 0; x < kLargeurVo; ++x) {
      const RGBColor c = PixelVo(x, y);
      p[static_cast<size_t>(y) * kLargeurVo + x] =
          0xFF000000u | static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
    }
  EXPECT_TRUE(testsupport::MatchesGolden("sample_waveform_view", testsupport::ImageOf32(p.data(), kLargeurVo, kHauteurVo, kLargeurVo * 4), 8, 40));
}

EventRecord ToucheVo(char c, uint16_t modifiers) {
  EventRecord ev{};
  ev.what = keyDown;
  ev.message = static_cast<uint8_t>(c);
  ev.modifiers = modifiers;
  return ev;
}

TEST_F(VueOnde, CommandKeysRunTheEditsAndCommandZUndoesTheLast) {
  std::vector<int16_t> v(1000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(i);
  Edite(v);
  DefinitSelection(100, 300);
  EventRecord x = ToucheVo('x', cmdKey);
  EXPECT_TRUE(ToucheEditeurSon(nullptr, &x));
  EXPECT_EQ(ValeursVo16(SonCourant()).size(), 800u);
  EventRecord z = ToucheVo('Z', cmdKey);
  EXPECT_TRUE(ToucheEditeurSon(nullptr, &z));
  EXPECT_EQ(ValeursVo16(SonCourant()), v);
  // Zoom keys step the knob; a plain letter is not the filter's.
  DefinitZoom(5);
  EventRecord plus = ToucheVo('+', cmdKey), moins = ToucheVo('-', cmdKey), a = ToucheVo('a', 0);
  EXPECT_TRUE(ToucheEditeurSon(nullptr, &plus));
  EXPECT_EQ(ZoomCourant(), 6);
  EXPECT_TRUE(ToucheEditeurSon(nullptr, &moins));
  EXPECT_TRUE(ToucheEditeurSon(nullptr, &moins));
  EXPECT_EQ(ZoomCourant(), 4);
  EXPECT_FALSE(ToucheEditeurSon(nullptr, &a));
  ZeroScrap();
}

TEST_F(VueOnde, SpaceStartsThePreviewAndStopsAPlayingOne) {
  ResetEngineGlobals();
  InstallePcmFake();
  SetPeripheriqueConfiguration(0, "tessaro_out", "tessaro_out");
  Edite(SinusVo(44100, 100, 10000));
  EventRecord espace = ToucheVo(' ', 0);
  EXPECT_FALSE(ToucheEditeurSon(nullptr, &espace));  // Space is not consumed
  EXPECT_TRUE(IsApercuOnde());
  EXPECT_FALSE(ToucheEditeurSon(nullptr, &espace));
  EXPECT_FALSE(IsApercuOnde());
  ArreteSortieSonDirect(true);
  RetirePcmFake();
  ResetEngineGlobals();
}

// A sample put into the zone (an import, a recording) is shown whole from its start, whatever
// zoom and scroll the view had.
TEST_F(VueOnde, AnInstalledSampleIsShownWholeFromItsStart) {
  Edite(SinusVo(2000, 100, 10000));
  DefinitZoom(15);
  GetEtatVueOnde().defilement = 40;
  std::vector<int16_t> v = SinusVo(300000, 100, 8000);
  std::vector<uint8_t> octets(v.size() * 2);
  std::memcpy(octets.data(), v.data(), octets.size());
  FormatInstallation f;
  f.trames = static_cast<int32_t>(v.size());
  ASSERT_TRUE(InstalleEchantillon(nullptr, octets, f));
  const int32_t largeur = kVueVo.right - kVueVo.left;
  EXPECT_EQ(ZoomCourant(), 300000 / largeur + 1);
  EXPECT_EQ(PremierEchantillonVisible(), 0);
  EXPECT_EQ(GetEtatVueOnde().pas, 300000 / 32000 + 1);
  EXPECT_EQ(GetEtatEditionSon().selectionDebut, 0);
  EXPECT_EQ(GetEtatEditionSon().selectionFin, 0);
}

}  // namespace
