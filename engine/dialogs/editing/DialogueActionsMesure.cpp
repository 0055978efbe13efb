/*
 * Runs the modal editor of a score's bar actions: a list, fields and popups for the selected
 * action, a phrase describing it and the resulting played order. Edits go straight into the score;
 * copies of the actions and the played order, taken before the dialog opens, are put back on
 * cancel. gActions serves the drawing procedures, while a Dialogue carries the dialog, score and
 * document between the other functions. A change to an action passes through Marque, which sorts,
 * recalculates and refills the list, and Rafraichit then reloads the fields from the selected
 * action.
 */
#include "engine/dialogs/editing/DialogueActionsMesure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/TextesActionsMesure.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/Mesures.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/Reprises.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum : int16_t {
  kDialogue = 1132,
  kOK = 1,
  kAnnuler = 2,
  kListe = 3,
  kAjouter = 4,
  kSupprimer = 5,
  kOrdre = 6,
  kGenre = 7,
  kMesure = 8,
  kPhrase = 9,
  kTexte = 10,
  kStyle = 11,
  kCopieStyle = 12,
  kCollageStyle = 13,
  kApercu = 14,
  kCouleur = 16,
  kRole = 18,
  kParametre = 19,
  kPosition = 21,
  kActivation = 23,
  kDeclencheur = 25,
  kParametreDeclencheur = 26,
  // Items 28 to 43 are consecutive, one for each entry of TriggerMask: entry k is item 28 + k, so
  // the third pass is item 30.
  kPremierePasse = 28,
  kDernierePasse = 43,
  kAMain = 44,
};

constexpr int16_t kChaines = 1064;
constexpr int16_t kPositions = 1065;
constexpr int16_t kActivations = 1066;
constexpr int16_t kDeclencheurs = 1067;
constexpr int32_t kNbModeles = 22;

struct EtatDialogueActions {
  ListHandle liste = nullptr;
  // True while the played order is typed by hand. The computed order is then not written over the
  // field, and the controls for triggers and activation are disabled.
  bool aMain = false;
  // The string list behind the role popup, or -1 for none. Groupes sets it from the selected
  // action's class; TextePopup and ChoisitRole read it.
  int16_t listeRole = -1;
  // Kept here because DessinePopupAction receives only a dialog and an item.
  PartitionHandle score = nullptr;
  TextStyleRecord presseStyle{};  // kept while the program runs
};
EtatDialogueActions gActions;

void OublieDialogueActions() {
  // The list is disposed of before the state is overwritten, as its handle would be lost
  // otherwise. The copied style is carried over, so it can be pasted the next time the dialog
  // opens.
  DisposeListe(&gActions.liste);
  const TextStyleRecord style = gActions.presseStyle;
  gActions = EtatDialogueActions{};
  gActions.presseStyle = style;
}
// Unlike OublieDialogueActions, a state reset drops the copied style too.
[[maybe_unused]] const bool kDialogueActionsReset = RegisterStateReset(StateLayer::kEngine, [] {
  DisposeListe(&gActions.liste);
  gActions = EtatDialogueActions{};
});

// The result points into the block of a handle, so it must be fetched again after anything that
// can resize the block or reorder its records.
ActionMesure* ActionsPartition(PartitionHandle score) {
  return (*score)->barActions == nullptr ? nullptr : reinterpret_cast<ActionMesure*>(*(*score)->barActions);
}

std::string Chaine(int16_t index) {
  const char* s = GetChaineListe(kChaines, index);
  return s != nullptr && s[0] != 0 ? s : "???";
}

// Entry `index` of 1064 formatted with one number, when it carries exactly one.
std::string ChaineNombre(int16_t index, int32_t n) {
  char out[600];
  std::snprintf(out, sizeof out, FormatListe(kChaines, index, "d", "%d"), static_cast<int>(n));
  return out;
}

std::string ChaineDeuxNombres(int16_t index, int32_t a, int32_t b) {
  char out[600];
  std::snprintf(out, sizeof out, FormatListe(kChaines, index, "dd", "%d %d"), static_cast<int>(a),
                static_cast<int>(b));
  return out;
}

// The actions whose parameter is a number the user sees: it decides both the "#" part of a list
// line and whether the parameter field is shown.
bool EstActionParametree(int32_t action) { return action == 2 || (action >= 5 && action <= 8); }

}  // namespace

