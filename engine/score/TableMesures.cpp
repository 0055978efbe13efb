#include "engine/score/TableMesures.h"

#include <cstring>

#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleMesure = static_cast<int32_t>(sizeof(MesureRecord));

// 4/4 with the default beaming of numerator 4.
void Signature44(SignatureMesure* s) {
  std::memset(s, 0, sizeof(*s));
  s->ActualTimeSignatureNumerator = 4;
  s->ActualTimeSignatureDenominator = 4;
  s->DisplayedTimeSignatureNumerator = 4;
  s->DisplayedTimeSignatureDenominator = 4;
  s->IsBeamedTuplets = 1;
  s->IsBeamEighthsByFour = 1;
  int32_t g = GroupementDeNumerateur(4);
  if (g != 0) {
    int32_t c = 4 / g;
    uint16_t mot = 0;
    for (int32_t i = 0; i <= 2; i++) {
      if ((i + 1) % c == 0) mot = static_cast<uint16_t>(mot | (1u << i));
    }
    s->BeamMask[0] = mot;
  }
}

}  // namespace

int16_t AjouteEntreesTableMesures(PartitionHandle score, int16_t n) {
  if (score == nullptr || n <= 0) return 1;
  Handle table = (*score)->measureTables[0];
  if (table == nullptr) {
    table = IxelNewHandle(0, FourCC("T110"));
    if (table == nullptr) return 0;
    (*score)->measureTables[0] = table;
  }
  int32_t c = (*score)->measureTableCount;
  IxelSetHandleSize(table, (c + n) * kTailleMesure);
  if (IxelGetHandleSize(table) < (c + n) * kTailleMesure) {
    IxelSetHandleSize(table, c * kTailleMesure);
    return 0;
  }
  MesureRecord* t = reinterpret_cast<MesureRecord*>(*table);
  int32_t modele = c - 1;
  while (modele > 0 && t[modele].IsIgnoredForNumbering && t[modele - 1].DontBreakLine) modele--;
  int64_t debut = 0;
  if (c > 0) debut = static_cast<int64_t>(t[c - 1].tempsDebut) + GetDureeEltMesure(&t[c - 1]);
  for (int32_t i = c; i < c + n; i++) {
    MesureRecord& m = t[i];
    std::memset(&m, 0, sizeof(m));
    if (c == 0) {
      m.Scale = 1000;
      m.LeftMargin = 16;
      Signature44(&m.signature);
    } else {
      const MesureRecord& src = t[modele];
      m.Scale = src.Scale;
      m.LeftMargin = src.LeftMargin;
      m.RightMargin = src.RightMargin;
      m.signature = src.signature;
      const SignatureMesure& s = src.signature;
      int32_t affiche = s.DisplayedTimeSignatureNumerator + s.DisplayedTimeSignatureNumerator2;
      if (affiche > 0 && s.DisplayedTimeSignatureDenominator > 0) {
        m.signature.ActualTimeSignatureNumerator = static_cast<int16_t>(affiche);
        m.signature.ActualTimeSignatureDenominator = s.DisplayedTimeSignatureDenominator;
      }
    }
    m.valeurMiseEnPage = 1000;
    m.tempsDebut = static_cast<int32_t>(debut);
    debut += GetDureeEltMesure(&m);
  }
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  (*score)->measureTableCount = static_cast<int16_t>(c + n);
  return 1;
}

int16_t AjouteMesuresFin(PartitionHandle score, int16_t n) {
  AjouteEntreesTableMesures(score, n);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  TestErreurMemoire();
  return 1;
}
