/*
 * Keeps a ring of undo steps per document and moves through it. Recording empties the slot at
 * undoSlot, discards the redo steps and captures the score there; with multiple undo the index
 * then moves on, undo restores the slot before it and redo the slot at it. Without multiple undo
 * the index stays and one slot toggles between undo and redo. Recording, undo and redo first go to
 * the head of the window group, so its panes share one ring. The selection of each step is kept
 * beside the ring, keyed by slot address.
 */
#include "workspace/Workspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/editing/EtapesAnnulation.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/TableMesures.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Slots allocated per ring, whatever the preferred size. The index wraps at the preferred size, so
// with 8 only slots 0 to 7 hold steps.
constexpr int16_t kCapacite = 64;
constexpr int16_t kListeNoms = 1002;     // step names, item = kind
constexpr int16_t kListeMenus = 1008;    // Undo, Redo, cannot undo, cannot redo
constexpr int16_t kMessageMemoire = 403;
constexpr int16_t kMessageEffacer = 544;
constexpr int16_t kMessagePortee = 721;
constexpr int32_t kTailleLibelleEtape = 64;

// Change these through SetPreferencesAnnulation, which also tells the engine and clears the rings
// that a new size or mode would no longer fit.
PreferencesAnnulation gPreferences;
// Documents that hold a ring, so that a change of the preferences can clear them.
std::vector<DocumentPartition*> gAvecHistorique;
// The caret and selection of the score when each step was recorded, by slot: undoing a step
// puts them back (and keeps the present ones for its redo).
std::map<const EtapeAnnulation*, SelectionSauvee> gCurseurs;
// The documents are forgotten, not freed: each is its window's.
void ResetHistoriqueAnnulation() {
  gPreferences = PreferencesAnnulation{};
  gAvecHistorique.clear();
  gCurseurs.clear();
}

// The key is the slot's address, not its index, so slots of different documents never share an
// entry.
void RetientCurseur(DocumentPartition* doc, const EtapeAnnulation* slot) {
  if (doc->currentScore != nullptr) gCurseurs[slot] = SauveSelection(doc->currentScore);
}
[[maybe_unused]] const bool kHistoriqueAnnulationReset = RegisterStateReset(StateLayer::kUpper, ResetHistoriqueAnnulation);

// A document without a group head stands for itself, and null stays null, so callers test for null
// after this call.
DocumentPartition* Racine(DocumentPartition* doc) {
  return doc != nullptr && doc->groupHead != nullptr ? doc->groupHead : doc;
}

int16_t N() { return static_cast<int16_t>(gPreferences.nombre); }
bool Multiples() { return gPreferences.multiples; }
// This and Suivant wrap at the preferred size, not at the 64 allocated: with 8 slots, 7 comes
// before 0 and 0 comes after 7.
int16_t Precedent(int16_t i) { return i <= 0 ? static_cast<int16_t>(N() - 1) : static_cast<int16_t>(i - 1); }
int16_t Suivant(int16_t i) { return i + 1 >= N() ? 0 : static_cast<int16_t>(i + 1); }

// The document's 64 slots, made cleared on first use; null when memory is short.
EtapeAnnulation* Anneau(DocumentPartition* doc) {
  if (doc->undoSlots != nullptr) return doc->undoSlots;
  auto* slots = reinterpret_cast<EtapeAnnulation*>(
      IxelNewPtrClear(kCapacite * static_cast<int32_t>(sizeof(EtapeAnnulation)), FourCC("unpr")));
  if (slots == nullptr) return nullptr;
  for (int16_t i = 0; i < kCapacite; ++i) VideEtapeAnnulation(&slots[i]);
  doc->undoSlots = slots;
  doc->undoSlotCount = kCapacite;
  doc->undoSlot = 0;
  // Listed here so that ClearAllUndoHistories finds the ring; ClearUndoHistory takes the document
  // out again.
  gAvecHistorique.push_back(doc);
  return slots;
}

