// The MIDI file export: the score's sounding messages gathered per track with their times,
// beside the global track of tempo, signatures and texts, written as a Standard MIDI file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/devices/Devices.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/Hooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Score.h"
#include "engine/stream/Stream.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "engine/tools/lyrics/SyllabesPortee.h"
#include "engine/utils/EngineUtils.h"
#include "formats/scores/FichiersMidi.h"
#include "formats/scores/LectureMidiInterne.h"
#include "toolkit/encodings/IxelEncodingCodes.h"

using namespace midifichier;

namespace {

constexpr int32_t kPasDepart = 420;  // a ninety-sixth of a quarter
constexpr int32_t kPasMinimal = 105;

struct PisteEcrite {
  std::vector<uint8_t> corps;
  int64_t dernierTick = 0;
};

struct Exportation {
  int32_t division = 192;
  int32_t pas = kPasDepart;
  int64_t decalage = 0;  // score ticks added to the play clock
};

Exportation gE;

void Octets(PisteEcrite& p, int64_t clock, const uint8_t* b, size_t n) {
  const int64_t t = VersTicksFichier(clock + gE.decalage, gE.division);
  const int64_t delta = std::max<int64_t>(0, t - p.dernierTick);
  p.dernierTick += delta;
  uint8_t v[5];
  const int32_t l = EncodeNombreVariable(static_cast<int32_t>(std::min<int64_t>(delta, kMaxNombreVariable)), v);
  p.corps.insert(p.corps.end(), v, v + l);
  p.corps.insert(p.corps.end(), b, b + n);
}

void Meta(PisteEcrite& p, int64_t clock, uint8_t type, const std::string& donnees) {
  uint8_t v[5];
  const int32_t l = EncodeNombreVariable(static_cast<int32_t>(donnees.size()), v);
  std::vector<uint8_t> m(2 + static_cast<size_t>(l) + donnees.size());
  m[0] = 0xFF;
  m[1] = type;
  std::memcpy(m.data() + 2, v, static_cast<size_t>(l));
  if (!donnees.empty()) std::memcpy(m.data() + 2 + l, donnees.data(), donnees.size());
  Octets(p, clock, m.data(), m.size());
}

std::string VersCodePage(const char* texte) {
  const int16_t page = ReglagesGeneraux().MidiExportCodePage;
  std::string s = texte != nullptr ? texte : "";
  if (s.empty() || page < 0) return s;
  int32_t n = 0;
  char* c = UTF8ToCodePage(page, s.data(), 0, static_cast<int32_t>(s.size()), &n);
  if (c == nullptr) return s;
  std::string r(c, static_cast<size_t>(std::max(0, n)));
  ReleaseConvertedString(c);
  return r;
}

const EvenementRecord* Evts(PorteeHandle s) {
  return (*s)->events != nullptr ? reinterpret_cast<const EvenementRecord*>(*(*s)->events) : nullptr;
}

const InstrumentRecord* InstrumentDe(PorteeHandle s) {
  PartitionHandle score = (*s)->score;
  const int16_t n = (*s)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount) return nullptr;
  return &(*score)->instruments[n];
}

bool PorteeMuette(PorteeHandle s) {
  const int32_t k = (*s)->kind;
  return k == TypePorteeType3 || k == TypePorteeTempo || k == TypePorteeAudio || InstrumentDe(s) == nullptr;
}

// What the instrument's MIDI output sends in the export, where every instrument plays on a MIDI
// port (its own port kept): a standard sound's program and bank through that port's map (port
// 0 holds the export map), a custom sound's as the user set them.
ProgrammeMidi ProgrammeExporte(const InstrumentRecord& r) {
  if (r.IsCustomInstrument != 0)
    return ProgrammeMidi{r.programme, r.IsMidiBankChange, static_cast<int16_t>(r.IsMidiBankChange != 0 ? r.MidiBankChange : -1), r.noteBatterie};
  const int32_t port = r.port >= 0 && r.port < 12 ? r.port : -1;
  return CalculeProgrammeMidiNumero(port, r.numero);
}

