/*
 * Turns a fatal signal into a text report for the user, a log file and a web server. Installation
 * gathers settings, system version and time offset in static buffers, since the calls that supply
 * them do not belong in a signal handler. At a crash the handler fills a record from the signal
 * context and formats the report; then it forks, and the child shows the boxes, runs the callback
 * and posts the report if the user agrees. The parent waits for that child and then ends itself
 * with SIGTERM. Two atomic flags keep this to one handler run and one report per process.
 */
#include "toolkit/platform/IxelCrashHandler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelHttps.h"
#include "toolkit/platform/IxelErrorBox.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/PlatformSystem.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/core/IxelIdentity.h"

namespace {

// The same list installs the handler, blocks the signals while it runs and restores their defaults
// in the reporter. SIGTERM must stay out of it, because the handler ends the process with that
// signal.
const int kCrashSignals[] = {SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGSTKFLT, SIGSYS};

constexpr size_t kReportSize = 32768;
constexpr const char* kDefaultSupportMail = "support@tessaro.invalid";
constexpr const char* kDefaultReportHost = "https://crash.tessaro.invalid/";

// Everything below is prepared at installation: the handler only reads it.
// Stays across resets: the handler is installed once per process, with what it reports.
CrashCallback gCallback = nullptr;
uint8_t gMode = kCrashTellUser;
char gSystemVersion[1024];
char gCrashLogPath[2048];
char gSupportMail[256];
char gReportHost[512];
char gVersion[256];
const void* gStartRoutine = nullptr;
long gUtcOffset = 0;  // seconds east of UTC at installation
// Set by the first thread to crash and not cleared again; later ones pause until the process ends.
std::atomic<bool> gHandling{false};
std::atomic<bool> gReportMade{false};
// Null selects PostReportHttps.
std::atomic<CrashReportSender> gSender{nullptr};
// Filled before the fork, so the child's callback reads its own copy of the full text.
char gReport[kReportSize];
// Large enough for the reporter copy, which goes on running on it (X calls, the save).
alignas(16) char gAltStack[1 << 20];

// ---- Formatting without the C library (the handler may not call printf) ----

struct Out {
  // Points at the terminator, where the next character goes. Text beyond the room is dropped
  // without a sign, and the buffer stays terminated after each Put.
  char* p;
  size_t left;  // room before the terminator
  void Put(const char* s) {
    while (*s && left) *p++ = *s++, left--;
    *p = 0;
  }
  void PutChar(char c) {
    if (left) *p++ = c, left--;
    *p = 0;
  }
  // Prints exactly the given number of digits with leading zeros, cutting higher ones: 0x1AB with
  // 2 digits gives "ab".
  void Hex(uint64_t v, int digits, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (int i = digits - 1; i >= 0; i--) PutChar(set[(v >> (4 * i)) & 0xF]);
  }
  void Dec(int64_t v, int width = 0) {
    char digits[24];
    int n = 0;
    bool negative = v < 0;
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose positive value does
    // not fit the signed type. The width counts digits without the sign, so -5 at width 2 prints
    // as "-05".
    uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (negative) PutChar('-');
    for (int i = n; i < width; i++) PutChar('0');
    while (n) PutChar(digits[--n]);
  }
};

// Size must be at least 1, as the terminator is written in every case. A null text gives an empty
// string.
void CopyText(char* out, size_t size, const char* text) {
  size_t i = 0;
  for (; text && text[i] && i + 1 < size; i++) out[i] = text[i];
  out[i] = 0;
}

// Reads memory of this process where it can be read; false elsewhere.
bool ReadOwnMemory(uint64_t address, void* out, size_t size) {
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  // The kernel does the copying, so an unmapped address comes back as an error or a short count
  // instead of raising a second fault inside the handler.
  return syscall(SYS_process_vm_readv, getpid(), &local, 1, &remote, 1, 0) ==
         static_cast<long>(size);
}

// Civil date of days since 1970-01-01.
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  // Shifts the origin to 1 March of year 0, which puts the leap day at the end of each counted
  // year. Day 0 becomes 719468: era 4, day of era 135080, year of era 369, day of year 306 and
  // month index 10, which gives 1 January 1970.
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

void PutDate(Out& o) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t local = static_cast<int64_t>(now.tv_sec) + gUtcOffset;
  // Rounds down before 1970 as well: local -1 gives day -1 and a rest of 86399, thus 23:59 of the
  // day before.
  int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  int64_t rest = local - days * 86400;
  int year, month, day;
  CivilFromDays(days, &year, &month, &day);
  o.Dec(month, 2);
  o.PutChar('/');
  o.Dec(day, 2);
  o.PutChar('/');
  o.Dec(year, 2);
  o.PutChar(' ');
  o.Dec(rest / 3600, 2);
  o.PutChar(':');
  o.Dec(rest % 3600 / 60, 2);
}

