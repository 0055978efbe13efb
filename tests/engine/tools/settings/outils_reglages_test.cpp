// The clef, key and time-signature tools: the dialog tools with the dialog's answer standing
// in, the split of a measure by a clef after its first event, the key scopes, the popups'
// toggles and help pages, and the removals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "support/ModelObservers.h"
#include "support/ReglagesFixture.h"
#include "support/ScoreGroups.h"
#include "support/TestEnvironment.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr int32_t kQuart = 40320, kMesure = 161280;

// What the stand-in dialog answers and what it was given.
struct Dialogue {
  bool ok = true;
  int32_t fois = 0;
  int16_t titre = 0;
  int32_t flags = 0;
  ClefRecord clef{};
  bool avecClef = false;
  int32_t typeClef = 0;     // given a clef: the kind it answers (0 keeps it)
  ArmureRecord cle{};
  bool avecCle = false;
  int16_t portee = -1;      // the scope it answers (-1 keeps it)
  int16_t mode = -1;        // the note mode it answers
};
Dialogue& Etat() {
  static Dialogue d;
  return d;
}
std::vector<std::string>& Pages() {
  static std::vector<std::string> v;
  return v;
}

bool Repond(ParamsReglageMesure* p) {
  Dialogue& d = Etat();
  ++d.fois;
  d.titre = p->title;
  d.flags = p->flags != nullptr ? *p->flags : 0;
  if (p->clef != nullptr) {
    d.clef = *p->clef;
    if (d.typeClef != 0) p->clef->type = d.typeClef;
  }
  if (p->key != nullptr && d.avecCle) *p->key = d.cle;
  if (p->scope != nullptr && d.portee >= 0) *p->scope = d.portee;
  if (p->noteMode != nullptr && d.mode >= 0) *p->noteMode = d.mode;
  return d.ok;
}

class OutilsReglagesTest : public ReglagesFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    ReglagesFixture::SetUp();
    Etat() = Dialogue{};
    Pages().clear();
    DialogHooks h{};
    h.reglageMesure = Repond;
    InstallDialogHooks(h);
    EngineHooks e{};
    e.coupeMesureAuTemps = CoupeMesureAuTemps;
    e.ouvrePageAide = [](const char* page) { Pages().push_back(page); };
    InstallEngineHooks(e);
  }
  void TearDown() override {
    InstallDialogHooks(DialogHooks{});
    InstallEngineHooks(EngineHooks{});
    SetPopupScript(nullptr, nullptr);
    ReglagesFixture::TearDown();
  }
  void Partition(int mesures = 4) {
    MakeScore(mesures);
    doc.currentScore = score;
    (*score)->resolutionH = 72;
  }
  void Geometrie() {
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  }
  int32_t X(int32_t t) {
    Geometrie();
    return TimeToPixel(score, t);
  }
  // A point inside the measure's first beat.
  int32_t XMesure(int m) { return X(GetTempsDebutMesure(score, m) + 100); }
  const MesureRecord& M(int m) { return Mesure(score, m); }
};

TEST_F(OutilsReglagesTest, AClefAfterTheFirstEventSplitsTheMeasureAndItsRemovalJoinsIt) {
  Partition();
  PorteeHandle s = Portee();
  for (int i = 0; i < 8; ++i) Append(s, {60 + i, kQuart});
  Mesure(score, 1).signature.BeamMask[0] = 0b1010;
  Etat().typeClef = ClefFa;
  OutilClef(&doc, s, X(kMesure + kQuart + 100));
  EXPECT_EQ(Etat().titre, 391);
  EXPECT_EQ(Etat().clef.scale, 75);
  EXPECT_EQ(Etat().flags, 1);
  EXPECT_EQ((*score)->measureCount, 4);
  EXPECT_EQ(M(1).signature.ActualTimeSignatureNumerator, 1);
  EXPECT_EQ(+M(1).DontBreakLine, 1);
  EXPECT_EQ(+M(2).IsIgnoredForNumbering, 1);
  EXPECT_EQ(GetTempsDebutMesure(score, 2), kMesure + kQuart);
  ClefRecord c;
  GetClefPortee(s, 2, &c);
  EXPECT_EQ(c.type, ClefFa);
  EXPECT_EQ(c.scale, 75);
  GetClefPortee(s, 1, &c);
  EXPECT_EQ(c.type, ClefSol);
  EXPECT_EQ(GetFlagsPortee(s, 2) & ReglageClef, ReglageClef);

  OutilSupprimeClef(&doc, s, XMesure(2));
  EXPECT_EQ(Mesures(s), (std::vector<int>{0}));
  EXPECT_EQ(M(1).signature.ActualTimeSignatureNumerator, 4);
  EXPECT_EQ(M(1).signature.BeamMask[0], 0b1010);
  EXPECT_EQ(GetTempsDebutMesure(score, 2), 2 * kMesure);
}

