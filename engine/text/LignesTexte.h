// A staff's two text lines (sung lyrics, kind 1; chord names, kind 2): drawing the text of a
// block, the rows and their hit tests, headers and guides, row heights and restyling.
#pragma once

#include <cstdint>

#include "engine/score/LigneTextePortee.h"
#include "engine/score/PorteeOps.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/core/IxelTypes.h"

struct TextStyleRecord;

// Connector flags of DessineTiretsParoles.
enum : int16_t {
  kConnecteurTiret = 1,
  kConnecteurExtension = 2,
  kConnecteurSeul = 4,
  kConnecteurJusquaSuivante = 8,
};

// A hyphen run between x1 and x2 or (flag 2) an extender from x1 to x3, on baseline y.
void DessineTiretsParoles(int32_t x1, int32_t x2, int32_t x3, int32_t y, int16_t flags, int32_t raise,
                          int32_t minimumGap, int32_t margin);

// Draws the staff's sung-lyrics entries that touch [from, to] through its lyrics line, each
// under its bar's notes at the bar table's x moved by xOffset (the staff drawing's offset), the
// clip on the port as it is. False, drawing nothing, when the staff has no lyrics line.
bool DessineParolesPortee(PorteeHandle staff, const Rect* clip, int32_t from, int32_t to, int32_t xOffset);
// One bar's chord-name entry, each name over its note as the staff draws the notes (the view's
// bar table, screen units), in the row its box gives below the chord-name line.
bool DessineNomsAccordsBloc(PorteeHandle staff, const BlocTexte& b, const Rect* clip, int32_t xOffset);
// Draws the text of one block of a text line under the staff's notes of the measure.
void DessineTexteLigneMesure(PorteeHandle staff, LigneTextePortee* line, int16_t measure, const Rect* block,
                             const char* text, const TextStyleRecord* style, bool raw,
                             void (*perNote)(PorteeHandle staff, int16_t note, int16_t x, int16_t y));

// Syllable separators: blank and '_', and '-' on the lyrics line (mode 1).
bool IsSeparateurSyllabe(int32_t mode, char c);
// Width in the current font of the text's first syllable; brackets and line breaks skipped.
int32_t LargeurSyllabe(int32_t mode, const char* text, bool utf8);
int32_t DecalageAlignementSyllabe(PorteeHandle staff, int32_t kind, const char* text);
void AppliqueStyleLigne(PorteeHandle staff, const StyleTexte* style);
// Byte length of the first character, copied with a terminator into out when given.
int32_t LongueurCaractere(const char* text, char* out, bool utf8);
int32_t DebutCaracterePrecedent(const char* text, int32_t offset, bool utf8);
// "RRGGBB" in hexadecimal into the high bytes of the components.
void LitCouleurHexa(const char* text, RGBColor* out);

// The screen offset below the staff frame's top at which the line's rows are drawn (kind 1 the
// lyrics, 2 the chord names): where clicks and the in-place field find them.
int32_t OrigineLigneTexte(PorteeHandle staff, int32_t kind);
// Measure and pass (lyrics) under a point of the scrolled view; -1 both without the line.
void LigneMesureAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t kind, int32_t y, int32_t x,
                        int16_t* measure, int16_t* pass);
// The same giving the row itself.
void LigneRangAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t kind, int32_t y, int32_t x,
                      int16_t* measure, int16_t* row);

// On a page: 2 when the point is on the chord line's header of one of the staff's systems, 1 on
// the lyrics line's, 0 otherwise; out receives the header's area.
int32_t EnteteLigneAuPointPage(PorteeHandle staff, Point pt, Rect* out);
// From the given staff along its chain, the first whose line header holds the point (on a
// page through the page layout, else the header rectangles last drawn, lyrics line first);
// the staff goes back in *staff.
bool ChercheEnteteLigne(DocumentPartition* doc, PorteeHandle* staff, Point pt);
// On a page with the edit icons shown: the lyrics header's 12 x 16 button (its top left) of the
// first staff along the chain from *staff that holds the point; the staff goes back in *staff.
bool ChercheBoutonEnteteParoles(DocumentPartition* doc, PorteeHandle* staff, Point pt);
// The staff whose text line of the kind (1 lyrics, 2 chord names), present, shown and not
// greyed, lies under the point: on a page in the system under it (its placement copied when
// asked), in the other views among the staves at the point's height first, then all. The
// staff's screen rectangle goes in staffRect when asked.
bool TrouveLigneTexteAuPoint(DocumentPartition* doc, int32_t kind, PorteeHandle* staff, Point pt,
                             struct LignePorteeMiseEnPage* placement, Rect* staffRect);
// The offset of a text line (1 lyrics, 2 chord names) below the top of the staff's line in a
// page system, as that system draws it.
int32_t OrigineLigneTextePlacee(PorteeHandle staff, int32_t kind, const struct LignePorteeMiseEnPage& placement);
// On a page: the point on the text line of a system (letter 'P' lyrics, 'A' chord names) moved
// to the same place from the staff's own line, as the row lookups read it. False, the point
// unchanged, elsewhere.
bool AjustePointLigneTexte(DocumentPartition* doc, char letter, Point* pt);
// The header under the point edited in the text dialog (message 437): a changed text (at most
// 255 characters) or style is stored and the score area redrawn. False when no header is there.
bool EditeEnteteLigne(DocumentPartition* doc, PorteeHandle staff, Point pt);

void DessineEnteteLigne(PorteeHandle staff, int32_t x, int32_t y, int32_t kind);
// The line's header where the staff's lines begin (on a page at its system's left).
void DessineEnteteLignePortee(PorteeHandle staff, int32_t kind);
// The grey row guides of the lyrics and chord lines across r (r's top the staff's top), for
// the lines shown with their always-show flag or with the control handles.
void DessineGuidesParoles(PorteeHandle staff, const Rect* r);
// The row guides, then the headers of the lines the staff does not hide.
void DessineGuidesLignes(PorteeHandle staff, const Rect* r);
// The bar line at x continued through the guided lines' rows.
void DessineBarreLignesTexte(PorteeHandle staff, int32_t x);

// Row height of the line (0 when absent); stores it with the baseline offset.
int16_t CalculeHauteurLigneParoles(PorteeHandle staff, int32_t kind);
// Re-places the line's blocks on their rows at the new height; copy: they take its style.
void ReplaceBlocsLigneParoles(PorteeHandle staff, int32_t kind, bool copy);
// BasculeChantPortee, switching the sung mode: engine/editing/LignesParoles.h.
