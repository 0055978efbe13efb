// The mixing console's strip lookups: the strip selection, the play switches of the selected
// staves, the curve menu's lines and the values written to the strips and curves.
#include <gtest/gtest.h>

#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/TranchesMixeur.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/Document.h"
#include "engine/stream/Courbes.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "support/TestEnvironment.h"

namespace {

// Packs four characters into one code, the first in the highest byte, so Code("Volu") is
// 0x566F6C75. The parameter is a reference to five chars, so a literal of any length but four does
// not compile. The casts to uint8_t keep a character above 127 from spreading its sign bit over
// the other bytes.
constexpr OSType Code(const char (&c)[5]) {
  return (static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24) | (static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8) | static_cast<OSType>(static_cast<uint8_t>(c[3]));
}

// A console of three strips over a score whose second staff is not shown in the mixer.
class TranchesMixeur : public ScoreFixture {
 protected:
  // The functions under test take the address of this record to say which console is meant;
  // another record, even an equal one, finds no console.
  IxelWindowRecord fenetre{};
  DocumentPartition doc{};
  // Strip order differs from staff order: the score holds a, cachee, b, while strips 0, 1 and 2
  // hold a, b, cachee. An index passed to the strip functions counts strips.
  TrancheMixeur tranches[3]{};
  PorteeHandle a = nullptr, cachee = nullptr, b = nullptr;

