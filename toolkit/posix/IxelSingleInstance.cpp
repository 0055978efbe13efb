#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/events/IxelSingleInstance.h"

#include <dirent.h>
#include <fcntl.h>
#include <mqueue.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/core/IxelIdentity.h"

namespace {

constexpr mqd_t kNoQueue = static_cast<mqd_t>(-1);
constexpr int kSendAttemptMs = 200;
constexpr int kHandOverLimitMs = 30000;

// Stays across resets: the process's own queue, and its exit handler.
mqd_t gQueue = kNoQueue;
char gQueueName[256];
Ptr gReceiveBuffer = nullptr;  // 'wml2'
long gReceiveSize = 0;
std::vector<std::string>* gOwnPaths = nullptr;  // this start's own arguments
bool gExitHandlerSet = false;

bool NameByteKept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '/';
}

// Opens the user's queue. The queue is private: one that another user owns is
// refused, and one this user owns is narrowed to mode 0600.
mqd_t OpenUserQueue(const char* name) {
  mqd_t q = mq_open(name, O_RDWR | O_CREAT | O_NONBLOCK, 0600, nullptr);
  if (q == kNoQueue) return q;
  struct stat st;
  if (fstat(q, &st) != 0 || st.st_uid != geteuid() ||
      ((st.st_mode & 077) != 0 && fchmod(q, 0600) != 0)) {
    mq_close(q);
    return kNoQueue;
  }
  return q;
}

bool ReadExeLink(const char* link, char* out, size_t size) {
  ssize_t n = readlink(link, out, size - 1);
  if (n <= 0) return false;
  out[n] = 0;
  return true;
}

