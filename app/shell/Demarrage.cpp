#include "app/shell/Demarrage.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/CommandesMesures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/palettes/Dock.h"
#include "online/index/RobotQuintle.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/TexteAide.h"
#include "app/prefs/ChoixModeles.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/prefs/Reglages.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/shell/ApplicationIdentity.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/MessageCourrier.h"
#include "app/shell/Evenements.h"
#include "app/shell/EvenementsHautNiveau.h"
#include "app/shell/FenetresDocuments.h"
#include "online/search/FenetreRecherche.h"
#include "online/updates/MiseAJour.h"
#include "player/FenetreTutoriels.h"
#include "player/GluePlayer.h"
#include "workspace/Workspace.h"
#include "app/shell/HistoriqueFichiers.h"
#include "app/shell/Menus.h"
#include "app/shell/ModeUnique.h"
#include "app/shell/RechercheAide.h"
#include "app/shell/Reconnaissance.h"
#include "app/editing/SaisieClavier.h"
#include "app/shell/Secours.h"
#include "app/shell/Shell.h"
#include "app/shell/Sortie.h"
#include "app/editing/ToucheSensitive.h"
#include "dialogs/selector/FileSelector.h"
#include "app/shell/MenuBasesSons.h"
#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/files/ScoreFiles.h"
#include "toolkit/sound/IxelSeqFake.h"
#include "engine/playback/Playback.h"
#include "engine/audio/ExportVideo.h"
#include "engine/chords/NotesAccords.h"
#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/dialogs/common/RemplacementPolices.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/FichiersASupprimer.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/FenetresAutoload.h"
#include "engine/files/ModeRecherche.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/Lecteur.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/drawing/Ecrans.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "script/objects/ScriptDialog.h"
#include "script/EtatScript.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/events/IxelStartup.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "voice/Voice.h"
#include "dialogs/scrap/EchangePressePapiers.h"
#include "jukebox/AlbumDat.h"
#include "jukebox/FenetreAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "script/JournalScript.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"

