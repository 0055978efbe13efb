// The editing commands' tests' fixture: a document in a window of the shell, the hooks the
// commands call, and full scores to type into and pixels to compare.
#pragma once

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

namespace commandesedition {

// Sets up a shell with documents in windows, so that editing commands can be run and their effects
// read back as events, page items or pixels. The fixture installs the menus, the dialog script,
// the script listener and a silent synthesizer, and takes the shell down after each test. Its
// helpers place the cursor, enter notes through the real command or fill staves directly. Direct
// filling goes round the commands, so it must ask for the recalculation itself. The free functions
// then serve pending redraws and take copies that two states can be compared by.
inline std::vector<std::string> gHooks;
// Keeps the names in the order of the calls and drops the number passed with them.
inline void NoteHook(const char* name, int32_t) { gHooks.emplace_back(name); }
inline int32_t gDialogues = 0;
// Returns 1 for every dialog, so that none waits for a user. The count runs on from test to test,
// as the set-up clears only the hook names: compare it with a value taken beforehand.
inline int16_t FermeAlerte(DialogPtr, void*) {
  ++gDialogues;
  return 1;
}

class CommandesEdition : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    // A failure here leaves the set-up at once and skips the test's body, but the tear-down still
    // runs.
    ASSERT_GT(langue, 0);
    SetEditeMesureStrict(false);  // these tests edit without strict measures
    SetDialogScript(FermeAlerte, nullptr);
    gHooks.clear();
    SetEcouteEvenementsScript(NoteHook);
    testsupport::SortieSyntheMuette();
  }
  void TearDown() override {
    // Documents go first, while the dialog script can still answer a question raised by closing.
    // The loop after this one closes the windows that a test opened without listing them, and the
    // language resources are closed last.
    for (DocumentPartition* d : docs) FermeDocument(d);
    while (DocumentDevant() != nullptr) FermeDocument(DocumentDevant());
    SetDialogScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  DocumentPartition* Document() { return testsupport::NouveauDocumentMontre(docs); }
  static PorteeHandle Portee0(DocumentPartition* d) { return (*d->currentScore)->staves[0]; }
  // The reference points into the block of a handle. An edit that inserts or removes events can
  // move that block, so read the event again after each command.
  static const EvenementRecord& Ev(DocumentPartition* d, int32_t i) {
    return reinterpret_cast<const EvenementRecord*>(*(*Portee0(d))->events)[i];
  }
  static int32_t Curseur(DocumentPartition* d) { return (*d->currentScore)->selectionStart; }
  // Start and end are the same and both staff bounds are 0: an empty selection, that is, an
  // insertion point on the first staff.
  static void PlaceCurseur(DocumentPartition* d, int32_t t) {
    (*d->currentScore)->selectionStart = (*d->currentScore)->selectionEnd = t;
    (*d->currentScore)->firstSelectedStaff = (*d->currentScore)->lastSelectedStaff = 0;
  }
  // A whole note of each pitch, in the first and second bars.
  static void DeuxMesures(DocumentPartition* d, int32_t first, int32_t second) {
    // 161280 is four quarters of 40320, a whole note. It is also the start of the second bar,
    // hence the two positions in the loop.
    SetDureeBrute(161280);
    SaisieNotes().derniereSaisie = 1;
    for (int32_t t : {0, 161280}) {
      PlaceCurseur(d, t);
      // A failed assertion leaves only this helper; the calling test goes on.
      ASSERT_EQ(ExecuteCommandeEdition(d, t == 0 ? first : second, nullptr, false, 0), 1);
    }
  }
};

// Per page the items' kinds, measures and frames, and the staves of their lines.
inline std::vector<std::vector<int32_t>> Pages(PartitionHandle score) {
  // Each page becomes one flat list: seven numbers for an item, then the staff of each of its
  // lines. Two layouts are equal when these lists are.
  std::vector<std::vector<int32_t>> r;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      v.insert(v.end(), {static_cast<int32_t>(it->kind), it->firstMeasure, it->endMeasure, it->frame.top,
                         it->frame.left, it->frame.bottom, it->frame.right});
      for (int32_t l = 0; l < NbLignesItem(it); ++l) v.push_back(GetLigneItem(it, l)->staff);
    }
    r.push_back(std::move(v));
  }
  return r;
}

// A score of 8 staves x 120 measures of quarters, laid out from scratch.
inline void PorteesRemplies(DocumentPartition* d, int portees, int32_t duree = 40320) {
  PartitionHandle score = d->currentScore;
  // Calculations stay suspended during the thousands of insertions and resume once all the staves
  // are filled.
  SuspendCalculs(score);
  AjouteMesuresFin(score, 120);
  (*score)->measureCount = 120;
  for (int s = 0; s < portees; ++s) {
    // Staves the score already has are emptied and used again; only the missing ones are created.
    PorteeHandle staff = s < (*score)->staffCount ? (*score)->staves[s] : CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    ASSERT_NE(staff, nullptr);
    while ((*staff)->eventCount > 0) SupprimeEvenement(staff, 0);
    // With quarters this makes 120 x 161280 / 40320 = 480 events a staff. The division drops any
    // remainder, so a duration that does not divide the total leaves the end unfilled.
    for (int32_t i = 0; i < 120 * 161280 / duree; ++i) {
      ASSERT_TRUE(InsereEvenement(staff, i));
      // The handle is dereferenced anew on each turn because the insertion just before may have
      // moved the events. The pitches run from 60 to 66 and start over.
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, 60 + i % 7, duree);
    }
  }
  ReprendCalculs(score);
  // The events were written straight into the staves, so widths, pages and times are all marked as
  // out of date.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
}

inline void HuitPortees(DocumentPartition* d) { PorteesRemplies(d, 8); }

// Serves the pending update events, as the event loop does between two key presses.
inline void ServeMisesAJour() {
  // Only update events are asked for, so key presses waiting in the queue remain there.
  EventRecord e{};
  int16_t item = 0;
  uint8_t fini = 0;
  while (GetNextEvent(1 << updateEvt, &e, 0)) DispatchEvent(&e, &item, &fini);
}

inline std::vector<uint32_t> PixelsFenetre(DocumentPartition* d) {
  const PortRecord* port = &d->window->window.port;
  int32_t w = 0, h = 0;
  // Without a pixel store the result is empty. Two empty results compare equal, so a test should
  // first check that it has pixels.
  if (!GetPortStoreExtent(port, &w, &h)) return {};
  std::vector<uint32_t> v;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixelBuffer(port));
  for (int32_t y = 0; y < h; ++y) {
    // Rows are found by the port's row bytes, which may exceed the visible width, and only the w
    // pixels of 32 bits are copied. The wider type keeps the product of row and row bytes from
    // overflowing.
    const auto* ligne = reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(y) * GetPortRowBytes(port));
    v.insert(v.end(), ligne, ligne + w);
  }
  return v;
}

}  // namespace commandesedition
