// Insertion of a symbol where the user clicked.
#include <algorithm>

#include "engine/utils/EngineUtils.h"
#include "engine/tools/EvenementsAuPoint.h"
#include "engine/editing/Editing.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/selection/Selection.h"
#include "engine/links/ScoreLinks.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/OptionsSaisie.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Ornements.h"
#include "engine/utils/BlocageMaj.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr int8_t kSuivi = -128;  // marks the new event while marked events go

int32_t FinEvenements(PorteeHandle staff) { return GetDebutEvenement(staff, Nb(staff)); }

// Largest end over the other staves of the staff's group, tempo staves left out;
// -1 when the staff is alone.
// A click inside a measure rest, past its start: the beat under the click, where the symbol
// goes; -1 elsewhere.
int32_t BattueDansSilenceMesure(PorteeHandle staff, int32_t x) {
  PartitionHandle score = (*staff)->score;
  if ((*staff)->kind == TypePorteeBatterie || (*staff)->kind == TypePorteePianoRoll) return -1;
  const int32_t t = PixelToTime(score, x);
  if (t <= 0 || t >= FinEvenements(staff)) return -1;
  const int32_t e = GetEvenementAtTemps(staff, t);
  if (e < 0 || e >= Nb(staff) || Evts(staff)[e].pitch != HauteurSilenceMesure) return -1;
  const int32_t debut = GetDebutEvenement(staff, e);
  const int32_t m = GetMesureAtTemps(score, t);
  SignatureMesure sig{};
  GetSignatureMesure(score, m, &sig);
  const int32_t temps = sig.ActualTimeSignatureDenominator > 0 ? kTicksRonde / sig.ActualTimeSignatureDenominator : 0;
  if (temps <= 0) return -1;
  const int32_t mesure = GetTempsDebutMesure(score, m);
  const int32_t battue = mesure + (t - mesure) / temps * temps;
  return battue > debut && battue < debut + Evts(staff)[e].duration ? battue : -1;
}

int32_t FinAutresPorteesGroupe(PorteeHandle staff) {
  int32_t fin = -1;
  for (int16_t k = 0;; ++k) {
    PorteeHandle p = GetNiemePorteeGroupe(staff, k);
    if (p == nullptr) break;
    if (p == staff || (*p)->kind == TypePorteeTempo) continue;
    fin = std::max(fin, FinEvenements(p));
  }
  return fin;
}

}  // namespace

int32_t InsereSymboleAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                             const EvenementRecord* rec, char touche, bool hampeRappel,
                             bool hauteurAuPoint, bool remplace, bool relieLiaisons) {
  if (staff == nullptr || rec == nullptr || (*staff)->score == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  EvenementRecord c = *rec;
  // A failed insertion also clears the staff's selection highlight (time -1: none).
  auto echec = [&]() {
    HiliteStaffSelection(doc, static_cast<int16_t>((*staff)->index), -1);
    return -1;
  };

  if (hauteurAuPoint && (*staff)->ops.hauteurAPosition != nullptr &&
      (*staff)->ops.hauteurAPosition(staff, x, y, static_cast<uint8_t>(touche), &c, false) == -2) {
    return echec();
  }
  int32_t t = GetTempsClicPortee(doc, staff, x, y, nullptr);
  if (t < -9998) return echec();
  const int32_t battue = BattueDansSilenceMesure(staff, x);
  if (battue > 0) t = battue;
  int32_t duree = c.duration;
  int64_t fin = static_cast<int64_t>(std::max(t, 0)) + std::max(duree, 0);
  // A symbol may end at the end of measure 7998 at the latest.
  int64_t limite = NbEntreesTableMesures(score) > 0 ? GetTempsDebutMesure(score, 7999)
                                                   : static_cast<int64_t>(7999) * kTicksRonde;
  if (fin > limite) return echec();
  if (hampeRappel && (*staff)->ops.positionEcran != nullptr) {
    int8_t sens = 0;
    (*staff)->ops.positionEcran(staff, t, 0, &c, &sens);
    if (sens < 0) {
      c.flags |= EvtHampeBas;
    } else {
      c.flags &= static_cast<uint8_t>(~EvtHampeBas);
    }
  }

  DebutBlocageMaj(score);
  int32_t idx;
  if (battue > 0 || (t >= FinEvenements(staff) && t < FinAutresPorteesGroupe(staff))) {
    // Inside a measure rest the symbol goes at its beat; beyond the staff's end, when the
    // other staves of the group already reach that far, at the time.
    idx = InsereEvenementAuTemps(staff, &c, t, false, GetOptionSilencesAuto() ? 1 : 0);
  } else {
    idx = InsereSymboleAuTemps(staff, &c, t, remplace, true, (*staff)->kind11Option);
  }
  if (idx >= 0 && idx < Nb(staff)) {
    if (IsEngraverActif(score, staff)) {
      EvenementRecord* ev = Evts(staff);
      float avant = idx > 0 ? GetPositionGraveur(ev[idx - 1]) : 0.0f;
      float pos = idx + 1 < Nb(staff) ? (avant + GetPositionGraveur(ev[idx + 1])) / 2.0f
                                      : avant + 1.0f;
      SetPositionGraveur(ev[idx], pos);
    }
    RecalculeArpegeAccord(staff, idx);
    // The events the insertion replaces go; the new one is found again by its shift byte.
    Evts(staff)[idx].shift = kSuivi;
    SupprimeSymbolesMarques(staff);
    int32_t n = Nb(staff);
    idx = -1;
    for (int32_t i = 0; i < n && idx < 0; ++i) {
      if (Evts(staff)[i].shift == kSuivi) idx = i;
    }
  } else {
    idx = -1;
  }
  if (idx >= 0) {
    EvenementRecord* ev = Evts(staff);
    ev[idx].shift = 0;
    if (!GetOptionSansDecalage()) {
      int32_t membre = -1;
      if (ev[idx].flags & EvtChaine) {
        membre = idx + 1;
      } else if (idx > 0 && (ev[idx - 1].flags & EvtChaine)) {
        membre = idx - 1;
      }
      int8_t decalage = membre >= 0 ? ev[membre].shift
                                    : static_cast<int8_t>(CalculeDecalageX(staff, idx, x - GetXEvenement(staff, idx)));
      SetDecalageXAccord(staff, idx, decalage);
    }
  }
  FinBlocageMaj(score);
  if (idx < 0) return echec();

  RedessineApresEditionPortee(doc, staff, 1);
  int64_t apres = static_cast<int64_t>(GetDebutEvenement(staff, idx)) + Evts(staff)[idx].duration;
  int32_t suite = static_cast<int32_t>(std::min<int64_t>(apres, INT32_MAX));
  SetScoreSelection(doc, (*staff)->index, suite, suite, (*staff)->index, 0);
  EngineMarkPartSungDirty(staff);
  EngineActiveDocument(doc, staff);
  if (relieLiaisons) RelieLiaisons(score);
  return idx;
}
