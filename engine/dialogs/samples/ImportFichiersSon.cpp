/*
 * Moves sounds between files and the current zone of the sample editor. On import, one path is
 * offered to a chain of readers, and those for WAV, AIFF, MPEG and Ogg reduce their file to plain
 * bytes plus a FormatInstallation. InstalleEchantillon takes both and swaps the zone's working
 * sample only once the new one is complete. Export runs the other way: PlageExportee checks the
 * sample and fits the range, then ExporteSonVers picks the encoder for the kind. The import and
 * export commands share the state behind GetEtatEditionSon, and an install needs its instrument
 * and current zone to be set.
 */
#include "engine/dialogs/samples/ImportFichiersSon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/Codecs.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/dialogs/samples/ConvertisseurSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportSoundFont.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/FichierOgg.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/prefs/Interruption.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/sound/FichiersWav.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMessageMemoireCourte = 232, kMessageDonneesCoupees = 233;
// The largest block the memory manager hands out on this platform.
constexpr int64_t kPlusGrandBlocLibre = 0x40000000;
constexpr int16_t kListeQualites = 6200;
// 2147483632, a little under the largest int32_t, so that byte counts held to this limit can be
// cast to int32_t without overflow.
constexpr int64_t kTailleFichierMaxSon = 0x7FFFFFF0;

uint32_t Be32Aiff(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t Be16Aiff(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Appends the most significant byte first whatever the host order: 0x12345678 goes out as 12 34 56
// 78.
void MetBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void MetBe16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x >> 8));
  v.push_back(static_cast<uint8_t>(x));
}

// The whole file, or false when it cannot be read or is too large.
bool LitFichierEntier(const char* path, std::vector<uint8_t>* out) {
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return false;
  // Each step runs only if the one before it succeeded, so one flag carries the result down to the
  // single fclose. The size is checked before the resize, which keeps an oversized file from being
  // allocated.
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long taille = ok ? std::ftell(f) : -1;
  ok = ok && taille >= 0 && taille <= kTailleFichierMaxSon && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<size_t>(taille));
    // An empty file counts as read and gives an empty vector, so a caller that needs data has to
    // test for that itself.
    ok = taille == 0 || std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

// The text after the last dot in lower case, so "/x/Son.MP3" gives "mp3". A dot that belongs to a
// folder does not count: "/a.d/son" gives an empty string.
std::string ExtensionMinuscule(const char* path) {
  const char* point = std::strrchr(path, '.');
  const char* barre = std::strrchr(path, '/');
  if (point == nullptr || (barre != nullptr && point < barre)) return std::string();
  std::string e(point + 1);
  // The cast to unsigned char matters because tolower is undefined for the negative values a plain
  // char can hold in accented names.
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

}  // namespace

namespace {

// The frame count announced by the header, held to what the handle can contain at two bytes per
// frame. It fits 16-bit samples only; an 8-bit one would be cut to half its capacity.
int32_t NombreTramesEd16(Handle h) {
  const int32_t n = reinterpret_cast<const EnteteEchantillon*>(*h)->valeurs[2];
  return std::clamp(n, 0, (IxelGetHandleSize(h) - kTailleEnteteEchantillon) / 2);
}

}  // namespace

// The limits decide the direction of the conversion: 8000 Hz is raised to 11025, while 32000 Hz is
// lowered to 22050.
int32_t FrequenceStandard(int32_t hz) {
  if (hz <= 16500) return 11025;
  if (hz <= 33000) return 22050;
  if (hz <= 46000) return 44100;
  if (hz <= 72000) return 48000;
  return 96000;
}

