// The staff header icons, the staff popup menu's items and choices, and the play switch
// passed to generated staves.
#include <string>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/Batterie.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/stafftypes/LigneAccordsPortee.h"
#include "engine/stafftypes/PorteesParticulieres.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/Courbes.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Log of the callbacks in the order they run. The play switch leaves no entry here; the tests read
// it from the staff.
std::vector<std::string> gActions;
// Modifier keys the engine is told are down; 0 for none.
uint16_t gModificateurs = 0;
int32_t gChoix = 0;  // the item the next tracked menu answers
std::vector<std::string> gTextes;  // the texts of the last tracked menu

// Fixture that replaces the menu tracking, the name popup and the modifier keys with callbacks
// that answer at once from the globals above. A test can then click on a header and read which
// action ran.
class EntetesPortees : public ScoreFixture {
 protected:
  DocumentPartition doc{};

  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    doc.currentScore = score;
    (*score)->document = &doc;
    gActions.clear();
    gModificateurs = 0;
    gChoix = 0;
    RappelsPorteesParticulieres r{};
    r.suitMenu = [](MenuRecord* menu, Point) {
      gActions.push_back("menu");
      gTextes.clear();
      char texte[256];
      // Menu items are numbered from 1, so item n ends up at gTextes[n - 1].
      for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
        GetMenuItemTextUTF8(menu, i, texte, sizeof texte);
        gTextes.emplace_back(texte);
      }
      // Answers the item set by the test. The 0 left by SetUp means that the menu closed without a
      // choice.
      return gChoix;
    };
    r.popupNomPortee = [](DocumentPartition*, PorteeHandle, Point) { gActions.push_back("name"); };
    r.modificateurs = [] { return gModificateurs; };
    InstalleRappelsPorteesParticulieres(r);
  }
  // Streams, tablature records and effect curves are released while the staff handles are still
  // valid, so before the base class ends the staves. A stream number of 0 means that there is no
  // stream to free.
  void TearDown() override {
    InstalleRappelsPorteesParticulieres(RappelsPorteesParticulieres{});
    for (PorteeHandle s : staves) {
      if ((*s)->streamNumber != 0) LibereFlux((*s)->streamNumber);
      LibereTablaturePortee(s);
      IxelDisposeHandle((*s)->effectCurves);
    }
    ScoreFixture::TearDown();
  }
  PorteeHandle Portee(int32_t kind) {
    // AddStaff appends to `staves`, so the last position is the new staff's index. Clic passes
    // that index on, and a wrong one would send the click to another staff.
    PorteeHandle staff = AddStaff({}, kind);
    (*staff)->index = static_cast<int16_t>(staves.size() - 1);
    (*staff)->frame = Rect{100, 40, 200, 800};
    // The operations must match the kind, since they decide the header icons and the menu items.
    // Kinds not named here are set up as note staves.
    switch (kind) {
      case TypePorteeBatterie: InstalleOpsBatterie(staff); break;
      case TypePorteeTempo: InstalleOpsTempo(staff); break;
      case TypePorteeAudio: InitPorteeAudio(staff, 0, 0); break;
      default: InstallePorteeNotes(staff); break;
    }
    return staff;
  }
  void Clic(PorteeHandle staff, int32_t icon) {
    // A Point holds the vertical value first. The icons are stacked downwards from the frame's top
    // at 100, and the added 3 lands inside the icon: with a height of 12, icon 2 is clicked at
    // 127.
    const Point p{static_cast<int16_t>(100 + icon * HauteurIconeEntete() + 3), 30};
    ClicEntetePortee(&doc, p, (*staff)->index, false);
  }
  // Gives -1 for a missing menu, so that it cannot be taken for an empty one.
  static int16_t NbItems(MenuRecord* menu) { return menu != nullptr ? CountMenuItems(menu) : -1; }
};

