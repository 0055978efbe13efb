/*
 * Brings the synthesizer's output up and down, fills sound buffers block by block, and plays a
 * single sample as a preview. InitDigitalOutput builds the voice table and the effect channels,
 * then opens the device; FermeTout undoes this, and sortieInitialisee tells which of the two
 * states holds. A file render builds the same tables but neither opens nor starts a device. While
 * playing, RemplitBlocsSortieDigit advances the clock, runs the sequencer step and mixes the
 * voices, block after block under the sound lock. The preview borrows voice 0 of the same table
 * and may open the output for itself, in which case StoppeSonDirect closes it again.
 */
#include "engine/playback/SortieDigitLecture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/devices/SortiePcm.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EtatSortieLecture {
  InstrumentRecord* apercu = nullptr;  // the preview instrument's copy, null none
  bool rendu = false;
  // The settings a file render opens the synthesizer with (unused: the output's).
  bool avecReglagesRendu = false;
  ReglagesDigit reglagesRendu{};
  // Cleared when InitDigitalOutput starts a new open and set when the device refuses, so a caller
  // can tell a device failure from a memory shortage.
  bool echecPeripherique = false;  // the last open failed on the device itself
};
EtatSortieLecture gSortie;

void ResetSortieLecture() {
  // The output closes while gSortie still holds its values: FermeTout reads the render flag there
  // to decide whether a device has to be closed. The preview copy is freed next, since the
  // assignment below drops its pointer.
  ArreteSortieSonDirect(true);
  if (gSortie.apercu != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gSortie.apercu));
  gSortie = EtatSortieLecture{};
}
[[maybe_unused]] const bool kSortieLectureReset = RegisterStateReset(StateLayer::kEngine, ResetSortieLecture);

bool EstSourceSynthe(const InstrumentRecord* r) {
  return r != nullptr && (r->source == FourCC("exmo") || r->source == FourCC("vors") || r->source == FourCC("obsn"));
}

// Closes what the open made, the device first (its task renders with the tables).
void FermeTout(bool immediat) {
  EtatSynthe& s = GetEtatSynthe();
  // A file render opened no device, so there is none to close.
  if (!IsRenduFichierEnCours()) CloseDigitalOutput(immediat);
  VerrouilleSon();
  LibereCanauxEffets();
  LibereBuffersReverb();
  FermeSynthe();
  s.sortieInitialisee = false;
  s.sortieDemarree = false;
  // The preview voice points into the voice table, so the pointer is dropped in the same locked
  // stretch that closes the synthesizer.
  s.voixApercu = nullptr;
  DeverrouilleSon();
  FermeFluxAudio();
}

// Range of a preview voice: end, loop and position in bytes.
void PlaceApercu(VoixSynthe* v, RequeteSonDirect* r) {
  const auto* e = reinterpret_cast<const EnteteSonSynthe*>(*r->echantillon);
  const int32_t trames = e->nbTrames > 0 ? e->nbTrames : 0;
  int32_t debut = 0, fin = trames;
  // An empty or reversed range means the whole sample. Otherwise the range is cut to the sample:
  // with 1000 frames, 200 to 1500 becomes 200 to 1000, and 1200 to 1500 becomes the empty range at
  // 1000.
  if (r->fin > r->debut) {
    debut = r->debut < 0 ? 0 : r->debut;
    fin = r->fin > trames ? trames : r->fin;
    if (debut > fin) debut = fin;
  }
  const bool boucle = GetReglagesDigit()->BoucleSample != 0;
  // The voice counts in bytes, two per frame: frames 200 to 1000 give an end of 2000 and, when
  // looping, a loop length of 1600. A loop length of 0 means no loop.
  v->finLecture = fin * 2;
  v->longueurBoucle = boucle ? (fin - debut) * 2 : 0;
  // A looping preview that has already started keeps its place while it still lies within the new
  // range, so moving the bounds does not restart the sound. In the other cases it goes back to the
  // range's start.
  const bool garde = boucle && r->demarre && v->position > debut * 2 && v->position <= fin * 2;
  if (!garde) {
    v->position = debut * 2;
    v->fraction = 0;
    r->demarre = 1;
  }
}

// The staves as the channel table sees them, with their effect programs.
struct DescriptionCanaux {
  int16_t n;
  PorteeCanalSynthe* portees;  // null without a staff or when memory is short
  ProgrammesEffetsPartition programmes;
  bool avecProgrammes;
};