namespace {

constexpr int16_t kCurseurDemarrage = 7;
constexpr int16_t kCurseurFleche = 40;
constexpr int16_t kQuestionRapportCrash = 699;
constexpr int16_t kQuestionRestaure = 637;
constexpr uint32_t kVersionNative = 0x9960;
constexpr char kOptionEntreeMidi[] = "-entreemidi";
constexpr char kOptionSortieMidi[] = "-sortiemidi";
constexpr char kOptionSortieFichier[] = "-sortiefichier";

struct EtatDemarrage {
  int32_t numeroQuintle = 0;
  char messageDossiers[512] = "";
};
EtatDemarrage gDemarrage;
void ResetEtatDemarrage() { gDemarrage = EtatDemarrage{}; }
[[maybe_unused]] const bool kEtatDemarrageReset = RegisterStateReset(StateLayer::kUpper, ResetEtatDemarrage);

double SecondesDepuis(uint64_t debut) { return static_cast<double>(ElapsedMilliseconds() - debut) * 0.001; }

// The connection to the display comes first: without one the start ends before any file
// of the user's folders is made.
void PrepareAffichage() {
  char essaye[256];
  if (ConnectToDisplay(essaye, sizeof essaye)) return;
  if (essaye[0]) std::fprintf(stderr, "Tessaro: cannot open the X display \"%s\".\n", essaye);
  else std::fprintf(stderr, "Tessaro: cannot open the X display: DISPLAY is not set.\n");
  std::exit(kSortiePasDAffichage);
}

// The start cannot go on: the message on standard error and a status that says so.
[[noreturn]] void Abandonne(int status, const char* message) {
  std::fprintf(stderr, "Tessaro: %s\n", message);
  std::exit(status);
}

void AlerteDemarrage(const char* texte) { Avertissement(nullptr, 0, texte); }

// The language kit's alerts come during the start: the text goes to standard error too, so
// that a start that ends for want of a kit says why.
void AlerteLangue(const char* texte) {
  std::fprintf(stderr, "Tessaro: %s\n", texte ? texte : "");
  AlerteDemarrage(texte);
}

void ComposeMessage(int16_t number, const char* argument, char* out, size_t size) {
  ComposeTexteMessage(GetChaineMessage(number), argument, out, size);
}

void AlerteFichiers(int16_t number, const char* argument) {
  char texte[2048];
  ComposeMessage(number, argument, texte, sizeof texte);
  Avertissement(nullptr, 0, texte);
}

bool QuestionFichiers(int16_t number, const char* argument) {
  char texte[2048];
  ComposeMessage(number, argument, texte, sizeof texte);
  return ConfirmeTexte(nullptr, 0, texte) != 0;
}

// The first run's language chooser was left: the user ends the program.
void QuitteSansLangue() { std::exit(0); }

// A script editor's record: its file and folder, its kind as the state; false for a script
// window without a file or whose path the record cannot hold whole.
bool ScriptAutoload(WindowPtr fenetre, FenetreAutoload* f) {
  ScriptWindowRecord* script = IsScriptWindow(fenetre) ? ScriptWindowOfDialog(GetDialogFromWindow(fenetre)) : nullptr;
  if (script == nullptr || script->fileName[0] == 0 || script->folderPath[0] == 0) return false;
  const std::string dossier = std::string(script->folderPath) + "/";
  const std::string chemin = dossier + script->fileName;
  if (chemin.size() >= sizeof f->chemin) return false;
  f->genre = kAutoloadScript;
  f->etat = static_cast<int16_t>(script->kind);
  std::memcpy(f->chemin, chemin.c_str(), chemin.size() + 1);
  std::memcpy(f->cheminDossier, dossier.c_str(), dossier.size() + 1);
  return true;
}

// A script floating window's record: its interface file, its folder and the window's top-left
// corner; false when the file is not found again or the record cannot hold its path whole.
bool ScriptFlottantAutoload(WindowPtr fenetre, FenetreAutoload* f) {
  ScriptDialog* d = GetFloatingWindowDialog(fenetre);
  if (d == nullptr || d->fileName[0] == 0 || d->folderPath[0] == 0) return false;
  std::string chemin;
  for (const char* extension : {".vof", ".VOF"}) {
    chemin = std::string(d->folderPath) + d->fileName + extension;
    if (IsRegularFile(chemin.c_str())) break;
  }
  const size_t dossier = strnlen(d->folderPath, sizeof d->folderPath);
  if (!IsRegularFile(chemin.c_str()) || chemin.size() >= sizeof f->chemin || dossier >= sizeof f->cheminDossier)
    return false;
  Rect aire{};
  GetScriptDialogArea(d, &aire);
  f->genre = kAutoloadScriptFlottant;
  f->h = aire.left;
  f->v = aire.top;
  std::memcpy(f->chemin, chemin.c_str(), chemin.size() + 1);
  std::memcpy(f->cheminDossier, d->folderPath, dossier + 1);
  return true;
}

// A recorded floating window opened again, its top-left corner where it was.
void OuvreScriptFlottantAutoload(const char* path, int16_t h, int16_t v) {
  if (WindowPtr w = OpenScriptFloatingWindow(path)) MoveWindow(w, h, v, false);
}

// The windows a quit records, back-most first: the score windows with their files and folders,
// the jukebox and album, the help and online search windows, the script editors and the script
// floating windows.
int32_t FenetresAutoloadOuvertes(FenetreAutoload* out, int32_t max) {
  std::vector<WindowPtr> fenetres;
  for (WindowPtr w = FrontWindow(); w != nullptr; w = w->nextWindow) fenetres.push_back(w);
  int32_t n = 0;
  for (auto it = fenetres.rbegin(); it != fenetres.rend() && n < max; ++it) {
    FenetreAutoload f{};
    if (IsFenetreJukebox(*it)) {
      f.genre = kAutoloadJukebox;
    } else if (IsAlbumWindow(*it)) {
      f.genre = kAutoloadAlbum;
    } else if (IsScriptFloatingWindow(*it)) {
      if (!ScriptFlottantAutoload(*it, &f)) continue;
    } else if (IsFenetreRechercheAide(*it)) {
      f.genre = kAutoloadRecherche;
    } else if (EstFenetreRechercheEnLigne(*it)) {
      f.genre = kAutoloadQuintle;
    } else if (IsScriptWindow(*it)) {
      if (!ScriptAutoload(*it, &f)) continue;
    } else {
      DocumentPartition* doc = EstFenetreDocumentPrincipal(*it) ? DocumentDeFenetre(*it) : nullptr;
      if (doc == nullptr) continue;
      // A path the record cannot hold whole is left out rather than cut.
      const std::string chemin(doc->path, strnlen(doc->path, sizeof doc->path));
      if (chemin.size() >= sizeof f.chemin) continue;
      f.genre = kAutoloadDocument;
      f.visible = IsWindowVisible(*it);
      std::memcpy(f.chemin, chemin.c_str(), chemin.size() + 1);
      const std::string dossier = chemin.substr(0, chemin.rfind('/') + 1);
      std::memcpy(f.cheminDossier, dossier.c_str(), dossier.size() + 1);
    }
    out[n++] = f;
  }
  return n;
}

// A recorded score reopened in a window of its own; none is left when it does not load.
bool OuvreDocumentAutoload(const char* path) {
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return false;
  if (!OuvreDocumentFichier(doc, path)) {
    DemandeFermeture(doc);
    return false;
  }
  MarqueDocumentSauve(doc);
  return true;
}

}  // namespace

