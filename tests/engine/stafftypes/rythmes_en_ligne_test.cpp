// Inline rhythms of texts: stems, beams, flags and the stem-list limit.
#include "engine/stafftypes/RythmesEnLigne.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/EvenementRecord.h"
#include "engine/stafftypes/EntreesHampes.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using symbolestest::Codes;

class RythmesEnLigne : public symbolestest::SymbolesFixture {
 protected:
  Handle symboles = nullptr;
  void TearDown() override {
    IxelDisposeHandle(symboles);
    symbolestest::SymbolesFixture::TearDown();
  }
  // n notes of one duration, beamed to the next when asked.
  void Notes(int32_t n, int32_t duree, bool beamed, uint8_t ratio = kRatioSansNolet) {
    // Frees the set of an earlier call, so that a test may ask for several in turn.
    IxelDisposeHandle(symboles);
    symboles = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(EvenementRecord)), FourCC("test"));
    for (int32_t i = 0; i < n; ++i) {
      EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*symboles)[i];
      e.pitch = 60;
      e.duration = duree;
      e.notation = 2;
      e.objectSlot = -1;
      e.ratio = ratio;
      e.volume = 100;
      // The flag ties a note to the one after it, so the last note never carries it.
      if (beamed && i + 1 < n) e.flags = EvtLigature;
    }
  }
  // Stems and beam segments leave one LineTo each in the log, so the count stands for strokes
  // drawn.
  static int Lignes(const std::string& log) {
    int n = 0;
    for (size_t p = log.find("LineTo"); p != std::string::npos; p = log.find("LineTo", p + 1)) ++n;
    return n;
  }
  // The rhythm is drawn from the pen's place, and the log has to hold this drawing alone for
  // Lignes to count it.
  int32_t Dessine(int32_t n) {
    IxelDrawLogClear();
    MoveTo(10, 50);
    return DessineRythmeEnLigne(symboles, n, 12, 6, false);
  }
};

TEST_F(RythmesEnLigne, BeamsJoinBeamedNotesAndLoneNotesGetFlags) {
  testsupport::CurrentDrawingPort port(300, 100);
  Notes(2, 20160, true);
  EXPECT_GT(Dessine(2), 0);
  EXPECT_EQ(Lignes(IxelDrawLogText()), 2 + 1) << IxelDrawLogText();  // two stems, one beam
  // 106 is the flag glyph of an eighth, which the beam replaces.
  for (int16_t c : Codes()) EXPECT_NE(c, 106);

  struct Cas {
    int32_t duree;
    int16_t drapeau;
  };
  for (const Cas& c : {Cas{20160, 106}, Cas{10080, 107}}) {
    symbolestest::gTraces.clear();
    Notes(1, c.duree, false);
    Dessine(1);
    const std::vector<int16_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), c.drapeau), codes.end()) << c.duree;
  }
  // The pen ends after the last symbol, on its starting line.
  Point pen{};
  GetPen(&pen);
  EXPECT_GT(pen.h, 10);
  EXPECT_EQ(pen.v, 50);
  // The stem list is empty again once the line is drawn, so nothing is carried into the next
  // drawing.
  EXPECT_EQ(NbEntreesHampes(), 0);
}

std::vector<uint8_t> gNombresNolets;

TEST_F(RythmesEnLigne, TripletOfEighthsHasOneBeamAndItsNumber) {
  testsupport::CurrentDrawingPort port(300, 100);
  RappelsLigatures r{};
  r.dessineNombreTuplet = [](uint8_t ratio, uint8_t, Rect*, float, float) {
    gNombresNolets.push_back(ratio);
    return 6.0f;
  };
  InstalleRappelsLigatures(r);
  gNombresNolets.clear();
  // 13440 is an eighth's 20160 x 2/3, its length in a triplet. The three full eighths further down
  // are beamed alike but have no triplet ratio, so they must not call the number hook.
  Notes(3, 13440, true, kRatioTriolet);
  Dessine(3);
  EXPECT_EQ(Lignes(IxelDrawLogText()), 3 + 2) << IxelDrawLogText();  // stems and the beam's two segments
  EXPECT_EQ(gNombresNolets, std::vector<uint8_t>{kRatioTriolet});
  gNombresNolets.clear();
  Notes(3, 20160, true);
  Dessine(3);
  EXPECT_TRUE(gNombresNolets.empty());
  // The hooks would stay installed past the end of the test, so it puts them back itself.
  InstalleRappelsLigatures(RappelsLigatures{});
}

TEST_F(RythmesEnLigne, OnlyTheFirst256SymbolsGetStems) {
  testsupport::CurrentDrawingPort port(300, 100);
  // Unbeamed quarters give one LineTo each, for the stem, and nothing else, so 300 notes leave as
  // many lines as the list has room for.
  Notes(300, 40320, false);
  Dessine(300);
  EXPECT_EQ(Lignes(IxelDrawLogText()), kMaxEntreesHampes);
  EXPECT_EQ(DessineRythmeEnLigne(symboles, 0, 12, 6, false), 0);
}

}  // namespace
