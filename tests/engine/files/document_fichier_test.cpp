#include <gtest/gtest.h>

#include "engine/instruments/Instruments.h"

#include "engine/files/PackedStream.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/FichiersTemporaires.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/ProtectionDocument.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/GraphicSetupFichier.h"
#include "engine/files/MotifsFichier.h"
#include "engine/files/PartitionFichier.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/files/Sauvegarde.h"
#include "engine/playback/TableTempo.h"
#include "engine/files/VuesFichier.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/links/Plages.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/text/OSTTEXT.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/FinPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/score/EvenementRecord.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/utils/MetriquesLocales.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesMesures.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"
#include "support/Bytes.h"
#include "support/FluxBytes.h"
#include "support/Mutator.h"
#include "support/TempFolder.h"

using testsupport::Bytes;
using testsupport::TempFolder;
using testsupport::Put16;
using testsupport::Put32;

namespace {

std::vector<int16_t> gAlertes;
std::vector<int16_t> gQuestions;
bool gReponse = false;

std::vector<std::string> gAvertissements;

void Alerte(int16_t n, const char*) { gAlertes.push_back(n); }
// A damaged file refused with the reader's report comes as a warning holding message 276.
void AvertitRefus(const char* text) {
  gAvertissements.push_back(text);
  if (std::strstr(text, "is damaged") != nullptr) gAlertes.push_back(276);
}
bool Question(int16_t n, const char*) {
  gQuestions.push_back(n);
  return gReponse;
}

void Ajoute(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void Ajoute(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }
Bytes Ecrit(const std::function<void()>& w) { return testsupport::BytesEcrits(w, 0); }

class DocumentFichier : public ::testing::Test {
 protected:
  TempFolder dossier;
  std::vector<DocumentPartition*> docs;

  void SetUp() override {
    RappelsFichiers r{};
    r.alerte = Alerte;
    r.question = Question;
    r.avertissement = AvertitRefus;
    InstalleRappelsFichiers(r);
    gAlertes.clear();
    gAvertissements.clear();
    gQuestions.clear();
    gReponse = false;
    SetCompacteSave(false);
    SetReadVersion(0);
    SetWriteVersion(0);
  }
  void TearDown() override {
    for (DocumentPartition* d : docs) {
      while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
      LibereChampsFichierDocument(&d->fichier);
      LibereVuesDocument(d);
      IxelDisposePtr(reinterpret_cast<Ptr>(d));
    }
    InstalleRappelsFichiers(RappelsFichiers{});
    SetCompacteSave(false);
  }

  DocumentPartition* Nouveau() {
    DocumentPartition* d = NouvelEnregistrementDocument();
    docs.push_back(d);
    NouvellePartition(d);
    return d;
  }

  // Loads the bytes as a file; the document, or null when the load failed.
  DocumentPartition* Charge(const Bytes& bytes, bool alerts = true) {
    std::string chemin = dossier.File("lu.mus");
    std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    DocumentPartition* d = Nouveau();
    std::snprintf(d->path, sizeof d->path, "%s", chemin.c_str());
    EXPECT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
    bool ok = LitFichierPartition(d, false, alerts, false);
    CloseFile();
    return ok ? d : nullptr;
  }

  Bytes Sauve(DocumentPartition* d, bool compact, bool exportVariant = false) {
    std::string chemin = dossier.File("ecrit.mus");
    SetCompacteSave(compact);
    EXPECT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    EXPECT_TRUE(WriteNativeScore(d, exportVariant, 0, 0, false, false));
    CloseFile();
    std::ifstream in(chemin, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

// The score record of a score without staves, from the table of its fields; mesures,
// when given, stands for its empty collection and measure table.
Bytes PartitionVide(const Bytes& mesures = {}, int32_t version = 0) {
  Bytes b;
  Put16(b, 72);                      // dpi
  b.push_back(1);                    // page view
  b.push_back(0);
  Put16(b, 72);                      // display scale
  Put16(b, 0);
  b.insert(b.end(), 8, 0);
  Put16(b, 0);
  Put32(b, 0);                       // from 1584
  Put16(b, 0);                       // old width scale
  b.insert(b.end(), {1, 0, 24, 0, 0, 76, 0, 0, 0, 77});  // metronome fields
  b.insert(b.end(), {0, 0, 0, 0, 0}); // play and grid flags, play view
  Put32(b, 0);                       // field 22
  b.insert(b.end(), {0, 0});         // grid diagrams, computation mode
  Put32(b, 0);                       // diagram neck
  Put16(b, -1);                      // play start measure
  Put16(b, 0);                       // no staff
  Put16(b, 0);                       // bar actions
  Put16(b, 0);
  b.push_back(0);                    // no forced play list
  Put16(b, 0);                       // accompaniments
  Bytes plages(2 + 2 + 1 + 128 + 12 + 2 + 2, 0);
  Ajoute(b, plages);
  Put16(b, 0);                       // instruments
  Put16(b, 0);                       // chord grid
  TextStyleRecord style{};
  Ajoute(b, Ecrit([&] { WriteTextStyle(&style); }));
  Put16(b, 0);                       // rhythm patterns
  Ajoute(b, plages);
  b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0});  // field 40 and the sounding pitch
  if (mesures.empty()) {
    Ajoute(b, Ecrit([&] {
      Collection c = NewCollection();
      WriteCollection(c);
      DisposeCollection(c);
    }));
    Put16(b, 0);                     // measure table
  } else {
    Ajoute(b, mesures);
  }
  b.push_back(0);
  b.insert(b.end(), 42, 0);          // engraver setup
  Put16(b, 0);                       // graphic objects
  Put16(b, 0);                       // staff names
  GraphicSetup reglages;
  InitGraphicSetup(&reglages);
  Ajoute(b, testsupport::BytesEcrits([&] { WriteGraphicSetup(&reglages); }, version));
  Put16(b, 0);                       // targets
  b.push_back(0);
  Put16(b, 'N');
  b.push_back(0);
  Ajoute(b, Ecrit([&] { WriteTextStyle(&style); }));
  Put16(b, 0);
  Put16(b, 0);
  b.push_back(0);                    // no chord-diagram list
  Put16(b, 0);
  b.insert(b.end(), 61, 0);
  return b;
}

// A whole current file with one score and no staff.
Bytes FichierMinimal(uint16_t versionWord, bool fin = true, const Bytes& mesures = {}) {
  Bytes b;
  Ajoute(b, "OSTI");
  Put16(b, static_cast<int16_t>(versionWord));
  b.insert(b.end(), {0x0A, 'O', 0x0D, 'S', 0x0A, 0x0D, 'T', 0xFF, 'I'});
  b.push_back(0);                    // not compressed
  const int32_t v = versionWord == 0 ? 39264 : versionWord == 0x9400 ? 2368 : versionWord;
  if (v >= 39264) {
    Put16(b, 0x1562);
    Put32(b, 0);                     // no preview
  }
  const int32_t avant = SetWriteVersion(v);
  b.insert(b.end(), {3, 2});
  Put16(b, -1);                      // sound bank
  TitreDocument titre{};
  std::strcpy(titre.text, "Menuet");
  for (int i = 0; i < 3; ++i) Ajoute(b, testsupport::BytesEcrits([&] { WriteTitre(&titre); }, v));
  Put32(b, 1);                       // views: counter, no current view, value, reserved, none
  Put16(b, -1);
  Put32(b, 0);
  b.insert(b.end(), 16, 0);
  Put16(b, 0);
  b.insert(b.end(), 7, 0);           // protection flags
  Put32(b, 0);
  Put32(b, 0);                       // protection code
  b.insert(b.end(), 12, 0);          // three document values
  b.insert(b.end(), {0, 0});         // web page, e-mail
  if (v >= 39264) b.push_back(0);    // album
  b.insert(b.end(), {0, 1, 0, 0});
  ReglagesPageDocument page{};
  page.Scale = 1;
  page.FirstBar = 1;
  page.LastBar = 10;
  for (int i = 0; i < kNbReglagesPage; ++i)
    Ajoute(b, testsupport::BytesEcrits([&] { WritePageSetup(&page); }, v));
  b.insert(b.end(), {0, 1, 1});
  b.insert(b.end(), 16, 0);          // paper rectangles
  b.insert(b.end(), {0, 0});
  b.insert(b.end(), 8, 0);           // window
  b.insert(b.end(), {0, 0, 3});
  Put16(b, -1);
  Put16(b, 2405);
  b.push_back(0);
  b.insert(b.end(), 10, 0);
  Put16(b, 1);                       // one score, current 0
  Put16(b, 0);
  SetWriteVersion(avant);
  if (v >= 2336) Ajoute(b, PartitionVide(mesures, v));
  b.push_back(0);                    // comments
  b.push_back(1);                    // dates
  Put32(b, 100);
  Put32(b, 7);
  Put32(b, 200);
  Put16(b, 5);
  Put16(b, 0);                       // no background picture
  Put32(b, 0);
  Put32(b, 0);                       // mark
  Put16(b, 90);                      // playback settings
  b.insert(b.end(), 5 + 2 * 8 + 32, 0);
  if (v >= 2404) {
    Put16(b, 14);                    // a general list of 14 values keeps 11
    for (int16_t i = 1; i <= 14; ++i) Put16(b, i);
  }
  if (v >= 39216) {
    Put32(b, 0);
    Put16(b, 0);
  }
  if (fin) Ajoute(b, "OSTI");
  return b;
}

// The file in its compact form: the same bytes LZW-coded after the compression flag.
Bytes Compacte(const Bytes& plain, const std::string& path) {
  EXPECT_TRUE(OuvreFichier(path.c_str(), "wb"));
  WriteBlock(plain.data(), 15);
  WriteCar(1);
  SetLZW(true);
  WriteBlock(plain.data() + 16, static_cast<int32_t>(plain.size()) - 16);
  CloseFile();
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Texte(PorteeHandle staff, const char* text) {
  BlocTexte b{};
  b.fin = 40320;
  b.bas = 20;
  b.style.size = 12;
  SetTextBlock(staff, -1, &b, text);
}

PorteeHandle PorteeNotes(PartitionHandle score, std::initializer_list<int> pitches) {
  PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  for (int p : pitches) {
    int32_t i = (*s)->eventCount;
    EXPECT_TRUE(InsereEvenement(s, i));
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*s)->events) + i, static_cast<int8_t>(p), 40320);
  }
  return s;
}

// Two views of the current score: one listing its first staff (with fine positions) and a
// staff the score lacks, with its own bar table, groups and titles; one listing none.
void AjouteVues(DocumentPartition* d) {
  PartitionHandle score = d->currentScore;
  PorteeHandle premiere = (*score)->staves[0];
  if ((*premiere)->id == 0) (*premiere)->id = NouvelIdDocument(d);
  Handle h = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof(VueRecord)), FourCC("vue "));
  VueRecord v{};
  v.id = 7;
  std::strcpy(v.name, "Violon");
  v.DisplayTempo = v.ownTitles = 1;
  v.staffEntries = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof(EntreePorteeVue)), FourCC("tvue"));
  for (int i = 0; i < 2; ++i) {
    EntreePorteeVue e{};
    e.staffId = i == 0 ? (*premiere)->id : 9999;
    if (i == 0) {
      e.finePositions = IxelNewHandle(2 * static_cast<int32_t>(sizeof(PositionFineVue)), FourCC("evth"));
      reinterpret_cast<PositionFineVue*>(*e.finePositions)[0] = {1, 2, 70000};
      reinterpret_cast<PositionFineVue*>(*e.finePositions)[1] = {-1, 3, -4};
    }
    reinterpret_cast<EntreePorteeVue*>(*v.staffEntries)[i] = e;
  }
  ReglagesPageDocument page = GetReglagesPageDocument(d)[0];
  page.Scale = 0.5f;
  v.pageSetup = IxelNewHandle(static_cast<int32_t>(sizeof page), FourCC("pgst"));
  *reinterpret_cast<ReglagesPageDocument*>(*v.pageSetup) = page;
  v.barCount = 2;
  v.barTable = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof(MesureRecord)), FourCC("telt"));
  for (int i = 0; i < 2; ++i) {
    MesureRecord& m = reinterpret_cast<MesureRecord*>(*v.barTable)[i];
    m.Scale = static_cast<int16_t>(100 + i);
    m.signature.ActualTimeSignatureNumerator = 3;
    m.signature.ActualTimeSignatureDenominator = 4;
    m.LeftMargin = 16;
  }
  InitReglagesGraveur(&v.engraver);
  v.engraver.actif = 1;
  v.engraver.quadrupleCroche = 30;
  v.concertMode = 1;
  v.staffGroups = IxelNewHandleClear(static_cast<int32_t>(sizeof(GroupePortees)), FourCC("dPG1"));
  GroupePortees* g = reinterpret_cast<GroupePortees*>(*v.staffGroups);
  g->StaffEnd = 0;
  std::strcpy(g->Title, "Cordes");
  g->TitleStyle.size = g->ShortTitleStyle.size = 12;
  for (TitreDocument& t : v.titles) t.style.size = 12;
  std::strcpy(v.titles[0].text, "Partie de violon");
  reinterpret_cast<VueRecord*>(*h)[0] = v;
  VueRecord vide{};
  vide.id = 8;
  for (TitreDocument& t : vide.titles) t.style.size = 12;
  reinterpret_cast<VueRecord*>(*h)[1] = vide;
  d->views = h;
  d->rememberedView = 1;
}

