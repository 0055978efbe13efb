/*
 * Runs the dialogs that create a user-space account and that ask for its password. Account names
 * are normalised on each turn of the dialog loop, and the address shown follows them. Passwords
 * are never put in the dialog's own fields: a key filter collects them in local buffers reached
 * through gTamponsMotDePasse, and the fields are drawn as asterisks. Those buffers must be
 * detached before the function that owns them returns, and they are wiped on the way out.
 * InstalleComptesDrel hands the account creation and the connection prompt to the user-space code
 * as callbacks.
 */
#include "online/userspace/ComptesDrel.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "online/userspace/Drel.h"
#include "online/userspace/DrelActions.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelBeep.h"

namespace {

constexpr int16_t kDialogueCompte = 1177, kDialogueMotDePasseEspace = 1178, kDialogueNouveauMotDePasse = 1179;
// Number 4 is used twice because the address and the password field belong to different dialogs.
constexpr int16_t kChampNom = 3, kAdresse = 4, kChampMotDePasse = 4, kChampConfirmation = 5;
constexpr int16_t kMsgMotDePasseFaux = 602, kMsgConfirmeCompte = 603, kMsgCompteExiste = 604;

// Digits and the hyphen pass too: these are the characters that an account name keeps unchanged.
bool EstMinuscule(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

void Minuscules(char* text) {
  for (char* c = text; *c; c++)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c + 32);
}

// The volatile pointer keeps the compiler from dropping writes to a buffer that is not read again.
void Efface(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; i++) p[i] = 0;
}

}  // namespace

// Works in place and tells whether anything changed. "-My  Band!" becomes "-my--band-", then
// "my--band-", then "my-band-", and with trailing set "my-band". While the user is typing,
// trailing is false, as a final hyphen may be followed by more letters.
bool NormaliseNomCompte(char* name, bool trailing) {
  bool change = false;
  size_t n = 0;
  for (; name[n] && n < static_cast<size_t>(kMaxNomCompteDrel); n++) {
    char& c = name[n];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
      change = true;
    } else if (!EstMinuscule(c)) {
      c = '-';
      change = true;
    }
  }
  if (name[n]) {
    name[n] = 0;
    change = true;
  }
  size_t debut = 0;
  while (name[debut] == '-') debut++;
  if (debut) {
    std::memmove(name, name + debut, std::strlen(name + debut) + 1);
    change = true;
  }
  // Runs of hyphens shrink to one before the end is looked at, so removing a single trailing
  // hyphen is enough.
  for (char* p = std::strstr(name, "--"); p; p = std::strstr(name, "--")) {
    std::memmove(p, p + 1, std::strlen(p + 1) + 1);
    change = true;
  }
  const size_t l = std::strlen(name);
  if (trailing && l >= 2 && name[l - 1] == '-') {
    name[l - 1] = 0;
    change = true;
  }
  return change;
}

// Compacts the text in place: o never gets ahead of i, so no character is overwritten before it is
// read. Characters beyond the maximum length count as a change too.
bool NettoieMotDePasse(char* text) {
  bool change = false;
  size_t o = 0;
  for (size_t i = 0; text[i]; i++) {
    const char c = text[i];
    const bool garde = ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'z')) && o < static_cast<size_t>(kMaxMotDePasseDrel);
    if (garde) text[o++] = c;
    else change = true;
  }
  text[o] = 0;
  return change;
}

namespace {
// The open password dialog's buffers: the one typing goes to, and the two of the dialog.
struct TamponsMotDePasse {
  char* actif = nullptr;
  char* premier = nullptr;
  char* second = nullptr;
};
// The key filter and the drawing routine have no parameter for the buffers, hence this shared
// state. It allows one password dialog at a time.
TamponsMotDePasse gTamponsMotDePasse;
[[maybe_unused]] const bool kTamponsMotDePasseReset =
    RegisterStateReset(StateLayer::kUpper, [] { gTamponsMotDePasse = TamponsMotDePasse{}; });
}  // namespace

