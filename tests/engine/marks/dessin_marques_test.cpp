// Marks on quarter notes of a treble staff drawn in the scrolled view into an offscreen: each
// mark's ink read back from the pixels against its note, and the whole row against golden images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/score/ChampsFichier.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/drawing/Epellation.h"
#include "engine/editing/Metrique.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/layout/Zoom.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/markediting/EditionMarques.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/GoldenImage.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stream/CodecTexteStyle.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/PartitionGravee.h"
#include "support/PicturesInstallees.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

struct MarqueNote {
  int pitch;
  int16_t kind;
  uint8_t origin;
  int8_t alongStem = -1;  // -1: as the score model makes a new mark
};

const EvenementRecord* Evt(PorteeHandle staff, int32_t n) {
  return &reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
}

MarqueRecord* Marque(PorteeHandle staff, int32_t n, int32_t k = 0) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  return o != nullptr ? GetMarqueListe(o->marques, k) : nullptr;
}

class DessinMarques : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = nullptr;
  ObservateursModele avant{};
  void SetUp() override {
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    InstalleObservateurs(avant);
    SetZoomResolution(72);
  }
  // One treble staff of quarter notes, each with its mark initialised as note input does.
  void Partition(const std::vector<MarqueNote>& notes, int32_t staves = 1) {
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(static_cast<int16_t>((notes.size() + 3) / 4 + 1), &score);
    ASSERT_NE(score, nullptr);
    SetSignatureMesure(score, 0, 4, 4);
    const size_t parPortee = (notes.size() + staves - 1) / staves;
    for (int32_t p = 0; p < staves; ++p) {
      PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
      ASSERT_NE(s, nullptr);
      if (p == 0) staff = s;
      portees.push_back(s);
      SetReglagePorteeMesure(s, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
      std::vector<testsupport::NoteGravee> v;
      for (size_t i = p * parPortee; i < std::min(notes.size(), (p + 1) * parPortee); ++i)
        v.push_back({notes[i].pitch, testsupport::kNoire});
      testsupport::AjouteNotesGravees(s, v);
    }
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    HampesAutoPartition(score);
    for (size_t i = 0; i < notes.size(); ++i) {
      PorteeHandle s = portees[i / parPortee];
      const int32_t k = AjouteMarqueEvenement(s, static_cast<int32_t>(i % parPortee), notes[i].kind, 0, 0,
                                              notes[i].origin, false);
      ASSERT_GE(k, 0);
      if (notes[i].alongStem >= 0)
        GetMarqueListe(GetObjetSymbole(s, static_cast<int32_t>(i % parPortee))->marques, k)->AlongStemDirection =
            static_cast<uint8_t>(notes[i].alongStem);
    }
  }
  std::vector<PorteeHandle> portees;
  void Initialise(int16_t dpi, int16_t w, int16_t h) {
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    HampesAutoPartition(doc->currentScore);
    for (PorteeHandle s : portees) {
      // The stems are known: the marks that follow them take their twin kinds.
      if (initialise) AjusteMarquesPlageSelonTige(s, 0, (*s)->eventCount);
      EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*s)->events);
      for (int32_t i = 0; i < (*s)->eventCount; ++i) {
        ObjetPortee* o = GetObjetSymbole(s, i);
        if (o == nullptr || !initialise) continue;
        for (int32_t k = 0; k < NbMarques(o->marques); ++k) InitMarque(s, &ev[i], i, GetMarqueListe(o->marques, k));
      }
    }
    initialise = false;
  }
  bool initialise = true;
  // The first staff's line spacing at 100 %, in points.
  void InitialiseEspacement(float points) { (*staff)->layoutValues[1] = points; }
  testsupport::Image Dessine(int16_t dpi, int16_t width = 700, int16_t height = 160, drawingtest::WhitePort* into = nullptr) {
    const int16_t w = static_cast<int16_t>(width * dpi / 72), h = static_cast<int16_t>(height * dpi / 72);
    std::unique_ptr<drawingtest::WhitePort> propre;
    if (into == nullptr) {
      propre = std::make_unique<drawingtest::WhitePort>(w, h);
      into = propre.get();
    }
    Initialise(dpi, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, into->get(), &tout);
    return testsupport::ImageOf32((*into)->drawBase, w, h, (*into)->rowBytes);
  }
};

// Every kind that draws, each on its own note with the origin and stem flag of the default mark
// table (as the mark palettes give them), two microtonal accidentals last. Odd kinds sit on a
// stem-down note unless they follow the stem without a twin to turn into (their shape would
// point the wrong way over the head).
TEST_F(DessinMarques, EveryKindOnItsNoteAgainstTheGoldenImages) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  InitMarquesDefaut();
  std::vector<MarqueNote> notes;
  for (int16_t k = 1; k <= 112; ++k) {
    if (k == 11 || k == 47 || k == 48 || (k >= 77 && k <= 82)) continue;
    const PlacementMarque& p = ReglagesGeneraux().Marques[k];
    const bool bas = (k % 2) != 0 && (p.MarkStem == 0 || EstMarqueAvecJumeau(k));
    notes.push_back({bas ? 71 : 67, k, p.MarkOrigine, static_cast<int8_t>(p.MarkStem)});
  }
  notes.push_back({67, 1053, 32, 0});
  notes.push_back({71, 1201, 32, 0});
  Partition(notes, 7);
  for (PorteeHandle s : portees) {
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      MarqueRecord* m = Marque(s, i);
      if (m == nullptr) continue;
      if (m->Type == 99 || m->Type == 100) std::strcpy(m->zone.texte, "dolce");

      if (m->Type == 112) std::strcpy(m->zone.texte, "2");
      if (m->Type >= 31 && m->Type <= 34) GetObjetSymbole(s, i)->extensionTrille = 2;
      if (m->Type == 98) GetObjetSymbole(s, i)->longueurArpege = 2;
    }
  }
  Initialise(72, 1300, 760);
  // The texts are dragged below the staff, as a person places them.
  for (PorteeHandle s : portees)
    for (int32_t i = 0; i < (*s)->eventCount; ++i)
      if (MarqueRecord* m = Marque(s, i); m != nullptr && (m->Type == 99 || m->Type == 100)) {
        m->YOffset = m->Type == 99 ? -8 : -14;
        m->LockedPosition = 1;
      }
  for (int16_t dpi : {72, 144}) {
    const testsupport::Image image = Dessine(dpi, 1300, 760);
    EXPECT_TRUE(testsupport::MatchesGolden("marks_every_kind_" + std::to_string(dpi), image, 40, dpi / 4));
  }
}

// The marks drawn with lines and ovals alone are written from stamps when the score is drawn
// again, alone or with the other such marks of their note: every pixel stays what drawing them
// gives, coloured and hidden ones and a fermata drawn between them included, at 72 and 144 dpi.
TEST_F(DessinMarques, MarksRedrawnFromTheirStampsKeepTheirPixels) {
  const int16_t kinds[] = {13, 20, 21, 35, 40, 41, 42, 43, 57, 58, 59, 60, 61, 62, 63, 64,
                           65, 66, 67, 68, 73, 74, 75, 76, 94, 103, 104, 105, 107, 108, 109};
  std::vector<MarqueNote> notes;
  for (int16_t k : kinds) {
    notes.push_back({67, k, 64});
    notes.push_back({71, k, 128});
  }
  Partition(notes, 4);
  for (PorteeHandle s : portees)
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      // Marks drawn together as one stamp, and a fermata drawn between two of them.
      if (i % 3 == 0) {
        ASSERT_GE(AjouteMarqueEvenement(s, i, 60, 0, 0, 0, false), 0);
        ASSERT_GE(AjouteMarqueEvenement(s, i, 94, 0, 0, 0, false), 0);
      } else if (i % 3 == 1) {
        ASSERT_GE(AjouteMarqueEvenement(s, i, 49, 0, 0, 128, false), 0);
        ASSERT_GE(AjouteMarqueEvenement(s, i, 59, 0, 0, 64, false), 0);
      }
      if (i % 5 == 0) Marque(s, i)->Color = 5;
      if (i % 15 == 0) Marque(s, i, 1)->IsInvisible = 1;
    }
  doc->showHiddenMarks = 1;
  for (int16_t dpi : {72, 144}) {
    SetStampsEnabled(false);
    Dessine(dpi, 1100, 480);  // the view settles at its new resolution
    const testsupport::Image plain = Dessine(dpi, 1100, 480);
    SetStampsEnabled(true);
    const testsupport::Image first = Dessine(dpi, 1100, 480);
    const int32_t avant = IxelStampsWritten();
    const testsupport::Image again = Dessine(dpi, 1100, 480);
    EXPECT_GT(IxelStampsWritten() - avant, static_cast<int32_t>(notes.size()) * 2 / 3) << dpi;
    ASSERT_EQ(plain.pixels.size(), again.pixels.size());
    int32_t differing = 0, ink = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
      differing += (plain.pixels[i] != first.pixels[i]) + (plain.pixels[i] != again.pixels[i]);
      ink += (plain.pixels[i] & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_GT(ink, 5000) << dpi;
    EXPECT_EQ(differing, 0) << dpi;
  }
}

