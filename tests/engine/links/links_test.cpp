#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/links/Liens.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

TEST(NbLigaturesDuree, BeamsByDuration) {
  struct Cas {
    int32_t duree;
    uint8_t ratio;
    int32_t beams;
  } cas[] = {
      {645120, 17, -3}, {645119, 17, -2}, {322560, 17, -2}, {322559, 17, -1}, {161280, 17, -1},
      {161279, 17, 0},  {40320, 17, 0},   {40319, 17, 1},   {20160, 17, 1},   {10080, 17, 2},
      {5040, 17, 3},    {2520, 17, 4},    {2519, 17, 5},    {1260, 17, 5},    {630, 17, 6},
      {629, 17, 7},     {0, 17, 7},
      // Triplet eighth (3 in the time of 2): counted as an eighth.
      {13440, 0x23, 1},
      // A ratio byte below 32 or an actual count of 1 does not scale.
      {13440, 0x13, 2}, {13440, 0x21, 2},
  };
  for (const Cas& c : cas) EXPECT_EQ(NbLigaturesDuree(c.duree, c.ratio), c.beams) << c.duree << " " << +c.ratio;
}

class Liens : public ScoreFixture {};

TEST_F(Liens, MeasureRestsFillTheirMeasure) {
  MakeScore(3);
  PorteeHandle st = AddStaff({{60, 40320}, {-2, 40320}, {62, 161280}, {-2, 5}, {64, 40320}, {-2, 120960}});
  EvenementRecord premier{};
  EXPECT_EQ(AjusteSilencesMesure(st, &premier), 1);
  EXPECT_EQ(premier.pitch, -2);
  EXPECT_EQ(+premier.duration, 120960);
  EXPECT_EQ(Contenu(st), (Contenus{{60, 40320}, {-2, 120960}, {62, 161280}, {-2, 161280}, {64, 40320}, {-2, 120960}}));
  EXPECT_EQ(GetDebutEvenement(st, 4), 483840);
  EXPECT_EQ(AjusteSilencesMesure(st, nullptr), -1);  // nothing left to change
}

// Pasted events are checked whole before the staff changes: one bad copy refuses the
// paste.
TEST_F(Liens, PastedEventsAreCheckedBeforeInsertion) {
  MakeScore(4);
  AddStaff({{60, 40320}, {64, 40320}, {-1, 40320}, {67, 40320}});
  (*score)->firstSelectedStaff = 0;
  CopieSelectionPressePapiers(score);
  Handle h = IxelNewHandle(0, FourCC("test"));
  const int32_t len = GetScrap(h, FourCC("Tevt"), nullptr);
  ASSERT_EQ(len % 4, 0);
  const int32_t size = len / 4;  // start, then the event record at 4
  const std::vector<char> copied(*h, *h + len);
  IxelDisposeHandle(h);

  PorteeHandle target = AddStaff({{62, 40320}, {-2, 120960}});
  (*score)->firstSelectedStaff = 1;
  auto paste = [&](const std::vector<char>& bytes) {
    ZeroScrap();
    PutScrap(static_cast<int32_t>(bytes.size()), FourCC("Tevt"), bytes.data());
    AjoutePressePapiers(score);
    ZeroScrap();
  };
  auto withField = [&](int copy, int offset, int32_t value) {
    std::vector<char> v = copied;
    const size_t at = static_cast<size_t>(copy * size + offset);
    for (size_t i = 0; i < 4; i++) v.at(at + i) = reinterpret_cast<const char*>(&value)[i];
    return v;
  };
  const Contenus before = Contenu(target);
  const std::vector<char> bad[] = {
      withField(1, 4 + 5, INT32_MIN),    // negative duration, on a chord
      withField(3, 4 + 5, 0),            // no duration
      withField(3, 4 + 5, 16 * 161280 + 1),  // longer than any note
      withField(3, 0, -1),               // before the score
      withField(0, 0, INT32_MAX),        // after the last possible measure
      std::vector<char>(copied.begin(), copied.end() - 1),  // a copy cut short
  };
  for (const std::vector<char>& b : bad) {
    paste(b);
    EXPECT_EQ(Contenu(target), before);
  }
  // A bad rest is not pasted anyway: it does not refuse the notes.
  paste(withField(2, 4 + 5, INT32_MIN));
  int notes = 0;
  for (const auto& [pitch, duration] : Contenu(target)) notes += pitch == 60 || pitch == 64 || pitch == 67;
  EXPECT_EQ(notes, 3);
}
