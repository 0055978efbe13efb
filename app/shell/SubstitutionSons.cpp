/*
 * Runs a dialog that pairs sounds with replacements and saves the pairs as text.
 * PrepareSubstitution fills the shared state gSub and backs up the sound list, the dialog loop
 * changes the choices, the row drawing procedures read them, and TermineSubstitution restores or
 * drops the backup and clears the state. Choices for plain general sounds go straight into the
 * instrument sound list, hence the backup; choices for bank sounds stay in gSub.lignes.
 * TexteSubstitution turns both into lines of the file. List rows are added with empty text, so a
 * row number is mapped to a sound or bank entry through the counts in gSub.
 */
#include "app/shell/SubstitutionSons.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/samples/BaseSons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemRevenir = 3,
  kItemEffacer = 4,
  kItemRemplaces = 5,
  kItemRemplacants = 6,
};
constexpr int16_t kDialogue = 1163;
constexpr int16_t kIconeBanque = 90;
constexpr int32_t kCouleurSpeciale1 = 251, kCouleurSpeciale2 = 235, kCouleurNonInstallee = 409;

struct EtatSubstitution {
  Handle sauvegarde = nullptr;  // 'elu1'
  // These counts set the row boundaries: left rows are simples then installees, right rows are
  // generaux then entrees.
  int16_t generaux = 0, simples = 0, entrees = 0, installees = 0;
  std::vector<int16_t> simplesIndex;  // the plain general records, in list order
  std::vector<LigneBanqueSubstitution> lignes;
  ListHandle listes[2] = {nullptr, nullptr};
  bool revenu = false;  // Revert chosen: the file goes on OK unless a choice followed
};
EtatSubstitution gSub;

// Frees the backup but only forgets the list handles, so the lists must be disposed of before this
// runs.
void OublieSubstitution() {
  if (gSub.sauvegarde) IxelDisposeHandle(gSub.sauvegarde);
  gSub = EtatSubstitution{};
}
// Registered during static initialisation, so a state reset also frees a backup still held.
const bool kSubstitutionReset = RegisterStateReset(StateLayer::kUpper, OublieSubstitution);

// Fetches and dereferences the handle at each call, so no pointer is kept across a reload of the
// list. Null when there is no list; NbSons is then 0, and loops bounded by it never touch the
// pointer.
SonInstrument* Sons() {
  Handle h = GetListeSonsInstruments();
  return h ? reinterpret_cast<SonInstrument*>(*h) : nullptr;
}
int16_t NbSons() {
  Handle h = GetListeSonsInstruments();
  return h ? static_cast<int16_t>(IxelGetHandleSize(h) / sizeof(SonInstrument)) : 0;
}

// Rebuilds the bank rows from the sound list, dropping choices held only in the rows. Entries not
// installed are skipped, so a row's position can differ from its entry index, which is why the row
// stores e.
void RemplitLignesBanque() {
  gSub.lignes.clear();
  for (int16_t e = 0; e < gSub.entrees; e++) {
    const EntreeBanqueSons* entree = GetEntreeBanqueSons(e);
    if (entree == nullptr || !entree->installed) continue;
    LigneBanqueSubstitution l{e, static_cast<int16_t>(kPremierSonBanque + kSonsParEntree * entree->number), -1};
    // The replacement is read from the sound 27 above the first id of the entry's block: entry
    // number 3 has son 20375 and is looked up at 20402. If that sound is not in the list, the row
    // keeps -1.
    const int16_t i = FindSoundBaseEntry(kPremierSonBanque + 27 + kSonsParEntree * entree->number);
    if (i >= 0 && i < NbSons()) l.remplacant = Sons()[i].replacement;
    gSub.lignes.push_back(l);
  }
}

int16_t IndexSonId(int16_t id) {
  for (int16_t i = 0; i < NbSons(); i++)
    if (Sons()[i].id == id) return i;
  return -1;
}

// Index 0 stands for black and skips the palette lookup.
void CouleurTexte(int32_t index) {
  RGBColor c{0, 0, 0};
  if (index > 0) Index2Color(index, &c);
  RGBForeColor(&c);
}

void DessineTexte(const char* texte) { IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte))); }

// The background colour goes back to white after the highlight, or later erasing would be tinted
// too.
void DebutLigne(Boolean selected, const Rect* rect) {
  EraseRect(rect);
  if (selected) {
    RGBColor s{0xC000, 0xD800, 0xFFFF};
    RGBBackColor(&s);
    EraseRect(rect);
    RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&blanc);
  }
}

}  // namespace

