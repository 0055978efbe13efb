// The dynamics objects of a staff: their sizes, time cuts, removal, selection groups, the
// level a new hairpin starts from, and the clipboard entry 'DYNA'.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/TableTempo.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/chords/Dynamiques.h"
#include "engine/hooks/EngineHooks.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// A quarter note in score time units. Four of them make the 161280 used further down as the length
// of a 4/4 measure.
constexpr int32_t kNoire = 40320;

// Every test gets three staves, each holding one note four quarters long, a base tempo of 100 and
// an empty clipboard, so an entry left by an earlier test cannot be pasted.
class ObjetsNuances : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(8);
    (*score)->tempo = 100;
    (*score)->tempoTable = IxelNewHandle(0, FourCC("tcrb"));
    for (int i = 0; i < 3; ++i) {
      PorteeHandle s = AddStaff({{60, 4 * kNoire}});
      (*s)->index = static_cast<int16_t>(i);
      (*s)->shown = 1;
    }
    ZeroScrap();
    FiltreContenuPressePapiers = 0xFFFF;
  }
  // The dynamics are freed while the staves and the score still exist, so the base class's
  // teardown has to come last.
  void TearDown() override {
    FermeNuancesPressePapiers();
    for (PorteeHandle s : staves) LibereNuances(s);
    LibereTableTempoPartition(score);
    ZeroScrap();
    ScoreFixture::TearDown();
  }
  // The reference points at the record GetNuance returned, not at a copy, so callers can go on
  // setting fields. InitNuance runs first so that nothing it writes can replace the time and
  // height set here.
  NuanceRecord& Ajoute(PorteeHandle s, int32_t kind, int32_t from, int32_t to) {
    const int32_t k = AjouteNuance(s);
    EXPECT_GE(k, 0);
    NuanceRecord& d = *GetNuance(s, k);
    InitNuance(&d, kind);
    d.AreaLeft = from;
    d.AreaRight = to;
    d.AreaTop = 10;
    d.AreaBottom = 30;
    return d;
  }
  void Selection(int32_t from, int32_t to, int first, int last) {
    (*score)->selectionStart = from;
    (*score)->selectionEnd = to;
    (*score)->firstSelectedStaff = first;
    (*score)->lastSelectedStaff = last;
  }
};

TEST_F(ObjetsNuances, ARectangleTooShortOrTooLowIsWidened) {
  PorteeHandle s = staves[0];
  Ajoute(s, 7, 0, 4 * kNoire);
  LongRect r{};
  GetRectNuance(nullptr, s, 0, &r);
  // One unit each way is under both minimums. The result is then read from the stored record, so
  // it is SetRectNuance that has to widen it.
  r.right = r.left + 1;
  r.bottom = r.top + 1;
  SetRectNuance(s, 0, &r);
  const NuanceRecord& d = *GetNuance(s, 0);
  EXPECT_EQ(d.AreaRight - d.AreaLeft, kDureeMinNuance);
  EXPECT_EQ(d.AreaBottom - d.AreaTop, kHauteurMinNuance);
  // The view rectangle is never narrower than it is high.
  GetRectNuance(nullptr, s, 0, &r);
  EXPECT_GE(r.right - r.left, r.bottom - r.top);
}

TEST_F(ObjetsNuances, CuttingTimeMovesShortensEmptiesAndRaisesTheHairpinStart) {
  PorteeHandle s = staves[0];
  Ajoute(s, 1, 0, 4 * kNoire);                 // crescendo 50 -> 100, cut in its first quarter
  Ajoute(s, 7, 6 * kNoire, 7 * kNoire);        // after the cut
  Ajoute(s, 5, 0, kNoire);                     // wholly inside
  Ajoute(s, 2, -kNoire, 2 * kNoire).StartValue = 100;  // starts before the cut
  EXPECT_FALSE(CoupeNuancesTemps(s, 0, kNoire, false));
  // Four marks went in and the one wholly inside the cut is gone, so the mark added last is now at
  // index 2.
  ASSERT_EQ(NbNuances(s), 3);
  const NuanceRecord& cresc = *GetNuance(s, 0);
  EXPECT_EQ(cresc.AreaLeft, 0);
  EXPECT_EQ(cresc.AreaRight, 3 * kNoire);  // its end stays where its music is
  // The cut takes one quarter of a four-quarter hairpin, so the start climbs a quarter of the way
  // from 50 to 100: 50 + 12 = 62 in integer arithmetic.
  EXPECT_EQ(cresc.StartValue, 50 + 50 / 4);
  EXPECT_EQ(cresc.EndValue, 100);
  EXPECT_EQ(GetNuance(s, 1)->AreaLeft, 5 * kNoire);
  EXPECT_EQ(GetNuance(s, 1)->AreaRight, 6 * kNoire);
  // The mark that began before the cut has its right edge brought from 2 * kNoire to 0, where the
  // cut starts.
  EXPECT_EQ(GetNuance(s, 2)->AreaRight, 0);
  EXPECT_EQ(GetNuance(s, 2)->StartValue, 100);  // not a hairpin cut at its start
}

