// The rhythm matrix turned into drum staves: cells repeated over their measures, offsets,
// rests, muted rows, the pattern's length, conversions into staves of their own.
#include "engine/misc/Misc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/links/Plages.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "support/PartitionGravee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kRonde = 161280, kNoire = 40320, kCroche = 20160;

struct Note {
  int pitch;
  int32_t duration;
  uint8_t flags = 0;
};

class MatriceRythmes : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  ObservateursModele avant{};

  void SetUp() override {
    InstalleHooksMoteur();
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    doc = testsupport::NouveauDocumentMesures(12, &score);
    ASSERT_NE(score, nullptr);
    if ((*score)->rangeList1 == nullptr) (*score)->rangeList1 = NouvelleListePlages(1);
    ASSERT_NE((*score)->rangeList1, nullptr);
    (*score)->playbackOptions[OptionRythmesActifs] = 1;
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    InstalleObservateurs(avant);
  }

  // A pattern of `measures` bars of num/den, one line per list of notes (instrument = its
  // place in the list).
  int16_t Motif(int16_t measures, int16_t num, int16_t den, const std::vector<std::vector<Note>>& lines) {
    const int16_t k = AjouteRythme(score, 0);
    EXPECT_GE(k, 0);
    Handle variantes = IxelNewHandleClear(static_cast<int32_t>(lines.size() * sizeof(VarianteMotif)), FourCC("test"));
    for (size_t l = 0; l < lines.size(); ++l) {
      Handle evs = IxelNewHandleClear(static_cast<int32_t>(lines[l].size() * sizeof(EvenementRecord)), FourCC("test"));
      for (size_t i = 0; i < lines[l].size(); ++i) {
        EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*evs)[i];
        InitSymbole(&e, lines[l][i].pitch, lines[l][i].duration);
        e.flags = lines[l][i].flags;
      }
      VarianteMotif& v = reinterpret_cast<VarianteMotif*>(*variantes)[l];
      std::snprintf(v.name, sizeof v.name, "Line %d", static_cast<int>(l));
      v.value = static_cast<int16_t>(l);
      v.events = evs;
      v.eventCount = static_cast<int32_t>(lines[l].size());
    }
    MotifRythme* r = GetRythme(score, k);
    r->values[0] = measures;
    r->values[1] = num;
    r->values[2] = den;
    r->variants = variantes;
    r->variantCount = static_cast<int16_t>(lines.size());
    return k;
  }
  void Cellule(int16_t row, int16_t first, int16_t last, int16_t key, int16_t offset = 0) {
    const int32_t i = AjoutePlage((*score)->rangeList1, -1, row, first, last, key);
    ASSERT_GE(i, 0);
    PlagesDe((*score)->rangeList1)[i].patternOffset = offset;
  }
  // The start of every hit of the drum staff, in order.
  static std::vector<int32_t> Notes(PorteeHandle s) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[i];
      if (e.pitch >= 0) v.push_back(GetDebutEvenement(s, i));
    }
    return v;
  }
  PorteeHandle Portee(int16_t i) const { return i < (*score)->staffCount ? (*score)->staves[i] : nullptr; }
};

std::vector<Note> Croches(int pitch, int n) { return std::vector<Note>(static_cast<size_t>(n), Note{pitch, kCroche}); }

TEST_F(MatriceRythmes, FourBarsOfAOneBarPatternGiveEveryHitOnGeneratedStaves) {
  const int16_t k = Motif(1, 4, 4, {Croches(42, 8), {{36, kNoire}, {-1, kNoire}, {36, kNoire}, {-1, kNoire}}});
  Cellule(0, 2, 5, k);
  ASSERT_EQ((*score)->staffCount, 0);
  ASSERT_TRUE(GenereRythmes(score, 0));
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ((*score)->generationOption, 1);
  const int32_t debut = GetTempsDebutMesure(score, 2);
  const auto charleston = Notes(Portee(0));
  ASSERT_EQ(charleston.size(), 32u);
  for (size_t i = 0; i < charleston.size(); ++i) EXPECT_EQ(charleston[i], debut + static_cast<int32_t>(i) * kCroche);
  // The rests leave their beats empty.
  const auto grosseCaisse = Notes(Portee(1));
  ASSERT_EQ(grosseCaisse.size(), 8u);
  for (size_t i = 0; i < grosseCaisse.size(); ++i) EXPECT_EQ(grosseCaisse[i], debut + static_cast<int32_t>(i) * 2 * kNoire);
  for (int16_t i = 0; i < 2; ++i) {
    PorteeRecord& p = **Portee(i);
    EXPECT_EQ(p.kind, TypePorteeBatterie);
    EXPECT_EQ(p.origin, 1);
    EXPECT_EQ(p.instrumentIndex, i);
    EXPECT_EQ(p.playbackSwitch1, 1);
    EXPECT_EQ(p.playbackSwitch2, 1);
    EXPECT_EQ(p.gridSubdivision, 4);
    EXPECT_EQ(p.rythmePermanent, 0);
  }
  EXPECT_STREQ((*Portee(1))->name, "Line 1");
  SupprimePorteesRythmes(score);
  EXPECT_EQ((*score)->staffCount, 0);
}

