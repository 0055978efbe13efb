// The singing palette without the module's resources: the disable marker read as a number,
// the install page, and its button that re-enables the module or opens the product page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteVocalith.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Only the number 1, with spaces or a line end around it, disables the module.
TEST(PaletteVocalithMarqueur, OnlyTheNumberOneDisablesTheModule) {
  const struct {
    const char* texte;
    bool desactive;
  } cas[] = {{"1", true},    {" 1\n", true}, {"01", true},  {"1\r\n", true}, {"0", false},  {"2", false},
             {"1x", false},  {"-1", false},  {"1 1", false}, {"", false},     {"x1", false}, {"+1", false}};
  for (const auto& c : cas)
    EXPECT_EQ(TexteDesactiveVocalith(c.texte, static_cast<int64_t>(std::string(c.texte).size())), c.desactive)
        << "[" << c.texte << "]";
  EXPECT_FALSE(TexteDesactiveVocalith(nullptr, 3));
  const std::string long_(100, ' ');
  EXPECT_FALSE(TexteDesactiveVocalith((long_ + "1").c_str(), 101));
}

std::vector<std::string> gAdresses;
bool Adresse(const char* url) {
  gAdresses.push_back(url);
  return true;
}

class PaletteVocalithTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  testsupport::DossierUtilisateur utilisateur;

  void SetUp() override {
    utilisateur.Installe();
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    testsupport::SortieSyntheMuette();
    gAdresses.clear();
    SetOpenURLHandler(Adresse);
    ASSERT_NE(testsupport::NouveauDocumentMontre(docs), nullptr);
  }
  void TearDown() override {
    FermePaletteId(6025, false);
    SetOpenURLHandler(nullptr);
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
    utilisateur.Retire();
  }
  void Marqueur(const char* texte) const {
    FILE* f = std::fopen(utilisateur.Fichier("VCDisable.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(texte, f);
    std::fclose(f);
  }
  bool MarqueurPresent() const {
    FILE* f = std::fopen(utilisateur.Fichier("VCDisable.txt").c_str(), "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
  }
};

// The marker disables the module and singing; the install page shows its button and hides
// the slider; the button deletes the marker first, then opens the product page.
TEST_F(PaletteVocalithTest, TheInstallPageReenablesThenOpensTheProductPage) {
  Marqueur("1\n");
  ReglagesGeneraux().VocalithActivate = 1;
  EnregistrePalettes();
  EXPECT_TRUE(EstVocalithDesactive());
  EXPECT_EQ(ReglagesGeneraux().VocalithActivate, 0);
  OuvrePaletteId(6025);
  PaletteRecord* p = TrouvePalette(6025);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->Fenetre, nullptr);
  EXPECT_TRUE(EstPageInstallationVocalith());
  EXPECT_TRUE(IsItemVisible(p->Fenetre, 2));
  EXPECT_FALSE(IsItemVisible(p->Fenetre, 4));
  p->ProcClic(p->Fenetre, 2);
  EXPECT_FALSE(MarqueurPresent());
  EXPECT_FALSE(EstVocalithDesactive());
  EXPECT_TRUE(gAdresses.empty()) << "re-enabled, no page opened";
  EXPECT_TRUE(EstPageInstallationVocalith()) << "the module's resources are still missing";
  p->ProcClic(p->Fenetre, 2);
  ASSERT_EQ(gAdresses.size(), 1u);
  EXPECT_EQ(gAdresses[0].rfind("https://", 0), 0u) << gAdresses[0];
  EXPECT_NE(gAdresses[0].find("/en/vocalith.html"), std::string::npos) << gAdresses[0];
}

// A marker holding something else than the number 1 leaves the module on.
TEST_F(PaletteVocalithTest, AnotherMarkerLeavesTheModuleOn) {
  Marqueur("1; rm -rf /");
  ReglagesGeneraux().VocalithActivate = 1;
  EXPECT_FALSE(LitDesactivationVocalith());
  EXPECT_EQ(ReglagesGeneraux().VocalithActivate, 1);
  EXPECT_FALSE(OpenVocalithResources(true)) << "not installed";
}

}  // namespace
