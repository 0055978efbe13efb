/*
 * Runs the modal dialog that edits one set of engraver settings, alone or with a score that shows
 * them. One offset table links the text items to int16 fields, and both filling and reading walk
 * it; reading checks the whole set on a copy before the caller's record changes. The list rows and
 * the file vector are shared state in the same order, emptied before the dialog loop and after it.
 * Apply writes the record into the score and lays it out, Cancel puts both back, and after OK the
 * menu command stores its edited copy and lays the score out again.
 */
#include "app/shell/DialogueGraveur.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/dialogs/common/DialoguesCommuns.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/FichiersGraveur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/Vues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kDialogue = 1143,
  kOK = 1,
  kAnnuler = 2,
  kAppliquer = 3,
  kDefauts = 4,
  kMoins = 5,
  kPlus = 6,
  kEnregistrer = 7,
  kSupprimer = 8,
  kListe = 9,
  // The minus and plus buttons scale items 10 to 21, the note units and the spacings after them;
  // the bar widths, 23 to 25, lie outside this range and keep their values.
  kPremierNombre = 10,
  kDernierNombre = 21,
  kAdapteEchelle = 22,
  kModeAmeliore = 26,
};

constexpr int16_t kMessageNom = 48;
constexpr int16_t kMessageRemplace = 593;
constexpr int16_t kMessageNomRefuse = 977;
// Longest typed name, in bytes without the closing zero; the buffers of EnregistreSous are sized
// from it.
constexpr int32_t kLongueurNom = 28;

struct ChampGraveur {
  int16_t item;
  size_t decalage;
};
#define CHAMP(item, champ) {item, offsetof(ReglagesGraveur, champ)}
// Each field named here must be an int16_t, since Champ and PoseChamp copy exactly two bytes at
// its offset. A new number item needs just a line here to be both shown and read back.
constexpr ChampGraveur kChamps[] = {
    CHAMP(10, ronde),         CHAMP(11, blanche),      CHAMP(12, noire),         CHAMP(13, croche),
    CHAMP(14, doubleCroche),  CHAMP(15, tripleCroche), CHAMP(16, quadrupleCroche), CHAMP(17, empennage),
    CHAMP(18, avant),         CHAMP(19, paroles),      CHAMP(20, alteration),    CHAMP(21, appogiature),
    CHAMP(23, mesureMin),     CHAMP(24, mesureMax),    CHAMP(25, mesureVide),
};
#undef CHAMP

int16_t Champ(const ReglagesGraveur* r, const ChampGraveur& c) {
  int16_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(r) + c.decalage, sizeof v);
  return v;
}
void PoseChamp(ReglagesGraveur* r, const ChampGraveur& c, int16_t v) {
  std::memcpy(reinterpret_cast<unsigned char*>(r) + c.decalage, &v, sizeof v);
}

// The list of files while the dialog runs.
struct EtatDialogueGraveur {
  // Null outside the dialog, which the drawing callback tests before it draws.
  ListHandle liste = nullptr;
  // Row i of the list shows fichiers[i]; refilling one without the other would make a click load
  // or delete a different file.
  std::vector<FichierGraveur> fichiers;
};
EtatDialogueGraveur gGraveur;

// Frees the list control before the state is overwritten, as the assignment alone would lose the
// handle. Also registered as a state reset, so it has to work when no dialog has run.
void OublieDialogueGraveur() {
  DisposeListe(&gGraveur.liste);
  gGraveur = EtatDialogueGraveur{};
}
[[maybe_unused]] const bool kDialogueGraveurReset = RegisterStateReset(StateLayer::kUpper, OublieDialogueGraveur);

void DessineListeGraveur(DialogPtr d, int16_t) {
  if (gGraveur.liste != nullptr) DessineListe(d, gGraveur.liste);
}

// Fills the list from the folders and selects the first file of the settings' key.
void RemplitListe(DialogPtr d, const ReglagesGraveur* r) {
  // Replaces the vector, so a pointer got earlier from FichierChoisi is dead after this call.
  gGraveur.fichiers = ListeFichiersGraveur();
  ListHandle l = gGraveur.liste;
  if (l == nullptr) return;
  // Drawing stays off while the rows are removed and added one by one, and the finished list is
  // drawn once at the end.
  LSetDrawingMode(false, l);
  while (NbLignesListe(l) > 0) LDelRow(1, 0, l);
  for (const FichierGraveur& f : gGraveur.fichiers) AjouteListeLigne(l, f.nom);
  LSetDrawingMode(true, l);
  // Files are matched by the key computed from the settings, not by name. With several files of
  // equal key the first is selected; with none, choisi stays -1.
  const int32_t cle = CleReglagesGraveur(r);
  int16_t choisi = -1;
  for (size_t i = 0; i < gGraveur.fichiers.size() && choisi < 0; ++i)
    if (gGraveur.fichiers[i].cle == cle) choisi = static_cast<int16_t>(i);
  SetListeSelection(l, choisi);
  DessineListe(d, l);
}