// Two accompaniments of the score: one with a pattern and note limits, one without either.
void AjouteAccompagnements(PartitionHandle score) {
  ASSERT_EQ(AjouteAccompagnement(score), 0);
  ASSERT_EQ(AjouteAccompagnement(score), 1);
  NommeAccompagnement(score, 0, "Valse");
  NommeAccompagnement(score, 1, "Marche");
  AccompagnementRecord* e = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
  e[0].staff = 1, e[0].instrument = 2, e[0].mode = 3, e[0].optionValue = 4;
  e[0].lowest = 3;
  e[0].highest = 9;
  e[0].generatedStaff = 6;  // not stored
  MotifAccompagnement* m = NouveauMotif();
  ASSERT_NE(m, nullptr);
  std::strcpy(m->name, "basse");
  m->length = m->measureDuration = 40320;
  m->denominator = 5;
  // The pattern's staff belongs to the accompaniment, not to the score.
  PorteeHandle s = PorteeNotes(score, {36, 43});
  m->staff = DupliquePortee(nullptr, s, 0);
  SupprimePortee(score, GetIndexPortee(score, s), 0);
  e = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
  e[0].pattern = m;
  e[1].optionFlag = 1;
}

}  // namespace

TEST_F(DocumentFichier, MinimalFileLoadsIntoOneScore) {
  DocumentPartition* d = Charge(FichierMinimal(0x9960));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->scoreCount, 1);
  EXPECT_EQ((*d->currentScore)->staffCount, 0);
  EXPECT_STREQ(d->fichier.titles[0].text, "Menuet");
  EXPECT_EQ(d->fichier.openCount, 6);
  EXPECT_EQ(d->fichier.timeSpentMs, 7000);
  EXPECT_EQ(d->fichier.generalList[10], 11);
  EXPECT_EQ(d->fichier.postTraitement.Volume, 90);
  EXPECT_EQ(d->writerVersion, 2405);
  EXPECT_EQ(d->fichier.damaged, 0);
  EXPECT_TRUE(gAlertes.empty());
  EXPECT_TRUE(gQuestions.empty());
}

TEST_F(DocumentFichier, StoredPageSetupsAnswerByKind) {
  DocumentPartition* d = Nouveau();
  for (int i = 0; i < kNbReglagesPage; ++i) GetReglagesPageDocument(d)[i].LeftMargin = static_cast<int16_t>(10 + i);
  struct Cas {
    int32_t kind;
    bool found;
    int16_t margin;
  } cases[] = {{0, true, 10}, {1, true, 11}, {2, true, 12}, {3, true, 13}, {5, true, 14},
               {4, false, 0}, {6, false, 0}, {-1, false, 0}};
  for (const Cas& c : cases) {
    PageSetup p{};
    EXPECT_EQ(GetPageSetupDocument(d, c.kind, &p), c.found) << c.kind;
    if (!c.found) continue;
    EXPECT_EQ(p.LeftMargin, c.margin) << c.kind;
    EXPECT_EQ(p.kind, static_cast<uint32_t>(c.kind));
  }
}

TEST_F(DocumentFichier, NewDocumentsGetThePageAndTitleDefaults) {
  DocumentPartition* d = Nouveau();
  GetReglagesPageDocument(d)[0].LeftMargin = 7;
  GetReglagesPageDocument(d)[4].NumberOfColumns = 3;  // a field the defaults leave alone
  d->fichier.titles[1].style.size = 40;
  InitReglagesPageDocument(d);
  for (int32_t kind : {0, 1, 2, 3, 5}) {
    PageSetup p{};
    ASSERT_TRUE(GetPageSetupDocument(d, kind, &p)) << kind;
    EXPECT_FLOAT_EQ(p.Scale, kind == 2 ? 1.0f : 0.7f) << kind;
    EXPECT_EQ(p.LeftMargin, 100) << kind;
    EXPECT_EQ(p.TopMargin, 150) << kind;
    EXPECT_EQ(p.RightMargin, 100) << kind;
    EXPECT_EQ(p.BottomMargin, 150) << kind;
    EXPECT_EQ(p.FirstGroupOffset, 100) << kind;
    EXPECT_EQ(p.FirstBar, 1) << kind;
    EXPECT_EQ(p.LastBar, 9999) << kind;
    EXPECT_EQ(p.JustifyBars, 1) << kind;
    EXPECT_EQ(p.DontCutStaffGroup, 1) << kind;
    EXPECT_EQ(p.BottomPageHeader.MiddleTextStyle.face, 1) << kind;
    // The footer carries the copyright line and the page number.
    EXPECT_EQ(std::string(p.BottomPageHeader.MiddleTextString).rfind("\xC2\xA9 $Y", 0), 0u) << kind;
    EXPECT_STREQ(p.BottomPageHeader.RightTextString, "$Q") << kind;
  }
  EXPECT_EQ(GetReglagesPageDocument(d)[4].NumberOfColumns, 3);
  struct Cas {
    int16_t size;
    int8_t placement;
    int16_t y;
  } titres[] = {{24, 1, 80}, {16, -1, 180}, {16, 0, 180}};
  for (int i = 0; i < 3; ++i) {
    const TitreDocument& t = d->fichier.titles[i];
    EXPECT_EQ(t.style.font, 20) << i;
    EXPECT_EQ(t.style.size, titres[i].size) << i;
    EXPECT_EQ(t.placement, titres[i].placement) << i;
    EXPECT_EQ(t.layout[0], 0) << i;
    EXPECT_EQ(t.layout[1], titres[i].y) << i;
    EXPECT_EQ(t.layout[2], 0) << i;
    EXPECT_EQ(t.layout[3], titres[i].y) << i;
  }
}

