// The lists of effect objects: removal, time spans cut with and without collapse, inserted
// time, band entries copied onto generated staves, and settings compared by their variants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/playback/Playback.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/TimeModel.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/playback/EffetsFX.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class ListesFX : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(8);
    staff = AddStaff();
  }
  void TearDown() override {
    LibereFXPortee(staff);
    ScoreFixture::TearDown();
  }
  int16_t Objet(int32_t debut, int32_t fin) {
    const int16_t n = AjouteFX(staff);
    GetFX(staff, n)->AreaLeft = debut;
    GetFX(staff, n)->AreaRight = fin;
    return n;
  }
  void Attendus(std::vector<std::pair<int32_t, int32_t>> v) {
    ASSERT_EQ(NbFX(staff), static_cast<int16_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(GetFX(staff, static_cast<int16_t>(i))->AreaLeft, v[i].first) << i;
      EXPECT_EQ(GetFX(staff, static_cast<int16_t>(i))->AreaRight, v[i].second) << i;
    }
  }
};

TEST_F(ListesFX, ASpanCutWithAndWithoutCollapse) {
  Objet(120000, 150000);
  Objet(50000, 150000);
  Objet(250000, 300000);
  Objet(10000, 20000);
  SupprimeIntervalleFX(staff, 100800, 201600, false);
  Attendus({{50000, 100800}, {149200, 199200}, {10000, 20000}});
  LibereFXPortee(staff);
  Objet(120000, 150000);
  Objet(250000, 300000);
  Objet(50000, 150000);
  SupprimeIntervalleFX(staff, 100800, 201600, true);
  Attendus({{100800, 130800}, {149200, 199200}, {50000, 150000}});
}

TEST_F(ListesFX, RemovalKeepsAnEmptyListAndRefusesABadIndex) {
  Objet(0, 10);
  int appels = 0;
  static int* compteur;
  compteur = &appels;
  EngineHooks h{};
  h.bigBadError = [](const char* source, int32_t number) {
    if (std::string(source) == "OstFXs" && number == 1) ++*compteur;
  };
  InstallEngineHooks(h);
  SupprimeFX(staff, 1);
  SupprimeFX(staff, -1);
  EXPECT_EQ(appels, 2);
  EXPECT_EQ(NbFX(staff), 1);
  SupprimeFX(staff, 0);
  InstallEngineHooks(EngineHooks{});
  EXPECT_EQ((*staff)->effectCount, 0);
  EXPECT_NE((*staff)->effects, nullptr);  // empty, not freed
}

TEST_F(ListesFX, InsertedMeasuresMoveEveryTickAtOrAfterTheirStart) {
  const int32_t m2 = GetTempsDebutMesure(score, 2), m3 = GetTempsDebutMesure(score, 3);
  Objet(m2 - 100, m2 + 100);  // spans the insertion: only its end moves
  Objet(m2, m2 + 10);
  Objet(0, 50);
  DecaleFX(staff, 2, 1, -1);
  Attendus({{m2 - 100, m3 + 100}, {m3, m3 + 10}, {0, 50}});
  SupprimeMesuresFX(staff, 2, 1);
  Attendus({{m2 - 100, m2 + 100}, {m2, m2 + 10}, {0, 50}});
}

TEST_F(ListesFX, BandEntriesAreCopiedOncePerPass) {
  int16_t count = 0;
  Handle list = nullptr;
  const int16_t a = AjouteFXListe(&count, &list);
  reinterpret_cast<ObjetFX*>(*list)[a].AreaLeft = 5000;
  reinterpret_cast<ObjetFX*>(*list)[a].AreaRight = 900000;
  reinterpret_cast<ObjetFX*>(*list)[a].AreaTop = 2;  // rhythm line 2
  const int16_t b = AjouteFXListe(&count, &list);
  reinterpret_cast<ObjetFX*>(*list)[b].AreaTop = 3;
  EffaceMarquesPlagesFX(count, list);
  CopieFXPlagesVersPortee(count, list, 2, staff);
  CopieFXPlagesVersPortee(count, list, 2, staff);
  ASSERT_EQ(NbFX(staff), 1);
  EXPECT_EQ(GetFX(staff, 0)->AreaLeft, 5000);
  EXPECT_EQ(GetFX(staff, 0)->AreaRight, 5000 + 100800);
  EXPECT_EQ(GetFX(staff, 0)->AreaTop, -42);
  EXPECT_EQ(GetFX(staff, 0)->AreaBottom, -10);
  EffaceMarquesPlagesFX(count, list);
  CopieFXPlagesVersPortee(count, list, 2, staff);
  EXPECT_EQ(NbFX(staff), 2);
  SupprimeFXListe(0, &count, &list);
  EXPECT_EQ(count, 1);
  IxelDisposeHandle(list);
}

