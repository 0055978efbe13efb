// The accompaniment settings dialog driven through the event queue: chord source, options,
// a library pattern applied with one undo step, listening without applying, and Cancel.
#include "engine/dialogs/patterns/DialogueAccompagnement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/PartitionFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/tools/accompaniment/MotifsAccompagnement.h"
#include "support/DialogScript.h"
#include "support/ModelObservers.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/controls/IxelControls.h"

namespace dialogueaccompagnement {

struct Journal {
  int undo = 0;
  int16_t label = 0;
  std::vector<int> notes;
};
Journal gJournal;

bool Attache(const InstrumentRecord*, SortieEcoute* out) {
  *out = SortieEcoute{};
  // The preview opens on the notes it is about to sound.
  out->ouvre = [](PorteeHandle, const EvenementRecord* symbols, int16_t count) {
    for (int16_t i = 0; i < count; ++i) gJournal.notes.push_back(symbols[i].pitch);
  };
  return true;
}

class DialogueAcc : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder racine;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_GE(CreeInstrumentNumero(score, 1, "Piano", 0), 0);
    ASSERT_EQ(AjouteAccompagnement(score), 0);
    NommeAccompagnement(score, 0, "Acc 1");
    Ligne().staff = 5;  // a staff the score no longer has
    SetDossiersBibliothequeMotifs(racine.path.c_str(), racine.Sub("Patterns.cfg").c_str());
    gJournal = Journal{};
    EngineHooks hooks{};
    hooks.rememberUndoStep = [](DocumentPartition*, uint32_t, int16_t label, int16_t) {
      ++gJournal.undo;
      gJournal.label = label;
      return true;
    };
    InstallEngineHooks(hooks);
    SetAttacheSortieEcoute(Attache);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FlushEvents(everyEvent, 0);
    InstallEngineHooks(EngineHooks{});
    SetAttacheSortieEcoute(nullptr);
    StoppeEcouteNotes(true);
    SetReponseConfirmation(true);
    SetDossiersBibliothequeMotifs(nullptr, nullptr);
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  AccompagnementRecord& Ligne() { return *reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments); }
  bool Lance(int16_t tab) {
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const bool ok = DialogueAccompagnement(score, 0, tab);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
  // A five-quarter pattern "Bass" in the library.
  void Bibliotheque() {
    PartitionHandle s = nullptr;
    DocumentPartition* d = testsupport::NouveauDocumentMesures(2, &s);
    PorteeHandle p = CreePorteeAvecClef(s, 0, 1, true);
    for (int i = 0; i < 5; ++i) {
      InsereEvenement(p, i);
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*p)->events) + i, 60 + i, 40320);
    }
    MotifAccompagnement* m = NouveauMotif();
    ASSERT_TRUE(CaptureMotifPortee(s, p, m));
    ASSERT_TRUE(SauveMotifBibliotheque(m, "Bass", "Bass", racine.path.c_str(), nullptr, 0));
    LibereMotif(m);
    while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
    LibereChampsFichierDocument(&d->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(d));
  }
  // A click on the first row of the library list; the script then clicks its label.
  static testsupport::PasDialogue PremiereLigne() {
    return {16, [](DialogPtr d) {
              Rect r;
              GetItemRect(d, 17, &r);
              Point where{static_cast<int16_t>(r.top + 6), static_cast<int16_t>(r.left + 10)};
              where.h = static_cast<int16_t>(where.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
              where.v = static_cast<int16_t>(where.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
              UpdatePlatformInputState(0, where, 0);  // the tab's item procedure reads the mouse
              PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), &where);
              PostEventFull(mouseUp, 0, activeFlag, TickCount(), &where);
            }};
  }
};

TEST_F(DialogueAcc, MissingSourceStaffIsStoredAsNoneAndCancelKeepsTheLine) {
  script.pas = {{2, nullptr}};
  EXPECT_FALSE(Lance(0));
  EXPECT_EQ(Ligne().staff, 5);
  EXPECT_EQ(gJournal.undo, 0);
  script = {};
  script.pas = {{1, nullptr}};
  EXPECT_TRUE(Lance(0));
  EXPECT_EQ(Ligne().staff, -1);
  EXPECT_EQ(gJournal.undo, 1);
}

// The dialog's undo step covers the list it edits: the copy the step keeps under the
// accompaniments mask, moved back, gives the line its old source.
TEST_F(DialogueAcc, TheUndoCopyOfTheAccompanimentsBringsTheLineBack) {
  PartitionHandle copie = DupliquePartition(score, ContenuAccompagnements);
  ASSERT_NE(copie, nullptr);
  script.pas = {{1, nullptr}};
  EXPECT_TRUE(Lance(0));
  EXPECT_EQ(Ligne().staff, -1);
  LibereContenuPartition(score, ContenuAccompagnements);
  TransfereContenuPartition(copie, score, ContenuAccompagnements);
  LiberePartition(copie);
  ASSERT_EQ((*score)->accompanimentCount, 1);
  EXPECT_EQ(Ligne().staff, 5);
}

// A source pop-up closed without a choice still turns its radio on: the stored source follows
// it (the first staff, or the first fixed chord), never the source the other radio stands for.
TEST_F(DialogueAcc, ASourcePopupClosedWithoutAChoiceStoresWhatItsRadioShows) {
  struct Cas {
    int16_t item;
    int16_t avant, apres;
  } cas[] = {{9, -1, 0}, {9, -3, 0}, {11, -1, -2}, {11, 0, -2}, {11, -5, -5}};
  for (const Cas& c : cas) {
    Ligne().staff = c.avant;
    script = {};
    script.pas = {{c.item, nullptr}, {1, nullptr}};
    EXPECT_TRUE(Lance(0));
    EXPECT_EQ(Ligne().staff, c.apres) << c.item << " from " << c.avant;
  }
}