void DecritPortees(PartitionHandle score, DescriptionCanaux* d) {
  *d = DescriptionCanaux{};
  const int16_t n = score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
  d->n = n;
  if (n <= 0) return;
  d->portees = reinterpret_cast<PorteeCanalSynthe*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(PorteeCanalSynthe)) * n, FourCC("sdbP")));
  // The count n stays set here, which lets callers tell a score without staves (n is 0) from a
  // failed allocation (n above 0 with a null table).
  if (d->portees == nullptr) return;
  d->avecProgrammes = PrepareProgrammesEffets(score, &d->programmes);
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle p = (*score)->staves[i];
    PorteeCanalSynthe& c = d->portees[i];
    c.proprietaire = -1;
    // The staves' outputs open one by one: the instrument each staff names tells its source.
    const int16_t ni = p != nullptr ? (*p)->instrumentIndex : -1;
    // The index is checked against the score's instrument table; when it names nothing there, the
    // staff's own instrument pointer is used for the source.
    const InstrumentRecord* du = ni >= 0 && (*score)->instruments != nullptr && ni < (*score)->instrumentCount
                                     ? &(*score)->instruments[ni]
                                     : nullptr;
    const InstrumentRecord* r = du != nullptr ? du : (p != nullptr ? (*p)->instrument : nullptr);
    c.synthe = EstSourceSynthe(r) ? 1 : 0;
    // -1 stands for no panning. It is also what a staff gets when its instrument was found through
    // its own pointer, since the pan is read from the score's table alone.
    c.pan = du != nullptr && du->IsPanning ? du->Panning : int16_t{-1};
    // Points into the description's programs, so the description must outlive the call that builds
    // the channels from it.
    c.effets = d->avecProgrammes && i < d->programmes.nbPortees ? &d->programmes.programmes[i] : nullptr;
    // An audio-track staff plays its stream into a channel of its own.
    if (p != nullptr && (*p)->kind == TypePorteeAudio) c.synthe = c.flux = 1;
  }
}

// Releases whatever DecritPortees managed to obtain, a partial result included, and clears the
// description so that a second call does nothing.
void LibereDescription(DescriptionCanaux* d) {
  if (d->avecProgrammes) LibereProgrammesEffets(&d->programmes);
  if (d->portees != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(d->portees));
  *d = DescriptionCanaux{};
}

}  // namespace

bool IsRenduFichierEnCours() { return gSortie.rendu; }
// Returns the previous value so that a caller can put it back afterwards.
bool SetDrapeauRendu(bool on) {
  const bool avant = gSortie.rendu;
  gSortie.rendu = on;
  return avant;
}

// The settings are copied, so the caller's need not outlive the call; null goes back to the
// output's settings. The copy takes effect in GetReglagesOuverture while the render flag is set.
void SetReglagesRendu(const ReglagesDigit* settings) {
  gSortie.avecReglagesRendu = settings != nullptr;
  gSortie.reglagesRendu = settings != nullptr ? *settings : ReglagesDigit{};
}

ReglagesDigit* GetReglagesOuverture() {
  return gSortie.rendu && gSortie.avecReglagesRendu ? &gSortie.reglagesRendu : GetReglagesDigit();
}

// An output already open is left as it is and the call succeeds, without looking at the score or
// the settings given.
bool InitDigitalOutput(PartitionHandle score, ReglagesDigit* settings) {
  EtatSynthe& s = GetEtatSynthe();
  if (s.sortieInitialisee) return true;
  gSortie.echecPeripherique = false;
  if (settings == nullptr) return false;
  if (!AlloueTableVoix(settings)) {
    Avertissement(nullptr, 0,
                  "Not any memory to allocate voices: please reduce the voice number in the Digital "
                  "Configuration setup.");
    return false;
  }
  CompteCanauxHautParleurs(settings);
  CalculeFormatSortie(settings);
  DescriptionCanaux d{};
  DecritPortees(score, &d);
  // The tests stop at the first failure. A score with staves whose description could not be
  // allocated fails here instead of opening without channels.
  const bool ouvert = OuvreSynthe(settings) && (d.n == 0 || d.portees != nullptr) &&
                      CreeCanauxEffets(d.portees, d.portees != nullptr ? d.n : 0, settings);
  // Released before the result is examined, so success and failure both free it.
  LibereDescription(&d);
  // The audio tracks' rings (a track without one stays silent).
  if (ouvert) OuvreFluxAudio(score);
  if (!ouvert) {
    LibereCanauxEffets();
    FermeSynthe();
    Avertissement(nullptr, 0,
                  "Not any memory to allocate voices: please reduce the voice number in the Digital "
                  "Configuration setup.");
    return false;
  }
  // The MIDI task reads the flag on the timer thread, under the sound lock.
  VerrouilleSon();
  s.sortieInitialisee = true;
  s.sortieDemarree = false;
  DeverrouilleSon();
  // The device opens last, once the tables it plays from exist. If it refuses, FermeTout takes
  // down everything built above and clears the flag just set.
  if (!IsRenduFichierEnCours() && !OpenDigitalOutput(settings)) {
    // The same device's failure is told once a run, not at every note or play.
    if (EchecSortieASignaler()) {
      char texte[2800];
      std::snprintf(texte, sizeof texte, "Can't initialise digital output (%s) please check your hardware setup.",
                    GetErreurSortieDigit());
      Avertissement(nullptr, 0, texte);
    }
    gSortie.echecPeripherique = true;
    FermeTout(true);
    return false;
  }
  if (!IsRenduFichierEnCours()) OublieEchecSortieSignale();
  return true;
}

