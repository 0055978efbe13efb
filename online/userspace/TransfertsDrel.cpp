#include "online/userspace/TransfertsDrel.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/files/Chargement.h"
#include "engine/language/Messages.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/Interruption.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/utils/Formatage.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebDialogue.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebSettings.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/FenetreDrel.h"
#include "online/userspace/ArbreDrel.h"
#include "online/userspace/PagesDrel.h"
#include "online/web/TransfertWeb.h"
#include "script/JournalScript.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

constexpr int16_t kMsgEspacePlein = 608, kMsgRemplacer = 611, kMsgRienAEnvoyer = 617, kMsgConversionRatee = 678;
constexpr int64_t kEcart1904Drel = 2082844800;
constexpr int16_t kPrioriteHaute = 9999;
constexpr int16_t kMsgProposeConversion = 677, kMsgConversionEchouee = 680;
constexpr const char* kReglagesBibliotheque = "VorWebDrel.setup";
constexpr int16_t kMsgEnvoi = 674, kMsgRecherche = 681;
constexpr int32_t kProprietaireProgressionDrel = static_cast<int32_t>(FourCC("Drel"));

// The progress of a transfer pass: when it began and how many files it holds.
struct ProgressionDrel {
  uint32_t debut = 0;
  int32_t total = 0;
};
ProgressionDrel gProgressionDrel;
void ResetProgressionDrel() { gProgressionDrel = ProgressionDrel{}; }
[[maybe_unused]] const bool kProgressionDrelReset = RegisterStateReset(StateLayer::kUpper, ResetProgressionDrel);

void DebutProgressionDrel(int32_t total) {
  gProgressionDrel = ProgressionDrel{TickCount(), total};
  DebutProgression(0, total, kProprietaireProgressionDrel);
}

// The progress text (the message with the time left) after `faits` files; true when the
// user asked to stop.
bool PasProgressionDrel(int16_t message, int32_t faits) {
  char reste[128];
  FormatRemainingTime(static_cast<int32_t>(gProgressionDrel.debut), faits, gProgressionDrel.total, reste, sizeof reste);
  const char* texte = reste;
  while (*texte == ' ') texte++;
  SetTexteProgression(RemplitTexteRessource(GetChaineMessage(message), {texte}).c_str(), kProprietaireProgressionDrel);
  return AvanceProgression(faits, kProprietaireProgressionDrel);
}

void FinProgressionDrel() { FinProgression(kProprietaireProgressionDrel); }


EntreeNavigateur* EntreesDrel(NavigateurFichiers* b) {
  return b->entrees ? reinterpret_cast<EntreeNavigateur*>(*b->entrees) : nullptr;
}


std::string BaseDrel(const std::string& nom) {
  const size_t point = nom.rfind('.');
  return point == std::string::npos || point == 0 ? nom : nom.substr(0, point);
}

// The folder's plain files and sub-folders (symbolic links left out), each sorted by name.
void ListeDossierDrel(const char* folder, std::vector<std::string>* fichiers, std::vector<std::string>* dossiers) {
  std::error_code erreur;
  for (const auto& e : std::filesystem::directory_iterator(folder, erreur)) {
    const auto etat = e.symlink_status(erreur);
    if (erreur || std::filesystem::is_symlink(etat)) continue;
    const std::string nom = e.path().filename().string();
    if (std::filesystem::is_directory(etat)) dossiers->push_back(nom);
    else if (std::filesystem::is_regular_file(etat)) fichiers->push_back(nom);
  }
  std::sort(fichiers->begin(), fichiers->end());
  std::sort(dossiers->begin(), dossiers->end());
}

bool DossierSuiviDrel(const std::string& nom) { return !nom.empty() && nom[0] != '('; }

}  // namespace

int64_t DateFichierLocalDrel(const char* path) {
  const int64_t t = GetFileModTime(path);
  return t > 0 ? t + kEcart1904Drel : 0;
}

