// The software synthesizer: the output settings and the sizes derived from them, the voice
// table, the effect channels and the mix of one 5 ms block into the output's format. It
// renders from the settings and the notes it is given; it reads no score and calls no hook.
// Public headers of engine/synth/:
//   Synthe.h
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "toolkit/core/IxelTypes.h"

// ---- Sizes ----
constexpr int32_t kFramesBlocMax = 480;        // 5 ms at 96000 Hz
constexpr int32_t kSurechantillonnageMax = 2;  // voices render at twice the rate above Qualite 1
constexpr int32_t kPositionsHautParleurs = 18;
constexpr int32_t kNbVoixDefaut = 64;

// ---- The digital output settings ("Digit.cfg") and the values derived at the open ----
struct ReglagesDigit {
  uint32_t sampleRate;     // "SampleRateV2": 16.16 up to 0xF0000000, above it 0xF0000000 + Hz
  int16_t bits;            // "NbBits": 8 unsigned, else signed 16-bit little-endian
  uint8_t stereo;          // "StereoV2"
  int16_t periodes;        // periods of the device buffer ("NbTampons")
  int32_t blocsParPeriode; // 5 ms blocks a period, at least 2
  int16_t tramesParBloc;   // frames of one 5 ms block
  int32_t DeltaTime;       // "DeltaTime": output latency in ms
  uint32_t SpeakerMask;    // "SpeakerMask"
  uint8_t nbCanaux;        // set bits of the mask - 1 (255 none)
  int16_t NbVoix;          // "NbVoix"
  uint32_t Qualite;        // "Qualite": 0 none, 1 linear, 2 linear at twice the rate, 3 area
  uint8_t FX;              // "FX": the audio effects are played
  int16_t MasterTune;      // "MasterTune": tenths of Hz, 0 read as 4400
  uint8_t BoucleSample;    // "BoucleSample": the preview loops its range
  int16_t NbTampons;       // "NbTampons"
  int16_t TailleTampons;   // "TailleTampons": ms
  uint8_t OverflowVoix;    // "OverflowVoix": warn when voices ran out
  // Derived by CalculeFormatSortie.
  int16_t octetsParBloc;
  int16_t silence;         // 128 for 8-bit output, else 0
  int32_t framesParPeriode, octetsParPeriode;
  int16_t nbVoix;          // the voice count the table was allocated for
  uint8_t carteCanaux[kPositionsHautParleurs];     // speaker position -> output channel, 0xFF none
  int32_t positionsCanaux[kPositionsHautParleurs]; // output channel -> speaker position, -1 none
};
// The settings at their defaults: 44100 Hz, 16 bits, stereo, 64 voices, Qualite 1, FX on,
// MasterTune 4400, NbTampons 3, TailleTampons 30, and their derived values.
ReglagesDigit ReglagesDigitDefaut();
// The rate in Hz of a rate code (both forms).
int32_t FrequenceDepuisCode(uint32_t code);
// 0.28's derived values.
uint32_t GetMasqueHautParleurs(const ReglagesDigit* r);  // 0x4 mono, 0x3 stereo
uint32_t GetMasqueHautParleursDefaut(bool stereo);
int32_t GetNbCanauxSortie(const ReglagesDigit* r);       // 1 + stereo, at most 2
int32_t GetNbBitsSortie(const ReglagesDigit* r);         // at most 16
uint32_t GetFrequenceSortie(const ReglagesDigit* r);     // the rate code, 44100 Hz's above 44100
void CompteCanauxHautParleurs(ReglagesDigit* r);
// Frames a block, bytes a block, silence, blocks and bytes a period, the channel map.
void CalculeFormatSortie(ReglagesDigit* r);
bool IsQualiteSurechantillonnee(uint32_t qualite);
// The mixing buses are always stereo.
int32_t GetNbCanauxMixage();

