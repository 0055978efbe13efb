// A staff's parameter curves: the list operations, the table of known codes, and the curve
// block of the native file written and read back, damaged blocks included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/playback/Playback.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/stream/Courbes.h"
#include "engine/stream/FluxMemoire.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A parameter code from its four characters.
OSType Code(const char* c) {
  // The first character lands in the top byte, so L() writes the four characters back in reading
  // order. Going through uint8_t keeps a character above 0x7F from spreading its sign over the
  // other bytes.
  return (static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24) | (static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8) | static_cast<OSType>(static_cast<uint8_t>(c[3]));
}

// Gives each test an empty staff in a two-measure score. The curves are freed before the base
// class tears the score down, while the staff pointer is still valid.
class Courbes : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(2);
    staff = AddStaff();
  }
  void TearDown() override {
    LibereCourbesPortee(staff);
    ScoreFixture::TearDown();
  }
  // The reference points into the list's own block, so take it afresh after a call that adds or
  // removes a curve, as the block may have moved.
  ParamEffetRecord& C(int32_t i) { return reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[i]; }
  // Swaps in a new points block and sets the count with it; the two must agree, since readers of
  // the points rely on NumberOfValues. Nothing is sorted here, so the caller gives the points in
  // time order.
  void Points(int32_t i, std::vector<PointCourbe> pts) {
    IxelDisposeHandle(C(i).points);
    Handle h = IxelNewHandleClear(static_cast<int32_t>(pts.size() * sizeof(PointCourbe)), FourCC("dcor"));
    std::memcpy(*h, pts.data(), pts.size() * sizeof(PointCourbe));
    C(i).points = h;
    C(i).NumberOfValues = static_cast<int32_t>(pts.size());
  }
};

// The block bytes of a list.
std::vector<uint8_t> Ecrit(Handle list) {
  // The stream starts on an empty handle and its final size is the length of the block. The bytes
  // are copied out before the handle is disposed.
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  WriteCourbesPortee(list);
  FermeFluxMemoire();
  std::vector<uint8_t> b(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  return b;
}

// The caller owns the list returned and frees it with LibereCourbes. A block without a curve gives
// null.
Handle Lit(const std::vector<uint8_t>& b) {
  OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
  Handle list = ReadCourbesPortee();
  RestaureFlux();
  return list;
}

// A curve block by hand: code, range, colour, flags, disabled, template, points, reserve.
struct Bloc {
  std::vector<uint8_t> b;
  // High byte first: 100 is written as 0, 0, 0, 100.
  void L(int32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  }
  void S(int16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  // A curve takes 17 bytes plus its template, then 7 per point and 16 of reserve, so one point
  // without a template makes 40 bytes. A value of 0 or more in annonce is written in place of the
  // true count, to build a block that lies about its length. The caller ends the list with L(0).
  void Courbe(const char* code, const std::string& modele, std::vector<PointCourbe> pts, int32_t annonce = -1) {
    L(static_cast<int32_t>(Code(code)));
    S(0);
    S(100);
    S(35);
    b.push_back(0x80);
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(modele.size()));
    b.insert(b.end(), modele.begin(), modele.end());
    L(annonce >= 0 ? annonce : static_cast<int32_t>(pts.size()));
    for (const PointCourbe& p : pts) {
      L(p.temps);
      S(p.valeur);
      b.push_back(p.rupture);
    }
    b.insert(b.end(), 16, 0);
  }
};

std::vector<PointCourbe> PointsDe(Handle list, int32_t i) {
  const ParamEffetRecord& c = reinterpret_cast<ParamEffetRecord*>(*list)[i];
  const auto* p = reinterpret_cast<const PointCourbe*>(*c.points);
  return std::vector<PointCourbe>(p, p + c.NumberOfValues);
}

// The list stores no count of its own: it is the handle's size divided by that of a record, and a
// null list counts as 0.
int32_t Nb(Handle list) { return list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(ParamEffetRecord)) : 0; }

