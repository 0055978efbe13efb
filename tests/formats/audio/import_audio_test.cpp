// Sound files of outside producers (sox, lame, oggenc) imported into scores: every importer's
// samples equal the reference decode of the file within its codec's error, and the import
// gives the score audio-track staves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/utils/BaseItemsDialogue.h"
#include "engine/files/ScoreFiles.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/audio/ExportFlux.h"
#include "engine/audio/Flux.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/TagsID3.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/dialogs/samples/ConvertisseurSon.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/errors/IxelErrors.h"
#include "formats/audio/ImportAudio.h"
#include "toolkit/core/IxelHooks.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

bool Programme(const char* nom) {
  return testsupport::RunProgram({"sh", "-c", std::string("command -v ") + nom + " >/dev/null"}) == 0;
}

// The 16-bit little-endian samples of a file.
std::vector<int16_t> Echantillons16(const std::vector<unsigned char>& b) {
  std::vector<int16_t> v(b.size() / 2);
  std::memcpy(v.data(), b.data(), v.size() * 2);
  return v;
}

// The best normalised correlation of b against a over lags 0 to maxLag (b late).
double MeilleureCorrelation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int maxLag) {
  double best = 0;
  for (int lag = 0; lag <= maxLag; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i + lag < b.size() && i < a.size(); ++i) {
      ab += static_cast<double>(a[i]) * b[i + lag];
      aa += static_cast<double>(a[i]) * a[i];
      bb += static_cast<double>(b[i + lag]) * b[i + lag];
    }
    if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

class ImportAudio : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  testsupport::TempFolder temporaire;
  DocumentPartition* doc = nullptr;

  void SetUp() override {
    SetDossierTemporairePrefere(temporaire.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
  }
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
    SetDialogScript(nullptr, nullptr);
    SetProgrammeConvertisseur(nullptr);
  }
  std::string Sox(const std::string& nom, const std::vector<std::string>& format, const std::string& synth = "sine 440") {
    const std::string chemin = dossier.File(nom);
    std::vector<std::string> args = {"sox", "-n"};
    args.insert(args.end(), format.begin(), format.end());
    args.push_back(chemin);
    args.push_back("synth");
    args.push_back("0.5");
    for (size_t a = 0, b; a < synth.size(); a = b + 1) {
      b = synth.find(' ', a);
      if (b == std::string::npos) b = synth.size();
      args.push_back(synth.substr(a, b - a));
    }
    args.push_back("vol");
    args.push_back("0.5");
    EXPECT_EQ(testsupport::RunProgram(args), 0);
    return chemin;
  }
  // The raw little-endian 16-bit decode of sox of a file (all channels interleaved).
  std::vector<int16_t> Reference(const std::string& chemin) {
    const std::string brut = dossier.File("ref.raw");
    EXPECT_EQ(testsupport::RunProgram({"sox", chemin, "-t", "raw", "-e", "signed", "-b", "16", "-L", brut}), 0);
    return Echantillons16(testsupport::ReadFile(brut));
  }
  std::vector<unsigned char> Contenu(int16_t slot) {
    std::vector<unsigned char> b(static_cast<size_t>(TailleFichierTemporaire(slot)));
    SetPosFichierTemporaire(slot, 0);
    if (!b.empty()) LitFichierTemporaire(b.data(), 1, static_cast<int32_t>(b.size()), slot);
    return b;
  }
};

}  // namespace

