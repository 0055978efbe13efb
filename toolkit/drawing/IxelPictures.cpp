#include "toolkit/drawing/IxelPictures.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
PicHandle gOuverte = nullptr;

void Enregistre(const char* ligne) {
  if (gOuverte == nullptr) return;
  IxelPtrAndHand(ligne, gOuverte, static_cast<int32_t>(std::strlen(ligne)));
}
}  // namespace

PicHandle OpenPicture(const Rect* frame) {
  if (frame == nullptr || gOuverte != nullptr) return nullptr;
  PicHandle p = IxelNewHandle(sizeof(Rect), FourCC("PICT"));
  if (p == nullptr) return nullptr;
  std::memcpy(*p, frame, sizeof(Rect));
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
  if (picture == nullptr || IxelGetHandleSize(picture) < static_cast<int32_t>(sizeof(Rect))) {
    *out = Rect{0, 0, 0, 0};
    return;
  }
  std::memcpy(out, *picture, sizeof(Rect));
}

void GetPictureTexte(PicHandle picture, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (picture == nullptr) return;
  int32_t n = IxelGetHandleSize(picture) - static_cast<int32_t>(sizeof(Rect));
  if (n <= 0) return;
  if (n > size - 1) n = size - 1;
  std::memcpy(out, *picture + sizeof(Rect), static_cast<size_t>(n));
  out[n] = 0;
}
