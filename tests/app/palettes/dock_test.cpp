// The Dock's content: icon states read from the palettes, the sections a bar gets for the
// current tool, section lengths, and the synchronisation after a palette change.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/DockLayout.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "engine/hooks/ServicesDocuments.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// Keyed by palette id and item number; this is what the palettes answer in these tests. It is
// shared because the callbacks are plain functions with no object to read from.
std::map<std::pair<int16_t, int16_t>, int16_t>& Etats() {
  static std::map<std::pair<int16_t, int16_t>, int16_t> etats;
  return etats;
}

// A callback receives the item but not the palette, so each id gets a function of its own with the
// id built in.
template <int16_t Id>
int16_t EtatTable(int16_t item) {
  // Looked up with find, so asking about an unknown item gives 0 and adds no entry.
  auto it = Etats().find({Id, item});
  return it != Etats().end() ? it->second : 0;
}

// The fold compares id with each of Ids in turn and keeps the address of the matching function:
// 6002 gives EtatTable<6002>. An id not in the sequence gives null, so the sequence must hold
// every id SetUp creates.
template <int16_t... Ids>
ProcPaletteEtatItem EtatDe(int16_t id, std::integer_sequence<int16_t, Ids...>) {
  ProcPaletteEtatItem found = nullptr;
  ((found = id == Ids ? &EtatTable<Ids> : found), ...);
  return found;
}

// A palette window of 64 plain items, so that items can be hidden or disabled.
DialogPtr FenetreItems(PaletteRecord* p) {
  constexpr int16_t n = 64;
  // A count word, then 14 bytes an item: 4 reserved, 8 for the rectangle, then type and data
  // length. That is 2 + 64 * 14 = 898 bytes, zeroed, so only bytes that are not 0 are written
  // below.
  Handle ditl = NewHandleClear(2 + n * 14);
  auto* b = reinterpret_cast<uint8_t*>(*ditl);
  b[0] = 0;
  // The format stores the count less one, 63 here.
  b[1] = n - 1;
  for (int16_t i = 0; i < n; ++i) {
    uint8_t* e = b + 2 + i * 14;
    // Low bytes of big-endian words. Item i is a strip one pixel high and 10 wide in row i, so all
    // 64 lie inside the window of 100 x 100 until a test hides one.
    e[5] = static_cast<uint8_t>(i);  // top
    e[9] = static_cast<uint8_t>(i + 1);  // bottom
    e[11] = 10;  // right
  }
  Rect r{0, 0, 100, 100};
  return NewDialog(nullptr, &r, "", false, 2, kInFront, false, p, ditl);
}

class Dock : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table outlives a test, so answers from the one before must go.
    Etats().clear();
    for (int16_t id : {6000, 6001, 6002, 6003, 6004, 6005, 6006, 6009, 6012, 6013, 6014, 6015, 6017, 6018, 6019,
                       6020, 6023, 6026, 6032, 6034}) {
      PaletteRecord p{};
      p.Id = id;
      p.ProcEtatItem = EtatDe(id, std::integer_sequence<int16_t, 6000, 6001, 6002, 6003, 6004, 6005, 6006, 6009, 6012,
                                                          6013, 6014, 6015, 6017, 6018, 6019, 6020, 6023, 6026, 6032,
                                                          6034>{});
      palettes_.push_back(p);
    }
    // Only after the vector is complete: the list holds the records' addresses, and a later
    // push_back could move them.
    for (PaletteRecord& p : palettes_) AjoutePaletteListe(&p);
  }
  void TearDown() override {
    // A window opened by a test is closed before its record leaves the list.
    for (PaletteRecord& p : palettes_) {
      if (p.Fenetre != nullptr) DisposeDialog(p.Fenetre);
      RetirePaletteListe(&p);
    }
    *DockSelectedPenVariable() = 0;
  }
  PaletteRecord* Palette(int16_t id) { return TrouvePalette(id); }
  static void Refresh(uint32_t id) { DockRefreshIconState(DockFindIcon(id)); }
  // A section without definition appears as 0. A group that is absent gives an empty list, just
  // like one without sections, as the layout drops empty groups.
  static std::vector<uint32_t> SectionIds(DockBar* bar, uint32_t group) {
    std::vector<uint32_t> ids;
    DockGroup* g = DockFindGroupById(bar, group);
    for (int16_t s = 0; g != nullptr && s < g->sectionCount; ++s)
      ids.push_back(g->sections[s].def != nullptr ? g->sections[s].def->id : 0);
    return ids;
  }
  std::vector<PaletteRecord> palettes_;
};