// ---- Sample blocks: the sound bank's header, then signed 16-bit mono samples ----
#pragma pack(push, 1)
struct EnteteSonSynthe {
  uint16_t flags;
  uint16_t bits;
  uint32_t rate;        // rate code
  int8_t noteRacine;
  int8_t noteHaute;     // highest note of the zone
  int32_t debutBoucle;  // frames
  int32_t finBoucle;    // low 24 bits the frame, high 8 bits a fraction in 1/256 frame
  int32_t nbTrames;
};
#pragma pack(pop)
static_assert(sizeof(EnteteSonSynthe) == 22);
inline const int16_t* DonneesSonSynthe(const EnteteSonSynthe* e) {
  return reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(e) + sizeof(EnteteSonSynthe));
}
// A new 16-bit block of count samples (tests and the preview's generated sounds); null when
// memory is short.
Handle NouveauBlocSon(uint32_t rateCode, int8_t root, int32_t loopStart, int32_t loopEnd,
                      const int16_t* samples, int32_t count);

// ---- Velocity filters: two biquad stages whose cut-offs follow the sample's note ----
// Designs both stages (cut-offs as multiples of the note frequency, resonances and wet shares in
// percent) and clears their states.
void CalculeFiltreEchantillon(bool passeHaut1, bool passeHaut2, float frequenceNote, float taux, float coupure1,
                              float resonance1, float dosage1, float coupure2, float resonance2, float dosage2);
// The wet share (0..1) a stage was designed with (0: the stage is bypassed).
float PartEtageFiltre(int32_t etage);
// Filters n samples through the stages, scaled to the source's span (all zeros when the result
// is flat); travail holds n doubles. False without a work buffer.
bool FiltreEchantillon(const int16_t* source, int32_t n, int16_t* destination, double* travail);

// ---- Curve programs (envelopes) and triangle oscillators, advanced once a block ----
enum : int32_t {
  CourbeFixe = 0x00,         // jump to the value and hold it
  CourbeRampe = 0x01,        // ramp to the next pair's value
  CourbeBoucle = 0x02,       // value word: repeats left; count: pairs back + 1
  CourbeRelache = 0x03,      // hold until released, then ramp to the next value
  CourbeAttenteBoucle = 0x04 // hold, cut short once the sample's loop has played out
};
constexpr int32_t MotsCourbeMax = 128;
struct ProgrammeCourbe {
  uint8_t longueur;               // program words in use
  uint8_t index;                  // value word of the current pair (even)
  int32_t mots[MotsCourbeMax];    // (value, command) pairs
  int32_t valeur;                 // 16.16; its integer part is the output
  int16_t restant;                // steps left in the segment
  int32_t increment;              // 16.16, per step of a linear ramp
  int16_t forme;                  // 0 linear, else curvature of exponential ramps
  int32_t debut, cible;           // 16.16 ends of an exponential ramp
  int32_t total;                  // its step count
  uint8_t sourceFinie;            // set by the voice when the sample's loop played out
  uint8_t enRampe;
  uint8_t relache;                // release requested
  uint8_t maintienAtteint;        // stopped at the release point without a release
};
struct OscillateurLFO {
  int32_t vitesse;      // added to the phase per step
  uint8_t montant;      // 1 rising
  int16_t amplitude;
  int32_t phase;        // -65535..65535
  int32_t sortie;
};
inline int32_t CommandeCourbe(int32_t kind, int32_t steps) {
  return static_cast<int32_t>((static_cast<uint32_t>(kind) << 24) | (static_cast<uint32_t>(steps) & 0xFFFFFF));
}
// One step; `changed` is set when the output or the program index changed.
int16_t AvanceCourbe(ProgrammeCourbe* p, bool release, bool* changed);
int32_t AvanceLFO(OscillateurLFO* lfo);
// The voices' names for the same steps.
inline int16_t EvalueEnveloppe(ProgrammeCourbe* p, bool release, bool* changed = nullptr) {
  return AvanceCourbe(p, release, changed);
}
inline int32_t EvalueLFO(OscillateurLFO* lfo) {
  return AvanceLFO(lfo);
}

// Envelope settings of the staff object attached to a note. Times in 10 ms units, levels in
// percent, pitches in cents, positions in 1/256 of a quarter note.
struct ReglagesEnveloppeNote {
  uint8_t enveloppe;          // the volume envelope below is given
  int32_t tempsAttaque;       // 0 none
  int32_t tempsDecroissance;  // 0 none
  int32_t niveauDebut, niveauCrete, niveauFin;
  uint8_t demiDecroissance;
  uint8_t relacheCourte;
  int32_t decalageHauteur;    // cents
  uint8_t glissement;         // slide mode
  int32_t glissementDemiTons, glissementCents;
  int32_t debutGlissement;
  uint8_t flexion;            // bend
  int32_t debutFlexion;
  int32_t tempsMontee, tempsDescente;
  int32_t ampleurFlexion;     // cents
  int32_t dureeFlexion;
};

