/*
 * Reads and writes microtonal keys as tagged text, and keeps the keys it lists in one growing
 * memory block. A listed file goes from FiltreFichierMtd through LitFichierMtd to LitArmureMtd,
 * whose scan hands the settings to LitCleMtd; the finished entry is then appended to gListe.
 * TrouveArmureStockee and AppliqueArmureStockee work on that list, transposing stored keys and
 * comparing their seven steps with MemesDegres. The Cfg calls act on a current file, so the reader
 * and the writer each set their own and put the previous one back afterwards. An entry's index
 * holds until LibereListeModes empties the list.
 */
#include "engine/instruments/ArmuresMtd.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/instruments/Alterations.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/Microtons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMessageEnregistreMode = 983, kMessageNomMode = 984;

// The block's size is the only record of the number of entries. LitFichierMtd resizes the block,
// so a pointer into it must not be kept across that call.
Handle gListe = nullptr;  // ArmureStockee entries ('eltr')

void ResetArmuresMtd() { LibereListeModes(); }
const bool kArmuresMtdReset = RegisterStateReset(StateLayer::kEngine, ResetArmuresMtd);

// Takes one word of a key block and reads its values in the order EcritArmureMtd writes them;
// context is the ArmureRecord being filled. An unknown word changes nothing and still returns
// true.
bool LitCleMtd(const char* word, void* context) {
  ArmureRecord* k = static_cast<ArmureRecord*>(context);
  if (std::strcmp(word, "degree") == 0) {
    const int32_t step = CfgLitEntier();
    char valeur[64];
    CfgLitChaine(valeur, sizeof valeur);
    // A step outside the record's seven is read through and dropped.
    const bool garde = step >= 0 && step <= 6;
    if (strcasecmp(valeur, "microtonal") == 0) {
      int32_t kind = CfgLitEntier();
      // The clamp comes before the narrowing to 16 bits: 40000 becomes 32767 instead of wrapping
      // to a negative number.
      const int32_t cents = std::clamp<int32_t>(CfgLitEntier(), INT16_MIN, INT16_MAX);
      char nom[256];
      // The name is read to get past it, but the symbol number alone decides the kind.
      CfgLitChaine(nom, sizeof nom);
      // A kind outside the list becomes 0 while its cents are kept, so the step stays explicit
      // with its deviation.
      if (IndexAlteration(kind) < 0) kind = 0;
      if (garde) {
        k->degres[step] = DegreExplicite;
        k->explicites[step] = PaireExplicite{kind, static_cast<int16_t>(cents)};
      }
    } else if (garde) {
      if (strcasecmp(valeur, "sharp") == 0) k->degres[step] = DegreDiese;
      else if (strcasecmp(valeur, "flat") == 0) k->degres[step] = DegreBemol;
      else if (strcasecmp(valeur, "none") == 0) k->degres[step] = DegreSansSigne;
    }
  } else if (std::strcmp(word, "base_note") == 0) {
    const int32_t step = CfgLitEntier();
    if (step >= 0 && step <= 6) k->toniqueDegre = static_cast<uint8_t>(step);
  } else if (std::strcmp(word, "accidental") == 0) {
    char valeur[16];
    CfgLitChaine(valeur, sizeof valeur);
    // 1 is the sharp and 3 the flat; other text leaves the field as it was.
    if (std::strcmp(valeur, "#") == 0) k->toniqueAlteration = 1;
    else if (std::strcmp(valeur, "b") == 0) k->toniqueAlteration = 3;
  }
  return true;
}

// Names and tonics are left out of the comparison. Symbol and cents count only on explicit steps,
// so a leftover pair on another step makes no difference.
bool MemesDegres(const ArmureRecord& a, const ArmureRecord& b) {
  for (int32_t d = 0; d < 7; ++d) {
    if (a.degres[d] != b.degres[d]) return false;
    if (a.degres[d] == DegreExplicite &&
        (a.explicites[d].symbole != b.explicites[d].symbole || a.explicites[d].cents != b.explicites[d].cents))
      return false;
  }
  return true;
}

bool AMicrotonal(const ArmureRecord& a) {
  for (int32_t d = 0; d < 7; ++d)
    if (a.degres[d] == DegreExplicite) return true;
  return false;
}

ArmureStockee* Entrees() { return gListe == nullptr ? nullptr : reinterpret_cast<ArmureStockee*>(*gListe); }

const char* NomFichier(const char* path) {
  const char* s = std::strrchr(path, '/');
  return s == nullptr ? path : s + 1;
}

}  // namespace

