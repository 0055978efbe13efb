// The chooser of the instruments taken from another score: a row per instrument in use, the
// rows chosen returned as slots ending with -1, nothing when cancelled.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/files/ImportInstruments.h"
#include "engine/score/Partition.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// The fixture makes row numbers and slot numbers differ. With slot 1 out of use, row 0 stands for
// slot 0 and row 1 for slot 2, so a chooser that returned rows instead of slots would fail.
class ChoixImport : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  void SetUp() override {
    ASSERT_NE(score, nullptr);
    // Slot 1 is free: the rows are slots 0 and 2.
    IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    (*score)->instruments =
        reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord) * 3, FourCC("inst")));
    (*score)->instrumentCount = 3;
    const char* noms[] = {"Harp", "", "Drums"};
    for (int i = 0; i < 3; ++i) {
      (*score)->instruments[i].enService = i != 1;
      std::strcpy((*score)->instruments[i].nom, noms[i]);
    }
    (*score)->instruments[2].batterie = 1;
    (*score)->instruments[2].source = FourCC("midi");
  }
  // The scripts are locals of the tests and the hook holds their address, so it is taken out
  // before the next test.
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
  // The pointer over the middle of a row of the list (item 3).
  static void SourisSurLigne(DialogPtr dlg, int16_t row) {
    // A row counts as 16 pixels high and the point is aimed at its middle: row 1 gives 16 * 1 + 8
    // = 24 pixels below the top of the item. Subtracting the port's corner and adding its global
    // origin turns the local point into a screen point.
    Rect r{};
    GetDialogItemRect(dlg, 3, &r);
    const Point global{static_cast<int16_t>(r.top + 16 * row + 8 - dlg->window.port.portRect.top + dlg->window.port.globalOrigin.v),
                       static_cast<int16_t>(r.left + 40 - dlg->window.port.portRect.left + dlg->window.port.globalOrigin.h)};
    UpdatePlatformInputState(0, global, 0);
  }
  // Reads the block as 16-bit values, half its byte size in number, and disposes of it, so the
  // handle must not be used afterwards. Null gives an empty vector, which differs from the {-1} of
  // an empty choice.
  static std::vector<int16_t> Slots(Handle h) {
    std::vector<int16_t> v;
    if (h == nullptr) return v;
    const int16_t* p = reinterpret_cast<const int16_t*>(*h);
    for (int32_t i = 0; i < IxelGetHandleSize(h) / 2; ++i) v.push_back(p[i]);
    IxelDisposeHandle(h);
    return v;
  }
};

TEST_F(ChoixImport, TheRowClickedIsReturnedAndCancelReturnsNothing) {
  testsupport::ScriptDialogue script{{{3, [](DialogPtr dlg) { SourisSurLigne(dlg, 1); }}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  // Row 1 was under the pointer, and the answer is its slot, 2, before the end mark.
  EXPECT_EQ(Slots(ChoixInstrumentsImport(score, true)), (std::vector<int16_t>{2, -1}));

  testsupport::ScriptDialogue annule{{{3, [](DialogPtr dlg) { SourisSurLigne(dlg, 0); }}, {2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  // Compared directly with null, because Slots would hide the difference between no handle and an
  // empty one.
  EXPECT_EQ(ChoixInstrumentsImport(score, true), nullptr);

  // OK with nothing chosen takes nothing.
  testsupport::ScriptDialogue vide{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &vide);
  EXPECT_EQ(Slots(ChoixInstrumentsImport(score, false)), (std::vector<int16_t>{-1}));
}

TEST_F(ChoixImport, ARowNamesTheInstrumentItsOutputAndItsSamplesSize) {
  char row[400];
  TexteLigneInstrument(score, 0, row, sizeof row);
  EXPECT_STREQ(row, " Harp (Synthesizer)");
  (*score)->instruments[0].sons.echantillons[0] = IxelNewHandle(1536, FourCC("test"));
  TexteLigneInstrument(score, 0, row, sizeof row);
  // 1536 bytes are 1.5 times 1024. The size appears only once the instrument holds samples; the
  // row above had none.
  EXPECT_STREQ(row, " Harp (Synthesizer 1.5Kb)");
  IxelDisposeHandle((*score)->instruments[0].sons.echantillons[0]);
  (*score)->instruments[0].sons.echantillons[0] = nullptr;
  TexteLigneInstrument(score, 2, row, sizeof row);
  // The leading character is B for a drum instrument and a space for the harp.
  EXPECT_STREQ(row, "BDrums (MIDI 1)");
}

}  // namespace
