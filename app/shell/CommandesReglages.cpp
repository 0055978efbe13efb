/*
 * Runs the commands of the settings, help and internet menus. The menu entry points pass a menu
 * and item pair to LanceCommande, and the command handlers then open dialogs, folders, web pages,
 * the online search or the user space. They share gReglages, which holds the addresses, the user
 * name, the chord library's last choice and two replaceable function pointers; the setters fill it
 * and a registered reset brings its defaults back. Publishing writes the score to a temporary
 * native file, uploads that file and deletes it.
 */
#include "app/shell/CommandesReglages.h"
#include "app/shell/DialogueEntreeNumerique.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/palettes/Dock.h"
#include "app/palettes/PaletteDock.h"
#include "app/prefs/DialoguePreferences.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/prefs/SetupTheme.h"
#include "app/shell/Alertes.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/DialogueMateriel.h"
#include "app/shell/EtatMenus.h"
#include "app/shell/Menus.h"
#include "app/shell/PagesAide.h"
#include "app/shell/RechercheAide.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/diagrams/Manches.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "formats/audio/RenduAudio.h"
#include "engine/files/EcritureNative.h"
#include "engine/paths/Dossiers.h"
#include "engine/stream/FluxMemoire.h"
#include "online/search/FenetreRecherche.h"
#include "online/userspace/Drel.h"
#include "online/userspace/DrelActions.h"
#include "online/updates/MiseAJour.h"
#include "player/FenetreTutoriels.h"
#include "script/MenusScripts.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr const char* kSiteDefaut = "https://www.tessaro.app/";
constexpr const char* kEspaceDefaut = "https://space.tessaro.app/";

// The chord library (item 3): the neck editor on the library, its choice and neck remembered;
// accguit.dat is written when it is confirmed.
void DialogueBibliothequeAccords();

// Items 2 and 5 and those outside 1 to 8 have no dialog here: they go to the script menus with
// their number unchanged.
void DialogueConfiguration(int16_t item) {
  if (item == 1) DialoguePreferences();
  else if (item == 3) DialogueBibliothequeAccords();
  else if (item == 4) DialogueClavier();
  else if (item == 6) DialogueConfigHard();
  else if (item == 7) DialogueReglagesDigit();
  else if (item == 8) EditeConfigurationEntreeNumerique();
  else CommandeItemScript(kMenuReglages, item);
}

// The account known to the user space (created on the way when the user agrees); false
// without a user-space server.
bool RequeteCompteEspace(const char* nom) {
  char serveur[512];
  GetDrelServeur(serveur, sizeof serveur);
  if (serveur[0] == 0) return false;
  // The name is copied into a local buffer, cut to 255 characters; a null name becomes an empty
  // one.
  char compte[256];
  std::snprintf(compte, sizeof compte, "%s", nom ? nom : "");
  return DrelCheckUser(compte, 0);
}

// The initial values given here are also the reset state, because OublieMenusReglages assigns a
// fresh instance. A field added without an initial value would not return to a chosen default. An
// empty address stands for the built-in one, and an empty user name skips the account query.
struct EtatMenusReglages {
  void (*dialogue)(int16_t) = DialogueConfiguration;
  int32_t choixAccord = -1;       // the library's diagram chosen last
  int32_t neckAccords = kNeckDefaut;
  bool (*requeteCompte)(const char*) = RequeteCompteEspace;
  char site[256] = "";
  char espace[256] = "";
  char nomUtilisateur[64] = "";
};
EtatMenusReglages gReglages;

void OublieMenusReglages() { gReglages = EtatMenusReglages{}; }

// The same local neck is given as the starting neck and as the place for the one chosen. It is
// stored whatever the result, while a negative result leaves the remembered diagram as it was.
void DialogueBibliothequeAccords() {
  int32_t neck = gReglages.neckAccords;
  const int32_t choix = EditeBibliothequeNeck(neck, gReglages.choixAccord, &neck, true);
  gReglages.neckAccords = neck;
  if (choix >= 0) gReglages.choixAccord = choix;
}
// This constant exists for its initialiser, which registers the reset during static
// initialisation; nothing reads its value.
const bool kMenusReglagesReset = RegisterStateReset(StateLayer::kUpper, OublieMenusReglages);

const char* Site() { return gReglages.site[0] ? gReglages.site : kSiteDefaut; }
const char* Espace() { return gReglages.espace[0] ? gReglages.espace : kEspaceDefaut; }

// Base and page are joined without a separator, so the base has to end with '/'. The address is
// cut to 599 characters.
void OuvrePageSite(const char* base, const char* page) {
  char adresse[600];
  std::snprintf(adresse, sizeof adresse, "%s%s", base, page);
  OpenURL(adresse);
}

// A page of the language's folder of the site: "fr" in French, "en" otherwise.
void OuvrePageLangue(const char* page) {
  char chemin[300];
  std::snprintf(chemin, sizeof chemin, "%s/%s", LangueProgramme == 0 ? "fr" : "en", page);
  OuvrePageSite(Site(), chemin);
}