bool EcritArmureMtd(const char* path, const ArmureRecord* key) {
  if (path == nullptr || key == nullptr) return false;
  SafeReplace remplace{};
  // The key is written to a replacement file, and FinishSafeReplace is told at the end whether all
  // the writes succeeded.
  if (!BeginSafeReplace(&remplace, path)) return false;
  FILE* avant = CfgOuvreFichier(remplace.file);
  bool ok = CfgEcritCle("MicrotonalStart");
  // Each write stands to the left of "&& ok" so that it still runs after an earlier failure, while
  // ok stays false. The remainder keeps the step within the 0..6 that LitCleMtd accepts.
  ok = CfgEcritEntier("base_note", static_cast<int16_t>(key->toniqueDegre % 7)) && ok;
  if (key->toniqueAlteration == 1 || key->toniqueAlteration == 3)
    ok = CfgEcritChaine("accidental", key->toniqueAlteration == 1 ? "#" : "b") && ok;
  for (int16_t d = 0; d < 7; ++d) {
    ok = CfgEcritEntier("degree", d) && ok;
    switch (key->degres[d]) {
      case DegreDiese: ok = CfgEcritGuillemets("sharp") && ok; break;
      case DegreBemol: ok = CfgEcritGuillemets("flat") && ok; break;
      case DegreExplicite: {
        char nom[256];
        NomAlteration(key->explicites[d].symbole, false, nom, sizeof nom);
        // A double quote inside the name would end the quoted value early, so it becomes an
        // apostrophe.
        for (char* c = nom; *c != 0; ++c)
          if (*c == '"') *c = '\'';
        // Symbol, cents, then name: LitCleMtd reads them back in this order.
        ok = CfgEcritGuillemets("microtonal") && CfgEcritNombreLong(key->explicites[d].symbole) &&
             CfgEcritNombre(key->explicites[d].cents) && CfgEcritGuillemets(nom) && ok;
        break;
      }
      default: ok = CfgEcritGuillemets("none") && ok; break;
    }
  }
  ok = CfgEcritCle("MicrotonalEnd") && ok;
  // The previous current file comes back before the replacement is finished, so that later Cfg
  // calls do not go to a finished file.
  CfgOuvreFichier(avant);
  return FinishSafeReplace(&remplace, ok) && ok;
}

bool EcritFichierMtd(const ArmureRecord* key) {
  if (key == nullptr) return false;
  PushPath("EcritFichierMtd");
  if (VaDossierModesUtilisateur() != noErr) {
    // Both ways out after PushPath need their PopPath, since the folder is changed in between.
    PopPath("EcritFichierMtd");
    return false;
  }
  // The file selector opens on the current folder, the user's Modes.
  VaDossierTypeFichier(FourCC("CURE"));
  // Room for the extension beyond the reply's 255 characters.
  char nom[sizeof(StandardFileReply::name) + 8] = "";
  std::snprintf(nom, sizeof nom - 8, "%s", key->nom[0] != 0 ? key->nom : GetChaineMessage(kMessageNomMode));
  ChangeExtension(nom, "mtd");
  char texte[sizeof nom + 800];
  std::snprintf(texte, sizeof texte, "%s|%s", GetChaineMessage(kMessageEnregistreMode), nom);
  StandardFileReply reponse{};
  char chemin[kIxelPathBufferSize + sizeof nom];
  bool ok = StandardPutFileDialog(Point{-1, -1}, texte, &reponse, false, nullptr, nullptr) && reponse.good &&
            CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin) - 8);
  if (ok) {
    // The extension goes on the file's name, never on a dotted folder above it.
    char* fichier = std::strrchr(chemin, '/');
    ChangeExtension(fichier != nullptr ? fichier + 1 : chemin, "mtd");
    ok = EcritArmureMtd(chemin, key);
  }
  PopPath("EcritFichierMtd");
  return ok;
}

bool LitArmureMtd(const char* path, ArmureRecord* key) {
  if (path == nullptr || key == nullptr) return false;
  FILE* f = OpenFileByPathAlt(path, "r");
  if (f == nullptr) return false;
  ArmureRecord k;
  std::memset(&k, 0, sizeof k);
  FILE* avant = CfgOuvreFichier(f);
  // The first search stops at a block's start, the second passes its words to LitCleMtd up to the
  // end tag. Several blocks fill the same key, later values replacing earlier ones; a file without
  // a block gives the zeroed key and true.
  while (CfgChercheCleContexte("MicrotonalStart", nullptr, nullptr))
    CfgChercheCleContexte("MicrotonalEnd", LitCleMtd, &k);
  CfgOuvreFichier(avant);
  std::fclose(f);
  *key = k;
  return true;
}

// "12-Rast.mtd" gives order 1000 - 12 = 988 and the name "Rast"; "Rast.mtd" gives 1000 and "Rast".
// A null file name gives 1000 and an empty name.
int32_t OrdreNomMtd(const char* fileName, char* name, int32_t size) {
  if (name != nullptr && size > 0) name[0] = 0;
  if (fileName == nullptr) return 1000;
  char base[256];
  std::snprintf(base, sizeof base, "%s", fileName);
  char* point = std::strrchr(base, '.');
  // A dot in first place is not taken for the start of an extension, which would leave the name
  // empty.
  if (point != nullptr && point != base) *point = 0;
  const double n = std::strtod(base, nullptr);
  // The clamp keeps the result within 32 bits, and a name that strtod reads as infinite or not a
  // number counts as unnumbered.
  const double ordre = std::isfinite(n) ? 1000.0 - std::clamp(n, -1e9, 1e9) : 1000.0;
  const char* s = base;
  while (*s >= '0' && *s <= '9') ++s;
  // The dash goes only after a number, so a name that itself begins with a dash keeps it.
  if (s != base && *s == '-') ++s;
  if (name != nullptr && size > 0) std::snprintf(name, static_cast<size_t>(size), "%s", s);
  return static_cast<int32_t>(ordre);
}

