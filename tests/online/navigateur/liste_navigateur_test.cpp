// The browser's list: rows of the open folders, clicks on folder and entry rows, the selection
// of an entry by key, and the colours of folder rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "support/BrosseUnie.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class ListeNavigateur : public ::testing::Test {
 protected:
  void SetUp() override {
    d = testsupport::DialogOfItems({{kUserDialogItem, {10, 10, 170, 210}, nullptr}});
    ASSERT_NE(d, nullptr);
    InitNavigateurFichiers(d, 1, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, false);
    // The root holds r0; A (closed) holds a0 and B, which holds b0; C (open) holds c0.
    racine = AjouteDossierNavigateur(&b, "/", "", "", 0, -1, false);
    a = AjouteDossierNavigateur(&b, "/A/", "A", "A", 1, racine, false);
    bb = AjouteDossierNavigateur(&b, "/A/B/", "B", "B", 2, a, false);
    c = AjouteDossierNavigateur(&b, "/C/", "C", "C", 1, racine, true);
    SetOuvertDossierNavigateur(&b, c, true);
    const struct {
      const char* name;
      int16_t folder;
      const char* path;
    } entries[] = {{"c0", c, "/C/"}, {"b0", bb, "/A/B/"}, {"a0", a, "/A/"}, {"r0", racine, "/"}};
    int32_t key = 100;
    for (const auto& x : entries) {
      EntreeNavigateur e{};
      std::strcpy(e.nom, x.name);
      std::strcpy(e.nomFichier, x.name);
      std::strcpy(e.cheminDossier, x.path);
      e.dossier = x.folder;
      e.cle = key++;
      AjouteEntreeNavigateur(&b, &e);
    }
    ASSERT_NE(RemplitListeNavigateur(&b, 0, false), nullptr);
  }
  void TearDown() override {
    LibereNavigateur(&b);
    DisposeDialog(d);
  }
  // Each row as its entry's name or "[folder]".
  std::vector<std::string> Lignes() {
    std::vector<std::string> v;
    for (int16_t r = 0; r < NbLignesListe(b.liste); ++r) {
      const int16_t id = IdLigneNavigateur(&b, r);
      if (id >= kIdLigneDossier) {
        DossierNavigateur f;
        GetDossierNavigateur(&b, IndexDossierNavigateur(&b, id), &f);
        v.push_back(std::string("[") + f.nom + "]");
      } else {
        EntreeNavigateur e;
        GetEntreeNavigateur(&b, id, &e);
        v.push_back(e.nom);
      }
    }
    return v;
  }
  std::string Choisie() {
    const int16_t id = GetSelectionNavigateur(&b);
    if (id < 0 || id >= kIdLigneDossier) return std::to_string(id);
    EntreeNavigateur e;
    GetEntreeNavigateur(&b, id, &e);
    return e.nom;
  }
  Point Dans(int16_t row) {
    Rect r;
    GetListeLigneRect(b.liste, row, &r);
    return Point{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(r.left + 30)};
  }
  // A mouse-down taken from the queue (its click count makes a second one at once a double
  // click), then the browser's click on the row.
  int16_t Clic(int16_t row, bool* doubleClick) {
    PostEvent(mouseDown, 0);
    EventRecord e;
    EXPECT_TRUE(GetNextEvent(everyEvent, &e, 0));
    return ClicNavigateur(&b, 1, Dans(row), doubleClick);
  }
  DialogPtr d = nullptr;
  NavigateurFichiers b{};
  int16_t racine = -1, a = -1, bb = -1, c = -1;
};

using V = std::vector<std::string>;

TEST_F(ListeNavigateur, RowsShowWhatOpenFoldersHold) {
  EXPECT_EQ(Lignes(), (V{"r0", "[A]", "[C]", "c0"}));
  EXPECT_EQ(IdLigneNavigateur(&b, 1), kIdLigneDossier + a);
  EXPECT_EQ(LigneEntreeParNomNavigateur(&b, "c0"), 3);
  EXPECT_EQ(LigneEntreeParNomNavigateur(&b, "a0"), -1);  // inside a closed folder
  // Opening A shows its entry and B closed; the key of b0 opens B too and selects it.
  ASSERT_TRUE(MontreEntreeParCleNavigateur(&b, 101));
  EXPECT_EQ(Lignes(), (V{"r0", "[A]", "a0", "[B]", "b0", "[C]", "c0"}));
  EXPECT_EQ(Choisie(), "b0");
  EXPECT_FALSE(MontreEntreeParCleNavigateur(&b, 7));
  SelectionneEntreeParNomNavigateur(&b, "c0");
  EXPECT_EQ(Choisie(), "c0");
  // A refill keeps the selection on the same entry.
  RemplitListeNavigateur(&b, 2, false);
  EXPECT_EQ(Choisie(), "c0");
}

