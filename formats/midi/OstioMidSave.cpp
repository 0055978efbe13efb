// The MIDI file export: the score's sounding messages gathered per track with their times,
// beside the global track of tempo, signatures and texts, written as a Standard MIDI file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/Peripheriques.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/midi/LectureMidiInterne.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodingCodes.h"

using namespace midifichier;

namespace {

constexpr int32_t kPasDepart = 420;  // a ninety-sixth of a quarter
constexpr int32_t kPasMinimal = 105;
constexpr int32_t kOrigineCopieMicrotonale = 8;

struct PisteEcrite {
  std::vector<uint8_t> corps;
  int64_t dernierTick = 0;
  const EvenementRecord* derniereNote = nullptr;  // the event of the last tablature info written
};

struct Exportation {
  int32_t division = 192;
  int32_t pas = kPasDepart;
  int64_t decalage = 0;  // score ticks added to the play clock
};

Exportation gE;
[[maybe_unused]] const bool kOstioMidSaveEReset = RegisterStateReset(StateLayer::kUpper, [] { gE = Exportation{}; });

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

// A syllable in the file's text form: "_" and "^" are blanks, "=" a hyphen, the separator
// after it goes; karaoke files mark line starts with "\" and other line ends with "/".
std::string FormeSyllabe(std::string syl, bool karaoke, bool premiere) {
  for (char& ch : syl) ch = ch == '^' || ch == '_' ? ' ' : ch == '=' ? '-' : ch;
  while (!syl.empty() && (syl.back() == ' ' || syl.back() == '-')) syl.pop_back();
  if (syl.empty()) return syl;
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
  return syl;
}

const InstrumentRecord* InstrumentDe(PorteeHandle s) {
  PartitionHandle score = (*s)->score;
  const int16_t n = (*s)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount) return nullptr;
  return &(*score)->instruments[n];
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

// Kinds of note marks and the codes of meta 0x11 that write them.
constexpr std::pair<int16_t, uint8_t> kCodesEffets[] = {
    {1, 1},   {2, 2},   {4, 3},   {5, 4},   {19, 7},  {20, 8},  {35, 9},  {21, 10}, {31, 11},
    {8, 12},  {11, 13}, {10, 16}, {9, 17},  {15, 19}, {14, 20}, {17, 21}, {18, 22}};

// Meta 0x10 of a tablature staff (not a mouth organ or accordion): the channel, the setting
// byte and each open string's key.
void EcritAccordageTablature(PisteEcrite& p, int64_t h, PorteeHandle staff) {
  if ((*staff)->kind != TypePorteeTablature) return;
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || (*part)->partKind >= PartieHarmonica) return;
  const InstrumentRecord* r = InstrumentDe(staff);
  std::string d;
  d += static_cast<char>(r != nullptr ? std::clamp<int32_t>(r->canal, 0, 15) : 0);
  d += static_cast<char>((*part)->flags);
  const int16_t n = std::clamp<int16_t>((*part)->stringCount, 0, 16);
  for (int16_t i = 0; i < n; ++i) d += static_cast<char>(std::clamp<int32_t>(GetHauteurCordeTablature(staff, i) - 12, 0, 127));
  Meta(p, h, 0x10, d);
}

// Meta 0x11 before a note: its string (255 none) and the code of its first coded mark.
void EcritInfoTablatureNote(PisteEcrite& p, int64_t h, PorteeHandle staff, const EvenementRecord* ev) {
  if (ev == nullptr || !(*staff)->fichier.IsPlayed) return;
  std::string d(1, static_cast<char>((*staff)->kind == TypePorteeTablature ? champs_evenement::GetTabLine(*ev) : 255));
  if (const ObjetPortee* o = GetObjetDeSymbole(staff, ev); o != nullptr) {
    const int32_t nb = NbMarques(o->marques);
    for (int32_t i = 0; i < nb && d.size() == 1; ++i) {
      const MarqueRecord* m = GetMarqueListe(o->marques, i);
      for (const auto& [kind, code] : kCodesEffets)
        if (m != nullptr && m->Type == kind) {
          d += static_cast<char>(code);
          break;
        }
    }
  }
  Meta(p, h, 0x11, d);
}

