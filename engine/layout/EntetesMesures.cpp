/*
 * Measures the room taken by the clef, key and time signatures at the start of a measure, finds
 * which of them lies under an x, and refits a time signature to a duration. The three per-measure
 * width functions choose flags and key records for each staff, hand them to LargeurEnteteReglage
 * and keep the largest result. Text is measured with the music font set in the current port, so
 * the port's font and size are saved first and put back before returning. The spacings, the
 * measured clef width and the memo of header widths are file-level state shared by these
 * functions.
 */
#include "engine/layout/EntetesMesures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/chords/NotesAccords.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct ReglagesEntetes {
  // The values follow the field order of EspacementsEntete: 4 for the clef gap and for the leads
  // and tails of key and time, 1 between two key signs, 2 for cancellations.
  EspacementsEntete espacements = {4, 4, 4, 4, 4, 1, 2};
};
ReglagesEntetes gReglagesEntetes;
void ResetReglagesEntetes() { gReglagesEntetes = ReglagesEntetes{}; }
// The constant exists so that the registration runs during static initialization; its value is not
// read.
[[maybe_unused]] const bool kReglagesEntetesReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesEntetes);

// Width of the music font's clef character, measured again only when the
// staff height, the font, its size or the resolution changes.
struct CacheClef {
  int16_t largeur;
  int16_t hauteur;
  int16_t police;
  int16_t taille;
  int32_t resolution;
};
// The width of 0 makes the first call to LargeurClef measure, whatever the other keys hold.
CacheClef gCacheClef = {0, -1, -1, -1, -1};

constexpr int16_t kCaractereClef = 38;

struct Police {
  int16_t font;
  int16_t size;
};

// Music font at the staff height; the previous font comes back.
Police PoliceMusique(int16_t taille) {
  // Must be read before TextFontMusique changes the port. The caller keeps the result and passes
  // it to RetablitPolice on its way out; the text face is not part of it.
  Police p{GetPortTextFont(), GetPortTextSize()};
  TextFontMusique();
  TextSize(taille);
  return p;
}

void RetablitPolice(const Police& p) {
  TextFont(p.font);
  TextSize(p.size);
}

// Expects the music font to be set already: the character is measured in whatever font the port
// holds. That is why the port's font and size are part of the cache key, next to the height and
// the zoom.
int16_t LargeurClef(int16_t hauteur) {
  int16_t police = GetPortTextFont();
  int16_t taille = GetPortTextSize();
  int32_t resolution = GetZoomResolution();
  // A width of 0 (nothing to measure with, no port) is measured again next time.
  if (gCacheClef.largeur == 0 || gCacheClef.hauteur != hauteur || gCacheClef.police != police ||
      gCacheClef.taille != taille || gCacheClef.resolution != resolution) {
    gCacheClef = {CharWidth(kCaractereClef), hauteur, police, taille, resolution};
  }
  return gCacheClef.largeur;
}

// A null key has no signs, so the callers can count without testing for null; d must stay within
// the seven degrees.
bool ASigne(const ArmureRecord* k, int d) { return k != nullptr && k->degres[d] != 0; }

int32_t NbSignes(const ArmureRecord* k) {
  int32_t n = 0;
  for (int d = 0; d < 7; d++) n += ASigne(k, d) ? 1 : 0;
  return n;
}

// Signs drawn for a key after `previous`, and whether cancellations are drawn.
int32_t SignesArmure(const ArmureRecord* key, const ArmureRecord* previous, bool* annule) {
  *annule = false;
  // With nothing to compare against, the key's own signs are counted and no cancellation is
  // reported; a null key gives 0.
  if (previous == nullptr || key == nullptr) return NbSignes(key);
  int32_t n = 0;
  // One place for each degree signed in either key. With degrees 0, 1 and 2 signed before and just
  // 0 now, n is 3 and annule is true, because 1 and 2 lose their sign.
  if (key->relativeDisplay == 1) {
    for (int d = 0; d < 7; d++) {
      if (ASigne(key, d) || ASigne(previous, d)) n++;
      if (ASigne(previous, d) && !ASigne(key, d)) *annule = true;
    }
    return n;
  }
  // The previous signs are all counted, then the new ones that differ from them. With degrees 0
  // and 1 signed before, 0 unchanged and 2 new, n is 2 + 1 = 3, and annule is true because degree
  // 1 changes.
  if (key->relativeDisplay == 2) {
    for (int d = 0; d < 7; d++) {
      if (ASigne(previous, d)) n++;
      if (ASigne(key, d) && key->degres[d] != previous->degres[d]) n++;
      if (ASigne(previous, d) && key->degres[d] != previous->degres[d]) *annule = true;
    }
    return n;
  }
  return NbSignes(key);
}

