/*
 * Keeps a score's staff groups as records packed in one resizable block, and derives sign widths,
 * bar-line joins and brace queries from them. Group ends are plain indices into the score's staff
 * list, so the functions for a removed, inserted or moved staff must renumber them in step with
 * that list, and a purge then drops ranges that have become too short. Joins are first chosen as
 * codes: CalculeLiensGroupePortee turns them into y values stored in the staff, while
 * LiensLignesSysteme leaves them as codes, one set per line of a page system. Appending or
 * removing a group resizes the block and makes earlier pointers into it stale.
 */
#include "engine/layout/GroupesPortees.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/layout/Vues.h"
#include "engine/score/Groupes.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// Without a staff array the count is 0, so a range check against it also guards the indexing of
// staves.
int16_t NbPortees(PartitionHandle score) {
  return (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

// A null score counts as having no groups, which lets the loops below run without their own null
// test.
int16_t Nb(PartitionHandle score) {
  return score != nullptr ? NbGroupesPortees((*score)->staffGroups) : 0;
}

// The groups of the score; valid until the block changes size.
GroupePortees* Groupes(PartitionHandle score) {
  // Two dereferences go through the score and then the block's handle; the block must exist, so
  // callers check Nb first.
  return reinterpret_cast<GroupePortees*>(*(*score)->staffGroups);
}

// First staff of the multi-staff group of staff n, n itself when out of the list.
int16_t Tete(PartitionHandle score, int16_t n) {
  // An index outside the list comes back unchanged instead of reaching GetIndexTeteGroupe.
  if (n < 0 || n >= NbPortees(score)) return n;
  return GetIndexTeteGroupe(score, n);
}

// Both ends are inclusive, and a range whose begin lies after its end contains no staff.
bool Contient(const GroupePortees& g, int16_t k) { return g.StaffBegin <= k && k <= g.StaffEnd; }

// The score and index of a listed staff; false otherwise.
bool PorteeListee(PorteeHandle staff, PartitionHandle* score, int16_t* k) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle s = (*staff)->score;
  int16_t i = (*staff)->index;
  // The index stored in the staff is believed only if the list holds this very handle at that
  // place. The outputs are written on success alone, so callers must not read them after false.
  if (i < 0 || i >= NbPortees(s) || (*s)->staves[i] != staff) return false;
  *score = s;
  *k = i;
  return true;
}

// Need of a group's sign beside its staves.
int16_t Besoin(const GroupePortees& g) {
  // A brace takes 12 beyond the offset and the other signs 6: with an offset of 2, that makes 14
  // or 8.
  return static_cast<int16_t>(g.HorizontalOffset + (g.Symbol == SigneAccolade ? 12 : 6));
}

// The first two tests find an end of c..d inside the group; the third is needed when the group
// lies strictly within, as 3..4 does in 2..5.
bool Recouvre(const GroupePortees& g, int16_t c, int16_t d) {
  return Contient(g, c) || Contient(g, d) || (c <= g.StaffBegin && g.StaffEnd <= d);
}

// Whether two or more of the group's staves are lines of the system.
bool PlusieursDansSysteme(const GroupePortees& g, const int16_t* lines, int16_t count) {
  int16_t w = -1;
  int16_t f = -1;
  bool finTrouvee = false;
  for (int16_t i = 0; i < count; ++i) {
    const int16_t s = lines[i];
    if (f < 0 && Contient(g, s)) f = s;
    if (finTrouvee) continue;
    if (s == g.StaffEnd) {
      w = s;
      finTrouvee = true;
    } else if (g.StaffBegin <= s && s < g.StaffEnd) {
      w = s;
    }
  }
  return f >= 0 && f < w;
}

bool RectVide(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

// New index of staff x when one staff moves: x closes the gap left at from, then makes room at to,
// which is an index in the final list. Moving 1 to 3 sends 2 to 1, 3 to 2, and leaves 4 at 4.
int16_t MapDeplacement(int16_t x, int16_t from, int16_t to) {
  if (x == from) return to;
  int16_t y = from < x ? static_cast<int16_t>(x - 1) : x;
  return y >= to ? static_cast<int16_t>(y + 1) : y;
}

}  // namespace

int16_t NbGroupesPortees(Handle block) {
  if (block == nullptr) return 0;
  return static_cast<int16_t>(IxelGetHandleSize(block) / static_cast<int32_t>(sizeof(GroupePortees)));
}

GroupePortees* GetGroupePortees(PartitionHandle score, int16_t i) {
  if (i < 0 || i >= Nb(score)) return nullptr;
  return &Groupes(score)[i];
}

int16_t AjouteGroupePortees(PartitionHandle score, int32_t symbol, int32_t joinMode, int16_t first,
                            int16_t last, int16_t horizontalOffset, const char* title,
                            const char* shortTitle) {
  if (score == nullptr) return -1;
  // Fields not set below stay zero, including AllowOnSingleStaff, so a group appended over one
  // staff goes at the next SupprimeGroupesInvalides.
  GroupePortees g{};
  g.Symbol = symbol;
  g.JoinMode = joinMode;
  g.StaffBegin = first;
  g.StaffEnd = last;
  g.HorizontalOffset = horizontalOffset;
  if (title != nullptr) StrCopyN(g.Title, title, sizeof g.Title);
  if (shortTitle != nullptr) StrCopyN(g.ShortTitle, shortTitle, sizeof g.ShortTitle);
  GetStylePref(2, &g.TitleStyle);
  g.ShortTitleStyle = g.TitleStyle;
  // The count before the append is the index of the new record.
  const int16_t n = Nb(score);
  if ((*score)->staffGroups == nullptr) {
    Handle h = IxelNewHandleClear(0, FourCC("grou"));
    if (h == nullptr) return -1;
    (*score)->staffGroups = h;
  }
  // If this fails after the block was just created, the empty block stays in the score and still
  // counts as no groups.
  if (IxelPtrAndHand(&g, (*score)->staffGroups, static_cast<int32_t>(sizeof g)) != 0) return -1;
  return n;
}

int16_t AjouteGroupePorteesSansTitre(PartitionHandle score, int32_t symbol, int32_t joinMode,
                                     int16_t first, int16_t last, int16_t horizontalOffset) {
  return AjouteGroupePortees(score, symbol, joinMode, first, last, horizontalOffset, nullptr, nullptr);
}

void SupprimeGroupePortees(PartitionHandle score, int16_t index) {
  const int16_t n = Nb(score);
  if (n == 0) return;
  if (index < 0) return;
  if (index >= n) index = static_cast<int16_t>(n - 1);
  GroupePortees* g = Groupes(score);
  // The records after the removed one slide down over it, so the ranges overlap and memmove is
  // required. With 4 groups and index 1, two records move; for the last group none do. The block
  // shrinks only afterwards, or the last record would be cut off before it was moved.
  std::memmove(&g[index], &g[index + 1], sizeof(GroupePortees) * static_cast<size_t>(n - index - 1));
  IxelSetHandleSize((*score)->staffGroups, static_cast<int32_t>(sizeof(GroupePortees)) * (n - 1));
}

void LibereGroupesPortees(PartitionHandle score) {
  if (score != nullptr) (*score)->staffGroups = IxelDisposeHandle((*score)->staffGroups);
}

bool DupliqueGroupesPortees(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  // A source without a block is a success and leaves dst's field as it was.
  if ((*src)->staffGroups == nullptr) return true;
  Handle h = IxelHandToHand((*src)->staffGroups, FourCC("dPG1"));
  if (h == nullptr) return false;
  (*dst)->staffGroups = h;
  return true;
}

void SupprimeGroupesInvalides(PartitionHandle score) {
  // Runs from the end because a removal shifts the later records down, and those have already been
  // checked.
  for (int16_t i = static_cast<int16_t>(Nb(score) - 1); i >= 0; --i) {
    const GroupePortees& g = Groupes(score)[i];
    if (!g.AllowOnSingleStaff && g.StaffBegin >= g.StaffEnd) SupprimeGroupePortees(score, i);
  }
}

void GroupesPorteeSupprimee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int16_t s = (*staff)->index;
  for (int16_t i = 0; i < Nb(score); ++i) {
    GroupePortees& g = Groupes(score)[i];
    // Removing staff 1 turns group 2..4 into 1..3. Removing staff 2 gives 2..3, since the next
    // staff slides into the begin's place and the begin must not move.
    if (s < g.StaffBegin) g.StaffBegin = static_cast<int16_t>(std::max(g.StaffBegin - 1, 0));
    if (g.StaffEnd >= s) --g.StaffEnd;
  }
  SupprimeGroupesInvalides(score);
  // The views are told only if the staff is still found in the list, so call this before taking it
  // out.
  const int16_t index = GetIndexPortee(score, staff);
  if (index >= 0) VuesPorteeSupprimee((*score)->document, index);
}

