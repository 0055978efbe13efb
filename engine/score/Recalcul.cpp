/*
 * Decides when a score's layout is redone and over which ticks. Edits mark kinds of work as
 * pending, for the whole score or a tick range, and RecalculePartition carries out what is both
 * pending and asked for, through the observers. A suspension counter and a mask of disabled kinds
 * hold back marks and work. ContenuFige numbers the spans in which content stays still, and a
 * separate record tracks which measures were laid out. MesuresAResolution and RestaureMiseEnPage
 * form a pair that borrows the measure table for another resolution and gives it back.
 */
#include "engine/score/Recalcul.h"

#include <algorithm>
#include <limits>

#include "engine/score/CiblesSaut.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A plain flag, not a depth: nested users must remember the earlier value and end the update only
// if they began it.
bool gMajSilencieuse = false;

// The span in which a score's content stays as it is, outermost, and its serial number.
struct EnCours {
  PartitionHandle score = nullptr;
  uint64_t serie = 0;
  int32_t profondeur = 0;
};
EnCours gEnCours;
// Stays across resets: a serial number that only grows, so that one kept elsewhere never matches a later one.
uint64_t gSerieRecalcul = 0;
void ResetEnCours() { gEnCours = EnCours{}; }
[[maybe_unused]] const bool kEnCoursReset = RegisterStateReset(StateLayer::kEngine, ResetEnCours);

// The measures one score laid out again (measures or pages) since it was marked.
struct Suivi {
  PartitionHandle score = nullptr;
  // The empty span has its first measure above its last, so the min and max in Suit take over the
  // first span reported.
  int32_t premiere = std::numeric_limits<int32_t>::max();
  int32_t derniere = -1;
};
Suivi gSuivi;
void ResetSuivi() { gSuivi = Suivi{}; }
[[maybe_unused]] const bool kSuiviReset = RegisterStateReset(StateLayer::kEngine, ResetSuivi);

// Keeps one span covering all reports: 3 to 5 followed by 10 to 12 gives 3 to 12. Reports for a
// score that is not tracked are ignored.
void Suit(PartitionHandle score, int32_t premiere, int32_t derniere) {
  if (score != gSuivi.score) return;
  gSuivi.premiere = std::min(gSuivi.premiere, std::max(premiere, 0));
  gSuivi.derniere = std::max(gSuivi.derniere, derniere);
}

// Most measures that the content may call for.
constexpr int32_t kMaxMesures = 7999;

bool VuePage(PartitionHandle score) {
  int32_t vue = (*score)->viewKind;
  return vue >= 1 && vue <= 3;
}

// Every start tick becomes the running sum of the lengths before it.
void PasseDebutsMesures(PartitionHandle score) {
  bool etaitSilencieux = IsQuietUpdate();
  BeginQuietUpdate();
  Handle table = (*score)->measureTables[0];
  if (table != nullptr) {
    int8_t etat = VerrouilleHandle(table);
    int32_t vue = (*score)->viewKind;
    (*score)->viewKind = 0;
    int32_t c = NbEntreesTableMesures(score);
    int32_t nb = std::min<int32_t>(c, (*score)->measureCount);
    // Summed in 64 bits and clamped on storing, so a very long score cannot overflow a start tick.
    // Lengths 100, 80, 100 give starts 0, 100, 180.
    int64_t somme = 0;
    MesureRecord* m = reinterpret_cast<MesureRecord*>(*table);
    for (int32_t i = 0; i < nb; i++) {
      m[i].tempsDebut = static_cast<int32_t>(
          std::clamp<int64_t>(somme, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()));
      somme += GetDureeEltMesure(&m[i]);
    }
    (*score)->viewKind = vue;
    DeverrouilleHandle(table, etat);
  }
  // An update that was already quiet on entry belongs to a caller and stays quiet.
  if (!etaitSilencieux) EndQuietUpdate();
}

