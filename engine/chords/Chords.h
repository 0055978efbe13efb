// Chord naming, rhythm matrix, chord lists, diagrams, dynamics and markers.
//
// Public headers of engine/chords/:
//   CellulesAccords.h Chords.h DefinitionsAccords.h DictionnaireAccords.h Dynamiques.h
//   GlisseObjet.h GrilleAccords.h MarquesSymboles.h MarquesTablature.h NomsAccords.h NotesAccords.h
//   ReglagesGravure.h SelectionObjets.h
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// The score's rhythms: MotifRythme records in its rhythmMatrix block, rhythmCount of them.
struct MotifRythme;

// Whether a line of the score's rhythm patterns plays instrument n; every line playing old
// plays replacement instead (RenumeroteInstrumentMotifs: engine/instruments/Instruments.h).
bool InstrumentDansMotifs(PartitionHandle score, int16_t n);
void RemplaceInstrumentMotifs(PartitionHandle score, int16_t old, int16_t replacement);
// MotifUtiliseDansPartition: engine/misc/Misc.h.
// The count within the block; record n, null out of range (re-read after memory moves).
int16_t NbRythmes(PartitionHandle score);
MotifRythme* GetRythme(PartitionHandle score, int32_t n);
// Appends a record of one 4/4 bar without a name or tracks; its index, -1 on failure.
int16_t AjouteRythme(PartitionHandle score, int16_t option);
// A new entry of the score's rhythm patterns with that name; its index, -1 on failure.
int16_t AjouteMotifRythme(PartitionHandle score, const char* name);
// Entry n takes the staff's events as its content, `measures` bars of num/den; false when
// memory runs out (the entry then stays empty).
bool RemplitMotifRythme(PartitionHandle score, int16_t n, PorteeHandle staff, int16_t measures, int16_t num,
                        int16_t den);
// Entry n takes one line a staff: the staff's events and name, played by instruments[k];
// false when memory runs out (the entry then as it was).
bool RemplitMotifRythmeLignes(PartitionHandle score, int16_t n, const PorteeHandle* staves, const int16_t* instruments,
                              int16_t count, int16_t measures, int16_t num, int16_t den);
// Index of the rhythm with that name (without regard to case), -1 when none.
int16_t ChercheMotifRythme(PartitionHandle score, const char* name);
// Rhythm n takes the text as its name, cut to 64 bytes on a character boundary; no text or an
// empty one gives the first free "Ryt %d" counting up from the rhythm count.
void NommeMotifRythme(PartitionHandle score, int16_t n, const char* text);
// Target gets the source with copies of its tracks, events and their objects; false (target
// cleared) when memory runs out.
bool CopieMotifRythme(const MotifRythme* source, MotifRythme* target);
// Frees a record's tracks; the block of `count` records with their tracks.
void LibereRythme(MotifRythme* r);
void LibereListeMotifs(Handle block, int16_t count);
// Pattern n left without lines (its events and objects freed).
void VideMotifRythme(PartitionHandle score, int16_t n);
// A deep copy of the score's pattern list ('dprt'), null when it has none or memory runs out.
Handle DupliqueListeMotifs(PartitionHandle score);
// Pattern n of source copied into a new pattern of target; its index, -1 on failure (nothing
// added).
int16_t DupliqueMotifRythme(PartitionHandle source, PartitionHandle target, int16_t n);
// Marks the score's rhythms changed and refreshes the rhythm palette.
void MajPaletteRythmes(PartitionHandle score);
// Pattern creation, loading, storing and editing: engine/tablature/MotifsRythme.h.

bool DupliqueMatriceRythmes(PartitionHandle src, PartitionHandle dst);
void OublieListeMotifs(PartitionHandle score);
void LibereMotifsPartition(PartitionHandle score);
void SupprimePorteesDiagrammes(PartitionHandle score);
void ActualiseSymbolesAccords(PartitionHandle score, int16_t option);
// FinEditionPartition, the end of an edit of the staves: engine/drawing/GrilleAccords.h.

Handle DupliqueAccordsPortee(PorteeHandle staff);
void LibereAccordsPortee(PorteeHandle staff);
Handle DupliqueListeAccordsPortee(Handle cache);
void LibereListeAccordsPortee(PorteeHandle staff);
Handle DupliqueDiagrammes(PorteeHandle staff);
void LibereDiagrammes(PorteeHandle staff);
// Index of a cleared staff diagram ('T167') / dynamic ('T172') appended to the staff's
// list, negative on failure.
int16_t AjouteDiagramme(PorteeHandle staff);
// The staff's diagram count, bounded by the room of its block; 0 without one.
int16_t NbDiagrammes(PorteeHandle staff);
int16_t AjouteNuance(PorteeHandle staff);
// Sorts the staff's diagrams by AreaLeft, then AreaTop, then AreaBottom.
void TrieDiagrammes(PorteeHandle staff);
// RelieDiagrammesAccords, the diagrams linked again: engine/diagrams/DiagrammesPortee.h.
// Regenerates the staff's chord-name line when it shows chord names.
void MajLigneAccordsPortee(PorteeHandle staff);
Handle DupliqueNuances(PorteeHandle staff);
void LibereNuances(PorteeHandle staff);

// Tablature highlighting switch; the highlight colour is the preference `CouleurSurlignage`
// (GetCouleurSurlignage, engine/prefs/PrefsGenerales.h).
extern uint8_t SurlignageTablature;
// SauveAncresDiagrammes, RestaureAncresDiagrammes: engine/layout/AncragesDiagrammes.h.

// GetEtendueMarquesSymbole, the extent of a symbol's marks: engine/markdrawing/DessinMarques.h.
