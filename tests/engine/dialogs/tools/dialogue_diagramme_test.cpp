// The chord-diagram library dialog: the neck's chords of the library and the staff's own list,
// the piano's list, the diagram's chord added to the staff's list when missing, the options
// written back on OK and nothing on Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/RectsObjets.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/Manches.h"
#include "engine/dialogs/tools/DialogueDiagramme.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Builds a chord in which only the name, root, third, seventh and neck vary. Record uses it too,
// so a chord built here with the same arguments equals the one in the library. The name must fit
// its field, as it is copied without a length.
PartieAccord Accord(const char* name, uint8_t root, int16_t third, int16_t seventh, int32_t neck = 1001) {
  PartieAccord a{};
  std::strcpy(a.name, name);
  a.neck = neck;
  a.RootNote = root;
  a.Accidental = 2;
  a.Third = third;
  a.Seventh = seventh;
  a.Ninth = 2;
  a.Octave = 4;
  return a;
}

AccordRecord Record(const char* name, uint8_t root, int16_t third, int32_t key, int32_t neck = 1001) {
  AccordRecord r{};
  r.chord = Accord(name, root, third, 2, neck);
  r.key = key;
  r.firstFret = 1;
  // Six characters, one for each string, copied without a closing zero.
  std::memcpy(r.frets, "X     ", 6);
  return r;
}

// Gives each test one neck of six strings, number 1001, which the staff also uses, and a library
// of three chords. The neck table, chord list and hooks are global, so the old list and hooks are
// kept and put back at the end.
class DialogueDiagramme : public ScoreFixture {
 protected:
  RessourcesApplication res;
  PorteeHandle staff = nullptr;
  Handle avant = nullptr;
  DialogHooks hooks{};
  void SetUp() override {
    MakeScore(4);
    staff = AddStaff();
    (*staff)->fichier.ChordDiagramNeck = 1001;
    // Emptied first so that the neck added below is the only one in the table.
    LibereNecks();
    NeckRecord n{};
    n.ID = 1001;
    n.stringCount = 6;
    n.diagramsLoaded = 1;
    const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
    for (int i = 0; i < 6; ++i) n.strings[i] = CordeNeck{cordes[i], 24, 0};
    ASSERT_TRUE(AjouteNeck(&n));
    avant = GetListeAccords();
    // The list is a handle holding the records end to end. It starts empty and each record is
    // appended, giving Am at 0, Dm at 1 and E at 2.
    Handle l = IxelNewHandle(0, FourCC("diag"));
    // The library: Am and E on the guitar, a record of another neck between them.
    for (const AccordRecord& r : {Record("Am", 5, -1, 12), Record("Dm", 1, -1, 13, 2001), Record("E", 2, 0, 14)})
      IxelPtrAndHand(&r, l, static_cast<int32_t>(sizeof r));
    SetListeAccords(l);
    hooks = GetDialogHooks();
    // Only the diagram dialog is replaced in the saved hooks.
    DialogHooks h = hooks;
    h.diagrammePortee = DialogueDiagrammePortee;
    InstallDialogHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallDialogHooks(hooks);
    SetListeAccords(avant);
    LibereNecks();
    // A test may have made the dialog create the staff's own list. It is freed and its pointer
    // cleared before the fixture takes the staff down.
    if ((*staff)->staffChords != nullptr) {
      IxelDisposeHandle((*staff)->staffChords);
      (*staff)->staffChords = nullptr;
    }
    ScoreFixture::TearDown();
  }
  // Runs the dialog with the steps; the texts of the list's rows as the first step saw them.
  int32_t Lance(PorteeHandle s, DiagrammePortee* d, std::vector<testsupport::PasDialogue> pas, bool* ecoute = nullptr) {
    testsupport::ScriptDialogue script;
    if (ecoute != nullptr && !pas.empty()) {
      // The first step may already have a function. It is kept and run after the state of item 6
      // has been read, so the reading shows the dialog before the step touches it.
      auto premier = pas[0].avant;
      pas[0].avant = [=](DialogPtr dlg) {
        *ecoute = IsItemActif(dlg, 6);
        if (premier) premier(dlg);
      };
    }
    script.pas = std::move(pas);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return ChoisitDiagrammeAccord(score, s, d);
  }
};

