/*
 * Describes the selected staves and measures of a score (signatures, staff settings, instruments,
 * but not the notes), turns that description into bytes for the scrap and back, and builds a
 * hidden document from it. The notes come from CollePressePapiers, which pastes into the document
 * once its measures, instruments and staves are ready. The encoder and the decoder must keep the
 * same field order, since the bytes carry no field names. Both work on a shared current stream, so
 * each opening needs its matching close or restore.
 */
#include "jukebox/DescriptionAlbum.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editing/Metrique.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// Written as the first value; DecodeDescriptionAlbu accepts any first value above 255.
constexpr int16_t kMarqueAlbu = 256;

std::string NomDocumentAlbu(const DocumentPartition* doc) {
  const char* nom = doc->path;
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  // An empty path, or one that ends in a slash, leaves no name and falls back to message 60.
  if (nom[0] != 0) return nom;
  return GetChaineMessage(60);
}

// The frames after the name; each count is checked against the bytes left before its records.
bool LitCadresAlbu(DescriptionAlbu* out) {
  // Clears the mark left by earlier reads, so the tests below judge only what is read here.
  EffaceLectureCourte();
  // Refuses a count that the data cannot hold before memory is reserved for it: 1000 measures need
  // 29000 bytes left. The product is made in 64 bits.
  if (static_cast<int64_t>(out->measures) * 29 > OctetsRestantsFlux()) return false;
  out->signatures.resize(static_cast<size_t>(out->measures));
  for (SignatureMesure& sig : out->signatures) ReadSignatureMesure(&sig);
  // This is a lower bound: four shorts for each staff and the flags of each measure. Ten staves
  // over 100 measures need at least 10 * (8 + 200) = 2080 bytes; a lack of the remaining fields is
  // caught by the test after each staff.
  if (static_cast<int64_t>(out->staves) * (8 + static_cast<int64_t>(out->measures) * 2) > OctetsRestantsFlux()) return false;
  out->staffFrames.resize(static_cast<size_t>(out->staves));
  for (PorteeAlbu& f : out->staffFrames) {
    f.kind = ReadShort();
    f.value1 = ReadShort();
    f.value2 = ReadShort();
    f.instrument = ReadShort();
    f.measures.resize(static_cast<size_t>(out->measures));
    for (PorteeAlbu::Mesure& m : f.measures) {
      m.flags = ReadShort();
      ReadArmure(&m.key);
      ReadClef(&m.clef);
    }
    f.hasTablature = ReadPartieTablature(&f.tablature) != 0;
    f.value32 = ReadLong();
    f.value8 = static_cast<uint8_t>(ReadCar());
    f.fontChoice = ReadShort();
    ReadTextStyle(&f.textStyle);
    // The second group is read only to bring the stream to the next staff; its values are dropped.
    TextStyleRecord second{};
    ReadCar();
    ReadShort();
    ReadTextStyle(&second);
    if (EstLectureCourte() || GetErreurFlux()) return false;
  }
  if (static_cast<int64_t>(out->instruments) * 4 > OctetsRestantsFlux()) return false;
  out->instrumentValues.resize(static_cast<size_t>(out->instruments));
  for (auto& [numero, programme] : out->instrumentValues) {
    numero = ReadShort();
    programme = ReadShort();
  }
  return !EstLectureCourte() && !GetErreurFlux();
}