TEST_F(OutilsReglagesTest, AClefAtAMeasureStartTakesFullSizeAndCancelChangesNothing) {
  Partition();
  PorteeHandle s = Portee();
  for (int i = 0; i < 8; ++i) Append(s, {60 + i, kQuart});
  Etat().ok = false;
  OutilClef(&doc, s, XMesure(1));
  EXPECT_EQ(Etat().fois, 1);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0}));

  Etat().ok = true;
  Etat().typeClef = ClefUt;
  OutilClef(&doc, s, XMesure(1));
  EXPECT_EQ(Etat().clef.scale, 100);
  EXPECT_EQ(Etat().flags, 1);
  EXPECT_EQ((*score)->measureCount, 4);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 1}));
  EXPECT_EQ(Reglage(s, 1).clef.type, ClefUt);
}

TEST_F(OutilsReglagesTest, ClefScopeZeroTakesTheClickedStaffsGroup) {
  Partition();
  PorteeHandle a = Portee(), b = Portee(), c = Portee();
  testsupport::JoinStaves(score, 0, {2, 2});
  Etat().typeClef = ClefFa;
  Etat().mode = 0;
  OutilClef(&doc, b, XMesure(2));
  EXPECT_EQ(Mesures(a), (std::vector<int>{0, 2}));
  EXPECT_EQ(Mesures(b), (std::vector<int>{0, 2}));
  EXPECT_EQ(Mesures(c), (std::vector<int>{0}));
}

// Staff 0 in C with D from measure 3, staff 1 (a transposing part) in D with E from 3; G asked
// on staff 0 at measure 2.
TEST_F(OutilsReglagesTest, KeyScopesFromTheClickedMeasure) {
  struct Cas {
    int16_t portee;
    int16_t attendue0[4], attendue1[4];
  } cas[] = {
      {130, {0, 0, 1, 3}, {2, 2, 3, 5}},  // to the end, by interval on the other staff
      {2, {0, 0, 1, 2}, {2, 2, 3, 4}},    // the clicked measure only
      {129, {0, 0, 1, 3}, {2, 2, 1, 3}},  // every staff, from its own key
  };
  for (const Cas& k : cas) {
    Partition();
    PorteeHandle s0 = Portee(), s1 = Portee();
    ArmureRecord re = Cle(2), mi = Cle(4);
    SetReglagePorteeMesure(s1, 0, &re, nullptr, 7, 0, -1);
    SetReglagePorteeMesure(s0, 3, &re, nullptr, ReglageArmure, 0, -1);
    SetReglagePorteeMesure(s1, 3, &mi, nullptr, ReglageArmure, 0, -1);
    Etat().avecCle = true;
    Etat().cle = Cle(1);
    Etat().portee = k.portee;
    Etat().mode = 0;
    OutilArmure(&doc, s0, XMesure(2));
    EXPECT_EQ(Etat().titre, 392);
    for (int m = 0; m < 4; ++m) {
      EXPECT_EQ(Numero(s0, m), k.attendue0[m]) << k.portee << " measure " << m;
      EXPECT_EQ(Numero(s1, m), k.attendue1[m]) << k.portee << " measure " << m;
    }
    LibereReglagesPortee(s0);
    LibereReglagesPortee(s1);
    staves.clear();
  }
}

TEST_F(OutilsReglagesTest, AKeyCarriesOverALaterClefChangeAndStopsAtTheNextKeyChange) {
  Partition(12);
  PorteeHandle s = Portee();
  ClefRecord fa = Clef(ClefFa);
  ArmureRecord mi = Cle(4);
  SetReglagePorteeMesure(s, 6, nullptr, &fa, ReglageClef, 0, -1);
  SetReglagePorteeMesure(s, 10, &mi, nullptr, ReglageArmure, 0, -1);
  Etat().avecCle = true;
  Etat().cle = Cle(1);
  Etat().portee = 0;
  Etat().mode = 0;
  OutilArmure(&doc, s, XMesure(4));
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 4, 6, 10}));
  EXPECT_EQ(Numero(s, 6), 1);
  EXPECT_EQ(Reglage(s, 2).clef.type, ClefFa);
  EXPECT_EQ(Numero(s, 10), 4);
}