// Entries that the content and the score's lists call for.
int32_t NbMesuresNecessaires(PartitionHandle score) {
  int32_t n = std::max<int32_t>((*score)->measureCount, 0);
  int32_t contenu = 0;
  // The sources give the index of a last measure, hence the + 1; an index of -1 calls for no
  // entry.
  contenu = std::max<int32_t>(contenu, (*score)->barActionLastMeasure + 1);
  contenu = std::max<int32_t>(contenu, Observateurs().derniereMesureListes(score) + 1);
  contenu = std::max<int32_t>(contenu, GetDerniereMesureReglages(score) + 1);
  // The cap applies to what the content asks for, not to measures the score already has.
  return std::max(n, std::min(contenu, kMaxMesures));
}

// Brings the measure table to n entries.
void AjusteTailleTable(PartitionHandle score, int32_t n) {
  int32_t c = NbEntreesTableMesures(score);
  if ((*score)->measureTables[0] == nullptr) {
    (*score)->measureTables[0] = IxelNewHandle(0, FourCC("T110"));
  }
  if (c < n) {
    AjouteMesuresFin(score, static_cast<int16_t>(n - c));
  } else if (c > n && (*score)->measureTables[0] != nullptr) {
    // Entries beyond n are cut off the end; the ones before keep their values.
    IxelSetHandleSize((*score)->measureTables[0], n * static_cast<int32_t>(sizeof(MesureRecord)));
  }
  // The count never exceeds what the table really holds.
  Handle table = (*score)->measureTables[0];
  // Measured again because growing the table may have yielded fewer entries than asked for.
  int32_t tenues = table ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord)) : 0;
  int32_t compte = std::min(n, tenues);
  (*score)->measureTableCount = static_cast<int16_t>(compte);
  // The score's measure count is raised to match the table but not lowered here.
  if ((*score)->measureCount < compte) (*score)->measureCount = static_cast<int16_t>(compte);
}

// The layout table `cible` of the current score becomes a scaled copy of the kind-3 table.
void CopieTablePage(DocumentPartition* doc, PartitionHandle courante, int cible, OSType tag) {
  Handle source = (*courante)->measureTables[3];
  if (source == nullptr) return;
  float echelle = Observateurs().echelleDocument(doc);
  Handle& table = (*courante)->measureTables[cible];
  if (table != nullptr) {
    // An existing table is refilled through its own handle, so pointers to that handle stay valid.
    RecopieHandle(source, table);
  } else {
    Handle copie = IxelHandToHand(source, tag);
    (*courante)->measureTables[cible] = copie;
  }
  if ((*courante)->measureTables[cible] != nullptr) {
    Observateurs().echelonneMiseEnPage(courante, (*courante)->measureTables[cible], echelle);
  }
}

}  // namespace

// Returns the earlier state, which a nested caller needs to know whether to call EndQuietUpdate.
bool BeginQuietUpdate() {
  bool avant = gMajSilencieuse;
  gMajSilencieuse = true;
  return avant;
}
void EndQuietUpdate() { gMajSilencieuse = false; }
bool IsQuietUpdate() { return gMajSilencieuse; }

// Marks work for the whole score, so a tick range is dropped when layout bits are among it. While
// calculations are suspended nothing is marked, and disabled kinds are discarded, not kept for
// later.
void InvalideCalculsPartition(PartitionHandle score, uint16_t bits) {
  if (score == nullptr || *score == nullptr) return;
  PartitionRecord* p = *score;
  p->chordGridUpToDate = 0;  // an edit may change the grid's automatic chords
  if (p->recalcCounter != 0) return;
  const uint16_t pris = bits & ~p->recalcDisabled;
  if (pris & (RecalculHorizontal | RecalculPages)) p->recalcRange = 0;
  p->recalcPending |= pris;
}

namespace {
// recalcRange: no range, an edit's ticks pending, the last layout's ticks (nothing pending),
// or those ticks again for a refresh.
enum : uint8_t { kPlageAucune = 0, kPlageEdition = 1, kPlageFaite = 2, kPlageRafraichie = 3 };
// Number of RafraichissementsLimites objects alive; above zero, a refresh may reuse the ticks of
// the last layout.
int32_t gRafraichissementsLimites = 0;
[[maybe_unused]] const bool kRecalculRafraichissementsLimitesReset =
    RegisterStateReset(StateLayer::kEngine, [] { gRafraichissementsLimites = 0; });
bool PlageEnAttente(const PartitionRecord* p) {
  return p->recalcRange == kPlageEdition || p->recalcRange == kPlageRafraichie;
}
}  // namespace

