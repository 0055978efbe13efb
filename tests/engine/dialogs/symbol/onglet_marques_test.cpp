// The marks tab of the symbol properties dialog: the "+" row and a palette kind add a mark,
// kind 0 removes it, a rest is offered the rests' kinds, a knob marks the mark placed by hand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/PaletteMarques.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SlotsObjets.h"
#include "support/DialogScript.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kOngletMarques = 3;
constexpr int16_t kItemCachee = 17;  // a check box: its click leaves the palette's choice as it is

class OngletMarquesTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    ReprendCalculs(score);
    PorteeHandle staff = CreePorteeAvecClef(score, 0, 0, true);
    ASSERT_NE(staff, nullptr);
    testsupport::AjouteNotesGravees(staff, {{60, testsupport::kNoire}, {-1, testsupport::kNoire}});
    RecalculePortees(score);
    InvalideCalculsPartition(score, 7);
    RecalculePartition(score, 7);
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition*, uint32_t, int16_t, int16_t) { return true; };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    FlushEvents(everyEvent, 0);
    InstallEngineHooks(EngineHooks{});
    ReglagesGeneraux().AllEffectsOnRests = 0;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  bool Lance(int32_t symbol, int16_t row = -1) {
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const bool ok = DialogueReglagesGraphiques(doc, 0, symbol, false, kOngletMarques, row, false, nullptr);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
  static std::vector<int16_t> TypesTravail() {
    std::vector<int16_t> v;
    Handle h = GetEtatReglagesSymbole()->objet.marques;
    for (int32_t i = 0; i < NbMarques(h); ++i) v.push_back(GetMarqueListe(h, i)->Type);
    return v;
  }
  std::vector<int16_t> TypesPortee(int32_t n) const {
    std::vector<int16_t> v;
    const ObjetPortee* o = GetObjetSymbole((*doc->currentScore)->staves[0], n);
    for (int32_t i = 0; o != nullptr && i < NbMarques(o->marques); ++i)
      v.push_back(GetMarqueListe(o->marques, i)->Type);
    return v;
  }
};

}  // namespace

TEST_F(OngletMarquesTest, ThePlusRowAddsOneMarkAndKindZeroRemovesIt) {
  // Each opening: the row asked for, a palette kind, then an item (the choice is applied after
  // every item and on OK).
  struct Cas {
    int16_t ligne;  // -1: none asked, the first row
    int16_t kind;
    int16_t item;
    std::vector<int16_t> attendu;
  } cas[] = {
      {-1, 43, 1, {43}},         // no mark: the "+" row adds one
      {1, 57, 1, {43, 57}},      // the "+" row after one mark
      {0, 58, 1, {58, 57}},      // a mark row takes the kind in place
      {0, 0, kItemCachee, {57}}, // kind 0 removes the row's mark
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.kind);
    script = testsupport::ScriptDialogue{};
    script.pas = {{c.item, [&](DialogPtr) { SelectTypeMarque(c.kind); }}, {1, nullptr}};
    ASSERT_TRUE(Lance(0, c.ligne));
    EXPECT_EQ(TypesPortee(0), c.attendu);
  }
  // A knob moved marks the mark placed by hand.
  script = testsupport::ScriptDialogue{};
  script.pas = {{13, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(0, 0));
  const ObjetPortee* o = GetObjetSymbole((*doc->currentScore)->staves[0], 0);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(GetMarqueListe(o->marques, 0)->LockedPosition, 1);
}

TEST_F(OngletMarquesTest, ARestIsOfferedTheRestsKindsUnlessEveryMarkIsAllowed) {
  for (uint8_t tous : {0, 1}) {
    ReglagesGeneraux().AllEffectsOnRests = tous;
    std::vector<int16_t> offerts;
    script = testsupport::ScriptDialogue{};
    script.pas = {{2, [&](DialogPtr) {
      for (int16_t i = 0; i < NbTypesJeuMarques(GetJeuPaletteMarques()); ++i)
        offerts.push_back(GetTypeMarqueCellule(i));
    }}};
    EXPECT_FALSE(Lance(1));
    if (tous) EXPECT_EQ(offerts.size(), 195u);
    else EXPECT_EQ(offerts, (std::vector<int16_t>{0, 49, 50, 95, 99, 106, 110}));
  }
}
