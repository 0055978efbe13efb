// The quantize block of GENERAL.CFG: its keys read wherever they stand, the flags' low byte,
// the unset block and its defaults at the first use.
#include <gtest/gtest.h>

#include <string>

#include "app/prefs/ReglagesGenerauxCfg.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/tools/fit/Quantification.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
namespace reglagesqz {

// Checks how the quantization settings travel between general-preferences text and one shared
// record. The tests reset the record, feed text through the reader here or the block wrapper
// below, then compare the record field by field. The reset comes first so that keys absent from
// the text show up as -1 for the power and 0 for the rest.
bool Lit(const std::string& texte) { return LitTexteReglagesGeneraux(texte.data(), texte.size()); }
// Keys inside the preferences block of the file.
bool LitBloc(const std::string& cles) { return Lit("DebutPref\n" + cles + "FinPref\n"); }

// The text comes in a handle that the caller must dispose of. Its length is taken from the
// handle's size, so no terminator is needed, and the copy is made before the disposal.
std::string Ecrit() {
  Handle h = TexteBlocReglagesGeneraux();
  std::string texte(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  return texte;
}

bool Egaux(const ReglagesQuantification& a, const ReglagesQuantification& b) {
  return a.puissance == b.puissance && a.triolet == b.triolet && a.appogiature == b.appogiature &&
         a.tailleAppogiature == b.tailleAppogiature && a.staccato == b.staccato && a.tenuto == b.tenuto;
}

TEST(ReglagesQuantificationCfg, AFileWithoutTheBlockLeavesItUnsetUntilTheFirstUse) {
  ResetReglagesQuantification();
  ASSERT_TRUE(LitBloc("MidiVelociteMidi 1\n"));
  EXPECT_TRUE(Egaux(*GetReglagesQuantification(), {-1, 0, 0, 0, 0, 0}));
  // Applying turns the unset power -1 into 3 and the grace size 0 into 100, then hands the same
  // values to the engine's record.
  AppliqueReglagesQuantification();
  EXPECT_TRUE(Egaux(*GetReglagesQuantification(), {3, 0, 0, 100, 0, 0}));
  EXPECT_TRUE(Egaux(*GetReglagesMoteurQuantification(), {3, 0, 0, 100, 0, 0}));
}

TEST(ReglagesQuantificationCfg, KeysReadAnywhereAndFlagsKeepTheirLowByte) {
  // 256 is 0x100, whose low byte is 0, so that flag reads as off.
  struct Cas {
    const char* texte;
    ReglagesQuantification attendu;
  } cas[] = {
      {"QZ_TRIOLET 1\n", {-1, 1, 0, 0, 0, 0}},
      {"QZ_TRIOLET 256\n", {-1, 0, 0, 0, 0, 0}},
      {"QZ_STACCATO 1 \nOtherKey 4\nQZ_PUISSANCE 2\nQZ_TAILLE_APPOGIATURE 250\n", {2, 0, 0, 250, 1, 0}},
  };
  for (const Cas& c : cas) {
    ResetReglagesQuantification();
    ASSERT_TRUE(LitBloc(c.texte));
    EXPECT_TRUE(Egaux(*GetReglagesQuantification(), c.attendu)) << c.texte;
  }
}

TEST(ReglagesQuantificationCfg, TheWrittenBlockReadsBackWhole) {
  ResetReglagesQuantification();
  *GetReglagesQuantification() = ReglagesQuantification{5, 1, 1, 80, 0, 1};
  const std::string texte = Ecrit();
  EXPECT_NE(texte.find("TAG_QUANTIZE_DEBUT"), std::string::npos);
  EXPECT_LT(texte.find("QZ_PUISSANCE 5"), texte.find("QZ_TENUTO 1"));
  // Without this second reset the comparison could pass on the values left from the writing.
  ResetReglagesQuantification();
  ASSERT_TRUE(Lit(texte));
  EXPECT_TRUE(Egaux(*GetReglagesQuantification(), {5, 1, 1, 80, 0, 1}));
}

}  // namespace reglagesqz
}  // namespace
