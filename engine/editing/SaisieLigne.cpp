/*
 * Edits the text that a staff's line holds for one measure and pass: typed keys, clipboard, caret,
 * drawing, and widening the measure to fit its syllables. The work goes through a
 * ContexteSaisieLigne: PrepareSaisieMesure loads the measure into it, the editing functions change
 * its bytes and style runs together, and ValideTexteMesure writes them back to the staff.
 * Separators share the text out among the measure's items, so surplus syllables move on to the
 * next measure and a deletion can draw some back. Loading overwrites the context's text, so an
 * edit must be committed before the context changes measure.
 */
#include "engine/editing/SaisieLigne.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/PassagesParoles.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/sound/IxelBeep.h"

namespace {

// Both modes hold for all contexts at once. modeUTF8 decides how bytes are grouped into characters
// for stepping and measuring; blocageSyllabes stops syllables from flowing between measures when a
// key is typed or a selection deleted.
struct EtatSaisieLigne {
  bool modeUTF8 = false;
  bool blocageSyllabes = false;
};
EtatSaisieLigne gSaisie;
void ResetEtatSaisieLigne() { gSaisie = EtatSaisieLigne{}; }
[[maybe_unused]] const bool kEtatSaisieLigneReset = RegisterStateReset(StateLayer::kEngine, ResetEtatSaisieLigne);

// Saturates instead of wrapping: 40000 becomes 32767, so a far coordinate stays on its own side.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// A length in bytes, not characters. The search stops at kTexteSaisieMax, so it ends even when no
// zero byte lies before that.
int32_t Longueur(const ContexteSaisieLigne* c) { return static_cast<int32_t>(strnlen(c->texte, kTexteSaisieMax)); }

bool Sep(int32_t kind, char ch) { return IsSeparateurSyllabe(kind, ch); }

// Byte length of the character at the offset in the mode in force.
int32_t LongueurA(const char* t, int32_t at, int32_t len) {
  if (at >= len) return 0;
  if (!gSaisie.modeUTF8) return 1;
  int32_t n = UTF8NextCharOffset(t, at, len) - at;
  // At least one byte, so that the loops stepping through a text by this length move on even over
  // bytes that form no character.
  return n > 0 ? n : 1;
}

int32_t Precedent(const char* t, int32_t at) {
  if (at <= 0) return 0;
  if (!gSaisie.modeUTF8) return at - 1;
  return DebutCaracterePrecedent(t, at, true);
}

// A stored size of 0 is read as 12, and the top bit of the face is dropped.
TextStyle VersTextStyle(const TextStyleRecord& s) {
  return TextStyle{s.font, static_cast<uint8_t>(s.face & 0x7f), s.size != 0 ? s.size : int16_t{12},
                   {s.red, s.green, s.blue}, 0};
}

PartitionHandle Score(const ContexteSaisieLigne* c) { return c->staff != nullptr ? (*c->staff)->score : nullptr; }

// A run table covering the whole text with the style in force.
void NouvellesStyles(ContexteSaisieLigne* c) {
  if (c->styles != nullptr) TEDisposeStyle(c->styles);
  c->styles = NewTEStyleRecord();
  if (c->styles != nullptr) {
    TextStyle ts = VersTextStyle(c->style);
    ResetStyleRecord(c->styles, &ts, Longueur(c), nullptr);
  }
}

// The caller checks that n more bytes fit, as nothing is tested here. The move takes the
// terminator along: two bytes put at offset 1 of "abc" shift "bc" and its zero byte to offset 3.
// DeleteStyleRuns gets a positive count here and a negative one in RetireOctets, which keeps the
// runs in step with the bytes.
void InsereOctets(ContexteSaisieLigne* c, int32_t at, const char* bytes, int32_t n) {
  int32_t len = Longueur(c);
  std::memmove(c->texte + at + n, c->texte + at, static_cast<size_t>(len - at + 1));
  std::memcpy(c->texte + at, bytes, static_cast<size_t>(n));
  if (c->styles != nullptr) DeleteStyleRuns(at, n, c->styles);
}

void RetireOctets(ContexteSaisieLigne* c, int32_t from, int32_t to) {
  int32_t len = Longueur(c);
  // An empty, reversed or overlong range changes nothing.
  if (from < 0 || to > len || from >= to) return;
  std::memmove(c->texte + from, c->texte + to, static_cast<size_t>(len - to + 1));
  if (c->styles != nullptr) DeleteStyleRuns(from, -(to - from), c->styles);
}

// Separators of the text, counted up to `limit`.
int32_t CompteSeparateurs(int32_t kind, const char* t, int32_t limit) {
  int32_t k = 0;
  for (int32_t i = 0; t[i] != 0 && k < limit; ++i)
    if (Sep(kind, t[i])) ++k;
  return k;
}

bool DoitElargir(const ContexteSaisieLigne* c) {
  return c->ligne.elargitMesures != 0 || IsEngraverActif(Score(c), nullptr);
}

// Width of a run of the text in the port's font; 0 without a port.
int32_t Largeur(const char* t, int32_t from, int32_t n) {
  if (CurrentPort() == nullptr || n <= 0) return 0;
  if (gSaisie.modeUTF8) return static_cast<int32_t>(MeasureUTF8TextWidth(t, from, n));
  return TextWidth(t, S16(from), S16(n));
}

int32_t LargeurCaractere(int32_t kind, const char* t, int32_t at, int32_t n) {
  char ch = t[at];
  if (ch == '\r') return DocToScreen(8);
  // '^', and '=' for kind 1, are what ValideTexteMesure makes of separators that lead to no
  // further item. They take the width of the space and the hyphen they came from.
  if (ch == '^') return Largeur(" ", 0, 1);
  if (ch == '=' && kind == 1) return Largeur("-", 0, 1);
  return Largeur(t, at, n);
}

int32_t Decalage(const ContexteSaisieLigne* c, const char* from) {
  return DecalageAlignementSyllabe(c->staff, c->kind, from);
}

void Commit(ContexteSaisieLigne* c) { ValideTexteMesure(c->kind, c); }

void Invalide(ContexteSaisieLigne* c, uint16_t flags) {
  if (c->doc != nullptr) InvalideZonePartition(c->doc, flags);
}

// Clamps both ends to the text and puts them in order, so a caller may give them reversed or out
// of range: in a text of 5 bytes, 9 and 2 select 2 to 5.
void SetSelection(ContexteSaisieLigne* c, int32_t a, int32_t b) {
  int32_t len = Longueur(c);
  a = std::clamp(a, 0, len);
  b = std::clamp(b, 0, len);
  if (a > b) std::swap(a, b);
  c->selDebut = S16(a);
  c->selFin = S16(b);
}

}  // namespace

bool IsSeparateurParoles(char c) { return c == ' ' || c == '-' || c == '_'; }

bool IsEspaceOuSouligne(char c, bool* souligne) {
  if (souligne != nullptr) *souligne = c == '_';
  return c == ' ' || c == '_';
}

void SetModeTexteUTF8(bool on) { gSaisie.modeUTF8 = on; }
bool GetModeTexteUTF8() { return gSaisie.modeUTF8; }
void SetBlocageSyllabes(bool on) { gSaisie.blocageSyllabes = on; }
bool GetBlocageSyllabes() { return gSaisie.blocageSyllabes; }

