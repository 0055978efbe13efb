#include "engine/text/DessinTextes.h"
#include "toolkit/windows/IxelWindows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/text/LignesTexte.h"
#include "engine/text/MarquesTexte.h"
#include "engine/text/RythmesTexte.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/prefs/FormatDate.h"
#include "engine/score/Observateurs.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

constexpr int32_t kMargeExpansion = 4096;
constexpr int32_t kCroche = 20160;

int16_t Court(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

PartitionHandle ScoreDe(PorteeHandle staff) { return staff ? (*staff)->score : nullptr; }

// Appends when the whole piece fits (the last byte stays for the zero).
struct Sortie {
  char* out;
  int32_t size;
  int32_t n = 0;
  bool Ajoute(const char* p, size_t len) {
    if (static_cast<int64_t>(n) + static_cast<int64_t>(len) > size - 1) return false;
    std::memcpy(out + n, p, len);
    n += static_cast<int32_t>(len);
    return true;
  }
  bool Ajoute(const std::string& s) { return Ajoute(s.data(), s.size()); }
};

int16_t CodeLangue(char a, char b) {
  static const char* const codes[] = {"fr", "en", "it", "de", "sp", "jp", "pt", "nl", "ar"};
  char l[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(a))),
               static_cast<char>(std::tolower(static_cast<unsigned char>(b))), 0};
  for (int16_t i = 0; i < 9; ++i)
    if (std::strcmp(codes[i], l) == 0) return i;
  return -1;
}

uint32_t Maintenant1904() {
  return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) + kSecondsFrom1904To1970);
}

std::string NumeroMesure(PartitionHandle score, int32_t t) {
  if (score == nullptr || (*score)->measureTables[0] == nullptr) return "";
  const MesureRecord* m = reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0]);
  int32_t c = NbEntreesTableMesures(score);
  for (int32_t k = std::min(GetMesureAtTemps(score, t), c - 1); k >= 0; --k) {
    int16_t shown = m[k].DisplayedBarNumber;
    if (shown == 0) continue;
    if (shown < 1) return "";
    return std::to_string(shown);
  }
  return "";
}

std::string DureeJeu(PartitionHandle score) {
  if (score == nullptr) return "";
  int32_t fin = GetTempsDebutMesure(score, (*score)->measureCount);
  if ((*score)->playOrder != nullptr && (*score)->playOrderCount > 0) {
    const EntreeOrdreJeu& e =
        reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder)[(*score)->playOrderCount - 1];
    fin = e.debutJeu + GetTempsDebutMesure(score, e.mesure + 1) - GetTempsDebutMesure(score, e.mesure);
  }
  int64_t ms = TempsVersMs(score, fin);
  char t[48];
  std::snprintf(t, sizeof t, "%02ld:%02ld", static_cast<long>(ms / 60000), static_cast<long>(ms / 1000 % 60));
  return t;
}

// The page count of the score's layout as it stands, less the reserved pages of the
// document's main page setup.
std::string NombrePagesBloc(DocumentPartition* doc, PartitionHandle score) {
  if (score == nullptr) return "";
  int32_t reservees = 0;
  if (doc != nullptr && Observateurs().reglagesPageDocument != nullptr) {
    PageSetup principal{};
    if (Observateurs().reglagesPageDocument(doc, 0, &principal)) reservees = principal.ReservedPages;
  }
  return std::to_string(NbEntreesTablePages(score) - reservees);
}

}  // namespace

bool BlocsTexteSelonNombrePages(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->textBlockCount <= 0 || (*staff)->textBlocks == nullptr) continue;
    const int32_t n = std::min<int32_t>((*staff)->textBlockCount,
                                        IxelGetHandleSize((*staff)->textBlocks) / static_cast<int32_t>(sizeof(BlocTexte)));
    for (int32_t k = 0; k < n; ++k) {
      const BlocTexte& b = reinterpret_cast<const BlocTexte*>(*(*staff)->textBlocks)[k];
      if (b.texte == nullptr || *b.texte == nullptr) continue;
      const char* t = *b.texte;
      const size_t len = strnlen(t, static_cast<size_t>(std::max<int32_t>(0, IxelGetHandleSize(b.texte))));
      // Every "$N" counts, even after a "$" a code might have taken: a block read too often is
      // only drawn again.
      for (size_t j = 0; j + 1 < len; ++j)
        if (t[j] == '$' && (t[j + 1] == 'N' || t[j + 1] == 'n')) return true;
    }
  }
  return false;
}