// Marks work for a span of ticks. With no layout pending the span is taken as is, and with a span
// pending the two merge: 100 to 200 and 500 to 600 give 100 to 600. If the whole score is already
// pending, it stays so, since narrowing would lose work.
void InvalideCalculsTemps(PartitionHandle score, uint16_t bits, int32_t first, int32_t last) {
  if (score == nullptr || *score == nullptr) return;
  PartitionRecord* p = *score;
  p->chordGridUpToDate = 0;
  if (p->recalcCounter != 0) return;
  const uint16_t pris = bits & ~p->recalcDisabled;
  constexpr uint16_t kMise = RecalculHorizontal | RecalculPages;
  if (pris & kMise) {
    first = std::max(first, 0);
    // A reversed span shrinks to its first tick.
    last = std::max(last, first);
    if (!(p->recalcPending & kMise)) {
      p->recalcRange = kPlageEdition;
      p->recalcFirstTime = first;
      p->recalcLastTime = last;
    } else if (PlageEnAttente(p)) {
      p->recalcRange = kPlageEdition;
      p->recalcFirstTime = std::min(p->recalcFirstTime, first);
      p->recalcLastTime = std::max(p->recalcLastTime, last);
    }
  }
  p->recalcPending |= pris;
}

// Photographs the pending work before an edit, for LimiteCalculs to compare with afterwards.
CalculsEnAttente CalculsAvantEdition(PartitionHandle score) {
  CalculsEnAttente r;
  if (score == nullptr || *score == nullptr) return r;
  r.pending = (*score)->recalcPending;
  r.range = PlageEnAttente(*score) ? 1 : 0;
  r.first = (*score)->recalcFirstTime;
  r.last = (*score)->recalcLastTime;
  return r;
}

// Marks the refresh that follows an edit without widening the edit's tick range to the whole
// score. With no usable range it falls back to the whole score.
void InvalideCalculsApresEdition(PartitionHandle score, uint16_t bits) {
  if (score == nullptr || *score == nullptr) return;
  PartitionRecord* p = *score;
  constexpr uint16_t kMise = RecalculHorizontal | RecalculPages;
  if (PlageEnAttente(p) && (p->recalcPending & kMise)) {
    // InvalideCalculsTemps sets the range to an edit's, so the earlier state is kept and put back;
    // a refresh range must not pass for a new edit.
    const uint8_t avant = p->recalcRange;
    InvalideCalculsTemps(score, bits, p->recalcFirstTime, p->recalcLastTime);
    (*score)->recalcRange = avant;
  } else if (gRafraichissementsLimites > 0 && p->recalcRange == kPlageFaite && !(p->recalcPending & kMise) &&
             p->recalcCounter == 0) {
    // Just laid out from an edit: the refresh lays out those ticks again, once.
    InvalideCalculsTemps(score, bits, p->recalcFirstTime, p->recalcLastTime);
    // RecalculePartition turns a refresh range into no range, not into a finished one, so those
    // ticks cannot be reused again and the next refresh covers the whole score.
    if ((*score)->recalcRange == kPlageEdition) (*score)->recalcRange = kPlageRafraichie;
  } else {
    InvalideCalculsPartition(score, bits);
  }
}

namespace {
// Drops a finished range alone; a range still pending is needed by the next layout.
void OublieCalculsFaits(PartitionHandle score) {
  if (score != nullptr && *score != nullptr && (*score)->recalcRange == kPlageFaite) (*score)->recalcRange = kPlageAucune;
}
}  // namespace

// Forgetting the finished range on entry and on exit limits reuse to layouts made during this
// object's life.
RafraichissementsLimites::RafraichissementsLimites(PartitionHandle s) : score(s) {
  OublieCalculsFaits(score);
  ++gRafraichissementsLimites;
}

RafraichissementsLimites::~RafraichissementsLimites() {
  --gRafraichissementsLimites;
  OublieCalculsFaits(score);
}

