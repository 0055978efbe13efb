// The MP3 and Ogg Vorbis writers of a render, checked by outside readers: ffprobe's codec,
// channels and rate, mpg123 and mp3val on the MP3 files, ogginfo's nominal rate and oggdec's
// length on the Ogg files; the chunks fed to the encoder and the qualities' descriptions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/EcrituresCompressees.h"
#include "engine/audio/TagsID3.h"
#include "engine/samples/FichiersEchantillons.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"

namespace {

// Looks in /usr/bin alone; a tool installed elsewhere counts as absent and its checks are skipped.
bool Present(const char* p) { return std::filesystem::exists(std::string("/usr/bin/") + p); }

// Two seconds of a 440 Hz tone, 16-bit, interleaved.
std::vector<int16_t> Ton(int32_t rate, int32_t channels, double secondes = 2.0) {
  // Counts frames, not samples: two seconds at 44100 Hz are 88200 frames, so 176400 samples in
  // stereo.
  const int32_t n = static_cast<int32_t>(rate * secondes);
  std::vector<int16_t> s(static_cast<size_t>(n) * channels);
  // Each channel gets its own multiple of the tone, 440 Hz on the first and 880 Hz on the second,
  // so the two sides differ. The peak of 12000 stays well inside the 16-bit range.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t c = 0; c < channels; ++c)
      s[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * (c + 1) * i / rate));
  return s;
}

// Writes the samples in blocks of 10000 bytes through a writer's three calls.
bool EcritCompresse(const std::string& path, int32_t kind, int32_t quality, int32_t rate, int32_t channels,
                    const std::vector<int16_t>& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // The quality number takes the place that is 0 for the uncompressed formats, and the samples are
  // 16-bit whatever the quality.
  SortieFichierAudio out{nullptr, static_cast<int16_t>(channels - 1), channels == 1 ? 4 : 3,
                         CodeFrequenceEchantillon(rate), 16, static_cast<uint32_t>(quality), f};
  const bool mp3 = kind == kTypeAudioMp3;
  bool ok = mp3 ? DebutMP3Rendu(&out) : DebutOgg(&out);
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  const int32_t total = static_cast<int32_t>(s.size() * 2);
  // The last block is shorter: two seconds of stereo are 352800 bytes, sent as 35 blocks of 10000
  // and one of 2800. The loop ends at the first block refused.
  for (int32_t at = 0; ok && at < total; at += 10000) {
    const int32_t n = std::min(10000, total - at);
    ok = mp3 ? EncodeBlocMP3(&out, b + at, n) : EcritBlocOgg(&out, b + at, n);
  }
  // The finishing call is made only if the start and every block succeeded.
  ok = ok && (mp3 ? FinMP3(&out) : FinOgg(&out, nullptr));
  // The file is closed first in the expression, so it is closed after a failed encoding too. A
  // failure to flush the last bytes on closing makes the whole write fail.
  return std::fclose(f) == 0 && ok;
}

// One value of ffprobe for the first audio stream ("codec_name", "channels", ...).
std::string Ffprobe(const testsupport::TempFolder& dir, const std::string& path, const std::string& cle) {
  // The output options drop the section wrapper and the key, which leaves the bare value, such as
  // 44100, to compare with a string.
  if (testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=" + cle, "-of", "default=nw=1:nk=1", path},
                              dir.Sub("probe.out"), dir.Sub("probe.err")) != 0)
    return "refused";
  std::string t = testsupport::ReadFileText(dir.Sub("probe.out"));
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