TEST_F(ObjetsNuances, RemovingARangeHoldingATempoMarkRebuildsTheTempoMaps) {
  PorteeHandle s = staves[0];
  NuanceRecord& m = Ajoute(s, 22, kNoire, 2 * kNoire);
  SetTempoCentiemes(&m, 60.0f);
  MajCartesTempo(score);
  ASSERT_FLOAT_EQ(GetTempoAtTemps(score, kNoire + 10), 60.0f);
  // True reports that a tempo mark went with the range; the cut in the test above held none and
  // returned false. The test does not call MajCartesTempo again, so the 100 read below shows that
  // the removal refreshed the maps itself.
  EXPECT_TRUE(CoupeNuancesTemps(s, kNoire / 2, 3 * kNoire, false));
  EXPECT_EQ(NbNuances(s), 0);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, kNoire + 10), 100.0f);
}

TEST_F(ObjetsNuances, RemovalTellsATempoMarkFromAFailure) {
  PorteeHandle s = staves[0];
  Ajoute(s, 7, 0, kNoire);
  Ajoute(s, 22, 0, kNoire);
  // Static because the hook's lambda captures nothing and could not reach an ordinary local. It is
  // cleared since it would keep its text if the test ran again in the same process.
  static std::string source;
  source.clear();
  EngineHooks h{};
  h.bigBadError = [](const char* where, int32_t) { source = where; };
  InstallEngineHooks(h);
  // Valid indices are 0 and 1, so 2 is just past the end: it is reported through the hook and
  // removes nothing.
  EXPECT_EQ(SupprimeNuance(s, 2, true), kIndexNuanceInvalide);
  InstallEngineHooks(EngineHooks{});
  EXPECT_EQ(source, "OSTDYNAMICS");
  EXPECT_EQ(NbNuances(s), 2);
  EXPECT_EQ(SupprimeNuance(s, 1, true), kTempoSupprime);
  EXPECT_EQ(SupprimeNuance(s, 0, true), kNuanceSupprimee);
  // Removing the last mark also drops the staff's list, leaving the handle null.
  EXPECT_EQ((*s)->dynamics, nullptr);
}

TEST_F(ObjetsNuances, SelectionGroupsAndRangeSelection) {
  PorteeHandle s = staves[1];
  Ajoute(s, 7, 0, kNoire);
  Ajoute(s, 22, 0, kNoire);
  Ajoute(s, 19, 0, kNoire);
  Ajoute(s, 23, 0, kNoire);
  SelectionneNuances(score, 4, true, false);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(GetNuance(s, i)->IsSelected, i == 1 ? 1 : 0) << i;
  SelectionneNuances(score, 0xFF, false, false);
  // With no mark flagged any more, the selections found below can only come from the score's time
  // and staff range.
  EXPECT_FALSE(NuancesSelectionnees(score));
  // A range selection over the staff and the time takes every object there, not state 1.
  Selection(0, kNoire, 1, 1);
  GetNuance(s, 2)->Etat = 1;
  EXPECT_TRUE(NuanceSelectionnee(score, s, 0));
  EXPECT_FALSE(NuanceSelectionnee(score, s, 2));
  Selection(2 * kNoire, 3 * kNoire, 1, 1);
  EXPECT_FALSE(NuancesSelectionnees(score));
}

