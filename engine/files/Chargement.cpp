#include "engine/files/Chargement.h"

#include <memory>
#include <strings.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "engine/files/DocumentFichier.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/ModesVue.h"
#include "engine/links/OstLiaison.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/compress/IxelCompress.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

struct Format {
  SondeFichier sonde;
  LecteurFichier lecteur;
};
// Stays across resets: installed once by the shell.
std::map<int32_t, Format> gFormats;

// The document a reader asked to play once opened; null when none.
DocumentPartition* gLectureApresOuverture = nullptr;
bool gAdaptationSons = true;
void ResetLectureApresOuverture() {
  gLectureApresOuverture = nullptr;
  gAdaptationSons = true;
}
[[maybe_unused]] const bool kResetLecture = RegisterStateReset(StateLayer::kEngine, ResetLectureApresOuverture);

// The probes in the order they are asked.
constexpr int32_t kOrdreSondes[] = {kFichierKaraoke,        kFichierMidi,     kFichierCmf,
                                     kFichierMod,            kFichierS3m,      kFichierAbc,
                                     kFichierStyle,          kFichierTablatureTexte,
                                     kFichierDocumentBalise, kFichierMusicXML, kFichierConteneurMusicXML,
                                     kFichierMusicXMLComprime};

bool Sonde(int32_t kind, const char* path) {
  auto f = gFormats.find(kind);
  return f != gFormats.end() && f->second.sonde != nullptr && f->second.sonde(path);
}

std::string NomSeul(const char* path) {
  const char* p = std::strrchr(path, '/');
  return p ? p + 1 : path;
}

bool LitFormat(DocumentPartition* doc, int32_t kind, const char* path, int16_t tune, bool interactive) {
  auto f = gFormats.find(kind);
  if (f == gFormats.end() || f->second.lecteur == nullptr) return false;
  return f->second.lecteur(doc, path, tune, interactive);
}

// Compressed MusicXML: expanded into a fresh temporary file, read by the MusicXML reader.
bool LitMusicXMLComprime(DocumentPartition* doc, const char* path, int16_t tune, bool interactive) {
  int16_t slot = CreeFichierTemporaire("Xmz", 0);
  if (slot == 0) return false;
  char chemin[782];
  GetNomFichierTemporaire(slot, chemin);
  FermeFichierTemporaire(slot);
  FILE* f = OpenFileExact(chemin, "wb");
  // At most as much as the zip reader takes from one entry.
  bool ok = f != nullptr && GunzipToStreamCapped(path, f, 512ull << 20) == 0;  // the stream is closed by it
  if (ok) ok = LitFormat(doc, kFichierMusicXML, chemin, tune, interactive);
  TempDispose(slot);
  return ok;
}

bool DemandeFichier(int32_t kind, char* out, size_t size) {
  StandardFileReply reply{};
  std::string invite = GetChaineMessage(347);
  (void)kind;
  if (!StandardFileDialog(Point{-1, -1}, invite.c_str(), nullptr, 0, &reply, 0, nullptr, nullptr)) return false;
  return CheminReponse(reply, out, static_cast<int32_t>(size));
}

}  // namespace

int32_t TypeDeFichier(const char* path) {
  if (path == nullptr) return kFichierInconnu;
  if (HasExtension(path, "bak")) {
    std::string sans(path);
    sans.resize(sans.size() - 4);
    int32_t k = TypeDeFichier(sans.c_str());
    return k == kFichierInconnu ? kFichierSauvegarde : k;
  }
  SetPos(0);
  char sig[4] = {};
  for (char& c : sig) c = static_cast<char>(ReadCar());
  SetPos(0);
  if (std::memcmp(sig, "EXPO", 4) == 0) return kFichierExport;
  if (std::memcmp(sig, "OSTI", 4) == 0) return kFichierPartition;
  for (int32_t k : kOrdreSondes)
    if (Sonde(k, path)) return k;
  struct E {
    const char* ext;
    int32_t kind;
  };
  static const E extensions[] = {{"zip", kFichierZip}, {"mp3", kFichierMp3}, {"mp2", kFichierMp3},
                                 {"mpga", kFichierMp3}, {"aif", kFichierAif}, {"aiff", kFichierAif},
                                 {"aifc", kFichierAif}, {"wav", kFichierWav}, {"ogg", kFichierOgg},
                                 {"brt", kFichierBrt}, {"pdf", kFichierPdf}, {"sta", kFichierPortees}};
  for (const E& e : extensions)
    if (HasExtension(path, e.ext)) return e.kind;
  std::string nom = NomSeul(path);
  if (strcasecmp(nom.c_str(), "vorweb.bin") == 0) return kFichierWebDonnees;
  if (strcasecmp(nom.c_str(), "vorweb.html") == 0) return kFichierWebPage;
  return kFichierInconnu;
}

