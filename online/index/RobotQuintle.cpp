#include "online/search/FenetreRecherche.h"
#include "online/index/RobotQuintle.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/playback/Lecteur.h"
#include "engine/files/Chargement.h"
#include "engine/files/ModeRecherche.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/VersionApplication.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/archives/ArchivesZip.h"
#include "online/index/IndexPartitions.h"
#include "online/search/VignetteRecherche.h"
#include "online/web/RequeteWeb.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EtatRobot {
  int32_t intervalle = 0;
  uint32_t prochain = 0;
  bool enCours = false;
  int32_t partitions = 0;
  std::string statut;
  uint32_t debutArchive = 0;
  std::string dossier;  // the run's private folder, with its '/'
  // The files written into the private folder during the run.
  std::vector<std::string> fichiers;
};
EtatRobot gRobot;

void ResetRobot() { gRobot = EtatRobot{}; }
[[maybe_unused]] const bool kRobotReset = RegisterStateReset(StateLayer::kUpper, ResetRobot);

// The kinds of the load dispatcher that hold music.
bool GenrePartition(int32_t kind) {
  switch (kind) {
    case kFichierPartition: case kFichierExport: case kFichierAudioCode: case 4: case kFichierMidi:
    case kFichierKaraoke: case 7: case kFichierCmf: case kFichierAbc: case kFichierTablatureTexte:
    case kFichierDocumentBalise: case kFichierStyle: case kFichierMod: case kFichierS3m: case kFichierPortees:
    case kFichierMusicXML: case kFichierMusicXMLComprime: case kFichierConteneurMusicXML:
      return true;
    default:
      return false;
  }
}

std::string Heure() {
  const std::time_t t = std::time(nullptr);
  std::tm d{};
  localtime_r(&t, &d);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%2d:%02d:%02d", d.tm_hour, d.tm_min, d.tm_sec);
  return texte;
}

// The path of a file name in the run's folder (the current folder outside a run).
std::string Dans(const std::string& name) {
  if (!gRobot.dossier.empty()) return gRobot.dossier + name;
  char courant[1100] = {};
  GetCurrentFolderPath(courant);
  std::string d = courant;
  if (!d.empty() && d.back() != '/') d += '/';
  return d + name;
}

// The name without its folder.
std::string Seul(const char* path) {
  const char* barre = std::strrchr(path, '/');
  return barre != nullptr ? barre + 1 : path;
}

bool EcritFichier(const std::string& path, const void* data, size_t size) {
  FILE* f = OpenFileExact(path.c_str(), "wb");
  if (f == nullptr) return false;
  gRobot.fichiers.push_back(path);
  const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
  const bool ferme = std::fclose(f) == 0;
  if (!ok || !ferme) IxelCollapse("%s", "Write error");
  return ok && ferme;
}

void Efface(const std::string& name) {
  if (!name.empty()) DeleteFileByPath(name.c_str());
}

bool EstAbc(const std::string& name) {
  return Seul(name.c_str()).size() > 4 && HasExtension(name.c_str(), "abc");
}

void Ajoute(Handle out, const std::string& text) {
  if (out != nullptr && !text.empty()) IxelPtrAndHand(text.data(), out, static_cast<int32_t>(text.size()));
}

// Every tune of the ABC file until one fails; the first result that was not 1, or 1.
int32_t IndexeTunes(const char* path, Handle out) {
  int32_t premier = 1;
  for (int16_t tune = 0; tune < 32767; ++tune) {
    const int32_t r = IndexeFichier(path, out, tune);
    if (r != 1) {
      if (tune == 0) premier = r;
      break;
    }
  }
  return premier;
}

// A private folder (mode 0700) inside the temporary folder; empty when it cannot be made.
std::string DossierPrive() {
  char dossier[1100];
  return MakePrivateTemporaryFolder("quintle", dossier, sizeof dossier) ? std::string(dossier) : std::string();
}

// The general settings put back when it goes out of scope.
struct ReglagesGardes {
  std::unique_ptr<ReglagesGenerauxRecord> copie = std::make_unique<ReglagesGenerauxRecord>(ReglagesGeneraux());
  ~ReglagesGardes() { ReglagesGeneraux() = *copie; }
};

}  // namespace

void SetIntervalleQuintle(int32_t seconds) { gRobot.intervalle = seconds < 0 ? 0 : seconds; }
const std::string& DernierStatutQuintle() { return gRobot.statut; }
int32_t GetNbPartitionsQuintle() { return gRobot.partitions; }
uint32_t GetProchainTourQuintle() { return gRobot.prochain; }
void SetTourQuintleEnCours(bool running) { gRobot.enCours = running; }

