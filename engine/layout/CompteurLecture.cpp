/*
 * Builds and draws the play-position text at the top left of a score window and handles clicks on
 * it. The idle refresh asks the playback hooks for the played score, bar and time, and draws again
 * only when a value differs from the one kept in gCompteur. A click changes the mode and clears
 * the kept values, so that the next idle pass draws afresh. gCompteur is a single state shared by
 * the counters of all documents.
 */
#include "engine/layout/CompteurLecture.h"

#include <cstdio>
#include <cstring>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/Partition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// The score's play-order option: 2 plays in repeat order.
constexpr int kOptionOrdre = 0;
constexpr int32_t kNoir = 33;

// In barre, secondes and total, -1 means not known. total is filled by the first draw in mode 2
// and kept until OublieSuiviLecture clears it; deuxLignes remembers that the last draw needed a
// box of double height.
struct EtatCompteur {
  int32_t mode = 0;
  int16_t barre = -1;
  int32_t secondes = -1;
  int32_t total = -1;
  uint8_t deuxLignes = 0;
  char texte[64] = "";
  int32_t affichages = 0;
};
EtatCompteur gCompteur;

// The box starts after the icon strip and is 13 units high. With headers it is widestHeader wide;
// without them its right edge is fixed at x0 + 96, so a strip of 24 leaves a width of 72.
void Boite(DocumentPartition* doc, Rect* r) {
  const int16_t x0 = doc->rectVue.left, y0 = doc->rectVue.top;
  const int32_t w = doc->currentScore != nullptr ? (*doc->currentScore)->widestHeader : 0;
  const int32_t d = LargeurBandeIcones();
  *r = Rect{static_cast<int16_t>(y0 + 1), static_cast<int16_t>(x0 + d), static_cast<int16_t>(y0 + 14),
            static_cast<int16_t>(w == 0 ? x0 + 96 : x0 + w + d)};
}

int32_t Millisecondes(PartitionHandle score, int32_t ticks, bool joue) {
  const RappelsCurseurLecture& r = RappelsSuiviLecture();
  return r.ticksEnMs(score, ticks, joue ? 1 : 0);
}

}  // namespace

