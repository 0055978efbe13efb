// The mixing console: the mix values in force and their one writer, the open consoles'
// table, the view switches of the state file, the strip layout and the background file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/TexteAide.h"
#include "app/palettes/TranchesMixeur.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/StylesTexte.h"
#include "support/DocumentsShell.h"
#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/DossierUtilisateur.h"
#include "support/TempFolder.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/PorteeQueries.h"
#include "engine/stream/Courbes.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// A red square of the side at the corner (painted first when asked) is still there: nothing
// has drawn over its inner point.
bool MarqueRouge(WindowPtr fenetre, Point coin, int16_t cote, bool peindre) {
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&fenetre->port);
  const Rect r{coin.v, coin.h, static_cast<int16_t>(coin.v + cote), static_cast<int16_t>(coin.h + cote)};
  const RGBColor rouge{0xffff, 0, 0};
  if (peindre) {
    RGBForeColor(&rouge);
    PaintRect(&r);
    ForeColor(kBlackColor);
  }
  RGBColor px{};
  GetCPixel(static_cast<int16_t>(coin.h + 1), static_cast<int16_t>(coin.v + 1), &px);
  SetPort(avant);
  return (px.red >> 8) == 0xff && px.green == 0 && px.blue == 0;
}

class ConsoleMixeurTest : public ::testing::Test {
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
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  PartitionHandle Score() const { return d->currentScore; }
  PorteeHandle Portee(int16_t i) const { return (*Score())->staves[i]; }
  // The score's instrument array replaced by n fresh instruments (volume and pan not fixed).
  void Instruments(int16_t n) {
    if ((*Score())->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*Score())->instruments));
    (*Score())->instruments = n > 0 ? reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(n * sizeof(InstrumentRecord)), FourCC("T068")))
                                    : nullptr;
    (*Score())->instrumentCount = n;
  }
};

// The values in force: the defaults without instruments or without a fixed value; staves
// sharing an instrument share its values; an audio-track staff reads its own copy and the
// writer keeps both copies in step.
TEST_F(ConsoleMixeurTest, MixValuesComeFromTheInstrumentOrTheStaffsOwnCopy) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  ASSERT_GE((*Score())->staffCount, 2);
  PorteeHandle a = Portee(0), b = Portee(1);
  Instruments(0);
  for (PorteeHandle p : {a, b}) {
    EXPECT_EQ(GetVolumeMixage(p), 127);
    EXPECT_EQ(GetPanMixage(p), 64);
    EXPECT_EQ(GetFaderMixage(p), 0);
  }
  Instruments(2);
  (*a)->instrumentIndex = 1;
  (*b)->instrumentIndex = 1;
  EXPECT_EQ(GetVolumeMixage(a), 127) << "not fixed";
  SetValeurMixage(nullptr, kMixageVolume, a, 90, false);
  SetValeurMixage(nullptr, kMixagePan, b, 200, false);
  SetValeurMixage(nullptr, kMixageFader, b, -3, false);
  for (PorteeHandle p : {a, b}) {
    EXPECT_EQ(GetVolumeMixage(p), 90);
    EXPECT_EQ(GetPanMixage(p), 127);
    EXPECT_EQ(GetFaderMixage(p), 0);
  }
  EXPECT_EQ((*Score())->instruments[1].IsVolume, 1);
  EXPECT_EQ((*Score())->instruments[0].IsVolume, 0) << "the other instrument is left alone";
  (*b)->instrumentIndex = -1;
  EXPECT_EQ(GetVolumeMixage(b), 127);
  // An audio-track staff.
  (*a)->kind = 10;
  (*a)->volume = 20;
  EXPECT_EQ(GetVolumeMixage(a), 20);
  SetValeurMixage(nullptr, kMixageVolume, a, 70, false);
  EXPECT_EQ((*a)->volume, 70);
  EXPECT_EQ((*Score())->instruments[1].Volume, 70);
  (*a)->kind = 0;
  // The master strip: the document's general volume, held to 0..127.
  SetValeurMixage(nullptr, kMixageVolume, nullptr, 300, false);
  EXPECT_EQ(GetVolumeGeneral(d), 127);
}

// An open console is in the table the strip lookups read, with one strip per mixer staff,
// whose parameter writes reach the score; it leaves the table when it closes. The console is
// active only while open and a score plays.
TEST_F(ConsoleMixeurTest, AnOpenConsoleIsInTheTableWithItsStrips) {
  ASSERT_GT((*Score())->instrumentCount, 0);
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  EXPECT_EQ(TableMixeursOuverts()->nb, 0);
  OuvrePaletteId(6022);
  ASSERT_TRUE(IsPaletteOuverte(6022));
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  EXPECT_EQ(c.doc, d);
  int16_t mixeur = 0;
  for (int16_t i = 0; i < (*Score())->staffCount; ++i) mixeur += EstPorteeDansMixeur(Portee(i)) ? 1 : 0;
  EXPECT_EQ(c.nbTranches, mixeur);
  ASSERT_GT(c.nbTranches, 0);
  PorteeHandle p = GetPorteeTrancheMixeur(c.fenetre, 0);
  ASSERT_NE(p, nullptr);
  (*p)->instrumentIndex = 0;
  SetParametreTranche(c.fenetre, 0, p, 33, false);
  EXPECT_EQ(GetVolumeMixage(p), 33);
  // A click beside the knobs selects the strip alone; with Shift it is added; again, removed.
  ASSERT_GE(c.nbTranches, 2);
  DialogPtr fenetre = TrouvePalette(6022)->Fenetre;
  auto selection = [&] {
    return std::to_string(IsTrancheMixeurSelectionnee(c.fenetre, 0)) + std::to_string(IsTrancheMixeurSelectionnee(c.fenetre, 1));
  };
  SelectionneTranche(fenetre, 0, false);
  EXPECT_EQ(selection(), "10");
  SelectionneTranche(fenetre, 1, false);
  EXPECT_EQ(selection(), "01");
  SelectionneTranche(fenetre, 0, true);
  EXPECT_EQ(selection(), "11");
  SelectionneTranche(fenetre, 0, true);
  EXPECT_EQ(selection(), "01");
  SelectionneTranche(fenetre, 1, false);
  EXPECT_EQ(selection(), "00");
  EXPECT_FALSE(IsMixeurActif());
  TogglePlayPause(d);
  ASSERT_TRUE(EstPartitionCourante(d));
  EXPECT_TRUE(IsMixeurActif());
  StoppeLecture(1, 0);
  EXPECT_FALSE(IsMixeurActif());
  FermePaletteId(6022, false);
  EXPECT_EQ(TableMixeursOuverts()->nb, 0);
}

