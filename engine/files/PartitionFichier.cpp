/*
 * Converts a score record to and from a binary stream whose layout depends on the file version;
 * every helper here works on the same stream state: its position, its version and its damage flag.
 * WritePartition and ReadPartition walk the blocks in one fixed order, from the header and staves
 * through actions, accompaniments, instruments, chords and rhythms to measures, page settings and
 * jump targets. The blocks follow one another with no mark between them, so a field read at the
 * wrong width shifts all that follows. Values of files before 1552 are gathered in
 * AncienneMetrique and a list of changes, and applied once the staves and the measure table exist.
 * EcritFichierPortees writes the separate staff file from a duplicate of the open score.
 */
#include "engine/files/PartitionFichier.h"

#include "engine/files/ChainesFichier.h"
#include "engine/chords/Chords.h"
#include "engine/chords/GrilleAccords.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/files/GraphicSetupFichier.h"
#include "engine/files/GroupesFichier.h"
#include "engine/files/InstrumentFichier.h"
#include "engine/files/MotifsFichier.h"
#include "engine/files/PorteeFichier.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesFichierPortee.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

using enregistrements::CompteAccepte;
using enregistrements::CopieTexte;
using enregistrements::Depuis;
using Champs = enregistrements::Parcours;
using enregistrements::EcritOctet;
using enregistrements::Octet;

