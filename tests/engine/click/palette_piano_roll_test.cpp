#include "engine/click/PalettePianoRoll.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/drawing/PaletteMicroIcones.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/menus/IxelMenus.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"

namespace {

// Static because the callbacks installed in SetUp are lambdas without captures, which can reach no
// fixture member. SetUp sets both back to 0.
struct Palettes {
  static inline int16_t mode = 0;
  static inline int16_t divers = 0;
};

class PalettePianoRoll : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  // The tracks in group order, the head at 0.
  std::vector<PorteeHandle> g;
  void SetUp() override {
    MakeScore(1);
    // The link is made both ways, as some calls start from the document and others from a staff.
    doc.currentScore = score;
    (*score)->document = &doc;
    Palettes::mode = Palettes::divers = 0;
    RappelsOutilsSouris r{};
    r.modeEdition = [] { return Palettes::mode; };
    r.setModeEdition = [](int16_t m) { Palettes::mode = m; };
    r.choixDivers = [] { return Palettes::divers; };
    r.setChoixDivers = [](int16_t c) { Palettes::divers = c; };
    InstalleRappelsOutilsSouris(r);
  }
  void TearDown() override {
    InstalleRappelsOutilsSouris(RappelsOutilsSouris{});
    // Done while the handles in g are still valid, so no cached icons outlive their staff.
    for (PorteeHandle s : g) OublieCacheMicroIcones(s);
  }
  // A group of n piano-roll tracks, 200 pixels high, header at x 300, baseline at y 200.
  void Groupe(int n) {
    (*score)->widestHeader = 100;
    // Each track is joined to the next except the last: with n = 3, joinToNext is 1, 1, 0. A
    // single track gets no group role. The header's x of 300 is the frame's left, 200, plus the
    // header width, 100.
    for (int i = 0; i < n; ++i) {
      PorteeHandle s = AddStaff({}, 11);
      (*s)->index = static_cast<int16_t>(i);
      (*s)->groupRole = n > 1 ? RoleGroupeActif : RoleGroupeAucun;
      (*s)->joinToNext = i + 1 < n ? 1 : 0;
      (*s)->frame = Rect{100, 200, 300, 900};
      (*s)->headerWidth = 100;
      (*s)->pianoRoll.rollShowPalette = 1;
      g.push_back(s);
    }
  }
  // Uses the palette's own geometry at the time of the call, so the point follows when the
  // keyboard display moves the cells. Groupe must have run, since it reads g[0].
  Point Centre(int16_t cell) {
    Rect r;
    RectMicroIcone(g[0], cell, TailleMicroIcones(g[0]), &r);
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  }
};

}  // namespace

// The size is the height divided by the larger of 15 icons and n tracks, kept within 8 to 32. 200
// / 15 gives 13, 200 / 40 gives 5 and is raised to 8, 600 / 15 gives 40 and is lowered to 32, and
// 600 / 30 gives 20.
TEST(MicroIcones, CellSizeIsTheSmallerShareWithin8To32) {
  struct Cas {
    int32_t hauteur, n, taille;
  };
  for (Cas c : {Cas{200, 4, 13}, Cas{200, 40, 8}, Cas{200, 1, 13}, Cas{600, 1, 32}, Cas{600, 30, 20}, Cas{0, 0, 8}})
    EXPECT_EQ(TailleCelluleMicroIcones(c.hauteur, c.n), c.taille) << c.hauteur << " " << c.n;
}

