/*
 * Checks the chord line of a staff: finding its cells by time, listing and drawing its diagrams,
 * copying it to other staves, and running its menu commands. Most tests write the staff's fields
 * and chord cache directly, call one function, then read the staff back. Text blocks and line
 * commands take a kind, 1 for lyrics and 2 for chords, and the chord functions depend on the
 * staff's IsChord flag as well as on the blocks. Times are in ticks, with 40320 to a quarter and
 * 161280 to a 4/4 measure. The engine and shell hooks are installed before each score is made, and
 * the last test adds its own dialog and print callbacks on top.
 */
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/LigneAccords.h"
#include "app/shell/Shell.h"
#include "engine/chords/DefinitionsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/text/OSTTEXT.h"
#include "engine/chords/CellulesAccords.h"
#include "support/ScoreFixture.h"
#include "workspace/Workspace.h"

namespace {

// The record starts zeroed and the copy stops one byte short of the field, so a longer name is cut
// and still ends in a zero.
PartieAccord Accord(const char* name, int32_t neck) {
  PartieAccord a{};
  std::strncpy(a.name, name, sizeof a.name - 1);
  a.neck = neck;
  return a;
}

class LigneAccords : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    InstalleHooksMoteur();
    InstallShellHooks();
    MakeScore(4);
  }
  // An entry of the staff's chord cache; a root of 255 is a symbol that reads as no chord.
  static EntreeAccordPortee E(int16_t mesure, int16_t syllabe, const PartieAccord& accord, uint8_t root = 0) {
    EntreeAccordPortee e{};
    e.mesure = mesure, e.syllabe = syllabe, e.accord = accord;
    // The root is set after the chord has been copied in, because that copy would overwrite it.
    e.accord.RootNote = root;
    return e;
  }
  // Replaces the staff's whole chord cache: the old handle is disposed of first, then the entries
  // are copied byte for byte, in the order given, with no sorting or checking.
  static void Cellules(PorteeHandle s, std::vector<EntreeAccordPortee> cells) {
    if ((*s)->chordCache) IxelDisposeHandle((*s)->chordCache);
    (*s)->chordCache = IxelNewHandle(static_cast<int32_t>(cells.size() * sizeof(EntreeAccordPortee)), FourCC("ccal"));
    std::memcpy(*(*s)->chordCache, cells.data(), cells.size() * sizeof(EntreeAccordPortee));
  }
  // Gives the staff its own chord list, apart from the cache of cells. It does not look for an
  // earlier list, so it is meant for a staff that has none yet.
  static void Propres(PorteeHandle s, std::vector<AccordRecord> chords) {
    (*s)->staffChords = IxelNewHandle(static_cast<int32_t>(chords.size() * sizeof(AccordRecord)), FourCC("gtac"));
    std::memcpy(*(*s)->staffChords, chords.data(), chords.size() * sizeof(AccordRecord));
  }
  // Takes over the handle: it is disposed of before the names are returned, so a caller that needs
  // anything else from the list must read it first.
  static std::vector<std::string> Noms(Handle h) {
    std::vector<std::string> v;
    const int32_t n = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(AccordRecord));
    for (int32_t i = 0; i < n; ++i) v.push_back(reinterpret_cast<const AccordRecord*>(*h)[i].chord.name);
    IxelDisposeHandle(h);
    return v;
  }
};

TEST_F(LigneAccords, CellAtATimeCountsTheItemsOfEarlierMeasures) {
  // A note of a measure and a half, then two quarters: measure 1 has cells at 80640 and 120960.
  staff = AddStaff({{60, 241920}, {62, 40320}, {64, 40320}});
  (*staff)->fichier.IsChord = 1;
  // The expected index is the number of items in earlier measures plus those of this measure that
  // have started by the given time. Measure 0 holds one item, so 161280 + 80639 still gives 1, one
  // tick later gives 1 + 1 = 2, and 161280 + 120960 gives 1 + 2 = 3.
  struct Cas {
    int32_t temps, cellule;
  } cas[] = {{0, 1}, {100000, 1}, {161280, 1}, {161280 + 80639, 1}, {161280 + 80640, 2}, {161280 + 120960, 3},
             {161280 + 150000, 3}};
  for (const Cas& c : cas) EXPECT_EQ(IndexCelluleAccordAuTemps(staff, c.temps), c.cellule) << c.temps;
  (*staff)->fichier.IsChord = 0;
  // The same time gave 3 while the staff had its chord line; 0 stands for no cell, and a null
  // staff gets the same answer.
  EXPECT_EQ(IndexCelluleAccordAuTemps(staff, 161280 + 120960), 0);
  EXPECT_EQ(IndexCelluleAccordAuTemps(nullptr, 0), 0);
}