char* NomCourtActionMesure(const ActionMesure* a, char* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  out[0] = 0;
  if (a == nullptr) return out;
  static constexpr int16_t kBarres[] = {1, 3, 4, 5, 6, 8, 14, 10, 47};
  std::string nom = "???";
  if (a->Type >= 1 && a->Type <= 9) {
    nom = Chaine(kBarres[a->Type - 1]);
  } else {
    static constexpr int16_t kActionsCodes[][2] = {{1, 16}, {2, 18}, {3, 20}, {4, 22}, {5, 24},
                                                   {6, 27}, {7, 30}, {8, 32}, {11, 34}, {12, 36}};
    for (const auto& c : kActionsCodes)
      if (c[0] == a->Action) nom = Chaine(c[1]);
    if (a->ActionActivation == 1 || a->ActionActivation == 2)
      nom += std::string("&") + GetChaineListe(kActivations, static_cast<int16_t>(a->ActionActivation + 1));
  }
  std::snprintf(out, size, "%s", nom.c_str());
  return out;
}

// Stored numbers start at 0 and are shown from 1. Type 0, action 2, Bar 11, parameter 1 and
// trigger 1 with parameter 2 give "* 12 ", the name, then " #2 x 3"; the star marks a nonzero
// action.
void LigneActionMesure(const ActionMesure* a, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  if (a == nullptr) return;
  char nom[300];
  NomCourtActionMesure(a, nom, sizeof nom);
  char morceau[64];
  std::snprintf(morceau, sizeof morceau, "%c %d ", a->Action != 0 ? '*' : ' ', a->Bar + 1);
  std::string ligne = morceau;
  ligne += nom;
  if (a->Type == 0 && EstActionParametree(a->Action)) {
    std::snprintf(morceau, sizeof morceau, " #%d", a->ActionParameter + 1);
    ligne += morceau;
  }
  switch (a->TriggerType) {
    case 1:
      std::snprintf(morceau, sizeof morceau, " x %d", a->TriggerParameter + 1);
      ligne += morceau;
      break;
    case 2:
      std::snprintf(morceau, sizeof morceau, " (1/%d)", a->TriggerParameter + 1);
      ligne += morceau;
      break;
    // Entries 0 and 2 of the mask give " (1,3)"; an empty mask adds nothing.
    case 3: {
      std::string passes;
      for (int k = 0; k < 16; ++k) {
        if (!a->TriggerMask[k]) continue;
        if (!passes.empty()) passes += ',';
        passes += std::to_string(k + 1);
      }
      if (!passes.empty()) {
        ligne += " (";
        ligne += passes;
        ligne += ')';
      }
      break;
    }
    case 4:
      ligne += '(';
      ligne += GetChaineListe(kDeclencheurs, 5);
      ligne += ')';
      break;
    default:
      break;
  }
  std::snprintf(out, size, "%s", ligne.c_str());
}