// Works in two stages. Everything that can fail (checks, allocation, rate conversion) happens on a
// new handle h; the instrument is changed only afterwards, so each false return leaves the zone's
// sample in place.
bool InstalleEchantillon(DialogPtr dialog, std::vector<uint8_t>& data, const FormatInstallation& fmt) {
  EtatEditionSon& e = GetEtatEditionSon();
  if (e.instrument == nullptr || e.zoneCourante < 0 || e.zoneCourante >= kZonesSonsMax || fmt.canaux < 1 ||
      fmt.frequence <= 0)
    return false;
  int16_t bits = fmt.bits;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    IxelCollapse("Mauvais nombre de bits");
    bits = 16;
  }
  const int32_t octets = bits / 8, canaux = fmt.canaux;
  // Whole frames really present in the data. 1200 bytes of 16-bit stereo hold 1200 / (2 * 2) = 300
  // frames, so an announced count of 1000 is cut to 300 on the next line, and a negative count
  // becomes 0.
  const int64_t present = static_cast<int64_t>(data.size()) / (static_cast<int64_t>(octets) * canaux);
  int64_t trames = std::min<int64_t>(std::max<int32_t>(fmt.trames, 0), present);
  // 8-bit data stays at 8 bits; 16, 24 and 32 bits are all stored as 16.
  const int16_t sortie = bits == 8 ? 8 : 16;
  // Header, frames at the output width, then two more bytes that stay zero because the handle is
  // allocated cleared. The sum is made in 64 bits so that the limit test sees the true size.
  const int64_t taille = kTailleEnteteEchantillon + trames * (sortie / 8) + 2;
  if (trames <= 0 || taille > kTailleFichierMaxSon) return false;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(taille), FourCC("T020"));
  if (h == nullptr) {
    // Memory is short: the user may keep the start of the sound, as much as the largest
    // block free holds behind the header.
    if (!ConfirmeMessageFenetreDevant(kMessageMemoireCourte)) return false;
    // The place is the smaller of the largest block and the size wanted. When the wanted size is
    // already below the largest block, the frame count does not change and the same allocation is
    // simply tried again, after the user has answered.
    const int64_t place = std::min<int64_t>(kPlusGrandBlocLibre, taille);
    trames = std::min<int64_t>(trames, (place - kTailleEnteteEchantillon - 2) / (sortie / 8));
    if (trames > 0) h = IxelNewHandleClear(static_cast<int32_t>(kTailleEnteteEchantillon + trames * (sortie / 8) + 2), FourCC("T020"));
    if (h == nullptr) {
      TestErreurMemoire();
      return false;
    }
  }
  uint8_t* out = reinterpret_cast<uint8_t*>(*h) + kTailleEnteteEchantillon;
  const uint8_t* in = data.data();
  // Each frame: the mean of its channels, at 16 bits from the two most significant bytes.
  for (int64_t t = 0; t < trames; ++t) {
    int64_t somme = 0;
    for (int32_t c = 0; c < canaux; ++c) {
      // Channels are interleaved, so channel c of frame t starts at sample t * canaux + c. With
      // 24-bit stereo, frame 2 of channel 1 is at byte (2 * 2 + 1) * 3 = 15.
      const uint8_t* p = in + (t * canaux + c) * octets;
      if (bits == 8) {
        somme += p[0];
      } else {
        // The top two bytes sit at the end of a little-endian sample and at the start of a
        // big-endian one. The little-endian 24-bit bytes 56 34 12 give hi = 0x12 and lo = 0x34,
        // hence 0x1234; the lowest byte is dropped without rounding.
        const uint8_t hi = fmt.petitBoutiste ? p[octets - 1] : p[0];
        const uint8_t lo = fmt.petitBoutiste ? p[octets - 2] : p[1];
        somme += static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo));
      }
    }
    if (bits == 8) {
      // 8-bit samples are averaged as unsigned values centred on 128, so a reader whose file holds
      // signed bytes must shift them before it calls the installer. The division truncates: 100
      // and 201 give 150.
      out[t] = static_cast<uint8_t>(somme / canaux);
    } else {
      const int16_t v = static_cast<int16_t>(somme / canaux);
      std::memcpy(out + 2 * t, &v, 2);
    }
  }
  SonsNumeriques& s = e.instrument->sons;
  Handle ancien = s.travail[e.zoneCourante];
  EnteteEchantillon entete{};
  // Starts from the old header so that fields not set below carry over, among them octetB, the top
  // pitch, when toucheHaute is negative. Without a usable old sample they stay zero.
  if (ancien != nullptr && IxelGetHandleSize(ancien) >= kTailleEnteteEchantillon) std::memcpy(&entete, *ancien, sizeof entete);
  // Clears kDugitMsbFirst with the other flags, since the loop above wrote its samples in host
  // order.
  entete.flags = 0;
  entete.bits = static_cast<uint16_t>(sortie);
  entete.rate = CodeFrequenceEchantillon(fmt.frequence);
  entete.octetA = static_cast<int8_t>(std::clamp<int16_t>(fmt.hauteurEnregistree, 0, 127));
  if (fmt.toucheHaute >= 0) entete.octetB = static_cast<int8_t>(std::min<int16_t>(fmt.toucheHaute, 127));
  entete.valeurs[0] = fmt.debutBoucle;
  entete.valeurs[1] = fmt.finBoucle;
  entete.valeurs[2] = static_cast<int32_t>(trames);
  // The header must be complete in the handle before CvtBuffDugit runs, because the handle is all
  // that call receives about the source sample.
  std::memcpy(*h, &entete, sizeof entete);
  // Rates are compared in their coded form, the one the header stores, so a source already at a
  // standard rate skips the conversion.
  const uint32_t standard = CodeFrequenceEchantillon(FrequenceStandard(fmt.frequence));
  if (standard != entete.rate) {
    // A rate the editor does not use is converted, or the sound refused.
    Handle converti = CvtBuffDugit(h, 0, standard, 0);
    // The unconverted handle is released whether or not the conversion worked; on failure the
    // function returns with the old sample still installed.
    IxelDisposeHandle(h);
    if (converti == nullptr) return false;
    h = converti;
  }
  // From here on nothing can fail, so the old sample can go.
  IxelDisposeHandle(ancien);
  s.travail[e.zoneCourante] = h;
  // The two derived handles went with the replaced sample. They are dropped before
  // ActualiseEchantillonsTraites runs, so no reader finds one belonging to the old sound.
  s.derives[0][e.zoneCourante] = IxelDisposeHandle(s.derives[0][e.zoneCourante]);
  s.derives[1][e.zoneCourante] = IxelDisposeHandle(s.derives[1][e.zoneCourante]);
  ZoneTemplate& z = s.modele.zones[e.zoneCourante];
  // The defaults of FormatInstallation leave the zone's settings alone: -1 for the loop, and
  // 10000, just past the accepted 9999, for the speeds. The attack is stored only when it is
  // exactly 9999.
  if (fmt.boucle != -1) z.IsInfiniteLoop = static_cast<uint8_t>(fmt.boucle);
  if (fmt.decroissance <= 9999) z.DecaySpeed = fmt.decroissance;
  if (fmt.relachement <= 9999) z.ReleaseSpeed = fmt.relachement;
  if (fmt.attaque == 9999) z.AttackSpeed = fmt.attaque;
  if (fmt.garderAttaque == 0) z.AttackSize = 0;
  s.IsCustomDigitalSounds = 1;
  ActualiseEchantillonsTraites(e.instrument, true);
  AfficheZoneCourante(dialog);
  return true;
}