// A key at a measure start marks the bar with a double barline, unless the change made a
// later entry redundant and compaction removed it.
TEST_F(OutilsReglagesTest, AKeyAtAMeasureStartAddsABarlineUnlessCompactionRemovedAnEntry) {
  struct Cas {
    bool redondante;
    int16_t actions;
    std::vector<int> mesures;
  } cas[] = {{false, 1, {0, 2}}, {true, 0, {0, 2}}};
  for (const Cas& c : cas) {
    Partition();
    PorteeHandle s = Portee();
    if (c.redondante) {
      ArmureRecord sol = Cle(1);
      SetReglagePorteeMesure(s, 3, &sol, nullptr, 0, 0, -1);
    }
    Etat().avecCle = true;
    Etat().cle = Cle(1);
    Etat().portee = 0;
    Etat().mode = 0;
    OutilArmure(&doc, s, X(GetTempsDebutMesure(score, 2) - 2));
    EXPECT_EQ(Mesures(s), c.mesures) << c.redondante;
    EXPECT_EQ((*score)->barActionCount, c.actions) << c.redondante;
    LibereReglagesPortee(s);
    staves.clear();
  }
}

TEST_F(OutilsReglagesTest, TimeSignatureToolSetsTheMeasureAndEveryStaffsFlag) {
  Partition();
  PorteeHandle a = Portee(), b = Portee();
  OutilSignature(&doc, a, XMesure(2));
  EXPECT_EQ(Etat().titre, 393);
  EXPECT_EQ(Etat().flags & ReglageSignature, ReglageSignature);
  EXPECT_EQ(+M(2).IsDisplayedTimeSignature, 1);
  EXPECT_EQ(GetFlagsPortee(a, 2) & ReglageSignature, ReglageSignature);
  EXPECT_EQ(GetFlagsPortee(b, 2) & ReglageSignature, ReglageSignature);  // the dialog starts on all staves

  OutilSupprimeSignature(&doc, nullptr, XMesure(2));
  EXPECT_EQ(+M(2).IsDisplayedTimeSignature, 0);
  EXPECT_EQ(GetFlagsPortee(a, 2) & ReglageSignature, 0);
  OutilSupprimeSignature(&doc, nullptr, XMesure(0));  // bar 0 has nothing to remove
  EXPECT_EQ(GetFlagsPortee(a, 0) & ReglageSignature, ReglageSignature);
}

// The program's string lists open, and the popup's answer.
struct ReponsePopup {
  int16_t item = 0;
  int16_t ref = 0;
  explicit ReponsePopup(int16_t i) : item(i) {
    InitMenus();
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  }
  ~ReponsePopup() {
    if (ref > 0) CloseResFile(ref);
  }
};
int32_t ChoisitPopup(MenuRef, int16_t, int16_t, int16_t, void* user) {
  return static_cast<ReponsePopup*>(user)->item;
}

TEST_F(OutilsReglagesTest, PopupToggleOnAnInheritedMeasureMakesItsOwnEntry) {
  Partition();
  PorteeHandle s = Portee();
  ReponsePopup r(3);
  ASSERT_GT(r.ref, 0);
  SetPopupScript(ChoisitPopup, &r);
  MenuArmure(&doc, s, XMesure(2));
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 2}));
  EXPECT_EQ(GetFlagsPortee(s, 2) & ReglageArmure, 0);  // the inverse of the first entry's bit
  EXPECT_EQ(Reglage(s, 0).flags, 7);

  r.item = 8;  // F clef from the clef popup, shown at the new entry
  MenuClef(&doc, s, XMesure(3));
  ASSERT_EQ(Mesures(s), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Reglage(s, 2).clef.type, ClefFa);
  EXPECT_EQ(Reglage(s, 2).flags & ReglageClef, ReglageClef);
  EXPECT_EQ(Reglage(s, 0).clef.type, ClefSol);
}

TEST_F(OutilsReglagesTest, PopupHelpItemsOpenTheirPages) {
  Partition();
  PorteeHandle s = Portee();
  ReponsePopup r(11);
  ASSERT_GT(r.ref, 0);
  SetPopupScript(ChoisitPopup, &r);
  MenuClef(&doc, s, XMesure(1));
  MenuArmure(&doc, s, XMesure(1));
  r.item = 6;
  MenuSignature(&doc, s, XMesure(1));
  EXPECT_EQ(Pages(), (std::vector<std::string>{"clef.htm", "clef.htm", "time.htm"}));
  EXPECT_EQ(Mesures(s), (std::vector<int>{0}));

  PorteeHandle sans = AddStaff();
  r.item = 3;
  MenuClef(&doc, sans, XMesure(1));  // no settings: no popup
  EXPECT_EQ((*sans)->settingsCount, 0);
}

}  // namespace