// Narrows what an edit marked, possibly the whole score, to the ticks it really changed. The state
// taken before the edit is needed to avoid losing older work.
void LimiteCalculs(PartitionHandle score, const CalculsEnAttente& avant, int32_t first, int32_t last) {
  if (score == nullptr || *score == nullptr) return;
  PartitionRecord* p = *score;
  constexpr uint16_t kMise = RecalculHorizontal | RecalculPages;
  if (p->recalcCounter != 0) return;
  // The whole score was already pending before the edit, so no range may replace it.
  if ((avant.pending & kMise) && !avant.range) return;
  // The edit changed the measures' layout there, whether it said so yet or not.
  p->recalcPending |= RecalculHorizontal & ~p->recalcDisabled;
  if (!(p->recalcPending & kMise)) return;
  first = std::max(first, 0);
  last = std::max(last, first);
  // Work pending earlier must still be covered: 0 to 480 before and 1000 to 2000 now give 0 to
  // 2000.
  if (avant.pending & kMise) {
    first = std::min(first, avant.first);
    last = std::max(last, avant.last);
  }
  p->recalcRange = kPlageEdition;
  p->recalcFirstTime = first;
  p->recalcLastTime = last;
}

// Suspensions nest. Marks made meanwhile are not recorded, so whoever changes the layout during
// one must mark the work after ReprendCalculs.
void SuspendCalculs(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  (*score)->recalcCounter++;
}

// Returns the depth left, 0 meaning calculations run again. An extra call leaves the counter at 0.
uint16_t ReprendCalculs(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return 0;
  if ((*score)->recalcCounter > 0) (*score)->recalcCounter--;
  return (*score)->recalcCounter;
}

void SetMasqueRecalculs(PartitionHandle score, uint16_t mask) {
  if (score == nullptr || *score == nullptr) return;
  PartitionRecord* p = *score;
  uint16_t ancien = p->recalcDisabled;
  p->recalcDisabled = mask;
  // Horizontal marks were discarded while that kind was disabled, so lifting the mask marks it
  // again in case one was missed.
  if (p->recalcCounter == 0 && mask == 0 && (ancien & RecalculHorizontal)) {
    p->recalcPending |= RecalculHorizontal;
  }
}

namespace {
// Stays across resets: set only for the length of a play step on its thread.
thread_local bool tRecalculsSuspendus = false;
}  // namespace

// Holds back RecalculePartition on the calling thread alone. The returned value lets the caller
// put the earlier state back.
bool SetRecalculsSuspendusFil(bool on) {
  const bool avant = tRecalculsSuspendus;
  tRecalculsSuspendus = on;
  return avant;
}

