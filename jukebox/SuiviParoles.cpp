/*
 * Turns a play time into the syllable being sung, and a text offset back into ticks, for the
 * karaoke window and the embedded player. Both directions find the bar's entry in the lyric table,
 * load its text and note places into a VspMesure, then read the text character by character while
 * a counter steps through the places. The table and the staff must describe the same lyrics, since
 * the entry supplies the bar and text block that are read from the staff.
 */
#include "jukebox/SuiviParoles.h"

#include <cstring>

#include "engine/audio/TempsLecture.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/SaisieLigne.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "jukebox/SuiviKaraoke.h"
#include "player/EmbeddedPlayer.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A bar's text and its note places, walked character by character.
struct VspMesure {
  // The entry must be filled in before VspPrepare, which finds the text and the note places
  // through it.
  EntreeParoles e{};
  // Borrowed from the staff's text block, not copied, so the walk must end before that text
  // changes.
  const char* p = "";
  size_t n = 0, i = 0;
  // CollectMeasureNoteItems is given no size, so this array has to hold the most places it can
  // write.
  PositionSyllabe items[kPositionsSyllabesMax];
  int16_t nItems = 0;
  // Index in items of the place the next character belongs to; it starts at 0 and VspPrepare does
  // not reset it, so each walk needs a fresh VspMesure.
  int16_t compteur = 0;
};

// Copies the entry out, so the caller keeps no pointer into the table's block. A null table counts
// as empty, and the false returned past the end is what stops the loops that scan the table.
bool VspEntree(Handle table, int32_t k, EntreeParoles* e) {
  const int32_t n = table ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(EntreeParoles)) : 0;
  if (k < 0 || k >= n) return false;
  std::memcpy(e, *table + static_cast<size_t>(k) * sizeof *e, sizeof *e);
  return true;
}

// The plain text of the bar's lyrics, empty when it has none.
const char* VspTexte(PorteeHandle staff, const EntreeParoles& e) {
  if (e.bloc < 0) return "";
  TextStyleRecord style{};
  const char* t = GetTextBlockDataIndex(staff, e.bloc, &style);
  return t ? StyledTextPlainPart(t) : "";
}

void VspPrepare(PorteeHandle staff, VspMesure* m) {
  m->p = VspTexte(staff, m->e);
  m->n = std::strlen(m->p);
  m->nItems = CollectMeasureNoteItems(m->items, staff, m->e.mesure, false);
}

