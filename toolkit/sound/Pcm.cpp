#include "toolkit/sound/IxelPcm.h"

#include <atomic>

namespace {
std::atomic<const PcmApi*> gApiPcm{nullptr};
}  // namespace

const PcmApi* GetPcmApi() {
  const PcmApi* api = gApiPcm.load(std::memory_order_acquire);
  return api != nullptr ? api : AlsaPcmApi();
}

void SetPcmApi(const PcmApi* api) { gApiPcm.store(api, std::memory_order_release); }