bool PrepareSubstitution() {
  OublieSubstitution();
  Handle liste = GetListeSonsInstruments();
  gSub.sauvegarde = liste ? IxelHandToHand(liste, FourCC("elu1")) : nullptr;
  const int16_t n = NbSons();
  gSub.generaux = n;
  // Bank sounds are counted off from the end of the list, which relies on them following the
  // general ones: ids 100, 101, 20000, 20125 give generaux = 2. The general rows on the right can
  // then use the list index directly.
  if (n > 0 && Sons()[n - 1].id >= kPremierSonBanque)
    while (gSub.generaux > 0 && Sons()[gSub.generaux - 1].id >= kPremierSonBanque) gSub.generaux--;
  for (int16_t i = 0; i < gSub.generaux; i++)
    if (Sons()[i].kind == 0) gSub.simplesIndex.push_back(i);
  gSub.simples = static_cast<int16_t>(gSub.simplesIndex.size());
  gSub.entrees = NbEntreesBanqueSons();
  RemplitLignesBanque();
  gSub.installees = static_cast<int16_t>(gSub.lignes.size());
  // Having no list is accepted; a list that could not be copied is not, because Cancel would have
  // nothing to restore.
  return liste == nullptr || gSub.sauvegarde != nullptr;
}

void TermineSubstitution(bool annule) {
  Handle liste = GetListeSonsInstruments();
  // The bytes are copied back into the existing handle, so whoever holds it sees the old values.
  // The sizes must match, since a list reloaded at another size could be overrun or only partly
  // filled.
  if (annule && liste != nullptr && gSub.sauvegarde != nullptr &&
      IxelGetHandleSize(liste) == IxelGetHandleSize(gSub.sauvegarde))
    std::memcpy(*liste, *gSub.sauvegarde, static_cast<size_t>(IxelGetHandleSize(liste)));
  OublieSubstitution();
}

int16_t NbLignesRemplacees() { return static_cast<int16_t>(gSub.simples + gSub.installees); }
int16_t NbLignesRemplacantes() { return static_cast<int16_t>(gSub.generaux + gSub.entrees); }

int16_t LigneRemplacante(int16_t gauche) {
  if (gauche < 0 || gauche >= NbLignesRemplacees()) return -1;
  if (gauche < gSub.simples) {
    const int16_t i = gSub.simplesIndex[static_cast<size_t>(gauche)];
    const int16_t remplacant = Sons()[i].replacement;
    const int16_t j = remplacant >= 0 ? IndexSonId(remplacant) : -1;
    // A sound with no replacement, or with one whose id is not in the list, points to its own row.
    return j >= 0 ? j : i;
  }
  const LigneBanqueSubstitution& l = gSub.lignes[static_cast<size_t>(gauche - gSub.simples)];
  const int16_t e = l.remplacant >= 0 ? SoundIdToBaseIndex(l.remplacant) : -1;
  // Bank entries start after the general sounds on the right: with generaux = 40, a replacement at
  // entry 2 gives row 42. Without a usable replacement the entry's own row is given.
  return static_cast<int16_t>(gSub.generaux + (e >= 0 ? e : l.entree));
}

void ChoisitRemplacant(int16_t gauche, int16_t droite) {
  if (gauche < 0 || gauche >= NbLignesRemplacees() || droite < 0 || droite >= NbLignesRemplacantes()) return;
  if (gauche < gSub.simples) {
    if (droite >= NbSons()) return;
    // Picking the sound itself stores its own id, which drawing and the file's text both treat as
    // no replacement.
    Sons()[gSub.simplesIndex[static_cast<size_t>(gauche)]].replacement = Sons()[droite].id;
  } else {
    // A general sound for a bank sound has no meaning: only bank entries are taken.
    if (droite < gSub.generaux) return;
    const EntreeBanqueSons* entree = GetEntreeBanqueSons(static_cast<int16_t>(droite - gSub.generaux));
    if (entree == nullptr) return;
    gSub.lignes[static_cast<size_t>(gauche - gSub.simples)].remplacant =
        static_cast<int16_t>(kPremierSonBanque + kSonsParEntree * entree->number);
  }
  // A choice after Revert means the file has to be written again, not deleted.
  gSub.revenu = false;
}

void EffaceSubstitutions() {
  for (int16_t i = 0; i < NbSons(); i++) Sons()[i].replacement = -1;
  // The rows hold copies of the replacements, so they are read again once the list is cleared.
  RemplitLignesBanque();
}

void RevientSubstitutionsBanque() {
  // The reload must come first, because the rows are filled from the reloaded list.
  RechargeBanqueSons();
  RemplitLignesBanque();
  gSub.revenu = true;
}

