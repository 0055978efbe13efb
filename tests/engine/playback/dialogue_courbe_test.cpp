// The curve settings dialog driven by a script: what OK stores (and does not create), the
// range warnings, the rescaling question, Cancel's restoration and the MIDI template items.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/dialogs/editing/DialogueCourbe.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/CourbesEffets.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"

using namespace testsupport;

namespace reglages_courbe {
namespace {

// Volu is the parameter the dialog shows when a test leaves currentEffect alone, and Ster is the
// one on row 1 of its list.
const OSType kVolu = FourCC("Volu"), kSter = FourCC("Ster"), kMid3 = FourCC("Mid3");

// Joue opens the dialog on one staff and the script answers in the user's place: a step runs its
// function, if it has one, then hands over its item, 1 for OK and 2 for Cancel. What a function
// reads is therefore the state before its own item is handled, with the earlier steps already
// done.
class DialogueCourbeTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PorteeHandle staff = nullptr;
  ScriptDialogue script;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    ASSERT_NE(d.score, nullptr);
    staff = CreePorteeAvecClef(d.score, 0, 1, true);
    ASSERT_NE(staff, nullptr);
  }
  // The script, the confirmation's answer and the mouse outlive a test, so they are put back here.
  // googletest runs this even when an ASSERT stopped SetUp, hence the check on staff.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetReponseConfirmation(true);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    if (staff != nullptr) LibereCourbesPortee(staff);
  }
  void Joue() {
    SetDialogScript(JoueScriptDialogue, &script);
    DialogueCourbe(staff);
    SetDialogScript(nullptr, nullptr);
  }
  // FindParamEffet gives -1 for a parameter without a curve, which would index before the array,
  // so the curve has to exist. The reference points into the handle's block; call this again after
  // the dialog has run rather than keep it.
  ParamEffetRecord& C(OSType code) {
    return reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[FindParamEffet(staff, code)];
  }
  // Point i goes at i * 1000: {150, 40} puts 150 at 0 and 40 at 1000.
  void PoseVolume(std::vector<int16_t> valeurs) {
    const int32_t n = GetOuCreeCourbe(staff, kVolu);
    ASSERT_GE(n, 0);
    for (size_t i = 0; i < valeurs.size(); ++i) AjoutePointCourbe(staff, n, static_cast<int32_t>(i) * 1000, valeurs[i], 0);
  }
  static void Texte(DialogPtr dlg, int16_t item, const char* t) { SetTexteItem(dlg, item, t); }
  // Puts the mouse over row `row` of the list (rows of 16 pixels inside its frame).
  static void SourisSurLigne(DialogPtr dlg, int16_t row) {
    Rect r{};
    GetDialogItemRect(dlg, 3, &r);
    // Row 1 gives top + 1 + 16 + 8, 25 pixels below the frame's top and so in the middle of the
    // row.
    const Point local{static_cast<int16_t>(r.top + 1 + 16 * row + 8), static_cast<int16_t>(r.left + 20)};
    const Point global{static_cast<int16_t>(local.v - dlg->window.port.portRect.top + dlg->window.port.globalOrigin.v),
                       static_cast<int16_t>(local.h - dlg->window.port.portRect.left + dlg->window.port.globalOrigin.h)};
    UpdatePlatformInputState(0, global, 0);
  }
  static bool Cache(DialogPtr dlg, int16_t item) {
    Rect r{};
    GetDialogItemRect(dlg, item, &r);
    return r.left > 15999;
  }
};

TEST_F(DialogueCourbeTest, OkWithoutAChangeCreatesNoCurve) {
  script.pas = {{1, nullptr}};
  Joue();
  EXPECT_EQ((*staff)->effectCurves, nullptr);
  // A change does create the shown parameter's curve.
  script = ScriptDialogue{};
  // No currentEffect is set, so the change lands on the volume; its new curve starts with the
  // range's upper bound of 200.
  script.pas = {{1, [](DialogPtr dlg) { SetValItem(dlg, 12, 1); }}};
  Joue();
  ASSERT_GE(FindParamEffet(staff, kVolu), 0);
  EXPECT_EQ(C(kVolu).IsDiscrete, 1);
  EXPECT_EQ(C(kVolu).MaxValue, 200);
}

