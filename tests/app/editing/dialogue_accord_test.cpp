// Dialog 1039 driven through the event queue: a symbol typed, parts clicked, the octave and the
// inversion, Cancel and the listen button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/NomsAccords.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/dialogs/tools/DialogueAccord.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "support/DialogScript.h"
#include "support/FenetreDefilee.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

std::vector<int> gEntenduesAccord;
// The preview's clock: each wait moves it on at once.
uint32_t gTicksAccord = 0;

bool AttacheEcouteAccord(const InstrumentRecord*, SortieEcoute* out) {
  *out = SortieEcoute{};
  out->ouvre = [](PorteeHandle, const EvenementRecord* symbols, int16_t count) {
    for (int16_t i = 0; i < count; ++i) gEntenduesAccord.push_back(symbols[i].pitch);
  };
  return true;
}

PartieAccord Accord(const char* nom, uint8_t racine, uint8_t alteration, int16_t tierce, int16_t quinte, int16_t septieme,
                    int16_t neuvieme) {
  PartieAccord a{};
  std::snprintf(a.name, sizeof a.name, "%s", nom);
  a.neck = 1001;
  a.RootNote = racine;
  a.Accidental = alteration;
  a.Third = tierce;
  a.Fifth = quinte;
  a.Seventh = septieme;
  a.Ninth = neuvieme;
  a.Octave = 4;
  return a;
}

std::string Texte(DialogPtr d, int16_t item) {
  char t[256] = {};
  GetTexteItem(d, item, t, sizeof t);
  return t;
}

// The items of each group that are on, in order.
std::vector<int> Coches(DialogPtr d) {
  std::vector<int> v;
  for (int16_t i = 3; i <= 29; ++i)
    if (GetValItem(d, i) > 0) v.push_back(i);
  return v;
}

class DialogueAccordTest : public FenetreDefilee {
 protected:
  testsupport::ScriptDialogue script;
  std::vector<int16_t> reponses;
  size_t prochaine = 0;
  uint8_t americaine = 1;
  void SetUp() override {
    FenetreDefilee::SetUp();
    americaine = ReglagesGeneraux().NoteAmericaine;
    ReglagesGeneraux().NoteAmericaine = 1;
    gEntenduesAccord.clear();
    SetAttacheSortieEcoute(AttacheEcouteAccord);
    SetHorlogeEcoute([] { return gTicksAccord; }, [](uint32_t t) { gTicksAccord += t; });
    SetPopUpMenuScript(
        [](MenuRef, void* user) -> int16_t {
          auto* t = static_cast<DialogueAccordTest*>(user);
          return t->prochaine < t->reponses.size() ? t->reponses[t->prochaine++] : 0;
        },
        this);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    SetAttacheSortieEcoute(nullptr);
    StoppeEcouteNotes(true);
    SetHorlogeEcoute(nullptr, nullptr);
    ReglagesGeneraux().NoteAmericaine = americaine;
    FenetreDefilee::TearDown();
  }
  bool Lance(PartieAccord* a, bool court, std::vector<testsupport::PasDialogue> pas, bool avecDocument = true) {
    script = testsupport::ScriptDialogue{std::move(pas), 0};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const bool ok = DialogueAccord(avecDocument ? doc : nullptr, a, court, nullptr, 0);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
};

TEST_F(DialogueAccordTest, ATypedSymbolChecksItsPartsAndNamesTheChord) {
  PartieAccord a = Accord("C", 0, 2, 0, 0, 2, 2);
  std::vector<int> coches;
  std::string construit;
  EXPECT_TRUE(Lance(&a, true,
                    {{30, [](DialogPtr d) { SetTexteItem(d, 30, "Am7"); }},
                     {1,
                      [&](DialogPtr d) {
                        coches = Coches(d);
                        construit = Texte(d, 70);
                      }}}));
  // A, no accidental, minor third, perfect fifth, minor seventh, no ninth.
  EXPECT_EQ(coches, (std::vector<int>{8, 10, 14, 19, 22, 25}));
  EXPECT_EQ(construit, "Am7");
  EXPECT_EQ(a.RootNote, 5);
  EXPECT_EQ(a.Third, -1);
  EXPECT_EQ(a.Seventh, -1);
  EXPECT_EQ(a.Ninth, 2);
  EXPECT_STREQ(a.name, "Am7");
}

TEST_F(DialogueAccordTest, ClickedPartsRewriteTheSymbol) {
  // Root B with a major third: "flat" gives B flat; then a minor seventh is added.
  PartieAccord a = Accord("B", 6, 2, 0, 0, 2, 2);
  std::string apresBemol, apresSeptieme;
  EXPECT_TRUE(Lance(&a, true,
                    {{12, nullptr},
                     {22, [&](DialogPtr d) { apresBemol = Texte(d, 30); }},
                     {1, [&](DialogPtr d) { apresSeptieme = Texte(d, 30); }}}));
  EXPECT_EQ(apresBemol, "Bb");
  EXPECT_EQ(apresSeptieme, "Bb7");
  EXPECT_EQ(a.Accidental, 3);
  EXPECT_STREQ(a.name, "Bb7");
}

TEST_F(DialogueAccordTest, CancelLeavesTheChordExactlyAsItWas) {
  PartieAccord a = Accord("G", 4, 2, 0, 0, -1, 2);
  a.Inversion = 2;
  a.Octave = 5;
  const PartieAccord avant = a;
  reponses = {8};
  // The full form sets the literal flag on opening; then a root, a popup choice and a symbol.
  EXPECT_FALSE(Lance(&a, false,
                     {{3, nullptr}, {69, nullptr}, {30, [](DialogPtr d) { SetTexteItem(d, 30, "Ebm9"); }}, {2, nullptr}}));
  EXPECT_EQ(std::memcmp(&a, &avant, sizeof a), 0);
}

TEST_F(DialogueAccordTest, TheFullFormShowsTheOctaveLessOneAndTakesTheInversionChosen) {
  PartieAccord a = Accord("C", 0, 2, 0, 0, 2, 2);
  std::string octave;
  bool renversementVisible = false, octaveCache = true;
  reponses = {7};  // entry 7 of the inversions, the second: inversion 6
  EXPECT_TRUE(Lance(&a, false,
                    {{69,
                      [&](DialogPtr d) {
                        octave = Texte(d, 33);
                        renversementVisible = IsItemVisible(d, 69);
                      }},
                     {1, [](DialogPtr d) { SetTexteItem(d, 33, "5"); }}}));
  EXPECT_EQ(octave, "3");
  EXPECT_TRUE(renversementVisible);
  EXPECT_EQ(a.Octave, 6);
  EXPECT_EQ(a.Inversion, 6);
  EXPECT_EQ(a.User, 1);  // set on opening
  // The short form hides the octave and the inversion and keeps the inversion.
  PartieAccord b = Accord("C", 0, 2, 0, 0, 2, 2);
  b.Inversion = 1;
  EXPECT_TRUE(Lance(&b, true, {{1, [&](DialogPtr d) { octaveCache = !IsItemVisible(d, 33) && !IsItemVisible(d, 69); }}}));
  EXPECT_TRUE(octaveCache);
  EXPECT_EQ(b.Inversion, 1);
  EXPECT_EQ(b.User, 0);
}

TEST_F(DialogueAccordTest, ListenPlaysTheChordFromItsOctaveAndOnlyWithADocument) {
  PartieAccord a = Accord("C", 0, 2, 0, 0, 2, 2);
  EXPECT_TRUE(Lance(&a, true, {{35, nullptr}, {1, nullptr}}));
  EXPECT_EQ(gEntenduesAccord, (std::vector<int>{48, 52, 55}));
  bool ecouteVisible = true;
  EXPECT_FALSE(Lance(&a, true, {{2, [&](DialogPtr d) { ecouteVisible = IsItemVisible(d, 35); }}}, false));
  EXPECT_FALSE(ecouteVisible);
}

TEST_F(DialogueAccordTest, TheLiteralBoxInTheShortFormKeepsTheTextAsTyped) {
  PartieAccord a = Accord("C", 0, 2, 0, 0, 2, 2);
  std::vector<int> coches;
  EXPECT_TRUE(Lance(&a, true,
                    {{29, nullptr},
                     {30, [](DialogPtr d) { SetTexteItem(d, 30, "Am7"); }},
                     {14, nullptr},
                     {1, [&](DialogPtr d) { coches = Coches(d); }}}));
  // Neither the typing nor the third rewrote anything: the text is kept as typed.
  EXPECT_STREQ(a.name, "Am7");
  EXPECT_EQ(a.User, 1);
  EXPECT_EQ(a.RootNote, 0);
}

}  // namespace

