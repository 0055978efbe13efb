// The dock palette: the bar's window on each edge, which palettes keep a window while docked,
// docking and undocking with the floating layout written to PalettesAfterDock.cfg and read back,
// the bar's place kept in the preferences, the sized-icon cache file's version, and the Windows
// menu while docked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/ServicesDock.h"
#include "engine/drawing/Curseurs.h"
#include "engine/language/Messages.h"
#include "engine/prefs/PrefsGenerales.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

TEST(PaletteDockPlace, TheBarTakesItsEdgeBelowTheMenuBar) {
  const Rect ecran{0, 0, 1080, 1920};
  struct Cas {
    int32_t position;
    Rect rect;
    int32_t longueur;
  } cas[] = {
      {kDockTop, {22, 0, 159, 1918}, 1918},
      {kDockLeft, {22, 0, 1078, 137}, 1056},
      {kDockRight, {22, 1783, 1078, 1920}, 1056},
      {kDockBottom, {943, 0, 1080, 1918}, 1918},
      {7, {943, 0, 1080, 1918}, 1918},  // any other edge is the bottom
  };
  for (const Cas& c : cas) {
    Rect r{};
    EXPECT_EQ(RectFenetreDock(&ecran, 22, c.position, 137, &r), c.longueur) << c.position;
    EXPECT_EQ(r.left, c.rect.left) << c.position;
    EXPECT_EQ(r.top, c.rect.top) << c.position;
    EXPECT_EQ(r.right, c.rect.right) << c.position;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.position;
  }
}

class PaletteDockTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  int16_t langue = -1;

  void SetUp() override {
    utilisateur.Installe();
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    EnregistrePalettes();
    GetDockSettings()->position = kDockTop;
    GetDockSettings()->height = 100;
  }
  void TearDown() override {
    DesactiveDock(false);
    for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
      if (p->Ouverte != 0) FermePalette(p, false);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
    utilisateur.Retire();
  }
  static bool Ouverte(int16_t id) { return IsPaletteOuverte(id); }
  std::string Texte(const char* nom) const { return testsupport::ReadFileText(utilisateur.Fichier(nom)); }
};

TEST_F(PaletteDockTest, OnlyTheListedPalettesKeepAWindowWhileDocked) {
  struct Cas {
    int16_t id;
    bool flottant, docke;
  } cas[] = {{6007, true, true}, {6031, false, true}, {7016, true, true}, {6002, true, false},
             {6008, true, true}, {6033, true, true}, {6034, true, false}, {7015, true, false}};
  for (const Cas& c : cas) EXPECT_EQ(EstPaletteHorsDock(c.id), c.flottant) << c.id;
  ActiveDock(false);
  ASSERT_TRUE(IsDockActive());
  for (const Cas& c : cas) EXPECT_EQ(EstPaletteHorsDock(c.id), c.docke) << c.id;
}

// Docking keeps the floating layout in PalettesAfterDock.cfg and closes the palettes shown in the
// bar; undocking opens them again where they were; each step twice changes nothing.
TEST_F(PaletteDockTest, DockingAndUndockingKeepTheFloatingLayout) {
  DesactiveDock(true);  // floating: nothing
  EXPECT_FALSE(IsDockActive());
  EXPECT_FALSE(FileExists(utilisateur.Fichier(kFichierApresDock).c_str()));
  OuvrePaletteId(6002);
  OuvrePaletteId(6007);
  ASSERT_TRUE(Ouverte(6002));
  ASSERT_TRUE(Ouverte(6007));
  const Rect avant = TrouvePalette(6002)->Position;

  ActiveDock(true);
  ASSERT_TRUE(IsDockActive());
  DockBar* bar = GetDockWindow();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->thickness, 100);
  EXPECT_EQ(bar->position, kDockTop);
  PaletteRecord* dock = TrouvePalette(6031);
  ASSERT_NE(dock, nullptr);
  ASSERT_NE(dock->Fenetre, nullptr);
  EXPECT_TRUE(EstFenetreDock(&dock->Fenetre->window));
  EXPECT_EQ(EpaisseurDock(), 100);
  EXPECT_FALSE(Ouverte(6002)) << "shown in the bar only";
  EXPECT_TRUE(Ouverte(6007)) << "the help line keeps its window";

  // The file: "DebugPalette", a section per palette newest first, "FinPalette" closing each and
  // the whole, then the user palettes.
  const std::string texte = Texte(kFichierApresDock);
  const size_t debut = texte.find("DebugPalette");
  ASSERT_NE(debut, std::string::npos);
  std::vector<size_t> places;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    const size_t at = texte.find(std::string(p->Nom) + " ", debut);
    ASSERT_NE(at, std::string::npos) << p->Nom;
    places.push_back(at);
  }
  for (size_t i = 1; i < places.size(); ++i) EXPECT_LT(places[i - 1], places[i]) << i;
  size_t fins = 0;
  for (size_t at = texte.find("FinPalette "); at != std::string::npos; at = texte.find("FinPalette ", at + 1)) ++fins;
  EXPECT_EQ(fins, places.size() + 1);
  EXPECT_NE(texte.find("DebutPaletteUser"), std::string::npos);
  const size_t dernierFin = texte.rfind("FinPalette ");
  EXPECT_LT(dernierFin, texte.find("DebutPaletteUser"));

  ActiveDock(true);  // docked: nothing
  EXPECT_EQ(GetDockWindow(), bar);
  EXPECT_EQ(Texte(kFichierApresDock), texte);

  DesactiveDock(true);
  EXPECT_FALSE(IsDockActive());
  EXPECT_EQ(GetDockWindow(), nullptr);
  EXPECT_EQ(TrouvePalette(6031)->Fenetre, nullptr);
  EXPECT_EQ(EpaisseurDock(), 0);
  ASSERT_TRUE(Ouverte(6002));
  EXPECT_EQ(TrouvePalette(6002)->Position.left, avant.left);
  EXPECT_EQ(TrouvePalette(6002)->Position.top, avant.top);
  EXPECT_TRUE(Ouverte(6007));
}

