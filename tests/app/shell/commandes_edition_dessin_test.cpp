// Edit command codes and note entry at the insertion cursor.
#include "app/shell/CommandesEdition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Evenements.h"
#include "workspace/Workspace.h"
#include "app/shell/Menus.h"
#include "app/editing/SaisieNotes.h"
#include "app/shell/Shell.h"
#include "engine/editing/Defilement.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/VuePage.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PostProcess.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/text/OSTTEXT.h"
#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "engine/layout/BarGeometry.h"
#include "app/shell/CommandesMesures.h"
#include "script/EvenementsScript.h"
#include "engine/paths/Dossiers.h"
#include "support/PicturesInstallees.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "workspace/Workspace.h"
#include "app/shell/CommandesEditionFixture.h"

namespace {

using namespace commandesedition;

}  // namespace

TEST_F(CommandesEdition, ANoteTypedInTheScoreViewLeavesTheWindowAsAWholeRedrawDoes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 0);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  ASSERT_FALSE(PixelsFenetre(d).empty());
  struct Cas {
    const char* nom;
    int16_t portee;
    int32_t temps;
    uint32_t accord;  // a pending chord: the note joins the one at the cursor
    int32_t code;
  };
  const Cas cas[] = {
      {"a chord note on the first staff", 0, 40320, 5, 64},
      {"a chord note on the third staff", 2, 2 * 40320, 5, 67},
      {"a chord note with a ledger line", 1, 3 * 40320, 5, 84},
      {"a note past the end", 0, 120 * 161280, 0, 60},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetDureeBrute(40320);
    PlaceCurseur(d, c.temps);
    (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = c.portee;
    SaisieNotes().derniereSaisie = c.accord;
    const int32_t avant = (*(*score)->staves[c.portee])->eventCount;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, c.code, nullptr, false, 0), 1);
    // A chord note draws only its staff's band again.
    if (c.accord != 0) {
      EXPECT_NE(std::string(IxelDrawLogText()).find("RedessinePorteeEditee"), std::string::npos);
    }
    EXPECT_GT((*(*score)->staves[c.portee])->eventCount, avant);
    ServeMisesAJour();
    const std::vector<uint32_t> tape = PixelsFenetre(d);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const std::vector<uint32_t> entier = PixelsFenetre(d);
    ASSERT_EQ(tape.size(), entier.size());
    int32_t differents = 0;
    for (size_t i = 0; i < tape.size(); ++i) differents += tape[i] != entier[i] ? 1 : 0;
    EXPECT_EQ(differents, 0);
  }
}