void GroupesPorteeInseree(PartitionHandle score, int16_t index) {
  for (int16_t i = 0; i < Nb(score); ++i) {
    GroupePortees& g = Groupes(score)[i];
    // For group 2..4, inserting at 2 gives 3..5 with the new staff outside, inserting at 3 gives
    // 2..5 with it inside, and inserting at 5 changes nothing.
    if (g.StaffBegin >= index) ++g.StaffBegin;
    if (g.StaffEnd >= index) ++g.StaffEnd;
  }
  if (score != nullptr && *score != nullptr) VuesPorteeInseree((*score)->document, index);
}

void GroupesPorteeDeplacee(PartitionHandle score, int16_t oldIndex, int16_t newIndex) {
  for (int16_t i = 0; i < Nb(score); ++i) {
    GroupePortees& g = Groupes(score)[i];
    g.StaffBegin = MapDeplacement(g.StaffBegin, oldIndex, newIndex);
    g.StaffEnd = MapDeplacement(g.StaffEnd, oldIndex, newIndex);
  }
  if (score != nullptr && *score != nullptr) VuesPorteeDeplacee((*score)->document, oldIndex, newIndex);
  SupprimeGroupesInvalides(score);
}

void MajGroupesPortees(PartitionHandle score) {
  for (int16_t i = 0; i < Nb(score); ++i) {
    GroupePortees& g = Groupes(score)[i];
    // A group lying wholly inside one multi-staff group ends up with both ends on the same head:
    // with staves 3 and 4 joined, 3..4 becomes 3..3, which the purge below drops unless a single
    // staff is allowed.
    g.StaffBegin = Tete(score, g.StaffBegin);
    g.StaffEnd = Tete(score, g.StaffEnd);
  }
  SupprimeGroupesInvalides(score);
}

