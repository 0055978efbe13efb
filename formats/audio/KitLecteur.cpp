/*
 * Loads a score file into one cached document, plays it, changes its volume, tempo, transposition
 * and play range, and exports it as MIDI, audio, a native score or web output. The functions share
 * the state in gKit. ChargeDocumentKit is the common way in for files: it empties the document,
 * loads into it and sets gKit.partition, the score that the setters and queries then work on. The
 * range, the loop flag and the volume percentage stay in gKit when a score goes, while the
 * recorded transpositions are dropped with it. Playback of a score has to stop before that score
 * is deleted.
 */
#include "formats/audio/KitLecteur.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/synth/Synthe.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/TempsLecture.h"
#include "engine/chords/Dynamiques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/files/Chargement.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/ExportWeb.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/audio/RenduAudio.h"
#include "formats/midi/FichiersMidi.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The rate sits in the upper 16 bits of a 16.16 fixed-point value: 0xAC44 is 44100 and 0x5622 is
// 22050, each with a zero fraction.
constexpr uint32_t kRate44100 = 0xAC440000u;
constexpr uint32_t kRate22050 = 0x56220000u;
// Marks an instrument slot whose starting transposition has not been recorded yet. It cannot be 0,
// which is a real transposition.
constexpr int16_t kAucuneTransposition = 9999;

struct EtatKit {
  // Owned here: created on first use by GetDocumentKit, closed by LibereDocumentKit or ResetKit.
  DocumentPartition* doc = nullptr;
  // Often a score of doc, but SetPartitionKit also accepts the current score of a caller's
  // document, so this handle alone does not mean ownership.
  PartitionHandle partition = nullptr;
  // Path of the loaded file, empty when the last load failed; it holds 780 characters and the
  // terminator.
  char chemin[781] = {};
  PlageKit plage;
  uint8_t boucle = 0;
  int16_t volume = 100;
  bool surround = false;
  // The transpositions before the first shift, by instrument slot.
  std::vector<int16_t> transpositions;
  ValeursIntegrationKit integration;
};
EtatKit gKit;

// The document is closed before the assignment, which would otherwise lose the only pointer to it.
// The assignment then brings back the defaults, such as volume 100 and no loop.
void ResetKit() {
  if (gKit.doc != nullptr) FermeDocumentCache(gKit.doc);
  gKit = EtatKit{};
}
[[maybe_unused]] const bool kKitReset = RegisterStateReset(StateLayer::kUpper, ResetKit);

// Gives the lower-case extension without its dot: "a/Song.MUS" gives "mus". A dot before the last
// slash belongs to a folder, so "v1.2/song" gives an empty string. The cast to unsigned char is
// needed because tolower is undefined for negative values other than EOF.
std::string Extension(const char* path) {
  const char* point = std::strrchr(path, '.');
  const char* barre = std::strrchr(path, '/');
  if (point == nullptr || (barre != nullptr && point < barre)) return {};
  std::string e(point + 1);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

int16_t NbPortees(PartitionHandle score) { return score == nullptr || (*score)->staves == nullptr ? 0 : (*score)->staffCount; }

// The result points into the score's own table, so a write through it changes every staff with the
// same instrumentIndex. Null covers a missing score, staff or table and an index out of range.
InstrumentRecord* InstrumentDe(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr || (*score)->instruments == nullptr) return nullptr;
  const int16_t i = (*staff)->instrumentIndex;
  return i >= 0 && i < (*score)->instrumentCount ? &(*score)->instruments[i] : nullptr;
}

// A staff that plays its notes through an instrument.
bool JoueParInstrument(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr || InstrumentDe(score, staff) == nullptr) return false;
  const int32_t k = (*staff)->kind;
  return k != TypePorteeAudio && k != TypePorteeTempo && k != TypePorteeType3 && k != TypePorteeMixeur &&
         (*staff)->sortieKind != kSortieMetronome;
}

// The part number is stored as an item in the staff's collection; -1 means the staff has none.
int32_t PartieDe(PorteeHandle staff) {
  int32_t part = 0, taille = 4;
  if (GetCollectionItem((*staff)->collection, FourCC("XML "), static_cast<int32_t>(FourCC("part")), &taille, &part) != noErr)
    return -1;
  return part;
}