TEST_F(Dock, CatalogueHoldsEveryIconAndFindsSubIcons) {
  DockIconDef* c = DockCatalogue();
  int n = 0;
  while (c[n].id != 0) ++n;
  EXPECT_EQ(n, kDockCatalogueSize);
  EXPECT_EQ(c[0].id, 452u);
  // The button setting is an index into the catalogue, not an id: entry 6 has id 458.
  EXPECT_EQ(c[GetDockSettings()->button].id, 458u);
  EXPECT_EQ(GetDockSettings()->button, 6);
  // 172 has 30 sub-icons: 172..201, item 4 on.
  DockIconDef* sub = DockFindIcon(190);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->id, 190u);
  // 190 is 18 places after 172, whose item is 4, so item 22.
  EXPECT_EQ(sub->item, 4 + 18);
  EXPECT_EQ(sub->paletteId, 6013);
  EXPECT_EQ(DockFindIcon(201)->paletteId, 6013);
  // The run ends at 201; 202 is an ordinary entry.
  EXPECT_EQ(DockFindIcon(202)->subIconCount, 0);
  EXPECT_EQ(DockFindIcon(999), nullptr);
  EXPECT_STREQ(DockFindIcon(1)->imageName, "ActionColor/pen.png");
  EXPECT_STREQ(DockFindIcon(127)->imageName, "@+10");
}

TEST_F(Dock, IconStateFollowsThePaletteItem) {
  struct Cas {
    uint32_t icon;
    int16_t etat;       // what the palette's callback gives
    bool disabled;
    bool outside;
    uint16_t state;
    int16_t value;
  } cas[] = {
      {4, 0, false, false, kDockAvailable, 0},
      {4, 3, false, false, kDockAvailable | kDockSelected, 2},
      {10, 3, false, false, kDockAvailable, 2},  // no selected state shown
      {4, -3, false, false, 0, 0},
      {4, -4, false, false, kDockAvailable | kDockSelected, -5},
      {4, 3, true, false, 0, 0},   // -1: disabled
      {4, 3, false, true, 0, 0},   // -2: outside the visible area
      {452, 5, false, false, 0, 0},  // a decoration
  };
  // An answer n that selects gives the value n - 1: 3 gives 2 and -4 gives -5. The answers 0 and
  // -3 both give 0, the first available, the second not.
  for (const Cas& c : cas) {
    DockIconDef* icon = DockFindIcon(c.icon);
    // The decoration has no palette, so 6000 stands in to give the case a place for its answer.
    PaletteRecord* p = Palette(icon->paletteId != 0 ? icon->paletteId : 6000);
    Etats()[{p->Id, icon->item}] = c.etat;
    if ((c.disabled || c.outside) && p->Fenetre == nullptr) p->Fenetre = FenetreItems(p);
    if (p->Fenetre != nullptr) {
      // Once made, the window stays for later cases, so both properties are set each time;
      // otherwise an item disabled in one case would still be so in the next.
      ActiveItem(p->Fenetre, icon->item, c.disabled ? 0 : 1);
      MontreItem(p->Fenetre, icon->item, !c.outside);
    }
    // Set beforehand to show that a refresh replaces the available and selected bits but keeps the
    // hovered one.
    icon->state = kDockHovered;
    DockRefreshIconState(icon);
    EXPECT_EQ(icon->state, c.state | kDockHovered) << c.icon << " " << c.etat;
    EXPECT_EQ(icon->currentValue, c.value) << c.icon << " " << c.etat;
    // The catalogue is shared with the other tests.
    icon->state = 0;
  }
  // A palette without state callback: available, never selected.
  if (Palette(6000)->Fenetre != nullptr) DisposeDialog(Palette(6000)->Fenetre);
  // Cleared after the window is closed, or TearDown would dispose of it a second time.
  Palette(6000)->Fenetre = nullptr;
  Palette(6000)->ProcEtatItem = nullptr;
  Refresh(4);
  EXPECT_EQ(DockFindIcon(4)->state, kDockAvailable);
}