void ComposeTexteMessage(const char* message, const char* argument, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const char* texte = message ? message : "";
  const char* arg = argument ? argument : "";
  // A text of the kit is a format only when it holds exactly one "%s".
  if (FormatConforme(texte, "s")) std::snprintf(out, size, texte, arg);
  else if (*arg == 0) std::snprintf(out, size, "%s", texte);
  else std::snprintf(out, size, "%s%s%s", texte, *texte ? " " : "", arg);
}

void TraceDeveloppeur(const char*) {}

void InstalleRappelsDemarrage() {
  SetUsableScreenProc(RectEcranUtileFenetre);
  InstallClipboardExchange(ImporteTexteSysteme, ExporteTexteSysteme);
  RappelsLangue langue = MembresInstalles<RappelsLangue>(TableRappelsLangue());
  langue.alerteTexte = AlerteLangue;
  langue.quitte = QuitteSansLangue;
  langue.installeMenus = [] { InstalleMenus(); };
  langue.ajustePolicesLangue = ChangeLangueStylesPref;
  // The bank's names and cache follow the language.
  langue.reinitBaseSons = [] {
    ReinitialiseBaseDeSon();
    ConstruitMenuBases();
  };
  InstalleRappelsLangue(langue);
  RappelsFichiers fichiers = Rappels();
  fichiers.alerte = AlerteFichiers;
  fichiers.question = QuestionFichiers;
  InstalleRappelsFichiers(fichiers);
  RappelsAutoload autoload{};
  autoload.fenetres = FenetresAutoloadOuvertes;
  autoload.ouvreDocument = OuvreDocumentAutoload;
  autoload.ouvreFenetre = [](int16_t genre) {
    if (genre == kAutoloadJukebox) DoOuvreJukeBox("", false);
    if (genre == kAutoloadAlbum) OuvreAlbum();
    if (genre == kAutoloadRecherche) OuvreRechercheAide(FrontNonFloatingWindow());
    if (genre == kAutoloadQuintle) RechercheMelodieSelection(FrontNonFloatingWindow());
  };
  autoload.ouvreScript = [](const char* path, int16_t etat) { OpenScriptEditorWindow(path, etat, true); };
  autoload.ouvreScriptFlottant = OuvreScriptFlottantAutoload;
  autoload.actualiseMenus = MetAJourMenus;
  autoload.transfertReconnaissance = VerifieCommandeReconnaissance;
  InstalleRappelsAutoload(autoload);
}

int32_t GetNumeroQuintle() { return gDemarrage.numeroQuintle; }

bool LitLigneCommande(int argc, char** argv) {
  if (argc <= 1 || argv == nullptr || argv[1] == nullptr || std::strncmp(argv[1], "-quintle", 8) != 0) return false;
  SwitchLanguage(1);
  SetModeQuintle(true);
  gDemarrage.numeroQuintle = argc > 2 && argv[2] ? static_cast<int32_t>(std::strtol(argv[2], nullptr, 10)) : 0;
  SetIntervalleQuintle(gDemarrage.numeroQuintle);
  return true;
}

