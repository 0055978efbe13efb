// The tutorial movie in memory: frames inserted, copied and removed, cursor targets linked,
// the index faults reported, overlays added, set and filtered by kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/FilmTutoriel.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Releases the frames from the destructor, so they also go when a failed ASSERT leaves a test
// early.
struct Film {
  TutorialMovie m{};
  ~Film() { DisposeMovieFrames(&m); }
};

TEST(FilmTutoriel, FramesInsertAppendCopyAndGo) {
  Film f;
  // A negative position is refused with -1 and adds no frame, so the loop below still starts at
  // index 0.
  EXPECT_EQ(InsertMovieFrame(&f.m, -1), -1);
  // 9999 is past the end, which means append: the indexes returned run from 0 to 4.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(InsertMovieFrame(&f.m, 9999), i);
  for (int16_t i = 0; i < 5; ++i) MovieFrameAt(&f.m, i)->duration = 100 * (i + 1);
  EXPECT_EQ(InsertMovieFrame(&f.m, 2), 2);
  // The frames present had durations 100 to 500, so 1000 can only be the default of the new one.
  EXPECT_EQ(MovieFrameAt(&f.m, 2)->duration, 1000);
  EXPECT_EQ(MovieFrameAt(&f.m, 2)->coding, 1);
  EXPECT_EQ(MovieFrameAt(&f.m, 3)->duration, 300) << "the former frame 2 moved up";
  // A copy takes the picture, cursor, overlays and duration; coding 1 and no target.
  const char image[] = "pixels";
  ASSERT_TRUE(SetDataFrame(&f.m, 0, image, 6, "cu", Rect{1, 2, 3, 4}, 2, 3));
  MovieFrame* premiere = MovieFrameAt(&f.m, 0);
  // Coding 5 and a filled target differ from what a copy must have, so the checks below can tell a
  // reset value from a copied one.
  premiere->coding = 5;
  premiere->cursorTarget = Rect{9, 9, 9, 9};
  ASSERT_EQ(AddOverlay(premiere), 0);
  ASSERT_TRUE(SetOverlayText(premiere, 0, "Click here"));
  // Adding a frame can move the table, so premiere is not used after this call and frame 0 is
  // looked up again.
  ASSERT_EQ(DuplicateMovieFrame(&f.m, 0), 1);
  const MovieFrame* copie = MovieFrameAt(&f.m, 1);
  ASSERT_NE(copie->picture, nullptr);
  EXPECT_EQ(std::string(*copie->picture, 6), "pixels");
  EXPECT_EQ(copie->button, 3);
  EXPECT_EQ(copie->duration, 100);
  EXPECT_EQ(copie->coding, 1);
  EXPECT_EQ(copie->cursorTarget.right, 0);
  ASSERT_EQ(CountOverlays(copie), 1);
  const Handle texte = reinterpret_cast<const MovieOverlay*>(*copie->overlays)[0].data;
  ASSERT_NE(texte, nullptr);
  EXPECT_NE(texte, OverlayAt(MovieFrameAt(&f.m, 0), 0)->data) << "the copy has its own data";
  EXPECT_EQ(std::string(*texte, static_cast<size_t>(IxelGetHandleSize(texte))), "Click here");
  // Five appended, one inserted at 2 and one copy make seven.
  EXPECT_EQ(CountMovieFrames(&f.m), 7);
  // Deleting every frame leaves no table.
  while (CountMovieFrames(&f.m) > 1) DeleteMovieFrame(&f.m, 1);
  DeleteMovieFrame(&f.m, 0);
  EXPECT_EQ(CountMovieFrames(&f.m), 0);
  EXPECT_EQ(f.m.frames, nullptr);
}

TEST(FilmTutoriel, CursorTargetsFollowTheNextFrame) {
  Film f;
  // The tops 1, 3 and 5 tell which frame a target came from.
  const Rect r[3] = {Rect{1, 1, 2, 2}, Rect{3, 3, 4, 4}, Rect{5, 5, 6, 6}};
  for (int i = 0; i < 3; ++i) {
    InsertMovieFrame(&f.m, 9999);
    MovieFrameAt(&f.m, static_cast<int16_t>(i))->cursor = r[i];
  }
  LinkCursorTargets(&f.m);
  EXPECT_EQ(MovieFrameAt(&f.m, 0)->cursorTarget.top, 3);
  EXPECT_EQ(MovieFrameAt(&f.m, 1)->cursorTarget.top, 5);
  // The last frame has no next one, so its target is its own cursor place.
  EXPECT_EQ(MovieFrameAt(&f.m, 2)->cursorTarget.top, 5);
}