// An offset of 2 units starts the pattern in its third bar: the first note that starts there or
// later, at the range's start plus the difference.
TEST_F(MatriceRythmes, AnOffsetStartsInsideThePattern) {
  const int16_t k = Motif(4, 4, 4, {{{36, kRonde}, {38, kRonde + kRonde / 2}, {40, kRonde / 2}, {42, kRonde}}});
  Cellule(0, 1, 4, k, 2);
  ASSERT_TRUE(GenereRythmes(score, 0));
  ASSERT_EQ((*score)->staffCount, 1);
  const int32_t d = GetTempsDebutMesure(score, 1);
  EXPECT_EQ(Notes(Portee(0)), (std::vector<int32_t>{d + kRonde / 2, d + kRonde, d + 2 * kRonde, d + 3 * kRonde}));
}

TEST_F(MatriceRythmes, EmptyCellsMutedRowsAndPatternsWithoutLengthMakeNothing) {
  const int16_t k = Motif(1, 4, 4, {Croches(42, 8)});
  const int16_t vide = Motif(0, 4, 4, {Croches(42, 8)});
  const int16_t sansTemps = Motif(1, 0, 4, {Croches(42, 8)});
  Cellule(0, 0, 3, -1);
  Cellule(1, 0, 3, k);
  Cellule(2, 0, 3, vide);
  Cellule(3, 0, 3, sansTemps);
  Cellule(4, 0, 3, 99);  // no such pattern
  reinterpret_cast<ListePlages*>(*(*score)->rangeList1)->rowMuted[1] = 1;
  ASSERT_TRUE(GenereRythmes(score, 0));
  EXPECT_EQ((*score)->staffCount, 0);
}

// Notes that outlast the pattern are cut at its end in every cycle: a 2/4 pattern whose line
// lasts three quarters plays its first two quarters only; the notes of a chord start together
// and make one hit.
TEST_F(MatriceRythmes, ALineLongerThanItsPatternIsCutAtThePatternsLength) {
  const std::vector<Note> longue{{38, kNoire, EvtChaine}, {40, kNoire}, {38, kNoire}, {38, kCroche}, {38, kCroche}};
  const int16_t k = Motif(1, 2, 4, {longue});
  Cellule(0, 0, 1, k);
  ASSERT_TRUE(GenereRythmes(score, 0));
  ASSERT_EQ((*score)->staffCount, 1);
  std::vector<int32_t> attendu;
  for (int32_t beat = 0; beat < 8; ++beat) attendu.push_back(beat * kNoire);
  EXPECT_EQ(Notes(Portee(0)), attendu);
}

// A conversion makes staves of the score's own, which a second conversion fills again.
TEST_F(MatriceRythmes, ConvertingTwiceFillsTheSameStavesAgain) {
  const int16_t k = Motif(1, 4, 4, {{{36, kRonde}}});
  Cellule(0, 0, 1, k);
  ASSERT_TRUE(GenereRythmes(score, 0));  // generated staves are not taken
  ASSERT_EQ((*score)->staffCount, 1);
  ASSERT_TRUE(GenereRythmes(score, 1));
  ASSERT_EQ((*score)->staffCount, 2);
  PorteeHandle converti = Portee(1);
  EXPECT_EQ((*converti)->origin, 0);
  EXPECT_EQ((*converti)->rythmePermanent, 1);
  EXPECT_EQ(Notes(converti).size(), 2u);
  ASSERT_TRUE(GenereRythmes(score, 1));
  EXPECT_EQ((*score)->staffCount, 2);
  EXPECT_GE(Notes(converti).size(), 2u);
  SupprimePorteesRythmes(score);
  ASSERT_EQ((*score)->staffCount, 1);
  EXPECT_EQ(Portee(0), converti);
}

// Deleting pattern 1 of 3 moves pattern 2 to index 1: its cells follow, pattern 1's go.
TEST_F(MatriceRythmes, DeletingAPatternRenumbersTheCellsAfterIt) {
  const int16_t a = Motif(1, 4, 4, {Croches(42, 8)});
  const int16_t b = Motif(1, 4, 4, {Croches(42, 4)});
  const int16_t c = Motif(2, 4, 4, {Croches(42, 16)});
  Cellule(0, 0, 1, a);
  Cellule(0, 2, 3, b);
  Cellule(1, 0, 3, c);
  ASSERT_FALSE(SupprimeMotifRythme(score, 3));
  ASSERT_TRUE(SupprimeMotifRythme(score, b));
  ASSERT_EQ(NbRythmes(score), 2);
  EXPECT_EQ(GetRythme(score, 1)->values[0], 2);  // the old pattern 2
  std::vector<std::pair<int16_t, int16_t>> cellules;
  for (int32_t i = 0; i < NbPlages((*score)->rangeList1); ++i)
    cellules.emplace_back(PlagesDe((*score)->rangeList1)[i].first, PlagesDe((*score)->rangeList1)[i].key);
  std::sort(cellules.begin(), cellules.end());
  EXPECT_EQ(cellules, (std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {0, 1}}));
}

}  // namespace
