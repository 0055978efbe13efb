// The application's dialogs: placement, the keys waiting at the opening, the modal step's
// keys and pending answers, and what closing gives back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/shell/Alertes.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/DialoguesApplication.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/language/Messages.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/SourisMinutee.h"
#include "support/TempFolder.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDialogueMotDePasse = 1093;  // OK, Cancel, the password field (3)

class DialoguesApplication : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ContexteDialogue ctx{};
  void SetUp() override { FlushEvents(everyEvent, 0); }
  void TearDown() override {
    FermeDialog(&ctx);
    ProgrammeActionDialogue(nullptr, 0, 0, 0, 0);
    FlushEvents(everyEvent, 0);
  }
};

TEST_F(DialoguesApplication, WithoutAParentADialogIsCentredBelowTheMenuBar) {
  const Rect s = *GetMainScreenRect();
  const int32_t m = GetMBarHeight();
  for (int16_t placement : {1, 2, 3}) {
    const Point at = PlacementDialogue(nullptr, placement, 300, 200);
    EXPECT_EQ(at.h, (s.left + s.right) / 2 - 150) << placement;
    EXPECT_EQ(at.v, m + (s.bottom - s.top - m - 200) / 2) << placement;
  }
  // Larger than the desktop: aligned with its right and bottom edges.
  const Rect d = *IxelGetDesktopRect();
  const int16_t w = static_cast<int16_t>(d.right - d.left + 100);
  const int16_t h = static_cast<int16_t>(d.bottom - d.top + 60);
  const Point big = PlacementDialogue(nullptr, 1, w, h);
  EXPECT_EQ(big.h, d.right - w);
  EXPECT_EQ(big.v, d.bottom - h);
}

TEST_F(DialoguesApplication, OverAShortWindowATallDialogKeepsItsTitleBelowTheMenuBar) {
  const int32_t m = GetMBarHeight();
  Rect bounds{static_cast<int16_t>(m + 22), 0, static_cast<int16_t>(m + 140), 800};
  WindowPtr parent = NewWindow(nullptr, &bounds, "Score", true, 8, kInFront, true, nullptr);
  ASSERT_NE(parent, nullptr);
  for (int16_t titre : {0, 22}) {
    const Point at = PlacementDialogue(parent, 2, 600, 500, titre);
    EXPECT_EQ(at.v, m + titre) << titre;
  }
  // Small enough: centred on the window as before.
  EXPECT_GT(PlacementDialogue(parent, 2, 300, 40, 22).v, m + 22);
  DisposeWindow(parent);
}

TEST_F(DialoguesApplication, OpeningPlacesTheDialogAndDiscardsTheKeysTypedBefore) {
  PostEventFull(keyDown, 'x', 0, TickCount(), nullptr);
  PostEventFull(mouseUp, 0, 0, TickCount(), nullptr);
  DialogPtr d = OuvreDialogOnFrontWindow(nullptr, kDialogueMotDePasse, 1, 1, 0, 1, &ctx);
  ASSERT_NE(d, nullptr);
  EventRecord e;
  EXPECT_FALSE(EventAvail(1u << keyDown, &e));
  EXPECT_TRUE(EventAvail(1u << mouseUp, &e));
  const Rect& r = d->window.port.portRect;
  const Point at = PlacementDialogue(nullptr, 1, static_cast<int16_t>(r.right - r.left),
                                     static_cast<int16_t>(r.bottom - r.top));
  EXPECT_EQ(d->window.port.globalOrigin.h, at.h);
  EXPECT_EQ(d->window.port.globalOrigin.v, at.v);
  EXPECT_EQ(ContexteScriptDeFenetre(&d->window), &ctx);
  EXPECT_EQ(GetAttenteDialogue(), 5);
  EXPECT_EQ(GetModePalettes(), 0);
}

// The pending updates a dialog's step draws: the dialog's own; another window's stays for the
// loop that draws it (asked again, it came back at once and the step never returned).
TEST_F(DialoguesApplication, ADialogsStepDrawsItsUpdatesAndLeavesAnotherWindowsPending) {
  DialogPtr d = OuvreDialogOnFrontWindow(nullptr, kDialogueMotDePasse, 1, 1, 0, 1, &ctx);
  ASSERT_NE(d, nullptr);
  IxelShowWindow(&d->window);
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  TraiteEvenementsDialogues();
  EXPECT_TRUE(RgnIsEmpty(d->window.updateRegion));
  Rect bounds{100, 100, 200, 300};
  WindowPtr partition = NewWindow(nullptr, &bounds, "Score", true, 8, kInFront, true, nullptr);
  ASSERT_NE(partition, nullptr);
  SetPort(&partition->port);
  InvalRect(&partition->port.portRect);
  TraiteEvenementsDialogues();
  EXPECT_FALSE(RgnIsEmpty(partition->updateRegion));
  DisposeWindow(partition);
}

