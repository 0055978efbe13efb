/*
 * Tests the chord grid from its parts up to the whole editor. The first tests store text in cells,
 * walk the grid with move keys and parse chord names without a dialog. The editor tests then run
 * scripted steps on a nine-measure document, where edits go into the score at once and Cancel has
 * to take them back. Hooks count undo steps, replace printing and the model chooser, and are reset
 * afterwards.
 */
#include "engine/dialogs/editing/EditeurGrilleAccords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/NomsAccords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "support/DialogScript.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/drawing/Potards.h"
#include "support/ScoreHelpers.h"
#include "support/ScoreRecords.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Gives the cell's names joined by commas, whatever separator was typed, and an empty string when
// the cell has no chords or does not exist yet.
std::string TexteCase(PartitionHandle score, int32_t n) {
  char t[1024];
  TexteAccordsMesure(score, n, t, sizeof t);
  return t;
}

class GrilleStockage : public ::testing::Test {
 protected:
  PartitionHandle score = nullptr;
  void SetUp() override {
    score = testsupport::NewScoreOfMeasures(9);
    ASSERT_NE(score, nullptr);
  }
  void TearDown() override { LiberePartition(score); }
};

TEST_F(GrilleStockage, NamesAreSplitParsedAndStoredOrRefusedWhole) {
  struct Cas {
    const char* texte;
    int16_t avertissement;
    std::string stocke;  // the cell's text afterwards
    int32_t debut, fin;  // the refused name
  };
  // Seventeen valid names: the text is refused for their number, with warning 196, and not for a
  // bad name.
  std::string dixSept;
  for (int i = 0; i < 17; ++i) dixSept += i ? " C" : "C";
  // One space or comma separates two names, and a single one at the end is accepted. Two in a row
  // leave an empty name: in "D  Am" it sits at 2, so debut and fin are both 2. In "D Hm" the
  // refused name covers characters 2 and 3, giving 2 to 4.
  const Cas cas[] = {
      {"D,Am F G7", 0, "D,Am,F,G7", 0, 0},
      {"D ... G", 0, "D,...,G", 0, 0},
      {"D G ", 0, "D,G", 0, 0},
      {"Bb/D F#m7", 0, "Bb/D,F#m7", 0, 0},
      {"D, Am", 195, "E", 2, 2},
      {"D  Am", 195, "E", 2, 2},
      {" D", 195, "E", 0, 0},
      {"D Hm", 195, "E", 2, 4},
      {dixSept.c_str(), 196, "E", 0, 0},
  };
  for (const Cas& c : cas) {
    // Puts a known chord back first. After a refusal the cell must still hold "E", so the valid
    // "D" before a bad name was not stored either.
    ASSERT_EQ(StockeTexteCase(score, 2, "E").avertissement, 0);
    const StockageCase r = StockeTexteCase(score, 2, c.texte);
    EXPECT_EQ(r.avertissement, c.avertissement) << c.texte;
    EXPECT_EQ(TexteCase(score, 2), c.stocke) << c.texte;
    if (c.avertissement == 195) {
      EXPECT_EQ(r.debut, c.debut) << c.texte;
      EXPECT_EQ(r.fin, c.fin) << c.texte;
    }
  }
  // The last case was refused, so this is the "E" stored just before it.
  const CaseGrille* cell = GetCaseGrille(score, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->chords[0].User, 1);  // stored by the editor
}

TEST_F(GrilleStockage, TheGridGrowsAnEmptyTextKeepsTheCellAndBadIndexesStoreNothing) {
  EXPECT_EQ(TexteCase(score, 5), "");  // no grid yet
  StockageCase r = StockeTexteCase(score, 5, "Am G");
  EXPECT_EQ(r.avertissement, 0);
  EXPECT_TRUE(r.change);
  // Writing to index 5 creates cells 0 to 5, hence six.
  EXPECT_EQ((*score)->chordGridCount, 6);
  EXPECT_EQ(TexteCase(score, 4), "");  // a fresh cell has no chords
  // Storing the same names again succeeds but reports no change.
  r = StockeTexteCase(score, 5, "Am G");
  EXPECT_FALSE(r.change);
  // Empty text is accepted without a warning, yet it does not erase the cell.
  r = StockeTexteCase(score, 5, "");
  EXPECT_EQ(r.avertissement, 0);
  EXPECT_EQ(TexteCase(score, 5), "Am,G");

  std::vector<std::string> rapports;
  // The hook's lambda captures nothing, so it reaches the local list through a static pointer, set
  // again on each run.
  static std::vector<std::string>* sRapports = nullptr;
  sRapports = &rapports;
  IxelAppHooks h = IxelHooks();
  const IxelAppHooks avant = h;
  h.collapse = [](const char* m) { sRapports->push_back(m); };
  InstallIxelHooks(h);
  // Indexes stop at kCasesEditeurGrille - 1, so this first bad one must give -1, one report, and a
  // grid that has not grown.
  r = StockeTexteCase(score, kCasesEditeurGrille, "C");
  InstallIxelHooks(avant);
  EXPECT_EQ(r.avertissement, -1);
  EXPECT_EQ((*score)->chordGridCount, 6);
  EXPECT_EQ(rapports, std::vector<std::string>{"SetValCell : bad index"});
}

