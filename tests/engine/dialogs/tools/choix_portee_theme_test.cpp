// The tune staff: one candidate taken without asking, several offered in dialog 1083 with the
// best scored selected and the source's lyric line shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "engine/dialogs/tools/ChoixPorteeTheme.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/lists/IxelLists.h"

namespace {

class ChoixTheme : public ScoreFixture {
 protected:
  // Adds a staff with two notes unless told otherwise; an empty list gives a staff without notes.
  // The index is set by hand to the staff's place in the fixture's list, and a name too long for
  // its field is cut.
  PorteeHandle Nommee(const char* nom, std::initializer_list<Evt> evts = {{60, 40320}, {62, 40320}}) {
    PorteeHandle s = AddStaff(evts);
    (*s)->index = static_cast<int16_t>(staves.size() - 1);
    std::snprintf((*s)->name, sizeof (*s)->name, "%s", nom);
    return s;
  }
  // Detaches the script first, as it points into the finished test.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    ScoreFixture::TearDown();
  }
};

// One candidate is taken without a dialog; among several the dialog preselects the best, shows
// the source's line, gives the row chosen, nothing on Cancel, and puts the play range back.
TEST_F(ChoixTheme, TheDialogOffersTheCandidatesWithTheBestSelected) {
  RessourcesApplication res;
  MakeScore(2);
  // The source has a lyric line and no notes. It is not a candidate for its own tune: with one
  // other staff in the score, that staff is returned at once.
  PorteeHandle source = Nommee("Words", {});
  ASSERT_GE(AjouteBlocTexteDefaut(source, BlocTexteParoles, 0, 0, 100, "do re mi"), 0);
  PorteeHandle piano = Nommee("Piano");
  int32_t ouvertures = 0;
  testsupport::ScriptDialogue compte;
  // A dialog opened by mistake would be cancelled by this step and counted, so the zero below
  // covers both calls.
  compte.pas = {{2, [&](DialogPtr) { ++ouvertures; }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &compte);
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, nullptr, false), piano);
  // A filter that refuses every staff gives null, again without a dialog.
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, [](PorteeHandle) { return false; }, false), nullptr);
  EXPECT_EQ(ouvertures, 0) << "no dialog for fewer than two candidates";

  // With these two there are three candidates, in the order Piano, lo, Bass, which is also the
  // order of the rows: row 1 is the melody and row 2 the bass.
  PorteeHandle melodie = Nommee("lo");
  PorteeHandle basse = Nommee("Bass");
  (*score)->selectionStart = 7;
  (*score)->selectionEnd = 40320;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  // What the dialog showed, copied while it is open and compared after it has closed.
  struct Vu {
    std::vector<std::string> lignes;
    int16_t selection = -1;
    std::string paroles;
  } vu;
  // Finds the list through a point 8 pixels inside item 3. The steps below use it both to read
  // rows and to select one.
  auto Liste = [](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 3, &r);
    return ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)});
  };
  auto lit = [&](DialogPtr d) {
    ListHandle l = Liste(d);
    // A failed assertion leaves this lambda only, not the test. The opening is then not counted,
    // and the check on ouvertures fails as well.
    ASSERT_NE(l, nullptr);
    // Rows are numbered from 0, so the bottom of the data bounds is their count.
    for (int16_t i = 0; i < (*l)->dataBounds.bottom; ++i) {
      char t[256] = "";
      // The length goes in as the room available, 255, and comes back as the length of the cell.
      // The cell's bytes are not relied on to end in a zero, hence the string built from pointer
      // and length.
      int16_t n = sizeof t - 1;
      LGetCell(t, &n, PackCell(Cell{i, 0}), l);
      // A negative length would turn into a huge size_t, so it is raised to 0.
      vu.lignes.emplace_back(t, static_cast<size_t>(std::max<int16_t>(n, 0)));
    }
    vu.selection = GetListeSelection(l);
    char t[512] = "";
    GetTexteItemUTF8(d, 4, t);
    vu.paroles = t;
    ++ouvertures;
  };
  testsupport::ScriptDialogue annule;
  // The reading is tied to the first step, before items 5 and 6 are pressed. The checks after
  // Cancel therefore compare the score with the values set above once those two items have been
  // used.
  annule.pas = {{5, lit}, {6, nullptr}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, nullptr, false), nullptr) << "Cancel";
  EXPECT_EQ(ouvertures, 1);
  // Three rows for four staves: the source is left out.
  EXPECT_EQ(vu.lignes.size(), 3u);
  EXPECT_EQ(vu.selection, 1) << "the tune, best scored";
  // The dots follow the line even when it is as short as this one.
  EXPECT_EQ(vu.paroles, "do re mi...");
  EXPECT_FALSE(EstPartitionJouee(score));
  // The range set before the dialog, 7 to 40320 on staff 0 with the option at 0, must read the
  // same afterwards; different start and end values make a swap or a reset visible.
  EXPECT_EQ((*score)->selectionStart, 7);
  EXPECT_EQ((*score)->selectionEnd, 40320);
  EXPECT_EQ((*score)->firstSelectedStaff, 0);
  EXPECT_EQ((*score)->playbackOptions[OptionModePlageLecture], 0);
  // OK takes the row selected: the preselected one, then another chosen.
  testsupport::ScriptDialogue ok;
  ok.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, nullptr, false), melodie);
  testsupport::ScriptDialogue autre;
  // The selection is moved before OK is pressed, so row 2, the bass, is what OK reads.
  autre.pas = {{1, [&](DialogPtr d) { SetListeSelection(Liste(d), 2); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &autre);
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, nullptr, false), basse);
  SetDialogScript(nullptr, nullptr);
}

