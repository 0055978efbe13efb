// The compact mixer: its size for a row count, its rows' rectangles, its 16-LED meters with
// their fall, the knob values it shows and writes, the wheel and the measure counter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

std::string R(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// The window's height for the rows, the header and the title strip; the items' places.
TEST(PaletteMixageDisposition, TheWindowIs178WideAndGrowsThirteenPixelsARow) {
  const DispositionMixage sans = CalculeDispositionMixage(10, 20, false);
  EXPECT_EQ(sans.largeur, 178);
  EXPECT_EQ(sans.hauteur, 166);
  EXPECT_EQ(R(sans.entete), "0,0,178,20");
  EXPECT_EQ(R(sans.lignes), "0,20,178,166");
  const DispositionMixage avec = CalculeDispositionMixage(10, 20, true);
  EXPECT_EQ(R(avec.titre), "0,0,178,10");
  EXPECT_EQ(avec.hauteur, 186);
  EXPECT_EQ(R(avec.lignes), "0,30,178,186");
  EXPECT_EQ(CalculeDispositionMixage(0, 14, false).hauteur, 30) << "no row: the header and the bar";
  EXPECT_EQ(CalculeDispositionMixage(-3, 14, false).hauteur, 30);
  // Row 2 of an item at (5, 40): name, knobs, each meter's first LED; the bar at the bottom.
  const Rect item{40, 5, 120, 183};
  const LigneMixage l = RectsLigneMixage(&item, 2);
  EXPECT_EQ(R(l.nom), "5,66,53,79");
  EXPECT_EQ(R(l.volume), "53,66,66,79");
  EXPECT_EQ(R(l.pan), "66,66,79,79");
  EXPECT_EQ(R(l.gauche), "127,67,129,78");
  EXPECT_EQ(R(l.droite), "133,67,135,78");
  EXPECT_EQ(R(BarreVolumeMixage(&item)), "9,112,179,116");
}

// The LED colours: a ramp from green to yellow over the first 13, then towards red.
TEST(PaletteMixageLeds, LevelsLightSixteenthsOf241AndTheColoursRampToRed) {
  const struct {
    int32_t level;
    int16_t lit;
  } cas[] = {{0, 0}, {15, 0}, {16, 1}, {120, 7}, {240, 15}, {241, 16}, {1000, 16}, {-5, 0}};
  for (const auto& c : cas) EXPECT_EQ(LedsAllumeesMixage(c.level), c.lit) << c.level;
  const struct {
    int16_t i;
    uint16_t r, g;
  } couleurs[] = {{0, 0, 65535}, {1, 5000, 65535}, {12, 60000, 65535}, {13, 60000, 45535}, {14, 60000, 25535},
                  {15, 60000, 5535}};
  for (const auto& c : couleurs) {
    const RGBColor rgb = CouleurLedMixage(c.i);
    EXPECT_EQ(rgb.red, c.r) << c.i;
    EXPECT_EQ(rgb.green, c.g) << c.i;
    EXPECT_EQ(rgb.blue, 0) << c.i;
  }
}

// A higher level is taken at once; a lower one falls at most 4 a tick, so 200 goes dark in
// 50 ticks; unchanged levels only store the tick; a clock gone back counts one tick.
TEST(PaletteMixageLeds, AMeterFallsFourATickAndRisesAtOnce) {
  VumetresMixage m{};
  int16_t lit[2] = {-1, -1};
  const int32_t haut[4] = {200, 241, 0, 0};
  ASSERT_TRUE(MetAJourVumetresMixage(&m, haut, 1000, lit));
  EXPECT_EQ(lit[0], 13);
  EXPECT_EQ(lit[1], 16);
  const int32_t rien[4] = {0, 0, 0, 0};
  int32_t tick = 1000;
  int32_t noir = -1, zero = -1;
  for (int n = 1; n <= 80 && (m.niveaux[0] > 0 || m.niveaux[1] > 0); ++n) {
    ASSERT_TRUE(MetAJourVumetresMixage(&m, rien, ++tick, lit));
    EXPECT_EQ(m.niveaux[0], std::max(0, 200 - 4 * n));
    EXPECT_EQ(m.niveaux[1], std::max(0, 241 - 4 * n));
    if (lit[0] == 0 && noir < 0) noir = n;
    if (m.niveaux[0] == 0 && zero < 0) zero = n;
  }
  EXPECT_EQ(zero, 50) << "200 is at 0 after 50 ticks";
  EXPECT_EQ(noir, 47) << "below 16 the LEDs are out";
  EXPECT_EQ(tick - 1000, 61);
  EXPECT_FALSE(MetAJourVumetresMixage(&m, rien, tick + 30, lit)) << "unchanged";
  EXPECT_EQ(m.tick, tick + 30);
  // A big step after a pause falls at once by 4 a tick passed.
  const int32_t moyen[4] = {100, 100, 7, 9};
  ASSERT_TRUE(MetAJourVumetresMixage(&m, moyen, tick + 31, lit));
  const int32_t bas[4] = {10, 90, 7, 9};
  ASSERT_TRUE(MetAJourVumetresMixage(&m, bas, tick + 41, lit));
  EXPECT_EQ(m.niveaux[0], 60);
  EXPECT_EQ(m.niveaux[1], 90) << "not below the new level";
  // The clock went back: one tick.
  ASSERT_TRUE(MetAJourVumetresMixage(&m, rien, tick, lit));
  EXPECT_EQ(m.niveaux[0], 56);
}

class PaletteMixageTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    testsupport::SortieSyntheMuette();
    EnregistrePalettes();
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    FermePaletteId(6008, false);
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  PartitionHandle Score() const { return d->currentScore; }
  void Instruments(int16_t n) {
    if ((*Score())->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*Score())->instruments));
    (*Score())->instruments = n > 0 ? reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(n * sizeof(InstrumentRecord)), FourCC("T068")))
                                    : nullptr;
    (*Score())->instrumentCount = n;
  }
  DialogPtr Fenetre() const { return TrouvePalette(6008)->Fenetre; }
  void Rafraichit() const {
    PaletteRecord* p = TrouvePalette(6008);
    p->ProcDessine(p->Fenetre);
  }
  // The centre of a row's knob in the window.
  Point Centre(int16_t row, int16_t kind) const {
    Rect item{};
    GetDialogItemRect(Fenetre(), 2, &item);
    const LigneMixage l = RectsLigneMixage(&item, row);
    const Rect& k = kind == kMixagePan ? l.pan : l.volume;
    return Point{static_cast<int16_t>((k.top + k.bottom) / 2), static_cast<int16_t>((k.left + k.right) / 2)};
  }
};

