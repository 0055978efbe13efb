#include "app/shell/Sortie.h"

#include "app/palettes/InstallationPalettes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "script/objects/ScriptDialog.h"
#include "script/tools/ScriptWindows.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/prefs/Reglages.h"
#include "app/shell/Alertes.h"
#include "app/shell/Demarrage.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/ModeUnique.h"
#include "app/shell/Reconnaissance.h"
#include "app/editing/SaisieClavier.h"
#include "app/shell/Shell.h"
#include "jukebox/FenetreAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/JeuAuxiliaire.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/utils/FichiersTemporaires.h"
#include "jukebox/AlbumDat.h"
#include "jukebox/FichierAlbum.h"
#include "online/search/FenetreRecherche.h"
#include "online/web/RequeteWeb.h"
#include "player/FenetreTutoriels.h"
#include "toolkit/events/IxelStartup.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr char kMarqueurDemarrage[] = "TessoStartupErr.txt";
constexpr char kMarqueurCrash[] = "TessCrsh.txt";
constexpr char kFichierStat[] = "Tessaro.stat";
constexpr int16_t kAlerteReinitialise = 129;
constexpr int16_t kQuestionAlbums = 501;

// The launch and crash counts of the usage-time file (the times are the engine's counters).
struct EtatUtilisation {
  uint16_t lancements = 0;
  uint16_t crashs = 0;
};
EtatUtilisation gUtilisation;

// The settings a reset deletes, in order.
constexpr const char* kReglages[] = {
    "ALBUM.DAT",          "ACCGUIT.TMP",     "Pattern.Dat",     "Digit.cfg",          "InputDigit.cfg",
    "PostProcess.cfg",    "GENERAL.CFG",     "AUTOLOAD.CFG",    "Palettes.cfg",       "default.kbd",
    "Token.cfg",          "Langue.cfg",      "chemins.cfg",     "Modeles.cfg",        "Staves.cfg",
    "Patterns.cfg",       "PredefFx.cfg",    "PredefPalettes.cfg", "fonduserpalette.img", "PredefModeleBatt.cfg",
    "fondmixer.img",      "PredefVocalis.cfg", "SoundBase.cfg", "PathBase.cfg",       "PathUser.cfg",
    "Accordeon.def",      "Harmonica.def",   "Guitare.def"};

// In the single-document mode the file is named after the mode's name.
const char* NomFichierStat() {
  // Stays across resets: filled on each call that returns it.
  static char nom[300];
  if (!IsKioskModeOn()) return kFichierStat;
  std::snprintf(nom, sizeof nom, "%s.stat", GetNomPeltrane());
  return nom;
}