// The type is worded first and, if that gives no title, the action code. The result begins with
// the bar number, counted from 1.
void PhraseActionMesure(PartitionHandle score, const ActionMesure* a, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  if (score == nullptr || a == nullptr) return;
  std::string titre, description;
  switch (a->Type) {
    case 1: case 2: case 3: case 4: case 9: {
      // Indexed by type less 1. The zeros stand at types 5 to 8, which have their own cases.
      static constexpr int16_t kTitres[] = {1, 3, 4, 5, 0, 0, 0, 0, 47};
      titre = Chaine(kTitres[a->Type - 1]);
      description = Chaine(2);
      break;
    }
    case 5:
      titre = Chaine(6);
      description = ChaineNombre(7, a->Bar + 1);
      break;
    case 6:
      titre = Chaine(8);
      description = Chaine(9);
      break;
    case 7:
      titre = Chaine(14);
      description = Chaine(15);
      break;
    case 8:
      titre = Chaine(10);
      description = Chaine(11);
      // The number of passes is stated only when both searches come back negative, for action 12
      // with this bar and for action 11 with the next one. A trigger parameter of 1 is then shown
      // as 2.
      if (ChercheActionMesureGenre(score, 0, a->Bar, 12, -1) < 0 &&
          ChercheActionMesureGenre(score, 0, a->Bar + 1, 11, -1) < 0)
        description += ChaineNombre(13, a->TriggerParameter + 1);
      else
        description += Chaine(12);
      break;
    default:
      break;
  }
  if (titre.empty() || titre == "???") {
    titre.clear();
    description.clear();
    const ActionMesure* liste = ActionsPartition(score);
    // Looks for the action that this one refers to: code, with the same parameter. Action 5 with
    // parameter 1 searches for action 7 with parameter 1; found at Bar 15, entry 25 gets 2 and 16,
    // and if none is found entry 26 gets 2 alone.
    auto cible = [&](int32_t code, int16_t trouve, int16_t manque) {
      const int32_t i = ChercheActionMesureGenre(score, 0, -1, code, a->ActionParameter);
      description = i >= 0 && liste != nullptr ? ChaineDeuxNombres(trouve, a->ActionParameter + 1, liste[i].Bar + 1)
                                               : ChaineNombre(manque, a->ActionParameter + 1);
    };
    switch (a->Action) {
      case 1: titre = Chaine(16); description = Chaine(17); break;
      case 2: titre = Chaine(18); description = ChaineNombre(19, a->ActionParameter + 1); break;
      case 3: titre = Chaine(20); description = ChaineNombre(21, 1); break;
      case 4: {
        titre = Chaine(22);
        // The phrase names the bar of the action 9 that is found, or bar 1 when there is none.
        const int32_t i = ChercheActionMesureGenre(score, 0, -1, 9, -1);
        description = ChaineNombre(23, i >= 0 && liste != nullptr ? liste[i].Bar + 1 : 1);
        break;
      }
      case 5: titre = Chaine(24); cible(7, 25, 26); break;
      case 6: titre = Chaine(27); cible(8, 28, 29); break;
      case 7: titre = Chaine(30); description = ChaineNombre(31, a->ActionParameter + 1); break;
      case 8: titre = Chaine(32); description = ChaineNombre(33, a->ActionParameter + 1); break;
      case 11: titre = Chaine(34); description = Chaine(35); break;
      case 12: titre = Chaine(36); description = Chaine(37); break;
      default: titre = "???"; break;
    }
    switch (a->TriggerType) {
      case 1: description += ChaineNombre(38, a->TriggerParameter + 1); break;
      case 2: description += ChaineNombre(39, a->TriggerParameter + 1); break;
      case 3: {
        std::string passes;
        for (int k = 0; k < 16; ++k) {
          if (!a->TriggerMask[k]) continue;
          char suffixe[32];
          GetSuffixeOrdinal(k + 1, suffixe, sizeof suffixe);
          passes += (passes.empty() ? "" : ", ") + std::to_string(k + 1) + suffixe;
        }
        // Here an empty mask has a sentence of its own, whereas the list line leaves it out.
        description += passes.empty() ? Chaine(41) : Chaine(40) + passes + ".";
        break;
      }
      case 4:
        description += Chaine(42);
        if (a->Action == 6 || a->Action == 1) description += Chaine(43);
        break;
      default:
        break;
    }
    if (a->ActionActivation == 1) description += Chaine(44);
    if (a->ActionActivation == 2) description += Chaine(45);
  }
  std::snprintf(out, size, FormatListe(kChaines, 46, "dss", "%d: %s. %s"), a->Bar + 1, titre.c_str(),
                description.c_str());
}

