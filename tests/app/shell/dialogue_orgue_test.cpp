// The organ dialog: typed pipe names and octaves, the list lines, the list's edits, the bounds
// and refusals of its numbers, "OrgStd.prf" on OK only, and the shorter adaptation layout.
#include "app/shell/DialogueOrgue.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "toolkit/core/IxelHooks.h"

namespace dialogue_orgue_test {

// Gathers what the collapse hook receives, one message per line. The fixture empties it in SetUp,
// so a test reads only the messages of its own dialogs.
std::string gSignale;

// The result is 0 for a good pair, 1 for a bad name and 2 for a bad octave. The pitch is 12 *
// (octave + 1) plus the semitone: Eb5 is 72 + 3 = 75 and G9 is 120 + 7 = 127, the highest
// accepted. G#9 would be 128, so its octave is at fault. Both fields empty is a success that gives
// note 0, an entry without a pipe.
TEST(TuyauxOrgue, TypedNamesAndOctavesGiveTheirNoteOrTheirFault) {
  struct Cas {
    const char* nom;
    const char* octave;
    int16_t attendu;
    uint8_t note;
  } cas[] = {
      {"C", "4", 0, 60},  {"c", "3", 0, 48},  {"F#", "4", 0, 66}, {"Bb", "4", 0, 70},
      {"E b", "5", 0, 75}, {"G", "9", 0, 127}, {"C#", "-1", 0, 1}, {"", "", 0, 0},
      {"H", "4", 1, 0},   {"C##", "4", 1, 0}, {"Cx", "4", 1, 0},  {"C", "10", 2, 0},
      {"C", "-2", 2, 0},  {"C", "", 2, 0},    {"C", "4a", 2, 0},  {"G#", "9", 2, 0},
      {"C", "-1", 2, 0},  // pitch 0 means no pipe
  };
  for (const Cas& c : cas) {
    // No case expects 99, so a success that left the note unwritten would show, even for the empty
    // pair that expects 0.
    uint8_t note = 99;
    EXPECT_EQ(LitTuyauOrgue(c.nom, c.octave, &note), c.attendu) << c.nom << " " << c.octave;
    // After a refusal the note is not looked at: these cases promise nothing about its value.
    if (c.attendu == 0) {
      EXPECT_EQ(note, c.note) << c.nom << " " << c.octave;
    }
  }
}

TEST(TuyauxOrgue, ListLinesShowTrackNameAndInPerPipeLayoutPositionWidthStyleAndOverlaps) {
  DefinitionOrgue d;
  // With true the definition starts as the 27-key organ, from C3 (48) at index 0 to 86 at index
  // 26. The lines number the entries from 1, so index 8 reads "#9".
  InitDefinitionOrgue(&d, true);
  char ligne[128];
  LigneTuyauOrgue(d, 0, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#1 C3");
  LigneTuyauOrgue(d, 8, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#9 F#4");
  // With regulier at 0 each line also gives the pipe's own position, width and hole style. The
  // style reads "||" until trousRonds turns it into "O".
  d.regulier = 0;
  LigneTuyauOrgue(d, 1, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#2 D3,12.25mm,2.00mm ||");
  d.tuyaux[1].trousRonds = 1;
  d.tuyaux[1].position = 8.75f;  // exactly the end of track 1 (6.75 + 2): not beyond it
  LigneTuyauOrgue(d, 1, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#2 D3,8.75mm,2.00mm O^err");
  // A hundredth past the limit of 8.75 is enough to lose the "^err" mark, so the limit itself
  // still counts as an overlap.
  d.tuyaux[1].position = 8.76f;
  LigneTuyauOrgue(d, 1, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#2 D3,8.76mm,2.00mm O");
  // The previous entry is the previous used one.
  d.tuyaux[1].note = 0;
  // With entry 1 unused, entry 2 is measured against entry 0, whose limit is 6.75 + 2 = 8.75, and
  // 8.00 falls short of it.
  d.tuyaux[2].position = 8.0f;
  LigneTuyauOrgue(d, 2, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#3 F3,8.00mm,2.00mm ||^err");
  // The first entry has none before it, so it can't carry the overlap mark.
  LigneTuyauOrgue(d, 0, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#1 C3,6.75mm,2.00mm ||");
}

TEST(TuyauxOrgue, InsertDropsTheLastEntryDeleteMovesUpReverseAndSwapKeepTheRest) {
  DefinitionOrgue d;
  InitDefinitionOrgue(&d, false);
  // The notes run from 1 to 127 and start again, never 0, so a 0 found after an edit can only be
  // the blank that the edit made.
  for (int32_t i = 0; i < kNbTuyauxOrgue; ++i) d.tuyaux[i].note = static_cast<uint8_t>(1 + i % 127);
  InsereTuyauOrgue(&d, 3);
  EXPECT_EQ(d.tuyaux[3].note, 0);
  EXPECT_EQ(d.tuyaux[4].note, 4);
  // The insert moved index 510 to 511: 510 % 127 is 2, so the note is 3. The 4 that stood at 511
  // has been pushed out of the table.
  EXPECT_EQ(d.tuyaux[511].note, 1 + 510 % 127) << "the last entry is lost";
  // Deleting the blank closes the gap, but the lost last note doesn't come back: index 511 is now
  // empty.
  SupprimeTuyauOrgue(&d, 3);
  EXPECT_EQ(d.tuyaux[3].note, 4);
  EXPECT_EQ(d.tuyaux[510].note, 1 + 510 % 127);
  EXPECT_EQ(d.tuyaux[511].note, 0);

  InitDefinitionOrgue(&d, true);
  EchangeTuyauxOrgue(&d, 0);
  EXPECT_EQ(d.tuyaux[0].note, 50);
  EXPECT_EQ(d.tuyaux[1].note, 48);
  EchangeTuyauxOrgue(&d, 511);  // no next entry
  // A second swap puts 48 and 50 back in order, so the reversal below starts from the rising list.
  EchangeTuyauxOrgue(&d, 0);
  d.tuyaux[0].note = 0;  // the reversed range starts at the first used entry
  // The used entries are now 1 to 26, holding 50 up to 86. They change places among themselves,
  // while the blanks at 0 and 27 stay where they are.
  InverseTuyauxOrgue(&d);
  EXPECT_EQ(d.tuyaux[0].note, 0);
  EXPECT_EQ(d.tuyaux[1].note, 86);
  EXPECT_EQ(d.tuyaux[26].note, 50);
  EXPECT_EQ(d.tuyaux[27].note, 0);
}

// Runs the organ dialog from a script, with the engine's default dialog services and a user folder
// of the test's own. SetUp keeps the services and toolkit hooks it replaces, and TearDown puts
// them back for the tests that follow.
class DialogueOrgueTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  ServicesDialogues services{};
  IxelAppHooks hooks{};
  void SetUp() override {
    // The table in force has to be copied before the next line replaces it, as TearDown has no
    // other source for it.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    utilisateur.Installe();
    hooks = IxelHooks();
    // Starts from the hooks in force, so that only collapse changes and the others keep working.
    IxelAppHooks h = hooks;
    h.collapse = [](const char* message) { gSignale += std::string(message) + "\n"; };
    InstallIxelHooks(h);
    gSignale.clear();
  }
  void TearDown() override {
    // The script handler was given a pointer to an object local to the test, so it must be
    // detached before another dialog runs.
    SetDialogScript(nullptr, nullptr);
    InstallIxelHooks(hooks);
    utilisateur.Retire();
    InstalleServicesDialogues(services);
  }
  // Returns the dialog's own answer: true when item 2 (OK) ends it, false for item 3 (Cancel). The
  // script must outlive the call because only its address is kept. With impression false the
  // dialog takes the adaptation layout.
  bool Lance(testsupport::ScriptDialogue& s, bool impression = true) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueOrgue(nullptr, impression);
  }
  std::string Standard() const { return utilisateur.Fichier("OrgStd.prf"); }
};

TEST_F(DialogueOrgueTest, BadNamesAndOctavesAreReportedOnTheirItemAndAGoodOneChangesThePipe) {
  int16_t focusNom = 0, focusOctave = 0;
  testsupport::ScriptDialogue s;
  // A step's function runs first, then its item is answered. The text set here is thus judged by
  // the item 1 of the same step, and the outcome can be seen from the next step.
  s.pas = {{1, [](DialogPtr d) { SetTexteItem(d, 8, "H"); }},
           {1, [&](DialogPtr d) {
              // Read before anything else in this step, so it shows where the refusal of "H" left
              // the focus. The step then mends the name and spoils the octave to get the second
              // fault.
              focusNom = d->focusItem;
              SetTexteItem(d, 8, "Eb");
              SetTexteItem(d, 9, "10");
            }},
           {1, [&](DialogPtr d) {
              focusOctave = d->focusItem;
              SetTexteItem(d, 9, "3");
            }},
           {3, nullptr}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(gSignale, "Mauvais nom de note\nMauvaise octave\n");
  EXPECT_EQ(focusNom, 8);
  EXPECT_EQ(focusOctave, 9);
  // Eb3 is 12 * 4 + 3 = 51. The edit reached the current definition when item 1 applied it, and
  // Cancel doesn't take it back.
  EXPECT_EQ(DefinitionOrgueCourante()->tuyaux[0].note, 51) << "Eb3 in the current definition";
  EXPECT_FALSE(std::filesystem::exists(Standard())) << "Cancel writes no OrgStd.prf";
}

TEST_F(DialogueOrgueTest, OkBoundsTheNumbersWritesOrgStdAndCopiesForPrintingAZeroHoleIsRefused) {
  testsupport::ScriptDialogue s;
  // A hole width of 0 is refused and the dialog stays open, which is why the script can go on to a
  // second OK.
  s.pas = {{2, [](DialogPtr d) { SetTexteItem(d, 24, "0"); }},
           {2, [](DialogPtr d) {
              // Apart from the hole width, low numbers are raised to their minimum without a
              // refusal: 5 becomes 10, 0.5 becomes 1, and -3 and -1 become 0. Only the -4 of item
              // 34 passes unchanged.
              SetTexteItem(d, 24, "2.5");
              SetTexteItem(d, 36, "0");
              SetTexteItem(d, 35, "5");
              SetTexteItem(d, 18, "-3");
              SetTexteItem(d, 38, "-1");
              SetTexteItem(d, 37, "0.5");
              SetTexteItem(d, 34, "-4");
              SetTexteItem(d, 4, "Orgue de rue");
              SetValItem(d, 45, 1);
            }}};
  ASSERT_TRUE(Lance(s));
  EXPECT_NE(gSignale.find("hole width"), std::string::npos) << gSignale;
  const DefinitionOrgue& o = *DefinitionOrgueCourante();
  EXPECT_FLOAT_EQ(o.largeurTrou, 2.5f);
  EXPECT_FLOAT_EQ(o.vitesse, 1);
  EXPECT_FLOAT_EQ(o.largeurCarton, 10);
  EXPECT_FLOAT_EQ(o.premierePiste, 0);
  EXPECT_FLOAT_EQ(o.pontMinimum, 0);
  EXPECT_FLOAT_EQ(o.longueurNote, 1);
  EXPECT_FLOAT_EQ(o.longueurPli, -4) << "taken as typed";
  EXPECT_EQ(o.orientation, 3);
  EXPECT_STREQ(o.nom, "Orgue de rue");
  // The comparison covers the whole structure byte by byte, padding included, so the printing
  // definition must be a complete copy.
  EXPECT_EQ(std::memcmp(DefinitionOrgueImpression(), &o, sizeof o), 0);
  // The next opening reads it back from OrgStd.prf.
  ASSERT_TRUE(std::filesystem::exists(Standard()));
  // Wipes the definition in memory, so the name and the 2.5 found afterwards can only come from
  // the file. They are loaded at the opening, hence present although this run ends with Cancel.
  InitDefinitionOrgue(DefinitionOrgueCourante(), false);
  testsupport::ScriptDialogue annule;
  std::string nom;
  annule.pas = {{3, [&](DialogPtr d) { nom = testsupport::DialogItemText(d, 4); }}};
  EXPECT_FALSE(Lance(annule));
  EXPECT_EQ(nom, "Orgue de rue");
  EXPECT_FLOAT_EQ(DefinitionOrgueCourante()->largeurTrou, 2.5f);
}

TEST_F(DialogueOrgueTest, PerPipeLayoutAcceptsAnOverlappingPipeAndListsItWithErr) {
  testsupport::ScriptDialogue s;
  // Both start at the opposite of what is expected, so a step that never ran would fail the test.
  bool voitPosition = false, voitPremiere = true;
  // Item 7 switches to the per-pipe layout. Position and width (items 11 and 14) then take the
  // place of the first-track field, item 18.
  s.pas = {{7, nullptr},
           {1, [&](DialogPtr d) {
              voitPosition = IsItemVisible(d, 11);
              voitPremiere = IsItemVisible(d, 18);
              SetTexteItem(d, 8, "C");
              SetTexteItem(d, 9, "3");
              SetTexteItem(d, 11, "6");
              SetTexteItem(d, 14, "3");
            }},
           {6, nullptr},  // a click in the list applies the edit again
           {2, nullptr}};
  // Track 2 begins at 12.25 - 1 = 11.25 with the defaults; track 1 moved to end at 9.
  ASSERT_TRUE(Lance(s));
  EXPECT_TRUE(voitPosition);
  EXPECT_FALSE(voitPremiere);
  const DefinitionOrgue& o = *DefinitionOrgueCourante();
  EXPECT_EQ(o.regulier, 0);
  EXPECT_FLOAT_EQ(o.tuyaux[0].position, 6);
  EXPECT_FLOAT_EQ(o.tuyaux[0].largeur, 3);
  // Works on a copy, so the shared current definition doesn't get the moved second track.
  DefinitionOrgue d = o;
  // 8.5 comes before 9, where the first track now ends (6 + 3), so the second one is marked.
  d.tuyaux[1].position = 8.5f;
  char ligne[128];
  LigneTuyauOrgue(d, 1, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "#2 D3,8.50mm,2.00mm ||^err");
}

TEST_F(DialogueOrgueTest, AdaptationModeHidesTheBookItemsAndShortensTheWindow) {
  testsupport::ScriptDialogue s;
  std::string visibles;
  int16_t hauteur = 0, basOK = 0, bas33 = 0;
  // Everything is measured inside the step, while the dialog is still open.
  s.pas = {{3, [&](DialogPtr d) {
    // Despite its name, the string collects the numbers of the items that are hidden.
    for (int16_t i = 1; i <= 69; ++i)
      if (!IsItemVisible(d, i)) visibles += std::to_string(i) + " ";
    hauteur = static_cast<int16_t>(d->window.port.portRect.bottom - d->window.port.portRect.top);
    int16_t kind = 0;
    Handle h = nullptr;
    Rect r{}, r33{};
    GetDialogItem(d, 2, &kind, &h, &r);
    GetDialogItem(d, 33, &kind, &h, &r33);
    basOK = r.bottom;
    bas33 = r33.bottom;
  }}};
  EXPECT_FALSE(Lance(s, false));
  EXPECT_EQ(visibles,
            "7 11 13 14 15 16 17 18 19 20 21 22 23 24 25 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 51 53 58 "
            "59 60 61 63 64 65 66 69 ");
  // The window now ends 64 units below item 33, and OK has to lie between that item and the bottom
  // edge.
  EXPECT_EQ(hauteur, bas33 + 64);
  EXPECT_GT(basOK, bas33);
  EXPECT_LE(basOK, hauteur);
}

// The answer given to the exact-pitch question. It is a global, like the list of questions below,
// and the test resets both at its end.
bool gExact = true;
std::vector<int16_t> gQuestions;

// Adapt to an organ: the organ dialog, the exact-pitch question, then dialog 1131's report;
// Cancel there leaves the score as it was, Colour colours the notes without pipe, Adapt moves
// the others to their pipes and drops them.
TEST_F(DialogueOrgueTest, AdaptingReportsTheNotesWithoutPipeThenCancelsColoursOrMoves) {
  ServicesDialogues q{};
  q.confirmeMessageFenetreDevant = [](int16_t m) {
    gQuestions.push_back(m);
    return gExact;
  };
  InstalleServicesDialogues(q);
  // Without the undo history, the UndoLastStep near the end would have no step to put back.
  InstalleHistoriqueAnnulation();
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(1, &score);
  ASSERT_NE(score, nullptr);
  PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  // C4, C#4 (no pipe on the 27 keys), E4, and C7 (none either; C6 is the octave below).
  testsupport::AjouteNotesGravees(s, {{60, testsupport::kNoire}, {61, testsupport::kNoire},
                                      {64, testsupport::kNoire}, {96, testsupport::kNoire}});
  ReprendCalculs(score);
  // Goes through both handles at each call, so it reads the current events even if an edit has
  // moved their block.
  auto hauteurs = [&] {
    std::vector<int> r;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) r.push_back(reinterpret_cast<EvenementRecord*>(*(*s)->events)[i].pitch);
    return r;
  };
  const std::vector<int> avant = hauteurs();
  std::string rapport;
  testsupport::ScriptDialogue annule;
  // Item 2 is the OK of the organ dialog; the next answer goes to the report, where 1 is Cancel, 2
  // Adapt and 3 Colour.
  annule.pas = {{2, nullptr}, {1, [&](DialogPtr d) { rapport = testsupport::DialogItemText(d, 5); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  AdaptePartitionOrgue(doc, nullptr);
  EXPECT_EQ(gQuestions, std::vector<int16_t>{456});
  EXPECT_EQ(annule.pos, 2u);
  // As written, C#4 and C7 have no pipe. Five semitones up, the notes are 65, 66, 69 and 101, and
  // only 101 lies beyond the top pipe, 86.
  EXPECT_EQ(rapport, "Notes without a pipe on this organ: 2. Transposed by 5 semitones, 1 would have none (the score is "
                     "not transposed).");
  EXPECT_EQ(hauteurs(), avant);
  // Colour: only the two notes without pipe change, to the chosen colour.
  testsupport::ScriptDialogue colore;
  colore.pas = {{2, nullptr}, {3, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &colore);
  AdaptePartitionOrgue(doc, nullptr);
  std::vector<int16_t> couleurs;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) couleurs.push_back(GetCouleurEvenement(reinterpret_cast<EvenementRecord*>(*(*s)->events)[i]));
  EXPECT_EQ(couleurs, (std::vector<int16_t>{0, 35, 0, 35}));
  EXPECT_EQ(hauteurs(), avant);
  // Adapt: the notes without pipe give way to rests, the others keep their times (octave moves
  // are the formats' tests: every pitch class has a pipe on the 27 keys).
  testsupport::ScriptDialogue deplace;
  deplace.pas = {{2, nullptr}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &deplace);
  AdaptePartitionOrgue(doc, nullptr);
  std::vector<int> notes;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*s)->events)[i];
    // Packs pitch and start into one number: E4 on the third beat gives 64 * 1000 + 2. It shows
    // that E4 didn't slide forward when C#4 before it became a rest.
    if (e.pitch > 0) notes.push_back(e.pitch * 1000 + GetDebutEvenement(s, i) / testsupport::kNoire);
  }
  EXPECT_EQ(notes, (std::vector<int>{60000, 64002}));
  // One undo step puts the notes back.
  UndoLastStep(doc, 0);
  ASSERT_EQ(static_cast<int>((*doc->currentScore)->staffCount), 1);
  // The staff is taken again from the document, as the handle held from before the undo may no
  // longer be the one in the score.
  s = (*doc->currentScore)->staves[0];
  std::vector<int> rendues;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    const int p = reinterpret_cast<EvenementRecord*>(*(*s)->events)[i].pitch;
    if (p > 0) rendues.push_back(p);
  }
  EXPECT_EQ(rendues, (std::vector<int>{60, 61, 64, 96}));
  gExact = true;
  gQuestions.clear();
  SetDialogScript(nullptr, nullptr);
  ClearUndoHistory(doc);
  testsupport::LiberePartitionGravee(doc);
}

// The note and piano-roll staff menus end with the overlap report, which logs each same-pitch
// pair that sounds on two staves at once, and the organ adaptation of that staff alone.
TEST_F(DialogueOrgueTest, TheStaffMenusLastItemsReportOverlapsAndAdaptTheStaffToTheOrgan) {
  // Kept before the organ commands are installed and put back after the loop, so that later tests
  // find the piano-roll callbacks as they were.
  const RappelsPianoRoll avant = RappelsRoll();
  InstalleCommandesOrgue();
  InstalleHistoriqueAnnulation();
  for (const int32_t kind : {TypePorteeNotation, TypePorteePianoRoll}) {
    SCOPED_TRACE(kind);
    PartitionHandle score = nullptr;
    DocumentPartition* doc = testsupport::NouveauDocumentMesures(1, &score);
    ASSERT_NE(score, nullptr);
    PorteeHandle a = CreePorteeAvecClef(score, kind, ClefSol, false);
    PorteeHandle b = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(a, nullptr);
    testsupport::AjouteNotesGravees(a, {{60, testsupport::kNoire}, {64, testsupport::kNoire}, {67, testsupport::kNoire},
                                        {61, testsupport::kNoire}});
    // The half note E4 covers beats 1 and 2, so it meets the other staff's E4 on beat 2. The C#4
    // on beat 4 has no pipe either, which later shows whether the adaptation stays on one staff.
    testsupport::AjouteNotesGravees(b, {{64, testsupport::kBlanche}, {67, testsupport::kNoire}, {61, testsupport::kNoire}});
    ReprendCalculs(score);
    MenuRef menu = NewMenu(300, "");
    (*a)->ops.remplitMenu(a, menu);
    // The two commands are found from the end of the menu, so the test holds whatever items come
    // before them.
    const int16_t n = CountMenuItems(menu);
    char texte[256] = {};
    GetMenuItemTextUTF8(menu, n - 1, texte, sizeof texte);
    EXPECT_STREQ(texte, "Report notes that overlap on other staves");
    GetMenuItemTextUTF8(menu, n, texte, sizeof texte);
    EXPECT_STREQ(texte, "Adapt this staff to an organ...");
    DisposeMenu(menu);
    // Emptied on each pass, or the lines of the first staff kind would satisfy the checks of the
    // second.
    VideJournalAdaptationOrgue();
    EXPECT_EQ((*a)->ops.commandeMenu(a, n - 1), 1);
    const std::string journal = JournalAdaptationOrgue();
    // E4 (beat 2 under the half note) and G4 (beat 3), not C4 (beat 1).
    EXPECT_NE(journal.find("Measure 1: E4 is played by both"), std::string::npos) << journal;
    EXPECT_NE(journal.find("Measure 1: G4 is played by both"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("C4"), std::string::npos) << journal;
    // The organ dialog's OK, then Colour: only this staff's C#4, which no pipe plays, is coloured.
    testsupport::ScriptDialogue colore;
    colore.pas = {{2, nullptr}, {3, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &colore);
    EXPECT_EQ((*a)->ops.commandeMenu(a, n), 1);
    SetDialogScript(nullptr, nullptr);
    EXPECT_EQ(colore.pos, 2u);
    auto couleurs = [](PorteeHandle p) {
      std::vector<int16_t> r;
      for (int32_t i = 0; i < (*p)->eventCount; ++i) {
        const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*p)->events)[i];
        // Events with a negative pitch are skipped, leaving one colour for each note added.
        if (e.pitch >= 0) r.push_back(GetCouleurEvenement(e));
      }
      return r;
    };
    EXPECT_EQ(couleurs(a), (std::vector<int16_t>{0, 0, 0, 35}));
    // This staff's own C#4 keeps colour 0, although the organ can't play it.
    EXPECT_EQ(couleurs(b), (std::vector<int16_t>{0, 0, 0}));
    ClearUndoHistory(doc);
    testsupport::LiberePartitionGravee(doc);
  }
  InstalleRappelsPianoRoll(avant);
}

}  // namespace dialogue_orgue_test
