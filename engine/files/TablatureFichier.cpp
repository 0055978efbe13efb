// Tablature, rules, clefs, keys and dynamics of a staff in the native score file, and
// the per-measure settings and beam tilt of the staff record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/files/ChainesFichier.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/instruments/DegresMicrotonaux.h"
#include "engine/links/OstLois.h"
#include "engine/score/Tablature.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Portee.h"
#include "engine/stream/ChampsFlux.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

using namespace enregistrements;

namespace {

// Declared ahead because WriteTablaturePortee and EcritTablature call them before the second
// unnamed namespace, where they are defined.
void EcritSansTablature();
void EcritGenreEtCorpsTablature(const CorpsTablature* t);

// First version with full style colours, font names, text styles 1 and 2, the valve data of a
// tuning and the rotation of a dynamic. Writers and readers must test the same bound, or every
// field after the first difference is read from the wrong place.
constexpr int32_t kVersionEtendue = 38448;

// ---- Accordion block ----

void EcritAccordeon(const AccordeonTablature& a, int32_t v) {
  WriteShort(static_cast<int16_t>(a.AccordeonNumero));
  // Stored inverted: 0 in the file means shown. LitAccordeon turns it back.
  EcritOctet(a.AccordeonAffiche ? 0 : 1);
  if (v >= 38928) {
    EcritOctet(a.AccordeonOption);
    WriteLong(a.AccordeonValeur);
  }
  EcritOctet(a.AccordeonOctet);
  WriteShort(a.AccordeonValeur2);
  EcritChaine(a.NomFr);
  EcritChaine(a.NomGb);
  EcritChaine(a.Comment);
  EcritChaine(a.LibPousse);
  EcritChaine(a.LibTire);
  EcritChaine(a.LibMainGauche);
  WriteShort(a.BaseNum);
  // The counts are held to the rows the record has, and the same d and g then drive the loops
  // below, so the counts written always match the rows that follow.
  int16_t d = a.NbRangeesMainDroite < 0 ? 0 : (a.NbRangeesMainDroite > kRangeesAccordeon ? kRangeesAccordeon : a.NbRangeesMainDroite);
  int16_t g = a.NbRangeesMainGauche < 0 ? 0 : (a.NbRangeesMainGauche > kRangeesAccordeon ? kRangeesAccordeon : a.NbRangeesMainGauche);
  WriteShort(d);
  WriteShort(g);
  // All row names are written whatever the counts say; only the button tables below depend on d
  // and g.
  for (const auto& nom : a.NomRangee) EcritChaine(nom);
  for (const auto& ligne : a.droite)
    for (int r = 0; r < d; ++r) {
      WriteShort(ligne[r][0]);
      WriteShort(ligne[r][1]);
    }
  // Field widths of a left-hand button in the order push name, push notes, draw name, draw notes,
  // as CorpsAccordeonDePartie fills them. LitAccordeon repeats the table, and the two must stay
  // equal.
  static const int32_t tailles[4] = {12, 36, 12, 36};
  for (const auto& ligne : a.gauche)
    for (int r = 0; r < g; ++r)
      for (int k = 0; k < 4; ++k) EcritChaine(ligne[r][k], tailles[k]);
}

// Reads what EcritAccordeon writes, into a cleared block. It returns false when a row count is
// refused; the names and buttons are then still unread, so the caller can't go on with the stream.
bool LitAccordeon(AccordeonTablature* a, int32_t r) {
  std::memset(a, 0, sizeof *a);
  a->AccordeonNumero = ReadShort();
  a->AccordeonAffiche = Octet() ? 0 : 1;
  if (r >= 38928) {
    a->AccordeonOption = Octet();
    a->AccordeonValeur = ReadLong();
  } else {
    // Older files don't hold these two fields, so they take fixed values: option on, and -1, the
    // value PartieAccordeonDeCorps also gives to any negative duration.
    a->AccordeonOption = 1;
    a->AccordeonValeur = -1;
  }
  a->AccordeonOctet = Octet();
  a->AccordeonValeur2 = ReadShort();
  ReadStringNormalisee(a->NomFr, sizeof a->NomFr);
  ReadStringNormalisee(a->NomGb, sizeof a->NomGb);
  ReadStringNormalisee(a->Comment, sizeof a->Comment);
  ReadStringNormalisee(a->LibPousse, sizeof a->LibPousse);
  ReadStringNormalisee(a->LibTire, sizeof a->LibTire);
  ReadStringNormalisee(a->LibMainGauche, sizeof a->LibMainGauche);
  a->BaseNum = ReadShort();
  int16_t d = ReadShort();
  int16_t g = ReadShort();
  // The record holds three rows a hand.
  if (!CompteAccepte(d, kRangeesAccordeon, 0, "ReadPartieTablature") ||
      !CompteAccepte(g, kRangeesAccordeon, 0, "ReadPartieTablature"))
    return false;
  a->NbRangeesMainDroite = d;
  a->NbRangeesMainGauche = g;
  for (auto& nom : a->NomRangee) ReadStringNormalisee(nom, sizeof nom);
  for (auto& ligne : a->droite)
    for (int i = 0; i < d; ++i) {
      // The file keeps each note as 16 bits but the block as a signed byte, so a value above 127
      // turns negative here; PartieAccordeonDeCorps later makes such a note 0.
      ligne[i][0] = static_cast<int8_t>(ReadShort());
      ligne[i][1] = static_cast<int8_t>(ReadShort());
    }
  static const int32_t tailles[4] = {12, 36, 12, 36};
  for (auto& ligne : a->gauche)
    for (int i = 0; i < g; ++i)
      for (int k = 0; k < 4; ++k) ReadStringNormalisee(ligne[i][k], tailles[k]);
  return true;
}

// The tuning record's first option byte when its numbers hold a fretted part's neck ID.
constexpr uint8_t kNeckDansAccordage = 1;

// The neck ID of a fretted body: from the tuning record when it holds one, else the body's kind
// (0 for files written before the ID was kept).
int32_t NeckDeCorps(const CorpsTablature& t) {
  const AccordageRecord& a = t.accordage;
  // A tuning number other than 0, or another option byte, means that the two numbers are ordinary
  // tuning values and not the halves of an ID.
  if (a.NumeroAccordage != 0 || a.AccordageOption1 != kNeckDansAccordage) return t.kind;
  const int32_t bas = a.AccordageValeur2;
  // Both halves go through uint16_t so that no sign bits spread: a low half of 0xF000 may be held
  // as -4096, and widened as it is it would overwrite the high half with ones.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(a.AccordageValeur1)) << 16) |
                              static_cast<uint16_t>(bas));
}

