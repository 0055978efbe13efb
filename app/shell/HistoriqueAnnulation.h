// The undo-history files kept between runs.
#pragma once

// Deletes the history files older than the configured number of days and registers the
// purge at exit.
void InitUndoHistoryPurge();