// True only when the score being played is the kit's own, so it also guarantees that
// gKit.partition is not null.
bool EnLecture() { return gKit.partition != nullptr && EstPartitionJouee(gKit.partition); }

// Play again from the start with the score's current range fields.
void Relance() {
  StoppeLecture(1, 0);
  if (DemarreLecturePartition(gKit.partition, 1)) StoppeLectureAuCurseur();
}

void VideDocumentKit() {
  DocumentPartition* doc = GetDocumentKit();
  // Playback is stopped for the kit's score and also for another score of this document, since the
  // loop below deletes them all.
  if (EnLecture() || (GetPartitionJouee() != nullptr && (*GetPartitionJouee())->document == doc)) StoppeLecture(1, 0);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[doc->scoreCount - 1]);
  // Both handles would otherwise refer to deleted scores, and the recorded transpositions would be
  // applied to the instruments of the next one.
  doc->currentScore = nullptr;
  gKit.partition = nullptr;
  gKit.transpositions.clear();
}

// The extension is added only when the name does not already end in it, ignoring case: with "wav",
// "take.WAV" stays as it is, while "take.v2" becomes "take.v2.wav". A slash is put after the
// folder only when it lacks one.
std::string CheminDestination(const char* folder, const char* file, const std::string& ext) {
  std::string chemin = folder != nullptr ? folder : "";
  if (!chemin.empty() && chemin.back() != '/') chemin += '/';
  chemin += file != nullptr ? file : "";
  if (Extension(chemin.c_str()) != ext) chemin += "." + ext;
  return chemin;
}

// Runs write with the file at path as the current stream.
template <class F>
bool EcritDans(const std::string& path, F write) {
  // The stream functions work on one current stream, so the caller's state is set aside and an
  // empty one installed before opening. Every path after that must reach the second
  // RetablitEtatFlux, which is why write reports failure through its result and does not return
  // past it.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(path.c_str(), "wb");
  if (ok) {
    ok = write();
    // Buffered data may reach the disk only at the close, so a failed close counts as a failed
    // write and the file is removed below.
    if (CloseFile() != 0) ok = false;
  }
  RetablitEtatFlux(&garde);
  if (!ok) DeleteFileByPath(path.c_str());
  return ok;
}

}  // namespace

DocumentPartition* GetDocumentKit() {
  if (gKit.doc == nullptr) gKit.doc = CreeDocumentCache();
  return gKit.doc;
}

// The scores go first, which also stops their playback, and then the document. The next
// GetDocumentKit creates a new one.
void LibereDocumentKit() {
  if (gKit.doc == nullptr) return;
  VideDocumentKit();
  FermeDocumentCache(gKit.doc);
  gKit.doc = nullptr;
}

PartitionHandle GetPartitionKit() { return gKit.partition; }
const PlageKit& GetPlageKitCourante() { return gKit.plage; }
const char* GetCheminKit() { return gKit.chemin; }

// A null document just clears the selection. The loop flag is copied here because it may have been
// set before any score was there to hold it.
void SetPartitionKit(DocumentPartition* doc) {
  gKit.partition = doc != nullptr ? doc->currentScore : nullptr;
  if (gKit.partition != nullptr) (*gKit.partition)->playbackOptions[OptionBoucleLecture] = gKit.boucle;
}

bool JouePartitionKit(DocumentPartition* doc) {
  SetPartitionKit(doc);
  if (gKit.partition == nullptr) return false;
  // The range has to be in the score's own fields before playback starts, as gKit.plage is only
  // the kit's copy.
  if (gKit.plage.active) AppliquePlageKit(gKit.partition);
  return DemarreLecture((*gKit.partition)->document != nullptr ? (*gKit.partition)->document : doc);
}

// Stops and forgets the kit's score. It is deleted only if found in the kit's own document; a
// score from a caller's document stays with its owner.
void LiberePartitionKit(int16_t stop) {
  if (gKit.partition == nullptr) return;
  if (EstPartitionJouee(gKit.partition)) StoppeLecture(stop, 0);
  DocumentPartition* doc = GetDocumentKit();
  for (int16_t i = 0; i < doc->scoreCount; ++i)
    if (doc->scores[i] == gKit.partition) {
      SupprimePartitionDuDocument(doc, gKit.partition);
      break;
    }
  // Only the handle's value is compared here, as the score it named may already be deleted.
  if (doc->currentScore == gKit.partition) doc->currentScore = doc->scoreCount > 0 ? doc->scores[0] : nullptr;
  gKit.partition = nullptr;
  gKit.transpositions.clear();
}