TEST_F(EntetesPortees, IconsRunTheirKindsActions) {
  struct Cas {
    int32_t kind;
    int32_t icon;
    const char* action;  // "play" when the play switch turns
  } cas[] = {
      {TypePorteeTempo, 0, ""},        {TypePorteeTempo, 1, ""},        {TypePorteeTempo, 3, ""},
      {TypePorteeNotation, 0, "name"}, {TypePorteeNotation, 1, "menu"}, {TypePorteeNotation, 2, "play"},
      {TypePorteeBatterie, 0, "menu"}, {TypePorteeBatterie, 1, "play"}, {TypePorteeAudio, 1, "play"},
      {TypePorteeAudio, 3, "menu"},    {TypePorteeAudio, 5, "menu"},    {TypePorteeNotation, 9, "menu"},
  };
  // Staves pile up over the loop, so each row also clicks on a staff whose index differs from the
  // row before.
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.kind) + " icon " + std::to_string(c.icon));
    PorteeHandle staff = Portee(c.kind);
    (*staff)->playbackSwitch1 = (*staff)->playbackSwitch2 = 1;
    gActions.clear();
    Clic(staff, c.icon);
    const bool play = std::string(c.action) == "play";
    // Both bytes start at 1 and must turn together, whichever action the icon has; a row that is
    // not "play" must leave them alone.
    EXPECT_EQ((*staff)->playbackSwitch1, play ? 0 : 1);
    EXPECT_EQ((*staff)->playbackSwitch2, play ? 0 : 1);
    // The || binds tighter than the ?:, so a "play" row and a row without action both expect an
    // empty log, and the others expect exactly their one callback.
    EXPECT_EQ(gActions, play || c.action[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.action});
  }
}

// A staff as made new (and as read from a file, through the same defaults) plays: its play
// switch is set with its mirror byte, the menu shows it checked, and a first click silences it.
TEST_F(EntetesPortees, ANewStaffPlaysAndAFirstClickSilencesIt) {
  // Made by the engine and not by the fixture's Portee, so the values checked are the real
  // defaults. The staff is removed at the end of the test.
  PorteeHandle staff = CreePortee(score, TypePorteeNotation);
  ASSERT_NE(staff, nullptr);
  (*staff)->frame = Rect{100, 40, 200, 800};
  InstallePorteeNotes(staff);
  EXPECT_EQ((*staff)->playbackSwitch1, 1);
  EXPECT_EQ((*staff)->playbackSwitch2, 1);
  // Its header shows the name, menu, play, curve, instrument and tablature buttons.
  EXPECT_EQ((*staff)->headerButtonLevel, 3);
  MenuRecord* menu = ConstruitMenuPortee(&doc, staff);
  // Does not stop the test on a missing menu, so the removal of the staff at the end is still
  // reached. The mark then stays 0 and the check on it fails as well.
  EXPECT_NE(menu, nullptr);
  int16_t marque = 0;
  if (menu != nullptr) GetItemMark(menu, 1, &marque);
  EXPECT_NE(marque, 0);
  if (menu != nullptr) DisposeMenu(menu);
  Clic(staff, 2);
  EXPECT_EQ((*staff)->playbackSwitch1, 0);
  EXPECT_EQ((*staff)->playbackSwitch2, 0);
  SupprimePortee(score, (*staff)->index, 0);
}

TEST_F(EntetesPortees, PlaySwitchReachesGeneratedStaves) {
  PorteeHandle a = Portee(TypePorteeNotation);
  PorteeHandle b = Portee(TypePorteeNotation);
  // With a source index of 0 this staff is generated from a, the first staff, so it must follow
  // a's switch and ignore b's.
  PorteeHandle genere = Portee(TypePorteeNotation);
  (*genere)->origin = 6;
  (*genere)->sourceIndex = 0;
  for (PorteeHandle s : staves) (*s)->playbackSwitch1 = (*s)->playbackSwitch2 = 1;
  Clic(a, 2);
  EXPECT_EQ((*a)->playbackSwitch1, 0);
  EXPECT_EQ((*genere)->playbackSwitch1, 0);
  EXPECT_EQ((*genere)->playbackSwitch2, 0);
  EXPECT_EQ((*b)->playbackSwitch1, 1) << "not of the group";

  // With Shift every staff of the mixer takes the clicked staff's new value.
  gModificateurs = shiftKey;
  // Before this click a and the generated staff are at 0 and b at 1. The click turns b to 0 and
  // hands that value on, so a stays at 0: the others copy the new value and do not toggle.
  Clic(b, 2);
  EXPECT_EQ((*a)->playbackSwitch1, 0);
  EXPECT_EQ((*b)->playbackSwitch1, 0);
  // From 0 everywhere, the same rule now brings all three staves to 1.
  Clic(a, 2);
  EXPECT_EQ((*a)->playbackSwitch1, 1);
  EXPECT_EQ((*b)->playbackSwitch1, 1);
  EXPECT_EQ((*genere)->playbackSwitch1, 1);
}

