// The one-value dialogs on dialog 1009 and the edit field typed in place over a rectangle.
#include "engine/dialogs/common/DemandeTexte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Dialog 1009's answer: the text put into item 3, then the item pressed; what items 3 and 4
// held when it opened.
struct ReponseTexte {
  // Null leaves item 3 as the dialog filled it; an empty string clears it.
  const char* tape = nullptr;
  int16_t item = 1;
  std::string valeur, invite, titre;
};
// Repond receives the dialog and no user pointer, so its orders and its findings go through this
// global.
ReponseTexte gReponse;
// Plays the user for one modal call. It reads items 3 and 4 and the window title before it types,
// since typing first would replace the initial value that the tests compare.
int16_t Repond(DialogPtr d) {
  char t[256] = "";
  int16_t kind = 0;
  Handle h = nullptr;
  GetDialogItem(d, 3, &kind, &h, nullptr);
  if (h) GetDialogItemTextUTF8(h, t);
  gReponse.valeur = t;
  GetDialogItem(d, 4, &kind, &h, nullptr);
  if (h) GetDialogItemTextUTF8(h, t);
  gReponse.invite = t;
  GetWTitleText(&d->window, t);
  gReponse.titre = t;
  if (gReponse.tape != nullptr) SetTexteItemUTF(d, 3, gReponse.tape);
  return gReponse.item;
}

class DemandeValeur : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    gReponse = ReponseTexte{};
    ResetServicesDialogues();
    ServicesDialogues sd{};
    sd.dialogueModal = Repond;
    InstalleServicesDialogues(sd);
  }
  void TearDown() override {
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
  }
  void Reponse(const char* tape, int16_t item) {
    // Starting from a blank record drops what the previous dialog left, so a later check can't
    // pass on old values.
    gReponse = ReponseTexte{};
    gReponse.tape = tape;
    gReponse.item = item;
  }
};

// Reads the handle as packed 16-bit numbers, two bytes each. A null handle and an empty list both
// give an empty vector, so a test that must tell them apart checks the handle itself.
std::vector<int16_t> Nombres(Handle h) {
  std::vector<int16_t> v;
  if (h == nullptr) return v;
  const int16_t* p = reinterpret_cast<const int16_t*>(*h);
  for (int32_t i = 0; i < IxelGetHandleSize(h) / 2; ++i) v.push_back(p[i]);
  return v;
}

TEST_F(DemandeValeur, TheTextIsCutToTheBufferAndCancelLeavesIt) {
  // Ten bytes hold nine characters and the terminator, so the twelve typed letters end at "i".
  char texte[10] = "old";
  Reponse("abcdefghijkl", 1);
  EXPECT_TRUE(AskText("Name?", texte, sizeof texte));
  EXPECT_EQ(gReponse.valeur, "old") << "item 3 holds the value";
  EXPECT_EQ(gReponse.invite, "Name?") << "item 4 holds the prompt";
  EXPECT_EQ(gReponse.titre, GetApplicationName()) << "the title is no question's";
  EXPECT_NE(gReponse.titre, "Text");
  EXPECT_STREQ(texte, "abcdefghi");
  // A character of two bytes is never split at the end.
  char court[4] = "";
  // The input is four bytes, and the buffer has room for three before the terminator. Cutting at
  // three would keep the first half of the accented letter, so the whole letter goes and "ab"
  // stays.
  Reponse("ab\xC3\xA9", 1);
  EXPECT_TRUE(AskText("", court, sizeof court));
  EXPECT_STREQ(court, "ab");
  Reponse("typed", 2);
  EXPECT_FALSE(AskText("Name?", texte, sizeof texte));
  EXPECT_STREQ(texte, "abcdefghi");
  // The value form keeps nine characters.
  char valeur[16] = "1";
  // AskValueText is given no buffer size. The limit of nine is its own, although this buffer could
  // hold fifteen.
  Reponse("123456789012", 1);
  EXPECT_TRUE(AskValueText("n", valeur));
  EXPECT_STREQ(valeur, "123456789");
}

