// The score area's gestures: bars and staves by multiple clicks, the script's say over a
// range gesture, the selection popup's disabled items and commands, playing the selection,
// the hold decision before a symbol drag and the remembered selection of the object tools.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/editing/OutilsPartition.h"
#include "app/editing/SaisieNotes.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/click/GestesPartition.h"
#include "script/EvenementsScript.h"
#include "support/FenetreShellDefilee.h"
#include "support/SourisMinutee.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace {

// The callbacks installed below capture nothing, so they can't reach the fixture and write to this
// shared log instead. It outlives a test: SetUp empties it, and tests that loop over cases and
// read it empty it before each case.
std::vector<std::string>& Appels() {
  static std::vector<std::string> v;
  return v;
}

// Replaces the mouse tools with recorders, so a test reads from Appels() which tool a gesture
// chose, in what order and with what arguments, without the tool itself running.
class Gestes : public FenetreShellDefilee {
 protected:
  PartitionHandle score = nullptr;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    score = d->currentScore;
    // The tests click in bars up to index 3 and ask for the start of bar 2, so the score needs at
    // least four bars; one that opens with a single bar gets three more.
    if ((*score)->measureCount < 4) AjouteMesuresFin(score, static_cast<int16_t>(4 - (*score)->measureCount));
    Appels().clear();
    RappelsOutilsSouris r{};
    r.selectionneTempsSouris = [](DocumentPartition*, int16_t, int16_t) -> int16_t {
      Appels().push_back("range");
      return 1;
    };
    // The index is logged so that a test can tell which symbol was picked up: symbol 3 dragged
    // with Shift reads "drag 3 copy".
    r.deplaceSymboleSouris = [](DocumentPartition*, int16_t, PorteeHandle, int32_t index, Point, int32_t,
                                const LongRect*, bool copy) {
      Appels().push_back("drag " + std::to_string(index) + (copy ? " copy" : ""));
    };
    // The numbers are logged without separators, so "insert 1110" means status 1, insertion 1,
    // tool 1, not the second button. AllowChords is read during the call, which shows the value in
    // force while the note goes in, even if the caller restores it afterwards.
    r.injecteSymbole = [](DocumentPartition*, PorteeHandle, int32_t, int16_t status, int16_t insertion, int16_t tool,
                          bool second) -> int32_t {
      Appels().push_back("insert " + std::to_string(status) + std::to_string(insertion) + std::to_string(tool) +
                         (second ? "1" : "0") + " chords " + std::to_string(ReglagesGeneraux().AllowChords));
      // A fixed symbol index: the chord callbacks must receive this same value, hence the "on 7"
      // in the expected logs.
      return 7;
    };
    InstalleRappelsOutilsSouris(r);
  }
  void TearDown() override {
    // The popup script's user pointer leads to a local variable of the test that has just ended,
    // so it must be gone before anything else opens a popup.
    SetPopupScript(nullptr, nullptr);
    SetRefusEvenementScript(nullptr);
    SetEcouteEvenementsScript(nullptr);
    InstalleOutilsPartition();
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  // A click of `kind` on the first staff, `dx` view units into bar `bar`.
  ClicGeste Clic(int16_t kind, int32_t bar, int16_t extra = 0) {
    ClicGeste c;
    c.doc = d;
    c.kind = kind;
    c.staff = Portee0();
    // Five units right of the bar's start and three below the top of the staff's band, so the
    // point falls inside the bar and not on its line.
    c.point = PointPartition{BarStartX(score, bar) + 5, (*Portee0())->metriquesVue.bande.top + 3};
    c.extraClicks = extra;
    return c;
  }
  // Times a to b on the first staff.
  void Selectionne(int32_t a, int32_t b) { SetScoreSelection(d, 0, a, b, 0, 0); }
  std::vector<int32_t> Selection() {
    // Start, end, first staff, last staff: one vector lets a test compare the whole selection at
    // once and prints all four values on a failure.
    const PartitionRecord& p = **score;
    return {p.selectionStart, p.selectionEnd, p.firstSelectedStaff, p.lastSelectedStaff};
  }
};

