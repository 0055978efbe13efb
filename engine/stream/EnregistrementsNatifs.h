// Sub-records of the native score file: the writers and readers that the staff and
// score records call, each walking the same field sequence under the write or read
// version (ChampsFlux.h) on the current stream. Readers clear their record first and
// convert older versions. Counts read from a file are checked against their limit and
// the bytes left: a damaged record is reported through IxelCollapse, raises the
// damaged-load flag below and reads nothing further.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "engine/score/ValeursAccords.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPortee.h"
#include "toolkit/core/IxelTypes.h"

struct BlocTexte;
struct LoiRecord;
struct ObjetGraphique;
struct TablatureRecord;

// Set by a reader that met a count beyond its limit or beyond the bytes left; the
// staff reader gives up on it. Cleared by the caller before a load.
void SetLectureEndommagee(bool on);
bool EstLectureEndommagee();

#pragma pack(push, 1)

// ---- Text styles, text blocks, diagrams and graphic objects ----

struct OptionCouleur {
  uint8_t enabled;
  RGBColor color;
};

// Headers and footers of a page setup.
struct TroisTextes {
  char texts[3][512];      // left, centre, right
  TextStyleRecord styles[3];
  uint8_t value1;
  uint8_t value2;
  uint8_t flag1;
  uint8_t flag2;
  int16_t values[3];
};

// Chord diagram placed on a staff (128-byte entries of the staff's list).
struct DiagrammePortee {
  PartieAccord chord;
  int32_t AreaLeft, AreaTop, AreaRight, AreaBottom;  // ticks (1/32 points with IsFixedScale), points
  int16_t ResteGauche, ResteDroite;  // points of the edges that the times cannot express
  int16_t DecalageCase;    // semitones between the chord and the diagram drawn for it
  uint8_t AfficheNom;      // the chord name is drawn with the diagram
  uint8_t LineColor, FingerColor, TextColor;  // palette colours, 0 the fallback
  uint8_t IsFixedScale;
  int32_t key;             // signature key of the chord value and fingering
  uint8_t strings[6];
  uint8_t firstCase;
  uint8_t NumberOfFingers;
  DoigtAccord fingers[kDoigtsDiagramme];
  int16_t ChordNumber;     // not stored: found again from key
  int32_t anchor;          // not stored: kept across an edit of the bars
  int32_t anchorOffset;
  uint8_t Selectionne;     // not stored
  uint8_t EtatDiagramme;   // not stored: 0 normal, else not drawn; 1 never selected, 2 no frame
  uint8_t reserve[11];
};
static_assert(sizeof(DiagrammePortee) == 128);

// The file fields of a staff graphic object, kept in its settings bytes.
struct ChampsObjetGraphique {
  uint8_t EtatGraphique;
  uint8_t kind;            // picture kind; 1 the old picture form
  int16_t Ancrage;
  int32_t AreaLeft, AreaTop, AreaRight, AreaBottom;
  int16_t GraphiqueDecalage1, GraphiqueDecalage2;
  uint8_t GraphiqueOption;
  uint8_t IsFixedScale;
  int32_t GraphiqueValeurs[3];
  int16_t GraphiqueParams[6];
  int32_t GraphiqueValeur32;
  char GraphiqueTag[128];
  int16_t GraphiqueValeur16;
  int32_t GraphiqueOctet;
};

// ---- Events, object slots, rhythm patterns and bar actions ----

struct VarianteMotif {
  char name[64];
  int16_t value;
  int32_t eventCount;
  Handle events;           // EvenementRecord array ('T021')
  int16_t slotCount;
  Handle slots;            // the variant's own object table
};

struct MotifRythme {
  uint8_t octet;
  char name[65];           // at most 64 bytes and the zero; unique in the score, without case
  int16_t values[3];       // measures, time signature numerator and denominator
  int16_t variantCount;
  Handle variants;         // VarianteMotif array
};

struct ActionMesure {
  int16_t Bar;
  int32_t BarlinePosition;
  int32_t Type;
  char Text[129];
  TextStyleRecord TextStyle;
  int16_t TextYOffset;
  int16_t TextXOffset;
  int32_t Action;
  int16_t ActionParameter;
  int32_t ActionActivation;
  int32_t TriggerType;
  int16_t TriggerParameter;
  uint8_t TriggerMask[16];
  uint8_t BarlineColorIndex;
  int16_t Size;                // size value, scaled with the staves' spacing (kept in memory)
};

// ---- Tablature, rules, clefs, keys, time signatures and dynamics ----

constexpr int kCordesTablature = 16;
constexpr int kCordesAccordage = 20;
constexpr int kRangeesAccordeon = 3;

struct CordeAccordage {
  uint8_t CordeA, CordeB, CordeC, CordeD;
  uint8_t CordeOptions[5];
};

