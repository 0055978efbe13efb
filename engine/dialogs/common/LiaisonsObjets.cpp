/*
 * Runs a modal dialog that edits a caller's variables through knobs, check boxes and popup menus.
 * DialogueParametres sorts the pairs into an Etat that ties each variable to a dialog item, lays
 * the items out, then loops until OK or Cancel. For a preview or for listening, the values shown
 * are put into the variables, the callback is run and the former bytes are restored.
 * DialogueParametresMarques offers the same dialog to callers with another callback form, through
 * the global gAncien.
 */
#include "engine/dialogs/common/LiaisonsObjets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/language/Messages.h"
#include "engine/score/SlotsObjets.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr int16_t kDialogue = 1085;
constexpr int16_t kAlerteDefauts = 220;
constexpr int16_t kListeTitres = 1003;
// Each genre owns five consecutive items: knobs 5 to 9, check boxes 10 to 14, popups 15 to 19.
// Items 1 to 4 are OK, Cancel, defaults and listen.
constexpr int16_t kPremierPotard = 5, kPremiereCase = 10, kPremierMenu = 15, kParGroupe = 5;
constexpr int32_t kDureeEcoute = 322560;  // two whole notes

// The values also index rangs in DialogueParametres, so they must stay 0, 1 and 2.
enum Genre { kPotard, kCase, kMenu };

// The limits belong to the lower genre: 1000 is a knob, 1001 and 2000 check boxes, 2001 a popup.
Genre GenreDe(int16_t id) { return id <= 1000 ? kPotard : id <= 2000 ? kCase : kMenu; }

// Copied byte by byte because the variables may lie at odd addresses, where a direct int16_t
// access is not allowed.
int16_t Lit16(const void* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Ecrit16(void* p, int16_t v) { std::memcpy(p, &v, 2); }

// The range of a 'POTA' resource; the whole 16-bit range when it cannot be read.
void BornesPotard(int16_t id, int32_t* minimum, int32_t* maximum) {
  *minimum = -32768;
  *maximum = 32767;
  Handle h = GetRessource(FourCC("POTA"), id);
  PotardRessource r;
  if (h == nullptr || *h == nullptr ||
      !LitRessourcePotard(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), &r))
    return;
  *minimum = r.minimum;
  *maximum = r.maximum;
  // A reversed range collapses to its maximum, so the minimum never exceeds the maximum.
  if (*minimum > *maximum) *minimum = *maximum;
}

void TitreDialogue(DialogPtr d, const char* titre) { SetWTitleText(&d->window, titre); }
ControlHandle ControleItem(DialogPtr d, int16_t item) {
  ControlHandle c = nullptr;
  GetDialogItemAsControl(d, item, &c);
  return c;
}
int32_t Minimum(DialogPtr d, int16_t item) {
  ControlHandle c = ControleItem(d, item);
  return c ? GetControl32BitMinimum(c) : 0;
}
int32_t Maximum(DialogPtr d, int16_t item) {
  ControlHandle c = ControleItem(d, item);
  return c ? GetControl32BitMaximum(c) : 0;
}

struct Parametre {
  Genre genre;
  int16_t id;
  void* champ;
  int16_t item;
};

// The first n cells of p are in use. The champ pointers belong to the caller and must stay valid
// while the dialog runs.
struct Etat {
  DialogPtr d;
  Parametre p[3 * kParGroupe];
  int16_t n;
};

// Knob and check box values into the variables.
void LitValeurs(const Etat& e) {
  for (int16_t i = 0; i < e.n; ++i) {
    const Parametre& p = e.p[i];
    if (p.genre == kPotard) Ecrit16(p.champ, GetShortPotardItem(e.d, p.item));
    if (p.genre == kCase) {
      uint8_t v = GetValItem(e.d, p.item) ? 1 : 0;
      std::memcpy(p.champ, &v, 1);
    }
  }
}

// The variables into the knobs and check boxes.
void MontreValeurs(const Etat& e) {
  for (int16_t i = 0; i < e.n; ++i) {
    const Parametre& p = e.p[i];
    // A variable outside the knob's range is shown at the nearest limit: 130 on a knob from 0 to
    // 100 is set as 100. The variable itself is not changed here.
    if (p.genre == kPotard)
      SetValItem(e.d, p.item, std::clamp<int32_t>(Lit16(p.champ), Minimum(e.d, p.item), Maximum(e.d, p.item)));
    if (p.genre == kCase) SetValItem(e.d, p.item, *static_cast<const uint8_t*>(p.champ) != 0);
    if (p.genre == kMenu) SetValItem(e.d, p.item, Lit16(p.champ));
  }
}