TEST_F(LigneAccords, DiagramListHoldsEachChordOnce) {
  staff = AddStaff();
  AccordRecord a{}, b{};
  a.chord = Accord("A", 1), a.key = 1;
  b.chord = Accord("Bm", 1), b.key = 2;
  Propres(staff, {a, b});
  ReglagesFichierPortee& f = (*staff)->fichier;
  // Fretted diagrams come from the chords the document knows: the two cells name one of them.
  f.ChordDiagramNeck = 1;
  // Two cells name "A", which is listed once; "G" matches neither of the staff's own chords, so it
  // adds nothing to the fretted list.
  Cellules(staff, {E(0, 0, Accord("A", 1)), E(1, 0, Accord("A", 1)), E(2, 0, Accord("G", 1))});
  f.IsDrawChordDiagram = 1;
  EXPECT_EQ(Noms(ListeDiagrammesPortee(staff)), (std::vector<std::string>{"A", "Bm"}));
  // Keyboard diagrams are made from the cells whose symbol reads as a chord, keyed by their chord.
  f.ChordDiagramNeck = kMancheClavier;
  // The two "C" cells make one diagram and the "D" cell makes none, as its root is 255. With the
  // staff's own "A" and "Bm" after it, the list has three records.
  Cellules(staff, {E(0, 0, Accord("C", 1)), E(1, 0, Accord("C", 1)), E(2, 0, Accord("D", 1), 255)});
  Handle h = ListeDiagrammesPortee(staff);
  ASSERT_EQ(IxelGetHandleSize(h), 3 * static_cast<int32_t>(sizeof(AccordRecord)));
  // The record is copied out of the handle, which Noms disposes of a few lines below.
  const AccordRecord clavier = reinterpret_cast<const AccordRecord*>(*h)[0];
  // The cells were given neck 1; the diagram made from them carries the keyboard neck of the
  // staff's settings instead.
  EXPECT_EQ(clavier.chord.neck, kMancheClavier);
  EXPECT_EQ(clavier.key, CleAccord(&clavier));
  EXPECT_EQ(Noms(h), (std::vector<std::string>{"C", "A", "Bm"}));
  f.IsDrawChordDiagram = 0;
  // With diagrams switched off the cells no longer count, and the list falls back to the staff's
  // own chords.
  EXPECT_EQ(Noms(ListeDiagrammesPortee(staff)), (std::vector<std::string>{"A", "Bm"}));
}

TEST_F(LigneAccords, MeasureTableStoresCellsAtTheirIndex) {
  staff = AddStaff();
  (*staff)->fichier.ChordDiagramNeck = 7;
  // The second number of an entry is its index in the measure. Measure 0 has cells at 0 and 2, so
  // its count is 2 + 1 = 3, with an empty name left at index 1.
  Cellules(staff, {E(0, 0, Accord("C", 1)), E(0, 2, Accord("F", 1)), E(1, 16, Accord("G", 1)), E(9, 0, Accord("E", 1))});
  Handle h = TableCellulesParMesure(staff);
  // The table has one record for each of the score's 4 measures, whatever measures the cache
  // names.
  ASSERT_EQ(IxelGetHandleSize(h), 4 * static_cast<int32_t>(sizeof(CellulesMesureAccords)));
  const auto* t = reinterpret_cast<const CellulesMesureAccords*>(*h);
  EXPECT_EQ(t[0].nb, 3);
  EXPECT_STREQ(t[0].cellules[2].accord.name, "F");
  // The neck is the staff's setting, 7, and not the 1 stored with the cell.
  EXPECT_EQ(t[0].cellules[2].accord.neck, 7);
  EXPECT_EQ(t[0].cellules[1].accord.name[0], 0);
  // A measure without a stored cell still counts one.
  for (int m = 1; m < 4; ++m) EXPECT_EQ(t[m].nb, 1) << m;  // index 16 and measure 9 are left out
  IxelDisposeHandle(h);
}

