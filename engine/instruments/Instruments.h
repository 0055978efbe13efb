// Instrument slots and accompaniment entries of a score.
//
// Public headers of engine/instruments/:
//   Accordeon.h Alterations.h ArmuresMtd.h DegresMicrotonaux.h Instruments.h
#pragma once

#include <cstdint>
#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/IxelTypes.h"

#include "engine/score/PorteeOps.h"

struct ArmureRecord;


// Instrument slots of a score: a block of 16 at the first allocation, the first free slot
// after, 16 more when every slot is used (the played score's staves rebound). The slot's
// index, -1 when memory is short (the array then as it was).
int16_t AllocInstrumentSlot(PartitionHandle score);
// The defaults of a cleared record (in use, standard sound, volume 127, centre pan, the
// default output device or the available one).
void InitInstrument(InstrumentRecord* record);
// The default output device of new instruments (-1 none), set by the output assignment.
void SetSortieParDefaut(int64_t device);
int64_t GetSortieParDefaut();
// An instrument for the staff, named and given its channel; 1, 0 on failure.
int16_t NouvelInstrument(PorteeHandle staff);
// Stores the name cut to 79 characters; a bad or free slot is internal error 18.
void SetNomInstrument(PartitionHandle score, int16_t n, const char* name);
// The name in one shared buffer the next call overwrites; "<unknown>" for a bad or free slot.
const char* GetNomInstrument(PartitionHandle score, int16_t n);
const char* GetNomInstrumentBrut(PartitionHandle score, int16_t n);
// The first used slot other than skip whose name matches ignoring case, -1 none.
int16_t FindInstrumentByName(PartitionHandle score, const char* name, int16_t skip);
int16_t PremierAutreInstrument(PartitionHandle score, int16_t n);
// The lines of the score's rhythm patterns that play instrument n (being deleted) switch to
// the first other slot in use (-1 when none).
void RenumeroteInstrumentMotifs(PartitionHandle score, int16_t n);
int16_t CompteInstrumentsUtilises(PartitionHandle score);
// The playable range of the staff's instrument (its program's, or the next range that holds
// more of the staff's notes); false without an instrument or for a program above 119.
bool GetAmbitusInstrument(PorteeHandle staff, int16_t* low, int16_t* high);
// The instrument's pan; 64 without a document or for an index out of the table.
int16_t GetPanoramiqueInstrument(DocumentPartition* doc, int16_t n);
// The same pan under the palettes' name.
inline int16_t GetPanInstrument(DocumentPartition* doc, int16_t n) { return GetPanoramiqueInstrument(doc, n); }
// Deletes instrument n: its users move to the first other used slot (or -1); a bad index or
// free slot is reported through Collapse.
void DeleteInstrument(PartitionHandle score, int16_t n);
bool EstInstrumentUtilise(PartitionHandle score, int16_t n);
int32_t CompteUtilisationsInstrument(PartitionHandle score, int16_t n);
// Removes the instruments nothing uses, keeping one at least; their names go into text (200
// bytes at least, may be null) as "(a, b.)". The number removed.
int16_t PurgeInstruments(PartitionHandle score, char* text);
// Binds a played staff to its instrument and installs its output; false on failure (internal
// errors 16, 17 and 3).
bool ChoisitSortiePortee(PartitionHandle score, PorteeHandle staff);
bool ConnecteInstrumentSortie(InstrumentRecord* record, PorteeHandle staff);
void LibereSortiePortee(PartitionHandle score, PorteeHandle staff);
// True when no used record is bound; else clears the use counts from the first bound one on.
bool VerifieInstrumentsLiberes(PartitionHandle score);
void ChoisitCanalMidi(PartitionHandle score, int16_t kind, int16_t kind2, InstrumentRecord* record);
// The first channel after start (wrapping) that no instrument of the port (-1 every port)
// uses, the drum channel excluded unless allowed; 0 when none.
int16_t CanalMidiLibre(PartitionHandle score, int32_t port, int16_t start, bool drumAllowed);
// The first used slot other than skip with the same sound settings, -1 none.
int16_t ChercheInstrumentEgal(PartitionHandle score, const InstrumentRecord* record, int16_t skip);
// Gives every used instrument a channel no other instrument of its MIDI port uses (drum
// instruments the drum channel); unless quiet, tells how many changed (message 439, or 440
// when none did). The number changed.
int16_t ReattribueCanauxMidi(DocumentPartition* doc, bool quiet);
// Adapts the instruments of the document's score to the outputs present, by the adaptation
// mode preference (question 174 once in mode 0 unless told not to ask); then, unless the
// score plays, deletes its generated and metronome staves. The number of instruments changed,
// -1 when the question was refused.
int16_t AppliqueInstruments(DocumentPartition* doc, bool doNotAsk);
// Only the instruments whose output this machine lacks take the one the device check proposes
// (the silent adaptation), whatever the adaptation setting; the number changed.
int16_t AdapteInstrumentsAbsents(DocumentPartition* doc);
// When the instrument is in use, asks question 114 (with its name); true to delete it.
bool ConfirmeSuppressionInstrument(PartitionHandle score, int16_t n);