// Works in order: measure starts, table size, horizontal layout, then pages and scrolling. Pending
// bits are cleared and the counter raised before the work, so calls and marks made by observers
// during the pass have no effect.
void RecalculePartition(PartitionHandle score, uint16_t mask) {
  if (score == nullptr || *score == nullptr || tRecalculsSuspendus) return;
  uint16_t bits = mask & (*score)->recalcPending;
  if (bits == 0 || (*score)->recalcCounter != 0) return;

  Observateurs().avantRecalcul(score);
  // Held until return, so everything computed in this pass sees the same serial number.
  const ContenuFige fige(score);

  // The ticks the edits changed, when they said; all of them otherwise. They become measures
  // once the start ticks are up to date.
  constexpr int32_t kFin = std::numeric_limits<int32_t>::max();
  const bool plage = PlageEnAttente(*score);
  const int32_t tempsDebut = (*score)->recalcFirstTime, tempsFin = (*score)->recalcLastTime;
  int32_t depuis = 0, jusqua = kFin;
  (*score)->recalcPending &= static_cast<uint16_t>(~mask);
  // The range outlives the pass as finished only if it came from an edit and no layout work
  // remains pending.
  if (!((*score)->recalcPending & (RecalculHorizontal | RecalculPages)))
    (*score)->recalcRange = (*score)->recalcRange == kPlageEdition ? kPlageFaite : kPlageAucune;
  (*score)->recalcCounter++;
  DocumentPartition* doc = (*score)->document;
  // Set when there is no document, which skips the pages and scrolling.
  bool versFin = false;

  if (bits & (RecalculHorizontal | RecalculTemps)) {
    bool graveur = Observateurs().graveurActif(score, nullptr);
    int32_t fin = GetTempsFinPortees(score, 0);
    int32_t n = NbMesuresNecessaires(score);
    // GetMesureAtTemps below looks ticks up by measure start, so the starts come first.
    if (bits & RecalculTemps) PasseDebutsMesures(score);
    const int32_t entreesAvant = NbEntreesTableMesures(score);
    const int32_t mesuresAvant = (*score)->measureCount;
    // Looking slightly before the end keeps content that stops exactly on a bar line from asking
    // for another measure. With measures of 1000 ticks and an end at 2000, tick 1998 lies in
    // measure 1, so two entries are enough.
    int32_t derniere = GetMesureAtTemps(score, fin - 2);
    n = std::max(n, std::min(derniere + 1, kMaxMesures));
    AjusteTailleTable(score, n);
    // An empty table placed the content's end in its first measure: place it again.
    if (entreesAvant == 0 && NbEntreesTableMesures(score) > 0) {
      PasseDebutsMesures(score);
      derniere = GetMesureAtTemps(score, fin - 2);
      n = std::max(n, std::min(derniere + 1, kMaxMesures));
      AjusteTailleTable(score, n);
    }
    // Read back because the table may hold fewer entries than were asked for.
    n = (*score)->measureTableCount;
    if ((*score)->targetsChanged) MarqueMesuresCibles(score);
    // The starts summed above still hold unless the table changed size.
    const bool tableChangee =
        NbEntreesTableMesures(score) != entreesAvant || (*score)->measureCount != mesuresAvant;
    // A table that changed size keeps the measures before an edit that runs to the end.
    if (plage && (!tableChangee || tempsFin == kFin)) {
      // Ticks become measure indexes now that the starts are current. An edit that runs to the end
      // keeps the open limit.
      depuis = GetMesureAtTemps(score, tempsDebut);
      jusqua = tempsFin == kFin ? kFin : std::max(GetMesureAtTemps(score, tempsFin), depuis);
    }
    // The horizontal layout goes on from the first changed measure: the ones before keep theirs.
    const int32_t premiere = std::min(depuis, n);
    if (bits & RecalculHorizontal) {
      // The engraver reads the measure starts and sets the raw widths the layout then uses.
      if (graveur && doc != nullptr) {
        // Measures added or removed make the earlier sums incomplete, and the engraver needs them
        // before spacing.
        if (tableChangee) PasseDebutsMesures(score);
        Observateurs().espacementGraveur(doc);
      }
      const void* format = nullptr;
      if (VuePage(score) && doc != nullptr) format = Observateurs().formatPageDocument(doc);
      Suit(score, premiere, jusqua);
      Observateurs().miseEnPageMesures(score, format, (*score)->measureTables[0], premiere, n,
                                       (*score)->resolutionH, -1);
      Observateurs().metriquesPortees(score);
      // New measure widths change the page breaks, so pages follow even if they were not asked
      // for.
      if (VuePage(score) || graveur) bits |= RecalculPages;
    } else if (tableChangee) {
      // Without a horizontal layout, the starts still have to match the new table size.
      PasseDebutsMesures(score);
    }
    if (doc == nullptr) {
      versFin = true;
    } else if (!VuePage(score)) {
      // In the page views, frames wait for the pagination below.
      Observateurs().cadresPortees(doc);
    }
  } else if (doc == nullptr) {
    versFin = true;
  } else if (plage) {
    // The pages alone, from the ticks the edits gave (the measures' starts are up to date).
    depuis = GetMesureAtTemps(score, tempsDebut);
    jusqua = tempsFin == kFin ? kFin : std::max(GetMesureAtTemps(score, tempsFin), depuis);
  }

  if (!versFin) {
    if ((bits & RecalculPages) && doc->currentScore != nullptr) {
      // Pages belong to the document's current score, which need not be the score being
      // recalculated.
      PartitionHandle courante = doc->currentScore;
      Suit(score, depuis, jusqua);
      Observateurs().paginationMesures(doc, depuis, jusqua);
      int32_t vue = (*courante)->viewKind;
      if (vue == 1) {
        // The copy comes after the pagination and before the page frames, so both steps see the
        // same page layout.
        CopieTablePage(doc, courante, 1, FourCC("Utm2"));
        Observateurs().cadresPages(doc);
        Observateurs().pageVue(doc, 1);
      } else if (vue == 2 || vue == 3) {
        CopieTablePage(doc, courante, 2, FourCC("Utm0"));
        Observateurs().cadresPages(doc);
        Observateurs().pageVue(doc, 0);
      } else {
        Observateurs().cadresPortees(doc);
      }
    }
    // A pass for times alone leaves the scrolling as it is, as does one made while ties are being
    // adjusted.
    if (bits != RecalculTemps && !doc->tiesAdjusting) {
      Observateurs().defilementHorizontal(score);
      Observateurs().defilementVertical(score);
    }
  }

  if ((*score)->recalcCounter > 0) (*score)->recalcCounter--;
}