bool EstPartitionEnvoyableDrel(const char* fileName) {
  const char* point = fileName ? std::strrchr(fileName, '.') : nullptr;
  if (point == nullptr) return false;
  for (const char* e : {"mus", "mu3", "vor", "voa", "pdf"})
    if (strcasecmp(point + 1, e) == 0) return true;
  return false;
}

int16_t EntreeDrel(const NavigateurFichiers* b, const char* folderPath, const char* baseName) {
  const EntreeNavigateur* e = b && b->entrees ? reinterpret_cast<const EntreeNavigateur*>(*b->entrees) : nullptr;
  for (int16_t i = 0; e && i < b->nbEntrees; i++)
    if (std::strcmp(e[i].cheminDossier, folderPath) == 0 && strcasecmp(e[i].nomFichier, baseName) == 0) return i;
  return -1;
}

bool PlaceEspaceDrel(const NavigateurFichiers* b, const DrelUserDescription* user) {
  int64_t total = 0;
  const EntreeNavigateur* e = b && b->entrees ? reinterpret_cast<const EntreeNavigateur*>(*b->entrees) : nullptr;
  for (int16_t i = 0; e && i < b->nbEntrees; i++) total += e[i].taille;
  if (user == nullptr || user->spaceMaxSize <= 0 || total / 1048576 <= user->spaceMaxSize) return true;
  IxelCollapse("%s", GetChaineMessage(kMsgEspacePlein));
  return false;
}

namespace {

// An entry now held on the server as a VorWeb page of that size: its extension and the name
// its row shows, as the tree gives them.
void EntreeVorWebDrel(EntreeNavigateur& e, int32_t taille) {
  e.taille = taille;
  std::snprintf(e.suffixe, sizeof e.suffixe, "%s", "vorweb");
  std::snprintf(e.nom, sizeof e.nom, "%.*s.vorweb", static_cast<int>(sizeof e.nom - 8), e.nomFichier);
}

}  // namespace

int16_t EnvoieFichierDrel(NavigateurFichiers* b, const DrelUserDescription* user, int16_t folderId,
                          const char* folderPath, const char* localPath, int16_t index, int16_t priority,
                          bool noupdate) {
  const char* barre = std::strrchr(localPath, '/');
  const std::string nom = barre ? barre + 1 : localPath;
  const std::string base = BaseDrel(nom);
  const int64_t date = DateFichierLocalDrel(localPath);
  if (index < 0) {
    EntreeNavigateur e{};
    std::snprintf(e.nomFichier, sizeof e.nomFichier, "%s", base.c_str());
    std::snprintf(e.nom, sizeof e.nom, "%s", base.c_str());
    std::snprintf(e.cheminDossier, sizeof e.cheminDossier, "%s", folderPath);
    e.dossier = folderId;
    e.ordre = priority;
    index = AjouteEntreeNavigateur(b, &e);
    if (index < 0) return -1;
  }
  b->selection = index;
  if (EntreesDrel(b)[index].date == date) return index;
  EntreesDrel(b)[index].date = date;
  const bool pdf = HasFileExtension(nom.c_str(), "pdf");
  const int32_t style[3] = {pdf ? 0 : -1, pdf ? 0 : -1, pdf ? 0 : -1};
  int32_t taille = 0;
  const uint8_t tilde = user ? user->tilde : 0;
  if (!DrelUploadScore(user, tilde, folderPath, localPath, base.c_str(), style, noupdate, &taille)) return -1;
  const int16_t i = EntreeDrel(b, folderPath, base.c_str());
  if (i < 0) return -1;
  EntreeNavigateur& e = EntreesDrel(b)[i];
  EntreeVorWebDrel(e, taille);
  DrelSetFilePriority(tilde, folderPath, e.nomFichier, e.ordre, noupdate);
  b->selection = i;
  return i;
}

