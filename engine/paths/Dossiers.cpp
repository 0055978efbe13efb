/*
 * Locates the installation, user data and document folders, then serves them by changing the
 * current folder. InitDossiersInstallation fills the gDossiers table from a base folder and calls
 * InitDossiersUtilisateur for the documents tree; the VaDossier functions enter what the table
 * holds or a named folder of Settings. A second table, gTypes, maps file kinds to folders: its
 * first use loads defaults, then chemins.cfg. Since the lookups work by moving the current folder,
 * PushPath and PopPath surround them where the caller's place must be kept.
 */
#include "engine/paths/Dossiers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/VersionApplication.h"
#include "engine/paths/Edition.h"
#include "engine/hooks/RappelsFichiers.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/IxelStrings.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr char kDossierUtilisateurNom[] = "Vorlane";
constexpr char kAncienDossierUtilisateur[] = "TessPref";
constexpr char kDocuments[] = "Vorlane Documents";

// An id of 0 marks an absent folder. The flag resolus is raised once the user data folder is
// known; until then VaUtilisateur works it out for itself.
struct Dossiers {
  bool resolus = false;
  PaireDossier depart{}, base{};
  PaireDossier data{}, fonts{}, rsrc{}, zovurev{}, modeles{}, portees{};
  PaireDossier graveur{}, manches{}, icones{}, curseurs{}, graph{}, fxs{};
  PaireDossier scripts{}, orgues{}, accordeons{}, accords{}, palettes{}, batteries{}, claviers{};
  PaireDossier midimap{}, motifs{}, modes{};
  PaireDossier voixVocalith{}, languesVocalith{}, dataVocalith{};
  PaireDossier utilisateur{}, preferences{};
  PaireDossier docs{}, demos{}, video{};
  PaireDossier baseDocuments{}, documents{}, musique{}, iconesUtilisateur{}, sons{}, exporter{};
  PaireDossier exportGraphique{}, exportMusique{}, paroles{}, reglages{};
  PaireDossier digitUtilisateur{};
  // Empty when the system's own documents folder serves.
  char cheminDocuments[kTaillePathUser] = "";
  // Versioned resource folder: looked up once a name could be built.
  bool rsrcVersionCherche = false;
  PaireDossier rsrcVersion{};
};

Dossiers gDossiers;

struct EntreeTypeFichier {
  uint32_t kind;
  PaireDossier dossier;
};
// Holds one entry per kind, since PoseType replaces an existing entry before it thinks of adding
// one.
std::vector<EntreeTypeFichier> gTypes;
bool gTypesInitialises = false;

// An absent folder is refused before any move, so the caller stays where it was.
OSErr Va(const PaireDossier& d) { return d.id == 0 ? OSErr{kBadFolderIdErr} : SetCurrentFolderByID(d.volume, d.id); }

PaireDossier Courant() {
  PaireDossier d{};
  GetCurrentVolAndDir(&d.volume, &d.id);
  return d;
}

// Enters a subfolder (or a path) from the folder d.
bool Entre(const PaireDossier& d, const char* name) {
  // With an id of 0 the first move is skipped and the name is taken from the folder already
  // current. If only the second step fails, the current folder has already become d, so callers
  // that need their place must save it.
  if (d.id != 0 && SetCurrentFolderByID(d.volume, d.id) != noErr) return false;
  return ChangeToFolderPath(name);
}

// The folder the per-user folders live in: $XDG_CONFIG_HOME when absolute, else ~/.config.
bool DossierConfiguration(char* out, size_t size) {
  const char* xdg = GetEnvironmentValue("XDG_CONFIG_HOME");
  int n;
  // A relative value is ignored, as if the variable were not set.
  if (xdg != nullptr && xdg[0] == '/') {
    n = std::snprintf(out, size, "%s/", xdg);
  } else {
    char home[kIxelPathBufferSize];
    GetHomeFolder(home, sizeof home);
    n = std::snprintf(out, size, "%s/.config/", home);
  }
  // snprintf returns the length it needed, so a result of size or more means a cut path, which is
  // refused.
  return n > 0 && static_cast<size_t>(n) < size;
}

// The user data folder "Vorlane/", moving an older "TessPref/" to that name first; made
// private (0700) when missing.
bool ResoutDossierUtilisateur(PaireDossier* out) {
  char config[kIxelPathBufferSize];
  if (!DossierConfiguration(config, sizeof config)) return false;
  char nouveau[kIxelPathBufferSize + 16], ancien[kIxelPathBufferSize + 16];
  std::snprintf(nouveau, sizeof nouveau, "%s%s", config, kDossierUtilisateurNom);
  std::snprintf(ancien, sizeof ancien, "%s%s", config, kAncienDossierUtilisateur);
  // Renamed only while the new folder does not exist, so preferences already kept under the new
  // name are not disturbed.
  if (!IsFolder(nouveau) && IsFolder(ancien)) RenameFileByPath(ancien, nouveau);
  char path[kIxelPathBufferSize + 32];
  const char* xdg = GetEnvironmentValue("XDG_CONFIG_HOME");
  // The variable is named only under the same test as in DossierConfiguration, so that both
  // functions look in the same place.
  bool made = UserFolderPath(xdg != nullptr && xdg[0] == '/' ? "XDG_CONFIG_HOME" : nullptr, ".config",
                             kDossierUtilisateurNom, path, kIxelPathBufferSize);
  if (!made) {
    // The rename failed and no new folder could be made: the older folder serves.
    if (!IsFolder(ancien)) return false;
    std::snprintf(path, sizeof path, "%s/", ancien);
  }
  // The folder is entered just to learn its volume and id; the caller's folder comes back
  // afterwards.
  PushPath("");
  bool ok = ChangeToFolderPath(path);
  if (ok) *out = Courant();
  PopPath("");
  return ok;
}

