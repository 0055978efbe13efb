/*
 * Checks the Dock's geometry, colours, pointer tracking, animation, preview and info messages,
 * many of them on a small bar built by hand. BarreFixe links one group, one section and a row of
 * cells to definitions it owns, so a test can alter a definition and watch the bar respond.
 * DockVue puts gTicks in place of the Dock's clock and feeds the pointer through the platform
 * input state. A tracking test therefore sets the ticks, sets the pointer, calls DockTrack for one
 * turn, then reads the bar or gClics. Clock, pointer and settings are shared by the tests, so the
 * fixture sets them afresh.
 */
#include "app/palettes/DockLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/DockPrivate.h"
#include "app/palettes/ListePalettes.h"
#include "support/DrawingPort.h"
#include "support/TestEnvironment.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

// Moves only when a test assigns it, so limits counted in ticks can be met to the tick.
uint32_t gTicks = 1000;
uint32_t Horloge() { return gTicks; }

// A bar of one group holding one section of full-size icons, laid out by hand.
struct BarreFixe {
  DockGroupDef groupDef{2, RGBColor{0, 65535, 0}, 250, 2000, 0};
  DockSectionDef sectionDef{2, RGBColor{0, 65535, 0}};
  // The cells keep pointers into this vector, so it gets its size in the constructor and must not
  // grow afterwards.
  std::vector<DockIconDef> icons;
  // Disposed of by the destructor. A test that hands the bar to a transition must put another one
  // here, or the same record is freed twice.
  DockBar* bar = nullptr;

  BarreFixe(int32_t cells, int32_t length, int32_t thickness) : icons(static_cast<size_t>(cells)) {
    for (size_t i = 0; i < icons.size(); i++) {
      icons[i] = DockIconDef{};
      icons[i].id = static_cast<uint32_t>(900 + i);
      icons[i].state = kDockAvailable;
      icons[i].widthFactor = 1000;
    }
    bar = DockAllocBar();
    bar->length = length;
    bar->thickness = thickness;
    bar->active = 1;
    // Groups, sections and cells come zeroed from the toolkit's allocator and are left to
    // DisposeDockBar, the one call the destructor makes.
    bar->groups = reinterpret_cast<DockGroup*>(IxelNewPtrClear(sizeof(DockGroup), FourCC("dgib")));
    bar->groupCount = 1;
    DockGroup& g = bar->groups[0];
    g.def = &groupDef;
    g.sections = reinterpret_cast<DockSection*>(IxelNewPtrClear(sizeof(DockSection), FourCC("dgib")));
    g.sectionCount = 1;
    DockSection& s = g.sections[0];
    s.def = &sectionDef;
    s.cells = reinterpret_cast<DockCell*>(IxelNewPtrClear(cells * int32_t(sizeof(DockCell)), FourCC("dgib")));
    s.cellCount = static_cast<int16_t>(cells);
    for (int32_t k = 0; k < cells; k++) s.cells[k].icon = &icons[static_cast<size_t>(k)];
    // Lengths of content count 1000 for a full-size cell, whatever the bar's thickness in pixels:
    // three cells are 3000.
    s.contentLength = cells * 1000;
    g.contentLength = s.contentLength;
    const int32_t k = DockBandMetrics(thickness).band;
    // Canonical coordinates, as for a bar along the top edge: the group takes the first band and
    // the whole length. A thickness of 72 gives a band of 19.
    g.rect = Rect{0, 0, static_cast<int16_t>(k), static_cast<int16_t>(length)};
    // The code above sets no link from a cell to its section or from the group to its bar, and the
    // tests follow both. Relinking is done before the layout, once all the arrays are in place.
    DockRelinkBar(bar);
    DockLayoutGroup(&g);
  }
  // The definitions the bar points to are members, so they still exist while it is disposed of.
  ~BarreFixe() { DisposeDockBar(bar); }
  DockGroup& groupe() { return bar->groups[0]; }
  DockCell& cellule(int k) { return bar->groups[0].sections[0].cells[k]; }
};

