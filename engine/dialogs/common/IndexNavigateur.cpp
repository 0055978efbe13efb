// The browser's index file: "Version", "ModelsBeginV102", "Aire", a "Path" line per folder, a
// "Name" line per entry, "ModelsEnd".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "engine/dialogs/common/NavigateurInterne.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int32_t kTailleTexte = 4096;
// A text read is kept short enough that its escaped form fits the reader's buffer again.
constexpr size_t kLongueurTexte = 254;

// Reads one string with the shared reader, undoes its escapes, then cuts it: a text of 300 bytes
// comes back as its first 254.
std::string Chaine() {
  std::vector<char> buffer(kTailleTexte);
  CfgLitChaine(buffer.data(), kTailleTexte);
  std::string texte = DesechappeChaineCfg(buffer.data(), false);
  if (texte.size() > kLongueurTexte) texte.resize(kLongueurTexte);
  return texte;
}

void Nombre(std::string* out, int32_t v) {
  *out += std::to_string(v);
  *out += ' ';
}

// Writes a string in the quoted and escaped form that Chaine reads back; the trailing space
// separates it from the next value.
void Guillemets(std::string* out, const char* s) {
  *out += '"';
  *out += EchappeChaineCfg(s);
  *out += "\" ";
}

// Each key starts a new line, so the text begins with an empty line; the reader goes word by word.
void Cle(std::string* out, const char* key) {
  *out += '\n';
  *out += key;
  *out += ' ';
}

struct LigneChemin {
  std::string chemin;
  int16_t ouvert, ordre;
};
struct LigneNom {
  std::string chemin, fichier, suffixe;
  int16_t ordre;
};
// What one index text says, held apart from the browser until the whole text is read. The zero
// defaults matter: a user index that could not be read counts as base 0 in LitIndexNavigateur.
struct IndexLu {
  uint32_t base = 0, sauvegardes = 0;
  bool aAire = false;
  Rect aire{};
  std::vector<LigneChemin> chemins;
  std::vector<LigneNom> noms;
};

// False (out unchanged) when the text does not start with "Version" and "ModelsBeginV102".
bool LitTexte(const char* text, size_t size, IndexLu* out) {
  // The upper limit keeps the size well within the int32_t that the handle's allocation takes.
  if (text == nullptr || size == 0 || size > 0x7FFFFFF) return false;
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("stcf"));
  if (h == nullptr) return false;
  std::memcpy(*h, text, size);
  // The reader's source is global state: both the current file and the current handle are kept
  // here and put back at the end, so a caller in the middle of reading another text can go on.
  FILE* fichier = CfgOuvreFichier(nullptr);
  Handle avant = CfgOuvreHandle(h);
  IndexLu lu;
  char mot[64];
  bool debut = false;
  // After "Version" come the base and the save count: "Version 3 7" gives base 3 and sauvegardes
  // 7.
  if (CfgLitMot(mot, sizeof mot) && std::strcmp(mot, "Version") == 0) {
    lu.base = static_cast<uint32_t>(CfgLitEntier());
    lu.sauvegardes = static_cast<uint32_t>(CfgLitEntier());
    debut = CfgLitMot(mot, sizeof mot) && std::strcmp(mot, "ModelsBeginV102") == 0;
  }
  // Words that are not known keys are passed over. "ModelsEnd" is not required: a text that stops
  // early still gives the lines read so far.
  while (debut && CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, "ModelsEnd") == 0) break;
    if (std::strcmp(mot, "Aire") == 0) {
      lu.aAire = true;
      // Same order as TexteIndexNavigateur writes: top, left, bottom, right.
      lu.aire.top = CfgLitShort();
      lu.aire.left = CfgLitShort();
      lu.aire.bottom = CfgLitShort();
      lu.aire.right = CfgLitShort();
    } else if (std::strcmp(mot, "Path") == 0) {
      LigneChemin c;
      c.chemin = Chaine();
      c.ouvert = CfgLitShort();
      c.ordre = CfgLitShort();
      lu.chemins.push_back(c);
    } else if (std::strcmp(mot, "Name") == 0) {
      LigneNom n;
      n.chemin = Chaine();
      n.fichier = Chaine();
      n.suffixe = Chaine();
      n.ordre = CfgLitShort();
      lu.noms.push_back(n);
    }
  }
  // The reader must let go of h before it is disposed of.
  CfgOuvreHandle(avant);
  CfgOuvreFichier(fichier);
  IxelDisposeHandle(h);
  if (!debut) return false;
  *out = lu;
  return true;
}

