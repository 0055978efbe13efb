// The recorded MIDI stream into the score: its notes go to one staff at their recorded times.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/layout/ModesVue.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/score/Evenements.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/midi/LectureMidiInterne.h"

namespace {
namespace importenregistrement {

using namespace midifichier;

// The floor for note lengths in score ticks. A quarter is sixteen of these, 40320.
constexpr int32_t kDureeMinimale = 2520;  // a sixty-fourth
// Half the int32 range: a note starting at or past this tick is dropped, so a start plus a
// duration still fits in 32 bits.
constexpr int64_t kFinMax = INT32_MAX / 2;

// A note-on waiting for its end. The start stays in the file's own ticks, in 64 bits, and is
// converted only when the note closes.
struct NoteOuverte {
  uint8_t canal = 0, cle = 0, velocite = 0;
  int64_t debut = 0;
};

// A note in score ticks, shift included. A start of -1 marks one that was never given its times.
struct NoteLue {
  int32_t debut = 0, duree = 0;
  uint8_t cle = 0, velocite = 0;
};

bool EstPorteeNotes(PorteeHandle s) {
  const int32_t kind = (*s)->kind;
  return kind == TypePorteeNotation || kind == TypePorteeBatterie || kind == TypePorteePianoRoll;
}

// The first selected staff that takes notes, else the first such staff, else a new one.
PorteeHandle PorteeCible(PartitionHandle score) {
  const int16_t n = (*score)->staffCount;
  const int16_t premiere = (*score)->firstSelectedStaff;
  // Only the staff at firstSelectedStaff is tested. If it is of another kind, the search restarts
  // from the top of the score, whatever else is selected.
  if (premiere >= 0 && premiere < n && EstPorteeNotes((*score)->staves[premiere])) return (*score)->staves[premiere];
  for (int16_t i = 0; i < n; ++i)
    if (EstPorteeNotes((*score)->staves[i])) return (*score)->staves[i];
  const int16_t slot = AllocInstrumentSlot(score);
  if (slot < 0) return nullptr;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  if (staff == nullptr) return nullptr;
  (*staff)->instrumentIndex = slot;
  (*staff)->instrument = &(*score)->instruments[slot];
  return staff;
}

void AssureMesures(PartitionHandle score, int32_t temps) {
  for (int32_t garde = 0; garde < kMaxMesuresPartition; ++garde) {
    const int32_t n = (*score)->measureCount;
    // The start of measure n, one past the last, is the end of the score. The test is strict: in
    // 4/4 (161280 ticks a measure) a note ending exactly at 161280 gets a second measure.
    if (n >= kMaxMesuresPartition || GetTempsDebutMesure(score, n) > temps) return;
    AjouteMesuresFin(score, 1);
    (*score)->measureCount = n + 1;
  }
}

// The notes of the one track, paired by channel and key, in the order they began.
std::vector<NoteLue> NotesDuFlux(const uint8_t* data, size_t size, int32_t decalage) {
  std::vector<NoteLue> notes;
  EnteteMidi entete;
  if (data == nullptr || AnalyseEnteteMidi(data, size, &entete, true) != kEnteteOk || entete.pistes.empty()) return notes;
  LecteurPiste piste(data + entete.pistes[0].debut, entete.pistes[0].longueur);
  std::vector<NoteOuverte> ouvertes;
  std::vector<size_t> indexOuvertes;
  // Closes open note k, writing its times into the entry reserved at its note-on. Both ends are
  // converted as absolute times and both carry the shift, so it cancels in the length: ends
  // converted to 40320 and 80640 with a shift of 10000 give start 50320, duration 40320.
  auto ferme = [&](size_t k, int64_t fin) {
    const NoteOuverte& o = ouvertes[k];
    const int64_t debut = static_cast<int64_t>(VersTicksPartition(o.debut, entete.division)) + decalage;
    int64_t duree = static_cast<int64_t>(VersTicksPartition(fin, entete.division)) + decalage - debut;
    if (debut < kFinMax) {
      duree = std::clamp<int64_t>(duree, kDureeMinimale, kFinMax - debut);
      NoteLue& n = notes[indexOuvertes[k]];
      n.debut = static_cast<int32_t>(debut);
      n.duree = static_cast<int32_t>(duree);
    }
    // The two vectors run in parallel, so the same index leaves both. The reference o is dead from
    // here on.
    ouvertes.erase(ouvertes.begin() + static_cast<std::ptrdiff_t>(k));
    indexOuvertes.erase(indexOuvertes.begin() + static_cast<std::ptrdiff_t>(k));
  };
  int64_t dernier = 0;
  while (piste.Prochain()) {
    EvenementMidi e;
    piste.Lit(&e);
    // Taken before the filter below, so an event that is not a note also moves the end given to
    // held notes.
    dernier = e.temps;
    const uint8_t type = e.status & 0xF0, canal = e.status & 0x0F;
    if ((type != 0x90 && type != 0x80) || e.d1 < 0) continue;
    const uint8_t cle = static_cast<uint8_t>(e.d1 & 0x7F);
    // A note-on with velocity 0 counts as a note-off.
    const bool on = type == 0x90 && e.d2 > 0;
    // A second note-on for a held key ends the first note, so a channel and key pair is open at
    // most once and one match is enough. On at 0, on at 480, off at 960 gives two notes: 0 to 480
    // and 480 to 960.
    for (size_t k = 0; k < ouvertes.size(); ++k)
      if (ouvertes[k].canal == canal && ouvertes[k].cle == cle) {
        ferme(k, e.temps);
        break;
      }
    if (on) {
      ouvertes.push_back(NoteOuverte{canal, cle, static_cast<uint8_t>(e.d2 & 0x7F), e.temps});
      // The index must be taken before the push below. Reserving the entry now keeps the notes in
      // starting order, however late they end.
      indexOuvertes.push_back(notes.size());
      notes.push_back(NoteLue{-1, 0, cle, static_cast<uint8_t>(e.d2 & 0x7F)});
    }
  }
  // A note still held when the recording stopped ends with the last event.
  while (!ouvertes.empty()) ferme(0, std::max(dernier, ouvertes[0].debut));
  // Removes the notes whose start reached kFinMax, still marked -1.
  notes.erase(std::remove_if(notes.begin(), notes.end(), [](const NoteLue& n) { return n.debut < 0; }), notes.end());
  return notes;
}

// The end of a recording hands its buffer here (slot and event count). A score with staves
// lets the user place the recorded tracks (the MIDI insertion); a score without takes them as
// they come.
bool ImporteTamponEnregistrement(DocumentPartition* doc, int16_t slot, int32_t) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staffCount > 0) {
    const int32_t debut = std::max(GetDebutEnregistrementMidi(), 0);
    int16_t portee = (*score)->firstSelectedStaff;
    if (portee < 0 || portee >= (*score)->staffCount) portee = 0;
    int32_t decalage = 0;
    const int32_t position = MapTempsIndex(score, debut, &decalage);
    // The measure is only what the dialog shows; the insertion itself goes by the time in debut.
    const int16_t mesure = static_cast<int16_t>(std::max<int32_t>(GetMesureOrdreJeu(score, position), 0));
    return InsereFichierMidi(doc, portee, slot, mesure, debut);
  }
  const int32_t taille = TailleFichierTemporaire(slot);
  if (taille <= 0) return false;
  std::vector<uint8_t> octets(static_cast<size_t>(taille));
  SetPosFichierTemporaire(slot, 0);
  const int32_t lus = LitFichierTemporaire(octets.data(), 1, taille, slot);
  if (lus <= 0) return false;
  const bool ok = ImporteEnregistrementMidi(doc->currentScore, octets.data(), static_cast<size_t>(lus),
                                            GetDebutEnregistrementMidi());
  if (ok) RedessineDocument(doc);
  return ok;
}

}  // namespace importenregistrement
}  // namespace

using namespace importenregistrement;

bool ImporteEnregistrementMidi(PartitionHandle score, const uint8_t* data, size_t size, int32_t debut) {
  if (score == nullptr) return false;
  // The stream is read before a staff is sought, so a recording without notes adds neither staff
  // nor measures.
  const std::vector<NoteLue> notes = NotesDuFlux(data, size, std::max(debut, 0));
  if (notes.empty()) return false;
  PorteeHandle staff = PorteeCible(score);
  if (staff == nullptr) return false;
  int32_t places = 0;
  for (const NoteLue& n : notes) {
    // The measures must reach the note's end before it is placed.
    AssureMesures(score, n.debut + n.duree);
    EvenementRecord rec{};
    InitSymbole(&rec, n.cle, n.duree);
    rec.velocity = n.velocite;
    rec.volume = 100;
    if (AjouteNoteAuTemps(staff, &rec, n.debut, false) >= 0) ++places;
  }
  // One invalidation after the loop covers all the notes placed.
  if (places > 0) InvalideCalculsPartition(score, RecalculHorizontal);
  return places > 0;
}

void InstalleImportEnregistrementMidi() { SetImportEnregistrementMidi(ImporteTamponEnregistrement); }