// Usable before the table is filled: the folder is then resolved at each call, and the result is
// not stored.
OSErr VaUtilisateur() {
  if (gDossiers.resolus) return Va(gDossiers.utilisateur);
  PaireDossier d{};
  if (!ResoutDossierUtilisateur(&d)) return kBadFolderIdErr;
  return Va(d);
}

void Message(char* message, int32_t size, const char* format, const char* arg) {
  if (message != nullptr && size > 0) std::snprintf(message, static_cast<size_t>(size), format, arg);
}

bool ModeKiosque() { return Rappels().modeKiosque(); }

// Enters name from the base; the folder current afterwards is kept (the base's when missing).
PaireDossier Optionnel(const char* name) {
  // A missing folder yields the base itself, not an id of 0, so an absence cannot be told from the
  // id alone. InitDossiersUtilisateur compares with the base's id for this reason.
  SetCurrentFolderByID(gDossiers.base.volume, gDossiers.base.id);
  ChangeToFolderPath(name);
  return Courant();
}

// Kept only when it exists.
PaireDossier SiExiste(const char* name) {
  // Unlike Optionnel, a missing folder leaves an id of 0 here, and Va then refuses it. The current
  // folder is moved in both cases.
  PaireDossier d{};
  if (Entre(gDossiers.base, name)) d = Courant();
  return d;
}

// Finds or makes the folder under its parent. An absent parent gives an absent child, so a failure
// passes down the tree: without Export, its three subfolders stay absent too.
PaireDossier SousDossier(const PaireDossier& parent, const char* name) {
  PaireDossier d{};
  if (parent.id == 0) return d;
  PushPath("");
  if (SetCurrentFolderByID(parent.volume, parent.id) == noErr) {
    int32_t id = 0;
    if (CreeDossier(name, &id, nullptr) == noErr) d = PaireDossier{kToolkitVolume, id};
  }
  PopPath("");
  return d;
}

// Repeats the model's tree of subfolders under the parent. Without a model, or when repeating it
// fails, a plain folder of that name is tried instead.
PaireDossier SousDossierModele(const PaireDossier& parent, const PaireDossier& model, const char* name) {
  PaireDossier d{};
  if (parent.id == 0) return d;
  PushPath("");
  if (SetCurrentFolderByID(parent.volume, parent.id) == noErr) {
    int32_t id = 0;
    if (model.id != 0 && CreeArborescenceDossier(model, name, &id) == noErr) {
      d = PaireDossier{kToolkitVolume, id};
    } else if (CreeDossier(name, &id, nullptr) == noErr) {
      d = PaireDossier{kToolkitVolume, id};
    }
  }
  PopPath("");
  return d;
}

// A folder of Settings, made when missing.
OSErr VaReglages(const char* name) {
  // Without Settings, as in kiosk mode, nothing is made and the current folder does not change.
  if (gDossiers.reglages.id == 0) return kBadFolderIdErr;
  OSErr err = Va(gDossiers.reglages);
  if (err != noErr) return err;
  int32_t id = 0;
  err = CreeDossier(name, &id, nullptr);
  // CreeDossier returns to the folder it started from, so the one found or made is entered here by
  // its id.
  return err != noErr ? err : SetCurrentFolderByID(kToolkitVolume, id);
}

// The pointer goes into the vector and holds only until PoseType adds an entry, which may move the
// array.
EntreeTypeFichier* TrouveType(uint32_t kind) {
  for (EntreeTypeFichier& e : gTypes)
    if (e.kind == kind) return &e;
  return nullptr;
}

void PoseType(uint32_t kind, PaireDossier d) {
  if (EntreeTypeFichier* e = TrouveType(kind)) {
    e->dossier = d;
  } else {
    gTypes.push_back({kind, d});
  }
}

void PremiereUtilisationTypes() {
  if (gTypesInitialises) return;
  gTypesInitialises = true;
  InitDossiersTypesFichier();
  // Read after the defaults so that stored folders replace them kind by kind; kiosk mode keeps the
  // defaults alone.
  if (!ModeKiosque()) LitCheminsCfg();
}

}  // namespace

// Spaces become hyphens and letters go to lower case: "My Score" gives "my-score", and with a size
// of 5 it is cut to "my-s".
void NomDossierProgramme(char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char name[256];
  CopieNomProduit(name, sizeof name);
  int32_t n = 0;
  for (; name[n] != 0 && n < size - 1; ++n)
    out[n] = name[n] == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(name[n])));
  out[n] = 0;
}

// After this, gTypes fills itself again at the next use of a file kind, while the folder table
// stays empty until InitDossiersInstallation runs.
void OublieDossiersInstallation() {
  gDossiers = Dossiers{};
  gTypes.clear();
  gTypesInitialises = false;
}

namespace {
// The folders are decided again after a reset: the home and configuration folders may change.
[[maybe_unused]] const bool kDossiersReset =
    RegisterStateReset(StateLayer::kEngine, OublieDossiersInstallation);
}  // namespace

