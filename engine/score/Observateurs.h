// Change notifications of the score model. The model calls them when something changed;
// layout, drawing, tools, playback and the shell answer through the one table installed
// at start-up. A member left null does nothing (or gives the answer its comment names).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct AlterationsCourantes;
struct ArmureRecord;
struct ClefRecord;
struct MarqueRecord;
struct ObjetPortee;
struct PageSetup;
struct TablatureRecord;

struct ObservateursModele {
  // ---- Blocks of changes.
  // A block of changes opens and closes; readers of the lists wait for the outermost close.
  void (*debutBlocageMaj)(PartitionHandle score);
  void (*finBlocageMaj)(PartitionHandle score);
  // The player must take the score's changes (a running playback goes on).
  void (*lectureARafraichir)(PartitionHandle score);

  // ---- What changed.
  // The score's chord grid must be drawn again.
  void (*grilleAccordsInvalidee)(PartitionHandle score);
  // Edits of the score's staves are over: the chord symbols follow them.
  void (*finEditionPortees)(PartitionHandle score);
  // The staff's sung audio must be rendered again.
  void (*chantPorteeModifie)(PorteeHandle staff);
  // The staff's symbol indexes changed (scripts hold them).
  void (*indexSymbolesChange)(PorteeHandle staff);
  // The score's staves were renumbered or reordered: the links between staves follow.
  void (*porteesRenumerotees)(PartitionHandle score);
  // Object slot n of the staff was freed: what was attached to it goes.
  void (*slotLibere)(PorteeHandle staff, int32_t slot);
  // The document changed: its window becomes the current one.
  void (*activeDocument)(DocumentPartition* doc, PorteeHandle staff);
  // An edit was refused (the shell beeps).
  void (*editionRefusee)();

  // ---- Edits that belong to a staff kind.
  // Inserts an event at a time on a drum or piano-roll staff; its index, or -1 (the default).
  int32_t (*insereSymboleTypePortee)(PorteeHandle staff, const EvenementRecord* rec, int32_t temps, int32_t option);
  // The staff takes the kind: the kind's operations are installed.
  void (*typePorteeChoisi)(PorteeHandle staff, int32_t kind);
  // The kinds of the staves changed (the dock shows them).
  void (*typesPorteesChanges)();

  // ---- Parts of a staff (fretted, harmonica, accordion), answered by chords and instruments.
  // The part's callbacks and its operations for the staff.
  void (*installeRappelsPartie)(PorteeHandle staff, int32_t partKind);
  void (*installePartie)(PorteeHandle staff, int32_t partKind);
  // The part's definition loaded into the record, and its data freed.
  void (*chargeDefPartie)(TablatureRecord** record, int32_t partKind);
  void (*libereDonneesPartie)(TablatureRecord** record, int32_t partKind);
  // The staff got its part record: its margin follows.
  void (*partieCreee)(PorteeHandle staff);
  // The staff's symbol positions become those of a notation staff.
  void (*opsSymbolesNotation)(PorteeHandle staff);

  // ---- The lists other parts of the engine keep in a score.
  // A new score of a document gets its first instrument; false when it cannot (the score is
  // dropped). Default: true.
  bool (*partitionCreee)(PartitionHandle score);
  // The accompaniments matrix of a new score; null when memory is short. Default: a kind-0
  // range list with the matrix's band settings.
  Handle (*nouvelleMatriceAccompagnements)(PartitionHandle score);
  // Copies the lists of src that the mask names into dst; false on failure (dst keeps what
  // was copied and is freed by its caller). Default: true.
  bool (*copieContenuPartition)(PartitionHandle src, PartitionHandle dst, uint32_t mask);
  // Frees the lists that the mask names, then, once the score's recomputation has resumed,
  // the lists every emptied score loses.
  void (*libereContenuPartition)(PartitionHandle score, uint32_t mask);
  void (*partitionVidee)(PartitionHandle score);
  // Something went wrong inside the model: the source's name and a number. Default: a line
  // on standard error.
  void (*erreurInterne)(const char* source, int32_t number);
  // The model found its lists inconsistent: the message goes to the report of collapses.
  // Default: the toolkit's report.
  void (*incoherence)(const char* message);
  // A range list of the kind was made: its label writer is set.
  void (*listePlagesCreee)(Handle list, int32_t kind);

