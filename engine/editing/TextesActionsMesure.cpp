/*
 * Turns the text of a bar action, with its $ codes, into a list of pieces, then draws or measures
 * them. DevelopeTexteActionMesure does the parsing and gathers plain characters into runs, while
 * music-font signs, pass lists and corners become pieces of their own. DessineTexteActionMesure
 * walks that list with the same advances for drawing and measuring corners. GetSuffixeOrdinal
 * supplies the wording for the number last written by $P, so the order of the codes in the text
 * matters.
 */
#include "engine/editing/TextesActionsMesure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/drawing/DessinMiroir.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/language/Messages.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

constexpr int32_t kPasses = 16;
constexpr char kCodeSegno = 37;
// 222 is beyond a signed char, hence the cast. Alone it is not valid UTF-8, so sign pieces are
// drawn with DessineChaineJeu and not as UTF-8 text.
constexpr char kCodeCoda = static_cast<char>(222);

// A piece being filled: appends stay within its room and never cut a UTF-8 sequence.
struct Tampon {
  // Not owned; it must point to at least kTailleTexteActionDeveloppe bytes.
  char* texte;
  size_t longueur = 0;
  // Once set, later appends are dropped even if they would fit, so the text never resumes after a
  // gap.
  bool plein = false;

  explicit Tampon(char* t) : texte(t) { texte[0] = 0; }
  void Ajoute(const char* s, size_t n) {
    if (plein) return;
    // One byte is kept for the closing zero.
    const size_t place = kTailleTexteActionDeveloppe - 1 - longueur;
    if (n > place) {
      // Cut where no UTF-8 sequence is split; later text is dropped.
      n = place;
      while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
      plein = true;
    }
    std::memcpy(texte + longueur, s, n);
    longueur += n;
    texte[longueur] = 0;
  }
  void Ajoute(const char* s) { Ajoute(s, std::strlen(s)); }
};

// Pass numbers in increasing order (decreasing in mirror), each followed by `apres`, the
// separator coming between two numbers.
void AjoutePasses(Tampon* t, const ActionMesure* a, bool miroir, const char* separateur, const char* apres) {
  // With passes 1 and 3 set, the separator ", " and an empty `apres` give "1, 3", or "3, 1" in
  // mirror; an empty separator and "." give "1.3.".
  bool premier = true;
  for (int32_t i = 0; i < kPasses; ++i) {
    const int32_t k = miroir ? kPasses - 1 - i : i;
    if (a->TriggerMask[k] == 0) continue;
    if (!premier) t->Ajoute(separateur);
    premier = false;
    char n[8];
    std::snprintf(n, sizeof n, "%d", k + 1);
    t->Ajoute(n);
    t->Ajoute(apres);
  }
}

StyleTexte StyleAction(const ActionMesure* a) {
  const TextStyleRecord& s = a->TextStyle;
  return StyleTexte{s.font, s.face, s.size, s.red, s.green, s.blue, s.spacing};
}

// Draws an upright and a top stroke from relative moves, the stroke going right for an opening
// corner and left for a closing one. The pen position is put back, because the caller makes the
// advance itself, and the pen size is left at 1 by 1.
void DessineCoin(bool debut, int16_t taille) {
  float pen[2];
  GetPenF(pen);
  const int16_t w = static_cast<int16_t>(std::max(1.0f, DocToScreenF(taille / 36.0f)));
  PenSize(w, w);
  const float q = DocToScreenF(taille / 4.0f);
  IxelMoveF(DocToScreenF(debut ? 2.0f : 10.0f), DocToScreenF(taille / 30.0f));
  IxelLineF(0, -q);
  IxelLineF(debut ? q : -q, 0);
  IxelMoveToF(pen[0], pen[1]);
  PenSize(1, 1);
}

// Used for both drawing and measuring, so the two agree. The opening advance grows with the size
// (size 36 gives 3.5 document units); the closing one is a fixed 12.
float AvanceCoin(bool debut, int16_t taille) {
  return debut ? DocToScreenF(7.0f * taille / 72.0f) : DocToScreenF(12.0f);
}

}  // namespace