// Null when no row is selected or the row lies past the vector. The pointer goes into
// gGraveur.fichiers and lasts until the next RemplitListe.
const FichierGraveur* FichierChoisi() {
  const int16_t row = GetListeSelection(gGraveur.liste);
  if (row < 0 || static_cast<size_t>(row) >= gGraveur.fichiers.size()) return nullptr;
  return &gGraveur.fichiers[static_cast<size_t>(row)];
}

void Echelle(DialogPtr d, double facteur) {
  for (int16_t item = kPremierNombre; item <= kDernierNombre; ++item) {
    // Rounds to the nearest whole number, so repeated clicks can drift or stall: 20 becomes 18,
    // then 19.8 gives 20 again, while 4 stays 4 both ways (3.6 and 4.4).
    const long v = std::lround(GetValTexteItemLong(d, item) * facteur);
    SetValTexteItemLong(d, item, static_cast<int32_t>(v));
  }
}

void AvertissementNom(int16_t message, const char* nom) {
  char texte[600];
  std::snprintf(texte, sizeof texte, FormatMessage(message, "s", "%s"), nom);
  Avertissement(nullptr, 1, texte);
}

// Asks a name and writes the settings into the user's engraver folder.
void EnregistreSous(const ReglagesGraveur* r) {
  char nom[kLongueurNom + 1] = "";
  if (!AskText(GetChaineMessage(kMessageNom), nom, sizeof nom) || nom[0] == 0) return;
  // A typed name never leaves the folder (departs from taking it as written).
  if (!NomFichierGraveurValide(nom)) {
    AvertissementNom(kMessageNomRefuse, nom);
    return;
  }
  // 28 bytes of name, four of ".eng" and the closing zero make 33, within the 36 reserved, so the
  // strcat below fits.
  char fichier[kLongueurNom + 8];
  std::snprintf(fichier, sizeof fichier, "%s", nom);
  if (!HasExtension(fichier, "eng")) std::strcat(fichier, ".eng");
  char dossier[kIxelPathBufferSize], chemin[kIxelPathBufferSize + sizeof fichier];
  if (!CheminDossierGraveur(true, dossier, sizeof dossier)) return;
  std::snprintf(chemin, sizeof chemin, "%s%s", dossier, fichier);
  // An existing file is replaced only once the user agrees (departs from overwriting it).
  if (EntryExists(chemin)) {
    char question[600];
    std::snprintf(question, sizeof question, FormatMessage(kMessageRemplace, "s", "%s"), fichier);
    // Something other than a regular file under that name, such as a folder, ends the save without
    // a question. Only the low byte of the answer counts.
    if (!IsRegularFile(chemin) || (ConfirmeTexte(nullptr, 0, question) & 0xFF) == 0) return;
  }
  if (!EcritFichierGraveur(chemin, r)) EcritJournal("Can't write '%s'", chemin);
}

// Rebuilds the layout from the settings now in the score, so they must be stored before the call.
// The spacing is recomputed, or its cache dropped when the settings are inactive, before the
// layout is invalidated and recalculated; the title and the drawing area come last.
void ActualiseDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if ((*score)->engraverSettings.actif)
    RecalculeEspacementGraveurPartition(score);
  else
    LibereCacheGraveur(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  RecalculeDocument(doc);
  MajTitreFenetre(doc);
  InvalideZonePartition(doc, 15);
}

}  // namespace

// Equal neighbours pass both tests. With improved mode on, 50 followed by 20 gives 592, since 50
// is more than 40, while 40 followed by 20 is accepted. The order is tested first, so 460 wins
// when both fail.
int16_t VerifieReglagesGraveur(const ReglagesGraveur* r) {
  if (r == nullptr) return 0;
  const int16_t echelle[] = {r->ronde, r->blanche, r->noire, r->croche, r->doubleCroche, r->tripleCroche,
                             r->quadrupleCroche};
  for (size_t i = 0; i + 1 < std::size(echelle); ++i)
    if (echelle[i] < echelle[i + 1]) return 460;
  if (r->modeAmeliore)
    for (size_t i = 0; i + 1 < std::size(echelle); ++i)
      if (echelle[i] > 2 * echelle[i + 1]) return 592;
  return 0;
}

void RemplitItemsGraveur(DialogPtr d, const ReglagesGraveur* r) {
  if (d == nullptr || r == nullptr) return;
  for (const ChampGraveur& c : kChamps) SetValTexteItem(d, c.item, Champ(r, c));
  SetValItem(d, kAdapteEchelle, r->adapteEchelle ? 1 : 0);
  SetValItem(d, kModeAmeliore, r->modeAmeliore ? 1 : 0);
}

