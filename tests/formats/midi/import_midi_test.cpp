#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/score/Observateurs.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/text/OSTTEXT.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/midi/LectureMidiInterne.h"
#include "engine/utils/EngineUtils.h"
#include "support/CaptureMidi.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "toolkit/lists/IxelLists.h"
#include "support/DossierUtilisateur.h"
#include "support/FichiersMidiCsv.h"
#include "support/OctetsMidi.h"
#include "support/PagesMiseEnPage.h"
#include "support/SortiesLecture.h"
#include "engine/chords/Chords.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/devices/CartesMidi.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/SonsReels.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/links/OstLiaison.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/playback/SortiesSon.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/FinPortee.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/folders/IxelFolders.h"
#include <filesystem>
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;
using Octets = std::vector<uint8_t>;

struct NoteVue {
  int staff, pitch, start, duration;
  bool operator==(const NoteVue&) const = default;
};

// The notes of every staff at their sounding pitch with their start times, tied pieces joined.
std::vector<NoteVue> NotesDe(PartitionHandle score) {
  std::vector<NoteVue> r;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->events == nullptr) continue;
    const int16_t n = (*s)->instrumentIndex;
    const int ecart = n >= 0 && n < (*score)->instrumentCount ? (*score)->instruments[n].transposition : 0;
    auto* e = reinterpret_cast<EvenementRecord*>(*(*s)->events);
    int32_t t = 0;
    for (int32_t k = 0; k < (*s)->eventCount; ++k) {
      if (e[k].pitch >= 0) r.push_back(NoteVue{i, e[k].pitch + ecart, t, e[k].duration});
      if (!(e[k].flags & EvtChaine)) t += e[k].duration;
    }
  }
  return r;
}

class ImportMidi : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  testsupport::SortiesLecture sorties;
  DocumentPartition* doc = nullptr;
  ReglagesGenerauxRecord garde{};
  ObservateursModele observateurs{};

  void SetUp() override {
    garde = ReglagesGeneraux();
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(NouvellePartition(doc), nullptr);
  }
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    ReglagesGeneraux() = garde;
    InstalleObservateurs(observateurs);
  }
  Octets Csv(const std::string& body, int format = 1, int tracks = 2, int division = 480) {
    const std::string csv = "0, 0, Header, " + std::to_string(format) + ", " + std::to_string(tracks) + ", " +
                            std::to_string(division) + "\n" + body + "0, 0, End_of_file\n";
    Octets b = testsupport::MidiDepuisCsv(dir, csv);
    EXPECT_FALSE(b.empty()) << csv;
    return b;
  }
  bool Importe(const Octets& b, const char* name = "song.mid", bool interactive = false) {
    std::snprintf(doc->path, sizeof doc->path, "%s/%s", dir.path.c_str(), name);
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    const bool ok = LitFichierMidi(doc, interactive, nullptr, false, false);
    RestaureFlux();
    return ok;
  }
  PartitionHandle Score() const { return doc->currentScore; }
  std::string Nom(int16_t i) const { return (*(*Score())->staves[i])->name; }
  // The score played live through the MIDI back end, every instrument on port 0, step by step
  // on the test's clock (the dynamics' envelopes made again at the start): what it sent.
  std::vector<testsupport::MessageCapture> JoueEnDirect() {
    LibereEnveloppesPartition(Score());
    for (int16_t i = 0; i < (*Score())->instrumentCount; ++i) {
      (*Score())->instruments[i].source = FourCC("midi");
      (*Score())->instruments[i].port = 0;
    }
    testsupport::CaptureMidi capture;
    if (!DemarreLecturePartition(Score(), 1)) return {};
    for (int k = 0; k < 20000 && !GetEtatLecture().finAtteinte.load(); ++k) {
      capture.maintenantMs = k * 5;
      PlaySequencerStep();
      AdvancePlayClock();
    }
    StoppeLecture(0, 0);
    return capture.messages;
  }
};

const char* kDeuxPistes =
    "1, 0, Start_track\n"
    "1, 0, Tempo, 600000\n"
    "1, 0, Time_signature, 3, 2, 24, 8\n"
    "1, 0, Key_signature, 2, \"major\"\n"
    "1, 0, End_track\n"
    "2, 0, Start_track\n"
    "2, 0, Title_t, \"Piano\"\n"
    "2, 0, Program_c, 0, 0\n"
    "2, 0, Note_on_c, 0, 72, 100\n"
    "2, 480, Note_off_c, 0, 72, 0\n"
    "2, 480, Note_on_c, 0, 74, 90\n"
    "2, 960, Note_on_c, 0, 74, 0\n"
    "2, 960, End_track\n"
    "3, 0, Start_track\n"
    "3, 0, Title_t, \"Bass\"\n"
    "3, 0, Program_c, 1, 32\n"
    "3, 0, Note_on_c, 1, 40, 80\n"
    "3, 1440, Note_off_c, 1, 40, 0\n"
    "3, 1440, End_track\n";

TEST_F(ImportMidi, TwoPartsGiveTheirStavesNotesTempoSignatureAndKey) {
  ReglagesGeneraux().MIDIImportConserveNomPortee = 1;
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  PartitionHandle s = Score();
  ASSERT_EQ((*s)->staffCount, 2);
  EXPECT_EQ(Nom(0), "Piano");
  EXPECT_EQ(Nom(1), "Bass");
  // Later systems show short names derived from the names.
  EXPECT_STRNE((*(*s)->staves[0])->shortName, "");
  EXPECT_STRNE((*(*s)->staves[1])->shortName, "");
  const std::vector<NoteVue> attendu = {
      {0, 72, 0, 40320}, {0, 74, 40320, 40320}, {1, 40, 0, 3 * 40320}};
  EXPECT_EQ(NotesDe(s), attendu);
  SignatureMesure sig{};
  GetSignatureMesure(s, 0, &sig);
  EXPECT_EQ(sig.ActualTimeSignatureNumerator, 3);
  EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);
  ArmureRecord cle{};
  GetArmureAtTemps((*s)->staves[0], 0, &cle);
  EXPECT_EQ(GetNumeroArmure(&cle), 2);
  ASSERT_GE(NbMarquesTempo((*s)->staves[0]), 1);
  EXPECT_NEAR(GetTempoCentiemes((*s)->staves[0], 0), 100.0f, 0.01f);
}

// A long track name stays on the paper in the page layout: the first system is indented for it.
TEST_F(ImportMidi, ALongTrackNameStaysInsideThePage) {
  ReglagesGeneraux().MIDIImportConserveNomPortee = 1;
  std::string body = kDeuxPistes;
  body.replace(body.find("\"Piano\""), 7, "\"Acoustic Grand Piano and Celesta\"");
  CableAjustementPages();
  const bool lu = Importe(Csv(body, 1, 3));
  InstalleRappelsAjustementPages(RappelsAjustementPages{});
  ASSERT_TRUE(lu);
  PartitionHandle s = Score();
  ASSERT_GE((*s)->staffCount, 1);
  const int16_t zoom = testsupport::PagesA72(doc);
  const ItemMiseEnPage* item = GetItemPage(s, 0, 0);
  for (int32_t i = 0; item != nullptr && item->kind != ItemSysteme; ++i) item = GetItemPage(s, 0, i + 1);
  ASSERT_NE(item, nullptr);
  const LignePorteeMiseEnPage* ligne = GetLigneItem(item, 0);
  ASSERT_NE(ligne, nullptr);
  Rect r{};
  CalculeRectNomPortee((*s)->staves[0], item, static_cast<int16_t>((ligne->area.top + ligne->area.bottom) / 2),
                       (*(*s)->staves[0])->fichier.TitleOrigin, &r, nullptr);
  SetZoomResolution(zoom);
  SetVueMode(s, 0);
  EXPECT_GT(r.right, r.left);
  EXPECT_GE(r.left, 0);
}