class DockVue : public ::testing::Test {
 protected:
  // The settings are reset because tests write to them: the resize test changes the height and the
  // animation test the speed.
  void SetUp() override {
    gTicks = 1000;
    SetDockClock(Horloge);
    InitDockSettings();
  }
  void TearDown() override {
    SetDockClock(nullptr);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
  // Takes h before v, while Point is built with v first.
  static void Souris(int16_t h, int16_t v, int16_t buttons) { UpdatePlatformInputState(0, Point{v, h}, buttons); }
  // The polled state and the event must tell the same story, so the button is set down at this
  // point before DockMouseDown gets an event with the same place and the current ticks.
  static void Presse(DockBar* bar, int16_t h, int16_t v) {
    Souris(h, v, 1);
    EventRecord e{};
    e.when = gTicks;
    e.where = Point{v, h};
    DockMouseDown(bar, &e);
  }
};

TEST(DockBandes, MarginUsableThicknessAndBandHeight) {
  struct Cas {
    int32_t t, m, b, k;
  };
  // Usable is the thickness less the margin, and the band is a third of it, cut to an integer: 288
  // - 28 = 260, and 260 / 3 = 86.
  for (const Cas& c : {Cas{72, 13, 59, 19}, Cas{288, 28, 260, 86}, Cas{137, 13, 124, 41}, Cas{40, 10, 30, 10}}) {
    const DockBands d = DockBandMetrics(c.t);
    EXPECT_EQ(d.margin, c.m) << c.t;
    EXPECT_EQ(d.usable, c.b) << c.t;
    EXPECT_EQ(d.band, c.k) << c.t;
  }
}

TEST(DockBandes, CanonicalFrameMapsToEachEdge) {
  DockBar bar{};
  bar.thickness = 72;
  const Rect c{10, 100, 30, 140};  // top, left, bottom, right
  struct Cas {
    int32_t position;
    Rect fenetre;
  };
  // Left swaps the two axes. Right and bottom also mirror across the thickness, so 10..30 becomes
  // 72 - 30 = 42 to 72 - 10 = 62.
  for (const Cas& k : {Cas{kDockTop, Rect{10, 100, 30, 140}}, Cas{kDockLeft, Rect{100, 10, 140, 30}},
                       Cas{kDockRight, Rect{100, 42, 140, 62}}, Cas{kDockBottom, Rect{42, 100, 62, 140}}}) {
    bar.position = k.position;
    Rect w;
    DockCanonToWindowRect(&bar, &c, &w);
    EXPECT_EQ(w.top, k.fenetre.top) << k.position;
    EXPECT_EQ(w.left, k.fenetre.left) << k.position;
    EXPECT_EQ(w.bottom, k.fenetre.bottom) << k.position;
    EXPECT_EQ(w.right, k.fenetre.right) << k.position;
    // a window point inside the mapped rectangle comes back inside the canonical one
    const Point p = DockWindowToCanonPoint(&bar, Point{static_cast<int16_t>(w.top + 1), static_cast<int16_t>(w.left + 1)});
    EXPECT_TRUE(p.h >= c.left && p.h < c.right && p.v >= c.top && p.v < c.bottom) << k.position;
  }
}

TEST_F(DockVue, ShortGroupIsCentredAndDoesNotScroll) {
  BarreFixe f(3, 1000, 72);  // band 19: the group is 17 high, 998 wide
  // An offset left over from longer content: it must count for nothing here, since 51 pixels of
  // icons fit in 998.
  f.groupDef.scrollOffset = -5000;
  DockGroup& g = f.groupe();
  EXPECT_EQ(g.rect.bottom - g.rect.top, 17);
  const DockSection& s = g.sections[0];
  const int32_t contenu = 3 * 17;
  // (998 - 51) / 2 = 473, plus 1 gives 474.
  EXPECT_EQ(s.rect.left, (998 - contenu) / 2 + 1);
  EXPECT_EQ(DockGroupScroll(&g, nullptr, nullptr), 0);
  EXPECT_EQ(DockGroupScrollPixels(&g), 0);

  // a long group scrolls within its content only
  BarreFixe longue(100, 300, 72);
  DockGroup& l = longue.groupe();
  // Far past the end of the 100 * 1000 units of content. The scroll is held at visible length less
  // content length, a negative number, so nothing remains hidden after and all the hidden length
  // lies before.
  longue.groupDef.scrollOffset = -1000000;
  int32_t avant = 0, apres = 0;
  const int32_t s2 = DockGroupScroll(&l, &avant, &apres);
  EXPECT_EQ(s2, DockGroupVisibleLength(&l) - l.contentLength);
  EXPECT_EQ(apres, 0);
  EXPECT_EQ(avant, -s2);
}

TEST(DockCouleurs, LightnessAndGreyedBars) {
  const RGBColor rouge{65535, 0, 0};
  const RGBColor moitie = DockSectionColour(&rouge, 0.5f);
  EXPECT_EQ(moitie.red, 65535);
  EXPECT_EQ(moitie.green, 0);
  const RGBColor clair = DockSectionColour(&rouge, 1.0f);  // half colour, half white
  EXPECT_EQ(clair.red, 65535);
  EXPECT_EQ(clair.green, 32767);
  EXPECT_EQ(clair.blue, 32767);
  // The mirror case: half colour and half black, so red falls to 32767 and green stays 0.
  const RGBColor sombre = DockSectionColour(&rouge, 0.0f);
  EXPECT_EQ(sombre.red, 32767);
  EXPECT_EQ(sombre.green, 0);

  const RGBColor gris = DockForeColour(false, &rouge, 1.0f);
  EXPECT_EQ(gris.red, gris.green);
  // Red's 65535 and its weighted luminance, about 19588, average to 42561; averaging that with the
  // middle grey 32768 gives 37664. All three components get this value.
  EXPECT_EQ(gris.red, static_cast<uint16_t>(((65535 + 0.2989 * 65535) * 0.5 + 32768) * 0.5));
  const RGBColor plein = DockForeColour(true, &rouge, 1.0f);
  EXPECT_EQ(plein.red, 65535);
  EXPECT_EQ(plein.green, 0);
  const RGBColor terne = DockForeColour(true, &rouge, 0.0f);  // no saturation: the grey value
  EXPECT_EQ(terne.red, terne.green);
}

TEST_F(DockVue, InactiveBarDrawsIconsAtOneFifth) {
  testsupport::CurrentDrawingPort port(200, 100);
  BarreFixe f(1, 200, 72);
  const Rect cent{0, 0, 100, 100};
  PortRecord* image = NewAlphaOffscreen(&cent);
  FillRectColorAlpha(image, &cent, 255, 0, 0, 100);
  f.icons[0].image = image;
  DockCell& c = f.cellule(0);
  const Rect r = c.rect;
  const DockSection& s = *c.section;
  // Cell rectangles are relative to the section and section rectangles to the group, so the three
  // are added to reach the cell's centre in the port.
  const int16_t h = static_cast<int16_t>(f.groupe().rect.left + s.rect.left + (r.left + r.right) / 2);
  const int16_t v = static_cast<int16_t>(f.groupe().rect.top + s.rect.top + (r.top + r.bottom) / 2);
  uint8_t rouge = 0, vert = 0, bleu = 0, a = 0;
  DockDrawCell(&c, true, nullptr);
  GetPortPixel(port.get(), h, v, &rouge, &vert, &bleu, &a);
  EXPECT_EQ(rouge, 255);
  EXPECT_EQ(vert, 0);

  f.bar->active = 0;
  // Drawn over the opaque red of the first call, so the cell's ground has to be painted again
  // before the faint icon; otherwise the red would show through.
  DockDrawCell(&c, true, nullptr);
  GetPortPixel(port.get(), h, v, &rouge, &vert, &bleu, &a);
  const RGBColor fond = DockForeColour(false, &s.colour, 1.0f);
  // Colours are 16 bits a component, pixels 8.
  const int gris = fond.red >> 8;
  // A fifth of red 255 over four fifths of the grey. The image has no green, so only the grey's
  // share remains there; 3 allows for rounding.
  EXPECT_NEAR(rouge, gris + (255 - gris) * 0.2, 3);
  EXPECT_NEAR(vert, gris * 0.8, 3);
  // Cleared before the port is disposed of, so the definition never holds a dead image while the
  // bar is taken down.
  f.icons[0].image = nullptr;
  DisposePort(image);
}

TEST_F(DockVue, DragStartsAfterFifteenTicksOrAtOnceBeyondTwentyPixels) {
  testsupport::CurrentDrawingPort port(400, 100);
  const int16_t v = 8, h0 = 150;
  struct Cas {
    int16_t deplacement;
    uint32_t apres;
    bool glisse;
  };
  // Two ways to start: over 6 pixels once 15 ticks have passed, or over 20 pixels at any time. So
  // 7 pixels after 16 ticks drags but 6 after 40 does not, and 21 pixels after one tick drags but
  // 20 does not.
  for (const Cas& k : {Cas{10, 10, false}, Cas{10, 16, true}, Cas{7, 16, true}, Cas{6, 40, false},
                       Cas{21, 1, true}, Cas{20, 1, false}}) {
    // A new bar for each case, so no drag carries over.
    BarreFixe f(40, 300, 72);  // longer than its group: it scrolls
    gTicks = 5000;
    Presse(f.bar, h0, v);
    DockTrack(f.bar);
    gTicks += k.apres;
    Souris(static_cast<int16_t>(h0 + k.deplacement), v, 1);
    DockTrack(f.bar);
    EXPECT_EQ(f.bar->dragging != 0, k.glisse) << k.deplacement << " after " << k.apres;
    EXPECT_EQ(f.bar->scrollGroup == &f.groupe(), k.glisse);
  }
  // a drag on a group whose content fits scrolls nothing
  BarreFixe courte(3, 300, 72);
  Presse(courte.bar, h0, v);
  gTicks += 2;
  Souris(static_cast<int16_t>(h0 + 40), v, 1);
  DockTrack(courte.bar);
  EXPECT_FALSE(courte.bar->dragging);
  EXPECT_EQ(courte.bar->scrollGroup, nullptr);
}

TEST_F(DockVue, FastScrollGivesFullVelocityThatDecaysToRest) {
  testsupport::CurrentDrawingPort port(400, 100);
  struct Cas {
    int16_t pixels;  // moved after the 30 pixels that start the drag, over a 17-pixel group
    uint32_t ticks;
    int32_t vitesse;
  };
  // Pixels become content units at 1000 for 17 pixels. The slow case adds the starting 30 and the
  // later 10: 1764 + 588 = 2352, over 40 ticks 58, times 4 gives 232. The same sum for 100 pixels
  // in 5 ticks is 6116, which is held to 1000.
  for (const Cas& k : {Cas{100, 5, 1000}, Cas{-100, 5, -1000}, Cas{10, 40, (30000 / 17 + 10000 / 17) / 40 * 4}}) {
    BarreFixe f(200, 300, 72);
    f.groupDef.scrollOffset = -50000;  // room both ways
    gTicks = 9000;
    Souris(150, 8, 0);
    DockTrack(f.bar);  // the pointer rests on the bar before the press
    Presse(f.bar, 150, 8);
    // 30 pixels pass the limit of 20, so the drag begins without a tick going by.
    Souris(static_cast<int16_t>(150 + (k.pixels > 0 ? 30 : -30)), 8, 1);
    DockTrack(f.bar);  // the drag starts
    ASSERT_TRUE(f.bar->dragging);
    // Removes what the start of the drag gave, so the value checked comes from the next sample
    // alone.
    f.groupe().velocity = 0;
    gTicks += k.ticks;
    Souris(static_cast<int16_t>(150 + (k.pixels > 0 ? 30 : -30) + k.pixels), 8, 1);
    DockTrack(f.bar);
    // the sample's velocity, which the turn's own kinetic step then slows once
    EXPECT_EQ(f.groupe().velocity, DockDecayVelocity(k.vitesse)) << k.pixels;
  }
  struct Pas {
    int32_t v, apres;
  };
  // Not a plain percentage: 1000 keeps 910 but 15 drops to 3. At 3 or -3 the result is exactly 0
  // and does not change sign, so a scroll comes to rest.
  for (const Pas& p : {Pas{15, 3}, Pas{3, 0}, Pas{-15, -3}, Pas{-3, 0}, Pas{1000, 910}, Pas{0, 0}})
    EXPECT_EQ(DockDecayVelocity(p.v), p.apres) << p.v;
}

int gClics = 0;
void Clic(DialogPtr, int16_t) { gClics++; }

// A palette in the list whose item clicks are counted in gClics, for the test's length.
struct PaletteComptee {
  // The list is given the address of the member, so the record must be taken out of it before it
  // dies. The click count starts again from 0 here.
  explicit PaletteComptee(int16_t id) {
    palette.Id = id;
    palette.ProcClic = Clic;
    AjoutePaletteListe(&palette);
    gClics = 0;
  }
  ~PaletteComptee() { RetirePaletteListe(&palette); }
  PaletteRecord palette{};
};

TEST_F(DockVue, HeldRepeatingIconClicksEveryTurnAfterThirtyTicks) {
  testsupport::CurrentDrawingPort port(400, 100);
  PaletteComptee palette(6001);
  BarreFixe f(3, 300, 72);
  for (auto& i : f.icons) {
    // Only the repeating behaviour is set, not kDockClickActs, so clicks can come from holding
    // alone.
    i.behaviour = kDockRepeats;
    i.paletteId = 6001;
    i.item = 4;
  }
  DockCell& c = f.cellule(1);
  const int16_t h = static_cast<int16_t>(f.groupe().rect.left + c.section->rect.left + (c.rect.left + c.rect.right) / 2);
  const int16_t v = static_cast<int16_t>(f.groupe().rect.top + 8);
  // Makes sure the computed point hits the middle cell; otherwise a count of 0 below could pass
  // for the wrong reason.
  ASSERT_EQ(DockCellAt(f.bar, h, v), &c);
  Presse(f.bar, h, v);
  // At exactly 30 ticks there is still no click. The first comes at 31, then one for each
  // DockTrack call.
  for (uint32_t t : {10u, 20u, 30u}) {
    gTicks = 1000 + t;
    DockTrack(f.bar);
  }
  EXPECT_EQ(gClics, 0);
  for (uint32_t t : {31u, 32u, 33u}) {
    gTicks = 1000 + t;
    DockTrack(f.bar);
  }
  EXPECT_EQ(gClics, 3);
  Souris(h, v, 0);
  DockTrack(f.bar);
  EXPECT_EQ(gClics, 3);  // no click at release
  // a quick click does not click either
  gTicks = 2000;
  Presse(f.bar, h, v);
  Souris(h, v, 0);
  gTicks = 2003;
  DockTrack(f.bar);
  EXPECT_EQ(gClics, 3);
}

TEST_F(DockVue, ResizeHandleKeepsTheThicknessWithinBounds) {
  BarreFixe f(3, 600, 137);
  // With a base of 0 the pointer's v is itself the new thickness, held between 72 and 288: 40
  // gives 72 and 500 gives 288, while the bounds stay as they are.
  f.bar->resizeBase = 0;
  struct Cas {
    int16_t v;
    int32_t epaisseur;
  };
  for (const Cas& c : {Cas{40, 72}, Cas{150, 150}, Cas{500, 288}, Cas{72, 72}, Cas{288, 288}}) {
    DockResizeTo(f.bar, Point{c.v, 10});
    EXPECT_EQ(f.bar->thickness, c.epaisseur) << c.v;
    // The settings follow the value after the bounds, not the pointer.
    EXPECT_EQ(GetDockSettings()->height, c.epaisseur);
  }
}

TEST_F(DockVue, AnimationSpeedZeroCountsAsOneHundredth) {
  DockAnimDef d{};
  d.iconId = 1;
  d.period = 4500;
  d.transition = 1000;
  d.phase = 600;
  for (uint32_t now : {0u, 1000u, 123456u, 4000000u}) {
    GetDockSettings()->animSpeed = 0.01f;
    uint32_t f1 = 0, f2 = 0;
    const float p1 = DockAnimProgress(&d, now, &f1);
    GetDockSettings()->animSpeed = 0.0f;
    const float p2 = DockAnimProgress(&d, now, &f2);
    // Exact equality of floats is meant: both speeds must go through the same computation with the
    // same numbers.
    EXPECT_EQ(p1, p2) << now;
    EXPECT_EQ(f1, f2) << now;
  }
  // at speed 1 the transition is the last 1000 ms of each 4500 ms period
  GetDockSettings()->animSpeed = 1.0f;
  uint32_t frame = 0;
  EXPECT_EQ(DockAnimProgress(&d, 0, &frame), 0.0f);
  // In ticks of a sixtieth of a second the period is 270 and the phase 36. The phase runs ahead of
  // the clock, so tick 233 stands at 269, one before the period ends. Tick 0 stands at 36, or 600
  // ms, well before the transition begins at 3500 ms.
  EXPECT_GT(DockAnimProgress(&d, 270 - 36 - 1, &frame), 0.0f);  // just before the end of the first period
}

TEST_F(DockVue, TransitionBetweenIdenticalLayoutsDrawsNoFrame) {
  testsupport::CurrentDrawingPort port(400, 100);
  BarreFixe a(3, 300, 72), b(3, 300, 72), c(5, 300, 72);
  DockBar* ancien = a.bar;
  // The counter runs on from one transition to the next, so only differences from this value are
  // compared.
  const int32_t avant = DockTransitionFramesDrawn();
  EXPECT_EQ(DockCompareBars(a.bar, b.bar), 2);
  DockAnimateTransition(a.bar, b.bar);
  b.bar = DockAllocBar();  // the new record is freed by the transition
  EXPECT_EQ(DockTransitionFramesDrawn(), avant);
  // The content may be replaced, but the record keeps its address, so pointers to the bar held
  // elsewhere stay valid.
  EXPECT_EQ(a.bar, ancien);

  EXPECT_EQ(DockCompareBars(a.bar, c.bar), 1);  // same group rectangle, other content
  DockAnimateTransition(a.bar, c.bar);
  c.bar = DockAllocBar();
  // Steps of one seventh leave six between the two layouts, 1/7 to 6/7.
  EXPECT_EQ(DockTransitionFramesDrawn(), avant + 6);  // 1/7 a tick, one frame a tick
  EXPECT_EQ(a.bar->groups[0].sections[0].cellCount, 5);
  // The groups came from c's record, which is gone, so their link must now lead to the surviving
  // bar.
  EXPECT_EQ(a.bar->groups[0].bar, a.bar);
}

// The frames of a transition draw the bar's own info area: an image they release is gone from the bar too.
TEST_F(DockVue, TransitionFramesShareTheInfoAreaWithTheBar) {
  testsupport::CurrentDrawingPort port(400, 100);
  BarreFixe a(3, 300, 72), c(5, 300, 72);
  DockLayoutBar(a.bar);
  ASSERT_FALSE(EmptyRect(&a.bar->info.rect));
  DockSetInfoMessage(a.bar, "Eighth note");
  // A second message is needed: it moves the first one's picture to previousImage, which is kept
  // for the fade.
  DockSetInfoMessage(a.bar, "Quarter note");
  ASSERT_NE(a.bar->info.previousImage, nullptr);
  gTicks += 100;  // the fade is over
  Souris(10, 10, 0);
  DockAnimateTransition(a.bar, c.bar);
  c.bar = DockAllocBar();  // the new record is freed by the transition
  EXPECT_EQ(a.bar->groups[0].sections[0].cellCount, 5);
}

}  // namespace

