/*
 * Turns a short rhythm notation into event records and draws them at the pen. The parser walks the
 * text once: a number sets the duration of a pending event, modifiers change that event or a state
 * carried to later ones, and a space, plus, slash, underscore or the end of the text appends it to
 * the handle. The drawing entry runs the parser, then draws either the appended events or, when
 * there are none, the single accidental left on the unfinished event, and frees the handle.
 */
#include "engine/text/RythmesTexte.h"

#include <algorithm>
#include <cstdlib>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/stafftypes/RythmesEnLigne.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Divides exactly down to a 128th (1260), and that still takes one or two dots without a
// remainder.
constexpr int32_t kRonde = 161280;
constexpr int32_t kNoire = 40320;
constexpr uint8_t kAfficheNolet = 0x02;
constexpr uint8_t kAfficheSecondNombre = 0x01;
constexpr uint8_t kAfficheBarre = 0x10;

bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

// A decimal number at p (white space skipped, a sign accepted, kept in the 32-bit range);
// the characters read, 0 when no digit came.
int32_t LitNombre(const char* p, int32_t* value) {
  const char* q = p;
  while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r' || *q == '\f' || *q == '\v') ++q;
  bool negatif = false;
  if (*q == '+' || *q == '-') negatif = *q++ == '-';
  if (!EstChiffre(*q)) return 0;
  int64_t v = 0;
  while (EstChiffre(*q)) {
    // Clamped at each digit, so a long run of digits cannot overflow the 64-bit product.
    v = std::min<int64_t>(v * 10 + (*q - '0'), INT32_MAX);
    ++q;
  }
  *value = static_cast<int32_t>(negatif ? -v : v);
  return static_cast<int32_t>(q - p);
}

// Denominator to duration: 8 gives 20160 and 0 gives two whole notes, 322560. A number outside the
// list, such as 3, counts as a quarter.
int32_t ValeurNote(int32_t n) {
  switch (n) {
    case 0: return 2 * kRonde;
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: return kRonde / n;
    default: return kNoire;
  }
}