void Register(Out& o, const char* name, uint64_t value) {
  o.Put(name);
  o.Put(": ");
  o.Hex(value, 16, true);
  o.Put("\r\n");
}

void Word(Out& o, const char* name, uint32_t value) {
  o.Put(name);
  o.Put(": ");
  o.Hex(value, 8, false);
  o.Put("\r\n");
}

const char* LanguageCode() {
  switch (IxelGetLanguage()) {
    case 0: return "FR";
    case 2: return "IT";
    case 3: return "DE";
    case 4: return "ES";
    case 5: return "JP";
    default: return "EN";
  }
}

// ---- The forked reporter: a single-threaded copy of the process ----

bool PostReportHttps(const char* url, const char* body) {
  Handle reply = nullptr;
  int32_t status = PlatformHttpsPost(url, body, strlen(body), "application/x-www-form-urlencoded", nullptr, 30000, &reply);
  if (reply) DisposeHandle(reply);
  return status >= 200 && status < 300;
}

void SendReport(const CrashRecord& record) {
  // Stays across resets: the signal handler's own buffers.
  static char sent[kReportSize * 3];
  // This version leaves out the instruction bytes and stack words. It is held to kReportSize
  // because encoding can turn each byte into three, which the buffer has room for.
  FormatCrashReport(record, false, sent, kReportSize);
  UrlEncodeInPlace(sent);
  std::string body = std::string("lang=") + LanguageCode() + "&data=" + sent;
  std::string url = std::string(gReportHost) + "cgi-bin/crash.pl";
  CrashReportSender sender = gSender.load();
  if (sender == nullptr) sender = PostReportHttps;
  sender(url.c_str(), body.c_str());
}

void RunCallback() {
  if (!gCallback) return;
  alarm(60);  // a save that hangs on a lock of the dead process ends the reporter
  gCallback(gReport);
  alarm(0);
}

void Reporter(const CrashRecord& record, uint8_t mode) {
  ResetMessageBoxesAfterFork();
  // The child inherits the handler and a set gHandling, so a new crash here would pause for good
  // and leave the parent waiting. The defaults end the child instead, and they must be in place
  // before the inherited signal mask is emptied.
  for (int s : kCrashSignals) signal(s, SIG_DFL);
  sigset_t all;
  sigemptyset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  bool french = std::strcmp(LanguageCode(), "FR") == 0;
  char text[2048];
  if (mode == kCrashTellUser) {
    // Here the callback, which may save the user's work, runs before the box; in the other branch
    // the question and the sending come first.
    RunCallback();
    snprintf(text, sizeof text,
             french ? "D\xe9sol\xe9, l''application %s a rencontr\xe9 un probl\xe8me.\n\nCliquez "
                      "sur OK pour quitter, puis relancez l'application et suivez les instructions"
                    : "Sorry, a crash occurred in %s.\n\nPlease click OK to quit, then run the "
                      "application again and follow the instructions",
             record.processName);
    ShowErrorBox(text);
  } else {
    // The French literal is split after \xe9 because the following c would be read as another
    // digit of the hex escape.
    snprintf(text, sizeof text,
             french ? "L'application %s a rencontr\xe9 un probl\xe8me.\n\n                        "
                      "        Voulez-vous nous aider \xe0 am\xe9liorer le programme et nous "
                      "transmettre des informations sur ce probl\xe8me (n\xe9" "cessite d'\xeatre "
                      "connect\xe9 \xe0 Internet) ?"
                    : "A crash has been encountered in %s.\n\t\t\t\t\t\t\t\tDo you want to help us "
                      "improve the program, and send us a report about this problem (requires an "
                      "Internet connection)?",
             record.processName);
    if (ShowConfirmBox(text)) SendReport(record);
    RunCallback();
  }
}

