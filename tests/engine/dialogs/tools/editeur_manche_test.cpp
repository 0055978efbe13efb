// The neck's chord-diagram editor: the list it makes, Cancel putting the list back exactly, the
// string fields, left-handed columns, fingers placed, stretched and moved with the mouse, the
// next-fingering command and its options, the five-finger limit, and the library dialog's preview
// opening it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
#include "engine/dialogs/tools/DialogueDiagramme.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace editeur_manche_test {

// Chords belong to neck 1001, the guitar made by SetUp. A test that wants another neck overwrites
// the field afterwards. The name must fit its field with its terminator.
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

// A record of the guitar with its fingers (case, first string, last string).
AccordRecord Record(const char* name, uint8_t root, int16_t third, const char* strings,
                    std::vector<DoigtAccord> fingers = {}, uint8_t firstFret = 1) {
  AccordRecord r{};
  r.chord = Accord(name, root, third, 2);
  // Exactly six characters are copied, without a terminator, so `strings` needs one character per
  // string, blanks included. The first is the lowest string, as in "x32010" for C.
  std::memcpy(r.frets, strings, 6);
  r.firstFret = firstFret;
  r.NumberOfFingers = static_cast<uint8_t>(fingers.size());
  for (size_t i = 0; i < fingers.size(); ++i) r.fingers[i] = fingers[i];
  // The key is computed from the record, so it comes after the other fields are filled.
  r.key = SignatureAccord(&r);
  return r;
}

// Records are appended as raw bytes to an empty handle, so the list's length is its size divided
// by the record size. The caller owns the handle and disposes of it.
Handle Liste(std::initializer_list<AccordRecord> records) {
  Handle l = IxelNewHandle(0, FourCC("diag"));
  for (const AccordRecord& r : records) IxelPtrAndHand(&r, l, static_cast<int32_t>(sizeof r));
  return l;
}

// The reference points into the handle's block and holds just until the list grows, shrinks or is
// disposed of; steps that need a record later copy it.
const AccordRecord& Rec(Handle l, int32_t i) { return reinterpret_cast<const AccordRecord*>(*l)[i]; }
// A copy of the raw bytes, so that comparing two of them covers the order of the records and every
// field at once.
std::vector<uint8_t> Octets(Handle l) {
  return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*l), reinterpret_cast<uint8_t*>(*l) + GetHandleSize(l));
}

// The local point of the fretboard's cell (column, row), and the same moved by dx pixels.
Point Case(DialogPtr d, int32_t col, int32_t row, int32_t dx = 0) {
  // The board is item 15, taken as six columns and five rows with 2 pixels left out at top and
  // bottom. For a board 120 by 104 at the origin, cells are 20 by 20 and cell (2, 1) has its
  // centre at x = 40 + 10 = 50, y = 2 + 20 + 10 = 32.
  Rect r{};
  GetItemRect(d, 15, &r);
  const int32_t w = (r.right - r.left) / 6, h = (r.bottom - r.top - 4) / 5;
  return testsupport::PointHV(r.left + col * w + w / 2 + dx, r.top + 2 + row * h + h / 2);
}

// The three bytes are the row counted from 0, then the first and last string covered. A finger on
// one string has the last two equal.
std::vector<uint8_t> Doigt(const AccordRecord& r, int32_t k) {
  return {r.fingers[k].bytes[0], r.fingers[k].bytes[1], r.fingers[k].bytes[2]};
}

