// The preferences dialog driven through the event queue: the page opened by name, Cancel
// and OK.
#include "app/prefs/DialoguePreferences.h"

#include <gtest/gtest.h>

#include "app/shell/CourrierSupport.h"
#include "app/shell/DialoguesApplication.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/prefs/SetupTheme.h"
#include "app/shell/Menus.h"
#include "app/palettes/FenetresPalettes.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DialogScript.h"
#include "support/PreferencesShell.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/ThemeHome.h"
#include "app/prefs/PagesPreferences.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "support/FilesAndPrograms.h"
#include "support/HooksSauves.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

// Replays scripted clicks against the preferences dialog and checks what is left behind. A script
// is a list of steps, each an item number to click and an optional callback, which sees the dialog
// before that click takes effect. A test first sets the shared settings records, then installs its
// script, opens the dialog and compares titles, records, files or windows. Item 1 is OK and item 2
// is Cancel. The fixture supplies a one-step opening and a docked state. The records and the dock
// outlive a single dialog, so setup has to come before the opening and some tests put values back.
class DialoguePreferencesTest : public testsupport::PreferencesShell {
 protected:
  void TearDown() override {
    // Undocks before the base class takes its shell down; the pointer is set only by Docke, so
    // tests that never dock skip this.
    if (dock != nullptr) DesactiveDock(false);
    PreferencesShell::TearDown();
  }
  // Opens by name (null: the current page), notes the title of the first page shown and
  // closes with `fin`.
  std::string Ouvre(const char* nom, int16_t fin = 2, bool* ok = nullptr) {
    // Filled by the callback while the dialog is open; it stays empty if the script step never
    // runs, which makes the title comparison fail.
    std::string titre;
    testsupport::ScriptDialogue s;
    // A single step is enough: the title is read first, then the click on `fin` closes the dialog.
    // 2 cancels and 1 accepts.
    s.pas = {{fin, [&titre](DialogPtr d) { titre = d->window.title; }}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    const bool r = nom != nullptr ? DialoguePreferencesOnglet(nom) : DialoguePreferences();
    if (ok != nullptr) *ok = r;
    return titre;
  }
  // The palettes gathered in the dock (the dock palette registered for it).
  void Docke() {
    // Palettes are registered only if 6031 is not there yet, so a test that has already registered
    // them can still call this.
    if (TrouvePalette(6031) == nullptr) EnregistrePalettes();
    ActiveDock(false);
    dock = GetDockWindow();
  }

  // Null until Docke has run; it doubles as the mark that there is a dock to undo.
  DockBar* dock = nullptr;
};

}  // namespace

TEST(NomsPagesPreferences, NamesAreExactAndEveryPageHasOne) {
  struct Cas {
    const char* nom;
    int16_t page;
  };
  // The match is exact. "Keyboard " with its trailing space is page 21 while "Keyboard" gives -1,
  // and "themes" fails on its case. "Icons" and "Icons Set" are two names for the same page 2.
  for (const Cas& c : std::vector<Cas>{{"Themes", 0}, {"Icons", 2}, {"Icons Set", 2}, {"Export", 12},
                                        {"Midi Import", 13}, {"Keyboard ", 21}, {"Undo", 5}, {"Figured Bass", 27},
                                        {"Keyboard", -1}, {"themes", -1}, {"", -1}})
    EXPECT_EQ(PageDeNomPreferences(c.nom), c.page) << c.nom;
}

TEST_F(DialoguePreferencesTest, MidiImportIsAtTwelveWhenDockedAndThirteenOtherwise) {
  EXPECT_EQ(Ouvre("Midi Import"), "Preferences: Midi Import");
  // Ouvre cancelled the dialog, yet the page it showed remains the current one. The number is
  // checked beside the title because the title is the same docked or not, while the number goes
  // from 13 to 12.
  EXPECT_EQ(GetPageCourantePreferences(), 13);
  Docke();
  ASSERT_TRUE(IsDockActive());
  EXPECT_EQ(Ouvre("Midi Import"), "Preferences: Midi Import");
  EXPECT_EQ(GetPageCourantePreferences(), 12);
  // "Themes" whatever was current; an unknown name keeps the current page.
  EXPECT_EQ(Ouvre("Themes"), "Preferences: Themes");
  EXPECT_EQ(Ouvre("Echo"), "Preferences: Echo");
  // Without its trailing space this is not a page name, so Echo, left by the opening before, is
  // shown again.
  EXPECT_EQ(Ouvre("Keyboard"), "Preferences: Echo");
  EXPECT_EQ(Ouvre(nullptr), "Preferences: Echo");
}