// ---- The play range ---------------------------------------------------------------

void SetPlageKit(int32_t firstPart, int32_t lastPart, int32_t start, int32_t end) {
  // The range is active only with a score loaded and start < end; otherwise the four values are
  // kept but inactive. A running playback is restarted so that the change takes effect at once.
  PlageKit& p = gKit.plage;
  p.premierePartie = firstPart;
  p.dernierePartie = lastPart;
  p.debut = start;
  p.fin = end;
  PartitionHandle score = gKit.partition;
  if (score != nullptr && start < end) {
    p.active = true;
    AppliquePlageKit(score);
    if (EnLecture()) Relance();
    else CalculePlageLecture(score);
    return;
  }
  p.active = false;
  // EnLecture implies that a score is set, so score can be dereferenced in this branch.
  if (EnLecture()) {
    (*score)->playbackOptions[OptionModePlageLecture] = 0;
    Relance();
  }
}

void SetPlageMesuresKit(int32_t firstPart, int32_t lastPart, int32_t firstMeasure, int32_t lastMeasure) {
  PlageKit& p = gKit.plage;
  // Both measures negative means no range at all. A single negative one leaves that side open: the
  // first becomes measure 0, the last the end of the score.
  if (firstMeasure < 0 && lastMeasure < 0) {
    p.premierePartie = p.dernierePartie = p.debut = p.fin = -1;
    for (int32_t& m : p.mesures) m = -1;
    p.active = false;
    if (EnLecture()) {
      (*gKit.partition)->playbackOptions[OptionModePlageLecture] = 0;
      Relance();
    }
    return;
  }
  p.mesures[0] = firstPart;
  p.mesures[1] = lastPart;
  p.mesures[2] = firstMeasure;
  p.mesures[3] = lastMeasure;
  PartitionHandle score = gKit.partition;
  int32_t debut = -1, fin = -1;
  if (score != nullptr) {
    const int32_t n = (*score)->measureCount;
    // Measures count from 0 and the last one is included, so b is the measure after it. With 10
    // measures, 2 to 3 gives a = 2 and b = 4, while a last measure of -1 gives b = 10, the end.
    const int32_t a = std::clamp(std::max(firstMeasure, 0), 0, n);
    const int32_t b = lastMeasure < 0 ? n : std::clamp(lastMeasure + 1, 0, n);
    // Times follow the play order, so each measure is first turned into its position there. A
    // start that is not found falls back to position 0, an end that is not found to the end of the
    // score.
    debut = GetTempsDebutMesure(score, std::max(0, GetPositionOrdreJeu(score, a)));
    const int32_t pb = b >= n ? -1 : GetPositionOrdreJeu(score, b);
    fin = pb < 0 ? GetTempsDebutMesure(score, n) : GetTempsDebutMesure(score, pb);
  }
  // Without a score both times are still -1, and if the end does not come after the start the
  // range is empty; SetPlageKit turns it off in either case.
  SetPlageKit(firstPart, lastPart, debut, fin);
  if (score != nullptr && p.active) (*score)->playbackOptions[OptionModePlageLecture] = 1;
}

// Each pointer may be null when that value is not wanted. The part numbers can differ from those
// set, since AppliquePlageKit clamps them in place.
bool GetPlageKit(int32_t* firstPart, int32_t* lastPart, int32_t* start, int32_t* end) {
  const PlageKit& p = gKit.plage;
  if (firstPart) *firstPart = p.premierePartie;
  if (lastPart) *lastPart = p.dernierePartie;
  if (start) *start = p.debut;
  if (end) *end = p.fin;
  return p.active;
}

bool GetPlageActiveKit() { return gKit.plage.active; }
// Changes the flag alone: the score's fields and a running playback stay as they are until the
// range is next applied.
void SetPlageActiveKit(bool active) { gKit.plage.active = active; }

