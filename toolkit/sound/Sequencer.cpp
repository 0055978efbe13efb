/*
 * Holds the process-wide sequencer table: an installed SeqApi wins, and null falls back to
 * AlsaSeqApi().
 */
#include "toolkit/sound/IxelSequencer.h"

#include <atomic>

namespace {
std::atomic<const SeqApi*> gApi{nullptr};
}  // namespace

const SeqApi* GetSeqApi() {
  const SeqApi* api = gApi.load(std::memory_order_acquire);
  return api != nullptr ? api : AlsaSeqApi();
}

void SetSeqApi(const SeqApi* api) { gApi.store(api, std::memory_order_release); }
