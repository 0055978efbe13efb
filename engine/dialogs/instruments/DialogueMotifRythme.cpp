// The rhythm pattern dialog (1045) on a range of the rhythm matrix: the score's patterns in a
// list, made, renamed, copied, deleted, edited and imported while the range's pattern, colours
// and measures are chosen.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/files/ScoreFiles.h"
#include "engine/misc/Misc.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/ListesPlages.h"
#include "engine/tablature/MotifsRythme.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum : int16_t {
  kMotifOK = 1, kMotifAnnuler = 2, kMotifListe = 3, kMotifEdite = 4, kMotifRenomme = 5, kMotifNouveau = 6,
  kMotifSupprime = 7, kMotifCopie = 8, kMotifImportePartition = 9, kMotifEcoute = 10, kMotifCouleur1 = 11,
  kMotifCouleur2 = 12, kMotifPremiere = 13, kMotifDerniere = 14, kMotifDecalage = 15, kMotifImporteBanque = 16,
  kMotifOctet = 17,
};
constexpr int16_t kDialogueMotif = 1045;
constexpr int16_t kMessageAucun = 39;      // list 1000: the row of no pattern
constexpr int16_t kInviteNom = 36;         // list 1000: the name prompt
constexpr int16_t kInviteCopie = 41;       // list 1000: the copy's name prompt
constexpr int16_t kConfirmeSuppression = 43;  // list 1000: the pattern is used
constexpr int16_t kNomPris = 145;          // list 1000: the name is taken
constexpr int16_t kTitreArret = 119;        // list 1000: "Stop", the listen button's title while it plays
constexpr uint32_t kEtapeMotifs = 0xFFFFFFFFu;

// The dialog open, for its items' drawing.
struct EtatMotif {
  int16_t couleurs[2] = {0, 0};
  ListHandle liste = nullptr;
};
EtatMotif gMotif;
const bool gReset = RegisterStateReset(StateLayer::kEngine, [] { gMotif = EtatMotif{}; });

ListePlages* Entete(Handle matrix) { return reinterpret_cast<ListePlages*>(*matrix); }

// Whether a range of the matrix plays pattern n.
bool MotifUtilise(Handle matrix, int16_t n) {
  if (matrix == nullptr) return false;
  for (int32_t i = 0; i < NbPlages(matrix); ++i)
    if (PlagesDe(matrix)[i].key == n) return true;
  return false;
}

void DessineListeMotifs(DialogPtr d, int16_t) {
  if (gMotif.liste != nullptr) DessineListe(d, gMotif.liste);
}

void DessineCouleur(DialogPtr d, int16_t item) {
  DessineCadreItem(d, item, gMotif.couleurs[item == kMotifCouleur1 ? 0 : 1]);
}

// The name asked under the prompt until it is not empty and no other pattern than n has it;
// false when cancelled.
bool DemandeNomLibre(PartitionHandle score, int16_t n, int16_t prompt, char* name, int32_t size) {
  for (;;) {
    if (!RappelsMotifsRythmeInstalles().demandeTexte(GetChaineMessage(prompt), name, size)) return false;
    if (name[0] == 0) continue;
    const int16_t autre = ChercheMotifRythme(score, name);
    if (autre < 0 || autre == n) return true;
    AvertissementStr(kNomPris);
  }
}

// Listening goes on until a click or a key, which it takes.
bool EcouteEnCours(void*) {
  EventRecord e{};
  const uint16_t masque = EventKindMask(mouseDown) | EventKindMask(keyDown);
  if (!EventAvail(masque, &e)) return true;
  GetNextEvent(masque, &e, 0);
  return false;
}

// Item 10: pattern n plays over and over under the button titled "Stop" until a click or a key.
void EcouteMotif(DialogPtr d, PartitionHandle score, int16_t n) {
  char titre[256] = "";
  GetTexteItemUTF8(d, kMotifEcoute, titre);
  SetTexteItemUTF(d, kMotifEcoute, GetChaineMessage(kTitreArret));
  JoueMotifRythme(score, n, -1, EcouteEnCours, nullptr);
  SetPort(&d->window.port);
  SetTexteItemUTF(d, kMotifEcoute, titre);
}

