/*
 * Holds the shortcut table in one handle of consecutive entries and converts it to and from
 * sectioned text. Reading runs nested searches of the cfg layer: a section, then an entry, then
 * its keys, which fill a local entry that is appended once complete. Writing sends the same
 * sections to a file or a handle. Both directions use the cfg layer's current file and handle,
 * shared state that must be put back afterwards. At start-up the user's folder is tried before the
 * installation's.
 */
#include "app/prefs/RaccourcisClavier.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "app/prefs/FichiersPreferences.h"
#include "app/editing/CurseurClavier.h"
#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kFichierDefaut = "default.kbd";
constexpr const char* kDebut = "DebutClavier_V_6.1";
constexpr const char* kFin = "FinClavier";
// Named commands map to list items by adding 1001: -1000 is item 1 and -745 is item 256.
constexpr int32_t kCommandeNommeeMin = -1000;
constexpr int32_t kCommandeNommeeMax = -745;
constexpr int32_t kCodeNoteMin = -744;

struct EtatRaccourcis {
  RaccourcisClavierRecord table{nullptr, 0};
  // Raised inside the nested reading callbacks and turned into the result of LitTexteRaccourcis,
  // which clears it before each reading.
  bool endommage = false;  // of the text being read
};

EtatRaccourcis gRaccourcis;
EtatRaccourcis& Etat() { return gRaccourcis; }

// Dereferences the handle afresh at each call, because resizing it in Ajoute may move the block.
// Do not keep a pointer from here across an append.
ToucheClavier* Entrees() {
  Handle h = Etat().table.entrees;
  return h == nullptr ? nullptr : reinterpret_cast<ToucheClavier*>(*h);
}

void NouvelleTable() {
  VideRaccourcis();
  Etat().table.entrees = IxelNewHandle(0, FourCC("T058"));
}

// The count is an int16_t, so 32767 entries is the limit. The size is read back to detect a failed
// resize, and the count rises only after that check, so a refused entry leaves the count as it
// was.
bool Ajoute(const ToucheClavier& t) {
  RaccourcisClavierRecord& r = Etat().table;
  if (r.nombre == INT16_MAX) return false;
  if (r.entrees == nullptr) r.entrees = IxelNewHandle(0, FourCC("T058"));
  if (r.entrees == nullptr) return false;
  const int32_t taille = static_cast<int32_t>(sizeof(ToucheClavier)) * (r.nombre + 1);
  IxelSetHandleSize(r.entrees, taille);
  if (IxelGetHandleSize(r.entrees) != taille) return false;
  Entrees()[r.nombre++] = t;
  return true;
}

// The command of a name of the command list, 0 when no item up to the first empty one has it.
// The names of every open language's list count, so that a file keeps its keys in any language.
int32_t CommandeDuNom(const char* nom) {
  if (nom[0] == 0) return 0;
  // Item k stands for command k - 1001, so k runs from 1 to 256. The result 0 can mean "unknown"
  // because no named command has that code.
  for (int16_t k = 1; k <= kCommandeNommeeMax + 1001; ++k) {
    const char* item = GetChaineListe(kListeNomsCommandes, k);
    if (item[0] == 0) break;
    if (std::strcmp(item, nom) == 0) return k - 1001;
  }
  const int16_t k = ChercheChaineListeToutesLangues(kListeNomsCommandes, nom);
  return k >= 1 && k <= kCommandeNommeeMax + 1001 ? k - 1001 : 0;
}