int32_t CompteFichiersAEnvoyer(const NavigateurFichiers* b, const char* localFolder, const char* serverPath) {
  std::vector<std::string> fichiers, dossiers;
  ListeDossierDrel(localFolder, &fichiers, &dossiers);
  int32_t n = 0;
  for (const std::string& d : dossiers)
    if (DossierSuiviDrel(d))
      n += CompteFichiersAEnvoyer(b, (std::string(localFolder) + "/" + d).c_str(), (std::string(serverPath) + "/" + d).c_str());
  for (const std::string& f : fichiers) {
    if (!EstPartitionEnvoyableDrel(f.c_str())) continue;
    const int16_t i = EntreeDrel(b, serverPath, BaseDrel(f).c_str());
    const int64_t date = DateFichierLocalDrel((std::string(localFolder) + "/" + f).c_str());
    if (i < 0 || reinterpret_cast<const EntreeNavigateur*>(*b->entrees)[i].date != date) n++;
  }
  return n;
}

namespace {

// The sub-folder's record on the server and in the browser (made when missing): its id, or -1.
int16_t SousDossierDrel(NavigateurFichiers* b, const DrelUserDescription* user, const std::string& chemin,
                        const std::string& nom, int16_t parent, int16_t depth, int16_t priorite) {
  const int16_t id = DossierParCheminNavigateur(b, chemin.c_str());
  if (id >= 0) return id;
  const uint8_t tilde = user ? user->tilde : 0;
  if (!DrelCreateFolder(tilde, chemin.c_str(), true)) return -1;
  DrelSetFolderPriority(tilde, chemin.c_str(), priorite);
  const int16_t nouveau = AjouteDossierNavigateur(b, chemin.c_str(), nom.c_str(), nom.c_str(), depth, parent, false);
  if (nouveau >= 0) SetOuvertDossierNavigateur(b, nouveau, true);
  return nouveau;
}

}  // namespace

bool EnvoieDossierDrel(NavigateurFichiers* b, const DrelUserDescription* user, const char* localFolder,
                       int16_t folderId, int16_t depth, const char* serverPath, int8_t* stop, int32_t* counter,
                       int16_t* priority) {
  if (stop == nullptr && !PlaceEspaceDrel(b, user)) return false;
  std::vector<std::string> fichiers, dossiers;
  ListeDossierDrel(localFolder, &fichiers, &dossiers);
  for (const std::string& d : dossiers) {
    if (!DossierSuiviDrel(d)) continue;
    const std::string local = std::string(localFolder) + "/" + d, chemin = std::string(serverPath) + "/" + d;
    int16_t id = DossierParCheminNavigateur(b, chemin.c_str());
    if (stop == nullptr) {
      id = SousDossierDrel(b, user, chemin, d, folderId, static_cast<int16_t>(depth + 1), *priority);
      if (id < 0) return false;
    }
    int16_t sous = static_cast<int16_t>(*priority - 1);
    if (!EnvoieDossierDrel(b, user, local.c_str(), id, static_cast<int16_t>(depth + 1), chemin.c_str(), stop, counter,
                           &sous))
      return false;
  }
  for (const std::string& f : fichiers) {
    if (!EstPartitionEnvoyableDrel(f.c_str())) continue;
    if (PasProgressionDrel(stop != nullptr ? kMsgRecherche : kMsgEnvoi, *counter)) {
      if (stop != nullptr) *stop = -1;
      return false;
    }
    const std::string local = std::string(localFolder) + "/" + f;
    const int16_t i = EntreeDrel(b, serverPath, BaseDrel(f).c_str());
    if (i >= 0 && EntreesDrel(b)[i].date == DateFichierLocalDrel(local.c_str())) continue;
    if (stop != nullptr) {
      (*counter)++;
      if (i >= 0) *stop = ConfirmeMessage(kMsgRemplacer) ? 1 : -1;
      else *stop = 1;
      return false;
    }
    (*counter)++;
    if (EnvoieFichierDrel(b, user, folderId, serverPath, local.c_str(), i, i >= 0 ? EntreesDrel(b)[i].ordre : *priority,
                          true) < 0)
      return false;
    if (i < 0) (*priority)--;
  }
  return true;
}

