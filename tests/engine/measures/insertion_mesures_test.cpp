// Inserting measures with the content after them moving on, and merging measures.
#include "engine/measures/InsertionMesures.h"

#include <string>

#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/score/Recalcul.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "tests/engine/selection/selection_fixture.h"

namespace {

class InsertionMesures : public SelectionFixture {
 protected:
  // One staff of eight whole notes (pitches 60..67) over the eight 4/4 measures.
  PorteeHandle Rondes(int32_t kind = 0) {
    return Shown({{60, kW}, {61, kW}, {62, kW}, {63, kW}, {64, kW}, {65, kW}, {66, kW}, {67, kW}}, kind);
  }
  void Signature(int m, int16_t num, int16_t den) {
    SignatureMesure& s = Mesure(score, m).signature;
    s.ActualTimeSignatureNumerator = s.DisplayedTimeSignatureNumerator = num;
    s.ActualTimeSignatureDenominator = s.DisplayedTimeSignatureDenominator = den;
    InvalideCalculsPartition(score, RecalculTemps);
  }
};

TEST_F(InsertionMesures, NewMeasuresTakeTheirSignatureAndPushTheRestOn) {
  struct Cas {
    int16_t num, den, n;
    int64_t repos;  // length of each inserted rest
  } cas[] = {
      {3, 4, 4, 120960},
      {5, 0, 2, 161280},   // a zero counts a whole note
      {4, 4, 4000, kW},    // 4 x 161280 x 4000 passes 2^31
  };
  for (const Cas& c : cas) {
    Reset();
    PorteeHandle s = Rondes();
    const int16_t sig[2] = {c.num, c.den};
    EXPECT_EQ(InsereMesures(score, 2, c.n, true, sig, false, false, 0, true), c.n);
    EXPECT_EQ((*score)->measureCount, 8 + c.n);
    ASSERT_EQ((*s)->eventCount, 8 + c.n);
    EXPECT_EQ(Ev(s, 2).pitch, HauteurSilenceMesure);
    EXPECT_EQ(Ev(s, 1 + c.n).duration, c.repos);
    EXPECT_EQ(Ev(s, 2 + c.n).pitch, 62);
    EXPECT_EQ(GetDebutEvenement(s, 2 + c.n), 2 * kW + c.repos * c.n) << c.num << "/" << c.den;
    EXPECT_EQ(GetTempsDebutMesure(score, 2 + c.n), 2 * kW + c.repos * c.n);
  }
}

TEST_F(InsertionMesures, StaffChoiceAndAudioTracks) {
  PorteeHandle choisie = Rondes();
  PorteeHandle autre = Rondes();
  PorteeHandle audio = Rondes(10);
  Select(0, 0, 0, 1);
  InsereMesures(score, 1, 2, false, nullptr, false, true, InsertionTout, true);
  EXPECT_EQ((*choisie)->eventCount, 8);
  EXPECT_EQ((*autre)->eventCount, 10);
  EXPECT_EQ(Ev(autre, 1).duration, kW);  // copies of the measures from 1
  EXPECT_EQ((*audio)->eventCount, 8);
  // Nothing for a count of 0 or a negative place.
  EXPECT_EQ(InsereMesures(score, 1, 0, false, nullptr, true, true, InsertionTout, true), 0);
  EXPECT_EQ(InsereMesures(score, -1, 2, false, nullptr, true, true, InsertionTout, true), 0);
  EXPECT_EQ((*score)->measureCount, 10);
}

TEST_F(InsertionMesures, TheLimitIsKeptAndReported) {
  Rondes();
  ASSERT_EQ(InsereMesures(score, 9999, 7990, false, nullptr, true, true, InsertionTout, true), 7990);
  ASSERT_EQ((*score)->measureCount, 7998);
  EXPECT_EQ(InsereMesures(score, 3, 3, false, nullptr, true, true, InsertionTout, true), 1);
  EXPECT_EQ((*score)->measureCount, 7999);
  const std::string texte = GetDernierAvertissement();
  EXPECT_NE(texte.find("7999"), std::string::npos);
  EXPECT_NE(texte.find(" 1 "), std::string::npos) << texte;
}

TEST_F(InsertionMesures, MergedMeasuresKeepTheirTime) {
  struct Cas {
    int16_t n1, d1, n2, d2, num, den;
  } cas[] = {
      {3, 4, 3, 8, 9, 8},
      {2, 4, 3, 4, 5, 4},
      {1, 4, 1, 6, 5, 12},  // the largest denominator alone would lose a twelfth
  };
  for (const Cas& c : cas) {
    Reset();
    Shown();
    Signature(0, c.n1, c.d1);
    Signature(1, c.n2, c.d2);
    const int32_t fin = GetTempsDebutMesure(score, 2);
    (*score)->playStartMeasure = 4;
    FusionneMesures(score, 0, 2);
    EXPECT_EQ((*score)->measureCount, 7);
    EXPECT_EQ(Mesure(score, 0).signature.ActualTimeSignatureNumerator, c.num);
    EXPECT_EQ(Mesure(score, 0).signature.ActualTimeSignatureDenominator, c.den);
    EXPECT_EQ(GetTempsDebutMesure(score, 1), fin);
    EXPECT_EQ((*score)->playStartMeasure, 3);
  }
  // A count past the end merges up to the last measure; from the last one nothing.
  FusionneMesures(score, 4, 50);
  EXPECT_EQ((*score)->measureCount, 5);
  FusionneMesures(score, 4, 2);
  EXPECT_EQ((*score)->measureCount, 5);
  (*score)->playStartMeasure = 2;
  FusionneMesuresSiPlusieurs(score, 1, 3);
  EXPECT_EQ((*score)->playStartMeasure, 1);
}

TEST_F(InsertionMesures, AMeasureRangeFollowsAMerge) {
  Rondes();
  ASSERT_EQ((*score)->measureCount, 8);
  struct Cas {
    PlageMesuresRecord avant, apres;
  } cas[] = {
      {{1, 2}, {1, 2}},        // before the run (measures 3 to 5)
      {{4, 5}, {4, 5}},        // inside it
      {{6, 7}, {4, 5}},        // after it: two measures fewer
      {{7, 6}, {5, 5}},        // a last below the first stays at the first
      {{2, 8}, {2, 9999}},     // up to the end
      {{1, 9999}, {1, 9999}},
  };
  for (const Cas& c : cas) {
    PlageMesuresRecord p = c.avant;
    AjustePlageMesuresFusion(score, &p, 2, 3);
    EXPECT_EQ(p.premiere, c.apres.premiere) << c.avant.premiere << "-" << c.avant.derniere;
    EXPECT_EQ(p.derniere, c.apres.derniere) << c.avant.premiere << "-" << c.avant.derniere;
  }
}

// Dynamics keep to the music: inserted measures push those after them on (a hairpin across
// the place grows), removed measures take theirs away, cut a span across them at their start
// and pull the later ones back; a removal that does not take the dynamics along leaves them.
TEST_F(InsertionMesures, DynamicsFollowInsertedAndRemovedMeasures) {
  const ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  PorteeHandle s = Rondes();
  auto ajoute = [&](int32_t kind, int32_t from, int32_t to) {
    const int16_t k = AjouteNuance(s);
    ASSERT_GE(k, 0);
    InitNuance(GetNuance(s, k), kind);
    GetNuance(s, k)->AreaLeft = from;
    GetNuance(s, k)->AreaRight = to;
  };
  ajoute(7, 3 * kW, 3 * kW + kW / 4);  // mf in measure 4
  ajoute(1, kW, 4 * kW);               // crescendo over measures 2 to 4
  ajoute(5, 2 * kW, 2 * kW + kW / 4);  // p in measure 3
  const int16_t sig[2] = {4, 4};
  ASSERT_EQ(InsereMesures(score, 2, 2, true, sig, false, false, 0, true), 2);
  ASSERT_EQ(NbNuances(s), 3);
  EXPECT_EQ(GetNuance(s, 0)->AreaLeft, 5 * kW);
  EXPECT_EQ(GetNuance(s, 1)->AreaLeft, kW);
  EXPECT_EQ(GetNuance(s, 1)->AreaRight, 6 * kW);
  EXPECT_EQ(GetNuance(s, 2)->AreaLeft, 4 * kW) << "at the insertion point: pushed on";
  SupprimeMesures(score, 2, 2, true, true, SuppressionTout, true);
  EXPECT_EQ(GetNuance(s, 0)->AreaLeft, 3 * kW);
  EXPECT_EQ(GetNuance(s, 1)->AreaRight, 2 * kW) << "a span across the removed time ends where it starts";
  EXPECT_EQ(GetNuance(s, 2)->AreaLeft, 2 * kW);
  SupprimeMesures(score, 2, 1, true, true, SuppressionTout, true);
  ASSERT_EQ(NbNuances(s), 2) << "the p of the removed measure goes with it";
  EXPECT_EQ(GetNuance(s, 0)->AreaLeft, 2 * kW);
  EXPECT_EQ(GetNuance(s, 1)->AreaLeft, kW);
  EXPECT_EQ(GetNuance(s, 1)->AreaRight, 2 * kW);
  // Not asked to take the dynamics: none goes, and each stays with the note it is tied to.
  SupprimeMesures(score, 0, 1, true, true, SuppressionEvenements, true);
  ASSERT_EQ(NbNuances(s), 2);
  EXPECT_EQ(GetNuance(s, 0)->AreaLeft, kW);
  LibereNuances(s);
  InstalleObservateurs(avant);
}

}  // namespace

