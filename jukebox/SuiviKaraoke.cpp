#include "jukebox/SuiviKaraoke.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/drawing/Offscreens.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/links/DessinLiaisons.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/StylesTexte.h"
#include "engine/stafftypes/DessinPortees.h"
#include "jukebox/PortJukebox.h"
#include "jukebox/SuiviParoles.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr size_t kSkReste = 255, kSkSyllabe = 254, kSkLigne = 512;
constexpr int16_t kSkStylePolice = 8, kSkGras = 1;

// Byte length of the UTF-8 sequence that starts at c (1 for a stray byte).
size_t SkLongueurCar(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

std::string SkEspaces(std::string t, unsigned char from) {
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 32 && static_cast<unsigned char>(c) >= from) c = ' ';
  return t;
}

int16_t SkLargeur(const std::string& t) { return TextWidth(t.c_str(), 0, static_cast<int16_t>(t.size())); }

// The staff's syllable shown with the rest of its line; the selection on it.
void SkMontreSyllabe(DialogPtr window, KaraokePortee* k, int32_t offset, int16_t length) {
  k->current = offset;
  const std::string syllabe = k->lyrics.substr(static_cast<size_t>(offset), std::min<size_t>(length, kSkSyllabe));
  const std::string reste = RestePhraseKaraoke(k->lyrics, offset + length);
  DessineLigneDefilanteKaraoke(window, k, syllabe.c_str(), reste.c_str());
  SurligneParolesKaraoke(offset, offset + length, k, k->inBox);
}

}  // namespace

std::string RestePhraseKaraoke(const std::string& lyrics, int32_t from) {
  if (from < 0 || static_cast<size_t>(from) >= lyrics.size()) return std::string();
  const size_t fin = lyrics.find("\r\r", static_cast<size_t>(from));
  size_t n = std::min((fin == std::string::npos ? lyrics.size() : fin) - static_cast<size_t>(from), kSkReste);
  // Never half a character.
  while (n > 0 && static_cast<size_t>(from) + n < lyrics.size() &&
         (static_cast<unsigned char>(lyrics[static_cast<size_t>(from) + n]) & 0xC0) == 0x80)
    --n;
  return lyrics.substr(static_cast<size_t>(from), n);
}

