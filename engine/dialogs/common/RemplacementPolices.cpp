/*
 * Reads, edits and writes a text file of font substitutions, one "name,replacement" pair per line.
 * ChargeRemplacementPolices joins the user's file and the installation's and hands the text to
 * LoadFontSubstitutions, while the dialog works on the user's file alone. The dialog, its row
 * procedure and the writer share gRemplacement, where list row i stands for entry i; a change to
 * the entries must therefore be followed by RemplitListe. Accepting the dialog writes the file but
 * does not load the substitutions.
 */
#include "engine/dialogs/common/RemplacementPolices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/windows/IxelWindowSettings.h"

namespace {

enum : int16_t { kRpOK = 1, kRpAnnuler = 2, kRpAjoute = 3, kRpSupprime = 4, kRpListe = 5 };
constexpr int16_t kRpPoliceFleche = 14;

// Global because the list's row procedure receives only the list and a cell, and finds the entries
// here.
struct EtatRemplacement {
  std::vector<FontReplaceEntry> entrees;
  ListHandle liste = nullptr;
};
EtatRemplacement gRemplacement;
void ResetRemplacementPolices() {
  // Disposed first: the assignment below would overwrite the handle.
  if (gRemplacement.liste != nullptr) DisposeListe(&gRemplacement.liste);
  gRemplacement = EtatRemplacement{};
}
// The constant exists only so that the registration runs during static initialisation.
[[maybe_unused]] const bool kRemplacementReset = RegisterStateReset(StateLayer::kEngine, ResetRemplacementPolices);

// The whole file of the current folder in the internal encoding; false when it is missing.
bool LitFichierCourant(std::string* out) {
  // Opened by bare name, so the caller must have moved to the right folder beforehand.
  FILE* f = OpenFileByPath(kFichierRemplacementPolices, "rb");
  if (f == nullptr) return false;
  int32_t n = 0;
  void* texte = ReadTextFileConverted(f, -1, kCharsetUTF8, &n);
  std::fclose(f);
  out->clear();
  // A file that opens but yields no text still counts as present: true, with an empty string.
  if (texte == nullptr) return true;
  // Zeros at the end are not part of the text: "abc" followed by two zeros comes with n = 5 and is
  // kept as 3 bytes.
  const char* t = static_cast<const char*>(texte);
  while (n > 0 && t[n - 1] == 0) --n;
  out->assign(t, static_cast<size_t>(std::max<int32_t>(n, 0)));
  // Released only now that the string holds its own copy.
  ReleaseConvertedString(texte);
  return true;
}

// Cuts to size - 1 bytes and adds the final zero, so size must be at least 1; a size of 8 keeps 7
// bytes.
void CopieCoupee(char* out, size_t size, const char* from, size_t length) {
  const size_t n = std::min(length, size - 1);
  std::memcpy(out, from, n);
  out[n] = 0;
}

// Rebuilds the rows from the entries; a selection of -1, or one past the last row, leaves no row
// selected.
void RemplitListe(DialogPtr d, int16_t selection) {
  ListHandle l = gRemplacement.liste;
  if (l == nullptr) return;
  LSetDrawingMode(false, l);
  LDelRow(0, 0, l);
  // The rows carry no text: DessineLigneRemplacement draws from the entries, and only the number
  // of rows matters here.
  for (size_t i = 0; i < gRemplacement.entrees.size(); ++i) AjouteListeLigne(l, "");
  LSetDrawingMode(true, l);
  if (selection >= 0 && selection < NbLignesListe(l)) {
    SetListeSelection(l, selection);
    AutoScrollListe(l);
  }
  InvalItem(d, kRpListe);
}

void ActiveSupprime(DialogPtr d) {
  // Depends on the list's selection, so it has to run again after each refill or click.
  ActiveItem(d, kRpSupprime, gRemplacement.liste != nullptr && GetListeSelection(gRemplacement.liste) >= 0 ? 1 : 0);
}

// Entry n edited where the click was: its replacement from the font chooser right of the
// list's middle, else its name in place over the row's left half.
void EditeEntree(DialogPtr d, int16_t n, Point clic) {
  // Also stops the -1 that GetListeSelection gives when no row is selected.
  if (n < 0 || n >= static_cast<int16_t>(gRemplacement.entrees.size())) return;
  FontReplaceEntry& e = gRemplacement.entrees[static_cast<size_t>(n)];
  Rect item{};
  GetItemRect(d, kRpListe, &item);
  if (clic.h > (item.left + item.right) / 2) {
    char nom[256];
    // The chooser works on a copy, so a refused choice or an empty name leaves the entry as it
    // was.
    std::snprintf(nom, sizeof nom, "%s", e.remplacement);
    int16_t taille = 0, style = 0;
    if (ChooseFontDialog(nom, &taille, &style) && nom[0] != 0)
      CopieCoupee(e.remplacement, sizeof e.remplacement, nom, std::strlen(nom));
  } else {
    Rect ligne{};
    GetListeLigneRect(gRemplacement.liste, n, &ligne);
    // The field stops 32 short of the row's middle: for a row from 0 to 400 it ends at 168, clear
    // of the arrow.
    ligne.right = static_cast<int16_t>((ligne.left + ligne.right) / 2 - 32);
    char nom[sizeof e.nom];
    std::snprintf(nom, sizeof nom, "%s", e.nom);
    Point ou = clic;
    // A result of 27 leaves the entry's name alone; any other stores the edited text, even an
    // empty one.
    if (RunEditFieldDialog(&ligne, true, nom, &ou, static_cast<int32_t>(sizeof e.nom)) != 27)
      std::snprintf(e.nom, sizeof e.nom, "%s", nom);
  }
  InvalItem(d, kRpListe);
}

void DessineLigneRemplacement(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                              ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr) return;
  // The arrow changes the font, face and size, so the state is saved here and restored on the way
  // out, also when the row has no entry.
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  DessineCelluleListe(list, cell, selected);
  // The row number is in the low 16 bits of the cell.
  const int16_t ligne = static_cast<int16_t>(cell & 0xFFFF);
  if (ligne >= 0 && ligne < static_cast<int16_t>(gRemplacement.entrees.size())) {
    const FontReplaceEntry& e = gRemplacement.entrees[static_cast<size_t>(ligne)];
    // For a row from 0 to 400 the middle is 200: the name runs from 4 to 176, the arrow ends at
    // 192 and the replacement starts at 204.
    const int16_t milieu = static_cast<int16_t>((rect->left + rect->right) / 2);
    Rect gauche = *rect, droite = *rect;
    gauche.left = static_cast<int16_t>(gauche.left + 4);
    gauche.right = static_cast<int16_t>(milieu - 24);
    droite.left = static_cast<int16_t>(milieu + 4);
    DessineTexteCoupe(e.nom, &gauche);
    TextFont(kRpPoliceFleche);
    TextFace(0);
    TextSize(12);
    MoveTo(static_cast<int16_t>(milieu - 8 - CStringWidth("=>")), static_cast<int16_t>(rect->bottom - 4));
    DrawCString("=>");
    SauvePoliceInterface(nullptr);
    DessineTexteCoupe(e.remplacement, &droite);
  }
  RestaurePoliceInterface(&police);
}

