#include "app/shell/ModeUnique.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/prefs/Reglages.h"
#include "app/shell/ApplicationIdentity.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/Demarrage.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/chords/NotesAccords.h"
#include "engine/playback/Playback.h"
#include "engine/playback/PostProcess.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/objects/ScriptDialog.h"
#include "script/EtatScript.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelStartup.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/strings/IxelStrings.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int kLongueurLigne = 255;  // 254 characters and the zero
constexpr int16_t kMenuPeltrane = 128;
constexpr int16_t kMenuFichier = 129;

// The initial values are also the reset state: ResetModeUnique assigns a fresh record, so a new
// field needs an initial value that means "mode off".
struct EtatModeUnique {
  bool actif = false;
  char nom[kLongueurLigne] = "";
  char dossier[kLongueurLigne] = "";
  char script[kLongueurLigne] = "";
};
EtatModeUnique gMode;

// Removes every trailing byte below 32, so "abc\r\n" becomes "abc". The cast to unsigned matters
// where char is signed: without it the bytes of accented letters would be negative and be cut as
// well.
void OteFinDeLigne(char* ligne) {
  size_t n = std::strlen(ligne);
  while (n > 0 && static_cast<unsigned char>(ligne[n - 1]) < 32) ligne[--n] = 0;
}

// Returns false both at the end of the file and for a line that is empty once trimmed; ligne holds
// an empty text in either case. ligne must have room for kLongueurLigne bytes.
bool LitLigne(FILE* f, char* ligne) {
  if (std::fgets(ligne, kLongueurLigne, f) == nullptr) {
    ligne[0] = 0;
    return false;
  }
  // The rest of a line longer than 254 characters is dropped.
  if (std::strchr(ligne, '\n') == nullptr)
    for (int c = std::fgetc(f); c != EOF && c != '\n';) c = std::fgetc(f);
  OteFinDeLigne(ligne);
  return ligne[0] != 0;
}

// A failed start ends with its own status (departs from the status 0 of an orderly end: the
// mode did not run).
[[noreturn]] void EchecPeltrane() {
  std::fflush(stdout);
  std::exit(kSortiePeltrane);
}

// "Data" is joined directly to the folder text, which therefore has to end with its own separator.
void CheminReglages(char* out, size_t size) {
  char app[kIxelPathBufferSize] = "";
  GetApplicationFolder(app);
  std::snprintf(out, size, "%sData%cPeltrane.txt", app, '/');
}

// The old bar is cleared first, so if either menu can't be made the bar stays empty and no handler
// is installed. Inserting before menu 0 puts each menu at the end, which gives Peltrane, then
// File.
void MenusPeltrane() {
  ClearMenuBar();
  MenuRef peltrane = NewMenu(kMenuPeltrane, "Peltrane");
  MenuRef fichier = NewMenu(kMenuFichier, "File");
  if (peltrane == nullptr || fichier == nullptr) return;
  AppendMenu(fichier, "Quit");
  SetItemCmd(fichier, 1, 'Q');
  InsertMenu(peltrane, 0);
  InsertMenu(fichier, 0);
  DrawMenuBar();
  InstalleRappelMenu(RappelMenuPeltrane);
}

}  // namespace

bool IsKioskModeOn() { return gMode.actif; }
// Changes the flag alone: the texts and the application's name stay as they are.
void SetKioskMode(bool on) { gMode.actif = on; }
const char* GetNomPeltrane() { return gMode.nom; }
const char* GetDossierPeltrane() { return gMode.dossier; }
const char* GetScriptPeltrane() { return gMode.script; }

int16_t LitFichierPeltrane(const char* path) {
  bool refuse = false;
  FILE* f = OpenProtectedFile(path, &refuse);
  if (f == nullptr) return refuse ? kPeltraneRefuse : kPeltraneAbsent;
  // The reads stop at the first line that fails, so the texts after it keep what they held before
  // the call. The file is closed before the result is judged.
  const bool ok = LitLigne(f, gMode.nom) && LitLigne(f, gMode.dossier) && LitLigne(f, gMode.script);
  std::fclose(f);
  return ok ? kPeltraneLu : kPeltraneLigneVide;
}

