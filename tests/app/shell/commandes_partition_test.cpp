// The score, staff and playback menus, and the measure and zoom commands, on a shown score.
#include "app/shell/CommandesMesures.h"
#include "app/shell/CommandesPartition.h"

#include <climits>
#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/shell/Commandes.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/JeuAuxiliaire.h"
#include "engine/instruments/Instruments.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Armure.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Evenements.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteClavier.h"
#include "engine/drawing/ClavierVirtuel.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/SuiviLecture.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "workspace/Workspace.h"

namespace {

// Item number the scripted dialogs answer with: 1 confirms, 2 cancels. SetUp puts it back to 1, so
// a test that cancels does not change the next one.
int16_t gItemDialogue = 1;
// Answers whatever gItemDialogue holds when a dialog asks, so a test can switch between OK and
// Cancel without installing another script.
int16_t RepondItem(DialogPtr, void*) { return gItemDialogue; }

int16_t gReponseNombre = 0;
// Stands in for the number prompt: it writes the test's number and reports a confirmed entry. It
// checks no range, so a number such as 999 reaches the command as typed.
bool RepondNombre(int16_t, int16_t* value) {
  *value = gReponseNombre;
  return true;
}

// Each test starts with an English shell, dialogs answered OK, an empty player journal and a
// silent synth output. Tests obtain their scores through Document, and the teardown closes
// whatever was put in docs.
class CommandesPartition : public ::testing::Test {
 protected:
  RessourcesApplication res;
  // Reference of the language resource file. SetUp requires a value above 0, and -1 marks that
  // none has been installed yet.
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;

