#include "engine/editing/SuppressionEvenements.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/editing/NotesBatterie.h"
#include "engine/editing/NotesPianoRoll.h"
#include "toolkit/sound/IxelBeep.h"
#include "engine/links/ScoreLinks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Ornements.h"
#include "engine/utils/BlocageMaj.h"

using acces_evenements::BornesAccord;
using acces_evenements::DebutMesure;
using acces_evenements::EstSilence;
using acces_evenements::Evts;
using acces_evenements::FinMesure;
using acces_evenements::MesureDe;
using acces_evenements::Nb;
using acces_evenements::Sature;
using acces_evenements::SetDuree;
using acces_evenements::SurDebutMesure;

namespace {

constexpr uint8_t kPasChaine = static_cast<uint8_t>(~EvtChaine);

bool Chaine(const EvenementRecord& e) { return (e.flags & EvtChaine) != 0; }

void FaitSilenceSimple(EvenementRecord& e) {
  e.pitch = HauteurSilence;
  e.writtenPitch = 0xFF;
}

int32_t DureeMesureDe(PartitionHandle score, int32_t t) {
  int32_t m = MesureDe(score, t);
  return DebutMesure(score, m + 1) - DebutMesure(score, m);
}

bool InsereSilenceSimple(PorteeHandle staff, int32_t i, int32_t duree) {
  if (!InsereEvenement(staff, i)) return false;
  EvenementRecord& e = Evts(staff)[i];
  FaitSilenceSimple(e);
  e.duration = duree;
  InvalideDebutsEvenements(staff, i);
  return true;
}

bool SupprimeNormal(PorteeHandle staff, int32_t n) {
  PartitionHandle score = (*staff)->score;
  EvenementRecord* ev = Evts(staff);
  bool chaine = Chaine(ev[n]);
  bool dernierDAccord = !chaine && n > 0 && Chaine(ev[n - 1]);
  int32_t debutAccord = GetDebutAccord(staff, n);
  if (dernierDAccord) {
    // The member before becomes the chord's last and sets its advance.
    int32_t manque = ev[n - 1].duration - ev[n].duration;
    if (manque > 0 && !PrendDureeSilencesMesure(staff, n + 1, manque, false)) {
      SysBeep(1);
      return false;
    }
    Evts(staff)[n - 1].flags &= kPasChaine;
    InvalideDebutsEvenements(staff, n - 1);
  }
  if (n > 0) Evts(staff)[n - 1].flags &= static_cast<uint8_t>(~EvtLigature);
  const EvenementRecord e = Evts(staff)[n];
  if (chaine || dernierDAccord) {
    if (!SupprimeEvenement(staff, n)) return false;
    if (debutAccord < Nb(staff)) MarqueHampeAccord(staff, debutAccord);
  } else if (e.pitch == HauteurSilenceMesure &&
             e.duration == DureeMesureDe(score, GetDebutEvenement(staff, n))) {
    if (!SupprimeEvenement(staff, n)) return false;
  } else {
    if (!RendDureeSilencesMesure(staff, n, e.duration, false)) return false;
    if (!SupprimeEvenement(staff, n)) return false;
  }
  CaleSymbolesMesure(staff, true);
  bool ajoute;
  return CompleteDerniereMesure(staff, &ajoute);
}

// Insertion of a record at a time through the staff kind's own insertion.
int32_t InsereParType(PorteeHandle staff, const EvenementRecord* rec, int32_t temps) {
  switch ((*staff)->kind) {
    case TypePorteeBatterie:
      return AjouteEvenementBatterie(staff, rec, temps);
    case TypePorteePianoRoll:
      return InsereSymbolePianoRoll(staff, rec, temps, 0);
    default:
      return InsereSymboleAuTempsNormal(staff, rec, temps, true, true);
  }
}

// The longest plain value from the whole note down to the 128th that fits in d, 0 when none.
int32_t ValeurSimpleAuPlus(int32_t d) {
  int32_t v = kTicksRonde;
  while (v >= kTicksRonde / 128 && v > d) v /= 2;
  return v >= kTicksRonde / 128 ? v : 0;
}

// Every event of the staff is marked and deleting them one by one would leave it empty: a
// plain staff, not strict, whose measures share one length and whose other symbols stand on
// measure starts (no rest is inserted before them along the way).
bool VidableDUnCoup(PorteeHandle staff) {
  const int32_t n = Nb(staff);
  const int32_t kind = (*staff)->kind;
  if (n == 0 || kind == TypePorteeBatterie || kind == TypePorteePianoRoll || EditionStricte(staff)) return false;
  const EvenementRecord* ev = Evts(staff);
  for (int32_t i = 0; i < n; ++i)
    if (!(ev[i].marks & MarqueASupprimer)) return false;
  PartitionHandle score = (*staff)->score;
  for (int32_t i = 0; i < n; ++i)
    if (Evts(staff)[i].pitch <= -3 && !SurDebutMesure(score, GetDebutEvenement(staff, i))) return false;
  const int32_t derniere = MesureDe(score, GetDebutEvenement(staff, n));
  const int32_t longueur = GetDureeMesure(score, 0);
  for (int32_t m = 1; m <= derniere; ++m)
    if (GetDureeMesure(score, m) != longueur) return false;
  return true;
}

// The marked events can go in one pass: a plain staff, not strict, holding no measure rest and
// no symbol, whose marked events are single events or whole chords. Then deleting them one by one
// from the last only moves the end: each gives its time to the measure rest that closes the staff
// once the end leaves a bar line, and that rest takes at most its measure (what it refuses goes to
// rests after it, which the clean-up removes). Gives the closing rest's duration, 0 for none, or
// -1 when the staff is not of that form.
int32_t SilenceFinalDUnePasse(PorteeHandle staff) {
  const int32_t n = Nb(staff);
  const int32_t kind = (*staff)->kind;
  if (n == 0 || kind == TypePorteeBatterie || kind == TypePorteePianoRoll || EditionStricte(staff)) return -1;
  const EvenementRecord* ev = Evts(staff);
  for (int32_t i = 0; i < n; ++i)
    if (ev[i].pitch == HauteurSilenceMesure || ev[i].pitch <= -3) return -1;
  // Each marked unit, from the last: its advance and whether it is a chord.
  struct Unite {
    int32_t duree;
    int32_t taille;
  };
  std::vector<Unite> unites;
  for (int32_t i = n - 1; i >= 0;) {
    int32_t premier = 0, dernier = 0;
    BornesAccord(ev, i, n, &premier, &dernier);
    bool tous = true, aucun = true;
    for (int32_t k = premier; k <= dernier; ++k) {
      const bool marque = (ev[k].marks & MarqueASupprimer) != 0;
      tous = tous && marque;
      aucun = aucun && !marque;
    }
    if (!tous && !aucun) return -1;
    if (tous) unites.push_back({ev[dernier].duration, dernier - premier + 1});
    i = premier - 1;
  }
  PartitionHandle score = (*staff)->score;
  int32_t fin = GetDebutEvenement(staff, n);
  bool silence = false;
  int32_t duree = 0;      // the closing rest's
  int32_t total = 0;      // the closing rests' together
  int32_t presents = n;
  auto complete = [&]() {
    if (silence || presents == 0 || SurDebutMesure(score, fin)) return;
    silence = true;
    duree = total = FinMesure(score, fin) - fin;
    fin = FinMesure(score, fin);
  };
  for (const Unite& u : unites) {
    if (u.taille > 1) complete();  // its last members go first, and time stays
    presents -= u.taille - 1;
    if (silence) {
      const int32_t longueur = GetDureeMesure(score, MesureDe(score, fin - total));
      duree = std::min(Sature(static_cast<int64_t>(duree) + u.duree), longueur);
      total = Sature(static_cast<int64_t>(total) + u.duree);
    } else {
      fin = Sature(static_cast<int64_t>(fin) - u.duree);
    }
    presents = presents - 1;
    complete();
  }
  return silence ? duree : 0;
}

}  // namespace