namespace {
// Takes "option VALUE" out of argv (argc lowered); the value, or null when the option is not
// there. An option without its value is taken out alone.
const char* PrendOption(int* argc, char** argv, const char* option) {
  if (argc == nullptr || argv == nullptr) return nullptr;
  for (int i = 1; i < *argc; ++i) {
    if (argv[i] == nullptr || std::strcmp(argv[i], option) != 0) continue;
    const int pris = i + 1 < *argc ? 2 : 1;
    const char* valeur = pris == 2 ? argv[i + 1] : "";
    for (int j = i; j + pris <= *argc; ++j) argv[j] = argv[j + pris];
    *argc -= pris;
    return valeur;
  }
  return nullptr;
}
}  // namespace

void PrendOptionEntreeMidi(int* argc, char** argv) {
  const char* path = PrendOption(argc, argv, kOptionEntreeMidi);
  if (path != nullptr && path[0] != 0) OuvreEntreeMidiScriptee(path);
}

void PrendOptionSortieMidi(int* argc, char** argv) {
  const char* path = PrendOption(argc, argv, kOptionSortieMidi);
  if (path == nullptr || path[0] == 0) return;
  // -entreemidi may have installed the test sequencer already.
  if (GetSeqApi() == AlsaSeqApi()) InstalleSeqFakeTest();
  SeqFakeSetFichier(path);
  // MIDI output 1 plays to the test port unless the hardware settings name another device.
  SlotPeripherique sortie{};
  PeripheriquesConfiguration(4, &sortie);
  if (sortie.internalName[0] == 0) SetPeripheriqueConfiguration(4, "Tessaro Test:Port 0", "128:0");
}

namespace {
// "-quintle" and its number, taken out of the command line before it is handed on.
char* gArgsQuintle[3] = {nullptr, nullptr, nullptr};
int gNbArgsQuintle = 0;
[[maybe_unused]] const bool kDemarrageNbArgsQuintleReset = RegisterStateReset(StateLayer::kUpper, [] {
  for (char*& a : gArgsQuintle) a = nullptr;
  gNbArgsQuintle = 0;
});
}  // namespace

void PrendOptionQuintle(int* argc, char** argv) {
  gNbArgsQuintle = 0;
  if (argc == nullptr || *argc <= 1 || argv == nullptr || argv[1] == nullptr || std::strncmp(argv[1], "-quintle", 8) != 0)
    return;
  gArgsQuintle[0] = argv[0];
  gArgsQuintle[1] = argv[1];
  int pris = 1;
  if (*argc > 2 && argv[2] != nullptr && argv[2][0] != 0 && std::strspn(argv[2], "0123456789") == std::strlen(argv[2])) {
    gArgsQuintle[2] = argv[2];
    pris = 2;
  }
  gNbArgsQuintle = pris + 1;
  for (int j = 1; j + pris <= *argc; ++j) argv[j] = argv[j + pris];
  *argc -= pris;
}

void PrendOptionSortieFichier(int* argc, char** argv) {
  const char* path = PrendOption(argc, argv, kOptionSortieFichier);
  if (path != nullptr && path[0] != 0) SetSortieDigitFichier(path);
}

bool AfficheAideOptions(int argc, char** argv) {
  bool aide = false;
  for (int i = 1; i < argc && argv != nullptr; ++i)
    if (argv[i] != nullptr && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0))
      aide = true;
  if (!aide) return false;
  std::printf(
      "Usage: tessaro [options] [file...]\n"
      "  --help              this text\n"
      "Options for test runs:\n"
      "  -entreemidi FILE    the raw MIDI bytes appended to FILE come in on the test\n"
      "                      sequencer's port 128:1, the MIDI input\n"
      "  -sortiemidi FILE    a test sequencer stands in for the MIDI devices (port 128:0,\n"
      "                      \"Tessaro Test:Port 0\"); every event sent is appended to FILE\n"
      "  -sortiefichier FILE the synthesizer's output is written to the WAV file FILE, in\n"
      "                      time as a sound device plays it\n");
  return true;
}