// A fretted record's strings, capo, notation mode, fingering parameters and tuning display
// travel in the body's string table and fields.
void CorpsFretteDePartie(const TablatureRecord& p, CorpsTablature* out) {
  const DonneesFrettees* d = DonneesFretteesPartie(&p);
  // Records without fretted data or strings leave the default body from InitCorpsTablature as it
  // was.
  if (d == nullptr || p.stringCount <= 0) return;
  const int16_t n = static_cast<int16_t>(std::min<int32_t>(p.stringCount, kCordesTablature));
  out->NumberOfStrings = n;
  std::memset(out->cordes, 0, sizeof out->cordes);
  for (int i = 0; i < n; ++i)
    out->cordes[i] = CordeTablature{d->strings[i].fretCount, d->strings[i].pitch, d->strings[i].firstFret};
  out->ImplicitTransposition = d->transposition;
  out->SpecialMode = p.notationKind;
  // The six positions of fingering have a fixed meaning, and PartieFretteeDeCorps lists the same
  // fields in this order. Position 4 goes with VoidStringPenalty, though the file writes that
  // field apart from the others.
  out->MaximumGap = d->fingering[0];
  out->FretChangePenalty = d->fingering[1];
  out->EmptyStringPenalty = d->fingering[2];
  out->StringChangePenalty = d->fingering[3];
  out->VoidStringPenalty = d->fingering[4];
  out->CalculationDepth = d->fingering[5];
  // The body has one byte for the capo, so a value is held to it and not wrapped: 300 becomes 255
  // and -1 becomes 0.
  out->CapodastreFret = static_cast<uint8_t>(std::clamp<int32_t>(d->capo, 0, 255));
  out->IsDisplayTuning = d->showTuningNames ? 1 : 0;
  out->IsDisplayTAB = d->showTAB ? 1 : 0;
  out->TablatureDrapeau2 = d->harmonicsPresent ? 1 : 0;
  out->IsArpeggio = d->arpeggio ? 1 : 0;
  // The neck's 32-bit ID in the tuning record's two numbers (high half, low half), marked by its
  // first option byte; the tuning itself stays undescribed (number 0), as readers without the
  // ID expect of a fretted part.
  AccordageRecord& a = out->accordage;
  std::memset(&a, 0, sizeof a);
  // An ID of 0x00012345 is split into 0x0001 and 0x2345, and NeckDeCorps joins them again. Going
  // through uint32_t keeps the shift free of sign extension for a negative ID.
  const uint32_t id = static_cast<uint32_t>(d->tuningId);
  a.AccordageValeur1 = static_cast<int16_t>(static_cast<uint16_t>(id >> 16));
  a.AccordageValeur2 = static_cast<int16_t>(static_cast<uint16_t>(id & 0xFFFF));
  a.AccordageOption1 = kNeckDansAccordage;
}

// The other way. A body whose strings have no frets holds no fretted data (written before it
// was kept): the record stays new and takes a new tab's defaults when installed.
void PartieFretteeDeCorps(const CorpsTablature& t, TablatureRecord* record) {
  DonneesFrettees* d = DonneesFretteesPartie(record);
  const int32_t n = std::clamp<int32_t>(t.NumberOfStrings, 0, kCordesFretteesMax);
  if (d == nullptr || n == 0) return;
  bool frettes = false;
  // One string with a CordeValeur2 above 0 is enough. The body from InitCorpsTablature has 0 on
  // its six strings, so it counts as holding no fretted data.
  for (int i = 0; i < n; ++i) frettes = frettes || t.cordes[i].CordeValeur2 > 0;
  if (!frettes) return;
  d->tuningId = NeckDeCorps(t);
  record->stringCount = static_cast<int16_t>(n);
  // Runs over the whole array and not just n strings, so strings left from an earlier content of
  // the record are set to zero.
  for (int i = 0; i < kCordesFretteesMax; ++i) {
    const CordeTablature c = i < n ? t.cordes[i] : CordeTablature{};
    d->strings[i] = CordeFrettee{static_cast<int16_t>(std::clamp<int32_t>(c.CordeValeur1, 0, 127)),
                                 static_cast<int16_t>(std::clamp<int32_t>(c.CordeValeur2, 0, 127)),
                                 static_cast<int16_t>(std::clamp<int32_t>(c.CordeValeur3, 0, 127))};
  }
  d->transposition = t.ImplicitTransposition;
  // Only modes 0 to 4 are accepted; any other value falls back to 0 and isn't moved to the nearest
  // bound.
  record->notationKind = static_cast<int16_t>(t.SpecialMode >= 0 && t.SpecialMode <= 4 ? t.SpecialMode : 0);
  const int16_t parametres[6] = {t.MaximumGap, t.FretChangePenalty, t.EmptyStringPenalty,
                                 t.StringChangePenalty, t.VoidStringPenalty, t.CalculationDepth};
  std::copy(std::begin(parametres), std::end(parametres), d->fingering);
  d->capo = t.CapodastreFret;
  d->showTuningNames = t.IsDisplayTuning ? 1 : 0;
  d->showTAB = t.IsDisplayTAB ? 1 : 0;
  d->harmonicsPresent = t.TablatureDrapeau2 ? 1 : 0;
  d->arpeggio = t.IsArpeggio ? 1 : 0;
  // The body doesn't carry this flag, so a record filled from a file starts with its fingering
  // marked as not done.
  d->fingeringDone = 0;
}

// Copies at most m bytes of src, up to its terminator, into dst of n bytes, terminated.
void CopieBornee(char* dst, size_t n, const char* src, size_t m) {
  // The length stops at n - 1, so the terminator always fits: 20 characters into a 12-byte field
  // keep 11. The source needs no terminator within its m bytes, but n must be at least 1, since n
  // - 1 would wrap round for 0.
  const size_t k = strnlen(src, std::min(n - 1, m));
  std::memcpy(dst, src, k);
  dst[k] = 0;
}

// The six names of an accordion definition, between the file block and the record (the two
// name their fields alike).
template <class Vers, class De>
void CopieNomsAccordeon(Vers* vers, const De& de) {
  // Used in both directions. The lengths come from sizeof, so the name fields must stay arrays in
  // both types; with a pointer it would measure the pointer.
  CopieBornee(vers->NomFr, sizeof vers->NomFr, de.NomFr, sizeof de.NomFr);
  CopieBornee(vers->NomGb, sizeof vers->NomGb, de.NomGb, sizeof de.NomGb);
  CopieBornee(vers->Comment, sizeof vers->Comment, de.Comment, sizeof de.Comment);
  CopieBornee(vers->LibPousse, sizeof vers->LibPousse, de.LibPousse, sizeof de.LibPousse);
  CopieBornee(vers->LibTire, sizeof vers->LibTire, de.LibTire, sizeof de.LibTire);
  CopieBornee(vers->LibMainGauche, sizeof vers->LibMainGauche, de.LibMainGauche, sizeof de.LibMainGauche);
}

// A harmonica record's fields travel in the body's tuning record: the model, base note and
// style as its three numbers, the layout byte, the options as its flags (bit 0 bends, 1
// over-notes, 2 optimise moves, 3 reversed, 4 circle slide notes, 5 beat ticks), mark unplayable
// and lines as its two option bytes; for model -1 the custom model as its described tuning
// (English name, chromatic, valved, prime and hole counts, per hole blow, draw, blow slide,
// draw slide and the five valve rows).
void CorpsHarmonicaDePartie(const TablatureRecord& p, CorpsTablature* out) {
  // The const_cast only serves to call the accessor; the record is read here and not changed.
  const DonneesHarmonica* d = DonneesHarmonicaPartie(const_cast<TablatureRecord*>(&p));
  if (d == nullptr) return;
  AccordageRecord& a = out->accordage;
  std::memset(&a, 0, sizeof a);
  a.NumeroAccordage = d->modelId;
  a.AccordageValeur1 = d->baseNote;
  a.AccordageValeur2 = d->notationStyle;
  a.AccordageOctet = static_cast<uint8_t>(d->layout);
  // Bends and reversed together give 0x01 | 0x08 = 0x09. A further flag above bit 5 would be lost
  // in the file, because WriteAccordage and ReadAccordage mask this byte with 0x3F.
  a.drapeaux = static_cast<uint8_t>((d->bends ? 0x01 : 0) | (d->overNotes ? 0x02 : 0) | (d->optimiseMoves ? 0x04 : 0) |
                                    (d->reversed ? 0x08 : 0) | (d->circleSlide ? 0x10 : 0) | (d->beatTicks ? 0x20 : 0));
  a.AccordageOption1 = d->markUnplayable ? 1 : 0;
  a.AccordageOption2 = d->lines ? 1 : 0;
  // Only model -1 has a described tuning, the same test WriteAccordage uses to decide whether the
  // description follows in the file.
  if (d->modelId != -1) return;
  const ModeleHarmonica& m = d->custom;
  // One byte less than the smaller of the two fields, so the zero left by the memset above ends
  // the name.
  const size_t n = strnlen(m.nameEN, std::min(sizeof m.nameEN, sizeof a.NomAccordage) - 1);
  std::memcpy(a.NomAccordage, m.nameEN, n);
  a.AccordageOctet2 = m.chromatic != 0 ? 1 : 0;
  a.AccordageOctet3 = m.valved != 0 ? 1 : 0;
  a.NbCordesAccordage = static_cast<uint8_t>(std::clamp<int32_t>(m.primeCount, 0, kTrousHarmonicaMax));
  a.NbCordesUtilisees = static_cast<uint8_t>(std::clamp<int32_t>(m.holeCount, 1, kTrousHarmonicaMax));
  // Bounded by both arrays. The valve rows change their order of indices on the way: valves[2][4]
  // goes to option 2 of hole 4.
  for (int h = 0; h < kCordesAccordage && h < kTrousHarmonicaMax; ++h) {
    CordeAccordage& c = a.cordes[h];
    c.CordeA = m.blow[h];
    c.CordeB = m.draw[h];
    c.CordeC = m.blowSlide[h];
    c.CordeD = m.drawSlide[h];
    for (int k = 0; k < 5; ++k) c.CordeOptions[k] = m.valves[k][h];
  }
}

