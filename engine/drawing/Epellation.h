// Pitch spelling: the step and accidental a pitch is written with, from the key,
// the accidentals already written in the measure (staff or staff group) and the
// score's accidental options; the MIDI pitch of a written step; key names.
#pragma once

#include <cstdint>

#include "engine/score/Armure.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// Accidental kinds (low 3 bits of an event's accidental byte).
enum : uint8_t {
  AltBecarre = 0,
  AltDiese = 1,
  AltAucune = 2,  // follow the key and the accidentals in force
  AltBemol = 3,
  AltDoubleDiese = 4,
  AltDoubleBemol = 5,
};
// Other bits of an accidental byte.
enum : uint8_t {
  AltToujoursAffichee = 0x08,
  AltSansEffet = 0x20,        // the note leaves the accidentals in force alone
  AltBecarreAvant = 0x40,     // displayed only: a natural sign is shown first
};

constexpr int32_t kNbPasAlterations = 78;

// Semitone offset of a kind; 0 outside 1..5.
int32_t ValeurAlteration(int32_t kind);

void SetSuiviAlterations(bool on);
bool GetSuiviAlterations();
// Score options copied in by the engraving settings.
void SetOptionsAlterations(bool toutesOctaves, bool becarreAncien);
// The process-wide table, one kind per step 0..77.
const uint8_t* TableAlterationsEnVigueur();
void LibereCurseursGroupe();

// Spells pitch with the accidental byte in *acc (replaced by the kind written).
void EpelleHauteur(const ArmureRecord* key, int32_t pitch, uint8_t* acc, uint8_t* displayed,
                   int16_t* step);
// Spells a pitch class alone in a key; degree 0..6.
void EpelleDemiTon(int32_t pitchClass, const ArmureRecord* key, int16_t* degree, uint8_t* acc);

// Rebuilds the table for the position of event eventIndex at time; returns the first
// note of its chord. mode 0 leaves the event out, 1..3 applies it.
int32_t CalculeAlterationsJusqua(PorteeHandle staff, int32_t eventIndex, int32_t time,
                                 ArmureRecord* key, int32_t mode);
// Spells note at a position (eventIndex < 0: the time); returns the displayed kind.
// The written diatonic step (C of octave 0 is 0) of a note against the key and accidentals
// in force at the time, and the accidental kind it shows (2 none).
int32_t GetDegreNoteEcrite(PorteeHandle staff, const EvenementRecord* note, int32_t time, int16_t* step,
                           uint8_t* kind);
int32_t GetAlterationsCourantes(PorteeHandle staff, const EvenementRecord* note, int16_t* step,
                                uint8_t* displayed, int32_t eventIndex, int32_t time);
// GetAlterationsCourantes for notes asked in time order on one staff (a reader filling a
// staff): the accidentals of the bar's earlier events are carried from one call to the
// next instead of being worked out again from the bar's start. The same result; a staff
// that shares its band, an earlier time or a changed bar start works it out whole.
struct SuiviAlterations {
  PorteeHandle staff = nullptr;
  int32_t debutMesure = -1, temps = -1;
  int32_t applique = -1;             // the events before this index are in key and table
  int32_t debutAvant = -1, dureeAvant = -1;  // the event before it, as it was
  int8_t hauteurAvant = 0;
  ArmureRecord key{};
  uint8_t table[kNbPasAlterations] = {};
  // Set by a caller that knows no event of the staff carries grace notes: their slots go unread.
  bool sansAppogiatures = false;
};
int32_t GetAlterationsCourantesSuivies(SuiviAlterations* suivi, PorteeHandle staff, const EvenementRecord* note,
                                       int16_t* step, uint8_t* displayed, int32_t eventIndex, int32_t time);
// The step GetAlterationsCourantes gives the note, from the measure's key alone (the
// accidentals in force change what it shows, never its step); 0 for a rest.
int16_t GetDegreNoteSelonArmure(PorteeHandle staff, const EvenementRecord* note, int32_t time);
// MIDI pitch of a written step into out->pitch, the kind used into out->notation.
void CalculeHauteurMidi(PorteeHandle staff, int32_t step, int32_t time, int32_t kind,
                        ArmureRecord* keyDegrees, EvenementRecord* out);

// The incremental pair used while a measure is drawn.
void InitAlterationsEvenement(PorteeHandle staff, int32_t eventIndex, int32_t mode);
void EpelleEvenementMesure(PorteeHandle staff, const EvenementRecord* note, int32_t time,
                           int16_t* step, uint8_t* displayed);

// "C#m" and the like.
void ParseTonalite(const char* text, ArmureRecord* key);
void NomTonalite(const ArmureRecord* key, char* out);