TEST_F(EntetesPortees, CommonItemsFollowTheKind) {
  // The first fifteen items are common to the kinds and the kind's own follow. A drum staff adds
  // one, hence 16, a tempo staff none. An item count of -1 leaves the total unchecked.
  struct Cas {
    int32_t kind;
    bool cle, sortie, silences;  // items 5, 9 and 11 enabled
    int16_t items;
  } cas[] = {
      {TypePorteeNotation, true, true, true, -1},
      {TypePorteeBatterie, false, true, false, 16},
      {TypePorteeTempo, false, false, false, 15},  // no item of its own
      {TypePorteeAudio, false, false, false, 15 + 10 + kItemsFormatPiste},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.kind);
    PorteeHandle staff = Portee(c.kind);
    (*staff)->outputMode = 2;
    MenuRecord* menu = ConstruitMenuPortee(&doc, staff);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(IsMenuItemEnabled(menu, 5), c.cle);
    EXPECT_EQ(IsMenuItemEnabled(menu, 9), c.sortie);
    EXPECT_EQ(IsMenuItemEnabled(menu, 11), c.silences);
    EXPECT_FALSE(IsItemChecked(menu, 9));
    // With output mode 2, item 10 carries the check mark and item 9 does not, even on kinds where
    // item 9 is disabled.
    EXPECT_TRUE(IsItemChecked(menu, 10));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 13)) << "no part record";
    EXPECT_FALSE(IsMenuItemEnabled(menu, 15));
    if (c.items >= 0) {
      EXPECT_EQ(NbItems(menu), c.items);
    }
    // The menu belongs to the caller, so each row disposes of the one it built.
    DisposeMenu(menu);
  }
}

TEST_F(EntetesPortees, OutputModeItemsAreExclusive) {
  PorteeHandle staff = Portee(TypePorteeNotation);
  (*staff)->outputMode = 1;
  // Item 9 stands for mode 1 and item 10 for mode 2. Choosing the other item switches over, and
  // choosing the current one goes back to 0, so the modes run 1, 2, 0, 1.
  ChoixMenuPortee(&doc, staff, 10, 0);
  EXPECT_EQ((*staff)->outputMode, 2);
  ChoixMenuPortee(&doc, staff, 10, 0);
  EXPECT_EQ((*staff)->outputMode, 0);
  ChoixMenuPortee(&doc, staff, 9, 0);
  EXPECT_EQ((*staff)->outputMode, 1);
  PorteeHandle piste = Portee(TypePorteeAudio);
  ChoixMenuPortee(&doc, piste, 9, 0);
  EXPECT_EQ((*piste)->outputMode, 0) << "not on audio tracks";
}

TEST_F(EntetesPortees, DisplaySwitchesTurnTogether) {
  PorteeHandle staff = Portee(TypePorteeNotation);
  // Shows all seven displays, so that the line below hides exactly one of them.
  SetAffichagesPortee(staff, true);
  (*staff)->fichier.IsHideDynamic = 1;  // six of seven shown: the item is unchecked
  MenuRecord* menu = ConstruitMenuPortee(&doc, staff);
  EXPECT_FALSE(IsItemChecked(menu, 14));
  DisposeMenu(menu);
  // With only some displays shown, the item first shows all of them. Chosen again with all shown,
  // it hides them all. Toggling each display separately would keep a mixed state mixed.
  ChoixMenuPortee(&doc, staff, 14, 0);
  EXPECT_TRUE(GetAffichagesPortee(staff));
  EXPECT_EQ((*staff)->fichier.IsHideDynamic, 0);
  ChoixMenuPortee(&doc, staff, 14, 0);
  EXPECT_EQ((*staff)->fichier.IsHideLyric, 1);
  EXPECT_EQ((*staff)->fichier.IsHideFXProcessor, 1);
}

TEST_F(EntetesPortees, KindItemsGoToTheKind) {
  PorteeHandle staff = Portee(TypePorteeNotation);
  (*staff)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  auto** part = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
  // Comes after the part record is in place, since the menu's kind items work on that record. The
  // fixture's TearDown frees it.
  InstalleOpsTablature(staff);
  MenuRecord* menu = ConstruitMenuPortee(&doc, staff);
  const int16_t items = NbItems(menu);
  EXPECT_TRUE(IsItemChecked(menu, 13));
  EXPECT_TRUE(IsMenuItemEnabled(menu, 13));
  EXPECT_FALSE(IsMenuItemEnabled(menu, 12)) << "neither tablature nor notation shown";
  DisposeMenu(menu);
  // Item 18 is the third of the kind's own items. The last argument says how many of these the
  // menu had, here the total less the 15 common ones.
  ChoixMenuPortee(&doc, staff, 15 + 3, static_cast<int16_t>(items - 15));
  EXPECT_EQ((*part)->flags & 0x01, 0x01);
  // With only two kind items announced, the third is out of range, so the choice is ignored and
  // the flag keeps its value.
  ChoixMenuPortee(&doc, staff, 15 + 3, 2);  // past the kind's items
  EXPECT_EQ((*part)->flags & 0x01, 0x01);

  int16_t entry = 0;
  // The help list counts its entries from 0, and the kind's items begin at 16, so item 18 reads
  // entry 2.
  EXPECT_EQ(AideMenuPortee(staff, 18, &entry), 314);
  EXPECT_EQ(entry, 2);
}