void SurligneParolesKaraoke(int32_t start, int32_t end, KaraokePortee* k, bool visible) {
  if (k == nullptr) return;
  const int32_t n = static_cast<int32_t>(k->lyrics.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  while (start < end && static_cast<unsigned char>(k->lyrics[static_cast<size_t>(start)]) >= 1 &&
         static_cast<unsigned char>(k->lyrics[static_cast<size_t>(start)]) <= 31)
    ++start;
  k->selStart = start;
  k->selEnd = std::max(start, end);
  if (visible) k->changed = true;
}

void DessineBandeKaraoke(const KaraokePortee& k) {
  const Rect& b = k.line;
  if (b.bottom <= b.top) return;
  const std::string syllabe = SkEspaces(k.bandSyllable, 10);
  const int16_t hauteur = static_cast<int16_t>(b.bottom - b.top);
  RgnHandle ancien = NewRgn();
  GetClip(ancien);
  ClipRect(&b);
  TextFont(GetFontStylePref(kSkStylePolice));
  TextFace(kSkGras);
  TextSize(static_cast<float>(hauteur * 4 / 5));
  std::string ligne = syllabe;
  const int16_t largeurSyllabe = SkLargeur(syllabe);
  const int16_t x = static_cast<int16_t>((b.right - b.left) / 2 - largeurSyllabe / 2);
  // The rest after it while it fits, whole characters at a time.
  const std::string suite = SkEspaces(k.bandRest, 0);
  for (size_t i = 0; i < suite.size() && ligne.size() < kSkLigne;) {
    const size_t l = SkLongueurCar(static_cast<unsigned char>(suite[i]));
    const std::string essai = ligne + suite.substr(i, l);
    if (b.left + x + SkLargeur(essai) >= b.right) break;
    ligne = essai;
    i += l;
  }
  // The history before it while it fits.
  std::string avant;
  const std::string& h = k.bandHistory;
  for (size_t i = 0; i < h.size() && ligne.size() + avant.size() < kSkLigne;) {
    size_t l = 1;
    // The history runs backwards: a character's lead byte comes after its continuation bytes.
    while (i + l < h.size() && (static_cast<unsigned char>(h[i + l - 1]) & 0xC0) == 0x80) ++l;
    std::string car = h.substr(i, l);
    std::reverse(car.begin(), car.end());
    car = SkEspaces(car, 0);
    if (b.left + x - SkLargeur(car + avant) < b.left) break;
    avant = car + avant;
    i += l;
  }
  EraseRect(&b);
  const int16_t base = static_cast<int16_t>((b.top + b.bottom) / 2 + hauteur * 3 / 10);
  ForeColor(kBlueColor);
  const std::string tout = avant + ligne;
  MoveTo(static_cast<int16_t>(b.left + x - SkLargeur(avant)), base);
  IxelDrawText(tout.c_str(), 0, static_cast<int16_t>(tout.size()));
  ForeColor(kRedColor);
  MoveTo(static_cast<int16_t>(b.left + x - 1), static_cast<int16_t>(base - 1));
  IxelDrawText(syllabe.c_str(), 0, static_cast<int16_t>(syllabe.size()));
  SetClip(ancien);
  DisposeRgn(ancien);
  TextFont(0);
  TextFace(0);
  TextSize(9);
  ForeColor(kBlackColor);
}

void DessineLigneDefilanteKaraoke(DialogPtr window, KaraokePortee* k, const char* syllable, const char* rest) {
  if (k == nullptr) return;
  k->bandSyllable = syllable ? syllable : "";
  k->bandRest = rest ? rest : "";
  k->bandHistory = k->history;
  if (window != nullptr && k->line.bottom > k->line.top) {
    PortDialogueJukebox port(window);
    InvalRect(&k->line);
  }
  // The syllable joins the front of the history, its oldest characters dropped.
  std::string inverse(k->bandSyllable);
  std::reverse(inverse.begin(), inverse.end());
  k->history = inverse + k->history;
  if (k->history.size() > kHistoriqueKaraoke) {
    size_t n = kHistoriqueKaraoke;
    // The oldest character is the last; its lead byte ends the kept part.
    while (n > 0 && (static_cast<unsigned char>(k->history[n - 1]) & 0xC0) == 0x80) --n;
    k->history.resize(n);
  }
}

void SuitLectureKaraoke(DialogPtr window, PartitionHandle score, KaraokePortee* k, int32_t time) {
  (void)score;
  if (k == nullptr || k->lyrics.empty()) return;
  if (k->followTime < 0 || time < k->followTime) {
    k->followTime = 0;
    k->current = -1;
    k->history.clear();
    DessineLigneDefilanteKaraoke(window, k, "", "");
    if (k->inBox) {
      int32_t debut = 0;
      while (debut < static_cast<int32_t>(k->lyrics.size()) &&
             static_cast<unsigned char>(k->lyrics[static_cast<size_t>(debut)]) < 32)
        ++debut;
      SurligneParolesKaraoke(debut, debut, k, true);
    }
  }
  while (k->followTime < time) {
    k->followTime = std::min(k->followTime + kPasSuiviKaraoke, time);
    int16_t longueur = 0;
    const int32_t s = SyllabeCouranteKaraoke(k->staff, k->followTime, &longueur, k->syllables);
    if (s == k->current) continue;
    if (s < 0) {
      if (k->current < 0) continue;
      // The syllable sung is over: the line goes on from the end of the selection.
      const std::string reste = RestePhraseKaraoke(k->lyrics, k->selEnd);
      k->current = -1;
      SurligneParolesKaraoke(k->selEnd, k->selEnd, k, k->inBox);
      DessineLigneDefilanteKaraoke(window, k, "", reste.c_str());
      continue;
    }
    if (longueur == 0) continue;
    SkMontreSyllabe(window, k, s, longueur);
  }
  k->followTime = time;
}

namespace {

// The strip's x of the line's x 0.
int32_t OrigineBande(PartitionHandle score) { return (*score)->widestHeader - GetXOfTempsEx(score, 0); }

// As CadrageBandePortee, from a written time.
void CadrageBandeEcrite(PartitionHandle score, int32_t width, int32_t written, int32_t* start, int32_t* marker) {
  *start = *marker = 0;
  if (score == nullptr) return;
  // The play position on the staff's line as the staff drawing places it (right of the header
  // column, from the first measure's bar line); the strip starts half its width before it.
  const int32_t x = OrigineBande(score) + GetXOfTemps(score, std::max(0, written));
  *start = x - width / 2;
  *marker = width / 2;
  if (*start <= 0) {
    *start = 0;
    *marker = x;
  }
}

}  // namespace

void CadrageBandePortee(PartitionHandle score, int32_t width, int32_t time, int32_t* start, int32_t* marker) {
  *start = *marker = 0;
  if (score == nullptr) return;
  CadrageBandeEcrite(score, width, MapTemps(score, std::max(0, time)), start, marker);
}

namespace {

int16_t BorneBande(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32000, 32000)); }

