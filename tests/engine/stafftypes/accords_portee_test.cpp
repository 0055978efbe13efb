#include "engine/stafftypes/AccordsPortee.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/score/ObjetsPortee.h"
#include "engine/stafftypes/EntreesHampes.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GeometrieVue.h"
#include "support/ScoreGroups.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"

namespace {

class Accords : public symbolestest::SymbolesFixture {
 protected:
  std::unique_ptr<testsupport::CurrentDrawingPort> port;
  void SetUp() override {
    SymbolesFixture::SetUp();
    port = std::make_unique<testsupport::CurrentDrawingPort>(400, 200);
    // Slot 3: the pitch byte counts half spaces above the bottom line.
    (*staff)->ops.positionEcran = [](PorteeHandle, int32_t, int32_t, EvenementRecord* e, int8_t* info) -> int32_t {
      *info = 2;
      return 60 - e->pitch * 3;
    };
  }
  EvenementRecord* Symboles() { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }
  int32_t Dessine(int32_t* index, int32_t time, int32_t measure, int32_t pass = 0,
                  int32_t measureX = 0, float x = 100) {
    ParamsAccord p;
    p.x = x;
    p.measureX = measureX;
    p.symbols = Symboles();
    p.count = (*staff)->eventCount;
    p.time = time;
    p.measure = measure;
    p.pass = pass;
    p.withAttachments = true;
    return DessineAccordPortee(staff, p, index);
  }
  // The staff emptied to one quarter note with an object slot; the slot, null when none was made.
  ObjetPortee* NoteAvecSlot() {
    VideSymbolesPortee(staff);
    symbolestest::gTraces.clear();
    Ajoute(10, 40320);
    const int16_t slot = AjouteObjetPortee(staff);
    if (slot < 0) return nullptr;
    Ev(staff, 0).objectSlot = slot;
    return GetSlotPortee(staff, slot);
  }
  static std::vector<uint8_t> Octets(PorteeHandle s) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(*(*s)->events);
    return std::vector<uint8_t>(b, b + (*s)->eventCount * sizeof(EvenementRecord));
  }
};

TEST_F(Accords, NoteAcrossTheBarLineIsDrawnAsTiedPieces) {
  EvenementRecord& blanche = Ajoute(10, 80640);
  const EvenementRecord avant = blanche;
  int32_t i = 0;
  EXPECT_EQ(Dessine(&i, 3 * 40320, 0), 0);
  EXPECT_EQ(i, 1);
  ASSERT_EQ(NbTetesAccord(), 2);
  for (int32_t k = 0; k < 2; k++) {
    EXPECT_EQ(GetTeteAccord(k)->piece, k);
    EXPECT_EQ(GetTeteAccord(k)->dureePiece, 40320);
  }
  // Both pieces use the quarter head; the stored note keeps its half-note duration.
  const std::vector<int16_t> codes = symbolestest::Codes();
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0], codes[1]);
  EXPECT_EQ(blanche.duration, avant.duration);
  EXPECT_EQ(blanche.pitch, avant.pitch);
  EXPECT_EQ(blanche.flags, avant.flags);
  // The same note at the measure start fits in one piece.
  VideTetesAccord();
  i = 0;
  Dessine(&i, 0, 0);
  EXPECT_EQ(NbTetesAccord(), 1);
}

TEST_F(Accords, HiddenAccidentalIsNotDrawn) {
  // Slot 3 gives every note a sharp.
  (*staff)->ops.positionEcran = [](PorteeHandle, int32_t, int32_t, EvenementRecord* e, int8_t* info) -> int32_t {
    *info = 1;
    return 60 - e->pitch * 3;
  };
  struct Cas {
    int8_t octet;
    bool diese;
  } cas[] = {{2, true}, {2 | kAlterationCachee, false}, {1 | kAlterationCachee, false}};
  for (const Cas& c : cas) {
    IxelDisposeHandle((*staff)->events);
    (*staff)->events = IxelNewHandle(0, FourCC("T061"));
    (*staff)->eventCount = 0;
    Ajoute(10, 40320).notation = c.octet;
    symbolestest::gTraces.clear();
    int32_t i = 0;
    Dessine(&i, 0, 0);
    const std::vector<int16_t> codes = symbolestest::Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 35) > 0, c.diese) << int(c.octet);
  }
}

