// The pattern editing window run by a scripted loop: what it keeps with each closing code,
// the lent instrument table, and a close of either score while the window is open.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/shell/EditionAccordeon.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/files/PartitionFichier.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "support/ModelObservers.h"
#include "support/PartitionGravee.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"

namespace editionmotif {

// The pattern window made by the edit, and what the scripted loop does on its first turn.
DocumentPartition* gFenetre = nullptr;
std::function<bool(int16_t*)> gTour;
int gTours = 0;

class EditionMotifTest : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  ServicesDocuments avant{};
  int16_t piano = -1;

  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    piano = CreeInstrumentNumero(score, 1, "Piano", 0);
    ASSERT_GE(piano, 0);
    ASSERT_EQ(AjouteAccompagnement(score), 0);
    NommeAccompagnement(score, 0, "Acc 1");
    Ligne().instrument = piano;
    Ligne().mode = 3;
    gFenetre = nullptr;
    gTours = 0;
    avant = GetServicesDocuments();
    ServicesDocuments s = avant;
    s.creeFenetreDocument = [](int16_t) { return gFenetre = CreeDocumentCache(); };
    InstalleServicesDocuments(s);
    RappelsEditionMotif r{};
    r.tourDeBoucle = [](int16_t* item) {
      ++gTours;
      return gTour(item);
    };
    InstalleRappelsEditionMotif(r);
  }
  void TearDown() override {
    InstalleRappelsEditionMotif(RappelsEditionMotif{});
    InstalleServicesDocuments(avant);
    gTour = nullptr;
    if (doc == nullptr) return;
    FermeDocument(doc);
  }
  AccompagnementRecord& Ligne() { return *reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments); }
  static PartitionHandle Motif() { return gFenetre != nullptr ? gFenetre->currentScore : nullptr; }
  // Three quarters written into the pattern window's staff.
  static void EcritNotes() {
    PorteeHandle p = (*Motif())->staves[0];
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(InsereEvenement(p, 0));
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*p)->events), 60 + i, 40320);
    }
  }
};

TEST_F(EditionMotifTest, OnlyCodeFiveStoresTheEditAndTheTableComesBack) {
  const struct {
    int16_t code;
    bool kept;
  } cases[] = {{5, true}, {6, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const bool defined = Ligne().pattern != nullptr;
    const int32_t events = defined ? (*Ligne().pattern->staff)->eventCount : 0;
    InstrumentRecord* table = (*score)->instruments;
    const int16_t count = CompteInstrumentsUtilises(score);
    gTour = [&](int16_t* item) {
      EXPECT_TRUE(EditionMotifEnCours());
      // The pattern score plays with the edited score's table and may add to it.
      EXPECT_EQ((*Motif())->instruments, table);
      EcritNotes();
      EXPECT_GE(CreeInstrumentNumero(Motif(), 2, "Bass", 0), 0);
      *item = c.code;
      return false;
    };
    EXPECT_EQ(EditeMotifAccompagnement(score, 0), c.kept);
    EXPECT_FALSE(EditionMotifEnCours());
    EXPECT_EQ(gTours, 1);
    gTours = 0;
    // The instrument added in the window is the edited score's, whatever the code.
    EXPECT_EQ(CompteInstrumentsUtilises(score), count + 1);
    EXPECT_GE(FindInstrumentByName(score, "Bass", -1), 0);
    if (c.kept) {
      ASSERT_NE(Ligne().pattern, nullptr);
      ASSERT_NE(Ligne().pattern->staff, nullptr);
      EXPECT_GT((*Ligne().pattern->staff)->eventCount, events);
      EXPECT_EQ(Ligne().pattern->measureDuration, 161280);
    } else {
      EXPECT_EQ(Ligne().pattern != nullptr, defined);
      if (defined) {
        EXPECT_EQ((*Ligne().pattern->staff)->eventCount, events);
      }
    }
  }
}

// The edited score's instrument table is freed once (the sanitizer catches a second free)
// when the edited score goes first; closing the window itself leaves the table to its score.
TEST_F(EditionMotifTest, ClosingEitherScoreDuringTheEditEndsItWithoutKeeping) {
  gTour = [&](int16_t* item) {
    EcritNotes();
    FermeDocument(gFenetre);
    *item = 5;
    return true;
  };
  EXPECT_FALSE(EditeMotifAccompagnement(score, 0));
  EXPECT_EQ(gTours, 1);
  EXPECT_EQ(Ligne().pattern, nullptr);
  ASSERT_NE((*score)->instruments, nullptr);
  EXPECT_STREQ((*score)->instruments[piano].nom, "Piano");

  gTour = [&](int16_t* item) {
    EXPECT_EQ((*Motif())->instruments, (*score)->instruments);
    FermeDocument(doc);
    doc = nullptr;
    EXPECT_EQ((*Motif())->instruments, nullptr);
    *item = 5;
    return true;
  };
  EXPECT_FALSE(EditeMotifAccompagnement(score, 0));
  EXPECT_FALSE(EditionMotifEnCours());
}

// From the score, the pattern window runs with only the editing and playing commands; the menus
// come back after it. A line that plays no pattern opens nothing.
TEST_F(EditionMotifTest, TheScoresPatternEditRestrictsTheMenusWhileItsWindowIsOpen) {
  InitMenus();
  MenuRef edition = NewMenu(1002, "Edit");
  AppendMenu(edition, "Undo;Redo;A;B;Cut;C;D;E;F;G;Select all;Copy;Paste");
  InsertMenu(edition, 0);
  MenuRef notes = NewMenu(1003, "Notes");
  AppendMenu(notes, "Up;Down;Tie");
  InsertMenu(notes, 0);
  gTour = [&](int16_t* item) {
    EXPECT_TRUE(EditionAccordeonEnCours());
    EXPECT_FALSE(IsMenuItemEnabled(notes, 0));
    EXPECT_TRUE(IsMenuItemEnabled(edition, 1));
    EXPECT_FALSE(IsMenuItemEnabled(edition, 2));
    EcritNotes();
    *item = 5;
    return false;
  };
  bool garde = false;
  EXPECT_EQ(EditeAccordeonPartition(score, 0, &garde), 0);
  EXPECT_TRUE(garde);
  EXPECT_EQ(gTours, 1);
  EXPECT_FALSE(EditionAccordeonEnCours());
  EXPECT_TRUE(IsMenuItemEnabled(notes, 0));
  EXPECT_TRUE(IsMenuItemEnabled(notes, 2));
  ASSERT_NE(Ligne().pattern, nullptr);

  gTours = 0;
  Ligne().mode = 0;
  EXPECT_EQ(EditeAccordeonPartition(score, 0, &garde), 0);
  EXPECT_EQ(EditeAccordeonPartition(score, 7, &garde), 0);
  EXPECT_FALSE(garde);
  EXPECT_EQ(gTours, 0);
  DeleteMenu(1003);
  DisposeMenu(notes);
  DeleteMenu(1002);
  DisposeMenu(edition);
}

}  // namespace editionmotif