// Needs the music font set by the caller. The wider of the two texts counts, not their sum.
int32_t LargeurTexteChiffrage(const SignatureMesure* s) {
  char num[32], den[32];
  TexteChiffrage(s, num, den, sizeof num);
  int32_t a = TextWidth(num, 0, static_cast<int16_t>(std::strlen(num)));
  int32_t b = TextWidth(den, 0, static_cast<int16_t>(std::strlen(den)));
  return std::max(a, b);
}

// The staff's settings entries.
struct Reglages {
  const PorteeDescription* e;
  int32_t n;
};

Reglages LitReglages(PorteeHandle staff) {
  Handle h = (*staff)->settings;
  if (h == nullptr) return {nullptr, 0};
  // The count is held to the whole records that fit in the handle, so a larger settingsCount
  // cannot lead past its end. The returned pointer goes straight into the handle's block and must
  // not be kept across a call that can move it.
  int32_t tenues = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PorteeDescription));
  return {reinterpret_cast<const PorteeDescription*>(*h), std::min<int32_t>((*staff)->settingsCount, tenues)};
}

ArmureRecord ArmureA(PorteeHandle staff, int32_t m) {
  // Zeroed first, so a lookup that writes nothing leaves a key without signs.
  ArmureRecord k{};
  GetArmurePortee(staff, static_cast<int16_t>(m), &k);
  return k;
}

bool Mesurable(PorteeHandle staff) {
  return (*staff)->origin == 0 && (*staff)->kind != TypePorteeTempo;
}

bool HorsEntete(PorteeHandle staff) {
  int32_t k = (*staff)->kind;
  return k == TypePorteeBatterie || k == TypePorteePianoRoll;
}

template <typename F>
int32_t PlusLarge(PartitionHandle score, F largeur) {
  // Starting from 0 makes 0 the answer for a score without staves, and lets largeur return 0 to
  // leave a staff out. The handle is dereferenced again on each pass, so no pointer into the score
  // is held across the call.
  int32_t w = 0;
  for (int32_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr) w = std::max(w, largeur(staff));
  }
  return w;
}

// The header of a fretted tab on a tablature staff without its notes, which stands where the
// clef would: the letters T, A, B, the open strings' names, then 6 units before the time
// signature (view units); 0 for any other staff.
int32_t LargeurEnteteTab(PorteeHandle staff) {
  if ((*staff)->kind != TypePorteeTablature) return 0;
  TablatureRecord** r = GetPartStaffRecord(staff);
  const DonneesFrettees* d = r != nullptr && *r != nullptr ? DonneesFretteesPartie(*r) : nullptr;
  if (d == nullptr || ((*r)->flags & DrapeauTablatureNotation) != 0) return 0;
  // Bounds the loop over d->strings further down, whatever stringCount holds.
  int32_t lignes = std::clamp<int32_t>((*r)->stringCount, 0, kCordesFretteesMax);
  if ((*r)->notationKind == 1) lignes = std::min(lignes, 6);
  // A single line also rules out the TAB letters, which need more than one.
  if ((*r)->notationKind == 4) lignes = 1;
  // The face is saved as well, because SetTextFontSizeFace changes all three. LargeurEnteteReglage
  // goes on to measure the time signature after this call and needs its music font back.
  const int16_t font = GetPortTextFont(), size = GetPortTextSize(), face = GetPortTextFace();
  float w = 0;
  if (d->showTAB != 0 && lignes > 1) {
    const StyleTexte& st = (*r)->styles[0];
    SetTextFontSizeFace(nullptr, st.font, static_cast<int16_t>(DocToScreen(d->textSize > 0 ? d->textSize : 12)), 1);
    // One letter is measured, so the three letters count as a single column.
    w += static_cast<float>(DocToScreen(4) + TextWidth("T", 0, 1));
  }
  if (d->showTuningNames != 0) {
    const StyleTexte& st = (*r)->styles[2];
    SetTextFontSizeFace(nullptr, st.font, static_cast<int16_t>(DocToScreen(std::max<int16_t>(st.size, 6))), st.face);
    // The names share a column as wide as the widest of them, for example 14 for names of 9, 14
    // and 11.
    float large = 0;
    for (int32_t k = 0; k < lignes; ++k) {
      char nom[32];
      NomDeNoteUTF8(d->strings[k].pitch, 2, -1, nom);
      large = std::max(large, IxelUTF8StringWidth(nom));
    }
    w += static_cast<float>(DocToScreen(8)) + large;
  }
  TextFont(font);
  TextSize(size);
  TextFace(face);
  // The widths are summed as floats and cut to an integer once, here, so fractions are not lost at
  // each step.
  return static_cast<int32_t>(w) + DocToScreen(8 + 6);
}

