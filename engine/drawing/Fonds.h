// Painting helpers: erasing, dimming and tinting rectangles, pattern and picture fills,
// document backgrounds, bevelled frames, placards, colour swatches and gradients.
#pragma once

#include <cstdint>

// OptionCouleur, a colour option of a dialog: used or not, and its colour.
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct DialogRecord;
struct PortRecord;
struct ObjetGraphique;


void EffaceRectBlanc(const Rect* r);
void EffaceRectCouleur(const Rect* r, uint16_t red, uint16_t green, uint16_t blue);
void MetFondDialogue();
void EffaceRectFondDialogue(const Rect* r);
void EffaceRectFondDialogueBis(const Rect* r);
void GriseRect(const Rect* r);
void GriseRectFond(const Rect* r);
void EclaircitRect(const Rect* r, const RGBColor* weight);
void TeinteRect(const Rect* r, const RGBColor* colour);
void TeinteRectSurlignage(const Rect* r);
void TeinteRectPacked(const Rect* r, uint32_t packed);
// Fills r with pixel pattern id, tiled from the document point (x, y); white without one.
void RemplitRectMotif(int16_t x, int16_t y, const Rect* r, int16_t patternId);
// Tiles r with picture id (cached 4 x 4 times, 16 pictures kept); the offscreen used or null.
PortRecord* RemplitMotifPicture(int16_t pictureId, int16_t x, int16_t y, const Rect* r);
// Fills r: disabled, erased (with the colour as background when given); with a picture, tiled
// from (x, y) with its rendering at natural size, made into the slot on first use; otherwise the
// pattern (id below 2000) or picture id. The colours stay. The picture's offscreen, else null.
PortRecord* RemplitFond(bool enabled, ObjetGraphique* picture, PortRecord** slot, int16_t patternId,
                        const RGBColor* colour, int16_t x, int16_t y, const Rect* r);
// With the preference's background set: the document's chosen picture (on the group's first
// pane), else the preference's pattern or picture; without it the page colour.
void PeintFondDocument(DocumentPartition* pane, int16_t x, int16_t y, const Rect* r);
// The user picks a picture file as the document's background (kept by the document file too):
// the previous one and its rendering go, every pane is redrawn and the document made active
// again. False when cancelled.
bool ChoisitFondDocument(DocumentPartition* pane);
// Frees the document's background picture and its rendering.
void LibereFondDocument(DocumentPartition* pane);
// The document loses its background picture, the file's copy too; every pane is redrawn and the
// document made active again.
void SupprimeFondDocument(DocumentPartition* pane);
void RemplitFondDocument(DocumentPartition* pane, int16_t x, int16_t y, const Rect* r);
void DegradeHorizontal(const Rect* r, const RGBColor* left, const RGBColor* right);
void DessineCadre3D(const Rect* r, bool inset);
void DessinePlacard(const Rect* r);
void DessinePlacardFond(const Rect* r);
void DessineFlecheBas(const Rect* r);
// Erases the rectangle with the colour as background; the background colour stays.
void EffaceAvec(const Rect* r, const RGBColor* c);
// DessineCadreItem, DessineCadreItemCouleur, the colour swatches of dialog items:
// engine/dialoghelpers/ItemsDialogue.h.
void CouleurPaletteOption(int16_t n, OptionCouleur* option);
// The picture id the slot of the background cache holds (0 when empty), for n 0 to 15.
int16_t GetIdCachePictureFond(int16_t n);
