// The Palette type through script text over a fake set of palettes: the order of Next, names,
// what a closed palette answers, the scale's limits and which palettes may be sized.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/objects/ScriptPalettes.h"
#include "support/ScriptStateFixture.h"

namespace {

using Texts = std::vector<std::string>;

// Palettes the fake knows: open or not, their scale and the calls they got.
struct FakePalettes {
  // Static, because the lambdas below capture nothing and can only reach shared state. A missing
  // id is a palette that doesn't exist, while false marks one that exists but is closed.
  static inline std::map<int16_t, bool> open;
  // Having an entry here is what makes a palette scalable, so 6017 isn't.
  static inline std::map<int16_t, int16_t> scale;
  // One line for each open, close, size and key call, in order. Scale changes aren't recorded;
  // they show through GetScale.
  static inline std::vector<std::string> calls;
  // The count comes first because indexing a map adds the missing key, and an unknown id would
  // exist from then on.
  static bool Shown(int16_t id) { return open.count(id) != 0 && open[id]; }
  // Sets all three members anew, so no test sees palettes or calls left by an earlier one.
  static void Install() {
    open = {{6002, true}, {6017, false}, {6022, true}, {7018, true}};
    scale = {{6002, 100}, {6022, 100}};
    calls.clear();
    ScriptPaletteServices s;
    s.isShown = Shown;
    s.exists = [](int16_t id) { return open.count(id) != 0; };
    s.isOpen = Shown;
    s.orientation = [](int16_t) -> uint8_t { return 1; };
    // Changes the state as well as recording the call, so IsOpen answers 1 after Palette.Open.
    s.open = [](int16_t id) {
      open[id] = true;
      calls.push_back("open " + std::to_string(id));
    };
    s.close = [](int16_t id) {
      open[id] = false;
      calls.push_back("close " + std::to_string(id));
    };
    s.setSize = [](int16_t id, int16_t w, int16_t h) {
      calls.push_back("size " + std::to_string(id) + " " + std::to_string(w) + " " + std::to_string(h));
    };
    s.getBounds = [](int16_t, int16_t* l, int16_t* t, int16_t* w, int16_t* h) { *l = 1, *t = 2, *w = 3, *h = 4; };
    s.isScalable = [](int16_t id) { return scale.count(id) != 0; };
    // Stores the percentage as it comes. Any limit seen in a test is therefore applied by the
    // script type, not by the fake.
    s.setScale = [](int16_t id, int16_t percent) { scale[id] = percent; };
    s.getScale = [](int16_t id) { return scale[id]; };
    s.keyPressed = [](int16_t key, int16_t value, int32_t rgb) {
      calls.push_back("key " + std::to_string(key) + " " + std::to_string(value) + " " + std::to_string(rgb));
    };
    InstallScriptPaletteServices(s);
  }
};

class PaletteObject : public testsupport::ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    FakePalettes::Install();
  }
  // The base is torn down while the fake is still installed. Only then does an empty set of
  // services replace it, so later tests don't reach these palettes.
  void TearDown() override {
    ScriptStateFixture::TearDown();
    InstallScriptPaletteServices(ScriptPaletteServices{});
  }
};

TEST_F(PaletteObject, OrderNamesAndLookups) {
  EXPECT_EQ(Values("return Palette.FirstPalette().Name, Palette.FirstPalette().Next.Name"), (Texts{"Edit", "Play"}));
  // The order can't be derived by counting up ids: User 1 is 6016 but User 3 is 7018. Style has an
  // empty successor because the next palette, 6031, is part of the chain without having a name.
  struct Case {
    const char* from;
    const char* next;
  } const cases[] = {{"Ornaments 3", "Dynamic"},    {"Ottava", "Complete Mixer"}, {"Style", ""},
                     {"Microtonal accidentals", "User 1"}, {"User 7", "User 8"},  {"Edit", "Play"}};
  for (const Case& c : cases)
    EXPECT_EQ(Values(std::string("return Palette.GetPaletteByName('") + c.from + "').Next.Name"), (Texts{c.next}))
        << c.from;
  // After Style (6029) come 6031, which has no name, then Tablature.
  EXPECT_EQ(Values("return Palette.GetPaletteByName('Style').Next.Next.Name"), (Texts{"Tablature"}));
  // Names are found whatever their case, but Name answers with the proper spelling. An unknown
  // name still gives an object, with an empty Name and no Next, so a script can ask it without an
  // error. User 8 ends the chain.
  EXPECT_EQ(Values("local u = Palette.GetPaletteByName('uSeR 3') return u.Name, u.Next.Name, "
                   "Palette.GetPaletteByName('User 8').Next, Palette.GetPaletteByName('nothing').Name, "
                   "Palette.GetPaletteByName('nothing').Next"),
            (Texts{"User 3", "User 4", "nil", "", "nil"}));
  EXPECT_STREQ(ScriptPaletteName(6016), "User 1");
  EXPECT_EQ(ScriptPaletteIdOfName("user 3"), 7018);
  EXPECT_EQ(ScriptPaletteIdOfName("DYNAMIC"), 6017);
}

TEST_F(PaletteObject, ShownPalettesAloneAreMovedSizedAndScaled) {
  // Scales are held between 25 and 400. GetSize stands last in the list so that both its results,
  // width 3 and height 4, are returned.
  EXPECT_EQ(Values("local n = Palette.GetPaletteByName('Note') n.SetScale(10) local a = n.GetScale() "
                   "n.SetScale(1000) return a, n.GetScale(), n.IsOpen, n.IsVertical, n.GetSize()"),
            (Texts{"25", "400", "1", "1", "3", "4"}));
  // A closed palette: scale 100, no orientation, no size.
  EXPECT_EQ(Values("local d = Palette.GetPaletteByName('Dynamic') d.SetScale(50) "
                   "return d.GetScale(), d.IsOpen, d.IsVertical, d.GetPosition()"),
            (Texts{"100", "0", "nil"}));
  Values("Palette.GetPaletteByName('Note').SetSize(200, 100) Palette.GetPaletteByName('Complete Mixer').SetSize(300, 90) "
         "Palette.GetPaletteByName('User 3').SetSize(50, 60) Palette.GetPaletteByName('Dynamic').Close()");
  // Four calls leave two records: Note is open but can't be sized, and closing Dynamic does
  // nothing because it is closed already.
  EXPECT_EQ(FakePalettes::calls, (Texts{"size 6022 300 90", "size 7018 50 60"}));
  FakePalettes::calls.clear();
  // Opening an unknown name gives nil and reaches no service, unlike GetPaletteByName, which
  // returns an empty object.
  EXPECT_EQ(Values("local d = Palette.Open('dynamic') local none = Palette.Open('nothing') Palette.Close('Note') "
                   "return d.Name, d.IsOpen, none"),
            (Texts{"Dynamic", "1", "nil"}));
  EXPECT_EQ(FakePalettes::calls, (Texts{"open 6017", "close 6002"}));
  FakePalettes::calls.clear();
  Values("Palette.KeyPressed(60) Palette.KeyPressed(62, 100, 'FF8000')");
  // The value and colour left out arrive as 0. The colour text is read as hexadecimal: FF8000 is
  // 16711680 + 32768 = 16744448.
  EXPECT_EQ(FakePalettes::calls, (Texts{"key 60 0 0", "key 62 100 16744448"}));
  ExpectError("Palette.Name = 'x'", "SetValue : Field 'Name' unknown in Palette");
  ExpectError("return Palette.Nothing", "Method 'Nothing' is not part of object Palette");
}

}  // namespace