// The slot a label acts on: the last recorded step.
EtapeAnnulation* DerniereEtape(DocumentPartition* doc) {
  doc = Racine(doc);
  if (doc == nullptr || doc->undoSlots == nullptr) return nullptr;
  // With multiple undo the index already stands past the last recorded step: index 3 gives slot 2,
  // and index 0 gives the last slot of the ring. A single step stays at the index itself.
  const int16_t i = Multiples() ? Precedent(doc->undoSlot) : doc->undoSlot;
  return &doc->undoSlots[i];
}

// At most 63 bytes of text, never cutting a UTF-8 sequence.
void CopieLibelle(char* dst, const std::string& text) {
  size_t n = std::min<size_t>(text.size(), kTailleLibelleEtape - 1);
  // text[n] is the first byte left out. If it continues a sequence, n goes back to the lead byte,
  // which is then left out too: with a two-byte letter at bytes 62 and 63, n goes from 63 to 62.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(dst, text.data(), n);
  dst[n] = 0;
}

// " <staff> '<name>'", empty for a staff without a name.
std::string DescriptionPortee(PorteeHandle staff) {
  if (staff == nullptr) return "";
  std::string nom = StyledTextPlainPart((*staff)->name);
  if (nom.empty()) return "";
  if (nom.size() > 254) nom.resize(254);
  // The leading space is needed because TexteEtape joins the label to the step's name without one.
  return std::string(" ") + GetChaineMessage(kMessagePortee) + " '" + nom + "'";
}

// Looks at all 64 slots. The ring must exist: callers check undoSlots or come from PrepareEtape.
void VideRedo(DocumentPartition* doc) {
  for (int16_t k = 0; k < kCapacite; ++k)
    if (doc->undoSlots[k].state == EtapeRefaire) VideEtapeAnnulation(&doc->undoSlots[k]);
}

// Slot i cleared, and with it every redo step: a new change discards them.
EtapeAnnulation* PrepareEtape(DocumentPartition* doc) {
  EtapeAnnulation* slots = Anneau(doc);
  if (slots == nullptr) return nullptr;
  if (doc->undoSlot < 0 || doc->undoSlot >= N()) doc->undoSlot = 0;
  StoppeEcouteNotes(true);
  // Once the ring is full, this slot holds the oldest step: with 8 slots, the ninth recording
  // takes slot 0 again.
  VideEtapeAnnulation(&slots[doc->undoSlot]);
  VideRedo(doc);
  // The caret kept for the slot's former step must not be put back for the new one, and
  // RetientCurseur writes nothing when there is no current score.
  gCurseurs.erase(&slots[doc->undoSlot]);
  return &slots[doc->undoSlot];
}

// The list getters share one buffer: each text is copied before the next is asked.
std::string TexteEtape(const EtapeAnnulation& e, int16_t word) {
  const std::string mot = GetChaineListe(kListeMenus, word);
  const std::string nom = GetChaineListe(kListeNoms, e.nameNumber);
  return mot + " " + nom + e.name;
}

// out must have room for 256 bytes; a longer text is cut to 255 and a closing zero.
void CopieTexteMenu(char* out, const std::string& text) { std::snprintf(out, 256, "%s", text.c_str()); }

// The step's text in the history popup, with its date.
std::string TexteHistorique(const EtapeAnnulation& e, int16_t word, bool suite) {
  char date[256] = {};
  DateString(e.date, 0, date, nullptr);
  DateTimeRec t{};
  SecondsToDate(e.date, &t);
  char heure[300];
  std::snprintf(heure, sizeof heure, " (%s %02d:%02d)", date, t.hour, t.minute);
  // The "+ " marks the second and later steps of a list, since choosing one also runs those listed
  // between it and the start of its list.
  return std::string(suite ? "+ " : "") + TexteEtape(e, word) + heure;
}

