/*
 * Reads the tables of a SoundFont file and turns its presets into numbered sounds with zones.
 * LitTablesSoundFontDans walks the RIFF chunks, takes the terminal records off the tables and has
 * VerifieTablesSF empty those with bad indexes, so the conversion can index them without further
 * range checks on bags. ConvertitPresetsSF then gathers the zones of each preset through
 * ZonesPresetSF and arranges them in layers with EnCouchesSF. Sample data are not loaded: only
 * their position and count are noted. One shared set of tables serves LitTablesSoundFont,
 * GetTablesSoundFont and LibereTablesSoundFont.
 */
#include "engine/samples/SoundFont.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "toolkit/core/StateResets.h"

namespace {

TablesSoundFont gTables;
// The constant exists for the call that sets it, which registers the release of the shared tables
// as a state reset.
const bool kTablesReset = RegisterStateReset(StateLayer::kEngine, LibereTablesSoundFont);

// Largest table accepted (records); the standard's indexes are 16-bit.
constexpr int64_t kEnregistrementsMax = 65536;

// The last byte is made unsigned before its shift, because a value of 128 or more would otherwise
// reach the sign bit of an int.
uint32_t Le32SF(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16SF(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool LitSF(FILE* f, void* p, size_t n) { return std::fread(p, 1, n, f) == n; }
bool SauteSF(FILE* f, int64_t n) { return fseeko(f, static_cast<off_t>(n), SEEK_CUR) == 0; }

// The name field has 20 bytes in the file and may fill them without a final zero, so 19 are taken
// and the terminator is added.
void NomSF(char* out, const uint8_t* p) {
  std::memcpy(out, p, 19);
  out[19] = 0;
}

// Reads one table of `size` bytes of records of `width` bytes, without the terminal record.
template <typename T, typename F>
bool LitTableSF(FILE* f, uint32_t size, uint32_t width, std::vector<T>* out, F decode) {
  out->clear();
  // A table of an impossible size is skipped and left empty. This still counts as success, so the
  // chunks after it are read.
  if (size % width != 0 || size / width > kEnregistrementsMax) return SauteSF(f, size);
  std::vector<uint8_t> bytes(size);
  if (size > 0 && !LitSF(f, bytes.data(), size)) return false;
  const uint32_t n = size / width;
  if (n == 0) return true;
  // Every record is kept here, the terminal one included. LitTablesSoundFontDans removes it once
  // it has taken its index.
  out->resize(n);
  for (uint32_t i = 0; i < n; ++i) decode(bytes.data() + i * width, &(*out)[i]);
  return true;
}

void LitPdta(FILE* f, int64_t end, TablesSoundFont* t) {
  uint8_t head[8];
  while (ftello(f) + 8 <= end && LitSF(f, head, 8)) {
    const uint32_t size = Le32SF(head + 4);
    // Chunks start at even offsets, so an odd size is followed by one pad byte.
    const int64_t next = ftello(f) + size + (size & 1);
    if (ftello(f) + static_cast<int64_t>(size) > end) return;
    bool ok = true;
    if (std::memcmp(head, "inst", 4) == 0) {
      ok = LitTableSF(f, size, 22, &t->inst, [](const uint8_t* p, EnregistrementInstSF* r) {
        NomSF(r->name, p);
        r->bagIndex = Le16SF(p + 20);
      });
    } else if (std::memcmp(head, "phdr", 4) == 0) {
      ok = LitTableSF(f, size, 38, &t->phdr, [](const uint8_t* p, EnregistrementPresetSF* r) {
        NomSF(r->name, p);
        r->program = Le16SF(p + 20);
        r->bank = Le16SF(p + 22);
        r->bagIndex = Le16SF(p + 24);
      });
    } else if (std::memcmp(head, "ibag", 4) == 0 || std::memcmp(head, "pbag", 4) == 0) {
      ok = LitTableSF(f, size, 4, head[0] == 'i' ? &t->ibag : &t->pbag, [](const uint8_t* p, EnregistrementBagSF* r) {
        r->genIndex = Le16SF(p);
        r->modIndex = Le16SF(p + 2);
      });
    } else if (std::memcmp(head, "igen", 4) == 0 || std::memcmp(head, "pgen", 4) == 0) {
      ok = LitTableSF(f, size, 4, head[0] == 'i' ? &t->igen : &t->pgen, [](const uint8_t* p, EnregistrementGenSF* r) {
        r->oper = Le16SF(p);
        r->amount = static_cast<int16_t>(Le16SF(p + 2));
      });
    } else if (std::memcmp(head, "shdr", 4) == 0) {
      ok = LitTableSF(f, size, 46, &t->shdr, [](const uint8_t* p, EnregistrementSampleSF* r) {
        NomSF(r->name, p);
        r->start = Le32SF(p + 20);
        r->end = Le32SF(p + 24);
        r->loopStart = Le32SF(p + 28);
        r->loopEnd = Le32SF(p + 32);
        r->rate = Le32SF(p + 36);
        r->originalPitch = p[40];
        r->pitchCorrection = static_cast<int8_t>(p[41]);
        r->link = Le16SF(p + 42);
        r->type = Le16SF(p + 44);
      });
    } else if (std::memcmp(head, "imod", 4) == 0) {
      // Only the number of modulators is kept, less the terminal record: 30 bytes are three
      // records of 10, hence 2.
      t->nbModulateurs = size % 10 == 0 && size >= 10 ? static_cast<int32_t>(size / 10 - 1) : 0;
    }
    // The seek goes to an absolute position, so it does not matter how much of the chunk was read,
    // and unknown chunks are passed over.
    if (!ok || fseeko(f, static_cast<off_t>(next), SEEK_SET) != 0) return;
  }
}

// Every bag and generator index in range and increasing, every sample inside the data with
// its end above its start; a table that fails is emptied with those that index it.
void VerifieTablesSF(TablesSoundFont* t) {
  auto bags = [](const std::vector<EnregistrementBagSF>& bag, uint16_t fin, size_t gens) {
    for (size_t i = 0; i < bag.size(); ++i) {
      // Each index is compared with the next one, and the last with the terminal record's. Indexes
      // 0, 3, 7 with a final 9 pass when there are at least 9 generators.
      const uint16_t next = i + 1 < bag.size() ? bag[i + 1].genIndex : fin;
      if (bag[i].genIndex > next || next > gens) return false;
    }
    return true;
  };
  auto heads = [](auto& head, uint16_t fin, size_t nbBags) {
    for (size_t i = 0; i < head.size(); ++i) {
      const uint16_t next = i + 1 < head.size() ? head[i + 1].bagIndex : fin;
      if (head[i].bagIndex > next || next > nbBags) return false;
    }
    return true;
  };
  // The bag tables are checked before the tables that point into them. An emptied bag table has
  // size 0, so a header table with an index above 0 then fails too.
  if (!bags(t->ibag, t->finGenIbag, t->igen.size())) t->ibag.clear();
  if (!bags(t->pbag, t->finGenPbag, t->pgen.size())) t->pbag.clear();
  if (!heads(t->inst, t->finBagInst, t->ibag.size())) t->inst.clear();
  if (!heads(t->phdr, t->finBagPreset, t->pbag.size())) t->phdr.clear();
  // One bad sample empties the whole sample table. Loop points are not tested here; ZonesPresetSF
  // tests them for each zone.
  for (const EnregistrementSampleSF& s : t->shdr)
    if (s.end <= s.start || s.end > t->nbEchantillons) {
      t->shdr.clear();
      break;
    }
}

}  // namespace

int16_t LitTablesSoundFontDans(FILE* f, TablesSoundFont* t) {
  *t = TablesSoundFont{};
  if (f == nullptr || fseeko(f, 0, SEEK_END) != 0) return 0;
  const int64_t taille = ftello(f);
  uint8_t head[12];
  if (fseeko(f, 0, SEEK_SET) != 0 || !LitSF(f, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "sfbk", 4) != 0)
    return 0;
  // The RIFF size does not count the 8 bytes before it. The real file length wins when it is
  // shorter, as in a truncated file.
  const int64_t end = std::min<int64_t>(taille, 8 + static_cast<int64_t>(Le32SF(head + 4)));
  uint8_t chunk[12];
  while (ftello(f) + 8 <= end && LitSF(f, chunk, 8)) {
    const int64_t size = Le32SF(chunk + 4);
    const int64_t debut = ftello(f);
    const int64_t next = debut + size + (size & 1);
    if (debut + size > end) break;
    if (std::memcmp(chunk, "LIST", 4) == 0 && size >= 4 && LitSF(f, chunk + 8, 4)) {
      if (std::memcmp(chunk + 8, "sdta", 4) == 0) {
        uint8_t sub[8];
        // 12 bytes are the list type and the header of one sub-chunk, the least that can hold a
        // sample block.
        if (size >= 12 && LitSF(f, sub, 8) && std::memcmp(sub, "smpl", 4) == 0 &&
            ftello(f) + static_cast<int64_t>(Le32SF(sub + 4)) <= debut + size) {
          t->debutEchantillons = ftello(f);
          // The count is in 16-bit samples, the same unit as the start and end fields of the
          // sample records.
          t->nbEchantillons = Le32SF(sub + 4) / 2;
        }
      } else if (std::memcmp(chunk + 8, "pdta", 4) == 0) {
        LitPdta(f, debut + size, t);
      }
    }
    if (fseeko(f, static_cast<off_t>(next), SEEK_SET) != 0) break;
  }
  // The terminal records end the last instrument's, preset's and bag's runs.
  auto fin = [](auto& table, auto field, uint16_t* out) {
    if (table.empty()) return;
    *out = table.back().*field;
    table.pop_back();
  };
  fin(t->inst, &EnregistrementInstSF::bagIndex, &t->finBagInst);
  fin(t->phdr, &EnregistrementPresetSF::bagIndex, &t->finBagPreset);
  fin(t->ibag, &EnregistrementBagSF::genIndex, &t->finGenIbag);
  fin(t->pbag, &EnregistrementBagSF::genIndex, &t->finGenPbag);
  for (auto* gens : {&t->igen, &t->pgen})
    if (!gens->empty()) gens->pop_back();
  if (!t->shdr.empty()) t->shdr.pop_back();
  VerifieTablesSF(t);
  // 1 means only that the file is a SoundFont by its RIFF header; any table may still be empty.
  return 1;
}

int16_t LitTablesSoundFont(FILE* file) { return LitTablesSoundFontDans(file, &gTables); }
// Callers share the one object, so a later load or release changes what an earlier reference
// shows.
const TablesSoundFont& GetTablesSoundFont() { return gTables; }
void LibereTablesSoundFont() { gTables = TablesSoundFont{}; }

// The run of bags of instrument i ends where the next instrument's begins, or at the saved
// terminal index for the last one. The index must be within the table, as it is not checked here;
// the three functions below follow the same rule.
void BagsInstrumentSF(const TablesSoundFont& t, size_t i, size_t* first, size_t* end) {
  *first = t.inst[i].bagIndex;
  *end = i + 1 < t.inst.size() ? t.inst[i + 1].bagIndex : t.finBagInst;
}
void BagsPresetSF(const TablesSoundFont& t, size_t i, size_t* first, size_t* end) {
  *first = t.phdr[i].bagIndex;
  *end = i + 1 < t.phdr.size() ? t.phdr[i + 1].bagIndex : t.finBagPreset;
}
void GensBagInstrumentSF(const TablesSoundFont& t, size_t bag, size_t* first, size_t* end) {
  *first = t.ibag[bag].genIndex;
  *end = bag + 1 < t.ibag.size() ? t.ibag[bag + 1].genIndex : t.finGenIbag;
}
void GensBagPresetSF(const TablesSoundFont& t, size_t bag, size_t* first, size_t* end) {
  *first = t.pbag[bag].genIndex;
  *end = bag + 1 < t.pbag.size() ? t.pbag[bag + 1].genIndex : t.finGenPbag;
}

int16_t NumeroSonPresetSF(uint16_t program, uint16_t bank) {
  // Program 5 in bank 12 gives 500 + 20 + 1 = 521. The largest result is 12799, well below the
  // percussion numbers, which start at 20000.
  return static_cast<int16_t>((program & 127) * 100 + 10 * (bank % 10) + (bank / 10) % 10);
}

namespace {

// Generator values of a zone; `set` marks the ones given.
struct GeneratorsSF {
  int32_t v[61] = {};
  bool set[61] = {};
};
// Writes the bag's generators over those already in g. Starting from a copy of the global zone
// therefore gives the global values wherever the bag sets none. Operators of 61 or more are
// ignored.
void AppliqueGeneratorsSF(const TablesSoundFont& t, bool preset, size_t bag, GeneratorsSF* g) {
  size_t first = 0, end = 0;
  preset ? GensBagPresetSF(t, bag, &first, &end) : GensBagInstrumentSF(t, bag, &first, &end);
  const std::vector<EnregistrementGenSF>& gens = preset ? t.pgen : t.igen;
  for (size_t i = first; i < end && i < gens.size(); ++i)
    if (gens[i].oper < 61) {
      g->v[gens[i].oper] = gens[i].amount;
      g->set[gens[i].oper] = true;
    }
}
int32_t ValSF(const GeneratorsSF& g, int op, int32_t def) { return g.set[op] ? g.v[op] : def; }
void PlageSF(const GeneratorsSF& g, int op, int* lo, int* hi) {
  if (!g.set[op]) return;
  // The low byte is the lower limit and the high byte the upper: 0x3C24 means 36 to 60. Limits
  // only narrow, so calling this for the instrument and then the preset gives their intersection,
  // which may be empty.
  const uint16_t a = static_cast<uint16_t>(g.v[op]);
  *lo = std::max(*lo, a & 0xFF);
  *hi = std::min(*hi, a >> 8);
}
int16_t VitesseSF(int32_t timecents) {
  // Timecents are a base-2 logarithm of seconds, 1200 to each doubling. 0 (1 s) gives 164 and 1200
  // (2 s) gives 82, while -12000 (about 1 ms) would give 167772 and is held at 9000, which also
  // keeps the result within 16 bits.
  const double v = 163.84 / std::pow(2.0, timecents / 1200.0);
  return static_cast<int16_t>(std::lround(std::min(9000.0, v)));
}

// Keeps beside the converted zone what the later steps still need: the key range for layers and
// drum keys, and the instrument for the drum's name.
struct ZoneBruteSF {
  ZoneConvertieSF z;
  int keyLow, keyHigh;
  size_t instrument;
};

// The zones of one preset with their key ranges, before layers and top keys.
std::vector<ZoneBruteSF> ZonesPresetSF(const TablesSoundFont& t, size_t p) {
  std::vector<ZoneBruteSF> out;
  size_t pb0 = 0, pb1 = 0;
  BagsPresetSF(t, p, &pb0, &pb1);
  GeneratorsSF globalP;
  for (size_t pb = pb0; pb < pb1; ++pb) {
    GeneratorsSF gp = globalP;
    AppliqueGeneratorsSF(t, true, pb, &gp);
    if (!gp.set[kGenInstrument]) {
      // Only the first bag can be the global zone. A later one without an instrument is ignored,
      // and the instrument bags below follow the same rule for a missing sample.
      if (pb == pb0) globalP = gp;  // the global zone
      continue;
    }
    // Amounts are stored signed, so the cast restores indexes above 32767: -25536 is 40000 again.
    const size_t ins = static_cast<uint16_t>(gp.v[kGenInstrument]);
    if (ins >= t.inst.size()) continue;
    size_t ib0 = 0, ib1 = 0;
    BagsInstrumentSF(t, ins, &ib0, &ib1);
    GeneratorsSF globalI;
    for (size_t ib = ib0; ib < ib1; ++ib) {
      GeneratorsSF gi = globalI;
      AppliqueGeneratorsSF(t, false, ib, &gi);
      if (!gi.set[kGenSampleID]) {
        if (ib == ib0) globalI = gi;
        continue;
      }
      const size_t si = static_cast<uint16_t>(gi.v[kGenSampleID]);
      if (si >= t.shdr.size()) continue;
      const EnregistrementSampleSF& s = t.shdr[si];
      if ((s.type & 0x8000) != 0 || (s.type & 0x7FFF) == 2) continue;  // ROM, or the right of a pair
      int kl = 0, kh = 127, vl = 0, vh = 127;
      PlageSF(gi, kGenKeyRange, &kl, &kh);
      PlageSF(gp, kGenKeyRange, &kl, &kh);
      PlageSF(gi, kGenVelRange, &vl, &vh);
      PlageSF(gp, kGenVelRange, &vl, &vh);
      if (kl > kh || vl > vh) continue;
      // The coarse offsets count blocks of 32768 samples. A start of 1000 with an offset of 200
      // and a coarse offset of 1 gives 1000 + 200 + 32768 = 33968.
      int64_t start = static_cast<int64_t>(s.start) + ValSF(gi, kGenStartOffset, 0) + 32768LL * ValSF(gi, kGenStartCoarse, 0);
      int64_t end = static_cast<int64_t>(s.end) + ValSF(gi, kGenEndOffset, 0) + 32768LL * ValSF(gi, kGenEndCoarse, 0);
      // An offset that leads outside the sample is dropped in favour of the sample's own limit, so
      // the zone is never empty.
      if (start < s.start || start >= s.end) start = s.start;
      if (end <= start || end > s.end) end = s.end;
      ZoneBruteSF b{};
      ZoneConvertieSF& z = b.z;
      z.sample = static_cast<uint16_t>(si);
      z.start = static_cast<uint32_t>(start);
      z.end = static_cast<uint32_t>(end);
      const int32_t modes = ValSF(gi, kGenSampleModes, 0) & 3;
      // Mode 1 loops without end and mode 3 loops until the key is released; the other modes play
      // without a loop.
      if (modes == 1 || modes == 3) {
        // Loop points become relative to the zone's start: a loop start of 1500 in a zone that
        // starts at 1200 is 300. If they do not fit in the zone, its loop fields stay 0.
        const int64_t ls = static_cast<int64_t>(s.loopStart) + ValSF(gi, kGenLoopStartOffset, 0) +
                           32768LL * ValSF(gi, kGenLoopStartCoarse, 0) - start;
        const int64_t le = static_cast<int64_t>(s.loopEnd) + ValSF(gi, kGenLoopEndOffset, 0) +
                           32768LL * ValSF(gi, kGenLoopEndCoarse, 0) - start;
        if (ls >= 0 && le > ls && le <= end - start) {
          z.loopStart = static_cast<uint32_t>(ls);
          z.loopEnd = static_cast<uint32_t>(le);
          z.isInfiniteLoop = modes == 1 ? 1 : 0;
        }
      }
      int root = ValSF(gi, kGenRootKey, -1);
      // The zone's own root key comes first, then the sample's pitch, then 60 when the sample
      // gives none in range.
      if (root < 0 || root > 127) root = s.originalPitch <= 127 ? s.originalPitch : 60;
      const int coarse = ValSF(gi, kGenCoarseTune, 0) + ValSF(gp, kGenCoarseTune, 0);
      const int cents = ValSF(gi, kGenFineTune, 0) + ValSF(gp, kGenFineTune, 0) + s.pitchCorrection;
      // Tuning up lowers the recorded pitch: root 60 with a coarse tune of 2 gives 58, so key 60
      // sounds two semitones higher. Fine tuning goes into the rate instead: 100 cents turn 44100
      // into 46722.
      z.recordedPitch = static_cast<uint8_t>(std::clamp(root - coarse, 0, 127));
      const double rate = s.rate * std::pow(2.0, cents / 1200.0);
      z.rate = static_cast<uint32_t>(std::clamp(std::lround(rate), 1L, 200000L));
      // Preset values are added to the instrument's, so their default is 0, while -12000 is the
      // instrument's default of about 1 ms.
      const int32_t release = ValSF(gi, kGenReleaseVol, -12000) + ValSF(gp, kGenReleaseVol, 0);
      const int32_t decay = ValSF(gi, kGenDecayVol, -12000) + ValSF(gp, kGenDecayVol, 0);
      const int32_t sustain = ValSF(gi, kGenSustainVol, 0) + ValSF(gp, kGenSustainVol, 0);
      z.releaseSpeed = VitesseSF(release);
      z.attenuation = static_cast<int16_t>(
          std::clamp(ValSF(gi, kGenInitialAttenuation, 0) + ValSF(gp, kGenInitialAttenuation, 0), 0, 1440));
      // Sustain is an attenuation in centibels. From 1000 (100 dB) the note dies away while held,
      // and only then is a decay speed given.
      z.decaySpeed = sustain >= 1000 ? VitesseSF(decay) : 0;
      z.velLow = static_cast<uint8_t>(vl);
      z.velHigh = static_cast<uint8_t>(vh);
      b.keyLow = kl;
      b.keyHigh = kh;
      b.instrument = ins;
      out.push_back(b);
    }
  }
  return out;
}

// Velocity ranges as layers (in order of their low velocity, four at most); in each layer the
// zones sorted by top key and the highest made 127.
std::vector<ZoneConvertieSF> EnCouchesSF(std::vector<ZoneBruteSF> zones, bool toutesCles) {
  std::vector<std::pair<int, int>> plages;
  for (const ZoneBruteSF& b : zones) plages.emplace_back(b.z.velLow, b.z.velHigh);
  std::sort(plages.begin(), plages.end());
  // Duplicates are adjacent after the sort, so each distinct velocity range remains once and its
  // place is its layer. Ranges 0-63 and 64-127 give layers 0 and 1; a fifth range and later ones
  // share layer 3.
  plages.erase(std::unique(plages.begin(), plages.end()), plages.end());
  for (ZoneBruteSF& b : zones) {
    const auto at = std::find(plages.begin(), plages.end(), std::make_pair<int, int>(b.z.velLow, b.z.velHigh));
    b.z.layer = static_cast<uint8_t>(std::min<std::ptrdiff_t>(at - plages.begin(), 3));
    // For a single drum key, the zones have already been chosen by key, so each one is opened to
    // the whole keyboard.
    b.z.rangeMaxPitch = static_cast<uint8_t>(toutesCles ? 127 : b.keyHigh);
    b.z.keyLow = static_cast<uint8_t>(toutesCles ? 0 : b.keyLow);
  }
  std::stable_sort(zones.begin(), zones.end(), [](const ZoneBruteSF& a, const ZoneBruteSF& b) {
    return a.z.layer != b.z.layer ? a.z.layer < b.z.layer : a.z.rangeMaxPitch < b.z.rangeMaxPitch;
  });
  std::vector<ZoneConvertieSF> out;
  // 256 is also the largest zone count that TemplateDepuisDgig accepts.
  for (size_t i = 0; i < zones.size() && out.size() < 256; ++i) {
    ZoneConvertieSF z = zones[i].z;
    if (i + 1 == zones.size() || zones[i + 1].z.layer != z.layer) z.rangeMaxPitch = 127;
    out.push_back(z);
  }
  return out;
}

}  // namespace

// Banks below 128 give one sound per preset. Bank 128 holds percussion and gives one sound for
// each key from 0 to 124 that has a zone. Higher banks and presets without usable zones give
// nothing.
std::vector<SonConvertiSF> ConvertitPresetsSF(const TablesSoundFont& t) {
  std::vector<SonConvertiSF> sons;
  for (size_t p = 0; p < t.phdr.size(); ++p) {
    const EnregistrementPresetSF& ph = t.phdr[p];
    const std::vector<ZoneBruteSF> zones = ZonesPresetSF(t, p);
    if (zones.empty()) continue;
    if (ph.bank < 128) {
      SonConvertiSF s{};
      s.numero = NumeroSonPresetSF(ph.program, ph.bank);
      std::memcpy(s.name, ph.name, sizeof s.name);
      s.kit = -1;
      s.zones = EnCouchesSF(zones, false);
      sons.push_back(std::move(s));
      continue;
    }
    if (ph.bank != 128) continue;
    for (int key = 0; key < 125; ++key) {
      // Each kit takes 125 consecutive numbers: program 2, key 38 is 20000 + 250 + 38 = 20288.
      // Numbers must fit in 16 signed bits, so program 102 stops after key 17, at 32767.
      const int32_t numero = 20000 + ph.program * 125 + key;
      if (numero > 32767) break;
      std::vector<ZoneBruteSF> cle;
      for (const ZoneBruteSF& b : zones)
        if (b.keyLow <= key && key <= b.keyHigh) cle.push_back(b);
      if (cle.empty()) continue;
      SonConvertiSF s{};
      s.numero = static_cast<int16_t>(numero);
      std::memcpy(s.name, t.inst[cle[0].instrument].name, sizeof s.name);  // the drum's instrument
      s.percussion = true;
      s.kit = static_cast<int16_t>(ph.program);
      s.zones = EnCouchesSF(cle, true);
      sons.push_back(std::move(s));
    }
  }
  return sons;
}
