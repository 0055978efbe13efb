#include "engine/score/ParamVoix.h"

#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

uint8_t ChantActif = 0;

namespace {
void ResetChantActif() { ChantActif = 0; }
[[maybe_unused]] const bool kChantActifReset =
    RegisterStateReset(StateLayer::kEngine, ResetChantActif);
}  // namespace

namespace {

void LibereFragments(Handle list, int16_t count) {
  if (list == nullptr) return;
  int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(FragmentVoix));
  if (n > count) n = count;
  for (int32_t i = 0; i < n; ++i) {
    FragmentVoix* f = reinterpret_cast<FragmentVoix*>(*list) + i;
    f->echantillons = IxelDisposeHandle(f->echantillons);
  }
  IxelDisposeHandle(list);
}

}  // namespace

// Least form: voice parameters own their fragment list and each fragment's sample block; nothing
//   else of singing exists.
Handle DupliqueParamVoixPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->voiceParams == nullptr) return nullptr;
  Handle src = (*staff)->voiceParams;
  Handle copy = IxelHandToHand(src, FourCC("dvp1"));
  if (copy == nullptr) return nullptr;
  auto* p = reinterpret_cast<ParamVoixRecord*>(*copy);
  Handle list = p->fragments;
  int16_t count = p->nbFragments;
  p->fragments = nullptr;
  if (list == nullptr) return copy;
  Handle dup = IxelHandToHand(list, FourCC("dfu1"));
  if (dup == nullptr) {
    IxelDisposeHandle(copy);
    return nullptr;
  }
  int32_t n = IxelGetHandleSize(dup) / static_cast<int32_t>(sizeof(FragmentVoix));
  if (n > count) n = count;
  for (int32_t i = 0; i < n; ++i) reinterpret_cast<FragmentVoix*>(*dup)[i].echantillons = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    Handle buf = reinterpret_cast<FragmentVoix*>(*list)[i].echantillons;
    if (buf == nullptr) continue;
    Handle b = IxelHandToHand(buf, FourCC("dfu2"));
    if (b == nullptr) {
      LibereFragments(dup, count);
      IxelDisposeHandle(copy);
      return nullptr;
    }
    reinterpret_cast<FragmentVoix*>(*dup)[i].echantillons = b;
  }
  reinterpret_cast<ParamVoixRecord*>(*copy)->fragments = dup;
  return copy;
}

// Least form: voice parameters own their fragment list and each fragment's sample block; nothing
//   else of singing exists.
void LibereParamVoixPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->voiceParams == nullptr) return;
  auto* p = reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams);
  LibereFragments(p->fragments, p->nbFragments);
  (*staff)->voiceParams = IxelDisposeHandle((*staff)->voiceParams);
}
