// The menu bar built from the language's resources: key equivalents, the preferences that
// change it, window digits and titles, key equivalents through the dispatch, web addresses.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <string>
#include <vector>

#include "app/palettes/PalettesUtilisateur.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/Evenements.h"
#include "app/shell/MenuBasesSons.h"
#include "app/shell/Menus.h"
#include "app/shell/ModeUnique.h"
#include "app/shell/Shell.h"
#include "app/shell/TableCommandes.h"
#include "engine/editing/Fenetres.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/language/Messages.h"
#include "jukebox/AlbumDat.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

int16_t Touche(int16_t menu, int16_t item) {
  int16_t key = 0;
  GetItemCmd(GetMenuHandle(menu), item, &key);
  return key;
}

uint8_t Modificateurs(int16_t menu, int16_t item) {
  uint8_t flags = 0;
  GetMenuItemModifiers(GetMenuHandle(menu), item, &flags);
  return flags;
}

std::vector<std::string> gAdresses;

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
    SetRaccourcisEtendus(false);
    SetPartitionMultiple(true);
    InitMenus();
    for (const char* file : {"English.rsr", "Francais.rsr"})
      refs_.push_back(OpenResFile((testsupport::BinaryDir() + "/resources/" + file).c_str()));
    UseResFile(refs_[0]);
  }
  void TearDown() override {
    SetRaccourcisEtendus(false);
    SetPartitionMultiple(true);
    SetOpenURLHandler(nullptr);
    testsupport::DefaitMenusEtFenetres();
    for (int16_t ref : refs_) CloseResFile(ref);
  }
  std::vector<int16_t> refs_;
};

TEST_F(Menus, TheBarHoldsTheMainMenusWithTheirKeysInBothLanguages) {
  for (size_t language = 0; language < refs_.size(); language++) {
    UseResFile(refs_[language]);
    ASSERT_TRUE(InstalleMenus()) << language;
    for (int16_t id = 1000; id <= 1012; id++) EXPECT_NE(GetMenuHandle(id), nullptr) << id;
    EXPECT_EQ(Touche(1001, 24), 'Q');
    EXPECT_EQ(Touche(1001, 1), 'N');
    EXPECT_EQ(Touche(1002, 1), 'Z');
    // Item 10 goes at every build, and the separator before it while no script item follows.
    EXPECT_EQ(CountMenuItems(GetMenuHandle(1009)), 8);
  }
  char title[256];
  TitreMenu(1001, title);
  EXPECT_STREQ(title, "Fichier");
}

TEST_F(Menus, ShiftAndAltRowsNeedTheExtendedShortcuts) {
  ASSERT_TRUE(InstalleMenus());
  int etendues = 0;
  char text[32], item[256];
  for (int16_t row = 0; row < kNbRaccourcis; row++) {
    const RaccourciMenu& r = TableRaccourcis()[row];
    if (!r.shift && !r.alt) continue;
    ++etendues;
    ASSERT_NE(GetMenuHandle(r.menu), nullptr) << r.menu;
    EXPECT_EQ(Touche(r.menu, r.item), 0) << r.menu << "/" << r.item;
    EXPECT_TRUE(DecritRaccourciMenu(row, text, item));
    EXPECT_STREQ(text, "Ctrl+");
    EXPECT_STREQ(item, "");
  }
  EXPECT_EQ(etendues, 62);
  EXPECT_EQ(TableRaccourcis()[kNbRaccourcis].menu, -1);
  EXPECT_FALSE(DecritRaccourciMenu(kNbRaccourcis, text, item));

  SetRaccourcisEtendus(true);
  ASSERT_TRUE(InstalleMenus());
  EXPECT_EQ(Touche(1001, 7), 'S');  // Save as: Ctrl+Shift+S
  EXPECT_EQ(Modificateurs(1001, 7), 1);
  EXPECT_EQ(Touche(1002, 3), 'Y');  // Repeat: Ctrl+Alt+Y
  EXPECT_EQ(Modificateurs(1002, 3), 2);
  for (int16_t row = 0; row < kNbRaccourcis; row++)
    if (TableRaccourcis()[row].menu == 1001 && TableRaccourcis()[row].item == 7) {
      ASSERT_TRUE(DecritRaccourciMenu(row, text, item));
      EXPECT_STREQ(text, "Ctrl+Shift+S");
      EXPECT_STREQ(item, "Save as...");
    }
}