bool IsEchecPeripheriqueSortie() { return gSortie.echecPeripherique; }

bool ReconstruitCanauxPartition(PartitionHandle score) {
  EtatSynthe& s = GetEtatSynthe();
  // A closed output or a score other than the one playing has nothing to rebuild, which counts as
  // success.
  if (!s.sortieInitialisee || score == nullptr || score != GetPartitionJouee()) return true;
  // Made before the lock: the render task waits only for the table's exchange.
  DescriptionCanaux d{};
  DecritPortees(score, &d);
  bool ok = d.n == 0 || d.portees != nullptr;
  VerrouilleSon();
  // A counter, not a flag, so suspensions can nest; the matching decrement stops at zero.
  ++s.suspensionMixage;
  if (ok) ok = CreeCanauxEffets(d.portees, d.portees != nullptr ? d.n : 0, &s.reglages);
  if (s.suspensionMixage > 0) --s.suspensionMixage;
  DeverrouilleSon();
  LibereDescription(&d);
  return ok;
}

bool ReconstruitCanalPorteeJouee(PartitionHandle score, PorteeHandle staff) {
  EtatSynthe& s = GetEtatSynthe();
  if (!s.sortieInitialisee || score == nullptr || score != GetPartitionJouee()) return true;
  const int16_t i = GetIndexPortee(score, staff);
  if (i < 0) return true;
  DescriptionCanaux d{};
  // The whole score is described although one entry is used, because the effect programs are
  // prepared for a score at a time.
  DecritPortees(score, &d);
  const bool ok = d.portees != nullptr && i < d.n && ReinitCanalPortee(i, &d.portees[i]);
  LibereDescription(&d);
  return ok;
}

void ArreteSortieSonDirect(bool immediate) {
  if (!GetEtatSynthe().sortieInitialisee) return;
  FermeTout(immediate);
}

void DemarreSortieDigit() {
  EtatSynthe& s = GetEtatSynthe();
  if (!s.sortieInitialisee) return;
  // A device that fails to start leaves the output marked as not started; a file render is marked
  // started without touching a device.
  if (!IsRenduFichierEnCours() && !StartDigitalOutput(GetReglagesDigit())) return;
  s.sortieDemarree = true;
}

void PauseSortieDigit() {
  PauseDigitalOutput();
  VerrouilleSon();
  GetEtatSynthe().sortieDemarree = false;
  DeverrouilleSon();
}

bool IsSortieDigitDemarree() { return GetEtatSynthe().sortieDemarree; }

int32_t GetLatenceSortieDigit() {
  const EtatSynthe& s = GetEtatSynthe();
  int64_t ms = std::max<int32_t>(0, GetReglagesDigit()->DeltaTime);
  // Each block lasts 5 ms, a 200th of a second. With a DeltaTime of 100, 4 periods and 2 blocks
  // per period, the result is 100 + 4 * 2 * 5 = 140 ms. A file render or a closed output counts
  // DeltaTime alone. The sum is made in 64 bits and capped at one minute.
  if (s.sortieInitialisee && !IsRenduFichierEnCours())
    ms += int64_t{std::max<int16_t>(1, s.reglages.periodes)} * std::max(0, s.reglages.blocsParPeriode) * 5;
  return static_cast<int32_t>(std::min<int64_t>(ms, 60000));
}

