/*
 * Lays out, draws and hit-tests a palette of two columns, tool icons and track swatches, for a
 * group of piano-roll staves. Any staff of the group may be passed to the public functions, which
 * go to the group head for the size, the position and the image. RectMicroIcone is the one source
 * of cell positions, shared by drawing, invalidation and mouse lookup, so these stay in step. The
 * drawn palette is kept in the head's groupPort and reused until it is released; a change in what
 * the cells show must therefore go through one of the invalidating functions.
 */
#include "engine/drawing/PaletteMicroIcones.h"

#include <algorithm>

#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Groupes.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelAlpha.h"

// The row number is the cell number, so reordering rows moves the icons on screen. The picture of
// codes 101 and 102 is chosen in IconeCellule instead, and codes 103 and 10 have their own
// highlight rule in Surligne.
const IconeMicroPalette TableIconesMicroPalette[NbIconesMicroPalette] = {
    {1, 169, 25},    {4, 170, 27},    {2, 171, 26},    {3, 172, 180},   {17, 186, 311},
    {5, 173, 28},    {103, 213, 313}, {11, 174, 314},  {10, 212, 299},  {14, 209, 304},
    {22, 180, 300},  {23, 181, 301},  {101, 184, 302}, {100, 182, 303}, {102, 183, 306},
};

namespace {

DocumentPartition* DocumentDe(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  return score != nullptr ? (*score)->document : nullptr;
}

// Rect holds 16-bit coordinates. Clamping keeps a far-off cell far off: 40000 becomes 32767, where
// a plain cast would wrap it to -25536.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The picture of a tool icon in its state.
int16_t IconeCellule(PorteeHandle tete, int16_t cell) {
  const IconeMicroPalette& i = TableIconesMicroPalette[cell];
  if (i.code == 101) return (*tete)->pianoRoll.rollFreeTime ? 184 : 185;
  if (i.code == 102) return NbPorteesGroupe(tete) <= 1 ? 194 : 183;
  return i.icone;
}

// Codes 103 and 10 follow a state of their own; the others light up when they equal the current
// tool. While the Divers palette has a choice the tool is 10, so no edit mode is lit beside it.
bool Surligne(PorteeHandle tete, int16_t cell, int16_t outil) {
  const int16_t code = TableIconesMicroPalette[cell].code;
  if (code == 103) return (*tete)->valueView == 1;
  if (code == 10) return RappelsSouris().choixDivers() != 0;
  return code == outil;
}

// Track 0 is the head itself. A j past the end of the group gives null, which the caller skips.
PorteeHandle PisteDuGroupe(PorteeHandle tete, int32_t j) {
  PorteeHandle s = tete;
  for (int32_t k = 0; k < j && s != nullptr; ++k) s = GetPorteeSuivanteGroupe(s);
  return s;
}

// Each cell drawn into the image, moved to its coordinates.
void DessineCellules(PorteeHandle tete, const Rect& palette, int16_t taille) {
  const int16_t outil = OutilCourantMicroIcones();
  const int32_t n = NbPorteesGroupe(tete);
  for (int16_t cell = 0; cell < NbIconesMicroPalette + n; ++cell) {
    Rect r;
    RectMicroIcone(tete, cell, taille, &r);
    // Cell rectangles are in window coordinates while the image starts at (0, 0), so the palette's
    // corner is taken off.
    OffsetRect(&r, static_cast<int16_t>(-palette.left), static_cast<int16_t>(-palette.top));
    ForeColor(kWhiteColor);
    PaintRect(&r);
    if (cell < NbIconesMicroPalette) {
      DessineBouton(&r, IconeCellule(tete, cell), Surligne(tete, cell, outil), true);
      ForeColor(kBlackColor);
      FrameRect(&r);
      continue;
    }
    PorteeHandle piste = PisteDuGroupe(tete, cell - NbIconesMicroPalette);
    if (piste == nullptr) continue;
    DessineFondBouton(&r, (*piste)->groupRole == RoleGroupeActif);
    Rect ovale = r;
    // The swatch keeps a margin of 4 on each side: a cell of 20 pixels leaves an oval of 12.
    InsetRect(&ovale, 4, 4);
    RGBForeColor(&(*piste)->pianoRoll.trackColour.color);
    PaintOval(&ovale);
    ForeColor(kBlackColor);
  }
}

PortRecord* ImagePalette(PorteeHandle tete, const Rect& palette) {
  // A kept image is returned as it is, without comparing its size or content with the present
  // state. The head owns it, so callers must not dispose it.
  if ((*tete)->groupPort != nullptr) return static_cast<PortRecord*>((*tete)->groupPort);
  const int16_t w = static_cast<int16_t>(palette.right - palette.left);
  const int16_t h = static_cast<int16_t>(palette.bottom - palette.top);
  if (w <= 0 || h <= 0) return nullptr;
  PortRecord* image = NewOffscreenPortDisplayScale(w, h, 32);
  if (image == nullptr) return nullptr;
  // The image starts wholly clear because the two columns can differ in length; where the shorter
  // one has no cell, the score shows through when DrawMicroIconPalette copies with alpha.
  FillAlphaChannel(image, 0);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(image);
  DessineCellules(tete, palette, TailleMicroIcones(tete));
  SetPort(avant);
  (*tete)->groupPort = image;
  return image;
}

}  // namespace

