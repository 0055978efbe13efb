/*
 * Reads, writes, lists and computes keys for engraver settings files, and keeps scripts inside the
 * two engraver folders. File content passes through a memory handle between the disk and the text
 * conversion. Script paths are resolved, links followed, and their folder is compared with the
 * resolved engraver folders before a file is read or written. Loading tries the user's folder
 * before the install folder, while saving goes to the user's folder alone. CheminDossierGraveur
 * finds each folder by making it current between PushPath and PopPath, and CheminResolu and
 * DansDossier build on it.
 */
#include "engine/files/FichiersGraveur.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/ReglagesGraveurCfg.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int64_t kModuleCle = 999999937;
constexpr int16_t kMessageAccesScript = 504;

// Takes the bits from the top one down. With *cle below the modulus on entry, doubling and adding
// a bit gives at most 2 * 999999937 - 1, so a single subtraction brings it back in range.
void AjouteBits(int64_t* cle, uint8_t octet) {
  for (int b = 7; b >= 0; --b) {
    *cle = 2 * *cle + ((octet >> b) & 1);
    if (*cle > kModuleCle - 1) *cle -= kModuleCle;
  }
}

// The resolved folder of the path (its part up to the last '/', or the current folder).
bool DossierResolu(const char* path, char* out, size_t size) {
  const char* barre = std::strrchr(path, '/');
  if (barre == nullptr) {
    char courant[kIxelPathBufferSize];
    return GetCurrentDirPath(courant, sizeof courant) != nullptr && ResolvePathFully(courant, out, size);
  }
  // The last '/' stays in the part kept, so "/x.eng" gives "/" and not an empty path.
  std::string dossier(path, static_cast<size_t>(barre - path) + 1);
  return ResolvePathFully(dossier.c_str(), out, size);
}

// The same folder, whatever trailing '/' either path carries.
bool MemeDossier(const char* a, const char* b) {
  // The comparison is by text alone, so both paths must be resolved beforehand. Stopping at length
  // 1 keeps the root "/" from becoming empty; "/a/b/" and "/a/b" both come down to 4 characters.
  size_t na = std::strlen(a), nb = std::strlen(b);
  while (na > 1 && a[na - 1] == '/') --na;
  while (nb > 1 && b[nb - 1] == '/') --nb;
  return na == nb && std::strncmp(a, b, na) == 0;
}

bool CheminResolu(bool utilisateur, char* out, size_t size) {
  char chemin[kIxelPathBufferSize];
  return CheminDossierGraveur(utilisateur, chemin, sizeof chemin) && ResolvePathFully(chemin, out, size);
}

// The path of a bare name in the folder; false when it does not fit.
bool DansDossier(bool utilisateur, const char* name, char* out, size_t size) {
  char dossier[kIxelPathBufferSize];
  if (!CheminDossierGraveur(utilisateur, dossier, sizeof dossier)) return false;
  // The folder already ends in '/'. snprintf returns the length it needed, so a result of size or
  // more means a cut path, which is refused.
  const int n = std::snprintf(out, size, "%s%s", dossier, name);
  return n > 0 && static_cast<size_t>(n) < size;
}

// The file, its links followed, lies directly in the resolved folder.
bool FichierDansDossier(const char* chemin, const char* dossier) {
  // The link is followed before the folder is taken, so a link placed in the folder but pointing
  // elsewhere fails, and so does a file in a subfolder.
  char fichier[kIxelPathBufferSize], sien[kIxelPathBufferSize];
  return ResolvePathFully(chemin, fichier, sizeof fichier) && DossierResolu(fichier, sien, sizeof sien) &&
         MemeDossier(sien, dossier);
}

}  // namespace