TEST_F(Gestes, MultipleClicksSelectTheBarTheBarWithItsLinesOrTheWholeStaff) {
  const int32_t a = GetTempsDebutMesure(score, 1), b = GetTempsDebutMesure(score, 2);
  // The start of the bar after the last one, which is the end of the score.
  const int32_t fin = GetTempsDebutMesure(score, (*score)->measureCount);
  // One extra click takes bar 1 from its start to 4 ticks before bar 2. Two move to 2 ticks before
  // each of these bar lines. Three run from -2, ahead of the first tick, to the end of the score,
  // and five give the same result, so further clicks add nothing.
  struct Cas {
    int16_t extra;
    std::vector<int32_t> attendu;
  } cas[] = {
      {1, {a, b - 4, 0, 0}},
      {2, {a - 2, b - 2, 0, 0}},
      {3, {-2, fin, 0, 0}},
      {5, {-2, fin, 0, 0}},
  };
  RedessinePartition(d, 15);  // the staves placed in the window
  for (const Cas& c : cas) {
    // A selection unlike any expected result, so that each case really changes the hilite; the
    // update region is emptied next, and whatever it holds afterwards comes from the gesture.
    Selectionne(0, 1);
    SetEmptyRgn(d->window->window.updateRegion);
    GestesSelection(Clic(9, 1, c.extra));
    EXPECT_EQ(Selection(), c.attendu) << "extra clicks " << c.extra;
    // The changed hilite is repainted.
    EXPECT_FALSE(RgnIsEmpty(d->window->window.updateRegion)) << "extra clicks " << c.extra;
    EXPECT_TRUE(Appels().empty());  // no range tracking
  }
}

TEST_F(Gestes, OnlyTheAnswerOneOfOnInjectScoreLetsTheRangeGestureRunInEditMode3) {
  // Static because the listener captures nothing. It keeps its contents between runs of the test,
  // hence the clear before the listener is installed.
  static std::vector<std::pair<std::string, int32_t>> evenements;
  evenements.clear();
  SetEcouteEvenementsScript([](const char* name, int32_t id) { evenements.emplace_back(name, id); });
  // The last case leaves the refusal on in mode 1: the range gesture still runs and no event is
  // counted, so the script has a say in mode 3 only.
  struct Cas {
    int16_t mode;
    bool refuse;
    bool range;
    size_t evenements;
  } cas[] = {
      {3, false, true, 1},  // no handler: the answer 1
      {3, true, false, 1},  // a handler answering 0 took the click
      {1, true, true, 0},   // other modes raise no event
  };
  for (const Cas& c : cas) {
    Appels().clear();
    evenements.clear();
    SetRefusEvenementScript(c.refuse ? "OnInjectScore" : nullptr);
    ClicGeste clic = Clic(17, 1);
    clic.editMode = c.mode;
    GestesSelection(clic);
    EXPECT_EQ(Appels(), c.range ? std::vector<std::string>{"range"} : std::vector<std::string>{})
        << "mode " << c.mode << " refused " << c.refuse;
    // Stops the test on a wrong count, since the next check reads the first element.
    ASSERT_EQ(evenements.size(), c.evenements);
    if (c.evenements == 1) {
      EXPECT_EQ(evenements[0], std::make_pair(std::string("OnInjectScore"), int32_t{0}));
    }
  }
}

// What popup 1116 showed, and the item it answers.
struct VuPopup {
  // Set by the test before the popup opens; the fields after it are filled in by the scripts.
  int16_t reponse = 0;
  // Used as a plain counter of openings by the second-button test; RegardePopup leaves it alone.
  int16_t id = 0;
  std::vector<int16_t> inactifs;
};
// Stands in for the user's choice: notes which items are disabled at the moment the popup shows,
// then answers with the item the test prepared. The list is rebuilt at each opening, so one
// VuPopup can serve several popups in a row.
int32_t RegardePopup(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  VuPopup* v = static_cast<VuPopup*>(user);
  v->inactifs.clear();
  for (int16_t i = 1; i <= CountMenuItems(menu); i++)
    if (!IsMenuItemEnabled(menu, i)) v->inactifs.push_back(i);
  return v->reponse;
}

