// Graph methods that draw music: one staff of a score into a rectangle at a chosen size, and a
// page of a score as a framed page preview fitted into a rectangle.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>

#include "engine/layout/ApercuPage.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Impression.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/DessinPortees.h"
#include "script/objects/GraphMethods.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int32_t kFinPortee = 0x0FFFFFFF;
constexpr uint16_t kBitsMiseEnPage = 7;
constexpr uint32_t kGrisFond = 0x303030, kCouleurPage = 0xFDFFFF;

Rect ScoreRectArgs(ScriptState* L) {
  return Rect{static_cast<int16_t>(GetIntArg(L, 3)), static_cast<int16_t>(GetIntArg(L, 2)),
              static_cast<int16_t>(GetIntArg(L, 5)), static_cast<int16_t>(GetIntArg(L, 4))};
}

// The score's drawing state that DrawStaff changes, put back once the staff is drawn.
struct EtatDessinPorteeScript {
  int32_t viewKind;
  int16_t resolutionH;
  float viewScale;
  int16_t xOffset;
  Rect frame;
  int16_t zoom;
};

void RelaiePartitionScript(PartitionHandle score) {
  RecalculePortees(score);
  InvalideCalculsPartition(score, kBitsMiseEnPage);
  RecalculePartition(score, kBitsMiseEnPage);
}

}  // namespace

// DrawStaff(left, top, right, bottom, staff [, options [, size]]): the staff drawn into the
// rectangle at size percent (the zoom size x 0.72, 72 at 100 %); the score's layout is put back
// afterwards, so a shown score keeps its positions.
int GraphDrawStaff(ScriptState* L) {
  if (lua_gettop(L) < 6 || VSTag(L, 6) != ScriptTagStaff()) return 0;
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 6));
  if (staff == nullptr || FindScriptStaffDocument(staff) == nullptr) return 0;
  const int32_t options = lua_gettop(L) >= 7 ? GetIntArg(L, 7) : 0;
  const int32_t size = lua_gettop(L) >= 8 ? GetIntArg(L, 8) : 100;
  const int16_t points = static_cast<int16_t>(std::clamp<int32_t>(static_cast<int32_t>(size * 0.72), 1, 2000));
  const Rect r = ScoreRectArgs(L);
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return 0;
  return ScriptGraphOnPort(L, [&] {
    const EtatDessinPorteeScript avant{(*score)->viewKind, (*score)->resolutionH, (*score)->viewScale,
                                       (*score)->xOffset,  (*staff)->frame,       GetZoomResolution()};
    // Laid out as one line, as the scrolled view shows it.
    (*score)->viewKind = 0;
    (*score)->resolutionH = points;
    (*score)->viewScale = 1.0f;
    SetZoomFromView(score);
    RelaiePartitionScript(score);
    (*score)->xOffset = 0;
    // The staff's height at the new size, from the rectangle's top.
    (*staff)->frame = Rect{r.top, r.left, static_cast<int16_t>(r.top + std::max<int16_t>((*staff)->hauteurPortee, 1)), r.right};
    RGBColor fond{};
    GetBackColor(&fond);
    PenPatBlack();
    BackColor(kWhiteColor);
    TextMode(1);
    CalculeLiensGroupePortee(staff);
    DessinePortee(staff, &r, 0, kFinPortee, 0, 1, 1, 1, static_cast<uint8_t>(options != 0));
    PenNormal();
    ForeColor(kBlackColor);
    RGBBackColor(&fond);
    (*score)->viewKind = avant.viewKind;
    (*score)->resolutionH = avant.resolutionH;
    (*score)->viewScale = avant.viewScale;
    (*score)->xOffset = avant.xOffset;
    (*staff)->frame = avant.frame;
    SetZoomResolution(avant.zoom);
    RelaiePartitionScript(score);
    SetZoomResolution(avant.zoom);
  });
}