// Copies what was read onto the folders and entries the browser already has. Lines that match none
// are dropped, and folders or entries without a line keep their state.
void Applique(const IndexLu& lu, NavigateurFichiers* b) {
  b->revisionBase = static_cast<int32_t>(lu.base);
  b->nbSauvegardes = static_cast<int32_t>(lu.sauvegardes);
  if (lu.aAire) b->aire = lu.aire;
  for (const LigneChemin& c : lu.chemins)
    for (int16_t i = 0; i < NombreDossiersNavigateur(b); ++i) {
      DossierNavigateur& d = DossiersNav(b)[i];
      if (!EgalSansCasseNav(d.chemin, c.chemin.c_str())) continue;
      d.ouvert = c.ouvert != 0 ? 1 : 0;
      d.ordre = c.ordre;
      break;
    }
  for (const LigneNom& n : lu.noms)
    for (int16_t i = 0; i < NombreEntreesNavigateur(b); ++i) {
      EntreeNavigateur& e = EntreesNav(b)[i];
      // An entry that already has a suffix is not matched again. With two entries for the same
      // file and lines with suffixes "a" and "b", the first line fills the first entry and the
      // second line moves on to the second. The file name must match exactly, case included, while
      // the folder goes through EgalSansCasseNav.
      if (e.suffixe[0] != 0 || n.fichier != e.nomFichier || !EgalSansCasseNav(e.cheminDossier, n.chemin.c_str()))
        continue;
      e.ordre = n.ordre;
      std::snprintf(e.suffixe, sizeof e.suffixe, "%s", n.suffixe.c_str());
      break;
    }
}

// Takes over f and closes it whether the reading works or not; null is accepted, so the result of
// an open can be passed directly. Bytes are appended, so the caller empties octets between two
// files.
bool LitFichier(FILE* f, std::string* octets) {
  if (f == nullptr) return false;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) octets->append(buffer, n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// The index file of the settings folder (path: kIxelPathBufferSize bytes).
bool CheminIndex(const char* nom, char* path) {
  char dossier[kIxelPathBufferSize] = "";
  // The current folder is changed only between PushPath and PopPath, which run on success and
  // failure alike.
  PushPath("CheminIndex");
  const bool ok = VaDossierPreferences() == noErr && GetCurrentFolderPath(dossier) != 0;
  PopPath("CheminIndex");
  // A name with a slash is refused, so the file stays directly in the settings folder.
  if (!ok || nom == nullptr || nom[0] == 0 || std::strchr(nom, '/') != nullptr) return false;
  const size_t n = std::strlen(dossier);
  const char* separateur = n > 0 && dossier[n - 1] == '/' ? "" : "/";
  // snprintf returns the length the full path needs, so a path that would have been cut gives
  // false instead of naming another file.
  return static_cast<size_t>(std::snprintf(path, kIxelPathBufferSize, "%s%s%s", dossier, separateur, nom)) <
         kIxelPathBufferSize;
}

}  // namespace

// The counterpart of LitTexte: keys, order of values and quoting must change in both together, or
// indexes already saved no longer read back.
std::string TexteIndexNavigateur(const NavigateurFichiers* b) {
  std::string t;
  if (b == nullptr) return t;
  Cle(&t, "Version");
  Nombre(&t, b->revisionBase);
  Nombre(&t, b->nbSauvegardes);
  Cle(&t, "ModelsBeginV102");
  Cle(&t, "Aire");
  for (int16_t v : {b->aire.top, b->aire.left, b->aire.bottom, b->aire.right}) Nombre(&t, v);
  for (int16_t i = 0; i < NombreDossiersNavigateur(b); ++i) {
    const DossierNavigateur& d = DossiersNav(b)[i];
    Cle(&t, "Path");
    Guillemets(&t, d.chemin);
    Nombre(&t, d.ouvert);
    Nombre(&t, d.ordre);
  }
  for (int16_t i = 0; i < NombreEntreesNavigateur(b); ++i) {
    const EntreeNavigateur& e = EntreesNav(b)[i];
    Cle(&t, "Name");
    Guillemets(&t, e.cheminDossier);
    Guillemets(&t, e.nomFichier);
    Guillemets(&t, e.suffixe);
    Nombre(&t, e.ordre);
  }
  Cle(&t, "ModelsEnd");
  t += '\n';
  return t;
}

