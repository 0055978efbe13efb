/*
 * Plays a score offline through the synthesizer and writes the sound as a WAV, AIFF, raw, MP3 or
 * Ogg file, or into an audio stream that replaces a staff's notes. RenduAudioFichier is the way in
 * for files: without options it passes through RenduInteractif, which calls it again with the
 * dialog's choices, directly or by way of SauveDocument and RenduSauvegarde. It changes the
 * document, preferences and instruments for the render, runs Rend, then puts them back. What these
 * steps share sits in the single record gRendu, so a render is refused while another runs. Blocks
 * are rendered between DemarreRendu and FinJeu, themselves between DebutRendu and FinRendu.
 */
#include "formats/audio/RenduAudio.h"
#include "formats/audio/DialogueRendu.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/EcrituresCompressees.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TagsID3.h"
#include "engine/audio/TempsLecture.h"
#include "engine/devices/SortiePcm.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/editing/LignesParoles.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "engine/utils/MetronomeDecompte.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Names the render as the owner of the progress window: the calls that open, advance and close it
// must pass the same number. The staff conversion has its own, kOwnerConversion.
constexpr int32_t kOwnerRendu = 43;
// Milliseconds rendered past the end of the music, so that notes and effects can die away. Left
// out of a file when the strict length is asked.
constexpr int32_t kMsApresFin = 2000;
// Smallest request for the write buffer in bytes, whatever the preference says; the size is then
// rounded down to whole synthesizer blocks.
constexpr int32_t kBufferMin = 65536;
// A played selection shorter than this many ticks is taken to run to the end of the score.
// ParolesTagRendu and DureeMusiqueRendu both apply it, so the syllables and the rendered length
// cover the same range.
constexpr int32_t kTicksSelectionMin = 1260;
constexpr int16_t kMessageDisquePlein = 286;
// Not a format: the caller leaves the choice to the file dialog. TypeEcrit refuses it, so it must
// be handled before that test.
constexpr int32_t kTypeAudioDemande = -1;

// Outlives a single call: the dialog, the save callback and the writers reach it without passing
// it along. ResetRenduAudio gives back these defaults.
struct EtatRendu {
  bool silencieux = false;
  int16_t id3 = -2;  // -2: the preference's
  bool interactif = false;  // the dialog's render: its password was asked
  bool lance = false;       // the dialog's render reached the writing
  // Bytes given to the writer so far. Kept here because FinOgg calls ArretDemande without
  // arguments, and the dialog still has to be shown a count.
  int64_t ecrit = 0;
  // The tag's lyrics: synchronised and plain (process flags), the staff chosen in the dialog
  // and the one of the render in progress.
  bool parolesSynchro = true, parolesBrutes = true;
  // The dialog's choice is kept apart from the staff in use: RenduAudioFichier copies
  // porteeChoisie into porteeParoles for an interactive render, and clears the latter when it
  // ends.
  PorteeHandle porteeChoisie = nullptr;
  PorteeHandle porteeParoles = nullptr;
  ParolesID3 paroles;
};

EtatRendu gRendu;
// Receives a proposed name, writes the chosen one over it and returns the audio kind. A result
// that TypeEcrit refuses counts as a cancel.
int32_t (*gDemandeFichierAudio)(char* name, size_t size) = nullptr;
// Its initialiser registers the reset when the program starts; nothing reads the value, hence the
// attribute.
[[maybe_unused]] const bool kRenduReset = RegisterStateReset(StateLayer::kUpper, ResetRenduAudio);
// The override wins unless it is -2, then the preference counts. A value outside 0 to 3 comes out
// as -1: an override of 7 gives -1, not the preference. DebutMP3Rendu and FinMP3 each get a fresh
// result, so the setting must not change during a render.
int16_t EncodageID3() {
  const int32_t e = gRendu.id3 != -2 ? gRendu.id3 : ReglagesGeneraux().id3Data;
  return static_cast<int16_t>(e >= 0 && e <= 3 ? e : -1);
}

// Besides guarding RenduAudioFichier, this is how RenduInteractif sees that the file dialog was
// cancelled. A new format needs its case here and in the functions below, whose defaults treat an
// unlisted kind as raw.
bool TypeEcrit(int32_t kind) {
  return kind == kTypeAudioWav || kind == kTypeAudioAiff || kind == kTypeAudioBrut || kind == kTypeAudioMp3 ||
         kind == kTypeAudioOgg;
}

// Raw output has nothing before or after its samples, so here and in FinEcriture the default case
// only succeeds.
bool DebutEcriture(int32_t kind, SortieFichierAudio* s) {
  switch (kind) {
    case kTypeAudioWav: return DebutFichierWAV(s);
    case kTypeAudioAiff: return DebutFichierAIFF(s);
    case kTypeAudioMp3: return DebutMP3Rendu(s, EncodageID3(), &gRendu.paroles);
    case kTypeAudioOgg: return DebutOgg(s);
    default: return true;
  }
}

bool EcritBloc(int32_t kind, SortieFichierAudio* s, void* data, int32_t n) {
  switch (kind) {
    case kTypeAudioWav: return EcritBlocWAV(s, data, n);
    case kTypeAudioAiff: return EcritBlocAIFF(s, data, n);
    case kTypeAudioMp3: return EncodeBlocMP3(s, data, n);
    case kTypeAudioOgg: return EcritBlocOgg(s, data, n);
    default: return EcritBlocBrut(s, data, n);
  }
}

bool ArretDemande();

// WAV and AIFF carry the data size in their headers, so they get the count really written rather
// than the one estimated at the start. Ogg gets the stop test instead, as the user can still stop
// while it finishes.
bool FinEcriture(int32_t kind, SortieFichierAudio* s, int64_t octets) {
  switch (kind) {
    case kTypeAudioWav: return FinFichierWAV(s, octets);
    case kTypeAudioAiff: return FinFichierAIFF(s, octets);
    case kTypeAudioMp3: return FinMP3(s, EncodageID3());
    case kTypeAudioOgg: return FinOgg(s, ArretDemande);
    default: return true;
  }
}

// What an unfinished writer holds is let go.
void AbandonneEcriture(int32_t kind) {
  if (kind == kTypeAudioMp3) AbandonneMP3();
  if (kind == kTypeAudioOgg) AbandonneOgg();
}