void DevelopeTexteActionMesure(const ActionMesure* a, int16_t size, bool miroir,
                               std::vector<MorceauActionMesure>* out) {
  if (out == nullptr) return;
  out->clear();
  if (a == nullptr) return;
  const char* t = a->Text;
  // The text may fill its array without a closing zero, so the length is bounded by the array.
  const size_t n = strnlen(t, sizeof a->Text);
  int16_t taille = size;
  // The number last written by $P, read by $T; 0 makes $T add nothing.
  int32_t retenu = 0;
  MorceauActionMesure run{};
  Tampon texte(run.texte);
  // Stores the current run, if it has text, and starts an empty one in the same buffer. The piece
  // takes the size in force now, not the one at its first character; drawing uses the size only
  // for signs, passes and corners.
  auto Vide = [&]() {
    if (texte.longueur > 0) {
      run.genre = MorceauTexte;
      run.taille = taille;
      out->push_back(run);
    }
    texte = Tampon(run.texte);
  };
  // Flushes the text run first to keep the pieces in order. The returned reference is valid only
  // until the next piece is added to the list.
  auto Ajoute = [&](int16_t genre) -> MorceauActionMesure& {
    Vide();
    out->emplace_back();
    MorceauActionMesure& m = out->back();
    m.genre = genre;
    m.taille = taille;
    m.texte[0] = 0;
    return m;
  };
  for (size_t i = 0; i < n; ++i) {
    if (t[i] != '$') {
      // A character whole, so that a full run never ends inside it.
      size_t k = 1;
      while (i + k < n && (static_cast<uint8_t>(t[i + k]) & 0xC0) == 0x80) ++k;
      texte.Ajoute(t + i, k);
      i += k - 1;
      continue;
    }
    // A lone $ at the end of the text is dropped.
    if (++i >= n) break;
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      // Takes at most 255 characters, leaving room for the closing zero in nombre.
      size_t j = i;
      while (j < n && j - i < 255 && ((t[j] >= '0' && t[j] <= '9') || t[j] == '.')) ++j;
      char nombre[256];
      std::memcpy(nombre, t + i, j - i);
      nombre[j - i] = 0;
      // The factor applies to the size passed in, not to the current one, so factors do not build
      // up: from 12, $1.5 gives 18 and a later $2 gives 24. The clamp keeps the value within
      // int16_t before the cast.
      const double v = std::floor(size * std::strtod(nombre, nullptr));
      taille = static_cast<int16_t>(std::clamp(v, 0.0, 32767.0));
      i = j - 1;
      continue;
    }
    // Clearing bit 0x20 makes letter codes work in either case. It also changes $ and #, so their
    // labels are folded the same way, and it makes { and } act as [ and ].
    switch (c & ~0x20) {
      case '$' & ~0x20:
        texte.Ajoute("$");
        break;
      case 'N': {
        char s[16];
        std::snprintf(s, sizeof s, "%d", a->ActionParameter + 1);
        texte.Ajoute(s);
        break;
      }
      case 'P':
        retenu = 0;
        // A list of passes leaves retenu at 0, so a $T after it adds nothing. For types 1 and 2, a
        // TriggerParameter of 1 writes 2, and $P$T gives "2nd time" in the default language
        // branch.
        if (a->TriggerType == 3) {
          AjoutePasses(&texte, a, miroir, ", ", "");
        } else if (a->TriggerType == 1 || a->TriggerType == 2) {
          const int16_t v = static_cast<int16_t>(a->TriggerParameter + 1);
          retenu = v;
          char s[16];
          std::snprintf(s, sizeof s, "%hd", v);
          texte.Ajoute(s);
        }
        break;
      case 'T': {
        char s[32];
        GetSuffixeOrdinal(retenu, s, sizeof s);
        texte.Ajoute(s);
        break;
      }
      case 'S':
      case 'C': {
        MorceauActionMesure& m = Ajoute(MorceauSigne);
        m.texte[0] = (c & ~0x20) == 'S' ? kCodeSegno : kCodeCoda;
        m.texte[1] = 0;
        break;
      }
      case '#' & ~0x20: {
        MorceauActionMesure& m = Ajoute(MorceauPasses);
        Tampon p(m.texte);
        AjoutePasses(&p, a, miroir, "", ".");
        // With no pass set, a single dot keeps the piece from being empty.
        if (p.longueur == 0) p.Ajoute(".");
        break;
      }
      case '[':
        Ajoute(MorceauCoinDebut);
        break;
      case ']':
        Ajoute(MorceauCoinFin);
        break;
      default:
        break;
    }
  }
  // Text after the last sign or corner is still in the run and would be lost without this.
  Vide();
}