std::string TexteSubstitution() {
  std::string texte;
  char ligne[32];
  for (int16_t i : gSub.simplesIndex) {
    const SonInstrument& s = Sons()[i];
    if (s.replacement < 0 || s.replacement == s.id) continue;
    // Two 16-bit numbers, the space, the newline and the final zero take at most 15 bytes, so the
    // buffer cannot cut a line.
    std::snprintf(ligne, sizeof ligne, "%d %d\n", s.id, s.replacement);
    texte += ligne;
  }
  for (const LigneBanqueSubstitution& l : gSub.lignes) {
    if (l.remplacant < 0 || l.remplacant == l.son) continue;
    // The replacement is rounded down to the first id of its block of 125: 20402 % 125 is 27, so
    // 20375 is written.
    std::snprintf(ligne, sizeof ligne, "%d %d\n", l.son, l.remplacant - l.remplacant % kSonsParEntree);
    texte += ligne;
  }
  return texte;
}

std::string NomFichierSubstitution() {
  char nom[300];
  // The name is cut at 255 characters, which leaves 44 bytes of the buffer for a longer extension.
  std::snprintf(nom, 256, "%s", GetSoundBaseName());
  ChangeExtension(nom, "cfg");
  return nom;
}

void DessineLigneSonsRemplaces(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                               ListHandle) {
  if (message != kListDraw || rect == nullptr) return;
  // The low 16 bits of the cell hold the row.
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  if (row < 0 || row >= NbLignesRemplacees()) return;
  DebutLigne(selected, rect);
  const int16_t base = static_cast<int16_t>(rect->bottom - 2);
  if (row < gSub.simples) {
    const SonInstrument& s = Sons()[gSub.simplesIndex[static_cast<size_t>(row)]];
    MoveTo(static_cast<int16_t>(rect->left + (s.replacement >= 0 ? 16 : 32)), base);
    CouleurTexte(0);
    DessineTexte(s.name);
    // The arrow is drawn only for a replacement that differs from the sound and is found in the
    // list.
    const int16_t j = s.replacement >= 0 && s.replacement != s.id ? IndexSonId(s.replacement) : -1;
    if (j >= 0) {
      DessineTexte("=>");
      CouleurTexte(Sons()[j].kind == 2 ? kCouleurSpeciale2 : 0);
      DessineTexte(Sons()[j].name);
    }
  } else {
    const LigneBanqueSubstitution& l = gSub.lignes[static_cast<size_t>(row - gSub.simples)];
    DessineIcone32(kIconeBanque, static_cast<int16_t>(rect->left + 2), rect->top);
    const EntreeBanqueSons* entree = GetEntreeBanqueSons(l.entree);
    MoveTo(static_cast<int16_t>(rect->left + (l.remplacant >= 0 ? 16 : 32)), base);
    CouleurTexte(0);
    if (entree != nullptr) DessineTexte(entree->name);
    const EntreeBanqueSons* autre =
        l.remplacant >= 0 && l.remplacant != l.son ? GetEntreeBanqueSons(SoundIdToBaseIndex(l.remplacant)) : nullptr;
    if (autre != nullptr) {
      DessineTexte("=>");
      CouleurTexte(autre->installed ? 0 : kCouleurSpeciale2);
      DessineTexte(autre->name);
    }
  }
  CouleurTexte(0);
}

void DessineLigneSonsRemplacants(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                                 ListHandle) {
  if (message != kListDraw || rect == nullptr) return;
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  if (row < 0 || row >= NbLignesRemplacantes()) return;
  DebutLigne(selected, rect);
  const int16_t base = static_cast<int16_t>(rect->bottom - 2);
  if (row < gSub.generaux) {
    const SonInstrument& s = Sons()[row];
    CouleurTexte(s.kind == 1 ? kCouleurSpeciale1 : s.kind == 2 ? kCouleurSpeciale2 : 0);
    MoveTo(static_cast<int16_t>(rect->left + 16), base);
    DessineTexte(s.name);
  } else if (const EntreeBanqueSons* entree = GetEntreeBanqueSons(static_cast<int16_t>(row - gSub.generaux))) {
    DessineIcone32(kIconeBanque, static_cast<int16_t>(rect->left + 2), rect->top);
    CouleurTexte(entree->installed ? 0 : kCouleurNonInstallee);
    MoveTo(static_cast<int16_t>(rect->left + 32), base);
    DessineTexte(entree->name);
  }
  CouleurTexte(0);
}