// One lyric track of an export.
struct PisteParoles {
  PorteeHandle staff = nullptr;
  int16_t piste = 0;
  std::vector<int32_t> debuts;  // the staff's note starts, in order
  int32_t derniere = -1;        // start of the note whose syllable was written last
  bool premiere = true;
};

// The state of one score's capture through the offline play.
struct Capture {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  int32_t kind = 1;
  int16_t nbPortees = 0;  // the score's staves before the play made its own
  int16_t nbParties = 0;
  int16_t pisteKaraoke = -1, pisteGlobale = -1;
  std::vector<PisteEcrite> pistes;
  std::vector<bool> entetes;  // a part track's header is written
  std::vector<PisteParoles> paroles;
  double horloge = 0;  // the play clock of the step
  bool abandon = false;
  // The controller-rate counter.
  double totalControleurs = 0, horlogeControleurs = -1;
  int32_t dernierControleurs = 0, reponseControleurs = 1;
};

Capture* gC = nullptr;
[[maybe_unused]] const bool kOstioMidSaveCReset = RegisterStateReset(StateLayer::kUpper, [] { gC = nullptr; });

int64_t HorlogeCapture() {
  const double h = GetEtatLecture().horlogePas.load();
  // The stop sends its note-offs after the clock is cleared: they go at the last step's time.
  if (h >= gC->horloge) gC->horloge = h;
  return static_cast<int64_t>(gC->horloge);
}

// The offline play starts or restarts at a clock position: the capture's clock goes there (the
// tracks keep file times from the file's start, so their last ticks stay right).
void SetOrigineTempsMidi(int32_t horloge) {
  if (gC != nullptr) gC->horloge = std::max(0, horloge);
}

int16_t PisteMessage(PorteeHandle staff) {
  if (gC->kind == 0 || staff == nullptr) return 0;
  PartitionHandle score = gC->score;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    if ((*score)->staves[i] != staff) continue;
    // A play copy or a microtonal copy of a staff plays in its source's track.
    int16_t n = i;
    for (int32_t pas = 0; pas < 4; ++pas) {
      const PorteeRecord& q = **(*score)->staves[n];
      if (q.origin != OriginePorteeDeveloppee && q.origin != kOrigineCopieMicrotonale) break;
      if (q.sourceIndex < 0 || q.sourceIndex >= (*score)->staffCount || q.sourceIndex == n) break;
      n = q.sourceIndex;
    }
    if (n < gC->nbPortees) return PisteDePortee(score, n);
    break;
  }
  return gC->nbParties;
}

void CaptureMessageMidi(PorteeHandle staff, int16_t, int32_t n, const uint8_t* b) {
  if (gC == nullptr || gC->abandon || n <= 0 || b == nullptr) return;
  const int16_t t = PisteMessage(staff);
  if (t < 0 || t >= static_cast<int16_t>(gC->pistes.size())) return;
  if (b[0] < 0x80 || (b[0] > 0xF0 && b[0] != 0xF7)) return;  // real-time and song messages have no file form
  // The close's all-notes-off and all-sound-off would cut the last notes' release in a player:
  // every note has its note-off, and the track ends after them.
  if (n >= 2 && (b[0] & 0xF0) == 0xB0 && (b[1] == 120 || b[1] == 123)) return;
  const int64_t h = HorlogeCapture();
  if (b[0] == 0xF0) {
    std::vector<uint8_t> m{0xF0};
    uint8_t v[5];
    const int32_t l = EncodeNombreVariable(n - 1, v);
    m.insert(m.end(), v, v + l);
    m.insert(m.end(), b + 1, b + n);
    Octets(gC->pistes[static_cast<size_t>(t)], h, m.data(), m.size());
    return;
  }
  Octets(gC->pistes[static_cast<size_t>(t)], h, b, static_cast<size_t>(n));
}