TEST_F(DialoguePreferencesTest, ThePageKeysStepThroughTheOfferedPages) {
  Docke();
  std::vector<std::string> titres;
  testsupport::ScriptDialogue s;
  auto note = [&titres](DialogPtr d) { titres.push_back(d->window.title); };
  // Item 4 goes to the next page and 3 to the previous one. Each note comes before its own click,
  // so the four titles are the starting page, the page after each 4 and the page after the 3; the
  // last step cancels.
  s.pas = {{4, note}, {4, note}, {3, note}, {2, note}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  DialoguePreferencesOnglet("Interface");
  // Page 2 is not offered while docked.
  EXPECT_EQ(titres, (std::vector<std::string>{"Preferences: Interface", "Preferences: Startup", "Preferences: Edit",
                                               "Preferences: Startup"}));
}

TEST_F(DialoguePreferencesTest, CancelRestoresTheRecordsAndReloadsTheSnapshotTheme) {
  WriteTheme("Alpha", "");
  WriteTheme("Beta", "");
  // The record and the loaded theme must both say Alpha before the dialog opens, since that is the
  // state Cancel is expected to bring back.
  std::snprintf(ThemeSetup().nom, sizeof ThemeSetup().nom, "Alpha");
  ASSERT_EQ(SetCurrentTheme("Alpha"), 1);
  ReglagesGeneraux().NoteAmericaine = 1;
  testsupport::ScriptDialogue s;
  s.pas = {{2, [](DialogPtr) {
              std::snprintf(ThemeSetup().nom, sizeof ThemeSetup().nom, "Beta");
              ThemeSetup().trsp = 7;
              // Loads the theme named in the record, so it has to follow the change of name; the
              // check below proves that Beta was really in use before Cancel.
              RechargeTheme();
              EXPECT_STREQ(GetCurrentThemeName(), "Beta");
              ReglagesGeneraux().NoteAmericaine = 0;
            }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_FALSE(DialoguePreferences());
  // Putting the record back would not be enough: the loaded theme is a separate state and has to
  // return to Alpha as well.
  EXPECT_STREQ(GetCurrentThemeName(), "Alpha");
  EXPECT_STREQ(ThemeSetup().nom, "Alpha");
  // 50 is the value held before the opening; the script's 7 only serves to differ from it.
  EXPECT_EQ(ThemeSetup().trsp, 50);
  EXPECT_EQ(ReglagesGeneraux().NoteAmericaine, 1);
}

TEST_F(DialoguePreferencesTest, OkWithNoChangeStillWritesBothFiles) {
  InstalleRappelsReglages();
  namespace fs = std::filesystem;
  // Makes sure the file found at the end was written by this OK and not left from the setup.
  ASSERT_FALSE(fs::exists(utilisateur.Fichier("GENERAL.CFG")));
  bool ok = false;
  Ouvre("Screen", 1, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(fs::exists(utilisateur.Fichier("GENERAL.CFG")));
  EXPECT_TRUE(fs::exists(utilisateur.Fichier("SetupTheme.cfg")));
}

TEST(ReglesPagesPreferences, FontDescriptionsReadAndWrite) {
  struct Cas {
    int16_t style;
    const char* attendu;
  };
  // The style is a sum of bits: 1 bold, 2 italic, 4 underline. So 5 gives "boldunderline", 7 gives
  // all three words in that order, and 0 is written "std".
  for (const Cas& c : std::vector<Cas>{{0, "DejaVu Sans,12.00,std"}, {5, "DejaVu Sans,12.00,boldunderline"},
                                       {7, "DejaVu Sans,12.00,bolditalicunderline"}, {2, "DejaVu Sans,12.00,italic"}}) {
    char texte[128];
    EcritDescriptionPolice(texte, sizeof texte, "DejaVu Sans", 12, c.style);
    EXPECT_STREQ(texte, c.attendu);
    char nom[64];
    // Starts at values no row expects, so a reader that leaves an output untouched fails, even for
    // style 0.
    int16_t corps = 0, style = -1;
    ASSERT_TRUE(LitDescriptionPolice(texte, nom, sizeof nom, &corps, &style));
    EXPECT_STREQ(nom, "DejaVu Sans");
    EXPECT_EQ(corps, 12);
    EXPECT_EQ(style, c.style);
  }
  char nom[64];
  int16_t corps = 0, style = 0;
  EXPECT_FALSE(LitDescriptionPolice("", nom, sizeof nom, &corps, &style));
  // A font name alone is refused: the size and the style are needed too.
  EXPECT_FALSE(LitDescriptionPolice("DejaVu Sans", nom, sizeof nom, &corps, &style));
}

TEST(ReglesPagesPreferences, PicturesButtonsAndDockSidesWrap) {
  auto toutes = [](int16_t) { return true; };
  // Plays a series of pictures with a gap at 2003.
  auto sans2003 = [](int16_t id) { return id != 2003; };
  EXPECT_EQ(PasImageFond(2000, true, 2010, toutes), 2010);
  EXPECT_EQ(PasImageFond(2010, false, 2010, toutes), 2000);
  EXPECT_EQ(PasImageFond(2004, true, 2010, toutes), 2003);
  // Going forward from 2002 meets the missing 2003 and returns to 2000; it does not jump the gap
  // to 2004.
  EXPECT_EQ(PasImageFond(2002, false, 2010, sans2003), 2000);
  // An id outside the series, here 0, starts it at the first picture.
  EXPECT_EQ(PasImageFond(0, false, 2010, toutes), 2000);
  // The buttons run from 0 to 8 and wrap at both ends.
  EXPECT_EQ(PasBoutonDock(8, false), 0);
  EXPECT_EQ(PasBoutonDock(0, true), 8);
  EXPECT_EQ(PasBoutonDock(4, true), 3);
  // Top, left, bottom, right: the dock is 60 high and 120 wide. Points give v before h, so {130,
  // 105} lies 5 from the left edge and answers 1.
  const Rect r{100, 100, 160, 220};
  struct Cas {
    Point p;
    int32_t attendu;
  };
  // The corner {103, 104} is 3 from the top and 4 from the left, yet answers 1: the left side wins
  // over the top. Right is 2, bottom 3 and top 0.
  for (const Cas& c : std::vector<Cas>{{{130, 105}, 1}, {{130, 215}, 2}, {{155, 160}, 3}, {{103, 160}, 0},
                                       {{103, 104}, 1}, {{130, 160}, 3 + 2}})
    EXPECT_EQ(PositionDockClic(r, c.p, 5), c.attendu) << c.p.v << "," << c.p.h;
}

TEST_F(DialoguePreferencesTest, ThemeAddressesOpenOnlyAsWebOrMail) {
  WriteTheme("Alpha",
             "EMAIL EN author@example.org\nHOMEPAGE EN file:///etc/passwd\nDOWNLOADPAGE EN https://example.org/skins\n");
  std::snprintf(ThemeSetup().nom, sizeof ThemeSetup().nom, "Alpha");
  // Static so that the handler can reach it without a capture; it is emptied next because it keeps
  // its contents if the test runs again in the same process.
  static std::vector<std::string> ouvertes;
  ouvertes.clear();
  SetOpenURLHandler([](const char* url) {
    ouvertes.push_back(url);
    return true;
  });
  // The author's address opens the program's mail form (cancelled here) with the subject.
  int16_t formulaire = 0;
  char sujet[256] = "";
  testsupport::ScriptDialogue s;
  // The five steps cross two dialogs. 13 opens the mail form, the next step reads and cancels that
  // form, then 14 and 15 try the home and download pages back in the preferences, and the last 2
  // closes them.
  s.pas = {{13, nullptr},
           {2, [&](DialogPtr d) {
              ContexteDialogue* ctx = ContexteScriptDeFenetre(&d->window);
              // -1 tells a window without a dialog context from 0, which means the step never ran.
              formulaire = ctx != nullptr ? ctx->dialogId : -1;
              GetTexteStyleItemBrut(d, 4, sujet, sizeof sujet);
            }},
           {14, nullptr},
           {15, nullptr},
           {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  DialoguePreferencesOnglet("Themes");
  // The handler is shared by the whole process, so it is removed before the checks.
  SetOpenURLHandler(nullptr);
  EXPECT_EQ(formulaire, kDialogueCourrier);
  EXPECT_STREQ(sujet, "About your skin");
  // One entry only: the file address was not passed on, and the mail address went to the form
  // instead of the handler.
  EXPECT_EQ(ouvertes, (std::vector<std::string>{"https://example.org/skins"}));
}

TEST_F(DialoguePreferencesTest, TheAnswersFileIsDeletedInTheUserFolderOnly) {
  namespace fs = std::filesystem;
  testsupport::TempFolder ailleurs;
  ASSERT_TRUE(testsupport::WriteFileText(utilisateur.Fichier("Token.cfg"), "a 1 1\n"));
  ASSERT_TRUE(testsupport::WriteFileText(ailleurs.path + "/Token.cfg", "a 1 1\n"));
  // The current folder is moved to one holding a file of the same name, so a deletion by bare name
  // would hit the wrong copy. PopPath undoes the move.
  PushPath("test");
  ASSERT_TRUE(ChangeToFolderPath(ailleurs.path.c_str()));
  // Both start at the opposite of what is expected, so a callback that never runs cannot pass.
  bool actifAvant = false, actifApres = true;
  testsupport::ScriptDialogue s;
  // Item 12 is read before its own click, while the file still exists, and again at the next step,
  // once it is gone.
  s.pas = {{12, [&](DialogPtr d) { actifAvant = IsItemActif(d, 12); }},
           {2, [&](DialogPtr d) { actifApres = IsItemActif(d, 12); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  DialoguePreferencesOnglet("Interface");
  PopPath("test");
  EXPECT_TRUE(actifAvant);
  EXPECT_FALSE(actifApres);
  EXPECT_FALSE(fs::exists(utilisateur.Fichier("Token.cfg")));
  EXPECT_TRUE(fs::exists(ailleurs.path + "/Token.cfg"));
}

TEST_F(DialoguePreferencesTest, PageValuesAreStoredOnOkAndTheCursorSizeAtOnce) {
  // A reference to the live record, so the checks after the dialog see what OK stored.
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.Transparence = 0x3000;
  r.ComposantesEnCouleur = 0;
  r.NoteAmericaine = 1;
  r.scale = 100;
  r.MouseCursorScale = 1.0f;
  float pendant = 0;
  testsupport::ScriptDialogue s;
  s.pas = {{13, nullptr},  // Transparence off
           {16, nullptr},  // coloured voices
           {6, nullptr},   // NoteAmericaine off
           {4, nullptr},   // the screen page
           {14, nullptr},  // double size
           {20, [](DialogPtr d) { TournePotard(d, 21, 200); }},
           {1, [&](DialogPtr) { pendant = GetCursorScale(); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_TRUE(DialoguePreferencesOnglet("Appearance"));
  EXPECT_EQ(r.Transparence, 0);
  EXPECT_EQ(r.ComposantesEnCouleur, 2);
  EXPECT_EQ(r.NoteAmericaine, 0);
  EXPECT_EQ(r.scale, 200);
  EXPECT_FLOAT_EQ(r.MouseCursorScale, 2.0f);
  // Read in the last callback, before OK takes effect: turning the knob to 200 had already set the
  // cursor scale to 2.0.
  EXPECT_FLOAT_EQ(pendant, 2.0f);
  // The cursor scale is process-wide and OK leaves it doubled.
  SetCursorScale(1.0f);
}


namespace {

// Every flag of the record the other way round, for a start that is not the defaults.
void InverseDrapeaux(ReglagesGenerauxRecord& r) {
// Keeps only the entries of kind Flag: 0 becomes 1 and any other value becomes 0. Outside a
// template the discarded branch is still compiled, so every entry given to this macro needs a
// member that accepts these integers.
#define TESSARO_INVERSE_FLAG(kind, type, key, value) \
  if constexpr (std::string_view(#kind) == "Flag") r.key = r.key != 0 ? 0 : 1;
#define TESSARO_IGNORE(...)
  // The list of settings takes four macros; the last three expand to nothing here, which leaves
  // just the entries handed to the first.
  TESSARO_PREFS_GENERALES(TESSARO_INVERSE_FLAG, TESSARO_IGNORE, TESSARO_IGNORE, TESSARO_IGNORE)
#undef TESSARO_INVERSE_FLAG
#undef TESSARO_IGNORE
}

// The lines of a settings file that are not in the other.
std::vector<std::string> LignesAbsentes(const std::string& de, const std::string& dans) {
  // Sets make the comparison blind to line order and repeats.
  auto lignes = [](const std::string& texte) {
    std::set<std::string> l;
    std::istringstream a(texte);
    for (std::string ligne; std::getline(a, ligne);) l.insert(ligne);
    return l;
  };
  const std::set<std::string> autres = lignes(dans);
  std::vector<std::string> absentes;
  // One direction only: with "a 1, b 2" against "a 1, b 3" it returns "b 2". Callers swap the
  // arguments to get "b 3".
  for (const std::string& ligne : lignes(de))
    if (!autres.count(ligne)) absentes.push_back(ligne);
  return absentes;
}

}  // namespace

// Every offered page shown once (with the palettes docked and not), then OK: the settings
// files hold what they held, and typed notes still move the cursor on.
TEST_F(DialoguePreferencesTest, OkAfterVisitingEveryPageChangesNoSetting) {
  InstalleRappelsReglages();
  struct Cas {
    const char* nom;
    bool inverse, docke;
  };
  for (const Cas& c : {Cas{"defaults", false, false}, Cas{"defaults, docked", false, true},
                       Cas{"every flag inverted", true, false}, Cas{"every flag inverted, docked", true, true}}) {
    SCOPED_TRACE(c.nom);
    // Each row starts from the defaults again, so the inversion never builds on the row before.
    InitReglagesGeneraux(0);
    if (c.inverse) InverseDrapeaux(ReglagesGeneraux());
    // Docks at most once; the dock is left for TearDown to undo. That is why the page count below
    // asks IsDockActive and not the row.
    if (c.docke && dock == nullptr) Docke();
    const bool evt = GetEvtOrginAutorise();
    // Docked, the dock's page is offered and the icon-set and palette pages are not.
    const size_t pages = IsDockActive() ? 26 : 27;
    // The program writes the reference files itself, so any difference later comes from the dialog
    // and not from formatting.
    ASSERT_EQ(EcritFichiersPreferences(), 0);
    const std::string general = testsupport::ReadFileText(utilisateur.Fichier("GENERAL.CFG"));
    const std::string theme = testsupport::ReadFileText(utilisateur.Fichier("SetupTheme.cfg"));
    // Proves that the compared file covers this setting at all.
    ASSERT_NE(general.find("EvtOrginAutorise"), std::string::npos);

    std::vector<std::string> titres;
    testsupport::ScriptDialogue s;
    auto note = [&titres](DialogPtr d) {
      // A title equal to the last one noted is dropped, so only changes of page are kept.
      if (titres.empty() || titres.back() != d->window.title) titres.push_back(d->window.title);
    };
    // The next-page button goes round from the last page to the first.
    for (size_t i = 1; i < pages; ++i) s.pas.push_back({4, note});
    // The OK step notes the last page too: with 27 pages, 26 clicks on next and this one give 27
    // titles.
    s.pas.push_back({1, note});
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    EXPECT_TRUE(DialoguePreferencesOnglet("Themes"));
    // Counting distinct titles shows that no page was skipped or shown twice in place of another.
    EXPECT_EQ(std::set<std::string>(titres.begin(), titres.end()).size(), pages);
    EXPECT_EQ(titres.back(), "Preferences: Figured Bass");

    const std::string apres = testsupport::ReadFileText(utilisateur.Fichier("GENERAL.CFG"));
    EXPECT_EQ(LignesAbsentes(general, apres), std::vector<std::string>{}) << "lines changed by OK";
    EXPECT_EQ(LignesAbsentes(apres, general), std::vector<std::string>{}) << "lines written by OK";
    EXPECT_EQ(testsupport::ReadFileText(utilisateur.Fichier("SetupTheme.cfg")), theme);
    EXPECT_EQ(GetEvtOrginAutorise(), evt);
  }
  // The last row inverted the flags, and the record outlives the test.
  InitReglagesGeneraux(0);
}

// Closed and opened again, the dialog comes back where it was, not at the screen's corner.
TEST_F(DialoguePreferencesTest, TheDialogReopensWhereItWasClosed) {
  std::vector<Point> places;
  testsupport::ScriptDialogue s;
  auto note = [&places](DialogPtr d) { places.push_back(d->window.port.globalOrigin); };
  for (int fois = 0; fois < 3; ++fois) {
    // The middle opening ends with OK and the others with Cancel, so both ways of closing must
    // keep the place.
    s.pas = {{fois == 1 ? int16_t{1} : int16_t{2}, note}};
    // The same script object is replayed; new steps alone would leave its position past the end.
    s.pos = 0;
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    DialoguePreferences();
  }
  ASSERT_EQ(places.size(), 3u);
  // Without this, three openings all stuck at the top of the screen would pass as equal.
  EXPECT_GT(places[0].v, 0);
  for (size_t i = 1; i < places.size(); ++i) {
    EXPECT_EQ(places[i].h, places[0].h) << "opening " << i;
    EXPECT_EQ(places[i].v, places[0].v) << "opening " << i;
  }
}

// OK makes the open palettes again in the look just chosen (the old look keeps its own drag
// strip, so the window is wider) and rebuilds the menu bar when several scores per document
// are turned on (the Score menu gains its score items).
TEST_F(DialoguePreferencesTest, OkRebuildsThePalettesAndTheMenuBarWhenTheirSettingsChange) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // Both settings are off before the menus and the palette are made, so the widths and item counts
  // taken below are those of the starting state.
  r.PaletteAncienStyle = 0;
  r.PartitionMultiple = 0;
  ASSERT_TRUE(InstalleMenus());
  ASSERT_NE(GetMenuHandle(1004), nullptr);
  const int16_t itemsAvant = CountMenuItems(GetMenuHandle(1004));
  EnregistrePalettes();
  OuvrePaletteId(6003);
  PaletteRecord* p = TrouvePalette(6003);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->Fenetre, nullptr);
  // Follows p->Fenetre at each call, because OK closes the palette and opens it again, and a
  // window pointer kept from before could be stale.
  const auto largeur = [p] { return p->Fenetre->window.port.portRect.right - p->Fenetre->window.port.portRect.left; };
  const int32_t moderne = largeur();

  testsupport::ScriptDialogue s;
  s.pas = {{10, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ASSERT_TRUE(DialoguePreferencesOnglet("Palettes"));
  ASSERT_EQ(r.PaletteAncienStyle, 1);
  ASSERT_NE(p->Fenetre, nullptr) << "the open palette was not opened again";
  // The old look adds 10 pixels: a window 60 wide would come back 70 wide.
  EXPECT_EQ(largeur(), moderne + 10);
  EXPECT_EQ(CountMenuItems(GetMenuHandle(1004)), itemsAvant) << "the menu bar changed with no menu setting";

  // Clears the steps and the position before the second dialog.
  s = {};
  s.pas = {{19, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ASSERT_TRUE(DialoguePreferencesOnglet("Edit"));
  ASSERT_EQ(r.PartitionMultiple, 1);
  // The handle is asked for again, since the menu bar has been rebuilt.
  ASSERT_NE(GetMenuHandle(1004), nullptr);
  EXPECT_EQ(CountMenuItems(GetMenuHandle(1004)), itemsAvant + 5);
  ResetListePalettes();
  r.PaletteAncienStyle = 0;
}