int DemarreApplication(int argc, char** argv) {
  uint64_t debut = ElapsedMilliseconds();
  PrepareAffichage();
  SetScriptLogSink(AppendScriptLogLine);
  bool kiosque = LitReglagesPeltrane();
  if (!kiosque) InstallCrashHandlers(EmergencySave);
  InstallCrashReportSender(EnvoieRapportCrash);
  InitToolkitEtMoteur();
  // The run's time counts from its start, not from the machine's.
  StartUsageStats();
  LitInfoGeneralesApplication();
  bool quintle = gNbArgsQuintle > 0 ? LitLigneCommande(gNbArgsQuintle, gArgsQuintle) : LitLigneCommande(argc, argv);
  if (!quintle && !kiosque) GardeDemarrage();
  if (!kiosque) EcritFichierLienReconnaissance();
  std::atexit(ExitApplication);
  std::printf("*** Ostinel Starting time : %f secs\n", SecondesDepuis(debut));
  std::fflush(stdout);
  DemarreMoteur();
}

void InitToolkitEtMoteur() {
  PrepareAffichage();
  // The toolkit's own settings file (the online services' server among them) is read from now on.
  InitPrefFilePath();
  char dossier[kIxelPathBufferSize];
  if (GetApplicationFolder(dossier)) ChangeToFolderPath(dossier);
  int16_t etat = InitDossiersInstallation(gDemarrage.messageDossiers, sizeof gDemarrage.messageDossiers);
  if (etat == kDossiersOK || etat == kIdentifiantInstallationVide) InitCheminDigitUser();
  // A missing install folder is told once the language kit is open; the start goes on.
  if (etat == kDossierInstallationManquant) etat = kDossiersOK;
  else gDemarrage.messageDossiers[0] = 0;
  if (etat == kIdentifiantInstallationVide) Abandonne(kSortieDossiers, "The installation identifier is empty.");
  if (etat != kDossiersOK) Abandonne(kSortieDossiers, "The installation folders cannot be used.");
  SetFileSelectorSetupPath();
  LitFichierReglages(kReglagesTheme);

  StartToolkitResources();
  const ApplicationIdentity* identite = GetApplicationIdentity();
  InstallWindowHooks(identite->interfaceOption != 0);
  IxelInitGraphics(nullptr, 0);
  InitFontNumberPreferences();
  InitFontTable();
  InitMenus();
  UpdateMenuBarHeight();
  TEInit();
  InitDialogs();
  SetRandomSeed(static_cast<int32_t>(TickCount()));
  InstallThemes();
  InitThemes();
  SetCursorById(kCurseurDemarrage);
  InstalleEvenementsHautNiveau();

  CreeOffscreenPartage();
  LitReglagesImpression();
  SupprimeFichiersListes();
  if (!OuvreRessourcesApplication())
    Abandonne(kSortieRessources, "a resource file of the program is missing; please reinstall the program.");
  if (!IsKioskModeOn() && !OuvreRessourcesLangueDemarrage()) {
    // The Part's end is an orderly exit with status 0; a start that could not run says so.
    Abandonne(kSortiePasDeKit, "no language kit found.");
  }
  if (gDemarrage.messageDossiers[0]) AlerteDemarrage(gDemarrage.messageDossiers);
  ChargePolicesTrueType();
  InitPoliceMusicale();
  if (!IsKioskModeOn()) ChargeJeux();
  ChargeRemplacementPolices();
  UseRessourcesLangue();
  RemplitNomsNotes();
  MesureBarreNavigation();
  VaDossierDepart();
}

void SetFileSelectorSetupPath() {
  char dossier[kIxelPathBufferSize];
  PushPath("");
  const bool trouve = VaDossierPreferences() == noErr && GetCurrentFolderPath(dossier);
  PopPath("");
  if (!trouve) return;
  char chemin[kIxelPathBufferSize + 32];
  const size_t n = std::strlen(dossier);
  std::snprintf(chemin, sizeof chemin, "%s%sKelvoFSTessaroSetup.txt", dossier, n > 0 && dossier[n - 1] == '/' ? "" : "/");
  SetSelectorSettingsPath(chemin);
}

