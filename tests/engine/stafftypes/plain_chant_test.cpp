// Plainchant staves: neume types and names, neumes gathered over links, bars for rests and
// pitches under a point.
#include <string>
#include <vector>

#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/PlainChant.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "support/ScoreFixture.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

NeumeRecord NeumeDe(std::initializer_list<int> pitches, std::initializer_list<int> courtes = {}) {
  NeumeRecord n{};
  for (int p : pitches) n.notes[n.nbNotes++].pitch = static_cast<int16_t>(p);
  for (int i : courtes) n.notes[i].court = 1;
  return n;
}

TEST(Neumes, TypesFollowDirectionsAndShortNotes) {
  struct Cas {
    NeumeRecord neume;
    int32_t type;
  } cas[] = {
      {NeumeDe({60}), 0},
      {NeumeDe({60, 62}), 2},
      {NeumeDe({62, 60}), 3},
      {NeumeDe({62, 60}, {1}), 16},
      {NeumeDe({60, 62}, {0}), 17},
      {NeumeDe({60, 62, 64}), 4},
      {NeumeDe({60, 64, 62}), 5},
      {NeumeDe({64, 60, 62}), 6},
      {NeumeDe({64, 62, 60}), 7},
      {NeumeDe({64, 62, 60}, {1}), 22},
      {NeumeDe({60, 62, 64}, {1}), 22},
      {NeumeDe({60, 62, 64}, {2}), 18},
      {NeumeDe({64, 62, 60}, {0}), 21},
      {NeumeDe({60, 62, 64, 65}, {0, 1, 2}), 8},
      {NeumeDe({65, 64, 62, 60}), 15},
      {NeumeDe({}), -1},
  };
  for (const Cas& c : cas) EXPECT_EQ(TypeNeume(&c.neume), c.type) << c.type;
  NeumeRecord virga = NeumeDe({60});
  virga.notes[0].typeHampe = 1;
  EXPECT_EQ(TypeNeume(&virga), 1);
}

TEST(Neumes, Names) {
  EXPECT_STREQ(NomNeume(0), "Punctum");
  EXPECT_STREQ(NomNeume(1), "Virga");
  EXPECT_STREQ(NomNeume(6), "Porrectus flexus");
  EXPECT_STREQ(NomNeume(13), "Porrectus flexus");
  EXPECT_STREQ(NomNeume(22), "Quilisma");
  EXPECT_STREQ(NomNeume(23), "Bad neume type");
  EXPECT_STREQ(NomNeume(-1), "Bad neume type");
  NeumeRecord clivis = NeumeDe({67, 65});
  clivis.type = TypeNeume(&clivis);
  uint8_t texte[256] = {3, 'A', ':', ' '};
  DecritNeume(&clivis, texte);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(texte + 1), texte[0]), "A: 'Clivis' (G4,F4)");
  // The text stops at 255 bytes.
  texte[0] = 250;
  DecritNeume(&clivis, texte);
  EXPECT_EQ(texte[0], 255);
}

class PlainChant : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(4);
    MesuresRegulieres(4);
    staff = AddStaff();
    InstallePorteeGregorienne(staff);
    (*staff)->fichier.SymbolDefaultSize = 72;
    (*staff)->ops.calculeMetriques(staff);
  }
  void TearDown() override {
    LibereObjetsPortee(staff);
    IxelDisposeHandle((*staff)->voiceParams);
    (*staff)->voiceParams = nullptr;
    ScoreFixture::TearDown();
  }
  void Relie(int32_t a, int32_t b, int32_t id) {
    SetLiaisonDebut(staff, a, id, nullptr, JeuLiaisons);
    SetLiaisonFin(staff, b, id, nullptr, JeuLiaisons);
  }
  EvenementRecord* Evts() { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }
};