TEST_F(Accords, DotOfAShortStemUpNoteStandsClearOfItsFlag) {
  // A dotted eighth stem up: its dot moves right by the dot offset, unless the staff below in
  // its group holds the same note stem down at that time.
  Ajoute(10, 30240);
  PorteeHandle dessous = AddStaff();
  Append(dessous, Evt{10, 30240, EvtHampeBas});
  auto xPoint = [&]() {
    symbolestest::gTraces.clear();
    int32_t i = 0;
    Dessine(&i, 0, 0);
    for (const symbolestest::Trace& t : symbolestest::gTraces)
      if (t.code == 46) return static_cast<int>(t.h);
    return -1;
  };
  const int seul = xPoint();
  testsupport::JoinStaves(score, 0, {1, 1});
  const int groupe = xPoint();
  ASSERT_GE(seul, 0);
  ASSERT_GE(groupe, 0);
  EXPECT_EQ(seul - groupe, 2);  // 12 sixths of a point at 72 dpi
}

TEST_F(Accords, SecondsPutTheLaterHeadOnTheOtherSide) {
  struct Cas {
    int haut;   // pitch of the chord's second note (half spaces), the first is 10
    int pass;
    bool premierDecale, secondDecale;
  } cas[] = {
      {11, 0, true, false},   // stem up visits the top note first
      {11, 1, false, true},   // stem down the bottom one
      {12, 0, false, false},  // a third stays on its side
  };
  for (const Cas& c : cas) {
    VideSymbolesPortee(staff);
    VideTetesAccord();
    const uint8_t bas = c.pass ? EvtHampeBas : 0;
    Ajoute(10, 40320, EvtChaine | bas);
    Ajoute(c.haut, 40320, bas);
    int32_t i = 0;
    Dessine(&i, 0, 0, c.pass);
    EXPECT_EQ(i, 2);
    EXPECT_EQ((Ev(staff, 0).marks & kTeteDecaleeAffichee) != 0, c.premierDecale) << c.haut << " " << c.pass;
    EXPECT_EQ((Ev(staff, 1).marks & kTeteDecaleeAffichee) != 0, c.secondDecale) << c.haut << " " << c.pass;
  }
}

// A cluster of seconds alternates its heads on the two sides of the stem, wherever the chord
// stands, a place between two pixels included (zoomed views and engraved measures give them).
TEST_F(Accords, AClusterOfSecondsAlternatesItsHeads) {
  for (float x : {100.0f, 100.4f, 87.75f}) {
    for (int pass : {0, 1}) {
      VideSymbolesPortee(staff);
      VideTetesAccord();
      const uint8_t bas = pass ? EvtHampeBas : 0;
      for (int h = 10; h <= 14; h++) Ajoute(h, 40320, static_cast<uint8_t>((h < 14 ? EvtChaine : 0) | bas));
      int32_t i = 0;
      Dessine(&i, 0, 0, pass, 0, x);
      EXPECT_EQ(i, 5);
      std::vector<bool> decales;
      for (int k = 0; k < 5; k++) decales.push_back((Ev(staff, k).marks & kTeteDecaleeAffichee) != 0);
      EXPECT_EQ(decales, (std::vector<bool>{false, true, false, true, false})) << x << " pass " << pass;
      // Two columns of heads, one head width apart.
      std::vector<float> xs;
      for (int32_t t = 0; t < NbTetesAccord(); t++) xs.push_back(GetTeteAccord(t)->x);
      std::sort(xs.begin(), xs.end());
      xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
      EXPECT_EQ(xs.size(), 2u) << x << " pass " << pass;
    }
  }
}

TEST_F(Accords, DrawingTwiceLeavesTheSameModel) {
  Ajoute(10, 40320, EvtChaine);
  Ajoute(11, 40320, EvtLigature);
  Ajoute(12, 80640);
  for (int32_t i = 0; i < 3;) Dessine(&i, i == 2 ? 40320 : 0, 0);
  const std::vector<uint8_t> premier = Octets(staff);
  const std::vector<int16_t> traces = symbolestest::Codes();
  symbolestest::gTraces.clear();
  VideEntreesHampes();
  VideTetesAccord();
  for (int32_t i = 0; i < 3;) Dessine(&i, i == 2 ? 40320 : 0, 0);
  EXPECT_EQ(Octets(staff), premier);
  EXPECT_EQ(symbolestest::Codes(), traces);
}