// The console in the modern look keeps its title strip hidden through every layout: laid out
// again at its place (as when the front document arrives after the start), the strips keep the
// window's top and their height.
TEST_F(ConsoleMixeurTest, LayingTheConsoleOutAgainKeepsItsTitleStripHidden) {
  OuvrePaletteId(6022);
  ASSERT_TRUE(IsPaletteOuverte(6022));
  PaletteRecord* p = TrouvePalette(6022);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  ASSERT_FALSE(IsItemVisible(p->Fenetre, 1)) << "the modern look hides the title strip";
  const Rect zone = c.zone;
  const int16_t leds = c.nbLeds;
  EXPECT_EQ(zone.top, 0);
  for (int k = 0; k < 2; ++k) {
    const Rect place = p->Position;
    DisposeMixeur(c.fenetre, &place);
    EXPECT_FALSE(IsItemVisible(p->Fenetre, 1)) << k;
    EXPECT_EQ(c.zone.top, zone.top) << k;
    EXPECT_EQ(c.zone.bottom, zone.bottom) << k;
    EXPECT_EQ(c.nbLeds, leds) << k;
  }
  FermePaletteId(6022, false);
}

// The strips' knobs: Shift moves every staff's own value by the same amount, each held to
// 0..127; a selected staff moves the selected ones; the wheel turns the knob under the
// pointer and nothing elsewhere. The stage's two curve selectors lie under its right end and
// over its left end, each as wide as its curve's name.
TEST_F(ConsoleMixeurTest, ShiftAndTheWheelMoveTheStripsKnobs) {
  while ((*Score())->staffCount < 3) ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  Instruments(3);
  for (int16_t i = 0; i < 3; ++i) (*Portee(i))->instrumentIndex = i;
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  ASSERT_GE(c.nbTranches, 3);
  PorteeHandle a = c.tranches[0].portee, b = c.tranches[1].portee, e = c.tranches[2].portee;
  SetValeurMixage(c.fenetre, kMixageVolume, a, 127, false);
  SetValeurMixage(c.fenetre, kMixageVolume, b, 10, false);
  SetValeurMixage(c.fenetre, kMixageVolume, e, 60, false);
  AppliqueKnobMixeur(c.fenetre, b, kMixageVolume, 0, -20, true);
  EXPECT_EQ(GetVolumeMixage(a), 107);
  EXPECT_EQ(GetVolumeMixage(b), 0);
  EXPECT_EQ(GetVolumeMixage(e), 40);
  AppliqueKnobMixeur(c.fenetre, a, kMixageVolume, 127, 30, true);
  EXPECT_EQ(GetVolumeMixage(a), 127) << "held at the top";
  EXPECT_EQ(GetVolumeMixage(e), 70);
  // Two selected staves move together; the third keeps its value.
  (*a)->mixerSelection = 1;
  (*e)->mixerSelection = 1;
  AppliqueKnobMixeur(c.fenetre, e, kMixagePan, 74, 10, false);
  EXPECT_EQ(GetPanMixage(a), 74);
  EXPECT_EQ(GetPanMixage(e), 74);
  EXPECT_EQ(GetPanMixage(b), 64);
  (*a)->mixerSelection = 0;
  (*e)->mixerSelection = 0;
  AppliqueKnobMixeur(c.fenetre, e, kMixagePan, 5, -69, false);
  EXPECT_EQ(GetPanMixage(e), 5);
  EXPECT_EQ(GetPanMixage(a), 74) << "alone";
  // The wheel over the first staff's volume knob, then beside every knob.
  ASSERT_GT(c.rangees, 0);
  const int16_t h = static_cast<int16_t>(c.zone.bottom - c.zone.top);
  const int16_t x = static_cast<int16_t>(c.zone.left + 44), y = static_cast<int16_t>(c.zone.top + h - 14);
  EXPECT_TRUE(MoletteMixeurPoint(c.fenetre, Point{static_cast<int16_t>(y - 54), static_cast<int16_t>(x + 22)}, -30, false));
  EXPECT_EQ(GetVolumeMixage(a), 97);
  EXPECT_TRUE(MoletteMixeurPoint(c.fenetre, Point{static_cast<int16_t>(y - 94), static_cast<int16_t>(x + 22)}, 100, false));
  EXPECT_EQ(GetPanMixage(a), 127) << "the pan knob, held at the top";
  EXPECT_FALSE(MoletteMixeurPoint(c.fenetre, Point{static_cast<int16_t>(y - 6), static_cast<int16_t>(x + 40)}, 5, false));
  EXPECT_FALSE(MoletteMixeurPoint(c.fenetre, Point{static_cast<int16_t>(y - 54), static_cast<int16_t>(x + 22)}, 0, false));
  EXPECT_EQ(GetVolumeMixage(a), 97);
  // The curve selectors of the stage.
  const Rect scene = SceneMixeur(&c.zone);
  Rect premier{}, second{};
  RectMenuCourbe(&c, false, &premier);
  RectMenuCourbe(&c, true, &second);
  EXPECT_EQ(premier.right, scene.right);
  EXPECT_EQ(premier.top, scene.bottom + 4);
  EXPECT_EQ(premier.bottom, scene.bottom + 18);
  EXPECT_GT(premier.right - premier.left, 16);
  EXPECT_EQ(second.left, scene.left);
  EXPECT_EQ(second.bottom, scene.top - 4);
  const int16_t large = static_cast<int16_t>(second.right - second.left);
  c.axeV = 0;
  RectMenuCourbe(&c, true, &second);
  EXPECT_NE(second.right - second.left, large) << "as wide as the curve's name";
  RectMenuCourbe(nullptr, true, &second);
  EXPECT_EQ(second.right, second.left);
  FermePaletteId(6022, false);
}

