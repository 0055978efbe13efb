/*
 * Lets the user set up a staff's singing on a working copy of its singing block, written back to
 * the staff when the dialog ends with OK. The modal loop calls Rafraichit before waiting for each
 * event; it rebuilds the voice list from the filters, so the handlers just change a value and
 * leave the redisplay to the next turn. Working state sits in gDlg, which Ferme empties, while
 * gFiltres survives from one dialog to the next and changes even when the dialog is cancelled.
 * Voices are known by numbers starting at 1 and reach the dialog through the gRappels hooks.
 */
#include "engine/dialogs/tools/DialogueVoixChant.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kChante = 3,
  kEcoute = 4,
  kListe = 5,
  kLangue = 6,
  kParGenre = 7,
  kGenre1 = 8,
  kGenre2 = 9,
  kGenre0 = 10,
  kControle = 11,
  kPotardBas = 12,
  kPotardHaut = 13,
  kPotard14 = 14,
};

constexpr int16_t kMessageToutesLangues = 709;

// With these defaults infoVoix refuses voice 1 at once, so the list stays empty, and chercheVoix
// still answers voice 1.
const RappelsVoixChant kDefauts{
    .infoVoix = [](int16_t, InfoVoix*) { return false; },
    .chercheVoix = [](int16_t, const char*, const char*, int16_t) { return int16_t{1}; },
    .detecteLangue = [](PorteeHandle) {},
    .prononce = [](int16_t, int16_t, int16_t, const char*) {},
};
RappelsVoixChant gRappels = kDefauts;

// Kept from one dialog to the next.
struct FiltresVoix {
  int16_t genre = -1;
  std::string langue;
  // Name of the last voice clicked in the list; chercheVoix receives it when a staff has no voice
  // yet.
  std::string derniereVoix;
};
FiltresVoix gFiltres;

// While the dialog runs.
struct EtatDialogueVoix {
  ListHandle liste = nullptr;
  // Packed 16-bit voice numbers kept in step with the list: each row added there needs one
  // AjouteVoixLigne call.
  Handle voixLignes = nullptr;  // voice of each row ('liyv')
  std::vector<std::string> langues;  // the distinct languages met ('lang')
  BlocChantPortee bloc{};
  int16_t voix = 0;
};
EtatDialogueVoix gDlg;

void Ferme() {
  DisposeListe(&gDlg.liste);
  IxelDisposeHandle(gDlg.voixLignes);
  gDlg = EtatDialogueVoix{};
}

[[maybe_unused]] const bool kDialogueVoixReset = RegisterStateReset(StateLayer::kEngine, [] {
  Ferme();
  gFiltres = FiltresVoix{};
  gRappels = kDefauts;
});

// Genre 0 belongs to the last button of the group and is also the fallback: BoutonDuGenre turns -1
// (no filter) into kGenre0, and Rafraichit reads the buttons back only while the gender box is
// checked.
int16_t GenreDuBouton(int16_t item) { return item == kGenre1 ? 1 : item == kGenre2 ? 2 : 0; }
int16_t BoutonDuGenre(int16_t genre) { return genre == 1 ? kGenre1 : genre == 2 ? kGenre2 : kGenre0; }