TEST_F(DocumentFichier, VersionWords) {
  struct Cas {
    uint16_t word;
    int32_t version;
  } cas[] = {{0, 39264}, {0x9960, 39264}, {0x9400, 2368}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.word);
    Bytes b = FichierMinimal(c.word);
    DocumentPartition* d = Charge(b);
    EXPECT_EQ(GetReadVersion(), c.version);
    if (c.word == 0x9400) continue;  // the fixture's score record has the current layout
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fichier.versionRead, c.version);
    EXPECT_EQ(GetReadVersion(), c.version);
  }
}

TEST_F(DocumentFichier, RefusedFiles) {
  Bytes newer = FichierMinimal(0x9960);
  newer[5] = 0x61;  // 39265
  Bytes sig = FichierMinimal(0);
  sig[8] = 'X';
  Bytes marker = FichierMinimal(0);
  marker[16] = 0x63;  // 0x1563
  Bytes kind = FichierMinimal(0);
  kind[0] = 'X';
  struct Cas {
    const char* what;
    Bytes bytes;
    std::vector<int16_t> alerts;
  } cas[] = {{"newer", newer, {261}}, {"signature string", sig, {331}}, {"preview marker", marker, {}},
             {"file signature", kind, {443}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    gAlertes.clear();
    EXPECT_EQ(Charge(c.bytes), nullptr);
    EXPECT_EQ(gAlertes, c.alerts);
    gAlertes.clear();
    EXPECT_EQ(Charge(c.bytes, false), nullptr);
    EXPECT_TRUE(gAlertes.empty());
  }
}

// A file without its end mark is refused with message 276 naming the file, whatever a
// question would have been answered: no half-read score is opened.
TEST_F(DocumentFichier, MissingEndSignatureIsRefusedWith276) {
  Bytes b = FichierMinimal(0, false);
  std::vector<std::string> noms;
  RappelsFichiers r = Rappels();
  static std::vector<std::string>* sNoms = nullptr;
  sNoms = &noms;
  r.alerte = [](int16_t n, const char* nom) {
    gAlertes.push_back(n);
    sNoms->push_back(nom != nullptr ? nom : "(null)");
  };
  InstalleRappelsFichiers(r);
  for (bool reponse : {false, true}) {
    gReponse = reponse;
    EXPECT_EQ(Charge(b), nullptr);
  }
  EXPECT_TRUE(gQuestions.empty());
  EXPECT_EQ(gAlertes, (std::vector<int16_t>{276, 276}));
  EXPECT_EQ(noms, (std::vector<std::string>{"lu.mus", "lu.mus"}));
  gAlertes.clear();
  EXPECT_EQ(Charge(b, false), nullptr);
  EXPECT_TRUE(gAlertes.empty());
}

TEST_F(DocumentFichier, CountsAreChecked) {
  struct Cas {
    const char* what;
    size_t offset;  // of the 16-bit value changed, from the end of the first part
    int16_t value;
  } cas[] = {{"no score", 4, 0}, {"too many scores", 4, 30000}, {"index = count", 2, 1}, {"negative index", 2, -1}};
  Bytes base = FichierMinimal(0);
  Bytes score = PartitionVide();
  // The score count and index sit just before the score record.
  size_t fin = base.size() - score.size();
  Bytes rest(base.begin() + static_cast<long>(fin), base.end());
  size_t apres = 0;
  for (size_t i = 0; i + score.size() <= base.size(); ++i)
    if (std::equal(score.begin(), score.end(), base.begin() + static_cast<long>(i))) apres = i;
  ASSERT_GT(apres, 4u);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    Bytes b = base;
    b[apres - c.offset] = static_cast<uint8_t>(c.value >> 8);
    b[apres - c.offset + 1] = static_cast<uint8_t>(c.value);
    gAlertes.clear();
    EXPECT_EQ(Charge(b), nullptr);
    EXPECT_LE(gAlertes.size(), 1u) << "one message at most for one refused file";
  }
  gAlertes.clear();
  // A staff count beyond the bytes left: the score stops, the document is damaged.
  Bytes b = base;
  const size_t staffCount = apres + 2 + 1 + 1 + 2 + 2 + 8 + 2 + 4 + 2 + 10 + 5 + 4 + 2 + 4 + 2;
  b[staffCount] = 0x07;
  gReponse = true;
  EXPECT_EQ(Charge(b), nullptr);
  EXPECT_EQ(gAlertes, std::vector<int16_t>{276});
}