// A value changed elsewhere redraws the knobs that show it: the strips of the staff's
// instrument, or the master's for the general volume; the other strips are left alone.
TEST_F(ConsoleMixeurTest, AChangedValueRedrawsOnlyTheKnobsThatShowIt) {
  while ((*Score())->staffCount < 3) ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  Instruments(2);
  for (int16_t i = 0; i < 3; ++i) (*Portee(i))->instrumentIndex = i == 1 ? 1 : 0;
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  const Rect place{60, 40, 560, 740};
  DisposeMixeur(c.fenetre, &place);
  RedessineItemPalette(6022, 3);
  TrouvePalette(6022)->ProcDessine(TrouvePalette(6022)->Fenetre);
  ASSERT_EQ(c.rangees, 1);
  ASSERT_GE(c.nbTranches, 3);
  // A red dot in the corner of each strip's volume knob (strip 0 is the master); a redrawn
  // knob paints over it.
  auto point = [&](int16_t strip) {
    const int16_t bas = static_cast<int16_t>(c.zone.bottom - 14), gauche = static_cast<int16_t>(c.zone.left + 44 * strip);
    return Point{static_cast<int16_t>(bas - 71), static_cast<int16_t>(gauche + 5)};
  };
  auto marque = [&](int16_t strip, bool peindre) { return MarqueRouge(c.fenetre, point(strip), 3, peindre); };
  auto marques = [&] {
    std::vector<bool> v;
    for (int16_t s = 0; s <= 3; ++s) v.push_back(marque(s, false));
    return v;
  };
  auto repeint = [&] {
    for (int16_t s = 0; s <= 3; ++s) ASSERT_TRUE(marque(s, true)) << s;
  };
  PorteeHandle a = c.tranches[0].portee;
  ASSERT_EQ((*a)->instrumentIndex, 0);
  repeint();
  RedessineValeurStrip(Score(), a, kMixageVolume, 20);
  // The strips of staves 1 and 3 share instrument 0; staff 2's and the master's stay.
  const int16_t partage = (*c.tranches[1].portee)->instrumentIndex == 0 ? 2 : 3;
  std::vector<bool> attendu{true, false, true, true};
  attendu[static_cast<size_t>(partage)] = false;
  EXPECT_EQ(marques(), attendu);
  repeint();
  RedessineValeurStrip(Score(), nullptr, kMixageVolume, 90);
  EXPECT_EQ(marques(), (std::vector<bool>{false, true, true, true})) << "the general volume";
  repeint();
  RedessineValeurStrip(Score(), a, kMixageFader, 90);
  EXPECT_EQ(marques(), (std::vector<bool>{true, true, true, true})) << "no knob shows the fader";
  FermePaletteId(6022, false);
}

// A staff replaced by another with the same count: the next refresh rebuilds the strips, so
// none stands for the freed staff.
TEST_F(ConsoleMixeurTest, AReplacedStaffRebuildsTheStrips) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  const int16_t avant = c.nbTranches;
  ASSERT_GE(avant, 2);
  SupprimePortee(Score(), 0, 0);
  PorteeHandle nouvelle = AjoutePorteeVisible(Score(), 0, 0);
  ASSERT_NE(nouvelle, nullptr);
  PaletteRecord* p = TrouvePalette(6022);
  p->ProcMetAJour(p->Fenetre);
  ASSERT_EQ(c.nbTranches, avant);
  bool trouvee = false;
  for (int16_t k = 0; k < c.nbTranches; ++k) {
    trouvee = trouvee || c.tranches[k].portee == nouvelle;
    bool presente = false;
    for (int16_t i = 0; i < (*Score())->staffCount; ++i) presente = presente || (*Score())->staves[i] == c.tranches[k].portee;
    EXPECT_TRUE(presente) << "strip " << k;
  }
  EXPECT_TRUE(trouvee);
  FermePaletteId(6022, false);
}

// The stage's general-volume slider: midway left of the stage, at most 128 high, none without
// a document or room; a drag sets the general volume from the slider's height; a rubber band
// selects what it meets (the rest deselected first without Shift).
TEST_F(ConsoleMixeurTest, TheStageSliderSetsTheVolumeAndTheRubberBandSelects) {
  const Rect zone{14, 24, 514, 824};
  const Rect scene = SceneMixeur(&zone);
  const Rect curseur = CurseurVolumeScene(&zone, &scene, true);
  EXPECT_EQ(curseur.right - curseur.left, 16);
  EXPECT_EQ((curseur.left + curseur.right) / 2, zone.left + (scene.left - zone.left) / 2);
  EXPECT_EQ(curseur.bottom, scene.bottom);
  EXPECT_EQ(curseur.bottom - curseur.top, 128);
  EXPECT_EQ(CurseurVolumeScene(&zone, &scene, false).right, 0) << "no document";
  const Rect etroite{14, 24, 514, 80};
  const Rect petite = SceneMixeur(&etroite);
  EXPECT_EQ(CurseurVolumeScene(&etroite, &petite, true).right, 0) << "no room";
  EXPECT_EQ(VolumeCurseurScene(&curseur, curseur.bottom), 0);
  EXPECT_EQ(VolumeCurseurScene(&curseur, static_cast<int16_t>(curseur.bottom - 64)), 64);
  EXPECT_EQ(VolumeCurseurScene(&curseur, static_cast<int16_t>(curseur.top - 50)), 127);
  EXPECT_EQ(VolumeCurseurScene(&curseur, static_cast<int16_t>(curseur.bottom + 9)), 0);

  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  SetModeScene(1);
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  ASSERT_GE(c.nbTranches, 2);
  UpdateMixerStrips(Score(), nullptr, 0, 0);
  const Point tirage[] = {{static_cast<int16_t>(curseur.bottom - 10), curseur.left},
                          {static_cast<int16_t>(curseur.bottom - 32), curseur.left}};
  SetSuiviSouris(tirage, 2);
  SuitCurseurVolumeScene(c.fenetre, &curseur);
  SetSuiviSouris(nullptr, 0);
  EXPECT_EQ(GetVolumeGeneral(d), 32);

  const Rect s = SceneMixeur(&c.zone);
  auto selection = [&] {
    std::string r;
    for (int16_t k = 0; k < c.nbTranches; ++k) r += std::to_string((*c.tranches[k].portee)->mixerSelection);
    return r;
  };
  const std::string toutes(static_cast<size_t>(c.nbTranches), '1'), aucune(static_cast<size_t>(c.nbTranches), '0');
  const Point tout[] = {{static_cast<int16_t>(s.bottom + 30), static_cast<int16_t>(s.right + 30)}};
  SetSuiviSouris(tout, 1);
  BandeSelectionScene(c.fenetre, Point{static_cast<int16_t>(s.top - 30), static_cast<int16_t>(s.left - 30)}, false, false);
  EXPECT_EQ(selection(), toutes) << "a band over the whole stage";
  const Point coin[] = {{static_cast<int16_t>(s.top + 6), static_cast<int16_t>(s.left + 6)}};
  SetSuiviSouris(coin, 1);
  BandeSelectionScene(c.fenetre, Point{static_cast<int16_t>(s.top + 1), static_cast<int16_t>(s.left + 1)}, true, false);
  EXPECT_EQ(selection(), toutes) << "Shift keeps the selection";
  SetSuiviSouris(coin, 1);
  BandeSelectionScene(c.fenetre, Point{static_cast<int16_t>(s.top + 1), static_cast<int16_t>(s.left + 1)}, false, false);
  EXPECT_EQ(selection(), aucune) << "an empty corner without Shift";
  SetSuiviSouris(nullptr, 0);
  FermePaletteId(6022, false);
  SetModeScene(0);
}