// Turns a place in the play order into a measure and a pass, the pass being the number of earlier
// entries with the same measure. With the order 0, 1, 0, 1, 2, position 3 gives measure 1, pass 1.
// Without a play order the position is the measure itself and the pass is 0. On failure both the
// result and the pass are -1, save that an entry holding a negative measure returns that value.
int16_t GetMesurePassageOrdreJeu(PartitionHandle score, int32_t position, int16_t* pass) {
  if (pass != nullptr) *pass = -1;
  if (score == nullptr) return -1;
  const PartitionRecord& s = **score;
  if (s.playOrder == nullptr || s.playOrderCount <= 0) {
    if (position < 0 || position >= s.measureCount) return -1;
    if (pass != nullptr) *pass = 0;
    return S16(position);
  }
  // The count is held to what the handle really contains, so the loop below stays within the
  // block.
  const int32_t n = std::min<int32_t>(s.playOrderCount, IxelGetHandleSize(s.playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  if (position < 0 || position >= n) return -1;
  const auto* t = reinterpret_cast<const EntreeOrdreJeu*>(*s.playOrder);
  const int32_t bar = t[position].mesure;
  if (pass != nullptr && bar >= 0) {
    int16_t k = 0;
    for (int32_t i = 0; i < position; ++i)
      if (t[i].mesure == bar) ++k;
    *pass = k;
  }
  return S16(bar);
}

// The inverse of GetMesurePassageOrdreJeu: with the order 0, 1, 0, 1, 2, measure 1 at pass 1 gives
// position 3. The result is -1 for a pass that the order does not reach; without an order pass 0
// alone exists.
int32_t GetPositionMesurePassage(PartitionHandle score, int16_t bar, int16_t pass) {
  if (score == nullptr) return -1;
  const PartitionRecord& s = **score;
  if (s.playOrder == nullptr || s.playOrderCount <= 0) return pass == 0 ? bar : -1;
  if (pass < 0) return -1;
  const int32_t n = std::min<int32_t>(s.playOrderCount, IxelGetHandleSize(s.playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  const auto* t = reinterpret_cast<const EntreeOrdreJeu*>(*s.playOrder);
  int16_t vue = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (t[i].mesure != bar) continue;
    if (vue++ == pass) return i;
  }
  return -1;
}

// Null when the staff has no line of this kind or memory runs out. The new context is cleared and
// seeded, not loaded: its text is empty and it has no runs, so PrepareSaisieMesure must run before
// the text or items are used. The line record is a copy, and changes to it do not reach the staff.
// LibereContexteSaisie frees the context with its runs.
ContexteSaisieLigne* NouveauContexteSaisie(DocumentPartition* doc, PorteeHandle staff, int32_t kind, int16_t bar,
                                           int16_t pass, bool redraw) {
  LigneTextePortee* l = staff != nullptr ? GetSousRecordPortee(staff, kind) : nullptr;
  if (l == nullptr) return nullptr;
  auto* c = reinterpret_cast<ContexteSaisieLigne*>(IxelNewPtrClear(sizeof(ContexteSaisieLigne), FourCC("T181")));
  if (c == nullptr) return nullptr;
  c->doc = doc;
  c->kind = kind;
  c->redessine = redraw ? 1 : 0;
  c->ligne = *l;
  c->staff = staff;
  c->mesure = bar;
  c->passage = pass;
  c->nbItems = 4;
  c->positionOrdreJeu = -1;
  c->style = TextStyleRecordDe(l->style);
  return c;
}

void LibereContexteSaisie(ContexteSaisieLigne* c) {
  if (c == nullptr) return;
  if (c->styles != nullptr) TEDisposeStyle(c->styles);
  IxelDisposePtr(reinterpret_cast<Ptr>(c));
}

// Writes the context's text and styles to the staff. The first n - 1 separators lead from item to
// item and one may close the text; further ones are turned into '^' or, for a hyphen of kind 1,
// '='. With 2 items, "a b c " becomes "a b^c ": the first space leads to the second item, the next
// is converted, and the last is kept because it ends the text. An empty text is written as well,
// which is how a deletion reaches the staff.
void ValideTexteMesure(int32_t kind, ContexteSaisieLigne* c) {
  if (c == nullptr || c->staff == nullptr) return;
  const int32_t n = c->nbItems;
  const int32_t len = Longueur(c);
  if (len > 0 && n > 0) {
    int32_t k = 0;
    for (int32_t i = 0; i < len; ++i) {
      char ch = c->texte[i];
      if (!Sep(kind, ch)) continue;
      if (k < n - 1) {
        ++k;
      } else if (i != len - 1) {
        if (ch == ' ') c->texte[i] = '^';
        else if (ch == '-' && kind == 1) c->texte[i] = '=';
      }
    }
  }
  TextStyleRecord premier = c->style;
  std::string data;
  if (c->styles != nullptr) {
    // The block of style runs goes in front of the plain characters in the same buffer. Without
    // runs the buffer holds plain text alone and the context's style stands for the whole entry.
    Handle bloc = ExtraitStylesPlage(c->styles, 0, len, &c->style, &premier);
    if (bloc != nullptr) {
      data.assign(*bloc, static_cast<size_t>(IxelGetHandleSize(bloc)));
      IxelDisposeHandle(bloc);
    }
  }
  data.append(c->texte, static_cast<size_t>(len));
  InsertTextBlock(c->staff, c->mesure, c->passage, c->ligne.mode != 0 ? c->ligne.mode : kind, data.c_str(), &premier);
  if (kind == 2 && c->objetsAccords) LibereListeAccordsPortee(c->staff);
  // The start of the first measure's first pass also sets the style of the line itself, which
  // PrepareSaisieMesure takes as the starting point for a measure with no text.
  if (c->mesure == 0 && c->passage == 0) {
    if (LigneTextePortee* l = GetSousRecordPortee(c->staff, kind))
      l->style = StyleTexte{premier.font, premier.face, premier.size, premier.red, premier.green, premier.blue, 0};
  }
  MajPassagesTextes(c->staff);
}

namespace {

// The context's runs for the entry: those it holds when they were decoded from the same bytes
// (kept runs), else decoded again.
void StylesEntree(ContexteSaisieLigne* c, int16_t entree, const char* texte) {
  StylesBlocSaisie* k = c->stylesBloc;
  const bool garde = k != nullptr && texte != nullptr && texte[0] != 0;
  if (garde && k->tenues && c->styles != nullptr && k->donnees == texte) return;
  if (c->styles != nullptr) TEDisposeStyle(c->styles);
  c->styles = GetStyleEntreeTexteIndex(c->staff, entree);
  if (k != nullptr) {
    k->tenues = garde && c->styles != nullptr;
    if (k->tenues) k->donnees = texte;
  }
  // NouvellesStyles covers the length of c->texte, so the context's text must be in place before
  // this function is called.
  if (c->styles == nullptr) NouvellesStyles(c);
}

}  // namespace

// Loads the measure and pass that c names: line record, items, style, text, runs and play
// position. It replaces c->texte, so uncommitted typing is lost, and the old selection is clamped
// to the new text. With `geometry` false the rectangles keep their earlier values. The result says
// whether the measure has items; the text is loaded in either case.
bool PrepareSaisieMesure(ContexteSaisieLigne* c, bool geometry) {
  if (c == nullptr || c->staff == nullptr) return false;
  PartitionHandle score = Score(c);
  if (LigneTextePortee* l = GetSousRecordPortee(c->staff, c->kind)) c->ligne = *l;
  if (geometry && c->doc != nullptr) {
    CalculeRectLigneSaisie(c);
    c->rectChamp = c->rectLigne;
    int32_t d = score != nullptr ? GetDecalageNotesMesure(score, c->mesure) : 0;
    if (IsDessinMiroir())
      c->rectChamp.right = S16(c->rectChamp.right + d);
    else
      c->rectChamp.left = S16(c->rectChamp.left - d);
  }
  // Items: the bar's notes and rests with their x from the bar's start.
  c->nbItems = 0;
  if (score != nullptr) {
    const int32_t t0 = GetTempsDebutMesure(score, c->mesure);
    const int32_t fin = GetXDebutMesure(score, c->mesure + 1) - GetXDebutMesure(score, c->mesure);
    PositionSyllabe temps[kPositionsSyllabesMax];
    const int32_t n = std::min<int32_t>(CollectLineItems(temps, c->staff, c->kind, c->mesure, false), kItemsSaisieMax);
    // The bar's start first, then its items' times.
    int32_t ts[kItemsSaisieMax + 1], xs[kItemsSaisieMax + 1];
    ts[0] = t0;
    for (int32_t i = 0; i < n; ++i) ts[i + 1] = t0 + temps[i].temps;
    GetXsOfTempsMesure(score, c->mesure, ts, n + 1, xs);
    const int32_t x0 = xs[0];
    for (int32_t i = 0; i < n; ++i) {
      ItemSaisie& it = c->items[i];
      it.temps = temps[i].temps;
      it.x = xs[i + 1] - x0;
      it.xEcran = c->doc != nullptr && !c->largeursSeules ? XFenetreDeXScore(c->doc, TimeToPixel(score, t0 + it.temps)) : it.x;
    }
    for (int32_t i = 0; i < n; ++i) {
      ItemSaisie& it = c->items[i];
      // The last item's room runs to the start of the next measure and cannot be negative. Items
      // at 10 and 50 in a measure ending at 90 get 40 each.
      int32_t suivant = i + 1 < n ? c->items[i + 1].x : std::max(fin, it.x);
      it.espace = suivant - it.x;
      it.distance = i + 1 < n ? c->items[i + 1].xEcran - it.xEcran : it.espace;
    }
    c->nbItems = S16(n);
  }
  // The style in force: the line's, then the end of the previous bar's text of this pass.
  if (LigneTextePortee* l = GetSousRecordPortee(c->staff, c->kind)) c->style = TextStyleRecordDe(l->style);
  // The bar's entry looked up once for its three reads.
  const int16_t ici = c->index != nullptr ? TrouveEntreeTexteMesure(*c->index, c->mesure, c->passage)
                                           : TrouveEntreeTexteMesure(c->staff, c->kind, c->mesure, c->passage);
  const char* texteIci = GetTextBlockDataIndex(c->staff, ici, nullptr);
  const bool present = texteIci != nullptr && texteIci[0] != 0;
  // A bar with a text takes its own block's style; only an empty one continues the bar before.
  if (c->mesure > 0 && !present) {
    TextStyleRecord avant{};
    const int16_t n = c->index != nullptr ? TrouveEntreeTexteMesure(*c->index, S16(c->mesure - 1), c->passage)
                                          : TrouveEntreeTexteMesure(c->staff, c->kind, S16(c->mesure - 1), c->passage);
    const char* prev = GetTextBlockDataIndex(c->staff, n, &avant);
    if (prev != nullptr && IsStyledText(prev)) {
      // The style carried over is that of the last byte of the previous text, hence fin - 1. An
      // empty text has no such byte and leaves the line's style.
      const int32_t fin = static_cast<int32_t>(std::strlen(StyledTextPlainPart(prev)));
      if (fin > 0) GetStyledTextStyleAt(prev, fin - 1, &c->style);
    }
  }
  const int32_t zoom = GetZoomResolution();
  // The text is read at a zoom resolution of 72, and the earlier value is put back just after. A
  // return added between the two calls would leave the wrong zoom in force.
  SetZoomResolution(72);
  char plain[1024] = "";
  TextStyleRecord propre = c->style;
  GetTextBlockPlainIndex(c->staff, ici, plain, present ? &propre : nullptr);
  if (present) c->style = propre;
  SetZoomResolution(zoom);
  std::memset(c->texte, 0, sizeof c->texte);
  std::memcpy(c->texte, plain, strnlen(plain, kTexteSaisieMax));
  StylesEntree(c, ici, texteIci);
  SetSelection(c, c->selDebut, c->selFin);
  // The position is -1 when this pass does not occur in the play order, and DessineChampSaisie
  // then paints another background.
  if (!c->largeursSeules) c->positionOrdreJeu = S16(GetPositionMesurePassage(score, c->mesure, c->passage));
  c->modeCurseur = 0;
  return c->nbItems > 0;
}

// Moves the context by one measure and loads it, without committing the old text: callers do that
// first. Kind 1 follows the play order and passes over entries whose pass is not active on the
// staff; other kinds go measure by measure at pass 0. On failure c is untouched, since the search
// works on local copies. The direction must not be 0, or the search could stay on one position for
// good. Going back puts the caret at the end of the text, going forward at its start.
bool AvanceMesureSaisie(ContexteSaisieLigne* c, int16_t direction, bool geometry) {
  if (c == nullptr || c->staff == nullptr) return false;
  PartitionHandle score = Score(c);
  if (score == nullptr) return false;
  int16_t bar = c->mesure, pass = c->passage;
  const bool ordre = (*score)->playOrder != nullptr && (*score)->playOrderCount > 0;
  if (c->kind != 1 || !ordre) {
    if (bar + direction < 0 || bar + direction >= (*score)->measureCount) return false;
    bar = S16(bar + direction);
    pass = 0;
  } else {
    int32_t pos = GetPositionMesurePassage(score, bar, pass);
    if (pos < 0) return false;
    for (;;) {
      pos += direction;
      bar = GetMesurePassageOrdreJeu(score, pos, &pass);
      if (bar < 0) return false;
      if (EstPassageActifMesure(c->staff, bar, pass)) break;
    }
  }
  c->mesure = bar;
  c->passage = pass;
  c->selDebut = c->selFin = 0;
  PrepareSaisieMesure(c, geometry);
  if (direction < 0) c->selDebut = c->selFin = S16(Longueur(c));
  return true;
}

// Gives the measures that have a text as many separators as they have items. With 3 items "a-b"
// first gets a closing space and then one more: "a-b" and two spaces. With 1 item "a b c " becomes
// "a^b^c ". An empty measure is left alone: the continue leads to the loop's condition, which
// still moves on to the next one.
void NormaliseTextesLigne(PorteeHandle staff, int32_t kind) {
  ContexteSaisieLigne* c = NouveauContexteSaisie(nullptr, staff, kind, 0, 0, true);
  if (c == nullptr) return;
  do {
    PrepareSaisieMesure(c, false);
    int32_t len = Longueur(c);
    if (len == 0) continue;
    bool ajout = false;
    if (!Sep(kind, c->texte[len - 1]) && len < kTexteSaisieMax) {
      InsereOctets(c, len, " ", 1);
      ++len;
      ajout = true;
    }
    const int32_t n = c->nbItems;
    const int32_t k = CompteSeparateurs(kind, c->texte, 1 << 30);
    if (k > n) {
      int32_t reste = k - n;
      // Surplus separators are converted from the end, starting before the last byte so that the
      // closing one survives.
      for (int32_t i = len - 2; i >= 0 && reste > 0; --i) {
        char& ch = c->texte[i];
        if (!Sep(kind, ch)) continue;
        ch = ch == '-' ? '=' : '^';
        --reste;
      }
      Commit(c);
    } else if (k < n) {
      const char f = c->texte[len - 1] == '-' ? '-' : ' ';
      for (int32_t i = k; i < n && len < kTexteSaisieMax; ++i, ++len) InsereOctets(c, len, &f, 1);
      Commit(c);
    } else if (ajout) {
      Commit(c);
    }
  } while (AvanceMesureSaisie(c, 1, false));
  LibereContexteSaisie(c);
}

// Least form: the syllable entries are read as `SyllabeParoles` records (bar only); the text
//   of each pass is the bar's own block, not the parsed entry.
void RessaisitTextesMesure(DocumentPartition* doc, PorteeHandle staff, int16_t bar, int32_t kind, Handle table) {
  if (table == nullptr || staff == nullptr) return;
  using Syllabe = SyllabeParoles;
  const int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(Syllabe));
  // The text below travels through the clipboard, so its present content is set aside here and put
  // back after the loop, which the break also reaches.
  Handle garde = GetScrapHandleCopy();
  int16_t pass = 0;
  for (int32_t i = 0; i < n; ++i) {
    Syllabe s{};
    std::memcpy(&s, *table + i * static_cast<int32_t>(sizeof(Syllabe)), sizeof s);
    if (s.measure != bar) continue;
    // The pass counts the matching entries: the first record for this measure retypes pass 0, the
    // second pass 1. Retyping puts the text through the same rules as keys, so surplus syllables
    // move on to later measures.
    ContexteSaisieLigne* c = NouveauContexteSaisie(doc, staff, kind, bar, pass++, false);
    if (c == nullptr) break;
    if (PrepareSaisieMesure(c, true)) {
      SetSelection(c, 0, Longueur(c));
      CopieSelectionLigne(c);
      SupprimeSelectionSaisie(kind, c);
      CollePressePapiersSaisie(kind, c);
      Commit(c);
    }
    LibereContexteSaisie(c);
  }
  RestoreScrapHandle(garde);
}

// ---- Typing

void NormaliseSelectionSaisie(ContexteSaisieLigne* c) {
  if (c == nullptr) return;
  SetSelection(c, c->selDebut, c->selDebut);
}

// Steps over one character and returns true when that led to the next measure. It does so when the
// caret comes to the end of a text closed by a separator and stands right of the last item. With 3
// items and no alignment shift, the last space of "a b c " is drawn after c and moves on, whereas
// after "a b " the caret stands on the third item and stays.
bool AvanceCurseurSaisie(int32_t kind, ContexteSaisieLigne* c) {
  const int32_t len = Longueur(c);
  const int32_t o = std::min(len, c->selDebut + LongueurA(c->texte, c->selDebut, len));
  Point p{};
  CaractereVersPosition(kind, c, o, &p);
  const int32_t x = p.h - c->rectLigne.left;
  if (o == len && len > 0 && Sep(kind, c->texte[len - 1]) && c->nbItems > 0 && c->items[c->nbItems - 1].x < x) {
    if (c->doc != nullptr) ResetDocFlag(c->doc);
    Invalide(c, 1);
    PasseMesureSuivanteSaisie(kind, c);
    Invalide(c, 1);
    return true;
  }
  SetSelection(c, o, o);
  return false;
}

// Commits the measure, then moves to the next one, adding a measure to the score when there is
// none. If that fails too, the current measure is loaded again from what was just committed, so
// its text is kept and the result is false.
bool PasseMesureSuivanteSaisie(int32_t kind, ContexteSaisieLigne* c) {
  ValideTexteMesure(kind, c);
  bool ok = AvanceMesureSaisie(c, 1, true);
  PartitionHandle score = Score(c);
  if (!ok && score != nullptr) {
    // The score holds at most 7999 bars: typing stops in the last one.
    if ((*score)->measureCount >= kMaxMesuresPartition) {
      SysBeep(0);
    } else {
      InsereEntreesMesures(score, (*score)->measureCount, 1, false, nullptr);
      RecalculeMesures(score);
      ok = AvanceMesureSaisie(c, 1, true);
      Invalide(c, 15);
    }
  }
  if (!ok) PrepareSaisieMesure(c, true);
  return ok;
}

// Moves what follows the n-th separator to the front of the next measure, and repeats there, since
// that measure may now be too full in turn. With 2 items, "a b c " keeps "a b " and passes on "c
// ". The context may end on a later measure, so a caller that wants the first one must keep its
// measure and pass and load it again. The last text is committed even when nothing moved.
bool ReporteSurplusSyllabes(int32_t kind, ContexteSaisieLigne* c) {
  bool pousse = false;
  for (;;) {
    const int32_t len = Longueur(c);
    if (len == 0) break;
    const int32_t n = c->nbItems;
    int32_t coupe = -1;
    if (n == 0) {
      // A measure without items can hold no syllable, so its whole text moves on.
      coupe = 0;
    } else {
      int32_t k = 0;
      for (int32_t i = 0; i < len; ++i)
        if (Sep(kind, c->texte[i]) && ++k == n) {
          coupe = i + 1;
          break;
        }
    }
    // Too few separators, or the n-th one closing the text: there is no surplus.
    if (coupe < 0 || coupe >= len) break;
    const std::string surplus(c->texte + coupe, static_cast<size_t>(len - coupe));
    RetireOctets(c, coupe, len);
    const int16_t bar = c->mesure, pass = c->passage;
    pousse = true;
    const bool suivante = PasseMesureSuivanteSaisie(kind, c);
    if (!suivante || (c->mesure == bar && c->passage == pass)) {
      // No next bar: the surplus stays where it was.
      InsereOctets(c, Longueur(c), surplus.data(), static_cast<int32_t>(surplus.size()));
      break;
    }
    // The next measure is still as it was at this point. Going back loads the shortened text, the
    // surplus is added to it again, and the Commit after the loop stores the whole.
    if (Longueur(c) + static_cast<int32_t>(surplus.size()) > kTexteSaisieMax) {
      SysBeep(0);
      c->mesure = bar;
      c->passage = pass;
      PrepareSaisieMesure(c, true);
      InsereOctets(c, Longueur(c), surplus.data(), static_cast<int32_t>(surplus.size()));
      break;
    }
    InsereOctets(c, 0, surplus.data(), static_cast<int32_t>(surplus.size()));
  }
  Commit(c);
  if (pousse && DoitElargir(c)) ElargitMesuresParoles(false, c->staff, S16(c->kind));
  return pousse;
}

// Deletes the selection, then draws syllables back from later measures to fill the gap. With 3
// items, removing "b " from "a b c " leaves two separators, one short, so the first syllable of
// the next measure is added. If that measure was full it is now one short itself and is filled the
// same way. A measure lacking two or more separators is left as it is. `c` is the measure being
// filled and `autre` the one that gives; both are committed as they change.
bool SupprimeSelectionSaisie(int32_t kind, ContexteSaisieLigne* c) {
  if (c == nullptr || c->selDebut >= c->selFin) return false;
  RetireOctets(c, c->selDebut, c->selFin);
  Commit(c);
  if (!gSaisie.blocageSyllabes) {
    const int16_t bar0 = c->mesure, pass0 = c->passage;
    PartitionHandle score = Score(c);
    int32_t finTextes = 0;
    for (int16_t i = 0; const BlocTexte* b = GetBlocTexte(c->staff, i); ++i)
      if (b->type == kind) finTextes = std::max(finTextes, b->fin);
    // No measure after the last text of this kind has anything to give, so the search ends there
    // and does not walk to the end of the score.
    const int16_t derniere = S16(GetMesureAtTemps(score, finTextes));
    ContexteSaisieLigne* autre = NouveauContexteSaisie(c->doc, c->staff, kind, bar0, pass0, false);
    bool bouge = false;
    if (autre != nullptr && PrepareSaisieMesure(autre, true)) {
      bool pleine = true;
      while (pleine) {
        const int32_t n = c->nbItems;
        if (n == 0 || CompteSeparateurs(kind, c->texte, n) != n - 1) break;
        Commit(c);
        autre->mesure = c->mesure;
        autre->passage = c->passage;
        PrepareSaisieMesure(autre, false);
        pleine = false;
        bool fini = false;
        // More than one measure may give: a text without a separator is taken whole and still
        // leaves c one short, so the next measure is tried.
        while (CompteSeparateurs(kind, c->texte, n) == n - 1) {
          if (!AvanceMesureSaisie(autre, 1, false) || autre->mesure > derniere) {
            fini = true;
            break;
          }
          // Counted before a syllable is taken: a measure that was full will need one in return,
          // and the outer loop then goes on.
          pleine = CompteSeparateurs(kind, autre->texte, autre->nbItems) >= autre->nbItems;
          // An empty measure ends the flow, so text after a gap stays where it is.
          if (Longueur(autre) == 0) {
            fini = true;
            break;
          }
          while (Longueur(autre) > 0) {
            const int32_t l = LongueurA(autre->texte, 0, Longueur(autre));
            if (Longueur(c) + l > kTexteSaisieMax) {
              SysBeep(0);
              fini = true;
              break;
            }
            const char ch = autre->texte[0];
            InsereOctets(c, Longueur(c), autre->texte, l);
            RetireOctets(autre, 0, l);
            bouge = true;
            if (Sep(kind, ch)) break;
          }
          // Comes before the test of `fini`: when c ran out of room halfway through a syllable,
          // the bytes already taken must also leave this measure.
          Commit(autre);
          if (fini) break;
        }
        Commit(c);
        if (fini || !AvanceMesureSaisie(c, 1, true)) break;
      }
    }
    LibereContexteSaisie(autre);
    if (bouge) {
      if (DoitElargir(c)) ElargitMesuresParoles(false, c->staff, S16(c->kind));
      LibereListeAccordsPortee(c->staff);
      Invalide(c, 1);
    }
    const int16_t s = c->selDebut;
    c->mesure = bar0;
    c->passage = pass0;
    PrepareSaisieMesure(c, true);
    c->selDebut = c->selFin = s;
  }
  NormaliseSelectionSaisie(c);
  return true;
}

// Handles one key; true means that the caret went on to the next measure, which TapeUnites uses to
// pass over a '/'. 8 and 127 delete, 28 and 29 move the caret, and 10, 13 and the codes above 31
// are inserted. Other codes just delete the selection.
bool TapeToucheSaisie(int32_t key, int32_t kind, ContexteSaisieLigne* c) {
  if (c == nullptr) return false;
  c->curseurAvant = 0;
  const int32_t len = Longueur(c);
  if (key == 8 || key == 127) {
    if (c->selDebut == c->selFin) {
      // At offset 0 the previous character is offset 0 itself, so the selection stays empty and
      // nothing is deleted.
      if (key == 8) SetSelection(c, Precedent(c->texte, c->selDebut), c->selDebut);
      else SetSelection(c, c->selDebut, c->selDebut + LongueurA(c->texte, c->selDebut, len));
    }
    SupprimeSelectionSaisie(kind, c);
    return false;
  }
  if (key == 28) {
    const int32_t p = Precedent(c->texte, c->selDebut);
    SetSelection(c, p, p);
    c->curseurAvant = 1;
    return false;
  }
  if (key == 29) {
    AvanceCurseurSaisie(kind, c);
    return false;
  }
  if (!(key == 10 || key == 13 || key > 31)) {
    SupprimeSelectionSaisie(kind, c);
    return false;
  }
  SupprimeSelectionSaisie(kind, c);
  unsigned char octets[4] = {0};
  int32_t n = 1;
  if (gSaisie.modeUTF8)
    n = UnicharToUTF8(static_cast<UniChar>(key), octets);
  else
    octets[0] = static_cast<unsigned char>(key);
  if (n <= 0) return false;
  // Measured after the selection is gone, so the room it freed counts. When the character still
  // does not fit, the deletion stands.
  if (Longueur(c) + n > kTexteSaisieMax) {
    SysBeep(0);
    return false;
  }
  const int16_t bar = c->mesure, pass = c->passage, a = c->selDebut;
  InsereOctets(c, a, reinterpret_cast<const char*>(octets), n);
  // The caret is put before the new bytes and AvanceCurseurSaisie then steps over them, because
  // that step is what finds the end of the measure.
  SetSelection(c, a, a);
  // ReporteSurplusSyllabes also commits, so with blocageSyllabes off a typed key is in the staff
  // at once. With it on, the key stays in the context until the next commit. When syllables moved
  // on, c may stand on a later measure and the first one is loaded again.
  if (!gSaisie.blocageSyllabes && ReporteSurplusSyllabes(kind, c)) {
    c->mesure = bar;
    c->passage = pass;
    PrepareSaisieMesure(c, true);
    SetSelection(c, a, a);
    Invalide(c, 15);
  }
  return AvanceCurseurSaisie(kind, c);
}

// Goes to the first item right of the caret. If the text reaches that far the caret is placed
// there; otherwise a space is typed at the end to start the next syllable. False when no item lies
// to the right.
bool AvanceNoteSuivante(DocumentPartition*, int32_t kind, ContexteSaisieLigne* c) {
  Point p{};
  CaractereVersPosition(kind, c, c->selFin, &p);
  const int32_t x = p.h - c->rectLigne.left;
  for (int32_t i = 0; i < c->nbItems; ++i) {
    if (c->items[i].x <= x) continue;
    const int32_t o = PositionVersCaractere(kind, c, c->rectLigne.left + c->items[i].x);
    if (o >= 0 && o < Longueur(c)) {
      SetSelection(c, o, o);
      return true;
    }
    SetSelection(c, Longueur(c), Longueur(c));
    TapeToucheSaisie(' ', kind, c);
    return true;
  }
  return false;
}

// ---- Clipboard

namespace {

std::vector<char> LitScrap(OSType type) {
  int32_t offset = 0;
  // The first call passes no handle and just asks whether the type is there; an absent or empty
  // type gives an empty vector.
  if (GetScrap(nullptr, type, &offset) <= 0) return {};
  Handle h = IxelNewHandle(0, FourCC("T182"));
  if (h == nullptr) return {};
  std::vector<char> out;
  const int32_t n = GetScrap(h, type, &offset);
  if (n > 0 && IxelGetHandleSize(h) >= n) out.assign(*h, *h + n);
  IxelDisposeHandle(h);
  return out;
}

uint16_t Be16(const char* p) {
  return static_cast<uint16_t>((static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]));
}
void PoseBe16(char* p, int32_t v) {
  p[0] = static_cast<char>((v >> 8) & 0xFF);
  p[1] = static_cast<char>(v & 0xFF);
}

struct RunStyl {
  int32_t debut;
  TextStyleRecord style;
};

// The classic style scrap: only runs lying within the data are read.
std::vector<RunStyl> LitStyl(const char* d, int32_t n) {
  std::vector<RunStyl> runs;
  if (d == nullptr || n < 2) return runs;
  const int32_t count = Be16(d);
  // A run takes 20 bytes after the count of 2, and one that would pass the end is not read: a
  // count of 5 in a block of 42 bytes gives 2 runs. The line height, at 4, and the ascent, at 6,
  // are skipped.
  for (int32_t i = 0; i < count && 2 + (i + 1) * 20 <= n; ++i) {
    const char* r = d + 2 + i * 20;
    RunStyl s{};
    s.debut = static_cast<int32_t>((static_cast<uint32_t>(Be16(r)) << 16) | Be16(r + 2));
    s.style.font = static_cast<int16_t>(Be16(r + 8));
    s.style.face = static_cast<uint8_t>(r[10]);
    s.style.size = static_cast<int16_t>(Be16(r + 12));
    s.style.red = Be16(r + 14);
    s.style.green = Be16(r + 16);
    s.style.blue = Be16(r + 18);
    runs.push_back(s);
  }
  return runs;
}

// The shared loop of typed strings and pastes: '/' goes to the next bar.
void TapeUnites(ContexteSaisieLigne* c, int32_t kind, const std::vector<uint16_t>& unites,
                const std::vector<RunStyl>* runs) {
  TextStyleRecord courant = c->style;
  if (c->styles != nullptr) {
    TextStyle ts{};
    GetStyleAtOffset(c->selFin, &ts, nullptr, nullptr, c->styles);
    courant = TextStyleRecord{ts.font, ts.face, ts.size, ts.color.red, ts.color.green, ts.color.blue, 0};
  }
  // True while the last key has already led to the next measure. A '/' that follows is then
  // ignored, since it would pass over a measure: in a measure with one item, the space in "la /lo"
  // moves on and "lo" is typed in the next measure. A '/' leaves the value as it is.
  bool passee = false;
  size_t r = 0;
  for (size_t i = 0; i < unites.size(); ++i) {
    bool change = false;
    // The index into the runs just moves forward, so runs must come in order of their start. When
    // several start at or before this unit, the last one counts.
    while (runs != nullptr && r < runs->size() && (*runs)[r].debut <= static_cast<int32_t>(i)) {
      courant = (*runs)[r++].style;
      change = true;
    }
    const uint16_t u = unites[i];
    if (u == '/') {
      if (!passee) PasseMesureSuivanteSaisie(kind, c);
      continue;
    }
    const int32_t avant = c->selDebut;
    const int16_t bar = c->mesure;
    passee = TapeToucheSaisie(u, kind, c);
    if ((change || runs != nullptr) && c->styles != nullptr) {
      TextStyle ts = VersTextStyle(courant);
      const int32_t from = c->mesure != bar ? 0 : avant;
      SetStyleRange(kTEStyleAll, &ts, from, c->selDebut, c->styles, nullptr, &ts);
    }
  }
}

void TapeEnveloppe(ContexteSaisieLigne* c, int32_t kind, const std::vector<uint16_t>& unites,
                   const std::vector<RunStyl>* runs) {
  // Redrawing, widening and the engraver setting are put to 0 for the typing and restored from
  // these copies. If either of the last two was on, the line is widened in one call after the
  // whole text.
  const uint8_t redessine = c->redessine, elargit = c->ligne.elargitMesures;
  PartitionHandle score = Score(c);
  const uint8_t graveur = score != nullptr ? (*score)->engraverSettings.actif : 0;
  c->redessine = 0;
  c->ligne.elargitMesures = 0;
  if (score != nullptr) (*score)->engraverSettings.actif = 0;
  TapeUnites(c, kind, unites, runs);
  c->redessine = redessine;
  c->ligne.elargitMesures = elargit;
  if (score != nullptr) (*score)->engraverSettings.actif = graveur;
  if (elargit || graveur) ElargitMesuresParoles(false, c->staff, S16(c->kind));
}

// The converter's UTF-16 units of the text.
std::vector<uint16_t> Converties(UniChar* (*conversion)(const char*, int32_t, int32_t, int32_t*), const char* text,
                                 int32_t count) {
  std::vector<uint16_t> u;
  int32_t n = 0;
  if (UniChar* w = text != nullptr && count > 0 ? conversion(text, 0, count, &n) : nullptr) {
    // The units are copied out so that the converter's buffer can be released here.
    u.assign(w, w + n);
    ReleaseConvertedString(w);
  }
  return u;
}

// For wide text the count is in units of two bytes, not in bytes, and the units are taken in the
// machine's byte order. Copying them avoids reading the source as 16-bit values, which could be
// unaligned.
std::vector<uint16_t> Unites(const char* text, int32_t count, bool wide) {
  std::vector<uint16_t> u;
  if (text == nullptr || count <= 0) return u;
  if (wide) {
    u.resize(static_cast<size_t>(count));
    std::memcpy(u.data(), text, static_cast<size_t>(count) * 2);
  } else if (gSaisie.modeUTF8) {
    u = Converties(UTF8ToUTF16, text, count);
  } else {
    for (int32_t i = 0; i < count; ++i) u.push_back(static_cast<uint8_t>(text[i]));
  }
  return u;
}

}  // namespace

void CopieSelectionLigne(ContexteSaisieLigne* c) {
  // An empty selection returns before ZeroScrap, so the clipboard keeps what it had.
  if (c == nullptr || c->selDebut >= c->selFin) return;
  ZeroScrap();
  const int32_t a = c->selDebut, n = c->selFin - c->selDebut;
  // In UTF-8 mode the text is offered twice, as Mac Roman under 'TEXT' and as UTF-16 under 'utxt'.
  // CollePressePapiersSaisie takes the second one first in that mode.
  if (gSaisie.modeUTF8) {
    int32_t k = 0;
    std::vector<char> roman;
    if (char* m = UTF8TextToMacRoman(c->texte, a, n, &k)) {
      roman.assign(m, m + k);
      ReleaseConvertedString(m);
    }
    if (!roman.empty()) PutScrap(static_cast<int32_t>(roman.size()), FourCC("TEXT"), roman.data());
    std::vector<UniChar> w;
    if (UniChar* u = UTF8ToUTF16(c->texte, a, n, &k)) {
      w.assign(u, u + k);
      ReleaseConvertedString(u);
    }
    if (!w.empty()) PutScrap(static_cast<int32_t>(w.size() * 2), FourCC("utxt"), w.data());
  } else {
    PutScrap(n, FourCC("TEXT"), c->texte + a);
  }
  if (c->styles != nullptr) {
    std::vector<char> styl(2);
    int32_t count = 0;
    const TEStyleRun* runs = TEStyleRuns(c->styles);
    const TEStyleEntry* entries = TEStyleEntries(c->styles);
    for (int32_t i = 0; i < (*c->styles)->nRuns; ++i) {
      // The last run has no successor and is taken as open-ended. Runs that do not touch the
      // selection are left out.
      const int32_t fin = i + 1 < (*c->styles)->nRuns ? runs[i + 1].start : 1 << 30;
      if (fin <= a || runs[i].start >= c->selFin || runs[i].style < 0 || runs[i].style >= (*c->styles)->nStyles) continue;
      const TEStyleEntry& e = entries[runs[i].style];
      char r[20] = {0};
      // Starts count from the selection: one that began at 3, in a selection from 5, is written as
      // 0.
      const int32_t debut = std::max(0, runs[i].start - a);
      PoseBe16(r, debut >> 16);
      PoseBe16(r + 2, debut & 0xFFFF);
      PoseBe16(r + 4, static_cast<int32_t>(e.lineHeight));
      PoseBe16(r + 6, static_cast<int32_t>(e.ascent));
      PoseBe16(r + 8, e.font);
      r[10] = static_cast<char>(e.face);
      PoseBe16(r + 12, static_cast<int32_t>(e.size));
      PoseBe16(r + 14, e.color.red);
      PoseBe16(r + 16, e.color.green);
      PoseBe16(r + 18, e.color.blue);
      styl.insert(styl.end(), r, r + 20);
      ++count;
    }
    // The count is known just now and fills the two bytes reserved at the head; two runs make a
    // block of 42 bytes.
    PoseBe16(styl.data(), count);
    if (count > 0) PutScrap(static_cast<int32_t>(styl.size()), FourCC("styl"), styl.data());
  }
}

bool ColleDonneesSaisie(int32_t kind, ContexteSaisieLigne* c, const char* text, int32_t textLength, bool utf16,
                        const char* styl, int32_t stylLength) {
  if (c == nullptr || text == nullptr || textLength <= 0) return false;
  // A 'utxt' of odd length is no run of UTF-16 units: refused whole.
  if (utf16 && (textLength & 1) != 0) return false;
  std::vector<uint16_t> unites;
  if (utf16) {
    unites = Unites(text, textLength / 2, true);
  } else if (gSaisie.modeUTF8) {
    unites = Converties(MacRomanToUTF16, text, textLength);
  } else {
    unites = Unites(text, textLength, false);
  }
  // The data is decoded before the selection is deleted, so data that yields nothing leaves the
  // text as it was.
  if (unites.empty()) return false;
  const std::vector<RunStyl> runs = LitStyl(styl, stylLength);
  SupprimeSelectionSaisie(kind, c);
  TapeEnveloppe(c, kind, unites, styl != nullptr ? &runs : nullptr);
  Invalide(c, 15);
  return true;
}

bool CollePressePapiersSaisie(int32_t kind, ContexteSaisieLigne* c) {
  if (c == nullptr) return false;
  const std::vector<char> styl = LitScrap(FourCC("styl"));
  std::vector<char> texte;
  bool large = false;
  if (gSaisie.modeUTF8) {
    texte = LitScrap(FourCC("utxt"));
    large = texte.size() >= 2;
  }
  // Outside UTF-8 mode, or when no 'utxt' is there, the 'TEXT' form is used, and
  // ColleDonneesSaisie is told which of the two it gets.
  if (!large) texte = LitScrap(FourCC("TEXT"));
  if (!texte.empty())
    ColleDonneesSaisie(kind, c, texte.data(), static_cast<int32_t>(texte.size()), large,
                       styl.empty() ? nullptr : styl.data(), static_cast<int32_t>(styl.size()));
  return false;
}

void TapeTexteSaisie(DocumentPartition*, int32_t kind, ContexteSaisieLigne* c, const void* text, int32_t count,
                     bool wide) {
  if (c == nullptr) return;
  TapeEnveloppe(c, kind, Unites(static_cast<const char*>(text), count, wide), nullptr);
}

// Replaces the whole line: its blocks are deleted and the UTF-8 text is typed from measure 0, pass
// 0, with '/' leading to the next measure. blocageSyllabes must be off meanwhile, both for the
// surplus to flow on and because ReporteSurplusSyllabes is what commits the typed text; no commit
// follows here. The blocking mode and the current port are put back at the end.
void RemplaceLigneTexte(PorteeHandle staff, int32_t kind, const char* utf8, int32_t length) {
  if (staff == nullptr || GetSousRecordPortee(staff, kind) == nullptr) return;
  DocumentPartition* doc = (*staff)->score != nullptr ? (*(*staff)->score)->document : nullptr;
  const bool blocage = gSaisie.blocageSyllabes;
  gSaisie.blocageSyllabes = false;
  PortRecord* port = CurrentPort();
  if (doc != nullptr) SetPortDocument(doc);
  DeleteTextBlockByKey(staff, kind);
  ContexteSaisieLigne* c = NouveauContexteSaisie(doc, staff, kind, 0, 0, false);
  if (c != nullptr) {
    gSaisie.modeUTF8 = true;
    PrepareSaisieMesure(c, true);
    const uint8_t elargit = c->ligne.elargitMesures;
    c->ligne.elargitMesures = 0;
    TapeUnites(c, kind, Converties(UTF8ToUTF16, utf8, length), nullptr);
    c->ligne.elargitMesures = elargit;
    if (elargit || IsEngraverActif((*staff)->score, nullptr)) ElargitMesuresParoles(false, staff, S16(kind));
    LibereContexteSaisie(c);
  }
  SupprimeTextesVides(staff);
  gSaisie.blocageSyllabes = blocage;
  if (port != nullptr) SetPort(port);
}

// ---- Geometry, caret and drawing

namespace {

// The page view: the bar's place in the system that shows it; empty when no system does.
void RectLigneSaisiePage(ContexteSaisieLigne* c, PartitionHandle score) {
  // A pending recomputation runs first: it lays the pages out again, which frees their items.
  GetXDebutMesure(score, c->mesure);
  PositionMiseEnPage pos{};
  if (!TrouveMesureDansMiseEnPage(c->doc, c->staff, GetTempsDebutMesure(score, c->mesure), false, false, &pos) ||
      pos.staffLine < 0)
    return;
  const ItemMiseEnPage* item = GetItemPage(score, pos.page, pos.item);
  if (item == nullptr || c->mesure < item->firstMeasure || c->mesure >= item->endMeasure) return;
  // The item's fields are copied: the calls below may move the page table.
  const ItemMiseEnPage copie = *item;
  const ItemMiseEnPage* it = &copie;
  int16_t line = c->kind == 1 ? GetLignePassageParoles(c->staff, c->mesure, c->passage) : c->passage;
  if (line < 0) line = 0;
  const int32_t h = c->ligne.hauteurLigne;
  const int32_t top = pos.ligne.displayArea.top + OrigineLigneTextePlacee(c->staff, c->kind, pos.ligne);
  const int32_t x0 = GetXDebutMesure(score, it->firstMeasure);
  // From the bar's first notes, as the items are measured, to the next bar line.
  int32_t left = it->displayFrame.left + GetXOfTemps(score, GetTempsDebutMesure(score, c->mesure)) - x0;
  int32_t right = it->displayFrame.left + GetXDebutMesure(score, c->mesure + 1) - x0;
  if (IsDessinMiroir()) {
    // Mirroring about the frame takes x to the sum of its edges minus x. In a frame from 100 to
    // 500, a measure from 150 to 250 lands at 350 to 450; the swap beforehand keeps left below
    // right.
    const int32_t axe = it->displayFrame.left + it->displayFrame.right;
    std::swap(left, right);
    left = axe - left;
    right = axe - right;
  }
  c->rectLigne = Rect{S16(top + DocToScreen(line * h + 2)), S16(left), S16(top + DocToScreen((line + 1) * h + 2)),
                      S16(right)};
  c->largeurMesure = S16(GetLargeurMesure(score, c->mesure) - DefaultBarWidth(score, c->mesure));
}

}  // namespace

void CalculeRectLigneSaisie(ContexteSaisieLigne* c) {
  if (c == nullptr || c->doc == nullptr || c->staff == nullptr) return;
  PartitionHandle score = Score(c);
  c->rectLigne = Rect{};
  if (score == nullptr) return;
  Rect zone{};
  ZonePartition(c->doc, 0, &zone);
  c->rectClip = zone;
  SetZoomFromView(score);
  if (IsVueMode1(score)) {
    RectLigneSaisiePage(c, score);
    return;
  }
  int16_t line = c->kind == 1 ? GetLignePassageParoles(c->staff, c->mesure, c->passage) : 0;
  if (line < 0) line = 0;
  const int32_t h = c->ligne.hauteurLigne;
  const int32_t top = OrigineLigneTexte(c->staff, c->kind) + (*c->staff)->frame.top + DocToScreen(line * h + 2);
  c->rectLigne.top = S16(top);
  c->rectLigne.bottom = S16(top + DocToScreen(h));
  // The x of the lyrics blocks as the scrolled view draws them.
  c->rectLigne.left = S16(XFenetreDeXScore(c->doc, TimeToPixel(score, GetTempsDebutMesure(score, c->mesure))));
  c->rectLigne.right = S16(XFenetreDeXScore(c->doc, GetXDebutMesure(score, c->mesure + 1)));
  c->largeurMesure = S16(GetLargeurMesure(score, c->mesure));
}

namespace {

// Puts the style at this offset into the current port, where the width functions read it. The
// port's earlier style is not restored.
void StyleA(ContexteSaisieLigne* c, int32_t at) {
  if (c->styles == nullptr || CurrentPort() == nullptr) return;
  TextStyle ts{};
  GetStyleAtOffset(at, &ts, nullptr, nullptr, c->styles);
  StyleTexte st{ts.font, ts.face, ts.size, ts.color.red, ts.color.green, ts.color.blue, 0};
  AppliqueStyleLigne(c->staff, &st);
}

// The walk of the caret: x (from the line's left) before each offset up to `offset`; the x
// of the character's end when `fin` is given.
int32_t Marche(int32_t kind, ContexteSaisieLigne* c, int32_t offset) {
  if (c->nbItems <= 0) return 0;
  const int32_t len = Longueur(c);
  int32_t item = 0;
  int32_t x = c->items[0].x + Decalage(c, c->texte);
  for (int32_t i = 0; i < len && i < offset;) {
    const int32_t l = LongueurA(c->texte, i, len);
    const char ch = c->texte[i];
    // A separator with an item left jumps to that item's x, while the last item's separators are
    // measured like other characters. With items at 0, 40 and 100 and no alignment shift, offset 3
    // in "la mi" is at 40 and offset 5 at 40 plus the width of "mi".
    if (Sep(kind, ch) && item + 1 < c->nbItems) {
      ++item;
      x = c->items[item].x + Decalage(c, c->texte + i + 1);
    } else {
      StyleA(c, i);
      x += LargeurCaractere(kind, c->texte, i, l);
    }
    i += l;
  }
  return x;
}

}  // namespace

void CaractereVersPosition(int32_t kind, ContexteSaisieLigne* c, int32_t offset, Point* out) {
  if (c == nullptr || out == nullptr) return;
  const int32_t x = Marche(kind, c, offset);
  out->v = c->rectLigne.top;
  out->h = S16(IsDessinMiroir() ? c->rectLigne.right - x : c->rectLigne.left + x);
}

// Gives the offset nearest to a window x, or -1 when the measure has no items. The x is first
// turned into a distance from the line's start in reading direction. A character between 10 and 20
// has its middle at 15: 14 gives the offset before it and 16 the one after.
int32_t PositionVersCaractere(int32_t kind, ContexteSaisieLigne* c, int32_t x) {
  if (c == nullptr || c->nbItems <= 0) return -1;
  const int32_t cible = IsDessinMiroir() ? c->rectLigne.right - x : x - c->rectLigne.left;
  const int32_t len = Longueur(c);
  for (int32_t i = 0; i < len;) {
    const int32_t l = LongueurA(c->texte, i, len);
    const int32_t a = Marche(kind, c, i), b = Marche(kind, c, i + l);
    // A syllable wider than its item's room makes the walk go back at the separator, so b lies
    // left of a. The halfway test would make no sense there, and the offset before the separator
    // is taken.
    const bool saut = Sep(kind, c->texte[i]) && b < a;
    if (!saut && cible < b) return cible < (a + b) / 2 ? i : i + l;
    if (saut && cible < a) return i;
    i += l;
  }
  // Right of the whole text, the caret goes before a closing space, so that typing extends the
  // last syllable.
  return len > 0 && c->texte[len - 1] == ' ' ? len - 1 : len;
}

void DessineCurseurSaisie(int32_t kind, ContexteSaisieLigne* c) {
  if (c == nullptr || CurrentPort() == nullptr) return;
  // The clip is narrowed to the view for the drawing; the earlier one is kept in this region and
  // put back before the region is disposed of.
  RgnHandle garde = NewRgn();
  GetClip(garde);
  ClipRect(&c->rectClip);
  if (c->selDebut == c->selFin) {
    Point p{};
    CaractereVersPosition(kind, c, c->selDebut, &p);
    if (c->modeCurseur != 0) {
      RGBColor bleu{0, 0x8000, 0xF000};
      RGBForeColor(&bleu);
      Rect r{c->rectLigne.top, p.h, S16(c->rectLigne.bottom - 1), S16(p.h + DocToScreen(8))};
      PaintRect(&r);
    } else {
      PenSize(S16(std::max(1, DocToScreen(1))), 1);
      PenMode(10);
      MoveTo(p.h, c->rectLigne.top);
      LineTo(p.h, S16(c->rectLigne.bottom - 1));
    }
    PenNormal();
    PaletteForeColor(1);
  } else {
    Point a{}, b{};
    CaractereVersPosition(kind, c, c->selDebut, &a);
    CaractereVersPosition(kind, c, c->selFin, &b);
    // In mirrored drawing the end of the selection lies left of its start, so the edges are
    // ordered here.
    Rect r{c->rectLigne.top, std::min(a.h, b.h), c->rectLigne.bottom, std::max(a.h, b.h)};
    InvertRect(&r);
  }
  SetClip(garde);
  DisposeRgn(garde);
}

void DessineChampSaisie(int32_t kind, ContexteSaisieLigne* c) {
  if (c == nullptr || CurrentPort() == nullptr || c->staff == nullptr) return;
  RgnHandle garde = NewRgn();
  GetClip(garde);
  ClipRect(&c->rectClip);
  PaletteForeColor(c->positionOrdreJeu == -1 ? 246 : c->ligne.mode == 1 ? 2 : 36);
  // The background covers the field, so it comes first, then the item marks, the text, and the
  // caret or selection on top.
  PaintRect(&c->rectChamp);
  PaletteForeColor(16);
  for (int32_t i = 0; i < c->nbItems; ++i) {
    const int32_t x = IsDessinMiroir() ? c->rectLigne.right - c->items[i].x : c->rectLigne.left + c->items[i].x;
    MoveTo(S16(x), S16(c->rectLigne.top + 1));
    LineTo(S16(x), S16(c->rectLigne.bottom - 2));
  }
  PaletteForeColor(1);
  std::string data;
  TextStyleRecord premier = c->style;
  if (c->styles != nullptr) {
    if (Handle bloc = ExtraitStylesPlage(c->styles, 0, Longueur(c), &c->style, &premier)) {
      data.assign(*bloc, static_cast<size_t>(IxelGetHandleSize(bloc)));
      IxelDisposeHandle(bloc);
    }
  }
  data.append(c->texte, static_cast<size_t>(Longueur(c)));
  DessineTexteLigneMesure(c->staff, &c->ligne, c->mesure, &c->rectLigne, data.c_str(), &premier, true,
                          c->ligne.parNote);
  DessineCurseurSaisie(kind, c);
  PaletteBackColor(30);
  SetClip(garde);
  DisposeRgn(garde);
}

void CliqueChampSaisie(Point click, int32_t kind, ContexteSaisieLigne* c, bool extend, int16_t buttons) {
  if (c == nullptr) return;
  const int32_t len = Longueur(c);
  const int32_t o = std::max(0, PositionVersCaractere(kind, c, click.h));
  // The word around the click, bounded by bytes up to 32: in "la mi so" an offset of 4 gives 3 to
  // 5. The unsigned comparison lets bytes from 128 up count as part of a word.
  int32_t debut = o, fin = o;
  while (debut > 0 && static_cast<unsigned char>(c->texte[debut - 1]) > 32) --debut;
  while (fin < len && static_cast<unsigned char>(c->texte[fin]) > 32) ++fin;
  if ((buttons & 2) != 0 && c->rappelMot != nullptr) {
    if (fin - debut > 253) return;
    char mot[512] = "";
    std::memcpy(mot, c->texte + debut, static_cast<size_t>(fin - debut));
    SetSelection(c, debut, fin);
    // The callback may rewrite the word in place. If it accepts, the old word goes to the
    // clipboard and the new one, read up to 255 bytes, is typed in its place.
    if (c->rappelMot(c->staff, c->mesure, mot, S16(fin - debut))) {
      CopieSelectionLigne(c);
      SupprimeSelectionSaisie(kind, c);
      TapeTexteSaisie(c->doc, kind, c, mot, static_cast<int32_t>(strnlen(mot, 255)), false);
      Invalide(c, 15);
      SetSelection(c, debut, debut);
    }
    return;
  }
  if (GetExtraClicks() != 0) {
    SetSelection(c, debut, fin);
  } else if (extend) {
    if (c->selDebut < debut) SetSelection(c, c->selDebut, debut);
    else SetSelection(c, debut, c->selFin);
  } else {
    SetSelection(c, o, o);
    while (MouseButtonStillDown()) {
      Point m{};
      GetMouse(&m);
      const int32_t p = std::max(0, PositionVersCaractere(kind, c, m.h));
      // The end that moves is selFin when dragging forward from o and selDebut when dragging back;
      // the field is redrawn only if that end changed.
      if (p != (o <= p ? c->selFin : c->selDebut)) {
        SetSelection(c, o, p);
        if (c->redessine) DessineChampSaisie(kind, c);
      }
    }
  }
}

// Least form: the chord name is always empty (`GetNomAccordNote` is missing).
bool GetSyllabeAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t kind, Point point, int32_t x, int16_t* bar,
                       int16_t* pass, int16_t* note, Rect* rect, char* chordName) {
  if (chordName != nullptr) chordName[0] = 0;
  int16_t b = -1, p = -1;
  LigneMesureAuPoint(doc, staff, kind, point.v, x, &b, &p);
  if (b < 0 || p < 0) return false;
  ContexteSaisieLigne* c = NouveauContexteSaisie(doc, staff, kind, b, p, false);
  if (c == nullptr) return false;
  bool trouve = false;
  if (PrepareSaisieMesure(c, true)) {
    PartitionHandle score = (*staff)->score;
    const int32_t xr = x - GetXOfTemps(score, GetTempsDebutMesure(score, b));
    for (int32_t i = 0; i < c->nbItems && !trouve; ++i) {
      // Takes the first item whose right edge is not left of the point, so a point before the
      // first item counts as item 0. With items at 0 and 40 and rooms of 40 and 60, 40 still gives
      // item 0, 41 gives item 1, and 101 finds none.
      if (c->items[i].x + c->items[i].espace < xr) continue;
      trouve = true;
      if (bar != nullptr) *bar = b;
      if (pass != nullptr) *pass = p;
      if (note != nullptr) *note = S16(i);
      if (rect != nullptr)
        *rect = Rect{c->rectLigne.top, S16(c->items[i].xEcran), c->rectLigne.bottom,
                     S16(c->items[i].xEcran + c->items[i].distance)};
    }
  }
  LibereContexteSaisie(c);
  return trouve;
}