void NomDernierModele(char* buffer) {
  if (buffer) std::snprintf(buffer, 64, "%s%03lx%s", "LastDefinedModel", static_cast<unsigned long>(kVersionNative), ".vor");
}

int16_t ChoisitAttenteDe(const EtatAttente& e) {
  int16_t attente = 5;
  if (e.joue && e.chantEnRendu) attente = 0;
  else if (e.joue && e.centrePosMusique && e.defilement && !e.vueMode1) attente = 0;
  else if (e.joue && e.montrePosMusique) attente = 1;
  else if (e.mixeurOuScript && e.applicationActive) attente = 1;
  else if (e.jukeboxJoue) attente = 1;
  else if (e.boutonSouris) attente = 0;
  else if (e.dockDefile) attente = 0;
  if (e.ecouteNotes) attente = 0;
  return attente;
}

int16_t ChoisitAttente() {
  EtatAttente e{};
  DocumentPartition* joue = GetPartitionCourante();
  PartitionHandle partition = joue ? joue->currentScore : nullptr;
  e.joue = joue != nullptr;
  e.chantEnRendu = partition != nullptr && PartitionEnRenduChant(partition);
  e.centrePosMusique = GetCentrePosMusique() != 0;
  e.defilement = GetEtatDefilement();
  e.vueMode1 = partition != nullptr && IsVueMode1(partition);
  e.montrePosMusique = IsMontrePosMusique();
  e.mixeurOuScript = false;  // no mixer palette and no script dialogs exist yet
  e.applicationActive = IsAppActive();
  e.jukeboxJoue = false;     // no jukebox yet
  e.boutonSouris = QueryMouseButtons() != 0;
  e.dockDefile = DockIsScrolling();
  e.ecouteNotes = EcouteNotesActive();
  // The help search runs in slices of the loop's turns: no wait between them.
  if (IsRechercheAideEnCours()) return 0;
  return ChoisitAttenteDe(e);
}

namespace {

// The video-tutorials window's hover help ('Aidm' 184) while it is the front window and the
// mouse is over it.
void AideSurvolTutoriels() {
  DialogPtr d = DialogueTutoriels();
  if (d == nullptr || FrontNonFloatingWindow() != &d->window) return;
  PortRecord* saved = CurrentPort();
  SetPort(&d->window.port);
  Point souris{};
  GetMouse(&souris);
  SetPort(saved);
  Rect tout{};
  GetWindowContentBounds(&d->window, &tout);
  OffsetRect(&tout, static_cast<int16_t>(-tout.left), static_cast<int16_t>(-tout.top));
  if (!PtInRect(souris, &tout)) return;
  ContexteDialogue ctx{};
  ctx.dialog = d;
  ctx.helpTable = GetResource(FourCC("Aidm"), kDialogueTutoriels);
  AideSurvolDialogue(&ctx);
}

// One turn: the wait, the event to its owner, the playback task, the cursor.
bool TourDeBoucle(int16_t* item) {
  EventRecord event{};
  IxelWaitEventOrTimeout(everyEvent, &event, static_cast<uint32_t>(ChoisitAttente()), nullptr);
  uint8_t fini = 0;
  DispatchEvent(&event, item, &fini);
  IdleLecture();
  FinSignalPalette();
  AfficheBulleAide();
  RedessinePalettes();
  IdleRechercheAide();
  IdleFenetreRecherche();
  IdleTutoriels();
  AideSurvolTutoriels();
  IdleScriptWindows();
  IdleScriptFloatingWindows();
  ReapEndedPrograms();
  TacheSaisieClavier();
  if (IsAppActive()) {
    ActualiseChampsNavigation(DocumentDeFenetre(FrontNonFloatingWindow()));
    VerifieModificationsDocuments();
    UpdateCurseurSouris(1);
    SurvolPalettes();
  }
  return fini == 0;
}

}  // namespace

bool RunEventLoopOnce(int16_t* item) { return TourDeBoucle(item); }

