/*
 * Asks a web server whether a newer version of the program or newer copies of its data files
 * exist, and keeps downloaded copies in an updates folder. CheckForUpdate is the hub: it asks
 * about the program first and walks the data folder through FetchFileUpdates only when no newer
 * version is reported. A stamp file decides whether an automatic check runs, and it is rewritten
 * before the server is asked. gMaj holds the state of the updates folder and the shell's
 * callbacks, so InstalleRappelsMiseAJour has to run before a check for the shell's own dialogs to
 * be used.
 */
#include "online/updates/MiseAJour.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/VersionApplication.h"
#include "online/web/RequeteWeb.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/digest/EmpreinteSha256.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A reset puts folder back to 0 and also clears the callbacks, so the shell must install them
// again afterwards. path is filled only when folder becomes 1.
struct EtatMiseAJour {
  int32_t folder = 0;  // 0 not looked up, -1 unavailable, 1 made
  std::string path;
  RappelsMiseAJour rappels{};
};
EtatMiseAJour gMaj;
void ResetMaj() { gMaj = EtatMiseAJour{}; }
[[maybe_unused]] const bool kMajReset = RegisterStateReset(StateLayer::kUpper, ResetMaj);

constexpr int64_t kManifesteMax = 4096;
// 64 << 20 is 67108864 bytes, the largest size LitManifeste accepts.
constexpr int64_t kFichierMax = 64 << 20;
constexpr uint32_t kDelaiVerification = 259199;

// Returns what follows "key=" on the first line that starts with it: for "size" in
// "name=a\r\nsize=12" the result is "12". A missing key and an empty value both give an empty
// string, so callers can't tell them apart.
std::string Valeur(const std::string& text, const char* key) {
  const std::string k = std::string(key) + "=";
  for (size_t pos = 0; pos < text.size();) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(pos, e - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, k.size(), k) == 0) return line.substr(k.size());
    pos = e + 1;
  }
  return std::string();
}

// Without a shell callback the program's own confirmation box is used, and only the low byte of
// its answer counts.
bool Question(const std::string& text) {
  if (gMaj.rappels.question) return gMaj.rappels.question(text.c_str());
  return (ConfirmeTexte(nullptr, 0, text.c_str()) & 0xFF) != 0;
}

void Message(const char* text) {
  if (gMaj.rappels.message) gMaj.rappels.message(text);
  else MessageWeb(text);
}

std::string Serveur() {
  char s[1024];
  GetServeurWeb(s, sizeof s);
  return s;
}