struct Zone {
  int16_t zone;
  int16_t index;  // entry starting at the measure, -1 none
};

// Walks the signs from the measure's start in the order clef, key, time signature, with cur as the
// left edge of the next one. Each area is half open: if the clef runs from 100 to 130, x 129 is on
// the clef and x 130 belongs to what follows. An x past the last sign leaves ZoneEnteteAucune.
Zone ChercheZone(PorteeHandle staff, int32_t x) {
  Zone z{ZoneEnteteAucune, -1};
  if (staff == nullptr || (*staff)->score == nullptr) return z;
  PartitionHandle score = (*staff)->score;
  // An x before the first measure is looked up in measure 0.
  int32_t m = std::max<int32_t>(PixelToBarIndex(score, x), 0);
  int32_t debut = BarStartX(score, m);
  int32_t flags = GetFlagsPortee(staff, m);
  // The staff size the header is drawn at, not its band's height.
  int32_t h = PointsToViewUnits(score, TailleDiviseurPortee(staff));
  Police avant = PoliceMusique(static_cast<int16_t>(h));
  z.index = GetIndexReglagePorteeMesure(staff, static_cast<int16_t>(m));
  int32_t cur = debut;
  // Without an entry starting here the clef and key areas are skipped, and the time signature is
  // tested right from the measure's start.
  if (z.index >= 0) {
    if (flags & ReglageClef) {
      int32_t fin = cur + CharWidth(kCaractereClef) +
                    PointsToViewUnits(score, gReglagesEntetes.espacements.clefGap) +
                    PointsToViewUnits(score, gReglagesEntetes.espacements.keyLead);
      if (x >= cur && x < fin) z.zone = ZoneEnteteClef;
      cur = fin;
    }
    if (flags & ReglageArmure) {
      ArmureRecord k = ArmureA(staff, m);
      int32_t n = NbSignes(&k);
      if (k.relativeDisplay == 0) n *= 2;
      // A key without signs has no area and does not move cur.
      if (n > 0) {
        int32_t fin =
            cur + PointsToViewUnits(score, gReglagesEntetes.espacements.keyLead) + n * (h / 12) +
            (n - 1) * PointsToViewUnits(score, gReglagesEntetes.espacements.accidentalGap) +
            PointsToViewUnits(score, gReglagesEntetes.espacements.keyTail);
        if (x >= cur && x < fin) z.zone = ZoneEnteteArmure;
        cur = fin;
      }
    }
  }
  if (flags & ReglageSignature) {
    SignatureMesure s;
    GetSignatureMesure(score, m, &s);
    int32_t fin = cur + LargeurTexteChiffrage(&s) +
                  PointsToViewUnits(score, gReglagesEntetes.espacements.timeTail);
    if (x >= cur && x < fin) z.zone = ZoneEnteteChiffrage;
  }
  // The one exit after the font change; the early return above comes before it.
  RetablitPolice(avant);
  return z;
}

}  // namespace

void GetEspacementsEntete(EspacementsEntete* out) {
  // A null pointer is ignored here and in the setter.
  if (out != nullptr) *out = gReglagesEntetes.espacements;
}

void SetEspacementsEntete(const EspacementsEntete* in) {
  if (in != nullptr) gReglagesEntetes.espacements = *in;
}

void ResetLargeurClef() { gCacheClef = {0, -1, -1, -1, -1}; }