  // ---- The lists other parts of the engine keep in a staff.
  // A new staff of the kind has the model's defaults: the others add theirs.
  void (*porteeCreee)(PorteeHandle staff, int32_t kind);
  // Copies the staff's lists, and its sound stream, into its copy (whose blocks start null);
  // false on failure (the copy is freed by the model). Default: true.
  bool (*copieListesPortee)(PorteeHandle staff, PorteeHandle copy, int16_t streamFlag);
  // Frees the staff's lists before the model frees the staff.
  void (*libereListesPortee)(PorteeHandle staff);
  // Play-time end of an audio-track staff, from its sample count. Default: 0.
  int32_t (*tempsFinPisteAudio)(PorteeHandle staff);

  // ---- Marks of object slots.
  // The user's defaults of the mark kind go into the slot.
  void (*reglagesMarqueUtilisateur)(ObjetPortee* slot, int16_t kind);
  // The user's grace-note defaults go into a slot that has no grace notes yet.
  void (*preferencesAppogiatures)(ObjetPortee* slot);
  // The graphic object `id` of the staff goes with its mark.
  void (*objetGraphiqueSupprime)(PorteeHandle staff, int32_t id);
  // Draws mark `mark` of event n on the tablature.
  void (*dessineMarqueTablature)(PorteeHandle staff, const EvenementRecord* ev, int32_t n, const MarqueRecord* mark);
  // Draws a staff's chord-name line (kept in each new staff). Default: draws nothing, 1.
  int32_t (*dessineLigneAccords)(PorteeHandle staff, int32_t x, int32_t y, int32_t width);

  // ---- What the file layer keeps in a score and a document.
  // Frees a document's view records.
  void (*libereVuesFichier)(Handle views);

  // ---- Anchors of the objects other parts of the engine attach to events.
  // Before an edit of the score: events numbered, staff texts and the anchors of diagrams,
  // graphics, texts, dynamics and effects kept by event; true when a save is held.
  // Default: true.
  bool (*preserveObjetsPartition)(PartitionHandle score);
  // After the edit: the kept anchors and staff texts put back.
  void (*restaureObjetsPartition)(PartitionHandle score);
  // The anchors of diagrams and graphics kept by place, and put back.
  void (*sauveAncresObjets)(PartitionHandle score);
  void (*restaureAncresObjets)(PartitionHandle score);

  // ---- The dynamics of a staff, which follow the time of the measures.
  // Starts and ends at or after `time` move by `shift` ticks (measures inserted).
  void (*decaleNuancesTemps)(PorteeHandle staff, int32_t time, int32_t shift);
  // The time range [a, b) is taken out of the staff's dynamics (measures removed).
  void (*coupeNuancesTemps)(PorteeHandle staff, int32_t a, int32_t b);

  // ---- A score just read.
  // The old lyric-line masks of the staves' local metrics become hidden lyric lines (the reader
  // drops the masks after). Default: nothing.
  void (*convertitLignesParolesMetriques)(PartitionHandle score);

  // ---- The measures of a score.
  // Last measure the range lists and the chord grid use; -1 for none. Default: -1.
  int32_t (*derniereMesureListes)(PartitionHandle score);
  // The document's ruler and range band must be drawn again (the measure count changed).
  void (*mesuresRedessinees)(DocumentPartition* doc);
  // The score's window adjusts its horizontal, then its vertical scrolling to its content.
  void (*defilementHorizontal)(PartitionHandle score);
  void (*defilementVertical)(PartitionHandle score);
  // A recomputation of the score starts: its chord settings become the current ones and
  // its symbols' objects are numbered again.
  void (*avantRecalcul)(PartitionHandle score);

