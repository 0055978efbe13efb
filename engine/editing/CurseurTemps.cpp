/*
 * Keeps one shown document with its length, converts between times and marker positions, and draws
 * the bar. Drawing, seeking and the change calls share gTimeSlider; its last drawn second, set to
 * -1, makes the next marker call paint again. A seek stops playback, moves the position with the
 * mouse and hands over to JoueDepuisPositionPause, which starts playback and clears the held
 * position. The palette hears of changes through a hook, which may be null.
 */
#include "engine/editing/CurseurTemps.h"

#include <algorithm>
#include <cstdio>

#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

struct EtatTimeSlider {
  DocumentPartition* document = nullptr;
  int32_t total = 0;
  int32_t seconde = -1;
  RappelTimeSlider rappel = nullptr;
};
EtatTimeSlider gTimeSlider;
void ResetTimeSlider() { gTimeSlider = EtatTimeSlider{}; }
[[maybe_unused]] const bool kTimeSliderReset = RegisterStateReset(StateLayer::kEngine, ResetTimeSlider);

constexpr int16_t kPoliceTimeSlider = 3, kTailleTimeSlider = 9;

void Rappel(int16_t what) {
  if (gTimeSlider.rappel != nullptr) gTimeSlider.rappel(what);
}

int32_t Duree(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  return std::max(0, TicksEnMillisecondes(doc->currentScore, GetTempsFinPartition(doc->currentScore), 1));
}

void PoliceTimeSlider() {
  TextFont(kPoliceTimeSlider);
  TextFace(0);
  TextSize(kTailleTimeSlider);
}

// Centres the text height in the area: top 2, bottom 14, ascent 9 and descent 2 give (16 - 11) / 2
// + 9 = 11. The font must already be set in the port.
int16_t LigneDeBase(const Rect* area) {
  FontInfo f{};
  GetFontInfo(&f);
  return static_cast<int16_t>((area->top + area->bottom - f.ascent - f.descent) / 2 + f.ascent);
}

}  // namespace

bool JoueDepuisPositionPause(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  // Taken before the start and applied only once LanceLecture has succeeded; the failure path does
  // not clear the held position here.
  const int32_t position = doc->positionLectureTenue;
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  if (LanceLecture(doc, r.AutoKaraoke, r.DefileNote, r.SuiviAutomatique, r.nbMesuresMetronome, r.CouleurNoteJouee) == 0) {
    StoppeLecture(1, 0);
    return false;
  }
  if (position > 0) SetPositionSiLecture(position);
  doc->positionLectureTenue = 0;
  return true;
}

int32_t GetTempsTimeSlider(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  if (doc->positionLectureTenue != 0 || !EstPartitionCourante(doc)) return doc->positionLectureTenue;
  return GetPositionJeuPartition();
}

DocumentPartition* GetDocumentTimeSlider() { return gTimeSlider.document; }
int32_t GetDureeTimeSlider() { return gTimeSlider.total; }

void SetDocumentTimeSlider(DocumentPartition* doc) {
  // The same document again does nothing, so a changed length has to come through
  // TempoModifieTimeSlider.
  if (doc == gTimeSlider.document) return;
  gTimeSlider.document = doc;
  gTimeSlider.total = Duree(doc);
  gTimeSlider.seconde = -1;
  Rappel(0);
}

void TempoModifieTimeSlider(PartitionHandle score) {
  if (score == nullptr) return;
  // Done for a score that is not shown too, and before Duree measures the length again.
  LibereCartesTempo(score);
  DocumentPartition* doc = gTimeSlider.document;
  if (doc == nullptr || doc->currentScore != score) return;
  gTimeSlider.total = Duree(doc);
  gTimeSlider.seconde = -1;
  Rappel(0);
}

void InvalideTimeSlider() { gTimeSlider.seconde = -1; }
void SetRappelTimeSlider(RappelTimeSlider hook) { gTimeSlider.rappel = hook; }

int16_t LargeurTexteTimeSlider() {
  PoliceTimeSlider();
  return static_cast<int16_t>(CStringWidth("88:88") + 4);
}

Rect ZoneTempsTimeSlider(const Rect* bar) {
  // The right side is left free for the total time; measuring its text also sets the port's font.
  return Rect{static_cast<int16_t>(bar->top + 2), static_cast<int16_t>(bar->left + 2), static_cast<int16_t>(bar->top + 14),
              static_cast<int16_t>(bar->right - LargeurTexteTimeSlider() - 28)};
}

