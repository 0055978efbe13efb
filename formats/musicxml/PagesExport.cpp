// The page objects of the export model: the texts of the page (titles, headers and footers,
// free texts) with their credit types, the rules and the other items of each page.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Document.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A text of the page at the place (points from the paper's top left) with its justification.
void AddPageText(ExportPage* page, const char* text, const TextStyleRecord& style, float x, float y, int16_t justification,
                 int32_t creditType) {
  const char* plain = StyledTextPlainPart(text);
  if (plain == nullptr || plain[0] == 0) return;
  ExportPageText t{};
  t.x = x * ExportScale;
  t.y = y * ExportScale;
  t.font = style.font;
  t.style = static_cast<uint8_t>(style.face & 0x7F);
  t.size = ArrondiExport((style.size > 0 ? style.size : 12) * ExportScale);
  t.colour = ExportRGB{style.red, style.green, style.blue};
  t.justification = justification;
  t.creditType = creditType;
  t.text = ExportUtf16(plain);
  if (t.text == nullptr || !ExportAppend(&page->texts, t)) IxelDisposeHandle(t.text);
}

// A black rule of the page from (x1, y) to (x2, y).
void AddPageRule(ExportPage* page, float x1, float x2, float y) {
  ExportPageGraphic g{};
  g.usable = 1;
  g.kind = 2;
  g.flag = 1;
  g.rect = ExportFloatRect{x1 * ExportScale, y * ExportScale, x2 * ExportScale, y * ExportScale};
  g.width = 10.0f * 2.0f / 11.0f;
  if (ExportAppend(&page->graphics, g)) ++page->graphicCount;
}

// The three texts of a running header or footer in its box, expanded for the page, with the
// rules above and below it, as the page drawing shows them.
void AddHeaderFooterTexts(DocumentPartition* doc, const PageHeader& h, int16_t first, int16_t number, int16_t count,
                          const Rect& box, const Rect& paper, ExportPage* page) {
  if (h.DontPrintOnFirstPage && number <= first + 1) return;
  const bool mirrored = h.AlternateOddEven && ((number - first) & 1) == 0;
  const struct {
    const char* text;
    const TextStyle* style;
    int16_t justification;
  } texts[3] = {{h.LeftTextString, &h.LeftTextStyle, static_cast<int16_t>(mirrored ? -1 : 0)},
                {h.MiddleTextString, &h.MiddleTextStyle, 1},
                {h.RightTextString, &h.RightTextStyle, static_cast<int16_t>(mirrored ? 0 : -1)}};
  const float left = static_cast<float>(box.left - paper.left), right = static_cast<float>(box.right - paper.left);
  const float top = static_cast<float>(box.top - paper.top);
  for (const auto& t : texts) {
    char* done = RemplaceCodesEntete(doc, t.text, first, number, count, number, count, 512);
    if (done == nullptr) continue;
    const TextStyleRecord st{t.style->font, t.style->face, t.style->size, t.style->color.red, t.style->color.green,
                             t.style->color.blue, 0};
    const float x = t.justification == 0 ? left : t.justification == 1 ? (left + right) / 2 : right;
    AddPageText(page, done, st, x, top, t.justification, 0);
    IxelDisposePtr(done);
  }
  if (h.LineAbove) AddPageRule(page, left, right, top - 2);
  if (h.LineBelow) AddPageRule(page, left, right, static_cast<float>(box.bottom - paper.top));
}

}  // namespace