TEST_F(Dock, APenIsSelectedOnlyWhileTheSelectedPenIsItsVariant) {
  // Icons 1 to 3 all stand for this one item, which is on throughout. With pen 2 only icon 3, of
  // variant 2, is selected.
  Etats()[{6000, 2}] = 1;
  for (int16_t pen : {0, 2}) {
    *DockSelectedPenVariable() = pen;
    for (uint32_t id : {1u, 2u, 3u}) {
      Refresh(id);
      bool selected = DockFindIcon(id)->state & kDockSelected;
      EXPECT_EQ(selected, int16_t(id - 1) == pen) << id << " with pen " << pen;
      EXPECT_TRUE(DockFindIcon(id)->state & kDockAvailable);
    }
  }
}

TEST_F(Dock, SectionsCountOnlyAvailableIconsAndPairHalfSizeOnes) {
  // Icons 74-77 are half size, 62-70 full size.
  Etats()[{6002, 15}] = -1;  // icon 75 disabled
  struct Cas {
    std::vector<uint32_t> icons;
    int16_t cells;
    int32_t length;
  } cas[] = {
      {{74, 76}, 2, 500},
      {{74, 76, 77}, 3, 1000},
      {{74, 62}, 2, 1500},
      {{74, 62, 76}, 3, 2000},
      {{75}, 0, 0},             // unavailable: no cell, the section stays
      {{74, 75, 76}, 2, 500},   // the hidden icon does not break the pair
      {{999, 62}, 1, 1000},     // an id outside the catalogue adds nothing
      {{172}, 30, 7500},        // a generated entry by its sub-icons, in pairs
  };
  // Two half-size icons stack in one column of 500, so 74 and 76 take 500 and a third starts a new
  // column. A full-size icon ends the pair: 74, 62, 76 is 500 + 1000 + 500 = 2000. The 30
  // sub-icons make 15 columns, 7500.
  for (const Cas& c : cas) {
    for (uint32_t id : c.icons) {
      DockIconDef* e = DockFindIcon(id);
      // Unknown ids have nothing to refresh, and an entry with sub-icons takes part only through
      // them; those are refreshed below.
      if (e != nullptr && e->subIconCount == 0) Refresh(id);
    }
    for (uint32_t n = 0; n < 30; ++n) Refresh(172 + n);
    // the groups filled for the current tool, before the layout drops the empty ones
    auto* bar = reinterpret_cast<DockBar*>(IxelNewPtrClear(sizeof(DockBar), FourCC("dgib")));
    ASSERT_NE(bar, nullptr);
    DockFillContent(bar);
    std::vector<uint32_t> list = c.icons;
    list.push_back(0);
    DockGroup* g = DockFindGroupById(bar, 4);
    // The group may hold sections already, so only the growth is compared.
    int32_t before = g->contentLength;
    // 99 matches no section definition: the section is added all the same, with a null def. The
    // list must end with 0.
    DockFillGroupSection(bar, 4, 99, list.data());
    // Taken after the filling, which may have moved the array. For the same reason the cells'
    // links are compared with this final address.
    DockSection& s = g->sections[g->sectionCount - 1];
    EXPECT_EQ(s.def, nullptr);
    EXPECT_EQ(s.cellCount, c.cells) << c.icons[0];
    EXPECT_EQ(s.contentLength, c.length) << c.icons[0];
    EXPECT_EQ(g->contentLength - before, c.length);
    for (int16_t k = 0; k < s.cellCount; ++k) EXPECT_EQ(s.cells[k].section, &s);
    DisposeDockBar(bar);
  }
}

