// The instance tests of this program: each takes an application name of its own, so that
// no other running copy counts as its instance.
#include <gtest/gtest.h>
#include <mqueue.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

// The event pump drains the queue (there is no display here: it polls its queues only).
std::vector<std::string> DrainOpenedPaths() {
  X11PumpEvents();
  std::vector<std::string> paths;
  char path[kIxelPathBufferSize];
  while (TakeOpenDocumentPath(path, sizeof path)) paths.emplace_back(path);
  return paths;
}

// Names the application for one test; its queue's name out.
std::string NameApplication(const std::string& suffix) {
  static std::string name;
  name = "Tessaro instance test " + std::to_string(getpid()) + " " + suffix;
  PlatformIdentity identity;
  identity.applicationName = name.c_str();
  SetPlatformIdentity(identity);
  char session[3 * kIxelPathBufferSize];
  InstanceSession(session, sizeof session);
  char queueName[256];
  EXPECT_TRUE(InstanceQueueName(name.c_str(), getuid(), session, queueName, sizeof queueName));
  return queueName;
}

// Exit status of a start in a child process: 0 when it handed its arguments over, 2 when
// it runs a program of its own and opens exactly `opens`, 1 otherwise. `environment`
// entries are set in the child first.
pid_t ChildStart(std::vector<std::string> args, std::vector<std::string> opens = {},
                 std::vector<std::pair<std::string, std::string>> environment = {}) {
  pid_t child = fork();
  if (child != 0) return child;
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  char out[kIxelPathBufferSize] = "not empty";
  StartSingleInstance(static_cast<int>(argv.size()), argv.data(), out);
  if (out[0] == 0) _exit(0);
  int status = DrainOpenedPaths() == opens ? 2 : 1;
  CloseInstanceQueue();
  _exit(status);
}

// Exit status of the child, draining the queue while it waits when `drain`; -1 on time-out.
int WaitForChild(pid_t child, std::vector<std::string>* opened, bool drain = true) {
  for (auto start = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - start < std::chrono::seconds(30);) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (drain)
      for (const std::string& p : DrainOpenedPaths()) opened->push_back(p);
    MicroSleep(5);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

std::string Here(const char* name) {
  char cwd[kIxelPathBufferSize];
  return std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + name;
}

TEST(SingleInstance, SecondStartsHandOverEveryPathInOrder) {
  std::string queueName = NameApplication("order");
  char exe[kIxelPathBufferSize];
  char* own[] = {const_cast<char*>("prog"), const_cast<char*>("own.mus")};
  StartSingleInstance(2, own, exe);
  char self[kIxelPathBufferSize];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  EXPECT_STREQ(exe, self);

  // The queue is the user's alone.
  mqd_t q = mq_open(queueName.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_NE(q, static_cast<mqd_t>(-1));
  struct stat st;
  ASSERT_EQ(fstat(q, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, getuid());

  // A full queue: the second start waits for room instead of dropping paths.
  int fillers = 0;
  while (mq_send(q, "filler", 6, 0) == 0) fillers++;
  mq_close(q);
  ASSERT_GT(fillers, 0);
  std::vector<std::string> opened;
  EXPECT_EQ(WaitForChild(ChildStart({"prog", "/tmp/a b.mus", "/tmp/c.mus", "sub/d.mus"}), &opened), 0);
  for (const std::string& p : DrainOpenedPaths()) opened.push_back(p);
  // Bare names are opened in the current folder.
  std::vector<std::string> expected = {Here("own.mus")};
  expected.insert(expected.end(), static_cast<size_t>(fillers), Here("filler"));
  expected.push_back("/tmp/a b.mus");
  expected.push_back("/tmp/c.mus");
  // A relative path with folders is taken from the folder of the start that got it.
  expected.push_back(Here("sub/d.mus"));
  EXPECT_EQ(opened, expected);

  // Without arguments: one empty message, nothing to open.
  opened.clear();
  EXPECT_EQ(WaitForChild(ChildStart({"prog"}), &opened), 0);
  for (const std::string& p : DrainOpenedPaths()) opened.push_back(p);
  EXPECT_TRUE(opened.empty());

  CloseInstanceQueue();
  EXPECT_EQ(mq_open(queueName.c_str(), O_RDONLY), static_cast<mqd_t>(-1));
}

TEST(SingleInstance, AStartOnAnotherDisplayOrWithOtherSettingsRunsItsOwn) {
  NameApplication("sessions");
  char exe[kIxelPathBufferSize];
  char* own[] = {const_cast<char*>("prog")};
  StartSingleInstance(1, own, exe);
  ASSERT_NE(exe[0], 0);
  const std::vector<std::pair<std::string, std::string>> others[] = {
      {{"DISPLAY", ":4242"}}, {{"HOME", "/"}}, {{"XDG_CONFIG_HOME", "/proc"}}};
  for (const auto& environment : others) {
    std::vector<std::string> opened;
    EXPECT_EQ(WaitForChild(ChildStart({"prog", "/tmp/x.mus"}, {"/tmp/x.mus"}, environment), &opened), 2)
        << environment[0].first;
    EXPECT_TRUE(opened.empty()) << environment[0].first;
  }
  CloseInstanceQueue();
}

TEST(SingleInstance, AHandOffNobodyTakesStartsAProgramOfItsOwnWithThePaths) {
  std::string queueName = NameApplication("silent");
  char exe[kIxelPathBufferSize];
  char* own[] = {const_cast<char*>("prog")};
  StartSingleInstance(1, own, exe);  // runs, but never drains while the second start waits
  std::vector<std::string> none;
  EXPECT_EQ(WaitForChild(ChildStart({"prog", "/tmp/x.mus", "/tmp/y.mus"}, {"/tmp/x.mus", "/tmp/y.mus"}), &none,
                         false),
            2);
  // The paths were taken back: the silent instance does not open them as well.
  EXPECT_TRUE(DrainOpenedPaths().empty());
  CloseInstanceQueue();
}

TEST(SingleInstance, AKilledInstanceLeavesNothingThatMakesTheNextStartWait) {
  std::string queueName = NameApplication("killed");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t first = fork();
  if (first == 0) {
    char exe[kIxelPathBufferSize];
    char* own[] = {const_cast<char*>("prog")};
    StartSingleInstance(1, own, exe);
    if (write(ready[1], "r", 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);

  auto start = std::chrono::steady_clock::now();
  char exe[kIxelPathBufferSize];
  char* own[] = {const_cast<char*>("prog"), const_cast<char*>("/tmp/z.mus")};
  StartSingleInstance(2, own, exe);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << "it waited for a hand-off";
  EXPECT_NE(exe[0], 0);
  EXPECT_EQ(DrainOpenedPaths(), std::vector<std::string>{"/tmp/z.mus"});
  // This start is the running instance now: the next one hands over to it.
  std::vector<std::string> opened;
  EXPECT_EQ(WaitForChild(ChildStart({"prog", "/tmp/w.mus"}), &opened), 0);
  for (const std::string& p : DrainOpenedPaths()) opened.push_back(p);
  EXPECT_EQ(opened, std::vector<std::string>{"/tmp/w.mus"});
  CloseInstanceQueue();
  EXPECT_EQ(mq_open(queueName.c_str(), O_RDONLY), static_cast<mqd_t>(-1));
}

}  // namespace