// The initial output: the level the program starts at when it starts without the attack
// ramp, else 0.
int16_t CreeEnveloppeVolume(ProgrammeCourbe* p, int32_t attackSpeed, int32_t decaySpeed,
                            int32_t releaseSpeed, int16_t shape, bool waitForLoop,
                            const ReglagesEnveloppeNote* note, int32_t noteSteps,
                            int32_t* decaySteps, int32_t* releaseSteps);
// The count of the first release command, retiming a release that runs.
void SetVitesseRelache(ProgrammeCourbe* p, int32_t steps);
void CreeEnveloppeHauteur(ProgrammeCourbe* p, const ReglagesEnveloppeNote* note, int32_t noteSteps,
                          int32_t playedSteps, int32_t stepsPerQuarter);
void CreeRampeRetardee(ProgrammeCourbe* p, int32_t waitSteps, int32_t riseSteps);

// ---- Voices ----
enum : uint16_t { kVoixLibre = 0, kVoixJoue = 1, kVoixRelacheAttente = 2, kVoixRelachee = 3 };
struct VoixSynthe {
  int32_t proprietaire;        // instrument number; -1 the preview voice
  int32_t derniereValeur;      // area average's last value
  const void* evenement;       // the note event that started it (the note-off's key)
  uint8_t garderBoucle;
  int16_t instrumentId;
  int16_t groupeExclusif;
  int16_t gain;
  int32_t position;            // bytes (twice the frame)
  int32_t finLecture;          // bytes
  int32_t longueurBoucle;      // bytes, 0 no loop
  uint16_t fractionBoucle;
  Handle echantillonPrincipal;
  int16_t poidsFondu;          // 0..256, 256 main sample only
  Handle echantillonSecond;
  int16_t noteDepart;
  uint32_t pasBase;
  ProgrammeCourbe envVolume, envHauteur, envVibrato, envTremolo;
  OscillateurLFO lfoVibrato, lfoTremolo;
  int32_t heureDepart;
  int32_t blocsAvantFinBoucle; // -1 never
  uint16_t note;
  uint32_t pas;
  uint16_t etat;
  int16_t volume, volumePrecedent;
  int32_t pasVolume;
  int16_t pan;
  uint16_t fraction;
  const void* instrument;      // the back end's instrument record
  int16_t indexPortee;         // the staff's index (its channel is index + 1), -1 none
  int16_t couche;              // sample zone
  int32_t decalageClic;
  int16_t compteRelache;
  int16_t cle;                 // the note-off's key
  int16_t profondeurVibrato, profondeurTremolo;  // the LFO depths before their envelopes
  int16_t pedaleBas, pedaleHaut;  // the release point's values with the pedal down and up
  int32_t molette;             // the instrument's pitch-wheel value x 256
  int32_t attente;             // output frames of its first block before it sounds
};

