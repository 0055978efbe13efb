#include "engine/paths/FichiersApplication.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/paths/Edition.h"
#include "engine/hooks/RappelsFichiers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct Extension {
  int32_t kind;
  const char* text;
};

const Extension kExtensions[] = {
    {1, "vor"},  {2, "mux"},  {3, "mu3"},  {4, "mid"},  {5, "mid"},  {6, "kar"},  {7, "mid"},
    {8, "cmf"},  {9, "abc"},  {10, "tab"}, {11, "msf"}, {12, "bak"}, {13, "mut"}, {14, "aif"},
    {15, "wav"}, {16, "sty"}, {17, "snd"}, {18, "brt"}, {19, "mod"}, {20, "s3m"}, {21, "mp3"},
    {24, "ogg"}, {25, "sta"}, {26, "xml"}, {27, "xmz"}, {28, "mxl"}, {29, "vorweb.bin"},
    {30, "vorweb.html"}, {31, "zip"}, {1000, "pdf"}, {1006, "sml"},
};

constexpr int32_t kNomMax = 780;
constexpr int32_t kLignesJournal = 2000;

struct EtatFichiersApplication {
  int16_t compteurNoms = 0;
  int32_t lignesJournal = 0;
  bool premiereEntree = true;
};
EtatFichiersApplication gFichiersApp;
void ResetFichiersApplication() { gFichiersApp = EtatFichiersApplication{}; }
[[maybe_unused]] const bool kFichiersApplicationReset =
    RegisterStateReset(StateLayer::kEngine, ResetFichiersApplication);

// Replaces what follows the last point with extension, or appends a point and it;
// an empty extension cuts the name at its last point.
void PoseExtension(char* name, const char* extension) {
  char* point = std::strrchr(name, '.');
  if (point != nullptr) {
    if (extension[0] == 0)
      *point = 0;
    else
      std::strcpy(point + 1, extension);
    return;
  }
  std::strcat(name, ".");
  std::strcat(name, extension);
}

}  // namespace

const char* GetExtensionType(int32_t kind) {
  for (const Extension& e : kExtensions)
    if (e.kind == kind) return e.text;
  return "";
}

void ExtensionSelonType(char* name, int32_t kind) {
  if (name) PoseExtension(name, GetExtensionType(kind));
}

void ChangeExtension(char* name, const char* extension) {
  if (name == nullptr) return;
  char* point = std::strrchr(name, '.');
  if (extension == nullptr) {
    if (point) *point = 0;
    return;
  }
  if (point == nullptr && extension[0] == 0) {
    std::strcat(name, ".");
    return;
  }
  PoseExtension(name, extension);
}

bool HasExtension(const char* name, const char* extension) {
  if (name == nullptr || extension == nullptr) return false;
  size_t n = std::strlen(name), e = std::strlen(extension);
  return n > e && strcasecmp(name + n - e, extension) == 0 && name[n - e - 1] == '.';
}

void SepareNomExtension(const char* name, char* base, char* extension) {
  char copie[kNomMax + 1];
  std::snprintf(copie, sizeof copie, "%s", name ? name : "");
  char* point = std::strrchr(copie, '.');
  if (extension) std::strcpy(extension, point ? point + 1 : "");
  if (point) *point = 0;
  if (base) std::strcpy(base, copie);
}

void NomFichierNumerote(const char* name, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char copie[kNomMax + 1];
  std::snprintf(copie, sizeof copie, "%s", name ? name : "");
  auto n = static_cast<int32_t>(std::strlen(copie));
  if (n > 4 && copie[n - 4] == '.') copie[n -= 4] = 0;
  for (int32_t i = n - 1; i >= 2; --i) {
    if (copie[i] != '-') continue;
    if (!std::isdigit(static_cast<unsigned char>(copie[i + 1]))) break;
    short numero = 0;
    std::sscanf(copie + i + 1, "%hd", &numero);
    copie[i] = 0;
    std::snprintf(out, static_cast<size_t>(size), "%s-%d", copie, numero + 1);
    return;
  }
  ++gFichiersApp.compteurNoms;
  std::snprintf(out, static_cast<size_t>(size), "%s-%d", copie, gFichiersApp.compteurNoms);
}

Handle ChargeFichierEnMemoire(const char* path) {
  FILE* f = path ? OpenFileByPath(path, "rb") : nullptr;
  if (f == nullptr) return nullptr;
  int32_t taille = TailleFichier(f);
  Handle h = taille >= 0 ? IxelNewHandle(taille, FourCC("T277")) : nullptr;
  if (h != nullptr && taille > 0 && std::fread(*h, 1, static_cast<size_t>(taille), f) != static_cast<size_t>(taille)) {
    IxelCollapse("Read error on '%s'", path);
    h = IxelDisposeHandle(h);
  }
  std::fclose(f);
  return h;
}

PortRecord* ChargePNGFichier(const char* path) {
  Handle data = ChargeFichierEnMemoire(path);
  if (data == nullptr) return nullptr;
  PortRecord* image = IxelHooks().decodeImage(data);
  IxelDisposeHandle(data);
  return image;
}

