#include "app/shell/HistoriqueAnnulation.h"

// Least form: no history files are written, so none are purged and nothing is registered.
void InitUndoHistoryPurge() {}
