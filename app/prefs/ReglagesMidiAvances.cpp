/*
 * Keeps the advanced settings of each MIDI output in gMidi and moves them between memory,
 * AdvanMidi.cfg and a modal dialog that also manages the map files. Loading parses the text into
 * gMidi and then hands each output its map; saving builds the text in memory and replaces the file
 * from it. The dialog works on a copy of one output's settings and stores it on OK. Its list and
 * gMidi.fichiers describe the same rows, so RemplitListe renews both together. The options dialog
 * at the end packs its choices into a flags word and touches none of this state.
 */
#include "app/prefs/ReglagesMidiAvances.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/prefs/FichiersPreferences.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/files/FichiersGraveur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/EtatOutils.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kFichier = "AdvanMidi.cfg";
constexpr const char* kDebut = "DebutCfgAvanceeMidi";
constexpr const char* kFin = "FinCfgAvanceeMidi";
constexpr int16_t kMessageNomMap = 48;
constexpr int32_t kLongueurNomMap = 28;

// Item numbers of the settings dialog. 8 to 71 are 64 check boxes, four rows of 16 that
// CaseMidiAvancee maps to flags by arithmetic, so they must stay contiguous.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemSyncMtc = 3,
  kItemListeMaps = 4,
  kItemDupliquer = 5,
  kItemEditer = 6,
  kItemSupprimer = 7,
  kPremiereCase = 8,
  kDerniereCase = 71,
};

struct EtatMidiAvance {
  // CopieReglagesMidiAvances and RetablitReglagesMidiAvances move this array as raw bytes, so
  // ReglagesMidiAvances must not come to hold owned pointers or objects such as std::string.
  ReglagesMidiAvances sorties[kNbSortiesMidi];
  std::vector<FichierMidiMap> fichiers;  // the rows of the dialog's browser
  ListHandle liste = nullptr;
};
EtatMidiAvance gMidi{};

void ResetEtatMidiAvance() {
  // Clears the map name and folder, which ResetReglagesMidiAvances leaves alone. That call must
  // come after this one, as it sets the flags to 1.
  for (ReglagesMidiAvances& r : gMidi.sorties) r = ReglagesMidiAvances{};
  gMidi.fichiers.clear();
  gMidi.liste = nullptr;
  ResetReglagesMidiAvances();
}
[[maybe_unused]] const bool kEtatMidiAvanceReset = RegisterStateReset(StateLayer::kUpper, ResetEtatMidiAvance);

// The four rows of 16 flags, in the file's and the dialog's order.
uint8_t* Rangee(ReglagesMidiAvances* r, int16_t n) {
  switch (n) {
    case 0: return r->programChangeOk;
    case 1: return r->bankChangeOk;
    case 2: return r->pitchBendChangeOk;
    default: return r->GMChangeOk;
  }
}
// The index of a key here is the row number that Rangee takes, so the two orders must change
// together.
constexpr const char* kRangees[4] = {"programChangeOk", "bankChangeOk", "pitchBendChangeOk", "GMChangeOk"};

void LitBloc() {
  // No output is chosen until NumMidi is met; -1 becomes 65535 in the unsigned test below, so keys
  // ahead of it are passed over.
  int16_t choisie = -1;
  char mot[64];
  while (CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, kFin) == 0) return;
    if (std::strcmp(mot, "NumMidi") == 0) {
      choisie = CfgLitShort();
      continue;
    }
    // Keys of an entry out of range read nothing: their values are met as unknown keys.
    if (static_cast<uint16_t>(choisie) >= kNbSortiesMidi) continue;
    ReglagesMidiAvances& r = gMidi.sorties[choisie];
    if (std::strcmp(mot, "sync_mtc") == 0) {
      r.sync_mtc = static_cast<uint8_t>(CfgLitShort());
    } else if (std::strcmp(mot, "midiMapFile") == 0) {
      r.dossierMap = static_cast<uint8_t>(CfgLitShort());
      CfgLitChaine(r.nomMap, sizeof r.nomMap);
    } else {
      // A row's key is followed by 16 numbers, one for each flag. A key that matches no row reads
      // nothing.
      for (int16_t n = 0; n < 4; ++n)
        if (std::strcmp(mot, kRangees[n]) == 0)
          for (int i = 0; i < 16; ++i) Rangee(&r, n)[i] = static_cast<uint8_t>(CfgLitShort());
    }
  }
}