namespace {

const char* const kLecteur = "ReadPartition";
// Upper limit of the length LitBlocLong accepts, 1,048,576 bytes; a greater length is refused
// before any memory is asked for.
constexpr int32_t kMaxBlocReglages = 1 << 20;

// Whole-score values of files before 1552, applied once the staves and measures are read.
struct AncienneMetrique {
  int16_t armure = 0;
  // Ticks per whole note in the file being read, handed to ReadPortee for each staff; files from
  // 1552 on keep this default.
  int32_t ticksRonde = kTicksRonde;
  int16_t numerateur = 4, denominateur = 4;
  uint8_t drapeauSignature = 0;
  int16_t echelleLargeurs = 0;  // the old width scale of files before 1856
};

// A change that holds from measure `mesure`, counted from 0, until a later change replaces it. The
// same entry serves twice: LitMesuresAnciennes takes the time signature and
// AppliqueArmuresAnciennes the key.
struct ChangementAncien {
  int16_t mesure, armure, numerateur, denominateur;
  uint8_t drapeau;
};

// The metronome and play switches of the file are the score's own (the transport palette
// changes those): written from them, read into them.
void MetronomeVersFichier(const PartitionRecord* p, ChampsFichierPartition* f) {
  // The score may hold another nonzero value for "on"; the file gets exactly 0 or 1.
  f->IsPlayAccompanimentsActive = p->playbackOptions[OptionAccompagnementsActifs] != 0 ? 1 : 0;
  f->IsLoopPlayActive = p->playbackOptions[OptionBoucleLecture] != 0 ? 1 : 0;
  f->IsPlayRythmsActive = p->playbackOptions[OptionRythmesActifs] != 0 ? 1 : 0;
  f->IsMetronomeActive = p->metronomeActif;
  f->MetronomeTickAtQuarterNote = p->metronomeMode;
  f->MetronomeInstrumentForQuarterNoteTick = p->instrumentClic;
  f->MetronomePitchForQuarterNoteTick = p->noteClic;
  f->MetronomeInstrumentForBarTick = p->instrumentCloche;
  f->MetronomePitchForBarTick = p->noteCloche;
}

void MetronomeDepuisFichier(const ChampsFichierPartition& f, PartitionRecord* p) {
  p->metronomeActif = f.IsMetronomeActive != 0 ? 1 : 0;
  p->metronomeMode = f.MetronomeTickAtQuarterNote;
  p->instrumentClic = f.MetronomeInstrumentForQuarterNoteTick;
  p->noteClic = f.MetronomePitchForQuarterNoteTick;
  p->instrumentCloche = f.MetronomeInstrumentForBarTick;
  p->noteCloche = f.MetronomePitchForBarTick;
}

// Separate from MetronomeDepuisFichier because these switches come later in the header: each
// function runs as soon as its own fields have been read.
void InterrupteursDepuisFichier(const ChampsFichierPartition& f, PartitionRecord* p) {
  p->playbackOptions[OptionAccompagnementsActifs] = f.IsPlayAccompanimentsActive != 0 ? 1 : 0;
  p->playbackOptions[OptionBoucleLecture] = f.IsLoopPlayActive != 0 ? 1 : 0;
  p->playbackOptions[OptionRythmesActifs] = f.IsPlayRythmsActive != 0 ? 1 : 0;
}

// One traversal serves both directions: with c.ecrit set the calls on c write each field,
// otherwise they read into it, so the two orders cannot drift apart. `ancien` may be null only
// when writing, as the branches for files before 1552 use it without a test.
void ParcourtEntete(const Champs& c, PartitionRecord* p, AncienneMetrique* ancien) {
  ChampsFichierPartition& f = p->fichier;
  if (c.ecrit) MetronomeVersFichier(p, &f);
  const bool avant1552 = !c.ecrit && GetReadVersion() < 1552;
  // v describes the input and means nothing while writing, so each test of it below is reached
  // only when reading or is paired with c.ecrit.
  const int32_t v = GetReadVersion();
  // Values 0 to 3 can be written, but the reader turns 2 and above into 1: a score saved with
  // viewKind 3 opens again with 1.
  if (c.ecrit) f.viewMode = static_cast<uint8_t>(std::clamp<int32_t>(p->viewKind, 0, 3));
  // The three layouts all take 6 bytes (2 + 1 + 1 + 2, then 2 + 2 + 2, then 6 unused), so setting5
  // lies at the same place in each version.
  if (c.ecrit || v >= 1872) {
    c.s(f.dpi);
    c.b(f.viewMode);
    c.zeros(1);
    c.s(f.displayScale);
  } else if (v >= 1793) {
    c.s(f.dpi);
    c.zeros(2);
    c.zeros(2);
  } else {
    c.zeros(6);
  }
  c.s(f.setting5);
  c.zeros(8);
  if (avant1552) {
    ancien->armure = ReadShort();
    // Before 800 a short counts units of 420 ticks: a stored 4 gives 1680. From 800 on, a long
    // holds the ticks themselves. ReadPartition refuses a result of 0 or less right after the
    // header.
    ancien->ticksRonde = v < 800 ? ReadShort() * 420 : ReadLong();
  }
  c.s(p->tempo);  // base tempo, whole beats per minute; its fraction follows
  if (avant1552) {
    ancien->numerateur = ReadShort();
    ancien->denominateur = ReadShort();
  }
  if (Depuis(c.ecrit, 1584)) c.l(f.value8);
  // Starts at 0 so that writing fills the old slot with 0; when reading, the value goes to
  // LitMesures, which needs it for files before 1856.
  int16_t ancienneEchelle = 0;
  c.s(ancienneEchelle);
  if (ancien != nullptr) ancien->echelleLargeurs = ancienneEchelle;
  c.b(f.IsMetronomeActive);
  c.s(f.MetronomeTickAtQuarterNote);
  c.s(f.MetronomeInstrumentForQuarterNoteTick);
  // This byte lies between two metronome fields in files before 1552 only; it has to be consumed
  // here or the next pitch would be read from it.
  if (avant1552) ancien->drapeauSignature = Octet();
  c.bs(f.MetronomePitchForQuarterNoteTick);
  c.s(f.MetronomeInstrumentForBarTick);
  c.bs(f.setting15);
  c.bs(f.MetronomePitchForBarTick);
  if (!c.ecrit) MetronomeDepuisFichier(f, p);
  c.b(f.IsPlayAccompanimentsActive);
  c.b(f.IsChordGridLeftAligned);
  c.b(f.IsLoopPlayActive);
  c.b(f.IsPlayRythmsActive);
  if (Depuis(c.ecrit, 2368)) c.b(f.IsPlayViewActive);
  if (!c.ecrit) InterrupteursDepuisFichier(f, p);
  if (Depuis(c.ecrit, 39184)) c.l(f.value22);
  c.b(f.IsChordGridDisplayDiagrams);
  if (Depuis(c.ecrit, 1824)) {
    uint8_t mode = f.ChordGridComputationMode;
    // Targets before 39216 get only bit 0 of the mode: 2 is written as 0 and 3 as 1.
    if (c.ecrit && GetWriteVersion() < 39216) mode &= 1;
    c.b(mode);
    f.ChordGridComputationMode = mode;
  }
  // The version of whichever stream is in use. The next field exists only from 38657 to 39183, so
  // files on either side of that span have no byte for it.
  const int32_t va = c.ecrit ? GetWriteVersion() : v;
  if (va >= 38657 && va <= 39183) c.b(f.IsAmbitusEnabled);
  // The same field is a long from 2336 and a short from 1297 to 2335; before 1297 it is absent and
  // the record keeps its value.
  if (Depuis(c.ecrit, 2336)) {
    c.l(f.ChordGridDiagramNeck);
  } else if (!c.ecrit && v >= 1297) {
    f.ChordGridDiagramNeck = ReadShort();
  }
  if (Depuis(c.ecrit, 769)) c.s(p->playStartMeasure);
  // Bit 1 is stored inverted in these versions: a stored 0 becomes 2, and 3 becomes 1.
  if (!c.ecrit && v >= 2128 && v < 2320) p->displayFlags = Octet() ^ 2;
  if (!c.ecrit) {
    // dpi is settled first because displayScale and both resolutions are derived from it: with dpi
    // 0 and scale 0 in the file, all of them end at 72.
    if (f.dpi == 0) f.dpi = 72;
    if (p->tempo <= 0) p->tempo = kTempoNouvellePartition;
    if (f.viewMode >= 2) f.viewMode = 1;
    p->viewKind = f.viewMode;
    if (f.displayScale == 0) f.displayScale = f.dpi;
    f.IsChordGridLeftAligned &= 1;
    p->resolutionH = p->resolutionV = f.dpi;
  }
}

// Range lists: the header, the ranges and the effect objects.
bool EcritPlages(Handle list) {
  if (list == nullptr) {
    // The zeros match the full block field by field: two heights, the position switch, one mute
    // byte per row, six shorts, the range count and the effect count. LitPlages reads them back as
    // an empty list, so a missing list needs no flag of its own.
    WriteZeros(2 + 2 + 1 + kNbLignesPlages + 12 + 2 + 2);
    return true;
  }
  ListePlages* l = reinterpret_cast<ListePlages*>(*list);
  WriteShort(l->bandHeight);
  WriteShort(l->rowHeight);
  EcritOctet(l->showPosition);
  WriteBlock(l->rowMuted, kNbLignesPlages);
  for (int16_t x : {l->lastMeasure, l->backgroundColour, l->gridColour, l->frameColour, l->textColour, l->fillColour})
    WriteShort(x);
  const int32_t n = NbPlages(list);
  WriteShort(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // A copy, so that no pointer into the handle's block is held across the writes.
    const Plage r = PlagesDe(list)[i];
    for (int16_t x : {r.row, r.first, r.last, r.patternOffset, r.key, r.textColour, r.fillColour}) WriteShort(x);
  }
  // The pointer is taken again after the writes, since the block of a handle can move.
  l = reinterpret_cast<ListePlages*>(*list);
  const int16_t fx = l->effects ? l->effectCount : 0;
  WriteShort(fx);
  for (int16_t i = 0; i < fx; ++i) WriteObjetFX(reinterpret_cast<const ObjetFX*>(*l->effects) + i);
  return true;
}

// Reuses the list in *slot, or creates one of `kind`, and empties it before reading. On a failure
// partway the list stays in the slot with the ranges read so far, and false tells the caller to
// stop.
bool LitPlages(Handle* slot, int32_t kind) {
  if (*slot == nullptr) *slot = NouvelleListePlages(kind);
  Handle list = *slot;
  if (list == nullptr) return false;
  VidePlages(list);
  DetacheEffetsPlages(list);
  // The header is read into a local first and copied afterwards, so the list's block is not
  // addressed while the stream is being read.
  ListePlages h{};
  h.bandHeight = ReadShort();
  h.rowHeight = ReadShort();
  h.showPosition = Octet();
  ReadBlock(h.rowMuted, kNbLignesPlages);
  for (int16_t* x : {&h.lastMeasure, &h.backgroundColour, &h.gridColour, &h.frameColour, &h.textColour, &h.fillColour})
    *x = ReadShort();
  ListePlages* l = reinterpret_cast<ListePlages*>(*list);
  l->bandHeight = h.bandHeight;
  l->rowHeight = h.rowHeight;
  l->showPosition = h.showPosition;
  std::memcpy(l->rowMuted, h.rowMuted, sizeof h.rowMuted);
  l->lastMeasure = h.lastMeasure;
  l->backgroundColour = h.backgroundColour;
  l->gridColour = h.gridColour;
  l->frameColour = h.frameColour;
  l->textColour = h.textColour;
  l->fillColour = h.fillColour;
  const int16_t n = ReadShort();
  // 14 is the size of one range: seven shorts.
  if (!CompteAccepte(n, 0x7FFF, 14, kLecteur)) return false;
  for (int16_t i = 0; i < n; ++i) {
    int16_t x[7];
    // All seven shorts are read before the test below, so a range that is dropped still leaves the
    // stream at the start of the next one.
    for (int16_t& e : x) e = ReadShort();
    if (x[4] < 0 || x[2] < x[1]) continue;  // negative key or reversed measures
    int32_t k = AjoutePlage(list, -1, x[0], x[1], x[2], x[4]);
    if (k < 0) return false;
    // AjoutePlage takes the row, the measures and the key only; the pattern offset and the colours
    // are set on the entry at the index it returned.
    Plage* r = PlagesDe(list) + k;
    r->patternOffset = x[3];
    r->textColour = x[5];
    r->fillColour = x[6];
  }
  // Before 1584 the block ends with the ranges and has no effect count.
  if (GetReadVersion() < 1584) return true;
  const int16_t fx = ReadShort();
  if (!CompteAccepte(fx, 0x7FFF, 16, kLecteur)) return false;
  for (int16_t i = 0; i < fx; ++i) {
    // The effect is complete in a local before the list grows, so a failed read adds no entry.
    ObjetFX o{};
    if (!ReadObjetFX(&o)) return false;
    l = reinterpret_cast<ListePlages*>(*list);
    int16_t k = AjouteFXListe(&l->effectCount, &l->effects);
    if (k < 0) return false;
    // Adding an entry can allocate and move blocks, so the list is addressed anew before the
    // effect is stored.
    l = reinterpret_cast<ListePlages*>(*list);
    reinterpret_cast<ObjetFX*>(*l->effects)[k] = o;
  }
  return true;
}

void EcritAccompagnement(const AccompagnementRecord& a) {
  // One byte longer than the field, so that a name filling the whole array still ends in a zero
  // for WriteString.
  char name[sizeof a.name + 1] = {0};
  std::memcpy(name, a.name, sizeof a.name);
  WriteString(name);
  WriteShort(a.staff);
  WriteShort(a.instrument);
  // 1 announces a pattern right after this short; LitDefinition relies on that.
  WriteShort(a.pattern != nullptr ? 1 : 0);
  if (a.pattern != nullptr) WriteMotif(a.pattern);
  WriteShort(a.mode);
  EcritOctet(a.optionFlag);
  // A lowest of 0 stands for "no bounds" and takes one byte; a positive one is followed by the
  // highest. Bounds 36 and 60 give two bytes from 39232 on, but a single 0 for an older target.
  if (GetWriteVersion() >= 39232 && a.lowest > 0) {
    EcritOctet(a.lowest);
    EcritOctet(a.highest);
  } else {
    EcritOctet(0);
  }
  WriteShort(a.optionValue);
}

// The pattern of an entry, when the block holds one; the entry owns it even when the read fails.
bool LitDefinition(AccompagnementRecord* a) {
  // Any value but 1 means that no pattern follows, which is a success and leaves a->pattern null.
  if (ReadShort() != 1) return true;
  a->pattern = NouveauMotif();
  if (a->pattern == nullptr) return false;
  return ReadMotif(a->pattern);
}

// Ranges of an accompaniment in the old form, for the accompaniments matrix of the score.
bool LitPlagesAnciennes(PartitionHandle score, int16_t row) {
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, 0x7FFF, 4, kLecteur)) return false;
  Handle list = nullptr;
  if (score != nullptr) {
    if ((*score)->rangeList0 == nullptr) (*score)->rangeList0 = NouvelleListePlages(0);
    list = (*score)->rangeList0;
  }
  // Both measures of every entry are read even when the range is not kept or there is no score, so
  // that the stream reaches the next field.
  for (int16_t i = 0; i < n; ++i) {
    const int16_t first = ReadShort();
    int16_t last = ReadShort();
    if (last > 7998) last = 7998;
    // The row is passed twice, as the row and as the key of the range, because the old form stores
    // only measures. Reversed measures and rows beyond the matrix are dropped without an error.
    if (list != nullptr && last >= first && row < kNbLignesPlages && AjoutePlage(list, -1, row, first, last, row) < 0)
      return false;
  }
  return true;
}

