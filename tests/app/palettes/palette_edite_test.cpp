// The edit palette: its tool buttons and the raw mode they set, the loupe's click and hold,
// the return to note input and the users' site button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Menus.h"
#include "engine/editing/Editing.h"
#include "engine/score/Document.h"
#include "support/ScoreHelpers.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/score/TableMesures.h"
#include "support/DrawingPort.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

int16_t EtatBouton(int16_t item) { return EtatItemPalette(TrouvePalette(6000), item); }

// A click on a tool sets its mode, a click on the chosen tool leaves none and every button
// plain; the service buttons keep the mode.
TEST(PaletteEdite, ToolButtonsToggleTheirModeAndShowIt) {
  EnregistrePalettes();
  struct Cas {
    int16_t item, mode, bouton;
  } const cas[] = {{3, 4, 3}, {3, 0, 0}, {6, 5, 6}, {4, 2, 4}, {2, 1, 2}, {2, 0, 0}, {5, 3, 5}, {2, 1, 2}};
  for (const Cas& c : cas) {
    ExecuteItemPalette(6000, c.item);
    EXPECT_EQ(GetModeEditionBrut(), c.mode) << "item " << c.item;
    for (int16_t i = 2; i <= 11; ++i) EXPECT_EQ(EtatBouton(i), i == c.bouton ? 1 : 0) << "item " << c.item << " button " << i;
  }
  SetOpenURLHandler([](const char*) { return true; });
  ExecuteItemPalette(6000, 10);
  SetOpenURLHandler(nullptr);
  EXPECT_EQ(GetModeEditionBrut(), 1);
}

// Applying the palettes (inject) starts with no bar line, jump or clef tool chosen; a palette
// choosing what the next note becomes brings back note input, but not over inject.
TEST(PaletteEdite, InjectClearsTheSymbolChoicesAndNoteChoicesKeepIt) {
  EnregistrePalettes();
  ExecuteItemPalette(6005, 2);
  ASSERT_NE(GetTypeBarrePalette(), 0);
  ExecuteItemPalette(6000, 5);
  EXPECT_EQ(GetModeEditionBrut(), 3);
  EXPECT_EQ(GetTypeBarrePalette(), 0);
  ExecuteItemPalette(6018, 2);
  ASSERT_TRUE(GetInsertionCle());
  SetModeEditionCourant(1);
  ExecuteItemPalette(6000, 5);
  EXPECT_FALSE(GetInsertionCle());
  ReprendModeInsertion();
  EXPECT_EQ(GetModeEditionBrut(), 3);
  for (const int16_t brut : {0, 2, 4, 5, 11}) {
    SetModeEditionCourant(brut);
    ReprendModeInsertion();
    EXPECT_EQ(GetModeEditionBrut(), 1) << brut;
  }
}

uint32_t gTicksLoupe = 0;
uint32_t HorlogeLoupe() { return gTicksLoupe++; }

// The loupe: a press shorter than 20 ticks toggles the zoom tool; a longer one zooms the
// front score by the mouse's travel up (one unit of 1/72 per pixel) and keeps the mode.
class LoupeEdite : public testsupport::FenetreShellDefilee {};

TEST_F(LoupeEdite, TheLoupeTogglesOnAShortPressAndZoomsWhileHeld) {
  EnregistrePalettes();
  gTicksLoupe = 0;
  SetHorlogeEdite(HorlogeLoupe);
  const Point court[3] = {{100, 50}, {100, 50}, {100, 50}};
  SetSuiviSouris(court, 3);
  ExecuteItemPalette(6000, 7);
  EXPECT_EQ(GetModeEditionBrut(), 11);
  EXPECT_EQ(EtatBouton(7), 1);
  SetSuiviSouris(court, 3);
  ExecuteItemPalette(6000, 7);
  EXPECT_EQ(GetModeEditionBrut(), 0);

  SetModeEditionCourant(1);
  const int16_t avant = (*d->currentScore)->resolutionH;
  std::vector<Point> tenue(19, Point{100, 50});
  for (const int16_t v : {100, 100, 70, 70}) tenue.push_back(Point{v, 50});
  gTicksLoupe = 0;
  SetSuiviSouris(tenue.data(), static_cast<int32_t>(tenue.size()));
  ExecuteItemPalette(6000, 7);
  EXPECT_EQ((*d->currentScore)->resolutionH, avant + 30);
  EXPECT_EQ(GetModeEditionBrut(), 1) << "a held loupe keeps the mode";
  // Dragged far down, the zoom stops at its smallest.
  std::vector<Point> loin(19, Point{100, 50});
  for (const int16_t v : {100, 100, 2000, 2000}) loin.push_back(Point{v, 50});
  gTicksLoupe = 0;
  SetSuiviSouris(loin.data(), static_cast<int32_t>(loin.size()));
  ExecuteItemPalette(6000, 7);
  EXPECT_EQ((*d->currentScore)->resolutionH, 12);
  SetSuiviSouris(nullptr, 0);
  SetHorlogeEdite(nullptr);
}