void DemarreMoteur() {
  uint64_t debut = ElapsedMilliseconds();
  EcritJournal("Starting");
  UseRessourcesLangue();
  ChargeCurseurs();
  RechargePictures();
  InitPaletteCouleurs();
  InitPreferencesDefaut();
  if (IsKioskModeOn()) {
    LaunchPeltrane();
    std::exit(0);
  }
  LitFichierReglages(kReglagesHardware);
  LitFichierReglages(kReglagesGraphicSetup);
  LitFichierReglages(kReglagesGeneral);
  VerificationDemarrage(IsCheckUpdate2());
  // The player's diagnostic log: "Log" of the "Player" settings.
  if (GetPrefInt("Player", "Log", 0) != 0) SetPlayerVerbose(true);
  InitUndoHistoryPurge();
  if (!InstalleMenus()) Abandonne(kSortieRessources, "the menu bar ('MBAR' 129) is missing; please reinstall the program.");
  LitFichierReglages(kReglagesDigit);
  ReinitialiseBaseDeSon();
  ConstruitMenuBases();
  LitFichierReglages(kReglagesInputDigit);
  LitFichierReglages(kReglagesPostProcess);
  LitFichierReglages(kReglagesAdvanMidi);
  ChargeReglagesVideo();
  ChargeNecks();
  // accguit.dat is the chord library's binary file, not a settings file.
  ChargeListeAccords();
  ChargeRaccourcisDefaut();
  InstalleRappelsSaisieEnregistrement(FermeEntreeMidiSaisie, OuvreEntreeMidiSaisie);
  OuvreEntreeMidiSaisie();
  VaDossierDepart();
  ActiveLienReconnaissance();
  MetAJourMenus();
  DrawMenuBar();
  SetCurseurNum(kCurseurFleche);
  InstallePalettes();

  if (EmergencyPresent()) {
    char secours[kIxelPathBufferSize];
    if (ConfirmeMessage(kQuestionRapportCrash) && CheminSecours(secours, sizeof secours)) {
      std::time_t t = std::time(nullptr);
      std::tm maintenant{};
      localtime_r(&t, &maintenant);
      char sujet[512];
      std::snprintf(sujet, sizeof sujet, "Crash %s %s %s (%s-%d%02d%02d-%02d%02d%02d)", "Tessaro",
                    GetApplicationIdentity()->version, "Linux", GetIdentifiantInstallation(),
                    maintenant.tm_year + 1900, maintenant.tm_mon + 1, maintenant.tm_mday, maintenant.tm_hour,
                    maintenant.tm_min, maintenant.tm_sec);
      DemandeCourrier demande;
      demande.subject = sujet;
      demande.archiveFolder = secours;
      demande.forced = true;
      demande.addReport = true;
      demande.attachmentsAllowed = true;
      demande.context = "Crash";
      DialogueCourrierSupport(demande);
    }
    // Departs from deleting the copies whatever the answer: they go only once restored or
    // discarded, and a copy that fails to load stays for the next start.
    if (ConfirmeMessage(kQuestionRestaure)) {
      EmergencyRestore();
    } else {
      EmergencyClear();
      OuvertureNormale();
    }
  } else {
    OuvertureNormale();
  }
  TraiteEvenementsEnAttente();
  OuvreDocumentVideSiRienOuvert();
  VerifieCommandeReconnaissance();
  SetEventMask(everyEvent);
  FinDemarrage();
  std::printf("*** Ostinel Init time : %f secs\n", SecondesDepuis(debut));
  std::fflush(stdout);
  for (;;) TourDeBoucle(nullptr);
}

bool AppliqueModele(DocumentPartition* doc, bool keepSettings, int32_t flags) {
  if (doc == nullptr) return false;
  bool ok = LitFichierPartition(doc, true, false, true);
  // The model's description is not the new score's remarks.
  if (doc->fichier.titles[2].text[0] == '$') doc->fichier.titles[2].text[0] = 0;
  // A score made from a model takes the preferences' engraver settings and headers.
  if (ok) PrepareDocumentModele(doc);
  doc->path[0] = 0;
  // The score made from it is new: created now, opened once, never edited, with no history.
  ChampsFichierDocument& f = doc->fichier;
  uint32_t maintenant = 0;
  GetDateTime(&maintenant);
  f.CreationDate = f.ModificationDate = maintenant;
  f.timeSpentMs = f.usageClockMs = 0;
  f.openCount = 1;
  f.historyId = 0;
  f.historySaves = 0;
  if (ok && (flags & kModeleReglagesChoisis) != 0) AppliqueReglagesModele(doc, keepSettings);
  return ok;
}