TEST_F(Menus, WithoutSeveralScoresTheScoreMenuEndsAtItem23) {
  ASSERT_TRUE(InstalleMenus());
  EXPECT_EQ(CountMenuItems(GetMenuHandle(1004)), 28);
  SetPartitionMultiple(false);
  ASSERT_TRUE(InstalleMenus());
  EXPECT_EQ(CountMenuItems(GetMenuHandle(1004)), 23);
}

TEST_F(Menus, TheWindowsMenuIsReordered) {
  ASSERT_TRUE(InstalleMenus());
  MenuRef fenetres = GetMenuHandle(1006);
  EXPECT_EQ(CountMenuItems(fenetres), 44);
  char text[256];
  EXPECT_STREQ(TexteItemMenu(1006, 10, text), "Edit tools");
  EXPECT_STREQ(TexteItemMenu(1006, 13, text), "Menu commands");
  EXPECT_STREQ(TexteItemMenu(1006, 15, text), "-");  // no pair fills it
  EXPECT_EQ(Touche(1006, 5), '0');
}

// After the start lays the Windows menu out and hides what waits for its subsystem, the items
// before the listed windows are the built palettes, each by its name, in both languages.
TEST_F(Menus, TheWindowsMenuShowsThePalettesByTheirNames) {
  const std::vector<std::vector<std::string>> attendus = {
      {"Dock the palettes", "Mixer", "Album", "Video tutorials", "Jukebox", "Palette launcher", "Edit tools", "Transport", "Recording", "Menu commands", "Time slider", "Rests", "Note values", "Accidentals", "Note aspect", "Fingerings", "Marks 2", "Marks 3", "Plainchant", "Tablature", "Style presets", "Microtonal accidentals", "Dynamics", "Octave lines", "Objects", "Page map", "Clefs", "Bar lines", "Jumps",
       "User palettes", "MIDI meter", "Keyboard", "Singing"},
      {"Ancrer les palettes", "Mixage", "Album", "Tutoriels vid\xC3\xA9o", "Juke-box", "Lanceur de palettes", "Outils d'\xC3\xA9" "dition", "Transport", "Enregistrement", "Commandes des menus", "Curseur temporel", "Silences", "Valeurs de notes", "Alt\xC3\xA9rations", "Aspect des notes", "Doigt\xC3\xA9s", "Marques 2", "Marques 3", "Plain-chant", "Tablature", "Styles de notes", "Alt\xC3\xA9rations microtonales", "Nuances", "Lignes d'octave", "Objets", "Plan des pages", "Cl\xC3\xA9s", "Barres de mesure", "Sauts", "Palettes personnelles",
       "Activit\xC3\xA9 MIDI", "Clavier", "Chant"}};
  for (size_t language = 0; language < refs_.size(); language++) {
    SCOPED_TRACE(language);
    UseResFile(refs_[language]);
    ASSERT_TRUE(InstalleMenus());
    DesactiveCommandesEnAttente();
    MenuRef fenetres = GetMenuHandle(1006);
    std::vector<std::string> montres;
    char text[256];
    for (int16_t item = 1; item < 44; item++)
      if (!IsMenuItemHidden(fenetres, item) && std::string(TexteItemMenu(1006, item, text)) != "-")
        montres.push_back(text);
    EXPECT_EQ(montres, attendus[language]);
  }
}

TEST_F(Menus, NineScoreWindowsTakeEveryDigit) {
  std::vector<DocumentPartition> docs(10);
  for (int16_t i = 0; i < 10; i++) {
    const Rect bounds{static_cast<int16_t>(50 + i), 50, 150, 200};
    WindowPtr w = NewWindow(nullptr, &bounds, "Score", true, 8, kInFront, true, &docs[i]);
    SetMagicWindow(w, kMagicFenetreDocument);
    docs[i].toucheFenetre = RaccourciFenetreLibre();
  }
  for (int16_t i = 0; i < 9; i++) EXPECT_EQ(docs[i].toucheFenetre, '1' + i);
  EXPECT_EQ(docs[9].toucheFenetre, -1);
  EXPECT_EQ(DocumentParRaccourci('4'), &docs[3]);
  EXPECT_EQ(FenetreListeeNumero(0), GetWindowListHead());
  EXPECT_EQ(FenetreListeeNumero(10), nullptr);
}