// In live mode a drag on a circle of a score that does not play sets the mix values, and the
// release clears the live values the staves' curves held (their points stay).
TEST_F(ConsoleMixeurTest, ALiveDragEndsWithTheLiveValuesCleared) {
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.Sub("Palettes.cfg");
  SetModeScene(1);
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  const size_t live = texte.find("ModeLive 0");
  ASSERT_NE(live, std::string::npos) << texte;
  std::string enDirect = texte;
  enDirect.replace(live, 10, "ModeLive 1");
  ASSERT_TRUE(testsupport::WriteFileText(chemin, enDirect));
  ASSERT_TRUE(ChargeEtatPalettes(chemin.c_str()));
  ASSERT_EQ(GetModeLive(), 1);
  auto fixe = [&](int16_t k) {
    const int32_t n = FindParamEffet(Portee(k), FourCC("Volu"));
    return n >= 0 ? reinterpret_cast<ParamEffetRecord*>(*(*Portee(k))->effectCurves)[n].valeurFixe : int16_t{0};
  };
  for (int16_t k = 0; k < (*Score())->staffCount; ++k) {
    EcritPointCourbe(Portee(k), FourCC("Volu"), 0, 50);
    reinterpret_cast<ParamEffetRecord*>(*(*Portee(k))->effectCurves)[FindParamEffet(Portee(k), FourCC("Volu"))].valeurFixe = 70;
  }
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  ASSERT_GE(c.nbTranches, 1);
  // The circles of pan 64 and volume 127, dragged 80 pixels left.
  const Rect scene = SceneMixeur(&c.zone);
  const Rect cercle = CercleScene(&scene, 64 * 1000 / 127, 1000, 10);
  const Point centre{static_cast<int16_t>((cercle.top + cercle.bottom) / 2), static_cast<int16_t>((cercle.left + cercle.right) / 2)};
  const Point tirage[] = {{static_cast<int16_t>(centre.v - 10), static_cast<int16_t>(centre.h - 40)},
                          {static_cast<int16_t>(centre.v - 20), static_cast<int16_t>(centre.h - 80)}};
  SetSuiviSouris(tirage, 2);
  ClicSceneMixeur(c.fenetre, centre);
  SetSuiviSouris(nullptr, 0);
  int16_t tiree = -1;
  for (int16_t k = 0; k < (*Score())->staffCount; ++k)
    if ((*Portee(k))->mixerSelection != 0) tiree = k;
  ASSERT_GE(tiree, 0) << "no circle was taken";
  EXPECT_LT(GetPanMixage(Portee(tiree)), 60) << "the drag to the left sets the pan";
  for (int16_t k = 0; k < (*Score())->staffCount; ++k) {
    EXPECT_EQ(fixe(k), -32768) << "staff " << k << " keeps its live value";
    EXPECT_EQ(NbCourbesPortee(Portee(k)), 1);
  }
  FermePaletteId(6022, false);
  ASSERT_TRUE(testsupport::WriteFileText(chemin, texte));
  ASSERT_TRUE(ChargeEtatPalettes(chemin.c_str()));
  SetModeScene(0);
}

// The stage shows the score's title centred above it, light grey over a dark shadow, and the
// composer 16 pixels lower only when the room above the stage allows; a double click on a
// circle opens its staff's instrument dialog (a staff without an instrument is selected).
// The stage's background is built once per layout and again when what it shows changes: the
// fixed-size toggle right of the stage turns green when the mode is switched on.
TEST_F(ConsoleMixeurTest, TheStageBackgroundFollowsTheToggles) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  SetModeScene(1);
  SetModeAireFixe(0);
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  const Rect place{60, 40, 820, 840};
  DisposeMixeur(c.fenetre, &place);
  const Rect s = SceneMixeur(&c.zone);
  const Point centre{static_cast<int16_t>(s.top + 8), static_cast<int16_t>((c.zone.right + s.right) / 2)};
  auto vert = [&]() {
    RedessineItemPalette(6022, 3);
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&c.fenetre->port);
    RGBColor px{};
    GetCPixel(centre.h, centre.v, &px);
    SetPort(avant);
    return (px.green >> 8) > 0xb0 && (px.red >> 8) < 0x40;
  };
  EXPECT_FALSE(vert());
  SetModeAireFixe(1);
  EXPECT_TRUE(vert());
  SetModeAireFixe(0);
  EXPECT_FALSE(vert());
  FermePaletteId(6022, false);
  SetModeScene(0);
}