void SetInstrumentApercu(const InstrumentRecord* instrument) {
  if (instrument == nullptr) {
    // Clearing zeroes the copy but keeps its memory, so GetInstrumentApercu then returns a zeroed
    // record, not null.
    if (gSortie.apercu != nullptr) std::memset(gSortie.apercu, 0, sizeof(InstrumentRecord));
    return;
  }
  if (gSortie.apercu == nullptr)
    gSortie.apercu = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("sdbI")));
  if (gSortie.apercu != nullptr) std::memcpy(gSortie.apercu, instrument, sizeof(InstrumentRecord));
}

const InstrumentRecord* GetInstrumentApercu() { return gSortie.apercu; }

double AvanceHorlogeBloc() {
  const EtatSynthe& s = GetEtatSynthe();
  const int32_t taux = FrequenceDepuisCode(s.reglages.sampleRate);
  if (!s.sortieInitialisee || taux <= 0 || s.reglages.tramesParBloc <= 0) return AdvancePlayClock();
  // The clock follows the frames really rendered, not a nominal 5 ms: at 44100 Hz a block is 220
  // frames, about 4.989 ms, and counting 5 would drift from the sound.
  return AvanceHorlogeLecture(s.reglages.tramesParBloc * 1000.0 / taux);
}

int32_t RemplitBlocsSortieDigit(void* buffer, int32_t frames, const ReglagesDigit& synthe) {
  // Only whole blocks are rendered, and the return value tells how many frames were written. At
  // 44100 Hz a block is 44100 / 200 = 220 frames, so a request for 1000 gives 4 blocks and returns
  // 880; the last 120 frames are left untouched.
  const int32_t bloc = FrequenceDepuisCode(synthe.sampleRate) / 200;
  if (buffer == nullptr || bloc <= 0 || frames < bloc) return 0;
  const int32_t octets = bloc * GetNbCanauxSortie(&synthe) * (synthe.bits == 8 ? 1 : 2);
  EtatLecture& e = GetEtatLecture();
  VerrouilleSon();
  const uint32_t t0 = TickCount();
  EcritAnneauxPositions(t0);
  auto* b = static_cast<uint8_t*>(buffer);
  int32_t rendues = 0;
  for (int32_t k = 1; frames - rendues >= bloc; ++k) {
    if (e.enLecture.load()) {
      // The clock moves first, then the step starts and ends notes at the new time, then the
      // voices are mixed, so a note started by the step can sound in this same block.
      AvanceHorlogeBloc();
      PlaySequencerStep();
      SetNbBlocsJoues(GetNbBlocsJoues() + 1);
    } else {
      TickEcouteNotes(TickCount() * 60 / 200);
    }
    // A synthesizer closed or opened on another format leaves silence.
    if (GetEtatSynthe().reglages.tramesParBloc == bloc)
      MixeVoicesLecture(b, octets);
    else
      std::memset(b, synthe.bits == 8 ? 0x80 : 0, static_cast<size_t>(octets));
    // The blocks are computed in one go but heard one after the other, so each position is stamped
    // with its own time, in 60ths of a second: block 10 ends 50 ms on, at t0 + 60 * 10 / 200 = t0
    // + 3.
    EcritAnneauxPositions(t0 + static_cast<uint32_t>(60 * k / 200));
    rendues += bloc;
    b += octets;
  }
  DeverrouilleSon();
  // The audio tracks' rings kept filled for the blocks to come.
  ServiceAudio(false);
  return rendues;
}

void MixeVoicesLecture(void* buffer, int32_t bytes) {
  EtatSynthe& s = GetEtatSynthe();
  s.horloge = static_cast<int32_t>(GetEtatLecture().horloge.load());
  // Once play has stopped the curves' last values no longer act.
  if (GetPartitionJouee() == nullptr) EffaceValeursDirectes();
  // The playing document's post-processing (its copy, under the sound lock the caller holds).
  MixVoices(GetPartitionCourante() != nullptr ? GetPostTraitementLecture() : nullptr, GetPositionLectureAbsolue(), buffer,
            bytes);
}