// Fills the entry passed as context, one key per call. Unknown keys are accepted and ignored.
// Commande, Note and Script all set commande, so the last of them in an entry decides.
bool LitCleToucheClavier(const char* word, void* context) {
  auto* t = static_cast<ToucheClavier*>(context);
  if (std::strcmp(word, "Commande") == 0) {
    char nom[kTailleTamponChaine];
    CfgLitChaine(nom, sizeof nom);
    t->commande = CommandeDuNom(nom);
  } else if (std::strcmp(word, "Note") == 0) {
    t->commande = CfgLitShort();
  } else if (std::strcmp(word, "Script") == 0) {
    // A catalogue script's name; nothing here opens it.
    t->commande = kCommandeScript;
    // The identifier can take 780 bytes but nomScript holds 255, hence the cut at 254 characters
    // plus the final zero below.
    CfgLitChaine(t->script, sizeof t->script);
    // The identifier stands for the displayed name until the catalogue names it.
    std::snprintf(t->nomScript, sizeof t->nomScript, "%.254s", t->script);
  } else if (std::strcmp(word, "Modifiers") == 0) {
    t->modifiers = CfgLitShort();
  } else if (std::strcmp(word, "Midi") == 0) {
    t->midi = CfgLitShort();
  } else if (std::strcmp(word, "Clavier") == 0) {
    t->clavier = CfgLitShort();
  }
  return true;
}

// Words outside an entry are passed over. An entry whose ToucheFin is not found is dropped whole
// rather than added half filled, and the text is marked as damaged.
bool LitEntreeClavier(const char* word) {
  if (std::strcmp(word, "ToucheDebut") != 0) return true;
  ToucheClavier t;
  std::memset(&t, 0, sizeof t);
  if (!CfgChercheCleContexte("ToucheFin", LitCleToucheClavier, &t)) {
    Etat().endommage = true;
    return false;
  }
  // Code 0 means no command, so an entry whose name is in no language's list is left out without
  // counting as damage.
  if (t.commande != 0) Ajoute(t);
  return true;
}

// A text may hold several sections, and their entries add up in one table. A section start without
// its end marks damage and stops the reading.
void LitSections() {
  while (CfgChercheCle(kDebut, nullptr)) {
    if (!CfgChercheCle(kFin, LitEntreeClavier)) {
      Etat().endommage = true;
      return;
    }
  }
}

// One try of the start-up loader in the current folder.
bool EssaieDossierCourant(bool dossierUtilisateur) {
  // A file that opens but gives no entry counts as a failure, so the caller goes on to the next
  // folder. Damage alone does not: the entries read before it are enough. Only the user's copy is
  // reported as damaged.
  std::string octets;
  if (!LitFichierEntier(kFichierDefaut, &octets)) return false;
  if (!LitTexteRaccourcis(octets.data(), octets.size()) && dossierUtilisateur) SignaleFichierEndommage(kFichierDefaut, octets);
  MetAJourModeCurseurClavier();
  return NbRaccourcis() > 0;
}

// The range of the code picks the key: -744 and up is written as a number under Note, -2000 to
// -1001 by identifier under Script, and -1000 to -745 by list name under Commande.
void EcritEntree(const ToucheClavier& t) {
  CfgDebutSection("ToucheDebut");
  if (t.commande >= kCodeNoteMin) {
    CfgEcritLong("Note", t.commande);
  } else if (t.commande >= kCommandeScript && t.commande <= -1001) {
    // The writer cuts a name before a quote, so a name cannot add keys to the file.
    CfgEcritChaine("Script", t.script);
  } else {
    const bool nommee = t.commande >= kCommandeNommeeMin && t.commande <= kCommandeNommeeMax;
    // The program's own names, the same in every interface language.
    CfgEcritChaine("Commande",
                   nommee ? GetChaineListeProgramme(kListeNomsCommandes, static_cast<int16_t>(t.commande + 1001)) : "");
  }
  CfgEcritEntier("Modifiers", t.modifiers);
  CfgEcritEntier("Midi", t.midi);
  // Written even when it is -1, since the reader starts from a zeroed entry and a missing Clavier
  // would come back as 0, the A key.
  CfgEcritEntier("Clavier", t.clavier);
  CfgFinSection("ToucheFin");
}

