// The clef and key changes of the selection: the 'Arma' scrap as written, the paste at the
// paste position (splitting a measure, the last staves, the time-signature flag, a mark),
// foreign scraps refused, and the clear with the join of split halves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/ReglagesSelection.h"
#include "support/ReglagesFixture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// One beat in ticks. Measures here hold four beats, so each lasts 161280 ticks and measure 4
// starts at 645120.
constexpr int32_t kTemps = 40320;

// The scrap and FiltreContenuPressePapiers are global, so TearDown resets both; otherwise one
// test's copy or filter would carry over into the next.
class ReglagesSelectionTest : public ReglagesFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    ReglagesFixture::SetUp();
    ZeroScrap();
  }
  void TearDown() override {
    ZeroScrap();
    FiltreContenuPressePapiers = 0xFFFF;
    ReglagesFixture::TearDown();
  }
  void Partition(int mesures = 8) {
    MakeScore(mesures);
    doc.currentScore = score;
    (*score)->document = &doc;
  }
  // Measures a to b (b excluded) on staves s0 to s1.
  void Selectionne(int a, int b, int s0 = 0, int s1 = 0) {
    (*score)->selectionStart = GetTempsDebutMesure(score, a);
    (*score)->selectionEnd = GetTempsDebutMesure(score, b);
    (*score)->firstSelectedStaff = s0;
    (*score)->lastSelectedStaff = s1;
  }
  // A paste point at time t of staff s.
  void Point(int32_t t, int s) {
    (*score)->selectionStart = t;
    (*score)->selectionEnd = t + 1;
    (*score)->firstSelectedStaff = s;
    (*score)->lastSelectedStaff = s;
  }
  // A missing or empty 'Arma' scrap gives an empty vector, which is how a test sees that nothing
  // was copied. The bytes are taken out before the handle is disposed.
  static std::vector<uint8_t> Scrap() {
    Handle h = IxelNewHandle(0, FourCC("test"));
    int32_t n = GetScrap(h, FourCC("Arma"), nullptr);
    std::vector<uint8_t> v;
    if (n > 0) v.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
    IxelDisposeHandle(h);
    return v;
  }
  // Returns void because ASSERT_EQ requires it; a failed assertion leaves this helper only, and
  // the calling test runs on.
  static void PoseScrap(const std::vector<uint8_t>& d) {
    ZeroScrap();
    ASSERT_EQ(PutScrap(static_cast<int32_t>(d.size()), FourCC("Arma"), d.data()), noErr);
  }
  // Joins four bytes, high byte first. Widening to uint32_t before the shift keeps a top byte of
  // 0x80 or more out of a signed shift. The data must reach at + 3.
  static int32_t Long(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<int32_t>(uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3]);
  }
  // This member hides the global function of the same name, hence the ::Clef call. The null
  // pointer leaves the key out, and the final -1 stands where an object slot would be passed.
  void Clef(PorteeHandle s, int m, int32_t type, int32_t flags = ReglageClef) {
    ClefRecord c = ::Clef(type);
    SetReglagePorteeMesure(s, static_cast<int16_t>(m), nullptr, &c, flags, 0, -1);
  }
};

TEST_F(ReglagesSelectionTest, CopyWritesTheStavesAndTheirEntriesOfTheRange) {
  Partition();
  PorteeHandle a = Portee(), b = Portee();
  Clef(a, 2, ClefFa);
  Clef(a, 5, ClefUt);  // outside the range
  Selectionne(1, 4, 0, 1);
  CopieReglagesSelection(score);
  const std::vector<uint8_t> d = Scrap();
  ASSERT_GE(d.size(), 16u);
  EXPECT_EQ(Long(d, 0), 2);                 // staff count
  EXPECT_EQ(Long(d, 4), 3 * 4 * kTemps);    // length
  EXPECT_EQ(d[8], 0x99);
  EXPECT_EQ(d[9], 0x60);
  EXPECT_EQ(d[10] << 8 | d[11], 1);         // one entry on the first staff
  // Times are stored from the start of the range: measure 2 begins at beat 8 and the range at beat
  // 4, which leaves 4 beats, or 161280 ticks.
  EXPECT_EQ(Long(d, 12), 4 * kTemps);       // at measure 2, one measure into the range
  EXPECT_EQ(d[16], ClefFa);
  (void)b;

  // No staff qualifies: nothing goes on the scrap.
  ZeroScrap();
  (*a)->groupRole = 1;
  (*b)->groupRole = 1;
  // The scrap was emptied just above, so an empty result shows that this copy wrote nothing.
  CopieReglagesSelection(score);
  EXPECT_TRUE(Scrap().empty());
}