TEST_F(PlainChant, LinkedNotesFormNeumesOfAtMostFour) {
  for (int p : {60, 62, -1, 64, 65, 67, 69, 71}) Append(staff, Evt{p, 40320});
  Relie(0, 6, 1);  // five notes with a rest among them, then a lone one
  NeumeRecord n{};
  int32_t suivant = ConstruitNeume(staff, Evts(), 0, (*staff)->eventCount, 0, &n);
  EXPECT_EQ(n.nbNotes, 4);
  EXPECT_EQ(n.type, 8);
  EXPECT_EQ(n.premier, 0);
  EXPECT_EQ(suivant, 5) << "the rest is skipped, the fifth note starts the next neume";
  suivant = ConstruitNeume(staff, Evts(), suivant, (*staff)->eventCount, 0, &n);
  EXPECT_EQ(n.nbNotes, 1);
  EXPECT_EQ(suivant, 6);
  ConstruitNeume(staff, Evts(), 7, (*staff)->eventCount, 0, &n);
  EXPECT_EQ(n.nbNotes, 1);
  EXPECT_EQ(n.type, 0);
  // Heads: squares of 0.7 line spacing, a rising note above the one before.
  ConstruitNeume(staff, Evts(), 0, (*staff)->eventCount, 0, &n);
  const int32_t e = static_cast<int32_t>((*staff)->metriquesVue.echelle * 0.7f);
  EXPECT_EQ(n.notes[0].tete.right - n.notes[0].tete.left, e);
  EXPECT_LT(n.notes[1].tete.top, n.notes[0].tete.top);
  // A note inside a neume has its head's rectangle; a rest has none.
  LongRect r{};
  ASSERT_EQ((*staff)->ops.rectSymbole(staff, 1, &r, 0), 1);
  EXPECT_EQ(r.top - (*staff)->metriquesVue.bande.top, n.notes[1].tete.top);
  EXPECT_EQ(r.right - r.left, n.notes[1].tete.right - n.notes[1].tete.left);
  EXPECT_EQ((*staff)->ops.rectSymbole(staff, 2, &r, 0), 0);
  EXPECT_EQ((*staff)->ops.rectSymbole(staff, 5, &r, 0), 1);
}

TEST_F(PlainChant, RunsOfRestsDrawOneBar) {
  struct Cas {
    int rests;
    int others;
    int colonnes;  // strokes drawn
  } cas[] = {{2, 0, 1}, {1, 1, 1}, {4, 0, 2}, {0, 2, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.rests * 10 + c.others);
    VideSymbolesPortee(staff);
    for (int i = 0; i < c.rests; i++) Append(staff, Evt{-1, 40320});
    for (int i = 0; i < c.others; i++) Append(staff, Evt{-5, 0});
    Append(staff, Evt{60, 40320});
    (*staff)->frame = Rect{0, 0, 60, 100};
    (*staff)->formesBande.ligneBaseEcran = 50;
    drawingtest::WhitePort port(100, 60);
    const int32_t n = (*staff)->ops.dessineSymboles(staff, 40, 0, Evts(), 0, 0, (*staff)->eventCount, 0, -1, 0, 0);
    EXPECT_EQ(n, c.rests + c.others);
    Rect box{};
    const int32_t encre = port.Ink(Rect{0, 0, 60, 100}, &box);
    if (c.colonnes == 0) {
      EXPECT_EQ(encre, 0);
      continue;
    }
    const float s = (*staff)->layoutValues[1];
    const int32_t hauteur = box.bottom - box.top;
    const int32_t attendue = static_cast<int32_t>(c.rests >= 4 ? 3 * s : c.rests == 2 ? 2 * s : 1 * s);
    EXPECT_NEAR(hauteur, attendue, 2);
    EXPECT_EQ(box.right - box.left > 2, c.colonnes == 2);
  }
}

TEST_F(PlainChant, PitchUnderAPointAndTheRestKey) {
  EvenementRecord e{};
  EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 0, 0, 'c', &e, false), -1);
  EXPECT_EQ(e.pitch, -1);
  // Display 0 asks for naturals: step s is C major's s-th note; the reference note lies on line 0.
  const float demi = (*staff)->metriquesVue.echelle / 2;
  const int32_t y0 = (*staff)->formesBande.ligneBaseVue;
  const int32_t ref = GetNoteRefPortee(staff, 0);
  const int32_t haut = (*staff)->ops.hauteurAPosition(staff, 0, static_cast<int32_t>(y0 - 2 * demi), 0, &e, false);
  const int32_t base = (*staff)->ops.hauteurAPosition(staff, 0, y0, 0, &e, false);
  EXPECT_EQ(base, ref);
  EXPECT_GT(haut, base);
  EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 0, y0 + 1000 * static_cast<int32_t>(demi + 1), 0, &e, false), 0)
      << "below the lowest step";
  // A rest two spaces above line 0, raised by its vertical offset in both units.
  EvenementRecord r{};
  r.pitch = HauteurSilence;
  EXPECT_EQ((*staff)->ops.positionPoints(staff, 0, 0, &r, nullptr), static_cast<int32_t>(y0 - 4 * demi));
  const int32_t ecran = (*staff)->ops.positionEcran(staff, 0, 0, &r, nullptr);
  SetDecalageAlteration(r, 8);
  EXPECT_EQ((*staff)->ops.positionPoints(staff, 0, 0, &r, nullptr),
            static_cast<int32_t>(y0 - 4 * demi) - PointsToViewUnits((*staff)->score, 8));
  EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, 0, &r, nullptr), ecran - DocToScreen(8));
}

}  // namespace