  void SetUp() override {
    MakeScore(4);
    a = AddStaff();
    cachee = AddStaff();
    (*cachee)->origin = 6;  // a generated staff has no strip
    (*cachee)->sourceIndex = -1;
    b = AddStaff();
    doc.currentScore = score;
    tranches[0].portee = a;
    tranches[1].portee = b;
    tranches[2].portee = cachee;
    // This table lives outside the fixture, so its first entry is reset to a blank ConsoleMixeur
    // before it is filled; otherwise values left by an earlier test could remain.
    TableMixeurs* t = TableMixeursOuverts();
    t->nb = 1;
    t->consoles[0] = ConsoleMixeur{};
    t->consoles[0].fenetre = &fenetre;
    t->consoles[0].doc = &doc;
    t->consoles[0].nbTranches = 3;
    t->consoles[0].tranches = tranches;
  }
};

TEST_F(TranchesMixeur, TheSelectionTakesOnlyStripsOfTheConsole) {
  // With three strips the valid indexes are 0 to 2; these are the nearest ones outside.
  for (int16_t n : {-1, 3}) {
    SetSelectionTrancheMixeur(&fenetre, n, 1);
    EXPECT_EQ(IsTrancheMixeurSelectionnee(&fenetre, n), 0) << n;
  }
  for (const TrancheMixeur& t : tranches) EXPECT_EQ(t.redessine, 0);
  SetSelectionTrancheMixeur(&fenetre, 1, 1);
  EXPECT_EQ(IsTrancheMixeurSelectionnee(&fenetre, 1), 1);
  // The selection is kept in the staff, while the redraw mark is kept in the strip.
  EXPECT_EQ((*b)->mixerSelection, 1);
  EXPECT_EQ(tranches[1].redessine, 1);
  IxelWindowRecord autre{};
  EXPECT_EQ(IsTrancheMixeurSelectionnee(&autre, 1), 0);
  DeselectionneTranchesMixeur(&fenetre);
  EXPECT_EQ((*b)->mixerSelection, 0);
  // Deselecting marks the whole console for redrawing, including strips 0 and 2, which were not
  // selected.
  for (const TrancheMixeur& t : tranches) EXPECT_EQ(t.redessine, 1);
}

TEST_F(TranchesMixeur, TheSelectedStripsSwitchTheirMixerStavesWhileTheConsoleIsOpen) {
  EXPECT_EQ(GetPorteeTrancheMixeur(&fenetre, 0), a);
  EXPECT_EQ(GetPorteeTrancheMixeur(&fenetre, 1), b);
  // The strip does point to a staff, but that staff's origin gives it no place in the mixer, so
  // the lookup returns null.
  EXPECT_EQ(GetPorteeTrancheMixeur(&fenetre, 2), nullptr);
  // The switches all start on, so a 0 further down can only come from the call under test.
  for (PorteeHandle p : {a, b, cachee}) (*p)->playbackSwitch1 = (*p)->playbackSwitch2 = 1;
  // Strip 2 is selected too, so its staff keeping its switches is due to the staff's kind and not
  // to a missing selection.
  for (int16_t n : {0, 2}) SetSelectionTrancheMixeur(&fenetre, n, 1);

  EnregistrePalettes();
  PaletteRecord* console = TrouvePalette(6022);
  ASSERT_NE(console, nullptr);
  SetLectureTranchesSelectionnees(&fenetre, 0);
  EXPECT_EQ((*a)->playbackSwitch1, 1) << "the console palette is closed";

  console->Ouverte = 1;
  SetLectureTranchesSelectionnees(&fenetre, 0);
  // Closed again at once, as the palette record is not part of the fixture and its state would
  // outlast this test.
  console->Ouverte = 0;
  EXPECT_EQ((*a)->playbackSwitch1, 0);
  EXPECT_EQ((*a)->playbackSwitch2, 0);
  EXPECT_EQ((*b)->playbackSwitch1, 1) << "strip 1 is not selected";
  EXPECT_EQ((*cachee)->playbackSwitch1, 1) << "strip 2 has no mixer staff";
  EXPECT_EQ(doc.modified, 1);
}

TEST_F(TranchesMixeur, TheStripValuesAreScaledAndTheCurveRangeIsRewritten) {
  struct Cas {
    OSType code;
    int32_t valeur;
    int16_t parametre, attendu;
  } cas[] = {{Code("Volu"), 1000, 0, 127}, {Code("Ster"), 500, 1, 63}, {Code("Fadr"), 0, 2, 0}};
  for (const Cas& c : cas) {
    SetValeurCourbeMixeur(&fenetre, a, 10, -1, false, c.code, c.valeur);
    const ParametreTrancheEnvoye e = DernierParametreTranche();
    EXPECT_EQ(e.parametre, c.parametre);
    EXPECT_EQ(e.valeur, c.attendu);
    EXPECT_EQ(e.portee, a);
  }
  // The call count shows that nothing was sent, which the last value alone could not tell from the
  // same value sent again. Neither a "Freq" curve nor an unknown window sends a strip parameter.
  const int32_t appels = DernierParametreTranche().appels;
  SetValeurCourbeMixeur(&fenetre, a, 10, -1, false, Code("Freq"), 500);
  IxelWindowRecord autre{};
  SetValeurCourbeMixeur(&autre, a, 10, -1, false, Code("Volu"), 500);
  EXPECT_EQ(DernierParametreTranche().appels, appels);

  // Points at 0, 100, 200 and 300; the value written at 300 after 100 drops 200 and keeps
  // the curve's value just after 100. The position 150 of 1000 is a volume of 15 %, the
  // curve's live value until the live values are cleared.
  for (int32_t t : {0, 100, 200, 300}) EcritPointCourbe(a, Code("Volu"), t, static_cast<int16_t>(t / 10));
  SetValeurCourbeMixeur(&fenetre, a, 300, 100, true, Code("Volu"), 150);
  const int32_t n = FindParamEffet(a, Code("Volu"));
  ASSERT_GE(n, 0);
  const ParamEffetRecord& c = reinterpret_cast<ParamEffetRecord*>(*(*a)->effectCurves)[n];
  // Still four points: 200 is dropped, 101 is added, and the point at 300 goes from 30 to 15.
  ASSERT_EQ(c.NumberOfValues, 4);
  const PointCourbe* p = reinterpret_cast<const PointCourbe*>(*c.points);
  const int32_t temps[] = {0, 100, 101, 300};
  const int16_t valeurs[] = {0, 10, 10, 15};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[i].temps, temps[i]) << i;
    EXPECT_EQ(p[i].valeur, valeurs[i]) << i;
  }
  EXPECT_EQ(c.valeurFixe, 15);
  ReinitValeursLive((*a)->score);
  // -32768, the lowest 16-bit value, means that the curve has no live value. The record is reached
  // through its handles again after the reset.
  EXPECT_EQ(reinterpret_cast<ParamEffetRecord*>(*(*a)->effectCurves)[n].valeurFixe, -32768);
}