// The measures' signatures, the selected staves' frames and the instruments' values.
void DecritCadresAlbu(PartitionHandle score, int32_t premiere, DescriptionAlbu* out) {
  const PartitionRecord& p = **score;
  for (int32_t m = 0; m < out->measures; ++m) {
    SignatureMesure sig{};
    GetSignatureMesure(score, premiere + m, &sig);
    out->signatures.push_back(sig);
  }
  // The selection may reach past the last staff, hence both bounds. The skipped staves must be the
  // same as in DecritSelectionAlbu's count, because the decoder reads as many frames as that count
  // says.
  for (int32_t k = p.firstSelectedStaff; k <= p.lastSelectedStaff && k < p.staffCount; ++k) {
    PorteeHandle s = p.staves[k];
    if (s == nullptr || (*s)->kind == 4) continue;
    PorteeAlbu f{};
    f.kind = static_cast<int16_t>((*s)->kind);
    f.value1 = (*s)->value16a;
    f.value2 = (*s)->value16b;
    f.instrument = (*s)->instrumentIndex;
    for (int32_t m = 0; m < out->measures; ++m) {
      PorteeAlbu::Mesure e{};
      const int16_t mesure = static_cast<int16_t>(premiere + m);
      Boolean cle = false, armure = false;
      ArmureRecord avant{};
      GetReglagesAtMesure(s, mesure, &e.key, &avant, &armure, &e.clef, &cle);
      // Flags are taken only when the measure has a setting of its own. Otherwise they stay 0,
      // which PoseCadrePorteeAlbu takes as no change at that measure, while the key and clef still
      // hold those in force.
      const int16_t i = GetIndexReglagePorteeMesure(s, mesure);
      if (i >= 0) e.flags = static_cast<int16_t>(reinterpret_cast<const PorteeDescription*>(*(*s)->settings)[i].flags);
      f.measures.push_back(e);
    }
    f.hasTablature = PorteeAPartiePropre(s);
    if (f.hasTablature) CorpsTablatureDePortee(s, &f.tablature);
    f.value32 = (*s)->value32a;
    f.value8 = (*s)->value8b;
    f.fontChoice = (*s)->fontChoice;
    f.textStyle = (*s)->lastTextStyle;
    out->staffFrames.push_back(f);
  }
  // All the score's instruments are taken, not just those of the selected staves, so that each
  // staff's instrument index still points to the right place in the list.
  for (int32_t i = 0; i < p.instrumentCount && p.instruments != nullptr; ++i) {
    const InstrumentRecord& ins = p.instruments[i];
    // The number is stored in 16 bits, so 40000 becomes 32767 instead of wrapping to a negative
    // value.
    out->instrumentValues.emplace_back(static_cast<int16_t>(std::clamp<int32_t>(ins.numero, -32768, 32767)), ins.programme);
  }
}

// Kinds a clip's staff is rebuilt with; others (tempo, audio, mixer, unknown) become notation.
bool KindCollableAlbu(int32_t kind) {
  // Relies on the order of the staff kinds: one added between notation and piano roll is accepted
  // unless it is excluded here.
  return kind >= TypePorteeNotation && kind <= TypePorteePianoRoll && kind != TypePorteeTempo && kind != TypePorteeAudio;
}

// The description's instruments in new slots (a number from 20000 is a drum sound); the first
// slot, -1 without any.
int16_t CreeInstrumentsAlbu(PartitionHandle score, const DescriptionAlbu& d) {
  int16_t base = -1;
  for (size_t i = 0; i < d.instrumentValues.size() && i < 256; ++i) {
    const int16_t slot = AllocInstrumentSlot(score);
    if (slot < 0) break;
    if (base < 0) base = slot;
    // The slots have to follow one another because a staff finds its instrument at base plus its
    // index: with base 3, instrument 2 is slot 5. A gap ends the copy, and the instruments after
    // it are left out.
    if (slot != base + static_cast<int16_t>(i)) break;
    InstrumentRecord& ins = (*score)->instruments[slot];
    ins.numero = d.instrumentValues[i].first;
    ins.programme = d.instrumentValues[i].second;
    ins.batterie = ins.numero > 19999 ? 1 : 0;
  }
  return base;
}

// The staff's values, instrument and per-measure settings as the description gives them.
void PoseCadrePorteeAlbu(PartitionHandle score, PorteeHandle staff, const PorteeAlbu& f, int16_t base, int16_t mesures) {
  (*staff)->value16a = f.value1;
  (*staff)->value16b = f.value2;
  (*staff)->value32a = f.value32;
  (*staff)->value8b = f.value8;
  (*staff)->fontChoice = f.fontChoice;
  (*staff)->lastTextStyle = f.textStyle;
  // Without a base, or when the slot is out of range or not in use, the staff keeps the instrument
  // it was created with. The index and the pointer are set together so that they name the same
  // slot.
  if (base >= 0 && f.instrument >= 0) {
    const int32_t slot = base + f.instrument;
    if (slot < (*score)->instrumentCount && (*score)->instruments[slot].enService) {
      (*staff)->instrumentIndex = static_cast<int16_t>(slot);
      (*staff)->instrument = &(*score)->instruments[slot];
    }
  }
  for (int16_t m = 0; m < static_cast<int16_t>(f.measures.size()) && m < mesures; ++m) {
    const PorteeAlbu::Mesure& e = f.measures[static_cast<size_t>(m)];
    // The first measure gets its clef and key whatever its flags say, since nothing before it
    // could supply them. Later measures are set only where the clip had a change.
    if (m == 0)
      SetReglagePorteeMesure(staff, m, &e.key, &e.clef, e.flags | ReglageClef | ReglageArmure, 0, -1);
    else if (e.flags != 0)
      SetReglagePorteeMesure(staff, m, &e.key, &e.clef, e.flags, 0, -1);
  }
}