// The folder shown in the file manager, its path ending with '/'.
void MontreDossier(OSErr (*va)()) {
  // The folder is made current just to read its path, so the path must be fetched between the push
  // and the pop. The failure test waits until after the pop, which keeps the pair balanced when
  // the folder cannot be reached.
  PushPath("MontreDossier");
  char chemin[kIxelPathBufferSize] = "";
  const bool ok = va() == 0 && GetCurrentFolderPath(chemin) != 0;
  PopPath("MontreDossier");
  if (!ok || chemin[0] == 0) return;
  EnsureSlash(chemin, sizeof chemin);
  IxelRevealInFileManager(chemin);
}

}  // namespace

void SetDialogueConfiguration(void (*dialogue)(int16_t)) {
  gReglages.dialogue = dialogue ? dialogue : DialogueConfiguration;
}

// A null or empty address brings the built-in one back, since Site and Espace test the field at
// each call. Longer addresses are cut to 255 characters.
void SetAdressesSiteWeb(const char* site, const char* espace) {
  std::snprintf(gReglages.site, sizeof gReglages.site, "%s", site ? site : "");
  std::snprintf(gReglages.espace, sizeof gReglages.espace, "%s", espace ? espace : "");
}

void SetNomUtilisateurEspace(const char* nom) {
  std::snprintf(gReglages.nomUtilisateur, sizeof gReglages.nomUtilisateur, "%s", nom ? nom : "");
}

void SetRequeteCompteEspace(bool (*requete)(const char*)) {
  gReglages.requeteCompte = requete ? requete : RequeteCompteEspace;
}

// The menu states are saved before the settings menu is disabled, otherwise the restored state
// would contain that disabling. The dialog runs through the pointer in gReglages, so a replacement
// set earlier is the one called.
void CommandeReglages(const ContexteCommande& c) {
  EtatMenus avant;
  SauveEtatMenus(&avant);
  MenuRef reglages = GetMenuHandle(kMenuReglages);
  if (reglages != nullptr) DisableMenuItem(reglages, 0);
  if (c.parametre != 0) gReglages.dialogue(c.choix.item);
  RestaureEtatMenus(avant);
  // A menu that was disabled as a whole before stays so (departs from enabling every menu:
  // the menus are as they were before the dialog).
  for (int16_t i = 0; i < kNbMenusPrincipaux; i++) {
    // Bit 0 of a mask stands for the menu as a whole: a mask of 6 has it clear, so that menu is
    // disabled again, while 7 leaves it enabled.
    MenuRef menu = GetMenuHandle(static_cast<int16_t>(kPremierMenuPrincipal + i));
    if (menu != nullptr && (avant.masques[i] & 1u) == 0) DisableMenuItem(menu, 0);
  }
  DrawMenuBar();
}

void CommandeMenuConfiguration(int16_t item) { LanceCommande(nullptr, nullptr, ItemMenu{kMenuReglages, item}); }

void CommandeMenuAide(int16_t item) {
  LanceCommande(nullptr, nullptr, ItemMenu{kMenuAide, item});
}

void CommandeIndexAide(const ContexteCommande&) { OuvreIndexAide(); }
void CommandeRechercheAide(const ContexteCommande&) { OuvreRechercheAide(FrontNonFloatingWindow()); }
void CommandeTutorielsVideo(const ContexteCommande&) {
  // The palettes gathered in the dock leave it first when the user agrees (message 685).
  if (!FenetreTutorielsOuverte() && IsDockActive() && ConfirmeMessage(685)) DesactiveDock(true);
  // The window opens whatever the answer; a refusal merely leaves the dock in place. When the
  // window is already open or the dock inactive, the question is not asked.
  OuvreFenetreTutoriels();
}
void CommandeLigneAide(const ContexteCommande&) { BasculeLigneAide(); }
void CommandeBullesAide(const ContexteCommande&) { BasculeBullesAide(); }
void CommandeDossierDocuments(const ContexteCommande&) { MontreDossier(VaDossierDocuments); }
void CommandeDossierReglages(const ContexteCommande&) { MontreDossier(VaDossierUtilisateur); }

// The forum commands of the internet and help menus share one page. A command that matches none of
// the tests opens the root of the user space.
void CommandePageSite(const ContexteCommande& c) {
  if (c.choix == kCmdInternetHomePage)
    OuvrePageSite(Site(), "index.htm");
  else if (c.choix == kCmdInternetForum || c.choix == kCmdHelpForum)
    OuvrePageSite(Site(), "cgi-bin/bbs/YaBB.pl");
  else if (c.choix == kCmdInternetGoodies)
    OuvrePageLangue("resources/goodies.htm");
  else if (c.choix == kCmdInternetTunes)
    OuvrePageLangue("resources/tunes.htm");
  else
    OuvrePageSite(Espace(), "");
}

void CommandeRapport(const ContexteCommande&) { EnvoieRapport(true, ""); }

void CommandeRechercheEnLigne(const ContexteCommande&) {
  RechercheMelodieSelection(FrontNonFloatingWindow());
  MetAJourMenus();
}

void CommandeMiseAJour(const ContexteCommande&) { CheckForUpdate(false); }