// The order matters: the base comes first, as the installed folders are looked up from it; the
// user data folder precedes the documents, whose path is stored there. Each return puts the
// starting folder back as the current one.
int16_t InitDossiersInstallation(char* message, int32_t size) {
  if (message != nullptr && size > 0) message[0] = 0;
  OublieDossiersInstallation();
  Dossiers& d = gDossiers;
  // The folder current at the call counts as the program's own, so the caller must not have moved
  // away from it.
  d.depart = Courant();

  // The program's folder when it holds the toolkit's folder and the fonts; the toolkit's
  // system folder named by WIXEL next (the build tree); else the system-wide data folder.
  bool trouve = Entre(d.depart, "Wixel") && Entre(d.depart, "Fonts/") && Entre(d.depart, ".");
  if (!trouve) {
    const char* wixel = GetEnvironmentValue("WIXEL");
    if (wixel != nullptr && wixel[0] == '/' && ChangeToFolderPath(wixel)) {
      PaireDossier w = Courant();
      // The test for Fonts/ leaves that folder current, so the candidate is entered again: the
      // base is read from the current folder further down.
      trouve = Entre(w, "Fonts/") && Entre(w, wixel);
    }
  }
  // An installed program finds its data in share/<name> beside its bin folder, whatever the
  // prefix.
  char application[kIxelPathBufferSize];
  if (!trouve && GetApplicationFolder(application)) {
    char partage[kIxelPathBufferSize + 80];
    std::snprintf(partage, sizeof partage, "%s../share/%s", application, GetApplicationFileName());
    // The buffer is longer than a normal path buffer, so the length is checked before the path is
    // entered. As above, the last step comes back from Fonts/.
    trouve = std::strlen(partage) < kIxelPathBufferSize && ChangeToFolderPath(partage) && Entre(Courant(), "Fonts/") &&
             ChangeToFolderPath(partage);
  }
  if (!trouve) {
    char chemin[kIxelPathBufferSize];
    char nom[65];
    std::snprintf(nom, sizeof nom, "%s", GetApplicationFileName());
    std::snprintf(chemin, sizeof chemin, "/usr/share/%s", nom);
    // The last candidate is entered without a test for Fonts/; the loop over the required folders
    // reports what it lacks.
    if (!ChangeToFolderPath(chemin)) {
      IxelCollapse("Impossible to find %s settings in %s", nom, chemin);
      SetCurrentFolderByID(d.depart.volume, d.depart.id);
      return kBaseInstallationIntrouvable;
    }
  }
  d.base = Courant();

  int16_t etat = kDossiersOK;
  struct Requis {
    const char* nom;
    PaireDossier* paire;
    // Set for the folders that kiosk mode does without.
    bool horsKiosque;
  } const requis[] = {{"Data/", &d.data, false},     {"Fonts/", &d.fonts, false},
                      {"Rsrc/", &d.rsrc, false},     {"ZOVurev/", &d.zovurev, false},
                      {"Models/", &d.modeles, true}, {"Staves/", &d.portees, true}};
  for (const Requis& r : requis) {
    if (r.horsKiosque && ModeKiosque()) continue;
    // The names are relative and the previous turn ended inside a subfolder, so each turn starts
    // from the base again.
    SetCurrentFolderByID(d.base.volume, d.base.id);
    if (!ChangeToFolderPath(r.nom)) {
      // The first missing folder names the message; the start-up ends after the report.
      if (etat == kDossiersOK)
        Message(message, size, "Can't find folder '%s', please reinstall the application.", r.nom);
      IxelErreur("Can't find folder '%s', please check the application has all accesses right.", r.nom);
      // The entry then receives the base folder. The loop goes on, so every missing folder is
      // reported to the user, though the state and message are those of an incomplete installation
      // from the first one.
      SetCurrentFolderByID(d.base.volume, d.base.id);
      etat = kDossierInstallationManquant;
    }
    *r.paire = Courant();
  }

  // In kiosk mode these entries keep an id of 0, and the functions that enter them return
  // kBadFolderIdErr.
  if (!ModeKiosque()) {
    d.graveur = SiExiste("Engraver/");
    d.manches = Optionnel("Necks/");
    d.icones = Optionnel("Icons/");
    d.curseurs = Optionnel("Crsr/");
    d.graph = Optionnel("Graph/");
    d.fxs = Optionnel("FXs/");
  }
  d.scripts = Optionnel("Scripts/");
  d.orgues = Optionnel("Organs/");
  d.accordeons = Optionnel("Accordions/");
  d.accords = Optionnel("Chords/");
  d.palettes = Optionnel("Palettes/");
  d.batteries = Optionnel("Drum Bank/");
  d.claviers = Optionnel("Keyboards/");
  d.midimap = Optionnel("MidiMap/");
  d.motifs = Optionnel("Pattern Bank/");
  d.modes = Optionnel("Modes/");

  d.voixVocalith = SiExiste("Vocalith/Voices/");
  // VaDossierVoixVocalith passes the pair on without Va's test, so the volume must be valid even
  // when the folder is missing.
  if (d.voixVocalith.id == 0) d.voixVocalith.volume = d.base.volume;
  d.languesVocalith = SiExiste("Vocalith/Languages/");
  d.dataVocalith = SiExiste("Vocalith/Data/");

  // Nothing can be stored without this folder, so the start-up ends here, before the documents
  // tree is touched.
  if (!ResoutDossierUtilisateur(&d.utilisateur)) {
    IxelErreur("Impossible to initialize preference folder, application cannot be launched");
    SetCurrentFolderByID(d.depart.volume, d.depart.id);
    return kDossierUtilisateurImpossible;
  }
  d.preferences = d.utilisateur;
  // Raised before the next call, which enters the user data folder through VaUtilisateur and would
  // otherwise resolve it a second time.
  d.resolus = true;

  InitDossiersUtilisateur();

  d.docs = Optionnel("docs");
  if (d.documents.id != 0) {
    PushPath("");
    // Either name will do; "Demos/" wins when both exist.
    if (Entre(d.documents, "Demos/")) {
      d.demos = Courant();
    } else if (Entre(d.documents, "A few Demos/")) {
      d.demos = Courant();
    }
    PopPath("");
    if (!ModeKiosque()) d.video = SousDossier(d.documents, "Video");
  }

  // An empty identifier is reported only when nothing else went wrong; a missing folder keeps its
  // own code.
  if (GetIdentifiantInstallation()[0] == 0 && etat == kDossiersOK) etat = kIdentifiantInstallationVide;
  SetCurrentFolderByID(d.depart.volume, d.depart.id);
  return etat;
}

