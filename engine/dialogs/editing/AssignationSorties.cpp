// The assignment of output devices to instruments (dialog 1031) and the device chooser
// (dialog 1079).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/Peripheriques.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kMessageSansSortieAss = 16, kMessageNomInstrumentAss = 46, kMessageNomPrisAss = 145;
// Number of MIDI rows in the device list. Row 0 is the synthesizer, so the list has 13 rows and
// rows 1 to 12 stand for ports 0 to 11.
constexpr int16_t kLignesMidiAss = 12;
enum : int16_t { kAssOK = 1, kAssAnnuler = 2, kAssSorties = 3, kAssAssigne = 4, kAssInstruments = 5,
                 kAssTous = 6, kAssVerifie = 7 };

// Lists of the open dialog. They are kept here because the drawing callbacks receive only the
// dialog and an item number.
struct EtatAssignation {
  ListHandle sorties = nullptr;
  ListHandle instruments = nullptr;
};
EtatAssignation gAss;
void ResetAssignation() { gAss = EtatAssignation{}; }
[[maybe_unused]] const bool kAssignationReset = RegisterStateReset(StateLayer::kEngine, ResetAssignation);

void DessineSortiesAss(DialogPtr d, int16_t) { DessineListe(d, gAss.sorties); }
void DessineInstrumentsAss(DialogPtr d, int16_t) { DessineListe(d, gAss.instruments); }

bool LigneAssChoisie(ListHandle l, int16_t row) {
  Cell c{row, 0};
  return LGetSelect(false, &c, l);
}

// The hidden column of an instrument row: its slot index.
constexpr uint32_t CelluleSlot(int16_t row) { return (uint32_t{1} << 16) | static_cast<uint16_t>(row); }

// A row number is not a slot, since instruments out of service have no row; the slot is read back
// from the hidden column. Gives -1 for a missing list, a row out of range or an empty cell.
int16_t SlotLigne(ListHandle list, int16_t row) {
  if (list == nullptr || row < 0 || row >= NbLignesListe(list)) return -1;
  char t[256] = "";
  GetListeCelluleTexte(list, CelluleSlot(row), t);
  return t[0] != 0 ? static_cast<int16_t>(std::atoi(t)) : -1;
}

// Applies the chosen device to every selected instrument row; false when no device is chosen.
bool AppliquePortSelection(PartitionHandle score) {
  // No selected device row makes this fail, and the warning comes before the update block is
  // opened, so nothing has to be closed.
  OSType device = 0;
  int32_t port = 0;
  if (!SortieDeLigne(GetListeSelection(gAss.sorties), &device, &port)) {
    AvertissementStr(kMessageSansSortieAss);
    return false;
  }
  // Brackets all the assignments of the loop; a return added between the two calls would leave the
  // block open.
  DebutBlocageMaj(score);
  for (int16_t row = 0; row < NbLignesListe(gAss.instruments); ++row)
    if (LigneAssChoisie(gAss.instruments, row)) AssigneSortieInstrument(score, SlotLigne(gAss.instruments, row), device, port);
  FinBlocageMaj(score);
  return true;
}

void RenommeInstrumentAss(PartitionHandle score, int16_t slot) {
  char nom[81];
  std::snprintf(nom, sizeof nom, "%s", GetNomInstrumentBrut(score, slot));
  // Asks again until the name is free or the user cancels. The refused text stays in the buffer as
  // the starting point of the next try, and the score changes only after the loop.
  for (;;) {
    if (!AskText(GetChaineMessage(kMessageNomInstrumentAss), nom, sizeof nom)) return;
    if (FindInstrumentByName(score, nom, slot) < 0) break;
    AvertissementStr(kMessageNomPrisAss);
  }
  SetNomInstrument(score, slot, nom);
}

}  // namespace