TEST(GrilleDeplacements, MoveKeysWalkTheRowsAndAddOnePastTheEnd) {
  struct Cas {
    int32_t depuis;
    char touche;
    int16_t lignes;
    int32_t vers;
    int16_t lignesApres;
  };
  // A row holds four cells. 0x1D, Return and Tab go one cell right, 0x1C one left, 0x1E and 0x1F
  // four up or down. Moves off the start stay put, as from 0 or 2; past the end a row is added: 11
  // goes to 12 and 9 to 13, both with a fourth row. A key that does not move gives -1.
  const Cas cas[] = {
      {0, 0x1D, 3, 1, 3},   {3, 0x1D, 3, 4, 3},   {11, 0x1D, 3, 12, 4}, {11, 0x0D, 3, 12, 4},
      {6, 0x09, 3, 7, 3},   {4, 0x1C, 3, 3, 3},   {0, 0x1C, 3, 0, 3},   {2, 0x1E, 3, 2, 3},
      {6, 0x1E, 3, 2, 3},   {9, 0x1F, 3, 13, 4},  {5, 'a', 3, -1, 3},
  };
  for (const Cas& c : cas) {
    // The function may raise the row count through its pointer, so it works on a copy of the
    // case's value.
    int16_t lignes = c.lignes;
    EXPECT_EQ(CaseApresTouche(c.depuis, c.touche, &lignes), c.vers) << c.depuis << " " << int(c.touche);
    EXPECT_EQ(lignes, c.lignesApres) << c.depuis << " " << int(c.touche);
  }
  EXPECT_EQ(NbLignesGrille(9), 3);
  // Eight cells fill two rows exactly and a third is still given: 8 / 4 + 1 = 3. Zero measures
  // give one row in the same way.
  EXPECT_EQ(NbLignesGrille(8), 3);
  EXPECT_EQ(NbLignesGrille(0), 1);
}

TEST(NomsAccords, SymbolsWithARootParseAndOthersAreRefused) {
  struct Cas {
    const char* nom;
    int16_t ok;
    uint8_t fondamentale, alteration;
    int16_t tierce;
  };
  // Roots count letters from C: E is 2, F is 3, B is 6. The accidental is 1 for a sharp, 2 for
  // none and 3 for a flat. A readable root is enough, so "Cxyz" and "C/" are accepted, while ""
  // and "H" fail and leave the root at 255.
  const Cas cas[] = {{"C", 1, 0, 2, 0},     {"F#m7", 1, 3, 1, -1}, {"Bb/D", 1, 6, 3, 0}, {"Esus4", 1, 2, 2, 1},
                     {"", 0, 255, 2, 0},    {"H", 0, 255, 2, 0},   {"Cxyz", 1, 0, 2, 0}, {"C/", 1, 0, 2, 0}};
  for (const Cas& c : cas) {
    PartieAccord a{};
    EXPECT_EQ(ParseNomAccord(c.nom, nullptr, 0, &a), c.ok) << c.nom;
    EXPECT_EQ(a.RootNote, c.fondamentale) << c.nom;
    // After a failure the root alone is checked.
    if (!c.ok) continue;
    EXPECT_EQ(a.Accidental, c.alteration) << c.nom;
    EXPECT_EQ(a.Third, c.tierce) << c.nom;
  }
}

// The editor on a document of nine measures, driven by a dialog script.
struct EtapesAnnulation {
  int nb = 0;
  int16_t libelle = 0;
  std::string cellule0;  // the score's cell 0 as the step records it
};
// Global because the undo hook is a lambda without captures; SetUp clears it for each test.
EtapesAnnulation gEtapes;