TEST_F(Gestes, SelectionPopupDisablesTheNoteItemsWithoutSymbolsOrFullHeight) {
  const int32_t debut = GetTempsDebutMesure(score, 1);
  // A bar without notes, at normal height: neither of the two conditions that enable the note
  // items holds. The next two steps fulfil them one at a time, full height first, then a note.
  Selectionne(debut, GetTempsDebutMesure(score, 2));
  VuPopup vu;
  SetPopupScript(RegardePopup, &vu);
  PopupSelectionPartition(Clic(9, 1));
  EXPECT_EQ(vu.inactifs, (std::vector<int16_t>{6, 7, 9, 10, 12}));  // 6 is the separator

  (*score)->selectionFullHeight = 1;
  PopupSelectionPartition(Clic(9, 1));
  EXPECT_EQ(vu.inactifs, (std::vector<int16_t>{6}));

  (*score)->selectionFullHeight = 0;
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 64, 64, 2, debut, false, false), 0);
  // Starts 2 ticks early, as a selection made with two extra clicks does, so the note at the bar's
  // start lies inside the range.
  Selectionne(debut - 2, GetTempsDebutMesure(score, 2));
  PopupSelectionPartition(Clic(9, 1));
  EXPECT_EQ(vu.inactifs, (std::vector<int16_t>{6}));
}

TEST_F(Gestes, SelectionPopupItemsGoToTheirMenuCommands) {
  static std::vector<std::pair<int16_t, int16_t>> commandes;
  RappelsGestes g{};
  g.commandeMenu = [](int16_t menu, int16_t item) { commandes.emplace_back(menu, item); };
  InstalleRappelsGestes(g);
  (*score)->selectionFullHeight = 1;
  VuPopup vu;
  SetPopupScript(RegardePopup, &vu);
  // Marks the case where the popup closes without a choice: item 0 must send no command at all.
  const std::pair<int16_t, int16_t> aucune{0, 0};
  // No single offset links popup items to commands: item 5 goes to item 15 of menu 1002, item 7 to
  // item 5 of menu 130, item 10 to item 3 of that same menu. Inserting a popup item therefore
  // means updating the mapping as well as this table.
  struct Cas {
    int16_t item;
    std::pair<int16_t, int16_t> commande;
  } cas[] = {{1, {1002, 11}}, {5, {1002, 15}}, {7, {130, 5}}, {9, {130, 7}},
             {10, {130, 3}},  {11, {130, 4}},  {12, {132, 1}}, {0, aucune}};
  for (const Cas& c : cas) {
    commandes.clear();
    vu.reponse = c.item;
    EXPECT_EQ(PopupSelectionPartition(Clic(9, 1)), c.item);
    if (c.commande == aucune)
      EXPECT_TRUE(commandes.empty());
    else
      EXPECT_EQ(commandes, (std::vector<std::pair<int16_t, int16_t>>{c.commande})) << "item " << c.item;
  }
}

TEST_F(Gestes, ASecondButtonClickShowsThePopupInsideTheSelectionOnly) {
  const int32_t a = GetTempsDebutMesure(score, 1), b = GetTempsDebutMesure(score, 2);
  VuPopup vu;
  // Counts the openings and answers 0, so that no command follows and the selection stays as it
  // was for the second click.
  SetPopupScript([](MenuRef, int16_t, int16_t, int16_t, void* user) -> int32_t {
    ++static_cast<VuPopup*>(user)->id;
    return 0;
  }, &vu);
  // Ends 2 ticks before bar 2, so a click in bar 1 is inside and one in bar 3 is well outside.
  Selectionne(a - 2, b - 2);
  ClicGeste clic = Clic(9, 1);
  clic.secondButton = true;
  GestesSelection(clic);
  EXPECT_EQ(vu.id, 1);
  EXPECT_TRUE(Appels().empty());  // no range tracking with the second button
  clic = Clic(9, 3);
  clic.secondButton = true;
  GestesSelection(clic);  // outside: the rubber band, which a released button ends at once
  EXPECT_EQ(vu.id, 1);
  EXPECT_TRUE(Appels().empty());
}