bool LitReglagesPeltrane() {
  char chemin[kIxelPathBufferSize + 32];
  CheminReglages(chemin, sizeof chemin);
  switch (LitFichierPeltrane(chemin)) {
    case kPeltraneAbsent:
      return false;
    case kPeltraneRefuse:
      // Only a file that no other user can change may turn the program into another one.
      std::printf("Peltrane settings ignored: writable by other users [%s]\n", chemin);
      return false;
    case kPeltraneLigneVide:
      IxelErreur("Can't read Peltrane settings [%s]\n", chemin);
      // Does not return, so control can't run on into the default case, which is reached for a
      // file read in full.
      EchecPeltrane();
    default:
      break;
  }
  gMode.actif = true;
  std::printf("**** Peltrane enabled ****\n");
  // The blanks are put in before the name is copied to the identity and the window title, so
  // "My_Tool" appears as "My Tool" everywhere.
  for (char* p = gMode.nom; *p; ++p)
    if (*p == '_') *p = ' ';
  ApplicationIdentity* identite = GetApplicationIdentity();
  std::snprintf(identite->name, sizeof identite->name, "%s", gMode.nom);
  std::snprintf(identite->windowTitle, sizeof identite->windowTitle, "%s", gMode.nom);
  identite->interfaceOption = 0;
  identite->translateDropPositions = 0;
  SetApplicationName(identite->name);
  // The mode's sound takes the post-processing defaults, PostProcess.cfg unread.
  LitPostProcessCfg(false);
  return true;
}

bool CheminDossierPeltrane(char* out, size_t size) {
  if (out == nullptr || size < 2) return false;
  char app[kIxelPathBufferSize] = "";
  int n;
  // With '*' the rest of the line is appended to the application folder: "*Scripts" gives that
  // folder followed by "Scripts".
  if (gMode.dossier[0] == '*') {
    GetApplicationFolder(app);
    n = std::snprintf(out, size, "%s%s", app, gMode.dossier + 1);
  } else {
    n = std::snprintf(out, size, "%s", gMode.dossier);
  }
  // One more byte is kept free for the slash that may be added: with size 10 a text of 8
  // characters passes and one of 9 is refused. A text cut by snprintf fails the same test.
  if (n < 0 || static_cast<size_t>(n) + 1 >= size) return false;
  EnsureTrailingSlash(out);
  return true;
}

// Least form: the embedded player's engine settings and the "Common" font set are not set up (no
//   operation is named for either).
int16_t LaunchPeltrane() {
  if (!gMode.actif) return 0;
  const uint64_t debut = ElapsedMilliseconds();
  LitFichierReglages(kReglagesHardware);
  ChoisitReglagesDigit(44100, 16, 64);
  // Departs from switching the scripts' file-access control off: the mode's script keeps it.
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.BulleAideActive = 0;
  r.Autoload = 0;
  r.VocalithActivate = 0;
  r.NoteAmericaine = 1;

  char dossier[kIxelPathBufferSize];
  PushPath("LaunchPeltrane");
  if (!CheminDossierPeltrane(dossier, sizeof dossier) || !ChangeToFolderPath(dossier)) {
    char courant[kIxelPathBufferSize] = "";
    GetCurrentDirPath(courant, sizeof courant);
    IxelErreur("Can't set Peltrane Path [%s] in path [%s]\n", dossier, courant);
    EchecPeltrane();
  }
  MenusPeltrane();
  RemplitNomsNotes();
  InitGraphicSetup(GetGraphicSetupCourant());
  r.UseSystemFileSelectors = 0;
  r.FileSelectorUsePreview = 0;
  r.FileSelectorComputeForeignIcons = 0;
  r.FileSelectorComputeDuration = 0;
  std::printf("LaunchPeltrane:[%s in %s]\n", gMode.script, dossier);
  WindowPtr script = OpenScriptByName(gMode.script, -1, -1);
  if (script == nullptr) {
    std::printf("Can't launch peltrane  [%s]\n", gMode.script);
    EchecPeltrane();
  }
  std::printf("Peltrane init time %f ms\n", static_cast<double>(ElapsedMilliseconds() - debut));
  while (IsScriptFloatingWindow(GetWindowListHead())) RunEventLoopOnce(nullptr);
  // Reached when the window at the head of the list is no longer a script's floating window;
  // closing the script therefore ends the program.
  EndUsageStats();
  PopPath("LaunchPeltrane");
  std::fflush(stdout);
  std::exit(0);
}

void RappelMenuPeltrane(int32_t choice) {
  int16_t menu = 0, item = 0;
  DecomposeChoixMenu(choice, &menu, &item);
  // The process ends here only if QuitRequest agrees; a refusal continues like any other choice.
  if (menu == kMenuFichier && item == 1 && QuitRequest()) std::exit(0);
  // This mode's bar has no window list, so this does nothing unless one is added.
  ReconstruitMenuFenetres();
}

// Least form: no sound bank of its own (version 0).
int16_t VersionBasePeltrane() { return 0; }

int32_t ResetModeUnique() {
  // Clears the mode's own record; the application name and identity set by LitReglagesPeltrane are
  // not put back.
  gMode = EtatModeUnique{};
  return 0;
}