// A MIDI file opened as the open command opens files keeps the MIDI ports this machine has and
// gives up those it lacks: with no MIDI output at all its instruments play on the synthesizer.
TEST_F(ImportMidi, AnOpenedMidiFileGivesUpTheMidiPortsThisMachineLacks) {
  const Octets b = Csv(kDeuxPistes, 1, 3);
  const std::string path = dir.Sub("opened.mid");
  {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  InstalleFichiersMidi();
  ASSERT_TRUE(OnLoad(doc, path.c_str(), -1, false, kFichierInconnu, nullptr, true, false));
  PartitionHandle s = doc->currentScore;
  int enService = 0;
  for (int16_t i = 0; i < (*s)->instrumentCount; ++i) {
    const InstrumentRecord& r = (*s)->instruments[i];
    if (!r.enService) continue;
    ++enService;
    EXPECT_EQ(r.source, FourCC("obsn")) << i;
  }
  EXPECT_GE(enService, 2);
}

// A key change in the conductor track at bar 3 is drawn there on every staff (the key-shown
// flag of the bar's setting), the bar before keeping the first key.
TEST_F(ImportMidi, AKeyChangeLaterInThePieceIsShownAtItsBarOnEveryStaff) {
  std::string body =
      "1, 0, Start_track\n"
      "1, 0, Time_signature, 4, 2, 24, 8\n"
      "1, 0, Key_signature, 2, \"major\"\n"
      "1, 3840, Key_signature, -1, \"major\"\n"
      "1, 3840, End_track\n";
  for (int p = 2; p <= 3; ++p) {
    const std::string t = std::to_string(p) + ", ";
    body += t + "0, Start_track\n" + t + "0, Program_c, " + std::to_string(p - 2) + ", 0\n";
    for (int q = 0; q < 16; ++q)
      body += t + std::to_string(480 * q) + ", Note_on_c, " + std::to_string(p - 2) + ", 60, 100\n" + t +
              std::to_string(480 * q + 480) + ", Note_off_c, " + std::to_string(p - 2) + ", 60, 0\n";
    body += t + "7680, End_track\n";
  }
  ASSERT_TRUE(Importe(Csv(body, 1, 3)));
  PartitionHandle s = Score();
  ASSERT_EQ((*s)->staffCount, 2);
  for (int16_t i = 0; i < 2; ++i) {
    PorteeHandle staff = (*s)->staves[i];
    EXPECT_EQ(GetNumeroArmurePortee(staff, 1), 2) << "staff " << i;
    EXPECT_EQ(GetNumeroArmurePortee(staff, 2), 8) << "staff " << i;
    EXPECT_EQ(GetFlagsPortee(staff, 1) & ReglageArmure, 0) << "staff " << i;
    EXPECT_NE(GetFlagsPortee(staff, 2) & ReglageArmure, 0) << "staff " << i << ": the flat at bar 3 is not drawn";
  }
}

TEST_F(ImportMidi, RefusedHeadersLeaveTheDocumentAsItWas) {
  const Octets bon = Csv(kDeuxPistes, 1, 3);
  struct Cas {
    const char* nom;
    Octets octets;
    const char* message;
  };
  Octets format3 = bon;
  format3[9] = 3;
  const std::vector<Cas> cas = {
      {"no MThd", Octets{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "Can't find 'Mthd' header"},
      {"format 3", format3, "This MIDI file format is unknown"},
  };
  for (const Cas& c : cas) {
    for (const bool interactive : {false, true}) {
      PartitionHandle avant = Score();
      const int16_t staves = (*avant)->staffCount;
      const int32_t alertes = GetNbAvertissements();
      EXPECT_FALSE(Importe(c.octets, "song.mid", interactive)) << c.nom;
      EXPECT_EQ(Score(), avant) << c.nom;
      EXPECT_EQ((*Score())->staffCount, staves) << c.nom;
      // Only a load the user started shows the message.
      EXPECT_EQ(GetNbAvertissements(), alertes + (interactive ? 1 : 0)) << c.nom;
      if (interactive) {
        EXPECT_NE(std::string(GetDernierAvertissement()).find(c.message), std::string::npos) << c.nom;
      }
    }
  }
}

TEST_F(ImportMidi, WrappedLongHeaderAndTimeCodeFilesReadLikeTheBareFile) {
  const Octets bare = Csv(kDeuxPistes, 1, 3);
  ASSERT_TRUE(Importe(bare));
  const std::vector<NoteVue> attendu = NotesDe(Score());
  ASSERT_EQ(attendu.size(), 3u);

  Octets long8 = bare;  // header length 8: two more bytes after the division
  long8[7] = 8;
  long8.insert(long8.begin() + 14, {0, 0});
  Octets timecode = bare;  // time-code division: read at 96, the notes scaled by 480/96
  timecode[12] = 0xE7;
  timecode[13] = 0x28;
  struct Cas {
    const char* nom;
    Octets octets;
    const char* avertissement;
    int echelle;
  };
  const std::vector<Cas> cas = {
      {"RIFF", testsupport::EnveloppeRiff(bare), nullptr, 1},
      {"length 8", long8, "Bad header chunk", 1},
      {"time code", timecode, "time division format", 5},
  };
  for (const Cas& c : cas) {
    int32_t avant = GetNbAvertissements();
    ASSERT_TRUE(Importe(c.octets)) << c.nom;
    std::vector<NoteVue> n = NotesDe(Score());
    std::vector<NoteVue> e = attendu;
    for (NoteVue& v : e) {
      v.start *= c.echelle;
      v.duration *= c.echelle;
    }
    EXPECT_EQ(n, e) << c.nom;
    EXPECT_EQ(GetNbAvertissements(), avant) << c.nom;  // no alert outside a user's load
    avant = GetNbAvertissements();
    ASSERT_TRUE(Importe(c.octets, "song.mid", true)) << c.nom;
    if (c.avertissement != nullptr) {
      EXPECT_GT(GetNbAvertissements(), avant) << c.nom;
      EXPECT_NE(std::string(GetDernierAvertissement()).find(c.avertissement), std::string::npos) << c.nom;
    } else {
      EXPECT_EQ(GetNbAvertissements(), avant) << c.nom;
    }
  }
}

// A body written by hand: running status across a meta event, unknown metas.
Octets Fichier(const Octets& body) {
  Octets f = testsupport::octetsmidi::Entete(0, 1, 96);
  testsupport::octetsmidi::Bloc(&f, "MTrk", body);
  return f;
}

TEST_F(ImportMidi, RunningStatusCrossesMetaEventsAndUnknownMetasWarnOnce) {
  // 90 3C 40, 00 FF 01 01 41, 00 3C 00 (running status), 60 FF 70 00, 00 FF 71 00
  const Octets f = Fichier({0x00, 0x90, 0x3C, 0x40, 0x60, 0xFF, 0x01, 0x01, 0x41, 0x00, 0x3C, 0x00, 0x00,
                            0xFF, 0x70, 0x00, 0x00, 0xFF, 0x71, 0x00, 0x00, 0xFF, 0x2F, 0x00});
  const int32_t avant = GetNbAvertissements();
  ASSERT_TRUE(Importe(f));
  const std::vector<NoteVue> attendu = {{0, 60, 0, 40320}};
  EXPECT_EQ(NotesDe(Score()), attendu);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Bad meta event FF [0x70] 0. Next errors will be ignored.");
}

// A C major scale of quarter notes from tick 0, each note-on led by the given messages.
Octets GammeAvec(const Octets& avant) {
  Octets corps;
  for (const uint8_t cle : {60, 62, 64, 65, 67, 69, 71, 72}) {
    for (const uint8_t b : avant) {
      if (b >= 0x80) corps.push_back(0x00);  // each message at delta 0
      corps.push_back(b);
    }
    corps.insert(corps.end(), {0x00, 0x90, cle, 0x50, 0x60, 0x80, cle, 0x00});
  }
  corps.insert(corps.end(), {0x00, 0xFF, 0x2F, 0x00});
  return Fichier(corps);
}

std::vector<NoteVue> Gamme() {
  std::vector<NoteVue> r;
  int debut = 0;
  for (const int cle : {60, 62, 64, 65, 67, 69, 71, 72}) {
    r.push_back({0, cle, debut, 40320});
    debut += 40320;
  }
  return r;
}

TEST_F(ImportMidi, SystemCommonMessagesTakeTheirOwnDataBytes) {
  Octets tous;  // F1 to FE but the sysex starts, each with its data
  for (int s = 0xF1; s <= 0xFE; ++s) {
    if (s == 0xF7) continue;
    tous.push_back(static_cast<uint8_t>(s));
    if (s == 0xF1 || s == 0xF3) tous.push_back(0x30);
    if (s == 0xF2) tous.insert(tous.end(), {0x10, 0x20});
  }
  struct Cas {
    const char* nom;
    Octets messages;
  };
  const std::vector<Cas> cas = {
      {"F1", {0xF1, 0x30}},        {"F2", {0xF2, 0x10, 0x7F}}, {"F3", {0xF3, 0x05}},
      {"F6", {0xF6}},              {"F4 F5", {0xF4, 0xF5}},    {"clock and start", {0xF8, 0xFA}},
      {"every message", tous},
  };
  for (const Cas& c : cas) {
    ASSERT_TRUE(Importe(GammeAvec(c.messages))) << c.nom;
    EXPECT_EQ(NotesDe(Score()), Gamme()) << c.nom;
  }
  // A message cut by the end of the body ends the track without reading past it.
  Octets cut = Fichier({0x00, 0x90, 0x3C, 0x50, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xF2, 0x10});
  ASSERT_TRUE(Importe(cut));
  const std::vector<NoteVue> une = {{0, 60, 0, 40320}};
  EXPECT_EQ(NotesDe(Score()), une);
}

// The chunks of the file around the one track of Fichier(body).
Octets AvecMorceaux(const Octets& avant, const Octets& fichier, const Octets& apres) {
  Octets f(fichier.begin(), fichier.begin() + 14);
  f.insert(f.end(), avant.begin(), avant.end());
  f.insert(f.end(), fichier.begin() + 14, fichier.end());
  f.insert(f.end(), apres.begin(), apres.end());
  return f;
}

TEST_F(ImportMidi, ChunksOfOtherTypesArePassedOverByTheirLength) {
  const Octets scale = GammeAvec({});
  const Octets junk = {'J', 'u', 'n', 'k', 0, 0, 0, 5, 'M', 'T', 'r', 'k', 0};  // holds "MTrk"
  Octets deux = {'X', 'Y', 'Z', 'W', 0, 0, 0, 0};
  deux.insert(deux.end(), junk.begin(), junk.end());
  Octets secondeAbsente = AvecMorceaux(junk, scale, {'J', 'u', 'n', 'k', 0, 0, 0, 9, 1});
  secondeAbsente[11] = 2;  // a second track declared, behind a chunk cut by the end
  struct Cas {
    const char* nom;
    Octets octets;
    std::vector<NoteVue> notes;
    const char* message;
  };
  const std::vector<Cas> cas = {
      {"Junk before the track", AvecMorceaux(junk, scale, {}), Gamme(), nullptr},
      {"an empty chunk and Junk before, Junk after", AvecMorceaux(deux, scale, junk), Gamme(), nullptr},
      {"the second track missing", secondeAbsente, Gamme(), "Some tracks are incorrect"},
      {"a chunk longer than the file", AvecMorceaux({'J', 'u', 'n', 'k', 0, 0, 1, 0}, scale, {}), {},
       "Some tracks are incorrect"},
  };
  for (const Cas& c : cas) {
    for (const bool interactive : {false, true}) {
      const int32_t avant = GetNbAvertissements();
      ASSERT_TRUE(Importe(c.octets, "song.mid", interactive)) << c.nom;
      EXPECT_EQ(NotesDe(Score()), c.notes) << c.nom;
      // The damaged file's message is an alert only in a load the user started.
      EXPECT_EQ(GetNbAvertissements(), avant + (interactive && c.message != nullptr ? 1 : 0)) << c.nom;
      if (interactive && c.message != nullptr) {
        EXPECT_NE(std::string(GetDernierAvertissement()).find(c.message), std::string::npos) << c.nom;
      }
    }
  }
}

TEST(OctetsMidi, VariableLengthNumbersAndTruncatedEvents) {
  using namespace midifichier;
  struct Cas {
    Octets octets;
    uint32_t valeur;
    bool coupe;
  };
  const std::vector<Cas> cas = {
      {{0x00}, 0, false},
      {{0x81, 0x00}, 128, false},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, false},
      {{0x81}, 1 * 128 + 127, true},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, false},  // four bytes at most
  };
  for (const Cas& c : cas) {
    size_t pos = 0;
    bool coupe = false;
    EXPECT_EQ(LitNombreVariable(c.octets.data(), c.octets.size(), &pos, &coupe), c.valeur);
    EXPECT_EQ(coupe, c.coupe);
  }
  // An event cut short reads its missing data bytes as 255 and ends the track.
  const Octets corps = {0x00, 0x90, 0x3C};
  LecteurPiste l(corps.data(), corps.size());
  ASSERT_TRUE(l.Prochain());
  EvenementMidi e;
  l.Lit(&e);
  EXPECT_EQ(e.status, 0x90);
  EXPECT_EQ(e.d1, 0x3C);
  EXPECT_EQ(e.d2, 255);
  EXPECT_TRUE(l.Termine());
  // Tick conversions.
  EXPECT_EQ(VersTicksPartition(96, 96), 40320);
  EXPECT_EQ(VersTicksPartition(1, 480), 84);
  // Keys.
  EXPECT_EQ(IndexArmureMidi(-3), 10);
  EXPECT_EQ(IndexArmureMidi(7), 7);
  EXPECT_EQ(IndexArmureMidi(-7), 14);
  EXPECT_EQ(SharpsDepuisIndexArmure(10), -3);
}

TEST_F(ImportMidi, ChannelsProgramsAndNotePairing) {
  // Format 0: channel 1 and the drum channel 10; a second drum note of another program
  // change stays on the drum staff; two programs before the first note count as the last.
  const std::string body =
      "1, 0, Start_track\n"
      "1, 0, Program_c, 0, 5\n"
      "1, 0, Program_c, 0, 40\n"
      "1, 0, Note_on_c, 0, 60, 100\n"
      "1, 0, Note_on_c, 9, 36, 100\n"
      "1, 96, Note_on_c, 9, 36, 0\n"
      "1, 96, Note_off_c, 0, 61, 0\n"  // a key not sounding: nothing
      "1, 192, Note_on_c, 0, 60, 0\n"
      "1, 192, Program_c, 0, 41\n"
      "1, 192, Note_on_c, 0, 62, 100\n"
      "1, 192, Note_off_c, 0, 62, 0\n"  // zero length: a sixty-fourth
      "1, 288, Note_on_c, 0, 64, 100\n"  // never closed: lasts to the last time reached
      "1, 384, Note_on_c, 9, 38, 100\n"
      "1, 480, Note_off_c, 9, 38, 0\n"
      "1, 480, End_track\n";
  ReglagesGeneraux().MIDIImportConserveNomPortee = 0;
  ReglagesGeneraux().IsOpenMIDIQuantizeBox = 3;  // the pairing as read, not quantized
  ASSERT_TRUE(Importe(Csv(body, 0, 1, 96)));
  PartitionHandle s = Score();
  ASSERT_EQ((*s)->staffCount, 3);
  std::vector<int> programmes;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) {
    PorteeHandle p = (*s)->staves[i];
    ASSERT_NE((*p)->instrument, nullptr);
    programmes.push_back((*p)->instrument->canal * 1000 + (*p)->instrument->programme);
  }
  std::sort(programmes.begin(), programmes.end());
  EXPECT_EQ(programmes, (std::vector<int>{40, 41, 9000}));
  int drums = 0, sixtyFourth = 0, longNote = 0, firstNote = 0;
  for (const NoteVue& n : NotesDe(s)) {
    if ((*(*s)->staves[n.staff])->instrument->canal == 9) ++drums;
    if (n.pitch == 62 && n.duration == 2520) ++sixtyFourth;
    if (n.pitch == 64 && n.start == 3 * 40320 && n.duration == 2 * 40320) ++longNote;
    if (n.pitch == 60 && n.start == 0 && n.duration == 2 * 40320) ++firstNote;
  }
  EXPECT_EQ(drums, 2);
  EXPECT_EQ(sixtyFourth, 1);
  EXPECT_EQ(longNote, 1);
  EXPECT_EQ(firstNote, 1);
}

// The sustain pedal (controller 64) becomes pedal marks on the staff of its track and channel:
// the value scaled to 0-100, a press within a sixteenth of the last press updates it, the flag
// says whether the pedal changed between down and up since the track's last pedal event.
TEST_F(ImportMidi, TheSustainPedalBecomesPedalMarksOnItsChannelsStaff) {
  const std::string body =
      "1, 0, Start_track\n"
      "1, 0, Program_c, 0, 40\n"
      "1, 0, Program_c, 1, 42\n"
      "1, 0, Control_c, 0, 64, 127\n"
      "1, 0, Note_on_c, 0, 72, 100\n"
      "1, 100, Control_c, 0, 64, 63\n"  // 8400 ticks after the press: updates it
      "1, 240, Control_c, 1, 64, 127\n"
      "1, 480, Control_c, 0, 64, 0\n"
      "1, 720, Control_c, 0, 64, 0\n"  // up again: no change
      "1, 960, Control_c, 0, 64, 63\n"
      "1, 960, Note_off_c, 0, 72, 0\n"
      "1, 960, Note_on_c, 1, 48, 100\n"
      "1, 1440, Note_off_c, 1, 48, 0\n"
      "1, 1440, End_track\n";
  ReglagesGeneraux().IsOpenMIDIQuantizeBox = 3;
  ASSERT_TRUE(Importe(Csv(body, 0, 1)));
  PartitionHandle s = Score();
  struct Pedale {
    int32_t kind, start, end, level, top, flag;
    bool operator==(const Pedale&) const = default;
  };
  std::vector<Pedale> violon, violoncelle;
  int16_t trouves = 0;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) {
    PorteeHandle p = (*s)->staves[i];
    if ((*p)->instrument == nullptr || (*p)->instrument->canal > 1) continue;
    ++trouves;
    std::vector<Pedale>& v = (*p)->instrument->canal == 0 ? violon : violoncelle;
    for (int32_t k = 0; k < NbNuances(p); ++k) {
      const NuanceRecord* d = GetNuance(p, k);
      v.push_back({d->Type, d->AreaLeft, d->AreaRight, d->StartValue, d->AreaTop, d->IsTempoSoftChange});
    }
  }
  EXPECT_EQ(trouves, 2);
  EXPECT_EQ(violon, (std::vector<Pedale>{{kNuancePedaleBas, 0, 10079, 50, 4, 1},
                                         {kNuancePedaleHaut, 40320, 50399, 0, 4, 1},
                                         {kNuancePedaleHaut, 60480, 70559, 0, 4, 0},
                                         {kNuancePedaleBas, 80640, 90719, 50, 4, 1}}));
  // The other channel's press lands on its own staff; the track's last event was a press.
  EXPECT_EQ(violoncelle, (std::vector<Pedale>{{kNuancePedaleBas, 20160, 30239, 100, 4, 0}}));
}

