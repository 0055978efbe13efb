// The CLIPBOARD selection exchanged with xclip, and drops from a small Xdnd source that
// runs on a connection of its own.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/Display.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/scrap/IxelXClipboard.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "support/DisplayWindow.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/PlatformTimer.h"

// POSIX leaves this declaration to the program. It is handed to the spawned xclip, which needs
// DISPLAY from it.
extern char** environ;

namespace {

// Outgoing half of the exchange. GetScrap sizes the handle to the data, which has no terminator,
// so the string is built from the handle's size. Without text in the scrap the X clipboard is left
// as it is.
void ScrapToX() {
  Handle h = IxelNewHandle(0, FourCC("test"));
  if (GetScrap(h, FourCC("TEXT"), nullptr) > 0) {
    std::string text(*h, static_cast<size_t>(IxelGetHandleSize(h)));
    SetXClipboardText(text.c_str());
  }
  IxelDisposeHandle(h);
}

// Incoming half. With no text on offer the scrap keeps its contents; otherwise ZeroScrap drops
// every flavour before the text goes in. The text belongs to the caller and is released with its
// own function, after PutScrap has used it.
void ScrapFromX() {
  char* text = GetXClipboardText();
  if (!text) return;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(strlen(text)), FourCC("TEXT"), text);
  FreeXClipboardText(text);
}

// The display window and the exchange hooks are set up once for all the tests of the suite, and
// the hooks are removed at its end so that focus changes in later suites leave the scrap alone.
// Without a display the suite setup does nothing, and SetUp deals with that for each test.
class Clipboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindow("Tessaro clipboard");
    SetScrapExchangeHooks(ScrapFromX, ScrapToX);
    X11PumpEvents();
  }
  static void TearDownTestSuite() { SetScrapExchangeHooks(nullptr, nullptr); }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    // "command -v" is a shell builtin, so it has to go through sh.
    if (testsupport::RunProgram({"sh", "-c", "command -v xclip >/dev/null"}) != 0)
      GTEST_SKIP() << "xclip is missing";
    ASSERT_NE(X11DisplayWindow(), 0u);
  }
};

// Sends the focus event to the application's own window, so the test needs neither a window
// manager nor a real change of focus. FocusOut offers the scrap to X, FocusIn brings the clipboard
// in.
void SendFocus(int type) {
  XEvent e{};
  e.xfocus.type = type;
  e.xfocus.display = X11Display();
  e.xfocus.window = X11DisplayWindow();
  e.xfocus.mode = NotifyNormal;
  e.xfocus.detail = NotifyAncestor;
  XSendEvent(X11Display(), X11DisplayWindow(), False, FocusChangeMask, &e);
  // Once the server has answered, the event it sent back is in the queue: the pump reads it.
  XSync(X11Display(), False);
  X11PumpEvents();
}

// Runs xclip with the arguments while the pump answers; its output and exit status.
int RunXclip(std::vector<std::string> args, std::string* output) {
  // Output goes to a file and not a pipe, so nobody has to drain it while the loop below is
  // pumping.
  testsupport::TempFolder folder;
  std::string outPath = folder.File("out.txt");
  // Bounds the run to ten seconds, so the wait below ends even when xclip gets no answer.
  args.insert(args.begin(), {"timeout", "10", "xclip"});
  std::vector<char*> argv;
  // The pointers refer into the strings of args, which must not be changed from here until the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // This process owns the selection, and xclip's request is answered only inside the pump. A
  // blocking waitpid would leave both sides waiting until the timeout.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    X11PumpEvents();
    MicroSleep(5);
  }
  *output = testsupport::ReadFileText(outPath);
  // -1 also stands for a child ended by a signal, so a caller expecting 0 fails then too.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Clipboard, TextGoesOutOnFocusOutAndComesBackOnFocusIn) {
  ZeroScrap();
  PutScrap(11, FourCC("TEXT"), "Allegro moi");
  SendFocus(FocusOut);
  std::string out;
  EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard"}, &out), 0);
  EXPECT_EQ(out, "Allegro moi");
  EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard", "-t", "TARGETS"}, &out), 0);
  EXPECT_EQ(out, "STRING\nUTF8_STRING\n");
  // A target that was not listed is refused: xclip fails and prints nothing.
  EXPECT_NE(RunXclip({"-o", "-selection", "clipboard", "-t", "text/html"}, &out), 0);
  EXPECT_EQ(out, "");

  // Another program takes the clipboard: focusing the application brings its text in. The
  // scrap is emptied first, so that a focus change the server sends meanwhile offers nothing.
  ZeroScrap();
  testsupport::TempFolder folder;
  std::string source = folder.File("in.txt");
  testsupport::WriteFileText(source, "Adagio");
  // xclip stays in the background while it owns the selection: its output goes nowhere.
  ASSERT_EQ(testsupport::RunProgram({"timeout", "10", "xclip", "-selection", "clipboard", "-i",
                                     source},
                                    "/dev/null", "/dev/null"),
            0);
  // xclip takes the selection from its background process: wait until it owns it.
  Atom clipboard = XInternAtom(X11Display(), "CLIPBOARD", False);
  // Up to 1000 turns of 5 ms, about five seconds. Focusing earlier would find the application
  // still owning the clipboard.
  for (int i = 0; i < 1000 && XGetSelectionOwner(X11Display(), clipboard) == X11DisplayWindow(); i++) {
    X11PumpEvents();
    MicroSleep(5);
  }
  ASSERT_NE(XGetSelectionOwner(X11Display(), clipboard), X11DisplayWindow());
  SendFocus(FocusIn);
  Handle h = IxelNewHandle(0, FourCC("test"));
  // Waits for the length of "Adagio", 6, for about ten seconds at most, pumping so that the text
  // can arrive.
  for (int i = 0; i < 2000 && GetScrap(h, FourCC("TEXT"), nullptr) != 6; i++) {
    X11PumpEvents();
    MicroSleep(5);
  }
  ASSERT_EQ(GetScrap(h, FourCC("TEXT"), nullptr), 6);
  // The handle's data has no terminator, so the length is given.
  EXPECT_EQ(std::string(*h, 6), "Adagio");
  IxelDisposeHandle(h);
  SetXClipboardText(nullptr);  // taken back: xclip ends
  X11PumpEvents();
}

