// A score window of the shell (menus in English) shown in front in the scrolled view, with the
// window points of its first staff's symbols and times.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/click/CibleClic.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"

namespace testsupport {

class FenetreShellDefilee : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = 0;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;

  void SetUp() override {
    langue = InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    d = NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    if (IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  }
  void TearDown() override {
    for (DocumentPartition* doc : docs) FermeDocument(doc);
    DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  PorteeHandle Portee0() { return (*d->currentScore)->staves[0]; }
  // What a press at the window point means now (the hit test's kind), the target in *out.
  uint32_t Genre(Point p, CibleClic* out = nullptr) {
    CibleClic c{};
    ChercheCibleClicComplete(d, PackePointFenetre(p.h, p.v), &c);
    if (out != nullptr) *out = c;
    return c.kind;
  }
  // A press at the window point through the score area's dispatcher.
  void Clique(Point p) { ClicZonePartition(d, PackePointFenetre(p.h, p.v)); }
  // The global point of a window point.
  Point Global(Point local) {
    const Point o = d->window->window.port.globalOrigin;
    return Point{static_cast<int16_t>(local.v + o.v), static_cast<int16_t>(local.h + o.h)};
  }
  // The window point at the middle of symbol i's box on the first staff, as drawn now.
  Point SurSymbole(int32_t i) {
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
    LongRect r{};
    EXPECT_TRUE((*Portee0())->ops.rectSymbole(Portee0(), i, &r, 0));
    Point w{};
    ScoreToWindowPoint(d, Portee0(), EngineXDefilement(d), PointPartition{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, &w);
    return w;
  }
  // The window point of time t on the first staff, half-way down its rectangle.
  Point AuTemps(int32_t t) {
    PlacePorteesVueDefilee(d);
    Point w{};
    const Rect f = (*Portee0())->frame;
    ScoreToWindowPoint(d, Portee0(), EngineXDefilement(d), PointPartition{TimeToPixel(d->currentScore, t), 0}, &w);
    return Point{static_cast<int16_t>((f.top + f.bottom) / 2), w.h};
  }
};

}  // namespace testsupport