TEST_F(ObjetsNuances, ANewHairpinStartsAtTheLevelInForce) {
  PorteeHandle s = staves[0];
  Ajoute(s, 7, 0, kNoire).StartValue = 100;
  // This mark starts later than the first and before the time asked about, so it would set the
  // level if unplayed marks counted.
  Ajoute(s, 5, 3 * kNoire, 4 * kNoire).IsPlayed = 0;  // not played: no level
  EXPECT_EQ(NiveauEnVigueur(s, 4 * kNoire), 100);
  // No mark starts before time 0, and -1 stands for no level.
  EXPECT_EQ(NiveauEnVigueur(s, -1), -1);
  NuanceRecord cresc{}, decresc{};
  InitNuance(&cresc, 1);
  InitNuance(&decresc, 2);
  NiveauxSouffletApres(&cresc, 100);
  NiveauxSouffletApres(&decresc, 100);
  EXPECT_EQ(cresc.StartValue, 100);
  EXPECT_EQ(cresc.EndValue, 125);
  EXPECT_EQ(decresc.EndValue, 80);
}

TEST_F(ObjetsNuances, CopyAndPasteRoundTripEveryFieldAndStopAtAMissingStaff) {
  NuanceRecord& a = Ajoute(staves[0], 1, kNoire, 3 * kNoire);
  SetTitreNuance(&a, "cresc.");
  a.AppliedTo = 3;
  a.LeftPixelOffset = -4;
  a.RightPixelOffset = 6;
  a.Color = 12;
  a.StartValue = 70;
  a.EndValue = 110;
  a.ValeurNuance32 = 0x5;
  a.IsCumulative = 1;
  a.Rotation = 30;
  a.EchelleNuance = 140;
  a.IsSelected = 1;
  NuanceRecord& b = Ajoute(staves[1], 7, 2 * kNoire, 3 * kNoire);
  b.IsSelected = 1;
  const NuanceRecord original = *GetNuance(staves[0], 0);
  CopieNuances(score);

  Handle h = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  const int32_t n = GetScrap(h, FourCC("DYNA"), &offset);
  ASSERT_GE(n, 10);
  // The length is given because the text starts with zero bytes, which would otherwise end it at
  // once. The first four bytes carry the record count, 2, high byte first.
  EXPECT_EQ(std::string(*h, 8), std::string("\0\0\0\x02\xCA\xFE\xDE\xCA", 8));
  IxelDisposeHandle(h);
  ASSERT_EQ(OuvreNuancesPressePapiers(), 2);
  FermeNuancesPressePapiers();

  // Pasted from the last staff: the second record has no staff and ends the paste.
  Selection(4 * 161280, 5 * 161280, 2, 2);
  // The first record lands on staff 2, the selected one; the next would need staff 3, which does
  // not exist.
  EXPECT_EQ(ColleNuances(score), 1);
  ASSERT_EQ(NbNuances(staves[2]), 1);
  NuanceRecord c = *GetNuance(staves[2], 0);
  EXPECT_EQ(c.AreaLeft, 4 * 161280);
  EXPECT_EQ(c.AreaRight, 4 * 161280 + 2 * kNoire);
  // Pasting moves the mark to the selection's start and keeps its length of two quarters. With the
  // original times put back in this copy, the comparison covers all the other fields, the
  // selection flag included.
  c.AreaLeft = original.AreaLeft;
  c.AreaRight = original.AreaRight;
  EXPECT_EQ(std::memcmp(&c, &original, sizeof c), 0);
}

TEST_F(ObjetsNuances, AForeignOrShortClipboardPastesNothing) {
  Ajoute(staves[0], 7, 0, kNoire).IsSelected = 1;
  CopieNuances(score);
  Handle h = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  const int32_t n = GetScrap(h, FourCC("DYNA"), &offset);
  ASSERT_GT(n, 12);
  const std::string bon(*h, static_cast<size_t>(n));
  IxelDisposeHandle(h);
  // Each variant spoils one thing: a byte of the marker after the count, the count itself (1
  // becomes 0), or the length, five bytes short.
  std::string magie = bon, vide = bon, court = bon.substr(0, bon.size() - 5);
  magie[4] = 0;
  vide[3] = 0;
  for (const std::string& donnees : {magie, vide, court}) {
    ZeroScrap();
    PutScrap(static_cast<int32_t>(donnees.size()), FourCC("DYNA"), donnees.data());
    Selection(0, 161280, 1, 1);
    EXPECT_EQ(ColleNuances(score), 0);
    EXPECT_EQ(NbNuances(staves[1]), 0);
  }
}

}  // namespace