// Restores slot j and sets its state.
void Restaure(DocumentPartition* doc, int16_t j, int32_t etat) {
  const EtapeAnnulation* slot = &doc->undoSlots[j];
  PartitionHandle avant = doc->currentScore;
  const auto it = gCurseurs.find(slot);
  const bool retenu = it != gCurseurs.end() && avant != nullptr;
  // A copy, not a reference: the map entry is overwritten with the present selection before this
  // one is put back.
  const SelectionSauvee garde = retenu ? it->second : SelectionSauvee{};
  const SelectionSauvee present = avant != nullptr ? SauveSelection(avant) : SelectionSauvee{};
  RestaureEtapeAnnulation(doc, j);
  EtapeAnnulation& e = doc->undoSlots[j];
  // A slot that the restore left empty must stay so; giving it a state would offer a step that
  // holds nothing.
  if (e.state != EtapeVide) e.state = etat;
  // Read again, because the restore may have put another score in the document; avant is only
  // compared with null from here on.
  PartitionHandle score = doc->currentScore;
  // The selection from before the restore takes the place of the step's own, so restoring the slot
  // the other way brings it back.
  if (avant != nullptr) gCurseurs[slot] = present;
  // The kept selection may reach staves that the restored score lacks: with 3 staves, derniere
  // must be 2 or less.
  if (retenu && score != nullptr && garde.derniere < (*score)->staffCount) RestaureSelection(score, garde);
}

void Annule(DocumentPartition* doc) {
  EtapeAnnulation* slots = doc->undoSlots;
  if (slots == nullptr) return;
  if (Multiples()) {
    const int16_t j = Precedent(doc->undoSlot);
    // Undo ends at the first slot that holds no undo step. With redo switched off the slot is
    // emptied, so the step cannot be brought back.
    if (slots[j].state == EtapeAnnuler) Restaure(doc, j, gPreferences.refaire ? EtapeRefaire : EtapeVide);
    return;
  }
  // One slot serves both ways: undoing turns it into a redo step, and the next call restores it
  // again as an undo step.
  const int16_t j = doc->undoSlot;
  if (slots[j].state == EtapeAnnuler)
    Restaure(doc, j, gPreferences.refaire ? EtapeRefaire : EtapeVide);
  else if (slots[j].state == EtapeRefaire)
    Restaure(doc, j, EtapeAnnuler);
}

void Refait(DocumentPartition* doc) {
  EtapeAnnulation* slots = doc->undoSlots;
  if (slots == nullptr || doc->undoSlot < 0 || doc->undoSlot >= kCapacite) return;
  const int16_t i = doc->undoSlot;
  // Redo steps lie from the index onward, so any other state here means that there is nothing to
  // redo.
  if (slots[i].state != EtapeRefaire) return;
  Restaure(doc, i, EtapeAnnuler);
  // Computed from i, read before the restore, so it does not depend on what the restore does to
  // undoSlot. The redone step is then just before the index, where undo looks for it.
  if (Multiples()) doc->undoSlot = Suivant(i);
}

// Opens the update block that TermineRestauration closes; the two are installed as the prepare and
// termine callbacks of a restore.
void PrepareRestauration(DocumentPartition* doc) {
  StoppeEcouteNotes(true);
  if (doc->currentScore != nullptr) DebutBlocageMaj(doc->currentScore);
}

// depuis is the first tick the step may have changed: 960 invalidates the time calculations from
// tick 960 on, while 0 or less invalidates the calculations of the whole score.
void TermineRestauration(DocumentPartition* doc, int32_t depuis) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) {
    RedessineDocument(doc);
    return;
  }
  // From a known tick, the refreshes that follow keep to it, as after the command itself.
  const RafraichissementsLimites limites(score);
  RecalculePortees(score);
  if (depuis > 0)
    InvalideCalculsTemps(score, 7, depuis, INT32_MAX);
  else
    InvalideCalculsPartition(score, 7);
  // Must follow the invalidation, which marks what is to be worked out again. The update block
  // ends after that, and the redraw comes last.
  RecalculePartition(score, 7);
  CheckNbMesures(score);
  FinBlocageMaj(score);
  RedessineDocument(doc);
}

}  // namespace

