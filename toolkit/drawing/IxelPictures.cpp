#include "toolkit/drawing/IxelPictures.h"

#include "toolkit/drawing/IxelDrawLog.h"

// Pictures are not played back yet: the call is only recorded.
void DrawPicture(Handle picture, const Rect* r) {
  if (!picture || !r) return;
  IxelDrawLogAppend("DrawPicture %d %d %d %d", r->left, r->top, r->right, r->bottom);
}