class EditeurManche : public ScoreFixture {
 protected:
  RessourcesApplication res;
  // The application's own chord list, set aside while the test runs with an empty one and put back
  // by TearDown.
  Handle avant = nullptr;
  // A member and not a local of the step, because SetSuiviSouris is given a pointer to its points
  // and the dialog reads them after the step has returned.
  std::vector<Point> suivi;  // the mouse while the button is down
  void SetUp() override {
    MakeScore(2);
    // Necks left by anything run earlier are removed, so the guitar comes first in the neck menu.
    LibereNecks();
    NeckRecord n{};
    n.ID = 1001;
    n.stringCount = 6;
    // Marks the guitar's diagrams as present already, so the lists hold just what each test puts
    // there. The ukulele of a later test leaves this at zero and gets its diagrams made.
    n.diagramsLoaded = 1;
    std::strcpy(n.Name, "Guitar");
    // MIDI notes of the standard tuning from the high E (64) down to the low E (40). This is the
    // reverse of the diagram strings, where index 0 is the low E.
    const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
    for (int i = 0; i < 6; ++i) n.strings[i] = CordeNeck{cordes[i], 24, 0};
    ASSERT_TRUE(AjouteNeck(&n));
    avant = GetListeAccords();
    SetListeAccords(IxelNewHandle(0, FourCC("diag")));
    SetReponseConfirmation(true);
  }
  // The installed pointers to the script and to the mouse points are withdrawn before the fixture
  // goes. The left-handed setting is global, so it is reset here even when a test stops at a
  // failed assertion.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    ReglagesGeneraux().NotationGaucher = 0;
    SetListeAccords(avant);
    LibereNecks();
    ScoreFixture::TearDown();
  }
  // Runs the editor on the guitar and returns its result: the selected row after OK, or -1 after
  // Cancel or when the list is empty. `selected` is the row it opens on.
  int32_t Lance(Handle* list, std::vector<testsupport::PasDialogue> pas, int32_t selected = 0) {
    testsupport::ScriptDialogue script;
    script.pas = std::move(pas);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const int32_t r = SauveDiagrammesNeck(list, 1001, selected, false, nullptr, false);
    // The script is a local of this function, so it must be uninstalled before returning.
    SetDialogScript(nullptr, nullptr);
    return r;
  }
  // The mouse pressed over cell (col, row), then over the cells of `path` until the release.
  std::function<void(DialogPtr)> Presse(int32_t col, int32_t row, std::vector<std::pair<int32_t, int32_t>> path,
                                        int32_t dx = 0) {
    // The arguments are copied into the function, since it runs later. The points are computed
    // only then, because they depend on where the open dialog has placed its board.
    return [=, this](DialogPtr d) {
      testsupport::SourisSurDialogue(d, Case(d, col, row, dx));
      suivi.clear();
      for (auto [c, r] : path) suivi.push_back(Case(d, c, r, dx));
      // An empty path means a plain click: the button is released over the cell where it was
      // pressed.
      if (suivi.empty()) suivi.push_back(Case(d, col, row, dx));
      SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    };
  }
};

// The editor makes the list when given a null handle, and after OK the caller owns it. The result
// is -1 here too, so -1 alone does not mean Cancel.
TEST_F(EditeurManche, ANullListIsMadeAndOkGivesItBack) {
  Handle l = nullptr;
  EXPECT_EQ(Lance(&l, {{1, nullptr}}), -1) << "nothing to select";
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(GetNbAccords(l), 0);
  IxelDisposeHandle(l);
}

TEST_F(EditeurManche, CancelPutsTheListBackExactlyAfterADeletionAnEditAndANewDiagram) {
  Handle l = Liste({Record("E", 2, 0, "0    0", {{{0, 3, 3}}, {{1, 1, 2}}}), Record("Am", 5, -1, "X0   0", {{{0, 2, 2}}, {{1, 3, 4}}}),
                    Record("C", 0, 0, "X    0", {{{0, 2, 2}}, {{1, 3, 3}}, {{2, 4, 4}}})});
  // Sorted before the snapshot, so the bytes to be restored are those of a list in its sorted
  // order.
  TrieListeAccords(l, nullptr);
  const std::vector<uint8_t> origine = Octets(l);
  // Callers keep the handle itself, so Cancel must restore the contents in place and not hand back
  // another list.
  const Handle meme = l;
  int32_t nombreApresNouveau = 0;
  // Delete the first row (question answered yes), clear the next one's fingers, then New on it
  // with the chord dialog confirmed: a second fingering of the same chord.
  EXPECT_EQ(Lance(&l, {{5, nullptr}, {31, nullptr}, {6, nullptr}, {1, nullptr},
                       {2, [&](DialogPtr) { nombreApresNouveau = GetNbAccords(l); }}}),
            -1);
  EXPECT_EQ(nombreApresNouveau, 3) << "one deleted, one added";
  EXPECT_EQ(GetDernierMessageConfirme(), 117) << "Cancel after changes asks first";
  EXPECT_EQ(l, meme);
  EXPECT_EQ(Octets(l), origine);
  IxelDisposeHandle(l);
}

