/*
 * Turns 16-bit PCM into MP3 through LAME and into Ogg Vorbis, with one render's state held in the
 * global gCompresse. An MP3 render goes DebutMP3Rendu, EncodeBlocMP3 for each block, then FinMP3
 * or AbandonneMP3, and frames reach the output file as they are made. An Ogg render goes DebutOgg,
 * EcritBlocOgg, then FinOgg or AbandonneOgg, and its PCM waits in a temporary file that FinOgg
 * encodes in one go. Since both share gCompresse, a second render of the same format drops the
 * first. The delay measure uses an encoder of its own and leaves an open MP3 render alone.
 */
#include "engine/audio/EcrituresCompressees.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include <lame/lame.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include "engine/codecs/BlocsVorbis.h"
#include "engine/codecs/Codecs.h"
#include "engine/audio/TagsID3.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/FichiersTemporaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

constexpr int32_t kTailleSortieMP3 = 12960;  // 1.25 x 4608 + 7200
constexpr int32_t kMorceauMP3 = 4608;        // bytes of samples a chunk
// Room for lame_encode_flush, and reused in VideEncodeurMP3 for the header frame.
constexpr int32_t kTailleVidage = 80000;

// One row per quality. A constant of 0 selects a variable rate, and nominal is then only the
// figure reported by InfosQualiteMP3. A preset of 0 means that no preset is applied.
struct QualiteMP3 {
  int16_t nominal, constant;
  uint8_t joint, mono;
  int32_t preset;
  int32_t qualiteLame;
};
constexpr QualiteMP3 kQualitesMP3[5] = {
    {48, 48, 1, 1, 0, 3},      {90, 90, 1, 0, 0, 3},       {128, 0, 1, 0, 460, 1},
    {160, 0, 0, 0, 480, 1},    {202, 0, 0, 0, 500, 0},
};
constexpr int16_t kKbitsOgg[5] = {48, 96, 128, 192, 320};

// A retards entry of -1 means not measured yet, and a temporaireOgg of 0 means no temporary file.
// debutAudio is the file position just after any version 2 tag, where the header frame is written
// at the end.
struct EtatCompresse {
  lame_global_flags* encodeur = nullptr;
  std::vector<uint8_t> sortie;
  int64_t debutAudio = 0;
  int32_t canaux = 1;
  std::vector<int32_t> morceaux;
  int32_t retards[5] = {-1, -1, -1, -1, -1};
  int16_t temporaireOgg = 0;
};
EtatCompresse gCompresse;

// Can be called with nothing open. It leaves morceaux alone, so the chunk sizes can still be read
// after a render has ended.
void FermeEncodeur() {
  if (gCompresse.encodeur != nullptr) lame_close(gCompresse.encodeur);
  gCompresse.encodeur = nullptr;
  gCompresse.sortie.clear();
}

// An empty write counts as success, which matters because LAME often returns 0 bytes while it is
// still filling a frame.
bool EcritTout(FILE* f, const void* data, size_t n) { return n == 0 || std::fwrite(data, 1, n, f) == n; }

// The encoder set up for a quality; null when a setting is refused.
lame_global_flags* OuvreEncodeurMP3(int32_t channels, int32_t rate, int32_t quality) {
  // A bad quality is reported but does not fail: the encoder is then set up at a constant 128
  // kbit/s.
  const bool valide = quality >= 0 && quality <= 4;
  if (!valide) IxelCollapse("Invalid MP3 quality");
  const QualiteMP3 q = valide ? kQualitesMP3[quality] : QualiteMP3{128, 128, 1, 0, 0, 4};
  lame_global_flags* gf = lame_init();
  if (gf == nullptr) return nullptr;
  // An output rate of 0 lets LAME choose it. The caller owns the encoder returned and must call
  // lame_close on it.
  bool ok = lame_set_num_channels(gf, std::clamp(channels, 1, 2)) == 0 && lame_set_out_samplerate(gf, 0) == 0 &&
            lame_set_in_samplerate(gf, rate) == 0 && (q.constant == 0 || lame_set_brate(gf, q.constant) == 0);
  // The preset has to come before the quality, mode and VBR calls below, because it sets several
  // of the same parameters and would otherwise undo the row's choices.
  if (ok && q.preset != 0) lame_set_preset(gf, q.preset);
  const MPEG_mode mode = q.mono || channels < 2 ? MONO : q.joint ? JOINT_STEREO : STEREO;
  // Only a variable rate asks for the header frame, which VideEncodeurMP3 fills in once the whole
  // stream is known.
  ok = ok && lame_set_quality(gf, q.qualiteLame) == 0 && lame_set_mode(gf, mode) == 0 &&
       lame_set_VBR(gf, q.constant == 0 ? vbr_default : vbr_off) == 0 &&
       lame_set_bWriteVbrTag(gf, q.constant == 0 ? 1 : 0) == 0;
  if (ok && lame_init_params(gf) < 0) {
    IxelCollapse("Not handled parameter in MP3 encoding.");
    ok = false;
  }
  if (!ok) {
    lame_close(gf);
    return nullptr;
  }
  return gf;
}