// The browser is touched only once the whole text has been read and its header accepted.
bool AppliqueTexteIndexNavigateur(NavigateurFichiers* b, const char* text, size_t size) {
  IndexLu lu;
  if (b == nullptr || !LitTexte(text, size, &lu)) return false;
  Applique(lu, b);
  return true;
}

bool LitIndexNavigateur(NavigateurFichiers* b, const char* fileName) {
  if (b == nullptr || fileName == nullptr) return false;
  IndexLu utilisateur, livre;
  std::string octets;
  char chemin[kIxelPathBufferSize];
  const bool aUtilisateur = CheminIndex(fileName, chemin) && LitFichier(OpenFileExact(chemin, "rb"), &octets) &&
                            LitTexte(octets.data(), octets.size(), &utilisateur);
  bool aLivre = false;
  if (b->dossierApplication > 0) {
    PushPath("LitIndexNavigateur");
    // LitFichier appends, so the user's text has to go before the shipped one is read.
    octets.clear();
    aLivre = SetCurrentFolderByID(b->volumeApplication, b->dossierApplication) == noErr &&
             LitFichier(OpenFileByPath(fileName, "rb"), &octets) && LitTexte(octets.data(), octets.size(), &livre);
    PopPath("LitIndexNavigateur");
  }
  // A newer shipped index replaces the user's arrangement once.
  if (aLivre && livre.sauvegardes > utilisateur.base) {
    // Taking the shipped count as base is what makes this happen once. With a shipped count of 5
    // and a user base of 3, the shipped index wins and the base becomes 5; the next save writes
    // "Version 5 6", and 5 > 5 is then false.
    livre.base = livre.sauvegardes;
    Applique(livre, b);
    return true;
  }
  if (aUtilisateur) Applique(utilisateur, b);
  return aUtilisateur;
}

bool EcritIndexNavigateur(NavigateurFichiers* b, WindowPtr window, const char* fileName) {
  // A browser without entries writes nothing, so it cannot replace a saved arrangement with an
  // empty one.
  if (b == nullptr || b->entrees == nullptr || b->nbEntrees == 0) return false;
  char chemin[kIxelPathBufferSize];
  if (!CheminIndex(fileName, chemin)) return false;
  const Rect aire = b->aire;
  // The window's place on screen is its global origin plus the size of its port: origin v 40, h 60
  // with a port 300 high and 200 wide gives 40, 60, 340, 260. Without a window the area already
  // held is written.
  if (window != nullptr) {
    const PortRecord& port = window->port;
    const int16_t h = static_cast<int16_t>(port.portRect.bottom - port.portRect.top);
    const int16_t w = static_cast<int16_t>(port.portRect.right - port.portRect.left);
    b->aire = Rect{port.globalOrigin.v, port.globalOrigin.h, static_cast<int16_t>(port.globalOrigin.v + h),
                   static_cast<int16_t>(port.globalOrigin.h + w)};
  }
  // Raised before the text is made, so that the file carries the new count; a failed save takes it
  // back, along with the area.
  ++b->nbSauvegardes;
  const std::string texte = TexteIndexNavigateur(b);
  SafeReplace remplace;
  bool ok = BeginSafeReplace(&remplace, chemin);
  if (ok) ok = FinishSafeReplace(&remplace, std::fwrite(texte.data(), 1, texte.size(), remplace.file) == texte.size());
  if (!ok) {
    --b->nbSauvegardes;
    b->aire = aire;
  }
  return ok;
}
