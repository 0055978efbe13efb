// A recorded picture turned into SVG elements: lines, shapes, paths and texts as vectors,
// pixel images as embedded PNG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "formats/export/ImagesPages.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Passed as ref to each callback of the picture player. The elements pile up in texte in drawing
// order, so later ones cover earlier ones; polices gathers the fonts that texts use, for embedding
// at the end.
struct SortieSVG {
  std::string texte;
  int32_t elements = 0;
  std::set<int16_t> polices;
};

// Serves element text and double-quoted attributes alike, which is why quotes are escaped too. n
// counts bytes; the unsigned cast lets UTF-8 bytes from 0x80 up through, while tabs and line ends
// are dropped with the other control bytes.
void Echappe(const char* s, int32_t n, std::string* out) {
  for (int32_t i = 0; i < n; ++i) {
    switch (s[i]) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      default:
        // Control bytes are not allowed in XML text.
        if (static_cast<unsigned char>(s[i]) >= 0x20) out->push_back(s[i]);
    }
  }
}

constexpr long kTaillePoliceIncluse = 512 * 1024;

// The font files of the families used, small enough to travel with the page, as font faces.
std::string PolicesIncluses(const std::set<int16_t>& polices) {
  std::string style;
  for (const int16_t numero : polices) {
    char chemin[1024] = "", nom[256] = "";
    if (!GetFontFile(numero, chemin, sizeof chemin)) continue;
    GetFontFamilyName(numero, nom);
    FILE* f = OpenFileByPath(chemin, "rb");
    if (f == nullptr) continue;
    std::vector<uint8_t> octets;
    std::fseek(f, 0, SEEK_END);
    const long taille = std::ftell(f);
    // A font that is missing, too large or cut short in reading is skipped, not an error: its
    // texts still name the family. Base64 adds a third, so 512 KB becomes about 683 KB in the
    // page.
    if (taille > 0 && taille <= kTaillePoliceIncluse) {
      octets.resize(static_cast<size_t>(taille));
      std::fseek(f, 0, SEEK_SET);
      if (std::fread(octets.data(), 1, octets.size(), f) != octets.size()) octets.clear();
    }
    std::fclose(f);
    if (octets.empty()) continue;
    std::string famille;
    Echappe(nom, static_cast<int32_t>(std::strlen(nom)), &famille);
    style += "@font-face { font-family: \"" + famille + "\"; src: url(data:font/ttf;base64,";
    AjouteBase64(octets, &style);
    style += ") format(\"truetype\"); }\n";
  }
  return style.empty() ? style : "<style type=\"text/css\"><![CDATA[\n" + style + "]]></style>\n";
}

std::string Nombre(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
  std::string s = b;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The zeros stop at the point, so 100.00 becomes 100 and not 1; 12.50 becomes 12.5. A tiny
  // negative such as -0.001 prints as -0.00 and ends as 0.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Couleur(const float c[3]) {
  char b[8];
  // Clamping keeps each component to two hex digits, so the text and its final zero exactly fill
  // the 8 bytes of b. 0.5 gives 128, written 80.
  auto octet = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::snprintf(b, sizeof b, "#%02x%02x%02x", octet(c[0]), octet(c[1]), octet(c[2]));
  return b;
}


// Paint, fill and invert fill the shape; erase paints it in the back colour; frame strokes it.
std::string Peinture(int32_t verb, const float fore[3], const float back[3], float pen) {
  // Verb 5 is the frame and 2 the erase; the others share the last line, except inversion (3),
  // which Forme drops beforehand.
  if (verb == 5) return " fill=\"none\" stroke=\"" + Couleur(fore) + "\" stroke-width=\"" + Nombre(pen) + "\"";
  if (verb == 2) return " fill=\"" + Couleur(back) + "\" stroke=\"none\"";
  return " fill=\"" + Couleur(fore) + "\" stroke=\"none\"";
}

