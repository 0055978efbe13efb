#include "engine/drawing/DessinPartition.h"

#include <cstring>
#include <string>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {
int16_t gCurseur = 40;
}

void SetCurseurNum(int16_t cursor) { gCurseur = cursor; }
int16_t GetCurseurNum() { return gCurseur; }

void DessineBouton(const Rect* r, int16_t icon, int16_t, int16_t) {
  if (r) IxelDrawLogAppend("DessineBouton %d at %d %d %d %d", icon, r->left, r->top, r->right,
                           r->bottom);
}

void AfficheNomsLoisPortee(PorteeRecord**) {}
