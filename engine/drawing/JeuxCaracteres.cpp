/*
 * Keeps the list of character sets, tables of 256 entries that give a code its font, glyph, scale
 * and offsets, and reads and writes them as keyed text files. Loading fills a work record,
 * resolves its fonts, then replaces the set of the same name or appends a slot; ChargeJeux sorts
 * the list at the end. Font numbers are looked up during loading, so fonts have to be registered
 * before that. Adding a set can move the records and sorting reorders them, so pointers and
 * indexes taken earlier no longer hold. Separately, names of missing and substituted fonts gather
 * in two lists, shown as warnings on request.
 */
#include "engine/drawing/JeuxCaracteres.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

// EcritJeu goes through this table, so it decides which codes reach a set file and in what order.
// A code that users may change has to be listed here to be saved.
const uint8_t CaracteresEditables[kNbCaracteresEditables] = {
    207, 250, 119, 87,  221, 104, 113, 101, 120, 114, 198, 106, 74,  107, 75,  251, 240, 46,  59,  183,
    238, 206, 228, 197, 168, 244, 213, 35,  110, 98,  186, 220, 142, 143, 144, 145, 146, 147, 73,  233,
    105, 38,  63,  66,  67,  99,  37,  222, 48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  188, 193,
    170, 163, 162, 176, 164, 166, 165, 187, 212, 85,  117, 148, 149, 44,  161, 42,  96,  78,  249, 84,
    109, 77,  181, 160, 179, 126, 178, 219, 150, 151, 152, 103, 94,  118, 172, 232, 137, 138, 192, 182,
    43,  171, 177, 209, 225, 226, 173, 208, 159, 158, 245, 203, 202, 247, 205, 204, 135, 134, 133, 254,
    252, 253, 154, 153, 157, 136, 155, 156, 195, 215, 184, 185, 112, 70,  80,  83,  102, 243, 115, 122,
    196, 236};

namespace {

// Leaves room for the terminator in the 256-byte lists below.
constexpr int32_t kMaxListeManques = 252;
constexpr int16_t kMessagePolicesInconnues = 484;
constexpr int16_t kMessagePolicesSubstituees = 561;

// Stays across resets: the character sets, loaded once.
Handle ListeJeux = nullptr;  // 'tset': JeuCaracteres records back to back
// Counts the records in ListeJeux; NouveauSlot raises it once the handle has really grown.
int16_t gNbJeux = 0;

// Two comma-separated lists without repeats, filled through AjouteALaListe.
struct RapportJeux {
  char PolicesInconnues[256] = "";
  char PolicesSubstituees[256] = "";
};
RapportJeux gRapportJeux;
// A state reset empties this report, while the loaded sets stay.
void ResetRapportJeux() { gRapportJeux = RapportJeux{}; }
[[maybe_unused]] const bool kRapportJeuxReset =
    RegisterStateReset(StateLayer::kEngine, ResetRapportJeux);

// The two missing-font warnings of the general settings.
bool AvertirInconnues() { return ReglagesGeneraux().previentFonteInconnue != 0; }
bool AvertirSubstituees() { return ReglagesGeneraux().previentFonteSubstitues != 0; }

// Points into a resizable handle, so call it again after NouveauSlot instead of keeping the
// result.
JeuCaracteres* Jeux() { return ListeJeux ? reinterpret_cast<JeuCaracteres*>(*ListeJeux) : nullptr; }

void CopieNom(char* out, const char* in) {
  // Names from files may be longer than the field: they are cut to 31 characters.
  size_t n = in ? std::strlen(in) : 0;
  if (n > 31) n = 31;
  if (n > 0) std::memcpy(out, in, n);
  out[n] = 0;
}

// A new slot at the end of the list, made when absent; -1 without memory.
int16_t NouveauSlot() {
  // Indexes are 16-bit and -1 means none, so the list stops at 32767 sets.
  if (gNbJeux >= 32767) return -1;
  int32_t taille = static_cast<int32_t>(sizeof(JeuCaracteres)) * (gNbJeux + 1);
  if (ListeJeux == nullptr) {
    ListeJeux = IxelNewHandleClear(taille, FourCC("tset"));
    if (ListeJeux == nullptr) return -1;
  } else {
    SetHandleSize(ListeJeux, taille);
    // SetHandleSize's outcome is checked by reading the size back. On failure the count is not
    // raised and the existing sets stay usable.
    if (IxelGetHandleSize(ListeJeux) != taille) return -1;
  }
  // The first slot is cleared but a later one may hold leftover bytes, so callers fill the whole
  // record.
  return gNbJeux++;
}

// True when an entry says no more than a code drawn as itself in the default font, unshifted and
// at its default scale. EcritJeu leaves such entries out of the file.
bool EntreeFraiche(const CaractereJeu& e, int16_t code, int16_t defaut) {
  // A scale of 0 is a fresh entry's: the default.
  return e.fnt[0] == 0 && e.glyph == code && (e.scale == defaut || e.scale == 0) && e.dX == 0 && e.dY == 0;
}

// Gathers the keys in a local entry and stores it in the set when "Fin" arrives, so a truncated
// entry changes nothing. False means the input ended before "Fin".
bool LitEntree(JeuCaracteres* set) {
  CaractereJeu e{};
  e.code = -1;
  char mot[64];
  while (CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, "Fin") == 0) {
      // An entry without "idx" still has code -1, which reads as 65535 unsigned and is dropped
      // like other codes above 255. Returning true lets the section go on with the next entry.
      if (static_cast<uint16_t>(e.code) > 255) return true;
      e.fontNumber = -1;
      if (e.fnt[0] != 0) GetFNumExact(e.fnt, &e.fontNumber);
      // A file without "Ec" gets a scale measured from the fonts, the same default EcritJeu
      // compares with when it leaves the key out.
      if (e.scale == 0) e.scale = CalculeEchelleCaractere(&e, false);
      set->entrees[e.code] = e;
      return true;
    }
    if (std::strcmp(mot, "idx") == 0) {
      // "idx" sets the glyph as well, so "idxf" has to come after it in the file or its value is
      // overwritten. EcritJeu writes them in that order.
      e.code = e.glyph = CfgLitShort();
    } else if (std::strcmp(mot, "fnt") == 0) {
      CfgLitChaine(e.fnt, sizeof e.fnt);
      e.fnt[sizeof e.fnt - 1] = 0;
    } else if (std::strcmp(mot, "idxf") == 0) {
      e.glyph = CfgLitShort();
    } else if (std::strcmp(mot, "dX") == 0) {
      e.dX = CfgLitShort();
    } else if (std::strcmp(mot, "dY") == 0) {
      e.dY = CfgLitShort();
    } else if (std::strcmp(mot, "Ec") == 0) {
      e.scale = CfgLitShort();
    }
  }
  return false;
}

