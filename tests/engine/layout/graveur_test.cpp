// The engraver: its spacing of the notes of a measure into stops, the cache of stops, and
// the conversions between time and x over the engraved spacing.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"
#include "toolkit/core/IxelHooks.h"

namespace {

constexpr int32_t kRonde = 161280, kBlanche = 80640, kNoire = 40320, kCroche = 20160;

class Graveur : public ScoreFixture {
 protected:
  ObservateursModele observateurs;

  void SetUp() override {
    observateurs = Observateurs();
    MakeScore(3);
    InitReglagesGraveurEtat(&(*score)->engraverSettings, true);
    (*score)->engraverSettings.adapteEchelle = 0;
  }
  void TearDown() override {
    InstalleObservateurs(observateurs);
    LibereCacheGraveur(score);
    if ((*score)->playOrder) IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
  // A shown standard staff of size 72.
  PorteeHandle Portee(std::initializer_list<Evt> evts, int32_t kind = 0) {
    PorteeHandle s = AddStaff(evts, kind);
    (*s)->shown = 1;
    (*s)->staffHeight = 72;
    (*s)->index = static_cast<int16_t>(staves.size() - 1);
    return s;
  }
  ReglagesGraveur& Reglages() { return (*score)->engraverSettings; }
  // (time, x) of the working table's stops of one staff (-1: all).
  static std::vector<std::pair<int32_t, int32_t>> Taquets(int16_t portee = -1) {
    std::vector<std::pair<int32_t, int32_t>> v;
    for (int16_t i = 0; i < NbTaquetsCourants(); ++i) {
      const TaquetRecord& t = TaquetsCourants()[i];
      if (portee < 0 || t.portee == portee) v.emplace_back(t.temps, t.x);
    }
    return v;
  }
  static int32_t XDe(int32_t temps, int16_t portee) {
    for (auto [t, x] : Taquets(portee))
      if (t == temps) return x;
    return -1;
  }
};

using Points = std::vector<std::pair<int32_t, int32_t>>;

TEST(EspacePourDuree, InterpolatesBetweenTheNoteValueUnits) {
  ReglagesGraveur r;
  InitReglagesGraveur(&r);
  struct Cas {
    int32_t delta, espace;
  } cases[] = {{2 * kRonde, 200}, {kRonde, 200}, {kBlanche, 160}, {kNoire, 120}, {30240, 96},
               {kCroche, 72},     {10080, 56},   {5040, 48},      {2520, 40},    {2519, 40},
               {0, 40},           {120960, 180}};
  for (const Cas& c : cases) EXPECT_EQ(EspacePourDuree(&r, c.delta), c.espace) << c.delta;
}

// Deltas of times far apart, and units at the ends of their range, are taken past 32 bits.
TEST(EspacePourDuree, WideDeltasAndUnitsDoNotOverflow) {
  ReglagesGraveur r;
  InitReglagesGraveur(&r);
  EXPECT_EQ(EspacePourDuree(&r, int64_t{INT32_MAX} - INT32_MIN), 200);
  EXPECT_EQ(EspacePourDuree(&r, int64_t{INT32_MIN} - INT32_MAX), 40);
  r.blanche = 32767;
  r.noire = -32768;
  EXPECT_EQ(EspacePourDuree(&r, 80639), 32765);
}

TEST_F(Graveur, FourQuartersInBothModes) {
  Portee({{60, kNoire}, {60, kNoire}, {60, kNoire}, {60, kNoire}});
  for (uint8_t mode : {0, 1}) {
    Reglages().modeAmeliore = mode;
    EXPECT_EQ(CalculeTaquetsMesure(score, 0, 0), 1);
    EXPECT_EQ(Taquets(), (Points{{0, 0}, {kNoire, 128}, {kBlanche, 256}, {120960, 384}, {kRonde, 504}})) << +mode;
    EXPECT_EQ(Mesure(score, 0).largeurGravee, 504);
    EXPECT_EQ(GetXGrave(Ev(staves[0], 2)), 256);
  }
}

// The units scale with the staff size the notes are drawn at; a band grown for lyrics,
// diagrams or a tablature spaces its notes as the staff without them.
TEST_F(Graveur, StaffSizeAccidentalsAndFlagsWiden) {
  // A sharp on the second note, unbeamed eighths.
  PorteeHandle s = Portee({{60, kCroche}, {61, kCroche}, {62, 120960}});
  Reglages().modeAmeliore = 0;
  // At 100 %: 0; 72 + 8 flag = 80, + 40 accidental = 120; + 80 = 200, + 8 = 208; + 180 = 388.
  const Points cent{{0, 0}, {kCroche, 120}, {kNoire, 208}, {kRonde, 388}};
  const Points double_{{0, 0}, {kCroche, 240}, {kNoire, 416}, {kRonde, 776}};
  struct Cas {
    int16_t band, size;
    const Points& stops;
  } cas[] = {
      {72, 72, cent},
      {150, 72, cent},     // room for lyrics under the staff
      {400, 72, cent},     // a tablature below it
      {400, 0, cent},      // size never set: 100 %
      {144, 144, double_}, // a staff at 200 %
      {72, 144, double_},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.band << " " << c.size);
    (*s)->staffHeight = c.band;
    (*s)->fichier.SymbolDefaultSize = c.size;
    CalculeTaquetsMesure(score, 0, 0);
    EXPECT_EQ(Taquets(), c.stops);
  }
}

TEST_F(Graveur, StavesShareTheirTimes) {
  std::initializer_list<Evt> croches = {{60, kCroche}, {60, kCroche}, {60, kCroche}, {60, kCroche},
                                        {60, kCroche}, {60, kCroche}, {60, kCroche}, {60, kCroche}};
  Portee(croches);
  Portee({{60, kBlanche}, {60, kBlanche}});
  // Improved: each staff has its stops, equal times get the larger of the staves' own x.
  CalculeTaquetsMesure(score, 0, 0);
  EXPECT_EQ(Taquets(1), (Points{{0, 0}, {kBlanche, 352}, {kRonde, 696}}));
  EXPECT_EQ(XDe(kBlanche, 0), 352);
  EXPECT_EQ(XDe(kCroche, 0), 88);
  EXPECT_EQ(NbTaquetsCourants(), 9 + 3);
  // Simple: one column per time.
  Reglages().modeAmeliore = 0;
  CalculeTaquetsMesure(score, 0, 0);
  EXPECT_EQ(NbTaquetsCourants(), 9);
  EXPECT_EQ(GetXGrave(Ev(staves[1], 1)), GetXGrave(Ev(staves[0], 4)));
}

TEST_F(Graveur, AdaptScaleGivesEmptyMeasuresTheirWidth) {
  struct Cas {
    int pitch;
    int16_t largeur;
  } cases[] = {{-2, 600}, {-4, 600}, {-5, 600}, {-1, 300}, {-3, 300}, {60, 300}};
  Reglages().adapteEchelle = 1;
  for (const Cas& c : cases) {
    PorteeHandle s = Portee({{c.pitch, kRonde}});
    CalculeTaquetsMesure(score, 0, 0);
    EXPECT_EQ(Mesure(score, 0).Scale, c.largeur) << c.pitch;
    (*s)->shown = 0;
  }
}

TEST_F(Graveur, MeasureWithoutEngravedStaffKeepsItsValues) {
  PorteeHandle s = Portee({{60, kRonde}}, 2);
  Mesure(score, 0).largeurGravee = 77;
  SetXGrave(Ev(s, 0), 5);
  CalculeTaquetsMesure(score, 0, 0);
  EXPECT_EQ(NbTaquetsCourants(), 0);
  EXPECT_EQ(Mesure(score, 0).largeurGravee, 77);
  EXPECT_EQ(GetXGrave(Ev(s, 0)), 5);
  EXPECT_FALSE(IsEngraverActif(score, s));
  EXPECT_TRUE(IsEngraverActif(score, nullptr));
  (*s)->kind = 11;
  EXPECT_FALSE(IsEngraverActif(score, s));
  (*s)->kind = 3;
  EXPECT_FALSE(IsEngraverActif(score, s));
  (*s)->graveType3 = 1;
  EXPECT_TRUE(IsEngraverActif(score, s));
  Reglages().actif = 0;
  EXPECT_FALSE(IsEngraverActif(score, nullptr));
}

// Pieces cut at the bar lines.
Handle PiecesAuxBarres(PorteeHandle staff, int32_t n) {
  const EvenementRecord e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
  int32_t t = GetDebutEvenement(staff, n), fin = t + e.duration;
  std::vector<EvenementRecord> v;
  while (t < fin) {
    EvenementRecord p = e;
    p.duration = std::min(fin, (t / kRonde + 1) * kRonde) - t;
    v.push_back(p);
    t += p.duration;
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(v.size() * sizeof(EvenementRecord)), FourCC("nlnl"));
  std::memcpy(*h, v.data(), v.size() * sizeof(EvenementRecord));
  return h;
}

TEST_F(Graveur, TiedContinuationMakesAStopInTheNextMeasure) {
  // A whole tied to an eighth: the eighth's flag widens measure 1's first stop.
  Portee({{60, kRonde + kCroche}, {-1, kRonde - kCroche}});
  ObservateursModele t = Observateurs();
  t.piecesGraveur = PiecesAuxBarres;
  InstalleObservateurs(t);
  EXPECT_EQ(CalculeTaquetsMesure(score, 0, 0), 0);
  EXPECT_EQ(CalculeTaquetsMesure(score, 1, 0), 2);
  EXPECT_EQ(XDe(kRonde + kCroche, 0), 88);  // 72 + 8 flag + 8 before
}

int gCoupes = 0;
Handle PiecesComptees(PorteeHandle staff, int32_t n) {
  ++gCoupes;
  return PiecesAuxBarres(staff, n);
}

TEST_F(Graveur, ANoteOverManyMeasuresIsCutOnceAPass) {
  // 200 measures: a note tied over all of them, and a quarter at the start of each on a
  // second staff. The pass cuts the long note once and gives each measure the stops it has
  // when computed alone.
  constexpr int kMesures = 200;
  ASSERT_EQ(AjouteEntreesTableMesures(score, kMesures - 3), 1);
  (*score)->measureCount = kMesures;
  Portee({{60, kMesures * kRonde}});
  PorteeHandle noires = Portee({});
  for (int m = 0; m < kMesures; ++m) {
    Append(noires, {64, kNoire});
    Append(noires, {-1, kRonde - kNoire});
  }
  ObservateursModele t = Observateurs();
  t.piecesGraveur = PiecesComptees;
  InstalleObservateurs(t);
  gCoupes = 0;
  RecalculeEspacementGraveurPartition(score);
  EXPECT_EQ(gCoupes, 1);
  for (int32_t n = 0; n < kMesures; n += 37) {
    ChargeTaquetsMesure(score, n);
    const Points passe = Taquets();
    EXPECT_FALSE(passe.empty()) << n;
    CalculeTaquetsMesure(score, n, 0);
    EXPECT_EQ(Taquets(), passe) << n;
  }
}

int gRangs = 0;
int32_t SyllabesParRang(PorteeHandle, int32_t, int32_t row, int32_t* offsets, int32_t* widths, int32_t) {
  ++gRangs;
  offsets[0] = 0;
  offsets[1] = kBlanche;
  widths[0] = 24;
  widths[1] = row == 1 ? 120 : 12;  // 120 x 35 x 5 / 28 = 750
  return 2;
}

TEST_F(Graveur, LyricRowsKeepTheWidestSyllable) {
  PorteeHandle s = Portee({{60, kBlanche}, {60, kBlanche}});
  (*s)->lyricsFlag = 1;
  (*s)->lignesTexte[0].alignement = 2;  // syllables end at their note
  Handle ordre = IxelNewHandleClear(3 * static_cast<int32_t>(sizeof(EntreeOrdreJeu)), FourCC("T099"));
  (*score)->playOrder = ordre;
  (*score)->playOrderCount = 3;  // measure 0 played three times
  ObservateursModele t = Observateurs();
  t.syllabesGraveur = SyllabesParRang;
  InstalleObservateurs(t);
  Reglages().modeAmeliore = 0;
  gRangs = 0;
  CalculeTaquetsMesure(score, 0, 0);
  EXPECT_EQ(gRangs, 3);
  // 150 before the first (24 x 35 x 5 / 28), 160 after it, then max(750, 8) before.
  EXPECT_EQ(XDe(0, 0), 150);
  EXPECT_EQ(XDe(kBlanche, 0), 1060);
}

TEST_F(Graveur, StopTableRefusesToGrowPastItsLimit) {
  ResetTaquets();
  IxelAppHooks hooks = IxelHooks();
  static int collapses;
  collapses = 0;
  IxelAppHooks silencieux = hooks;
  silencieux.collapse = [](const char*) { ++collapses; };
  InstallIxelHooks(silencieux);
  int16_t dernier = 0;
  for (int32_t i = 0; i < 33000 && dernier >= 0; ++i) dernier = AddPositionTaquet(i, 0, true, -1);
  InstallIxelHooks(hooks);
  EXPECT_EQ(dernier, -1);
  EXPECT_EQ(collapses, 1);
  EXPECT_LT(NbTaquetsCourants(), CapaciteTaquetsCourants());
  EXPECT_EQ(AddPositionTaquet(5, 0, false, 0), 5);  // found, not added
  ResetTaquets();
  EXPECT_EQ(CapaciteTaquetsCourants(), 0);
}

TEST_F(Graveur, CacheComputesClampsAndReloads) {
  Portee({{60, kNoire}, {60, kNoire}, {60, kBlanche}, {60, kRonde}, {60, kRonde}});
  ChargeTaquetsMesure(score, 1);
  ASSERT_NE((*score)->engraverData, nullptr);
  EXPECT_EQ((*score)->engraverDataCount, 3);
  EXPECT_EQ(Taquets(), (Points{{kRonde, 0}, {2 * kRonde, 200}}));
  // Reloaded from the cache into a table just freed: it takes a block of the stops' size.
  ResetTaquets();
  ChargeTaquetsMesure(score, 1);
  EXPECT_EQ(Taquets(), (Points{{kRonde, 0}, {2 * kRonde, 200}}));
  EXPECT_GE(CapaciteTaquetsCourants(), NbTaquetsCourants());
  ChargeTaquetsMesure(score, 99);  // clamped to the last measure
  EXPECT_EQ(Taquets(), (Points{{2 * kRonde, 0}, {3 * kRonde, 200}}));
  EXPECT_EQ(RecalculeEspacementGraveurPartition(score), 0);
  ChargeTaquetsMesure(score, 0);
  EXPECT_EQ(Taquets().size(), 4u);
  Handle copie = CopieTaquetsMesure(score, 0);
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(IxelGetHandleSize(copie), 4 * static_cast<int32_t>(sizeof(TaquetRecord)));
  IxelDisposeHandle(copie);
}

// Out of engraver mode the document's recomputation only drops the cache: the measures keep
// the raw widths the user gave them. In the mode it rebuilds the cache and the widths.
TEST_F(Graveur, TheDocumentsRecomputationSpacesOnlyInEngraverMode) {
  Portee({{-2, kRonde}, {60, kRonde}, {60, kRonde}});
  Reglages().adapteEchelle = 1;
  DocumentPartition doc{};
  doc.currentScore = score;
  for (const uint8_t actif : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(+actif);
    Reglages().actif = actif;
    ChargeTaquetsMesure(score, 0);
    ASSERT_NE((*score)->engraverData, nullptr);
    Mesure(score, 0).Scale = 123;
    RecalculeEspacementGraveur(&doc);
    EXPECT_EQ((*score)->engraverData != nullptr, actif != 0);
    EXPECT_EQ(Mesure(score, 0).Scale, actif ? 600 : 123);
  }
}

TEST_F(Graveur, UpdatingOffersToClearHeadShifts) {
  PorteeHandle s = Portee({{60, kBlanche}, {-1, kBlanche}});
  Ev(s, 1).shift = 40;  // a rest's shift does not count
  DocumentPartition doc{};
  doc.currentScore = score;
  ResetServicesDialogues();
  ActualiseGraveurDocument(&doc);
  EXPECT_EQ(GetDernierMessageConfirme(), 0);
  ASSERT_NE((*score)->engraverData, nullptr);
  for (bool reponse : {false, true}) {
    Ev(s, 0).shift = 30;
    SetReponseConfirmation(reponse);
    ActualiseGraveurDocument(&doc);
    EXPECT_EQ(GetDernierMessageConfirme(), 465);
    EXPECT_EQ(Ev(s, 0).shift, reponse ? 0 : 30);
    EXPECT_EQ(Ev(s, 1).shift, 40);
  }
  ResetServicesDialogues();
}

TEST_F(Graveur, TimeAndXTable) {
  Portee({{60, kNoire}, {60, kNoire}, {60, kBlanche}});
  CalculeTaquetsMesure(score, 0, 0);
  Handle h = TableTempsXMesure(score, true, 0);
  ASSERT_NE(h, nullptr);
  const auto* p = reinterpret_cast<const PointTempsX*>(*h);
  std::vector<std::pair<int32_t, int32_t>> v;
  for (int32_t i = 0; i < IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PointTempsX)); ++i)
    v.emplace_back(p[i].temps, p[i].x);
  EXPECT_EQ(v, (Points{{0, 0}, {kNoire, 128}, {kBlanche, 256}, {kRonde, 416}}));
  IxelDisposeHandle(h);
  EXPECT_EQ(TableTempsXMesure(score, true, 3), nullptr);
  EXPECT_EQ(TableTempsXMesure(score, true, -1), nullptr);
}