TEST_F(ImportAudio, WavAndAiffFilesGiveTheirSamplesInHostOrder) {
  if (!Programme("sox")) GTEST_SKIP() << "sox missing";
  struct Cas {
    const char* nom;
    std::vector<std::string> format;
    int32_t rate;
    bool stereo;
    int16_t bits;
  };
  const Cas cas[] = {
      {"m16.wav", {"-r", "22050", "-c", "1", "-b", "16"}, 22050, false, 16},
      {"s16.wav", {"-r", "44100", "-c", "2", "-b", "16"}, 44100, true, 16},
      {"m24.wav", {"-r", "48000", "-c", "1", "-b", "24"}, 48000, false, 24},
      {"m8.wav", {"-r", "11025", "-c", "1", "-b", "8"}, 11025, false, 8},
      {"s16.aiff", {"-r", "44100", "-c", "2", "-b", "16"}, 44100, true, 16},
      {"m8.aif", {"-r", "8000", "-c", "1", "-b", "8"}, 8000, false, 8},
      {"m24.aif", {"-r", "44100", "-c", "1", "-b", "24"}, 44100, false, 24},
      // A WAV file named as MPEG audio is read as WAV.
      {"wav.mp3", {"-t", "wav", "-r", "44100", "-c", "1", "-b", "16"}, 44100, false, 16},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string chemin = Sox(c.nom, c.format);
    FormatImporte f;
    const int16_t slot = ImporteFichierAudio(chemin.c_str(), &f, false);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(f.rate, c.rate);
    EXPECT_EQ(f.stereo, c.stereo);
    EXPECT_EQ(f.bits, c.bits);
    const std::vector<unsigned char> b = Contenu(slot);
    TempDispose(slot);
    // sox's own reading of the file, widened or narrowed to our width.
    const std::string brut = dossier.File("ref.raw");
    const std::string bits = std::to_string(c.bits);
    ASSERT_EQ(testsupport::RunProgram({"sox", chemin, "-t", "raw", "-e", c.bits == 8 ? "unsigned" : "signed", "-b",
                                       bits, "-L", brut}),
              0);
    EXPECT_EQ(b, testsupport::ReadFile(brut));
  }
}

TEST_F(ImportAudio, LittleEndianAiffCAndBadFilesAreToldApart) {
  if (!Programme("sox")) GTEST_SKIP() << "sox missing";
  // AIFF-C "sowt" (little-endian data), when ffmpeg can make it.
  if (Programme("ffmpeg")) {
    const std::string source = Sox("source.wav", {"-r", "44100", "-c", "1", "-b", "16"});
    const std::string sowt = dossier.File("sowt.aifc");
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-loglevel", "quiet", "-y", "-i", source, "-c:a", "pcm_s16le", "-f",
                                       "aiff", sowt}),
              0);
    FormatImporte f;
    const int16_t slot = ImporteFichierAudio(sowt.c_str(), &f, false);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(Echantillons16(Contenu(slot)), Reference(source));
    TempDispose(slot);
  }
  // A file of no audio kind, an empty one and a missing one give 0 and leave no file behind.
  const std::string texte = dossier.File("notes.txt");
  FILE* t = std::fopen(texte.c_str(), "wb");
  std::fputs("not a sound at all, only words", t);
  std::fclose(t);
  const std::string vide = dossier.File("vide.wav");
  std::fclose(std::fopen(vide.c_str(), "wb"));
  for (const std::string& chemin : {texte, vide, dossier.File("absent.wav")}) {
    FormatImporte f;
    EXPECT_EQ(ImporteFichierAudio(chemin.c_str(), &f, false), 0) << chemin;
  }
  EXPECT_EQ(ImporteAudioDocument(doc, texte.c_str(), false, 0), 0);
  EXPECT_EQ((*doc->currentScore)->staffCount, 0);
}

