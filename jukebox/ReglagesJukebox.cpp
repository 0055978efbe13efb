/*
 * Turns the jukebox and album settings into sectioned config text and back, and moves such text
 * between memory and files of the user's settings folder. The Cfg calls take no source argument:
 * they work on one current handle, which a text function swaps in, uses and swaps back before
 * disposing of it. Loading runs from file to string to handle to structure, and saving runs the
 * other way. The two file functions know nothing of the content, so other settings pass through
 * them too.
 */
#include "jukebox/ReglagesJukebox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr char kFichierJukeboxCfg[] = "Jukebox.cfg";
// 1,048,576 bytes; both text parsers below refuse anything longer.
constexpr int32_t kTailleMaxJukeboxCfg = 1 << 20;

// Gives an empty string when the folder can't be reached, which both file functions test. The pop
// comes before that test, so the push is balanced on failure too.
std::string CheminReglages(const char* name) {
  PushPath("jukebox settings");
  char dossier[4096] = {};
  const bool ok = VaDossierUtilisateur() == noErr && GetCurrentFolderPath(dossier) != 0 && dossier[0];
  PopPath("jukebox settings");
  if (!ok) return std::string();
  std::string p = dossier;
  if (p.back() != '/') p += '/';
  return p + name;
}

// A path stored with its quotes, percent signs and control bytes as "%XX".
void LitCheminEchappe(char* out, size_t size) {
  // An escaped byte takes three characters, so a 780-byte field needs at most 2,340 plus the
  // terminator.
  std::vector<char> brut(size * 3 + 1, 0);
  CfgLitChaine(brut.data(), static_cast<int32_t>(brut.size()));
  const std::string texte = DesechappeChaineCfg(brut.data(), true);
  // A longer path is cut to leave room for the final zero: 779 bytes for a 780-byte field.
  const size_t n = std::min(texte.size(), size - 1);
  std::memcpy(out, texte.data(), n);
  out[n] = 0;
}

}  // namespace

// The return value drives the caller's inner loop: true asks for the next word. An unknown key
// also gives true, with nothing read for it here.
bool LitCleJukeboxCfg(const char* key, ReglagesJukebox* r) {
  if (std::strcmp(key, "FinJukeBox") == 0) return false;
  if (std::strcmp(key, "Aire") == 0) {
    CfgLitShorts(&r->aire);
  } else if (std::strcmp(key, "RefNum") == 0) {
    r->refNum = CfgLitShort();
  } else if (std::strcmp(key, "IdPath") == 0) {
    r->idPath = CfgLitEntier();
  } else if (std::strcmp(key, "LibPath") == 0) {
    LitCheminEchappe(r->libPath, sizeof r->libPath);
  } else if (std::strcmp(key, "NomFile") == 0) {
    LitCheminEchappe(r->nomFile, sizeof r->nomFile);
  }
  return true;
}

// r is cleared first, so a refused text leaves it empty rather than as it was. With several
// sections, a later one overwrites the keys it holds and leaves the others from the earlier one.
bool LitTexteJukeboxCfg(const std::string& text, ReglagesJukebox* r) {
  *r = ReglagesJukebox{};
  if (text.empty() || text.size() > static_cast<size_t>(kTailleMaxJukeboxCfg)) return false;
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("jkcf"));
  if (h == nullptr) return false;
  std::memcpy(*h, text.data(), text.size());
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  while (CfgChercheCle("DebutJukeBox", nullptr)) {
    lu = true;
    char cle[64];
    while (CfgLitMot(cle, sizeof cle) && LitCleJukeboxCfg(cle, r)) {
    }
  }
  // The former handle becomes current again before this one is disposed of, so the Cfg calls are
  // never left on freed memory.
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  r->libPath[sizeof r->libPath - 1] = 0;
  r->nomFile[sizeof r->nomFile - 1] = 0;
  return lu;
}