// Mode 3 keeps each note on its line or space: under the new key a note takes that position's
// pitch (F becomes F sharp in G major, B becomes B flat in F major), an octave never moves.
TEST_F(OutilsReglagesTest, KeyToolKeepingStaffPositionsRespellsTheNotesInPlace) {
  struct Cas {
    int16_t numero;
    std::vector<int> attendu;
  } cas[] = {
      {1, {67, 66, 60, 71}},  // G major
      {8, {67, 65, 60, 70}},  // F major
  };
  // Pitches are read from positions with the key through the engine's spelling, as the program wires it.
  CablePorteeNotes();
  for (const Cas& c : cas) {
    Partition(3);
    // A staff with the layout a new staff gets, so that positions and pitches map as drawn.
    PorteeHandle s = AddStaff();
    ASSERT_NE(InitPorteeDefauts(score, s, TypePorteeNotation, 1), 0);
    ASSERT_TRUE(SetTypePortee(s, TypePorteeNotation));
    for (Evt e : {Evt{72, kMesure}, Evt{67, kQuart}, Evt{65, kQuart}, Evt{60, kQuart}, Evt{71, kQuart}, Evt{72, kMesure}})
      Append(s, e);
    (*s)->shown = 1;
    (*s)->settingsCacheMeasure = -1;
    ArmureRecord ut = Cle(0);
    ClefRecord sol = Clef(ClefSol);
    SetReglagePorteeMesure(s, 0, &ut, &sol, 7, 0, -1);
    Etat().avecCle = true;
    Etat().cle = Cle(c.numero);
    Etat().portee = 0;
    Etat().mode = 3;
    OutilArmure(&doc, s, XMesure(1));
    EXPECT_EQ(Numero(s, 1), c.numero);
    std::vector<int> mesure1;
    for (int i = 1; i <= 4; ++i) mesure1.push_back(Ev(s, i).pitch);
    EXPECT_EQ(mesure1, c.attendu) << c.numero;
    EXPECT_EQ(Ev(s, 0).pitch, 72);
    EXPECT_EQ(Ev(s, 5).pitch, 72);
    LibereReglagesPortee(s);
    staves.clear();
  }
}

// The clef tool keeping staff positions inside a measure, which it splits, on a staff below
// another: from the clef on each note stays on its line or space under the bass clef (F4, C4,
// B4, C5 become A2, E2, D3, E3), the note before it keeps its pitch, and the score is left with
// its own staves.
TEST_F(OutilsReglagesTest, ClefToolKeepingStaffPositionsRespellsTheNotesInPlace) {
  CablePorteeNotes();
  Partition(3);
  PorteeHandle haut = AddStaff();
  PorteeHandle s = AddStaff();
  for (PorteeHandle p : {haut, s}) {
    ASSERT_NE(InitPorteeDefauts(score, p, TypePorteeNotation, 1), 0);
    ASSERT_TRUE(SetTypePortee(p, TypePorteeNotation));
    (*p)->shown = 1;
    (*p)->settingsCacheMeasure = -1;
    ArmureRecord ut = Cle(0);
    ClefRecord sol = Clef(ClefSol);
    SetReglagePorteeMesure(p, 0, &ut, &sol, 7, 0, -1);
  }
  for (Evt e : {Evt{72, kMesure}, Evt{67, kQuart}, Evt{65, kQuart}, Evt{60, kQuart}, Evt{71, kQuart}, Evt{72, kMesure}})
    Append(s, e);
  Append(haut, {72, 3 * kMesure});
  const int16_t portees = (*score)->staffCount;
  Etat().typeClef = ClefFa;
  Etat().portee = 0;
  Etat().mode = 3;
  OutilClef(&doc, s, X(kMesure + kQuart + 100));
  std::vector<int> hauteurs;
  for (int i = 0; i < 6; ++i) hauteurs.push_back(Ev(s, i).pitch);
  EXPECT_EQ(hauteurs, (std::vector<int>{72, 67, 45, 40, 50, 52}));
  EXPECT_EQ(GetTempsDebutMesure(score, 2), kMesure + kQuart);
  EXPECT_EQ((*score)->staffCount, portees);
  EXPECT_EQ(Ev(haut, 0).pitch, 72);
  LibereReglagesPortee(s);
  LibereReglagesPortee(haut);
}
