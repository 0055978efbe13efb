// Object slots of a staff: the slot and mark records and the slot table
// (allocation with reuse, freeing, compaction, copies).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

#pragma pack(push, 1)

// One grace note of a slot.
struct Appogiature {
  uint8_t used;
  uint8_t IsAfter;
  int8_t PitchOffset;    // staff steps from the written note, positive upward
  uint8_t Accidental;    // 0 natural, 1 sharp, 2 in force, 3 flat, 4 double sharp, 5 double flat
  uint8_t Divider;
  int8_t Velocity;       // -1 none
  uint8_t IsInChord;
  uint8_t IsParenthesis;
};
static_assert(sizeof(Appogiature) == 8);

// First link block: ties and slurs.
struct BlocLiaison {
  int32_t lienSortant;       // outgoing link id, 0 none
  int16_t porteeSortante;    // staff of the end, -1 in a fresh slot
  int32_t lienEntrant;       // incoming link id, 0 none
  int16_t porteeEntrante;    // staff of the start, -1 in a fresh slot
  int32_t typeLien;          // 0 slur, 2 tie, 3 notes struck together
  int32_t style;             // drawing style 0-7
  int16_t valeur;            // copied into the slot's linked-note value
  int8_t debutDx, debutDy;   // start offset in points, dy < 0 upwards
  int16_t positionControle;  // thousandths of the way from start to end, 500
  int16_t hauteur;           // thousandths of the half-space; < 0 above
  int8_t epaisseur;          // 10; 0 or less draws nothing
  uint8_t reserve;
  int16_t parametreCourbe;   // percent
  int16_t couleur;           // palette index, 0 the start symbol's colour
  int8_t finDx, finDy;       // end offset in points
  int16_t manuel;            // shaped by hand: automatic shaping leaves it
};
static_assert(sizeof(BlocLiaison) == 38);

// Second link block: beams that join notes.
struct BlocLigature {
  int32_t lienSortant;
  int16_t porteeSortante;    // -1 in a fresh slot
  int32_t lienEntrant;
  int16_t porteeEntrante;    // 0 in a fresh slot
  int16_t positionCoupure;   // percent, 50
  int16_t ligaturesDebut;    // 1
  int16_t ligaturesFin;      // 1
  int16_t BeamThickness;
  int16_t BeamGap;
  int16_t retrait;
  uint8_t decale;
  uint8_t coupureTriolet;
  uint8_t marque;
  uint8_t reserve;
};
static_assert(sizeof(BlocLigature) == 28);

struct ObjetPortee {
  uint8_t libre;                // 1 free
  int32_t proprietaire;         // owning event, -1
  int32_t lieTypeLien;          // linked-note kind
  uint8_t lieMemeDebut;
  int16_t lieValeur;
  int16_t lieIntervalle;        // semitones to the linked note
  int16_t lieMicrotone;
  uint8_t famille8_10;
  int16_t param8_10[5];
  uint8_t famille13_35;
  int16_t param13_35[4];
  uint8_t famille21;
  int16_t param21[4];
  uint8_t trille;
  int16_t typeTrille;
  int16_t paramTrille[4];
  int16_t intervalleTrille;
  uint8_t mordant;
  int16_t typeMordant;
  int16_t vitesseMordant;
  int16_t intervallesMordant[4];  // 127 none
  uint8_t famille51_54;
  int16_t valeur51_54;
  uint8_t famille1_2;
  uint8_t famille59_74;
  uint8_t famille43_57_58;
  int16_t param43_57_58[5];
  int16_t valeur49_50;
  uint8_t octetsFichier[2];
  Handle marques;               // MarqueRecord list ('tmrk')
  int16_t GraceNoteStdPlayDuration;
  uint8_t GraceNoteStdDisplayDuration;
  uint8_t IsGraceNoteBeamHorizontal;
  uint8_t IsGraceNoteSlur;
  uint8_t IsGraceNoteCrossAlone;
  uint8_t appogiaturesCachees;
  uint8_t IsGraceNoteStemsDown;
  int16_t GraceNotesHorizontalShift;
  int16_t microtone;
  int16_t arpegeDebut;
  int16_t arpegePas;            // 20
  int16_t arpegeDescendant;
  int16_t arpegeSensDonne;
  int16_t arpegeOption;         // 4
  BlocLiaison liaison;
  BlocLigature ligature;
  int16_t parametre107;         // parameter of mark kind 107
  uint8_t reserveLigature[8];
  uint8_t extensionTrille;      // wave glyphs after a trill mark
  uint8_t longueurArpege;       // wave glyphs of an arpeggio mark
  uint8_t reserveSlot;
  Handle suite;                 // SuiteObjetPortee ('tsui'), null until written
};
static_assert(sizeof(ObjetPortee) == 208);

constexpr int kAppogiaturesObjet = 16;
constexpr int kTailleTagObjet = 128;

