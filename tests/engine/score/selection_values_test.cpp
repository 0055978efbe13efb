/*
 * Runs the note-value dialog under a script and reads back what it did to the events of a small
 * score. A test adds staves, sets a time range or marks events, and hands a list of steps to
 * Dialogue, which installs Joue and opens the dialog; Joue uses up one step per call. Other tests
 * call AppliqueSelectionEvenements directly, to see which events a callback reaches and how strict
 * measures put them back. The last two draw dialog items and search the text of the drawing log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/Document.h"
#include "engine/score/SaisieCourante.h"
#include "engine/editing/ValeursSelection.h"
#include "engine/stafftypes/EditeurGrille.h"
#include "engine/selection/Selection.h"
#include "engine/utils/BlocageMaj.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {
struct Etapes {
  std::vector<std::pair<int16_t, const char*>> items;  // item hit, and a text typed into it first
  int32_t popup = 0;
  size_t pos = 0;
};

// Text is typed before the hit is returned, so the dialog finds the field already filled. Once the
// steps run out the answer is 2, the item that cancels, so a short script still ends the dialog.
int16_t Joue(DialogPtr d, void* user) {
  Etapes* e = static_cast<Etapes*>(user);
  if (e->pos >= e->items.size()) return 2;
  auto [item, texte] = e->items[e->pos++];
  if (texte) SetTexteItem(d, item, texte);
  // Popup values start at 1 and note-value indexes at 0: index 5 is set as 6.
  if (item == 5) SetValItem(d, 5, e->popup + 1);
  return item;
}

class SelectionValues : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(4);
    doc.currentScore = score;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    ScoreFixture::TearDown();
  }
  // Both staff bounds are included, so equal bounds select one staff, whereas fin is excluded: an
  // event starting at fin is left alone.
  void SelectionTemps(int32_t debut, int32_t fin, int16_t premiere = 0, int16_t derniere = 0) {
    (*score)->selectionKind = SelectionPlage;
    (*score)->selectionStart = debut;
    (*score)->selectionEnd = fin;
    (*score)->firstSelectedStaff = premiere;
    (*score)->lastSelectedStaff = derniere;
    for (int16_t k = 0; k < (*score)->staffCount; ++k) (*(*score)->staves[k])->shown = 1;
  }
  bool Dialogue(Etapes e) {
    // The script holds the address of this call's own copy of the steps, so the dialog has to
    // finish before Dialogue returns.
    SetDialogScript(Joue, &e);
    return DialogueValeursNotes(&doc);
  }
};
}  // namespace

TEST(NoteValues, TableOfDurations) {
  // A group runs double-dotted, its triplet, dotted, its triplet, plain, plain triplet. From a
  // whole note of 161280: 161280 * 7/4 = 282240, and two thirds of that is 188160.
  const int32_t groupe0[6] = {282240, 188160, 241920, 161280, 161280, 107520};
  // The plain value here is 161280 / 256 = 630, and fractions are cut at each stage: 630 * 7/4 =
  // 1102.5 gives 1102, then 1102 * 2/3 gives 734, where cutting only once would give 735.
  const int32_t groupe8[6] = {1102, 734, 945, 630, 630, 420};
  for (int16_t i = 0; i < 6; i++) {
    EXPECT_EQ(GetDureeValeurNote(i), groupe0[i]) << i;
    EXPECT_EQ(GetDureeValeurNote(static_cast<int16_t>(48 + i)), groupe8[i]) << i;
  }
  // 22 = 3 * 6 + 4, the plain value of group 3: 161280 / 8. Nine groups fill indexes 0 to 53, so
  // -1 and 54 yield 0.
  EXPECT_EQ(GetDureeValeurNote(22), 20160);
  EXPECT_EQ(GetDureeValeurNote(-1), 0);
  EXPECT_EQ(GetDureeValeurNote(54), 0);
}

TEST_F(SelectionValues, DivideKeepsDurationsFromA256thUp) {
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 40320}});
  SelectionTemps(0, 40320);
  // 40320 / 65 is about 620, under the 256th note's 630, so the note keeps its length although the
  // dialog still returns true; 40320 / 64 is exactly 630 and is accepted.
  EXPECT_TRUE(Dialogue({{{7, "65"}, {1, nullptr}}}));
  EXPECT_EQ(+Ev(staff, 0).duration, 40320);
  EXPECT_TRUE(Dialogue({{{7, "64"}, {1, nullptr}}}));
  EXPECT_EQ(+Ev(staff, 0).duration, 630);
  EXPECT_EQ(+Ev(staff, 0).changed, 1);
  EXPECT_EQ(+Ev(staff, 1).duration, 40320);  // outside the selection
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

TEST_F(SelectionValues, ChosenDotsDoNotMarkEventsPastTheSelection) {
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}});
  SelectionTemps(0, 40320);
  SetTypePointeDuree(1);
  EXPECT_TRUE(Dialogue({{{7, "2"}, {1, nullptr}}}));
  SetTypePointeDuree(0);
  EXPECT_EQ(+Ev(staff, 0).duration, 20160);
  EXPECT_EQ(+Ev(staff, 0).changed, 1);
  // Counted from the end after the dialog has run, so the last note is found even if the number of
  // events before it changed.
  const int32_t dernier = (*staff)->eventCount - 1;
  EXPECT_EQ(+Ev(staff, dernier).pitch, 64);
  EXPECT_EQ(+Ev(staff, dernier).changed, 0);
}

TEST_F(SelectionValues, SetValueWithTupletAndProportionalDelay) {
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}});
  SelectionTemps(0, 40320);
  Etapes triolet{{{5, nullptr}, {1, nullptr}}, 5};
  EXPECT_TRUE(Dialogue(triolet));
  EXPECT_EQ(+Ev(staff, 0).duration, 107520);
  // 0x23 carries the 2 and the 3 of the ratio in its two hex digits, matching 161280 * 2/3 =
  // 107520. The plain value chosen next clears it.
  EXPECT_EQ(+Ev(staff, 0).ratio, 0x23);
  EXPECT_EQ(GetIndexValeurNote(), 5);

  Etapes ronde{{{5, nullptr}, {1, nullptr}}, 4};
  EXPECT_TRUE(Dialogue(ronde));
  EXPECT_EQ(+Ev(staff, 0).duration, 161280);
  EXPECT_EQ(+Ev(staff, 0).ratio, 0);

  (*score)->selectionStart = 161280;
  (*score)->selectionEnd = 161280 + 40320;
  // The first note now lasts 161280, so the second starts there and the range has moved with it.
  // With item 10 hit first, the delay follows the duration: 20 * 20160 / 40320 = 10.
  Ev(staff, 1).startDelay = 20.0f;
  Etapes croche{{{10, nullptr}, {5, nullptr}, {1, nullptr}}, 22};
  EXPECT_TRUE(Dialogue(croche));
  EXPECT_EQ(+Ev(staff, 1).duration, 20160);
  EXPECT_FLOAT_EQ(+Ev(staff, 1).startDelay, 10.0f);
}

TEST_F(SelectionValues, MultiplyRefusesProductsThatCannotBeDurations) {
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 40320}});
  SelectionTemps(0, 40320);
  // Products of 0 and -80640 are no durations, so the note stays as it was while the dialog still
  // returns true.
  EXPECT_TRUE(Dialogue({{{9, "0"}, {1, nullptr}}}));
  EXPECT_EQ(+Ev(staff, 0).duration, 40320);
  EXPECT_TRUE(Dialogue({{{9, "-2"}, {1, nullptr}}}));
  EXPECT_EQ(+Ev(staff, 0).duration, 40320);
  EXPECT_TRUE(Dialogue({{{9, "3"}, {1, nullptr}}}));
  EXPECT_EQ(+Ev(staff, 0).duration, 120960);
}

TEST_F(SelectionValues, CancelChangesNothingAndThePaletteChoosesTheIndex) {
  PorteeHandle staff = AddStaff({{60, 40320}});
  SelectionTemps(0, 40320);
  SetDureeBrute(20160);
  EXPECT_FALSE(Dialogue({{{7, "2"}, {2, nullptr}}}));
  EXPECT_EQ(+Ev(staff, 0).duration, 40320);
  EXPECT_EQ(GetIndexValeurNote(), 22);
  SetDureeBrute(40320);
}

TEST_F(SelectionValues, SelectedEventsOnTheStavesThatTakePart) {
  PorteeHandle a = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}});
  PorteeHandle b = AddStaff({{60, 40320}});
  (*score)->selectionKind = SelectionEvenements;
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 0;
  // selectedSymbols is 1 with two events marked on this staff, so it acts as a flag here and not
  // as a count. The event on b is marked too but lies outside the staff range 0 to 0, so its
  // velocity must stay.
  Ev(a, 0).marks |= MarqueSelection;
  Ev(a, 2).marks |= MarqueSelection;
  Ev(b, 0).marks |= MarqueSelection;
  (*a)->selectedSymbols = 1;
  EXPECT_FALSE(AppliqueSelectionEvenements(&doc, [](PorteeHandle, EvenementRecord* ev) { ev->velocity = 99; }));
  EXPECT_EQ(+Ev(a, 0).velocity, 99);
  EXPECT_EQ(+Ev(a, 1).velocity, 64);
  EXPECT_EQ(+Ev(a, 2).velocity, 99);
  EXPECT_EQ(+Ev(b, 0).velocity, 64);
}

namespace {
std::vector<int32_t> gVues;
}

TEST_F(SelectionValues, StrictEditingReinsertsTheLongestFirst) {
  PorteeHandle staff = AddStaff({{60, 20160}, {62, 40320}, {64, 20160}, {65, 80640}});
  SelectionTemps(0, 161280);
  SetEditeMesureStrict(true);
  gVues.clear();
  EXPECT_FALSE(AppliqueSelectionEvenements(&doc, [](PorteeHandle, EvenementRecord* ev) {
    // Packs duration and pitch into one number: 80640 and 65 give 80640065. Equal durations keep
    // staff order, so 60 comes before 64.
    gVues.push_back(ev->duration * 1000 + ev->pitch);
  }));
  EXPECT_EQ(gVues, (std::vector<int32_t>{80640065, 40320062, 20160060, 20160064}));
  EXPECT_EQ(Contenu(staff), (Contenus{{60, 20160}, {62, 40320}, {64, 20160}, {65, 80640}}));
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(+Ev(staff, i).marks & MarqueTraite, 0);
}

// Under strict measures each changed event leaves its place to its copy: a rest or a note is
// not doubled, and the bar's measure rest takes what the halved values give up.
TEST_F(SelectionValues, StrictEditingReplacesEachEventAndKeepsTheBarsLength) {
  // Each bar must still add up to 161280. In the first case three values of 20160 plus 100800 do.
  // In the chord case only the last member advances the time, so 20160 + 141120 does.
  struct Cas {
    const char* nom;
    bool parEvenements;
    std::vector<int> choisis;  // selected events, or a time range over the bar
    std::vector<Evt> avant;
    Contenus apres;
    bool poutre = false;  // the first event stays beamed to the next
  } cas[] = {
      {"range with a rest", false, {}, {{60, 40320}, {-1, 40320}, {64, 40320}, {-2, 40320}},
       {{60, 20160}, {-1, 20160}, {64, 20160}, {-2, 100800}}},
      {"selected notes beside a rest", true, {0, 2}, {{60, 40320}, {-1, 40320}, {64, 40320}, {-2, 40320}},
       {{60, 20160}, {-1, 40320}, {64, 20160}, {-2, 80640}}},
      {"a chord's last member", true, {1}, {{60, 40320, EvtChaine}, {64, 40320}, {-2, 120960}},
       {{60, 40320}, {64, 20160}, {-2, 141120}}},
      {"a beamed note", true, {1}, {{60, 20160, EvtLigature}, {62, 20160}, {-2, 120960}},
       {{60, 20160}, {62, 10080}, {-2, 131040}}, true},
  };
  SetEditeMesureStrict(true);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PorteeHandle staff = AddStaff();
    for (const Evt& e : c.avant) Append(staff, e);
    // The cases share one score and each adds a staff, so the new one is last and the selection is
    // limited to it.
    const int16_t k = static_cast<int16_t>((*score)->staffCount - 1);
    if (c.parEvenements) {
      (*score)->selectionKind = SelectionEvenements;
      (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = k;
      for (int i : c.choisis) Ev(staff, i).marks |= MarqueSelection;
      (*staff)->selectedSymbols = 1;
    } else {
      // The range ends at 120960, where the measure rest starts, so the callback does not halve
      // that rest.
      SelectionTemps(0, 3 * 40320, k, k);
    }
    EXPECT_FALSE(AppliqueSelectionEvenements(&doc, [](PorteeHandle, EvenementRecord* ev) { ev->duration /= 2; }));
    EXPECT_EQ(Contenu(staff), c.apres);
    EXPECT_EQ((Ev(staff, 0).flags & EvtLigature) != 0, c.poutre);
    for (int32_t i = 0; i < (*staff)->eventCount; i++)
      EXPECT_EQ(Ev(staff, i).marks & (+MarqueTraite | +MarqueASupprimer), 0);
    (*staff)->selectedSymbols = 0;
  }
}

TEST_F(SelectionValues, FailedReinsertionWarnsAndStops) {
  // Only the difference is compared, as the counter may already be above zero. One warning for two
  // selected notes shows that the work stops at the first refusal.
  const int32_t avertissements = GetNbAvertissements();
  // The kind-11 insertion refuses the notes made rests.
  AddStaff({{60, 40320}, {62, 40320}}, TypePorteePianoRoll);
  SelectionTemps(0, 80640);
  SetEditeMesureStrict(true);
  EXPECT_TRUE(AppliqueSelectionEvenements(&doc, [](PorteeHandle, EvenementRecord* ev) { ev->pitch = -1; }));
  EXPECT_EQ(GetNbAvertissements() - avertissements, 1);
}

TEST(NoteValueDrawing, GlyphsDotsFlagsAndTriplet) {
  testsupport::CurrentDrawingPort port;
  DialogPtr d = testsupport::DialogOfUserItems(12);
  testsupport::SetItemRect(d, 4, Rect{0, 100, 40, 160});
  IxelDrawLogClear();
  DessineValeurNoteDialogue(d, 4, 1);  // double-dotted whole-note triplet
  std::string log = IxelDrawLogText();
  EXPECT_NE(log.find("SetTextStyle 63574 0 108\nDrawChar 119 at 116 32\nDrawChar 46"), std::string::npos) << log;
  // The second search starts one character past the first match, so it succeeds only if two dots
  // were drawn.
  EXPECT_EQ(log.find("DrawChar 46", log.find("DrawChar 46") + 1) != std::string::npos, true);
  EXPECT_NE(log.find("DrawChar 163 at 120 14"), std::string::npos);
  IxelDrawLogClear();
  DessineValeurNoteDialogue(d, 4, 52);  // 256th note: glyph 113 and six flags
  log = IxelDrawLogText();
  // Flags go through the character set: in the Unicode mode as U+F0FB of the music font.
  const std::string flag = "DrawText \"\xEF\x83\xBB\" at ";
  size_t flags = 0;
  for (size_t p = log.find(flag); p != std::string::npos; p = log.find(flag, p + 1)) flags++;
  EXPECT_EQ(flags, 6u) << log;
  EXPECT_NE(log.find(flag + "126 32"), std::string::npos);
  // The line break closes the number; without it "126 2" would also match a flag at 126 26. Six
  // flags from 32 to 2 leave 30 for five steps.
  EXPECT_NE(log.find(flag + "126 2\n"), std::string::npos);
  EXPECT_EQ(log.find("DrawChar 46"), std::string::npos);
  IxelDisposeDialog(d);
}

TEST(ChordGridButtons, IconsFollowTheEditorOptions) {
  DialogPtr d = testsupport::DialogOfUserItems(12);
  struct Cas {
    int16_t item, option, eteint, allume;
  } cas[] = {{7, 1, 142, 143}, {8, 2, 148, 147}, {9, 3, 154, 153}, {10, 4, 135, 134}};
  for (const Cas& c : cas) {
    for (bool on : {false, true}) {
      SetOptionEditeurGrille(c.option, on);
      IxelDrawLogClear();
      DessineBoutonGrille(d, c.item);
      std::string attendu = "DessineBouton " + std::to_string(on ? c.allume : c.eteint);
      EXPECT_EQ(std::string(IxelDrawLogText()).rfind(attendu, 0), 0u) << c.item << on;
    }
  }
  IxelDrawLogClear();
  DessineBoutonGrille(d, 6);
  DessineBoutonGrille(d, 11);
  EXPECT_EQ(std::string(IxelDrawLogText()).substr(0, 17), "DessineBouton 203");
  // Item 11 is drawn after item 6 into the same log, so it is searched for anywhere, and the space
  // after 0 closes the number.
  EXPECT_NE(std::string(IxelDrawLogText()).find("DessineBouton 0 "), std::string::npos);
  IxelDisposeDialog(d);
  DocumentPartition doc{};
  EXPECT_EQ(GetEnregistrementPageImpression(&doc), &doc.printPage);
}
