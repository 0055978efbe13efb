#include "toolkit/text/IxelTextEdit.h"

#include <cstring>

#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"

TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect) {
  Handle h = IxelNewHandleClear(sizeof(TERec), FourCC("TEst"));
  if (!h) return nullptr;
  Handle text = IxelNewHandle(0, FourCC("TEtx"));
  if (!text) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  TERec* te = reinterpret_cast<TERec*>(*h);
  if (destRect) te->destRect = *destRect;
  if (viewRect) te->viewRect = *viewRect;
  te->txFont = GetPortTextFont();
  te->txFace = GetPortTextFace();
  te->txSize = GetPortTextSize();
  te->hText = text;
  return reinterpret_cast<TEHandle>(h);
}

void TEInsert(const void* text, int32_t length, TEHandle te) {
  if (!te || !text || length <= 0) return;
  int32_t old = (*te)->teLength;
  if (length > INT32_MAX - old) return;
  Handle h = (*te)->hText;
  IxelSetHandleSize(h, old + length);
  if (MemError() != noErr) return;
  int32_t at = (*te)->selStart;
  if (at < 0 || at > old) at = old;
  memmove(*h + at + length, *h + at, static_cast<size_t>(old - at));
  memcpy(*h + at, text, static_cast<size_t>(length));
  (*te)->teLength = old + length;
  (*te)->selStart = (*te)->selEnd = at + length;
}

void TEDispose(TEHandle te) {
  if (!te) return;
  IxelDisposeHandle((*te)->hText);
  IxelDisposeHandle(reinterpret_cast<Handle>(te));
}
