/*
 * Finds the lowest and highest pitch sounded in a staff group, grace notes included, and draws
 * them as two notes joined by a line. The drawing scans the group only when the staff's cached
 * range is not marked as filled, so the mark has to be cleared after an edit for the new range to
 * show. The last function gives one staff's kind to its whole group.
 */
#include "engine/stafftypes/StaffTypes.h"

#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/TetesSilences.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPen.h"

using namespace acces_evenements;

namespace {

// The two tests are independent because the first pitch has to move both bounds: a lone 60 brings
// low down from 9999 and high up from -1.
void Compte(int32_t pitch, int16_t* low, int16_t* high) {
  if (pitch < *low) *low = static_cast<int16_t>(pitch);
  if (pitch > *high) *high = static_cast<int16_t>(pitch);
}

}  // namespace

void GetAmbitusGroupe(PorteeHandle staff, int16_t* low, int16_t* high) {
  *low = 9999;
  *high = -1;
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    const int32_t n = Nb(s);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t p = Evts(s)[i].pitch;
      // A negative pitch would become the low bound. Skipping it also skips any graces attached to
      // it.
      if (p < 0) continue;
      Compte(p, low, high);
      const ObjetPortee* o = GetObjetSymbole(s, i);
      if (o == nullptr) continue;
      const Appogiature* graces = AppogiaturesLues(o);
      for (int k = 0; k < kAppogiaturesObjet; ++k) {
        const Appogiature& a = graces[k];
        // The first unused slot ends the list, so a used slot after it is not counted.
        if (a.used == 0) break;
        // A grace is stored relative to its main note: an offset of -2 on pitch 60 counts as 58.
        Compte(p + a.PitchOffset, low, high);
      }
    }
  }
}

void DessineAmbitusGroupe(PartitionHandle score, PorteeHandle staff, int16_t x) {
  if (score == nullptr || staff == nullptr || !(*staff)->fichier.IsAmbitusEnabled) return;
  if (!(*staff)->ambitusCached) {
    int16_t low, high;
    GetAmbitusGroupe(staff, &low, &high);
    (*staff)->ambitusLow = low;
    (*staff)->ambitusHigh = high;
    (*staff)->ambitusCached = 1;
  }
  const int16_t low = (*staff)->ambitusLow, high = (*staff)->ambitusHigh;
  // A group without notes leaves 9999 and -1, and a single pitch leaves equal bounds; neither has
  // a range to draw.
  if (low >= high) return;
  SetCouleurNotesPortee(staff);
  const int16_t gap = (*score)->ambitusHalfGap;
  const int32_t yl = DessineNoteAmbitus(staff, static_cast<int16_t>(x - gap), low);
  const int32_t yh = DessineNoteAmbitus(staff, static_cast<int16_t>(x + gap), high);
  PenNormal();
  const int16_t style = static_cast<int16_t>((*score)->ambitusLineStyle == 0 ? 5 : (*score)->ambitusLineStyle);
  int32_t e = (*score)->ambitusLineThickness;
  // Halved before the offsets below are derived, so a thickness of 12 counts as 6 for the end
  // points as well as for the line.
  if (style == 5) e /= 2;
  const float ls = InterligneEcranPortee(staff);
  const int32_t f = static_cast<int32_t>(static_cast<float>(e / 12) + 0.5f * ls);
  const int32_t x1 = x - gap + f, x2 = x + gap + f;
  // The line starts one line space above the low note and ends one below the high note, so it does
  // not run through the heads.
  const int32_t y1 = static_cast<int32_t>(static_cast<float>(yl) - ls) - DocToScreen(e / 6);
  const int32_t y2 = static_cast<int32_t>(static_cast<float>(yh) + ls);
  DessineCourbeLiaisonMiroir(style, x1, y1, x2, y2, (x1 + x2) / 2, 0.0f, (y1 + y2) / 2, DocToScreen(e));
}

void PropageTypeGroupe(PorteeHandle staff) {
  if (staff == nullptr) return;
  const int32_t kind = (*staff)->kind;
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s))
    SetTypePortee(s, kind);
}