// The texts of the staff's blocks of that kind, in order.
std::vector<std::string> Textes(PorteeHandle staff, int32_t kind) {
  std::vector<std::string> v;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    // A missing block or one without text is skipped rather than shown as an empty entry. Only the
    // plain part of the styled text is compared, so a difference of style does not show here.
    if (b != nullptr && b->type == kind && b->texte != nullptr) v.emplace_back(StyledTextPlainPart(*b->texte));
  }
  return v;
}

// A lyric line copied keeps the source's, moved leaves the source without it; the target's old
// entries of that line go first; Cancel in the chooser and a score without a candidate change
// nothing; the chord-name line takes its flags along.
TEST_F(ChoixTheme, ALyricLineIsCopiedOrMovedToTheChosenStaff) {
  RessourcesApplication res;
  MakeScore(2);
  PorteeHandle source = Nommee("Words", {});
  (*source)->lyricsFlag = 1;
  ASSERT_GE(InsertTextBlock(source, 0, 0, BlocTexteParoles, "do re", nullptr), 0);
  ASSERT_GE(InsertTextBlock(source, 1, 0, BlocTexteParoles, "mi fa", nullptr), 0);
  ASSERT_GE(AjouteBlocTexteDefaut(source, BlocTexteLibre, 0, 0, 100, "free"), 0);
  // A size chosen to be recognised: finding 17 on the target later shows that the line's style
  // travels with its words.
  GetSousRecordPortee(source, 1)->style.size = 17;
  // The source is the only staff so far, so there is nowhere to put the line.
  EXPECT_FALSE(TransfereParoles(source, 1, true)) << "no candidate";
  PorteeHandle piano = Nommee("Piano");
  (*piano)->lyricsFlag = 1;
  // The flag is up only around this insertion and is put back to 0 after it. The staff then holds
  // an old entry with its lyrics line off, and the 1 found after the transfer can only come from
  // the transfer.
  ASSERT_GE(InsertTextBlock(piano, 1, 0, BlocTexteParoles, "old", nullptr), 0);
  (*piano)->lyricsFlag = 0;
  // One candidate: taken without a dialog.
  int32_t ouvertures = 0;
  testsupport::ScriptDialogue compte{{{2, [&](DialogPtr) { ++ouvertures; }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &compte);
  // The second argument picks the line, 1 for the lyrics and 2 for the chord names; the third
  // keeps the source's entries when true and removes them when false.
  ASSERT_TRUE(TransfereParoles(source, 1, true));
  EXPECT_EQ(ouvertures, 0);
  EXPECT_EQ((*piano)->lyricsFlag, 1);
  EXPECT_EQ(Textes(piano, BlocTexteParoles), (std::vector<std::string>{"do re", "mi fa"})) << "the old entry replaced";
  EXPECT_EQ(Textes(source, BlocTexteParoles), (std::vector<std::string>{"do re", "mi fa"})) << "kept";
  EXPECT_TRUE(Textes(piano, BlocTexteLibre).empty()) << "free texts stay";
  ASSERT_NE(GetSousRecordPortee(piano, 1), nullptr);
  EXPECT_EQ(GetSousRecordPortee(piano, 1)->style.size, 17);
  // The piano already holds both entries from the copy. They are cleared before the new ones go
  // in, so it ends with two and not four.
  ASSERT_TRUE(TransfereParoles(source, 1, false));
  EXPECT_EQ(Textes(piano, BlocTexteParoles), (std::vector<std::string>{"do re", "mi fa"})) << "not doubled";
  EXPECT_TRUE(Textes(source, BlocTexteParoles).empty()) << "moved";
  // Moving takes the blocks of the lyrics kind only.
  EXPECT_EQ(Textes(source, BlocTexteLibre), (std::vector<std::string>{"free"}));

  // Two candidates: Cancel in the chooser changes nothing.
  PorteeHandle flute = Nommee("Flute");
  testsupport::ScriptDialogue annule{{{2, [&](DialogPtr) { ++ouvertures; }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  // The piano is the source now, so the first staff and the flute are both candidates and the
  // chooser opens. A move is asked for, the case where a cancel handled too late would lose the
  // words.
  EXPECT_FALSE(TransfereParoles(piano, 1, false));
  EXPECT_EQ(ouvertures, 1);
  EXPECT_EQ(Textes(piano, BlocTexteParoles).size(), 2u);
  EXPECT_TRUE(Textes(flute, BlocTexteParoles).empty());

  // The chord names: the line's flags go along, the source's cleared when moved.
  (*piano)->secondTextLine = 1;
  (*piano)->fichier.IsChord = 1;
  // The piano now carries lyrics and chord names together, so the move of one line can be checked
  // against the other.
  ASSERT_GE(InsertTextBlock(piano, 0, 0, BlocTexteAccords, "C G", nullptr), 0);
  // Picks the flute by the start of its row's text, since the row the dialog preselects depends on
  // its scoring. The selection is made before OK is pressed.
  testsupport::ScriptDialogue ok{{{1, [&](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 3, &r);
    ListHandle l = ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)});
    // Without a list the loop does not run and OK would take the row already selected.
    for (int16_t i = 0; l != nullptr && i < (*l)->dataBounds.bottom; ++i) {
      char t[256] = "";
      int16_t n = sizeof t - 1;
      LGetCell(t, &n, PackCell(Cell{i, 0}), l);
      if (std::string(t, static_cast<size_t>(std::max<int16_t>(n, 0))).rfind("Flute", 0) == 0) SetListeSelection(l, i);
    }
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  ASSERT_TRUE(TransfereParoles(piano, 2, false));
  EXPECT_EQ(Textes(flute, BlocTexteAccords), (std::vector<std::string>{"C G"}));
  // Both flags were 0 on the flute before, so the target can show the chord line without further
  // setting.
  EXPECT_EQ((*flute)->fichier.IsChord, 1);
  EXPECT_EQ((*flute)->secondTextLine, 1);
  EXPECT_EQ((*piano)->fichier.IsChord, 0);
  EXPECT_TRUE(Textes(piano, BlocTexteAccords).empty());
  EXPECT_EQ(Textes(piano, BlocTexteParoles).size(), 2u) << "the lyrics stay";
  SetDialogScript(nullptr, nullptr);
  for (PorteeHandle s : staves) {
    // The blocks and voice parameters made during the test are released here, and the pointer is
    // cleared so that no later cleanup meets a freed handle.
    DisposeTextBlocks(s);
    IxelDisposeHandle((*s)->voiceParams);
    (*s)->voiceParams = nullptr;
  }
}

// The lyrics section of a staff's popup: twelve items, only the lyrics line's enabled without
// it; the copy and move items reach the transfer, through the standard staff's popup as well.
TEST_F(ChoixTheme, TheStaffPopupsLyricsSectionCopiesAndMovesTheLyrics) {
  RessourcesApplication res;
  InitMenus();
  MakeScore(2);
  PorteeHandle source = Nommee("Words");
  PorteeHandle piano = Nommee("Piano");
  MenuRef menu = NewMenu(131, "Portee");
  // One item stands before the section, so that its entries are not at their own numbers: entry n
  // is menu item 1 + n.
  AppendMenu(menu, "Avant");
  AjouteItemsMenuParoles(source, menu);
  ASSERT_EQ(CountMenuItems(menu), 1 + kItemsMenuParoles);
  // With the lyrics line off, only entry 2, the one that turns it on, can be chosen.
  for (int16_t n = 1; n <= kItemsMenuParoles; ++n)
    EXPECT_EQ(IsMenuItemEnabled(menu, static_cast<int16_t>(1 + n)), n == 2) << n;
  // Menu item 3 is entry 2 of the section, the lyrics line.
  EXPECT_FALSE(IsItemChecked(menu, 3));
  (*source)->lyricsFlag = 1;
  while (CountMenuItems(menu) > 1) DeleteMenuItem(menu, 2);
  // Rebuilt after removing the first section, since the items are appended and their state is set
  // as they are added.
  AjouteItemsMenuParoles(source, menu);
  // Entries 1 and 12 stay disabled even with the lyrics line on.
  for (int16_t n = 1; n <= kItemsMenuParoles; ++n)
    EXPECT_EQ(IsMenuItemEnabled(menu, static_cast<int16_t>(1 + n)), n != 1 && n != 12) << n;
  EXPECT_TRUE(IsItemChecked(menu, 3)) << "the lyrics line checked";
  DisposeMenu(menu);
  // Item passed in, whether the section takes it, and the value left in it. An item of the section
  // is left alone; one outside has the section's 12 entries taken off, 13 becoming 1 and 0
  // becoming -12, so that a following section can go on counting from 1.
  struct Cas {
    int32_t item;
    bool pris;
    int32_t reste;
  } cas[] = {{1, true, 1}, {12, true, 12}, {13, false, 1}, {0, false, -12}};
  for (const Cas& c : cas) {
    // A copy, because the call writes the remaining number back through the pointer.
    int32_t item = c.item;
    EXPECT_EQ(TraiteMenuParoles(source, &item), c.pris) << c.item;
    EXPECT_EQ(item, c.reste) << c.item;
  }
  ASSERT_GE(InsertTextBlock(source, 0, 0, BlocTexteParoles, "la", nullptr), 0);
  int32_t sept = 7;
  // The piano is the only other staff, so no chooser opens and no dialog script is needed.
  ASSERT_TRUE(TraiteMenuParoles(source, &sept));
  EXPECT_EQ(Textes(piano, BlocTexteParoles), (std::vector<std::string>{"la"}));
  EXPECT_EQ(Textes(source, BlocTexteParoles), (std::vector<std::string>{"la"})) << "item 7 copies";
  // The standard staff's popup: its twelve items, then the lyrics section through the hook.
  const RappelsPorteeNotes avant = RappelsNotes();
  // A copy of the current hooks with two entries replaced; the others keep working while the popup
  // is used.
  RappelsPorteeNotes r = avant;
  r.ajouteItemsMenu = AjouteItemsMenuParoles;
  r.traiteMenuParoles = TraiteMenuParoles;
  InstalleRappelsPorteeNotes(r);
  MenuRef popup = NewMenu(132, "Popup");
  RemplitMenuPorteeNotes(source, popup);
  char texte[256] = "";
  // The standard items take 1 to 12, so entry 8 of the lyrics section is item 20.
  GetMenuItemTextUTF8(popup, 12 + 8, texte, sizeof texte);
  EXPECT_STREQ(texte, GetChaineMessage(701));
  DisposeMenu(popup);
  // Item 20 is past the standard twelve, and 20 - 12 = 8 is what the lyrics section must receive.
  EXPECT_TRUE(CommandeMenuPorteeNotes(source, 12 + 8));
  // Put back before the checks, which only read the staves.
  InstalleRappelsPorteeNotes(avant);
  EXPECT_TRUE(Textes(source, BlocTexteParoles).empty()) << "item 8 moves";
  // The words copied by item 7 are replaced by the moved ones, so there is still a single "la".
  EXPECT_EQ(Textes(piano, BlocTexteParoles), (std::vector<std::string>{"la"}));
  for (PorteeHandle s : staves) {
    DisposeTextBlocks(s);
    IxelDisposeHandle((*s)->voiceParams);
    (*s)->voiceParams = nullptr;
  }
}

}  // namespace