TEST_F(DialogueAcc, OptionNotesKeepAnOctaveApart) {
  struct Cas {
    const char *low, *high;
    int lowest, highest;
  } cas[] = {{"C4", "C#4", 60, 72}, {"-", "G4", 0, 67}, {"", "", 0, 0}, {"C4", "D5", 60, 74}};
  for (const Cas& c : cas) {
    int16_t lo = -1, hi = -1;
    LitNotesLimites(c.low, c.high, &lo, &hi);
    EXPECT_EQ(lo, c.lowest) << c.low << " " << c.high;
    EXPECT_EQ(hi, c.highest) << c.low << " " << c.high;
  }
  script.pas = {{1, [](DialogPtr d) {
                   SetTexteItem(d, 7, "3");
                   SetTexteItem(d, 9, "C4");
                   SetTexteItem(d, 10, "C#4");
                 }}};
  EXPECT_TRUE(Lance(3));
  EXPECT_EQ(Ligne().optionValue, 3);
  EXPECT_EQ(Ligne().lowest, 60);
  EXPECT_EQ(Ligne().highest, 72);
}

TEST_F(DialogueAcc, LibraryPatternIsAppliedWithOneUndoStep) {
  Bibliotheque();
  script.pas = {PremiereLigne(), {18, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(2));
  EXPECT_EQ(gJournal.undo, 1);
  EXPECT_EQ(gJournal.label, 83);
  ASSERT_NE(Ligne().pattern, nullptr);
  EXPECT_EQ(Ligne().mode, 3);
  EXPECT_EQ(Ligne().pattern->length, 322560);
  EXPECT_STREQ(Ligne().pattern->name, "Bass");
  // The library's index was written on leaving the tab.
  std::ifstream cfg(racine.Sub("Patterns.cfg"));
  std::stringstream texte;
  texte << cfg.rdbuf();
  EXPECT_NE(texte.str().find("\"Bass.vor\""), std::string::npos);
  EXPECT_NE(texte.str().find(" (4/4,2 bars)"), std::string::npos);
  // Applied during the dialog, then cancelled: the line as it was before.
  SupprimeAccompagnement(score, 0);
  ASSERT_EQ(AjouteAccompagnement(score), 0);
  script = {};
  script.pas = {PremiereLigne(), {18, nullptr}, {6, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(2));
  EXPECT_EQ(Ligne().pattern, nullptr);
}

// The pattern window opened from the tab edits the dialog's pattern: Cancel drops the edit,
// OK keeps it; the preview scroll bar spans the pattern in steps of 16384 ticks.
DocumentPartition* gFenetreMotif = nullptr;

TEST_F(DialogueAcc, PatternEditedFromTheTabIsKeptOnlyByOk) {
  Bibliotheque();
  const ServicesDocuments avant = GetServicesDocuments();
  ServicesDocuments services = avant;
  services.creeFenetreDocument = [](int16_t) { return gFenetreMotif = CreeDocumentCache(); };
  InstalleServicesDocuments(services);
  RappelsEditionMotif rappels{};
  rappels.tourDeBoucle = [](int16_t* item) {
    PorteeHandle p = (*gFenetreMotif->currentScore)->staves[0];
    EXPECT_TRUE(InsereEvenement(p, 0));
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*p)->events), 72, 161280);
    *item = 5;
    return false;
  };
  InstalleRappelsEditionMotif(rappels);
  const auto defileur = [](int32_t maximum) {
    return testsupport::PasDialogue{1, [maximum](DialogPtr d) {
                                      Rect r;
                                      GetItemRect(d, 13, &r);
                                      ControlHandle c = nullptr;
                                      IxelFindControl(Point{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(r.left + 40)},
                                                      &d->window, &c);
                                      ASSERT_NE(c, nullptr);
                                      EXPECT_EQ(GetControl32BitMaximum(c), maximum);
                                    }};
  };
  const struct {
    int16_t fin;
    bool garde;
  } cases[] = {{2, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fin);
    script = {};
    // A whole note added to five quarters makes three bars: 29 steps of the scroll bar.
    script.pas = {PremiereLigne(), {18, nullptr}, {15, nullptr}, defileur(29)};
    script.pas.back().item = c.fin;
    EXPECT_EQ(Lance(2), c.garde);
    if (c.garde) {
      ASSERT_NE(Ligne().pattern, nullptr);
      EXPECT_EQ(Ligne().pattern->length, 483840);
    } else {
      EXPECT_EQ(Ligne().pattern, nullptr);
    }
  }
  InstalleRappelsEditionMotif(RappelsEditionMotif{});
  InstalleServicesDocuments(avant);
}

TEST_F(DialogueAcc, ListeningWithoutApplyingAsksBeforeOk) {
  Bibliotheque();
  SetReponseConfirmation(false);
  script.pas = {PremiereLigne(), {12, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(2));
  EXPECT_EQ(GetDernierMessageConfirme(), 537);
  EXPECT_EQ(Ligne().pattern, nullptr);  // refused: the line keeps no pattern
  EXPECT_EQ(gJournal.notes, (std::vector<int>{60, 61, 62, 63, 64}));
  SetReponseConfirmation(true);
  script = {};
  script.pas = {PremiereLigne(), {12, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(2));
  ASSERT_NE(Ligne().pattern, nullptr);
  EXPECT_EQ(Ligne().pattern->length, 322560);
}

}  // namespace dialogueaccompagnement
