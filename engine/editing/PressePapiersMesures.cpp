/*
 * Copies the time signatures or the layout properties of the selected measures to the clipboard,
 * pastes them at the position given by GetPositionDepart, and resets the properties. Signatures
 * are placed by time offset, so a paste may cut a measure to get one that starts at the right
 * time. Properties are placed by rank, one entry per successive measure, and the table grows when
 * it is too short. The signature paste reads its whole stream before it touches the score, while
 * the property paste writes as it reads and must restore the stream and the read version at the
 * end.
 */
#include "engine/editing/PressePapiersMesures.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/editing/Metrique.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/scrap/IxelScrap.h"

using acces_evenements::Sature;
using presse_papiers_flux::BorneEntrees;
using presse_papiers_flux::CopieVersPressePapiers;
using presse_papiers_flux::LitEntreesPressePapiers;
using presse_papiers_flux::LitPressePapiers;

namespace {

constexpr OSType kTypeSignatures = FourCC("Metr");
constexpr OSType kTypeProprietes = FourCC("Fbar");
constexpr int32_t kEnteteSignatures = 10;
constexpr int32_t kEntreeSignature = 49;
constexpr int32_t kEnteteProprietes = 6;
// Three shorts and eight bytes: 6 + 8 = 14. The sizes must follow what the copy functions write,
// since the pastes pass them on to work out how many entries a block can hold.
constexpr int32_t kEntreePropriete = 14;
constexpr int16_t kVersionProprietes = static_cast<int16_t>(0x9960);
// A pasted time up to 6 after a measure's start counts as that start: with a measure at 1000, time
// 1006 changes it as it stands and 1007 cuts it.
constexpr int32_t kToleranceDebutMesure = 6;

// The pointer goes straight into the handle's memory, so it is fetched again for each measure and
// not kept across a call that grows the table.
MesureRecord* Table(PartitionHandle score) {
  Handle h = (*score)->measureTables[0];
  return HandleData<MesureRecord>(h);
}

// A measure is selected when its start lies in the selection (the end included or not).
bool Selectionnee(PartitionHandle score, int32_t t, bool finIncluse) {
  int32_t debut = (*score)->selectionStart;
  int32_t fin = (*score)->selectionEnd;
  return debut <= t && (finIncluse ? t <= fin : t < fin);
}

// Zero or negative terms are refused, so ColleSignatures skips such an entry and goes on with the
// next. The second displayed numerator alone may be 0.
bool SignatureAcceptable(const SignatureMesure& s) {
  return s.ActualTimeSignatureNumerator > 0 && s.ActualTimeSignatureDenominator > 0 &&
         s.DisplayedTimeSignatureNumerator > 0 && s.DisplayedTimeSignatureDenominator > 0 &&
         s.DisplayedTimeSignatureNumerator2 >= 0;
}

struct EntreeSignature {
  int32_t decalage;
  uint8_t affiche;
  SignatureMesure signature;
};

}  // namespace

void CopieSignaturesPressePapiers(PartitionHandle score) {
  if (score == nullptr) return;
  int16_t premiere = 0;
  // With -1 as the last measure the loop is empty if the selection call leaves the bounds as they
  // are.
  int16_t derniere = -1;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  const int32_t debut = (*score)->selectionStart;
  CopieVersPressePapiers(
      kTypeSignatures,
      [&] {
        WriteLong(Sature(static_cast<int64_t>((*score)->selectionEnd) - debut));
        WriteShort(VersionEcriture);
      },
      [&] {
        int32_t n = 0;
        for (int32_t m = premiere; m <= derniere; m++) {
          int32_t t = GetTempsDebutMesure(score, m);
          // The end is included: a selection from 0 to 4000 over measures starting at 0, 2000 and
          // 4000 writes three entries.
          if (!Selectionnee(score, t, true)) continue;
          SignatureMesure s;
          GetSignatureMesure(score, m, &s);
          WriteLong(Sature(static_cast<int64_t>(t) - debut));
          WriteCar(EstSignatureAfficheeMesure(score, m));
          WriteSignatureMesure(&s);
          n++;
        }
        return n;
      });
}

int32_t ColleSignatures(PartitionHandle score) {
  if (score == nullptr) return 0;
  // Everything is read first: the measures change only once the stream is closed.
  std::vector<EntreeSignature> entrees;
  int32_t taille = 0, longueur = 0;
  if (!LitEntreesPressePapiers(kTypeSignatures, kEnteteSignatures, kEntreeSignature, &taille, &longueur, [&] {
        EntreeSignature e;
        e.decalage = ReadLong();
        e.affiche = static_cast<uint8_t>(ReadCar());
        ReadSignatureMesure(&e.signature);
        entrees.push_back(e);
      }))
    return 0;

  // Worked out before the measures change. The sum is made in 64 bits and then saturated; a start
  // of 1000 and a length of 4000 give 5001.
  int32_t resultat = Sature(static_cast<int64_t>((*score)->selectionStart) + longueur + 1);
  int16_t portee = 0;
  int32_t depart = 0;
  GetPositionDepart(score, &portee, &depart);
  for (const EntreeSignature& e : entrees) {
    if (!SignatureAcceptable(e.signature)) continue;
    // Offsets count from the start of the copied selection, not from its first measure: a measure
    // that began 500 after that start lands 500 after the paste position.
    int32_t t = Sature(static_cast<int64_t>(depart) + e.decalage);
    int32_t m = std::max(GetMesureAtTemps(score, t), 0);
    if (m >= kMaxMesuresPartition) continue;
    if (static_cast<int64_t>(GetTempsDebutMesure(score, m)) + kToleranceDebutMesure < t) {
      PorteeHandle staff = nullptr;
      if ((*score)->staves != nullptr && portee >= 0 && portee < (*score)->staffCount) {
        staff = (*score)->staves[portee];
      }
      // The index goes in as the measure to cut and is read back afterwards, because the signature
      // belongs to the measure the cut reports. The bounds are tested again for the same reason.
      int16_t coupee = static_cast<int16_t>(m);
      EngineCoupeMesureAuTemps((*score)->document, staff, t, &coupee);
      m = coupee;
      if (m < 0 || m >= kMaxMesuresPartition) continue;
    }
    ChangeSignatureMesure(score, static_cast<int16_t>(m), &e.signature, e.affiche, true);
  }
  return resultat;
}