// ---- Deletion ---------------------------------------------------------------------

void MarqueSymboleASupprimer(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  EvenementRecord& e = Evts(staff)[n];
  if (e.pitch == HauteurSilenceMesure && EditionStricte(staff)) return;
  e.marks |= MarqueASupprimer;
}

void MarqueSymboleChoisiASupprimer(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  const EvenementRecord& e = Evts(staff)[n];
  if (e.pitch == HauteurSilenceMesure && e.duration == DureeMesureDe((*staff)->score, GetDebutEvenement(staff, n)))
    return;
  MarqueSymboleASupprimer(staff, n);
}

void DemarqueSymboleASupprimer(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  Evts(staff)[n].marks &= static_cast<uint8_t>(~MarqueASupprimer);
}

bool SupprimeSymboleBrut(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return false;
  switch ((*staff)->kind) {
    case TypePorteeBatterie:
      return SupprimeEvenementBatterie(staff, n);
    case TypePorteePianoRoll:
      return SupprimeSymbolePianoRoll(staff, n);
    default:
      return SupprimeNormal(staff, n);
  }
}

namespace {

// The marked events deleted one at a time from the last; the lowest index deleted, -1 none.
int32_t SupprimeUnParUn(PorteeHandle staff) {
  int32_t bas = -1;
  for (int32_t i = Nb(staff) - 1; i >= 0; i--) {
    if (i >= Nb(staff)) i = Nb(staff) - 1;
    if (i < 0) break;
    if (!(Evts(staff)[i].marks & MarqueASupprimer)) continue;
    const uint64_t insertions = InsertionsEvenements();
    const int32_t avant = Nb(staff);
    if (SupprimeSymboleBrut(staff, i)) {
      bas = i;
      // Every event past i is unmarked by now, unless a rest set before a symbol moved
      // marked ones up: the scan goes on from the last of them. Deletions alone move none up.
      if (InsertionsEvenements() == insertions && Nb(staff) < avant) continue;
      for (int32_t j = Nb(staff) - 1; j >= i; j--) {
        if (Evts(staff)[j].marks & MarqueASupprimer) {
          i = j + 1;
          break;
        }
      }
    } else {
      DemarqueSymboleASupprimer(staff, i);
    }
  }
  return bas;
}

// The same deletion on a staff of the form SilenceFinalDUnePasse accepts, whose closing rest it
// gave: one compaction of the table.
int32_t SupprimeDUnePasse(PorteeHandle staff, int32_t silenceFinal) {
  EvenementRecord* ev = Evts(staff);
  const int32_t n = Nb(staff);
  int32_t bas = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (!(ev[i].marks & MarqueASupprimer)) continue;
    if (bas < 0) bas = i;
    if (i > 0) ev[i - 1].flags &= static_cast<uint8_t>(~EvtLigature);
  }
  SupprimeEvenementsMarques(staff);
  if (silenceFinal > 0) InsereSilenceMesure(staff, Nb(staff), silenceFinal);
  return bas;
}