// The paste makes room after the clip: empty measures beyond the clip's go.
void RetireMesuresVidesAlbu(PartitionHandle score, int16_t mesures) {
  const int16_t total = (*score)->measureCount;
  if (total <= mesures) return;
  // The time at which the first measure after the clip starts.
  const int32_t limite = acces_evenements::DebutMesure(score, mesures);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    const int32_t n = acces_evenements::Nb(staff);
    for (int32_t i = 0; i < n; ++i) {
      const EvenementRecord e = acces_evenements::Ev(staff, i);
      // One event with a pitch of 0 or more that ends past the limit keeps all the extra measures.
      // With a limit of 1920, an event at 1800 lasting 240 ends at 2040 and stops the removal.
      // Events with a negative pitch do not count.
      if (e.pitch >= 0 && static_cast<int64_t>(GetDebutEvenement(staff, i)) + e.duration > limite) return;
    }
  }
  // Removes everything from index mesures on: with 8 measures and a clip of 3, five go, starting
  // at index 3.
  SupprimeMesures(score, mesures, static_cast<int16_t>(total - mesures), true, true, SuppressionTout, true);
}

}  // namespace

std::vector<uint8_t> EncodeDescriptionAlbu(const DescriptionAlbu& d) {
  Handle h = IxelNewHandle(0, kTypeAlbu);
  if (h == nullptr) return {};
  OuvreFluxMemoire(h);
  WriteShort(kMarqueAlbu);
  WriteShort(kVersionAlbu);
  WriteShort(d.tempo);
  // The decoder sizes its loops from these counts, while the loops below follow the vectors, so
  // the two must agree whenever frames are written.
  WriteShort(d.staves);
  WriteShort(d.instruments);
  WriteShort(d.measures);
  WriteShort(d.accompanimentHeight);
  WriteShort(d.rhythmHeight);
  WriteCar(d.chordGrid);
  WriteCar(d.rhythmBand);
  WriteCar(d.accompanimentBand);
  WriteString(d.name);
  for (const SignatureMesure& sig : d.signatures) WriteSignatureMesure(&sig);
  for (const PorteeAlbu& f : d.staffFrames) {
    WriteShort(static_cast<int16_t>(f.kind));
    WriteShort(f.value1);
    WriteShort(f.value2);
    WriteShort(f.instrument);
    for (const PorteeAlbu::Mesure& m : f.measures) {
      WriteShort(m.flags);
      WriteArmure(&m.key);
      WriteClef(&m.clef);
    }
    WriteTablatureOptionnelle(&f.tablature, f.hasTablature);
    WriteLong(f.value32);
    WriteCar(f.value8);
    WriteShort(f.fontChoice);
    WriteTextStyle(&f.textStyle);
    // The staff keeps one text style: the second pair repeats the first.
    WriteCar(f.value8);
    WriteShort(f.fontChoice);
    WriteTextStyle(&f.textStyle);
  }
  for (const auto& [numero, programme] : d.instrumentValues) {
    WriteShort(numero);
    WriteShort(programme);
  }
  const int32_t n = FermeFluxMemoire();
  // The bytes are copied out before the handle is freed, and the length is kept between 0 and the
  // handle's size.
  std::vector<uint8_t> out(*h, *h + std::max<int32_t>(0, std::min(n, IxelGetHandleSize(h))));
  IxelDisposeHandle(h);
  return out;
}