bool MemeLangue(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The row count comes from the handle's size: 3 rows take 6 bytes, so the block grows to 8 and the
// voice goes to index 3. Nothing is written if the block did not reach the new size.
void AjouteVoixLigne(int16_t voix) {
  const int32_t n = IxelGetHandleSize(gDlg.voixLignes) / static_cast<int32_t>(sizeof(int16_t));
  IxelSetHandleSize(gDlg.voixLignes, (n + 1) * static_cast<int32_t>(sizeof(int16_t)));
  if (IxelGetHandleSize(gDlg.voixLignes) == (n + 1) * static_cast<int32_t>(sizeof(int16_t)))
    reinterpret_cast<int16_t*>(*gDlg.voixLignes)[n] = voix;
}

// Enabling from the check boxes, the gender filter, and the list of the voices that pass.
void Rafraichit(DialogPtr d) {
  const bool chante = GetValItem(d, kChante) == 1;
  ActiveItemsSerie(d, chante ? 1 : 0, kEcoute, kPotardBas + 1);
  const bool parGenre = GetValItem(d, kParGenre) == 1;
  // The gender buttons lie inside the range just set, so this call has to come second: with
  // singing on and the gender box off, they end up disabled.
  ActiveItemsSerie(d, parGenre && chante ? 1 : 0, kGenre1, kGenre0 + 1);
  gFiltres.genre = parGenre ? GenreDuBouton(GetRadioGroupe(d, kGenre1, kGenre0)) : int16_t{-1};

  ListHandle l = gDlg.liste;
  if (l == nullptr) return;
  LSetDrawingMode(false, l);
  LDelRow(0, 0, l);
  IxelSetHandleSize(gDlg.voixLignes, 0);
  gDlg.langues.clear();
  int16_t choisie = -1;
  InfoVoix v{};
  // Voices are numbered without gaps from 1; the first number infoVoix refuses ends the list.
  for (int16_t n = 1; gRappels.infoVoix(n, &v); ++n) {
    const std::string langue = v.langue;
    // Languages are collected before the filters are applied, so the popup still offers the others
    // while one language is chosen.
    if (std::none_of(gDlg.langues.begin(), gDlg.langues.end(), [&](const std::string& l2) { return MemeLangue(l2, langue); }))
      gDlg.langues.push_back(langue);
    if (gFiltres.genre >= 0 && v.genre != gFiltres.genre) continue;
    if (!gFiltres.langue.empty() && !MemeLangue(langue, gFiltres.langue)) continue;
    char ligne[400];
    std::snprintf(ligne, sizeof ligne, "%s %s %s", v.nom, v.langue, v.champ3);
    AjouteListeLigne(l, ligne);
    AjouteVoixLigne(n);
    // The current voice may be filtered out: then no row is selected, but gDlg.voix keeps it and
    // OK still stores it.
    if (n == gDlg.voix) choisie = static_cast<int16_t>(NbLignesListe(l) - 1);
  }
  LSetDrawingMode(true, l);
  DeselectTouteListe(l);
  if (choisie >= 0) SetListeSelection(l, choisie);
  InvalItem(d, kListe);
  InvalItem(d, kLangue);
}

// Speaks the voice's own sample text with the knob values of the working copy, so the user hears
// settings that are not yet in the staff.
void Prononce() {
  InfoVoix v{};
  if (gDlg.voix > 0 && gRappels.infoVoix(gDlg.voix, &v))
    gRappels.prononce(gDlg.voix, gDlg.bloc.tete.valeur12, gDlg.bloc.tete.valeur14, v.texteEssai);
}

// Item 1 stands for every language, so item k of the menu is langues[k - 2]: choice 3 gives
// langues[1]. The menu relies on the languages gathered by the last Rafraichit, and the new filter
// reaches the list at the next one.
void ChoisitLangue(DialogPtr d) {
  Rect r;
  GetItemRect(d, kLangue, &r);
  MenuRef menu = NewPopupTemp(&r, 0);
  if (menu == nullptr) return;
  AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageToutesLangues));
  if (gFiltres.langue.empty()) CheckItem(menu, 1, true);
  for (const std::string& langue : gDlg.langues) {
    AppendMenuItemTextUTF8(menu, langue.c_str());
    if (MemeLangue(langue, gFiltres.langue)) CheckItem(menu, CountMenuItems(menu), true);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix == 1) gFiltres.langue.clear();
  else if (choix > 1 && choix - 2 < static_cast<int16_t>(gDlg.langues.size())) gFiltres.langue = gDlg.langues[choix - 2];
}

// Run as a knob moves, and on its item.
void LitPotards(DialogPtr d, int16_t item) {
  // Values go straight into the working copy, so Prononce uses them at once. The third knob stands
  // alone and skips the range check.
  TeteChantPortee& t = gDlg.bloc.tete;
  if (item == kPotard14) {
    t.valeur14 = GetShortPotardItem(d, kPotard14);
    return;
  }
  t.valeur12 = GetShortPotardItem(d, kPotardBas);
  gDlg.bloc.valeur13 = GetShortPotardItem(d, kPotardHaut);
  // The two knobs form a range: the one turned pushes the other.
  if (t.valeur12 > gDlg.bloc.valeur13) {
    // With the range at 40 to 60, turning the low knob to 70 gives 70 to 70, and turning the high
    // knob to 30 gives 30 to 30.
    if (item == kPotardBas) {
      gDlg.bloc.valeur13 = t.valeur12;
      TournePotard(d, kPotardHaut, t.valeur12);
    } else {
      t.valeur12 = static_cast<int16_t>(gDlg.bloc.valeur13);
      TournePotard(d, kPotardBas, t.valeur12);
    }
  }
}

}  // namespace

void InstalleRappelsVoixChant(const RappelsVoixChant& r) { InstalleTableHooks(gRappels, r, kDefauts); }
TableHooks TableRappelsVoixChant() { return {"RappelsVoixChant", &gRappels, &kDefauts, sizeof(RappelsVoixChant)}; }

int16_t GetFiltreGenreVoix() { return gFiltres.genre; }
const char* GetFiltreLangueVoix() { return gFiltres.langue.c_str(); }
const char* GetNomDerniereVoix() { return gFiltres.derniereVoix.c_str(); }
ListHandle GetListeVoixChant() { return gDlg.liste; }