TEST_F(DemandeValeur, NumbersKeepTheValueWhenTheAnswerIsNoNumber) {
  struct Cas {
    const char* tape;
    int16_t item;
    bool ok;
    int16_t attendu;
  };
  // OK with an empty or unreadable text still answers true but keeps 7. Reading stops at the first
  // character that is no digit, so "-3x" gives -3, and values beyond 16 bits stop at 32767 or
  // -32768.
  for (const Cas& c : {Cas{"", 1, true, 7}, Cas{"abc", 1, true, 7}, Cas{"42", 1, true, 42}, Cas{"-3x", 1, true, -3}, Cas{"123456789", 1, true, 32767},
                       Cas{" -99999", 1, true, -32768},
                       Cas{"42", 2, false, 7}}) {
    int16_t v = 7;
    Reponse(c.tape, c.item);
    EXPECT_EQ(AskShortValueText("How many?", &v), c.ok) << c.tape;
    EXPECT_EQ(v, c.attendu) << c.tape;
    EXPECT_EQ(gReponse.valeur, "7");
  }
  float f = 1.5f;
  Reponse("2.25", 1);
  EXPECT_TRUE(AskFloatValue("Scale?", &f));
  EXPECT_FLOAT_EQ(f, 2.25f);
  Reponse("9", 2);
  EXPECT_FALSE(AskFloatValue("Scale?", &f));
  EXPECT_FLOAT_EQ(f, 2.25f);
}

TEST_F(DemandeValeur, ANumberListReadsRangesUpToTheCount) {
  struct Cas {
    const char* texte;
    bool nul;
    std::vector<int16_t> attendu;
  };
  // The count is 10 for each case. An open range runs to the count, so "8-" gives 8, 9, 10, and a
  // range past it is cut there. A backward range adds nothing but is no error: the result is an
  // empty list, not null. Single numbers outside 1 to 10 and plain letters give null. A tab or an
  // accented letter separates numbers as a comma does.
  const std::vector<Cas> cas = {
      {"1-3,5", false, {1, 2, 3, 5}}, {"8-", false, {8, 9, 10}},        {"9-20", false, {9, 10}},
      {"5-3", false, {}},             {"5-3,2", false, {2}},            {"0", true, {}},
      {"11", true, {}},               {"-4", true, {}},                 {"2 , 4", false, {2, 4}},
      {"", false, {}},                {"3\t4\xC3\xA9" "6", false, {3, 4, 6}}, {"x", true, {}},
      {"99999", true, {}},            {"9-99999", false, {9, 10}},
  };
  for (const Cas& c : cas) {
    Handle h = LitListeNombres(c.texte, 10);
    // Checked apart from the contents, because Nombres turns null into an empty vector as well.
    EXPECT_EQ(h == nullptr, c.nul) << c.texte;
    if (h != nullptr) {
      EXPECT_EQ(Nombres(h), c.attendu) << c.texte;
    }
    IxelDisposeHandle(h);
  }
  // Through the dialog: the initial text shown, Cancel gives no list.
  Reponse("2-4", 1);
  // The returned handle belongs to the caller, who disposes of it.
  Handle h = AskNumberList("Pages?", "1", 10);
  EXPECT_EQ(gReponse.valeur, "1");
  EXPECT_EQ(Nombres(h), (std::vector<int16_t>{2, 3, 4}));
  IxelDisposeHandle(h);
  Reponse("2-4", 2);
  EXPECT_EQ(AskNumberList("Pages?", "1", 10), nullptr);
}

// The edit field typed in place: keys and clicks posted before it opens.
class ChampEnPlace : public ::testing::Test {
 protected:
  testsupport::CurrentDrawingPort port;
  const Rect zone{20, 20, 36, 120};
  // The event queue is shared by the whole program, and an event left by an earlier test would be
  // taken as the first key typed here.
  void SetUp() override { FlushEvents(everyEvent, 0); }
  void TearDown() override {
    FlushEvents(everyEvent, 0);
    InstallEngineHooks(EngineHooks{});
  }
  // Packs the message as a key event carries it: the character in the low byte and the key code in
  // the next one. Escape with code 0x35 becomes 0x351B.
  static void Touche(uint8_t c, int16_t code = 0) {
    PostEventFull(keyDown, static_cast<uint64_t>(c) | (static_cast<uint64_t>(code) << 8), 0, TickCount(), nullptr);
  }
  static void Clic(Point p) { PostEventFull(mouseDown, 0, 0, TickCount(), &p); }
};