// Asking again for a code must return the same index. An unknown code still gets a curve, with the
// default range and colour, and a new curve has neither points nor a fixed value.
TEST_F(Courbes, ACurveIsMadeOnceFromTheTableOfItsCode) {
  const struct {
    const char* code;
    int16_t min, max, couleur;
    uint8_t discret;
  } cas[] = {
      {"Volu", 0, 200, 35, 0},
      {"Ster", -200, 200, 225, 0},
      {"VI12", 0, 2, 235, 1},
      {"VI17", 0, 1, 235, 1},
      {"Zzzz", 0, 16383, 254, 0},  // unknown: the end entry's defaults
  };
  for (const auto& c : cas) {
    const int32_t i = GetOuCreeCourbe(staff, Code(c.code));
    ASSERT_GE(i, 0) << c.code;
    EXPECT_EQ(GetOuCreeCourbe(staff, Code(c.code)), i) << "a second curve of " << c.code;
    EXPECT_EQ(FindParamEffet(staff, Code(c.code)), i);
    EXPECT_EQ(C(i).MinValue, c.min) << c.code;
    EXPECT_EQ(C(i).MaxValue, c.max) << c.code;
    EXPECT_EQ(C(i).Color, c.couleur) << c.code;
    EXPECT_EQ(C(i).IsDiscrete, c.discret) << c.code;
    EXPECT_EQ(C(i).valeurFixe, kSansValeurCourbe);
    EXPECT_FALSE(CourbeAPoints(staff, Code(c.code)));
  }
  // Each of the five codes was asked for twice, yet five curves exist.
  EXPECT_EQ(NbCourbesPortee(staff), 5);
  // The table: 39 entries in order, VI05 before VI04, then nothing.
  EXPECT_EQ(GetCodeParamEffet(0), FourCC("Volu"));
  EXPECT_EQ(GetCodeParamEffet(11), FourCC("Mid1"));
  EXPECT_EQ(GetCodeParamEffet(19), FourCC("VI05"));
  EXPECT_EQ(GetCodeParamEffet(38), FourCC("VI17"));
  EXPECT_EQ(GetCodeParamEffet(39), 0u);
}

TEST_F(Courbes, RemovingTheLastCurveLeavesNoList) {
  GetOuCreeCourbe(staff, FourCC("Volu"));
  GetOuCreeCourbe(staff, FourCC("Mid1"));
  Points(1, {{0, 1, 0}});
  EXPECT_TRUE(CourbeActive(staff, FourCC("Mid1")));
  // Switching the curves off keeps their points, so they can be switched on again without loss.
  ActiveCourbesPortee(staff, false);
  EXPECT_FALSE(CourbeActive(staff, FourCC("Mid1")));
  EXPECT_TRUE(CourbeAPoints(staff, FourCC("Mid1")));
  // The curves after the removed one move down: Mid1 goes from index 1 to 0, which is why the next
  // call removes index 0 again.
  SupprimeCourbe(staff, 0);
  EXPECT_EQ(FindParamEffet(staff, FourCC("Mid1")), 0);
  SupprimeCourbe(staff, 0);
  EXPECT_EQ((*staff)->effectCurves, nullptr);
  EXPECT_FALSE(PorteeACourbes(staff));
  EXPECT_EQ(FindParamEffet(staff, FourCC("Mid1")), -1);
}

TEST_F(Courbes, AListWithoutPointsWritesOneZeroCodeAndReadsAsNone) {
  // A curve without points is not written, which leaves just the zero code that ends the list.
  GetOuCreeCourbe(staff, FourCC("Volu"));
  const std::vector<uint8_t> b = Ecrit((*staff)->effectCurves);
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Lit(b), nullptr);
}

// A written list reads back equal; a copy shares no point; colour, template and fixed value
// do not count in the comparison, a point does.
TEST_F(Courbes, AListReadsBackEqualAndACopyIsItsOwn) {
  GetOuCreeCourbe(staff, FourCC("Volu"));
  GetOuCreeCourbe(staff, FourCC("Mid2"));
  Points(0, {{0, 0, 0}, {100, 10, 1}, {200, 30, 0}});
  Points(1, {{50, 8192, 0}});
  std::snprintf(C(1).MidiCommand, sizeof C(1).MidiCommand, "%s", "Bn07mm");
  C(1).IsGlobal = 1;
  Handle lu = Lit(Ecrit((*staff)->effectCurves));
  ASSERT_NE(lu, nullptr);
  EXPECT_TRUE(CourbesEgales(lu, (*staff)->effectCurves));
  EXPECT_STREQ(reinterpret_cast<ParamEffetRecord*>(*lu)[1].MidiCommand, "Bn07mm");
  LibereCourbes(lu);

  Handle copie = CopieCourbesPortee(staff);
  ASSERT_NE(copie, nullptr);
  auto* c = reinterpret_cast<ParamEffetRecord*>(*copie);
  // Distinct handles show that the points were copied too, not just the records that hold them.
  EXPECT_NE(c[0].points, C(0).points);
  c[0].Color = 1;
  c[1].valeurFixe = 7;
  std::snprintf(c[1].MidiCommand, sizeof c[1].MidiCommand, "%s", "C0");
  EXPECT_TRUE(CourbesEgales(copie, (*staff)->effectCurves));
  reinterpret_cast<PointCourbe*>(*c[0].points)[1].valeur = 11;
  EXPECT_FALSE(CourbesEgales(copie, (*staff)->effectCurves));
  EXPECT_EQ(reinterpret_cast<PointCourbe*>(*C(0).points)[1].valeur, 10) << "the source changed with its copy";
  LibereCourbes(copie);
  EXPECT_TRUE(CourbesEgales(nullptr, nullptr));
  EXPECT_FALSE(CourbesEgales(nullptr, (*staff)->effectCurves));
}