// The variables' bytes, to put them back.
struct Sauvegarde {
  uint8_t octets[3 * kParGroupe][2];
};
Sauvegarde Sauve(const Etat& e) {
  Sauvegarde s{};
  // A check box variable is one byte wide: copying two would read, and in Restaure overwrite,
  // whatever lies next to it.
  for (int16_t i = 0; i < e.n; ++i)
    std::memcpy(s.octets[i], e.p[i].champ, e.p[i].genre == kCase ? 1 : 2);
  return s;
}
void Restaure(const Etat& e, const Sauvegarde& s) {
  for (int16_t i = 0; i < e.n; ++i)
    std::memcpy(e.p[i].champ, s.octets[i], e.p[i].genre == kCase ? 1 : 2);
}

// Adapter of the mark editors' callback form.
struct Ancien {
  RappelParametres change;
  EvenementRecord* events;
  int32_t count;
} gAncien{};
void ResetAncien() { gAncien = Ancien{}; }
// Only the registration matters, done when the program's statics are set up; the bool gives it a
// place to run.
[[maybe_unused]] const bool kAncienReset = RegisterStateReset(StateLayer::kEngine, ResetAncien);
void AppliqueAncien(EvenementRecord*, int32_t index, ObjetPortee* slot) {
  if (gAncien.change) gAncien.change(gAncien.events, index, gAncien.count, slot);
}

}  // namespace