// Rebuilds the rows from the score and selects the one for the given slot. With -1, or a slot not
// in service, no row is selected.
void RemplitListeInstruments(ListHandle list, PartitionHandle score, int16_t slot) {
  if (list == nullptr) return;
  // Drawing stays off while rows are removed and added, and comes back on before the scroll to the
  // selection.
  LSetDrawingMode(false, list);
  // A count of 0 removes all the rows.
  LDelRow(0, 0, list);
  int16_t choisie = -1;
  for (int16_t i = 0; score != nullptr && (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& r = (*score)->instruments[i];
    if (!r.enService) continue;
    char sortie[300], ligne[400];
    NomSortieInstrument(sortie, sizeof sortie, &r);
    std::snprintf(ligne, sizeof ligne, "%s, %s", GetNomInstrument(score, i), sortie);
    // The count before the addition is the index of the new row. If slots 0 and 2 are in service,
    // rows 0 and 1 carry the hidden numbers 0 and 2.
    const int16_t row = NbLignesListe(list);
    AjouteListeLigneConv(list, ligne);
    AjouteListeNombre(list, CelluleSlot(row), i);
    if (i == slot) choisie = row;
  }
  if (choisie >= 0) SetListeSelection(list, choisie);
  LSetDrawingMode(true, list);
  if (choisie >= 0) AutoScrollListe(list);
}

ListHandle CreeListeInstruments(DialogPtr dialog, PartitionHandle score, int16_t item, int16_t slot,
                                void (*draw)(DialogPtr, int16_t)) {
  ListHandle list = CreeListeItem(dialog, item, draw, nullptr, nullptr, nullptr, nullptr);
  RemplitListeInstruments(list, score, slot);
  return list;
}

int16_t GetInstrumentSelectionne(ListHandle list) {
  return list != nullptr ? SlotLigne(list, GetListeSelection(list)) : -1;
}

// Inverse of SortieDeLigne: MIDI port 3 is row 4. A port outside 0 to 11 falls back to the first
// MIDI row, and another device to row 0.
int16_t LigneDeSortie(OSType device, int32_t port) {
  if (device == FourCC("midi")) return static_cast<int16_t>(1 + (port >= 0 && port < kLignesMidiAss ? port : 0));
  return 0;
}

// A row of -1, meaning no selection, returns false and leaves both outputs as they were.
bool SortieDeLigne(int16_t row, OSType* device, int32_t* port) {
  if (row < 0 || row > kLignesMidiAss) return false;
  *device = row == 0 ? FourCC("obsn") : FourCC("midi");
  *port = row == 0 ? 0 : row - 1;
  return true;
}

// Stores the list in the shared state as well as returning it, because the drawing callback finds
// it there. Both dialogs use the same item number for it.
ListHandle CreeListePeripheriques(DialogPtr d, OSType device, int32_t port) {
  gAss.sorties = CreeListeItem(d, kAssSorties, DessineSortiesAss, nullptr, nullptr, nullptr, nullptr);
  if (gAss.sorties == nullptr) return nullptr;
  for (int16_t row = 0; row <= kLignesMidiAss; ++row) {
    OSType code = 0;
    int32_t p = 0;
    SortieDeLigne(row, &code, &p);
    char nom[300];
    NomPortSortie(nom, sizeof nom, code, p);
    AjouteListeLigneConv(gAss.sorties, nom);
  }
  SetListeSelection(gAss.sorties, LigneDeSortie(device, port));
  LSetDrawingMode(true, gAss.sorties);
  return gAss.sorties;
}

bool DialogueChoixSortie(OSType* device, int32_t* port) {
  if (device == nullptr || port == nullptr) return false;
  DialogPtr d = OuvreDialog(1079);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kAssOK);
  SetDialogCancelItem(d, kAssAnnuler);
  CreeListePeripheriques(d, *device, *port);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kAssOK || item == kAssAnnuler) break;
    if (item == kAssSorties && gAss.sorties != nullptr) {
      Point ou{};
      GetMouse(&ou);
      // A true result from the list click closes the dialog as OK does.
      if (ClicListe(gAss.sorties, kAssSorties, false, ou)) {
        item = kAssOK;
        break;
      }
    }
  }
  bool ok = false;
  OSType code = 0;
  int32_t p = 0;
  if (gAss.sorties != nullptr && SortieDeLigne(GetListeSelection(gAss.sorties), &code, &p)) {
    *port = p;
    if (item == kAssOK) {
      *device = code;
      ok = true;
    }
  }
  if (gAss.sorties != nullptr) DisposeListe(&gAss.sorties);
  gAss.sorties = nullptr;
  FermeDialog(d);
  return ok;
}