// The key names must stay those LitCleJukeboxCfg compares. An empty string means the handle could
// not be made.
std::string TexteJukeboxCfg(const ReglagesJukebox& r) {
  Handle h = IxelNewHandle(0, FourCC("jkcf"));
  if (h == nullptr) return std::string();
  Handle avant = CfgOuvreHandle(h);
  CfgDebutSection("DebutJukeBox");
  CfgEcritRect("Aire", &r.aire);
  CfgEcritEntier("RefNum", r.refNum);
  CfgEcritLong("IdPath", r.idPath);
  CfgEcritChaine("LibPath", EchappeChaineCfg(r.libPath).c_str());
  CfgEcritChaine("NomFile", EchappeChaineCfg(r.nomFile).c_str());
  CfgFinSection("FinJukeBox");
  CfgEcritCar('\n');
  CfgOuvreHandle(avant);
  // The handle is dereferenced only now, after the writes that made it grow from size 0.
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

// Unlike the jukebox text, a section alone is not enough for true: an "Aire" key must have been
// read.
bool LitTexteAlbumDataCfg(const std::string& text, Rect* area) {
  *area = Rect{};
  if (text.empty() || text.size() > static_cast<size_t>(kTailleMaxJukeboxCfg)) return false;
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("albc"));
  if (h == nullptr) return false;
  std::memcpy(*h, text.data(), text.size());
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  while (CfgChercheCle("DebutAlbum", nullptr)) {
    char cle[64];
    while (CfgLitMot(cle, sizeof cle) && std::strcmp(cle, "FinAlbum") != 0) {
      if (std::strcmp(cle, "Aire") == 0) {
        CfgLitShorts(area);
        lu = true;
      }
    }
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  return lu;
}

std::string TexteAlbumDataCfg(const Rect& area) {
  Handle h = IxelNewHandle(0, FourCC("albc"));
  if (h == nullptr) return std::string();
  Handle avant = CfgOuvreHandle(h);
  CfgDebutSection("DebutAlbum");
  CfgEcritRect("Aire", &area);
  CfgFinSection("FinAlbum");
  CfgEcritCar('\n');
  CfgOuvreHandle(avant);
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

// An empty file still gives true with empty text; the parsers refuse it. The size is tested before
// a block is added, so a huge file stops at 1,052,672 bytes, one block over the limit, and is then
// refused by length.
bool LitFichierReglagesJukebox(const char* name, std::string* text) {
  text->clear();
  const std::string chemin = CheminReglages(name);
  FILE* f = chemin.empty() ? nullptr : OpenFileExact(chemin.c_str(), "rb");
  if (f == nullptr) return false;
  char tampon[4096];
  size_t n = 0;
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0 && text->size() <= static_cast<size_t>(kTailleMaxJukeboxCfg)) {
    text->append(tampon, n);
  }
  std::fclose(f);
  return true;
}

// Empty text is refused, so a text that failed to build can't replace a good file.
bool EcritFichierReglagesJukebox(const char* name, const std::string& text) {
  const std::string chemin = CheminReglages(name);
  SafeReplace s{};
  bool ok = !chemin.empty() && !text.empty() && BeginSafeReplace(&s, chemin.c_str());
  if (ok) {
    ok = std::fwrite(text.data(), 1, text.size(), s.file) == text.size();
    // The finish call stands first so that it runs after a short write as well, and is told of it.
    ok = FinishSafeReplace(&s, ok) && ok;
  }
  return ok;
}

// A missing file leaves r cleared, not with its former values.
bool LitJukeboxCfg(ReglagesJukebox* r) {
  *r = ReglagesJukebox{};
  std::string texte;
  return LitFichierReglagesJukebox(kFichierJukeboxCfg, &texte) && LitTexteJukeboxCfg(texte, r);
}

bool EcritJukeboxCfg(const ReglagesJukebox& r) { return EcritFichierReglagesJukebox(kFichierJukeboxCfg, TexteJukeboxCfg(r)); }
