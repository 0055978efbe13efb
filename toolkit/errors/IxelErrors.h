// The toolkit's last-resort error report.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Size of a report's message buffer: at most 8199 characters and a zero.
constexpr size_t kReportMessageSize = 8200;

// Formats a report's message by printf rules into out (size bytes, cut to fit); a null
// format gives the empty text.
void FormatReportMessage(char* out, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// Formats the message (printf rules, at most 8199 characters), prints
// "IxelErreur:[message]" on the standard output and shows it in the platform's
// error box, unless a report is already being shown. Callable from any thread.
void IxelErreur(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats the message and hands it to the application's report hook (IxelAppHooks::collapse);
// the current operation stops.
void IxelCollapse(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats the message and hands it to the application's trace hook (dropped by default).
void IxelDebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Error lists and crash-safe files ---------------------------------------------
//
// Error list n (0..3) is a handle of entries kept in "IxelErrorList-n.txt" of the
// user's preferences folder. List 1 is the crash list: before risky work on a file
// its path and modification time go into a crash-safe file, deleted when the work
// returns; a crash-safe file left over from a crash is moved into list 1 at start.
// When the preferences folder cannot be found every call does nothing.

constexpr int32_t kErrorListCount = 4;
constexpr int32_t kErrorListPathField = 784;  // at most 783 characters and a zero
constexpr int32_t kCrashList = 1;

struct ErrorListEntry {
  char path[kErrorListPathField];  // zero-filled
  int64_t value;                   // the file's modification time
};
static_assert(sizeof(ErrorListEntry) == 792);
using CrashSafeEntry = ErrorListEntry;

// Appends a zero-filled entry of the path (at most 783 characters, else nothing) and time to
// list n, making the list when it has none; no test for duplicates.
void AppendCrashSafeEntry(int16_t n, const char* path, int64_t time);
// Reads the next entry line ("path" time) after blanks into entry: 1 when read, 0 at the end
// of the file or for a line without both quotes, a path longer than the field or a line
// longer than 1575 bytes. A line without a number leaves the time as it was.
int16_t ReadCrashSafeEntry(FILE* file, CrashSafeEntry* entry);

void OpenErrorList(int16_t n);
void CloseErrorList(int16_t n);
void AddToErrorList(int16_t n, const char* path, int64_t value);
int16_t IsInErrorList(int16_t n, const char* path, int64_t value);
int64_t GetErrorListValue(int16_t n, const char* path);
int16_t DeleteErrorListEntry(int16_t n, const char* path, int64_t value);
void SaveErrorList(int16_t n);
// Path buffers hold kIxelPathBufferSize (1024) characters.
Boolean GetErrorListPath(int16_t n, char* buffer);
Boolean GetCrashSafePath(int16_t n, char* buffer);
void WriteCrashSafeFile(int16_t n, const char* path, int64_t value);
void DeleteCrashSafe(int16_t n);
void DeleteCrashSafeFile();
void LoadCrashSafe();
void CloseCrashSafeList();
int16_t IsInCrashSafeList(const char* path);
void RemoveFromCrashSafeList(const char* path);
void ClearCrashList();
// The same under the names the standard dialogs call: the crash list loaded on the first of
// nested calls (LoadCrashSafe), and emptied with its file (ClearCrashList).
void LoadCrashSafeList();
void ClearCrashSafeList();

// The handle of list n (null when not in memory) and its use count.
Handle GetErrorListHandle(int16_t n);
int32_t GetErrorListUseCount(int16_t n);