TEST(FormesNotes, ScaleDegreesAgainstTheTonic) {
  struct Cas {
    int32_t systeme, tonique;
    std::vector<int32_t> pas;
    std::vector<int16_t> formes;
  } cas[] = {
      {1, 0, {0, 1, 2, 3, 4, 5, 6}, {8, 0, 5, 8, 0, 5, 2}},
      {1, 4, {4, 5, 6, 7, 8, 9, 10}, {8, 0, 5, 8, 0, 5, 2}},
      // Below the tonic's step in the lowest octave: still degrees 6, 5.
      {1, 4, {3, 2}, {2, 5}},
      {2, 0, {0, 1, 6}, {1, 9, 10}},
      {6, 0, {0, 1, 6}, {20, 21, 11}},
      {0, 0, {0}, {-1}},
      {7, 0, {0}, {-1}},
  };
  for (const Cas& c : cas) {
    std::vector<int16_t> f;
    for (int32_t p : c.pas) f.push_back(FormeNoteSysteme(c.systeme, p, c.tonique));
    EXPECT_EQ(f, c.formes) << c.systeme << " " << c.tonique;
  }
}

TEST_F(Accords, ShapeNotesFollowTheKeyThroughTheDrawing) {
  // A C major scale under system 1: shapes 8, 0, (5), 8, 0, (5), 2; shape 5 is a drawn figure,
  // the others music glyphs.
  (*staff)->fichier.ShapeNoteType = 1;
  const int gamme[] = {60, 62, 64, 65, 67, 69, 71};
  for (int h : gamme) Ajoute(h, 40320);
  for (int32_t i = 0; i < 7;) Dessine(&i, i * 40320, -1);
  const std::vector<int16_t> c = symbolestest::Codes();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], c[2]);
  EXPECT_EQ(c[1], c[3]);
  EXPECT_NE(c[0], c[1]);
  EXPECT_NE(c[4], c[0]);
  EXPECT_NE(c[4], c[1]);
}

TEST_F(Accords, TheStemEntryStandsAtTheHeadForTheStemDrawer) {
  // The stem drawer adds the head width to an up stem: the entry keeps the head's x.
  struct Cas {
    int pass;
    bool centre;
    float dx;  // in head widths
  } cas[] = {{0, false, 0.0f}, {1, false, 0.0f}, {0, true, 0.5f}, {1, true, -0.5f}};
  for (const Cas& c : cas) {
    VideSymbolesPortee(staff);
    VideEntreesHampes();
    (*staff)->fichier.IsStemCenteredOnHead = c.centre ? 1 : 0;
    Ajoute(4, 40320, c.pass ? EvtHampeBas : 0);
    int32_t i = 0;
    Dessine(&i, 0, -1, c.pass, -32768);
    ASSERT_EQ(NbEntreesHampes(), 1);
    const EntreeHampe* e = GetEntreeHampe(0);
    EXPECT_FLOAT_EQ(e->x, 100 + c.dx * e->largeurTete) << c.pass << " " << c.centre;
  }
}

TEST_F(Accords, TheStemListStopsAt256Chords) {
  for (int k = 0; k < 300; k++) Ajoute(10, 20160);
  int32_t i = 0;
  for (int32_t n = 0; n < 300; n++) Dessine(&i, 0, -1, 0, -32768);
  EXPECT_EQ(i, 300);
  EXPECT_EQ(NbEntreesHampes(), kMaxEntreesHampes);
  EXPECT_EQ(GetEntreeHampe(kMaxEntreesHampes - 1)->symbole, &Symboles()[255]);
}

TEST_F(Accords, GraceNotesStandLeftOfTheirNoteAndStopAtTheFirstAbsentEntry) {
  struct Cas {
    std::vector<uint8_t> presents;
    int32_t attendues;
  } cas[] = {
      {{1, 1, 1}, 3},
      {{1, 1, 0, 1}, 2},
      {{0, 1}, 0},
  };
  for (const Cas& c : cas) {
    ObjetPortee* o = NoteAvecSlot();
    ASSERT_NE(o, nullptr);
    const int16_t slot = Ev(staff, 0).objectSlot;
    o->GraceNoteStdDisplayDuration = 16;
    for (size_t k = 0; k < c.presents.size(); k++)
      AppogiaturesEcrites(o)[k] = {c.presents[k], 0, static_cast<int8_t>(k), 2, 1, -1, 0, 0};
    EvenementRecord e = Ev(staff, 0);
    DessineNotesGraces(staff, 0, 100, 0, 2, 30, 0, &e, slot, nullptr, nullptr);
    // Beamed thirty-seconds: heads only, no flag glyphs, each left of the note.
    const std::vector<symbolestest::Trace> t = symbolestest::gTraces;
    ASSERT_EQ(static_cast<int32_t>(t.size()), c.attendues);
    for (size_t k = 0; k < t.size(); k++) {
      EXPECT_LT(t[k].h, 100);
      if (k > 0) {
        EXPECT_GT(t[k].h, t[k - 1].h);
      }
    }
    // The hit test finds each drawn grace note where it was drawn.
    for (int32_t k = 0; k < c.attendues; k++) {
      PositionPortee pos{0, 0, t[static_cast<size_t>(k)].h + 1, 60 - (10 + k) * 3};
      LongRect note{100, 107, 27, 33};
      EXPECT_EQ(TesteNoteAccordAtPoint(staff, 0, &note, false, 0, 0, &e, slot, &pos, 0), k) << k;
    }
    if (c.attendues > 0) {
      PositionPortee loin{0, 0, 300, 0};
      EXPECT_EQ(TesteNoteAccordAtPoint(staff, 0, nullptr, false, 0, 0, &e, slot, &loin, 0), -1);
    }
  }
}