void AppliquePlageKit(PartitionHandle score) {
  if (score == nullptr) return;
  PlageKit& p = gKit.plage;
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  const int16_t n = NbPortees(score);
  // These are part numbers, compared with PartieDe below, and not staff indexes. Holding them at 0
  // or above also keeps the -1 of a staff without a part number from matching.
  p.premierePartie = std::clamp<int32_t>(p.premierePartie, 0, std::max<int32_t>(0, n));
  p.dernierePartie = std::clamp<int32_t>(p.dernierePartie, 0, std::max<int32_t>(0, n));
  // Without a match the range covers all staves, from 0 to n - 1.
  int16_t premiere = 0, derniere = static_cast<int16_t>(std::max(0, n - 1));
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    const int32_t part = PartieDe(staff);
    if (part == p.premierePartie) premiere = i;
    // The range extends to the end of the group that starts the last part, so a part written on
    // several grouped staves is taken whole.
    if (part == p.dernierePartie) derniere = GetIndexFinGroupe(score, i);
  }
  (*score)->firstSelectedStaff = premiere;
  (*score)->lastSelectedStaff = std::max(premiere, derniere);
  (*score)->selectionStart = std::max(0, p.debut);
  (*score)->selectionEnd = p.fin >= 0 ? p.fin : GetTempsDebutMesure(score, (*score)->measureCount);
}

// The flag is kept in gKit as well, so that SetPartitionKit can give it to scores loaded later.
void SetBouclePlageKit(bool loop) {
  gKit.boucle = loop ? 1 : 0;
  if (gKit.partition != nullptr) (*gKit.partition)->playbackOptions[OptionBoucleLecture] = gKit.boucle;
}

// ---- Volumes ------------------------------------------------------------------------

void SetVolumePrincipalKit(int16_t percent) {
  gKit.volume = std::clamp<int16_t>(percent, 0, 200);
  // The document's scale has 128 for 100 percent: 50 gives 64 and 200 gives 256. The percentage is
  // kept apart, so reading it back does not suffer from the rounding.
  GetDocumentKit()->fichier.postTraitement.Volume = static_cast<int16_t>(gKit.volume * 128 / 100);
}

int16_t GetVolumePrincipalKit() { return gKit.volume; }

void SetVolumeInstrumentsKit(int16_t value) {
  PartitionHandle score = gKit.partition;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (!JoueParInstrument(score, staff)) continue;
    InstrumentRecord* ins = InstrumentDe(score, staff);
    const int16_t v = std::max<int16_t>(value, 0);
    // The part above 127 goes into the boost: 150 gives Volume 127 and VolumeBoost 23. Staves
    // sharing an instrument write the same values again, which changes nothing.
    ins->Volume = std::min<int16_t>(v, 127);
    ins->VolumeBoost = static_cast<int16_t>(v > 127 ? v - 127 : 0);
    ins->IsVolume = 1;
  }
}

// ---- Files --------------------------------------------------------------------------

bool ChargeDocumentKit(const char* path, const char* playOrder, int16_t index) {
  DocumentPartition* doc = GetDocumentKit();
  // The old score and path go before the new path is checked, so a refused file also leaves the
  // kit empty. For the same reason path must not be the pointer from GetCheminKit, which is
  // cleared here.
  VideDocumentKit();
  gKit.chemin[0] = 0;
  if (path == nullptr || path[0] == 0) return false;
  const std::string ext = Extension(path);
  const bool natif = ext == "mus" || ext == "mu3" || ext == "vor" || ext == "mux";
  if (!natif && ext != "voa") return false;
  GraphicSetup* courant = GetGraphicSetupCourant();
  // The current graphic setup is shared beyond this document, so it is copied before the load and
  // put back afterwards, whether the load succeeds or not.
  const GraphicSetup garde = courant != nullptr ? *courant : GraphicSetup{};
  bool ok = false;
  if (natif) {
    ok = OnLoadSimple(doc, path, false, -1, nullptr, true);
  } else if (ChargeIndexArchive(path) > 0) {
    // index chooses the score inside an archive and plays no part for the other formats. The
    // archive's index is released even when the chosen score fails to load.
    ok = ChargeDocumentArchive(doc, index) != 0;
    LibereIndexArchive();
  }
  if (courant != nullptr) *courant = garde;
  ReglagesGeneraux().NoteAmericaine = 1;
  ReglagesGeneraux().MIDIExportMergeMultiVoix = 1;
  // A load that succeeds without giving a current score counts as a failure, and whatever was
  // partly loaded is removed.
  if (!ok || doc->currentScore == nullptr) {
    VideDocumentKit();
    return false;
  }
  std::snprintf(gKit.chemin, sizeof gKit.chemin, "%s", path);
  SetPartitionKit(doc);
  if (playOrder != nullptr && playOrder[0] != 0)
    SetOrdreJeuTexte(gKit.partition, playOrder, static_cast<int32_t>(std::strlen(playOrder)), nullptr);
  return true;
}

