// Tabbed dialogs: loading the tabs, the remembered tab, switching, leaving and F2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "support/DialogScript.h"
#include "tests/engine/paths/FolderFixture.h"
#include "tests/engine/paths/ResourceFixture.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/events/IxelEvents.h"

namespace {

// High byte first, as resource data is stored: 600 is 0x0258 and becomes 02 58. The braces build
// the string from two characters, so a zero byte is kept.
std::string Be16(int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; }

// Builds one 'DITL' entry: four bytes reserved for a handle, the rectangle, the kind, then a
// counted text. The entry must end on an even offset, so "first" (5 bytes) gets a pad byte and
// "OK" does not; without it the next item would be read one byte early.
std::string Item(int top, int left, int bottom, int right, int kind, const std::string& text) {
  std::string s = std::string(4, '\0') + Be16(top) + Be16(left) + Be16(bottom) + Be16(right);
  s += static_cast<char>(kind);
  s += static_cast<char>(text.size());
  s += text;
  if (text.size() % 2) s += '\0';
  return s;
}

// OK, Cancel, previous, next, the selector, and one button of the tab's own.
std::string TabItems(const std::string& own) {
  // A 'DITL' starts with its item count less one, so 5 announces six items.
  return Be16(5) + Item(200, 300, 220, 370, 4, "OK") + Item(200, 220, 220, 290, 4, "Cancel") +
         Item(200, 10, 220, 40, 4, "<") + Item(200, 50, 220, 80, 4, ">") + Item(0, 0, 100, 400, 0, "") +
         Item(120, 20, 140, 200, 4, own);
}

std::string Ongl(const std::string& title, int ditl) { return title + '\0' + Be16(ditl); }

// Unlike the item list, this one starts with the true count: {10, 0, 12} gives 3, then 10, 0 and
// 12. An id of 0 is an empty entry.
std::string Tong(const std::vector<int>& ids) {
  std::string s = Be16(static_cast<int>(ids.size()));
  for (int id : ids) s += Be16(id);
  return s;
}

// What the callbacks share with the test: the input they play back and the record of what
// happened. It has to be replaced by a fresh one before a second run, or next would still point
// past the old script.
struct Trace {
  std::vector<int16_t> shown;       // tab index at each showing
  std::vector<int16_t> ditls;
  std::vector<int16_t> values;      // the tab control's value at each showing
  std::vector<int16_t> script;      // items to click, in order
  size_t next = 0;
  int refuseOk = 0;                 // times the leave callback refuses OK
  int leaves = 0;
  bool postF2 = false;
  bool arrowsHidden = false;
  // Filled only when a modal event source runs out of keys, either with the window's title or with
  // a note that the dialog is still open.
  std::vector<std::string> titles;
};
Trace* gTrace = nullptr;

void Shown(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  gTrace->shown.push_back(tab);
  gTrace->ditls.push_back(ctx->ditlId);
  ControlHandle tabs = nullptr;
  GetDialogItemAsControl(ctx->dialog, 5, &tabs);
  // -1 stands for a missing control, a value that no expected list contains.
  gTrace->values.push_back(tabs != nullptr ? GetControlValue(tabs) : -1);
  Rect r3{}, r4{};
  GetItemRect(ctx->dialog, 3, &r3);
  GetItemRect(ctx->dialog, 4, &r4);
  // Hiding a dialog item moves it 16384 pixels to the right, so a left edge of 10 becomes 16394.
  // Both arrows must have moved.
  gTrace->arrowsHidden = r3.left >= 16000 && r4.left >= 16000;
}

bool Leave(ContexteOnglets*, int16_t, bool accept) {
  gTrace->leaves++;
  // Script has already advanced next, so next - 1 is the item just clicked. Only a click on OK is
  // refused; accepting through an arrow still succeeds. Testing refuseOk first keeps the index
  // from being used in runs where Script has handed out nothing.
  if (accept && gTrace->refuseOk > 0 && gTrace->script[gTrace->next - 1] == 1) {
    gTrace->refuseOk--;
    return false;
  }
  return true;
}

// Plays the user by handing out one item per call. When the script is used up it answers 2,
// Cancel, so a dialog cannot wait forever.
int16_t Script(DialogPtr d, void*) {
  if (gTrace->postF2) {
    // Cleared before posting, so that the key is sent once per run. The message holds key code
    // 0x78, F2 on a Mac keyboard, above character 0x10.
    gTrace->postF2 = false;
    PostEventFull(keyDown, 0x7810, activeFlag, TickCount(), nullptr);
  }
  (void)d;
  return gTrace->next < gTrace->script.size() ? gTrace->script[gTrace->next++] : 2;
}

// Globals because the report callbacks are lambdas without captures. gSent adds up the kinds sent,
// so 1 means a single sending of kind 1.
int gConfirms = 0, gSent = 0;
bool gAgree = false;

// Writes a small set of dialog and tab resources, then routes clicks, messages and tab callbacks
// to the trace.
class Onglets : public dialogtest::ResourceFile {
 protected:
  void SetUp() override {
    ResourceFile::SetUp();
    // The 'DLOG' layout: bounds, window kind, the visible and close box flags, a reference value,
    // the item list's id and a counted title. The zero flags create the window hidden.
    std::string dlog = Be16(60) + Be16(60) + Be16(300) + Be16(500) + Be16(5) + std::string(4, '\0') +
                       std::string(4, '\0') + Be16(600);
    dlog += static_cast<char>(5);
    dlog += "Prefs";
    Add(FourCC("DLOG"), 500, dlog);
    Add(FourCC("DITL"), 600, TabItems("first"));
    Add(FourCC("DITL"), 601, TabItems("second"));
    Add(FourCC("Ongl"), 10, Ongl("Tab", 600));
    Add(FourCC("Ongl"), 12, Ongl("tab", 601));
    // Three lists for three situations: tabs at entries 0 and 2 around an empty one, a single tab,
    // and a second id that has no 'Ongl'.
    Add(FourCC("Tong"), 500, Tong({10, 0, 12}));
    Add(FourCC("Tong"), 501, Tong({10}));
    Add(FourCC("Tong"), 502, Tong({10, 99}));
    UpdateResFile(ref);  // dialogs detach their item lists: they are read again from the file
    gTrace = &trace;
    SetDialogScript(Script, nullptr);
    // The whole hook table is kept and only one entry of the copy is changed, so TearDown can put
    // everything back.
    saved = IxelHooks();
    IxelAppHooks hooks = saved;
    hooks.collapse = [](const char* message) { dialogtest::gCollapsed += std::string(message) + "\n"; };
    InstallIxelHooks(hooks);
    dialogtest::gCollapsed.clear();
    rappels.affiche = Shown;
    rappels.quitte = Leave;
  }
  // The script, hooks and report callbacks outlive the fixture object, so they are taken off here
  // before later tests can meet them.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallIxelHooks(saved);
    InstalleRappelsRapport(RappelsRapport{});
    ResourceFile::TearDown();
  }
  bool Run(int16_t tong, int16_t* current) {
    return DialogueOnglets(nullptr, 500, tong, 0, current, rappels, false, nullptr);
  }
  Trace trace;
  RappelsOnglets rappels{};
  IxelAppHooks saved{};
};