// In the page view a typed note draws again only the systems in sight that hold its measures
// (nothing when its page is out of sight, a whole page whose systems moved): the window then
// holds what a redraw of the whole area draws, whether the note joins a chord on the page in
// sight, on a page out of sight, or adds a measure at the end.
TEST_F(CommandesEdition, ANoteTypedInThePageViewLeavesTheWindowAsAWholeRedrawDoes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 1);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  ASSERT_FALSE(PixelsFenetre(d).empty());
  ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
  ASSERT_GT(NbEntreesTablePages(score), 2);
  const int32_t horsVue = PremiereMesureEntree(score, NbEntreesTablePages(score) - 1);
  ASSERT_FALSE(GetEntreeMiseEnPage(score, NbEntreesTablePages(score) - 1)->shown);
  struct Cas {
    const char* nom;
    int16_t portee;
    int32_t temps;
    uint32_t accord;  // a pending chord: the note joins the one at the cursor
    int32_t code;
    bool rien;        // no page in sight is drawn again
  };
  const Cas cas[] = {
      {"a chord note on the first page", 0, 40320, 5, 64, false},
      {"a chord note with a ledger line on the first page", 1, 2 * 40320, 5, 84, false},
      {"a chord note on the last page, out of sight", 1, horsVue * 161280 + 40320, 5, 67, true},
      {"a note past the end", 0, 120 * 161280, 0, 60, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetDureeBrute(40320);
    PlaceCurseur(d, c.temps);
    (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = c.portee;
    SaisieNotes().derniereSaisie = c.accord;
    ServeMisesAJour();
    const std::vector<uint32_t> avant = PixelsFenetre(d);
    const int32_t notes = (*(*score)->staves[c.portee])->eventCount;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, c.code, nullptr, false, 0), 1);
    const std::string log = IxelDrawLogText();
    if (c.accord != 0) {
      EXPECT_NE(log.find("RedessinePagesEditees"), std::string::npos);
    }
    if (c.rien) {
      EXPECT_NE(log.find("RedessinePagesEditees 0 0 0 0"), std::string::npos);
    } else if (c.accord != 0) {
      // Only the edited system of the page in sight, not the whole page.
      const size_t at = log.find("RedessinePagesEditees ");
      ASSERT_NE(at, std::string::npos);
      int haut = 0, gauche = 0, bas = 0, droite = 0;
      ASSERT_EQ(std::sscanf(log.c_str() + at, "RedessinePagesEditees %d %d %d %d", &haut, &gauche, &bas, &droite), 4);
      const Rect& papier = GetEntreeMiseEnPage(score, 0)->drawnPage;
      EXPECT_GT(bas, haut);
      EXPECT_LT(bas - haut, papier.bottom - papier.top);
    }
    EXPECT_GT((*(*score)->staves[c.portee])->eventCount, notes);
    ServeMisesAJour();
    const std::vector<uint32_t> tape = PixelsFenetre(d);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const std::vector<uint32_t> entier = PixelsFenetre(d);
    ASSERT_EQ(tape.size(), entier.size());
    int32_t differents = 0, changes = 0;
    for (size_t i = 0; i < tape.size(); ++i) {
      differents += tape[i] != entier[i] ? 1 : 0;
      changes += i < avant.size() && avant[i] != entier[i] ? 1 : 0;
    }
    EXPECT_EQ(differents, 0);
    // A note in sight changes the window.
    if (!c.rien && c.accord != 0) {
      EXPECT_GT(changes, 0);
    }
  }
}

namespace {

// The window's pixels against a whole redraw of the score area: how many differ.
int32_t DifferencesAvecRedessinEntier(DocumentPartition* d) {
  const std::vector<uint32_t> vu = PixelsFenetre(d);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  const std::vector<uint32_t> entier = PixelsFenetre(d);
  if (vu.size() != entier.size()) return -1;
  int32_t n = 0;
  for (size_t i = 0; i < vu.size(); ++i) n += vu[i] != entier[i] ? 1 : 0;
  return n;
}

}  // namespace