// The document record is made by hand and linked with the score in both directions, because the
// editor receives the document while the undo hook finds the score through currentScore.
class EditeurGrille : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    score = testsupport::NewScoreOfMeasures(9);
    ASSERT_NE(score, nullptr);
    (*score)->document = doc;
    doc->currentScore = score;
    gEtapes = EtapesAnnulation{};
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition* d, uint32_t, int16_t label, int16_t) {
      gEtapes.nb++;
      gEtapes.libelle = label;
      // Read at the moment the step is requested, which shows whether the score then held the old
      // grid or the edited one.
      gEtapes.cellule0 = TexteCase(d->currentScore, 0);
      return true;
    };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallEngineHooks(EngineHooks{});
    ResetServicesDialogues();
    LiberePartition(score);
    IxelDisposeHandle(doc->views);
    LibereChampsFichierDocument(&doc->fichier);
    // The record goes last, since its views and file fields are released through it just before.
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // With the default of -1 the tests below begin on cell 0; a given measure opens the editor on
  // that cell.
  bool Lance(testsupport::ScriptDialogue& s, int16_t mesure = -1) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return EditeGrilleAccords(doc, mesure, true);
  }
  static void Touche(char c) {
    // The key is queued, so the dialog handles it after the step that posts it has returned. Going
    // through uint8_t keeps a char above 0x7F from being sign-extended into the message.
    PostEventFull(keyDown, static_cast<uint64_t>(static_cast<uint8_t>(c)), activeFlag, TickCount(), nullptr);
  }
};