TEST_F(ConsoleMixeurTest, TheStageShowsItsTitleAndADoubleClickOpensTheInstrument) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  Instruments(2);
  (*Portee(0))->instrumentIndex = 0;
  (*Portee(1))->instrumentIndex = 1;
  std::snprintf(d->fichier.titles[0].text, sizeof d->fichier.titles[0].text, "%s", "Nocturne\r");
  std::snprintf(d->fichier.titles[1].text, sizeof d->fichier.titles[1].text, "%s", "Anna Weiss");
  SetModeScene(1);
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  PaletteRecord* p = TrouvePalette(6022);
  ASSERT_NE(p, nullptr);
  // Light grey pixels of the rows from..to above the stage: their count and their middle.
  auto clairs = [&](int16_t de, int16_t a, int32_t* milieu) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&c.fenetre->port);
    int32_t n = 0, somme = 0;
    for (int16_t y = de; y <= a; ++y)
      for (int16_t x = c.zone.left; x < c.zone.right; ++x) {
        RGBColor px{};
        GetCPixel(x, y, &px);
        if ((px.red >> 8) >= 0xb0 && px.red == px.green && px.green == px.blue) {
          ++n;
          somme += x;
        }
      }
    SetPort(avant);
    if (milieu != nullptr) *milieu = n > 0 ? somme / n : -1;
    return n;
  };
  struct Cas {
    int16_t hauteur;
    bool compositeur;
  };
  for (const Cas& k : {Cas{760, true}, Cas{420, false}}) {
    const Rect place{60, 40, static_cast<int16_t>(60 + k.hauteur), 840};
    DisposeMixeur(c.fenetre, &place);
    RedessineItemPalette(6022, 3);
    const Rect s = SceneMixeur(&c.zone);
    const int16_t marge = static_cast<int16_t>((s.top - c.zone.top + 10) / 2);
    ASSERT_EQ(marge > 32, k.compositeur) << k.hauteur;
    const int16_t y = static_cast<int16_t>(c.zone.top + std::max<int16_t>(marge, 10));
    int32_t milieu = 0;
    EXPECT_GT(clairs(static_cast<int16_t>(y - 12), y, &milieu), 40) << "the title, " << k.hauteur;
    EXPECT_NEAR(milieu, (c.zone.left + c.zone.right) / 2, 12) << "centred";
    const int32_t sous = clairs(static_cast<int16_t>(y + 6), static_cast<int16_t>(std::min<int16_t>(y + 17, s.top - 2)), nullptr);
    if (k.compositeur) EXPECT_GT(sous, 20) << "the composer";
    else EXPECT_EQ(sous, 0) << "no room for the composer";
  }
  d->fichier.titles[0].text[0] = 0;
  RedessineItemPalette(6022, 3);
  const Rect s = SceneMixeur(&c.zone);
  EXPECT_EQ(clairs(c.zone.top, static_cast<int16_t>(s.top - 2), nullptr), 0) << "an empty title draws nothing";

  // Circles apart: staff 0 at the left, staff 1 at the right.
  SetValeurMixage(c.fenetre, kMixagePan, Portee(0), 0, false);
  SetValeurMixage(c.fenetre, kMixagePan, Portee(1), 127, false);
  RedessineItemPalette(6022, 3);
  auto centre = [&](int16_t pan) {
    const Rect r = CercleScene(&s, pan * 1000 / 127, 127 * 1000 / 127, 2);
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  };
  static std::vector<PorteeHandle> vues;
  vues.clear();
  InstalleRappelsDialogueInstrument(RappelsDialogueInstrument{
      [](DocumentPartition*, PorteeHandle staff, int32_t, bool, int16_t*) {
        vues.push_back(staff);
        return false;
      },
      nullptr, nullptr});
  const auto& vus = vues;
  SetExtraClicks(1);
  ClicSceneMixeur(c.fenetre, centre(127));
  ASSERT_EQ(vus.size(), 1u) << "the instrument dialog";
  EXPECT_EQ(vus[0], Portee(1));
  EXPECT_EQ((*Portee(1))->mixerSelection, 0) << "a double click selects nothing";
  SetExtraClicks(0);
  ClicSceneMixeur(c.fenetre, centre(127));
  EXPECT_EQ(vus.size(), 1u) << "a single click opens nothing";
  EXPECT_EQ((*Portee(1))->mixerSelection, 1);
  (*Portee(0))->instrumentIndex = -1;
  SetExtraClicks(1);
  ClicSceneMixeur(c.fenetre, centre(0));
  EXPECT_EQ(vus.size(), 1u) << "no instrument, no dialog";
  EXPECT_EQ((*Portee(0))->mixerSelection, 1);
  EXPECT_EQ((*Portee(1))->mixerSelection, 0);
  SetExtraClicks(-1);
  InstalleRappelsDialogueInstrument(RappelsDialogueInstrument{});
  FermePaletteId(6022, false);
  SetModeScene(0);
}

// The help line names what lies under the mouse: the view buttons, the stage's legend toggle
// and the stage itself, the strip area outside the strips.
TEST_F(ConsoleMixeurTest, TheHelpLineNamesThePartUnderTheMouse) {
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  PaletteRecord* p = TrouvePalette(6022);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->ProcAide, nullptr);
  const Rect place{60, 40, 660, 840};
  auto aide = [&](int16_t item, Point local) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&c.fenetre->port);
    Point global = local;
    LocalToGlobal(&global);
    SetPort(avant);
    UpdatePlatformInputState(0, global, 0);
    p->ProcAide(p->Fenetre, item);
    return std::string(GetTexteAide());
  };
  auto texte = [](int16_t n) { return std::string(GetChaineListe(1026, n)); };
  Rect modes{};
  GetDialogItemRect(p->Fenetre, 5, &modes);
  EXPECT_EQ(aide(5, Point{static_cast<int16_t>(modes.top + 26), static_cast<int16_t>(modes.left + 12)}), texte(259));
  EXPECT_EQ(aide(5, Point{static_cast<int16_t>(modes.top + 54), static_cast<int16_t>(modes.left + 12)}), texte(260));
  SetModeScene(1);
  DisposeMixeur(c.fenetre, &place);
  const Rect s = SceneMixeur(&c.zone);
  EXPECT_EQ(aide(3, Point{static_cast<int16_t>(c.zone.bottom - 26), static_cast<int16_t>(c.zone.right - 26)}), texte(257));
  EXPECT_EQ(aide(3, Point{static_cast<int16_t>(s.top + 3), static_cast<int16_t>(s.left + 3)}), texte(255));
  SetModeScene(0);
  DisposeMixeur(c.fenetre, &place);
  EXPECT_EQ(aide(3, Point{static_cast<int16_t>(c.zone.bottom - 3), static_cast<int16_t>(c.zone.right - 3)}), texte(254));
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  FermePaletteId(6022, false);
}