namespace {

// The played order's text in its field.
void MontreOrdreJeu(DialogPtr d, PartitionHandle score) {
  // Cleared first, so the field stays blank when no text comes back. The handle received belongs
  // to this function, which disposes of it.
  SetTexteItem(d, kOrdre, "");
  if (Handle h = GetOrdreJeuTexte(score, nullptr)) {
    SetTexteItem(d, kOrdre, *h);
    IxelDisposeHandle(h);
  }
}

struct Dialogue {
  DialogPtr d;
  PartitionHandle score;
  DocumentPartition* doc;
};

int16_t Selection() { return GetListeSelection(gActions.liste); }

// List rows and action records share one index, so the list must be refilled whenever records are
// added, removed or sorted. The result is null with no selection, and the pointer should not be
// used after Marque, which may put another action in its place.
ActionMesure* Courante(const Dialogue& g) {
  const int16_t row = Selection();
  ActionMesure* liste = ActionsPartition(g.score);
  if (row < 0 || liste == nullptr || row >= NbActions(g.score)) return nullptr;
  return liste + row;
}

void DessineListeActions(DialogPtr d, int16_t) {
  if (gActions.liste != nullptr) DessineListe(d, gActions.liste);
}

// The label of a popup item for the selected action.
std::string TextePopup(const ActionMesure* a, int16_t item) {
  if (a == nullptr) return "";
  char nom[300];
  switch (item) {
    case kGenre: return NomCourtActionMesure(a, nom, sizeof nom);
    case kPosition: return GetChaineListe(kPositions, static_cast<int16_t>(a->BarlinePosition + 1));
    case kActivation: return GetChaineListe(kActivations, static_cast<int16_t>(a->ActionActivation + 1));
    case kDeclencheur: return GetChaineListe(kDeclencheurs, static_cast<int16_t>(a->TriggerType + 1));
    case kRole: {
      const int32_t classe = ClasseActionMesure(a);
      if (gActions.listeRole < 0) return "";
      // Class 2 shows entry Action - 6, so action 8 shows entry 2; class 3 uses the action as the
      // entry. For the other classes entry 1 means that an action is set and entry 2 that there is
      // none. ChoisitRole applies the reverse mapping.
      const int16_t entree = static_cast<int16_t>(classe == 2 ? a->Action - 6 : classe == 3 ? a->Action : a->Action != 0 ? 1 : 2);
      return GetChaineListe(gActions.listeRole, entree);
    }
    default: return "";
  }
}

void DessinePopupAction(DialogPtr d, int16_t item) {
  const int16_t row = GetListeSelection(gActions.liste);
  // The row is checked against the current count, since drawing can happen with nothing selected;
  // the label is then empty.
  const ActionMesure* a = gActions.score != nullptr && row >= 0 && row < NbActions(gActions.score)
                              ? ActionsPartition(gActions.score) + row
                              : nullptr;
  DessineItemTheme(d, item, TextePopup(a, item).c_str());
}

void RemplitListeActionsMesure(const Dialogue& g, int16_t choisi) {
  ListHandle l = gActions.liste;
  if (l == nullptr) return;
  // Drawing is off while the rows are replaced, and the list is drawn once at the end.
  LSetDrawingMode(false, l);
  while (NbLignesListe(l) > 0) LDelRow(1, 0, l);
  const int16_t n = NbActions(g.score);
  for (int16_t i = 0; i < n; ++i) {
    char ligne[400];
    LigneActionMesure(ActionsPartition(g.score) + i, ligne, sizeof ligne);
    AjouteListeLigne(l, ligne);
  }
  LSetDrawingMode(true, l);
  // A row past the end becomes the last one; for an empty list that gives -1, no selection.
  SetListeSelection(l, choisi < n ? choisi : static_cast<int16_t>(n - 1));
  DessineListe(g.d, l);
}

// Visibility matters beyond display: AppliqueChampsActionMesure reads these two fields only when
// they are visible.
void MontreChampsDeclencheur(const Dialogue& g) {
  const ActionMesure* a = Courante(g);
  MontreItem(g.d, kParametre, a != nullptr && EstActionParametree(a->Action));
  MontreItem(g.d, kParametreDeclencheur, a != nullptr && (a->TriggerType == 1 || a->TriggerType == 2));
}

// Re-sorts the list keeping the selected action selected, and computes the played order.
void RecalculeApresActionMesure(const Dialogue& g) {
  // Playback of this score stops before its actions are moved and its order recalculated.
  if (EstPartitionJouee(g.score)) StoppeLecture(1, 0);
  int16_t row = Selection();
  // The sort is given the selected row and returns where that action now is; a negative result
  // keeps the old row. The list is refilled after it because rows must follow the new order.
  const int32_t apres = TrieActionsMesure(g.score, row);
  RecalculeMesuresEtAffichage(g.score);
  RemplitListeActionsMesure(g, static_cast<int16_t>(apres >= 0 ? apres : row));
  CalculeOrdreLecture(g.score);
  // A played order typed by hand stays in its field; only a computed one is shown again.
  if (!gActions.aMain) {
    MontreOrdreJeu(g.d, g.score);
  }
}

// The common end of an edit. Write all changes through an action pointer before calling it,
// because the sort may leave that pointer on a different action.
void Marque(const Dialogue& g) {
  RecalculeApresActionMesure(g);
  InvalideCalculsPartition(g.score, 3);
  InvalideZonePartition(g.doc, 15);
}

void AppliqueChampsActionMesure(const Dialogue& g) {
  ActionMesure* a = Courante(g);
  if (a == nullptr) return;
  // A bar typed below 1 is ignored; one past the last measure is clamped to it.
  const int32_t bar = GetValTexteItemLong(g.d, kMesure);
  if (bar >= 1) a->Bar = static_cast<int16_t>(std::min<int32_t>(bar - 1, std::max<int32_t>((*g.score)->measureCount - 1, 0)));
  // A hidden field can still hold a number from an earlier selection, which must not reach this
  // action.
  if (IsItemVisible(g.d, kParametre)) a->ActionParameter = static_cast<int16_t>(GetValTexteItem(g.d, kParametre) - 1);
  if (IsItemVisible(g.d, kParametreDeclencheur))
    a->TriggerParameter = static_cast<int16_t>(std::max<int32_t>(GetValTexteItem(g.d, kParametreDeclencheur) - 1, 0));
  char texte[256] = "";
  GetTexteItem(g.d, kTexte, texte, sizeof texte);
  // Longer text is cut to 127 bytes, so the copy below writes at most 128 with its end mark.
  texte[127] = 0;
  std::memcpy(a->Text, texte, std::strlen(texte) + 1);
  for (int16_t k = 0; k < 16; ++k) a->TriggerMask[k] = GetValItem(g.d, static_cast<int16_t>(kPremierePasse + k)) > 0 ? 1 : 0;
  Marque(g);
}

// Enables the controls that apply to the class of the selected action and chooses the list for its
// role popup. With no selection, everything from the kind popup to the last pass is disabled.
void Groupes(const Dialogue& g) {
  DialogPtr d = g.d;
  const ActionMesure* a = Courante(g);
  if (a == nullptr) {
    ActiveItemsSerie(d, 0, kGenre, kDernierePasse + 1);
    gActions.listeRole = -1;
    return;
  }
  ActiveItemsSerie(d, 1, kGenre, kApercu + 1);
  // With an order typed by hand, the flags tied to !h go off: activation, trigger, count and
  // passes in each class that has them, and the role for classes 0 and 5.
  const bool h = gActions.aMain;
  const int32_t classe = ClasseActionMesure(a);
  bool couleur = false, role = false, position = false, activation = false, compte = false, type = false,
       passes = false;
  switch (classe) {
    case -1: role = position = true; activation = compte = type = passes = !h; gActions.listeRole = -1; break;
    case 0:
      couleur = position = true;
      role = !h && (a->Type == 2 || (a->Type >= 5 && a->Type <= 9));
      gActions.listeRole = 1101;
      break;
    case 1: passes = !h; break;
    case 2: role = true; gActions.listeRole = 1068; break;
    case 3: role = true; activation = compte = type = passes = !h; gActions.listeRole = 1069; break;
    case 5:
      couleur = true;
      role = !h;
      position = a->Type != 7 && a->Type != 8;
      compte = a->Type != 7 && !h;
      gActions.listeRole = 1101;
      break;
    default: break;
  }
  ActiveItemsSerie(d, couleur, 15, 17);
  // The second number of a range is excluded, so this covers items 17 to 19, the parameter field
  // as well as the role popup.
  ActiveItemsSerie(d, role, 17, 20);
  ActiveItemsSerie(d, position, 20, 22);
  ActiveItemsSerie(d, activation, 22, 24);
  ActiveItem(d, 24, compte);
  ActiveItem(d, kParametreDeclencheur, compte);
  ActiveItem(d, kDeclencheur, type);
  // The pass boxes need trigger type 3 as well, the one type whose wording reads the mask.
  ActiveItemsSerie(d, passes && a->TriggerType == 3, 27, kDernierePasse + 1);
}

void Rafraichit(const Dialogue& g) {
  DialogPtr d = g.d;
  // This comes first because it sets listeRole, which the role popup reads when it is redrawn.
  Groupes(g);
  MontreChampsDeclencheur(g);
  const ActionMesure* a = Courante(g);
  char phrase[1200] = "";
  if (gActions.aMain)
    std::snprintf(phrase, sizeof phrase, "%s", Chaine(48).c_str());
  else if (a != nullptr)
    PhraseActionMesure(g.score, a, phrase, sizeof phrase);
  SetTexteItem(d, kPhrase, phrase);
  if (a != nullptr) {
    SetValTexteItem(d, kMesure, a->Bar + 1);
    char actuel[32] = "";
    GetTexteItem(d, kParametre, actuel, sizeof actuel);
    // A parameter of -1 leaves an empty field empty; a field that already has text gets 0.
    if (a->ActionParameter >= 0 || actuel[0] != 0) SetValTexteItem(d, kParametre, a->ActionParameter + 1);
    SetValTexteItem(d, kParametreDeclencheur, a->TriggerParameter + 1);
    SetTexteItem(d, kTexte, a->Text);
    for (int16_t k = 0; k < 16; ++k) SetValItem(d, static_cast<int16_t>(kPremierePasse + k), a->TriggerMask[k]);
  }
  for (int16_t item : {kGenre, kRole, kPosition, kActivation, kDeclencheur}) InvalItem(d, item);
  ActiveItem(d, kSupprimer, NbActions(g.score) > 0);
  ActiveItem(d, kOrdre, gActions.aMain);
}

// Text still in the fields goes to the selected action first. The new action starts as a copy of
// that one, or of model 0 without a selection, so it keeps the bar, style and colour; its type
// becomes 3, and its text, action, activation and trigger are cleared.
void Ajoute(const Dialogue& g) {
  AppliqueChampsActionMesure(g);
  ActionMesure modele{};
  if (const ActionMesure* a = Courante(g))
    modele = *a;
  else
    ModeleActionMesure(0, &modele);
  const int32_t i = AjouteActionMesure(g.score);
  if (i < 0) return;
  modele.Type = 3;
  modele.Text[0] = 0;
  modele.Action = 0;
  modele.ActionActivation = 0;
  modele.TriggerType = 0;
  // The pointer is fetched again here because adding an action may have moved the block; modele is
  // a copy by value for the same reason.
  ActionsPartition(g.score)[i] = modele;
  // Selects the new row before Marque, whose sort follows the selected action.
  RemplitListeActionsMesure(g, static_cast<int16_t>(i));
  Marque(g);
}

void Supprime(const Dialogue& g) {
  const int16_t row = Selection();
  if (row < 0 || row >= NbActions(g.score)) return;
  SupprimeActionMesure(g.score, row, true);
  // The selection moves to the row above. After removing row 0 it stays at 0, or at none if the
  // list is now empty.
  RemplitListeActionsMesure(g, static_cast<int16_t>(std::max(row - 1, 0)));
  Marque(g);
}

void ChoisitGenre(const Dialogue& g) {
  ActionMesure* a = Courante(g);
  if (a == nullptr) return;
  MenuRef menu = NewPopupTempSouris();

  if (menu == nullptr) return;
  int16_t courant = 0;
  // Models start at 1 like menu items, so the choice made is directly a model number. The first
  // model with the same type, action and activation is the one marked as current.
  for (int32_t t = 1; t < kNbModeles; ++t) {
    ActionMesure m{};
    ModeleActionMesure(t, &m);
    char nom[300];
    AjouteItemMenu(menu, NomCourtActionMesure(&m, nom, sizeof nom), false);
    if (courant == 0 && m.Type == a->Type && m.Action == a->Action && m.ActionActivation == a->ActionActivation)
      courant = static_cast<int16_t>(t);
  }
  const int16_t choix = TrackPopupTemp(menu, courant);
  DisposePopupTemp(menu);
  ActionMesure m{};
  if (choix <= 0 || !ModeleActionMesure(choix, &m)) return;
  // Only what defines the kind is taken, together with the model's text. The bar, both parameters,
  // the pass mask, the style and the colour stay as the user set them.
  a->BarlinePosition = m.BarlinePosition;
  a->Type = m.Type;
  std::memcpy(a->Text, m.Text, sizeof a->Text);
  a->Action = m.Action;
  a->ActionActivation = m.ActionActivation;
  a->TriggerType = m.TriggerType;
  Marque(g);
}

void ChoisitRole(const Dialogue& g) {
  ActionMesure* a = Courante(g);
  if (a == nullptr || gActions.listeRole < 0) return;
  const int32_t classe = ClasseActionMesure(a);
  if (classe == 2) {
    const int16_t c = PopupListeChaines(1068, static_cast<int16_t>(a->Action - 6));
    if (c > 0) a->Action = c + 6;
  } else if (classe == 3) {
    const int16_t c = PopupListeChaines(1069, static_cast<int16_t>(a->Action));
    if (c > 0) a->Action = c;
  } else {
    const int16_t c = PopupListeChaines(1101, static_cast<int16_t>(a->Action != 0 ? 1 : 2));
    // The action that entry 1 gives to types 5 to 8: type 5 gets 9 and type 7 gets 10. For other
    // types entry 1 leaves the action as it is, and entry 2 clears it for all types handled here.
    static constexpr int32_t kPropre[] = {9, 13, 10, 14};
    if (c == 2) a->Action = 0;
    if (c == 1 && a->Type >= 5 && a->Type <= 8) a->Action = kPropre[a->Type - 5];
    if (c <= 0) return;
  }
  Marque(g);
}

// Fields count from 0 and list entries from 1, so entry 3 is stored as 2. champ points into the
// action itself and is written before Marque sorts; a cancelled popup changes nothing.
void ChoisitListe(const Dialogue& g, int16_t liste, int32_t* champ) {
  const int16_t c = PopupListeChaines(liste, static_cast<int16_t>(*champ + 1));
  if (c <= 0) return;
  *champ = c - 1;
  Marque(g);
}

}  // namespace