// Sizes and counts in a compact file are checked against what its coded data can still
// give: a huge collection item or a measure table whose times overflow is damage, found
// at once.
TEST_F(DocumentFichier, DamagedCompactFilesFailFast) {
  Bytes enorme;
  Put32(enorme, 1);                  // one collection item of 2 GB
  Put32(enorme, static_cast<int32_t>(FourCC("abcd")));
  Put32(enorme, 1);
  Put32(enorme, 0x7FFFFFF0);
  Put32(enorme, 0);
  Put16(enorme, 0);
  Bytes longues;
  Put32(longues, 0);
  Put16(longues, 2);                 // two measures of 32767 wholes
  for (int i = 0; i < 2; ++i)
    Ajoute(longues, Ecrit([&] {
      MesureRecord m{};
      m.signature.ActualTimeSignatureNumerator = m.signature.DisplayedTimeSignatureNumerator = 32767;
      m.signature.ActualTimeSignatureDenominator = m.signature.DisplayedTimeSignatureDenominator = 1;
      Handle t = IxelNewHandle(sizeof m, FourCC("test"));
      std::memcpy(*t, &m, sizeof m);
      EcritTableMesures(t, 1);
      IxelDisposeHandle(t);
    }));
  Bytes nombreuses;
  Put32(nombreuses, 0);
  Put16(nombreuses, 7999);           // a full measure table, with no bytes for it
  struct Cas {
    const char* what;
    Bytes suite;
    bool damaged;
  } cas[] = {{"collection item of 2 GB", enorme, false},
             {"measure times overflow", longues, true},
             {"measures past the end", nombreuses, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    for (bool compact : {false, true}) {
      SCOPED_TRACE(compact);
      Bytes b = FichierMinimal(0, true, c.suite);
      if (compact) b = Compacte(b, dossier.File("compact.mus"));
      SetLectureEndommagee(false);
      gReponse = true;
      DocumentPartition* d = Charge(b);
      if (c.damaged) {
        if (d != nullptr) {
          EXPECT_EQ(d->fichier.damaged, 1);
        }
      } else {
        ASSERT_NE(d, nullptr);  // the item is dropped, the rest reads on
        EXPECT_EQ(CountCollectionItems((*d->currentScore)->fichier.StorageArea), 0);
      }
      if (d != nullptr) {
        EXPECT_LE((*d->currentScore)->measureTableCount, 2);
      }
    }
  }
  SetLectureEndommagee(false);
}

TEST_F(DocumentFichier, SaveLoadSaveIsByteIdentical) {
  DocumentPartition* d = Nouveau();
  std::strcpy(d->fichier.titles[0].text, "Sonate");
  std::strcpy(d->fichier.AuthorEmail, "a@b.c");
  d->fichier.openCount = 3;
  PartitionHandle a = d->currentScore;
  PorteeHandle s1 = PorteeNotes(a, {60, 62, 62, 64});
  PorteeHandle s2 = PorteeNotes(a, {48, 50});
  ASSERT_TRUE(RelieSymboles(s1, 1, s1, 2, JeuLiaisons));
  Texte(s1, "dolce");
  Texte(s2, "pizz.");
  AjouteObjetGraphique(d, ObjetTexte);
  PartitionHandle b = NouvellePartition(d);
  d->currentScore = b;
  d->currentIndex = 1;
  PorteeNotes(b, {72});
  AjouteVues(d);
  AjouteAccompagnements(a);
  (*a)->engraverSettings.actif = 1;
  // A new staff holds text sizes of 0, which read back as 12: one pass through the file
  // first gives the staves the values every later load keeps.
  d = Charge(Sauve(d, false));
  ASSERT_NE(d, nullptr);
  d->fichier.openCount = 3;
  SetFixedDateTime(3786000000u);  // every save stamps the same second
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    // Each save stamps its second: both saves are redone when a second passed between them.
    Bytes premier, second;
    DocumentPartition* lu = nullptr;
    int32_t ouverturesLues = 0;
    for (int essai = 0; essai < 3; ++essai) {
      premier = Sauve(d, compact);
      lu = Charge(premier);
      ASSERT_NE(lu, nullptr);
      ouverturesLues = lu->fichier.openCount;
      const uint32_t date = lu->fichier.ModificationDate;
      lu->fichier.openCount = 3;     // the open count is the only field a load changes
      lu->fichier.usageClockMs = 0;  // and the usage clock it starts: the save adds no time
      second = Sauve(lu, compact);
      if (lu->fichier.ModificationDate == date) break;
    }
    ASSERT_GT(premier.size(), 20u);
    EXPECT_EQ(premier[10 + 5], compact ? 1 : 0);
    ASSERT_EQ(lu->scoreCount, 2);
    EXPECT_EQ(lu->currentIndex, 1);
    EXPECT_EQ((*lu->scores[0])->staffCount, 2);
    EXPECT_EQ((*(*lu->scores[0])->staves[0])->eventCount, 4);
    EXPECT_EQ((*(*lu->scores[0])->staves[0])->textBlockCount, 1);
    EXPECT_STREQ(lu->fichier.titles[0].text, "Sonate");
    EXPECT_EQ(ouverturesLues, 4);
    EXPECT_EQ(lu->fichier.damaged, 0);
    ASSERT_EQ(CountViews(lu), 2);
    const VueRecord* vues = reinterpret_cast<VueRecord*>(*lu->views);
    EXPECT_STREQ(vues[0].name, "Violon");
    ASSERT_EQ(NbEntreesPorteesVue(&vues[0]), 1);  // the missing staff's entry went
    const EntreePorteeVue& e = reinterpret_cast<EntreePorteeVue*>(*vues[0].staffEntries)[0];
    ASSERT_NE(e.finePositions, nullptr);
    EXPECT_EQ(reinterpret_cast<PositionFineVue*>(*e.finePositions)[0].c, 70000);
    EXPECT_EQ(reinterpret_cast<ReglagesPageDocument*>(*vues[0].pageSetup)->Scale, 0.5f);
    EXPECT_EQ(vues[0].barCount, 2);
    EXPECT_EQ(vues[0].engraver.quadrupleCroche, 30);
    EXPECT_EQ(vues[0].concertMode, 1);
    EXPECT_STREQ(vues[0].titles[0].text, "Partie de violon");
    ASSERT_NE(vues[0].staffGroups, nullptr);
    EXPECT_STREQ(reinterpret_cast<GroupePortees*>(*vues[0].staffGroups)->Title, "Cordes");
    ASSERT_NE(vues[1].staffEntries, nullptr);  // an empty list, not none
    EXPECT_EQ(NbEntreesPorteesVue(&vues[1]), 0);
    EXPECT_EQ(lu->currentView, -1);  // a scroll view shows the general view
    EXPECT_EQ(lu->rememberedView, 1);
    EXPECT_EQ((*lu->scores[0])->engraverSettings.actif, 1);
    EXPECT_EQ((*lu->scores[1])->engraverSettings.actif, 0);
    Handle acc = (*lu->scores[0])->accompaniments;
    ASSERT_NE(acc, nullptr);
    ASSERT_EQ((*lu->scores[0])->accompanimentCount, 2);
    ASSERT_EQ(IxelGetHandleSize(acc), 2 * static_cast<int32_t>(sizeof(AccompagnementRecord)));
    const AccompagnementRecord& a0 = reinterpret_cast<AccompagnementRecord*>(*acc)[0];
    const AccompagnementRecord& a1 = reinterpret_cast<AccompagnementRecord*>(*acc)[1];
    EXPECT_STREQ(a0.name, "Valse");
    EXPECT_EQ(std::vector<int>({a0.staff, a0.instrument, a0.generatedStaff, a0.mode, a0.optionValue, a0.lowest,
                                a0.highest}),
              std::vector<int>({1, 2, -1, 3, 4, 3, 9}));
    ASSERT_NE(a0.pattern, nullptr);
    EXPECT_STREQ(a0.pattern->name, "basse");
    EXPECT_EQ(a0.pattern->measureDuration, 40320);
    EXPECT_EQ(a0.pattern->denominator, 5);
    ASSERT_NE(a0.pattern->staff, nullptr);
    EXPECT_EQ((*a0.pattern->staff)->eventCount, 2);
    EXPECT_STREQ(a1.name, "Marche");
    EXPECT_EQ(a1.optionFlag, 1);
    EXPECT_EQ(a1.pattern, nullptr);
    EXPECT_EQ(second.size(), premier.size());
    EXPECT_EQ(second, premier);
  }
}

// A tempo staff's notes that old files flagged (velocity 1) are read back as rests.
TEST_F(DocumentFichier, FlaggedNotesOfAnOldTempoStaffReadBackAsRests) {
  DocumentPartition* d = Nouveau();
  PorteeNotes(d->currentScore, {60});
  PorteeHandle tempo = CreePorteeAvecClef(d->currentScore, TypePorteeTempo, 0, false);
  ASSERT_NE(tempo, nullptr);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(InsereEvenement(tempo, i));
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*tempo)->events) + i, static_cast<int8_t>(62 + i), 40320);
  }
  reinterpret_cast<EvenementRecord*>(*(*tempo)->events)[1].velocity = 1;
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  PorteeHandle t = GetPorteeTempo(lu->currentScore);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ((*t)->eventCount, 3);
  const EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*t)->events);
  EXPECT_EQ(ev[0].pitch, 62);
  EXPECT_LT(ev[1].pitch, 0);
  EXPECT_EQ(ev[1].velocity, 64);
  EXPECT_EQ(ev[2].pitch, 64);
}

// Each score's graphic setup goes into the file and comes back over the user's default.
TEST_F(DocumentFichier, ScoresKeepTheirGraphicSetup) {
  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeNotes(a, {60});
  PartitionHandle b = NouvellePartition(d);
  PorteeNotes(b, {72});
  GraphicSetup& ga = (*a)->graphicSetup;
  ga.DotScale = 140;
  ga.StaffLineThickNess = 5;
  ga.AmbitusLineStyle = 2;
  ga.VoiceColors[3] = 201;
  ga.MultiBarTextStyle = TextStyleRecord{20, 1, 18, 0, 0, 0, 0};
  (*b)->graphicSetup.HorizontalMirror = 1;
  // A style size of 0 reads back as 12.
  ga.ChordDiagramFont.size = (*b)->graphicSetup.ChordDiagramFont.size = 12;
  const auto octets = [](const GraphicSetup& g) {
    Handle h = OctetsGraphicSetupCfg(&g);
    const Bytes v(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
    IxelDisposeHandle(h);
    return v;
  };
  const Bytes attenduA = octets((*a)->graphicSetup), attenduB = octets((*b)->graphicSetup);
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    const Bytes fichier = Sauve(d, compact);
    GetGraphicSetupDefaut()->DotScale = 77;
    DocumentPartition* lu = Charge(fichier);
    ResetGraphicSetupDefaut();
    ASSERT_NE(lu, nullptr);
    ASSERT_EQ(lu->scoreCount, 2);
    EXPECT_EQ((*lu->scores[0])->graphicSetup.DotScale, 140);
    EXPECT_EQ(octets((*lu->scores[0])->graphicSetup), attenduA);
    EXPECT_EQ(octets((*lu->scores[1])->graphicSetup), attenduB);
  }
}

// The metronome settings a score plays with are those its file stores, both ways.
TEST_F(DocumentFichier, TheMetronomeSettingsGoIntoTheFileAndComeBackToTheScore) {
  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeNotes(a, {60});
  (*a)->metronomeActif = 1;
  (*a)->metronomeMode = 2;
  (*a)->instrumentClic = 3;
  (*a)->noteClic = 76;
  (*a)->instrumentCloche = 4;
  (*a)->noteCloche = 81;
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  const PartitionRecord& r = **lu->currentScore;
  EXPECT_EQ(r.metronomeActif, 1);
  EXPECT_EQ(r.metronomeMode, 2);
  EXPECT_EQ(r.instrumentClic, 3);
  EXPECT_EQ(r.noteClic, 76);
  EXPECT_EQ(r.instrumentCloche, 4);
  EXPECT_EQ(r.noteCloche, 81);
  // Switched off in the score, it is off in the file.
  (*lu->currentScore)->metronomeActif = 0;
  DocumentPartition* encore = Charge(Sauve(lu, false));
  ASSERT_NE(encore, nullptr);
  EXPECT_EQ((*encore->currentScore)->metronomeActif, 0);
  EXPECT_EQ((*encore->currentScore)->metronomeMode, 2);
}

TEST_F(DocumentFichier, ExportVariantEndsWithOsti) {
  DocumentPartition* d = Nouveau();
  Bytes b = Sauve(d, false, true);
  ASSERT_GT(b.size(), 8u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "EXPO");
  EXPECT_EQ(std::string(b.end() - 4, b.end()), "OSTI");
  DocumentPartition* lu = Charge(b);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->scoreCount, 1);
}