TEST_F(ImportMidi, TempoRunsBecomeOneGradualMarkAndCloseChangesReplaceTheMark) {
  struct Cas {
    std::vector<std::pair<int, int>> tempos;  // score ticks, bpm
    std::vector<MarqueTempoInfo> marques;     // start, end, gradual, tempo
  };
  const std::vector<Cas> cas = {
      {{{0, 90}, {10000, 100}, {20000, 110}, {30000, 120}, {40000, 130}, {50000, 140}},
       {{0, 0, 0, 0, 0, 90}, {10000, 50000, 1, 0, 0, 140}}},
      {{{0, 90}, {10000, 100}, {20000, 110}}, {{0, 0, 0, 0, 0, 110}}},
  };
  for (const Cas& c : cas) {
    // Division 10080: a file tick is four score ticks.
    std::string body = "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 100\n";
    for (auto [t, bpm] : c.tempos)
      body += "1, " + std::to_string(t / 4) + ", Tempo, " + std::to_string(60000000 / bpm) + "\n";
    body += "1, 20000, Note_off_c, 0, 60, 0\n1, 20000, End_track\n";
    ASSERT_TRUE(Importe(Csv(body, 0, 1, 10080)));
    PorteeHandle p = (*Score())->staves[0];
    ASSERT_EQ(NbMarquesTempo(p), static_cast<int16_t>(c.marques.size()));
    for (int16_t i = 0; i < NbMarquesTempo(p); ++i) {
      MarqueTempoInfo m{};
      ASSERT_TRUE(GetMarqueTempo(p, i, &m));
      const MarqueTempoInfo& e = c.marques[static_cast<size_t>(i)];
      EXPECT_EQ(m.debut, e.debut) << i;
      EXPECT_EQ(m.graduel, e.graduel) << i;
      if (e.graduel) {
        EXPECT_EQ(m.fin, e.fin) << i;
      }
      EXPECT_NEAR(GetTempoCentiemes(p, i), e.noires, 0.01) << i;
    }
  }
}

// Many fine pedal values, some at one time, some far apart: the reader lays the same marks as
// the mark-by-mark addition over the whole staff does.
TEST_F(ImportMidi, ManyPedalValuesGiveTheMarksOfTheWholeStaffScan) {
  struct Pedale {
    int32_t tick, niveau;
    uint8_t flag;
  };
  std::vector<Pedale> attendues;
  std::string body = "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 100\n";
  uint32_t graine = 12345;
  auto hasard = [&](uint32_t n) {
    graine = graine * 1103515245u + 12345u;
    return (graine >> 16) % n;
  };
  const int pas[] = {0, 0, 12, 60, 119, 120, 121, 240, 2000};
  int t = 0, dernier = -1;
  for (int i = 0; i < 3000; ++i) {
    t += pas[hasard(9)];
    const uint32_t tirage = hasard(4);
    const int v = tirage == 0 ? 0 : tirage == 1 ? 127 : static_cast<int>(hasard(128));
    body += "1, " + std::to_string(t) + ", Control_c, 0, 64, " + std::to_string(v) + "\n";
    const int16_t niveau = NiveauPedaleControleur(v);
    attendues.push_back({t * 84, niveau, static_cast<uint8_t>((niveau > 0) != (dernier > 0) ? 1 : 0)});
    dernier = niveau;
  }
  body += "1, " + std::to_string(t + 10) + ", Note_off_c, 0, 60, 0\n1, " + std::to_string(t + 20) + ", End_track\n";
  ASSERT_TRUE(Importe(Csv(body, 0, 1)));
  PartitionHandle s = Score();
  PorteeHandle lue = (*s)->staves[0];
  PorteeHandle reference = CreePorteeAvecClef(s, TypePorteeNotation, 1, false);
  ASSERT_NE(reference, nullptr);
  for (const Pedale& p : attendues) AjoutePedale(reference, p.tick, p.niveau, 4, p.flag);
  auto marques = [](PorteeHandle staff) {
    std::vector<std::vector<int32_t>> v;
    for (int32_t i = 0; i < NbNuances(staff); ++i) {
      const NuanceRecord* d = GetNuance(staff, i);
      v.push_back({d->Type, d->AreaLeft, d->AreaRight, d->StartValue, d->IsTempoSoftChange});
    }
    return v;
  };
  EXPECT_GT(NbNuances(lue), 100);
  EXPECT_EQ(marques(lue), marques(reference));
}
}  // namespace