// The value is mantissa * 2^(exponent - 16383 - 63), the mantissa having an explicit top bit. For
// 44100 Hz the bytes are 40 0E AC 44 and zeros: the exponent 16398 gives a shift of -48, and
// 0xAC44 << 48 comes back to 44100.
bool HertzDepuisExtended(const uint8_t b[10], int32_t* hertz) {
  const int32_t exposant = (b[0] & 0x7F) << 8 | b[1];
  uint64_t mantisse = 0;
  for (int i = 2; i < 10; ++i) mantisse = mantisse << 8 | b[i];
  if ((b[0] & 0x80) != 0 || exposant == 0x7FFF || mantisse == 0) return false;
  const double v = std::ldexp(static_cast<double>(mantisse), exposant - 16383 - 63);
  // Written as a negated "in range" test, which also rejects anything that does not compare. Rates
  // below 1 Hz fail too, and the fraction of an accepted rate is cut off.
  if (!(v >= 1.0 && v <= 1000000.0)) return false;
  *hertz = static_cast<int32_t>(v);
  return true;
}

// The inverse of HertzDepuisExtended. A rate of zero or less yields ten zero bytes, which that
// function refuses.
void ExtendedDepuisHertz(int32_t hz, uint8_t b[10]) {
  std::memset(b, 0, 10);
  if (hz <= 0) return;
  // e becomes the position of the highest set bit. For 44100 it is 15, as 32768 <= 44100 < 65536,
  // so the exponent is 16398 and the shift by 63 - 15 = 48 brings that bit to the top of the
  // mantissa.
  int32_t e = 0;
  while ((static_cast<uint64_t>(hz) >> (e + 1)) != 0) ++e;
  const uint64_t mantisse = static_cast<uint64_t>(hz) << (63 - e);
  const int32_t exposant = 16383 + e;
  b[0] = static_cast<uint8_t>(exposant >> 8);
  b[1] = static_cast<uint8_t>(exposant);
  for (int i = 0; i < 8; ++i) b[2 + i] = static_cast<uint8_t>(mantisse >> (56 - 8 * i));
}