TEST_F(Onglets, RememberedNumberSkipsEmptyEntries) {
  // The remembered number counts entries, empty ones included: entry 2 is id 12, whose item list
  // is 601. The current tab comes back counted among the real tabs only, hence 1.
  SetOngletSuivant(2);
  int16_t current = 0;
  trace.script = {2};
  EXPECT_FALSE(Run(500, &current));
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{2}));
  EXPECT_EQ(trace.ditls, (std::vector<int16_t>{601}));
  EXPECT_EQ(current, 1);
  EXPECT_FALSE(trace.arrowsHidden);
  // The remembered tab is used once.
  trace = Trace{};
  trace.script = {2};
  current = 0;
  Run(500, &current);
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{0}));
}

TEST_F(Onglets, UnknownRememberedTitleFallsBackToTheNumber) {
  SetOngletSuivant(2);
  SetOngletSuivantNom("None such");
  int16_t current = 0;
  trace.script = {2};
  Run(500, &current);
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{2}));
  // The first run used up the number, so this time only the title can lead to entry 2.
  SetOngletSuivantNom("tab");
  trace = Trace{};
  trace.script = {2};
  current = 0;
  Run(500, &current);
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{2}));
}

TEST_F(Onglets, OneTabHidesTheArrows) {
  int16_t current = 0;
  trace.script = {1};
  EXPECT_TRUE(Run(501, &current));
  EXPECT_TRUE(trace.arrowsHidden);
}