TEST_F(ListeNavigateur, FolderRowsToggleAndNeverReportADoubleClick) {
  bool double_ = true;
  EXPECT_EQ(Clic(1, &double_), -1);
  EXPECT_FALSE(double_);
  EXPECT_EQ(Lignes(), (V{"r0", "[A]", "a0", "[B]", "[C]", "c0"}));
  EXPECT_EQ(GetSelectionNavigateur(&b), kIdLigneDossier + a);
  double_ = true;
  EXPECT_EQ(Clic(1, &double_), -1);  // a second click at once
  EXPECT_FALSE(double_);
  EXPECT_EQ(Lignes(), (V{"r0", "[A]", "[C]", "c0"}));
  EXPECT_EQ(GetSelectionNavigateur(&b), kIdLigneDossier + a);
  // The selected folder toggles from outside too.
  BasculeDossierSelectionNavigateur(&b);
  EXPECT_EQ(Lignes().size(), 6u);

  const int16_t c0 = IdLigneNavigateur(&b, 5);
  EXPECT_EQ(Clic(5, &double_), c0);
  EXPECT_FALSE(double_);
  EXPECT_EQ(Clic(5, &double_), c0);
  EXPECT_TRUE(double_);
  EXPECT_EQ(b.selection, c0);
  EXPECT_EQ(Lignes().size(), 6u);
}


// Also in a port whose background is a theme's brush (a dialog's).
TEST_F(ListeNavigateur, FolderRowsTakeTheirColoursByParityAndMode) {
  testsupport::CurrentDrawingPort port(220, 40);
  PortRecord* liste = (*b.liste)->port;
  (*b.liste)->port = port.get();
  const struct {
    bool dark;
    bool brush;
    int16_t row;
    uint32_t colour;
  } cases[] = {{false, false, 1, 0xFFC060}, {false, false, 2, 0xFFCC90}, {true, false, 1, 0x606060},
               {true, false, 2, 0x404040},  {false, true, 1, 0xFFC060},  {true, true, 2, 0x404040}};
  for (const auto& k : cases) {
    SetPort(port.get());
    PixPatHandle brosse = testsupport::BrosseUnie(0xF2F1F0);
    BackPixPat(k.brush ? brosse : nullptr);
    DisposePixPat(brosse);
    const uint16_t avant = SetDarkModeActive(k.dark ? 1 : 0);
    Rect r{0, 0, 16, 200};
    DessineLigneNavigateur(kListDraw, false, &r, PackCell(Cell{k.row, 0}), 0, 0, b.liste);  // rows 1, 2: [A], [C]
    RGBColor px{};
    SetPort(port.get());
    GetCPixel(190, 8, &px);
    SetDarkModeActive(avant);
    const uint32_t seen = (static_cast<uint32_t>(px.red >> 8) << 16) | (static_cast<uint32_t>(px.green >> 8) << 8) |
                          static_cast<uint32_t>(px.blue >> 8);
    EXPECT_EQ(seen, k.colour) << k.dark << " " << k.brush << " " << k.row;
  }
  BackPixPat(nullptr);
  (*b.liste)->port = liste;
}

TEST_F(ListeNavigateur, ARefillKeepsTheTopRowWhileAPageFits) {
  for (int i = 0; i < 20; ++i) {
    EntreeNavigateur e{};
    std::snprintf(e.nom, sizeof e.nom, "x%02d", i);
    e.dossier = racine;
    AjouteEntreeNavigateur(&b, &e);
  }
  RemplitListeNavigateur(&b, 2, false);
  ASSERT_EQ(NbLignesListe(b.liste), 24);
  const int16_t page = static_cast<int16_t>(((*b.liste)->viewRect.bottom - (*b.liste)->viewRect.top) / 16);
  LScroll(0, 6, b.liste);
  RemplitListeNavigateur(&b, 2, false);
  EXPECT_EQ((*b.liste)->visible.top, 6);
  for (int i = 0; i < 12; ++i) SupprimeEntreeNavigateur(&b, 0);
  RemplitListeNavigateur(&b, 2, false);
  EXPECT_EQ((*b.liste)->visible.top, 12 - page);
}

}  // namespace