// A mark is left out of a drawing only where all it can reach lies outside the clip: the view
// drawn in strips three pixels wide, across and down, gives in every strip the pixels the whole
// view gives there, for every kind drawn with lines and ovals, above and below its note, some
// moved across, at 72 and 144 dpi, then with thick lines and big dots. A reach too short would
// cut the marks whose anchors lie just past a strip's edge.
TEST_F(DessinMarques, MarksOutsideTheClipAreLeftOutOnlyPastTheirReach) {
  const int16_t kinds[] = {13, 20, 21, 35, 40, 41, 42, 43, 57, 58, 59, 60, 61, 62, 63, 64,
                           65, 66, 67, 68, 73, 74, 75, 76, 94, 103, 104, 105, 107, 108, 109};
  std::vector<MarqueNote> notes;
  for (int16_t k : kinds) {
    notes.push_back({67, k, 64});
    notes.push_back({71, k, 128});
  }
  Partition(notes, 8);
  for (PorteeHandle s : portees)
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      const MarqueRecord* m = Marque(s, i);
      ASSERT_NE(m, nullptr);
      EXPECT_GT(RayonDessinMarque(s, m), 0.0f) << m->Type;
    }
  Dessine(72, 560, 700);  // the marks are placed, then some moved across
  for (PorteeHandle s : portees)
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      MarqueRecord* m = Marque(s, i);
      m->XOffset = static_cast<int8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 24 : -17);
      m->LockedPosition = 1;
    }
  // The kinds drawn with text, glyphs, pictures or lines are drawn whatever the clip.
  for (int16_t k : {31, 49, 99, 106, 110}) {
    MarqueRecord m{};
    m.Type = k;
    EXPECT_LT(RayonDessinMarque(staff, &m), 0.0f) << k;
  }
  MarqueRecord cadre{};
  cadre.Type = 60;
  cadre.IsFramed = 1;
  EXPECT_LT(RayonDessinMarque(staff, &cadre), 0.0f);
  // Then with thick lines and big dots.
  struct Cas {
    int16_t dpi, ligne, point;
  };
  const GraphicSetup reglages = (*doc->currentScore)->graphicSetup;
  for (const Cas cas : {Cas{72, 0, 0}, Cas{144, 0, 0}, Cas{72, 12, 300}}) {
    const int16_t dpi = cas.dpi;
    GraphicSetup& g = (*doc->currentScore)->graphicSetup;
    g = reglages;
    if (cas.ligne > 0) g.LedgerLineThickNess = cas.ligne;
    if (cas.point > 0) g.DotScale = cas.point;
    const int16_t w = static_cast<int16_t>(560 * dpi / 72), h = static_cast<int16_t>(700 * dpi / 72);
    Dessine(dpi, 560, 700);  // the view settles at its new resolution
    const testsupport::Image tout = Dessine(dpi, 560, 700);
    int32_t ink = 0;
    for (uint32_t px : tout.pixels) ink += (px & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 3000) << dpi;
    const int16_t pas = static_cast<int16_t>(3 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    // The colours right of the header column, which holds no mark. A shape the clip cuts may
    // round a blend one step away from the whole shape's; a mark left out loses its ink.
    const int32_t marge = 40 * dpi / 72;
    auto Ecart = [](uint32_t a, uint32_t b) {
      int32_t e = 0;
      for (int shift : {0, 8, 16})
        e = std::max(e, std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)));
      return e;
    };
    int32_t differing = 0;
    auto bande = [&](const Rect& r) {
      DrawScoreView(doc, port.get(), &r);
      const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = std::max<int32_t>(r.left, marge); x < r.right; ++x) {
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
          differing += Ecart(image.pixels[i], tout.pixels[i]) > 2;
        }
    };
    for (int16_t x = 0; x < w; x = static_cast<int16_t>(x + pas))
      bande(Rect{0, x, h, std::min<int16_t>(w, static_cast<int16_t>(x + pas))});
    for (int16_t y = 0; y < h; y = static_cast<int16_t>(y + pas))
      bande(Rect{y, 0, std::min<int16_t>(h, static_cast<int16_t>(y + pas)), w});
    EXPECT_EQ(differing, 0) << dpi << " " << cas.ligne;
  }
  (*doc->currentScore)->graphicSetup = reglages;
}

// Notes alike whose second marks sit at different heights or take another colour: each note's
// marks are written from a stamp of their own placing, never from another note's.
TEST_F(DessinMarques, AlikeNotesWithMarksPlacedApartKeepTheirOwnStamps) {
  // Four staves of the same notes, evenly spaced: the notes share their fractions of a pixel.
  Partition(std::vector<MarqueNote>(24, MarqueNote{67, 60, 64}), 4);
  for (PorteeHandle s : portees)
    for (int32_t i = 0; i < (*s)->eventCount; ++i) ASSERT_GE(AjouteMarqueEvenement(s, i, 94, 0, 0, 64, false), 0);
  Dessine(72, 600, 480);  // the marks are placed as a new score places them, then moved
  for (size_t p = 0; p < portees.size(); ++p)
    for (int32_t i = 0; i < (*portees[p])->eventCount; ++i) {
      MarqueRecord* m = Marque(portees[p], i, 1);
      ASSERT_NE(m, nullptr);
      // Pairs of notes alike but for the colour.
      m->YOffset = static_cast<int8_t>(2 + ((i / 2 + static_cast<int32_t>(p)) % 4) * 3);
      m->LockedPosition = 1;
      if (i % 2 == 1) m->Color = 5;
    }
  SetStampsEnabled(false);
  const testsupport::Image plain = Dessine(72, 600, 480);
  SetStampsEnabled(true);
  Dessine(72, 600, 480);
  const int32_t avant = IxelStampsWritten();
  const testsupport::Image again = Dessine(72, 600, 480);
  EXPECT_GE(IxelStampsWritten() - avant, 12);
  int32_t differing = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i) differing += plain.pixels[i] != again.pixels[i];
  EXPECT_EQ(differing, 0);
}

TEST_F(DessinMarques, NothingIsDrawnWithoutASlotOrAMarkList) {
  Partition({{67, 60, 64}});
  drawingtest::WhitePort port(200, 100);
  DessineMarquesEvenement(staff, 0, Evt(staff, 0), false, -1, 50, 50);
  DessineMarquesEvenement(staff, 0, Evt(staff, 0), false, 99, 50, 50);
  DessineMarquesEvenement(nullptr, 0, nullptr, false, 0, 50, 50);
  EXPECT_EQ(port.Ink(Rect{0, 0, 100, 200}), 0);
}

// Pixels that are not white.
int32_t Teinte(drawingtest::WhitePort& port) {
  const int w = port->portRect.right - port->portRect.left, h = port->portRect.bottom - port->portRect.top;
  int32_t n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + y * port->rowBytes + x * 4;
      if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF) ++n;
    }
  return n;
}

TEST_F(DessinMarques, HiddenMarksShowGreyInViewModeZeroOnly) {
  Partition({{67, 59, 64}});
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  ASSERT_NE(o, nullptr);
  Marque(staff, 0)->IsInvisible = 1;
  drawingtest::WhitePort port(200, 100);
  const int16_t slot = Evt(staff, 0)->objectSlot;
  struct Cas {
    int32_t mode;
    bool drawn;
  };
  for (const Cas c : {Cas{0, true}, Cas{1, false}, Cas{2, false}}) {
    port.Clear();
    (*doc->currentScore)->viewKind = c.mode;
    // Drawn alone the hidden mark takes colour 247, never black.
    DessineMarque(staff, 0, Evt(staff, 0), Marque(staff, 0), o, 40, 50, 40, 50, 72);
    EXPECT_GT(Teinte(port), 0);
    EXPECT_EQ(port.Ink(Rect{0, 0, 100, 200}), 0);
    port.Clear();
    DessineMarquesEvenement(staff, 0, Evt(staff, 0), false, slot, 40, 50);
    EXPECT_EQ(Teinte(port) > 0, c.drawn) << "view mode " << c.mode;
  }
  (*doc->currentScore)->viewKind = 1;
  doc->showHiddenMarks = 1;
  EXPECT_TRUE(MontreMarquesInvisibles(doc->currentScore));
}