namespace {

SaisieGregorienne gSaisie{};

// A note drawn alone (the insertion preview, the play cursor) stands where the same note of the
// staff is drawn at its time, even past a clef change; it takes the palettes' strokes, never
// the marks of the staff's own symbols; a rest alone is one rest's bar a head's width on.
TEST_F(PlainChant, ASymbolDrawnAloneIsANeumeOfItsOwnAtItsTime) {
  for (int i = 0; i < 12; i++) Append(staff, Evt{64, 40320});
  AjouteMarqueEvenement(staff, 0, 'T', 0, 0, 0, true);  // the staff's first note: a vertical stroke
  ClefRecord ut{ClefUt, 1, 0, 0, 0, 0};
  ChangeClefPortee(score, staff, 2, &ut, TranspositionAucune);
  (*staff)->ops.calculeMetriques(staff);
  const int32_t t2 = GetTempsDebutMesure(score, 2);
  auto encre = [&](EvenementRecord* events, int32_t time, int32_t n, int32_t count, int32_t measure) {
    // The score's layout made, then the staff placed in the middle of the port.
    BarContentStartX(score, measure);
    (*staff)->frame = Rect{0, 0, 400, 200};
    (*staff)->formesBande.ligneBaseEcran = 200;
    (*staff)->formesBande.ligneBaseVue = 200;
    drawingtest::WhitePort port(200, 400);
    (*staff)->ops.dessineSymboles(staff, 100, -32768, events, time, n, count, measure, -1, 0, 0);
    Rect box{};
    EXPECT_GT(port.Ink(Rect{0, 0, 400, 200}, &box), 0) << time << " " << n << " " << count;
    return box;
  };
  const Rect propre = encre(Evts(), t2, 8, (*staff)->eventCount, 2);  // the staff's note of measure 2
  EvenementRecord copie = Evts()[8];
  const Rect seul = encre(&copie, t2, 0, 1, 2);
  EXPECT_EQ(seul.top, propre.top);
  EXPECT_EQ(seul.bottom, propre.bottom);
  EXPECT_EQ(seul.left, propre.left);
  const Rect avant = encre(&copie, 0, 0, 1, 0);  // under the first measure's clef
  EXPECT_NE(avant.top, seul.top);
  // The staff's first note has its stroke; the same note drawn alone has none, unless the
  // palettes give one.
  EvenementRecord premiere = Evts()[0];
  const Rect sansTrait = encre(&premiere, 0, 0, 1, 0);
  EXPECT_GT(encre(Evts(), 0, 0, (*staff)->eventCount, 0).bottom, sansTrait.bottom);
  const TableHooks table = TableRappelsGregorien();
  const RappelsGregorien avantHooks = *static_cast<const RappelsGregorien*>(table.courante);
  RappelsGregorien r = avantHooks;
  gSaisie = SaisieGregorienne{40320, 0, 0, 1, 2, -1, 0, 100, 0};
  r.saisie = [](SaisieGregorienne* out) { *out = gSaisie; };
  InstalleRappelsGregorien(r);
  EXPECT_GT(encre(&premiere, 0, 0, 1, 0).bottom, sansTrait.bottom);
  InstalleRappelsGregorien(avantHooks);
  // A rest alone: the bar across the top line, a head's width right of x.
  EvenementRecord silence{};
  silence.pitch = -1;
  silence.duration = 40320;
  const Rect barre = encre(&silence, 0, 0, 1, 0);
  const float tete = InterligneEcranPortee(staff) * 0.7f;
  EXPECT_NEAR(barre.left, 100 + tete, 1.5);
  EXPECT_NEAR(barre.bottom - barre.top, InterligneEcranPortee(staff), 2);
}

}  // namespace