TEST_F(EditeurManche, CancelAnsweredNoKeepsTheDialogOpen) {
  Handle l = Liste({Record("E", 2, 0, "0    0", {{{0, 3, 3}}})});
  bool ouvert = false;
  // The answer is switched to no in the step for Cancel itself, right before the question is
  // asked. The editor then goes on to read the last step, whose OK returns row 0.
  EXPECT_EQ(Lance(&l, {{31, nullptr}, {2, [](DialogPtr) { SetReponseConfirmation(false); }},
                       {1, [&](DialogPtr) { ouvert = true; }}}),
            0);
  EXPECT_TRUE(ouvert);
  EXPECT_EQ(Rec(l, 0).NumberOfFingers, 0) << "the change kept by OK";
  IxelDisposeHandle(l);
}

TEST_F(EditeurManche, StringFieldsStoreTheTypedCharacterOrAZeroByte) {
  Handle l = Liste({Record("C", 0, 0, "x32010", {{{0, 4, 4}}, {{1, 2, 2}}, {{2, 1, 1}}})});
  // Fields 9 to 14 hold diagram strings 0 to 5 in right-handed notation, and field 16 the first
  // case. The step fills them just before OK, so this also checks that OK reads text typed last.
  const int32_t r = Lance(&l, {{1, [](DialogPtr d) {
                                  EXPECT_EQ(testsupport::DialogItemText(d, 9), "x");
                                  EXPECT_EQ(testsupport::DialogItemText(d, 10), "3");
                                  SetTexteItem(d, 9, "1");
                                  SetTexteItem(d, 10, "");
                                  SetTexteItem(d, 16, "0");
                                }}});
  EXPECT_EQ(r, 0);
  EXPECT_EQ(Rec(l, 0).frets[0], '1');
  EXPECT_EQ(Rec(l, 0).frets[1], 0);
  EXPECT_EQ(Rec(l, 0).frets[2], '2') << "untouched";
  EXPECT_EQ(Rec(l, 0).firstFret, 1) << "a first case of 0 or less becomes 1";
  // The signature is computed again from a copy of the edited record; equality shows that the
  // editor refreshed the key along with the fields.
  AccordRecord attendu = Rec(l, 0);
  attendu.key = SignatureAccord(&attendu);
  EXPECT_EQ(Rec(l, 0).key, attendu.key);
  IxelDisposeHandle(l);
}

TEST_F(EditeurManche, LeftHandedNotationShowsTheLastStringFirst) {
  ReglagesGeneraux().NotationGaucher = 1;
  Handle l = Liste({Record("C", 0, 0, "x32010")});
  std::string premier, dernier;
  // With six strings, column c stands for diagram string 5 - c, for the text fields as well as the
  // board. Of "x32010", field 9 thus shows the final 0 and field 14 the x.
  EXPECT_EQ(Lance(&l, {{15, [&](DialogPtr d) {
                          premier = testsupport::DialogItemText(d, 9);
                          dernier = testsupport::DialogItemText(d, 14);
                          Presse(0, 0, {})(d);
                        }},
                       {1, nullptr}}),
            0);
  EXPECT_EQ(premier, "0") << "field 9 holds diagram string 5";
  EXPECT_EQ(dernier, "x");
  ASSERT_EQ(Rec(l, 0).NumberOfFingers, 1);
  EXPECT_EQ(Doigt(Rec(l, 0), 0), (std::vector<uint8_t>{0, 5, 5})) << "the first column is the last string";
  IxelDisposeHandle(l);
}