int32_t LitFichierMtd(const char* path, bool allowMicrotonal, int32_t* index, int32_t* order) {
  if (path == nullptr) return 0;
  ArmureStockee e;
  std::memset(&e, 0, sizeof e);
  const int32_t ordre = OrdreNomMtd(NomFichier(path), e.nom, sizeof e.nom);
  if (!LitArmureMtd(path, &e.armure)) return 0;
  if (!allowMicrotonal && AMicrotonal(e.armure)) return 0;
  // LitArmureMtd leaves the key unnamed; it gets the file's name here, cut to the field, because
  // TrouveArmureStockee looks for that name first.
  std::memcpy(e.armure.nom, e.nom, sizeof e.armure.nom - 1);
  e.armure.nom[sizeof e.armure.nom - 1] = 0;
  // The count is taken before the block grows, as it is also the new entry's index: with 3 entries
  // the block grows to 4 and the new one goes to index 3.
  const int32_t n = NbArmuresStockees();
  if (gListe == nullptr) {
    gListe = IxelNewHandle(static_cast<int32_t>(sizeof e), FourCC("eltr"));
    if (gListe == nullptr) return 0;
  } else {
    IxelSetHandleSize(gListe, static_cast<int32_t>((n + 1) * sizeof e));
    // Reading the size back shows whether the block really grew; otherwise nothing is stored, and
    // index and order stay untouched.
    if (IxelGetHandleSize(gListe) != static_cast<int32_t>((n + 1) * sizeof e)) return 0;
  }
  Entrees()[n] = e;
  if (index != nullptr) *index = n;
  if (order != nullptr) *order = ordre;
  return 1;
}

int32_t FiltreFichierMtd(const char* path, bool allowMicrotonal, int32_t* index, int32_t* order) {
  if (path == nullptr || !HasExtension(path, "mtd")) return 0;
  return LitFichierMtd(path, allowMicrotonal, index, order);
}

int32_t NbArmuresStockees() {
  return gListe == nullptr ? 0 : IxelGetHandleSize(gListe) / static_cast<int32_t>(sizeof(ArmureStockee));
}

const ArmureStockee* ArmureStockeeNumero(int32_t index) {
  return index >= 0 && index < NbArmuresStockees() ? &Entrees()[index] : nullptr;
}

void LibereListeModes() {
  if (gListe != nullptr) IxelDisposeHandle(gListe);
  gListe = nullptr;
}

// Each pass covers the whole list before a weaker test begins, so a match by name on the last
// entry beats a match by steps on the first. An unnamed key skips the name test.
int32_t TrouveArmureStockee(const ArmureRecord* key) {
  if (key == nullptr) return -1;
  const int32_t n = NbArmuresStockees();
  for (int32_t i = 0; i < n; ++i)
    if (key->nom[0] != 0 && strncmp(Entrees()[i].armure.nom, key->nom, sizeof key->nom) == 0) return i;
  for (int32_t i = 0; i < n; ++i) {
    const ArmureRecord& a = Entrees()[i].armure;
    if (a.toniqueDegre == key->toniqueDegre && MemesDegres(a, *key)) return i;
  }
  for (int32_t i = 0; i < n; ++i) {
    ArmureRecord t;
    TransposeArmureMicrotonale(&Entrees()[i].armure, key->toniqueDegre, key->toniqueAlteration, &t);
    if (MemesDegres(t, *key)) return i;
  }
  return -1;
}

bool AppliqueArmureStockee(int32_t index, bool doubleClick, bool keepTonic, ArmureRecord* key) {
  const ArmureStockee* e = ArmureStockeeNumero(index);
  if (e == nullptr || key == nullptr) return false;
  if (doubleClick) {
    *key = e->armure;
    return true;
  }
  ArmureRecord t;
  if (!keepTonic) {
    // Natural tonics (2) are tried on all seven steps before the altered ones, where each step
    // tries the flat (3) ahead of the sharp (1). A key reachable from several tonics thus gets the
    // plainest spelling.
    for (int16_t d = 0; d < 7; ++d) {
      TransposeArmureMicrotonale(&e->armure, d, 2, &t);
      if (MemesDegres(t, *key)) {
        *key = t;
        return true;
      }
    }
    for (int16_t d = 0; d < 7; ++d)
      for (int16_t alteration : {int16_t{3}, int16_t{1}}) {
        TransposeArmureMicrotonale(&e->armure, d, alteration, &t);
        if (MemesDegres(t, *key)) {
          *key = t;
          return true;
        }
      }
  }
  // Reached with keepTonic, or when none of the 21 tonics gives the key's steps: the stored key
  // then replaces those steps on the key's present tonic.
  TransposeArmureMicrotonale(&e->armure, key->toniqueDegre, key->toniqueAlteration, &t);
  *key = t;
  return true;
}