// What the list reaches in the staves' rules (installed at start-up): the rules of a staff
// applying instrument n (with or without the default-instrument ones), and their replacement.
struct RappelsListeInstruments {
  int32_t (*compteLois)(PorteeHandle staff, int16_t n, bool withDefault);
  void (*remplaceLois)(PorteeHandle staff, int16_t old, int16_t replacement);
  // Deletes the staves that features generated (accompaniments, rhythms, tunings...).
  int32_t (*supprimePorteesGenerees)(PartitionHandle score);
};
void InstalleRappelsListeInstruments(const RappelsListeInstruments& rappels);
void LibereInstrumentsSon(PartitionHandle score);
// The score's table freed and n records with their defaults and slot indexes in its place (no
// table for 0); 0, the score left without a table, when memory is short.
int16_t AlloueInstruments(PartitionHandle score, int16_t n);
// The score let go of its table without freeing it (another score took it).
void OublieInstruments(PartitionHandle score);
// The sample data of every used record of a detached copy of a table.
void LibereSonsTableInstruments(InstrumentRecord* slots, int16_t count);
// Copies every slot; the copies' own samples are duplicated, the loaded sound is not.
bool DupliqueInstruments(PartitionHandle src, PartitionHandle dst);
// Allocates an instrument with that number, name and sound source (0 the default); its
// index, negative on failure.
int16_t CreeInstrumentNumero(PartitionHandle score, int32_t number, const char* name,
                             OSType source);
inline int16_t CreeInstrumentSon(PartitionHandle score, int32_t number, const char* name, OSType source) {
  return CreeInstrumentNumero(score, number, name, source);
}
// True when some staff of the score plays instrument slot n.
bool InstrumentUtiliseParPortee(PartitionHandle score, int16_t n);
// Index of the in-use instrument with that number, negative when none.
int16_t ChercheInstrumentNumero(PartitionHandle score, int32_t number);
inline int16_t ChercheInstrumentParSon(PartitionHandle score, int32_t number) {
  return ChercheInstrumentNumero(score, number);
}

// Copies an instrument record into target with its own copies of the stored samples, and of
// the three other sample banks with allBanks (else they are left empty; the loaded sound is not
// copied); false when memory is short, target then without samples.
bool CopieInstrument(const InstrumentRecord* source, InstrumentRecord* target, bool allBanks);
// Index of a new instrument copying instrument n under the name "base-k"; -1 when none.
int16_t CopieInstrumentCopie(PartitionHandle score, int16_t n);
// The source staff's instrument copied into the staff's own slot (its index and use count
// kept, only the stored samples duplicated) as the drum sound of that note in the kit of its
// program, named after the kit and key; the staff becomes a drum staff. False (nothing changed)
// without an instrument on either staff or when memory is short.
bool CopieInstrumentPortee(PorteeHandle staff, PorteeHandle source, int16_t note);
// Every used instrument of the current score without samples of its own loads them from the
// sound base and becomes a custom instrument; one that cannot load stays as it is. Then the
// document is activated. The number converted.
int16_t ConvertitInstrumentsNumeriques(DocumentPartition* doc);
// Releases the instrument's loaded sound and samples.
void ResetInstrumentSon(InstrumentRecord* instrument);
// Releases the instrument's samples (every zone's handle of the four banks) and clears their
// count.
void LibereEchantillonsInstrument(InstrumentRecord* instrument);
// Releases the handles of the four sample banks only.
void LibereBanquesEchantillons(InstrumentRecord* instrument);

