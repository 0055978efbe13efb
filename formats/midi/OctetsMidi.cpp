// The byte format of MIDI files: header and track chunks, variable-length numbers and the
// events of a track body.
#include <cstring>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FichiersApplication.h"
#include "formats/midi/LectureMidiInterne.h"
#include "toolkit/sound/IxelMidiBytes.h"

namespace midifichier {

namespace {

uint32_t Long(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t Court(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Truncating division leaves a remainder with the sign of a, so the correction steps away from
// zero: -3 / 2 gives q = -1, r = -1, then -2. A zero divisor gives 0.
int64_t ArrondiDivision(int64_t a, int64_t c) {
  if (c == 0) return 0;
  const int64_t q = a / c, r = a % c;
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c)) return q + ((a < 0) != (c < 0) ? -1 : 1);
  return q;
}

int32_t Sature(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// SIZE_MAX stands for "not found" because 0 is a valid offset.
size_t BaseEntete(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return 0;
  if (size >= 24 && std::memcmp(data + 20, "MThd", 4) == 0) return 20;
  return SIZE_MAX;
}

// An alert for a load the user started, a journal line otherwise.
void Signale(bool interactif, const char* message) {
  if (interactif)
    Avertissement(nullptr, 0, message);
  else
    EcritJournal("%s", message);
}

}  // namespace

// At 96 ticks per quarter, one file tick becomes 40320 / 96 = 420 score ticks. Results beyond 32
// bits are clamped, not wrapped.
int32_t VersTicksPartition(int64_t fileTicks, int32_t division) {
  return Sature(ArrondiDivision(fileTicks * kTicksNoire, division > 0 ? division : kDivisionDefaut));
}

int32_t VersTicksFichier(int64_t scoreTicks, int32_t division) {
  return Sature(ArrondiDivision(scoreTicks * (division > 0 ? division : kDivisionDefaut), kTicksNoire));
}

bool ATeteMidi(const uint8_t* data, size_t size) { return BaseEntete(data, size) != SIZE_MAX; }

ResultatEntete AnalyseEnteteMidi(const uint8_t* data, size_t size, EnteteMidi* out, bool interactif) {
  *out = EnteteMidi{};
  const size_t base = BaseEntete(data, size);
  // Eight bytes of chunk header plus six of fields must be present before the fixed offsets below
  // are read.
  if (base == SIZE_MAX || size < base + 14) {
    Signale(interactif, "Can't find 'Mthd' header");
    return kEnteteAbsent;
  }
  const uint8_t* h = data + base;
  const uint32_t longueur = Long(h + 4);
  out->format = Court(h + 8);
  if (out->format > 2) {
    Signale(interactif,
            "This MIDI file format is unknown : not a 0,1 or 2 MIDI, perhaps this is **not** a MIDI file.");
    return kFormatInconnu;
  }
  if (longueur != 6) Signale(interactif, "Bad header chunk");
  out->pistesDeclarees = Court(h + 10);
  const uint16_t division = Court(h + 12);
  // A set high bit means SMPTE timing, not ticks per quarter. Either case is reported, but reading
  // goes on at the default division.
  if ((division & 0x8000) != 0 || division == 0) {
    Signale(interactif, "This is a valid format but I can't load time division format. Sorry.");
    out->division = kDivisionDefaut;
  } else {
    out->division = division;
  }
  // A longer header chunk is skipped whole; a shorter one is taken as six bytes long.
  const uint64_t suite = base + 8 + static_cast<uint64_t>(longueur < 6 ? 6 : longueur);
  // Keeping pos at or below size matters: every later size - pos is unsigned and would wrap.
  size_t pos = suite > size ? size : static_cast<size_t>(suite);
  // No more records than the file has room for chunk headers.
  const size_t possibles = (size - pos) / 8;
  const size_t n = static_cast<size_t>(out->pistesDeclarees) < possibles ? out->pistesDeclarees : possibles;
  out->pistes.reserve(n);
  for (size_t i = 0; i < static_cast<size_t>(out->pistesDeclarees); ++i) {
    // Chunks of other types are passed over by their length.
    while (size - pos >= 8 && std::memcmp(data + pos, "MTrk", 4) != 0) {
      const uint64_t autre = Long(data + pos + 4);
      // The length is compared with the room left instead of being added to pos first. A chunk
      // that overruns the file ends the search, and the test after the loop reports it.
      if (autre > size - pos - 8) {
        pos = size;
        break;
      }
      pos += 8 + static_cast<size_t>(autre);
    }
    if (size - pos < 8) {
      Signale(interactif, "Some tracks are incorrect and will not be processed.");
      break;
    }
    uint64_t l = Long(data + pos + 4);
    const size_t reste = size - pos - 8;
    // A lone track with a length above 0xFFFFFF takes all the remaining bytes. Any other overlong
    // track is cut to them by the next line, so a truncated file still yields its last track.
    if (out->pistesDeclarees == 1 && l > 0xFFFFFF) l = reste;
    if (l > reste) l = reste;
    // Offsets count from data, not from the header, so they also hold when "MThd" stands at 20.
    out->pistes.push_back(CorpsPiste{pos + 8, static_cast<size_t>(l)});
    pos += 8 + static_cast<size_t>(l);
  }
  return kEnteteOk;
}

uint32_t LitNombreVariable(const uint8_t* data, size_t size, size_t* pos, bool* coupe) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (*pos >= size) {
      *coupe = true;
      // Example: 0x81 and then the end gives 1 x 128 + 127 = 255.
      return (v * 128 + 127) & kMaxNombreVariable;
    }
    const uint8_t b = data[(*pos)++];
    v = (v << 7) | (b & 0x7F);
    // Example: 0x81 0x48 gives 1 x 128 + 72 = 200. If the fourth byte still has its high bit set,
    // reading stops there anyway.
    if ((b & 0x80) == 0) return v;
  }
  return v & kMaxNombreVariable;
}