// Deleting marked events one by one, or in one pass where that ends the same.
int32_t SupprimeMarques(PorteeHandle staff, bool unParUn) {
  PartitionHandle score = (*staff)->score;
  DebutBlocageMaj(score);
  if (VidableDUnCoup(staff)) {
    AjusteLiaisonsTousSymboles(staff);
    SupprimeEvenementsPlage(staff, 0, Nb(staff));
    ActualisePorteeApresEdition(staff);
    FinBlocageMaj(score);
    return 0;
  }
  AjusteLiaisonsSymbolesMarques(staff, [](PorteeHandle p, int32_t i) {
    EvenementRecord* ev = Evts(p);
    if (!Chaine(ev[i])) return;
    // A marked member no longer asks for more time than the chord's advance.
    int32_t l = i;
    while (l < Nb(p) - 1 && Chaine(ev[l])) l++;
    SetDuree(p, i, ev[l].duration);
  });
  const int32_t silenceFinal = unParUn ? -1 : SilenceFinalDUnePasse(staff);
  int32_t bas = silenceFinal >= 0 ? SupprimeDUnePasse(staff, silenceFinal) : SupprimeUnParUn(staff);
  // A trailing run of measure rests shrinks to one, which goes when it fills its measure.
  while (Nb(staff) >= 2 && Evts(staff)[Nb(staff) - 1].pitch == HauteurSilenceMesure &&
         Evts(staff)[Nb(staff) - 2].pitch == HauteurSilenceMesure) {
    int32_t i = Nb(staff) - 1;
    if (!SupprimeEvenement(staff, i)) break;
    bas = bas < 0 ? i : std::min(bas, i);
  }
  int32_t n = Nb(staff);
  if (n > 0) {
    const EvenementRecord& e = Evts(staff)[n - 1];
    if (e.pitch == HauteurSilenceMesure && !(n >= 2 && Chaine(Evts(staff)[n - 2])) &&
        e.duration == DureeMesureDe(score, GetDebutEvenement(staff, n - 1)) &&
        SupprimeEvenement(staff, n - 1)) {
      bas = bas < 0 ? n - 1 : std::min(bas, n - 1);
    }
  }
  ActualisePorteeApresEdition(staff);
  FinBlocageMaj(score);
  return bas;
}

}  // namespace