bool EcritTable() {
  bool ok = CfgDebutSection(kDebut);
  for (int16_t i = 0; i < NbRaccourcis(); ++i) EcritEntree(Entrees()[i]);
  // The closing call stands left of && so that it runs even when opening the section failed.
  return CfgFinSection(kFin) && ok;
}

}  // namespace

const RaccourcisClavierRecord& RaccourcisClavier() { return Etat().table; }

int16_t NbRaccourcis() { return Etat().table.nombre; }

const ToucheClavier* GetRaccourci(int16_t i) {
  if (i < 0 || i >= NbRaccourcis() || Entrees() == nullptr) return nullptr;
  return &Entrees()[i];
}

// The table owns its handle. Clearing the record after the disposal prevents a second disposal,
// and pointers obtained from GetRaccourci are no longer valid.
void VideRaccourcis() {
  RaccourcisClavierRecord& r = Etat().table;
  if (r.entrees != nullptr) IxelDisposeHandle(r.entrees);
  r = RaccourcisClavierRecord{nullptr, 0};
}

int32_t ResetRaccourcisClavier() {
  // Must come before the state is overwritten, or the handle would be lost without being freed.
  VideRaccourcis();
  ResetFeuilleRaccourcis();
  Etat() = EtatRaccourcis{};
  return 0;
}

// The old table is gone before anything is parsed, so a caller that wants to keep it on failure
// must check its input first. No text at all gives an empty table and true.
bool LitTexteRaccourcis(const char* text, size_t size) {
  NouvelleTable();
  EtatRaccourcis& e = Etat();
  e.endommage = false;
  if (text == nullptr || size == 0) return true;
  // Only the part before the first non-text byte is parsed: a zero byte at offset 500 of 800 gives
  // n = 500, and the text counts as damaged.
  const size_t n = LongueurTexte(text, size);
  if (n < size) e.endommage = true;
  if (n > 0) {
    Handle h = IxelNewHandle(static_cast<int32_t>(n), FourCC("kbdt"));
    if (h == nullptr) return false;
    std::memcpy(*h, text, n);
    // The previous file and handle are saved and put back, so a reading already under way
    // elsewhere can resume. The handle h is freed only once it is no longer the current one.
    FILE* fichier = CfgOuvreFichier(nullptr);
    Handle avant = CfgOuvreHandle(h);
    LitSections();
    CfgOuvreHandle(avant);
    CfgOuvreFichier(fichier);
    IxelDisposeHandle(h);
  }
  return !e.endommage;
}

Handle TexteRaccourcis() {
  return TexteDansHandle(IxelNewHandle(0, FourCC("kbdt")), [] { EcritTable(); });
}

bool ImporteRaccourcis(const char* path) {
  std::string octets;
  if (path == nullptr || !LitFichierEntier(path, &octets)) return false;
  // The file was read whole before this point, so only a readable file replaces the table. The
  // damage result is ignored: what counts is whether an entry was found.
  LitTexteRaccourcis(octets.data(), octets.size());
  MetAJourModeCurseurClavier();
  return NbRaccourcis() > 0;
}

int32_t ExporteRaccourcis(const char* path) {
  SafeReplace remplace;
  if (path == nullptr || !BeginSafeReplace(&remplace, path)) return -1;
  FILE* avant = CfgOuvreFichier(remplace.file);
  const bool ok = EcritTable();
  // The cfg layer lets go of the file here, before FinishSafeReplace finishes with it.
  CfgOuvreFichier(avant);
  // A file that could not be written whole is reported, not taken for written.
  return FinishSafeReplace(&remplace, ok) ? 0 : -1;
}

// With an identifier given, a script code matches by identifier alone, whatever exact script code
// the entry holds. Otherwise codes must be equal. The first match wins.
int16_t GetIndexTouche(int32_t code, const char* script) {
  const bool parScript = code >= kCommandeScript && code <= -1001 && script != nullptr;
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    const ToucheClavier& t = Entrees()[i];
    if (parScript ? (t.commande >= kCommandeScript && t.commande <= -1001 && strcasecmp(t.script, script) == 0)
                  : t.commande == code)
      return i;
  }
  return -1;
}

