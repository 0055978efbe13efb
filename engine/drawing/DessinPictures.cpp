#include "engine/drawing/DessinPictures.h"

#include "engine/drawing/ZonePartition.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelPictures.h"

// Least form: the 'PICT' resource played into the rectangle, the scale applied to its size; the
//   theme's picture files are not looked up. Called by engine/tools/page/ObjetsPages beside the picture
//   set's `DessinePicture` of engine/drawing/JeuPictures.
bool DessinePictureEchelle(const Rect* rect, int16_t id, int16_t scale) {
  if (rect == nullptr) return false;
  Handle picture = GetPicture(id);
  if (picture == nullptr) return false;
  Rect r = *rect;
  if (scale > 0 && scale != 100) {
    r.right = static_cast<int16_t>(r.left + (r.right - r.left) * scale / 100);
    r.bottom = static_cast<int16_t>(r.top + (r.bottom - r.top) * scale / 100);
  }
  DrawPicture(reinterpret_cast<PicHandle>(picture), &r);
  return true;
}

void SignaleInsertionImpossible(DocumentPartition* doc, Point point) {
  constexpr int16_t kPictureRefus = 304;
  if (doc == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDocument(doc);
  const Rect r{point.v, static_cast<int16_t>(point.h - 16), static_cast<int16_t>(point.v + 32),
               static_cast<int16_t>(point.h + 16)};
  if (DessinePictureEchelle(&r, kPictureRefus, 100)) {
    // The queue looked at (nothing taken) puts the picture on the screen before the wait.
    PollEventsAndDelay(20);
    RedessineZonePartition(doc, &r);
  }
  SetPort(saved);
}
