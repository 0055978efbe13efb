/*
 * Saves the list of open windows to a binary file and opens those windows again from it.
 * SaveAutoloadWindows asks the shell's hook for the windows, drops those that are not to come
 * back, and writes a four-letter tag for each one kept, followed by a body for scores and scripts
 * only. ReopenAutoloadWindows loads the whole file into memory and hands it to
 * OuvreFenetresAutoload, which walks the records with a Lecteur and opens each window through a
 * hook. No record stores its length, so writer and reader must agree on the exact order and size
 * of the fields.
 */
#include "engine/files/FenetresAutoload.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/files/Chargement.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsFichiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr const char* kNom = "AUTOLOAD.CFG";
constexpr const char* kVersion = "3.02";
constexpr int32_t kMaxFenetres = 1024;

const RappelsAutoload kDefauts = {
    .fenetres = [](FenetreAutoload*, int32_t) { return int32_t{0}; },
    .ouvreDocument = [](const char*) { return false; },
    .ouvreFenetre = [](int16_t) {},
    .ouvreScript = [](const char*, int16_t) {},
    .ouvreScriptFlottant = [](const char*, int16_t, int16_t) {},
    .transfertReconnaissance = [] {},
    .actualiseMenus = [] {},
};
// Stays across resets: installed once by the shell.
RappelsAutoload gRappels = kDefauts;

struct Etiquette {
  int16_t genre;
  char tag[5];
};
// Both directions use this table, so a kind added here is written and recognised at once; if it
// has a body, SaveAutoloadWindows and OuvreFenetresAutoload must both learn to handle it.
constexpr Etiquette kEtiquettes[] = {
    {kAutoloadDocument, "PART"}, {kAutoloadJukebox, "JUKE"}, {kAutoloadAlbum, "ALBU"},
    {kAutoloadRecherche, "RECH"}, {kAutoloadQuintle, "QUIN"}, {kAutoloadScript, "SCRI"},
    {kAutoloadScriptFlottant, "SCRF"},
};

int16_t GenreDe(const uint8_t* tag) {
  for (const Etiquette& e : kEtiquettes)
    if (std::memcmp(e.tag, tag, 4) == 0) return e.genre;
  return kAutoloadAutre;
}

const char* TagDe(int16_t genre) {
  for (const Etiquette& e : kEtiquettes)
    if (e.genre == genre) return e.tag;
  return nullptr;
}

bool FinitParMsf(const char* path) {
  // Only ".msf" and ".MSF" match, not mixed case. The length test keeps path + n - 4 from pointing
  // before the string.
  size_t n = strnlen(path, kAutoloadChemin);
  return n >= 4 && (std::strncmp(path + n - 4, ".msf", 4) == 0 ||
                    std::strncmp(path + n - 4, ".MSF", 4) == 0);
}

void EcritChemin(FILE* f, const char* path) {
  // Each path takes a fixed 780 bytes. The buffer starts zeroed and the copy stops at 779, so the
  // tail is padded and the last byte stays zero.
  char b[kAutoloadChemin] = {};
  std::strncpy(b, path, kAutoloadChemin - 1);
  std::fwrite(b, 1, sizeof b, f);
}

// Numbers little-endian, the machine's order on the supported platform.
void Ecrit16(FILE* f, int16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)};
  std::fwrite(b, 1, 2, f);
}
void Ecrit32(FILE* f, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                  static_cast<uint8_t>(u >> 24)};
  std::fwrite(b, 1, 4, f);
}

// The file body shared by "PART", "SCRI" and "SCRF": path, volume, folder id, folder path.
void EcritCorps(FILE* f, const FenetreAutoload& w) {
  // The body is 780 + 2 + 4 + 780 = 1566 bytes; Lecteur::Corps reads the same fields in the same
  // order, so the two must change together.
  EcritChemin(f, w.chemin);
  Ecrit16(f, w.volume);
  Ecrit32(f, w.dossier);
  EcritChemin(f, w.cheminDossier);
}

// Reads within the image; false (nothing taken) when fewer than n bytes are left.
struct Lecteur {
  const uint8_t* p;
  int64_t reste;
  bool Prend(void* out, int64_t n) {
    if (reste < n) {
      // Giving up the remainder makes later reads fail as well, so a truncated record ends the
      // loop in OuvreFenetresAutoload instead of having its leftover bytes taken for tags.
      reste = 0;
      return false;
    }
    std::memcpy(out, p, static_cast<size_t>(n));
    p += n;
    reste -= n;
    return true;
  }
  bool Court(int16_t* v) {
    uint8_t b[2];
    if (!Prend(b, 2)) return false;
    *v = static_cast<int16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool Long(int32_t* v) {
    // The top byte is made unsigned before its shift, because a value such as 0x80 moved up by 24
    // does not fit a signed int.
    uint8_t b[4];
    if (!Prend(b, 4)) return false;
    *v = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
  }
  bool Corps(FenetreAutoload& w) {
    bool ok = Prend(w.chemin, kAutoloadChemin) && Court(&w.volume) && Long(&w.dossier) &&
              Prend(w.cheminDossier, kAutoloadChemin);
    // The file may fill all 780 bytes, so both paths are terminated here, even after a failed
    // read.
    w.chemin[kAutoloadChemin - 1] = 0;
    w.cheminDossier[kAutoloadChemin - 1] = 0;
    return ok;
  }
};

// Makes the stored folder current: by its path, else by its id.
bool VaDossier(const FenetreAutoload& w) {
  // A stored path decides alone: when changing to it fails, the id is not tried.
  if (w.cheminDossier[0] != 0) return ChangeToFolderPath(w.cheminDossier);
  return SetCurrentFolderByID(w.volume, w.dossier) == 0;
}

}  // namespace