// ---- Effect settings of a staff, an instrument or an effect object ----
// The settings of the six effect units (resonator, distortion, flanger, equalizer, panning,
// reverb). An activity of 0 leaves the unit out, 1 puts it in neutral, 2 and above choose its
// variant. The flag bytes are the editor's check boxes.
struct ParamFx {
  int32_t ResonatorType;
  int16_t FixedResonatorFrequency;
  uint8_t FixedResonatorFrequencyFlag, reserve1;
  int16_t FixedResonatorResonance;
  uint8_t FixedResonatorResonanceFlag, reserve2;
  int16_t FixedResonatorGain;
  int16_t LFOResonatorStartFrequency, LFOResonatorMinFrequency, LFOResonatorMaxFrequency;
  int16_t LFOResonatorResonance;
  uint8_t LFOResonatorResonanceFlag, reserve3;
  int16_t LFOResonatorGain, LFOResonatorPeriod;
  uint8_t LFOResonatorDirection, reserve4;
  int16_t WahResonatorMinFrequency, WahResonatorMaxFrequency, WahResonatorMinVolume, WahResonatorMaxVolume;
  int16_t WahResonatorResonance;
  uint8_t WahResonatorResonanceFlag, reserve5;
  int16_t WahResonatorGain;
  int32_t DistortionType;
  int16_t DistortionPower, DistortionGain, DistortionTone;
  int16_t OverdrivePower, OverdriveGain, OverdriveTone;
  int32_t FlangerType;
  int16_t FlangerMinDelay, FlangerMaxDelay, FlangerPeriod, FlangerPower;
  int32_t EqualizerType;
  uint8_t EqualizerBassTrebleSmooth, EqualizerGainSmooth;
  int16_t EqualizerGain, EqualizerBass, EqualizerTreble, EqualizerLimiter;
  int16_t MultibandEQGain;
  int16_t MultibandEQLevels[11];
  int16_t reserve6;
  int32_t PanningType;
  int16_t FixedPanningValue, FixedFadingValue;
  uint8_t FixedPanningSmooth, reserve7;
  int16_t LFOPanningStartValue, LFOPanningMinValue, LFOPanningMaxValue;
  int16_t LFOFaderMinValue, LFOFaderMaxValue, LFOPanningPeriod;
  uint8_t LFOPanningDirection, reserve8;
  int32_t ReverbType;
  int16_t DelayTime, DelayPower;
  uint8_t DelayPingPong, reserve9;
  int16_t MultipleDelayTime, MultipleDelayPower;
  uint8_t MultipleDelayPingPong, reserve10;
  int16_t ReverbTime, ReverbPower;
  uint8_t ReverbPingPong, reserve11[3];
};
// No padding: records compare byte for byte (the reserve bytes stay 0).
static_assert(std::has_unique_object_representations_v<ParamFx>);

