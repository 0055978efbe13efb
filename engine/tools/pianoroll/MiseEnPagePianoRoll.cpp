/*
 * Lays out piano-roll groups and switches a score between plain staves and the roll. The group
 * layout gives the members one kind, then derives their vertical measures from a single height,
 * the pitch range times the row spacing. The document layout resets zoom and view, runs the group
 * layout once per group head and evens out the measures. The command at the end converts runs of
 * plain staves, calling the document layout after each run, or turns the roll back when it finds
 * no plain staff.
 */
#include "engine/tools/pianoroll/MiseEnPagePianoRoll.h"

#include <algorithm>

#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"

namespace {

// Tells which staves a run may hold; a staff of another kind ends the run.
bool PlaneOuTablature(PorteeHandle s) { return (*s)->kind == TypePorteeNotation || (*s)->kind == TypePorteeTablature; }

// Dynamics stand at the top of the track's rows; the kind-22 text gets smaller.
void PlaceNuances(PorteeHandle staff, int32_t a) {
  if ((*staff)->dynamics == nullptr || (*staff)->dynamicsCount <= 0) return;
  NuanceRecord* n = reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics);
  for (int16_t i = 0; i < (*staff)->dynamicsCount; i++) {
    // The height is read before the top is overwritten, so the box moves without changing size.
    // The new top doesn't depend on the old one, so laying out twice gives the same place.
    const int32_t hauteur = n[i].AreaBottom - n[i].AreaTop;
    n[i].AreaTop = 16 - a / 2;
    n[i].AreaBottom = n[i].AreaTop + hauteur;
    if (n[i].Type == 22) {
      n[i].titleStyle.size = 8;
      n[i].EchelleNuance = 30;
    }
  }
}

}  // namespace

void MiseEnPageGroupePianoRoll(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  const int32_t kind = (*tete)->kind;
  // Members take the head's kind first, since the height below is worked out from the head alone
  // and applied to them all.
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s))
    if ((*s)->kind != kind) SetTypePortee(s, kind);
  PlageSurAmbitus(tete);
  AttribueCouleursGroupe(tete);
  const float interligne = (*tete)->metriquesVue.echelle;
  const int32_t a = static_cast<int32_t>(static_cast<float>((*tete)->pitchHigh - (*tete)->pitchLow) * interligne + 12);
  // Each track here has a band of its own in the stack of staves, so every track takes the
  // values the head's band has (k = 0) rather than k bands further down.
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    SetHauteurPortee(s, a + 106);
    SetLigneBasePortee(s, a / 2 + 28);
    SetYParoles(s, a + 28);
    // The margin is stored in 16 bits, so it is clamped before the cast; a very tall range would
    // otherwise wrap round.
    SetMargePortee(s, static_cast<int16_t>(std::clamp(a + 42, 0, 32767)));
    if ((*s)->shown) PlaceNuances(s, a);
    AttribueCouleurPiste(s);
  }
}

void MiseEnPagePianoRoll(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  SetViewZoom(score, 72.0f);
  SetVueMode(score, 0);
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle s = (*score)->staves[i];
    // Only heads pass, because the group layout walks the members itself; without this test a
    // group of three would be laid out three times.
    if (s == nullptr || (*s)->kind != TypePorteePianoRoll || GetTeteGroupePortee(s) != s) continue;
    MiseEnPageGroupePianoRoll(s);
  }
  for (int16_t m = 0; m < (*score)->measureCount; m++) {
    SetDecalageNotesMesure(score, m, 0);
    SetEspaceFinMesure(score, m, 0);
    SetLargeurMesureBrute(score, m, 4000);
  }
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
}

bool BasculePianoRoll(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return false;
  // Tempo staves first go to the end, so that the plain staves around them form one run.
  for (int16_t i = 0, restants = (*score)->staffCount; i < restants;) {
    PorteeHandle s = (*score)->staves[i];
    if (s != nullptr && (*s)->kind == TypePorteeTempo) {
      // The next staff slides into slot i, so i stays put, and restants shrinks so that the moved
      // staff isn't met again. Plain, tempo, plain becomes plain, plain, tempo, and the loop stops
      // at 2.
      DeplacePortee(score, s, static_cast<int16_t>((*score)->staffCount - 1));
      restants--;
    } else {
      i++;
    }
  }
  bool premier = true;
  for (int16_t i = 0; i < (*score)->staffCount;) {
    if (!PlaneOuTablature((*score)->staves[i])) {
      i++;
      continue;
    }
    // The run covers staves i to fin inclusive; a lone plain staff makes a run of one, with fin
    // equal to i.
    int16_t fin = i;
    while (fin + 1 < (*score)->staffCount && PlaneOuTablature((*score)->staves[fin + 1])) fin++;
    // The question and the undo step come once, before the first run is converted; later runs fall
    // under the same step.
    if (premier) {
      if (!ConfirmeMessageFenetreDevant(720)) return false;
      EngineRememberUndoStep(doc, 512, 206, 0);
      premier = false;
    }
    (*score)->firstSelectedStaff = i;
    (*score)->lastSelectedStaff = fin;
    // The kinds change before the grouping, which works on the selected range i to fin set just
    // above.
    for (int16_t k = i; k <= fin; k++) SetTypePortee((*score)->staves[k], TypePorteePianoRoll);
    GroupePorteesSelection(doc, false);
    MiseEnPagePianoRoll(doc);
    i = static_cast<int16_t>(fin + 1);
  }
  if (!premier) {
    (*score)->lastSelectedStaff = 0;
    return true;
  }
  // Reached only when no run was found: in a score mixing plain and piano-roll staves, the plain
  // ones are converted first, and only the next call turns the roll back.
  bool roll = false;
  for (int16_t i = 0; i < (*score)->staffCount; i++) roll |= (*(*score)->staves[i])->kind == TypePorteePianoRoll;
  if (!roll) return false;
  EngineRememberUndoStep(doc, 512, 225, 0);
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind != TypePorteePianoRoll) continue;
    // Each roll staff comes back as notation, so a tablature staff converted earlier doesn't
    // regain its kind here.
    SetTypePortee(s, TypePorteeNotation);
    (*s)->layoutValues[1] = 6.0f;
    (*s)->fichier.SymbolDefaultSize = 72;
    (*s)->pianoRoll.rollRowLineColour.enabled = 0;
    (*s)->pianoRoll.rollFillWhite.enabled = 0;
    (*s)->pianoRoll.limiteBasse = 0;
    (*s)->pianoRoll.limiteHaute = 4;
    InitMiseEnPagePortee(s);
  }
  // The range spans the whole score, not just the staves changed above.
  if ((*score)->staffCount > 0) DegroupePortees(doc, 0, static_cast<int16_t>((*score)->staffCount - 1), false);
  (*score)->lastSelectedStaff = 0;
  return true;
}