// Walks the chunks from byte 12 and stops as soon as both COMM and SSND have been met, in either
// order; other chunks are stepped over. out is reset first, so after an error it holds only what
// was read before the error.
ErreurAiff LitAiff(const uint8_t* d, size_t size, AiffLu* out) {
  *out = AiffLu{};
  if (size < 12 || std::memcmp(d, "FORM", 4) != 0) return ErreurAiff::kPasForm;
  const bool aifc = std::memcmp(d + 8, "AIFC", 4) == 0;
  if (!aifc && std::memcmp(d + 8, "AIFF", 4) != 0) return ErreurAiff::kEntete;
  size_t pos = 12;
  while (pos + 8 <= size && !(out->comm && out->ssnd)) {
    if (UserAbortRequested()) return ErreurAiff::kArret;
    const uint32_t declare = Be32Aiff(d + pos + 4);
    // Chunks are padded to an even length, so a declared 5 takes 6 bytes. The 64-bit sum keeps a
    // declared 0xFFFFFFFF from wrapping to 0, which would make the walk crawl on from the wrong
    // place.
    const uint64_t taille = (static_cast<uint64_t>(declare) + 1) & ~uint64_t{1};
    const size_t corps = pos + 8;
    // Cannot wrap: the loop condition guarantees that the 8 header bytes lie within the data.
    const size_t reste = size - corps;
    const uint8_t* c = d + corps;
    if (std::memcmp(d + pos, "COMM", 4) == 0) {
      // Both the declared size and the bytes left are tested, because a chunk may announce more
      // than the file holds.
      if (declare < 18 || reste < 18) return ErreurAiff::kFormat;
      out->canaux = static_cast<int16_t>(Be16Aiff(c));
      out->trames = Be32Aiff(c + 2);
      out->bits = static_cast<int16_t>(Be16Aiff(c + 6));
      if (!HertzDepuisExtended(c + 8, &out->frequence) || out->canaux <= 0) return ErreurAiff::kFormat;
      // AIFF-C adds a compression code after the 18 common bytes, hence the larger minimum of 22.
      // Only uncompressed data goes further.
      if (aifc) {
        if (declare < 22 || reste < 22) return ErreurAiff::kFormat;
        if (std::memcmp(c + 18, "NONE", 4) != 0) return ErreurAiff::kCompresse;
      }
      out->comm = true;
    } else if (std::memcmp(d + pos, "SSND", 4) == 0) {
      if (declare < 8 || reste < 8) return ErreurAiff::kFormat;
      const uint32_t decalage = Be32Aiff(c);
      // The test on declare above makes declare - 8 valid as an unsigned subtraction.
      if (decalage > declare - 8) return ErreurAiff::kFormat;
      const uint64_t debut = static_cast<uint64_t>(corps) + 8 + decalage;
      const uint64_t voulu = declare - 8 - decalage;
      // A cut file is still read as far as it goes. With 108 declared, no offset and 60 bytes left
      // after the two offset fields, voulu is 100, present is 60 and tronque is set, so that
      // ImporteAiff can ask the user.
      const uint64_t present = debut <= size ? std::min<uint64_t>(voulu, size - debut) : 0;
      out->tronque = present < voulu;
      out->donnees.assign(d + std::min<uint64_t>(debut, size), d + std::min<uint64_t>(debut, size) + present);
      out->ssnd = true;
    }
    // A chunk running past the end finishes the walk. A truncated SSND has been taken by then, so
    // it still counts if COMM came first.
    if (taille > reste) break;
    pos = corps + static_cast<size_t>(taille);
  }
  if (!out->comm || !out->ssnd) return ErreurAiff::kSansDonnees;
  return ErreurAiff::kAucune;
}

// Turns the reader's result into three answers for the import chain: 0 lets the next reader try,
// while 1 and -1 both end the search.
int16_t ImporteAiff(DialogPtr dialog, const char* path) {
  std::vector<uint8_t> octets;
  if (path == nullptr || !LitFichierEntier(path, &octets)) return 0;
  AiffLu a;
  switch (LitAiff(octets.data(), octets.size(), &a)) {
    case ErreurAiff::kAucune: break;
    case ErreurAiff::kPasForm: return 0;
    case ErreurAiff::kEntete: IxelCollapse("Loading AIFF : Bad header"); return 0;
    case ErreurAiff::kArret: IxelCollapse("User break."); return 0;
    case ErreurAiff::kCompresse:
      Avertissement(nullptr, 0, "This is a compressed AIFF Type C: Can't decompress this file");
      return 0;
    case ErreurAiff::kSansDonnees: return -1;
    case ErreurAiff::kFormat: IxelCollapse("Loading AIFF : Bad header"); return 0;
  }
  // A sound without one whole frame holds no data.
  const int64_t octetsTrame = (a.bits == 8 || a.bits == 16 || a.bits == 24 || a.bits == 32 ? a.bits / 8 : 2) *
                              static_cast<int64_t>(a.canaux);
  if (a.trames <= 0 || static_cast<int64_t>(a.donnees.size()) < octetsTrame) return -1;
  if (a.tronque && !ConfirmeMessage(kMessageDonneesCoupees)) return 0;
  // AIFF stores 8-bit sound signed and the installer expects it unsigned. Adding 128 modulo 256
  // maps silence from 0 to 128 and the lowest value, 0x80, to 0.
  if (a.bits <= 8)
    for (uint8_t& b : a.donnees) b = static_cast<uint8_t>(b + 128);
  FormatInstallation f;
  f.canaux = a.canaux;
  f.petitBoutiste = false;
  f.frequence = a.frequence;
  f.bits = a.bits;
  f.trames = static_cast<int32_t>(std::min<int64_t>(a.trames, INT32_MAX));
  return InstalleEchantillon(dialog, a.donnees, f) ? 1 : 0;
}