TEST_F(DialoguesApplication, EscapeAnswersTheCancelItemOnlyWhenThereIsOne) {
  for (int16_t annulation : {0, 2}) {
    DialogPtr d = OuvreDialog(kDialogueMotDePasse, 1, 1, 0, 1, &ctx);
    ASSERT_NE(d, nullptr);
    SetDialogCancelItem(d, annulation);
    PostEventFull(keyDown, 0x351B, 0, TickCount(), nullptr);
    int16_t item = 0;
    DialogueModal(&ctx, &item, nullptr, nullptr);
    if (annulation > 0) EXPECT_EQ(item, annulation);
    else EXPECT_NE(item, 2);
    // Return answers the default item.
    PostEventFull(keyDown, 0x240D, 0, TickCount(), nullptr);
    DialogueModal(&ctx, &item, nullptr, nullptr);
    EXPECT_EQ(item, 1);
    EXPECT_TRUE(FermeDialog(&ctx));
  }
}

int16_t gArgumentRappel = 0;

TEST_F(DialoguesApplication, PendingActionsAnswerAtOnce) {
  DialogPtr d = OuvreDialog(kDialogueMotDePasse, 1, 1, 0, 1, &ctx);
  ASSERT_NE(d, nullptr);
  auto rappel = [](DialogPtr, int16_t arg) { gArgumentRappel = arg; };
  // A pending answer for this dialog: once.
  ProgrammeActionDialogue(rappel, kDialogueMotDePasse, 2, 0, 0);
  int16_t item = 0;
  DialogueModal(&ctx, &item, nullptr, nullptr);
  EXPECT_EQ(item, 2);
  // A callback for this dialog: called once, then the step goes on (no event: no item).
  ProgrammeActionDialogue(rappel, 0, 0, kDialogueMotDePasse, 9);
  DialogueModal(&ctx, &item, nullptr, nullptr);
  EXPECT_EQ(gArgumentRappel, 9);
  EXPECT_EQ(item, kDialogueRien);
  // The guided help's dialog closes at once with item 1 while any action is pending.
  ProgrammeActionDialogue(rappel, 0, 0, 0, 0);
  ctx.dialogId = 1094;
  DialogueModal(&ctx, &item, nullptr, nullptr);
  EXPECT_EQ(item, 1);
  // A simulated click: reported by the next step, with the item's top-left corner.
  ProgrammeActionDialogue(nullptr, 0, 0, 0, 0);
  SimuleClicItem(3, 0);
  Rect r{0, 0, 0, 0};
  GetDialogItemRect(d, 3, &r);
  Point p{0, 0};
  DialogueModal(&ctx, &item, &p, nullptr);
  EXPECT_EQ(item, 3);
  EXPECT_EQ(p.v, r.top - 1);
  EXPECT_EQ(p.h, r.left - 1);
  EXPECT_EQ(GetClicItemSimule(nullptr), 0);
}

TEST_F(DialoguesApplication, ClosingGivesBackWhatTheOpeningSavedAndOnlyOnce) {
  SetAttenteDialogue(7);
  SetModePalettes(1);
  DialogPtr d = OuvreDialog(kDialogueMotDePasse, 2, 1, 0, 1, &ctx);
  ASSERT_NE(d, nullptr);
  ContexteDialogue interieur{};
  ASSERT_NE(OuvreDialog(kDialogueMotDePasse, 3, 0, 0, 1, &interieur), nullptr);
  EXPECT_TRUE(FermeDialog(&interieur));
  EXPECT_EQ(GetAttenteDialogue(), 5);
  EXPECT_EQ(GetModePalettes(), 0);
  EXPECT_TRUE(FermeDialog(&ctx));
  EXPECT_EQ(GetAttenteDialogue(), 7);
  EXPECT_EQ(GetModePalettes(), 1);
  // The context is dead: a second close is refused.
  EXPECT_FALSE(FermeDialog(&ctx));
  EXPECT_FALSE(FermeDialog(&interieur));
  SetAttenteDialogueDefaut();
}