// Rounds to whole frames before multiplying, so the result never cuts a frame. For 5 ms at 44100
// Hz, (220500 + 500) / 1000 gives 221 frames, which is 884 bytes in 16-bit stereo.
int64_t OctetsDeMs(int64_t ms, int32_t rate, int32_t canaux, int32_t bits) {
  return (ms * rate + 500) / 1000 * canaux * (bits / 8);
}

// The progress of a pass: in the render dialog when it is open, else in KiB in the progress
// window (it counts in 32 bits); true when the user stops.
bool Progression(bool (*rappel)(int32_t, int32_t), int64_t valeur, int64_t total, int16_t couleur) {
  const int32_t v = static_cast<int32_t>(valeur / 1024), t = static_cast<int32_t>(std::max<int64_t>(1, total / 1024));
  // The callback and the dialog answer true to go on, the reverse of this function's result, hence
  // the negations. A callback decides alone: neither Escape nor the window is consulted.
  if (rappel != nullptr) return !rappel(v, t);
  // Escape stops a render with or without its window.
  if (UserAbortRequested()) return true;
  // The last argument is the size of the file so far, which stays 0 during the normalising pass
  // since nothing is written then.
  if (GetDialogueRendu() != nullptr) return !ProgressionRendu(couleur, valeur, couleur == kCouleurRenduEcriture ? valeur : 0);
  return !gRendu.silencieux && AvanceProgression(v, kOwnerRendu);
}

bool ArretDemande() {
  if (UserAbortRequested()) return true;
  if (GetDialogueRendu() != nullptr) return !ProgressionRendu(kCouleurRenduEcriture, gRendu.ecrit, gRendu.ecrit);
  return !gRendu.silencieux && TesteArretProgression();
}

// One 5 ms block of the play into the buffer, by the live output's render step on the
// synthesizer's settings; the events ahead prepared first, as the idle pass does for the live
// output.
void RendBloc(void* bloc) {
  AvanceJeuPrepare();
  const ReglagesDigit& r = GetEtatSynthe().reglages;
  RemplitBlocsSortieDigit(bloc, r.tramesParBloc, r);
}

// A render on its own synthesizer settings: the user's output settings are not touched.
void DebutRendu(const ReglagesDigit& synthe) {
  SetReglagesRendu(&synthe);
  SetRenduEnCours(true);
}
// Undoes DebutRendu in reverse order. Callers reach it on failure too, otherwise the render flag
// would stay up and refuse every later render.
void FinRendu() {
  SetRenduEnCours(false);
  SetReglagesRendu(nullptr);
}

// A file that ends with the music ends on its last block faded out to silence: a note still
// sounding there would stop on a click.
void FonduFin(uint8_t* data, int32_t octets, int32_t canaux, int32_t bits) {
  const int32_t parTrame = canaux * (bits > 8 ? 2 : 1);
  const int32_t trames = parTrame > 0 ? octets / parTrame : 0;
  for (int32_t k = 0; k < trames; ++k) {
    // The gain falls in equal steps and reaches exactly 0 on the last frame: with 4 frames it is
    // 0.75, 0.5, 0.25, 0. The channels of a frame share one gain, so the balance does not move.
    const double g = static_cast<double>(trames - 1 - k) / trames;
    for (int32_t c = 0; c < canaux; ++c) {
      uint8_t* p = data + static_cast<size_t>(k) * parTrame + static_cast<size_t>(c) * (bits > 8 ? 2 : 1);
      if (bits > 8) {
        // 16-bit samples are signed with the low byte first, and are put together by hand from the
        // bytes.
        const auto v = static_cast<int16_t>(p[0] | p[1] << 8);
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * g)));
        p[0] = static_cast<uint8_t>(u & 0xFF);
        p[1] = static_cast<uint8_t>(u >> 8);
      } else {
        // 8-bit samples are unsigned with silence at 128, so the distance from 128 is what
        // shrinks. A sample of 228 at half gain becomes 178.
        p[0] = static_cast<uint8_t>(128 + std::lround((p[0] - 128) * g));
      }
    }
  }
}

// What a render changes and gives back.
struct Sauvegarde {
  int16_t volume;
  int16_t vocalith;
};

// The synthesizer as an offline render sets it: at most 44100 Hz, 16 bits and two channels.
void RegleSynthe(ReglagesDigit* r, int32_t rate, int32_t bits, int32_t canaux, int32_t quality) {
  // The rate is stored as 16.16 fixed point, so it has to stay below 65536 to fit 32 bits; callers
  // pass at most 44100.
  r->sampleRate = static_cast<uint32_t>(rate) << 16;
  r->bits = static_cast<int16_t>(bits);
  r->stereo = static_cast<uint8_t>(canaux > 1 ? 1 : 0);
  r->SpeakerMask = canaux > 1 ? 3u : 4u;
  r->NbTampons = 2;
  r->TailleTampons = 2048;
  r->FX = 1;
  r->NbVoix = 2048;
  r->Qualite = quality == 4 ? 3u : 1u;
  // These two work on the record itself and come last, once the rate, sample size and channels
  // above are set.
  CompteCanauxHautParleurs(r);
  CalculeFormatSortie(r);
}

// The play started from its beginning in render mode; false when it cannot.
bool DemarreRendu(PartitionHandle score, int16_t countIn) {
  // Live play and its output are stopped first, because the render pulls its blocks from the same
  // playback engine.
  StoppeLecture(0, 0);
  ArreteSortieSonDirect(true);
  SetProgressCount(countIn);
  SetReglageDecompte(countIn);
  // A block size of 0 counts as a failure: callers divide by it and advance their loops by it.
  const bool ok = DemarreLecturePartition(score, 0) && GetEtatSynthe().reglages.octetsParBloc > 0;
  if (!ok) StoppeLecture(0, 0);
  return ok;
}

// Also sets the count-in back to 0, so that the next ordinary play does not begin with the
// render's metronome measures.
void FinJeu() {
  StoppeLecture(0, 0);
  ArreteSortieSonDirect(true);
  SetProgressCount(0);
  SetReglageDecompte(0);
}