// In the page view the selection moving draws again only the staff lines it leaves and
// reaches, never the whole area: the window then holds what a whole redraw draws, for a caret
// moved along its staff, to another staff, to a system's end, a range over two staves and
// back to a caret.
TEST_F(CommandesEdition, TheSelectionMovingInThePageViewLeavesTheWindowAsAWholeRedrawDoes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  // The bar after page 1's first system: a caret there stands at that system's end too.
  int32_t suivante = -1;
  for (int32_t k = 0; k < NbItemsPage(score, 0) && suivante < 0; ++k) {
    const ItemMiseEnPage* it = GetItemPage(score, 0, k);
    if (it != nullptr && it->kind == ItemSysteme) suivante = it->endMeasure;
  }
  ASSERT_GT(suivante, 0);
  struct Cas {
    const char* nom;
    int32_t debut, fin;
    int16_t premiere, derniere;
  };
  const int32_t barre = GetTempsDebutMesure(score, suivante);
  // A caret shown to begin with (showing the selection first draws everything).
  SetScoreSelection(d, 0, 1, 2, 0, 0);
  ServeMisesAJour();
  const Cas cas[] = {
      {"a caret along the staff", 40320 + 1, 40320 + 2, 0, 0},
      {"a caret on another staff", 2 * 40320 + 1, 2 * 40320 + 2, 2, 2},
      {"a caret at a system's end", barre, barre + 1, 1, 1},
      {"a range over two staves", 0, 3 * 40320, 1, 2},
      {"back to a caret", 40320 + 1, 40320 + 2, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::vector<uint32_t> avant = PixelsFenetre(d);
    IxelDrawLogClear();
    SetScoreSelection(d, c.premiere, c.debut, c.fin, c.derniere, 0);
    EXPECT_EQ(std::string(IxelDrawLogText()).find("InvalideZonePartition"), std::string::npos) << IxelDrawLogText();
    ServeMisesAJour();
    const std::vector<uint32_t> apres = PixelsFenetre(d);
    int32_t changes = 0;
    for (size_t i = 0; i < apres.size() && i < avant.size(); ++i) changes += apres[i] != avant[i] ? 1 : 0;
    EXPECT_GT(changes, 0);
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
}

// Placing the caret on a page out of sight brings that page into the page view (its items
// had no place on the screen, so the view did not move).
TEST_F(CommandesEdition, TheCaretPlacedOnAPageOutOfSightBringsItIntoThePageView) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  const int32_t derniere = NbEntreesTablePages(score) - 1;
  ASSERT_GT(derniere, 1);
  ASSERT_FALSE(GetEntreeMiseEnPage(score, derniere)->shown);
  const int32_t t = GetTempsDebutMesure(score, PremiereMesureEntree(score, derniere)) + 40320 + 1;
  SelectStaffRange(d, t, 1, 1, 1);
  ServeMisesAJour();
  EXPECT_TRUE(GetEntreeMiseEnPage(score, derniere)->shown);
  EXPECT_FALSE(GetEntreeMiseEnPage(score, 0)->shown);
  EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
}

// A note typed into a chord in a system's first or last measure draws the staff's line of
// the neighbouring system again only when something of the staff may cross the bar line
// between them (here a beam made by hand across it, which the edited chord's new beams take
// away); the window then holds what a whole redraw draws.
TEST_F(CommandesEdition, AChordNoteAtASystemsEdgeDrawsTheNeighbouringSystemOnlyForWhatCrosses) {
  struct Cas {
    const char* nom;
    int32_t duree;       // of the score's notes
    int32_t accord;      // the edited chord: 0 the first of the second system, -1 the last of
                         // the first, and so on
    bool ligature;       // the last chord before the break beamed by hand to the first after it
    bool voisin;         // the other system's line is drawn again
  };
  const Cas cas[] = {
      {"quarters, the first chord of a system", 40320, 0, false, false},
      {"quarters, the last chord of a system", 40320, -1, false, false},
      {"eighths, the third chord of a system", 20160, 2, false, false},
      {"eighths, the third chord from a system's end", 20160, -3, false, false},
      {"eighths, the first chord of a system, beamed from the system before", 20160, 0, true, true},
      {"eighths, the third chord of a system, beamed on from the system before", 20160, 2, true, true},
      {"eighths, the last chord of a system, beamed into the next system", 20160, -1, true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    // Two staves: the first page holds several systems.
    ASSERT_NO_FATAL_FAILURE(PorteesRemplies(d, 2, c.duree));
    if (!IsDocVueMode1(d)) BasculeVueMode1(d);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    // The first two systems of page 1 and the first staff's line in each.
    const ItemMiseEnPage* systemes[2] = {};
    for (int32_t k = 0, n = 0; k < NbItemsPage(score, 0) && n < 2; ++k) {
      const ItemMiseEnPage* it = GetItemPage(score, 0, k);
      if (it != nullptr && it->kind == ItemSysteme) systemes[n++] = it;
    }
    ASSERT_NE(systemes[1], nullptr);
    ASSERT_EQ(systemes[0]->endMeasure, systemes[1]->firstMeasure);
    Rect lignes[2] = {};
    for (int s = 0; s < 2; ++s)
      for (int32_t m = 0; m < NbLignesItem(systemes[s]); ++m)
        if (const LignePorteeMiseEnPage* l = GetLigneItem(systemes[s], m); l != nullptr && l->staff == 0)
          lignes[s] = l->displayArea;
    ASSERT_GT(lignes[1].top, lignes[0].bottom);
    PorteeHandle staff = Portee0(d);
    const int32_t barre = GetTempsDebutMesure(score, systemes[1]->firstMeasure);
    const int32_t apres = GetEvenementAtTemps(staff, barre);
    ASSERT_GT(apres, 0);
    ASSERT_EQ(GetDebutEvenement(staff, apres), barre);
    if (c.ligature) {
      // By hand: the chords from the last before the break to the edited one, beamed.
      for (int32_t k = apres - 1; k < std::max(apres, apres + c.accord); ++k)
        reinterpret_cast<EvenementRecord*>(*(*staff)->events)[k].flags |= EvtLigature;
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
      SetPortDocument(d);
      RedessinePartition(d, 15);
      ServeMisesAJour();
    }
    SetDureeBrute(c.duree);
    PlaceCurseur(d, GetDebutEvenement(staff, apres + c.accord));
    SaisieNotes().derniereSaisie = 5;
    const int32_t notes = (*staff)->eventCount;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, 67, nullptr, false, 0), 1);
    ASSERT_EQ((*staff)->eventCount, notes + 1);
    const std::string log = IxelDrawLogText();
    const size_t at = log.find("RedessinePagesEditees ");
    ASSERT_NE(at, std::string::npos);
    int haut = 0, gauche = 0, bas = 0, droite = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "RedessinePagesEditees %d %d %d %d", &haut, &gauche, &bas, &droite), 4);
    ASSERT_GT(bas, haut);
    const bool voisin = c.accord >= 0 ? haut < lignes[0].bottom : bas > lignes[1].top;
    EXPECT_EQ(voisin, c.voisin) << haut << " " << bas;
    ServeMisesAJour();
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
    FermeDocument(d);
    docs.clear();
  }
}

