#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Recalcul.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/text/MesureTexte.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ParamVoix.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/utils/EngineUtils.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Tablature.h"
#include "engine/layout/Vues.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/ObjetGraphique.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/drawing/IxelRects.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/PreserveObjets.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/samples/Samples.h"
#include "engine/text/Text.h"
#include "engine/chords/NotesAccords.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/MarquesTexte.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/links/OstLois.h"
#include "engine/files/Chargement.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "support/PagesMiseEnPage.h"
#include "support/ScoreHelpers.h"
#include "support/FilesAndPrograms.h"
// Documents are freed with their instruments, as the program frees them.
#include "support/ModelObservers.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "formats/musicxml/ImportXmlFixture.h"

namespace {

using namespace importxml;

}  // namespace

TEST_F(ImportXml, StaffDetailsGiveTheLinesKindAndHeight) {
  struct Cas {
    const char* attributs;
    int32_t kind;
    std::vector<int> lignes;  // shown lines
  } const cas[] = {
      {"<clef><sign>G</sign><line>2</line></clef>", TypePorteeNotation, {0, 1, 2, 3, 4}},
      {"<clef><sign>percussion</sign></clef><staff-details><staff-lines>1</staff-lines></staff-details>",
       TypePorteeSansArmure, {2}},
      {"<staff-details><staff-lines>5</staff-lines><staff-size>80</staff-size></staff-details>", TypePorteeNotation,
       {0, 1, 2, 3, 4}},
      {"<staff-details><staff-lines>3</staff-lines></staff-details>", TypePorteeNotation, {0, 1, 2}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.attributs);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(UnePartie({Mesure4("C")}, c.attributs)));
    PorteeHandle staff = (*Score())->staves[0];
    EXPECT_EQ((*staff)->kind, c.kind);
    std::vector<int> vues;
    for (int l = -5; l <= 10; ++l)
      if ((*staff)->lineVisible[l + 5]) vues.push_back(l);
    EXPECT_EQ(vues, c.lignes);
    // The staff of part 0, staff 1 takes its scale from the height kept for it, in millimetres:
    // 40 tenths at the reset's 0.1 mm a tenth, then at a scaling of 7 mm for 40 tenths.
    ImportXML im;
    EXPECT_FLOAT_EQ(XMLStaffScale(&im, staff), 1.0f);
    XMLSetStaffHeight(&im, 0, 1, 40);
    EXPECT_NEAR(XMLStaffScale(&im, staff), 4 * 0.19685039375f, 1e-5);
    im.layout.layoutTenthsScale = 7.0f / 40;
    XMLSetStaffHeight(&im, 0, 1, 40);
    EXPECT_NEAR(XMLStaffScale(&im, staff), 7 * 0.19685039375f, 1e-5);
  }
  // One line: size x 0.4 tenths; more: the gaps between the lines at a tenth of the size.
  const std::tuple<int32_t, float, float> hauteurs[] = {{1, 100, 40}, {0, 50, 20}, {5, 80, 32}, {5, 100, 40}, {3, 100, 20}};
  for (const auto& [l, t, h] : hauteurs) EXPECT_FLOAT_EQ(XMLStaffHeightOf(l, t), h) << l << " " << t;
}

TEST_F(ImportXml, ATablaturePartAndADrumPartKeepTheirNotes) {
  const std::string tab =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Guitar</part-name></score-part>"
      "<score-part id=\"P2\"><part-name>Drums</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
      "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>" +
      Noire("E", 2) + Noire("A", 2) + Noire("D", 3) + Noire("G", 3) +
      "</measure></part><part id=\"P2\"><measure number=\"1\"><attributes><divisions>1</divisions><clef><sign>percussion</sign>"
      "</clef></attributes><note><unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched>"
      "<duration>2</duration><notehead>x</notehead></note><note><rest/><duration>2</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(Import(tab));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ((*(*score)->staves[0])->kind, TypePorteeTablature);
  EXPECT_EQ((*(*score)->staves[1])->kind, TypePorteeSansArmure);
  std::vector<int> lignes;
  for (int l = -5; l <= 10; ++l)
    if ((*(*score)->staves[0])->lineVisible[l + 5]) lignes.push_back(l);
  EXPECT_EQ(lignes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const std::vector<Note> expected = {{0, 0, 40320, 40}, {0, 40320, 40320, 45}, {0, 80640, 40320, 50}, {0, 120960, 40320, 55},
                                      {1, 0, 80640, 72}};
  EXPECT_EQ(Notes(score), expected);
  EXPECT_EQ(reinterpret_cast<const EvenementRecord*>(*(*(*score)->staves[1])->events)[0].style, 3);
  // The drum part plays through the standard kit's drum rules; the tablature keeps none.
  EXPECT_EQ(GetNbLoisPortee((*score)->staves[1]), 36);
  EXPECT_EQ(GetNbLoisPortee((*score)->staves[0]), 0);
  PorteeHandle drums = (*score)->staves[1];
  SupprimeLoi(drums, 0);
  InitPercussionPortee(drums, 0, 0);
  EXPECT_EQ(GetNbLoisPortee(drums), 35) << "a staff with rules keeps its own";
  InitPercussionPortee((*score)->staves[0], 0, 0);
  EXPECT_EQ(GetNbLoisPortee((*score)->staves[0]), 0) << "only percussion staves";
}

TEST_F(ImportXml, ACreditTextObjectBecomesATitleBlock) {
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  ASSERT_NE(pages, nullptr);
  pages[0].TopMargin = 100;
  pages[0].LeftMargin = 150;
  doc->fichier.PaperMode = 1;
  doc->fichier.paper[0] = Rect{0, 0, 842, 595};  // A4 in points
  Rect papier;
  GetRectPapier(doc, &papier);
  const float W = static_cast<float>(papier.right - papier.left) * 254.0f / 72.0f;  // tenths of a mm
  ASSERT_GT(W, 1000.0f);
  ObjetGraphiquePage o{};
  const char texte[] = "Sonata in C";
  o.data = IxelNewHandle(sizeof texte, FourCC("TEXT"));
  std::memcpy(*o.data, texte, sizeof texte);
  o.frame = Rect{130, 400, 230, 1200};  // top, left, bottom, right
  o.textStyle.size = 24;
  struct Cas {
    uint8_t alignment;
    float h;
  } const cas[] = {{0, 400 - 150}, {255, 1200 - W}, {128, 800 - W / 2}};
  for (const Cas& c : cas) {
    o.alignment = c.alignment;
    TitreDocument t{};
    EXPECT_NEAR(XMLTextObjectToTitle(doc, &o, &t), c.h, 0.01) << int(c.alignment);
    EXPECT_STREQ(t.text, "Sonata in C");
    EXPECT_EQ(t.style.size, 24);
    EXPECT_EQ(static_cast<uint8_t>(t.placement), c.alignment);
    EXPECT_EQ(t.layout[0], static_cast<int16_t>(c.h));
    EXPECT_EQ(t.layout[2], static_cast<int16_t>(c.h));
    // Below the top margin by 30, at most 50.
    EXPECT_EQ(t.layout[1], 30);
    EXPECT_EQ(t.layout[3], 30);
  }
  o.frame.top = 400;
  TitreDocument t{};
  XMLTextObjectToTitle(doc, &o, &t);
  EXPECT_EQ(t.layout[1], 50);
  IxelDisposeHandle(o.data);
}

TEST_F(ImportXml, BlankPagesBeforeTheMusic) {
  struct Cas {
    const char* debut;  // before the part list
    const char* print;  // in the first measure
    int pages;
  } const cas[] = {{"<reserved-pages>2</reserved-pages>", "", 2}, {"", "<print blank-page=\"1\"/>", 1}, {"", "", 0}};
  for (const Cas& c : cas) {
    FreeDoc(doc);
    doc = NewDoc();
    std::string texte = UnePartie({std::string(c.print) + Mesure4("C"), "<print blank-page=\"3\"/>" + Mesure4("D")});
    texte.insert(texte.find("<part-list>"), c.debut);
    ASSERT_TRUE(Import(texte));
    // A blank-page after the first measure is left out.
    EXPECT_EQ(GetReglagesPageDocument(doc)[0].ReservedPages, c.pages) << c.debut << c.print;
  }
}

TEST_F(ImportXml, APartsFiguredBassSettingsGoToItsStaves) {
  std::string texte = UnePartie({Mesure4("C")});
  texte.replace(texte.find("<part-name>A</part-name>"), 24,
                "<part-name>A</part-name><figured_bass_play_mode>3</figured_bass_play_mode>"
                "<figured_bass_arpeggio_speed>12</figured_bass_arpeggio_speed>");
  ASSERT_TRUE(Import(texte));
  const ReglagesBasseChiffree& b = (*(*Score())->staves[0])->basseChiffree;
  EXPECT_EQ(b.propres, 1);
  EXPECT_EQ(b.style, 3);
  EXPECT_EQ(b.vitesseArpege, 12);
  // Without them the staff keeps the program's settings.
  FreeDoc(doc);
  doc = NewDoc();
  ASSERT_TRUE(Import(UnePartie({Mesure4("C")})));
  EXPECT_EQ((*(*Score())->staves[0])->basseChiffree.propres, 0);
}

TEST_F(ImportXml, TheUsersTieAndSlurShapingPreferenceOutlivesEveryImport) {
  for (const bool avant : {false, true})
    for (const char* texte : {"<score-partwise><part-list></score-partwise>", "<score-partwise/>"}) {
      SetAjusteCouleAutomatiques(avant);
      testing::internal::CaptureStdout();
      Import(texte);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(GetAjusteCouleAutomatiques(), avant) << texte;
    }
  SetAjusteCouleAutomatiques(false);
}

TEST_F(ImportXml, TheSlurShapingSettingsAreDefaultsDuringAnImportAndTheUsersAfterIt) {
  ReglagesLiaisons utilisateur;
  SauveReglagesLiaisons(&utilisateur);
  utilisateur.liaison.hauteur = 777;
  utilisateur.ligature.BeamThickness = 3;
  utilisateur.ligature.BeamGap = 2;
  for (const std::string& texte : {std::string("<score-partwise><part-list></score-partwise>"), std::string("<score-partwise/>"),
                                   UnePartie({Mesure4("C")})}) {
    RestaureReglagesLiaisons(&utilisateur);
    testing::internal::CaptureStdout();
    Import(texte);
    testing::internal::GetCapturedStdout();
    ReglagesLiaisons apres;
    SauveReglagesLiaisons(&apres);
    EXPECT_EQ(apres.liaison.hauteur, 777) << texte;
    EXPECT_EQ(apres.ligature.BeamThickness, 3) << texte;
    EXPECT_EQ(apres.ligature.BeamGap, 2) << texte;
  }
  // What the import shapes with: the defaults without a staff.
  ImportXML im;
  XMLResetAppearance(&im);
  ReglagesLiaisons defaut;
  SauveReglagesLiaisons(&defaut);
  EXPECT_EQ(defaut.ligature.BeamThickness, 12);
  EXPECT_EQ(defaut.ligature.BeamGap, 6);
  EXPECT_EQ(defaut.liaison.hauteur, 1000);
  InitReglagesLiaisons(nullptr);
}

TEST_F(ImportXml, ASungStaffSingsAtItsInstrumentsTransposition) {
  ASSERT_TRUE(Import(UnePartie({Mesure4("C")})));
  PorteeHandle staff = (*Score())->staves[0];
  (*staff)->sung = 1;
  (*staff)->voiceParams = IxelNewHandleClear(sizeof(ParamVoixRecord), FourCC("vxpr"));
  struct Cas {
    int transposition, octave, demiTon, rendu;
  } const cas[] = {{-14, -1, -2, 256}, {5, 0, 5, 256}, {24, 2, 0, 0}, {-12, -1, 0, 0}, {0, 0, 0, 0}};
  for (const Cas& c : cas) {
    auto* voix = reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams);
    voix->octave = voix->demiTon = 0;
    (*staff)->renduChant = 0;
    (*staff)->instrument->transposition = static_cast<int16_t>(c.transposition);
    AppliqueTranspositionVoix(doc);
    voix = reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams);
    EXPECT_EQ(voix->octave, c.octave) << c.transposition;
    EXPECT_EQ(voix->demiTon, c.demiTon) << c.transposition;
    EXPECT_EQ((*staff)->renduChant, c.rendu) << c.transposition;
  }
  // A staff that does not sing is left alone.
  (*staff)->sung = 0;
  (*staff)->instrument->transposition = -14;
  AppliqueTranspositionVoix(doc);
  EXPECT_EQ(reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams)->octave, 0);
}

