/*
 * Builds an SVG document as text in a handle owned by the caller. CommenceDocumentSVG empties the
 * handle, PlaceImageSVG appends one group per page, and TermineDocumentSVG puts the header in
 * front and the closing tag behind. The calls must come in that order, since the body gathered so
 * far is the state they share. InstalleDocumentSVG hands the three functions to the engine as its
 * writer.
 */
#include "formats/export/DocumentSVG.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/ScoreFiles.h"
#include "engine/files/PagesSVG.h"
#include "formats/export/ImagesPages.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void Ajoute(Handle h, const std::string& s) {
  if (h && !s.empty()) IxelPtrAndHand(s.data(), h, static_cast<int32_t>(s.size()));
}

}  // namespace

void CommenceDocumentSVG(Handle result) {
  if (result) IxelSetHandleSize(result, 0);
}

// Least form: no SVG font files are loaded (the fonts in use travel as font faces of their files).
void PlaceImageSVG(Handle result, Handle picture, const Rect* where) {
  if (result == nullptr || where == nullptr) return;
  char b[256];
  std::snprintf(b, sizeof b,
                "<g transform=\"translate(%d %d)\"><rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" "
                "fill=\"white\" stroke=\"none\"/>\n",
                where->left, where->top, where->right - where->left, where->bottom - where->top);
  Ajoute(result, b);
  // The page's picture in vectors over its paper.
  if (picture != nullptr) {
    if (Handle elements = IxelNewHandle(0, FourCC("svgT"))) {
      // Rect goes top, left, bottom, right, so the height is given before the width. The picture
      // is laid out from 0,0 because the group's translate already moves it to its place.
      const Rect page{0, 0, static_cast<int16_t>(where->bottom - where->top),
                      static_cast<int16_t>(where->right - where->left)};
      if (PictureVersSVG(picture, &page, elements))
        Ajoute(result, std::string(*elements, static_cast<size_t>(IxelGetHandleSize(elements))));
      IxelDisposeHandle(elements);
    }
  }
  Ajoute(result, "</g>\n");
}

void TermineDocumentSVG(Handle result, const Rect* extent) {
  if (result == nullptr || extent == nullptr) return;
  int w = extent->right - extent->left, h = extent->bottom - extent->top;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  // The pages are already in the handle but the header must precede them, so the body is copied
  // out before the handle is emptied; emptying first would lose it.
  std::string corps(*result, static_cast<size_t>(IxelGetHandleSize(result)));
  char tete[320];
  std::snprintf(tete, sizeof tete,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
                "width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\">\n",
                w, h, w, h);
  IxelSetHandleSize(result, 0);
  Ajoute(result, tete);
  Ajoute(result, corps);
  Ajoute(result, "</svg>\n");
}

void InstalleDocumentSVG() {
  EcrivainSVG e{};
  e.commence = CommenceDocumentSVG;
  e.place = PlaceImageSVG;
  e.termine = TermineDocumentSVG;
  InstalleEcrivainSVG(e);
}