// Item 9: the patterns of a score file chosen in the open dialog, read into a hidden document.
bool ImporteMotifsFichier(DocumentPartition* doc, PartitionHandle score) {
  DocumentPartition* cache = CreeFenetreDocument(1);
  if (cache == nullptr) return false;
  bool importe = false;
  if (OnLoadSimple(cache, nullptr, true, kFichierInconnu, nullptr, false) && cache->currentScore != nullptr) {
    EngineRememberUndoStep(doc, kEtapeMotifs, 0, 1);
    importe = ImporteMotifsDe(score, cache->currentScore) != 0;
  }
  FermeDocumentCache(cache);
  return importe;
}

}  // namespace

void RemplitListeMotifs(ListHandle list, PartitionHandle score, Handle matrix, int16_t row) {
  if (list == nullptr || score == nullptr) return;
  LDelRow(0, 0, list);
  // A pattern a range plays is marked with a bullet.
  char texte[96];
  std::snprintf(texte, sizeof texte, "   %s", GetChaineMessage(kMessageAucun));
  AjouteListeLigne(list, texte);
  for (int16_t i = 0; i < NbRythmes(score); ++i) {
    std::snprintf(texte, sizeof texte, "%s%s", MotifUtilise(matrix, i) ? "\xE2\x80\xA2 " : "   ", GetRythme(score, i)->name);
    AjouteListeLigne(list, texte);
  }
  SetListeSelection(list, std::clamp<int16_t>(row, 0, NbRythmes(score)));
  AutoScrollListe(list);
}