// A notation staff's menu holds the chord-line section after the kind's twelve items, and its
// items run the chord line's commands (item 3 edits the line in the text editor).
std::vector<int32_t> gCommandesLigne;
TEST_F(EntetesPortees, ANotationStaffsMenuOffersTheChordLineSection) {
  RessourcesApplication res;
  PorteeHandle staff = Portee(TypePorteeNotation);
  (*staff)->fichier.IsChord = 1;
  MenuRecord* menu = ConstruitMenuPortee(&doc, staff);
  ASSERT_NE(menu, nullptr);
  char texte[256];
  // The section starts after 15 common and 12 kind items, so its item n is menu item 27 + n: 28
  // for the first, 30 for the third.
  GetMenuItemTextUTF8(menu, 15 + 12 + 1, texte, sizeof texte);
  EXPECT_STREQ(texte, GetChaineMessage(19));
  GetMenuItemTextUTF8(menu, 15 + 12 + 3, texte, sizeof texte);
  EXPECT_STREQ(texte, GetChaineMessage(432));
  GetMenuItemTextUTF8(menu, 15 + 12 + kItemsMenuAccords + 1, texte, sizeof texte);
  EXPECT_STREQ(texte, GetChaineMessage(319)) << "the overlap report after the section";
  const int16_t items = static_cast<int16_t>(NbItems(menu) - 15);
  DisposeMenu(menu);
  EngineHooks h{};
  // The hook receives the number inside the section and not the menu item: items 30 and 35 arrive
  // as 3 and 8.
  h.commandeLigneAccords = [](PorteeHandle, int32_t n) { gCommandesLigne.push_back(n); };
  InstallEngineHooks(h);
  gCommandesLigne.clear();
  ChoixMenuPortee(&doc, staff, 15 + 12 + 3, items);
  ChoixMenuPortee(&doc, staff, 15 + 12 + 8, items);
  // Takes the hook away before the check, so a failure here cannot leave it installed for later
  // tests.
  InstallEngineHooks(EngineHooks{});
  EXPECT_EQ(gCommandesLigne, (std::vector<int32_t>{3, 8}));
}

TEST_F(EntetesPortees, EffectPopupSetsTheModeAndRemovesTheEffect) {
  RessourcesApplication res;
  PorteeHandle staff = Portee(TypePorteeNotation);
  (*staff)->effectCurves = IxelNewHandleClear(2 * sizeof(ParamEffetRecord), FourCC("cour"));
  auto* params = reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves);
  params[0].Type = FourCC("Revb");
  params[1].Type = FourCC("Echo");
  (*staff)->currentEffect = FourCC("Revb");

  // Modes, a separator, the eleven sound-effect curves of list 1140 (the MIDI ones only for a
  // MIDI staff), a separator, the five commands.
  gChoix = 2;
  EXPECT_TRUE(PopupEffetsPortee(staff, Point{10, 10}));
  // Three modes, a separator, eleven curves, a separator and five commands make 21 items. The test
  // stops on another size because the lines below index into the list, where entry 18 is menu item
  // 19.
  ASSERT_EQ(gTextes.size(), 3u + 1 + 11 + 1 + 5);
  EXPECT_EQ(gTextes[1], "Show velocities");
  EXPECT_EQ(gTextes[4], "Volume");
  EXPECT_EQ(gTextes[14], "Bass");
  EXPECT_EQ(gTextes[18], "Remove the current effect");
  EXPECT_EQ((*staff)->outputMode, 1);
  // Choosing a mode also clears the current effect, which is why it is set again before the remove
  // command is tried.
  EXPECT_EQ((*staff)->currentEffect, 0u);

  // The remove command drops the current effect's record only.
  (*staff)->currentEffect = FourCC("Revb");
  gChoix = 19;
  EXPECT_TRUE(PopupEffetsPortee(staff, Point{10, 10}));
  EXPECT_EQ((*staff)->outputMode, 0);
  EXPECT_EQ(TrouveParamEffetPortee(staff, FourCC("Revb")), -1);
  // Echo moves from index 1 to 0, which shows that the removed record's place was closed up.
  EXPECT_EQ(TrouveParamEffetPortee(staff, FourCC("Echo")), 0);

  gChoix = 0;
  EXPECT_FALSE(PopupEffetsPortee(staff, Point{10, 10}));
}