  // ---- Staves of a score and playback.
  // Staff old of the score moves to newIndex: the accordion staves, the layout and the
  // generated sources follow (before the list itself moves).
  void (*porteeDeplacee)(PartitionHandle score, int16_t old, int16_t newIndex);
  // Staves were deleted: the playback and the mixer start again on what is left.
  void (*lectureARelancer)(PartitionHandle score);
  // All staves go: the score's playback stops if it plays.
  void (*lectureAArreter)(PartitionHandle score);
  // Message string n of the interface (the format of a new staff's name). Default: null.
  const char* (*chaineMessage)(int16_t n);
  // A staff made with its clef takes its layout defaults.
  void (*miseEnPagePortee)(PorteeHandle staff);
  // Staff index of the score was inserted, and the staff is about to go: the page layout
  // follows.
  void (*porteeInseree)(PartitionHandle score, int16_t index);
  void (*porteeRetiree)(PorteeHandle staff);
  // The staff joins the group of the previous one: it takes its layout.
  void (*groupeRejoint)(PorteeHandle previous, PorteeHandle staff);
  // The score takes the zoom of its document's current view.
  void (*zoomVueCourante)(PartitionHandle score);
  // A staff was added: its lyric line count is computed and the window shows it.
  void (*lignesParolesACompter)(PartitionHandle score);
  void (*nouvellePorteeAMontrer)(DocumentPartition* doc);
  // Staves were deleted: the score's cached times go.
  void (*cachesTempsALiberer)(PartitionHandle score);

  // ---- Views of a document and their units.
  // Document units (72 per inch) to view units and back. Default: the length unchanged.
  int32_t (*docVersVue)(int32_t length);
  int32_t (*vueVersDoc)(int32_t length);
  // Offset of measure n's notes, and the same offset counted after its header, in view
  // units. Default: 0.
  int32_t (*decalageNotesMesure)(PartitionHandle score, int32_t n);
  int32_t (*decalageNotesApresEntete)(PartitionHandle score, int32_t n);
  // Number of additional views of the document (view -1 is the default one). Default: 0.
  int16_t (*nombreVues)(DocumentPartition* doc);
  // Installs view i's measure table into the current score, and saves it back.
  void (*selectionneVue)(DocumentPartition* doc, int16_t i);
  void (*sauveVue)(DocumentPartition* doc, int16_t i);
  // Measure table of view i and its count; false when the view has none. Default: false.
  bool (*tableMesuresVue)(DocumentPartition* doc, int16_t i, Handle* table, int32_t* count);

  // ---- Pitches and ties of ornaments.
  // MIDI pitch of diatonic step `step` with the accidental kind under the key (the
  // accidentals in force go into *out). Default: 0.
  int32_t (*hauteurMidiDegre)(PorteeHandle staff, int32_t step, int32_t option, int32_t accidental,
                              const ArmureRecord* key, AlterationsCourantes* out);
  // Diatonic step of event n at `time`, its displayed accidental kind in *kind and the
  // accidentals in force in its octave in *out. Default: 0.
  int32_t (*alterationsOctave)(PorteeHandle staff, const EvenementRecord* ev, AlterationsCourantes* out,
                               uint8_t* kind, int32_t n, int32_t time);
  // Id of the tie starting at object slot `slot` of the staff, its end's staff in *out
  // (null: the same). Default: 0.
  int32_t (*liaisonDebutObjet)(PorteeHandle staff, int32_t slot, PorteeHandle* out);
  // Event of the staff where tie `id` ends; -1 for none (the default).
  int32_t (*liaisonFin)(PorteeHandle staff, int32_t id);
  // Each used object slot learns the index of the symbol that refers to it.
  void (*objetsSymbolesRenumerotes)(PartitionHandle score);