// The order of the 33 bytes is part of the key: moving a field changes the keys of existing
// settings. If only paroles is set, to 1, its low byte gives 1 and its zero high byte shifts that
// by eight bits, so the key is 256. A null record gives 0, as does one whose fields are all zero.
int32_t CleReglagesGraveur(const ReglagesGraveur* r) {
  if (r == nullptr) return 0;
  int64_t cle = 0;
  for (uint8_t drapeau : {r->actif, r->adapteEchelle, r->modeAmeliore}) AjouteBits(&cle, drapeau);
  for (int16_t v : {r->ronde, r->blanche, r->noire, r->croche, r->doubleCroche, r->tripleCroche, r->quadrupleCroche,
                    r->avant, r->alteration, r->appogiature, r->empennage, r->mesureMin, r->mesureMax, r->mesureVide,
                    r->paroles}) {
    const auto u = static_cast<uint16_t>(v);
    AjouteBits(&cle, static_cast<uint8_t>(u & 0xFF));
    AjouteBits(&cle, static_cast<uint8_t>(u >> 8));
  }
  return static_cast<int32_t>(cle);
}

bool LitFichierGraveur(const char* path, ReglagesGraveur* r) {
  if (path == nullptr || r == nullptr || !IsRegularFile(path)) return false;
  Handle h = ChargeFichierEnMemoire(path);
  if (h == nullptr) return false;
  // The size goes along with the text. Parsing has no say in the result: once the file is loaded,
  // the answer is true.
  LitTexteFichierGraveur(*h, IxelGetHandleSize(h), r);
  IxelDisposeHandle(h);
  return true;
}

bool EcritFichierGraveur(const char* path, const ReglagesGraveur* r) {
  if (path == nullptr || r == nullptr) return false;
  Handle h = TexteFichierGraveur(r);
  if (h == nullptr) return false;
  const bool ok = SauveMemoireEnFichier(path, h);
  IxelDisposeHandle(h);
  return ok;
}

bool CheminDossierGraveur(bool utilisateur, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return false;
  out[0] = 0;
  PushPath("CheminDossierGraveur");
  // The folder change must come first, since the path is then read back as the current folder.
  // PopPath follows on failure too, so that the two calls stay paired.
  const bool ok = (utilisateur ? VaDossierGraveurUtilisateur() : VaDossierGraveur()) == noErr &&
                  GetCurrentDirPath(out, size) != nullptr;
  PopPath("CheminDossierGraveur");
  const size_t n = std::strlen(out);
  // Two more characters are needed, the '/' and the final zero: a path of 8 characters just fits a
  // size of 10.
  if (!ok || n == 0 || n + 2 > static_cast<size_t>(size)) return false;
  if (out[n - 1] != '/') std::strcat(out, "/");
  return true;
}

bool NomFichierGraveurValide(const char* name) {
  if (name == nullptr || name[0] == 0 || std::strchr(name, '/') != nullptr || std::strstr(name, "..") != nullptr)
    return false;
  // Without the unsigned cast, bytes from 128 up, as in UTF-8 accents, would be negative where
  // char is signed and would be refused as control characters.
  for (const char* c = name; *c; ++c)
    if (static_cast<unsigned char>(*c) < 32 || *c == 127) return false;
  return true;
}

bool FiltreFichierGraveur(const char* path, FichierGraveur* entry, char* name) {
  if (path == nullptr || entry == nullptr || !HasExtension(path, "eng")) return false;
  *entry = FichierGraveur{};
  std::snprintf(entry->chemin, sizeof entry->chemin, "%s", path);
  const char* seul = std::strrchr(path, '/');
  char base[781], extension[781];
  SepareNomExtension(seul ? seul + 1 : path, base, extension);
  // The name is cut to 255 characters, which is why the copy into a 256-byte name below fits.
  const size_t n = std::min(std::strlen(base), sizeof entry->nom - 1);
  std::memcpy(entry->nom, base, n);
  entry->nom[n] = 0;
  ReglagesGraveur r{};
  // An unreadable file is logged but still gets an entry, so it stays in the list.
  if (!LitFichierGraveur(path, &r)) {
    EcritJournal("Can't read '%s'", path);
    r = ReglagesGraveur{};
  }
  entry->cle = CleReglagesGraveur(&r);
  if (name != nullptr) std::strcpy(name, entry->nom);
  return true;
}