// The strip at 100 % within rect of the current port, clipped to it; the marker's x.
int32_t DessineLigneBande(PartitionHandle score, PorteeHandle staff, const Rect& rect, int32_t written,
                          const RGBColor& background) {
  const int32_t largeur = rect.right - rect.left, hauteur = rect.bottom - rect.top;
  const int32_t origine = OrigineBande(score);
  int32_t debut = 0, marque = 0;
  CadrageBandeEcrite(score, largeur, written, &debut, &marque);
  const int32_t t0 = std::max(0, GetTempsOfX(score, debut - origine));
  // Nothing past the score's end.
  const int32_t t1 = std::max(t0 + 1, std::min(GetTempsOfX(score, debut + largeur - origine), GetTempsFinPartition(score)));
  // Drawn within the rectangle and the caller's clip.
  RgnHandle clip = PushClipRect(&rect);
  RGBForeColor(&background);
  PaintRect(&rect);
  const Rect cadre = (*staff)->frame;
  const int32_t h = (*staff)->hauteurPortee;
  // The five lines centred: the bottom line two spaces below the middle.
  const int32_t interligne = static_cast<int32_t>(std::lround(InterlignePortee(*staff)));
  const int32_t haut = rect.top + hauteur / 2 + 2 * interligne - (*staff)->formesBande.ligneBaseEcran;
  // The staff's lines end with the score.
  const int32_t fin = rect.left - debut + origine + GetXOfTemps(score, GetTempsFinPartition(score));
  // The drawing puts the first visible time just right of the header column: the frame moves
  // left so that every time lands where the strip's scroll puts it.
  const int32_t gauche = rect.left - debut + (t0 > 0 ? GetXOfTempsEx(score, t0) - GetXOfTempsEx(score, 0) : 0);
  (*staff)->frame = Rect{BorneBande(haut), BorneBande(gauche), BorneBande(haut + h),
                         BorneBande(std::min<int32_t>(rect.right, fin))};
  ForeColor(kBlackColor);
  DessinePortee(staff, &rect, t0, t1, 0, 1, 1, 1, 0);
  DessineLiaisonsEnAttente(score);
  (*staff)->frame = cadre;
  ForeColor(kBlackColor);
  PopClip(clip);
  return rect.left + marque;
}

}  // namespace

void DessinePorteeDefilanteEcrite(PartitionHandle score, PorteeHandle staff, int16_t scale, const Rect& rect,
                                  int32_t written, const RGBColor& background, int16_t markerColour) {
  if (score == nullptr || staff == nullptr || rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) return;
  const int32_t largeur = rect.right - rect.left, hauteur = rect.bottom - rect.top;
  int32_t marque = 0;
  if (scale <= 0 || scale == 72) {
    marque = DessineLigneBande(score, staff, rect, written, background);
  } else {
    // At another scale the strip is drawn at 100 % over the rectangle's size at that scale, in
    // an offscreen of enough pixels to stay sharp, and copied into the rectangle.
    const int32_t w = std::clamp<int32_t>(largeur * 72 / scale, 1, 16000);
    const int32_t h = std::clamp<int32_t>(hauteur * 72 / scale, 1, 16000);
    const int32_t f = std::clamp<int32_t>((scale * GetCurrentPortScale() + 71) / 72, 1, 8);
    PortRecord* off = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, static_cast<int16_t>(f));
    if (off == nullptr) return;
    GrafPtr garde = nullptr;
    GetPort(&garde);
    SetPort(off);
    const Rect local{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    const int32_t m = DessineLigneBande(score, staff, local, written, background);
    SetPort(garde);
    RgnHandle clip = PushClipRect(&rect);
    CopieImage(off, &local, &rect, false);
    PopClip(clip);
    DisposeOffscreenPort(off);
    marque = rect.left + m * largeur / w;
  }
  RgnHandle clip = PushClipRect(&rect);
  RGBColor c{};
  GetPaletteColor(markerColour, &c);
  RGBForeColor(&c);
  const Rect barre{rect.top, BorneBande(marque), rect.bottom, BorneBande(marque + 2)};
  PaintRect(&barre);
  ForeColor(kBlackColor);
  PopClip(clip);
}

// Least form: the display resolution and the drawing options are the view's, and the kind's extra
//   contents before the first visible time are not drawn.
void DessinePorteeDefilante(PartitionHandle score, PorteeHandle staff, int16_t scale, const Rect& rect, int32_t time,
                            const RGBColor& background, int16_t markerColour) {
  if (score == nullptr) return;
  DessinePorteeDefilanteEcrite(score, staff, scale, rect, MapTemps(score, std::max(0, time)), background, markerColour);
}