// The bar dragged to the right edge: its place becomes "DockPosition", saved with the
// preferences, and its thickness "DockHeight".
TEST_F(PaletteDockTest, TheBarsPlaceAtTheUndockIsKept) {
  ActiveDock(false);
  DockBar* bar = GetDockWindow();
  ASSERT_NE(bar, nullptr);
  RedimensionneBarreDock(bar, kDockRight, 0x8000, 120);
  // "DockPosition" still top: the undock gives the bar the preference first, then reads it back.
  GetDockSettings()->position = kDockRight;
  const int32_t sauvegardes = NbSauvegardesSetupTheme();
  DesactiveDock(false);
  EXPECT_EQ(GetDockSettings()->position, kDockRight);
  EXPECT_EQ(GetDockSettings()->height, 120);
  EXPECT_GT(NbSauvegardesSetupTheme(), sauvegardes);
  int16_t position = -1, epaisseur = -1;
  GetPlaceDock(&position, &epaisseur);
  EXPECT_EQ(position, kDockRight);
  EXPECT_EQ(epaisseur, 120);
  GetPlaceDock(nullptr, nullptr);
}

// The sized renderings are kept between dockings, and the bar's thickness at the undock.
TEST_F(PaletteDockTest, DockingKeepsTheSizedRenderingsBetweenOpenings) {
  ActiveDock(false);
  DockBar* bar = GetDockWindow();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->resources, nullptr);
  EXPECT_TRUE(DockIconCacheChanged());
  EXPECT_EQ(bar->thickness, 100);
  DockIconDef* text = DockFindIcon(130);
  ASSERT_NE(text->image, nullptr);
  PortRecord* rendu = DockRenderIcon(bar, 130, text->image, text->blackFlag, text->margins, 33, 33, 0, 0, 0, 0, 0);
  ASSERT_NE(rendu, nullptr);
  DisposePort(reinterpret_cast<GrafPtr>(rendu));
  const int32_t entries = bar->resources->renderCache->entryCount;
  EXPECT_GE(entries, 1);
  bar->thickness = 90;  // as a resize leaves it
  DesactiveDock(false);
  EXPECT_EQ(GetDockWindow(), nullptr);
  EXPECT_EQ(GetDockSettings()->height, 90);
  EXPECT_EQ(DockFindIcon(130)->image, nullptr);
  EXPECT_TRUE(FileExists(utilisateur.Fichier(kDockZoomIconCacheFile).c_str()));

  // The icons come from DockIconCache.dat, so the renderings are read back.
  ActiveDock(false);
  bar = GetDockWindow();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(DockIconCacheChanged());
  // The bar drawn in its window renders more of them.
  EXPECT_GE(bar->resources->renderCache->entryCount, entries);
  EXPECT_EQ(bar->resources->renderCache->byteLimit, kDockRenderCacheBytes);
}