// A grace group before a note ends left of the note's accidental, or of its head without one:
// its heads and an unbeamed grace's flag included.
TEST_F(Accords, GraceNotesBeforeANoteStandClearOfItsHeadAndAccidental) {
  RappelsSymbolesPortee r{};
  r.choisitPolice = [](PorteeHandle, int16_t) {};
  r.dessineCaractere = symbolestest::Enregistre;
  // A flag glyph of stem-up eighths carries its head, as the music font's do.
  r.largeurCaractere = [](int16_t code) { return code == 106 || code == 107 ? 9.0f : code == 35 ? 6.0f : 4.0f; };
  InstalleRappelsSymbolesPortee(r);
  struct Cas {
    int8_t alteration;  // what the head shows: 1 sharp, 2 none
    int graces;         // eighths before the note (two or more are beamed)
  } cas[] = {{1, 1}, {2, 1}, {1, 2}, {2, 3}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "accidental " << int(c.alteration) << ", " << c.graces << " graces");
    static int8_t sAlteration;
    sAlteration = c.alteration;
    (*staff)->ops.positionEcran = [](PorteeHandle, int32_t, int32_t, EvenementRecord* e, int8_t* info) -> int32_t {
      *info = sAlteration;
      return 60 - e->pitch * 3;
    };
    VideTetesAccord();
    ObjetPortee* o = NoteAvecSlot();
    ASSERT_NE(o, nullptr);
    o->GraceNoteStdDisplayDuration = 32;
    for (int k = 0; k < c.graces; k++) AppogiaturesEcrites(o)[k] = {1, 0, static_cast<int8_t>(k + 1), 2, 0, -1, 0, 0};
    int32_t i = 0;
    Dessine(&i, 0, 0);
    // The note's head first, its accidental last, the grace glyphs between.
    const std::vector<symbolestest::Trace> t = symbolestest::gTraces;
    const size_t dernier = t.size() - (c.alteration == 1 ? 1 : 0);
    ASSERT_GE(dernier, 1u + static_cast<size_t>(c.graces));
    const float tete = t[0].h;
    const float limite = c.alteration == 1 ? t.back().h : tete;
    if (c.alteration == 1) {
      EXPECT_EQ(t.back().code, 35);
      EXPECT_LE(t.back().h + 6, tete);
    }
    float droite = -1000;
    for (size_t k = 1; k < dernier; k++) droite = std::max(droite, t[k].h + r.largeurCaractere(t[k].code));
    EXPECT_LT(droite, limite);
    EXPECT_GT(droite, limite - 7);  // beside it, not a head width away
  }
}

// What the marks hook saw of its event's stem: the drawing's length and a fresh computation.
std::vector<std::pair<int32_t, int32_t>> gHampesMarques;