void SynchroniseDossierDrel(NavigateurFichiers* b, const DrelUserDescription* user, const char* localFolder,
                            int16_t folderId, int16_t depth, const char* serverPath) {
  int8_t stop = 0;
  int32_t compte = 0;
  int16_t priorite = kPrioriteHaute;
  DialogPtr d = b ? b->dialog : nullptr;
  if (d) {
    MontreItems(d, false, 9, -1);
    MontreItems(d, true, 10, -1);
  }
  const int32_t total = CompteFichiersAEnvoyer(b, localFolder, serverPath);
  DebutProgressionDrel(total);
  AfficheProgression();
  StartExportProgressVorWeb(ReglagesFenetreDrel());
  // The file count goes to the export dialog's lower bar.
  SetMaxProgression(total, kProprietaireProgressionDrel);
  EnvoieDossierDrel(b, user, localFolder, folderId, depth, serverPath, &stop, &compte, &priorite);
  if (stop >= 0) {
    if (stop == 0) AvertissementStr(kMsgRienAEnvoyer);
    compte = 0;
    priorite = kPrioriteHaute;
    EnvoieDossierDrel(b, user, localFolder, folderId, depth, serverPath, nullptr, &compte, &priorite);
    if (stop > 0) DrelGeneratePages(user ? user->tilde : 0);
  }
  EndExportProgressVorWeb();
  FinProgressionDrel();
  if (d) {
    MontreItems(d, false, 10, -1);
    MontreItems(d, GetSelectionNavigateur(b) >= 0, 9, -1);
  }
}

int32_t CompteFichiersNonConvertis(const NavigateurFichiers* b) {
  const EntreeNavigateur* e = b && b->entrees ? reinterpret_cast<const EntreeNavigateur*>(*b->entrees) : nullptr;
  int32_t n = 0;
  for (int16_t i = 0; e && i < b->nbEntrees; i++) n += e[i].suffixe[0] && strcasecmp(e[i].suffixe, "vorweb") != 0;
  return n;
}

namespace {

// The server file an entry stands for.
DrelLibraryFile FichierEntreeDrel(const EntreeNavigateur& e) {
  DrelLibraryFile f{};
  std::snprintf(f.folder, sizeof f.folder, "%s", e.cheminDossier);
  std::snprintf(f.name, sizeof f.name, "%s", e.nomFichier);
  std::snprintf(f.extension, sizeof f.extension, "%.31s", e.suffixe);
  f.size = e.taille;
  return f;
}

// The page's space line and list after one entry was converted.
void RafraichitConversionDrel(NavigateurFichiers* b, const DrelUserDescription* user) {
  if (b->dialog == nullptr) return;
  AfficheEspaceDrel(b->dialog, 8, b, user ? user->spaceMaxSize : 0);
  if (b->liste != nullptr) RemplitListeNavigateur(b, 2, false);
}

// The conversion loop: the entries of the folder (-1: all), with onlyOld those not VorWeb yet.
bool ConvertitEntreesDrel(NavigateurFichiers* b, const DrelUserDescription* user, int16_t folderId, bool onlyOld) {
  const uint8_t tilde = user ? user->tilde : 0;
  const auto prise = [&](const EntreeNavigateur& e) {
    return (folderId < 0 || e.dossier == folderId) &&
           !(onlyOld && (e.suffixe[0] == 0 || strcasecmp(e.suffixe, "vorweb") == 0));
  };
  int32_t total = 0, faits = 0;
  for (int16_t i = 0; i < b->nbEntrees; i++) total += prise(EntreesDrel(b)[i]) ? 1 : 0;
  DebutProgressionDrel(total);
  bool tout = true;
  for (int16_t i = 0; i < b->nbEntrees; i++) {
    EntreeNavigateur& e = EntreesDrel(b)[i];
    if (!prise(e)) continue;
    b->selection = i;
    if (PasProgressionDrel(kMsgEnvoi, faits++)) break;
    if (!PlaceEspaceDrel(b, user)) {
      tout = false;
      break;
    }
    DrelLibraryFile f = FichierEntreeDrel(e);
    const bool converti = DrelConvertToVorWeb(user, tilde, &f) != 0;
    if (converti && strcasecmp(f.extension, "vorweb") == 0) EntreeVorWebDrel(EntreesDrel(b)[i], f.size);
    RafraichitConversionDrel(b, user);
    if (converti) continue;
    tout = false;
    if (!ConfirmeMessage(kMsgConversionRatee)) break;
  }
  FinProgressionDrel();
  DrelGeneratePages(tilde);
  return tout;
}

}  // namespace