TEST_F(Gestes, TheBackgroundPopupShowsThePageArrangementAndTogglesIt) {
  struct Vu {
    int16_t reponse = 0;
    // Items count from 1 and vector entries from 0: entry 5 describes item 6, entry 6 item 7 and
    // entry 8 item 9.
    std::vector<bool> coches, actifs;
  } vu;
  SetPopupScript([](MenuRef menu, int16_t, int16_t, int16_t, void* user) -> int32_t {
    Vu* v = static_cast<Vu*>(user);
    v->coches.clear();
    v->actifs.clear();
    for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
      v->coches.push_back(IsItemChecked(menu, i));
      v->actifs.push_back(IsMenuItemEnabled(menu, i));
    }
    return v->reponse;
  }, &vu);
  // A known start: first flag on, second off, pages not in a column. The checks on items 6, 7 and
  // 9 below mirror these three settings in that order.
  d->fichier.IsKeepFirstPageAside = 1;
  d->fichier.IsRelatePageTwoByTwo = 0;
  SetPagesEnColonne(false);
  vu.reponse = 7;
  EXPECT_EQ(PopupFondPartition(Clic(0, 1)), 7);
  ASSERT_EQ(vu.coches.size(), 9u);
  EXPECT_TRUE(vu.coches[5]);
  EXPECT_FALSE(vu.coches[6]);
  EXPECT_FALSE(vu.coches[8]);
  EXPECT_TRUE(vu.actifs[5] && vu.actifs[6]);
  EXPECT_EQ(d->fichier.IsRelatePageTwoByTwo, 1);  // item 7 toggled the second flag
  // Pages one below the other: item 9 checked, the two flags out of reach.
  vu.reponse = 9;
  SetPagesEnColonne(true);
  PopupFondPartition(Clic(0, 1));
  // The script looks at the menu before its answer is carried out, so item 9 still shows its check
  // although choosing it has switched the column arrangement off by the time the popup returns.
  EXPECT_TRUE(vu.coches[8]);
  EXPECT_FALSE(vu.actifs[5] || vu.actifs[6]);
  EXPECT_FALSE(IsPagesEnColonne());
}

TEST_F(Gestes, ADeletionModeClickErasesOnlyASelectionLongerThanOneTick) {
  const int32_t a = GetTempsDebutMesure(score, 1);
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 64, 64, 2, a, false, false), 0);
  const int32_t avant = (*Portee0())->eventCount;
  // One tick long, which counts as an insertion point and not as a range to erase.
  Selectionne(a, a + 1);
  GestesSelection(Clic(10, 1));  // the range gesture left an insertion point
  EXPECT_EQ((*Portee0())->eventCount, avant);
  GestesSelection(Clic(10, 1, 1));  // a double click takes the bar
  // The staff may hold events other than this note, so the check looks for pitch 64 at time a
  // instead of comparing event counts.
  int32_t notes = 0;
  for (int32_t i = 0; i < (*Portee0())->eventCount; i++) {
    const EvenementRecord& ev = acces_evenements::Evts(Portee0())[i];
    if (ev.pitch == 64 && GetDebutEvenement(Portee0(), i) == a) ++notes;
  }
  EXPECT_EQ(notes, 0);
}

TEST_F(Gestes, PlayingASelectionOfFourTicksOrLessOnlyStops) {
  SetDemarrageLectureReussit(true);
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  (*score)->playbackOptions[OptionModePlageLecture + 1] = 1;
  // The limit lies between 4 and 5: a selection from 0 to 4 only stops the player, one from 0 to 5
  // also starts it.
  struct Cas {
    int32_t fin;
    bool joue;
  } cas[] = {{1, false}, {4, false}, {5, true}};
  for (const Cas& c : cas) {
    VideJournalLecteur();
    Selectionne(0, c.fin);
    JoueSelectionClic(d);
    const std::string journal = GetJournalLecteur();
    // The stop is expected in each case, including the one that goes on to play.
    EXPECT_NE(journal.find("StoppeLecture 1 0"), std::string::npos) << c.fin;
    EXPECT_EQ(journal.find("LanceLecture") != std::string::npos, c.joue) << c.fin;
    // The play-selection option and the byte after it get their values back.
    EXPECT_EQ((*score)->playbackOptions[OptionModePlageLecture], 0);
    // The two bytes start with different values, 0 and 1, so resetting both to the same value
    // would not pass.
    EXPECT_EQ((*score)->playbackOptions[OptionModePlageLecture + 1], 1);
  }
}