int32_t LecteurPiste::Octet() { return pos_ < n_ ? p_[pos_++] : -1; }

uint32_t LecteurPiste::NombreVariable(bool* coupe) { return LitNombreVariable(p_, n_, &pos_, coupe); }

bool LecteurPiste::Prochain() {
  if (fin_) return false;
  // Repeated calls must not read event bytes as another delta; Lit clears the flag once it takes
  // the event.
  if (delta_) return true;
  if (pos_ >= n_) {
    fin_ = true;
    return false;
  }
  bool coupe = false;
  const uint32_t d = NombreVariable(&coupe);
  temps_ += d;
  if (temps_ > INT32_MAX) temps_ = INT32_MAX;  // a track's time stays within 31 bits
  // A delta with no event byte after it ends the track, though temps_ has already advanced.
  if (coupe || pos_ >= n_) {
    fin_ = true;
    return false;
  }
  delta_ = true;
  return true;
}

void LecteurPiste::Lit(EvenementMidi* e) {
  *e = EvenementMidi{};
  e->temps = temps_;
  delta_ = false;
  int32_t s = Octet();
  if (s < 0) {
    fin_ = true;
    return;
  }
  bool repris = false;
  if (s < 0x80) {
    // Running status: the byte is the first data byte of the last channel status.
    if (courant_ < 0x80 || courant_ >= 0xF0) {
      e->status = 0;  // nothing to repeat: the byte is dropped
      return;
    }
    repris = true;
    // The byte goes back so that it is read again as d1: after 90 3C 40, an event starting with 3E
    // is another 0x90 with d1 = 0x3E.
    --pos_;
    s = courant_;
  }
  e->status = static_cast<uint8_t>(s);
  if (s < 0xF0) {
    courant_ = static_cast<uint8_t>(s);
    const int donnees = MidiDataBytes(static_cast<uint8_t>(s));
    e->d1 = static_cast<int16_t>(Octet());
    if (donnees == 2) e->d2 = static_cast<int16_t>(Octet());
    // A cut channel message is still delivered, with 255 for each missing byte; d2 stays -1 when
    // the status takes only one.
    if (e->d1 < 0 || (donnees == 2 && e->d2 < 0)) {
      if (e->d1 < 0) e->d1 = 255;
      if (donnees == 2 && e->d2 < 0) e->d2 = 255;
      fin_ = true;
    }
    (void)repris;
    return;
  }
  if (s == 0xF0 || s == 0xF7 || s == 0xFF) {
    if (s == 0xFF) {
      const int32_t t = Octet();
      if (t < 0) {
        fin_ = true;
        return;
      }
      e->meta = static_cast<uint8_t>(t);
    }
    bool coupe = false;
    const uint32_t l = NombreVariable(&coupe);
    const size_t reste = n_ - pos_;
    const size_t prend = l < reste ? l : reste;
    // Sysex bytes are skipped without being kept. This branch leaves courant_ alone, so running
    // status carries on after a meta or sysex event.
    if (s == 0xFF) e->donnees.assign(reinterpret_cast<const char*>(p_ + pos_), prend);
    pos_ += prend;
    if (coupe || prend < l) fin_ = true;
    // End of track stops the reading even if bytes follow it in the body.
    if (s == 0xFF && e->meta == 0x2F) fin_ = true;
    return;
  }
  // Other system messages: F1 and F3 carry one data byte, F2 two, the rest none.
  const int donnees = s == 0xF2 ? 2 : s == 0xF1 || s == 0xF3 ? 1 : 0;
  if (donnees >= 1) e->d1 = static_cast<int16_t>(Octet());
  if (donnees == 2) e->d2 = static_cast<int16_t>(Octet());
  if ((donnees >= 1 && e->d1 < 0) || (donnees == 2 && e->d2 < 0)) fin_ = true;
  // Storing a status of 0xF1 or more cancels running status, since Lit repeats only 0x80 to 0xEF.
  courant_ = static_cast<uint8_t>(s);
}

// Sharps 0 to 7 keep their number and flats take 8 to 14: -3 becomes 10, and
// SharpsDepuisIndexArmure turns 10 back into 7 - 10 = -3. Counts out of range give 0, the index
// for no accidentals.
int16_t IndexArmureMidi(int32_t sharps) {
  if (sharps >= 0 && sharps <= 7) return static_cast<int16_t>(sharps);
  if (sharps < 0 && sharps >= -7) return static_cast<int16_t>(7 - sharps);
  return 0;
}

int8_t SharpsDepuisIndexArmure(int16_t index) {
  if (index < 0 || index > 14) return 0;
  return static_cast<int8_t>(index < 8 ? index : 7 - index);
}

}  // namespace midifichier