std::vector<FichierGraveur> ListeFichiersGraveur() {
  std::vector<FichierGraveur> liste;
  for (bool utilisateur : {false, true}) {
    char dossier[kIxelPathBufferSize];
    if (!CheminDossierGraveur(utilisateur, dossier, sizeof dossier)) continue;
    for (const std::string& nom : NomsFichiersDossier(dossier)) {
      FichierGraveur e{};
      const std::string chemin = std::string(dossier) + nom;
      // A path too long for the entry is skipped here, because the filter would store it cut
      // short.
      if (chemin.size() >= sizeof e.chemin || !FiltreFichierGraveur(chemin.c_str(), &e, nullptr)) continue;
      // Set after the filter, which resets the whole entry.
      e.utilisateur = utilisateur;
      liste.push_back(e);
    }
  }
  return liste;
}

int32_t ChargeReglagesGraveur(const char* path, ReglagesGraveur* r) {
  if (path == nullptr || r == nullptr || path[0] == 0) return 0;
  // Departs from reading any path a script names: only the engraver folders' files.
  if (std::strchr(path, '/') == nullptr) {
    if (!NomFichierGraveurValide(path)) return 0;
    // The user's file wins over an install file of the same name. If it is missing, leads out of
    // the folder or cannot be read, the install folder is tried.
    for (bool utilisateur : {true, false}) {
      char chemin[kIxelPathBufferSize], graveur[kIxelPathBufferSize];
      if (DansDossier(utilisateur, path, chemin, sizeof chemin) && CheminResolu(utilisateur, graveur, sizeof graveur) &&
          FichierDansDossier(chemin, graveur) && LitFichierGraveur(chemin, r))
        return 1;
    }
    return 0;
  }
  char fichier[kIxelPathBufferSize];
  // Resolving first means that ".." and links are judged by where they lead, and the resolved path
  // is the one opened afterwards.
  if (!ResolvePathFully(path, fichier, sizeof fichier)) return 0;
  char dossier[kIxelPathBufferSize];
  if (!DossierResolu(fichier, dossier, sizeof dossier)) return 0;
  // Once the folder matches, a failed read gives 0 without a try in the other folder.
  for (bool utilisateur : {true, false}) {
    char graveur[kIxelPathBufferSize];
    if (CheminResolu(utilisateur, graveur, sizeof graveur) && MemeDossier(dossier, graveur))
      return LitFichierGraveur(fichier, r) ? 1 : 0;
  }
  return 0;
}

int32_t SauveReglagesGraveur(const char* path, const ReglagesGraveur* r) {
  if (path == nullptr || r == nullptr || path[0] == 0) return 0;
  // Departs from writing into the install folder at any path a script names: the file goes
  // to the user's engraver folder, under a name of that folder only.
  const char* barre = std::strrchr(path, '/');
  const char* nom = barre ? barre + 1 : path;
  if (!NomFichierGraveurValide(nom)) return 0;
  char graveur[kIxelPathBufferSize];
  if (!CheminResolu(true, graveur, sizeof graveur)) return 0;
  if (barre != nullptr) {
    char dossier[kIxelPathBufferSize];
    // Only the folder part is resolved, as the file itself may not exist yet.
    if (!DossierResolu(path, dossier, sizeof dossier) || !MemeDossier(dossier, graveur)) return 0;
  }
  char chemin[kIxelPathBufferSize];
  if (!DansDossier(true, nom, chemin, sizeof chemin)) return 0;
  // An existing folder, or a link leading out of the folder, is never written through.
  if (EntryExists(chemin) && (!IsRegularFile(chemin) || !FichierDansDossier(chemin, graveur))) return 0;
  if (ReglagesGeneraux().ScriptaccesControleAuxFichiers) {
    char question[kIxelPathBufferSize + 300];
    std::snprintf(question, sizeof question, FormatMessage(kMessageAccesScript, "s", "%s"), graveur);
    // Only the low byte of the answer counts; zero there means a refusal, and nothing is written.
    if ((ConfirmeTexte(nullptr, 0, question) & 0xFF) == 0) return 0;
  }
  return EcritFichierGraveur(chemin, r) ? 1 : 0;
}
