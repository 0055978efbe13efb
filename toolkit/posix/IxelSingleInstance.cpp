#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/events/IxelSingleInstance.h"

#include <dirent.h>
#include <fcntl.h>
#include <mqueue.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFileBasics.h"

namespace {

constexpr mqd_t kNoQueue = static_cast<mqd_t>(-1);
// A running copy looks at its queue between events: on a loaded machine it may be slow to.
constexpr int kAcknowledgeMs = 5000;
constexpr int kPollMs = 5;

// Stays across resets: the process's own queue, its lock, and its exit handler.
mqd_t gQueue = kNoQueue;
char gQueueName[256];
int gLock = -1;  // held while this process is the running instance
Ptr gReceiveBuffer = nullptr;  // 'wml2'
long gReceiveSize = 0;
std::vector<std::string>* gOwnPaths = nullptr;  // this start's own arguments
bool gExitHandlerSet = false;

bool NameByteKept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '/';
}

// Opens the user's queue. The queue is private: one that another user owns is
// refused, and one this user owns is narrowed to mode 0600. A new queue holds 10 paths
// of the toolkit's path size: every copy of the user has one, and the system limits the
// bytes of all of them together.
mqd_t OpenUserQueue(const char* name) {
  mq_attr attr{};
  attr.mq_maxmsg = 10;
  attr.mq_msgsize = kIxelPathBufferSize;
  mqd_t q = mq_open(name, O_RDWR | O_CREAT | O_NONBLOCK, 0600, &attr);
  if (q == kNoQueue) return q;
  struct stat st;
  if (fstat(q, &st) != 0 || st.st_uid != geteuid() ||
      ((st.st_mode & 077) != 0 && fchmod(q, 0600) != 0)) {
    mq_close(q);
    return kNoQueue;
  }
  return q;
}

// Takes the instance lock of the queue's name: a shared-memory object of the same name,
// locked with flock, so that a process that ends in any way releases it. Returns the
// locked descriptor, -1 when another process holds it, -2 when it cannot be made.
int TakeInstanceLock(const char* name) {
  for (int attempt = 0; attempt < 8; attempt++) {
    int fd = shm_open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -2;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
      close(fd);
      return -2;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      close(fd);
      return e == EWOULDBLOCK ? -1 : -2;
    }
    // The holder that ended may have removed the name meanwhile: the lock counts only
    // on the object the name still gives.
    int again = shm_open(name, O_RDONLY | O_CLOEXEC, 0);
    struct stat now;
    bool same = again >= 0 && fstat(again, &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev;
    if (again >= 0) close(again);
    if (same) return fd;
    close(fd);
  }
  return -2;
}

// Removes the queues and locks of this application and user that no process holds any
// more (those of ended copies of other displays or settings), each queue taking room
// of the user's limit. A name whose lock is held, or is being taken, is left alone.
void SweepEndedInstances(const char* ownName) {
  const char* slash = strrchr(ownName, '/');
  if (slash != ownName) return;  // only names of one part are listed in the folder
  std::string prefix(ownName + 1);
  size_t cut = prefix.rfind('-');
  if (cut == std::string::npos) return;
  prefix.resize(cut + 1);  // "<application>-<uid>-"
  DIR* folder = opendir("/dev/shm");
  if (!folder) return;
  while (struct dirent* e = readdir(folder)) {
    if (strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 || strcmp(e->d_name, ownName + 1) == 0) continue;
    std::string name = std::string("/") + e->d_name;
    int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      mq_unlink(name.c_str());
      shm_unlink(name.c_str());
    }
    close(fd);
  }
  closedir(folder);
}

bool ReadExeLink(const char* link, char* out, size_t size) {
  ssize_t n = readlink(link, out, size - 1);
  if (n <= 0) return false;
  out[n] = 0;
  return true;
}

long MessagesWaiting(mqd_t q) {
  mq_attr attr;
  return mq_getattr(q, &attr) == 0 ? attr.mq_curmsgs : -1;
}

// Hands the messages to the running instance: each is sent, and the hand-off counts only
// when the instance takes them all, with no more than five seconds passing without one
// taken. Returns how many of the messages were sent.
size_t HandOver(mqd_t q, const std::vector<std::string>& messages, bool* acknowledged) {
  *acknowledged = false;
  long waiting = MessagesWaiting(q);
  if (waiting < 0) return 0;
  int idleMs = 0;
  size_t sent = 0;
  for (;;) {
    while (sent < messages.size() &&
           mq_send(q, messages[sent].data(), messages[sent].size(), 0) == 0) {
      sent++;
      waiting++;
    }
    if (sent < messages.size() && errno != EAGAIN) return sent;
    long now = MessagesWaiting(q);
    if (now < 0) return sent;
    if (now == 0 && sent == messages.size()) {
      *acknowledged = true;
      return sent;
    }
    if (now < waiting) idleMs = 0;
    waiting = now;
    if (idleMs >= kAcknowledgeMs) return sent;
    MicroSleep(kPollMs);
    idleMs += kPollMs;
  }
}

// The messages still in the queue, taken back: non-empty ones are paths to open.
void TakeBack(mqd_t q, std::vector<std::string>* paths) {
  mq_attr attr;
  if (mq_getattr(q, &attr) != 0 || attr.mq_msgsize <= 0 || attr.mq_msgsize > (1 << 20)) return;
  std::vector<char> buffer(static_cast<size_t>(attr.mq_msgsize) + 1);
  for (;;) {
    ssize_t n = mq_receive(q, buffer.data(), static_cast<size_t>(attr.mq_msgsize), nullptr);
    if (n < 0) break;
    if (n > 0) paths->emplace_back(buffer.data(), static_cast<size_t>(n));
  }
}