TEST_F(DessinMarques, ALegatoSlurLeavesTheHammerOnToItsLabelsAndKeepsThePalmMute) {
  Partition({{67, 1, 96}, {69, 60, 64}});
  ASSERT_GE(AjouteMarqueEvenement(staff, 0, 12, 0, 0, 64, false), 0);
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  o->liaison.lienSortant = 7;
  o->liaison.typeLien = 0;
  float x = 0, y = 0;
  EXPECT_FALSE(PositionMarqueEvenement(kUnitesDessin, staff, Evt(staff, 0), 0, 0, 40, 50, false, &x, &y,
                                       Evt(staff, 0)->objectSlot));
  EXPECT_TRUE(PositionMarqueEvenement(kUnitesDessin, staff, Evt(staff, 0), 0, 1, 40, 50, false, &x, &y,
                                      Evt(staff, 0)->objectSlot));
  // A tie is no legato slur: the hammer-on shows.
  o->liaison.typeLien = 2;
  EXPECT_TRUE(PositionMarqueEvenement(kUnitesDessin, staff, Evt(staff, 0), 0, 0, 40, 50, false, &x, &y,
                                      Evt(staff, 0)->objectSlot));
  o->liaison.lienSortant = 0;
  // The circle shows on the staff and not on its tablature; the cross never.
  ASSERT_GE(AjouteMarqueEvenement(staff, 1, 6, 0, 0, 0, false), 0);
  ASSERT_GE(AjouteMarqueEvenement(staff, 1, 11, 0, 0, 0, false), 0);
  const int16_t s1 = Evt(staff, 1)->objectSlot;
  EXPECT_TRUE(PositionMarqueEvenement(kUnitesDessin, staff, Evt(staff, 1), 1, 1, 40, 50, false, &x, &y, s1));
  EXPECT_FALSE(PositionMarqueEvenement(kUnitesDessin, staff, Evt(staff, 1), 1, 1, 40, 50, true, &x, &y, s1));
  EXPECT_FALSE(PositionMarqueEvenement(kUnitesDessin, staff, Evt(staff, 1), 1, 2, 40, 50, false, &x, &y, s1));
  EXPECT_TRUE(PositionMarqueEvenement(kUnitesDessin, staff, Evt(staff, 1), 1, 0, 40, 50, false, &x, &y, -1));
}

TEST_F(DessinMarques, TrillWavesFollowTheExtensionAndGrowLeftWhenMirrored) {
  Partition({{67, 31, 128}});
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  drawingtest::WhitePort port(400, 100);
  ChoisitPolice(staff, 72);
  auto boite = [&](int16_t waves, bool miroir) {
    port.Clear();
    GetObjetSymbole(staff, 0)->extensionTrille = static_cast<uint8_t>(waves);
    const bool avant = SetDessinMiroir(miroir);
    DessineMarque(staff, 0, Evt(staff, 0), Marque(staff, 0), GetObjetSymbole(staff, 0), 200, 60, 200, 60, 72);
    SetDessinMiroir(avant);
    Rect b{};
    port.Ink(Rect{0, 0, 100, 400}, &b);
    return b;
  };
  ASSERT_NE(o, nullptr);
  const Rect un = boite(1, false), trois = boite(3, false), miroir = boite(3, true);
  const float vague = static_cast<float>(LargeurCaractereJeu(78));
  EXPECT_GT(vague, 2.0f);
  EXPECT_NEAR(trois.right - un.right, 2 * vague, 3) << "two waves more";
  EXPECT_EQ(trois.left, un.left);
  EXPECT_LT(miroir.left, 200 - 2 * vague) << "mirrored, the trill runs to the left of its anchor";
  EXPECT_LE(miroir.right, 201);
}

// The tremolo strokes follow the staff's thickness and gap: stroke i sits (e + gap × size / 36) / 8
// points above stroke i - 1, e = thickness × size / 60, and the pen is e / 8 points high. A staff
// whose settings were never set (0) draws with 12 and 6.
TEST_F(DessinMarques, TremoloStrokesFollowTheStaffsThicknessAndGap) {
  Partition({{67, 53, 0}});
  drawingtest::WhitePort port(400, 120);
  auto hauteur = [&](uint8_t epaisseur, uint8_t ecart) {
    port.Clear();
    (*staff)->tremoloEpaisseur = epaisseur;
    (*staff)->tremoloEcart = ecart;
    DessineMarque(staff, 0, Evt(staff, 0), Marque(staff, 0), GetObjetSymbole(staff, 0), 200, 60, 200, 60, 72);
    Rect b{};
    port.Ink(Rect{0, 0, 120, 400}, &b);
    return b.bottom - b.top;
  };
  const int defaut = hauteur(12, 6);
  EXPECT_EQ(hauteur(0, 0), defaut);
  const double pas = [](double e, double g) { return (e * 72 / 60 + g * 72 / 36) / 8; }(24, 18) -
                     [](double e, double g) { return (e * 72 / 60 + g * 72 / 36) / 8; }(12, 6);
  const double plume = (24 - 12) * 72.0 / 60 / 8;
  EXPECT_NEAR(hauteur(24, 18) - defaut, 2 * pas + plume, 2.0) << "three strokes: two steps and the thicker pen";
}

// A figured-bass group's text marks: a "_" note (state 2) draws no text, the note before the
// run (state 1) draws its line 8 points above its baseline to the next note that is not of
// state 2, and lines of the text are centred; without the option every text draws, unaligned
// and without a line.
TEST_F(DessinMarques, TextMarksFollowTheirGroupsTextOption) {
  Partition({{48, 99, 0}, {48, 99, 0}, {48, 99, 0}});
  const char* textes[] = {"65\r4", "_", "5"};
  for (int32_t i = 0; i < 3; ++i)
    std::strncpy(Marque(staff, i)->zone.texte, textes[i], sizeof Marque(staff, i)->zone.texte - 1);
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  const int32_t etats[] = {EtatChiffrageTenu, EtatChiffrageExtension, EtatChiffrageFin};
  for (int32_t i = 0; i < 3; ++i) SetEtatChiffrage(ev[i], etats[i]);
  SetPositionDessinee(ev[2], 60, 330);
  drawingtest::WhitePort port(400, 120);
  // The ink of event n's text drawn at (100, 60) inside the zone, and its box.
  auto encre = [&](int32_t n, const Rect& zone, Rect* boite = nullptr) {
    port.Clear();
    DessineMarque(staff, n, Evt(staff, n), Marque(staff, n), GetObjetSymbole(staff, n), 100, 60, 100, 60, 72);
    return port.Ink(zone, boite);
  };
  const Rect tout{0, 0, 120, 400};
  Rect texte{}, ligne2{};
  EXPECT_GT(encre(1, tout), 0) << "without the option a \"_\" is a text like any other";
  ASSERT_GT(encre(0, tout, &texte), 0);
  const Rect apres{0, static_cast<int16_t>(texte.right + 2), 120, 400};
  const Rect dessous{62, 0, 120, 400};
  EXPECT_EQ(encre(0, apres), 0) << "no line without the option";
  ASSERT_GT(encre(0, dessous, &ligne2), 0) << "the second line";

  SetBasseChiffreePortee(staff, 1);
  EXPECT_EQ(GetOptionTexteGroupe(staff), 1);
  EXPECT_EQ(encre(1, tout), 0) << "the held figures draw nothing";
  Rect ligne{}, centre{};
  ASSERT_GT(encre(0, apres, &ligne), 0) << "no extension line";
  EXPECT_NEAR(ligne.right, 330, 2);
  EXPECT_NEAR((ligne.top + ligne.bottom) / 2.0, 60 - 8, 1.5);
  ASSERT_GT(encre(0, Rect{62, 0, 120, static_cast<int16_t>(texte.right + 1)}, &centre), 0);
  EXPECT_GT(centre.left, ligne2.left + 1) << "the second line is not centred under the first";
  Rect fin{};
  ASSERT_GT(encre(2, tout, &fin), 0) << "the run's last note draws its figures";
  EXPECT_LT(fin.right, 130) << "and no line";
}

// Darkness of the pixels of a box, in whole black pixels.
double Noirceur(drawingtest::WhitePort& port, const Rect& r) {
  double n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + y * port->rowBytes + x * 4;
      n += (765 - p[0] - p[1] - p[2]) / 765.0;
    }
  return n;
}

