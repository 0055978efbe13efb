#include <gtest/gtest.h>

#include <string>

#include "engine/files/OrdreLecture.h"
#include "engine/text/OSTTEXT.h"
#include "engine/editing/ParolesTextes.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int32_t Q = 40320;  // a quarter note
constexpr int32_t L = 4 * Q;

class ParolesTextes : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(2);
    staff = AddStaff({{60, Q}, {62, Q}, {64, Q}, {65, Q}, {60, Q}, {62, Q}, {64, Q}, {65, Q}});
  }
  void TearDown() override {
    DisposeTextBlocks(staff);
    if (score) IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
  void Bloc(int32_t debut, const char* texte, int32_t haut = 0, int32_t kind = BlocTexteLibre) {
    ASSERT_GE(AjouteBlocTexteDefaut(staff, kind, haut, debut, debut + Q - 1, texte), 0);
  }
  std::string Texte() {
    TEHandle te = ConstruitTexteParolesDepuisTextes(staff, nullptr);
    if (te == nullptr) return "(null)";
    std::string s(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>((*te)->length));
    TEDispose(te);
    return s;
  }
};

TEST_F(ParolesTextes, SyllablesWordsAndMeasures) {
  Bloc(0, "Hel");
  Bloc(Q, "lo ");
  Bloc(2 * Q, "big ");
  Bloc(L + Q, "world");  // on the second note of measure 2
  EXPECT_EQ(Texte(), "Hel-lo big/ world");
  DeleteTextBlock(staff, 2);
  Bloc(2 * Q, "big");  // a word held over the bar line
  EXPECT_EQ(Texte(), "Hel-lo big/-world");
}

// The text is built without drawing into the caller's port (a file chooser's window, while it
// previews a MIDI file whose texts become lyrics).
TEST_F(ParolesTextes, TheCurrentPortIsLeftUntouched) {
  Bloc(0, "Hel");
  Bloc(Q, "lo ");
  Bloc(L + Q, "world");
  testsupport::CurrentDrawingPort port(400, 100);
  const RGBColor rouge{0xFFFF, 0, 0};
  RGBForeColor(&rouge);
  const Rect tout{0, 0, 100, 400};
  PaintRect(&tout);
  EXPECT_EQ(Texte(), "Hel-lo/ world");
  for (const Point p : {Point{4, 4}, Point{8, 20}, Point{50, 200}}) {
    RGBColor px{};
    GetCPixel(p.h, p.v, &px);
    EXPECT_EQ(px.red >> 8, 0xFF) << p.h << "," << p.v;
    EXPECT_EQ(px.green >> 8, 0) << p.h << "," << p.v;
  }
}

TEST_F(ParolesTextes, RepeatedMeasureTakesTheSecondLine) {
  ASSERT_TRUE(SetOrdreJeuTexte(score, "1,1", 3, nullptr));
  Bloc(0, "first ", 0);
  Bloc(0, "second", 40);
  EXPECT_EQ(Texte(), "first /second");
}

TEST_F(ParolesTextes, EmptyStaffMakesNothing) {
  EXPECT_EQ(Texte(), "");
  EXPECT_EQ(ConvertitTextesEnParoles(staff, nullptr), 0);
}

TEST_F(ParolesTextes, BracketCodesOfOldEntries) {
  Bloc(0, "[b]la", 0, BlocTexteParoles);
  Bloc(Q, "[b]li", 0, BlocTexteParoles);
  Bloc(2 * Q, "[b]lo", 0, BlocTexteParoles);
  Bloc(3 * Q, "lu", 0, BlocTexteParoles);
  Bloc(L, "[x]", 0, BlocTexteParoles);  // nothing visible outside brackets: not counted
  EXPECT_FALSE(TextesPorteeOntCodesCrochets(staff));  // 3 < (4 * 95 + 99) / 100
  DeleteTextBlock(staff, 3);
  Bloc(3 * Q, "[i]l[!u]", 0, BlocTexteParoles);
  EXPECT_TRUE(TextesPorteeOntCodesCrochets(staff));
  EXPECT_TRUE(PartitionATextesCodesCrochets(score));
  RetireCodesCrochetsTextes(staff);
  std::string textes;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i)
    textes += std::string(reinterpret_cast<const char*>(*GetBlocTexte(staff, i)->texte)) + "|";
  EXPECT_NE(textes.find("la|li|lo|"), std::string::npos) << textes;
  EXPECT_NE(textes.find("l[!u]|"), std::string::npos) << textes;
  EXPECT_NE(textes.find("[x]|"), std::string::npos) << textes;
  EXPECT_FALSE(TextesPorteeOntCodesCrochets(staff));
}

}  // namespace