// Gives an empty string when the folder can't be reached, which CreatePathUpdates takes as a
// failure. Trailing slashes are cut so that "/Updates" can be appended without doubling one; a
// lone "/" is kept.
std::string DossierUtilisateur() {
  char path[4096] = {};
  PushPath("DossierUtilisateur");
  const bool ok = VaDossierUtilisateur() == noErr && GetCurrentFolderPath(path) != 0;
  PopPath("DossierUtilisateur");
  std::string p = ok ? path : "";
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// False means that the file can't be opened. Text that isn't a number gives a stamp of 0 with a
// result of true, the case that VerificationDue treats apart.
bool LitHorodatage(const char* name, uint32_t* stamp) {
  FILE* f = OuvreFichierApplication(name, "rb");
  if (f == nullptr) return false;
  char text[32] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = 0;
  *stamp = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  return true;
}

void EcritHorodatage(const char* name, uint32_t now) {
  FILE* f = OuvreFichierApplication(name, "wb");
  if (f == nullptr) return;
  std::fprintf(f, "%u\n", now);
  std::fclose(f);
}

// Upper-case digits are refused, because the digest is later compared as plain text with the one
// computed from the download.
bool EstHexa(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Asks for the newer copy of one file; true when one was offered.
bool DemandeFichier(const std::string& serveur, const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  int64_t time = GetFileModTime(file.string().c_str());
  const std::string kept = gMaj.path + "/" + name;
  // The later of the two times is sent, so a copy already fetched into the updates folder isn't
  // offered again just because the file in the data folder is older.
  if (FileExists(kept.c_str())) {
    const int64_t t = GetFileModTime(kept.c_str());
    if (t > time) time = t;
  }
  const std::string path = "cgi-bin/getvers/getvers.pl?file=" + EncodePourcent(name) + "&time=" + std::to_string(time);
  Handle h = WebGet(serveur.c_str(), path.c_str(), 1, nullptr, nullptr, kManifesteMax);
  if (h == nullptr) return false;
  ManifesteFichier m;
  // The name in the manifest must be the one asked for. The paths below are built from the local
  // name, so the server can't choose where the file is written.
  const bool offered = LitManifeste(*h, static_cast<size_t>(GetHandleSize(h)), &m) && m.name == name;
  DisposeHandle(h);
  if (!offered) return false;
  // A refusal still returns true, as does a failed download: the result tells that a newer copy
  // was offered, not that it was fetched.
  if (!Question(RemplitTexteRessource(GetChaineMessage(676), {name}))) return true;
  // The download goes to a hidden temporary name, cleared first of any leftover, and takes its
  // final name only after the checks. A broken transfer thus never replaces a good copy kept
  // earlier.
  const std::string temp = gMaj.path + "/." + name + ".download";
  DeleteFileByPath(temp.c_str());
  if (TelechargeVersFichier(serveur.c_str(), (path + "&get=1").c_str(), temp.c_str(), nullptr, nullptr) == 0) {
    int64_t size = 0;
    const std::string digest = Sha256File(temp.c_str(), &size);
    // Size and digest must both match before the rename is tried; when any of the three fails, the
    // temporary file is deleted below.
    if (size == m.size && digest == m.sha256 && RenameFileByPath(temp.c_str(), kept.c_str()) == 0) return true;
  }
  DeleteFileByPath(temp.c_str());
  return true;
}

}  // namespace

const char* NomFichierVerification(int16_t edition) {
  static const char* const kNoms[] = {"CheckUpdateTesso.dat", "CheckUpdateArio.dat", "CheckUpdatePLX2S.dat",
                                      "CheckUpdatePLX2P.dat", "CheckUpdateAP.dat"};
  return edition >= 0 && edition <= 4 ? kNoms[edition] : "";
}

const char* CleVersionEdition(int16_t edition) {
  static const char* const kCles[] = {"TS-VERS=", "AL-VERS=", "PLXS-VERS=", "PLXP-VERS=", "AP-VERS="};
  return edition >= 0 && edition <= 4 ? kCles[edition] : "";
}

// With a stamp of 1000, a check is not yet due at 260199 (1000 + 259199 is not below it) but is
// due at 260200. *rewrite is set in every case except a valid stamp that is still recent.
bool VerificationDue(bool stampPresent, uint32_t stamp, uint32_t now, bool* rewrite) {
  *rewrite = true;
  if (!stampPresent) return true;
  if (stamp == 0) return false;
  // The sum is made in 64 bits, since a large 32-bit stamp plus the delay could wrap round to a
  // small number and look overdue.
  if (static_cast<uint64_t>(stamp) + kDelaiVerification < now) return true;
  *rewrite = false;
  return false;
}

// "newer" is the one key that must be there; "newer=0" is a valid answer and returns true. The
// text need not end with a zero byte, as size bounds the read. Version and message are cut to 64
// and 1024 bytes.
bool LitReponseVersion(const char* text, size_t size, ReponseVersion* out) {
  *out = ReponseVersion{};
  if (text == nullptr) return false;
  const std::string t(text, strnlen(text, size));
  const std::string newer = Valeur(t, "newer");
  if (newer.empty()) return false;
  out->newer = newer == "1";
  out->version = Valeur(t, "version").substr(0, 64);
  out->message = Valeur(t, "message").substr(0, 1024);
  const long e = std::strtol(Valeur(t, "error").c_str(), nullptr, 10);
  // Codes other than 1 and 2, as well as a missing or unreadable one, become 0, so CheckForUpdate
  // has just two errors to handle.
  out->error = static_cast<int16_t>(e == 1 || e == 2 ? e : 0);
  return true;
}

// Use *out only when the result is true: a manifest refused for its size or digest leaves some
// fields already filled.
bool LitManifeste(const char* text, size_t size, ManifesteFichier* out) {
  *out = ManifesteFichier{};
  if (text == nullptr) return false;
  const std::string t(text, strnlen(text, size));
  out->name = Valeur(t, "name");
  out->sha256 = Valeur(t, "sha256");
  const std::string s = Valeur(t, "size");
  char* end = nullptr;
  const long long v = s.empty() ? -1 : std::strtoll(s.c_str(), &end, 10);
  // An empty size leaves end null and is refused. "12x" is refused because end stops at the "x",
  // and a number too large for strtoll comes back as its maximum, which is over the limit.
  if (end == nullptr || *end != 0 || v < 0 || v > kFichierMax) return false;
  out->size = v;
  return !out->name.empty() && EstHexa(out->sha256);
}

void InstalleRappelsMiseAJour(const RappelsMiseAJour& rappels) { gMaj.rappels = rappels; }

const std::string& CheminMisesAJour() { return gMaj.path; }

// Builds the path in two steps, "Updates" and then the folder of this edition and version, since
// each must exist before the next can be made. Only a state of 1 returns early, so a direct call
// after a failure tries again.
int16_t CreatePathUpdates() {
  if (gMaj.folder == 1) return 0;
  const std::string base = DossierUtilisateur();
  const std::string code = GetCodeCourtEdition();
  char version[64] = {};
  GetVersionApplication(version, sizeof version);
  if (base.empty() || code.empty() || version[0] == 0) {
    gMaj.folder = -1;
    return -1;
  }
  const std::string updates = base + "/Updates";
  if (!IsFolder(updates.c_str())) {
    std::printf("CreatePathUpdates: creating '%s'\n", updates.c_str());
    // A failed creation is forgiven when the folder exists after all, for instance because
    // something else made it in between.
    if (MakeNewFolder(updates.c_str()) != 0 && !IsFolder(updates.c_str())) {
      std::printf("CreatePathUpdates: error, can't set or create '%s'\n", updates.c_str());
      gMaj.folder = -1;
      return -1;
    }
  }
  const std::string sub = updates + "/" + code + version;
  if (!IsFolder(sub.c_str())) {
    std::printf("CreatePathUpdates: ok creating subdir '%s'\n", sub.c_str());
    // A missing subfolder means that this version hasn't kept updates yet. Its stamp is dropped,
    // and a missing stamp makes VerificationDue answer true.
    SupprimeFichierApplication(NomFichierVerification(GetCodeEdition()));
    if (MakeNewFolder(sub.c_str()) != 0 && !IsFolder(sub.c_str())) {
      std::printf("CreatePathUpdates: error, can't create '%s'\n", sub.c_str());
      gMaj.folder = -1;
      return -1;
    }
  }
  gMaj.folder = 1;
  gMaj.path = sub;
  return 0;
}

// The current folder is changed only between PushPath and PopPath, and PopPath runs on failure
// too. The outputs are written only on success, and either pointer may be null.
int16_t CreatePathUpdates(int16_t* volume, int32_t* folderId) {
  if (CreatePathUpdates() != 0) return -1;
  int16_t v = 0;
  int32_t id = 0;
  PushPath("CreatePathUpdates");
  OSErr err = SetCurrentFolderByPath(0, gMaj.path.c_str());
  if (err == noErr) err = GetCurrentVolAndDir(&v, &id);
  PopPath("CreatePathUpdates");
  if (err != noErr) return -1;
  if (volume) *volume = v;
  if (folderId) *folderId = id;
  return 0;
}

bool FetchFileUpdates(const char* folder) {
  const std::string serveur = Serveur();
  if (serveur.empty() || folder == nullptr) return false;
  bool offered = false;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::none, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // An entry whose status can't be read is skipped, and the increment then sets ec anew, so the
    // walk goes on. An error from the increment itself ends the loop.
    const std::filesystem::file_status st = it->symlink_status(ec);
    if (ec || std::filesystem::is_symlink(st) || !std::filesystem::is_regular_file(st)) continue;
    // The updates folder is made on the first regular file, so an empty data folder creates
    // nothing. After a failure the walk continues without asking the server.
    if (gMaj.folder == 0 && CreatePathUpdates() != 0) gMaj.folder = -1;
    if (gMaj.folder == -1) continue;
    // The request stands left of the || so that it is made for each file, even after one was
    // already offered.
    offered = DemandeFichier(serveur, it->path()) || offered;
  }
  return offered;
}

