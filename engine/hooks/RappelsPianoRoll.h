// What the piano-roll and plainchant staff kinds (engine/stafftypes/PianoRollPortee,
// EditionGregorienne) ask of the piano-roll view, the editing commands, the links, the
// selection and the shell. Each member has a default that stands for a shell without the
// service: nothing drawn or done, dialogs cancelled, no link made, the current duration of
// note input and no other palette choice.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct RappelsPianoRoll {
  // The piano-roll view's slots of kind 11 (slots 1, 7 and 10 of PorteeOps) and the drawing
  // of one key (false when nothing was drawn).
  void (*dessineCorps)(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip,
                       int32_t startTime, int32_t scoreStart);
  int32_t (*dessineSymbole)(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                            int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link,
                            int32_t option1, int32_t option2);
  int32_t (*action)(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key, EvenementRecord* ev,
                    uint8_t* consumed, int32_t* mark, bool noPopup);
  bool (*dessineTouche)(PorteeHandle staff, int16_t pitch);
  // Staff-menu commands (the tablature kind and the rules dialog come through
  // RappelsPorteesParticulieres): the recording settings, a new staff that plays the rules (true
  // when made and shown), the overlap check of the mechanical-organ export and the staff's
  // adaptation to the organ (the last two items of the kind-0 staff menu too); the staff's
  // document redrawn.
  void (*dialogueEnregistrement)(PorteeHandle staff);
  bool (*porteeDesLois)(PorteeHandle staff);
  void (*verifieChevauchements)(PorteeHandle staff);
  void (*adapteOrgue)(PorteeHandle staff);
  void (*redessineDocument)(PorteeHandle staff);
  // Note operations: the trailing rests removed (with neighbouring rests merged), event n
  // deleted as an edit without undo, the chord dialog on note n.
  void (*supprimeSilencesFinaux)(PorteeHandle staff);
  void (*supprimeSymbole)(PorteeHandle staff, int32_t n);
  void (*choixAccord)(PorteeHandle staff, int32_t n);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsPianoRoll(const RappelsPianoRoll& rappels);
TableHooks TableRappelsPianoRoll();
const RappelsPianoRoll& RappelsRoll();

// ---- Plainchant editing (engine/stafftypes/EditionGregorienne)
// The palettes' current choices for a note entered on a plainchant staff.
struct SaisieGregorienne {
  int32_t duree;            // ticks; 0 or less when no duration is chosen
  uint8_t silence;          // rest mode
  uint8_t traitHorizontal;  // the stroke marks ';' and 'T' added to the note
  uint8_t traitVertical;
  uint8_t alteration;       // accidental kind
  int16_t typeHampe;        // -1 none chosen
  int16_t couleur;          // palette index, 0 none chosen
  int16_t taille;           // percent
  int16_t modeEdition;
};
struct RappelsGregorien {
  void (*saisie)(SaisieGregorienne* out);
  // Links of the first set: a new id of the score, the outgoing (debut) or incoming id of
  // symbol n written (0 removes it).
  int32_t (*nouvelIdLien)(PartitionHandle score);
  void (*poseLien)(PorteeHandle staff, int32_t n, int32_t id, bool debut);
  // The symbols marked for deletion deleted.
  void (*supprimeMarques)(PorteeHandle staff);
  // Note n heard when chord previews are on; the selection moved onto it.
  void (*ecouteNote)(PorteeHandle staff, int32_t n);
  void (*selectionneNote)(DocumentPartition* doc, PorteeHandle staff, int32_t n);
  // Follows the pointer while the button is down, with a preview of note n and the help
  // text; true when released inside the staff, at *release (view units).
  bool (*suitGlisse)(DocumentPartition* doc, PorteeHandle staff, int32_t n, Point* release);
  // The score tools' ordinary drag from the view point.
  void (*glisseOrdinaire)(DocumentPartition* doc, PorteeHandle staff, Point p);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsGregorien(const RappelsGregorien& rappels);
TableHooks TableRappelsGregorien();
const RappelsGregorien& RappelsEditionGregorienne();