// ---- Widening one bar

float FacteurSyllabes(uint8_t alignment, const ItemSaisie* items, const int32_t* widths, int32_t n,
                      int32_t barWidth) {
  float f = 1.0f;
  if (items == nullptr || widths == nullptr || n <= 0) return f;
  // For alignment 1 two neighbours need half of both their widths between them: 30 and 50 need 40,
  // and at a distance of 32 the factor is 1.25. Otherwise a syllable must fit its own item's room:
  // 60 in 40 gives 1.5. The largest factor wins and the result is at least 1. Distances of 0 or
  // less are passed over, so there is no division by zero.
  if (alignment == 1) {
    for (int32_t i = 1; i < n; ++i) {
      const int32_t d = items[i].x - items[i - 1].x;
      if (d > 0) f = std::max(f, static_cast<float>((widths[i - 1] + widths[i]) / 2) / static_cast<float>(d));
    }
    const int32_t t = barWidth - items[n - 1].x;
    if (t > 0) f = std::max(f, static_cast<float>(widths[n - 1] / 2) / static_cast<float>(t));
  } else {
    for (int32_t i = 0; i < n; ++i)
      if (items[i].espace > 0) f = std::max(f, static_cast<float>(widths[i]) / static_cast<float>(items[i].espace));
  }
  return f;
}