// A page that takes another's place opens before the other closes: once both are closed, the
// port, menus, wait and palettes are those from before the first, the port a live one.
TEST_F(DialoguesApplication, ADialogClosedBeforeTheOneOpenedOverItLeavesItWhatItsOpeningSaved) {
  SetAttenteDialogue(7);
  SetModePalettes(1);
  Rect bounds{60, 20, 300, 400};
  WindowPtr partition = NewWindow(nullptr, &bounds, "Score", true, 8, kInFront, true, nullptr);
  ASSERT_NE(partition, nullptr);
  SetPort(&partition->port);
  InitMenus();
  MenuRef notes = NewMenu(1003, "Notes");
  AppendMenu(notes, "Up;Down;Tie");
  InsertMenu(notes, 0);
  EtatMenus avant{};
  SauveEtatMenus(&avant);
  ASSERT_NE(OuvreDialog(kDialogueMotDePasse, 2, 1, 0, 1, &ctx), nullptr);
  ContexteDialogue seconde{};
  DialogPtr d = OuvreDialog(kDialogueMotDePasse, 2, 1, 0, 1, &seconde);
  ASSERT_NE(d, nullptr);
  EtatMenus pendant{};
  SauveEtatMenus(&pendant);
  EXPECT_NE(std::memcmp(&pendant, &avant, sizeof avant), 0) << "the menus are the same during a modal dialog";

  EXPECT_TRUE(FermeDialog(&ctx));
  EXPECT_EQ(CurrentPort(), &d->window.port);
  EtatMenus apresPremiere{};
  SauveEtatMenus(&apresPremiere);
  EXPECT_EQ(std::memcmp(&apresPremiere, &pendant, sizeof pendant), 0) << "the menus came back under the second dialog";
  EXPECT_EQ(GetAttenteDialogue(), 5);
  EXPECT_EQ(GetModePalettes(), 0);

  EXPECT_TRUE(FermeDialog(&seconde));
  EXPECT_EQ(CurrentPort(), &partition->port);
  EtatMenus apres{};
  SauveEtatMenus(&apres);
  EXPECT_EQ(std::memcmp(&apres, &avant, sizeof avant), 0);
  EXPECT_EQ(GetAttenteDialogue(), 7);
  EXPECT_EQ(GetModePalettes(), 1);
  DeleteMenu(1003);
  DisposeMenu(notes);
  DisposeWindow(partition);
  SetAttenteDialogueDefaut();
}

TEST_F(DialoguesApplication, AMissingDialogIsReportedAndGivesNull) {
  struct Langue {
    int16_t avant = LangueProgramme;
    ~Langue() { LangueProgramme = avant; }
  } langue;
  LangueProgramme = 1;
  // The report's standard alert, answered by its first button.
  SetDialogScript([](DialogPtr, void*) -> int16_t { return 1; }, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(OuvreDialog(31999, 1, 0, 0, 1, &ctx), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  SetDialogScript(nullptr, nullptr);
  EXPECT_NE(err.find("Collapse : 'OuvreDialogOnFrontWindow : Can't open Dialog 31999 err"), std::string::npos) << err;
  EXPECT_FALSE(FermeDialog(&ctx));
}

// An engine dialog run by the shell's loop gets the keys its text fields leave: the dynamics
// dialog's dial takes the arrows once clicked, and gives them back to the text when it is clicked.
struct ClicsNuance {
  std::vector<int16_t> items;  // clicked in order, then three up arrows and OK
  int32_t tours = 0;
};

void PosteClicsNuance(DialogPtr d, void* user) {
  auto* c = static_cast<ClicsNuance*>(user);
  // Once the events are used up, Cancel ends a dialog that OK did not.
  if (c->tours++ > 0) {
    PostDialogItemClick(d, 2);
    return;
  }
  Rect r{0, 0, 0, 0};
  GetDialogItemRect(d, 12, &r);
  // The dial's press points right of its centre: angle 0.
  static Point p;
  p = Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.right + 20)};
  SetSuiviSouris(&p, 1);
  for (int16_t item : c->items) PostDialogItemClick(d, item);
  for (int i = 0; i < 3; ++i) PostEventFull(keyDown, 0x7E1E, 0, TickCount(), nullptr);
  PostDialogItemClick(d, 1);
}