TEST_F(DocumentFichier, ADamagedStaffRefusesTheFileAndLeavesIt) {
  DocumentPartition* d = Nouveau();
  PorteeNotes(d->currentScore, {60, 62});
  PorteeNotes(d->currentScore, {60});
  Bytes b = Sauve(d, false);
  // Cut inside the second staff's events: the first staff stays.
  size_t at = b.size();
  for (size_t i = 40; i < b.size(); ++i)
    if (b[i] == 'V' || i > b.size() / 2) {
      at = i;
      break;
    }
  b.resize(at);
  gReponse = true;
  EXPECT_EQ(Charge(b), nullptr);
  EXPECT_EQ(gAlertes, std::vector<int16_t>{276});
  // One message names the file and gives the staff reader's report.
  ASSERT_EQ(gAvertissements.size(), 1u);
  EXPECT_NE(gAvertissements[0].find("\"lu.mus\" is damaged"), std::string::npos) << gAvertissements[0];
  EXPECT_NE(gAvertissements[0].find("unexpected end of file on ReadPortee"), std::string::npos) << gAvertissements[0];
  EXPECT_TRUE(gQuestions.empty());
  std::ifstream still(dossier.File("lu.mus"), std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(still), {}), b);
}

// Damaged and random files: every load ends cleanly, with no alert, question or file.
TEST_F(DocumentFichier, MutatedFilesFailCleanly) {
  DocumentPartition* d = Nouveau();
  PorteeHandle s = PorteeNotes(d->currentScore, {60, 62, 62});
  ASSERT_TRUE(RelieSymboles(s, 1, s, 2, JeuLiaisons));
  Texte(s, "dolce");
  std::vector<Bytes> seeds = {FichierMinimal(0), Sauve(d, false), Sauve(d, false, true)};
  testsupport::Mutator m(20261217);
  for (int i = 0; i < 3000; ++i) {
    Bytes v = m.Mutate(seeds[m.Next() % seeds.size()]);
    DocumentPartition* lu = NouvelEnregistrementDocument();
    NouvellePartition(lu);
    OuvreFluxTampon(v.data(), static_cast<int32_t>(v.size()));
    if (LitFichierPartition(lu, true, false, false)) {
      EXPECT_GE(lu->scoreCount, 1);
    }
    RestaureFlux();
    while (lu->scoreCount > 0) SupprimePartitionDuDocument(lu, lu->scores[0]);
    LibereChampsFichierDocument(&lu->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(lu));
  }
  EXPECT_TRUE(gAlertes.empty());
  EXPECT_TRUE(gQuestions.empty());
}

TEST_F(DocumentFichier, StaffFileIsWrittenFromACopy) {
  DocumentPartition* d = Nouveau();
  std::strcpy(d->fichier.titles[0].text, "Etude");
  PorteeHandle s = PorteeNotes(d->currentScore, {60, 62});
  PorteeNotes(d->currentScore, {48});
  (*s)->fichier.chordStyle.size = 9;
  const int16_t inutilise = AllocInstrumentSlot(d->currentScore);
  ASSERT_GT(inutilise, 0);
  const Bytes b = Ecrit([&] { EXPECT_TRUE(EcritFichierPortees(d)); });
  ASSERT_GT(b.size(), 14u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Staf");
  EXPECT_EQ(b[4], 0x99);
  EXPECT_EQ(b[5], 0x60);
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 13), "Etude");
  EXPECT_EQ(b[13], 0);
  EXPECT_EQ(b[14], 2);
  // The open document keeps its staves and sizes.
  EXPECT_EQ((*d->currentScore)->staffCount, 2);
  EXPECT_EQ((*s)->fichier.chordStyle.size, 9);
  EXPECT_TRUE((*d->currentScore)->instruments[inutilise].enService) << "only the copy is purged";
}

TEST_F(DocumentFichier, PreviewBlock) {
  Bytes b = FichierMinimal(0);
  const size_t longueur = 4 + 2 + 9 + 1 + 2;
  b[longueur + 3] = 3;
  b.insert(b.begin() + static_cast<long>(longueur + 4), {7, 8, 9});
  auto ecrit = [&](const char* name, const Bytes& bytes) {
    std::string p = dossier.File(name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  };
  Handle h = ReadNativePreview(ecrit("avec.mus", b).c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + 3), (Bytes{7, 8, 9}));
  IxelDisposeHandle(h);
  // The document reader skips the preview.
  DocumentPartition* d = Charge(b);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->scoreCount, 1);
  EXPECT_EQ(ReadNativePreview(ecrit("sans.mus", FichierMinimal(0)).c_str()), nullptr);
  Bytes ancien = b;
  ancien[5] = 0x5F;  // 39263
  EXPECT_EQ(ReadNativePreview(ecrit("ancien.mus", ancien).c_str()), nullptr);
}

TEST_F(DocumentFichier, AccompanimentRecordsByVersion) {
  // name "A", two values, no definition, third value, a byte, b [and its second byte], last value
  auto record = [](std::initializer_list<uint8_t> b) {
    Bytes r;
    Put16(r, 1);
    r.insert(r.end(), {1, 'A'});
    Put16(r, 1);
    Put16(r, 2);
    Put16(r, 0);
    Put16(r, 3);
    r.push_back(0);
    r.insert(r.end(), b);
    Put16(r, 4);
    return r;
  };
  struct Cas {
    int32_t version;
    Bytes bytes;
    uint8_t b, b2;
  } cas[] = {
      {39264, record({0}), 0, 0},
      {39264, record({3, 7}), 3, 7},
      {39000, record({3}), 0, 0},  // before 39232 b is taken as 0 and has no second byte
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.version);
    SetReadVersion(c.version);
    int16_t n = 0;
    Handle h = nullptr;
    EXPECT_EQ(testsupport::LitOctets(c.bytes, [&] { h = LitListeAccompagnements(nullptr, &n); }), 0);
    ASSERT_NE(h, nullptr);
    const AccompagnementRecord a = reinterpret_cast<AccompagnementRecord*>(*h)[0];
    EXPECT_EQ(a.lowest, c.b);
    EXPECT_EQ(a.highest, c.b2);
    EXPECT_EQ(a.optionValue, 4);
    SetWriteVersion(0);
    if (c.version == 39264) {
      EXPECT_EQ(Ecrit([&] { EcritListeAccompagnements(h); }), c.bytes);
    }
    LibereListeAccompagnements(h);
  }

  // The old form plays or mutes its row and gives its measure pairs to the matrix.
  DocumentPartition* d = Nouveau();
  Bytes old;
  Put16(old, 1);
  old.insert(old.end(), {1, 'B', 0});  // name, row muted
  Put16(old, 5);
  Put16(old, 0);                       // no definition
  Put16(old, 6);
  old.insert(old.end(), {1, 0});
  old.insert(old.end(), 6 + 2, 0);
  Put16(old, 8);
  old.insert(old.end(), 10, 0);
  Put16(old, 2);
  for (int16_t x : {2, 9000, 5, 3}) Put16(old, x);  // the last capped at 7998; a reversed pair
  old.insert(old.end(), 6, 0);
  SetReadVersion(700);
  int16_t n = 0;
  Handle h = nullptr;
  EXPECT_EQ(testsupport::LitOctets(old, [&] { h = LitListeAccompagnements(d->currentScore, &n); }), 0);
  ASSERT_EQ(n, 1);
  const AccompagnementRecord a = reinterpret_cast<AccompagnementRecord*>(*h)[0];
  EXPECT_EQ(a.staff, 5);
  EXPECT_EQ(a.mode, 6);
  EXPECT_EQ(a.optionValue, 8);
  LibereListeAccompagnements(h);
  Handle plages = (*d->currentScore)->rangeList0;
  ASSERT_NE(plages, nullptr);
  EXPECT_EQ(reinterpret_cast<ListePlages*>(*plages)->rowMuted[0], 1);
  ASSERT_EQ(NbPlages(plages), 1);
  EXPECT_EQ(PlagesDe(plages)[0].first, 2);
  EXPECT_EQ(PlagesDe(plages)[0].last, 7998);
  EXPECT_EQ(PlagesDe(plages)[0].key, 0);
}