void SetPreferencesAnnulation(const PreferencesAnnulation& p) {
  PreferencesAnnulation q = p;
  q.nombre = std::clamp<int32_t>(q.nombre, 1, kCapacite);
  // Compared before gPreferences is replaced. Under another size or mode the index would point at
  // the wrong slot, so these two changes clear the histories; a change of redo alone keeps them.
  const bool efface = q.multiples != gPreferences.multiples || q.nombre != gPreferences.nombre;
  gPreferences = q;
  // The engine gets the size after clamping (0 becomes 1, 100 becomes 64), since its capture moves
  // the index and must wrap where Suivant does.
  SetReglagesAnnulation(ReglagesAnnulation{q.multiples, static_cast<int16_t>(q.nombre), q.refaire});
  if (efface) ClearAllUndoHistories();
}

void LimiteDerniereEtape(DocumentPartition* doc, int32_t time) { LimiteEtapeAnnulation(DerniereEtape(doc), time); }

void ClearAllUndoHistories() {
  // Works on a copy, because ClearUndoHistory removes documents from gAvecHistorique while the
  // loop runs.
  const std::vector<DocumentPartition*> docs = gAvecHistorique;
  for (DocumentPartition* d : docs) ClearUndoHistory(d);
}

PreferencesAnnulation GetPreferencesAnnulation() { return gPreferences; }

// Once the slot is prepared the redo steps are gone, even if the capture then fails.
bool RememberUndoStep(DocumentPartition* doc, uint32_t options, int16_t kind, int16_t forget) {
  doc = Racine(doc);
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  EtapeAnnulation* slot = PrepareEtape(doc);
  if (slot == nullptr) {
    AvertissementStr(kMessageMemoire);
    return false;
  }
  // The capture advances the current index with multiple undo.
  if (!CaptureEtapeAnnulation(doc, options, kind, forget != 0, slot)) return false;
  // slot was taken before the capture, so it still names the recorded step although the index may
  // have moved on.
  RetientCurseur(doc, slot);
  return true;
}

// Fills the slot itself instead of calling CaptureEtapeAnnulation, and so must also move the index
// and warn when memory is short.
bool RememberUndoStepForPart(PorteeHandle staff, int16_t kind) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = Racine((*score)->document);
  if (doc == nullptr) return false;
  EtapeAnnulation* slot = PrepareEtape(doc);
  // No copy is tried without a slot, so both failures end in the one warning below.
  PorteeHandle copie = slot != nullptr ? DupliquePortee(score, staff, 0) : nullptr;
  if (copie == nullptr) {
    AvertissementStr(kMessageMemoire);
    return false;
  }
  (*copie)->score = nullptr;
  slot->staffCopy = copie;
  slot->modified = !doc->saved;
  slot->saveGeneration = doc->saveGeneration;
  slot->played = EstPartitionJouee(score);
  uint32_t date = 0;
  GetDateTime(&date);
  slot->date = date;
  slot->flags = AnnulationChant;
  slot->state = EtapeAnnuler;
  slot->nameNumber = kind;
  slot->viewIndex = doc->currentView;
  RetientCurseur(doc, slot);
  // The index must move before the label is set: DerniereEtape looks one slot back, and labelling
  // first would write on the previous step.
  if (Multiples()) doc->undoSlot = Suivant(doc->undoSlot);
  SetUndoLabelFromStaff(staff);
  return true;
}

// Null text empties the label; without a ring nothing happens.
void SetUndoStepLabel(DocumentPartition* doc, const char* text) {
  EtapeAnnulation* e = DerniereEtape(doc);
  if (e != nullptr) CopieLibelle(e->name, text != nullptr ? text : "");
}

void AppendUndoStepLabel(DocumentPartition* doc, const char* text) {
  EtapeAnnulation* e = DerniereEtape(doc);
  // The old label is copied into a new string before it is overwritten. The joined text is cut
  // again, so a label that already has 63 bytes gains nothing.
  if (e != nullptr) CopieLibelle(e->name, std::string(e->name) + (text != nullptr ? text : ""));
}