bool JoueSonDirect(RequeteSonDirect* requete) {
  if (requete == nullptr || requete->echantillon == nullptr) return false;
  EtatSynthe& s = GetEtatSynthe();
  // Noted before the open, which would change the answer: StoppeSonDirect closes the output only
  // if the preview was what opened it.
  s.apercuPossedeSortie = !s.sortieInitialisee;
  if (!OuvreSortieSynthe(nullptr) || s.tableVoix == nullptr) return false;
  VerrouilleSon();
  VoixSynthe* v = &s.tableVoix[0];
  // The place in the sample survives the clearing of the voice because PlaceApercu may keep it,
  // when the same request is played again while looping.
  const int32_t position = v->position;
  const uint16_t fraction = v->fraction;
  std::memset(v, 0, sizeof(VoixSynthe));
  v->position = position;
  v->fraction = fraction;
  v->proprietaire = -1;
  v->instrumentId = -1;
  v->groupeExclusif = -1;
  v->indexPortee = -1;
  v->etat = kVoixLibre;
  v->echantillonPrincipal = requete->echantillon;
  v->poidsFondu = 256;
  v->envVolume.longueur = 2;
  v->envVolume.mots[0] = 0x7FFF;
  v->envVolume.mots[1] = CommandeCourbe(CourbeFixe, 0);
  v->envVolume.valeur = 0x7FFF << 16;
  v->gain = 0x7FFF;
  v->volume = 0x7FFF;
  v->volumePrecedent = 0x7FFF;
  v->note = 60;
  v->noteDepart = 60;
  // The step is in 65536ths, with v->fraction holding the remainder; an oversampled quality takes
  // half steps, two of them covering what one does otherwise.
  v->pasBase = v->pas = IsQualiteSurechantillonnee(s.reglages.Qualite) ? 0x8000 : 0x10000;
  v->blocsAvantFinBoucle = -1;
  PlaceApercu(v, requete);
  s.finApercu = 0;
  // The voice is marked as playing once its range and levels are complete; until then it stays
  // free.
  v->etat = kVoixJoue;
  s.voixApercu = v;
  DeverrouilleSon();
  // Started after the voice is ready and the lock released. An output that was already open keeps
  // its started or paused state.
  if (s.apercuPossedeSortie && s.sortieInitialisee) DemarreSortieDigit();
  return true;
}

void SetBornesSonDirect(RequeteSonDirect* requete, int32_t debut, int32_t fin) {
  if (requete == nullptr) return;
  // The bounds are kept in the request even when no preview sounds, and then apply at the next
  // JoueSonDirect.
  requete->debut = debut;
  requete->fin = fin;
  EtatSynthe& s = GetEtatSynthe();
  if (s.voixApercu == nullptr || requete->echantillon == nullptr) return;
  VerrouilleSon();
  PlaceApercu(s.voixApercu, requete);
  DeverrouilleSon();
}

int32_t GetPositionSonDirect(const RequeteSonDirect* requete) {
  const EtatSynthe& s = GetEtatSynthe();
  if (s.voixApercu == nullptr || requete == nullptr || !requete->demarre) return -1;
  // The voice's byte position turned into frames, two bytes each.
  const int32_t p = s.voixApercu->position / 2;
  return p < 0 ? -1 : p;
}

bool IsSonDirectFini() {
  EtatSynthe& s = GetEtatSynthe();
  const VoixSynthe* v = s.voixApercu;
  if (v == nullptr || v->etat == kVoixLibre || v->etat >= kVoixRelachee) {
    // The voice ending is not yet the end of the sound: the first call that sees it sets a
    // deadline DeltaTime later and answers false, and later calls compare with it. The wait
    // therefore runs from that call, and the caller has to keep polling. The delay is rounded to
    // 60ths of a second: 100 ms gives (6000 + 500) / 1000 = 6.
    if (s.finApercu == 0) {
      const int32_t ms = GetReglagesDigit()->DeltaTime;
      s.finApercu = TickCount() + static_cast<uint32_t>((static_cast<int64_t>(ms) * 60 + 500) / 1000);
      return false;
    }
  }
  if (s.finApercu == 0) return false;
  // The signed difference stays right when the tick counter wraps around to zero.
  return static_cast<int32_t>(TickCount() - s.finApercu) > 0;
}

bool StoppeSonDirect(RequeteSonDirect* requete) {
  // The next play of this request then starts from the beginning of its range.
  if (requete != nullptr) requete->demarre = 0;
  EtatSynthe& s = GetEtatSynthe();
  VerrouilleSon();
  VoixSynthe* v = s.voixApercu;
  // The voice is freed only while it still carries the owner -1 that JoueSonDirect gave it; one
  // since given another owner is left to play.
  const bool marque = v != nullptr && v->proprietaire == -1;
  if (marque) v->etat = kVoixLibre;
  s.voixApercu = nullptr;
  s.finApercu = 0;
  DeverrouilleSon();
  // Ownership is dropped before closing, so a second stop does not close an output that something
  // else has opened since.
  if (marque && s.apercuPossedeSortie) {
    s.apercuPossedeSortie = false;
    ArreteSortieSonDirect(false);
    PauseSortieDigit();
  }
  return true;
}