void StatutQuintle(const char* text) {
  gRobot.statut = text != nullptr ? text : "";
  if (EstFenetreRechercheOuverte()) StatutRecherche("%s", gRobot.statut.c_str());
  else EcritJournal("%s", gRobot.statut.c_str());
}

std::string NomFichierQuintle(const std::string& name) {
  std::string n = name;
  while (!n.empty() && (n.back() == '/' || n.back() == ':' || n.back() == '\\')) n.pop_back();
  const size_t p = n.find_last_of("/:\\");
  if (p != std::string::npos) n = n.substr(p + 1);
  bool points = true;
  for (char& c : n) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool garde = (u < 128 && std::isalnum(u)) || std::strchr(".-()_~", c) != nullptr;
    if (!garde) c = '_';
    if (c != '.') points = false;
  }
  return points ? std::string("_") : n;
}

bool EstArchiveZip(const char* path) {
  FILE* f = path != nullptr ? OpenFileExact(path, "rb") : nullptr;
  if (f == nullptr) return false;
  char deux[2] = {};
  const bool zip = std::fread(deux, 1, 2, f) == 2 && deux[0] == 'P' && deux[1] == 'K';
  std::fclose(f);
  return zip;
}

int32_t RecupereFichierQuintle(std::string* name, std::string* file) {
  if (name) name->clear();
  if (file) file->clear();
  char version[64] = {};
  GetVersionApplication(version, sizeof version);
  const std::string demande = std::string("p=TES&v=") + version;
  Handle reponse = DemandeRequeteWeb(kCheminLectureQuintle, demande.data(), static_cast<int32_t>(demande.size()));
  if (reponse == nullptr) return -1;
  const std::string recu(*reponse, static_cast<size_t>(IxelGetHandleSize(reponse)));
  IxelDisposeHandle(reponse);
  return EcritReponseQuintle(recu, name, file);
}

int32_t EcritReponseQuintle(const std::string& reply, std::string* name, std::string* file) {
  if (name) name->clear();
  if (file) file->clear();
  const size_t barre = reply.find('/');
  if (reply.empty() || barre == std::string::npos || barre >= 200) return -1;
  if (reply.size() - barre - 1 > kTailleMaxQuintle) {
    StatutQuintle("Quintle : File too large");
    return 0;
  }
  const std::string recuNom = reply.substr(0, barre);
  const std::string local = Dans(NomFichierQuintle(recuNom));
  if (!EcritFichier(local, reply.data() + barre + 1, reply.size() - barre - 1)) return 0;
  if (name) *name = recuNom;
  if (file) *file = local;
  return 1;
}

int32_t IndexeFichier(const char* path, Handle out, int16_t tune) {
  if (path == nullptr || out == nullptr) return 0;
  char ligne[1200];
  std::snprintf(ligne, sizeof ligne, "Processing : %ld - %s", static_cast<long>(gRobot.partitions + 1),
                Seul(path).c_str());
  StatutQuintle(ligne);
  int32_t kind = -1;
  LitFichierAPart(path, [&] {
    kind = TypeDeFichier(path);
    return true;
  });
  // Only the kinds that hold music: never a script nor any other file.
  if (!GenrePartition(kind) || (tune >= 0 && kind != kFichierAbc)) return 0;
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return 0;
  const bool charge = tune < 0 ? OnLoadSimple(doc, path, false, kind, nullptr, false)
                               : OnLoad(doc, path, tune, false, kFichierAbc, nullptr, false, false);
  if (!charge || doc->currentScore == nullptr) {
    FermeDocumentCache(doc);
    return UserAbortRequested() ? -1 : 0;
  }
  Handle record = IxelNewHandle(0, FourCC("drel"));
  int16_t ecrit = 0;
  if (record != nullptr) {
    OuvreFluxMemoire(record);
    ecrit = IndexePartition(doc, Seul(path).c_str(), static_cast<int16_t>(kind), tune, ApercuPremierePage, nullptr);
    FermeFluxMemoire();
    HLock(record);
    if (ecrit == 1) IxelPtrAndHand(*record, out, IxelGetHandleSize(record));
    HUnlock(record);
    IxelDisposeHandle(record);
  }
  FermeDocumentCache(doc);
  if (ecrit != 1) return 0;
  ++gRobot.partitions;
  return 1;
}