bool HorodatageDemandeVerification() {
  const char* stampName = NomFichierVerification(GetCodeEdition());
  if (stampName[0] == 0 || Serveur().empty()) return false;
  uint32_t stamp = 0, now = 0;
  GetDateTime(&now);
  const bool present = LitHorodatage(stampName, &stamp);
  bool rewrite = false;
  const bool due = VerificationDue(present, stamp, now, &rewrite);
  // The stamp is written before the result of the check is known, so a server that fails to answer
  // isn't asked again until the delay has passed.
  if (rewrite) EcritHorodatage(stampName, now);
  return due;
}

// The two branches read the stamp once each: CheckForUpdate(true) does it itself, while
// CheckForUpdate(false) doesn't. A second reading in the latter case would find the stamp just
// rewritten and cancel the check.
void VerificationDemarrage(bool checkAtStart) {
  if (checkAtStart) CheckForUpdate(true);
  else if (HorodatageDemandeVerification()) CheckForUpdate(false);
}

// Least form: message 63 (editions other than 0 and 1) is the number of an existing message of the
//   program (the staff name question), so only editions 0 and 1 have their own text.
void CheckForUpdate(bool automatic) {
  const int16_t edition = GetCodeEdition();
  if (automatic && !HorodatageDemandeVerification()) return;
  const std::string serveur = Serveur();
  if (serveur.empty()) return;
  char version[64] = {};
  GetVersionApplication(version, sizeof version);
  const std::string path = std::string("cgi-bin/getvers/checkversion.pl?edition=") +
                           EncodePourcent(GetCodeCourtEdition()) + "&key=" + EncodePourcent(CleVersionEdition(edition)) +
                           "&version=" + EncodePourcent(version) + "&lang=" + std::to_string(LangueProgramme);
  // When the request fails or the answer can't be read, r keeps its defaults of no newer version
  // and no error, and the data files are still asked for.
  ReponseVersion r;
  if (Handle h = WebGet(serveur.c_str(), path.c_str(), 1, nullptr, nullptr, kManifesteMax)) {
    LitReponseVersion(*h, static_cast<size_t>(GetHandleSize(h)), &r);
    DisposeHandle(h);
  }
  if (r.newer) {
    const std::string text = RemplitTexteRessource(GetChaineMessage(edition <= 1 ? 632 : 63), {r.version, r.message});
    if (Question(text) && gMaj.rappels.quitteVersTelechargement) gMaj.rappels.quitteVersTelechargement();
    // With a newer program on offer the data files are left alone, whatever the user answered.
    return;
  }
  std::string data;
  {
    char p[4096] = {};
    PushPath("CheckForUpdate");
    if (VaDossierData() == noErr && GetCurrentFolderPath(p) != 0) data = p;
    PopPath("CheckForUpdate");
  }
  const bool offered = !data.empty() && FetchFileUpdates(data.c_str());
  // An automatic check may still ask its questions above, but it stays silent about errors and
  // about finding nothing.
  if (automatic) return;
  if (r.error == 1) Avertissement(nullptr, 0, "Error #IUP005 : Invalid setup file on server, can't check update.");
  else if (r.error == 2) Avertissement(nullptr, 0, GetChaineListe1004(30));
  else if (!offered) Message(GetChaineListe1004(20));
}
