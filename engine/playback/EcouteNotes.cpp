/*
 * Plays short previews of notes and chords outside score playback, one at a time, through a single
 * shared state. The public calls build symbols and pass them to DemarreEcoute, which copies the
 * instrument, attaches an output and expands the symbols into a table of timed notes. AvanceEcoute
 * then sends note on and note off as the clock moves, reached from TickEcouteNotes when the audio
 * side drives the preview and from IdleEcouteNotes otherwise. At the end it only raises a stop
 * request. IdleEcouteNotes does the teardown, so it must be called regularly in both cases.
 */
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/ExpansionNotes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/playback/TableTempo.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/links/OstLois.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Ornements.h"
#include "engine/score/ObjetsPortee.h"
#include "toolkit/core/StateResets.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

using acces_evenements::Evts;

constexpr int32_t kVerrouSon = 256;
constexpr int32_t kLongueurMax = 600;  // ticks: 10 seconds
// A startDelay of this value counts as not set, and Normalise turns it into 0.
constexpr float kDelaiNonFixe = 32767.0f;

// In kSonne notes are started and ended. In kRelache they are all off, but the output is still
// advanced until echeance, which leaves time for the sound to die away.
enum : uint8_t { kInactif = 0, kSonne = 1, kRelache = 2 };

// One note to sound. PrepareLecteurEcoute puts the velocity in a, the instrument's canal in b and
// 0 in c, and OrdonnanceNotesEcoute passes them to noteOn.
struct EntreeEcoute {
  int16_t symbole;  // slot, -1 free
  int16_t hauteur;
  uint8_t commencee;
  uint8_t a, b, c;
  int32_t debut, fin;  // ticks of the score, from the earliest start
};

// The notes a preview sounds: its symbols with their ornaments.
constexpr int16_t kNotesEcouteMax = 256;

// The state of the one preview. The notes refer to symboles by index, so both tables are emptied
// together. longueur and echeance are durations until the first tick and clock times after it.
struct Ecoute {
  EntreeEcoute notes[kNotesEcouteMax];
  int16_t nbNotes;
  EvenementRecord symboles[kSymbolesEcouteMax];
  int16_t nbSymboles;
  InstrumentRecord instrument;
  bool instrumentPret;
  SortieEcoute sortie;
  PartitionHandle partition;
  PorteeHandle portee;
  uint8_t etat;
  int32_t longueur, echeance;
  bool premierTick;
  int32_t tickDebut, dernierTickAvance;
  int16_t pan, valeurPan;
  float tempo;
  int32_t tempsSynthe;
};

// Stays across resets: the listening output, with its clock and hooks installed by the shell.
Ecoute gEcoute{};
// Raised by AvanceEcoute, which may run on the audio side, and acted on by IdleEcouteNotes.
std::atomic<bool> gArretDemande{false};
// Unwired, an internal source has no listening output.
bool SansAttache(const InstrumentRecord*, SortieEcoute*) { return false; }
// A named object rather than the bare function, because TableAttacheSortieEcoute hands out its
// address.
const AttacheSortieEcoute kDefautAttache = SansAttache;
AttacheSortieEcoute gAttache = kDefautAttache;
uint32_t HorlogeDefaut() { return TickCount(); }
void AttenteDefaut(uint32_t ticks) { WaitTicks(ticks); }
uint32_t (*gHorloge)() = HorlogeDefaut;
void (*gAttente)(uint32_t) = AttenteDefaut;

bool EstPartitionEnLecture() { return GetPartitionJouee() != nullptr; }

bool SourceAudio(OSType s) { return s == FourCC("obsn") || s == FourCC("vors"); }
// The sources the synthesizer plays through the digital output.
bool SourceSynthe(OSType s) { return SourceAudio(s) || s == FourCC("exmo"); }

// A preview the audio side drives; the main thread then works under lock 256.
bool PiloteeAudio() { return gEcoute.instrumentPret && SourceAudio(gEcoute.instrument.source); }

struct VerrouEcoute {
  // The decision is kept, so the destructor releases exactly what was taken. PrendInstrument can
  // change the source inside the locked scope, and PiloteeAudio would then answer differently.
  bool pris;
  VerrouEcoute() : pris(PiloteeAudio()) {
    if (pris) AcquireLock(kVerrouSon);
  }
  ~VerrouEcoute() {
    if (pris) ReleaseLock(kVerrouSon);
  }
};

void NoteOff(const EntreeEcoute& e, int16_t flag) {
  if (gEcoute.sortie.noteOff)
    gEcoute.sortie.noteOff(gEcoute.portee, &gEcoute.symboles[e.symbole], e.hauteur, flag);
}

