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
#include "engine/text/Text.h"
#include "engine/tools/dialogs/Dialogues.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/lists/IxelLists.h"

namespace {

// Builds staves by name and clears the dialog script before the base fixture is torn down. The
// scripts are local to the test, so the pointer must not stay installed, even when an ASSERT ends
// the test early.
class ChoixTheme : public ScoreFixture {
 protected:
  PorteeHandle Nommee(const char* nom, std::initializer_list<Evt> evts = {{60, 40320}, {62, 40320}}) {
    PorteeHandle s = AddStaff(evts);
    (*s)->index = static_cast<int16_t>(staves.size() - 1);
    std::snprintf((*s)->name, sizeof (*s)->name, "%s", nom);
    return s;
  }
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
  PorteeHandle source = Nommee("Words", {});
  ASSERT_GE(AjouteBlocTexteDefaut(source, BlocTexteParoles, 0, 0, 100, "do re mi"), 0);
  PorteeHandle piano = Nommee("Piano");
  int32_t ouvertures = 0;
  testsupport::ScriptDialogue compte;
  compte.pas = {{2, [&](DialogPtr) { ++ouvertures; }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &compte);
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, nullptr, false), piano);
  // A filter that refuses every staff leaves no candidate, and the result is null, again without a
  // dialog.
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, [](PorteeHandle) { return false; }, false), nullptr);
  EXPECT_EQ(ouvertures, 0) << "no dialog for fewer than two candidates";

  PorteeHandle melodie = Nommee("lo");
  PorteeHandle basse = Nommee("Bass");
  (*score)->selectionStart = 7;
  (*score)->selectionEnd = 40320;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  struct Vu {
    std::vector<std::string> lignes;
    int16_t selection = -1;
    std::string paroles;
  } vu;
  // Finds the list through a point 8 pixels inside the rectangle of item 3.
  auto Liste = [](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 3, &r);
    return ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)});
  };
  auto lit = [&](DialogPtr d) {
    ListHandle l = Liste(d);
    ASSERT_NE(l, nullptr);
    for (int16_t i = 0; i < (*l)->dataBounds.bottom; ++i) {
      char t[256] = "";
      // On the way in n is the room in the buffer, and afterwards the length of the cell. The
      // string is built from that length, and a negative one counts as empty.
      int16_t n = sizeof t - 1;
      LGetCell(t, &n, PackCell(Cell{i, 0}), l);
      vu.lignes.emplace_back(t, static_cast<size_t>(std::max<int16_t>(n, 0)));
    }
    vu.selection = GetListeSelection(l);
    char t[512] = "";
    GetTexteItemUTF8(d, 4, t);
    vu.paroles = t;
    ++ouvertures;
  };
  testsupport::ScriptDialogue annule;
  // The list and the words are read at the first step, while the dialog is open. The last step, 2,
  // is Cancel.
  annule.pas = {{5, lit}, {6, nullptr}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, nullptr, false), nullptr) << "Cancel";
  EXPECT_EQ(ouvertures, 1);
  // Piano, lo and Bass are offered; the source staff itself is not. Rows count from 0, so the
  // selected row 1 is lo.
  EXPECT_EQ(vu.lignes.size(), 3u);
  EXPECT_EQ(vu.selection, 1) << "the tune, best scored";
  EXPECT_EQ(vu.paroles, "do re mi...");
  EXPECT_FALSE(EstPartitionJouee(score));
  // The selection and the play option were given recognisable values before the dialog, and they
  // have to be the same after it closes.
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
  // Row 2 is chosen before OK is handled, so the result follows the list and not the preselected
  // row.
  autre.pas = {{1, [&](DialogPtr d) { SetListeSelection(Liste(d), 2); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &autre);
  EXPECT_EQ(ChoisitPorteeTheme(score, source, BlocTexteParoles, nullptr, false), basse);
  SetDialogScript(nullptr, nullptr);
}

}  // namespace