TEST_F(Onglets, PreviousAndNextWrapAround) {
  int16_t current = 0;
  // Previous from entry 0 wraps to entry 2, next wraps to 0, and next again steps over the empty
  // entry to 2.
  trace.script = {3, 4, 4, 1};
  EXPECT_TRUE(Run(500, &current));
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{0, 2, 0, 2}));
  EXPECT_EQ(trace.values, (std::vector<int16_t>{1, 2, 1, 2}));  // the shown tab's place, from 1
  EXPECT_EQ(current, 1);
}

TEST_F(Onglets, LeaveRefusingOkKeepsTheTab) {
  int16_t current = 0;
  trace.refuseOk = 1;
  trace.script = {1, 2};
  EXPECT_FALSE(Run(500, &current));
  // A refused OK does not show the tab a second time.
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{0}));
  EXPECT_EQ(trace.leaves, 2);  // OK refused, then told of the cancel
}

TEST_F(Onglets, TitlesAndMissingTabs) {
  EXPECT_EQ(TrouveOngletNom(500, "Tab"), 0);
  // Titles are compared with their case: "Tab" and "tab" are different tabs, and "TAB" is neither.
  EXPECT_EQ(TrouveOngletNom(500, "tab"), 2);
  EXPECT_EQ(TrouveOngletNom(500, "TAB"), -1);
  EXPECT_EQ(TrouveOngletNom(777, "Tab"), -1);
  EXPECT_EQ(TrouveOngletNom(502, "x"), 0);
  EXPECT_NE(dialogtest::gCollapsed.find("'Ongl' inconnu d'id 99"), std::string::npos);
  // The tabs read before the missing one are used.
  int16_t current = 0;
  trace.script = {2};
  Run(502, &current);
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{0}));
  // No 'Tong': cancelled at once.
  trace = Trace{};
  EXPECT_FALSE(Run(777, &current));
  EXPECT_TRUE(trace.shown.empty());
}

TEST_F(Onglets, F2ShowsTheReportAndSendsOnlyWhenAgreed) {
  RappelsRapport r{};
  r.texte = [] { return "report text"; };
  r.confirme = [](const char* text) {
    // Counts the question only if it carries the text that the report callback supplied.
    gConfirms += std::strcmp(text, "report text") == 0;
    return gAgree;
  };
  r.envoie = [](int16_t kind, const char*) { gSent += kind; };
  InstalleRappelsRapport(r);
  // The question is asked in both rounds; only the answer decides whether anything is sent.
  for (bool agree : {false, true}) {
    gAgree = agree;
    gConfirms = gSent = 0;
    trace = Trace{};
    trace.postF2 = true;
    trace.script = {2};
    int16_t current = 0;
    Run(500, &current);
    EXPECT_EQ(gConfirms, 1);
    EXPECT_EQ(gSent, agree ? 1 : 0);
  }
}

// Posts the script's keys one per turn, then clicks Cancel.
void KeysThenCancel(DialogPtr d, void*) {
  Trace& t = *gTrace;
  if (t.next < t.script.size()) {
    PostEventFull(keyDown, static_cast<uint64_t>(t.script[t.next++]), activeFlag, TickCount(), nullptr);
    return;
  }
  // Read before Cancel is clicked, while the window still shows the last tab's title.
  t.titles.push_back(d->window.title);
  PostDialogItemClick(d, 2);
}