TEST_F(Menus, AWindowTitleIsListedWithBlanksForTheMenuMetacharacters) {
  DocumentPartition doc{};
  const Rect bounds{50, 50, 150, 200};
  WindowPtr w = NewWindow(nullptr, &bounds, "Bach/Suite (1)", true, 8, kInFront, true, &doc);
  SetMagicWindow(w, kMagicFenetreDocument);
  char text[256];
  DocumentPartition* found = nullptr;
  ASSERT_TRUE(TitreFenetrePourMenu(w, text, &found));
  EXPECT_EQ(found, &doc);
  RemplaceCaracteresSpeciaux(text);
  EXPECT_STREQ(text, "Bach Suite  1)");
}

std::vector<std::string> ItemsMenu(MenuRef menu) {
  std::vector<std::string> v;
  char text[256];
  for (int16_t i = 1; i <= CountMenuItems(menu); i++) v.push_back(TexteItemMenu(GetMenuID(menu), i, text));
  return v;
}

// The window-list menu is emptied and lists the score windows from the front, their titles with
// blanks for the metacharacters; hidden windows are left out; without the menu nothing happens.
TEST_F(Menus, TheWindowListMenuIsRebuiltFromTheListedWindows) {
  ReconstruitMenuFenetres();
  EXPECT_EQ(GetMenuHandle(kMenuListeFenetres), nullptr);
  MenuRef menu = NewMenu(kMenuListeFenetres, "Windows");
  ASSERT_NE(menu, nullptr);
  InsertMenu(menu, 0);
  AppendMenuItemTextUTF8(menu, "Old");
  AppendMenuItemTextUTF8(menu, "Older");
  ReconstruitMenuFenetres();
  EXPECT_EQ(CountMenuItems(menu), 0);

  std::vector<DocumentPartition> docs(4);
  const char* titres[] = {"Bach/Suite (1)", "Etude", "Hidden", "Nocturne"};
  for (int16_t i = 0; i < 4; i++) {
    const Rect bounds{static_cast<int16_t>(50 + i), 50, 150, 200};
    WindowPtr w = NewWindow(nullptr, &bounds, titres[i], i != 2, 8, kInFront, true, &docs[i]);
    SetMagicWindow(w, kMagicFenetreDocument);
  }
  // A window that is not a score document's is not listed.
  const Rect autre{300, 300, 350, 350};
  NewWindow(nullptr, &autre, "Tool", true, 8, kInFront, true, nullptr);
  ReconstruitMenuFenetres();
  EXPECT_EQ(ItemsMenu(menu), (std::vector<std::string>{"Nocturne", "Etude", "Bach Suite  1)"}));
  // The single-document mode's menu hook rebuilds it after each choice.
  DisposeWindow(FenetreListeeNumero(0));
  RappelMenuPeltrane(0);
  EXPECT_EQ(ItemsMenu(menu), (std::vector<std::string>{"Etude", "Bach Suite  1)"}));
}

TEST_F(Menus, AKeyEquivalentReachesTheCommandDispatcher) {
  ASSERT_TRUE(InstalleMenus());
  DisableMenuItem(GetMenuHandle(1001), 1);  // the menu update enables New again
  EventRecord event{};
  event.what = keyDown;
  event.message = 'n';
  event.modifiers = cmdKey;
  DispatchEvent(&event, nullptr, nullptr);
  EXPECT_EQ(GetDerniereCommandeExecutee(), (1001 << 16) | 1);
  EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(1001), 1));

  event.message = 'w';
  event.modifiers = 0;  // without the command key a letter goes nowhere
  DispatchEvent(&event, nullptr, nullptr);
  EXPECT_EQ(GetDerniereCommandeExecutee(), (1001 << 16) | 1);
}