bool IsDecimalName(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Another process of this user running the same executable: its pid, or 0.
pid_t FindOtherInstance(const char* selfExe) {
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  pid_t self = getpid();
  pid_t found = 0;
  while (struct dirent* e = readdir(proc)) {
    if (!IsDecimalName(e->d_name) || strlen(e->d_name) > 10) continue;
    pid_t pid = static_cast<pid_t>(strtol(e->d_name, nullptr, 10));
    if (pid == self) continue;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d", static_cast<int>(pid));
    struct stat st;
    if (stat(path, &st) != 0 || st.st_uid != getuid()) continue;
    char exe[kIxelPathBufferSize];
    snprintf(path, sizeof path, "/proc/%d/exe", static_cast<int>(pid));
    if (!ReadExeLink(path, exe, sizeof exe) || strcmp(exe, selfExe) != 0) continue;
    found = pid;
    break;
  }
  closedir(proc);
  return found;
}

timespec RealtimeIn(int ms) {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec++;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

// Sends one message, waiting while the queue is full as long as the running
// instance lives and the hand-over limit has not passed.
bool SendWaiting(mqd_t q, const char* text, size_t length, pid_t receiver, int* waitedMs) {
  for (;;) {
    timespec until = RealtimeIn(kSendAttemptMs);
    if (mq_timedsend(q, text, length, 0, &until) == 0) return true;
    if (errno != ETIMEDOUT && errno != EAGAIN && errno != EINTR) return false;
    *waitedMs += kSendAttemptMs;
    if (*waitedMs >= kHandOverLimitMs || kill(receiver, 0) != 0) return false;
  }
}

// Hands every argument (one empty message when there is none) to the running
// instance; true only when every one was sent.
bool HandOver(mqd_t q, int argc, char** argv, pid_t receiver) {
  mq_attr attr;
  if (mq_getattr(q, &attr) != 0) return false;
  attr.mq_flags = 0;  // this descriptor waits; the receiver's stays non-blocking
  if (mq_setattr(q, &attr, nullptr) != 0) return false;
  int waited = 0;
  if (argc <= 1) return SendWaiting(q, "", 0, receiver, &waited);
  for (int i = 1; i < argc; i++) {
    size_t length = strlen(argv[i]);
    if (static_cast<long>(length) > attr.mq_msgsize) {
      fprintf(stderr, "%s: path too long to hand over\n", argv[i]);
      return false;
    }
    if (!SendWaiting(q, argv[i], length, receiver, &waited)) {
      fprintf(stderr, "%s: the running instance did not take the path\n", argv[i]);
      return false;
    }
  }
  return true;
}

void DeliverOwnPaths() {
  if (!gOwnPaths) return;
  for (const std::string& path : *gOwnPaths) PostOpenDocumentEvent(path.c_str());
  delete gOwnPaths;
  gOwnPaths = nullptr;
}

}  // namespace

bool InstanceQueueName(const char* applicationName, uint32_t uid, char* out, size_t size) {
  if (!applicationName || !out || size == 0) return false;
  std::string name = "/";
  for (const char* p = applicationName; *p; ++p)
    name += NameByteKept(static_cast<unsigned char>(*p)) ? *p : '_';
  name += '-';
  name += std::to_string(uid);
  if (name.size() >= size || name.size() > 255) return false;
  memcpy(out, name.c_str(), name.size() + 1);
  return true;
}

bool StartSingleInstance(int argc, char** argv, char* outPath) {
  outPath[0] = 0;
  const PlatformIdentity& identity = GetPlatformIdentity();
  gQueueName[0] = 0;
  mqd_t q = kNoQueue;
  if (InstanceQueueName(identity.applicationName, getuid(), gQueueName, sizeof gQueueName))
    q = OpenUserQueue(gQueueName);

  char selfExe[kIxelPathBufferSize];
  if (!ReadExeLink("/proc/self/exe", selfExe, sizeof selfExe)) selfExe[0] = 0;

  pid_t other = identity.singleInstance && selfExe[0] ? FindOtherInstance(selfExe) : 0;
  if (other != 0) {
    // The second start ends only when every path reached the running instance.
    bool sent = q != kNoQueue && HandOver(q, argc, argv, other);
    if (q != kNoQueue) mq_close(q);
    if (!sent) fprintf(stderr, "Could not hand the paths to the running instance\n");
    return sent;
  }

  // This start is the running instance; its own paths are opened by its first drain,
  // before what later starts send.
  gQueue = q;
  delete gOwnPaths;
  gOwnPaths = new std::vector<std::string>;
  for (int i = 1; i < argc; i++)
    if (argv[i] && *argv[i]) gOwnPaths->emplace_back(argv[i]);
  if (!gExitHandlerSet) {
    gExitHandlerSet = true;
    atexit(CloseInstanceQueue);
  }
  const char* path = selfExe[0] ? selfExe : (argc > 0 && argv[0] ? argv[0] : "");
  snprintf(outPath, kIxelPathBufferSize, "%s", path);
  return true;
}

void CloseInstanceQueue() {
  if (gQueue == kNoQueue) return;
  mq_close(gQueue);
  gQueue = kNoQueue;
  if (gQueueName[0]) mq_unlink(gQueueName);
}

void PollInstanceQueue() {
  DeliverOwnPaths();
  if (gQueue == kNoQueue) return;
  if (!gReceiveBuffer) {
    mq_attr attr;
    if (mq_getattr(gQueue, &attr) != 0 || attr.mq_msgsize <= 0 || attr.mq_msgsize > (1 << 20))
      return;
    gReceiveSize = attr.mq_msgsize;
    gReceiveBuffer = IxelNewPtr(static_cast<int32_t>(gReceiveSize + 1), FourCC("wml2"));
    if (!gReceiveBuffer) return;
  }
  for (;;) {
    ssize_t n = mq_receive(gQueue, gReceiveBuffer, static_cast<size_t>(gReceiveSize), nullptr);
    if (n < 0) break;
    gReceiveBuffer[n] = 0;
    RaiseDisplayWindow();
    if (gReceiveBuffer[0]) PostOpenDocumentEvent(gReceiveBuffer);
  }
}

void GetProcessBaseName(int pid, char* outName, size_t size) {
  if (!outName || size == 0) return;
  outName[0] = 0;
  // Built by hand: the crash handler calls this inside a signal handler.
  char digits[16];
  int d = 0;
  unsigned value = pid < 0 ? 0u : static_cast<unsigned>(pid);
  do {
    digits[d++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value && d < 15);
  char path[64] = "/proc/";
  size_t at = 6;
  while (d > 0) path[at++] = digits[--d];
  memcpy(path + at, "/cmdline", 9);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char first[257];
  ssize_t n = read(fd, first, 256);
  close(fd);
  if (n <= 0) return;
  first[n] = 0;  // the first argument ends at its zero, or at 256 bytes
  const char* slash = strrchr(first, '/');
  const char* base = slash ? slash + 1 : first;
  size_t length = strlen(base);
  if (length >= size) length = size - 1;
  memcpy(outName, base, length);
  outName[length] = 0;
}

void SetNumericLocale() { setlocale(LC_NUMERIC, "C"); }