namespace {

constexpr int16_t kMessagePublie = 619;

// The document's current state as a native score in the private temporary folder, under its
// base name: the path, or "" when it cannot be written.
std::string CopieTemporaireDocument(DocumentPartition* doc, std::string* nom) {
  // The name comes from what follows the last '/': "Scores/Valse.vor" gives the file "Valse.vor"
  // and the name "Valse". A document without a path becomes "score". A point in first position is
  // not taken as the start of an extension, which would leave an empty name.
  const char* base = std::strrchr(doc->path, '/');
  std::string fichier = base ? base + 1 : doc->path;
  if (fichier.empty()) fichier = "score.vor";
  const size_t point = fichier.rfind('.');
  *nom = point == std::string::npos || point == 0 ? fichier : fichier.substr(0, point);
  char sur[256];
  const char* dossier = DrelTempFolder();
  if (dossier[0] == 0 || !DrelSafeBaseName((*nom + ".vor").c_str(), sur, sizeof sur)) return std::string();
  const std::string chemin = std::string(dossier) + "/" + sur;
  // WriteNativeScore gets no file argument: it relies on the file opened just before, so it runs
  // between the open and the close. On failure the path is deleted after the close, so that no
  // partial copy is left.
  bool ok = OuvreFichier(chemin.c_str(), "wb");
  if (ok) {
    ok = WriteNativeScore(doc, false, 0, 0, false, false);
    CloseFile();
  }
  if (!ok) DeleteFileByPath(chemin.c_str());
  return ok ? chemin : std::string();
}

// The front score uploaded as a VorWeb page to the space's root, after a login when nobody
// is logged in.
bool PublieDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  char serveur[512];
  GetDrelServeur(serveur, sizeof serveur);
  if (serveur[0] == 0) {
    AlerteTexte(FrontNonFloatingWindow(), true, GetChaineListe(6000, 1));
    return false;
  }
  if (!DrelIsLoggedIn() && !DrelLogin()) return false;
  // From here on there is no early return, so that the single dispose and delete at the end serve
  // success and failure alike.
  DrelUserDescription* user = new DrelUserDescription{};
  bool ok = DrelGetUserDescription(user, 0) != 0;
  std::string nom;
  const std::string copie = ok ? CopieTemporaireDocument(doc, &nom) : std::string();
  if (!copie.empty()) {
    const int32_t style[3] = {0, 0, 0};
    ok = DrelUploadScore(user, 0, "", copie.c_str(), nom.c_str(), style, false, nullptr);
    // The temporary copy is deleted whether or not the upload worked; the message appears only on
    // success.
    DeleteFileByPath(copie.c_str());
    if (ok) MessageStr(kMessagePublie);
  } else {
    ok = false;
  }
  DrelDisposeUserDescription(user);
  delete user;
  return ok;
}

}  // namespace

// The account query comes first, even before the test for a document. With a name set and no
// server, RequeteCompteEspace returns false and the account warning appears; with no name set, it
// is PublieDocument that reports the missing server.
void CommandePublieEspace(const ContexteCommande& c) {
  if (gReglages.nomUtilisateur[0] != 0 && !gReglages.requeteCompte(gReglages.nomUtilisateur)) {
    AvertissementStrSimple(kMessageCompteEspace);
    return;
  }
  if (c.doc == nullptr) return;
  char serveur[512];
  GetDrelServeur(serveur, sizeof serveur);
  // Log in and publish asks for a login even when someone is logged in. Without a server it is
  // skipped, so that PublieDocument can show its alert.
  if (serveur[0] != 0 && c.choix == kCmdInternetLogInAndPublish && !DrelLogin()) return;
  PublieDocument(c.doc);
}

// The two page commands need a server and ask for a login only when nobody is logged in. Log in
// and read asks each time, and a refused login ends the command before the library opens.
void CommandeEspaceUtilisateur(const ContexteCommande& c) {
  if (c.choix == kCmdInternetMyPage || c.choix == kCmdInternetEditMyPage) {
    char serveur[512];
    GetDrelServeur(serveur, sizeof serveur);
    if (serveur[0] == 0) AlerteTexte(c.front, true, GetChaineListe(6000, 1));
    else if (DrelIsLoggedIn() || DrelLogin()) DrelOpenUserSpace(c.choix == kCmdInternetEditMyPage);
    return;
  }
  if (c.choix == kCmdInternetLogInAndRead && !DrelLogin()) return;
  ConnecteBibliothequeEnLigne(c.front, c.choix == kCmdInternetOnlineScoreLibrary ? 0 : 1);
}

void CommandeMenuInternet(int16_t item) { LanceCommande(nullptr, nullptr, ItemMenu{kMenuInternet, item}); }

// Builds the same address as OuvrePageLangue but hands it to OuvreAdresseWeb instead of OpenURL. A
// null page does nothing.
void OuvrePageSiteLangue(const char* page) {
  if (page == nullptr) return;
  char adresse[600];
  std::snprintf(adresse, sizeof adresse, "%s%s/%s", Site(), LangueProgramme == 0 ? "fr" : "en", page);
  OuvreAdresseWeb(adresse);
}