bool DialogueActionsMesure(DocumentPartition* doc, int32_t first) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  // The undo step is recorded before the first change to the score.
  EngineRememberUndoStep(doc, 1, 14, 1);
  RecalculeMesures(score);
  const int16_t nbActions = (*score)->barActionCount;
  // The copies that a cancel puts back. With no actions there is no copy, and restoring then gives
  // a null handle and a count of 0.
  Handle copieActions = (*score)->barActions != nullptr && nbActions > 0 ? IxelHandToHand((*score)->barActions, FourCC("edr1")) : nullptr;
  Handle copieOrdre = (*score)->playOrder != nullptr ? IxelHandToHand((*score)->playOrder, FourCC("edr2")) : nullptr;
  const int16_t valeurOrdre = (*score)->playOrderValue;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) {
    IxelDisposeHandle(copieActions);
    IxelDisposeHandle(copieOrdre);
    return false;
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // Must come before the fields of gActions are set below, since it clears them.
  OublieDialogueActions();
  gActions.aMain = valeurOrdre != 0;
  gActions.liste = CreeListeItem(d, kListe, DessineListeActions, DessineLigneListeMarquee, nullptr, nullptr, nullptr);
  gActions.score = score;
  for (int16_t item : {kGenre, kRole, kPosition, kActivation, kDeclencheur}) DefAfficheItem(d, item, DessinePopupAction);
  SetValItem(d, kAMain, gActions.aMain ? 1 : 0);
  MontreOrdreJeu(d, score);
  const Dialogue g{d, score, doc};
  // A negative first selects row 0, and one past the end selects the last row.
  RemplitListeActionsMesure(g, static_cast<int16_t>(std::max<int32_t>(first, 0)));
  Rafraichit(g);
  bool ok = false;
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item == kOK) {
      AppliqueChampsActionMesure(g);
      if (gActions.aMain) {
        char texte[4096] = "";
        GetTexteItem(d, kOrdre, texte, sizeof texte);
        // SetOrdreJeuTexte expects an edit handle, a pointer to a pointer, so a local record
        // reached through p takes its place. If the text is refused, the range in rec is selected
        // in the field and the dialog stays open, with the field changes already applied.
        TERec rec{};
        TERec* p = &rec;
        if (!SetOrdreJeuTexte(score, texte, static_cast<int32_t>(std::strlen(texte)), &p)) {
          ActivateDialogEditText(d, kOrdre);
          SelectDialogItemText(d, kOrdre, rec.selStart, rec.selEnd);
          continue;
        }
      }
      (*score)->playOrderValue = gActions.aMain ? 1 : 0;
      // playOrderValue is set before this call because the call recalculates the played order.
      RecalculeApresActionMesure(g);
      const auto compte = [&] {
        // The number of entries is worked out from the size of the block; a null handle counts as
        // 0.
        return (*score)->playOrder == nullptr
                   ? 0
                   : static_cast<int16_t>(IxelGetHandleSize((*score)->playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
      };
      (*score)->playOrderCount = compte();
      // A typed order that yields no entries falls back to the computed one.
      if (gActions.aMain && (*score)->playOrderCount == 0) {
        (*score)->playOrderValue = 0;
        CalculeOrdreLecture(score);
      }
      ok = true;
      break;
    }
    // An item of 0 or less ends the dialog like Cancel.
    if (item == kAnnuler || item <= 0) break;
    switch (item) {
      case kListe: {
        // The fields still belong to the old selection, so they are stored before the click can
        // change it. The row is read only afterwards, as storing may sort the list and move it.
        AppliqueChampsActionMesure(g);
        const int16_t avant = Selection();
        Point ou{};
        GetMouse(&ou);
        ClicListe(gActions.liste, kListe, false, ou);
        if (Selection() != avant) Rafraichit(g);
        break;
      }
      case kAjouter: Ajoute(g); Rafraichit(g); break;
      case kSupprimer: Supprime(g); Rafraichit(g); break;
      case kGenre: ChoisitGenre(g); Rafraichit(g); break;
      case kMesure: {
        const ActionMesure* a = Courante(g);
        const int32_t v = GetValTexteItemLong(d, kMesure);
        // Only a valid bar that differs from the stored one triggers the sort and refill.
        if (a != nullptr && v >= 1 && v != a->Bar + 1) {
          AppliqueChampsActionMesure(g);
          Rafraichit(g);
        }
        break;
      }
      case kTexte: AppliqueChampsActionMesure(g); break;
      case kCopieStyle:
        // Copied by value, so the style can be pasted on another action even after this one is
        // deleted.
        if (const ActionMesure* a = Courante(g)) gActions.presseStyle = a->TextStyle;
        break;
      case kCollageStyle:
        if (ActionMesure* a = Courante(g)) {
          a->TextStyle = gActions.presseStyle;
          Marque(g);
        }
        break;
      case kCouleur:
        if (ActionMesure* a = Courante(g)) {
          int16_t c = a->BarlineColorIndex;
          if (PopupGrilleChoix(kGrillePalette, &c)) {
            a->BarlineColorIndex = static_cast<uint8_t>(c);
            Marque(g);
          }
        }
        break;
      case kRole: ChoisitRole(g); Rafraichit(g); break;
      case kParametre: {
        ActionMesure* a = Courante(g);
        const int16_t v = static_cast<int16_t>(GetValTexteItem(d, kParametre) - 1);
        if (a != nullptr && v != a->ActionParameter) {
          SetParametreAction(a, v);
          // The field must show the action's Text again before the next call, which reads the
          // field back into the action; otherwise the old field text would overwrite whatever
          // SetParametreAction put there.
          SetTexteItem(d, kTexte, a->Text);
          AppliqueChampsActionMesure(g);
          Rafraichit(g);
        }
        break;
      }
      case kPosition:
        if (ActionMesure* a = Courante(g)) {
          ChoisitListe(g, kPositions, &a->BarlinePosition);
          Rafraichit(g);
        }
        break;
      case kActivation:
        if (ActionMesure* a = Courante(g)) {
          ChoisitListe(g, kActivations, &a->ActionActivation);
          Rafraichit(g);
        }
        break;
      case kDeclencheur:
        if (ActionMesure* a = Courante(g)) {
          ChoisitListe(g, kDeclencheurs, &a->TriggerType);
          Rafraichit(g);
        }
        break;
      case kParametreDeclencheur: {
        ActionMesure* a = Courante(g);
        const int16_t v = GetValTexteItem(d, kParametreDeclencheur);
        // Takes a typed number of 2 or more and stores it less 1, so 3 becomes 2. The text field
        // is reloaded before the fields are applied, as for the action's parameter.
        if (a != nullptr && v >= 2 && v - 1 != a->TriggerParameter) {
          SetParametreDeclencheur(a, static_cast<int16_t>(v - 1));
          SetTexteItem(d, kTexte, a->Text);
          AppliqueChampsActionMesure(g);
          Rafraichit(g);
        }
        break;
      }
      case kAMain:
        gActions.aMain = !gActions.aMain;
        SetValItem(d, kAMain, gActions.aMain ? 1 : 0);
        if (!gActions.aMain) {
          // Going back to the computed order sets playOrderValue to 0 for the calculation alone.
          // The old value then returns, as the final one is written only on OK.
          const int16_t garde = (*score)->playOrderValue;
          (*score)->playOrderValue = 0;
          CalculeOrdreLecture(score);
          (*score)->playOrderValue = garde;
          MontreOrdreJeu(d, score);
        }
        Rafraichit(g);
        if (gActions.aMain) SelectTexteItem(d, kOrdre);
        break;
      default:
        if (item >= kPremierePasse && item <= kDernierePasse) {
          // The box is flipped first, because the fields are applied by reading all sixteen boxes
          // into the mask.
          InverseValItem(d, item);
          AppliqueChampsActionMesure(g);
          Rafraichit(g);
        }
        break;
    }
  }
  if (ok) {
    IxelDisposeHandle(copieActions);
    IxelDisposeHandle(copieOrdre);
  } else {
    // The edited blocks are disposed of and the copies become the score's own, so the copies are
    // not freed on this path.
    IxelDisposeHandle((*score)->barActions);
    (*score)->barActions = copieActions;
    (*score)->barActionCount = copieActions != nullptr ? nbActions : 0;
    IxelDisposeHandle((*score)->playOrder);
    (*score)->playOrder = copieOrdre;
    (*score)->playOrderValue = valeurOrdre;
    (*score)->playOrderCount =
        copieOrdre == nullptr ? 0 : static_cast<int16_t>(IxelGetHandleSize(copieOrdre) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
    MajDerniereMesure(score);
    // This still uses the dialog, its list and gActions, so it has to run before they are released
    // below.
    RecalculeApresActionMesure(g);
    InvalideCalculsPartition(score, 3);
    InvalideZonePartition(doc, 15);
  }
  // The list is disposed of while its dialog is still open.
  OublieDialogueActions();
  FermeDialog(d);
  InvalideZonePartition(doc, ok ? 1 : 15);
  if (ok) {
    EngineMarkAllPartsSungDirty(score);
    EngineActiveDocument(doc, nullptr);
  }
  return ok;
}