bool DecodeDescriptionAlbu(const uint8_t* data, size_t size, DescriptionAlbu* out) {
  *out = DescriptionAlbu{};
  // The eight shorts and three single bytes before the name make 19 bytes, so anything shorter
  // cannot be a description. The upper limit is 16777216 bytes.
  if (data == nullptr || size < 19 || size > (1u << 24)) return false;
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const int16_t marque = ReadShort();
  bool ok = marque > 255;
  if (ok) {
    out->version = ReadShort();
    // The read version is shared state that the readers below depend on. It is put back after the
    // last read, whether or not reading succeeded.
    const int32_t avant = SetReadVersion(static_cast<uint16_t>(out->version));
    out->tempo = ReadShort();
    out->staves = ReadShort();
    out->instruments = ReadShort();
    out->measures = ReadShort();
    out->accompanimentHeight = ReadShort();
    out->rhythmHeight = ReadShort();
    out->chordGrid = static_cast<uint8_t>(ReadCar());
    out->rhythmBand = static_cast<uint8_t>(ReadCar());
    out->accompanimentBand = static_cast<uint8_t>(ReadCar());
    ok = ReadString(out->name, sizeof out->name) && out->staves >= 0 && out->instruments >= 0 && out->measures >= 0;
    out->name[sizeof out->name - 1] = 0;
    // A description may end after the name; it is then accepted with empty frame lists, even if
    // its counts are not 0.
    if (ok && OctetsRestantsFlux() > 0) ok = LitCadresAlbu(out);
    SetReadVersion(avant);
  }
  // Reached after a wrong mark as well, because nothing returns between the opening of the stream
  // and this line.
  RestaureFlux();
  // The caller gets an empty description on failure, not a half-filled one.
  if (!ok) *out = DescriptionAlbu{};
  return ok;
}

// Least form: the band heights are 0; the staff keeps one text style, written for both.
bool DecritSelectionAlbu(DocumentPartition* doc, DescriptionAlbu* out) {
  *out = DescriptionAlbu{};
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const PartitionRecord& p = **score;
  if (p.staves == nullptr || p.firstSelectedStaff < 0 || p.lastSelectedStaff < p.firstSelectedStaff) return false;
  int16_t portees = 0;
  for (int32_t k = p.firstSelectedStaff; k <= p.lastSelectedStaff && k < p.staffCount; ++k) {
    PorteeHandle s = p.staves[k];
    if (s != nullptr && (*s)->kind != 4) ++portees;
  }
  if (portees == 0) return false;
  // An empty selection counts as one unit of time: 480 to 480 becomes 480 to 481, so at least one
  // measure is described.
  const int32_t debut = std::max(0, p.selectionStart);
  const int32_t fin = std::max(debut + 1, p.selectionEnd);
  const int32_t m1 = acces_evenements::MesureDe(score, debut) + 1;
  // Looking up fin - 1 keeps out the next measure when the selection ends exactly on its start. A
  // selection from measure 2 to the start of measure 5 gives m1 = 2, m2 = 4 and three measures.
  const int32_t m2 = std::max(m1, acces_evenements::MesureDe(score, fin - 1) + 1);
  out->version = kVersionAlbu;
  out->tempo = static_cast<int16_t>(GetTempoAtTemps(score, debut));
  out->staves = portees;
  out->instruments = p.instrumentCount;
  out->measures = static_cast<int16_t>(std::min(m2 - m1 + 1, 32767));
  out->chordGrid = p.chordGridCount > 0 ? 1 : 0;
  out->rhythmBand = p.rhythmCount > 0 ? 1 : 0;
  out->accompanimentBand = p.accompanimentCount > 0 ? 1 : 0;
  // Needs out->measures to be set already, and takes a first measure counted from 0, whereas m1
  // counts from 1 for the name.
  DecritCadresAlbu(score, m1 - 1, out);
  const std::string nom = NomDocumentAlbu(doc);
  if (m1 == m2)
    std::snprintf(out->name, sizeof out->name, "%s [%d]", nom.c_str(), m1);
  else
    std::snprintf(out->name, sizeof out->name, "%s [%d,%d]", nom.c_str(), m1, m2);
  return true;
}

bool EcritAlbuPressePapiers(DocumentPartition* doc) {
  DescriptionAlbu d{};
  return DecritSelectionAlbu(doc, &d) && PoseDescriptionAlbu(d);
}

bool PoseDescriptionAlbu(const DescriptionAlbu& d) {
  const std::vector<uint8_t> octets = EncodeDescriptionAlbu(d);
  // Encoding comes before the purge, so a failure here leaves the description already on the scrap
  // in place.
  if (octets.empty()) return false;
  IxelPurgeScrap(kTypeAlbu);
  return PutScrap(static_cast<int32_t>(octets.size()), kTypeAlbu, octets.data()) == 0;
}