TEST_F(DocumentFichier, ScoreRecordBefore1552) {
  Bytes b(6, 0);                      // dpi and view fields of files before 1793
  Put16(b, 0);
  b.insert(b.end(), 8, 0);
  Put16(b, 2);                        // whole-score key
  Put32(b, 161280);                   // ticks per whole note
  Put16(b, 0);
  Put16(b, 3);                        // whole-score time signature 3/4
  Put16(b, 4);
  Put16(b, 20);                       // old width scale
  b.insert(b.end(), {1, 0, 24, 0, 0}); // metronome fields
  b.push_back(0);                     // time signature flags
  b.insert(b.end(), {76, 0, 0, 0, 77});
  b.insert(b.end(), {0, 0, 0, 0, 0});  // play and grid flags
  Put16(b, 0);                        // diagram neck, 16-bit
  Put16(b, -1);                       // play start measure
  Put16(b, 0);                        // no staff
  Put16(b, 0);                        // bar actions
  Put16(b, 0);
  Put16(b, 0);                        // accompaniments
  Bytes plages(2 + 2 + 1 + 128 + 12 + 2, 0);
  Ajoute(b, plages);
  Put16(b, 0);                        // instruments
  Put16(b, 0);                        // chord grid
  Put16(b, 0);                        // rhythm patterns
  Ajoute(b, plages);
  Put16(b, 1);                        // one change: 2/4 from measure 2
  for (int16_t x : {2, 0, 0, 0, 2, 4}) Put16(b, x);
  b.push_back(0);
  b.insert(b.end(), 6, 0);            // field 40
  Put16(b, 4);                        // four measures: widths, then a byte each
  for (int i = 0; i < 4; ++i) Put16(b, 100);
  b.insert(b.end(), {1, 0, 0, 0});
  b.push_back(0);
  b.insert(b.end(), {1, 0});          // engraver setup, ignored before 1920
  b.insert(b.end(), 40, 7);           // no graphic objects before 1920

  DocumentPartition* d = Nouveau();
  PartitionHandle p = d->currentScore;
  SetReadVersion(1500);
  bool ok = false;
  EXPECT_EQ(testsupport::LitOctets(b, [&] { ok = ReadPartition(d, p, true); }), 0);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(EstLectureEndommagee());
  // The score takes the global default engraver settings, active flag and all.
  const ReglagesGraveur g = (*p)->engraverSettings;
  EXPECT_EQ(std::memcmp(&g, ReglagesGraveurDefaut(), sizeof g), 0);
  EXPECT_EQ(g.actif, ReglagesGraveurDefaut()->actif);
  ASSERT_EQ((*p)->measureTableCount, 4);
  const int32_t debuts[4] = {0, 120960, 241920, 322560};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const MesureRecord m = reinterpret_cast<MesureRecord*>(*(*p)->measureTables[0])[i];
    EXPECT_EQ(int32_t{m.tempsDebut}, debuts[i]);
    EXPECT_EQ(int16_t{m.Scale}, 200);  // scaled by the old width scale / 10
    EXPECT_EQ(int16_t{m.signature.ActualTimeSignatureNumerator}, i < 2 ? 3 : 2);
    EXPECT_EQ(m.IsDisplayedTimeSignature, i == 0 ? 1 : 0);
  }
  EXPECT_EQ((*p)->tempo, kTempoNouvellePartition);  // the record's tempo word is 0
}

TEST_F(DocumentFichier, BaseTempoComesBackFromTheFile) {
  struct Cas {
    int16_t ecrit, relu;
  } const cas[] = {{90, 90}, {300, 300}, {10, 10}, {0, kTempoNouvellePartition}, {-5, kTempoNouvellePartition}};
  for (const Cas& c : cas) {
    DocumentPartition* d = Nouveau();
    PorteeNotes(d->currentScore, {60});
    (*d->currentScore)->tempo = c.ecrit;
    DocumentPartition* lu = Charge(Sauve(d, false));
    ASSERT_NE(lu, nullptr) << c.ecrit;
    EXPECT_EQ((*lu->currentScore)->tempo, c.relu) << c.ecrit;
    EXPECT_FLOAT_EQ(GetTempoPartition(lu->currentScore), c.relu) << c.ecrit;
  }
}

// The keyboard palette's first octave and instrument follow the document; a stored first
// octave of 0 stands for a document that never set them.
TEST_F(DocumentFichier, TheKeyboardPlaceComesBackFromTheFile) {
  EXPECT_EQ(Nouveau()->fichier.clavierPremiereOctave, 3);
  EXPECT_EQ(Nouveau()->fichier.clavierCible, -1);
  struct Cas {
    uint8_t octave;
    int16_t cible;
    uint8_t octaveLue;
    int16_t cibleLue;
  } const cas[] = {{5, 2, 5, 2}, {1, -1, 1, -1}, {0, 4, 3, -1}};
  for (const Cas& c : cas) {
    DocumentPartition* d = Nouveau();
    PorteeNotes(d->currentScore, {60});
    d->fichier.clavierPremiereOctave = c.octave;
    d->fichier.clavierCible = c.cible;
    DocumentPartition* lu = Charge(Sauve(d, false));
    ASSERT_NE(lu, nullptr) << int{c.octave};
    EXPECT_EQ(lu->fichier.clavierPremiereOctave, c.octaveLue) << int{c.octave};
    EXPECT_EQ(lu->fichier.clavierCible, c.cibleLue) << int{c.octave};
  }
}

TEST_F(DocumentFichier, EngraverBlockByVersion) {
  struct Cas {
    int32_t version;
    int16_t lyrics, sixteenth, thirtySecond, sixtyFourth;
  } cas[] = {
      {2047, 35, 56, 56, 56},  // lyrics 0 reads as 35; a missing thirty-second takes the sixteenth
      {2048, 0, 56, 56, 56},
      {2367, 0, 56, 56, 56},
      {2368, 0, 56, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.version);
    Bytes b = {1, 1};
    for (int16_t x : {200, 160, 120, 72, 56, 8, 40, 35, 8, 300, 9999, 600, 0, 0, 0}) Put16(b, x);
    b.push_back(1);
    b.insert(b.end(), 9, 0);
    ASSERT_EQ(b.size(), 42u);
    SetReadVersion(c.version);
    ReglagesGraveur g{};
    EXPECT_EQ(testsupport::LitOctets(b, [&] { LitReglagesGraveur(&g); }), 0);
    EXPECT_EQ(g.actif, 1);
    EXPECT_EQ(g.modeAmeliore, 1);
    EXPECT_EQ(g.mesureVide, 600);
    EXPECT_EQ(g.paroles, c.lyrics);
    EXPECT_EQ(g.doubleCroche, c.sixteenth);
    EXPECT_EQ(g.tripleCroche, c.thirtySecond);
    EXPECT_EQ(g.quadrupleCroche, c.sixtyFourth);
  }
}

namespace {
struct Shell {
  bool accepte = false;
  int32_t code = 0;
  int motsDePasse = 0;
  std::vector<bool> placements;  // true: the stored rectangle, false: fitted
  Rect place{};
} gShell;
TEST_F(DocumentFichier, SavingDropsUnreferencedLinkedGraphics) {
  DocumentPartition* d = Nouveau();
  PorteeHandle staff = AjoutePorteeAvecClef(d->currentScore, 0, 1);
  ASSERT_NE(staff, nullptr);
  int16_t k = AjouteGraphiquePortee(staff);
  GetGraphiquePortee(staff, k)->linkId = 5;  // no staff object names it
  k = AjouteGraphiquePortee(staff);
  GetGraphiquePortee(staff, k)->left = 77;
  Sauve(d, false);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->left, 77);
}

}  // namespace

TEST_F(DocumentFichier, LoadStepsCallTheShell) {
  RappelsFichiers r{};
  r.alerte = Alerte;
  r.question = Question;
  r.motDePasse = [](DocumentPartition*, int32_t code) {
    ++gShell.motsDePasse;
    gShell.code = code;
    return gShell.accepte;
  };
  r.placeFenetre = [](DocumentPartition*, const Rect* rect) {
    gShell.placements.push_back(rect != nullptr);
    if (rect) gShell.place = *rect;
  };
  InstalleRappelsFichiers(r);

  DocumentPartition* d = Nouveau();
  d->fichier.protection[0] = d->fichier.protection[1] = 1;
  d->fichier.protectionCode = 4321;
  d->fichier.window = Rect{40, 30, 400, 600};
  PorteeHandle tempo = CreePorteeTempo(d->currentScore);  // made hidden, the option off
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(d->fichier.tempoStaffShown, 0);
  d->fichier.tempoStaffShown = 1;
  (*tempo)->shown = 0;
  const Bytes protege = Sauve(d, false);

  gShell = Shell{};
  EXPECT_EQ(Charge(protege), nullptr);  // refused password
  EXPECT_EQ(gShell.motsDePasse, 1);
  EXPECT_EQ(gShell.code, 4321);
  EXPECT_TRUE(gShell.placements.empty());

  gShell = Shell{};
  EXPECT_NE(Charge(protege, false), nullptr);  // no alerts: no password asked, protection kept
  EXPECT_EQ(gShell.motsDePasse, 0);

  gShell = Shell{};
  gShell.accepte = true;
  DocumentPartition* lu = Charge(protege);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->fichier.protection[0], 1);
  EXPECT_EQ(lu->fichier.protectionCode, 4321);  // an old-style lock keeps its code

  // A derived key replaces the code in the file and reads back whole.
  DocumentPartition* cle = Nouveau();
  ASSERT_TRUE(PoseVerrouDocument(cle, "clef"));
  cle->fichier.protection[0] = 1;
  cle->fichier.protection[GardeEdition] = 1;
  DocumentPartition* relu = Charge(Sauve(cle, false));
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->fichier.protectionCode, 0);
  EXPECT_EQ(relu->fichier.protectionIterations, cle->fichier.protectionIterations);
  EXPECT_EQ(std::memcmp(relu->fichier.protectionKey, cle->fichier.protectionKey, 32), 0);
  EXPECT_TRUE(VerifieMotDePasseDocument(relu, "clef"));
  EXPECT_EQ(relu->protectionUnlocked, 0);
  ASSERT_EQ(gShell.placements, std::vector<bool>{true});
  EXPECT_EQ(gShell.place.bottom, 400);
  PorteeHandle t = nullptr;
  for (int16_t i = 0; i < (*lu->currentScore)->staffCount; ++i)
    if ((*(*lu->currentScore)->staves[i])->kind == TypePorteeTempo) t = (*lu->currentScore)->staves[i];
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)->shown, 1);

  // Without a stored rectangle the window is fitted, and only when asked.
  d->fichier.protection[0] = 0;
  d->fichier.window = Rect{};
  const Bytes libre = Sauve(d, false);
  gShell = Shell{};
  ASSERT_NE(Charge(libre), nullptr);
  EXPECT_TRUE(gShell.placements.empty());
  std::string chemin = dossier.File("lu.mus");
  DocumentPartition* e = Nouveau();
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  EXPECT_TRUE(LitFichierPartition(e, false, true, true));
  CloseFile();
  EXPECT_EQ(gShell.placements, std::vector<bool>{false});
}