namespace {

// The export written into a file as the save dispatcher writes it.
bool ExporteVers(const std::string& path, DocumentPartition* doc, int32_t kind) {
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(path.c_str(), "wb");
  if (ok) {
    ok = ExporteFichierMidi(doc, kind);
    CloseFile();
  }
  RetablitEtatFlux(&garde);
  return ok;
}

// The export read back by midicsv.
std::string ExporteCsv(testsupport::TempFolder& dir, DocumentPartition* doc, int32_t kind) {
  const std::string path = dir.Sub("export.mid");
  return ExporteVers(path, doc, kind) ? testsupport::CsvDepuisMidi(dir, path) : std::string();
}

std::vector<std::string> Lignes(const std::string& csv, const std::string& motif) {
  std::vector<std::string> r;
  size_t p = 0;
  while (p < csv.size()) {
    size_t e = csv.find('\n', p);
    if (e == std::string::npos) e = csv.size();
    const std::string l = csv.substr(p, e - p);
    if (l.find(motif) != std::string::npos) r.push_back(l);
    p = e + 1;
  }
  return r;
}

// Key and time signature changes are written on their bar lines, as the notes of the bar are.
TEST_F(ImportMidi, ExportedSignatureChangesStandOnTheirBarLines) {
  std::string body =
      "1, 0, Start_track\n"
      "1, 0, Time_signature, 4, 2, 24, 8\n"
      "1, 0, Key_signature, 0, \"major\"\n"
      "1, 1920, Key_signature, -1, \"major\"\n"
      "1, 3840, Time_signature, 3, 2, 24, 8\n"
      "1, 3840, End_track\n"
      "2, 0, Start_track\n";
  for (int q = 0; q < 14; ++q)
    body += "2, " + std::to_string(480 * q) + ", Note_on_c, 0, 60, 100\n2, " + std::to_string(480 * q + 480) +
            ", Note_off_c, 0, 60, 0\n";
  body += "2, 6720, End_track\n";
  ASSERT_TRUE(Importe(Csv(body, 1, 2)));
  const std::string csv = ExporteCsv(dir, doc, 1);
  ASSERT_FALSE(csv.empty());
  // 192 to the quarter: bar 2 at 768, bar 3 at 1536.
  EXPECT_EQ(Lignes(csv, "Key_signature"),
            (std::vector<std::string>{"1, 0, Key_signature, 0, \"major\"", "1, 768, Key_signature, -1, \"major\""}))
      << csv;
  EXPECT_EQ(Lignes(csv, "Time_signature"),
            (std::vector<std::string>{"1, 0, Time_signature, 4, 2, 24, 8", "1, 1536, Time_signature, 3, 2, 24, 8"}))
      << csv;
  EXPECT_EQ(Lignes(csv, "Note_on_c").at(8).substr(0, 8), "2, 1536,") << csv;
}

TEST_F(ImportMidi, ExportOfTwoStavesGivesTheGlobalTrackThenOnePerStaffAndReimportsTheSameNotes) {
  ReglagesGeneraux().MIDIImportConserveNomPortee = 1;
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  const std::vector<NoteVue> avant = NotesDe(Score());
  std::snprintf(doc->title, sizeof doc->title, "Song");
  const std::string csv = ExporteCsv(dir, doc, 1);
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(Lignes(csv, "Header").at(0), "0, 0, Header, 1, 3, 192");
  EXPECT_EQ(Lignes(csv, "Title_t"), (std::vector<std::string>{"1, 0, Title_t, \"Song\"", "2, 0, Title_t, \"Piano\"",
                                                               "3, 0, Title_t, \"Bass\""}));
  EXPECT_EQ(Lignes(csv, "Tempo").at(0), "1, 0, Tempo, 600000");
  EXPECT_EQ(Lignes(csv, "Time_signature").at(0), "1, 0, Time_signature, 3, 2, 24, 8");
  EXPECT_EQ(Lignes(csv, "Key_signature").at(0), "1, 0, Key_signature, 2, \"major\"");
  EXPECT_EQ(Lignes(csv, "MIDI_port").size(), 2u);
  // Each note keeps the velocity the file gave it.
  std::vector<std::string> velocites;
  for (const std::string& l : Lignes(csv, "Note_on_c")) velocites.push_back(l.substr(l.rfind(',') + 2));
  EXPECT_EQ(velocites, (std::vector<std::string>{"100", "90", "80"})) << csv;

  // Kind 0: one track, no names nor ports.
  const std::string csv0 = ExporteCsv(dir, doc, 0);
  EXPECT_EQ(Lignes(csv0, "Header").at(0), "0, 0, Header, 0, 1, 192");
  EXPECT_TRUE(Lignes(csv0, "Title_t").empty());
  EXPECT_TRUE(Lignes(csv0, "MIDI_port").empty());
  EXPECT_EQ(Lignes(csv0, "Note_on_c").size(), 3u);

  // The exported file imported again gives the same notes.
  const std::string path = dir.Sub("again.mid");
  ASSERT_TRUE(ExporteVers(path, doc, 1));
  const testsupport::Bytes b = testsupport::ReadFile(path);
  ASSERT_TRUE(Importe(Octets(b.begin(), b.end())));
  EXPECT_EQ(NotesDe(Score()), avant);
}

// A staff with a microtonal key plays through its copy, made before the write, in its own track:
// the file has no track more and the notes once.
TEST_F(ImportMidi, AMicrotonalStaffIsWrittenFromItsCopyInItsOwnTrack) {
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  PorteeHandle piano = (*Score())->staves[0];
  ASSERT_GT((*piano)->settingsCount, 0);
  ArmureRecord& k = reinterpret_cast<PorteeDescription*>(*(*piano)->settings)[0].key;
  k.degres[1] = DegreExplicite;  // D at -40 cents
  k.explicites[1] = {52, -40};
  const std::string csv = ExporteCsv(dir, doc, 1);
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(Lignes(csv, "Header").at(0), "0, 0, Header, 1, 3, 192");
  int copies = 0;
  for (int16_t i = 0; i < (*Score())->staffCount; ++i) copies += (*(*Score())->staves[i])->origin == 8;
  EXPECT_EQ(copies, 1);
  std::vector<std::string> piste2;
  for (const std::string& l : Lignes(csv, "Note_on_c"))
    if (l.rfind("2, ", 0) == 0) piste2.push_back(l);
  EXPECT_EQ(piste2.size(), 2u) << csv;
}

// The import instrument map gives the instruments' numbers: a listed program takes its element's
// number, an unlisted one the number of its program.
TEST_F(ImportMidi, TheImportMapGivesTheInstrumentsTheirNumbers) {
  Handle carte = NouvelleCarteMidi(FourCC("mmap"));
  ASSERT_NE(carte, nullptr);
  CarteDe(carte)->elts[0] = MidiMapElt{3310, 32, 0, 0};
  for (const bool avecCarte : {false, true}) {
    const Octets b = Csv(kDeuxPistes, 1, 3);
    std::snprintf(doc->path, sizeof doc->path, "%s/song.mid", dir.path.c_str());
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    ASSERT_TRUE(LitFichierMidi(doc, false, avecCarte ? carte : nullptr, false, false));
    RestaureFlux();
    PartitionHandle s = Score();
    ASSERT_EQ((*s)->staffCount, 2);
    auto numero = [&](int16_t staff) { return (*s)->instruments[(*(*s)->staves[staff])->instrumentIndex].numero; };
    EXPECT_EQ(numero(0), 0) << avecCarte;
    EXPECT_EQ(numero(1), avecCarte ? 3310 : 3200) << avecCarte;
  }
  LibereCarteMidi(carte);
}

// The export settles shared channels first (with the setting) and writes with the export map on
// port 0, whose own map comes back afterwards.
TEST_F(ImportMidi, TheExportSettlesSharedChannelsAndGivesPortZeroItsMapBack) {
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  PartitionHandle s = Score();
  auto canal = [&](int16_t staff) -> int16_t& {
    return (*s)->instruments[(*(*s)->staves[staff])->instrumentIndex].canal;
  };
  Handle propre = NouvelleCarteMidi(FourCC("mmap"));
  ASSERT_NE(propre, nullptr);
  CarteDe(propre)->elts[0] = MidiMapElt{4100, 41, 0, 0};
  SetCartePort(0, propre);
  ReglagesGeneraux().MidMapSavedAsk = 0;
  for (const uint8_t resout : {uint8_t{0}, uint8_t{1}}) {
    ReglagesGeneraux().ResoudConflitsMidi = resout;
    canal(0) = 2;
    canal(1) = 2;
    ASSERT_FALSE(ExporteCsv(dir, doc, 1).empty());
    EXPECT_EQ(canal(0), 2) << int{resout};
    EXPECT_EQ(canal(1) != 2, resout == 1) << int{resout};
    ASSERT_NE(GetCartePort(0), nullptr);
    EXPECT_EQ(GetCartePort(0)->elts[0].Id, 4100);
  }
  SetCartePort(0, nullptr);
}

// The programs written are what the MIDI output would send through the export map on port 0:
// a standard sound's program and bank select through the map (or the number's own digits
// without one), a custom sound's own program whatever the map.
Handle gCarteExport = nullptr;
Handle CarteExportChoisie(ChoixCarteMidi*) { return DupliqueCarteMidi(gCarteExport, FourCC("mmap")); }

TEST_F(ImportMidi, TheExportWritesEachProgramThroughTheExportMap) {
  gCarteExport = NouvelleCarteMidi(FourCC("mmap"));
  ASSERT_NE(gCarteExport, nullptr);
  CarteDe(gCarteExport)->elts[0] = MidiMapElt{0, 0, 1, 121 * 128};
  CarteDe(gCarteExport)->elts[1] = MidiMapElt{3200, 38, 0, 0};
  InstalleDialogueChoixCarte(CarteExportChoisie);
  struct Cas {
    const char* what;
    int32_t kind;
    bool custom;
    std::vector<std::string> programs, controls;
  } const cas[] = {
      {"no map", 0, false, {"2, 0, Program_c, 0, 0", "3, 0, Program_c, 1, 32"},
       {"2, 0, Control_c, 0, 0, 0", "2, 0, Control_c, 0, 32, 0", "3, 0, Control_c, 1, 0, 0", "3, 0, Control_c, 1, 32, 0"}},
      {"export map", 2, false, {"2, 0, Program_c, 0, 0", "3, 0, Program_c, 1, 38"},
       {"2, 0, Control_c, 0, 0, 121", "2, 0, Control_c, 0, 32, 0"}},
      {"custom bass", 2, true, {"2, 0, Program_c, 0, 0", "3, 0, Program_c, 1, 70"},
       {"2, 0, Control_c, 0, 0, 121", "2, 0, Control_c, 0, 32, 0"}},
  };
  for (const Cas& c : cas) {
    ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
    InstrumentRecord& piano = (*Score())->instruments[(*(*Score())->staves[0])->instrumentIndex];
    InstrumentRecord& basse = (*Score())->instruments[(*(*Score())->staves[1])->instrumentIndex];
    ASSERT_EQ(basse.numero, 3200);
    piano.canal = 0;
    basse.canal = 1;
    if (c.custom) {
      basse.IsCustomInstrument = 1;
      basse.programme = 70;
      basse.IsMidiBankChange = 0;
    }
    ReglagesGeneraux().MidMapSavedAsk = c.kind;
    ReglagesGeneraux().ResoudConflitsMidi = 0;
    const std::string csv = ExporteCsv(dir, doc, 1);
    EXPECT_EQ(Lignes(csv, "Program_c"), c.programs) << c.what << "\n" << csv;
    // The bank selects among the controllers the MIDI output sends.
    std::vector<std::string> banques;
    for (const std::string& l : Lignes(csv, "Control_c"))
      if (l.find(", 0, Control_c, ") != std::string::npos &&
          (l.find("_c, 0, 0, ") != std::string::npos || l.find("_c, 1, 0, ") != std::string::npos ||
           l.find("_c, 0, 32, ") != std::string::npos || l.find("_c, 1, 32, ") != std::string::npos))
        banques.push_back(l);
    EXPECT_EQ(banques, c.controls) << c.what << "\n" << csv;
    EXPECT_EQ(GetCartePort(0), nullptr) << c.what << ": port 0 gets its own map (none) back";
  }
  InstalleDialogueChoixCarte(nullptr);
  gCarteExport = LibereCarteMidi(gCarteExport);
}

// With MidiInstrumentsTranspositeurs, transposing instruments are written away from their
// sound by the table's interval; the export gives the file's keys back.
TEST_F(ImportMidi, TransposingInstrumentsAreWrittenAtTheirInterval) {
  struct Cas { int programme, cle, numero, transposition; };
  const Cas cas[] = {{71, 60, 7100, -2}, {32, 40, 3200, -12}, {9, 84, 900, 24}, {0, 60, 0, 0}};
  std::string corps = "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n";
  for (int k = 0; k < 4; ++k) {
    const std::string t = std::to_string(k + 2), c = std::to_string(k);
    corps += t + ", 0, Start_track\n" + t + ", 0, Program_c, " + c + ", " + std::to_string(cas[k].programme) + "\n";
    for (int n = 0; n < 4; ++n)
      corps += t + ", " + std::to_string(n * 480) + ", Note_on_c, " + c + ", " + std::to_string(cas[k].cle) + ", 90\n" + t + ", " +
               std::to_string(n * 480 + 480) + ", Note_off_c, " + c + ", " + std::to_string(cas[k].cle) + ", 0\n";
    corps += t + ", 1920, End_track\n";
  }
  for (bool actif : {true, false}) {
    ReglagesGeneraux().MidiInstrumentsTranspositeurs = actif ? 1 : 0;
    ASSERT_TRUE(Importe(Csv(corps, 1, 5)));
    int trouves = 0;
    for (int16_t i = 0; i < (*Score())->staffCount; ++i) {
      PorteeHandle s = (*Score())->staves[i];
      const InstrumentRecord& r = (*Score())->instruments[(*s)->instrumentIndex];
      auto* e = reinterpret_cast<EvenementRecord*>(*(*s)->events);
      for (const Cas& c : cas) {
        if (r.numero != c.numero || (*s)->eventCount == 0) continue;
        ++trouves;
        const int attendue = actif ? c.transposition : 0;
        EXPECT_EQ(r.transposition, attendue) << c.numero;
        EXPECT_EQ(e[0].pitch + r.transposition, c.cle) << c.numero;
      }
    }
    EXPECT_EQ(trouves, 4);
    std::vector<int> cles;
    for (const std::string& l : Lignes(ExporteCsv(dir, doc, 1), "Note_on_c")) {
      const size_t fin = l.rfind(',');
      cles.push_back(std::stoi(l.substr(l.rfind(',', fin - 1) + 2, fin)));
    }
    std::sort(cles.begin(), cles.end());
    std::vector<int> attendues;
    for (const Cas& c : cas) attendues.insert(attendues.end(), 4, c.cle);
    std::sort(attendues.begin(), attendues.end());
    EXPECT_EQ(cles, attendues);
  }
}

// A transposing instrument's staff is written away from its sound; the file gets the sound.
TEST_F(ImportMidi, ExportedKeysAreTheSoundingPitchesOfTransposingInstruments) {
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  const std::vector<std::string> avant = Lignes(ExporteCsv(dir, doc, 1), "Note_on_c");
  ChangeTranspositionPortee(Score(), (*Score())->staves[0], -2, 1);
  PorteeHandle piano = (*Score())->staves[0];
  ASSERT_EQ(reinterpret_cast<EvenementRecord*>(*(*piano)->events)[0].pitch, 74) << "the written notes did not move";
  EXPECT_EQ(Lignes(ExporteCsv(dir, doc, 1), "Note_on_c"), avant);
}

// The finishing step turns velocities into written dynamics and relative velocities; the
// export and a live play give them back as the velocities the file had.
TEST_F(ImportMidi, ExportedAndPlayedVelocitiesComeBackThroughTheWrittenDynamics) {
  // Eight loud quarter notes, then eight soft ones.
  std::string corps = "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
  std::vector<int> fichier;
  for (int k = 0; k < 16; ++k) {
    fichier.push_back(k < 8 ? 100 : 40);
    corps += "2, " + std::to_string(k * 480) + ", Note_on_c, 0, 60, " + std::to_string(fichier.back()) + "\n";
    corps += "2, " + std::to_string(k * 480 + 480) + ", Note_off_c, 0, 60, 0\n";
  }
  corps += "2, 7680, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  PorteeHandle s = (*Score())->staves[0];
  GenereNuancesDepuisVelocites(Score(), s);
  ASSERT_GT((*s)->dynamicsCount, 0) << "the velocities gave no written dynamics";
  std::vector<int> velocites;
  for (const std::string& l : Lignes(ExporteCsv(dir, doc, 1), "Note_on_c")) velocites.push_back(std::stoi(l.substr(l.rfind(',') + 2)));
  ASSERT_EQ(velocites.size(), fichier.size());
  for (size_t i = 0; i < fichier.size(); ++i) EXPECT_NEAR(velocites[i], fichier[i], 2) << i;

  // Played live through the MIDI back end, the dynamics made at the start (none kept from the
  // export).
  velocites.clear();
  for (const testsupport::MessageCapture& m : JoueEnDirect())
    if (m.octets.size() == 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) velocites.push_back(m.octets[2]);
  ASSERT_EQ(velocites.size(), fichier.size());
  for (size_t i = 0; i < fichier.size(); ++i) EXPECT_NEAR(velocites[i], fichier[i], 2) << "live " << i;
}

// Registered parameter 2 (coarse tuning) moves the following notes; a later file does not
// inherit the selection; the channel's volume becomes the instrument's.
TEST_F(ImportMidi, CoarseTuningMovesTheNotesAndTheVolumeReachesTheInstrument) {
  const std::string accord =
      "1, 0, Start_track\n1, 0, Control_c, 0, 101, 0\n1, 0, Control_c, 0, 100, 2\n1, 0, Control_c, 0, 6, 66\n"
      "1, 0, Control_c, 0, 7, 100\n1, 0, Note_on_c, 0, 60, 100\n1, 96, Note_off_c, 0, 60, 0\n1, 96, End_track\n";
  ASSERT_TRUE(Importe(Csv(accord, 0, 1, 96)));
  std::vector<NoteVue> n = NotesDe(Score());
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].pitch, 62);
  EXPECT_EQ((*(*Score())->staves[n[0].staff])->instrument->Volume, 100);
  // A second file sends data entry 6 only: with no selection of its own it changes nothing.
  const std::string seul =
      "1, 0, Start_track\n1, 0, Control_c, 0, 6, 70\n1, 0, Note_on_c, 0, 60, 100\n1, 96, Note_off_c, 0, 60, 0\n"
      "1, 96, End_track\n";
  ASSERT_TRUE(Importe(Csv(seul, 0, 1, 96)));
  n = NotesDe(Score());
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].pitch, 60);
}

// Texts of the file reach the score in the code page chosen for them: Windows-1252 for a
// file without line ends, a fixed setting as it is.
TEST_F(ImportMidi, TextsAreConvertedFromTheChosenCodePage) {
  struct Cas {
    int16_t reglage;
    const char* attendu;
  };
  const std::vector<Cas> cas = {{-1, "Caf\xC3\xA9"}, {7, "Caf\xC3\xA9"}};  // 0xE9 in 1252, 0x8E in Mac Roman
  for (const Cas& c : cas) {
    ReglagesGeneraux().MidiImportCodePage = c.reglage;
    const std::string marque = c.reglage == 7 ? "Caf\x8E" : "Caf\xE9";
    const Octets f = Csv("1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 100\n1, 0, Marker_t, \"" + marque +
                             "\"\n1, 96, Note_off_c, 0, 60, 0\n1, 96, End_track\n",
                         0, 1, 96);
    ASSERT_TRUE(Importe(f));
    bool trouve = false;
    for (int16_t i = 0; i < (*Score())->staffCount; ++i) {
      PorteeHandle p = (*Score())->staves[i];
      for (int16_t k = 0; k < (*p)->textBlockCount; ++k) {
        const BlocTexte* b = GetBlocTexte(p, k);
        if (b != nullptr && b->texte != nullptr && std::strstr(*b->texte, c.attendu) != nullptr) trouve = true;
      }
    }
    EXPECT_TRUE(trouve) << c.reglage;
  }
}

