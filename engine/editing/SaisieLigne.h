// Editing a staff's text lines (sung lyrics, kind 1; chord names, kind 2) bar by bar and pass
// by pass: the edit context, the syllable separators, committing and stepping, typing,
// deleting and the clipboard with the syllables flowing across bars, the field geometry and
// caret, and the widening of one bar to fit its syllables.
#pragma once

#include <cstdint>
#include <string>

#include "engine/score/LigneTextePortee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/TextStyleRecord.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTEStyle.h"

struct IndexTexteMesures;
struct StylesBlocSaisie;

constexpr int32_t kTexteSaisieMax = 511;
constexpr int32_t kItemsSaisieMax = 256;

// One note or rest of the bar, in time order.
struct ItemSaisie {
  int32_t temps;     // from the bar's start
  int32_t xEcran;    // screen x and distance to the next item
  int32_t distance;
  int32_t x;         // layout x from the bar's start
  int32_t espace;    // layout space to the next item (the last: to the bar's end)
};

// Returns true with a replacement in the buffer (chord-name respellings).
typedef bool (*RappelMotSaisie)(PorteeHandle staff, int16_t bar, char* word, int16_t length);

// The widths of one-byte characters in one port text state, kept while a staff's bars are
// widened (a character's width depends only on it and that state).
struct LargeursCaracteres {
  const void* port = nullptr;
  int16_t police = 0, style = 0;
  float taille = 0, echelle = 0;
  bool utf8 = false, pret = false;
  int32_t largeurs[256];  // -1 while not measured
};

// One bar and pass of a staff's text line while it is edited ('T181').
struct ContexteSaisieLigne {
  DocumentPartition* doc;
  int32_t kind;
  uint8_t redessine;          // the field is drawn after changes
  LigneTextePortee ligne;     // copy of the line settings
  Rect rectChamp;
  Rect rectLigne;
  Rect rectClip;
  int16_t largeurMesure;
  int16_t selDebut, selFin;
  uint8_t curseurAvant;
  PorteeHandle staff;
  int16_t mesure, passage;
  uint32_t prochainClignotement;
  uint8_t phaseCurseur;
  int16_t modeCurseur;
  int16_t positionOrdreJeu;   // -1 outside the play order
  uint8_t objetsAccords;
  int16_t nbItems;
  TextStyleRecord style;      // style in force
  TEStyleRecordHandle styles; // run table of the text
  char texte[kTexteSaisieMax + 1];
  RappelMotSaisie rappelMot;
  ItemSaisie items[kItemsSaisieMax];
  const IndexTexteMesures* index;  // the staff's entries by bar while they stay unchanged, or null
  StylesBlocSaisie* stylesBloc;    // the runs of the last entry read while they stay unchanged, or null
  uint8_t largeursSeules;          // only the items' layout xs and the text's widths are read
  LargeursCaracteres* largeursCar; // the character widths kept over the bars, or null
};

// The bytes of the entry whose decoded runs the context holds, kept for the next entry with the
// same bytes (the runs are read, never changed, while it is set).
struct StylesBlocSaisie {
  std::string donnees;
  bool tenues = false;
};

// Separators.
bool IsSeparateurParoles(char c);
bool IsEspaceOuSouligne(char c, bool* souligne);
void SetModeTexteUTF8(bool on);
bool GetModeTexteUTF8();
void SetBlocageSyllabes(bool on);
bool GetBlocageSyllabes();

// Play order: the bar at a position (pass: earlier positions of the same bar), -1 outside;
// the position of a bar and pass, -1 when it has none.
int16_t GetMesurePassageOrdreJeu(PartitionHandle score, int32_t position, int16_t* pass);
int32_t GetPositionMesurePassage(PartitionHandle score, int16_t bar, int16_t pass);

// A new context on the bar and pass (null without the line); LibereContexteSaisie frees it.
ContexteSaisieLigne* NouveauContexteSaisie(DocumentPartition* doc, PorteeHandle staff, int32_t kind,
                                           int16_t bar, int16_t pass, bool redraw);
void LibereContexteSaisie(ContexteSaisieLigne* c);

void ValideTexteMesure(int32_t kind, ContexteSaisieLigne* c);
bool PrepareSaisieMesure(ContexteSaisieLigne* c, bool geometry);
bool AvanceMesureSaisie(ContexteSaisieLigne* c, int16_t direction, bool geometry);
void NormaliseTextesLigne(PorteeHandle staff, int32_t kind);
// Spreads the bar's texts over its notes again from the syllable entries of the line.
void RessaisitTextesMesure(DocumentPartition* doc, PorteeHandle staff, int16_t bar, int32_t kind, Handle table);

// Typing.
void NormaliseSelectionSaisie(ContexteSaisieLigne* c);
bool AvanceCurseurSaisie(int32_t kind, ContexteSaisieLigne* c);
bool PasseMesureSuivanteSaisie(int32_t kind, ContexteSaisieLigne* c);
bool SupprimeSelectionSaisie(int32_t kind, ContexteSaisieLigne* c);
bool ReporteSurplusSyllabes(int32_t kind, ContexteSaisieLigne* c);
bool TapeToucheSaisie(int32_t key, int32_t kind, ContexteSaisieLigne* c);
bool AvanceNoteSuivante(DocumentPartition* doc, int32_t kind, ContexteSaisieLigne* c);
void CopieSelectionLigne(ContexteSaisieLigne* c);
bool CollePressePapiersSaisie(int32_t kind, ContexteSaisieLigne* c);
// Types count bytes, or UTF-16 units when wide.
void TapeTexteSaisie(DocumentPartition* doc, int32_t kind, ContexteSaisieLigne* c, const void* text,
                     int32_t count, bool wide);
void RemplaceLigneTexte(PorteeHandle staff, int32_t kind, const char* utf8, int32_t length);

// Clipboard data of a text line: the text and the optional classic 'styl' runs (big-endian
// count, 20-byte runs). False, the context unchanged, for data refused whole (a 'utxt' of
// odd length).
bool ColleDonneesSaisie(int32_t kind, ContexteSaisieLigne* c, const char* text, int32_t textLength,
                        bool utf16, const char* styl, int32_t stylLength);

// Geometry, caret and drawing.
void CalculeRectLigneSaisie(ContexteSaisieLigne* c);
void CaractereVersPosition(int32_t kind, ContexteSaisieLigne* c, int32_t offset, Point* out);
int32_t PositionVersCaractere(int32_t kind, ContexteSaisieLigne* c, int32_t x);
void DessineCurseurSaisie(int32_t kind, ContexteSaisieLigne* c);
void DessineChampSaisie(int32_t kind, ContexteSaisieLigne* c);
void CliqueChampSaisie(Point click, int32_t kind, ContexteSaisieLigne* c, bool extend, int16_t buttons);
// The note slot of the line under a window point (x its score x): bar, pass, note index, the
// slot's rectangle and, when asked (256 bytes), the chord name of that note.
bool GetSyllabeAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t kind, Point point, int32_t x, int16_t* bar,
                       int16_t* pass, int16_t* note, Rect* rect, char* chordName);

// Widening: the factor the syllable widths need over the items (1.0 when they fit), and a
// bar's stored width times that factor, within 20..6000.
float FacteurSyllabes(uint8_t alignment, const ItemSaisie* items, const int32_t* widths, int32_t n,
                      int32_t barWidth);
int16_t LargeurElargie(int16_t stored, float factor);
bool ElargitMesureSyllabes(ContexteSaisieLigne* c, int32_t kind);