  // ---- Recomputation of the layout.
  // Whether the score (or the staff) is set by the engraver. Default: false.
  bool (*graveurActif)(PartitionHandle score, PorteeHandle staff);
  // The engraver's spacing of the document is computed again.
  void (*espacementGraveur)(DocumentPartition* doc);
  // The notated pieces of event n (whole event records one after the other, freed by the
  // caller); null when none are made. Default: null (the event is one piece).
  Handle (*piecesGraveur)(PorteeHandle staff, int32_t n);
  // The lyric syllables of the staff in measure n sung on play-order row `row`: their count
  // (at most max), their time offsets from the measure start and their widths in points at
  // 100 % with a space beside each. Default: 0.
  int32_t (*syllabesGraveur)(PorteeHandle staff, int32_t n, int32_t row, int32_t* offsets, int32_t* widths,
                             int32_t max);
  // The engraver starts (open true) or ends a pass over the score's measures; the blocks
  // stay unchanged in between. Default: nothing.
  void (*passeGraveur)(PartitionHandle score, bool open);
  // The page format of the document; null for none (the default).
  const void* (*formatPageDocument)(DocumentPartition* doc);
  // Lays out `count` measures of the table from `first` in the format.
  void (*miseEnPageMesures)(PartitionHandle score, const void* format, Handle table, int32_t first,
                            int32_t count, int16_t resolution, int32_t limit);
  // The staves' metrics are computed again.
  void (*metriquesPortees)(PartitionHandle score);
  // The frames of the document's staves are placed.
  void (*cadresPortees)(DocumentPartition* doc);
  // The document is paginated; its page frames are computed and its page view refreshed.
  void (*pagination)(DocumentPartition* doc);
  // The same after an edit of measures first..last only (0-based). Default: pagination.
  void (*paginationMesures)(DocumentPartition* doc, int32_t first, int32_t last);
  void (*cadresPages)(DocumentPartition* doc);
  void (*pageVue)(DocumentPartition* doc, int32_t flag);
  // Scale of the document's page layout. Default: 1.
  float (*echelleDocument)(DocumentPartition* doc);
  // Scales a layout table of the score by the factor; the scale applied. Default: the factor.
  float (*echelonneMiseEnPage)(PartitionHandle score, Handle table, float facteur);
  // Page setup `kind` of the document (the five kinds of its stored setups); false when the
  // document keeps none (the default), the caller then uses the defaults.
  bool (*reglagesPageDocument)(DocumentPartition* doc, int32_t kind, PageSetup* out);
  // The staff's per-measure adjustment of a letter ('G', 'D', 'H', 'B', 'A', 'T', 'P', 'N',
  // 'M') over measures first..last (0-based, inclusive). Default: 0.
  int32_t (*valeurEvenementMesure)(PorteeHandle staff, int16_t letter, int16_t first, int16_t last);
  // Index of the bar action (jump or target) at the measure, -1 for none (the default).
  int16_t (*actionMesure)(PartitionHandle score, int16_t measure);
  // The same for measures first..first+n-1 into out[0..n-1], in one pass over the actions.
  void (*actionsMesures)(PartitionHandle score, int32_t first, int32_t n, int16_t* out);
  // The page-anchored graphic objects of the document go onto the laid-out pages.
  void (*objetsPagesAPlacer)(DocumentPartition* doc, const void* pageSetup, const Rect* page);

  // ---- Measures of the drawing.
  // Width in points at size 1 of microtonal accidental kind k, measured by drawing it.
  // Default: 8 for every kind of the list.
  float (*largeurAlteration)(int32_t kind);
};

// Installs the table (null members take the default); an empty table restores the defaults.
void InstalleObservateurs(const ObservateursModele& table);
// The installed table, every member callable.
const ObservateursModele& Observateurs();