// Gives the table's own buffer, not a copy. EcritPathUser stores what it holds, and a reset or
// InitDossiersUtilisateur empties it.
char* CheminDocumentsUtilisateur() { return gDossiers.cheminDocuments; }

// The output must have room for kTaillePathUser bytes, all of which are written: short data is
// padded with zeros, long data is cut, and null data gives an empty path.
void DecodePathUser(const uint8_t* data, size_t size, char* out) {
  if (out == nullptr) return;
  size_t n = data == nullptr ? 0 : (size < static_cast<size_t>(kTaillePathUser) ? size : kTaillePathUser);
  if (n > 0) std::memcpy(out, data, n);
  std::memset(out + n, 0, static_cast<size_t>(kTaillePathUser) - n);
  out[kTaillePathUser - 1] = 0;  // a full field holds no terminator of its own
}

// The path is read from disk each time and replaces the one in memory, so a new choice must go
// through EcritPathUser before this is called again.
void InitDossiersUtilisateur() {
  Dossiers& d = gDossiers;
  PushPath("");
  d.cheminDocuments[0] = 0;
  d.baseDocuments = PaireDossier{};
  // PathUser.cfg lives in the user data folder, never in the program's folder.
  if (VaUtilisateur() == noErr) {
    if (FILE* f = OpenFileByPath("PathUser.cfg", "rb")) {
      uint8_t bytes[kTaillePathUser];
      size_t n = std::fread(bytes, 1, sizeof bytes, f);
      std::fclose(f);
      DecodePathUser(bytes, n, d.cheminDocuments);
    }
  }
  if (d.cheminDocuments[0] != 0 && ChangeToFolderPath(d.cheminDocuments)) {
    d.baseDocuments = Courant();
  } else {
    // A stored path that cannot be entered is dropped from memory, and the system's documents
    // folder takes its place. The file itself is not changed here.
    d.cheminDocuments[0] = 0;
    PaireDossier docs{};
    // The user's own domain is asked first, the system disk only if that fails.
    if (FindFolder(kUserDomain, FourCC("docs"), 1, &docs.volume, &docs.id) == noErr ||
        FindFolder(kOnSystemDisk, FourCC("docs"), 1, &docs.volume, &docs.id) == noErr) {
      d.baseDocuments = docs;
      Va(docs);
    } else {
      // With neither found, the id of 0 marks the base as absent and no move is made: the
      // documents folder is then created in whatever folder is current.
      d.baseDocuments = PaireDossier{-1, 0};
    }
  }
  int32_t id = 0;
  if (CreeDossier(kDocuments, &id, nullptr) != noErr) {
    IxelErreur("Important error : can't create folder '%s'", kDocuments);
  }
  // The id is still 0 if creation failed; documents is then absent and none of the tree below is
  // made.
  d.documents = id != 0 ? PaireDossier{kToolkitVolume, id} : PaireDossier{};
  if (d.documents.id != 0 && !ModeKiosque()) {
    d.musique = SousDossier(d.documents, "Music");
    d.iconesUtilisateur = SousDossier(d.documents, "Icons");
    d.sons = SousDossier(d.documents, "Sounds");
    d.exporter = SousDossier(d.documents, "Export");
    d.exportGraphique = SousDossier(d.exporter, "Graphics Export");
    d.exportMusique = SousDossier(d.exporter, "Music Export");
    d.paroles = SousDossier(d.exporter, "Lyrics");
    d.reglages = SousDossier(d.documents, "Settings");
    struct Reglage {
      const char* nom;
      // The installed folder whose subfolders are repeated under Settings; null asks for a plain
      // folder.
      const PaireDossier* modele;
    } const reglages[] = {
        {"Accordions", nullptr}, {"Fonts", nullptr},          {"Chords", nullptr},  {"History", nullptr},
        {"Engraver", nullptr},   {"MidiMap", nullptr},        {"Modes", nullptr},   {"FXs", &d.fxs},
        {"Keyboards", nullptr},  {"Necks", nullptr},          {"Models", &d.modeles},
        {"Staves", &d.portees},  {"Pattern Bank", &d.motifs}, {"Organs", nullptr},  {"Palettes", nullptr},
        {"Drum Bank", &d.batteries}, {"Voices", &d.voixVocalith}, {"Rules", nullptr},
        {"Instruments", nullptr}, {"Extra", nullptr},         {"Scripts", &d.scripts}};
    for (const Reglage& r : reglages) {
      // Optionnel answers with the base when a folder is missing. Without the comparison with the
      // base's id, the whole installation tree would be repeated inside Settings.
      if (r.modele != nullptr && r.modele->id != 0 && r.modele->id != d.base.id) {
        SousDossierModele(d.reglages, *r.modele, r.nom);
      } else if (r.modele == nullptr) {
        SousDossier(d.reglages, r.nom);
      } else {
        // The model folder is missing: CreeArborescenceDossier makes nothing.
        PaireDossier vide{};
        // With an id of 0 the model step is skipped and a plain folder is made.
        SousDossierModele(d.reglages, vide, r.nom);
      }
    }
  }
  PopPath("");
}

