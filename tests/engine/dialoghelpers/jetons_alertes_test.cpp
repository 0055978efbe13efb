/*
 * Checks the alert tokens, kept in a text file with one line for each key and number. Each test
 * works in a temporary configuration folder with the token file deleted, then writes, reads and
 * removes tokens through the helpers and compares the results or the raw file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/dialoghelpers/JetonsAlertes.h"
#include "support/TempFolder.h"

namespace {

class JetonsAlertes : public ::testing::Test {
 protected:
  testsupport::TempFolder base;
  std::string fichier;
  void SetUp() override {
    // Must come before the first token call: otherwise the deletion below would hit the file in
    // the user's own configuration folder.
    setenv("XDG_CONFIG_HOME", base.path.c_str(), 1);
    EffaceFichierJetons();
    fichier = base.path + "/Vorlane/Token.cfg";
  }
  std::string Contenu() {
    std::ifstream f(fichier);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(JetonsAlertes, OneLinePerKeyAndNumber) {
  EXPECT_FALSE(FichierJetonsExiste());
  EXPECT_FALSE(LitJetonAlerte("INFO", 12, nullptr));
  EcritJetonAlerte("INFO", 12, 1);
  EcritJetonAlerte("INFO", 13, 0);
  // Writing an existing token drops its old line and appends the new one, so 12 now follows 13.
  EcritJetonAlerte("INFO", 12, 1);
  EXPECT_EQ(Contenu(), "INFO 13 0\nINFO 12 1\n");
  int16_t v = -1;
  // Keys match whatever their case.
  EXPECT_TRUE(LitJetonAlerte("info", 12, &v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(LitJetonAlerte("INFO", 14, &v));

  // Removing an absent token keeps the same lines.
  EffaceJetonAlerte("INFO", 99);
  EXPECT_EQ(Contenu(), "INFO 13 0\nINFO 12 1\n");
  EffaceJetonSiPresent("INFO", 13);
  EXPECT_EQ(Contenu(), "INFO 12 1\n");

  EXPECT_TRUE(FichierJetonsExiste());
  EffaceFichierJetons();
  EXPECT_FALSE(FichierJetonsExiste());
  EXPECT_FALSE(LitJetonAlerte("INFO", 12, nullptr));
}

TEST_F(JetonsAlertes, DamagedLinesAreSkippedWithinBounds) {
  EcritJetonAlerte("INFO", 1, 1);
  {
    std::ofstream f(fichier, std::ios::app);
    f << std::string(5000, 'K') << " 7 1\n";  // a key longer than any buffer
    f << "broken line\n\n";
    f << "X 70000 1\n";                       // a number past 16 bits
    f << "INFO 2 1";                          // no end of line
  }
  int16_t v = 0;
  EXPECT_TRUE(LitJetonAlerte("INFO", 2, &v));
  EXPECT_TRUE(LitJetonAlerte("INFO", 1, &v));
  EXPECT_FALSE(LitJetonAlerte("broken", 0, &v));
  // Removal rewrites the file, and the last line must survive it although it had no end of line.
  EffaceJetonAlerte("INFO", 1);
  EXPECT_TRUE(LitJetonAlerte("INFO", 2, &v));
  EXPECT_FALSE(LitJetonAlerte("INFO", 1, &v));
}

}  // namespace
