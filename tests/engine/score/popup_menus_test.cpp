/*
 * Checks popup menus built from string lists, menu copies, themed dialog items and the choices
 * offered on a click. No real menu is tracked: SetPopupScript installs Regarde, which records the
 * menu's state in a Suivi and returns the answer set there. The lists live in a private resource
 * file that the fixture creates, and mouse, buttons and Shift are simulated. Much of this state is
 * global, so tests put back what they change.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/Curseurs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/selection/Selection.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/platform/PlatformInput.h"

namespace {
// Serves as the list's resource id and as the popup's menu id.
constexpr int16_t kListe = 30000;

// A resource file of its own in a private folder, holding one string list.
class PopupMenus : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  int16_t ref = -1;
  void SetUp() override {
    InitMenus();
    std::string path = dossier.Sub("Popups.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), 0);
    ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
    Chaines(kListe, {"Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Sept", "Huit", "Neuf", "Dix"});
    // Point takes the vertical coordinate first: the mouse is at 100 down and 200 across.
    UpdatePlatformInputState(0, Point{100, 200}, 0);
  }
  void TearDown() override {
    // The script holds a pointer to a Suivi local to the test, so it must be removed once the test
    // ends.
    SetPopupScript(nullptr, nullptr);
    CloseResFile(ref);
  }
  // Builds the STR# layout: a two-byte count, high byte first, then each string behind a length
  // byte. {"Edit", "Select"} becomes 0, 2, 4, Edit, 6, Select, 14 bytes in all. A string must stay
  // within 255 bytes to fit its length byte.
  void Chaines(int16_t id, std::vector<const char*> textes) {
    std::vector<uint8_t> data{static_cast<uint8_t>(textes.size() >> 8), static_cast<uint8_t>(textes.size())};
    for (const char* t : textes) {
      data.push_back(static_cast<uint8_t>(std::strlen(t)));
      data.insert(data.end(), t, t + std::strlen(t));
    }
    Handle h = IxelNewHandle(static_cast<int32_t>(data.size()), FourCC("STR#"));
    std::memcpy(*h, data.data(), data.size());
    // AddResource writes to the current resource file, so the private one is selected first. The
    // handle then belongs to the resource file and is not disposed here.
    UseResFile(ref);
    AddResource(h, FourCC("STR#"), id, "");
  }
};

// What the popup saw when it was tracked, and the answer it gives.
struct Suivi {
  int32_t reponse = 0;
  int16_t top = 0, left = 0, item = 0;
  std::vector<bool> coches, actifs, flags;
  int16_t nb = 0;
};

int32_t Regarde(MenuRef menu, int16_t top, int16_t left, int16_t item, void* user) {
  Suivi* s = static_cast<Suivi*>(user);
  s->top = top;
  s->left = left;
  s->item = item;
  s->nb = CountMenuItems(menu);
  s->coches.clear();
  s->actifs.clear();
  s->flags.clear();
  // Menu items count from 1 and the vectors from 0, so item 4 is found at index 3.
  for (int16_t i = 1; i <= s->nb; i++) {
    s->coches.push_back(IsItemChecked(menu, i));
    s->actifs.push_back(IsMenuItemEnabled(menu, i));
    s->flags.push_back(EstItemPopupActif(menu, i));
  }
  return s->reponse;
}
}  // namespace

TEST_F(PopupMenus, StringListPopupsCheckDisableAndTrack) {
  Suivi s;
  // The answer packs the menu id in the high word and the chosen item in the low word; 0 stands
  // for a dismissed popup.
  s.reponse = (kListe << 16) | 3;
  SetPopupScript(Regarde, &s);
  int32_t curseur = GetNbActualisationsCurseurVue();
  EXPECT_EQ(PopupListeChaines(kListe, 4), 3);
  EXPECT_EQ(GetMenuChoixPopup(), kListe);
  EXPECT_EQ(s.nb, 10);
  EXPECT_TRUE(s.coches[3]);
  EXPECT_EQ(s.item, 4);
  // The popup opens 4 pixels to the right of the mouse, which is at 200.
  EXPECT_EQ(s.left, 204);
  EXPECT_EQ(GetNbActualisationsCurseurVue(), curseur + 1);
  EXPECT_EQ(GetMenuHandle(kListe), nullptr);  // taken out of the menu list

  // The top bit changes only where the popup opens: item 4 keeps its check mark. The cast is
  // needed because 0x8004 does not fit a positive int16_t.
  PopupListeChaines(kListe, static_cast<int16_t>(0x8000 | 4));
  EXPECT_EQ(s.item, 1);  // no current item: item 1 under the mouse
  EXPECT_TRUE(s.coches[3]);

  s.reponse = 0;
  // Bit 0 stands for item 1, so 0x5 enables items 1 and 3.
  EXPECT_EQ(PopupListeChainesMasque(kListe, 0, 0x5), 0);
  EXPECT_EQ(s.item, 1);
  EXPECT_EQ(s.actifs, (std::vector<bool>{true, false, true, false, false, false, false, false, false, false}));
  EXPECT_EQ(s.flags, s.actifs);

  // 0x302 has bits 1, 8 and 9 set, which checks items 2, 9 and 10. The byte variant below reads
  // only 0x02 and checks item 2 alone.
  PopupListeChainesCoches(kListe, 0x302);
  EXPECT_EQ(s.item, 1);
  EXPECT_EQ(s.coches, (std::vector<bool>{false, true, false, false, false, false, false, false, true, true}));
  PopupListeChainesOctet(kListe, 0x302);
  EXPECT_EQ(s.coches, (std::vector<bool>{false, true, false, false, false, false, false, false, false, false}));
}

TEST_F(PopupMenus, PendingChecksAndDisablesGoToTheNextPopupOnly) {
  Suivi s;
  SetPopupScript(Regarde, &s);
  CochePopupSuivant(2);
  AjouteItemMenuInactif(5);
  PopupListeChaines(kListe, 0);
  EXPECT_TRUE(s.coches[1]);
  EXPECT_FALSE(s.actifs[4]);
  EXPECT_FALSE(s.flags[4]);
  EXPECT_TRUE(s.flags[3]);
  // Both requests were used up by the popup before, so this one opens with neither.
  PopupListeChaines(kListe, 0);
  EXPECT_FALSE(s.coches[1]);
  EXPECT_TRUE(s.actifs[4]);
}

TEST_F(PopupMenus, MissingListsAndMenus) {
  Suivi s;
  SetPopupScript(Regarde, &s);
  EXPECT_EQ(LargeurListeChaines(31000), 0);
  EXPECT_EQ(PopupListeChaines(31000, 1), 0);
  // Regarde would have stored a count, so 0 shows that no popup was tracked for the missing list.
  EXPECT_EQ(s.nb, 0);
  EXPECT_EQ(PopupCopieMenu(999), -1);
  EXPECT_GE(LargeurListeChaines(kListe), 100);
}

TEST_F(PopupMenus, CopyOfAMenuKeepsItsDisabledItems) {
  MenuRef source = NewMenu(128, "Edition");
  for (const char* t : {"Couper", "Copier", "Coller"}) AjouteItemMenu(source, t, false);
  DisableMenuItem(source, 2);
  InsertMenu(source, 0);
  Suivi s;
  s.reponse = 3;
  SetPopupScript(Regarde, &s);
  EXPECT_EQ(PopupCopieMenu(128), 3);
  EXPECT_EQ(s.nb, 3);
  EXPECT_EQ(s.actifs, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(GetMenuHandle(128), source);  // the source stays listed
  DisposeMenu(source);
}

TEST(PopupTracking, MovesUpToFitAndStopsAtTheScreenTop) {
  Rect ecran;
  GetScreenRect(&ecran);
  Suivi s;
  SetPopupScript(Regarde, &s);
  // Only 40 pixels remain below the mouse, so the popup has to move up to show its three items.
  UpdatePlatformInputState(0, Point{static_cast<int16_t>(ecran.bottom - 40), 10}, 0);
  Rect ancre{0, 10, 0, 50};
  MenuRef m = NewPopupTemp(&ancre, 7);
  for (int i = 0; i < 3; i++) AjouteItemMenu(m, "Item", false);
  EXPECT_EQ(TrackPopupTemp(m, 0), 0);
  EXPECT_EQ(s.item, 1);
  EXPECT_EQ(s.coches, (std::vector<bool>{false, false, false}));
  EXPECT_LE(s.top + m->menuHeight, ecran.bottom);
  EXPECT_GT(s.top, ecran.top);
  // Brings the menu to 203 items, far more than one column can hold.
  for (int i = 0; i < 200; i++) AjouteItemMenu(m, "Item", false);
  TrackPopupTemp(m, 2);  // long menus wrap into columns that fit below the top
  EXPECT_GE(s.top, ecran.top);
  EXPECT_LE(s.top + m->menuHeight, ecran.bottom);
  EXPECT_TRUE(s.coches[1]);
  DesactiveDernierItemMenu(m);
  EXPECT_FALSE(EstItemPopupActif(m, CountMenuItems(m)));
  DisposePopupTemp(m);
  EXPECT_EQ(GetMenuHandle(7), nullptr);
  // This test has no fixture to remove the script, and s is about to go out of scope.
  SetPopupScript(nullptr, nullptr);
}

static std::vector<std::string> SplitLogLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Only text closed by a newline counts as a line: "a\nb" gives just "a".
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST(PopupItems, HiddenItemsAreNotDrawnAndHoverChangesTheStyle) {
  DialogPtr d = testsupport::DialogOfUserItems(12);
  testsupport::SetItemRect(d, 4, Rect{10, 20, 30, 120});
  IxelDrawLogClear();
  DessineItemTheme(d, 4, "Choix");
  // The theme calls, without the drawing they do.
  std::string calls;
  for (std::string line : SplitLogLines(IxelDrawLogText()))
    if (line.rfind("DrawTheme", 0) == 0) calls += line + "\n";
  // The log prints left, top, right, bottom, while Rect is written top, left, bottom, right.
  EXPECT_EQ(calls, "DrawThemeButton 5 value 1 hilite 128 at 20 10 120 30\nDrawThemeTextBoxUTF8 \"Choix\" at 20 10\n");
  SetRedessinSurvolControle(true);
  d->window.hilited = 0;
  IxelDrawLogClear();
  DessineItemTheme(d, 4, "Choix");
  // 38 characters reach just past the highlight value; the position was already compared above.
  EXPECT_EQ(std::string(IxelDrawLogText()).substr(0, 38), "DrawThemeButton 5 value 0 hilite 192 a");
  IxelDrawLogClear();
  DessineItemPopup(d, 4, "Choix");
  EXPECT_EQ(std::string(IxelDrawLogText()).substr(0, 26), "DrawThemeButton 5 value 1 ");
  SetRedessinSurvolControle(false);
  MontreItem(d, 4, false);
  IxelDrawLogClear();
  DessineItemTheme(d, 4, "Choix");
  DessineItemPopup(d, 4, "Choix");
  // A left edge of 16000 counts as hidden as well, so no text may be drawn for it.
  Rect cache{0, 16000, 10, 16100};
  DessineTexteItem(&cache, "x", 0, false);
  EXPECT_STREQ(IxelDrawLogText(), "");
  IxelDisposeDialog(d);
}

namespace {
// The last menu help code the engine handed to the help palette.
int32_t gDerniereAide = 0;
int32_t GetDerniereAideMenu() { return gDerniereAide; }
}  // namespace

TEST(MenuHandlers, HelpPaletteHearsOpeningAndHover) {
  InitMenus();  // the menu list, whatever ran before
  EngineHooks aide{};
  aide.aideMenuPalette = [](int32_t code) { gDerniereAide = code; };
  InstallEngineHooks(aide);
  MenuRef m = NewMenu(130, "Outils");
  AjouteItemMenu(m, "Gomme", false);
  SetMenuItemCommandID(m, 1, FourCC("pref"));
  InsertMenu(m, 0);
  InstalleGestionMenu(130);
  // The handler only listens: it reports the event as not handled so that normal menu processing
  // goes on.
  EXPECT_EQ(SendMenuEvent(m, 4, 0), kEventNotHandledErr);
  EXPECT_EQ(GetDerniereAideMenu(), 130 * 65536);
  EXPECT_EQ(SendMenuEvent(m, 6, 1), kEventNotHandledErr);
  // The help code is the menu id in the high word plus the item, here 8519680 + 1; opening the
  // menu sends item 0.
  EXPECT_EQ(GetDerniereAideMenu(), 130 * 65536 + 1);
  // The item is recognised by its command id, whatever its text. An item or a menu that does not
  // exist gives false.
  EXPECT_TRUE(EstItemPreferences(130, 1));
  EXPECT_FALSE(EstItemPreferences(130, 2));
  EXPECT_FALSE(EstItemPreferences(131, 1));
  EffaceMarquesMenu(m, true, true);
  SetTexteItemMenuCF(m, "Crayon", 0);
  char texte[32];
  GetMenuItemTextUTF8(m, 1, texte, sizeof texte);
  EXPECT_STREQ(texte, "Crayon");
  DisposeMenu(m);
  InstallEngineHooks(EngineHooks{});
}

namespace {

// The click choices over lists of their own: the second button (or Shift) opens them, a
// dismissed popup gives -1, and without either the click count answers.
class ChoixClic : public PopupMenus {
 protected:
  void SetUp() override {
    // The base has to run first, because Chaines adds to the resource file it opens.
    PopupMenus::SetUp();
    Chaines(1029, {"Edit", "Select"});
    Chaines(1103, {"Edit object", "-", "No rotation", "Rotate 90"});
    avantTexte = IsUnicodeTextMode();
    SetUnicodeTextMode(true);
  }
  void TearDown() override {
    SetUnicodeTextMode(avantTexte);
    SetExtraClicks(-1);
    SetKeyCodeDown(kToucheShift, false);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    PopupMenus::TearDown();
  }
  bool avantTexte = false;
};

TEST_F(ChoixClic, TheSecondButtonPopsUpTheChoicesAndADismissalGivesMinusOne) {
  Suivi s;
  SetPopupScript(Regarde, &s);
  UpdatePlatformInputState(0, Point{100, 200}, 2);
  const struct {
    const char* nom;
    int16_t (*choix)();
    // The menu and item to answer with, then the result expected from the call. In the first list
    // item 1 gives 1 and item 2 gives 0, while a dismissal gives -1.
    int16_t menu, item, attendu;
    // The 12 of the list rows matches the two strings of list 1029 plus the ten of kListe.
    int16_t nbItems;
  } cas[] = {
      {"choice, first", [] { return AskChoiceOrDefault(0); }, 1029, 1, 1, 2},
      {"choice, other", [] { return AskChoiceOrDefault(0); }, 1029, 2, 0, 2},
      {"choice, none", [] { return AskChoiceOrDefault(0); }, 1029, 0, -1, 2},
      {"list, an item of the list", [] { return AskChoicePopupList(kListe, 3); }, 1029, 5, 5, 12},
      {"list, none", [] { return AskChoicePopupList(kListe, 3); }, 1029, 0, -1, 12},
      {"object", [] { return AskYesNoPopup(0); }, 1103, 3, 3, 4},
      {"object, none", [] { return AskYesNoPopup(0); }, 1103, 0, -1, 4},
      {"object, the caller's list", [] { return AskYesNoPopup(kListe); }, kListe, 7, 7, 10},
  };
  for (const auto& c : cas) {
    // A tracked popup lets the buttons go.
    UpdatePlatformInputState(0, Point{100, 200}, 2);
    // Cleared so that the count of the previous row cannot satisfy this one when no popup opens.
    s.nb = 0;
    s.reponse = c.item == 0 ? 0 : (c.menu << 16) | c.item;
    EXPECT_EQ(c.choix(), c.attendu) << c.nom;
    EXPECT_EQ(s.nb, c.nbItems) << c.nom;
  }
  // The given item of the choice list is checked, counted from the top of the popup.
  UpdatePlatformInputState(0, Point{100, 200}, 2);
  AskChoicePopupList(kListe, 3);
  EXPECT_EQ(s.coches, (std::vector<bool>{false, false, true, false, false, false, false, false, false, false, false,
                                         false}));
  // A popup of a list at a point, with its checks.
  const uint8_t coches[4] = {0, 1, 0, 1};
  s.reponse = (kListe << 16) | 4;
  EXPECT_EQ(PopupChaines(kListe, Point{10, 20}, coches, 4), 4);
  EXPECT_EQ(s.coches, (std::vector<bool>{false, true, false, true, false, false, false, false, false, false}));
  s.reponse = 0;
  // Here a dismissal gives -1, where PopupListeChainesMasque gave 0. A null check array with count
  // 0 is accepted.
  EXPECT_EQ(PopupChaines(kListe, Point{10, 20}, nullptr, 0), -1);
}

TEST_F(ChoixClic, WithoutTheSecondButtonTheClickCountAnswersAndShiftOnlyWithTheFlag) {
  Suivi s;
  s.reponse = (1029 << 16) | 1;
  SetPopupScript(Regarde, &s);
  UpdatePlatformInputState(0, Point{100, 200}, 1);
  for (int16_t extra : {0, 1, 2}) {
    SetExtraClicks(extra);
    // Any extra click answers 1, so 1 and 2 give the same result.
    const int16_t attendu = extra > 0 ? 1 : 0;
    EXPECT_EQ(AskChoiceOrDefault(1), attendu) << extra;
    EXPECT_EQ(AskChoicePopupList(kListe, 0), attendu) << extra;
    EXPECT_EQ(AskYesNoPopup(kListe), attendu) << extra;
  }
  // The script was ready to answer, so a count of 0 proves that no popup opened in any pass.
  EXPECT_EQ(s.nb, 0);
  // Shift opens the choice only when the caller asks for it.
  SetExtraClicks(0);
  SetKeyCodeDown(kToucheShift, true);
  EXPECT_EQ(AskChoiceOrDefault(0), 0);
  EXPECT_EQ(s.nb, 0);
  EXPECT_EQ(AskChoiceOrDefault(1), 1);
  EXPECT_EQ(s.nb, 2);
  EXPECT_EQ(GetMenuHandle(1029), nullptr);  // taken out of the menu list
  // Outside the wide-text mode the object popup is the choice with Shift.
  SetUnicodeTextMode(false);
  SetKeyCodeDown(kToucheShift, true);
  s.nb = 0;
  EXPECT_EQ(AskYesNoPopup(kListe), 1);
  // Two items and not ten: the caller's list is ignored in this mode, and the popup shows the two
  // choices of list 1029.
  EXPECT_EQ(s.nb, 2);
}

}  // namespace
