#include "engine/drawing/BoutonsDessines.h"

#include "toolkit/drawing/IxelDrawLog.h"

// The theme's button drawing is not reached yet: the call is recorded.
void DessineBoutonIcone(const Rect* r, bool pressed) {
  if (r != nullptr)
    IxelDrawLogAppend("DessineBoutonIcone %d at %d %d %d %d", pressed ? 1 : 0, r->left, r->top,
                      r->right, r->bottom);
}
