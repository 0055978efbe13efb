// Calls from the score-file layer into the application shell, through a table the shell
// installs at start-up. Each member left null keeps its default (the undo-history and
// password members stay null).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct RappelsFichiers {
  // A warning for the user. Default: the text on stderr.
  void (*avertissement)(const char* text);
  // The single-document mode, where no warning is shown. Default: off.
  bool (*modeKiosque)();
  // A question to confirm. Default: no, so nothing is done without an answer.
  bool (*confirmeTexte)(const char* text);
  // Alert, warning or message `number` of the message list, with its argument text (or
  // null). Default: the number and text on stderr.
  void (*alerte)(int16_t number, const char* text);
  // Question `number` with its argument text: true for yes. Default: no.
  bool (*question)(int16_t number, const char* text);
  // The password dialog of a document protected at opening: true when the password typed
  // opens its lock. Null: the caller asks through the document protection's own dialog.
  bool (*motDePasse)(DocumentPartition* doc, int32_t protectionCode);
  // Places the document's window: on the stored rectangle (screen coordinates), or fitted
  // to its content when rect is null. Default: nothing.
  void (*placeFenetre)(DocumentPartition* doc, const Rect* rect);
  // The printer's paper and page rectangles; false when there is no printer. Default: false.
  bool (*papierImprimante)(Rect* paper, Rect* page);
  // The undo history embedded in a native file (mode 1). Defaults: none written; a file
  // holding one cannot be read past it.
  bool (*ecritHistorique)(DocumentPartition* doc);
  bool (*litHistorique)(DocumentPartition* doc, bool quiet);
  // The history mode a native save keeps (0 none, 1 embedded, 2 a side file). Default: 0.
  int16_t (*modeHistorique)();
  // The side history file: written once the document file was, read after a native load
  // whose mode is 2. Defaults: nothing written (false), nothing read.
  bool (*ecritHistoriqueFichier)(DocumentPartition* doc);
  void (*litHistoriqueFichier)(DocumentPartition* doc);
  // The file at path goes to the top of the recent-files list (add) or leaves it. Default:
  // nothing.
  void (*fichierRecent)(const char* path, bool add);
  // Finishes a document window after a load (window size, title, zoom). Default: nothing.
  void (*finaliseOuverture)(DocumentPartition* doc, bool autoSize);
  // The model description edited before a save as a model: false when cancelled. Default:
  // true, the description kept as it is.
  bool (*descriptionModele)(DocumentPartition* doc);
};

// Installs the table (null members take the default).
void InstalleRappelsFichiers(const RappelsFichiers& rappels);
// The installed table, every member set but the undo-history and password ones.
const RappelsFichiers& Rappels();