// A mono buffer encoded whole into bytes (the delay measure).
std::vector<uint8_t> EncodeMonoMP3(const int16_t* samples, int32_t count, int32_t rate, int32_t quality) {
  // Works on a local encoder and buffer. An encoding or flush error gives an empty result rather
  // than a truncated stream.
  std::vector<uint8_t> out;
  lame_global_flags* gf = OuvreEncodeurMP3(1, rate, quality);
  if (gf == nullptr) return out;
  std::vector<uint8_t> tampon(kTailleSortieMP3);
  bool ok = true;
  // Steps by 2304 samples, the 4608 bytes of a chunk. The 12000 samples of MesureRetard take six
  // calls: five of 2304 and one of 480.
  for (int32_t at = 0; ok && at < count; at += kMorceauMP3 / 2) {
    const int32_t n = std::min(count - at, kMorceauMP3 / 2);
    const int w = lame_encode_buffer(gf, samples + at, samples + at, n, tampon.data(), kTailleSortieMP3);
    ok = w >= 0;
    if (ok) out.insert(out.end(), tampon.begin(), tampon.begin() + w);
  }
  std::vector<uint8_t> vidage(kTailleVidage);
  const int w = ok ? lame_encode_flush(gf, vidage.data(), kTailleVidage) : -1;
  if (w >= 0) out.insert(out.end(), vidage.begin(), vidage.begin() + w);
  lame_close(gf);
  if (w < 0) out.clear();
  return out;
}

// Decoder callback: user is the vector that gathers the samples across calls.
void AjouteDecode(const int16_t* samples, int32_t values, void* user) {
  auto* v = static_cast<std::vector<int16_t>*>(user);
  v->insert(v->end(), samples, samples + values);
}

// The lag at which the decode of a mix of three tones matches the encoded signal best.
int32_t MesureRetard(int32_t quality) {
  // The last lag needs 2000 + 4000 + 4000 = 10000 decoded samples, which the 12000 encoded can
  // supply.
  constexpr int32_t kLongueur = 12000, kFenetre = 4000, kRetardMax = 4000;
  std::vector<int16_t> signal(kLongueur);
  for (int32_t i = 0; i < kLongueur; ++i) {
    const double t = i / 44100.0;
    // Three sines of 8000 peak at 24000 at most, inside the 16-bit range. Their whole-number
    // frequencies share no common factor, so the mix repeats only after a second, or 44100
    // samples, and no other lag up to 4000 can match exactly.
    signal[static_cast<size_t>(i)] = static_cast<int16_t>(
        8000 * (std::sin(2 * M_PI * 311 * t) + std::sin(2 * M_PI * 1013 * t + 1) + std::sin(2 * M_PI * 2503 * t + 2)));
  }
  const std::vector<uint8_t> mp3 = EncodeMonoMP3(signal.data(), kLongueur, 44100, quality);
  std::vector<int16_t> decode;
  int32_t rate = 0;
  bool stereo = false;
  if (mp3.empty() ||
      DecodeMpegMemoire(mp3.data(), static_cast<int32_t>(mp3.size()), AjouteDecode, &decode, &rate, &stereo) != 0)
    return 0;
  // Compared from the signal's sample 2000 on, past the encoder's start.
  constexpr int32_t kDebut = 2000;
  double meilleure = -1;
  int32_t retard = 0;
  // The loop also stops where the window would pass the end of the decode. With fewer than 6000
  // decoded samples no lag is tried and the delay is 0.
  for (int32_t lag = 0; lag <= kRetardMax && kDebut + lag + kFenetre <= static_cast<int32_t>(decode.size()); ++lag) {
    double ab = 0, bb = 0;
    for (int32_t i = 0; i < kFenetre; ++i) {
      const double x = signal[static_cast<size_t>(kDebut + i)], y = decode[static_cast<size_t>(kDebut + lag + i)];
      ab += x * y;
      bb += y * y;
    }
    // Dividing by the decoded window's energy keeps a louder passage from winning over a better
    // match. The signal's own energy is the same for every lag, so it is left out. A silent window
    // scores 0.
    const double c = bb > 0 ? ab / std::sqrt(bb) : 0;
    // The strict comparison keeps the smallest lag on a tie.
    if (c > meilleure) {
      meilleure = c;
      retard = lag;
    }
  }
  return retard;
}

