#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/stafftypes/StaffTypes.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

struct NomDessine {
  std::string texte;
  Rect r;
  int16_t taille;
  int16_t justification;
};
std::vector<NomDessine> gNoms;

class NomPortee : public symbolestest::SymbolesFixture {
 protected:
  void SetUp() override {
    SymbolesFixture::SetUp();
    gNoms.clear();
    RappelsSymbolesPortee r = {};
    r.dessineTexteStyle = [](const char* text, int32_t length, const Rect* rect, int16_t just,
                             const TextStyle* style) {
      gNoms.push_back({std::string(text, static_cast<size_t>(length)), *rect, style->size, just});
    };
    InstalleRappelsSymbolesPortee(r);
    std::strcpy((*staff)->name, "Violoncelle");
    std::strcpy((*staff)->shortName, "Vc.");
  }
};

TEST_F(NomPortee, LongNamePlacedLeftOfTheGroupSigns) {
  testsupport::CurrentDrawingPort port(400, 100);
  DessineNomPortee(staff, nullptr, true, 0, 10);  // sets the name's style for the measure
  const int16_t w = CStringWidth("Violoncelle");
  const int16_t signes = static_cast<int16_t>(DocToScreen(LargeurSignesGroupes(score, nullptr, 0, 0, 0)));
  FontInfo fi{};
  GetFontInfo(&fi);
  struct Cas {
    int16_t left, right, x;
  } cas[] = {
      {0, 400, static_cast<int16_t>(400 - signes - w - 6)},  // room enough: 6 left of the signs
      {0, static_cast<int16_t>(w + signes), 3},               // too long: 3 in from the left bound
      {100, static_cast<int16_t>(101 + signes), 101 - 64},    // margin narrower than the placement
  };
  for (const Cas& c : cas) {
    gNoms.clear();
    DessineNomPortee(staff, nullptr, true, c.left, c.right);
    ASSERT_EQ(gNoms.size(), 1u);
    EXPECT_EQ(gNoms[0].texte, "Violoncelle");
    EXPECT_EQ(gNoms[0].r.left, c.x) << c.left << " " << c.right;
    EXPECT_EQ(gNoms[0].r.right, c.right - signes);
    // Centred on the staff's middle, 2 spaces above the base line.
    EXPECT_EQ(gNoms[0].r.top, 48 - fi.ascent);
    EXPECT_EQ(gNoms[0].r.bottom, 48 + fi.descent);
  }
}

// The stored byte is signed: 255 is -1, a right-aligned name.
// Every kind's header is at least as wide as the staff's long name on one line, as a plain
// staff's is, so the header column of the score follows the longest name instead of cutting it.
TEST_F(NomPortee, TheHeaderOfEveryKindHoldsTheLongName) {
  testsupport::CurrentDrawingPort port(400, 100);
  // The kinds' members are installed by the engine's observers.
  const ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  std::strcpy((*staff)->name, "Contrabass clarinet in B flat");
  for (const int32_t kind : {TypePorteeNotation, TypePorteeType3, TypePorteePlainChant, TypePorteeAudio}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(SetTypePortee(staff, kind));
    ASSERT_NE((*staff)->ops.calculeMetriques, nullptr);
    (*staff)->ops.calculeMetriques(staff);
    const int32_t nom = LargeurNomLongPortee(staff);
    EXPECT_GT(nom, 59);
    EXPECT_GE((*staff)->headerWidth, nom);
  }
  InstalleObservateurs(avant);
}

TEST_F(NomPortee, TheNameTakesItsSignedAlignment) {
  testsupport::CurrentDrawingPort port(400, 100);
  for (const auto& [stocke, justification] : {std::pair<uint8_t, int16_t>{255, -1}, {0, 0}, {1, 1}}) {
    (*staff)->fichier.TitleAlignment = stocke;
    gNoms.clear();
    DessineNomPortee(staff, nullptr, true, 0, 400);
    ASSERT_EQ(gNoms.size(), 1u);
    EXPECT_EQ(gNoms[0].justification, justification) << +stocke;
  }
}