bool DialogueAssignationInstruments(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialog(1031);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kAssOK);
  SetDialogCancelItem(d, kAssAnnuler);
  // The device every used instrument shares, else the synthesizer.
  OSType device = FourCC("obsn");
  int32_t port = 0;
  // Looks for one device and port shared by the instruments in service. Two of them on MIDI ports
  // 0 and 1 clear the second flag.
  bool premier = true, communs = true;
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& r = (*score)->instruments[i];
    if (!r.enService) continue;
    if (premier) {
      device = r.source;
      port = r.port;
      premier = false;
    } else if (r.source != device || r.port != port) {
      communs = false;
    }
  }
  // The first flag is still set when no instrument is in service; that case and mixed devices both
  // preselect the synthesizer.
  if (!communs || premier) {
    device = FourCC("obsn");
    port = 0;
  }
  CreeListePeripheriques(d, device, port);
  gAss.instruments = CreeListeInstruments(d, score, kAssInstruments, -1, DessineInstrumentsAss);
  // Everything starts selected, so choosing a device and pressing OK assigns it to all the
  // instruments listed.
  if (gAss.instruments != nullptr) SelectTouteListe(gAss.instruments);
  // Set once a device has been applied, so the caller still gets true if the dialog is then
  // cancelled.
  bool assigne = false;
  int16_t item = 0;
  for (;;) {
    // Worked out again on each turn, because the last click may have changed either selection. It
    // governs both the Assign button and what OK does.
    const bool pret = gAss.sorties != nullptr && GetListeSelection(gAss.sorties) >= 0 && gAss.instruments != nullptr &&
                      NbSelectionsListe(gAss.instruments) > 0;
    ActiveItem(d, kAssAssigne, pret ? 1 : 0);
    item = DialogueModal(d);
    if (item <= 0 || item == kAssAnnuler) break;
    if (item == kAssOK) {
      if (pret && AppliquePortSelection(score)) assigne = true;
      break;
    }
    Point ou{};
    if (item == kAssSorties && gAss.sorties != nullptr) {
      GetMouse(&ou);
      ClicListe(gAss.sorties, kAssSorties, false, ou);
    } else if (item == kAssInstruments && gAss.instruments != nullptr) {
      GetMouse(&ou);
      if (ClicListe(gAss.instruments, kAssInstruments, true, ou)) {
        const int16_t slot = GetInstrumentSelectionne(gAss.instruments);
        if (slot < 0) {
          EngineBigBadError("SASSINST", 2);
          continue;
        }
        RenommeInstrumentAss(score, slot);
        // The row texts contain the names, so the list is rebuilt after a rename, with the same
        // instrument selected again.
        RemplitListeInstruments(gAss.instruments, score, slot);
        DessineListe(d, gAss.instruments);
      }
    } else if (item == kAssAssigne && pret) {
      if (AppliquePortSelection(score)) assigne = true;
      RemplitListeInstruments(gAss.instruments, score, -1);
      // With no instrument selected the ready test fails on the next turn, so an OK right after
      // Assign closes without assigning a second time.
      DeselectTouteListe(gAss.instruments);
      DessineListe(d, gAss.instruments);
    } else if (item == kAssTous && gAss.instruments != nullptr) {
      SelectTouteListe(gAss.instruments);
      DessineListe(d, gAss.instruments);
    } else if (item == kAssVerifie && gAss.sorties != nullptr) {
      OSType code = 0;
      int32_t p = 0;
      ValideSortieSon(&code, &p);
      // Only moves the selection in the device list; instruments change later, through Assign or
      // OK. A MIDI result selects the first MIDI row whatever its port.
      SetListeSelection(gAss.sorties, LigneDeSortie(code, code == FourCC("midi") ? 0 : p));
      DessineListe(d, gAss.sorties);
    }
  }
  // The lists go before the dialog that holds them, and the state is then emptied so that no
  // callback finds an old handle.
  if (gAss.sorties != nullptr) DisposeListe(&gAss.sorties);
  if (gAss.instruments != nullptr) DisposeListe(&gAss.instruments);
  gAss = EtatAssignation{};
  FermeDialog(d);
  return assigne;
}