// ---- Effect channels (their units are the effect chains') ----
// A change of one channel field at a play time (ticks in play order).
struct ChangementCanal {
  int32_t temps;
  int16_t champ;     // byte offset of the field in EffetsCanal
  uint8_t flottant;  // the value holds a float's bits
  int32_t valeur;
  int16_t taille;    // 1, 2, 4, or a multiple of 4: that many bytes of 32-bit fields
};
// One band of the multiband equalizer.
struct BandeEgaliseur {
  float b0, b1, b2, a1, a2;       // boost section
  float c0, c1, c2, d1, d2;       // cut section (the inverse, or a high shelf for the last band)
  int16_t genre;                  // 1 boost, -1 cut, 0 none (this block)
  float melange;
  float s1[2], s2[2];
  float gain;                     // dB
  float pente;                    // dB per tick
};
constexpr int32_t kLigneFlanger = 2230;  // stereo frames
struct EffetsCanal {
  ChangementCanal* changements;
  int32_t nbChangements, capaciteChangements, prochainChangement;
  // Resonator (and wah).
  uint8_t resOn, resDirect, resLFO, resWah;
  int32_t resMin, resMax, resPas;  // the LFO's step in 1/4096 of a coefficient unit
  int32_t resPhase;                // the LFO's cutoff in 1/4096 (whole units would round the period)
  int32_t picsAnneau[24][2];
  int32_t indexAnneau;
  int32_t wahSeuilBas, wahSeuilHaut, wahCoupureBas, wahCoupureHaut;
  int32_t resGain;
  int32_t coupure, coupureDebut, coupureDelta, coupureTemps, coupureDuree;
  int32_t resonance, resonanceDebut, resonanceDelta, resonanceTemps, resonanceDuree;  // 16.16
  float resEtats[2][3];  // previous input, low-pass, feedback
  int32_t coupureCible, resonanceCible;
  // Distortion and overdrive.
  uint8_t distOn, distDirect, distPli, reserveDist;
  int32_t distSeuil, distTon, distGain;
  float distEtats[2];
  // Flanger.
  uint8_t flaOn, flaDirect, reserveFla[2];
  int32_t flaMin, flaMax, flaPas, flaMix, flaAvant, flaNouveau;
  int32_t* flaLigne;  // kLigneFlanger stereo frames
  int32_t flaEcriture;
  // Equalizer: mode 0 off, 1 two-band with limiter, 2 multiband.
  int32_t eqMode;
  uint8_t eqDirect, reserveEq[3];
  int32_t grave, graveCible, graveDebut, graveDelta, aigu, aiguCible, aiguDebut, aiguDelta, eqTemps, eqDuree;
  int32_t niveau, niveauCible, niveauDebut, niveauDelta, niveauTemps, niveauDuree;
  int32_t limite;
  float eqEtats[2][4];  // low-pass, DC, high-pass, previous input
  float mbGain, mbPente;
  int32_t mbTemps;      // ramp start of the multiband gains, -1 none
  BandeEgaliseur bandes[11];
  int16_t nbBandes;
  // Panning.
  uint8_t panDirect, panOn, panLFO, reservePan;
  int32_t panMin, panMax, panPas, position, positionCible, fading, fadingCible;
  int32_t panTemps, panDuree, positionDebut, positionDelta, fadingDebut, fadingDelta;
  int32_t panBase;      // the staff's pan: p x 258 - 16384
  // Send into a shared unit.
  int32_t uniteReverb, uniteReverbDirecte;
  uint8_t pingPongReverb, reserveReverb[3];
  int32_t gainEnvoi;
  float decimation[2][2];
};
// The live values of the score's effect curves for one block, by kind (kSansValeurDirecte none):
// cutoff Hz, resonance %, overdrive power and tone, flanger mix %, treble and bass %, stereo
// position -100..100, reverb level %.
enum : int32_t {
  DirectResf, DirectResr, DirectOvep, DirectOvet, DirectFlap, DirectEqua, DirectEqug, DirectSter, DirectRevp,
  NbValeursDirectes
};
constexpr int16_t kSansValeurDirecte = -32768;
// The shared unit a live reverb level sends into when the channel's own is silent.
constexpr int32_t kTempsReverbDirecte = 1800;
struct CanalSynthe {
  int32_t* tampon;          // interleaved stereo 32-bit pairs, kFramesBlocMax x 2 frames; null none
  int16_t alias;            // -1, else the channel this one stands for
  int16_t indexPortee;      // -1 the master channel
  uint8_t ecrit;            // written in this block
  uint8_t actif;            // goes into the master bus this block
  int32_t volumeEffet;      // the live 'Volu' percentage, 100 none
  uint8_t freqEffetActif;   // a live 'Freq' value replaces the pitch envelope
  int32_t freqEffet;        // 1/256 semitone
  EffetsCanal* effets;      // null for a channel without buffer
  uint8_t flux;             // plays a stream (an audio-track staff, a sung staff)
  int16_t valeursDirectes[NbValeursDirectes];  // set by the playback before each block
};
// A staff's effect settings in play order: the instrument's at 0, then each effect object's.
struct ProgrammeFxPortee {
  int32_t nb;
  const int32_t* temps;     // play-order ticks, ascending
  const ParamFx* reglages;
  uint8_t reverbDirecte;    // a live reverb level may reach the staff: its unit is made with the channel
};
// One staff as the channel table builder sees it.
struct PorteeCanalSynthe {
  int16_t proprietaire;     // -1 its own channel, else the index of the staff whose channel it shares
  uint8_t synthe;           // plays through the synthesizer (gets a buffer)
  int16_t pan;              // the instrument's pan 0..127, -1 none
  const ProgrammeFxPortee* effets;  // null none
  uint8_t flux = 0;         // the staff plays a stream into its channel
};
// Conversions of the effect settings at the mix rate.
int32_t CoefficientCoupure(int32_t hz, int32_t taux);
int32_t CoefficientResonance(int32_t pourcent, int32_t taux);
int32_t PositionStereo(int32_t s);
int32_t PasBalayage(int32_t etendue, int32_t periodeMs, bool sens);
int32_t RetardMicrosecondes(int32_t us, int32_t taux);
// Schedules the settings of a program's entry k (play time temps) on a channel; the ramps run
// to the program's next entry that has the value.
void ProgrammeParamFx(CanalSynthe* canal, const ProgrammeFxPortee* programme, int32_t k);
// Appends one change (kept when the list cannot grow: false).
bool ProgrammeChangementCanal(CanalSynthe* canal, int32_t temps, int16_t champ, int32_t valeur, int16_t taille,
                              bool flottant);