TEST_F(PalettePianoRoll, CellsSitLeftOfTheHeaderAndMoveWithTheKeyboard) {
  Groupe(4);
  EXPECT_EQ(TailleMicroIcones(g[2]), 13);
  Rect icone, pastille;
  RectMicroIcone(g[1], 0, 13, &icone);
  RectMicroIcone(g[1], 15 + 3, 13, &pastille);
  // Two columns of 13 end at the header: icons from 274, swatches from 287 to 300.
  EXPECT_EQ(icone.left, 300 - 26);
  EXPECT_EQ(pastille.left, 300 - 13);
  EXPECT_EQ(pastille.right - pastille.left, 13);
  Rect icone14;
  RectMicroIcone(g[0], 14, 13, &icone14);
  // The two icons are asked for through different tracks, yet lie in one column: the palette
  // belongs to the group.
  EXPECT_EQ(icone14.top - icone.top, 14 * 13);
  (*g[0])->pianoRoll.rollShowKeyboard = 1;
  Rect decale;
  RectMicroIcone(g[0], 0, 13, &decale);
  EXPECT_EQ(icone.left - decale.left, DocToScreen(48));
  // The palette rectangle holds both columns; a point there finds the head.
  Rect tout;
  RectPaletteMicroIcones(g[3], &tout);
  // The keyboard was shown on the head alone, but the rectangle asked for through the last track
  // moves too.
  EXPECT_EQ(tout.left, decale.left);
  EXPECT_EQ(tout.bottom, icone14.bottom);
  PorteeHandle trouve = nullptr;
  EXPECT_EQ(ChercheMicroIconeAuPoint(&doc, Centre(15 + 2), &trouve), 15 + 2);
  EXPECT_EQ(trouve, g[0]);
  EXPECT_FALSE(EstSurPaletteMicroIcones(&doc, Point{10, 10}, &trouve));
  (*g[0])->pianoRoll.rollShowPalette = 0;
  EXPECT_FALSE(EstSurPaletteMicroIcones(&doc, Centre(15 + 2), &trouve));
}

TEST_F(PalettePianoRoll, ToolIconsSelectTheirModeAndCommandsActOnTheGroup) {
  Groupe(3);
  ClicGroupePianoRoll(&doc, g[1], Centre(0), false);
  EXPECT_EQ(Palettes::mode, 1);
  ClicGroupePianoRoll(&doc, g[1], Centre(0), false);  // the same tool again: off
  EXPECT_EQ(Palettes::mode, 0);
  ClicGroupePianoRoll(&doc, g[0], Centre(8), false);  // code 10 sets the Divers choice
  EXPECT_EQ(Palettes::mode, 10);
  EXPECT_EQ(Palettes::divers, 1);
  EXPECT_EQ(OutilCourantMicroIcones(), 10);
  ClicGroupePianoRoll(&doc, g[0], Centre(2), false);
  EXPECT_EQ(Palettes::mode, 2);
  EXPECT_EQ(Palettes::divers, 0);
  // Free time toggled on every track; the velocity view on with the note tool.
  (*g[0])->pianoRoll.rollFreeTime = 1;
  // The click comes through the last track, but the new value is the opposite of the head's, given
  // to the whole group. Were each track to flip its own value, those at 0 would become 1.
  ClicGroupePianoRoll(&doc, g[2], Centre(12), false);
  for (PorteeHandle s : g) EXPECT_EQ((*s)->pianoRoll.rollFreeTime, 0);
  ClicGroupePianoRoll(&doc, g[0], Centre(6), false);
  for (PorteeHandle s : g) EXPECT_EQ((*s)->valueView, 1);
  // The mode was 2 before, so the velocity command itself switched to the note tool.
  EXPECT_EQ(Palettes::mode, 1);
  // Every track active; the selection spans them.
  (*g[1])->groupRole = RoleGroupeInactif;
  ClicGroupePianoRoll(&doc, g[0], Centre(14), false);
  EXPECT_EQ((*g[1])->groupRole, RoleGroupeActif);
  EXPECT_EQ((*score)->firstSelectedStaff, 0);
  EXPECT_EQ((*score)->lastSelectedStaff, 2);
  // A plain click on a swatch makes its track the only active one.
  ClicGroupePianoRoll(&doc, g[0], Centre(15 + 1), false);
  EXPECT_EQ((*g[0])->groupRole, RoleGroupeInactif);
  EXPECT_EQ((*g[1])->groupRole, RoleGroupeActif);
  EXPECT_EQ((*g[2])->groupRole, RoleGroupeInactif);
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
  EXPECT_EQ((*score)->lastSelectedStaff, 1);
}

