// The chooser of the instruments taken from another score (dialog 1150) and the question of a
// clashing name (alert 200).
#include <cstring>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/files/ImportInstruments.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum : int16_t { kImportOK = 1, kImportAnnuler = 2, kImportListe = 3, kImportEcoute = 4 };
constexpr int16_t kDialogueChoixInstruments = 1150;
constexpr int16_t kAlerteConflitInstrument = 200;
constexpr int16_t kIconeBatterieImport = 90;
constexpr int16_t kHauteurEcouteImport = 48;
constexpr int32_t kDureeEcouteImport = 40320;

// Shared with the list's drawing callbacks, which are not given the score. The list belongs to
// this dialog and is disposed with it; the source is the caller's and is merely forgotten.
struct EtatChoixImport {
  ListHandle liste = nullptr;
  PartitionHandle source = nullptr;
};
EtatChoixImport gChoixImport;
void ResetChoixImport() { gChoixImport = EtatChoixImport{}; }
[[maybe_unused]] const bool kChoixImportReset = RegisterStateReset(StateLayer::kEngine, ResetChoixImport);

// The hidden column of a row: the source's slot.
constexpr uint32_t CelluleSlotImport(int16_t row) { return (uint32_t{1} << 16) | static_cast<uint16_t>(row); }

void DessineListeChoixImport(DialogPtr d, int16_t) { DessineListe(d, gChoixImport.liste); }

// A row: its text without the kind letter, 16 pixels in, the drum icon before a drum's.
void DessineLigneChoixImport(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle list) {
  // The high 16 bits of a cell are its column, so the hidden column is never painted: the slot of
  // row 3 sits in cell 0x10003, whose column is 1, and returns here.
  if ((message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr || (cell >> 16) != 0) return;
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  if ((*list)->drawingOn) DessineCelluleListe(list, cell, selected);
  ForeColor(kBlackColor);
  char texte[256] = "";
  GetListeCelluleTexte(list, cell, texte);
  Rect r = *rect;
  r.left = static_cast<int16_t>(r.left + 16);
  // The first character is the kind letter, tested below for the drum icon. An empty text has none
  // to skip, and stepping past it would read beyond its end.
  DessineTexteCoupe(texte[0] != 0 ? texte + 1 : texte, &r);
  if (texte[0] == 'B') DessineIcone32(kIconeBatterieImport, rect->left, rect->top);
  RestaurePoliceInterface(&police);
}

// Turns a visible row into the source's slot. A negative row, as when nothing is selected, or one
// past the end gives -1.
int16_t SlotLigneImport(int16_t row) {
  if (row < 0 || row >= NbLignesListe(gChoixImport.liste)) return -1;
  return GetListeCelluleVal(gChoixImport.liste, CelluleSlotImport(row));
}

void EcouteChoixImport(DialogPtr d) {
  const int16_t slot = SlotLigneImport(GetListeSelection(gChoixImport.liste));
  if (slot < 0 || gChoixImport.source == nullptr || slot >= (*gChoixImport.source)->instrumentCount) return;
  StoppeLecture(0, 0);
  HiliteItem(d, kImportEcoute, true);
  EcouteNote(&(*gChoixImport.source)->instruments[slot], kHauteurEcouteImport, kDureeEcouteImport, true);
  HiliteItem(d, kImportEcoute, false);
}

// Collects the slots of the selected rows in list order, closed by -1. Rows holding slots 2 and 5
// give 2, 5, -1, which is 6 bytes; no selection gives the lone -1. The result is null if the
// memory cannot be had.
Handle ListeChoisieImport() {
  std::vector<int16_t> slots;
  for (int16_t row = 0; row < NbLignesListe(gChoixImport.liste); ++row) {
    Cell c{row, 0};
    if (LGetSelect(false, &c, gChoixImport.liste)) slots.push_back(SlotLigneImport(row));
  }
  slots.push_back(-1);
  Handle h = IxelNewHandle(static_cast<int32_t>(slots.size() * sizeof(int16_t)), FourCC("tidx"));
  if (h != nullptr) std::memcpy(*h, slots.data(), slots.size() * sizeof(int16_t));
  return h;
}

}  // namespace