TEST_F(LigneAccords, SettingsCopyFollowsTheSourceLine) {
  PorteeHandle source = AddStaff();
  staff = AddStaff();
  (*source)->fichier.IsPlayChord = 1;
  (*source)->fichier.ChordDiagramNeck = 4000;
  (*source)->fichier.IsAutoChord = 1;
  (*staff)->fichier.IsChord = 1;
  (*staff)->editingState = 1;
  ASSERT_GE(InsertTextBlock(staff, 0, 0, 2, "C G", nullptr), 0);
  ASSERT_EQ(NbBlocsTexteDeType(staff, 2), 1);
  // The copy carries the settings over, but for IsChord it can only take a line away. As the
  // source has none here, the target loses both the flag and its blocks of kind 2, and its editing
  // state goes back to 0.
  CopieReglagesLigneAccords(source, staff);
  EXPECT_EQ((*staff)->fichier.IsChord, 0);  // the source has none: the target loses its line
  EXPECT_EQ(NbBlocsTexteDeType(staff, 2), 0);
  EXPECT_EQ((*staff)->fichier.IsPlayChord, 1);
  EXPECT_EQ((*staff)->fichier.ChordDiagramNeck, 4000);
  EXPECT_EQ((*staff)->fichier.IsAutoChord, 1);
  EXPECT_EQ((*staff)->editingState, 0);
  // Both with a line: the target keeps its own and never gains the flag from the copy.
  (*source)->fichier.IsChord = 1;
  (*staff)->fichier.IsChord = 1;
  CopieReglagesLigneAccords(source, staff);
  EXPECT_EQ((*staff)->fichier.IsChord, 1);
  (*source)->fichier.IsChord = 1;
  (*staff)->fichier.IsChord = 0;
  CopieReglagesLigneAccords(source, staff);
  EXPECT_EQ((*staff)->fichier.IsChord, 0);
}

// The copy goes below the source's brace, keeps the names of an automatic line and only
// that line.
TEST_F(LigneAccords, TextLineCopiedToANewStaffBelowTheSource) {
  PorteeHandle source = AddStaff();
  PorteeHandle basse = AddStaff();
  PorteeHandle apres = AddStaff();
  // The brace joins the source and the staff below it, indexes 0 and 1. A copy placed directly
  // under the source would split that pair, so it has to land at index 2 and push the last staff
  // to 3.
  ASSERT_GE(AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, 1, 0), 0);
  // Without a chord line the call returns null and adds no staff, so the count stays at 3.
  EXPECT_EQ(CopieLigneTexteNouvellePortee(source, 2, 0), nullptr);  // no chord line yet
  EXPECT_EQ((*score)->staffCount, 3);
  ReglagesFichierPortee& f = (*source)->fichier;
  f.IsChord = 1, f.IsAutoChord = 1, f.IsPlayChord = 1, f.ChordDiagramNeck = kMancheClavier;
  (*source)->lyricsFlag = 1;
  (*source)->lignesTexte[1].decalageVertical = 17;
  // Chords in two measures and lyrics in the first let the checks below tell whether every measure
  // was copied and only the kind asked for.
  ASSERT_GE(InsertTextBlock(source, 0, 0, 2, "C G", nullptr), 0);
  ASSERT_GE(InsertTextBlock(source, 1, 0, 2, "Am", nullptr), 0);
  ASSERT_GE(InsertTextBlock(source, 0, 0, 1, "la la", nullptr), 0);
  PorteeHandle copie = CopieLigneTexteNouvellePortee(source, 2, 0);
  ASSERT_NE(copie, nullptr);
  // This staff was not made by AddStaff, so it is entered in the fixture's list by hand.
  staves.push_back(copie);
  ASSERT_EQ((*score)->staffCount, 4);
  EXPECT_EQ((*score)->staves[1], basse);
  EXPECT_EQ((*score)->staves[2], copie);
  EXPECT_EQ((*score)->staves[3], apres);
  const ReglagesFichierPortee& c = (*copie)->fichier;
  EXPECT_EQ(c.IsChord, 1);
  // The copied names are meant to stay as they are, so the new line is not automatic although the
  // source's is.
  EXPECT_EQ(c.IsAutoChord, 0);
  EXPECT_EQ(c.IsPlayChord, 1);
  EXPECT_EQ(c.ChordDiagramNeck, kMancheClavier);
  EXPECT_EQ((*copie)->lignesTexte[1].decalageVertical, 17);
  EXPECT_EQ((*copie)->lyricsFlag, 0);
  EXPECT_EQ(NbBlocsTexteDeType(copie, 1), 0);
  char texte[256];
  for (auto [mesure, noms] : {std::pair{0, "C G"}, std::pair{1, "Am"}}) {
    GetTextBlockPlain(copie, 2, static_cast<int16_t>(mesure), 0, texte, nullptr);
    EXPECT_STREQ(texte, noms) << mesure;
  }
  EXPECT_EQ(NbBlocsTexteDeType(source, 2), 2);  // the source keeps its line
  // The lyrics line goes the same way, with the sung mode on the new staff.
  PorteeHandle paroles = CopieLigneTexteNouvellePortee(source, 1, 0);
  ASSERT_NE(paroles, nullptr);
  staves.push_back(paroles);
  EXPECT_EQ((*score)->staves[2], paroles);
  EXPECT_EQ((*paroles)->lyricsFlag, 1);
  EXPECT_EQ((*paroles)->fichier.IsChord, 0);
  GetTextBlockPlain(paroles, 1, 0, 0, texte, nullptr);
  EXPECT_STREQ(texte, "la la");
  // The pointer is cleared right after the release so that nothing later follows it to freed
  // memory.
  IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));  // the new staves' instruments
  (*score)->instruments = nullptr;
  LibereGroupesPortees(score);
}