TEST_F(DialoguesApplication, AnEngineDialogsKeyFilterGetsTheKeysItsTextLeaves) {
  // The services in force are given back at the end: the warnings of later tests show.
  struct Remet {
    ServicesDialogues avant = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    ~Remet() { InstalleServicesDialogues(avant); }
  } remet;
  ServicesDialogues services{};
  RemplitServicesDialogues(&services);
  InstalleServicesDialogues(services);
  PartitionHandle score = NouvellePartition(nullptr);
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, 0, 1, true);
  ASSERT_NE(staff, nullptr);
  struct Cas {
    std::vector<int16_t> clics;
    int16_t angle;
  };
  // Without a click the text takes the arrows; the dial clicked turns to 0 and steps to 3; the
  // text clicked after it takes them back.
  const Cas cas[] = {{{}, 40}, {{12}, 3}, {{12, 8}, 0}};
  for (const Cas& c : cas) {
    NuanceRecord record{};
    InitNuance(&record, 7);
    record.Rotation = 40;
    ClicsNuance clics{c.clics, 0};
    SetModalEventSource(PosteClicsNuance, &clics);
    EXPECT_TRUE(DialogueNuance(score, staff, &record)) << c.clics.size();
    SetModalEventSource(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    EXPECT_EQ(record.Rotation, c.angle) << c.clics.size();
  }
  LiberePartition(score);
}