// Every started note gets note off; the table and the slots are emptied.
void CoupeNotes(int16_t flag) {
  for (int16_t i = 0; i < gEcoute.nbNotes; ++i)
    if (gEcoute.notes[i].commencee) NoteOff(gEcoute.notes[i], flag);
  // The tables are emptied only after the loop, since NoteOff looks up each note's symbol in its
  // slot.
  gEcoute.nbNotes = 0;
  gEcoute.nbSymboles = 0;
  for (EvenementRecord& s : gEcoute.symboles) s.pitch = -1;
}

// pause: a preview heard through the synthesizer pauses the digital output and stops a direct
// sound (not when a new preview takes its place at once).
void ArreteEcoute(int16_t flag, bool pause = true) {
  // Comes first, while the output and the staff are still set: NoteOff uses both, and they are
  // cleared below.
  CoupeNotes(flag);
  if (pause && gEcoute.etat != kInactif && gEcoute.instrumentPret && SourceSynthe(gEcoute.instrument.source) &&
      !EstPartitionEnLecture()) {
    if (IsSortieDigitDemarree()) PauseSortieDigit();
    StoppeSonDirect(nullptr);
  }
  if (gEcoute.instrumentPret && !SourceAudio(gEcoute.instrument.source) && gEcoute.sortie.libere)
    gEcoute.sortie.libere(gEcoute.portee, gEcoute.instrument.source);
  gEcoute.partition = nullptr;
  gEcoute.portee = nullptr;
  gEcoute.etat = kInactif;
  gEcoute.sortie = SortieEcoute{};
  // Drops a pending request, so that the next IdleEcouteNotes does not stop a preview started in
  // the meantime.
  gArretDemande = false;
}

void LibereCopieInstrument() {
  for (Handle& h : gEcoute.instrument.sons.echantillons)
    if (h) {
      IxelDisposeHandle(h);
      h = nullptr;
    }
  gEcoute.instrumentPret = false;
}

bool MemesEchantillons(const InstrumentRecord& a, const InstrumentRecord& b) {
  if (a.sons.modele.NumberOfDigitalSounds != b.sons.modele.NumberOfDigitalSounds) return false;
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    Handle x = a.sons.echantillons[z], y = b.sons.echantillons[z];
    // Sizes are compared before contents, and two empty zones count as equal without being read.
    int32_t n = IxelGetHandleSize(x);
    if (n != IxelGetHandleSize(y)) return false;
    if (n > 0 && std::memcmp(*x, *y, static_cast<size_t>(n)) != 0) return false;
  }
  return true;
}

// The fields that make the instrument's sound, compared with the prepared copy.
bool MemeSon(const InstrumentRecord& a, const InstrumentRecord& b) {
  // Works on copies with the name, the son pointer, two other fields and the sample handles
  // blanked. The prepared copy holds its own handles and a null son, so a direct comparison would
  // differ even for the same sound.
  InstrumentRecord x = a, y = b;
  for (InstrumentRecord* r : {&x, &y}) {
    std::memset(r->nom, 0, sizeof r->nom);
    r->son = nullptr;
    r->valeur = 0;
    r->enService = 0;
    std::memset(r->sons.echantillons, 0, sizeof r->sons.echantillons);
  }
  if (std::memcmp(&x, &y, sizeof x) != 0) return false;
  // The sample contents are compared last and for this source only, after the cheaper comparison
  // of the records has found no difference.
  return a.source != FourCC("obsn") || MemesEchantillons(a, b);
}

void PrendInstrument(const InstrumentRecord* ins) {
  // Repeated previews with the same sound keep the prepared copy, which saves duplicating all its
  // samples.
  if (gEcoute.instrumentPret && MemeSon(*ins, gEcoute.instrument)) return;
  // The old sample copies are freed before the assignment below overwrites their handles, or they
  // would be lost.
  LibereCopieInstrument();
  gEcoute.instrument = *ins;
  gEcoute.instrument.son = nullptr;
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    // The preview owns duplicates of the samples, so freeing its copy later leaves the instrument
    // it came from untouched.
    Handle h = ins->sons.echantillons[z];
    gEcoute.instrument.sons.echantillons[z] = h ? IxelHandToHand(h, FourCC("T020")) : nullptr;
  }
  gEcoute.instrumentPret = true;
}