// The scheduled changes due at the position, the sweeps and ramps of one block.
void ActualiseCanal(int32_t position, CanalSynthe* canal);
// The chain of one channel over the block (frames at the output rate).
void TraiteCanalEffets(CanalSynthe* canal, int32_t frames);
// The longest tail of the channels' shared units, in ms.
int32_t GetDureeQueueReverb();
// Peak levels 0..255 of a stereo block.
void NiveauCanal(const int32_t* bloc, int32_t frames, int32_t* gauche, int32_t* droite);
// The multiband design at the rate: centre frequencies 32 x 2^k Hz up to half the rate.
void CalculeBandesEgaliseur(EffetsCanal* e, int32_t taux);
// Units off, changes rewound, sends cleared: play starts again (from a position).
void ReinitCanauxMixage();
// Rebuilds the channel of one staff (index -1: channel 0) after its settings changed: freed and
// made again from the staff's description under both sound locks (256, 257), then reset; the
// mix is silent meanwhile. Nothing for an alias or an index out of range; false when memory is
// short (the channel is left without buffer).
bool ReinitCanalPortee(int32_t indexPortee, const PorteeCanalSynthe* portee);
// The peak levels 0..255 of the staff's channel (an alias reads its owner's); false without a
// table, while the mix is suspended or when the channel has no buffer.
bool GetNiveauxCanalPortee(int32_t indexPortee, int32_t* gauche, int32_t* droite);
// The master bus's levels; false without it.
bool GetNiveauxBusMaitre(int32_t* gauche, int32_t* droite);
// Makes channel 0 (master) and one channel per staff, with the two auxiliary buses of a stereo
// output; false when memory is short (nothing kept).
bool CreeCanauxEffets(const PorteeCanalSynthe* portees, int32_t nbPortees, const ReglagesDigit* r);
// Sets up channel index of the table (0 the master, else staff index - 1 of portees): an alias of
// the channel it shares, no buffer for a staff played through MIDI, else its buffers, units and
// program. False, the channel's buffers freed, when memory is short.
bool InitCanalEffets(const PorteeCanalSynthe* portees, int32_t nbPortees, int32_t index, CanalSynthe* channel,
                     const ReglagesDigit* r);
// Frees every channel, the table, the buses and the shared units; LibereCanauxEffets does it
// under the sound lock.
void LibereTablesCanaux();
void LibereCanauxEffets();
CanalSynthe* GetCanauxEffets();
// The two auxiliary buses (4 samples a frame each), null for a mono output or without a table.
int32_t* GetBusAuxiliaire(int32_t n);
// Every channel's live values cleared (no curve gives a value; volume 100 %, no pitch).
void EffaceValeursDirectes();
int32_t GetNbCanauxEffets();
// The channel a voice of the staff renders into (aliases followed), null without a buffer.
CanalSynthe* CanalDePortee(int32_t indexPortee);
// The staff's own entry of the table, an alias included (channel 0 out of range), null without a
// table: the live volume and pitch of the staff's voices.
const CanalSynthe* EntreeCanalPortee(int32_t indexPortee);

// ---- Streams of audio-track and sung staves ----
// The stream source the playback installs (none: streams render nothing). rendu writes n
// interleaved stereo frames of the channel's stream at the volume in percent and the precision in
// bits into out and answers true when it wrote something; repositionne moves the stream to the
// play position. Both run on the render thread under lock 256.
struct RappelsFluxSynthe {
  bool (*rendu)(int32_t canal, int32_t volume, int32_t precision, int32_t* out, int32_t n);
  void (*repositionne)(int32_t canal, int32_t position);
};
void InstalleRappelsFluxSynthe(const RappelsFluxSynthe* rappels);
// Renders one block of the channel's stream (twice the frames above Qualite 1) into its buffer at
// the volume in percent and the mix precision in bits; true when it wrote something.
bool RenduFluxCanal(int32_t canal, int32_t volume, int32_t precision, int32_t bits);
// Moves the channel's stream to the play position.
void RepositionneFluxCanal(int32_t canal, int32_t position);