ToucheClavier* GetRaccourciEdite(int16_t i) {
  if (i < 0 || i >= NbRaccourcis() || Entrees() == nullptr) return nullptr;
  return &Entrees()[i];
}

// The new entry has key -1 and MIDI 0, just what CompacteTouches removes, so one that is never
// assigned disappears there.
int16_t AjouteRaccourciVide(int32_t code) {
  ToucheClavier t;
  std::memset(&t, 0, sizeof t);
  t.commande = code;
  t.clavier = -1;
  return Ajoute(t) ? static_cast<int16_t>(NbRaccourcis() - 1) : -1;
}

// Works in place: garde never passes i, so a copy overwrites only entries already examined. If the
// middle one of three is empty, entry 2 moves to 1 and the count becomes 2. The handle keeps its
// size until the next append.
void CompacteTouches() {
  int16_t garde = 0;
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    const ToucheClavier& t = Entrees()[i];
    if (t.clavier == -1 && t.midi == 0) continue;
    if (garde != i) Entrees()[garde] = t;
    ++garde;
  }
  Etat().table.nombre = garde;
}

char GetCarTouche(int32_t code) {
  // An index of -1 needs no test of its own, as GetRaccourci answers null for it.
  const ToucheClavier* t = GetRaccourci(GetIndexTouche(code));
  if (t == nullptr || t->clavier < 0) return 0;
  char nom[32] = "";
  GetKeyName(t->clavier, nom);
  return nom[0];
}

void DecritTouche(int16_t key, int16_t modifiers, int16_t midi, char* text) {
  text[0] = 0;
  std::string s;
  if (key != -1) {
    char nom[32] = "";
    GetKeyName(key, nom);
    s = nom;
  }
  // Modifiers show only beside a key. For instance 0x0A00 holds 0x0200 and 0x0800 and appends
  // "+Shft+Alt"; when both shift bits are set, the right one is shown.
  if (key != -1 && modifiers != 0) {
    if (modifiers & 0x2000) s += "+RShft";
    else if (modifiers & 0x0200) s += "+Shft";
    if (modifiers & 0x0800) s += "+Alt";
    if (modifiers & 0x1000) s += "+Ctrl";
    if (modifiers & 0x0100) s += "+Ctrl";
  }
  if (midi >= 1) {
    char note[24] = "";
    NomDeNoteUTF8(midi, 2, -2, note);
    // A note alone still shows, without the separator.
    s += key != -1 ? ", Midi: " : "Midi: ";
    s += note;
  }
  std::snprintf(text, 96, "%s", s.c_str());
}

// Only the first entry of the command changes, and it keeps its modifiers and MIDI note.
void DefinitToucheCommande(int16_t key, int32_t command) {
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    if (Entrees()[i].commande != command) continue;
    Entrees()[i].clavier = key;
    return;
  }
  ToucheClavier t;
  std::memset(&t, 0, sizeof t);
  t.commande = command;
  t.clavier = key;
  Ajoute(t);
}

bool ChargeRaccourcisDefaut() {
  FolderSpec dossier{};
  // The folder is remembered because both tries change the current one and open the file by its
  // bare name. It is restored before the warning, and only if it could be read.
  const bool retour = GetCurrentFolderSpec(&dossier) == 0;
  bool ok = VaDossierPreferences() == 0 && EssaieDossierCourant(true);
  if (!ok) ok = VaDossierClaviers() == 0 && EssaieDossierCourant(false);
  if (retour) ChangeFolderSpec(&dossier);
  if (ok) return true;
  char message[256];
  std::snprintf(message, sizeof message, "Can't find '%s' please reinstall the application", kFichierDefaut);
  Avertissement(nullptr, 0, message);
  return false;
}