TEST_F(ImportXml, DynamicsOfABraceGroupStandBetweenItsStaves) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  PartitionHandle score = Score();
  int16_t tete = -1, fin = -1;
  for (int16_t g = 0; GetGroupePortees(score, g) != nullptr; ++g)
    if (GetGroupePortees(score, g)->Symbol == 0) {
      tete = GetGroupePortees(score, g)->StaffBegin;
      fin = GetGroupePortees(score, g)->StaffEnd;
    }
  ASSERT_GE(tete, 0);
  ASSERT_LT(tete, fin);
  const int16_t seule = tete == 0 ? fin + 1 : 0;
  ASSERT_LT(seule, (*score)->staffCount);
  // Vertical positions in points from the base line: 0 on it, -100 far above the staff.
  struct Cas {
    int16_t staff;
    int32_t top;
    uint8_t placement;
  } const cas[] = {{tete, 0, 2}, {tete, -100, 1}, {fin, -100, 2}, {fin, 0, 1}, {seule, 0, 1}};
  for (const Cas& c : cas) {
    PorteeHandle staff = (*score)->staves[c.staff];
    const int16_t n = AjouteNuance(staff);
    ASSERT_GE(n, 0);
    GetNuance(staff, n)->AreaTop = c.top;
  }
  XMLPlaceDynamics(doc);
  std::vector<int> vus;
  for (int16_t s : {tete, fin, seule}) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t k = 0; k < NbNuances(staff); ++k) vus.push_back(GetNuance(staff, k)->Placement);
  }
  EXPECT_EQ(vus, (std::vector<int>{2, 1, 2, 1, 1}));
}

TEST_F(ImportXml, ClearingAPerMeasureItemKindLeavesTheOtherKinds) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  PartitionHandle score = Score();
  for (int16_t s = 0; s < 2; ++s) {
    ASSERT_TRUE(SetMeasureEventValue((*score)->staves[s], 'H', 0, 3, 12));
    ASSERT_TRUE(SetMeasureEventValue((*score)->staves[s], 'G', 1, 1, 30));
  }
  EffaceValeursItemsMesure(score, 'H');
  for (int16_t s = 0; s < 2; ++s) {
    EXPECT_EQ(GetMeasureEventValue((*score)->staves[s], 'H', 0, 3), 0);
    EXPECT_EQ(GetMeasureEventValue((*score)->staves[s], 'G', 1, 1), 30);
  }
}
TEST_F(ImportXml, BarNumbersStandOncePerSystemAboveTheTopStaffUnlessTheFileAsks) {
  // (print element of the first measure, top staff's type, start-of-system flag)
  struct Cas {
    const char* print;
    int32_t type;
    uint8_t debutSysteme;
  } const cas[] = {
      {"", 1, 1},
      {"<print><measure-numbering>system</measure-numbering></print>", 1, 1},
      {"<print><measure-numbering>measure</measure-numbering></print>", 1, 0},
      {"<print><measure-numbering>none</measure-numbering></print>", 0, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.print);
    FreeDoc(doc);
    doc = NewDoc();
    const std::string note = "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note>";
    const std::string texte =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
                    "<score-part id=\"P2\"><part-name>Piano</part-name></score-part></part-list>"
                    "<part id=\"P1\"><measure number=\"1\">") +
        c.print + "<attributes><divisions>1</divisions></attributes>" + note +
        "</measure><measure number=\"2\">" + note +
        "</measure></part><part id=\"P2\"><measure number=\"1\"><attributes><divisions>1</divisions><staves>2</staves>"
        "</attributes>" + note + "</measure><measure number=\"2\">" + note + "</measure></part></score-partwise>";
    ASSERT_TRUE(Import(texte));
    PartitionHandle score = Score();
    ASSERT_EQ((*score)->staffCount, 3);
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      const ReglagesNumerotationMesures& r = (*(*score)->staves[s])->barNumbering;
      EXPECT_EQ(r.type, s == 0 ? c.type : 0) << s;
      if (s == 0) {
        EXPECT_EQ(r.startPage, c.debutSysteme);
      }
    }
  }
}
TEST_F(ImportXml, AnImportedRestTakesThePlaceOfTheRestThatFilledItsVoice) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  PartitionHandle score = Score();
  // The upper piano staff's second voice: G, a rest, B, A in each bar, nothing sounding over them.
  PorteeHandle voix2 = (*score)->staves[2];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*voix2)->events);
  const int32_t noire = 40320;
  const std::vector<std::pair<int32_t, int>> attendus = {{0, 67}, {noire, -1}, {2 * noire, 71}, {3 * noire, 69}};
  ASSERT_GE((*voix2)->eventCount, 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(GetDebutEvenement(voix2, i), attendus[static_cast<size_t>(i)].first) << i;
    EXPECT_EQ(ev[i].pitch, attendus[static_cast<size_t>(i)].second) << i;
    EXPECT_EQ(ev[i].duration, noire) << i;
  }
  // No rest of any staff shares its start with another event.
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    const EvenementRecord* e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const bool avecSuivant = (e[i].flags & EvtChaine) != 0;
      const bool avecPrecedent = i > 0 && (e[i - 1].flags & EvtChaine) != 0;
      if (e[i].pitch != HauteurSilence) continue;
      EXPECT_FALSE(avecSuivant || avecPrecedent) << s << " " << i;
    }
  }
}

TEST_F(ImportXml, APartsRangeTuningElevationAndHiddenStavesReachTheEngine) {
  const std::string texte =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Guitar</part-name>"
      "<score-instrument id=\"P1-I1\"><instrument-name>Guitar</instrument-name></score-instrument>"
      "<midi-instrument id=\"P1-I1\"><midi-channel>1</midi-channel><elevation>0</elevation></midi-instrument>"
      "<ambitus><lowpitch><step>E</step><octave>2</octave></lowpitch><highpitch><step>B</step><octave>5</octave></highpitch></ambitus>"
      "</score-part><score-part id=\"P2\"><part-name>Flute</part-name>"
      "<score-instrument id=\"P2-I1\"><instrument-name>Flute</instrument-name></score-instrument>"
      "<midi-instrument id=\"P2-I1\"><elevation>90</elevation></midi-instrument></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
      "<staff-details print-object=\"no\"><staff-lines>6</staff-lines>"
      "<staff-tuning line=\"1\"><tuning-step>E</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
      "<staff-tuning line=\"2\"><tuning-step>A</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
      "<staff-tuning line=\"3\"><tuning-step>D</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>"
      "<staff-tuning line=\"4\"><tuning-step>G</tuning-step></staff-tuning>"
      "<staff-tuning line=\"6\"><tuning-step>E</tuning-step><tuning-octave>4</tuning-octave><tuning-alter>-1</tuning-alter></staff-tuning>"
      "<staff-tuning line=\"17\"><tuning-step>C</tuning-step></staff-tuning>"
      "</staff-details></attributes>" +
      Noire("E", 2) + "</measure></part><part id=\"P2\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
      Noire("A", 4) + "</measure></part></score-partwise>";
  ASSERT_TRUE(Import(texte));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 2);
  PorteeHandle guitare = (*score)->staves[0], flute = (*score)->staves[1];
  // The range: E2 and B5 as MIDI keys, on the guitar only.
  EXPECT_EQ((*score)->hasRanges, 1);
  EXPECT_EQ((*guitare)->rangeFlag, 1);
  EXPECT_EQ((*guitare)->rangeLow, 40);
  EXPECT_EQ((*guitare)->rangeHigh, 83);
  EXPECT_EQ((*flute)->rangeFlag, 0);
  // The tuning, highest line first; line 5 was not given, line 4 takes octave 3, line 17 is out.
  TablatureRecord** tab = GetPartStaffRecord(guitare);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ((*tab)->tuningKind, kAccordagePersonnalise);
  ASSERT_EQ((*tab)->tuningStrings, 6);
  const std::vector<int> attendu = {63, -1, 55, 50, 45, 40};
  EXPECT_EQ(std::vector<int>((*tab)->tuningPitch, (*tab)->tuningPitch + 6), attendu);
  EXPECT_EQ((*tab)->tuningPitch[6], -1);
  EXPECT_EQ(GetHauteurCordeTablature(guitare, 0), 63 + 12);
  EXPECT_EQ(GetHauteurCordeTablature(guitare, 1), -1);
  EXPECT_EQ(GetHauteurCordeTablature(guitare, 5), 40 + 12);
  // Elevation: (e + 180) x 0.35.
  const InstrumentRecord& ig = (*score)->instruments[(*guitare)->instrumentIndex];
  const InstrumentRecord& iflute = (*score)->instruments[(*flute)->instrumentIndex];
  EXPECT_EQ(ig.IsElevation, 1);
  EXPECT_EQ(ig.Elevation, 63);
  EXPECT_EQ(iflute.Elevation, 94);
  // Hidden staff details ask the document to show hidden staves; the next import starts cleared.
  EXPECT_EQ(doc->showHiddenStaves, 1);
  ASSERT_TRUE(Import("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
                     "<part id=\"P1\"><measure number=\"1\">" + Noire() + "</measure></part></score-partwise>"));
  EXPECT_EQ(doc->showHiddenStaves, 0);
  EXPECT_EQ((*Score())->staves[0] != nullptr && (*(*Score())->staves[0])->rangeFlag, 0);
}