void DessineListesSubstitution(DialogPtr dialog, int16_t item) {
  // A list whose handle is not stored yet is null here, and nothing is drawn for it.
  ListHandle l = item == kItemRemplaces ? gSub.listes[0] : item == kItemRemplacants ? gSub.listes[1] : nullptr;
  if (l != nullptr) DessineListe(dialog, l);
}

namespace {

ListHandle NouvelleListe(DialogPtr d, int16_t item, ListDefProc ligne, int16_t lignes) {
  ListHandle l = CreeListeItem(d, item, DessineListesSubstitution, ligne, nullptr, nullptr, nullptr);
  if (l == nullptr) return nullptr;
  // Drawing is off while the empty rows are added, so the list is not redrawn for each one.
  LSetDrawingMode(false, l);
  for (int16_t i = 0; i < lignes; i++) AjouteListeLigne(l, "");
  LSetDrawingMode(true, l);
  return l;
}

void MontreRemplacant() {
  const int16_t gauche = GetListeSelection(gSub.listes[0]);
  SetListeSelection(gSub.listes[1], LigneRemplacante(gauche));
}

// The left selection is set first, because MontreRemplacant reads it to place the right one.
void ActualiseListes(DialogPtr d, int16_t gauche) {
  SetListeSelection(gSub.listes[0], gauche);
  MontreRemplacant();
  DessineListe(d, gSub.listes[0]);
  DessineListe(d, gSub.listes[1]);
}

// Writes the file; a file that cannot be written is reported and the dialog stays (departs
// from skipping it silently and reporting OK).
bool EcritFichierSubstitution() {
  const std::string nom = NomFichierSubstitution();
  const std::string texte = TexteSubstitution();
  // After a Revert with no pairs left, the file is removed; without the Revert, an empty text
  // still writes an empty file.
  if (gSub.revenu && texte.empty()) {
    SupprimeFichierApplication(nom.c_str());
    return true;
  }
  FILE* f = OuvreFichierApplication(nom.c_str(), "w");
  bool ok = f != nullptr;
  if (f != nullptr) {
    ok = std::fwrite(texte.data(), 1, texte.size(), f) == texte.size();
    // fclose stands before ok so that the file is closed even after a short write, and an error
    // while flushing counts as a failure.
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) {
    char message[400];
    std::snprintf(message, sizeof message, "Can't write the file \"%s\".", nom.c_str());
    Avertissement(nullptr, 1, message);
  }
  return ok;
}

}  // namespace

bool EditeSubstitutionSons() {
  if (!PrepareSubstitution()) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) {
    TermineSubstitution(true);
    return false;
  }
  SetDialogCancelItem(d, kItemAnnuler);
  gSub.listes[0] = NouvelleListe(d, kItemRemplaces, DessineLigneSonsRemplaces, NbLignesRemplacees());
  gSub.listes[1] = NouvelleListe(d, kItemRemplacants, DessineLigneSonsRemplacants, NbLignesRemplacantes());
  ActualiseListes(d, 0);
  int16_t item = 0;
  bool ok = false;
  for (;;) {
    item = DialogueModal(d);
    if (item == kItemOK) {
      // Revert deletes the file only now (departs from deleting it at once, which a Cancel
      // could not undo).
      if (EcritFichierSubstitution()) {
        ok = true;
        break;
      }
    } else if (item == kItemAnnuler || item <= 0) {
      break;
    } else if (item == kItemRevenir || item == kItemEffacer) {
      if (item == kItemRevenir)
        RevientSubstitutionsBanque();
      else
        EffaceSubstitutions();
      ActualiseListes(d, GetListeSelection(gSub.listes[0]));
    } else if (item == kItemRemplaces || item == kItemRemplacants) {
      Point ou{};
      GetMouse(&ou);
      const int16_t k = item == kItemRemplaces ? 0 : 1;
      if (gSub.listes[k] != nullptr) ClicListe(gSub.listes[k], item, false, ou);
      // Only a click in the right list makes a choice; a click in the left one just shows the
      // current replacement.
      if (item == kItemRemplacants) {
        ChoisitRemplacant(GetListeSelection(gSub.listes[0]), GetListeSelection(gSub.listes[1]));
        DessineListe(d, gSub.listes[0]);
      }
      // The right selection is set from the stored choice, so a refused click, such as a general
      // sound for a bank row, jumps back to the replacement in force.
      MontreRemplacant();
    }
  }
  // The lists and the dialog go before TermineSubstitution, which clears the handles and the rows
  // that the drawing procedures read.
  DisposeListe(&gSub.listes[0]);
  DisposeListe(&gSub.listes[1]);
  FermeDialog(d);
  TermineSubstitution(!ok);
  return ok;
}