namespace {

// The neck editor's listen button plays the selected diagram's strings, lowest first, on the
// instrument of the front score's first playable staff: a C of the guitar as 48, 52, 55, 60, 64.
TEST_F(DialogueAccordTest, TheNeckEditorsListenButtonPlaysTheDiagramsStrings) {
  LibereNecks();
  NeckRecord guitare{};
  guitare.ID = 1001;
  guitare.stringCount = 6;
  guitare.diagramsLoaded = 1;
  std::strcpy(guitare.Name, "Guitar");
  const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) guitare.strings[i] = CordeNeck{cordes[i], 24, 0};
  ASSERT_TRUE(AjouteNeck(&guitare));
  AccordRecord c{};
  c.chord = Accord("C", 0, 2, 0, 0, 2, 2);
  std::memcpy(c.frets, "X     ", 6);
  c.firstFret = 1;
  // Fret 1 on the B string, 2 on the D string, 3 on the A string (columns from the low E).
  const DoigtAccord doigts[] = {{{0, 4, 4}}, {{1, 2, 2}}, {{2, 1, 1}}};
  c.NumberOfFingers = 3;
  for (int i = 0; i < 3; ++i) c.fingers[i] = doigts[i];
  c.key = SignatureAccord(&c);
  Handle liste = IxelNewHandle(0, FourCC("diag"));
  IxelPtrAndHand(&c, liste, static_cast<int32_t>(sizeof c));
  int16_t attendues[17];
  CalcNotesDiagramme(&c, 0, nullptr, attendues);
  // The score's window shown, its staves holding their instruments as an opened score's do:
  // the front score with a playable staff.
  ASSERT_NE(doc->window, nullptr);
  IxelShowWindow(&doc->window->window);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    (*s)->instrument = (*score)->instruments + (*s)->instrumentIndex;
  }
  bool visible = false;
  PartitionHandle devant = nullptr;
  auto ecoute = [&](DialogPtr d) {
    visible = IsItemVisible(d, 3);
    devant = GetPartitionJouableDevant();
  };
  script = testsupport::ScriptDialogue{{{3, ecoute}, {1, nullptr}}, 0};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  SauveDiagrammesNeck(&liste, 1001, 0, false, nullptr, false);
  SetDialogScript(nullptr, nullptr);
  std::vector<int> calculees;
  for (int i = 0; attendues[i] >= 0; ++i) calculees.push_back(attendues[i]);
  EXPECT_EQ(calculees, (std::vector<int>{48, 52, 55, 60, 64}));
  EXPECT_TRUE(visible);
  EXPECT_EQ(devant, doc->currentScore);
  EXPECT_EQ(gEntenduesAccord, calculees);
  IxelDisposeHandle(liste);
  LibereNecks();
}

}  // namespace