// After the tab changed, Return still answers OK and Escape Cancel: one key ends the dialog.
void FlecheAlorsTouche(DialogPtr d, void*) {
  Trace& t = *gTrace;
  if (t.next < t.script.size()) {
    PostEventFull(keyDown, static_cast<uint64_t>(t.script[t.next++]), activeFlag, TickCount(), nullptr);
    return;
  }
  // Getting here means that Return or Escape did not end the dialog. The entry makes the test
  // fail, and the click keeps the loop from hanging.
  t.titles.push_back("still open");
  PostDialogItemClick(d, 2);
}

TEST_F(Onglets, ReturnAndEscapeAnswerEveryTab) {
  SetModalEventSource(FlecheAlorsTouche, nullptr);
  // Each message pairs a key code with its character: 0x24 and 0x0D for Return, 0x35 and 0x1B for
  // Escape.
  for (const auto& [touche, accepte] : {std::pair{0x240D, true}, std::pair{0x351B, false}}) {
    SCOPED_TRACE(touche);
    trace = Trace{};
    trace.script = {31, static_cast<int16_t>(touche)};  // down to the next tab, then the key
    int16_t current = 0;
    EXPECT_EQ(DialogueOngletsListe(500, 500, 0, &current, rappels, nullptr), accepte);
    EXPECT_EQ(trace.shown, (std::vector<int16_t>{0, 2}));
    EXPECT_TRUE(trace.titles.empty()) << "the key left the dialog open";
  }
  SetModalEventSource(nullptr, nullptr);
}

TEST_F(Onglets, ListFormArrowsAndTitle) {
  SetModalEventSource(KeysThenCancel, nullptr);
  trace.script = {31, 31, 30};  // down, down (wraps), up
  int16_t current = 0;
  EXPECT_FALSE(DialogueOngletsListe(500, 500, 0, &current, rappels, nullptr));
  EXPECT_EQ(trace.shown, (std::vector<int16_t>{0, 2, 0, 2}));
  ASSERT_FALSE(trace.titles.empty());
  // The window's title joins the dialog's own title and the shown tab's.
  EXPECT_EQ(trace.titles[0], "Prefs: tab");
  EXPECT_EQ(current, 1);
}

TEST(OngletsOctets, Decoding) {
  int16_t ids[4] = {};
  const uint8_t tong[] = {0, 3, 0, 10, 0, 0, 0, 12};
  EXPECT_EQ(DecodeTong(tong, sizeof tong, ids, 4), 3);
  EXPECT_EQ(ids[2], 12);
  const uint8_t shortTong[] = {0, 9, 0, 10};
  // The count claims nine ids but the data holds one, so only what is there is read. With a single
  // byte even the count is incomplete, which gives -1.
  EXPECT_EQ(DecodeTong(shortTong, sizeof shortTong, ids, 4), 1);
  EXPECT_EQ(DecodeTong(tong, 1, ids, 4), -1);
  char title[64];
  int16_t ditl = 0;
  const uint8_t ongl[] = {'A', 'b', 0, 0x02, 0x58};
  EXPECT_TRUE(DecodeOngl(ongl, sizeof ongl, title, &ditl));
  EXPECT_STREQ(title, "Ab");
  EXPECT_EQ(ditl, 600);
  // Four bytes cut the item list's id in half, so the record is rejected.
  EXPECT_FALSE(DecodeOngl(ongl, 4, title, &ditl));
  std::string longTitle(100, 'x');
  // The explicit length keeps the leading zero, which ends the title. The title is cut to 63
  // characters plus terminator, yet the id is still read after the full 100: 0x0102.
  longTitle += std::string("\0\1\2", 3);
  EXPECT_TRUE(DecodeOngl(reinterpret_cast<const uint8_t*>(longTitle.data()), longTitle.size(), title, &ditl));
  EXPECT_EQ(std::strlen(title), 63u);
  EXPECT_EQ(ditl, 0x0102);
}

}  // namespace
