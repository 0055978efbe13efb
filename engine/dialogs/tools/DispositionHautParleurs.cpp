/*
 * Edits a speaker bit mask on a picture of a room and can test it by ear. The working mask lives
 * in gMasque because the item drawing callback receives just the dialog and item number;
 * SpeakerLayoutDialog fills it before installing the callback and clears it on the way out.
 * Drawing and click test share RectHautParleur, so what is seen is what is hit. The test lends the
 * mask to the digital settings, plays a generated score in its own drawing loop, then puts the
 * former mask back.
 */
#include "engine/dialogs/tools/DispositionHautParleurs.h"

#include <algorithm>
#include <cmath>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/SortiePcm.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"

// A speaker is drawn lit by its bit, but a click flips its bascule. Entries 0x1 and 0x2 share 0x3
// and so switch together, while 0x4 switches alone.
const HautParleurDessin kHautParleurs[kNbHautParleurs] = {
    {0x1, 0x3, 0.20f, 0.10f, 0.28f, 0.26f, 225},   {0x2, 0x3, 0.72f, 0.10f, 0.80f, 0.26f, 225},
    {0x4, 0x4, 0.46f, 0.0f, 0.54f, 0.16f, 3},      {0x100, 0x100, 0.46f, 0.84f, 0.54f, 1.0f, 254},
    {0x8, 0x8, 0.42f, 0.20f, 0.58f, 0.36f, 3},     {0x200, 0x600, 0.0f, 0.42f, 0.08f, 0.58f, 249},
    {0x400, 0x600, 0.92f, 0.42f, 1.0f, 0.58f, 249}, {0x10, 0x30, 0.20f, 0.74f, 0.28f, 0.90f, 254},
    {0x20, 0x30, 0.72f, 0.74f, 0.80f, 0.90f, 254},
};

