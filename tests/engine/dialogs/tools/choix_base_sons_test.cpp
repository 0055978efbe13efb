// The score's sampled instruments moved to another sound bank, and whether any plays one.
#include "engine/dialogs/tools/ChoixBaseSons.h"

#include <gtest/gtest.h>

#include "engine/instruments/Instruments.h"
#include "engine/score/Document.h"
#include "support/PartitionGravee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class ChoixBaseSons : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    (*score)->instrumentClic = (*score)->instrumentCloche = -1;
  }
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  int16_t Instrument(int32_t numero) {
    const int16_t n = CreeInstrumentNumero(score, numero, "Son", 0);
    EXPECT_GE(n, 0);
    (*score)->instruments[n].numero = numero;
    return n;
  }
  int32_t Son(int16_t n) { return (*score)->instruments[n].numero; }
};

// Bank 3 keeps each sampled sound's program: 20257 (bank 2, program 7) becomes 20382; a sound
// below 20000 is no sampled sound and stays.
TEST_F(ChoixBaseSons, ASampledSoundMovesToTheBankWithItsProgram) {
  const int16_t a = Instrument(20257), b = Instrument(20000), c = Instrument(5);
  AppliqueBaseSons(score, 3);
  EXPECT_EQ(Son(a), 20382);
  EXPECT_EQ(Son(b), 20375);
  EXPECT_EQ(Son(c), 5);
  AppliqueBaseSons(score, 0);
  EXPECT_EQ(Son(a), 20007);
}

// The metronome's click and bell do not count.
TEST_F(ChoixBaseSons, OnlyAnInstrumentBesideTheMetronomesCountsAsPlayingASampledSound) {
  Instrument(5);
  EXPECT_FALSE(UtiliseSonsDigitaux(score));
  const int16_t clic = Instrument(20100);
  (*score)->instrumentClic = clic;
  EXPECT_FALSE(UtiliseSonsDigitaux(score));
  Instrument(20200);
  EXPECT_TRUE(UtiliseSonsDigitaux(score));
}

}  // namespace
