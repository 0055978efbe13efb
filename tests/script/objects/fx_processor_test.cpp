// FXProcessor objects of instruments and of staves' effect boxes through real script text: the
// clamped settings, the equalizer arrays, box members refused on an instrument, the collection
// and indices after a deletion, the icon's pixels and colours, and the icon chooser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/paths/Dossiers.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Portee.h"
#include "support/DialogScript.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

class FXProcessor : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff local ifx = st.Instrument.FXProcessor ";
  }
};

TEST_F(FXProcessor, SettingsAreClampedOnBothEmbeddings) {
  EXPECT_EQ(Values("ifx.ReverbTime = 100 ifx.MultibandEQGain = -60 ifx.DelayTime = 0 ifx.ResonatorType = 9 "
                   "ifx.IsBouncedReverb = 4 ifx.ReverbPower = 55 "
                   "return ifx.ReverbTime, ifx.MultibandEQGain, ifx.DelayTime, ifx.ResonatorType, ifx.IsBouncedReverb, "
                   "ifx.ReverbPower, ifx.MultibandEQNumberOfBands, table.concat(ifx.MultibandEQFrequencies, ' ')"),
            (std::vector<std::string>{"200", "-48", "10", "4", "1", "55", "11",
                                      "32 64 128 256 512 1024 2048 4096 8192 16384 32768"}));
  const InstrumentRecord& ins = (*Score())->instruments[(*StaffAt(0))->instrumentIndex];
  EXPECT_EQ(ins.FXProcessor.ReverbPower, 55);
  EXPECT_EQ(Values("local fx = st.AddFXProcessor(-5) fx.AreaTop = 1000 fx.DistortionGain = 500 "
                   "return fx.AreaLeft, fx.AreaRight, fx.AreaBottom, fx.AreaTop, fx.DistortionGain, fx.Index"),
            (std::vector<std::string>{"0", "100800", "32", "500", "100", "1"}));
  EXPECT_EQ(GetFX(StaffAt(0), 0)->paramFx.DistortionGain, 100);
}

TEST_F(FXProcessor, EqualizerLevelsAreWrittenFromCompleteArrays) {
  EXPECT_EQ(Values("ifx.MultibandEQLevels = {5, 6, 7} local a = table.concat(ifx.MultibandEQLevels, ' ') "
                   "ifx.MultibandEQLevels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} "
                   "return a, table.concat(ifx.MultibandEQLevels, ' ')"),
            (std::vector<std::string>{"5 6 7 0 0 0 0 0 0 0 0", "1 2 3 4 5 6 7 8 9 10 11"}));
  EXPECT_NE(Error("ifx.MultibandEQLevels = 4")
                .find("Field 'MultibandEQLevels' of 'FXProcessor' can only be set by affecting a complete array."),
            std::string::npos);
}

TEST_F(FXProcessor, InstrumentsHaveNoBox) {
  EXPECT_EQ(Values("return ifx.Title, ifx.Next, ifx.AreaLeft, ifx[3]"), (std::vector<std::string>{"nil", "nil", "nil", "nil"}));
  EXPECT_NE(Error("ifx.Title = 'x'").find("Impossible to use 'FXProcessor.Title' field on a non-displayable object"),
            std::string::npos);
  EXPECT_NE(Error("ifx.Delete()").find("Impossible to delete a non-indexed 'FXProcessor' object"), std::string::npos);
  EXPECT_NE(Error("ifx.EraseIcon()").find("Impossible to manage icon of a non-indexed 'FXProcessor' object"),
            std::string::npos);
  EXPECT_NE(Error("ifx.Zork = 1").find("Field 'Zork' of 'FXProcessor' object type does not exist."), std::string::npos);
  EXPECT_NE(Error("ifx.MultibandEQNumberOfBands = 1").find("You cannot set the 'MultibandEQNumberOfBands' member"),
            std::string::npos);
}

TEST_F(FXProcessor, BoxesKeepTheirIndicesAfterADeletion) {
  EXPECT_EQ(Values("local a = st.AddFXProcessor(0) local b = st.AddFXProcessor(1000) local c = st.AddFXProcessor(2000) "
                   "b.Title = 'Second' c.Title = 'Third' a.RGBColor = '#FF8000' a.Face = 'bi' a.Size = 300 "
                   "local r = b.Delete() "
                   "return r, b.Title, a.Next.Title, a.RGBColor, a.Face, a.Size, a[7]"),
            (std::vector<std::string>{"1", "Third", "Third", "FF8000", "BI", "127", "7"}));
  EXPECT_EQ(NbFX(StaffAt(0)), 2);
  EXPECT_NE(Error("local a = st.AddFXProcessor(0) local x = st.AddFXProcessor(5) x.Delete() x.Delete() "
                  "local y = x.Title").find("Wrong object index for 'FXProcessor'"),
            std::string::npos);
}

TEST_F(FXProcessor, IconPixelsAndColours) {
  EXPECT_EQ(Values("local fx = st.AddFXProcessor() fx.EraseIcon() "
                   "local a, b, c = fx.GetIconPixel(1, 1), fx.GetIconRGBColor(1), fx.GetIconRGBColor(2) "
                   "local d, e = fx.SetIconPixel(33, 1, 1), fx.SetIconPixel(1, 1, 257) "
                   "fx.SetIconRGBColor(3, '102030') fx.SetIconPixel(4, 2, 3) local f = fx.GetIconRGBColor(3) "
                   "fx.SetIconRGBColor(3) "
                   "return a, b, select('#', fx.GetIconRGBColor(2)), d, e, f, fx.GetIconPixel(4, 2), select('#', fx.GetIconRGBColor(3))"),
            (std::vector<std::string>{"1", "FFFFFF", "0", "0", "0", "102030", "3", "0"}));
  EXPECT_EQ(GetFX(StaffAt(0), 0)->iconePixels[32 + 3], 2);
}