// The normalising pass: the peak of the music at volume 64; 0 when stopped or silent.
int32_t MesureVolume(DocumentPartition* doc, bool (*rappel)(int32_t, int32_t), bool* arrete) {
  PartitionHandle score = doc->currentScore;
  // Left at 64 on return: both callers save the document's volume before the call and put it back
  // after. A play that cannot start gives -1, distinct from the 0 of a stopped or silent pass.
  doc->fichier.postTraitement.Volume = 64;
  if (!DemarreRendu(score, 0)) return -1;
  // Cleared after the start and before the first block, so the peak read at the end belongs to
  // this pass alone.
  RazCretesMixage();
  const ReglagesDigit& r = GetEtatSynthe().reglages;
  const int32_t rate = FrequenceDepuisCode(r.sampleRate);
  const int64_t total =
      OctetsDeMs(int64_t{DureeMusiqueRendu(score)} + kMsApresFin, rate, r.stereo ? 2 : 1, r.bits > 8 ? 16 : 8);
  std::vector<uint8_t> bloc(static_cast<size_t>(r.octetsParBloc));
  if (rappel == nullptr) SetTotalRendu(total);
  int64_t fait = 0;
  int32_t n = 0;
  // Every block overwrites the one before: the samples are thrown away and only the mixer's peak
  // is kept. The user is asked once in 64 blocks, to keep the pass quick.
  while (fait < total) {
    RendBloc(bloc.data());
    fait += r.octetsParBloc;
    if (++n % 64 == 0 && Progression(rappel, fait, total, kCouleurRenduNormalisation)) {
      *arrete = true;
      break;
    }
  }
  int16_t crete = 0;
  GetCretesMixage(nullptr, &crete);
  FinJeu();
  return *arrete ? 0 : crete;
}

std::string AvecExtension(const char* path, int32_t kind) {
  char nom[782];
  std::snprintf(nom, sizeof nom, "%s", path);
  // INT32_MIN is the answer for an unknown extension and equals no kind, so such a name gets the
  // right extension. A name whose extension already fits the kind is kept as typed.
  if (TypeSelonExtension(nom, INT32_MIN) != kind) ExtensionSelonType(nom, kind);
  return nom;
}

// The render proper, once the settings and the document are prepared.
bool Rend(DocumentPartition* doc, int32_t kind, const OptionsRendu& o, const std::string& chemin, uint32_t maxBytes) {
  PartitionHandle score = doc->currentScore;
  const ReglagesDigit* reglages = GetReglagesOuverture();
  const int32_t rate = FrequenceDepuisCode(reglages->sampleRate);
  const int32_t canaux = reglages->stereo ? 2 : 1;
  const int32_t bits = reglages->bits > 8 ? 16 : 8;
  SortieFichierAudio sortie{doc,  static_cast<int16_t>(canaux - 1), static_cast<int32_t>(reglages->SpeakerMask),
                            reglages->sampleRate, static_cast<int16_t>(bits), static_cast<uint32_t>(o.QualiteExport),
                            nullptr};
  // The normalising pass first; a silent or stopped one keeps the document's volume.
  if (o.NormaliseVolume) {
    const int16_t volume = doc->fichier.postTraitement.Volume;
    bool arrete = false;
    const int32_t w = MesureVolume(doc, nullptr, &arrete);
    // Put back before the result is looked at, so every way out below leaves the document's own
    // volume and not the 64 of the measure.
    doc->fichier.postTraitement.Volume = volume;
    if (w < 0) {
      if (!IsChargementSilencieux()) Avertissement(nullptr, 0, "Can't init the music.");
      return false;
    }
    if (arrete) {
      Avertissement(nullptr, 0, "Abort while file saving, the file might be corrupted.");
      return false;
    }
    // Scales the volume so that the peak would reach 100. A peak of 50 measured at 64 gives 6400 /
    // 50 = 128; a peak of 20 would give 320 and is held at 255. RenduAudioFichier restores the
    // document's volume after the render.
    if (w > 0) doc->fichier.postTraitement.Volume = static_cast<int16_t>(std::min(255, 64 * 100 / w));
  }
  // Opened only after the normalising pass, since "wb" empties an existing file: a stop during the
  // measure leaves the old one intact.
  FILE* f = OpenFileByPath(chemin.c_str(), "wb");
  if (f == nullptr) {
    char texte[900];
    std::snprintf(texte, sizeof texte, "Can't open file '%s', maybe the file is in use.", chemin.c_str());
    Avertissement(nullptr, 0, texte);
    return false;
  }
  sortie.fichier = f;
  if (!DemarreRendu(score, o.NbMesuresMetronome)) {
    std::fclose(f);
    if (!IsChargementSilencieux()) Avertissement(nullptr, 0, "Can't init the music.");
    return false;
  }
  const int32_t octetsBloc = GetEtatSynthe().reglages.octetsParBloc;
  const int32_t demande = std::max(ReglagesGeneraux().tailleBufferNumerique, kBufferMin);
  // A whole number of blocks, and at least one, so each turn of the write loop advances. With
  // blocks of 884 bytes, a request of 65536 becomes 74 blocks, or 65416 bytes.
  const int32_t taille = std::max(octetsBloc, demande / octetsBloc * octetsBloc);
  Ptr tampon = IxelNewPtr(taille, FourCC("gene"));
  if (tampon == nullptr) {
    FinJeu();
    std::fclose(f);
    AvertissementStr(405);
    return false;
  }
  // The length is fixed before the first sample, and the limits below can only shorten it; 0 means
  // no limit. The time after the music needs no step of its own: the loop goes on rendering the
  // synthesizer until the total is reached.
  int64_t total = EstimeTailleRendu(score, o.NbMesuresMetronome, o.DureeAvant, o.DureeApres);
  if (o.TailleMax > 0) total = std::min<int64_t>(total, o.TailleMax);
  if (maxBytes > 0) total = std::min<int64_t>(total, maxBytes);
  const int32_t trame = canaux * bits / 8;
  bool limite = false;
  if (kind != kTypeAudioBrut && total > kTailleDonneesAudioMax) {
    // Cut down to a whole frame, so the last one is complete in every channel. Raw output has no
    // header size to overflow and is not limited.
    total = kTailleDonneesAudioMax / trame * trame;
    limite = true;
  }
  // Counted down by the loop before the first block is rendered, so the play waits at its start
  // while the silence is written.
  int64_t silence = OctetsDeMs(std::max(0, o.DureeAvant), rate, canaux, bits);
  // Filled just for the start of the writer, which receives its address, and emptied right after.
  // A writer that needs the lyrics later would have to keep its own copy.
  gRendu.paroles = kind == kTypeAudioMp3 && gRendu.porteeParoles != nullptr
                       ? ParolesTagRendu(score, gRendu.porteeParoles, gRendu.parolesSynchro, gRendu.parolesBrutes)
                       : ParolesID3{};
  bool ok = DebutEcriture(kind, &sortie);
  gRendu.paroles = ParolesID3{};
  const bool fenetre = !gRendu.silencieux && GetDialogueRendu() == nullptr;
  if (fenetre) DebutProgression(0, static_cast<int32_t>(std::max<int64_t>(1, total / 1024)), kOwnerRendu);
  SetTotalRendu(total);
  MontreBoutonStop();
  int64_t ecrit = 0;
  bool arrete = false;
  while (ok && ecrit < total) {
    int32_t n = 0;
    const int64_t reste = total - ecrit;
    if (silence > 0) {
      // A turn holds either silence or music, never both. With 200000 bytes of silence and a
      // buffer of 65416, three full turns and one of 3752 bytes go out before the music starts.
      n = static_cast<int32_t>(std::min<int64_t>({silence, taille, reste}));
      std::memset(tampon, bits == 8 ? 128 : 0, static_cast<size_t>(n));
      silence -= n;
    } else {
      while (n + octetsBloc <= taille && n < reste) {
        RendBloc(tampon + n);
        n += octetsBloc;
      }
      // The last block usually runs past the total; the surplus is rendered but not written.
      n = static_cast<int32_t>(std::min<int64_t>(n, reste));
      if ((o.TailleStricte & 0xFF) != 0 && n == reste) {
        // Fades one block at most, in whole frames, ending on the last byte written. With n at
        // 1000 and blocks of 884 bytes, the fade covers bytes 116 to 999.
        const int32_t fondu = std::min(n, octetsBloc) / trame * trame;
        FonduFin(reinterpret_cast<uint8_t*>(tampon) + n - fondu, fondu, canaux, bits);
      }
    }
    ok = EcritBloc(kind, &sortie, tampon, n);
    ecrit += n;
    gRendu.ecrit = ecrit;
    if (ok && Progression(nullptr, ecrit, total, kCouleurRenduEcriture)) arrete = true;
    if (arrete) break;
  }
  if (ok && !arrete) ok = FinEcriture(kind, &sortie, ecrit);
  // Runs whatever the outcome, after FinEcriture as well, so an encoder stopped halfway does not
  // keep its state for the next render.
  AbandonneEcriture(kind);
  if (fenetre) FinProgression(kOwnerRendu);
  IxelDisposePtr(tampon);
  FinJeu();
  // Closing flushes what the C library still buffers, so a disk that fills up may show only here;
  // that makes the render fail too.
  if (std::fclose(f) != 0) ok = false;
  if (!ok || arrete) {
    Avertissement(nullptr, 0, "Abort while file saving, the file might be corrupted.");
    return false;
  }
  if (limite) Avertissement(nullptr, 0, "The file reached the largest size of its format: the end of the music is cut.");
  if (ReglagesGeneraux().ShowResultFile && !gRendu.silencieux) IxelRevealInFileManager(chemin.c_str());
  return true;
}