// Velocity layers of a sampled instrument (0 to 3). The number of layers of a sound record:
// one more than the highest layer of its zones (at least 0), at most 4; 0 without zones.
int16_t CompteCouchesSon(const SonsNumeriques& sounds);
int16_t NbCouchesInstrument(const InstrumentRecord* instrument);
// Layer n's lowest and highest velocity and the levels there; layer 0's low is always 0 and
// layer 3's high always 127. Another n is logged and leaves the outputs as they are.
void GetParamLayer(const InstrumentRecord* instrument, int16_t n, int16_t* low, int16_t* lowLevel,
                   int16_t* high, int16_t* highLevel);
// Stores them as signed bytes (layer 0's low and layer 3's high are not stored).
void SetParamLayer(InstrumentRecord* instrument, int16_t n, int16_t low, int16_t lowLevel, int16_t high,
                   int16_t highLevel);
// The layer editor's names for the count and the setter.
inline int16_t NombreCouches(const InstrumentRecord* instrument) { return NbCouchesInstrument(instrument); }
inline void SetValeursCouche(InstrumentRecord* instrument, int16_t n, int16_t low, int16_t lowLevel, int16_t high,
                             int16_t highLevel) {
  SetParamLayer(instrument, n, low, lowLevel, high, highLevel);
}

// Accompaniment list.
// The accompaniments matrix of a new score (a kind-0 range list); null when memory is short.
Handle NouvelleMatriceAccompagnements(PartitionHandle score);
// Appends a cleared entry (staff and generated staff -1); its index, -1 when memory is short.
int16_t AjouteAccompagnement(PartitionHandle score);
// A copy of the list ('dta1') with its own patterns and no generated staves; null for no list
// or when a pattern cannot be copied (nothing is left allocated).
Handle DupliqueListeAccompagnements(PartitionHandle score);
void DetacheListeAccompagnements(PartitionHandle score);
void DetacheMatriceAccompagnements(PartitionHandle score);
// Frees each entry's pattern, then the list.
void LibereListeAccompagnements(Handle list);
// Deletes entry n; the matrix ranges naming it go and the higher indexes move down.
void SupprimeAccompagnement(PartitionHandle score, int16_t n);
void SupprimeTousAccompagnements(PartitionHandle score);
void LibereMatriceAccompagnements(PartitionHandle score);
// Appends a copy of the source's entry n to the destination (generated staff kept, pattern
// copied); its index, -1 (destination unchanged) on failure.
int16_t CopieAccompagnement(PartitionHandle source, PartitionHandle destination, int16_t n);
// The same for an entry held elsewhere (a clipboard's list).
int16_t AjouteCopieAccompagnement(PartitionHandle destination, AccompagnementRecord entry);
// A copy of a pattern with a staff of its own; null for null or when memory is short.
MotifAccompagnement* DupliqueMotifAccompagnement(const MotifAccompagnement* pattern);
// Frees the pattern and its staff; null is accepted.
void LibereMotifAccompagnement(MotifAccompagnement* pattern);
bool AccompagnementUtilise(PartitionHandle score, int16_t n);
// The first entry of that name, ignoring case; -1 when none.
int16_t ChercheAccompagnement(PartitionHandle score, const char* name);
// Stores the name (cut to 63 bytes) in entry n, or with a null or empty name the first free
// "Acc %d" from the entry count on.
void NommeAccompagnement(PartitionHandle score, int16_t n, const char* name);
// The first free default name, into a buffer of 64 bytes.
void ProposeNomAccompagnement(PartitionHandle score, char* buffer);
// A new instrument slot for entry n named "Instr <name>" (or "Instr <name> k", the first free);
// the slot, -1 when none could be made.
int16_t CreeInstrumentAccompagnement(PartitionHandle score, int16_t n);

PorteeHandle GetPorteeDialogueInstrument();
void SetPorteeDialogueInstrument(PorteeHandle staff);
void RenumeroteOriginesGenerees(PartitionHandle score, int16_t oldIndex, int16_t newIndex);
void SupprimePorteesInstrumentStandard(PartitionHandle score);

