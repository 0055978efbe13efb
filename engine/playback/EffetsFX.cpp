/*
 * Keeps the effect objects of a staff's list: appends them, reads and writes them on a stream,
 * places, finds and draws them, and lays presets on imported staves. NbFX bounds the list and
 * GetFX returns a pointer into its block, so fetch it again after adding or removing an object.
 * Positions are stored as ticks across and points down from the staff, plus a small shift in
 * points for each side edge. GetRectFX turns them into view units for hit testing, window areas
 * and drawing; SetRectFX does the reverse.
 */
#include "engine/playback/EffetsFX.h"
#include "engine/playback/SelectionFX.h"

#include <algorithm>
#include <cstring>

#include "engine/playback/ReglagesFx.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/RegionsTemps.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

void LitParamFx(Handle settings, ParamFx* block) { LitBlocParamFx(settings, block); }

int16_t AjouteFXListe(int16_t* count, Handle* list) {
  return AjouteEntreeListe(list, count, static_cast<int32_t>(sizeof(ObjetFX)), FourCC("TFx1"));
}

namespace {

// The preset read into a cleared record (keys it leaves out stay 0) and laid on the staff as
// a hidden object over the first 215000 ticks. The name is only compared with the names of
// the effects folder's files, never opened as a path.
void AppliquePreset(PorteeHandle staff, const char* nom) {
  ObjetFX travail;
  std::memset(static_cast<void*>(&travail), 0, sizeof travail);
  char dossier[kIxelPathBufferSize] = "";
  // VaDossierFXs changes the current folder, so the old one is noted here and, when it could be
  // read, put back before any return.
  const bool garde = GetCurrentFolderPath(dossier) != 0;
  bool lu = false;
  if (VaDossierFXs() == noErr) lu = ChercheEtLitPresetFx(nom, &travail);
  if (garde) SetCurrentFolderPathOrID(dossier, 0);
  // The list grows only after a successful read, so a missing or unreadable preset leaves the
  // staff as it was.
  if (!lu) return;
  const int16_t n = AjouteFX(staff);
  if (n < 0) return;
  travail.AreaLeft = 0;
  travail.AreaRight = 215000;
  travail.AreaTop = -59;
  travail.AreaBottom = -27;
  travail.shown = 0;
  *GetFX(staff, n) = travail;
}

// The preset's file name with the extension "fx".
void NomPreset(const char* texte, size_t taille, char* out, size_t capacite) {
  // Stops at taille because the resource text need not end in a zero, and keeps 4 bytes for ".fx"
  // and the terminator: a 256-byte buffer takes at most 252 characters.
  size_t n = 0;
  while (n < taille && n + 4 < capacite && texte[n] != 0) ++n;
  std::memcpy(out, texte, n);
  out[n] = 0;
  // Only the last extension is replaced: "Hall.v2.txt" gives "Hall.v2.fx".
  if (char* point = std::strrchr(out, '.')) *point = 0;
  std::strcat(out, ".fx");
}

}  // namespace

