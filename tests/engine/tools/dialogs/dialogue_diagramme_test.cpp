// The diagram dialog: the chord dialog on the diagram's chord, then the library's diagram of
// that name, else a fingering of its own in the staff's chord list.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/editing/RectsObjets.h"
#include "engine/hooks/Hooks.h"
#include "engine/tools/dialogs/Dialogues.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// What the stand-in chord dialog answers and what it was shown.
struct Reponse {
  bool accepte = true;
  PartieAccord accord{};
  PartieAccord vu{};
  bool court = false;
  int32_t appels = 0;
} gReponse;

// Installed as the accord hook, so the diagram dialog calls it where it would ask the user. The
// call is counted and its arguments are recorded before the answer is looked at, so a cancelled
// call leaves its trace too. On refusal the caller's chord stays untouched; on acceptance it is
// overwritten whole.
bool AccordFactice(DocumentPartition*, PartieAccord* chord, bool shortForm, const ArmureRecord*, int32_t) {
  ++gReponse.appels;
  gReponse.vu = *chord;
  gReponse.court = shortForm;
  if (!gReponse.accepte) return false;
  *chord = gReponse.accord;
  return true;
}

// The neck is the one SetUp registers, 1001. The name must fit the record's field together with
// its terminator, since strcpy takes no length.
PartieAccord Accord(const char* name, uint8_t root, int16_t third, int16_t seventh) {
  PartieAccord a{};
  std::strcpy(a.name, name);
  a.neck = 1001;
  a.RootNote = root;
  a.Accidental = 2;
  a.Third = third;
  a.Seventh = seventh;
  a.Ninth = 2;
  a.Octave = 4;
  return a;
}

class DialogueDiagramme : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  Handle avant = nullptr;
  DialogHooks hooks{};
  void SetUp() override {
    MakeScore(4);
    staff = AddStaff();
    (*staff)->fichier.ChordDiagramNeck = 1001;
    LibereNecks();
    NeckRecord n{};
    n.ID = 1001;
    n.stringCount = 6;
    // Open strings as MIDI pitches, from the high E at 64 down to the low E at 40: standard guitar
    // tuning.
    const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
    for (int i = 0; i < 6; ++i) n.strings[i] = CordeNeck{cordes[i], 24, 0};
    ASSERT_TRUE(AjouteNeck(&n));
    // The list in place is kept by handle and put back in TearDown, so the one-chord library lasts
    // for a single test.
    avant = GetListeAccords();
    Handle l = IxelNewHandle(0, FourCC("diag"));
    // The library's only entry: "Am" is found at index 0 and "C" is absent, which is what the
    // tests below build on.
    AccordRecord am{};
    am.chord = Accord("Am", 5, -1, 2);
    am.key = 12;
    am.firstFret = 1;
    std::memcpy(am.frets, "X     ", 6);
    IxelPtrAndHand(&am, l, static_cast<int32_t>(sizeof am));
    SetListeAccords(l);
    hooks = GetDialogHooks();
    // Only two hooks change in this copy; the others keep what was installed, and the untouched
    // original goes back in TearDown.
    DialogHooks h = hooks;
    h.accord = AccordFactice;
    h.diagrammePortee = DialogueDiagrammePortee;
    InstallDialogHooks(h);
    // The answer is a global shared by the tests, so each one must start from an accepting dialog
    // and a zero call count.
    gReponse = Reponse{};
  }
  void TearDown() override {
    InstallDialogHooks(hooks);
    SetListeAccords(avant);
    LibereNecks();
    // The staff has a chord list of its own only when a test made the dialog add a fingering,
    // hence the null check.
    if ((*staff)->staffChords != nullptr) {
      IxelDisposeHandle((*staff)->staffChords);
      (*staff)->staffChords = nullptr;
    }
    ScoreFixture::TearDown();
  }
};