TEST_F(EditeurManche, FingersArePlacedStretchedMovedAndErasedWithTheMouse) {
  Handle l = Liste({Record("F", 3, 0, "      ", {{{0, 0, 2}}})});
  std::vector<std::vector<uint8_t>> etapes;
  // Reads the finger added last, as new ones go to the end. A step's function runs before its item
  // acts, so calling this in the second step shows the result of the first drag.
  auto note = [&](DialogPtr) { etapes.push_back(Doigt(Rec(l, 0), static_cast<int32_t>(Rec(l, 0).NumberOfFingers) - 1)); };
  EXPECT_EQ(Lance(&l, {// A new finger on string 3, dragged left to string 1: its ends swap.
                       {15, Presse(3, 1, {{2, 1}, {1, 1}})},
                       // The 3-string barre's body dragged to the last column keeps its width.
                       {15, [&](DialogPtr d) {
                          note(d);
                          // The barre covers strings 0 to 2 and is held by its middle. Moving four
                          // columns right would put it on 4 to 6, past the last string, so it
                          // stops at 3 to 5 with its width of three kept.
                          Presse(1, 0, {{3, 0}, {5, 0}})(d);
                        }},
                       {17, [&](DialogPtr) {}},
                       // Erase mode: a click on the finger at row 1, string 2 removes it.
                       {18, nullptr},
                       {15, Presse(2, 1, {})},
                       {1, nullptr}}),
            0);
  ASSERT_EQ(etapes.size(), 1u);
  // Pressed at string 3 and released at string 1, the finger is stored as 1 to 3: the first string
  // must not be greater than the last.
  EXPECT_EQ(etapes[0], (std::vector<uint8_t>{1, 1, 3}));
  ASSERT_EQ(Rec(l, 0).NumberOfFingers, 1) << "the new finger erased";
  // The click at row 1, string 2 falls inside the new finger's span of 1 to 3, so any string a
  // finger covers will do to erase it. The barre on row 0 stays.
  EXPECT_EQ(Doigt(Rec(l, 0), 0), (std::vector<uint8_t>{0, 3, 5}));
  IxelDisposeHandle(l);
}

TEST_F(EditeurManche, ASixthFingerIsReported) {
  // Static so that the hook below can reach it without a capture. It is cleared by hand because it
  // outlives one run of the test.
  static std::vector<std::string> rapports;
  rapports.clear();
  IxelAppHooks ih = IxelHooks();
  // The present hooks are kept whole and just the report is replaced, so the rest of the program's
  // hooks still work during the dialog.
  const IxelAppHooks sauve = ih;
  ih.collapse = [](const char* m) { rapports.push_back(m); };
  InstallIxelHooks(ih);
  // Five fingers on strings 0 to 4 fill the record; the click at column 5, row 3 is on a free
  // cell, so it asks for a sixth.
  Handle l = Liste({Record("C", 0, 0, "      ", {{{0, 0, 0}}, {{0, 1, 1}}, {{0, 2, 2}}, {{0, 3, 3}}, {{0, 4, 4}}})});
  EXPECT_EQ(Lance(&l, {{15, Presse(5, 3, {})}, {1, nullptr}}), 0);
  InstallIxelHooks(sauve);
  EXPECT_EQ(rapports, std::vector<std::string>{"Can't add finger to this chord diagram: too many finger positions."});
  EXPECT_EQ(Rec(l, 0).NumberOfFingers, 5);
  IxelDisposeHandle(l);
}

