/*
 * Reads and builds RIFF/WAVE headers and loads the samples of a PCM file into a handle. All
 * reading goes through LitEnteteWavDetail, which LitEnteteWavMemoire, LitEnteteWav and
 * ChargeDonneesWav wrap for bytes in memory, separate outputs and whole files. For writing,
 * CorpsFormatWav makes the format body, OctetsEnteteWav puts the other chunks around it, and
 * ConstruitEnteteWav and EnteteWav return the result as a vector or a handle. A built header stops
 * where the samples begin, so the caller writes them straight after it. The only shared state is
 * the stop function, asked once per chunk.
 */
#include "toolkit/sound/FichiersWav.h"

#include <algorithm>
#include <cstring>

#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"


namespace {

// Asked between chunks; true stops the reading. Installed by the program's wiring.
bool SansArret() { return false; }
bool (*const kDefautArret)() = SansArret;
// Stays across resets: installed once by the shell.
bool (*gArretLecture)() = kDefautArret;

uint32_t Le32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}
uint16_t Le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

void Met32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Met16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void MetTag(std::vector<uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }

// Gives the length and puts the stream back where it was; -1 when the end cannot be reached or
// told.
int64_t TailleFichier(FILE* f) {
  const long avant = std::ftell(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long fin = std::ftell(f);
  std::fseek(f, avant, SEEK_SET);
  return fin;
}

bool Lit(FILE* f, void* out, size_t n) { return std::fread(out, 1, n, f) == n; }

// The GUID tail of the PCM subformat: 00000001-0000-0010-8000-00aa00389b71.
constexpr uint8_t kSousFormatPcm[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

// A null function brings back the default, so this setter cannot leave the pointer null.
// EmplacementArretLectureWav gives out the variable itself, which is why the reader still tests
// it.
void SetArretLectureWav(bool (*stop)()) { gArretLecture = stop != nullptr ? stop : kDefautArret; }
ArretLectureWav* EmplacementArretLectureWav() { return &gArretLecture; }
const ArretLectureWav* DefautArretLectureWav() { return &kDefautArret; }

// The stream is opened for reading only, so the const bytes are not written to. The data offset in
// the result counts from the start of the given bytes.
ErreurWav LitEnteteWavMemoire(const uint8_t* data, size_t size, InfosEnteteWav* out) {
  if (data == nullptr || out == nullptr || size < 12) return ErreurWav::kPasRiff;
  // The one reader, over the bytes as a read-only stream.
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) return ErreurWav::kPasRiff;
  const ErreurWav e = LitEnteteWavDetail(f, out);
  std::fclose(f);
  return e;
}

// On kAucune *out is filled and the stream stands at the first sample byte. On kCompression *out
// is filled too, so that the caller can see the format tag; on the other errors it is left
// untouched.
ErreurWav LitEnteteWavDetail(FILE* f, InfosEnteteWav* out) {
  InfosEnteteWav h;
  if (f == nullptr || out == nullptr) return ErreurWav::kPasRiff;
  const int64_t taille = TailleFichier(f);
  uint8_t riff[12];
  if (taille < 12 || std::fseek(f, 0, SEEK_SET) != 0 || !Lit(f, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return ErreurWav::kPasRiff;
  int64_t pos = 12;
  bool donnees = false;
  while (pos < taille) {
    if (gArretLecture != nullptr && gArretLecture()) return ErreurWav::kArret;
    uint8_t c[8];
    // Each chunk is reached by its absolute offset, so it does not matter how much of the one
    // before was read. One to seven bytes left at the end cannot hold a chunk header and count as
    // cut data.
    if (pos + 8 > taille || std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0 || !Lit(f, c, 8))
      return ErreurWav::kDonneesCoupees;
    const uint32_t n = Le32(c + 4);
    const int64_t corps = pos + 8;
    if (std::memcmp(c, "data", 4) == 0) {
      // A data size beyond the file is the rest of the file (writers that never came back to it).
      const int64_t reste = taille - corps;
      // With the data at 44 in a file of 1044 bytes, a stored size of 0xFFFFFFFF gives 1000.
      h.tailleDonnees = static_cast<int32_t>(std::min<int64_t>({static_cast<int64_t>(n), reste, INT32_MAX}));
      h.debutDonnees = corps;
      donnees = true;
      // A format chunk may still follow the data.
      if (h.fmtVu || corps + n >= taille) break;
      // Reached only while no format chunk has been seen. Once one has, the reading stops at the
      // data, so loop and pitch chunks must come before the data, which is where OctetsEnteteWav
      // puts them.
      pos = corps + n + (n & 1);
      continue;
    }
    // Chunks other than the data must be whole. Testing this before the vector is made also keeps
    // a false size from asking for more memory than the file is long.
    if (corps + n > taille) return ErreurWav::kDonneesCoupees;
    std::vector<uint8_t> b(n);
    if (n > 0 && !Lit(f, b.data(), n)) return ErreurWav::kDonneesCoupees;
    if (std::memcmp(c, "fmt ", 4) == 0) {
      if (n < 16) return ErreurWav::kTailleFmt;
      h.formatTag = static_cast<int16_t>(Le16(b.data()));
      h.canaux = static_cast<int16_t>(Le16(b.data() + 2));
      // Capped so that the cast cannot turn negative; the range test at the end then refuses so
      // high a rate.
      h.frequence = static_cast<int32_t>(std::min<uint32_t>(Le32(b.data() + 4), INT32_MAX));
      h.bits = static_cast<int16_t>(Le16(b.data() + 14));
      h.fmtVu = true;
      // The body needs 40 bytes for the GUID at 24: its first two bytes hold the format code and
      // the other 14 are compared with the PCM tail. With another GUID the tag stays 0xFFFE and
      // the result is kCompression.
      if (static_cast<uint16_t>(h.formatTag) == 0xFFFE) {
        // Extensible: PCM when the subformat GUID says so.
        if (n >= 40 && Le16(b.data() + 24) == 1 && std::memcmp(b.data() + 26, kSousFormatPcm, 14) == 0)
          h.formatTag = 1;
      }
    } else if (std::memcmp(c, "loop", 4) == 0 && n >= 8) {
      h.debutBoucle = static_cast<int32_t>(Le32(b.data()));
      h.finBoucle = static_cast<int32_t>(Le32(b.data() + 4));
    } else if (std::memcmp(c, "cue ", 4) == 0 && n >= 4) {
      // After the count, each point takes 24 bytes and ends with its sample offset: 4 + 20 = 24
      // for the first, 28 + 20 = 48 for the second. Loop values overwrite those of earlier chunks,
      // so the last chunk read decides.
      const uint32_t points = Le32(b.data());
      if (points >= 1 && n >= 28) h.debutBoucle = static_cast<int32_t>(Le32(b.data() + 24));
      if (points >= 2 && n >= 52) h.finBoucle = static_cast<int32_t>(Le32(b.data() + 48));
    } else if (std::memcmp(c, "smpl", 4) == 0 && n >= 36) {
      const uint32_t note = Le32(b.data() + 12);
      if (note <= 127) h.hauteurEnregistree = static_cast<int16_t>(note);
      if (Le32(b.data() + 28) >= 1 && n >= 60) {
        h.debutBoucle = static_cast<int32_t>(Le32(b.data() + 36 + 8));
        // The end is the loop's last sample.
        const uint32_t fin = Le32(b.data() + 36 + 12) + 1;
        // The end is kept as one past the last sample in the low 24 bits, with the top byte of the
        // fraction above it: last sample 999 and fraction 0x80000000 give 0x800003E8.
        // OctetsEnteteWav takes its loopEnd in this same packing.
        const uint32_t fraction = Le32(b.data() + 36 + 16) >> 24;
        h.finBoucle = static_cast<int32_t>((fin & 0x00FFFFFFu) | fraction << 24);
      }
    }
    // An odd size is followed by a pad byte. When the last chunk lacks it, pos ends one past the
    // length and the loop simply stops.
    pos = corps + n + (n & 1);
  }
  if (!donnees) return ErreurWav::kPasDeDonnees;
  if (!h.fmtVu || h.bits == 0) return ErreurWav::kPasDeFmt;
  if (h.formatTag != 1) {
    *out = h;
    return ErreurWav::kCompression;
  }
  if (h.canaux < 1 || h.canaux > 8 || (h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) ||
      h.frequence < 1 || h.frequence > 768000)
    return ErreurWav::kFormat;
  const int32_t trame = h.canaux * h.bits / 8;
  // Only whole frames count: 1003 bytes of 16-bit stereo, with a frame of 4, become 1000. The
  // checks above keep the frame from being zero.
  h.tailleDonnees -= h.tailleDonnees % trame;
  std::fseek(f, static_cast<long>(h.debutDonnees), SEEK_SET);
  *out = h;
  return ErreurWav::kAucune;
}

// The outputs are written only on success, and null ones are skipped. A negative pitch leaves
// *recordedPitch alone, so the caller can set its own default beforehand.
bool LitEnteteWav(FILE* file, int32_t* dataLength, int32_t* rate, int16_t* bits, int16_t* channels,
                  int32_t* loopStart, int32_t* loopEnd, int16_t* recordedPitch) {
  InfosEnteteWav h;
  if (LitEnteteWavDetail(file, &h) != ErreurWav::kAucune) return false;
  if (dataLength) *dataLength = h.tailleDonnees;
  if (rate) *rate = h.frequence;
  if (bits) *bits = h.bits;
  if (channels) *channels = h.canaux;
  if (loopStart) *loopStart = h.debutBoucle;
  if (loopEnd) *loopEnd = h.finBoucle;
  if (recordedPitch && h.hauteurEnregistree >= 0) *recordedPitch = h.hauteurEnregistree;
  return true;
}

std::vector<uint8_t> CorpsFormatWav(int32_t rate, int16_t bits, int16_t channels, uint32_t speakerMask) {
  // The plain body has 16 bytes and the extensible one 40. A rate above 44100 is enough for the
  // long form, so 16-bit stereo at 48000 Hz gets it too. speakerMask is written only there.
  const bool etendu = rate > 44100 || bits > 16 || channels > 2;
  const int32_t trame = channels * ((bits + 7) / 8);
  std::vector<uint8_t> corps;
  Met16(corps, etendu ? 0xFFFE : 1);
  Met16(corps, static_cast<uint16_t>(channels));
  Met32(corps, static_cast<uint32_t>(rate));
  Met32(corps, static_cast<uint32_t>(rate) * static_cast<uint32_t>(trame));
  Met16(corps, static_cast<uint16_t>(trame));
  Met16(corps, static_cast<uint16_t>(bits));
  if (etendu) {
    // The size of what follows: 2 bytes of valid bits, 4 of speaker mask and 16 of GUID.
    Met16(corps, 22);
    Met16(corps, static_cast<uint16_t>(bits));  // valid bits
    Met32(corps, speakerMask);
    Met16(corps, 1);
    corps.insert(corps.end(), kSousFormatPcm, kSousFormatPcm + 14);
  }
  return corps;
}

Handle FormatWav(int32_t rate, int16_t bits, int16_t channels, uint32_t speakerMask) {
  const std::vector<uint8_t> corps = CorpsFormatWav(rate, bits, channels, speakerMask);
  Handle h = IxelNewHandle(static_cast<int32_t>(corps.size()), corps.size() > 16 ? FourCC("Awv1") : FourCC("Awv2"));
  if (h != nullptr) std::memcpy(*h, corps.data(), corps.size());
  return h;
}

namespace {

std::vector<uint8_t> OctetsEnteteWav(int32_t rate, int16_t bits, int16_t channels, uint32_t speakerMask,
                                     int32_t frames, int32_t loopStart, int32_t loopEnd, int16_t recordedPitch,
                                     int32_t* dataLength) {
  const int32_t trame = channels * ((bits + 7) / 8);
  const int64_t donnees64 = static_cast<int64_t>(frames) * trame;
  // The cap keeps the length positive as an int32_t and leaves the RIFF size below room in 32 bits
  // for the header chunks.
  const uint32_t donnees = static_cast<uint32_t>(std::min<int64_t>(donnees64, 0x7FFFFFF0));
  const int32_t finBoucle = loopEnd & 0x00FFFFFF;
  // Equal start and end mean no loop. The fraction in the top byte of loopEnd is masked off first,
  // so it cannot make an empty loop look real.
  const bool boucle = loopStart != finBoucle;
  const std::vector<uint8_t> format = CorpsFormatWav(rate, bits, channels, speakerMask);
  std::vector<uint8_t> corps;
  MetTag(corps, "WAVE");
  MetTag(corps, "fmt ");
  Met32(corps, static_cast<uint32_t>(format.size()));
  corps.insert(corps.end(), format.begin(), format.end());
  if (boucle) {
    // The last sample of the loop: the sampler chunk's end is inclusive.
    const int32_t dernier = finBoucle - 1;
    const uint32_t fraction = (static_cast<uint32_t>(loopEnd) >> 24) << 24;
    MetTag(corps, "loop");
    Met32(corps, 8);
    Met32(corps, static_cast<uint32_t>(loopStart));
    Met32(corps, static_cast<uint32_t>(dernier) | fraction);
    MetTag(corps, "cue ");
    Met32(corps, 4 + 2 * 24);
    Met32(corps, 2);
    const int32_t points[2] = {loopStart, dernier};
    for (uint32_t i = 0; i < 2; ++i) {
      Met32(corps, i + 1);
      Met32(corps, static_cast<uint32_t>(points[i]));
      MetTag(corps, "data");
      Met32(corps, 0);
      Met32(corps, 0);
      Met32(corps, static_cast<uint32_t>(points[i]));
    }
    MetTag(corps, "smpl");
    Met32(corps, 36 + 24);
    Met32(corps, 0);
    Met32(corps, 0);
    // The sample period in nanoseconds, rounded down: 22675 at 44100 Hz.
    Met32(corps, rate > 0 ? static_cast<uint32_t>(1000000000LL / rate) : 0);
    // A pitch outside 0 to 127 is written as 60, middle C.
    Met32(corps, static_cast<uint32_t>(recordedPitch >= 0 && recordedPitch <= 127 ? recordedPitch : 60));
    Met32(corps, 0);
    Met32(corps, 0);
    Met32(corps, 0);
    Met32(corps, 1);
    Met32(corps, 0);
    Met32(corps, 1);
    Met32(corps, 0);  // forward loop
    Met32(corps, static_cast<uint32_t>(loopStart));
    Met32(corps, static_cast<uint32_t>(dernier));
    Met32(corps, fraction);
    Met32(corps, 0);
  }
  MetTag(corps, "data");
  Met32(corps, donnees);
  std::vector<uint8_t> h;
  MetTag(h, "RIFF");
  // The RIFF size leaves out its own 8 bytes. A plain header has 36 bytes in corps, so 1000 frames
  // of 16-bit stereo give 36 + 4000 = 4036. The pad byte of odd data is counted here but has to be
  // written by the caller, after the samples.
  Met32(h, static_cast<uint32_t>(corps.size()) + donnees + (donnees & 1));
  h.insert(h.end(), corps.begin(), corps.end());
  if (dataLength) *dataLength = static_cast<int32_t>(donnees);
  return h;
}

}  // namespace

std::vector<uint8_t> ConstruitEnteteWav(int32_t rate, int16_t bits, int16_t channels, int32_t frames,
                                        int32_t loopStart, int32_t loopEnd, int16_t recordedPitch,
                                        int32_t* dataLength) {
  // Front centre for mono, front left and right for stereo; 0 assigns no speakers.
  const uint32_t hautParleurs = channels == 1 ? 0x4 : channels == 2 ? 0x3 : 0;
  return OctetsEnteteWav(rate, bits, channels, hautParleurs, frames, loopStart, loopEnd, recordedPitch, dataLength);
}

// Here a unityNote of 0 stands for unset and becomes 60, while ConstruitEnteteWav passes 0 on as a
// real note.
Handle EnteteWav(int32_t rate, int16_t bits, int16_t channels, uint32_t speakerMask, int32_t frames,
                 int32_t loopStart, int32_t loopEnd, int16_t unityNote, int32_t* dataSize) {
  const std::vector<uint8_t> octets = OctetsEnteteWav(rate, bits, channels, speakerMask, frames, loopStart, loopEnd,
                                                      unityNote == 0 ? 60 : unityNote, dataSize);
  Handle h = IxelNewHandle(static_cast<int32_t>(octets.size()), FourCC("Awv3"));
  if (h != nullptr) std::memcpy(*h, octets.data(), octets.size());
  return h;
}

bool EcritEnteteWav(const std::vector<uint8_t>& header, FILE* file) {
  return file != nullptr && !header.empty() && std::fwrite(header.data(), 1, header.size(), file) == header.size();
}

// An empty handle counts as written; only a null one or a short write fails.
bool EcritHandleFichier(Handle h, FILE* file) {
  if (h == nullptr || file == nullptr) return false;
  const size_t n = static_cast<size_t>(IxelGetHandleSize(h));
  return n == 0 || std::fwrite(*h, 1, n, file) == n;
}

// Returns the sample bytes as they stand in the file, in a new handle that belongs to the caller,
// or null. The outputs are set only when a handle is returned.
Handle ChargeDonneesWav(const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* sign) {
  FILE* f = path != nullptr ? OpenFileByPathAlt(path, "rb") : nullptr;
  if (f == nullptr) return nullptr;
  InfosEnteteWav e;
  Handle h = nullptr;
  if (LitEnteteWavDetail(f, &e) == ErreurWav::kAucune) {
    const int64_t reste = std::max<int64_t>(0, TailleFichier(f) - e.debutDonnees);
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(e.tailleDonnees, reste));
    h = IxelNewHandle(n, FourCC("wavR"));
    if (h != nullptr && n > 0 && (std::fseek(f, static_cast<long>(e.debutDonnees), SEEK_SET) != 0 || !Lit(f, *h, static_cast<size_t>(n))))
      h = IxelDisposeHandle(h);
    if (h != nullptr) {
      if (rate != nullptr) *rate = e.frequence;
      if (stereo != nullptr) *stereo = e.canaux > 1;
      if (bits != nullptr) *bits = e.bits;
      // WAV samples of 8 bits are unsigned, wider ones signed.
      if (sign != nullptr) *sign = e.bits > 8;
    }
  }
  std::fclose(f);
  return h;
}
