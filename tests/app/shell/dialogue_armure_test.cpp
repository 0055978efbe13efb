#include <gtest/gtest.h>

#include "app/shell/DialogueArmureSignature.h"

#include "app/prefs/SetupTheme.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "support/DialogScript.h"
#include "support/ReglagesFixture.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/lists/IxelLists.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/Metrique.h"
#include "engine/instruments/ArmuresMtd.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Clef.h"
#include "engine/score/TimeModel.h"

namespace {

// The engine's key table: C, one to seven sharps, then one to seven flats; counts beyond seven
// stay at seven.
TEST(NumeroArmure, CountsOfSharpsAndFlatsNameTheirRowOfTheKeyTable) {
  const struct {
    int16_t dieses, numero;
  } cas[] = {{0, 0}, {1, 1}, {2, 2}, {7, 7}, {-1, 8}, {-3, 10}, {-7, 14}, {9, 7}, {-9, 14}};
  for (const auto& c : cas) EXPECT_EQ(NumeroArmureDeDieses(c.dieses), c.numero) << c.dieses;
  for (int16_t d = -7; d <= 7; ++d) EXPECT_EQ(DiesesDuNumeroArmure(NumeroArmureDeDieses(d)), d);
  // The rows hold what their number says: two sharps are F and C, two flats B and E.
  ArmureRecord deuxDieses{}, deuxBemols{};
  InitArmure(NumeroArmureDeDieses(2), ModeMajeur, &deuxDieses);
  InitArmure(NumeroArmureDeDieses(-2), ModeMajeur, &deuxBemols);
  EXPECT_EQ(deuxDieses.degres[3], 1);
  EXPECT_EQ(deuxDieses.degres[0], 1);
  EXPECT_EQ(deuxBemols.degres[6], 3);
  EXPECT_EQ(deuxBemols.degres[2], 3);
  EXPECT_EQ(DiesesDuNumeroArmure(-1), 0);
}

// The key scroll bar: no accidental, one to seven flats, one to seven sharps.
TEST(PositionArmure, PositionsRunFromNoAccidentalThroughTheFlatsToTheSharps) {
  const struct {
    int16_t position, dieses;
  } cas[] = {{0, 0}, {1, -1}, {3, -3}, {7, -7}, {8, 1}, {10, 3}, {14, 7}};
  for (const auto& c : cas) {
    EXPECT_EQ(DiesesPositionArmure(c.position), c.dieses) << c.position;
    EXPECT_EQ(PositionArmureDieses(c.dieses), c.position) << c.dieses;
  }
  // Position 3 holds B, E and A flat; position 10 F, C and G sharp.
  ArmureRecord trois{};
  InitArmure(NumeroArmureDeDieses(DiesesPositionArmure(3)), ModeMajeur, &trois);
  EXPECT_EQ(trois.degres[6], DegreBemol);
  EXPECT_EQ(trois.degres[5], DegreBemol);
  EXPECT_EQ(trois.degres[3], DegreSansSigne);
  InitArmure(NumeroArmureDeDieses(DiesesPositionArmure(10)), ModeMajeur, &trois);
  EXPECT_EQ(trois.degres[4], DegreDiese);
  EXPECT_EQ(trois.degres[1], DegreSansSigne);
}

TEST(NomArmure, TheTonicItsSignAndTheMode) {
  RessourcesApplication res;
  ArmureRecord k{};
  InitArmure(NumeroArmureDeDieses(-3), ModeMajeur, &k);
  char nom[64];
  NomArmure(&k, nom, sizeof nom);
  EXPECT_STREQ(nom, "E b major");
  InitArmure(NumeroArmureDeDieses(3), ModeMineur, &k);
  NomArmure(&k, nom, sizeof nom);
  EXPECT_STREQ(nom, "F # minor");
  InitArmure(0, ModeMajeur, &k);
  NomArmure(&k, nom, 4);
  EXPECT_STREQ(nom, "C m");
}

TEST(ToniqueArmure, TheTonicsAccidentalMustAgreeWithTheKey) {
  ArmureRecord k{};
  InitArmure(NumeroArmureDeDieses(3), ModeMineur, &k);  // F sharp minor
  EXPECT_TRUE(ToniqueAccordee(&k));
  k.toniqueAlteration = DegreBecarre;  // F natural in a key that sharpens F
  EXPECT_FALSE(ToniqueAccordee(&k));
  InitArmure(0, ModeMajeur, &k);
  k.toniqueDegre = 3;
  k.toniqueAlteration = DegreDiese;  // F sharp in C
  EXPECT_FALSE(ToniqueAccordee(&k));
  k.toniqueAlteration = 0;
  EXPECT_TRUE(ToniqueAccordee(&k));

  const struct {
    const char* texte;
    bool lu;
    uint8_t degre;
    int8_t alteration;
  } cas[] = {{"F#", true, 3, DegreDiese}, {" bb", true, 6, DegreBemol}, {"e b", true, 2, DegreBemol},
             {"G", true, 4, 0}, {"H", false, 0, 0}, {"C#x", false, 0, 0}, {"", false, 0, 0}};
  for (const auto& c : cas) {
    uint8_t degre = 99;
    int8_t alteration = 99;
    EXPECT_EQ(LitTonique(c.texte, &degre, &alteration), c.lu) << c.texte;
    if (!c.lu) continue;
    EXPECT_EQ(degre, c.degre) << c.texte;
    EXPECT_EQ(alteration, c.alteration) << c.texte;
  }
}

TEST(GroupesSignature, TogglingABoundarySplitsTheGroupButNeverAfterTheLastUnit) {
  SignatureMesure s{};
  s.ActualTimeSignatureNumerator = 9;
  s.ActualTimeSignatureDenominator = 8;
  uint16_t g[8] = {};
  CalculeMasqueGroupement(9, g);
  std::memcpy(s.BeamMask, g, sizeof g);
  auto fins = [&s] {
    std::vector<int> v;
    uint16_t m[8];
    std::memcpy(m, s.BeamMask, sizeof m);
    for (int i = 0; i < 9; ++i)
      if (TestBit128(i, m)) v.push_back(i);
    return v;
  };
  EXPECT_EQ(fins(), (std::vector<int>{2, 5}));
  EXPECT_TRUE(BasculeFinGroupe(&s, 3));
  EXPECT_EQ(fins(), (std::vector<int>{2, 3, 5}));
  EXPECT_TRUE(BasculeFinGroupe(&s, 2));
  EXPECT_EQ(fins(), (std::vector<int>{3, 5}));
  EXPECT_FALSE(BasculeFinGroupe(&s, 8));
  EXPECT_FALSE(BasculeFinGroupe(&s, -1));
  EXPECT_EQ(fins(), (std::vector<int>{3, 5}));
  for (int q : {1, 2, 3, 4, 6, 8, 12, 16, 32, 64}) EXPECT_TRUE(DenominateurUsuel(q)) << q;
  for (int q : {0, 5, 7, 10, 24, 48}) EXPECT_FALSE(DenominateurUsuel(q)) << q;
}

// The dialog driven by a script of hits: the tabs offered, the time tab's fields read back, the
// tonic's question on leaving with OK.
class DialogueMesure : public ReglagesFixture {
 protected:
  RessourcesApplication res;
  PorteeHandle s = nullptr;
  ServicesDialogues services{};
  DialogHooks hooksDialogues{};
  testsupport::ScriptDialogue script;
  void SetUp() override {
    ReglagesFixture::SetUp();
    MakeScore(4);
    s = Portee(0);
    // The confirmations answer from SetReponseConfirmation, without an alert.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    hooksDialogues = GetDialogHooks();
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    ResetServicesDialogues();
    InstalleServicesDialogues(services);
    InstallDialogHooks(hooksDialogues);
    ReglagesFixture::TearDown();
  }
  bool Lance(ParamsReglageMesure* p) {
    p->score = score;
    p->staff = s;
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return DialogueClefArmureMesure(p);
  }
  static void Texte(DialogPtr d, int16_t item, const char* t) { SetTexteItem(d, item, t); }
};

TEST_F(DialogueMesure, TheTimeFieldsAreHeldToTheirRangesAndAnOddDenominatorAsks) {
  SignatureMesure sig{};
  ConstruitSignature(6, 8, &sig);
  ParamsReglageMesure p;
  p.signature = &sig;
  int items = 0;
  // 200 over 12: the numerator held to 128, 12 taken without a question.
  script.pas = {{19, [&](DialogPtr d) { items = CountDialogItems(d); Texte(d, 19, "200"); }},
                {21, [](DialogPtr d) { Texte(d, 21, "12"); }},
                {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(items, 32);  // the time tab, the only one offered
  EXPECT_EQ(sig.ActualTimeSignatureNumerator, 128);
  EXPECT_EQ(sig.DisplayedTimeSignatureNumerator, 128);
  EXPECT_EQ(sig.ActualTimeSignatureDenominator, 12);
  EXPECT_EQ(sig.DisplayedTimeSignatureDenominator, 12);
  EXPECT_EQ(GetDernierMessageConfirme(), 0);

  // 5 asks; refused, it becomes 4 in the record and the field.
  SetReponseConfirmation(false);
  std::string champ;
  script = {};
  script.pas = {{21, [](DialogPtr d) { Texte(d, 21, "5"); }},
                {1, [&](DialogPtr d) { champ = testsupport::DialogItemText(d, 21); }}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(GetDernierMessageConfirme(), 314);
  EXPECT_EQ(champ, "4");
  EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);

  // From 6 to 9 the groups are made again; Cancel after that leaves the record as it was.
  ConstruitSignature(6, 8, &sig);
  const SignatureMesure avant = sig;
  SignatureMesure vu{};
  script = {};
  script.pas = {{19, [](DialogPtr d) { Texte(d, 19, "9"); }}, {2, nullptr}};
  EXPECT_FALSE(Lance(&p));
  EXPECT_EQ(std::memcmp(&sig, &avant, sizeof sig), 0);
  script = {};
  script.pas = {{19, [](DialogPtr d) { Texte(d, 19, "9"); }}, {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  uint16_t attendu[8] = {};
  CalculeMasqueGroupement(9, attendu);
  EXPECT_EQ(std::memcmp(sig.BeamMask, attendu, sizeof attendu), 0);
  EXPECT_EQ(sig.DisplayedTimeSignatureNumerator, 9);
  EXPECT_EQ(sig.ActualTimeSignatureDenominator, 8);
  (void)vu;
}

// Eighths beamed by four exist for a plain 4/4 only: the box goes with 3/4 (its flag cleared)
// and comes back checked with 4/4.
TEST_F(DialogueMesure, EighthsByFourAreOfferedForFourFourOnly) {
  SignatureMesure sig{};
  ConstruitSignature(4, 4, &sig);
  ASSERT_EQ(sig.IsBeamEighthsByFour, 1);
  ParamsReglageMesure p;
  p.signature = &sig;
  struct Cas {
    const char* numerateur;
    bool montre;
    uint8_t drapeau;
  } cas[] = {{"3", false, 0}, {"2", false, 0}, {"4", true, 1}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.numerateur);
    bool vu = !c.montre;
    script = {};
    script.pas = {{19, [&](DialogPtr d) { Texte(d, 19, c.numerateur); }},
                  {1, [&](DialogPtr d) { vu = IsItemVisible(d, 32); }}};
    ASSERT_TRUE(Lance(&p));
    EXPECT_EQ(vu, c.montre);
    EXPECT_EQ(sig.IsBeamEighthsByFour, c.drapeau);
  }
  // A 3/4 opens without the box.
  ConstruitSignature(3, 4, &sig);
  bool vu = true;
  script = {};
  script.pas = {{1, [&](DialogPtr d) { vu = IsItemVisible(d, 32); }}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_FALSE(vu);
}

TEST_F(DialogueMesure, ATonicAgainstTheKeyAsksWhenTheTabIsLeftWithOk) {
  // A custom key with the degrees of C: the typed tonic F sharp changes the tonic alone.
  ArmureRecord cle = Cle(0);
  cle.mode = ModeMicrotonal;
  ParamsReglageMesure p;
  p.key = &cle;
  int items = 0;
  SetReponseConfirmation(false);
  script.pas = {{18, [&](DialogPtr d) { items = CountDialogItems(d); Texte(d, 18, "F#"); }}, {1, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(&p));
  EXPECT_EQ(items, 72);  // the key tab
  EXPECT_EQ(GetDernierMessageConfirme(), 739);
  EXPECT_EQ(script.pos, 3u);  // OK refused kept the dialog open for Cancel
  EXPECT_EQ(cle.toniqueDegre, 0);

  // Agreed, the tonic is kept against the key.
  SetReponseConfirmation(true);
  script = {};
  script.pas = {{18, [](DialogPtr d) { Texte(d, 18, "F#"); }}, {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(cle.toniqueDegre, 3);
  EXPECT_EQ(cle.toniqueAlteration, DegreDiese);
  EXPECT_EQ(cle.degres[3], DegreSansSigne);

  // In a standard key the typed tonic picks the key it is the tonic of: no question.
  cle = Cle(0);
  ResetServicesDialogues();
  script = {};
  script.pas = {{18, [](DialogPtr d) { Texte(d, 18, "Eb"); }}, {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(GetDernierMessageConfirme(), 0);
  EXPECT_EQ(DiesesDuNumeroArmure(GetNumeroArmure(&cle)), -3);
  EXPECT_EQ(cle.mode, ModeMajeur);
}

TEST_F(DialogueMesure, DegreeRadiosAndModesMakeTheKeyAndTheClefTabRecomputesItsPitch) {
  ArmureRecord cle = Cle(0);
  ClefRecord clef = Clef(ClefSol);
  ParamsReglageMesure p;
  p.key = &cle;
  p.clef = &clef;
  int items = 0;
  // Clef tab first: the size typed; then the key tab: F sharp by its radio (G major), minor.
  script.pas = {{23, [&](DialogPtr d) { items = CountDialogItems(d); Texte(d, 23, "75"); }},
                {4, nullptr},
                {24 + 5 * 3 + 3, nullptr},
                {20, nullptr},
                {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(items, 25);
  EXPECT_EQ(clef.scale, 75);
  EXPECT_EQ(clef.baseNote, GetHauteurClef(&clef));
  EXPECT_EQ(DiesesDuNumeroArmure(GetNumeroArmure(&cle)), 1);
  EXPECT_EQ(cle.mode, ModeMineur);
  EXPECT_EQ(cle.toniqueDegre, 2);  // E minor
  // Cancel after the same hits changes nothing.
  const ArmureRecord avantCle = cle;
  const ClefRecord avantClef = clef;
  script = {};
  script.pas = {{23, [](DialogPtr d) { Texte(d, 23, "50"); }}, {4, nullptr}, {24 + 5 * 6 + 1, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(&p));
  EXPECT_EQ(std::memcmp(&cle, &avantCle, sizeof cle), 0);
  EXPECT_EQ(std::memcmp(&clef, &avantClef, sizeof clef), 0);
}

// The microtonal column: a degree's radio keeps its pitch, typed cents set it, and the
// option of item 62 keeps a key as edited and is saved with the theme's settings when it changed.
TEST_F(DialogueMesure, MicrotonalDegreesTakeTheirCentsAndTheOptionIsKeptWithTheTheme) {
  ResetThemeSetup();
  ArmureRecord cle = Cle(NumeroArmureDeDieses(1));  // G major: F sharp
  ParamsReglageMesure p;
  p.key = &cle;
  std::string centsFa, centsSi;
  const int32_t sauvegardes = NbSauvegardesSetupTheme();
  script.pas = {{24 + 5 * 3 + 4, [&](DialogPtr d) { centsFa = testsupport::DialogItemText(d, 66 + 3); }},
                {66 + 6, [](DialogPtr d) { Texte(d, 66 + 6, "-50"); }},
                {66 + 2, [](DialogPtr d) { Texte(d, 66 + 2, "250"); }},
                {1, [&](DialogPtr d) { centsSi = testsupport::DialogItemText(d, 66 + 6); }}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(centsFa, "100");
  EXPECT_EQ(centsSi, "-50");
  EXPECT_EQ(cle.degres[3], DegreExplicite);  // F: microtonal at its sharp's pitch
  EXPECT_EQ(cle.explicites[3].cents, 100);
  EXPECT_EQ(cle.degres[6], DegreExplicite);  // B a quarter tone flat
  EXPECT_EQ(cle.explicites[6].cents, -50);
  EXPECT_EQ(cle.degres[2], DegreSansSigne);  // 250 cents refused
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes);

  // With the option on, a flat by its radio stays as chosen: no standard key takes its tonic.
  cle = Cle(0);
  script = {};
  script.pas = {{62, nullptr}, {24 + 5 * 6 + 1, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(ThemeSetup().micr, 1);
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes + 1);
  EXPECT_EQ(cle.degres[6], DegreBemol);
  EXPECT_EQ(cle.toniqueDegre, 0);  // still on C, where F major would move it to F
  // Turned off and cancelled: nothing is saved and the option stays on.
  script = {};
  script.pas = {{62, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(&p));
  EXPECT_EQ(ThemeSetup().micr, 1);
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes + 1);
  ResetThemeSetup();
}

TEST(LitCents, WholeNumbersFromMinusToPlusTwoHundred) {
  const struct {
    const char* texte;
    bool lu;
    int32_t cents;
  } cas[] = {{"50", true, 50}, {" -200 ", true, -200}, {"+12", true, 12}, {"0", true, 0}, {"201", false, 0},
             {"-", false, 0}, {"", false, 0}, {"5 0", false, 0}, {"99999999999", false, 0}, {"x", false, 0}};
  for (const auto& c : cas) {
    int32_t v = 77;
    EXPECT_EQ(LitCents(c.texte, &v), c.lu) << c.texte;
    if (c.lu) {
      EXPECT_EQ(v, c.cents) << c.texte;
    }
  }
}

// Each tab's OK is the framed default, the colour swatch is offered only with a colour, and the
// colour comes back on OK.
TEST_F(DialogueMesure, EveryTabFramesItsOkAndTheColourShowsOnlyWhenGiven) {
  ArmureRecord cle = Cle(0);
  SignatureMesure sig{};
  ConstruitSignature(4, 4, &sig);
  int16_t couleur = 37;
  ParamsReglageMesure p;
  p.key = &cle;
  p.signature = &sig;
  p.colour = &couleur;
  std::vector<int> defauts;
  std::vector<bool> couleurs;
  auto note = [&](DialogPtr d) {
    ControlHandle ok = nullptr;
    GetDialogItemAsControl(d, 1, &ok);
    defauts.push_back(GetDialogDefaultItem(d) == 1 && ok != nullptr && ((*ok)->stateFlags & kControlStateDefault) != 0);
    couleurs.push_back(IsItemVisible(d, 11));
  };
  script.pas = {{4, note}, {1, note}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(defauts, (std::vector<int>{1, 1}));
  EXPECT_EQ(couleurs, (std::vector<bool>{true, true}));
  EXPECT_EQ(couleur, 37);
  p.colour = nullptr;
  defauts.clear();
  couleurs.clear();
  script = {};
  script.pas = {{1, note}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(couleurs, (std::vector<bool>{false}));
}

// The save dialog's stand-in: it notes the proposed name and answers the path set (none: cancelled).
std::string gNomProposeMode, gReponseMode;
int16_t ChoisitNomMode(Point, const char*, const char* defaultName, StandardFileReply* reply, FileFilterProc, void*) {
  gNomProposeMode = defaultName != nullptr ? defaultName : "";
  std::memset(reply, 0, sizeof *reply);
  if (gReponseMode.empty()) return 0;
  std::snprintf(reply->name, sizeof reply->name, "%s", gReponseMode.c_str());
  reply->good = 1;
  return 1;
}

// The key tab lists the keys stored in the installation's Modes folder, highest order first
// (12-Maqam before 14-Bayati); a click on one puts it onto the key as a custom key, and a
// custom key is saved as a key file that reads back.
TEST_F(DialogueMesure, TheStoredKeysAreListedAndAClickedOnePutsItsStepsOnTheKey) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  ArmureRecord cle = Cle(0);
  ParamsReglageMesure p;
  p.key = &cle;
  int16_t lignes = -1;
  // A click on the first row, then OK.
  script.pas = {{64, [&](DialogPtr d) {
                   Rect r{};
                   int16_t kind = 0;
                   Handle h = nullptr;
                   GetDialogItem(d, 64, &kind, &h, &r);
                   testsupport::SourisSurDialogue(d, testsupport::PointHV(r.left + 30, r.top + 6));
                 }},
                {1, [&](DialogPtr) { lignes = static_cast<int16_t>(NbArmuresStockees()); }}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_GE(lignes, 3);
  EXPECT_EQ(cle.mode, ModeMicrotonal);
  EXPECT_STREQ(cle.nom, "Maqam");
  EXPECT_EQ(cle.toniqueDegre, 0);
  for (int d : {2, 6}) {
    EXPECT_EQ(cle.degres[d], DegreExplicite) << d;
    EXPECT_EQ(cle.explicites[d].symbole, 52) << d;
    EXPECT_EQ(cle.explicites[d].cents, -50) << d;
  }
  EXPECT_EQ(NbArmuresStockees(), 0) << "the list is freed with the dialog";

  // Saved under a name of the user's choice, with the extension the files carry.
  testsupport::TempFolder dir;
  const IxelAppHooks avant = IxelHooks();
  IxelAppHooks h = avant;
  h.saveFileDialog = ChoisitNomMode;
  InstallIxelHooks(h);
  // A dotted folder above the file keeps its name.
  ASSERT_EQ(mkdir((dir.path + "/keys.v1").c_str(), 0700), 0);
  gReponseMode = dir.path + "/keys.v1/Rast";
  SetReponseConfirmation(true);
  script = {};
  script.pas = {{65, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(&p));
  InstallIxelHooks(avant);
  EXPECT_EQ(gNomProposeMode, "Maqam.mtd");
  ArmureRecord lue{};
  ASSERT_TRUE(LitArmureMtd((dir.path + "/keys.v1/Rast.mtd").c_str(), &lue));
  EXPECT_EQ(lue.degres[2], DegreExplicite);
  EXPECT_EQ(lue.explicites[6].cents, -50);
  gReponseMode.clear();
}

// With the microtonal option on, a degree's microtonal radio asks its accidental in dialog
// 1193: a step without one is offered kind 52 at -50 cents; OK there gives the degree that
// kind and the knob's value, Cancel leaves the degree as it was.
TEST_F(DialogueMesure, TheMicrotonalRadioAsksTheAccidentalWhenTheOptionIsOn) {
  ResetThemeSetup();
  ThemeSetup().micr = 1;
  ArmureRecord cle = Cle(0);
  ParamsReglageMesure p;
  p.key = &cle;
  int16_t potard = 0;
  // D's microtonal radio, then in the chooser the knob turned to -40 and OK; then OK.
  script.pas = {{24 + 5 * 1 + 4, nullptr},
                {1, [&](DialogPtr d) {
                   TournePotard(d, 3, -40);
                   potard = GetShortPotardItem(d, 3);
                 }},
                {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(potard, -40);
  EXPECT_EQ(cle.degres[1], DegreExplicite);
  EXPECT_EQ(cle.explicites[1].symbole, 52);
  EXPECT_EQ(cle.explicites[1].cents, -40);

  // Cancelled in the chooser, E stays without sign.
  cle = Cle(0);
  script = {};
  script.pas = {{24 + 5 * 2 + 4, nullptr}, {2, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(&p));
  EXPECT_EQ(cle.degres[2], DegreSansSigne);
  ResetThemeSetup();
}

}  // namespace