bool ConvertitFichierDrel(NavigateurFichiers* b, const DrelUserDescription* user, ReglagesVorWeb* settings,
                          int16_t index, bool advanced) {
  if (b == nullptr || settings == nullptr || index < 0 || index >= b->nbEntrees) return false;
  const uint8_t tilde = user ? user->tilde : 0;
  DrelLibraryFile f = FichierEntreeDrel(EntreesDrel(b)[index]);
  char chemin[1024];
  if (!DrelDownloadToTemp(tilde, &f, chemin)) return false;
  DocumentPartition* doc = CreeDocumentCache();
  const bool confirme = doc != nullptr && OnLoad(doc, chemin, -1, false, -1, nullptr, true, false) &&
                        VorWebSettingsDialog(settings, advanced, "bin", kReglagesBibliotheque, doc);
  if (doc != nullptr) FermeDocumentCache(doc);
  bool ok = false;
  if (confirme && PlaceEspaceDrel(b, user) && DrelConvertToVorWeb(user, tilde, &f)) {
    if (strcasecmp(f.extension, "vorweb") == 0) EntreeVorWebDrel(EntreesDrel(b)[index], f.size);
    ok = true;
  }
  if (confirme) DrelGeneratePages(tilde);
  DeleteFileByPath(chemin);
  return ok;
}

bool ConvertitFichiersDrel(NavigateurFichiers* b, const DrelUserDescription* user, int16_t folderId) {
  return ConvertitEntreesDrel(b, user, folderId, false);
}

namespace {

// Events served between two files: windows are redrawn; of the clicks, only one on the
// dialog's stop item counts (it ends the pass); other clicks and keys are dropped.
bool ArretDemandeDrel(DialogPtr dialog, int16_t stopItem) {
  bool arret = UserAbortRequested();
  EventRecord ev{};
  while (dialog != nullptr && GetNextEvent(everyEvent, &ev, 0)) {
    if (ev.what == mouseDown) {
      if (GetEventTargetWindow(&ev) != &dialog->window) continue;
      GrafPtr garde = nullptr;
      GetPort(&garde);
      SetPort(&dialog->window.port);
      Point local = ev.where;
      GlobalToLocal(&local);
      SetPort(garde);
      if (FindDialogItem(dialog, local) + 1 == stopItem) arret = true;
    } else if (ev.what == updateEvt || ev.what == activateEvt) {
      DialogPtr quel = nullptr;
      int16_t item = 0;
      if (IxelIsDialogEvent(&ev)) DialogSelect(&ev, &quel, &item);
    }
  }
  return arret;
}

}  // namespace

int32_t RefaitVignettesDrel(const DrelUserDescription* user, DialogPtr dialog, int16_t progressItem, int16_t stopItem) {
  if (user == nullptr) return 0;
  NavigateurFichiers b{};
  InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
  Ptr arbre = DrelGetUserTree(user->tilde);
  if (arbre != nullptr) {
    LitArbreDrel(&b, arbre, 0, "", "", 0, -1, 0, true, false, false, user->tilde);
    DisposePtr(arbre);
    TrieNavigateur(&b, false);
  }
  ConsumeUserAbort();
  int32_t faits = 0;
  for (int16_t i = 0; i < b.nbEntrees; i++) {
    const DrelLibraryFile f = FichierEntreeDrel(EntreesDrel(&b)[i]);
    if (dialog != nullptr) SetTexteItem(dialog, progressItem, (std::string(f.folder) + "/" + f.name).c_str());
    if (ArretDemandeDrel(dialog, stopItem) || !DrelRebuildFileIcon(user, &f)) break;
    faits++;
  }
  ConsumeUserAbort();
  LibereNavigateur(&b);
  DrelGeneratePages(user->tilde);
  return faits;
}