void EcritPathUser() {
  PushPath("");
  if (VaUtilisateur() == noErr) {
    // An empty path is stored as the absence of the file, which InitDossiersUtilisateur reads as
    // the system's documents folder.
    if (gDossiers.cheminDocuments[0] == 0) {
      DeleteFileByPath("PathUser.cfg");
    } else if (FILE* f = OpenFileByPath("PathUser.cfg", "wb")) {
      // Written as a field of fixed size padded with zeros, the form DecodePathUser takes back.
      char field[kTaillePathUser] = {};
      std::snprintf(field, sizeof field, "%s", gDossiers.cheminDocuments);
      std::fwrite(field, 1, sizeof field, f);
      std::fclose(f);
    }
  }
  PopPath("");
}

// In this group, a folder with an id of 0 gives kBadFolderIdErr and no move. Those found through
// Optionnel lead to the base folder when they were missing at start-up, so noErr does not prove
// that the named folder exists.
OSErr VaDossierDepart() { return Va(gDossiers.depart); }
OSErr VaDossierData() { return Va(gDossiers.data); }
OSErr VaDossierFonts() { return Va(gDossiers.fonts); }
OSErr VaDossierRsrc() { return Va(gDossiers.rsrc); }
OSErr VaDossierZOVurev() { return Va(gDossiers.zovurev); }
OSErr VaDossierModeles() { return Va(gDossiers.modeles); }
// The user's counterpart of the installed folder: it lies under Settings and is made again if it
// has been deleted.
OSErr VaDossierModelesUtilisateur() { return VaReglages("Models"); }
OSErr VaDossierPortees() { return Va(gDossiers.portees); }
OSErr VaDossierScripts() { return Va(gDossiers.scripts); }
OSErr VaDossierIcones() { return Va(gDossiers.icones); }
OSErr VaDossierCurseurs() { return Va(gDossiers.curseurs); }
OSErr VaDossierGraph() { return Va(gDossiers.graph); }
OSErr VaDossierBatteries() { return Va(gDossiers.batteries); }
OSErr VaDossierAccordeons() { return Va(gDossiers.accordeons); }
OSErr VaDossierAccords() { return Va(gDossiers.accords); }
OSErr VaDossierMidiMap() { return Va(gDossiers.midimap); }
OSErr VaDossierFXs() { return Va(gDossiers.fxs); }
OSErr VaDossierPalettes() { return Va(gDossiers.palettes); }
OSErr VaDossierClaviers() { return Va(gDossiers.claviers); }
OSErr VaDossierManches() { return Va(gDossiers.manches); }
OSErr VaDossierModes() { return Va(gDossiers.modes); }
OSErr VaDossierGraveur() { return Va(gDossiers.graveur); }
OSErr VaDossierDocs() { return Va(gDossiers.docs); }
// A missing voices folder keeps the current folder (its id is 0).
OSErr VaDossierVoixVocalith() { return SetCurrentFolderByID(gDossiers.voixVocalith.volume, gDossiers.voixVocalith.id); }
OSErr VaDossierLanguesVocalith() { return Va(gDossiers.languesVocalith); }
OSErr VaDossierDataVocalith() { return Va(gDossiers.dataVocalith); }
// Works before InitDossiersInstallation as well, since the folder is then resolved on the spot.
OSErr VaDossierUtilisateur() { return VaUtilisateur(); }
OSErr VaDossierPreferences() { return VaUtilisateur(); }
OSErr VaDossierTemporaire() { return UseTemporaryFolder(); }
OSErr VaDossierVideo() { return Va(gDossiers.video); }
OSErr VaDossierDemos() { return Va(gDossiers.demos); }
OSErr VaDossierIconesUtilisateur() { return Va(gDossiers.iconesUtilisateur); }
OSErr VaDossierSons() { return Va(gDossiers.sons); }
OSErr VaDossierHistorique() { return VaReglages("History"); }
OSErr VaDossierFontsUtilisateur() { return VaReglages("Fonts"); }
OSErr VaDossierMotifsUtilisateur() { return VaReglages("Pattern Bank"); }
// This folder is not among those made at start-up; the first visit creates it.
OSErr VaDossierRythmesUtilisateur() { return VaReglages("Rhythm Bank"); }
OSErr VaDossierPorteesUtilisateur() { return VaReglages("Staves"); }
OSErr VaDossierManchesUtilisateur() { return VaReglages("Necks"); }
OSErr VaDossierModesUtilisateur() { return VaReglages("Modes"); }
OSErr VaDossierGraveurUtilisateur() { return VaReglages("Engraver"); }
OSErr VaDossierDigitUtilisateur() { return Va(gDossiers.digitUtilisateur); }
// Until this is called, and again after a reset, VaDossierDigitUtilisateur returns
// kBadFolderIdErr.
void SetDossierDigitUtilisateur(PaireDossier dossier) { gDossiers.digitUtilisateur = dossier; }
OSErr VaDossierDocuments() { return Va(gDossiers.documents); }
OSErr VaDossierReglagesUtilisateur() { return Va(gDossiers.reglages); }