// Least form: detection, the open dialog (every kind offered), the native reader
//   (engine/files/DocumentFichier.h), the readers installed with `InstalleLecteurFormat` and the
//   recent-files list; the engraver and measure-count steps, the script hook "OnLoad", the staff-file reader (kind 25) and the audio and script imports are missing.
bool OnLoad(DocumentPartition* doc, const char* path, int16_t tuneIndex, bool interactive, int32_t kind,
            void* scriptData, bool keepInstrumentOutputs, bool fitWindow) {
  (void)scriptData;
  if (doc == nullptr) return false;
  doc->loading = 1;
  NoteDocumentSauve(doc);
  char chemin[782];
  if (path == nullptr || path[0] == 0) {
    if (!DemandeFichier(kind, chemin, sizeof chemin)) {
      doc->loading = 0;
      return false;
    }
  } else {
    std::snprintf(chemin, sizeof chemin, "%s", path);
  }
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  if (!OuvreFichier(chemin, "rb")) {
    RetablitEtatFlux(&garde);
    if (interactive) {
      Rappels().alerte(3, chemin);
      Rappels().fichierRecent(chemin, false);
    }
    doc->loading = 0;
    return false;
  }
  std::snprintf(doc->path, sizeof doc->path, "%s", chemin);
  if (kind == kFichierInconnu || kind == kFichierSauvegarde || kind == kFichierADetecter || kind == kFichierMusicXML)
    kind = TypeDeFichier(chemin);
  if (kind == kFichierStyle && Sonde(kFichierMidi, chemin)) kind = kFichierMidi;
  doc->fileKind = kind;
  SetStatutConversion(0);
  bool ok = false;
  bool ouvert = true;
  switch (kind) {
    case kFichierPartition:
    case kFichierExport:
    case kFichierSauvegarde:
      ok = LitFichierPartition(doc, !interactive, interactive, fitWindow);
      if (ok && GetStatutConversion() >= 1 && GetStatutConversion() <= 3) {
        static const int16_t messages[] = {564, 565, 567};
        Rappels().alerte(messages[GetStatutConversion() - 1], chemin);
      }
      break;
    case kFichierMusicXMLComprime:
      CloseFile();
      ouvert = false;
      ok = LitMusicXMLComprime(doc, chemin, tuneIndex, interactive);
      break;
    default:
      // The other readers open the file themselves.
      CloseFile();
      ouvert = false;
      // A file that no reader takes is not a score: the user is told, not left waiting.
      if (interactive && !gFormats.contains(kind)) Rappels().alerte(275, NomSeul(chemin).c_str());
      ok = LitFormat(doc, kind, chemin, tuneIndex, interactive);
      if (kind == kFichierKaraoke) doc->fileKind = kFichierKaraoke;
      break;
  }
  if (ouvert) CloseFile();
  RetablitEtatFlux(&garde);
  // The instruments take the outputs present here, then the sounds of the installed bank
  // (MIDI files' as MIDI programs). A file of another program's that keeps its outputs names
  // MIDI ports it played on there: those this machine lacks give way to the device check's
  // choice, or the score opens unable to play.
  const bool natif = kind == kFichierPartition || kind == kFichierExport || kind == kFichierSauvegarde;
  if (ok && !keepInstrumentOutputs) AppliqueInstruments(doc, !interactive);
  else if (ok && !natif) AdapteInstrumentsAbsents(doc);
  if (ok && gAdaptationSons) AdapteSonsInstruments(doc, kind == 4 || kind == 5 || kind == 7, false);
  // The library holds the diagrams of the necks the score uses (generated at a neck's first use).
  if (ok) ChargeDiagrammesDocument(doc);
  if (ok && natif && doc->fichier.undoMode == 2) Rappels().litHistoriqueFichier(doc);
  if (doc->currentScore != nullptr) RecalculePorteesLiaisons(doc->currentScore);
  // Before the window is fitted, so that it takes the size of the view it shows.
  if (ok) AppliqueModeVueForce(doc);
  NoteDocumentSauve(doc);
  doc->loading = 0;
  if (ok) NoteDossierDocument(doc);
  if (ok && interactive && kind != kFichierZip) Rappels().fichierRecent(kind == kFichierAbc ? chemin : doc->path, true);
  return ok;
}