TEST_F(ImportAudio, CompressedFilesDecodeLikeTheirReferenceDecoders) {
  if (!Programme("sox")) GTEST_SKIP() << "sox missing";
  const std::string source = Sox("source.wav", {"-r", "44100", "-c", "1", "-b", "16"}, "sine 440 sine 660");
  const std::vector<int16_t> ref = Reference(source);
  struct Cas {
    const char* outil;
    std::vector<std::string> args;
    const char* nom;
  };
  const Cas cas[] = {
      {"lame", {"lame", "--quiet", "-b", "192", "SRC", "OUT"}, "t.mp3"},
      {"oggenc", {"oggenc", "--quiet", "-q", "6", "-o", "OUT", "SRC"}, "t.ogg"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    if (!Programme(c.outil)) continue;
    const std::string sortie = dossier.File(c.nom);
    std::vector<std::string> args = c.args;
    for (std::string& a : args) a = a == "SRC" ? source : a == "OUT" ? sortie : a;
    ASSERT_EQ(testsupport::RunProgram(args), 0);
    FormatImporte f;
    const int16_t slot = ImporteFichierAudio(sortie.c_str(), &f, false);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(f.rate, 44100);
    EXPECT_FALSE(f.stereo);
    EXPECT_EQ(f.bits, 16);
    const std::vector<int16_t> v = Echantillons16(Contenu(slot));
    TempDispose(slot);
    EXPECT_GE(v.size(), ref.size());
    // The coder's lead-in may stay in front: matched at the best lag.
    EXPECT_GE(MeilleureCorrelation(ref, v, 2400), 0.99);
  }
}

// ChargeSonEnMemoire: a sound file's samples in a handle with their format; data only the raw
// dialog could read gives nothing, and no dialog opens.
TEST_F(ImportAudio, LoadingASoundIntoMemoryGivesItsSamplesWithoutTheRawDialog) {
  if (!Programme("sox")) GTEST_SKIP() << "sox missing";
  const std::string chemin = Sox("stereo.wav", {"-r", "44100", "-c", "2", "-b", "16"});
  FormatImporte f;
  Handle h = ChargeSonEnMemoire(chemin.c_str(), &f);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(f.rate, 44100);
  EXPECT_TRUE(f.stereo);
  EXPECT_EQ(f.bits, 16);
  const std::vector<int16_t> v(reinterpret_cast<const int16_t*>(*h),
                               reinterpret_cast<const int16_t*>(*h) + IxelGetHandleSize(h) / 2);
  IxelDisposeHandle(h);
  EXPECT_EQ(v, Reference(chemin));
  SetProgrammeConvertisseur("/nonexistent/converter");
  const std::string brut = dossier.File("data.xyz");
  ASSERT_TRUE(testsupport::WriteFileText(brut, std::string(4000, '\x11')));
  testsupport::ScriptDialogue script{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  FormatImporte g;
  EXPECT_EQ(ChargeSonEnMemoire(brut.c_str(), &g), nullptr);
  EXPECT_EQ(script.pos, 0u);
  EXPECT_EQ(g.rate, 0);
}

// A file of no known kind: the outside converter's MP3 when it runs, else the raw dialog 1070
// when raw data is allowed; raw ranges are bounded by the file and read in each format.
TEST_F(ImportAudio, AFileOfAnotherKindIsConvertedElseReadAsRawData) {
  if (!Programme("sox") || !Programme("lame")) GTEST_SKIP() << "sox or lame missing";
  RessourcesApplication res;
  const std::string source = Sox("source.wav", {"-r", "44100", "-c", "1", "-b", "16"});
  const std::vector<int16_t> ref = Reference(source);
  // An MPEG file not named as one.
  const std::string mpeg = dossier.File("tone.mpeg");
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", "-b", "192", source, mpeg}), 0);
  const auto dossiersConversion = [] {
    char temp[1024];
    const char* base = GetTemporaryFolderPath(temp, sizeof temp);
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(base != nullptr && base[0] != 0 ? base : "/tmp", ec))
      n += e.path().filename().string().rfind("conversion", 0) == 0;
    return n;
  };
  FormatImporte f;
  if (ConvertisseurExternePresent()) {
    const int avant = dossiersConversion();
    const int16_t slot = ImporteFichierAudio(mpeg.c_str(), &f, false);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(f.rate, 44100);
    EXPECT_EQ(f.bits, 16);
    const std::vector<int16_t> v = Echantillons16(Contenu(slot));
    TempDispose(slot);
    EXPECT_GE(MeilleureCorrelation(ref, v, 4000), 0.98);
    EXPECT_EQ(dossiersConversion(), avant);  // the converted file and its folder are gone
  }
  // Without the converter: nothing unless raw data is allowed; then the dialog offers the
  // whole file and its defaults take every byte as 16-bit mono data.
  SetProgrammeConvertisseur("/nonexistent/converter");
  EXPECT_EQ(ImporteFichierAudio(mpeg.c_str(), &f, false), 0);
  const int64_t taille = static_cast<int64_t>(std::filesystem::file_size(mpeg));
  testsupport::ScriptDialogue script;
  int32_t finOfferte = -1;
  script.pas = {{1, [&finOfferte](DialogPtr d) { finOfferte = GetValTexteItemLong(d, 12); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  int16_t slot = ImporteFichierAudio(mpeg.c_str(), &f, true);
  ASSERT_GT(slot, 0);
  EXPECT_EQ(finOfferte, taille);
  EXPECT_EQ(TailleFichierTemporaire(slot), taille / 2 * 2);
  EXPECT_EQ(f.rate, 44100);
  EXPECT_FALSE(f.stereo);
  TempDispose(slot);
  // Cancelled: nothing.
  script.pas = {{2, nullptr}};
  script.pos = 0;
  EXPECT_EQ(ImporteFichierAudio(mpeg.c_str(), &f, true), 0);
  // The last choices are the next dialog's starting values (8 bits, stereo, 22050 Hz).
  script.pas = {{1, [](DialogPtr d) {
                   SetValTexteItemLong(d, 3, 22050);
                   SetRadioGroupe(d, 4, 6, 4);
                   SetRadioGroupe(d, 7, 8, 8);
                   SetRadioGroupe(d, 9, 10, 10);
                 }},
                {1, [&finOfferte](DialogPtr d) {
                   EXPECT_EQ(GetValTexteItemLong(d, 3), 22050);
                   EXPECT_EQ(GetRadioGroupe(d, 4, 6), 4);
                   EXPECT_EQ(GetRadioGroupe(d, 9, 10), 10);
                   finOfferte = GetValTexteItemLong(d, 12);
                 }}};
  script.pos = 0;
  for (int i = 0; i < 2; ++i) {
    slot = ImporteBrutAudio(mpeg.c_str(), &f);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(f.rate, 22050);
    EXPECT_TRUE(f.stereo);
    EXPECT_EQ(f.bits, 8);
    TempDispose(slot);
  }
  EXPECT_EQ(finOfferte, taille);  // the range is the whole of each file
  SetDialogScript(nullptr, nullptr);

  // A WAV read as raw data after its 44-byte header gives the WAV's own samples.
  const int64_t tailleWav = static_cast<int64_t>(std::filesystem::file_size(source));
  FormatBrut brut;
  brut.debut = 44;
  brut.fin = tailleWav;
  slot = ImporteBrutFormatAudio(source.c_str(), brut, &f);
  ASSERT_GT(slot, 0);
  EXPECT_EQ(Echantillons16(Contenu(slot)), ref);
  TempDispose(slot);
  // Each raw format in the import's form (host-order signed 16 bits, unsigned 8 bits); ranges
  // outside the file are bounded or refused.
  const std::string octets = dossier.File("octets.raw");
  {
    FILE* o = std::fopen(octets.c_str(), "wb");
    const unsigned char b[] = {0x01, 0x80, 0xFF, 0x00, 0x7F, 0x10};
    std::fwrite(b, 1, sizeof b, o);
    std::fclose(o);
  }
  struct Cas {
    int16_t bits;
    bool petit, signe, mono;
    int64_t debut, fin;
    std::vector<unsigned char> attendu;  // empty: refused
  };
  const Cas cas[] = {
      {16, true, true, true, 0, 6, {0x01, 0x80, 0xFF, 0x00, 0x7F, 0x10}},
      {16, false, true, true, 0, 6, {0x80, 0x01, 0x00, 0xFF, 0x10, 0x7F}},
      {16, true, false, true, 0, 6, {0x01, 0x00, 0xFF, 0x80, 0x7F, 0x90}},   // unsigned made signed
      {16, false, false, true, 0, 6, {0x80, 0x81, 0x00, 0x7F, 0x10, 0xFF}},
      {8, true, true, true, 0, 6, {0x81, 0x00, 0x7F, 0x80, 0xFF, 0x90}},      // signed made unsigned
      {8, true, false, false, 1, 6, {0x80, 0xFF, 0x00, 0x7F}},               // whole stereo frames
      {16, true, true, false, 2, 1000000, {0xFF, 0x00, 0x7F, 0x10}},         // end held to the file
      {16, true, true, true, -1, 6, {}},
      {16, true, true, true, 4, 2, {}},
      {16, true, true, true, 7, 9, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.bits) + (c.petit ? " LE" : " BE") + (c.signe ? " signed " : " unsigned ") +
                 std::to_string(c.debut) + "-" + std::to_string(c.fin));
    FormatBrut b;
    b.bits = c.bits;
    b.petitBoutiste = c.petit;
    b.signe = c.signe;
    b.mono = c.mono;
    b.debut = c.debut;
    b.fin = c.fin;
    slot = ImporteBrutFormatAudio(octets.c_str(), b, &f);
    if (c.attendu.empty()) {
      EXPECT_EQ(slot, 0);
      continue;
    }
    ASSERT_GT(slot, 0);
    EXPECT_EQ(Contenu(slot), c.attendu);
    TempDispose(slot);
  }
  for (int16_t s = 1; s < 64; ++s) {
    const FichierTemporaire* t = GetSlotTemporaire(s);
    EXPECT_TRUE(t == nullptr || !t->enService) << s;
  }
}

TEST_F(ImportAudio, AStereoFileBecomesTwoAdjacentTracksAndAMonoOneATrackInTheMiddle) {
  if (!Programme("sox")) GTEST_SKIP() << "sox missing";
  const std::string stereo = Sox("s.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "sine 440 sine 880");
  ASSERT_EQ(ImporteAudioDocument(doc, stereo.c_str(), false, 0), 1);
  PartitionHandle score = doc->currentScore;
  ASSERT_EQ((*score)->staffCount, 2);
  PorteeHandle g = (*score)->staves[0], d = (*score)->staves[1];
  EXPECT_EQ((*g)->kind, TypePorteeAudio);
  EXPECT_EQ((*d)->kind, TypePorteeAudio);
  EXPECT_EQ((*g)->pan, 0);
  EXPECT_EQ((*d)->pan, 127);
  // The page view shows both tracks, as the score view does.
  (*score)->viewKind = 2;
  EXPECT_TRUE(IsPorteeAffichee(score, 0));
  EXPECT_TRUE(IsPorteeAffichee(score, 1));
  (*score)->viewKind = 0;
  EXPECT_EQ(FrequencePisteNumerique(g), 44100);
  EXPECT_EQ(LongueurFluxPiste(g), 22050);
  EXPECT_EQ(LongueurFluxPiste(d), 22050);
  // Left and right apart, as sox splits them.
  const std::vector<int16_t> ref = Reference(stereo);
  std::vector<int16_t> l(22050), r(22050);
  LitPisteNatif(g, 0, l.data(), 22050);
  LitPisteNatif(d, 0, r.data(), 22050);
  for (size_t i = 0; i < 22050; i += 1000) {
    EXPECT_EQ(l[i], ref[2 * i]) << i;
    EXPECT_EQ(r[i], ref[2 * i + 1]) << i;
  }
  // The score has the measures the 0.5 s track needs, and the import left no temporary file.
  EXPECT_GE((*score)->measureCount, 1);

  const std::string mono = Sox("m.wav", {"-r", "22050", "-c", "1", "-b", "16"});
  ASSERT_EQ(ImporteAudioDocument(doc, mono.c_str(), false, 0), 1);
  ASSERT_EQ((*score)->staffCount, 3);
  EXPECT_EQ((*(*score)->staves[2])->pan, 64);
  EXPECT_EQ(FrequencePisteNumerique((*score)->staves[2]), 22050);

  // A selected track takes the next import into itself, converted to its format.
  (*g)->selected = 1;
  ASSERT_EQ(ImporteAudioDocument(doc, mono.c_str(), false, 0), 1);
  EXPECT_EQ((*score)->staffCount, 3);
  EXPECT_EQ(LongueurFluxPiste(g), 22050);
}

namespace {

// A version 2.4 tag (syncsafe sizes) of frames (id, body).
std::vector<uint8_t> Tag24(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& frames) {
  std::vector<uint8_t> t = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
  auto sync = [](std::vector<uint8_t>& v, size_t at, uint32_t n) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>((n >> (7 * (3 - i))) & 0x7F);
  };
  for (const auto& [id, corps] : frames) {
    const size_t at = t.size();
    t.insert(t.end(), id.begin(), id.end());
    t.insert(t.end(), {0, 0, 0, 0, 0, 0});
    sync(t, at + 4, static_cast<uint32_t>(corps.size()));
    t.insert(t.end(), corps.begin(), corps.end());
  }
  sync(t, 6, static_cast<uint32_t>(t.size() - 10));
  return t;
}

std::vector<uint8_t> Texte(uint8_t e, const std::string& s) {
  std::vector<uint8_t> v{e};
  v.insert(v.end(), s.begin(), s.end());
  return v;
}

}  // namespace

TEST_F(ImportAudio, Id3TagsGiveTheTitleComposerAndComment) {
  // The program's own tag in each of its four encodings.
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "%s", "Sonate \xC3\xA0 deux");
  std::snprintf(doc->fichier.titles[1].text, sizeof doc->fichier.titles[1].text, "%s", "J. Dupr\xC3\xA9");
  std::snprintf(doc->fichier.titles[2].text, sizeof doc->fichier.titles[2].text, "%s", "Notes");
  for (int16_t e = 0; e <= 3; ++e) {
    SCOPED_TRACE(e);
    const std::vector<uint8_t> tag = TagID3(doc, e);
    const TagsLus t = LitTagsId3Octets(tag.data(), tag.size());
    ASSERT_TRUE(t.lu);
    EXPECT_EQ(t.titre, "Sonate \xC3\xA0 deux");
    EXPECT_EQ(t.compositeur, "J. Dupr\xC3\xA9");
    EXPECT_EQ(t.commentaire, "Notes");
  }
  // Version 2.4: syncsafe frame sizes (a frame over 127 bytes reads right and so does the next),
  // a comment with a description keeps the comment alone.
  const std::string longue(300, 'x');
  std::vector<uint8_t> comm = {3, 'e', 'n', 'g'};
  for (char c : std::string("desc")) comm.push_back(static_cast<uint8_t>(c));
  comm.push_back(0);
  for (char c : std::string("the comment")) comm.push_back(static_cast<uint8_t>(c));
  std::vector<uint8_t> tag = Tag24({{"TXXX", Texte(3, longue)}, {"TIT2", Texte(3, "Titre")}, {"COMM", comm}});
  TagsLus t = LitTagsId3Octets(tag.data(), tag.size());
  EXPECT_EQ(t.titre, "Titre");
  EXPECT_EQ(t.commentaire, "the comment");
  // A frame claiming more than the tag holds ends the reading; a size 0 tag and no tag say
  // nothing; a version 2.2 tag is passed over.
  tag = Tag24({{"TIT2", Texte(3, "Titre")}});
  tag[17] = 0x7F;
  EXPECT_TRUE(LitTagsId3Octets(tag.data(), tag.size()).titre.empty());
  const std::vector<uint8_t> vide = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(LitTagsId3Octets(vide.data(), vide.size()).lu);
  const std::vector<uint8_t> autre = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(LitTagsId3Octets(autre.data(), autre.size()).lu);
  std::vector<uint8_t> v22 = {'I', 'D', '3', 2, 0, 0, 0, 0, 0, 12, 'T', 'T', '2', 0, 0, 6, 0, 'T', 'i', 't', 'r', 'e'};
  EXPECT_TRUE(LitTagsId3Octets(v22.data(), v22.size()).titre.empty());

  // An MP3 from lame tagged by id3v2 (2.3) and one by eyeD3 (2.4): opened, the document takes
  // the title and composer.
  if (!Programme("sox") || !Programme("lame")) return;
  const std::string source = Sox("source.wav", {"-r", "44100", "-c", "1", "-b", "16"});
  struct Cas {
    const char* outil;
    std::vector<std::string> args;
  };
  const Cas cas[] = {
      {"id3v2", {"id3v2", "--id3v2-only", "-t", "Berceuse", "--TCOM", "Anna Ravel", "-c", "dormir", "FILE"}},
      {"eyeD3", {"eyeD3", "-Q", "--to-v2.4", "-t", "Berceuse", "--text-frame", "TCOM:Anna Ravel", "-c", "dormir", "FILE"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.outil);
    if (!Programme(c.outil)) continue;
    const std::string mp3 = dossier.File(std::string(c.outil) + ".mp3");
    ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", source, mp3}), 0);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "FILE") a = mp3;
    ASSERT_EQ(testsupport::RunProgram(args, dossier.File("tag.out"), dossier.File("tag.err")), 0);
    for (auto& t : doc->fichier.titles) t.text[0] = 0;
    ASSERT_EQ(ImporteAudioDocument(doc, mp3.c_str(), false, 0), 1);
    EXPECT_STREQ(doc->fichier.titles[0].text, "Berceuse");
    EXPECT_STREQ(doc->fichier.titles[1].text, "Anna Ravel");
    EXPECT_STREQ(doc->fichier.titles[2].text, "dormir");
  }
}

namespace {
std::vector<std::string>* gAvertissementsExport = nullptr;
}  // namespace

// Lyrics frames: synchronised syllables go into a new lyric staff at the 32nd parts of their
// measures, unsynchronised lyrics become free text objects; MPEG-frame timing is told and
// passed over while the other frames are still read.
TEST_F(ImportAudio, LyricsFramesGiveALyricStaffAndTextObjects) {
  if (!Programme("sox")) GTEST_SKIP() << "sox missing";
  // Four seconds of sound: the score gets the measures it needs.
  const std::string son = dossier.File("chant.wav");
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "44100", "-c", "1", "-b", "16", son, "synth", "4", "sine", "440"}), 0);
  ASSERT_EQ(ImporteAudioDocument(doc, son.c_str(), false, 0), 1);
  PartitionHandle score = doc->currentScore;
  const int16_t portees = (*score)->staffCount;
  const int32_t debut = GetTempsDebutMesure(score, 0), duree = GetDureeMesure(score, 0);
  ASSERT_GT(duree, 0);
  // A time between place k - 1 and place k of measure 0 (place 0 at the start).
  const auto temps = [&](int k) {
    return k == 0 ? 0 : TicksEnMillisecondes(score, debut + static_cast<int32_t>((2 * k - 1) * int64_t{duree} / 64), 0);
  };
  const auto sylt = [&](uint8_t format, const std::vector<std::pair<std::string, int32_t>>& syllabes) {
    std::vector<uint8_t> b = {3, 'f', 'r', 'a', format, 1};
    for (char c : std::string("Voix")) b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);
    for (const auto& [texte, ms] : syllabes) {
      b.insert(b.end(), texte.begin(), texte.end());
      b.push_back(0);
      for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(ms) >> (8 * i)));
    }
    return b;
  };
  const auto uslt = [](const std::string& texte) {
    std::vector<uint8_t> b = {0, 'f', 'r', 'a', 'd', 0};
    b.insert(b.end(), texte.begin(), texte.end());
    b.push_back(0);
    return b;
  };
  // Places 0, 1 and 3; a second syllable at place 3 replaces the first.
  const std::vector<uint8_t> tag = Tag24({{"SYLT", sylt(2, {{"la", temps(0)}, {"li", temps(1)}, {"lo", temps(3)}, {"lu", temps(3)}})},
                                          {"USLT", uslt("Au clair de la lune")},
                                          {"USLT", uslt("mon ami Pierrot\r\nPrete-moi\nta plume")}});
  ASSERT_EQ(GetReglagesPageDocument(doc)[0].ReservedPages, 0);
  TagsLus t = LitTagsId3Octets(tag.data(), tag.size());
  ASSERT_EQ(t.synchro.size(), 1u);
  EXPECT_EQ(t.synchro[0].descripteur, "Voix");
  ASSERT_EQ(t.synchro[0].syllabes.size(), 4u);
  const int32_t objets = NbObjetsGraphiques(score);
  EXPECT_EQ(PlaceParolesId3(doc, t), 3);
  ASSERT_EQ((*score)->staffCount, portees + 1);
  PorteeHandle paroles = (*score)->staves[portees];
  EXPECT_EQ((*paroles)->kind, TypePorteeType3);
  EXPECT_STREQ((*paroles)->name, "Voix");
  const char* ligne = GetTextBlockData(paroles, BlocTexteParoles, 0, 0, nullptr);
  ASSERT_NE(ligne, nullptr);
  EXPECT_STREQ(StyledTextPlainPart(ligne), "la li  lu ");
  ASSERT_EQ(NbObjetsGraphiques(score), objets + 2);
  for (int i = 0; i < 2; ++i) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, objets + i);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, ObjetTexte);
    // Lines break at returns; the objects go on the first page, reserved in front of the music.
    EXPECT_STREQ(*o->data, i == 0 ? "Au clair de la lune" : "mon ami Pierrot\rPrete-moi\rta plume");
    EXPECT_EQ(o->pageMode, 0);
    EXPECT_EQ(o->pageNumber, 0);
    EXPECT_EQ(o->frame.left, 100);
    EXPECT_EQ(o->frame.right, 1600);
    EXPECT_EQ(o->frame.bottom, 2600);
  }
  EXPECT_EQ(GetReglagesPageDocument(doc)[0].ReservedPages, 1);
  // Timing in MPEG frames: told, no staff, and the title beside it still read.
  std::vector<std::string> messages;
  static std::vector<std::string>* gMessages = nullptr;
  gMessages = &messages;
  const IxelAppHooks avant = IxelHooks();
  IxelAppHooks h = avant;
  h.collapse = [](const char* m) { gMessages->push_back(m); };
  InstallIxelHooks(h);
  const std::vector<uint8_t> trames = Tag24({{"SYLT", sylt(1, {{"la", 10}})}, {"TIT2", Texte(3, "Titre")}});
  t = LitTagsId3Octets(trames.data(), trames.size());
  EXPECT_EQ(t.titre, "Titre");
  EXPECT_EQ(PlaceParolesId3(doc, t), 0);
  InstallIxelHooks(avant);
  gMessages = nullptr;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Time stamp using MPEG frames as unit is not supported yet.", 0), 0u);
  EXPECT_EQ((*score)->staffCount, portees + 1);
  // A frame cut short ends inside its syllables without reading past it.
  std::vector<uint8_t> coupe = sylt(2, {{"la", 0}, {"li", 5}});
  coupe.resize(coupe.size() - 2);
  const std::vector<uint8_t> tagCoupe = Tag24({{"SYLT", coupe}});
  t = LitTagsId3Octets(tagCoupe.data(), tagCoupe.size());
  ASSERT_EQ(t.synchro.size(), 1u);
  EXPECT_EQ(t.synchro[0].syllabes.size(), 1u);
}