void AjusteFinGroupesDegroupement(PartitionHandle score, int16_t head) {
  if (Nb(score) == 0 || head < 0 || head >= NbPortees(score)) return;
  // Read while the staves are still joined. If head 3 leads staves 3..5, a group 1..3 becomes
  // 1..5; without this, staves 4 and 5 would fall out of the group after the split.
  const int16_t fin = GetIndexFinGroupe(score, head);
  for (int16_t i = 0; i < Nb(score); ++i) {
    GroupePortees& g = Groupes(score)[i];
    if (g.StaffEnd == head) g.StaffEnd = fin;
  }
}

void CopieMiseEnPageGroupe(PorteeHandle previous, PorteeHandle staff) {
  if (previous == nullptr || staff == nullptr) return;
  // These are computed positions, not codes, so they stay as copied until the joins are calculated
  // again for this staff.
  std::memcpy((*staff)->liensBarres, (*previous)->liensBarres, sizeof((*staff)->liensBarres));
}

int16_t LargeurSignesGroupes(PartitionHandle score, const int16_t* systemStaves, int16_t lineCount,
                             int16_t first, int16_t last) {
  int16_t largeur = 2;
  for (int16_t i = 0; i < Nb(score); ++i) {
    const GroupePortees& g = Groupes(score)[i];
    if (!Recouvre(g, first, last)) continue;
    if (systemStaves != nullptr && !g.AllowOnSingleStaff &&
        !PlusieursDansSysteme(g, systemStaves, lineCount))
      continue;
    // The widest need wins and needs are not added up, because a sign placed further out already
    // carries the inner ones in its offset.
    largeur = std::max(largeur, Besoin(g));
  }
  return largeur;
}