TEST_F(Accords, TheMarksOfAHeadGetTheStemItsChordFoundAndNoDrawingAfterThem) {
  // The fixture's hooks, with the marks one.
  RappelsSymbolesPortee r{};
  r.choisitPolice = [](PorteeHandle, int16_t) {};
  r.dessineCaractere = symbolestest::Enregistre;
  r.largeurCaractere = [](int16_t) { return 4.0f; };
  r.dessineMarques = [](PorteeHandle s, int32_t n, const EvenementRecord* e, bool, int16_t, float, float) {
    gHampesMarques.emplace_back(GetLongueurHampeVue2Dessin(s, e, n), GetLongueurHampeVue2(s, e, n, false));
  };
  InstalleRappelsSymbolesPortee(r);
  // Beamed stem-down eighths: the next note's pitch lengthens the first one's stem.
  for (bool bas : {true, false}) {
    SCOPED_TRACE(bas ? "stem down" : "stem up");
    VideSymbolesPortee(staff);
    VideEntreesHampes();
    gHampesMarques.clear();
    const uint8_t sens = bas ? EvtHampeBas : 0;
    Ajoute(bas ? 14 : -6, 20160, EvtLigature | sens);
    Ajoute(bas ? 16 : -8, 20160, sens);
    const int16_t slot = AjouteObjetPortee(staff);
    ASSERT_GE(slot, 0);
    Ev(staff, 0).objectSlot = slot;
    // Drawn twice: the second drawing leaves the record's bytes as its stem was found from.
    for (int fois = 0; fois < 2; ++fois) {
      VideEntreesHampes();
      int32_t i = 0;
      Dessine(&i, 0, -1, bas ? 1 : 0, -32768);
    }
    ASSERT_EQ(gHampesMarques.size(), 2u);
    for (const auto& [dessin, calcule] : gHampesMarques) EXPECT_EQ(dessin, calcule);
    // Once the marks are drawn the units are forgotten: an edit of the neighbour is seen.
    const int32_t avant = GetLongueurHampeVue2Dessin(staff, &Ev(staff, 0), 0);
    Ev(staff, 1).pitch = static_cast<int8_t>(Ev(staff, 0).pitch + (Ev(staff, 0).pitch - Ev(staff, 1).pitch));
    const int32_t apres = GetLongueurHampeVue2(staff, &Ev(staff, 0), 0, false);
    EXPECT_NE(apres, avant);
    EXPECT_EQ(GetLongueurHampeVue2Dessin(staff, &Ev(staff, 0), 0), apres);
  }
}

}  // namespace

// A rest filling its bar takes the whole-measure rest with the staff's option, unless it asks
// for its own value; with the centre option it stands at the x the layout gives the event. A
// rest's dots are drawn once, beside it.
TEST_F(Accords, ARestFillingItsBarIsAWholeMeasureRestInTheMiddleOfTheBar) {
  MesuresRegulieres(4);
  // Bar 0 in 3/4, the others 4/4.
  for (int32_t m = 0; m < 4; m++) {
    MesureRecord& r = Mesure(score, m);
    r.signature.ActualTimeSignatureNumerator = m == 0 ? 3 : 4;
    r.signature.ActualTimeSignatureDenominator = 4;
    r.tempsDebut = m == 0 ? 0 : 120960 + (m - 1) * 161280;
  }
  const std::vector<int16_t> entiere{183}, blanchePointee{238, 46}, blanche{238};
  struct Cas {
    int32_t duree, temps, mesure;
    bool entieres, centre, dureeReelle;
    std::vector<int16_t> codes;
    bool auMilieu;
  } cas[] = {
      {120960, 0, 0, true, false, false, entiere, false},        // dotted half filling 3/4
      {120960, 0, 0, true, false, true, blanchePointee, false},  // its own value asked
      {120960, 0, 0, false, false, false, blanchePointee, false},  // whole-measure rests off
      {120960, 0, 0, true, true, false, entiere, true},          // centred
      {161280, 120960, 1, true, true, false, entiere, true},     // a 4/4 bar
      {80640, 120960, 1, true, true, false, blanche, false},     // half a bar: neither
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.duree << " at " << c.temps << " centre " << c.centre);
    (*staff)->eventCount = 0;
    IxelSetHandleSize((*staff)->events, 0);
    if (c.temps > 0) Ajoute(-1, c.temps);
    EvenementRecord& e = Ajoute(-1, c.duree);
    if (c.dureeReelle) e.notation |= 0x10;
    for (int32_t k = 0; k < (*staff)->eventCount; k++) Symboles()[k].cachedStart = -1;  // starts from the durations
    (*staff)->fichier.IsDisplayWholeRests = c.entieres;
    (*staff)->fichier.IsRestCentered = c.centre;
    const int32_t n = (*staff)->eventCount - 1;
    symbolestest::gTraces.clear();
    VideTetesAccord();
    int32_t i = n;
    const float x = 100;
    Dessine(&i, c.temps, c.mesure, 0, 0, x);
    EXPECT_EQ(symbolestest::Codes(), c.codes);
    ASSERT_FALSE(symbolestest::gTraces.empty());
    const int32_t decalage = GetXEvenementDocument(staff, n) - GetXOfTemps(score, c.temps);
    if (c.auMilieu) {
      EXPECT_GT(decalage, 0);
      // The glyph (4 units wide in the fixture) is centred on that x.
      EXPECT_EQ(symbolestest::gTraces[0].h, static_cast<int16_t>(x + decalage - 2));
    } else {
      EXPECT_EQ(symbolestest::gTraces[0].h, static_cast<int16_t>(x));
    }
  }
}