// The other way; counts held to their rows (holes 1 to 20, primes 0 to 20), pitches to 0..127.
void PartieHarmonicaDeCorps(const CorpsTablature& t, TablatureRecord* record) {
  DonneesHarmonica* d = DonneesHarmonicaPartie(record);
  if (d == nullptr) return;
  const AccordageRecord& a = t.accordage;
  // The packed record's fields are copied before they are held to their ranges.
  const int32_t modele = a.NumeroAccordage, base = a.AccordageValeur1, style = a.AccordageValeur2;
  // The model number is kept as read, without a range; the fields below are held to theirs.
  d->modelId = modele;
  d->baseNote = static_cast<int16_t>(std::clamp<int32_t>(base, 0, 127));
  d->notationStyle = std::clamp<int32_t>(style, 0, 4);
  d->layout = std::min<int32_t>(a.AccordageOctet, 2);
  d->bends = (a.drapeaux & 0x01) ? 1 : 0;
  d->overNotes = (a.drapeaux & 0x02) ? 1 : 0;
  d->optimiseMoves = (a.drapeaux & 0x04) ? 1 : 0;
  d->reversed = (a.drapeaux & 0x08) ? 1 : 0;
  d->circleSlide = (a.drapeaux & 0x10) ? 1 : 0;
  d->beatTicks = (a.drapeaux & 0x20) ? 1 : 0;
  d->markUnplayable = a.AccordageOption1 ? 1 : 0;
  d->lines = a.AccordageOption2 ? 1 : 0;
  // The fingering flag isn't in the body, so it is cleared. Both flags are set before the test for
  // a custom model, so that a record with any other model gets them too.
  d->fingeringDone = 0;
  d->initialised = 1;
  if (d->modelId != -1) return;
  ModeleHarmonica& m = d->custom;
  std::memset(&m, 0, sizeof m);
  m.identifier = -1;
  const size_t n = strnlen(a.NomAccordage, std::min(sizeof m.nameEN, sizeof a.NomAccordage) - 1);
  std::memcpy(m.nameEN, a.NomAccordage, n);
  // The body carries a single name, so both languages show it after loading.
  std::memcpy(m.nameFR, m.nameEN, n);
  m.chromatic = a.AccordageOctet2 != 0 ? 1 : 0;
  // A chromatic model is never marked valved, whatever the file says.
  m.valved = m.chromatic == 0 && a.AccordageOctet3 != 0 ? 1 : 0;
  const int32_t primes = a.NbCordesAccordage, trous = a.NbCordesUtilisees;
  m.primeCount = static_cast<uint8_t>(std::min<int32_t>(primes, kTrousHarmonicaMax));
  m.holeCount = static_cast<int16_t>(std::clamp<int32_t>(trous, 1, kTrousHarmonicaMax));
  // A pitch above 127 becomes 0 and not 127, so a damaged value doesn't turn into a high note: 200
  // gives 0.
  auto note = [](uint8_t v) { return static_cast<uint8_t>(v > 127 ? 0 : v); };
  for (int h = 0; h < kCordesAccordage && h < kTrousHarmonicaMax; ++h) {
    const CordeAccordage& c = a.cordes[h];
    m.blow[h] = note(c.CordeA);
    m.draw[h] = note(c.CordeB);
    m.blowSlide[h] = note(c.CordeC);
    m.drawSlide[h] = note(c.CordeD);
    for (int k = 0; k < 5; ++k) m.valves[k][h] = note(c.CordeOptions[k]);
  }
}

// An accordion record's fields and its definition travel in the body's accordion block.
void CorpsAccordeonDePartie(const TablatureRecord& p, CorpsTablature* out) {
  const DonneesAccordeon* d = DonneesAccordeonPartie(&p);
  if (d == nullptr) return;
  AccordeonTablature& a = out->accordeon;
  std::memset(&a, 0, sizeof a);
  // The block's fields have general names, and this list fixes which setting each one carries.
  // PartieAccordeonDeCorps must undo the same pairs; a change on one side alone would exchange
  // settings in files already written.
  a.AccordeonNumero = d->IsDisplayModePushPull;
  a.AccordeonAffiche = d->IsDisplayLines;
  a.AccordeonOption = d->ComputeRightHandAlongLeftHand;
  a.AccordeonValeur = d->LeftHandChordDuration;
  a.AccordeonOctet = d->StackChords;
  a.AccordeonValeur2 = d->PushPullChange;
  const DefinitionAccordeon& def = d->definition;
  CopieNomsAccordeon(&a, def);
  a.BaseNum = def.BaseNum;
  a.NbRangeesMainDroite = static_cast<int16_t>(std::clamp<int32_t>(def.NbRangeesMainDroite, 0, kRangeesAccordeon));
  a.NbRangeesMainGauche = static_cast<int16_t>(std::clamp<int32_t>(def.NbRangeesMainGauche, 0, kRangeesAccordeon));
  for (int r = 0; r < kRangeesAccordeon; ++r) CopieBornee(a.NomRangee[r], sizeof a.NomRangee[r], def.NomRangee[r], 32);
  // The mask keeps a note from turning negative in the signed byte, which the way back would read
  // as 0.
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < kRangeesAccordeon; ++r)
      for (int k = 0; k < 2; ++k) a.droite[c][r][k] = static_cast<int8_t>(def.mainDroite[c][r][k] & 0x7F);
  for (int l = 0; l < 8; ++l)
    for (int r = 0; r < kRangeesAccordeon; ++r) {
      const BoutonBasse& b = def.mainGauche[l][r];
      // The widths 12 and 36 are those EcritAccordeon writes, terminator included, so a name keeps
      // at most 11 characters and a list of notes 35.
      CopieBornee(a.gauche[l][r][0], 12, b.pousse.nom, sizeof b.pousse.nom);
      CopieBornee(a.gauche[l][r][1], 36, b.pousse.notes, sizeof b.pousse.notes);
      CopieBornee(a.gauche[l][r][2], 12, b.tire.nom, sizeof b.tire.nom);
      CopieBornee(a.gauche[l][r][3], 36, b.tire.notes, sizeof b.tire.notes);
    }
}