uint8_t Ligne(void* ref, const RectF* l, const float fore[3], const uint8_t*, int16_t, float pw, float ph) {
  auto* s = static_cast<SortieSVG*>(ref);
  // The pen hangs below and right of its path.
  const float dx = pw / 2, dy = ph / 2;
  // SVG has one stroke width, so a mostly horizontal line takes the pen's height and a steeper one
  // its width. With a 2 by 2 pen, a line from 10 to 110 at y 20 is drawn at y 21 from 11 to 111;
  // the square caps add 1 at each end, covering 10 to 112.
  const float largeur = std::abs(l->right - l->left) >= std::abs(l->bottom - l->top) ? ph : pw;
  if (largeur <= 0) return 1;
  s->texte += "<line x1=\"" + Nombre(l->left + dx) + "\" y1=\"" + Nombre(l->top + dy) + "\" x2=\"" +
              Nombre(l->right + dx) + "\" y2=\"" + Nombre(l->bottom + dy) + "\" stroke=\"" + Couleur(fore) +
              "\" stroke-width=\"" + Nombre(largeur) + "\" stroke-linecap=\"square\"/>\n";
  ++s->elements;
  return 1;
}

uint8_t Forme(void* ref, int32_t kind, int32_t verb, const void* shape, const float fore[3], const float back[3],
              const uint8_t*, int16_t, float pw, float ph, const GradientSpec*) {
  auto* s = static_cast<SortieSVG*>(ref);
  if (verb == 3) return 1;  // an inversion has no SVG counterpart
  const float pen = std::max(pw, ph);
  const std::string peint = Peinture(verb, fore, back, pen);
  // A framed shape's stroke lies inside its rectangle.
  const float retrait = verb == 5 ? pen / 2 : 0;
  switch (kind) {
    case kPictRect:
    case kPictRoundRect:
    case kPictOval:
    case kPictArc: {
      const auto* r = static_cast<const PictShapeRect*>(shape);
      // An SVG stroke straddles its outline, hence the inset: a frame from 0 to 100 with a pen of
      // 4 becomes x 2, width 96, and its stroke covers 0 to 100 again. A pen wider than the shape
      // gives size 0, not a negative one.
      const float x = r->rect.left + retrait, y = r->rect.top + retrait;
      const float w = std::max(0.0f, r->rect.right - r->rect.left - 2 * retrait);
      const float h = std::max(0.0f, r->rect.bottom - r->rect.top - 2 * retrait);
      if (kind == kPictOval) {
        s->texte += "<ellipse cx=\"" + Nombre(x + w / 2) + "\" cy=\"" + Nombre(y + h / 2) + "\" rx=\"" + Nombre(w / 2) +
                    "\" ry=\"" + Nombre(h / 2) + "\"" + peint + "/>\n";
      } else if (kind == kPictArc) {
        // Angles clockwise from 12 o'clock, as the picture has them.
        const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
        // Sine for x and minus cosine for y put angle 0 at the top, with y growing downwards:
        // start 0 and arc 90 run from the top (cx, cy - ry) to the right (cx + rx, cy).
        const double a0 = r->startAngle * M_PI / 180, a1 = (r->startAngle + r->arcAngle) * M_PI / 180;
        const double x0 = cx + rx * std::sin(a0), y0 = cy - ry * std::cos(a0);
        const double x1 = cx + rx * std::sin(a1), y1 = cy - ry * std::cos(a1);
        // The SVG arc flags: the larger of the two possible arcs beyond 180 degrees, and clockwise
        // for a positive angle.
        const int grand = std::abs(r->arcAngle) > 180 ? 1 : 0, sens = r->arcAngle >= 0 ? 1 : 0;
        char d[256];
        std::snprintf(d, sizeof d, "M%.2f %.2f A%.2f %.2f 0 %d %d %.2f %.2f", x0, y0, rx, ry, grand, sens, x1, y1);
        std::string chemin = d;
        // A painted arc is closed through the centre into a wedge; a framed one stays an open
        // curve.
        if (verb != 5) {
          std::snprintf(d, sizeof d, " L%.2f %.2f Z", cx, cy);
          chemin += d;
        }
        s->texte += "<path d=\"" + chemin + "\"" + peint + "/>\n";
      } else {
        std::string coins;
        // The oval sizes are full diameters of the corners, SVG wants radii.
        if (kind == kPictRoundRect)
          coins = " rx=\"" + Nombre(r->ovalWidth / 2) + "\" ry=\"" + Nombre(r->ovalHeight / 2) + "\"";
        s->texte += "<rect x=\"" + Nombre(x) + "\" y=\"" + Nombre(y) + "\" width=\"" + Nombre(w) + "\" height=\"" +
                    Nombre(h) + "\"" + coins + peint + "/>\n";
      }
      break;
    }
    case kPictPolygon: {
      const auto* p = static_cast<const FloatPolygon*>(shape);
      if (p->count <= 0) return 1;
      std::string points;
      for (int32_t i = 0; i < p->count; ++i) {
        if (i > 0) points += ' ';
        points += Nombre(p->points[i].h) + "," + Nombre(p->points[i].v);
      }
      // A polyline does not close itself: a framed outline is closed only if its last point
      // repeats the first.
      s->texte += std::string(verb == 5 ? "<polyline" : "<polygon") + " points=\"" + points + "\"" + peint + "/>\n";
      break;
    }
    case kPictRegion: {
      RgnHandle rgn = static_cast<RgnHandle>(const_cast<void*>(shape));
      if (rgn == nullptr || *rgn == nullptr) return 1;
      // Only the bounding box is read and written, whatever the region's outline.
      const Rect b = (**rgn).rgnBBox;
      s->texte += "<rect x=\"" + Nombre(b.left) + "\" y=\"" + Nombre(b.top) + "\" width=\"" +
                  Nombre(static_cast<float>(b.right - b.left)) + "\" height=\"" +
                  Nombre(static_cast<float>(b.bottom - b.top)) + "\"" + peint + "/>\n";
      break;
    }
    case kPictPathKind: {
      const auto* p = static_cast<const PictPath*>(shape);
      if (p->points == nullptr || p->count <= 0) return 1;
      const auto* c = reinterpret_cast<const CurvePointF*>(*p->points);
      // The count is capped by what the handle really holds, so the loop never reads past its
      // data.
      const int32_t n = std::min<int32_t>(p->count, IxelGetHandleSize(p->points) / static_cast<int32_t>(sizeof(CurvePointF)));
      if (n <= 0) return 1;
      std::string d(1, 'M');
      d += Nombre(c[0].anchor.h);
      d += ' ';
      d += Nombre(c[0].anchor.v);
      // Each segment leaves by the previous point's out handle and arrives by this point's in
      // handle; the first point's in and the last one's out are unused.
      for (int32_t i = 1; i < n; ++i)
        d += " C" + Nombre(c[i - 1].out.h) + " " + Nombre(c[i - 1].out.v) + " " + Nombre(c[i].in.h) + " " +
             Nombre(c[i].in.v) + " " + Nombre(c[i].anchor.h) + " " + Nombre(c[i].anchor.v);
      if (verb != 5) d += " Z";
      // A path may carry its own width; the wider of it and the current pen wins.
      const std::string trait = verb == 5 ? Peinture(5, fore, back, std::max(p->penWidth, pen)) : peint;
      s->texte += "<path d=\"" + d + "\"" + trait + "/>\n";
      break;
    }
    default: return 0;
  }
  ++s->elements;
  return 1;
}