// The options a render without them takes from the settings, the document and the preferences.
OptionsRendu OptionsCourantes(DocumentPartition* doc) {
  // Fields not set below stay at zero, among them TailleMax, which then sets no limit.
  const ReglagesDigit* r = GetReglagesDigit();
  const ReglagesGenerauxRecord& p = ReglagesGeneraux();
  OptionsRendu o{};
  o.SampleRate = r->sampleRate;
  o.NbBits = r->bits;
  o.Stereo = r->stereo;
  o.VolumeRendu = doc->fichier.postTraitement.Volume;
  o.NormaliseVolume = p.NormaliseVolume;
  o.TailleStricte = p.TailleStricte;
  o.QualiteExport = p.QualiteExportNumerique;
  o.DureeAvant = p.dureeAvantExportNumerique;
  o.DureeApres = p.dureeApresExportNumerique;
  o.NbMesuresMetronome = p.nbMesuresMetronomeExportNumerique;
  return o;
}

// The dialog first, then the name (unless given), then the render in the dialog; a cancelled
// name returns to the dialog.
bool RenduInteractif(DocumentPartition* doc, int32_t kind, const char* path, uint32_t maxBytes) {
  // Asked once, ahead of the dialog; gRendu.interactif then keeps RenduAudioFichier from asking
  // again at each try.
  if (!DemandeMotDePasseDocument(doc)) return false;
  // Forgets the staff of an earlier render; the dialog sets a new one through
  // SetPorteeParolesRendu while it is open.
  gRendu.porteeChoisie = nullptr;
  OptionsRendu o = OptionsCourantes(doc);
  const bool mode = SetModeRendu(true);
  gRendu.interactif = true;
  bool ok = false;
  while (DemandeOptionsRendu(doc, kind, &o)) {
    // RenduAudioFichier raises this once past its disk space question. If it is still down after
    // the calls below, the name or the question was refused, and the loop shows the dialog again
    // with the choices kept in o.
    gRendu.lance = false;
    if (kind == kTypeAudioDemande) {
      // The export file dialog gives the kind with the name; a cancel returns to the dialog.
      char nom[1024];
      const char* source = doc->path[0] != 0 ? doc->path : "Anonyme";
      const char* barre = std::strrchr(source, '/');
      std::snprintf(nom, sizeof nom, "%s", barre != nullptr ? barre + 1 : source);
      const int32_t choisi = gDemandeFichierAudio != nullptr ? gDemandeFichierAudio(nom, sizeof nom) : -1;
      if (!TypeEcrit(choisi)) continue;
      std::string chemin = nom;
      // A name without a leading slash is taken in the current folder.
      if (nom[0] != '/') {
        char dossier[1024] = "";
        GetCurrentDirPath(dossier, sizeof dossier);
        chemin = std::string(dossier) + "/" + nom;
      }
      ok = RenduAudioFichier(doc, choisi, &o, chemin.c_str(), maxBytes);
    } else if (path != nullptr && path[0] != 0) {
      ok = RenduAudioFichier(doc, kind, &o, path, maxBytes);
    } else {
      // No path was given: the save asks for it and comes back through RenduSauvegarde with the
      // same options, so RenduAudioFichier does not open the dialog a second time.
      ok = SauveDocument(doc, true, false, kind, &o, false, true, nullptr, false);
    }
    if (gRendu.lance) break;
  }
  FermeDialogueRendu();
  gRendu.interactif = false;
  SetModeRendu(mode);
  if (gRendu.lance && ReglagesGeneraux().QualiteExportNumerique != o.QualiteExport) {
    ReglagesGeneraux().QualiteExportNumerique = o.QualiteExport;
    WriteSetupTheme();
  }
  return ok;
}

