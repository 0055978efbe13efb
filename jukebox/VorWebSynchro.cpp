/*
 * Writes the timing part of the export: bar times, the notes each staff plays, the metronome and
 * the lyrics times. The notes come from playing the score offline with silent outputs; the note
 * callbacks gather finished chunks in one pass per staff, and each Staff list later copies out its
 * own bytes. Passes live in shared state, so a play must be over before its bytes are written, and
 * they are emptied afterwards. PrepareNoteListVorWeb can make the play ahead of
 * WriteSynchroVorWeb, which then uses it once. Note callbacks for a staff without a pass write
 * straight to the current stream.
 */
#include "jukebox/VorWebSynchro.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SortiesSon.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Ornements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Tablature.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/tablature/TablatureFrettee.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/MetronomeWeb.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebZones.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

// The note pass: for each staff that plays in it, when each pitch began (-1 none), how many of
// it sound, and its "Note" chunks as bytes, written into its Staff list afterwards.
struct PasseNotesVorWeb {
  PorteeHandle staff;
  // Indexed by pitch, in milliseconds of the play clock.
  std::array<int32_t, 255> debut;
  // Goes up at each note-on, so that overlapping notes of one pitch end at the last note-off.
  std::array<int16_t, 255> nombre;
  std::vector<uint8_t> octets;
  bool direct;  // outside a pass: each chunk goes to the current stream at once
};
std::vector<PasseNotesVorWeb> gVwsPasses;
PasseNotesVorWeb gVwsDirecte{};
// Tells an already played list from an empty one, since a score with no shown staff also leaves
// gVwsPasses empty.
bool gVwsPrete = false;  // gVwsPasses holds the whole note list's pass, made ahead

void VwsVidePasse() {
  gVwsPasses.clear();
  gVwsPrete = false;
}
void ResetVorWebSynchro() {
  VwsVidePasse();
  gVwsDirecte = PasseNotesVorWeb{};
}
[[maybe_unused]] const bool kVorWebSynchroReset = RegisterStateReset(StateLayer::kUpper, ResetVorWebSynchro);

// The pointer goes into the vector, so it holds only until a pass is added or the passes are
// emptied.
PasseNotesVorWeb* VwsPasseDe(PorteeHandle staff) {
  for (PasseNotesVorWeb& p : gVwsPasses)
    if (p.staff == staff) return &p;
  return nullptr;
}

PasseNotesVorWeb VwsNouvellePasse(PorteeHandle staff) {
  PasseNotesVorWeb p{};
  p.staff = staff;
  // 0 is a real start time, so "not sounding" needs a value of its own.
  p.debut.fill(-1);
  return p;
}
void VwsAjoutePasse(PorteeHandle staff) { gVwsPasses.push_back(VwsNouvellePasse(staff)); }

// The pass a note callback of the staff feeds: its own, else the direct one.
PasseNotesVorWeb& VwsPasseNote(PorteeHandle staff) {
  if (PasseNotesVorWeb* p = VwsPasseDe(staff)) return *p;
  // There is a single direct pass: a callback from another staff replaces it, and the starts and
  // counts held for the former staff are lost.
  if (gVwsDirecte.staff != staff) {
    gVwsDirecte = VwsNouvellePasse(staff);
    gVwsDirecte.direct = true;
  }
  return gVwsDirecte;
}

// What a list callback gets through its void pointer. It is a local of the function that writes
// the list, so it lasts just for that call.
struct VwsContexte {
  DocumentPartition* doc;
  ReglagesVorWeb* settings;
  int16_t staff;
};

// Adapts a typed writer to the void pointer callback that WriteListVorWeb takes; the writer is a
// template argument, so the context need not carry it.
template <bool (*F)(DocumentPartition*, ReglagesVorWeb*)>
bool VwsListe(void* p) {
  auto* c = static_cast<VwsContexte*>(p);
  return F(c->doc, c->settings);
}
template <bool (*F)(DocumentPartition*, ReglagesVorWeb*, int16_t)>
bool VwsListePortee(void* p) {
  auto* c = static_cast<VwsContexte*>(p);
  return F(c->doc, c->settings, c->staff);
}

bool VwsMetronome(DocumentPartition* doc, ReglagesVorWeb* settings) { return WriteMetronomeVorWeb(doc, settings); }