// The outermost span takes a new serial number, and nested spans of the same score share it. A
// span for another score opened meanwhile keeps a null score, so its destructor does nothing.
ContenuFige::ContenuFige(PartitionHandle s) {
  if (s == nullptr) return;
  if (gEnCours.profondeur == 0) {
    gEnCours.score = s;
    gEnCours.serie = ++gSerieRecalcul;
  } else if (gEnCours.score != s) {
    return;  // another score's span: this one shares nothing
  }
  ++gEnCours.profondeur;
  score = s;
}

ContenuFige::~ContenuFige() {
  // The score is compared again because a reset may have emptied the shared state during the span;
  // the depth must not drop then.
  if (score != nullptr && gEnCours.score == score && --gEnCours.profondeur == 0) gEnCours = EnCours{};
}

// Gives 0 outside a span. Real serial numbers start at 1, so a result stored with a nonzero serial
// holds for as long as the same number comes back.
uint64_t SerieContenuFige(PartitionHandle score) {
  return score != nullptr && score == gEnCours.score ? gEnCours.serie : 0;
}

// One score is tracked at a time: marking another, or the same one again, discards the measures
// recorded so far.
void MarqueSuiviMiseEnPage(PartitionHandle score) { gSuivi = Suivi{score}; }

void OublieSuiviMiseEnPage(PartitionHandle score) {
  if (score != nullptr && score == gSuivi.score) gSuivi = Suivi{};
}

// Reading does not clear the record. If nothing was laid out since the mark, it returns true with
// the first measure above the last; on false the outputs are untouched.
bool LitSuiviMiseEnPage(PartitionHandle score, int32_t* premiere, int32_t* derniere) {
  if (score == nullptr || score != gSuivi.score) return false;
  *premiere = gSuivi.premiere;
  *derniere = gSuivi.derniere;
  return true;
}