// The callbacks below are lambdas without captures, so what they record goes into globals, which
// the test clears before use.
std::vector<std::string> gChanges;
int gIdles = 0;

TEST_F(ChampEnPlace, TheEndingKeyIsAnsweredAndTheTextCopiedBack) {
  struct Cas {
    const char* tape;
    uint8_t fin;
    int16_t code;
    int32_t taille;
    int16_t attendu;
    const char* texte;
  };
  // The size counts the terminator: with 6, "1234567" is held to "12345". Return, Enter, Tab and
  // Escape are answered by their character, but the arrow characters 0x1F and 0x1E by their key
  // codes, 125 and 126. Escape copies the text back like the other keys.
  for (const Cas& c : {Cas{"1234567", 13, 0, 6, 13, "12345"}, Cas{"ab", 3, 0, 16, 3, "ab"},
                       Cas{"ab", 9, 0, 16, 9, "ab"}, Cas{"typed", 0x1B, 0x35, 16, 27, "typed"},
                       Cas{"a", 0x1F, 0x7D, 16, 125, "a"}, Cas{"a", 0x1E, 0x7E, 16, 126, "a"},
                       Cas{"9", 13, 0, 4, 13, "9"}}) {
    char texte[32] = "old";
    for (const char* p = c.tape; *p != 0; ++p) Touche(static_cast<uint8_t>(*p));
    Touche(c.fin, c.code);
    // Starts away from zero, so the checks below prove that ending by a key clears the point.
    Point clic{5, 5};
    EXPECT_EQ(RunEditFieldDialog(&zone, true, texte, &clic, c.taille), c.attendu) << c.tape;
    EXPECT_STREQ(texte, c.texte);
    EXPECT_EQ(clic.h, 0);
    EXPECT_EQ(clic.v, 0);
  }
}

TEST_F(ChampEnPlace, LineBreaksClicksAndChangesWhileThePlayGoesOn) {
  // With the line flag Return types a line break and Tab ends the field.
  char texte[32] = "";
  // This Return is meant to stay in the text. If it ended the field, the result would be 13 and
  // the "b" would remain in the queue.
  testsupport::PostFieldKeys("a", 13);
  testsupport::PostFieldKeys("b", 9);
  EXPECT_EQ(RunEditFieldDialog(&zone, false, texte, nullptr, sizeof texte, false, kFiltreChampLignes), 9);
  EXPECT_STREQ(texte, "a\rb");
  // A click inside goes on; a click outside ends with 0 and gives its point; every key is told
  // and the play's idle task has its turn.
  gChanges.clear();
  gIdles = 0;
  EngineHooks h{};
  h.idleLecture = [] { ++gIdles; };
  InstallEngineHooks(h);
  std::strcpy(texte, "xy");
  Touche('z');
  Clic(Point{25, 40});
  // The click before this key moves the caret, so where "w" lands depends on the font; the checks
  // ask only for its presence and the total length.
  Touche('w');
  Clic(Point{200, 300});
  Point ou{};
  EXPECT_EQ(RunEditFieldDialog(&zone, true, texte, &ou, sizeof texte, false, 0,
                               [](const char* t) { gChanges.push_back(t); }),
            0);
  EXPECT_EQ(ou.v, 200);
  EXPECT_EQ(ou.h, 300);
  // The first report is "xyz", which shows that the field opens with its caret after the existing
  // text.
  EXPECT_EQ(gChanges.front(), "xyz");
  // Two keys give two reports; the clicks add none.
  EXPECT_EQ(gChanges.size(), 2u);
  EXPECT_EQ(std::string(texte).size(), 4u);
  EXPECT_NE(std::string(texte).find('w'), std::string::npos);
  EXPECT_GT(gIdles, 0);
}

