/*
 * Gives the mouse-tool dispatcher its edit mode query; other callbacks keep their defaults.
 */
#include "app/shell/OutilsPartition.h"

#include "app/palettes/PalettesSaisie.h"
#include "engine/hooks/RappelsOutilsSouris.h"

void InstalleOutilsPartition() {
  RappelsOutilsSouris r{};
  r.modeEdition = GetModeEditionCourant;
  InstalleRappelsOutilsSouris(r);
}