// Three 4/4 bars 200 units apart: header 30, notes 160, trailing 10. Measure 0: two quarters
// and a whole tied into measure 1 (stops 0, 128, 256 of 416); measure 1: the tie's end and a
// half (stops 0, 168 of 328); measure 2: a whole.
class TempsGrave : public Graveur {
 protected:
  void SetUp() override {
    Graveur::SetUp();
    MesuresRegulieres(3);
    Portee({{60, kNoire}, {60, kNoire}, {60, kRonde}, {60, kBlanche}, {60, kRonde}});
    RecalculeEspacementGraveurPartition(score);
  }
};

TEST_F(TempsGrave, TimeToX) {
  struct Cas {
    int32_t t, x;
  } cases[] = {
      {0, 30},
      {kNoire, 30 + 49},           // on a note: 128 x 160 / 416
      {kNoire + 2, 30 + 49},       // within 2 ticks of it
      {kRonde + 1, 230},           // no note at the start, the first one far: interpolated
      {kRonde + kBlanche, 230 + 82},
  };
  for (const Cas& c : cases) {
    EXPECT_EQ(GetXOfTempsGraveur(score, c.t), c.x) << c.t;
    EXPECT_EQ(TimeToPixel(score, c.t), c.x) << c.t;
  }
  // Inside the tied note: between the stops of measure 1 (84 of 328).
  EXPECT_EQ(DecalageXTempsGraveur(score, true, 1, kNoire, 160), 41);
  // Past the measures: proportional.
  EXPECT_EQ(DecalageXTempsGraveur(score, true, 5, kBlanche, 160), 80);
  EXPECT_EQ(DecalageXTempsGraveur(score, true, -1, kBlanche, 160), 0);
  EXPECT_EQ(GetXOfTempsGraveur(score, 7 * kRonde), -1);
}