TEST_F(DialogueDiagramme, OkTakesTheChosenChordWithTheOptionsAndColours) {
  // The key and number are left at 0: the dialog has to find the library's E from the chord
  // itself.
  DiagrammePortee d{};
  d.chord = Accord("E", 2, 0, 2);
  d.AreaLeft = 100, d.AreaRight = 200;
  d.AfficheNom = 1;
  d.LineColor = 5, d.FingerColor = 6, d.TextColor = 7;
  bool ecoute = false;
  // Items 7 (name) and 8 (placed in time) toggled, then OK.
  EXPECT_EQ(Lance(staff, &d, {{7, nullptr}, {8, nullptr}, {1, nullptr}}, &ecoute), 1);
  EXPECT_TRUE(ecoute) << "a staff and nothing playing: listening is offered";
  EXPECT_STREQ(d.chord.name, "E");
  EXPECT_EQ(d.key, 14);
  // The number is the place in the whole library, counting the Dm of the other neck, not the row
  // among the chords shown.
  EXPECT_EQ(d.ChordNumber, 2) << "the library's record";
  // Each option starts at the opposite value, name shown and scale not fixed, so both checks need
  // the toggles to be written back.
  EXPECT_EQ(d.AfficheNom, 0);
  EXPECT_EQ(d.IsFixedScale, 1) << "item 8 unticked";
  EXPECT_EQ(d.LineColor, 5);
  EXPECT_EQ(d.FingerColor, 6);
  EXPECT_EQ(d.TextColor, 7);
  EXPECT_EQ(d.AreaLeft, 100) << "its place stays";
  EXPECT_EQ(d.AreaRight, 200);
  EXPECT_EQ((*staff)->staffChords, nullptr) << "a chord of the library adds nothing to the staff";
}

// Colour 0 is the staff's colour: its swatch says so and is not painted black.
TEST_F(DialogueDiagramme, AColourOfZeroIsNotShownAsBlack) {
  DiagrammePortee d{};
  d.chord = Accord("E", 2, 0, 2);
  d.LineColor = 0, d.FingerColor = 0, d.TextColor = 0;
  // The -1 stands for "not measured" and cannot be mistaken for a count of dark pixels.
  int noirs[3] = {-1, -1, -1}, aire[3] = {0, 0, 0};
  auto mesure = [&](DialogPtr dlg) {
    testsupport::CurrentDrawingPort port(800, 600);  // the swatches draw in the current port
    for (int16_t item = 9; item <= 11; ++item) {
      DessineItemDialogue(dlg, item);
      Rect r{};
      GetItemRect(dlg, item, &r);
      // Leaves the outer 3 pixels out, so that the edge of the swatch is not counted.
      InsetRect(&r, 3, 3);
      int n = 0;
      for (int16_t v = r.top; v < r.bottom; v++)
        for (int16_t h = r.left; h < r.right; h++) {
          RGBColor c{};
          GetCPixel(h, v, &c);
          // Components have 16 bits; the shift keeps the upper 8, and a pixel counts as dark when
          // all three are below 64 of 255.
          n += (c.red >> 8) < 0x40 && (c.green >> 8) < 0x40 && (c.blue >> 8) < 0x40;
        }
      noirs[item - 9] = n;
      aire[item - 9] = (r.bottom - r.top) * (r.right - r.left);
    }
  };
  // The swatches are measured before Cancel is pressed.
  EXPECT_EQ(Lance(staff, &d, {{2, mesure}}), 0);
  ASSERT_GT(aire[0], 0);
  // Up to a third of the area may be dark, which leaves room for writing in the swatch but not for
  // a black fill.
  EXPECT_LT(noirs[0], aire[0] / 3) << "line colour 0";
  EXPECT_LT(noirs[2], aire[2] / 3) << "text colour 0";
}

TEST_F(DialogueDiagramme, CancelAndEscapeLeaveTheDiagramAsItWas) {
  // The dialog ends once with item 2 and once with 0, the Escape case.
  for (const int16_t fin : {int16_t{2}, int16_t{0}}) {
    DiagrammePortee d{};
    d.chord = Accord("Am", 5, -1, 2);
    d.ChordNumber = 0;
    d.key = 12;
    const DiagrammePortee copie = d;
    // Both options are toggled first, so there are changes to throw away.
    EXPECT_EQ(Lance(staff, &d, {{7, nullptr}, {8, nullptr}, {fin, nullptr}}), 0) << fin;
    // Compares the whole structure, so a change to any field would show, not only to the two
    // options.
    EXPECT_EQ(std::memcmp(&d, &copie, sizeof d), 0) << fin;
  }
}