int32_t SupprimeSymbolesMarques(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return SupprimeMarques(staff, false);
}

int32_t SupprimeSymbolesMarquesUnParUn(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return SupprimeMarques(staff, true);
}

void SupprimeSymbolesMarquesPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr) SupprimeSymbolesMarques(staff);
  }
}

int32_t SupprimeSymbolePortee(PorteeHandle staff, int32_t n, bool annulation, bool relieLiaisons) {
  DocumentPartition* doc = GetDialogPortee(staff);
  if (doc == nullptr || n < 0 || n >= Nb(staff)) return -1;
  if (annulation) {
    EngineRememberUndoStep(doc, 512, 3, 1);
    LibelleAnnulationEvenement(staff, n);
  }
  MarqueSymboleASupprimer(staff, n);
  EffaceArpegeAccord(staff, n);
  int32_t bas = SupprimeSymbolesMarques(staff);
  RecalculeArpegesPortee(staff);
  if (relieLiaisons) RelieLiaisons((*staff)->score);
  RedessineApresEditionPortee(doc, staff, 1);
  EngineMarkPartSungDirty(staff);
  EngineActiveDocument(doc, nullptr);
  return bas;
}

bool SupprimeSilencesFinaux(PorteeHandle staff) {
  if (staff == nullptr) return false;
  while (Nb(staff) > 0 && Evts(staff)[Nb(staff) - 1].pitch == HauteurSilence) {
    if (!SupprimeEvenement(staff, Nb(staff) - 1)) return false;
  }
  for (int32_t i = 0; i < Nb(staff); i++) {
    if (Evts(staff)[i].pitch == HauteurSilenceMesure) FaitSilenceSimple(Evts(staff)[i]);
  }
  bool change = true;
  while (change) {
    change = false;
    for (int32_t i = 0; i + 1 < Nb(staff);) {
      const EvenementRecord& a = Evts(staff)[i];
      const EvenementRecord& b = Evts(staff)[i + 1];
      if (a.pitch == HauteurSilence && b.pitch == HauteurSilence && !Chaine(a) && !Chaine(b)) {
        SetDuree(staff, i, Sature(static_cast<int64_t>(a.duration) + b.duration));
        if (!SupprimeEvenement(staff, i + 1)) return false;
        change = true;
      } else if (a.pitch == HauteurSilence && Chaine(a) && a.duration == b.duration) {
        if (!SupprimeEvenement(staff, i)) return false;
        change = true;
      } else {
        i++;
      }
    }
  }
  return true;
}