int16_t LargeurElargie(int16_t stored, float factor) {
  // The product loses its fraction and is held between 20 and 6000: 400 at 1.25 gives 500, and
  // 5000 at 1.5 gives 6000.
  const int32_t w = static_cast<int32_t>(factor * static_cast<float>(stored));
  return S16(std::clamp(w, 20, 6000));
}

namespace {

// The kept widths made to answer for the port's text state as it is now.
void AccordeLargeursCaracteres(LargeursCaracteres* g) {
  const void* port = CurrentPort();
  const int16_t police = GetPortTextFont(), style = GetPortTextFace();
  const float taille = GetPortTextSizeF(), echelle = GetTextHScale();
  const bool utf8 = GetModeTexteUTF8();
  if (g->pret && g->port == port && g->police == police && g->style == style && g->taille == taille && g->echelle == echelle &&
      g->utf8 == utf8)
    return;
  g->port = port, g->police = police, g->style = style, g->taille = taille, g->echelle = echelle, g->utf8 = utf8;
  g->pret = true;
  // -1 marks a width not measured yet, since 0 can be a real width.
  std::fill(std::begin(g->largeurs), std::end(g->largeurs), -1);
}

// LargeurCaractere, a one-byte character's width kept for the next one in the same state.
int32_t LargeurCaractereGardee(LargeursCaracteres* g, int32_t kind, const char* t, int32_t at, int32_t n) {
  const auto ch = static_cast<unsigned char>(t[at]);
  // Widths are kept by byte value, which cannot tell multi-byte characters apart. That of '\r'
  // comes from DocToScreen and not from the port's text state, so neither kind is kept.
  if (g == nullptr || n != 1 || ch == '\r') return LargeurCaractere(kind, t, at, n);
  int32_t& w = g->largeurs[ch];
  if (w < 0) w = LargeurCaractere(kind, t, at, n);
  return w;
}

}  // namespace