// The mixer opens on the front document with a row per mixer staff and the window's size;
// it lays itself out again when the staves change.
TEST_F(PaletteMixageTest, ItOpensOnTheFrontDocumentWithARowPerMixerStaff) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  OuvrePaletteId(6008);
  ASSERT_TRUE(IsPaletteOuverte(6008));
  EXPECT_EQ(GetDocumentMixage(), d);
  int16_t n = 0;
  for (int16_t i = 0; i < (*Score())->staffCount; ++i) n += EstPorteeDansMixeur((*Score())->staves[i]) ? 1 : 0;
  ASSERT_GE(n, 2);
  EXPECT_EQ(GetLignesMixage(), n);
  Rect entete{};
  GetDialogItemRect(Fenetre(), 3, &entete);
  const Rect& port = Fenetre()->window.port.portRect;
  EXPECT_EQ(port.right - port.left, 178);
  EXPECT_EQ(port.bottom - port.top, CalculeDispositionMixage(n, static_cast<int16_t>(entete.bottom - entete.top),
                                                             IsItemVisible(Fenetre(), 1)).hauteur);
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  Rafraichit();
  EXPECT_EQ(GetLignesMixage(), n + 1);
  PorteeHandle p = nullptr;
  EXPECT_EQ(LigneMixageSousPoint(&Fenetre()->window, Centre(1, kMixagePan), &p), 1);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(LigneMixageSousPoint(&Fenetre()->window, Point{static_cast<int16_t>(entete.top + 2), 60}, &p), -1);
  EXPECT_EQ(p, nullptr);
  // A staff replaced by another (the same count): the wheel reaches the new staff, never the
  // freed one.
  const int16_t nb = (*Score())->staffCount;
  SupprimePortee(Score(), 0, 0);
  PorteeHandle nouvelle = AjoutePorteeVisible(Score(), 0, 0);
  ASSERT_NE(nouvelle, nullptr);
  ASSERT_EQ((*Score())->staffCount, nb);
  (*nouvelle)->volume = 50;
  (*nouvelle)->instrumentIndex = -1;
  PorteeHandle derniere = nullptr;
  const int16_t ligne = static_cast<int16_t>(GetLignesMixage() - 1);
  EXPECT_TRUE(MoletteMixagePoint(&Fenetre()->window, Centre(ligne, kMixageVolume), -5));
  EXPECT_EQ(LigneMixageSousPoint(&Fenetre()->window, Centre(ligne, kMixageVolume), &derniere), ligne);
  EXPECT_EQ(derniere, nouvelle);
  EXPECT_EQ((*nouvelle)->volume, 45);
  FermePaletteId(6008, false);
  EXPECT_EQ(GetDocumentMixage(), nullptr);
  EXPECT_EQ(GetLignesMixage(), 0);
}