// The metronome: its bell and click instruments (the result of the last device check, or the
// negative slot when an allocation fails), its two staves of kind -1 (true when both were
// made), their removal (true when one was deleted).
int16_t AddMetronomeInstrument(PartitionHandle score);
bool PrepareMetronome(PartitionHandle score);
bool SupprimePorteesMetronome(PartitionHandle score);
bool EstInstrumentMetronome(PartitionHandle score, int16_t slot);
// A bell or click slot equal to slot and above 0 becomes the first other used slot.
void RemplaceInstrumentMetronome(PartitionHandle score, int16_t slot);
// The click and bell instruments and notes of one score given to another.
void CopieReglagesMetronome(PartitionHandle source, PartitionHandle destination);
void CompteMetronome();
int32_t GetNbPreparationsMetronome();
// PurgeInstruments without the names.
void RemoveUnusedInstruments(PartitionHandle score);
int32_t GetNbNettoyagesInstruments();

// Fretted parts of a staff's part record (the accordion's are engine/tablature's).
struct TablatureRecord;
// The user's saved default fretted part ("Guitare.def" in the user data folder) into the
// part, its kind kept; a missing or unreadable file changes nothing.
void LitDefautsGuitare(TablatureRecord** part);
// The part saved as that default; false when the file cannot be written.
bool EcritDefGuitare(const TablatureRecord* part);
// The staff's chord settings dialog (1010, engine/dialogs/instruments/); true on OK.
bool DialogueInstrumentPortee(PorteeHandle staff);

// Outputs and the instrument dialogs of the staff outputs dialog.
// The display name of an output device: list 1007's names, "MIDI %d" from 1 for a MIDI port,
// "SoftSynth" for 'quic', "<unknown>" for another code (size bytes).
void NomPortSortie(char* out, int32_t size, OSType source, int32_t port);
// The same for an instrument; a 'quic' one adds the file name of its software synthesizer.
void NomSortieInstrument(char* out, int32_t size, const InstrumentRecord* instrument);
// Gives a used instrument a device and port: a new device makes it a standard sound without
// samples; a MIDI port recomputes its program through the port's map.
void AssigneSortieInstrument(PartitionHandle score, int16_t slot, OSType device, int32_t port);
// Every used instrument not on the synthesizer ('vors', 'obsn', 'exmo') gets 'obsn' port 0.
void ForceSynthetiseurInterne(PartitionHandle score);
// Device and port of every slot ('torg'); the restore gives them back to the used slots that
// the handle records and frees it.
Handle SauveSortiesInstruments(PartitionHandle score);
void RestaureSortiesInstruments(PartitionHandle score, Handle saved);
// The instrument dialog on the staff's instrument (mode: the caller's value; warnShared: warning
// 321 when other staves play it); true on OK, the staff's slot then in *slot (may be null).
// Without the dialog installed: false, nothing shown.
bool InstrumentDialog(DocumentPartition* doc, PorteeHandle staff, int32_t mode, bool warnShared, int16_t* slot);
// Every used instrument named after its sound in the sound base, "<name> 2", "<name> 3"... when
// an earlier slot has the name.
void RenommeInstrumentsSons(PartitionHandle score);
// The instrument dialog on the staff (its display flag cleared) given the slot, or on a staff of
// kind 0 made for the time of the dialog when none is given; the slot the dialog left.
int16_t ChoisitNouvelInstrument(PartitionHandle score, PorteeHandle staff, int16_t slot);
// Asks a new instrument name (at most 80 bytes, not empty, not used in the score) into name
// (81 bytes); false when cancelled.
bool DemandeNomInstrument(PartitionHandle score, char* name);
// The dialogs above, installed at start-up by the layer that shows them.
struct RappelsDialogueInstrument {
  bool (*dialogue)(DocumentPartition* doc, PorteeHandle staff, int32_t mode, bool warnShared, int16_t* slot);
  bool (*demandeNom)(PartitionHandle score, char* name);
  void (*rafraichit)();
};
void InstalleRappelsDialogueInstrument(const RappelsDialogueInstrument& rappels);
// When the instrument dialog is open with its two lists: the lists' remembered positions are
// forgotten and the lists filled again (the sound base changed).
void RafraichitDialogueInstrument();

// The picture dialog of picture graphic object n of the staff at the given scales; true on OK.
bool DialogueImage(PartitionHandle score, PorteeHandle staff, int16_t n, float scaleH, float scaleV);