// Least form: a staff's additional instrument ranges are not looked at (the staff record
//   keeps none).
void AppliqueEffetsImport(PartitionHandle score, bool postTraitement) {
  if (score == nullptr) return;
  const int16_t ref = TrouveFichierRessourceSignale("MidiFx", true);
  // Without the resource file no staff gets a preset, yet the post-processing below is still set.
  if (ref > 0) {
    const int16_t avant = CurResFile();
    for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
      PorteeHandle staff = (*score)->staves[k];
      if (staff == nullptr) continue;
      const int16_t i = (*staff)->instrumentIndex;
      const InstrumentRecord* ins =
          i >= 0 && (*score)->instruments != nullptr && i < (*score)->instrumentCount ? &(*score)->instruments[i] : nullptr;
      // A preset by instrument number goes only to staves that are not sung and whose instrument
      // carries no sound of its own; the others may get the voice reverb.
      if (ins != nullptr && (*staff)->sung == 0 && ins->son == nullptr && ins->sons.modele.NumberOfDigitalSounds == 0) {
        // Get1Resource searches the current resource file alone, so MidiFx is made current for the
        // lookup and the previous file restored at once.
        UseResFile(ref);
        // The number's low 16 bits serve as a signed resource ID: 40000 looks up -25536.
        Handle h = Get1Resource(FourCC("Fxfl"), static_cast<int16_t>(ins->numero & 0xFFFF));
        UseResFile(avant);
        if (h == nullptr || *h == nullptr) continue;
        char nom[256];
        NomPreset(*h, static_cast<size_t>(IxelGetHandleSize(h)), nom, sizeof nom);
        // Released only after NomPreset has copied the text, since h points at the resource
        // itself.
        ReleaseResource(h);
        AppliquePreset(staff, nom);
      } else if (IsScoreKindDocument(staff) && EngineIsVoixParDefautChargee()) {
        AppliquePreset(staff, "Voice reverb.fx");
      }
    }
    CloseResFile(ref);
  }
  if (postTraitement && (*score)->document != nullptr) {
    ReglagesPostTraitement& r = (*score)->document->fichier.postTraitement;
    r.Volume = 64;
    r.IsReverb = 1;
    r.DelayReverb = 100;
    r.DepthReverb = 2830;
    r.IsSurround = 1;
    r.DelaySurround = 15;
    r.DepthSurround = 9999;
    r.IsNoiseRed = 0;
    r.IsBassBoost = 0;
    r.IsAgc = 1;
  }
}

int16_t AjouteFX(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteFXListe(&(*staff)->effectCount, &(*staff)->effects);
}

// ReadObjetFX must take the same fields in the same order under the same version test; a change on
// one side alone shifts everything read after it.
void WriteObjetFX(const ObjetFX* fx) {
  WriteString(fx->Title);
  WriteString(fx->Comments);
  WriteTextStyle(&fx->style);
  const LongRect zone{fx->AreaLeft, fx->AreaRight, fx->AreaTop, fx->AreaBottom};
  WriteRectLong(&zone);
  // Older versions have no place for the edge shifts, so they are dropped on writing and stay 0
  // from the clearing on reading.
  if (GetWriteVersion() >= 2048) {
    WriteShort(fx->decalageGauche);
    WriteShort(fx->decalageDroite);
  }
  WriteCar(fx->shown);
  WriteBlock(fx->iconePixels, sizeof fx->iconePixels);
  WriteBlock(fx->iconeCouleurs, sizeof fx->iconeCouleurs);
  WriteParamFx(&fx->paramFx);
}

bool ReadObjetFX(ObjetFX* fx) {
  std::memset(static_cast<void*>(fx), 0, sizeof *fx);
  ReadString(fx->Title, sizeof fx->Title);
  ReadString(fx->Comments, sizeof fx->Comments);
  ReadTextStyle(&fx->style);
  LongRect zone{};
  ReadRectLong(&zone);
  fx->AreaLeft = zone.left;
  fx->AreaRight = zone.right;
  fx->AreaTop = zone.top;
  fx->AreaBottom = zone.bottom;
  if (GetReadVersion() >= 2048) {
    fx->decalageGauche = ReadShort();
    fx->decalageDroite = ReadShort();
  }
  fx->shown = static_cast<uint8_t>(ReadCar() & 0xFF);
  bool ok = ReadBlock(fx->iconePixels, sizeof fx->iconePixels);
  // The read stands before ok so that the second block is consumed even when the first failed.
  ok = ReadBlock(fx->iconeCouleurs, sizeof fx->iconeCouleurs) && ok;
  ReadParamFx(&fx->paramFx);
  return ok && !GetErreurFlux();
}

// Takes the smaller of the recorded count and what the block holds: a count of 5 over 3 stored
// objects gives 3, a negative one gives 0.
int16_t NbFX(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->effects == nullptr) return 0;
  const int32_t tenus = IxelGetHandleSize((*staff)->effects) / static_cast<int32_t>(sizeof(ObjetFX));
  return static_cast<int16_t>(std::clamp<int32_t>((*staff)->effectCount, 0, tenus));
}

ObjetFX* GetFX(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbFX(staff)) return nullptr;
  return reinterpret_cast<ObjetFX*>(*(*staff)->effects) + n;
}