bool LitItemsGraveur(DialogPtr d, ReglagesGraveur* r) {
  if (d == nullptr || r == nullptr) return false;
  // Starts from the caller's record so that fields with no item in the dialog keep their values.
  ReglagesGraveur lu = *r;
  for (const ChampGraveur& c : kChamps) PoseChamp(&lu, c, GetValTexteItem(d, c.item));
  lu.adapteEchelle = GetValItem(d, kAdapteEchelle) != 0 ? 1 : 0;
  lu.modeAmeliore = GetValItem(d, kModeAmeliore) != 0 ? 1 : 0;
  lu.actif = 1;
  if (const int16_t refus = VerifieReglagesGraveur(&lu)) {
    AvertissementStr(refus);
    return false;
  }
  *r = lu;
  return true;
}

bool DialogueReglagesGraveur(DocumentPartition* doc, ReglagesGraveur* r) {
  if (r == nullptr) return false;
  // A document without a score is treated as no document: Apply is hidden and no later step
  // touches a score.
  if (doc != nullptr && doc->currentScore == nullptr) doc = nullptr;
  // Loading a file, the defaults and Apply all write into r while the dialog is open, so Cancel
  // needs this copy.
  const ReglagesGraveur garde = *r;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  char titre[256];
  std::snprintf(titre, sizeof titre, "%s", d->window.title);
  if (doc != nullptr) {
    TitreAvecNomVue(titre, sizeof titre, doc, 1);
    SetWTitleUTF8(&d->window, titre);
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  MontreItem(d, kAppliquer, doc != nullptr);
  OublieDialogueGraveur();
  // The list must exist before RemplitListe, which adds no rows to a null one.
  gGraveur.liste = CreeListeItem(d, kListe, DessineListeGraveur, nullptr, nullptr, nullptr, nullptr);
  RemplitItemsGraveur(d, r);
  RemplitListe(d, r);
  bool ok = false;
  for (;;) {
    // Looked up again on each turn because saving and deleting rebuild the vector. Only files
    // marked as the user's own can be deleted.
    const FichierGraveur* choisi = FichierChoisi();
    ActiveItem(d, kSupprimer, choisi != nullptr && choisi->utilisateur ? 1 : 0);
    const int16_t item = DialogueModal(d);
    if (item == kOK) {
      if (LitItemsGraveur(d, r)) {
        ok = true;
        break;
      }
    } else if (item == kAnnuler || item <= 0) {
      break;
    } else if (item == kMoins || item == kPlus) {
      Echelle(d, item == kMoins ? 0.9 : 1.1);
    } else if (item == kAppliquer && doc != nullptr) {
      if (LitItemsGraveur(d, r)) {
        (*doc->currentScore)->engraverSettings = *r;
        ActualiseDocument(doc);
      }
    } else if (item == kListe) {
      Point ou{};
      GetMouse(&ou);
      ClicListe(gGraveur.liste, kListe, false, ou);
      // A click that leaves a file selected loads it over the values typed so far, even if it was
      // selected already.
      if (const FichierGraveur* f = FichierChoisi()) {
        if (LitFichierGraveur(f->chemin, r))
          RemplitItemsGraveur(d, r);
        else
          EcritJournal("Can't read '%s'", f->chemin);
      }
    } else if (item == kEnregistrer) {
      // Saving works on a copy: the items must pass the check to be written, but r stays as it
      // was. The list is then refilled with the copy's key, which selects the matching file.
      ReglagesGraveur lu = *r;
      if (LitItemsGraveur(d, &lu)) {
        EnregistreSous(&lu);
        RemplitListe(d, &lu);
      }
    } else if (item == kSupprimer) {
      if (choisi != nullptr && choisi->utilisateur && EffaceFichierChemin(choisi->chemin) != noErr)
        EcritJournal("Error : can't remove '%s'", choisi->chemin);
      RemplitListe(d, r);
    } else if (item == kDefauts) {
      // Changes the record and the items; the score follows only on Apply or OK.
      InitReglagesGraveur(r);
      RemplitItemsGraveur(d, r);
    } else if (item == kAdapteEchelle || item == kModeAmeliore) {
      InverseValItem(d, item);
    }
  }
  if (ok) {
    if (doc != nullptr) RememberUndoStep(doc, ContenuPages, 179, 0);
  } else {
    *r = garde;
    if (doc != nullptr) (*doc->currentScore)->engraverSettings = garde;
  }
  // Clears the list while the dialog still exists; a redraw after this finds a null list and draws
  // nothing.
  OublieDialogueGraveur();
  FermeDialog(d);
  if (doc != nullptr) ActualiseDocument(doc);
  return ok;
}

void EditeReglagesGraveurDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  // The dialog edits this copy, so apart from Apply the score keeps its own settings until OK.
  ReglagesGraveur copie = (*doc->currentScore)->engraverSettings;
  if (!DialogueReglagesGraveur(doc, &copie)) return;
  (*doc->currentScore)->engraverSettings = copie;
  ActualiseDocument(doc);
}
