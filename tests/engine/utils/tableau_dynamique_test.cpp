// The copy of a dynamic array: a null source, an empty one, a partly filled one, the copy's
// independence and a copy whose storage cannot be had.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/utils/EngineUtils.h"
#include "engine/utils/TableauDynamique.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Capacity 8 of 4-byte elements, growth 3, the first `count` holding 10, 20, ...
Darray Source(int32_t count) {
  Darray d{};
  d.capacity = 8;
  d.elementSize = 4;
  d.growth = 3;
  d.count = count;
  d.storage = IxelNewPtrClear(32, FourCC("DAts"));
  for (int32_t i = 0; i < count; ++i) static_cast<int32_t*>(d.storage)[i] = 10 * (i + 1);
  return d;
}

TEST(TableauDynamique, ANullSourceGivesAllZeros) {
  Darray d{reinterpret_cast<void*>(1), 5, 9, 2, 7};
  DarrayCopy(nullptr, &d);
  EXPECT_EQ(d.storage, nullptr);
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.capacity, 0);
  EXPECT_EQ(d.elementSize, 0);
  EXPECT_EQ(d.growth, 0);
}

TEST(TableauDynamique, TheCopyHasTheSourcesShapeAndItsOwnStorageOfExactlyTheElementsInUse) {
  for (int32_t count : {0, 3}) {
    Darray s = Source(count);
    Darray d{};
    DarrayCopy(&s, &d);
    EXPECT_EQ(d.count, count);
    EXPECT_EQ(d.capacity, 8);
    EXPECT_EQ(d.elementSize, 4);
    EXPECT_EQ(d.growth, 3);
    ASSERT_NE(d.storage, nullptr);
    EXPECT_NE(d.storage, s.storage);
    // Room for the whole capacity (the sanitizer reports a shorter block).
    static_cast<int32_t*>(d.storage)[7] = 7;
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(static_cast<int32_t*>(d.storage)[i], 10 * (i + 1));
    // Either side changes or goes without the other noticing.
    if (count > 0) {
      static_cast<int32_t*>(s.storage)[0] = -1;
      EXPECT_EQ(static_cast<int32_t*>(d.storage)[0], 10);
      static_cast<int32_t*>(d.storage)[1] = -2;
      EXPECT_EQ(static_cast<int32_t*>(s.storage)[1], 20);
    }
    IxelDisposePtr(static_cast<Ptr>(s.storage));
    if (count > 0) {
      EXPECT_EQ(static_cast<int32_t*>(d.storage)[2], 30);
    }
    IxelDisposePtr(static_cast<Ptr>(d.storage));
  }
}

TEST(TableauDynamique, ACopyWithoutStorageClaimsNoElements) {
  // A capacity no block can hold: the copy claims nothing over missing storage.
  Darray s{};
  s.capacity = INT32_MAX;
  s.elementSize = 64;
  s.count = 1;
  Darray d{};
  DarrayCopy(&s, &d);
  EXPECT_EQ(d.storage, nullptr);
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.capacity, 0);
}

}  // namespace

namespace {

std::vector<int32_t> Fins(const std::vector<NoteImportMidi>& v) {
  std::vector<int32_t> f;
  for (const NoteImportMidi& n : v) f.push_back(n.end);
  return f;
}

TEST(NotesImportMidi, ANoteOffClosesTheFirstSoundingNoteOfItsTrackElseThoseOfEveryOtherTrack) {
  // Track 1: two C4 on channel 0; track 2: one C4; a closed C4 on track 3; a D4; a C4 on channel 1.
  std::vector<NoteImportMidi> v = {
      {1, 60, 0, 1, -1}, {1, 60, 0, 1, -1}, {1, 60, 0, 2, -1}, {1, 60, 0, 3, 500}, {1, 62, 0, 1, -1}, {1, 60, 1, 1, -1},
      {0, 60, 0, 1, -1}};
  EXPECT_TRUE(TermineNoteImportMidi(v.data(), static_cast<int32_t>(v.size()), 1, 60, 0, 1000));
  EXPECT_EQ(Fins(v), (std::vector<int32_t>{1000, -1, -1, 500, -1, -1, -1}));
  TermineNoteImportMidi(v.data(), static_cast<int32_t>(v.size()), 1, 60, 0, 2000);
  EXPECT_EQ(Fins(v), (std::vector<int32_t>{1000, 2000, -1, 500, -1, -1, -1}));
  // Track 4 has none: every other track's sounding C4 of channel 0 closes, the closed one stays.
  v[0].end = -1;
  TermineNoteImportMidi(v.data(), static_cast<int32_t>(v.size()), 4, 60, 0, 3000);
  EXPECT_EQ(Fins(v), (std::vector<int32_t>{3000, 2000, 3000, 500, -1, -1, -1}));
  EXPECT_TRUE(TermineNoteImportMidi(nullptr, 0, 1, 60, 0, 1));
}

}  // namespace