void DeliverOwnPaths() {
  if (!gOwnPaths) return;
  for (const std::string& path : *gOwnPaths) PostOpenDocumentEvent(path.c_str());
  delete gOwnPaths;
  gOwnPaths = nullptr;
}

// A path kept as given, or by its resolved form when it resolves.
std::string Resolved(const char* path) {
  if (!path || !*path) return "";
  char real[PATH_MAX];
  return realpath(path, real) ? std::string(real) : std::string(path);
}

// A relative path from the current folder: the running instance, which may be another
// process or have moved to another folder, opens the same file.
std::string FromCurrentFolder(const char* path) {
  if (path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + (cwd[1] != 0 ? "/" : "") + path;
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The copy that runs from here: its own paths, the exit handler, the executable's path.
void BecomeProgram(int argc, char** argv, const char* selfExe, std::vector<std::string> paths,
                   char* outPath) {
  delete gOwnPaths;
  gOwnPaths = new std::vector<std::string>(std::move(paths));
  if (!gExitHandlerSet) {
    gExitHandlerSet = true;
    atexit(CloseInstanceQueue);
  }
  const char* path = selfExe[0] ? selfExe : (argc > 0 && argv[0] ? argv[0] : "");
  snprintf(outPath, kIxelPathBufferSize, "%s", path);
}

}  // namespace

void InstanceSession(char* out, size_t size) {
  if (!out || size == 0) return;
  // One display: "host:N" whatever its screen.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  size_t colon = display.rfind(':');
  size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
  if (colon != std::string::npos && dot != std::string::npos) display.resize(dot);
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string session = display + "\n" + Resolved(home) + "\n" +
                        (config && config[0] == '/' ? Resolved(config) : std::string());
  snprintf(out, size, "%s", session.c_str());
}

bool InstanceQueueName(const char* applicationName, uint32_t uid, const char* session, char* out,
                       size_t size) {
  if (!applicationName || !out || size == 0) return false;
  std::string name = "/";
  for (const char* p = applicationName; *p; ++p)
    name += NameByteKept(static_cast<unsigned char>(*p)) ? *p : '_';
  name += '-';
  name += std::to_string(uid);
  if (session) {
    char hex[24];
    snprintf(hex, sizeof hex, "-%016llx", static_cast<unsigned long long>(Fnv1a(session)));
    name += hex;
  }
  if (name.size() >= size || name.size() > 255) return false;
  memcpy(out, name.c_str(), name.size() + 1);
  return true;
}

void StartSingleInstance(int argc, char** argv, char* outPath) {
  outPath[0] = 0;
  const PlatformIdentity& identity = GetPlatformIdentity();
  char selfExe[kIxelPathBufferSize];
  if (!ReadExeLink("/proc/self/exe", selfExe, sizeof selfExe)) selfExe[0] = 0;
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++)
    if (argv[i] && *argv[i]) args.emplace_back(FromCurrentFolder(argv[i]));

  char session[3 * kIxelPathBufferSize];
  InstanceSession(session, sizeof session);
  gQueueName[0] = 0;
  if (!InstanceQueueName(identity.applicationName, getuid(), session, gQueueName, sizeof gQueueName)) {
    BecomeProgram(argc, argv, selfExe, args, outPath);  // alone, with no queue
    return;
  }
  SweepEndedInstances(gQueueName);
  int lock = identity.singleInstance ? TakeInstanceLock(gQueueName) : -2;
  mqd_t q = OpenUserQueue(gQueueName);
  if (lock == -1 && q != kNoQueue) {
    // Another copy runs for this display and these settings: it takes the paths.
    std::vector<std::string> messages = args;
    if (messages.empty()) messages.emplace_back();
    bool acknowledged = false;
    size_t sent = HandOver(q, messages, &acknowledged);
    if (acknowledged) {
      mq_close(q);
      return;
    }
    // No copy took them in time: this start runs a program of its own, with the paths
    // not yet taken. One that has just ended leaves its lock to this one.
    std::vector<std::string> left;
    TakeBack(q, &left);
    for (size_t i = sent; i < messages.size(); i++)
      if (!messages[i].empty()) left.push_back(messages[i]);
    args = left;
    lock = TakeInstanceLock(gQueueName);
    if (lock >= 0) {
      mq_close(q);
      q = OpenUserQueue(gQueueName);
    }
    fprintf(stderr, "No running copy took the paths: this one opens them\n");
  }
  if (lock >= 0 || !identity.singleInstance) {
    // This start is the running instance; its own paths are opened by its first drain,
    // before what later starts send.
    gLock = lock;
    gQueue = q;
  } else {
    if (q != kNoQueue) mq_close(q);
    gQueueName[0] = 0;
  }
  BecomeProgram(argc, argv, selfExe, args, outPath);
}

void CloseInstanceQueue() {
  if (gQueue != kNoQueue) {
    mq_close(gQueue);
    gQueue = kNoQueue;
    if (gQueueName[0]) mq_unlink(gQueueName);
  }
  if (gLock >= 0) {
    // The name goes while still locked, so that no start locks a removed object.
    if (gQueueName[0]) shm_unlink(gQueueName);
    close(gLock);
    gLock = -1;
  }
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