TEST_F(Gestes, ASymbolIsDraggedOnlyAfterAHoldAndShiftMakesItACopy) {
  SetDureeBrute(40320);
  const int32_t n = InsereNoteAuTemps(Portee0(), 64, 64, 2, GetTempsDebutMesure(score, 1), false, false);
  ASSERT_GE(n, 0);
  const Point o{100, 200};
  // Point takes the vertical coordinate first, and so does this helper: a(0, 5) is five pixels to
  // the right of the press.
  auto a = [&](int16_t dv, int16_t dh) { return Point{static_cast<int16_t>(o.v + dv), static_cast<int16_t>(o.h + dh)}; };
  const std::string glisse = "drag " + std::to_string(n);
  struct Cas {
    const char* nom;
    // Each step gives a time, a position and a button state, 1 for down and 0 for up. With no
    // steps the mouse stays at the press point with the button down, which is a hold. A drift of 4
    // pixels on both axes is still a hold; 5 on one axis is not.
    std::vector<EtapeSouris> suite;
    bool shift;
    std::vector<std::string> attendu;
  } cas[] = {
      {"held still", {}, false, {glisse}},
      {"drifts 4 px: still a hold", {{20, a(4, 4), 1}}, false, {glisse}},
      {"drifts 5 px: no hold", {{20, a(0, 5), 1}}, false, {}},
      {"released", {{20, o, 0}}, false, {}},
      {"held with Shift: a copy", {}, true, {glisse + " copy"}},
      {"quick with Shift: toggled", {{20, o, 0}}, true, {}},
  };
  for (const Cas& c : cas) {
    Appels().clear();
    ClicGeste clic = Clic(66, 1);
    clic.symbol = n;
    clic.buttonDown = true;
    if (c.shift) SetKeyCodeDown(kToucheShift, true);
    {
      // Lives only for this block, so the scripted mouse is gone before the results are checked.
      SourisMinutee souris(o, 1, c.suite);
      ClicSymboleSelection(clic);
    }
    // The key state is global; left down, it would turn the following case into a Shift click.
    SetKeyCodeDown(kToucheShift, false);
    EXPECT_EQ(Appels(), c.attendu) << c.nom;
    // Only a quick Shift click selects the symbol on its own.
    const bool choisi = (acces_evenements::Evts(Portee0())[n].marks & MarqueSelection) != 0;
    // Holding with Shift drags a copy and leaves the mark off; the quick Shift click, which logs
    // no drag, is what sets it.
    EXPECT_EQ(choisi, c.shift && c.attendu.empty()) << c.nom;
    // Removes the mark, because a second quick Shift click would otherwise toggle it off.
    ClearSymbolSelection(d);
  }
}

TEST_F(Gestes, AnObjectToolRemembersTheSelectionAndAShiftClickGivesItBack) {
  const int32_t a = GetTempsDebutMesure(score, 1), b = GetTempsDebutMesure(score, 2);
  Selectionne(a, b);
  ClicGeste clic = Clic(124, 1);
  GesteObjet(clic);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{a, a + 1, 0, 0}));  // collapsed to an insertion point
  clic.shift = true;
  GesteObjet(clic);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{a, b, 0, 0}));

  // An empty remembered selection is not applied again.
  Selectionne(a, a);
  clic.shift = false;
  GesteObjet(clic);
  // Unlike the remembered a to a, so applying that empty range by mistake would show in the final
  // check.
  Selectionne(0, b);
  RetablitSelectionMemorisee(d);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, b, 0, 0}));
}