namespace {

TEST_F(DockVue, PreviewClickSelectsExactlyTheIconUnderIt) {
  testsupport::CurrentDrawingPort port(480, 200);
  const Rect item{20, 10, 100, 430};
  NewDockPreview(nullptr, &item);
  DockBar* bar = GetDockPreview();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->groupCount, 2);
  // the loudspeaker starts selected
  const DockIconDef* haut = DockFindIconIn(bar->resources->catalogue, 15);
  ASSERT_NE(haut, nullptr);
  EXPECT_TRUE(haut->state & kDockSelected);
  const DockGroup& g = bar->groups[1];
  const DockSection& s = g.sections[0];
  const DockCell& c = s.cells[1];  // icon 12
  const Point dessus{static_cast<int16_t>(g.rect.top + s.rect.top + (c.rect.top + c.rect.bottom) / 2),
                     static_cast<int16_t>(g.rect.left + s.rect.left + (c.rect.left + c.rect.right) / 2)};
  // Checked first, so that a failure below is one of selection and not of finding the icon.
  ASSERT_EQ(DockPreviewIconAt(dessus), c.icon);
  DockPreviewSelect(&item, dessus);
  int selectionnes = 0;
  // Counting over the whole catalogue also shows that icon 15, selected at the start, has lost its
  // mark.
  for (const DockIconDef* e = bar->resources->catalogue; e->id != 0; e++)
    if (e->state & kDockSelected) selectionnes++;
  EXPECT_EQ(selectionnes, 1);
  EXPECT_TRUE(c.icon->state & kDockSelected);
  // beside the icons (the gap between the two sections of group 2): none stays selected
  const DockSection& s2 = g.sections[1];
  // Midway between the right edge of one section and the left edge of the next, at the same height
  // as the icons.
  const Point ecart{dessus.v, static_cast<int16_t>(g.rect.left + (s.rect.right + s2.rect.left) / 2)};
  EXPECT_EQ(DockPreviewIconAt(ecart), nullptr);
  DockPreviewSelect(&item, ecart);
  for (const DockIconDef* e = bar->resources->catalogue; e->id != 0; e++) EXPECT_FALSE(e->state & kDockSelected);
  // Hovering has its own state bit, and moving on to the gap has to clear it.
  DockPreviewHover(&item, dessus);
  EXPECT_TRUE(c.icon->state & kDockHovered);
  DockPreviewHover(&item, ecart);
  EXPECT_FALSE(c.icon->state & kDockHovered);
  DisposeDockPreview();
  EXPECT_EQ(GetDockPreview(), nullptr);
}

}  // namespace