// The other way, every count and note kept within the record.
void PartieAccordeonDeCorps(const CorpsTablature& t, TablatureRecord* record) {
  DonneesAccordeon* d = DonneesAccordeonPartie(record);
  if (d == nullptr) return;
  const AccordeonTablature& a = t.accordeon;
  d->IsDisplayModePushPull = a.AccordeonNumero != 0 ? 1 : 0;
  d->IsDisplayLines = a.AccordeonAffiche != 0 ? 1 : 0;
  d->ComputeRightHandAlongLeftHand = a.AccordeonOption != 0 ? 1 : 0;
  // Every negative duration is brought to the single value -1, so -5 becomes -1, while 0 stays 0.
  d->LeftHandChordDuration = a.AccordeonValeur < 0 ? -1 : a.AccordeonValeur;
  d->StackChords = a.AccordeonOctet != 0 ? 1 : 0;
  d->PushPullChange = static_cast<int16_t>(std::clamp<int32_t>(a.AccordeonValeur2, 0, 32));
  DefinitionAccordeon& def = d->definition;
  // Clears the whole definition first, so that nothing of an earlier instrument remains in it.
  std::memset(&def, 0, sizeof def);
  CopieNomsAccordeon(&def, a);
  // clamp<int16_t> takes its arguments by reference and would bind to the record's own field; the
  // copy avoids that. The int32_t clamps below convert to a temporary anyway.
  const int16_t base = a.BaseNum;
  def.BaseNum = std::clamp<int16_t>(base, 0, 239);
  def.NbRangeesMainDroite = static_cast<int16_t>(std::clamp<int32_t>(a.NbRangeesMainDroite, 0, kRangeesAccordeon));
  def.NbRangeesMainGauche = static_cast<int16_t>(std::clamp<int32_t>(a.NbRangeesMainGauche, 0, kRangeesAccordeon));
  for (int r = 0; r < kRangeesAccordeon; ++r) CopieBornee(def.NomRangee[r], 32, a.NomRangee[r], sizeof a.NomRangee[r]);
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < kRangeesAccordeon; ++r)
      for (int k = 0; k < 2; ++k) def.mainDroite[c][r][k] = a.droite[c][r][k] < 0 ? 0 : static_cast<uint8_t>(a.droite[c][r][k]);
  for (int l = 0; l < 8; ++l)
    for (int r = 0; r < kRangeesAccordeon; ++r) {
      BoutonBasse& b = def.mainGauche[l][r];
      CopieBornee(b.pousse.nom, sizeof b.pousse.nom, a.gauche[l][r][0], 12);
      CopieBornee(b.pousse.notes, sizeof b.pousse.notes, a.gauche[l][r][1], 36);
      CopieBornee(b.tire.nom, sizeof b.tire.nom, a.gauche[l][r][2], 12);
      CopieBornee(b.tire.notes, sizeof b.tire.notes, a.gauche[l][r][3], 36);
    }
}

}  // namespace

// ---- Tablature ----

// Fretted records write and read their strings, capo, notation mode, transposition, fingering
// parameters and tuning display; harmonica records their fields in the tuning record; accordion
// records their fields and definition.
void InitCorpsTablature(CorpsTablature* t) {
  // The starting body for each conversion from a record, and the one written where old readers
  // expect a body for a staff without tablature. Since everything is cleared first, a field not
  // set below is 0.
  std::memset(t, 0, sizeof *t);
  t->NumberOfStrings = 6;
  // MIDI note numbers of the standard guitar tuning from the highest string to the lowest, E4 = 64
  // down to E2 = 40.
  static const int16_t accord[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) t->cordes[i].CordeValeur1 = accord[i];
  for (auto& s : t->styles) s.size = 12;
  t->IsDisplayTAB = 1;
  t->accordage.NumeroAccordage = 0;
}

// Fretted records write and read their strings, capo, notation mode, transposition, fingering
// parameters and tuning display; harmonica records their fields in the tuning record; accordion
// records their fields and definition.
void CorpsTablatureDePortee(PorteeHandle staff, CorpsTablature* out) {
  // A missing staff and a staff without a part record end alike, with the default body, so out is
  // filled in every case.
  TablatureRecord** r = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (r == nullptr) {
    InitCorpsTablature(out);
    return;
  }
  CorpsTablatureDePartie(*r, out);
}

// Fills the body from defaults first and then from the record, so a null record gives the plain
// default body. CorpsTablatureVersPartie is the way back, and a field added here needs its line
// there.
void CorpsTablatureDePartie(const TablatureRecord* record, CorpsTablature* out) {
  InitCorpsTablature(out);
  if (record == nullptr) return;
  const TablatureRecord& p = *record;
  out->kind = p.partKind;
  for (int i = 0; i < 3; ++i) StyleVersTexte(p.styles[i], &out->styles[i]);
  // The display settings the tablature dialog edits travel in the body's option bytes.
  out->TablatureOption1 = p.flags;
  out->TablatureOption2 = p.stemCentred;
  out->TablatureDrapeau1 = p.stemHalfLeft;
  out->TablatureOptions3a8[0] = p.affichage.capo;
  out->TablatureOptions3a8[1] = p.affichage.ornaments;
  out->TablatureOptions3a8[2] = p.affichage.slurs;
  out->TablatureOptions3a8[3] = p.affichage.eraseBackground;
  out->TablatureOptions3a8[4] = static_cast<uint8_t>(p.affichage.symbolOffset);
  // Signed offsets travel as plain bytes: -3 is stored as 253, and the int8_t cast on the way back
  // gives -3 again.
  out->TablatureOptions3a8[5] = static_cast<uint8_t>(static_cast<int8_t>(p.stemOffset));
  out->CouleurTablature = OptionCouleur{p.affichage.lineColor.enabled, p.affichage.lineColor.color};
  // Each of the three returns without touching the body when the record has no data of its kind,
  // so they can be called in turn without a test of partKind.
  CorpsFretteDePartie(p, out);
  CorpsHarmonicaDePartie(p, out);
  CorpsAccordeonDePartie(p, out);
}

void CorpsTablatureVersPartie(const CorpsTablature* body, TablatureRecord* record) {
  // Set before the three calls below, which each ask the record for its data of one kind and do
  // nothing when there is none.
  record->partKind = body->kind;
  PartieFretteeDeCorps(*body, record);
  PartieHarmonicaDeCorps(*body, record);
  PartieAccordeonDeCorps(*body, record);
  // The styles are taken before the early return below, so bodies without display settings still
  // bring their text styles.
  for (int i = 0; i < 3; ++i) TexteVersStyle(body->styles[i], &record->styles[i]);
  // A part record always carries its notation flag: a body without it was written before
  // the display settings were kept, and the record's own defaults stay.
  if (body->TablatureOption1 == 0) return;
  record->flags = body->TablatureOption1;
  record->stemCentred = body->TablatureOption2;
  record->stemHalfLeft = body->TablatureDrapeau1;
  record->affichage.capo = body->TablatureOptions3a8[0];
  record->affichage.ornaments = body->TablatureOptions3a8[1];
  record->affichage.slurs = body->TablatureOptions3a8[2];
  record->affichage.eraseBackground = body->TablatureOptions3a8[3];
  record->affichage.symbolOffset = static_cast<int8_t>(body->TablatureOptions3a8[4]);
  record->stemOffset = static_cast<int8_t>(body->TablatureOptions3a8[5]);
  record->affichage.lineColor = CouleurOptionPortee{body->CouleurTablature.enabled, body->CouleurTablature.color};
}

// Fretted records write and read their strings, capo, notation mode, transposition, fingering
// parameters and tuning display; harmonica records their fields in the tuning record; accordion
// records their fields and definition.
void WriteTablaturePortee(PorteeHandle staff) {
  // A staff without a part of its own is written as having no tablature, and not with the defaults
  // CorpsTablatureDePortee would supply.
  if (staff == nullptr || !PorteeAPartiePropre(staff)) {
    EcritSansTablature();
    return;
  }
  CorpsTablature t;
  CorpsTablatureDePortee(staff, &t);
  EcritTablature(&t);
}

void WriteTablatureOptionnelle(const CorpsTablature* t, bool present) {
  if (present && t != nullptr)
    EcritTablature(t);
  else
    EcritSansTablature();
}

void EcritTablature(const CorpsTablature* t) {
  EcritOctet(1);
  EcritGenreEtCorpsTablature(t);
}