// Returns the width only when measuring; with draw the pen moves and the result is 0. The zoom
// taken from the score's view is put back before returning.
int32_t DessineTexteActionMesure(PartitionHandle score, PorteeHandle staff, const ActionMesure* a, int16_t size,
                                 bool draw, bool inStaff) {
  if (a == nullptr || a->Text[0] == 0) return 0;
  const int16_t zoom = GetZoomResolution();
  if (score != nullptr) SetZoomFromView(score);
  GrafPtr port = draw ? nullptr : GetOffscreenPartage();
  const bool miroir = IsDessinMiroir();
  std::vector<MorceauActionMesure> morceaux;
  DevelopeTexteActionMesure(a, size, miroir, &morceaux);
  const StyleTexte style = StyleAction(a);
  const GraphicSetup* g = GetGraphicSetupCourant();
  // Hides the corner strokes only; the advance is still made, so the text keeps its place.
  const bool coinsJoints = inStaff && g != nullptr && g->JoinParts != 0;
  SetTextStyleScaled(score, &style);
  float largeur = 0;
  for (const MorceauActionMesure& m : morceaux) {
    const int32_t n = static_cast<int32_t>(std::strlen(m.texte));
    switch (m.genre) {
      case MorceauTexte:
        if (draw)
          IxelDrawUTF8Text(m.texte, 0, static_cast<uint32_t>(n));
        else
          largeur += MeasureUTF8TextWidth(m.texte, 0, n);
        break;
      case MorceauSigne:
      case MorceauPasses: {
        ChoisitPolice(staff, m.taille);
        // Pass numbers are raised by a fourteenth of their size (28 gives 2 document units), and
        // the pen returns to the baseline after drawing.
        const float monte = m.genre == MorceauPasses ? DocToScreenF(m.taille / 14.0f) : 0.0f;
        if (draw) {
          // In mirror the pen first steps back by the width of the string, then draws.
          if (miroir) IxelMoveF(-LargeurChaineJeu(m.texte), 0);
          IxelMoveF(0, -monte);
          DessineChaineJeu(m.texte);
          IxelMoveF(0, monte);
        } else {
          largeur += TextWidth(m.texte, 0, static_cast<int16_t>(n));
        }
        // ChoisitPolice has replaced the text font, so the style is set again for the next text
        // piece.
        SetTextStyleScaled(score, &style);
        break;
      }
      case MorceauCoinDebut:
      case MorceauCoinFin: {
        const bool debut = m.genre == MorceauCoinDebut;
        const float avance = AvanceCoin(debut, m.taille);
        if (draw) {
          if (!coinsJoints) DessineCoin(debut, m.taille);
          IxelMoveF(avance, 0);
        } else {
          largeur += avance;
        }
        break;
      }
      default:
        break;
    }
  }
  if (port != nullptr) SetPort(port);
  if (score != nullptr) SetZoomResolution(zoom);
  // Widths are summed as floats and rounded once, so rounding errors do not add up over the
  // pieces.
  return static_cast<int32_t>(std::lround(largeur));
}

void GetSuffixeOrdinal(int32_t number, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  if (number == 0) return;
  const char* s = nullptr;
  switch (LangueProgramme) {
    case 0:
      s = number == 1 ? "ere fois" : "eme fois";
      break;
    case 2:
      s = "\xC2\xB0 volte";  // the degree sign, in UTF-8
      break;
    case 3:
      s = ".te";
      break;
    case 4:
      s = "o veces";
      break;
    case 5:
      s = "";
      break;
    case 6:
      s = "\xC2\xAA vez";  // the feminine ordinal indicator, in UTF-8
      break;
    case 7:
      s = "e keer";
      break;
    default: {
      // Numbers up to 20 are kept whole so that 11, 12 and 13 take "th"; above that the last digit
      // decides. Thus 21 gives "st", 111 becomes 11 and gives "th", and 122 becomes 22, then 2,
      // and gives "nd".
      int32_t n = std::abs(number % 100);
      if (n > 20) n %= 10;
      s = n == 1 ? "st time" : n == 2 ? "nd time" : n == 3 ? "rd time" : "th time";
      break;
    }
  }
  std::snprintf(out, size, "%s", s);
}