// Reads record i of a list into a cleared record; its pattern is owned by the record even when
// the read fails.
bool LitAccompagnement(PartitionHandle score, int16_t i, AccompagnementRecord* a) {
  const int32_t v = GetReadVersion();
  a->staff = -1;
  a->generatedStaff = -1;
  // A name that cannot be read is reported through a refused count of -1, this file's usual way to
  // mark the stream as damaged.
  if (!ReadStringNormalisee(a->name, sizeof a->name)) return CompteAccepte(-1, 0, 0, kLecteur);
  if (v < 768) {
    // Before 768 the play switch was stored with the accompaniment; now it is the mute flag of row
    // i in the score's range list, with the opposite sense: a 0 here mutes the row.
    const uint8_t joue = Octet();
    if (score != nullptr && (*score)->rangeList0 == nullptr) (*score)->rangeList0 = NouvelleListePlages(0);
    if (score != nullptr && (*score)->rangeList0 != nullptr && i < kNbLignesPlages)
      reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->rowMuted[i] = joue == 0;
    a->staff = ReadShort();
    // The old layout has no instrument field, so the first slot is taken.
    a->instrument = 0;
    if (!LitDefinition(a)) return false;
    a->mode = ReadShort();
    a->optionFlag = Octet();
    SkipBytes(1 + 6 + 2);  // b, which older files treat as 0
    a->optionValue = ReadShort();
    SkipBytes(10);
    if (!LitPlagesAnciennes(score, i)) return false;
    SkipBytes(6);
    return !EstLectureEndommagee();
  }
  a->staff = ReadShort();
  a->instrument = ReadShort();
  if (!LitDefinition(a)) return false;
  a->mode = ReadShort();
  a->optionFlag = Octet();
  a->lowest = Octet();
  // Before 39232 the byte just read is not a bound and no second one follows. From then on the
  // highest is present only after a positive lowest, as EcritAccompagnement writes it.
  if (v < 39232) a->lowest = 0;
  else if (a->lowest > 0) a->highest = Octet();
  a->optionValue = ReadShort();
  return !EstLectureEndommagee();
}

// The length of a measure in ticks. The whole note is divided first, so 3/4 gives three times a
// quarter of kTicksRonde, and a denominator that does not divide kTicksRonde loses the remainder.
// A denominator of 0 or less counts as one whole note, which also avoids the division by zero.
int64_t LongueurMesure(const SignatureMesure& s) {
  if (s.ActualTimeSignatureDenominator <= 0) return kTicksRonde;
  return static_cast<int64_t>(s.ActualTimeSignatureNumerator) * (kTicksRonde / s.ActualTimeSignatureDenominator);
}

// The start of the next measure, false when the table's times cannot hold it.
bool AvanceDebut(int64_t* debut, const SignatureMesure& s) {
  *debut += LongueurMesure(s);
  // The sum is kept in 64 bits and tested against the 32-bit range of tempsDebut. The lower bound
  // matters because a negative numerator moves the start backwards.
  return *debut >= INT32_MIN && *debut <= INT32_MAX;
}

void EcritMesures(PartitionRecord* p) {
  // Without a table the count is 0, so EcritTableMesures never looks at the null handle.
  const int16_t n = p->measureTables[0] ? p->measureTableCount : 0;
  WriteShort(n);
  EcritTableMesures(p->measureTables[0], n);
}

// The measure table of files before 1552: the set widths, then from 800 a byte per measure;
// the signatures come from the whole-score one and its changes.
Handle LitMesuresAnciennes(int16_t n, const AncienneMetrique& ancien, const std::vector<ChangementAncien>& changements) {
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(MesureRecord)) * n, FourCC("T110"));
  if (h == nullptr) return nullptr;
  MesureRecord* m = reinterpret_cast<MesureRecord*>(*h);
  // The old table is stored by columns: the widths of all the measures come first and the display
  // flags follow in a second run, so the two loops cannot be merged.
  for (int16_t i = 0; i < n; ++i) {
    m[i].Scale = ReadShort();
    m[i].LeftMargin = 16;
    SignatureMesure& sig = m[i].signature;
    sig.ActualTimeSignatureNumerator = sig.DisplayedTimeSignatureNumerator = ancien.numerateur;
    sig.ActualTimeSignatureDenominator = sig.DisplayedTimeSignatureDenominator = ancien.denominateur;
  }
  if (GetReadVersion() >= 800)
    for (int16_t i = 0; i < n; ++i) m[i].IsDisplayedTimeSignature = Octet();
  for (const ChangementAncien& c : changements) {
    // An entry without a usable time signature is passed over here, but AppliqueArmuresAnciennes
    // may still use its key.
    if (c.mesure < 0 || c.mesure >= n || c.numerateur <= 0 || c.denominateur <= 0) continue;
    // Each change fills the table to its end and the next one overwrites the tail. In ten
    // measures, 3/4 at 4 followed by 4/4 at 8 leaves 3/4 in 4 to 7 and 4/4 in 8 and 9. This relies
    // on the entries being in ascending order of measure.
    for (int16_t i = c.mesure; i < n; ++i) {
      SignatureMesure& sig = m[i].signature;
      sig.ActualTimeSignatureNumerator = sig.DisplayedTimeSignatureNumerator = c.numerateur;
      sig.ActualTimeSignatureDenominator = sig.DisplayedTimeSignatureDenominator = c.denominateur;
    }
  }
  // Start times are not in the file. They are summed last, because each length depends on the
  // signature left by the changes above.
  int64_t debut = 0;
  for (int16_t i = 0; i < n; ++i) {
    m[i].tempsDebut = static_cast<int32_t>(debut);
    if (!AvanceDebut(&debut, m[i].signature)) {
      CompteAccepte(-1, 0, 0, kLecteur);
      // Returns the null that IxelDisposeHandle gives back, which LitMesures takes as a failure.
      return IxelDisposeHandle(h);
    }
  }
  return h;
}

