// The movie player's steps: the first frame shown with its overlays, its time running out, the
// cursor gliding 4 pixels a tick (30 at most) towards the next frame's place, the end; seeks
// clamped; the display scaled down and centred with grey bands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "player/FilmTutoriel.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class LecteurFilm : public ::testing::Test {
 protected:
  TutorialMovie m{};
  PortRecord* ecran = nullptr;
  GrafPtr avant = nullptr;
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    ecran = NewOffscreenPort(64, 32, 32, 1);
    GetPort(&avant);
    SetPort(ecran);
  }
  void TearDown() override {
    ResetMoviePlayer(&m);
    DisposeMovieFrames(&m);
    SetPort(avant);
    DisposeOffscreenPort(ecran);
  }
  // A 32 x 16 movie of frames of one grey each, the cursor (a 2 x 2 black square) at the rects.
  void Film(const std::vector<uint8_t>& gris, const std::vector<Rect>& curseurs) {
    m.width = 32;
    m.height = 16;
    m.area = Rect{0, 0, 16, 32};
    const std::vector<uint8_t> image(1 + 2 * 1 + 2 * 1, 0);  // mask 0: black, data 0
    for (size_t i = 0; i < gris.size(); ++i) {
      const int16_t k = InsertMovieFrame(&m, 9999);
      std::vector<uint8_t> mots(2 * 32 * 16);
      const uint16_t w = static_cast<uint16_t>(((gris[i] >> 3) << 10) | ((gris[i] >> 3) << 5) | (gris[i] >> 3));
      for (size_t p = 0; p < mots.size(); p += 2) mots[p] = static_cast<uint8_t>(w >> 8), mots[p + 1] = static_cast<uint8_t>(w);
      ASSERT_TRUE(SetDataFrame(&m, k, mots.data(), static_cast<int32_t>(mots.size()), image.data(), curseurs[i],
                               static_cast<int32_t>(image.size()), 0));
      MovieFrame* f = MovieFrameAt(&m, k);
      f->coding = 0;
      f->loaded = 1;
    }
    LinkCursorTargets(&m);
    m.loadable = 9999;
  }
  int Ecran(int x, int y) const {
    int32_t rowBytes = 0;
    return reinterpret_cast<const uint8_t*>(GetPortPixels(ecran, nullptr, &rowBytes))[y * rowBytes + 4 * x];
  }
};

TEST_F(LecteurFilm, AFrameShowsThenItsCursorGlidesToTheNextAndTheMovieEnds) {
  Film({0x80, 0x40}, {Rect{2, 2, 4, 4}, Rect{2, 102, 4, 104}});
  // The clock held, so that the ticks counted between two steps are the ones the test gives.
  SetFixedTickCount(5000);
  RestartMovie(&m);
  StepMovie(&m);
  EXPECT_EQ(GetShownFrameIndex(&m), 0);
  EXPECT_EQ(Ecran(20, 8), 0x80) << "frame 0 on screen";
  EXPECT_EQ(Ecran(2, 2), 0) << "its cursor";
  EXPECT_GT(m.deadline, 0u);
  // Its time is up: the glide starts, 4 pixels a tick.
  m.deadline = TickCount() - 1;
  StepMovie(&m);
  EXPECT_EQ(m.deadline, 0u);
  m.lastStep = TickCount() - 3;
  StepMovie(&m);
  EXPECT_EQ(m.cursorRect.left, 2 + 12);
  m.lastStep = TickCount() - 10;
  StepMovie(&m);
  EXPECT_EQ(m.cursorRect.left, 2 + 12 + 30) << "at most 30 a step";
  // At its target the next frame comes.
  for (int i = 0; i < 10 && GetShownFrameIndex(&m) == 0; ++i) {
    m.lastStep = TickCount() - 10;
    StepMovie(&m);
  }
  EXPECT_EQ(m.current, 1);
  EXPECT_EQ(Ecran(20, 8), 0x40);
  m.deadline = TickCount() - 1;
  StepMovie(&m);
  EXPECT_TRUE(IsMovieEnded(&m));
  EXPECT_EQ(m.port, nullptr);
  SetFixedTickCount(0);
}

TEST_F(LecteurFilm, SeeksAreClampedAndWaitUntilResumed) {
  Film({0x80, 0x40, 0x20}, {Rect{}, Rect{}, Rect{}});
  GoToMovieFrame(&m, 100);
  EXPECT_TRUE(IsMoviePaused(&m));
  StepMovie(&m);
  EXPECT_EQ(m.current, 2);
  const uint32_t echeance = m.deadline;
  StepMovie(&m);
  EXPECT_EQ(m.deadline, echeance) << "paused: nothing moves";
  GoToMovieFrame(&m, -5);
  StepMovie(&m);
  EXPECT_EQ(m.current, 0);
  TutorialMovie vide{};
  StepMovie(&vide);
  EXPECT_TRUE(IsMovieEnded(&vide));
}

TEST_F(LecteurFilm, TheDisplayIsCentredWithGreyBandsScaledDownOrNot) {
  PortRecord* source = NewOffscreenPort(32, 16, 32, 1);
  int32_t rowBytes = 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(source, nullptr, &rowBytes));
  for (int y = 0; y < 16; ++y) std::memset(base + y * rowBytes, 0, 32 * 4);
  // An area of 64 x 8: scale 0.5 (the height), 16 pixels wide, centred, grey bands left and right.
  ShowMovieDisplay(source, nullptr, ecran, Rect{0, 0, 8, 64});
  EXPECT_EQ(Ecran(2, 4), 0xA0);
  EXPECT_EQ(Ecran(32, 4), 0);
  EXPECT_EQ(Ecran(60, 4), 0xA0);
  // An area larger than the movie: scale 1, centred (16, 8 from the corner) between grey bands.
  for (int y = 0; y < 16; ++y) std::memset(base + y * rowBytes, 0x30, 32 * 4);
  ShowMovieDisplay(source, nullptr, ecran, Rect{0, 0, 32, 64});
  EXPECT_EQ(Ecran(2, 12), 0xA0) << "left band";
  EXPECT_EQ(Ecran(32, 2), 0xA0) << "top band";
  EXPECT_EQ(Ecran(16, 8), 0x30) << "the movie's top-left pixel";
  EXPECT_EQ(Ecran(47, 23), 0x30) << "its bottom-right pixel";
  EXPECT_EQ(Ecran(48, 12), 0xA0) << "right band";
  EXPECT_EQ(Ecran(32, 24), 0xA0) << "bottom band";
  // A changed rect at scale 1 lands at the same centred place.
  for (int y = 0; y < 16; ++y) std::memset(base + y * rowBytes, 0x50, 32 * 4);
  const Rect change{0, 0, 4, 4};
  ShowMovieDisplay(source, &change, ecran, Rect{0, 0, 32, 64});
  EXPECT_EQ(Ecran(17, 9), 0x50);
  EXPECT_EQ(Ecran(21, 9), 0x30) << "outside the changed rect";
  EXPECT_EQ(Ecran(2, 12), 0xA0);
  DisposeOffscreenPort(source);
}

}  // namespace