// Returns seconds, so 2500 ms gives 2.5, or -1 when the file does not load. The file stays loaded
// afterwards and replaces the previous one.
double DureeFichierKit(const char* path, const char* playOrder, int16_t index) {
  if (!ChargeDocumentKit(path, playOrder, index)) return -1;
  return DureeMsKit() / 1000.0;
}

namespace {

// The master volume, the tempo and the transposition shift of a loaded file.
void AppliqueReglagesFichier(int16_t volume, int16_t tempo, int16_t transposition) {
  // Each setting has its own value for "leave as loaded": a negative volume, a tempo of 0 or less,
  // a transposition of 0. Volume 0 is a real setting.
  if (volume >= 0) SetVolumePrincipalKit(volume);
  if (tempo > 0) SetTempoKit(tempo);
  if (transposition != 0) DecaleTranspositionKit(transposition);
}

}  // namespace

bool JoueFichierKit(const char* path, const char* playOrder, int16_t index, const char* quality, int16_t volume,
                    int16_t tempo, int16_t transposition, uint8_t loop) {
  if (!ChargeDocumentKit(path, playOrder, index)) return false;
  const std::string q = quality != nullptr ? quality : "";
  // This quality is not played here: the caller gets false, but the file remains loaded.
  if (q == "MIDI") return false;
  PartitionHandle score = gKit.partition;
  for (int16_t i = 0; i < (*score)->instrumentCount && (*score)->instruments != nullptr; ++i) {
    InstrumentRecord& ins = (*score)->instruments[i];
    // Instruments in service change source before AdapteSonsInstruments runs, so that it works
    // from the new one; those with source 'vors' keep theirs.
    if (ins.enService && ins.source != FourCC("vors")) ins.source = FourCC("obsn");
  }
  AdapteSonsInstruments(GetDocumentKit(), false, false);
  if (q != "DIGIT_NO_TOUCH") {
    // A copy of the current settings is changed and applied, so fields other than the rate and the
    // quality keep their values. "DIGIT_VITESSE" gives 22050 Hz with quality 0,
    // "DIGIT_QUALITE_OPTIMISE" 44100 Hz with quality 2, and other names 44100 Hz with quality 0.
    ReglagesDigit r = *GetReglagesDigit();
    r.sampleRate = q == "DIGIT_VITESSE" ? kRate22050 : kRate44100;
    r.Qualite = q == "DIGIT_QUALITE_OPTIMISE" ? 2 : 0;
    AppliqueReglagesDigit(&r);
  }
  AppliqueReglagesFichier(volume, tempo, transposition);
  SetBouclePlageKit(loop != 0);
  if (gKit.plage.active) AppliquePlageKit(score);
  return DemarreLecture(GetDocumentKit());
}