// The hover help: the text of the item under the mouse from the dialog's 'Aidm' table, once
// per item reached; loaded only while some help is shown.
class AideSurvol : public DialoguesApplication {
 protected:
  testsupport::TempFolder dir;
  int16_t fichier = 0;
  void SetUp() override {
    DialoguesApplication::SetUp();
    const std::string path = dir.Sub("aide.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    fichier = OpenResFile(path.c_str());
    ASSERT_GT(fichier, 0);
    // Two entries: the password field (3) and OK (1); Cancel (2) has none.
    const std::string table = std::string("\0\2\0\3", 4) + std::string("Type the password", 18) +
                              std::string("\0\1", 2) + std::string("Confirms", 9);
    Handle h = IxelNewHandle(static_cast<int32_t>(table.size()), FourCC("test"));
    std::memcpy(*h, table.data(), table.size());
    AddResource(h, FourCC("Aidm"), kDialogueMotDePasse, "");
  }
  void TearDown() override {
    DialoguesApplication::TearDown();
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    AfficheAideTexte("", true, false);
    if (fichier > 0) CloseResFile(fichier);
  }
  // The mouse over the middle of item n of the open dialog.
  void Survole(int16_t n) {
    Rect r{0, 0, 0, 0};
    GetDialogItemRect(ctx.dialog, n, &r);
    Point p{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    PortRecord* saved = CurrentPort();
    SetPort(&ctx.dialog->window.port);
    LocalToGlobal(&p);
    SetPort(saved);
    UpdatePlatformInputState(0, p, 0);
  }
};

TEST_F(AideSurvol, TheItemUnderTheMouseShowsItsTextOncePerItem) {
  ReglagesGeneraux().IsLigneAide = 1;
  ASSERT_NE(OuvreDialog(kDialogueMotDePasse, 1, 1, 0, 1, &ctx), nullptr);
  ASSERT_NE(ctx.helpTable, nullptr);
  const struct {
    int16_t item;
    const char* texte;
  } pas[] = {{3, "Type the password"}, {1, "Confirms"}, {2, ""}, {3, "Type the password"}};
  for (const auto& p : pas) {
    Survole(p.item);
    AideSurvolDialogue(&ctx);
    EXPECT_STREQ(GetTexteAide(), p.texte) << p.item;
  }
  // Staying on the same item does not show its text again, until the hover is forgotten.
  AfficheAideTexte("elsewhere", true, false);
  AideSurvolDialogue(&ctx);
  EXPECT_STREQ(GetTexteAide(), "elsewhere");
  OublieItemSurvole();
  AideSurvolDialogue(&ctx);
  EXPECT_STREQ(GetTexteAide(), "Type the password");
  // The modal step runs the same hover help.
  Survole(1);
  PostEventFull(keyDown, 'x', 0, TickCount(), nullptr);
  int16_t item = 0;
  DialogueModal(&ctx, &item, nullptr, nullptr);
  EXPECT_STREQ(GetTexteAide(), "Confirms");
  // And so does a turn that waited in vain for an event.
  FlushEvents(everyEvent, 0);
  Survole(3);
  DialogueModal(&ctx, &item, nullptr, nullptr);
  EXPECT_STREQ(GetTexteAide(), "Type the password");
}

// A dialog without a hover table shows its 'Aids' text as it opens, or clears the text that
// the menu item which opened it left (the about box's item).
TEST_F(AideSurvol, ADialogWithoutATableShowsItsOwnHelpTextOrNone) {
  constexpr int16_t kDialogueAPropos = 3001;
  ReglagesGeneraux().IsLigneAide = 1;
  ReglagesGeneraux().BulleAideActive = 1;
  const struct {
    int16_t dialog;
    const char* aids;  // null: no 'Aids' resource
    const char* texte;
  } cas[] = {{kDialogueAPropos, nullptr, ""},
             {kDialogueAPropos, "The program's version.", "The program's version."},
             {kDialogueMotDePasse, "Not shown: the table is.", "Shows the program's version"}};
  for (const auto& c : cas) {
    Handle aids = nullptr;
    if (c.aids != nullptr) {
      aids = IxelNewHandle(static_cast<int32_t>(std::strlen(c.aids) + 1), FourCC("test"));
      std::memcpy(*aids, c.aids, std::strlen(c.aids) + 1);
      AddResource(aids, FourCC("Aids"), c.dialog, "");
    }
    AfficheAideTexte("Shows the program's version", true, false);
    ASSERT_NE(OuvreDialog(c.dialog, 1, 1, 0, 1, &ctx), nullptr) << c.dialog;
    EXPECT_STREQ(GetTexteAide(), c.texte) << c.dialog;
    EXPECT_TRUE(FermeDialog(&ctx));
    if (aids != nullptr) RemoveResource(aids);
  }
  ReglagesGeneraux().BulleAideActive = 0;
}

TEST_F(AideSurvol, WithoutHelpShownNoTableIsLoadedAndNothingIsShown) {
  ReglagesGeneraux().IsLigneAide = 0;
  ReglagesGeneraux().BulleAideActive = 0;
  ASSERT_NE(OuvreDialog(kDialogueMotDePasse, 1, 1, 0, 1, &ctx), nullptr);
  EXPECT_EQ(ctx.helpTable, nullptr);
  Survole(3);
  AideSurvolDialogue(&ctx);
  EXPECT_STREQ(GetTexteAide(), "");
  // With the balloon on alone the table is loaded.
  EXPECT_TRUE(FermeDialog(&ctx));
  ReglagesGeneraux().BulleAideActive = 1;
  ASSERT_NE(OuvreDialog(kDialogueMotDePasse, 1, 1, 0, 1, &ctx), nullptr);
  EXPECT_NE(ctx.helpTable, nullptr);
  AideSurvolDialogue(nullptr);
}

}  // namespace

namespace {

// A click on a window's control: the item hit, and 0 only when released outside.
TEST_F(DialoguesApplication, AClickOnAControlAnswersItsItemUnlessReleasedOutside) {
  DialogPtr d = OuvreDialog(kDialogueMotDePasse, 1, 1, 0, 1, &ctx);
  ASSERT_NE(d, nullptr);
  Rect ok{0, 0, 0, 0};
  GetDialogItemRect(d, 1, &ok);
  Point sur{static_cast<int16_t>((ok.top + ok.bottom) / 2), static_cast<int16_t>((ok.left + ok.right) / 2)};
  Point dehors{static_cast<int16_t>(ok.bottom + 40), static_cast<int16_t>(ok.right + 200)};
  PortRecord* saved = CurrentPort();
  SetPort(&d->window.port);
  LocalToGlobal(&sur);
  LocalToGlobal(&dehors);
  SetPort(saved);
  EventRecord e{};
  e.what = mouseDown;
  e.where = sur;
  const struct {
    Point relache;
    bool actif;
    int16_t item, resultat;
  } cas[] = {{sur, true, 1, 1}, {dehors, true, 1, 0}, {sur, false, 0, 1}};
  for (const auto& c : cas) {
    ActiveItem(d, 1, c.actif ? 1 : 0);
    int16_t item = -1, resultat = -1;
    {
      // Pressed on OK, moved to the release point with the button held, released there.
      testsupport::SourisMinutee souris(sur, 1, {{20, c.relache, 1}, {20, c.relache, 0}});
      resultat = ClicControleFenetre(d, &e, &item);
    }
    EXPECT_EQ(resultat, c.resultat) << c.item;
    EXPECT_EQ(item, c.item);
  }
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  EXPECT_EQ(ClicControleFenetre(nullptr, &e, nullptr), 0);
}

}  // namespace