bool LitMesures(PartitionHandle score, const AncienneMetrique& ancien, const std::vector<ChangementAncien>& changements) {
  const int32_t v = GetReadVersion();
  // Files before 515 have a single byte here in place of a table; the score keeps the table and
  // the count it has.
  if (v < 515) {
    SkipBytes(1);
    return true;
  }
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, kMaxMesuresPartition, v < 1552 ? 2 : 4, kLecteur)) return false;
  // An empty table also leaves the score's table and measure count as they are.
  if (n == 0) return true;
  Handle h = v < 1552 ? LitMesuresAnciennes(n, ancien, changements) : LitTableMesures(n, FourCC("T110"));
  if (h == nullptr) return false;
  if (v < 1856) {
    for (int16_t i = 0; i < n; ++i) {
      MesureRecord& m = reinterpret_cast<MesureRecord*>(*h)[i];
      // Before 1856 the stored width is relative to the header's scale, in tenths: a width of 20
      // at scale 15 becomes 30. The multiplication comes first so that the tenths are not lost.
      m.Scale = static_cast<int16_t>(m.Scale * ancien.echelleLargeurs / 10);
    }
  }
  PartitionRecord* p = *score;
  // The former table is released only now that the new one is complete, so a failed read above
  // leaves the score's own table in place.
  IxelDisposeHandle(p->measureTables[0]);
  p->measureTables[0] = h;
  p->measureTableCount = n;
  p->measureCount = n;
  RenumeroteMesures(score);
  return !EstLectureEndommagee();
}

// The key and time signature changes of files before 1552.
bool LitChangementsAnciens(std::vector<ChangementAncien>* out) {
  const int32_t v = GetReadVersion();
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, kMaxMesuresPartition, 8, kLecteur)) return false;
  for (int16_t i = 0; i < n; ++i) {
    ChangementAncien c{};
    c.mesure = ReadShort();
    c.armure = ReadShort();
    // An entry takes 10 bytes before 515, 12 up to 799 and 13 from 800: first the skipped field
    // grows from 2 bytes to 4, then a flag byte is added.
    SkipBytes(v >= 515 ? 4 : 2);
    c.numerateur = ReadShort();
    c.denominateur = ReadShort();
    c.drapeau = v >= 800 ? Octet() : 0;
    out->push_back(c);
  }
  return !EstLectureEndommagee();
}

// Gives every staff the whole-score key of a file before 1552, then its key changes.
void AppliqueArmuresAnciennes(PartitionHandle score, const AncienneMetrique& ancien,
                              const std::vector<ChangementAncien>& changements) {
  // Needs the staves and the measure count, so ReadPartition calls it after LitMesures. Changes at
  // measure 0 are left out below, since the whole-score key is set there.
  const int16_t n = (*score)->staves ? (*score)->staffCount : 0;
  ArmureRecord armure;
  InitArmure(ancien.armure, ModeMajeur, &armure);
  for (int16_t i = 0; i < n; ++i) ChangeArmurePortee(score, (*score)->staves[i], 0, &armure, TranspositionAucune);
  for (const ChangementAncien& c : changements) {
    // Bit 2 keeps the staves' own key.
    if ((c.drapeau & 4) || c.mesure <= 0 || c.mesure >= (*score)->measureCount) continue;
    InitArmure(c.armure, ModeMajeur, &armure);
    for (int16_t i = 0; i < n; ++i)
      ChangeArmurePortee(score, (*score)->staves[i], c.mesure, &armure, TranspositionAucune);
  }
}

}  // namespace

void EcritCibles(Handle h) {
  const int32_t n = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(CibleSaut)) : 0;
  WriteShort(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // Copied out of the handle, so that the writes do not depend on its block staying in place.
    const CibleSaut c = reinterpret_cast<CibleSaut*>(*h)[i];
    WriteString(c.nom);
    WriteShort(c.mesure);
    EcritOctet(c.nonNumerotee);
    // Unused room in each entry; LitCibles skips the same 15 bytes.
    WriteZeros(15);
  }
}

bool LitCibles(Handle* h) {
  *h = IxelDisposeHandle(*h);
  const int16_t n = ReadShort();
  // 19 is the least an entry can take: 2 bytes for the measure, 1 for the switch, 15 unused and at
  // least 1 for the name.
  if (!CompteAccepte(n, 0x7FFF, 19, kLecteur)) return false;
  if (n == 0) return true;
  *h = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(CibleSaut)), FourCC("cibl"));
  if (*h == nullptr) return false;
  // Names up to version 2367 are in MacRoman and later ones are taken as they are.
  const bool macRoman = GetReadVersion() <= 2367;
  for (int16_t i = 0; i < n; ++i) {
    CibleSaut c{};
    char lu[255];
    // A name that cannot be read drops the whole list, including the targets already stored, so
    // the score never holds half a list after this failure.
    if (!ReadString(lu, sizeof lu)) {
      *h = IxelDisposeHandle(*h);
      return CompteAccepte(-1, 0, 0, kLecteur);
    }
    // Converted into a buffer of its own: accents take two or three bytes in UTF-8.
    if (macRoman) {
      std::string utf8;
      // Each MacRoman byte is one character, so the text can be converted byte by byte: 0x8E, an e
      // with an acute accent, becomes the two bytes C3 A9.
      for (const char* p = lu; *p; ++p) {
        unsigned char b[4];
        const int32_t k = UnicharToUTF8(MacRomanByteToUnichar(static_cast<unsigned char>(*p)), b);
        utf8.append(reinterpret_cast<const char*>(b), static_cast<size_t>(k));
      }
      CopieNomCible(c.nom, utf8.c_str());
    } else {
      CopieNomCible(c.nom, lu);
    }
    c.mesure = ReadShort();
    c.nonNumerotee = Octet() ? 1 : 0;
    SkipBytes(15);
    reinterpret_cast<CibleSaut*>(**h)[i] = c;
  }
  return true;
}

namespace {

bool EcritGrille(PartitionRecord* p) {
  // A score without a grid writes 0 whatever its count says, so the loop never follows a null
  // handle.
  const int16_t n = p->chordGrid ? p->chordGridCount : 0;
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) {
    const CaseGrille c = reinterpret_cast<const CaseGrille*>(*p->chordGrid)[i];
    EcritCaseGrille(&c);
  }
  return true;
}

bool LitGrille(PartitionHandle h) {
  const int16_t n = ReadShort();
  // Allows 16 cells for each possible measure; 1 is the least a cell can take, its chord count.
  if (!CompteAccepte(n, kMaxMesuresPartition * 16, 1, kLecteur)) return false;
  (*h)->chordGrid = IxelDisposeHandle((*h)->chordGrid);
  (*h)->chordGridCount = 0;
  if (n == 0) return true;
  Handle g = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(CaseGrille)), FourCC("dga1"));
  if (g == nullptr) return false;
  (*h)->chordGrid = g;
  (*h)->chordGridCount = n;
  // The grid already belongs to the score at its full length, so a failure partway keeps the cells
  // read and leaves the others cleared.
  for (int16_t i = 0; i < n; ++i) {
    CaseGrille c{};
    if (!LitCaseGrille(&c)) return false;
    reinterpret_cast<CaseGrille*>(*g)[i] = c;
  }
  return true;
}