namespace {

// The layouts a keystroke runs: each measure layout and each pagination (first measure,
// resolution).
struct MisesEnPageComptees {
  std::vector<std::pair<int32_t, int16_t>> mesures;
  std::vector<std::pair<int32_t, int16_t>> paginations;
};
MisesEnPageComptees gComptees;
ObservateursModele gObservateursAvant{};

void CompteMesures(PartitionHandle score, const void* format, Handle table, int32_t first, int32_t count,
                   int16_t resolution, int32_t limit) {
  gComptees.mesures.emplace_back(first, resolution);
  gObservateursAvant.miseEnPageMesures(score, format, table, first, count, resolution, limit);
}

void ComptePagination(DocumentPartition* doc, int32_t first, int32_t last) {
  gComptees.paginations.emplace_back(first, (*doc->currentScore)->resolutionH);
  gObservateursAvant.paginationMesures(doc, first, last);
}

}  // namespace

// A note typed next to a slur or a tie lays out again only what it changed: the slurs are
// shaped on a layout of their own, which leaves the score's layout and the edit's range as
// they were; the measures and pages are laid out once, from the edited measure, the window
// is drawn again from the edited staff only and then holds what a whole redraw draws, the
// pages are the whole layout's and the slur has the shape the settled score gives it.
TEST_F(CommandesEdition, ANoteTypedNextToASlurOrTieLaysOutAndDrawsOnlyWhatItChanged) {
  struct Cas {
    const char* nom;
    int32_t debut, fin;  // the link's ends, from the edited chord
    bool tenue;
  };
  const Cas cas[] = {
      {"a slur over the edited chord", -1, 1, false},
      {"a tie into the edited chord", -1, 0, true},
      {"a slur from the edited chord", 0, 3, false},
  };
  for (const bool pages : {true, false}) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string(c.nom) + (pages ? ", page view" : ", score view"));
      DocumentPartition* d = Document();
      ASSERT_NE(d, nullptr);
      PartitionHandle score = d->currentScore;
      ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
      if (pages != IsDocVueMode1(d)) BasculeVueMode1(d);
      ASSERT_EQ((*score)->viewKind != 0, pages);
      RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
      // The edited chord: the second beat of a measure in sight (page view: of the second
      // system of the first page).
      int32_t mesure = 2;
      for (int32_t k = 0, n = 0; pages && k < NbItemsPage(score, 0); ++k) {
        const ItemMiseEnPage* it = GetItemPage(score, 0, k);
        if (it != nullptr && it->kind == ItemSysteme && ++n == 2) mesure = it->firstMeasure + 1;
      }
      ASSERT_GT(mesure, 1);
      PorteeHandle staff = Portee0(d);
      const int32_t e = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, mesure) + 40320);
      auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
      if (c.tenue) ev[e + c.debut].pitch = ev[e + c.fin].pitch;
      ASSERT_TRUE(RelieSymboles(staff, e + c.debut, staff, e + c.fin, JeuLiaisons));
      if (c.tenue) SetTypeLiaison(staff, e + c.debut, 2);
      ASSERT_EQ(EstTenueVersSuivante(staff, e + c.debut), c.tenue);
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
      AjusteLiaisonsAutomatiques(score);
      SetPortDocument(d);
      RedessinePartition(d, 15);
      ServeMisesAJour();
      // Shaped once more on the settled score: the layout kept from it serves the edit.
      AjusteLiaisonsAutomatiques(score);
      // A slot of another staff whose event is forgotten stays so: the edit numbers no other
      // staff's slots again.
      PorteeHandle autre = (*score)->staves[(*score)->staffCount - 1];
      ASSERT_NE(autre, staff);
      const int16_t slotAutre = GetOuCreeObjetSymbole(autre, 3);
      ASSERT_GE(slotAutre, 0);
      GetSlotPortee(autre, slotAutre)->proprietaire = -1;

      SetDureeBrute(40320);
      PlaceCurseur(d, GetDebutEvenement(staff, e));
      SaisieNotes().derniereSaisie = 5;
      const int32_t notes = (*staff)->eventCount;
      gComptees = MisesEnPageComptees{};
      gObservateursAvant = Observateurs();
      ObservateursModele comptant = gObservateursAvant;
      comptant.miseEnPageMesures = CompteMesures;
      comptant.paginationMesures = ComptePagination;
      InstalleObservateurs(comptant);
      SetPortDocument(d);
      IxelDrawLogClear();
      const int16_t retour = ExecuteCommandeEdition(d, 67, nullptr, false, 0);
      ServeMisesAJour();
      InstalleObservateurs(gObservateursAvant);
      ASSERT_EQ(retour, 1);
      ASSERT_EQ((*staff)->eventCount, notes + 1);
      // Laid out at the view's resolution once, from the edited measure (the slurs' shaping
      // lays the score out at a resolution of its own).
      for (const auto* faites : {&gComptees.mesures, &gComptees.paginations}) {
        int32_t vue = 0;
        for (const auto& [premiere, resolution] : *faites) {
          if (resolution != (*score)->resolutionH) continue;
          ++vue;
          EXPECT_GE(premiere, mesure - 1);
        }
        EXPECT_EQ(vue, faites == &gComptees.paginations && !pages ? 0 : 1);
      }
      // The shaping's own layout of the page view, kept from the shaping before, is laid
      // out again from the edited measure too.
      for (const auto& [premiere, resolution] : gComptees.paginations) {
        if (pages && resolution != (*score)->resolutionH) {
          EXPECT_GE(premiere, mesure - 1) << resolution;
        }
      }
      const std::string log = IxelDrawLogText();
      EXPECT_NE(log.find(pages ? "RedessinePagesEditees" : "RedessinePorteeEditee"), std::string::npos) << log;
      EXPECT_EQ(GetSlotPortee(autre, slotAutre)->proprietaire, -1);
      EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
      if (pages) {
        const auto partiel = Pages(score);
        InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        EXPECT_EQ(Pages(score), partiel);
      }
      // The link's start (the chord's new note may have gone before it).
      int32_t debut = -1;
      BlocLiaison tape{}, refait{};
      for (int32_t k = e + c.debut; k <= e + c.debut + 1 && debut < 0; ++k)
        if (GetDonneesLiaison(staff, k, &tape)) debut = k;
      ASSERT_GE(debut, 0);
      CalculeFormeLiaison(staff, debut, tape.hauteur < 0, false);
      ASSERT_TRUE(GetDonneesLiaison(staff, debut, &refait));
      EXPECT_EQ(std::memcmp(&tape, &refait, sizeof tape), 0);
      FermeDocument(d);
      docs.clear();
    }
  }
}