// The absolute edges are the box's view rectangle in points; written, they move the box's
// times, keeping it at least a sixteenth long.
TEST_F(FXProcessor, AbsolutePixelEdgesFollowTheViewRectangle) {
  const std::vector<std::string> read =
      Values("local b = st.AddFXProcessor(0) return b.AreaLeftAbsolutePixel, b.AreaRightAbsolutePixel");
  LongRect box{};
  GetRectFX(d, StaffAt(0), 0, &box);
  ASSERT_GT(box.right, box.left);
  EXPECT_EQ(read, (std::vector<std::string>{std::to_string(ViewUnitsToPoints(Score(), box.left)),
                                            std::to_string(ViewUnitsToPoints(Score(), box.right))}));
  EXPECT_EQ(Values("local b = st.FXProcessors[1] local l = b.AreaLeftAbsolutePixel "
                   "b.AreaRightAbsolutePixel = l + 1 local short = b.AreaRight "
                   "b.AreaLeftAbsolutePixel = l + 1000 return short, b.AreaLeft > 0, b.AreaRight - b.AreaLeft"),
            (std::vector<std::string>{"10080", "true", "10080"}));
  EXPECT_EQ(Values("return ifx.AreaLeftAbsolutePixel"), (std::vector<std::string>{"nil"}));
}

int gStaffEdits = 0;
int16_t gStaffEditIndex = -1;

// Edit on a staff's box opens the staff effects dialog on that box and marks the score changed;
// on the instrument it runs the effects editor: Cancel or OK without change leave its settings
// the shared ones.
TEST_F(FXProcessor, EditOpensTheEffectsEditor) {
  const DialogHooks saved = GetDialogHooks();
  DialogHooks hooks = saved;
  hooks.effetsPortee = [](PartitionHandle, PorteeHandle, int16_t n) {
    ++gStaffEdits;
    gStaffEditIndex = n;
    return true;
  };
  InstallDialogHooks(hooks);
  gStaffEdits = 0;
  EXPECT_EQ(Values("st.AddFXProcessor(0) local b = st.AddFXProcessor(1000) return b.Edit()"),
            (std::vector<std::string>{"1"}));
  EXPECT_EQ(gStaffEdits, 1);
  EXPECT_EQ(gStaffEditIndex, 1);
  EXPECT_TRUE(d->modified != 0);
  InstallDialogHooks(saved);
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the effects files of the build tree
  for (int16_t answer : {0, 1}) {
    testsupport::FixedDialogAnswer press(answer);
    EXPECT_EQ(Values("return ifx.Edit(), st.Instrument.IsCustomFXProcessor"), (std::vector<std::string>{"1", "0"}))
        << answer;
  }
}

// The dialogs' titles kept; the chooser gets a click on the cell of its second row and column,
// any other dialog its first item.
struct ChoixScripte {
  std::vector<std::string> titres;
};
int16_t CliqueCellule(DialogPtr dialog, void* user) {
  auto* c = static_cast<ChoixScripte*>(user);
  char titre[256] = "";
  GetWTitleText(&dialog->window, titre);
  c->titres.push_back(titre);
  if (c->titres.back() != "Choose the icon of the effect") return 1;  // a message: its OK
  const Point o = dialog->window.port.globalOrigin;
  UpdatePlatformInputState(0, Point{static_cast<int16_t>(o.v + 60), static_cast<int16_t>(o.h + 60)}, 0);
  return 2;
}

// Without the effects files the icon methods do nothing and say nothing; with them SelectIcon's
// chosen colour icon (the sixth of the effects file) replaces the object's icon and marks the score.
TEST_F(FXProcessor, SelectIconLoadsTheChosenEffectIcon) {
  ChoixScripte choix;
  SetDialogScript(CliqueCellule, &choix);
  EXPECT_EQ(Values("local fx = st.AddFXProcessor() fx.EraseIcon() return fx.SelectIcon(), fx.EditIcon(), fx.GetIconPixel(16, 16)"),
            (std::vector<std::string>{"nil", "nil", "1"}));
  EXPECT_TRUE(choix.titres.empty()) << "no dialog, no message";
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  d->modified = 0;
  EXPECT_EQ(Values("local fx = st.FXProcessors[1] fx.SelectIcon() return fx.GetIconPixel(16, 16) ~= 1"),
            (std::vector<std::string>{"true"}));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(choix.titres, (std::vector<std::string>{"Choose the icon of the effect"}));
  EXPECT_TRUE(d->modified != 0);
  ASSERT_TRUE(OuvreRessourcesEffets());
  std::vector<uint8_t> attendu(sizeof(ObjetFX), 0);
  auto* fx = reinterpret_cast<ObjetFX*>(attendu.data());
  ASSERT_TRUE(InitIconeObjet(5005, fx));
  FermeRessourcesEffets();
  const ObjetFX* lu = GetFX(StaffAt(0), 0);
  EXPECT_EQ(std::memcmp(lu->iconePixels, fx->iconePixels, sizeof fx->iconePixels), 0);
  EXPECT_EQ(std::memcmp(lu->iconeCouleurs, fx->iconeCouleurs, sizeof fx->iconeCouleurs), 0);
  EXPECT_EQ(GetFichierRessourcesEffets(), -1) << "the effects files are closed after";
}

}  // namespace