int32_t SupprimeSilencesAccords(PorteeHandle staff, int32_t premier, int32_t fin) {
  if (staff == nullptr) return fin;
  fin = std::min(fin, Nb(staff));
  for (int32_t i = std::max(premier, 1); i < fin; i++) {
    EvenementRecord* ev = Evts(staff);
    if (ev[i].pitch != HauteurSilence || Chaine(ev[i]) || !Chaine(ev[i - 1])) continue;
    int32_t voulu = ev[i - 1].duration;
    while (Evts(staff)[i].duration < voulu && i + 1 < Nb(staff)) {
      ev = Evts(staff);
      const EvenementRecord& suivant = ev[i + 1];
      if (suivant.pitch != HauteurSilence || Chaine(suivant)) break;
      int32_t manque = voulu - ev[i].duration;
      if (suivant.duration <= manque) {
        SetDuree(staff, i, ev[i].duration + suivant.duration);
        SupprimeEvenement(staff, i + 1);
        if (i + 1 < fin) fin--;
      } else {
        SetDuree(staff, i + 1, suivant.duration - manque);
        SetDuree(staff, i, voulu);
      }
    }
    if (!SupprimeEvenement(staff, i)) continue;
    fin--;
    Evts(staff)[i - 1].flags &= kPasChaine;
    InvalideDebutsEvenements(staff, i - 1);
    i--;
  }
  return fin;
}

// ---- Rest clean-up ----------------------------------------------------------------

bool RegulariseSilences(PorteeHandle staff, int32_t index, int32_t debut) {
  if (staff == nullptr) return true;
  PartitionHandle score = (*staff)->score;
  int32_t t = debut;
  for (int32_t i = std::max(index, 0); i < Nb(staff); i++) {
    EvenementRecord* ev = Evts(staff);
    // A note or a chord is stepped over as one unit: its members up to the last, whose
    // duration is the time step.
    if (!EstSilence(ev[i])) {
      while (Chaine(Evts(staff)[i]) && i + 1 < Nb(staff)) i++;
      t = Sature(static_cast<int64_t>(t) + Evts(staff)[i].duration);
      continue;
    }
    if (Chaine(ev[i])) {
      EngineBigBadError("OSTPOBJ", 1);
      ev[i].flags &= kPasChaine;
      InvalideDebutsEvenements(staff, i);
    }
    if (ev[i].pitch == HauteurSilenceMesure) FaitSilenceSimple(ev[i]);
    int32_t barre = FinMesure(score, t);
    int32_t fin = Sature(static_cast<int64_t>(t) + ev[i].duration);
    if (fin > barre) {
      SetDuree(staff, i, barre - t);
      if (!InsereSilenceSimple(staff, i + 1, fin - barre)) return true;
      t = barre;
      continue;
    }
    while (fin < barre && i + 1 < Nb(staff)) {
      const EvenementRecord& suivant = Evts(staff)[i + 1];
      if (!EstSilence(suivant) || Chaine(suivant)) break;
      int32_t donne = suivant.duration;
      int32_t pris = std::min(donne, barre - fin);
      SetDuree(staff, i, Evts(staff)[i].duration + pris);
      if (suivant.duration > pris) {
        SetDuree(staff, i + 1, suivant.duration - pris);
      } else if (!SupprimeEvenement(staff, i + 1)) {
        break;
      }
      fin += pris;
    }
    t = fin;
  }
  while (Nb(staff) > 0) {
    int32_t d = Nb(staff) - 1;
    if (!EstSilence(Evts(staff)[d]) || !SurDebutMesure(score, GetDebutEvenement(staff, d))) break;
    if (!SupprimeEvenement(staff, d)) break;
  }
  return true;
}