  // The shell comes first because the tests need its menus and resources. The journal is emptied
  // here so that the later searches find only what the test itself caused.
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    gItemDialogue = 1;
    SetDialogScript(RepondItem, nullptr);
    VideJournalLecteur();
    testsupport::SortieSyntheMuette();
  }
  // The order matters: playback stops before the documents it reads are closed, and the language
  // file closes last, after the menus and windows are taken down.
  void TearDown() override {
    StoppeLecture(0, 0);
    for (DocumentPartition* d : docs) FermeDocument(d);
    SetDialogScript(nullptr, nullptr);
    InstallDialogHooks(DialogHooks{});
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  // Gives a shown score in 4/4 with at least the asked number of measures. The signature is set
  // before the loop appends measures, and the loop adds one at a time until measureCount reaches
  // the target. Returns null when no document could be made, which the callers check.
  DocumentPartition* Document(int16_t mesures = 4) {
    DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
    if (d == nullptr) return nullptr;
    SetSignaturePartition(d->currentScore, 4, 4);
    while ((*d->currentScore)->measureCount < mesures) InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
    return d;
  }
  // Numerator and denominator of measure m, counted from 0, as a pair that one EXPECT_EQ can
  // compare.
  static std::pair<int, int> Signature(DocumentPartition* d, int m) {
    SignatureMesure s{};
    GetSignatureMesure(d->currentScore, m, &s);
    return {s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator};
  }
};

// Lengths are in time units where a quarter note is 40320, so a sixteenth is 10080 and a 4/4
// measure is 161280.
TEST(LongueursMesure, TheListHalvesFromTheLargestSixteenthMultipleAndEndsWithASixteenth) {
  struct Cas {
    int32_t L;
    bool offerte;
    std::vector<int32_t> attendu;
  };
  // From 161280 the list gives each halved value followed by its 7/8 and 3/4: 161280, 141120,
  // 120960, then 80640, 70560, 60480, and so on. Below a quarter note only 20160 and 10080 remain.
  // The flag adds the measure's own length in front, which is why 120960 (3/4) shows in the second
  // case and not in the first. A length below a sixteenth, 5040, still gives one entry.
  for (const Cas& c : {Cas{120960, false, {80640, 70560, 60480, 40320, 35280, 30240, 20160, 10080}},
                       Cas{120960, true, {120960, 80640, 70560, 60480, 40320, 35280, 30240, 20160, 10080}},
                       Cas{161280, false, {161280, 141120, 120960, 80640, 70560, 60480, 40320, 35280, 30240, 20160, 10080}},
                       // The measure's length once, not again as the whole note.
                       Cas{161280, true, {161280, 141120, 120960, 80640, 70560, 60480, 40320, 35280, 30240, 20160, 10080}},
                       Cas{5040, false, {10080}}}) {
    int32_t l[kMaxLongueursMesure];
    const int32_t n = ListeLongueursMesure(c.L, c.offerte, l);
    // Only the first n entries are written, so the vector is built from that range and not from
    // the whole array.
    EXPECT_EQ(std::vector<int32_t>(l, l + n), c.attendu) << c.L << " " << c.offerte;
  }
}

TEST_F(CommandesPartition, AMeasureOfAChosenLengthTakesItsSignatureAndTheNextKeepTheirs) {
  struct Cas {
    int32_t longueur;
    std::pair<int, int> signature;
  };
  // The signature follows from the length: 50400 / 10080 = 5 gives 5/16 and 30240 / 10080 = 3
  // gives 3/16, while 80640 is two quarters and reads 2/4, not 8/16.
  for (const Cas& c : {Cas{50400, {5, 16}}, Cas{30240, {3, 16}}, Cas{80640, {2, 4}}}) {
    DocumentPartition* d = Document(5);
    ASSERT_NE(d, nullptr);
    // The last of the five measures gets 3/4, so the test can see whether a later signature change
    // moves along with its measure.
    SetSignatureMesure(d->currentScore, 4, 3, 4);
    const int16_t avant = (*d->currentScore)->measureCount;
    // Inserting at index 1 pushes the old measures 1 to 4 up to 2 to 5. Measures 2 to 4 must still
    // read 4/4, without inheriting the new signature, and the 3/4 is then found at index 5.
    InsereMesuresSignature(d, 1, c.longueur);
    EXPECT_EQ((*d->currentScore)->measureCount, avant + 1) << c.longueur;
    EXPECT_EQ(Signature(d, 1), c.signature) << c.longueur;
    EXPECT_EQ(GetDureeMesure(d->currentScore, 1), c.longueur);
    EXPECT_EQ(Signature(d, 0), std::make_pair(4, 4));
    for (int m = 2; m <= 4; ++m) EXPECT_EQ(Signature(d, m), std::make_pair(4, 4)) << m;
    EXPECT_EQ(Signature(d, 5), std::make_pair(3, 4));
  }
}

TEST_F(CommandesPartition, TheInsertDialogClampsItsMeasureAndACancelRecordsNoUndoStep) {
  DocumentPartition* d = Document(3);
  ASSERT_NE(d, nullptr);
  // Index 40 is far past the end of a three-measure score. The dialog brings it back to 2, the
  // last measure, and gives that measure's 4/4 length, 161280.
  int16_t index = 40;
  int32_t longueur = 0;
  ASSERT_TRUE(DialogueMesureAInserer(d, &index, &longueur, false));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(longueur, 161280);
  char texte[64];
  // A length that is also a single note value gets the note's name after the fraction: 30240 is
  // three sixteenths, a dotted eighth. 50400, five sixteenths, has no such name and stays a bare
  // fraction.
  TexteLongueurMesure(30240, texte, sizeof texte);
  EXPECT_STREQ(texte, "3/16 (dotted eighth note)");
  TexteLongueurMesure(50400, texte, sizeof texte);
  EXPECT_STREQ(texte, "5/16");
  // Every length of the list reads apart from the others.
  int32_t l[kMaxLongueursMesure];
  const int32_t n = ListeLongueursMesure(161280, true, l);
  std::set<std::string> vus;
  for (int32_t i = 0; i < n; ++i) {
    TexteLongueurMesure(l[i], texte, sizeof texte);
    // insert reports false for a text already in the set, so two lengths that read alike fail here
    // with the text that repeats.
    EXPECT_TRUE(vus.insert(texte).second) << texte << " twice";
  }
  TexteLongueurMesure(35280, texte, sizeof texte);
  // rfind with position 0 tests the start of the text only. 35280 / 5040 = 7 thirty-seconds, and
  // whatever follows the fraction is left free.
  EXPECT_EQ(std::string(texte).rfind("7/32", 0), 0u) << texte;
  // Cancel: nothing inserted, no step.
  gItemDialogue = 2;
  // The kind of the last step is taken before the cancelled command, since building the score may
  // have left a step of its own.
  const uint16_t etape = GetLastUndoStepKind(d);
  EXPECT_FALSE(CommandeInsereMesures(d, 0));
  EXPECT_EQ(GetLastUndoStepKind(d), etape);
  EXPECT_EQ((*d->currentScore)->measureCount, 3);
  gItemDialogue = 1;
  // The same insertion through the menu, now confirmed: one measure more and an undo step of kind
  // 113.
  ExecuteCommandeMenu(128, 7);
  EXPECT_EQ((*d->currentScore)->measureCount, 4);
  EXPECT_EQ(GetLastUndoStepKind(d), 113);
}

TEST_F(CommandesPartition, AScoreWithoutMeasuresInsertsAtTheFirst) {
  DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(d, nullptr);
  (*d->currentScore)->measureCount = 0;
  // With no measure there is no last index to clamp to, so the dialog must give 0 and not -1.
  int16_t index = 5;
  int32_t longueur = 0;
  ASSERT_TRUE(DialogueMesureAInserer(d, &index, &longueur, true));
  EXPECT_EQ(index, 0);
}

// Append a measure: the score grows by one and the cursor waits at the new measure's start,
// from one measure as from several.
TEST_F(CommandesPartition, AppendAMeasurePutsTheCursorAtTheNewLastMeasure) {
  for (int16_t mesures : {1, 4}) {
    DocumentPartition* d = Document(mesures);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ((*d->currentScore)->measureCount, mesures);
    AjouteMesureFin(d);
    EXPECT_EQ((*d->currentScore)->measureCount, mesures + 1);
    // The old count is the index of the new measure, since measures count from 0: after appending
    // to four measures, the cursor stands at the start of measure 4.
    EXPECT_EQ((*d->currentScore)->selectionStart, GetTempsDebutMesure(d->currentScore, mesures)) << mesures;
    EXPECT_EQ((*d->currentScore)->selectionEnd, (*d->currentScore)->selectionStart + 1);  // the insertion point
    EXPECT_EQ((*d->currentScore)->selectionShown, 1);
  }
}

TEST_F(CommandesPartition, GoToMeasureStopsAtTheLastMeasure) {
  DocumentPartition* d = Document(6);
  ASSERT_NE(d, nullptr);
  // Starts from the hooks already installed and replaces the number prompt alone, so the other
  // dialogs keep their behaviour.
  DialogHooks h = GetDialogHooks();
  h.valeurCourte = RepondNombre;
  InstallDialogHooks(h);
  // In the scroll view, the scroll bar goes to the measure's start.
  if (IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  ASSERT_NE(d->barreDefilementH, nullptr);
  // A control clips its value to its maximum. The range is made far larger than the score, so
  // equal positions come from the measure chosen and not from the end of the scroll bar.
  SetControl32BitMaximum(d->barreDefilementH, 1 << 20);
  // 999 asks for a measure past the sixth. It must land where asking for 6 lands, and asking for 2
  // must land further left.
  gReponseNombre = 999;
  AllerAMesure(d);
  const int32_t derniere = GetControlValue(d->barreDefilementH);
  gReponseNombre = 6;
  AllerAMesure(d);
  EXPECT_EQ(GetControlValue(d->barreDefilementH), derniere);
  gReponseNombre = 2;
  AllerAMesure(d);
  EXPECT_LT(GetControlValue(d->barreDefilementH), derniere);
}

TEST_F(CommandesPartition, ZoomItemsTakeTheirStepAndTheLastIsNeverChecked) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  ExecuteCommandeMenu(134, 12);
  // The zoom steps are computed for this score before ZoomStepForPercent is asked which resolution
  // 20 % gives.
  ComputeZoomSteps(d->currentScore);
  EXPECT_EQ((*d->currentScore)->resolutionH, ZoomStepForPercent(20));
  // A resolution of 72 is 100 %, so 20 % would be 14.4. The margin of 2 leaves room for a whole
  // number: 14 reads as 19.4 % and 15 as 20.8 %.
  EXPECT_NEAR((*d->currentScore)->resolutionH * 100.0 / 72.0, 20.0, 2.0);
  // At the 20 % step none of the twelve items may carry a check mark, not even item 12 that chose
  // it. Item 7, at 72, does get its mark below.
  for (int16_t item = 1; item <= 12; ++item) EXPECT_FALSE(IsItemChecked(GetMenuHandle(134), item)) << item;
  ExecuteCommandeMenu(134, 7);
  EXPECT_EQ((*d->currentScore)->resolutionH, 72);
  EXPECT_TRUE(IsItemChecked(GetMenuHandle(134), 7));
}

TEST_F(CommandesPartition, FitPageFitsTheHeightOfAWideWindowAndFitWidthTheWidth) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // The fit commands are measured on laid-out pages, so the page view is turned on first and at
  // least one page must exist.
  if (!IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  ASSERT_TRUE(IsVueMode1(d->currentScore));
  ASSERT_GT(NbEntreesMiseEnPage(d->currentScore), 0);
  // A score area twice as wide as high over a portrait A4 page.
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
  // A Rect lists top, left, bottom, right: this area is 400 high and 800 wide, and the paper above
  // is 842 high and 595 wide.
  d->rectVue = Rect{0, 0, 400, 800};
  // The page's size in the window.
  auto taille = [&](int i) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(d->currentScore, 0);
    return static_cast<float>(e->canvasPage[i + 1] - e->canvasPage[i]) * EchelleCanevasPages(d);
  };
  // Fitting the page is limited by the height: 400 high makes the page about 400 * 595 / 842 = 283
  // wide, well under 800.
  ExecuteCommandeMenu(134, 14);
  EXPECT_NEAR(taille(2), 400.0f, 400.0f * 0.03f);
  EXPECT_LT(taille(0), 800.0f);
  // Fitting the width makes the page 800 wide, hence about 800 * 842 / 595 = 1132 high, more than
  // the area shows. The 3 % margin allows for a scale that is not exact.
  ExecuteCommandeMenu(134, 15);
  EXPECT_NEAR(taille(0), 800.0f, 800.0f * 0.03f);
  EXPECT_GT(taille(2), 400.0f);
}