struct AccordageRecord {
  int32_t NumeroAccordage;   // -1: described here
  int16_t AccordageValeur1;
  int32_t AccordageValeur2;
  uint8_t AccordageOctet;
  uint8_t drapeaux;          // bits 0-5 AccordageDrapeau1..6
  uint8_t AccordageOption1, AccordageOption2;
  char NomAccordage[32];
  uint8_t AccordageOctet2, AccordageOctet3;
  uint8_t NbCordesAccordage, NbCordesUtilisees;
  CordeAccordage cordes[kCordesAccordage];
};

struct AccordeonTablature {
  int32_t AccordeonNumero;
  uint8_t AccordeonAffiche;
  uint8_t AccordeonOption;
  int32_t AccordeonValeur;
  uint8_t AccordeonOctet;
  int16_t AccordeonValeur2;
  char NomFr[64], NomGb[64], Comment[255], LibPousse[32], LibTire[32], LibMainGauche[255];
  int16_t BaseNum;
  int16_t NbRangeesMainDroite, NbRangeesMainGauche;
  char NomRangee[kRangeesAccordeon][32];
  int8_t droite[16][kRangeesAccordeon][2];
  char gauche[8][kRangeesAccordeon][4][36];   // strings of 12, 36, 12 and 36 bytes
};

struct CordeTablature {
  int16_t CordeValeur2, CordeValeur1, CordeValeur3;
};

// Tablature record of a staff as the file holds it.
struct CorpsTablature {
  int32_t kind;              // 0 fretted, 2000 harmonica, 3000 accordion
  int16_t NumberOfStrings;
  CordeTablature cordes[kCordesTablature];
  uint8_t ImplicitTransposition;
  int32_t SpecialMode;
  int16_t MaximumGap, FretChangePenalty, EmptyStringPenalty, StringChangePenalty;
  int16_t CalculationDepth;
  TextStyleRecord styles[3];
  uint8_t IsArpeggio;
  OptionCouleur CouleurTablature;
  uint8_t TablatureOption1;
  int16_t TablatureValeur1;
  uint8_t CapodastreFret;
  uint8_t IsDisplayTuning, IsDisplayTAB;
  int16_t VoidStringPenalty;
  AccordageRecord accordage;
  AccordeonTablature accordeon;
  uint8_t TablatureOption2;
  uint8_t TablatureDrapeau1, TablatureDrapeau2, TablatureDrapeau3;
  uint8_t TablatureOptions3a8[6];
};

// The longest title of a dynamic, its zero included.
constexpr int32_t kTailleTitreNuance = 512;

struct NuanceRecord {
  int32_t Type;
  int32_t titre;             // number of its title among the kept titles (TitreNuance); 0 none
  TextStyleRecord titleStyle;
  uint8_t IsPlayed;
  int32_t AppliedTo;
  uint8_t IsPrinted;
  int32_t AreaLeft, AreaTop, AreaRight, AreaBottom;
  int16_t LeftPixelOffset, RightPixelOffset;
  int16_t Color, StartValue, EndValue;
  int32_t TempoReferenceNote;
  int32_t TempoAlignment;
  uint8_t IsTempoSoftChange, IsTempoDrawLine;
  int16_t EchelleNuance;
  int32_t ValeurNuance32;
  uint8_t IsCumulative;
  int16_t TempoCurvePoint1, TempoCurvePoint2;
  int16_t Rotation;
  // Kept in memory only.
  uint8_t IsSelected;
  int32_t Etat;  // 0 normal; 1, 2, 3 the context menu's three states
  uint8_t Placement;  // 0 free, 1 with its staff, 2 between the staves of its group
};

#pragma pack(pop)

// A dynamic's title, "" when it has none. Titles are kept once each for the whole run, so a
// copy of the record shares its title and nothing needs freeing.
const char* TitreNuance(const NuanceRecord* r);
// Gives the dynamic the title (cut to kTailleTitreNuance - 1 bytes); false when it cannot be
// kept, the dynamic then has none.
bool SetTitreNuance(NuanceRecord* r, const char* text);

// ---- Mark lists and chord parts ----
// Writes the 16-bit count, then the marks.
bool WriteListeMarques(const MarqueRecord* marks, int16_t count);
// Reads count marks (the caller read the count); a new handle of marks ('mark'),
// null when no record had a kind or the list is damaged.
Handle ReadListeMarques(int16_t count);
void WritePartieAccord(const PartieAccord* part);
void ReadPartieAccord(PartieAccord* part);