bool OuvreDocumentFichier(DocumentPartition* doc, const char* path) {
  if (doc == nullptr) return false;
  // An opened score keeps its instruments' outputs.
  gLectureApresOuverture = nullptr;
  if (!OnLoad(doc, path, -1, true, kFichierInconnu, nullptr, true, true)) return false;
  const bool joue = gLectureApresOuverture == doc;
  gLectureApresOuverture = nullptr;
  FinaliseOuvertureDocument(doc, ReglagesGeneraux().IsAutoSizeWindow != 0, 0, joue);
  AppliqueModeVueForce(doc);
  // A page view that opens on empty paper scrolls to its first system, wherever the page setup
  // puts it on its page.
  GardeSystemeEnVue(doc, 0, true);
  return true;
}

void AppliqueModeVueForce(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || *doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const int16_t force = ReglagesGeneraux().ForcerModePage;
  SetVueMode(score, force == 1 ? 1 : force == 2 ? 0 : (*score)->viewKind);
}

void FinaliseOuvertureDocument(DocumentPartition* doc, bool autoSize, int16_t, bool play) {
  if (doc == nullptr) return;
  Rappels().finaliseOuverture(doc, autoSize);
  if (play) DemarreLecture(doc);
}

void DemandeLectureApresOuverture(DocumentPartition* doc) { gLectureApresOuverture = doc; }

void SetSoundAdaptation(bool on) { gAdaptationSons = on; }
bool GetSoundAdaptation() { return gAdaptationSons; }

bool OnLoadSimple(DocumentPartition* doc, const char* path, bool interactive, int32_t kind, void* scriptData,
                  bool keepInstrumentOutputs) {
  return OnLoad(doc, path, -1, interactive, kind, scriptData, keepInstrumentOutputs, true);
}

void RechargeSonsManquants(PartitionHandle score) {
  if (score == nullptr || (*score)->instruments == nullptr) return;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& ins = (*score)->instruments[i];
    if (ins.enService == 0 || ins.sons.echantillons[0] != nullptr) continue;
    if (ins.numero < 0 || ins.numero > INT16_MAX || FindSoundBaseEntry(ins.numero) >= 0) continue;
    const int16_t proche = ChoisitSonBase(static_cast<int16_t>(ins.numero), ins.batterie == 0);
    if (proche <= 0) continue;
    (*score)->instruments[i].numero = proche;
    RechargeSonInstrument(score, i);
  }
}

bool ChargeDocumentSansPrefs(DocumentPartition* doc, const char* path) {
  const auto gardees = std::make_unique<ReglagesGenerauxRecord>(ReglagesGeneraux());
  ResetWarningPrefs();
  const bool ok = OnLoad(doc, path, -1, false, -1, nullptr, false, false);
  ReglagesGeneraux() = *gardees;
  return ok;
}

void NoteDossierDocument(DocumentPartition* doc) {
  if (doc == nullptr) return;
  doc->folderId = 0;
  std::string dossier(doc->path);
  const size_t slash = dossier.rfind('/');
  if (slash == std::string::npos) return;
  dossier.resize(slash + 1);
  PushPath("NoteDossierDocument");
  int16_t volume = 0;
  int32_t id = 0;
  if (ChangeToFolderPath(dossier.c_str()) && GetCurrentVolAndDir(&volume, &id) == noErr) doc->folderId = id;
  PopPath("NoteDossierDocument");
}

bool FichierExiste(const char* path) {
  FILE* f = path ? OpenFileExact(path, "rb") : nullptr;
  if (f) std::fclose(f);
  return f != nullptr;
}

void InstalleLecteurFormat(int32_t kind, SondeFichier probe, LecteurFichier reader) {
  if (probe == nullptr && reader == nullptr)
    gFormats.erase(kind);
  else
    gFormats[kind] = Format{probe, reader};
}