// Reads the table alone, unlike VaDossierPreferences: before the user data folder is resolved, it
// gives the empty pair. Either pointer may be null.
void GetDossierPreferences(int16_t* volume, int32_t* id) {
  if (volume) *volume = gDossiers.preferences.volume;
  if (id) *id = gDossiers.preferences.id;
}

// The buffer must hold kIxelPathBufferSize bytes; it comes back empty when the folder cannot be
// entered.
char* GetCheminDepart(char* buffer) {
  if (buffer == nullptr) return buffer;
  buffer[0] = 0;
  PushPath("");
  if (VaDossierDepart() == noErr) GetCurrentDirPath(buffer, kIxelPathBufferSize);
  PopPath("");
  return buffer;
}

// The edition code and the version are joined with nothing between them: "AB" and "3" give "AB3".
// A name that does not fit is refused, since a cut name could point to another folder.
bool GetNomDossierRsrcVersion(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = 0;
  const char* code = GetCodeCourtEdition();
  char version[256];
  bool release = GetVersionApplication(version, sizeof version, true);
  if (code[0] == 0 || !release || version[0] == 0) return false;
  int n = std::snprintf(buffer, static_cast<size_t>(size), "%s%s", code, version);
  return n > 0 && n < size;
}

OSErr VaDossierRsrcVersion() {
  Dossiers& d = gDossiers;
  if (!d.rsrcVersionCherche) {
    char nom[300];
    if (GetNomDossierRsrcVersion(nom, sizeof nom)) {
      // Set before the search, so a miss is remembered as well: Rsrc/ then serves until the table
      // is reset. When no name could be built, the next call tries again.
      d.rsrcVersionCherche = true;
      PushPath("");
      char chemin[320];
      std::snprintf(chemin, sizeof chemin, "Rsrc/%s/", nom);
      if (d.reglages.id != 0 && Entre(d.reglages, chemin)) d.rsrcVersion = Courant();
      PopPath("");
    }
  }
  if (d.rsrcVersion.id != 0) return Va(d.rsrcVersion);
  return VaDossierRsrc();
}

// Finds or makes a folder from the current one, which is current again on return. The id is
// written only on success, so callers set it to 0 first and test it afterwards.
OSErr CreeDossier(const char* name, int32_t* id, bool* created) {
  if (created) *created = false;
  if (name == nullptr || name[0] == 0) return paramErr;
  PaireDossier ici = Courant();
  OSErr err = noErr;
  // Being able to enter the folder shows that it exists; created then stays false.
  if (!ChangeToFolderPath(name)) {
    err = DirCreate(ici.volume, ici.id, name);
    // The name is taken from the starting folder, so that folder is entered again before the new
    // one is tried. Entering it also gives the id read below.
    if (err == noErr && SetCurrentFolderByID(ici.volume, ici.id) == noErr && ChangeToFolderPath(name)) {
      if (created) *created = true;
    } else {
      // The folder was made but could not be entered: err still says noErr and must become an
      // error.
      if (err == noErr) err = kFolderCreateErr;
      IxelErreur("Can't create folder '%s'", name);
      SetCurrentFolderByID(ici.volume, ici.id);
      return err;
    }
  }
  if (id) *id = Courant().id;
  SetCurrentFolderByID(ici.volume, ici.id);
  return noErr;
}