// One sounding message of a staff at a play time.
struct Message {
  int64_t temps;
  int32_t ordre;  // note-offs before note-ons at one time
  int16_t piste;
  uint8_t octets[3];
  uint8_t n;
};

// The score's messages as its MIDI output would send them: the program of each staff's
// instrument at the start, then each note as a note-on and a note-off on its channel.
void MessagesPartition(PartitionHandle score, const std::vector<int16_t>& pistes, std::vector<Message>* out) {
  int32_t canalLibre = 0;
  LibereTamponsPortees(score);
  // The played time of a written time, each measure's played start looked up once.
  std::vector<int32_t> debutsJoues(static_cast<size_t>(std::max<int32_t>((*score)->measureCount, 0)) + 1, -1);
  auto TempsJoue = [&](int32_t t) {
    const int32_t m = GetMesureAtTemps(score, t);
    if (m < 0 || static_cast<size_t>(m) >= debutsJoues.size()) return GetPositionDansMesure(score, t, false);
    const int32_t debut = GetTempsDebutMesure(score, m);
    if (t < debut) return GetPositionDansMesure(score, t, false);
    int32_t& joue = debutsJoues[static_cast<size_t>(m)];
    if (joue < 0) joue = GetPositionDansMesure(score, debut, false);
    return joue + (t - debut);
  };
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (PorteeMuette(s)) continue;
    const InstrumentRecord* r = InstrumentDe(s);
    int32_t canal = r->canal;
    if (canal < 0 || canal > 15) {
      canal = canalLibre++ % 16;
      if (canal == 9) canal = canalLibre++ % 16;
    }
    const int16_t piste = pistes[static_cast<size_t>(i)];
    if (r->batterie == 0) {
      const ProgrammeMidi p = ProgrammeExporte(*r);
      const uint8_t controle = static_cast<uint8_t>(0xB0 | canal);
      if (p.drapeauBanque != 0 && p.banque >= 0) {
        out->push_back(Message{0, 0, piste, {controle, 0, static_cast<uint8_t>((p.banque >> 7) & 0x7F)}, 3});
        out->push_back(Message{0, 0, piste, {controle, 32, static_cast<uint8_t>(p.banque & 0x7F)}, 3});
      }
      out->push_back(Message{0, 0, piste, {static_cast<uint8_t>(0xC0 | canal), static_cast<uint8_t>(p.programme & 0x7F), 0}, 2});
    }
    const EvenementRecord* e = Evts(s);
    int64_t t = 0;
    for (int32_t k = 0; e != nullptr && k < (*s)->eventCount; ++k) {
      if (e[k].pitch >= 0 && e[k].duration > 0) {
        // The sounding key: a transposing instrument's written pitch moved by its transposition.
        const int32_t sonne = r->batterie != 0 ? e[k].pitch : e[k].pitch + r->transposition;
        const uint8_t cle = static_cast<uint8_t>(std::clamp<int32_t>(sonne, 0, 127));
        // The velocity as played: scaled by the written dynamics in force.
        const int32_t joue = TempsJoue(static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX)));
        const uint8_t vel = static_cast<uint8_t>(std::clamp<int32_t>(AppliqueNuanceVelocite(s, e[k].velocity, joue), 1, 127));
        out->push_back(Message{t, 2, piste, {static_cast<uint8_t>(0x90 | canal), cle, vel}, 3});
        out->push_back(Message{t + e[k].duration, 1, piste, {static_cast<uint8_t>(0x80 | canal), cle, 0}, 3});
      }
      if (!(e[k].flags & EvtChaine)) t += std::max<int32_t>(0, int32_t{e[k].duration});
    }
  }
  std::stable_sort(out->begin(), out->end(),
                   [](const Message& a, const Message& b) { return a.temps != b.temps ? a.temps < b.temps : a.ordre < b.ordre; });
}

struct MetaDatee {
  int64_t temps;
  uint8_t type;
  std::string donnees;
};