namespace {

// Readers of 769 to 1871 read a kind and body after a presence byte of 0 too: a default
// record follows it there, so the staff reads back.
void EcritSansTablature() {
  EcritOctet(0);
  int32_t v = GetWriteVersion();
  // At version 1000 the 0 byte is followed by a full default body; at 1872 and later, or 768 and
  // earlier, the byte stands alone. ReadPartieTablature tests the same bounds.
  if (v < 769 || v >= 1872) return;
  CorpsTablature t;
  InitCorpsTablature(&t);
  EcritGenreEtCorpsTablature(&t);
}

// Writes the part kind and then the body in the layout of the write version. Each version test
// here has its partner in ReadPartieTablature or LitCorpsTablature, and the order of the calls is
// the file format itself.
void EcritGenreEtCorpsTablature(const CorpsTablature* t) {
  int32_t v = GetWriteVersion();
  if (v >= 2336)
    WriteLong(t->kind);
  else
    WriteShort(static_cast<int16_t>(t->kind));
  // Held to the table's size because n is both written and used to index cordes below.
  int16_t n = t->NumberOfStrings < 0 ? 0 : (t->NumberOfStrings > kCordesTablature ? kCordesTablature : t->NumberOfStrings);
  WriteShort(n);
  if (v >= 1552) {
    for (int i = 0; i < n; ++i) {
      WriteShort(t->cordes[i].CordeValeur2);
      WriteShort(t->cordes[i].CordeValeur1);
      WriteShort(t->cordes[i].CordeValeur3);
    }
    EcritOctet(t->ImplicitTransposition);
    EcritOctet(t->SpecialMode);
  } else {
    // Before 1552 one value served all strings, so the first string's is written; strings that
    // differ from it lose their own, and the reader gives every string this one.
    WriteShort(n > 0 ? t->cordes[0].CordeValeur2 : 0);
    for (int i = 0; i < n; ++i) WriteShort(t->cordes[i].CordeValeur1);
  }
  WriteShort(t->MaximumGap);
  WriteShort(t->FretChangePenalty);
  WriteShort(t->EmptyStringPenalty);
  WriteShort(t->StringChangePenalty);
  WriteShort(t->CalculationDepth);
  EcritTailleStyle(t->styles[0].size, v);
  // A filler byte, which LitCorpsTablature reads and drops.
  EcritOctet(0);
  EcritOctet(t->styles[0].face);
  EcritOctet(t->IsArpeggio);
  if (v >= 515) {
    WriteCouleurPalette(&t->CouleurTablature);
    // Files before the full colour below read the style's colour from this index.
    RGBColor c{t->styles[0].red, t->styles[0].green, t->styles[0].blue};
    // The byte is written at every version from 515 on, so the layout stays the same; from the
    // full colour on it only holds 0.
    EcritOctet(v < kVersionEtendue ? RGBToIndex(&c) : 0);
  }
  EcritOctet(t->TablatureOption1);
  if (v >= 769) {
    WriteShort(t->TablatureValeur1);
    EcritOctet(t->CapodastreFret);
    // Bit 1 is set when the TAB sign is hidden, so a byte of 0 means shown. Tuning names shown
    // with a hidden sign give 1 | 2 = 3.
    EcritOctet((t->IsDisplayTuning ? 1 : 0) | (t->IsDisplayTAB ? 0 : 2));
  } else {
    // Four zeros take the place of the short and two bytes written above, so the fields after them
    // stay at the same distance.
    WriteZeros(4);
  }
  WriteShort(t->VoidStringPenalty);
  if (v <= 801) return;
  WriteAccordage(&t->accordage);
  if (v >= 1872) EcritBlocAccordeon(t);
  if (v >= 2048) EcritOctet(t->TablatureOption2);
  // Bits 1 and 2 are inverted and bit 0 is not: with all three flags set the byte is 1, with none
  // set it is 6.
  EcritOctet((t->TablatureDrapeau1 ? 1 : 0) | (t->TablatureDrapeau2 ? 0 : 2) | (t->TablatureDrapeau3 ? 0 : 4));
  // The six options aren't stored side by side: four come here, and the last two, the signed
  // offsets, follow after six filler bytes.
  for (int i = 0; i < 4; ++i) EcritOctet(t->TablatureOptions3a8[i]);
  WriteZeros(6);
  EcritOctet(t->TablatureOptions3a8[4]);
  EcritOctet(t->TablatureOptions3a8[5]);
  // Written at every version that gets this far, but LitCorpsTablature uses it only from
  // kVersionEtendue on and takes the palette index before that.
  RGBColor c{t->styles[0].red, t->styles[0].green, t->styles[0].blue};
  WriteRGB(&c);
  WriteZeros(13);
  if (v >= kVersionEtendue) {
    WriteShort(t->styles[0].font);
    char nom[256] = {};
    // The name goes beside the number so that the reader can hand both to PoliceSelonNom and find
    // the font by its name.
    GetFontName(t->styles[0].font, nom);
    WriteString(nom);
    WriteTextStyle(&t->styles[1]);
    WriteTextStyle(&t->styles[2]);
  }
}

}  // namespace

// Writes a presence byte, and the block only for kinds from PartieAccordeon upwards. Callers write
// it from version 1872 on; LitCorpsTablature expects exactly 1 before a block.
void EcritBlocAccordeon(const CorpsTablature* t) {
  if (t->kind >= PartieAccordeon) {
    EcritOctet(1);
    EcritAccordeon(t->accordeon, GetWriteVersion());
  } else {
    EcritOctet(0);
  }
}

// Returns the presence byte, not whether a body was read. In versions 769 to 1871 a kind and body
// follow a 0 too and are read into t, although the result is still 0. Elsewhere a 0 returns at
// once and leaves t unchanged.
int16_t ReadPartieTablature(CorpsTablature* t) {
  int32_t r = GetReadVersion();
  int16_t presence = Octet();
  if (presence == 0 && (r >= 1872 || r <= 768)) return 0;
  t->kind = r >= 2336 ? ReadLong() : ReadShort();
  LitCorpsTablature(t);
  return presence;
}