TEST_F(TempsGrave, XToTime) {
  struct Cas {
    int32_t x, t;
  } cases[] = {
      {200, kRonde - 2},             // left half of the header
      {214, kRonde - 2},
      {30 + 160, kRonde - 3},        // the end of the notes
      {230, kRonde},
  };
  for (const Cas& c : cases) EXPECT_EQ(PixelToTimeGraveur(score, c.x), c.t) << c.x;
  // Half-way through measure 0: between the second quarter and the tied note.
  EXPECT_NEAR(PixelToTimeGraveur(score, 30 + 80), kNoire + 25200, 1);
  // The note area's right edge stays inside its measure.
  const int32_t t = GetTempsOfXGraveur(score, 30 + 160);
  EXPECT_LT(t, kRonde);
  EXPECT_GT(t, kBlanche);
  EXPECT_EQ(GetTempsOfXGraveur(score, 230), kRonde);
  // A hidden bar (no note area) gives its start, never a division by 0.
  Mesure(score, 1).largeurNotes = 0;
  EXPECT_EQ(GetTempsOfXGraveur(score, 231), kRonde);
  EXPECT_EQ(PixelToTimeGraveur(score, 231), 2 * kRonde - 3);
}

TEST_F(TempsGrave, StopXKeepsEarlierPendingWork) {
  (*score)->recalcPending = RecalculPages;
  const int32_t x = GetXTaquetMesure(score, 0, kBlanche);
  EXPECT_EQ(x, 98);  // no document: 256 / 416 x 160
  EXPECT_EQ((*score)->recalcPending, RecalculPages);
}

}  // namespace
