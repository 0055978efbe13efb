/*
 * Paints audio-track staves measure by measure, with the markers on top. DessinePisteAudio turns a
 * time range into measures and, through the score's play order, gives each pass of a measure a
 * slot (which sound) and a band (which row). DessineMesurePisteAudio then takes the band's box
 * from RectPisteMesure, reads the slot's samples and hands them to DessineForme. Painting and hit
 * testing of markers both go through RectMarqueur, so they agree on the place. The steps share the
 * current port's colour, pen and text settings, which the drawing calls change as they go.
 */
#include "engine/drawing/PisteAudio.h"

#include <algorithm>
#include <cstdio>

#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/Marqueurs.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TimeModel.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Palette index of the frame line when the staff's own frame colour is 0.
constexpr int16_t kCadreDefaut = 254;

// a * b / c in 64 bits, with half of c added first: 10 * 1 / 4 gives (10 + 2) / 4 = 3. A zero
// divisor gives 0, and the result is clamped before it is narrowed to 32 bits.
int32_t MulDiv64(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>((a * b + (c > 0 ? c / 2 : -c / 2)) / c, INT32_MIN, INT32_MAX));
}

// Index 0 means black. A measure that is not played gets one third of the colour and two thirds of
// white, so black becomes 43690 in each component.
void CouleurForme(int16_t index, bool played) {
  RGBColor c{0, 0, 0};
  if (index != 0) GetPaletteColor(index, &c);
  if (!played) {
    c.red = static_cast<uint16_t>((c.red + 2 * 0xFFFF) / 3);
    c.green = static_cast<uint16_t>((c.green + 2 * 0xFFFF) / 3);
    c.blue = static_cast<uint16_t>((c.blue + 2 * 0xFFFF) / 3);
  }
  RGBForeColor(&c);
}

void Noir() {
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
}

}  // namespace

void LibelleTempsPiste(int32_t ms, char* out) {
  // Rounds to hundredths of a second: 61239 ms gives 6124, printed as 01:01:24. Widening before
  // the + 5 keeps a time near the 32-bit limit from overflowing.
  const int64_t u = (static_cast<int64_t>(ms) + 5) / 10;
  std::snprintf(out, 32, "%02ld:%02ld:%02ld", static_cast<long>(u / 6000),
                static_cast<long>(u / 100 - (u / 6000) * 60), static_cast<long>(u % 100));
}

void LibelleFormatPiste(int32_t rate, int32_t bits, char* out) {
  // The division drops the fraction, so 44100 Hz reads 44kHz.
  std::snprintf(out, 32, "%dkHz/%db", rate / 1000, bits);
}

int32_t HauteurBandePiste(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  const AffichagePisteAudio& a = (*staff)->audioDisplay;
  int32_t h = (*staff)->frame.bottom - (*staff)->frame.top;
  if (a.sungLineShown) h -= DocToScreen(a.sungLineHeight) + 4;
  if (a.chordLineShown) h -= DocToScreen(a.chordLineHeight) + 4;
  // The floor of 4 comes before the division, so three bands in a very low staff are 1 pixel high
  // each.
  h = std::max(h, 4);
  if ((*staff)->lyricLineCount > 0) h /= (*staff)->lyricLineCount;
  return h;
}

bool RectPisteMesure(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t band, Rect* out,
                     int32_t xOffset) {
  if (score == nullptr || staff == nullptr || out == nullptr) return false;
  const int32_t g = HauteurBandePiste(staff);
  const int32_t top = (*staff)->frame.top + band * g;
  // The band starts where the notes start, not at the bar line, and ends 1 pixel before the x of
  // the time 2 ticks ahead of the next measure.
  const int32_t left = GetXDebutNotesMesure(score, measure) + xOffset;
  const int32_t right = GetXOfTemps(score, GetTempsDebutMesure(score, measure + 1) - 2) - 1 + xOffset;
  // Rect holds 16-bit values; far off screen, an unclamped coordinate would wrap round and come
  // back into view.
  auto c16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); };
  *out = {c16(top), c16(left), c16(top + g), c16(right)};
  return true;
}