bool ExporteFichierKit(const char* path, const char* destFolder, const char* destFile, const char* extension,
                       int16_t volume, int16_t tempo, const OptionsRendu* render) {
  // The "x." prefix lets Extension do the normalising: "WAV" and ".wav" both give "wav", and null
  // gives an empty string, which the list below refuses.
  const std::string ext = Extension((std::string("x.") + (extension != nullptr ? extension : "")).c_str());
  static const char* const kConnues[] = {"mid", "kar", "wav", "aif", "mp3", "ogg", "vor"};
  if (std::find_if(std::begin(kConnues), std::end(kConnues), [&](const char* k) { return ext == k; }) ==
      std::end(kConnues)) {
    VideDocumentKit();
    gKit.chemin[0] = 0;
    return false;
  }
  if (!ChargeDocumentKit(path, nullptr, 0)) return false;
  DocumentPartition* doc = GetDocumentKit();
  // The protection can be asked about only once the document is loaded. A refusal leaves it loaded
  // and writes no file.
  if (IsExportProtege(doc, true)) return false;
  AppliqueReglagesFichier(volume, tempo, 0);
  const std::string cible = CheminDestination(destFolder, destFile, ext);
  if (ext == "mid" || ext == "kar") {
    if (ext == "mid") ExporteParolesToutesPortees();
    return EcritDans(cible, [&] { return ExporteFichierMidi(doc, ext == "mid" ? 1 : 3); });
  }
  if (ext == "vor") {
    AddMetronomeInstrument(gKit.partition);
    // The compact save, whatever the user's setting.
    uint8_t& compact = ReglagesGeneraux().IsCompacteSave;
    // The setting is global, so the user's value must be put back whether the write succeeds or
    // not.
    const uint8_t garde = compact;
    compact = 1;
    const bool ok = EcritDans(cible, [&] { return WriteNativeScore(doc, false, 0, 0, false, true); });
    compact = garde;
    return ok;
  }
  OptionsRendu o{};
  // The caller's options replace the defaults as a whole; fields left at zero in them are not
  // filled in.
  if (render != nullptr) {
    o = *render;
  } else {
    o.SampleRate = kRate44100;
    o.NbBits = 16;
    o.Stereo = 1;
    o.VolumeRendu = 128;
    o.TailleStricte = 1;
  }
  // The list above and the earlier returns leave only four extensions here, so the last case can
  // only be "ogg".
  const int32_t kind = ext == "wav" ? kTypeAudioWav : ext == "aif" ? kTypeAudioAiff : ext == "mp3" ? kTypeAudioMp3 : kTypeAudioOgg;
  return RenduAudioFichier(doc, kind, &o, cible.c_str(), 0);
}

void SetValeursIntegrationKit(const char* parameters, int32_t pageSizeLimit) {
  std::snprintf(gKit.integration.parameters, sizeof gKit.integration.parameters, "%s", parameters ? parameters : "");
  gKit.integration.pageSizeLimit = pageSizeLimit > 0 ? pageSizeLimit : 0;
}

const ValeursIntegrationKit& GetValeursIntegrationKit() { return gKit.integration; }

bool ExporteVorWebKit(const ReglagesVorWeb* settings, int32_t kind, const char* source, const char* destination) {
  LiberePartitionKit(1);
  // Values given earlier through SetValeursIntegrationKit are dropped here, so those read after
  // the export do not come from a previous one.
  gKit.integration = ValeursIntegrationKit{};
  if (!ChargeDocumentKit(source, nullptr, 0) || destination == nullptr) return false;
  char chemin[782];
  std::snprintf(chemin, sizeof chemin, "%s", destination);
  return ExporteFormatWeb(GetDocumentKit(), kind, settings, chemin, sizeof chemin);
}

bool ExporteVorWebMusicXMLKit(const ReglagesVorWeb* settings, int32_t kind, const char* source,
                              const char* destination) {
  if (settings == nullptr) {
    IxelCollapse("%s", "Error: ExportVorWebFromMusicXML: config null");
    return false;
  }
  DocumentPartition* doc = GetDocumentKit();
  // A source that is missing or does not load is replaced by a new empty score, so the export
  // still has something to write. doc remains valid throughout, as emptying the document does not
  // close it.
  if (source == nullptr || source[0] == 0 || !ChargeDocumentKit(source, nullptr, 0)) {
    VideDocumentKit();
    doc->currentScore = NouvellePartition(doc);
    if (doc->currentScore == nullptr) return false;
    SetPartitionKit(doc);
  }
  if (destination == nullptr) return false;
  char chemin[782];
  std::snprintf(chemin, sizeof chemin, "%s", destination);
  return ExporteFormatWeb(doc, kind, settings, chemin, sizeof chemin);
}