TEST(EcrituresCompressees, Mp3FilesAreReadByOutsideDecodersForEachQuality) {
  if (!Present("ffprobe") || !Present("mpg123")) GTEST_SKIP() << "ffprobe or mpg123 is not installed";
  testsupport::TempFolder dir;
  const std::vector<int16_t> stereo = Ton(44100, 2);
  // Qualities 0 and 1 have a constant rate, 2 to 4 a variable one; the checks below branch on that
  // limit.
  for (int32_t q = 0; q <= 4; ++q) {
    SCOPED_TRACE(q);
    const std::string p = dir.Sub("q" + std::to_string(q) + ".mp3");
    ASSERT_TRUE(EcritCompresse(p, kTypeAudioMp3, q, 44100, 2, stereo));
    EXPECT_EQ(Ffprobe(dir, p, "codec_name"), "mp3");
    // Quality 0 is mono at a constant 48 kbit/s whatever the input.
    EXPECT_EQ(Ffprobe(dir, p, "channels"), q == 0 ? "1" : "2");
    if (q <= 1) {
      // 90 kbit/s is not a rate of the format: the encoder takes the next, 96.
      EXPECT_EQ(Ffprobe(dir, p, "bit_rate"), q == 0 ? "48000" : "96000");
    }
    // Decodes the whole file without playing it; a status of 0 means the decoder got through.
    EXPECT_EQ(testsupport::RunProgram({"mpg123", "-q", "-t", p}, dir.Sub("m.out"), dir.Sub("m.err")), 0)
        << testsupport::ReadFileText(dir.Sub("m.err"));
    if (Present("mp3val")) {
      // The exit status is not looked at: the verdict is read from the report's WARNING and ERROR
      // lines.
      testsupport::RunProgram({"mp3val", p}, dir.Sub("v.out"), dir.Sub("v.err"));
      const std::string v = testsupport::ReadFileText(dir.Sub("v.out"));
      // Its only warning may be that the file has no tags.
      std::istringstream lignes(v);
      for (std::string l; std::getline(lignes, l);)
        EXPECT_TRUE(l.find("WARNING") == std::string::npos || l.find("No supported tags") != std::string::npos) << l;
      EXPECT_EQ(v.find("ERROR"), std::string::npos) << v;
    }
    // A variable rate starts with the encoder's header frame.
    const auto b = testsupport::ReadFile(p);
    // The minimum keeps the range inside a file shorter than 200 bytes.
    const std::string debut(b.begin(), b.begin() + std::min<size_t>(b.size(), 200));
    EXPECT_EQ(debut.find("Xing") != std::string::npos, q >= 2);
    // About two seconds decoded.
    testsupport::RunProgram({"mpg123", "-q", "-w", dir.Sub("d.wav"), p}, "", dir.Sub("w.err"));
    const std::string duree = Ffprobe(dir, dir.Sub("d.wav"), "duration");
    // The tolerance leaves room for the encoder's delay and for padding to whole frames: one frame
    // of 1152 samples lasts about 26 ms at 44100 Hz.
    EXPECT_NEAR(std::atof(duree.c_str()), 2.0, 0.1) << duree;
  }
  // A block of 10000 bytes goes to the encoder as 4608, 4608 and 784.
  ASSERT_TRUE(EcritCompresse(dir.Sub("b.mp3"), kTypeAudioMp3, 2, 44100, 2, std::vector<int16_t>(5000)));
  // 4608 bytes are one MP3 frame of 16-bit stereo, 1152 samples of 4 bytes, and 784 is what
  // remains. The list holds nothing of the longer files written above, so it does not accumulate
  // from file to file.
  EXPECT_EQ(GetMorceauxMP3(), (std::vector<int32_t>{4608, 4608, 784}));
}