// At 100 % and 200 % the staccato carries about as much ink as the music font's augmentation
// dot (a dot cut to whole pixels has half of it at 100 %).
TEST_F(DessinMarques, AStaccatoIsAsDarkAsTheAugmentationDot) {
  Partition({{67, 60, 64}});
  for (int16_t zoom : {72, 144}) {
    SetZoomResolution(zoom);
    drawingtest::WhitePort port(200, 100);
    ChoisitPolice(staff, 72);
    DessineMarque(staff, 0, Evt(staff, 0), Marque(staff, 0), GetObjetSymbole(staff, 0), 50, 50, 50, 50, 72);
    IxelMoveToF(150, 50);
    DessineCaractereJeu(46);
    const double point = Noirceur(port, Rect{0, 0, 100, 100});
    const double augmentation = Noirceur(port, Rect{0, 100, 100, 200});
    ASSERT_GT(augmentation, 1.0) << "zoom " << zoom;
    EXPECT_NEAR(point / augmentation, 1.0, 0.3) << "zoom " << zoom << ": " << point << " against " << augmentation;
  }
}

TEST_F(DessinMarques, APictureWithoutItsObjectShowsTheLetterG) {
  Partition({{67, 106, 64}});
  Marque(staff, 0)->zone.p.idObjet = 4242;
  drawingtest::WhitePort port(200, 100);
  DessineMarque(staff, 0, Evt(staff, 0), Marque(staff, 0), GetObjetSymbole(staff, 0), 100, 50, 100, 50, 72);
  Rect b{};
  EXPECT_GT(port.Ink(Rect{0, 0, 100, 200}, &b), 10);
  EXPECT_LT(b.right - b.left, 20);
}

TEST_F(DessinMarques, AFramedMarkFarOffThePlaneIsDrawnWithoutItsFrame) {
  Partition({{67, 60, 64}});
  Marque(staff, 0)->IsFramed = 1;
  drawingtest::WhitePort port(200, 100);
  DessineMarque(staff, 0, Evt(staff, 0), Marque(staff, 0), GetObjetSymbole(staff, 0), 40000, 50, 40000, 50, 72);
  EXPECT_EQ(port.Ink(Rect{0, 0, 100, 200}), 0);
  DessineMarque(staff, 0, Evt(staff, 0), Marque(staff, 0), GetObjetSymbole(staff, 0), 100, 50, 100, 50, 72);
  Rect b{};
  port.Ink(Rect{0, 0, 100, 200}, &b);
  EXPECT_GT(b.right - b.left, 3) << "the frame is wider than the dot";
}

// A text mark turned by its rotation draws turned about the centre of its box, counter-clockwise
// as its rotation handle turns it: a heavy start and light dots show which way it reads.
TEST_F(DessinMarques, ATurnedTextMarkDrawsTurnedAboutItsCentre) {
  Partition({{67, 99, 64}});
  MarqueRecord* m = Marque(staff, 0);
  std::strcpy(m->zone.texte, "MMM.......");
  struct Encre {
    Rect b;
    double cx, cy;
  };
  auto dessine = [&](int16_t rotation) {
    m->Rotation = rotation;
    drawingtest::WhitePort port(300, 300);
    DessineMarque(staff, 0, Evt(staff, 0), m, GetObjetSymbole(staff, 0), 150, 150, 150, 150, 72);
    Encre e{};
    port.Ink(Rect{0, 0, 300, 300}, &e.b);
    double n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + y * port->rowBytes + x * 4;
        const double d = (765 - p[0] - p[1] - p[2]) / 765.0;
        n += d;
        e.cx += d * x;
        e.cy += d * y;
      }
    if (n > 0) {
      e.cx /= n;
      e.cy /= n;
    }
    return e;
  };
  const Encre droit = dessine(0);
  const int large = droit.b.right - droit.b.left, haut = droit.b.bottom - droit.b.top;
  ASSERT_GT(large, 2 * haut);
  const double mx = (droit.b.left + droit.b.right) / 2.0, my = (droit.b.top + droit.b.bottom) / 2.0;
  EXPECT_LT(droit.cx, mx) << "the heavy start on the left";
  struct Cas {
    int16_t rotation;
    int sx, sy;  // where the heavy start lies from the centre
  };
  for (const Cas& c : {Cas{90, 0, 1}, Cas{-90, 0, -1}, Cas{180, 1, 0}}) {
    const Encre e = dessine(c.rotation);
    const int w = e.b.right - e.b.left, h = e.b.bottom - e.b.top;
    const double ex = (e.b.left + e.b.right) / 2.0, ey = (e.b.top + e.b.bottom) / 2.0;
    if (c.sx == 0) {
      EXPECT_GT(h, 2 * w) << c.rotation;
      EXPECT_NEAR(h, large, 3) << c.rotation;
    } else {
      EXPECT_GT(w, 2 * h) << c.rotation;
    }
    EXPECT_NEAR(ex, mx, 3) << c.rotation << ": turned about the box's centre";
    EXPECT_NEAR(ey, my, 3) << c.rotation;
    if (c.sx != 0) {
      EXPECT_EQ(e.cx > ex, c.sx > 0) << c.rotation;
    }
    if (c.sy != 0) {
      EXPECT_EQ(e.cy > ey, c.sy > 0) << c.rotation;
    }
  }
}

// A styled text as a score keeps it: its style block, then its plain text; the runs are
// (first character, size in points) in the font of the mark text style.
std::string TexteAvecTailles(const char* plain, std::initializer_list<std::pair<int32_t, int16_t>> runs) {
  const int16_t zoom = SetZoomResolution(72);
  Rect r{0, 0, 1000, 1000};
  TEHandle te = TEStyleNew(&r, &r);
  const int32_t n = static_cast<int32_t>(std::strlen(plain));
  TESetUTF8Mode(te, true);
  TESetText(plain, n, te);
  const auto* fin = runs.end();
  for (const auto* it = runs.begin(); it != fin; ++it) {
    TextStyle st{};
    st.font = GetFontStylePref(6);
    st.size = it->second;
    TESetSelect(it->first, it + 1 != fin ? (it + 1)->first : n, te);
    TESetStyle(0x05, &st, false, te);
  }
  Handle bloc = CvtStyleHandleToTextData(reinterpret_cast<TEStyleRecordHandle>(TEGetStyleHandle(te)), nullptr);
  std::string out(*bloc, static_cast<size_t>(IxelGetHandleSize(bloc)));
  out += plain;
  IxelDisposeHandle(bloc);
  TEDispose(te);
  SetZoomResolution(zoom);
  return out;
}

// A styled text mark takes its runs: a first run at 24 points over a 10-point base keeps the
// big run's ascent above the baseline, in the rectangle and in the ink; a plain text keeps the
// base's.
TEST_F(DessinMarques, AStyledTextMarkKeepsItsBigRunAboveTheBaseline) {
  Partition({{67, 100, 64}});
  Initialise(72, 400, 200);
  MarqueRecord* m = Marque(staff, 0);
  m->Size = 10;
  struct Cas {
    std::string texte;
    int32_t haut;  // the rectangle's top above the anchor, at least
  };
  const std::string style = TexteAvecTailles("Dolce", {{0, 24}, {1, 10}});
  ASSERT_TRUE(IsStyledText(style.c_str()));
  ASSERT_LT(style.size(), sizeof m->zone.texte);
  LongRect simple{}, gros{};
  std::strcpy(m->zone.texte, "Dolce");
  GetRectTexteMarque(staff, m, 100, 100, &simple);
  std::memset(m->zone.texte, 0, sizeof m->zone.texte);
  std::memcpy(m->zone.texte, style.data(), style.size());
  GetRectTexteMarque(staff, m, 100, 100, &gros);
  EXPECT_LT(100 - simple.top, 12) << "a 10-point ascent";
  EXPECT_GE(100 - gros.top, 17) << "a 24-point ascent";
  EXPECT_GT(gros.right - gros.left, simple.right - simple.left);
  drawingtest::WhitePort port(400, 200);
  const int16_t zoom = SetZoomResolution(72);
  const float w = DessineTexteStyleMarque(staff, m->zone.texte, 0, m->police, m->Face, 0, 100, 100, m->Size, true);
  SetZoomResolution(zoom);
  EXPECT_NEAR(w, gros.right - gros.left, 2);
  Rect b{};
  port.Ink(Rect{0, 0, 200, 400}, &b);
  EXPECT_LE(b.top, 100 - 15) << "the big D stands above the baseline";
  EXPECT_LE(b.bottom, 104) << "nothing hangs below it";
}