bool ReglagesVorWebBibliotheque(ReglagesVorWeb* r, bool advanced) {
  return VorWebSettingsDialogBlank(r, advanced, "html", kReglagesBibliotheque);
}

void DeposeFichierDrel(NavigateurFichiers* b, const DrelUserDescription* user, const char* localPath, int16_t rowId) {
  if (b == nullptr || localPath == nullptr || localPath[0] == 0) return;
  std::error_code erreur;
  const auto etat = std::filesystem::status(localPath, erreur);
  if (erreur) return;
  std::string cible;
  int16_t profondeur = 1;
  const int16_t dossier = DossierCibleDrel(b, rowId, &cible, &profondeur);
  if (dossier < 0) return;
  const std::string nom = std::filesystem::path(localPath).filename().string();
  const uint8_t tilde = user ? user->tilde : 0;
  if (std::filesystem::is_directory(etat)) {
    std::string chemin;
    int16_t id = CreeDossierDrel(b, nom.c_str(), rowId, &chemin, tilde);
    if (id < 0) id = DossierParCheminNavigateur(b, chemin.c_str());
    if (id < 0) return;
    const DossierNavigateur* d = DossierIdDrel(b, id);
    if (d) SynchroniseDossierDrel(b, user, localPath, id, d->profondeur, chemin.c_str());
    return;
  }
  if (!std::filesystem::is_regular_file(etat) || !EstPartitionEnvoyableDrel(nom.c_str())) return;
  if (!PlaceEspaceDrel(b, user)) return;
  char base[256], extension[64];
  SplitFileExtension(nom.c_str(), base, extension);
  EnvoieFichierDrel(b, user, dossier, cible.c_str(), localPath, EntreeDrel(b, cible.c_str(), base), 0, false);
}

void ProposeConversionDrel(NavigateurFichiers* b, const DrelUserDescription* user, bool shift) {
  if (b == nullptr || CompteFichiersNonConvertis(b) == 0) return;
  if (!ConfirmeMessage(kMsgProposeConversion)) return;
  SetMaxEmbedMinutes(15);
  ReglagesVorWeb* r = new ReglagesVorWeb{};
  if (!LitReglagesVorWeb(kReglagesBibliotheque, r)) InitReglagesVorWeb(r);
  if (ReglagesVorWebBibliotheque(r, shift) && !ConvertitEntreesDrel(b, user, -1, !shift))
    IxelCollapse("%s", GetChaineMessage(kMsgConversionEchouee));
  delete r;
  SetMaxEmbedMinutes(0);
}