int16_t NiveauGroupePortees(PartitionHandle score, const int16_t* systemStaves, int16_t first, int16_t last) {
  return LargeurSignesGroupes(score, systemStaves, 0, first, last);
}

float PositionLienPortee(PorteeHandle staff, int32_t code) {
  if (staff == nullptr) return 0;
  // Every y is in the units of the staff's drawn rectangle: its bottom line and line spacing
  // at the current zoom. Limits both 0 (never set) stand for the staff's own top and bottom lines.
  const PorteeRecord& s = **staff;
  const float ligneBasse = static_cast<float>(s.frame.top + s.formesBande.ligneBaseEcran);
  const float interligne = InterlignePortee(&s);
  // One non-zero limit makes both count as set, so a 0 beside it really means the bottom line.
  const bool limitesPosees = s.fichier.UpperBarlineLimit != 0 || s.fichier.LowerBarlineLimit != 0;
  const int32_t haute = limitesPosees ? s.fichier.UpperBarlineLimit : (s.kind == TypePorteePlainChant ? 3 : 4);
  const int32_t basse = limitesPosees ? s.fichier.LowerBarlineLimit : 0;
  switch (code) {
    case LienHautCadre:
      return s.frame.top;
    case LienLimiteHaute:
    case LienLimiteBasse: {
      // Limits count line spacings upward while y grows downward, hence the subtraction. With the
      // bottom line at 100 and a spacing of 8, limit 4 gives 68 and limit 0 gives 100.
      const float limite = ligneBasse - static_cast<float>(code == LienLimiteHaute ? haute : basse) * interligne;
      // A tablature drawn with the staff: a tab staff showing no notes starts at the tab's top
      // and one showing them ends at its bottom; otherwise the bar line reaches over the tab.
      TablatureRecord** tab = GetPartStaffRecord(staff);
      if (tab == nullptr || *tab == nullptr) return limite;
      const bool notes = ((*tab)->flags & DrapeauTablatureNotation) != 0;
      const bool portee = s.kind == TypePorteeTablature;
      const float haut = static_cast<float>(s.frame.top + (*tab)->screenExtra);
      // The smaller y is the higher one, so min reaches up over the tablature, and max further
      // down reaches below it.
      if (code == LienLimiteHaute) return portee && !notes ? haut : std::min(limite, haut);
      const float bas = haut + static_cast<float>(GetHauteurTablaturePartie(tab));
      return portee && notes ? bas : std::max(limite, bas);
    }
    case LienBasCadre:
      return s.frame.bottom;
    default: {
      PartitionHandle score;
      int16_t k;
      if (!PorteeListee(staff, &score, &k)) return ligneBasse;
      // Walks back past staves with an empty rectangle, so a join spans them; if no earlier staff
      // has one, the staff's own bottom line is used.
      for (int16_t i = static_cast<int16_t>(k - 1); i >= 0; --i) {
        const PorteeRecord& p = **(*score)->staves[i];
        if (!RectVide(p.frame)) return static_cast<float>(p.frame.top + p.formesBande.ligneBaseEcran);
      }
      return ligneBasse;
    }
  }
}