TEST_F(DessinMarques, TextMarkSizesFollowTheStaff) {
  Partition({{67, 25, 0}});
  EXPECT_EQ(TailleTexteMarque(staff, 0), 9);
  EXPECT_EQ(TailleTexteMarque(staff, 14), 14);
  EXPECT_EQ(TailleTexteMarque(nullptr, 0), 0);
  (*staff)->fichier.SymbolDefaultSize = 20;
  EXPECT_EQ(TailleTexteMarque(staff, 0), 4);
}

TEST_F(DessinMarques, AnchorsByOriginAndStem) {
  Partition({{67, 60, 0}, {74, 60, 0}});
  Initialise(72, 700, 160);
  const float S = InterligneEcranPortee(staff), W = LargeurTeteEcranPortee(staff);
  const float R = static_cast<float>(YBasePortee(staff));
  const EvenementRecord* haut = Evt(staff, 0);
  ASSERT_EQ(haut->flags & EvtHampeBas, 0);
  ASSERT_NE(Evt(staff, 1)->flags & EvtHampeBas, 0);
  MarqueRecord m{};
  m.Type = 60;
  auto ancre = [&](int32_t n, uint8_t origin, int8_t yOffset, uint8_t along) {
    m.Origin = origin;
    m.YOffset = yOffset;
    m.AlongStemDirection = along;
    float x = 100, y = 50;
    GetPositionMarque(kUnitesDessin, staff, Evt(staff, n), n, &m, &x, &y);
    return std::pair{x, y};
  };
  const float L = static_cast<float>(GetLongueurHampeVue2(staff, haut, 0, false));
  // Above a stem-up note: over the stem end; tenths of a point are rounded up by half a tenth.
  EXPECT_NEAR(ancre(0, 0, 0, 0).second, 50 - L - 5.6f, 0.01);
  EXPECT_NEAR(ancre(0, 0, 0, 0).first, 100 + W / 2 + 0.5f, 0.01);
  // Above a stem-down note: over the head.
  EXPECT_NEAR(ancre(1, 0, 0, 0).second, 50 - 5.0f, 0.01);
  // Staff-relative origins do not follow the note.
  EXPECT_NEAR(ancre(0, 128, 0, 0).second, R - 5 * S - 0.6f + 0.5f, 0.01);
  EXPECT_NEAR(ancre(1, 192, 0, 0).second, R + S, 0.6);
  // Below, along the stem, on a stem-down note: above instead, and a positive offset moves down.
  const float dessus = ancre(1, 64, 0, 1).second;
  EXPECT_LT(dessus, 50);
  EXPECT_GT(ancre(1, 64, 4, 1).second, dessus);
  EXPECT_LT(ancre(0, 64, 4, 1).second, ancre(0, 64, 0, 1).second);
  // Left and right of the note.
  EXPECT_NEAR(ancre(0, 32, 0, 0).first, 100 - 7.5f, 0.01);
  EXPECT_NEAR(ancre(0, 96, 0, 0).first, 100 + W + 6.5f, 0.01);
}

TEST_F(DessinMarques, AStaccatoMovesOffTheMiddleLineOnce) {
  Partition({{71, 60, 64}, {67, 60, 64}});
  Initialise(72, 700, 160);
  // B4 stem down: the dot above the head, on the middle line's level plus half a space.
  MarqueRecord* m = Marque(staff, 0);
  const int8_t apres = m->YOffset;
  m->LockedPosition = 0;
  PlaceMarqueAuto(staff, Evt(staff, 0), 0, m);
  EXPECT_EQ(m->YOffset, apres) << "placed again, it stays";
  float x = 0, y = static_cast<float>(GetYSymboleEcran(staff, 0));
  GetPositionMarque(kUnitesVue, staff, Evt(staff, 0), 0, m, &x, &y);
  const float S = InterligneEcranPortee(staff);
  const float R = static_cast<float>(YBasePortee(staff));
  for (int i = 0; i <= 4; ++i) EXPECT_GE(std::fabs(y - (R - i * S)), S / 4) << "line " << i;
}

// An accidental left or right of a note on a line or in a space stays level with its head; one
// above the note still leaves the lines.
TEST_F(DessinMarques, AMicrotonalAccidentalBesideItsNoteKeepsTheNotesHeight) {
  Partition({{71, 1053, 32}, {72, 1201, 32}, {67, 1051, 96}, {71, 1051, 0}});
  Initialise(72, 700, 160);
  const float S = InterligneEcranPortee(staff);
  const float R = static_cast<float>(YBasePortee(staff));
  for (int32_t n = 0; n < 3; ++n) {
    MarqueRecord* m = Marque(staff, n);
    m->LockedPosition = 0;
    PlaceMarqueAuto(staff, Evt(staff, n), n, m);
    EXPECT_EQ(m->YOffset, 0) << n;
    const float yN = static_cast<float>(GetYSymboleEcran(staff, n));
    float x = 0, y = yN;
    GetPositionMarque(kUnitesVue, staff, Evt(staff, n), n, m, &x, &y);
    EXPECT_NEAR(y, yN, 0.5f) << n;
  }
  MarqueRecord* dessus = Marque(staff, 3);
  dessus->LockedPosition = 0;
  PlaceMarqueAuto(staff, Evt(staff, 3), 3, dessus);
  float x = 0, y = static_cast<float>(GetYSymboleEcran(staff, 3));
  GetPositionMarque(kUnitesVue, staff, Evt(staff, 3), 3, dessus, &x, &y);
  for (int i = 0; i <= 4; ++i) EXPECT_GE(std::fabs(y - (R - i * S)), S / 4) << "line " << i;
}

// From three ledger lines below to three above, with either stem, a staccato or tenuto above or
// below its note moves half a space once when its anchor falls within a quarter space of a staff
// line, or of a ledger position on the note's side of the staff (below it for a mark above the
// note, above it for one below), and stays put anywhere else.
TEST_F(DessinMarques, ADotOrBarLeavesTheLinesAndTheLedgerPositionsBetweenItAndItsNote) {
  std::vector<MarqueNote> notes;
  std::vector<bool> bas;
  for (int pitch : {53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84, 86, 88})
    for (int16_t kind : {int16_t{60}, int16_t{59}})
      for (uint8_t origin : {uint8_t{0}, uint8_t{64}})
        for (bool hampeBas : {false, true}) {
          notes.push_back({pitch, kind, origin, 0});
          bas.push_back(hampeBas);
        }
  Partition(notes);
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  for (size_t n = 0; n < notes.size(); ++n) {
    ev[n].stemOverride = 1;
    ev[n].flags = static_cast<uint8_t>(bas[n] ? ev[n].flags | EvtHampeBas : ev[n].flags & ~EvtHampeBas);
  }
  Initialise(72, 4000, 200);
  const float S = InterligneEcranPortee(staff);
  const float R = static_cast<float>(YBasePortee(staff));
  auto pres = [&](float y, int i) { return std::fabs(y - (R - static_cast<float>(i) * S)) < S / 4; };
  // The positions a mark at y is kept off: the five lines, and the ledger side towards its note.
  auto touche = [&](float y, float yN) {
    for (int i = -5; i <= 10; ++i) {
      const bool teste = (i >= 0 && i <= 4) || (y < yN && i < 0) || (y > yN && i > 4);
      if (teste && pres(y, i)) return true;
    }
    return false;
  };
  int deplacees = 0, horsPortee = 0;
  for (int32_t n = 0; n < static_cast<int32_t>(notes.size()); ++n) {
    ASSERT_EQ((ev[n].flags & EvtHampeBas) != 0, bas[static_cast<size_t>(n)]) << n;
    MarqueRecord* m = Marque(staff, n);
    ASSERT_NE(m, nullptr);
    m->YOffset = 0;
    m->LockedPosition = 0;
    const float yN = static_cast<float>(GetYSymboleEcran(staff, n));
    float x = 0, y0 = yN;
    GetPositionMarque(kUnitesVue, staff, Evt(staff, n), n, m, &x, &y0);
    PlaceMarqueAuto(staff, Evt(staff, n), n, m);
    float y1 = yN;
    GetPositionMarque(kUnitesVue, staff, Evt(staff, n), n, m, &x, &y1);
    const bool doit = touche(y0, yN);
    deplacees += doit ? 1 : 0;
    horsPortee += doit && !(pres(y0, 0) || pres(y0, 1) || pres(y0, 2) || pres(y0, 3) || pres(y0, 4)) ? 1 : 0;
    EXPECT_EQ(m->YOffset != 0, doit) << n << " pitch " << notes[static_cast<size_t>(n)].pitch;
    if (doit) {
      EXPECT_NEAR(std::fabs(y1 - y0), S / 2, 1.0f) << n;
    }
    EXPECT_FALSE(touche(y1, yN)) << n << " pitch " << notes[static_cast<size_t>(n)].pitch << " y " << y1;
  }
  // Every kind of case occurs: moved off a line, off a ledger position, not moved.
  EXPECT_GT(horsPortee, 4);
  EXPECT_GT(deplacees, horsPortee + 4);
  EXPECT_LT(deplacees, static_cast<int>(notes.size()) - 4);
}

