/*
 * Handles the player's files on disk: a private copy of the open document, the log, the chords
 * file and the embed settings. gCache holds the cache folder, the name counter and the log's
 * state, shared by all the players. CopyDocumentToCache finds the folder, makes a copy under a
 * generated name and points the player at it; OpenLocalFile then reads that copy and
 * DeleteCachedCopy removes it. The settings go through the cfg functions, which work on one
 * current source, so each user here puts the previous source back. Functions that change the
 * current folder for a while restore it, but UseCacheFolder leaves it changed.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "player/GluePlayer.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EtatCache {
  char dossier[1024] = "";      // the private cache folder, empty until found
  int32_t compteur = 0;         // the counter of generated names
  bool verbeux = false;         // the log is written
  char dossierJournal[1024] = "";  // the folder the last line went to
};
EtatCache gCache;

[[maybe_unused]] const bool kResetCache = RegisterStateReset(StateLayer::kUpper, [] {
  // Forgets the folder without deleting it on disk; the next FindCacheFolder makes another.
  gCache = EtatCache{};
});

constexpr const char* kJournal = "VorlaneMusicPlugin.txt";

// The current folder's path, or empty.
std::string DossierCourant() {
  // Callers take an empty result to mean that there is no folder to go back to.
  char ici[kIxelPathBufferSize] = "";
  return GetCurrentFolderPath(ici) ? std::string(ici) : std::string();
}

std::string Joint(const std::string& dossier, const char* nom) {
  // Without a folder the bare name is returned, which is then relative to the current folder.
  if (dossier.empty()) return nom;
  return dossier.back() == '/' ? dossier + nom : dossier + "/" + nom;
}

// A folder a getter makes current, the current folder kept.
std::string DossierDe(OSErr (*va)()) {
  const std::string ici = DossierCourant();
  std::string la;
  if (va() == noErr) la = DossierCourant();
  // Done even when the getter failed, as it may already have moved.
  if (!ici.empty()) ChangeToFolderPath(ici.c_str());
  return la;
}

bool AjouteLigne(const std::string& dossier, const char* ligne) {
  // Without this test Joint would return the bare name and the log would land in whatever folder
  // is current.
  if (dossier.empty()) return false;
  FILE* f = OpenFileExact(Joint(dossier, kJournal).c_str(), "a");
  if (f == nullptr) return false;
  const bool ok = std::fputs(ligne, f) >= 0;
  std::fclose(f);
  return ok;
}

bool Actif(const uint8_t v) { return v != 0; }

}  // namespace

bool FindCacheFolder() {
  if (gCache.dossier[0] != 0) return true;
  char dossier[1024] = "";
  // A folder of its own in the temporary folder, private (0700), made once a run.
  if (!MakePrivateTemporaryFolder("player-cache-", dossier, static_cast<int32_t>(sizeof dossier))) {
    if (gCache.verbeux) LogPlayerMessage("%s", "Can't create Cache folder");
    return false;
  }
  std::snprintf(gCache.dossier, sizeof gCache.dossier, "%s", dossier);
  return true;
}

// Leaves the cache folder current on success; the caller must save and restore its own.
bool UseCacheFolder() { return FindCacheFolder() && ChangeToFolderPath(gCache.dossier); }

const char* CacheFolderPath() { return gCache.dossier; }

int32_t GetCacheCounter() { return gCache.compteur; }

// Looks for a free name in the current folder, so the cache folder must be made current first.
// With the counter at 12 and "mid" it gives "F00000012.mid" and moves the counter to 13. It
// creates nothing, so the name may still be taken before it is used.
void NewCacheFileName(char* buffer, size_t size, const char* extension) {
  if (buffer == nullptr || size == 0) return;
  const std::string ici = DossierCourant();
  for (;;) {
    std::snprintf(buffer, size, "F%08d.%s", gCache.compteur++, extension != nullptr ? extension : "");
    FILE* f = OpenFileExact(Joint(ici, buffer).c_str(), "rb");
    if (f == nullptr) return;
    std::fclose(f);
    // Ends the search at the largest number with eight digits, even though the name just tried
    // exists; the exclusive creation in CopyDocumentToCache refuses such a name.
    if (gCache.compteur >= 99999999) return;
  }
}

// The player's fields change only after a complete copy; on failure they still name the original
// document.
bool CopyDocumentToCache(PlayerInstance* p, const char* extension) {
  if (p == nullptr) return false;
  char source[1300];
  if (p->baseLocation[0] != 0) std::snprintf(source, sizeof source, "%s/%s", p->baseLocation, p->documentName);
  else std::snprintf(source, sizeof source, "%s", p->documentName);
  // Opened before the move to the cache folder, because a relative name counts from the folder
  // that is current now.
  FILE* in = OpenFileExact(source, "rb");
  if (in == nullptr) return false;
  const std::string ici = DossierCourant();
  bool ok = false;
  if (UseCacheFolder()) {
    char nom[32];
    FILE* out = nullptr;
    // A name taken meanwhile is never written over: the next one is tried.
    for (int essais = 0; essais < 100 && out == nullptr; ++essais) {
      NewCacheFileName(nom, sizeof nom, extension);
      out = CreateFileExclusive(Joint(gCache.dossier, nom).c_str());
    }
    if (out != nullptr) {
      std::vector<char> bloc(102400);
      ok = true;
      for (;;) {
        const size_t n = std::fread(bloc.data(), 1, bloc.size(), in);
        if (n > 0 && std::fwrite(bloc.data(), 1, n, out) != n) ok = false;
        // A short block marks the end. 250000 bytes come as 102400, 102400 and 45200; an exact
        // multiple of the block takes one more read of 0 bytes.
        if (n < bloc.size()) break;
      }
      // Buffered data may fail to be written only at closing, so the result is checked before the
      // player is pointed at the copy.
      if (std::fclose(out) != 0) ok = false;
      if (ok) {
        // These names and the folder are what DeleteCachedCopy compares before it deletes, so they
        // must be set together.
        std::snprintf(p->cacheName, sizeof p->cacheName, "%s", nom);
        std::snprintf(p->localFileName, sizeof p->localFileName, "%s", nom);
        std::snprintf(p->baseLocation, sizeof p->baseLocation, "%s", gCache.dossier);
        p->cacheCopy = 1;
        p->documentAvailable = 1;
      } else {
        // An incomplete copy is removed at once.
        DeleteFileByPath(Joint(gCache.dossier, nom).c_str());
      }
    }
  }
  std::fclose(in);
  if (!ici.empty()) ChangeToFolderPath(ici.c_str());
  return ok;
}

void DeleteCachedCopy(PlayerInstance* p) {
  if (p == nullptr) return;
  // Only the copy the player made, by the name it generated, in its own folder.
  if (p->cacheCopy && p->cacheName[0] != 0 && gCache.dossier[0] != 0 &&
      std::strcmp(p->cacheName, p->localFileName) == 0 && std::strcmp(p->baseLocation, gCache.dossier) == 0)
    DeleteFileByPath(Joint(gCache.dossier, p->cacheName).c_str());
  // Cleared whether or not a file was deleted, so a second call does nothing.
  p->cacheCopy = 0;
  p->cacheName[0] = 0;
}

// The caller closes the file. Null is returned when the player has no local file name or the file
// can't be opened.
FILE* OpenLocalFile(const PlayerInstance* p) {
  if (p == nullptr || p->localFileName[0] == 0) return nullptr;
  const std::string chemin = p->baseLocation[0] != 0 ? Joint(p->baseLocation, p->localFileName) : std::string(p->localFileName);
  return OpenFileExact(chemin.c_str(), "rb");
}

int16_t DrawPictureResource(int16_t id, const Rect& rect) {
  // Erased before the picture is looked up, so a missing one leaves a blank area and the result 0.
  EraseRect(&rect);
  PicHandle image = GetPicture(id);
  if (image == nullptr) return 0;
  DrawPicture(image, &rect);
  ReleaseResource(image);
  return 1;
}

int32_t PlayerNoOp() { return 0; }

bool WriteChordsFile(const void* bytes, size_t size) {
  if (bytes == nullptr || !FindCacheFolder()) return false;
  const std::string chemin = Joint(gCache.dossier, "Chords.dat");
  SafeReplace r{};
  if (!BeginSafeReplace(&r, chemin.c_str(), false)) return false;
  // A short write passes false on to FinishSafeReplace, so that the replacement counts as failed.
  const bool ok = std::fwrite(bytes, 1, size, r.file) == size;
  return FinishSafeReplace(&r, ok);
}

void SetPlayerVerbose(bool on) { gCache.verbeux = on; }
bool GetPlayerVerbose() { return gCache.verbeux; }
const char* NomJournalPlayer() { return kJournal; }
const char* DossierJournalPlayer() { return gCache.dossierJournal; }

void FormatLigneJournalPlayer(char* out, size_t size, int day, int month, int year, int hour, int minute, int second,
                              const char* message) {
  if (out == nullptr || size == 0) return;
  // Only the time is padded: 9, 7 and 2 give "09:07:02". A line too long for the buffer is cut and
  // loses its newline.
  std::snprintf(out, size, "%d/%d/%d %02d:%02d:%02d:%s\n", day, month, year, hour, minute, second,
                message != nullptr ? message : "");
}

// Does nothing unless verbose is on. The message is cut at 1023 characters, and the larger line
// buffer leaves room for the date, the time and the newline.
void LogPlayerMessage(const char* format, ...) {
  if (!gCache.verbeux || format == nullptr) return;
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  uint32_t secondes = 0;
  GetDateTime(&secondes);
  DateTimeRec d{};
  SecondsToDate(secondes, &d);
  char ligne[1100];
  FormatLigneJournalPlayer(ligne, sizeof ligne, d.day, d.month, d.year, d.hour, d.minute, d.second, message);
  // The folder of the last line, the start folder, the user data folder, the temporary folder.
  if (AjouteLigne(gCache.dossierJournal, ligne)) return;
  // The remembered folder no longer takes the line, so it is forgotten and the candidates are
  // tried in order; the first that works is remembered.
  gCache.dossierJournal[0] = 0;
  char depart[kIxelPathBufferSize] = "";
  const std::string candidats[] = {GetCheminDepart(depart) != nullptr ? std::string(depart) : std::string(),
                                   DossierDe(VaDossierUtilisateur), DossierDe(VaDossierTemporaire)};
  for (const std::string& d2 : candidats) {
    if (AjouteLigne(d2, ligne)) {
      std::snprintf(gCache.dossierJournal, sizeof gCache.dossierJournal, "%s", d2.c_str());
      return;
    }
  }
}

int32_t PlugInDispose() {
  LogPlayerMessage("%s", "PlugInDispose");
  return 0;
}

// ---- Embed settings.

void ReglagesIntegrationDefaut(ReglagesIntegration* r) {
  if (r == nullptr) return;
  *r = ReglagesIntegration{};
  r->width = 500;
  r->height = 40;
  r->title = 1;
  // Off by default, unlike the other switches.
  r->name = 0;
  r->duration = r->time = r->menu = r->play = r->tempo = r->print = r->save = r->transp = r->info = 1;
  r->timeSlider = r->page = r->ratio = r->next = 1;
  r->pageSizeKb = 400;
}

// Needs at least 60 by 300, so the default 500 by 40 gives false.
bool PageRatioActifs(const ReglagesIntegration& r) { return r.width > 59 && r.height > 299; }

// Mostly writes what departs from the defaults: those give "width=500 height=40 next=on". A text
// longer than the buffer is cut.
void ConstruitParametresIntegration(const ReglagesIntegration& r, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  std::string s = "width=";
  s += std::to_string(r.width);
  s += " height=";
  s += std::to_string(r.height);
  // With the title off its three sub-options mean nothing, so only "title=off" is written; the
  // menu and the page work the same way.
  if (Actif(r.title)) {
    if (Actif(r.name)) s += " displayname=on";
    if (!Actif(r.duration)) s += " duration=off";
    if (!Actif(r.time)) s += " displaytime=off";
  } else {
    s += " title=off";
  }
  if (Actif(r.menu)) {
    if (!Actif(r.play)) s += " play=off";
    if (!Actif(r.tempo)) s += " tempo=off";
    if (!Actif(r.print)) s += " print=off";
    if (!Actif(r.save)) s += " save=off";
    if (!Actif(r.transp)) s += " transp=off";
    if (!Actif(r.info)) s += " docinfo=off";
  } else {
    s += " menu=off";
  }
  if (!Actif(r.timeSlider)) s += " timeslider=off";
  if (Actif(r.page)) {
    if (!Actif(r.ratio)) s += " ratio=off";
  } else {
    s += " page=off";
  }
  // Written when on, unlike the options above that are written when off.
  if (Actif(r.next)) s += " next=on";
  // The length is bounded by the field, so a text that fills it without a final zero is not read
  // past its end.
  const size_t extra = strnlen(r.extra, sizeof r.extra);
  if (extra > 0) {
    s += ' ';
    s.append(r.extra, extra);
  }
  std::snprintf(buffer, size, "%s", s.c_str());
}

// Receives one key at a time and reads its value from the current cfg source. Unknown keys are
// skipped and also return true.
bool LitCleSetupPlug(const char* key, void* context) {
  ReglagesIntegration* r = static_cast<ReglagesIntegration*>(context);
  if (key == nullptr || r == nullptr) return true;
  struct Cle {
    const char* nom;
    // A pointer to the member lets one loop fill all the one-byte switches.
    uint8_t ReglagesIntegration::*champ;
  };
  static const Cle octets[] = {{"Title", &ReglagesIntegration::title}, {"Name", &ReglagesIntegration::name},
                               {"Time", &ReglagesIntegration::time}, {"Menu", &ReglagesIntegration::menu},
                               {"Play", &ReglagesIntegration::play}, {"Tempo", &ReglagesIntegration::tempo},
                               {"Print", &ReglagesIntegration::print}, {"Save", &ReglagesIntegration::save},
                               {"Transp", &ReglagesIntegration::transp}, {"Info", &ReglagesIntegration::info},
                               {"TimeSlider", &ReglagesIntegration::timeSlider}, {"Page", &ReglagesIntegration::page},
                               {"Ratio", &ReglagesIntegration::ratio}, {"Next", &ReglagesIntegration::next}};
  // The key is spelt this way in EcritSetupPlug too; changing it on one side only would lose the
  // saved width.
  if (std::strcmp(key, "Widht") == 0) r->width = CfgLitShort();
  else if (std::strcmp(key, "Height") == 0) r->height = CfgLitShort();
  else if (std::strcmp(key, "tailleMaxParPage") == 0) r->pageSizeKb = CfgLitShort();
  else if (std::strcmp(key, "Extra") == 0) CfgLitChaine(r->extra, static_cast<int32_t>(sizeof r->extra));
  else
    for (const Cle& c : octets)
      if (std::strcmp(key, c.nom) == 0) r->*c.champ = CfgLitShort() != 0 ? 1 : 0;
  return true;
}

namespace {

void LitSections(ReglagesIntegration* r) {
  // Skips everything up to a section's start. Several sections may follow one another, and a later
  // value replaces an earlier one.
  while (CfgChercheCleContexte("DebPlug", [](const char*, void*) { return true; }, nullptr)) {
    // The keys up to the section's end.
    if (!CfgChercheCleContexte("FinPlug", LitCleSetupPlug, r)) break;
  }
}

}  // namespace

// Sets no defaults: a key absent from the text leaves r's value alone, so r must be filled
// beforehand.
void LitReglagesIntegration(const char* text, size_t length, ReglagesIntegration* r) {
  if (text == nullptr || r == nullptr) return;
  Handle h = IxelNewHandle(static_cast<int32_t>(length), FourCC("cfgP"));
  if (h == nullptr) return;
  if (length > 0) std::memcpy(*h, text, length);
  Handle avant = CfgOuvreHandle(h);
  LitSections(r);
  // The previous source goes back before the handle is freed, so the cfg functions are not left on
  // freed memory.
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
}

void ChargeSetupPlug(ReglagesIntegration* r) {
  // Done first, so that a missing folder, file or key leaves usable values.
  ReglagesIntegrationDefaut(r);
  const std::string dossier = DossierDe(VaDossierUtilisateur);
  if (dossier.empty()) return;
  FILE* f = OpenFileExact(Joint(dossier, "SetupPlug.cfg").c_str(), "rb");
  if (f == nullptr) return;
  FILE* avant = CfgOuvreFichier(f);
  LitSections(r);
  CfgOuvreFichier(avant);
  std::fclose(f);
}

bool EcritSetupPlug(const ReglagesIntegration& r) {
  const std::string dossier = DossierDe(VaDossierUtilisateur);
  if (dossier.empty()) return false;
  SafeReplace sr{};
  if (!BeginSafeReplace(&sr, Joint(dossier, "SetupPlug.cfg").c_str(), false)) return false;
  FILE* avant = CfgOuvreFichier(sr.file);
  bool ok = CfgDebutSection("DebPlug");
  const std::pair<const char*, int16_t> valeurs[] = {
      {"Widht", r.width},       {"Height", r.height},   {"Title", r.title},
      {"Name", r.name},         {"Time", r.time},       {"Menu", r.menu},
      {"Play", r.play},         {"Tempo", r.tempo},     {"Print", r.print},
      {"Save", r.save},         {"Transp", r.transp},   {"Info", r.info},
      {"TimeSlider", r.timeSlider}, {"Page", r.page},   {"Ratio", r.ratio},
      {"Next", r.next},         {"tailleMaxParPage", r.pageSizeKb}};
  // The write stands to the left of the &&, so the remaining keys are written even after a
  // failure, while ok stays false.
  for (const auto& [cle, v] : valeurs) ok = CfgEcritEntier(cle, v) && ok;
  ok = CfgEcritChaine("Extra", r.extra) && ok;
  ok = CfgFinSection("FinPlug") && ok;
  // The cfg functions must let go of the file before FinishSafeReplace ends the replacement.
  CfgOuvreFichier(avant);
  return FinishSafeReplace(&sr, ok);
}