// The page objects of page p: bitmap pictures as pixels in the image table, frames and
// horizontal or vertical lines as rectangles. Frames are tenths of a millimetre from the
// paper's corner, thicknesses sixteenths of a millimetre.
void AddPageObjects(PartitionHandle score, int32_t p, ExportScore* root, ExportPage* page) {
  const float k = 72.0f / 254.0f * ExportScale;
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    if (o == nullptr || o->pageNumber != p) continue;
    ExportPageGraphic g{};
    g.usable = 1;
    g.image = -1;
    g.rect = ExportFloatRect{o->frame.left * k, o->frame.top * k, o->frame.right * k, o->frame.bottom * k};
    if (o->kind == 1 && o->data != nullptr && o->pictureFormat >= 2 && o->pictureFormat <= 6) {
      int32_t w = 0, h = 0;
      uint8_t* rgba = DecodeImageFile(*o->data, static_cast<size_t>(IxelGetHandleSize(o->data)), nullptr, &w, &h);
      if (rgba == nullptr) continue;
      ExportImage im{};
      im.width = w;
      im.height = h;
      const int64_t taille = int64_t{w} * h * 3;
      im.pixels = taille > 0 && taille < INT32_MAX ? IxelNewHandle(static_cast<int32_t>(taille), FourCC("xmls")) : nullptr;
      if (im.pixels != nullptr) {
        uint8_t* d = reinterpret_cast<uint8_t*>(*im.pixels);
        for (int64_t px = 0; px < int64_t{w} * h; ++px) std::memcpy(d + 3 * px, rgba + 4 * px, 3);
      }
      std::free(rgba);
      if (im.pixels == nullptr) continue;
      g.kind = 6;
      g.image = ExportCount<ExportImage>(root->images);
      if (!ExportAppend(&root->images, im)) {
        IxelDisposeHandle(im.pixels);
        continue;
      }
    } else if (o->kind == 3 || o->kind == 4 || o->kind == 9 || o->kind == 10) {
      g.kind = 2;
      g.fill = o->kind == 4 ? 1 : 0;
      g.width = static_cast<float>(o->thickness) / 16.0f * 72.0f / 25.4f * ExportScale;
      RGBColor c{};
      GetColorByIndex(o->colour, &c);
      g.colour[0] = c.red;
      g.colour[1] = c.green;
      g.colour[2] = c.blue;
      // The object's frame is the stroke's outer edge, the model's its middle: the writer
      // widens a stroke by half its width on each side.
      if (o->kind == 3) {
        const float d = g.width / 2;
        g.rect = ExportFloatRect{g.rect.left + d, g.rect.top + d, g.rect.right - d, g.rect.bottom - d};
      }
      if (o->kind == 9) g.rect.bottom = g.rect.top;
      if (o->kind == 10) g.rect.right = g.rect.left;
    } else {
      continue;
    }
    if (ExportAppend(&page->graphics, g)) ++page->graphicCount;
  }
}

// What page p prints besides its systems: the document's title texts where the layout put
// them, and its running header and footer.
void AddPageItems(DocumentPartition* doc, PartitionHandle score, int32_t p, int32_t pages, const Rect& paper,
                  ExportPage* page) {
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
  if (e == nullptr) return;
  PageSetup main{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &main)) InitReglagesPage(&main, 0);
  const PageSetup* ps = e->pageSetup != nullptr ? e->pageSetup : &main;
  for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, p, i);
    if (it == nullptr) continue;
    const Rect& f = it->frame;
    switch (it->kind) {
      case ItemTitre:
      case ItemCompositeur:
      case ItemRemarques: {
        const TitreDocument& t = doc->fichier.titles[it->kind - ItemTitre];
        const uint8_t placement = static_cast<uint8_t>(t.placement);
        const int16_t j = placement == 0 ? 0 : placement == 255 ? -1 : 1;
        const float x = static_cast<float>(j == 0 ? f.left : j == -1 ? f.right : (f.left + f.right) / 2) - paper.left;
        AddPageText(page, t.text, t.style, x, static_cast<float>(f.top - paper.top), j,
                    it->kind == ItemTitre ? 1 : it->kind == ItemCompositeur ? 2 : 3);
        break;
      }
      case ItemBandeHaut:
      case ItemBandeBas:
        AddHeaderFooterTexts(doc, it->kind == ItemBandeHaut ? ps->TopPageHeader : ps->BottomPageHeader, main.ReservedPages,
                             static_cast<int16_t>(p + 1), static_cast<int16_t>(pages), f, paper, page);
        break;
      default: break;
    }
  }
}