TEST_F(LigneAccords, LineRecordsFollowTheLinesTheStaffHas) {
  staff = AddStaff();
  EXPECT_EQ(GetSousRecordPortee(staff, 1), nullptr);
  EXPECT_EQ(GetSousRecordPortee(staff, 2), nullptr);
  (*staff)->lyricsFlag = 1;
  (*staff)->fichier.IsChord = 1;
  // Kind n uses record n - 1, and the result points into the staff's own record, not to a copy.
  // Null comes back when the staff lacks that line, for a kind such as 3, and for a null staff.
  EXPECT_EQ(GetSousRecordPortee(staff, 1), &(*staff)->lignesTexte[0]);
  EXPECT_EQ(GetSousRecordPortee(staff, 2), &(*staff)->lignesTexte[1]);
  EXPECT_EQ(GetSousRecordPortee(staff, 2)->mode, 2);
  EXPECT_EQ(GetSousRecordPortee(staff, 3), nullptr);
  EXPECT_EQ(GetSousRecordPortee(nullptr, 1), nullptr);
}

TEST_F(LigneAccords, CommandsTogglePlaybackAndEraseTheLine) {
  staff = AddStaff();
  (*staff)->fichier.IsChord = 1;
  (*staff)->fichier.IsAutoChord = 1;
  ASSERT_GE(InsertTextBlock(staff, 0, 0, 2, "C G", nullptr), 0);
  // Item 9 flips the playback flag, so a second call brings it back to 0.
  CommandeLigneAccords(staff, 9);
  EXPECT_EQ((*staff)->fichier.IsPlayChord, 1);
  CommandeLigneAccords(staff, 9);
  EXPECT_EQ((*staff)->fichier.IsPlayChord, 0);
  // Item 2 empties the line: its blocks go and the automatic mode is switched off, as it would
  // otherwise fill the line again.
  CommandeLigneAccords(staff, 2);
  EXPECT_EQ((*staff)->fichier.IsAutoChord, 0);
  EXPECT_EQ(NbBlocsTexteDeType(staff, 2), 0);
  EXPECT_EQ((*staff)->fichier.IsChord, 1);  // erased, not removed
}

