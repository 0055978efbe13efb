// Staff symbols drawn into a 32-bit offscreen at 72 and 144 dpi with the music font, each
// scene of the table against its golden image (staff_symbols_<scene>_<dpi>.png). A scene
// draws on a five-line staff whose bottom line is 8 line spacings down the image.
#include "engine/CablageMoteur.h"
#include <algorithm>
#include <string>

#include "engine/drawing/PoliceMusicale.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/stafftypes/EntreesHampes.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/LigaturesDessin.h"
#include "engine/stafftypes/RepetitionsMesures.h"
#include "engine/stafftypes/TetesSilences.h"
#include "support/GoldenImage.h"
#include "support/ScoreFixture.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"

namespace {

// Where a scene draws: its staff, the line spacing and head width, the bottom line's y.
struct Place {
  PorteeHandle staff;
  float ls, tete;
  int16_t base;
  // y of half space k above the bottom line.
  int16_t Y(int k) const { return static_cast<int16_t>(base - k * ls / 2); }
};

SymboleDessine Tete(const Place& p, float x, int k, int16_t pitch = 60) {
  SymboleDessine s{};
  s.x = static_cast<int16_t>(x);
  s.y = p.Y(k);
  s.draw = true;
  s.pitch = pitch;
  s.size = 100;
  return s;
}

void BarreMesure(const Place& p, float x) {
  IxelPenSizeF(1.0f, 0.0f);
  IxelMoveToF(x, p.Y(8));
  IxelLineToF(x, p.Y(0));
}

// One measure of each head shape: a quarter, a half and a whole note.
void Tetes(const Place& p) {
  float x = 2 * p.ls;
  for (uint8_t shape = 0; shape <= 27; ++shape) {
    for (int32_t valeur : {40320, 80640, 161280}) {
      ValeurNoteRecord v{};
      v.valeurBase = valeur;
      SymboleDessine s = Tete(p, x, 4);
      s.shape = shape;
      DessineNoteOuSilence(p.staff, s, &v, nullptr);
      x += 2 * p.ls;
    }
    BarreMesure(p, x - p.ls / 2);
    x += p.ls;
  }
}

// A rest of each value, and a dotted quarter rest.
void Silences(const Place& p) {
  float x = 2 * p.ls;
  struct Silence {
    int32_t valeur;
    int16_t points;
    int k;
  } silences[] = {{645120, 0, 4}, {322560, 0, 4}, {161280, 0, 6}, {80640, 0, 4}, {40320, 0, 4},
                  {20160, 0, 4},  {10080, 0, 4},  {5040, 0, 4},   {2520, 0, 4},  {1260, 0, 4},
                  {630, 0, 4},    {315, 0, 4},    {40320, 1, 4},  {80640, 0, 10}};
  for (const Silence& r : silences) {
    ValeurNoteRecord v{};
    v.valeurBase = r.valeur;
    v.nbPoints = r.points;
    DessineNoteOuSilence(p.staff, Tete(p, x, r.k, -1), &v, nullptr);
    x += 3 * p.ls;
  }
}

// Eighth to 128th, stems up below the middle line, then stems down above it.
void Crochets(const Place& p) {
  VideEntreesHampes();
  float x = 2 * p.ls;
  for (bool bas : {false, true}) {
    for (int16_t k = 1; k <= 5; ++k) {
      const int demi = bas ? 6 : 2;
      ValeurNoteRecord v{};
      v.valeurBase = 20160 >> (k - 1);
      DessineNoteOuSilence(p.staff, Tete(p, x, demi), &v, nullptr);
      EntreeHampe e{};
      e.x = x;
      e.largeurTete = p.tete;
      e.nbCrochets = k;
      e.valeur = v.valeurBase;
      e.versBas = bas;
      e.echelle = 100;
      const float y = p.Y(demi);
      const float longueur = 3.5f * p.ls;
      e.haut = bas ? y : y - longueur;
      e.bas = bas ? y + longueur : y;
      const int32_t i = AjouteEntreeHampe(e);
      DessineHampeEntree(p.staff, i, DocToScreenF(0.75f), true, nullptr);
      x += 4 * p.ls;
    }
  }
  VideEntreesHampes();
}

// Four beamed sixteenths rising by steps, stems up, under a triplet bracket; the staff's
// beams at their defaults (thickness 12, gap 6, tilt 20).
void Ligature(const Place& p) {
  VideEntreesHampes();
  const uint8_t reglages[4] = {12, 12, 6, 20};
  std::copy(reglages, reglages + 4, (*p.staff)->tabMarkSizes);
  float x = 3 * p.ls;
  for (int k = 0; k < 4; ++k) {
    const int demi = k;
    ValeurNoteRecord v{};
    v.valeurBase = 10080;
    DessineNoteOuSilence(p.staff, Tete(p, x, demi), &v, nullptr);
    EntreeHampe e{};
    e.x = x;
    e.largeurTete = p.tete;
    e.nbCrochets = 2;
    e.valeur = v.valeurBase;
    e.ligature = k < 3;
    e.nolet.ratio = 0x23;
    e.nolet.drapeaux = 0x02;  // bracket
    e.nolet.tailleV = 3;
    e.echelle = 100;
    e.bas = p.Y(demi);
    e.haut = e.bas - 2.5f * p.ls;
    AjouteEntreeHampe(e);
    x += 3 * p.ls;
  }
  DessineLigaturesGroupe(p.staff, 0, 3, true, nullptr);
  DessineNoletGroupe(true, 0, 0, 3, false, 3);
  VideEntreesNolets();
  VideEntreesHampes();
}

void Repetition(const Place& p) {
  BarreMesure(p, 1 * p.ls);
  BarreMesure(p, 7 * p.ls);
  BarreMesure(p, 13 * p.ls);
  DessineRepetition2Mesures(p.staff, static_cast<int16_t>(7 * p.ls), p.Y(4));
}

struct Scene {
  const char* nom;
  int16_t largeur;  // line spacings
  void (*dessine)(const Place& p);
};
const Scene kScenes[] = {
    {"heads", 28 * 7 + 4, Tetes},
    {"rests", 14 * 3 + 4, Silences},
    {"flags", 10 * 4 + 4, Crochets},
    {"repeat2", 14, Repetition},
    {"beams", 16, Ligature},
};

class SymbolesGolden : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(2);
    staff = AddStaff();
    CableSymbolesPortee();
    CableLigatures();
  }
  void TearDown() override {
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    ScoreFixture::TearDown();
  }
  PorteeHandle staff = nullptr;
};

