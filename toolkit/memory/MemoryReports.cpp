#include <atomic>
#include <cstdio>
#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::atomic<bool> gSignaleManque{true};
void ResetSignaleManque() { gSignaleManque.store(true); }
[[maybe_unused]] const bool kSignaleManqueReset =
    RegisterStateReset(StateLayer::kToolkit, ResetSignaleManque);

}  // namespace

void ReportMemoryError(OSErr code) {
  const char* text = nullptr;
  switch (code) {
    case memFullErr: text = "Not enough memory in heap zone."; break;
    case nilHandleErr: text = "Operation illegale sur un NULL"; break;
    case memWZErr: text = "Operation illegale sur un block libre "; break;
    case memPurErr: text = "Operation illegale sur un block Locke"; break;
    case memAdrErr: text = "Adress in zone check failed"; break;
    case memSCErr: text = "Size check failed"; break;
    case memLockedErr: text = "Impossible de deplacer un block locke"; break;
    default: break;
  }
  if (text) {
    IxelCollapse("%s", text);
  } else {
    IxelCollapse("Erreur memoire N\xA1 %d", static_cast<int>(code));
  }
}

OSErr GetErreurMemoire() { return MemError(); }

int16_t TestErreurMemoire() {
  OSErr code = MemError();
  if (code == noErr) return 0;
  if (code != memFullErr || gSignaleManque.load()) ReportMemoryError(code);
  return 1;
}

Boolean SetSignaleManqueMemoire(Boolean on) { return gSignaleManque.exchange(on != 0) ? 1 : 0; }

int32_t GetMemoireLibre() {
  int32_t total = 0, contiguous = 0;
  PurgeSpace(&total, &contiguous);
  return total;
}

int8_t VerrouilleHandle(Handle h) {
  int8_t state = HGetState(h);
  if (!(state & 0x80)) HLock(h);
  TestErreurMemoire();
  return state;
}

int8_t VerrouilleHandleEtat(Handle h) { return VerrouilleHandle(h); }

void DeverrouilleHandle(Handle h, int8_t state) {
  if (!(state & 0x80)) HUnlock(h);
}

void DeverrouilleHandleEtat(Handle h, int8_t state) {
  if (!(static_cast<uint8_t>(state) & 0x80)) HUnlock(h);
}

void DisposeHandleNull(Handle* h) {
  if (!h) return;
  if (*h) IxelDisposeHandle(*h);
  *h = nullptr;
}

void DisposePtrNull(Ptr* p) {
  if (!p) return;
  if (*p) IxelDisposePtr(*p);
  *p = nullptr;
}

Ptr DupliqueBloc(const void* source, int32_t size) {
  if (!source) return nullptr;
  Ptr copy = IxelNewPtr(size, FourCC("DUPP"));
  if (copy) std::memcpy(copy, source, static_cast<size_t>(size));
  TestErreurMemoire();
  return copy;
}

int16_t RecopieHandle(Handle source, Handle destination) {
  if (!destination) return -1;
  // Copying a handle onto itself would first empty it.
  if (source == destination) return 0;
  IxelSetHandleSize(destination, 0);
  IxelHandAndHand(source, destination);
  return 0;
}