// The score view scrolled sideways moves the pixels it shows and draws only the strip they
// uncover and the header column; a note typed at the score's end draws its staff and, from
// the measure before the one it adds, every staff: after steps either way, and after notes
// typed at the end that move the caret past the view's margin, the window holds what a whole
// redraw draws.
TEST_F(CommandesEdition, TheScoreViewScrolledSidewaysMovesItsPixelsAndDrawsOnlyTheUncoveredStrip) {
  // The ruler's icons as the program draws them (a missing picture paints its whole box).
  const testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 0);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  for (const int32_t pas : {-3 * 40320, -161280 - 20160, 40320, 2 * 40320, -20160}) {
    SCOPED_TRACE(pas);
    IxelDrawLogClear();
    ASSERT_EQ(DefileHorizontalement(d, pas), pas);
    EXPECT_NE(std::string(IxelDrawLogText()).find("DeplaceVueDefilee"), std::string::npos);
    ServeMisesAJour();
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
  // Eighths typed at the end of the score, the view following the caret: each adds a measure
  // in sight (drawn from the measure before it on) and scrolls the view.
  PorteeHandle staff = Portee0(d);
  SetDureeBrute(20160);
  const int16_t mesures = (*score)->measureCount;
  int32_t defilements = 0;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    PlaceCurseur(d, GetDebutEvenement(staff, (*staff)->eventCount));
    if (i == 0) ScrollToStaffTime(d, 0, GetDebutEvenement(staff, (*staff)->eventCount));
    ServeMisesAJour();
    SaisieNotes().derniereSaisie = 0;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, 72, nullptr, false, 0), 1);
    const std::string log = IxelDrawLogText();
    EXPECT_NE(log.find("RedessinePorteeEditee"), std::string::npos) << log;
    defilements += log.find("DeplaceVueDefilee") != std::string::npos ? 1 : 0;
    ServeMisesAJour();
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
  EXPECT_GT((*score)->measureCount, mesures);
  EXPECT_GE(defilements, 10);
}

