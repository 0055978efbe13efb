// Dialog 1159 driven through the event queue: rows chosen in their popups, OK and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/pitch/NotesAjoutees.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "support/DialogScript.h"
#include "support/FenetreDefilee.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

class DialogueChoixAccordTest : public FenetreDefilee {
 protected:
  std::vector<int16_t> reponses;  // the popups' answers, in order
  size_t prochaine = 0;
  testsupport::ScriptDialogue script;
  void SetUp() override {
    FenetreDefilee::SetUp();
    EvenementRecord r{};
    InitSymbole(&r, 60, 40320);
    ASSERT_GE(InsereSymboleAuTemps(S(0), &r, 0, false, true, 0), 0);
    Place();
    SetScoreSelection(doc, 0, 0, 40320, 0, 0);
    SetPopUpMenuScript(
        [](MenuRef, void* user) -> int16_t {
          auto* t = static_cast<DialogueChoixAccordTest*>(user);
          return t->prochaine < t->reponses.size() ? t->reponses[t->prochaine++] : 0;
        },
        this);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    FenetreDefilee::TearDown();
  }
  bool Lance(std::vector<testsupport::PasDialogue> pas) {
    script = testsupport::ScriptDialogue{std::move(pas), 0};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return DialogueChoixAccord(doc, -1, -1, false);
  }
  std::vector<int> Hauteurs() {
    std::vector<int> v;
    for (int32_t n = 0; n < (*S(0))->eventCount; ++n) {
      const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*S(0))->events)[n];
      if (e.pitch >= 0) v.push_back(e.pitch);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(DialogueChoixAccordTest, RowsChosenInTheDialogAddTheirNotesOnOK) {
  bool okInactif = false;
  // Row 1's interval: a third (entry 4); row 2: a fifth (entry 6), below.
  reponses = {4, 6};
  EXPECT_TRUE(Lance({{13, [&](DialogPtr d) { okInactif = !IsItemActif(d, 1); }},
                     {16, nullptr},
                     {14, nullptr},
                     {1, nullptr}}));
  EXPECT_TRUE(okInactif);  // the first opening keeps the written note only
  EXPECT_EQ(Hauteurs(), (std::vector<int>{53, 60, 64}));
  const ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
  EXPECT_EQ(r->chordType, -1);
  EXPECT_EQ(r->rows[2].above, 0);
}

TEST_F(DialogueChoixAccordTest, CancelAndASemitoneModeChosenInItsPopup) {
  reponses = {1, 6};  // semitones, then row 1 at four semitones
  EXPECT_FALSE(Lance({{4, nullptr}, {13, nullptr}, {2, nullptr}}));
  EXPECT_EQ(Hauteurs(), (std::vector<int>{60}));
  EXPECT_EQ(GetReglagesNotesAjoutees()->mode, 0);
  // The settings stay for the next opening: OK at once adds the major third.
  EXPECT_TRUE(Lance({{1, nullptr}}));
  EXPECT_EQ(Hauteurs(), (std::vector<int>{60, 64}));
}

}  // namespace