// ---- Post-processing settings (one default copy, one in each document) ----
struct ReglagesPostTraitement {
  int16_t Volume;          // 128 unity, 64 one half
  uint8_t IsReverb, reserve1;
  int16_t DelayReverb;     // ms
  int16_t DepthReverb;     // 20000 = 1
  uint8_t IsSurround, reserve2;
  int16_t DelaySurround, DepthSurround;
  uint8_t IsNoiseRed, reserve3;
  int16_t NoiseRedDepth;
  uint8_t IsBassBoost, reserve4;
  int16_t BassBoostFreq, BassBoostDepth;
  int16_t nbNiveauxEgaliseur;   // "MultiEQLevel" values read from the settings file
  int16_t niveauxEgaliseur[11];
  uint8_t IsAgc, reserve5;
  int16_t AgcDelay;        // ms
};
// No padding: copies compare byte for byte (the reserve bytes stay 0).
static_assert(sizeof(ReglagesPostTraitement) == 52);
ReglagesPostTraitement ReglagesPostTraitementDefaut();
// The process-wide default copy (PostProcess.cfg), copied into every new document.
ReglagesPostTraitement& ReglagesPostTraitementUtilisateur();
// The equalizer levels derived from the bass boost and noise reduction settings.
void EgaliseurParDefaut(ReglagesPostTraitement* r);

// ---- The master chain: bass boost, echo, master volume and look-ahead limiter ----
// Buffers for the rate and channels (the echo a quarter second, the limiter one block of two
// channels each); false when memory is short.
bool InitPostTraitement(int32_t taux, int16_t canaux);
void LibereBuffersReverb();
// The playing document's settings as the mix reads them: copied in (null: none) under the sound
// lock, so the main thread's edits never race the render.
void SetPostTraitementLecture(const ReglagesPostTraitement* post);
const ReglagesPostTraitement* GetPostTraitementLecture();
// The chain's parameters for the document's settings (null: nothing); the gain state restarts.
void CalculeParamPostTraitement(const ReglagesPostTraitement* post, int32_t taux);
// The stages; a null record (no document) disables bass boost, echo and limiter, and so does the
// output settings' "FX" switch.
void EtageReserve(const ReglagesPostTraitement* post, int32_t* buffer, int32_t frames, int16_t canaux);
void AppliqueBassBoost(const ReglagesPostTraitement* post, int32_t* buffer, int32_t frames, int16_t canaux);
void TraiteReverbGenerale(const ReglagesPostTraitement* post, int32_t* buffer, int32_t frames, int16_t canaux);
// The echo's inner step over nb frames of one stretch: delayed frames of the echo, the output
// frames they add to, and where the echo takes the results.
void AppliqueReverb(const int32_t* retarde, int32_t nb, int16_t canaux, int32_t* sortie, int32_t* ecriture);
void AppliqueVolumeGeneral(int32_t* buffer, int32_t frames, int16_t canaux, uint16_t facteur);
void AppliqueAgc(const ReglagesPostTraitement* post, int32_t* buffer, int32_t frames, int16_t canaux);
// Peak meters since the last reset: the mix before the volume x the largest volume, the output.
void RazCretesMixage();
void GetCretesMixage(int16_t* niveau, int16_t* niveauSortie);
// The nominal full scale of the mix, in bits.
int32_t GetNbBitsMixage();

// The effect stages the mix calls, in its order. The post-processing record is the
// document's (null: no document).
// Before the voices: a play position that went back (recul) switches the units off; then each
// channel's scheduled changes at the position.
void ActualiseCanauxEffets(int32_t position, bool recul);
// After the voices: each channel's activity and effect chain, frames at the output rate.
void TraiteCanauxEffets(int32_t frames);
// The shared delays and reverbs over the master bus.
void TraiteEffetsPartages(int32_t* bus, int32_t frames);
// The master chain on the stereo bus.
void TraiteChaineMaitre(const ReglagesPostTraitement* post, int32_t* bus, int32_t frames);
// On the output channels: the master volume (with a record) and the limiter.
void TraiteSortieMaitre(const ReglagesPostTraitement* post, int32_t* sortie, int32_t frames, int32_t canaux);