// Scales every tempo by one ratio, so changes inside the piece keep their proportions: going from
// 120 to 90 at the start gives 0.75, and a later mark of 160 becomes 120. Nothing happens without
// a score or when either tempo is not positive.
void SetTempoKit(int16_t tempo) {
  PartitionHandle score = gKit.partition;
  if (score == nullptr || tempo <= 0) return;
  const float ancien = GetTempoAtTemps(score, 0);
  if (ancien <= 0) return;
  const float rapport = tempo / ancien;
  // The tempo staff's notes and the tempo marks of the other staves.
  if (PorteeHandle t = GetPorteeTempo(score)) {
    for (int32_t i = 0; i < (*t)->eventCount; ++i) {
      EvenementRecord* e = reinterpret_cast<EvenementRecord*>(*(*t)->events) + i;
      // Only events with a pitch of 0 or more carry a tempo to scale here; the others are skipped.
      if (e->pitch >= 0) SetTempoEvenement(e, GetTempoEvenement(e) * rapport);
    }
  }
  for (int16_t s = 0; s < NbPortees(score); ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (p == nullptr) continue;
    for (int16_t i = 0, n = NbMarquesTempo(p); i < n; ++i) SetTempoCentiemes(p, i, GetTempoCentiemes(p, i) * rapport);
  }
  (*score)->tempo = tempo;
  // The cached tables still hold the old tempos. They are released before the rebuild, as
  // conversions between ticks and milliseconds would otherwise keep the former timing.
  LibereTableTempoPartition(score);
  LibereCartesTempo(score);
  ConstruitTableTempo(score);
}

// Chooses a voice file and reports whether its parameters load; the parameters themselves are
// thrown away. name, when given, must have room for 64 bytes and is filled even when the load
// fails.
bool ChargeVoixKit(PartitionHandle score, PorteeHandle staff, int16_t lowNote, int16_t highNote, char* name) {
  const InstrumentRecord* ins = InstrumentDe(score, staff);
  const int32_t registre = ins != nullptr ? ins->numero : 0;
  const char* voix = nullptr;
  switch (registre) {
    case 5240: voix = "Bass.prv"; break;
    case 5230: voix = "Tenor.prv"; break;
    case 5220: voix = "Alto.prv"; break;
    case 5210: voix = "Soprano.prv"; break;
    default: {
      // For other instruments the middle of the note range decides: up to 54 bass, 55 to 59 tenor,
      // 60 to 64 alto, above that soprano. Notes 48 to 67 give 57, so tenor.
      const int32_t milieu = (lowNote + highNote) / 2;
      voix = milieu <= 54 ? "Bass.prv" : milieu < 60 ? "Tenor.prv" : milieu <= 64 ? "Alto.prv" : "Soprano.prv";
    }
  }
  if (name != nullptr) std::snprintf(name, 64, "%s", voix);
  char chemin[782];
  std::snprintf(chemin, sizeof chemin, "Classical%c%s", '/', voix);
  Handle params = IxelNewHandleClear(0, FourCC("voix"));
  const bool ok = params != nullptr && EngineChargeParamVoix(chemin, params);
  IxelDisposeHandle(params);
  return ok;
}

void LogErreurKit(const char* text) {
  // The log file is opened by a bare name, so the current folder is changed to the preferences
  // folder. The push and the pop must stay paired on every path, including when that folder cannot
  // be reached.
  PushPath("LogErreurKit");
  if (VaDossierPreferences() == noErr) {
    const std::time_t t = std::time(nullptr);
    std::tm d{};
    localtime_r(&t, &d);
    char ligne[2048];
    // snprintf cuts the line to the buffer, so a very long text loses its end and the line break.
    std::snprintf(ligne, sizeof ligne, "%d/%d/%d %02d:%02d:%02d:[%s]:%s\n", d.tm_mday, d.tm_mon + 1, d.tm_year + 1900,
                  d.tm_hour, d.tm_min, d.tm_sec, gKit.chemin, text != nullptr ? text : "");
    if (FILE* f = OpenFileByPath("VorlaneError.txt", "ab")) {
      std::fwrite(ligne, 1, std::strlen(ligne), f);
      std::fclose(f);
    }
  }
  PopPath("LogErreurKit");
}

// ---- Small queries and controls -------------------------------------------------------

int32_t DureeMsKit() {
  PartitionHandle score = gKit.partition;
  if (score == nullptr) return 0;
  return std::max(0, TicksEnMillisecondes(score, GetTempsFinPartition(score), 1));
}

int32_t MsEnTicksKit(int32_t ms) { return gKit.partition == nullptr ? 0 : MillisecondesEnTicks(gKit.partition, ms, 1); }
int32_t TempsFinKit() { return gKit.partition == nullptr ? 0 : GetTempsFinPartition(gKit.partition); }
void SetSurroundKit(bool on) { gKit.surround = on; }
bool GetSurroundKit() { return gKit.surround; }