TEST_F(ImportMidi, ExportResolutionAndVariableLengthNumbers) {
  uint8_t b[5];
  EXPECT_EQ(EncodeNombreVariable(-5, b), 1);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(EncodeNombreVariable(128, b), 2);
  EXPECT_EQ(b[0], 0x81);
  EXPECT_EQ(b[1], 0x00);
  struct Cas {
    std::vector<int> durees;  // one staff
    int division, pas;
  };
  const std::vector<Cas> cas = {
      {{35 * 1152, 35 * 1152}, 192, 420},
      {{2016, 40320}, 960, 105},          // a quintuplet sixteenth ends at 2016
      {{40320 / 7, 40320}, 1344, 105},    // a septuplet
      {{2016, 40320 / 7, 40320}, 6720, 105},
  };
  for (const Cas& c : cas) {
    PartitionHandle s = Score();
    while ((*s)->staffCount > 0) SupprimePortee(s, 0, 0);
    PorteeHandle p = CreePorteeAvecClef(s, TypePorteeNotation, 1, false);
    ASSERT_NE(p, nullptr);
    for (int d : c.durees) {
      const int32_t k = (*p)->eventCount;
      ASSERT_TRUE(InsereEvenement(p, k));
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*p)->events) + k, 60, d);
    }
    CalculeResolutionMidi(s);
    EXPECT_EQ(GetResolutionMidi(), c.division) << c.durees.size();
    EXPECT_EQ(GetPasRenduMidi(), c.pas) << c.durees.size();
  }
}

}  // namespace

namespace {

// A tempo track, then one track whose program changes between notes (two staves), then a
// track of its own.
const char* kPisteDeuxProgrammes =
    "1, 0, Start_track\n"
    "1, 0, Tempo, 500000\n"
    "1, 0, End_track\n"
    "2, 0, Start_track\n"
    "2, 0, Program_c, 0, 0\n"
    "2, 0, Note_on_c, 0, 72, 100\n"
    "2, 480, Note_off_c, 0, 72, 0\n"
    "2, 480, Program_c, 0, 40\n"
    "2, 480, Note_on_c, 0, 43, 100\n"
    "2, 960, Note_off_c, 0, 43, 0\n"
    "2, 960, End_track\n"
    "3, 0, Start_track\n"
    "3, 0, Program_c, 1, 32\n"
    "3, 0, Note_on_c, 1, 40, 80\n"
    "3, 960, Note_off_c, 1, 40, 0\n"
    "3, 960, End_track\n";

struct VuePortee {
  int kind, role, joined;
  bool operator==(const VuePortee&) const = default;
};

std::vector<VuePortee> Portees(PartitionHandle s, bool withTempo = false) {
  std::vector<VuePortee> r;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) {
    PorteeHandle p = (*s)->staves[i];
    if (!withTempo && (*p)->kind == TypePorteeTempo) continue;
    r.push_back({static_cast<int>((*p)->kind), static_cast<int>((*p)->groupRole), static_cast<int>((*p)->joinToNext)});
  }
  return r;
}

}  // namespace

TEST_F(ImportMidi, StavesOfOneTrackBecomeOnePartOrOnePianoRollGroup) {
  const Octets fichier = Csv(kPisteDeuxProgrammes, 1, 3);
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 0;
  ReglagesGeneraux().MIDIImportMergeMultiVoix = 0;
  ASSERT_TRUE(Importe(fichier));
  EXPECT_EQ(Portees(Score()), (std::vector<VuePortee>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));

  // Joined: the two staves of the second track, in track order, the bass after them; each
  // staff keeps its notes and a clef that holds them.
  ReglagesGeneraux().MIDIImportMergeMultiVoix = 1;
  ASSERT_TRUE(Importe(fichier));
  PartitionHandle s = Score();
  EXPECT_EQ(Portees(s), (std::vector<VuePortee>{{0, 2, 1}, {0, 2, 0}, {0, 0, 0}}));
  const std::vector<NoteVue> attendu = {{0, 72, 0, 40320}, {1, 43, 40320, 40320}, {2, 40, 0, 2 * 40320}};
  std::vector<NoteVue> notes = NotesDe(s);
  std::erase_if(notes, [](const NoteVue& n) { return n.pitch < 0; });
  EXPECT_EQ(notes, attendu);
  ASSERT_NE((*(*s)->staves[1])->settings, nullptr);
  EXPECT_NE((*(*s)->staves[1])->settings, (*(*s)->staves[0])->settings);
  ClefRecord cle{};
  GetClefPortee((*s)->staves[1], 0, &cle);
  EXPECT_EQ(cle.type, ClefFa) << "the low staff of the part keeps a clef for its notes";

  // A format 0 file is never joined: its staves come from channels, not tracks.
  const std::string zero =
      "1, 0, Start_track\n"
      "1, 0, Program_c, 0, 0\n"
      "1, 0, Note_on_c, 0, 72, 100\n"
      "1, 480, Note_off_c, 0, 72, 0\n"
      "1, 480, Program_c, 0, 40\n"
      "1, 480, Note_on_c, 0, 76, 100\n"
      "1, 960, Note_off_c, 0, 76, 0\n"
      "1, 960, End_track\n";
  ASSERT_TRUE(Importe(Csv(zero, 0, 1)));
  EXPECT_EQ(Portees(Score()), (std::vector<VuePortee>{{0, 0, 0}, {0, 0, 0}}));

  // The piano roll: every staff a track of one group headed by the first.
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 1;
  ASSERT_TRUE(Importe(fichier));
  s = Score();
  EXPECT_EQ(Portees(s), (std::vector<VuePortee>{{11, 2, 1}, {11, 2, 1}, {11, 2, 0}}));
  for (int16_t i = 0; i < (*s)->staffCount; ++i) {
    if ((*(*s)->staves[i])->kind == TypePorteePianoRoll) {
      EXPECT_EQ(GetTeteGroupePortee((*s)->staves[i]), (*s)->staves[0]);
    }
  }
}

namespace {

using testsupport::octetsmidi::Bloc;

// A "Ctab" entry: source channel, name, the 17 bytes (root at [9], chord type at [10]), no
// special feature.
Octets Ctab(uint8_t canal, uint8_t racine, uint8_t type) {
  Octets c = {canal};
  for (char ch : std::string("Bass    ")) c.push_back(static_cast<uint8_t>(ch));
  Octets dix7(17, 0);
  dix7[9] = racine;
  dix7[10] = type;
  c.insert(c.end(), dix7.begin(), dix7.end());
  c.push_back(0);
  return c;
}

// The "CASM" chunk of one segment naming the sections, with its entries.
Octets Casm(const std::string& sections, const std::vector<Octets>& tables) {
  Octets seg;
  Bloc(&seg, "Sdec", Octets(sections.begin(), sections.end()));
  for (const Octets& t : tables) Bloc(&seg, "Ctab", t);
  Octets cseg;
  Bloc(&cseg, "CSEG", seg);
  Octets casm;
  Bloc(&casm, "CASM", cseg);
  return casm;
}

// Markers Intro A, Main A and Ending A a bar each (4/4 at 480), a bass track on channel 2
// and, with drums, a kit on channel 10 and one on channel 9 playing in Main A.
std::string Style(bool drums) {
  std::string c =
      "1, 0, Start_track\n"
      "1, 0, Time_signature, 4, 2, 24, 8\n"
      "1, 0, Tempo, 500000\n"
      "1, 0, Marker_t, \"Intro A\"\n"
      "1, 1920, Marker_t, \"Main A\"\n"
      "1, 3840, Marker_t, \"Ending A\"\n"
      "1, 5760, End_track\n"
      "2, 0, Start_track\n"
      "2, 0, Program_c, 1, 32\n"
      "2, 0, Note_on_c, 1, 49, 100\n"
      "2, 960, Note_off_c, 1, 49, 0\n"
      "2, 1920, Note_on_c, 1, 52, 100\n"
      "2, 2880, Note_off_c, 1, 52, 0\n"
      "2, 2880, Note_on_c, 1, 49, 100\n"
      "2, 3840, Note_off_c, 1, 49, 0\n"
      "2, 3840, Note_on_c, 1, 45, 100\n"
      "2, 5760, Note_off_c, 1, 45, 0\n"
      "2, 5760, End_track\n";
  if (drums)
    c += "3, 0, Start_track\n"
         "3, 1920, Note_on_c, 9, 36, 100\n"
         "3, 2400, Note_off_c, 9, 36, 0\n"
         "3, 2400, End_track\n"
         "4, 0, Start_track\n"
         "4, 1920, Note_on_c, 8, 42, 100\n"
         "4, 2400, Note_off_c, 8, 42, 0\n"
         "4, 2400, End_track\n";
  return c;
}

struct PlageVue {
  int first, last, key;
  bool operator==(const PlageVue&) const = default;
};

std::vector<PlageVue> PlagesVues(Handle list) {
  std::vector<PlageVue> r;
  for (int32_t i = 0; list != nullptr && i < NbPlages(list); ++i)
    r.push_back({PlagesDe(list)[i].first, PlagesDe(list)[i].last, PlagesDe(list)[i].key});
  return r;
}

}  // namespace