namespace {

// A native score of the current folder read into the document as a model (it keeps no path).
bool OuvreModeleDocument(DocumentPartition* doc, const char* nom, bool keepSettings, int32_t flags) {
  if (!FileExists(nom) || !OuvreFichier(nom, "rb")) return false;
  const bool ok = AppliqueModele(doc, keepSettings, flags);
  CloseFile();
  return ok;
}

}  // namespace

bool ChargeModeleDansDocument(DocumentPartition* doc) {
  char nom[64];
  NomDernierModele(nom);
  bool charge = false;
  PushPath("");
  // The user's last-defined model first, then the one shipped with the models.
  if (VaDossierModelesUtilisateur() == noErr) charge = OuvreModeleDocument(doc, nom, false, 0);
  if (!charge && VaDossierModeles() == noErr) charge = OuvreModeleDocument(doc, nom, false, 0);
  PopPath("");
  if (!charge && VaDossierDepart() == noErr) charge = OuvreModeleDocument(doc, "Piano.vor", false, 0);
  return charge;
}

bool ChargeModele(DocumentPartition* doc, const char* path, bool keepSettings, int32_t flags) {
  if (doc == nullptr || path == nullptr || !FileExists(path)) {
    char texte[1200];
    std::snprintf(texte, sizeof texte, "Le modele '%s' est introuvable.", path != nullptr ? path : "");
    Avertissement(nullptr, 0, texte);
    return false;
  }
  return OuvreModeleDocument(doc, path, keepSettings, flags);
}

void AfficheDocumentModele(DocumentPartition* doc, bool beside) {
  if (doc == nullptr || doc->window == nullptr) return;
  if (beside) DecaleNouvelleFenetre(doc);
  AfficheNouveauDocument(doc);
  // A model kept in the page view: its page's width fills the window.
  if (doc->currentScore != nullptr && IsVueMode1(doc->currentScore)) AjusteZoomFenetre(doc, false, 80, 150);
}

namespace {

// The score of the start when no window is open: from the model the user chooses when the
// settings offer the models first, else (or when none was chosen) the empty score they ask for.
void OuvreDocumentVideDemarrage() {
  if (FrontNonFloatingWindow() != nullptr) return;
  if (IsCreeDocumentDepuisModele() && NouveauDocumentModele()) {
    MetAJourMenus();
    return;
  }
  if (!IsCreeDocumentVide()) return;
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return;
  if (ChargeModeleDansDocument(doc)) {
    AfficheDocumentModele(doc, false);
    MetAJourMenus();
  } else {
    FermeDocumentCache(doc);
  }
}

// The files given to open at the start come first: the empty score waits for them.
bool gDocumentVideEnAttente = false;
[[maybe_unused]] const bool kDemarrageDocumentVideEnAttenteReset =
    RegisterStateReset(StateLayer::kUpper, [] { gDocumentVideEnAttente = false; });

}  // namespace

void OuvertureNormale() {
  PumpPendingInput();
  gDocumentVideEnAttente = false;
  if (FrontNonFloatingWindow() == nullptr && !IsShiftHeldOnDisplay()) {
    SetRecentsActifs(false);
    ReopenAutoloadWindows();
    SetRecentsActifs(true);
    if (IsOpenDocumentPending()) gDocumentVideEnAttente = true;
    else OuvreDocumentVideDemarrage();
  }
  MetAJourPalettes();
  VaDossierDepart();
}

void OuvreDocumentVideSiRienOuvert() {
  if (!gDocumentVideEnAttente) return;
  gDocumentVideEnAttente = false;
  // None of the files opened: the start's empty score after all.
  OuvreDocumentVideDemarrage();
  MetAJourPalettes();
}

const char* GetNomPeripheriquePCM() { return GetSoundOutputDeviceName(); }
