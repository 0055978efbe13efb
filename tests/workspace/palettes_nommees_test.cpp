// The palettes' items by name: each palette the program installs names every item of its
// dialog item list, in order, and the names are those of the palette.
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"

namespace {

// The pointers refer into kItemsPalettes itself and keep the table's order, so index k in the
// result can be held against dialog item k + 1. A palette the table does not know gives an empty
// vector.
std::vector<const ItemPaletteNomme*> ItemsDe(int16_t palette) {
  std::vector<const ItemPaletteNomme*> items;
  for (const ItemPaletteNomme& i : kItemsPalettes)
    if (i.palette == palette) items.push_back(&i);
  return items;
}

TEST(PalettesNommees, EveryInstalledPaletteNamesEachItemOfItsListInOrder) {
  RessourcesApplication modeles;
  ASSERT_GT(modeles.ref, 0);
  testsupport::DossierUtilisateur u;
  u.Installe();
  const char vide[] = "\nDebugPalette \nFinPalette \n";
  // sizeof counts the closing zero byte, so one is taken off to write the text alone.
  testsupport::WriteFile(u.Fichier("Palettes.cfg"), vide, sizeof vide - 1);
  InstallePalettes();
  std::set<int16_t> vues;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    const int16_t id = IdModelePalette(p->Id);
    // The dock draws itself; the item list of its id is its settings dialog's.
    if (IsPaletteUtilisateur(p->Id) || id == kPalDock || !vues.insert(id).second) continue;
    SCOPED_TRACE(std::string(p->Nom) + " " + std::to_string(id));
    const std::vector<const ItemPaletteNomme*> items = ItemsDe(id);
    const int16_t n = CountDITL(id);
    // This has to be an ASSERT: with fewer names than items, the loop below would index past the
    // end of the vector.
    ASSERT_EQ(static_cast<int16_t>(items.size()), n) << "a palette item has no name";
    // Dialog items count from 1 and the vector from 0, so index 0 must carry item 1; a gap or a
    // swap in the table fails here.
    for (int16_t k = 0; k < n; ++k) EXPECT_EQ(items[static_cast<size_t>(k)]->item, k + 1);
  }
  // An empty palette list would go through the loop without a single check, so this count proves
  // that palettes were really visited.
  EXPECT_GT(vues.size(), 25u);
  QuittePalettes();
  u.Retire();
}

TEST(PalettesNommees, TheTransportButtonsAreNamedAsTheyAct) {
  EXPECT_EQ(kPaletteJoue, 6001);
  struct Cas {
    int16_t item;
    const char* nom;
  } const cas[] = {{kPalJouePlay, "kPalJouePlay"},       {kPalJouePause, "kPalJouePause"},
                   {kPalJoueLoop, "kPalJoueLoop"},       {kPalJoueMetronome, "kPalJoueMetronome"},
                   {kPalJoueTempo, "kPalJoueTempo"},     {kPalJoueAccompaniments, "kPalJoueAccompaniments"}};
  const std::vector<const ItemPaletteNomme*> items = ItemsDe(kPaletteJoue);
  for (const Cas& c : cas) {
    // Both bounds are asserted before c.item - 1 serves as an index.
    ASSERT_GE(c.item, 1);
    ASSERT_LE(static_cast<size_t>(c.item), items.size());
    EXPECT_STREQ(items[static_cast<size_t>(c.item - 1)]->nom, c.nom);
  }
  // Names stay apart across palettes.
  std::set<std::string> noms;
  for (const ItemPaletteNomme& i : kItemsPalettes) EXPECT_TRUE(noms.insert(i.nom).second) << i.nom;
}

}  // namespace