int32_t Hexa(char c) {
  if (EstChiffre(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void NouvelEvenement(EvenementRecord* e) { InitSymbole(e, 60, kNoire); }

int16_t Court(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Lays the carried state on the pending event and appends it.
struct Analyse {
  // The members after cur outlive each append, while pitch, notation and ratio belong to cur alone
  // and go back to their defaults with it.
  RythmeTexte* out;
  EvenementRecord cur{};
  bool enAttente = false;
  bool ligature = false;
  uint8_t lettre = 0;
  int8_t decalage = 0;
  bool ok = true;

  void Ajoute() {
    // Only a duration makes an event pending, so repeated separators append nothing, and modifiers
    // written before the number wait in cur.
    if (!enAttente) return;
    if (ligature) cur.flags |= EvtLigature;
    cur.style = lettre;
    cur.shift = decalage;
    cur.volume = out->taille;
    SetCouleurEvenement(cur, out->couleur);
    if (IxelPtrAndHand(&cur, out->evenements, static_cast<int32_t>(sizeof cur)) != 0) {
      ok = false;
    } else {
      ++out->nombre;
    }
    NouvelEvenement(&cur);
    enAttente = false;
  }
};

// Fits a percentage into the size byte: 75 at a scale of 1.5 gives 112. It never gives 0.
uint8_t Taille(int32_t pourcent, float scale) {
  return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(pourcent * scale), 1, 255));
}

}  // namespace

bool AnalyseRythmeTexte(const char* text, float scale, RythmeTexte* out) {
  if (out == nullptr) return false;
  *out = RythmeTexte{};
  // Written as a negated test so that a NaN scale also becomes 1.
  if (!(scale > 0 && scale < 100)) scale = 1;
  out->taille = Taille(75, scale);
  out->evenements = IxelNewHandle(0, FourCC("srpt"));
  if (out->evenements == nullptr) return false;
  Analyse a{out};
  NouvelEvenement(&a.cur);
  // The value the last successful number reading left.
  int32_t nombre = kNoire;
  const char* p = text != nullptr ? text : "";
  while (*p != 0 && a.ok) {
    const char c = *p;
    const char s = p[1];
    // A case that has already moved p past its own text uses continue; the others break and let
    // the final increment step over their last character.
    switch (c) {
      // Tuplet on the pending note, "n" or "n:m" with m taken as 2 when absent. "8:3" gives 20160
      // * 2 / 3 = 13440 and ratio 0x23; "8:5:4" gives 16128 and ratio 0x45. It must follow the
      // note's number, which overwrites the duration.
      case ':': {
        int32_t n = nombre;
        int32_t k = LitNombre(p + 1, &n);
        p += 1 + k;
        nombre = n;
        int32_t m = 2;
        bool explicite = false;
        if (*p == ':') {
          int32_t lu = nombre;
          k = LitNombre(p + 1, &lu);
          p += 1 + k;
          nombre = lu;
          // A second number of 0 counts as not written: m stays 2 and the flag for showing it
          // stays off.
          explicite = lu != 0;
          if (lu > 0) m = std::min(lu, 15);
        }
        if (n > 0) {
          // Both numbers share one byte, four bits each, hence the limit of 15.
          n = std::min(n, 15);
          a.cur.duration = static_cast<int32_t>(static_cast<int64_t>(a.cur.duration) * m / n);
          a.cur.ratio = static_cast<uint8_t>(n | (m << 4));
          a.cur.rest[champs_evenement::kTupletDrapeaux] |=
              static_cast<uint8_t>(kAfficheNolet | (explicite ? kAfficheSecondNombre : 0));
        }
        continue;
      }
      case ' ':
      case '+':
        a.Ajoute();
        break;
      case '/':
        a.cur.rest[champs_evenement::kTupletDrapeaux] |= kAfficheBarre;
        a.Ajoute();
        break;
      case '_':
        a.cur.objectSlot = 1;
        a.Ajoute();
        break;
      // The flag is read when an event is appended, so in "[8 8 8]" the first two events carry it
      // and the last, closed after the bracket, does not.
      case '[': a.ligature = true; break;
      case ']': a.ligature = false; break;
      case 'R':
        a.cur.pitch = HauteurSilence;
        a.cur.writtenPitch = 0xFF;
        break;
      case 'B': out->b = true; break;
      case 'n': a.cur.notation = 0; break;
      case '#': a.cur.notation = 1; break;
      case 'b': a.cur.notation = 3; break;
      case 'x': a.cur.notation = 4; break;
      case 'd': a.cur.notation = 5; break;
      case 'C':
      case 'c': {
        // Six digits and at least one more character must follow the letter; the jump of seven
        // characters then cannot pass the terminator.
        int32_t reste = 0;
        while (reste <= 6 && p[1 + reste] != 0) ++reste;
        if (reste <= 6) break;  // too short for a colour: ignored
        int32_t v = 0;
        for (int32_t i = 1; i <= 6 && Hexa(p[i]) >= 0; ++i) v = v * 16 + Hexa(p[i]);
        // Each byte becomes the high byte of a 16-bit component: FF8000 gives 65280, 32768 and 0.
        const RGBColor rgb{static_cast<uint16_t>(((v >> 16) & 0xFF) * 256),
                           static_cast<uint16_t>(((v >> 8) & 0xFF) * 256),
                           static_cast<uint16_t>((v & 0xFF) * 256)};
        out->couleur = RGBToIndex(&rgb);
        nombre = v;
        p += 7;
        continue;
      }
      case 'G':
      case 'g':
      case 'W':
      case 'w':
        if (EstChiffre(s)) {
          (c == 'G' || c == 'g' ? out->g : out->w) = static_cast<int16_t>(2 * (s - '0') + 1);
          ++p;
        }
        break;
      case 'H':
      case 'h':
        // Without this test, a letter at the end of the text would carry p beyond the terminator.
        if (s != 0) {
          a.lettre = s >= 'a' && s <= 'z' ? static_cast<uint8_t>(s - 'a')
                     : s >= 'A' && s <= 'Z' ? static_cast<uint8_t>(s - 'A')
                                            : uint8_t{0};
          ++p;
        }
        break;
      case 'L':
      case 'l':
        if (EstChiffre(s)) {
          a.decalage = static_cast<int8_t>(s - '0');
          ++p;
        }
        break;
      case 'S':
      case 's':
        if (s >= '0' && s <= '3') {
          static const int32_t kTailles[4] = {50, 75, 100, 150};
          out->taille = Taille(kTailles[s - '0'], scale);
          ++p;
        }
        break;
      case 'V':
      case 'v': {
        int32_t v = 0;
        const int32_t k = LitNombre(p + 1, &v);
        if (k > 0) {
          // Kept within a 16-bit move, as the pen can go no further.
          v = std::clamp<int32_t>(v, INT16_MIN, INT16_MAX);
          // Only the last number is kept here, while the pen move adds up: 4 then -2 leaves -2
          // here and the sum of both conversions below.
          out->dernierV = v;
          out->deplacementV = std::clamp<int32_t>(out->deplacementV + DocToScreen(v), INT16_MIN, INT16_MAX);
          nombre = v;
          p += k;
        }
        break;
      }
      default: {
        // Tested before the number reading, which would otherwise take "-3" as a note value.
        if (c == '-' && EstChiffre(s)) {
          a.decalage = static_cast<int8_t>(-(s - '0'));
          p += 2;
          continue;
        }
        // A character that starts no number still makes a note, from the value kept in nombre. At
        // the start of the text that is 40320, which is not a listed denominator and so gives a
        // quarter.
        int32_t n = nombre;
        const int32_t k = LitNombre(p, &n);
        p += k > 0 ? k : 1;
        int32_t duree = ValeurNote(n);
        // Two dots are tested first, as the one-dot test would match them too. A quarter becomes
        // 70560 with two dots and 60480 with one.
        if (p[0] == '.' && p[1] == '.') {
          duree += duree * 3 / 4;
          p += 2;
        } else if (p[0] == '.') {
          duree += duree / 2;
          p += 1;
        }
        a.cur.duration = duree;
        a.enAttente = true;
        nombre = duree;
        continue;
      }
    }
    ++p;
  }
  // The last event has no separator after it. Appending also resets cur, so an accidental already
  // given to a note is not taken below for a lone sign.
  a.Ajoute();
  out->alteration = a.cur.notation;
  // All or nothing: the events appended before the failure are dropped with the handle.
  if (!a.ok) {
    IxelDisposeHandle(out->evenements);
    out->evenements = nullptr;
    out->nombre = 0;
    return false;
  }
  return true;
}

int32_t DessineRythmeTexte(const char* text, float scale) {
  RythmeTexte r;
  if (!AnalyseRythmeTexte(text, scale, &r)) return 0;
  if (r.deplacementV != 0) Move(0, Court(r.deplacementV));
  int32_t large = 0;
  if (r.nombre > 0) {
    // The width comes from how far the drawing call moves the pen, so that call must leave it at
    // the end of the rhythm.
    Point avant{}, apres{};
    GetPen(&avant);
    DessineRythmeEnLigne(r.evenements, r.nombre, r.w, r.g, r.b);
    GetPen(&apres);
    const int64_t l = static_cast<int64_t>(apres.h) - avant.h + std::llabs(r.dernierV);
    large = static_cast<int32_t>(std::clamp<int64_t>(l, 0, INT32_MAX));
  } else if (r.alteration != 2) {
    // Indexed by accidental code; a 0 entry, like a code outside the table, draws nothing.
    static const int16_t kCodes[6] = {110, 35, 0, 98, 220, 186};
    const int16_t code = r.alteration >= 0 && r.alteration < 6 ? kCodes[r.alteration] : int16_t{0};
    if (code != 0) {
      // Without a colour the sign keeps the text's colour (palette index 0 is no colour).
      if (r.couleur > 0) PaletteForeColor(r.couleur);
      if (r.alteration == 5) Move(Court(-DocToScreen(1)), 0);
      DessineSigneEnLigne(code, static_cast<int16_t>(r.taille * 72 / 100));
    }
  }
  IxelDisposeHandle(r.evenements);
  return large;
}