TEST_F(DialogueCourbeTest, AWrongRangeWarnsAndKeepsTheDialogOpen) {
  struct Cas {
    const char* min;
    const char* max;
    std::string avertissement;
  } const cas[] = {
      {"0", "0", "Minimal value can't be greater or equal to the maximal"},
      {"-10", "200", "The minimal value is out of range. Enabled range is 0 to 200"},
      {"0", "201", "The maximal value is out of range. Enabled range is 0 to 200"},
  };
  for (const Cas& c : cas) {
    script = ScriptDialogue{};
    std::vector<std::string> vus;
    // Item 5 holds the minimum and item 6 the maximum; both are typed before OK is handled.
    script.pas = {{1, [&](DialogPtr dlg) { Texte(dlg, 5, c.min), Texte(dlg, 6, c.max); }},
                  // Still open: the warning was seen, then Cancel.
                  {2, [&](DialogPtr) { vus.push_back(GetDernierAvertissement()); }}};
    Joue();
    // Had OK closed the dialog, the second step would not have run and vus would be empty.
    ASSERT_EQ(vus.size(), 1u) << c.min;
    EXPECT_EQ(vus[0], c.avertissement);
    EXPECT_EQ((*staff)->effectCurves, nullptr) << c.min;
  }
}

TEST_F(DialogueCourbeTest, ANarrowedRangeRescalesThePointsOrHoldsThemInIt) {
  for (bool oui : {true, false}) {
    // The first answer has already changed the points and the range, so the second starts from a
    // new curve.
    LibereCourbesPortee(staff);
    PoseVolume({150, 40});
    SetReponseConfirmation(oui);
    script = ScriptDialogue{};
    script.pas = {{1, [](DialogPtr dlg) { Texte(dlg, 6, "100"); }}};
    (*staff)->currentEffect = kVolu;
    Joue();
    EXPECT_EQ(GetDernierMessageConfirme(), 466);
    const PointCourbe* p = reinterpret_cast<const PointCourbe*>(*C(kVolu).points);
    EXPECT_EQ(C(kVolu).MaxValue, 100);
    // Yes scales by 100 / 200: 150 becomes 75 and 40 becomes 20. No clamps: 150 comes down to 100,
    // while 40 is already inside and stays.
    EXPECT_EQ(p[0].valeur, oui ? 75 : 100) << oui;
    EXPECT_EQ(p[1].valeur, oui ? 20 : 40) << oui;
  }
}

TEST_F(DialogueCourbeTest, CancelRestoresEveryCurveAndRemovesTheOnesItMade) {
  PoseVolume({150});
  // Kept to check that Cancel leaves the curve with the very same points handle, not one holding
  // equal values.
  Handle pointsAvant = C(kVolu).points;
  (*staff)->currentEffect = kVolu;
  // Volume narrowed and made a step curve, the stereo row chosen (which stores it), Cancel.
  script.pas = {{3, [](DialogPtr dlg) {
                   Texte(dlg, 6, "120");
                   SetValItem(dlg, 12, 1);
                   SourisSurLigne(dlg, 1);
                 }},
                {2, nullptr}};
  std::vector<int32_t> pendant;
  script.pas[1].avant = [&](DialogPtr dlg) {
    pendant.push_back(C(kVolu).MaxValue);
    pendant.push_back(GetValTexteItem(dlg, 6));
  };
  Joue();
  ASSERT_EQ(pendant.size(), 2u);
  EXPECT_EQ(pendant[0], 120);  // stored when the row changed
  EXPECT_EQ(pendant[1], 200);  // the stereo curve's range shown
  EXPECT_EQ(NbCourbesPortee(staff), 1);
  EXPECT_EQ(C(kVolu).MaxValue, 200);
  EXPECT_EQ(C(kVolu).IsDiscrete, 0);
  EXPECT_EQ(C(kVolu).points, pointsAvant);
  EXPECT_EQ(FindParamEffet(staff, kSter), -1);
}

TEST_F(DialogueCourbeTest, MidiCurvesShowTheirTemplateInPlaceOfTheScoreLevelBox) {
  (*staff)->currentEffect = kMid3;
  std::vector<bool> vus;
  script.pas = {{3, [&](DialogPtr dlg) {
                   // For a MIDI curve item 8 is hidden while 9, the template, and 10 are shown; on
                   // the stereo row 8 and 9 trade places.
                   vus = {Cache(dlg, 8), Cache(dlg, 9), Cache(dlg, 10)};
                   Texte(dlg, 9, "B0n7ll");
                   SourisSurLigne(dlg, 1);
                 }},
                {1, [&](DialogPtr dlg) {
                   vus.push_back(Cache(dlg, 8));
                   vus.push_back(Cache(dlg, 9));
                 }}};
  Joue();
  EXPECT_EQ(vus, (std::vector<bool>{true, false, false, false, true}));
  ASSERT_GE(FindParamEffet(staff, kMid3), 0);
  // The template was typed just before the row changed, so it was stored by that change and not by
  // OK.
  EXPECT_STREQ(C(kMid3).MidiCommand, "B0n7ll");
  EXPECT_EQ(FindParamEffet(staff, kSter), -1);  // only looked at
}

}  // namespace
}  // namespace reglages_courbe