TEST_F(Gestes, ANoteClickInsertsPlainlyOrWithItsChordOnASecondButtonClick) {
  // What the popup, the chord builder and the dialog answer. Static because the callbacks capture
  // nothing; each case sets them before its click.
  static int16_t accord = 0;
  static bool construit = false, dialogue = false;
  RappelsGestes g{};
  // Answers a chord type, or -1 when none was chosen. Type 0 is a real choice, which the "type 0
  // chosen" case guards against being read as nothing.
  g.popupAccords = [](DocumentPartition*, PorteeHandle, int32_t) -> int16_t {
    Appels().push_back("chords popup");
    return accord;
  };
  g.choisitAccord = [](DocumentPartition*, int16_t chord, int16_t, int32_t symbol, uint8_t option) -> bool {
    Appels().push_back("chord " + std::to_string(chord) + " on " + std::to_string(symbol) + " option " +
                       std::to_string(option));
    return construit;
  };
  g.dialogueChoixAccord = [](DocumentPartition*) -> bool {
    Appels().push_back("chord dialog");
    return dialogue;
  };
  g.construitAccordSurNote = [](DocumentPartition*, PorteeHandle, int32_t symbol) {
    Appels().push_back("current chord on " + std::to_string(symbol));
  };
  static int32_t annulations = 0;
  annulations = 0;
  InstalleRappelsGestes(g);
  EngineHooks h{};
  // Counts the undos instead of performing them. One is expected only when the chord fails and the
  // dialog is cancelled too: the note is already in the score by then and has to be taken out
  // again.
  h.undoLastStep = [](DocumentPartition*, int16_t) { ++annulations; };
  InstallEngineHooks(h);
  ReglagesGeneraux().AllowChords = 1;
  const Point o{100, 200};
  // With the second button alone, the note goes in with AllowChords at 0 and the chord is built on
  // it afterwards. A plain click, or Shift with the second button, leaves the option at 1 and
  // calls no chord builder. Holding asks for the chord first, so giving up at that point inserts
  // nothing.
  struct Cas {
    const char* nom;
    bool second, shift, tenu;
    int16_t accord;
    bool construit, dialogue;
    std::vector<std::string> attendu;
    int32_t annulations;
  } cas[] = {
      {"plain click", false, false, false, 0, false, false, {"insert 1110 chords 1"}, 0},
      {"second button with Shift", true, true, false, 0, false, false, {"insert 1111 chords 1"}, 0},
      {"second button, quick", true, false, false, 0, false, false, {"insert 1111 chords 0", "current chord on 7"}, 0},
      {"held, no chord chosen", true, false, true, -1, false, false, {"chords popup"}, 0},
      {"held, chord built", true, false, true, 3, true, false, {"chords popup", "insert 1111 chords 0", "chord 3 on 7 option 1"}, 0},
      {"held, type 0 chosen", true, false, true, 0, true, false, {"chords popup", "insert 1111 chords 0", "chord 0 on 7 option 1"}, 0},
      {"held, chord neither built nor chosen", true, false, true, 3, false, false,
       {"chords popup", "insert 1111 chords 0", "chord 3 on 7 option 1", "chord dialog"}, 1},
  };
  for (const Cas& c : cas) {
    Appels().clear();
    annulations = 0;
    accord = c.accord;
    construit = c.construit;
    dialogue = c.dialogue;
    ClicGeste clic = Clic(81, 1);
    clic.secondButton = c.second;
    clic.shift = c.shift;
    {
      // State 2 keeps the second button down, which makes the click a hold; 0 means it is already
      // up when the gesture looks.
      SourisMinutee souris(o, c.tenu ? 2 : 0, {});
      InsereNotePartition(clic);
    }
    EXPECT_EQ(Appels(), c.attendu) << c.nom;
    EXPECT_EQ(annulations, c.annulations) << c.nom;
    EXPECT_EQ(ReglagesGeneraux().AllowChords, 1) << c.nom;  // the option is given back
  }
  // The hook tables are global and still point to this test's lambdas; TearDown does not restore
  // the engine's and the shell's hooks, so the test does it here.
  InstalleHooksMoteur();
  InstallShellHooks();
}

TEST_F(Gestes, DeletingAStaffAsksOnlyForOneThatHoldsSomething) {
  static std::vector<std::string> evenements;
  evenements.clear();
  SetEcouteEvenementsScript([](const char* name, int32_t) { evenements.push_back(name); });
  static bool reponse = false;
  static int32_t questions = 0;
  ServicesDialogues s{};
  s.confirmeMessageFenetreDevant = [](int16_t message) -> bool {
    // Any message other than 719 adds 100, so a wrong question can't pass for the single expected
    // one.
    questions += message == 719 ? 1 : 100;
    return reponse;
  };
  InstalleServicesDialogues(s);
  PorteeHandle vide = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  ASSERT_NE(vide, nullptr);
  // Gives the first staff something to lose, so that deleting it raises the question; the staff
  // created above stays without notes.
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 64, 64, 2, 0, false, false), 0);
  const int16_t n = (*score)->staffCount;
  // Creating the staff and inserting the note may have raised events of their own; only those of
  // the deletions count from here.
  evenements.clear();

  ClicGeste clic = Clic(92, 1);
  questions = 0;
  // The answer is still false, so the staff must survive and no change event may be raised.
  SupprimePorteeClic(clic);  // refused
  EXPECT_EQ((*score)->staffCount, n);
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(evenements.empty());

  clic.staff = vide;
  questions = 0;
  SupprimePorteeClic(clic);  // empty: no question
  EXPECT_EQ((*score)->staffCount, n - 1);
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(evenements, std::vector<std::string>{"OnScoreChange"});

  reponse = true;
  // Fetched again after the previous deletion instead of relying on a handle taken earlier.
  clic.staff = Portee0();
  SupprimePorteeClic(clic);
  EXPECT_EQ((*score)->staffCount, n - 2);
  InstalleHooksMoteur();
  InstallShellHooks();
}

