/*
 * Keeps the one table through which the toolkit calls the application. It starts as a copy of the
 * defaults, so a call made before any installation still finds a function in each member.
 * Installing replaces null members with defaults, which lets callers use the table without testing
 * its pointers. A new hook needs a default, a place in the defaults table and a line in the
 * installer.
 */
#include "toolkit/core/IxelHooks.h"

#include <cstdio>
#include <cstring>

namespace {

void DefaultCollapse(const char* message) { std::fprintf(stderr, "Collapse: %s\n", message); }
void DefaultDebugTrace(const char*) {}
void DefaultFillPrintablePage(const char*) {}
PortRecord* DefaultDecodeImage(Handle) { return nullptr; }
bool DefaultVirtualMemory() { return false; }

// Like the other dialog defaults that take a reply, it clears the reply before answering 0, so a
// caller that looks only at the reply finds no leftover choice. The reply may be null.
int16_t DefaultOpenFileDialog(Point, const char*, const OSType*, int16_t,
                              StandardFileReply* reply, FileFilterProc, void*) {
  if (reply) std::memset(reply, 0, sizeof *reply);
  return 0;
}
int16_t DefaultSaveFileDialog(Point, const char*, const char*, StandardFileReply* reply,
                              FileFilterProc, void*) {
  if (reply) std::memset(reply, 0, sizeof *reply);
  return 0;
}
int16_t DefaultChooseFolderDialog(Point, const char*, StandardFileReply* reply, FileFilterProc,
                                  void*) {
  if (reply) std::memset(reply, 0, sizeof *reply);
  return 0;
}

int16_t DefaultOpenFileTyped(Point, const char*, StandardFileReply* reply, FileFilterProc, void*,
                             IxelPreviewProc, uint64_t) {
  if (reply) std::memset(reply, 0, sizeof *reply);
  return 0;
}
char** DefaultOpenFilesTyped(const char*, const char*, FileFilterProc, void*, IxelPreviewProc, uint64_t) {
  return nullptr;
}
// The name buffer is left alone, so the proposed name is still in it after the call.
int16_t DefaultSaveFileTyped(const char*, char*, size_t, const char*, StandardFileReply* reply,
                             IxelPreviewProc, uint64_t) {
  if (reply) std::memset(reply, 0, sizeof *reply);
  return 0;
}
bool DefaultChooseFolderTyped(const char*, char*, size_t, IxelPreviewProc, uint64_t) { return false; }
void* DefaultEpsBegin(bool (*)(void*, const char*, size_t), bool (*)(void*, const char*, size_t), void*) {
  return nullptr;
}
bool DefaultEpsAddPage(void*, Handle, const Rect*, const Rect*, int16_t, bool) { return false; }
bool DefaultEpsEnd(void*, bool) { return false; }

// Filled by position, so the order must follow the struct's declaration. The first three members
// share one type, and swapping them would still compile.
constexpr IxelAppHooks kDefaults{DefaultCollapse,       DefaultDebugTrace,
                                 DefaultFillPrintablePage, DefaultDecodeImage,
                                 DefaultVirtualMemory,  DefaultOpenFileDialog,
                                 DefaultSaveFileDialog, DefaultChooseFolderDialog,
                                 DefaultOpenFileTyped,  DefaultOpenFilesTyped,
                                 DefaultSaveFileTyped,  DefaultChooseFolderTyped,
                                 DefaultEpsBegin,       DefaultEpsAddPage,
                                 DefaultEpsEnd};

// Stays across resets: installed once by the program.
IxelAppHooks gHooks = kDefaults;

// Both arguments must have the same function type, so a default of another signature does not
// compile.
template <typename F>
F Or(F installed, F fallback) {
  return installed ? installed : fallback;
}

}  // namespace

// Fallbacks come from the defaults, not from the current table: a hook installed earlier and null
// in this call is dropped, not kept.
void InstallIxelHooks(const IxelAppHooks& hooks) {
  gHooks.collapse = Or(hooks.collapse, kDefaults.collapse);
  gHooks.debugTrace = Or(hooks.debugTrace, kDefaults.debugTrace);
  gHooks.fillPrintablePage = Or(hooks.fillPrintablePage, kDefaults.fillPrintablePage);
  gHooks.decodeImage = Or(hooks.decodeImage, kDefaults.decodeImage);
  gHooks.virtualMemory = Or(hooks.virtualMemory, kDefaults.virtualMemory);
  gHooks.openFileDialog = Or(hooks.openFileDialog, kDefaults.openFileDialog);
  gHooks.saveFileDialog = Or(hooks.saveFileDialog, kDefaults.saveFileDialog);
  gHooks.chooseFolderDialog = Or(hooks.chooseFolderDialog, kDefaults.chooseFolderDialog);
  gHooks.openFileTyped = Or(hooks.openFileTyped, kDefaults.openFileTyped);
  gHooks.openFilesTyped = Or(hooks.openFilesTyped, kDefaults.openFilesTyped);
  gHooks.saveFileTyped = Or(hooks.saveFileTyped, kDefaults.saveFileTyped);
  gHooks.chooseFolderTyped = Or(hooks.chooseFolderTyped, kDefaults.chooseFolderTyped);
  // The writer's three calls go together: a partial set keeps the default.
  const bool eps = hooks.epsBegin && hooks.epsAddPage && hooks.epsEnd;
  // The document made by the first call is handed to the other two, so functions from different
  // writers must not mix. Giving a begin and an end but no add-page call installs three defaults.
  gHooks.epsBegin = eps ? hooks.epsBegin : kDefaults.epsBegin;
  gHooks.epsAddPage = eps ? hooks.epsAddPage : kDefaults.epsAddPage;
  gHooks.epsEnd = eps ? hooks.epsEnd : kDefaults.epsEnd;
}

// Returns the live table, so a reference kept by a caller shows later installations.
const IxelAppHooks& IxelHooks() { return gHooks; }