// Damaged blocks: the reader keeps what is whole and orders what it keeps.
TEST(BlocCourbes, TheReaderTrustsNothing) {
  {
    SCOPED_TRACE("points out of order, two at one time: sorted, the last read wins");
    Bloc b;
    b.Courbe("Volu", "", {{200, 3, 0}, {100, 1, 0}, {200, 4, 1}});
    b.L(0);
    Handle l = Lit(b.b);
    ASSERT_EQ(Nb(l), 1);
    const std::vector<PointCourbe> p = PointsDe(l, 0);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].temps, 100);
    EXPECT_EQ(p[1].temps, 200);
    EXPECT_EQ(p[1].valeur, 4);
    EXPECT_EQ(p[1].rupture, 1);
    // The table gives Volu 0 here, so this 1 comes from the 0x80 flag byte in the block.
    EXPECT_EQ(reinterpret_cast<ParamEffetRecord*>(*l)[0].IsDiscrete, 1);
    LibereCourbes(l);
  }
  {
    SCOPED_TRACE("a second curve of a code is dropped");
    Bloc b;
    b.Courbe("Volu", "", {{0, 1, 0}});
    b.Courbe("Volu", "", {{0, 2, 0}});
    b.Courbe("Ster", "", {{0, 3, 0}});
    b.L(0);
    Handle l = Lit(b.b);
    ASSERT_EQ(Nb(l), 2);
    // Among curves of one code the first read wins, the reverse of points at one time, where the
    // last does. Reading goes on after the dropped curve, so Ster is still found.
    EXPECT_EQ(PointsDe(l, 0)[0].valeur, 1);
    EXPECT_EQ(reinterpret_cast<ParamEffetRecord*>(*l)[1].Type, FourCC("Ster"));
    LibereCourbes(l);
  }
  {
    SCOPED_TRACE("a count past the bytes left ends the list with what came before");
    Bloc b;
    b.Courbe("Volu", "", {{0, 1, 0}});
    // A million points would need 7,000,000 bytes where 23 are left. Volu, read whole before it,
    // is kept.
    b.Courbe("Ster", "", {{0, 3, 0}}, 1000000);
    Handle l = Lit(b.b);
    EXPECT_EQ(Nb(l), 1);
    LibereCourbes(l);
  }
  {
    SCOPED_TRACE("a block cut in a curve's header");
    Bloc b;
    b.Courbe("Volu", "", {{0, 1, 0}});
    b.Courbe("Ster", "abc", {{0, 3, 0}});
    // The two curves take 40 and 43 bytes; cutting 40 of the 83 leaves 3 bytes of the second one's
    // four-byte code.
    b.b.resize(b.b.size() - 40);
    Handle l = Lit(b.b);
    EXPECT_EQ(Nb(l), 1);
    LibereCourbes(l);
  }
  {
    SCOPED_TRACE("a template longer than 63 characters is cut");
    Bloc b;
    // The reader has to step over all 100 characters though it keeps 63. Stopping at 63 would take
    // the next four, 0x42424242, for the point count and lose the curve.
    b.Courbe("Mid1", std::string(100, 'B'), {{0, 1, 0}});
    b.L(0);
    Handle l = Lit(b.b);
    ASSERT_EQ(Nb(l), 1);
    EXPECT_EQ(std::strlen(reinterpret_cast<ParamEffetRecord*>(*l)[0].MidiCommand), 63u);
    LibereCourbes(l);
  }
}

}  // namespace