// The highest average rate at or below the target that the encoder takes for the layout.
int16_t KbitsOggAcceptes(int16_t kbits, int32_t channels, int32_t rate) {
  // Goes down by 16 above 64 and by 8 from there: 96, 80, 64, 56, 48, 40, 32. Returns 0 when even
  // 32 is refused.
  for (int16_t k = kbits; k >= 32; k = static_cast<int16_t>(k > 64 ? k - 16 : k - 8)) {
    // Each try needs a fresh vorbis_info, cleared whether or not the rate was taken, since
    // vorbis_encode_init allocates inside it.
    vorbis_info vi;
    vorbis_info_init(&vi);
    const bool ok = vorbis_encode_init(&vi, channels, rate, -1, k * 1000L, -1) == 0;
    vorbis_info_clear(&vi);
    if (ok) return k;
  }
  return 0;
}

}  // namespace

std::vector<uint8_t> EncodeMP3Mono44100(const int16_t* samples, int32_t count, int32_t quality) {
  if (samples == nullptr || count <= 0) return {};
  return EncodeMonoMP3(samples, count, 44100, quality);
}

void ResetEcrituresCompressees() {
  // The encoder and the temporary file are released before the state is overwritten, as their only
  // handles are in it. The measured delays go back to -1 and are measured again on demand.
  FermeEncodeur();
  if (gCompresse.temporaireOgg != 0) TempDispose(gCompresse.temporaireOgg);
  gCompresse = EtatCompresse{};
}
[[maybe_unused]] const bool kCompresseReset = RegisterStateReset(StateLayer::kEngine, ResetEcrituresCompressees);

bool InfosQualiteMP3(int32_t quality, int32_t rate, int16_t size, int16_t channels, InfosQualiteAudio* info) {
  if (info == nullptr) return false;
  if (quality < 0 || quality > 4) {
    IxelCollapse("Invalid MP3 quality");
    return false;
  }
  const QualiteMP3& q = kQualitesMP3[quality];
  *info = InfosQualiteAudio{};
  std::snprintf(info->version, sizeof info->version, "1.0");
  info->KbitsNominal = q.nominal;
  info->KbitsConstant = q.constant;
  info->JointStereo = q.joint;
  info->SampleRate = rate;
  info->NbBits = size;
  // The mono quality reports one channel even for a stereo source, as its encoder mixes down.
  info->NbCanaux = static_cast<int16_t>(q.mono ? 1 : std::clamp<int16_t>(channels, 1, 2));
  // Set before the measure, which encodes through this table.
  if (gCompresse.retards[quality] < 0) {
    // A failed measure also leaves 0 here, so it is not tried again before a reset. The measure
    // runs at 44100 Hz whatever rate was asked for.
    gCompresse.retards[quality] = 0;
    gCompresse.retards[quality] = MesureRetard(quality);
  }
  info->Retard = gCompresse.retards[quality];
  return true;
}

bool DebutMP3Rendu(SortieFichierAudio* out, int16_t id3Encoding, const ParolesID3* paroles) {
  if (out == nullptr || out->fichier == nullptr) return false;
  // An encoder left by an unfinished render is closed first.
  FermeEncodeur();
  gCompresse.canaux = std::clamp<int32_t>(out->Stereo + 1, 1, 2);
  gCompresse.encodeur = OuvreEncodeurMP3(gCompresse.canaux, FrequenceDepuisCode(out->SampleRate),
                                         static_cast<int32_t>(out->QualiteExport));
  if (gCompresse.encodeur == nullptr) return false;
  gCompresse.sortie.assign(kTailleSortieMP3, 0);
  if (out->Document != nullptr && id3Encoding >= 0) {
    if (!EcritTagID3(out->fichier, out->Document, id3Encoding, paroles)) {
      FermeEncodeur();
      return false;
    }
  }
  // Taken after the tag is written: the header frame is later written over this position, and an
  // earlier one would destroy the tag.
  gCompresse.debutAudio = static_cast<int64_t>(ftello(out->fichier));
  return gCompresse.debutAudio >= 0;
}

