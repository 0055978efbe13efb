// The singing palette without the module's resources: the disable marker read as a number,
// the install page, and its button that re-enables the module or opens the product page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "support/SourisMinutee.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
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

// Singer geometry: pan left to right, depth front to back; a drag to the stage's left edge
// gives pan 0, to the back depth 0 and the smallest figure.
TEST(PaletteVocalithGeometrie, SingersStandByTheirPanAndDepthAndADragPinsThemAtTheEdges) {
  const Rect scene{10, 0, 210, 216};  // sx = 1, sy = 1
  const Rect devant = RectChanteur(scene, 64, 127), fond = RectChanteur(scene, 64, 0);
  EXPECT_EQ(devant.bottom, 160);
  EXPECT_EQ(devant.right - devant.left, 32);
  EXPECT_EQ(devant.bottom - devant.top, 64);
  EXPECT_EQ(fond.bottom, 147);
  EXPECT_EQ(fond.right - fond.left, 24);  // 32 x 0.75
  EXPECT_LT(RectChanteur(scene, 0, 127).left, RectChanteur(scene, 127, 127).left);
  EXPECT_DOUBLE_EQ(FacteurChanteur(0), 0.75);
  int16_t pan = -1, prof = -1;
  PlaceChanteurSouris(scene, Point{150, 0}, Point{0, 0}, 127, &pan, &prof);
  EXPECT_EQ(pan, 0);
  PlaceChanteurSouris(scene, Point{10, 108}, Point{0, 0}, 64, &pan, &prof);
  EXPECT_EQ(prof, 0);
  EXPECT_EQ(pan, 64);
  PlaceChanteurSouris(scene, Point{32000, 32000}, Point{0, 0}, 0, &pan, &prof);
  EXPECT_EQ(pan, 127);
  EXPECT_EQ(prof, 127);
  // Where a singer stands is where a drag to its bottom centre puts it.
  const Rect r = RectChanteur(scene, 30, 90);
  PlaceChanteurSouris(scene, Point{r.bottom, static_cast<int16_t>((r.left + r.right) / 2)}, Point{0, 0}, 90, &pan, &prof);
  EXPECT_NEAR(pan, 30, 1);
  EXPECT_NEAR(prof, 90, 10);
}

// The module's resources in an install folder of the test's own (the build's resources linked
// into it): the palette opens its stage; a window made too small keeps 216 x 244; a click on a
// singer while singing is off turns it on; a singer dragged to the back left corner gets
// depth 0 and pan 0.
class PaletteVocalithScene : public PaletteVocalithTest {
 protected:
  testsupport::TempFolder installation;
  PorteeHandle chanteur = nullptr;
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(testsupport::BinaryDir() + "/resources"))
      fs::create_symlink(e.path(), fs::path(installation.path) / e.path().filename());
    fs::create_directories(installation.path + "/Vocalith/Data");
    FILE* f = std::fopen((installation.path + "/Vocalith/Data/Vocalith.rsr").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    setenv("WIXEL", (installation.path + "/").c_str(), 1);
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
    PaletteVocalithTest::SetUp();
    PartitionHandle score = docs[0]->currentScore;
    ASSERT_NE(score, nullptr);
    ASSERT_GT((*score)->staffCount, 0);
    chanteur = (*score)->staves[0];
    (*chanteur)->kind = TypePorteeNotation;
    (*chanteur)->sung = 1;
    (*chanteur)->pan = 64;
    (*chanteur)->volume = 127;
    (*chanteur)->playbackSwitch2 = 1;
  }
  void TearDown() override {
    PaletteVocalithTest::TearDown();
    setenv("WIXEL", (testsupport::BinaryDir() + "/resources/").c_str(), 1);
    InitDossiersInstallation(nullptr, 0);
  }
  // The global point of a point of the palette's window.
  static Point Global(DialogPtr d, Point local) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&d->window.port);
    LocalToGlobal(&local);
    SetPort(saved);
    return local;
  }
};

TEST_F(PaletteVocalithScene, TheStageTakesClicksAndDragsOfItsSingers) {
  ReglagesGeneraux().VocalithActivate = 0;
  EnregistrePalettes();
  OuvrePaletteId(6025);
  PaletteRecord* p = TrouvePalette(6025);
  ASSERT_NE(p, nullptr);
  DialogPtr d = p->Fenetre;
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(EstPageInstallationVocalith());
  EXPECT_FALSE(IsItemVisible(d, 2));
  EXPECT_TRUE(IsItemVisible(d, 4));
  // Too small a size keeps the smallest.
  PlaceFenetreVocalith(d, 100, 120);
  EXPECT_EQ(d->window.port.portRect.right - d->window.port.portRect.left, 216);
  EXPECT_EQ(d->window.port.portRect.bottom - d->window.port.portRect.top, 244);
  p->ProcDessine(d);  // follows the front document
  Rect scene{};
  GetDialogItemRect(d, 3, &scene);
  const Rect figure = RectChanteur(scene, 64, 127);
  const Point centre{static_cast<int16_t>((figure.top + figure.bottom) / 2), static_cast<int16_t>((figure.left + figure.right) / 2)};
  // A click (no button held) on the singer while singing is off turns it on.
  UpdatePlatformInputState(0, Global(d, centre), 0);
  p->ProcClic(d, 3);
  EXPECT_EQ(ReglagesGeneraux().VocalithActivate, 1);
  EXPECT_EQ((*chanteur)->pan, 64) << "a click moves nothing";
  // Pressed on the singer and dragged past the stage's top-left corner: pan 0, depth 0.
  {
    testsupport::SourisMinutee souris(Global(d, centre), 1,
                                      {{20, Global(d, Point{static_cast<int16_t>(scene.top - 40), static_cast<int16_t>(scene.left - 40)}), 1},
                                       {20, Global(d, Point{static_cast<int16_t>(scene.top - 40), static_cast<int16_t>(scene.left - 40)}), 0}});
    p->ProcClic(d, 3);
  }
  EXPECT_EQ((*chanteur)->pan, 0);
  EXPECT_EQ((*chanteur)->volume, 0);
  // The switch turns singing off again.
  const Rect interrupteur = RectInterrupteurVocalith(scene);
  UpdatePlatformInputState(0, Global(d, Point{static_cast<int16_t>(interrupteur.top + 10), static_cast<int16_t>(interrupteur.left + 10)}), 0);
  p->ProcClic(d, 3);
  EXPECT_EQ(ReglagesGeneraux().VocalithActivate, 0);
}

}  // namespace