float TempoEcoute(PartitionHandle score, int32_t t) {
  if (score == nullptr) return 120.0f;
  float tempo = GetTempoAtTemps(score, t);
  // A tempo below 1 is replaced by 120, which also keeps the divisions by the tempo away from
  // zero.
  return tempo < 1.0f ? 120.0f : tempo;
}

// Ticks of 1/60 s the symbols last, at most 600.
int32_t LongueurSymboles(const EvenementRecord* s, int16_t n, float tempo) {
  if (n <= 0) return 0;
  // Delays count from the earliest one, so a delay shared by all symbols does not lengthen the
  // preview.
  float minDelai = s[0].startDelay;
  for (int16_t i = 1; i < n; ++i) {
    float d = s[i].startDelay;
    if (d < minDelai) minDelai = d;
  }
  double m = 0;
  for (int16_t i = 0; i < n; ++i) {
    // playedLength is a percentage and startDelay counts 256ths of kTicksNoire. A symbol of
    // duration kTicksNoire at 100 percent, tempo 120, lasts 500 ms and gives 30 ticks.
    double fin = std::trunc(s[i].playedLength) * s[i].duration / 100.0 +
                 std::round((s[i].startDelay - minDelai) * kTicksNoire / 256.0);
    m = std::max(m, fin);
  }
  double ms = m * 60000.0 / (tempo * kTicksNoire);
  double ticks = std::round(ms * 60.0 / 1000.0);
  return static_cast<int32_t>(std::min<double>(ticks, kLongueurMax));
}

bool PrepareLecteurEcoute() {
  const InstrumentRecord& ins = gEcoute.instrument;
  gEcoute.pan = ins.IsPanning ? ins.Panning : 64;
  gEcoute.valeurPan = ins.Volume;
  SortieEcoute s{};
  // Without a listening output the preview cannot start. DemarreEcoute then clears what it has
  // set.
  if (gAttache == nullptr || !gAttache(&ins, &s)) return false;
  gEcoute.sortie = s;
  if (s.ouvre) s.ouvre(gEcoute.portee, gEcoute.symboles, gEcoute.nbSymboles);
  gEcoute.nbNotes = 0;
  int32_t plusTot = INT32_MAX;
  // Each symbol's notes as the play expands them (ornaments, grace notes), two-note tremolos
  // left out; early starts kept by a margin before the symbol's place.
  // Stays across resets: scratch, written whole at each call before it is read.
  static NoteJouee table[NbNotesJouees];
  // The margin lets notes that begin before their symbol keep positive times during the expansion.
  // It vanishes when the earliest start is subtracted below.
  constexpr int32_t kMarge = 1 << 22;
  for (int16_t i = 0; i < gEcoute.nbSymboles; ++i) {
    const EvenementRecord& e = gEcoute.symboles[i];
    if (e.pitch < 0) continue;
    int16_t nombre = 0;
    TableNotesJouees t{table, &nombre, 0, true};
    ExpandeEvenement(gEcoute.portee, &t, -1, &e, (e.cachedStart > 0 ? e.cachedStart : 0) + kMarge, false);
    for (int16_t k = 0; k < nombre && gEcoute.nbNotes < kNotesEcouteMax; ++k) {
      const NoteJouee& j = table[k];
      // Notes the expansion marks as explicit bring their own pitch and velocity where these are
      // not negative. The others take those of the symbol.
      const bool propres = j.explicite != 0;
      const int16_t hauteur = propres && j.hauteur >= 0 ? j.hauteur : e.pitch;
      const uint8_t velocite = propres && j.velocite >= 0 ? static_cast<uint8_t>(j.velocite) : e.velocity;
      gEcoute.notes[gEcoute.nbNotes++] =
          EntreeEcoute{i, hauteur, 0, velocite, static_cast<uint8_t>(ins.canal), 0, j.debut, j.fin};
      plusTot = std::min(plusTot, j.debut);
    }
  }
  for (int16_t i = 0; i < gEcoute.nbNotes; ++i) {
    // Shifts the table so that the earliest note starts at 0: starts of 1000 and 1240 become 0 and
    // 240. An empty table skips the loop, so the initial INT32_MAX in plusTot is not used.
    gEcoute.notes[i].debut -= plusTot;
    gEcoute.notes[i].fin -= plusTot;
  }
  return true;
}