// Adds the clef, key and time parts that flags asks for. A null previous means there is no earlier
// key to cancel, and a null staff gives 0.
int32_t LargeurEnteteReglage(PorteeHandle staff, const ArmureRecord* key,
                             const ArmureRecord* previous, int32_t flags,
                             const SignatureMesure* signature) {
  if (staff == nullptr) return 0;
  // The staff size the clef, key and time signature are drawn at: a band grown for lyrics,
  // diagrams or a tablature draws them no larger.
  int16_t hauteur = TailleDiviseurPortee(staff);
  // hauteur stays in points as a key of the clef cache; h is the same size in view units, used for
  // the font and the key signs.
  int32_t h = DocToScreen(hauteur);
  Police avant = PoliceMusique(static_cast<int16_t>(h));
  int32_t w = 0;
  if (flags & ReglageClef) {
    const int32_t clef = LargeurClef(hauteur) - DocToScreen(3) + DocToScreen(gReglagesEntetes.espacements.clefGap);
    // The letters and string names of a tablature stand in the clef's place, so the larger of the
    // two widths is taken rather than their sum.
    w += std::max(clef, LargeurEnteteTab(staff));
  }
  if (flags & ReglageArmure) {
    bool annule = false;
    int32_t n = SignesArmure(key, previous, &annule);
    if (n == 0) {
      // A key that draws nothing still takes one unit.
      w += DocToScreen(1);
    } else {
      // With h 48, n 3 and no cancellation, the signs take 3 * 4 = 12 units and the gaps between
      // them count twice; lead, tail and one more unit are added.
      w += DocToScreen(gReglagesEntetes.espacements.keyLead) + n * (h / 12) +
           (n - 1) * DocToScreen(gReglagesEntetes.espacements.accidentalGap) +
           (annule ? DocToScreen(gReglagesEntetes.espacements.naturalGap) : 0) +
           DocToScreen(gReglagesEntetes.espacements.keyTail) + DocToScreen(1);
    }
  }
  // Without a signature the time part is left out even when its flag is set.
  if ((flags & ReglageSignature) && signature != nullptr) {
    w += DocToScreen(gReglagesEntetes.espacements.timeLead) + LargeurTexteChiffrage(signature) +
         DocToScreen(gReglagesEntetes.espacements.timeTail);
  }
  RetablitPolice(avant);
  return w;
}

namespace {

// The header widths found in the span of unchanged content running: the page-count search's
// layouts ask again for the same measures at the same resolution.
struct MemoEntetes {
  PartitionHandle score = nullptr;
  // 0 is not a usable series: LargeurEnteteMesure goes around the memo for it, so a fresh memo
  // cannot match a request.
  uint64_t serie = 0;
  int16_t resolution = 0;
  int16_t vue = 0;
  std::vector<int32_t> largeurs;  // -1: not asked yet
};
MemoEntetes gMemoEntetes;
void ResetMemoEntetes() { gMemoEntetes = MemoEntetes{}; }
[[maybe_unused]] const bool kMemoEntetesReset = RegisterStateReset(StateLayer::kEngine, ResetMemoEntetes);

// Declared here because LargeurEnteteMesure stands before the definition.
int32_t CalculeLargeurEnteteMesure(PartitionHandle score, int16_t m);

}  // namespace

int32_t LargeurEnteteMesure(PartitionHandle score, int16_t m) {
  if (score == nullptr) return 0;
  GetMiseEnPageVue(score);
  const uint64_t serie = SerieContenuFige(score);
  // Outside a span of unchanged content nothing may be kept, and a negative m cannot index the
  // memo; both are computed directly.
  if (serie == 0 || m < 0) return CalculeLargeurEnteteMesure(score, m);
  MemoEntetes& memo = gMemoEntetes;
  // A change in any of these four drops all the widths held, since they were measured for the
  // former ones.
  if (memo.score != score || memo.serie != serie || memo.resolution != (*score)->resolutionH ||
      memo.vue != (*score)->viewKind) {
    memo.score = score;
    memo.serie = serie;
    memo.resolution = (*score)->resolutionH;
    memo.vue = (*score)->viewKind;
    memo.largeurs.clear();
  }
  // Grows up to m and marks the new entries as not asked. Asking for measure 5 first makes six
  // entries, of which 0 to 4 stay at -1.
  if (static_cast<size_t>(m) >= memo.largeurs.size()) memo.largeurs.resize(static_cast<size_t>(m) + 1, -1);
  int32_t& l = memo.largeurs[static_cast<size_t>(m)];
  // l refers into the vector, so the computation must not come back to this function, where the
  // vector could grow or be cleared.
  if (l < 0) l = CalculeLargeurEnteteMesure(score, m);
  return l;
}