// The user data folder's path joined with the file's name; empty when it cannot be found.
std::string CheminFichierUtilisateur() {
  char dossier[kIxelPathBufferSize] = "";
  PushPath("CheminFichierUtilisateur");
  // The path is read before PopPath, while the user's folder is still the current one.
  const bool trouve = VaDossierUtilisateur() == noErr && GetCurrentFolderPath(dossier);
  PopPath("CheminFichierUtilisateur");
  if (!trouve || dossier[0] == 0) return {};
  std::string chemin = dossier;
  // The empty path was turned away above, so back() has a character to look at; the slash is added
  // only when missing.
  if (chemin.back() != '/') chemin += '/';
  return chemin + kFichierRemplacementPolices;
}

bool EcritFichierUtilisateur() {
  const std::string chemin = CheminFichierUtilisateur();
  if (chemin.empty()) return false;
  const std::string texte = TexteRemplacementPolices(gRemplacement.entrees);
  SafeReplace r{};
  if (!BeginSafeReplace(&r, chemin.c_str())) return false;
  // A short write makes ok false, and FinishSafeReplace is told of it instead of being skipped.
  const bool ok = std::fwrite(texte.data(), 1, texte.size(), r.file) == texte.size();
  return FinishSafeReplace(&r, ok);
}

}  // namespace

// Bounded by length, not by a final zero. Lines starting with '#' are skipped, and spaces stay
// part of the names. "A,B,C" gives the pair A and B, the rest of the line being ignored.
std::vector<FontReplaceEntry> LitEntreesRemplacement(const char* text, int32_t length) {
  std::vector<FontReplaceEntry> entrees;
  if (text == nullptr || length <= 0) return entrees;
  // Unsigned, so that bytes of 128 and above do not compare as negative and end a name as control
  // characters would.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* fin = p + length;
  auto finNom = [&](const unsigned char* q) {
    while (q < fin && *q != ',' && *q >= 32) ++q;
    return q;
  };
  while (p < fin) {
    while (p < fin && *p <= 10) ++p;
    if (p >= fin) break;
    if (*p == '#') {
      while (p < fin && *p != '\n') ++p;
      continue;
    }
    const unsigned char* a = p;
    const unsigned char* b = finNom(a);
    // Reaching the end of the text without a comma means the last line is incomplete, and it gives
    // no entry.
    if (b >= fin) break;
    // A name without a comma is dropped with its line.
    if (*b != ',') {
      p = b;
      while (p < fin && *p != '\n') ++p;
      continue;
    }
    FontReplaceEntry e{};
    CopieCoupee(e.nom, sizeof e.nom, reinterpret_cast<const char*>(a), static_cast<size_t>(b - a));
    p = b + 1;
    // This name may run to the end of the text, so a last line without a line feed is kept. A
    // carriage return ends it too, being below 32.
    const unsigned char* c = finNom(p);
    CopieCoupee(e.remplacement, sizeof e.remplacement, reinterpret_cast<const char*>(p), static_cast<size_t>(c - p));
    entrees.push_back(e);
    p = c;
    while (p < fin && *p != '\n') ++p;
  }
  return entrees;
}