// Score > Page display > Fit to pages... opens the page-count dialog: OK with no count clears
// the bars' line breaks.
int16_t AucunePage(DialogPtr d, void*) {
  // The text goes in before the dialog is confirmed, so the command reads a count of 0.
  SetTexteItem(d, 3, "0");
  return 1;
}

TEST_F(CommandesPartition, FitToPagesAskedForNoCountClearsTheLineBreaks) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  if (!IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  Handle table = (*d->currentScore)->measureTables[0];
  ASSERT_NE(table, nullptr);
  // A line break set by hand on the second measure, to have something for the command to clear.
  reinterpret_cast<MesureRecord*>(*table)[1].IsEndOfLine = 1;
  EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kCmdDisplayFitToPages.menu), kCmdDisplayFitToPages.item));
  SetDialogScript(AucunePage, nullptr);
  ExecuteCommandeMenu(kCmdDisplayFitToPages.menu, kCmdDisplayFitToPages.item);
  // The table is reached again through the score instead of through the pointer used before,
  // because the command may have moved or replaced the block.
  EXPECT_EQ(reinterpret_cast<MesureRecord*>(*(*d->currentScore)->measureTables[0])[1].IsEndOfLine, 0);
}

TEST_F(CommandesPartition, NextAndPreviousScoreWrapAndOneScoreIsNeverDeleted) {
  // Several scores per document is an application-wide setting. It is turned on before the
  // document is made and off again at the end, for the tests that follow.
  SetPartitionMultiple(true);
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // Item 26 deletes the current score. With a single one it must do nothing, so the count stays at
  // 1.
  ExecuteCommandeMenu(1004, 26);
  EXPECT_EQ(d->scoreCount, 1);
  // Item 25 adds a score and makes it current. Two additions leave three scores, with the last,
  // index 2, in front.
  ExecuteCommandeMenu(1004, 25);
  ExecuteCommandeMenu(1004, 25);
  ASSERT_EQ(d->scoreCount, 3);
  EXPECT_EQ(d->currentIndex, 2);
  EXPECT_EQ((*d->currentScore)->staffCount, 2);
  // Next from index 2 of three wraps to 0. Previous from 0 wraps back to 2, and once more gives 1
  // without a wrap.
  ExecuteCommandeMenu(1004, 27);
  EXPECT_EQ(d->currentIndex, 0);
  ExecuteCommandeMenu(1004, 28);
  EXPECT_EQ(d->currentIndex, 2);
  ExecuteCommandeMenu(1004, 28);
  EXPECT_EQ(d->currentIndex, 1);
  // The index and the handle have to move together: currentScore must be the very entry of scores
  // that currentIndex names.
  EXPECT_EQ(d->currentScore, d->scores[1]);
  SetPartitionMultiple(false);
}

TEST_F(CommandesPartition, QuickStaffCreationAddsAPlainStaffAfterTheCurrentOne) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  while ((*s)->staffCount < 3) CreePorteeAvecClef(s, 0, 1, true);
  // The last staff is remembered by its handle, not by its index, to show that the insertion moved
  // it and did not replace it.
  PorteeHandle derniere = (*s)->staves[2];
  (*s)->firstSelectedStaff = (*s)->lastSelectedStaff = 0;
  // With quick creation on, the menu item adds the staff at once. The setting is shared by the
  // whole application, so it is put back right after the command.
  ReglagesGeneraux().IsCreationRapidePortee = 1;
  ExecuteCommandeMenu(1003, 1);
  ReglagesGeneraux().IsCreationRapidePortee = 0;
  ASSERT_EQ((*s)->staffCount, 4);
  // Staff 0 is the selected one, so the new staff takes index 1 and the remembered staff goes from
  // 2 to 3.
  EXPECT_EQ((*(*s)->staves[1])->kind, 0);
  EXPECT_EQ((*s)->staves[3], derniere);
  EXPECT_EQ(GetLastUndoStepKind(d), 32);
  // The new staff has an instrument of its own, named after it, on a free channel.
  const int16_t n = (*(*s)->staves[1])->instrumentIndex;
  ASSERT_GE(n, 0);
  ASSERT_LT(n, (*s)->instrumentCount);
  const InstrumentRecord& r = (*s)->instruments[n];
  EXPECT_TRUE(r.enService);
  // No other staff may point to the same instrument; otherwise a change to one staff's sound would
  // change the other's too.
  for (int i = 0; i < 4; ++i) {
    if (i == 1) continue;
    EXPECT_NE((*(*s)->staves[i])->instrumentIndex, n) << i;
  }
  EXPECT_GE(r.canal, 1);
  // Taking an output shows that the staff can be played. The output is given back at once so that
  // it does not stay reserved.
  EXPECT_TRUE(ChoisitSortiePortee(s, (*s)->staves[1]));
  LibereSortiePortee(s, (*s)->staves[1]);
}

TEST_F(CommandesPartition, AStaffAddedToAnAuxiliaryDocumentIsADrumStaffWithItsInstrumentWhenThePreferenceAsks) {
  // Runs once with the automatic instrument preference on and once with it off, and the same 1 or
  // 0 serves below as the number of instruments expected to be added.
  for (const uint8_t automatique : {uint8_t{1}, uint8_t{0}}) {
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    // The document is marked as auxiliary only while the command runs and gets its ordinary kind
    // back before anything else handles it.
    d->kind = 1;
    PartitionHandle s = d->currentScore;
    const int16_t avant = (*s)->staffCount;
    const int16_t utilises = CompteInstrumentsUtilises(s);
    ReglagesGeneraux().IsCreationAutomatiqueInstrument = automatique;
    ExecuteCommandeMenu(1003, 1);
    ReglagesGeneraux().IsCreationAutomatiqueInstrument = 1;
    d->kind = 0;
    ASSERT_EQ((*s)->staffCount, avant + 1) << int{automatique};
    // The new staff comes last, so the old staff count is its index.
    PorteeHandle p = (*s)->staves[avant];
    EXPECT_EQ((*p)->kind, 2);
    // With the preference on, one more instrument is in use. With it off, the drum staff is still
    // created but the count stays the same.
    EXPECT_EQ(CompteInstrumentsUtilises(s), utilises + automatique);
    if (automatique) {
      const InstrumentRecord& r = (*s)->instruments[(*p)->instrumentIndex];
      EXPECT_TRUE(r.batterie);
      EXPECT_EQ(r.canal, 9);
      EXPECT_EQ(r.numero, 20035);
    }
  }
}

TEST_F(CommandesPartition, RemovingUnusedInstrumentsTellsTheirNamesAsOneUndoStep) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  // Two slots are allocated and named but given to no staff, which is what makes them unused.
  const int16_t a = AllocInstrumentSlot(s), b = AllocInstrumentSlot(s);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  SetNomInstrument(s, a, "Spare horn");
  SetNomInstrument(s, b, "Spare harp");
  // The warning counter runs on from earlier activity, so the test compares differences and never
  // an absolute count.
  const int32_t avant = GetNbAvertissements();
  ExecuteCommandeMenu(1007, 6);
  // Both removals are covered by one step of kind 42 and one message that gives the count and the
  // names.
  EXPECT_EQ(GetLastUndoStepKind(d), 42);
  EXPECT_FALSE((*s)->instruments[a].enService);
  EXPECT_FALSE((*s)->instruments[b].enService);
  ASSERT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Unused instruments removed: 2 (Spare horn, Spare harp.)");
  // Nothing left to remove: nothing is told.
  ExecuteCommandeMenu(1007, 6);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
}

