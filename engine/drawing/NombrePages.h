// The fit-to-pages dialog: lays the front score out in a wanted number of pages, or clears
// the measures' line-break marks when no count is given.
#pragma once

#include <cstdint>

struct DocumentPartition;

// The check box of the dialog, kept while the program runs.
extern uint8_t OptionAjustePages;

// The page layout's services, installed at start-up; null members take the default.
struct RappelsNombrePages {
  int32_t (*nbPages)(DocumentPartition* doc);        // default NbEntreesMiseEnPage
  float (*echelle)(DocumentPartition* doc);          // the page settings' scale; default 1
  // Searches and applies the scale giving the wanted page count. Default: nothing.
  void (*ajusteEchellePages)(DocumentPartition* doc, uint8_t option, int32_t wanted);
  // The measures the page settings record. Default: the score's measure count.
  int32_t (*nbMesuresReglages)(DocumentPartition* doc);
  // Re-applies the view mode. Default: nothing.
  void (*appliqueVue)(DocumentPartition* doc);
  void (*information)(DocumentPartition* doc, const char* text);  // default nothing
};
void InstalleRappelsNombrePages(const RappelsNombrePages& rappels);

bool DialogueNombrePages(DocumentPartition* doc);