void SetUndoLabelFromStaff(PorteeHandle staff) {
  const std::string d = DescriptionPortee(staff);
  // A staff without a name leaves the label as it was rather than emptying it.
  if (!d.empty()) SetUndoStepLabel(GetDialogPortee(staff), d.c_str());
}

void AppendUndoLabelFromStaff(PorteeHandle staff) {
  const std::string d = DescriptionPortee(staff);
  if (!d.empty()) AppendUndoStepLabel(GetDialogPortee(staff), d.c_str());
}

void SetUndoLabelFromStaffIndex(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 0 || n >= (*score)->staffCount) return;
  SetUndoLabelFromStaff((*score)->staves[n]);
}

// The document argument is not used: the staff leads to its own. Unlike SetUndoLabelFromStaff,
// this sets the text even for a staff without a name.
void SetUndoLabelWithStaff(DocumentPartition*, const char* text, PorteeHandle staff) {
  if (staff == nullptr) return;
  const std::string libelle = std::string(" ") + (text != nullptr ? text : "") + " " + DescriptionPortee(staff);
  SetUndoStepLabel(GetDialogPortee(staff), libelle.c_str());
}

// Least form: the label names the staff only; the engine has no text of an event yet.
void LibelleEtapeEvenement(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return;
  SetUndoLabelFromStaff(staff);
}

void SetUndoLabelFromEventIndex(PartitionHandle score, int16_t staffIndex, int32_t n) {
  if (score == nullptr || staffIndex < 0 || staffIndex >= (*score)->staffCount) return;
  LibelleEtapeEvenement((*score)->staves[staffIndex], n);
}

void UndoLastStep(DocumentPartition* doc, int16_t) {
  doc = Racine(doc);
  if (doc == nullptr) return;
  Annule(doc);
}

void RedoNextStep(DocumentPartition* doc) {
  doc = Racine(doc);
  if (doc == nullptr) return;
  Refait(doc);
}

// Empties the slot without moving the index. With multiple undo this is where redo looks, so a
// step just undone can no longer be redone. True is returned even without a history.
bool ForgetCurrentUndoStep(DocumentPartition* doc) {
  doc = Racine(doc);
  if (doc == nullptr || doc->undoSlots == nullptr) return true;
  StoppeEcouteNotes(true);
  if (doc->undoSlot >= 0 && doc->undoSlot < kCapacite) VideEtapeAnnulation(&doc->undoSlots[doc->undoSlot]);
  return true;
}

void CancelLastUndoStep(DocumentPartition* doc) {
  doc = Racine(doc);
  if (doc == nullptr || doc->undoSlots == nullptr) return;
  // Index 3 becomes 2 and slot 2 is emptied, so the next recording uses that slot again.
  if (Multiples()) doc->undoSlot = Precedent(doc->undoSlot);
  VideEtapeAnnulation(&doc->undoSlots[doc->undoSlot]);
}

bool ClearRedoSteps(DocumentPartition* doc) {
  doc = Racine(doc);
  if (doc != nullptr && doc->undoSlots != nullptr) VideRedo(doc);
  return true;
}

bool ClearUndoHistory(DocumentPartition* doc) {
  doc = Racine(doc);
  if (doc == nullptr) return true;
  if (doc->undoSlots != nullptr) {
    // Freeing the ring alone would not touch the score and staff copies its steps refer to, so the
    // slots are emptied first.
    for (int16_t i = 0; i < kCapacite; ++i) VideEtapeAnnulation(&doc->undoSlots[i]);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc->undoSlots));
    doc->undoSlots = nullptr;
    doc->undoSlotCount = 0;
  }
  // Also reset when there was no ring. Anneau makes a new one when the next step is recorded.
  doc->undoSlot = 0;
  gAvecHistorique.erase(std::remove(gAvecHistorique.begin(), gAvecHistorique.end(), doc), gAvecHistorique.end());
  return true;
}