// A growth rule widens the field as keys are typed: the frame moves out, a click in the grown
// part stays in the field, and the grown rect is given back.
TEST_F(ChampEnPlace, TheFieldGrowsAsItsRuleAsks) {
  char texte[32] = "";
  Touche('a');
  Touche('b');
  Touche('c');
  Touche('d');
  Clic(Point{25, 130});  // v, h: beyond the first right edge (120), inside the grown one
  Touche(13);
  FieldGrowth growth;
  // Asks for 30 pixels a character from the left edge at 20. Three characters need 110, still
  // within the first right edge of 120, so the rule answers false. The fourth needs 140 and widens
  // the rect.
  growth.grow = [](const char* t, Rect* r) {
    const int16_t right = static_cast<int16_t>(r->left + 30 * static_cast<int>(std::strlen(t)));
    if (right <= r->right) return false;
    r->right = right;
    return true;
  };
  // A result of 13 shows that the click at 130 was inside; a click outside would have ended the
  // field with 0.
  EXPECT_EQ(RunEditFieldDialog(&zone, true, texte, nullptr, sizeof texte, false, 0, nullptr, &growth), 13);
  EXPECT_STREQ(texte, "abcd");
  EXPECT_EQ(growth.rect.right, 140);
  EXPECT_EQ(growth.rect.left, zone.left);
  EXPECT_EQ(growth.rect.bottom, zone.bottom);
  RGBColor c{};
  GetCPixel(140, 28, &c);  // the frame, one pixel outside the grown rect
  // The channels joined by "or" are zero only when all three are, that is, for black.
  EXPECT_EQ(c.red | c.green | c.blue, 0);
  GetCPixel(130, 28, &c);  // inside: erased
  // The channels joined by "and" keep a high byte of 0xFF only when each of them has it, that is,
  // for white.
  EXPECT_EQ((c.red & c.green & c.blue) >> 8, 0xFF);
}

TEST_F(ChampEnPlace, TheNumberFieldsHoldTheirDigitsAndBounds) {
  testsupport::PostFieldKeys("12345", 13);
  // The fifth digit is refused as it is typed, since 9999 has four. Limiting the finished number
  // instead would have given 9999.
  EXPECT_EQ(EditBoundedIntInRect(&zone, true, 7, 0, 9999), 1234);
  testsupport::PostFieldKeys("-5", 13);
  EXPECT_EQ(EditBoundedIntInRect(&zone, true, 7, 0, 9999), 5) << "no sign without negatives";
  testsupport::PostFieldKeys("0", 13);
  EXPECT_EQ(EditBoundedIntInRect(&zone, true, 7, 1, 9999), 1);
  testsupport::PostFieldKeys("-50", 27);
  EXPECT_EQ(EditBoundedIntInRect(&zone, true, 7, -10, 10), -10) << "Escape still takes the text";
  testsupport::PostFieldKeys("x", 13);
  EXPECT_EQ(EditBoundedIntInRect(&zone, true, 7, 0, 99), 7) << "letters are refused";
  int16_t fin = 0;
  testsupport::PostFieldKeys("99", 27);
  // Unlike the bounded field, this one gives the initial value back on Escape, and reports the
  // ending key through its last argument.
  EXPECT_EQ(EditShortInRect(&zone, true, 12, &fin), 12);
  EXPECT_EQ(fin, 27);
  testsupport::PostFieldKeys("-321", 9);
  EXPECT_EQ(EditShortInRect(&zone, true, 12, &fin), -321);
  EXPECT_EQ(fin, 9);
  testsupport::PostFieldKeys("77", 27);
  EXPECT_EQ(EditIntInRect(&zone, true, 5, &fin), 5);
  testsupport::PostFieldKeys("123", 13);
  EXPECT_EQ(EditIntInRect(&zone, true, 5, &fin), 123);
  testsupport::PostFieldKeys("2.5", 13);
  EXPECT_FLOAT_EQ(EditFloatInRect(&zone, true, 1.0f, &fin), 2.5f);
  testsupport::PostFieldKeys("9", 27);
  EXPECT_FLOAT_EQ(EditFloatInRect(&zone, true, 1.0f, &fin), 1.0f);
}

}  // namespace