// The idle step keeps a side bar as long as the docking made it (below the menu bar).
TEST_F(PaletteDockTest, TheIdleStepKeepsASideBarsLength) {
  GetDockSettings()->position = kDockLeft;
  ActiveDock(false);
  ASSERT_TRUE(IsDockActive());
  const int32_t longueur = GetDockWindow()->length;
  SetAppActive(true);
  IdlePaletteDock(nullptr);
  EXPECT_EQ(GetDockWindow()->length, longueur);
  EXPECT_EQ(GetDockWindow()->position, kDockLeft);
}

// A thickness preference out of the bar's range docks at the nearest one it allows.
TEST_F(PaletteDockTest, AnOutOfRangeThicknessStillDocks) {
  for (const int32_t t : {0, -5, 5000}) {
    GetDockSettings()->height = t;
    ActiveDock(false);
    ASSERT_TRUE(IsDockActive()) << t;
    EXPECT_EQ(GetDockWindow()->thickness, t > 0 ? kDockMaxThickness : kDockMinThickness) << t;
    DesactiveDock(false);
  }
}

// A sized-icon cache of another version is not read and is written again as version 7.
TEST_F(PaletteDockTest, AnIconCacheOfAnotherVersionIsIgnoredAndRewritten) {
  const std::string chemin = utilisateur.Fichier(kDockZoomIconCacheFile);
  BlockCache* ancien = NewBlockCache(0, 0, nullptr);
  ASSERT_NE(ancien, nullptr);
  const char cle[] = "cle", valeur[] = "valeur";
  BlockCacheInsert(ancien, 7, sizeof cle, cle, sizeof valeur, valeur);
  FILE* f = std::fopen(chemin.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(SaveBlockCache(f, 6, ancien));
  std::fclose(f);
  DisposeBlockCache(ancien);

  // The icons' own cache is made first so that the renderings are not stale.
  ActiveDock(false);
  DesactiveDock(false);
  ActiveDock(false);
  ASSERT_NE(GetDockWindow(), nullptr);
  DockResources* r = GetDockWindow()->resources;
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->renderCache, nullptr);
  EXPECT_EQ(BlockCacheFind(r->renderCache, 7, sizeof cle, cle), nullptr);
  DesactiveDock(false);
  const std::vector<uint8_t> octets = testsupport::ReadFile(chemin);
  ASSERT_GE(octets.size(), 8u);
  EXPECT_EQ(octets[0] | octets[1] << 8 | octets[2] << 16 | static_cast<uint32_t>(octets[3]) << 24, kBlockCacheMagic);
  EXPECT_EQ(octets[4] | octets[5] << 8 | octets[6] << 16 | octets[7] << 24, 7);

  // A file cut inside its second entry leaves the cache without the first one too.
  BlockCache* deux = NewBlockCache(0, 0, nullptr);
  ASSERT_NE(deux, nullptr);
  const char cle2[] = "seconde";
  BlockCacheInsert(deux, 7, sizeof cle, cle, sizeof valeur, valeur);
  BlockCacheInsert(deux, 8, sizeof cle2, cle2, sizeof valeur, valeur);
  f = std::fopen(chemin.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(SaveBlockCache(f, 7, deux));
  std::fclose(f);
  DisposeBlockCache(deux);
  std::vector<uint8_t> court = testsupport::ReadFile(chemin);
  court.resize(court.size() - 3);
  f = std::fopen(chemin.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(court.data(), 1, court.size(), f);
  std::fclose(f);
  ActiveDock(false);
  ASSERT_NE(GetDockWindow(), nullptr);
  EXPECT_EQ(BlockCacheFind(GetDockWindow()->resources->renderCache, 7, sizeof cle, cle), nullptr);
  DesactiveDock(false);

  // A whole file of version 7 is read.
  deux = NewBlockCache(0, 0, nullptr);
  ASSERT_NE(deux, nullptr);
  BlockCacheInsert(deux, 7, sizeof cle, cle, sizeof valeur, valeur);
  f = std::fopen(chemin.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(SaveBlockCache(f, 7, deux));
  std::fclose(f);
  DisposeBlockCache(deux);
  ActiveDock(false);
  ASSERT_NE(GetDockWindow(), nullptr);
  EXPECT_NE(BlockCacheFind(GetDockWindow()->resources->renderCache, 7, sizeof cle, cle), nullptr);
}

// Docked, the Windows menu loses the palettes' items and gains "Reset the palettes" after the
// second; each docked item stands for its floating one.
TEST_F(PaletteDockTest, TheWindowsMenuWhileDocked) {
  MenuRef menu = GetMenuHandle(1006);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> flottant;
  char texte[256];
  for (int16_t i = 1; i <= 44; ++i) {
    GetMenuItemTextUTF8(menu, i, texte, sizeof texte);
    flottant.emplace_back(texte);
  }
  ActiveDock(false);
  ASSERT_TRUE(IsDockActive());
  menu = GetMenuHandle(1006);
  ASSERT_NE(menu, nullptr);
  // No score open: the windows' first place (18) is gone too.
  ASSERT_EQ(CountMenuItems(menu), 17);
  GetMenuItemTextUTF8(menu, 3, texte, sizeof texte);
  EXPECT_STREQ(texte, "Reset the palettes");
  int montres = 0;
  const int16_t attendu[] = {1, 2, 0, 4, 5, 6, 7, 25, 31, 36, 37, 38, 39, 40, 41, 42, 43, 44};
  for (int16_t i = 1; i <= 18; ++i) {
    int16_t m = 1006, item = i;
    ItemMenuHorsDock(&m, &item);
    if (attendu[i - 1] == 0) {
      EXPECT_EQ(m, 141);
      EXPECT_EQ(item, 11);
      continue;
    }
    EXPECT_EQ(m, 1006);
    EXPECT_EQ(item, attendu[i - 1]) << i;
    // Items without a command are hidden (no text); the others are the floating ones.
    if (i <= 17) {
      GetMenuItemTextUTF8(menu, i, texte, sizeof texte);
      if (texte[0] != 0) {
        EXPECT_EQ(texte, flottant[static_cast<size_t>(item - 1)]) << i;
        ++montres;
      }
    }
  }
  EXPECT_EQ(montres, 10) << "the dock, the jukebox, the album, the video tutorials, the style presets, the page map, "
                             "the user palettes, the MIDI meter, the keyboard and singing";
  int16_t m = 1006, item = 20;
  ItemMenuHorsDock(&m, &item);
  EXPECT_EQ(item, 46) << "the listed windows follow";
  m = 1004;
  item = 5;
  ItemMenuHorsDock(&m, &item);
  EXPECT_EQ(item, 5) << "other menus are left alone";

  DesactiveDock(false);
  m = 1006;
  item = 3;
  ItemMenuHorsDock(&m, &item);
  EXPECT_EQ(m, 1006);
  EXPECT_EQ(item, 3);
  menu = GetMenuHandle(1006);
  GetMenuItemTextUTF8(menu, 3, texte, sizeof texte);
  EXPECT_EQ(texte, flottant[2]);
}

}  // namespace

// Docked, a palette item's help is its palette's own text (the pen: entry 25 of list 1026),
// cut to the buffer; an unknown palette gives none.
TEST_F(PaletteDockTest, APaletteItemsHelpComesFromItsPalette) {
  ActiveDock(false);
  ASSERT_NE(GetDockWindow(), nullptr);
  const std::string attendu = GetChaineListe(1026, 25);
  ASSERT_FALSE(attendu.empty());
  char aide[512] = "x";
  AideItemPalette(6000, 2, aide, sizeof aide);
  EXPECT_EQ(std::string(aide), attendu);
  char court[5] = "";
  AideItemPalette(6000, 2, court, sizeof court);
  EXPECT_EQ(std::string(court), attendu.substr(0, 4));
  AideItemPalette(4242, 2, aide, sizeof aide);
  EXPECT_STREQ(aide, "");
}

// The dock's note size is the note-look palette's; the number typed over the cell is kept to
// 20..200.
TEST_F(PaletteDockTest, TheNoteSizeIsTheNoteLookPalettesAndIsTypedWithinItsRange) {
  SetTailleNotes(150);
  EXPECT_EQ(GetEchelleNotePalette(), 150);
  SetEchelleNotePalette(90);
  EXPECT_EQ(GetTailleNotes(), 90);
  PortRecord* port = NewOffscreenPort(100, 40, 32, 1);
  ASSERT_NE(port, nullptr);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(port);
  const Rect champ{8, 20, 22, 50};
  struct Cas {
    const char* touches;
    int32_t attendu;
  };
  for (const Cas& c : {Cas{"80\r", 80}, Cas{"250\r", 200}, Cas{"5\r", 20}}) {
    FlushEvents(everyEvent, 0);
    for (const char* k = c.touches; *k != 0; ++k) PostEvent(keyDown, static_cast<uint8_t>(*k));
    EXPECT_EQ(SaisitNombreDansRect(&champ, GetTailleNotes(), 20, 200), c.attendu) << c.touches;
  }
  SetPort(avant);
  DisposePort(port);
  SetEchelleNotePalette(100);
}