void AfficheCompteurLecture(PartitionHandle score, int16_t bar, int32_t seconds, bool ownPort) {
  if (score == nullptr || (*score)->document == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  // A document with a portDessin gets no counter, and the kept bar and seconds stay as they were.
  if (doc->portDessin != nullptr) return;
  gCompteur.barre = bar;
  gCompteur.secondes = seconds;
  if (bar < 0 && seconds < 0) seconds = 0;
  char texte[64] = "";
  size_t n = 0;
  if (gCompteur.mode == 0 || gCompteur.mode == 1) {
    // Bars count from 0 inside and from 1 in the text: bar 2 of 12 reads "3/12", or "<3/12>-2"
    // when it belongs to the second of several scores played in order 2.
    if ((*score)->playbackOptions[kOptionOrdre] == 2 && doc->scoreCount > 1)
      n = std::snprintf(texte, sizeof texte, "<%d/%d>-%d", bar + 1, (*score)->measureCount,
                        GetIndexPartitionDocument(doc, score) + 1);
    else
      n = std::snprintf(texte, sizeof texte, "%d/%d", bar + 1, (*score)->measureCount);
    if (gCompteur.mode == 1) n += std::snprintf(texte + n, sizeof texte - n, " ");
  }
  if (gCompteur.mode != 0) {
    const int32_t s = seconds < 0 ? 0 : seconds;
    n += std::snprintf(texte + n, sizeof texte - n, "%02ld:%02ld", static_cast<long>(s / 60),
                       static_cast<long>(s % 60));
  }
  if (gCompteur.mode == 2) {
    // The end time is converted once and then reused by later draws. Whole seconds are cut, not
    // rounded: 200900 ms gives 200, shown as 03:20.
    if (gCompteur.total < 0) {
      const RappelsCurseurLecture& r = RappelsSuiviLecture();
      gCompteur.total = Millisecondes(score, r.tempsFin(score), true) / 1000;
    }
    std::snprintf(texte + n, sizeof texte - n, "/%02ld:%02ld", static_cast<long>(gCompteur.total / 60),
                  static_cast<long>(gCompteur.total % 60));
  }
  std::snprintf(gCompteur.texte, sizeof gCompteur.texte, "%s", texte);
  ++gCompteur.affichages;

  GrafPtr avant = nullptr;
  if (ownPort) {
    GetPort(&avant);
    if (doc->window != nullptr) SetPort(&doc->window->window.port);
  }
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(0);
  ForeColor(kNoir);
  Rect r;
  Boite(doc, &r);
  const int16_t largeur = CStringWidth(texte);
  // A text too wide for one line doubles the box downwards: top 1 and bottom 14 become 1 and 27.
  // The baseline hangs from the bottom, so the text moves to the lower line.
  if (largeur >= r.right - r.left) {
    gCompteur.deuxLignes = 1;
    r.bottom = static_cast<int16_t>(2 * r.bottom - r.top);
  } else if (gCompteur.deuxLignes) {
    // When the text fits again, the erase below covers just the upper line, so outside view mode 1
    // the former second line is handed over for redrawing.
    gCompteur.deuxLignes = 0;
    if (!IsVueMode1(score)) {
      Rect seconde = r;
      seconde.top = r.bottom;
      seconde.bottom = static_cast<int16_t>(2 * r.bottom - r.top);
      RappelsSuiviLecture().invalideRect(doc, &seconde);
    }
  }
  EraseRect(&r);
  MoveTo(static_cast<int16_t>((r.left + r.right - largeur) / 2), static_cast<int16_t>(r.bottom - 3));
  DrawCString(texte);
  if (ownPort) SetPort(avant);
}

void IdleCompteurLecture() {
  const RappelsCurseurLecture& r = RappelsSuiviLecture();
  if (r.modeJoue() == 0) return;
  PartitionHandle score = r.partitionJouee();
  if (score == nullptr || (*score)->document == nullptr || (*score)->document->kind != 0) return;
  int16_t barre = gCompteur.barre;
  // Mode 2 shows no bar, so barre keeps its stored value there and a bar change alone causes no
  // draw.
  if (gCompteur.mode == 0 || gCompteur.mode == 1) barre = static_cast<int16_t>(r.mesureJouee());
  if (gCompteur.mode == 0) {
    if (barre != gCompteur.barre) AfficheCompteurLecture(score, barre, gCompteur.secondes, true);
    return;
  }
  const int32_t ms = Millisecondes(score, r.positionJeu(), (*score)->playbackOptions[kOptionOrdre] != 1);
  // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
  const int32_t secondes = (ms + 500) / 1000;
  if (barre != gCompteur.barre || secondes != gCompteur.secondes) AfficheCompteurLecture(score, barre, secondes, true);
}

int32_t OublieSuiviLecture() {
  gCompteur.barre = -1;
  gCompteur.secondes = -1;
  gCompteur.total = -1;
  return -1;
}

bool PointDansCompteurLecture(DocumentPartition* doc, Point where) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  // In view mode 1 the counter takes clicks only while this document's current score is the one
  // being played.
  if (IsVueMode1(doc->currentScore) && RappelsSuiviLecture().partitionJouee() != doc->currentScore) return false;
  Rect r;
  Boite(doc, &r);
  return where.h >= r.left && where.h < r.right && where.v >= r.top && where.v < r.bottom;
}

void CliqueCompteurLecture(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // Forgetting comes with the mode change because the new mode may show values the old one did not
  // keep up to date.
  OublieSuiviLecture();
  gCompteur.mode = gCompteur.mode == 0 ? 1 : gCompteur.mode == 1 ? 2 : 0;
  const RappelsCurseurLecture& r = RappelsSuiviLecture();
  if (IsVueMode1(doc->currentScore)) {
    r.invalideRect(doc, &doc->rectVue);
    return;
  }
  doc->copieFenetreValide = 0;
  const Rect bande{doc->rectVue.top, doc->rectVue.left, static_cast<int16_t>(doc->rectVue.top + 18),
                   doc->rectVue.right};
  r.invalideRect(doc, &bande);
}

void GetRectCompteurLecture(DocumentPartition* doc, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  if (doc != nullptr) Boite(doc, out);
}

int32_t GetModeCompteurLecture() { return gCompteur.mode; }
const char* GetTexteCompteurLecture() { return gCompteur.texte; }
int32_t GetNbAffichagesCompteurLecture() { return gCompteur.affichages; }
void ResetCompteurLecture() { gCompteur = EtatCompteur{}; }
