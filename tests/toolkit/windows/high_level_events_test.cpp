/*
 * Posts open-document and quit events, takes them off the queue and checks how they are decoded
 * and dispatched, then tests a window's file drop handler. An event's message holds a handle to a
 * small descriptor, which holds a code and a handle to the file records. AEProcessEvent picks the
 * handler by code. OpenHandler notes what it received in globals that the fixture resets, along
 * with the event queue and the four handler slots, before each of its tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

std::string gSeen;  // path of the last event a handler received
int gCalls = 0;

// Unpacks the event as an application would: direct parameter, count, first item, path. An event
// without a file list gives -1, and the path is recorded only when the list holds exactly one
// file.
OSErr OpenHandler(const AppleEvent* event, AppleEvent*, long) {
  gCalls++;
  AEDescList list;
  if (AEGetParamDesc(event, FourCC("----"), FourCC("list"), &list) != noErr) return -1;
  int32_t count = 0;
  AECountItems(&list, &count);
  AEFileRecord record;
  int32_t got = 0;
  // List items are numbered from 1. Asking for a type the item cannot be given as must fail with
  // -43 and leave the item readable for the next call.
  EXPECT_EQ(AEGetNthPtr(&list, 1, FourCC("fsrf"), nullptr, nullptr, &record, sizeof record, &got),
            -43);
  if (count == 1 &&
      AEGetNthPtr(&list, 1, FourCC("fss "), nullptr, nullptr, &record, sizeof record, &got) == noErr) {
    char path[1024];
    gSeen = AEFileRecordPath(&record, path, sizeof path) ? path : "?";
  }
  AEDisposeDesc(&list);
  // Disposing must also clear the handle, so that the descriptor no longer points at released
  // memory.
  EXPECT_EQ(list.dataHandle, nullptr);
  return 0;
}

// The mask takes only high-level events, so anything else stays in the queue.
bool NextHighLevel(EventRecord* event) {
  return GetNextEvent(EventKindMask(kHighLevelEvent), event, 0) && event->what == kHighLevelEvent;
}

class HighLevelEvents : public testing::Test {
 protected:
  void SetUp() override {
    FlushEvents(everyEvent, 0);
    // The handler table outlives a test, so a handler left by one would answer the events of the
    // next.
    for (int slot = 0; slot < 4; slot++) AERemoveEventHandler(0, slot, nullptr, false);
    gSeen.clear();
    gCalls = 0;
  }
};

TEST_F(HighLevelEvents, PathSplitsIntoFolderAndName) {
  char cwd[kIxelPathBufferSize];
  ASSERT_TRUE(GetCurrentDirPath(cwd, sizeof cwd));
  std::string here = cwd;
  // The expected folder ends in a slash. When the current directory is the root it already does,
  // and a second one would break the comparison.
  if (here.back() != '/') here += '/';
  struct Case {
    const char* path;
    std::string folder;
    const char* name;
  } cases[] = {
      {"/home/u/score.mus", "/home/u/", "score.mus"},
      {"/score.mus", "/", "score.mus"},
      {"score.mus", here, "score.mus"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PostOpenDocumentEvent(c.path)) << c.path;
    EventRecord event;
    ASSERT_TRUE(NextHighLevel(&event)) << c.path;
    Handle descriptor = reinterpret_cast<Handle>(event.message);
    ASSERT_EQ(IxelGetHandleSize(descriptor), 12);
    const AEEventData* data = reinterpret_cast<const AEEventData*>(*descriptor);
    int32_t code = data->code;
    EXPECT_EQ(code, kAEOpenDocumentsCode);
    Handle files = data->files;
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(IxelGetHandleSize(files), 788);
    const AEFileRecord* record = reinterpret_cast<const AEFileRecord*>(*files);
    EXPECT_STREQ(record->name, c.name) << c.path;
    // The record names its folder by number, in two fields that must agree; LookupFolderPath turns
    // that number back into a path.
    int32_t folderLong = record->folderLong, folderShort = record->folder;
    EXPECT_EQ(folderShort, folderLong);
    char folder[kIxelPathBufferSize];
    ASSERT_TRUE(LookupFolderPath(folderLong, folder));
    EXPECT_EQ(folder, c.folder) << c.path;
    // Has to come last, because it frees the descriptor and the file records that the pointers
    // above refer to.
    EXPECT_EQ(AEProcessEvent(&event), -1708);  // no handler: freed all the same
  }
}

TEST_F(HighLevelEvents, DispatchByCode) {
  // Slots run from 0 to 3, so 4 is the first one refused.
  EXPECT_EQ(AEInstallEventHandler(0, 4, OpenHandler, 0, false), paramErr);
  EXPECT_EQ(AEInstallEventHandler(0, 1, NewAEEventHandlerUPP(OpenHandler), 0, false), noErr);

  ASSERT_TRUE(PostOpenDocumentEvent("/tmp/a b.mus"));
  EventRecord event;
  ASSERT_TRUE(NextHighLevel(&event));
  EXPECT_EQ(AEProcessEvent(&event), noErr);
  EXPECT_EQ(gCalls, 1);
  // The space in the name must come through without cutting the path short.
  EXPECT_EQ(gSeen, "/tmp/a b.mus");

  // Code 0x15620003 names no slot.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(PostOpenDocumentEvent("/tmp/x.mus", 0x15620003));
  ASSERT_TRUE(NextHighLevel(&event));
  EXPECT_EQ(AEProcessEvent(&event), -1707);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("AEProcessEvent: mauvais descripteur"),
            std::string::npos);
  EXPECT_EQ(gCalls, 1);

  // A missing event and an empty message give the same error as an unknown code, without reaching
  // a handler.
  EXPECT_EQ(AEProcessEvent(nullptr), -1707);
  event.message = 0;
  EXPECT_EQ(AEProcessEvent(&event), -1707);

  // A quit event without a file, before slot 3 has a handler.
  ASSERT_TRUE(PostOpenDocumentEvent(nullptr, kAEQuitCode));
  ASSERT_TRUE(NextHighLevel(&event));
  Handle files = reinterpret_cast<const AEEventData*>(*reinterpret_cast<Handle>(event.message))->files;
  EXPECT_EQ(files, nullptr);
  EXPECT_EQ(AEProcessEvent(&event), -1708);
}

TEST_F(HighLevelEvents, TakeOpenDocumentPathKeepsOrder) {
  ASSERT_TRUE(PostOpenDocumentEvent("/tmp/one.mus"));
  ASSERT_TRUE(PostOpenDocumentEvent(nullptr, kAEQuitCode));
  ASSERT_TRUE(PostOpenDocumentEvent("/tmp/two.mus"));
  char path[64];
  ASSERT_TRUE(TakeOpenDocumentPath(path, sizeof path));
  EXPECT_STREQ(path, "/tmp/one.mus");
  // The quit event posted between the two files is passed over, so the second file comes next.
  ASSERT_TRUE(TakeOpenDocumentPath(path, sizeof path));
  EXPECT_STREQ(path, "/tmp/two.mus");
  EXPECT_FALSE(TakeOpenDocumentPath(path, sizeof path));
}

// A file waiting to open is seen without being taken; a quit event or an open without a file
// is not one.
TEST_F(HighLevelEvents, AWaitingFileToOpenIsSeenAndStays) {
  EXPECT_FALSE(IsOpenDocumentPending());
  ASSERT_TRUE(PostOpenDocumentEvent(nullptr, kAEQuitCode));
  ASSERT_TRUE(PostOpenDocumentEvent(nullptr));
  EXPECT_FALSE(IsOpenDocumentPending());
  ASSERT_TRUE(PostOpenDocumentEvent("/tmp/one.mus"));
  EXPECT_TRUE(IsOpenDocumentPending());
  // Asked twice, because a check that consumed the event would answer false the second time.
  EXPECT_TRUE(IsOpenDocumentPending());
  char path[64];
  ASSERT_TRUE(TakeOpenDocumentPath(path, sizeof path));
  EXPECT_STREQ(path, "/tmp/one.mus");
  EXPECT_FALSE(IsOpenDocumentPending());
}

}  // namespace

namespace {

int gDrops = 0;
std::string gDropped;
// Runs in the middle of the call, which makes it the place to check that the window's own port is
// the current one.
int16_t TakeDrop(WindowPtr window, Point, int32_t, const char* path, Boolean) {
  gDrops++;
  gDropped = path;
  EXPECT_EQ(GetPort(nullptr), &window->port);
  return 0;
}

TEST(WindowDropHandler, CalledOnlyWhenSet) {
  IxelInitGraphics(nullptr, 0);
  Rect bounds{40, 40, 140, 240};
  WindowPtr w = NewWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowPtr>(-1),
                          false, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dropHandler, nullptr);
  // Without a handler the call gives -1; with one, it gives the handler's own result, here 0.
  EXPECT_EQ(CallWindowDropHandler(w, 0, "/tmp/a.mus"), -1);
  SetWindowFileDropHandler(w, TakeDrop);
  GrafPtr before = GetPort(nullptr);
  EXPECT_EQ(CallWindowDropHandler(w, 2, "/tmp/a.mus"), 0);
  EXPECT_EQ(gDrops, 1);
  EXPECT_EQ(gDropped, "/tmp/a.mus");
  EXPECT_EQ(GetPort(nullptr), before) << "the port is restored";
  SetWindowFileDropHandler(w, nullptr);
  // Clearing the handler brings back the -1 of a window that never had one.
  EXPECT_EQ(CallWindowDropHandler(w, 0, "/tmp/a.mus"), -1);
  DisposeWindow(w);
}

}  // namespace
