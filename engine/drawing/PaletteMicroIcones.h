// The micro-icon palette beside a piano-roll group: fifteen tool icons and one swatch per
// track, their cells, the image kept on the group head and its drawing.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

constexpr int16_t NbIconesMicroPalette = 15;
// A tool icon: its code, its picture and its help item of string list 1026.
struct IconeMicroPalette {
  int16_t code;
  int16_t icone;
  int16_t aide;
};
extern const IconeMicroPalette TableIconesMicroPalette[NbIconesMicroPalette];

// The cell size of a staff H pixels high in a group of n: min(H / n, H / 15) within 8..32.
int16_t TailleCelluleMicroIcones(int32_t hauteur, int32_t n);
int16_t TailleMicroIcones(PorteeHandle staff);
// Cell 0..14 a tool icon, 15 + j the swatch of track j, on the staff's group head.
void RectMicroIcone(PorteeHandle staff, int16_t cell, int16_t size, Rect* out);
void RectPaletteMicroIcones(PorteeHandle staff, Rect* out);
// The cell of the head's palette that holds the window point, -1 when none.
int16_t CelluleMicroIconeAuPoint(PorteeHandle staff, Point pt);
// Over the piano-roll groups of the score that show their palette, in staff order: the first
// cell holding the point, *staff its group head; -1 in the page view or when none.
int16_t ChercheMicroIconeAuPoint(DocumentPartition* doc, Point pt, PorteeHandle* staff);
bool EstSurPaletteMicroIcones(DocumentPartition* doc, Point pt, PorteeHandle* staff);
// The code of the current tool: 10 while the Divers palette has a choice, else the edit mode.
int16_t OutilCourantMicroIcones();

// The group head's palette into the current port, built into its image when missing.
void DrawMicroIconPalette(PorteeHandle staff);
// Disposes the head's image; the same and the palette rectangle invalidated; for every
// piano roll of the document that shows its palette.
void OublieCacheMicroIcones(PorteeHandle staff);
void InvalidePaletteMicroIcones(PorteeHandle staff);
void InvalidePalettesMicroIconesDocument(DocumentPartition* doc);
// The palettes drawn once more at the end of playback, even those kept still while playing.
void RedessinePalettesFinLecture(DocumentPartition* doc);