void LitSectionJeu(JeuCaracteres* set) {
  char mot[64];
  while (CfgLitMot(mot, sizeof mot)) {
    // Words that match no key are passed over, so a file with extra keys can still be read.
    if (std::strcmp(mot, "FinJeu") == 0) return;
    if (std::strcmp(mot, "Systeme") == 0) {
      set->systeme = 1;
    } else if (std::strcmp(mot, "Native") == 0) {
      set->native = 1;
    } else if (std::strcmp(mot, "Poids") == 0) {
      set->poids = CfgLitShort();
    } else if (std::strcmp(mot, "Deb") == 0) {
      if (!LitEntree(set)) return;
    }
  }
}

// Appends name to a comma-separated list unless it is there (compare says how) or the list
// would pass 252 characters.
void AjouteALaListe(char* list, const char* name, bool anyCase) {
  if (name == nullptr || name[0] == 0) return;
  size_t n = std::strlen(name);
  // Compares whole items, length first, so "Arial" is not taken as present because "Arial Black"
  // is.
  for (const char* p = list; *p;) {
    const char* fin = std::strchr(p, ',');
    size_t len = fin ? static_cast<size_t>(fin - p) : std::strlen(p);
    bool same = len == n && (anyCase ? strncasecmp(p, name, n) == 0 : std::strncmp(p, name, n) == 0);
    if (same) return;
    p += len + (fin ? 1 : 0);
  }
  size_t used = std::strlen(list);
  // The comma counts as well: with 200 characters used, a name of 51 just reaches 252 and fits,
  // while one of 52 is left out.
  if (used + (used ? 1 : 0) + n > static_cast<size_t>(kMaxListeManques)) return;
  if (used) list[used++] = ',';
  // The extra byte copies the name's terminator, which closes the list again.
  std::memcpy(list + used, name, n + 1);
}

