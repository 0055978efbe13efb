#include <algorithm>
#include <iterator>
#include <cstdio>
#include <vector>

#include "engine/pitch/NotesAjoutees.h"
#include "engine/chords/NotesAccords.h"
#include "engine/chords/DictionnaireAccords.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemEcoute = 3,
  kItemMode = 4,
  kItemType = 5,
  kItemRenversement = 6,
  kItemAbsolu = 7,
  kPremiereLigne = 8,  // row j: 8 + 3j below, 9 + 3j above, 10 + 3j its interval
};
constexpr int16_t kListeRenversements = 1027, kListeModes = 1084, kListeDemiTons = 1085, kListeDegres = 1086;
constexpr int16_t kMessageTypeInvalide = 742, kMessageSansRacine = 744, kMessageSansType = 745, kMessageAutre = 258;
constexpr int16_t kMenuTypesAccords = 325;

struct EtatDialogueAccord {
  bool dejaOuvert = false;  // the first opening ever resets the rows
  int16_t racine = -1;      // the root of the type label while the dialog is open
};
EtatDialogueAccord gDialogue;
void ResetDialogueAccord() { gDialogue = EtatDialogueAccord{}; }
[[maybe_unused]] const bool kDialogueAccordReset = RegisterStateReset(StateLayer::kEngine, ResetDialogueAccord);

int16_t ItemIntervalle(int j) { return static_cast<int16_t>(kPremiereLigne + 3 * j + 2); }

void DessineIntervalle(DialogPtr d, int16_t item) {
  const ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
  const int j = (item - kPremiereLigne) / 3;
  if (j < 0 || j >= kLignesNotesAjoutees) return;
  const int16_t intervalle = std::max<int16_t>(r->rows[j].interval, 0);
  DessineItemPopup(d, item, GetChaineListe(r->mode ? kListeDegres : kListeDemiTons, static_cast<int16_t>(intervalle + 1)));
}

void DessineMode(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kListeModes, static_cast<int16_t>(GetReglagesNotesAjoutees()->mode + 1)));
}

void DessineType(DialogPtr d, int16_t item) {
  char texte[256];
  NomTypeAccord(gDialogue.racine, GetReglagesNotesAjoutees()->chordType, texte, sizeof texte);
  DessineItemPopup(d, item, texte);
}

void DessineRenversement(DialogPtr d, int16_t item) {
  const int16_t inv = GetReglagesNotesAjoutees()->inversion;
  DessineItemPopup(d, item, GetChaineListe(kListeRenversements, static_cast<int16_t>(inv == 0 ? 1 : inv + 5)));
}

// Radios, checkbox and OK from the settings; the popups drawn again.
void MontreReglages(DialogPtr d) {
  const ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
  for (int j = 0; j < kLignesNotesAjoutees; ++j) {
    SetValItem(d, static_cast<int16_t>(kPremiereLigne + 3 * j), r->rows[j].above ? 0 : 1);
    SetValItem(d, static_cast<int16_t>(kPremiereLigne + 3 * j + 1), r->rows[j].above ? 1 : 0);
    InvalItem(d, ItemIntervalle(j));
  }
  SetValItem(d, kItemAbsolu, r->absolute ? 1 : 0);
  for (int16_t item : {kItemMode, kItemType, kItemRenversement}) InvalItem(d, item);
  bool agit = r->rows[0].interval != 1;
  for (int j = 1; j < kLignesNotesAjoutees; ++j) agit = agit || r->rows[j].interval != 0;
  ActiveItem(d, kItemOK, agit ? 1 : 0);
}