void SetTamponsMotDePasse(char* first, char* second) {
  gTamponsMotDePasse = TamponsMotDePasse{first, first, second};
}

// True means that the key changed the buffer or the active field. Each buffer needs
// kMaxMotDePasseDrel + 1 bytes; with no active buffer set, all events are left alone.
bool FiltreTouchesMotDePasse(DialogPtr, EventRecord* event) {
  char* tampon = gTamponsMotDePasse.actif;
  if (event == nullptr || tampon == nullptr || (event->what != keyDown && event->what != autoKey)) return false;
  const unsigned char c = static_cast<unsigned char>(event->message & 0xFF);
  const size_t n = strnlen(tampon, kMaxMotDePasseDrel);
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'z')) {
    if (n >= static_cast<size_t>(kMaxMotDePasseDrel)) return false;
    tampon[n] = static_cast<char>(c);
    tampon[n + 1] = 0;
    // The buffer keeps the letter as typed while the event is turned to lower case; the stored
    // text is lowered only on OK.
    if (c >= 'A' && c <= 'Z') event->message = (event->message & ~static_cast<uint64_t>(0xFF)) | (c + 32u);
    return true;
  }
  if (c == 8) {
    if (n == 0) return false;
    tampon[n - 1] = 0;
    return true;
  }
  // Tab switches fields only in the dialog with two of them; with one field it is reported as not
  // taken.
  if (c == 9 && gTamponsMotDePasse.second != nullptr) {
    gTamponsMotDePasse.actif =
        tampon == gTamponsMotDePasse.premier ? gTamponsMotDePasse.second : gTamponsMotDePasse.premier;
    return true;
  }
  return false;
}

namespace {

// The modal loop's filter of dialogs 1178 and 1179: Return, Enter, Escape and command keys go
// on to the dialog; every other key is the password filter's, and a taken one ends the turn
// with the field's item so that the dialog redraws it.
Boolean FiltreDialogueMotDePasse(DialogPtr d, EventRecord* event, int16_t* item) {
  const unsigned char c = static_cast<unsigned char>(event->message & 0xFF);
  if (c == '\r' || c == 3 || c == 27 || (event->modifiers & cmdKey) != 0) return false;
  if (FiltreTouchesMotDePasse(d, event) && item != nullptr)
    *item = gTamponsMotDePasse.actif == gTamponsMotDePasse.second ? kChampConfirmation : kChampMotDePasse;
  // A refused key is swallowed as well, so that the dialog's own text handling never puts password
  // characters in the field.
  return true;
}

// A masked field: one green asterisk per character, a caret in the field typing goes to.
void DessineChampMotDePasse(DialogPtr d, int16_t item) {
  const char* tampon = item == kChampConfirmation ? gTamponsMotDePasse.second : gTamponsMotDePasse.premier;
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  // Font, face and size are saved here and put back at the end, because the other items are drawn
  // in the same port.
  const int16_t police = GetPortTextFont(), face = GetPortTextFace();
  const float taille = GetPortTextSizeF();
  MoveTo(r.left, static_cast<int16_t>(r.bottom + 4));
  ForeColor(kGreenColor);
  TextFont(20);
  TextFace(1);
  TextSize(30);
  const size_t n = tampon ? strnlen(tampon, kMaxMotDePasseDrel) : 0;
  for (size_t i = 0; i < n; i++) IxelDrawChar('*');
  ForeColor(kBlackColor);
  if (tampon != nullptr && tampon == gTamponsMotDePasse.actif) {
    TextFace(0);
    TextSize(20);
    Move(0, -8);
    IxelDrawChar('I');
  }
  TextFont(police);
  TextFace(face);
  TextSize(taille);
  FrameRect(&r);
}

// The dialog's masked fields drawn by the program and its keys given to the filter.
void InstalleChampsMotDePasse(DialogPtr d, char* first, char* second) {
  SetTamponsMotDePasse(first, second);
  DefAfficheItem(d, kChampMotDePasse, DessineChampMotDePasse);
  if (second != nullptr) DefAfficheItem(d, kChampConfirmation, DessineChampMotDePasse);
  DefFiltreTouchesDialogue(d, FiltreDialogueMotDePasse);
}

// Must run before the buffers go out of scope, otherwise the shared state would point to dead
// stack memory.
void RetireChampsMotDePasse(DialogPtr d) {
  DefFiltreTouchesDialogue(d, nullptr);
  SetTamponsMotDePasse(nullptr, nullptr);
}

}  // namespace

