#include "engine/chords/MarquesTablature.h"

// Least form: draws nothing; a fretted tab draws its marks with its figures (slot 4, placed by slot
//   26), but this observer's callers (a mark set on a chord note, the mark palette's preview) get
//   nothing.
void DessineMarqueTablature(PorteeHandle, const EvenementRecord*, int32_t, const MarqueRecord*) {}

bool EstMarqueGuitare(int32_t kind) { return kind >= 1 && kind <= 11; }