// Reads the body after the kind has been read. Fields that an older version lacks are mostly left
// as the caller had them, such as CapodastreFret before 769, so t should hold defaults on entry. A
// refused string count returns with the rest of the body unread.
void LitCorpsTablature(CorpsTablature* t) {
  int32_t r = GetReadVersion();
  int16_t n = ReadShort();
  if (!CompteAccepte(n, kCordesTablature, 2, "ReadPartieTablature")) return;
  t->NumberOfStrings = n;
  std::memset(t->cordes, 0, sizeof t->cordes);
  if (r >= 1552) {
    for (int i = 0; i < n; ++i) {
      t->cordes[i].CordeValeur2 = ReadShort();
      t->cordes[i].CordeValeur1 = ReadShort();
      t->cordes[i].CordeValeur3 = ReadShort();
    }
    t->ImplicitTransposition = Octet();
    t->SpecialMode = Octet();
  } else {
    // The single old value is copied to every string; CordeValeur3 keeps the 0 from the memset.
    int16_t v2 = ReadShort();
    for (int i = 0; i < n; ++i) {
      t->cordes[i].CordeValeur2 = v2;
      t->cordes[i].CordeValeur1 = ReadShort();
    }
    t->ImplicitTransposition = 0;
    t->SpecialMode = 0;
  }
  t->MaximumGap = ReadShort();
  t->FretChangePenalty = ReadShort();
  t->EmptyStringPenalty = ReadShort();
  t->StringChangePenalty = ReadShort();
  t->CalculationDepth = ReadShort();
  TextStyleRecord& s = t->styles[0];
  s.size = LitTailleStyle(r);
  Octet();
  s.face = Octet();
  t->IsArpeggio = Octet();
  if (r >= 515) {
    ReadCouleurPalette(&t->CouleurTablature);
    // Read at every version from 515 to keep the stream in step, but used only where the full
    // colour isn't yet valid.
    uint8_t index = Octet();
    if (r < kVersionEtendue) {
      RGBColor c;
      GetColorByIndex(index, &c);
      s.red = c.red;
      s.green = c.green;
      s.blue = c.blue;
    }
  }
  t->TablatureOption1 = Octet();
  if (r >= 769) {
    t->TablatureValeur1 = ReadShort();
    t->CapodastreFret = Octet();
    uint8_t b = Octet();
    t->IsDisplayTuning = b & 1;
    t->IsDisplayTAB = (b & 2) ? 0 : 1;
  } else {
    SkipBytes(4);
  }
  t->VoidStringPenalty = ReadShort();
  // Up to 801 the body ends here; there is no tuning, accordion block or further style.
  if (r <= 801) return;
  ReadAccordage(&t->accordage);
  // The order of the tests matters: the presence byte is read only from 1872 on, and the block
  // only after a 1. When the block is refused the stream stands in the middle of it, so nothing
  // more can be read.
  if (r >= 1872 && Octet() == 1 && !LitAccordeon(&t->accordeon, r)) return;
  if (r >= 2048) t->TablatureOption2 = Octet();
  uint8_t b = Octet();
  t->TablatureDrapeau1 = b & 1;
  t->TablatureDrapeau2 = (b & 2) ? 0 : 1;
  t->TablatureDrapeau3 = (b & 4) ? 0 : 1;
  for (int i = 0; i < 4; ++i) t->TablatureOptions3a8[i] = Octet();
  SkipBytes(6);
  t->TablatureOptions3a8[4] = Octet();
  t->TablatureOptions3a8[5] = Octet();
  RGBColor c;
  // Taken from the stream even when it isn't used, or the skip below would start three colour
  // components too early.
  ReadRGB(&c);
  if (r >= kVersionEtendue) {
    s.red = c.red;
    s.green = c.green;
    s.blue = c.blue;
  }
  SkipBytes(13);
  if (r >= kVersionEtendue) {
    int16_t police = ReadShort();
    char nom[256];
    ReadString(nom, sizeof nom);
    s.font = PoliceSelonNom(police, nom);
    ReadTextStyle(&t->styles[1]);
    ReadTextStyle(&t->styles[2]);
  } else {
    // Older files describe one style only, so styles 1 and 2 repeat its font, face and size, with
    // the tablature's palette colour in place of the style's own.
    const RGBColor k = t->CouleurTablature.color;
    t->styles[1] = TextStyleRecord{s.font, s.face, s.size, k.red, k.green, k.blue, 0};
    t->styles[2] = t->styles[1];
  }
}

// ---- Tuning ----

void WriteAccordage(const AccordageRecord* a) {
  int32_t v = GetWriteVersion();
  WriteShort(static_cast<int16_t>(a->NumeroAccordage));
  WriteShort(a->AccordageValeur1);
  WriteShort(static_cast<int16_t>(a->AccordageValeur2));
  EcritOctet(a->AccordageOctet);
  // Keeps the six flag bits that have a meaning; ReadAccordage applies the same mask.
  EcritOctet(a->drapeaux & 0x3F);
  EcritOctet(a->AccordageOption1);
  EcritOctet(a->AccordageOption2);
  // A number other than -1 stands for the tuning by itself, and the record ends after ten bytes:
  // three shorts and four single bytes.
  if (a->NumeroAccordage != -1) return;
  EcritChaine(a->NomAccordage);
  EcritOctet(a->AccordageOctet2);
  if (v >= kVersionEtendue) EcritOctet(a->AccordageOctet3);
  EcritOctet(a->NbCordesAccordage);
  EcritOctet(a->NbCordesUtilisees);
  // Every string is written whatever the two counts say, so a described tuning has a fixed length
  // for each version. A string takes 4 bytes, 8 from version 1872 and 13 from kVersionEtendue.
  for (const CordeAccordage& c : a->cordes) {
    EcritOctet(c.CordeA);
    EcritOctet(c.CordeB);
    WriteZeros(2);
    if (v >= 1872) {
      EcritOctet(c.CordeC);
      EcritOctet(c.CordeD);
      WriteZeros(2);
    }
    if (v >= kVersionEtendue) WriteBlock(c.CordeOptions, 5);
  }
}

void ReadAccordage(AccordageRecord* a) {
  int32_t r = GetReadVersion();
  // Cleared first, so the fields an older version doesn't hold come out as 0.
  std::memset(a, 0, sizeof *a);
  a->NumeroAccordage = ReadShort();
  a->AccordageValeur1 = ReadShort();
  a->AccordageValeur2 = ReadShort();
  a->AccordageOctet = Octet();
  a->drapeaux = Octet() & 0x3F;
  a->AccordageOption1 = Octet();
  a->AccordageOption2 = Octet();
  if (a->NumeroAccordage != -1) return;
  ReadStringNormalisee(a->NomAccordage, sizeof a->NomAccordage);
  a->AccordageOctet2 = Octet();
  if (r >= kVersionEtendue) a->AccordageOctet3 = Octet();
  a->NbCordesAccordage = Octet();
  a->NbCordesUtilisees = Octet();
  int compte = 0;
  for (CordeAccordage& c : a->cordes) {
    c.CordeA = Octet();
    c.CordeB = Octet();
    SkipBytes(2);
    if (r >= 1872) {
      c.CordeC = Octet();
      c.CordeD = Octet();
      SkipBytes(2);
    }
    if (r >= kVersionEtendue) ReadBlock(c.CordeOptions, 5);
    // Counts the strings with at least one note other than 0; the test after the loop compares it
    // with the stored counts.
    if (c.CordeA || c.CordeB || c.CordeC || c.CordeD) ++compte;
  }
  // When the first count matches the strings in use and the second does not, the two are
  // exchanged. Stored counts of 10 and 0 with ten strings in use become 0 and 10.
  if (compte == a->NbCordesAccordage && compte != a->NbCordesUtilisees) {
    a->NbCordesAccordage = a->NbCordesUtilisees;
    a->NbCordesUtilisees = static_cast<uint8_t>(compte);
  }
}

// ---- Rules ----

void WriteLoi(const LoiRecord* l) {
  int32_t v = GetWriteVersion();
  EcritChaine(l->Title);
  WriteShort(l->ShapeCriterion);
  WriteShort(static_cast<int16_t>(l->TitleDisplayMode));
  WriteShort(l->PitchCriterion);
  WriteShort(l->ColorCriterion);
  WriteShort(l->AppliedInstrument);
  WriteSymbole(&l->applique, nullptr, 0);
  WriteParamEffet(&l->objetApplique);
  if (v >= 1904) {
    EcritOctet(l->IsDefaultInstrument);
    EcritOctet(l->IsAnyOctave);
    EcritOctet(l->IsKeyRelative);
    EcritOctet(l->IsDifferentiateEnharmonics);
    EcritOctet(l->PitchCriterionAccidental);
  }
  if (v >= 2048) {
    // Two flags share the byte: continue processing is bit 0 and separate buffer bit 1, so both
    // together give 3.
    EcritOctet((l->IsContinueProcessing ? 1 : 0) | (l->IsSeparateBuffer ? 2 : 0));
    EcritOctet(l->IsVelocityCriterion);
    WriteShort(l->MinVelocityCriterion);
    WriteShort(l->MaxVelocityCriterion);
    WriteShort(l->AppliedMinVelocity);
    WriteShort(l->AppliedMaxVelocity);
    EcritOctet(l->IsRootNote);
    EcritOctet(l->IsRootRelative);
  }
  if (v >= 2128) {
    EcritOctet(l->IsOrnamentCriterion);
    WriteShort(l->OrnamentCriterion);
    EcritOctet(l->IsOrnamentCriterionNotPlayed);
  }
}