namespace {

// The symbols the staves draw: their count and, by measure, the measure's x in the window,
// through each staff kind's drawing.
int32_t gSymbolesDessines = 0;
std::map<int32_t, int32_t> gMesuresDessinees;
int32_t (*gDessineSymbolesAvant)(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t, int32_t,
                                 int32_t, int16_t, int32_t, int32_t) = nullptr;
int32_t CompteSymbole(PorteeHandle staff, int32_t x, int32_t xm, EvenementRecord* ev, int32_t t, int32_t n,
                      int32_t count, int32_t m, int16_t slot, int32_t a, int32_t b) {
  ++gSymbolesDessines;
  gMesuresDessinees[m] = xm;
  return gDessineSymbolesAvant(staff, x, xm, ev, t, n, count, m, slot, a, b);
}

}  // namespace

// A narrow part of the score view drawn again draws the symbols of the measures under it
// (and of one on each side), not every symbol in sight, and the window then holds what a
// whole redraw draws: a strip inside a measure, one across a bar line, and at each edge.
TEST_F(CommandesEdition, ANarrowUpdateOfTheScoreViewDrawsOnlyTheSymbolsUnderIt) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 0);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  gDessineSymbolesAvant = (*Portee0(d))->ops.dessineSymboles;
  ASSERT_NE(gDessineSymbolesAvant, nullptr);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    ASSERT_EQ((*(*score)->staves[k])->ops.dessineSymboles, gDessineSymbolesAvant);
    (*(*score)->staves[k])->ops.dessineSymboles = CompteSymbole;
  }
  const Rect vue = d->rectVue;
  const int16_t largeur = static_cast<int16_t>(vue.right - vue.left);
  gSymbolesDessines = 0;
  gMesuresDessinees.clear();
  SetPortDocument(d);
  RedessineZonePartition(d, &vue);
  const int32_t tous = gSymbolesDessines;
  const std::map<int32_t, int32_t> enVue = gMesuresDessinees;
  ASSERT_GT(tous, 0);
  ASSERT_GE(enVue.size(), 4u);
  // Strips of a twelfth of the width: from the left edge, two inside, and to the right edge.
  for (const int16_t gauche : {0, 3, 5, 11}) {
    SCOPED_TRACE(gauche);
    Rect bande = vue;
    bande.left = static_cast<int16_t>(vue.left + largeur * gauche / 12);
    bande.right = static_cast<int16_t>(bande.left + largeur / 12);
    gSymbolesDessines = 0;
    gMesuresDessinees.clear();
    SetPortDocument(d);
    RedessineZonePartition(d, &bande);
    ServeMisesAJour();
    EXPECT_GT(gSymbolesDessines, 0);
    EXPECT_LT(gSymbolesDessines, tous);
    // The measures under the strip, and one on each side.
    int32_t premiere = enVue.begin()->first, derniere = enVue.rbegin()->first;
    for (const auto& [m, x] : enVue) {
      if (x <= bande.left) premiere = m;
      if (x < bande.right) derniere = m;
    }
    for (const auto& [m, x] : gMesuresDessinees) {
      EXPECT_GE(m, premiere - 1) << x;
      EXPECT_LE(m, derniere + 1) << x;
    }
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
  for (int16_t k = 0; k < (*score)->staffCount; ++k) (*(*score)->staves[k])->ops.dessineSymboles = gDessineSymbolesAvant;
}