namespace {

struct DecodageMp3 {
  std::vector<uint8_t> octets;
  bool plein = false;
};

// Decoder callback that gathers the PCM in the DecodageMp3 passed as user. Once a block would
// exceed the limit, plein stays set and later blocks are ignored, even ones small enough to fit;
// the sound kept is therefore an unbroken start of the file.
void BlocDecode(const int16_t* samples, int32_t values, void* user) {
  DecodageMp3* d = static_cast<DecodageMp3*>(user);
  if (d->plein || values <= 0) return;
  const size_t n = static_cast<size_t>(values) * 2;
  if (d->octets.size() + n > static_cast<size_t>(kTailleFichierMaxSon)) {
    d->plein = true;
    return;
  }
  const uint8_t* p = reinterpret_cast<const uint8_t*>(samples);
  d->octets.insert(d->octets.end(), p, p + n);
}

}  // namespace

int16_t ImporteMp3(DialogPtr dialog, const char* path) {
  if (path == nullptr) return 0;
  const std::string e = ExtensionMinuscule(path);
  // The name alone decides whether the decoder is tried, so a file with another extension gets no
  // MPEG attempt at this stage.
  if (e != "mp3" && e != "mpga" && e != "mpg" && e != "mp2") return 0;
  std::vector<uint8_t> octets;
  if (!LitFichierEntier(path, &octets) || octets.empty()) return 0;
  DecodageMp3 d;
  int32_t rate = 0;
  bool stereo = false;
  if (DecodeMpegMemoire(octets.data(), static_cast<int32_t>(octets.size()), BlocDecode, &d, &rate, &stereo) != 0 ||
      d.octets.empty() || rate <= 0)
    return 0;
  FormatInstallation f;
  f.canaux = stereo ? 2 : 1;
  f.frequence = rate;
  f.bits = 16;
  // The decoder delivers 16-bit values, so a frame takes 4 bytes in stereo and 2 in mono.
  f.trames = static_cast<int32_t>(d.octets.size() / (stereo ? 4 : 2));
  return InstalleEchantillon(dialog, d.octets, f) ? 1 : 0;
}

int16_t ImporteOgg(DialogPtr dialog, const char* path) {
  int32_t rate = 0;
  bool stereo = false, sign = false;
  int16_t bits = 0;
  // The decoded sound arrives in a temporary file designated by slot, which this function must
  // release with TempDispose on every path once slot is positive.
  const int16_t slot = ChargeFichierOgg(path, &rate, &stereo, &bits, &sign);
  if (slot <= 0) return 0;
  const int32_t taille = TailleFichierTemporaire(slot);
  std::vector<uint8_t> pcm;
  if (taille > 0 && taille <= static_cast<int32_t>(kTailleFichierMaxSon) && SetPosFichierTemporaire(slot, 0) == 0) {
    pcm.resize(static_cast<size_t>(taille));
    // A short read empties pcm, so the refusal can wait until the temporary file has been
    // released.
    if (LitFichierTemporaire(pcm.data(), 1, taille, slot) != taille) pcm.clear();
  }
  TempDispose(slot);
  if (pcm.empty() || rate <= 0) return 0;
  FormatInstallation f;
  f.canaux = stereo ? 2 : 1;
  f.frequence = rate;
  f.bits = 16;
  f.trames = static_cast<int32_t>(pcm.size() / (stereo ? 4 : 2));
  return InstalleEchantillon(dialog, pcm, f) ? 1 : 0;
}