TEST_F(Dock, TheCurrentToolChoosesTheLowerGroups) {
  struct Cas {
    const char* what;
    std::vector<std::pair<std::pair<int16_t, int16_t>, int16_t>> etats;
    int16_t pen;
    std::vector<uint32_t> group3, group4;
  } cas[] = {
      {"no tool", {}, 0, {}, {}},
      {"pen 1", {{{6000, 2}, 1}}, 0, {10, 8, 9}, {11, 13, 18, 17, 14, 15, 16}},
      {"pen 1, a rest and no note value", {{{6000, 2}, 1}, {{6004, 2}, 1}}, 0, {10, 8, 9}, {12}},
      {"pen 1, a rest and a note value", {{{6000, 2}, 1}, {{6004, 2}, 1}, {{6002, 6}, 1}}, 0, {10, 8, 9},
       {11, 13, 18, 17, 14, 15, 16}},
      {"pen 1 on tablature 3 and plainchant", {{{6000, 2}, 1}, {{6032, 0}, 3}, {{6019, 0}, 1}}, 0,
       {10, 8, 9, 28, 29}, {11, 13, 18, 17, 14, 15, 16}},
      {"pen 1 on tablature 2", {{{6000, 2}, 1}, {{6032, 0}, 2}}, 0, {10, 8, 9, 27}, {11, 13, 18, 17, 14, 15, 16}},
      {"pen 2", {{{6000, 2}, 1}}, 1, {22, 19, 20, 21}, {}},
      {"pen 3", {{{6000, 2}, 1}}, 2, {23, 24, 25}, {}},
      {"inject and a rest", {{{6000, 5}, 1}, {{6004, 3}, 1}}, 0, {10, 8}, {12}},
      {"inject", {{{6000, 5}, 1}}, 0, {10, 8}, {11, 13, 18, 14, 15, 16}},
  };
  // Item 2 of 6000 is the pen, refined by the selected pen variable, and item 5 is inject. A rest
  // alone reduces group 4 to section 12, but a note value beside it brings back the full set.
  // Inject leaves out sections 9 and 17. The order of the ids counts too.
  for (const Cas& c : cas) {
    Etats().clear();
    for (const auto& e : c.etats) Etats()[e.first] = e.second;
    *DockSelectedPenVariable() = c.pen;
    DockBar* bar = NewDockBar(1000, 137, kDockTop, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SectionIds(bar, 1), (std::vector<uint32_t>{1})) << c.what;
    EXPECT_EQ(SectionIds(bar, 2), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7})) << c.what;
    EXPECT_EQ(SectionIds(bar, 3), c.group3) << c.what;
    EXPECT_EQ(SectionIds(bar, 4), c.group4) << c.what;
    // Opening a bar puts it on the list and closing takes it off, so each case starts with an
    // empty list.
    EXPECT_EQ(DockBarList()->bar, bar);
    CloseDockBar(bar);
    EXPECT_EQ(DockBarList(), nullptr);
  }
}

TEST_F(Dock, TheMicrotonalSectionFollowsTheEffectNumber) {
  Etats()[{6000, 2}] = 1;
  for (int16_t effect : {0, 1, 2, 7}) {
    SetModeAffichageMicrotonal(effect);
    DockBar* bar = NewDockBar(1000, 137, kDockTop, nullptr);
    DockSection* s = DockFindSectionById(bar, 17);
    ASSERT_NE(s, nullptr);
    // 292 and 299 (variant images), then the display mode and the marks of the effect.
    uint32_t mode = 302 + static_cast<uint32_t>(effect <= 2 ? effect : 3);
    EXPECT_TRUE(DockBarHasIcon(bar, mode)) << effect;
    EXPECT_EQ(GetModeAffichageMicrotonal(), effect);
    CloseDockBar(bar);
  }
}