// Instrument slots, replacing the score's.
bool LitInstruments(PartitionHandle score, bool* arret) {
  // Failures are reported in two ways. False means that the count was refused or memory ran out,
  // and ReadPartition fails too. True with *arret set means that an instrument could not be read:
  // the slots so far stay and ReadPartition ends early.
  const int16_t s = ReadShort();
  if (s < 0) return false;
  if (!CompteAccepte(s, 0x7FFF, 2, kLecteur)) return false;
  // The samples hang from the slots, so they are released one slot at a time before the array
  // itself goes.
  PartitionRecord* p = *score;
  for (int16_t i = 0; p->instruments && i < p->instrumentCount; ++i)
    LibereEchantillonsInstrument(&p->instruments[i]);
  IxelDisposePtr(reinterpret_cast<Ptr>(p->instruments));
  p->instruments = nullptr;
  p->instrumentCount = 0;
  if (s == 0) return true;
  auto* ins = reinterpret_cast<InstrumentRecord*>(
      IxelNewPtrClear(s * static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("T019")));
  if (ins == nullptr) return false;
  // The score record is addressed again after the allocation, which may have moved it.
  p = *score;
  p->instruments = ins;
  for (int16_t i = 0; i < s; ++i) {
    // The count includes the slot before it is read, so an instrument that fails halfway is still
    // covered when the slots are released.
    p->instrumentCount = static_cast<int16_t>(i + 1);
    if (!ReadInstrument(&ins[i])) {
      *arret = true;
      return true;
    }
  }
  return true;
}

// The score's staves groups with both title sizes 20, as the staff file keeps them.
void EcritGroupesTaille20(PartitionHandle score) {
  // The sizes are changed in a copy of the groups, because the caller passes the open document's
  // score.
  Handle groupes = (*score)->staffGroups ? IxelHandToHand((*score)->staffGroups, FourCC("dPG1")) : nullptr;
  for (int16_t i = 0; i < NbGroupesPortees(groupes); ++i) {
    GroupePortees& g = reinterpret_cast<GroupePortees*>(*groupes)[i];
    g.TitleStyle.size = g.ShortTitleStyle.size = 20;
  }
  EcritGroupesPortees(groupes);
  IxelDisposeHandle(groupes);
}

}  // namespace

// Writes entries in the newest layout with no test of the write version, and without the start
// times, which LitTableMesures computes again.
void EcritTableMesures(Handle table, int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    const MesureRecord m = reinterpret_cast<MesureRecord*>(*table)[i];
    WriteShort(m.Scale);
    EcritOctet(m.IsDisplayedTimeSignature);
    WriteSignatureMesure(&m.signature);
    // Four switches share a byte, end of line in bit 0 up to split rest in bit 3: a measure ending
    // both a line and a page gives 1 + 4 = 5. The masks keep a switch that holds more than 0 or 1
    // from spilling into its neighbours.
    EcritOctet((m.IsEndOfLine & 1) | (m.DontBreakLine & 1) << 1 | (m.IsEndOfPage & 1) << 2 |
               (m.IsSplitMultiRest & 1) << 3);
    WriteShort(m.LeftMargin);
    WriteShort(m.RightMargin);
    EcritOctet((m.IsIgnoredForNumbering & 1) | (m.IsForcedDisplay & 1) << 1 | (m.IsDisabledDisplay & 1) << 2);
    EcritOctet(m.notesNonCoupees);
    WriteShort(m.ForcedNumbering);
  }
}

// Returns the whole table or null, never a part of one. The count is checked here again, so a
// caller passing 0 also gets null.
Handle LitTableMesures(int16_t n, OSType tag) {
  const int32_t v = GetReadVersion();
  if (n <= 0 || n > kMaxMesuresPartition) return nullptr;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(MesureRecord)) * n, tag);
  if (h == nullptr) return nullptr;
  int64_t debut = 0;
  for (int16_t i = 0; i < n; ++i) {
    // Starts cleared, so fields that the file's version does not have keep 0; the left margin
    // before 1856 is the exception, at 16.
    MesureRecord m{};
    m.Scale = ReadShort();
    m.IsDisplayedTimeSignature = Octet();
    ReadSignatureMesure(&m.signature);
    uint8_t f = Octet();
    m.IsEndOfLine = f & 1, m.DontBreakLine = f >> 1 & 1, m.IsEndOfPage = f >> 2 & 1, m.IsSplitMultiRest = f >> 3 & 1;
    if (v >= 1856) {
      m.LeftMargin = ReadShort();
      m.RightMargin = ReadShort();
    } else {
      m.LeftMargin = 16;
    }
    // The numbering switches, the uncoupled notes byte and the forced number exist only from 2048.
    if (v >= 2048) {
      f = Octet();
      m.IsIgnoredForNumbering = f & 1, m.IsForcedDisplay = f >> 1 & 1, m.IsDisabledDisplay = f >> 2 & 1;
      m.notesNonCoupees = Octet();
      m.ForcedNumbering = ReadShort();
    }
    // The start is the sum of the lengths before it: after two measures of 4/4 the third starts at
    // 2 x kTicksRonde.
    m.tempsDebut = static_cast<int32_t>(debut);
    // A start that no longer fits marks the read as damaged, and the test two lines below then
    // drops the table.
    if (!AvanceDebut(&debut, m.signature)) CompteAccepte(-1, 0, 0, kLecteur);
    reinterpret_cast<MesureRecord*>(*h)[i] = m;
    if (EstLectureEndommagee()) return IxelDisposeHandle(h);
  }
  return h;
}

void ParcourtGraveur(const Champs& c, ReglagesGraveur* g) {
  // The record is packed: its fields go through aligned copies, in the block's order.
  uint8_t actif = g->actif, adapte = g->adapteEchelle, ameliore = g->modeAmeliore;
  // This order is the order in the file, not that of the note values: the two shortest come last.
  // The assignments after the traversal use the same indexes, so a change here must be repeated
  // there.
  int16_t v[15] = {g->ronde,      g->blanche,   g->noire,     g->croche,    g->doubleCroche,
                   g->avant,      g->alteration, g->appogiature, g->empennage, g->mesureMin,
                   g->mesureMax,  g->mesureVide, g->paroles,   g->tripleCroche, g->quadrupleCroche};
  c.b(actif);
  c.b(adapte);
  for (int16_t& x : v) c.s(x);
  c.b(ameliore);
  // These bring the block to 42 bytes at every version: two switches, fifteen shorts, one switch
  // and 9 unused bytes.
  c.zeros(9);
  g->actif = actif, g->adapteEchelle = adapte, g->modeAmeliore = ameliore;
  g->ronde = v[0], g->blanche = v[1], g->noire = v[2], g->croche = v[3], g->doubleCroche = v[4];
  g->avant = v[5], g->alteration = v[6], g->appogiature = v[7], g->empennage = v[8], g->mesureMin = v[9];
  g->mesureMax = v[10], g->mesureVide = v[11], g->paroles = v[12], g->tripleCroche = v[13];
  g->quadrupleCroche = v[14];
}

void EcritReglagesGraveur(const ReglagesGraveur* g) {
  // ParcourtGraveur stores the fields back after the traversal even when writing, so it works on a
  // copy of the const record.
  ReglagesGraveur copie = *g;
  ParcourtGraveur(Champs{true}, &copie);
}

void LitReglagesGraveur(ReglagesGraveur* g) {
  ParcourtGraveur(Champs{false}, g);
  const int32_t v = GetReadVersion();
  // A 0 in these older files stands for a value that was not set. Paroles becomes 35; a zero
  // tripleCroche makes both it and quadrupleCroche equal to doubleCroche, so 12 there gives 12 for
  // all three.
  if (v < 2048 && g->paroles == 0) g->paroles = 35;
  if (v < 2368 && g->tripleCroche == 0) g->tripleCroche = g->quadrupleCroche = g->doubleCroche;
}