// A score file's unlocked marks are placed when it is read; a locked one keeps its offset.
TEST_F(DessinMarques, MarksReadFromAFileArePlacedUnlessLocked) {
  Partition({{71, 60, 0, 0}, {71, 60, 0, 0}, {71, 49, 128}});
  Marque(staff, 1)->LockedPosition = 1;
  const std::string chemin = testing::TempDir() + "/marques_lues.mus";
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
  CloseFile();
  DocumentPartition* lu = NouvelEnregistrementDocument();
  NouvellePartition(lu);
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  const bool ok = LitFichierPartition(lu, true, false, false);
  CloseFile();
  std::remove(chemin.c_str());
  ASSERT_TRUE(ok);
  PorteeHandle s = (*lu->currentScore)->staves[0];
  // B4 stem down: the dot would sit on the fourth line.
  EXPECT_GT(Marque(s, 0)->YOffset, 0);
  EXPECT_EQ(Marque(s, 0)->LockedPosition, 0);
  EXPECT_EQ(Marque(s, 1)->YOffset, 0);
  // The fermata over the staff takes the twin of the stem-down note.
  EXPECT_EQ(Marque(s, 2)->Type, 50);
  testsupport::LiberePartitionGravee(lu);
}

TEST_F(DessinMarques, AFermataClearsAHighStemAndSitsOverTheStaffForALowNote) {
  Partition({{84, 49, 128}, {64, 49, 128}});
  Initialise(72, 700, 160);
  // Along-stem marks would turn with the stem; these stay fermatas above.
  for (int n : {0, 1}) {
    MarqueRecord* m = Marque(staff, n);
    m->AlongStemDirection = 0;
    m->LockedPosition = 0;
    PlaceMarqueAuto(staff, Evt(staff, n), n, m);
  }
  EXPECT_EQ(Marque(staff, 1)->YOffset, 0);
  EXPECT_GT(Marque(staff, 0)->YOffset, 0) << "raised over the high note";
  float x = 0, y = static_cast<float>(GetYSymboleEcran(staff, 0));
  GetPositionMarque(kUnitesVue, staff, Evt(staff, 0), 0, Marque(staff, 0), &x, &y);
  LongRect r{};
  GetRectMarque(staff, Marque(staff, 0), static_cast<int32_t>(x), static_cast<int32_t>(y), &r, nullptr);
  const float yN = static_cast<float>(GetYSymboleEcran(staff, 0));
  const float bout = (Evt(staff, 0)->flags & EvtHampeBas) ? yN : yN - GetLongueurHampeVue(staff, Evt(staff, 0), 0);
  EXPECT_LE(r.bottom, bout - InterligneEcranPortee(staff) + 1.5f);
}

// Marks find a note where its head is drawn, asked as the head asks (with the accidentals of
// the measure before it): G flat sits on G; after it, the same pitch with no accidental of its
// own and F sharp sit a step below.
TEST_F(DessinMarques, ANoteSpeltByAnEarlierAccidentalIsPlacedAtItsHead) {
  // The program's spelling, with the accidentals in force.
  CablePorteeNotes();
  struct Remet {
    ~Remet() { InstalleRappelsPorteeNotes(RappelsPorteeNotes{}); }
  } remet;
  Partition({{66, 60, 64}, {66, 60, 64}, {66, 60, 64}});
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  ev[0].notation = 3;  // flat: G flat
  ev[1].notation = 2;  // none of its own
  ev[2].notation = 1;  // sharp: F sharp
  Initialise(72, 700, 160);
  const int32_t y0 = GetYSymboleEcran(staff, 0);
  const float S = InterligneEcranPortee(staff);
  EXPECT_NEAR(GetYSymboleEcran(staff, 1), y0 + S / 2, 1.0f);
  EXPECT_NEAR(GetYSymboleEcran(staff, 2), y0 + S / 2, 1.0f);
  for (int32_t n = 0; n < 3; ++n) {
    // The head as the staff draws it: with the event's own accidental state.
    EvenementRecord copie = ev[n];
    int8_t octet = 0;
    const int32_t tete = (*staff)->ops.positionEcran(staff, GetDebutEvenement(staff, n), n, &copie, &octet);
    EXPECT_EQ(GetYSymboleEcran(staff, n), tete) << n;
  }
}

// A key batch answers the heights and stems of notes as without it, asked once or twice.
TEST_F(DessinMarques, AKeyBatchAnswersHeightsAndStemsAsWithoutIt) {
  Partition({{60, 60, 64}, {64, 60, 64}, {67, 60, 64}});
  Initialise(72, 700, 160);
  std::vector<int32_t> y, hampe;
  for (int32_t n = 0; n < 3; ++n) {
    y.push_back(GetYSymboleEcran(staff, n));
    hampe.push_back(GetLongueurHampeVue(staff, Evt(staff, n), n));
  }
  EXPECT_GT(y[0], y[2]);
  const LotArmures lot;
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t n = 0; n < 3; ++n) {
      EXPECT_EQ(GetYSymboleEcran(staff, n), y[static_cast<size_t>(n)]) << n << " pass " << pass;
      EXPECT_EQ(GetLongueurHampeVue(staff, Evt(staff, n), n), hampe[static_cast<size_t>(n)]) << n << " pass " << pass;
    }
}

// Walking measures in turn inside a key batch, across a key change, a clef change and a
// shorter measure, answers every note's height, stem and step as without the batch, in order,
// again, backwards, and back and forth.
TEST_F(DessinMarques, AKeyBatchWalkAcrossKeyClefAndMeterChangesAnswersAsWithoutIt) {
  std::vector<MarqueNote> notes;
  for (int i = 0; i < 20; ++i) notes.push_back({i % 2 == 0 ? 66 : 53 + i, 60, 0});
  Partition(notes);
  PartitionHandle score = doc->currentScore;
  ArmureRecord re{};
  // Five flats: the F sharp of the first measure is a G flat from the second on.
  InitArmure(12, 1, &re);
  SetReglagePorteeMesure(staff, 1, &re, nullptr, ReglageArmure, 0, -1);
  ClefRecord fa{};
  InitClefDefaut(&fa);
  CalcPositionClef(ClefFa, &fa);
  SetReglagePorteeMesure(staff, 2, nullptr, &fa, ReglageClef, 0, -1);
  SetSignatureMesure(score, 3, 3, 4);
  SetSignatureMesure(score, 4, 4, 4);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  Initialise(72, 1400, 200);
  const int32_t nb = (*staff)->eventCount;
  ASSERT_EQ(nb, 20);
  std::vector<int32_t> y, hampe, pas;
  for (int32_t n = 0; n < nb; ++n) {
    y.push_back(GetYSymboleEcran(staff, n));
    hampe.push_back(GetLongueurHampeVue(staff, Evt(staff, n), n));
    pas.push_back(GetDegreNoteSelonArmure(staff, Evt(staff, n), GetDebutEvenement(staff, n)));
  }
  // The key, the clef and the shorter measure each change what the notes answer.
  EXPECT_NE(pas[0], pas[4]);
  EXPECT_NE(y[4], y[8]);
  EXPECT_NE(GetTempsDebutMesure(score, 4) - GetTempsDebutMesure(score, 3),
            GetTempsDebutMesure(score, 5) - GetTempsDebutMesure(score, 4));
  std::vector<int32_t> ordre;
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t n = 0; n < nb; ++n) ordre.push_back(n);
  for (int32_t n = nb - 1; n >= 0; --n) ordre.push_back(n);
  for (int32_t n : {0, 7, 8, 19, 12, 13, 3}) ordre.push_back(n);
  // Back and forth across the key and clef changes.
  for (int32_t n : {3, 8, 4, 9, 0, 16, 12, 8, 4, 19, 0, 8}) ordre.push_back(n);
  const LotArmures lot;
  for (int32_t n : ordre) {
    const size_t k = static_cast<size_t>(n);
    EXPECT_EQ(GetYSymboleEcran(staff, n), y[k]) << n;
    EXPECT_EQ(GetLongueurHampeVue(staff, Evt(staff, n), n), hampe[k]) << n;
    EXPECT_EQ(GetDegreNoteSelonArmure(staff, Evt(staff, n), GetDebutEvenement(staff, n)), pas[k]) << n;
  }
}