// ---- Text styles, text blocks, diagrams and graphic objects ----
void WriteTextStyle(const TextStyleRecord* style);
void ReadTextStyle(TextStyleRecord* style);
// The block's text is its handle's zero-terminated bytes.
void WriteBlocTexte(const BlocTexte* block);
// The text ('T014', zero-terminated), owned by the caller; null when it cannot be
// allocated or the count is damaged. block->texte is left null.
Handle ReadBlocTexte(BlocTexte* block);
void WriteTroisTextes(const TroisTextes* record);
void ReadTroisTextes(TroisTextes* record);
void WriteAccordPortee(const DiagrammePortee* diagram);
void ReadAccordPortee(DiagrammePortee* diagram);
// neck -1 writes every entry, else only those of that neck.
void WriteListeDiagrammes(Handle list, int32_t neck);
void WriteListeAccordsPortee(Handle list);
// A new list of AccordRecord ('T137'), or null.
Handle ReadListeDiagrammes();
ChampsObjetGraphique GetChampsObjetGraphique(const ObjetGraphique* object);
void SetChampsObjetGraphique(ObjetGraphique* object, const ChampsObjetGraphique* fields);
void WriteObjetGraphique(const ObjetGraphique* object);
// False when the data block cannot be allocated or its size is damaged.
bool ReadObjetGraphique(ObjetGraphique* object);
void WriteCouleurPalette(const OptionCouleur* option);
void ReadCouleurPalette(OptionCouleur* option);
void WriteCouleurComplete(const OptionCouleur* option);
void ReadCouleurComplete(OptionCouleur* option);
void WriteRGB(const RGBColor* color);
void ReadRGB(RGBColor* color);
bool TesteSignatureNative();
bool TesteSignatureExport();

// ---- Events, object slots, rhythm patterns and bar actions ----
// table: the object table the event's slot index points into (count entries), or null.
bool WriteSymbole(const EvenementRecord* event, const ObjetPortee* table, int32_t count);
bool ReadSymbole(PorteeHandle staff, int32_t index, EvenementRecord* event, ObjetPortee* slot);
bool ReadSymbolePortee(PorteeHandle staff, int32_t index, EvenementRecord* event, Handle* table,
                       int16_t* count);
bool ReadSymboleLoi(int32_t index, EvenementRecord* event, Handle* table, int16_t* count);
void WriteParamEffet(const ObjetPortee* slot);
void ReadParamEffet(PorteeHandle staff, ObjetPortee* slot);
// The event count of a staff: an i16, or 0xFFFF and an i32 above 32767.
void WriteNombreSymboles(int32_t count);
// -1 when the count is damaged (negative, or more events than bytes left).
int32_t LitNombreSymboles();
// Pattern list: a handle of MotifRythme entries.
void WriteMotifsRythme(Handle list);
bool LitMotifsRythme(Handle* list);
bool LitMotifRythme(Handle list, int16_t index);
void LibereMotifsRythme(Handle list);
void WriteActionMesure(const ActionMesure* action);
void ReadActionMesure(ActionMesure* action);

// ---- Tablature, rules, clefs, keys, time signatures and dynamics ----
// A cleared body with the default settings of a new tablature.
void InitCorpsTablature(CorpsTablature* record);
// The body of the staff's own part record.
void CorpsTablatureDePortee(PorteeHandle staff, CorpsTablature* out);
// The body of a part record.
void CorpsTablatureDePartie(const TablatureRecord* record, CorpsTablature* out);
// The other way: a part record takes the body's kind and its three text styles.
void CorpsTablatureVersPartie(const CorpsTablature* body, TablatureRecord* record);
void WriteTablaturePortee(PorteeHandle staff);
void WriteTablatureOptionnelle(const CorpsTablature* record, bool present);
void EcritTablature(const CorpsTablature* record);
// The presence byte; the record is filled when a body was read.
int16_t ReadPartieTablature(CorpsTablature* record);
void LitCorpsTablature(CorpsTablature* record);
void WriteAccordage(const AccordageRecord* record);
void ReadAccordage(AccordageRecord* record);
void EcritBlocAccordeon(const CorpsTablature* record);
void WriteLoi(const LoiRecord* rule);
bool ReadLoi(LoiRecord* rule);
bool ReadEtAjouteLoi(PorteeHandle staff);
void WriteClef(const ClefRecord* clef);
void ReadClef(ClefRecord* clef);
void WriteArmure(const ArmureRecord* key);
void ReadArmure(ArmureRecord* key);
// WriteSignatureMesure / ReadSignatureMesure: ScoreFiles.h.
void WriteNuance(const NuanceRecord* dynamic);
void EcritNuancePortee(PorteeHandle staff, const NuanceRecord* dynamic);
void ReadNuance(NuanceRecord* dynamic);
void LitTroisOctets(uint8_t bytes[3]);
void EcritTroisOctets(const uint8_t bytes[3]);

// ---- Staff-record pieces built on the above ----
// Per-measure settings: i16 count, then each setting with its ornaments slot and note
// map. The reader replaces the staff's table and keeps the first of equal bars.
void WriteReglagesPortee(PorteeHandle staff);
bool ReadReglagesPortee(PorteeHandle staff);
// MaximumBeamTilt as stored: the value plus one; 0 or above 128 reads as 25.
void WriteInclinaisonMaxPoutre(int16_t tilt);
int16_t LitInclinaisonMaxPoutre();