// EcritBloc runs as a callback that returns nothing, so its success is passed to
// EcritReglagesMidiAvances through this flag.
bool gEcritureOk = true;
[[maybe_unused]] const bool kReglagesMidiAvancesEcritureOkReset =
    RegisterStateReset(StateLayer::kUpper, [] { gEcritureOk = true; });
void EcritBloc() {
  bool ok = CfgEcritCle(kDebut);
  for (int16_t j = 0; j < kNbSortiesMidi; ++j) {
    ReglagesMidiAvances& r = gMidi.sorties[j];
    ok = CfgEcritEntier("NumMidi", j) && ok;
    for (int16_t n = 0; n < 4; ++n) {
      ok = CfgEcritCle(kRangees[n]) && ok;
      for (int i = 0; i < 16; ++i) ok = CfgEcritNombre(Rangee(&r, n)[i]) && ok;
    }
    ok = CfgEcritEntier("sync_mtc", r.sync_mtc) && ok;
    ok = CfgEcritEntier("midiMapFile", r.dossierMap) && ok;
    ok = CfgEcritGuillemets(r.nomMap) && ok;
  }
  gEcritureOk = CfgEcritCle(kFin) && ok;
}

void RechargeMaps() {
  for (int16_t j = 0; j < kNbSortiesMidi; ++j) {
    const ReglagesMidiAvances& r = gMidi.sorties[j];
    // Each port is set, with null for an empty name; skipping those would leave a port with the
    // map of the earlier settings.
    SetCartePort(j, r.nomMap[0] != 0 ? ChargeCarteMidi(r.nomMap, r.dossierMap != 0) : nullptr);
  }
  ReinitEnvoiCartesMidi();
}

bool CheminMap(bool utilisateur, const char* nom, char* out, size_t size) {
  char dossier[kIxelPathBufferSize];
  if (!NomMidiMapValide(nom) || !CheminDossierMidiMap(utilisateur, dossier, sizeof dossier)) return false;
  // snprintf returns the length it needed, so a path cut short by the buffer gives false. Nothing
  // is put between folder and name, so the folder path must end with its separator.
  return static_cast<size_t>(std::snprintf(out, size, "%s%s.map", dossier, nom)) < size;
}

}  // namespace

std::vector<FichierMidiMap> ListeFichiersMidiMap() {
  std::vector<FichierMidiMap> liste;
  // Maps outside the user's folder are listed first. The same name may occur in both folders, so a
  // map is identified by its name and utilisateur together.
  for (bool utilisateur : {false, true}) {
    char dossier[kIxelPathBufferSize];
    if (!CheminDossierMidiMap(utilisateur, dossier, sizeof dossier)) continue;
    for (const std::string& nom : NomsFichiersDossier(dossier)) {
      FichierMidiMap f{utilisateur, {}};
      uint8_t entree = 1;
      if (FiltreFichierMidiMap(nom.c_str(), &entree, f.nom)) liste.push_back(f);
    }
  }
  return liste;
}

namespace {

void DessineListeMidiMaps(DialogPtr d, int16_t) {
  DessineListe(d, gMidi.liste);
}

void RemplitListe(const ReglagesMidiAvances& r) {
  gMidi.fichiers = ListeFichiersMidiMap();
  if (gMidi.liste == nullptr) return;
  LDelRow(0, 0, gMidi.liste);
  int16_t choisie = -1;
  for (size_t i = 0; i < gMidi.fichiers.size(); ++i) {
    const FichierMidiMap& f = gMidi.fichiers[i];
    AjouteListeLigne(gMidi.liste, f.nom);
    // Matches the name without regard to case, and the folder too; the first match wins.
    if (choisie < 0 && strcasecmp(f.nom, r.nomMap) == 0 && f.utilisateur == (r.dossierMap != 0))
      choisie = static_cast<int16_t>(i);
  }
  if (choisie >= 0) SetListeSelection(gMidi.liste, choisie);
  LSetDrawingMode(true, gMidi.liste);
}

// The pointer leads into gMidi.fichiers and becomes invalid when RemplitListe replaces that
// vector. It is null when no row is selected.
const FichierMidiMap* MapChoisie() {
  const int16_t i = gMidi.liste != nullptr ? GetListeSelection(gMidi.liste) : -1;
  return i >= 0 && static_cast<size_t>(i) < gMidi.fichiers.size() ? &gMidi.fichiers[static_cast<size_t>(i)] : nullptr;
}

void AfficheCases(DialogPtr d, ReglagesMidiAvances* r) {
  SetValItem(d, kItemSyncMtc, r->sync_mtc ? 1 : 0);
  for (int16_t item = kPremiereCase; item <= kDerniereCase; ++item) SetValItem(d, item, *CaseMidiAvancee(r, item) ? 1 : 0);
}

}  // namespace