// Marks that follow the stem without a twin, and the marks placed below or above the staff, as
// the default mark table gives them, on stem-up and stem-down notes of two staves: each one's
// placed rectangle lies inside its own staff's band, and a mark turned above a stem-down note
// clears the head.
TEST_F(DessinMarques, MarksStayInTheirStaffAndClearAStemDownHead) {
  InitMarquesDefaut();
  std::vector<MarqueNote> notes;
  for (int16_t k = 1; k <= 112; ++k) {
    if (k == 11 || k == 47 || k == 48 || (k >= 77 && k <= 82) || EstMarqueTexteOuGraphique(k) || k == 110) continue;
    const PlacementMarque& p = ReglagesGeneraux().Marques[k];
    if (!((p.MarkStem != 0 && !EstMarqueAvecJumeau(k)) || (p.MarkOrigine & 0x80) != 0)) continue;
    for (int pitch : {67, 71}) notes.push_back({pitch, k, p.MarkOrigine, static_cast<int8_t>(p.MarkStem)});
  }
  ASSERT_GT(notes.size(), 8u);
  const size_t parPortee = notes.size();
  notes.insert(notes.end(), notes.begin(), notes.end());
  Partition(notes, 2);
  Initialise(72, 1300, 400);
  int bas = 0;
  for (PorteeHandle s : portees) {
    const float S = InterligneEcranPortee(s);
    for (int32_t i = 0; i < static_cast<int32_t>(parPortee); ++i) {
      const MarqueRecord* m = Marque(s, i);
      ASSERT_NE(m, nullptr);
      float x = static_cast<float>(GetXEvenement(s, i)), y = static_cast<float>(GetYSymboleEcran(s, i));
      const float yN = y;
      GetPositionMarque(kUnitesVue, s, Evt(s, i), i, m, &x, &y);
      LongRect r{};
      GetRectMarque(s, m, static_cast<int32_t>(x), static_cast<int32_t>(y), &r, nullptr);
      const bool hampeBas = (Evt(s, i)->flags & EvtHampeBas) != 0;
      bas += hampeBas;
      EXPECT_GE(r.top, (*s)->frame.top) << "kind " << m->Type << " origin " << int(m->Origin) << " stem down " << hampeBas;
      EXPECT_LE(r.bottom, (*s)->frame.bottom) << "kind " << m->Type << " origin " << int(m->Origin) << " stem down " << hampeBas;
      if (hampeBas && m->AlongStemDirection && m->Origin == 64) {
        EXPECT_LE(r.bottom, yN - S / 2) << "kind " << m->Type << " over the head";
      }
    }
  }
  EXPECT_GT(bas, 4) << "stem-down notes are in the table";
}

TEST_F(DessinMarques, NewMarksAreLockedOrPlacedAndScaledToTheStaff) {
  Partition({{67, 94, 0}, {71, 52, 64}});
  Initialise(72, 700, 160);
  // An accent above the note: offset 1 on a 6-point staff, locked.
  MarqueRecord* accent = Marque(staff, 0);
  EXPECT_EQ(accent->YOffset, 1);
  EXPECT_EQ(accent->LockedPosition, 1);
  MarqueRecord* tremolo = Marque(staff, 1);
  EXPECT_EQ(tremolo->XOffset, -5);
  EXPECT_EQ(tremolo->YOffset, 13);
  // On a staff of 9-point spacing the tremolo's offset grows to 19; on 4 points an accent
  // rounds to 0 and is placed instead.
  InitialiseEspacement(9.0f);
  MarqueRecord t{};
  t.Type = 52;
  t.Origin = 64;
  InitDecalagesMarque(staff, Evt(staff, 1), &t);
  EXPECT_EQ(t.YOffset, 19);
  InitialiseEspacement(4.0f);
  MarqueRecord a{};
  a.Type = 94;
  InitMarque(staff, Evt(staff, 0), 0, &a);
  EXPECT_EQ(a.LockedPosition, 0);
}

TEST_F(DessinMarques, TheMarksExtentIsZeroWithoutMarks) {
  Partition({{67, 60, 64}, {69, 60, 64}});
  Initialise(72, 700, 160);
  SupprimeToutesMarquesSymbole(staff, 1);
  int32_t haut = 5, bas = 5;
  GetEtendueMarquesSymbole(staff, 1, &haut, &bas);
  EXPECT_EQ(haut, 0);
  EXPECT_EQ(bas, 0);
  GetEtendueMarquesSymbole(staff, 0, &haut, &bas);
  EXPECT_GT(bas, 0) << "a staccato below its note";
}

// The centre of the ink that event n's marks add to the drawn view (their notes drawn alone
// otherwise), in view units of the 72 dpi scrolled view.
PointPartition CentreEncre(const testsupport::Image& avec, const testsupport::Image& sans) {
  int64_t sx = 0, sy = 0, n = 0;
  for (int y = 0; y < avec.height; ++y)
    for (int x = 0; x < avec.width; ++x)
      if (avec.At(x, y) != sans.At(x, y)) {
        sx += x;
        sy += y;
        ++n;
      }
  return n > 0 ? PointPartition{static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n)} : PointPartition{-1, -1};
}