void FillFromContext(CrashRecord* r, int sig, const siginfo_t* info, const void* context) {
  r->signalNumber = sig;
  r->signalCode = info ? info->si_code : 0;
  r->faultAddress = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
  // -1 marks the floating-point words as not captured, and the formatter then omits both lines.
  r->fpuControl = r->fpuStatus = -1;
#if defined(__x86_64__)
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
  if (!uc) return;
  const greg_t* g = uc->uc_mcontext.gregs;
  r->instructionPointer = static_cast<uint64_t>(g[REG_RIP]);
  r->flags = static_cast<uint32_t>(g[REG_EFL]);
  // One 64-bit slot packs the selectors in 16-bit fields: CS lowest, then GS, then FS.
  uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
  r->cs = static_cast<uint32_t>(segments & 0xFFFF);
  r->gs = static_cast<uint32_t>((segments >> 16) & 0xFFFF);
  r->fs = static_cast<uint32_t>((segments >> 32) & 0xFFFF);
  r->rax = g[REG_RAX], r->rbx = g[REG_RBX], r->rcx = g[REG_RCX], r->rdx = g[REG_RDX];
  r->rdi = g[REG_RDI], r->rsi = g[REG_RSI], r->rbp = g[REG_RBP], r->rsp = g[REG_RSP];
  r->r8 = g[REG_R8], r->r9 = g[REG_R9], r->r10 = g[REG_R10], r->r11 = g[REG_R11];
  r->r12 = g[REG_R12], r->r13 = g[REG_R13], r->r14 = g[REG_R14], r->r15 = g[REG_R15];
  if (sig != SIGSEGV && uc->uc_mcontext.fpregs) {
    r->fpuControl = uc->uc_mcontext.fpregs->cwd;
    r->fpuStatus = uc->uc_mcontext.fpregs->swd;
  }
  if (!ReadOwnMemory(r->instructionPointer, r->code, sizeof r->code)) memset(r->code, 0, sizeof r->code);
  // When the whole block cannot be read, each word is tried alone. With the stack pointer 24 bytes
  // below the end of readable memory, three words are kept and the other 61 become zero.
  if (!ReadOwnMemory(r->rsp, r->stack, sizeof r->stack)) {
    for (int i = 0; i < 64; i++)
      if (!ReadOwnMemory(r->rsp + 8u * static_cast<uint64_t>(i), &r->stack[i], 8)) r->stack[i] = 0;
  }
#else
  (void)context;
#endif
}

void CrashSignalHandler(int sig, siginfo_t* info, void* context) {
  // A fault on another thread while the report is made waits for the end.
  if (gHandling.exchange(true)) {
    for (;;) pause();
  }
  // Stays across resets: the signal handler's own buffers.
  static CrashRecord record;
  memset(&record, 0, sizeof record);
  CopyText(record.systemName, sizeof record.systemName, "Linux");
  CopyText(record.systemVersion, sizeof record.systemVersion, gSystemVersion);
  CopyText(record.crashLogPath, sizeof record.crashLogPath, gCrashLogPath);
  GetProcessBaseName(getpid(), record.processName, sizeof record.processName);
  // Strips enclosing parentheses. For "(demo)", n is 6: the move copies "demo)" with its
  // terminator, and index 4, the closing one, is cleared.
  if (record.processName[0] == '(') {
    size_t n = strlen(record.processName);
    memmove(record.processName, record.processName + 1, n);
    if (n >= 2 && record.processName[n - 2] == ')') record.processName[n - 2] = 0;
  }
  // strsignal may translate and allocate: the plain description table is used.
  CopyText(record.signalText, sizeof record.signalText, sigdescr_np(sig));
  FillFromContext(&record, sig, info, context);
  WriteCrashReport(&record, gMode);
  // Restoring the default action first keeps a SIGTERM handler of the program from running in the
  // crashed process.
  struct sigaction end {};
  end.sa_handler = SIG_DFL;
  sigaction(SIGTERM, &end, nullptr);
  kill(getpid(), SIGTERM);
}