int16_t TailleCelluleMicroIcones(int32_t hauteur, int32_t n) {
  if (n < 1) n = 1;
  // Height 300 with 4 tracks gives min(75, 20) = 20, and with 30 tracks min(10, 20) = 10. Height
  // 60 with 1 track gives 4, raised to 8, so on a low staff the icon column is taller than the
  // staff.
  return static_cast<int16_t>(std::clamp(std::min(hauteur / n, hauteur / 15), 8, 32));
}

int16_t TailleMicroIcones(PorteeHandle staff) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) return 8;
  const int32_t n = (*tete)->groupRole == RoleGroupeAucun ? 1 : NbPorteesGroupe(tete);
  return TailleCelluleMicroIcones((*tete)->frame.bottom - (*tete)->frame.top, n);
}

// Both columns stand left of xBornes, icons outside and swatches next to it, moved further left by
// the keyboard's width when that is shown. Without a group head the rectangle is empty.
void RectMicroIcone(PorteeHandle staff, int16_t cell, int16_t size, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr || *tete == nullptr) return;
  const int32_t n = (*tete)->groupRole == RoleGroupeAucun ? 1 : NbPorteesGroupe(tete);
  const int32_t k = (*tete)->pianoRoll.rollShowKeyboard ? DocToScreen(48) : 0;
  const int32_t x = GeometriePoigneesPlage(tete).xBornes;
  DocumentPartition* doc = DocumentDe(tete);
  const int32_t regle = doc != nullptr ? HauteurRegle(doc) : 0;
  int32_t base = 0;
  float interligne = 0;
  LigneBasePianoRoll(tete, &base, &interligne);
  int32_t left, top;
  if (cell < NbIconesMicroPalette) {
    left = x - 2 * size - k;
    // Seven cells lie above the base line, so cell 7, the middle one of 15, starts on it. With
    // base 200 and size 20 the column starts at 60. If that falls above the ruler's height, the
    // whole column slides down and keeps its spacing.
    top = std::max(regle, base - 7 * size) + cell * size;
  } else {
    left = x - size - k;
    top = std::max(regle, base - size * (n / 2)) + (cell - NbIconesMicroPalette) * size;
  }
  *out = Rect{C16(top), C16(left), C16(top + size), C16(left + size)};
}

void RectPaletteMicroIcones(PorteeHandle staff, Rect* out) {
  if (out == nullptr) return;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  const int16_t s = TailleMicroIcones(staff);
  const int32_t n = tete != nullptr && (*tete)->groupRole != RoleGroupeAucun ? NbPorteesGroupe(tete) : 1;
  Rect r, u;
  RectMicroIcone(staff, 0, s, &u);
  // The columns are straight, so their first and last cells are enough to span the whole palette.
  for (int16_t cell : {int16_t(NbIconesMicroPalette - 1), NbIconesMicroPalette,
                       static_cast<int16_t>(NbIconesMicroPalette + n - 1)}) {
    RectMicroIcone(staff, cell, s, &r);
    UnionRect(&u, &r, &u);
  }
  *out = u;
}