void OrdonnanceNotesEcoute(int32_t ecoule) {
  double t = gEcoute.tempo;
  // Turns elapsed units of 5 ms into score ticks. At tempo 120, 100 units are 500 ms and give one
  // kTicksNoire.
  int32_t maintenant = static_cast<int32_t>(std::lround(ecoule * 500000.0 / (6e9 / (t * kTicksNoire))));
  gEcoute.tempsSynthe = maintenant;
  for (int16_t i = 0; i < gEcoute.nbNotes;) {
    EntreeEcoute& e = gEcoute.notes[i];
    // A note may start and end in the same pass. Even when the clock has jumped past its end it
    // gets its note on before its note off.
    if (!e.commencee && e.debut <= maintenant) {
      float ms = static_cast<float>((e.fin - e.debut) * 60000.0 / (t * kTicksNoire));
      if (gEcoute.sortie.noteOn)
        gEcoute.sortie.noteOn(gEcoute.portee, &gEcoute.symboles[e.symbole], e.hauteur, e.b, e.c, ms,
                              static_cast<int32_t>(t * kTicksNoire), e.a);
      e.commencee = 1;
    }
    if (e.commencee && e.fin <= maintenant) {
      NoteOff(e, 0);
      // Closes the gap and leaves i where it is, since the next note has just moved into this
      // place.
      std::memmove(&gEcoute.notes[i], &gEcoute.notes[i + 1],
                   sizeof(EntreeEcoute) * static_cast<size_t>(gEcoute.nbNotes - i - 1));
      --gEcoute.nbNotes;
      continue;
    }
    ++i;
  }
}

void AvanceEcoute(uint32_t maintenant) {
  int32_t now = static_cast<int32_t>(maintenant);
  if (gEcoute.etat == kSonne) {
    // The clock is read at the first advance, not at the start, so time lost in between does not
    // shorten the preview. Lengths of 30 and 60 at clock 1000 become the times 1030 and 1060.
    if (gEcoute.premierTick) {
      gEcoute.premierTick = false;
      gEcoute.longueur += now;
      gEcoute.echeance += now;
      gEcoute.tickDebut = now;
    }
    // The end of the sounding time cuts whatever is still on. Long notes therefore stop at the 600
    // tick limit.
    if (now >= gEcoute.longueur) {
      CoupeNotes(1);
      gEcoute.etat = kRelache;
    } else if (gEcoute.nbNotes > 0) {
      OrdonnanceNotesEcoute(static_cast<int32_t>(std::lround((now - gEcoute.tickDebut) * 200.0 / 60.0)));
    }
  } else if (gEcoute.etat == kRelache) {
    // Only asks for the stop. The teardown takes the lock and may pause the output, and it is left
    // to IdleEcouteNotes.
    if (static_cast<int32_t>(gHorloge()) >= gEcoute.echeance) gArretDemande = true;
  }
  if (gEcoute.etat != kInactif && now != gEcoute.dernierTickAvance) {
    // Alternating 3 and 4 steps gives 7 for two clock ticks, or 210 a second at 60 ticks a second.
    // The output is advanced at most once for the same tick value.
    int fois = (gEcoute.dernierTickAvance & 1) ? 4 : 3;
    for (int k = 0; k < fois; ++k)
      if (gEcoute.sortie.avance) gEcoute.sortie.avance(gEcoute.portee, gEcoute.tempsSynthe);
    gEcoute.dernierTickAvance = now;
  }
}

void DemarreEcoute(PartitionHandle score, PorteeHandle staff, const InstrumentRecord* instrument,
                   const EvenementRecord* symbols, int16_t count, int32_t startTime) {
  if (EstPartitionEnLecture()) return;
  VerrouEcoute verrou;
  // Notes still sounding are ended through the old staff and output, before either is replaced.
  CoupeNotes(0);
  gArretDemande = false;
  // Must run before PrendInstrument, because the old output is released with the source of the old
  // instrument. The digital output is not paused, as the new preview follows at once.
  if (gEcoute.etat != kInactif) ArreteEcoute(0, false);
  gEcoute.partition = score;
  gEcoute.portee = staff;
  // A null instrument means the staff's own. With neither there is nothing to play, and the
  // preview stays inactive.
  if (instrument == nullptr && staff != nullptr) instrument = (*staff)->instrument;
  if (instrument == nullptr) {
    gEcoute.partition = nullptr;
    gEcoute.portee = nullptr;
    return;
  }
  PrendInstrument(instrument);
  gEcoute.nbSymboles = 0;
  for (int16_t i = 0; i < count && i < kSymbolesEcouteMax; ++i) {
    if (symbols[i].pitch < 0) break;  // the list ends at the first empty slot
    gEcoute.symboles[gEcoute.nbSymboles++] = symbols[i];
  }
  gEcoute.tempo = TempoEcoute(score, gEcoute.nbSymboles ? gEcoute.symboles[0].cachedStart : startTime);
  int32_t longueur = LongueurSymboles(gEcoute.symboles, gEcoute.nbSymboles, gEcoute.tempo);
  if (!PrepareLecteurEcoute()) {
    ArreteEcoute(0);
    return;
  }
  // At least 20 ticks, a third of a second, so that very short notes can be heard. Half a second
  // for the release follows in echeance.
  gEcoute.longueur = std::max<int32_t>(longueur, 20);
  gEcoute.echeance = gEcoute.longueur + 30;
  // What the synthesizer renders is heard one output latency later.
  if (SourceSynthe(gEcoute.instrument.source))
    gEcoute.echeance += static_cast<int32_t>(int64_t{GetLatenceSortieDigit()} * 120 / 1000);
  gEcoute.premierTick = true;
  // No clock tick has been handled yet. The value differs from any normal clock reading, so the
  // first call advances the output, and being odd it gives 4 steps.
  gEcoute.dernierTickAvance = -1;
  gEcoute.tempsSynthe = 0;
  // Set last, when the tables and times are complete: IdleEcouteNotes and TickEcouteNotes leave a
  // preview in kInactif alone.
  gEcoute.etat = kSonne;
}