// The copy-mode menu hangs from the Edit menu in both languages, and Ctrl+Shift+N is found
// through the Edit menu's submenus.
TEST_F(Menus, TheCopyModeMenuHangsFromTheEditMenu) {
  SetRaccourcisEtendus(true);
  for (int16_t ref : refs_) {
    UseResFile(ref);
    ASSERT_TRUE(InstalleMenus());
    MetAJourMenus();
    MenuRef edition = GetMenuHandle(1002);
    ASSERT_NE(edition, nullptr);
    int16_t porteur = 0, id = 0;
    for (int16_t i = 1; i <= CountMenuItems(edition); ++i)
      if (GetMenuItemHierarchicalID(edition, i, &id), id == 159) porteur = i;
    ASSERT_GT(porteur, 0) << ref;
    ASSERT_NE(GetMenuHandle(159), nullptr);
    EXPECT_EQ(CountMenuItems(GetMenuHandle(159)), 5);
    EnableMenuItem(edition, 0);  // without a document the whole menu is off
    EXPECT_EQ(FindMenuKeyInMenu(edition, 'N', cmdKey | shiftKey, true, false), (159 << 16) | 1);
    testsupport::DefaitMenusEtFenetres();
    InitMenus();
  }
}

// The Edit menu's items in both languages: separators where no command is, and each submenu
// hung from its item, so that every submenu item is reached from the bar by the same numbers.
TEST_F(Menus, TheEditMenuHoldsItsSubmenusAtTheirItemsInBothLanguages) {
  struct Porteur {
    int16_t menu, item, sousMenu;
  } const porteurs[] = {
      {1002, 4, 163}, {1002, 7, 138}, {1002, 8, 146}, {1002, 17, 159}, {1000, 4, 142},
      {1001, 11, 136}, {1001, 12, 137}, {1001, 19, 154}, {1001, 22, 135}, {1003, 14, 139},
      {1004, 2, 151},  {1004, 8, 128},  {1004, 10, 134}, {1004, 22, 129}, {1004, 23, 130},
      {130, 14, 131},  {130, 15, 132},  {1006, 3, 143},  {1007, 13, 148},
  };
  for (int16_t ref : refs_) {
    UseResFile(ref);
    ASSERT_TRUE(InstalleMenus());
    MenuRef edition = GetMenuHandle(1002);
    ASSERT_NE(edition, nullptr);
    EXPECT_EQ(CountMenuItems(edition), 17) << ref;
    for (int16_t item : {9, 10, 16}) {
      char texte[256];
      EXPECT_STREQ(TexteItemMenu(1002, item, texte), "-") << ref << " item " << item;
    }
    for (const Porteur& p : porteurs) {
      SCOPED_TRACE(std::to_string(ref) + ": " + std::to_string(p.menu) + "/" + std::to_string(p.item));
      int16_t id = 0;
      ASSERT_EQ(GetMenuItemHierarchicalID(GetMenuHandle(p.menu), p.item, &id), 0);
      EXPECT_EQ(id, p.sousMenu);
      EXPECT_NE(GetMenuHandle(p.sousMenu), nullptr) << "the submenu is in the menu list";
    }
    EXPECT_EQ(CountMenuItems(GetMenuHandle(138)), 8);
    EXPECT_EQ(CountMenuItems(GetMenuHandle(146)), 6);
    testsupport::DefaitMenusEtFenetres();
    InitMenus();
  }
}

TEST_F(Menus, AModalDialogKeepsTheBarDisabledThroughAMenuUpdate) {
  ASSERT_TRUE(InstalleMenus());
  MetAJourMenus();
  ASSERT_TRUE(IsMenuItemEnabled(GetMenuHandle(1001), 0));
  const Rect bounds{100, 100, 200, 300};
  DialogPtr d = NewDialog(nullptr, &bounds, "Modal", true, 5, kInFront, false, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  DisableMenuBarForModal(d);
  // What runs under the dialog (an export laying the score out) asks for the menus again.
  MetAJourMenus();
  for (int16_t menu : {1001, 1006}) EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(menu), 0)) << menu;
  DisposeDialog(d);
  EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(1001), 0));
}