// Lays the measures out at another resolution, after keeping the table and pending state in out.
// It ends suspended, so each call needs a RestaureMiseEnPage on the same record to resume
// calculations.
void MesuresAResolution(PartitionHandle score, int16_t resolution, MiseEnPageGardee* out,
                        const std::vector<uint8_t>* tableGardee, int32_t depuis, int32_t jusqua) {
  *out = MiseEnPageGardee{};
  if (score == nullptr || *score == nullptr) return;
  out->score = score;
  out->active = true;
  PartitionRecord* p = *score;
  out->resolution = p->resolutionH;
  const Handle table = p->measureTables[0];
  // The table is kept when it exists, calculations are running and the engraver is not active.
  // Otherwise RestaureMiseEnPage marks a full layout instead.
  out->gardee = p->recalcCounter == 0 && table != nullptr && *table != nullptr &&
                !Observateurs().graveurActif(score, nullptr);
  if (out->gardee) {
    const auto* octets = reinterpret_cast<const uint8_t*>(*table);
    out->table.assign(octets, octets + IxelGetHandleSize(table));
    out->entrees = p->measureTableCount;
    out->pending = p->recalcPending;
    out->range = p->recalcRange;
    out->first = p->recalcFirstTime;
    out->last = p->recalcLastTime;
  }
  p->resolutionH = resolution;
  // The table kept at that resolution is laid out again from `depuis` only.
  if (tableGardee != nullptr && out->gardee && depuis > 0 &&
      static_cast<int32_t>(tableGardee->size()) == IxelGetHandleSize(table)) {
    std::copy(tableGardee->begin(), tableGardee->end(), reinterpret_cast<uint8_t*>(*table));
    // Cleared so that InvalideCalculsTemps starts a fresh range; a whole-score mark left here
    // would override it.
    p->recalcPending = 0;
    p->recalcRange = 0;
    constexpr int32_t kFin = std::numeric_limits<int32_t>::max();
    // The last tick of measure jusqua is the one before the next start: for jusqua 4 and measure 5
    // starting at 5000, it is 4999.
    const int32_t fin = jusqua == kFin ? kFin : GetTempsDebutMesure(score, jusqua + 1) - 1;
    InvalideCalculsTemps(score, RecalculHorizontal | RecalculPages | RecalculTemps, GetTempsDebutMesure(score, depuis),
                         std::max(fin, GetTempsDebutMesure(score, depuis)));
  } else {
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  }
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  // Keeps the borrowed layout from being redone until it is given back.
  SuspendCalculs(score);
}

// Returns true when the kept table was copied back without a new layout. Clearing active first
// makes a second call harmless to the suspension count.
bool RestaureMiseEnPage(MiseEnPageGardee* g) {
  if (g == nullptr || !g->active) return false;
  g->active = false;
  PartitionHandle score = g->score;
  if (score == nullptr || *score == nullptr) return false;
  ReprendCalculs(score);
  (*score)->resolutionH = g->resolution;
  // An outer suspension is still open: the resolution is back, but the table is not.
  if ((*score)->recalcCounter != 0) return false;
  const Handle table = (*score)->measureTables[0];
  // A table that changed its size (measures made for the content) is laid out again.
  if (!g->gardee || table == nullptr || IxelGetHandleSize(table) != static_cast<int32_t>(g->table.size())) {
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    return false;
  }
  std::copy(g->table.begin(), g->table.end(), reinterpret_cast<uint8_t*>(*table));
  PartitionRecord* p = *score;
  p->measureTableCount = g->entrees;
  // Work that was pending before the borrowing is pending again, with its range.
  p->recalcPending = g->pending;
  p->recalcRange = g->range;
  p->recalcFirstTime = g->first;
  p->recalcLastTime = g->last;
  // Staff metrics and frames were last made for the borrowed layout, so they are made again for
  // the restored one.
  Observateurs().metriquesPortees(score);
  if (!VuePage(score) && p->document != nullptr) Observateurs().cadresPortees(p->document);
  return true;
}

// Tries ever costlier ways to get the table of the current view. An existing table is returned as
// is, so a caller that needs it current runs RecalculePartition first. The score keeps the handle,
// and callers must not dispose of it.
Handle GetMiseEnPageVue(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return nullptr;
  int32_t vue = (*score)->viewKind;
  if (vue < 0 || vue > 3) return nullptr;
  if ((*score)->measureTables[vue] != nullptr) return (*score)->measureTables[vue];
  RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  if ((*score)->measureTables[vue] != nullptr) return (*score)->measureTables[vue];
  // Nothing useful was pending, so everything is marked and the layout is forced once.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  if ((*score)->measureTables[vue] != nullptr) return (*score)->measureTables[vue];
  // Last resort for the page view: a copy of the kind-3 table, scaled by the document's factor, or
  // by 1 without a document. It is stored in the score, so later calls find it at once.
  if (vue == 1 && (*score)->measureTables[3] != nullptr) {
    Handle copie = IxelHandToHand((*score)->measureTables[3], FourCC("gtm0"));
    if (copie == nullptr) return nullptr;
    (*score)->measureTables[1] = copie;
    float echelle = (*score)->document ? Observateurs().echelleDocument((*score)->document) : 1.0f;
    Observateurs().echelonneMiseEnPage(score, copie, echelle);
    return copie;
  }
  return nullptr;
}