namespace {

std::string NomFichier(const DocumentPartition* doc) {
  if (doc == nullptr) return "";
  std::string p(doc->path, strnlen(doc->path, sizeof doc->path));
  size_t s = p.find_last_of('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

// Lines of the plain part: [start, end) pairs split at line breaks.
std::vector<std::pair<int32_t, int32_t>> Lignes(const char* plain) {
  std::vector<std::pair<int32_t, int32_t>> v;
  int32_t n = static_cast<int32_t>(std::strlen(plain)), a = 0;
  for (int32_t i = 0; i <= n; ++i) {
    if (i == n || plain[i] == '\r' || plain[i] == '\n') {
      v.emplace_back(a, i);
      a = i + 1;
    }
  }
  return v;
}

int32_t HauteurLigne() {
  FontInfo fi{};
  GetFontInfo(&fi);
  return fi.ascent + fi.descent + fi.leading;
}

// The styled text drawn line by line from the rectangle's top left.
void DessineTexteBloc(const char* text, const Rect* r, bool transparent, bool blanc, int32_t* largeur,
                      int32_t* hauteur) {
  GrafPtr port = nullptr;
  GetPort(&port);
  const char* plain = StyledTextPlainPart(text);
  int32_t y = r->top, large = 0;
  RGBColor avant{};
  GetForeColor(&avant);
  for (auto [a, b] : Lignes(plain)) {
    FontInfo fi{};
    GetFontInfo(&fi);
    int32_t h = fi.ascent + fi.descent + fi.leading;
    if (!transparent) {
      Rect l{Court(y), r->left, Court(y + h), r->right};
      EraseRect(&l);
    }
    MoveTo(r->left, Court(y + fi.ascent));
    if (blanc) {
      RGBColor w{0xFFFF, 0xFFFF, 0xFFFF};
      RGBForeColor(&w);
      if (port && b > a) DrawTextInPort(port, plain, a, b - a, 0);
    } else {
      DessinePlageTexteStyle(text, a, b - a, 0);
    }
    large = std::max<int32_t>(large, TextWidth(plain, Court(a), Court(b - a)));
    y += h;
  }
  RGBForeColor(&avant);
  if (largeur) *largeur = large;
  if (hauteur) *hauteur = y - r->top;
}

}  // namespace

void AppliqueStyleTexte(const TextStyleRecord* style) {
  if (style == nullptr) return;
  TextFont(style->font);
  TextSize(style->size == 0 ? 12 : style->size);
  TextFace(style->face & 0x7F);
  RGBColor c{style->red, style->green, style->blue};
  RGBForeColor(&c);
}

void SetTexteInterface10() {
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  TextFace(0);
  RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
}

void InitStyleTexteDefaut(TextStyleRecord* style) {
  if (style == nullptr) return;
  *style = TextStyleRecord{};
  style->font = GetInterfaceFontNum();
  style->face = 0x80;
  style->size = 10;
}

const char* FormateDateCode(const char* code, uint32_t date, char* out, int32_t size, int16_t langue) {
  if (code == nullptr) return code;
  const char* p = code + 1;
  char format[256] = "";
  if (*p == '[') {
    ++p;
    int32_t n = 0;
    while (*p && *p != ']') {
      if (n < 255) format[n++] = *p;
      ++p;
    }
    format[n] = 0;
    if (*p == ']') ++p;
  }
  FormateDatePourcent(date, format[0] ? format : nullptr, langue, out, size);
  return p;
}

const char* FormateDateCourante(const char* code, char* out, int32_t size, int16_t langue) {
  return FormateDateCode(code, Maintenant1904(), out, size, langue);
}

const char* FormateDateModele(const char* code, uint32_t date, char* out, int32_t size, int16_t langue,
                              bool withTime) {
  if (out == nullptr || size <= 0) return code;
  out[0] = 0;
  if (code == nullptr || *code == 0) return code;
  const char* fin = code[1] == '[' ? std::strchr(code + 2, ']') : nullptr;
  if (fin == nullptr) {
    FormateDate(date, nullptr, out, size, withTime, langue, true);
    return code;
  }
  const std::string modele(code + 2, std::min(fin, code + 2 + 254));
  if (!modele.empty()) FormateDate(date, modele.c_str(), out, size, false, langue, true);
  return fin;
}

const char* FormateDateCouranteModele(const char* code, char* out, int32_t size, int16_t langue) {
  uint32_t now = 0;
  GetDateTime(&now);
  return FormateDateModele(code, now, out, size, langue, false);
}

int32_t DeveloppeCodesTexte(DocumentPartition* doc, PorteeHandle staff, const BlocTexte* block,
                            const char* marked, char* out, int32_t size, CodesTexte* codes) {
  if (out == nullptr || size <= 0) return 0;
  CodesTexte c{};
  Sortie s{out, size};
  PartitionHandle score = staff ? ScoreDe(staff) : (doc ? doc->currentScore : nullptr);
  if (doc == nullptr && score) doc = (*score)->document;
  int16_t langue = static_cast<int16_t>(IxelGetLanguage() <= 8 ? IxelGetLanguage() : 1);
  int32_t debut = block ? block->debut : 0;
  const char* p = marked ? marked : "";
  while (*p) {
    if (*p != '$') {
      if (!s.Ajoute(p, 1)) break;
      ++p;
      continue;
    }
    char code = p[1];
    if (code == 0) break;  // a "$" at the very end is dropped
    if (code == 3) {       // a "$" that ends a style run: the run's mark stays
      ++p;
      continue;
    }
    char lettre = static_cast<char>(std::toupper(static_cast<unsigned char>(code)));
    char buffer[512] = "";
    switch (lettre) {
      case '$':
        s.Ajoute("$", 1);
        p += 2;
        break;
      case '!': {
        int16_t l = (p[2] && p[3]) ? CodeLangue(p[2], p[3]) : -1;
        if (l >= 0 && std::isalpha(static_cast<unsigned char>(p[2])) &&
            std::isalpha(static_cast<unsigned char>(p[3]))) {
          langue = l;
          p += 4;
        } else if (p[2] != 0 && p[2] != 3) {
          if (TexteMarqueAuto(doc, p[2], debut + kCroche, buffer, sizeof buffer)) s.Ajoute(buffer, std::strlen(buffer));
          p += 3;
        } else {
          p += 2;
        }
        break;
      }
      case '(':
        c.symboles = true;
        s.Ajoute(p, 2);
        p += 2;
        break;
      case 'A':
      case 'U':
      case 'D': {
        uint32_t date = Maintenant1904();
        if (lettre != 'D' && doc) date = lettre == 'A' ? doc->fichier.CreationDate : doc->fichier.ModificationDate;
        p = FormateDateCode(p + 1, date, buffer, sizeof buffer, langue);
        s.Ajoute(buffer, std::strlen(buffer));
        break;
      }
      case 'H': {
        DateTimeRec d{};
        SecondsToDate(Maintenant1904(), &d);
        std::snprintf(buffer, sizeof buffer, "%2d:%02d:%02d", d.hour, d.minute, d.second);
        s.Ajoute(buffer, std::strlen(buffer));
        p += 2;
        break;
      }
      case 'B':
        s.Ajoute(NumeroMesure(score, debut));
        p += 2;
        break;
      case 'M':
        s.Ajoute(DureeJeu(score));
        p += 2;
        break;
      case 'F':
        s.Ajoute(NomFichier(doc));
        p += 2;
        break;
      case 'V':
        // The name of the document's current view.
        if (doc) {
          const VueRecord* v = GetVueCourante(doc);
          s.Ajoute(v->name, strnlen(v->name, sizeof v->name));
        }
        p += 2;
        break;
      case 'N':
        s.Ajoute(NombrePagesBloc(doc, score));
        p += 2;
        break;
      case 'T':
        if (doc) {
          std::string t(doc->title, strnlen(doc->title, sizeof doc->title));
          s.Ajoute(StyledTextPlainPart(t.c_str()), std::strlen(StyledTextPlainPart(t.c_str())));
        }
        p += 2;
        break;
      case 'O':
      case 'S':
      case 'X':
        (lettre == 'O' ? c.ovale : lettre == 'S' ? c.rectangle : c.cadreBloc) = true;
        p += 2;
        if (*p == '~') {
          c.plein = true;
          ++p;
        }
        break;
      default:
        // Unknown codes ("$W" before a link word among them) draw nothing.
        p += 2;
        break;
    }
  }
  out[s.n] = 0;
  if (codes) *codes = c;
  return s.n;
}

// Least form: texts draw line by line unrotated; sung-lyrics entries of a staff without its
//   lyrics line and chord-name entries draw as plain text in their box (the staff drawing draws
//   the lyrics through `DessineParolesPortee`), the page-view and handles conditions are not read
//   and the empty-entry marker is not drawn.
void DessineBlocTexte(PorteeHandle staff, const Rect* rect, const BlocTexte* block) {
  if (staff == nullptr || rect == nullptr || block == nullptr || block->texte == nullptr) return;
  AppliqueStyleTexte(&block->style);
  bool transparent = (block->style.face & 0x80) != 0;
  int32_t taille = IxelGetHandleSize(block->texte);
  std::string texte(*block->texte, strnlen(*block->texte, static_cast<size_t>(taille)));
  if (texte.find('$') == std::string::npos) {
    const char* t = texte.c_str();
    if (!IsStyledText(t))
      while (*t == ' ' || *t == '\t') ++t;
    DessineTexteBloc(t, rect, transparent, false, nullptr, nullptr);
    return;
  }
  Handle marque = StyledTextToMarkedText(texte.c_str(), static_cast<int32_t>(texte.size()));
  if (marque == nullptr) return;
  int32_t n = IxelGetHandleSize(marque);
  std::vector<char> developpe(static_cast<size_t>(n) + kMargeExpansion, 0);
  CodesTexte codes{};
  std::string source(*marque, strnlen(*marque, static_cast<size_t>(n)));
  IxelDisposeHandle(marque);
  PartitionHandle score = ScoreDe(staff);
  DeveloppeCodesTexte(score ? (*score)->document : nullptr, staff, block, source.c_str(), developpe.data(),
                      static_cast<int32_t>(developpe.size()), &codes);
  Handle refait = MarkedTextToStyledText(texte.c_str(), static_cast<int32_t>(texte.size()), developpe.data());
  if (refait == nullptr) return;
  std::string final(*refait, strnlen(*refait, static_cast<size_t>(IxelGetHandleSize(refait))));
  IxelDisposeHandle(refait);

  // Frames behind the text, from its measured bounds grown by the inset.
  int32_t largeur = 0, hauteur = 0;
  {
    const char* plain = StyledTextPlainPart(final.c_str());
    for (auto [a, b] : Lignes(plain)) largeur = std::max<int32_t>(largeur, TextWidth(plain, Court(a), Court(b - a)));
    hauteur = static_cast<int32_t>(Lignes(plain).size()) * HauteurLigne();
  }
  int16_t marge = Court(DocToScreen(2));
  PenSize(1, 1);
  auto forme = [&](Rect r, bool ovale) {
    if (ovale) {
      int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
      if (w > h) InsetRect(&r, 0, static_cast<int16_t>(-(w - h) / 2));
      if (h > w) InsetRect(&r, static_cast<int16_t>(-(h - w) / 2), 0);
      codes.plein ? PaintOval(&r) : FrameOval(&r);
    } else {
      codes.plein ? PaintRect(&r) : FrameRect(&r);
    }
  };
  Rect bornes{rect->top, rect->left, Court(rect->top + hauteur), Court(rect->left + largeur)};
  InsetRect(&bornes, static_cast<int16_t>(-marge), static_cast<int16_t>(-marge));
  if (codes.ovale) forme(bornes, true);
  if (codes.rectangle) forme(bornes, false);
  if (codes.cadreBloc) forme(*rect, false);
  bool blanc = codes.plein && (codes.ovale || codes.rectangle || codes.cadreBloc);
  if (codes.symboles && !blanc) {
    int16_t h = 0;
    DrawTextInRect(&block->style, final.c_str(), static_cast<int32_t>(final.size()), rect, &h, nullptr, 1.0f,
                   nullptr);
    return;
  }
  DessineTexteBloc(final.c_str(), rect, transparent || blanc, blanc, nullptr, nullptr);
}

int32_t DrawTextInRect(const TextStyleRecord* style, const char* text, int32_t length, const Rect* rect,
                       int16_t* outHeight, RappelTexteRect callback, float scale, void* data) {
  if (text == nullptr || rect == nullptr) return 0;
  std::string copie(text, strnlen(text, static_cast<size_t>(std::max(length, 0))));
  TextStyleRecord st{};
  if (style)
    st = *style;
  else
    InitStyleTexteDefaut(&st);
  if (!(st.face & 0x80)) EraseRect(rect);
  AppliqueStyleTexte(&st);
  FontInfo fi{};
  GetFontInfo(&fi);
  int32_t y = rect->bottom - fi.descent;
  int32_t huit = DocToScreen(8);
  if (fi.ascent / 4 < huit) y -= huit - fi.ascent / 4;
  const char* plain = StyledTextPlainPart(copie.c_str());
  int32_t n = static_cast<int32_t>(std::strlen(plain));
  int32_t debut = 0, large = 0, ascent = fi.ascent;
  Point pen{};
  MoveTo(rect->left, Court(y));
  auto vide = [&](int32_t fin) {
    if (fin > debut) ascent = std::max(ascent, DessinePlageTexteStyle(copie.c_str(), debut, fin - debut, 0));
    GetPen(&pen);
    large = std::max<int32_t>(large, pen.h - rect->left);
  };
  for (int32_t i = 0; i < n; ++i) {
    if (plain[i] == '\r') {
      vide(i);
      y += ascent;
      MoveTo(rect->left, Court(y));
      debut = i + 1;
    } else if (plain[i] == '$' && plain[i + 1] == '(') {
      vide(i);
      const char* fin = std::strchr(plain + i + 2, ')');
      const int32_t bout = fin ? static_cast<int32_t>(fin - plain) : n;
      const std::string notation(plain + i + 2, static_cast<size_t>(bout - i - 2));
      Point avant{};
      GetPen(&avant);
      const int32_t w = DessineRythmeTexte(notation.c_str(), scale);
      // The text goes on after the notation, on its own line.
      GetPen(&pen);
      const int32_t apres = std::max<int32_t>(pen.h, avant.h + w);
      MoveTo(Court(apres), avant.v);
      large = std::max<int32_t>(large, apres - rect->left);
      i = fin ? bout : n - 1;
      AppliqueStyleTexte(&st);
      debut = i + 1;
    } else if (plain[i] == '$' && (plain[i + 1] == 'T' || plain[i + 1] == 't') && callback) {
      vide(i);
      Rect r = *rect;
      callback(data, &r);
      ++i;
      debut = i + 1;
    }
  }
  vide(n);
  if (outHeight) *outHeight = Court(fi.ascent + fi.descent + fi.leading + 16);
  return large;
}

// Least form: blocks are placed from the staff's frame (no text origins; lyric lines hang from the
//   staff's lyrics line in page views only, chord names from its chord-name line; no
//   model-to-zoomed conversion of page views); the rectangle is not split per system.
bool GetRectTextBlock(DocumentPartition*, PorteeHandle staff, int16_t n, LongRect* out) {
  if (out) *out = LongRect{0, 0, 0, 0};
  BlocTexte* b = GetBlocTexte(staff, n);
  PartitionHandle score = ScoreDe(staff);
  if (b == nullptr || out == nullptr) return true;
  int32_t origine = (*staff)->frame.top;
  if (b->type == BlocTexteLibre) {
    out->left = TimeToPixel(score, b->debut) + PointsToDrawingUnits(score, b->decalageGauche);
    out->right = TimeToPixel(score, b->fin) + PointsToDrawingUnits(score, b->decalageDroit);
    out->top = origine + PointsToDrawingUnits(score, b->haut);
    out->bottom = origine + PointsToDrawingUnits(score, b->bas);
    return true;
  }
  out->left = TimeToPixel(score, b->debut);
  out->right = std::max(TimeToPixel(score, b->fin - 1), out->left + 1);
  if (b->type == BlocTexteParoles && score && (*score)->viewKind != 0) {
    int16_t bar = static_cast<int16_t>(std::max(GetMesureAtTemps(score, b->debut), 0));
    int16_t ligne = GetLignePassageParoles(staff, bar, b->passage);
    if (ligne < 0) {
      b->placement = 1;
      *out = LongRect{0, 0, 0, 0};
      return true;
    }
    SousRecordPortee* r = GetSousRecordPortee(staff, 1);
    int32_t h = r ? r->hauteurLigne : 14;
    // The lines hang from the staff's lyrics line (its screen offset below the frame's top),
    // else below the frame; the frame's bottom already holds its top (adding the top again put
    // a page's lyrics under a lower staff).
    const int32_t ligneParoles = (*staff)->formesBande.yParolesEcran;
    int32_t base = ligneParoles > 0 ? origine + ligneParoles : (*staff)->frame.bottom;
    // Screen units, as the line and the frame they hang from: view units differ from them by
    // the view's scale (the page view).
    out->top = base + DocToScreen(h * ligne + 2);
    out->bottom = base + DocToScreen(h * (ligne + 1) + 2);
    return true;
  }
  // Chord names count from the staff's chord-name line (its offset below the frame's top),
  // else from the frame's bottom; other blocks from the frame's top.
  int32_t base = origine;
  if (b->type == BlocTexteAccords) {
    const int32_t ligneAccords = (*staff)->formesBande.yAccordsEcran;
    base = ligneAccords > 0 ? origine + ligneAccords : (*staff)->frame.bottom;
    // In screen units, as the line: the page view's names stood over the staff's top line.
    out->top = base + DocToScreen(b->haut);
    out->bottom = base + DocToScreen(b->bas);
    return true;
  }
  out->top = base + PointsToDrawingUnits(score, b->haut);
  out->bottom = base + PointsToDrawingUnits(score, b->bas);
  return true;
}

// Least form: blocks are placed from the staff's frame (no text origins; lyric lines hang from the
//   staff's lyrics line in page views only; no model-to-zoomed conversion of page views); the
//   rectangle is not split per system.
// Least form: free texts only (the inverse of their rectangle); blocks of the other kinds stay
//   where their lines put them.
void PointVersBlocTexte(PorteeHandle staff, int16_t n, const LongRect* rect) {
  BlocTexte* b = GetBlocTexte(staff, n);
  if (b == nullptr || rect == nullptr || b->type != BlocTexteLibre) return;
  PartitionHandle score = ScoreDe(staff);
  const int32_t origine = (*staff)->frame.top;
  // The offsets keep what the time grid cannot hold.
  b->debut = std::max(PixelToTime(score, rect->left), 0);
  b->fin = std::max(PixelToTime(score, rect->right), b->debut);
  b->decalageGauche = static_cast<int16_t>(ViewUnitsToPoints(score, rect->left - TimeToPixel(score, b->debut)));
  b->decalageDroit = static_cast<int16_t>(ViewUnitsToPoints(score, rect->right - TimeToPixel(score, b->fin)));
  b->haut = ViewUnitsToPoints(score, rect->top - origine);
  b->bas = ViewUnitsToPoints(score, rect->bottom - origine);
}

// Least form: blocks are placed from the staff's frame (no text origins; lyric lines hang from the
//   staff's lyrics line in page views only, chord names from its chord-name line; no
//   model-to-zoomed conversion of page views); the rectangle is not split per system.
bool CalculeRectsBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out) {
  if (GetBlocTexte(staff, n) == nullptr || out == nullptr) return false;
  GetRectTextBlock(doc, staff, n, out);
  if (out->left >= out->right) out->right = out->left + 1;
  return true;
}

int32_t DecalageFenetreTextes(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || IsVueMode1(score) || IsPartitionVueModePage(score)) return 0;
  return XFenetreDeXScore(doc, 0);
}

