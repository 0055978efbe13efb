// The score's rhythm patterns: names unique without regard to case, default names, names cut
// on a character boundary, new patterns with the lines of the others' instruments, deep copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/links/Plages.h"
#include "engine/misc/Misc.h"
#include "engine/score/ListesPlages.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tablature/MotifsRythme.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class MotifsRythme : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(4); }
  void TearDown() override {
    LibereMotifsPartition(score);
    ScoreFixture::TearDown();
  }
  int16_t Nomme(const char* name) {
    const int16_t n = AjouteRythme(score, 0);
    EXPECT_GE(n, 0);
    NommeMotifRythme(score, n, name);
    return n;
  }
  // A line of `events` quarter notes on instrument `ins` appended to rhythm n.
  void Ligne(int16_t n, int16_t ins, const char* name, int events) {
    MotifRythme* r = GetRythme(score, n);
    const int16_t k = r->variantCount;
    if (r->variants == nullptr) r->variants = IxelNewHandleClear(0, FourCC("test"));
    IxelSetHandleSize(r->variants, (k + 1) * static_cast<int32_t>(sizeof(VarianteMotif)));
    r = GetRythme(score, n);
    VarianteMotif v{};
    std::snprintf(v.name, sizeof v.name, "%s", name);
    v.value = ins;
    v.events = IxelNewHandleClear(events * static_cast<int32_t>(sizeof(EvenementRecord)), FourCC("test"));
    for (int i = 0; i < events; ++i) InitSymbole(&reinterpret_cast<EvenementRecord*>(*v.events)[i], 36, 40320);
    v.eventCount = events;
    reinterpret_cast<VarianteMotif*>(*r->variants)[k] = v;
    r->variantCount = static_cast<int16_t>(k + 1);
  }
};

TEST_F(MotifsRythme, NamesCollideWithoutCaseAndDefaultsCountUpFromTheCount) {
  Nomme("Ryt 2");
  EXPECT_EQ(ChercheMotifRythme(score, "ryt 2"), 0);
  EXPECT_EQ(ChercheMotifRythme(score, "Ryt 3"), -1);
  Nomme("Ryt 3");
  const int16_t n = Nomme(nullptr);  // the count is 2: Ryt 2 and Ryt 3 are taken
  EXPECT_STREQ(GetRythme(score, n)->name, "Ryt 4");
  NommeMotifRythme(score, n, "");
  EXPECT_STREQ(GetRythme(score, n)->name, "Ryt 4");
}

// A name longer than 64 bytes keeps its whole characters only.
TEST_F(MotifsRythme, LongNamesAreCutOnACharacterBoundary) {
  struct Cas {
    std::string text, attendu;
  } const cas[] = {
      {std::string(70, 'a'), std::string(64, 'a')},
      {std::string(63, 'a') + "\xC3\xA9" + "b", std::string(63, 'a')},  // the e acute would be cut
      {std::string(62, 'a') + "\xC3\xA9" + "b", std::string(62, 'a') + "\xC3\xA9"},
      {"Samba", "Samba"},
  };
  const int16_t n = Nomme("x");
  for (const Cas& c : cas) {
    NommeMotifRythme(score, n, c.text.c_str());
    EXPECT_EQ(GetRythme(score, n)->name, c.attendu) << c.text.size();
  }
}

TEST_F(MotifsRythme, ANewPatternTakesTheOtherPatternsInstrumentsAndTheFirstTimeSignature) {
  Mesure(score, 0).signature.ActualTimeSignatureNumerator = 3;
  const int16_t a = Nomme("A"), b = Nomme("B");
  Ligne(a, 3, "Snare", 4);
  Ligne(a, 5, "Kick", 2);
  Ligne(b, 3, "Snare again", 1);
  Ligne(b, 7, "Hat", 8);
  const int16_t n = NouveauRythme(score);
  ASSERT_EQ(n, 2);
  const MotifRythme r = *GetRythme(score, n);
  EXPECT_STREQ(r.name, "Ryt 3");  // counting from the three patterns
  EXPECT_EQ(r.values[0], 1);
  EXPECT_EQ(r.values[1], 3);
  EXPECT_EQ(r.values[2], 4);
  ASSERT_EQ(r.variantCount, 3);
  const VarianteMotif* v = reinterpret_cast<const VarianteMotif*>(*r.variants);
  const int16_t instruments[3] = {3, 5, 7};
  const char* noms[3] = {"Snare", "Kick", "Hat"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(v[i].value, instruments[i]);
    EXPECT_STREQ(v[i].name, noms[i]);
    EXPECT_EQ(v[i].eventCount, 0);
    EXPECT_NE(v[i].events, nullptr);
  }
  // Without the flag the pattern has no line.
  const int16_t vide = GetMotifRythmePortee(score, false);
  EXPECT_EQ(GetRythme(score, vide)->variantCount, 0);
}