bool SauveMemoireEnFichier(const char* path, Handle h) {
  FILE* f = path ? OpenFileByPath(path, "wb") : nullptr;
  if (f == nullptr) return false;
  int32_t n = IxelGetHandleSize(h);
  bool ok = n == 0 || std::fwrite(*h, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
  return std::fclose(f) == 0 && ok;
}

bool CopieFichier(const char* source, const char* target) {
  FILE* in = source ? OpenFileByPath(source, "rb") : nullptr;
  if (in == nullptr) return false;
  FILE* out = target ? OpenFileByPath(target, "wb") : nullptr;
  char text[1100];
  if (out == nullptr) {
    std::snprintf(text, sizeof text, "Can't create file :%s", target ? target : "");
    Rappels().avertissement(text);
    std::fclose(in);
    return false;
  }
  // In blocks: the backup copy of a large score is on the path of every save.
  bool ok = true;
  std::vector<char> bloc(1 << 16);
  for (size_t n; ok && (n = std::fread(bloc.data(), 1, bloc.size(), in)) > 0;) ok = std::fwrite(bloc.data(), 1, n, out) == n;
  if (std::ferror(in)) ok = false;
  if (std::fclose(out) != 0) ok = false;
  std::fclose(in);
  if (!ok) {
    std::snprintf(text, sizeof text, "Error writing file : %s", target);
    Rappels().avertissement(text);
  }
  return ok;
}

OSErr EffaceFichierChemin(const char* path) {
  if (path == nullptr) return paramErr;
  char dossier[kIxelPathBufferSize], nom[kIxelPathBufferSize];
  if (std::strlen(path) >= sizeof dossier) return paramErr;
  SplitPath(path, dossier, nom);
  int16_t volume = 0;
  int32_t courant = 0;
  GetCurrentVolAndDir(&volume, &courant);
  if (dossier[0] && !ChangeToFolderPath(dossier)) return kBadFolderIdErr;
  auto err = static_cast<OSErr>(DeleteFileByPath(nom));
  SetCurrentFolderByID(volume, courant);
  return err;
}

bool FichierNonVide(const char* path) {
  FILE* f = path ? OpenFileByPath(path, "r") : nullptr;
  if (f == nullptr) return false;
  bool plein = getc(f) != EOF;
  std::fclose(f);
  return plein;
}

int32_t TailleFichier(FILE* f) {
  if (f == nullptr) return -1;
  long ici = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long taille = std::ftell(f);
  std::fseek(f, ici, SEEK_SET);
  return taille < 0 || taille > INT32_MAX ? -1 : static_cast<int32_t>(taille);
}

FILE* OuvreFichierApplication(const char* name, const char* mode) {
  PushPath("OuvreFichierApplication");
  FILE* f = VaDossierUtilisateur() == noErr && name ? OpenFileByPath(name, mode) : nullptr;
  PopPath("OuvreFichierApplication");
  return f;
}

void SupprimeFichierApplication(const char* name) {
  PushPath("SupprimeFichierApplication");
  if (VaDossierUtilisateur() == noErr && name) DeleteFileByPath(name);
  PopPath("SupprimeFichierApplication");
}

int64_t EspaceDisqueLibre() { return FreeSpaceOfCurrentFolder(); }

bool CheminReponse(const StandardFileReply& reply, char* out, int32_t size) {
  char dossier[kIxelPathBufferSize];
  dossier[0] = 0;
  if (reply.folderId != 0) GetFolderPathByID(kToolkitVolume, reply.folderId, dossier);
  int n = std::snprintf(out, static_cast<size_t>(size), "%s%s", dossier, reply.name);
  return n > 0 && n < size;
}

bool ChoisitOuCreeDossier(char* path, int32_t size) {
  if (path == nullptr || size <= 0) return false;
  StandardFileReply reply{};
  if (!StandardFolderDialog(Point{-1, -1}, "", &reply, 0, nullptr, nullptr)) return false;
  if (!CheminReponse(reply, path, size - 1)) return false;
  if (!MakeFolderPath(path)) return false;
  size_t n = std::strlen(path);
  if (n == 0 || path[n - 1] != '/') std::strcat(path, "/");
  return true;
}

size_t LitOctetFichier(FILE* f, uint8_t* v) { return std::fread(v, 1, 1, f); }
size_t EcritOctetFichier(FILE* f, uint8_t v) { return std::fwrite(&v, 1, 1, f); }
size_t LitShortFichier(FILE* f, int16_t* v) { return std::fread(v, sizeof *v, 1, f); }
void EcritShortFichier(FILE* f, int16_t v) { std::fwrite(&v, sizeof v, 1, f); }
size_t LitLongFichier(FILE* f, int32_t* v) { return std::fread(v, sizeof *v, 1, f); }
size_t EcritLongFichier(FILE* f, int32_t v) { return std::fwrite(&v, sizeof v, 1, f); }
size_t LitQuatreOctetsFichier(FILE* f, float* v) { return std::fread(v, sizeof *v, 1, f); }
void EcritQuatreOctetsFichier(FILE* f, float v) { std::fwrite(&v, sizeof v, 1, f); }
size_t LitOctets(FILE* f, void* p, int32_t n) { return n > 0 ? std::fread(p, 1, static_cast<size_t>(n), f) : 0; }
size_t EcritOctets(FILE* f, const void* p, int32_t n) { return n > 0 ? std::fwrite(p, 1, static_cast<size_t>(n), f) : 0; }

size_t LitRectFichier(FILE* f, Rect* r) {
  int16_t v[4] = {};
  size_t n = std::fread(v, sizeof v[0], 4, f);
  if (r) *r = Rect{v[1], v[0], v[3], v[2]};
  return n;
}

void EcritRectFichier(FILE* f, const Rect* r) {
  int16_t v[4] = {r->left, r->top, r->right, r->bottom};
  std::fwrite(v, sizeof v[0], 4, f);
}

int32_t EcritChaineFichier(FILE* f, const char* s) {
  size_t n = s ? std::strlen(s) : 0;
  if (n > 0xFFFF) n = 0xFFFF;  // what the length can hold
  auto l = static_cast<uint16_t>(n);
  size_t ecrit = std::fwrite(&l, sizeof l, 1, f) * sizeof l;
  if (n) ecrit += std::fwrite(s, 1, n, f);
  return static_cast<int32_t>(ecrit);
}

void LitChaineFichier(FILE* f, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  uint16_t l = 0;
  if (std::fread(&l, sizeof l, 1, f) != 1) return;
  int32_t garde = l < size ? l : size - 1;
  size_t lu = std::fread(buffer, 1, static_cast<size_t>(garde), f);
  buffer[lu] = 0;
  for (int32_t i = garde; i < l && getc(f) != EOF; ++i) {
  }
}

void LitLigneFichier(FILE* f, char* buffer, int32_t n) {
  if (buffer == nullptr || n <= 0) return;
  int32_t k = 0;
  int c = 0x7F;  // no line end seen yet
  while (k < n - 2) {
    c = getc(f);
    if (c == EOF || c <= 0x0D) break;
    buffer[k++] = static_cast<char>(c);
  }
  if (k >= n - 2 && c > 0x0D) {  // full: the rest of the line comes with the next call
    buffer[k] = 0;
    return;
  }
  if (c != EOF && k < n - 1) buffer[k++] = '\n';
  buffer[k] = 0;
  int suivant = getc(f);
  if (suivant != EOF && (suivant > 0x0D || suivant == c)) ungetc(suivant, f);
}

void NomsFichiersJournal(char* name, int32_t nameSize, char* backup, int32_t backupSize) {
  const char* code = GetCodeCourtEdition();
  if (name && nameSize > 0) std::snprintf(name, static_cast<size_t>(nameSize), "%s-log.txt", code);
  if (backup && backupSize > 0) std::snprintf(backup, static_cast<size_t>(backupSize), "%s-log.bak.txt", code);
}

void EcritJournal(const char* format, ...) {
  if (gFichiersApp.lignesJournal >= kLignesJournal || format == nullptr) return;
  char nom[64], copie[64];
  NomsFichiersJournal(nom, sizeof nom, copie, sizeof copie);
  int16_t volume = 0;
  int32_t dossier = 0;
  GetCurrentVolAndDir(&volume, &dossier);
  FILE* f = nullptr;
  if (VaDossierUtilisateur() == noErr) {
    if (gFichiersApp.premiereEntree) {
      RenameFileByPath(nom, copie);
      f = OpenFileByPath(nom, "w");
      gFichiersApp.premiereEntree = false;
    } else {
      f = OpenFileByPath(nom, "a");
    }
  }
  SetCurrentFolderByID(volume, dossier);
  if (f == nullptr) return;
  char* message = IxelNewPtr(64000, FourCC("sof1"));
  if (message != nullptr) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, 64000, format, args);
    va_end(args);
    uint32_t secondes = 0;
    GetDateTime(&secondes);
    DateTimeRec d{};
    SecondsToDate(secondes, &d);
    ++gFichiersApp.lignesJournal;
    const char* ligne = "%u %d/%d/%d %02d:%02d:%02d %s\n";
    std::fprintf(f, ligne, static_cast<unsigned>(gFichiersApp.lignesJournal), d.day, d.month, d.year, d.hour, d.minute,
                 d.second, message);
    std::fprintf(stderr, ligne, static_cast<unsigned>(gFichiersApp.lignesJournal), d.day, d.month, d.year, d.hour, d.minute,
                 d.second, message);
    if (gFichiersApp.lignesJournal == kLignesJournal) std::fputs("Too many lines, aborting", f);
    IxelDisposePtr(message);
  }
  std::fclose(f);
}

std::vector<std::string> NomsFichiersDossier(const char* folder) {
  std::vector<std::string> noms;
  if (folder == nullptr) return noms;
  PushPath("NomsFichiersDossier");
  if (ChangeToFolderPath(folder)) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    if (IxelFindFirstFile("*", &rec)) {
      do {
        if (rec.attribute == 0) noms.emplace_back(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  PopPath("NomsFichiersDossier");
  std::sort(noms.begin(), noms.end());
  return noms;
}
