/*
 * Checks the temporary selection frame drawn over a document's view, by comparing pixels and, for
 * lists of rectangles, by counting calls to a trace callback. The fixture paints a 60 by 40 port
 * white, keeps a snapshot of it and gives the same port to two documents. Erasing a frame must
 * bring that snapshot back. The remembered frame is shared state outside the fixture, so it is
 * dropped before the documents are deleted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/drawing/CadreSelection.h"
#include "engine/score/Document.h"
#include "support/DrawingPort.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

// Stores pixels row by row without alpha, so the pixel at x, y is found at y * 60 + x.
std::vector<uint32_t> Pixels(PortRecord* port) {
  std::vector<uint32_t> v;
  for (int16_t y = 0; y < 40; y++)
    for (int16_t x = 0; x < 60; x++) {
      uint8_t r, g, b, a;
      GetPortPixel(port, x, y, &r, &g, &b, &a);
      v.push_back((uint32_t(r) << 16) | (g << 8) | b);
    }
  return v;
}

struct CadreSelection : ::testing::Test {
  testsupport::CurrentDrawingPort port{60, 40};
  DocumentPartition* doc = new DocumentPartition();
  DocumentPartition* autre = new DocumentPartition();
  std::vector<uint32_t> blanc;
  void SetUp() override {
    Rect tout{0, 0, 40, 60};
    doc->rectVue = tout;
    autre->rectVue = tout;
    // The frames draw in the documents' own port.
    doc->portDessin = autre->portDessin = port.get();
    FillRectColorAlpha(port.get(), &tout, 255, 255, 255, 100);
    blanc = Pixels(port.get());
  }
  void TearDown() override {
    OublieCadreSelection();
    delete doc;
    delete autre;
  }
};

int gTraces = 0;
int gDonnee = 0;
void Trace(const Rect*, void* data) {
  gTraces++;
  gDonnee = *static_cast<int*>(data);
}

}  // namespace

TEST_F(CadreSelection, TheSameRectangleTwiceDrawsOnceAndRemovingItRestoresThePixels) {
  Rect r{5, 5, 30, 50};
  AfficheCadreSelection(doc, &r, 0);
  std::vector<uint32_t> montre = Pixels(port.get());
  EXPECT_NE(montre, blanc);
  EXPECT_EQ(GetDocumentCadre(), doc);
  AfficheCadreSelection(doc, &r, 0);
  EXPECT_EQ(Pixels(port.get()), montre);
  Rect r2{6, 5, 30, 50};
  AfficheCadreSelection(doc, &r2, 0);
  EXPECT_NE(Pixels(port.get()), montre);
  AfficheCadreSelection(autre, &r, 0);  // another pane: redrawn there
  // Both documents share one port, so matching the first picture also proves that the r2 frame
  // shown for doc was removed.
  EXPECT_EQ(Pixels(port.get()), montre);
  EffaceCadreSelection();
  EXPECT_EQ(Pixels(port.get()), blanc);
  EXPECT_EQ(GetDocumentCadre(), nullptr);

  AfficheCadreSelection(doc, &r, 0);
  // A null document takes the current frame away, even with a valid rectangle.
  AfficheCadreSelection(nullptr, &r, 0);
  EXPECT_EQ(Pixels(port.get()), blanc);
  EXPECT_EQ(GetDocumentCadre(), nullptr);
}

TEST_F(CadreSelection, TurnedFramesAreRedrawnAndLeaveNothingBehind) {
  Rect r{10, 10, 30, 50};
  AfficheCadreSelection(doc, &r, 30);
  std::vector<uint32_t> montre = Pixels(port.get());
  EXPECT_NE(montre, blanc);
  AfficheCadreSelection(doc, &r, 30);
  EXPECT_EQ(Pixels(port.get()), montre);
  EffaceCadreSelection();
  EXPECT_EQ(Pixels(port.get()), blanc);
}

// A positive angle turns the frame counter-clockwise, as the rotation handle and turned text do:
// a long frame's right end rises and its left end drops.
TEST_F(CadreSelection, APositiveAngleTurnsTheFrameCounterClockwise) {
  // The frame is 50 by 6 around (30, 20). At 30 degrees its right end rises by 25 * sin 30 = 12.5,
  // to about (52, 7), and its left end falls to about (8, 33); the areas counted below surround
  // those spots.
  Rect r{17, 5, 23, 55};
  AfficheCadreSelection(doc, &r, 30);
  const std::vector<uint32_t> montre = Pixels(port.get());
  auto encre = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += montre[y * 60 + x] != blanc[y * 60 + x];
    return n;
  };
  EXPECT_GT(encre(40, 60, 0, 12), 0) << "the right end above";
  EXPECT_EQ(encre(0, 20, 0, 12), 0) << "nothing at the upper left";
  EXPECT_GT(encre(0, 20, 28, 40), 0) << "the left end below";
  EffaceCadreSelection();
}

TEST_F(CadreSelection, AFrameNotRenewedExpiresAfterOnePass) {
  Rect r{5, 5, 30, 50};
  AfficheCadreSelection(doc, &r, 0);
  ExpireCadreSelection();
  EXPECT_EQ(GetDocumentCadre(), doc);
  // Starts a pass with the frame marked as not renewed. Showing it again before the expiry keeps
  // it; the second pass below skips that, and the frame goes.
  GardeCadreSelection(0);
  AfficheCadreSelection(doc, &r, 0);  // asked again during the pass
  ExpireCadreSelection();
  EXPECT_EQ(GetDocumentCadre(), doc);
  GardeCadreSelection(0);
  ExpireCadreSelection();
  EXPECT_EQ(GetDocumentCadre(), nullptr);
  EXPECT_EQ(Pixels(port.get()), blanc);
}

TEST_F(CadreSelection, AListedFrameCallsItsTraceWithACopyOfTheData) {
  ListeRects liste = NouvelleListeRects();
  Rect a{2, 2, 10, 10}, b{20, 20, 30, 30};
  AjouteRectListe(&a, liste);
  AjouteRectListe(&b, liste);
  int donnee = 7;
  gTraces = 0;
  AfficheListeCadres(doc, liste, Trace, &donnee, sizeof donnee);
  // Changed after the call so that a later trace reading 7 proves the data was copied.
  donnee = 9;
  EXPECT_EQ(gTraces, 2);
  EXPECT_EQ(gDonnee, 7);
  AfficheListeCadres(doc, liste, Trace, &donnee, sizeof donnee);  // equal list: renewed only
  EXPECT_EQ(gTraces, 2);
  EffaceCadreSelection();
  // Erasing traces both rectangles again, adding two calls. They still receive 7, so renewing with
  // an equal list did not take the new value 9.
  EXPECT_EQ(gTraces, 4);
  EXPECT_EQ(gDonnee, 7);
  LibereListeRects(liste);
}