// Six ticks into measure 4 still counts as that measure. A whole beat in cuts it, and the entry
// goes to the second half, measure 5.
TEST_F(ReglagesSelectionTest, PasteLandsOnTheMeasureOrSplitsIt) {
  struct Cas {
    int32_t dans;   // ticks from the start of measure 4
    int attendue;   // the measure that takes the entry
    int16_t mesures;
  } cas[] = {{6, 4, 8}, {kTemps, 5, 8}};
  for (const Cas& c : cas) {
    Partition();
    PorteeHandle s = Portee();
    // 24 notes of one beat fill measures 0 to 5, so measure 4 has notes on both sides of the cut.
    for (int i = 0; i < 24; ++i) Append(s, {60, kTemps});
    Clef(s, 1, ClefFa);
    Selectionne(1, 2);
    CopieReglagesSelection(score);
    LibereReglagesPortee(s);
    s = nullptr;
    PorteeHandle t = staves[0];
    ArmureRecord k = Cle(0);
    ClefRecord g = ::Clef(ClefSol);
    SetReglagePorteeMesure(t, 0, &k, &g, 7, 0, -1);
    const int32_t at = GetTempsDebutMesure(score, 4) + c.dans;
    Point(at, 0);
    // A paste returns one tick past the end of the pasted range: for the first row 645126 + 161280
    // + 1 = 806407. A refused paste returns 0.
    EXPECT_EQ(ColleReglages(score), at + 4 * kTemps + 1) << c.dans;
    EXPECT_EQ((*score)->measureCount, c.mesures) << c.dans;
    EXPECT_EQ(Mesures(t), (std::vector<int>{0, c.attendue})) << c.dans;
    EXPECT_EQ(Reglage(t, 1).clef.type, ClefFa) << c.dans;
    if (c.attendue == 5) {
      EXPECT_EQ(GetTempsDebutMesure(score, 5), GetTempsDebutMesure(score, 4) + kTemps);
    }
    LibereReglagesPortee(t);
    // The next row takes its staff from staves[0], so this row's staff must leave the list.
    staves.clear();
  }
}

// Three staves are copied but the paste starts on the last one, so only the first block finds a
// staff.
TEST_F(ReglagesSelectionTest, BlocksPastTheLastStaffAreLeftAndTheTimeFlagFollowsTheFilter) {
  Partition();
  PorteeHandle a = Portee(), b = Portee(), c = Portee();
  for (PorteeHandle s : {a, b, c}) Clef(s, 1, ClefFa, ReglageClef | ReglageSignature);
  Selectionne(1, 2, 0, 2);
  CopieReglagesSelection(score);
  ASSERT_EQ(Long(Scrap(), 0), 3);
  // With the copied entries gone, whatever Mesures lists beyond measure 0 came from the paste.
  for (PorteeHandle s : {a, b, c}) SupprimeReglagePortee(s, 1);

  FiltreContenuPressePapiers = 0xFFFF & ~0x0400;
  Point(GetTempsDebutMesure(score, 3), 2);
  EXPECT_GT(ColleReglages(score), 0);
  EXPECT_EQ(Mesures(a), (std::vector<int>{0}));
  EXPECT_EQ(Mesures(b), (std::vector<int>{0}));
  ASSERT_EQ(Mesures(c), (std::vector<int>{0, 3}));
  EXPECT_EQ(Reglage(c, 1).flags, ReglageClef);  // measure 3 shows no time signature
}