namespace {

struct BilanConversionDrel {
  long comptes = 0, vides = 0, erreurs = 0, sansPlace = 0, convertis = 0, aConvertir = 0, entrees = 0;
};

// The conversion log in the user data folder (the application folder may be read-only).
std::string JournalConversionDrel() {
  std::error_code erreur;
  const std::filesystem::path avant = std::filesystem::current_path(erreur);
  if (VaDossierUtilisateur() != 0) return {};
  const std::string chemin = (std::filesystem::current_path(erreur) / "DREL_CONVERT_LOG.TXT").string();
  std::filesystem::current_path(avant, erreur);
  return chemin;
}

// One account of the batch pass, after its own login; false when Escape ended the pass.
bool ConvertitCompteDrel(const std::string& mot, BilanConversionDrel* bilan, DrelUserDescription* user) {
  char nom[256];
  std::snprintf(nom, sizeof nom, "%s", mot.c_str());
  if (DrelUserExists(nom, 0) != kDrelOui || !DrelLoginAccount(nom) || !DrelStartSession(0)) return true;
  DrelDisposeUserDescription(user);
  DrelClearUserDescription(user, 0);
  if (!DrelGetUserDescription(user, 0)) {
    DrelEndSession(0, false);
    return true;
  }
  bilan->comptes++;
  user->logConsole = 0;
  NavigateurFichiers b{};
  ChargeArbreDrel(&b, nullptr, 0, false, 0);
  const int32_t aConvertir = CompteFichiersNonConvertis(&b);
  if (b.nbEntrees == 0) bilan->vides++;
  LogPrintf("#%ld Nb files to convert : %ld/%ld on '%s' (%s)", bilan->comptes, static_cast<long>(aConvertir),
            static_cast<long>(b.nbEntrees), user->user, mot.c_str());
  bilan->aConvertir += aConvertir;
  bilan->entrees += b.nbEntrees;
  bool suite = true;
  if (aConvertir > 0) {
    int64_t total = 0;
    for (int16_t i = 0; i < b.nbEntrees; i++) total += EntreesDrel(&b)[i].taille;
    for (int16_t i = 0; i < b.nbEntrees; i++) {
      EntreeNavigateur& e = EntreesDrel(&b)[i];
      if (e.suffixe[0] == 0 || strcasecmp(e.suffixe, "vorweb") == 0) continue;
      if (user->spaceMaxSize > 0 && total / 1048576 > user->spaceMaxSize) {
        bilan->sansPlace++;
        LogPrintf("%s", "**** Error : user space not enough room");
        break;
      }
      DrelLibraryFile f = FichierEntreeDrel(e);
      if (!DrelConvertToVorWeb(user, 0, &f)) {
        bilan->erreurs++;
        break;
      }
      total += f.size - e.taille;
      if (UserAbortRequested()) {
        DrelGeneratePages(0);
        IxelCollapse("%s", "Process aborted");
        suite = false;
        break;
      }
    }
    if (suite) {
      bilan->convertis++;
      const std::string chemin = JournalConversionDrel();
      if (FILE* journal = chemin.empty() ? nullptr : OpenFileByPath(chemin.c_str(), "a")) {
        std::fprintf(journal, "%s\t%s\t%d files converted\n", mot.c_str(), user->user, static_cast<int>(aConvertir));
        std::fclose(journal);
      }
      DrelGeneratePages(0);
    }
  }
  LibereNavigateur(&b);
  DrelGeneratePages(0);
  DrelEndSession(0, false);
  return suite;
}

}  // namespace

bool VerifieConversionDrel() {
  LogPrintf("%s", "*** Checking DREL");
  const std::string propre = DrelCurrentUser(), session = DrelSession();
  char liste[1024];
  GetPrefString("UserSpace", "AccountsList", "", liste, sizeof liste);
  FILE* f = liste[0] ? OpenFileByPath(liste, "r") : nullptr;
  BilanConversionDrel bilan;
  bool suite = true;
  if (f) {
    DrelUserDescription* user = static_cast<DrelUserDescription*>(std::calloc(1, sizeof(DrelUserDescription)));
    char mot[512];
    while (user && suite && std::fscanf(f, "%511s", mot) == 1) {
      if (UserAbortRequested()) {
        IxelCollapse("%s", "Process aborted");
        suite = false;
        break;
      }
      std::string compte = mot;
      compte = compte.substr(0, compte.find('|'));
      if (!compte.empty()) suite = ConvertitCompteDrel(compte, &bilan, user);
    }
    if (user) DrelDisposeUserDescription(user);
    std::free(user);
    std::fclose(f);
    if (suite) {
      LogPrintf("number of users with empty space : %ld ", bilan.vides);
      LogPrintf("number of users not converted because of error : %ld ", bilan.erreurs);
      LogPrintf("number of users not converted because of no enough room : %ld ", bilan.sansPlace);
      LogPrintf("number of users not converted: %ld/%ld ", bilan.convertis, bilan.comptes);
      LogPrintf("total files to convert on DREL: %ld/%ld ", bilan.aConvertir, bilan.entrees);
    }
  }
  DrelSetCurrentUser(propre.c_str());
  DrelSetSession(session.c_str());
  if (suite) LogPrintf("%s", "*** End process");
  return suite;
}
