#include "toolkit/drawing/IxelPictures.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
PicHandle gOuverte = nullptr;

// A picture starts with a size word and its frame, big-endian, as in 'PICT' resources.
constexpr int32_t kEntete = 10;

void PoseBE16(unsigned char* p, int16_t v) {
  p[0] = static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8);
  p[1] = static_cast<unsigned char>(v);
}

int16_t LitBE16(const unsigned char* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

void Enregistre(const char* ligne) {
  if (gOuverte == nullptr) return;
  IxelPtrAndHand(ligne, gOuverte, static_cast<int32_t>(std::strlen(ligne)));
}
}  // namespace

PicHandle OpenPicture(const Rect* frame) {
  if (frame == nullptr || gOuverte != nullptr) return nullptr;
  PicHandle p = IxelNewHandleClear(kEntete, FourCC("PICT"));
  if (p == nullptr) return nullptr;
  auto* b = reinterpret_cast<unsigned char*>(*p);
  PoseBE16(b + 2, frame->top);
  PoseBE16(b + 4, frame->left);
  PoseBE16(b + 6, frame->bottom);
  PoseBE16(b + 8, frame->right);
  gOuverte = p;
  SetDrawLogRecorder(Enregistre);
  return p;
}

void ClosePicture() {
  gOuverte = nullptr;
  SetDrawLogRecorder(nullptr);
}

void DrawPicture(PicHandle picture, const Rect* r) {
  if (picture == nullptr || r == nullptr) return;
  Rect f;
  GetPictureFrame(picture, &f);
  IxelDrawLogAppend("DrawPicture %dx%d at %d %d %d %d", f.right - f.left, f.bottom - f.top, r->left,
                    r->top, r->right, r->bottom);
}

void KillPicture(PicHandle picture) {
  if (picture == nullptr) return;
  if (picture == gOuverte) ClosePicture();
  IxelDisposeHandle(picture);
}

void GetPictureFrame(PicHandle picture, Rect* out) {
  if (out == nullptr) return;
  if (picture == nullptr || IxelGetHandleSize(picture) < kEntete) {
    *out = Rect{0, 0, 0, 0};
    return;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(*picture);
  *out = Rect{LitBE16(b + 2), LitBE16(b + 4), LitBE16(b + 6), LitBE16(b + 8)};
}

void GetPictureTexte(PicHandle picture, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (picture == nullptr) return;
  int32_t n = IxelGetHandleSize(picture) - kEntete;
  if (n <= 0) return;
  if (n > size - 1) n = size - 1;
  std::memcpy(out, *picture + kEntete, static_cast<size_t>(n));
  out[n] = 0;
}
