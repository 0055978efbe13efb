// Dialogs 1090 (a neck) and 1098 (a sound bank): one list, OK, Cancel.
#include "engine/dialogs/tools/ChoixListes.h"

#include <cstdio>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/dialogs/tools/ChoixBaseSons.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/Manches.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/events/IxelEvents.h"

namespace {

constexpr int16_t kDialogueManche = 1090;
constexpr int16_t kDialogueBanque = 1098;
enum : int16_t { kOK = 1, kAnnuler = 2, kListeManches = 3, kAppliquer = 3, kListeBanques = 4 };
constexpr uint32_t kAnnulationBanque = static_cast<uint32_t>(-0x40001);
constexpr int16_t kLibelleBanque = 162;

// The list of the dialog open (one at a time) and, for the banks, the number of each row.
struct EtatChoix {
  ListHandle liste = nullptr;
  std::vector<int16_t> banques;
  int16_t banqueCourante = -1;
} gChoix;
void ResetChoix() {
  if (gChoix.liste != nullptr) DisposeListe(&gChoix.liste);
  gChoix = EtatChoix{};
}
[[maybe_unused]] const bool kChoixReset = RegisterStateReset(StateLayer::kEngine, ResetChoix);

void DessineListeChoix(DialogPtr d, int16_t) {
  if (gChoix.liste != nullptr) DessineListe(d, gChoix.liste);
}

Boolean FiltreChoix(DialogPtr, EventRecord* event, int16_t*) {
  return gChoix.liste != nullptr && event != nullptr && GereClavierListe(gChoix.liste, event);
}

// A bank's row: black when installed, blue otherwise.
void DessineLigneBanque(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t offset,
                        int16_t length, ListHandle list) {
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  bool installee = true;
  if (row >= 0 && row < static_cast<int16_t>(gChoix.banques.size()))
    for (int16_t i = 0; i < NbEntreesBanqueSons(); ++i) {
      const EntreeBanqueSons* e = GetEntreeBanqueSons(i);
      if (e != nullptr && e->number == gChoix.banques[static_cast<size_t>(row)]) installee = e->installed != 0;
    }
  if (installee || (message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr) {
    DessineLigneListeStd(message, selected, rect, cell, offset, length, list);
    return;
  }
  if ((*list)->drawingOn) DessineCelluleListe(list, cell, selected);
  ForeColor(kBlueColor);
  char t[256] = "";
  GetListeCelluleTexte(list, cell, t);
  Rect r = *rect;
  OffsetRect(&r, 4, 0);
  DessineTexteCoupe(t, &r);
  ForeColor(kBlackColor);
}

// The list's loop until OK, Cancel or a double click (OK); `autre` sees the other items.
int16_t BoucleListe(DialogPtr d, int16_t listItem, bool (*autre)(DialogPtr, int16_t)) {
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item <= 0 || item == kOK || item == kAnnuler) return item <= 0 ? static_cast<int16_t>(kAnnuler) : item;
    if (item == listItem) {
      Point ou{};
      GetMouse(&ou);
      if (ClicListe(gChoix.liste, listItem, false, ou)) return kOK;
      continue;
    }
    if (autre != nullptr && autre(d, item)) return item;
  }
}

void RemplitBanques() {
  gChoix.banques.clear();
  LSetDrawingMode(false, gChoix.liste);
  int16_t choisie = -1;
  for (int16_t i = 0; i < NbEntreesBanqueSons(); ++i) {
    const EntreeBanqueSons* e = GetEntreeBanqueSons(i);
    if (e == nullptr) continue;
    char nom[sizeof e->name + 1] = "";
    std::memcpy(nom, e->name, sizeof e->name);
    AjouteListeLigneConv(gChoix.liste, nom);
    if (e->number == gChoix.banqueCourante && choisie < 0) choisie = static_cast<int16_t>(gChoix.banques.size());
    gChoix.banques.push_back(e->number);
  }
  LSetDrawingMode(true, gChoix.liste);
  if (choisie >= 0) SetListeSelection(gChoix.liste, choisie);
}

struct ContexteBanque {
  PartitionHandle score;
  AppliqueBanqueProc apply;
  int16_t derniere;
} gBanque{};
[[maybe_unused]] const bool kChoixListesBanqueReset =
    RegisterStateReset(StateLayer::kEngine, [] { gBanque = ContexteBanque{}; });

int16_t BanqueSelectionnee() {
  const int16_t row = gChoix.liste != nullptr ? GetListeSelection(gChoix.liste) : -1;
  return row >= 0 && row < static_cast<int16_t>(gChoix.banques.size()) ? gChoix.banques[static_cast<size_t>(row)] : -1;
}

void AppliqueSelection() {
  const int16_t b = BanqueSelectionnee();
  if (b < 0) return;
  gBanque.derniere = b;
  gChoix.banqueCourante = b;
  if (gBanque.apply != nullptr) gBanque.apply(gBanque.score, b);
}

}  // namespace