ReglagesMidiAvances* GetReglagesMidiAvances(int16_t output) {
  return output >= 0 && output < kNbSortiesMidi ? &gMidi.sorties[output] : nullptr;
}

// Turns the 64 flags on and sync_mtc off for each output. The map name and folder are left as they
// are.
void ResetReglagesMidiAvances() {
  for (ReglagesMidiAvances& r : gMidi.sorties) {
    r.sync_mtc = 0;
    for (int16_t n = 0; n < 4; ++n) std::memset(Rangee(&r, n), 1, 16);
  }
}

int32_t CopieReglagesMidiAvances(void* sortie, int32_t taille) {
  const int32_t n = static_cast<int32_t>(sizeof gMidi.sorties);
  // Copies only when the buffer is large enough but returns the needed size in either case, so a
  // call with null asks for the size.
  if (sortie != nullptr && taille >= n) std::memcpy(sortie, gMidi.sorties, sizeof gMidi.sorties);
  return n;
}

void RetablitReglagesMidiAvances(const void* entree, int32_t taille) {
  // The size must match exactly; otherwise the settings stay untouched.
  if (entree != nullptr && taille == static_cast<int32_t>(sizeof gMidi.sorties))
    std::memcpy(gMidi.sorties, entree, sizeof gMidi.sorties);
}

void LitTexteReglagesMidiAvances(const char* text, size_t size) {
  // Defaults come first, so a flag missing from the text is on and the reading changes only what
  // the text names.
  ResetReglagesMidiAvances();
  if (text == nullptr || size == 0) return;
  const size_t n = LongueurTexte(text, size);
  if (n == 0) return;
  Handle h = IxelNewHandle(static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)), FourCC("amid"));
  if (h == nullptr) return;
  std::memcpy(*h, text, static_cast<size_t>(IxelGetHandleSize(h)));
  FILE* fichier = CfgOuvreFichier(nullptr);
  Handle avant = CfgOuvreHandle(h);
  while (CfgChercheCle(kDebut, [](const char*) { return true; })) LitBloc();
  CfgOuvreHandle(avant);
  CfgOuvreFichier(fichier);
  IxelDisposeHandle(h);
}