// The play clock now, in milliseconds.
int32_t VwsMaintenant(PorteeHandle staff) {
  PartitionHandle score = staff ? (*staff)->score : nullptr;
  return TicksEnMillisecondes(score, GetPositionLecture(), 1);
}


// The staff's instrument in its score's table; null when none.
const InstrumentRecord* VwsInstrumentDe(PorteeHandle st) {
  PartitionHandle score = (*st)->score;
  const int16_t i = (*st)->instrumentIndex;
  // An index outside the score's table falls through to the staff's own instrument pointer, which
  // may be null.
  if (score && (*score)->instruments && i >= 0 && i < (*score)->instrumentCount) return &(*score)->instruments[i];
  return (*st)->instrument;
}

bool VwsInstrument(PorteeHandle st) {
  const InstrumentRecord* in = VwsInstrumentDe(st);
  // No instrument means no tags, not a failure; a failure would stop the whole Staff list.
  if (in == nullptr) return true;
  // Each value is written only when its switch is on. Volume 127 gives 1.0; panning is centred on
  // 64, so 0 gives -1.0, 64 gives 0 and 127 about 0.98.
  const struct {
    uint8_t on;
    const char* name;
    float value;
  } kValeurs[] = {{in->IsVolume, "volume", in->Volume / 127.0f},
                  {in->IsPanning, "panning", (in->Panning - 64) / 64.0f},
                  {in->IsFading, "fading", in->Fading / 127.0f},
                  {in->IsReverberation, "reverb", in->Reverberation / 127.0f},
                  {in->IsChorus, "chorus", in->Chorus / 127.0f}};
  for (const auto& v : kValeurs)
    if (v.on && !WriteTagFloat(v.name, v.value)) return false;
  // numero packs several numbers in its decimal digits: 1234 gives midiInstr 12 and midiBank 3,
  // and the units digit is not written.
  return WriteTagLong("midiInstr", in->numero / 100) && WriteTagLong("midiBank", (in->numero % 100) / 10) &&
         WriteTagLong("midiChan", in->canal);
}

// Only a plain staff without part record is described.
// " %d" for each value.
template <class T>
std::string VwsListeNombres(const T* values, int32_t count) {
  std::string out;
  char n[16];
  for (int32_t i = 0; i < count; ++i) {
    std::snprintf(n, sizeof n, " %d", static_cast<int>(values[i]));
    out += n;
  }
  return out;
}

bool VwsDoigteFrette(const TablatureRecord& t) {
  const DonneesFrettees* f = DonneesFretteesPartie(&t);
  if (f == nullptr) return true;
  // Clamped to the size of the array filled below, since the count comes from the score.
  const int32_t cordes = std::clamp<int32_t>(t.stringCount, 0, kCordesFretteesMax);
  int16_t hauteurs[kCordesFretteesMax] = {};
  for (int32_t i = 0; i < cordes; ++i) hauteurs[i] = f->strings[i].pitch;
  static const char* const kModes[] = {"standard", "baroque", "dulcimer", "shamisen", "kountigui"};
  // Notation kinds outside 1 to 4 are written as "standard".
  const char* mode = t.notationKind >= 1 && t.notationKind <= 4 ? kModes[t.notationKind] : kModes[0];
  // The fret count written is the string count.
  return WriteTagStr("strings", VwsListeNombres(hauteurs, cordes).c_str()) && WriteTagStr("fingering", "fretted") &&
         WriteTagLong("nbStrings", cordes) && WriteTagLong("nbFrets", cordes) && WriteTagLong("capo", f->capo) &&
         WriteTagStr("displayMode", mode);
}

bool VwsDoigteHarmonica(PorteeHandle st, TablatureRecord* t) {
  const DonneesHarmonica* h = DonneesHarmonicaPartie(t);
  ModeleHarmonica m{};
  // An unknown model returns false, which ends this staff's list; a fretted part without data is
  // just left undescribed.
  if (h == nullptr || !GetModeleHarmonica(h->modelId, st, &m)) return false;
  const int32_t trous = std::clamp<int32_t>(m.holeCount, 0, kTrousHarmonicaMax);
  bool ok = WriteTagStr("fingering", "harmonica") && WriteTagLong("nbHoles", trous) &&
            WriteTagLong("chromatic", m.chromatic) && WriteTagStr("holesDraw", VwsListeNombres(m.draw, trous).c_str()) &&
            WriteTagStr("holesBlow", VwsListeNombres(m.blow, trous).c_str());
  // The slide rows are written only for a chromatic model.
  if (ok && m.chromatic != 0)
    ok = WriteTagStr("holesDrawAcc", VwsListeNombres(m.drawSlide, trous).c_str()) &&
         WriteTagStr("holesBlowAcc", VwsListeNombres(m.blowSlide, trous).c_str());
  return ok;
}