// Page-view counterpart of RectPisteMesure: same division into bands, but in 32-bit view units and
// from the staff's stacked position. On a null argument it returns 0 and leaves out untouched.
int32_t RectPisteMesurePage(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t band, LongRect* out) {
  if (score == nullptr || staff == nullptr || out == nullptr) return 0;
  const AffichagePisteAudio& a = (*staff)->audioDisplay;
  const LongRect& bande = (*staff)->metriquesVue.bande;
  int32_t g = bande.bottom - bande.top;
  if (a.sungLineShown) g -= PointsToViewUnits(score, a.sungLineHeight) + 4;
  if (a.chordLineShown) g -= PointsToViewUnits(score, a.chordLineHeight) + 4;
  g = std::max(g, 4);
  if ((*staff)->lyricLineCount > 0) g /= (*staff)->lyricLineCount;
  out->left = BarContentStartX(score, measure);
  out->right = BarStartX(score, measure + 1) - 1;
  out->top = bande.top + band * g;
  out->bottom = out->top + g;
  return g;
}

void DessineForme(const int32_t* samples, int32_t count, const Rect* r) {
  if (samples == nullptr || r == nullptr || count <= 0) return;
  const int32_t width = r->right - r->left;
  if (width < 2) return;
  const int32_t zoom = GetZoomResolution() / 96;
  // Width of one waveform column, also used as the pen width so that neighbouring bars touch; it
  // is never less than 2.
  const int32_t f = zoom > 1 ? zoom : 2;
  PenSize(static_cast<int16_t>(f), 1);
  // Sampling step that reads about 40 samples per column however long the sound is: 80000 samples
  // over 100 pixels with f = 2 make 1600 per column, read every 40th.
  const int32_t s = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(count) * f / width / 40));
  const int32_t m = (r->bottom - r->top) / 2;
  int32_t i = 0;
  for (int32_t x = f;; x += f) {
    // The last column is cut at the right edge, where end equals count, so all the samples are
    // covered even when width is not a multiple of f.
    const int32_t col = std::min(x, width);
    const int32_t end = static_cast<int32_t>(static_cast<int64_t>(count) * col / width);
    // Both extremes start at 0, so each bar touches the middle line and silence shows as a flat
    // line.
    int32_t hi = 0, lo = 0;
    // i runs on from column to column and is never reset; the test against end keeps each read
    // below count.
    for (; i < end; i += s) {
      hi = std::max(hi, samples[i]);
      lo = std::min(lo, samples[i]);
    }
    // Scales by 2^31, the full range of a sample: with m = 50, a peak of 2^30 rises 25 pixels
    // above the middle. The product needs 64 bits.
    const auto y1 = static_cast<int16_t>(r->top + m - static_cast<int32_t>(static_cast<int64_t>(hi) * m / 2147483648LL));
    const auto y2 = static_cast<int16_t>(r->top + m - static_cast<int32_t>(static_cast<int64_t>(lo) * m / 2147483648LL));
    MoveTo(static_cast<int16_t>(r->left + col - f), y1);
    LineTo(static_cast<int16_t>(r->left + col - f), y2);
    if (col >= width) break;
  }
  PenNormal();
}

void DessineFormeEngraver(const int32_t* samples, int32_t count, const Rect* r, const PaireTempsX* map,
                          int32_t pieces, int32_t duration) {
  if (samples == nullptr || r == nullptr || map == nullptr || pieces < 2) return;
  const int32_t lastX = map[pieces - 1].x;
  // A measure of no duration or a map of no width has nothing to spread the sound over.
  if (duration <= 0 || lastX == 0) return;
  const int32_t width = r->right - r->left;
  for (int32_t i = 0; i + 1 < pieces; ++i) {
    // Ticks choose the samples and x chooses the place: with 48000 samples and a duration of 960,
    // ticks 240 to 480 take samples 12000 to 24000. The clamp keeps the pointer handed on inside
    // the buffer.
    const int32_t a = std::clamp(MulDiv64(count, map[i].tick, duration), 0, count);
    const int32_t b = std::clamp(MulDiv64(count, map[i + 1].tick, duration), 0, count);
    // Two points on the same tick, or going backwards, have no sound to draw.
    if (b <= a) continue;
    Rect part = *r;
    part.left = static_cast<int16_t>(r->left + MulDiv64(width, map[i].x, lastX));
    part.right = static_cast<int16_t>(r->left + MulDiv64(width, map[i + 1].x, lastX));
    DessineForme(samples + a, b - a, &part);
  }
}