// The track header when a staff's output opens: port, device name, staff name (and the
// tuning of its tablature for kind 4); once per track.
bool EcritEntetePisteMidi(PorteeHandle staff, int16_t port) {
  if (gC == nullptr || gC->kind == 0 || staff == nullptr) return true;
  gC->horlogeControleurs = -1;
  gC->reponseControleurs = 1;
  if (!(*staff)->fichier.IsPlayed) return true;
  const int16_t t = PisteMessage(staff);
  if (t < 0 || t >= gC->nbParties || gC->entetes[static_cast<size_t>(t)]) return true;
  gC->entetes[static_cast<size_t>(t)] = true;
  PisteEcrite& p = gC->pistes[static_cast<size_t>(t)];
  const int64_t h = HorlogeCapture();
  if (InstrumentDe(staff) != nullptr) {
    Meta(p, h, 0x21, std::string(1, static_cast<char>(port >= 0 && port < 12 ? port : 0)));
    char nom[256] = {};
    if (port >= 0 && port < 12 && GetNomSortieMidi(port, nom) && nom[0] != 0) Meta(p, h, 0x09, VersCodePage(nom));
  }
  Meta(p, h, 0x03, VersCodePage((*staff)->name));
  if (gC->kind == 4) EcritAccordageTablature(p, h, staff);
  return true;
}

void EcritInfoNote(PorteeHandle staff, const EvenementRecord* ev, int16_t note) {
  if (gC == nullptr || gC->abandon || gC->kind != 4 || staff == nullptr || note < 0) return;
  const int16_t t = PisteMessage(staff);
  if (t < 0 || t >= static_cast<int16_t>(gC->pistes.size())) return;
  PisteEcrite& piste = gC->pistes[static_cast<size_t>(t)];
  // The notes a tremolo or trill plays for one event take its string and effect once.
  if (ev != nullptr && ev == piste.derniereNote) return;
  piste.derniereNote = ev;
  EcritInfoTablatureNote(piste, HorlogeCapture(), staff, ev);
}

// How many controller updates are due: one per 1 / (tempo x 3.352...) of clock.
int32_t PasControleursMidi(PorteeHandle) {
  if (gC == nullptr) return 1;
  const double h = GetEtatLecture().horlogePas.load();
  if (gC->horlogeControleurs < 0) {
    gC->horlogeControleurs = h;
    gC->reponseControleurs = 1;
    return 1;
  }
  if (h == gC->horlogeControleurs) return gC->reponseControleurs;
  const double tempo = std::max(1.0, GetEtatLecture().tempoCourant.load());
  gC->totalControleurs += (h - gC->horlogeControleurs) / (tempo * 3.35238095245697);
  gC->horlogeControleurs = h;
  const int32_t entier = static_cast<int32_t>(std::floor(gC->totalControleurs));
  gC->reponseControleurs = entier - gC->dernierControleurs;
  gC->dernierControleurs = entier;
  return gC->reponseControleurs;
}

void EcritTempo(PisteEcrite& p, int64_t h, double tempo) {
  const uint32_t v = static_cast<uint32_t>(std::min(16777215.0, std::floor(60000000.0 / tempo)));
  Meta(p, h, 0x51, std::string{static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)});
}

struct Signatures {
  int32_t mesure = -1, num = -1, den = -1, cle = -99, mode = -1;
};