// Blocks must hold whole frames, because the halvings below drop a remainder. On failure the
// encoder stays open, and the caller ends with FinMP3 or AbandonneMP3.
bool EncodeBlocMP3(SortieFichierAudio* out, const void* data, int32_t length) {
  if (gCompresse.encodeur == nullptr || out == nullptr || out->fichier == nullptr || length < 0) return false;
  gCompresse.morceaux.clear();
  const auto* octets = static_cast<const uint8_t*>(data);
  std::vector<int16_t> travail(kMorceauMP3 / 2);
  // A block of 10000 bytes goes in as 4608, 4608 and 784. In stereo the last is 392 values, or 196
  // frames.
  for (int32_t at = 0; at < length; at += kMorceauMP3) {
    const int32_t n = std::min(length - at, kMorceauMP3);
    gCompresse.morceaux.push_back(n);
    // Copying into 16-bit storage lets data have any alignment.
    std::memcpy(travail.data(), octets + at, static_cast<size_t>(n));
    const int32_t valeurs = n / 2;
    const int w = gCompresse.canaux == 1
                      ? lame_encode_buffer(gCompresse.encodeur, travail.data(), travail.data(), valeurs,
                                           gCompresse.sortie.data(), kTailleSortieMP3)
                      : lame_encode_buffer_interleaved(gCompresse.encodeur, travail.data(), valeurs / 2,
                                                       gCompresse.sortie.data(), kTailleSortieMP3);
    if (w < 0) return false;
    if (!EcritTout(out->fichier, gCompresse.sortie.data(), static_cast<size_t>(w))) {
      IxelCollapse("Couldn't write ! Disc probably full.");
      return false;
    }
  }
  return true;
}

// The reference is to the live list, which the next EncodeBlocMP3 clears and refills.
const std::vector<int32_t>& GetMorceauxMP3() { return gCompresse.morceaux; }

namespace {

// The encoder's last frames written to the file, then the header frame of a variable rate over
// the first audio frame it left at debutAudio; false (reported) when the disc refuses them.
bool VideEncodeurMP3(lame_global_flags* encodeur, FILE* f, int64_t debutAudio) {
  std::vector<uint8_t> vidage(kTailleVidage);
  const int w = lame_encode_flush(encodeur, vidage.data(), kTailleVidage);
  bool ok = w >= 0 && EcritTout(f, vidage.data(), static_cast<size_t>(w));
  if (ok) {
    // LAME returns 0 when there is no header frame, as at a constant rate, and the size needed
    // when the buffer is too small. Both cases leave the file as it is.
    const size_t n = lame_get_lametag_frame(encodeur, vidage.data(), vidage.size());
    if (n > 0 && n <= vidage.size())
      ok = fseeko(f, static_cast<off_t>(debutAudio), SEEK_SET) == 0 && EcritTout(f, vidage.data(), n) &&
           fseeko(f, 0, SEEK_END) == 0;
  }
  if (!ok) IxelCollapse("Couldn't write trailing blocks! Disc probably full.");
  return ok;
}

}  // namespace

bool FinMP3(SortieFichierAudio* out, int16_t id3Encoding) {
  if (gCompresse.encodeur == nullptr || out == nullptr || out->fichier == nullptr) {
    FermeEncodeur();
    return false;
  }
  FILE* f = out->fichier;
  bool ok = VideEncodeurMP3(gCompresse.encodeur, f, gCompresse.debutAudio);
  if (ok && out->Document != nullptr && id3Encoding >= 0) {
    // The version 1 tag must be the last 128 bytes of the file, so it follows the flushed frames.
    // VideEncodeurMP3 has moved back to the end for it.
    const std::array<uint8_t, 128> v1 = TagID3v1(out->Document);
    ok = EcritTout(f, v1.data(), v1.size());
  }
  FermeEncodeur();
  return ok;
}

void AbandonneMP3() { FermeEncodeur(); }

bool InfosQualiteOgg(int32_t quality, int32_t rate, int16_t size, int16_t channels, InfosQualiteAudio* info) {
  if (info == nullptr) return false;
  if (quality < 0 || quality > 4) {
    IxelCollapse("Invalid OGG quality");
    return false;
  }
  *info = InfosQualiteAudio{};
  std::snprintf(info->version, sizeof info->version, "1.0");
  const int16_t c = std::clamp<int16_t>(channels, 1, 2);
  int16_t k = kKbitsOgg[quality];
  // Without a rate the library cannot be asked, and the table's figure stands. It also stands when
  // no lower rate is accepted.
  if (rate > 0) {
    const int16_t accepte = KbitsOggAcceptes(k, c, rate);
    if (accepte > 0) k = accepte;
  }
  info->KbitsNominal = info->KbitsConstant = k;
  info->SampleRate = rate;
  info->NbBits = size;
  info->NbCanaux = c;
  return true;
}