bool RectFenetreBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out) {
  if (!CalculeRectsBlocTexte(doc, staff, n, out)) return false;
  const int32_t d = DecalageFenetreTextes(doc);
  out->left += d;
  out->right += d;
  return true;
}

void InvalideBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n) {
  LongRect r{};
  if (!RectFenetreBlocTexte(doc, staff, n, &r)) return;
  Rect q{Court(r.top), Court(r.left), Court(r.bottom), Court(r.right)};
  InvalRect(&q);
}

// Least form: does not call `AfficheCadreObjet`, always reports the body as the part under the
//   point and does not check that the staff shows free texts.
int16_t GetCadreBlocTexteAtPoint(DocumentPartition* doc, PorteeHandle staff, Point point, int16_t* part) {
  if (staff == nullptr) return -1;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr || b->type != BlocTexteLibre) continue;
    LongRect r{};
    if (!RectFenetreBlocTexte(doc, staff, i, &r)) continue;
    // The point turned back around the frame's centre by the block's angle.
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double a = -b->angle * M_PI / 180.0;
    double dx = point.h - cx, dy = point.v - cy;
    double x = cx + dx * std::cos(a) - dy * std::sin(a), y = cy + dx * std::sin(a) + dy * std::cos(a);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      if (part) *part = 0;
      return i;
    }
  }
  return -1;
}

