#include "toolkit/sound/IxelPcm.h"

#include <atomic>

namespace {
// Stays across resets: the sound driver, installed at start-up or by a test's fake.
std::atomic<const PcmApi*> gApiPcm{nullptr};
}  // namespace

const PcmApi* GetPcmApi() {
  const PcmApi* api = gApiPcm.load(std::memory_order_acquire);
  return api != nullptr ? api : AlsaPcmApi();
}

void SetPcmApi(const PcmApi* api) { gApiPcm.store(api, std::memory_order_release); }