void Texte(void* ref, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t, float x, float y,
           float size, float spaceExtra, float angle, float, const float*, const float fore[3], uint8_t) {
  auto* s = static_cast<SortieSVG*>(ref);
  if (utf8 == nullptr || count <= 0) return;
  char nom[256] = "";
  GetFontFamilyName(font, nom);
  // Noted for PolicesIncluses, which runs once the whole picture has been played.
  s->polices.insert(font);
  std::string famille;
  Echappe(nom, static_cast<int32_t>(std::strlen(nom)), &famille);
  std::string t = "<text x=\"" + Nombre(x) + "\" y=\"" + Nombre(y) + "\" font-family=\"" + famille +
                  "\" font-size=\"" + Nombre(size > 0 ? size : 12) + "\" fill=\"" + Couleur(fore) + "\"";
  if (face & 1) t += " font-weight=\"bold\"";
  if (face & 2) t += " font-style=\"italic\"";
  if (face & 4) t += " text-decoration=\"underline\"";
  if (spaceExtra != 0) t += " word-spacing=\"" + Nombre(spaceExtra) + "\"";
  // Turns about the text's own origin, so x and y stay as given.
  if (angle != 0) t += " transform=\"rotate(" + Nombre(angle) + " " + Nombre(x) + " " + Nombre(y) + ")\"";
  t += " xml:space=\"preserve\">";
  Echappe(utf8, count, &t);
  t += "</text>\n";
  s->texte += t;
  ++s->elements;
}