// A null handle and an empty one both become a length of 0, and LitBlocLong reads either back as
// null.
void EcritBlocLong(Handle block) {
  const int32_t n = block ? IxelGetHandleSize(block) : 0;
  WriteLong(n);
  if (n > 0) WriteBlock(*block, n);
}

// On return null goes with true for an empty block and with false for a failure, so a caller must
// look at the result and not only at the handle.
bool LitBlocLong(Handle* block, OSType tag) {
  *block = nullptr;
  const int32_t n = ReadLong();
  if (!CompteAccepte(n, kMaxBlocReglages, 1, kLecteur)) return false;
  if (n == 0) return true;
  *block = IxelNewHandle(n, tag);
  if (*block == nullptr) return false;
  if (!ReadBlock(**block, n)) {
    *block = IxelDisposeHandle(*block);
    return CompteAccepte(-1, 0, 0, kLecteur);
  }
  return true;
}

// The count follows from the size of the handle and is limited to 0x7FFF because the file stores
// it as a short.
static int16_t NbAccompagnements(Handle list) {
  return list ? static_cast<int16_t>(std::min<int32_t>(
                    IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(AccompagnementRecord)), 0x7FFF))
              : 0;
}

static void EcritEntreesAccompagnements(Handle list, int16_t n) {
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) {
    const AccompagnementRecord a = reinterpret_cast<AccompagnementRecord*>(*list)[i];
    EcritAccompagnement(a);
  }
}

void EcritListeAccompagnements(Handle list) { EcritEntreesAccompagnements(list, NbAccompagnements(list)); }

void EcritAccompagnements(PartitionHandle score) {
  if (score == nullptr || (*score)->accompaniments == nullptr) {
    WriteShort(0);
    return;
  }
  // The count is held between 0 and what the handle really contains: a count of 5 over three
  // records writes 3, and a negative one writes 0.
  const int16_t n = std::min<int16_t>(std::max<int16_t>((*score)->accompanimentCount, 0),
                                      NbAccompagnements((*score)->accompaniments));
  EcritEntreesAccompagnements((*score)->accompaniments, n);
}

// Null comes back for an empty list as well as for a failure, with *count at 0 in both cases;
// ReadPartition tells them apart by the damage flag.
Handle LitListeAccompagnements(PartitionHandle score, int16_t* count) {
  *count = 0;
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, 0x7FFF, 11, kLecteur)) return nullptr;
  if (n == 0) return nullptr;
  Handle h = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(AccompagnementRecord)), FourCC("T087"));
  if (h == nullptr) return nullptr;
  for (int16_t i = 0; i < n; ++i) {
    AccompagnementRecord a{};
    const bool ok = LitAccompagnement(score, i, &a);
    // Stored before the result is looked at: the record may already own a pattern, and only the
    // list's release below would free it.
    reinterpret_cast<AccompagnementRecord*>(*h)[i] = a;
    if (!ok) {
      LibereListeAccompagnements(h);
      *count = 0;
      return nullptr;
    }
    *count = static_cast<int16_t>(i + 1);
  }
  // Reading records before 768 put their ranges straight into rangeList0; the empty ones are
  // removed once all the rows are in.
  if (score != nullptr && GetReadVersion() < 768 && (*score)->rangeList0 != nullptr)
    SupprimePlagesVides((*score)->rangeList0);
  return h;
}

namespace {
bool WritePartitionSansCopies(PartitionHandle score, bool exportVariant, int16_t audioCoding);
}  // namespace

// Removes the generated staves from the score itself. True means that an update block was opened
// and the caller owes a FinBlocageMaj; false means that nothing was touched.
bool RetirePorteesGenereesEcriture(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  bool micro = false, basse = false;
  // Both origins are looked for before any removal, since removing staves changes the array this
  // loop walks.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const int32_t o = (*(*score)->staves[i])->origin;
    micro = micro || o == 8;
    basse = basse || o == 9;
  }
  if (!micro && !basse) return false;
  DebutBlocageMaj(score);
  if (micro) SupprimePorteesParOrigine(score, 8);
  if (basse) {
    // Not realised: the end of the block realises the figured bass again.
    SupprimePorteesParOrigine(score, 9);
    (*score)->basseChiffreeRealisee = 0;
  }
  return true;
}

// Least form: bar actions of files before 1856 (old templates) are not read: a score record holding
//   some is damaged; every staff but the microtonal copies (origin 8) and the figured-bass realisations (origin 9) is written (staves carry no
//   keep flag yet); the view's score appearance block is kept as stored bytes (a 32-bit length and
//   its bytes); the old rhythm range list of files before 768 is skipped.
bool WritePartition(PartitionHandle score, bool exportVariant, int16_t audioCoding) {
  if (score == nullptr) return false;
  // The block opened here is closed after the write whether or not it succeeded, so a failed save
  // does not leave updates blocked.
  const bool copies = RetirePorteesGenereesEcriture(score);
  const bool ok = WritePartitionSansCopies(score, exportVariant, audioCoding);
  if (copies) FinBlocageMaj(score);
  return ok;
}

namespace {
bool WritePartitionSansCopies(PartitionHandle score, bool exportVariant, int16_t audioCoding) {
  const Champs c{true};
  ParcourtEntete(c, *score, nullptr);
  const int16_t n = (*score)->staves ? (*score)->staffCount : 0;
  WriteShort(n);
  // A staff or instrument that fails does not stop the write; the failure is remembered and makes
  // the result false.
  bool ok = true;
  for (int16_t i = 0; i < n; ++i)
    if (!WritePortee((*score)->staves[i], audioCoding)) ok = false;
  PartitionRecord* p = *score;
  const int16_t m = p->barActions ? p->barActionCount : 0;
  WriteShort(m);
  WriteShort(p->barActionLastMeasure);
  for (int16_t i = 0; i < m; ++i) WriteActionMesure(reinterpret_cast<const ActionMesure*>(*(*score)->barActions) + i);
  p = *score;
  ChampsFichierPartition& f = p->fichier;
  EcritOctet(f.IsForcedPlayedBarsList);
  if (f.IsForcedPlayedBarsList) {
    // The list is an array of 16-bit values, so its size is halved: 8 bytes are 4 measures.
    const int32_t k = f.forcedList ? IxelGetHandleSize(f.forcedList) / 2 : 0;
    WriteShort(static_cast<int16_t>(k));
    for (int32_t i = 0; i < k; ++i) WriteShort(reinterpret_cast<int16_t*>(*(*score)->fichier.forcedList)[i]);
  }
  EcritAccompagnements(score);
  EcritPlages((*score)->rangeList0);
  p = *score;
  const int16_t s = p->instruments ? p->instrumentCount : 0;
  WriteShort(s);
  // A slot that is left out still writes a short 0, so the slots after it keep their numbers when
  // read back.
  for (int16_t i = 0; i < s; ++i) {
    InstrumentRecord* ins = &(*score)->instruments[i];
    // A compact save leaves out the slots nothing plays; patterns, sound maps, accompaniments
    // and the metronome play theirs too.
    if (!ins->enService || (audioCoding != 0 && !EstInstrumentUtilise(score, i))) WriteShort(0);
    else if (!WriteInstrument(ins, exportVariant, audioCoding)) ok = false;
  }
  EcritGrille(*score);
  WriteTextStyle(&(*score)->fichier.chordGridStyle);
  WriteMotifsRythme((*score)->rhythmMatrix);
  EcritPlages((*score)->rangeList1);
  p = *score;
  // From here to the sounding pitch the reader skips 2 bytes, reads setting40, skips 3 and reads
  // one more; the widths of these writes have to add up to the same.
  WriteShort(0);
  EcritOctet(p->fichier.setting40);
  EcritOctet(0);
  WriteShort(0);
  EcritOctet(p->fichier.soundingPitch);
  // The reader expects a collection at this place, so a score without one writes a temporary empty
  // collection, the only one disposed of below.
  Collection area = p->fichier.StorageArea ? p->fichier.StorageArea : NewCollection();
  WriteCollection(area);
  if (area != (*score)->fichier.StorageArea) DisposeCollection(area);
  EcritMesures(*score);
  p = *score;
  EcritOctet(p->fichier.setting44);
  EcritReglagesGraveur(&p->engraverSettings);
  WriteObjetsGraphiques(score);
  EcritGroupesPortees((*score)->staffGroups);
  {
    const GraphicSetup reglages = (*score)->graphicSetup;
    WriteGraphicSetup(&reglages);
  }
  EcritCibles((*score)->jumpTargets);
  p = *score;
  EcritOctet(p->fichier.AutomaticTargetCaptions);
  WriteShort(p->fichier.TargetCaptionsMode);
  EcritOctet(p->fichier.FrameTargetCaptions & 1);
  WriteTextStyle(&p->fichier.TargetCaptionsTextStyle);
  WriteShort(p->fichier.TargetCaptionsHorizontalShift);
  WriteShort(p->fichier.TargetCaptionsVerticalShift);
  Handle diagrammes = p->fichier.chordDiagrams;
  // The flag byte is written at every version, but the list follows only from 38657 on, the first
  // version whose diagrams ReadPartition keeps.
  const bool avecDiagrammes = GetWriteVersion() > 38656 && diagrammes && IxelGetHandleSize(diagrammes) > 0;
  EcritOctet(avecDiagrammes ? 1 : 0);
  if (avecDiagrammes) WriteListeDiagrammes(diagrammes, -1);
  WriteShort((*score)->measureCount);
  WriteZeros(61);
  // The stream's own error state covers the many writes above whose result is not looked at.
  return ok && !GetErreurFlux();
}
}  // namespace