// The stage's live refresh draws the stage again only when a circle looks different: a mark
// painted on the floor stays through a refresh with nothing changed, and a staff selected
// elsewhere has its name drawn in the selection's colour at the next refresh (the mark gone).
TEST_F(ConsoleMixeurTest, TheStagesRefreshDrawsOnlyWhenACircleChanges) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  SetModeScene(1);
  OuvrePaletteId(6022);
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  PaletteRecord* p = TrouvePalette(6022);
  const Rect place{60, 40, 560, 740};
  DisposeMixeur(c.fenetre, &place);
  SetValeurMixage(c.fenetre, kMixageVolume, Portee(0), 64, false);
  RedessineItemPalette(6022, 3);
  p->ProcDessine(p->Fenetre);
  const Rect s = SceneMixeur(&c.zone);
  const Rect cercle = CercleScene(&s, 64 * 1000 / 127, 64 * 1000 / 127, 2);
  const int16_t cx = static_cast<int16_t>((cercle.left + cercle.right) / 2), cy = static_cast<int16_t>((cercle.top + cercle.bottom) / 2);
  // The name's row above the circle: pixels of the selection's colour (0, 0xd0, 0xff).
  auto choisis = [&] {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&c.fenetre->port);
    int n = 0;
    for (int16_t y = static_cast<int16_t>(cy - 14); y < cy - 2; ++y)
      for (int16_t x = static_cast<int16_t>(cx - 40); x < cx + 40; ++x) {
        RGBColor px{};
        GetCPixel(x, y, &px);
        n += (px.red >> 8) == 0 && (px.green >> 8) == 0xd0 && (px.blue >> 8) == 0xff ? 1 : 0;
      }
    SetPort(avant);
    return n;
  };
  const Point coin{static_cast<int16_t>(s.top + 5), static_cast<int16_t>(s.left + 5)};
  auto marque = [&](bool peindre) { return MarqueRouge(c.fenetre, coin, 4, peindre); };
  EXPECT_EQ(choisis(), 0);
  ASSERT_TRUE(marque(true));
  p->ProcDessine(p->Fenetre);
  EXPECT_TRUE(marque(false)) << "nothing changed, nothing drawn";
  (*Portee(0))->mixerSelection = 1;
  p->ProcDessine(p->Fenetre);
  EXPECT_GT(choisis(), 5) << "the selected staff's name";
  EXPECT_FALSE(marque(false)) << "the stage drawn again";
  FermePaletteId(6022, false);
  SetModeScene(0);
}

// A staff's family from its kind or its sound's category, each family's name, and the family
// menu's choice: every mixer staff or those of one family, the others kept with Shift.
TEST_F(ConsoleMixeurTest, FamiliesComeFromTheSoundAndSelectTheirStaves) {
  Instruments(4);
  struct Cas {
    int32_t kind, numero;
    int16_t famille;
  } cas[] = {{8, 0, 8},       {10, 0, 9},  {0, 20000, 8}, {0, 0, 2},     {0, 800, 7},  {0, 3 * 800, 1},
             {0, 4 * 800, 0}, {0, 56 * 100, 3}, {0, 8 * 800, 4}, {0, 15 * 800, 6}, {0, 24 * 800, 6}};
  PorteeHandle p = Portee(0);
  const int32_t kind = (*p)->kind;
  const int16_t instrument = (*p)->instrumentIndex;
  (*p)->instrumentIndex = 0;
  for (const Cas& c : cas) {
    (*p)->kind = c.kind;
    (*Score())->instruments[0].numero = c.numero;
    EXPECT_EQ(FamillePortee(p), c.famille) << c.kind << " " << c.numero;
  }
  (*p)->kind = kind;
  char nom[512];
  NomFamille(2, nom, sizeof nom);
  EXPECT_STREQ(nom, "Piano / Organ / Synth lead");
  NomFamille(6, nom, sizeof nom);
  EXPECT_STREQ(nom, "Sound effects");
  NomFamille(8, nom, sizeof nom);
  EXPECT_STREQ(nom, "Drums");
  NomFamille(9, nom, sizeof nom);
  EXPECT_STREQ(nom, "Audio");

  // Staff 0 a brass sound, staff 1 a guitar.
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  PorteeHandle q = Portee(1);
  (*Score())->instruments[0].numero = 7 * 800;
  (*Score())->instruments[1].numero = 3 * 800;
  (*q)->instrumentIndex = 1;
  ASSERT_EQ(FamillePortee(p), 3);
  ASSERT_EQ(FamillePortee(q), 1);
  auto selection = [&] { return std::to_string((*p)->mixerSelection) + std::to_string((*q)->mixerSelection); };
  ChoisitFamilleMixeur(d, -1, false);
  EXPECT_EQ(selection(), "11");
  ChoisitFamilleMixeur(d, 1, false);
  EXPECT_EQ(selection(), "01");
  ChoisitFamilleMixeur(d, 3, true);
  EXPECT_EQ(selection(), "11") << "Shift keeps the guitar";
  ChoisitFamilleMixeur(d, 5, false);
  EXPECT_EQ(selection(), "00") << "no strings";
  (*p)->instrumentIndex = instrument;
}

// The view switches go to the state file and come back; a stage view read forces a rebuild.
TEST_F(ConsoleMixeurTest, TheViewSwitchesRoundTripThroughTheStateFile) {
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.Sub("Palettes.cfg");
  SetModeScene(1);
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  const size_t section = texte.find("MixageComplete \n");
  ASSERT_NE(section, std::string::npos);
  const std::string corps = texte.substr(section, texte.find("FinPalette", section) - section);
  EXPECT_NE(corps.find("ModeScene 1"), std::string::npos) << corps;
  EXPECT_LT(corps.find("ModeScene"), corps.find("ModeAireFixe"));
  EXPECT_LT(corps.find("ModeAireFixe"), corps.find("ModeLive"));
  SetModeScene(0);
  ASSERT_TRUE(ChargeEtatPalettes(chemin.c_str()));
  EXPECT_EQ(GetModeScene(), 1);
}

// Strips 44 wide: one row when they fit, else the visible columns and the rows the height
// allows; a negative scroll maximum shows as 0.
// A strip's name takes two lines broken between words, so that staves named alike by their
// first word still tell apart; a word too wide for a line is cut.
TEST(ConsoleMixeurNoms, TheNameTakesTwoLinesBrokenBetweenWords) {
  testsupport::CurrentDrawingPort port(100, 100);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  auto W = [](const char* t) { return CStringWidth(t); };
  const int16_t w = static_cast<int16_t>(std::max(W("Acoustic"), W("Grand")) + 1);
  ASSERT_GT(W("Grand Piano"), w);
  ASSERT_GT(W("Acoustic Grand"), w);
  struct Cas {
    const char* nom;
    int16_t largeur;
    int16_t n;
    const char* l1;
    const char* l2;
  } const cas[] = {
      {"Acoustic Grand Piano", w, 2, "Acoustic", "Grand"},
      {"Acoustic Bass", w, 2, "Acoustic", "Bass"},
      {"Violin 1", 200, 1, "Violin 1", ""},
      {"  Flute  ", 200, 1, "Flute", ""},
      {"", 200, 0, "", ""},
  };
  for (const Cas& c : cas) {
    std::string l[2];
    EXPECT_EQ(LignesNomTranche(c.nom, c.largeur, l), c.n) << c.nom;
    EXPECT_EQ(l[0], c.l1) << c.nom;
    EXPECT_EQ(l[1], c.l2) << c.nom;
  }
  // One long word: cut to the line, what is left goes on the second line, cut too.
  std::string l[2];
  const int16_t court = static_cast<int16_t>(W("Contra") + 1);
  ASSERT_EQ(LignesNomTranche("Contrabassoon", court, l), 2);
  EXPECT_EQ(l[0], "Contra");
  EXPECT_LE(W(l[1].c_str()), court);
  EXPECT_EQ(l[1].rfind("bas", 0), 0u) << l[1];
}