TEST_F(NomPortee, ShortNameOfTheGroupHeadInTheHeaderColumn) {
  testsupport::CurrentDrawingPort port(400, 100);
  PorteeHandle b = AddStaff();
  (*staff)->index = 0, (*b)->index = 1;
  (*staff)->joinToNext = 1;
  (*staff)->groupRole = (*b)->groupRole = RoleGroupeActif;
  (*score)->widestHeader = 80;
  (*b)->frame = Rect{100, 10, 140, 300};
  (*b)->formesBande.hauteurEcran = 40;
  DessineNomPortee(b, nullptr, false, 5, 0);
  ASSERT_EQ(gNoms.size(), 1u);
  EXPECT_EQ(gNoms[0].texte, "Vc.");
  const Rect& r = gNoms[0].r;
  EXPECT_EQ((std::vector<int16_t>{r.top, r.left, r.bottom, r.right}), (std::vector<int16_t>{100, 7, 140, 90}));
  // A clip rectangle that misses the name draws nothing.
  gNoms.clear();
  const Rect loin{0, 0, 50, 400};
  DessineNomPortee(b, &loin, false, 5, 0);
  EXPECT_TRUE(gNoms.empty());
}

TEST_F(NomPortee, NameGrowsWithTheViewResolution) {
  testsupport::CurrentDrawingPort port(800, 200);
  (*staff)->fichier.titleStyle.size = 12;
  const int16_t avant = (*score)->resolutionH;
  struct Cas {
    int16_t resolution, taille;
  } cas[] = {{72, 12}, {144, 24}, {108, 18}};
  for (const Cas& c : cas) {
    (*score)->resolutionH = c.resolution;
    gNoms.clear();
    DessineNomPortee(staff, nullptr, true, 0, 700);
    ASSERT_EQ(gNoms.size(), 1u);
    EXPECT_EQ(gNoms[0].taille, c.taille) << c.resolution;
    // The drawn text fits the rectangle measured at the same size.
    const int16_t largeur = CStringWidth("Violoncelle");
    EXPECT_GE(gNoms[0].r.right - gNoms[0].r.left, largeur) << c.resolution;
  }
  (*score)->resolutionH = avant;
}

TEST_F(NomPortee, LongNameLeavesRoomForTheBraceOfItsGroup) {
  testsupport::CurrentDrawingPort port(400, 100);
  PorteeHandle b = AddStaff();
  (*staff)->index = 0, (*b)->index = 1;
  ASSERT_GE(AjouteGroupePorteesSansTitre(score, 0, 1, 0, 1, 0), 0);
  gNoms.clear();
  DessineNomPortee(staff, nullptr, true, 0, 300);
  ASSERT_EQ(gNoms.size(), 1u);
  // A brace needs 12 points left of the staves, though one staff alone shows no brace.
  EXPECT_EQ(gNoms[0].r.right, 300 - DocToScreen(12));
  EXPECT_EQ(LargeurSignesGroupes(score, nullptr, 0, 0, 0), 12);
}

// The header column widens so that a long name drawn in it stays on one line, 3 in from its left.
TEST_F(NomPortee, TheHeaderHoldsTheLongNameOnOneLine) {
  testsupport::CurrentDrawingPort port(600, 100);
  struct Cas {
    const char* nom;
    bool large;
  } const cas[] = {{"", false}, {"Vc.", false}, {"Violoncello", true}, {"Violoncelli e contrabbassi", true}};
  for (const Cas& c : cas) {
    std::strcpy((*staff)->name, c.nom);
    InitMetriquesPortee(staff);
    const int16_t h = (*staff)->headerWidth;
    if (!c.large) {
      EXPECT_EQ(h, DocToScreen(59)) << c.nom;
      continue;
    }
    EXPECT_GT(h, DocToScreen(59)) << c.nom;
    gNoms.clear();
    DessineNomPortee(staff, nullptr, true, 0, h);
    ASSERT_EQ(gNoms.size(), 1u);
    const Rect& r = gNoms[0].r;
    EXPECT_EQ(r.left, DocToScreen(3)) << c.nom;
    EXPECT_GE(r.right - r.left, CStringWidth(c.nom)) << c.nom;
  }
}

}  // namespace