TEST_F(CommandesPartition, PlayItemStopsInLivePlayModeAndStartsOtherwise) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // In live play mode the item may only stop: the journal must show the stop and no start.
  SetModeJoue(1);
  ExecuteCommandeMenu(1004, 19);
  EXPECT_NE(std::string(GetJournalLecteur()).find("StoppeLecture 1 0"), std::string::npos);
  EXPECT_EQ(std::string(GetJournalLecteur()).find("LanceLecture"), std::string::npos);
  // The journal accumulates, so it is emptied between phases; otherwise the stop found above would
  // still be there.
  VideJournalLecteur();
  SetModeJoue(0);
  SetOptionsPaletteJeu(1, 0);
  ExecuteCommandeMenu(1004, 19);
  EXPECT_NE(std::string(GetJournalLecteur()).find("LanceLecture 0 1 0"), std::string::npos) << GetJournalLecteur();
  EXPECT_TRUE(EstPartitionJouee(d->currentScore));
  // A start refused stops.
  VideJournalLecteur();
  // The running play is ended first so that the next command really tries to start. This stop has
  // the arguments 0 0, while the one searched for below has 1 0, so the two are not confused.
  StoppeLecture(0, 0);
  // The simulated refusal covers a single command and is lifted straight after it, before the
  // check, so a failed check cannot leave it on.
  SetDemarrageLectureReussit(false);
  ExecuteCommandeMenu(1004, 19);
  SetDemarrageLectureReussit(true);
  EXPECT_NE(std::string(GetJournalLecteur()).find("StoppeLecture 1 0"), std::string::npos);
}

// Score > Follow playback follows the music and Score > Play does not (it asks for the play
// control dialog), whatever the preference says; a restart keeps the following and the stop
// lets go of it.
int gDialoguesJeu = 0;
TEST_F(CommandesPartition, PlayAndFollowPlaybackFollowTheMusicAsTheirItemsSayUntilTheStop) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // All engine hooks are saved here and put back at the end. Only the one for the play control
  // dialog is replaced, by a counter.
  const EngineHooks avant = MembresInstalles<EngineHooks>(TableEngineHooks());
  EngineHooks h = avant;
  h.dialogueSoloPortees = [](DocumentPartition*) { ++gDialoguesJeu; };
  InstallEngineHooks(h);
  gDialoguesJeu = 0;
  struct Cas {
    int16_t item;
    bool preference, suit;
    int dialogues;
  };
  // Each item runs with the preference agreeing and disagreeing with it: item 18 follows in both
  // cases with no dialog, item 17 follows in neither and asks for the dialog once.
  const Cas cas[] = {{18, false, true, 0}, {18, true, true, 0}, {17, true, false, 1}, {17, false, false, 1}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.item);
    gDialoguesJeu = 0;
    SetDefileNote(c.preference);
    SetModeJoue(0);
    ExecuteCommandeMenu(1004, c.item);
    ASSERT_TRUE(EstPartitionJouee(d->currentScore));
    EXPECT_EQ(GetEtatDefilement(), c.suit ? 1 : 0);
    EXPECT_EQ(gDialoguesJeu, c.dialogues);
    // A setting that starts the play again where it is keeps the following.
    RelanceLecture(d->currentScore);
    ASSERT_TRUE(EstPartitionJouee(d->currentScore));
    EXPECT_EQ(GetEtatDefilement(), c.suit ? 1 : 0);
    StoppeLecture(1, 0);
    EXPECT_EQ(GetEtatDefilement(), 0);
    // -1 is the cursor time when nothing plays, so the stop also has to clear the playing
    // position.
    EXPECT_EQ(GetTempsCurseurLecture(), -1);
  }
  InstallEngineHooks(avant);
}

// The front score window's document plays; without one the play kit reports its internal error
// 1, and a document already playing is not started again.
TEST_F(CommandesPartition, TheFrontDocumentPlaysAndOneAlreadyPlayingGoesOn) {
  // Error output is captured around the first call only. No document exists yet, so the call has
  // to fail and report its error there.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(JoueDocumentDevant());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fichier 'OstPlayKit' : erreur 1"), std::string::npos);
  DocumentPartition* arriere = Document();
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(arriere, nullptr);
  // The document made last is in front, which is why d and not arriere is expected to play.
  ASSERT_EQ(DocumentDevant(), d);
  ASSERT_TRUE(JoueDocumentDevant());
  EXPECT_TRUE(EstPartitionJouee(d->currentScore));
  EXPECT_EQ(GetPartitionCourante(), d);
  // Emptied after the first start, so that a stop written while starting is not taken for one
  // caused by the second call.
  VideJournalLecteur();
  // Moves the play forward by hand, without sound output. Nothing advances it between the two
  // readings below, so an equal position means the second call did not start over.
  for (int i = 0; i < 40; ++i) AvanceLectureHorsLigne();
  const int32_t position = GetPositionLecture();
  EXPECT_GT(position, 0);
  EXPECT_TRUE(JoueDocumentDevant());
  EXPECT_EQ(std::string(GetJournalLecteur()).find("StoppeLecture"), std::string::npos) << GetJournalLecteur();
  EXPECT_EQ(GetPositionLecture(), position);
}

// The sound service's interface pass calls each staff's display hook once, with the staff's
// document window port current: the played score's, else the front document's.
std::vector<std::pair<PorteeHandle, GrafPtr>> gAffichages;
// Notes which staff was served and which port was current at that moment. The port has to be read
// inside the hook, because the service puts the former one back before it returns.
void NoteAffichage(PorteeHandle staff) {
  GrafPtr port = nullptr;
  GetPort(&port);
  gAffichages.emplace_back(staff, port);
}

TEST_F(CommandesPartition, TheSoundServiceCallsEachStaffsDisplayHookInItsWindow) {
  DocumentPartition* joue = Document();
  DocumentPartition* devant = Document();
  ASSERT_NE(joue, nullptr);
  ASSERT_NE(devant, nullptr);
  // One staff in each document carries the hook, so a call for the wrong document would show up as
  // another handle or an extra entry.
  PorteeHandle a = (*joue->currentScore)->staves[0], b = (*devant->currentScore)->staves[0];
  (*a)->ops.hookPianoRoll = NoteAffichage;
  (*b)->ops.hookPianoRoll = NoteAffichage;
  gAffichages.clear();
  GrafPtr avant = nullptr;
  GetPort(&avant);
  // Nothing plays yet, so only the front document's staff is served, although the other document's
  // staff has a hook as well.
  ServiceAudio(true);
  ASSERT_EQ(gAffichages.size(), 1u);
  EXPECT_EQ(gAffichages[0].first, b);
  EXPECT_EQ(gAffichages[0].second, &devant->window->window.port);
  GrafPtr apres = nullptr;
  GetPort(&apres);
  // The pass changes the current port while it works and must leave the caller's port in place.
  EXPECT_EQ(apres, avant);
  ServiceAudio(false);
  EXPECT_EQ(gAffichages.size(), 1u) << "without the interface no hook runs";
  (*b)->ops.hookPianoRoll = nullptr;
  // The result tells whether a hook ran: with the front staff's hook removed and nothing playing,
  // it is false.
  EXPECT_FALSE(ServiceAffichagePortees(devant));
  // While a score plays, its staves are served, not the front one's.
  (*b)->ops.hookPianoRoll = NoteAffichage;
  // The first document comes to the front only to be started, then the other one takes the front
  // again. The playing score and the front window thus belong to different documents.
  SelectWindow(&joue->window->window);
  ASSERT_TRUE(JoueDocumentDevant());
  SelectWindow(&devant->window->window);
  gAffichages.clear();
  EXPECT_TRUE(ServiceAffichagePortees(devant));
  ASSERT_EQ(gAffichages.size(), 1u);
  EXPECT_EQ(gAffichages[0].first, a);
  EXPECT_EQ(gAffichages[0].second, &joue->window->window.port);
  StoppeLecture(0, 0);
  (*a)->ops.hookPianoRoll = nullptr;
  (*b)->ops.hookPianoRoll = nullptr;
}

