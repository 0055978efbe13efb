#include "jukebox/DescriptionAlbum.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr int16_t kMarqueAlbu = 256;

std::string NomDocumentAlbu(const DocumentPartition* doc) {
  const char* nom = doc->path;
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  if (nom[0] != 0) return nom;
  return GetChaineMessage(60);
}

}  // namespace

std::vector<uint8_t> EncodeDescriptionAlbu(const DescriptionAlbu& d) {
  Handle h = IxelNewHandle(0, kTypeAlbu);
  if (h == nullptr) return {};
  OuvreFluxMemoire(h);
  WriteShort(kMarqueAlbu);
  WriteShort(kVersionAlbu);
  WriteShort(d.tempo);
  WriteShort(d.staves);
  WriteShort(d.instruments);
  WriteShort(d.measures);
  WriteShort(d.accompanimentHeight);
  WriteShort(d.rhythmHeight);
  WriteCar(d.chordGrid);
  WriteCar(d.rhythmBand);
  WriteCar(d.accompanimentBand);
  WriteString(d.name);
  const int32_t n = FermeFluxMemoire();
  std::vector<uint8_t> out(*h, *h + std::max<int32_t>(0, std::min(n, IxelGetHandleSize(h))));
  IxelDisposeHandle(h);
  return out;
}

bool DecodeDescriptionAlbu(const uint8_t* data, size_t size, DescriptionAlbu* out) {
  *out = DescriptionAlbu{};
  if (data == nullptr || size < 19 || size > (1u << 24)) return false;
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const int16_t marque = ReadShort();
  bool ok = marque > 255;
  if (ok) {
    out->version = ReadShort();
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
    SetReadVersion(avant);
  }
  RestaureFlux();
  if (!ok) *out = DescriptionAlbu{};
  return ok;
}

// Least form: the frame's per-measure time signatures, the staves' keys, clefs, tablatures and
//   text styles and the instruments' values are not written; the band heights are 0.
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
  const int32_t debut = std::max(0, p.selectionStart);
  const int32_t fin = std::max(debut + 1, p.selectionEnd);
  const int32_t m1 = acces_evenements::MesureDe(score, debut) + 1;
  const int32_t m2 = std::max(m1, acces_evenements::MesureDe(score, fin - 1) + 1);
  out->version = kVersionAlbu;
  out->tempo = static_cast<int16_t>(GetTempoAtTemps(score, debut));
  out->staves = portees;
  out->instruments = p.instrumentCount;
  out->measures = static_cast<int16_t>(std::min(m2 - m1 + 1, 32767));
  out->chordGrid = p.chordGridCount > 0 ? 1 : 0;
  out->rhythmBand = p.rhythmCount > 0 ? 1 : 0;
  out->accompanimentBand = p.accompanimentCount > 0 ? 1 : 0;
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
  if (octets.empty()) return false;
  IxelPurgeScrap(kTypeAlbu);
  return PutScrap(static_cast<int32_t>(octets.size()), kTypeAlbu, octets.data()) == 0;
}

// Least form: the score is a hidden document (no window); the staves are made with the default
//   kind and clef and no key, tablature or text styles, every measure in the default time
//   signature; mode 2 (effects and diagrams) pastes into one staff without the measures of sample
//   notes.
DocumentPartition* CreeDocumentDepuisAlbu(int32_t mode, char* name, size_t size) {
  if (name != nullptr && size > 0) name[0] = 0;
  int32_t offset = 0;
  const int32_t n = GetScrap(nullptr, kTypeAlbu, &offset);
  if (n <= 0) return nullptr;
  Handle h = IxelNewHandle(n, kTypeAlbu);
  if (h == nullptr) return nullptr;
  DescriptionAlbu d{};
  const bool lu = GetScrap(h, kTypeAlbu, &offset) == n && DecodeDescriptionAlbu(reinterpret_cast<const uint8_t*>(*h), static_cast<size_t>(n), &d);
  IxelDisposeHandle(h);
  if (!lu) return nullptr;
  if (name != nullptr && size > 0) std::snprintf(name, size, "%s", d.name);
  DocumentPartition* doc = CreeDocumentCache();
  if (doc == nullptr || doc->currentScore == nullptr) return doc;
  PartitionHandle score = doc->currentScore;
  if (d.tempo > 0) (*score)->tempo = d.tempo;
  const int16_t voulues = mode == 1 ? std::clamp<int16_t>(d.staves, 1, 64) : 1;
  // Shown staves: the paste skips the hidden ones that AjoutePorteeAvecClef makes.
  while ((*score)->staffCount > 0) SupprimePortee(score, static_cast<int16_t>((*score)->staffCount - 1), 0);
  while ((*score)->staffCount < voulues) {
    if (CreePorteeAvecClef(score, 0, 0, false) == nullptr) break;
  }
  if (mode == 1 && d.measures > (*score)->measureCount)
    AjouteMesuresFin(score, static_cast<int16_t>(d.measures - (*score)->measureCount));
  SelectionneToutePartition(doc);
  (*score)->selectionStart = 0;
  (*score)->selectionShown = 1;
  CaleSelectionSurEvenement(score);
  CollePressePapiers(score);
  return doc;
}
