#include "toolkit/core/IxelHooks.h"

#include <cstdio>
#include <cstring>

namespace {

void DefaultCollapse(const char* message) { std::fprintf(stderr, "Collapse: %s\n", message); }
void DefaultDebugTrace(const char*) {}
void DefaultFillPrintablePage(const char*) {}
PortRecord* DefaultDecodeImage(Handle) { return nullptr; }
bool DefaultVirtualMemory() { return false; }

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

constexpr IxelAppHooks kDefaults{DefaultCollapse,       DefaultDebugTrace,
                                 DefaultFillPrintablePage, DefaultDecodeImage,
                                 DefaultVirtualMemory,  DefaultOpenFileDialog,
                                 DefaultSaveFileDialog, DefaultChooseFolderDialog};

IxelAppHooks gHooks = kDefaults;

template <typename F>
F Or(F installed, F fallback) {
  return installed ? installed : fallback;
}

}  // namespace

void InstallIxelHooks(const IxelAppHooks& hooks) {
  gHooks.collapse = Or(hooks.collapse, kDefaults.collapse);
  gHooks.debugTrace = Or(hooks.debugTrace, kDefaults.debugTrace);
  gHooks.fillPrintablePage = Or(hooks.fillPrintablePage, kDefaults.fillPrintablePage);
  gHooks.decodeImage = Or(hooks.decodeImage, kDefaults.decodeImage);
  gHooks.virtualMemory = Or(hooks.virtualMemory, kDefaults.virtualMemory);
  gHooks.openFileDialog = Or(hooks.openFileDialog, kDefaults.openFileDialog);
  gHooks.saveFileDialog = Or(hooks.saveFileDialog, kDefaults.saveFileDialog);
  gHooks.chooseFolderDialog = Or(hooks.chooseFolderDialog, kDefaults.chooseFolderDialog);
}

const IxelAppHooks& IxelHooks() { return gHooks; }