TEST_F(DialogueDiagramme, AChordMissingFromTheLibraryJoinsTheStaffsListAndShowsSelected) {
  DiagrammePortee d{};
  d.chord = Accord("G", 4, 0, 2);
  d.firstCase = 3;
  std::memcpy(d.strings, "      ", 6);
  EXPECT_EQ(Lance(staff, &d, {{1, nullptr}}), 1);
  ASSERT_NE((*staff)->staffChords, nullptr);
  ASSERT_EQ(GetNbAccords((*staff)->staffChords), 1);
  // Numbers from 10000 mean the staff's own list, so 10000 is its first record, whereas the
  // library's start at 0.
  const AccordRecord* r = GetAccord(staff, 10000);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->chord.name, "G");
  // The diagram came without a key, so the record was given one when it joined the list.
  EXPECT_NE(r->key, 0);
  EXPECT_EQ(d.ChordNumber, 10000) << "OK without a click keeps the chord it opened on";
  EXPECT_STREQ(d.chord.name, "G");
  EXPECT_EQ(d.firstCase, 3);
  // Opened again, the chord is found in the staff's list and not added twice.
  DiagrammePortee e = d;
  EXPECT_EQ(Lance(staff, &e, {{1, nullptr}}), 1);
  // The copy goes in with the number and key of the first run, and the list still has one record.
  EXPECT_EQ(GetNbAccords((*staff)->staffChords), 1);
  EXPECT_EQ(e.ChordNumber, 10000);
}

TEST_F(DialogueDiagramme, ThePianoNeckTakesThePianoListNeverTheLibrary) {
  DiagrammePortee d{};
  // Same name and notes as the library's guitar Am, whose key is 12. Only the neck differs, so a
  // search that ignored it would come back with that key.
  d.chord = Accord("Am", 5, -1, 2, kNeckPiano);
  EXPECT_EQ(Lance(staff, &d, {{1, nullptr}}), 1);
  EXPECT_STREQ(d.chord.name, "Am");
  EXPECT_EQ(d.chord.neck, kNeckPiano);
  EXPECT_NE(d.key, 12) << "not the library's guitar Am";
  const Handle pianos = GetListeDiagrammesPiano();
  bool trouve = false;
  // Looks for the returned key in the piano's own list, to show where the chord came from.
  for (int32_t i = 0; i < GetNbAccords(pianos); ++i)
    trouve = trouve || reinterpret_cast<const AccordRecord*>(*pianos)[i].key == d.key;
  EXPECT_TRUE(trouve);
  EXPECT_EQ((*staff)->staffChords, nullptr);
}

TEST_F(DialogueDiagramme, WithoutAStaffThereIsNoListeningAndNothingIsAdded) {
  DiagrammePortee d{};
  d.chord = Accord("G", 4, 0, 2);
  // Starts at true so that the false below has to come from the dialog.
  bool ecoute = true;
  // The chord is in neither list and there is no staff to add it to: OK with nothing chosen.
  EXPECT_EQ(Lance(nullptr, &d, {{6, nullptr}, {1, nullptr}}, &ecoute), -1);
  EXPECT_FALSE(ecoute);
  EXPECT_EQ((*staff)->staffChords, nullptr);
}

TEST_F(DialogueDiagramme, AnEmptyListWarnsWithoutADialog) {
  SetListeAccords(IxelNewHandle(0, FourCC("diag")));
  // The counter runs on through all the tests, so only its increase is checked.
  const int32_t avertissements = GetNbAvertissements();
  DiagrammePortee d{};
  testsupport::ScriptDialogue script;
  // An OK is ready in case a dialog opens; the position still at 0 shows that it was not used.
  script.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(ChoisitDiagrammeAccord(score, staff, &d), -1);
  EXPECT_EQ(script.pos, 0u) << "no dialog opened";
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
}

TEST_F(DialogueDiagramme, TheObjectListsEditChangesTheStaffsDiagramInPlace) {
  const int16_t n = AjouteDiagramme(staff);
  ASSERT_GE(n, 0);
  GetDiagrammePorteeObjet(staff, n)->chord = Accord("Am", 5, -1, 2);
  // A recognisable place, to be found unchanged after the edit.
  GetDiagrammePorteeObjet(staff, n)->AreaLeft = 480;
  // The starting value is the one a new diagram gets, so it is read here and the checks follow
  // from it.
  const uint8_t nom = GetDiagrammePorteeObjet(staff, n)->AfficheNom;
  testsupport::ScriptDialogue script;
  // One script serves two openings: the first takes the Cancel, the second goes on from there with
  // the toggle and OK.
  script.pas = {{2, nullptr}, {7, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(EditeDiagrammeAccord(score, staff, n));
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, n)->AfficheNom, nom);
  EXPECT_TRUE(EditeDiagrammeAccord(score, staff, n));
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, n)->chord.name, "Am");
  // The diagram had been given a chord without a key; OK fills in the one of the library's Am.
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, n)->key, 12);
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, n)->AfficheNom, nom ? 0 : 1);
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, n)->AreaLeft, 480);
  EXPECT_FALSE(EditeDiagrammeAccord(score, staff, 5));  // no such diagram
  LibereDiagrammes(staff);
}

}  // namespace