TEST_F(ImportXml, TheKeysCancelFlagAndTheSecondPageSettingsRecord) {
  EXPECT_EQ(doc->fichier.pageSetupsCopied, 0);
  ASSERT_TRUE(Import("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
                     "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>-2</fifths></key></attributes>" +
                     Noire() + "</measure><measure number=\"2\"><attributes><key><cancel>-2</cancel><fifths>1</fifths></key></attributes>" +
                     Noire() + "</measure><measure number=\"3\"><attributes><key><cancel>0</cancel><fifths>2</fifths></key></attributes>" +
                     Noire() + "</measure></part></score-partwise>"));
  PorteeHandle staff = (*Score())->staves[0];
  for (const auto& [bar, cancel] : std::vector<std::pair<int16_t, int>>{{0, 0}, {1, 1}, {2, 0}}) {
    ArmureRecord a;
    GetArmurePortee(staff, bar, &a);
    EXPECT_EQ(a.cancel, cancel) << bar;
  }
  // The page setups are copied once the bars are recomputed, as the main setup stood then.
  ASSERT_EQ(doc->fichier.pageSetupsCopied, 1);
  ASSERT_NE(doc->fichier.pageSetupsCopy, nullptr);
  ASSERT_EQ(IxelGetHandleSize(doc->fichier.pageSetupsCopy), IxelGetHandleSize(doc->fichier.pageSetups));
  EXPECT_EQ(std::memcmp(*doc->fichier.pageSetupsCopy, *doc->fichier.pageSetups, IxelGetHandleSize(doc->fichier.pageSetups)), 0);
}

TEST_F(ImportXml, SizesFollowTheStavesLineSpacingWithoutLosingAUnitAtItsDefault) {
  // value, line spacing, scaled value (truncated toward zero)
  const std::tuple<int32_t, float, int32_t> cas[] = {
      {10, 7.6f, 10}, {-8, 7.6f, -8}, {21, 7.6f, 21}, {10, 3.8f, 5}, {7, 11.4f, 10}, {-7, 11.4f, -10}, {3, 7.5f, 2}, {0, 15.2f, 0}};
  for (const auto& [v, d, r] : cas) EXPECT_EQ(XMLScaledSize(v, d), r) << v << " at " << d;
}

TEST_F(ImportXml, ARestAfterAGapStandsAtItsOwnTime) {
  // A rest after a `forward` and one after a note left out (octave 40): each at its tick, in its
  // bar, and the bar count stays one.
  const std::string debut =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes>";
  const std::string fin = "</measure></part></score-partwise>";
  const std::vector<std::pair<std::string, int>> cas = {
      {Noire() + "<forward><duration>1</duration></forward><note><rest/><duration>1</duration></note>" + Noire(), 80640},
      {Noire() + "<note><pitch><step>E</step><octave>40</octave></pitch><duration>1</duration></note>"
                 "<note><rest/><duration>2</duration></note>", 80640},
      {"<forward><duration>3</duration></forward><note><rest/><duration>1</duration></note>", 120960},
  };
  for (const auto& [corps, tick] : cas) {
    ASSERT_TRUE(Import(debut + corps + fin)) << corps;
    PartitionHandle score = Score();
    EXPECT_EQ((*score)->measureCount, 1) << corps;
    PorteeHandle staff = (*score)->staves[0];
    std::vector<int32_t> silences;
    int32_t total = 0;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
      if (!(e.flags & EvtChaine)) total += e.duration;
      if (e.pitch == HauteurSilence && !(e.flags & 0x08)) silences.push_back(GetDebutEvenement(staff, i));
    }
    EXPECT_EQ(silences, std::vector<int32_t>{tick}) << corps;
    EXPECT_EQ(total, 161280) << corps;
  }
}

TEST_F(ImportXml, AFirstBarWithoutClefOrKeyKeepsRoomForThemAsSystemsDrawThem) {
  auto zone = [&](const std::string& attributs) {
    EXPECT_TRUE(Import("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
                       "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>" + attributs +
                       "</attributes>" + Noire() + "</measure></part></score-partwise>"));
    PartitionHandle score = Score();
    EXPECT_EQ(GetFlagsPortee((*score)->staves[0], 0) & 3, 3) << attributs;
    return LargeurEnteteMesure(score, 0);
  };
  const int32_t nomme = zone("<key><fifths>0</fifths></key><clef><sign>G</sign><line>2</line></clef>");
  EXPECT_GT(nomme, 0);
  EXPECT_EQ(zone(""), nomme);
}

// Every voice keeps its own staff, whether its part carries lyrics or not.
TEST_F(ImportXml, EveryVoiceKeepsItsStaffWithOrWithoutLyrics) {
  const auto partie = [](const char* id, bool paroles) {
    std::string v1, v2;
    for (int i = 0; i < 4; ++i) {
      v1 += Noire("E", 4, std::string("<voice>1</voice>") + (paroles && i == 0 ? "<lyric><text>la</text></lyric>" : ""));
      v2 += Noire("C", 4, "<voice>2</voice>");
    }
    return std::string("<part id=\"") + id + "\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
           "<beat-type>4</beat-type></time></attributes>" + v1 + "<backup><duration>4</duration></backup>" + v2 +
           "</measure></part>";
  };
  struct Cas {
    bool paroles1, paroles2;
  } const cas[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.paroles1) + std::to_string(c.paroles2));
    FreeDoc(doc);
    doc = NewDoc();
    const std::string texte =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part><score-part id=\"P2\">"
        "<part-name>B</part-name></score-part></part-list>" + partie("P1", c.paroles1) + partie("P2", c.paroles2) +
        "</score-partwise>";
    ASSERT_TRUE(Import(texte));
    ASSERT_EQ((*Score())->staffCount, 4);
    std::vector<int> notes;  // notes of each staff
    for (int k = 0; k < 4; ++k) {
      PorteeHandle staff = (*Score())->staves[k];
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      int n = 0;
      for (int32_t i = 0; i < (*staff)->eventCount; ++i) n += ev[i].pitch >= 0 && ev[i].pitch != HauteurSilence;
      notes.push_back(n);
    }
    EXPECT_EQ(notes, (std::vector<int>{4, 4, 4, 4}));
  }
}

// A part's staves and voices come from its measures' own `attributes` (the first `staves`
// and `multiple-rest` of any of them) and each note's first `staff` and `voice`; a direction's
// staff and voice make none.
TEST_F(ImportXml, APartsStavesComeFromItsMeasuresAttributesAndItsNotesFirstStaffAndVoice) {
  const std::string autres = Noire() + Noire() + Noire();
  struct Cas {
    const char* quoi;
    std::string mesure2;
    std::vector<std::string> noms;  // of the staves made
    int16_t pauses;                 // the third bar's mark of a bar within a multiple rest
  } const cas[] = {
      {"staves in a later attributes",
       "<attributes><key><fifths>0</fifths></key></attributes><attributes><staves>2</staves></attributes>" + Mesure4(),
       {"A", "A"}, 0},
      {"a direction's staff and voice",
       "<direction><direction-type><words>x</words></direction-type><voice>2</voice><staff>3</staff></direction>" +
           Mesure4(),
       {"A"}, 0},
      {"a note's second voice", Noire("C", 4, "<voice>1</voice><voice>3</voice>") + autres, {"A"}, 0},
      {"a note's voice on its staff", Noire("C", 4, "<voice>2</voice><staff>2</staff>") + autres, {"A", "A", "A-2"}, 0},
      {"a multiple rest in a later attributes",
       "<attributes><key><fifths>0</fifths></key></attributes><attributes><measure-style><multiple-rest>3</multiple-rest>"
       "</measure-style></attributes>" + Mesure4(),
       {"A"}, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(UnePartie({Mesure4(), c.mesure2, Mesure4()})));
    std::vector<std::string> noms;
    for (int16_t k = 0; k < (*Score())->staffCount; ++k) noms.emplace_back((*(*Score())->staves[k])->name);
    EXPECT_EQ(noms, c.noms);
    BarNumberStored b{};
    int32_t taille = sizeof b;
    ASSERT_EQ(GetCollectionItem((*Score())->properties[0], FourCC("bnum"), 2, &taille, &b), noErr);
    EXPECT_EQ(b.multipleRest, c.pauses);
  }
}

// The notes of a midicsv text, on staff = track - 2 (track 1 holds the tempo), in the
// import's ticks (the CSV's division is 480 a quarter), and the tempo in beats a minute.
struct CsvScore {
  std::vector<Note> notes;
  int tempo = 0;
};