bool ImporteFichierSonChemin(DialogPtr dialog, const char* path) {
  if (path == nullptr) return false;
  {
    FILE* f = OpenFileByPath(path, "rb");
    if (f == nullptr) return false;
    // The WAV test comes first and is strict: only kPasRiff lets the other readers try. A RIFF
    // file with any other header error ends the import here.
    InfosEnteteWav h;
    const ErreurWav r = LitEnteteWavDetail(f, &h);
    if (r == ErreurWav::kAucune) {
      std::vector<uint8_t> data(static_cast<size_t>(h.tailleDonnees));
      // Reading goes on from where LitEnteteWavDetail left the file, so nothing may move the
      // position in between.
      const bool lu = data.empty() || std::fread(data.data(), 1, data.size(), f) == data.size();
      std::fclose(f);
      if (!lu) return false;
      FormatInstallation fmt;
      fmt.canaux = h.canaux;
      fmt.frequence = h.frequence;
      fmt.bits = h.bits;
      fmt.hauteurEnregistree = h.hauteurEnregistree >= 0 ? h.hauteurEnregistree : 60;
      // Bits are counted in 64 bits because the size times 8 would overflow int32_t from 256 MiB
      // on. 1764 bytes of 16-bit stereo give 14112 / 32 = 441 frames.
      fmt.trames = static_cast<int32_t>(static_cast<int64_t>(h.tailleDonnees) * 8 / (h.canaux * h.bits));
      fmt.debutBoucle = h.debutBoucle;
      fmt.finBoucle = h.finBoucle;
      // Only the low 24 bits of finBoucle hold the position. Equal start and end mean no loop, so
      // 0 and 0 give 0, while 100 and 5000 give 1.
      fmt.boucle = h.debutBoucle != (h.finBoucle & 0x00FFFFFF) ? 1 : 0;
      return InstalleEchantillon(dialog, data, fmt);
    }
    std::fclose(f);
    if (r != ErreurWav::kPasRiff) return false;
  }
  // Below 0 means that the file was not usable as a SoundFont. A cancelled dialog returns 0, which
  // also ends the import, so the user is not offered the same file in another guise.
  if (DialogueZonesSoundFont(dialog, path) >= 0) return true;
  const int16_t aiff = ImporteAiff(dialog, path);
  if (aiff != 0) return true;
  if (ImporteMp3(dialog, path) == 1) return true;
  if (ImporteOgg(dialog, path) == 1) return true;
  std::string mp3;
  // Next-to-last resort: a conversion to MP3, whose result goes through the ordinary MPEG reader.
  // The converted file is removed before the result is looked at, so a failed install leaves
  // nothing behind. ImporteBrut, which reads the file as raw data, comes last.
  if (ConvertitFichierEnMp3(path, &mp3) == 1) {
    const int16_t lu = ImporteMp3(dialog, mp3.c_str());
    SupprimeConversion(mp3);
    if (lu == 1) return true;
  }
  return ImporteBrut(dialog, path) == 1;
}

void ImporteFichierSon(DialogPtr dialog) {
  char** paths = StandardOpenFiles(Point{}, "", "", 0, nullptr, nullptr, nullptr, 0);
  if (paths == nullptr) return;
  SetCurseurNum(39);
  // Only the first path is imported, as there is one current zone to fill.
  if (paths[0] != nullptr) ImporteFichierSonChemin(dialog, paths[0]);
  DisposeStandardPaths(paths);
  SetCurseurNum(40);
}

namespace {

// The header, bytes per frame, frame count and range of an 8- or 16-bit sample to write: the range
// kept within the frames the handle holds (frames 0 or less: to the end); false for no such sample.
bool PlageExportee(Handle sample, EnteteEchantillon* e, int32_t* b, int32_t* total, int32_t* first, int32_t* frames) {
  if (sample == nullptr || IxelGetHandleSize(sample) < kTailleEnteteEchantillon) return false;
  std::memcpy(e, *sample, sizeof *e);
  if (e->bits != 8 && e->bits != 16) return false;
  *b = e->bits / 8;
  const int32_t annonce = e->valeurs[2];  // a packed field: read by value
  *total = std::clamp<int32_t>(annonce, 0, (IxelGetHandleSize(sample) - kTailleEnteteEchantillon) / *b);
  *first = std::clamp(*first, 0, *total);
  // first has been clamped already, so total - first is not negative, and comparing with it avoids
  // the overflow that first + frames could produce. With 1000 frames, first 900 and 500 wanted,
  // 100 remain.
  if (*frames <= 0 || *frames > *total - *first) *frames = *total - *first;
  return true;
}

}  // namespace