bool VwsDoigte(PorteeHandle st) {
  const InstrumentRecord* in = VwsInstrumentDe(st);
  auto** t = reinterpret_cast<TablatureRecord**>((*st)->partRecord);
  if (t == nullptr) {
    // Without a part record, only kind 0 whose instrument is missing or not a drum kit gets the
    // piano fingering. Other staves get no tag, which is still a success.
    if ((*st)->kind == 0 && (in == nullptr || !in->batterie)) return WriteTagStr("fingering", "piano");
    return true;
  }
  // The comparisons rely on the order of the part kinds: below PartieFrettee nothing, then
  // fretted, then harmonica, and the accordion from PartieAccordeon up.
  const int32_t genre = (*t)->partKind;
  if (genre < PartieFrettee) return true;
  if (genre < PartieHarmonica) return VwsDoigteFrette(**t);
  if (genre < PartieAccordeon) return VwsDoigteHarmonica(st, *t);
  return WriteTagStr("fingering", "diatonic_accordion");
}

// Most significant byte first, whatever the machine: 1000 is stored as 00 00 03 E8.
void VwsPoseLong(uint8_t* o, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  o[0] = static_cast<uint8_t>(u >> 24);
  o[1] = static_cast<uint8_t>(u >> 16);
  o[2] = static_cast<uint8_t>(u >> 8);
  o[3] = static_cast<uint8_t>(u);
}

// One "Note" chunk (header, start, end, nine bytes) into the staff's pass.
void VwsEcritNote(PasseNotesVorWeb& p, int32_t pitch, int32_t fin, uint8_t velocity, uint8_t finger, uint8_t line,
                  uint8_t cell, uint8_t shape, int16_t colour) {
  RGBColor c{};
  // A colour of 0 or less takes palette entry 1.
  GetPaletteColor(colour > 0 ? colour : 1, &c);
  // The layout is 9 bytes of name padded with zeros, the length at 9, the start at 13, the end at
  // 17 and nine single bytes at 21. The length counts what follows it, 4 + 4 + 9 = 17, and the
  // whole chunk takes 13 + 17 = 30 bytes.
  uint8_t n[30] = {'N', 'o', 't', 'e', 0, 0, 0, 0, 0};
  VwsPoseLong(n + 9, 17);
  VwsPoseLong(n + 13, p.debut[static_cast<size_t>(pitch)]);
  VwsPoseLong(n + 17, fin);
  // Colour components are 16 bits wide; their high byte is kept, so 0xFFFF becomes 0xFF.
  const uint8_t fins[9] = {static_cast<uint8_t>(pitch), velocity, finger, line, cell, shape,
                           static_cast<uint8_t>(c.red >> 8), static_cast<uint8_t>(c.green >> 8),
                           static_cast<uint8_t>(c.blue >> 8)};
  std::copy(fins, fins + 9, n + 21);
  std::vector<uint8_t>& o = p.octets;
  o.insert(o.end(), n, n + sizeof n);
  // Marks the pitch as silent, so a later note-off for it writes nothing. Callers test the start
  // before coming here, as a pitch without one would be written as starting at -1.
  p.debut[static_cast<size_t>(pitch)] = -1;
  // In a direct pass the bytes leave at once and the buffer is emptied, or the next note would
  // write them again.
  if (p.direct) {
    WriteBlock(o.data(), static_cast<int32_t>(o.size()));
    o.clear();
  }
}