CsvScore ReadCsv(const std::string& path) {
  CsvScore r;
  std::istringstream in(testsupport::ReadFileText(path));
  std::map<std::pair<int, int>, int> open;  // (track, pitch) -> start
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream l(line);
    for (std::string w; std::getline(l, w, ',');) f.push_back(w.substr(w.find_first_not_of(' ')));
    if (f.size() < 3) continue;
    const int track = std::stoi(f[0]), tick = std::stoi(f[1]);
    if (f[2] == "Tempo") r.tempo = static_cast<int>(std::lround(60e6 / std::stod(f[3])));
    if (f[2] != "Note_on_c" && f[2] != "Note_off_c") continue;
    const int pitch = std::stoi(f[4]);
    if (f[2] == "Note_on_c" && std::stoi(f[5]) > 0) {
      open[{track, pitch}] = tick;
    } else {
      const int start = open.at({track, pitch});
      r.notes.emplace_back(track - 2, start * 84, (tick - start) * 84, pitch);
      open.erase({track, pitch});
    }
  }
  std::sort(r.notes.begin(), r.notes.end());
  return r;
}

// Files of an outside producer, made from the CSV texts beside them: its header, defaults,
// part list and container are not the ones the fixtures were written with.
TEST_F(ImportXml, AnOutsideProducersFilesGiveTheNotesOfTheirMidiSources) {
  struct Case {
    const char* name;
    const char* parts[2];
    int bars, numerator;
  };
  const Case cases[] = {{"duo", {"Flute, Flute", "Cello, Cello"}, 16, 4},
                        {"waltz", {"Oboe, Oboe", "Bassoon, Bassoon"}, 16, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = Fixture(std::string("producer/") + c.name);
    const CsvScore csv = ReadCsv(base + ".csv");
    ASSERT_EQ(csv.notes.size() > 100, true);
    // The .mxl under another name: its entry is found through the container's rootfile,
    // not through the archive's name.
    const std::string mxl = dir.Sub(std::string("renamed_") + c.name + ".mxl");
    testsupport::WriteFileText(mxl, testsupport::ReadFileText(base + ".mxl"));
    for (const std::string& f : {base + ".musicxml", mxl}) {
      SCOPED_TRACE(f);
      DocumentPartition* d = NewDoc();
      ASSERT_TRUE(OnLoad(d, f.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
      PartitionHandle score = d->currentScore;
      ASSERT_EQ((*score)->staffCount, 2);
      for (int s = 0; s < 2; ++s) EXPECT_STREQ(GetNomPortee((*score)->staves[s]), c.parts[s]) << s;
      EXPECT_EQ((*score)->measureCount, c.bars);
      SignatureMesure sig;
      GetSignatureMesure(score, 0, &sig);
      EXPECT_EQ(sig.ActualTimeSignatureNumerator, c.numerator);
      EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);
      // The tempo stands in a direction: one tempo mark at the start, a quarter at the CSV's tempo.
      MarqueTempoInfo tempo{};
      ASSERT_EQ(NbMarquesTempo((*score)->staves[0]), 1);
      ASSERT_TRUE(GetMarqueTempo((*score)->staves[0], 0, &tempo));
      EXPECT_EQ(tempo.debut, 0);
      EXPECT_FLOAT_EQ(tempo.noires, static_cast<float>(csv.tempo));
      EXPECT_EQ(Notes(score), csv.notes);
      EXPECT_EQ(Notes(score), Oracle(base + ".musicxml"));
      FreeDoc(d);
    }
  }
}

// The tempo mark of a direction: beat unit, tempo and text from its metronome, its sound and
// its words.
TEST_F(ImportXml, ADirectionsMetronomeSoundAndWordsGiveOneTempoMark) {
  struct Case {
    const char* direction;
    int32_t beatUnit;
    float tempo;
    const char* text;
    int32_t start;
  };
  const Case cases[] = {
      {"<direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>60</per-minute>"
       "</metronome></direction-type>",
       60480, 60, "$T", 0},
      {"<direction-type><metronome><beat-unit>eighth</beat-unit><beat-unit-dot/><beat-unit-dot/><per-minute>40"
       "</per-minute></metronome></direction-type>",
       35280, 40, "$T", 0},
      {"<direction-type><metronome><beat-unit>half</beat-unit></metronome></direction-type><sound tempo=\"96\"/>",
       80640, 96, "$T", 0},
      {"<direction-type><words>Allegro</words></direction-type><direction-type><metronome><beat-unit>quarter"
       "</beat-unit><per-minute>120</per-minute></metronome></direction-type><sound tempo=\"120\"/>",
       40320, 120, "Allegro $T", 0},
      {"<direction-type><words>Lento</words></direction-type><sound tempo=\"50\"/>", 40320, 50, "Lento ", 0},
      // The offset (in divisions) moves an element of a direction-type, not the direction's sound.
      {"<direction-type><metronome><beat-unit>eighth</beat-unit><per-minute>72.5</per-minute></metronome>"
       "</direction-type><offset>2</offset>",
       20160, 72.5f, "$T", 40320},
      {"<offset>2</offset><sound tempo=\"66\"/>", 40320, 66, "$T", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    DocumentPartition* d = NewDoc();
    const std::string text =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
                    "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions>"
                    "</attributes><direction>") +
        c.direction +
        "</direction><note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration></note>"
        "</measure></part></score-partwise>";
    ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    PorteeHandle staff = (*d->currentScore)->staves[0];
    ASSERT_EQ(NbNuances(staff), 1);
    const NuanceRecord* m = GetNuance(staff, 0);
    EXPECT_EQ(m->Type, 22);
    EXPECT_EQ(m->TempoReferenceNote, c.beatUnit);
    EXPECT_FLOAT_EQ(GetTempoCentiemes(m), c.tempo);
    EXPECT_STREQ(TitreNuance(m), c.text);
    EXPECT_EQ(m->AreaLeft, c.start);
    EXPECT_EQ(m->AreaRight, c.start + 20160);
    // No position or placement: from six spaces below the middle line (its base line is the
    // bottom line), at least two spaces high and as tall as its text.
    const float space = (*staff)->lineSpacing;
    EXPECT_EQ(m->AreaTop, std::lround(4 * space));
    EXPECT_GE(m->AreaBottom - m->AreaTop, std::lround(2 * space));
    int32_t w = 0, h = 0;
    const TextStyleRecord style = m->titleStyle;
    MesureTexteStyleRecord("= 120", 5, &style, &w, &h, 0);
    EXPECT_GE(m->AreaBottom - m->AreaTop, h);
    FreeDoc(d);
  }
  // Placed above without a height, the mark stands a space clear of the top line (four spaces
  // above the bottom line), its text above it, and the staff's band has room for it; with
  // default-y its bottom is that height (20 tenths: the top line).
  for (const bool avecHauteur : {false, true}) {
    DocumentPartition* d = NewDoc();
    const std::string text =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
                    "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions>"
                    "</attributes><direction placement=\"above\"><direction-type><metronome") +
        (avecHauteur ? " default-y=\"20\"" : "") +
        "><beat-unit>quarter</beat-unit><per-minute>120</per-minute></metronome></direction-type></direction>"
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration></note></measure></part>"
        "</score-partwise>";
    ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    PartitionHandle score = d->currentScore;
    PorteeHandle staff = (*score)->staves[0];
    ASSERT_EQ(NbNuances(staff), 1);
    const NuanceRecord m = *GetNuance(staff, 0);
    const float space = (*staff)->lineSpacing;
    EXPECT_EQ(m.AreaBottom, std::lround((avecHauteur ? -4 : -5) * space)) << avecHauteur;
    int32_t w = 0, h = 0;
    const TextStyleRecord style = m.titleStyle;
    MesureTexteStyleRecord("= 120", 5, &style, &w, &h, 0);
    EXPECT_LE(m.AreaTop, m.AreaBottom - std::max<int32_t>(h, std::lround(2 * space))) << avecHauteur;
    // The band above the base line reaches the mark's top.
    EXPECT_GE((*staff)->formesBande.ligneBaseVue, PointsToViewUnits(score, -m.AreaTop)) << avecHauteur;
    FreeDoc(d);
  }
  // A direction without a tempo adds nothing.
  DocumentPartition* d = NewDoc();
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\"><measure number=\"1\">"
      "<direction><direction-type><words>dolce</words></direction-type></direction><note><rest/><duration>4"
      "</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
  EXPECT_EQ(NbNuances((*d->currentScore)->staves[0]), 0);
  FreeDoc(d);
}

namespace {

// The chord symbol of a harmony element, as a table of the MusicXML spellings.
TEST(ImportChords, HarmoniesSpellInTheProgramsChordNotation) {
  const struct {
    const char* harmony;
    const char* text;
  } cases[] = {
      {"<root><root-step>D</root-step></root><kind>minor-seventh</kind>", "Dm7"},
      {"<root><root-step>B</root-step><root-alter>-1</root-alter></root><kind>major-seventh</kind>", "BbM7"},
      {"<root><root-step>G</root-step></root><kind>dominant-ninth</kind>", "G9"},
      {"<root><root-step>G</root-step></root><kind>dominant</kind><degree><degree-value>9</degree-value>"
       "<degree-alter>-1</degree-alter><degree-type>add</degree-type></degree>",
       "G7-9"},
      {"<root><root-step>A</root-step></root><kind>suspended-fourth</kind>", "ASus4"},
      {"<root><root-step>C</root-step><root-alter>1</root-alter></root><kind>diminished-seventh</kind>", "C#dim7"},
      {"<root><root-step>F</root-step></root><kind text=\"maj7\">major</kind><bass><bass-step>A</bass-step></bass>", "Fmaj7"},
      {"<root><root-step>D</root-step></root><kind>major</kind><bass><bass-step>F</bass-step><bass-alter>1</bass-alter></bass>",
       "D/F#"},
      {"<root><root-step>E</root-step></root><kind>minor</kind><degree><degree-value>5</degree-value><degree-alter>0</degree-alter>"
       "<degree-type>subtract</degree-type></degree>",
       "EmOmit5"},
      {"<root><root-step text=\"Sol\">G</root-step></root><kind>major-sixth</kind>", "Sol6"},
      {"<kind>major</kind>", "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.harmony);
    const std::string text = std::string("<harmony>") + c.harmony + "</harmony>";
    XMLTree* tree = XMLParseTree(text.data(), text.size(), nullptr, nullptr, 0, true);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(XMLChordSymbolText(XMLGetChild(tree->document, "harmony", 0)), c.text);
    XMLFreeTree(tree);
  }
}

// A file's chord symbols go to the chord-name line of their staff, each in the column of its
// beat, whichever beats hold one; the export writes them back.
TEST_F(ImportXml, ChordSymbolsFillTheChordNameLineAndExportAgain) {
  const char* chords[] = {"<root><root-step>D</root-step></root><kind>minor-seventh</kind>",
                          "<root><root-step>G</root-step></root><kind>dominant</kind>",
                          "<root><root-step>C</root-step></root><kind>major</kind>",
                          "<root><root-step>E</root-step></root><kind>minor</kind>"};
  const struct {
    std::vector<int> beats;  // the chord of each beat, -1 for none
    const char* line;
  } cases[] = {
      {{0, -1, 1, -1}, "Dm7 _ G7"},
      {{-1, 2, 1, 3}, "_ C G7 Em"},
      {{0, 2, 1, 3}, "Dm7 C G7 Em"},
      {{-1, -1, -1, 3}, "_ _ _ Em"},
      {{0, 1, 0, 1}, "Dm7 G7 Dm7 G7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FreeDoc(doc);
    doc = NewDoc();
    std::string text =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>G</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
        "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
    for (int beat = 0; beat < 4; ++beat) {
      if (c.beats[static_cast<size_t>(beat)] >= 0)
        text += std::string("<harmony>") + chords[c.beats[static_cast<size_t>(beat)]] + "</harmony>";
      text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>";
    }
    text += "</measure></part></score-partwise>";
    ASSERT_TRUE(Import(text));
    PorteeHandle staff = (*Score())->staves[0];
    char line[512];
    GetTextBlockPlain(staff, BlocTexteAccords, 0, 0, line, nullptr);
    EXPECT_STREQ(line, c.line);
    if (&c != &cases[0]) continue;
    Handle h = ExportMusicXMLHandle(doc, false, nullptr);
    ASSERT_NE(h, nullptr);
    const std::string out(*h, static_cast<size_t>(IxelGetHandleSize(h)));
    IxelDisposeHandle(h);
    EXPECT_NE(out.find("<root-step>D</root-step>"), std::string::npos) << out;
    EXPECT_NE(out.find(">minor-seventh</kind>"), std::string::npos);
    EXPECT_NE(out.find(">dominant</kind>"), std::string::npos);
  }
}

// Over several bars and two parts read in turn, each symbol joins its own bar's entry: bars
// without one, bars filled over several symbols, and a later bar before an earlier one's second.
TEST_F(ImportXml, ChordSymbolsOfManyBarsEachJoinTheirBarsEntry) {
  const char* chords[] = {"<root><root-step>D</root-step></root><kind>minor-seventh</kind>",
                          "<root><root-step>G</root-step></root><kind>dominant</kind>",
                          "<root><root-step>C</root-step></root><kind>major</kind>"};
  // Per part, per bar, the chord of each beat (-1 none).
  const int beats[2][4][4] = {{{0, -1, 1, -1}, {-1, -1, -1, -1}, {2, 2, -1, 0}, {-1, 1, -1, -1}},
                              {{-1, -1, -1, 2}, {1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 1, 2, 0}}};
  const char* lines[2][4] = {{"Dm7 _ G7", "", "C C _ Dm7", "_ G7"}, {"_ _ _ C", "G7", "", "Dm7 G7 C Dm7"}};
  std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>G</part-name></score-part>"
      "<score-part id=\"P2\"><part-name>H</part-name></score-part></part-list>";
  for (int p = 0; p < 2; ++p) {
    text += "<part id=\"P" + std::to_string(p + 1) + "\">";
    for (int m = 0; m < 4; ++m) {
      text += "<measure number=\"" + std::to_string(m + 1) + "\">";
      if (m == 0)
        text += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                "<clef><sign>G</sign><line>2</line></clef></attributes>";
      for (int beat = 0; beat < 4; ++beat) {
        if (beats[p][m][beat] >= 0) text += std::string("<harmony>") + chords[beats[p][m][beat]] + "</harmony>";
        text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>";
      }
      text += "</measure>";
    }
    text += "</part>";
  }
  text += "</score-partwise>";
  ASSERT_TRUE(Import(text));
  for (int p = 0; p < 2; ++p)
    for (int16_t m = 0; m < 4; ++m) {
      char line[512] = "";
      GetTextBlockPlain((*Score())->staves[p], BlocTexteAccords, m, 0, line, nullptr);
      EXPECT_STREQ(line, lines[p][m]) << p << " " << m;
    }
}

// A one-staff file of one 4/4 bar of quarters with the harmonies given before its first note.
std::string FichierAccords(const std::string& harmonies) {
  std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>G</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
      "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>" +
      harmonies;
  for (int beat = 0; beat < 4; ++beat)
    text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>";
  return text + "</measure></part></score-partwise>";
}

std::string FrameNote(int string, int fret, const char* more = "") {
  return "<frame-note><string>" + std::to_string(string) + "</string><fret>" + std::to_string(fret) + "</fret>" + more +
         "</frame-note>";
}

// The strings of a diagram as chord books write them: x muted, else the sounding fret.
std::string Cases(const DiagrammePortee& d) {
  const AccordRecord a = CompacteAccord(d);
  std::string out;
  for (int s = 0; s < 6; ++s) {
    const int32_t c = GetCaseCordeAccord(&a, s);
    out += c < 0 ? std::string("x") : std::to_string(c);
  }
  return out;
}

// A frame on the first beat of a bar of G quarters, whose stems rise above the staff, and a
// chord name on the second beat: the diagram stands a space over the stems, inside the staff's
// band, which grew to hold it.
TEST_F(ImportXml, AFramesDiagramStandsOverTheStaffAndItsStems) {
  std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>G</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
      "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
  const std::string sol = "<note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>";
  text += "<harmony><root><root-step>G</root-step></root><kind>major</kind><frame><frame-strings>6</frame-strings>"
          "<frame-frets>4</frame-frets>" + FrameNote(6, 3) + FrameNote(1, 3) + "</frame></harmony>" + sol +
          "<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>" + sol + sol + sol +
          "</measure></part></score-partwise>";
  ASSERT_TRUE(Import(text));
  PorteeHandle staff = (*Score())->staves[0];
  ASSERT_EQ(NbDiagrammes(staff), 1);
  ASSERT_EQ((*staff)->fichier.IsChord, 1);
  const DiagrammePortee d = *GetDiagrammePorteeObjet(staff, 0);
  const int32_t interligne = static_cast<int32_t>(std::lround(InterlignePortee(*staff) * 72.0f / static_cast<float>(GetZoomResolution())));
  // A G's stem ends over three spaces above its head, a line below the top line.
  EXPECT_LE(d.AreaBottom, -5 * interligne) << "a space over the stems";
  EXPECT_GE(d.AreaTop, -(*staff)->baseLine) << "inside the band";
}

// A harmony with a frame becomes a chord diagram of its strings, frets and dots, registered in
// the chord list, over its beat.
TEST_F(ImportXml, AFrameBecomesAChordDiagramOfItsStringsFretsAndDots) {
  const std::string frameC = "<frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets>" +
                             FrameNote(5, 3, "<fingering>3</fingering>") + FrameNote(4, 2, "<fingering>2</fingering>") +
                             FrameNote(3, 0) + FrameNote(2, 1, "<fingering>1</fingering>") + FrameNote(1, 0) + "</frame>";
  const std::string barre = "<frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets>" +
                            FrameNote(6, 3, "<barre type=\"start\"/>") + FrameNote(1, 3, "<barre type=\"stop\"/>") +
                            "</frame>";
  const std::string court = "<frame><frame-strings>4</frame-strings><frame-frets>5</frame-frets><first-fret>12</first-fret>" +
                            FrameNote(4, 12) + FrameNote(9, 12) + FrameNote(1, 14) + "</frame>";
  ASSERT_TRUE(Import(FichierAccords("<harmony><root><root-step>C</root-step></root><kind>major</kind>" + frameC +
                                    "</harmony>")));
  PorteeHandle staff = (*Score())->staves[0];
  ASSERT_EQ(NbDiagrammes(staff), 1);
  DiagrammePortee d = *GetDiagrammePorteeObjet(staff, 0);
  EXPECT_STREQ(d.chord.name, "C");
  EXPECT_EQ(d.chord.RootNote, 0);
  EXPECT_EQ(Cases(d), "x32010");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.strings), 6), "x32 1 ") << "the fingerings over the strings";
  EXPECT_EQ(d.NumberOfFingers, 3) << "open strings take no dot";
  EXPECT_EQ(d.IsFixedScale, 0) << "tied to its time";
  EXPECT_EQ(d.ResteDroite - d.ResteGauche, 42);
  EXPECT_EQ(d.AreaBottom - d.AreaTop, 60);
  EXPECT_EQ(d.AfficheNom, 1);
  // Over the staff, inside its band, which grew to hold it (edges from the base line).
  const int32_t interligne = static_cast<int32_t>(std::lround(InterlignePortee(*staff) * 72.0f / static_cast<float>(GetZoomResolution())));
  EXPECT_LE(d.AreaBottom, -4 * interligne) << "above the top line";
  EXPECT_GE(d.AreaTop, -(*staff)->baseLine) << "inside the band";
  // Over the bar's first beat, and in the chord list under its key.
  LongRect vue{};
  ASSERT_TRUE(RectDiagrammeVue(staff, 0, &vue));
  EXPECT_NEAR(vue.left, TimeToPixel(Score(), 0), 2);
  ASSERT_GE(d.ChordNumber, 0);
  EXPECT_EQ(FindAccordParCle(GetListeAccords(), d.key), d.ChordNumber);
  EXPECT_EQ(GetAccord(nullptr, d.ChordNumber)->key, d.key);
  const int32_t nbListe = GetNbAccords(GetListeAccords());

  // The same frame again finds its entry; a barre from string 6 to string 1 is one dot.
  FreeDoc(doc);
  doc = NewDoc();
  ASSERT_TRUE(Import(FichierAccords("<harmony><root><root-step>C</root-step></root><kind>major</kind>" + frameC +
                                    "</harmony><harmony><root><root-step>G</root-step></root><kind>major</kind>" + barre +
                                    "</harmony><harmony><root><root-step>A</root-step></root><kind>minor</kind>" + court +
                                    "</harmony>")));
  staff = (*Score())->staves[0];
  ASSERT_EQ(NbDiagrammes(staff), 3);
  EXPECT_EQ(GetNbAccords(GetListeAccords()), nbListe + 2) << "the C frame's entry is found again";
  std::map<std::string, DiagrammePortee> parNom;
  for (int16_t k = 0; k < 3; ++k) parNom[GetDiagrammePorteeObjet(staff, k)->chord.name] = *GetDiagrammePorteeObjet(staff, k);
  ASSERT_EQ(parNom.count("G"), 1u);
  d = parNom["G"];
  ASSERT_EQ(d.NumberOfFingers, 1);
  EXPECT_EQ(static_cast<int8_t>(d.fingers[0].bytes[0]), 2);
  EXPECT_EQ(d.fingers[0].bytes[1], 0);
  EXPECT_EQ(d.fingers[0].bytes[2], 5);
  EXPECT_EQ(Cases(d), "3xxxx3") << "strings 6 and 1 sound under the barre";
  // Four strings, five frets from fret 12: 28 + 5 wide, 70 high; a ninth string is left.
  ASSERT_EQ(parNom.count("Am"), 1u);
  d = parNom["Am"];
  EXPECT_EQ(d.ResteDroite - d.ResteGauche, 33);
  EXPECT_EQ(d.AreaBottom - d.AreaTop, 70);
  EXPECT_EQ(d.firstCase, 12);
  EXPECT_EQ(d.NumberOfFingers, 2);
}

// With Latin note names chosen, a chord's root is written with its Latin name, in the
// chord-name line and on a diagram; the user's choice is kept.
TEST_F(ImportXml, AChordsRootFollowsTheUsersNoteNames) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  const uint8_t avant = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 0;
  RemplitNomsNotes();
  const bool lu = Import(FichierAccords(
      "<harmony><root><root-step>D</root-step></root><kind>minor-seventh</kind></harmony>"
      "<harmony><root><root-step>G</root-step></root><kind>major</kind><frame><frame-strings>6</frame-strings>"
      "<frame-frets>4</frame-frets>" +
      FrameNote(6, 3) + FrameNote(1, 3) + "</frame></harmony>"));
  const uint8_t apres = ReglagesGeneraux().NoteAmericaine;
  char sol[8];
  GetNomNoteDiatonique(sol, 4);
  ReglagesGeneraux().NoteAmericaine = avant;
  RemplitNomsNotes();
  ASSERT_TRUE(lu);
  EXPECT_EQ(apres, 0);
  EXPECT_STREQ(sol, "Sol") << "the Latin names are back";
  PorteeHandle staff = (*Score())->staves[0];
  char line[512];
  GetTextBlockPlain(staff, BlocTexteAccords, 0, 0, line, nullptr);
  EXPECT_STREQ(line, "R\xC3\xA9m7");
  ASSERT_EQ(NbDiagrammes(staff), 1);
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, 0)->chord.name, "Sol");
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, 0)->chord.RootNote, 4);
}

}  // namespace

