// The update check and the data-file updates, over the maker's server (the "Server" of the
// "Support" settings), verified HTTPS only.
//
// The exchange (this program's own):
//   GET cgi-bin/getvers/checkversion.pl?edition=<short code>&key=<version key>&version=<version>
//       &lang=<language number>
//     answers key=value lines: "newer" (1 when a newer version exists), "version", "message",
//     "error" (0 none, 1 invalid setup file on the server, 2 other).
//   GET cgi-bin/getvers/getvers.pl?file=<name>&time=<modification time, seconds since 1970>
//     answers nothing when no newer copy exists, else a manifest of key=value lines "name",
//     "size" and "sha256" (64 hexadecimal digits).
//   The same request with "&get=1" answers the newer copy's bytes, kept only when they match
//   the manifest's size and digest.
#pragma once

#include <cstdint>
#include <string>

// The stamp file and version key of the edition; empty for an unknown edition.
const char* NomFichierVerification(int16_t edition);
const char* CleVersionEdition(int16_t edition);
// A check is due: no stamp, or stamp + 259199 < now. A stamp of 0 (or unreadable) is
// rewritten and gives no check. *rewrite tells whether the stamp must be written with now.
bool VerificationDue(bool stampPresent, uint32_t stamp, uint32_t now, bool* rewrite);

struct ReponseVersion {
  bool newer = false;
  std::string version, message;
  int16_t error = 0;
};
bool LitReponseVersion(const char* text, size_t size, ReponseVersion* out);
struct ManifesteFichier {
  std::string name, sha256;
  int64_t size = -1;
};
// False unless the three keys are present and well formed.
bool LitManifeste(const char* text, size_t size, ManifesteFichier* out);

// Automatic at start (at most once every three days), or asked by the user.
void CheckForUpdate(bool automatic);
// Reads the edition's stamp and rewrites it when the rule says so: true when a check is due
// (never without a server).
bool HorodatageDemandeVerification();
// At start: the automatic check when the "check at start" setting is on; otherwise the
// asked-for check (its answers shown), only when the stamp says one is due.
void VerificationDemarrage(bool checkAtStart);
// The version's updates folder ("Updates/<short code><version>" of the user data folder),
// made when missing (the stamp then removed so that the next start checks): 0, or the error
// (the folder stays unavailable for the process).
int16_t CreatePathUpdates();
// The same for the support-file rule: the folder made current as a volume and folder id.
int16_t CreatePathUpdates(int16_t* volume, int32_t* folderId);
const std::string& CheminMisesAJour();
// Walks the folder (links not followed), asks for every file by its name alone; true when a
// newer file was offered.
bool FetchFileUpdates(const char* folder);

// What the shell gives: the yes/no question, the quit request that opens the download page.
struct RappelsMiseAJour {
  bool (*question)(const char* text);
  void (*message)(const char* text);
  bool (*quitteVersTelechargement)();
};
void InstalleRappelsMiseAJour(const RappelsMiseAJour& rappels);