// The global events: the title, then tempo, time and key signatures at their times.
std::vector<MetaDatee> MetasGlobales(DocumentPartition* doc, PartitionHandle score, int64_t fin, bool titre) {
  std::vector<MetaDatee> metas;
  if (titre && doc->title[0] != 0) metas.push_back({0, 0x03, VersCodePage(doc->title)});
  // Tempo marks of every staff, in time order; the score tempo at 0 when none is there.
  std::vector<std::pair<int32_t, float>> tempos;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    for (int16_t k = 0; k < NbMarquesTempo(s); ++k) {
      MarqueTempoInfo m{};
      if (GetMarqueTempo(s, k, &m)) tempos.emplace_back(m.debut, GetTempoCentiemes(s, k));
    }
  }
  std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (tempos.empty() || tempos[0].first > 0) tempos.insert(tempos.begin(), {0, static_cast<float>((*score)->tempo)});
  float dernier = -1;
  for (const auto& [t, tempo] : tempos) {
    if (tempo <= 0 || tempo == dernier) continue;
    dernier = tempo;
    const uint32_t v = static_cast<uint32_t>(std::min(16777215.0, std::floor(60000000.0 / tempo)));
    metas.push_back({t, 0x51, std::string{static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)}});
  }
  int32_t num = -1, den = -1, cle = -99, mode = -1;
  PorteeHandle premiere = (*score)->staffCount > 0 ? (*score)->staves[0] : nullptr;
  for (int32_t m = 0; m < std::max<int32_t>(1, (*score)->measureCount); ++m) {
    const int64_t t = GetTempsDebutMesure(score, m);
    if (m > 0 && t >= fin) break;
    SignatureMesure sig{};
    GetSignatureMesure(score, m, &sig);
    if (sig.ActualTimeSignatureNumerator != num || sig.ActualTimeSignatureDenominator != den) {
      num = sig.ActualTimeSignatureNumerator;
      den = sig.ActualTimeSignatureDenominator;
      int32_t p = 0;
      while (p < 7 && (1 << p) < den) ++p;
      metas.push_back({t, 0x58, std::string{static_cast<char>(num), static_cast<char>(p), 24, 8}});
    }
    if (premiere != nullptr) {
      ArmureRecord a{};
      GetArmureAtTemps(premiere, static_cast<int32_t>(t), &a);
      const int32_t n = GetNumeroArmure(&a);
      const int32_t md = a.mode == ModeMajeur ? 0 : 1;
      if (n >= 0 && (n != cle || md != mode)) {
        cle = n;
        mode = md;
        metas.push_back({t, 0x59, std::string{static_cast<char>(SharpsDepuisIndexArmure(static_cast<int16_t>(n))),
                                              static_cast<char>(md)}});
      }
    }
  }
  std::stable_sort(metas.begin(), metas.end(), [](const MetaDatee& a, const MetaDatee& b) { return a.temps < b.temps; });
  return metas;
}

// The lyric staff of an export: the selected staff with lyrics, the user's choice among
// several.
PorteeHandle PorteeParolesExport(PartitionHandle score) {
  const int16_t i = GetSelectedStaff(
      score, [](PorteeHandle s) { return (*s)->kind != TypePorteeTempo && NbBlocsTexteDeType(s, BlocTexteParoles) > 0; },
      false);
  return i >= 0 ? (*score)->staves[i] : nullptr;
}