namespace {

int32_t CalculeLargeurEnteteMesure(PartitionHandle score, int16_t m) {
  SignatureMesure s;
  GetSignatureMesure(score, m, &s);
  return PlusLarge(score, [&](PorteeHandle staff) -> int32_t {
    if (!(*staff)->shown || HorsEntete(staff) || !IsPorteeVisibleDansVue(score, staff)) return 0;
    if (!Mesurable(staff)) return 0;
    // Just the time signature bit is taken from the staff's flags. The clef and key bits are set
    // below according to what GetReglagesAtMesure reports as found.
    int32_t flags = GetFlagsPortee(staff, m) & ReglageSignature;
    ArmureRecord cle{};
    ArmureRecord precedente{};
    ClefRecord clef{};
    Boolean cleTrouvee = false, clefTrouvee = false;
    GetReglagesAtMesure(staff, m, &cle, &precedente, &cleTrouvee, &clef, &clefTrouvee);
    if (clefTrouvee) flags |= ReglageClef;
    if (cleTrouvee) flags |= ReglageArmure;
    return LargeurEnteteReglage(staff, &cle, cleTrouvee ? &precedente : nullptr, flags, &s);
  });
}

}  // namespace

int32_t LargeurEnteteParametreMesure(PartitionHandle score, int16_t m) {
  // Measure 0 has no measure before it, and the key at m - 1 is needed below.
  if (score == nullptr || m <= 0) return 0;
  SignatureMesure s;
  GetSignatureMesure(score, m, &s);
  return PlusLarge(score, [&](PorteeHandle staff) -> int32_t {
    // The shown flag and the view are not tested here, so hidden staves count too.
    if (HorsEntete(staff) || !Mesurable(staff)) return 0;
    int32_t flags = GetParamReglageMesure(staff, m);
    if (flags == 0) return 0;
    ArmureRecord cle = ArmureA(staff, m);
    ArmureRecord precedente = ArmureA(staff, m - 1);
    return LargeurEnteteReglage(staff, &cle, &precedente, flags, &s);
  });
}

int32_t LargeurChangementsMesure(PartitionHandle score, const void* view, int16_t m) {
  if (score == nullptr) return 0;
  int32_t vue = (*score)->viewKind;
  // viewKind is checked before it indexes the tables; with another value the table is null and the
  // stored entries are used.
  Handle table = vue >= 0 && vue <= 3 ? (*score)->measureTables[vue] : nullptr;
  if (table != nullptr && m >= 0 && m < NbEntreesTableMesures(score) &&
      reinterpret_cast<const MesureRecord*>(*table)[m].regleZoneDebut != 0) {
    // A measure whose record has regleZoneDebut set takes the header of the settings in effect
    // there, not just the changes stored at it.
    return LargeurEnteteMesure(score, m);
  }
  SignatureMesure s;
  GetSignatureMesure(score, m, &s);
  return PlusLarge(score, [&](PorteeHandle staff) -> int32_t {
    if (!(*staff)->shown) return 0;
    // view is tested for null and otherwise not read; the visibility test goes by the score.
    if (view != nullptr && !IsPorteeVisibleDansVue(score, staff)) return 0;
    if (HorsEntete(staff) || !Mesurable(staff)) return 0;
    Reglages r = LitReglages(staff);
    int32_t i = GetIndexReglagePorteeMesure(staff, m);
    if (i < 0 || r.e[i].flags == 0) return 0;
    ArmureRecord cle = r.e[i].key;
    // The first entry has nothing before it, so null is passed on below and its key is counted
    // without cancellations.
    ArmureRecord precedente = i > 0 ? r.e[i - 1].key : ArmureRecord{};
    return LargeurEnteteReglage(staff, &cle, i > 0 ? &precedente : nullptr, r.e[i].flags, &s);
  });
}

// The document is not used: the staff leads to its score, and the answer depends on x alone.
int16_t ZoneEnteteAtPoint(DocumentPartition*, PorteeHandle staff, int32_t x) {
  return ChercheZone(staff, x).zone;
}