// A note added at the end that adds a page draws the pages it changed and the new one, and
// the headers of the pages in sight only when their text reads otherwise with the new count:
// the window, on the first page, then holds what a whole redraw draws, with a header that
// shows the count and with one that does not.
TEST_F(CommandesEdition, ANoteThatAddsAPageLeavesTheWindowAsAWholeRedrawDoes) {
  for (const char* entete : {"$P / $N", "Page $P"}) {
    SCOPED_TRACE(entete);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
    PageSetup ps{};
    ASSERT_TRUE(GetPageSetupDocument(d, 0, &ps));
    std::snprintf(ps.TopPageHeader.RightTextString, sizeof ps.TopPageHeader.RightTextString, "%s", entete);
    ps.TopPageHeader.DontPrintOnFirstPage = 0;
    ASSERT_TRUE(SetPageSetupDocument(d, 0, &ps));
    if (!IsDocVueMode1(d)) BasculeVueMode1(d);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const int32_t pages = NbEntreesTablePages(score);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    SetDureeBrute(40320);
    PorteeHandle staff = Portee0(d);
    bool ajoutee = false;
    // Notes at the staff's end as a typed one goes in, the caret left where it is.
    for (int i = 0; i < 600 && !ajoutee; ++i) {
      SetPortDocument(d);
      IxelDrawLogClear();
      ASSERT_GE(InsereNoteAuTemps(staff, 60, 64, 0, GetDebutEvenement(staff, (*staff)->eventCount), false, false), 0);
      ServeMisesAJour();
      ajoutee = NbEntreesTablePages(score) > pages;
    }
    ASSERT_TRUE(ajoutee);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    // Drawn from the pages that changed, not as a whole; the header of the first page again
    // only where it shows the count.
    const std::string log = IxelDrawLogText();
    EXPECT_NE(log.find("RedessinePagesEditees"), std::string::npos);
    const std::string premiere = std::string(entete) == "Page $P" ? "\"Page 1\"" : "\"1 / " + std::to_string(pages + 1) + "\"";
    EXPECT_EQ(log.find(premiere) != std::string::npos, std::string(entete) != "Page $P") << log;
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
    FermeDocument(d);
    docs.clear();
  }
}