int16_t GetVoixLigneChant(int16_t row) {
  const int32_t n = IxelGetHandleSize(gDlg.voixLignes) / static_cast<int32_t>(sizeof(int16_t));
  return row >= 0 && row < n ? reinterpret_cast<const int16_t*>(*gDlg.voixLignes)[row] : int16_t{-1};
}

void DessineListeVoix(DialogPtr d, int16_t) {
  if (gDlg.liste != nullptr) DessineListe(d, gDlg.liste);
}

void DessineFiltreLangue(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, gFiltres.langue.empty() ? GetChaineMessage(kMessageToutesLangues) : gFiltres.langue.c_str());
}

bool DialogueVoixChant(PorteeHandle staff) {
  if (staff == nullptr) return false;
  // Runs before the block is copied, so that a change the hook makes to the staff's block is in
  // the working copy.
  gRappels.detecteLangue(staff);
  // Clears gDlg, so it must come before the fields below are filled.
  Ferme();
  gDlg.bloc = (*staff)->singingState.bloc;
  gDlg.voix = gDlg.bloc.voix;
  // A staff without a voice starts from the one the hook finds for the last voice name and the
  // current filters.
  if (gDlg.voix <= 0)
    gDlg.voix = gRappels.chercheVoix(gDlg.bloc.tete.mode, gFiltres.derniereVoix.c_str(), gFiltres.langue.c_str(), gFiltres.genre);
  DialogPtr d = OuvreDialog(kDialogueVoixChant);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  std::string titre = ": ";
  titre += GetNomPortee(staff);
  AjouteTexteAuTitre(d, titre.c_str());
  gDlg.voixLignes = IxelNewHandle(0, FourCC("liyv"));
  gDlg.liste = CreeListeItem(d, kListe, DessineListeVoix, nullptr, nullptr, nullptr, nullptr);
  DefAfficheItem(d, kLangue, DessineFiltreLangue);
  DefAfficheItem(d, kControle, DessineCadreCreuxItem);
  SetValItem(d, kChante, gDlg.bloc.tete.chante != 0 ? 1 : 0);
  SetValItem(d, kParGenre, gFiltres.genre >= 0 ? 1 : 0);
  SetRadioGroupe(d, kGenre1, kGenre0, BoutonDuGenre(gFiltres.genre));
  CreePotardItemBornes(d, kPotardBas, gDlg.bloc.tete.valeur12, 0, 100);
  CreePotardItemBornes(d, kPotardHaut, gDlg.bloc.valeur13, 0, 100);
  CreePotardItemBornes(d, kPotard14, gDlg.bloc.tete.valeur14, 0, 100);
  for (int16_t potard : {kPotardBas, kPotardHaut, kPotard14}) SetActionItem(d, potard, LitPotards);

  int16_t item = 0;
  for (;;) {
    Rafraichit(d);
    item = DialogueModal(d);
    if (item == kOK || item == kAnnuler || item <= 0) break;
    switch (item) {
      case kChante:
      case kParGenre: InverseValItem(d, item); break;
      case kGenre1:
      case kGenre2:
      case kGenre0: SetRadioGroupe(d, kGenre1, kGenre0, item); break;
      case kEcoute: Prononce(); break;
      case kListe: {
        Point ou{};
        GetMouse(&ou);
        ClicListe(gDlg.liste, kListe, false, ou);
        // -1 when no row is selected; the previous voice then stays current.
        const int16_t voix = GetVoixLigneChant(GetListeSelection(gDlg.liste));
        InfoVoix v{};
        if (voix > 0 && gRappels.infoVoix(voix, &v)) {
          gDlg.voix = voix;
          gFiltres.derniereVoix = v.nom;
        }
        // A double click also speaks the voice just chosen.
        if (GetExtraClicks() != 0) Prononce();
        break;
      }
      case kLangue: ChoisitLangue(d); break;
      case kPotardBas:
      case kPotardHaut:
      case kPotard14: LitPotards(d, item); break;
      default: break;
    }
  }
  const bool ok = item == kOK;
  if (ok) {
    InfoVoix v{};
    // The filters follow the confirmed voice, so the next dialog opens on a list that contains it.
    if (gRappels.infoVoix(gDlg.voix, &v)) {
      gFiltres.genre = v.genre;
      gFiltres.langue = v.langue;
    }
    gDlg.bloc.tete.chante = GetValItem(d, kChante) == 1 ? 1 : 0;
    gDlg.bloc.voix = gDlg.voix;
    (*staff)->singingState.bloc = gDlg.bloc;
    EngineMarkPartSungDirty(staff);
    EngineActiveDocument(nullptr, staff);
  }
  Ferme();
  FermeDialog(d);
  return ok;
}