// While a piano-roll staff plays, its keyboard holds each key down while the key's note sounds
// and lets it up when the note ends or the play stops.
TEST_F(CommandesPartition, APlayedPianoRollHoldsEachKeyDownWhileItsNoteSounds) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PorteeHandle staff = (*d->currentScore)->staves[0];
  // Turns the staff into a piano roll and checks that its keyboard is shown, since the rest of the
  // test reads the state of those keys.
  InstallePianoRoll(staff);
  ASSERT_EQ((*staff)->pianoRoll.rollShowKeyboard, 1);
  // The keyboard lights outside the page view only.
  if (IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_FALSE(IsDocVueMode1(d));
  for (int pitch : {60, 64, 67}) {
    const int32_t i = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, i));
    // Each note is a quarter, 40320, appended after the previous one. The event's address is
    // worked out after InsereEvenement, which may have moved the block.
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, pitch, 40320);
  }
  // Lists every key held at the moment of the call, so a comparison also catches a key that was
  // left down.
  const auto enfoncees = [staff] {
    std::vector<int> k;
    for (int i = 0; i < 128; ++i)
      if ((*staff)->pianoRoll.rollKeyDown[i] != 0) k.push_back(i);
    return k;
  };
  // Advances the play and runs the display service at each step, until the key goes down. The
  // limit of 4000 steps turns a key that never goes down into a failure instead of an endless
  // loop.
  const auto avanceJusqua = [&](int touche) {
    for (int i = 0; i < 4000; ++i) {
      AvanceLectureHorsLigne();
      ServiceAudio(true);
      if ((*staff)->pianoRoll.rollKeyDown[touche] != 0) return true;
    }
    return false;
  };
  ASSERT_TRUE(JoueDocumentDevant());
  // Starting the play does not press a key by itself; the keys change during the service passes.
  EXPECT_TRUE(enfoncees().empty());
  ASSERT_TRUE(avanceJusqua(60));
  EXPECT_EQ(enfoncees(), std::vector<int>{60});
  ASSERT_TRUE(avanceJusqua(64));
  EXPECT_EQ(enfoncees(), std::vector<int>{64}) << "the first note has ended";
  StoppeLecture(0, 0);
  // The release becomes visible through a service pass, so one is needed after the stop before the
  // keys are read.
  ServiceAudio(true);
  EXPECT_TRUE(enfoncees().empty()) << "the stop lets the sounding key up";
}

// While a score plays, the keyboard palette holds the key of each note heard and lets it up
// at the note's end.
TEST_F(CommandesPartition, TheKeyboardPaletteHoldsTheKeyOfEachNoteHeard) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PorteeHandle staff = (*d->currentScore)->staves[0];
  for (int pitch : {60, 64}) {
    const int32_t i = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, i));
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, pitch, 40320);
  }
  EnregistrePalettes();
  OuvrePaletteId(6011);
  ASSERT_NE(TrouvePalette(6011)->Fenetre, nullptr);
  const Clavier* clavier = GetClavierPalette();
  // The palette numbers its keys from its first octave: with a first octave of 3, pitch 60 is key
  // 60 - 36 = 24. An end time of INT32_MAX marks a key held until further notice, as opposed to
  // one that lights for a set time.
  const auto tenue = [clavier](int pitch) {
    for (const EtatToucheClavier& e : clavier->etats)
      if (e.touche == pitch - 12 * clavier->premiereOctave && e.fin == INT32_MAX) return true;
    return false;
  };
  // Same stepping as for the piano roll, but it watches the palette's keys: advance, let the
  // service run, look, and give up after 4000 steps.
  const auto avanceJusqua = [&](int pitch) {
    for (int i = 0; i < 4000; ++i) {
      AvanceLectureHorsLigne();
      ServiceAudio(true);
      if (tenue(pitch)) return true;
    }
    return false;
  };
  ASSERT_TRUE(JoueDocumentDevant());
  EXPECT_FALSE(tenue(60));
  ASSERT_TRUE(avanceJusqua(60)) << "the first note's key never went down";
  ASSERT_TRUE(avanceJusqua(64)) << "the second note's key never went down";
  EXPECT_FALSE(tenue(60)) << "the first note has ended";
  StoppeLecture(0, 0);
  // The release reaches the palette, as the notes do, through the main thread's idle pass.
  ServiceAudio(true);
  EXPECT_FALSE(tenue(64)) << "the stop lets the sounding key up";
  // The palette is closed here because the fixture's teardown closes documents, not this palette
  // by its number.
  FermePaletteId(6011, false);
}

// An auxiliary file plays in a hidden document of its own; one that cannot be read leaves no
// document behind; the preferences come back as they were on both paths.
TEST_F(CommandesPartition, AnAuxiliaryFilePlaysHiddenAndItsCloseStopsIt) {
  testsupport::TempFolder dossier;
  dossier.MakeFile("air.abc", "X:1\nT:Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n");
  const std::string abc = dossier.path + "/air.abc";
  // Both warnings are switched on beforehand, so that a value left off by the loading would be
  // noticed.
  ReglagesGeneraux().previentFonteInconnue = 1;
  ReglagesGeneraux().AfficheErreursAbc = 1;
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // The front score is playing when the auxiliary files are asked for. Even the file that cannot
  // be read ends that play, as the null played score below shows.
  ASSERT_TRUE(JoueDocumentDevant());
  EXPECT_FALSE(JoueFichierAuxiliaire((dossier.path + "/absent.abc").c_str()));
  EXPECT_EQ(GetDocumentAuxiliaire(), nullptr);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  EXPECT_EQ(ReglagesGeneraux().previentFonteInconnue, 1);
  EXPECT_EQ(ReglagesGeneraux().AfficheErreursAbc, 1);
  EXPECT_EQ(DocumentDevant(), d);
  ASSERT_TRUE(JoueFichierAuxiliaire(abc.c_str()));
  DocumentPartition* aux = GetDocumentAuxiliaire();
  ASSERT_NE(aux, nullptr);
  EXPECT_NE(aux, d);
  EXPECT_EQ(ReglagesGeneraux().previentFonteInconnue, 1);
  ASSERT_TRUE(EstPartitionJouee(aux->currentScore));
  // It plays: its staff's events go by.
  PorteeHandle staff = (*aux->currentScore)->staves[0];
  // Stops as soon as the staff has gone past three events, or after 400 steps if the music does
  // not advance.
  for (int i = 0; i < 400 && (*staff)->curseurIndex < 3; ++i) AvanceLectureHorsLigne();
  EXPECT_GE((*staff)->curseurIndex, 3);
  // The front document stays in front; a second file takes the first one's place.
  EXPECT_EQ(DocumentDevant(), d);
  ASSERT_TRUE(JoueFichierAuxiliaire(abc.c_str()));
  ASSERT_NE(GetDocumentAuxiliaire(), nullptr);
  FermeDocumentAuxiliaire();
  EXPECT_EQ(GetDocumentAuxiliaire(), nullptr);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  // A second close with no auxiliary document left has to be accepted and do nothing.
  FermeDocumentAuxiliaire();
}

}  // namespace