// One offline play in which the staves of the passes sound, each through the note callbacks into
// its own pass; the others are silent.
void VwsPasseNotes(PartitionHandle score, const ReglagesVorWeb* settings) {
  // The pass needs no sound: every output is the silent one while it plays. The staves' play
  // bytes and outputs come back as they were.
  const ServicesLecture services = GetServicesLecture();
  // Copied from the current services, so everything but the two output installers keeps working as
  // before.
  ServicesLecture muet = services;
  muet.installeSortieSynthe = InstalleSortieMuette;
  muet.installeSortieMidi = InstalleSortieMuette;
  InstalleServicesLecture(muet);
  LibereSonsPartition(score);
  struct Etat {
    PorteeHandle staff;
    uint8_t sounds;
    SortieSonOps sortie;
  };
  // Saved before the play is prepared, for every staff and not only those with a pass, because the
  // switches of all of them are changed below.
  std::vector<Etat> etats;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (PorteeHandle s = (*score)->staves[i]) etats.push_back({s, (*s)->sounds, (*s)->sortieSon});
  PrepareLecturePartition(score);
  if (DemarreLecturePartition(score, 2)) {
    for (const Etat& e : etats) (*e.staff)->sounds = VwsPasseDe(e.staff) ? 1 : 0;
    // Only staves with a pass get the callbacks, so VwsPasseNote finds their own pass during this
    // play.
    for (const PasseNotesVorWeb& p : gVwsPasses) {
      SetSlotSortie<SlotJoueNote>(*p.staff, kSlotJoueNote, NoteOnVorWeb);
      SetSlotSortie<SlotArreteNote>(*p.staff, kSlotArreteNote, NoteOffVorWeb);
    }
    // Ends when the play stops by itself, when it cannot advance, or at limiteTemps, which is in
    // the play position's unit, not milliseconds; 0 or less means no limit.
    while (GetPartitionJouee() != nullptr && AvanceLectureHorsLigne())
      if (settings->limiteTemps > 0 && GetPositionLecture() >= settings->limiteTemps) break;
    // The notes still sounding end at the stop, before the stop's own note-offs.
    for (PasseNotesVorWeb& p : gVwsPasses) {
      // Writing these chunks clears their starts, so the note-offs that StoppeLecture sends find
      // nothing open and no note is written twice. They carry velocity 0 and finger 255, as no
      // event is at hand.
      const int32_t maintenant = VwsMaintenant(p.staff);
      for (int32_t h = 1; h <= 127; ++h)
        if (p.debut[static_cast<size_t>(h)] >= 0) VwsEcritNote(p, h, maintenant, 0, 255, 0, 0, 0, 1);
    }
    if (GetPartitionJouee() != nullptr) StoppeLecture(1, 0);
    LibereSonsPartition(score);
  }
  // Done even when the play did not start, since preparing it may already have touched the staves.
  // The real services come back last.
  for (const Etat& e : etats) {
    (*e.staff)->sounds = e.sounds;
    (*e.staff)->sortieSon = e.sortie;
  }
  InstalleServicesLecture(services);
}

// Decides both which staves get a pass and which get a Staff list, so the two loops agree: not a
// tempo staff, played, switched on, origin 0 and not a drum kit.
bool VwsPorteeMontree(PorteeHandle st) {
  const InstrumentRecord* in = VwsInstrumentDe(st);
  return (*st)->kind != TypePorteeTempo && (*st)->fichier.IsPlayed && (*st)->playbackSwitch2 && (*st)->origin == 0 &&
         (in == nullptr || !in->batterie);
}

bool VwsScore(DocumentPartition* doc, ReglagesVorWeb* s) {
  VwsContexte c{doc, s, 0};
  if (s->displayScore && !WriteListVorWeb("AreaTime", 0, VwsListe<WriteBarTimesVorWeb>, &c, s)) return false;
  // The keyboard and the metronome share one NoteList, written when either is wanted.
  return !(s->seeKeyboard || s->metronome) || WriteListVorWeb("NoteList", 0, VwsListe<WriteNoteListVorWeb>, &c, s);
}

}  // namespace

bool WriteStaffIdentityVorWeb(DocumentPartition* doc, PorteeHandle st, int16_t k) {
  if (doc->currentScore == nullptr || st == nullptr) return true;
  std::string nom = StyledTextPlainPart((*st)->name) ? StyledTextPlainPart((*st)->name) : "";
  // An unnamed staff is called by its position from 1: k = 2 gives "#3".
  if (nom.empty()) nom = "#" + std::to_string(k + 1);
  return WriteTagLong("uniqueId", (*st)->id) && WriteTagStr("name", nom.c_str());
}