// What the source saw of the drop. An accepted of -1 means that no status message came, as opposed
// to 0 for a refusal.
struct DropResult {
  std::string requested;  // the target the drop asked for
  long accepted = -1;
  bool finished = false;
};

// A drag source offering the two types (each with its data) that drops on the window.
DropResult DropFrom(const std::vector<std::pair<std::string, std::string>>& offered) {
  DropResult result;
  // The one variable both threads use while the source runs. The result's fields belong to the
  // source thread until join, after which they can be read.
  std::atomic<bool> done{false};
  Window target = X11DisplayWindow();
  std::thread source([&] {
    // A connection of its own keeps the two threads from sharing one Xlib display.
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
      done = true;
      return;
    }
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
    // Owned before the first message, because the target fetches the data through this selection.
    XSetSelectionOwner(d, atom("XdndSelection"), w, CurrentTime);
    auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = target;
      e.xclient.message_type = atom(type);
      e.xclient.format = 32;
      // Every message a source sends names its window here, so that the target knows where to
      // answer.
      e.xclient.data.l[0] = static_cast<long>(w);
      e.xclient.data.l[1] = l1;
      e.xclient.data.l[2] = l2;
      e.xclient.data.l[3] = l3;
      e.xclient.data.l[4] = l4;
      XSendEvent(d, target, False, NoEventMask, &e);
      XFlush(d);
    };
    // Unused places stay 0, meaning no type. More than three would need a type list property on
    // the source window, which is not made here.
    long types[3] = {0, 0, 0};
    for (size_t i = 0; i < offered.size() && i < 3; i++)
      types[i] = static_cast<long>(atom(offered[i].first.c_str()));
    // The high byte carries the protocol version, 3; the clear low bit says that the types are all
    // in this message.
    send("XdndEnter", 3L << 24, types[0], types[1], types[2]);
    // The position packs root x into the upper 16 bits and y into the lower: (20, 20).
    send("XdndPosition", 0, (20L << 16) | 20, CurrentTime, static_cast<long>(atom("XdndActionCopy")));
    uint64_t start = GetMilliseconds();
    // Shorter than the 15 seconds of the pumping loop below, so the source normally gives up first
    // and join does not wait long.
    while (!result.finished && GetMilliseconds() - start < 10000) {
      // Polls, because XNextEvent would block and the time limit could then never be checked.
      if (!XPending(d)) {
        MicroSleep(5);
        continue;
      }
      XEvent e;
      XNextEvent(d, &e);
      // Requests are answered in the same loop as status messages, since the target needs the data
      // to decide whether it accepts, before anything is dropped.
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        char* name = XGetAtomName(d, r.target);
        result.requested = name ? name : "";
        if (name) XFree(name);
        std::string data;
        for (const auto& o : offered)
          if (o.first == result.requested) data = o.second;
        // The property has to be written before the notification goes out: the requestor reads it
        // on receiving that. A type that was not offered yields empty data.
        XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = r.requestor;
        n.xselection.selection = r.selection;
        n.xselection.target = r.target;
        n.xselection.property = r.property;
        n.xselection.time = r.time;
        XSendEvent(d, r.requestor, False, NoEventMask, &n);
        XFlush(d);
      } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus")) {
        // Bit 0 tells whether the target accepts. The drop is sent even after a refusal, so that
        // the target still finishes and the loop ends early.
        result.accepted = e.xclient.data.l[1] & 1;
        send("XdndDrop", 0, CurrentTime, 0, 0);
      } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
        result.finished = true;
      }
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    done = true;
  });
  uint64_t start = GetMilliseconds();
  // The drop is handled on this thread, inside the pump; without it the source would get no
  // answer.
  while (!done && GetMilliseconds() - start < 15000) {
    X11PumpEvents();
    MicroSleep(5);
  }
  source.join();
  return result;
}