TEST_F(Dock, AValueChangeRedrawsCellsAndAnAvailabilityChangeRebuilds) {
  Etats()[{6000, 2}] = 1;
  Etats()[{6012, 20}] = 1;
  // Passed explicitly so the test can reach its busy flag. It lives on the stack, so the bar is
  // closed before the function ends.
  DockResources res{nullptr, DockGroupDefs(), DockSectionDefs(), DockCatalogue(), DockAnimDefs(), nullptr, 0, nullptr};
  DockBar* bar = NewDockBar(1000, 137, kDockTop, &res);
  ASSERT_EQ(DockBarList()->bar, bar);
  // The array's address tells whether the bar was rebuilt: the same pointer means the layout was
  // kept.
  DockGroup* groups = bar->groups;
  DockSection* look = DockFindSectionById(bar, 18);
  ASSERT_NE(look, nullptr);
  int16_t cells = look->cellCount;
  EXPECT_TRUE(DockBarHasIcon(bar, 98));

  // The stem item's value only: the same layout, the icon's value updated.
  Etats()[{6012, 20}] = 3;
  // The answer went from 1 to 3, so the value goes from 0 to 2. The item was available before and
  // still is, so no cell comes or goes.
  DockSyncPalette(6012, false);
  EXPECT_EQ(bar->groups, groups);
  EXPECT_EQ(DockFindIcon(116)->currentValue, 2);

  // Nothing changed: nothing happens, unless forced.
  DockSyncPalette(-1, false);
  EXPECT_EQ(bar->groups, groups);

  // A note head disabled: the bar is rebuilt in place without it.
  Palette(6012)->Fenetre = FenetreItems(Palette(6012));
  // Item 2 is icon 98 in this palette. It loses its cell, and section 18 is one shorter.
  ActiveItem(Palette(6012)->Fenetre, 2, 0);
  DockSyncPalette(6012, false);
  // The record keeps its address while its content is replaced, so each new group must be linked
  // to it.
  EXPECT_EQ(DockBarList()->bar, bar);
  EXPECT_NE(bar->groups, groups);
  EXPECT_FALSE(DockBarHasIcon(bar, 98));
  EXPECT_EQ(DockFindSectionById(bar, 18)->cellCount, cells - 1);
  for (int16_t g = 0; g < bar->groupCount; ++g) EXPECT_EQ(bar->groups[g].bar, bar);

  // A busy Dock is left alone.
  groups = bar->groups;
  bar->resources->busy = 1;
  // Even a forced refresh waits while busy is set. The same call rebuilds as soon as it is
  // cleared, though no state has changed.
  DockSyncPalette(-1, true);
  EXPECT_EQ(bar->groups, groups);
  bar->resources->busy = 0;
  DockSyncPalette(-1, true);
  EXPECT_NE(bar->groups, groups);

  // The engine's refresh reaches it once installed.
  InstalleServicesDock();
  ActiveItem(Palette(6012)->Fenetre, 2, 1);
  // Takes the long way round, through the engine's service, and has to bring back the icon that
  // was disabled above.
  RafraichitDock(-1, 0);
  EXPECT_TRUE(DockBarHasIcon(bar, 98));

  int32_t position = -1, thickness = -1;
  DockGetGeometry(bar, &position, &thickness);
  EXPECT_EQ(thickness, 137);
  CloseDockBar(bar);
  EXPECT_EQ(DockBarList(), nullptr);
}