std::string TexteReglagesMidiAvances() {
  Handle h = TexteDansHandle(IxelNewHandle(0, FourCC("amid")), EcritBloc);
  if (h == nullptr) return std::string();
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

bool ChargeReglagesMidiAvances() {
  std::string texte;
  if (!LitFichierPreferences(kFichier, &texte)) {
    ResetReglagesMidiAvances();
    return false;
  }
  LitTexteReglagesMidiAvances(texte.data(), texte.size());
  RechargeMaps();
  return true;
}

bool EcritReglagesMidiAvances() {
  gEcritureOk = true;
  Handle h = TexteDansHandle(IxelNewHandle(0, FourCC("amid")), EcritBloc);
  if (h == nullptr) return false;
  // The text is complete in memory before the file is touched, so a failure while building it
  // leaves the old file alone.
  const bool ok = gEcritureOk && EcritFichierPreferences(kFichier, *h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return ok;
}

uint8_t* CaseMidiAvancee(ReglagesMidiAvances* r, int16_t item) {
  if (r == nullptr || item < kPremiereCase || item > kDerniereCase) return nullptr;
  // Item 30 gives i = 22, which is row 1, bankChangeOk, flag 6.
  const int16_t i = static_cast<int16_t>(item - kPremiereCase);
  return &Rangee(r, static_cast<int16_t>(i / 16))[i % 16];
}

void BasculeCaseMidiAvancee(ReglagesMidiAvances* r, int16_t item, bool command) {
  uint8_t* c = CaseMidiAvancee(r, item);
  if (c == nullptr) return;
  const uint8_t valeur = *c ? 0 : 1;
  // With Command the whole row takes the new value of the clicked box, rather than each box its
  // own opposite.
  if (command) std::memset(Rangee(r, static_cast<int16_t>((item - kPremiereCase) / 16)), valeur, 16);
  else *c = valeur;
}

bool NomMidiMapValide(const char* name) { return NomFichierGraveurValide(name); }

bool FiltreFichierMidiMap(const char* file, uint8_t* entry, char* name) {
  if (file == nullptr || !HasExtension(file, "map")) return false;
  if (entry != nullptr) *entry = 0;
  if (name != nullptr) {
    const char* seul = std::strrchr(file, '/');
    seul = seul != nullptr ? seul + 1 : file;
    const char* point = std::strrchr(seul, '.');
    // Stops at 63 characters, so name needs room for 64 bytes. sub/Drums.map gives Drums.
    const size_t n = std::min<size_t>(point != nullptr ? static_cast<size_t>(point - seul) : std::strlen(seul), 63);
    std::memcpy(name, seul, n);
    name[n] = 0;
  }
  return true;
}

bool DupliqueMidiMap(bool utilisateur, const char* source, const char* name) {
  // Departs: a typed name with a path part or ".." could write outside the map folder.
  if (!NomMidiMapValide(name) || std::strlen(name) > static_cast<size_t>(kLongueurNomMap)) return false;
  char depuis[kIxelPathBufferSize], vers[kIxelPathBufferSize], dossier[kIxelPathBufferSize];
  std::string octets;
  // The copy goes to the user's folder whatever the source's. The source is read in full before
  // the target is opened, so a map may be copied onto its own name.
  if (!CheminMap(utilisateur, source, depuis, sizeof depuis) || !CheminMap(true, name, vers, sizeof vers) ||
      !CheminDossierMidiMap(true, dossier, sizeof dossier) || !LitFichierEntier(depuis, &octets))
    return false;
  // Departs: an existing file is replaced only when the user says so.
  if (FileExists(vers)) {
    char question[512];
    std::snprintf(question, sizeof question, "\"%s.map\" exists already. Replace it?", name);
    if ((ConfirmeTexte(nullptr, 0, question) & 0xFF) == 0) return false;
  }
  SafeReplace remplace;
  if (!BeginSafeReplace(&remplace, vers)) return false;
  const bool ok = octets.empty() || std::fwrite(octets.data(), 1, octets.size(), remplace.file) == octets.size();
  return FinishSafeReplace(&remplace, ok);
}

bool DialogueReglagesMidiAvances(int16_t output) {
  ReglagesMidiAvances* entree = GetReglagesMidiAvances(output);
  if (entree == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueMidiAvance);
  if (d == nullptr) return false;
  char titre[32];
  std::snprintf(titre, sizeof titre, "MIDI %d", output + 1);
  AjouteTexteAuTitre(d, titre);
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  // The check boxes change this copy, and leaving by Cancel drops it. Map files are duplicated and
  // removed at once, and Cancel does not undo that.
  ReglagesMidiAvances copie = *entree;
  AfficheCases(d, &copie);
  gMidi.liste = CreeListeItem(d, kItemListeMaps, DessineListeMidiMaps, nullptr, nullptr, nullptr, nullptr);
  RemplitListe(copie);
  bool ok = false;
  for (;;) {
    // Looked up again on each turn, as the branches below may have refilled the list and made the
    // former pointer invalid.
    const FichierMidiMap* choisie = MapChoisie();
    const bool utilisateur = choisie != nullptr && choisie->utilisateur;
    // Maps outside the user's folder can be duplicated but not edited or removed.
    ActiveItem(d, kItemEditer, utilisateur ? 1 : 0);
    ActiveItem(d, kItemSupprimer, utilisateur ? 1 : 0);
    ActiveItem(d, kItemDupliquer, choisie != nullptr ? 1 : 0);
    const int16_t item = DialogueModal(d);
    if (item <= 0 || item == kItemAnnuler) break;
    if (item == kItemOK) {
      ok = true;
      break;
    }
    if (item >= kPremiereCase && item <= kDerniereCase) {
      BasculeCaseMidiAvancee(&copie, item, IsCommandDown());
      AfficheCases(d, &copie);
    } else if (item == kItemSyncMtc) {
      copie.sync_mtc = copie.sync_mtc ? 0 : 1;
      SetValItem(d, kItemSyncMtc, copie.sync_mtc);
    } else if (item == kItemListeMaps) {
      Point ou{};
      GetMouse(&ou);
      ClicListe(gMidi.liste, kItemListeMaps, false, ou);
    } else if (item == kItemEditer && utilisateur) {
      EditeMidiMap(choisie->nom);
    } else if (item == kItemDupliquer && choisie != nullptr) {
      char nom[kLongueurNomMap + 1] = "";
      const FichierMidiMap source = *choisie;
      if (AskText(GetChaineMessage(kMessageNomMap), nom, sizeof nom)) {
        if (!NomMidiMapValide(nom)) AvertissementStr(kMessageNomMap);
        else DupliqueMidiMap(source.utilisateur, source.nom, nom);
        RemplitListe(copie);
      }
    } else if (item == kItemSupprimer && utilisateur) {
      char chemin[kIxelPathBufferSize];
      if (!CheminMap(true, choisie->nom, chemin, sizeof chemin) || EffaceFichierChemin(chemin) != noErr) {
        char message[kIxelPathBufferSize + 40];
        std::snprintf(message, sizeof message, "Error : can't remove '%s'", choisie->nom);
        Avertissement(nullptr, 0, message);
      }
      RemplitListe(copie);
    }
  }
  if (ok) {
    // With no row selected, the output keeps the map it had.
    if (const FichierMidiMap* f = MapChoisie()) {
      copie.dossierMap = f->utilisateur ? 1 : 0;
      std::snprintf(copie.nomMap, sizeof copie.nomMap, "%s", f->nom);
    }
    *entree = copie;
    // Departs: the file is checked; when it cannot be written the values stay in memory (no
    // reload of the old file) and the user is told.
    if (EcritReglagesMidiAvances()) {
      ChargeReglagesMidiAvances();
    } else {
      RechargeMaps();
      Avertissement(nullptr, 0, "The MIDI settings could not be saved in \"AdvanMidi.cfg\"; they apply until the program ends.");
    }
  }
  if (gMidi.liste != nullptr) DisposeListe(&gMidi.liste);
  gMidi.liste = nullptr;
  FermeDialog(d);
  return ok;
}

// true, true and 32 give 1 + 4 + 32 = 37; bits of bits45 outside 0x30 are masked off.
int16_t MotOptionsMidi(bool active, bool bit2, int16_t bits45) {
  return static_cast<int16_t>((active ? 1 : 0) | (bit2 ? 4 : 0) | (bits45 & 0x30));
}

int16_t DialogueOptionsMidi(int16_t flags) {
  DialogPtr d = OuvreDialog(kDialogueOptionsMidi);
  if (d == nullptr) return flags;
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  SetValItem(d, 3, (flags & 1) ? 1 : 0);
  SetRadioGroupe(d, 4, 5, (flags & 4) ? 5 : 4);
  // Bits 4 and 5 hold one choice of three: 0x20 shows item 8, 0x10 shows item 7, and both or
  // neither show item 6.
  SetRadioGroupe(d, 6, 8, (flags & 0x30) == 0x20 ? 8 : (flags & 0x30) == 0x10 ? 7 : 6);
  int16_t resultat = flags;
  for (;;) {
    // Run on each turn so that items 4 to 9 follow box 3, which may just have been switched.
    ActiveItemsSerie(d, GetValItem(d, 3) != 0 ? 1 : 0, 4, 9);
    const int16_t item = DialogueModal(d);
    if (item <= 0 || item == kItemAnnuler) break;
    if (item == kItemOK) {
      const int16_t bits45 = GetValItem(d, 8) != 0 ? 32 : GetValItem(d, 7) != 0 ? 16 : 0;
      // The word is rebuilt from the dialog, so only bits 0, 2, 4 and 5 can be set in the result;
      // Cancel returns flags unchanged.
      resultat = MotOptionsMidi(GetValItem(d, 3) != 0, GetValItem(d, 5) != 0, bits45);
      break;
    }
    if (item == 3) InverseValItem(d, 3);
    else if (item == 4 || item == 5) SetRadioGroupe(d, 4, 5, item);
    else if (item >= 6 && item <= 8) SetRadioGroupe(d, 6, 8, item);
  }
  FermeDialog(d);
  return resultat;
}