namespace {
int16_t gEtiquetteAnnulation = 0;
}  // namespace

// The current bar goes from every staff, the unselected ones too, as undo step 28; a bar outside
// the score changes nothing.
TEST_F(InsertionMesures, TheCurrentBarGoesFromEveryStaff) {
  EngineHooks h{};
  h.rememberUndoStep = [](DocumentPartition*, uint32_t, int16_t label, int16_t) {
    gEtiquetteAnnulation = label;
    return true;
  };
  InstallEngineHooks(h);
  PorteeHandle a = Rondes();
  PorteeHandle b = Rondes();
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  gEtiquetteAnnulation = 0;
  SupprimeMesureCourante(&doc, 2);
  EXPECT_EQ(gEtiquetteAnnulation, 28);
  EXPECT_EQ((*score)->measureCount, 7);
  for (PorteeHandle s : {a, b}) {
    ASSERT_EQ((*s)->eventCount, 7);
    EXPECT_EQ(Ev(s, 2).pitch, 63);
  }
  for (int16_t hors : {-1, 7}) {
    SupprimeMesureCourante(&doc, hors);
    EXPECT_EQ((*score)->measureCount, 7) << hors;
    EXPECT_EQ((*a)->eventCount, 7);
  }
  InstallEngineHooks(EngineHooks{});
}
