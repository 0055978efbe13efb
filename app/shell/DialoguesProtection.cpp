/*
 * Runs the password dialog and the lock-settings dialog and hands them to the protection code as
 * callbacks. InstalleDialoguesProtection puts the functions into a RappelsProtection table, and
 * the protection code reaches them through it. Both dialogs loop on DialogueModal until a deciding
 * item comes back, read their fields while the dialog still exists, then close it. Typed text
 * passes through local buffers that are wiped before they go out of scope.
 */
#include "app/shell/DialoguesProtection.h"

#include <openssl/crypto.h>

#include <cstring>

#include "app/palettes/PaletteDurees.h"
#include "app/shell/Alertes.h"
#include "app/shell/ShellDialogs.h"
#include "app/shell/ShellServices.h"
#include "engine/files/ScoreFiles.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"

namespace {

constexpr int16_t kDialogueMotDePasse = 1093;
constexpr int16_t kChampMotDePasse = 3;

constexpr int16_t kDialogueVerrou = 1092;
constexpr int16_t kRetireVerrou = 3;
constexpr int16_t kChampNouveau = 4;
constexpr int16_t kPremiereGarde = 5;
constexpr int16_t kTextesVerrou = 1092;  // 'STR#': 1 the too-long warning

const char* NomDocument(const DocumentPartition* doc) {
  // The result points into doc->path, so it must not outlive the document; a path without a slash
  // is returned whole.
  const char* nom = std::strrchr(doc->path, '/');
  return nom ? nom + 1 : doc->path;
}

void AvertitTropLong() { Avertissement(FrontNonFloatingWindow(), 0, GetChaineListe(kTextesVerrou, 1)); }

// The typed text; false (and nothing kept) beyond 31 characters.
bool LitMotDePasse(DialogPtr d, int16_t item, char* out, int32_t size) {
  char texte[256] = "";
  GetTexteItem(d, item, texte, sizeof texte);
  const bool ok = std::strlen(texte) <= static_cast<size_t>(kLongueurMotDePasse);
  if (ok && out != nullptr && size > 0) {
    // Zeroed in full first, so that strncpy, limited to size - 1, leaves a terminator and no older
    // text behind it.
    std::memset(out, 0, static_cast<size_t>(size));
    std::strncpy(out, texte, static_cast<size_t>(size - 1));
  }
  // A plain memset on a buffer about to die may be dropped by the optimiser; this call is not.
  OPENSSL_cleanse(texte, sizeof texte);
  return ok;
}

bool ChampVide(DialogPtr d, int16_t item) {
  char texte[256] = "";
  GetTexteItem(d, item, texte, sizeof texte);
  const bool vide = texte[0] == 0;
  OPENSSL_cleanse(texte, sizeof texte);
  return vide;
}

bool DialogueMotDePasse(const char* prompt, char out[32]) {
  DialogPtr d = OuvreDialog(kDialogueMotDePasse);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, 2);
  if (prompt != nullptr && prompt[0] != 0) AjouteTexteAuTitre(d, prompt);
  SelectTexteItem(d, kChampMotDePasse);
  int16_t item = 0;
  do item = DialogueModal(d);
  while (item != 1 && item != 2);
  bool ok = item == 1;
  // A longer text is cut: it is refused by the lock anyway.
  if (ok) {
    char texte[256] = "";
    GetTexteItem(d, kChampMotDePasse, texte, sizeof texte);
    std::memset(out, 0, 32);
    // out holds 32 bytes and is zeroed just before, so a copy of at most 31 characters stays
    // terminated.
    std::memcpy(out, texte, strnlen(texte, kLongueurMotDePasse));
    OPENSSL_cleanse(texte, sizeof texte);
  }
  FermeDialog(d);
  return ok;
}

// 0 cancel, 1 a new lock (password and guards out), 2 remove the lock. The field starts
// empty: the password in force is never shown again.
int32_t DialogueVerrou(DocumentPartition* doc, uint8_t guards[6], char* password, int32_t size) {
  DialogPtr d = OuvreDialog(kDialogueVerrou);
  if (d == nullptr) return 0;
  SetDialogCancelItem(d, 2);
  if (doc != nullptr) AjouteTexteAuTitre(d, NomDocument(doc));
  SetTexteItem(d, kChampNouveau, "");
  // Items 5 to 10 stand for guards[0] to guards[5]; the read-back after the loop uses the same
  // mapping.
  for (int16_t i = 0; i < 6; i++) SetValItem(d, static_cast<int16_t>(kPremiereGarde + i), guards[i] ? 1 : 0);
  MontreItem(d, kRetireVerrou, doc != nullptr && doc->fichier.protection[0] != 0);
  SelectTexteItem(d, kChampNouveau);
  int32_t r = 0;
  for (;;) {
    ActiveItem(d, 1, ChampVide(d, kChampNouveau) ? 0 : 1);
    const int16_t item = DialogueModal(d);
    if (item == 1) {
      // An empty field never makes a lock: the loop goes on even when item 1 is answered.
      if (ChampVide(d, kChampNouveau)) continue;
      if (!LitMotDePasse(d, kChampNouveau, password, size)) {
        AvertitTropLong();
        continue;
      }
      r = 1;
      break;
    }
    if (item == 2) break;
    if (item == kRetireVerrou) {
      r = 2;
      break;
    }
    if (item >= kPremiereGarde && item < kPremiereGarde + 6) InverseValItem(d, item);
  }
  // Kept on removal too, so that the boxes come back as they were when it is not confirmed.
  if (r != 0)
    for (int16_t i = 0; i < 6; i++)
      guards[i] = GetValItem(d, static_cast<int16_t>(kPremiereGarde + i)) != 0 ? 1 : 0;
  FermeDialog(d);
  return r;
}

}  // namespace

void InstalleDialoguesProtection() {
  // Five members are replaced below; the others go back as MembresInstalles returned them.
  RappelsProtection r = MembresInstalles<RappelsProtection>(TableRappelsProtection());
  r.motDePasse = DialogueMotDePasse;
  r.reglages = DialogueVerrou;
  r.alerte = MessageStr;
  r.tropLong = AvertitTropLong;
  r.metAJour = MetAJourPalettes;
  InstalleRappelsProtection(r);
}