TEST(EcrituresCompressees, Mp3QualitiesDescribeTheirRatesAndAnInvalidOneIsRefused) {
  InfosQualiteAudio info{};
  struct Cas {
    int32_t q;
    int16_t nominal, constant, canaux;
  };
  // A constant rate of 0 marks a variable-rate quality. Quality 0 reports one channel although two
  // are passed in. Quality 1 reports the 90 asked for, not the 96 found in the encoded file.
  for (const Cas& c : {Cas{0, 48, 48, 1}, Cas{1, 90, 90, 2}, Cas{2, 128, 0, 2}, Cas{3, 160, 0, 2}, Cas{4, 202, 0, 2}}) {
    ASSERT_TRUE(InfosQualiteMP3(c.q, 44100, 16, 2, &info));
    EXPECT_EQ(info.KbitsNominal, c.nominal);
    EXPECT_EQ(info.KbitsConstant, c.constant);
    EXPECT_EQ(info.NbCanaux, c.canaux);
    // The encoder's delay, measured by decoding: more than the decoder's own lead-in, under a frame set.
    EXPECT_GT(info.Retard, 0) << c.q;
    EXPECT_LT(info.Retard, 4000) << c.q;
  }
  // Static so that the lambda can reach it without a capture, which a plain function pointer would
  // not allow.
  static std::string collapse;
  // The hooks are copied, one is replaced in the copy, and the saved set is put back right after
  // the call, so the other hooks keep working and later tests see the original collapse hook.
  IxelAppHooks avant = IxelHooks(), h = avant;
  h.collapse = [](const char* m) { collapse = m; };
  InstallIxelHooks(h);
  // 5 is one past the last quality. The replaced hook returns here, so the function must still
  // come back with false after reporting.
  EXPECT_FALSE(InfosQualiteMP3(5, 44100, 16, 2, &info));
  InstallIxelHooks(avant);
  EXPECT_EQ(collapse, "Invalid MP3 quality");
  // The nearest nominal rate picks the quality; the first on ties.
  EXPECT_EQ(ChoisitQualiteExport(kTypeAudioMp3, 150, 44100, 16, 2), 3);
  // A wanted rate below all the nominal ones gives the lowest, 48, which is quality 0.
  EXPECT_EQ(ChoisitQualiteExport(kTypeAudioMp3, 0, 44100, 16, 2), 0);
}

TEST(EcrituresCompressees, OggFilesAreAcceptedAndDecodeToTheirLength) {
  if (!Present("ogginfo") || !Present("oggdec")) GTEST_SKIP() << "vorbis-tools is not installed";
  testsupport::TempFolder dir;
  struct Cas {
    int32_t q, channels;
    const char* nominal;
  };
  for (const Cas& c : {Cas{0, 2, "48.000000"}, Cas{4, 2, "320.000000"}, Cas{2, 1, "128.000000"}}) {
    SCOPED_TRACE(c.q);
    const std::vector<int16_t> s = Ton(44100, c.channels);
    const std::string p = dir.Sub("q" + std::to_string(c.q) + ".ogg");
    ASSERT_TRUE(EcritCompresse(p, kTypeAudioOgg, c.q, 44100, c.channels, s));
    EXPECT_EQ(testsupport::RunProgram({"ogginfo", p}, dir.Sub("i.out"), dir.Sub("i.err")), 0);
    const std::string info = testsupport::ReadFileText(dir.Sub("i.out"));
    EXPECT_NE(info.find(std::string("Nominal bitrate: ") + c.nominal + " kb/s"), std::string::npos) << info;
    // The stream serial number is fixed, 0x6F, rather than drawn afresh for each file.
    EXPECT_NE(info.find("serial: 0000006f"), std::string::npos) << info;
    EXPECT_EQ(testsupport::RunProgram({"oggdec", "-Q", "-o", dir.Sub("d.wav"), p}, "", dir.Sub("d.err")), 0);
    // The decoded length is exact, with no tolerance: a 44-byte WAV header and two bytes per
    // sample over all channels. Two seconds of stereo give 44 + 352800 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir.Sub("d.wav")), 44 + s.size() * 2);
  }
  // No temporary file stays.
  const std::string tmp = GetCheminDossierTemporaire();
  // An empty path means there is no temporary folder to look through.
  if (!tmp.empty()) {
    for (const auto& e : std::filesystem::directory_iterator(tmp))
      EXPECT_EQ(e.path().filename().string().find("Ogg"), std::string::npos) << e.path();
  }
}

