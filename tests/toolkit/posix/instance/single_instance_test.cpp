// The only test of this program: another process of the same program running at
// the same time would count as a running instance.
#include <gtest/gtest.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Starts a second instance in a child process; returns its pid.
pid_t SecondStart(std::vector<std::string> args) {
  pid_t child = fork();
  if (child != 0) return child;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  char out[kIxelPathBufferSize] = "not empty";
  bool ok = StartSingleInstance(static_cast<int>(argv.size()), argv.data(), out);
  _exit(ok && out[0] == 0 ? 0 : 1);
}

// Exit status of the child, draining the queue while it waits; -1 on time-out.
int WaitWhileDraining(pid_t child, std::vector<std::string>* opened) {
  for (int i = 0; i < 1000; i++) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (const std::string& p : DrainOpenedPaths()) opened->push_back(p);
    MicroSleep(10);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(SingleInstance, SecondStartsHandOverEveryPathInOrder) {
  std::string name = "Tessaro instance test " + std::to_string(getpid());
  PlatformIdentity identity;
  identity.applicationName = name.c_str();
  SetPlatformIdentity(identity);

  char queueName[256];
  ASSERT_TRUE(InstanceQueueName(GetPlatformIdentity().applicationName, getuid(), queueName,
                                sizeof queueName));
  EXPECT_EQ(std::string(queueName), "/Tessaro_instance_test_" + std::to_string(getpid()) + "-" +
                                        std::to_string(getuid()));

  char exe[kIxelPathBufferSize];
  char* own[] = {const_cast<char*>("prog"), const_cast<char*>("own.mus")};
  ASSERT_TRUE(StartSingleInstance(2, own, exe));
  char self[kIxelPathBufferSize];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  EXPECT_STREQ(exe, self);

  // The queue is the user's alone.
  mqd_t q = mq_open(queueName, O_WRONLY | O_NONBLOCK);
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
  pid_t second = SecondStart({"prog", "/tmp/a b.mus", "/tmp/c.mus"});
  MicroSleep(300);
  EXPECT_EQ(waitpid(second, nullptr, WNOHANG), 0) << "ended before its paths were taken";

  std::vector<std::string> opened;
  EXPECT_EQ(WaitWhileDraining(second, &opened), 0);
  for (const std::string& p : DrainOpenedPaths()) opened.push_back(p);
  // Bare names are opened in the current folder.
  char cwd[kIxelPathBufferSize];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string here = std::string(cwd) + "/";
  std::vector<std::string> expected = {here + "own.mus"};
  expected.insert(expected.end(), static_cast<size_t>(fillers), here + "filler");
  expected.push_back("/tmp/a b.mus");
  expected.push_back("/tmp/c.mus");
  EXPECT_EQ(opened, expected);

  // Without arguments: one empty message, nothing to open.
  opened.clear();
  EXPECT_EQ(WaitWhileDraining(SecondStart({"prog"}), &opened), 0);
  for (const std::string& p : DrainOpenedPaths()) opened.push_back(p);
  EXPECT_TRUE(opened.empty());

  CloseInstanceQueue();
  EXPECT_EQ(mq_open(queueName, O_RDONLY), static_cast<mqd_t>(-1));
}

}  // namespace
