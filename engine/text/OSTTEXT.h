// Text blocks of a staff: free texts, the entries of the sung-lyrics line (one per
// bar and pass) and of the chord-name line, and their upkeep under bar edits and
// staff size changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/core/IxelTypes.h"

enum : int32_t {
  BlocTexteLibre = 0,
  BlocTexteParoles = 1,   // sung-lyrics line
  BlocTexteAccords = 2,   // chord-name line
};

#pragma pack(push, 1)
struct BlocTexte {
  int32_t debut;            // first tick covered
  int32_t fin;              // last tick covered
  int32_t haut;             // top of the box, 72-dpi units from the kind's origin
  int32_t bas;              // bottom
  int16_t decalageGauche;   // free texts: left edge from the x of `debut`
  int16_t decalageDroit;    // free texts: right edge from the x of `fin`
  int32_t type;             // BlocTexteLibre, BlocTexteParoles, BlocTexteAccords
  TextStyleRecord style;    // face bit 7: transparent
  int16_t angle;            // degrees
  uint8_t selectionne;
  int32_t placement;        // 0 placed; 1 its pass maps to no lyric line; 2 out of frames
  int16_t passage;          // sung-lyrics entries: the pass of the bar
  Handle texte;             // styled text, zero-terminated ('T253')
  int32_t vue;              // 0 every view, -1 main, -2 views of its staff, -3 all but main, > 0 one view
  int32_t ancrage;          // anchor while bars are edited
  int32_t decalageAncrage;
  uint8_t reserve[2];
};
#pragma pack(pop)
static_assert(sizeof(BlocTexte) == 68);

// Block n of the staff, null outside the list (valid until the list changes).
BlocTexte* GetBlocTexte(PorteeHandle staff, int16_t n);

// Creation and change.
int16_t SetTextBlock(PorteeHandle staff, int16_t n, const BlocTexte* block, const char* text);
int16_t AjouteBlocTexteDefaut(PorteeHandle staff, int32_t kind, int32_t top, int32_t start,
                              int32_t end, const char* text);
int16_t InsertTextBlock(PorteeHandle staff, int16_t bar, int16_t pass, int32_t kind,
                        const char* text, const TextStyleRecord* style);
// As InsertTextBlock on the entry already found at index n (-1 none) of that bar and pass.
int16_t InsertTextBlockIndex(PorteeHandle staff, int16_t n, int16_t bar, int16_t pass, int32_t kind,
                             const char* text, const TextStyleRecord* style);
// As InsertTextBlock, the text first converted from `encoding` to UTF-8.
int16_t InsertTextBlockEncoded(PorteeHandle staff, int16_t bar, int16_t pass, int32_t kind,
                               const char* text, const TextStyleRecord* style, uint8_t encoding);
int16_t InsertTextBlockWithFont(PorteeHandle staff, const char* text, int16_t font, int16_t size,
                                uint8_t face, int32_t start, int16_t angle, int32_t top);
// The text dialog on block n; on confirmation the block takes the text, style, angle,
// transparency and view, and the style becomes the staff's last text style.
bool EditeBlocTexte(PartitionHandle score, PorteeHandle staff, int16_t n);

// Deletion and upkeep.
void DeleteTextBlock(PorteeHandle staff, int16_t n);
void DeleteTextBlockByKey(PorteeHandle staff, int32_t kind);
void SupprimeTextesVides(PorteeHandle staff);
void DisposeTextBlocks(PorteeHandle staff);
void TrieBlocsTexte(PorteeHandle staff);
int16_t NbBlocsTexteDeType(PorteeHandle staff, int32_t kind);
bool AUnBlocTexte(PartitionHandle score);

// Entries by bar and pass; an unknown entry gives an empty result.
const char* GetTextBlockData(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass,
                             TextStyleRecord* style);
// The text and style of block n, as GetTextBlockData gives them for its bar and pass.
const char* GetTextBlockDataIndex(PorteeHandle staff, int16_t n, TextStyleRecord* style);
void GetTextBlockPlainIndex(PorteeHandle staff, int16_t n, char* buffer, TextStyleRecord* style);
void GetTextBlockPlain(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass, char* buffer,
                       TextStyleRecord* style);
void GetTexteBrutEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass,
                                   char* buffer, TextStyleRecord* style);
// The plain part converted to `encoding`, at most size - 1 bytes.
void GetTexteEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass,
                               char* buffer, int32_t size, uint8_t encoding);
// The whole stored text of the sung-lyrics entry (buffer of 512 bytes).
void GetTexteLigneParoles(PorteeHandle staff, int16_t bar, int16_t pass, char* buffer);
// A new style record of the entry's text (TEDisposeStyle frees it); null for none or plain text.
TEStyleRecordHandle GetStyleEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar,
                                              int16_t pass);
// The same for text block n (-1: none).
TEStyleRecordHandle GetStyleEntreeTexteIndex(PorteeHandle staff, int16_t n);

// Passes of the sung-lyrics entries from their lines.
void MajPassagesTextes(PorteeHandle staff);
void MajPassagesTextesPartition(PartitionHandle score);

// Bars inserted and deleted, time ranges removed, staff size changes.
void DecaleTextesMesures(PorteeHandle staff, int16_t bar, int16_t count, int32_t duration);
void SupprimeTextesMesures(PorteeHandle staff, int16_t bar, int16_t count);
void SupprimePlageTempsTextes(PorteeHandle staff, int32_t from, int32_t to, bool keep);
void EchelleBlocsTexte(PorteeHandle staff, float factor);
// Around a bar change: every free text's start becomes an anchor (the event there when
// `parEvenement`) and back; the end follows the start.
void PreserveAncragesTextes(PartitionHandle score, int16_t parEvenement);
void RestaureAncragesTextes(PartitionHandle score, int16_t parEvenement);

void SetEtatSelectTexte(PorteeHandle staff, int16_t n, uint8_t state);

// Multiplies the start and end times of the staff's text blocks, lyrics lines excepted, by
// the factor.
void EchelleTempsBlocsTexte(PorteeHandle staff, float factor);

// Copy (tag 'dpt1') of the staff's text-block list, each entry's handle copied (tag 'dpt2').
Handle DupliqueBlocsTexte(PorteeHandle staff);
// Sort order of text blocks: start, then top, then bottom, then position (a, b indexes).
int32_t CompareBlocsTexte(PorteeHandle staff, int16_t a, int16_t b);
// Index of a new free text block holding a copy of the text (zeroed, view -2).
int16_t AjouteBlocTexte(PorteeHandle staff, const char* text);
// Index of the entry of text line `kind` whose box holds the middle of the bar at the
// pass's row; -1 when none.
int16_t TrouveEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass);
// The entries of one text line sorted by start, for lookups over many bars while the blocks
// stay unchanged; the lookup gives what TrouveEntreeTexteMesure gives.
struct IndexTexteMesures {
  PorteeHandle staff = nullptr;
  int32_t kind = 0;
  std::vector<int16_t> blocs;   // by start, then index
  std::vector<int32_t> finMax;  // largest end up to each place of blocs
};
void PrepareIndexTexteMesures(PorteeHandle staff, int32_t kind, IndexTexteMesures* index);
int16_t TrouveEntreeTexteMesure(const IndexTexteMesures& index, int16_t bar, int16_t pass);
// GetTextBlockData through the prepared lookup.
const char* GetTextBlockData(const IndexTexteMesures& index, int16_t bar, int16_t pass, TextStyleRecord* style);
// The text-block table: replacing a block's text, the count, and a block against a range.
void SetTexteBloc(PorteeHandle staff, int16_t index, const char* text);
int16_t NbBlocsTexte(PorteeHandle staff);
// True when the block starts or ends in [from, to], or spans from (from before to).
bool PlageRencontre(int32_t start, int32_t end, int32_t from, int32_t to);
bool BlocTexteDansPlage(PorteeHandle staff, int16_t index, int32_t from, int32_t to);