// 125430 ms gives "02:05" and ".43"; a negative time is shown as zero.
void TexteTempsTimeSlider(int32_t ms, char minutes[16], char centiemes[8]) {
  ms = std::max(0, ms);
  std::snprintf(minutes, 16, "%02d:%02d", static_cast<int>(ms / 60000), static_cast<int>((ms / 1000) % 60));
  std::snprintf(centiemes, 8, ".%02d", static_cast<int>((ms / 10) % 100));
}

// Ten pixels of the width are kept back for the marker. With left 100, right 310 and total 120000,
// t = 30000 gives 100 + 200 * 30000 / 120000 = 150, and TempsDuPointTimeSlider turns 150 back into
// 30000.
int16_t XMarqueurTimeSlider(const Rect* area, int32_t t, int32_t total) {
  if (total <= 0) return area->left;
  const int64_t largeur = std::max(0, area->right - area->left - 10);
  return static_cast<int16_t>(area->left + largeur * std::clamp(t, 0, total) / total);
}

int32_t TempsDuPointTimeSlider(const Rect* area, int16_t h, int32_t total) {
  const int64_t largeur = area->right - area->left - 10;
  if (largeur <= 0 || total <= 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>((static_cast<int64_t>(h) - area->left) * total / largeur, 0, total));
}

void DessineBarreTimeSlider(const Rect* bar, const Rect* area) {
  ForeColor(kBlackColor);
  PaintRect(bar);
  DocumentPartition* doc = gTimeSlider.document;
  if (doc == nullptr) return;
  PoliceTimeSlider();
  char minutes[16], centiemes[8];
  TexteTempsTimeSlider(gTimeSlider.total, minutes, centiemes);
  const int16_t x = static_cast<int16_t>(area->right + 4), y = LigneDeBase(area);
  ForeColor(kWhiteColor);
  MoveToDrawCString(x, y, minutes);
  const RGBColor bleu{0x8000, 0xE000, 0xFFFF};
  RGBForeColor(&bleu);
  MoveToDrawCString(static_cast<int16_t>(x + CStringWidth(minutes)), y, centiemes);
  ForeColor(kBlackColor);
  // The bar has just been painted over, so the marker must be drawn even if its second is
  // unchanged.
  gTimeSlider.seconde = -1;
  DessineMarqueurTimeSlider(area);
}

bool DessineMarqueurTimeSlider(const Rect* area) {
  DocumentPartition* doc = gTimeSlider.document;
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  const int32_t p = GetTempsTimeSlider(doc);
  if (p < 0) return false;
  const int32_t t = std::clamp(TicksEnMillisecondes(doc->currentScore, p, 1), 0, std::max(0, gTimeSlider.total));
  // Calls within the same second end here, which lets frequent refreshes cost little.
  if (t / 1000 == gTimeSlider.seconde) return false;
  gTimeSlider.seconde = t / 1000;
  const RGBColor fond{0xE000, 0xE000, 0xE000};
  RGBForeColor(&fond);
  // Filling the whole area removes the previous marker and its text.
  PaintRect(area);
  const int16_t x = XMarqueurTimeSlider(area, t, gTimeSlider.total);
  DessineIcone32(326, x, area->top);
  PoliceTimeSlider();
  char minutes[16], centiemes[8];
  TexteTempsTimeSlider(t, minutes, centiemes);
  ForeColor(kBlackColor);
  const int16_t centre = static_cast<int16_t>((area->left + area->right) / 2);
  // The time goes on the side of the marker that has more room: to its left in the right half,
  // else to its right.
  const int16_t xt = x > centre ? static_cast<int16_t>(x - CStringWidth(minutes)) : static_cast<int16_t>(x + 14);
  MoveToDrawCString(xt, LigneDeBase(area), minutes);
  return true;
}

void ChercheTimeSlider(const Rect* area, Point where) {
  DocumentPartition* doc = gTimeSlider.document;
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const uint8_t suivi = GetEtatDefilement();
  StoppeLecture(1, 0);
  SetEtatDefilement(doc, 1);
  int32_t t = 0;
  Point p = where;
  // The body runs before the button is tested, so a short click also moves the position once.
  do {
    t = TempsDuPointTimeSlider(area, p.h, gTimeSlider.total);
    DeplacePositionLecture(doc, 0, std::max(0, MillisecondesEnTicks(doc->currentScore, t, 1)));
    DessineMarqueurTimeSlider(area);
  } while (StillDownWait(&p));
  // The far end counts as the end of the score: nothing starts, and the hook is told with 1.
  if (t < gTimeSlider.total) {
    JoueDepuisPositionPause(doc);
  } else {
    doc->positionLectureTenue = 0;
    Rappel(1);
  }
  // The scrolling state saved on entry is put back after playback has had its chance to start.
  SetEtatDefilement(doc, suivi);
}