// The bar actions of a direction's sound and signs: kind, number, jump target, pass count and
// label; the words of a jump name it and its target.
TEST_F(ImportXml, ADirectionsSoundGivesJumpsAndSignsAsBarActions) {
  struct Case {
    const char* direction;
    std::vector<std::string> actions;  // "bar type number target trigger/count [label]"
  };
  const Case cases[] = {
      {"<direction-type><words>D.C. al Fine</words></direction-type><sound dacapo=\"yes\"/>",
       {"1 17 0 2 1/0 [D.C. al Fine]"}},
      {"<direction-type><words>D.S. al Coda</words></direction-type><sound dalsegno=\"s1\"/>",
       {"1 20 0 1 0/0 [D.S. al Coda]"}},
      {"<direction-type><words>Da Capo</words></direction-type><sound dacapo=\"yes\" time-only=\"2\"/>",
       {"1 15 0 0 2/2 [Da Capo]"}},
      // A segno and a coda of one sound are one coda action; the sign of the direction labels it.
      {"<direction-type><coda/></direction-type><sound segno=\"a\" coda=\"b\"/>", {"1 12 0 0 0/0 [$C]"}},
      {"<direction-type><segno/></direction-type>", {"1 11 0 0 0/0 [$S]"}},
      {"<sound fine=\"yes\"/>", {"1 13 0 0 4/0 []"}},
      {"<sound tocoda=\"c\" time-only=\"1\"/>", {"1 14 0 0 2/1 []"}},
      // Words without a sound stay a staff text.
      {"<direction-type><words>Fine</words></direction-type>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    DocumentPartition* d = NewDoc();
    const std::string text =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
                    "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
                    "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><note><pitch><step>C</step>"
                    "<octave>5</octave></pitch><duration>4</duration></note></measure><measure number=\"2\">"
                    "<direction>") +
        c.direction +
        "</direction><note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration></note>"
        "</measure></part></score-partwise>";
    ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    PartitionHandle score = d->currentScore;
    std::vector<std::string> seen;
    for (int32_t i = 0; i < NbActions(score); ++i) {
      const ActionMesure& a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i];
      const int32_t type = TypeActionMesure(&a);
      if (type < 11 || type > 20) continue;  // the bar lines of the score
      seen.push_back(std::to_string(a.Bar) + " " + std::to_string(type) + " " + std::to_string(a.ActionParameter) +
                     " " + std::to_string(a.ActionActivation) + " " + std::to_string(a.TriggerType) + "/" +
                     std::to_string(a.TriggerParameter) + " [" + a.Text + "]");
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.actions);
    FreeDoc(d);
  }
  // Words longer than a label are cut to it between two characters.
  std::string e;
  for (int i = 0; i < 140; ++i) e += "\xC3\xA9";
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes><direction>"
      "<direction-type><words>" + e + "</words></direction-type><sound fine=\"yes\"/></direction><note><pitch>"
      "<step>C</step><octave>5</octave></pitch><duration>4</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(Import(text));
  ASSERT_EQ(NbActions(Score()), 1);
  const ActionMesure& a = reinterpret_cast<const ActionMesure*>(*(*Score())->barActions)[0];
  EXPECT_EQ(std::string(a.Text), e.substr(0, 128));
}