// ---- Splitting --------------------------------------------------------------------

bool CoupeSymboleAuTemps(PorteeHandle staff, int32_t n, const int32_t* limite) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return false;
  PartitionHandle score = (*staff)->score;
  const EvenementRecord rec = Evts(staff)[n];
  bool silence = EstSilence(rec);
  if (rec.pitch < 0 && !silence) return false;
  int32_t debut = GetDebutEvenement(staff, n);
  int32_t coupe = rec.splitOffset;
  if (limite != nullptr) {
    int32_t barre = FinMesure(score, debut);
    coupe = 0;
    for (;;) {
      int32_t place = std::min(rec.duration - coupe, barre - (debut + coupe));
      int32_t v = place > 0 ? ValeurSimpleAuPlus(place) : 0;
      while (v > 0 && TimeToPixel(score, debut + coupe + v) >= *limite) {
        v = ValeurSimpleAuPlus(v - 1);
      }
      if (v <= 0) break;
      coupe += v;
    }
  }
  if (coupe <= 0 || coupe >= rec.duration) return false;

  bool strict = SetEditeMesureStrict(false);
  EvenementRecord second = rec;
  second.duration = rec.duration - coupe;
  second.objectSlot = -1;
  second.splitOffset = 0;
  if (silence) second.pitch = 127;  // goes in as a note, not merged into the rest it cuts
  int32_t j = InsereEvenementAuTemps(staff, &second, debut + coupe, false, 1);
  bool coupe_ok = j >= 0;
  if (coupe_ok) {
    EvenementRecord& e = Evts(staff)[j];
    e.changed = 1;
    if (silence) {
      e.pitch = rec.pitch;
      e.writtenPitch = rec.writtenPitch;
    }
    // The first part carries the object slot; the record it replaces lets it go.
    EvenementRecord premier = rec;
    premier.duration = coupe;
    premier.splitOffset = 0;
    Evts(staff)[n].objectSlot = -1;
    int32_t k = InsereParType(staff, &premier, debut);
    if (k < 0) {
      Evts(staff)[n].objectSlot = rec.objectSlot;
      if (silence) Evts(staff)[n].pitch = rec.pitch;
      coupe_ok = false;
    } else {
      // The rest that stood for the first part in the chord goes.
      k = TrieNotesAccord(staff, k, true);
      if (silence && k >= 0) Evts(staff)[k].pitch = rec.pitch;
    }
  }
  SetEditeMesureStrict(strict);
  return coupe_ok;
}

void CoupeSymbolesPorteeAuTemps(PartitionHandle score, PorteeHandle staff, int32_t mesure) {
  if (staff == nullptr || (*staff)->kind == TypePorteePianoRoll || Nb(staff) == 0) return;
  int32_t t = DebutMesure(score, mesure);
  int32_t depuis = 0;  // events before it could not be cut
  for (int32_t garde = 0; garde <= 4 * Nb(staff) + 16; garde++) {
    int32_t trouve = -1;
    int32_t debut = 0;
    for (int32_t i = depuis; i < Nb(staff); i++) {
      debut = GetDebutEvenement(staff, i);
      if (debut >= t) break;
      if (static_cast<int64_t>(debut) + Evts(staff)[i].duration > t) {
        trouve = i;
        break;
      }
    }
    if (trouve < 0) return;
    int32_t ancien = Evts(staff)[trouve].splitOffset;
    Evts(staff)[trouve].splitOffset = t - debut;
    if (!CoupeSymboleAuTemps(staff, trouve, nullptr)) {
      if (trouve < Nb(staff)) Evts(staff)[trouve].splitOffset = ancien;
      depuis = trouve + 1;
    }
  }
}

void CoupeSymbolesAuDebutMesure(PartitionHandle score, int32_t mesure) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    CoupeSymbolesPorteeAuTemps(score, (*score)->staves[i], mesure);
  }
}