namespace {

// Copies the markers out of their block, so the result stays valid when a command moves or frees
// it. A track without a block gives an empty list.
std::vector<int32_t> Marqueurs(PorteeHandle piste) {
  const int32_t* m = (*piste)->markers != nullptr ? reinterpret_cast<int32_t*>(*(*piste)->markers) : nullptr;
  return m != nullptr ? std::vector<int32_t>(m, m + (*piste)->markerCount) : std::vector<int32_t>{};
}

TEST_F(CommandesPartition, AudioMarkersStaySortedOnceEachAndAreRemovedTogether) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  PorteeHandle piste = CreePorteeAvecClef(s, 10, 1, true);
  ASSERT_NE(piste, nullptr);
  (*piste)->sampleRate = 44100;
  (*s)->firstSelectedStaff = (*s)->lastSelectedStaff = (*piste)->index;
  (*s)->selectionShown = 0;
  (*s)->audioSelection = 1;
  // Points in 1/100000 s: the markers are the sample positions at the track's rate.
  for (int32_t t : {2000, 1000, 2000, 0}) {
    (*s)->audioSelectionPos[0] = (*s)->audioSelectionPos[1] = t;
    // Start and end are equal, so each command marks a point. At 44100 samples a second, 2000
    // gives 0.02 s * 44100 = 882 and 1000 gives 441. The second 2000 adds nothing, and the 0
    // entered last is sorted to the front.
    ExecuteCommandeMenu(144, 1);
  }
  EXPECT_EQ(Marqueurs(piste), (std::vector<int32_t>{0, 441, 882}));
  EXPECT_EQ(GetLastUndoStepKind(d), 123);
  // Item 3 clears all markers in one step, with its own undo kind.
  ExecuteCommandeMenu(144, 3);
  EXPECT_EQ(Marqueurs(piste), std::vector<int32_t>{});
  EXPECT_EQ(GetLastUndoStepKind(d), 125);
}

TEST_F(CommandesPartition, TheEngraverItemTurnsTheEngraverOnAndOffAsOneUndoStep) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // The starting state is read, not assumed, so the test holds whether a new score has the
  // engraver on or off.
  const bool avant = IsEngraverActif(d->currentScore, nullptr);
  ExecuteCommandeMenu(1004, 3);
  EXPECT_NE(IsEngraverActif(d->currentScore, nullptr), avant);
  EXPECT_EQ(IsItemChecked(GetMenuHandle(1004), 3), !avant);
  EXPECT_EQ(GetLastUndoStepKind(d), 149);
  ExecuteCommandeMenu(1004, 3);
  EXPECT_EQ(IsEngraverActif(d->currentScore, nullptr), avant);
}