int16_t CelluleMicroIconeAuPoint(PorteeHandle staff, Point pt) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr || !(*tete)->pianoRoll.rollShowPalette) return -1;
  const int16_t s = TailleMicroIcones(tete);
  const int32_t n = (*tete)->groupRole != RoleGroupeAucun ? NbPorteesGroupe(tete) : 1;
  // The rectangles are worked out afresh, so the lookup doesn't depend on the palette having been
  // drawn.
  for (int16_t cell = 0; cell < NbIconesMicroPalette + n; ++cell) {
    Rect r;
    RectMicroIcone(tete, cell, s, &r);
    if (PtInRect(pt, &r)) return cell;
  }
  return -1;
}

int16_t ChercheMicroIconeAuPoint(DocumentPartition* doc, Point pt, PorteeHandle* staff) {
  if (staff != nullptr) *staff = nullptr;
  if (doc == nullptr || doc->currentScore == nullptr || IsDocVueMode1(doc)) return -1;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // Testing heads alone looks at a group once, although all its staves are in the score's list.
    if (s == nullptr || (*s)->kind != TypePorteePianoRoll || GetTeteGroupePortee(s) != s) continue;
    const int16_t cell = CelluleMicroIconeAuPoint(s, pt);
    if (cell < 0) continue;
    if (staff != nullptr) *staff = s;
    return cell;
  }
  return -1;
}

bool EstSurPaletteMicroIcones(DocumentPartition* doc, Point pt, PorteeHandle* staff) {
  return ChercheMicroIconeAuPoint(doc, pt, staff) >= 0;
}

int16_t OutilCourantMicroIcones() {
  return RappelsSouris().choixDivers() != 0 ? int16_t{10} : RappelsSouris().modeEdition();
}

void DrawMicroIconPalette(PorteeHandle staff) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr || *tete == nullptr || !(*tete)->pianoRoll.rollShowPalette) return;
  DocumentPartition* doc = DocumentDe(tete);
  if (doc == nullptr || IsDocVueMode1(doc)) return;
  // A palette marked to stay still is not redrawn while its own document plays;
  // RedessinePalettesFinLecture gets past this test by clearing the mark for a moment.
  if ((*tete)->pianoRoll.rollStillWhilePlaying && RappelsSuiviLecture().documentJoue() == doc) return;
  Rect palette;
  RectPaletteMicroIcones(tete, &palette);
  PortRecord* image = ImagePalette(tete, palette);
  if (image == nullptr) return;
  RgnHandle clip = NewRgn();
  GetClip(clip);
  const Rect cadre = (*tete)->frame;
  // The palette is cut to the head's frame, and the caller's clip is restored after the copy.
  ClipRect(&cadre);
  Rect source{0, 0, static_cast<int16_t>(palette.bottom - palette.top), static_cast<int16_t>(palette.right - palette.left)};
  CopieImage(image, &source, &palette, true);
  SetClip(clip);
  DisposeRgn(clip);
}

void OublieCacheMicroIcones(PorteeHandle staff) { LiberePortGroupe(staff); }

// The image is dropped before the area is invalidated, so the redraw builds a new one instead of
// copying the old. The image goes even when the document has no window.
void InvalidePaletteMicroIcones(PorteeHandle staff) {
  OublieCacheMicroIcones(staff);
  PorteeHandle tete = GetTeteGroupePortee(staff);
  DocumentPartition* doc = tete != nullptr ? DocumentDe(tete) : nullptr;
  if (doc == nullptr || doc->window == nullptr) return;
  Rect r;
  RectPaletteMicroIcones(tete, &r);
  InvalPortRect(&doc->window->window.port, &r);
}

void InvalidePalettesMicroIconesDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s != nullptr && (*s)->kind == TypePorteePianoRoll && (*s)->pianoRoll.rollShowPalette)
      InvalidePaletteMicroIcones(s);
  }
}

void RedessinePalettesFinLecture(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || doc->window == nullptr) return;
  PartitionHandle score = doc->currentScore;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&doc->window->window.port);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || (*s)->kind != TypePorteePianoRoll || !(*s)->pianoRoll.rollStillWhilePlaying) continue;
    (*s)->pianoRoll.rollStillWhilePlaying = 0;
    DrawMicroIconPalette(s);
    (*s)->pianoRoll.rollStillWhilePlaying = 1;
  }
  SetPort(avant);
}