TEST(EcrituresCompressees, AnOggRateTheEncoderRefusesFallsToTheHighestItTakes) {
  InfosQualiteAudio info{};
  ASSERT_TRUE(InfosQualiteOgg(4, 44100, 16, 2, &info));
  EXPECT_EQ(info.KbitsNominal, 320);
  ASSERT_TRUE(InfosQualiteOgg(4, 44100, 16, 1, &info));
  // The same quality that gives 320 in stereo gives less in mono. The reduced value is checked as
  // a range, from 192 up to but not including 320.
  EXPECT_LT(info.KbitsNominal, 320);
  EXPECT_GE(info.KbitsNominal, 192);
  // Mono at 320 kbit/s still writes a file.
  testsupport::TempFolder dir;
  EXPECT_TRUE(EcritCompresse(dir.Sub("m.ogg"), kTypeAudioOgg, 4, 44100, 1, Ton(44100, 1, 0.5)));
  EXPECT_GT(std::filesystem::file_size(dir.Sub("m.ogg")), 1000u);
}

}  // namespace

namespace {

// A document with a title, a composer and remarks outside ASCII and outside Latin-1.
DocumentPartition* DocumentTitre() {
  // The caller owns the record and gives it back with IxelDisposePtr.
  DocumentPartition* d = NouvelEnregistrementDocument();
  // The texts are UTF-8. The title's accented letters exist in Latin-1, while the composer's
  // second accented pair does and the first does not. An escape such as \xA9 swallows following
  // hexadecimal digits, so a letter from a to f right after one would need a split string.
  std::snprintf(d->fichier.titles[0].text, sizeof d->fichier.titles[0].text, "%s", "Sonate \xC3\xA9t\xC3\xA9");
  std::snprintf(d->fichier.titles[1].text, sizeof d->fichier.titles[1].text, "%s", "Dvo\xC5\x99\xC3\xA1k");
  std::snprintf(d->fichier.titles[2].text, sizeof d->fichier.titles[2].text, "%s", "Remarque");
  return d;
}

// Lists the frame identifiers in file order. It skips the 10-byte tag header, then steps over each
// frame's 10-byte header and its body. Ten or more bytes of padding after the last frame would
// appear as an extra identifier, so comparing the whole list also checks the tag's end.
std::vector<std::string> Cadres(const std::vector<uint8_t>& tag) {
  std::vector<std::string> ids;
  for (size_t at = 10; at + 10 <= tag.size();) {
    ids.emplace_back(tag.begin() + static_cast<long>(at), tag.begin() + static_cast<long>(at) + 4);
    // A version 2.3 frame size is a plain big-endian number, unlike the size in the tag header,
    // which uses 7 bits per byte.
    const uint32_t n = static_cast<uint32_t>(tag[at + 4]) << 24 | tag[at + 5] << 16 | tag[at + 6] << 8 | tag[at + 7];
    at += 10 + n;
  }
  return ids;
}

TEST(TagsID3, TheVersion2TagHasItsFramesInOrderAndItsSizeIn7BitGroups) {
  DocumentPartition* d = DocumentTitre();
  for (int16_t e = 0; e <= 3; ++e) {
    const std::vector<uint8_t> tag = TagID3(d, e);
    ASSERT_GT(tag.size(), 10u);
    // The explicit length of 5 is needed because the string holds a zero byte, the revision, which
    // would otherwise end it.
    EXPECT_EQ(std::string(tag.begin(), tag.begin() + 5), std::string("ID3\x03\x00", 5));
    const uint32_t taille = tag[6] << 21 | tag[7] << 14 | tag[8] << 7 | tag[9];
    // The stored size leaves out the 10-byte header itself.
    EXPECT_EQ(taille, tag.size() - 10);
    EXPECT_EQ(Cadres(tag), (std::vector<std::string>{"TYER", "TIT2", "TCOM", "TPE1", "TENC", "COMM"}));
  }
  // Encoding 1: every text its own mark and two-byte end, the empty description included.
  const std::vector<uint8_t> t1 = TagID3(d, 1);
  int marques = 0;
  for (size_t i = 0; i + 1 < t1.size(); ++i) marques += t1[i] == 0xFF && t1[i + 1] == 0xFE;
  // One mark in each of the five text frames and two in COMM, for its description and its text.
  EXPECT_EQ(marques, 7);
  // The size 300 as 00 00 02 2C: a title long enough in ISO-8859-1.
  const size_t sans = TagID3(d, 0).size() - 10 - std::strlen("Sonate \xE9t\xE9");
  std::string titre(300 - sans, 'a');
  std::snprintf(d->fichier.titles[0].text, sizeof d->fichier.titles[0].text, "%s", titre.c_str());
  const std::vector<uint8_t> t300 = TagID3(d, 0);
  // 300 is 2 * 128 + 44, and 44 is 0x2C. With 8-bit groups it would read 00 00 01 2C.
  EXPECT_EQ(std::vector<uint8_t>(t300.begin() + 6, t300.begin() + 10), (std::vector<uint8_t>{0, 0, 2, 0x2C}));
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

// The body of the tag's frame with that identifier.
std::vector<uint8_t> CorpsCadre(const std::vector<uint8_t>& tag, const std::string& id) {
  // Walks the frames as Cadres does and returns the first match. The frame's size must stay within
  // the tag, since the body is copied without a further check.
  for (size_t at = 10; at + 10 <= tag.size();) {
    const uint32_t n = static_cast<uint32_t>(tag[at + 4]) << 24 | tag[at + 5] << 16 | tag[at + 6] << 8 | tag[at + 7];
    if (std::string(tag.begin() + static_cast<long>(at), tag.begin() + static_cast<long>(at) + 4) == id)
      return std::vector<uint8_t>(tag.begin() + static_cast<long>(at) + 10, tag.begin() + static_cast<long>(at + 10 + n));
    at += 10 + n;
  }
  // An absent frame and an empty one give the same result, so callers check the size before taking
  // a fixed number of bytes.
  return {};
}

TEST(TagsID3, AddressAlbumAndLyricsFramesFollowTheCommentAndReadBack) {
  DocumentPartition* d = DocumentTitre();
  std::snprintf(d->fichier.AuthorWebPage, sizeof d->fichier.AuthorWebPage, "%s", "www.example.org/\xC3\xA9t\xC3\xA9");
  std::snprintf(d->fichier.AlbumName, sizeof d->fichier.AlbumName, "%s", "Album \xC3\xA9t\xC3\xA9");
  ParolesID3 p;
  // The two flags choose the frames: synchro asks for SYLT with the timed syllables, brut for USLT
  // with the plain text.
  p.synchro = p.brut = true;
  // 70000 ms does not fit in 16 bits, so a time cut short on writing or reading would show. The
  // accented syllable tests the encodings.
  p.syllabes = {{"Glo", 0}, {"ri", 500}, {"\xC3\xA0", 70000}};
  p.texte = "Glo- ri-\ra in ex- cel-\r";
  for (int16_t e = 0; e <= 3; ++e) {
    SCOPED_TRACE(e);
    const std::vector<uint8_t> tag = TagID3(d, e, &p);
    EXPECT_EQ(Cadres(tag), (std::vector<std::string>{"TYER", "TIT2", "TCOM", "TPE1", "TENC", "COMM", "WOAR", "TALB",
                                                     "SYLT", "USLT"}));
    // The address alone in ISO-8859-1: no encoding byte, no end.
    const std::vector<uint8_t> woar = CorpsCadre(tag, "WOAR");
    EXPECT_EQ(std::string(woar.begin(), woar.end()), "www.example.org/\xE9t\xE9");
    // Language, milliseconds (2), lyrics (1), then the descriptor.
    const std::vector<uint8_t> sylt = CorpsCadre(tag, "SYLT");
    ASSERT_GE(sylt.size(), 6u);
    // The first byte is the encoding number, so it follows the loop.
    EXPECT_EQ(std::vector<uint8_t>(sylt.begin(), sylt.begin() + 6), (std::vector<uint8_t>{static_cast<uint8_t>(e), 'e', 'n', 'g', 2, 1}));
    // The reader returns UTF-8 whichever encoding the tag was written in, so the expected texts
    // below are the same on each pass.
    const TagsLus lu = LitTagsId3Octets(tag.data(), tag.size());
    ASSERT_TRUE(lu.lu);
    // Asserted before any element is used, because indexing an empty list would be undefined.
    ASSERT_EQ(lu.synchro.size(), 1u);
    EXPECT_EQ(lu.synchro[0].format, 2);
    EXPECT_EQ(lu.synchro[0].descripteur, "SyncLyrics");
    ASSERT_EQ(lu.synchro[0].syllabes.size(), 3u);
    EXPECT_EQ(lu.synchro[0].syllabes[1].texte, "ri");
    EXPECT_EQ(lu.synchro[0].syllabes[1].ms, 500u);
    EXPECT_EQ(lu.synchro[0].syllabes[2].texte, "\xC3\xA0");
    EXPECT_EQ(lu.synchro[0].syllabes[2].ms, 70000u);
    // Carriage returns become line feeds.
    ASSERT_EQ(lu.paroles.size(), 1u);
    EXPECT_EQ(lu.paroles[0], "Glo- ri-\na in ex- cel-\n");
    EXPECT_EQ(lu.titre, "Sonate \xC3\xA9t\xC3\xA9");
  }
  // Only the lyrics asked are written.
  p.brut = false;
  // The lyrics come last in the tag, so the final identifier tells which of the two frames was
  // written.
  EXPECT_EQ(Cadres(TagID3(d, 0, &p)).back(), "SYLT");
  p.synchro = false;
  p.brut = true;
  EXPECT_EQ(Cadres(TagID3(d, 0, &p)).back(), "USLT");
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

TEST(TagsID3, ASyllableLosesItsBracketsAndSyntaxMarks) {
  // The pairs fix the rules: a bracketed part goes with its content, = becomes a space, ^
  // disappears, and spaces and line ends are trimmed at both ends, but a tab stays. Thus [2]ab=cd^
  // loses [2] and ^ and gives ab cd.
  const std::pair<const char*, const char*> cas[] = {
      {"[2]ab=cd^", "ab cd"}, {"  la  ", "la"}, {"\rmi\n", "mi"}, {"\tmi", "\tmi"}, {"[x]", ""}, {"do^", "do"}, {"a[b]c", "ac"}, {"", ""}};
  for (const auto& [entree, sortie] : cas) EXPECT_EQ(NettoieSyllabeID3(entree), sortie) << entree;
}

TEST(TagsID3, TheVersion1TagIsLatin1WithQuestionMarksOutsideIt) {
  DocumentPartition* d = DocumentTitre();
  const std::array<uint8_t, 128> t = TagID3v1(d);
  EXPECT_EQ(std::string(t.begin(), t.begin() + 3), "TAG");
  // The title field has 30 bytes and is filled with spaces, not zeros: 10 letters and 20 spaces.
  EXPECT_EQ(std::string(t.begin() + 3, t.begin() + 33), "Sonate \xE9t\xE9" + std::string(20, ' '));
  // The letter missing from Latin-1 becomes a single question mark, though it takes two bytes in
  // UTF-8; the next accented letter is kept as 0xE1.
  EXPECT_EQ(std::string(t.begin() + 33, t.begin() + 39), "Dvo?\xE1k");
  // This is the album field. DocumentTitre sets no album name, yet the field is not left blank.
  EXPECT_EQ(std::string(t.begin() + 63, t.begin() + 71), "Tessaro ");
  EXPECT_EQ(std::string(t.begin() + 97, t.begin() + 105), "Remarque");
  // The genre is the last byte of the 128, and 255 stands for none.
  EXPECT_EQ(t[127], 255);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

TEST(TagsID3, OutsideReadersListTheTitleComposerAndComment) {
  if (!Present("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  testsupport::TempFolder dir;
  DocumentPartition* d = DocumentTitre();
  std::snprintf(d->fichier.AuthorWebPage, sizeof d->fichier.AuthorWebPage, "%s", "https://example.org/duo");
  std::snprintf(d->fichier.AlbumName, sizeof d->fichier.AlbumName, "%s", "Recueil");
  ParolesID3 paroles;
  paroles.synchro = paroles.brut = true;
  paroles.syllabes = {{"la", 0}, {"li", 250}};
  paroles.texte = "la li\r";
  for (int16_t e = 0; e <= 3; ++e) {
    SCOPED_TRACE(e);
    const std::string p = dir.Sub("t" + std::to_string(e) + ".mp3");
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Here the record carries the document, from which the tags take their texts; EcritCompresse
    // passes none.
    SortieFichierAudio out{d, 1, 3, 44100u << 16, 16, 2, f};
    const std::vector<int16_t> s = Ton(44100, 2, 0.5);
    // The start and the finish get the same encoding number, while the lyrics go to the start
    // alone.
    ASSERT_TRUE(DebutMP3Rendu(&out, e, &paroles));
    ASSERT_TRUE(EncodeBlocMP3(&out, s.data(), static_cast<int32_t>(s.size() * 2)));
    ASSERT_TRUE(FinMP3(&out, e));
    // Closed before the outside readers open the file, so that they see all of it.
    std::fclose(f);
    ASSERT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags=title,composer,comment,album",
                                       "-of", "default=nw=1", p},
                                      dir.Sub("t.out"), dir.Sub("t.err")),
              0);
    const std::string tags = testsupport::ReadFileText(dir.Sub("t.out"));
    // Latin-1 cannot hold the composer's r with caron.
    EXPECT_NE(tags.find("TAG:title=Sonate \xC3\xA9t\xC3\xA9"), std::string::npos) << tags;
    // Encoding 0 is Latin-1 and loses the letter; the other three can hold it, and ffprobe prints
    // them all as UTF-8.
    EXPECT_NE(tags.find(e == 0 ? "TAG:composer=Dvo?\xC3\xA1k" : "TAG:composer=Dvo\xC5\x99\xC3\xA1k"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Remarque"), std::string::npos) << tags;
    EXPECT_NE(tags.find("TAG:album=Recueil"), std::string::npos) << tags;
    // Encodings 2 and 3 belong to ID3v2.4, while the tag is marked as version 2.3, so these two
    // tools are asked only about 0 and 1.
    if (e <= 1 && Present("id3v2")) {
      testsupport::RunProgram({"id3v2", "-l", p}, dir.Sub("l.out"), dir.Sub("l.err"));
      const std::string l = testsupport::ReadFileText(dir.Sub("l.out"));
      EXPECT_NE(l.find("TIT2"), std::string::npos) << l;
      EXPECT_NE(l.find("Vorlane Software"), std::string::npos) << l;
      for (const char* id : {"WOAR", "TALB", "SYLT", "USLT"}) EXPECT_NE(l.find(id), std::string::npos) << id << l;
      EXPECT_NE(l.find("https://example.org/duo"), std::string::npos) << l;
    }
    if (e <= 1 && Present("eyeD3")) {
      testsupport::RunProgram({"eyeD3", "--no-color", p}, dir.Sub("y.out"), dir.Sub("y.err"));
      const std::string y = testsupport::ReadFileText(dir.Sub("y.out"));
      EXPECT_NE(y.find("title: Sonate \xC3\xA9t\xC3\xA9"), std::string::npos) << y;
    }
    // The tags must not disturb the audio: the file still decodes from end to end.
    EXPECT_EQ(testsupport::RunProgram({"mpg123", "-q", "-t", p}, "", dir.Sub("m.err")), 0);
  }
  // Freed after the loop, since each pass writes its tags from this document.
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

}  // namespace