// A rehearsal mark with text names a target at its bar, shown with that text; one without
// text adds nothing.
TEST_F(ImportXml, RehearsalMarksBecomeNamedTargetsShownWithTheirText) {
  auto mesure = [](int n, const std::string& direction) {
    return "<measure number=\"" + std::to_string(n) + "\">" +
           (n == 1 ? "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                     "</attributes>"
                   : "") +
           direction + "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration></note></measure>";
  };
  const std::string long_(300, 'x');
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
      "<part id=\"P1\">" +
      mesure(1, "") + mesure(2, "<direction><direction-type><rehearsal>Verse</rehearsal></direction-type></direction>") +
      mesure(3, "<direction><direction-type><rehearsal/></direction-type></direction>") +
      mesure(4, "<direction><direction-type><rehearsal>" + long_ + "</rehearsal></direction-type></direction>") +
      "</part></score-partwise>";
  ASSERT_TRUE(Import(text));
  PartitionHandle score = Score();
  ASSERT_EQ(NbCibles(score), 2);
  EXPECT_STREQ(CiblesSaut(score)[0].nom, "Verse");
  EXPECT_EQ(CiblesSaut(score)[0].mesure, 1);
  EXPECT_EQ(CiblesSaut(score)[1].mesure, 3);
  EXPECT_EQ(std::strlen(CiblesSaut(score)[1].nom), 255u);
  // The marks are made as staff texts that show the names.
  char shown[300] = "";
  ASSERT_EQ(TexteMarqueAuto(doc, 'N', GetTempsDebutMesure(score, 1), shown, sizeof shown), 1);
  EXPECT_STREQ(shown, "Verse");
  int32_t blocs = 0;
  for (int16_t k = 0; k < NbBlocsTexte((*score)->staves[0]); ++k) blocs += EstBlocMarque((*score)->staves[0], k);
  EXPECT_EQ(blocs, 2);
}

