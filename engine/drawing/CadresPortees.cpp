#include "engine/drawing/CadresPortees.h"

#include "toolkit/drawing/IxelPenText.h"

namespace {
constexpr int16_t kPoliceMusique = 200;
}

void PlaceCadresPortees(DocumentPartition*) {}
void InvalideBandeauPlages(DocumentPartition*) {}

void TextFontMusique() { TextFont(kPoliceMusique); }