// Builds the whole file in memory before opening the destination, so a sample that PlageExportee
// refuses leaves an existing file untouched.
int16_t EcritFichierAiff(const char* path, Handle sample, int32_t first, int32_t frames) {
  EnteteEchantillon e;
  int32_t b = 0, total = 0;
  if (path == nullptr || !PlageExportee(sample, &e, &b, &total, &first, &frames)) return 0;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(*sample) + kTailleEnteteEchantillon + static_cast<size_t>(first) * b;
  const uint32_t octets = static_cast<uint32_t>(frames) * static_cast<uint32_t>(b);
  const uint32_t pad = octets & 1;
  std::vector<uint8_t> v;
  // 54 is the 12-byte FORM header, COMM with 8 + 18 bytes, and SSND with 8 + 8 before the sound.
  // Three 8-bit frames give 54 + 3 + 1 = 58 bytes, a FORM size of 50 and an SSND size of 11.
  v.reserve(54 + octets + pad);
  v.insert(v.end(), {'F', 'O', 'R', 'M'});
  MetBe32(v, 54 + octets + pad - 8);
  v.insert(v.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'});
  MetBe32(v, 18);
  MetBe16(v, 1);
  MetBe32(v, static_cast<uint32_t>(frames));
  MetBe16(v, e.bits);
  uint8_t ext[10];
  ExtendedDepuisHertz(HertzFrequenceEchantillon(e.rate), ext);
  v.insert(v.end(), ext, ext + 10);
  v.insert(v.end(), {'S', 'S', 'N', 'D'});
  // The pad byte after odd data is not counted in the chunk (outside readers take it as a sample).
  MetBe32(v, octets + 8);
  MetBe32(v, 0);
  MetBe32(v, 0);
  const bool msb = (e.flags & kDugitMsbFirst) != 0;
  for (int32_t i = 0; i < frames; ++i) {
    if (b == 1) {
      // Back from unsigned to signed, the inverse of the shift in ImporteAiff.
      v.push_back(static_cast<uint8_t>(src[i] - 128));
    } else {
      const uint8_t x = src[2 * i], y = src[2 * i + 1];
      // Host order is little-endian; most significant first already when the flag says so.
      v.push_back(msb ? x : y);
      v.push_back(msb ? y : x);
    }
  }
  if (pad) v.push_back(0);
  FILE* f = OpenFileByPath(path, "wb");
  if (f == nullptr) {
    IxelCollapse("Write error : This media is write protected.");
    return 0;
  }
  const bool ok = std::fwrite(v.data(), 1, v.size(), f) == v.size();
  // The close is checked as well, since buffered bytes may reach the disk only then.
  const bool ferme = std::fclose(f) == 0;
  if (!ok || !ferme) {
    Avertissement(nullptr, 0, "AIFF : Write error");
    return 0;
  }
  return 1;
}

// Replaces only an extension of the last path element: "/x/son.v2.wav" becomes "/x/son.v2.aif",
// and "/a.b/son" keeps its folder and becomes "/a.b/son.aif". The order of kExtensions must follow
// the values of TypeExportSon.
std::string CheminExportSon(const char* path, TypeExportSon kind) {
  static const char* const kExtensions[] = {"wav", "aif", "mp3", "brt", "ogg"};
  std::string p = path != nullptr ? path : "";
  const size_t barre = p.rfind('/'), point = p.rfind('.');
  if (point != std::string::npos && (barre == std::string::npos || point > barre)) p.erase(point);
  return p + "." + kExtensions[static_cast<int16_t>(kind)];
}

namespace {

bool EcritOctets(const char* path, const void* data, size_t n, const char* avertissement) {
  FILE* f = OpenFileByPath(path, "wb");
  if (f == nullptr) {
    Avertissement(nullptr, 0, avertissement);
    return false;
  }
  const bool ok = (n == 0 || std::fwrite(data, 1, n, f) == n) && std::fclose(f) == 0;
  if (!ok) Avertissement(nullptr, 0, avertissement);
  return ok;
}

}  // namespace

int16_t ExporteSonVers(const char* path, Handle sample, int32_t first, int32_t frames, TypeExportSon kind) {
  EnteteEchantillon e;
  int32_t b = 0, total = 0;
  if (path == nullptr || !PlageExportee(sample, &e, &b, &total, &first, &frames)) return 0;
  const std::string chemin = CheminExportSon(path, kind);
  const uint8_t* donnees = reinterpret_cast<const uint8_t*>(*sample) + kTailleEnteteEchantillon;
  switch (kind) {
    // A range covering the entire sample is passed as 0 frames, the form that stands for
    // everything.
    case TypeExportSon::kWav: return EcritFichierWav(chemin.c_str(), sample, first, frames == total - first && first == 0 ? 0 : frames);
    case TypeExportSon::kAiff: return EcritFichierAiff(chemin.c_str(), sample, first, frames);
    case TypeExportSon::kBrut:
      return EcritOctets(chemin.c_str(), donnees + static_cast<size_t>(first) * b, static_cast<size_t>(frames) * b,
                         "Raw save : Can't write : the media is write protected.")
                 ? 1
                 : 0;
    case TypeExportSon::kMp3:
    case TypeExportSon::kOgg: {
      const bool mp3 = kind == TypeExportSon::kMp3;
      const int32_t hz = HertzFrequenceEchantillon(e.rate);
      const uint32_t cible = mp3 ? CodeFrequenceEchantillon(44100) : e.rate;
      // Works on a 16-bit copy, so the caller's sample keeps its own width and rate. The copy must
      // outlive the encoder call, since s16 points into it.
      Handle copie = CvtBuffDugit(sample, 16, cible, 0);
      if (copie == nullptr) return 0;
      // The range carried to the copy's rate.
      const double r = mp3 && hz > 0 ? 44100.0 / hz : 1.0;
      const int32_t n16 = NombreTramesEd16(copie);
      // From 22050 Hz to 44100 r is 2, so first 100 and 50 frames become 200 and 100. The clamps
      // absorb a copy whose length differs slightly from the exact ratio.
      const int32_t a = std::clamp(static_cast<int32_t>(first * r), 0, n16);
      const int32_t c = std::clamp(static_cast<int32_t>(frames * r), 0, n16 - a);
      const int16_t* s16 = reinterpret_cast<const int16_t*>(*copie + kTailleEnteteEchantillon) + a;
      Handle code = mp3 ? CompresseMP3(s16, c * 2, 44100, static_cast<int32_t>(ReglagesGeneraux().QualiteExportNumerique))
                        : EncodeOggMemoire(s16, c * 2, 1, hz, 2);
      IxelDisposeHandle(copie);
      if (code == nullptr) return 0;
      const bool ok = EcritOctets(chemin.c_str(), *code, static_cast<size_t>(IxelGetHandleSize(code)),
                                  mp3 ? "MP3 export : Can't write : the media is write protected ?"
                                      : "Ogg export : Can't write : the media is write protected.");
      IxelDisposeHandle(code);
      return ok ? 1 : 0;
    }
  }
  return 0;
}

void ExporteFichierSon() {
  EtatEditionSon& e = GetEtatEditionSon();
  Handle h = SonCourant();
  if (h == nullptr) return;
  // The selection may have been made in either direction, so its ends are put in order. Equal ends
  // mean no selection, and the question is not asked.
  const int32_t a = std::min(e.selectionDebut, e.selectionFin), b = std::max(e.selectionDebut, e.selectionFin);
  const bool selection = a < b && ConfirmeMessageFenetreDevant(227);
  char nom[256] = "Sound";
  StandardFileReply reply{};
  const int16_t type = StandardSaveFileTyped(Point{}, "", nom, sizeof nom,
                                             "|Wave (*.wav)|*.wav|Aiff (*.aif)|*.aif|Mpeg (*.mp3)|*.mp3|Brut (*.raw)|*.raw|"
                                             "Vorbis Ogg (*.ogg)|*.ogg|",
                                             &reply, 0, nullptr, 0);
  if (!reply.good || type < 1 || type > 5) return;
  char chemin[kIxelPathBufferSize];
  if (!CheminReponse(reply, chemin, sizeof chemin)) return;
  SetCurseurNum(39);
  // The dialog's types run from 1 to 5 in the order of its filter string, which must therefore
  // match TypeExportSon. A range of 0 and 0 exports the whole sample.
  ExporteSonVers(chemin, h, selection ? a : 0, selection ? b - a : 0, static_cast<TypeExportSon>(type - 1));
  SetCurseurNum(40);
}

// ---- The encoding-quality pop-up ----

void DessinePopupListe6200(DialogPtr dialog, int16_t item, int16_t value) {
  if (dialog == nullptr) return;
  // Values count from 0 and list entries from 1. Excluding 32767 keeps value + 1 within int16_t; a
  // value out of range or without an entry draws an empty field.
  const char* texte = value >= 0 && value < 32767 ? GetChaineListe(kListeQualites, static_cast<int16_t>(value + 1)) : nullptr;
  DessineItemPopup(dialog, item, texte != nullptr ? texte : "");
}

int16_t ChoisitPopupListe6200(DialogPtr dialog, int16_t item, int16_t current, int16_t highest) {
  if (dialog == nullptr || highest < 0 || highest > 32766) return current;
  // Converts to the list's numbering and back: current 2 marks entry 3, and choosing entry 5
  // returns 4. The bound of 32766 on highest protects the addition.
  const int16_t choix = PopupListeChainesPremieres(kListeQualites, static_cast<int16_t>(current + 1),
                                                   static_cast<int16_t>(highest + 1));
  if (choix <= 0) return current;
  InvalItem(dialog, item);
  return static_cast<int16_t>(choix - 1);
}