// Reads a rule in the order of WriteLoi. The record is cleared without releasing anything, so l
// must own no data on entry; afterwards LibereDonneesLoi releases what it holds.
bool ReadLoi(LoiRecord* l) {
  int32_t r = GetReadVersion();
  std::memset(l, 0, sizeof *l);
  ReadStringNormalisee(l->Title, sizeof l->Title);
  l->ShapeCriterion = ReadShort();
  l->TitleDisplayMode = ReadShort();
  l->PitchCriterion = ReadShort();
  l->ColorCriterion = ReadShort();
  l->AppliedInstrument = ReadShort();
  // ReadSymbole needs an object to read into. A rule keeps only the symbol, so this one is a
  // scratch object and its data is released at once.
  ObjetPortee inutile;
  InitObjetPortee(nullptr, &inutile);
  ReadSymbole(nullptr, 0, &l->applique, &inutile);
  LibereObjetData(&inutile);
  ReadParamEffet(nullptr, &l->objetApplique);
  if (r >= 1904) {
    l->IsDefaultInstrument = Octet();
    l->IsAnyOctave = Octet();
    l->IsKeyRelative = Octet();
    l->IsDifferentiateEnharmonics = Octet();
    l->PitchCriterionAccidental = Octet();
  }
  if (r >= 2048) {
    uint8_t b = Octet();
    l->IsContinueProcessing = b & 1;
    l->IsSeparateBuffer = (b >> 1) & 1;
    l->IsVelocityCriterion = Octet();
    l->MinVelocityCriterion = ReadShort();
    l->MaxVelocityCriterion = ReadShort();
    l->AppliedMinVelocity = ReadShort();
    l->AppliedMaxVelocity = ReadShort();
    l->IsRootNote = Octet();
    l->IsRootRelative = Octet();
  }
  if (r >= 2128) {
    l->IsOrnamentCriterion = Octet();
    l->OrnamentCriterion = ReadShort();
    l->IsOrnamentCriterionNotPlayed = Octet();
  }
  return true;
}

bool ReadEtAjouteLoi(PorteeHandle staff) {
  LoiRecord lue;
  // The rule is read before a place is asked for, so the stream stands after it even when the
  // staff can't take it. That case drops the rule and still returns true.
  ReadLoi(&lue);
  int16_t n = NouvelleLoi(staff);
  LoiRecord* place = n >= 0 ? GetLoiPortee(staff, n) : nullptr;
  if (place == nullptr) {
    LibereDonneesLoi(&lue);
    return true;
  }
  // The new place may already hold data, which must go before the copy below overwrites it. After
  // the copy the staff's rule owns what lue held, so lue must not be released here.
  LibereDonneesLoi(place);
  *place = lue;
  return true;
}

// ---- Clef, key ----

void WriteClef(const ClefRecord* c) {
  int32_t v = GetWriteVersion();
  EcritOctet(c->type);
  EcritOctet(c->lineOffset);
  EcritOctet(c->octaveOffset);
  EcritOctet(c->baseNote);
  if (v >= 2048) EcritOctet(c->scale);
  if (v >= 2128) EcritOctet((c->staffHidden & 0xFF) ? 1 : 0);
}

void ReadClef(ClefRecord* c) {
  int32_t r = GetReadVersion();
  // Gives the scale and hidden-staff fields their defaults, which remain when the file is older
  // than 2048 or 2128.
  InitClefDefaut(c);
  c->type = Octet();
  // Read as signed to undo the plain byte written: an offset of -1 is stored as 255 and comes back
  // as -1.
  c->lineOffset = OctetSigne();
  c->octaveOffset = OctetSigne();
  c->baseNote = OctetSigne();
  if (r >= 2048) c->scale = Octet();
  if (r >= 2128) c->staffHidden = Octet() ? 1 : 0;
}

void WriteArmure(const ArmureRecord* k) {
  int32_t v = GetWriteVersion();
  for (int i = 0; i < 7; ++i) EcritOctet(k->degres[i]);
  EcritOctet(k->toniqueDegre);
  EcritOctet(k->toniqueAlteration);
  EcritOctet(k->mode);
  EcritOctet(k->relativeDisplay);
  // Older versions hold eleven bytes only, the seven degrees and four settings. The name and
  // explicit pairs are then not saved.
  if (v < 39232) return;
  EcritChaine(k->nom);
  for (int i = 0; i < 7; ++i)
    if (k->degres[i] == DegreExplicite) {
      // Only degrees marked DegreExplicite have a pair, of four bytes: two such degrees add eight.
      // The reader can tell how many follow because all seven degrees come first.
      WriteShort(static_cast<int16_t>(k->explicites[i].symbole));
      WriteShort(k->explicites[i].cents);
    }
  WriteZeros(32);
}

void ReadArmure(ArmureRecord* k) {
  int32_t r = GetReadVersion();
  std::memset(k, 0, sizeof *k);
  // Degrees without a stored pair keep this default. For files before 39232 the cents come from
  // ValeurDegreDefaut, while newer files leave them at 0.
  for (int i = 0; i < 7; ++i) k->explicites[i] = PaireExplicite{52, 0};
  if (r < 39232)
    for (int i = 0; i < 7; ++i) k->explicites[i].cents = ValeurDegreDefaut(52);
  for (int i = 0; i < 7; ++i) k->degres[i] = Octet();
  k->toniqueDegre = Octet();
  k->toniqueAlteration = OctetSigne();
  k->mode = Octet();
  k->relativeDisplay = Octet();
  if (r < 39232) return;
  ReadStringNormalisee(k->nom, sizeof k->nom);
  for (int i = 0; i < 7; ++i)
    if (k->degres[i] == DegreExplicite) {
      k->explicites[i].symbole = ReadShort();
      k->explicites[i].cents = ReadShort();
    }
  SkipBytes(32);
}

// ---- Dynamics ----

void WriteNuance(const NuanceRecord* d) {
  int32_t v = GetWriteVersion();
  WriteShort(static_cast<int16_t>(d->Type));
  EcritChaine(TitreNuance(d), kTailleTitreNuance);
  WriteTextStyle(&d->titleStyle);
  EcritOctet(d->IsPlayed);
  int32_t f;
  // The target is coded in bits 0, 1 and 3, and bit 2 means not printed. AppliedTo 2 on a dynamic
  // that isn't printed gives 8 | 4 = 12. An unknown target is written as 0, which reads back as 1.
  switch (d->AppliedTo) {
    case 3: f = 1; break;
    case 2: f = 8; break;
    case 0: f = 2; break;
    default: f = 0; break;
  }
  if (!d->IsPrinted) f |= 4;
  EcritOctet(f);
  WriteLong(d->AreaLeft);
  WriteLong(d->AreaTop);
  WriteLong(d->AreaRight);
  WriteLong(d->AreaBottom);
  if (v >= 2048) {
    WriteShort(d->LeftPixelOffset);
    WriteShort(d->RightPixelOffset);
  }
  WriteShort(d->Color);
  WriteShort(d->StartValue);
  WriteShort(d->EndValue);
  WriteLong(d->TempoReferenceNote);
  WriteShort(static_cast<int16_t>(d->TempoAlignment));
  EcritOctet(d->IsTempoSoftChange);
  EcritOctet(d->IsTempoDrawLine);
  if (v >= 2128) {
    WriteShort(d->EchelleNuance);
    WriteLong(d->ValeurNuance32);
    EcritOctet(d->IsCumulative);
    WriteShort(d->TempoCurvePoint1);
    WriteShort(d->TempoCurvePoint2);
  }
  if (v >= kVersionEtendue) WriteShort(d->Rotation);
}