// Letter case is ignored because the password is lowered before use: "Abcd" and "aBCD" match and
// give "abcd". The length must be 4 to 19.
bool NouveauMotDePasseAcceptable(const char* first, const char* second) {
  const size_t n = std::strlen(first);
  return n >= 4 && n <= 19 && strcasecmp(first, second) == 0;
}

namespace {

// The name field normalised; the address shown when the name changed.
void SuitNomCompte(DialogPtr d, std::string* montre) {
  char nom[256] = "";
  GetTexteItem(d, kChampNom, nom, sizeof nom);
  // One character more than the maximum is left in place, so that NormaliseNomCompte sees the
  // excess, cuts it and reports a change; the field is then rewritten.
  nom[kMaxNomCompteDrel + 1] = 0;
  if (NormaliseNomCompte(nom, false)) SetTexteItem(d, kChampNom, nom);
  if (nom != *montre) {
    *montre = nom;
    // The address is built from a copy without a trailing hyphen, while the field keeps the hyphen
    // the user may be typing past.
    char fin[256];
    std::memcpy(fin, nom, sizeof fin);
    NormaliseNomCompte(fin, true);
    char adresse[512];
    DrelUserSpaceAddress(fin, false, adresse);
    SetTexteItem(d, kAdresse, adresse);
  }
  ActiveItem(d, 1, std::strlen(nom) > 3 ? 1 : 0);
}

// OK: true when the account was created (its name as created in name).
bool CreeCompteNomme(char* nom) {
  char essai[256];
  std::snprintf(essai, sizeof essai, "%s", nom);
  NormaliseNomCompte(essai, true);
  // Only a clear "no" lets the creation go on; any other answer stops it with the message.
  if (DrelUserExists(essai, 0) != kDrelNon) {
    AvertissementStr(kMsgCompteExiste);
    return false;
  }
  const std::string question = RemplitTexteRessource(GetChaineMessage(kMsgConfirmeCompte), {nom});
  if ((ConfirmeTexte(nullptr, 0, question.c_str()) & 0xFF) == 0) return false;
  int16_t status = kDrelErreur;
  Ptr p = DrelRequest(&status, 0, "create", "user", nom, static_cast<const char*>(nullptr));
  if (p == nullptr) {
    IxelCollapse("Server error : can't create account %s", nom);
    return false;
  }
  // The name in the reply replaces the requested one, so nom needs room for kMaxNomCompteDrel + 1
  // bytes.
  std::snprintf(nom, kMaxNomCompteDrel + 1, "%s", p);
  DisposePtr(p);
  return true;
}

}  // namespace

bool CreeCompte() {
  DialogPtr d = OuvreDialog(kDialogueCompte);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, 2);
  char nom[256];
  DrelDefaultUserName(nom);
  DrelUserExists(nom, 0);
  Minuscules(nom);
  nom[kMaxNomCompteDrel] = 0;
  SetTexteItem(d, kChampNom, nom);
  SelectTexteItem(d, kChampNom);
  // No normalised name can equal this starting value, so the first turn always fills in the
  // address.
  std::string montre = "\x01";
  bool cree = false;
  for (;;) {
    SuitNomCompte(d, &montre);
    const int16_t item = DialogueModal(d);
    if (item == 2 || item == 0) break;
    if (item != 1) continue;
    GetTexteItem(d, kChampNom, nom, sizeof nom);
    nom[kMaxNomCompteDrel] = 0;
    NormaliseNomCompte(nom, true);
    // The test is repeated because the final hyphen is gone by now: "abc-" enables OK with four
    // characters but is only three long here.
    if (std::strlen(nom) <= 3) continue;
    cree = CreeCompteNomme(nom);
    SetTexteItem(d, kChampNom, nom);
    if (cree) break;
  }
  FermeDialog(d);
  return cree;
}