bool RectMarquePassageSansLigne(PorteeHandle staff, int16_t bar, int32_t x, int32_t y, int16_t pass, Rect* out) {
  if (staff == nullptr || GetLignePassageParoles(staff, bar, pass) >= 0) return false;
  for (int16_t p = 0; p < pass; ++p)
    if (GetLignePassageParoles(staff, bar, p) < 0) return false;
  if (out) *out = Rect{Court(y + 4), Court(x), Court(y + 12), Court(x + 8)};
  return true;
}

// Least form: texts draw line by line unrotated; sung-lyrics entries of a staff without its
//   lyrics line and chord-name entries draw as plain text in their box (the staff drawing draws
//   the lyrics through `DessineParolesPortee`), the page-view and handles conditions are not read
//   and the empty-entry marker is not drawn.
bool DessineBlocsTextePortee(PorteeHandle staff, const Rect* clip, int32_t from, int32_t to, bool lyric,
                             int32_t xOffset) {
  if (staff == nullptr) return true;
  PartitionHandle score = ScoreDe(staff);
  DocumentPartition* doc = score ? (*score)->document : nullptr;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    BlocTexte b = *GetBlocTexte(staff, i);
    if ((b.type == BlocTexteParoles) != lyric) continue;
    bool touche = (b.debut >= from && b.debut <= to) || (b.fin >= from && b.fin <= to) ||
                  (b.debut < from && b.fin >= from);
    if (!touche) continue;
    LongRect lr{};
    if (!CalculeRectsBlocTexte(doc, staff, i, &lr)) continue;
    b = *GetBlocTexte(staff, i);
    if (b.placement != 0) continue;
    // Chord names stand over their notes as the staff draws them; their own box clips them.
    if (b.type == BlocTexteAccords && b.texte && GetSousRecordPortee(staff, BlocTexteAccords) != nullptr) {
      DessineNomsAccordsBloc(staff, b, clip, xOffset);
      continue;
    }
    auto decale = [&](int32_t x) {
      return Court(static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + xOffset, INT32_MIN, INT32_MAX)));
    };
    Rect r{Court(lr.top), decale(lr.left), Court(lr.bottom), decale(lr.right)};
    if (clip && !SectRect(&r, clip, &r)) continue;
    if (b.type == BlocTexteParoles) {
      int16_t bar = static_cast<int16_t>(std::max(GetMesureAtTemps(score, b.debut), 0));
      if (score && b.passage >= NbPassagesMesure(score, bar)) {
        RGBColor gris{0xE000, 0xE000, 0xE000}, avant{};
        GetForeColor(&avant);
        RGBForeColor(&gris);
        PaintRect(&r);
        RGBForeColor(&avant);
      }
    }
    if (b.type == BlocTexteLibre && !IsBlocTexteDansVue(doc, staff, &b)) continue;
    if (b.type == BlocTexteLibre) {
      DessineBlocTexte(staff, &r, &b);
    } else if (b.texte) {
      // The staff's text-line drawing: the entry in its style in its box.
      AppliqueStyleTexte(&b.style);
      std::string t(*b.texte, strnlen(*b.texte, static_cast<size_t>(IxelGetHandleSize(b.texte))));
      DessineTexteBloc(t.c_str(), &r, true, false, nullptr, nullptr);
    }
  }
  SetTexteInterface10();
  return true;
}

