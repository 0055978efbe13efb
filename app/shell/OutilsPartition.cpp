#include "app/shell/OutilsPartition.h"

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/DeplacementSymboles.h"
#include "app/shell/OutilsEntete.h"
#include "engine/hooks/RappelsOutilsSouris.h"

void InstalleOutilsPartition() {
  RappelsOutilsSouris r{};
  r.modeEdition = GetModeEditionCourant;
  r.outilsEntete = OutilsEnteteSouris;
  r.deplaceSymboleSouris = DeplaceSymboleSouris;
  InstalleRappelsOutilsSouris(r);
}