namespace {

// Filled by lambdas without captures, hence static; SetUp empties both lists.
struct Avertissements {
  static inline std::vector<std::string> vus;
  static inline std::vector<int16_t> etapes;  // undo labels
};


class MenuPistes : public PalettePianoRoll {
 protected:
  RessourcesApplication res;
  testsupport::ScriptPopup popup;
  void SetUp() override {
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
    PalettePianoRoll::SetUp();
    Avertissements::vus.clear();
    Avertissements::etapes.clear();
    EngineHooks e{};
    e.rememberUndoStepForPart = [](PorteeHandle, int16_t label) {
      Avertissements::etapes.push_back(label);
      return true;
    };
    InstallEngineHooks(e);
    ServicesDialogues s{};
    s.avertissement = [](void*, int16_t, const char* text) { Avertissements::vus.push_back(text); };
    InstalleServicesDialogues(s);
  }
  void TearDown() override {
    // The script holds the address of the popup member, so it is removed before the fixture is
    // destroyed.
    SetPopUpMenuScript(nullptr, nullptr);
    InstallEngineHooks(EngineHooks{});
    InstalleServicesDialogues(ServicesDialogues{});
    PalettePianoRoll::TearDown();
  }
  // The answer is set first because the popup is asked during the call. Items count from 1 while
  // popup.items counts from 0, hence the - 1 in the tests.
  void Choisit(int16_t item, Point pt) {
    popup.answer = item;
    MenuPistesPianoRoll(&doc, g[0], pt);
  }
  // With 3 tracks: 1 all, 2 to 4 the tracks, 5 the separator, then the 17 commands.
  static int16_t Commande(int16_t k) { return static_cast<int16_t>(5 + k); }
};

}  // namespace

TEST_F(MenuPistes, TrackChoicesAndRangeCommands) {
  Groupe(3);
  std::snprintf((*g[1])->name, sizeof((*g[1])->name), "-Bass\nline");
  (*g[2])->groupRole = RoleGroupeInactif;
  Choisit(3, Point{150, 500});
  // One item for all, three tracks, a separator and 17 commands.
  ASSERT_EQ(popup.items.size(), 22u);
  EXPECT_EQ(popup.items[0], "All members+");
  // The name's leading dash and its line break both become spaces. The final star marks the active
  // track.
  EXPECT_EQ(popup.items[2], " Bass line+*");
  EXPECT_EQ(popup.items[3].back(), '+');  // the inactive track: not checked
  EXPECT_EQ(popup.items[Commande(1) - 1], "Display settings...+");
  // Only the start of the label is compared, as the rest depends on the click's place.
  EXPECT_EQ(popup.items[Commande(11) - 1].rfind("Split the track at ", 0), 0u);
  EXPECT_EQ(popup.items[Commande(12) - 1], "Delete the track+");
  EXPECT_EQ(popup.items[Commande(13) - 1], "Delete the empty tracks+");
  EXPECT_EQ((*g[0])->groupRole, RoleGroupeInactif);
  EXPECT_EQ((*g[1])->groupRole, RoleGroupeActif);
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
  Choisit(1, Point{150, 500});
  for (PorteeHandle s : g) EXPECT_EQ((*s)->groupRole, RoleGroupeActif);

  // One more row: above the baseline the top grows (never past 127), below the bottom drops.
  int32_t base = 0;
  float il = 0;
  LigneBasePianoRoll(g[0], &base, &il);
  const Point haut{static_cast<int16_t>(base - 10), 500}, bas{static_cast<int16_t>(base + 10), 500};
  // 126 leaves room for just one more row, so the second command meets the limit.
  for (PorteeHandle s : g) (*s)->pitchLow = 48, (*s)->pitchHigh = 126;
  Choisit(Commande(17), haut);
  EXPECT_EQ((*g[2])->pitchHigh, 127);
  Avertissements::etapes.clear();
  Choisit(Commande(17), haut);  // the step is recorded, the range stays
  // A single step is recorded for the command, although the group has three tracks.
  EXPECT_EQ(Avertissements::etapes, std::vector<int16_t>{198});
  EXPECT_EQ((*g[2])->pitchHigh, 127);
  Choisit(Commande(17), bas);
  EXPECT_EQ((*g[1])->pitchLow, 47);

  // The range to the notes: a warning without notes, the exact span with them.
  Choisit(Commande(16), bas);
  ASSERT_EQ(Avertissements::vus.size(), 1u);
  EXPECT_EQ(Avertissements::vus[0], "Can't compute the ambitus : not enough symbols");
  EXPECT_EQ((*g[0])->pitchLow, 47);
  Append(g[1], {62, 100});
  Append(g[2], {70, 100});
  Choisit(Commande(16), bas);
  for (PorteeHandle s : g) {
    // The lowest and highest notes are in different tracks, and the first has none: the span is
    // taken over the group and given to every track.
    EXPECT_EQ((*s)->pitchLow, 62);
    EXPECT_EQ((*s)->pitchHigh, 70);
  }
}