void DessineCadresTextesSelection(DocumentPartition* doc) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < (*s)->textBlockCount; ++i) {
      const BlocTexte* b = GetBlocTexte(s, i);
      if (b == nullptr || !b->selectionne || b->placement == 2) continue;
      LongRect lr{};
      if (!RectFenetreBlocTexte(doc, s, i, &lr)) continue;
      Rect r{Court(lr.top), Court(lr.left), Court(lr.bottom), Court(lr.right)};
      FrameRect(&r);
    }
  }
}

bool IsBlocTexteDansVue(DocumentPartition* doc, PorteeHandle staff, const BlocTexte* block) {
  return block != nullptr && IsIdVueVisible(doc, staff, block->vue, true);
}

void SupprimeBlocsTexteVue(DocumentPartition* doc, int32_t viewId) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = static_cast<int16_t>((*s)->textBlockCount - 1); i >= 0; --i) {
      const BlocTexte* b = GetBlocTexte(s, i);
      if (b != nullptr && b->vue == viewId) DeleteTextBlock(s, i);
    }
  }
}

void DessineTextesPorteeCachee(DocumentPartition* doc, PorteeHandle hidden, PorteeHandle staff, const Rect*,
                               int32_t xOrigin, int32_t first, int32_t last) {
  if (hidden == nullptr || staff == nullptr || hidden == staff) return;
  for (int16_t i = 0; i < (*hidden)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(hidden, i);
    if (b == nullptr || b->type != BlocTexteLibre || b->fin < first || b->debut > last) continue;
    if (!IsBlocTexteDansVue(doc, hidden, b)) continue;
    // The hidden staff lends itself the vertical metrics of the staff drawn on.
    PorteeRecord& h = **hidden;
    const PorteeRecord& s = **staff;
    Rect cadre = h.frame;
    int16_t base = h.baseLine, interligne = h.lineSpacing;
    float valeurs[4];
    std::memcpy(valeurs, h.layoutValues, sizeof valeurs);
    float echelle = h.layoutScale;
    MetriquesVuePortee metriques = h.metriquesVue;
    h.frame = s.frame;
    h.baseLine = s.baseLine;
    h.lineSpacing = s.lineSpacing;
    std::memcpy(h.layoutValues, s.layoutValues, sizeof valeurs);
    h.layoutScale = s.layoutScale;
    h.metriquesVue = s.metriquesVue;
    LongRect lr{};
    bool place = GetRectTextBlock(doc, hidden, i, &lr);
    PorteeRecord& r = **hidden;
    r.frame = cadre;
    r.baseLine = base;
    r.lineSpacing = interligne;
    std::memcpy(r.layoutValues, valeurs, sizeof valeurs);
    r.layoutScale = echelle;
    r.metriquesVue = metriques;
    if (!place) continue;
    Rect w{};
    PointsToTimeRangeRect(doc, staff, xOrigin, &lr, &w);
    BlocTexte copie = *GetBlocTexte(hidden, i);
    DessineBlocTexte(staff, &w, &copie);
  }
}