// The syllables of the staff as the file writes them: one at the start of each note that
// has one, in the file's text form.
void EcritSyllabes(PisteEcrite& p, PorteeHandle s, bool karaoke) {
  const EvenementRecord* e = Evts(s);
  int64_t t = 0, dernier = -1;
  bool premiere = true;
  for (int32_t k = 0; e != nullptr && k < (*s)->eventCount; ++k) {
    if (e[k].pitch >= 0 && t != dernier && t <= INT32_MAX) {
      dernier = t;
      if (char* brut = SyllabeAuTemps(s, static_cast<int32_t>(t), 0, 1)) {
        std::string syl = StyledTextPlainPart(brut);
        DisposeTextPtr(brut);
        // The lyric syntax as plain text: "_" and "^" are blanks, "=" a hyphen; the separator
        // after the syllable goes.
        for (char& ch : syl) ch = ch == '^' || ch == '_' ? ' ' : ch == '=' ? '-' : ch;
        while (!syl.empty() && (syl.back() == ' ' || syl.back() == '-')) syl.pop_back();
        if (!syl.empty()) {
          if (karaoke) {
            if (syl.rfind("\r\r", 0) == 0) {
              syl.replace(0, 2, 1, '\\');
            } else if (premiere) {
              syl.insert(0, 1, '\\');
            } else {
              const auto c = std::find_if(syl.begin(), syl.end(), [](char ch) { return static_cast<unsigned char>(ch) < 32; });
              if (c != syl.end()) {
                syl.erase(c);
                syl.insert(0, 1, '/');
              }
            }
          } else if (ReglagesGeneraux().PurgeRetourChariotMidi) {
            std::replace(syl.begin(), syl.end(), '\r', ' ');
          }
          premiere = false;
          Meta(p, t, karaoke ? 0x01 : 0x05, VersCodePage(syl.c_str()));
        }
      }
    }
    if (!(e[k].flags & EvtChaine)) t += std::max<int32_t>(0, int32_t{e[k].duration});
  }
}

void EcritPiste(const PisteEcrite& p) {
  if (p.corps.empty()) return;
  WriteBlock("MTrk", 4);
  WriteLong(static_cast<int32_t>(p.corps.size() + 4));
  WriteBlock(p.corps.data(), static_cast<int32_t>(p.corps.size()));
  const uint8_t fin[4] = {0x00, 0xFF, 0x2F, 0x00};
  WriteBlock(fin, 4);
}

constexpr int16_t kMessageEcritureMidi = 41;

int32_t EcritFluxMidi(DocumentPartition* doc, int32_t fileKind) {
  int32_t kind = -1;
  switch (fileKind) {
    case 4: kind = 0; break;
    case 5: kind = 1; break;
    case 6: kind = 3; break;
    case 7: kind = 4; break;
    default: return -1;
  }
  // The save dispatcher writes for the user: the progress shows at once.
  DebutProgression(kMessageEcritureMidi, 0, 0);
  AfficheProgression();
  const bool ok = ExporteFichierMidi(doc, kind);
  FinProgression(0);
  return ok ? 1 : 0;
}

}  // namespace

int32_t EncodeNombreVariable(int32_t value, uint8_t* buffer) {
  uint32_t v = value < 0 ? 0 : static_cast<uint32_t>(value) & kMaxNombreVariable;
  uint8_t tmp[4];
  int32_t n = 0;
  do {
    tmp[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0 && n < 4);
  for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(tmp[n - 1 - i] | (i < n - 1 ? 0x80 : 0));
  return n;
}

void EcritDebutMeta(uint8_t type) {
  const uint8_t b[3] = {0x00, 0xFF, type};
  WriteBlock(b, 3);
}

void CalculeResolutionMidi(PartitionHandle score) {
  gE.division = 192;
  gE.pas = kPasDepart;
  bool cinq = false, sept = false;
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const EvenementRecord* e = Evts(s);
    int64_t t = 0;
    for (int32_t k = 0; e != nullptr && k < (*s)->eventCount; ++k) {
      if (t % gE.pas != 0) {
        if (t % 2 != 0) while (gE.pas % 2 == 0) gE.pas /= 2;
        if (t % 3 != 0) while (gE.pas % 3 == 0) gE.pas /= 3;
        if (t % 5 != 0) while (gE.pas % 5 == 0) gE.pas /= 5;
        if (t % 7 != 0) while (gE.pas % 7 == 0) gE.pas /= 7;
      }
      // Only starts that a round trip through the current division changes count.
      for (int essai = 0; essai < 2; ++essai) {
        const int64_t aller = VersTicksFichier(t, gE.division);
        if (VersTicksPartition(aller, gE.division) == t) break;
        if (!cinq && t % 5 != 0) {
          cinq = true;
          gE.division *= 5;
        } else if (!sept && t % 7 != 0) {
          sept = true;
          gE.division *= 7;
        } else {
          break;
        }
      }
      if (!(e[k].flags & EvtChaine)) t += std::max<int32_t>(0, int32_t{e[k].duration});
    }
  }
  if (gE.division > 32767) gE.division = 6720;
  if (gE.pas < kPasMinimal) gE.pas = kPasMinimal;
}