// A credit's picture and a direction's picture are entries of the .mxl: a page picture and a
// staff graphic of their sizes; in a plain file, or when the entry holds no picture, nothing.
TEST_F(ImportXml, TheArchivesPicturesBecomeAPagePictureAndAStaffGraphic) {
  // A 6 x 4 picture as PNG and as JPEG.
  std::vector<uint8_t> rgba(6 * 4 * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 8) rgba[i] = rgba[i + 1] = 0;
  size_t n = 0;
  uint8_t* png = EncodeImageFile(rgba.data(), 6, 4, "png", 0, &n);
  ASSERT_NE(png, nullptr);
  std::filesystem::create_directories(dir.Sub("pack/META-INF"));
  std::filesystem::create_directories(dir.Sub("pack/images"));
  testsupport::WriteFileText(dir.Sub("pack/images/logo.png"), std::string(reinterpret_cast<char*>(png), n));
  std::free(png);
  uint8_t* jpg = EncodeImageFile(rgba.data(), 6, 4, "jpg", 90, &n);
  ASSERT_NE(jpg, nullptr);
  testsupport::WriteFileText(dir.Sub("pack/images/sign.jpg"), std::string(reinterpret_cast<char*>(jpg), n));
  std::free(jpg);
  testsupport::WriteFileText(dir.Sub("pack/images/bad.png"), "not a picture at all");
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"s.xml\"/>"
                             "</rootfiles></container>");
  const std::string score =
      "<score-partwise><defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout>"
      "<page-height>1697</page-height><page-width>1200</page-width></page-layout></defaults>"
      "<credit page=\"1\"><credit-image source=\"images/logo.png\" type=\"image/png\" default-x=\"100\" "
      "default-y=\"1597\"/></credit>"
      "<credit page=\"1\"><credit-image source=\"images/bad.png\" type=\"image/png\" default-x=\"10\" "
      "default-y=\"10\"/></credit>"
      "<credit page=\"1\"><credit-image source=\"images/none.png\" type=\"image/png\"/></credit>"
      "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">"
      "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><direction><direction-type>"
      "<image source=\"images/sign.jpg\" type=\"image/jpeg\"/></direction-type></direction><note><pitch><step>C"
      "</step><octave>5</octave></pitch><duration>4</duration></note></measure></part></score-partwise>";
  testsupport::WriteFileText(dir.Sub("pack/s.xml"), score);
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../pictures.mxl META-INF s.xml images", dir.Sub("pack")}), 0);
  auto images = [](PartitionHandle s) {
    std::vector<const ObjetGraphiquePage*> v;
    for (int32_t i = 0; i < NbObjetsGraphiques(s); ++i)
      if (GetObjetGraphique(s, i)->kind == 1) v.push_back(GetObjetGraphique(s, i));
    return v;
  };
  DocumentPartition* d = NewDoc();
  ASSERT_TRUE(OnLoad(d, dir.Sub("pictures.mxl").c_str(), -1, false, kFichierInconnu, nullptr, false, false));
  PartitionHandle s = d->currentScore;
  const auto pages = images(s);
  ASSERT_EQ(pages.size(), 1u);
  const ObjetGraphiquePage* o = pages[0];
  EXPECT_EQ(o->pageNumber, 0);
  EXPECT_EQ(o->pictureFormat, 3);
  // 7 mm per 40 tenths: the corner at 100 tenths from the left and 100 from the top, 6 x 4
  // pixels counted as tenths.
  const double t = 7.0 / 40;
  EXPECT_NEAR(o->frame.left, 100 * t * 10, 1);
  EXPECT_NEAR(o->frame.top, 100 * t * 10, 1);
  EXPECT_NEAR(o->frame.right - o->frame.left, 6 * t * 10, 1);
  EXPECT_NEAR(o->frame.bottom - o->frame.top, 4 * t * 10, 1);
  ASSERT_NE(o->data, nullptr);
  int32_t w = 0, h = 0;
  uint8_t* pixels = DecodeImageFile(*o->data, static_cast<size_t>(IxelGetHandleSize(o->data)), nullptr, &w, &h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(6, 4));
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[4], 255);
  std::free(pixels);
  // The direction's picture on the staff, 212 ticks a pixel wide.
  PorteeHandle staff = (*s)->staves[0];
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  const ObjetGraphique* g = GetGraphiquePortee(staff, 0);
  EXPECT_EQ(g->kind, 3);
  EXPECT_EQ(g->left, 0);
  EXPECT_EQ(g->right, 6 * 212);
  EXPECT_LT(g->top, g->bottom);
  ASSERT_NE(g->donnees, nullptr);
  FreeDoc(d);
  // The same text as a plain file: no picture.
  d = NewDoc();
  ASSERT_TRUE(ImportMusicXML(d, score.data(), score.size()));
  EXPECT_TRUE(images(d->currentScore).empty());
  EXPECT_EQ(NbGraphiquesPortee((*d->currentScore)->staves[0]), 0);
  FreeDoc(d);
}
TEST_F(ImportXml, AStaffKeepsRoomAboveItForItsSlurs) {
  // Slurs arch above the violin's high notes: the staff's band must hold them, or the score
  // view cuts them at the band's top.
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("scenario/notation.musicxml"))));
  PorteeHandle violin = (*Score())->staves[0];
  int32_t slurs = 0;
  for (int32_t i = 0; i < (*violin)->eventCount; ++i) {
    const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*violin)->events)[i];
    PointLiaison a{}, k{}, e{};
    PorteeHandle fin = nullptr;
    if (ev.objectSlot < 0 ||
        !CalculePointsLiaison(false, violin, i, false, ev.objectSlot, &a, &k, &e, nullptr, JeuLiaisons, &fin, nullptr) ||
        fin != violin || e.x - a.x < 20)
      continue;
    ++slurs;
    // Heights run from the band's top; the curve passes through its control point.
    EXPECT_GE(k.y, 0) << "slur from event " << i;
  }
  EXPECT_GE(slurs, 3);
}

// The second verse is sung on the repeat's second pass: saved in the native format and read
// again, its blocks keep that pass (the file keeps their rows, not their passes), so the two
// verses are drawn on two rows; the syllables stay centred on their notes.
TEST_F(ImportXml, TwoVersesKeepTheirPassesAndAlignmentThroughTheNativeFile) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("scenario/notation.musicxml"))));
  auto passes = [](DocumentPartition* d) {
    std::vector<std::pair<int32_t, int16_t>> v;  // (row top, pass) of the first bar's blocks
    PorteeHandle violin = (*d->currentScore)->staves[0];
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(violin, n); ++n)
      if (b->type == BlocTexteParoles && b->debut == 0) v.emplace_back(b->haut, b->passage);
    std::sort(v.begin(), v.end());
    return v;
  };
  const auto avant = passes(doc);
  ASSERT_EQ(avant.size(), 2u);
  EXPECT_EQ(avant[0].second, 0);
  EXPECT_EQ(avant[1].second, 1);
  const std::string chemin = dir.Sub("verses.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
  CloseFile();
  DocumentPartition* lu = NewDoc();
  ASSERT_TRUE(OnLoad(lu, chemin.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
  EXPECT_EQ(passes(lu), avant);
  PorteeHandle violin = (*lu->currentScore)->staves[0];
  EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(violin, BlocTexteParoles, 0, 1, nullptr)), "Lift your voice in ");
  EXPECT_EQ((*(*doc->currentScore)->staves[0])->lignesTexte[0].alignement, 1);
  EXPECT_EQ((*violin)->lignesTexte[0].alignement, 1);
  FreeDoc(lu);
}

// The page view's lines: first bar and right end of each, and the printable right of its page.
struct LigneVue {
  int first, left, right, printableLeft, printableRight;
  bool operator==(const LigneVue& o) const = default;
};
std::vector<LigneVue> LignesVue(DocumentPartition* d) {
  PartitionHandle score = d->currentScore;
  const int16_t zoom = testsupport::PagesA72(d);
  std::vector<LigneVue> lignes;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i)
      if (const ItemMiseEnPage* it = GetItemPage(score, p, i); it->kind == ItemSysteme)
        lignes.push_back({it->firstMeasure, it->frame.left, it->frame.right, GetEntreeMiseEnPage(score, p)->printable[0],
                          GetEntreeMiseEnPage(score, p)->printable[1]});
  SetZoomResolution(zoom);
  SetVueMode(score, 0);
  return lignes;
}