bool DebutOgg(SortieFichierAudio* out) {
  if (out == nullptr) return false;
  AbandonneOgg();
  gCompresse.temporaireOgg = CreeFichierTemporaire("Ogg", 0);
  return gCompresse.temporaireOgg != 0;
}

bool EcritBlocOgg(SortieFichierAudio*, const void* data, int32_t length) {
  if (gCompresse.temporaireOgg == 0 || length < 0) return false;
  // Only stores the PCM: nothing is encoded and the output is not touched before FinOgg.
  return length == 0 || EcritFichierTemporaire(data, 1, length, gCompresse.temporaireOgg) == length;
}

void AbandonneOgg() {
  if (gCompresse.temporaireOgg != 0) TempDispose(gCompresse.temporaireOgg);
  gCompresse.temporaireOgg = 0;
}

bool FinOgg(SortieFichierAudio* out, bool (*stop)()) {
  const int16_t slot = gCompresse.temporaireOgg;
  if (slot == 0 || out == nullptr || out->fichier == nullptr) {
    AbandonneOgg();
    return false;
  }
  const int32_t canaux = std::clamp<int32_t>(out->Stereo + 1, 1, 2);
  const int32_t rate = FrequenceDepuisCode(out->SampleRate);
  InfosQualiteAudio q{};
  // Besides checking the quality, this finds a bit rate the library takes. The temporary file is
  // then rewound, since collecting left it at its end.
  if (!InfosQualiteOgg(static_cast<int32_t>(out->QualiteExport), rate, 16, static_cast<int16_t>(canaux), &q) ||
      SetPosFichierTemporaire(slot, 0) != 0) {
    AbandonneOgg();
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Only the average is set, in bits per second (128 becomes 128000), while -1 leaves the maximum
  // and minimum open.
  if (vorbis_encode_init(&vi, canaux, rate, -1, std::max<int32_t>(q.KbitsNominal, 48) * 1000L, -1) != 0) {
    vorbis_info_clear(&vi);
    AbandonneOgg();
    return false;
  }
  FILE* f = out->fichier;
  FluxVorbis v;
  OuvreFluxVorbis(&v, &vi);
  bool ok = true;
  // Once a write fails ok stays false, so later pages are skipped and the loop below ends at its
  // next test.
  auto page = [&](const ogg_page& og) {
    ok = ok && EcritTout(f, og.header, static_cast<size_t>(og.header_len)) &&
         EcritTout(f, og.body, static_cast<size_t>(og.body_len));
  };
  // The Vorbis headers must come before any audio page.
  EcritEntetesVorbis(&v, page);
  std::vector<uint8_t> tampon(65536);
  bool fin = false;
  for (int32_t appel = 0; ok && !fin; ++appel) {
    // Polled before the first read and then every fourth pass, so about every 256 KB of PCM.
    if (stop != nullptr && appel % 4 == 0 && stop()) {
      ok = false;
      break;
    }
    const int32_t lu = LitFichierTemporaire(tampon.data(), 1, static_cast<int32_t>(tampon.size()), slot);
    const int32_t trames = std::max(0, lu) / (2 * canaux);
    if (trames == 0) {
      // Zero frames tell libvorbis that the stream ends, and EcritBlocsVorbis then drains the last
      // blocks.
      vorbis_analysis_wrote(&v.vd, 0);
    } else {
      float** b = vorbis_analysis_buffer(&v.vd, trames);
      const auto* s = reinterpret_cast<const int16_t*>(tampon.data());
      // Splits the interleaved samples into one float array per channel, scaled to -1 up to just
      // under 1: -32768 gives -1.0 and 16384 gives 0.5.
      for (int32_t i = 0; i < trames; ++i)
        for (int32_t c = 0; c < canaux; ++c) b[c][i] = static_cast<float>(s[i * canaux + c]) / 32768.0f;
      vorbis_analysis_wrote(&v.vd, trames);
    }
    EcritBlocsVorbis(&v, page, &fin);
    // Ends the loop even if the drained blocks did not set fin.
    if (trames == 0) fin = true;
  }
  FermeFluxVorbis(&v, &vi);
  AbandonneOgg();
  return ok;
}