std::string TexteRemplacementPolices(const std::vector<FontReplaceEntry>& entries) {
  std::string t = "#Fonts substution by names\n#Vers=1.0\n#Written by Tessaro: one font per line, its name in scores, a comma, the font drawn instead\n";
  for (const FontReplaceEntry& e : entries) {
    // A row added and left without its name or its replacement is not written.
    if (e.nom[0] == 0 || e.remplacement[0] == 0) continue;
    t += e.nom;
    t += ',';
    t += e.remplacement;
    t += '\n';
  }
  return t;
}

// The live table itself, not a copy: changes made through it are seen by the dialog and the
// writer.
std::vector<FontReplaceEntry>& EntreesRemplacementPolices() { return gRemplacement.entrees; }

bool ChargeRemplacementPolices() {
  PushPath("ChargeRemplacementPolices");
  std::string installation, utilisateur;
  // Each folder is entered just before its read, since LitFichierCourant looks in the current
  // folder. Both files are tried whatever the first gives, and only the absence of both returns
  // false.
  const bool aInstallation = VaDossierData() == noErr && LitFichierCourant(&installation);
  const bool aUtilisateur = VaDossierUtilisateur() == noErr && LitFichierCourant(&utilisateur);
  PopPath("ChargeRemplacementPolices");
  if (!aInstallation && !aUtilisateur) return false;
  // A line feed between the two, so that a user file without one at its end keeps both its
  // last line and the installation's first.
  std::string texte = aUtilisateur ? utilisateur : std::string();
  if (aUtilisateur && aInstallation) texte += '\n';
  if (aInstallation) texte += installation;
  LoadFontSubstitutions(texte.c_str());
  return true;
}

void DessineListeRemplacement(DialogPtr dialog, int16_t) {
  // The handle is null until CreeListeItem has returned.
  if (gRemplacement.liste != nullptr) DessineListe(dialog, gRemplacement.liste);
}

bool DialogueRemplacementPolices() {
  DialogPtr d = OuvreDialog(kDialogueRemplacementPolices);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kRpOK);
  SetDialogCancelItem(d, kRpAnnuler);
  // Must come before RemplitListe, which does nothing without a list.
  gRemplacement.liste = CreeListeItem(d, kRpListe, DessineListeRemplacement, DessineLigneRemplacement, nullptr, nullptr, nullptr);
  PushPath("DialogueRemplacementPolices");
  std::string texte;
  // Only the user's file is shown, so the installation's pairs do not appear among the rows and
  // are not copied into the user's file.
  if (VaDossierUtilisateur() == noErr && LitFichierCourant(&texte))
    gRemplacement.entrees = LitEntreesRemplacement(texte.data(), static_cast<int32_t>(texte.size()));
  PopPath("DialogueRemplacementPolices");
  RemplitListe(d, -1);
  ActiveSupprime(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // An item of 0 or less ends the loop like Cancel, because only kRpOK confirms.
    if (item <= 0 || item == kRpOK || item == kRpAnnuler) break;
    const int16_t ligne = gRemplacement.liste != nullptr ? GetListeSelection(gRemplacement.liste) : -1;
    switch (item) {
      case kRpSupprime:
        if (ligne >= 0 && ligne < static_cast<int16_t>(gRemplacement.entrees.size())) {
          gRemplacement.entrees.erase(gRemplacement.entrees.begin() + ligne);
          // Selects the row above: removing row 3 selects row 2, while removing row 0 passes -1,
          // so nothing is selected and the delete button goes inactive.
          RemplitListe(d, static_cast<int16_t>(ligne - 1));
        }
        break;
      case kRpAjoute: {
        // The entry and its row must exist before EditeEntree, which checks the index and asks for
        // the row's rectangle.
        gRemplacement.entrees.push_back(FontReplaceEntry{});
        const int16_t n = static_cast<int16_t>(gRemplacement.entrees.size() - 1);
        RemplitListe(d, n);
        // A new entry starts with its name.
        Rect r{};
        GetItemRect(d, kRpListe, &r);
        // A made-up click on the item's left edge, which EditeEntree takes as being on the name's
        // side.
        EditeEntree(d, n, Point{r.top, r.left});
        break;
      }
      case kRpListe: {
        Point ou{};
        GetMouse(&ou);
        // The selection is read after ClicListe, so that it is the row just clicked and not the
        // one held in ligne.
        if (ClicListe(gRemplacement.liste, kRpListe, false, ou)) EditeEntree(d, GetListeSelection(gRemplacement.liste), ou);
        break;
      }
      default: break;
    }
    ActiveSupprime(d);
  }
  const bool confirme = item == kRpOK;
  if (confirme) EcritFichierUtilisateur();
  // The list goes before the dialog whose item it was created in.
  DisposeListe(&gRemplacement.liste);
  FermeDialog(d);
  return confirme;
}