TEST_F(EditeurManche, NextFingeringNeverProposesAShapeTwiceNorTheLibrarysUnlessAsked) {
  // The library holds the best fingering of C; the edited list (a staff's) holds another one.
  AccordRecord meilleur = Record("C", 0, 0, "      ");
  // With no list of shapes to avoid, the calculation gives its first choice for C.
  ASSERT_TRUE(CalculeDoigteAccord(nullptr, &meilleur, -1, false));
  SetListeAccords(Liste({meilleur}));
  AccordRecord autre = Record("C", 0, 0, "      ");
  Handle seul = Liste({meilleur});
  // Given a list that holds the best shape, the calculation has to find another one, so `autre`
  // and `meilleur` differ.
  ASSERT_TRUE(CalculeDoigteAccord(seul, &autre, -1, false));
  IxelDisposeHandle(seul);
  Handle l = Liste({autre});
  std::vector<AccordRecord> vus;
  auto note = [&](DialogPtr) { vus.push_back(Rec(l, 0)); };
  // The first step records nothing, as no proposal has been made yet. The next three each record
  // the proposal of the step before, which gives three records for three commands.
  EXPECT_EQ(Lance(&l, {{28, nullptr}, {28, note}, {28, note}, {1, note}}), 0);
  ASSERT_EQ(vus.size(), 3u);
  std::vector<const AccordRecord*> formes = {&autre, &meilleur};
  for (const AccordRecord& v : vus) {
    for (const AccordRecord* f : formes) EXPECT_FALSE(MemeDoigte(&v, f)) << "a shape proposed again";
    // Each proposal joins the shapes that later ones are compared with. Pointers into `vus` are
    // valid here because it no longer grows.
    formes.push_back(&v);
  }
  // With the library ignored (options dialog: item 5, OK), the library's shape may come back:
  // the best one is the first proposed.
  Handle m = Liste({autre});
  bool ignore = false;
  // Item 30 opens the options dialog, which takes the next two steps from the same script. Its OK
  // returns to the editor, where 28 and the last 1 act.
  EXPECT_EQ(Lance(&m, {{30, nullptr}, {5, nullptr}, {1, [&](DialogPtr d) { ignore = GetValItem(d, 5) > 0; }},
                       {28, nullptr}, {1, nullptr}}),
            0);
  EXPECT_TRUE(ignore);
  EXPECT_TRUE(MemeDoigte(&Rec(m, 0), &meilleur));
  IxelDisposeHandle(l);
  IxelDisposeHandle(m);
}