// While the staff pop-up is tracked, the menu help of its kind's items (item 16 on) reads
// the kind's own list: 312 for a note staff, 313 for a drum staff; the common items and other
// menus are left as they are, and the hook is taken away once the menu has closed.
void (*gHookAide)(int16_t*, int16_t*) = nullptr;
// One {menu, item} pair per call, as the help hook leaves it.
std::vector<std::vector<int16_t>> gAidesVues;

TEST_F(EntetesPortees, WhileItsPopupIsTrackedTheHelpOfAKindsItemsReadsTheKindsList) {
  EngineHooks hooks{};
  // Keeps the function that the engine installs, so the menu callback can call it as the menu
  // system would. Removing the hook stores null here, which the last check in the loop relies on.
  hooks.poseHookAideMenu = [](void (*h)(int16_t*, int16_t*)) { gHookAide = h; };
  InstallEngineHooks(hooks);
  RappelsPorteesParticulieres r{};
  r.suitMenu = [](MenuRecord*, Point) {
    gAidesVues.clear();
    // Menu 301 is the staff pop-up and 130 another menu. Item 2 is a common one, 16 and 18 are the
    // kind's own.
    for (const int16_t m : {301, 130})
      for (const int16_t item : {2, 16, 18}) {
        // The hook writes its answer through the pointers, so it gets copies and the loop values
        // stay intact.
        int16_t menu = m, n = item;
        if (gHookAide != nullptr) gHookAide(&menu, &n);
        gAidesVues.push_back({menu, n});
      }
    return 0;
  };
  InstalleRappelsPorteesParticulieres(r);
  struct Case {
    int32_t kind;
    int16_t list;
  };
  for (const Case c : {Case{TypePorteeNotation, 312}, Case{TypePorteeBatterie, 313}}) {
    SCOPED_TRACE(c.kind);
    PorteeHandle staff = Portee(c.kind);
    MenuPortee(&doc, staff, Point{100, 100});
    // The hook names a list by its number less 10000: 312 becomes -9688. The item becomes a
    // position counted from 0, so 16 and 18 turn into 0 and 2.
    const int16_t l = static_cast<int16_t>(c.list - 10000);
    const std::vector<std::vector<int16_t>> attendu = {{301, 2}, {l, 0}, {l, 2}, {130, 2}, {130, 16}, {130, 18}};
    EXPECT_EQ(gAidesVues, attendu);
    EXPECT_EQ(gHookAide, nullptr);
  }
  InstallEngineHooks(EngineHooks{});
}

}  // namespace

namespace {

TEST_F(EntetesPortees, TheIconColumnAndTheHeaderBandFollowTheIconSize) {
  PorteeHandle staff = Portee(TypePorteeNotation);
  (*staff)->shown = 1;
  (*staff)->headerWidth = 50;
  // Top, left, bottom, right: the view starts at 10 and ends at 900 horizontally, and both values
  // return in the rectangle checked below.
  doc.rectVue = Rect{0, 10, 400, 900};
  for (const bool grandes : {false, true}) {
    SetIconeZoomAffichee(grandes);
    // The column is 12 wide with small icons and 24 with large ones, so the left edge falls at 72
    // or 84.
    const int16_t colonne = grandes ? 24 : 12;
    Rect r{};
    GetRectEnteteIconesPortee(&doc, &r);
    EXPECT_EQ(r.left, 10 + 50 + colonne);
    EXPECT_EQ(r.right, 900);
    // The band: the last two pixels of the header rectangle.
    const struct {
      // The frame's bottom is 200 and does not belong to it, so only 198 and 199 are in the band,
      // whatever the icon size.
      int16_t v;
      bool in;
    } cas[] = {{197, false}, {198, true}, {199, true}, {200, false}};
    for (const auto& c : cas) EXPECT_EQ(EstDansBandeEntetePortee(&doc, c.v, staff, 0), c.in) << c.v;
  }
  // The icon size is a shared setting, so it is put back to small for the tests that follow.
  SetIconeZoomAffichee(false);
  // An empty header rectangle counts as the 16 x 16 square at its corner.
  (*staff)->frame = Rect{100, 40, 100, 40};
  // The square runs from 100 to 116, so its last two pixels are 114 and 115, while 99 lies above
  // it.
  EXPECT_TRUE(EstDansBandeEntetePortee(&doc, 115, staff, 0));
  EXPECT_FALSE(EstDansBandeEntetePortee(&doc, 99, staff, 0));
}

}  // namespace