namespace {

// Dialog 1178 until OK (the lower-cased password in out) or Cancel; accept decides on OK.
bool DialogueMotDePasseEspace(const char* user, char* out, bool (*accept)(const char*)) {
  DialogPtr d = OuvreDialog(kDialogueMotDePasseEspace);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, 2);
  if (user && user[0]) AjouteTexteAuTitre(d, user);
  char texte[kMaxMotDePasseDrel + 1] = "";
  InstalleChampsMotDePasse(d, texte, nullptr);
  bool ok = false;
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item == kChampMotDePasse) InvalItem(d, kChampMotDePasse);
    if (item == 2 || item == 0) break;
    if (item != 1) continue;
    char essai[kMaxMotDePasseDrel + 1];
    std::memcpy(essai, texte, sizeof essai);
    Minuscules(essai);
    const bool accepte = accept == nullptr || accept(essai);
    if (accepte) std::snprintf(out, kMaxMotDePasseDrel + 1, "%s", essai);
    // The copy is wiped on each attempt, accepted or not.
    Efface(essai, sizeof essai);
    if (accepte) {
      ok = true;
      break;
    }
    SysBeep(20);
    AvertissementStr(kMsgMotDePasseFaux);
  }
  RetireChampsMotDePasse(d);
  Efface(texte, sizeof texte);
  FermeDialog(d);
  return ok;
}

}  // namespace

// The password is checked inside the dialog and wiped here, so the caller learns only whether it
// was right.
bool DemandeMotDePasseEspace() {
  char texte[kMaxMotDePasseDrel + 1] = "";
  const bool ok = DialogueMotDePasseEspace(DrelCurrentUser(), texte, DrelCheckPassword);
  Efface(texte, sizeof texte);
  return ok;
}

// Nothing is checked here: the password goes to the caller, cut to size - 1 characters if out is
// shorter.
bool DemandeMotDePasseConnexion(const char* user, char* out, int32_t size) {
  char texte[kMaxMotDePasseDrel + 1] = "";
  const bool ok = DialogueMotDePasseEspace(user, texte, nullptr);
  if (ok) std::snprintf(out, static_cast<size_t>(size), "%s", texte);
  Efface(texte, sizeof texte);
  return ok;
}

bool DemandeNouveauMotDePasse(char* out) {
  DialogPtr d = OuvreDialog(kDialogueNouveauMotDePasse);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, 2);
  char a[kMaxMotDePasseDrel + 1] = "", b[kMaxMotDePasseDrel + 1] = "";
  InstalleChampsMotDePasse(d, a, b);
  bool ok = false;
  for (;;) {
    ActiveItem(d, 1, NouveauMotDePasseAcceptable(a, b) ? 1 : 0);
    const int16_t item = DialogueModal(d);
    if (item == kChampMotDePasse || item == kChampConfirmation) {
      // Both fields are redrawn because Tab moves the caret out of one and into the other.
      InvalItem(d, kChampMotDePasse);
      InvalItem(d, kChampConfirmation);
    }
    if (item == 2 || item == 0) break;
    // The rule is tested again on OK, so the result doesn't depend on the button's state alone.
    if (item == 1 && NouveauMotDePasseAcceptable(a, b)) {
      Minuscules(a);
      std::snprintf(out, kMaxMotDePasseDrel + 1, "%s", a);
      ok = true;
      break;
    }
  }
  RetireChampsMotDePasse(d);
  Efface(a, sizeof a);
  Efface(b, sizeof b);
  FermeDialog(d);
  return ok;
}

void InstalleComptesDrel() {
  SetDrelAccountCreation(CreeCompte);
  SetDrelPasswordPrompt(DemandeMotDePasseConnexion);
}