void TransfereHistoriqueAnnulation(DocumentPartition* from, DocumentPartition* to) {
  if (from == nullptr || to == nullptr || from == to) return;
  ClearUndoHistory(to);
  // The ring changes hands by pointer. Slot addresses stay the same, so the carets kept in
  // gCurseurs still match, and from must let go of the ring below or both documents would free it.
  to->undoSlots = from->undoSlots;
  to->undoSlotCount = from->undoSlotCount;
  to->undoSlot = from->undoSlot;
  to->historyMenuSeparator = from->historyMenuSeparator;
  from->undoSlots = nullptr;
  from->undoSlotCount = 0;
  from->undoSlot = 0;
  std::replace(gAvecHistorique.begin(), gAvecHistorique.end(), from, to);
  // The steps' score copies belong to the document that keeps the ring.
  for (int16_t i = 0; to->undoSlots != nullptr && i < to->undoSlotCount; ++i)
    if (PartitionHandle copie = to->undoSlots[i].scoreCopy; copie != nullptr && (*copie)->document == from)
      (*copie)->document = to;
}

bool GetUndoMenuText(DocumentPartition* doc, char* text) {
  doc = Racine(doc);
  if (doc == nullptr || text == nullptr) return false;
  const EtapeAnnulation* slots = doc->undoSlots;
  if (slots != nullptr && Multiples()) {
    const EtapeAnnulation& e = slots[Precedent(doc->undoSlot)];
    if (e.state == EtapeAnnuler) {
      CopieTexteMenu(text, TexteEtape(e, 1));
      return true;
    }
  } else if (slots != nullptr) {
    // The Undo item serves both ways here: after an undo its slot holds a redo step, and the item
    // takes the Redo wording.
    const EtapeAnnulation& e = slots[doc->undoSlot];
    if (e.state == EtapeRefaire || e.state == EtapeAnnuler) {
      CopieTexteMenu(text, TexteEtape(e, e.state == EtapeRefaire ? 2 : 1));
      return true;
    }
  }
  // Also reached without a ring: the item still gets a text, and false tells the caller to disable
  // it.
  CopieTexteMenu(text, GetChaineListe(kListeMenus, 3));
  return false;
}

bool GetRedoMenuText(DocumentPartition* doc, char* text) {
  doc = Racine(doc);
  if (doc == nullptr || text == nullptr) return false;
  const EtapeAnnulation* slots = doc->undoSlots;
  // Without multiple undo the redo is offered on the Undo item, so this one then shows list item 4
  // and stays disabled.
  if (slots != nullptr && Multiples() && gPreferences.refaire && slots[doc->undoSlot].state == EtapeRefaire) {
    CopieTexteMenu(text, TexteEtape(slots[doc->undoSlot], 2));
    return true;
  }
  CopieTexteMenu(text, GetChaineListe(kListeMenus, 4));
  return false;
}

// 0 is the answer when there is no ring, so it does not prove that a step exists.
uint16_t GetLastUndoStepKind(DocumentPartition* doc) {
  const EtapeAnnulation* e = DerniereEtape(doc);
  return e != nullptr ? static_cast<uint16_t>(e->nameNumber) : 0;
}

bool FillUndoHistoryMenu(MenuRef menu, DocumentPartition* doc) {
  doc = Racine(doc);
  if (!Multiples() || menu == nullptr || doc == nullptr) return false;
  while (CountMenuItems(menu) > 0) DeleteMenuItem(menu, CountMenuItems(menu));
  // The loops below read slots from the index on, so it must lie within the preferred size.
  if (doc->undoSlot >= N()) doc->undoSlot = static_cast<int16_t>(N() - 1);
  const EtapeAnnulation* slots = doc->undoSlots;
  const int16_t i = doc->undoSlot;
  int16_t ajoutes = 0;
  if (slots != nullptr) {
    // Lists the latest step first and goes back to the first slot that holds no undo step. In a
    // full ring the walk ends on slot i, the oldest, once it is listed: with 4 slots and i at 1,
    // the order is 0, 3, 2, 1.
    for (int16_t j = Precedent(i); slots[j].state == EtapeAnnuler; j = Precedent(j)) {
      AppendMenuItemTextUTF8(menu, TexteHistorique(slots[j], 1, ajoutes > 0).c_str());
      ++ajoutes;
      if (j == i) break;
    }
  }
  AppendMenu(menu, "-");
  // ChooseUndoHistoryItem relies on this position to tell undo items from redo items. With 2 undo
  // and 3 redo steps, the undo items are 1 and 2, the separator 3, the redo items 4 to 6, the
  // second separator 7 and the clear item 8.
  doc->historyMenuSeparator = CountMenuItems(menu);
  if (slots != nullptr) {
    bool premier = true;
    for (int16_t j = i; slots[j].state == EtapeRefaire;) {
      AppendMenuItemTextUTF8(menu, TexteHistorique(slots[j], 2, !premier).c_str());
      premier = false;
      ++ajoutes;
      j = Suivant(j);
      // Stops after one full turn, when every slot holds a redo step.
      if (j == i) break;
    }
  }
  AppendMenu(menu, "-");
  AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageEffacer));
  if (ajoutes == 0)
    for (int16_t k = 1; k <= CountMenuItems(menu); ++k) DisableMenuItem(menu, k);
  return ajoutes > 0;
}