void EcritSignatureMidi(PisteEcrite& p, int64_t h, PartitionHandle score, int32_t mesure, Signatures* s) {
  if (mesure < 0 || mesure == s->mesure) return;
  s->mesure = mesure;
  SignatureMesure sig{};
  GetSignatureMesure(score, mesure, &sig);
  if (sig.ActualTimeSignatureNumerator != s->num || sig.ActualTimeSignatureDenominator != s->den) {
    s->num = sig.ActualTimeSignatureNumerator;
    s->den = sig.ActualTimeSignatureDenominator;
    int32_t pw = 0;
    while (pw < 7 && (1 << pw) < s->den) ++pw;
    Meta(p, h, 0x58, std::string{static_cast<char>(s->num), static_cast<char>(pw), 24, 8});
  }
  PorteeHandle premiere = (*score)->staffCount > 0 ? (*score)->staves[0] : nullptr;
  if (premiere == nullptr) return;
  ArmureRecord a{};
  GetArmureAtTemps(premiere, GetTempsDebutMesure(score, mesure), &a);
  const int32_t n = GetNumeroArmure(&a);
  const int32_t md = a.mode == ModeMajeur ? 0 : 1;
  if (n >= 0 && (n != s->cle || md != s->mode)) {
    s->cle = n;
    s->mode = md;
    Meta(p, h, 0x59, std::string{static_cast<char>(SharpsDepuisIndexArmure(static_cast<int16_t>(n))), static_cast<char>(md)});
  }
}

// The syllable sung at the play position, when it is one not written yet.
void EcritSyllabeAuTemps(PisteEcrite& p, int64_t h, PisteParoles& l, int32_t position, bool karaoke) {
  const auto it = std::upper_bound(l.debuts.begin(), l.debuts.end(), position);
  if (it == l.debuts.begin()) return;
  const int32_t debut = *(it - 1);
  if (debut == l.derniere) return;
  l.derniere = debut;
  char* brut = SyllabeAuTemps(l.staff, debut, 0, 1);
  if (brut == nullptr) return;
  const std::string syl = FormeSyllabe(StyledTextPlainPart(brut), karaoke, l.premiere);
  DisposeTextPtr(brut);
  if (syl.empty()) return;
  l.premiere = false;
  Meta(p, h, karaoke ? 0x01 : 0x05, VersCodePage(syl.c_str()));
}

// The end-of-track event at file tick fin, right after the last event when fin is before it.
std::vector<uint8_t> FinDePiste(const PisteEcrite& p, int64_t fin) {
  uint8_t v[5];
  const int32_t l = EncodeNombreVariable(static_cast<int32_t>(std::clamp<int64_t>(fin - p.dernierTick, 0, kMaxNombreVariable)), v);
  std::vector<uint8_t> r(v, v + l);
  r.insert(r.end(), {0xFF, 0x2F, 0x00});
  return r;
}