// The part of a slot few slots use, owned by the slot like its marks.
struct SuiteObjetPortee {
  Appogiature appogiatures[kAppogiaturesObjet];
  char Tag[kTailleTagObjet];
};

// One mark placed on a note.
struct MarqueRecord {
  int16_t Type;
  uint8_t Origin;
  int8_t XOffset;
  int8_t YOffset;
  int8_t XOffsetTablature;
  int8_t YOffsetTablature;
  uint8_t AlongStemDirection;
  uint8_t IsPlayed;
  uint8_t IsInvisible;
  uint8_t LockedPosition;
  uint8_t octet;
  int16_t police;
  uint8_t Size;
  int8_t Face;
  int16_t Color;
  int16_t Rotation;
  uint8_t IsFramed;             // beside the fields drawing reads, not after the text
  // Text of kinds 99, 100 and 112, or the fields below for the others.
  union {
    char texte[512];
    struct {
      int32_t idObjet;          // kind 106: id of the staff graphic object
      union {
        float GraphicScale;
        int16_t paire[2];       // kind 110
      };
      int16_t valeurs[2];
      int16_t SlideThickness;
      int16_t SlideTension;
    } p;
  } zone;
  char Tag[129];
};
static_assert(sizeof(MarqueRecord) == 662);

#pragma pack(pop)

// A slot is in use while it has marks, a grace note, a link or a tag.
bool EstObjetUtilise(const ObjetPortee* o);

// The slot's grace notes: its own, or unused entries when it has none.
const Appogiature* AppogiaturesLues(const ObjetPortee* o);
// The slot's grace notes to write, made on first use; null when memory fails.
Appogiature* AppogiaturesEcrites(ObjetPortee* o);
// The slot's tag, "" when it has none.
const char* TagObjet(const ObjetPortee* o);
// The slot's tag to write (kTailleTagObjet bytes), made on first use; null when memory fails.
char* TagObjetEcrit(ObjetPortee* o);
// Gives the record its own copy of its marks and rarer part (it held another slot's);
// false when a copy fails (the record then lacks it).
bool CopieDonneesPropres(ObjetPortee* o);

// Slot table.
int16_t AjouteObjetPortee(PorteeHandle staff);
// The first free slot of the table from `depuis` on, or a new one at its end; -1 when none
// can be had.
int16_t AlloueSlotObjet(Handle* table, int16_t* count, int16_t depuis = 0);
// A new slot at the table's end, without looking for a free one (a reader filling a fresh table).
int16_t AjouteSlotObjetFin(Handle* table, int16_t* count);
void InitObjetPortee(PorteeHandle staff, ObjetPortee* o);
int16_t GetOuCreeObjetSymbole(PorteeHandle staff, int32_t n);
// The slot of event n (or of an event record of the staff); null when none.
// The pointer is valid until the slot table is resized.
ObjetPortee* GetObjetSymbole(PorteeHandle staff, int32_t n);
ObjetPortee* GetObjetDeSymbole(PorteeHandle staff, const EvenementRecord* ev);
// Slot i of the staff, null outside the table.
ObjetPortee* GetSlotPortee(PorteeHandle staff, int32_t i);
// Asks the memory for every line of slot i ahead of its use (a drawing reads several apart).
void AnnonceSlotPortee(PorteeHandle staff, int32_t i);
// Asks ahead for what drawing the next events reads, each step from lines asked for at an
// earlier event: the record of event n + 6, the slot of n + 4, the mark list's master pointer
// of n + 2 and the first mark records of n + 1 (two events between the slot and its read: one
// was too short for the memory of a busy machine).
void AnnonceSlotsSuivants(PorteeHandle staff, int32_t n);
int16_t GetObjetPortee(PorteeHandle staff, int32_t i, ObjetPortee* out);
void SetObjetPortee(PorteeHandle staff, int32_t i, const ObjetPortee* o);
void FusionneObjetSymbole(PorteeHandle staff, int32_t n, const ObjetPortee* o);
void MarqueObjetLibre(PorteeHandle staff, int32_t i);
int16_t LibereObjetSiVide(PorteeHandle staff, int32_t i);
void LibereObjetData(ObjetPortee* o);
void LibereMarquesSlotTable(Handle table, int32_t i);
void CompacteObjetsPortee(PorteeHandle staff);
// Frees the data of every object attached to an event and releases the slots left empty.
void NettoieObjetsPortee(PorteeHandle staff);
void LibereObjetsPortee(PorteeHandle staff);
void LibereTableObjets(Handle table, int16_t count);
// Frees the slots tied to events; the table goes when nothing else is left.
void LibereObjetsPossedes(PorteeHandle staff);
Handle DupliqueObjetsPortee(PorteeHandle staff);
Handle DupliqueTableObjets(Handle table, int16_t count);
void RazObjetsPortee(PorteeHandle staff);
void LecturePorteeStub(PorteeHandle staff);