// A save takes the place of the document's shown window, not the rectangle it was read with,
// and the score's view mode; both come back with the file.
TEST_F(DocumentFichier, WindowPlaceAndViewModeComeBackFromTheFile) {
  RappelsFichiers r{};
  r.placeFenetre = [](DocumentPartition*, const Rect* rect) {
    gShell.placements.push_back(rect != nullptr);
    if (rect) gShell.place = *rect;
  };
  InstalleRappelsFichiers(r);
  DocumentPartition* d = Nouveau();
  d->fichier.window = Rect{40, 30, 400, 600};  // as read, before the user moved the window
  const Rect bounds{120, 90, 620, 990};
  DialogPtr fenetre = NewDialog(nullptr, &bounds, "", true, 0, reinterpret_cast<WindowPtr>(-1), false, nullptr, nullptr);
  ASSERT_NE(fenetre, nullptr);
  d->window = fenetre;
  Rect contenu{};
  GetWindowContentRect(&fenetre->window, &contenu);
  struct Cas {
    int32_t mode, relu;
  } const cas[] = {{0, 0}, {1, 1}, {2, 1}};  // the page modes of printing read back as the page view
  for (const Cas& c : cas) {
    (*d->currentScore)->viewKind = c.mode;
    gShell = Shell{};
    DocumentPartition* lu = Charge(Sauve(d, false));
    ASSERT_NE(lu, nullptr) << c.mode;
    EXPECT_EQ((*lu->currentScore)->viewKind, c.relu) << c.mode;
    ASSERT_EQ(gShell.placements, std::vector<bool>{true}) << c.mode;
    EXPECT_EQ(std::vector<int>({gShell.place.top, gShell.place.left, gShell.place.bottom, gShell.place.right}),
              std::vector<int>({contenu.top, contenu.left, contenu.bottom, contenu.right}));
  }
  // A hidden window keeps the rectangle the document holds.
  HideWindow(&fenetre->window);
  d->fichier.window = Rect{40, 30, 400, 600};
  gShell = Shell{};
  ASSERT_NE(Charge(Sauve(d, false)), nullptr);
  EXPECT_EQ(gShell.place.bottom, 400);
  d->window = nullptr;
  DisposeDialog(fenetre);
}

TEST_F(DocumentFichier, UndoHistoryModes) {
  DocumentPartition* d = Nouveau();
  d->fichier.undoMode = 2;
  d->fichier.historyId = 0x0102030405060708ull;
  d->fichier.historySaves = 9;
  std::string chemin = dossier.File("h.mus");
  auto sauve = [&](bool historique) {
    EXPECT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    EXPECT_TRUE(WriteNativeScore(d, false, 0, 0, false, historique));
    CloseFile();
    std::ifstream in(chemin, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };
  // The mode is the last 16-bit value before the end mark; a side history's id and save
  // count follow that mark in 16 bytes of their own.
  auto mode = [](const Bytes& b, size_t queue) { return b[b.size() - queue - 6] << 8 | b[b.size() - queue - 5]; };
  EXPECT_EQ(mode(sauve(false), 0), 0);
  const Bytes annexe = sauve(true);
  EXPECT_EQ(mode(annexe, 16), 2);
  EXPECT_EQ(Bytes(annexe.end() - 20, annexe.end()),
            (Bytes{'O', 'S', 'T', 'I', 'U', 'H', 'I', 'D', 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9}));
  DocumentPartition* lu = Charge(annexe);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->fichier.undoMode, 2);
  EXPECT_EQ(lu->fichier.historyId, 0x0102030405060708ull);
  EXPECT_EQ(lu->fichier.historySaves, 9u);
  // Without those 16 bytes (a file of another writer) the file has no id.
  DocumentPartition* sansId = Charge(Bytes(annexe.begin(), annexe.end() - 16));
  ASSERT_NE(sansId, nullptr);
  EXPECT_EQ(sansId->fichier.undoMode, 2);
  EXPECT_EQ(sansId->fichier.historyId, 0u);
  // Mode 1 without a history writer is written as none; read without a reader it is damage.
  d->fichier.undoMode = 1;
  EXPECT_EQ(mode(sauve(true), 0), 0);
  Bytes embarque = annexe;
  embarque[embarque.size() - 16 - 5] = 1;
  EXPECT_EQ(Charge(embarque), nullptr);
  EXPECT_EQ(gAlertes, std::vector<int16_t>{276});
}

namespace {
int64_t gHorlogeUtilisation = 1000;
int64_t HorlogeUtilisation() { return gHorlogeUtilisation; }
}  // namespace

// A gap of up to 179999 ms between two activities is use, a longer one is not (for the
// document and for the program); every gap is running time.
TEST_F(DocumentFichier, UsageTimeCountsGapsUpTo179999Ms) {
  struct Cas {
    int64_t ecart, utilisation;
  };
  for (const Cas& c : {Cas{179999, 179999}, Cas{180000, 0}, Cas{1500, 1500}}) {
    SCOPED_TRACE(c.ecart);
    ResetTempsUtilisation();
    SetHorlogeUtilisation(HorlogeUtilisation);
    SetTempsCumules(100, 40);
    DocumentPartition* d = Nouveau();
    d->fichier.timeSpentMs = 5000;
    d->fichier.usageClockMs = 0;
    gHorlogeUtilisation = 1000;
    EXPECT_EQ(CompteTempsUtilisation(d), 1000);  // the first activity only starts the clocks
    EXPECT_EQ(d->fichier.timeSpentMs, 5000);
    gHorlogeUtilisation += c.ecart;
    CompteTempsUtilisation(d);
    EXPECT_EQ(d->fichier.timeSpentMs, 5000 + c.utilisation);
    gHorlogeUtilisation += 999;  // under a second more of running time, not yet recorded
    uint32_t execution = 0, utilisation = 0;
    GetTempsCumules(&execution, &utilisation);
    EXPECT_EQ(execution, static_cast<uint32_t>((100000 + c.ecart + 999) / 1000));
    EXPECT_EQ(utilisation, static_cast<uint32_t>((40000 + c.utilisation) / 1000));
  }
  SetHorlogeUtilisation(nullptr);
}

TEST_F(DocumentFichier, PrinterPaperIsWrittenForPaperMode0) {
  RappelsFichiers r{};
  r.papierImprimante = [](Rect* paper, Rect* page) {
    *paper = Rect{0, 0, 842, 595};
    *page = Rect{20, 20, 822, 575};
    return true;
  };
  InstalleRappelsFichiers(r);
  DocumentPartition* d = Nouveau();
  d->fichier.paper[0] = Rect{0, 0, 792, 612};
  for (uint8_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    d->fichier.PaperMode = mode;
    DocumentPartition* lu = Charge(Sauve(d, false));
    ASSERT_NE(lu, nullptr);
    EXPECT_EQ(lu->fichier.paper[0].bottom, mode == 0 ? 842 : 792);
    EXPECT_EQ(lu->fichier.paper[1].top, mode == 0 ? 20 : 0);
    EXPECT_EQ(d->fichier.paper[0].bottom, 792);  // the document keeps its own
  }
}

namespace {

// A staff of n events over several buffers' worth of file: chords every seventh event and
// one repeated bar line that the reader folds into the one before it.
PorteeHandle PorteeLongue(PartitionHandle score, int32_t n) {
  PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = (*s)->eventCount;
    EXPECT_TRUE(InsereEvenement(s, k));
    auto* e = reinterpret_cast<EvenementRecord*>(*(*s)->events) + k;
    const bool barre = i == n / 2 || i == n / 2 + 1;
    InitSymbole(e, barre ? -3 : static_cast<int8_t>(48 + i % 30), barre ? 0 : 5040 * (1 + i % 4));
    if (i % 7 == 3 || i == n / 2) e->flags |= EvtChaine;
  }
  return s;
}

}  // namespace