// Least form: bar actions of files before 1856 (old templates) are not read: a score record holding
//   some is damaged; every staff but the microtonal copies (origin 8) and the figured-bass realisations (origin 9) is written (staves carry no
//   keep flag yet); the view's score appearance block is kept as stored bytes (a 32-bit length and
//   its bytes); the old rhythm range list of files before 768 is skipped.
bool ReadPartition(DocumentPartition* doc, PartitionHandle score, bool staffGraphics) {
  // True does not mean that the record is complete: after most kinds of damage the blocks read so
  // far stay in the score and the rest is left unread, so the damage flag has to be checked as
  // well.
  if (score == nullptr) return false;
  (void)doc;
  const int32_t v = GetReadVersion();
  const Champs c{false};
  AncienneMetrique ancien;
  std::vector<ChangementAncien> changements;
  ParcourtEntete(c, *score, &ancien);
  if (ancien.ticksRonde <= 0) return CompteAccepte(-1, 0, 0, kLecteur);
  (*score)->measureCount = 1;
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, kMaxPorteesPartition, 8, kLecteur)) return true;
  InvalideCalculsPartition(score, 0xFFFF);
  // Calculations stay suspended while the staves are added. The loop leaves by break and not by
  // return, so that ReprendCalculs runs after a failed staff too.
  SuspendCalculs(score);
  bool porteesLues = true;
  for (int16_t i = 0; i < n; ++i) {
    if (ReadPortee(score, staffGraphics, ancien.ticksRonde) == nullptr) {
      porteesLues = false;
      break;
    }
  }
  ReprendCalculs(score);
  if (!porteesLues) {
    // The staves read stay; the rest of the record is not read.
    SetLectureEndommagee(true);
    return true;
  }
  if (doc != nullptr) RenumeroteIdsPortees(doc);
  const int16_t m = ReadShort();
  const int16_t derniere = ReadShort();
  if (!CompteAccepte(m, 0x7FFF, 6, kLecteur)) return true;
  // Older bar actions are templates of a table this reader does not hold.
  if (v < 1856 && m > 0) return CompteAccepte(-1, 0, 0, kLecteur);
  PartitionRecord* p = *score;
  p->barActions = IxelDisposeHandle(p->barActions);
  p->barActionCount = 0;
  if (m > 0) {
    Handle a = IxelNewHandleClear(m * static_cast<int32_t>(sizeof(ActionMesure)), FourCC("T098"));
    if (a == nullptr) return false;
    for (int16_t i = 0; i < m; ++i) ReadActionMesure(reinterpret_cast<ActionMesure*>(*a) + i);
    p = *score;
    p->barActions = a;
    p->barActionCount = m;
  }
  p->barActionLastMeasure = derniere;
  // The last measure counts from 0, so 11 raises the count to at least 12. A value out of range is
  // kept in the record but does not change the count.
  if (derniere >= 0 && derniere < kMaxMesuresPartition && p->measureCount < derniere + 1)
    p->measureCount = static_cast<int16_t>(derniere + 1);
  if (EstLectureEndommagee()) return true;
  // The record's address is taken again after calls that may allocate, here and further down.
  ChampsFichierPartition* f = &(*score)->fichier;
  f->forcedList = IxelDisposeHandle(f->forcedList);
  f->IsForcedPlayedBarsList = v >= 2336 ? Octet() : 0;
  if (f->IsForcedPlayedBarsList) {
    const int16_t k = ReadShort();
    if (!CompteAccepte(k, kMaxMesuresPartition, 2, kLecteur)) return true;
    Handle l = IxelNewHandle(k * 2, FourCC("tcvt"));
    if (l == nullptr) return false;
    for (int16_t i = 0; i < k; ++i) reinterpret_cast<int16_t*>(*l)[i] = ReadShort();
    (*score)->fichier.forcedList = l;
  }
  int16_t nAcc = 0;
  Handle accompagnements = LitListeAccompagnements(score, &nAcc);
  LibereListeAccompagnements((*score)->accompaniments);
  (*score)->accompaniments = accompagnements;
  (*score)->accompanimentCount = accompagnements != nullptr ? nAcc : 0;
  if (EstLectureEndommagee()) return true;
  // Before 768 the ranges came with the accompaniments and are already in rangeList0; LitPlages
  // would empty the list.
  if (v >= 768 && !LitPlages(&(*score)->rangeList0, 0)) return true;
  bool arret = false;
  if (!LitInstruments(score, &arret)) return false;
  // The instruments read so far stay, and the score is recalculated because the rest of the record
  // will not be read.
  if (arret || EstLectureEndommagee()) {
    RecalculePartition(score, 0xFFFF);
    return true;
  }
  if (!LitGrille(score)) return true;
  ConvertitNomsNotesGrille(score);
  if (v >= 2128) ReadTextStyle(&(*score)->fichier.chordGridStyle);
  LibereMotifsPartition(score);
  Handle motifs = nullptr;
  const bool rythmes = LitMotifsRythme(&motifs);
  // A damaged block stays as far as it was read.
  (*score)->rhythmMatrix = motifs;
  (*score)->rhythmCount =
      motifs ? static_cast<int16_t>(IxelGetHandleSize(motifs) / static_cast<int32_t>(sizeof(MotifRythme))) : 0;
  if (!rythmes) return true;
  if (v >= 768 && !LitPlages(&(*score)->rangeList1, 1)) return true;
  // These old ranges take 6 bytes each; the block is passed over so that the next one starts at
  // the right byte.
  if (v < 768) {
    const int16_t k = ReadShort();
    if (!CompteAccepte(k, 0x7FFF, 6, kLecteur)) return true;
    SkipBytes(k * 6);
  }
  // Only collected here: the changes refer to measures, and the measure table comes later in the
  // stream.
  if (v < 1552 && !LitChangementsAnciens(&changements)) return true;
  SkipBytes(2);
  (*score)->fichier.setting40 = Octet();
  SkipBytes(3);
  (*score)->fichier.soundingPitch = v >= 2336 ? Octet() : 0;
  if (v >= 2128) {
    Collection area = ReadCollection();
    f = &(*score)->fichier;
    if (f->StorageArea) DisposeCollection(f->StorageArea);
    f->StorageArea = area;
  }
  if (EstLectureEndommagee() || !LitMesures(score, ancien, changements)) return true;
  // The keys go on after LitMesures has set the measure count, against which each change is
  // checked.
  if (v < 1552) {
    AppliqueArmuresAnciennes(score, ancien, changements);
    ConvertitAnciennesPedales(score);
  }
  f = &(*score)->fichier;
  f->setting44 = Octet();
  ReglagesGraveur g = (*score)->engraverSettings;
  LitReglagesGraveur(&g);
  // The block's place is kept at every version, but its values count only from 1920: older
  // scores take the global default with its active flag.
  if (v >= 1920)
    (*score)->engraverSettings = g;
  else
    CopieReglagesGraveurDefaut(score, true);
  if (!ReadObjetsGraphiques(score) || EstLectureEndommagee()) return true;
  if (v >= 2320) {
    Handle groupes = LitGroupesPortees(score);
    LibereGroupesPortees(score);
    (*score)->staffGroups = groupes;
    if (EstLectureEndommagee()) return true;
  } else {
    LibereGroupesPortees(score);
    ConvertitGroupesAnciens(score);
  }
  if (v < 2336) return true;
  // Read into a copy and stored back even after a failure, so the settings that were read are
  // kept.
  GraphicSetup reglages = (*score)->graphicSetup;
  const bool reglagesLus = ReadGraphicSetup(&reglages) == 1;
  (*score)->graphicSetup = reglages;
  if (!reglagesLus) {
    CompteAccepte(-1, 0, 0, kLecteur);
    return true;
  }
  (*score)->targetsChanged = 1;
  if (!LitCibles(&(*score)->jumpTargets)) return true;
  if (v < 2352) return true;
  f = &(*score)->fichier;
  f->AutomaticTargetCaptions = Octet();
  f->TargetCaptionsMode = ReadShort();
  const uint8_t cadre = Octet();
  f->FrameTargetCaptions = cadre & 1;
  ReadTextStyle(&f->TargetCaptionsTextStyle);
  // Bit 1 of the frame byte belongs to the text style: a stored 3 turns the frame on and sets 0x80
  // in the face. It has to follow ReadTextStyle, which fills the style.
  if (cadre & 2) f->TargetCaptionsTextStyle.face |= 0x80;
  f->TargetCaptionsHorizontalShift = ReadShort();
  f->TargetCaptionsVerticalShift = ReadShort();
  f->chordDiagrams = IxelDisposeHandle(f->chordDiagrams);
  if (Octet() == 1) {
    // The list is read even when this version's diagrams are not kept, because the measure count
    // lies behind it.
    Handle d = ReadListeDiagrammes();
    if (v >= 38657) (*score)->fichier.chordDiagrams = d;
    else IxelDisposeHandle(d);
  }
  const int16_t mesures = ReadShort();
  // The stored count replaces the one deduced from the bar actions and the measure table; 0 or a
  // value out of range leaves that one standing.
  if (mesures > 0 && mesures <= kMaxMesuresPartition) (*score)->measureCount = mesures;
  SkipBytes(61);
  InvalideCalculsPartition(score, 0xFFFF);
  return true;
}