namespace {

// The Dock page and its choice texts in the program's English and in French.
TEST(DockPageReglages, AuthoredInEnglishAndFrench) {
  for (const char* fichier : {"/resources/Tessaro.rsr", "/resources/Francais.rsr"}) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + fichier).c_str());
    ASSERT_GT(ref, 0) << fichier;
    // Get1Resource searches only the current file, so each language is checked by itself and
    // cannot borrow from the other.
    UseResFile(ref);
    Handle items = Get1Resource(FourCC("DITL"), 6031);
    ASSERT_NE(items, nullptr) << fichier;
    // An item list begins with its count less one as a big-endian word, hence the 1 added. The low
    // byte is cast because char may be signed.
    EXPECT_EQ(((*items)[0] << 8 | static_cast<uint8_t>((*items)[1])) + 1, 16) << fichier;
    Handle textes = Get1Resource(FourCC("STR#"), 6031);
    ASSERT_NE(textes, nullptr) << fichier;
    // A string list begins with the count itself, so nothing is added.
    EXPECT_EQ((*textes)[0] << 8 | static_cast<uint8_t>((*textes)[1]), 7) << fichier;
    // Closing the file releases its resources, so both handles are read before this.
    CloseResFile(ref);
  }
}

}  // namespace

namespace {

TEST_F(DockVue, SecondPenTakesTheSelectionWithoutClickingThePalette) {
  testsupport::CurrentDrawingPort port(400, 100);
  PaletteComptee palette(6000);
  BarreFixe f(3, 300, 72);
  f.sectionDef.id = 1;  // tools: one selected at a time
  int16_t stylo = 0;
  for (size_t i = 0; i < f.icons.size(); i++) {
    // The three pens share one palette item and one variable; only the variant, 0 to 2, tells them
    // apart.
    DockIconDef& d = f.icons[i];
    d.behaviour = kDockShowsSelection | kDockClickActs;
    d.paletteId = 6000;
    d.item = 2;
    d.stateVariable = &stylo;
    d.variant = static_cast<int16_t>(i);
  }
  f.icons[0].state |= kDockSelected;
  // The palette item is already on for pen 0. Going to pen 1 only stores the variant and moves the
  // mark; a click on the item would switch the tool off.
  DockClickIcon(&f.cellule(1));
  EXPECT_EQ(stylo, 1);
  EXPECT_EQ(gClics, 0);
  EXPECT_FALSE(f.icons[0].state & kDockSelected);
  EXPECT_TRUE(f.icons[1].state & kDockSelected);
  // clicking the selected pen again clicks its palette item and clears it
  DockClickIcon(&f.cellule(1));
  EXPECT_EQ(gClics, 1);
  EXPECT_FALSE(f.icons[1].state & kDockSelected);
}

TEST_F(DockVue, InfoMessageWrapsKeepsTheSameTextAndClears) {
  testsupport::CurrentDrawingPort port(400, 100);
  // 120 units long, too short for the message below, so it has to wrap.
  BarreFixe f(3, 120, 72);
  DockLayoutBar(f.bar);  // gives the bar its info area
  ASSERT_FALSE(EmptyRect(&f.bar->info.rect));
  const char* longue = "Click a note value, then click in the score where the note goes";
  DockSetInfoMessage(f.bar, longue);
  ASSERT_NE(f.bar->info.text, nullptr);
  EXPECT_GT(f.bar->info.lineCount, 1);
  const uint32_t changement = f.bar->info.lastLineChange;
  const PortRecord* image = f.bar->info.image;
  // Time moves on, so a message set again by mistake would show in lastLineChange.
  gTicks += 50;
  DockSetInfoMessage(f.bar, longue);  // the same text: nothing changes
  EXPECT_EQ(f.bar->info.lastLineChange, changement);
  EXPECT_EQ(f.bar->info.image, image);
  // every line holds the text in order, without the spaces between them
  const DockInfoArea& a = f.bar->info;
  std::string recompose;
  for (int16_t i = 0; i < a.lineCount; i++) {
    // start and end are offsets into the text, end excluded. Lines break at a space that belongs
    // to neither, so one space put back for each break restores the text.
    if (i > 0) recompose += ' ';
    recompose.append(a.text + a.lines[i].start, static_cast<size_t>(a.lines[i].end - a.lines[i].start));
  }
  EXPECT_EQ(recompose, longue);
  DockClearInfoMessage(f.bar);
  EXPECT_EQ(f.bar->info.text, nullptr);
  EXPECT_EQ(f.bar->info.lineCount, 0);
}

}  // namespace