// Defaults of a symbol about to be heard.
void Normalise(EvenementRecord& e) {
  if (e.velocity == 255) e.velocity = 64;
  if (e.startDelay == kDelaiNonFixe) e.startDelay = 0;
  if (e.playedLength == -1.0f) e.playedLength = 100;
}

InstrumentRecord* InstrumentPartition(PartitionHandle score, int16_t n) {
  // Any index outside the score's table, negative ones included, gives null, which callers use to
  // fall back or give up.
  if (score == nullptr || n < 0 || n >= (*score)->instrumentCount || (*score)->instruments == nullptr)
    return nullptr;
  return &(*score)->instruments[n];
}

// The copy of a symbol as its staff plays it: its rule applied through a temporary slot
// of the staff (a copy of the given object, or a new slot for the rule alone), its
// ornament pitches refreshed, its instrument chosen. *temporaire: the slot to free once
// the preview has started, -1 for none.
const InstrumentRecord* PrepareSymbole(PorteeHandle staff, int32_t index, EvenementRecord& copie,
                                       const ObjetPortee* object, int16_t* temporaire) {
  Normalise(copie);
  *temporaire = -1;
  const int32_t t = copie.cachedStart;
  ObjetPortee base{};
  if (object) base = *object;  // adding a slot may move the table the object lies in
  const int16_t loi = ChercheLoiApplicable(staff, 0, &copie, object ? &base : nullptr, t);
  if (object != nullptr || loi >= 0) {
    const int16_t k = AjouteObjetPortee(staff);
    if (k >= 0) {
      if (object) SetObjetPortee(staff, k, &base);
      copie.objectSlot = k;
      *temporaire = k;
    }
  }
  if (loi >= 0) AppliqueLoiSymbole(staff, &copie, GetSlotPortee(staff, *temporaire), loi, t);
  ActualiseOrnementsNote((*staff)->score, staff, &copie, index);
  // Asked after the rule has been applied, so that the choice is made for the symbol as changed.
  // An index outside the table falls back to the staff's instrument.
  int16_t n = GetInstrumentSymbole(staff, &copie, GetSlotPortee(staff, *temporaire), t);
  if (const InstrumentRecord* ins = InstrumentPartition((*staff)->score, n)) return ins;
  return (*staff)->instrument;
}

void LibereTemporaires(PorteeHandle staff, const int16_t* slots, int16_t count) {
  for (int16_t i = 0; i < count; ++i)
    if (slots[i] >= 0) MarqueObjetLibre(staff, slots[i]);
}

// Blocks until the preview is over. It makes both calls on each round because which of them
// advances the preview depends on the source, while the final stop comes from IdleEcouteNotes.
void AttendFinEcoute() {
  while (EcouteNotesActive()) {
    gAttente(1);
    IdleEcouteNotes();
    TickEcouteNotes(gHorloge());
  }
}

}  // namespace

void SetAttacheSortieEcoute(AttacheSortieEcoute attach) { gAttache = attach != nullptr ? attach : kDefautAttache; }
TableHooks TableAttacheSortieEcoute() {
  return {"AttacheSortieEcoute", &gAttache, &kDefautAttache, sizeof(AttacheSortieEcoute)};
}

// Null restores the default of either function. A replacement clock has to move on while the
// replacement wait runs, or the waiting loops here would not end.
void SetHorlogeEcoute(uint32_t (*now)(), void (*wait)(uint32_t)) {
  gHorloge = now ? now : HorlogeDefaut;
  gAttente = wait ? wait : AttenteDefaut;
}