bool WriteSynchroVorWeb(DocumentPartition* doc, ReglagesVorWeb* s) {
  PartitionHandle score = doc->currentScore;
  VwsContexte c{doc, s, 0};
  bool ok = !(s->displayScore || s->seeKeyboard || s->metronome) ||
            WriteListVorWeb("Score", 0, VwsListe<VwsScore>, &c, s);
  if (ok && s->displayLyrics && score) {
    for (int16_t k = 0; ok && k < (*score)->staffCount; ++k) {
      PorteeHandle st = (*score)->staves[k];
      // Tempo staves, staves whose origin is not 0 and staves without the lyrics flag get no
      // Lyrics list.
      if (st == nullptr || (*st)->kind == TypePorteeTempo || (*st)->origin != 0 || !(*st)->lyricsFlag) continue;
      c.staff = k;
      ok = WriteListVorWeb("Lyrics", 0, VwsListePortee<WriteLyricsTimesVorWeb>, &c, s);
    }
  }
  // WriteAreaTimes reads these zone times for each Lyrics list, so they are freed only after the
  // last one, and after a failure as well.
  LibereTempsZonesVorWeb();
  return ok;
}

bool WriteBarTimesVorWeb(DocumentPartition* doc, ReglagesVorWeb*) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return true;
  const Handle ordre = (*score)->playOrder;
  const bool table = ordre != nullptr;
  // With a play order there is one entry for each measure played, repeats included; without one,
  // each measure counts once.
  const int32_t n = table ? IxelGetHandleSize(ordre) / static_cast<int32_t>(sizeof(EntreeOrdreJeu))
                          : (*score)->measureCount;
  for (int32_t i = 0; i < n; ++i) {
    // mesure only labels the entry, while the time comes from the position i. An order of measures
    // 0, 1, 0, 1 gives the labels 1, 2, 1, 2 at rising times.
    const int32_t mesure = table ? GetMesureOrdreJeu(score, i) : i;
    WritePairChunk("Time", mesure + 1, TicksEnMillisecondes(score, GetDureeMesures(score, i), 1));
  }
  // The closing entry marks the end of the score: label 0 with a play order, else one past the
  // last measure, so 4 measures end with 5.
  WritePairChunk("Time", table ? 0 : n + 1, TicksEnMillisecondes(score, GetTempsFinPartition(score), 1));
  return true;
}

bool WriteNoteListVorWeb(DocumentPartition* doc, ReglagesVorWeb* s) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return true;
  bool ok = true;
  VwsContexte c{doc, s, 0};
  if (s->seeKeyboard) {
    // One play for every shown staff; each Staff list then takes its own notes.
    if (!gVwsPrete) PrepareNoteListVorWeb(doc, s);
    for (int16_t k = 0; ok && k < (*score)->staffCount; ++k) {
      PorteeHandle st = (*score)->staves[k];
      if (st == nullptr || !VwsPorteeMontree(st)) continue;
      c.staff = k;
      ok = WriteListVorWeb("Staff", 0, VwsListePortee<WriteInstrumentVorWeb>, &c, s);
    }
    // A prepared play serves one list only; the next call plays the score again with the settings
    // of that time.
    VwsVidePasse();
  }
  // The metronome list is tried even after a Staff list failed, and ok keeps the earlier failure.
  if (s->metronome) ok = WriteListVorWeb("Metronom", 0, VwsListe<VwsMetronome>, &c, s) && ok;
  return ok;
}