// Filters the index because SupprimeFX treats a bad one as an internal error.
void DeleteFX(PorteeHandle staff, int16_t n) {
  if (n >= 0 && n < NbFX(staff)) SupprimeFX(staff, n);
}

void SetEtatSelectFX(PorteeHandle staff, int16_t n, uint8_t state) {
  if (ObjetFX* e = GetFX(staff, n)) e->IsSelected = state;
}

void GetRectFX(DocumentPartition*, PorteeHandle staff, int16_t n, LongRect* out) {
  if (out == nullptr) return;
  *out = LongRect{0, 0, 0, 0};
  const ObjetFX* e = GetFX(staff, n);
  if (e == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  out->left = TimeToPixel(score, e->AreaLeft) + PointsToViewUnits(score, e->decalageGauche);
  // Right and bottom are kept at least one unit past left and top, so a valid object never has an
  // empty box.
  out->right = std::max(TimeToPixel(score, e->AreaRight) + PointsToViewUnits(score, e->decalageDroite), out->left + 1);
  out->top = haut + PointsToViewUnits(score, e->AreaTop);
  out->bottom = std::max(haut + PointsToViewUnits(score, e->AreaBottom), out->top + 1);
}

void SetRectFX(PorteeHandle staff, int16_t n, const LongRect* rect) {
  ObjetFX* e = GetFX(staff, n);
  if (e == nullptr || rect == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  auto court = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  e->AreaLeft = std::max(PixelToTime(score, rect->left), 0);
  e->AreaRight = PixelToTime(score, rect->right);
  // The part of each edge that its tick cannot express.
  e->decalageGauche = court(ViewUnitsToPoints(score, rect->left - TimeToPixel(score, e->AreaLeft)));
  // A right edge 3 view units past its tick's position is kept as those 3 units in points, which
  // GetRectFX adds again.
  e->decalageDroite = court(ViewUnitsToPoints(score, rect->right - TimeToPixel(score, e->AreaRight)));
  // At least a sixteenth long (its right edge then on its tick) and 8 points high.
  if (e->AreaRight < e->AreaLeft + 10080) {
    // Left at 20000 and right at 25000 give a right of 30080. The shift measured from the old tick
    // no longer applies.
    e->AreaRight = e->AreaLeft + 10080;
    e->decalageDroite = 0;
  }
  e->AreaTop = ViewUnitsToPoints(score, rect->top - haut);
  e->AreaBottom = std::max(ViewUnitsToPoints(score, rect->bottom - haut), e->AreaTop + 8);
}

bool ZoneFX(DocumentPartition* doc, PorteeHandle staff, int16_t n, int32_t layout, bool inRegion, Handle list) {
  if (doc == nullptr || staff == nullptr || list == nullptr || n < 0 || n >= NbFX(staff)) return false;
  LongRect lr{};
  GetRectFX(doc, staff, n, &lr);
  // The region calls hand back no result here, so success is read from the list's growth.
  const int32_t avant = NbRectsListe(list);
  if (inRegion) {
    if (layout < 0)
      TimeRangeToRegion(doc, &lr, list);
    else
      AddStaffRectToList(doc, staff, layout, &lr, list);
  } else {
    Rect r{};
    if (layout < 0) {
      if (!GetSymbolRect(doc, &lr, &r)) return false;
    } else {
      PointsToTimeRangeRect(doc, staff, layout, &lr, &r);
    }
    AjouteRectListe(&r, list);
  }
  return NbRectsListe(list) > avant;
}

int16_t FXSousSouris(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y, int16_t* part) {
  if (part != nullptr) *part = 0;
  if (staff == nullptr || !(*staff)->shown || (*staff)->fichier.IsHideFXProcessor) return -1;
  const bool poignees = IsPoigneesAffichees((*staff)->score);
  const LongPoint p{x, y};
  // Tests in list order, so among overlapping boxes the lowest index wins.
  for (int16_t i = 0; i < NbFX(staff); ++i) {
    if (!GetFX(staff, i)->shown && !poignees) continue;
    LongRect r{};
    GetRectFX(doc, staff, i, &r);
    if (!PtInLongRect(p, &r)) continue;
    if (part != nullptr) *part = PartieRectSousPoint(p, &r, 3);
    return i;
  }
  return -1;
}

void DessineNomIconeObjet(PorteeHandle staff, const ObjetFX* fx, const Rect* r) {
  if (staff == nullptr || fx == nullptr || r == nullptr) return;
  PartitionHandle score = (*staff)->score;
  if (!fx->shown && !IsPoigneesAffichees(score)) return;
  const int16_t cote = static_cast<int16_t>(DocToScreen(32));
  const Rect icone{r->top, r->left, static_cast<int16_t>(r->top + cote), static_cast<int16_t>(r->left + cote)};
  DessineIconeObjet(fx, &icone);
  TextFont(fx->style.font);
  TextFace(static_cast<int16_t>(fx->style.face & 0x7F));
  TextSize(static_cast<int16_t>(DocToScreen(fx->style.size > 0 ? fx->style.size : 12)));
  const RGBColor couleur{fx->style.red, fx->style.green, fx->style.blue};
  RGBForeColor(&couleur);
  MoveToDrawCString(static_cast<int16_t>(r->left + DocToScreen(36)), static_cast<int16_t>(r->top + cote / 2 + 4), fx->Title);
  // Face and colour are put back to plain black for whatever is drawn next; font and size stay as
  // set here.
  TextFace(0);
  ForeColor(kBlackColor);
}

void DessineFXPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t from, int32_t to) {
  const int16_t n = NbFX(staff);
  if (n == 0) return;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  // Rect holds 16-bit coordinates, so far-off positions are limited to 32000 either way instead of
  // wrapping to a visible place.
  auto court = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32000, 32000)); };
  // Printing and exports leave the effect objects out: they edit playback, not the page.
  if (score != nullptr && (*score)->printing) return;
  const bool page = score != nullptr && IsVueMode1(score);
  for (int16_t i = 0; i < n; ++i) {
    const ObjetFX* fx = GetFX(staff, i);
    // With from 100 and to 200, objects at 150-250 and 50-300 pass while 250-300 does not.
    const bool chevauche = (fx->AreaLeft >= from && fx->AreaLeft <= to) ||
                           (fx->AreaRight >= from && (fx->AreaLeft < from || fx->AreaRight < to));
    if (!chevauche) continue;
    LongRect lr{};
    GetRectFX(doc, staff, i, &lr);
    if (page && doc != nullptr) {
      // On a page: the x its line gives the times (as the dynamics take theirs), and the heights
      // that line of the system gives the object's frame (the view's units differ from the
      // drawing's by the page's scale), from the staff's frame drawn now.
      lr.left = GetXOfTemps(score, fx->AreaLeft) + PointsToViewUnits(score, fx->decalageGauche);
      lr.right = std::max(GetXOfTemps(score, fx->AreaRight) + PointsToViewUnits(score, fx->decalageDroite), lr.left + 1);
      Rect ligne{};
      Point haut{};
      const int32_t origine = (*staff)->frame.top;
      // If either conversion fails, the heights from GetRectFX stay, with the page's x values
      // already in place.
      if (GetRectFXPage(doc, staff, i, &ligne) &&
          StaffPointToWindow(doc, staff, PointPartition{TimeToPixel(score, fx->AreaLeft), (*staff)->metriquesVue.bande.top},
                             &haut, nullptr)) {
        // With the staff's frame at 400, its top at 100 on the page and the object's at 130, the
        // object is drawn from 430.
        lr.top = origine + ligne.top - haut.v;
        lr.bottom = std::max(origine + ligne.bottom - haut.v, lr.top + 1);
      }
    }
    // xOffset is added in 64 bits so the sum cannot overflow before it is limited.
    const Rect r{court(lr.top), court(int64_t{lr.left} + xOffset), court(lr.bottom), court(int64_t{lr.right} + xOffset)};
    Rect dedans{};
    if (clip != nullptr && !SectRect(&r, clip, &dedans)) continue;
    DessineNomIconeObjet(staff, fx, &r);
  }
}
