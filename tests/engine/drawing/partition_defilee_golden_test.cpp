// The engraved test score drawn in the scrolled view into a 32-bit offscreen at 72 and 144
// dpi, against its golden images (scrolled_score_<dpi>.png); drawing it again gives the same
// pixels and leaves the score's events as they were.
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

class PartitionDefilee : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->currentScore, nullptr);
    ASSERT_EQ((*doc->currentScore)->staffCount, 3);
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    SetZoomResolution(72);
  }
  std::vector<uint8_t> Evenements() const {
    std::vector<uint8_t> octets;
    PartitionHandle score = doc->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      const auto* p = reinterpret_cast<const uint8_t*>(*(*s)->events);
      octets.insert(octets.end(), p, p + (*s)->eventCount * sizeof(EvenementRecord));
    }
    return octets;
  }
};

TEST_F(PartitionDefilee, ScoreMatchesItsGoldensAndDrawsTheSameTwice) {
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const int16_t w = static_cast<int16_t>(1440 * dpi / 72), h = static_cast<int16_t>(230 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
    EXPECT_TRUE(testsupport::MatchesGolden("scrolled_score_" + std::to_string(dpi), image, 40, dpi / 4));
    const std::vector<uint8_t> avant = Evenements();
    port.Clear();
    DrawScoreView(doc, port.get(), &tout);
    const testsupport::Image encore = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
    EXPECT_TRUE(encore.pixels == image.pixels);
    EXPECT_TRUE(Evenements() == avant);
  }
}

}  // namespace