// A meter's new level draws only the LEDs that change: an LED lit before and after keeps
// what stands in the window, the newly lit ones take their colours; a row drawn again draws
// every LED.
TEST_F(PaletteMixageTest, AMeterDrawsOnlyTheLedsThatChange) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  OuvrePaletteId(6008);
  ASSERT_GE(GetLignesMixage(), 2);
  WindowPtr w = &Fenetre()->window;
  RedessineItemPalette(6008, 2);
  Rect item{};
  GetDialogItemRect(Fenetre(), 2, &item);
  const LigneMixage l = RectsLigneMixage(&item, 0);
  auto led = [&](int16_t m, int16_t i) {
    Rect r = m == 0 ? l.gauche : l.droite;
    OffsetRect(&r, static_cast<int16_t>(m == 0 ? -3 * i : 3 * i), 0);
    return r;
  };
  auto pixel = [&](int16_t m, int16_t i) {
    const Rect r = led(m, i);
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&w->port);
    RGBColor c{};
    GetCPixel(r.left, static_cast<int16_t>((r.top + r.bottom) / 2), &c);
    SetPort(avant);
    return std::to_string(c.red >> 8) + "," + std::to_string(c.green >> 8) + "," + std::to_string(c.blue >> 8);
  };
  auto couleur = [](int16_t i) {
    const RGBColor c = CouleurLedMixage(i);
    return std::to_string(c.red >> 8) + "," + std::to_string(c.green >> 8) + "," + std::to_string(c.blue >> 8);
  };
  const std::string noir = "0,0,0", marque = "0,0,255";
  DessineVumetresMixage(w, 0, 120, 0, 0, 0);
  ASSERT_EQ(LedsAllumeesMixage(120), 7);
  for (int16_t i = 0; i < 16; ++i) EXPECT_EQ(pixel(0, i), i < 7 ? couleur(i) : noir) << "LED " << i;
  // A mark over LED 0, lit before and after the next level.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&w->port);
  const RGBColor bleu{0, 0, 0xffff};
  RGBForeColor(&bleu);
  const Rect zero = led(0, 0);
  PaintRect(&zero);
  ForeColor(kBlackColor);
  SetPort(avant);
  DessineVumetresMixage(w, 0, 241, 0, 0, 0);
  EXPECT_EQ(pixel(0, 0), marque) << "unchanged, not drawn";
  for (int16_t i = 1; i < 16; ++i) EXPECT_EQ(pixel(0, i), couleur(i)) << "LED " << i;
  for (int16_t i = 0; i < 16; ++i) EXPECT_EQ(pixel(1, i), noir) << "right LED " << i;
  RedessineItemPalette(6008, 2);
  EXPECT_EQ(pixel(0, 0), couleur(0)) << "the row drawn again";
  EXPECT_EQ(pixel(0, 15), couleur(15));
  FermePaletteId(6008, false);
}

// The knobs show the instrument's fixed value, the defaults, 64 without instruments, or an
// audio-track staff's own copy; a knob's write reaches the instrument and the staff's copy.
TEST_F(PaletteMixageTest, TheKnobsShowAndWriteTheValueInForce) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  PorteeHandle a = (*Score())->staves[0], b = (*Score())->staves[1];
  Instruments(0);
  EXPECT_EQ(ValeurKnobMixage(a, kMixageVolume), 64);
  EXPECT_EQ(ValeurKnobMixage(a, kMixagePan), 64);
  Instruments(2);
  (*a)->instrumentIndex = 1;
  (*b)->instrumentIndex = -1;
  EXPECT_EQ(ValeurKnobMixage(a, kMixageVolume), 127);
  EXPECT_EQ(ValeurKnobMixage(a, kMixagePan), 64);
  EcritKnobMixage(a, kMixageVolume, 200);
  EcritKnobMixage(a, kMixagePan, 30);
  EXPECT_EQ((*Score())->instruments[1].IsVolume, 1);
  EXPECT_EQ((*Score())->instruments[1].Volume, 127);
  EXPECT_EQ((*Score())->instruments[1].Panning, 30);
  EXPECT_EQ((*a)->volume, 127);
  EXPECT_EQ((*a)->pan, 30);
  EXPECT_EQ(ValeurKnobMixage(a, kMixagePan), 30);
  EcritKnobMixage(b, kMixageVolume, 40);
  EXPECT_EQ((*b)->volume, 40) << "without an instrument only the staff's copy";
  EXPECT_EQ(ValeurKnobMixage(b, kMixageVolume), 127);
  (*b)->kind = 10;
  EXPECT_EQ(ValeurKnobMixage(b, kMixageVolume), 40) << "an audio track reads its own copy";
  (*b)->kind = 0;
}

