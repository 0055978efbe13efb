// A range band of a score window (the rhythms or the accompaniments above the staves): the
// actions that both bands take the same way on their range list, given how to find the band.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct BandeDocument {
  Handle (*liste)(DocumentPartition* doc);              // null when the score has none
  bool (*affichee)(DocumentPartition* doc);             // shown and present
  void (*rect)(DocumentPartition* doc, Rect* out);      // its rectangle in the scroll view
  void (*rectEtiquette)(DocumentPartition* doc, Rect* out);  // its header, left of it
  int32_t matrice;                                      // which band the page view asks about
  bool (*poigneeVuePage)(DocumentPartition* doc, int32_t point);
  bool (*iconeVuePage)(DocumentPartition* doc, int32_t point);
};

// The band's rectangle written into its list, which places rows and cells by it; the list.
Handle PlaceBandeDocument(DocumentPartition* doc, const BandeDocument& bande);
bool EstSurLignesBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
bool EstSurEtiquetteBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
bool EstSurPoigneeBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
int16_t GetCurseurBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
void RedimensionneBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