TEST(ConsoleMixeurDisposition, RowsColumnsAndScroll) {
  struct Cas {
    int16_t n, largeur, hauteur, rangees, visibles, defilement;
  } const cas[] = {
      {11, 300, 500, 2, 6, 0},    {11, 484, 300, 1, 11, 0},  {11, 300, 300, 1, 6, 5},
      {30, 300, 800, 3, 6, 4},    {30, 1000, 800, 2, 22, 0}, {1, 10, 100, 1, 1, 0},
  };
  for (const Cas& c : cas) {
    const DispositionTranches r = DisposeTranches(c.n, c.largeur, c.hauteur);
    EXPECT_EQ(r.rangees, c.rangees) << c.n << " " << c.largeur << " " << c.hauteur;
    EXPECT_EQ(r.visibles, c.visibles) << c.n << " " << c.largeur << " " << c.hauteur;
    EXPECT_EQ(r.defilementMax, c.defilement) << c.n << " " << c.largeur << " " << c.hauteur;
  }
}

// The window is never under 130 x 160; its items follow its size: the area between the view
// buttons and the scroll bar, the grow box in the corner, the LEDs the strips' height allows.
TEST(ConsoleMixeurDisposition, TheWindowsItemsFollowItsSize) {
  const DispositionMixeur petit = CalculeDispositionMixeur(5, 100, 90, 14, 24, false);
  EXPECT_EQ(petit.largeur, 130);
  EXPECT_EQ(petit.hauteur, 160);
  const DispositionMixeur m = CalculeDispositionMixeur(11, 324, 530, 14, 24, false);
  EXPECT_EQ(m.d.rangees, 2);
  EXPECT_EQ(m.d.defilementMax, 0);
  EXPECT_EQ(m.nbLeds, (530 - 244 - 14 - 16) / 5 / 2);
  const Rect zone{14, 24, 514, 324}, barre{514, 24, 530, 308}, poignee{514, 308, 530, 324}, modes{14, 0, 530, 24};
  for (const auto& [a, b] : {std::pair{m.zone, zone}, {m.barre, barre}, {m.poignee, poignee}, {m.modes, modes}}) {
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(a.right, b.right);
  }
  EXPECT_EQ(CalculeDispositionMixeur(3, 466, 180, 14, 24, false).nbLeds, 5);
  EXPECT_EQ(CalculeDispositionMixeur(3, 466, 160, 14, 24, false).nbLeds, 1) << "at least one";
  EXPECT_EQ(CalculeDispositionMixeur(3, 466, 3000, 14, 24, false).nbLeds, 63) << "at most 63";
  // The stage takes the whole area and hides the scroll bar below the window.
  const DispositionMixeur s = CalculeDispositionMixeur(11, 324, 530, 14, 24, true);
  EXPECT_EQ(s.zone.bottom, 530);
  EXPECT_GE(s.barre.top, 530);
}

// The LED colours: a green ramp, a yellow ramp, orange, then red; one LED is the single
// green-yellow.
TEST(ConsoleMixeurLeds, TheColourTableRampsFromGreenToRed) {
  RGBColor c[kMaxLedsMixeur];
  ASSERT_EQ(CouleursLedsMixeur(1, c), 1);
  EXPECT_EQ(c[0].red, 10000);
  EXPECT_EQ(c[0].green, 65535);
  EXPECT_EQ(c[0].blue, 0);
  ASSERT_EQ(CouleursLedsMixeur(10, c), 10);
  const uint16_t attendus[10][2] = {{0, 29000},     {0, 38000},     {0, 47000},     {0, 56000},     {0, 65000},
                                    {10000, 65535}, {25000, 65535}, {40000, 65535}, {55000, 65535}, {65535, 50000}};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(c[i].red, attendus[i][0]) << i;
    EXPECT_EQ(c[i].green, attendus[i][1]) << i;
  }
  ASSERT_EQ(CouleursLedsMixeur(63, c), 63);
  EXPECT_EQ(c[62].red, 65535);
  EXPECT_EQ(c[62].green, 0);
  for (int i = 1; i < 63; ++i) EXPECT_TRUE(c[i].red >= c[i - 1].red) << i;
}

// A meter rises at once, falls one LED an update and holds its top as the peak for two
// seconds; the same level again draws nothing; a negative level resets it.
TEST(ConsoleMixeurLeds, AFullLevelLightsEveryLedAndHoldsThePeakForTwoSeconds) {
  VumetreMixeur m{};
  m.crete = -1;
  m.finCrete = -1;
  uint8_t dessin[64];
  constexpr int16_t n = 20;
  EXPECT_EQ(MetAJourVumetre(&m, -1, n, 0, dessin), n) << "every LED drawn dark first";
  for (int i = 0; i < n; ++i) EXPECT_EQ(dessin[i], 1);
  EXPECT_EQ(MetAJourVumetre(&m, 0, n, 1, dessin), 0) << "nothing changed";
  MetAJourVumetre(&m, 300, n, 10, dessin);
  for (int i = 0; i < n; ++i) EXPECT_EQ(m.etats[i], 2) << i;
  EXPECT_EQ(m.crete, n - 1);
  EXPECT_EQ(MetAJourVumetre(&m, 300, n, 11, dessin), 0) << "the same level draws nothing";
  // Silence: one LED less an update, the peak lit until two seconds after the last update
  // that reached it (tick 11).
  for (int k = 0; k < n; ++k) MetAJourVumetre(&m, 0, n, 20 + k, dessin);
  EXPECT_EQ(m.allumees, 0);
  EXPECT_EQ(m.etats[0], 1);
  EXPECT_EQ(m.etats[n - 1], 2) << "the peak still shows";
  MetAJourVumetre(&m, 0, n, 130, dessin);
  EXPECT_EQ(m.etats[n - 1], 2);
  MetAJourVumetre(&m, 0, n, 131, dessin);
  EXPECT_EQ(m.etats[n - 1], 1) << "two seconds after the top the peak is out";
  EXPECT_EQ(dessin[n - 1], 1);
  // A half level: half the LEDs at once.
  MetAJourVumetre(&m, 121, n, 200, dessin);
  EXPECT_EQ(m.allumees, n * 121 / 241);
  EXPECT_EQ(MetAJourVumetre(&m, -5, n, 201, dessin), n) << "a reset draws every LED again";
  EXPECT_EQ(m.allumees, 0);
}