// The entry the save code calls with the path it obtained. The kind comes from the extension, so
// the name the user typed decides the format; an unknown extension gives WAV.
bool RenduSauvegarde(DocumentPartition* doc, const char* path, void* options) {
  const int32_t kind = TypeSelonExtension(path, kTypeAudioWav);
  return RenduAudioFichier(doc, kind, static_cast<const OptionsRendu*>(options), path, 0);
}

}  // namespace

// Returns the previous state so that a caller can put it back. Silent renders skip the options
// dialog and the progress window, and do not reveal the file.
bool SetRenduSilencieux(bool on) {
  const bool avant = gRendu.silencieux;
  gRendu.silencieux = on;
  return avant;
}
bool EstRenduEnCours() { return IsRenduFichierEnCours(); }
// Encoding -2 goes back to the preference. Only the earlier encoding is returned; a caller that
// must restore the two lyric flags reads them first with GetOptionsParolesRendu.
int16_t SetOptionsID3Rendu(int16_t encoding, bool synchronised, bool plain) {
  const int16_t avant = gRendu.id3;
  gRendu.id3 = encoding;
  gRendu.parolesSynchro = synchronised;
  gRendu.parolesBrutes = plain;
  return avant;
}

void GetOptionsParolesRendu(bool* synchronised, bool* plain) {
  if (synchronised != nullptr) *synchronised = gRendu.parolesSynchro;
  if (plain != nullptr) *plain = gRendu.parolesBrutes;
}

void SetOptionsParolesRendu(bool synchronised, bool plain) {
  gRendu.parolesSynchro = synchronised;
  gRendu.parolesBrutes = plain;
}

void SetPorteeParolesRendu(PorteeHandle staff) { gRendu.porteeChoisie = staff; }

bool PartitionAParoles(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  // When a played selection is on, only its selected staves are heard, so lyrics on the others do
  // not count.
  const bool selection = (*score)->playbackOptions[OptionModePlageLecture] == 1;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (selection && !(*s)->selected) continue;
    if (EstPorteeChantable(s)) return true;
  }
  return false;
}

ParolesID3 ParolesTagRendu(PartitionHandle score, PorteeHandle staff, bool synchronised, bool plain) {
  ParolesID3 r;
  if (score == nullptr || staff == nullptr || !(*staff)->lyricsFlag) return r;
  r.synchro = synchronised;
  r.brut = plain;
  if (plain) {
    TEHandle te = AnalyseParoles(staff, BlocTexteParoles, false, false, nullptr, 0, 0, 0, false);
    if (te != nullptr) {
      // The text is copied into the string before TEDispose releases the edit record that holds
      // it.
      if (Handle h = TEGetText(te)) r.texte.assign(*h, static_cast<size_t>(std::max(0, IxelGetHandleSize(h))));
      TEDispose(te);
    }
  }
  if (!synchronised) return r;
  // The rendered range: the played selection, else from the play start to the end.
  int32_t debut = 0, fin = INT32_MAX;
  if ((*score)->playbackOptions[OptionModePlageLecture] == 1) {
    // The bounds of a selection may be stored in either order, hence the minimum and maximum.
    debut = std::max(0, std::min((*score)->selectionStart, (*score)->selectionEnd));
    fin = std::max((*score)->selectionStart, (*score)->selectionEnd);
    if (fin - debut < kTicksSelectionMin) fin = INT32_MAX;
  } else if ((*score)->playStartMeasure > 0) {
    debut = std::max(0, GetTempsDepartLecture(score));
  }
  // Syllable times count from the start of the range, not of the score: with a range starting at
  // 4000 ms, a syllable at 5500 ms is tagged 1500.
  const int32_t msDebut = TicksEnMillisecondes(score, debut, 0);
  // Each note start of the staff, in score order, with the syllable sung there.
  const int32_t nb = acces_evenements::Nb(staff);
  const EvenementRecord* e = nb > 0 ? acces_evenements::Evts(staff) : nullptr;
  int64_t t = 0, derniere = -1;
  for (int32_t k = 0; e != nullptr && k < nb && t < fin; ++k) {
    const EvenementRecord& ev = e[k];
    const int64_t ici = t;
    // The time moves on before the filters, so rests and events ahead of the range still count. An
    // event with EvtChaine does not move it: two chained events and a last one of 480 ticks all
    // start at 0, and the next starts at 480.
    if (!(ev.flags & EvtChaine)) t += std::max<int32_t>(0, int32_t{ev.duration});
    // Notes that start together ask for their syllable once. Since ici is below fin here, it also
    // fits the 32-bit casts that follow.
    if (ev.pitch < 0 || ici == derniere || ici < debut || ici >= fin) continue;
    derniere = ici;
    char* brut = SyllabeAuTemps(staff, static_cast<int32_t>(ici), 0, 0);
    if (brut == nullptr) continue;
    const std::string syllabe = NettoieSyllabeID3(StyledTextPlainPart(brut));
    DisposeTextPtr(brut);
    if (syllabe.empty()) continue;
    const int32_t ms = TicksEnMillisecondes(score, static_cast<int32_t>(ici), 0) - msDebut;
    r.syllabes.push_back(SyllabeId3{syllabe, static_cast<uint32_t>(std::max(0, ms))});
  }
  return r;
}
void SetRenduEnCours(bool on) { SetDrapeauRendu(on); }