TEST_F(EditeurGrille, CancelAfterSeveralEditsGivesBackTheGridAndTheSelection) {
  ASSERT_EQ(StockeTexteCase(score, 0, "D").avertissement, 0);
  (*score)->selectionStart = 10;
  (*score)->selectionEnd = 20;
  std::vector<std::string> vu;
  testsupport::ScriptDialogue s;
  // Item 5 stores the typed text, the right arrow then moves to cell 1, and the next step sees "2
  // :" as its label. Two cells have therefore changed in the score when Cancel comes.
  s.pas = {{5, [](DialogPtr d) { SetTexteItem(d, 4, "C,Am"); }},
           {17, [&](DialogPtr d) {
              vu.push_back(TexteCase(score, 0));  // stored at once
              Touche(0x1D);
              (void)d;
            }},
           {5, [&](DialogPtr d) {
              vu.push_back(testsupport::DialogItemText(d, 17));
              SetTexteItem(d, 4, "G7");
            }},
           {2, [&](DialogPtr) { vu.push_back(TexteCase(score, 1)); }}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(vu, (std::vector<std::string>{"C,Am", "2 :", "G7"}));
  EXPECT_EQ(TexteCase(score, 0), "D");
  EXPECT_EQ(TexteCase(score, 1), "");
  EXPECT_EQ((*score)->selectionStart, 10);
  EXPECT_EQ((*score)->selectionEnd, 20);
  // Cancelled edits leave no undo step behind, even though they had been written to the score.
  EXPECT_EQ(gEtapes.nb, 0);
}

TEST_F(EditeurGrille, OkKeepsTheEditsAsOneStepHoldingTheScoreAsItWas) {
  ASSERT_EQ(StockeTexteCase(score, 0, "D").avertissement, 0);
  testsupport::ScriptDialogue s;
  // The text is typed in the OK step and no other item stores it, so OK itself has to store the
  // cell before closing.
  s.pas = {{1, [](DialogPtr d) { SetTexteItem(d, 4, "F G"); }}};
  EXPECT_TRUE(Lance(s));
  EXPECT_EQ(TexteCase(score, 0), "F,G");
  EXPECT_EQ(gEtapes.nb, 1);
  EXPECT_EQ(gEtapes.libelle, 43);
  // The step must hold "D": undoing it would otherwise bring back the edited grid.
  EXPECT_EQ(gEtapes.cellule0, "D");
}

TEST_F(EditeurGrille, ARefusedNameWarnsAndKeepsTheUserOnTheCell) {
  ASSERT_EQ(StockeTexteCase(score, 4, "A").avertissement, 0);
  // The warning count is global and may not start at 0, so the test checks that it rises by one.
  const int32_t avertissements = GetNbAvertissements();
  std::vector<std::string> vu;
  testsupport::ScriptDialogue s;
  // The arrow asks to leave a cell whose text has an empty name. The move is refused: the label
  // stays "5 :" for index 4, and the faulty text remains in the field to be corrected.
  s.pas = {{17, [](DialogPtr d) {
              SetTexteItem(d, 4, "D  Am");
              Touche(0x1D);
            }},
           {2, [&](DialogPtr d) {
              vu.push_back(testsupport::DialogItemText(d, 4));
              vu.push_back(testsupport::DialogItemText(d, 17));
            }}};
  EXPECT_FALSE(Lance(s, 4));
  EXPECT_EQ(vu, (std::vector<std::string>{"D  Am", "5 :"}));
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_EQ(TexteCase(score, 4), "A");
}

TEST_F(EditeurGrille, TheGridDrawsItsCellsWhenTheDialogIsUpdated) {
  // The dialog shows; cells 1 and 3 hold chords: an update draws their numbers and names.
  ASSERT_EQ(StockeTexteCase(score, 0, "Cm7").avertissement, 0);
  ASSERT_EQ(StockeTexteCase(score, 2, "F#").avertissement, 0);
  std::string trace;
  bool visible = false;
  testsupport::ScriptDialogue s;
  s.pas = {{2, [&](DialogPtr d) {
              visible = d->window.visible != 0;
              const bool avant = DrawLogTraceOn();
              SetDrawLogTrace(true);
              IxelDrawLogClear();
              PortRecord* saved = CurrentPort();
              // InvalRect acts on the current port, so the dialog's port is made current for the
              // update and the previous one put back afterwards.
              SetPort(&d->window.port);
              InvalRect(&d->window.port.portRect);
              UpdateDialog(d, nullptr);
              SetPort(saved);
              trace = IxelDrawLogText();
              // The trace switch is global and returns to the state it had before this step.
              SetDrawLogTrace(avant);
            }}};
  EXPECT_FALSE(Lance(s, 1));
  EXPECT_TRUE(visible) << "the dialog shows while it waits";
  for (const char* texte : {"\"Cm7\"", "\"F#\"", "\" 1\"", "\" 3\""})
    EXPECT_NE(trace.find(texte), std::string::npos) << texte << " not drawn:\n" << trace.substr(0, 2000);
  // Cell 2 lies between the two filled ones, so it is part of the grid and its number is missing
  // because it has no chords.
  EXPECT_EQ(trace.find("\" 2\""), std::string::npos) << "an empty cell shows no number";
}

// The Print... button prints the score through the printing engine after the page options,
// and prints nothing when the author protected printing.
TEST_F(EditeurGrille, ThePrintButtonPrintsTheScoreUnlessPrintingIsProtected) {
  // Static so that the hooks, which capture nothing, can reach them; they are reset below in case
  // the test is run again in the same process.
  static int imprimes = 0, options = 0;
  static bool protege = false;
  imprimes = options = 0;
  RappelsImpression r{};
  r.protegee = [](DocumentPartition*, bool) { return protege; };
  // The comma counts the call and then returns true, which lets printing go on as if the options
  // had been accepted.
  r.optionsPage = [](DocumentPartition*, PageSetup*) { return ++options, true; };
  r.imprime = [](DocumentPartition*, Handle, DessinePageImpression, ReglagesPageImpression, void*, void*, void*,
                 int32_t) { return ++imprimes, true; };
  InstalleRappelsImpression(r);
  for (const bool p : {false, true}) {
    protege = p;
    testsupport::ScriptDialogue s;
    s.pas = {{18, nullptr}, {2, nullptr}};
    EXPECT_FALSE(Lance(s));
    EXPECT_EQ(s.pos, 2u);
  }
  InstalleRappelsImpression(RappelsImpression{});
  // The totals cover both runs, so the protected one did not open the page options either.
  EXPECT_EQ(options, 1);
  EXPECT_EQ(imprimes, 1) << "printed once, not when protected";
}

// The model button hands the score to the model chooser; a model applied sets the tempo knob,
// and Cancel gives the score back as it was.
TEST_F(EditeurGrille, TheModelButtonAppliesAChosenModelToTheScore) {
  static PartitionHandle vue = nullptr;
  vue = nullptr;
  const DialogHooks avant = GetDialogHooks();
  DialogHooks h = avant;
  // Writes the tempo straight into the score and returns true for a model applied. The dialog then
  // has to refresh its knob from the score.
  h.modeleAccompagnement = [](PartitionHandle s) {
    vue = s;
    (*s)->tempo = 72;
    return true;
  };
  InstallDialogHooks(h);
  const int16_t tempo = (*score)->tempo;
  int16_t bouton = 0;
  testsupport::ScriptDialogue s;
  // The knob is read in the Cancel step, before the click is handled, while the model is still in
  // place.
  s.pas = {{12, nullptr}, {2, [&](DialogPtr d) { bouton = GetShortPotardItem(d, 11); }}};
  EXPECT_FALSE(Lance(s));
  InstallDialogHooks(avant);
  EXPECT_EQ(vue, score);
  EXPECT_EQ(bouton, 72);
  EXPECT_EQ((*score)->tempo, tempo) << "Cancel puts the score back";
}

}  // namespace