// A key pressed by its key code, character and modifiers, and the menu item it reaches (0:
// none, the last command stays).
struct CasTouche {
  uint8_t code, caractere;
  uint16_t modifiers;
  int32_t choix;
};
template <size_t N>
void VerifieTouches(const CasTouche (&cas)[N]) {
  for (const CasTouche& c : cas) {
    const int32_t avant = GetDerniereCommandeExecutee();
    EventRecord event{};
    event.what = keyDown;
    event.message = static_cast<uint32_t>(c.code << 8 | c.caractere);
    event.modifiers = c.modifiers;
    DispatchEvent(&event, nullptr, nullptr);
    EXPECT_EQ(GetDerniereCommandeExecutee(), c.choix != 0 ? c.choix : avant) << int(c.code) << " " << c.caractere;
  }
}

// Ctrl+Shift and a digit of the digit row: the key gives a sign or the digit itself depending
// on the keyboard; the zoom item listed with the digit answers either way.
TEST_F(Menus, CtrlShiftDigitsReachTheZoomItemsByTheirKey) {
  SetRaccourcisEtendus(true);
  ASSERT_TRUE(InstalleMenus());
  const CasTouche cas[] = {
      {0x14, '#', cmdKey | shiftKey, (134 << 16) | 7},       // 3: 100 %
      {0x14, '3', cmdKey | shiftKey, (134 << 16) | 7},       // a keyboard whose digits need Shift
      {0x1C, '*', cmdKey | rightShiftKey, (134 << 16) | 1},  // 8: 800 %
      {0x1D, ')', cmdKey | shiftKey, (134 << 16) | 12},      // 0: 20 %
      {0x14, '#', cmdKey, 0},                                // without Shift no zoom item
      {0x0E, '#', cmdKey | shiftKey, 0},                     // a key off the digit row
      {0x13, '@', cmdKey | shiftKey, (134 << 16) | 8},       // 2: 88 %
  };
  VerifieTouches(cas);
}

// A sign that the main keyboard gives with Shift reaches the item listed with the sign alone,
// as the keypad's key does without Shift; the keypad's key with Shift stays its own.
TEST_F(Menus, SignsTypedWithShiftReachTheirItems) {
  ASSERT_TRUE(InstalleMenus());
  const CasTouche cas[] = {
      {0x45, '+', cmdKey, (129 << 16) | 1},            // the keypad's +: up a semitone
      {0x18, '+', cmdKey | shiftKey, (129 << 16) | 1},  // Shift and = on the main keyboard
      {0x45, '+', cmdKey | shiftKey, 0},
      {0x18, '+', shiftKey, 0},                         // without the command key nothing
  };
  VerifieTouches(cas);
}

TEST_F(Menus, ItemsAppendedByTheEngineAreCheckedOnRequest) {
  MenuRef menu = NewMenu(300, "Test");
  AjouteItemMenu(menu, "First", false);
  AjouteItemMenu(menu, "Second", true);
  EXPECT_EQ(CountMenuItems(menu), 2);
  EXPECT_FALSE(IsItemChecked(menu, 1));
  EXPECT_TRUE(IsItemChecked(menu, 2));
  DisposeMenu(menu);
}

TEST_F(Menus, OnlyWebAndMailAddressesAreOpened) {
  SetOpenURLHandler([](const char* url) {
    gAdresses.push_back(url);
    return true;
  });
  gAdresses.clear();
  for (const char* text : {"www.example.org", "https://example.org/a", "mailto:help@example.org", "",
                           "file:///etc/passwd", "javascript://x", "smb://host/share"})
    OuvreAdresseWeb(text);
  const std::vector<std::string> expected = {"http://www.example.org", "https://example.org/a",
                                             "mailto:help@example.org"};
  EXPECT_EQ(gAdresses, expected);
}

