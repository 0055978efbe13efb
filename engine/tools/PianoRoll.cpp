#include "engine/tools/PianoRoll.h"

#include <algorithm>

#include "engine/layout/GeometrieMesures.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"

// Least form: the body is not drawn, each note is a plain bar over its extent; no edit action (0).
void DessineCorpsPianoRollVue(PorteeHandle, const Rect*, int32_t, const Rect*, int32_t, int32_t) {}
// Least form: the body is not drawn, each note is a plain bar over its extent; no edit action (0).
int32_t DessineSymbolePianoRollVue(PorteeHandle staff, int32_t x, int32_t, EvenementRecord* events, int32_t,
                                   int32_t n, int32_t count, int32_t, int16_t, int32_t, int32_t) {
  if (staff == nullptr || *staff == nullptr || events == nullptr || n < 0 || n >= count) return n + 1;
  PartitionHandle score = (*staff)->score;
  EvenementRecord e = events[n];
  int32_t debut = 0, fin = 0;
  if (score == nullptr || e.pitch < 0 || !GetBornesEvenementPianoRoll(staff, n, &debut, &fin)) return n + 1;
  const int32_t y = YHauteurPianoRoll(staff, debut, 0, &e, nullptr);
  const int32_t largeur = std::max(1, GetXOfTemps(score, fin) - GetXOfTemps(score, debut) - 1);
  const int32_t hauteur = std::max(1, static_cast<int32_t>(InterlignePortee(*staff)) - 1);
  auto c16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  const Rect barre{c16(y), c16(x), c16(y + hauteur), c16(x + largeur)};
  if (const int16_t couleur = GetCouleurEvenement(e); couleur > 0)
    PaletteForeColor(couleur);
  else
    SetCouleurNotesPortee(staff);
  PaintRect(&barre);
  SetCouleurPortee(staff);
  return n + 1;
}
// Least form: the body is not drawn, each note is a plain bar over its extent; no edit action (0).
int32_t ActionPianoRollVue(PorteeHandle, int32_t, int32_t, int32_t, char, EvenementRecord*, uint8_t*, int32_t*,
                           bool) {
  return 0;
}
// Least form: no key is drawn (false).
bool DessineTouchePianoRoll(PorteeHandle, int16_t) { return false; }

// Least form: answers as cancelled; the dialog is not shown.
bool DialogueReglagesPianoRoll(PorteeHandle) { return false; }