// A click on the ink of each drawn mark finds that mark of that note, and a click beside the
// staff finds none.
TEST_F(DessinMarques, TheMarkUnderThePointIsTheOneDrawnThere) {
  Partition({{71, 60, 0, 0}, {67, 94, 64, 0}, {84, 49, 128, 0}, {67, 31, 128, 0}, {64, 25, 0, 0}});
  GetObjetSymbole(staff, 3)->extensionTrille = 3;
  const testsupport::Image tout = Dessine(72);
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    const int16_t kind = Marque(staff, n)->Type;
    Marque(staff, n)->Type = 0;
    const testsupport::Image sans = Dessine(72);
    Marque(staff, n)->Type = kind;
    PointPartition p = CentreEncre(tout, sans);
    ASSERT_GE(p.x, 0) << "no ink for the mark of note " << n;
    PointPartition score{};
    ASSERT_TRUE(WindowXToScoreX(doc, PackePointFenetre(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)), &score));
    p.x = score.x;
    int16_t m = -1, poignee = -1;
    bool tablature = true;
    EXPECT_EQ(TrouveMarqueAuPoint(nullptr, staff, p, -1, &m, nullptr, nullptr, &poignee, &tablature), n)
        << "at " << p.x << ", " << p.y;
    EXPECT_EQ(m, 0);
    EXPECT_FALSE(tablature);
  }
  EXPECT_EQ(TrouveMarqueAuPoint(nullptr, staff, PointPartition{5, 5}, -1, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

// A trill of four waves reaches 5 x 6.5 + 14 points right of its anchor; its last 16 points
// are the extension handle.
TEST_F(DessinMarques, ATrillsRightBandIsItsExtensionHandle) {
  Partition({{67, 31, 128, 0}});
  Initialise(72, 700, 160);
  GetObjetSymbole(staff, 0)->extensionTrille = 4;
  const ObjetPortee* o = GetObjetSymbole(staff, 0);
  LongRect r{};
  GetRectMarque(staff, Marque(staff, 0), 100, 50, &r, o);
  EXPECT_NEAR(r.right - 100, PointsToViewUnits(doc->currentScore, 14) + 5 * 6.5, 1);
  struct Cas {
    int32_t x;
    bool hit;
    int16_t handle;
  };
  for (const Cas c : {Cas{r.right - 2, true, 1}, Cas{r.right - 15, true, 1}, Cas{r.left + 2, true, 0},
                      Cas{r.right + 3, false, 0}}) {
    int16_t poignee = -1;
    EXPECT_EQ(TesteClicMarque(nullptr, staff, 0, false, PointPartition{c.x, 46}, o, Marque(staff, 0), 100, 50, nullptr,
                              nullptr, &poignee),
              c.hit)
        << c.x;
    if (c.hit) {
      EXPECT_EQ(poignee, c.handle) << c.x;
    }
  }
}

// A mark after a kind-0 mark is never found; a hidden mark only while hidden marks show.
TEST_F(DessinMarques, MarksAfterAnEmptyKindOrHiddenAreNotFound) {
  Partition({{67, 60, 64, 0}, {71, 60, 64, 0}});
  Initialise(72, 700, 160);
  ASSERT_GE(AjouteMarqueEvenement(staff, 0, 59, 0, 0, 0, false), 1);
  auto trouve = [&](int32_t n, int16_t k) {
    float x = static_cast<float>(GetXEvenement(staff, n)), y = static_cast<float>(GetYSymboleEcran(staff, n));
    GetPositionMarque(kUnitesVue, staff, Evt(staff, n), n, Marque(staff, n, k), &x, &y);
    int16_t m = -1;
    const int32_t e = TrouveMarqueAuPoint(nullptr, staff, PointPartition{static_cast<int32_t>(x), static_cast<int32_t>(y)},
                                          -1, &m, nullptr, nullptr, nullptr, nullptr);
    return e == n && m == k;
  };
  EXPECT_TRUE(trouve(0, 1));
  Marque(staff, 0, 0)->Type = 0;
  EXPECT_FALSE(trouve(0, 1)) << "behind a kind-0 mark";
  Marque(staff, 1)->IsInvisible = 1;
  (*doc->currentScore)->viewKind = 2;
  EXPECT_FALSE(trouve(1, 0));
  (*doc->currentScore)->viewKind = 0;
  EXPECT_TRUE(trouve(1, 0)) << "hidden marks shown in view mode 0";
}

TEST_F(DessinMarques, SizeDragsAndTheMarkMenu) {
  EXPECT_EQ(LongueurArpegeGlissee(-20), 0) << "dragged above its start";
  EXPECT_EQ(LongueurArpegeGlissee(15), 2);
  EXPECT_EQ(ExtensionTrilleGlissee(-3), 0);
  EXPECT_EQ(ExtensionTrilleGlissee(13.5f), 2);
  EXPECT_FLOAT_EQ(EchelleImageGlissee(0, 30, 1), 1e-8f) << "never 0";
  EXPECT_FLOAT_EQ(EchelleImageGlissee(90, 30, 1), 2.0f);
  EXPECT_FLOAT_EQ(EchelleImageGlissee(10, 0, 0.5f), 0.5f) << "a picture of no height keeps its scale";
  Partition({{67, 99, 64, 0}});
  struct Cas {
    int16_t item;
    int16_t rotation;
  };
  for (const Cas c : {Cas{6, -90}, Cas{4, 90}, Cas{5, 180}, Cas{3, 0}}) {
    EXPECT_TRUE(AppliqueMenuMarque(staff, 0, 0, c.item));
    EXPECT_EQ(Marque(staff, 0)->Rotation, c.rotation) << "item " << c.item;
  }
  EXPECT_TRUE(AppliqueMenuMarque(staff, 0, 0, 8));
  EXPECT_EQ(Marque(staff, 0)->IsInvisible, 1);
  EXPECT_FALSE(AppliqueMenuMarque(staff, 0, 0, 7));
  EXPECT_FALSE(AppliqueMenuMarque(staff, 0, 3, 8)) << "no such mark";
}

// A press on a mark and a drag: the offsets follow the pointer, in points, up raising the
// mark (down for an along-stem mark on a stem-down note), held to -127..127; the mark is then
// locked.
TEST_F(DessinMarques, ADraggedMarkTakesThePointersMoveAsItsOffsets) {
  Partition({{67, 60, 64, 0}, {71, 60, 64, 1}, {67, 60, 64, 0}});
  Initialise(72, 700, 160);
  struct Cas {
    int32_t n;
    int8_t start;
    int16_t dy;
    int8_t expected;
  };
  for (const Cas c : {Cas{0, 0, -10, 10}, Cas{1, 0, -10, -10}, Cas{2, 120, -20, 127}, Cas{2, -120, 20, -127}}) {
    MarqueRecord* m = Marque(staff, c.n);
    m->YOffset = c.start;
    m->XOffset = 0;
    m->LockedPosition = 0;
    Point depart{};
    int16_t page = 0;
    if (!ScorePointToWindow(doc, PointPartition{0, 0}, &depart, &page)) GetMouse(&depart);
    const Point chemin[] = {depart, Point{static_cast<int16_t>(depart.v + c.dy), static_cast<int16_t>(depart.h + 3)}};
    SetSuiviSouris(chemin, 2);
    ClicMarque(doc, staff, c.n, 0, PointPartition{0, 0}, 0, false);
    SetSuiviSouris(nullptr, 0);
    EXPECT_EQ(Marque(staff, c.n)->YOffset, c.expected) << "note " << c.n;
    EXPECT_EQ(Marque(staff, c.n)->XOffset, c.n == 1 ? -3 : 3) << "note " << c.n;
    EXPECT_EQ(Marque(staff, c.n)->LockedPosition, 1);
  }
}

// The rotation handle of a text mark: the pointer turned a quarter turn anticlockwise around
// the mark's rectangle gives 90; a turn back to where it started leaves the angle unchanged.
TEST_F(DessinMarques, TurningATextMarksHandleWritesItsRotation) {
  Partition({{67, 99, 64, 0}});
  Initialise(72, 700, 160);
  std::strcpy(Marque(staff, 0)->zone.texte, "dolce");
  int32_t ax = 0, ay = 0;
  float fx = static_cast<float>(GetXEvenement(staff, 0)), fy = static_cast<float>(GetYSymboleEcran(staff, 0));
  ASSERT_TRUE(PositionMarqueEvenement(kUnitesVue, staff, Evt(staff, 0), 0, 0, fx, fy, false, &fx, &fy,
                                      Evt(staff, 0)->objectSlot));
  ax = static_cast<int32_t>(fx);
  ay = static_cast<int32_t>(fy);
  LongRect r{};
  GetRectMarque(staff, Marque(staff, 0), ax, ay, &r, GetObjetSymbole(staff, 0));
  Rect cadre{};
  ASSERT_TRUE(GetSymbolRect(doc, &r, &cadre));
  const int16_t ch = static_cast<int16_t>((cadre.left + cadre.right) / 2), cv = static_cast<int16_t>((cadre.top + cadre.bottom) / 2);
  const Point droite{cv, static_cast<int16_t>(ch + 30)}, haut{static_cast<int16_t>(cv - 30), ch};
  // The press is where the pointer is when the handle is taken.
  auto presse = [](Point local) {
    LocalToGlobal(&local);
    UpdatePlatformInputState(0, local, 1);
  };
  const Point quart[] = {droite, haut};
  presse(droite);
  SetSuiviSouris(quart, 2);
  TourneMarque(doc, staff, 0, 0, false);
  SetSuiviSouris(nullptr, 0);
  EXPECT_EQ(Marque(staff, 0)->Rotation, 90);
  const Point retour[] = {haut, droite, haut};
  presse(haut);
  SetSuiviSouris(retour, 3);
  TourneMarque(doc, staff, 0, 0, false);
  SetSuiviSouris(nullptr, 0);
  UpdatePlatformInputState(0, Point{}, 0);
  EXPECT_EQ(Marque(staff, 0)->Rotation, 90) << "turned away and back";
}

// A zoom lays the score out again before the headers' width is taken: the first picture at the
// new zoom is the one every later redraw gives, both ways between 100 % and 200 %.
TEST_F(DessinMarques, FirstRedrawAfterAZoomIsTheSettledOne) {
  std::vector<MarqueNote> notes;
  for (int16_t k : {13, 20, 40, 60, 94, 103}) {
    notes.push_back({67, k, 64});
    notes.push_back({71, k, 128});
  }
  Partition(notes, 3);
  Dessine(72, 1100, 480);
  for (int16_t zoom : {144, 72}) {
    SCOPED_TRACE(zoom);
    SetViewZoom(doc->currentScore, zoom);
    const int16_t w = static_cast<int16_t>(1100 * zoom / 72), h = static_cast<int16_t>(480 * zoom / 72);
    doc->rectVue = Rect{0, 0, h, w};
    PlacePorteesVueDefilee(doc);
    const int16_t entetes = (*doc->currentScore)->widestHeader;
    const Rect tout{0, 0, h, w};
    drawingtest::WhitePort premier(w, h), second(w, h);
    DrawScoreView(doc, premier.get(), &tout);
    RecalculePortees(doc->currentScore);
    EXPECT_EQ((*doc->currentScore)->widestHeader, entetes);
    DrawScoreView(doc, second.get(), &tout);
    const testsupport::Image a = testsupport::ImageOf32(premier->drawBase, w, h, premier->rowBytes);
    const testsupport::Image b = testsupport::ImageOf32(second->drawBase, w, h, second->rowBytes);
    int32_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
