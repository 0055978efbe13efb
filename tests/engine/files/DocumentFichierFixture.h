// The document file tests' fixture: the shell's answers the reader asks for, the byte
// builders of small files and the score builders.
#pragma once

#include <gtest/gtest.h>

#include "engine/instruments/Instruments.h"

#include "engine/audio/Audio.h"
#include "engine/files/PackedStream.h"
#include "engine/hooks/Hooks.h"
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
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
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

namespace documentfichier {

inline std::vector<int16_t> gAlertes;
inline std::vector<int16_t> gQuestions;
inline bool gReponse = false;

inline std::vector<std::string> gAvertissements;

inline void Alerte(int16_t n, const char*) { gAlertes.push_back(n); }
// A damaged file refused with the reader's report comes as a warning holding message 276.
inline void AvertitRefus(const char* text) {
  gAvertissements.push_back(text);
  if (std::strstr(text, "is damaged") != nullptr) gAlertes.push_back(276);
}
inline bool Question(int16_t n, const char*) {
  gQuestions.push_back(n);
  return gReponse;
}

inline void Ajoute(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void Ajoute(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }
inline Bytes Ecrit(const std::function<void()>& w) { return testsupport::BytesEcrits(w, 0); }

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
inline Bytes PartitionVide(const Bytes& mesures = {}, int32_t version = 0) {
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
inline Bytes FichierMinimal(uint16_t versionWord, bool fin = true, const Bytes& mesures = {}) {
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
inline Bytes Compacte(const Bytes& plain, const std::string& path) {
  EXPECT_TRUE(OuvreFichier(path.c_str(), "wb"));
  WriteBlock(plain.data(), 15);
  WriteCar(1);
  SetLZW(true);
  WriteBlock(plain.data() + 16, static_cast<int32_t>(plain.size()) - 16);
  CloseFile();
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void Texte(PorteeHandle staff, const char* text) {
  BlocTexte b{};
  b.fin = 40320;
  b.bas = 20;
  b.style.size = 12;
  SetTextBlock(staff, -1, &b, text);
}

inline PorteeHandle PorteeNotes(PartitionHandle score, std::initializer_list<int> pitches) {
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
inline void AjouteVues(DocumentPartition* d) {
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
inline void AjouteAccompagnements(PartitionHandle score) {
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

}  // namespace documentfichier