// Length of a UTF-8 character from its first byte: 0xC3, which opens "é", gives 2. A stray
// continuation byte counts as 1, so the walk still advances.
size_t VspLongueurUTF8(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// Reads one character: the bytes it adds to the text (0 for a skipped block or, unless
// hyphens count, a hyphen); the syllable counter moves on a separator, never past the bar's
// last place.
int32_t VspCaractere(VspMesure* m, bool hyphens) {
  const char c = m->p[m->i];
  if (c == '[' || (c == '$' && m->i + 1 < m->n && m->p[m->i + 1] == '(')) {
    // A block that is never closed swallows the rest of the bar's text. Separators inside a block
    // do not move the counter.
    const char* fin = std::strchr(m->p + m->i, c == '[' ? ']' : ')');
    m->i = fin ? static_cast<size_t>(fin - m->p) + 1 : m->n;
    return 0;
  }
  // Held to the bytes left, so a character cut off at the end of the text cannot carry i past n.
  // Callers check i < n before each call.
  const size_t l = std::min(VspLongueurUTF8(static_cast<unsigned char>(c)), m->n - m->i);
  m->i += l;
  if (IsSeparateurParoles(c) && m->compteur < m->nItems - 1) ++m->compteur;
  return c == '-' && !hyphens ? 0 : static_cast<int32_t>(l);
}

// Tests neither handle; VspCherche has already ruled out a null staff or score.
int32_t VspMs(PorteeHandle staff, int32_t ticks) { return TicksEnMillisecondes((*staff)->score, ticks, 1); }

int32_t VspCherche(PorteeHandle staff, int32_t time, int16_t* length, Handle table, int32_t* endMs, int32_t* waitMs) {
  if (length) *length = 0;
  if (waitMs) *waitMs = 0;
  if (staff == nullptr || (*staff)->score == nullptr) return -1;
  const int32_t k = ChercheParolesParTemps(time, table);
  VspMesure m;
  if (k < 0 || !VspEntree(table, k, &m.e)) return -1;
  // A bar without text gives no syllable. The entries after it are scanned for the next one with
  // text only if the caller wants the wait, which stays 0 when there is none.
  if (VspTexte(staff, m.e)[0] == 0) {
    EntreeParoles s{};
    for (int32_t j = k + 1; waitMs && VspEntree(table, j, &s); ++j)
      if (VspTexte(staff, s)[0] != 0) {
        *waitMs = VspMs(staff, s.debutJoue) - VspMs(staff, time);
        break;
      }
    return -1;
  }
  VspPrepare(staff, &m);
  if (m.nItems <= 0) return -1;
  // Note places count from the start of the bar, so the time is made relative to it. With places
  // at 0, 480 and 960 and dans at 500, the walk passes the first syllable and its separator, then
  // stops with the counter at 1 because 960 is not reached.
  const int32_t dans = time - m.e.debutJoue;
  int32_t offset = m.e.offset;
  while (m.i < m.n && m.compteur < m.nItems - 1 && dans >= m.items[m.compteur + 1].temps)
    offset += VspCaractere(&m, false);
  // True only while the counter is still 0: the bar has begun but its first note has not.
  if (dans < m.items[m.compteur].temps) return -1;
  const int16_t syllabe = m.compteur;
  // The syllable runs until the counter moves, so its closing separator is counted unless it is a
  // hyphen. On the last place the counter cannot move, and the rest of the bar's text belongs to
  // the syllable.
  int32_t l = 0;
  while (m.i < m.n && m.compteur == syllabe) l += VspCaractere(&m, false);
  if (length) *length = static_cast<int16_t>(std::min<int32_t>(l, INT16_MAX));
  if (endMs) *endMs = VspMs(staff, m.e.debutJoue + m.items[m.compteur].temps);
  return offset;
}

}  // namespace

int32_t SyllabeAuTemps(PorteeHandle staff, int32_t time, int16_t* length, Handle table, int32_t* endMs,
                       int32_t* waitMs) {
  return VspCherche(staff, time, length, table, endMs, waitMs);
}

int32_t SyllabeCouranteKaraoke(PorteeHandle staff, int32_t time, int16_t* length, Handle table) {
  return VspCherche(staff, time, length, table, nullptr, nullptr);
}

bool PositionCaractereParoles(PorteeHandle staff, Handle table, int32_t offset, int32_t* first, int32_t* last) {
  VspMesure m;
  if (staff == nullptr || !VspEntree(table, 0, &m.e)) return false;
  EntreeParoles s{};
  // Keeps the last entry that starts at or before the offset, which relies on offsets never
  // decreasing along the table. An offset below entry 1 stays with entry 0.
  for (int32_t k = 1; VspEntree(table, k, &s) && s.offset <= offset; ++k) m.e = s;
  VspPrepare(staff, &m);
  if (m.nItems <= 0) return false;
  int32_t reste = offset - m.e.offset;
  while (reste > 0 && m.i < m.n) reste -= VspCaractere(&m, true);
  // Anything but 0 means the offset is not on a character boundary of this bar: an offset 1 byte
  // into a 2-byte character leaves -1, and one past the text leaves a positive rest. On success
  // the range ends one tick before the next place, so places at 0 and 480 give 0 to 479; the last
  // place runs to the end of the bar.
  if (reste != 0) return false;
  *first = m.e.debutJoue + m.items[m.compteur].temps;
  *last = m.compteur + 1 < m.nItems ? m.e.debutJoue + m.items[m.compteur + 1].temps - 1 : m.e.finJoue - 1;
  return true;
}

namespace {

// The player's lyrics header: the staff as one line of music at the written time, on white.
void DessineLigneEnteteParoles(PorteeHandle staff, int32_t time, const Rect* band) {
  if (staff == nullptr || band == nullptr || (*staff)->score == nullptr) return;
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  DessinePorteeDefilanteEcrite((*staff)->score, staff, 72, *band, time, blanc, 240);
}

}  // namespace

void InstalleSuiviParolesPlayer() {
  InstalleRappelsParolesPlayer(RappelsParolesPlayer{SyllabeAuTemps, PositionCaractereParoles, DessineLigneEnteteParoles});
}
