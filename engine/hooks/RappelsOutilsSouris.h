// What the score-area click handler (engine/click) asks of the editing tools above the
// engine: the edit mode, note insertion at the point, the time-range, listening and zoom
// tools, the staff header tools, the symbol drag, the pane activation and the menus; and the
// handler itself, which the window's content click reaches through here. Each default stands
// for a shell without the tool: edit mode 1, nothing done.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct RappelsOutilsSouris {
  // The effective edit mode of the palettes (1 insertion, 2 deletion, 3 applying the
  // palettes, 4 selecting and moving, 5 listening, 11 zoom).
  int16_t (*modeEdition)();
  // Note insertion or modification at a packed window point (h high, v low): the index of
  // the symbol, or negative.
  int32_t (*injecteSymbole)(DocumentPartition* doc, PorteeHandle staff, int32_t point, int16_t withStatus,
                            int16_t fromStaffKind, int16_t toolFlag, bool secondButton);
  // Time-range selection at a window point; 1 when handled.
  int16_t (*selectionneTempsSouris)(DocumentPartition* doc, int16_t h, int16_t v);
  // The listening tool on the staff at a packed window point; 1 when handled.
  int16_t (*ecouteSouris)(DocumentPartition* doc, PorteeHandle staff, int16_t v, int32_t point);
  // The zoom tool (kind 11 in, 12 out, 13 the view tool, 14 re-centre) at a packed window
  // point; 1 when handled.
  int16_t (*zoomAuPoint)(DocumentPartition* doc, int16_t kind, int32_t point);
  // The staff header tools at a window point (local and global); 1 when the click was on a
  // header and taken.
  int16_t (*outilsEntete)(DocumentPartition* doc, Point local, Point global);
  // A press on symbol `index` of the staff: the drag of the symbol. `position` is the
  // layout entry (-1 in the scrolled view), `point` the score point of the click on the
  // staff (h the x, v the y), `itemRect` the symbol's rectangle.
  void (*deplaceSymboleSouris)(DocumentPartition* doc, int16_t position, PorteeHandle staff, int32_t index,
                               Point point, int32_t reserved, const LongRect* itemRect, bool useStaffKind);
  // A press on one of the staff's text lines (lyrics, chord names) at a window point, local
  // and packed: the line's in-place editor; 1 when the point was on a line.
  int16_t (*clicLigneTexte)(DocumentPartition* doc, PorteeHandle staff, Point local, int32_t point);
  // The kind (1 lyrics, 2 chord names) of the staff's text line under a window point, 0 none.
  int32_t (*ligneTexteAuPoint)(PorteeHandle staff, Point local);
  // The pane becomes the active pane of its window.
  void (*activeVolet)(DocumentPartition* pane);
  // The menus follow the state after a click.
  void (*metAJourMenus)();
  // The score-area click handler at a packed window point (h high, v low).
  void (*clicZonePartition)(DocumentPartition* doc, int32_t point);
  // A click at a window point on a label of the page view's dimension overlay: the value
  // edited; 1 when the point was on a label.
  int16_t (*clicCotePage)(DocumentPartition* doc, Point local);
  // The front score document, null when none.
  DocumentPartition* (*documentDevant)();
  // The cursor number of what lies under the packed window point of the document (-1 none),
  // its help text shown when asked; the target's kind, staff and score point (x, y).
  int16_t (*curseurCible)(DocumentPartition* doc, int32_t point, bool help, int32_t* kind, PorteeHandle* staff,
                          int32_t* x, int32_t* y);
  // The Edite palette's mode set (0 none); the Divers palette's choice (0 none) read and set.
  void (*setModeEdition)(int16_t mode);
  int16_t (*choixDivers)();
  void (*setChoixDivers)(int16_t choice);
  // The bar action kind the bar-line and jump palettes have chosen (0 none), and its
  // insertion at a score x of the staff's click (the action's index, or -1).
  int16_t (*choixBarre)();
  int32_t (*ajouteActionMesureClic)(DocumentPartition* doc, PorteeHandle staff, int32_t x);
  // The kinds of the marks the mark palettes give the next notes (at most max): their count.
  int32_t (*marquesChoisies)(int16_t* kinds, int32_t max);
  // A grace note added by the Duree palette's chord-note choice to event `event` of the staff
  // (-1: the event at the point) at a packed window point: its entry, or -1.
  int32_t (*ajouteNoteAccord)(DocumentPartition* doc, PorteeHandle staff, int32_t event, int32_t point, bool withUndo);
  // The dynamics kind the palettes have chosen (0 none), and the preview of a new mark of a kind
  // at the point the dynamics tool takes (packed), what was drawn in out; false when nothing.
  int32_t (*choixNuance)();
  bool (*apercuNuance)(PorteeHandle staff, int32_t kind, int32_t point, int32_t value, Rect* out);
  // The cursor and help of a script floating window under the mouse set by the window's
  // dialog: true when the window is one (default: false).
  bool (*curseurFenetreScript)(WindowPtr window);
  // The accidental the palettes give the next note, as the insertion hands it to the staff's
  // pitch callback (default: 0, none).
  uint8_t (*alterationChoisie)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsOutilsSouris(const RappelsOutilsSouris& rappels);
TableHooks TableRappelsOutilsSouris();
const RappelsOutilsSouris& RappelsSouris();