// Docked, the held loupe shows the zoom it reaches in the dock's text, in percent.
TEST_F(LoupeEdite, TheHeldLoupeShowsTheZoomInTheDock) {
  EnregistrePalettes();
  ActiveDock(false);
  ASSERT_NE(GetDockWindow(), nullptr);
  SetModeEditionCourant(1);
  (*d->currentScore)->resolutionH = 72;
  std::vector<Point> tenue(19, Point{100, 50});
  for (const int16_t v : {100, 100, 64, 64}) tenue.push_back(Point{v, 50});
  gTicksLoupe = 0;
  SetHorlogeEdite(HorlogeLoupe);
  SetSuiviSouris(tenue.data(), static_cast<int32_t>(tenue.size()));
  ExecuteItemPalette(6000, 7);
  SetSuiviSouris(nullptr, 0);
  SetHorlogeEdite(nullptr);
  ASSERT_EQ((*d->currentScore)->resolutionH, 108);
  const char* texte = GetDockWindow()->info.text;
  ASSERT_NE(texte, nullptr);
  EXPECT_STREQ(texte, "150%");
  DesactiveDock(false);
}

// The loupe's face shows the front score's zoom: drawn again at another zoom, only the new
// figure shows (the shipped theme's face lets the old one through unless it is erased).
TEST_F(LoupeEdite, TheLoupeDrawnAgainShowsOnlyTheNewZoomFigure) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  InstallThemes();
  ASSERT_EQ(SetCurrentTheme("Ubuntu 9.1"), 1);
  const Rect r{0, 0, 32, 32};
  const Rect tout{0, 0, 40, 40};
  auto Pixels = [&](std::initializer_list<int16_t> zooms) {
    testsupport::CurrentDrawingPort port(40, 40);
    EraseRect(&tout);
    for (const int16_t z : zooms) {
      (*d->currentScore)->resolutionH = z;
      DessineItemEdite(7, &r);
    }
    std::vector<uint32_t> px;
    for (int16_t y = r.top; y < r.bottom; ++y)
      for (int16_t x = r.left; x < r.right; ++x) {
        RGBColor c{};
        GetCPixel(x, y, &c);
        px.push_back(static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8));
      }
    return px;
  };
  const std::vector<uint32_t> seul = Pixels({57});
  ASSERT_NE(Pixels({72}), seul) << "the figure shows on the face";
  EXPECT_EQ(Pixels({72, 57}), seul);
  EXPECT_EQ(Pixels({57, 72, 57}), seul);
  DisposeCurrentTheme();
}

std::vector<std::string> gAdressesOuvertes;
bool Ouvre(const char* url) {
  gAdressesOuvertes.emplace_back(url);
  return true;
}

// The users' site is opened only for an http or https address without blanks.
TEST(PaletteEdite, TheUsersSiteOpensOnlyAWebAddress) {
  SetOpenURLHandler(Ouvre);
  struct Cas {
    const char* adresse;
    bool ouverte;
  } const cas[] = {{"https://community.example.org/", true}, {"http://example.org", true},
                   {"file:///etc/passwd", false},            {"mailto:a@example.org", false},
                   {"https://a b.org", false},               {"", false},
                   {"example.org", false}};
  for (const Cas& c : cas) {
    gAdressesOuvertes.clear();
    SetAdresseSiteUtilisateurs(c.adresse);
    OuvreSiteUtilisateurs();
    ASSERT_EQ(gAdressesOuvertes.size(), c.ouverte ? 1u : 0u) << c.adresse;
    if (c.ouverte) {
      EXPECT_EQ(gAdressesOuvertes[0], c.adresse);
    }
  }
  SetOpenURLHandler(nullptr);
}

}  // namespace

namespace {

// The smallest stored width: 1000 without measures; scaling to 500 from a smallest width of
// 1000 halves every width, each held to 20..8000.
TEST(PaletteEditeLargeurs, TheSmallestWidthAndTheScalingOfEveryMeasure) {
  DocumentUnePartition doc;
  ASSERT_NE(doc.score, nullptr);
  EXPECT_EQ(LargeurMesureMin(doc.doc), 1000);
  while ((*doc.score)->measureTableCount < 4) InsereMesures(doc.score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  const int16_t largeurs[4] = {1000, 3000, 7000, 1200};
  for (int16_t m = 0; m < 4; ++m) SetLargeurMesure(doc.score, m, largeurs[m]);
  EXPECT_EQ(LargeurMesureMin(doc.doc), 1000);
  EchelonneLargeursMesures(doc.doc, 500);
  const int16_t moitie[4] = {500, 1500, 3500, 600};
  for (int16_t m = 0; m < 4; ++m) EXPECT_EQ(GetLargeurMesureStockee(doc.score, m), moitie[m]) << m;
  EchelonneLargeursMesures(doc.doc, 8000);
  const int16_t bornes[4] = {8000, 8000, 8000, 8000};
  for (int16_t m = 0; m < 4; ++m) EXPECT_EQ(GetLargeurMesureStockee(doc.score, m), bornes[m]) << m;
  SetLargeurMesure(doc.score, 0, 400);
  EchelonneLargeursMesures(doc.doc, 1);
  EXPECT_EQ(GetLargeurMesureStockee(doc.score, 0), 20);
  EXPECT_EQ(GetLargeurMesureStockee(doc.score, 1), 20);
}

}  // namespace