// The written note, or middle C, and the rows' notes above and below it, counted in semitones.
void Ecoute(PartitionHandle score, PorteeHandle staff, int32_t index) {
  const ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
  int16_t base = 60;
  if (staff != nullptr && index >= 0 && index < Nb(staff) && Evts(staff)[index].pitch >= 0 && !r->absolute)
    base = Evts(staff)[index].pitch;
  std::vector<int16_t> hauteurs;
  for (const LigneNoteAjoutee& l : r->rows) {
    if (l.interval <= 0) continue;
    const int16_t d = static_cast<int16_t>(l.interval - 1);
    hauteurs.push_back(static_cast<int16_t>(std::clamp(base + (l.above ? d : -d), 0, 127)));
  }
  if (hauteurs.empty()) return;
  std::sort(hauteurs.begin(), hauteurs.end());
  hauteurs.push_back(-1);
  EcouteHauteursSiLibre(score, staff != nullptr ? (*staff)->instrumentIndex : 0, hauteurs.data());
}

}  // namespace

void NomTypeAccord(int16_t root, int16_t type, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const char* nom = GetNomTypeAccord(type);
  if (type == 0 || nom == nullptr) {
    std::snprintf(out, size, "%s", GetChaineMessage(type == 0 ? kMessageSansType : kMessageTypeInvalide));
    return;
  }
  if (*nom != '*') {
    std::snprintf(out, size, "%s", nom);
    return;
  }
  char racine[9];
  if (root >= 0)
    NomDeNote(static_cast<int16_t>(60 + root % 12), 2, -3, racine);
  else
    std::snprintf(racine, sizeof racine, "%s", GetChaineMessage(kMessageSansRacine));
  std::snprintf(out, size, "%s %s", racine, nom + 1);
}

namespace {

int16_t AjouteItemTypes(MenuRef menu, const char* texte, bool coche) {
  AppendMenu(menu, " ");
  const int16_t n = CountMenuItems(menu);
  SetMenuItemText(menu, n, texte);
  if (coche) CheckItem(menu, n, true);
  return n;
}

}  // namespace