// The wheel over a row's knob moves the instrument's value and the staff's own apart, each
// held to 0..127; over no row the general volume; the event is never taken.
TEST_F(PaletteMixageTest, TheWheelMovesTheInstrumentAndTheStaffApart) {
  Instruments(1);
  PorteeHandle a = (*Score())->staves[0];
  (*a)->instrumentIndex = 0;
  (*Score())->instruments[0].Volume = 100;
  (*Score())->instruments[0].IsVolume = 0;
  (*a)->volume = 20;
  OuvrePaletteId(6008);
  ASSERT_GE(GetLignesMixage(), 1);
  WindowPtr w = &Fenetre()->window;
  EXPECT_TRUE(MoletteMixagePoint(w, Centre(0, kMixageVolume), 10));
  EXPECT_EQ((*Score())->instruments[0].Volume, 110);
  EXPECT_EQ((*Score())->instruments[0].IsVolume, 1);
  EXPECT_EQ((*a)->volume, 30);
  EXPECT_TRUE(MoletteMixagePoint(w, Centre(0, kMixageVolume), 25));
  EXPECT_EQ((*Score())->instruments[0].Volume, 127);
  EXPECT_EQ((*a)->volume, 55);
  EXPECT_TRUE(MoletteMixagePoint(w, Centre(0, kMixageVolume), -100));
  EXPECT_EQ((*Score())->instruments[0].Volume, 27);
  EXPECT_EQ((*a)->volume, 0);
  (*a)->pan = 64;
  EXPECT_TRUE(MoletteMixagePoint(w, Centre(0, kMixagePan), 70));
  EXPECT_EQ((*a)->pan, 127);
  EXPECT_EQ((*Score())->instruments[0].IsPanning, 1);
  // Beside the knobs in a row: nothing; no delta: nothing.
  Point nom = Centre(0, kMixageVolume);
  nom.h = static_cast<int16_t>(nom.h - 30);
  EXPECT_FALSE(MoletteMixagePoint(w, nom, 5));
  EXPECT_FALSE(MoletteMixagePoint(w, Centre(0, kMixageVolume), 0));
  EXPECT_EQ((*a)->volume, 0);
  // Below the rows: the general volume.
  Rect item{};
  GetDialogItemRect(Fenetre(), 2, &item);
  const Point bas{static_cast<int16_t>(item.bottom - 6), 90};
  AppliqueVolumeBouton(d, 100);
  EXPECT_TRUE(MoletteMixagePoint(w, bas, 40));
  EXPECT_EQ(GetVolumeGeneral(d), 127);
  EXPECT_TRUE(MoletteMixagePoint(w, bas, -27));
  EXPECT_EQ(GetVolumeGeneral(d), 100);
}

// The counter shows nothing while the score does not play, and "m/N" from measure 1 while it
// does.
TEST_F(PaletteMixageTest, TheCounterShowsTheMeasurePlayedOnlyWhilePlaying) {
  char texte[16];
  TexteCompteurMixage(12, 40, texte, sizeof texte);
  EXPECT_STREQ(texte, "12/40");
  OuvrePaletteId(6008);
  Rafraichit();
  EXPECT_EQ(GetMesureMontreeMixage(), 0);
  ExecuteItemPalette(6001, 2);
  ASSERT_EQ(GetPartitionJouee(), Score());
  Rafraichit();
  EXPECT_EQ(GetMesureMontreeMixage(), 1);
  StoppeLecture(0, 0);
  Rafraichit();
  EXPECT_EQ(GetMesureMontreeMixage(), 0);
}

}  // namespace