void CopiePropMesuresPressePapiers(PartitionHandle score) {
  if (score == nullptr) return;
  int16_t premiere = 0;
  int16_t derniere = -1;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  CopieVersPressePapiers(
      kTypeProprietes, [] { WriteShort(kVersionProprietes); },
      [&] {
        int32_t n = 0;
        // The table can hold fewer entries than the score has measures, and Table is indexed
        // directly below.
        int32_t limite = std::min<int32_t>((*score)->measureCount, NbEntreesTableMesures(score));
        for (int32_t m = std::max<int32_t>(premiere, 0); m <= derniere && m < limite; m++) {
          if (!Selectionnee(score, GetTempsDebutMesure(score, m), true)) continue;
          const MesureRecord r = Table(score)[m];
          WriteShort(r.LeftMargin);
          WriteShort(r.RightMargin);
          WriteShort(r.Scale);
          // The order of these bytes is the format: CollePropMesures reads them back as octets[0]
          // to octets[7] in the same sequence.
          for (uint8_t octet : {r.IsEndOfLine, r.DontBreakLine, r.IsEndOfPage, r.IsSplitMultiRest,
                                r.IsIgnoredForNumbering, r.IsForcedDisplay, r.IsDisabledDisplay,
                                r.notesNonCoupees}) {
            WriteCar(octet);
          }
          n++;
        }
        return n;
      });
}

void CollePropMesures(PartitionHandle score) {
  if (score == nullptr) return;
  int32_t taille = 0;
  Handle h = LitPressePapiers(kTypeProprietes, &taille);
  if (h == nullptr) return;
  OuvreFluxTampon(*h, taille);
  int32_t annonce = ReadLong();
  int32_t versionAvant = GetReadVersion();
  // The read version is global to the stream code, so the earlier one is kept and put back after
  // the loop. The entry count comes first in the block and is read before the version.
  SetReadVersion(static_cast<uint16_t>(ReadShort()));
  // The announced count is weighed against the block's size: 34 bytes have room for the header of
  // 6 and two entries of 14.
  int32_t n = BorneEntrees(annonce, taille, kEnteteProprietes, kEntreePropriete);
  int16_t portee = 0;
  int32_t depart = 0;
  GetPositionDepart(score, &portee, &depart);
  // The 3 added lets a position just short of a measure's start count as that measure: 3998 with a
  // measure at 4000 looks up 4001.
  int32_t m = std::max(GetMesureAtTemps(score, Sature(static_cast<int64_t>(depart) + 3)), 0);
  for (int32_t i = 0; i < n && m < kMaxMesuresPartition; i++, m++) {
    int16_t gauche = ReadShort();
    int16_t droite = ReadShort();
    int16_t echelle = ReadShort();
    uint8_t octets[8];
    for (uint8_t& o : octets) o = static_cast<uint8_t>(ReadCar());
    int32_t c = NbEntreesTableMesures(score);
    // Grows the table up to and including m: with 4 entries and m = 5, two are added. If it is
    // still too short afterwards, the loop stops before the write.
    if (m >= c) AjouteMesuresFin(score, static_cast<int16_t>(m - c + 1));
    if (m >= NbEntreesTableMesures(score)) break;
    MesureRecord& r = Table(score)[m];
    r.LeftMargin = gauche;
    r.RightMargin = droite;
    r.Scale = echelle;
    r.IsEndOfLine = octets[0];
    r.DontBreakLine = octets[1];
    r.IsEndOfPage = octets[2];
    r.IsSplitMultiRest = octets[3];
    r.IsIgnoredForNumbering = octets[4];
    r.IsForcedDisplay = octets[5];
    r.IsDisabledDisplay = octets[6];
    r.notesNonCoupees = octets[7];
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  }
  SetReadVersion(versionAvant);
  RestaureFlux();
  IxelDisposeHandle(h);
}

void RetablitPropMesuresSelection(PartitionHandle score) {
  if (score == nullptr) return;
  int16_t premiere = 0;
  int16_t derniere = -1;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  for (int32_t m = std::max<int32_t>(premiere, 0); m <= derniere && m < kMaxMesuresPartition; m++) {
    // The end is left out here, unlike in the copies: a measure that starts exactly at the
    // selection's end keeps its properties.
    if (!Selectionnee(score, GetTempsDebutMesure(score, m), false)) continue;
    int32_t c = NbEntreesTableMesures(score);
    bool grandie = m >= c;
    if (grandie) AjouteMesuresFin(score, static_cast<int16_t>(m - c + 1));
    if (m >= NbEntreesTableMesures(score)) break;
    MesureRecord& r = Table(score)[m];
    // The old scale is tested, so this must stay above the assignment. An added measure asks for
    // the new layout even if its scale is already 1000.
    if (r.Scale != 1000 || grandie) InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
    r.Scale = 1000;
    r.LeftMargin = 16;
    r.RightMargin = 0;
    r.IsEndOfLine = r.DontBreakLine = r.IsEndOfPage = r.IsSplitMultiRest = 0;
    r.IsIgnoredForNumbering = r.IsForcedDisplay = r.IsDisabledDisplay = r.notesNonCoupees = 0;
  }
}