TEST(TranchesMixeurMenu, TheCurveMenuGivesNoneItsKindsOrTheCurrentKind) {
  OSType codes[64];
  const int16_t n = CodesMenuCourbe(codes, 64);
  // Must stop the test on failure, since codes[38] is read below.
  ASSERT_EQ(n, 39);
  EXPECT_EQ(codes[0], Code("Volu"));
  EXPECT_EQ(codes[1], Code("Ster"));
  EXPECT_EQ(codes[2], Code("Freq"));
  const OSType courant = Code("Ster");
  struct Cas {
    int16_t ligne;
    OSType attendu;
  } cas[] = {{0, courant}, {1, 0}, {2, Code("Volu")}, {4, Code("Freq")}, {40, codes[38]}, {41, courant}};
  for (const Cas& c : cas) EXPECT_EQ(ResultatMenuCourbe(c.ligne, courant), c.attendu) << c.ligne;
}

// Carries data both ways through the script's user pointer: the callback fills in what it read
// from the menu, and the test sets reponse beforehand as the line to choose.
struct MenuVu {
  int16_t lignes = 0;
  char premiere[64] = {};
  bool premiereCochee = false;
  int16_t reponse = 0;
};
// Takes the place of the user's click: called with the built menu, it returns the chosen line, or
// 0 for no choice. Menu lines count from 1.
int16_t LitMenuCourbes(MenuRef menu, void* user) {
  MenuVu* vu = static_cast<MenuVu*>(user);
  vu->lignes = CountMenuItems(menu);
  GetMenuItemTextUTF8(menu, 1, vu->premiere, sizeof vu->premiere);
  int16_t marque = 0;
  GetItemMark(menu, 1, &marque);
  vu->premiereCochee = marque != 0;
  return vu->reponse;
}

// The curve pop-up's first line says that the selector shows no curve, in both languages
// (it read "Normal output", an output mode's text); it is checked for no curve, and the
// choice of a curve line gives its kind.
TEST(TranchesMixeurMenu, TheCurvePopupsFirstLineIsNoCurve) {
  struct Langue {
    const char* fichier;
    const char* premiere;
  } const langues[] = {{"/resources/Tessaro.rsr", "None"}, {"/resources/Francais.rsr", "Aucun"}};
  for (const Langue& l : langues) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + l.fichier).c_str());
    ASSERT_GT(ref, 0) << l.fichier;
    // Makes this language's file the one searched first, so the menu's text is read from it.
    UseResFile(ref);
    MenuVu vu;
    SetPopUpMenuScript(LitMenuCourbes, &vu);
    EXPECT_EQ(ChoisitTypeCourbeMixeur(nullptr, false, 0), 0u);
    EXPECT_STREQ(vu.premiere, l.premiere) << l.fichier;
    EXPECT_TRUE(vu.premiereCochee);
    // The "no curve" line plus the 39 kinds.
    EXPECT_EQ(vu.lignes, 40);
    vu.reponse = 3;
    EXPECT_EQ(ChoisitTypeCourbeMixeur(nullptr, true, Code("Volu")), Code("Ster"));
    EXPECT_FALSE(vu.premiereCochee);
    // The script holds the address of vu, which ends with this turn of the loop, so it is removed
    // first.
    SetPopUpMenuScript(nullptr, nullptr);
    CloseResFile(ref);
  }
}

}  // namespace
