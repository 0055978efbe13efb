/*
 * Answers small platform queries with fixed values or by forwarding to the sound, timer and
 * graphics code. The only state that changes is the script flag byte, which the registered toolkit
 * reset puts back to 0. Output pointers may be null; the return value is the same either way.
 */
#include "toolkit/platform/IxelBackEndHooks.h"

#include <cstdio>
#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

struct BackEndState {
  uint8_t scriptFlag = 0;
};
BackEndState gBackEnd;
void ResetBackEndState() { gBackEnd = BackEndState{}; }
[[maybe_unused]] const bool kBackEndStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetBackEndState);
constexpr int32_t kCapabilities[4] = {1, 1, 0, 0};
}  // namespace

int16_t PlayBeepSound() { return PlayBeep(nullptr) ? 1 : 0; }
// Wraps to 0 after 0x7FFFFFFF, about 24.8 days of milliseconds: a clock of 0x80000005 gives 5, so
// a later reading can be smaller than an earlier one.
int32_t GetMillisecondsPositive() { return static_cast<int32_t>(GetMilliseconds() & 0x7FFFFFFFu); }
void SetScriptFlag(uint8_t flag) { gBackEnd.scriptFlag = flag; }
uint8_t GetScriptFlag() { return gBackEnd.scriptFlag; }

int32_t GetPlatformCapability(int32_t index) { return index >= 0 && index < 4 ? kCapabilities[index] : 0; }

void GetDefaultThemeName(char* out) {
  // Writes 11 bytes with the terminating zero; out must have room for them.
  if (out) std::strcpy(out, "Ubuntu 9.1");
}

int32_t GetFrameMetric() { return 1; }
int32_t GetPlatformMemorySize() { return 16000000; }

int16_t GetScreenInformation(Rect* out) {
  if (out) {
    const Rect* screen = GetMainScreenRect();
    *out = screen ? *screen : Rect{0, 0, 0, 0};
  }
  return 8;  // the display's 32 bits, limited to 8
}

void PlatformNoOp() {}
int16_t PlatformCursorNumber(int16_t number) { return number; }

int32_t QueryDisplayList(int32_t* count, void** list) {
  if (count) *count = 0;
  if (list) *list = nullptr;
  return 0;
}

void UpdateDisplayList() {}
void ReleaseDrawAreaHook(void*) {}
int32_t PlatformRegionHook(int32_t, int32_t, int16_t c) {
  // The step through uint16_t keeps the shift unsigned for a negative c: -1 gives 0xFFFF0000, that
  // is -65536.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(c)) << 16);
}

int32_t FileSelectorSpecialFolderItem(int32_t, char*) { return 0; }
int32_t MoveFileToTrash(const char*) { return 0; }
int32_t GetFileColourLabel(const char*) { return 0; }
int32_t FileSelectorFileOperation(int32_t, const char*, const char*) { return 0; }
int32_t FileSelectorSystemPreview(const char*, const Rect*) { return 0; }
uint32_t FileSelectorOptionFlags() { return 0; }

int32_t ResolveAliasPath(const char* path, char* out, int32_t size) {
  // A null path gives an empty string; a longer path is cut to size - 1 bytes.
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", path ? path : "");
  return 0;
}

int32_t GetPlatformScriptsPath(char* out, int32_t size) {
  if (out && size > 0) out[0] = 0;
  return -1;
}

void* FileManagerHook(const char*) { return nullptr; }