int16_t DialogueMotifRythme(DocumentPartition* doc, Handle matrix) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || matrix == nullptr) return 0;
  const int16_t plage = Entete(matrix)->selected;
  if (plage < 0 || plage >= NbPlages(matrix)) return 0;
  DialogPtr d = OuvreDialog(kDialogueMotif);
  if (d == nullptr) return 0;
  const Plage avant = PlagesDe(matrix)[plage];
  gMotif = EtatMotif{{avant.textColour, avant.fillColour}};
  SetDialogDefaultItem(d, kMotifOK);
  SetDialogCancelItem(d, kMotifAnnuler);
  DefAfficheItem(d, kMotifCouleur1, DessineCouleur);
  DefAfficheItem(d, kMotifCouleur2, DessineCouleur);
  SetValTexteItem(d, kMotifPremiere, avant.first + 1);
  SetValTexteItem(d, kMotifDerniere, avant.last + 1);
  SetValTexteItem(d, kMotifDecalage, avant.patternOffset + 1);
  ListHandle liste = CreeListeItem(d, kMotifListe, DessineListeMotifs, nullptr, nullptr, nullptr, nullptr);
  gMotif.liste = liste;
  RemplitListeMotifs(liste, score, matrix, static_cast<int16_t>(avant.key + 1));
  if (liste != nullptr) LSetDrawingMode(true, liste);
  // The selected pattern (-1 none) and the items that need one.
  auto selection = [&]() -> int16_t {
    const int16_t r = liste != nullptr ? GetListeSelection(liste) : -1;
    return r >= 1 && r <= NbRythmes(score) ? static_cast<int16_t>(r - 1) : -1;
  };
  auto majItems = [&] {
    const int16_t n = selection();
    for (int16_t item : {kMotifEdite, kMotifRenomme, kMotifSupprime, kMotifCopie, kMotifOctet})
      ActiveItem(d, item, n >= 0 ? 1 : 0);
    if (n >= 0) SetValItem(d, kMotifOctet, GetRythme(score, n)->octet != 0 ? 1 : 0);
  };
  auto edite = [&](int16_t n) {
    if (MotifRythme* m = GetRythme(score, n)) m->octet = static_cast<uint8_t>(GetValItem(d, kMotifOctet) != 0);
    EditeMotifRythme(score, n);
    // The pattern window is gone: the palettes forget it before anything draws again.
    EngineMetAJourPalettes();
    SetPort(&d->window.port);
  };
  auto rafraichit = [&](int16_t n) {
    RemplitListeMotifs(liste, score, matrix, static_cast<int16_t>(n + 1));
    if (liste != nullptr) DessineListe(d, liste);
    majItems();
  };
  // A pattern just made (k) takes a free name asked from the user, starting from pattern
  // source's; cancelled, it goes and the list is as it was, selection n. True when named.
  auto nommeNouveau = [&](int16_t k, int16_t source, int16_t invite, int16_t n) {
    char nom[sizeof MotifRythme::name];
    std::snprintf(nom, sizeof nom, "%s", GetRythme(score, source)->name);
    if (!DemandeNomLibre(score, k, invite, nom, static_cast<int32_t>(sizeof nom))) {
      SupprimeMotifRythme(score, k);
      rafraichit(n);
      return false;
    }
    NommeMotifRythme(score, k, nom);
    rafraichit(k);
    return true;
  };
  majItems();
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kMotifOK || item == kMotifAnnuler) break;
    const int16_t n = selection();
    switch (item) {
      case kMotifListe: {
        Point ou{};
        GetMouse(&ou);
        const bool double_ = liste != nullptr && ClicListe(liste, kMotifListe, false, Point{ou.v, ou.h});
        majItems();
        if (double_ && selection() >= 0) edite(selection());
        break;
      }
      case kMotifEdite:
        if (n >= 0) edite(n);
        break;
      case kMotifRenomme:
        if (n >= 0 && RenommeMotifRythme(score, n, nullptr, 1)) rafraichit(n);
        break;
      case kMotifNouveau: {
        EngineRememberUndoStep(doc, kEtapeMotifs, 0, 1);
        const int16_t k = NouveauRythme(score);
        if (k >= 0 && nommeNouveau(k, k, kInviteNom, n)) edite(k);
        break;
      }
      case kMotifCopie: {
        if (n < 0) break;
        const int16_t k = AjouteRythme(score, 0);
        if (k < 0) break;
        if (!CopieMotifRythme(GetRythme(score, n), GetRythme(score, k))) {
          SupprimeMotifRythme(score, k);
          break;
        }
        nommeNouveau(k, n, kInviteCopie, n);
        break;
      }
      case kMotifSupprime:
        if (n < 0 || (MotifUtilise(matrix, n) && !ConfirmeMessage(kConfirmeSuppression))) break;
        EngineRememberUndoStep(doc, kEtapeMotifs, 0, 1);
        SupprimeMotifRythme(score, n);
        rafraichit(static_cast<int16_t>(n - 1));
        break;
      case kMotifImporteBanque: {
        const int16_t k = ImporteMotifRythmeFichier(score);
        if (k >= 0) rafraichit(k);
        break;
      }
      case kMotifImportePartition:
        if (ImporteMotifsFichier(doc, score)) rafraichit(n);
        SetPort(&d->window.port);
        break;
      case kMotifEcoute:
        if (n >= 0) EcouteMotif(d, score, n);
        break;
      case kMotifCouleur1:
      case kMotifCouleur2: {
        int16_t& c = gMotif.couleurs[item == kMotifCouleur1 ? 0 : 1];
        int16_t v = c;
        if (PopupGrilleChoix(0, &v)) {
          c = v;
          InvalItem(d, item);
        }
        break;
      }
      case kMotifOctet:
        SetValItem(d, kMotifOctet, GetValItem(d, kMotifOctet) != 0 ? 0 : 1);
        break;
      default: break;
    }
  }
  const int16_t choisi = selection();
  const bool ok = item == kMotifOK && choisi >= 0;
  if (ok) {
    Plage& p = PlagesDe(matrix)[plage];
    const int16_t derniere = static_cast<int16_t>(std::max<int32_t>((*score)->measureCount - 1, 0));
    p.textColour = gMotif.couleurs[0];
    p.fillColour = gMotif.couleurs[1];
    p.first = static_cast<int16_t>(std::clamp<int32_t>(GetValTexteItem(d, kMotifPremiere) - 1, 0, derniere));
    p.last = static_cast<int16_t>(std::clamp<int32_t>(GetValTexteItem(d, kMotifDerniere) - 1, p.first, derniere));
    p.patternOffset = static_cast<int16_t>(std::max<int32_t>(GetValTexteItem(d, kMotifDecalage) - 1, 0));
    p.key = choisi;
    if (MotifRythme* m = GetRythme(score, choisi)) m->octet = static_cast<uint8_t>(GetValItem(d, kMotifOctet) != 0);
    // A range set plays its pattern.
    (*score)->playbackOptions[OptionRythmesActifs] = 1;
    MajPaletteRythmes(score);
  }
  gMotif.liste = nullptr;
  if (liste != nullptr) DisposeListe(&liste);
  FermeDialog(d);
  EngineMetAJourPalettes();
  InvalideZonePartition(doc, 0);
  return ok ? 1 : 0;
}