// Today's date in English: "Friday, December 18, 2026".
void TexteDate(char* out, size_t size) {
  static const char* const kJours[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMois[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  std::time_t t = std::time(nullptr);
  std::tm d{};
  localtime_r(&t, &d);
  std::snprintf(out, size, "%s, %s %d, %d", kJours[d.tm_wday % 7], kMois[d.tm_mon % 12], d.tm_mday, d.tm_year + 1900);
}

// A file of the current folder made anew: an old one (or whatever stands at its name) is
// removed, then the name is created exclusively, so that nothing planted there is followed.
FILE* CreeNeuf(const char* name) {
  DeleteFileByPath(name);
  return CreateFileExclusive(name);
}

void EcritMarqueur(const char* name) {
  FILE* f = CreeNeuf(name);
  if (f == nullptr) return;
  char date[96];
  TexteDate(date, sizeof date);
  std::fputs(date, f);
  std::fclose(f);
}

void Reinitialise() {
  for (const char* nom : kReglages) DeleteFileByPath(nom);
  char modele[64];
  NomDernierModele(modele);
  DeleteFileByPath(modele);
  if (ConfirmeMessage(kQuestionAlbums)) SupprimeFichiersAlbum();
  DeleteFileByPath("SetupTheme.cfg");
  DeleteFileByPath("accguit.dat");
  EffaceCommandeReconnaissance();
  SwitchLanguage(-1);
  PushPath("GardeDemarrage");
  if (VaDossierModeles() == noErr) DeleteFileByPath(modele);
  PopPath("GardeDemarrage");
}

}  // namespace

void GardeDemarrage() {
  PushPath("GardeDemarrage");
  if (VaDossierUtilisateur() == noErr) {
    if (IsRegularFile(kMarqueurDemarrage)) {
      DeleteFileByPath("TPRINT64.PRM");
      if (AlerteRessource(kAlerteReinitialise) == 2) Reinitialise();
    }
    EcritMarqueur(kMarqueurCrash);
    EcritMarqueur(kMarqueurDemarrage);
  }
  PopPath("GardeDemarrage");
}

void FinDemarrage() { SupprimeFichierApplication(kMarqueurDemarrage); }
void EffaceMarqueurCrash() { SupprimeFichierApplication(kMarqueurCrash); }

void LitInfoGeneralesApplication() {
  uint32_t total = 0, active = 0;
  uint16_t lancements = 0, crashs = 0;
  bool lu = false;
  // The fields are read by the file's size: 8 bytes hold no active time.
  if (FILE* f = OuvreFichierApplication(NomFichierStat(), "rb")) {
    uint8_t octets[12] = {};
    const size_t n = std::fread(octets, 1, sizeof octets, f);
    std::fclose(f);
    lu = true;
    if (n >= 4) std::memcpy(&total, octets, 4);
    if (n >= 6) std::memcpy(&lancements, octets + 4, 2);
    if (n >= 8) std::memcpy(&crashs, octets + 6, 2);
    if (n >= 12)
      std::memcpy(&active, octets + 8, 4);
    else
      active = total;
    lancements++;
  }
  if (!lu || total < 10) {
    int32_t secondes = 0;
    GetUsageStats(&secondes, nullptr, nullptr);
    total = active = static_cast<uint32_t>(secondes > 0 ? secondes : 0);
  } else {
    int32_t execs = 0, fins = 0;
    GetUsageStats(nullptr, &execs, &fins);
    lancements = static_cast<uint16_t>(execs);
    crashs = static_cast<uint16_t>(fins);
  }
  SetTempsCumules(total, active);
  CompteTempsUtilisation(nullptr);  // the running time counts from here
  gUtilisation.lancements = lancements;
  gUtilisation.crashs = crashs;
}

int16_t InfoUtilisation(uint32_t* total, uint32_t* active, uint16_t* launches, uint16_t* crashes) {
  GetTempsCumules(total, active);
  if (launches) *launches = gUtilisation.lancements;
  if (crashes) *crashes = gUtilisation.crashs;
  return 1;
}

void SauveInfoGeneralesApplication() {
  EcritJournal("SauveInfoGeneralesApplication");
  uint32_t total = 0, active = 0;
  uint16_t lancements = 0, crashs = 0;
  InfoUtilisation(&total, &active, &lancements, &crashs);
  PushPath("SauveInfoGeneralesApplication");
  if (VaDossierUtilisateur() == noErr) {
    if (FILE* f = CreeNeuf(NomFichierStat())) {
      uint8_t octets[12];
      std::memcpy(octets, &total, 4);
      std::memcpy(octets + 4, &lancements, 2);
      std::memcpy(octets + 6, &crashs, 2);
      std::memcpy(octets + 8, &active, 4);
      std::fwrite(octets, 1, sizeof octets, f);
      std::fclose(f);
    }
  }
  PopPath("SauveInfoGeneralesApplication");
}

void ExitApplication() {
  QuittePalettes();
  SauveInfoGeneralesApplication();
  FermeEntreeMidiSaisie();
  LibereFichiersTemporaires();
  if (!IsKioskModeOn()) {
    SaveScriptGUISettings();
    SauveEnregistrementImpression();
    SauveAlbumDat();
    VideRaccourcis();
    EcritCheminsCfg();
  }
  EffaceMarqueurCrash();
  CloseApplicationWindow();
  EcritJournal("ExitApplication");
}

namespace {

// Asks about a changed script: true when it was saved or its changes are to be dropped.
bool ConfirmeFermetureScript(ScriptWindowRecord* script) {
  if (!script->modified || !script->editable || script->folderPath[0] == 0) return true;
  const int16_t answer = DemandeSauvegarde(script->dialog ? &script->dialog->window : nullptr, script->fileName);
  if (answer == 2) return false;
  return answer != 1 || SaveScriptWindow(script);
}

}  // namespace

bool FermeFenetreScript(ScriptWindowRecord* script) {
  if (script == nullptr) return true;
  if (!ConfirmeFermetureScript(script)) return false;
  DisposeScriptWindow(script);
  return true;
}

namespace {

bool FermeToutesFenetresSansSurvol() {
  StoppeLecture(1, 0);
  // The hidden score a tutorial frame plays goes first: the windows below would free it
  // behind its owner's back.
  FermeDocumentAuxiliaire();
  // Score windows from the front to the back, hidden ones too, each with its save question.
  for (int n = 0; n < 10000; ++n) {
    WindowPtr w = GetWindowListHead();
    while (w != nullptr && DocumentDeFenetre(w) == nullptr) w = w->nextWindow;
    if (w == nullptr) break;
    DocumentPartition* doc = DocumentDeFenetre(w);
    if (!AutoriseFermetureDocument(doc) || DemandeFermeture(doc) != 1) return false;
    if (IsWindowInList(w)) break;
  }
  // The jukebox asks about its changed list and keeps its area and last list.
  if (!FermeJukeBox()) return false;
  FermeAlbum();
  // The online search keeps its settings and area.
  FermeFenetreRecherche();
  // The palettes save their layout and close their own windows first.
  QuittePalettes();
  // The script windows keep their rectangles for the next start, then close; a changed
  // script is saved, or left, as the user says.
  for (ScriptWindowRecord* s = FirstScriptWindow(); s != nullptr; s = s->next)
    if (s->modified && s->editable && s->folderPath[0] != 0 && !ConfirmeFermetureScript(s)) return false;
  SaveScriptGUISettings();
  CloseAllScriptFloatingWindows();
  CloseAllScriptWindows();
  // The tutorials window saves its area and marks.
  FermeFenetreTutoriels();
  for (int n = 0; n < 10000; ++n) {
    WindowPtr w = FrontWindow();
    if (w == nullptr) break;
    DisposeWindow(w);
  }
  return true;
}

}  // namespace

// Hover highlighting is off while the windows close, back as it was when the user cancels.
bool FermeToutesFenetres() {
  const Boolean survol = IsHoverHighlighting();
  SetHoverHighlighting(false);
  if (FermeToutesFenetresSansSurvol()) return true;
  SetHoverHighlighting(survol);
  return false;
}

int32_t ResetSortie() {
  gUtilisation = EtatUtilisation{};
  return 0;
}

std::string AdressePageTelechargement() {
  char serveur[1024] = "";
  GetPrefString("Support", "DownloadPage", "", serveur, sizeof serveur);
  if (serveur[0] == 0) GetServeurWeb(serveur, sizeof serveur);
  std::string adresse = serveur;
  while (!adresse.empty() && adresse.back() == '/') adresse.pop_back();
  if (adresse.compare(0, 8, "https://") != 0 || adresse.size() < 9) return std::string();
  return adresse + "/cgi-bin/download.pl?prod=" + GetCodeCourtEdition() + "&lang=" + (LangueProgramme == 0 ? "FR" : "EN");
}

void QuitterPourMiseAJour() {
  const std::string adresse = AdressePageTelechargement();
  if (!adresse.empty()) OpenURL(adresse.c_str());
  FinDemarrage();
  EffaceMarqueurCrash();
  std::exit(0);
}
