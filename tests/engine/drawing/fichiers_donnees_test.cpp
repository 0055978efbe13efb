#include "engine/hooks/RappelsModules.h"
#include "engine/drawing/FichiersDonnees.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::vector<std::string> gEchecs;
bool gOui = false;

class FichiersDonnees : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    gEchecs.clear();
    gOui = true;
    RappelsFichiersDonnees r{};
    r.confirme = [](int16_t) { return gOui; };
    r.echecEcriture = [](const char* name) { gEchecs.push_back(name); };
    r.editeTexte = [](const char* text, const char*, int16_t, const char*) {
      std::string s = std::string(text) + " edited";
      Ptr p = IxelNewPtr(static_cast<int32_t>(s.size() + 1), FourCC("test"));
      std::memcpy(p, s.c_str(), s.size() + 1);
      return p;
    };
    InstalleRappelsFichiersDonnees(r);
  }
  void TearDown() override {
    InstalleRappelsFichiersDonnees(RappelsFichiersDonnees{});
  }
  static std::string Lit(const char* name) {
    Ptr p = LitFichierDonnees(name);
    std::string s(p);
    IxelDisposePtr(p);
    return s;
  }
};

TEST_F(FichiersDonnees, UserCopyWrittenReadEditedAndDeleted) {
  const char* nom = "tessaro_test_absent.cfg";
  EXPECT_EQ(Lit(nom), "");
  EXPECT_FALSE(FichierDonneesUtilisateurExiste(nom));
  const std::string long_(40000, 'a');
  ASSERT_TRUE(EcritFichierDonnees(nom, long_.c_str()));
  EXPECT_TRUE(FichierDonneesUtilisateurExiste(nom));
  EXPECT_EQ(Lit(nom), long_);
  ASSERT_TRUE(EcritFichierDonnees(nom, "x"));
  EditeFichierDonnees(nom);
  EXPECT_EQ(Lit(nom), "x edited");
  gOui = false;
  EditeFichierDonnees(nom);
  EXPECT_FALSE(SupprimeFichierDonnees(nom));
  EXPECT_EQ(Lit(nom), "x edited");
  gOui = true;
  EXPECT_TRUE(SupprimeFichierDonnees(nom));
  EXPECT_FALSE(FichierDonneesUtilisateurExiste(nom));
  EXPECT_EQ(Lit(nom), "");
  EXPECT_TRUE(gEchecs.empty());
}

TEST_F(FichiersDonnees, WriteFailureIsReported) {
  EXPECT_FALSE(EcritFichierDonnees("no-such-folder/vorweb.cfg", "text"));
  EXPECT_EQ(gEchecs, std::vector<std::string>{"no-such-folder/vorweb.cfg"});
}

}  // namespace