void ChargeDossier(OSErr (*dossier)()) {
  PushPath("");
  // The function passed in makes its folder current. The search gives bare file names, so they
  // have to be opened before PopPath.
  if (dossier() == noErr) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    if (IxelFindFirstFile("*.set", &rec)) {
      do {
        if (rec.attribute != kFindAttrFolder) ChargeFichierJeu(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  PopPath("");
}

void EnregistrePolices(OSErr (*dossier)(), bool installation) {
  PushPath("");
  if (dossier() == noErr) {
    int16_t volume = 0;
    int32_t id = 0;
    // The search yields a bare name, so the volume and directory are passed along to tell where
    // the font file is.
    GetCurrentVolAndDir(&volume, &id);
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    if (IxelFindFirstFile("*.ttf", &rec)) {
      do {
        // In this do-while, continue goes to the condition, so the search still moves on to the
        // next file.
        if (rec.attribute == kFindAttrFolder) continue;
        // In the install folder, names that begin with "My " and go on after it are registered
        // with the last argument false; in the user's folder the prefix has no effect.
        bool mine = installation && std::strlen(rec.name) > 3 && std::strncmp(rec.name, "My ", 3) == 0;
        AjoutePoliceFichier(rec.name, volume, id, !mine);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  PopPath("");
}

}  // namespace

// Makes a set in which a code stands for itself with no font. Scale 0, left by the memset, means
// the default, and font number -1 means unresolved. Run it before LitJeu, which changes only what
// the input names.
void JeuFrais(JeuCaracteres* set) {
  if (set == nullptr) return;
  std::memset(set, 0, sizeof *set);
  for (int16_t i = 0; i < 256; ++i) {
    set->entrees[i].code = set->entrees[i].glyph = i;
    set->entrees[i].fontNumber = -1;
  }
}

int16_t NbJeux() { return gNbJeux; }

// The pointer serves until the next set is added or the list is sorted.
JeuCaracteres* GetJeu(int16_t index) {
  if (index < 0 || index >= gNbJeux || ListeJeux == nullptr) return nullptr;
  return Jeux() + index;
}

void ChargePolicesTrueType() {
  EnregistrePolices(VaDossierFonts, true);
  EnregistrePolices(VaDossierFontsUtilisateur, false);
}

void ChargeJeux() {
  ChargeDossier(VaDossierFonts);
  // The user's folder comes second, so a set there with the name of an installed one replaces it
  // in the same slot. Sorting waits until both are in.
  ChargeDossier(VaDossierFontsUtilisateur);
  if (gNbJeux > 0) TrieJeux();
}

void LitJeu(JeuCaracteres* set) {
  char mot[64];
  // Words outside a section are ignored, and several sections in one input are applied to the same
  // set in turn.
  while (CfgLitMot(mot, sizeof mot))
    if (std::strcmp(mot, "DebutJeu") == 0) LitSectionJeu(set);
}

void LitJeuOctets(const uint8_t* data, int32_t size, JeuCaracteres* set) {
  if (set == nullptr || data == nullptr || size < 0) return;
  // The bytes are copied into a handle because that is the form CfgOuvreHandle reads from.
  Handle h = IxelNewHandle(size, FourCC("fset"));
  if (h == nullptr) return;
  if (size > 0) std::memcpy(*h, data, static_cast<size_t>(size));
  Handle avant = CfgOuvreHandle(h);
  LitJeu(set);
  // The former source is put back before the handle is disposed, so that the reader is not left on
  // released memory.
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
}

int16_t ChargeFichierJeu(const char* fileName) {
  if (fileName == nullptr) return -1;
  // The set is built aside, so the list changes only when the record is ready to be copied in
  // whole.
  auto* travail = reinterpret_cast<JeuCaracteres*>(IxelNewPtrClear(sizeof(JeuCaracteres), FourCC("fset")));
  if (travail == nullptr) return -1;
  JeuFrais(travail);
  char base[781];
  SepareNomExtension(fileName, base, nullptr);
  // A set is named after its file without the extension, not by anything in the file.
  CopieNom(travail->nom, base);
  if (FILE* f = OpenFileByPathAlt(fileName, "r")) {
    FILE* avant = CfgOuvreFichier(f);
    LitJeu(travail);
    CfgOuvreFichier(avant);
    std::fclose(f);
  }
  VerifiePolicesJeu(travail);
  int16_t index = ChercheJeu(travail->nom);
  if (index < 0) index = NouveauSlot();
  // Jeux() is read here, after NouveauSlot, since growing the list may have moved it.
  if (index >= 0) Jeux()[index] = *travail;
  IxelDisposePtr(reinterpret_cast<Ptr>(travail));
  return index;
}

bool EcritJeu(const JeuCaracteres* set, FILE* file) {
  if (set == nullptr || file == nullptr) return false;
  FILE* avant = CfgOuvreFichier(file);
  bool ok = CfgDebutSection("DebutJeu");
  // The write stands before "&& ok", so it still runs after an earlier failure and one bad write
  // does not cut the section short.
  if (set->systeme) ok = CfgEcritCle("Systeme") && ok;
  if (set->native) ok = CfgEcritCle("Native") && ok;
  ok = CfgEcritEntier("Poids", set->poids) && ok;
  for (uint8_t code : CaracteresEditables) {
    // Works on a copy because CalculeEchelleCaractere takes an entry it may change.
    CaractereJeu e = set->entrees[code];
    int16_t defaut = CalculeEchelleCaractere(&e, false);
    if (EntreeFraiche(e, code, defaut)) continue;
    ok = CfgDebutSection("Deb") && ok;
    ok = CfgEcritEntier("idx", code) && ok;
    if (e.fnt[0] != 0) ok = CfgEcritChaine("fnt", e.fnt) && ok;
    if (e.glyph != code) ok = CfgEcritEntier("idxf", e.glyph) && ok;
    if (e.dX != 0) ok = CfgEcritEntier("dX", e.dX) && ok;
    if (e.dY != 0) ok = CfgEcritEntier("dY", e.dY) && ok;
    // The scale is left out when it equals the measured default, so that reading the file measures
    // it again with the fonts of that computer.
    if (e.scale != defaut && e.scale != 0) ok = CfgEcritEntier("Ec", e.scale) && ok;
    ok = CfgFinSection("Fin") && ok;
  }
  ok = CfgFinSection("FinJeu") && ok;
  CfgOuvreFichier(avant);
  return ok;
}

// Case is ignored, so two names that differ in case alone share one slot.
int16_t ChercheJeu(const char* name) {
  if (name == nullptr) return -1;
  for (int16_t i = 0; i < gNbJeux; ++i)
    if (strcasecmp(Jeux()[i].nom, name) == 0) return i;
  return -1;
}

const char* GetNomJeu(int16_t index) {
  JeuCaracteres* set = GetJeu(index);
  return set ? set->nom : "";
}

// Returns the existing set unchanged when the name is known. A new one goes at the end without
// sorting, so the other indexes stay good.
int16_t AjouteJeu(const char* name) {
  int16_t index = ChercheJeu(name);
  if (index >= 0) return index;
  index = NouveauSlot();
  if (index >= 0) {
    // The slot is a fresh set of that name, never the bytes a list left behind.
    JeuFrais(&Jeux()[index]);
    CopieNom(Jeux()[index].nom, name);
  }
  return index;
}

// The items follow the list's order. The value returned is a list index from 0, not a menu item
// number, or -1 when the name is not there.
int16_t RemplitMenuJeux(MenuRef menu, const char* name) {
  int16_t trouve = -1;
  for (int16_t i = 0; i < gNbJeux; ++i) {
    const JeuCaracteres& j = Jeux()[i];
    char item[40];
    // A leading "<I" is the Menu Manager's mark for italic, given here to sets that are not
    // native. With 31 characters of name the text takes 34 bytes and fits.
    std::snprintf(item, sizeof item, j.native ? "%s" : "<I%s", j.nom);
    InsertMenuItemUTF8(menu, item, 999);
    if (j.policesManquantes[0] != 0) DesactiveDernierItemMenu(menu);
    if (name != nullptr && trouve < 0 && strcasecmp(j.nom, name) == 0) trouve = i;
  }
  return trouve;
}

// Orders by weight, heaviest first, then native sets, then those with no missing font, then by
// name: weight 10 comes before 5 whatever the names are.
int CompareJeux(const JeuCaracteres* a, const JeuCaracteres* b) {
  if (a->poids != b->poids) return a->poids > b->poids ? -1 : 1;
  if ((a->native != 0) != (b->native != 0)) return a->native ? -1 : 1;
  bool ca = a->policesManquantes[0] == 0, cb = b->policesManquantes[0] == 0;
  if (ca != cb) return ca ? -1 : 1;
  return std::strcmp(a->nom, b->nom);
}

void TrieJeux() {
  JeuCaracteres* j = Jeux();
  if (j == nullptr) return;
  // Insertion sort through one spare record: the list holds a few sets.
  auto* tampon = reinterpret_cast<JeuCaracteres*>(IxelNewPtr(sizeof(JeuCaracteres), FourCC("fset")));
  // Without memory for the spare record the list simply keeps its loading order.
  if (tampon == nullptr) return;
  for (int16_t i = 1; i < gNbJeux; ++i) {
    *tampon = j[i];
    int16_t k = i;
    // The strict comparison stops at an equal set, so equals keep their order.
    while (k > 0 && CompareJeux(tampon, &j[k - 1]) < 0) {
      j[k] = j[k - 1];
      --k;
    }
    j[k] = *tampon;
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(tampon));
}

// Rebuilds the missing list and the font numbers from the names, so it can be run again after
// fonts or entries change. True means every named font was found.
bool VerifiePolicesJeu(JeuCaracteres* set) {
  if (set == nullptr) return false;
  set->policesManquantes[0] = 0;
  bool complet = true;
  for (CaractereJeu& e : set->entrees) {
    e.fontNumber = -1;
    // An entry without a font name is not missing one: it has no font of its own.
    if (e.fnt[0] == 0) continue;
    e.fnt[sizeof e.fnt - 1] = 0;
    if (GetFNumExact(e.fnt, &e.fontNumber)) continue;
    e.fontNumber = -1;
    complet = false;
    AjouteALaListe(set->policesManquantes, e.fnt, false);
  }
  return complet;
}

// Gives the percentage that makes the entry's glyph as wide as the same code in the music font.
// With widths of 50 and 60 the result is 100 * 60 / 50 = 120. An entry without a font, or with one
// that is not installed, gives 100.
int16_t CalculeEchelleCaractere(CaractereJeu* entry, bool clear) {
  if (entry == nullptr || entry->fnt[0] == 0) return 100;
  int16_t number = -1;
  if (!GetFNumExact(entry->fnt, &number)) return 100;
  // Measuring changes the text settings, so it is done in the shared offscreen; the port saved
  // here is restored once both widths are known.
  GrafPtr avant = GetOffscreenPartage();
  TextSize(100);
  TextFace(0);
  Boolean mapping = GetSymbolFontMapping();
  // Symbol mapping is turned off so that the codes are measured as they stand, then returned to
  // its former state.
  SetSymbolFontMapping(false);
  // Digits 1 to 9 are measured as '0', so that the ten digits of a font share one scale instead of
  // a narrow 1 being stretched.
  auto mesure = [](int16_t code) -> int16_t {
    int16_t c = code & 0xFF;
    return static_cast<int16_t>(c >= '1' && c <= '9' ? '0' : c);
  };
  TextFont(number);
  int32_t w1 = CharWidth(mesure(entry->glyph));
  TextFont(PoliceMusicale);
  int32_t w2 = CharWidth(mesure(entry->code));
  SetSymbolFontMapping(mapping);
  SetPort(avant);
  // A glyph without width cannot be scaled and would divide by zero. With clear set, the entry
  // also loses its font name.
  if (w1 <= 0) {
    if (clear) entry->fnt[0] = 0;
    return 100;
  }
  return static_cast<int16_t>(100 * w2 / w1);
}

int16_t EnregistreJeu(JeuCaracteres* travail) {
  if (travail == nullptr) return -1;
  int16_t index = ChercheJeu(travail->nom);
  if (index < 0) index = NouveauSlot();
  if (index < 0) return -1;
  VerifiePolicesJeu(travail);
  // The list is updated before the file is written, so the set can be used even if saving fails.
  Jeux()[index] = *travail;
  // A name with a folder separator would write outside the user's Fonts folder.
  bool nomSur = std::strchr(travail->nom, '/') == nullptr && travail->nom[0] != '.' && travail->nom[0] != 0;
  if (travail->modifie && !nomSur) {
    Rappels().avertissement("Error : a char set name can't hold '/' or begin with '.'");
  } else if (travail->modifie) {
    char nom[48];
    std::snprintf(nom, sizeof nom, "%s.%s", travail->nom, "set");
    PushPath("");
    // The folder is needed just for opening; once open, the file no longer depends on the current
    // folder.
    FILE* f = VaDossierFontsUtilisateur() == noErr ? OpenFileByPath(nom, "w") : nullptr;
    PopPath("");
    if (f != nullptr) {
      EcritJeu(travail, f);
      std::fclose(f);
    } else {
      char texte[128];
      std::snprintf(texte, sizeof texte, "Error : can't open char set file '%s' for writting", nom);
      Rappels().avertissement(texte);
    }
  }
  travail->modifie = 0;
  Jeux()[index].modifie = 0;
  return index;
}

void EffaceManquesPolices() {
  gRapportJeux.PolicesInconnues[0] = 0;
  gRapportJeux.PolicesSubstituees[0] = 0;
}

void AjoutePoliceManquante(const char* name, bool substituted) {
  // Case is ignored here, unlike in VerifiePolicesJeu, so "Arial" and "ARIAL" are reported once.
  AjouteALaListe(substituted ? gRapportJeux.PolicesSubstituees : gRapportJeux.PolicesInconnues,
                 name, true);
}

// Records the name only if its kind of warning is turned on; AjoutePoliceManquante records without
// asking.
void NotePoliceManquante(const char* name, bool substituted) {
  if (substituted ? AvertirSubstituees() : AvertirInconnues())
    AjoutePoliceManquante(name, substituted);
}

// Adds to the report what the score's staves lack: the set itself when it is not in the list,
// otherwise the fonts missing from it. Showing the result is left to SignaleManquesPolices.
void VerifieJeuxPartition(PartitionHandle score) {
  if (score == nullptr || *score == nullptr || !AvertirInconnues()) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || *staff == nullptr) continue;
    char nom[32];
    // The name is copied and closed by force, because the staff's field may fill its 32 bytes
    // without a terminator.
    std::memcpy(nom, (*staff)->fichier.CharSet, sizeof nom);
    nom[sizeof nom - 1] = 0;
    if (nom[0] == 0) continue;
    int16_t index = ChercheJeu(nom);
    if (index < 0) {
      char texte[48];
      // The quotes and the word tell a missing set from a missing font, as both end up in the same
      // list.
      std::snprintf(texte, sizeof texte, "'Charset %s'", nom);
      AjoutePoliceManquante(texte, false);
      continue;
    }
    char liste[255];
    // strtok writes into the text it splits, so it gets a copy and the set's own list stays whole.
    std::memcpy(liste, Jeux()[index].policesManquantes, sizeof liste);
    liste[sizeof liste - 1] = 0;
    for (char* p = std::strtok(liste, ","); p != nullptr; p = std::strtok(nullptr, ","))
      AjoutePoliceManquante(p, false);
  }
}

// Shows up to two messages and does not empty the lists; EffaceManquesPolices has to be called
// before the next file, or its names are added to these.
void SignaleManquesPolices(const char* fileName) {
  const char* nom = fileName ? fileName : "";
  char texte[kTailleTamponChaine + 600];
  if (AvertirInconnues() && gRapportJeux.PolicesInconnues[0] != 0) {
    std::snprintf(texte, sizeof texte,
                  FormatMessage(kMessagePolicesInconnues, "ss",
                                "The file \"%s\" uses fonts or sets this computer lacks: %s"),
                  nom, gRapportJeux.PolicesInconnues);
    Rappels().avertissement(texte);
  }
  if (AvertirSubstituees() && gRapportJeux.PolicesSubstituees[0] != 0) {
    std::snprintf(texte, sizeof texte,
                  FormatMessage(kMessagePolicesSubstituees, "ss",
                                "The file \"%s\" uses fonts replaced by others: %s"),
                  nom, gRapportJeux.PolicesSubstituees);
    Rappels().avertissement(texte);
  }
}

// Warns about a set that is absent or lacks fonts, whatever the warning settings say; an empty
// name or a complete set gives no message.
void VerifieJeuInstalle(const char* name) {
  if (name == nullptr || name[0] == 0) return;
  char texte[400];
  int16_t index = ChercheJeu(name);
  if (index < 0) {
    std::snprintf(texte, sizeof texte, "Warning : The charset '%s' is not installed.", name);
  } else if (Jeux()[index].policesManquantes[0] != 0) {
    std::snprintf(texte, sizeof texte, "Warning : Font(s) %s are not installed on your computer, display will be wrong",
                  Jeux()[index].policesManquantes);
  } else {
    return;
  }
  Rappels().avertissement(texte);
}

const char* GetPolicesInconnues() { return gRapportJeux.PolicesInconnues; }
const char* GetPolicesSubstituees() { return gRapportJeux.PolicesSubstituees; }

// Writes to the general settings, which are read anew at each check, so the change counts from the
// next one.
void SetAvertissementsPolices(bool unknown, bool substituted) {
  ReglagesGeneraux().previentFonteInconnue = unknown ? 1 : 0;
  ReglagesGeneraux().previentFonteSubstitues = substituted ? 1 : 0;
}