// Least form: the score is a hidden document (no window); the tablature is read but not given to
//   its staff, and the chord grid, rhythm and accompaniment bands are not shown; mode 2 (effects
//   and diagrams) pastes into one staff without the measures of sample notes.
DocumentPartition* CreeDocumentDepuisAlbu(int32_t mode, char* name, size_t size) {
  // Emptied first, so the caller has a valid string even when null is returned.
  if (name != nullptr && size > 0) name[0] = 0;
  int32_t offset = 0;
  // The first call only asks for the length; the second copies the data and has to report the same
  // length for it to be decoded.
  const int32_t n = GetScrap(nullptr, kTypeAlbu, &offset);
  if (n <= 0) return nullptr;
  Handle h = IxelNewHandle(n, kTypeAlbu);
  if (h == nullptr) return nullptr;
  DescriptionAlbu d{};
  const bool lu = GetScrap(h, kTypeAlbu, &offset) == n && DecodeDescriptionAlbu(reinterpret_cast<const uint8_t*>(*h), static_cast<size_t>(n), &d);
  // The decoded description has its own copies, so the handle can go before the result is tested.
  IxelDisposeHandle(h);
  if (!lu) return nullptr;
  if (name != nullptr && size > 0) std::snprintf(name, size, "%s", d.name);
  DocumentPartition* doc = CreeDocumentCache();
  if (doc == nullptr || doc->currentScore == nullptr) return doc;
  PartitionHandle score = doc->currentScore;
  if (d.tempo > 0) (*score)->tempo = d.tempo;
  // Only mode 1 rebuilds the clip's staves and measures; other modes get one staff and one
  // measure. The limits turn 0 staves into 1 and 100 into 64.
  const int16_t voulues = mode == 1 ? std::clamp<int16_t>(d.staves, 1, 64) : 1;
  // Shown staves: the paste skips the hidden ones that AjoutePorteeAvecClef makes.
  while ((*score)->staffCount > 0) SupprimePortee(score, static_cast<int16_t>((*score)->staffCount - 1), 0);
  const int16_t mesures = mode == 1 ? std::clamp<int16_t>(d.measures, 1, 7999) : 1;
  if (mesures > (*score)->measureCount) AjouteMesuresFin(score, static_cast<int16_t>(mesures - (*score)->measureCount));
  if (mode == 1) {
    for (int16_t m = 0; m < static_cast<int16_t>(d.signatures.size()) && m < mesures; ++m) {
      const SignatureMesure& sig = d.signatures[static_cast<size_t>(m)];
      // A signature is set only where it differs from the one before: 4/4, 4/4, 3/4 sets measures
      // 0 and 2. The first is set in any case, to replace the new document's own.
      const bool change = m == 0 || std::memcmp(&sig, &d.signatures[static_cast<size_t>(m - 1)], sizeof sig) != 0;
      if (change) ChangeSignatureMesure(score, m, &sig, 1, false);
    }
  }
  // The instruments come before the staves because PoseCadrePorteeAlbu needs the first slot; -1
  // leaves the staves with their own instrument.
  const int16_t base = mode == 1 ? CreeInstrumentsAlbu(score, d) : -1;
  for (int16_t k = 0; k < voulues; ++k) {
    // A staff beyond the frames read, or in a mode other than 1, has no frame: it is made with
    // kind 0 and keeps its initial settings.
    const PorteeAlbu* f = mode == 1 && k < static_cast<int16_t>(d.staffFrames.size()) ? &d.staffFrames[static_cast<size_t>(k)] : nullptr;
    const int32_t kind = f != nullptr && KindCollableAlbu(f->kind) ? f->kind : 0;
    PorteeHandle staff = CreePorteeAvecClef(score, kind, 0, false);
    if (staff == nullptr) break;
    if (f != nullptr) PoseCadrePorteeAlbu(score, staff, *f, base, mesures);
  }
  SelectionneToutePartition(doc);
  (*score)->selectionStart = 0;
  (*score)->selectionShown = 1;
  // The selection is reset to the start of the score and adjusted before the paste, which follows
  // directly.
  CaleSelectionSurEvenement(score);
  CollePressePapiers(score);
  // Has to follow the paste: only then are the notes and any added measures there to be examined.
  if (mode == 1) RetireMesuresVidesAlbu(score, mesures);
  return doc;
}