TEST_F(ReglagesSelectionTest, AMarkOfTheEntryTravelsWithIt) {
  Partition();
  PorteeHandle s = Portee();
  const int16_t slot = AjouteObjetPortee(s);
  ASSERT_GE(slot, 0);
  ObjetPortee o;
  InitObjetPortee(s, &o);
  MarqueRecord m{};
  m.Type = 31;
  m.XOffset = 12;
  ASSERT_GE(AjouteMarqueObjet(&o, &m), 0);
  o.libre = 0;
  SetObjetPortee(s, slot, &o);
  LibereObjetData(&o);
  ClefRecord fa = ::Clef(ClefFa);
  SetReglagePorteeMesure(s, 1, nullptr, &fa, ReglageClef, 0, slot);
  Selectionne(1, 2);
  CopieReglagesSelection(score);
  Point(GetTempsDebutMesure(score, 5), 0);
  EXPECT_GT(ColleReglages(score), 0);
  ASSERT_EQ(Mesures(s), (std::vector<int>{0, 1, 5}));
  const ObjetPortee* pose = GetSlotPortee(s, Reglage(s, 2).objectSlot);
  ASSERT_NE(pose, nullptr);
  // The pasted entry has an object slot of its own, so the two entries do not share one object.
  EXPECT_NE(Reglage(s, 2).objectSlot, slot);
  ASSERT_EQ(NbMarquesObjet(pose), 1);
  EXPECT_EQ(reinterpret_cast<const MarqueRecord*>(*pose->marques)[0].XOffset, 12);
}

TEST_F(ReglagesSelectionTest, ForeignScrapsAreRefusedWhole) {
  Partition();
  PorteeHandle s = Portee();
  Clef(s, 1, ClefFa);
  Clef(s, 2, ClefUt);
  Selectionne(1, 3);
  CopieReglagesSelection(score);
  const std::vector<uint8_t> bon = Scrap();
  // The third case below cuts 20 bytes off the end, which needs more than 20 to start from.
  ASSERT_GT(bon.size(), 20u);
  // Each row spoils one thing in a good scrap. The entry count is 2 here, so 0x7F in its high byte
  // makes it 0x7F02, or 32514 entries.
  struct Cas {
    const char* nom;
    std::vector<uint8_t> d;
  } cas[] = {
      {"version after this one", [&] { auto d = bon; d[8] = 0xA0; return d; }()},
      {"version before slots", [&] { auto d = bon; d[8] = 0x01; return d; }()},
      {"cut inside the second entry", std::vector<uint8_t>(bon.begin(), bon.end() - 20)},
      {"more entries than the data holds", [&] { auto d = bon; d[10] = 0x7F; return d; }()},
      {"header only", std::vector<uint8_t>(bon.begin(), bon.begin() + 6)},
  };
  SupprimeReglagePortee(s, 2);
  SupprimeReglagePortee(s, 1);
  for (const Cas& c : cas) {
    PoseScrap(c.d);
    Point(GetTempsDebutMesure(score, 4), 0);
    EXPECT_EQ(ColleReglages(score), 0) << c.nom;
    EXPECT_EQ(Mesures(s), (std::vector<int>{0})) << c.nom;
  }
  // The intact scrap pastes at the point left by the last row, which shows that the refusals came
  // from the altered bytes. Measures 1 and 2 land on 4 and 5.
  PoseScrap(bon);
  EXPECT_GT(ColleReglages(score), 0);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 4, 5}));
}

TEST_F(ReglagesSelectionTest, ClearKeepsTheFirstMeasureAndJoinsSplitHalves) {
  Partition();
  PorteeHandle s = Portee();
  for (int i = 0; i < 32; ++i) Append(s, {60, kTemps});
  InstallEngineHooks(EngineHooks{});
  int16_t seconde = 0;
  // Cuts measure 3 after its first beat: measure 3 keeps one beat and measure 4 takes the other
  // three.
  ASSERT_TRUE(CoupeMesureAuTemps(&doc, s, GetTempsDebutMesure(score, 3) + kTemps, &seconde));
  ASSERT_EQ(seconde, 4);
  Clef(s, 1, ClefFa);
  Clef(s, 4, ClefUt);
  ArmureRecord re = Cle(2);
  SetReglagePorteeMesure(s, 5, &re, nullptr, ReglageArmure, 0, -1);
  Selectionne(1, 7);
  SupprimeChangementsSelection(score);
  // The clef on measure 1, where the selection starts, stays; the clef on measure 4 and the key on
  // measure 5 go.
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 1}));
  EXPECT_EQ(Reglage(s, 1).clef.type, ClefFa);
  EXPECT_EQ(Numero(s, 6), 0);
  EXPECT_EQ(Mesure(score, 3).signature.ActualTimeSignatureNumerator, 4);  // the halves joined
}

}  // namespace