TEST_F(CommandesPartition, TheBarActionsItemOpensTheDialogOnTheFirstActionAsOneUndoStep) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // Two actions, on measures 2 and 3 counted from 0, so that the dialog has a first one to choose.
  ASSERT_GE(AjouteActionMesureType(d->currentScore, 4, 2, false, false), 0);
  ASSERT_GE(AjouteActionMesureType(d->currentScore, 13, 3, false, false), 0);
  std::string mesure;
  testsupport::ScriptDialogue script;
  // One scripted step: read the measure field, then answer OK. The field counts from 1, so the
  // first action, on measure 2, must read "3"; the second would read "4".
  script.pas = {{1, [&](DialogPtr dlg) {
                   char t[32] = "";
                   GetTexteItem(dlg, 8, t, sizeof t);
                   mesure = t;
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ExecuteCommandeMenu(1004, 11);
  // The script moved on by exactly one step, which shows that the dialog was opened.
  EXPECT_EQ(script.pos, 1u);
  EXPECT_EQ(mesure, "3");
  EXPECT_EQ(GetLastUndoStepKind(d), 14);
  EXPECT_EQ((*d->currentScore)->barActionCount, 2);
}

}  // namespace

namespace {

TEST_F(CommandesPartition, GoToMeasureInThePageViewShowsThePageOfTheMeasure) {
  // 160 measures are enough for more than one page, which the check below confirms before the test
  // relies on it.
  DocumentPartition* d = Document(160);
  ASSERT_NE(d, nullptr);
  if (!IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  ASSERT_TRUE(IsVueMode1(d->currentScore));
  PartitionHandle s = d->currentScore;
  const int32_t pages = NbEntreesMiseEnPage(s);
  ASSERT_GT(pages, 1);
  ASSERT_NE(d->barreDefilementV, nullptr);
  // Ranges far beyond the layout, so that the scroll bars do not clip the positions compared
  // below.
  SetControl32BitMaximum(d->barreDefilementV, 1 << 28);
  SetControl32BitMaximum(d->barreDefilementH, 1 << 28);
  DialogHooks h = GetDialogHooks();
  h.valeurCourte = RepondNombre;
  InstallDialogHooks(h);
  // The pages in sight are those an A4 window shows.
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
  d->rectVue = Rect{0, 0, 400, 800};
  // The pages are placed again after the paper and the area have changed; the view must then start
  // on page 0 for the later moves to mean anything.
  PlacePagesMiseEnPage(d);
  PlaceMiseEnPageVue(d, true);
  ASSERT_EQ(GetEntreeMiseEnPageVisible(d), 0);
  gReponseNombre = 999;
  AllerAMesure(d);
  // The pages lie side by side: the last one is far to the right.
  const int32_t loin = GetControlValue(d->barreDefilementH);
  EXPECT_GT(loin, 0);
  // The view is brought up to date with the scroll just made, so the way back to measure 1 starts
  // from the last page.
  PlaceMiseEnPageVue(d, true);
  gReponseNombre = 1;
  AllerAMesure(d);
  EXPECT_LT(GetControlValue(d->barreDefilementH), loin);
}

}  // namespace

namespace {

// The canvas point at the middle of the score area of a page view.
std::pair<double, double> PointAuCentre(DocumentPartition* d) {
  // The horizontal bar counts in steps of e canvas units, with 1 as the least, while the vertical
  // bar counts canvas units directly. Dividing by s turns window distances into canvas ones: in an
  // area 800 wide at scale 0.5, the middle lies 400 / 0.5 = 800 units from the left edge.
  const double e = std::max(d->metriquesPages.echelleDefilement, 1.0f), s = EchelleCanevasPages(d);
  const Rect& r = d->rectVue;
  return {GetControlValue(d->barreDefilementH) * e + (r.right - r.left) / 2.0 / s,
          GetControlValue(d->barreDefilementV) + (r.bottom - r.top) / 2.0 / s};
}

TEST_F(CommandesPartition, AZoomStepKeepsTheMiddleOfThePageViewInPlace) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  if (!IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
  d->rectVue = Rect{0, 0, 400, 800};
  PlacePagesMiseEnPage(d);
  // Inside the real ranges, which the zoom computes again.
  AjusteDefilementPartition(d);
  ASSERT_GT(GetControl32BitMaximum(d->barreDefilementV), 0);
  // Halfway along both ranges, the zoom can move the scroll in either direction without meeting an
  // end, which would shift the middle.
  SetControlValue(d->barreDefilementH, GetControl32BitMaximum(d->barreDefilementH) / 2);
  SetControlValue(d->barreDefilementV, GetControl32BitMaximum(d->barreDefilementV) / 2);
  const auto avant = PointAuCentre(d);
  ExecuteCommandeMenu(134, 4);  // 200 %
  ASSERT_GT((*d->currentScore)->resolutionH, 100);
  const auto apres = PointAuCentre(d);
  // One window pixel in canvas units at the new zoom. Two pixels of rounding are allowed, and
  // across the page they are multiplied by the scroll step, since the horizontal bar cannot stop
  // between steps.
  const double unite = 1.0 / EchelleCanevasPages(d);
  EXPECT_NEAR(apres.first, avant.first, 2 * unite * std::max(d->metriquesPages.echelleDefilement, 1.0f));
  EXPECT_NEAR(apres.second, avant.second, 2 * unite);
}

}  // namespace

TEST_F(CommandesPartition, TheMergeDialogJoinsTheSelectedMeasures) {
  DocumentPartition* d = Document(4);
  ASSERT_NE(d, nullptr);
  PartitionRecord* p = *d->currentScore;
  p->selectionStart = 0;
  p->selectionEnd = 161280 + 10;  // measures 1 and 2
  // Cancel comes first and must leave all four measures, so the merge that follows starts from an
  // untouched score.
  gItemDialogue = 2;
  EXPECT_FALSE(DialogueFusionMesures(d));
  EXPECT_EQ((*d->currentScore)->measureCount, 4);
  gItemDialogue = 1;
  ASSERT_TRUE(DialogueFusionMesures(d));
  EXPECT_EQ((*d->currentScore)->measureCount, 3);
  // The two 4/4 measures become one that keeps their total length, eight quarters, written 8/4.
  EXPECT_EQ(Signature(d, 0), std::make_pair(8, 4));
  EXPECT_EQ(GetLastUndoStepKind(d), 190);
}

namespace {

// The page header and footer items edit the document's first setup through its stored form.
TEST_F(CommandesPartition, TheHeaderAndFooterItemsStoreTheEditedTextsInTheDocumentsSetup) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  struct Cas {
    int16_t item;
    int16_t answer;
    const char* left;
  } cas[] = {{27, 1, "Top"}, {28, 1, "Bottom"}, {27, 2, "Top"}};  // Cancel keeps the last text
  // Item 27 is the header and 28 the footer. In the last case left is not what is typed but what
  // must still be stored after the cancel.
  for (const Cas& c : cas) {
    testsupport::ScriptDialogue script;
    script.pas = {{c.answer, [&](DialogPtr dlg) {
                     if (TEHandle te = GetTexteStyleActif(dlg)) {
                       // Selects from 0 to 32767, past the end of the text, so that everything is
                       // replaced whatever the field held.
                       TESetSelect(0, 32767, te);
                       TEDelete(te);
                       TEInsert(c.answer == 1 ? c.left : "Ignored", static_cast<int32_t>(std::strlen(c.answer == 1 ? c.left : "Ignored")), te);
                     }
                   }}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    ExecuteCommandeMenu(151, c.item);
    PageSetup page{};
    ASSERT_TRUE(GetPageSetupDocument(d, 0, &page));
    const PageHeader& h = c.item == 27 ? page.TopPageHeader : page.BottomPageHeader;
    // The stored text carries style data as well, so only its plain part is compared.
    EXPECT_STREQ(StyledTextPlainPart(h.LeftTextString), c.left) << c.item << " " << c.answer;
  }
}

// Each item of menu 151 that switches a flag: the byte it reads (in the main page setup or the
// document) and the bit.
TEST_F(CommandesPartition, ADisplayItemSwitchesItsFlagChecksItsItemAndUndoGivesTheFlagBack) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // The test starts outside the page view so that the first display item also has to switch to it,
  // as checked in the loop.
  if (IsVueMode1(d->currentScore)) ExecuteCommandeMenu(1004, 1);
  ASSERT_FALSE(IsVueMode1(d->currentScore));
  struct Cas {
    int16_t item;
    uint8_t ReglagesPageDocument::*octet;
    uint8_t masque;
  } cas[] = {
      {5, &ReglagesPageDocument::PrintRuler, 1},           {8, &ReglagesPageDocument::PrintAccompanimentsMatrix, 1},
      {11, &ReglagesPageDocument::addFlags, 2},            {16, &ReglagesPageDocument::JustifyBars, 1},
      {18, &ReglagesPageDocument::clefFlags, 2},           {20, &ReglagesPageDocument::multiFlags, 1},
      {21, &ReglagesPageDocument::multiFlags, 2},          {23, &ReglagesPageDocument::emptyStaffFlags, 1},
      {24, &ReglagesPageDocument::emptyStaffFlags, 2},     {25, &ReglagesPageDocument::groupFlags, 1},
  };
  for (const Cas& c : cas) {
    // The setup's bytes before and after: only the item's bit changes.
    unsigned char avant[sizeof(ReglagesPageDocument)], apres[sizeof(ReglagesPageDocument)];
    ReglagesPageDocument* r = GetReglagesPageDocument(d);
    // The byte's place within the setup, worked out from the member pointer, so that the same byte
    // can be found in the two raw copies.
    const size_t decalage = static_cast<size_t>(reinterpret_cast<unsigned char*>(&(r->*(c.octet))) -
                                                reinterpret_cast<unsigned char*>(r));
    std::memcpy(avant, r, sizeof avant);
    ExecuteCommandeMenu(151, c.item);
    EXPECT_TRUE(IsVueMode1(d->currentScore)) << c.item;
    std::memcpy(apres, GetReglagesPageDocument(d), sizeof apres);
    // The XOR expects a switch whatever the starting value: with mask 2, a byte of 0 becomes 2 and
    // a byte of 3 becomes 1.
    EXPECT_EQ(apres[decalage], avant[decalage] ^ c.masque) << c.item;
    // The changed byte is put back in the copy, so comparing the whole setup shows that no other
    // byte moved.
    apres[decalage] = avant[decalage];
    EXPECT_EQ(std::memcmp(avant, apres, sizeof avant), 0) << c.item;
    const bool coche = ((avant[decalage] ^ c.masque) & c.masque) != 0;
    EXPECT_EQ(IsItemChecked(GetMenuHandle(151), c.item), coche) << c.item;
    EXPECT_EQ(GetLastUndoStepKind(d), 135) << c.item;
    UndoLastStep(d, 0);
    // The menus are refreshed after the undo so that the check mark is read for the restored flag.
    MetAJourMenus();
    std::memcpy(apres, GetReglagesPageDocument(d), sizeof apres);
    EXPECT_EQ(std::memcmp(avant, apres, sizeof avant), 0) << c.item;
    EXPECT_EQ(IsItemChecked(GetMenuHandle(151), c.item), !coche) << c.item;
  }
  // Items 1 and 2: the document's dimension lines and control handles, without an undo step.
  const uint16_t etape = GetLastUndoStepKind(d);
  for (int16_t item : {1, 2}) {
    // A reference to the flag itself, so each reading below sees the value the command has just
    // left.
    uint8_t& flag = item == 1 ? d->pageDimensions : d->fichier.IsDisplayControlHandles;
    const uint8_t avant = flag;
    ExecuteCommandeMenu(151, item);
    EXPECT_NE(flag, avant) << item;
    EXPECT_EQ(IsItemChecked(GetMenuHandle(151), item), flag != 0) << item;
    // The same item a second time gives back the first value and check mark, which is how these
    // items are reversed without an undo step.
    ExecuteCommandeMenu(151, item);
    EXPECT_EQ(flag, avant) << item;
    EXPECT_EQ(IsItemChecked(GetMenuHandle(151), item), avant != 0) << item;
  }
  EXPECT_EQ(GetLastUndoStepKind(d), etape);
  ExecuteCommandeMenu(151, 1);
  EXPECT_EQ(d->fichier.pageToggle, d->pageDimensions);  // the file keeps the option
}

// A staff added while the page view hides empty staves (not keeping them on the first system)
// tells why it does not show.
TEST_F(CommandesPartition, AStaffAddedWhileEmptyStavesAreHiddenTellsItStaysHidden) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  if (!IsVueMode1(d->currentScore)) ExecuteCommandeMenu(1004, 1);
  // Quick creation lets the three additions run without the staff dialog; it is turned off again
  // at the end.
  ReglagesGeneraux().IsCreationRapidePortee = 1;
  struct Cas {
    uint8_t masquees, premier;
    bool message;
  } cas[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}};
  for (const Cas& c : cas) {
    // Bit 0 hides empty staves and bit 1 keeps them on the first system: 0 and 0 give 0, 1 and 1
    // give 3, 1 and 0 give 1. Only the last value hides the new staff everywhere and so calls for
    // the message.
    GetReglagesPageDocument(d)[0].emptyStaffFlags = static_cast<uint8_t>(c.masquees | c.premier << 1);
    const int32_t avant = GetNbAvertissements();
    ExecuteCommandeMenu(1003, 1);
    EXPECT_EQ(GetNbAvertissements() - avant, c.message ? 1 : 0) << int(c.masquees) << int(c.premier);
    if (c.message) {
      EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(442));
    }
  }
  ReglagesGeneraux().IsCreationRapidePortee = 0;
}

}  // namespace