void EcritPiste(const PisteEcrite& p, int64_t fin) {
  if (p.corps.empty()) return;
  const std::vector<uint8_t> f = FinDePiste(p, fin);
  WriteBlock("MTrk", 4);
  WriteLong(static_cast<int32_t>(p.corps.size() + f.size()));
  WriteBlock(p.corps.data(), static_cast<int32_t>(p.corps.size()));
  WriteBlock(f.data(), static_cast<int32_t>(f.size()));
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

namespace {
bool gToutesPortees = false;
[[maybe_unused]] const bool kOstioMidSaveToutesPorteesReset =
    RegisterStateReset(StateLayer::kUpper, [] { gToutesPortees = false; });

// What a capture changes, put back whatever its outcome.
struct Restauration {
  CrochetsSortieMidi crochets{};
  int16_t optionJeu = 0;
  std::vector<std::pair<OSType, int32_t>> sources;
  std::vector<ProgrammeMidi> programmes;
  std::vector<std::pair<int16_t, uint8_t>> pans;
  std::vector<uint8_t> reglagesPorts;
  bool horloges[12] = {};
};

// The lyric staves of an export: the selected staves with lyrics, the user's choice among
// several (every one after ExporteParolesToutesPortees).
std::vector<PorteeHandle> PorteesParolesExport(PartitionHandle score) {
  auto avecParoles = [](PorteeHandle s) { return (*s)->kind != TypePorteeTempo && NbBlocsTexteDeType(s, BlocTexteParoles) > 0; };
  std::vector<PorteeHandle> r;
  if (gToutesPortees) {
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if ((*(*score)->staves[i])->selected && avecParoles((*score)->staves[i])) r.push_back((*score)->staves[i]);
    return r;
  }
  const int16_t i = GetSelectedStaff(score, avecParoles, false);
  if (i >= 0) r.push_back((*score)->staves[i]);
  return r;
}
}  // namespace

void ExporteParolesToutesPortees() { gToutesPortees = true; }

int32_t EcritPartitionMidi(DocumentPartition* doc, int32_t kind, bool sansEntetes, bool parolesVoulues) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return -1;
  StoppeEcouteNotes(true);
  Capture c;
  c.doc = doc;
  c.score = score;
  c.kind = kind;
  // Every microtonal deviation is written from the copies that carry it explicitly; they play in
  // their sources' tracks.
  SupprimePorteesMicrotonales(score);
  GenerePorteesMicrotonales(score, true);
  c.nbPortees = (*score)->staffCount;
  while (c.nbPortees > 0 && (*(*score)->staves[c.nbPortees - 1])->origin == kOrigineCopieMicrotonale) --c.nbPortees;
  for (int16_t i = 0; i < c.nbPortees; ++i) c.nbParties = std::max<int16_t>(c.nbParties, static_cast<int16_t>(PisteDePortee(score, i) + 1));
  if (kind == 0) c.nbParties = 1;
  // Lyrics need a selected staff.
  std::vector<PorteeHandle> paroles;
  if (kind != 0 && (kind == 3 || parolesVoulues) && CountSelectedStaves(score) > 0) paroles = PorteesParolesExport(score);
  gToutesPortees = false;
  int16_t n = c.nbParties;
  for (PorteeHandle s : paroles) {
    PisteParoles l;
    l.staff = s;
    l.piste = n++;
    const EvenementRecord* e = Evts(s);
    int64_t t = 0;
    for (int32_t k = 0; e != nullptr && k < (*s)->eventCount && t <= INT32_MAX; ++k) {
      if (e[k].pitch >= 0 && (l.debuts.empty() || l.debuts.back() != t)) l.debuts.push_back(static_cast<int32_t>(t));
      if (!(e[k].flags & EvtChaine)) t += std::max<int32_t>(0, int32_t{e[k].duration});
    }
    c.paroles.push_back(std::move(l));
  }
  if (!paroles.empty()) c.pisteKaraoke = n++;
  c.pisteGlobale = kind == 0 ? 0 : n++;
  c.pistes.resize(static_cast<size_t>(n));
  c.entetes.assign(static_cast<size_t>(c.nbParties), false);
  const bool karaoke = kind == 3;

  Restauration garde;
  garde.crochets = GetCrochetsSortieMidi();
  garde.optionJeu = (*score)->playbackOptions[OptionModePlageLecture];
  if (garde.optionJeu == 2) (*score)->playbackOptions[OptionModePlageLecture] = 0;
  // The twelve ports at the export defaults: no MIDI clock, every filter open.
  garde.reglagesPorts = CopieReglagesPortsSortie();
  ReinitialiseFiltresPorts();
  for (int16_t port = 0; port < 12; ++port) {
    garde.horloges[port] = GetHorlogeMidiPort(port);
    SetHorlogeMidiPort(port, false);
  }
  // The whole score goes through the MIDI back end.
  for (int16_t i = 0; (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    InstrumentRecord& r = (*score)->instruments[i];
    garde.sources.emplace_back(r.source, r.port);
    if (r.source != FourCC("midi") || kind == 0) r.source = FourCC("midi");
    if (r.port < 0 || r.port > 11) r.port = 0;
    garde.programmes.push_back(ProgrammeMidi{r.programme, r.IsMidiBankChange, r.MidiBankChange, r.noteBatterie});
    const ProgrammeMidi p = ProgrammeExporte(r);
    r.programme = p.programme;
    r.IsMidiBankChange = p.drapeauBanque != 0 && p.banque >= 0 ? 1 : 0;
    r.MidiBankChange = p.banque >= 0 ? p.banque : 0;
    if (r.batterie) r.noteBatterie = p.note;
  }
  if (paroles.size() == 1) {
    const int16_t ni = (*paroles[0])->instrumentIndex;
    if ((*score)->instruments != nullptr && ni >= 0 && ni < (*score)->instrumentCount) {
      InstrumentRecord& r = (*score)->instruments[ni];
      garde.pans.emplace_back(r.Panning, r.IsPanning);
      r.Panning = (*paroles[0])->pan;
      r.IsPanning = 1;
    }
  }
  gC = &c;
  CrochetsSortieMidi& h = GetCrochetsSortieMidi();
  h.message = CaptureMessageMidi;
  h.ouverture = EcritEntetePisteMidi;
  h.note = kind == 4 ? EcritInfoNote : nullptr;
  SetCrochetEnveloppesMidi(PasControleursMidi);
  h.finReglagesCanal = nullptr;
  h.origineTemps = SetOrigineTempsMidi;

  // The karaoke texts at time 0.
  if (!paroles.empty() && (kind == 3 || kind == 4)) {
    PisteEcrite& k = c.pistes[static_cast<size_t>(c.pisteKaraoke)];
    Meta(k, 0, 0x03, "Vorlane Karaoke");
    Meta(k, 0, 0x01, "@KMIDI KARAOKE FILE");
    Meta(k, 0, 0x01, "@V0100");
    for (const PisteParoles& l : c.paroles) {
      PisteEcrite& p = c.pistes[static_cast<size_t>(l.piste)];
      Meta(p, 0, 0x03, "Words");
      Meta(p, 0, 0x01, "@LENGL");
      for (const char* texte : {static_cast<const char*>(doc->title), static_cast<const char*>(doc->fichier.titles[1].text),
                                 static_cast<const char*>(doc->fichier.titles[2].text)})
        if (texte[0] != 0) Meta(p, 0, 0x01, "@T" + VersCodePage(texte));
    }
  }
  // The offline play advances by the render step: every event falls on one.
  const int32_t pasGarde = GetPasExportMidi();
  SetPasExportMidi(gE.pas);
  // Written dynamics scale the velocities; their envelopes are made here, on the main thread.
  const ServicesLecture servicesGarde = GetServicesLecture();
  ServicesLecture services = servicesGarde;
  services.niveauxNuances = CopieNiveauxNuances;
  services.rebatitNuances = LibereTamponsPortees;
  InstalleServicesLecture(services);
  LibereTamponsPortees(score);
  PrepareLecturePartition(score);
  const bool demarre = DemarreLecturePartition(score, 2);
  Signatures sig;
  int32_t ecrites = 0;
  int64_t finMusique = 0;  // file tick of the play's end: the part tracks end there
  if (!demarre) {
    c.abandon = true;
    NettoiePorteesLecture(score);
  } else {
    EtatLecture& e = GetEtatLecture();
    c.horloge = std::max(0.0, e.horlogePas.load());
    PisteEcrite& g = c.pistes[static_cast<size_t>(c.pisteGlobale)];
    const int64_t h0 = static_cast<int64_t>(c.horloge);
    if (kind != 0 && doc->title[0] != 0) Meta(g, h0, 0x03, VersCodePage(doc->title));
    if (kind != 0 && doc->fichier.titles[1].text[0] != 0) Meta(g, h0, 0x02, VersCodePage(doc->fichier.titles[1].text));
    if (kind != 0 && doc->fichier.titles[2].text[0] != 0) Meta(g, h0, 0x01, VersCodePage(doc->fichier.titles[2].text));
    double tempo = e.tempoCourant.load();
    if (tempo > 0) EcritTempo(g, h0, tempo);
    EcritSignatureMidi(g, h0, score, GetMesureJoueeCourante(), &sig);
    for (int32_t pas = 1; !c.abandon; ++pas) {
      c.horloge = std::max(c.horloge, e.horloge.load());
      const int64_t avant = static_cast<int64_t>(c.horloge);
      const bool suite = AvanceLectureHorsLigne();
      const double t = e.tempoCourant.load();
      if (t > 0 && t != tempo) {
        tempo = t;
        EcritTempo(g, avant, tempo);
      }
      const int32_t position = e.positionPartition.load();
      for (PisteParoles& l : c.paroles) EcritSyllabeAuTemps(c.pistes[static_cast<size_t>(l.piste)], avant, l, position, karaoke);
      // A new bar's signatures stand on its bar line, which the step has just passed.
      if (suite)
        EcritSignatureMidi(g, static_cast<int64_t>(std::clamp<double>(e.debutMesure.load(), 0.0, e.horloge.load())), score,
                           GetMesureJoueeCourante(), &sig);
      if (!suite) break;
      if ((pas & 255) == 0) {
        AvanceProgression(static_cast<int32_t>(TicksEnMillisecondes(score, static_cast<int32_t>(std::min<double>(c.horloge, INT32_MAX)), 0)), 0);
        if (TesteArretProgression() || UserAbortRequested()) c.abandon = true;
      }
    }
    if (GetPartitionJouee() != nullptr) StoppeLecture(0, 0);
    finMusique = VersTicksFichier(static_cast<int64_t>(c.horloge) + gE.decalage, gE.division);
    gE.decalage += static_cast<int64_t>(c.horloge);
  }
  h = garde.crochets;
  gC = nullptr;
  RetablitReglagesPortsSortie(garde.reglagesPorts);
  for (int16_t port = 0; port < 12; ++port) SetHorlogeMidiPort(port, garde.horloges[port]);
  SetPasExportMidi(pasGarde);
  InstalleServicesLecture(servicesGarde);
  (*score)->playbackOptions[OptionModePlageLecture] = garde.optionJeu;
  for (size_t i = 0; i < garde.sources.size() && i < static_cast<size_t>((*score)->instrumentCount); ++i) {
    InstrumentRecord& r = (*score)->instruments[i];
    r.source = garde.sources[i].first;
    r.port = garde.sources[i].second;
    r.programme = garde.programmes[i].programme;
    r.IsMidiBankChange = garde.programmes[i].drapeauBanque;
    r.MidiBankChange = garde.programmes[i].banque;
    r.noteBatterie = garde.programmes[i].note;
  }
  if (!garde.pans.empty()) {
    InstrumentRecord& r = (*score)->instruments[(*paroles[0])->instrumentIndex];
    r.Panning = garde.pans[0].first;
    r.IsPanning = garde.pans[0].second;
  }
  if (c.abandon) return -1;
  if (kind == 0) {
    const PisteEcrite& u = c.pistes[0];
    if (sansEntetes) {
      WriteBlock(u.corps.data(), static_cast<int32_t>(u.corps.size()));
      const std::vector<uint8_t> f = FinDePiste(u, finMusique);
      WriteBlock(f.data(), static_cast<int32_t>(f.size()));
    } else {
      EcritPiste(u, finMusique);
    }
    return u.corps.empty() ? 0 : 1;
  }
  // The global track, the karaoke track, the lyric tracks, then the parts.
  std::vector<int16_t> ordre{c.pisteGlobale};
  if (c.pisteKaraoke >= 0) ordre.push_back(c.pisteKaraoke);
  for (const PisteParoles& l : c.paroles) ordre.push_back(l.piste);
  for (int16_t i = 0; i < static_cast<int16_t>(c.pistes.size()); ++i)
    if (std::find(ordre.begin(), ordre.end(), i) == ordre.end()) ordre.push_back(i);
  for (int16_t i : ordre) {
    const PisteEcrite& p = c.pistes[static_cast<size_t>(i)];
    EcritPiste(p, i < c.nbParties ? finMusique : 0);
    ecrites += p.corps.empty() ? 0 : 1;
  }
  return ecrites;
}

namespace {
bool EcritFichierMidi(DocumentPartition* doc, int32_t kind) {
  const int32_t debut = GetPosWrite();
  if (!WriteBlock("MThd", 4)) return false;
  WriteLong(6);
  WriteShort(static_cast<int16_t>(kind == 0 ? 0 : 1));
  WriteShort(1);
  WriteShort(static_cast<int16_t>(gE.division));
  const bool paroles = kind == 3 || ReglagesGeneraux().ConserveParoleMidi != 0;
  PartitionHandle courante = doc->currentScore;
  // The document's scores one after the other when its play option chains them.
  std::vector<PartitionHandle> partitions{courante};
  if (kind != 0 && (*courante)->playbackOptions[OptionModePlageLecture] == 2) {
    partitions.clear();
    for (int16_t i = 0; i < doc->scoreCount; ++i) partitions.push_back(doc->scores[i]);
  }
  int32_t total = 0;
  bool ok = true;
  for (PartitionHandle p : partitions) {
    doc->currentScore = p;
    const int32_t n = EcritPartitionMidi(doc, kind, false, paroles);
    if (n < 0) {
      ok = false;
      break;
    }
    total += n;
  }
  doc->currentScore = courante;
  if (!ok) return false;
  if (kind != 0) {
    // The track count is patched in: a stream that cannot seek fails the export.
    const int32_t fin = GetPosWrite();
    if (SetPosWrite(debut + 10) != 0) return false;
    WriteShort(static_cast<int16_t>(total));
    SetPosWrite(fin);
  }
  return !GetErreurFlux();
}
}  // namespace

namespace {

// Runs write with the export's settings: the division, the channel fixes, the export instrument
// map on port 0, the singing off, no playback, times from the play start.
template <class F>
auto AvecReglagesExport(DocumentPartition* doc, F write) {
  CalculeResolutionMidi(doc->currentScore);
  const ReglagesGenerauxRecord& g = ReglagesGeneraux();
  if (g.ResoudConflitsMidi) ReattribueCanauxMidi(doc, true);
  // Output port 0 takes the export instrument map of the MIDI settings while the file is written.
  Handle garde = CopieCartePort(0);
  ChoixCarteMidi choix{g.MidMapSavedAsk, g.MidMapSaveUser, {}};
  std::snprintf(choix.name, sizeof choix.name, "%s", g.MidMapSaveNom);
  SetCartePort(0, ChoisitCarteMidi(&choix));
  const uint8_t chant = ReglagesGeneraux().VocalithActivate;
  ReglagesGeneraux().VocalithActivate = 0;
  if (GetPartitionJouee() != nullptr) StoppeLecture(0, 0);
  // The file starts at the play start.
  gE.decalage = -static_cast<int64_t>(std::max(0, GetTempsDepartLecture(doc->currentScore)));
  const auto r = write();
  gE.decalage = 0;
  ReglagesGeneraux().VocalithActivate = chant;
  SetCartePort(0, garde);
  return r;
}

}  // namespace

bool ExporteFichierMidi(DocumentPartition* doc, int32_t kind) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  return AvecReglagesExport(doc, [&] { return EcritFichierMidi(doc, kind); });
}

int32_t ExporteCorpsPisteMidi(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return -1;
  return AvecReglagesExport(doc, [&] { return EcritPartitionMidi(doc, 0, true, false); });
}

void midifichier::InstalleEcrivainMidi() {
  RappelsSauvegarde r{};
  r.ecritFlux = EcritFluxMidi;
  InstalleRappelsSauvegarde(r);
}
