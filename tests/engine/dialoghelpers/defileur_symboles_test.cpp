// The note-value picker (its list, scroll bar and drawing) and the window and item helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "support/DrawingPort.h"
#include "engine/dialoghelpers/DefileurSymboles.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegions.h"

using testsupport::DialogOfItems;

namespace {

enum : int16_t { kDessin = 1, kBarre, kBouton, kCase, kRadio, kTexte, kEdition, kUtilisateur };

class Defileur : public ::testing::Test {
 protected:
  DialogPtr d = nullptr;
  void SetUp() override {
    ResetDefileurSymboles();
    d = DialogOfItems({
        {kUserDialogItem, {10, 10, 140, 110}, nullptr},
        {kUserDialogItem, {10, 120, 26, 260}, nullptr},
        {kButtonDialogItem, {150, 10, 170, 90}, "OK"},
        {kCheckBoxDialogItem, {150, 100, 166, 180}, "Box"},
        {kRadioButtonDialogItem, {150, 190, 166, 270}, "Radio"},
        {kStaticTextDialogItem, {180, 100, 196, 180}, "Text"},
        {kEditTextDialogItem, {180, 190, 196, 270}, "1"},
        {kUserDialogItem, {210, 10, 226, 90}, nullptr},
    });
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    ResetDefileurSymboles();
    DisposeDialog(d);
  }
  ControlHandle Barre() {
    ControlHandle c = nullptr;
    GetDialogItemAsControl(d, kBarre, &c);
    return c;
  }
  // The characters drawn, in order, and the text sizes set, from the drawing record.
  static std::vector<int> Glyphes(DialogPtr d, void (*draw)(DialogPtr, int16_t), std::vector<int>* tailles = nullptr) {
    const bool trace = DrawLogTraceOn();
    SetDrawLogTrace(true);
    IxelDrawLogClear();
    draw(d, kDessin);
    std::vector<int> v;
    std::istringstream in(IxelDrawLogText());
    for (std::string line; std::getline(in, line);) {
      int c = 0, f = 0, face = 0, size = 0;
      if (std::sscanf(line.c_str(), "DrawChar %d at", &c) == 1) v.push_back(c);
      if (tailles != nullptr && std::sscanf(line.c_str(), "SetTextStyle %d %d %d", &f, &face, &size) == 3) tailles->push_back(size);
    }
    IxelDrawLogClear();
    SetDrawLogTrace(trace);
    return v;
  }
};

TEST_F(Defileur, TheListGivesTheScrollBarAndTheValues) {
  const int32_t vide[] = {-1};
  InitDefileurSymboles(d, kBarre, vide);
  ASSERT_NE(Barre(), nullptr);
  EXPECT_EQ(NbSymbolesDefileur(), 0);
  EXPECT_EQ(GetControl32BitMaximum(Barre()), -1);
  EXPECT_EQ(GetSymboleDefileur(), 0);
  SetSymboleDefileur(0);
  EXPECT_EQ(GetSymboleDefileur(), 0);

  ResetDefileurSymboles();
  const int32_t liste[] = {40320, 20160, 40320, 10080, -5, 80640};
  InitDefileurSymboles(d, kBarre, liste);
  EXPECT_EQ(NbSymbolesDefileur(), 4);
  EXPECT_EQ(GetControl32BitMaximum(Barre()), 3);
  EXPECT_EQ(GetSymboleDefileur(), 40320);
  SetSymboleDefileur(40320);  // the last place holding it
  EXPECT_EQ(GetControlValue(Barre()), 2);
  SetSymboleDefileur(80640);  // after the terminator: absent
  EXPECT_EQ(GetControlValue(Barre()), 2);
  SetSymboleDefileur(10080);
  EXPECT_EQ(GetSymboleDefileur(), 10080);

  ResetDefileurSymboles();
  InitDefileurSymboles(d, kBarre, nullptr);
  EXPECT_EQ(NbSymbolesDefileur(), 30);
  EXPECT_EQ(GetControl32BitMaximum(Barre()), 29);
  EXPECT_EQ(GetSymboleDefileur(), 645120);
  SetControlValue(Barre(), 29);
  EXPECT_EQ(GetSymboleDefileur(), 0);

  // More than 32 values: the first 32.
  ResetDefileurSymboles();
  std::vector<int32_t> longue(40, 5040);
  longue[31] = 2520;
  longue.push_back(-1);
  InitDefileurSymboles(d, kBarre, longue.data());
  EXPECT_EQ(NbSymbolesDefileur(), 32);
  SetSymboleDefileur(2520);
  EXPECT_EQ(GetControlValue(Barre()), 31);
}

// The 128th and 256th values are drawn as the font's glyph 0, like any value out of the
// table; known values draw their note or rest with dots or the triplet mark; 0 and a disabled
// item draw nothing but the frame.
TEST_F(Defileur, TheChosenValueIsDrawnAsANoteOrARest) {
  InitDefileurSymboles(d, kBarre, nullptr);
  const struct {
    int32_t value;
    std::vector<int> note, rest;
  } cases[] = {
      {1890, {0}, {0}},
      {1260, {0}, {0}},
      {840, {0}, {0}},
      {945, {0}, {0}},
      {630, {0}, {0}},
      {420, {0}, {0}},
      {40320, {113}, {206}},
      {60480, {113, 46}, {206, 46}},
      {26880, {113, 163}, {206, 163}},
      {20160, {101}, {228}},
      {30240, {101, 46}, {228, 46}},
      {161280, {119}, {183}},  // no rest picture among the resources: the staff's whole rest
      {322560, {87}, {208}},
      {645120, {221}, {221}},
      {2520, {198}, {244}},
      {0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SetSymboleDefileur(c.value);
    ASSERT_EQ(GetSymboleDefileur(), c.value);
    EXPECT_EQ(Glyphes(d, DessineDefileurNote), c.note);
    EXPECT_EQ(Glyphes(d, DessineDefileurSilence), c.rest);
  }
  // An item 130 high takes the full size; the 64th rest a smaller one.
  std::vector<int> tailles;
  SetSymboleDefileur(2520);
  Glyphes(d, DessineDefileurSilence, &tailles);
  EXPECT_EQ(tailles, (std::vector<int>{108, 72}));
  SetSymboleDefileur(40320);
  ActiveItem(d, kDessin, 0);
  EXPECT_EQ(Glyphes(d, DessineDefileurNote), std::vector<int>{});
  EXPECT_EQ(Glyphes(d, DessineDefileurSilence), std::vector<int>{});
}

TEST_F(Defileur, WindowAndItemHelpers) {
  WindowPtr w = &d->window;
  HiliteFenetre(w, false);
  EXPECT_FALSE(IsFenetreHilite(w));
  HiliteFenetre(w, true);
  EXPECT_TRUE(IsFenetreHilite(w));
  EXPECT_FALSE(IsFenetreHilite(nullptr));

  const std::pair<int16_t, bool> items[] = {{kBouton, true},  {kCase, true},     {kRadio, true},
                                            {kTexte, false},  {kEdition, false}, {kUtilisateur, false}};
  for (const auto& [item, controle] : items) EXPECT_EQ(EstItemControle(d, item), controle) << item;

  // The rectangle waits for an update; the current port is kept.
  testsupport::CurrentDrawingPort port(20, 20);
  SetEmptyRgn(d->window.updateRegion);
  const Rect r{5, 5, 25, 45};
  InvalWindowRect(w, &r);
  EXPECT_FALSE(RgnIsEmpty(d->window.updateRegion));
  GrafPtr courant = nullptr;
  GetPort(&courant);
  EXPECT_EQ(courant, port.get());
}

}  // namespace