TEST_F(ImportMidi, StyleFilesBecomeAccompanimentPartsRhythmPatternsAndRanges) {
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 0;
  ReglagesGeneraux().MidiInstrumentsTranspositeurs = 0;
  Octets fichier = Csv(Style(false), 1, 2);
  const Octets casm = Casm("Main A,Main B", {Ctab(2, 0, 5)});
  Octets avecCasm = fichier;
  avecCasm.insert(avecCasm.end(), casm.begin(), casm.end());
  ASSERT_TRUE(Importe(avecCasm, "Pop.sty"));
  PartitionHandle s = Score();
  char son[256] = {};
  const std::string base = FindNearestSoundBaseEntry(3200, son) ? std::string(son) + "-" : "";
  auto nom = [&](const char* section) { return base.empty() ? std::string(section) + "-????" : base + section; };
  ASSERT_EQ(NbAccordeons(s), 3);
  std::vector<std::string> noms;
  std::vector<std::vector<int>> hauteurs;
  for (int16_t i = 0; i < 3; ++i) {
    ReglagesAccompagnement a{};
    ASSERT_TRUE(LitReglagesAccompagnement(s, i, &a));
    noms.push_back(a.name);
    EXPECT_EQ(a.mode, 3);
    std::vector<int> h;
    ASSERT_NE(a.pattern, nullptr);
    PorteeHandle p = a.pattern->staff;
    for (int32_t k = 0; p != nullptr && k < (*p)->eventCount; ++k)
      if (int pitch = reinterpret_cast<EvenementRecord*>(*(*p)->events)[k].pitch; pitch >= 0) h.push_back(pitch);
    hauteurs.push_back(h);
    LibereReglagesAccompagnement(&a);
  }
  EXPECT_EQ(noms, (std::vector<std::string>{nom("Intro A"), nom("Main A"), nom("Ending A")}));
  // Intro and ending keep their notes; Main A moves C sharp onto C and keeps E.
  EXPECT_EQ(hauteurs, (std::vector<std::vector<int>>{{49}, {52, 48}, {45}}));
  // Intro A at bar 0, Main A after it (the fills have no parts, so it is not placed twice),
  // Ending A after that; one chord cell a bar, nothing after, one empty staff.
  EXPECT_EQ(PlagesVues((*s)->rangeList0), (std::vector<PlageVue>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
  EXPECT_EQ((*s)->measureCount, 3);
  EXPECT_EQ((*s)->chordGridCount, 3);
  ASSERT_EQ((*s)->staffCount, 1);
  EXPECT_EQ((*(*s)->staves[0])->eventCount == 0 || NotesDe(s).empty(), true);
  EXPECT_TRUE(doc->fichier.IsAccompaniementsMatrixDisplayed && doc->fichier.IsChordGridDisplayed);

  // A "Ctab" entry of the section's segment for the bass channel with root D moves the map
  // down two semitones: E becomes D, C sharp B.
  const Octets casmD = Casm("Main A,Main B", {Ctab(2, 2, 5)});
  avecCasm = fichier;
  avecCasm.insert(avecCasm.end(), casmD.begin(), casmD.end());
  ASSERT_TRUE(Importe(avecCasm, "Pop.sty"));
  ReglagesAccompagnement a{};
  ASSERT_TRUE(LitReglagesAccompagnement(Score(), 1, &a));
  ASSERT_NE(a.pattern, nullptr);
  std::vector<int> h;
  for (int32_t k = 0; k < (*a.pattern->staff)->eventCount; ++k)
    if (int pitch = reinterpret_cast<EvenementRecord*>(*(*a.pattern->staff)->events)[k].pitch; pitch >= 0)
      h.push_back(pitch);
  LibereReglagesAccompagnement(&a);
  EXPECT_EQ(h, (std::vector<int>{50, 46}));

  // Without a "CASM" chunk the plain maps apply.
  ASSERT_TRUE(Importe(fichier, "Pop.sty"));
  EXPECT_EQ(NbAccordeons(Score()), 3);
}

TEST_F(ImportMidi, StyleDrumStavesGivePatternsSavedOnceTheFolderIsConfirmed) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  InitDossiersUtilisateur();
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 0;
  const Octets fichier = Csv(Style(true), 1, 4);
  ASSERT_TRUE(Importe(fichier, "Pop.sty"));
  PartitionHandle s = Score();
  ASSERT_EQ(NbRythmes(s), 2);
  EXPECT_STREQ(GetRythme(s, 0)->name, "Main A");
  EXPECT_STREQ(GetRythme(s, 1)->name, "Main A 1");
  // Both patterns lie beside the bass part of Main A.
  EXPECT_EQ(PlagesVues((*s)->rangeList1), (std::vector<PlageVue>{{1, 1, 0}, {1, 1, 1}}));

  char dossier[kIxelPathBufferSize] = {};
  PushPath("test");
  ASSERT_EQ(VaDossierRythmesUtilisateur(), noErr);
  GetCurrentFolderPath(dossier);
  PopPath("test");
  const std::string styles = std::string(dossier) + "/Yamaha/Pop";
  EXPECT_TRUE(fs::exists(styles + "/Main_A.vor"));
  EXPECT_TRUE(fs::exists(styles + "/Main_A_1.vor"));

  // The folder exists now: question 538 is asked once, a refusal stops the saving but not
  // the import.
  fs::remove(styles + "/Main_A.vor");
  fs::remove(styles + "/Main_A_1.vor");
  SetReponseConfirmation(false);
  ASSERT_TRUE(Importe(fichier, "Pop.sty"));
  EXPECT_EQ(GetDernierMessageConfirme(), 538);
  EXPECT_EQ(NbRythmes(Score()), 2);
  EXPECT_EQ((*Score())->playbackOptions[OptionRythmesActifs], 1);
  EXPECT_EQ((*Score())->playbackOptions[OptionAccompagnementsActifs], 1);
  EXPECT_FALSE(fs::exists(styles + "/Main_A.vor"));
  SetReponseConfirmation(true);
  utilisateur.Retire();
}

TEST(StyleMidi, NamesFromTheFileBecomeOnePathComponent) {
  using midifichier::NomFichierStyle;
  EXPECT_EQ(NomFichierStyle("Main A"), "Main_A");
  EXPECT_EQ(NomFichierStyle("../x/y"), ".._x_y");
  EXPECT_EQ(NomFichierStyle(".."), "");
  EXPECT_EQ(NomFichierStyle(""), "");
  EXPECT_EQ(NomFichierStyle("Fill(1)-~_.x"), "Fill(1)-~_.x");
}

TEST_F(ImportMidi, NotesFarOutInTimeStayWithinTheScoresTimeRange) {
  // At division 1 a quarter is 40320 score ticks: notes 30,000 and 60,000 quarters out
  // would take a staff's summed durations past 32 bits. The first is shortened to end at
  // the limit, the second is left out; the notes before stay as they were.
  const std::string body =
      "1, 0, Start_track\n"
      "1, 0, Note_on_c, 0, 60, 100\n"
      "1, 1, Note_off_c, 0, 60, 0\n"
      "1, 26000, Note_on_c, 0, 62, 100\n"
      "1, 30000, Note_off_c, 0, 62, 0\n"
      "1, 60000, Note_on_c, 0, 64, 100\n"
      "1, 60001, Note_off_c, 0, 64, 0\n"
      "1, 60001, End_track\n";
  ASSERT_TRUE(Importe(Csv(body, 0, 1, 1)));
  PartitionHandle s = Score();
  int premieres = 0, hors = 0;
  int64_t fin = 0;
  for (const NoteVue& n : NotesDe(s)) {
    if (n.pitch == 60 && n.start == 0 && n.duration == 40320) ++premieres;
    if (n.pitch == 64) ++hors;
    fin = std::max<int64_t>(fin, static_cast<int64_t>(n.start) + n.duration);
  }
  EXPECT_EQ(premieres, 1);
  EXPECT_EQ(hors, 0);
  EXPECT_LE(fin, INT32_MAX / 2);
  for (int16_t i = 0; i < (*s)->staffCount; ++i) EXPECT_GE(GetTempsFinPortee((*s)->staves[i], 0), 0);
}

namespace {
// The lines of track n of a midicsv text.
std::vector<std::string> Piste(const std::string& csv, int n) {
  std::vector<std::string> r;
  const std::string debut = std::to_string(n) + ", ";
  for (const std::string& l : Lignes(csv, ", ")) if (l.rfind(debut, 0) == 0) r.push_back(l);
  return r;
}
}  // namespace

// A selected staff with lyrics exported as a karaoke file: the global track, the karaoke
// track, the lyric track with the staff's syllables as text events (the first one opening its
// line), then the part tracks; as a plain MIDI file without a selected staff, no lyrics.
TEST_F(ImportMidi, KaraokeExportWritesTheKaraokeAndLyricTracksOfTheSelectedStaff) {
  const std::string body =
      "1, 0, Start_track\n"
      "1, 0, Tempo, 500000\n"
      "1, 0, End_track\n"
      "2, 0, Start_track\n"
      "2, 0, Program_c, 0, 0\n"
      "2, 0, Note_on_c, 0, 72, 100\n"
      "2, 0, Lyric_t, \"la \"\n"
      "2, 480, Note_off_c, 0, 72, 0\n"
      "2, 480, Note_on_c, 0, 74, 100\n"
      "2, 480, Lyric_t, \"li \"\n"
      "2, 960, Note_off_c, 0, 74, 0\n"
      "2, 960, Note_on_c, 0, 76, 100\n"
      "2, 960, Lyric_t, \"lo \"\n"
      "2, 1440, Note_off_c, 0, 76, 0\n"
      "2, 1440, End_track\n"
      "3, 0, Start_track\n"
      "3, 0, Program_c, 1, 32\n"
      "3, 0, Note_on_c, 1, 40, 80\n"
      "3, 1440, Note_off_c, 1, 40, 0\n"
      "3, 1440, End_track\n";
  ASSERT_TRUE(Importe(Csv(body, 1, 3)));
  PartitionHandle s = Score();
  std::snprintf(doc->title, sizeof doc->title, "Song");
  int16_t avecParoles = -1;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) {
    (*(*s)->staves[i])->selected = 0;
    if (NbBlocsTexteDeType((*s)->staves[i], BlocTexteParoles) > 0) avecParoles = i;
  }
  ASSERT_GE(avecParoles, 0) << "the lyrics went onto a note staff";
  const LigneTextePortee* ligne = GetSousRecordPortee((*s)->staves[avecParoles], BlocTexteParoles);
  ASSERT_NE(ligne, nullptr);
  EXPECT_EQ(ligne->style.size, 9);
  EXPECT_EQ(ligne->style.face, 0);
  // Both staves selected: the one with lyrics gives them.
  for (int16_t i = 0; i < (*s)->staffCount; ++i) (*(*s)->staves[i])->selected = 1;
  EXPECT_EQ(CountSelectedStaves(s), (*s)->staffCount);
  const std::string csv = ExporteCsv(dir, doc, 3);
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(Lignes(csv, "Header").at(0), "0, 0, Header, 1, 5, 192") << csv;
  EXPECT_EQ(Lignes(csv, "Title_t").at(0), "1, 0, Title_t, \"Song\"");
  EXPECT_EQ(Piste(csv, 2), (std::vector<std::string>{"2, 0, Start_track", "2, 0, Title_t, \"Vorlane Karaoke\"",
                                                           "2, 0, Text_t, \"@KMIDI KARAOKE FILE\"", "2, 0, Text_t, \"@V0100\"",
                                                           "2, 0, End_track"}));
  EXPECT_EQ(Piste(csv, 3), (std::vector<std::string>{"3, 0, Start_track", "3, 0, Title_t, \"Words\"",
                                                           "3, 0, Text_t, \"@LENGL\"", "3, 0, Text_t, \"@TSong\"",
                                                           "3, 0, Text_t, \"\\\\la\"", "3, 192, Text_t, \"li\"",
                                                           "3, 384, Text_t, \"lo\"", "3, 384, End_track"}));
  EXPECT_EQ(Lignes(csv, "Note_on_c").size(), 4u);
  EXPECT_EQ(Piste(csv, 4).size() + Piste(csv, 5).size() > 0, true);
  for (const std::string& l : Lignes(csv, "Note_on_c")) EXPECT_TRUE(l.rfind("4, ", 0) == 0 || l.rfind("5, ", 0) == 0) << l;

  // Kind 1 keeping lyrics: plain lyric events and no karaoke texts; no staff selected: none.
  ReglagesGeneraux().ConserveParoleMidi = 1;
  const std::string csv1 = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(csv1, "Lyric_t").size(), 3u) << csv1;
  EXPECT_TRUE(Lignes(csv1, "KARAOKE").empty());
  (*(*s)->staves[avecParoles])->selected = 0;
  const std::string sans = ExporteCsv(dir, doc, 1);
  EXPECT_TRUE(Lignes(sans, "Lyric_t").empty());
  EXPECT_EQ(Lignes(sans, "Header").at(0), "0, 0, Header, 1, 3, 192");
}

namespace {
int32_t gErreursInternes = 0;
}  // namespace

// A style opened from its file, as the load dispatcher opens it: its patterns are saved while
// the file is still open, and nothing of the stream it is read from breaks.
TEST_F(ImportMidi, AStyleReadFromItsOwnFileSavesItsPatterns) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  InitDossiersUtilisateur();
  ReglagesGeneraux().IsCreatePianoRollMidiImport = 0;
  const Octets fichier = Csv(Style(true), 1, 4);
  const std::string chemin = dir.Sub("Rock.sty");
  ASSERT_TRUE(testsupport::WriteFileText(chemin, std::string(fichier.begin(), fichier.end())));
  gErreursInternes = 0;
  EngineHooks h{};
  h.bigBadError = [](const char*, int32_t) { ++gErreursInternes; };
  InstallEngineHooks(h);
  std::snprintf(doc->path, sizeof doc->path, "%s", chemin.c_str());
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  EXPECT_TRUE(LitFichierMidi(doc, false, nullptr, false, false));
  CloseFile();
  RetablitEtatFlux(&garde);
  InstallEngineHooks(EngineHooks{});
  EXPECT_EQ(gErreursInternes, 0);
  char dossier[kIxelPathBufferSize] = {};
  PushPath("test");
  ASSERT_EQ(VaDossierRythmesUtilisateur(), noErr);
  GetCurrentFolderPath(dossier);
  PopPath("test");
  EXPECT_TRUE(fs::exists(std::string(dossier) + "/Yamaha/Rock/Main_A.vor"));
  EXPECT_EQ(NbRythmes(Score()), 2);
  utilisateur.Retire();
}

// The export plays the score offline: a tempo change lands at its played time in the global
// track, the channel set-up the back end sends reaches the part tracks, and a document whose
// scores play one after the other gives every score's tracks, the second after the first.
TEST_F(ImportMidi, TheExportCapturesTheOfflinePlayOfEveryChainedScore) {
  const std::string corps =
      "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 960, Tempo, 400000\n1, 960, End_track\n"
      "2, 0, Start_track\n2, 0, Program_c, 0, 5\n"
      "2, 0, Note_on_c, 0, 60, 100\n2, 480, Note_off_c, 0, 60, 0\n"
      "2, 1440, Note_on_c, 0, 62, 100\n2, 1920, Note_off_c, 0, 62, 0\n2, 1920, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  const std::string csv = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(csv, "Tempo"), (std::vector<std::string>{"1, 0, Tempo, 500000", "1, 384, Tempo, 400000"})) << csv;
  EXPECT_EQ(Lignes(csv, "Program_c"), (std::vector<std::string>{"2, 0, Program_c, 0, 5"}));
  // The bend range the back end sets before the first note.
  EXPECT_EQ(Lignes(csv, "Control_c, 0, 6, 24").size(), 1u) << csv;
  std::vector<std::string> notes;
  for (const std::string& l : Lignes(csv, "Note_on_c")) notes.push_back(l);
  EXPECT_EQ(notes, (std::vector<std::string>{"2, 0, Note_on_c, 0, 60, 100", "2, 576, Note_on_c, 0, 62, 100"}));

  // A second score in the document, chained by the play option: twice the tracks.
  PartitionHandle premiere = Score();
  PartitionHandle seconde = NouvellePartition(doc);
  ASSERT_NE(seconde, nullptr);
  // The copy brings the first score's instruments in place of the new score's own.
  IxelDisposePtr(reinterpret_cast<Ptr>((*seconde)->instruments));
  (*seconde)->instruments = nullptr;
  (*seconde)->instrumentCount = 0;
  ASSERT_TRUE(CopieContenuPartition(premiere, seconde, ContenuTout));
  doc->currentScore = premiere;
  (*premiere)->playbackOptions[OptionModePlageLecture] = 2;
  const std::string deux = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(deux, "Header").at(0), "0, 0, Header, 1, 4, 192") << deux;
  std::vector<int> debuts;
  for (const std::string& l : Lignes(deux, "Note_on_c")) debuts.push_back(std::stoi(l.substr(l.find(", ") + 2)));
  ASSERT_EQ(debuts.size(), 4u) << deux;
  EXPECT_EQ(debuts[0], 0);
  EXPECT_EQ(debuts[1], 576);
  // The second score starts where the first ended (its four bars of 4/4).
  EXPECT_EQ(debuts[2], 768);
  EXPECT_EQ(debuts[3] - debuts[2], 576);
  EXPECT_EQ((*premiere)->playbackOptions[OptionModePlageLecture], 2) << "the play option came back";
  EXPECT_EQ(doc->currentScore, premiere);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
}