void PrepareSystemVersion() { GetSystemDescription(gSystemVersion, sizeof gSystemVersion); }

void PrepareSettings(uint8_t mode) {
  GetPrefString("Crash", "SupportMail", kDefaultSupportMail, gSupportMail, sizeof gSupportMail);
  GetPrefString("Crash", "ReportHost", kDefaultReportHost, gReportHost, sizeof gReportHost);
  // Reports travel only over HTTPS, to an address ending in '/'.
  size_t n = strlen(gReportHost);
  // The bare scheme has 8 characters and itself ends in '/', so the length test is what rejects
  // it.
  if (strncmp(gReportHost, "https://", 8) != 0 || n < 9 || gReportHost[n - 1] != '/')
    CopyText(gReportHost, sizeof gReportHost, kDefaultReportHost);
  const PlatformIdentity& identity = GetPlatformIdentity();
  CopyText(gVersion, sizeof gVersion, identity.version);
  gStartRoutine = identity.startRoutine;
  time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local)) gUtcOffset = local.tm_gmtoff;
  gCrashLogPath[0] = 0;
  // Outside this mode the path stays empty, which tells WriteCrashReport to keep no log.
  if (mode == kCrashAskUser) {
    char folder[kIxelPathBufferSize];
    GetDocumentsFolder(folder, sizeof folder);
    size_t len = strlen(folder);
    snprintf(gCrashLogPath, sizeof gCrashLogPath, "%s%scrash.log", folder,
             len && folder[len - 1] == '/' ? "" : "/");
  }
}

}  // namespace

void SetCrashHandler(CrashCallback callback, uint8_t mode) {
  // Stored before the signals are installed, so that a crash right afterwards already finds it.
  gCallback = callback;
  InstallCrashSignals(mode);
}

void InstallCrashSignals(uint8_t mode) {
  gMode = mode;
  PrepareSystemVersion();
  PrepareSettings(mode);
  stack_t alt{};
  // The alternate stack belongs to the calling thread alone. With SA_ONSTACK it lets the handler
  // run there even when the fault was an overflow of the normal stack.
  alt.ss_sp = gAltStack;
  alt.ss_size = sizeof gAltStack;
  sigaltstack(&alt, nullptr);
  struct sigaction action {};
  action.sa_sigaction = CrashSignalHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // The crash signals wait while the report is made: one arriving on the reporting
  // thread would otherwise stop it for good.
  sigemptyset(&action.sa_mask);
  for (int s : kCrashSignals) sigaddset(&action.sa_mask, s);
  for (int s : kCrashSignals) sigaction(s, &action, nullptr);
}