int32_t GetResolutionMidi() { return gE.division; }
int32_t GetPasRenduMidi() { return gE.pas; }

int16_t PisteDePortee(PartitionHandle score, int16_t index) {
  if (!ReglagesGeneraux().MIDIExportMergeMultiVoix || score == nullptr) return index;
  int16_t k = 0;
  for (int16_t i = 1; i <= index && i < (*score)->staffCount; ++i)
    if (!((*(*score)->staves[i - 1])->groupRole == 2 && (*(*score)->staves[i - 1])->joinToNext)) ++k;
  return k;
}

// Least form: does not capture through the offline play of the playback engine
//   (`DemarreLectureRendu` and its step, the hooks of `CrochetsSortieMidi`) yet: the messages come
//   from the score's notes, each velocity scaled by the written dynamics (no repeats unfolded, no
//   articulations, curves or controllers, each note its written length); one score only; one lyric
//   track, of the first selected staff with lyrics, its syllables at its notes' written starts; no
//   meta 0x10 and 0x11, no controller-rate hook and no "OnStartPlay" refusal.
int32_t EcritPartitionMidi(DocumentPartition* doc, int32_t kind, bool sansEntetes, bool parolesVoulues) {
  (void)parolesVoulues;
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return -1;
  const int16_t n = (*score)->staffCount;
  std::vector<int16_t> pistes(static_cast<size_t>(std::max<int16_t>(n, 0)), 0);
  int16_t nbParties = 0;
  for (int16_t i = 0; i < n; ++i) {
    pistes[static_cast<size_t>(i)] = kind == 0 ? 0 : PisteDePortee(score, i);
    nbParties = std::max<int16_t>(nbParties, static_cast<int16_t>(pistes[static_cast<size_t>(i)] + 1));
  }
  if (kind == 0) nbParties = 1;
  std::vector<PisteEcrite> parties(static_cast<size_t>(nbParties));
  PisteEcrite globale;
  // Track headers of the part tracks at time 0.
  if (kind != 0) {
    std::vector<bool> entete(static_cast<size_t>(nbParties), false);
    for (int16_t i = 0; i < n; ++i) {
      PorteeHandle s = (*score)->staves[i];
      const int16_t p = pistes[static_cast<size_t>(i)];
      if (PorteeMuette(s) || entete[static_cast<size_t>(p)]) continue;
      entete[static_cast<size_t>(p)] = true;
      const InstrumentRecord* r = InstrumentDe(s);
      const uint8_t port = r->source == FourCC("midi") && r->port >= 0 && r->port < 12 ? static_cast<uint8_t>(r->port) : 0;
      Meta(parties[static_cast<size_t>(p)], 0, 0x21, std::string(1, static_cast<char>(port)));
      Meta(parties[static_cast<size_t>(p)], 0, 0x03, VersCodePage((*s)->name));
    }
  }
  std::vector<Message> messages;
  MessagesPartition(score, pistes, &messages);
  int64_t fin = 0;
  for (const Message& m : messages) {
    Octets(parties[static_cast<size_t>(m.piste)], m.temps, m.octets, m.n);
    fin = std::max(fin, m.temps);
  }
  int32_t ecrites = 0;
  const std::vector<MetaDatee> metas = MetasGlobales(doc, score, fin, kind != 0);
  if (kind == 0) {
    // One track: the global events merged with the messages in time order.
    PisteEcrite unique;
    size_t j = 0;
    for (const Message& m : messages) {
      for (; j < metas.size() && metas[j].temps <= m.temps; ++j) Meta(unique, metas[j].temps, metas[j].type, metas[j].donnees);
      Octets(unique, m.temps, m.octets, m.n);
    }
    for (; j < metas.size(); ++j) Meta(unique, metas[j].temps, metas[j].type, metas[j].donnees);
    if (sansEntetes) {
      WriteBlock(unique.corps.data(), static_cast<int32_t>(unique.corps.size()));
      const uint8_t f[4] = {0x00, 0xFF, 0x2F, 0x00};
      WriteBlock(f, 4);
    } else {
      EcritPiste(unique);
    }
    ecrites = unique.corps.empty() ? 0 : 1;
  } else {
    for (const MetaDatee& m : metas) Meta(globale, m.temps, m.type, m.donnees);
    EcritPiste(globale);
    ecrites += globale.corps.empty() ? 0 : 1;
    // Lyrics, when wanted and a selected staff has them: the karaoke texts, then the staff's
    // syllables in a track of their own.
    PorteeHandle paroles = kind == 3 || parolesVoulues ? PorteeParolesExport(score) : nullptr;
    if (paroles != nullptr) {
      PisteEcrite pisteKaraoke, pisteParoles;
      if (kind == 3 || kind == 4) {
        Meta(pisteKaraoke, 0, 0x03, "Vorlane Karaoke");
        Meta(pisteKaraoke, 0, 0x01, "@KMIDI KARAOKE FILE");
        Meta(pisteKaraoke, 0, 0x01, "@V0100");
        Meta(pisteParoles, 0, 0x03, "Words");
        Meta(pisteParoles, 0, 0x01, "@LENGL");
        if (doc->title[0] != 0) {
          std::string titre = "@T";
          titre += VersCodePage(doc->title);
          Meta(pisteParoles, 0, 0x01, titre);
        }
      }
      EcritSyllabes(pisteParoles, paroles, kind == 3);
      for (const PisteEcrite* p : {&pisteKaraoke, &pisteParoles}) {
        EcritPiste(*p);
        ecrites += p->corps.empty() ? 0 : 1;
      }
    }
    for (const PisteEcrite& p : parties) {
      EcritPiste(p);
      ecrites += p.corps.empty() ? 0 : 1;
    }
  }
  gE.decalage += fin;
  return ecrites;
}