int16_t MenuTypeAccord(int16_t root, int16_t current, bool withNone, bool withInversions) {
  Point souris;
  GetMouse(&souris);
  LocalToGlobal(&souris);
  const Rect ancre{souris.v, souris.h, souris.v, static_cast<int16_t>(souris.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, kMenuTypesAccords);
  if (menu == nullptr) return -1;
  const int16_t types = NbTypesAccords();
  char texte[256];
  for (int16_t t = 0; t < types; ++t) {
    NomTypeAccord(root, t, texte, sizeof texte);
    AjouteItemTypes(menu, texte, t == current);
  }
  int16_t autre = 0, premierRenversement = 0;
  if (withNone) {
    AppendMenu(menu, "-");
    autre = AjouteItemTypes(menu, GetChaineMessage(kMessageAutre), current == -1);
  }
  if (withInversions) {
    AppendMenu(menu, "-");
    premierRenversement = static_cast<int16_t>(CountMenuItems(menu) + 1);
    for (int16_t k = 0; k <= 4; ++k)
      AjouteItemTypes(menu, GetChaineListe(kListeRenversements, static_cast<int16_t>(k == 0 ? 1 : k + 5)),
                      k == GetRenversementCourant());
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix >= 1 && choix <= types) return static_cast<int16_t>(choix - 1);
  if (autre > 0 && choix == autre) return types;
  if (premierRenversement > 0 && choix >= premierRenversement && choix < premierRenversement + 5) {
    ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
    SetRenversementCourant(static_cast<int16_t>(choix - premierRenversement));
    // Without a chord type the inversion applies to the scale's triad.
    ReglagesNotesAjoutees lignes = *r;
    if (lignes.chordType < 0) lignes.chordType = 0;
    LignesDepuisTypeAccord(&lignes);
    std::copy(std::begin(lignes.rows), std::end(lignes.rows), std::begin(r->rows));
    r->mode = lignes.mode;
  }
  return -1;
}

bool DialogueChoixAccord(DocumentPartition* doc, int16_t staffIndex, int32_t index, bool play) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  PorteeHandle staff = staffIndex >= 0 && staffIndex < (*score)->staffCount && (*score)->staves != nullptr
                           ? (*score)->staves[staffIndex]
                           : nullptr;
  ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
  if (!gDialogue.dejaOuvert) {
    gDialogue.dejaOuvert = true;
    for (int j = 0; j < kLignesNotesAjoutees; ++j) r->rows[j] = LigneNoteAjoutee{1, static_cast<int16_t>(j == 0 ? 1 : 0)};
  }
  gDialogue.racine = staff != nullptr && index >= 0 && index < Nb(staff) && Evts(staff)[index].pitch >= 0 && !r->absolute
                         ? Evts(staff)[index].pitch
                         : -1;
  DialogPtr d = OuvreDialog(1159);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  DefAfficheItem(d, kItemMode, DessineMode);
  DefAfficheItem(d, kItemType, DessineType);
  DefAfficheItem(d, kItemRenversement, DessineRenversement);
  for (int j = 0; j < kLignesNotesAjoutees; ++j) DefAfficheItem(d, ItemIntervalle(j), DessineIntervalle);
  MontreReglages(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kItemAnnuler || item <= 0) break;
    if (item == kItemOK) {
      if (IsItemActif(d, kItemOK)) break;
      continue;
    }
    // A click already released leaves its mouse-up behind; the popups wait for their own.
    FlushEvents(1u << mouseUp, 0);
    switch (item) {
      case kItemEcoute: Ecoute(score, staff, index); break;
      case kItemMode: {
        const int16_t choix = PopupListeChaines(kListeModes, static_cast<int16_t>(r->mode + 1));
        if (choix > 0) {
          r->mode = static_cast<int16_t>(choix - 1);
          r->chordType = -1;
          r->inversion = 0;
        }
        break;
      }
      case kItemType: {
        const int16_t type = MenuTypeAccord(gDialogue.racine, r->chordType, false, false);
        if (type >= 0 && type < NbTypesAccords()) {
          r->chordType = type;
          LignesDepuisTypeAccord(r);
        }
        break;
      }
      case kItemRenversement: {
        uint32_t masque = 1;
        for (int j = 1; j < 4 && j < kLignesNotesAjoutees; ++j)
          if (r->rows[j].interval > 0) masque |= 1u << (4 + j);
        const int16_t courant = static_cast<int16_t>(r->inversion == 0 ? 1 : r->inversion + 5);
        const int16_t choix = PopupListeChainesMasque(kListeRenversements, courant, masque);
        if (choix == 1 || (choix >= 6 && choix <= 9)) {
          r->inversion = static_cast<int16_t>(choix == 1 ? 0 : choix - 5);
          if (r->chordType >= 0) LignesDepuisTypeAccord(r);
        }
        break;
      }
      case kItemAbsolu:
        r->absolute = r->absolute ? 0 : 1;
        if (r->absolute) gDialogue.racine = -1;
        if (r->chordType >= 0) LignesDepuisTypeAccord(r);
        break;
      default: {
        const int j = (item - kPremiereLigne) / 3, k = (item - kPremiereLigne) % 3;
        if (item < kPremiereLigne || j >= kLignesNotesAjoutees) break;
        r->chordType = -1;
        r->inversion = 0;
        if (k < 2) {
          r->rows[j].above = k == 1 ? 1 : 0;
        } else {
          const int16_t liste = r->mode ? kListeDegres : kListeDemiTons;
          const int16_t choix = PopupListeChaines(liste, static_cast<int16_t>(std::max<int16_t>(r->rows[j].interval, 0) + 1));
          if (choix > 0) r->rows[j].interval = static_cast<int16_t>(choix - 1);
        }
        break;
      }
    }
    MontreReglages(d);
  }
  FermeDialog(d);
  if (item != kItemOK) return false;
  EngineRememberUndoStep(doc, ContenuPortees | 0x10, 0, 1);
  return AjouteNotesAccord(doc, r->mode, staffIndex, index, play);
}