bool EstSurClefEntete(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  return ZoneEnteteAtPoint(doc, staff, x) == ZoneEnteteClef;
}

bool EstSurArmureEntete(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  return ZoneEnteteAtPoint(doc, staff, x) == ZoneEnteteArmure;
}

bool EstSurChiffrageEntete(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  return ZoneEnteteAtPoint(doc, staff, x) == ZoneEnteteChiffrage;
}

int16_t GetIndexReglageArmureAtPoint(DocumentPartition*, PorteeHandle staff, int32_t x) {
  Zone z = ChercheZone(staff, x);
  // A key zone is found only when an entry starts at the measure, so -1 cannot be mistaken for a
  // hit on the key.
  return z.zone == ZoneEnteteArmure ? z.index : -1;
}

// Looks for a beat unit that divides the duration, starting from the present denominator, then
// carries the beam groups over to the new beats. The signature is written at the very end, so a
// return of 0 leaves it as it was.
int16_t SignatureDepuisDuree(SignatureMesure* signature, int32_t duree, int32_t debut) {
  if (signature == nullptr || duree <= 0) return 0;
  int32_t c = signature->ActualTimeSignatureDenominator;
  if (c <= 0) c = 1;
  int32_t unite = kTicksRonde / c;
  // Halves the unit until it divides the duration. From a denominator of 4 and a duration of three
  // eighths, the quarter does not fit, c becomes 8 and the numerator will be 3.
  while ((unite == 0 || duree % unite != 0) && kTicksRonde % c == 0 && c < 64) {
    c *= 2;
    unite = kTicksRonde / c;
  }
  if (unite == 0 || duree % unite != 0) {
    // Tried from the longest unit down, so the first that fits gives the smallest denominator. For
    // 60480 ticks the first three leave a remainder and 20160 goes in 3 times, which gives 3 over
    // 8.
    static const int32_t unites[7] = {161280, 80640, 40320, 20160, 10080, 5040, 2520};
    static const int32_t denominateurs[7] = {1, 2, 4, 8, 16, 32, 64};
    int k = 0;
    while (k < 7 && duree % unites[k] != 0) k++;
    if (k == 7) return 0;
    unite = unites[k];
    c = denominateurs[k];
  }
  int32_t numerateur = duree / unite;
  // The numerator is stored in 16 bits.
  if (numerateur > INT16_MAX) return 0;
  // Beat group at a tick in the signature as it was: mask bits among the beats started by then.
  int32_t ancienneUnite = signature->ActualTimeSignatureDenominator > 0
                              ? kTicksRonde / signature->ActualTimeSignatureDenominator
                              : kTicksRonde;
  // A denominator larger than kTicksRonde would give a unit of 0 and a division by zero in groupe.
  if (ancienneUnite <= 0) ancienneUnite = kTicksRonde;
  // Eight words of 16 bits hold one bit for each of 128 beats, hence the 128 in both loops below.
  uint16_t ancien[8];
  std::memcpy(ancien, signature->BeamMask, sizeof ancien);
  auto groupe = [&](int64_t t) {
    int64_t commences = (t - debut) / ancienneUnite + 1;
    int32_t g = 0;
    for (int64_t j = 0; j < std::min<int64_t>(commences, 128); j++) {
      if (ancien[j / 16] & (1u << (j % 16))) g++;
    }
    return g;
  };
  uint16_t masque[8] = {};
  for (int32_t i = 0; i < std::min<int32_t>(numerateur, 128); i++) {
    int64_t a = static_cast<int64_t>(debut) + static_cast<int64_t>(i) * unite;
    // A new beat gets its bit when the group number changes between its start and its end, so the
    // bit falls on the last new beat before a marked old one. Quarter beats with bits 0, 1 and 2,
    // refitted to five eighths, give bits 1 and 3.
    if (groupe(a) != groupe(a + unite)) masque[i / 16] = static_cast<uint16_t>(masque[i / 16] | (1u << (i % 16)));
  }
  signature->ActualTimeSignatureDenominator = static_cast<int16_t>(c);
  std::memcpy(signature->BeamMask, masque, sizeof masque);
  signature->ActualTimeSignatureNumerator = static_cast<int16_t>(numerateur);
  return 1;
}