// Returns a new handle that passes to the caller, or null on cancel or failure. OK with nothing
// selected is different: it gives a list holding just the closing -1.
Handle ChoixInstrumentsImport(PartitionHandle source, bool dragSelection) {
  if (source == nullptr || *source == nullptr) return nullptr;
  DialogPtr d = OuvreDialog(kDialogueChoixInstruments);
  if (d == nullptr) return nullptr;
  SetDialogDefaultItem(d, kImportOK);
  SetDialogCancelItem(d, kImportAnnuler);
  gChoixImport.source = source;
  gChoixImport.liste = CreeListeItem(d, kImportListe, DessineListeChoixImport, DessineLigneChoixImport, nullptr, nullptr, nullptr);
  if (gChoixImport.liste == nullptr) {
    FermeDialog(d);
    gChoixImport = EtatChoixImport{};
    return nullptr;
  }
  // Drawing is off while the rows are added, so the list is not repainted for each of them.
  LSetDrawingMode(false, gChoixImport.liste);
  for (int16_t i = 0; (*source)->instruments != nullptr && i < (*source)->instrumentCount; ++i) {
    // Unused slots get no row, so row and slot numbers drift apart: with slot 1 unused, slot 2
    // lands on row 1. That is why each row stores its slot in the hidden column.
    if (!(*source)->instruments[i].enService) continue;
    char ligne[400];
    TexteLigneInstrument(source, i, ligne, sizeof ligne);
    // The count taken before the addition is the index of the new row, used for both its text and
    // its slot.
    const int16_t row = NbLignesListe(gChoixImport.liste);
    AjouteListeTexteConv(gChoixImport.liste, static_cast<uint16_t>(row), ligne);
    AjouteListeNombre(gChoixImport.liste, CelluleSlotImport(row), i);
  }
  LSetDrawingMode(true, gChoixImport.liste);
  // A drag extends the selection, every dragged row taking the first one's state.
  if (dragSelection) (*gChoixImport.liste)->selectionFlags = 0x44;
  HiliteItem(d, kImportEcoute, false);
  // Listening needs a selected row, so the button stays off until a click in the list leaves one
  // selected.
  ActiveItem(d, kImportEcoute, false);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kImportOK || item == kImportAnnuler) break;
    if (item == kImportListe) {
      Point ou{};
      GetMouse(&ou);
      const bool double_ = ClicListe(gChoixImport.liste, kImportListe, true, ou);
      ActiveItem(d, kImportEcoute, GetListeSelection(gChoixImport.liste) >= 0);
      // A double click stands for OK, but not when it leaves no row selected.
      if (double_ && GetListeSelection(gChoixImport.liste) >= 0) {
        item = kImportOK;
        break;
      }
    } else if (item == kImportEcoute) {
      EcouteChoixImport(d);
    }
  }
  // The selection lives in the list, so it has to be read before the list is disposed and the
  // shared state cleared.
  Handle resultat = item == kImportOK ? ListeChoisieImport() : nullptr;
  DisposeListe(&gChoixImport.liste);
  FermeDialog(d);
  gChoixImport = EtatChoixImport{};
  return resultat;
}

int16_t AlerteConflitInstrument(const char* name) {
  // The alert's items: 1 keep (Return), 2 cancel (Escape), 3 replace, 4 keep all, 5 replace all.
  static constexpr int16_t kReponses[] = {1, 3, 1, 2, 4, 5};
  const int16_t item = EngineAlerteRessource(kAlerteConflitInstrument, name != nullptr ? name : "");
  // The table is indexed by item, its entry 0 being a filler: item 3, replace, returns 2 and item
  // 1, keep, returns 3. A number outside 1 to 5 returns 1, the same answer as cancel.
  return item >= 1 && item <= 5 ? kReponses[item] : 1;
}