TEST_F(DialogueDiagramme, TheChordChosenTakesTheLibrarysDiagramOfItsName) {
  DiagrammePortee d{};
  d.chord = Accord("C", 0, 0, 2);
  d.AreaLeft = 100, d.AreaRight = 200;
  gReponse.accord = Accord("Am", 5, -1, 2);
  ASSERT_TRUE(DialogueDiagrammePortee(nullptr, staff, &d));
  EXPECT_TRUE(gReponse.court);
  EXPECT_STREQ(gReponse.vu.name, "C");
  EXPECT_STREQ(d.chord.name, "Am");
  EXPECT_EQ(d.chord.Third, -1);
  // Index of the library's single entry; the key of 12 is copied from that entry as well.
  EXPECT_EQ(d.ChordNumber, 0);
  EXPECT_EQ(d.key, 12);
  EXPECT_EQ(d.AreaLeft, 100);  // its place stays
  EXPECT_EQ(d.AreaRight, 200);
  EXPECT_EQ((*staff)->staffChords, nullptr);
}

TEST_F(DialogueDiagramme, CancelLeavesTheDiagramAsItWas) {
  DiagrammePortee d{};
  d.chord = Accord("Am", 5, -1, 2);
  d.ChordNumber = 0;
  const DiagrammePortee copie = d;
  gReponse.accepte = false;
  EXPECT_FALSE(DialogueDiagrammePortee(nullptr, staff, &d));
  // One call shows that the false result came from the cancelled chord dialog and not from an
  // earlier exit.
  EXPECT_EQ(gReponse.appels, 1);
  EXPECT_EQ(std::memcmp(&d, &copie, sizeof d), 0);
}

TEST_F(DialogueDiagramme, AChordInNeitherListGetsAFingeringInTheStaffsOwnList) {
  DiagrammePortee d{};
  gReponse.accord = Accord("C", 0, 0, 2);
  ASSERT_TRUE(DialogueDiagrammePortee(nullptr, staff, &d));
  // A new diagram starts on C when it has no chord yet.
  EXPECT_EQ(gReponse.vu.RootNote, 0);
  ASSERT_NE((*staff)->staffChords, nullptr);
  ASSERT_EQ(GetNbAccords((*staff)->staffChords), 1);
  // The staff's own chords are numbered from 10000, the library's from 0, so the number alone
  // tells which list GetAccord must read.
  EXPECT_EQ(d.ChordNumber, 10000);
  const AccordRecord* r = GetAccord(staff, d.ChordNumber);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->chord.name, "C");
  EXPECT_EQ(d.key, r->key);
  EXPECT_EQ(d.firstCase, r->firstFret);
  // Once in the staff's list, the same chord again finds it there and adds nothing.
  DiagrammePortee e{};
  ASSERT_TRUE(DialogueDiagrammePortee(nullptr, staff, &e));
  EXPECT_EQ(e.ChordNumber, 10000);
  EXPECT_EQ(GetNbAccords((*staff)->staffChords), 1);
}

TEST_F(DialogueDiagramme, TheObjectListsEditChangesTheStaffsDiagramInPlace) {
  const int16_t n = AjouteDiagramme(staff);
  ASSERT_GE(n, 0);
  GetDiagrammePorteeObjet(staff, n)->chord = Accord("C", 0, 0, 2);
  // A place that is not zero, so the check after the accepted edit can tell a kept position from a
  // cleared one.
  GetDiagrammePorteeObjet(staff, n)->AreaLeft = 480;
  gReponse.accepte = false;
  EXPECT_FALSE(EditeDiagrammeAccord(score, staff, n));
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, n)->chord.name, "C");
  gReponse.accepte = true;
  gReponse.accord = Accord("Am", 5, -1, 2);
  EXPECT_TRUE(EditeDiagrammeAccord(score, staff, n));
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, n)->chord.name, "Am");
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, n)->key, 12);
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, n)->AreaLeft, 480);
  EXPECT_FALSE(EditeDiagrammeAccord(score, staff, 5));  // no such diagram
  LibereDiagrammes(staff);
}

}  // namespace