namespace {
bool EcritFichierMidi(DocumentPartition* doc, int32_t kind) {
  gE.decalage = 0;
  const int32_t debut = GetPosWrite();
  if (!WriteBlock("MThd", 4)) return false;
  WriteLong(6);
  WriteShort(static_cast<int16_t>(kind == 0 ? 0 : 1));
  WriteShort(1);
  WriteShort(static_cast<int16_t>(gE.division));
  const int32_t n = EcritPartitionMidi(doc, kind, false, kind == 3 || ReglagesGeneraux().ConserveParoleMidi != 0);
  if (n < 0) return false;
  if (kind != 0) {
    // The track count is patched in: a stream that cannot seek fails the export.
    const int32_t fin = GetPosWrite();
    if (SetPosWrite(debut + 10) != 0) return false;
    WriteShort(static_cast<int16_t>(n));
    SetPosWrite(fin);
  }
  gE.decalage = 0;
  return !GetErreurFlux();
}
}  // namespace

bool ExporteFichierMidi(DocumentPartition* doc, int32_t kind) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  CalculeResolutionMidi(doc->currentScore);
  const ReglagesGenerauxRecord& g = ReglagesGeneraux();
  if (g.ResoudConflitsMidi) ReattribueCanauxMidi(doc, true);
  // Output port 0 takes the export instrument map of the MIDI settings while the file is written.
  Handle garde = CopieCartePort(0);
  ChoixCarteMidi choix{g.MidMapSavedAsk, g.MidMapSaveUser, {}};
  std::snprintf(choix.name, sizeof choix.name, "%s", g.MidMapSaveNom);
  SetCartePort(0, ChoisitCarteMidi(&choix));
  const bool ok = EcritFichierMidi(doc, kind);
  SetCartePort(0, garde);
  return ok;
}

void midifichier::InstalleEcrivainMidi() {
  RappelsSauvegarde r{};
  r.ecritFlux = EcritFluxMidi;
  InstalleRappelsSauvegarde(r);
}
