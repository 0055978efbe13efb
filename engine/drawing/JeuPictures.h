// Picture sets: the numbered pictures of the Icons folders held as saved offscreen images,
// drawn as icons and button faces; indexed icons and colour dots.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPictures.h"

struct PortRecord;
struct MenuRecord;

enum : int32_t { kPictureCicn = 0, kPicturePICT = 1, kPictureBMP = 2, kPicturePNG = 3 };

struct EntreePicture {
  int16_t id;
  int16_t scale;  // display scale the picture is made for
  Rect bounds;
  int32_t format;
  Handle image;   // SaveOffscreenToHandle, tag 'poff'
};
static_assert(sizeof(EntreePicture) == 24);

// A set is a handle of EntreePicture entries (tag 'extr', or 'jeui' when "Common" gave none).
typedef Handle JeuPictures;

// A picture file: "FPCT" files whole, others without their first 512 bytes when they parse.
PicHandle ChargeFichierPicture(const char* path);
PicHandle ChargeFichierPictureSet(const char* path);
// Adds the numbered pictures of the folder (full path, or a name in the current folder);
// ids 129 to 132 only with backgrounds, others only with others. Returns the set.
JeuPictures ChargeDossierPictures(const char* folder, JeuPictures set, bool others,
                                  bool backgrounds);
JeuPictures ChargeJeuPictures(const char* iconSet, const char* backgroundSet);
void RechargePictures();
void RechargeJeuPictures();
// Makes the set current; returns the previous one.
JeuPictures InstallePictures(JeuPictures set);
void LiberePictures();
int32_t NbPictures();
int16_t GetIdPicture(int32_t n);
// The last entry of the id made for the scale, else the first of the id; -1 when none.
int32_t IndexPicture(int16_t id, int16_t scale);
JeuPictures GetJeuPictures();
bool FondsBoutonsDisponibles();

// Sub-folders of the install and user Icons folders (not "Common") holding background
// pictures (kind 1) or other numbered pictures (kind 0): a handle (tag 'lsic') of pointers
// to full paths ending with '/'.
Handle ListeDossiersPictures(int16_t kind);
int32_t NbDossiersListe(Handle list);
const char* GetDossierListe(Handle list, int32_t n);
void LibereListeDossiers(Handle list);

void DessinePictureOpacite(const Rect* r, int16_t id, bool inRect, int16_t opacity,
                           int16_t saturation);
void DessinePicture(const Rect* r, int16_t id, bool inRect);
void DessineFondBouton(const Rect* r, bool pressed);
void DessineBouton(const Rect* r, int16_t icon, bool pressed, bool enabled);
// A button face the size of colour icon id with its top-left at (x, y), the icon's picture in
// it; nothing when the icon is missing.
void DessineBoutonIconeId(int16_t id, int16_t x, int16_t y);
void DessineIcone32(int16_t id, int16_t x, int16_t y);
void DessineIcone32Grise(int16_t id, int16_t x, int16_t y, bool faded);
void DessinePicture32(int16_t id, int16_t x, int16_t y);
void AjouteMenuIconePicture(MenuRecord* menu, int16_t item, int16_t id);

// A size x size transparent offscreen at the display scale holding a disc of the colour.
PortRecord* NouvelOffscreenPastille(int16_t size, const RGBColor* colour);
// palette: 256 entries of red, green, blue high bytes and a filled byte; pixels: indices.
void DessineImageIndexee(int16_t width, int16_t height, const uint8_t* palette,
                         const uint8_t* pixels, const Rect* r, int16_t opacity);
void DessineImageIndexeeAssombrie(int16_t width, int16_t height, const uint8_t* palette,
                                  const uint8_t* pixels, const Rect* r);

// Level 0: DessineBouton; otherwise the button seen through a grey of 65535 - level.
void DessineBoutonTranslucide(const Rect* r, int16_t icon, bool pressed, bool enabled,
                              uint16_t level);
void DessineFondTranslucide(const Rect* r, uint16_t level);
// Soft shadows of a rectangle and of a bitmap's set bits, at (x, y) plus their bounds.
void OmbreRect(const Rect* r, int16_t x, int16_t y, int16_t blur, int16_t opacity);
struct BitMap;
void OmbreMasque(const BitMap* bits, int16_t x, int16_t y, int16_t blur, int16_t opacity,
                 int16_t dx, int16_t dy);