TEST_F(Gestes, DeletingAStaffSettingRunsTheToolOnTheStaffOrOnEveryStaffAsOneUndoStep) {
  static std::vector<std::string> vus;
  EngineHooks h{};
  h.rememberUndoStep = [](DocumentPartition*, uint32_t scope, int16_t label, int16_t) -> bool {
    vus.push_back("undo " + std::to_string(scope) + " " + std::to_string(label));
    return true;
  };
  InstallEngineHooks(h);
  // A null staff is how the tool is told to work on every staff, so the log separates the two
  // calls by that pointer alone.
  auto outil = [](DocumentPartition*, PorteeHandle staff, int32_t x) {
    vus.push_back(std::string(staff != nullptr ? "staff" : "every staff") + " x " + std::to_string(x));
  };
  // The click's kind plays no part in its position, so this x holds for the six kinds below and
  // must reach the tool unchanged.
  const std::string x = std::to_string(Clic(42, 1).point.x);
  // The scope is an unsigned 32-bit mask and is logged in decimal. Its place at the head of the
  // expected lists proves that the undo step is recorded before the tool changes anything.
  const std::string undo = "undo " + std::to_string(0xFFFBFFF7u) + " 48";
  for (int16_t kind : {42, 50, 54}) {
    vus.clear();
    SupprimeReglagePorteeClic(Clic(kind, 1), outil);
    EXPECT_EQ(vus, (std::vector<std::string>{undo, "staff x " + x})) << kind;
  }
  // These kinds call the tool once with no staff, after a single undo step, so one undo covers the
  // whole score.
  for (int16_t kind : {47, 51, 55}) {
    vus.clear();
    SupprimeReglagePorteeClic(Clic(kind, 1), outil);
    EXPECT_EQ(vus, (std::vector<std::string>{undo, "every staff x " + x})) << kind;
  }
  InstalleHooksMoteur();
  InstallShellHooks();
}

}  // namespace

// The program's second-button insertion builds a chord on the new note: the current chord (a
// triad of the key's degrees by default) or the chord type chosen in the popup.
TEST_F(Gestes, TheProgramBuildsTheChordOfASecondButtonInsertion) {
  // Puts the program's own callbacks in place of the fixture's recorders; it has to come before
  // the callbacks are read on the next line.
  InstalleOutilsPartition();
  const RappelsGestes& g = RappelsGestesCourants();
  auto hauteurs = [&](int32_t t) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < (*Portee0())->eventCount; i++) {
      const EvenementRecord& ev = acces_evenements::Evts(Portee0())[i];
      if (ev.pitch > 0 && GetDebutEvenement(Portee0(), i) == t) v.push_back(ev.pitch);
    }
    // Sorted so that the comparison does not depend on the order in which the chord's notes were
    // stored.
    std::sort(v.begin(), v.end());
    return v;
  };
  const int32_t a = GetTempsDebutMesure(score, 1), b = GetTempsDebutMesure(score, 2);
  const int32_t n = InsereNoteAuTemps(Portee0(), 64, 64, 2, a, false, false);
  ASSERT_GE(n, 0);
  g.construitAccordSurNote(d, Portee0(), n);
  // The triad keeps to the key's notes: on 64 it adds 67 and 71, steps of 3 and 4 semitones, where
  // a fixed major shape would have given 68.
  EXPECT_EQ(hauteurs(a), (std::vector<int32_t>{64, 67, 71}));
  const int32_t m = InsereNoteAuTemps(Portee0(), 60, 64, 2, b, false, false);
  ASSERT_GE(m, 0);
  EXPECT_TRUE(g.choisitAccord(d, 0, 0, m, 0));
  // Type 0 on 60 gives steps of 4 and 3 semitones, a major triad.
  EXPECT_EQ(hauteurs(b), (std::vector<int32_t>{60, 64, 67}));
  EXPECT_FALSE(g.choisitAccord(d, 999, 0, m, 0)) << "a chord type outside the table builds nothing";
}
