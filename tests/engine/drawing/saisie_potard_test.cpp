// Typing a knob's value in place: each key sets the control, Enter or Return ends, Tab moves
// on to the next knob of the same kind.
#include "engine/drawing/SaisiePotard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/DrawingPort.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The callbacks are plain functions with no context argument, so they share this list with the
// tests. It outlives each test and has to be cleared.
std::vector<std::string>& Journal() {
  static std::vector<std::string> v;
  return v;
}

// The right edge is taken from the left one after its shift: a control starting at 10 gets a text
// zone from 14 to 54.
void ZoneTexte(ControlHandle c, Rect* out) {
  *out = (*c)->bounds;
  out->left = static_cast<int16_t>(out->left + 4);
  out->right = static_cast<int16_t>(out->left + 40);
}
void Dessine(ControlHandle, int16_t state) { Journal().push_back("dessin " + std::to_string(state)); }
// Reads the value back from the control, so the entry shows what was already set when the callback
// ran.
void Change(ControlHandle c, int16_t) { Journal().push_back("valeur " + std::to_string(GetControlValue(c))); }

// The keys are queued before the entry starts, and it then reads them from the queue. They should
// end with Return or Enter, as nothing else is posted to finish the entry.
void Touches(const std::string& keys) {
  for (char k : keys) PostEventFull(keyDown, static_cast<uint8_t>(k), 0, TickCount(), nullptr);
}

class SaisiePotard : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 120, 300};
    window = NewWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window, nullptr);
    SetPort(&window->port);
    Journal().clear();
  }
  void TearDown() override {
    // Keys left unread by a failed test would otherwise be typed into the next one.
    FlushEvents(everyEvent, 0);
    DisposeWindow(window);
  }
  ControlHandle Potard(int16_t top, int32_t value, int32_t maximum, int16_t kind = kScrollBarProc) {
    // kind is what Tab compares to choose the next knob.
    const Rect r{top, 10, static_cast<int16_t>(top + 16), 200};
    return NewControl(window, &r, "", true, value, 0, maximum, kind, 0);
  }
  testsupport::CurrentDrawingPort port{300, 120};
  WindowPtr window = nullptr;
};

TEST_F(SaisiePotard, TheTypedValueIsSetAtOnceAndClamped) {
  struct Cas {
    const char* typed;
    // With 1, the control holds thousandths of the typed number, so 1.5 is stored as 1500; with 0
    // it holds the number itself.
    uint8_t decimal;
    int32_t value, maximum, result;
    // Counts the keys that altered the value, not the keys typed. Text erased down to nothing
    // counts as 0, which is a change from 1 but not from 0.
    int changes;
  } cas[] = {
      {"\b\b\b\b1.5\r", 1, 0, 5000, 1500, 2},  // "1" gives 1000, "1." nothing, "1.5" 1500
      {"\b\b999\r", 0, 10, 127, 127, 5},        // 1, 0, 9, 99, then 999 clamped to 127
      {" \r", 0, 42, 127, 42, 0},               // a trailing space leaves the value
      {"\b\b7\x03", 0, 42, 127, 7, 3},          // Enter ends too: 4, 0, 7
  };
  for (const Cas& c : cas) {
    ControlHandle k = Potard(10, c.value, c.maximum);
    Journal().clear();
    FlushEvents(everyEvent, 0);
    Touches(c.typed);
    EXPECT_FALSE(EstSaisieValeurPotard());
    SaisieValeurPotard(k, ZoneTexte, Dessine, Change, c.decimal);
    EXPECT_FALSE(EstSaisieValeurPotard());
    EXPECT_EQ(GetControlValue(k), c.result) << c.typed;
    // Drawing entries share the journal, so only those that begin with "valeur" are counted.
    EXPECT_EQ(std::count_if(Journal().begin(), Journal().end(), [](const std::string& s) { return s.rfind("valeur", 0) == 0; }),
              c.changes)
        << c.typed;
    DisposeControl(k);
  }
}

TEST_F(SaisiePotard, TabMovesToTheNextKnobOfTheSameKindAndStaysOnALoneOne) {
  // The check box sits between the two scroll bars, so Tab has to pass over it; its value must
  // still be 1 at the end.
  ControlHandle a = Potard(10, 1, 100), autre = Potard(40, 1, 100, kCheckBoxProc), b = Potard(70, 1, 100);
  Touches("\b3\t\b4\t\b5\r");  // a gets 3, b 4, then back to a: 5
  SaisieValeurPotard(a, ZoneTexte, Dessine, Change, 0);
  EXPECT_EQ(GetControlValue(a), 5);
  EXPECT_EQ(GetControlValue(b), 4);
  EXPECT_EQ(GetControlValue(autre), 1);
  DisposeControl(b);
  DisposeControl(autre);
  // a now holds 5: the first backspace removes it and 8 is typed, then after Tab the second
  // removes the 8 and 9 remains.
  Touches("\b8\t\b9\r");  // alone of its kind: Tab types on into a
  SaisieValeurPotard(a, ZoneTexte, Dessine, Change, 0);
  EXPECT_EQ(GetControlValue(a), 9);
}


}  // namespace