TEST_F(EditeurManche, TheLibraryDialogsPreviewOpensTheEditorAndTakesItsChoice) {
  // The library itself is replaced, since this dialog works from it and not from a list passed in.
  // The fixture puts the former one back.
  SetListeAccords(Liste({Record("Am", 5, -1, "X0   0", {{{0, 2, 2}}}), Record("E", 2, 0, "0    0", {{{0, 3, 3}}})}));
  TrieListeAccords(GetListeAccords(), nullptr);
  PorteeHandle staff = AddStaff();
  (*staff)->fichier.ChordDiagramNeck = 1001;
  DiagrammePortee d{};
  d.chord = Accord("Am", 5, -1, 2);
  testsupport::ScriptDialogue script;
  // The preview (3) opens the editor; there "E" typed selects the E row and OK returns it.
  script.pas = {{3, nullptr},
                {1, [](DialogPtr) { PostEventFull(keyDown, 'E', 0, TickCount(), nullptr); }},
                {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(ChoisitDiagrammeAccord(score, staff, &d), 1);
  SetDialogScript(nullptr, nullptr);
  // All three steps were used, the editor's OK and then the library dialog's, which shows that the
  // editor did open in between.
  EXPECT_EQ(script.pos, 3u);
  EXPECT_STREQ(d.chord.name, "E");
}

// The file selector's answers: the path the save and open dialogs give, and the name proposed.
struct Selecteur {
  std::string chemin, propose;
} gSelecteur;

// Accepts at once without a window. The whole path goes into `name`, cut to the size of that
// field, and the proposed name is kept for the test to check.
int16_t SauveVers(Point, const char*, const char* defaultName, StandardFileReply* reply, FileFilterProc, void*) {
  gSelecteur.propose = defaultName != nullptr ? defaultName : "";
  *reply = StandardFileReply{};
  reply->good = 1;
  std::snprintf(reply->name, sizeof reply->name, "%s", gSelecteur.chemin.c_str());
  return 1;
}

// Answers with the same path as the save dialog, so a test can export and then import by setting
// it once.
int16_t OuvreDepuis(Point, const char*, StandardFileReply* reply, FileFilterProc, void*, IxelPreviewProc, uint64_t) {
  *reply = StandardFileReply{};
  reply->good = 1;
  std::snprintf(reply->name, sizeof reply->name, "%s", gSelecteur.chemin.c_str());
  return 1;
}

TEST_F(EditeurManche, ExportWritesTheNecksDiagramsAndImportAddsTheNewNames) {
  testsupport::TempFolder dossier;
  static std::vector<std::string> rapports;
  rapports.clear();
  IxelAppHooks ih = IxelHooks();
  const IxelAppHooks sauve = ih;
  ih.saveFileDialog = SauveVers;
  ih.openFileTyped = OuvreDepuis;
  ih.collapse = [](const char* m) { rapports.push_back(m); };
  InstallIxelHooks(ih);
  AccordRecord autreNeck = Record("D", 1, 0, "XX0   ", {{{1, 3, 3}}});
  autreNeck.chord.neck = 2001;
  // The D of neck 2001 sits between the two guitar chords, so an export that ignored the neck
  // would write three records.
  Handle l = Liste({Record("E", 2, 0, "0    0", {{{0, 3, 3}}}), autreNeck, Record("G", 4, 0, "      ", {{{2, 0, 0}}})});
  // Exported without the extension: ".chd" is added and only the guitar's diagrams are written.
  gSelecteur.chemin = dossier.path + "/guitare";
  EXPECT_EQ(Lance(&l, {{27, nullptr}, {1, nullptr}}), 0);
  EXPECT_EQ(gSelecteur.propose, "Guitar.chd");
  Handle lu = LitFichierAccords((dossier.path + "/guitare.chd").c_str());
  ASSERT_NE(lu, nullptr);
  ASSERT_EQ(GetNbAccords(lu), 2);
  // Either of the first two rows of the list may match, so the check does not depend on where the
  // editor leaves the other neck's chord.
  EXPECT_TRUE(MemeDoigte(&Rec(lu, 0), &Rec(l, 0)) || MemeDoigte(&Rec(lu, 0), &Rec(l, 1)));
  IxelDisposeHandle(lu);
  // A file that cannot be created is reported and the list stays as it was.
  const std::vector<uint8_t> avant = Octets(l);
  // The folder "absent" does not exist, so the file cannot be created.
  gSelecteur.chemin = dossier.path + "/absent/x.chd";
  EXPECT_EQ(Lance(&l, {{27, nullptr}, {1, nullptr}}), 0);
  // Exactly one report in all, which also shows that the successful export before it reported
  // nothing.
  EXPECT_EQ(rapports, std::vector<std::string>{"SauveDiagrammesNeck: Can't write the chord file."});
  EXPECT_EQ(Octets(l), avant);
  // Imported into a list holding E: G is new, E already there (question answered no: kept).
  Handle m = Liste({Record("E", 2, 0, "0    0", {{{1, 4, 4}}})});
  gSelecteur.chemin = dossier.path + "/guitare.chd";
  EXPECT_GE(Lance(&m, {{26, nullptr}, {1, nullptr}}), 0);
  // Put back before the next assertion, which leaves the test at once if it fails and would
  // otherwise leave these hooks installed.
  InstallIxelHooks(sauve);
  ASSERT_EQ(GetNbAccords(m), 2);
  std::set<std::string> noms;
  for (int32_t i = 0; i < 2; ++i) noms.insert(Rec(m, i).chord.name);
  EXPECT_EQ(noms, (std::set<std::string>{"E", "G"}));
  for (int32_t i = 0; i < 2; ++i) {
    if (std::string(Rec(m, i).chord.name) == "E") {
      // The two versions of E differ in their finger: row 1 on string 4 in the list, row 0 on
      // string 3 in the file. This tells which one was kept.
      EXPECT_EQ(Doigt(Rec(m, i), 0), (std::vector<uint8_t>{1, 4, 4})) << "kept: the question answered no";
    }
  }
  IxelDisposeHandle(l);
  IxelDisposeHandle(m);
}

// Unlike the other tests it calls the editor directly, as it needs the neck returned and the last
// argument true, where Lance passes null and false.
TEST_F(EditeurManche, CancelAfterAnotherNecksDiagramsWereLoadedLeavesThatNeckUnloaded) {
  NeckRecord u{};
  u.ID = 2001;
  u.stringCount = 4;
  std::strcpy(u.Name, "Uke");
  const int16_t cordes[4] = {69, 64, 60, 67};
  for (int i = 0; i < 4; ++i) u.strings[i] = CordeNeck{cordes[i], 15, 0};
  ASSERT_TRUE(AjouteNeck(&u));
  Handle l = Liste({Record("E", 2, 0, "0    0", {{{0, 3, 3}}})});
  const std::vector<uint8_t> origine = Octets(l);
  testsupport::ScriptPopup popup;
  popup.answer = 2;  // the necks: the guitar, then the uke
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  // Both start at -1, which neither step result can be, so a step that did not run is not mistaken
  // for a result.
  int32_t chargesPendant = -1, cordes4 = -1;
  testsupport::ScriptDialogue script;
  script.pas = {{24, [](DialogPtr d) { testsupport::SourisSurItem(d, 24); }},
                {2, [&](DialogPtr d) {
                   chargesPendant = GetNbAccords(l);
                   // The string fields start at item 9, so for four strings item 12 is the last
                   // one shown and 13 the first hidden.
                   cordes4 = IsItemVisible(d, 12) && !IsItemVisible(d, 13) ? 1 : 0;
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  int32_t neck = 0;
  EXPECT_EQ(SauveDiagrammesNeck(&l, 1001, 0, false, &neck, true), -1);
  SetDialogScript(nullptr, nullptr);
  SetPopUpMenuScript(nullptr, nullptr);
  // The neck chosen in the menu is given back even though the editor was cancelled; just the
  // diagrams are undone.
  EXPECT_EQ(neck, 2001);
  EXPECT_GT(chargesPendant, 1) << "the uke's diagrams made for the editor";
  EXPECT_EQ(cordes4, 1) << "four string fields for four strings";
  EXPECT_EQ(Octets(l), origine);
  // The mark must go together with the diagrams: a neck still marked as loaded would claim
  // diagrams that the restored list no longer holds.
  EXPECT_FALSE(NeckDiagrammesCharges(2001)) << "its diagrams left with the cancelled list";
  EXPECT_TRUE(NeckDiagrammesCharges(1001));
  IxelDisposeHandle(l);
}

TEST(FusionneListes, TakesTheFirstListUnlessItIsTheSecond) {
  Handle a = Liste({Record("A", 5, 0, "      ")});
  Handle b = Liste({Record("B", 6, 0, "      "), Record("C", 0, 0, "      ")});
  // The two lists differ, so the first is joined to the second: one record and two give A, B, C,
  // and the third argument plays no part.
  Handle ab = FusionneListes(a, b, nullptr);
  // The first two arguments are the same list, so the third takes the place of the first and
  // follows the second: B, C, then A. Without this, B and C would appear twice.
  Handle bb = FusionneListes(b, b, a);
  ASSERT_EQ(GetNbAccords(ab), 3);
  EXPECT_STREQ(Rec(ab, 0).chord.name, "A");
  EXPECT_STREQ(Rec(ab, 2).chord.name, "C");
  ASSERT_EQ(GetNbAccords(bb), 3);
  EXPECT_STREQ(Rec(bb, 0).chord.name, "B");
  EXPECT_STREQ(Rec(bb, 2).chord.name, "A");
  // The merged lists are handles of their own and the inputs are left intact, so all four are
  // disposed of.
  for (Handle h : {a, b, ab, bb}) IxelDisposeHandle(h);
}

}  // namespace editeur_manche_test
