// The engraver settings in the settings files: the block written and read back, engraver
// files of older versions, the block of the general preferences, and the native block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/stream/ChampsFlux.h"
#include "engine/files/PartitionFichier.h"
#include "engine/files/ReglagesGraveurCfg.h"
#include "support/FluxBytes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Takes over the handle: the text is copied out first, then the handle is disposed, so the caller
// must not use it again.
std::string Texte(Handle h) {
  std::string s(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return s;
}

ReglagesGraveur Lu(const std::string& texte) {
  ReglagesGraveur r;
  // Fills the struct with a pattern, so a field the reader fails to set shows up as 0x5555 instead
  // of passing for a zero.
  std::memset(&r, 0x55, sizeof r);
  LitTexteFichierGraveur(texte.data(), static_cast<int32_t>(texte.size()), &r);
  return r;
}

TEST(ReglagesGraveurCfg, BlockReadsBackWithFlagsAsZeroOrOne) {
  ReglagesGraveur r;
  InitReglagesGraveur(&r);
  // A flag that is neither 0 nor 1: it is written as 1, which is why the expected copy is changed
  // to 1 before the comparison.
  r.actif = 7;
  r.modeAmeliore = 0;
  r.ronde = -3;
  r.tripleCroche = 31;
  r.quadrupleCroche = 17;
  r.paroles = 32767;
  const std::string texte = Texte(TexteFichierGraveur(&r));
  EXPECT_EQ(texte.find("TAG_ENGRAVER_DEBUT"), 1u);
  EXPECT_LT(texte.find("ENGRAVEUR_ACTIF 1 "), texte.find("UNIT_RONDE -3 "));
  EXPECT_LT(texte.find("UNIT_MODE_AMELIORE 0 "), texte.find("UNIT_PAROLES 32767 "));
  EXPECT_NE(texte.find("TAG_ENGRAVER_FIN"), std::string::npos);
  ReglagesGraveur lu = Lu(texte);
  r.actif = 1;
  EXPECT_EQ(std::memcmp(&lu, &r, sizeof r), 0);
}

TEST(ReglagesGraveurCfg, OlderEngraverFilesReadWithTheOldRules) {
  ReglagesGraveur defaut;
  InitReglagesGraveur(&defaut);
  EXPECT_EQ(defaut.modeAmeliore, 1);
  // A shorter note value missing from the file takes the one before it: 50 for the sixteenth gives
  // 50, 50, 50, while 44 for the thirty-second gives 56, 44, 44, as nothing passes back to the
  // longer one. A missing improved mode reads as 0, although a new struct has 1.
  struct Cas {
    const char* texte;
    int16_t seizieme, trenteDeuxieme, soixanteQuatrieme;
    uint8_t ameliore;
  } cases[] = {
      {"TAG_ENGRAVER_DEBUT\n\tUNIT_DOUBLE_CROCHE 50\nTAG_ENGRAVER_FIN\n", 50, 50, 50, 0},
      {"TAG_ENGRAVER_DEBUT\n\tUNIT_TRIPLE_CROCHE 44\n\tUNIT_MODE_AMELIORE 1\nTAG_ENGRAVER_FIN\n", 56, 44, 44, 1},
      {"TAG_ENGRAVER_DEBUT UNIT_QUADRUPLE_CROCHE 30 OTHER 9 TAG_ENGRAVER_FIN", 56, 56, 30, 0},
      {"", 56, 56, 56, 0},
      {"TAG_ENGRAVER_DEBUT UNIT_DOUBLE_CROCHE", 0, 0, 0, 0},  // the value runs out: 0
  };
  for (const Cas& c : cases) {
    const ReglagesGraveur r = Lu(c.texte);
    EXPECT_EQ(r.doubleCroche, c.seizieme) << c.texte;
    EXPECT_EQ(r.tripleCroche, c.trenteDeuxieme) << c.texte;
    EXPECT_EQ(r.quadrupleCroche, c.soixanteQuatrieme) << c.texte;
    EXPECT_EQ(r.modeAmeliore, c.ameliore) << c.texte;
    EXPECT_EQ(r.noire, 120) << c.texte;
  }
}

TEST(ReglagesGraveurCfg, GeneralPreferencesSetTheGlobalDefault) {
  ResetReglagesGraveurDefaut();
  const std::string sans = "DebutPref\n\tIsCm 1\nFinPref\n";
  // Text without an engraver block still sets the default, to the standard values with the
  // engraver active.
  LitPreferencesGraveur(sans.data(), static_cast<int32_t>(sans.size()));
  ReglagesGraveur attendu;
  InitReglagesGraveurEtat(&attendu, true);
  EXPECT_EQ(std::memcmp(ReglagesGraveurDefaut(), &attendu, sizeof attendu), 0);
  const std::string avec = sans + "TAG_ENGRAVER_DEBUT\n\tENGRAVEUR_ACTIF 0\n\tUNIT_NOIRE 99\nTAG_ENGRAVER_FIN\n";
  LitPreferencesGraveur(avec.data(), static_cast<int32_t>(avec.size()));
  EXPECT_EQ(ReglagesGraveurDefaut()->actif, 0);
  EXPECT_EQ(ReglagesGraveurDefaut()->noire, 99);
  EXPECT_EQ(ReglagesGraveurDefaut()->tripleCroche, 48);  // not an engraver file: kept
  // The default is global, so it is put back for the tests that follow.
  ResetReglagesGraveurDefaut();
}

TEST(ReglagesGraveurCfg, NativeBlockIs42Bytes) {
  ReglagesGraveur r;
  InitReglagesGraveurEtat(&r, true);
  r.tripleCroche = 33;
  const auto octets = testsupport::BytesEcrits([&] { EcritReglagesGraveur(&r); });
  ASSERT_EQ(octets.size(), 42u);
  EXPECT_EQ(octets[0], 1);
  // 33 is 0x0021, so the high byte 0 comes first and 33 second.
  EXPECT_EQ(octets[28], 0);  // thirty-second, big-endian
  EXPECT_EQ(octets[29], 33);
  EXPECT_EQ(octets[32], 1);  // improved mode
  ReglagesGraveur lu{};
  // The setter returns the version it replaces, which is restored after the read so that other
  // tests are not affected.
  const int32_t version = SetReadVersion(2400);
  EXPECT_EQ(testsupport::LitOctets(octets, [&] { LitReglagesGraveur(&lu); }), 0);
  SetReadVersion(version);
  EXPECT_EQ(std::memcmp(&lu, &r, sizeof r), 0);
}

}  // namespace