void EcouteSymbolesInstrument(PartitionHandle score, PorteeHandle staff,
                              const InstrumentRecord* instrument, const EvenementRecord* symbols,
                              int16_t count, int32_t startTime) {
  DemarreEcoute(score, staff, instrument, symbols, count, startTime);
}

namespace {

// The note last heard under the mouse.
struct EchoSurvol {
  PorteeHandle portee = nullptr;
  int32_t index = -1;
  int16_t hauteur = -1;
};
EchoSurvol gEchoSurvol;
[[maybe_unused]] const bool kEchoSurvolReset =
    RegisterStateReset(StateLayer::kEngine, [] { gEchoSurvol = EchoSurvol{}; });

}  // namespace

// Plays a note once as the mouse rests on it. The same staff, index and pitch are ignored until
// another note is heard or OublieEchoSurvol clears the memory, while a changed pitch sounds again.
void EcouteNoteSurvolee(DocumentPartition*, PorteeHandle staff, int32_t index) {
  if (staff == nullptr || (*staff)->events == nullptr || index < 0 || index >= (*staff)->eventCount) return;
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events) + index;
  if (ev->pitch < 0) return;
  if (staff == gEchoSurvol.portee && index == gEchoSurvol.index && ev->pitch == gEchoSurvol.hauteur) return;
  EvenementRecord copie = *ev;
  ObjetPortee objet;
  InitObjetPortee(staff, &objet);
  if (copie.objectSlot < 0 || GetObjetPortee(staff, copie.objectSlot, &objet) == 0) InitObjetPortee(staff, &objet);
  // The object travels beside the symbol, so the copy gives up its slot. PrepareSymbole assigns a
  // temporary one instead.
  copie.objectSlot = -1;
  ActualiseOrnementsNote((*staff)->score, staff, &copie, index);
  EcouteSymbole(staff, index, &copie, &objet);
  // The local object's data is freed only after EcouteSymbole has returned, since that call still
  // reads it.
  LibereObjetData(&objet);
  gEchoSurvol.portee = staff;
  gEchoSurvol.index = index;
  gEchoSurvol.hauteur = copie.pitch;
}

void OublieEchoSurvol() { gEchoSurvol = EchoSurvol{}; }

void EcouteSymbole(PorteeHandle staff, int32_t index, const EvenementRecord* symbol,
                   const ObjetPortee* object) {
  if (EstPartitionEnLecture() || staff == nullptr || symbol == nullptr) return;
  int32_t kind = (*staff)->kind;
  if (kind == 3 || kind == 4 || kind == 10) return;
  EvenementRecord copie = *symbol;
  int16_t temporaire = -1;
  // The caller's symbol stays unchanged: defaults, rule and ornaments are applied to the copy. The
  // temporary slot is freed after DemarreEcoute has expanded the notes.
  const InstrumentRecord* ins = PrepareSymbole(staff, index, copie, object, &temporaire);
  DemarreEcoute((*staff)->score, staff, ins, &copie, 1, copie.cachedStart);
  LibereTemporaires(staff, &temporaire, 1);
}

void EcouteAccord(PorteeHandle staff, int32_t index) {
  if (EstPartitionEnLecture() || staff == nullptr || index < 0 || index >= (*staff)->eventCount) return;
  // Bit 0 of flags ties an event to the next one. With the bit set on events 4 and 5, an index of
  // 6 walks back to 4, and the loop below runs from there to 6.
  int32_t debut = index;
  while (debut > 0 && (Evts(staff)[debut - 1].flags & 1)) --debut;
  EvenementRecord copies[kSymbolesEcouteMax]{};
  const InstrumentRecord* instruments[kSymbolesEcouteMax];
  int16_t temporaires[kSymbolesEcouteMax];
  int16_t n = 0;
  for (int32_t i = debut; i < (*staff)->eventCount && n < kSymbolesEcouteMax; ++i) {
    copies[n] = Evts(staff)[i];
    instruments[n] = PrepareSymbole(staff, i, copies[n], GetObjetSymbole(staff, i), &temporaires[n]);
    ++n;
    if (!(Evts(staff)[i].flags & 1)) break;
  }
  const InstrumentRecord* commun = nullptr;
  bool meme = true;
  for (int16_t i = 0; i < n; ++i) {
    if (copies[i].pitch < 0) continue;  // rests match any instrument
    if (commun == nullptr) commun = instruments[i];
    else if (instruments[i] != commun) meme = false;
  }
  // A preview has one instrument only. When the chord's symbols need different ones, its temporary
  // slots are freed and just the symbol at index is prepared again and played alone.
  if (!meme) {
    LibereTemporaires(staff, temporaires, n);
    EvenementRecord seul = Evts(staff)[index];
    int16_t temporaire = -1;
    commun = PrepareSymbole(staff, index, seul, GetObjetSymbole(staff, index), &temporaire);
    DemarreEcoute((*staff)->score, staff, commun, &seul, 1, seul.cachedStart);
    LibereTemporaires(staff, &temporaire, 1);
    return;
  }
  DemarreEcoute((*staff)->score, staff, commun, copies, n, n ? copies[0].cachedStart : 0);
  LibereTemporaires(staff, temporaires, n);
}

