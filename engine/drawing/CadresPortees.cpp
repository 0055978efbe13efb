#include "engine/drawing/CadresPortees.h"

#include "toolkit/drawing/IxelTextMetrics.h"

namespace {
constexpr int16_t kPoliceMusique = 200;
}

void PlaceCadresPortees(DocumentPartition*) {}
void InvalideGrilleAccords(PartitionHandle) {}
void SupprimeGraphiquesEvenement(PorteeHandle, int32_t) {}
void InvalideBandeauPlages(DocumentPartition*) {}

void TextFontMusique() { TextFont(kPoliceMusique); }