TEST(ParamsFX, OnlyTheActiveVariantsFieldsCount) {
  ParamFx a{}, b{};
  a.ReverbType = b.ReverbType = 1;
  a.ReverbTime = 5, b.ReverbTime = 9;
  a.DelayTime = 1;
  EXPECT_TRUE(ParamsFXEgaux(&a, &b));
  a.ReverbType = b.ReverbType = 4;
  EXPECT_FALSE(ParamsFXEgaux(&a, &b));
  b.ReverbTime = 5;
  EXPECT_TRUE(ParamsFXEgaux(&a, &b));  // the delay's time belongs to variant 2
  b.ReverbType = 2;
  EXPECT_FALSE(ParamsFXEgaux(&a, &b));
  ParamFx c{}, d{};
  c.FlangerType = d.FlangerType = 1;  // the flanger compares at any activity but 0
  c.FlangerPeriod = 3;
  EXPECT_FALSE(ParamsFXEgaux(&c, &d));
  c.EqualizerType = d.EqualizerType = 3;
  d.FlangerPeriod = 3;
  d.MultibandEQLevels[10] = 4;
  EXPECT_FALSE(ParamsFXEgaux(&c, &d));
}

}  // namespace

namespace dessin_fx {
namespace {

class DessinFX : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    staff = AddStaff();
  }
  void TearDown() override {
    LibereFXPortee(staff);
    ScoreFixture::TearDown();
  }
  PorteeHandle staff = nullptr;
  // A shown object over [gauche, droite] whose icon is all red.
  void Objet(int32_t gauche, int32_t droite, uint8_t montre) {
    const int16_t n = AjouteFX(staff);
    ASSERT_GE(n, 0);
    ObjetFX* fx = GetFX(staff, n);
    fx->AreaLeft = gauche, fx->AreaRight = droite, fx->AreaTop = 0, fx->AreaBottom = 40;
    fx->shown = montre;
    fx->iconeCouleurs[4] = 0xFF, fx->iconeCouleurs[7] = 1;  // colour 1: red, filled
    std::memset(fx->iconePixels, 1, sizeof fx->iconePixels);
  }
  static bool Rouge(int16_t h, int16_t v) {
    RGBColor c{};
    GetCPixel(h, v, &c);
    return c.red > 0xE000 && c.green < 0x2000 && c.blue < 0x2000;
  }
};

// The layer draws each shown object overlapping the range with its icon at its top-left
// corner, a hidden one and one outside the range not at all.
TEST_F(DessinFX, TheLayerDrawsTheShownObjectsOfTheRangeWithTheirIcon) {
  testsupport::CurrentDrawingPort port(800, 200);
  Objet(0, 161280, 1);              // bar 1
  Objet(161280, 322560, 0);         // bar 2, hidden
  Objet(3 * 161280, 4 * 161280, 1); // bar 4, outside the range drawn
  ForeColor(kWhiteColor);
  const Rect tout{0, 0, 200, 800};
  PaintRect(&tout);
  const uint8_t poignees = SetPoigneesAffichees(0);
  DessineFXPortee(staff, &tout, 0, 0, 2 * 161280);
  SetPoigneesAffichees(poignees);
  LongRect r0{}, r1{}, r3{};
  GetRectFX(nullptr, staff, 0, &r0);
  GetRectFX(nullptr, staff, 1, &r1);
  GetRectFX(nullptr, staff, 2, &r3);
  const int16_t cote = static_cast<int16_t>(DocToScreen(32));
  EXPECT_TRUE(Rouge(static_cast<int16_t>(r0.left + 1), static_cast<int16_t>(r0.top + 1)));
  EXPECT_TRUE(Rouge(static_cast<int16_t>(r0.left + cote - 2), static_cast<int16_t>(r0.top + cote - 2)));
  EXPECT_FALSE(Rouge(static_cast<int16_t>(r0.left + cote + 2), static_cast<int16_t>(r0.top + 1)));
  EXPECT_FALSE(Rouge(static_cast<int16_t>(r1.left + 1), static_cast<int16_t>(r1.top + 1)));
  EXPECT_FALSE(Rouge(static_cast<int16_t>(r3.left + 1), static_cast<int16_t>(r3.top + 1)));
  // While the handles show, the hidden object is drawn too.
  DessineFXPortee(staff, &tout, 0, 0, 2 * 161280);
  EXPECT_TRUE(Rouge(static_cast<int16_t>(r1.left + 1), static_cast<int16_t>(r1.top + 1)));
}

// A box set from a view rectangle comes back as that rectangle; one narrower than a
// sixteenth or lower than 8 points grows to them.
TEST_F(DessinFX, AViewRectangleSetsTheTimesAndAtLeastASixteenthAndEightPoints) {
  Objet(0, 161280, 1);
  struct Cas {
    LongRect r;
    int32_t longueur;  // -1: the rectangle comes back as it was
    int32_t hauteur;
  } const cas[] = {
      {{213, 297, 10, 50}, -1, -1},
      {{213, 214, 10, 12}, 10080, 8},
  };
  for (const Cas& c : cas) {
    SetRectFX(staff, 0, &c.r);
    const ObjetFX* fx = GetFX(staff, 0);
    LongRect r{};
    GetRectFX(nullptr, staff, 0, &r);
    if (c.longueur < 0) {
      EXPECT_EQ(r.left, c.r.left);
      EXPECT_EQ(r.right, c.r.right);
      EXPECT_EQ(r.top, c.r.top);
      EXPECT_EQ(r.bottom, c.r.bottom);
    } else {
      EXPECT_EQ(fx->AreaRight - fx->AreaLeft, c.longueur);
      EXPECT_EQ(fx->AreaBottom - fx->AreaTop, c.hauteur);
    }
  }
}

}  // namespace
}  // namespace dessin_fx