void EcouteHauteurs(PartitionHandle score, int16_t instrumentIndex, const int16_t* pitches) {
  if (EstPartitionEnLecture() || pitches == nullptr) return;
  InstrumentRecord defaut{};
  const InstrumentRecord* ins = InstrumentPartition(score, instrumentIndex);
  // Without a usable instrument an empty record stands in. It may be a local, because
  // PrendInstrument copies it.
  if (instrumentIndex < 0 || ins == nullptr) ins = &defaut;
  EvenementRecord notes[kSymbolesEcouteMax];
  int16_t n = 0;
  // The list ends at the first negative pitch or when the table is full, and pitches above 127 are
  // held to 127.
  for (; n < kSymbolesEcouteMax && pitches[n] >= 0; ++n) {
    InitSymbole(&notes[n], static_cast<int8_t>(std::min<int16_t>(pitches[n], 127)), kTicksNoire);
    notes[n].cachedStart = 0;
    // Each note starts an eighth of kTicksNoire after the one before, as 32 is an eighth of 256.
    // At tempo 120 that is 62.5 ms.
    notes[n].startDelay = 32.0f * n;
  }
  DemarreEcoute(score, nullptr, ins, notes, n, 0);
  AttendFinEcoute();
}

void EcouteHauteursSiLibre(PartitionHandle score, int16_t instrumentIndex, const int16_t* pitches) {
  if (!EstPartitionEnLecture()) EcouteHauteurs(score, instrumentIndex, pitches);
}

void EcouteCinqHauteurs(PartitionHandle score, int16_t instrumentIndex, const int16_t pitches[5]) {
  int16_t liste[6];
  int16_t n = 0;
  for (; n < 5 && pitches[n] >= 0; ++n) liste[n] = pitches[n];
  // The caller's five pitches may all be used and carry no end mark. The sixth cell leaves room
  // for the -1 at which EcouteHauteurs stops.
  liste[n] = -1;
  EcouteHauteurs(score, instrumentIndex, liste);
}

void EcouteDiagrammeAccord(PartitionHandle score, int16_t instrumentIndex, const AccordRecord* diagram) {
  int16_t hauteurs[kSymbolesEcouteMax + 1];
  CalcNotesDiagramme(diagram, 0, nullptr, hauteurs);
  // A negative first pitch means that the diagram gave no notes, and nothing is started.
  if (hauteurs[0] >= 0) EcouteHauteursSiLibre(score, instrumentIndex, hauteurs);
}

void EcouteAccordNom(PartitionHandle score, int16_t instrumentIndex, const PartieAccord* chord) {
  int16_t hauteurs[6];
  CalcNotesAccord(chord, hauteurs);
  if (hauteurs[0] >= 0) EcouteHauteursSiLibre(score, instrumentIndex, hauteurs);
}