namespace {

struct ApercuScript {
  int16_t page, view;
  PicHandle image;
};

// Under the document's kept view state: the score prepared as a score just read, then the
// page's preview picture, taken over.
bool PrepareApercuScript(DocumentPartition* doc, void* contexte) {
  auto* a = static_cast<ApercuScript*>(contexte);
  PartitionHandle score = doc->currentScore;
  AjusteNbMesures(score, true);
  RecalculePorteesLiaisons(score);
  if (a->view >= 0) OnViewChange(doc, a->view, 0);
  InfoPapier info{};
  GetRectPageImprimable(doc, &info);
  InvalideMiseEnPage(doc);
  const int32_t n = CreatePagePreview(doc, nullptr, &info, DessinePageVueImprimee, ReglagesPrincipaux, 9999, 9999);
  const int16_t pages = static_cast<int16_t>(n < 0 ? std::min<int32_t>(-n, 9998) : 1);
  if (a->page >= 1 && a->page <= pages) {
    CreatePagePreview(doc, nullptr, &info, DessinePageVueImprimee, ReglagesPrincipaux, a->page, pages);
    a->image = GetPagePreviewPicture();
  }
  return true;
}

// The largest rectangle of the page's proportions inside r, centred in it.
void AjustePage(Rect* r, const Rect& page) {
  const int32_t lp = std::max(page.right - page.left, 1), hp = std::max(page.bottom - page.top, 1);
  const int32_t l = r->right - r->left, h = r->bottom - r->top;
  if (int64_t{l} * hp > int64_t{h} * lp) {
    const int32_t w = static_cast<int32_t>(int64_t{h} * lp / hp);
    r->left = static_cast<int16_t>(r->left + (l - w) / 2);
    r->right = static_cast<int16_t>(r->left + w);
  } else {
    const int32_t v = static_cast<int32_t>(int64_t{l} * hp / lp);
    r->top = static_cast<int16_t>(r->top + (h - v) / 2);
    r->bottom = static_cast<int16_t>(r->top + v);
  }
}

}  // namespace

// DrawScore(left, top, right, bottom, score [, page [, scale [, dh [, dv [, view]]]]]): the
// rectangle filled dark grey, and the page's preview fitted into it, scaled about the port's
// origin and moved by (dh, dv), on the page colour, framed.
int GraphDrawScore(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 6 || VSTag(L, 6) != ScriptTagScore()) return 0;
  auto* doc = static_cast<DocumentPartition*>(VSToPointer(L, 6));
  if (doc == nullptr || IsScoreDocumentClosed(doc) || doc->currentScore == nullptr) return 0;
  ApercuScript a{static_cast<int16_t>(n >= 7 ? GetIntArg(L, 7) : 1), static_cast<int16_t>(n >= 11 ? GetIntArg(L, 11) : -1),
                 nullptr};
  const float scale = n >= 8 && lua_isnumber(L, 8) ? static_cast<float>(lua_tonumber(L, 8)) : 1.0f;
  const int16_t dh = static_cast<int16_t>(n >= 9 ? GetIntArg(L, 9) : 0), dv = static_cast<int16_t>(n >= 10 ? GetIntArg(L, 10) : 0);
  Rect r = ScoreRectArgs(L);
  return ScriptGraphOnPort(L, [&] {
    GrafPtr port = nullptr;
    MacGetPort(&port);
    // The preview is recorded away from the target, which may be recording a picture itself.
    PortRecord* brouillon = NewOffscreenPort(16, 16, 32, 1);
    if (brouillon == nullptr) return;
    SetPort(brouillon);
    RenduPagesGarde(doc, PrepareApercuScript, &a);
    SetPort(port);
    DisposeOffscreenPort(brouillon);
    if (a.image == nullptr) return;
    ConvertPictToStandardV2(a.image, 0);
    Rect cadre{};
    GetPictureFrame(a.image, &cadre);
    RGBColor fond{};
    GetBackColor(&fond);
    RGBBackColor24(kGrisFond);
    ForeColor(kBlackColor);
    EraseRect(&r);
    AjustePage(&r, cadre);
    ScaleRect16(&r, std::isfinite(scale) ? scale : 1.0f);
    OffsetRect(&r, dh, dv);
    RGBBackColor24(kCouleurPage);
    EraseRect(&r);
    DrawPicture(a.image, &r);
    FrameRect(&r);
    FreePagePreview();
    RGBBackColor(&fond);
  });
}