// Item 8 chooses the inversions of the line: A minor follows C over its C, F over it too.
TEST_F(LigneAccords, TheInversionsItemWritesTheChosenBassesIntoTheLine) {
  // Four quarters of 40320 ticks fill one 4/4 measure, giving the three chord names notes to stand
  // on.
  staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  (*staff)->secondTextLine = 1;
  (*staff)->fichier.IsChord = 1;
  (*staff)->fichier.ParamAccords1 = 2, (*staff)->fichier.ParamAccords2 = 8, (*staff)->fichier.ParamAccords3 = 8;
  ASSERT_GE(InsertTextBlock(staff, 0, 0, 2, "C Am F", nullptr), 0);
  CommandeLigneAccords(staff, 8);
  char texte[256];
  GetTextBlockPlain(staff, 2, 0, 0, texte, nullptr);
  // The bass follows a backslash, doubled here only by the C++ literal. C already stands on its
  // root and gets none; A minor (A, C, E) and F (F, A, C) both contain C, so the bass can stay
  // there throughout.
  EXPECT_STREQ(texte, "C Am\\C F\\C ");
  EXPECT_EQ((*staff)->fichier.IsAutoChord, 0);
}

TEST_F(LigneAccords, DiagramOfAMissingOrHiddenCellDrawsNothing) {
  staff = AddStaff();
  Cellules(staff, {E(0, 0, Accord("C", 1))});
  // The cell exists but diagrams are off; the next call turns them on and asks for index 1, which
  // the cache lacks. Both give 1.
  EXPECT_EQ(DessineDiagrammeCellule(staff, 0, 0, 50), 1);  // diagrams hidden
  (*staff)->fichier.IsDrawChordDiagram = 1;
  EXPECT_EQ(DessineDiagrammeCellule(staff, 0, 1, 50), 1);  // no such cell
}

// The text the replaced editor answers with; null plays a user who cancels.
const char* gTexteSaisi = nullptr;
// Answers in place of the text dialog and ignores what it is shown. The result is a new block from
// IxelNewPtr, with one byte more for the closing zero, so the literal itself is never handed out.
char* SaisieEditeur(const char*, const char*, OptionsTexteDialogue*) {
  if (gTexteSaisi == nullptr) return nullptr;
  char* r = reinterpret_cast<char*>(IxelNewPtr(static_cast<int32_t>(std::strlen(gTexteSaisi) + 1), 0));
  std::strcpy(r, gTexteSaisi);
  return r;
}
// Global because the print callback below is a lambda without captures and has nowhere else to
// write.
std::vector<std::string> gEvenementsImpression;

// The page elements' print choice and a staff chord-grid page's editor go through the shell.
TEST_F(LigneAccords, PageElementsPrintAndEditTheStaffChordLine) {
  staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  (*staff)->secondTextLine = 1;
  (*staff)->fichier.IsChord = 1;
  (*staff)->fichier.IsAutoChord = 1;
  DocumentPartition doc{};
  doc.currentScore = score;
  (*score)->document = &doc;
  InstallDialogHooks(DialogHooks{.editeTexte = SaisieEditeur});
  const RappelsMiseEnPage& r = RappelsMiseEnPageInstalles();
  gTexteSaisi = nullptr;
  // Cancelling returns false and leaves the line automatic; only an accepted text changes the
  // staff.
  EXPECT_FALSE(r.editeTextePortee(&doc, staff));  // cancelled
  EXPECT_EQ((*staff)->fichier.IsAutoChord, 1);
  gTexteSaisi = "C G/";
  EXPECT_TRUE(r.editeTextePortee(&doc, staff));
  char texte[256];
  GetTextBlockPlain(staff, 2, 0, 0, texte, nullptr);
  // The slash typed at the end is not part of the text stored for the measure.
  EXPECT_STREQ(texte, "C G");
  EXPECT_EQ((*staff)->fichier.IsAutoChord, 0);  // typed by hand: no longer rebuilt

  // The print starts with the document's print event; refused here, so nothing prints.
  gEvenementsImpression.clear();
  RappelsImpression impression{};
  // Returning false refuses the print, so the event's name is the only trace it leaves.
  impression.evenementScript = [](DocumentPartition*, const char* name) {
    gEvenementsImpression.push_back(name);
    return false;
  };
  InstalleRappelsImpression(impression);
  r.imprime(&doc);
  EXPECT_EQ(gEvenementsImpression, std::vector<std::string>{"OnStartPrint"});
  // Empty callbacks replace the recording ones, so later prints do not reach this test's lambda.
  InstalleRappelsImpression(RappelsImpression{});
  // The document is a local variable: its undo history is cleared and the score's pointer to it
  // reset before it goes out of scope.
  ClearUndoHistory(&doc);
  (*score)->document = nullptr;
}

}  // namespace