// Least form: every staff is written (no keep flag yet); the six text sizes set to 20 are the
//   title, short title, chord-name, second chord, chord title and bar-number styles.
bool EcritFichierPortees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  // The staff file is written from a copy: the styles and sizes it sets must not reach
  // the open document.
  PartitionHandle copie = DupliquePartition(doc->currentScore, ContenuTout);
  if (copie == nullptr) return false;
  // The previous write version is kept and put back at the end, after a failed staff too, so that
  // later writes are not affected.
  const int32_t avant = SetWriteVersion(kVersionCourante);
  WriteBlock("Staf", 4);
  WriteShort(static_cast<int16_t>(kVersionCourante));
  const bool lzw = IsCompacteSave();
  // The flag goes out before compression is switched on, so a reader can see it before it has to
  // expand anything.
  EcritOctet(lzw ? 1 : 0);
  if (lzw) SetLZW(true);
  WriteString(doc->fichier.titles[0].text);
  const int16_t n = (*copie)->staves ? (*copie)->staffCount : 0;
  WriteShort(n);
  const int16_t police = FontNameToID("Za Doduzu");
  bool ok = true;
  // Unlike in WritePartition, the first staff that fails ends the loop, and the instruments and
  // groups are then left out.
  for (int16_t i = 0; i < n && ok; ++i) {
    PorteeHandle s = (*copie)->staves[i];
    ReglagesFichierPortee& f = (*s)->fichier;
    f.chordStyle.font = police;
    f.chordStyle2.font = police;
    for (TextStyleRecord* t : {&f.titleStyle, &f.shortTitleStyle, &f.chordStyle, &f.chordStyle2, &f.chordTitleStyle,
                               &f.barNumberStyle})
      t->size = 20;
    ok = WritePortee(s, 0);
  }
  if (ok) {
    // The instruments nothing uses are removed (one is always kept); the others keep their slots.
    PurgeInstruments(copie, nullptr);
    const int16_t slots = (*copie)->instruments ? (*copie)->instrumentCount : 0;
    WriteShort(slots);
    for (int16_t i = 0; i < slots; ++i) {
      InstrumentRecord* ins = &(*copie)->instruments[i];
      if (!ins->enService) WriteShort(0);
      else if (!WriteInstrument(ins, false, 0)) ok = false;
    }
    EcritGroupesTaille20(doc->currentScore);
  }
  SetWriteVersion(avant);
  LiberePartition(copie);
  return ok && !GetErreurFlux();
}

bool EcritListePlages(Handle list) { return EcritPlages(list); }
bool LitListePlages(Handle* slot, int32_t kind) { return LitPlages(slot, kind); }

void EcritCaseGrille(const CaseGrille* c) {
  // A count outside 1 to kMaxAccordsCase writes one chord, so 0 and 17 both give 1 and the file
  // never announces chords the cell does not hold.
  const uint8_t k = c->count >= 1 && c->count <= kMaxAccordsCase ? c->count : 1;
  EcritOctet(k);
  for (uint8_t j = 0; j < k; ++j) WritePartieAccord(&c->chords[j]);
}

bool LitCaseGrille(CaseGrille* c) {
  *c = CaseGrille{};
  const uint8_t k = Octet();
  if (!CompteAccepte(k, 255, 1, kLecteur)) return false;
  // Slots past the sixteenth are read and dropped; the count is clamped to 1..16.
  PartieAccord surplus{};
  for (int32_t j = 0; j < k; ++j) ReadPartieAccord(j < kMaxAccordsCase ? &c->chords[j] : &surplus);
  // A stored 0 reads no chord but leaves a count of 1 over a cleared one, so a cell that was read
  // always has at least one chord.
  c->count = static_cast<uint8_t>(std::clamp<int32_t>(k, 1, kMaxAccordsCase));
  return !EstLectureEndommagee();
}
