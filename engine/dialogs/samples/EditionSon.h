// Editing an instrument's sample set: one edit at a time on working copies of the stored
// samples, zone and layer choice, the loop-end fraction, the one-step undo, and the end of
// the edit that writes the set back.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// The edit in progress (one at a time).
struct EtatEditionSon {
  InstrumentRecord* instrument = nullptr;  // the edited set's instrument, null when none
  int16_t zoneCourante = 0;
  int16_t coucheCourante = 0;
  int32_t selectionDebut = 0, selectionFin = 0;  // frames, end excluded
  // The markers of the current zone: loop start, loop end (low 24 bits), attack size.
  int32_t debutBoucle = 0, finBoucle = 0, attaque = 0;
  int16_t fractionPourMille = 0;  // item 39: the loop end's fraction in per mille
};
EtatEditionSon& GetEtatEditionSon();

// Item 39 (per mille) as the fraction in 1/65536 of a frame (1000 and more give 65470), the
// fraction's stored byte, and the per mille shown again for a stored byte.
int32_t FractionDepuisPourMille(int16_t permille);
uint8_t OctetFraction(int16_t permille);
int16_t PourMilleDepuisOctet(uint8_t byte);

// The empty working sample of a free zone: 16 bits at the output rate, recorded at 60, no
// frames, a top pitch of 0 (null when memory is short).
Handle NouveauSonVide(OSType tag);

// Sorts and compacts the working bank as TrieZones does the stored one; a freed slot gets a
// fresh empty working sample. The tracked zone's new index; *removed when it went.
int16_t TrieZonesTravail(SonsNumeriques* set, int16_t tracked, bool* removed);
// Highest layer + 1 over the zones in use.
int16_t NombreCouchesSon(const SonsNumeriques& set);

// Starts an edit: working copies of every zone (empty zones get an empty sample). 1, or 0
// ("Deja en cours d'edition" when an edit is in progress; the set left as it was otherwise).
int16_t DebuteEditionSon(DialogPtr dialog, InstrumentRecord* instrument);
// DebuteEditionSon, reporting "Can't edit this sound." when it fails.
int16_t EditeSon(DialogPtr dialog, InstrumentRecord* instrument);
// Carries the current zone's values into the set and sorts the working bank; with ending,
// writes the set back (custom sets only, most significant byte first) and ends the edit.
int16_t ValideEditionSon(DialogPtr dialog, InstrumentRecord* instrument, bool ending);
int16_t TermineEditionSon(DialogPtr dialog, InstrumentRecord* instrument);
// Ends the edit without writing anything back (the instrument's samples were released under it):
// the instrument is no longer custom, its sound comes from the sound base again.
void AbandonneEditionSon(InstrumentRecord* instrument);
// While the edit goes on: the stored bank made again from the working samples (most significant
// byte first) of a custom set, so that a copy of the instrument takes the set as it is now.
// False (the stored bank as it was) when memory is short.
bool RecopieSonsStockes(InstrumentRecord* instrument);
// Drops the undo copy (the panel goes away).
void QuitteEditeurSon(DialogPtr dialog);

// The current zone's working sample, null when none.
Handle SonCourant();
// Marks the set custom and stores the markers and the loop-end fraction into the current zone.
void EnregistreMarqueursZone(DialogPtr dialog);
// Loads the current zone's markers and fraction; an empty selection at 0.
void AfficheZoneCourante(DialogPtr dialog);

// Makes the layer current (its first used zone, else a free zone given that layer). False when
// the layer may not be chosen (above the layer count + 1) or, with "Plus de samples
// disponibles", when no zone is free; the current zone stays then.
bool ChoisitCoucheNumero(DialogPtr dialog, int16_t layer);

// The undo copy: the sample with the selection, markers, fraction and custom flag.
void SauveAnnulationSon(Handle sample);
int16_t AnnuleDerniereActionSon();
void LibereAnnulationSon();
bool HasAnnulationSon();

// Keeps the middle sample of layer 0 for the whole keyboard.
void GardeEchantillonCentral(DialogPtr dialog, InstrumentRecord* instrument);

// Module state back to the start (an edit in progress is dropped, its copies freed).
void ResetEditionSon();
