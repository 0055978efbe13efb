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

#include "engine/files/DocumentFichierFixture.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/utils/MetriquesLocales.h"

namespace {

using namespace documentfichier;

}  // namespace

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

// Lengths a damaged file gives, that would carry the staff's times past 32 bits either way,
// are held at the reader: every start and the end stay the sums the look-ups compute.
TEST_F(DocumentFichier, DamagedLengthsKeepTheStaffTimesWithin32Bits) {
  DocumentPartition* d = Nouveau();
  PorteeHandle s = PorteeNotes(d->currentScore, {60, 62, 64, 65});
  auto* e = reinterpret_cast<EvenementRecord*>(*(*s)->events);
  e[0].duration = -5;
  e[1].duration = 2000000000;
  e[2].duration = 2000000000;
  e[3].duration = -2100000000;
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  PorteeHandle t = (*lu->currentScore)->staves[0];
  ASSERT_EQ((*t)->eventCount, 4);
  const auto* r = reinterpret_cast<const EvenementRecord*>(*(*t)->events);
  EXPECT_EQ(r[0].duration, 0);
  EXPECT_EQ(r[1].duration, 2000000000);
  EXPECT_EQ(r[2].cachedStart, 2000000000);
  EXPECT_EQ(static_cast<int64_t>(r[2].cachedStart) + r[2].duration, INT32_MAX);
  EXPECT_EQ(r[3].cachedStart, INT32_MAX);
  EXPECT_EQ(r[3].duration, -2100000000);
  InvalideDebutsEvenements(t, 0);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(r[i].cachedStart, GetDebutEvenement(t, i)) << i;
}