float CalculeLiensGroupePortee(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  // Order here is top, bottom, styled top, styled bottom. LiensLigneSysteme keeps its two styled
  // codes the other way round, so the two layouts can't be copied into each other.
  int32_t codes[4] = {LienLimiteHaute, LienLimiteBasse, LienLimiteHaute, LienLimiteBasse};
  PartitionHandle score;
  int16_t k;
  if (PorteeListee(staff, &score, &k)) {
    for (int16_t i = 0; i < Nb(score); ++i) {
      const GroupePortees g = Groupes(score)[i];
      // Skips a group that doesn't join bar lines, and one whose end belongs to the multi-staff
      // group headed by its first staff.
      if (g.JoinMode == 0 || !Contient(g, k) || g.StaffBegin == Tete(score, g.StaffEnd)) continue;
      if (g.JoinMode == 2) {
        // Draws in the gaps alone: in group 0..2, staff 0 runs from its lower limit to its
        // rectangle's bottom, and staves 1 and 2 run from the previous staff's bottom line to
        // their own upper limit. The styled pair is left untouched.
        codes[0] = k == g.StaffBegin ? LienLimiteBasse : LienLignePrecedente;
        codes[1] = k == g.StaffBegin ? LienBasCadre : LienLimiteHaute;
        continue;
      }
      // In group 0..2 the first staff opens at the bottom, the last at the top and the middle one
      // at both, so the pieces meet at the rectangle edges.
      if (g.StaffBegin < k) codes[0] = codes[2] = LienHautCadre;
      if (k < g.StaffEnd) codes[1] = codes[3] = LienBasCadre;
    }
  }
  float valeur = 0;
  for (int i = 0; i < 4; ++i) {
    // Reads the rectangles of this staff and perhaps of earlier ones, so they must be up to date,
    // and a change of layout or zoom calls for a new calculation.
    valeur = PositionLienPortee(staff, codes[i]);
    (*staff)->liensBarres[i] = valeur;
  }
  return valeur;
}

void LiensLignesSysteme(PartitionHandle score, const int16_t* systemStaves, int16_t lineCount,
                        LiensLigneSysteme* out) {
  if (systemStaves == nullptr || out == nullptr) return;
  // Whether each line's staff heads its own group, found once for every group below.
  std::vector<uint8_t> tetes(static_cast<size_t>(std::max<int16_t>(lineCount, 0)));
  for (int16_t i = 0; i < lineCount; ++i) {
    // Lines that no group touches keep these limits, so out must have room for lineCount entries.
    out[i] = LiensLigneSysteme{LienLimiteHaute, LienLimiteBasse, LienLimiteBasse, LienLimiteHaute};
    tetes[static_cast<size_t>(i)] = Tete(score, systemStaves[i]) == systemStaves[i];
  }
  // Lines in staff order (as a layout makes them): a group's lines are one run of them.
  const bool ordonnees = std::is_sorted(systemStaves, systemStaves + std::max<int16_t>(lineCount, 0));
  for (int16_t j = 0; j < Nb(score); ++j) {
    const GroupePortees& g = Groupes(score)[j];
    if (g.JoinMode == 0) continue;
    int16_t precedente = -1;
    int16_t debut = 0, fin = lineCount;
    if (ordonnees && lineCount > 0) {
      debut = static_cast<int16_t>(std::lower_bound(systemStaves, systemStaves + lineCount, g.StaffBegin) - systemStaves);
      // Searching from debut keeps fin from falling before it, even for a reversed range.
      fin = static_cast<int16_t>(std::upper_bound(systemStaves + debut, systemStaves + lineCount, g.StaffEnd) - systemStaves);
    }
    for (int16_t i = debut; i < fin; ++i) {
      const int16_t s = systemStaves[i];
      // Lines whose staff doesn't head its own multi-staff group keep the codes they have.
      if (!tetes[static_cast<size_t>(i)] || !Contient(g, s)) continue;
      if (g.JoinMode == 2) {
        out[i].barreHaut = s == g.StaffBegin ? LienLimiteBasse : LienLignePrecedente;
        out[i].barreBas = s == g.StaffBegin ? LienBasCadre : LienLimiteHaute;
        continue;
      }
      // A join needs an earlier line of the group in this same system and sets both sides at once.
      // If staff 1 of group 0..2 is absent, staves 0 and 2 join directly; if staff 0 is absent,
      // staff 1 stays closed at the top.
      if (s > g.StaffBegin && precedente >= 0 && i > 0) {
        out[i].barreHaut = out[i].barreStyleeHaut = LienHautCadre;
        out[precedente].barreBas = out[precedente].barreStyleeBas = LienBasCadre;
      }
      // Only a line that can still be followed by another of the group is remembered.
      precedente = s < g.StaffEnd && i + 1 < lineCount ? i : -1;
    }
  }
}

bool EstDebutAccolade(PorteeHandle staff) {
  PartitionHandle score;
  int16_t k;
  if (!PorteeListee(staff, &score, &k)) return false;
  for (int16_t i = 0; i < Nb(score); ++i) {
    const GroupePortees& g = Groupes(score)[i];
    if (g.Symbol == SigneAccolade && g.StaffBegin == k) return true;
  }
  return false;
}