// Events well past the file buffer load and save again byte for byte, plain and compact, and
// the starts and the end the reader lays are those the look-ups compute.
TEST_F(DocumentFichier, LongStavesComeBackWithTheirStarts) {
  DocumentPartition* d = Nouveau();
  // Measures enough for every event: a load would add the missing ones.
  AjouteMesuresFin(d->currentScore, 2100);
  (*d->currentScore)->measureCount = 2100;
  PorteeLongue(d->currentScore, 30000);
  d = Charge(Sauve(d, false));
  ASSERT_NE(d, nullptr);
  SetFixedDateTime(3786000000u);  // a slow save must not cross a second between the two
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    Bytes premier, second;
    DocumentPartition* lu = nullptr;
    for (int essai = 0; essai < 3; ++essai) {
      premier = Sauve(d, compact);
      lu = Charge(premier);
      ASSERT_NE(lu, nullptr);
      const uint32_t date = lu->fichier.ModificationDate;
      lu->fichier.openCount = d->fichier.openCount;
      lu->fichier.usageClockMs = 0;
      second = Sauve(lu, compact);
      if (lu->fichier.ModificationDate == date) break;
    }
    EXPECT_GT(premier.size(), 30000u * 41u / (compact ? 40u : 1u));
    EXPECT_TRUE(second == premier);

    PorteeHandle s = (*lu->currentScore)->staves[0];
    const int32_t n = (*s)->eventCount;
    ASSERT_EQ(n, 29999);  // the repeated bar line folded
    std::vector<int32_t> lus(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) lus[static_cast<size_t>(i)] = reinterpret_cast<EvenementRecord*>(*(*s)->events)[i].cachedStart;
    const int32_t finLue = (*s)->cachedEndTime;
    InvalideDebutsEvenements(s, 0);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(lus[static_cast<size_t>(i)], GetDebutEvenement(s, i)) << i;
    EXPECT_EQ(finLue, GetTempsFinPortee(s, 0));
  }
}

// A new document as the shell makes it, with notes past its first measure: the first save
// already holds the measures and staff numbers that every later load and save keeps.
TEST_F(DocumentFichier, NewScoreIsByteIdenticalFromItsFirstSave) {
  SetFixedDateTime(3786000000u);
  DocumentPartition* d = Nouveau();
  InitVueGenerale(d);
  PorteeNotes(d->currentScore, {60, 62, 64, 65, 67, 69, 71, 72, 74});
  InvalideCalculsPartition(d->currentScore, 0xFFFF);
  RecalculePartition(d->currentScore, 0xFFFF);
  EXPECT_EQ((*d->currentScore)->measureCount, 3);  // nine quarters in 4/4
  d->fichier.openCount = 3;
  Bytes premier, second;
  DocumentPartition* lu = nullptr;
  for (int essai = 0; essai < 3; ++essai) {
    premier = Sauve(d, false);
    lu = Charge(premier);
    ASSERT_NE(lu, nullptr);
    const uint32_t date = lu->fichier.ModificationDate;
    lu->fichier.openCount = 3;
    lu->fichier.usageClockMs = 0;
    second = Sauve(lu, false);
    if (lu->fichier.ModificationDate == date) break;
  }
  EXPECT_EQ((*(*lu->currentScore)->staves[0])->eventCount, 9);
  EXPECT_EQ((*lu->currentScore)->measureCount, 3);
  EXPECT_EQ(lu->idCounter, d->idCounter);
  EXPECT_EQ(second.size(), premier.size());
  size_t k = 0;
  while (k < std::min(premier.size(), second.size()) && premier[k] == second[k]) ++k;
  EXPECT_EQ(k, premier.size()) << "first difference at byte " << k;
}

TEST_F(DocumentFichier, AnAudioTrackComesBackWithItsSoundInPlainAndCompactFiles) {
  TempFolder temporaire;
  SetDossierTemporairePrefere(temporaire.path.c_str());
  ASSERT_TRUE(InitDossierTemporaire());
  const EngineHooks avant = MembresInstalles<EngineHooks>(TableEngineHooks());
  EngineHooks h = avant;
  h.ecritDataPiste = EcritPisteNumerique;
  h.litDataPiste = LitPisteNumerique;
  InstallEngineHooks(h);
  InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});

  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeHandle piste = CreePorteeAvecClef(a, TypePorteeAudio, 1, false);
  PorteeNotes(a, {60, 64});
  LibereFlux((*piste)->streamNumber);
  (*piste)->streamNumber = CreeFlux("t", 0, 1, 44100, 16);
  (*piste)->sampleRate = 44100;
  (*piste)->sampleBits = 16;
  (*piste)->pan = 127;
  std::vector<int16_t> son(30000, 0);
  for (size_t i = 0; i < 12000; ++i) son[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
  for (size_t i = 20000; i < son.size(); ++i) son[i] = static_cast<int16_t>(i % 100);
  ASSERT_TRUE(WriteDataNatifPisteNumerique(piste, 0, son.data(), static_cast<int32_t>(son.size())));
  AjouteMarqueur(piste, 15000);

  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    DocumentPartition* lu = Charge(Sauve(d, compact));
    ASSERT_NE(lu, nullptr);
    PartitionHandle b = lu->currentScore;
    ASSERT_EQ((*b)->staffCount, 2);
    PorteeHandle p = (*b)->staves[0];
    ASSERT_EQ((*p)->kind, TypePorteeAudio);
    EXPECT_EQ((*p)->pan, 127);
    // The track read back stands in the page view beside the other staff.
    (*b)->viewKind = 2;
    EXPECT_TRUE(IsPorteeAffichee(b, 0));
    EXPECT_TRUE(IsPorteeAffichee(b, 1));
    (*b)->viewKind = 0;
    ASSERT_EQ(LongueurFluxPiste(p), static_cast<int32_t>(son.size()));
    std::vector<int16_t> relu(son.size());
    ASSERT_EQ(LitPisteNatif(p, 0, relu.data(), static_cast<int32_t>(relu.size())), 1);
    EXPECT_EQ(relu, son);
    ASSERT_EQ(NombreMarqueurs(p), 1);
    EXPECT_EQ(GetMarqueur(p, 0), 15000);
    // The staff after the track reads as written.
    EXPECT_EQ((*(*b)->staves[1])->eventCount, 2);
    EffaceMarqueurs(p);
    LibereFlux((*p)->streamNumber);
    (*p)->streamNumber = 0;
  }
  EffaceMarqueurs(piste);
  LibereFlux((*piste)->streamNumber);
  (*piste)->streamNumber = 0;
  InstallEngineHooks(avant);
  InstalleRappelsEchantillonsPackes({});
  LibereFichiersTemporaires();
  ResetFichiersTemporaires();
  SetDossierTemporairePrefere("");
}

namespace {

TEST_F(DocumentFichier, LocalMetricsComeBackFromASavedScoreWithinItsMeasures) {
  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeHandle s1 = PorteeNotes(a, {60, 62, 64, 65, 67, 69, 71, 72});
  PorteeNotes(a, {48});
  (*a)->measureCount = std::max<int16_t>((*a)->measureCount, 2);
  ASSERT_TRUE(SetMeasureEventValue(s1, 'G', 0, 1, 25));
  ASSERT_TRUE(SetMeasureEventValue(s1, 'H', 1, 1, -6));
  // A record past the score's measures, and a second one for (G, 0): both go at load.
  Handle& t = (*s1)->eventTable;
  const int32_t n = IxelGetHandleSize(t) / 8;
  IxelSetHandleSize(t, (n + 2) * 8);
  reinterpret_cast<EntreeTableEvenements*>(*t)[n] = EntreeTableEvenements{'B', 900, 3};
  reinterpret_cast<EntreeTableEvenements*>(*t)[n + 1] = EntreeTableEvenements{'G', 0, 77};
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  PorteeHandle r1 = (*lu->currentScore)->staves[0];
  EXPECT_EQ(CountLocalMetrics(r1), 3);
  EXPECT_EQ(GetMeasureEventValue(r1, 'G', 0, 0), 25);
  EXPECT_EQ(GetMeasureEventValue(r1, 'G', 1, 1), 25);
  EXPECT_EQ(GetMeasureEventValue(r1, 'H', 1, 1), -6);
  EXPECT_EQ(CountLocalMetrics((*lu->currentScore)->staves[1]), 0);
}

// An old file's lyric-line masks (local metric 'L'): each run of measures with a mask hides the
// lines its bits name over the run, and no mask is left after the load.
TEST_F(DocumentFichier, OldLyricLineMasksBecomeHiddenLyricLinesAtLoad) {
  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeHandle s1 = PorteeNotes(a, {60, 62, 64, 65, 67, 69, 71, 72});
  (*a)->measureCount = std::max<int16_t>((*a)->measureCount, 5);
  ASSERT_TRUE(SetMeasureEventValue(s1, 'L', 1, 2, 0x2));
  ASSERT_TRUE(SetMeasureEventValue(s1, 'L', 4, 4, 0x1));
  ASSERT_TRUE(SetMeasureEventValue(s1, 'H', 3, 3, 4));
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  PorteeHandle r1 = (*lu->currentScore)->staves[0];
  EXPECT_EQ(CountLocalMetrics(r1), 1);
  EXPECT_EQ(GetMeasureEventValue(r1, 'H', 3, 3), 4);
  // Pass 1 has no line in measures 1 and 2, pass 0 none in measure 4; the others keep theirs.
  const int16_t attendu[5][2] = {{0, 1}, {0, -1}, {0, -1}, {0, 1}, {-1, 0}};
  for (int16_t m = 0; m < 5; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(GetLignePassageParoles(r1, m, 0) < 0, attendu[m][0] < 0);
    EXPECT_EQ(GetLignePassageParoles(r1, m, 1) < 0, attendu[m][1] < 0);
  }
  EXPECT_GE(GetLignePassageParoles(r1, 0, 1), 0);
}

}  // namespace