TEST_F(Dock, ThePaletteModeGreysTheBarAndScrollingIsReported) {
  DockBar* bar = NewDockBar(1000, 137, kDockTop, nullptr);
  SetModePalettes(0);
  EXPECT_EQ(bar->active, 0);
  SetModePalettes(1);
  EXPECT_EQ(bar->active, 1);
  EXPECT_FALSE(DockIsScrolling());
  ASSERT_GT(bar->groupCount, 0);
  // One moving group is enough, and a negative velocity counts as movement.
  bar->groups[bar->groupCount - 1].velocity = -3;
  EXPECT_TRUE(DockIsScrolling());
  CloseDockBar(bar);
  // The moving group went with its bar, and with no bar open nothing scrolls.
  EXPECT_FALSE(DockIsScrolling());
}

TEST_F(Dock, DeselectingAPaletteClearsItsCellsOnly) {
  Etats()[{6000, 2}] = 1;
  Etats()[{6002, 6}] = 1;
  Etats()[{6004, 2}] = 1;
  DockBar* bar = NewDockBar(1000, 137, kDockTop, nullptr);
  ASSERT_TRUE(DockIsIconActive(66));
  // 66 belongs to palette 6002 and 87 to 6004. Only the first loses its mark, although the
  // palettes' own answers are unchanged.
  DockDeselectPalette(bar, 6002);
  EXPECT_FALSE(DockIsIconActive(66));
  EXPECT_TRUE(DockIsIconActive(87));
  // The list ends with 0 and one active icon is enough: 87 still is.
  EXPECT_TRUE(DockAnyIconActive(std::vector<uint32_t>{66, 87, 0}.data()));
  CloseDockBar(bar);
}

}  // namespace

namespace {

TEST(DockSettings, AreTheGeneralPreferencesDockKeys) {
  DockSettings* s = GetDockSettings();
  EXPECT_EQ(s->button, 6);
  EXPECT_EQ(s->animKind, 2);
  EXPECT_FLOAT_EQ(s->animOpacity, 0.4f);
  EXPECT_FLOAT_EQ(s->animSpeed, 1.0f);
  EXPECT_FLOAT_EQ(s->saturation, 0.4f);
  EXPECT_FLOAT_EQ(s->groupLightness, 0.5f);
  EXPECT_EQ(s->position, kDockTop);
  EXPECT_EQ(s->height, 137);
  // Opacity is written in hundredths, 55 for 0.55; speed, saturation and lightness are in
  // thousandths, 250 for 0.25.
  const std::string texte =
      "\nDebutPref \nDockButton 3 \nDockAnimOpacity 55 \nDockAnimSpeed 250 \nDockSaturation 900 \n"
      "DockGroupLightness 1000 \nDockPosition 3 \nDockHeight 72 \nDockAnimKind 1 \nFinPref \n";
  ASSERT_TRUE(LitTexteReglagesGeneraux(texte.data(), texte.size()));
  EXPECT_EQ(s->button, 3);
  EXPECT_FLOAT_EQ(s->animOpacity, 0.55f);
  EXPECT_FLOAT_EQ(s->animSpeed, 0.25f);
  EXPECT_FLOAT_EQ(s->saturation, 0.9f);
  EXPECT_FLOAT_EQ(s->groupLightness, 1.0f);
  EXPECT_EQ(s->position, kDockBottom);
  EXPECT_EQ(s->height, 72);
  EXPECT_EQ(s->animKind, 1);
  // Changed through the pointer, with no call to announce it: the text written next must read the
  // live settings.
  s->height = 288;
  Handle h = TexteBlocReglagesGeneraux();
  ASSERT_NE(h, nullptr);
  // The handle's size gives the length, so no closing zero is needed.
  std::string ecrit(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  EXPECT_NE(ecrit.find("DockHeight 288"), std::string::npos);
  EXPECT_NE(ecrit.find("DockAnimOpacity 55"), std::string::npos);
  // Puts the defaults back, because later tests share these settings.
  InitDockSettings();
  EXPECT_EQ(s->height, 137);
  EXPECT_EQ(s->button, 6);
}

}  // namespace