int32_t DureeMusiqueRendu(PartitionHandle score) {
  if (score == nullptr) return 0;
  LibereCartesTempo(score);
  int32_t debut = 0, fin = 0;
  if ((*score)->playbackOptions[OptionModePlageLecture] == 1) {
    // The played selection; one shorter than 1260 ticks plays on to the end of the score.
    debut = std::max(0, std::min((*score)->selectionStart, (*score)->selectionEnd));
    fin = std::max((*score)->selectionStart, (*score)->selectionEnd);
    if (fin - debut < kTicksSelectionMin) fin = GetTempsDebutMesure(score, (*score)->measureCount) - 1;
  } else {
    if ((*score)->playStartMeasure > 0) debut = std::max(0, GetTempsDepartLecture(score));
    fin = GetTempsFinPartition(score);
  }
  fin = std::max(debut, fin);
  // Both ends are converted and then subtracted, because the tempo can change along the way and a
  // span in ticks alone has no fixed length. The range is never negative, as fin was raised to
  // debut.
  return std::max(0, TicksEnMillisecondes(score, fin, 1) - TicksEnMillisecondes(score, debut, 1));
}

// Works from the options alone, before any synthesizer is set, for the disk space question and the
// dialog. Its rules for the rate, sample size and ending must follow those of RenduAudioFichier.
// For MP3 it counts the samples fed to the encoder, not the smaller file.
int64_t EstimeOctetsRendu(PartitionHandle score, const OptionsRendu& o, int32_t kind) {
  if (score == nullptr) return 0;
  int64_t ms = DureeMusiqueRendu(score);
  // Measures count from 0, so the start of measure 1 is the length of the first measure: a
  // count-in of 2 with a first measure of 2000 ms adds 4000 ms.
  if (o.NbMesuresMetronome > 0)
    ms += int64_t{o.NbMesuresMetronome} * TicksEnMillisecondes(score, GetTempsDebutMesure(score, 1), 1);
  ms += std::max(0, o.DureeAvant) + std::max(0, o.DureeApres);
  if ((o.TailleStricte & 0xFF) == 0) ms += kMsApresFin;
  int32_t rate = std::min(44100, FrequenceDepuisCode(o.SampleRate)), bits = o.NbBits > 8 ? 16 : 8;
  if (kind == kTypeAudioMp3 || rate <= 0) rate = 44100;
  if (kind == kTypeAudioMp3) bits = 16;
  // For example 10 s of music with the 2 s ending make 12000 ms, or 529200 frames at 44100 Hz and
  // 2116800 bytes in 16-bit stereo.
  const int64_t n = OctetsDeMs(ms, rate, o.Stereo > 0 ? 2 : 1, bits);
  return o.TailleMax > 0 ? std::min<int64_t>(n, o.TailleMax) : n;
}

int64_t EstimeTailleRendu(PartitionHandle score, int16_t countIn, int32_t before, int32_t after) {
  if (score == nullptr) return 0;
  int64_t ms = DureeMusiqueRendu(score);
  if (countIn > 0) ms += int64_t{countIn} * TicksEnMillisecondes(score, GetTempsDebutMesure(score, 1), 1);
  ms += std::max(0, before) + std::max(0, after);
  // Reads the preference, not the options; RenduAudioFichier copies the option into it first so
  // that Rend gets the length that was asked.
  if (!ReglagesGeneraux().TailleStricte) ms += kMsApresFin;
  const ReglagesDigit* r = GetReglagesOuverture();
  const int32_t rate = std::min(44100, FrequenceDepuisCode(r->sampleRate));
  return OctetsDeMs(ms, rate, GetNbCanauxSortie(r), GetNbBitsSortie(r) > 8 ? 16 : 8);
}

// Least form: no singing step.
bool RenduAudioFichier(DocumentPartition* doc, int32_t kind, const OptionsRendu* options, const char* path,
                       uint32_t maxBytes) {
  if (doc == nullptr || doc->currentScore == nullptr || EstRenduEnCours()) return false;
  // Kind -1 asks the kind with the name, after the dialog.
  if (kind == kTypeAudioDemande && options == nullptr && !gRendu.silencieux)
    return RenduInteractif(doc, kind, path, maxBytes);
  if (!TypeEcrit(kind)) {
    Avertissement(nullptr, 0, "This kind of audio file cannot be written.");
    return false;
  }
  // Without a path the save dialog asks for one and hands it back here.
  if (options == nullptr && !gRendu.silencieux) return RenduInteractif(doc, kind, path, maxBytes);
  // The save finds a path and calls back through RenduSauvegarde. Null options stay null on the
  // way, and a silent render then takes the current ones.
  if (path == nullptr || path[0] == 0)
    return SauveDocument(doc, true, false, kind, const_cast<OptionsRendu*>(options), false, true, nullptr, false);
  OptionsRendu o = options != nullptr ? *options : OptionsCourantes(doc);
  // The dialog's render asks before filling the disk; no goes back to the dialog.
  if (gRendu.interactif && EspaceDisqueLibre() / 1048576 < EstimeOctetsRendu(doc->currentScore, o, kind) / 1048576 &&
      !ConfirmeMessage(kMessageDisquePlein))
    return false;
  // From here on a failure ends the dialog's loop instead of showing the options again.
  gRendu.lance = true;
  if (!gRendu.interactif && !DemandeMotDePasseDocument(doc)) return false;
  // Taken before the first change below; the matching restores stand after Rend. A return added
  // between the two would leave the render's values in the document and the preferences.
  const Sauvegarde avant{doc->fichier.postTraitement.Volume, ReglagesGeneraux().VocalithDeffered};
  const bool tailleStricte = ReglagesGeneraux().TailleStricte;
  StoppeLecture(0, 0);
  PushPath("RenduAudioFichier");
  RecalculeMesures(doc->currentScore);
  // The lyrics staff: the dialog's choice, else the first staff that can sing lyrics.
  gRendu.porteeParoles = nullptr;
  if (gRendu.interactif) {
    gRendu.porteeParoles = gRendu.porteeChoisie;
  } else {
    for (int16_t i = 0; i < (*doc->currentScore)->staffCount && gRendu.porteeParoles == nullptr; ++i)
      if (EstPorteeChantable((*doc->currentScore)->staves[i])) gRendu.porteeParoles = (*doc->currentScore)->staves[i];
  }
  // 48000 Hz is brought down to 44100 and 22050 is kept, except for MP3, which gets 44100 Hz and
  // 16 bits whatever the options say. A rate that decodes to 0 or less also becomes 44100.
  int32_t rate = std::min(44100, FrequenceDepuisCode(o.SampleRate));
  int32_t bits = o.NbBits > 8 ? 16 : 8;
  if (rate <= 0 || kind == kTypeAudioMp3) rate = 44100;
  if (kind == kTypeAudioMp3) bits = 16;
  const int32_t canaux = o.Stereo > 0 ? 2 : 1;
  if (options != nullptr) doc->fichier.postTraitement.Volume = std::clamp<int16_t>(o.VolumeRendu, 0, 255);
  ReglagesGeneraux().TailleStricte = static_cast<uint8_t>(o.TailleStricte & 0xFF ? 1 : 0);
  ReglagesGeneraux().VocalithDeffered = 0;
  // A copy, so the settings of the live output stay as the user left them.
  ReglagesDigit synthe = *GetReglagesDigit();
  RegleSynthe(&synthe, rate, bits, canaux, o.QualiteExport);
  // Instruments on outside outputs play on the synthesizer for the render.
  std::vector<std::pair<OSType, int32_t>> sources;
  PartitionHandle partition = doc->currentScore;
  for (int16_t i = 0; (*partition)->instruments != nullptr && i < (*partition)->instrumentCount; ++i) {
    InstrumentRecord& ins = (*partition)->instruments[i];
    // Each instrument is noted, changed or not, so that positions in the list match instrument
    // indexes when they are put back.
    sources.emplace_back(ins.source, ins.port);
    if (ins.source == FourCC("midi") || ins.source == FourCC("quic")) ins.source = FourCC("obsn");
  }
  DebutRendu(synthe);
  // The dialog shows the progress of a render with options unless it is silent.
  const bool dialogue = !gRendu.silencieux && GetDialogueRendu() == nullptr &&
                        DialogueRenduAudio(doc, kind, &o, EstimeOctetsRendu(doc->currentScore, o, kind)) != nullptr;
  // Every way out of Rend comes back here, so one sequence of restores serves success, failure and
  // stop alike.
  const bool ok = Rend(doc, kind, o, AvecExtension(path, kind), maxBytes);
  // Closes just the dialog this call opened; one opened by RenduInteractif stays up for its loop
  // to close.
  if (dialogue) FermeDialogueRendu();
  FinRendu();
  // Bounded by both counts, in case the list of instruments is no longer the one noted before the
  // render.
  for (size_t i = 0; i < sources.size() && (*partition)->instruments != nullptr &&
                     i < static_cast<size_t>((*partition)->instrumentCount);
       ++i) {
    (*partition)->instruments[i].source = sources[i].first;
    (*partition)->instruments[i].port = sources[i].second;
  }
  SetModeJoue(0);
  doc->fichier.postTraitement.Volume = avant.volume;
  ReglagesGeneraux().TailleStricte = tailleStricte;
  ReglagesGeneraux().VocalithDeffered = avant.vocalith;
  gRendu.porteeParoles = nullptr;
  PopPath("RenduAudioFichier");
  return ok;
}