TEST_F(SymbolesGolden, ScenesMatchTheirGoldens) {
  for (int16_t dpi : {72, 144}) {
    SetZoomResolution(dpi);
    (*staff)->staffHeight = 72;
    (*staff)->fichier.LedgerLineSize = 3;
    MajMetriquesMusicalesPortee(staff);
    const float ls = (*staff)->layoutValues[1];
    ASSERT_GT(ls, 0.0f);
    for (const Scene& scene : kScenes) {
      SCOPED_TRACE(testing::Message() << scene.nom << " at " << dpi);
      const int16_t largeur = static_cast<int16_t>(scene.largeur * ls);
      drawingtest::WhitePort port(largeur, static_cast<int16_t>(12 * ls));
      Place p{staff, ls, (*staff)->layoutValues[0], static_cast<int16_t>(8 * ls)};
      (*staff)->frame = Rect{0, 0, static_cast<int16_t>(12 * ls), largeur};
      (*staff)->formesBande.ligneBaseEcran = p.base;
      IxelPenSizeF(0.0f, 1.0f);
      for (int line = 0; line < 5; ++line) {
        IxelMoveToF(0.0f, p.Y(2 * line));
        IxelLineToF(largeur, p.Y(2 * line));
      }
      scene.dessine(p);
      const testsupport::Image image = testsupport::ImageOf32(
          port->drawBase, largeur, static_cast<int>(12 * ls), port->rowBytes);
      EXPECT_TRUE(testsupport::MatchesGolden(std::string("staff_symbols_") + scene.nom + "_" + std::to_string(dpi), image,
                                             40, dpi / 4));
    }
  }
}

}  // namespace