TEST_F(Clipboard, DroppedFileArrivesAsAnOpenDocumentEvent) {
  FlushEvents(everyEvent, 0);
  // The two types carry different paths, so the path that arrives also shows which type was read.
  DropResult drop = DropFrom({{"text/uri-list", "file:///tmp/uri-list.mus\r\n"},
                              {"STRING", "file:///tmp/a%20b.mus\r\n"}});
  EXPECT_EQ(drop.requested, "STRING");
  EXPECT_EQ(drop.accepted, 1);
  EXPECT_TRUE(drop.finished);
  char path[256];
  ASSERT_TRUE(TakeOpenDocumentPath(path, sizeof path));
  // The scheme and the line end are gone and %20 has become a space.
  EXPECT_STREQ(path, "/tmp/a b.mus");
  // One drop gives one event; a second take finds nothing.
  EXPECT_FALSE(TakeOpenDocumentPath(path, sizeof path));

  // A web address alone is no file.
  drop = DropFrom({{"STRING", "https://example.org/score.mus"}});
  EXPECT_EQ(drop.accepted, 0);
  EXPECT_TRUE(drop.finished);
  EXPECT_FALSE(TakeOpenDocumentPath(path, sizeof path));
}

// Global because the handler is a plain function and cannot capture anything.
std::string gHandled;

// Takes .mus files only.
int16_t TakeDrop(WindowPtr, Point, int32_t, const char* path, Boolean checkOnly) {
  const std::string p = path;
  // The length is checked first, since size() - 4 would wrap round for a shorter path.
  if (p.size() < 4 || p.compare(p.size() - 4, 4, ".mus") != 0) return -1;
  // During the drag the handler is asked only whether it would take the file; the path is recorded
  // at the real drop alone.
  if (!checkOnly) gHandled = p;
  return 0;
}

TEST_F(Clipboard, DropOnAWindowGoesToItsHandler) {
  FlushEvents(everyEvent, 0);
  // Large enough to cover the point (20, 20) where the source drops.
  const Rect bounds{0, 0, 1000, 1000};
  WindowPtr window = NewWindow(nullptr, &bounds, "drops", true, 0, kInFront, false, nullptr);
  SetWindowFileDropHandler(window, TakeDrop);
  gHandled.clear();
  DropResult drop = DropFrom({{"STRING", "file:///tmp/handled.mus\r\n"}});
  EXPECT_EQ(drop.accepted, 1);
  EXPECT_EQ(gHandled, "/tmp/handled.mus");
  char path[256];
  EXPECT_FALSE(TakeOpenDocumentPath(path, sizeof path)) << "consumed by the window";
  // Refused by the handler: opened as a document (the open-dropped-files option is on).
  gHandled.clear();
  drop = DropFrom({{"STRING", "file:///tmp/other.txt\r\n"}});
  EXPECT_TRUE(gHandled.empty());
  ASSERT_TRUE(TakeOpenDocumentPath(path, sizeof path));
  EXPECT_STREQ(path, "/tmp/other.txt");

  // Without the open-dropped-files option the handler alone decides, already while the drag moves.
  const PlatformIdentity saved = GetPlatformIdentity();
  PlatformIdentity identity = saved;
  identity.openDroppedFiles = 0;
  SetPlatformIdentity(identity);
  drop = DropFrom({{"STRING", "file:///tmp/other.txt\r\n"}});
  EXPECT_EQ(drop.accepted, 0);
  EXPECT_FALSE(TakeOpenDocumentPath(path, sizeof path));
  // With the option still off, a file the handler takes is accepted as before.
  drop = DropFrom({{"STRING", "file:///tmp/again.mus\r\n"}});
  EXPECT_EQ(drop.accepted, 1);
  EXPECT_EQ(gHandled, "/tmp/again.mus");
  SetPlatformIdentity(saved);
  DisposeWindow(window);
}

}  // namespace
