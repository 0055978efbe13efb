/*
 * Turns a click on a piano-roll group's icon palette into a tool or track action, then redraws the
 * palette at once. ClicGroupePianoRoll resolves the point to a cell number: cells below
 * NbIconesMicroPalette go to ClicOutil, the others count the group's staves from its head and go
 * to ClicPastille. Either way the staff selection is then realigned on the active tracks. The edit
 * mode is kept behind RappelsSouris.
 */
#include "engine/tools/click/PalettePianoRoll.h"

#include "engine/drawing/PaletteMicroIcones.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/PistesPianoRoll.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/tools/AmbitusPianoRoll.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// Follows the group's chain j times: 0 gives the head itself, a j past the last track gives null,
// which callers must test.
PorteeHandle Piste(PorteeHandle tete, int32_t j) {
  PorteeHandle s = tete;
  for (int32_t k = 0; k < j && s != nullptr; ++k) s = GetPorteeSuivanteGroupe(s);
  return s;
}

// The staff selection spans the group's active tracks.
void AjusteSelectionPistes(PorteeHandle tete) {
  PartitionHandle score = (*tete)->score;
  if (score == nullptr) return;
  int16_t premier = -1, dernier = -1;
  // The selection is one range, so inactive tracks between two active ones fall inside it: with
  // staves 2, 3, 4 and only 2 and 4 active, it becomes 2 to 4. With no active track it stays as it
  // was.
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    if ((*s)->groupRole != RoleGroupeActif) continue;
    if (premier < 0) premier = (*s)->index;
    dernier = (*s)->index;
  }
  if (premier < 0) return;
  (*score)->firstSelectedStaff = premier;
  (*score)->lastSelectedStaff = dernier;
}

void InvalideZone(DocumentPartition* doc) {
  if (doc != nullptr && doc->window != nullptr) InvalPortRect(&doc->window->window.port, &doc->rectVue);
}

// A press on swatch k: double click, drag onto another track's swatch, or plain click.
void ClicPastille(DocumentPartition* doc, PorteeHandle tete, PorteeHandle piste) {
  if (GetExtraClicks() > 0) {
    InstrumentDialog(doc, piste, 0, 0, nullptr);
    return;
  }
  Point p{};
  GetMouse(&p);
  while (StillDownWait(&p)) {}
  const int16_t s = TailleMicroIcones(tete);
  PorteeHandle cible = nullptr;
  const int16_t cell = ChercheMicroIconeAuPoint(doc, Point{static_cast<int16_t>(p.v - s / 2), p.h}, &cible);
  // A release off the swatches leaves this null, and one on the pressed swatch gives piste again;
  // both count as a plain click.
  PorteeHandle autre = cell >= NbIconesMicroPalette && cible != nullptr ? Piste(cible, cell - NbIconesMicroPalette) : nullptr;
  if (autre != nullptr && autre != piste) {
    EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40009), 122, 1);
    DeplacePortee((*piste)->score, piste, (*autre)->index);
  } else {
    ActiveSeulePorteeGroupe(piste);
  }
}

void ClicOutil(DocumentPartition* doc, PorteeHandle tete, int16_t cell) {
  const int16_t code = TableIconesMicroPalette[cell].code;
  switch (code) {
    case 103: {
      const bool on = (*tete)->valueView != 1;
      SetModeValeursGroupe(tete, on);
      if (on) RappelsSouris().setModeEdition(1);
      break;
    }
    case 101:
      (*tete)->pianoRoll.rollFreeTime = (*tete)->pianoRoll.rollFreeTime ? 0 : 1;
      CopieReglagesPianoRollGroupe(tete);
      break;
    case 100:
      AjoutePistePianoRoll(doc, tete);
      break;
    case 102:
      ActiveToutesPorteesGroupe(tete);
      break;
    default:
      ChoisitModeMicroIcones(code);
      break;
  }
}

}  // namespace

void ChoisitModeMicroIcones(int16_t c) {
  const RappelsOutilsSouris& r = RappelsSouris();
  if (c == 10)
    r.setChoixDivers(r.choixDivers() != 0 ? 0 : 1);
  else
    r.setChoixDivers(0);
  // Choosing 10 from mode 0 sets the Divers choice and mode 10; choosing 10 again clears both.
  // Choosing 3 while in mode 10 clears the choice and goes straight to mode 3.
  r.setModeEdition(r.modeEdition() == c ? int16_t{0} : c);
}

void ClicGroupePianoRoll(DocumentPartition* doc, PorteeHandle staff, Point pt, bool menu) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (doc == nullptr || tete == nullptr || !(*tete)->pianoRoll.rollShowPalette) return;
  const int16_t cell = CelluleMicroIconeAuPoint(tete, pt);
  if (cell < 0) return;
  if (cell >= NbIconesMicroPalette) {
    PorteeHandle piste = Piste(tete, cell - NbIconesMicroPalette);
    if (piste == nullptr) return;
    // The track menu is not built yet: Shift or the second button does nothing.
    if (menu) return;
    ClicPastille(doc, tete, piste);
    InvalideZone(doc);
  } else {
    ClicOutil(doc, tete, cell);
  }
  // The head is fetched again because the action may have moved a staff or added a track.
  tete = GetTeteGroupePortee(staff);
  AjusteSelectionPistes(tete);
  InvalidePaletteMicroIcones(tete);
  if (doc->window == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDocument(doc);
  DrawMicroIconPalette(tete);
  SetPort(avant);
}