// A copy owns its lines: freeing it leaves the original whole (the sanitizer watches).
TEST_F(MotifsRythme, CopiesAreDeep) {
  const int16_t a = Nomme("A");
  Ligne(a, 3, "Snare", 4);
  MotifRythme copie{};
  ASSERT_TRUE(CopieMotifRythme(GetRythme(score, a), &copie));
  ASSERT_NE(copie.variants, GetRythme(score, a)->variants);
  LibereRythme(&copie);
  const VarianteMotif v = reinterpret_cast<const VarianteMotif*>(*GetRythme(score, a)->variants)[0];
  ASSERT_EQ(v.eventCount, 4);
  EXPECT_EQ(reinterpret_cast<const EvenementRecord*>(*v.events)[3].pitch, 36);
}

// A pattern copied into another score is a new entry there with lines of its own; the whole
// list duplicates the same way, and a score without patterns gives no list.
TEST_F(MotifsRythme, PatternsDuplicateIntoAnotherScore) {
  const int16_t a = Nomme("A");
  Ligne(a, 3, "Snare", 4);
  bool tableMade = false;
  PartitionHandle autre = testsupport::NewScoreOfMeasures(2, &tableMade);
  ASSERT_NE(autre, nullptr);
  EXPECT_EQ(DupliqueListeMotifs(autre), nullptr);
  Nomme("B");
  EXPECT_EQ(DupliqueMotifRythme(score, autre, 5), -1);
  EXPECT_EQ(NbRythmes(autre), 0);
  ASSERT_EQ(DupliqueMotifRythme(score, autre, a), 0);
  ASSERT_EQ(DupliqueMotifRythme(score, autre, a), 1);
  EXPECT_STREQ(GetRythme(autre, 1)->name, "A");
  EXPECT_NE(GetRythme(autre, 0)->variants, GetRythme(score, a)->variants);
  EXPECT_NE(GetRythme(autre, 0)->variants, GetRythme(autre, 1)->variants);
  VideMotifRythme(autre, 0);
  EXPECT_EQ(GetRythme(autre, 0)->variantCount, 0);
  EXPECT_EQ(GetRythme(autre, 1)->variantCount, 1);

  Handle liste = DupliqueListeMotifs(score);
  ASSERT_NE(liste, nullptr);
  ASSERT_EQ(IxelGetHandleSize(liste), 2 * static_cast<int32_t>(sizeof(MotifRythme)));
  const MotifRythme& copie = reinterpret_cast<const MotifRythme*>(*liste)[0];
  EXPECT_NE(copie.variants, GetRythme(score, a)->variants);
  EXPECT_EQ(copie.variantCount, 1);
  LibereListeMotifs(liste, 2);

  LibereMotifsPartition(autre);
  for (Handle h : (*autre)->measureTables) IxelDisposeHandle(h);
  IxelDisposeHandle(reinterpret_cast<Handle>(autre));
}

TEST_F(MotifsRythme, APatternIsUsedWhenARhythmRangePlaysIt) {
  Nomme("A");
  Nomme("B");
  EXPECT_FALSE(MotifUtiliseDansPartition(score, 1));
  (*score)->rangeList1 = NouvelleListePlages(1);
  ASSERT_NE((*score)->rangeList1, nullptr);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 0, 1, 1), 0);
  EXPECT_TRUE(MotifUtiliseDansPartition(score, 1));
  EXPECT_FALSE(MotifUtiliseDansPartition(score, 0));
  LibereListePlages(&(*score)->rangeList1);
}

}  // namespace