// Kind 4 writes meta 0x11 before each note with the note's string and the code of its first
// coded mark; no other kind writes it.
TEST_F(ImportMidi, TablatureKindWritesEachNotesStringAndEffect) {
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  PorteeHandle piano = (*Score())->staves[0];
  ASSERT_GE(AjouteMarqueEvenement(piano, 0, 11, 0, 0, 0, false), 0);
  const std::string csv = ExporteCsv(dir, doc, 4);
  std::vector<std::string> metas;
  for (const std::string& l : Lignes(csv, "Unknown_meta_event, 17")) metas.push_back(l);
  EXPECT_EQ(metas, (std::vector<std::string>{"2, 0, Unknown_meta_event, 17, 2, 255, 13",
                                              "2, 192, Unknown_meta_event, 17, 1, 255",
                                              "3, 0, Unknown_meta_event, 17, 1, 255"}))
      << csv;
  EXPECT_TRUE(Lignes(ExporteCsv(dir, doc, 1), "Unknown_meta_event").empty());
}

// A tablature track (meta 0x10 tuning, meta 0x11 before each note) read and written as kind 4:
// every note keeps its string and the effect of its code; codes read only come back as the
// code of the kind they read as, and a string beyond the tuning gives none, so the tablature's
// fingering puts that note on the first string that plays it (60 on the B string).
TEST_F(ImportMidi, TablatureMetasRoundTripStringsAndEffects) {
  // code given, code written back
  const std::vector<std::pair<int, int>> codes = {{1, 1},   {2, 2},   {3, 3},   {4, 4},   {7, 7},   {8, 8},
                                                  {9, 9},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {16, 16},
                                                  {17, 17}, {19, 19}, {20, 20}, {21, 21}, {22, 22}, {14, 13},
                                                  {15, -1}, {18, 17}, {24, 9},  {25, 10}, {26, 11}};
  std::string corps = "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n2, 0, Start_track\n"
                      "2, 0, Unknown_meta_event, 16, 8, 0, 0, 64, 59, 55, 50, 45, 40\n";
  int t = 0;
  for (size_t k = 0; k < codes.size(); ++k, t += 480) {
    const int corde = static_cast<int>(k % 6);
    corps += "2, " + std::to_string(t) + ", Unknown_meta_event, 17, 2, " + std::to_string(corde) + ", " +
             std::to_string(codes[k].first) + "\n";
    corps += "2, " + std::to_string(t) + ", Note_on_c, 0, " + std::to_string(64 - 5 * corde + 2) + ", 90\n";
    corps += "2, " + std::to_string(t + 480) + ", Note_off_c, 0, " + std::to_string(64 - 5 * corde + 2) + ", 0\n";
  }
  // A string past the tuning: the note gets none.
  corps += "2, " + std::to_string(t) + ", Unknown_meta_event, 17, 1, 9\n2, " + std::to_string(t) +
           ", Note_on_c, 0, 60, 90\n2, " + std::to_string(t + 480) + ", Note_off_c, 0, 60, 0\n2, " +
           std::to_string(t + 480) + ", End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  ASSERT_EQ((*Score())->staffCount, 1);
  PorteeHandle tab = (*Score())->staves[0];
  EXPECT_EQ((*tab)->kind, TypePorteeTablature);
  const std::string csv = ExporteCsv(dir, doc, 4);
  EXPECT_EQ(Lignes(csv, "Unknown_meta_event, 16").size(), 1u) << csv;
  std::vector<std::string> attendu, lu;
  t = 0;
  for (size_t k = 0; k < codes.size(); ++k, t += 192) {
    const std::string debut = "2, " + std::to_string(t) + ", Unknown_meta_event, 17, ";
    attendu.push_back(codes[k].second < 0 ? debut + "1, " + std::to_string(k % 6)
                                          : debut + "2, " + std::to_string(k % 6) + ", " + std::to_string(codes[k].second));
  }
  attendu.push_back("2, " + std::to_string(t) + ", Unknown_meta_event, 17, 1, 1");
  for (const std::string& l : Lignes(csv, "Unknown_meta_event, 17")) lu.push_back(l);
  EXPECT_EQ(lu, attendu) << csv;
}

// The interactive import takes the three text fields as the document's title and header
// texts (the file name without extension when there is no title); the export writes them
// back in the global track, and a karaoke file also as its "@T" texts.
TEST_F(ImportMidi, TheTextFieldsBecomeTheDocumentsTitlesAndComeBackInTheExport) {
  const std::string corps =
      "1, 0, Start_track\n1, 0, Title_t, \"Song\"\n1, 0, Copyright_t, \"Anna\"\n1, 0, Text_t, \"Live\"\n"
      "1, 0, Tempo, 500000\n1, 0, Program_c, 0, 0\n1, 0, Note_on_c, 0, 60, 100\n1, 480, Note_off_c, 0, 60, 0\n"
      "1, 480, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 0, 1), "song.mid", true));
  EXPECT_STREQ(doc->title, "Song");
  EXPECT_STREQ(doc->fichier.titles[1].text, "Anna");
  EXPECT_STREQ(doc->fichier.titles[2].text, "Live");
  const std::string csv = ExporteCsv(dir, doc, 1);
  EXPECT_EQ(Lignes(csv, "1, 0, Title_t").size(), 1u) << csv;
  EXPECT_EQ(Lignes(csv, "Copyright_t"), (std::vector<std::string>{"1, 0, Copyright_t, \"Anna\""})) << csv;
  EXPECT_EQ(Lignes(csv, "1, 0, Text_t"), (std::vector<std::string>{"1, 0, Text_t, \"Live\""})) << csv;

  // No title: the file's name.
  const std::string sans =
      "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 100\n1, 480, Note_off_c, 0, 60, 0\n1, 480, End_track\n";
  ASSERT_TRUE(Importe(Csv(sans, 0, 1), "My tune.mid", true));
  EXPECT_STREQ(doc->title, "My tune");
}

// A play start that is refused fails the export, and the MIDI output's hooks are its own again.
TEST_F(ImportMidi, ARefusedPlayStartFailsTheExportAndGivesTheOutputBack) {
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  const CrochetsSortieMidi avant = GetCrochetsSortieMidi();
  SetDemarrageLectureReussit(false);
  EXPECT_FALSE(ExporteVers(dir.Sub("refused.mid"), doc, 1));
  SetDemarrageLectureReussit(true);
  EXPECT_EQ(GetCrochetsSortieMidi().message, avant.message);
  EXPECT_EQ(GetCrochetsSortieMidi().ouverture, avant.ouverture);
  EXPECT_EQ(GetCrochetsSortieMidi().note, avant.note);
  EXPECT_FALSE(ExporteCsv(dir, doc, 1).empty());
}

// The ports play the export at their export defaults (no MIDI clock, the settings blocks
// reset), and both come back as they were, whatever the outcome.
TEST_F(ImportMidi, TheExportPlaysThroughPortsAtTheirDefaultsAndGivesTheirSettingsBack) {
  struct Blocs {
    uint8_t octets[3];
    int reinitialisations;
  };
  static Blocs blocs;
  blocs = Blocs{{7, 8, 9}, 0};
  RappelsPreferences r{};
  r.copieReglagesPorts = [](void* sortie, int32_t taille) -> int32_t {
    if (sortie != nullptr && taille >= 3) std::memcpy(sortie, blocs.octets, 3);
    return 3;
  };
  r.retablitReglagesPorts = [](const void* entree, int32_t taille) {
    if (taille == 3) std::memcpy(blocs.octets, entree, 3);
  };
  r.reinitialiseFiltresPorts = [] {
    std::memset(blocs.octets, 1, 3);
    ++blocs.reinitialisations;
  };
  InstalleRappelsPreferences(r);
  ASSERT_TRUE(Importe(Csv(kDeuxPistes, 1, 3)));
  SetHorlogeMidiPort(0, true);
  for (const bool demarre : {true, false}) {
    SetDemarrageLectureReussit(demarre);
    const int avant = blocs.reinitialisations;
    const std::string csv = ExporteCsv(dir, doc, 1);
    EXPECT_EQ(csv.empty(), !demarre);
    EXPECT_EQ(blocs.reinitialisations, avant + 1);
    EXPECT_EQ(std::vector<uint8_t>(blocs.octets, blocs.octets + 3), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_TRUE(GetHorlogeMidiPort(0));
  }
  SetDemarrageLectureReussit(true);
  SetHorlogeMidiPort(0, false);
  InstalleRappelsPreferences(RappelsPreferences{});
}
// An interactive import asks which staff takes a lyric track (dialog 1083): the row chosen
// gets the lyrics; Cancel leaves them off every note staff.
TEST_F(ImportMidi, AnInteractiveImportAsksWhichStaffTakesTheLyrics) {
  RessourcesApplication res;
  ReglagesGeneraux().MIDIImportConserveNomPortee = 1;
  const std::string c = std::string(kDeuxPistes) +
                        "4, 0, Start_track\n"
                        "4, 0, Lyric_t, \"la\"\n"
                        "4, 480, Lyric_t, \"li\"\n"
                        "4, 960, Lyric_t, \"lo\"\n"
                        "4, 960, End_track\n";
  auto Paroles = [&]() {
    std::vector<std::string> noms;
    for (int16_t i = 0; i < (*Score())->staffCount; ++i) {
      PorteeHandle st = (*Score())->staves[i];
      if ((*st)->kind == TypePorteeNotation && NbBlocsTexteDeType(st, BlocTexteParoles) > 0) noms.push_back((*st)->name);
    }
    return noms;
  };
  std::vector<std::string> lignes;
  testsupport::ScriptDialogue choix;
  choix.pas = {{1, [&](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 3, &r);
    ListHandle l = ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)});
    ASSERT_NE(l, nullptr);
    for (int16_t i = 0; i < (*l)->dataBounds.bottom; ++i) {
      char t[256] = "";
      int16_t n = sizeof t - 1;
      LGetCell(t, &n, PackCell(Cell{i, 0}), l);
      lignes.emplace_back(t, static_cast<size_t>(std::max<int16_t>(n, 0)));
      if (lignes.back().rfind("Bass", 0) == 0) SetListeSelection(l, i);
    }
  }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &choix);
  ASSERT_TRUE(Importe(Csv(c, 1, 4), "song.mid", true));
  EXPECT_EQ(lignes.size(), 2u);
  EXPECT_EQ(Paroles(), std::vector<std::string>{"Bass"});
  testsupport::ScriptDialogue annule;
  annule.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  ASSERT_TRUE(Importe(Csv(c, 1, 4), "song.mid", true));
  EXPECT_TRUE(Paroles().empty());
  EXPECT_EQ(annule.pos, 1u) << "the dialog was shown";
  SetDialogScript(nullptr, nullptr);
}