int32_t IndexeArchive(const char* path, Handle out, int32_t depth) {
  if (path == nullptr) return 0;
  if (depth == 0) gRobot.debutArchive = TickCount();
  if (depth > kProfondeurMaxQuintle) {
    StatutQuintle("Quintle : Archives nested too deep");
    return 0;
  }
  int32_t resultat = 0;
  for (int32_t i = 0;; ++i) {
    std::string nom;
    std::vector<uint8_t> octets;
    const int32_t e = ExtraitEntreeZip(path, i, &nom, &octets, kTailleMaxQuintle);
    if (e == 0) break;
    if (e < 0) {
      StatutQuintle("Quintle : Archive entry damaged or too large");
    } else if (!nom.empty() && nom.back() != '/') {
      std::string local = Dans(NomFichierQuintle(nom));
      // An entry never overwrites the archive it comes from.
      if (local == path) local = Dans("_" + NomFichierQuintle(nom));
      if (EcritFichier(local, octets.data(), octets.size())) {
        if (EstArchiveZip(local.c_str())) {
          resultat |= IndexeArchive(local.c_str(), out, depth + 1);
        } else if (EstAbc(local)) {
          resultat |= IndexeTunes(local.c_str(), out);
        } else {
          resultat |= IndexeFichier(local.c_str(), out, -1);
        }
        Efface(local);
      }
    }
    if (TickCount() - gRobot.debutArchive > kDureeMaxArchiveQuintle) {
      StatutQuintle("Quintle : Archive abandoned after eight minutes");
      break;
    }
  }
  return resultat;
}

bool EnvoieResultatQuintle(Handle h) { return h != nullptr && EnvoieFichierWeb(kCheminEnvoiQuintle, h) == 0; }

bool EnvoieIndexDocument(const char* name, DocumentPartition* doc, int16_t kind) {
  Handle h = IxelNewHandle(0, FourCC("drel"));
  if (h == nullptr) return false;
  Ajoute(h, std::string(name != nullptr ? name : "") + "/");
  Handle record = IxelNewHandle(0, FourCC("drel"));
  bool ok = false;
  if (record != nullptr) {
    OuvreFluxMemoire(record);
    const int16_t ecrit = IndexePartition(doc, name != nullptr ? name : "", kind, -1, nullptr, nullptr);
    FermeFluxMemoire();
    HLock(record);
    if (ecrit == 1) IxelPtrAndHand(*record, h, IxelGetHandleSize(record));
    HUnlock(record);
    IxelDisposeHandle(record);
    ok = ecrit == 1 && EnvoieResultatQuintle(h);
  }
  IxelDisposeHandle(h);
  return ok;
}

int32_t TraiteFichierQuintle() {
  const ReglagesGardes reglages;
  ReglagesGeneraux().NoteAmericaine = 1;
  const std::string dossier = DossierPrive();
  if (dossier.empty()) return 0;
  gRobot.dossier = dossier + "/";
  gRobot.fichiers.clear();
  int32_t resultat = 1;
  std::string nom, fichier;
  Handle sortie = nullptr;
  if (RecupereFichierQuintle(&nom, &fichier) != 1) {
    resultat = -2;
  } else if ((sortie = IxelNewHandle(0, FourCC("data"))) == nullptr) {
    resultat = 0;
  } else {
    Ajoute(sortie, nom + "/");
    int32_t r = 1;
    if (EstAbc(fichier)) {
      IndexeTunes(fichier.c_str(), sortie);
    } else if (EstArchiveZip(fichier.c_str())) {
      r = IndexeArchive(fichier.c_str(), sortie);
    } else {
      r = IndexeFichier(fichier.c_str(), sortie, -1);
    }
    if (r != 1) {
      resultat = r == -1 && !UserAbortRequested() ? 0 : r;
    } else {
      Efface(fichier);
      EnvoieFichierWeb(kCheminEnvoiQuintle, sortie);
    }
  }
  if (sortie != nullptr) IxelDisposeHandle(sortie);
  for (const std::string& f : gRobot.fichiers) Efface(f);
  gRobot.fichiers.clear();
  gRobot.dossier.clear();
  RemoveFolder(dossier.c_str());
  return resultat;
}

void TacheRobotQuintle() {
  if (!EstModeQuintle() || TickCount() < gRobot.prochain) return;
  const uint32_t pause = static_cast<uint32_t>(60 * gRobot.intervalle + 5);
  if (gRobot.enCours) {
    StatutQuintle("Quintle : Unwanted re-entry");
    gRobot.prochain = TickCount() + pause;
    return;
  }
  gRobot.enCours = true;
  const int32_t r = TraiteFichierQuintle();
  gRobot.enCours = false;
  if (r == -1) {
    SetModeQuintle(false);
    StatutQuintle((Heure() + " Quintle : Disconnected").c_str());
  } else if (r == -2) {
    Handle vide = IxelNewHandle(0, FourCC("data"));
    Ajoute(vide, "/");
    EnvoieResultatQuintle(vide);
    IxelDisposeHandle(vide);
    StatutQuintle((Heure() + " Quintle : No file to process").c_str());
    gRobot.prochain = TickCount() + 3600;
  } else {
    gRobot.prochain = TickCount() + pause;
  }
}

void InstalleRobotQuintle() { SetTacheIdleLecture(TacheRobotQuintle); }