namespace {

enum : int16_t { kHpOK = 1, kHpAnnuler = 2, kHpImage = 3, kHpTest = 4 };
constexpr int16_t kDialogueHautParleurs = 1186;
// Equals 4 x 161280, or 64 sixteenths of 10080 ticks, so one turn lasts exactly one pass through
// kFigure.
constexpr int32_t kHpTour = 645120;  // four whole notes: one turn

uint32_t gMasque = 0;  // the open dialog's mask, read by the drawing of item 3
void ResetMasque() { gMasque = 0; }
[[maybe_unused]] const bool kMasqueReset = RegisterStateReset(StateLayer::kEngine, ResetMasque);

int16_t LargeurHp(const Rect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t HauteurHp(const Rect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// Takes left, top, right, bottom but fills Rect as top, left, bottom, right. Edges are truncated:
// a width of 210 with 0.20 and 0.28 gives offsets 42 and 58.
Rect Fractions(const Rect& r, float g, float h, float d, float b) {
  const float w = LargeurHp(r), t = HauteurHp(r);
  return Rect{static_cast<int16_t>(r.top + static_cast<int32_t>(t * h)), static_cast<int16_t>(r.left + static_cast<int32_t>(w * g)),
              static_cast<int16_t>(r.top + static_cast<int32_t>(t * b)), static_cast<int16_t>(r.left + static_cast<int32_t>(w * d))};
}

void PaletteHp(int16_t n) {
  RGBColor c{};
  GetPaletteColor(n, &c);
  RGBForeColor(&c);
}

// The generated score of the test: a sixteenth-note figure on staff 1, whole notes on two drum
// staves, each on the synthesizer.
bool RemplitPartitionTest(PartitionHandle score) {
  static const int16_t kFigure[64] = {48, 52, 55, 60, 64, 67, 72, 76, 74, 70, 65, 62, 58, 53, 50, 46,
                                      60, 64, 67, 72, 76, 79, 84, 88, 86, 82, 77, 74, 70, 65, 62, 58,
                                      48, 52, 55, 60, 64, 67, 72, 76, 74, 70, 65, 62, 58, 53, 50, 46,
                                      36, 40, 43, 48, 52, 55, 60, 64, 62, 58, 53, 50, 46, 41, 38, 34};
  (*score)->tempo = 120;
  const int32_t kinds[3] = {0, 2, 2};
  const int32_t sons[3] = {0, 23160, 23163};
  PorteeHandle staves[3] = {};
  for (int i = 0; i < 3; ++i) {
    staves[i] = CreePortee(score, kinds[i]);
    // A failure may leave the score half built; the caller closes the whole hidden document, so
    // nothing is undone here.
    if (staves[i] == nullptr || NouvelInstrument(staves[i]) == 0) return false;
    const int16_t n = (*staves[i])->instrumentIndex;
    if (n < 0 || n >= (*score)->instrumentCount) return false;
    (*score)->instruments[n].source = FourCC("obsn");
    (*score)->instruments[n].numero = sons[i];
  }
  // Next free tick of each staff. The third starts half a whole note late, so its notes at 80640,
  // 241920 and so on fall midway between those of the second.
  int32_t t[3] = {0, 0, 80640};
  for (int pass = 0; pass < 25; ++pass) {
    for (const int16_t pitch : kFigure) {
      EvenementRecord e{};
      InitSymbole(&e, pitch, 10080);
      AjouteNoteAuTemps(staves[0], &e, t[0], true);
      t[0] += 10080;
    }
    // Four whole notes equal the 64 sixteenths above (645120 ticks), which keeps the staves in
    // step from pass to pass.
    for (int k = 0; k < 4; ++k) {
      for (int s = 1; s < 3; ++s) {
        EvenementRecord e{};
        InitSymbole(&e, s == 1 ? 60 : 72, 161280);
        AjouteNoteAuTemps(staves[s], &e, t[s], true);
        t[s] += 161280;
      }
    }
  }
  AjusteNbMesures(score, true);
  return true;
}

void TesteHautParleurs(DialogPtr d) {
  ReglagesDigit* reglages = GetReglagesDigit();
  const uint32_t ancien = reglages != nullptr ? reglages->SpeakerMask : 0;
  if (reglages != nullptr) {
    // Set before playback starts and followed by the recount of channels, as is the restoration at
    // the end. No path below returns early, so the restoration is reached even when the document
    // or playback fails.
    reglages->SpeakerMask = gMasque;
    CompteCanauxHautParleurs(reglages);
  }
  DocumentPartition* doc = CreeDocumentCache();
  if (doc != nullptr) {
    PartitionHandle score = NouvellePartition(doc);
    if (score != nullptr) {
      doc->currentScore = score;
      if (RemplitPartitionTest(score) && DemarreLecture(doc)) {
        Rect image{};
        GetItemRect(d, kHpImage, &image);
        // The same 5% inset as the ring in DrawSpeakerLayout, so the moving dot runs along the
        // drawn circle.
        const int16_t marge = static_cast<int16_t>(LargeurHp(image) * 0.05f);
        Rect r = image;
        InsetRect(&r, marge, marge);
        EventRecord e{};
        // EventAvail only peeks, so the key that ends the test stays queued until the flush below.
        while (GetMouseButtons() == 0 && EstPartitionCourante(doc) && !EventAvail(1 << keyDown, &e)) {
          // Repainting the whole picture wipes the dot and the pulse of the previous pass.
          DrawSpeakerLayout(&image, gMasque);
          const int32_t p = GetPositionJeuPartition();
          const float a = AngleTestHautParleurs(p);
          InstrumentRecord* ins = (*(*score)->staves[0])->instrument;
          if (ins != nullptr) {
            PanoramiquesTestHautParleurs(a, &ins->Panning, &ins->Fading);
            ins->IsPanning = ins->IsFading = 1;
          }
          // Screen ordinates grow downward, hence the minus before the sine: at tick 0 the angle
          // is 1.57 and the dot stands at the top centre.
          const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2 + LargeurHp(r) / 2 * std::cos(a));
          const int16_t cy = static_cast<int16_t>((r.top + r.bottom) / 2 - HauteurHp(r) / 2 * std::sin(a));
          const Rect point{static_cast<int16_t>(cy - 10), static_cast<int16_t>(cx - 10), static_cast<int16_t>(cy + 10),
                           static_cast<int16_t>(cx + 10)};
          ForeColor(205);
          PaintOval(&point);
          // The pulse restarts every 80640 ticks, in time with the alternating drum notes: radius
          // 15 at the start, 7 after 20160 ticks, nothing from 40320 on.
          const float rayon = (1.0f - static_cast<float>(p % 80640) / 40320.0f) * 15.0f;
          if (rayon > 0) {
            const int16_t px = static_cast<int16_t>((r.left + r.right) / 2), py = static_cast<int16_t>(r.top + HauteurHp(r) / 8);
            const int16_t k = static_cast<int16_t>(rayon);
            const Rect pouls{static_cast<int16_t>(py - k), static_cast<int16_t>(px - k), static_cast<int16_t>(py + k),
                             static_cast<int16_t>(px + k)};
            ForeColor(409);
            PaintOval(&pouls);
          }
          ForeColor(33);
          IdleLecture();
        }
        // 30 is the sum of the mouse down, mouse up, key down and key up masks, so the gesture
        // that stopped the test is not taken as a new dialog command.
        FlushEvents(30, 0);
        StoppeLecture(1, 0);
        RedessineItem(d, kHpImage);
      }
    }
    FermeDocumentCache(doc);
  }
  if (reglages != nullptr) {
    reglages->SpeakerMask = ancien;
    CompteCanauxHautParleurs(reglages);
  }
}

}  // namespace

Rect RectHautParleur(const Rect& r, int i) {
  // An index out of range is brought to the nearest entry, so 12 gives the rectangle of entry 8.
  const HautParleurDessin& h = kHautParleurs[std::clamp(i, 0, kNbHautParleurs - 1)];
  return Fractions(r, h.gauche, h.haut, h.droite, h.bas);
}

uint32_t CliqueHautParleurs(const Rect& r, Point click, uint32_t mask) {
  for (int i = 0; i < kNbHautParleurs; ++i) {
    const Rect h = RectHautParleur(r, i);
    // Exclusive or makes a second click undo the first: 0x3 clicked on the 0x200 speaker becomes
    // 0x603, then 0x3 again.
    if (PtInRect(click, &h)) return mask ^ kHautParleurs[i].bascule;
  }
  return mask;
}

void DrawSpeakerLayout(const Rect* rect, uint32_t mask) {
  if (rect == nullptr) return;
  const Rect r = *rect;
  const int16_t W = LargeurHp(r), H = HauteurHp(r);
  const RGBColor fond{0xF000, 0xF000, 0xFFFF};
  RGBBackColor(&fond);
  EraseRectThemed(&r);
  // At least one pixel: a width of 200 gives a pen of 4, a width of 20 would round to 0.
  const int16_t pw = static_cast<int16_t>(std::max<long>(std::lround(W * 0.02), 1));
  const int16_t ph = static_cast<int16_t>(std::max<long>(std::lround(H * 0.02), 1));
  PenNormal();
  const RGBColor gris{0xD000, 0xD000, 0xD000};
  RGBForeColor(&gris);
  PenSize(pw, ph);
  Rect salle = r;
  const int16_t retrait = static_cast<int16_t>(W * 0.05f);
  InsetRect(&salle, retrait, retrait);
  FrameOval(&salle);
  // The listener seen from above: shoulders, head and nose.
  ForeColor(33);
  PenSize(1, 1);
  const Rect epaules = Fractions(r, 0.35f, 0.4625f, 0.65f, 0.5375f);
  PaletteHp(249);
  PaintOval(&epaules);
  const Rect tete = Fractions(r, 0.44375f, 0.44375f, 0.55625f, 0.55625f);
  PaletteHp(254);
  PaintOval(&tete);
  PenNormal();
  // Half the base of the nose, a triangle centred on the top edge of the head; at a width of 320
  // the base is 9 pixels.
  const float t = W * 0.0140625f;
  const float x = r.left + W * 0.5f - t;
  const float y = tete.top;
  PolyHandle nez = OpenPoly();
  MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
  LineTo(static_cast<int16_t>(x + 2 * t), static_cast<int16_t>(y));
  LineTo(static_cast<int16_t>(x + t), static_cast<int16_t>(y - W * 0.028125f));
  LineTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
  ClosePoly();
  if (nez != nullptr) {
    PaintPolygon(nez);
    KillPoly(nez);
  }
  const int16_t hw = static_cast<int16_t>(pw / 2), hh = static_cast<int16_t>(ph / 2);
  for (int i = 0; i < kNbHautParleurs; ++i) {
    const Rect h = RectHautParleur(r, i);
    const bool allume = (mask & kHautParleurs[i].bit) != 0;
    int16_t cadre = 247;
    if (allume) {
      PenSize(pw, ph);
      Rect dedans = h;
      // The fill is inset by half the pen, so its edge lies under the thick frame drawn
      // afterwards.
      InsetRect(&dedans, hw, hh);
      PaletteHp(kHautParleurs[i].couleur);
      PaintRect(&dedans);
      cadre = 254;
    } else {
      PenSize(1, 1);
    }
    // Corners of 10 pixels would not fit a narrower box, so small speakers get a square frame
    // whose colour shows the state; larger ones differ by pen and fill.
    if (LargeurHp(h) < 10) {
      PaletteHp(cadre);
      FrameRect(&h);
    } else {
      PaletteHp(254);
      FrameRoundRect(&h, 10, 10);
    }
  }
  PenNormal();
  ForeColor(33);
  BackColor(30);
}

void DrawSpeakerLayoutItem(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  DrawSpeakerLayout(&r, gMasque);
}

uint32_t SpeakerLayoutDialog(uint32_t mask) {
  DialogPtr d = OuvreDialog(kDialogueHautParleurs);
  if (d == nullptr) return mask;
  SetDialogCancelItem(d, kHpAnnuler);
  gMasque = mask;
  DefAfficheItem(d, kHpImage, DrawSpeakerLayoutItem);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item == kHpImage) {
      Rect r{};
      GetItemRect(d, kHpImage, &r);
      Point clic{};
      GetMouse(&clic);
      gMasque = CliqueHautParleurs(r, clic, gMasque);
      RedessineItem(d, kHpImage);
    } else if (item == kHpTest) {
      TesteHautParleurs(d);
    }
  } while (item != kHpOK && item != kHpAnnuler && item > 0);
  FermeDialog(d);
  // An item of 0 or less also ends the loop and counts as a refusal, returning the mask received.
  const uint32_t resultat = item == kHpOK ? gMasque : mask;
  gMasque = 0;
  return resultat;
}

float AngleTestHautParleurs(int32_t tick) {
  // The second modulo brings negative ticks into range: -161280 becomes 483840, which gives -3.14.
  const int32_t p = ((tick % kHpTour) + kHpTour) % kHpTour;
  return 6.28f * (0.25f - static_cast<float>(p) / static_cast<float>(kHpTour));
}

void PanoramiquesTestHautParleurs(float angle, int16_t* pan, int16_t* frontBack) {
  // 63.99 instead of 64 keeps the top value at 127: a cosine of 1 gives floor(127.98), a cosine of
  // -1 gives 0. The second pan is reversed, 0 at the top of the circle.
  if (pan != nullptr) *pan = static_cast<int16_t>(std::floor((1.0f + std::cos(angle)) * 63.99f));
  if (frontBack != nullptr) *frontBack = static_cast<int16_t>(127 - std::floor((1.0f + std::sin(angle)) * 63.99f));
}
