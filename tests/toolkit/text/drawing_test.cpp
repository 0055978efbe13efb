#include <gtest/gtest.h>

#include <vector>

#include "TextEditFixture.h"

using tefixture::Record;

namespace {

std::vector<Rect> gErased;

void RecordErase(void*, const Rect* r, const RGBColor*) { gErased.push_back(*r); }

TEST(TextEditDrawing, SelectionToTheEndReachesTheViewsRight) {
  Record te("hello world", 80);
  Rect bounds;
  TEGetSelectionBounds(8, 11, &bounds, te.get());
  EXPECT_EQ(bounds.left, 20);
  EXPECT_EQ(bounds.right, 80);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.bottom, 20);
  // Over two lines: the first line from the start point, the last to its end point.
  TEGetSelectionBounds(2, 8, &bounds, te.get());
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.bottom, 20);
  EXPECT_EQ(bounds.left, 0);
}

TEST(TextEditDrawing, DeletedLinesAreErasedAndEraseLinesOffDrawsOver) {
  Record te("a\rb\rc");
  (*te.get())->hooks.eraseRect = RecordErase;
  gErased.clear();
  TESetSelectionQuiet(te.get(), 1, 5);
  TEDelete(te.get());
  bool band = false;
  for (const Rect& r : gErased) band |= r.top == 10 && r.bottom >= 30;
  EXPECT_TRUE(band);

  gErased.clear();
  TESetEraseLines(0, te.get());
  Rect view = te->viewRect;
  TEUpdate(&view, te.get());
  EXPECT_TRUE(gErased.empty());
}

}  // namespace
