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
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/devices/Devices.h"
#include "engine/editing/Editing.h"
#include "engine/score/Observateurs.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/Hooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Layout.h"
#include "engine/layout/Vues.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Score.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/Stream.h"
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
#include "support/TestEnvironment.h"
#include "engine/chords/Chords.h"
#include "engine/paths/Paths.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/samples/Samples.h"
#include "toolkit/folders/IxelFolders.h"
#include <filesystem>
#include "toolkit/memory/IxelMemory.h"
#include "formats/midi/ImportMidiFixture.h"

namespace {

using namespace importmidi;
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

// The MIDI seeds of the fuzz corpus begin with the selector byte of their extension (low
// two bits: mid 0, kar 1, sty 2), then the file itself.
TEST(MidiFileCorpus, EachSeedCarriesItsSelectorBeforeTheHeader) {
  const std::filesystem::path dir = testsupport::SourceDir() + "/tests/corpus/midi_file";
  int32_t vus = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    const int selector = ext == ".mid" ? 0 : ext == ".kar" ? 1 : ext == ".sty" ? 2 : -1;
    if (selector < 0) continue;
    std::ifstream f(e.path(), std::ios::binary);
    char head[5] = {};
    f.read(head, 5);
    EXPECT_EQ(head[0] & 7, selector) << e.path().filename();
    EXPECT_EQ(std::string(head + 1, 4), "MThd") << e.path().filename();
    ++vus;
  }
  EXPECT_GT(vus, 0);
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