// Least form: the margin of each syllable is 6 points (the staff keeps no syllable spacing of
//   its own); the widths are measured in the port's current font run by run.
bool ElargitMesureSyllabes(ContexteSaisieLigne* c, int32_t kind) {
  if (c == nullptr || c->nbItems <= 0) return false;
  const int32_t n = c->nbItems;
  // The width needed by the syllable of each item: the margin plus its characters, separators left
  // out. With a margin of 6 and "la" 14 wide, that is 20. Items the text does not reach stay at 0,
  // without a margin.
  std::vector<int32_t> w(static_cast<size_t>(n), 0);
  const int32_t marge = DocToScreen(6);
  const int32_t len = Longueur(c);
  int32_t item = 0;
  bool ouvert = false, crochet = false;
  // The port keeps the style applied last: it is applied again only where the run changes.
  const TEStyleEntry* applique = nullptr;
  bool premier = true, accorde = false;
  for (int32_t i = 0; i < len && item < n;) {
    const int32_t l = LongueurA(c->texte, i, len);
    const char ch = c->texte[i];
    if (!ouvert) {
      w[static_cast<size_t>(item)] = marge;
      ouvert = true;
    }
    // Text between '[' and ']' adds no width, and a separator inside it does not lead to the next
    // item.
    if (ch == '[') crochet = true;
    if (Sep(kind, ch) && !crochet) {
      ++item;
      ouvert = false;
    } else if (ch == '$' && i + 1 < len && c->texte[i + 1] == '(') {
      // A "$(" group is skipped up to and including its ')', or to the end of the text when there
      // is none.
      const char* f = std::strchr(c->texte + i, ')');
      i = f != nullptr ? static_cast<int32_t>(f - c->texte) + 1 : len;
      continue;
    } else if (!crochet) {
      const TEStyleEntry* e = c->styles != nullptr ? GetRunStyleEntry(i, c->styles) : nullptr;
      if (premier || e != applique) {
        StyleA(c, i);
        accorde = false;
      }
      applique = e;
      premier = false;
      if (c->largeursCar != nullptr && !accorde) {
        AccordeLargeursCaracteres(c->largeursCar);
        accorde = true;
      }
      w[static_cast<size_t>(item)] += LargeurCaractereGardee(c->largeursCar, kind, c->texte, i, l);
    }
    if (ch == ']') crochet = false;
    i += l;
  }
  const int32_t largeur = c->rectLigne.right - c->rectLigne.left;
  // A context loaded without geometry has no line rectangle; the measure's width is then taken
  // from the end of the last item's room.
  const float f = FacteurSyllabes(c->ligne.alignement, c->items, w.data(), n, largeur > 0 ? largeur : c->items[n - 1].x + c->items[n - 1].espace);
  // The measure is only ever widened: a factor of 1 leaves it alone and returns false.
  if (f <= 1.0f) return false;
  PartitionHandle score = Score(c);
  SetLargeurMesure(score, c->mesure, LargeurElargie(GetLargeurMesureStockee(score, c->mesure), f));
  return true;
}