// Makes the folder in the current one and repeats the model's subfolders at every depth; files are
// not copied. Folders already there are kept, so a second run adds only what is missing. The id is
// written before the subfolders, and so may be set even when an error is returned.
OSErr CreeArborescenceDossier(PaireDossier model, const char* name, int32_t* id) {
  if (model.id == 0) return -1;
  int32_t made = 0;
  OSErr err = CreeDossier(name, &made, nullptr);
  if (err != noErr) return err;
  if (id) *id = made;
  // The model's subfolders, each repeated inside the new folder.
  std::vector<std::string> noms;
  // The names are gathered and the search is closed before the recursion, which changes the
  // current folder and starts searches of its own.
  PushPath("");
  if (SetCurrentFolderByID(model.volume, model.id) == noErr) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    rec.attributeMask = kFindAttrFolder;
    if (IxelFindFirstFile("*", &rec)) {
      do {
        if (rec.attribute == kFindAttrFolder) noms.emplace_back(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  PopPath("");
  for (const std::string& sous : noms) {
    PaireDossier sousModele{};
    PushPath("");
    if (SetCurrentFolderByID(model.volume, model.id) == noErr && ChangeToFolderPath(sous.c_str()))
      sousModele = Courant();
    PopPath("");
    // A subfolder that cannot be entered is passed over and its siblings go on, whereas a failed
    // creation ends the whole call.
    if (sousModele.id == 0) continue;
    PushPath("");
    // The recursive call creates in the current folder, so the new folder must be entered first.
    OSErr e = SetCurrentFolderByID(kToolkitVolume, made);
    if (e == noErr) e = CreeArborescenceDossier(sousModele, sous.c_str(), nullptr);
    PopPath("");
    if (e != noErr) return e;
  }
  return noErr;
}

OSErr CreeCheminDossier(const char* path) {
  PushPath("");
  bool ok = path != nullptr && MakeFolderPath(path);
  PopPath("");
  return ok ? noErr : -37;
}

void InitDossiersTypesFichier() {
  struct Defaut {
    OSType kind;
    const PaireDossier* dossier;
    const char* reglage;  // a folder of Settings
  } const defauts[] = {
      {FourCC("EXGR"), &gDossiers.exportGraphique, nullptr}, {FourCC("EPSF"), &gDossiers.exportGraphique, nullptr},
      {FourCC("PARO"), &gDossiers.paroles, nullptr},         {FourCC("DIGI"), &gDossiers.exportMusique, nullptr},
      {FourCC("HTML"), &gDossiers.exportMusique, nullptr},   {FourCC("ORGA"), nullptr, "Organs"},
      {FourCC("GAFO"), nullptr, "Instruments"},              {FourCC("COLO"), nullptr, "Rules"},
      {FourCC("TESS"), nullptr, "Instruments"},              {FourCC("DIAG"), nullptr, "Chords"},
      {FourCC("LOIS"), nullptr, "Rules"},                    {FourCC("FX!!"), nullptr, "FXs"},
      {FourCC("PalU"), nullptr, "Palettes"},                 {FourCC("Clav"), nullptr, "Keyboards"},
      {FourCC("Neck"), nullptr, "Necks"},                    {FourCC("ACCO"), nullptr, "Accordions"},
      {FourCC("MODL"), nullptr, "Models"},                   {FourCC("Voix"), nullptr, "Voices"},
      {FourCC("Scri"), nullptr, "Scripts"},                  {FourCC("Susr"), &gDossiers.sons, nullptr},
      {FourCC("PATT"), nullptr, "Pattern Bank"},             {FourCC("ARCH"), &gDossiers.documents, nullptr}};
  for (const Defaut& def : defauts) {
    PaireDossier d{};
    // Each row gives either a folder of the table or a name under Settings. The latter is not
    // created here: if it is missing, the kind gets an empty pair.
    if (def.dossier != nullptr) {
      d = *def.dossier;
    } else {
      PushPath("");
      if (Entre(gDossiers.reglages, def.reglage)) d = Courant();
      PopPath("");
    }
    PoseType(def.kind, d);
  }
}

// The data is a 4-byte mark, a 2-byte count and records of fixed size, read in the machine's byte
// order. A result of -1 means the data is not in this form; 0 is a valid list without records. The
// output must have room for max records.
int32_t DecodeCheminsCfg(const uint8_t* data, size_t size, EnregistrementCheminCfg* out, int32_t max) {
  if (data == nullptr || size < 6) return -1;
  uint32_t magic;
  std::memcpy(&magic, data, 4);
  if (magic != kMagicCheminsCfg) return -1;
  uint16_t count;
  std::memcpy(&count, data + 4, 2);
  uint64_t present = (static_cast<uint64_t>(size) - 6) / kTailleEnregistrementCfg;
  // Only whole records that are present count: an announced 10 with room for 7 gives 7, and a
  // partial record at the end is ignored.
  int32_t n = static_cast<int32_t>(present < count ? present : count);
  if (n > max) n = max < 0 ? 0 : max;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* p = data + 6 + static_cast<uint64_t>(i) * kTailleEnregistrementCfg;
    std::memcpy(&out[i].kind, p, 4);
    std::memcpy(out[i].path, p + 4, kTailleCheminCfg);
    out[i].path[kTailleCheminCfg - 1] = 0;  // a full field holds no terminator of its own
  }
  return n;
}

void LitCheminsCfg() {
  PushPath("");
  std::vector<uint8_t> bytes;
  if (VaUtilisateur() == noErr) {
    if (FILE* f = OpenFileByPath("chemins.cfg", "rb")) {
      uint8_t block[8192];
      // At most the header and 65535 records.
      const size_t limite = 6 + size_t{65535} * kTailleEnregistrementCfg;
      // The limit is tested after each block, so the buffer may pass it by less than one block; a
      // file of any length cannot fill the memory.
      for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0 && bytes.size() < limite;)
        bytes.insert(bytes.end(), block, block + n);
      std::fclose(f);
    }
  }
  std::vector<EnregistrementCheminCfg> records(65535);
  // A missing or unreadable file leaves no bytes and gives -1, so the loop does not run and the
  // defaults stand.
  int32_t n = DecodeCheminsCfg(bytes.data(), bytes.size(), records.data(), 65535);
  for (int32_t i = 0; i < n; ++i) {
    const EnregistrementCheminCfg& r = records[static_cast<size_t>(i)];
    if (!ChangeToFolderPath(r.path) && TrouveType(r.kind) == nullptr) Va(gDossiers.baseDocuments);
    PoseType(r.kind, Courant());
  }
  PopPath("");
}

void EcritCheminsCfg() {
  // An empty table means no kind was used since the last reset; returning here keeps the existing
  // file from being replaced by an empty list.
  if (gTypes.empty()) return;
  PushPath("");
  FILE* f = VaUtilisateur() == noErr ? OpenFileByPath("chemins.cfg", "wb") : nullptr;
  if (f != nullptr) {
    uint32_t magic = kMagicCheminsCfg;
    // The count has 16 bits, so entries past 65535 are left out.
    uint16_t count = static_cast<uint16_t>(gTypes.size() > 65535 ? 65535 : gTypes.size());
    std::fwrite(&magic, 4, 1, f);
    std::fwrite(&count, 2, 1, f);
    for (uint16_t i = 0; i < count; ++i) {
      // Zeroed for each entry, so the rest of the path field holds zeros and nothing from the
      // entry before.
      EnregistrementCheminCfg r{};
      r.kind = gTypes[i].kind;
      // A folder that can no longer be entered is written with an empty path.
      if (gTypes[i].dossier.id != 0 && SetCurrentFolderByID(kToolkitVolume, gTypes[i].dossier.id) == noErr)
        GetCurrentDirPath(r.path, sizeof r.path);
      r.path[kTailleCheminCfg - 1] = 0;
      std::fwrite(&r, sizeof r, 1, f);
    }
    std::fclose(f);
  }
  PopPath("");
}

OSErr VaDossierTypeFichier(OSType kind) {
  PremiereUtilisationTypes();
  OSErr err = noErr;
  // This kind makes no move: the folder already current becomes the one for the dialogs.
  if (kind != FourCC("CURE")) {
    // A known entry comes before the built-in rules below, so a remembered folder replaces the
    // demos or music folder.
    if (const EntreeTypeFichier* e = TrouveType(kind)) {
      err = SetCurrentFolderByID(0, e->dossier.id);
    } else if (kind == FourCC("JUKE") || kind == FourCC("MUSJ") || kind == FourCC("DREL")) {
      // Without a demos folder the folder the last dialog left stays, but never the program's
      // own folder: the user's documents folder stands for it.
      err = Va(gDossiers.demos);
      if (err != noErr) err = Courant().id == gDossiers.depart.id ? Va(gDossiers.documents) : OSErr{noErr};
    } else {
      err = Va(gDossiers.musique);
    }
  }
  // Read back from the current folder, so the save and open dialogs start where the move really
  // ended, even when err reports a failure.
  int32_t id = Courant().id;
  SetSaveFolderID(id);
  SetOpenFolderID(id);
  return err;
}

void MemoriseDossierTypeFichier(OSType kind) {
  // The stored folders must be loaded first; otherwise a later first use would load them over the
  // folder remembered here. The change stays in memory until EcritCheminsCfg.
  PremiereUtilisationTypes();
  PoseType(kind, Courant());
}

bool IsDossierModelesCourant() {
  char ici[kIxelPathBufferSize], modeles[kIxelPathBufferSize];
  // Taken before the move into Settings below, which changes the current folder.
  if (GetCurrentDirPath(ici, sizeof ici) == nullptr) return false;
  PushPath("");
  bool ok = Entre(gDossiers.reglages, "Models") && GetCurrentDirPath(modeles, sizeof modeles) != nullptr;
  PopPath("");
  // The comparison ignores case and accents and is given the length of the Models path.
  return ok && StrCompareNoCaseNoAccent(ici, modeles, static_cast<int32_t>(std::strlen(modeles))) == 0;
}

// Returns the number of the chosen item, or 0 when nothing was chosen or shown. Item 1 is the
// title and opens the document; the others show a folder in the file manager.
int16_t MenuCheminFichier(const char* path, const char* title) {
  if (path == nullptr || path[0] == 0) return 0;
  MenuRef menu = NewMenu(1, "");
  if (menu == nullptr) return 0;
  AppendMenuItemTextUTF8(menu, title ? title : "");
  // The folders of the path, each item naming one component; the menu item language
  // would read ! ( - / ; < > as markup.
  std::vector<std::string> dossiers;
  std::string chemin;
  for (const char* p = path; *p;) {
    const char* fin = std::strchr(p, '/');
    size_t n = fin ? static_cast<size_t>(fin - p) : std::strlen(p);
    chemin.append(p, n);
    // The path grows with its slashes, so each stored entry is complete from the start:
    // "/music/demo/" gives "/music/" for item 2 and "/music/demo/" for item 3.
    if (fin) chemin += '/';
    // A leading or doubled slash gives an empty name: it adds no item, and dossiers stays in step
    // with the menu.
    if (n > 0) {
      std::string item(p, n);
      for (char& c : item)
        if (std::strchr("!(-/;<>", c) != nullptr) c = ' ';
      AppendMenuItemTextUTF8(menu, item.c_str());
      dossiers.push_back(chemin);
    }
    p += n + (fin ? 1 : 0);
  }
  Point mouse{};
  GetMouse(&mouse);
  int32_t choix = PopUpMenuSelect(menu, mouse.v, mouse.h, 1);
  DisposeMenu(menu);
  // The low 16 bits of the result hold the item number; the high ones hold the menu's id.
  int16_t item = static_cast<int16_t>(choix & 0xFFFF);
  if (item == 1) {
    IxelLaunchDocument(path);
  } else if (item >= 2 && static_cast<size_t>(item - 2) < dossiers.size()) {
    // Item 1 is the title, so item 2 stands for the first stored folder.
    std::string dossier = dossiers[static_cast<size_t>(item - 2)];
    if (dossier.back() != '/') dossier += '/';
    IxelRevealInFileManager(dossier.c_str());
  } else {
    item = 0;
  }
  return item;
}

// Least form: never on a removable device without asking the platform (`IsAppOnRemovableVolume` is
//   missing): no volume name, paths left unchanged, nothing printed.
bool IsLanceDepuisUSB() { return false; }
// Least form: never on a removable device without asking the platform (`IsAppOnRemovableVolume` is
//   missing): no volume name, paths left unchanged, nothing printed.
const char* GetNomVolumeUSB() { return nullptr; }
// Least form: never on a removable device without asking the platform (`IsAppOnRemovableVolume` is
//   missing): no volume name, paths left unchanged, nothing printed.
void AnonymisePathForUSBDevice(char*) {}
// Least form: never on a removable device without asking the platform (`IsAppOnRemovableVolume` is
//   missing): no volume name, paths left unchanged, nothing printed.
void ConvertPathToCurrentUSBDevice(char*, int32_t) {}