// Least form: no skip-audio flag and no engraver time map (`TableTempsEngraver` missing:
//   `DessineFormeEngraver` is not reached); `RectMarqueurPage` and
//   `ChercheMarqueurPage` are missing.
void DessineMesurePisteAudio(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t slot,
                             int32_t band, int32_t xOffset, bool played) {
  Rect r{};
  if (!RectPisteMesure(score, staff, measure, band, &r, xOffset)) return;
  // A copy, so the settings used below do not depend on the handle's block staying in place during
  // the calls.
  const AffichagePisteAudio a = (*staff)->audioDisplay;
  if (a.frame) {
    // The fill belongs to the frame: without a frame no background is painted, and fill colour 0
    // leaves the background as it is.
    if (a.fillColour != 0) {
      RGBColor c{};
      GetPaletteColor(a.fillColour, &c);
      RGBForeColor(&c);
      PaintRect(&r);
    }
    PaletteForeColor(a.frameColour == 0 ? kCadreDefaut : a.frameColour);
    PenSize(1, 1);
    FrameRect(&r);
  }
  const bool vide = r.right <= r.left || r.bottom <= r.top;
  // A negative slot means that no sound belongs to this measure, so neither the waveform nor the
  // grey box is drawn.
  if (!vide && a.waveform && slot >= 0) {
    int32_t count = 0;
    int32_t* samples = LitEchantillonsMesure(score, staff, slot, &count);
    if (samples != nullptr) {
      CouleurForme(a.waveformColour, played);
      DessineForme(samples, count, &r);
      // The sample buffer belongs to this function once it is returned, and is freed here.
      IxelDisposePtr(reinterpret_cast<Ptr>(samples));
    } else {
      // When the samples cannot be had, a light grey box 2 pixels inside the band takes the place
      // of the waveform.
      RGBColor grey{0xE000, 0xE000, 0xE000};
      RGBForeColor(&grey);
      Rect in{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 2),
              static_cast<int16_t>(r.right - 2)};
      PaintRect(&in);
    }
  }
  char text[32];
  if (a.timeLabel) {
    SetTextStyleScaled(nullptr, &a.timeLabelStyle);
    // The slot gives the time of this very pass, so a repeated measure shows a different time in
    // each band; without a slot the measure number serves.
    LibelleTempsPiste(MillisecondesDebutMesure(score, slot < 0 ? measure : slot), text);
    MoveTo(static_cast<int16_t>(r.left + DocToScreen(2)), static_cast<int16_t>(r.top + DocToScreen(9)));
    DrawCString(text);
  }
  if (measure == 0 && !IsPartitionVueModePage(score)) {
    RGBColor grey{0xE000, 0xE000, 0xE000};
    RGBForeColor(&grey);
    // The text is sized to fit the band: a box 80 high and 400 wide gives min(20, 50) = 20.
    const int32_t size = std::min((r.bottom - r.top) / 4, (r.right - r.left) / 8);
    TextFont(GetInterfaceFontNum());
    TextFace(0);
    TextSize(static_cast<float>(size));
    LibelleFormatPiste((*staff)->sampleRate, (*staff)->sampleBits, text);
    MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.top + size + 4));
    DrawCString(text);
  }
  // Leaves the foreground black for whatever is drawn next, whichever colours were used above.
  Noir();
}