int16_t EcouteNote(const InstrumentRecord* instrument, int16_t pitch, int32_t duration, bool wait) {
  if (EstPartitionEnLecture() || instrument == nullptr || pitch < 0) return 0;
  EvenementRecord note;
  InitSymbole(&note, static_cast<int8_t>(std::min<int16_t>(pitch, 127)), duration);
  note.cachedStart = 0;
  note.velocity = 64;
  DemarreEcoute(nullptr, nullptr, instrument, &note, 1, 0);
  if (wait) {
    // Waits half a second at most. The preview may still be active on return, and later idle calls
    // finish it.
    uint32_t fin = gHorloge() + 30;
    while (gHorloge() < fin && EcouteNotesActive()) {
      gAttente(1);
      IdleEcouteNotes();
      TickEcouteNotes(gHorloge());
    }
    return 1;
  }
  // The note follows the mouse: up raises the pitch, right raises the velocity.
  Point appui{}, p{};
  if (StillDownWait(&appui)) {
    int16_t hauteur = note.pitch, velocite = 64;
    while (StillDownWait(&p)) {
      // Eight units of mouse travel make one semitone and four make one velocity step. From pitch
      // 60, 24 up and 40 to the right give pitch 63 and velocity 74, both held to 0..127.
      int32_t h = pitch + (appui.v - p.v) / 8;
      int32_t v = std::clamp((p.h - appui.h) / 4 + 64, 0, 127);
      h = std::clamp(h, 0, 127);
      // The preview restarts only when the pitch or velocity changes, so small movements do not
      // strike the note again.
      if (h != hauteur || v != velocite) {
        hauteur = static_cast<int16_t>(h);
        velocite = static_cast<int16_t>(v);
        note.pitch = static_cast<int8_t>(hauteur);
        note.velocity = static_cast<uint8_t>(velocite);
        DemarreEcoute(nullptr, nullptr, instrument, &note, 1, 0);
      }
      IdleEcouteNotes();
    }
  }
  StoppeEcouteNotes(true);
  return 0;
}

int16_t EcouteNoteInstrument(PartitionHandle score, int16_t instrumentIndex, int16_t pitch, bool wait) {
  const InstrumentRecord* ins = InstrumentPartition(score, instrumentIndex);
  if (ins == nullptr || pitch < 0) return 0;
  // A batterie instrument is heard at pitch 0, whatever valid pitch was asked for.
  if (ins->batterie) pitch = 0;
  return EcouteNote(ins, pitch, kTicksNoire / 2, wait);
}

void EcouteNotePortee(PorteeHandle staff, int16_t pitch) {
  if (EstPartitionEnLecture() || staff == nullptr || pitch < 0) return;
  EvenementRecord note;
  InitSymbole(&note, static_cast<int8_t>(std::min<int16_t>(pitch, 127)), kTicksNoire);
  note.cachedStart = 0;
  DemarreEcoute((*staff)->score, staff, (*staff)->instrument, &note, 1, 0);
}

void IdleEcouteNotes() {
  // A requested stop comes before any advance and applies to both kinds of preview.
  if (gArretDemande) {
    VerrouEcoute verrou;
    ArreteEcoute(0);
    return;
  }
  // Previews driven by the audio side are left to TickEcouteNotes. Exactly one of the two
  // functions advances a given preview.
  if (gEcoute.etat != kInactif && !PiloteeAudio()) AvanceEcoute(gHorloge());
}

// One step for a caller that runs its own loop. The result turns false once the step has torn the
// preview down.
bool PasEcoute() {
  IdleEcouteNotes();
  return EcouteNotesActive();
}

void TickEcouteNotes(uint32_t now) {
  if (gEcoute.etat != kInactif && PiloteeAudio()) AvanceEcoute(now);
}

void StoppeEcouteNotes(bool now) {
  VerrouEcoute verrou;
  if (now) {
    if (gEcoute.etat != kInactif) ArreteEcoute(0);
  } else {
    // A zero length makes the next advance cut the notes and enter the release. This also holds
    // before the first tick, when the length becomes the current clock value.
    gEcoute.longueur = 0;
  }
}

// The first argument is not read: an active preview is stopped in either case, and flag is passed
// on to the note offs.
void ArreteEcouteSiDemande(bool, int16_t flag) {
  VerrouEcoute verrou;
  if (gEcoute.etat != kInactif) ArreteEcoute(flag);
}

bool EcouteNotesActive() { return gEcoute.etat != kInactif; }

void GetPanEcoute(int16_t* pan, int16_t* value) {
  if (pan) *pan = gEcoute.pan;
  if (value) *value = gEcoute.valeurPan;
}

PorteeHandle GetPremierePorteeJouable(PartitionHandle score) {
  if (score == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // A staff qualifies only with both playback switches on and an instrument set.
    if (s && (*s)->playbackSwitch1 && (*s)->playbackSwitch2 && (*s)->instrument) return s;
  }
  return nullptr;
}

PartitionHandle GetPartitionJouableDevant() {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    // Hidden and floating windows are passed over, so a palette in front does not hide the score
    // behind it. The search goes on past documents without a playable staff.
    if (!w->visible || w->windowClass == kFloatingClass) continue;
    DocumentPartition* doc = GetDocumentOfWindow(static_cast<void*>(w));
    if (doc != nullptr && doc->currentScore != nullptr && GetPremierePorteeJouable(doc->currentScore) != nullptr)
      return doc->currentScore;
  }
  return nullptr;
}