// Every item a person sees, in the bar, its submenus, the menus reached by keys and the
// dialogs' pop-ups, has its help in both languages and no separator has one; the menus the
// program fills (the Windows menu laid out at start, the sound banks, the recent files) read
// the entry that describes each item.
TEST_F(Menus, EveryShownItemOfEveryMenuHasItsHelpAndNoSeparatorHasOne) {
  // The kits over the application's lists, as the program opens them.
  for (int16_t ref : refs_) CloseResFile(ref);
  RessourcesApplication application;
  for (int16_t& ref : refs_)
    ref = OpenResFile((testsupport::BinaryDir() + (&ref == &refs_[0] ? "/resources/English.rsr" : "/resources/Francais.rsr")).c_str());
  ReglagesGeneraux().BulleAideActive = 1;
  SetHorlogeAide([]() -> uint32_t { return 1000; });
  ResetAlbumDat();
  AjouteCheminRecent((testsupport::BinaryDir() + "/Un.vor").c_str());
  AjouteCheminRecent((testsupport::BinaryDir() + "/Deux.vor").c_str());
  const auto aide = [](int16_t menu, int16_t item) {
    AideMenu(static_cast<int32_t>(menu) << 16 | item);
    return std::string(GetTexteAide());
  };
  for (size_t language = 0; language < refs_.size(); language++) {
    SCOPED_TRACE(language);
    UseResFile(refs_[language]);
    ASSERT_TRUE(InstalleMenus());
    MetAJourMenusPalettesUtilisateur();
    ConstruitMenuBases();
    MetAJourMenus();
    std::vector<MenuRef> menus, pris;
    for (int16_t id = 127; id <= 1012; id++)
      if (MenuRef m = GetMenuHandle(id)) menus.push_back(m);
    for (int16_t id : {6, 1119}) {
      MenuRef m = GetMenu(id);
      ASSERT_NE(m, nullptr) << id;
      menus.push_back(m);
      pris.push_back(m);
    }
    ASSERT_GE(menus.size(), 42u) << "every menu of the kit";
    int vus = 0;
    for (MenuRef m : menus) {
      const int16_t id = GetMenuID(m);
      EXPECT_FALSE(std::string(GetChaineListe(static_cast<int16_t>(id + 10000), 1)).empty()) << id;
      for (int16_t i = 1; i <= CountMenuItems(m); ++i) {
        if (IsMenuItemHidden(m, i)) continue;
        char texte[256];
        GetMenuItemTextUTF8(m, i, texte, sizeof texte);
        const std::string t = texte;
        if (t == "-")
          EXPECT_EQ(aide(id, i), "") << id << " item " << i;
        else
          EXPECT_NE(aide(id, i), "") << id << " item " << i << " " << t;
        ++vus;
      }
    }
    EXPECT_GT(vus, 400);
    for (MenuRef m : pris) DisposeMenu(m);
    // The filled menus: a recent file names itself, the clear item reads its own entry, a
    // listed window and the bank's commands theirs.
    EXPECT_NE(aide(154, 1).find("Deux.vor"), std::string::npos) << aide(154, 1);
    EXPECT_EQ(aide(154, 4), GetChaineListe(10154, 3));
    EXPECT_EQ(aide(1006, 44), GetChaineListe(11006, 45));
    EXPECT_EQ(aide(1006, 19), GetChaineListe(11006, 20)) << "the note aspect palette";
    int16_t sous = 0;
    EXPECT_TRUE(ItemHasOpenableSubmenu(GetMenuHandle(1006), 37, &sous)) << "the user palettes' submenu";
    EXPECT_EQ(sous, 155);
    EXPECT_TRUE(ItemHasOpenableSubmenu(GetMenuHandle(1006), 3, &sous)) << "the mixer's submenu";
    EXPECT_EQ(sous, 143);
    // The popups whose items are names: the first items have their own entries, every name
    // after them shares one.
    struct Nomme {
      int16_t menu, item, entree;
    } const nommes[] = {{310, 1, 2}, {310, 2, 3}, {310, 9, 3},  {323, 1, 2},  {323, 2, 3},  {323, 40, 3},
                        {1115, 1, 2}, {1115, 4, 5}, {1115, 5, 6}, {1115, 12, 6}};
    for (const Nomme& n : nommes) {
      const std::string attendu = GetChaineListe(static_cast<int16_t>(n.menu + 10000), n.entree);
      EXPECT_FALSE(attendu.empty()) << n.menu << " entry " << n.entree;
      EXPECT_EQ(aide(n.menu, n.item), attendu) << n.menu << " item " << n.item;
    }
    const int16_t bases = CountMenuItems(GetMenuHandle(148));
    EXPECT_EQ(aide(148, bases), GetChaineListe(10148, 7));
    EXPECT_EQ(aide(148, static_cast<int16_t>(bases - 1)), GetChaineListe(10148, 6));
  }
  SetHorlogeAide(nullptr);
  FermeBulleAide();
  ResetAlbumDat();
}

}  // namespace
