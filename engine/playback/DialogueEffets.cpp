#include "engine/playback/DialogueEffets.h"

namespace {
bool (*gHook)(PartitionHandle, Handle, int32_t) = nullptr;
}  // namespace

bool DialogueEffetFX(PartitionHandle score, Handle list, int32_t n) {
  return gHook != nullptr && gHook(score, list, n);
}

void SetDialogueEffetFXHook(bool (*hook)(PartitionHandle, Handle, int32_t)) { gHook = hook; }