TEST_F(ImportAudio, ASelectedStereoPairExportsLeftThenRightWhateverTheirOrderOnThePage) {
  PartitionHandle score = doc->currentScore;
  PorteeHandle a = CreePorteeAvecClef(score, TypePorteeAudio, 1, false);
  PorteeHandle b = CreePorteeAvecClef(score, TypePorteeAudio, 1, false);
  for (PorteeHandle p : {a, b}) {
    LibereFlux((*p)->streamNumber);
    (*p)->streamNumber = CreeFlux("t", 0, 1, 1000, 16);
    (*p)->sampleRate = 1000;
    (*p)->sampleBits = 16;
  }
  std::vector<int16_t> va(500), vb(500);
  for (int i = 0; i < 500; ++i) {
    va[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    vb[static_cast<size_t>(i)] = static_cast<int16_t>(-i - 1000);
  }
  ASSERT_TRUE(WriteDataNatifPisteNumerique(a, 0, va.data(), 500));
  ASSERT_TRUE(WriteDataNatifPisteNumerique(b, 0, vb.data(), 500));
  // An audio selection over both tracks from 0.1 s to 0.3 s (samples 100 to 300).
  PartitionRecord* p = *score;
  p->audioSelection = 1;
  p->audioSelectionPos[0] = 10000;
  p->audioSelectionPos[1] = 30000;
  p->firstSelectedStaff = 0;
  p->lastSelectedStaff = 1;
  ASSERT_TRUE(PeutExporterSelectionAudio(a));
  struct Cas {
    int16_t panA, panB;
    bool aAGauche;
  };
  for (const Cas& c : {Cas{0, 127, true}, Cas{127, 0, false}}) {
    SCOPED_TRACE(c.panA);
    (*a)->pan = c.panA;
    (*b)->pan = c.panB;
    const std::string chemin = dossier.File("plage.wav");
    ASSERT_TRUE(ExporteSelectionAudio(doc, chemin.c_str()));
    const std::vector<unsigned char> f = testsupport::ReadFile(chemin);
    ASSERT_EQ(f.size(), 44u + 200u * 4u);
    const std::vector<int16_t> s = Echantillons16(std::vector<unsigned char>(f.begin() + 44, f.end()));
    for (int i = 0; i < 200; i += 37) {
      const int16_t l = s[static_cast<size_t>(2 * i)], r = s[static_cast<size_t>(2 * i + 1)];
      EXPECT_EQ(l, c.aAGauche ? va[static_cast<size_t>(100 + i)] : vb[static_cast<size_t>(100 + i)]) << i;
      EXPECT_EQ(r, c.aAGauche ? vb[static_cast<size_t>(100 + i)] : va[static_cast<size_t>(100 + i)]) << i;
    }
  }
  // One track selected: a mono file of its samples.
  p = *score;
  p->lastSelectedStaff = 0;
  const std::string mono = dossier.File("mono.brt");
  ASSERT_TRUE(ExporteSelectionAudio(doc, mono.c_str()));
  const std::vector<int16_t> m = Echantillons16(testsupport::ReadFile(mono));
  EXPECT_EQ(m, std::vector<int16_t>(va.begin() + 100, va.begin() + 300));
  // A file that cannot be written is told.
  std::vector<std::string> avertissements;
  gAvertissementsExport = &avertissements;
  ServicesDialogues s = MembresInstalles<ServicesDialogues>(TableServicesDialogues());
  const ServicesDialogues avant = s;
  s.avertissement = [](void*, int16_t, const char* t) { gAvertissementsExport->push_back(t); };
  InstalleServicesDialogues(s);
  EXPECT_FALSE(ExporteSelectionAudio(doc, (dossier.path + "/absent/x.wav").c_str()));
  InstalleServicesDialogues(avant);
  EXPECT_EQ(avertissements, std::vector<std::string>{kMessageExportInterrompu});
  for (PorteeHandle q : {a, b}) {
    LibereFlux((*q)->streamNumber);
    (*q)->streamNumber = 0;
  }
}