// The staves made for the tempo track and the lyrics leave instruments without a channel:
// they go out of service, so the export's channel pass keeps the file's channels and leaves
// the document unchanged.
TEST_F(ImportMidi, InstrumentsWithoutAChannelLeaveServiceAndTheExportKeepsTheChannels) {
  std::string c = kDeuxPistes;
  c.replace(c.find("2, 480, Note_off_c"), 0, "2, 0, Lyric_t, \"la\"\n");
  c.replace(c.find("2, 960, Note_on_c"), 0, "2, 480, Lyric_t, \"li\"\n");
  ASSERT_TRUE(Importe(Csv(c, 1, 3), "song.mid", true));
  int16_t enService = 0;
  for (int16_t i = 0; i < (*Score())->instrumentCount; ++i) {
    const InstrumentRecord& r = (*Score())->instruments[i];
    if (!r.enService) continue;
    ++enService;
    EXPECT_GE(r.canal, 0) << i;
    EXPECT_LE(r.canal, 15) << i;
  }
  EXPECT_EQ(enService, 2);
  EngineHooks marque{};
  marque.activeDocument = [](DocumentPartition* d, PorteeHandle) {
    if (d != nullptr) d->modified = 1;
  };
  InstallEngineHooks(marque);
  ReglagesGeneraux().ResoudConflitsMidi = 1;
  doc->modified = 0;
  std::vector<std::string> canaux;
  for (const std::string& l : Lignes(ExporteCsv(dir, doc, 1), "Note_on_c")) canaux.push_back(l.substr(l.find("Note_on_c, ") + 11, 1));
  InstallEngineHooks(EngineHooks{});
  std::sort(canaux.begin(), canaux.end());
  canaux.erase(std::unique(canaux.begin(), canaux.end()), canaux.end());
  EXPECT_EQ(canaux, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(doc->modified, 0) << "the export marked the document changed";
}

namespace {

// A recording buffer as the recorder writes it: the 22 header bytes (division 192), then the
// events with their variable-length deltas, and no End-of-Track.
Octets TamponEnregistre(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& evenements) {
  Octets b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  for (const auto& [delta, octets] : evenements) {
    uint8_t v[5];
    const int32_t n = EncodeNombreVariable(static_cast<int32_t>(delta), v);
    b.insert(b.end(), v, v + n);
    b.insert(b.end(), octets.begin(), octets.end());
  }
  const uint32_t l = static_cast<uint32_t>(b.size() - 22);
  for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<uint8_t>(l >> (24 - 8 * i));
  return b;
}

TEST_F(ImportMidi, ARecordedStreamGoesToTheSelectedStaffFromWhereTheRecordingStarted) {
  PorteeHandle a = CreePorteeAvecClef(Score(), TypePorteeNotation, 1, false);
  PorteeHandle b = CreePorteeAvecClef(Score(), TypePorteeNotation, 1, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  (*Score())->firstSelectedStaff = (*Score())->lastSelectedStaff = 1;
  // 192 ticks a quarter: C then D (a quarter each, the D played late by a 32nd) and an E still
  // held when the recording stopped, which ends with the last event; a velocity-0 note-on ends
  // a note like a note-off.
  const Octets t = TamponEnregistre({{0, {0x90, 60, 100}},
                                     {192, {0x80, 60, 64}},
                                     {24, {0x90, 62, 90}},
                                     {192, {0x90, 62, 0}},
                                     {0, {0x90, 64, 80}},
                                     {96, {0xB0, 64, 0}}});
  ASSERT_TRUE(ImporteEnregistrementMidi(Score(), t.data(), t.size(), 4 * 40320));
  const std::vector<NoteVue> notes = NotesDe(Score());
  const std::vector<NoteVue> attendu = {{1, 60, 4 * 40320, 40320},
                                        {1, 62, 4 * 40320 + 45360, 40320},
                                        {1, 64, 4 * 40320 + 85680, 20160}};
  EXPECT_EQ(notes, attendu);
  std::vector<int> velocites;
  auto* e = reinterpret_cast<EvenementRecord*>(*(*b)->events);
  for (int32_t k = 0; k < (*b)->eventCount; ++k)
    if (e[k].pitch >= 0) velocites.push_back(e[k].velocity);
  EXPECT_EQ(velocites, (std::vector<int>{100, 90, 80}));
  EXPECT_EQ((*a)->events == nullptr ? 0 : (*a)->eventCount, 0) << "the unselected staff stays empty";
}

TEST_F(ImportMidi, ARecordingWithoutNotesChangesNothingAndOneIntoAnEmptyScoreMakesItsStaff) {
  const Octets vide = TamponEnregistre({{10, {0xB0, 64, 127}}, {10, {0xC0, 5}}});
  EXPECT_FALSE(ImporteEnregistrementMidi(Score(), vide.data(), vide.size(), 0));
  EXPECT_EQ((*Score())->staffCount, 0);
  const Octets coupe = {'M', 'T', 'h', 'd', 0, 0};
  EXPECT_FALSE(ImporteEnregistrementMidi(Score(), coupe.data(), coupe.size(), 0));
  EXPECT_FALSE(ImporteEnregistrementMidi(Score(), nullptr, 0, 0));

  const Octets t = TamponEnregistre({{0, {0x91, 67, 70}}, {96, {0x81, 67, 0}}});
  ASSERT_TRUE(ImporteEnregistrementMidi(Score(), t.data(), t.size(), -500));
  ASSERT_EQ((*Score())->staffCount, 1);
  const std::vector<NoteVue> attendu = {{0, 67, 0, 20160}};
  EXPECT_EQ(NotesDe(Score()), attendu);
  PorteeHandle s = (*Score())->staves[0];
  EXPECT_GE((*s)->instrumentIndex, 0);
}

}  // namespace
// Automatic beaming covers the whole imported score, not only the selection a new score
// starts with (its first bar): every bar of eighths is beamed as the first one is.
TEST_F(ImportMidi, EveryBarOfTheImportIsBeamed) {
  std::string piste = "1, 0, Start_track\n1, 0, Time_signature, 4, 2, 24, 8\n1, 0, End_track\n2, 0, Start_track\n";
  for (int k = 0; k < 24; ++k) {
    const std::string on = std::to_string(k * 240), off = std::to_string(k * 240 + 240);
    piste += "2, " + on + ", Note_on_c, 0, " + std::to_string(60 + k % 8) + ", 90\n";
    piste += "2, " + off + ", Note_off_c, 0, " + std::to_string(60 + k % 8) + ", 0\n";
  }
  piste += "2, 5760, End_track\n";
  ASSERT_TRUE(Importe(Csv(piste, 1, 2)));
  PorteeHandle s = (*Score())->staves[0];
  std::vector<std::string> mesures(3);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    if (ev[i].pitch < 0) continue;
    const int32_t m = GetDebutEvenement(s, i) / (4 * 40320);
    ASSERT_LT(m, 3);
    mesures[m] += (ev[i].flags & EvtLigature) ? 'b' : '-';
  }
  EXPECT_NE(mesures[0].find('b'), std::string::npos) << mesures[0];
  EXPECT_EQ(mesures[1], mesures[0]);
  EXPECT_EQ(mesures[2], mesures[0]);
}

// The piano split at the end of an import frees the staff it splits: both hands it leaves at
// its place take the import order key of a split staff.
TEST_F(ImportMidi, APianoSplitAtTheImportMarksBothHands) {
  std::string piste = "1, 0, Start_track\n1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
  for (int k = 0; k < 8; ++k) {
    const int p = k % 2 == 0 ? 84 : 43;
    piste += "2, " + std::to_string(k * 480) + ", Note_on_c, 0, " + std::to_string(p) + ", 90\n";
    piste += "2, " + std::to_string(k * 480 + 480) + ", Note_off_c, 0, " + std::to_string(p) + ", 0\n";
  }
  piste += "2, 3840, End_track\n";
  const Octets b = Csv(piste, 1, 2);
  std::snprintf(doc->path, sizeof doc->path, "%s/%s", dir.path.c_str(), "piano.mid");
  OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
  const bool ok = LitFichierMidi(doc, false, nullptr, true, false);
  RestaureFlux();
  ASSERT_TRUE(ok);
  ASSERT_EQ((*Score())->staffCount, 2);
  for (int16_t i = 0; i < 2; ++i) EXPECT_EQ((*(*Score())->staves[i])->cleImport, -1) << i;
}

namespace {

// The notes of an exported file: key, start, end and velocity of each note-on, read by midicsv.
struct NoteCsv {
  int key, debut, fin, velocite;
  bool operator==(const NoteCsv&) const = default;
};

std::vector<NoteCsv> NotesCsv(const std::string& csv, int* notesOn) {
  std::vector<NoteCsv> r;
  *notesOn = 0;
  for (const std::string& l : Lignes(csv, "Note_")) {
    int piste = 0, t = 0, canal = 0, key = 0, vel = 0;
    char type[16] = {};
    if (std::sscanf(l.c_str(), "%d, %d, %15[^,], %d, %d, %d", &piste, &t, type, &canal, &key, &vel) != 6) continue;
    const bool on = std::strcmp(type, "Note_on_c") == 0 && vel > 0;
    if (on) {
      ++*notesOn;
      r.push_back({key, t, -1, vel});
      continue;
    }
    for (NoteCsv& n : r)
      if (n.key == key && n.fin < 0) {
        n.fin = t;
        break;
      }
  }
  return r;
}

// Single notes and chord notes under the dynamics the import made of their velocities, and a
// note tied over the bar line.
TEST_F(ImportMidi, ExportedNotesKeepTheirVelocitiesATieSoundsOnceAndTheTrackEndsAfterTheMusic) {
  std::string corps =
      "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 4, 2, 24, 8\n1, 0, End_track\n"
      "2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
  const int velocites[] = {40, 80, 100, 120};
  for (int k = 0; k < 4; ++k) {
    corps += "2, " + std::to_string(k * 480) + ", Note_on_c, 0, 60, " + std::to_string(velocites[k]) + "\n";
    corps += "2, " + std::to_string(k * 480 + 480) + ", Note_off_c, 0, 60, 0\n";
  }
  corps +=
      "2, 1920, Note_on_c, 0, 60, 80\n2, 1920, Note_on_c, 0, 64, 80\n2, 2400, Note_off_c, 0, 60, 0\n"
      "2, 2400, Note_off_c, 0, 64, 0\n"
      "2, 2400, Note_on_c, 0, 62, 90\n2, 2880, Note_off_c, 0, 62, 0\n"
      "2, 3360, Note_on_c, 0, 67, 100\n2, 3840, Note_off_c, 0, 67, 0\n"
      "2, 3840, Note_on_c, 0, 67, 100\n2, 4800, Note_off_c, 0, 67, 0\n2, 5760, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  PorteeHandle s = (*Score())->staves[0];
  ASSERT_GT(NbNuances(s), 0) << "the import made no dynamics of the velocities";
  // The G of beat 4 tied to the G of bar 3.
  const auto* e = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
  std::vector<int32_t> sol;
  for (int32_t k = 0; k < (*s)->eventCount; ++k)
    if (e[k].pitch == 67) sol.push_back(k);
  ASSERT_EQ(sol.size(), 2u);
  ASSERT_TRUE(RelieSymboles(s, sol[0], s, sol[1], JeuLiaisons));
  GetObjetSymbole(s, sol[0])->liaison.typeLien = 2;

  const std::string csv = ExporteCsv(dir, doc, 1);
  ASSERT_FALSE(csv.empty());
  int notesOn = 0;
  // 192 to the quarter.
  const std::vector<NoteCsv> attendu = {{60, 0, 192, 40},    {60, 192, 384, 80},  {60, 384, 576, 100},
                                        {60, 576, 768, 120},  {64, 768, 960, 80},  {60, 768, 960, 80},
                                        {62, 960, 1152, 90},  {67, 1344, 1920, 100}};
  std::vector<NoteCsv> notes = NotesCsv(csv, &notesOn);
  auto ordre = [](const NoteCsv& a, const NoteCsv& b) { return std::tie(a.debut, a.key) < std::tie(b.debut, b.key); };
  std::vector<NoteCsv> trie = attendu;
  std::sort(trie.begin(), trie.end(), ordre);
  std::sort(notes.begin(), notes.end(), ordre);
  ASSERT_EQ(notes.size(), trie.size()) << csv;
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(std::tie(notes[i].key, notes[i].debut, notes[i].fin), std::tie(trie[i].key, trie[i].debut, trie[i].fin)) << i << csv;
    // Under a level above 100 % not every velocity has a stored value that plays it exactly.
    if (notes[i].debut < 960) {
      EXPECT_EQ(notes[i].velocite, trie[i].velocite) << i << csv;
    } else {
      EXPECT_NEAR(notes[i].velocite, trie[i].velocite, 1) << i << csv;
    }
  }
  EXPECT_EQ(notesOn, 8) << "the tied G is struck once\n" << csv;
  // No all-notes-off nor all-sound-off: the part track ends at the end of the music, after the
  // last note-off.
  EXPECT_TRUE(Lignes(csv, ", 123, ").empty() && Lignes(csv, ", 120, ").empty()) << csv;
  EXPECT_EQ(Lignes(csv, "2, ").back(), "2, 2304, End_track") << csv;

  // Played live through the MIDI back end, the tie sounds once as well.
  std::vector<int32_t> ons, offs;
  for (const testsupport::MessageCapture& m : JoueEnDirect()) {
    if (m.octets.size() != 3 || m.octets[1] != 67) continue;
    if ((m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) ons.push_back(m.ms);
    if ((m.octets[0] & 0xF0) == 0x80 || ((m.octets[0] & 0xF0) == 0x90 && m.octets[2] == 0)) offs.push_back(m.ms);
  }
  ASSERT_EQ(ons.size(), 1u);
  ASSERT_EQ(offs.size(), 1u);
  // Beat 4 of bar 2 to beat 3 of bar 3 at 120 a minute, within a step.
  EXPECT_NEAR(ons[0], 3500, 10);
  EXPECT_NEAR(offs[0], 5000, 10);
}

// A 30-note cluster on one channel: the file gets every note, the live output its 24 slots.
TEST_F(ImportMidi, TheExportWritesEveryNoteOfAChannelWhereTheLiveOutputKeepsTwentyFour) {
  std::string corps = "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n2, 0, Start_track\n";
  for (int k = 40; k < 70; ++k) corps += "2, 0, Note_on_c, 0, " + std::to_string(k) + ", 90\n";
  for (int k = 40; k < 70; ++k) corps += "2, 1920, Note_off_c, 0, " + std::to_string(k) + ", 0\n";
  corps += "2, 1920, End_track\n";
  ASSERT_TRUE(Importe(Csv(corps, 1, 2)));
  int notesOn = 0;
  const std::vector<NoteCsv> notes = NotesCsv(ExporteCsv(dir, doc, 1), &notesOn);
  EXPECT_EQ(notesOn, 30);
  for (const NoteCsv& n : notes) EXPECT_EQ(n.fin, 768) << n.key;

  int live = 0;
  for (const testsupport::MessageCapture& m : JoueEnDirect())
    live += m.octets.size() == 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0 ? 1 : 0;
  EXPECT_EQ(live, 24);
}

}  // namespace