// The menu must still be as FillUndoHistoryMenu left it, because the item numbers are read against
// its length and the stored separator.
void ChooseUndoHistoryItem(DocumentPartition* doc, MenuRef menu, int16_t item) {
  doc = Racine(doc);
  if (doc == nullptr || menu == nullptr) return;
  const int16_t dernier = CountMenuItems(menu);
  const int16_t separateur = doc->historyMenuSeparator;
  if (item == dernier) {
    ClearUndoHistory(doc);
  } else if (item > 0 && item < separateur) {
    // Item 3 is the third latest step, so three undos are run, latest first.
    for (int16_t k = 0; k < item; ++k) UndoLastStep(doc, 0);
  } else if (item > separateur && item < dernier - 1) {
    // Counted from the separator: with it at 3, item 5 runs two redos. The second separator, at
    // dernier - 1, does nothing.
    for (int16_t k = 0; k < item - separateur; ++k) RedoNextStep(doc);
  }
}

EtapeAnnulation* AnneauAnnulation(DocumentPartition* doc) { return doc != nullptr ? Anneau(doc) : nullptr; }

void InstalleHistoriqueAnnulation(const NotificationsHistorique& notifications) {
  // Starts from the hooks already in place, so that installing the table again keeps those not
  // named here.
  EngineHooks engine = MembresInstalles<EngineHooks>(TableEngineHooks());
  engine.rememberUndoStep = RememberUndoStep;
  engine.rememberUndoStepForPart = RememberUndoStepForPart;
  engine.limiteDerniereEtape = LimiteDerniereEtape;
  engine.undoLastStep = UndoLastStep;
  engine.setDetailEtape = [](DocumentPartition* doc, const char* detail) {
    if (detail == nullptr || detail[0] == 0) return;
    // Adds the space that separates the label from the step's name, unless the detail brings its
    // own. An empty detail leaves the label alone.
    SetUndoStepLabel(doc, (std::string(detail[0] == ' ' ? "" : " ") + detail).c_str());
  };
  InstallEngineHooks(engine);
  RappelsAnnulation r = MembresInstalles<RappelsAnnulation>(TableRappelsAnnulation());
  r.joue = [](DocumentPartition* doc) { return doc != nullptr && EstPartitionJouee(doc->currentScore); };
  r.prepare = PrepareRestauration;
  r.stoppeLecture = [] { StoppeLecture(1, 0); };
  r.choisitVue = [](DocumentPartition* doc, int16_t view) { OnViewChange(doc, view, 0); };
  r.termine = TermineRestauration;
  // A null notification keeps the callback installed before.
  if (notifications.marqueModifie != nullptr) r.marqueModifie = notifications.marqueModifie;
  if (notifications.vuesChangees != nullptr) r.vuesChangees = notifications.vuesChangees;
  InstalleRappelsAnnulation(r);
  // Hands the engine the current preferences. As they do not change, no history is cleared.
  SetPreferencesAnnulation(gPreferences);
}
