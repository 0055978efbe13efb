#include "toolkit/windows/IxelDrag.h"

namespace {
int32_t gReponse = kGlisserAnnule;
}

int32_t DragGrayRgn(const Rect* r, const Rect*) { return r ? gReponse : kGlisserAnnule; }
void SetReponseGlisser(int32_t answer) { gReponse = answer; }