// A note that adds a page draws again the text blocks that read the page count: a block with
// "$N" has the whole area drawn again, one without it leaves the partial redraw; each time the
// window then holds what a whole redraw draws.
TEST_F(CommandesEdition, ANoteThatAddsAPageDrawsAgainTheTextsThatReadTheCount) {
  struct Cas {
    const char* nom;
    const char* bloc;  // a free text block over the first staff's first bars
    bool partiel;      // drawn from the pages that changed
  };
  const Cas cas[] = {
      {"a text block reading the count", "of $N pages", false},
      {"a text block that does not", "Allegro", true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
    PorteeHandle staff = Portee0(d);
    ASSERT_GE(AjouteBlocTexteDefaut(staff, BlocTexteLibre, -30, 0, 40320 * 2, c.bloc), 0);
    if (!IsDocVueMode1(d)) BasculeVueMode1(d);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const int32_t pages = NbEntreesTablePages(score);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    SetDureeBrute(40320);
    bool ajoutee = false;
    for (int i = 0; i < 600 && !ajoutee; ++i) {
      SetPortDocument(d);
      IxelDrawLogClear();
      ASSERT_GE(InsereNoteAuTemps(staff, 60, 64, 0, GetDebutEvenement(staff, (*staff)->eventCount), false, false), 0);
      ServeMisesAJour();
      ajoutee = NbEntreesTablePages(score) > pages;
    }
    ASSERT_TRUE(ajoutee);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    const std::string log = IxelDrawLogText();
    EXPECT_EQ(log.find("RedessinePagesEditees") != std::string::npos, c.partiel);
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
    FermeDocument(d);
    docs.clear();
  }
}
// The bar commands leave the caret two ticks before a bar line: a quarter typed there goes into
// that bar, past the staff's end (the bars between filled with their rests) and into a bar's
// rest after another bar's rest alike.
TEST_F(CommandesEdition, ANoteTypedAfterTheNextBarCommandGoesIntoThatBar) {
  struct Cas {
    const char* name;
    int32_t firstWhole;  // where a whole note is typed first
    std::vector<int32_t> moves;
    int32_t start;  // of the quarter typed then
  } const cas[] = {
      {"past the staff's end", 0, {-966, -969, -969}, 2 * 161280},
      {"into a bar's rest after a bar's rest", 2 * 161280, {-966, -969}, 161280},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.name);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    SaisieNotes() = EtatSaisieNotes{};
    SetDureeBrute(161280);
    PlaceCurseur(d, c.firstWhole);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
    SaisieNotes().derniereSaisie = 0;
    for (int32_t m : c.moves) ExecuteCommandeEdition(d, m, nullptr, false, 0);
    SetDureeBrute(40320);
    ASSERT_EQ(ExecuteCommandeEdition(d, 62, nullptr, false, 0), 1);
    PorteeHandle s = Portee0(d);
    int32_t debut = -1, mesures = 0;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      if (Ev(d, i).pitch == 62) debut = GetDebutEvenement(s, i);
      if (Ev(d, i).pitch == 60) {
        EXPECT_EQ(GetDebutEvenement(s, i), c.firstWhole);
      }
      mesures += Ev(d, i).pitch == HauteurSilenceMesure && Ev(d, i).duration == 161280;
    }
    EXPECT_EQ(debut, c.start);
    EXPECT_EQ(mesures, 1) << "the bar left empty keeps its rest";
  }
}
// Undo puts the caret back where it stood when the undone note was typed, redo where it stood
// before the undo.
TEST_F(CommandesEdition, UndoPutsTheCaretBackBeforeTheUndoneNote) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  SaisieNotes() = EtatSaisieNotes{};
  SetDureeBrute(40320);
  for (int32_t t : {0, 40320}) {
    PlaceCurseur(d, t);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
    SaisieNotes().derniereSaisie = 0;
  }
  PlaceCurseur(d, 80639);
  UndoLastStep(d, 0);
  EXPECT_EQ(Curseur(d), 40320);
  EXPECT_EQ((*d->currentScore)->firstSelectedStaff, 0);
  int32_t notes = 0;
  for (int32_t i = 0; i < (*Portee0(d))->eventCount; ++i) notes += Ev(d, i).pitch == 60;
  EXPECT_EQ(notes, 1);
  RedoNextStep(d);
  EXPECT_EQ(Curseur(d), 80639);
}

// A quarter typed between the notes of a full bar that ends the staff has no room: nothing
// changes, and the help line says why.
TEST_F(CommandesEdition, ANoteWithoutRoomAtTheCaretIsRefusedAndTheHelpLineSaysWhy) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  ReglagesGeneraux().BulleAideActive = 1;
  SaisieNotes() = EtatSaisieNotes{};
  SetDureeBrute(40320);
  for (int32_t t : {0, 40320, 80640, 120960}) {
    PlaceCurseur(d, t);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
    SaisieNotes().derniereSaisie = 0;
  }
  const int32_t avant = (*Portee0(d))->eventCount;
  AfficheAideTexte("", true, false);
  PlaceCurseur(d, 40320);
  EXPECT_EQ(ExecuteCommandeEdition(d, 62, nullptr, false, 0), 0);
  EXPECT_EQ((*Portee0(d))->eventCount, avant);
  EXPECT_NE(std::string(GetTexteAide()).find("no room"), std::string::npos) << GetTexteAide();
  EXPECT_EQ(Curseur(d), 40320) << "a refused note leaves the caret";
}