void EcritNuancePortee(PorteeHandle staff, const NuanceRecord* d) {
  // The areas are converted in a copy, so saving for an older version leaves the score's own
  // record unchanged.
  NuanceRecord copie = *d;
  double f = staff != nullptr ? (*staff)->staffHeight / 72.0 : 1.0;
  // Versions before kVersionEtendue hold the vertical area free of the staff size. With a staff
  // height of 36, f is 0.5, and an area from 10 to 30 is written as 20 to 60. A height of 0 skips
  // the step and so avoids dividing by it.
  if (GetWriteVersion() <= 38447 && f > 0) {
    double t = std::trunc(copie.AreaTop / f);
    double b = std::trunc((static_cast<double>(copie.AreaBottom) - copie.AreaTop) / f) + t;
    // Limited while still a double, because converting a value outside the int32_t range is
    // undefined in C++.
    auto borne = [](double x) {
      return static_cast<int32_t>(x > INT32_MAX ? INT32_MAX : (x < INT32_MIN ? INT32_MIN : x));
    };
    copie.AreaTop = borne(t);
    copie.AreaBottom = borne(b);
  }
  WriteNuance(&copie);
}

void ReadNuance(NuanceRecord* d) {
  int32_t r = GetReadVersion();
  std::memset(d, 0, sizeof *d);
  d->Type = ReadShort();
  char titre[kTailleTitreNuance] = {};
  ReadStringNormalisee(titre, sizeof titre);
  SetTitreNuance(d, titre);
  ReadTextStyle(&d->titleStyle);
  d->IsPlayed = Octet();
  uint8_t f = Octet();
  // Bit 0 is tested first, then bit 3; with neither set, bit 1 tells target 0 from target 1.
  d->AppliedTo = (f & 1) ? 3 : (f & 8) ? 2 : !(f & 2) ? 1 : 0;
  d->IsPrinted = (f & 4) ? 0 : 1;
  // Types 23 and 24 in files up to 2400 always get target 0, whatever their flags byte holds.
  if (r <= 2400 && (d->Type == 23 || d->Type == 24)) d->AppliedTo = 0;
  d->AreaLeft = ReadLong();
  d->AreaTop = ReadLong();
  d->AreaRight = ReadLong();
  d->AreaBottom = ReadLong();
  if (r >= 2048) {
    d->LeftPixelOffset = ReadShort();
    d->RightPixelOffset = ReadShort();
  }
  d->Color = ReadShort();
  d->StartValue = ReadShort();
  d->EndValue = ReadShort();
  d->TempoReferenceNote = ReadLong();
  d->TempoAlignment = ReadShort();
  d->IsTempoSoftChange = Octet();
  d->IsTempoDrawLine = Octet();
  if (r >= 2128) {
    d->EchelleNuance = ReadShort();
    d->ValeurNuance32 = ReadLong();
    d->IsCumulative = Octet();
    d->TempoCurvePoint1 = ReadShort();
    d->TempoCurvePoint2 = ReadShort();
  } else {
    // These replace the start values just read: in files before 2128 the two types always begin at
    // 100 and 0.
    if (d->Type == 23) d->StartValue = 100;
    if (d->Type == 24) d->StartValue = 0;
    d->ValeurNuance32 = 0x3FFFFFFF;
    d->EchelleNuance = 100;
    d->TempoCurvePoint1 = 33;
    d->TempoCurvePoint2 = 66;
  }
  // Applies to every version, so a file with a scale of 0 or less gives 100 as well.
  if (d->EchelleNuance <= 0) d->EchelleNuance = 100;
  if (r >= kVersionEtendue) d->Rotation = ReadShort();
}

void LitTroisOctets(uint8_t b[3]) {
  for (int i = 0; i < 3; ++i) b[i] = Octet();
}

void EcritTroisOctets(const uint8_t b[3]) { WriteBlock(b, 3); }

// ---- Staff-record pieces ----

void WriteReglagesPortee(PorteeHandle staff) {
  int32_t v = GetWriteVersion();
  // A staff without a settings table is written with a count of 0, even if its counter says
  // otherwise.
  int16_t n = (*staff)->settings != nullptr ? (*staff)->settingsCount : 0;
  if (n < 0) n = 0;
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) {
    // The entry is copied out through the handle on each turn, so no pointer into its block is
    // kept across the calls below.
    PorteeDescription e = reinterpret_cast<const PorteeDescription*>(*(*staff)->settings)[i];
    WriteShort(e.measure);
    WriteClef(&e.clef);
    EcritOctet(e.flags);
    if (v >= 2368) EcritOctet(e.parameter);
    EcritOctet(e.option);
    WriteArmure(&e.key);
    // Before 2400 an entry ends with its key; its attached object and lyric passes are not saved.
    if (v < 2400) continue;
    // A negative slot number means no object. A slot that can't be found is treated alike, and
    // both write a 0 byte.
    ObjetPortee* slot = e.objectSlot >= 0 ? GetSlotPortee(staff, e.objectSlot) : nullptr;
    EcritOctet(slot != nullptr ? 1 : 0);
    if (slot != nullptr) {
      ObjetPortee copie = *slot;
      WriteParamEffet(&copie);
    }
    for (int j = 0; j < NbPassagesParoles; ++j) WriteShort(e.lyricPasses[j]);
  }
}

// Replaces the staff's settings with those in the file. A refused count returns before the old
// ones are released; a count of 0 releases them and succeeds.
bool ReadReglagesPortee(PorteeHandle staff) {
  int32_t r = GetReadVersion();
  int16_t n = ReadShort();
  if (!CompteAccepte(n, 32767, 15, "ReadPortee")) return false;
  LibereReglagesPortee(staff);
  if (n == 0) return true;
  // Installed in the staff with its full count before the entries are read. The block is cleared,
  // so if reading stops early the entries not reached hold zeros and not stray memory.
  Handle h = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(PorteeDescription)), FourCC("T017"));
  if (h == nullptr) return false;
  (*staff)->settings = h;
  (*staff)->settingsCount = n;
  for (int16_t i = 0; i < n; ++i) {
    PorteeDescription e = {};
    e.measure = ReadShort();
    ReadClef(&e.clef);
    e.flags = Octet();
    if (r >= 2368) e.parameter = Octet();
    e.option = Octet();
    ReadArmure(&e.key);
    // Set explicitly, because the 0 left by the initialiser would refer to slot 0.
    e.objectSlot = -1;
    // Each pass refers to itself by default, which is what files before 2400 get.
    for (int j = 0; j < NbPassagesParoles; ++j) e.lyricPasses[j] = static_cast<int16_t>(j);
    if (r >= 2400) {
      if (Octet() == 1) {
        ObjetPortee slot;
        // The object is read even if the staff then has no slot for it, so the stream moves on. In
        // that case objectSlot stays at -1.
        ReadParamEffet(staff, &slot);
        int16_t k = AjouteObjetPortee(staff);
        if (k >= 0) {
          slot.libre = 0;
          SetObjetPortee(staff, k, &slot);
          e.objectSlot = k;
        }
        LibereObjetData(&slot);
      }
      for (int j = 0; j < NbPassagesParoles; ++j) e.lyricPasses[j] = ReadShort();
    }
    // The handle is followed again here, after the calls that add objects to the staff, and not
    // through a pointer taken before the loop.
    reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[i] = e;
    // On a damaged stream the entries read so far stay in the staff, and the removal of doubles
    // below is left out.
    if (EstLectureEndommagee()) return false;
  }
  SupprimeReglagesMemeMesure(staff);
  return true;
}

// Shifted by one so that a byte of 0 is left free: a tilt of 0 is stored as 1 and 25 as 26.
void WriteInclinaisonMaxPoutre(int16_t tilt) { EcritOctet(tilt + 1); }

int16_t LitInclinaisonMaxPoutre() {
  uint8_t s = Octet();
  // Bytes 1 to 128 give tilts 0 to 127; a 0 or anything above 128 gives the default of 25.
  return s == 0 || s > 128 ? 25 : static_cast<int16_t>(s - 1);
}