// Gives the volume at which the peak would reach 100, held at 255, or 0 when nothing could be
// measured. A peak of 80 at volume 64 gives 80. The document keeps its volume: applying the result
// is up to the caller.
int32_t CalculeVolumeNormalisation(DocumentPartition* doc, bool (*progress)(int32_t value, int32_t maximum)) {
  if (doc == nullptr || doc->currentScore == nullptr || EstRenduEnCours()) return 0;
  const int16_t volume = doc->fichier.postTraitement.Volume;
  StoppeLecture(0, 0);
  ReglagesDigit synthe = *GetReglagesDigit();
  RegleSynthe(&synthe, std::min(44100, FrequenceDepuisCode(synthe.sampleRate)), synthe.bits > 8 ? 16 : 8,
              synthe.stereo ? 2 : 1, 0);
  DebutRendu(synthe);
  if (progress == nullptr && !gRendu.silencieux) DebutProgression(0, 1, kOwnerRendu);
  bool arrete = false;
  const int32_t w = MesureVolume(doc, progress, &arrete);
  if (progress == nullptr && !gRendu.silencieux) FinProgression(kOwnerRendu);
  FinRendu();
  doc->fichier.postTraitement.Volume = volume;
  return w <= 0 ? 0 : std::min(255, 64 * 100 / w);
}

void InstalleRenduAudio() {
  // The writers installed before (MIDI, MusicXML) stay: only the render is added.
  RappelsSauvegarde r = *static_cast<const RappelsSauvegarde*>(TableRappelsSauvegarde().courante);
  // The current table is copied and installed again with this one entry replaced.
  r.renduAudio = RenduSauvegarde;
  InstalleRappelsSauvegarde(r);
  // The playback engine offers the digital output dialog after a play that ran out of voices.
  ServicesLecture lecture{};
  lecture.dialogueReglagesDigit = DialogueReglagesDigit;
  lecture.volumeNormalise = [](DocumentPartition* doc) { return CalculeVolumeNormalisation(doc, nullptr); };
  InstalleServicesLecture(lecture);
}

void InstalleDemandeFichierAudio(int32_t (*ask)(char* name, size_t size)) { gDemandeFichierAudio = ask; }

// Also drops the installed file dialog, so InstalleDemandeFichierAudio has to be called again
// after a reset.
void ResetRenduAudio() {
  gRendu = EtatRendu{};
  gDemandeFichierAudio = nullptr;
  ResetEcrituresAudio();
}

namespace {

// A staff that sounds with the converted one: attached to it as a doubling or a derived part.
bool AttacheeA(const PorteeRecord* p, int16_t index) {
  return p->indexLienPortee == index && (p->lienPortee == 4 || p->lienPortee == 5 || p->lienPortee == 6 || p->lienPortee == 8);
}

constexpr int32_t kOwnerConversion = 27;

}  // namespace