// Global because the hook below is a lambda without captures and has nowhere else to put the
// messages.
std::vector<std::string> gMessages;

TEST(FilmTutoriel, AnIndexOutsideTheTableIsReportedAndChangesNothing) {
  gMessages.clear();
  IxelAppHooks hooks{};
  hooks.collapse = [](const char* text) { gMessages.push_back(text); };
  InstallIxelHooks(hooks);
  Film f;
  // With one frame, 0 is the only valid index; -1 and 1 are the nearest wrong ones on each side.
  InsertMovieFrame(&f.m, 9999);
  EXPECT_FALSE(SetDataImageFrame(&f.m, -1, "x", 1));
  EXPECT_FALSE(SetDataImageFrame(&f.m, 1, "x", 1));
  EXPECT_FALSE(SetDataCursorFrame(&f.m, 4, "x", Rect{}, 1, 0));
  EXPECT_FALSE(SetDataFrame(&f.m, 2, "x", 1, "y", Rect{}, 1, 0));
  // The hooks are emptied before the checks, so later tests do not report into this list.
  InstallIxelHooks(IxelAppHooks{});
  EXPECT_EQ(gMessages, (std::vector<std::string>{"SetDataImageFrame: index -1 err", "SetDataImageFrame: index 1 err",
                                                 "SetDataCursorFrame: index 4 err", "SetDataFrame: index 2 err"}));
  EXPECT_EQ(MovieFrameAt(&f.m, 0)->picture, nullptr);
}

TEST(FilmTutoriel, OverlaysKeepTheirDefaultsAndGoByKind) {
  Film f;
  InsertMovieFrame(&f.m, 9999);
  MovieFrame* image = MovieFrameAt(&f.m, 0);
  // Kind 2 is the score overlay. It stands at indexes 0 and 2, apart from each other, so the
  // removal has to close two separate gaps.
  for (int32_t kind : {2, 0, 2, 3}) {
    const int16_t i = AddOverlay(image);
    ASSERT_GE(i, 0);
    OverlayAt(image, i)->kind = kind;
  }
  // Only the kind was set on this overlay, so the values read here are the ones AddOverlay gives.
  const MovieOverlay* o = OverlayAt(image, 1);
  EXPECT_EQ(o->font, 20);
  EXPECT_EQ(o->size, 14);
  EXPECT_EQ(o->style, 1);
  EXPECT_EQ(o->backColour.green, 0xF96D);
  EXPECT_EQ(o->justification, 1);
  ASSERT_TRUE(SetOverlayText(image, 1, ""));
  EXPECT_EQ(OverlayAt(image, 1)->data, nullptr) << "an empty text leaves no data";
  ASSERT_TRUE(SetOverlayData(image, 0, "score", 5));
  // Two score overlays are present and the first index is returned.
  EXPECT_EQ(FindScoreOverlay(image), 0);
  RemoveScoreOverlays(image);
  ASSERT_EQ(CountOverlays(image), 2);
  // The survivors, formerly at 1 and 3, move to 0 and 1 in the same order.
  EXPECT_EQ(OverlayAt(image, 0)->kind, 0);
  EXPECT_EQ(OverlayAt(image, 1)->kind, 3);
  EXPECT_FALSE(HasScoreOverlay(image));
  EXPECT_EQ(FindKind4Overlay(image), -1);
  // Copies appended to another list carry their own data.
  Handle autre = IxelNewHandle(0, FourCC("test"));
  // Only the first overlay gets data, so the copying meets one entry with a text and one without.
  ASSERT_TRUE(SetOverlayText(image, 0, "a bubble"));
  ASSERT_TRUE(AppendOverlayCopies(image->overlays, autre));
  EXPECT_EQ(IxelGetHandleSize(autre), 2 * static_cast<int32_t>(sizeof(MovieOverlay)));
  // This list belongs to no frame, so the destructor of Film does not reach it and it must be
  // released here.
  DisposeOverlayList(autre);
}

}  // namespace