void Pixels(void* ref, PortRecord* image, const RectF* src, const RectF* dst, float, float) {
  auto* s = static_cast<SortieSVG*>(ref);
  if (image == nullptr || src == nullptr || dst == nullptr) return;
  std::vector<uint8_t> png;
  // The resolution has no effect here, as the image element states its size.
  if (!EncodePNGPage(image, 72, nullptr, &png)) return;
  Rect b{};
  GetPortPixels(image, &b);
  const float iw = static_cast<float>(b.right - b.left), ih = static_cast<float>(b.bottom - b.top);
  const float sw = src->right - src->left, sh = src->bottom - src->top;
  if (iw <= 0 || ih <= 0 || sw <= 0 || sh <= 0) return;
  // The whole image scaled so that its src part covers dst, clipped to dst.
  const float kx = (dst->right - dst->left) / sw, ky = (dst->bottom - dst->top) / sh;
  std::string donnees;
  AjouteBase64(png, &donnees);
  // Example: a 100 by 50 image, src 25 to 75 across, dst 0 to 100. kx is 2, so the image is placed
  // at x -50 with width 200, and the inner svg shows just the wanted half. Without
  // preserveAspectRatio none, unequal kx and ky would not be honoured.
  s->texte += "<svg x=\"" + Nombre(dst->left) + "\" y=\"" + Nombre(dst->top) + "\" width=\"" +
              Nombre(dst->right - dst->left) + "\" height=\"" + Nombre(dst->bottom - dst->top) +
              "\" overflow=\"hidden\"><image x=\"" + Nombre(-(src->left - b.left) * kx) + "\" y=\"" +
              Nombre(-(src->top - b.top) * ky) + "\" width=\"" + Nombre(iw * kx) + "\" height=\"" + Nombre(ih * ky) +
              "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64," + donnees + "\"/></svg>\n";
  ++s->elements;
}

}  // namespace

// Writes a fragment into out, without an svg root or a final zero byte. The element around it must
// declare the xlink namespace, which embedded images use.
bool PictureVersSVG(Handle picture, const Rect* rect, Handle out) {
  if (picture == nullptr || rect == nullptr || out == nullptr || IxelGetHandleSize(picture) <= 0) return false;
  SortieSVG s;
  PictCallbacks cb{};
  cb.line = Ligne;
  cb.shape = Forme;
  cb.text = Texte;
  cb.pixels = Pixels;
  const RectF dst{static_cast<float>(rect->left), static_cast<float>(rect->top), static_cast<float>(rect->right),
                  static_cast<float>(rect->bottom)};
  const int32_t fin = IxelBrowsePicture(picture, &dst, &s, &cb);
  // A zero result fails only when nothing was drawn; otherwise the elements gathered so far are
  // kept. A nonzero result without elements succeeds with an empty out.
  if (fin == 0 && s.elements == 0) return false;
  s.texte = PolicesIncluses(s.polices) + s.texte;
  IxelSetHandleSize(out, static_cast<int32_t>(s.texte.size()));
  // The size is read back because the resize returns no result here; copying into a handle that
  // did not grow would overrun it.
  if (IxelGetHandleSize(out) != static_cast<int32_t>(s.texte.size())) return false;
  if (!s.texte.empty()) std::memcpy(*out, s.texte.data(), s.texte.size());
  return true;
}