// Renders the staff, with those attached to it, into a new mono stream, then empties the staff and
// hands it the stream. Refuses a null staff, one without a score, one that is already audio, and
// any call during a render.
bool ConvertitPorteeEnAudio(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr || (*staff)->kind == TypePorteeAudio || EstRenduEnCours())
    return false;
  PartitionHandle score = (*staff)->score;
  const ReglagesDigit& sortie = *GetReglagesDigit();
  StoppeLecture(0, 0);
  // The whole score plays, whatever the play options say.
  PartitionRecord* p = *score;
  // Saved, then cleared before DureeMusiqueRendu is called, because that function reads the
  // selection option and would measure the selection alone.
  const uint8_t selection = p->IsPlaySelectionActive, visibles = p->jeuPorteesVisibles;
  uint8_t options[sizeof p->playbackOptions];
  std::memcpy(options, p->playbackOptions, sizeof options);
  p->IsPlaySelectionActive = 0;
  p->jeuPorteesVisibles = 0;
  p->playbackOptions[OptionModePlageLecture] = 0;
  p->playbackOptions[OptionBoucleLecture] = 0;
  // Mono at 44100 Hz (a lower output rate is raised), the output's sample size.
  const int32_t rate = std::max(44100, std::min(44100, FrequenceDepuisCode(sortie.sampleRate)));
  const int32_t bits = sortie.bits > 8 ? 16 : 8;
  ReglagesDigit synthe = sortie;
  RegleSynthe(&synthe, rate, bits, 1, 4);
  // Set after RegleSynthe, which turns FX on.
  synthe.FX = 0;
  LibereCartesTempo(score);
  RecalculeMesures(score);
  // Instruments on outside outputs play on the synthesizer.
  std::vector<std::pair<OSType, int32_t>> sources;
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    InstrumentRecord& ins = (*score)->instruments[i];
    sources.emplace_back(ins.source, ins.port);
    if (ins.source == FourCC("midi") || ins.source == FourCC("quic")) ins.source = FourCC("obsn");
  }
  DebutRendu(synthe);
  const int32_t duree = DureeMusiqueRendu(score);
  // Counted in samples, which in mono are also frames, without the extra ending of file renders:
  // 1500 ms gives 66150 samples at 44100 Hz.
  const int64_t total = (static_cast<int64_t>(duree) * rate + 500) / 1000;
  const int16_t flux = CreeFlux("FlxCvt", 0, 1, rate, static_cast<int16_t>(bits));
  bool ok = true;
  // Only the staff and those attached to it sound.
  std::vector<std::pair<uint8_t, uint8_t>> jeux;
  const int16_t index = (*staff)->index;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeRecord* s = *(*score)->staves[i];
    // Both switches are noted for every staff so that the list matches staff indexes. The tempo
    // staves keep theirs, as the tempo still has to drive the play.
    jeux.emplace_back(s->playbackSwitch1, s->playbackSwitch2);
    if ((*score)->staves[i] != staff && s->kind != TypePorteeTempo && !AttacheeA(s, index))
      s->playbackSwitch1 = s->playbackSwitch2 = 0;
  }
  // Without a stream the play is not started at all.
  const bool demarre = flux > 0 && DemarreRendu(score, 0);
  if (demarre) {
    const int32_t octetsBloc = GetEtatSynthe().reglages.octetsParBloc;
    const int32_t demande = std::max(ReglagesGeneraux().tailleBufferNumerique, kBufferMin);
    const int32_t taille = std::max(octetsBloc, demande / octetsBloc * octetsBloc);
    const int32_t parEchantillon = bits / 8;
    // The window counts in milliseconds of music: 66150 samples written are shown as 1500 out of
    // duree. The maximum is at least 1, even for an empty score.
    DebutProgression(0, std::max(duree, 1), kOwnerConversion);
    Ptr tampon = IxelNewPtr(taille, FourCC("gene"));
    if (tampon == nullptr) {
      AvertissementStr(405);
      ok = false;
    }
    for (int64_t ecrits = 0; tampon != nullptr && ecrits < total;) {
      int32_t n = 0;
      while (n + octetsBloc <= taille && ecrits + n / parEchantillon < total) {
        RendBloc(tampon + n);
        n += octetsBloc;
      }
      // Drops what the last block holds beyond the total, so the stream is no longer than the
      // music.
      const int32_t echantillons = static_cast<int32_t>(std::min<int64_t>(n / parEchantillon, total - ecrits));
      if (echantillons <= 0 || WriteFluxNatif(tampon, echantillons, flux) != echantillons) break;
      ecrits += echantillons;
      // A stop keeps what was rendered so far.
      if (UserAbortRequested() || AvanceProgression(static_cast<int32_t>(ecrits * 1000 / rate), kOwnerConversion)) break;
    }
    IxelDisposePtr(tampon);
    FinProgression(kOwnerConversion);
  }
  for (int16_t i = 0; i < (*score)->staffCount && i < static_cast<int16_t>(jeux.size()); ++i) {
    PorteeRecord* s = *(*score)->staves[i];
    s->playbackSwitch1 = jeux[static_cast<size_t>(i)].first;
    s->playbackSwitch2 = jeux[static_cast<size_t>(i)].second;
  }
  // The play ends before the render settings are withdrawn, the reverse of the order in which they
  // began.
  FinJeu();
  FinRendu();
  for (size_t i = 0; i < sources.size() && (*score)->instruments != nullptr &&
                     i < static_cast<size_t>((*score)->instrumentCount);
       ++i) {
    (*score)->instruments[i].source = sources[i].first;
    (*score)->instruments[i].port = sources[i].second;
  }
  // Taken from the handle again instead of reusing the earlier pointer, since the record behind a
  // handle may have moved during the render.
  p = *score;
  p->IsPlaySelectionActive = selection;
  p->jeuPorteesVisibles = visibles;
  std::memcpy(p->playbackOptions, options, sizeof options);
  SetModeJoue(0);
  // A play that cannot start leaves the staff with its notes.
  if (!demarre) {
    LibereFlux(flux);
    return false;
  }
  // The staff becomes an audio track of the new stream; its notes, marks and dynamics go.
  VideContenuPortee(staff);
  LibereNuances(staff);
  LibereFlux((*staff)->streamNumber);
  (*staff)->streamNumber = 0;
  // The staff's old stream is released first. Whatever stream number the staff holds after this
  // call is released as well, before the rendered stream takes its place; from then on the staff
  // owns it.
  InitPorteeAudio(staff, 0, bits);
  LibereFlux((*staff)->streamNumber);
  (*staff)->streamNumber = flux;
  (*staff)->sampleRate = rate;
  (*staff)->sampleBits = static_cast<int16_t>(bits);
  (*staff)->sung = 0;
  // Comes last, so that the lyric lines are counted with the staff already emptied.
  CalculeNbLignesParoles(score);
  return ok;
}
