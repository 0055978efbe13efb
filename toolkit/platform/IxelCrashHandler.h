// Fatal signals: a crash record, a plain-text report handed to the application's
// emergency callback, a word to the user, and the end of the process.
#pragma once

#include <cstddef>
#include <cstdint>

struct CrashRecord {
  char crashLogPath[2048];
  char systemName[1024];     // "Linux"
  char systemVersion[1024];
  char processName[1024];
  int32_t signalNumber;
  int32_t signalCode;
  char signalText[1024];
  uint64_t instructionPointer;
  uint64_t faultAddress;
  int32_t fpuControl;  // -1 for SIGSEGV
  int32_t fpuStatus;   // -1 for SIGSEGV
  uint32_t flags;
  uint8_t code[30];
  uint64_t stack[64];
  uint32_t cs, gs, fs;
  uint64_t rax, rbx, rcx, rdx, rdi, rsi, rbp, rsp;
  uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
};

typedef void (*CrashCallback)(const char* report);

enum : uint8_t { kCrashAskUser = 0, kCrashTellUser = 1 };

// Stores the callback (may be null) and installs the signal handlers with the mode.
void SetCrashHandler(CrashCallback callback, uint8_t mode);
// Installs the handler for SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
// SIGSTKFLT and SIGSYS on an alternate stack, and prepares everything the handler
// needs that it may not do itself (system version, crash-log path, settings).
void InstallCrashSignals(uint8_t mode);

// The report text of a record. withMemory adds the code bytes and the stack words;
// a report sent away goes without them. Returns the length written (always
// terminated within size). Safe inside a signal handler.
size_t FormatCrashReport(const CrashRecord& record, bool withMemory, char* out, size_t size);

// Makes the one report of the process from the record (nothing when one was made):
// stores it (mode 0), then, in a forked reporter, hands it to the callback and tells
// or asks the user. Safe inside a signal handler.
void WriteCrashReport(CrashRecord* record, uint8_t mode);

// Letters and digits stay, a blank becomes '+', CR is dropped, every other byte
// becomes "%XX". text has room for three times its length.
void UrlEncodeInPlace(char* text);

// Sends a report away: a POST of body to url; true when it was accepted. The default
// sender posts it over HTTPS as a form.
typedef bool (*CrashReportSender)(const char* url, const char* body);
void SetCrashReportSender(CrashReportSender sender);