// An outside producer's systems are the page view's lines, each full, with its bars as wide
// as the file sets them against each other; the widths are kept when the page view relays out.
TEST_F(ImportXml, TheFilesSystemsAreTheLinesOfThePageView) {
  struct Case {
    const char* name;
    std::vector<int> lines;
    int bar, other;       // two bars of one line without clef or key (from 0)
    double fileRatio;     // the file's width of `bar` over that of `other`
  };
  const Case cases[] = {{"waltz", {0, 8}, 3, 1, 86.23 / 104.24}, {"duo", {0, 6, 13}, 7, 8, 125.70 / 166.73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentPartition* d = NewDoc();
    const std::string f = Fixture(std::string("producer/") + c.name + ".musicxml");
    ASSERT_TRUE(OnLoad(d, f.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
    const std::vector<LigneVue> lignes = LignesVue(d);
    std::vector<int> debuts;
    for (const LigneVue& l : lignes) debuts.push_back(l.first);
    EXPECT_EQ(debuts, c.lines);
    // Every line, the last one too, reaches within 3 % of its page's printable right.
    for (const LigneVue& l : lignes) EXPECT_GE(l.right, l.printableRight * 0.97) << "line of bar " << l.first;
    // The note areas (the bar less its fixed part) of two plain bars keep the file's ratio.
    PartitionHandle score = d->currentScore;
    Handle mise = (*score)->measureTables[3];
    ASSERT_NE(mise, nullptr);
    const MesureRecord* t = reinterpret_cast<const MesureRecord*>(*mise);
    const double notes = t[c.bar].largeurTotale - t[c.bar].decalageNotes;
    const double autre = t[c.other].largeurTotale - t[c.other].decalageNotes;
    ASSERT_GT(autre, 0);
    EXPECT_NEAR(notes / autre, c.fileRatio, 0.1);
    // A second layout keeps them: the widths are no longer the engraver's automatic ones; and
    // so does the native file, opened again.
    EXPECT_EQ(LignesVue(d), lignes);
    const std::string chemin = dir.Sub(std::string(c.name) + ".vor");
    ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    ASSERT_TRUE(WriteNativeScore(d, false, 0, 0, false, false));
    CloseFile();
    DocumentPartition* lu = NewDoc();
    const bool ok = OnLoad(lu, chemin.c_str(), -1, false, kFichierInconnu, nullptr, false, false);
    EXPECT_TRUE(ok);
    if (ok) {
      // The bars keep their widths and the lines their bars (the names' indents are not in the
      // native file yet).
      for (int16_t b = 0; b < (*d->currentScore)->measureCount; ++b)
        EXPECT_EQ(GetLargeurMesureStockee(lu->currentScore, b), GetLargeurMesureStockee(d->currentScore, b)) << b;
      std::vector<int> relus;
      for (const LigneVue& l : LignesVue(lu)) relus.push_back(l.first);
      EXPECT_EQ(relus, c.lines);
    }
    FreeDoc(lu);
    FreeDoc(d);
  }
}

// A system's margins wider than the program's own indents move its line's ends: the second
// system is indented by its left margin, the last one ends its right margin before the page's
// printable right. A second part's prints at the same measures find the systems the first made.
TEST_F(ImportXml, TheSystemsMarginsIndentTheirLines) {
  auto marges = [](int left, int right) {
    return "<print new-system=\"yes\"><system-layout><system-margins><left-margin>" + std::to_string(left) +
           "</left-margin><right-margin>" + std::to_string(right) +
           "</right-margin></system-margins></system-layout></print>";
  };
  for (const bool deux : {false, true}) {
    SCOPED_TRACE(deux);
    TearDown();
    SetUp();
    std::vector<std::string> m, m2;
    for (int i = 0; i < 6; ++i) {
      // With two parts, the second one gives the last system's margins.
      const std::string fin = deux ? "<print new-system=\"yes\"/>" : marges(0, 400);
      m.push_back((i == 2 ? marges(300, 0) : i == 4 ? fin : "") + Mesure4("C"));
      m2.push_back((i == 2 ? "<print new-system=\"yes\"/>" : i == 4 ? marges(0, 400) : "") + Mesure4("E"));
    }
    std::string texte = UnePartie(m);
    if (deux) {
      const std::string autre = UnePartie(m2);
      const size_t debut = autre.find("<part id=\"P1\">") + 14, fin = autre.rfind("</part>");
      texte.replace(texte.find("</part-list>"), 0, "<score-part id=\"P2\"><part-name>B</part-name></score-part>");
      texte.replace(texte.rfind("</score-partwise>"), 0,
                    "<part id=\"P2\">" + autre.substr(debut, fin - debut) + "</part>");
    }
    // 7 mm a staff, an A4 page of 1200 x 1697 tenths with margins of 85 tenths: 0.175 mm a tenth.
    texte.replace(texte.find("<part-list>"), 0,
                  "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout>"
                  "<page-height>1697</page-height><page-width>1200</page-width><page-margins type=\"both\">"
                  "<left-margin>85</left-margin><right-margin>85</right-margin><top-margin>85</top-margin>"
                  "<bottom-margin>85</bottom-margin></page-margins></page-layout></defaults>");
    ASSERT_TRUE(Import(texte));
    const std::vector<LigneVue> l = LignesVue(doc);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1].first, 2);
    EXPECT_EQ(l[2].first, 4);
    // Layout units a millimetre: the printable width over the content width (210 - 2 x 14.875 mm).
    const double parMm = (l[0].printableRight - l[0].printableLeft) / (210.0 - 2 * 85 * 0.175);
    EXPECT_NEAR(l[1].left - l[2].left, 300 * 0.175 * parMm, 0.1 * 300 * 0.175 * parMm);
    EXPECT_NEAR(l[2].printableRight - l[2].right, 400 * 0.175 * parMm, 0.1 * 400 * 0.175 * parMm);
    // The middle line still reaches the printable right.
    EXPECT_GE(l[1].right, l[1].printableRight * 0.97);
  }
}

// Words above the staff stand in its band, above its lines, once the band is fitted to the
// content: the score view shows them and the object list finds them on their staff.
TEST_F(ImportXml, WordsAboveTheStaffStandInItsBand) {
  const std::string m = "<direction placement=\"above\"><direction-type><words font-weight=\"bold\">Allegro</words>"
                        "</direction-type></direction>" + Mesure4("C");
  ASSERT_TRUE(Import(UnePartie({m, Mesure4("D")})));
  PartitionHandle score = Score();
  PorteeHandle staff = (*score)->staves[0];
  RecalculePartition(score, RecalculHorizontal);
  int16_t texte = -1;
  for (int16_t k = 0; k < (*staff)->textBlockCount; ++k)
    if (GetBlocTexte(staff, k)->type == BlocTexteLibre) texte = k;
  ASSERT_GE(texte, 0);
  LongRect r{};
  GetRectTextBlock(doc, staff, texte, &r);
  const Rect cadre = (*staff)->frame;
  EXPECT_GE(r.top, cadre.top) << "the words start above the staff's band";
  EXPECT_LT(r.bottom, cadre.top + (*staff)->formesBande.ligneBaseEcran) << "the words stand below the base line";
}
// The frames fixture: a full barre is one dot under which the notes on its fret take none; the
// staff grows above to hold the diagrams.
TEST_F(ImportXml, TheFramesFixtureGivesItsChordBookDiagrams) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("harmony_frames.musicxml"))));
  PorteeHandle staff = (*Score())->staves[0];
  ASSERT_EQ(NbDiagrammes(staff), 4);
  std::map<std::string, DiagrammePortee> d;
  int32_t haut = 0;
  for (int16_t k = 0; k < 4; ++k) {
    const DiagrammePortee e = *GetDiagrammePorteeObjet(staff, k);
    d[e.chord.name] = e;
    haut = std::min(haut, e.AreaTop);
  }
  EXPECT_EQ(Cases(d["C"]), "x32010");
  EXPECT_EQ(Cases(d["F"]), "133211");
  EXPECT_EQ(d["F"].NumberOfFingers, 4) << "the barre and three dots";
  EXPECT_EQ(d["Am"].ResteDroite - d["Am"].ResteGauche, 30) << "the frame's own width";
  EXPECT_EQ(d["Am"].AreaBottom - d["Am"].AreaTop, 60);
  EXPECT_EQ(d["BbM7"].ResteDroite - d["BbM7"].ResteGauche, 35) << "five strings";
  EXPECT_GE((*staff)->baseLine, -haut) << "the band holds the highest diagram";
  char line[512];
  GetTextBlockPlain(staff, BlocTexteAccords, 2, 0, line, nullptr);
  EXPECT_STREQ(line, "Dm7 _ G7/B");
}

// The lyric text of a staff's bar on one verse line ("" when it has none).
std::string Couplet(PartitionHandle score, int staff, int16_t bar, int16_t line) {
  const char* t = GetTextBlockData((*score)->staves[staff], BlocTexteParoles, bar, line, nullptr);
  return t != nullptr && StyledTextPlainPart(t) != nullptr ? StyledTextPlainPart(t) : "";
}

// Two voices on one staff, both sung: each keeps its own staff, notes, stems and syllables.
TEST_F(ImportXml, TwoSungVoicesOfAStaffKeepTheirNotesStemsAndLyrics) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("voices_lyrics.musicxml"))));
  ASSERT_EQ((*Score())->staffCount, 2);
  struct Voix {
    std::vector<int> pitches;
    bool stemDown;
    const char *bar1, *bar2;
  } const voix[] = {{{76, 77, 79, 81}, false, "This is the ", "day "}, {{60, 62, 64, 65}, true, "This is the ", "night "}};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    PorteeHandle staff = (*Score())->staves[s];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    std::vector<int> pitches;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      if (ev[i].pitch < 0) continue;
      pitches.push_back(ev[i].pitch);
      // The file gives the stems of the first bar.
      if (GetDebutEvenement(staff, i) < 161280) {
        EXPECT_EQ((ev[i].flags & EvtHampeBas) != 0, voix[s].stemDown) << i;
        EXPECT_EQ(ev[i].stemOverride, voix[s].stemDown ? 1 : 2) << i;
      }
    }
    EXPECT_EQ(pitches, voix[s].pitches);
    EXPECT_EQ(Couplet(Score(), s, 0, 0), voix[s].bar1);
    EXPECT_EQ(Couplet(Score(), s, 1, 0), voix[s].bar2);
  }
  // The second voice sings on the line below the first's.
  PorteeHandle haut = (*Score())->staves[0], bas = (*Score())->staves[1];
  EXPECT_GE((*bas)->fichier.LyricsYPosition,
            (*haut)->fichier.LyricsYPosition + GetSousRecordPortee(haut, BlocTexteParoles)->hauteurLigne);
}

// A metronome of two beat units changes the tempo in force by their ratio: the second unit
// lasts what the first lasted.
TEST_F(ImportXml, AMetricModulationChangesTheTempoInForceByTheRatioOfItsUnits) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("metric_modulation.musicxml"))));
  PorteeHandle staff = (*Score())->staves[0];
  ASSERT_EQ(NbNuances(staff), 3);
  struct Marque {
    int32_t start, unit;
    float quarters;
  } const marques[] = {
      {0, 40320, 60.0f},
      // quarter with two dots = half: the half lasts 1.75 quarters of 60 a minute.
      {161280, 80640, 60.0f * 2 / 1.75f},
      // half = quarter: the quarter lasts that half.
      {322560, 40320, 60.0f / 1.75f},
  };
  for (int16_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const NuanceRecord* m = GetNuance(staff, i);
    EXPECT_EQ(m->Type, 22);
    EXPECT_EQ(m->AreaLeft, marques[i].start);
    EXPECT_EQ(m->TempoReferenceNote, marques[i].unit);
    EXPECT_NEAR(TempoEnNoires(m), marques[i].quarters, 0.01f);
  }
}

// Two verses under bars played once keep a line each, on every bar; a part whose bars carry
// words and rehearsal marks beside its lyrics keeps every syllable, also where a Fine that no
// jump reaches ends the play order in the first bar.
TEST_F(ImportXml, EveryVerseAndEverySyllableOfTheBarsIsKept) {
  const std::string fichier = testsupport::ReadFileText(Fixture("verses.musicxml"));
  const std::string mots = "<words>poco rit.</words></direction-type><offset>0</offset>";
  std::string avecFine = fichier;
  ASSERT_NE(avecFine.find(mots), std::string::npos);
  avecFine.replace(avecFine.find(mots), mots.size(), "<words>Fine</words></direction-type><sound fine=\"yes\"/>");
  struct Cas {
    int staff;
    int16_t bar, line;
    const char* text;
  } const cas[] = {
      {0, 0, 0, "Ev-er-green vale "}, {0, 0, 1, "Come a-way to "},     {0, 1, 0, "and moun-tain high "},
      {0, 1, 1, "the riv-er side "},  {1, 0, 0, "Now the day is "},    {1, 1, 0, "o-ver night is "},
      {1, 2, 0, "draw-ing nigh sha-"}, {1, 3, 0, "dows of the eve-"},
  };
  const std::pair<const char*, const std::string*> fichiers[] = {{"as written", &fichier}, {"with a Fine", &avecFine}};
  for (const auto& [nom, texte] : fichiers) {
    SCOPED_TRACE(nom);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(*texte));
    ASSERT_EQ((*Score())->staffCount, 2);
    // No jump reaches the Fine: the play order stops at it.
    EXPECT_EQ((*Score())->playOrderCount, texte == &avecFine ? 1 : 0);
    for (const Cas& c : cas)
      EXPECT_EQ(Couplet(Score(), c.staff, c.bar, c.line), c.text) << c.staff << " " << c.bar << " " << c.line;
  }
}