bool EstFinAccolade(PorteeHandle staff) {
  PartitionHandle score;
  int16_t k;
  if (!PorteeListee(staff, &score, &k)) return false;
  for (int16_t i = 0; i < Nb(score); ++i) {
    const GroupePortees g = Groupes(score)[i];
    if (g.Symbol != SigneAccolade || g.StaffEnd < 0 || g.StaffEnd >= NbPortees(score)) continue;
    // StaffEnd may be the head of a multi-staff group, so the brace closes on that group's last
    // staff: an end of 3 leading staves 3..4 answers true for 4 and false for 3.
    if (GetIndexFinGroupe(score, g.StaffEnd) == k) return true;
  }
  return false;
}

bool EstDansAccolade(PorteeHandle staff) {
  PartitionHandle score;
  int16_t k;
  if (!PorteeListee(staff, &score, &k)) return false;
  for (int16_t i = 0; i < Nb(score); ++i) {
    const GroupePortees& g = Groupes(score)[i];
    if (g.Symbol == SigneAccolade && Contient(g, k)) return true;
  }
  return false;
}

int16_t NbUnitesAccolade(PorteeHandle staff) {
  PartitionHandle score;
  int16_t k;
  if (!PorteeListee(staff, &score, &k)) return 0;
  for (int16_t i = 0; i < Nb(score); ++i) {
    const GroupePortees g = Groupes(score)[i];
    if (g.Symbol != SigneAccolade || !Contient(g, k)) continue;
    int16_t unites = 0;
    // The range is clamped to the staff list before staves is indexed.
    const int16_t fin = std::min<int16_t>(g.StaffEnd, static_cast<int16_t>(NbPortees(score) - 1));
    // Counts the staves not joined to the next one: over staves 0..3 with 1 joined to 2, the
    // result is 3.
    for (int16_t s = std::max<int16_t>(g.StaffBegin, 0); s <= fin; ++s)
      if (!(*(*score)->staves[s])->joinToNext) ++unites;
    return unites;
  }
  return 0;
}

bool GetTitreGroupePortee(PorteeHandle staff, char* buffer) {
  PartitionHandle score;
  int16_t k;
  if (buffer == nullptr || !PorteeListee(staff, &score, &k)) return false;
  for (int16_t i = 0; i < Nb(score); ++i) {
    const GroupePortees& g = Groupes(score)[i];
    // An untitled group doesn't end the search, and buffer is left untouched when no title is
    // found.
    if (Contient(g, k) && g.Title[0] != 0) {
      StrCopyN(buffer, g.Title, 256);
      return true;
    }
  }
  return false;
}

void ConvertitGroupesAnciens(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  const int16_t n = NbPortees(score);
  auto marque = [&](int16_t i, bool accolade) -> uint8_t {
    const ReglagesFichierPortee& f = (*(*score)->staves[i])->fichier;
    return accolade ? f.ReglageQuartetHaut : f.ReglageQuartetBas;
  };
  // Brackets go first so that the braces, placed by the width already taken, land outside them.
  for (bool accolade : {false, true}) {
    for (int16_t debut = 0; debut < n; ++debut) {
      if (!(marque(debut, accolade) & 1)) continue;
      // The search for the end mark starts at debut itself, so a staff with both bits makes a
      // group of one. Starts are not skipped past an end: marks at 0 and 1 with an end at 2 give
      // 0..2 and 1..2.
      int16_t fin = debut;
      while (fin < n && !(marque(fin, accolade) & 2)) ++fin;
      // A start with no end mark after it makes no group.
      if (fin >= n) continue;
      // Measured before the append, so the new group doesn't count itself. A first bracket gets
      // offset 2 and needs 8; a brace over the same staves then gets offset 8.
      const int16_t decalage = LargeurSignesGroupes(score, nullptr, 0, debut, fin);
      // The score keeps no old bar-line options: bar lines run through every group.
      AjouteGroupePorteesSansTitre(score, accolade ? 0 : 1, 1, debut, fin, decalage);
    }
  }
}