namespace {

// The key dialog's answer: confirmed or not, the key (sharps) and the mode chosen; what it was
// opened with.
struct ReponseArmure {
  bool confirme = true;
  int16_t numero = 2;
  int16_t mode = TranspositionAucune;
  int16_t titre = 0, onglets = 0;
  bool modeOffert = false;
  // -1 means that the dialog was given no key, which keeps it apart from 0, a key without sharps.
  int16_t numeroOuvert = -1;
};
ReponseArmure gArmure;
// First notes how the dialog was opened, then acts as the user. A cancel returns before anything
// is written, and each result is filled in only if the caller passed a place for it.
bool RepondArmure(ParamsReglageMesure* p) {
  gArmure.titre = p->title;
  gArmure.onglets = p->tabFlags;
  gArmure.modeOffert = p->noteMode != nullptr;
  gArmure.numeroOuvert = p->key != nullptr ? GetNumeroArmure(p->key) : -1;
  if (!gArmure.confirme) return false;
  if (p->key != nullptr) InitArmure(gArmure.numero, 1, p->key);
  if (p->signature != nullptr) ConstruitSignature(3, 4, p->signature);
  if (p->noteMode != nullptr) *p->noteMode = gArmure.mode;
  return true;
}

TEST_F(CommandesPartition, TheScoresKeyChangeGoesOverEveryMeasureAndTheNotesFollowAsChosen) {
  struct Cas {
    bool confirme;
    int16_t mode;
    int hauteur;  // of the first note afterwards
  };
  // The first note is 62. Going from no sharps to two raises the tonic by two semitones, so with
  // the notes moving up it becomes 64. With no transposition it stays 62, and a cancel leaves it
  // alone even though a move up was chosen.
  for (const Cas& c : {Cas{false, TranspositionMonte, 62}, Cas{true, TranspositionAucune, 62},
                       Cas{true, TranspositionMonte, 64}}) {
    DocumentPartition* d = Document(4);
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    PorteeHandle staff = (*score)->staves[0];
    ASSERT_TRUE(InsereEvenement(staff, 0));
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events), 62, 40320);
    const uint16_t etape = GetLastUndoStepKind(d);
    gArmure = ReponseArmure{};
    gArmure.confirme = c.confirme;
    gArmure.mode = c.mode;
    // Starts from empty hooks, so the measure settings prompt is the only one answered by the
    // test.
    DialogHooks h{};
    h.reglageMesure = RepondArmure;
    InstallDialogHooks(h);
    ChangeArmurePartition(3, d, true, true);
    InstallDialogHooks(DialogHooks{});
    EXPECT_EQ(gArmure.titre, 390);
    EXPECT_EQ(gArmure.onglets, 3);
    EXPECT_TRUE(gArmure.modeOffert);
    EXPECT_EQ(gArmure.numeroOuvert, 0);
    // The change has to reach all four measures with both the key and the 3/4 signature; after a
    // cancel each keeps 0 sharps and 4/4.
    for (int16_t m = 0; m < 4; ++m) {
      EXPECT_EQ(GetNumeroArmurePortee(staff, m), c.confirme ? 2 : 0) << m << " " << c.mode;
      EXPECT_EQ(Signature(d, m), c.confirme ? std::make_pair(3, 4) : std::make_pair(4, 4)) << m;
    }
    EXPECT_EQ(reinterpret_cast<EvenementRecord*>(*(*staff)->events)->pitch, c.hauteur) << c.confirme << " " << c.mode;
    // A confirmed change leaves a step of kind 21. A cancel must leave the last step as it was
    // before the command.
    EXPECT_EQ(GetLastUndoStepKind(d), c.confirme ? 21 : etape);
  }
}

}  // namespace

// Record audio opens the recording palette, where the user chooses what to record; nothing
// starts recording by itself and the scroll-follow state stays.
TEST_F(CommandesPartition, RecordAudioOpensTheRecordingPaletteWithoutRecording) {
  DocumentPartition* d = Document(1);
  ASSERT_NE(d, nullptr);
  // The palettes are registered first, so that the command has a recording palette to open.
  EnregistrePalettes();
  // Taken before the command, because the test asks that the state does not change, not that it
  // has a given value.
  const uint8_t defilement = GetEtatDefilement();
  LanceCommande(nullptr, d, kCmdAudioTrackRecordAudio);
  EXPECT_TRUE(GetPaletteOuverte(kPalEnregistre, 1));
  EXPECT_FALSE(IsAudioRecording());
  EXPECT_EQ(GetEtatDefilement(), defilement);
}