// ---- Shared delays and reverbs (kinds 1 delay, 2 repeating delay, 3 reverb) ----
// An empty unit table for the mix rate and block / frees every unit and the table.
void InitEffetsPartages(int32_t taux, int32_t framesParBloc);
void LibereEffetsPartages();
// The reverb time a unit is made for: 100 ms steps up to 500, then 500 ms steps.
int32_t ArrondiTempsReverb(int32_t temps);
// The unit of that kind, time and ping-pong (and level for kind 2), made when missing (main
// thread, mix suspended or under the sound lock); 0 before InitEffetsPartages, -1 none (a delay
// of 0 ms, memory short).
int32_t TrouveEffetPartage(int16_t genre, int32_t temps, int32_t niveau, uint8_t pingPong);
// The same without making one (the render path): -1 none.
int32_t ChercheEffetPartage(int16_t genre, int32_t temps, int32_t niveau, uint8_t pingPong);
// Send gain x256 of a unit's settings.
int32_t GainEnvoiEffet(int16_t genre, int32_t temps, int32_t niveau);
// Adds a stereo block into the unit's input (invalid index ignored) and keeps it running.
void EnvoieVersEffet(int32_t index, const int32_t* bloc, int32_t gain, int32_t frames);
// Blocks the unit runs after a send; 0 for an invalid index.
int32_t GetQueueEffet(int32_t index);
bool EffetActif(int32_t index);
bool GetInfoEffet(int32_t index, int16_t* genre, int32_t* temps, int32_t* niveau, uint8_t* pingPong);
int32_t GetNbEffetsPartages();
// destination += source x gain / 256, saturated, over count samples.
void MixeAvecGain(const int32_t* source, int32_t* destination, int32_t gain, int32_t count);
// The channel each channel's ping-pong writes go to: {1, 0}.
void GetPermutationCanaux(int16_t* out);

// ---- Synthesizer state ----
struct EtatSynthe {
  bool sortieInitialisee;
  bool sortieDemarree;
  bool apercuPossedeSortie;
  bool voixEpuisees;
  int32_t nbVoixAllouees;
  VoixSynthe* tableVoix;
  int32_t* tablePas;       // 257 entries
  float* tableFine;        // 257 entries
  int16_t accordTables;    // the MasterTune the tables were built for, 0 none
  VoixSynthe* voixApercu;
  uint32_t finApercu;
  int32_t nbBlocsJoues;
  uint16_t suspensionMixage;
  ReglagesDigit reglages;  // the settings the output opened with
  int32_t* busMaitre;      // kFramesBlocMax stereo pairs
  int32_t* tamponSortie;   // kFramesBlocMax x output channels
  int32_t positionPrecedente;
  int32_t horloge;         // the play clock the note starts stamp (truncated)
  uint32_t graineAlea;     // the 8-bit dither's generator
};
EtatSynthe& GetEtatSynthe();

// The voice table for the settings' NbVoix (reallocated when it differs); false when memory is
// short (no table then).
bool AlloueTableVoix(ReglagesDigit* r);
// The tables and the mix buffers for the settings (kept in the state); false when memory is short.
bool OuvreSynthe(const ReglagesDigit* r);
// Frees the voice table, the pitch tables and the mix buffers.
void FermeSynthe();

// Pitch: the step tables for a tuning in tenths of Hz (0 gives 4400); the step (16.16) of a
// sample of the rate code played offset semitones (and fraction / 256) above its root.
void ConstruitTablesHauteur(int16_t masterTune);
uint32_t CalculePasVoix(uint32_t rateCode, int32_t demiTons, int32_t fraction);

// The voice for a new note: the sounding voice of the exclusive group, a free voice, else a
// stolen one (voixEpuisees set, its last output kept for the click fade). Null without table.
VoixSynthe* ChoisitVoix(int16_t instrumentId, int16_t groupe);
void RelacheVoix(VoixSynthe* v);
// One block of a voice: update, then render into its channel; frames at the output rate.
void AvanceEtRendVoix(VoixSynthe* v, int32_t frames);

// One block into the output buffer: min(bytes / channels / bytes a sample, block) frames.
void MixVoices(const ReglagesPostTraitement* post, int32_t position, void* sortie, int32_t octets);
// Two steps of the mix on their own: the stereo bus laid out on the speakers of the mask (one
// sample a channel a frame); samples into the output's width (8 dithered unsigned, else signed
// 16-bit little-endian).
void DisposeHautParleurs(const int32_t* bus, int32_t frames, uint32_t masque, int32_t canaux, int32_t* sortie);
void ConvertitFormatSortie(const int32_t* sortie, int32_t n, int32_t bits, void* out);
// The 8-bit dither's generator seed.
void SetGraineMixage(uint32_t graine);