// The stage: pan left to right, volume back to front; circles sized by the level, fixed ones
// radius 10; a point past the edge pins its values.
TEST(ConsoleMixeurScene, CirclesSitAtTheirPanAndVolumeAndGrowWithTheLevel) {
  const Rect zone{14, 24, 314, 424};
  const Rect scene = SceneMixeur(&zone);
  EXPECT_EQ(scene.left, 224 - 160);
  EXPECT_EQ(scene.right, 224 + 160);
  EXPECT_EQ(scene.top, 164 - 120);
  EXPECT_EQ(scene.bottom, 164 + 120);
  const Rect basGauche = CercleScene(&scene, 0 * 1000 / 127, 127 * 1000 / 127, 10);
  EXPECT_EQ(basGauche.left + 10, scene.left);
  EXPECT_EQ(basGauche.top + 10, scene.bottom);
  const Rect hautDroite = CercleScene(&scene, 127 * 1000 / 127, 0, 10);
  EXPECT_EQ(hautDroite.right - 10, scene.right);
  EXPECT_EQ(hautDroite.bottom - 10, scene.top);
  int32_t h = 0, l = 0;
  ValeursPointScene(&scene, Point{static_cast<int16_t>(scene.bottom + 50), static_cast<int16_t>(scene.left - 40)}, &h, &l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(l, 1000);
  ValeursPointScene(&scene, Point{static_cast<int16_t>(scene.top - 50), static_cast<int16_t>(scene.right + 40)}, &h, &l);
  EXPECT_EQ(h, 1000);
  EXPECT_EQ(l, 0);
  struct Cas {
    int16_t avant, niveau, rayon, apres;
  } const cas[] = {{0, 200, 32, 200}, {0, 255, 32, 255}, {0, 18, 2, 18}, {0, 19, 3, 19},
                   {0, 0, 2, 0},      {8, 0, 2, 0},      {100, 0, 14, 92}};
  for (const Cas& c : cas) {
    int16_t niveau = c.avant;
    EXPECT_EQ(RayonScene(&niveau, c.niveau, false), c.rayon) << c.avant << " " << c.niveau;
    EXPECT_EQ(niveau, c.apres) << c.avant << " " << c.niveau;
  }
  int16_t niveau = 0;
  EXPECT_EQ(RayonScene(&niveau, 0, true), 10);
  EXPECT_EQ(niveau, 64);
}

// Labels of circles at one place are moved apart; a label that no ring frees stays unmoved.
TEST(ConsoleMixeurScene, OverlappingLabelsMoveApartOrStayWhenNoRingFreesThem) {
  const Rect label{100, 200, 112, 240};
  std::vector<Rect> places;
  for (int n = 0; n < 4; ++n) places.push_back(PlaceEtiquetteScene(&label, places.data(), static_cast<int32_t>(places.size())));
  EXPECT_EQ(places[0].left, label.left);
  EXPECT_EQ(places[0].top, label.top);
  for (size_t a = 0; a < places.size(); ++a) {
    EXPECT_EQ(places[a].right - places[a].left, 40) << a;
    for (size_t b = a + 1; b < places.size(); ++b) {
      Rect x{}, ra = places[a], rb = places[b];
      InsetRect(&ra, 2, 2);
      InsetRect(&rb, 2, 2);
      EXPECT_FALSE(SectRect(&ra, &rb, &x)) << a << " " << b;
    }
  }
  EXPECT_TRUE(places[1].left != label.left || places[1].top != label.top) << "the second one moved";
  const Rect large{-1000, -1000, 1000, 1000};
  const Rect seule = PlaceEtiquetteScene(&label, &large, 1);
  EXPECT_EQ(seule.left, label.left);
  EXPECT_EQ(seule.top, label.top);
}

// The background file: written through the crash-safe writer into the user data folder, read
// back the same; a short file, or one whose length passes its bytes, leaves no background;
// removing deletes it.
TEST(ConsoleMixeurFond, TheBackgroundFileRoundTripsAndBadFilesGiveNone) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  FondMixeur fond;
  fond.present = 1;
  fond.donnees = {1, 2, 3, 4, 5, 250};
  ASSERT_TRUE(EcritFondMixeur(fond));
  const std::string chemin = utilisateur.Fichier("fondmixer.img");
  const std::vector<uint8_t> octets = testsupport::ReadFile(chemin);
  ASSERT_EQ(octets.size(), 11u);
  EXPECT_EQ(octets[0], 1);
  EXPECT_EQ(octets[1], 6);
  FondMixeur lu;
  ASSERT_TRUE(ChargeFondMixeur(&lu));
  EXPECT_EQ(lu.present, 1);
  EXPECT_EQ(lu.donnees, fond.donnees);
  const std::vector<std::vector<uint8_t>> mauvais = {
      {}, {1, 2, 0}, {1, 7, 0, 0, 0, 1, 2, 3, 4, 5, 6}, {1, 0xFF, 0xFF, 0xFF, 0xFF, 9}};
  for (const auto& m : mauvais) {
    FondMixeur f;
    f.present = 3;
    EXPECT_FALSE(LitFondMixeur(m.data(), static_cast<int64_t>(m.size()), &f)) << m.size();
    EXPECT_EQ(f.present, 0);
    EXPECT_TRUE(f.donnees.empty());
  }
  SupprimeFondMixeur();
  EXPECT_TRUE(testsupport::ReadFile(chemin).empty());
  EXPECT_FALSE(ChargeFondMixeur(&lu));
  utilisateur.Retire();
}

}  // namespace