// Least form: no skip-audio flag and no engraver time map (`TableTempsEngraver` missing:
//   `DessineFormeEngraver` is not reached); `RectMarqueurPage` and
//   `ChercheMarqueurPage` are missing.
void DessinePisteAudio(PartitionHandle score, PorteeHandle staff, int32_t xOffset, int32_t firstTime,
                       int32_t lastTime) {
  if (score == nullptr || staff == nullptr) return;
  const int32_t first = GetMesureAtTemps(score, firstTime);
  const int32_t last = GetMesureAtTemps(score, lastTime);
  const int32_t entries = (*score)->playOrder ? (*score)->playOrderCount : 0;
  // Highest measure named in the play order; it separates measures skipped by the order from those
  // lying after it.
  int32_t highest = -1;
  for (int32_t k = 0; k < entries; ++k)
    highest = std::max(highest, HandleData<EntreeOrdreJeu>((*score)->playOrder)[k].mesure);
  for (int32_t n = std::max(first, 0); n <= last; ++n) {
    // Without a play order the measures sound in written order, so the slot is the measure number
    // itself.
    if (entries == 0) {
      DessineMesurePisteAudio(score, staff, n, n, 0, xOffset, true);
      continue;
    }
    // Each entry naming this measure is one pass: with the order 0, 1, 0, 1, 2, measure 0 is drawn
    // from slot 0 in band 0 and slot 2 in band 1.
    int32_t pass = 0;
    for (int32_t k = 0; k < entries; ++k) {
      if (HandleData<EntreeOrdreJeu>((*score)->playOrder)[k].mesure != n) continue;
      DessineMesurePisteAudio(score, staff, n, k, pass++, xOffset, true);
    }
    // A measure outside the order is drawn pale. Past the highest one, slots go on after the list:
    // with 6 entries and highest 3, measure 4 takes slot 4 + 6 - 1 - 3 = 6. One skipped inside the
    // order gets -1, so no sound.
    if (pass == 0) DessineMesurePisteAudio(score, staff, n, n > highest ? n + entries - 1 - highest : -1, 0, xOffset, false);
  }
  // Last, so that the waveforms do not cover the markers.
  DessineMarqueurs((*score)->document, staff);
}

void InvalideZonePiste(DocumentPartition* doc) {
  if (doc != nullptr) InvalideZonePartition(doc, 1);
}

void RectMarqueur(DocumentPartition* doc, PorteeHandle staff, int32_t i, Rect* out) {
  *out = {0, 0, 0, 0};
  // A bad index leaves the empty rectangle set above; DessineMarqueur and GetMarqueurAtPoint rely
  // on this to skip it.
  if (staff == nullptr || i < 0 || i >= NombreMarqueurs(staff)) return;
  const int32_t position = GetMarqueur(staff, i);
  // The offset is from the left edge of the played bar that holds the position; the bar's box
  // gives the staff's height in the window.
  Rect window{};
  const int16_t dx = XFenetreDEchantillon(doc, staff, position, &window, nullptr);
  // When no played bar gives a box, the staff's own frame supplies the top and bottom.
  const bool boite = window.bottom > window.top;
  const int16_t x = static_cast<int16_t>(window.left + dx);
  *out = {boite ? window.top : (*staff)->frame.top, x, boite ? window.bottom : (*staff)->frame.bottom,
          static_cast<int16_t>(x + DocToScreen(4))};
}

void DessineMarqueur(DocumentPartition* doc, PorteeHandle staff, int32_t i) {
  Rect r{};
  RectMarqueur(doc, staff, i, &r);
  if (r.right <= r.left) return;
  // Painted in the classic red: the score view's erase keeps its own background.
  RGBColor avant{};
  GetForeColor(&avant);
  RGBForeColor24(0xDD0806);
  PaintRect(&r);
  RGBForeColor(&avant);
}

int32_t GetMarqueurAtPoint(DocumentPartition* doc, PorteeHandle staff, Point p) {
  if (staff == nullptr) return -1;
  for (int32_t i = 0; i < NombreMarqueurs(staff); ++i) {
    Rect r{};
    RectMarqueur(doc, staff, i, &r);
    // Right and bottom edges are excluded, so an empty rectangle can never match. Where markers
    // overlap, the lowest index wins.
    if (p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom) return i;
  }
  return -1;
}

void DessineMarqueurs(DocumentPartition* doc, PorteeHandle staff) {
  if (staff == nullptr) return;
  for (int32_t i = 0; i < NombreMarqueurs(staff); ++i) DessineMarqueur(doc, staff, i);
}
