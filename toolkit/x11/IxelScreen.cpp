#include "toolkit/x11/IxelScreen.h"

// Without a display connection the screen is taken as 1024 x 768.
void GetScreenRect(Rect* r) {
  if (!r) return;
  r->top = 0;
  r->left = 0;
  r->bottom = 768;
  r->right = 1024;
}