bool JoueDepuisMesureKit(int32_t measure, int32_t percent) {
  PartitionHandle score = gKit.partition;
  if (score == nullptr || measure < 0 || measure >= (*score)->measureCount) return false;
  // The measure after the last one is a valid argument here and gives the end of the score.
  const int32_t a = GetTempsDebutMesure(score, measure), b = GetTempsDebutMesure(score, measure + 1);
  // The product is made in 64 bits so that a long measure cannot overflow it. A measure from 3840
  // to 7680 at 25 percent starts at 3840 + 960 = 4800.
  const int32_t debut = a + static_cast<int32_t>(int64_t{b - a} * std::clamp(percent, 0, 100) / 100);
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = std::max(0, NbPortees(score) - 1);
  (*score)->selectionStart = debut;
  (*score)->selectionEnd = GetTempsDebutMesure(score, (*score)->measureCount);
  StoppeLecture(1, 0);
  return DemarreLecture(GetDocumentKit());
}

void ReglagesDigitKit(ReglagesDigit* record) {
  if (record == nullptr) return;
  record->sampleRate = kRate44100;
  record->bits = 16;
}

// ---- Per part -------------------------------------------------------------------------

PorteeHandle PorteePartieKit(int32_t part) {
  // Returns the first staff with this number, so for a part on several staves the per-part
  // functions act on that one. Without a score the loop does not run and the result is null.
  PartitionHandle score = gKit.partition;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && PartieDe(staff) == part) return staff;
  }
  return nullptr;
}

namespace {

// The setters below write to the instrument and not to the staff, so parts sharing an instrument
// change together.
InstrumentRecord* InstrumentPartie(int32_t part) { return InstrumentDe(gKit.partition, PorteePartieKit(part)); }

}  // namespace

bool SetVolumePartieKit(int32_t part, int16_t volume) {
  InstrumentRecord* ins = InstrumentPartie(part);
  if (ins == nullptr) return false;
  ins->Volume = std::clamp<int16_t>(volume, 0, 127);
  ins->IsVolume = 1;
  return true;
}

bool SetPanPartieKit(int32_t part, int16_t pan) {
  InstrumentRecord* ins = InstrumentPartie(part);
  if (ins == nullptr) return false;
  ins->Panning = std::clamp<int16_t>(pan, 0, 127);
  ins->IsPanning = 1;
  return true;
}

bool SetReverbPartieKit(int32_t part, int16_t level) {
  InstrumentRecord* ins = InstrumentPartie(part);
  if (ins == nullptr) return false;
  ins->Reverberation = std::clamp<int16_t>(level, 0, 127);
  ins->IsReverberation = 1;
  return true;
}

bool SetMuetPartieKit(int32_t part, bool mute) {
  PorteeHandle staff = PorteePartieKit(part);
  if (staff == nullptr) return false;
  (*staff)->playbackSwitch1 = mute ? 0 : 1;
  return true;
}

bool SetTranspositionPartieKit(int32_t part, int16_t semitones) {
  InstrumentRecord* ins = InstrumentPartie(part);
  if (ins == nullptr) return false;
  // DecaleTranspositionKit takes this value as its base only if it has not yet recorded one for
  // the slot.
  ins->transposition = semitones;
  return true;
}

void DecaleTranspositionKit(int16_t shift) {
  PartitionHandle score = gKit.partition;
  if (score == nullptr || (*score)->instruments == nullptr) return;
  const int16_t n = (*score)->instrumentCount;
  // New slots start with the marker, while bases already recorded are kept.
  if (static_cast<int16_t>(gKit.transpositions.size()) < n) gKit.transpositions.resize(n, kAucuneTransposition);
  for (int16_t i = 0; i < n; ++i) {
    InstrumentRecord& ins = (*score)->instruments[i];
    if (gKit.transpositions[i] == kAucuneTransposition) gKit.transpositions[i] = ins.transposition;
    // The shift counts from the recorded base and does not add up over calls: with a base of 2, a
    // shift of 3 gives 5, a following shift of 1 gives 3, and 0 brings back 2.
    ins.transposition = static_cast<int16_t>(gKit.transpositions[i] + shift);
  }
}

int32_t PositionPartieKit(int32_t part) {
  PorteeHandle staff = PorteePartieKit(part);
  if (staff == nullptr || !EnLecture()) return -1;
  // The position is that of the playback as a whole; the part only has to exist.
  return GetPositionLecture();
}