std::vector<LigneManche> LignesChoixManche(bool piano) {
  std::vector<LigneManche> lignes;
  if (piano) lignes.push_back({kNeckPiano, "Piano"});
  char nom[80];
  for (int32_t i = 0; i < GetNbNecks(); ++i) {
    const NeckRecord* n = GetNeck(i);
    if (n == nullptr || n->stringCount > 6) continue;
    GetNomNeck(i, nom, sizeof nom);
    lignes.push_back({n->ID, std::string(n->diagramsLoaded ? "> " : "  ") + nom});
  }
  return lignes;
}

int32_t ChoisitManche(int32_t current, bool piano) {
  const std::vector<LigneManche> lignes = LignesChoixManche(piano);
  if (lignes.empty()) return -1;
  DialogPtr d = OuvreDialog(kDialogueManche);
  if (d == nullptr) return -1;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  gChoix.liste = CreeListeItem(d, kListeManches, DessineListeChoix, nullptr, nullptr, nullptr, nullptr);
  int16_t choisie = 0;
  for (size_t i = 0; i < lignes.size(); ++i) {
    AjouteListeLigneConv(gChoix.liste, lignes[i].texte.c_str());
    if (lignes[i].key == current) choisie = static_cast<int16_t>(i);
  }
  LSetDrawingMode(true, gChoix.liste);
  SetListeSelection(gChoix.liste, choisie);
  AutoScrollListe(gChoix.liste);
  DefFiltreTouchesDialogue(d, FiltreChoix);
  const int16_t item = BoucleListe(d, kListeManches, nullptr);
  const int16_t row = GetListeSelection(gChoix.liste);
  DefFiltreTouchesDialogue(d, nullptr);
  DisposeListe(&gChoix.liste);
  FermeDialog(d);
  if (item != kOK || row < 0 || row >= static_cast<int16_t>(lignes.size())) return -1;
  return lignes[static_cast<size_t>(row)].key;
}

int16_t BanqueDuSon(int32_t sound) {
  if (sound < kPremierSonBanque) return -1;
  return static_cast<int16_t>((sound - kPremierSonBanque) / kSonsParEntree);
}

int16_t ChoisitBaseSons(PartitionHandle score, int16_t current, AppliqueBanqueProc apply) {
  DialogPtr d = OuvreDialog(kDialogueBanque);
  if (d == nullptr) return -1;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  if (apply == nullptr) MontreItem(d, kAppliquer, false);
  gBanque = ContexteBanque{score, apply, current};
  gChoix.banqueCourante = current;
  gChoix.liste = CreeListeItem(d, kListeBanques, DessineListeChoix, DessineLigneBanque, nullptr, nullptr, nullptr);
  RemplitBanques();
  AutoScrollListe(gChoix.liste);
  DefFiltreTouchesDialogue(d, FiltreChoix);
  int16_t item = 0;
  for (;;) {
    item = BoucleListe(d, kListeBanques, [](DialogPtr, int16_t i) { return i == kAppliquer; });
    if (item == kAppliquer) {
      AppliqueSelection();
      continue;
    }
    break;
  }
  if (item == kOK) {
    const int16_t b = BanqueSelectionnee();
    if (b >= 0) gBanque.derniere = b;
    if (b >= 0 && gBanque.apply != nullptr) gBanque.apply(gBanque.score, b);
  }
  DefFiltreTouchesDialogue(d, nullptr);
  DisposeListe(&gChoix.liste);
  gChoix.banques.clear();
  FermeDialog(d);
  const int16_t derniere = gBanque.derniere;
  gBanque = ContexteBanque{};
  return item == kOK ? derniere : -1;
}

void RafraichitListeBases() {
  if (gChoix.liste == nullptr || gBanque.score == nullptr) return;
  const int16_t b = BanqueSelectionnee();
  if (b >= 0) gChoix.banqueCourante = b;
  while (NbLignesListe(gChoix.liste) > 0) LDelRow(1, 0, gChoix.liste);
  RemplitBanques();
}

void CommandeBaseSons(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  int16_t banque = -1;
  for (int16_t i = 0; i < (*score)->instrumentCount && (*score)->instruments != nullptr && banque < 0; ++i) {
    const InstrumentRecord& ins = (*score)->instruments[i];
    if (ins.enService != 0) banque = BanqueDuSon(ins.numero);
  }
  if (banque < 0) return;
  EngineRememberUndoStep(doc, kAnnulationBanque, kLibelleBanque, 1);
  if (ChoisitBaseSons(score, banque, AppliqueBaseSons) < 0) {
    StoppeLecture(1, 0);
    EngineUndoLastStep(doc, 0);
    return;
  }
  EngineActiveDocument(doc, nullptr);
}

void DialogueKitBatterie(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  CommandeBaseSons(doc);
}

void ChangeKitBatterie(PartitionHandle score, int16_t kit) {
  if (score == nullptr || kit < 0) return;
  AppliqueBaseSons(score, kit);
}