// Passes left from an earlier call go first, so notes of another score or other settings cannot
// mix in. All passes are added before the play starts, as adding one moves the others in memory.
void PrepareNoteListVorWeb(DocumentPartition* doc, ReglagesVorWeb* s) {
  PartitionHandle score = doc->currentScore;
  VwsVidePasse();
  if (score == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if (PorteeHandle st = (*score)->staves[k]; st && VwsPorteeMontree(st)) VwsAjoutePasse(st);
  if (!gVwsPasses.empty()) VwsPasseNotes(score, s);
  gVwsPrete = true;
}

// For a caller that prepared the notes and then does not write the list.
void DropNoteListVorWeb() { VwsVidePasse(); }

bool WriteInstrumentVorWeb(DocumentPartition* doc, ReglagesVorWeb* s, int16_t k) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr || k < 0 || k >= (*score)->staffCount) return false;
  PorteeHandle st = (*score)->staves[k];
  if (!WriteStaffIdentityVorWeb(doc, st, k) || !VwsInstrument(st) || !VwsDoigte(st)) return false;
  // Called alone (no pass of the whole note list), the staff gets a play of its own.
  const bool seul = VwsPasseDe(st) == nullptr;
  // The play runs after the identity and instrument tags, and its notes stay in the pass, so the
  // chunks follow the tags in the list.
  if (seul) {
    VwsAjoutePasse(st);
    VwsPasseNotes(score, s);
  }
  const std::vector<uint8_t>& o = VwsPasseDe(st)->octets;
  // A staff that played nothing writes no block and succeeds, unless the stream already holds an
  // error.
  const bool ok = (o.empty() || WriteBlock(o.data(), static_cast<int32_t>(o.size()))) && !GetErreurFlux();
  if (seul) VwsVidePasse();
  return ok;
}

void NoteOnVorWeb(PorteeHandle staff, PorteeRecord*, EvenementRecord* event, int32_t, int16_t, int16_t, uint8_t,
                  int32_t) {
  if (event == nullptr || event->pitch <= 0) return;
  PasseNotesVorWeb& p = VwsPasseNote(staff);
  const auto h = static_cast<size_t>(event->pitch);
  // A pitch struck again while sounding closes its first note here. Ons at 0 and 500 ms with offs
  // at 800 and 1000 give two notes, 0 to 500 and 500 to 1000: the off at 800 only lowers the count
  // from 2 to 1.
  if (p.debut[h] >= 0) WriteNoteChunk(staff, event);
  p.debut[h] = VwsMaintenant(staff);
  ++p.nombre[h];
}

void NoteOffVorWeb(PorteeHandle staff, PorteeRecord*, EvenementRecord* event, int32_t, uint8_t, int32_t) {
  if (event == nullptr || event->pitch < 1) return;
  PasseNotesVorWeb& p = VwsPasseNote(staff);
  const auto h = static_cast<size_t>(event->pitch);
  // No open start means that the note was already written, or began before this pass.
  if (p.debut[h] < 0) return;
  // The count is tested before it is lowered, so 1 means that this is the last note of the pitch
  // still held.
  if (p.nombre[h] < 2) WriteNoteChunk(staff, event);
  if (p.nombre[h] > 0) --p.nombre[h];
}

// Ends the open note at the play clock's present time, so it has to be called while the play
// stands at that moment.
void WriteNoteChunk(PorteeHandle staff, const EvenementRecord* event) {
  if (event == nullptr || event->pitch <= 0) return;
  const int32_t doigt = GetDoigtSymbole(staff, event);
  const uint16_t tab = static_cast<uint16_t>(event->secondLink);
  VwsEcritNote(VwsPasseNote(staff), event->pitch, VwsMaintenant(staff), event->velocity,
               static_cast<uint8_t>(doigt >= 0 && doigt <= 5 ? doigt : 255), static_cast<uint8_t>(tab >> 8),
               static_cast<uint8_t>(tab & 0xFF), event->style, GetCouleurEvenement(*event));
}

bool WriteLyricsTimesVorWeb(DocumentPartition* doc, ReglagesVorWeb* s, int16_t k) {
  PartitionHandle score = doc->currentScore;
  // The staff index is checked only against a score; without one, the identity is left out and the
  // AreaTime list is still written.
  if (score && (k < 0 || k >= (*score)->staffCount)) return false;
  if (score && !WriteStaffIdentityVorWeb(doc, (*score)->staves[k], k)) return false;
  VwsContexte c{doc, s, k};
  return WriteListVorWeb("AreaTime", 0, VwsListePortee<WriteAreaTimes>, &c, s);
}

bool WriteAreaTimes(DocumentPartition*, ReglagesVorWeb*, int16_t k) {
  // Numbers run from 1 within the staff, as other staves' zones do not raise the count: with zones
  // of staves 0, 1, 0, staff 0 gets 1 and 2.
  int32_t numero = 0;
  for (const TempsZoneVorWeb& t : GetTempsZonesVorWeb())
    if (t.staff == k && !WritePairChunk("Time", ++numero, t.ms)) return false;
  return true;
}