void InstalleRappelsAutoload(const RappelsAutoload& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsAutoload() { return {"RappelsAutoload", &gRappels, &kDefauts, sizeof(RappelsAutoload)}; }

void SaveAutoloadWindows() {
  PushPath("SaveAutoloadWindows");
  VaDossierUtilisateur();
  FILE* f = OpenFileByPath(kNom, "wb");
  PopPath("SaveAutoloadWindows");
  if (f == nullptr) return;
  std::fwrite(kVersion, 1, 4, f);
  std::vector<FenetreAutoload> liste;
  liste.resize(kMaxFenetres);
  int32_t n = gRappels.fenetres(liste.data(), kMaxFenetres);
  // The hook's count is brought into 0 to 1024, the room it was given, before the list is
  // shortened to it.
  liste.resize(static_cast<size_t>(n < 0 ? 0 : n > kMaxFenetres ? kMaxFenetres : n));
  for (FenetreAutoload& w : liste) {
    w.chemin[kAutoloadChemin - 1] = 0;
    w.cheminDossier[kAutoloadChemin - 1] = 0;
    const char* tag = TagDe(w.genre);
    if (tag == nullptr) continue;
    // A score is kept only if it is visible, has a path and does not end in the .msf extension.
    if (w.genre == kAutoloadDocument && (!w.visible || w.chemin[0] == 0 || FinitParMsf(w.chemin)))
      continue;
    // Script windows are saved only in states 0, 3 and 6; in other states they are left out of the
    // file.
    if (w.genre == kAutoloadScript && w.etat != 0 && w.etat != 3 && w.etat != 6) continue;
    std::fwrite(tag, 1, 4, f);
    if (w.genre == kAutoloadDocument || w.genre == kAutoloadScript ||
        w.genre == kAutoloadScriptFlottant)
      EcritCorps(f, w);
    // These fields follow the body, so after the tag a "SCRI" record holds 1568 bytes and a "SCRF"
    // record 1570.
    if (w.genre == kAutoloadScript) Ecrit16(f, w.etat);
    if (w.genre == kAutoloadScriptFlottant) {
      Ecrit16(f, w.h);
      Ecrit16(f, w.v);
    }
  }
  std::fclose(f);
}

int32_t OuvreFenetresAutoload(const uint8_t* data, int64_t size) {
  if (data == nullptr || size < 4 || std::memcmp(data, kVersion, 4) != 0) return 0;
  Lecteur l{data + 4, size - 4};
  int32_t documents = 0;
  uint8_t tag[4];
  while (l.Prend(tag, 4)) {
    FenetreAutoload w{};
    w.genre = GenreDe(tag);
    switch (w.genre) {
      case kAutoloadDocument:
        if (!l.Corps(w) || w.chemin[0] == 0) break;
        PushPath("ReopenAutoloadWindows");
        // The file is looked up only once its stored folder is current, and the document counts
        // only if the hook reports it opened.
        if (VaDossier(w) && FichierExiste(w.chemin) && gRappels.ouvreDocument(w.chemin))
          ++documents;
        PopPath("ReopenAutoloadWindows");
        break;
      case kAutoloadJukebox:
      case kAutoloadAlbum:
      case kAutoloadRecherche:
      case kAutoloadQuintle:
        gRappels.ouvreFenetre(w.genre);
        break;
      case kAutoloadScript:
        // The state is read before the empty path is tested, so the cursor is past the whole
        // record when it is skipped. The break leaves the switch only; the loop goes on with the
        // next tag.
        if (!l.Corps(w) || !l.Court(&w.etat) || w.chemin[0] == 0) break;
        PushPath("ReopenAutoloadWindows");
        if (VaDossier(w)) gRappels.ouvreScript(w.chemin, w.etat);
        PopPath("ReopenAutoloadWindows");
        break;
      case kAutoloadScriptFlottant:
        if (!l.Corps(w) || !l.Court(&w.h) || !l.Court(&w.v) || w.chemin[0] == 0) break;
        PushPath("ReopenAutoloadWindows");
        if (VaDossier(w))
          gRappels.ouvreScriptFlottant(w.chemin, w.h, w.v);
        PopPath("ReopenAutoloadWindows");
        break;
      default:
        break;  // unknown tag: the next four bytes are the next tag
    }
  }
  return documents;
}

bool ReopenAutoloadWindows() {
  // Runs before the preference is tested, so it happens even when windows are not to be reopened.
  gRappels.transfertReconnaissance();
  if (!IsReouvreFenetres()) return false;
  PushPath("ReopenAutoloadWindows");
  VaDossierUtilisateur();
  FILE* f = OpenFileByPath(kNom, "rb");
  PopPath("ReopenAutoloadWindows");
  if (f == nullptr) return false;
  std::vector<uint8_t> image;
  uint8_t bloc[4096];
  size_t n;
  while ((n = std::fread(bloc, 1, sizeof bloc, f)) > 0) image.insert(image.end(), bloc, bloc + n);
  std::fclose(f);
  int32_t documents = OuvreFenetresAutoload(image.data(), static_cast<int64_t>(image.size()));
  // Menus are refreshed whenever the file could be opened, even if it held no score and the result
  // is false.
  gRappels.actualiseMenus();
  return documents > 0;
}