// Least form: the symbol's microtonal alteration is not taken again before listening; string list
//   1003 (the titles) is not authored.
bool DialogueParametres(PorteeHandle staff, const InstrumentRecord* instrument,
                        RappelAppliqueParametres apply, RappelEcouteParametres audition,
                        int32_t index, ObjetPortee* slot, EvenementRecord* symbol, int16_t kind,
                        const PotardChamp* pairs) {
  DialogPtr d = IxelNewDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, 2);
  TitreDialogue(d, GetChaineListe(kListeTitres, static_cast<int16_t>(kind + 1)));
  Etat e{d, {}, 0};
  int16_t rangs[3] = {0, 0, 0};
  // The list ends at id -1 or after eight pairs, whichever comes first. A pair with a null
  // variable, or one beyond the five of its genre, is skipped and takes up no item.
  for (int16_t i = 0; pairs && pairs[i].id != -1 && i < 8; ++i) {
    Genre g = GenreDe(pairs[i].id);
    if (rangs[g] >= kParGroupe || pairs[i].champ == nullptr) continue;
    int16_t premier = g == kPotard ? kPremierPotard : g == kCase ? kPremiereCase : kPremierMenu;
    // Items are given out in order within a genre: the third knob gets 5 + 2 = 7, the first check
    // box 10.
    e.p[e.n++] = Parametre{g, pairs[i].id, pairs[i].champ, static_cast<int16_t>(premier + rangs[g]++)};
  }
  // Items: knobs from their resource, check boxes titled, popups over their list.
  for (int16_t i = 0; i < e.n; ++i) {
    Parametre& p = e.p[i];
    if (p.genre == kPotard) {
      int32_t mini, maxi;
      BornesPotard(p.id, &mini, &maxi);
      CreePotardItemBornes(d, p.item, Lit16(p.champ), mini, maxi);
    } else if (p.genre == kCase) {
      SetTexteItem(d, p.item, GetChaineMessage(static_cast<int16_t>(p.id - 1000)));
    }
  }
  MontreValeurs(e);
  // Size and placement from the content.
  Rect cadre;
  GetItemRect(d, kPremierPotard, &cadre);
  int32_t h = cadre.bottom - cadre.top;
  int32_t largeur = 400;
  // A 'DLOG' resource starts with its bounds as four big-endian 16-bit values: top, left, bottom,
  // right. The width is right minus left, so 100 and 500 give 400; the default stays when the
  // resource is missing or too short.
  if (Handle dl = GetRessource(FourCC("DLOG"), kDialogue); dl && IxelGetHandleSize(dl) >= 8) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(*dl);
    largeur = static_cast<int16_t>((b[6] << 8) | b[7]) - static_cast<int16_t>((b[2] << 8) | b[3]);
  }
  // Two knobs 30 high, one check box and one popup give 2 * 22 + 2 * 30 + 78 = 182; OK and Cancel
  // then sit at 154 and the listen button at 126.
  int32_t hauteur = (rangs[kCase] + rangs[kMenu]) * 22 + rangs[kPotard] * h + 78;
  DeplaceItem(d, 2, static_cast<int16_t>(largeur / 2 - 110), static_cast<int16_t>(hauteur - 28));
  DeplaceItem(d, 1, static_cast<int16_t>(largeur / 2 + 20), static_cast<int16_t>(hauteur - 28));
  DeplaceItem(d, 4, static_cast<int16_t>(largeur / 2 - 45), static_cast<int16_t>(hauteur - 56));
  DeplaceItem(d, 3, 8, static_cast<int16_t>(hauteur - 28));
  for (int16_t k = 0; k < kParGroupe; ++k) {
    MontreItem(d, static_cast<int16_t>(kPremierPotard + k), k < rangs[kPotard]);
    MontreItem(d, static_cast<int16_t>(kPremiereCase + k), k < rangs[kCase]);
    MontreItem(d, static_cast<int16_t>(kPremierMenu + k), k < rangs[kMenu]);
  }
  int16_t rang = 0;
  // Check boxes and popups share one column below the knobs, in the order of the list, hence a
  // single rank for both.
  for (int16_t i = 0; i < e.n; ++i)
    if (e.p[i].genre != kPotard) DeplaceItem(d, e.p[i].item, 16, static_cast<int16_t>(rangs[kPotard] * h + 16 + 24 * rang++));
  bool peutEcouter = staff != nullptr || instrument != nullptr;
  MontreItem(d, 4, peutEcouter);

  int16_t hit = 0;
  while (hit != 1 && hit != 2) {
    // Listening waits while the play palette plays, pauses or records.
    bool ecoute = peutEcouter && GetModeJoue() == 0;
    ActiveItem(d, 4, ecoute ? 1 : 0);
    hit = IxelModalDialogStep(d);
    // A step that returns zero or less counts as Cancel, so the loop always ends on 1 or 2.
    if (hit <= 0) hit = 2;
    if (hit >= kPremierMenu && hit < kPremierMenu + kParGroupe) {
      for (int16_t i = 0; i < e.n; ++i)
        if (e.p[i].item == hit) {
          int16_t choix = PopupListeChaines(static_cast<int16_t>(e.p[i].id - 2000), static_cast<int16_t>(Lit16(e.p[i].champ) + 1));
          if (choix > 0) Ecrit16(e.p[i].champ, static_cast<int16_t>(choix - 1));
          MontreValeurs(e);
        }
    } else if (hit == 3) {
      const int16_t reponse = Alert(kAlerteDefauts, nullptr);
      // Replies 3 and 4 first forget the user's settings, for this kind or for all marks; reply 2
      // forgets nothing. All three then apply the mark to the slot again and refresh the items.
      if (reponse == 3) OublieReglageUtilisateurMarque(kind);
      if (reponse == 4) OublieTousReglagesMarques();
      if (reponse >= 2 && reponse <= 4 && slot) {
        AppliqueMarqueObjet(slot, symbol, 0, 1, kind);
        MontreValeurs(e);
      }
    } else if (hit >= kPremiereCase && hit < kPremiereCase + kParGroupe) {
      InverseValItem(d, hit);
    }
    // Any use of a parameter item previews the change. The variables hold the values shown only
    // during the call; Restaure then puts back the bytes they had before it.
    if (hit > 4 && apply) {
      Sauvegarde s = Sauve(e);
      LitValeurs(e);
      apply(symbol, index, slot);
      Restaure(e, s);
    }
    // The test on ecoute repeats the button's state, taken before the step. A staff comes before
    // an instrument, and its own audition callback before EcouteSymbole.
    if (hit == 4 && ecoute) {
      Sauvegarde s = Sauve(e);
      LitValeurs(e);
      if (staff) {
        if (audition) audition(staff, index, symbol, slot);
        else EcouteSymbole(staff, index, symbol, slot);
      } else {
        EcouteNote(instrument, 48, kDureeEcoute, false);
      }
      Restaure(e, s);
    }
  }
  bool ok = hit == 1;
  if (ok) LitValeurs(e);
  IxelDisposeDialog(d);
  return ok;
}

int32_t DialogueParametresMarques(void*, int32_t n, EvenementRecord* events, int32_t count,
                                  ObjetPortee* copy, int16_t kind, const PotardChamp* knobs,
                                  RappelParametres change) {
  // The former content is kept and put back, so a dialog opened from within another one leaves the
  // outer one's callback in place.
  Ancien avant = gAncien;
  gAncien = Ancien{change, events, count};
  // With neither staff nor instrument the listen button stays hidden, and without a change
  // callback there is no preview. The edited symbol is event n of the array.
  bool ok = DialogueParametres(nullptr, nullptr, change ? AppliqueAncien : nullptr, nullptr, n, copy,
                               events ? events + n : nullptr, kind, knobs);
  gAncien = avant;
  return ok ? 1 : 0;
}
