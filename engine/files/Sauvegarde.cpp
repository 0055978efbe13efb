#include "engine/files/Sauvegarde.h"

#include "engine/files/Chargement.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>

#include "engine/files/PartitionFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

const RappelsSauvegarde kDefauts = {
    .natif = WriteNativeScore,
    .ecritFlux = [](DocumentPartition*, int32_t) -> int32_t { return -1; },
    .renduAudio = [](DocumentPartition*, const char*, void*) { return false; },
    .fichierSauve = [](const char*) {},
};
// Stays across resets: installed once by the shell.
RappelsSauvegarde gEcrivains = kDefauts;
std::map<int32_t, EcrivainFichier> gFichiers;

constexpr const char* kTemporaire = "OSTINEL.TMP";
constexpr const char* kSecours = "SOS_SAVE.MUS";

bool EstAudio(int32_t k) { return k == 14 || k == 15 || k == 18 || k == 21 || k == 24; }

std::string Dossier(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string NomSeul(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

// Backup k of path: 0 the newest "B.E.bak", then "B-k.E.bak".
std::string NomSauvegarde(const std::string& path, const char* ext, int32_t k) {
  std::string dossier = Dossier(path), nom = NomSeul(path);
  if (k == 0) return dossier + nom + "." + ext;
  size_t point = nom.rfind('.');
  std::string base = point == std::string::npos || point == 0 ? nom : nom.substr(0, point);
  std::string extension = point == std::string::npos || point == 0 ? "" : nom.substr(point);
  return dossier + base + "-" + std::to_string(k) + extension + "." + ext;
}

// Shifts the backups one place down; the newest place is then free.
void DecaleSauvegardes(const std::string& path, const char* ext, int32_t n) {
  if (n <= 0) return;
  DeleteFileByPath(NomSauvegarde(path, ext, n - 1).c_str());
  for (int32_t k = n - 2; k >= 1; --k)
    RenameFileByPath(NomSauvegarde(path, ext, k).c_str(), NomSauvegarde(path, ext, k + 1).c_str());
  if (n > 1) RenameFileByPath(NomSauvegarde(path, ext, 0).c_str(), NomSauvegarde(path, ext, 1).c_str());
}

// A new file in the folder, created exclusively ("OSTINEL.TMP", else a numbered name).
FILE* CreeTemporaire(const std::string& dossier, std::string* chemin) {
  for (int32_t i = 0; i < 100; ++i) {
    std::string c = dossier + (i == 0 ? std::string(kTemporaire) : "OSTINEL-" + std::to_string(i) + ".TMP");
    // The new file takes the target's place: it is made with the mode of a plain creation.
    FILE* f = CreateFileExclusive(c.c_str(), true);
    if (f != nullptr) {
      *chemin = c;
      return f;
    }
  }
  return nullptr;
}

// Writes the document of the kind into the open temporary file as the current stream.
bool EcritFlux(DocumentPartition* doc, int32_t* kind, FILE* f, bool confirm, bool keepUndo) {
  EtatFlux garde;
  FluxSurFichier(f, true, &garde);
  EcrivainNatif natif = GetEcrivainNatif();
  bool ok;
  switch (*kind) {
    case 1: {
      bool compact = IsCompacteSave();
      ok = natif(doc, false, compact ? 3 : 0, GetVersionSauvegarde(), confirm, keepUndo);
      break;
    }
    case 2:
      ok = natif(doc, true, 0, GetVersionSauvegarde(), confirm, keepUndo);
      break;
    case 3:
      ok = natif(doc, false, ReglagesGeneraux().encoderExportOgg ? 2 : 1, GetVersionSauvegarde(), confirm, keepUndo);
      break;
    case 25:
      ok = EcritFichierPortees(doc);
      break;
    default: {
      const int32_t ecrit = gEcrivains.ecritFlux(doc, *kind);
      if (ecrit < 0) {
        Rappels().alerte(93, nullptr);
        *kind = 1;
      }
      ok = ecrit > 0;
    }
  }
  // Coding finished and the data on the disk before the file may replace the target.
  SetLZW(false);
  if (GetErreurFlux()) ok = false;
  if (!SyncFileStream(GetFichierCourant())) ok = false;
  if (CloseFile() != 0) ok = false;
  RetablitEtatFlux(&garde);
  return ok;
}

// The name ends in an extension of the kind (.musicxml is as good as .xml).
bool ExtensionDuType(const char* name, int32_t kind) {
  const char* ext = GetExtensionType(kind);
  return (ext[0] != 0 && HasExtension(name, ext)) || TypeSelonExtension(name, INT32_MIN) == kind;
}

// The save dialog opens in the folder remembered for the key ('CURE': the current one), which
// then remembers the chosen folder; the current folder is the caller's again afterwards.
bool DemandeNom(const char* proposition, char* out, size_t size, OSType cle) {
  StandardFileReply reply{};
  std::string texte = std::string(GetChaineMessage(367)) + "|" + proposition;
  PushPath("DemandeNom");
  VaDossierTypeFichier(cle);
  bool ok = StandardPutFileDialog(Point{-1, -1}, texte.c_str(), &reply, 0, nullptr, nullptr) &&
            CheminReponse(reply, out, static_cast<int32_t>(size));
  if (ok && ChangeToFolderPath(Dossier(out).c_str())) MemoriseDossierTypeFichier(cle);
  PopPath("DemandeNom");
  return ok;
}

// The save dialog's key: a model, a save as (in the document's own folder when it has one and
// the preference asks it), an export.
OSType CleDialogue(const DocumentPartition* doc, bool modele, int32_t kind, const char* chemin) {
  if (modele) return FourCC("MODL");
  if (kind != 1) return FourCC("DIGI");
  if (IsSauveSousDossierDocument() && doc->folderId != 0 && !Dossier(chemin).empty()) return FourCC("CURE");
  return FourCC("SAVE");
}

}  // namespace

void InstalleRappelsSauvegarde(const RappelsSauvegarde& rappels) { InstalleTableHooks(gEcrivains, rappels, kDefauts); }
TableHooks TableRappelsSauvegarde() {
  return {"RappelsSauvegarde", &gEcrivains, &kDefauts, sizeof(RappelsSauvegarde)};
}

EcrivainNatif GetEcrivainNatif() { return gEcrivains.natif; }

void InstalleEcrivainFichier(int32_t kind, EcrivainFichier w) {
  if (w)
    gFichiers[kind] = w;
  else
    gFichiers.erase(kind);
}

int32_t TypeSelonExtension(const char* name, int32_t asked) {
  struct E {
    const char* ext;
    int32_t kind;
  };
  static const E table[] = {{"mus", 1},  {"vor", 1},  {"mu3", 3},  {"mux", 2},  {"kar", 6},   {"mid", 5},
                            {"cmf", 8},  {"abc", 9},  {"mut", 13}, {"tab", 10}, {"brt", 18},  {"aif", 14},
                            {"wav", 15}, {"mp3", 21}, {"ogg", 24}, {"sta", 25}, {"xml", 26},  {"musicxml", 26},
                            {"mxl", 28}, {"xmz", 27}, {"sml", 1006}, {"pdf", 1000}, {"zip", 31}};
  if (name == nullptr) return asked;
  std::string nom = NomSeul(name);
  if (strcasecmp(nom.c_str(), "vorweb.bin") == 0) return 29;
  if (strcasecmp(nom.c_str(), "vorweb.html") == 0) return 30;
  for (const E& e : table)
    if (HasExtension(name, e.ext)) {
      if (e.kind == 5 && (asked == 4 || asked == 5 || asked == 7)) return asked;
      return e.kind;
    }
  return asked;
}

void SauvegardeBak(const char* path, const char* backupExtension) {
  if (path == nullptr || backupExtension == nullptr) return;
  int32_t n = GetNbSauvegardes();
  if (n <= 0) return;
  DecaleSauvegardes(path, backupExtension, n);
  RenameFileByPath(path, NomSauvegarde(path, backupExtension, 0).c_str());
}

void SetTypeCreateurFichier(const char*, OSType, OSType) {}

namespace {

// The history mode of a native save with the history kept; a side history gets its stamp
// (the ticks of its first save), a random id and the next save count, all stored in the file.
int16_t PrepareHistorique(DocumentPartition* doc, int32_t kind, bool keepUndo) {
  if (!keepUndo || kind != 1) return 0;
  ChampsFichierDocument& f = doc->fichier;
  f.undoMode = Rappels().modeHistorique();
  if (f.undoMode != 2) return f.undoMode;
  if (f.lastValue == 0) f.lastValue = static_cast<int32_t>(TickCount());
  if (f.historyId == 0) {
    std::random_device source;
    while (f.historyId == 0) f.historyId = (static_cast<uint64_t>(source()) << 32) | source();
  }
  f.historySaves++;
  return 2;
}

}  // namespace

// Least form: the replace question is question 0 of the file hooks.
bool SauveDocument(DocumentPartition* doc, bool askName, bool becomesDocumentFile, int32_t kind,
                   void* audioOptions, bool addToRecent, bool confirm, char* outPath, bool keepUndo) {
  if (outPath) outPath[0] = 0;
  if (doc == nullptr || doc->saveProtected) return false;
  char chemin[782];
  std::snprintf(chemin, sizeof chemin, "%s", doc->path);
  char ancienChemin[sizeof doc->path];
  std::snprintf(ancienChemin, sizeof ancienChemin, "%s", doc->path);
  const int32_t ancienType = doc->fileKind;
  bool modele = kind == 22;
  if (modele) kind = 1;
  // A model's description is edited first; cancelling it saves nothing.
  if (modele && !Rappels().descriptionModele(doc)) return false;
  // A document read from a damaged file is saved under a new name, never over the file.
  bool dialogue = askName || chemin[0] == 0 || modele || doc->fichier.damaged || !((doc->fileKind == 1 || doc->fileKind == 25) && doc->folderId != 0);
  if (!dialogue) {
    if (HasExtension(chemin, "sta"))
      kind = 25;
    else if (kind != 1 && !ExtensionDuType(chemin, kind))
      ExtensionSelonType(chemin, kind);
  }
  bool extensionAjoutee = false;
  if (dialogue) {
    std::string proposition = NomSeul(chemin);
    char nom[782];
    if (proposition.empty()) {
      std::time_t t = std::time(nullptr);
      char date[64];
      std::strftime(date, sizeof date, "%Y-%m-%d %H-%M", std::localtime(&t));
      std::snprintf(nom, sizeof nom, "%s", date);
    } else {
      std::snprintf(nom, sizeof nom, "%s", proposition.c_str());
    }
    ExtensionSelonType(nom, kind);
    const OSType cle = CleDialogue(doc, modele, kind, chemin);
    bool pose = false;
    if (cle == FourCC("CURE")) {
      PushPath("SauveDocument");
      pose = ChangeToFolderPath(Dossier(chemin).c_str());
    }
    const bool choisi = DemandeNom(nom, chemin, sizeof chemin, pose || cle != FourCC("CURE") ? cle : FourCC("SAVE"));
    if (cle == FourCC("CURE")) PopPath("SauveDocument");
    if (!choisi) return false;
    kind = TypeSelonExtension(chemin, kind);
    const char* ext = GetExtensionType(kind);
    if (ext[0] != 0 && !ExtensionDuType(chemin, kind) && std::strlen(chemin) + std::strlen(ext) + 2 < sizeof chemin) {
      std::strcat(chemin, ".");
      std::strcat(chemin, ext);
      extensionAjoutee = true;
    }
    if (extensionAjoutee && FileExists(chemin) && !Rappels().question(0, NomSeul(chemin).c_str())) return false;
    if (becomesDocumentFile) {
      std::snprintf(doc->path, sizeof doc->path, "%s", chemin);
      doc->fileKind = kind;
    }
  }
  // A save that fails leaves the document its old name, path and kind.
  auto rendNom = [&] {
    std::snprintf(doc->path, sizeof doc->path, "%s", ancienChemin);
    doc->fileKind = ancienType;
  };
  std::string cible = chemin;
  std::string dossier = Dossier(cible);
  const int16_t historique = PrepareHistorique(doc, kind, keepUndo);
  PushPath("SauveDocument");
  if (!dossier.empty()) ChangeToFolderPath(dossier.c_str());
  bool ok = false;
  if (EstAudio(kind)) {
    ok = gEcrivains.renduAudio(doc, cible.c_str(), audioOptions);
  } else {
    std::string temporaire;
    FILE* f = CreeTemporaire(dossier, &temporaire);
    if (f == nullptr) {
      IxelCollapse("Can't open file for writing, your disk is probably write-protected.");
      rendNom();
      PopPath("SauveDocument");
      return false;
    }
    auto propre = gFichiers.find(kind);
    if (propre != gFichiers.end()) {
      // The writer makes the file itself: the reserved name is handed over empty.
      std::fclose(f);
      ok = propre->second(doc, cible.c_str(), temporaire.c_str());
      FILE* s = ok ? OpenFileExact(temporaire.c_str(), "rb") : nullptr;
      ok = s != nullptr && SyncFileStream(s);
      if (s) std::fclose(s);
    } else {
      ok = EcritFlux(doc, &kind, f, confirm, keepUndo);
    }
    if (!ok) {
      Rappels().alerte(94, nullptr);
      DeleteFileByPath(temporaire.c_str());
    } else {
      // The newest backup is a copy, so that the target stays in place until the new
      // file replaces it in one rename.
      int32_t n = GetNbSauvegardes();
      if (n > 0 && FileExists(cible.c_str())) {
        DecaleSauvegardes(cible, "bak", n);
        CopieFichier(cible.c_str(), NomSauvegarde(cible, "bak", 0).c_str());
      }
      if (RenameFileByPath(temporaire.c_str(), cible.c_str()) != 0) {
        std::string secours = dossier + kSecours;
        RenameFileByPath(temporaire.c_str(), secours.c_str());
        Rappels().alerte(211, secours.c_str());
        ok = false;
      } else if (kind == 1) {
        std::snprintf(doc->path, sizeof doc->path, "%s", cible.c_str());
        doc->fileKind = 1;
        NoteDossierDocument(doc);
        NoteDocumentSauve(doc);
        // Departs from writing the side history before the document: it is written only
        // once the document file is in place, so that it never describes a file not written.
        if (historique == 2) Rappels().ecritHistoriqueFichier(doc);
      }
      SyncFolderEntries(dossier.c_str());
    }
  }
  if (!ok) rendNom();
  if (outPath) std::snprintf(outPath, 782, "%s", cible.c_str());
  PopPath("SauveDocument");
  if (ok && addToRecent) Rappels().fichierRecent(cible.c_str(), true);
  if (ok) gEcrivains.fichierSauve(cible.c_str());
  doc->written = 1;
  return ok;
}