// Returns the length without the terminator; text that does not fit is cut off. Version, start
// address, mail address and time offset come from the installation, not from the record.
size_t FormatCrashReport(const CrashRecord& r, bool withMemory, char* out, size_t size) {
  if (!out || size == 0) return 0;
  Out o{out, size - 1};
  *out = 0;
  o.Put("\r\n--------------------------------\r\nPlease e-mail this report to ");
  o.Put(gSupportMail[0] ? gSupportMail : kDefaultSupportMail);
  o.Put("\r\nPROGRAM: ");
  o.Put(r.processName);
  o.Put("\r\nVERSION: ");
  o.Put(gVersion);
  o.Put("\r\nCOMPILED: " __DATE__ " " __TIME__ "\r\nOS: ");
  o.Put(r.systemName);
  o.Put("\r\nOSVERSION: ");
  o.Put(r.systemVersion);
  o.Put("\r\nDATE: ");
  PutDate(o);
  o.Put("\r\nARCHITECTURE: x64\r\n");
  // TYPE is in hexadecimal, so SIGSEGV, 11, appears as 0000000b, while SUB_TYPE below is decimal.
  Word(o, "TYPE", static_cast<uint32_t>(r.signalNumber));
  Register(o, "ADDRESS", r.instructionPointer);
  o.Put("SUB_TYPE: ");
  o.Dec(r.signalCode);
  o.Put("\r\n");
  Register(o, "ADDR_MAIN", reinterpret_cast<uint64_t>(gStartRoutine));
  Register(o, "FAULT_ADDR", r.faultAddress);
  if (r.fpuControl != -1 || r.fpuStatus != -1) {
    Word(o, "CWFLAG", static_cast<uint32_t>(r.fpuControl));
    Word(o, "SWFLAG", static_cast<uint32_t>(r.fpuStatus));
  }
  Word(o, "CS", r.cs);
  Word(o, "GS", r.gs);
  Word(o, "FS", r.fs);
  const struct {
    const char* name;
    uint64_t value;
  } registers[] = {{"RDI", r.rdi}, {"RSI", r.rsi}, {"RBX", r.rbx}, {"RDX", r.rdx}, {"RCX", r.rcx},
                   {"RAX", r.rax}, {"RBP", r.rbp}, {"R8", r.r8},   {"R9", r.r9},   {"R10", r.r10},
                   {"R11", r.r11}, {"R12", r.r12}, {"R13", r.r13}, {"R14", r.r14}, {"R15", r.r15}};
  for (const auto& reg : registers) Register(o, reg.name, reg.value);
  Word(o, "FL", r.flags);
  Register(o, "RSP", r.rsp);
  if (withMemory) {
    o.Put("INSTR: ");
    for (uint8_t b : r.code) o.Hex(b, 2, false);
    for (int i = 0; i < 64; i++) {
      // Breaks the 64 words into lines of eight, STK1 to STK8; word 8 opens STK2.
      if (i % 8 == 0) {
        o.Put("\r\nSTK");
        o.Dec(i / 8 + 1);
        o.Put(": ");
      }
      o.Hex(r.stack[i], 16, true);
      o.PutChar(' ');
    }
    o.Put("\r\n");
  }
  return static_cast<size_t>(o.p - out);
}

void WriteCrashReport(CrashRecord* record, uint8_t mode) {
  // The null test comes first, so a call without a record does not use up the single report.
  if (!record || gReportMade.exchange(true)) return;
  FormatCrashReport(*record, true, gReport, sizeof gReport);
  size_t length = strlen(gReport);
  if (mode == kCrashAskUser && record->crashLogPath[0]) {
    // Appending keeps the earlier reports, and a newly created log is readable by its owner only.
    int fd = open(record->crashLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      for (size_t done = 0; done < length;) {
        ssize_t n = write(fd, gReport + done, length - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(fd);
    }
  }
  // What may not run in a signal handler (the callback, the boxes, the sending) runs
  // in a copy of the process, which this one waits for.
  long child = syscall(SYS_fork);
  // The raw system call skips the fork handlers registered with the C library, which could wait
  // for a lock that the crashed thread holds.
  if (child == 0) {
    Reporter(*record, mode);
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent.
    _exit(0);
  }
  if (child > 0) {
    int status;
    while (waitpid(static_cast<pid_t>(child), &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    static const char kLost[] = "crash report: no reporter process could be started\n";
    ssize_t ignored = write(2, kLost, sizeof kLost - 1);
    (void)ignored;
  }
}

// The buffer must hold three times the text plus a terminator. Carriage returns are dropped, so "A
// b" followed by CR LF becomes "A+b%0A".
void UrlEncodeInPlace(char* text) {
  if (!text) return;
  size_t n = strlen(text);
  std::string out;
  out.reserve(n * 3);
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else if (c != '\r') {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  memcpy(text, out.c_str(), out.size() + 1);
}

// The reporter loads the sender after the fork, so what counts is the value set before the crash.
// Null brings back the built-in HTTPS post.
void SetCrashReportSender(CrashReportSender sender) { gSender.store(sender); }
