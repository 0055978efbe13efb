// The sung staff: one is taken without asking, several give -1 without asking or the one chosen
// in dialog 1082, which shows the selected staff's first lyric line cut at 240 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/text/OSTTEXT.h"
#include "engine/dialogs/tools/ChoixPorteeChantee.h"
#include "toolkit/lists/IxelLists.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

// Record of the fake chooser's use: how often it was called, the staff indexes it was last
// offered, and the answer it is to give. The tests set the answer before each call that may ask.
struct AppelsChantee {
  int32_t n = 0;
  std::vector<int16_t> vus;
  int16_t reponse = -2;
} gAppelsChantee;

// Copies the offered indexes out of the caller's array. Each call replaces the previous list, so
// vus describes the last question only.
int16_t ChoixChanteeFactice(PartitionHandle, const int16_t* staves, int16_t count, bool) {
  ++gAppelsChantee.n;
  gAppelsChantee.vus.assign(staves, staves + count);
  return gAppelsChantee.reponse;
}

class PorteeChantee : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DialogHooks hooks{};
  std::vector<PorteeHandle> s;
  void SetUp() override {
    MakeScore(4);
    for (int i = 0; i < 3; ++i) s.push_back(AddStaff());
    hooks = GetDialogHooks();
    // The record is global and outlives a test, so it starts afresh here.
    gAppelsChantee = AppelsChantee{};
  }
  // The scripts are locals of the test bodies and are installed by address, so the script is
  // detached here once they are gone.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallDialogHooks(hooks);
    ScoreFixture::TearDown();
  }
  // The staff's index in the score, found by comparing handles. The -3 for a staff not found
  // differs from the -1 and -2 that GetSelectedStaff gives, so a failed search cannot pass for one
  // of those answers.
  int16_t Pos(PorteeHandle p) const {
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if ((*score)->staves[i] == p) return i;
    return -3;
  }
  void Reel() {
    // Starts from the saved hooks so that only the sung-staff entry differs.
    DialogHooks h = hooks;
    h.porteeChantee = DialoguePorteeChantee;
    InstallDialogHooks(h);
  }
  void Factice() {
    DialogHooks h = hooks;
    h.porteeChantee = ChoixChanteeFactice;
    InstallDialogHooks(h);
  }
};

TEST_F(PorteeChantee, OneIsTakenSeveralAskUnlessToldNotTo) {
  Factice();
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false), -2) << "no sung staff";
  const int16_t i1 = Pos(s[1]), i2 = Pos(s[2]);
  (*s[1])->selected = 1;
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false), i1);
  (*s[2])->selected = 1;
  EXPECT_EQ(GetSelectedStaff(score, nullptr, true), -1) << "do not ask";
  // Neither the single staff nor the call told not to ask went through the chooser.
  EXPECT_EQ(gAppelsChantee.n, 0);
  gAppelsChantee.reponse = i2;
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false), i2);
  EXPECT_EQ(gAppelsChantee.vus, (std::vector<int16_t>{i1, i2}));
  gAppelsChantee.reponse = -1;
  // The chooser answers -1, but this call did not offer "all", so the answer is refused and
  // becomes -2. The next call passes true as its fourth argument and gets the -1 through.
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false), -2) << "'all' is not offered";
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false, true), -1);
  // The first staff is in the score but not selected, so it was not in the list offered.
  gAppelsChantee.reponse = Pos(s[0]);
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false), -2) << "a staff that was not offered";
  // The filter leaves one.
  (*s[1])->selected = 0;
  // The fake would still answer with the first staff here, so getting i2 shows that the single
  // remaining staff was taken without asking.
  EXPECT_EQ(GetSelectedStaff(score, [](PorteeHandle p) { return (*p)->selected != 0; }, false), i2);
}

TEST_F(PorteeChantee, TheExcerptIsCutAt240Characters) {
  EXPECT_EQ(ExtraitLigneParoles(std::string(239, 'a')), std::string(239, 'a'));
  // Reaching 240 characters is enough for the dots, even though nothing is lost: 239 come back
  // unchanged, 240 come back whole with "..." added.
  EXPECT_EQ(ExtraitLigneParoles(std::string(240, 'a')), std::string(240, 'a') + "...");
  EXPECT_EQ(ExtraitLigneParoles(std::string(300, 'a')), std::string(240, 'a') + "...");
  EXPECT_EQ(ExtraitLigneParoles("la\rla\nlo"), "la la lo");
  // A cut inside a two-byte character keeps it whole out.
  const std::string e = std::string(239, 'a') + "\xC3\xA9" + "b";
  // The text has 239 + 2 + 1 = 242 bytes. A cut at 240 would keep the first byte of the accented
  // letter alone, so the excerpt falls back to 239.
  EXPECT_EQ(ExtraitLigneParoles(e), std::string(239, 'a') + "...");
}

TEST_F(PorteeChantee, TheDialogShowsTheSelectedStaffsFirstLyricLine) {
  Reel();
  SetNomPortee(s[0], "Soprano");
  SetNomPortee(s[1], "Alto");
  ASSERT_GE(AjouteBlocTexteDefaut(s[1], BlocTexteParoles, 0, 0, 100, std::string(240, 'o').c_str()), 0);
  // Added before the lyric of the same staff, so reading "do re mi" in the dialog shows that
  // blocks of another kind are passed over.
  ASSERT_GE(AjouteBlocTexteDefaut(s[0], BlocTexteLibre, 0, 0, 100, "a free text"), 0);
  ASSERT_GE(AjouteBlocTexteDefaut(s[0], BlocTexteParoles, 0, 0, 100, "do re mi"), 0);
  (*s[0])->selected = 1;
  (*s[1])->selected = 1;
  std::vector<std::string> extraits;
  bool toutes = true;
  testsupport::ScriptDialogue script;
  auto lit = [&](DialogPtr d) {
    char t[1024] = "";
    GetTexteItemUTF8(d, 5, t);
    extraits.push_back(t);
  };
  bool dessine = false;
  // The step's function runs before its item is pressed, so these readings show the dialog as it
  // opened.
  script.pas = {{6, [&](DialogPtr d) {
                   lit(d);
                   toutes = IsItemVisible(d, 4);
                   Rect r{};
                   GetItemRect(d, 3, &r);
                   // The list is looked up by a point 8 pixels inside the corner of item 3, which
                   // holds it.
                   ListHandle l = ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)});
                   dessine = l != nullptr && (*l)->drawingOn;
                 }},
                {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false), -2) << "cancelled";
  ASSERT_EQ(extraits.size(), 1u);
  EXPECT_EQ(extraits[0], "do re mi");
  EXPECT_FALSE(toutes) << "'all' hidden when not offered";
  EXPECT_TRUE(dessine) << "the list draws its rows";
  // Item 4 when offered gives every staff.
  testsupport::ScriptDialogue tous;
  tous.pas = {{4, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &tous);
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false, true), -1);
  // OK on the first row.
  testsupport::ScriptDialogue ok;
  ok.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  // No row was chosen, so this also shows that the dialog opens on the first of the selected
  // staves.
  EXPECT_EQ(GetSelectedStaff(score, nullptr, false), Pos(s[0]));
  EXPECT_EQ(ExtraitLigneParoles(PremiereLigneParoles(s[1])), std::string(240, 'o') + "...");
}

}  // namespace
