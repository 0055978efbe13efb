// The player's lyrics view: the lyrics of one staff as a text over the page area, a header band
// above it and a karaoke bar below it whose slider balances the lyrics staff against the others.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editing/LignesParoles.h"
#include "engine/layout/Vues.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/playback/Playback.h"
#include "player/GluePlayer.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

// The same colour as the text's back color set in BuildLyricsText (FD, FD, DF per channel). The
// two must stay equal, or the patches erased here would show against the ground the text draws
// itself.
constexpr uint32_t kParFond = 0xFDFDDF;

// The lyrics display settings, shared by the instances.
struct ReglagesParoles {
  // Heights in pixels. A drag keeps the header at 8 or more, and SetKaraokeBarHeight keeps the bar
  // within 8 to 64.
  int16_t header = 64;
  int16_t bar = 34;
  // Runs from 0 (the other staves alone) to 2047 (the lyrics staff alone). At 1024 both sides come
  // out at full level.
  int16_t balance = 1024;
  uint8_t balanceOn = 1;
  // A lyrics loop holds the play kind and loop switch it replaced.
  uint8_t boucleActive = 0;
  // Both saved values mean something only while boucleActive is set; BoucleParoles writes them on
  // entering a loop and gives them back on leaving it.
  int16_t typeAvant = 0;
  bool boucleAvant = false;
};
ReglagesParoles gPar;

void ResetParState() { gPar = ReglagesParoles{}; }
// The constant exists for its initializer, which registers the reset when the program's statics
// are set up.
[[maybe_unused]] const bool kParEnregistre = RegisterStateReset(StateLayer::kUpper, ResetParState);

// Coordinates are computed in 32 bits and pinned to the 16-bit range here, so 40000 becomes 32767
// instead of wrapping to a negative position.
int16_t Par16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

bool ParMode(const PlayerInstance* p) { return p != nullptr && p->hasLyrics && p->lyricsMode; }

// The staff's lyrics line as a text (null without one), its bars' map into `map` when given.
TEHandle ParTexte(PorteeHandle staff, Handle map) {
  // The caller owns the returned text and has to dispose of it, even when it was asked for just to
  // learn whether the staff has lyrics.
  if (staff == nullptr) return nullptr;
  TEHandle te = AnalyseParoles(staff, 1, false, false, map, 0, 0, 0, false);
  // An empty text is freed and reported as null, so null alone means "no lyrics" to the counting
  // and indexing functions below.
  if (te != nullptr && (*te)->length <= 0) {
    TEDispose(te);
    return nullptr;
  }
  return te;
}

PartitionHandle ParPartition(const PlayerInstance* p) { return p->document != nullptr ? p->document->currentScore : nullptr; }

}  // namespace

// A staff counts when ParTexte yields a text for it, so each staff's lyrics are built and dropped
// again. The cost grows with the score, and the result is kept in the instance for ParMode to
// read.
void CompteParolesPlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  PartitionHandle score = ParPartition(p);
  int16_t n = 0;
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i) {
    TEHandle te = ParTexte((*score)->staves[i], nullptr);
    if (te == nullptr) continue;
    TEDispose(te);
    ++n;
  }
  p->lyricsStaffCount = n;
  p->hasLyrics = n > 0 ? 1 : 0;
  // lyricsStaff numbers the staves that have lyrics, from 0. If it was 2 and two such staves
  // remain, it falls back to the first.
  if (p->lyricsStaff >= n) p->lyricsStaff = 0;
}

// Turns a rank among the staves with lyrics into an index in the score. With lyrics on staves 1
// and 3, n = 0 gives 1, n = 1 gives 3, and n = 2 or a negative n gives -1.
int16_t IndexPorteeParoles(PlayerInstance* p, int16_t n) {
  PartitionHandle score = p != nullptr ? ParPartition(p) : nullptr;
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i) {
    TEHandle te = ParTexte((*score)->staves[i], nullptr);
    if (te == nullptr) continue;
    TEDispose(te);
    if (n-- == 0) return i;
  }
  return -1;
}

namespace {
void FinBoucleParoles(PlayerInstance* p);
}  // namespace

// Drops the text together with what is measured against it: the bars' map, the count-down box, the
// pending scroll and the highlight. It can be called again when there is no text.
void DisposeLyricsText(PlayerInstance* p) {
  if (p == nullptr) return;
  if (p->lyricsText != nullptr) TEDispose(p->lyricsText);
  p->lyricsText = nullptr;
  if (p->lyricsAux != nullptr) p->lyricsAux = IxelDisposeHandle(p->lyricsAux);
  p->lyricsCountDown = 0;
  p->lyricsCountDownRect = Rect{0, 0, 0, 0};
  p->lyricsScroll = 0;
  ResetLyricsHighlight();
  // A loop start of zero or more marks a loop made from the text's selection. It can't outlive
  // that text, so the play settings it replaced are given back here.
  if (p->loopTimeStart >= 0) FinBoucleParoles(p);
}

// Zero outside the lyrics mode, so layout code can subtract it without a test of its own.
int16_t LyricsHeaderHeight(const PlayerInstance* p) { return ParMode(p) ? gPar.header : 0; }

// Unlike the header, the bar also needs a built text; without one its rectangle, track and slider
// are all empty and clicks on them fail.
int16_t KaraokeBarHeight(const PlayerInstance* p) { return ParMode(p) && p->lyricsText != nullptr ? gPar.bar : 0; }

void SetKaraokeBarHeight(int32_t h) { gPar.bar = Par16(std::clamp<int32_t>(h, 8, 64)); }

namespace {

// The page area inside the host's frame: the view never paints over the pane's edge.
Rect ZoneParoles(const PlayerInstance* p) {
  Rect r = RectZonePage(p);
  // An area this small is returned as it is, since taking a pixel off its sides could leave it
  // empty or inverted.
  if (r.right - r.left < 3 || r.bottom - r.top < 2) return r;
  r.left = Par16(r.left + 1);
  r.right = Par16(r.right - 1);
  r.bottom = Par16(r.bottom - 1);
  return r;
}

}  // namespace

// The view is what remains between header and bar, less a 14-pixel strip on the right. In an area
// 400 high with the default heights, the text gets 400 - 64 - 34 = 302 rows.
Rect LyricsTextRect(const PlayerInstance* p) {
  if (!ParMode(p) || p->lyricsText == nullptr) return Rect{0, 0, 0, 0};
  Rect r = ZoneParoles(p);
  r.top = Par16(r.top + LyricsHeaderHeight(p));
  r.bottom = Par16(r.bottom - KaraokeBarHeight(p));
  r.right = Par16(r.right - 14);
  // When header and bar together are taller than the area, the view collapses to no height instead
  // of a negative one.
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

Rect RectBarreKaraoke(const PlayerInstance* p) {
  const int16_t h = KaraokeBarHeight(p);
  if (h <= 0) return Rect{0, 0, 0, 0};
  const Rect zone = ZoneParoles(p);
  return Rect{Par16(zone.bottom - h), zone.left, zone.bottom, zone.right};
}

// The 16 pixels above the track hold the labels and the balance switch. A bar of 34 leaves a track
// 14 high; at 20 or less the track is empty, and so is the slider.
Rect RectPisteBalance(const PlayerInstance* p) {
  const Rect b = RectBarreKaraoke(p);
  if (EmptyRect(&b)) return b;
  return Rect{Par16(b.top + 16), Par16(b.left + 18), Par16(b.bottom - 4), Par16(b.right - 18)};
}

Rect RectCurseurBalance(const PlayerInstance* p) {
  const Rect t = RectPisteBalance(p);
  if (EmptyRect(&t)) return t;
  // The slider is 44 wide, so its left edge travels over the track's width less 44. On a track 244
  // wide, a balance of 1024 puts it 1024 * 200 / 2048 = 100 pixels in. ClickLyricsBar does the
  // reverse sum, so the constants must change together.
  const int16_t gauche = Par16(t.left + gPar.balance * (t.right - t.left - 44) / 2048);
  return Rect{t.top, gauche, t.bottom, Par16(gauche + 44)};
}

void BuildLyricsText(PlayerInstance* p) {
  if (p == nullptr) return;
  // The old text goes first, even if no new one can be built. A failure below therefore leaves the
  // instance with no text, not with the text of another staff.
  DisposeLyricsText(p);
  if (!EnsureDocument(p)) return;
  PartitionHandle score = ParPartition(p);
  const int16_t i = IndexPorteeParoles(p, p->lyricsStaff);
  if (score == nullptr || i < 0) return;
  PorteeHandle staff = (*score)->staves[i];
  // Cut at a character's start.
  size_t n = strnlen((*staff)->name, sizeof (*staff)->name);
  if (n >= sizeof p->lyricsStaffName) {
    // name[n] is the first byte left out. While it is a UTF-8 continuation byte, the cut moves
    // back to that character's lead byte, so the whole character is dropped: if byte 31 is the
    // second byte of a character starting at 30, 30 bytes are kept.
    n = sizeof p->lyricsStaffName - 1;
    while (n > 0 && (static_cast<unsigned char>((*staff)->name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(p->lyricsStaffName, (*staff)->name, n);
  p->lyricsStaffName[n] = 0;
  // The map is created empty and filled by the same analysis that makes the text, so its offsets
  // belong to this text and no other.
  p->lyricsAux = IxelNewHandle(0, FourCC("tkar"));
  p->lyricsText = ParTexte(staff, p->lyricsAux);
  if (p->lyricsText == nullptr) {
    // Text and map exist together or not at all; a map without its text would have nothing to
    // point into.
    if (p->lyricsAux != nullptr) p->lyricsAux = IxelDisposeHandle(p->lyricsAux);
    return;
  }
  const RGBColor fond{0xFDFD, 0xFDFD, 0xDFDF};
  TESetBackColor(p->lyricsText, &fond);
  // Cyan marks the user's selection. PeintSurlignage swaps it for green while it paints the sung
  // syllable and then puts it back.
  const RGBColor surligne{0x0000, 0xFFFF, 0xFFFF};
  TESetHiliteColor(p->lyricsText, &surligne);
  TESetWordWrap(1, p->lyricsText);
  TESetAlignment(1, p->lyricsText);
  // The layout puts the text's top at the view's top, which is a scroll value of zero; scrollV is
  // set below to agree.
  LayoutLyricsText(p);
  p->scrollV = 0;
}

void LayoutLyricsText(PlayerInstance* p) {
  if (p == nullptr || p->lyricsText == nullptr) return;
  // Wrapping depends on the view's width, so the lines are computed again after the rectangles
  // change. The destination starts at the view's top, which undoes any scroll until
  // PlaceTexteParoles applies scrollV again.
  const Rect r = LyricsTextRect(p);
  (*p->lyricsText)->viewRect = r;
  (*p->lyricsText)->destRect = LongRect{r.left, r.right, r.top, r.bottom};
  TECalText(p->lyricsText);
}

void ToggleLyricsMode(PlayerInstance* p) {
  if (p == nullptr) return;
  p->lyricsMode = p->lyricsMode ? 0 : 1;
  // The text is built on first entry and kept when the mode is left, so switching back and forth
  // doesn't analyse the staff again.
  if (ParMode(p) && p->lyricsText == nullptr) BuildLyricsText(p);
  MajBornesDefilement(p, true);
  PlugInRedraw(p);
}

int16_t GetLyricsBalance() { return gPar.balance; }

// Stores the setting without touching the mixer; ApplyLyricsBalance has to be called for it to be
// heard.
void SetLyricsBalance(int32_t balance, bool on) {
  gPar.balance = Par16(std::clamp<int32_t>(balance, 0, 2047));
  gPar.balanceOn = on ? 1 : 0;
}

// Returns true when the volumes were set. With the mode or the balance off it leaves the mixer
// alone.
bool ApplyLyricsBalance(PlayerInstance* p) {
  if (!ParMode(p) || !gPar.balanceOn) return false;
  PartitionHandle score = ParPartition(p);
  const int16_t i = IndexPorteeParoles(p, p->lyricsStaff);
  if (score == nullptr || i < 0) {
    RouvreMixeur(p);
    return false;
  }
  ConstruitMixeur(p);
  // Mixer entries are matched on the low 16 bits of the staff's id, not on its index in the score.
  const int32_t id = (*(*score)->staves[i])->id & 0xFFFF;
  // Each side stays at full level for half of the slider's way while the other fades. At 512 the
  // lyrics staff gets 512 / 8 = 64 and the others min(192, 127) = 127; at 2047 the others get 0.
  const int32_t chant = std::min(gPar.balance / 8, 127), autres = std::min((2048 - gPar.balance) / 8, 127);
  for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k) {
    EntreeMixeur* e = EntreeMixeurAt(p, k);
    const int32_t v = e->staffId == id ? chant : autres;
    // Scaled from the default volume, not the current one, so repeated calls during a drag don't
    // multiply up. A default of 100 at level 64 gives 50.
    e->volume = Par16(e->defaultVolume * v / 127);
  }
  AppliqueMixeur(p);
  RouvreMixeur(p);
  return true;
}

// Gives the whole seconds left, or -1 when nothing should show. The total keeps the longest wait
// seen and must be passed in again at the next call, since it is what marks a count-down as
// running.
int32_t SecondesCompteARebours(int32_t* total, int32_t r) {
  if (total == nullptr) return -1;
  if (r <= 0) {
    *total = 0;
    return -1;
  }
  // A wait starts a count-down only above 5000 ms. From a total of 0, r = 4000 gives -1; r = 8000
  // sets the total to 8000 and gives 8, after which r = 3000 still gives 3.
  if (r > std::max(5000, *total)) *total = r;
  if (*total == 0) return -1;
  return r / 1000;
}

// Builds a file name from the document's base name, the staff and, with several lyrics staves, its
// rank: "songs/Air.mid", "Alto", 2 and 3 give "Air Alto (2-3).txt".
void NomFichierParoles(const char* doc, const char* staff, int16_t n, int16_t count, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const char* base = doc != nullptr ? doc : "";
  if (const char* slash = std::strrchr(base, '/')) base = slash + 1;
  std::string nom(base);
  const size_t point = nom.rfind('.');
  // A dot in first place is part of the name, not the start of an extension, so ".air" is kept
  // whole.
  if (point != std::string::npos && point > 0) nom.resize(point);
  if (staff != nullptr && staff[0] != 0) nom += std::string(" ") + staff;
  if (count > 1) nom += " (" + std::to_string(n) + "-" + std::to_string(count) + ")";
  // Staff names are free text, so control characters, path separators and other characters that
  // file systems refuse become hyphens.
  for (char& c : nom)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '-';
  nom += ".txt";
  std::snprintf(out, size, "%s", nom.c_str());
}

namespace {

// Installed once by the jukebox at start. Stays across resets.
RappelsParolesPlayer gParRappels{};

// The syllables highlighted: their characters, the rectangle they take, the one painted so far
// (it grows toward the target), and its growth per step.
struct SurlignageParoles {
  // Both ends are included, and -1 in both means that no syllable is sung.
  int32_t first = -1, last = -1;
  // Rectangles in the port's coordinates, not the text's, so whatever scrolls the text has to
  // shift them by the same amount.
  Rect cible{0, 0, 0, 0}, peint{0, 0, 0, 0};
  int16_t croissance = 0;
  int32_t entete = INT32_MIN;  // the time the header band was drawn for
};
SurlignageParoles gSur;

void ResetSurState() { gSur = SurlignageParoles{}; }
[[maybe_unused]] const bool kSurEnregistre = RegisterStateReset(StateLayer::kUpper, ResetSurState);

PorteeHandle ParPortee(PlayerInstance* p) {
  PartitionHandle score = ParPartition(p);
  const int16_t i = IndexPorteeParoles(p, p->lyricsStaff);
  return score != nullptr && i >= 0 ? (*score)->staves[i] : nullptr;
}

// The player's port current and clipped to the text's view for the object's life.
struct PortParoles {
  GrafPtr avant = nullptr;
  RgnHandle clip = nullptr;
  bool actif = false;
  PortParoles(PlayerInstance* p, const Rect& vue) {
    // Without a port nothing is switched, and actif stays false so that the destructor leaves the
    // current port and clip alone.
    if (p->port == nullptr) return;
    GetPort(&avant);
    SetPort(p->port);
    clip = NewRgn();
    GetClip(clip);
    Rect r = vue;
    Rect m{0, 0, 0, 0};
    // m stays empty while the mixer is hidden, and the test below then keeps the full view.
    if (p->mixerShown) RectMixeur(p, &m);
    // The mixer panel over the text's top or bottom takes its rows out of the clip.
    if (!EmptyRect(&m) && m.left <= r.left && m.right >= r.right) {
      if (m.top <= r.top && m.bottom > r.top) r.top = std::min(m.bottom, r.bottom);
      else if (m.bottom >= r.bottom && m.top < r.bottom) r.bottom = std::max(m.top, r.top);
    }
    ClipRect(&r);
    // The text draws in the player's port: the one it was made in may be gone (a closed viewer).
    if (p->lyricsText != nullptr) (*p->lyricsText)->port = p->port;
    actif = true;
  }
  ~PortParoles() {
    if (!actif) return;
    // The clip belongs to the current port, so it is put back before the port is changed.
    SetClip(clip);
    DisposeRgn(clip);
    SetPort(avant);
  }
  // A copy would restore the clip and dispose of the saved region a second time.
  PortParoles(const PortParoles&) = delete;
  PortParoles& operator=(const PortParoles&) = delete;
};

// The text under r drawn again (its background, the text, the user's selection).
void RedessineSousRect(PlayerInstance* p, Rect r) {
  const Rect vue = (*p->lyricsText)->viewRect;
  // Cutting to the view keeps the erase off the header and the bar when a scrolled rectangle
  // reaches past the text.
  SectRect(&r, &vue, &r);
  if (EmptyRect(&r)) return;
  EraseRectRGBValue(&r, kParFond);
  TEUpdate(&r, p->lyricsText);
}

void PeintSurlignage(PlayerInstance* p, const Rect& r) {
  if (EmptyRect(&r)) return;
  const RGBColor vert{0x0000, 0xFFFF, 0x0000}, cyan{0x0000, 0xFFFF, 0xFFFF};
  // The text has a single highlight colour, shared with the user's selection. Leaving it green
  // would draw the next selection in the colour of the sung syllable.
  TESetHiliteColor(p->lyricsText, &vert);
  PaintHiliteRect(&r, false, p->lyricsText);
  TESetHiliteColor(p->lyricsText, &cyan);
}

// The syllable at t: its first character and length; with none, the ms before the next. Without the
// jukebox's lookup, the bar sung and no count-down.
int32_t SyllabeParoles(PlayerInstance* p, PorteeHandle staff, int32_t t, int32_t* length, int32_t* reste) {
  *length = 0;
  *reste = 0;
  if (gParRappels.syllabeAuTemps != nullptr) {
    int16_t l = 0;
    int32_t attente = 0;
    const int32_t o = gParRappels.syllabeAuTemps(staff, t, &l, p->lyricsAux, nullptr, &attente);
    // The count-down runs only while no syllable is sung, before the next bar with lyrics.
    if (o >= 0) *length = l;
    else *reste = attente;
    return o;
  }
  const int32_t k = ChercheParolesParTemps(t, p->lyricsAux);
  if (k < 0) return -1;
  // The map is a plain array of entries, so its length follows from the handle's size.
  const int32_t n = IxelGetHandleSize(p->lyricsAux) / static_cast<int32_t>(sizeof(EntreeParoles));
  // An entry runs up to the next one's offset, and the last one to the end of the text. With
  // offsets 0, 12 and 30 in a text of 40, entry 1 has length 18 and entry 2 has 10.
  const EntreeParoles* e = reinterpret_cast<const EntreeParoles*>(*p->lyricsAux);
  *length = (k + 1 < n ? e[k + 1].offset : (*p->lyricsText)->length) - e[k].offset;
  return e[k].offset;
}

// The range cut to what shows: leading control characters, trailing blanks and controls.
void RognePlage(TEHandle te, int32_t* a, int32_t* b) {
  const int32_t n = (*te)->length;
  // With no syllable, the caller arrives with a = -1 and b = -2. Both become -1, the same pair the
  // highlight state uses for "none", so silence isn't taken for a change at each call.
  if (*a < 0 || *b < *a || n <= 0) {
    *a = *b = -1;
    return;
  }
  // Read as unsigned bytes: as signed ones, the bytes of accented UTF-8 characters would be
  // negative and be trimmed as controls. Example: a return, "Ave" and a space at 10 to 14 shrink
  // to 11 to 13.
  const unsigned char* t = reinterpret_cast<const unsigned char*>(*TEGetText(te));
  *b = std::min(*b, n - 1);
  while (*a <= *b && t[*a] >= 1 && t[*a] <= 31) ++*a;
  while (*b >= *a && t[*b] <= ' ') --*b;
  if (*a > *b) *a = *b = -1;
}

int32_t HauteurTexteParoles(TEHandle te) {
  // An empty text has no last line to measure, so it counts as zero high.
  return (*te)->nLines > 0 ? static_cast<int32_t>(TEGetHeight(0, (*te)->nLines - 1, te)) : 0;
}

// The scroll that brings r's top back into the view, when it lies above it.
void RameneSiAuDessus(PlayerInstance* p, const Rect& r) {
  const Rect vue = (*p->lyricsText)->viewRect;
  // A positive scroll moves the text down. With the view's top at 100, a line from 70 to 90 asks
  // for 30; a line still partly in view is left where it is.
  if (!EmptyRect(&r) && r.bottom <= vue.top && vue.top - r.top > 4) p->lyricsScroll = vue.top - r.top;
}

// The painted highlight one step toward the target.
Rect AvanceSurlignage(const Rect& peint, const Rect& cible, int16_t croissance, float s, int16_t gauche) {
  if (EmptyRect(&cible)) return cible;
  Rect q = peint;
  // On the same line the old left edge is kept, so the highlight sweeps from the previous syllable
  // over the new one. On another line, or when the song jumps back, it starts again just left of
  // the target.
  const bool autreLigne = EmptyRect(&q) || q.top != cible.top || q.bottom != cible.bottom;
  if (autreLigne || cible.left < q.left) {
    const int16_t x = Par16(std::max<int32_t>(cible.left - static_cast<int32_t>(8 * s), gauche));
    q = Rect{cible.top, x, cible.bottom, x};
  }
  // At least one pixel, or a small scale would stop the growth. For a target from 100 to 140,
  // growth 3 and scale 1, it starts at 92 and gets there in 16 steps.
  const int32_t pas = std::max<int32_t>(static_cast<int32_t>(croissance * s), 1);
  q.right = Par16(std::min<int32_t>(q.right + pas, cible.right));
  // Once it reaches the syllable's end, the highlight is the syllable alone.
  return q.right >= cible.right ? cible : q;
}

// One step of the pending smooth scroll: the text, the highlight and the count-down move.
void DefileDoucement(PlayerInstance* p) {
  if (p->lyricsScroll == 0) return;
  const float s = p->lyricsScale > 0 ? p->lyricsScale : 1.0f;
  // Moving on through the song goes up to 4 pixels a step, moving back one, both times the scale.
  // A pending -10 at scale 1 is done as -4, -4 and -2, so it never overshoots.
  int32_t d = p->lyricsScroll < 0 ? std::max<int32_t>(p->lyricsScroll, -std::max<int32_t>(static_cast<int32_t>(4 * s), 1))
                                  : std::min<int32_t>(p->lyricsScroll, std::max<int32_t>(static_cast<int32_t>(s), 1));
  p->lyricsScroll -= d;
  TEScroll(0, d, p->lyricsText);
  // The scroll has already moved these pixels on screen; the rectangles must follow, or later
  // repairs would erase the wrong rows.
  for (Rect* r : {&gSur.cible, &gSur.peint, &p->lyricsCountDownRect})
    if (!EmptyRect(r)) OffsetRect(r, 0, Par16(d));
  const TERec& te = **p->lyricsText;
  // Read back from the text, so the scroll bar's value agrees with a scroll it didn't start.
  p->scrollV = std::max<int32_t>(te.viewRect.top - te.destRect.top, 0);
}

// The text's top moved to the view's top less the offset, within the text's height.
int32_t LimiteDefilement(PlayerInstance* p, int32_t voulu) {
  const TERec& te = **p->lyricsText;
  const int32_t decalage = te.viewRect.top - te.destRect.top;
  // The farthest the text can be scrolled. With 900 rows in a view of 300 and 500 already
  // scrolled, 100 are left, so a wish of -250 is cut to -100.
  const int32_t reste = std::max<int32_t>(HauteurTexteParoles(p->lyricsText) - (te.viewRect.bottom - te.viewRect.top), 0);
  return std::clamp<int32_t>(voulu, -std::max<int32_t>(reste - decalage, 0), std::max<int32_t>(decalage, 0));
}

}  // namespace

void InstalleRappelsParolesPlayer(const RappelsParolesPlayer& rappels) { gParRappels = rappels; }

RappelsParolesPlayer GetRappelsParolesPlayer() { return gParRappels; }

void PlageSurligneeParoles(int32_t* first, int32_t* last, Rect* painted) {
  if (first != nullptr) *first = gSur.first;
  if (last != nullptr) *last = gSur.last;
  if (painted != nullptr) *painted = gSur.peint;
}

// Forgets the highlight without painting anything; callers that had one on screen redraw the view
// afterwards. The header's time is kept for the next forced redraw.
void ResetLyricsHighlight() {
  gSur.first = gSur.last = -1;
  gSur.cible = gSur.peint = Rect{0, 0, 0, 0};
  gSur.croissance = 0;
}

void UpdateLyricsText(PlayerInstance* p) {
  if (p == nullptr || p->lyricsText == nullptr) return;
  RedessineSousRect(p, gSur.peint);
  RedessineSousRect(p, p->lyricsCountDownRect);
  // The syllable and its target are kept, so the next FollowLyrics grows the highlight anew even
  // if the same syllable is still sung.
  gSur.peint = Rect{0, 0, 0, 0};
  p->lyricsCountDownRect = Rect{0, 0, 0, 0};
}

void CountDownLyrics(PlayerInstance* p, int32_t r) {
  if (p == nullptr || p->lyricsText == nullptr) return;
  if (r <= 0) {
    if (EmptyRect(&p->lyricsCountDownRect)) return;
    p->lyricsCountDown = 0;
    // When deferred, the box stays on screen with its rectangle, and a pending flag is set instead
    // of erasing it.
    if (p->lyricsCountDownDeferred) {
      p->lyricsCountDownPending = 1;
      return;
    }
    RedessineSousRect(p, p->lyricsCountDownRect);
    p->lyricsCountDownRect = Rect{0, 0, 0, 0};
    return;
  }
  if (SecondesCompteARebours(&p->lyricsCountDown, r) < 0) return;
  TEHandle te = p->lyricsText;
  // The box takes the highlight's place, so the text under it is restored first.
  if (!EmptyRect(&gSur.peint)) {
    RedessineSousRect(p, gSur.peint);
    gSur.peint = Rect{0, 0, 0, 0};
  }
  const float s = p->lyricsScale > 0 ? p->lyricsScale : 1.0f;
  const Rect vue = (*te)->viewRect;
  // The current syllable's end, the next syllable after it.
  const int32_t n = (*te)->length;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(*TEGetText(te));
  const int32_t fin = gSur.last >= 0 ? gSur.last + 1 : 0;
  int32_t suivant = fin;
  while (suivant < n && t[suivant] <= ' ') ++suivant;
  // The next syllable ends at a blank or at a hyphen, which splits a word sung on several notes.
  int32_t finSuivant = suivant;
  while (finSuivant < n && t[finSuivant] > ' ' && t[finSuivant] != '-') ++finSuivant;
  const int32_t ligne = TEOffsetToLine(te, std::min(suivant, std::max(n - 1, 0)));
  Point bas{};
  TEGetPoint(std::min(suivant, n), te, &bas);
  const int32_t hLigne = std::max<int32_t>(static_cast<int32_t>(TEGetHeight(ligne, ligne, te)), 10);
  // The box reaches up from the line's bottom. A line of 20 at scale 1 gives 22, and very small
  // lines count as 10 so the figure has room.
  const int32_t hauteur = static_cast<int32_t>((hLigne + 2) * s);
  Rect boite{Par16(bas.v - hauteur), 0, bas.v, 0};
  int32_t w = static_cast<int32_t>(64 * s);
  // With no current syllable, or with either one shorter than two characters, the box spans the
  // view less 8 pixels a side. Otherwise it sits right after the current syllable.
  if (gSur.last < 0 || gSur.last - gSur.first + 1 < 2 || finSuivant - suivant < 2) {
    boite.left = Par16(vue.left + 8);
    boite.right = Par16(vue.right - 8);
    w = boite.right - boite.left;
  } else {
    Point h{};
    TEGetPoint(fin, te, &h);
    boite.left = Par16(h.h + static_cast<int32_t>(2 * s));
    boite.right = Par16(h.h + static_cast<int32_t>(64 * s) + static_cast<int32_t>(4 * s));
    if (boite.right > vue.right) OffsetRect(&boite, Par16(vue.right - boite.right), 0);
  }
  if (!EmptyRect(&p->lyricsCountDownRect) && !EqualRect(&p->lyricsCountDownRect, &boite))
    RedessineSousRect(p, p->lyricsCountDownRect);
  p->lyricsCountDownRect = boite;
  EraseRectRGBValue(&boite, kParFond);
  RGBForeColor24(0x00C000);
  FrameRect(&boite);
  Rect barre = boite;
  InsetRect(&barre, 3, 3);
  const int32_t total = std::max(p->lyricsCountDown, 1);
  // The left edge moves right as time runs out. With 2000 of 8000 ms left and a width of 64, it
  // stands 48 pixels in. The product is 64-bit, since a long wait times a wide box could pass 32
  // bits.
  barre.left = Par16(std::max<int32_t>(barre.left, boite.left + static_cast<int64_t>(total - r) * w / total));
  if (barre.left < barre.right) {
    RGBForeColor24(0x00FF80);
    PaintRect(&barre);
  }
  char secondes[16];
  std::snprintf(secondes, sizeof secondes, "%ld", static_cast<long>(r / 1000));
  TextFont(3);
  TextFace(1);
  TextSize(Par16(static_cast<int32_t>(12 * s)));
  RGBForeColor24(0x000000);
  MoveTo(Par16((boite.left + boite.right - CStringWidth(secondes)) / 2), Par16(boite.bottom - 3));
  IxelDrawText(secondes, 0, static_cast<int16_t>(std::strlen(secondes)));
  TextFace(0);
  // The highlight starts afresh at the next syllable instead of growing out of the place the box
  // covered.
  gSur.cible = gSur.peint = Rect{0, 0, 0, 0};
  RameneSiAuDessus(p, boite);
}

// One step of the animation; the highlight and the scroll advance per call, not per elapsed time.
// False means the lyrics mode is off; true comes back even when there was nothing to draw.
bool FollowLyrics(PlayerInstance* p, int32_t t) {
  if (!ParMode(p)) return false;
  PorteeHandle staff = ParPortee(p);
  if (staff == nullptr) return true;
  if (p->lyricsText == nullptr || p->lyricsAux == nullptr || t < 0) return true;
  TEHandle te = p->lyricsText;
  const Rect vue = (*te)->viewRect;
  // Must stay a named object: it holds port and clip until the function returns, and a temporary
  // would give them back at once.
  const PortParoles port(p, vue);
  int32_t longueur = 0, reste = 0;
  int32_t a = SyllabeParoles(p, staff, t, &longueur, &reste);
  int32_t b = a + longueur - 1;
  RognePlage(te, &a, &b);
  if (a != gSur.first || b != gSur.last) {
    gSur.first = a;
    gSur.last = b;
    Rect nouveau{0, 0, 0, 0};
    // The selection's end is exclusive, while b is the last character itself.
    if (a >= 0) TEGetSelectionBounds(a, b + 1, &nouveau, te);
    // Syllables that follow each other directly raise the growth by one each time, up to 12, so
    // the sweep keeps up with a fast passage. A gap brings it back to 1.
    if (!EmptyRect(&gSur.cible) && !EmptyRect(&nouveau) && !EqualRect(&gSur.cible, &nouveau))
      gSur.croissance = static_cast<int16_t>(std::min(gSur.croissance + 1, 12));
    else
      gSur.croissance = 1;
    gSur.cible = nouveau;
    if (EmptyRect(&nouveau)) {
      RedessineSousRect(p, gSur.peint);
      gSur.peint = nouveau;
    }
    RameneSiAuDessus(p, nouveau);
    const int32_t milieu = (vue.top + vue.bottom) / 2;
    // A syllable below the middle is brought up to it. In a view from 100 to 500, a top of 340
    // asks for -40, less if the text ends sooner.
    if (!EmptyRect(&nouveau) && nouveau.top > milieu) p->lyricsScroll = LimiteDefilement(p, milieu - nouveau.top);
  }
  // Runs before the highlight step, because a visible count-down clears the highlight that step
  // works from.
  CountDownLyrics(p, reste);
  const float s = p->lyricsScale > 0 ? p->lyricsScale : 1.0f;
  const Rect q = AvanceSurlignage(gSur.peint, gSur.cible, gSur.croissance, s, vue.left);
  if (!EqualRect(&q, &gSur.peint)) {
    // The old highlight is taken off before the new one is painted, so the two don't add up where
    // they overlap.
    RedessineSousRect(p, gSur.peint);
    gSur.peint = q;
    PeintSurlignage(p, q);
  }
  DefileDoucement(p);
  DrawLyricsHeader(p, false, t);
  return true;
}

void DrawLyricsHeader(PlayerInstance* p, bool force, int32_t t) {
  if (!ParMode(p) || p->port == nullptr) return;
  // The same time isn't drawn twice, which spares the notation drawing; a forced call is for when
  // the band itself was wiped.
  if (t == gSur.entete && !force) return;
  gSur.entete = t;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  const Rect zone = ZoneParoles(p);
  const Rect bande{zone.top, zone.left, Par16(zone.top + LyricsHeaderHeight(p)), zone.right};
  if (!EmptyRect(&bande)) {
    // The lyrics line at that time in notation, when the band has room and the jukebox draws it.
    PorteeHandle staff = ParPortee(p);
    if (bande.bottom - bande.top > 8 && staff != nullptr && gParRappels.dessineLigne != nullptr)
      gParRappels.dessineLigne(staff, t, &bande);
    else
      EraseRectRGBValue(&bande, kParFond);
    // The grip at the band's bottom-left corner, over what the line drew (in the player's port
    // again: the drawing of the line may leave another one current).
    SetPort(p->port);
    // ClickLyricsHeader tests this same 6-pixel square, so size and corner must agree in both.
    const Rect grip{Par16(bande.bottom - 6), bande.left, bande.bottom, Par16(bande.left + 6)};
    PenNormal();
    RGBForeColor24(0x808080);
    for (int16_t k = 0; k < 6; k += 2) {
      MoveTo(Par16(grip.left + k), Par16(grip.bottom - 1));
      LineTo(Par16(grip.left + 5), Par16(grip.top + k));
    }
    RGBForeColor24(0x000000);
  }
  SetPort(avant);
}

bool ClickLyricsHeader(PlayerInstance* p, Point where) {
  if (!ParMode(p)) return false;
  const Rect zone = ZoneParoles(p);
  const int16_t bas = Par16(zone.top + LyricsHeaderHeight(p));
  const Rect grip{Par16(bas - 6), zone.left, bas, Par16(zone.left + 6)};
  if (!PtInRect(where, &grip)) return false;
  const int16_t depart = gPar.header;
  const Rect barre = RectBarreKaraoke(p);
  // The band must end at least a pixel above the karaoke bar, or above the area's bottom without
  // one. In a very low area the minimum of 8 wins over this limit.
  const int32_t plafond = (EmptyRect(&barre) ? zone.bottom : barre.top) - zone.top - 1;
  do {
    Point m{};
    GetMouse(&m);
    // Measured from the height at the click, not the last step, so rounding and limits don't build
    // up: from 64, 20 pixels down gives 84.
    gPar.header = Par16(std::max<int32_t>(std::min<int32_t>(depart + m.v - where.v, plafond), 8));
    LayoutLyricsText(p);
  } while (Button());
  // The new layout has moved the text, so the old highlight rectangles no longer match it.
  ResetLyricsHighlight();
  RedessinePlayer(p);
  return true;
}

namespace {

// The play loops between two ticks (the range the score plays, looped), or stops looping; the
// play kind and loop switch in use before are given back after.
void BoucleParoles(PlayerInstance* p, int32_t debut, int32_t fin) {
  PartitionHandle score = ParPartition(p);
  const bool boucle = debut >= 0 && fin > debut;
  // Saved only on the first entry. A second loop set over a running one would otherwise store the
  // loop's own settings as those to give back.
  if (boucle && !gPar.boucleActive) {
    gPar.typeAvant = GetTypeLecture();
    gPar.boucleAvant = GetBoucleLecture();
    gPar.boucleActive = 1;
  } else if (!boucle && gPar.boucleActive) {
    SetTypeLecture(gPar.typeAvant);
    SetBoucleLecture(gPar.boucleAvant);
    gPar.boucleActive = 0;
  }
  // The stored end is exclusive, hence fin + 1: ticks 960 to 1919 are kept as 960 and 1920.
  // Without a loop the range and both options are cleared.
  if (score != nullptr) {
    (*score)->selectionStart = boucle ? debut : 0;
    (*score)->selectionEnd = boucle ? fin + 1 : 0;
    (*score)->playbackOptions[OptionModePlageLecture] = boucle ? 1 : 0;
    (*score)->playbackOptions[OptionBoucleLecture] = boucle ? 1 : 0;
  }
  if (boucle) {
    // Comes after the save above, which has to read the user's settings before these replace them.
    SetTypeLecture(1);
    SetBoucleLecture(true);
  }
}

void FinBoucleParoles(PlayerInstance* p) {
  BoucleParoles(p, -1, -1);
  p->loopTimeStart = p->loopTimeEnd = -1;
}

}  // namespace

void BoucleSelectionParoles(PlayerInstance* p) {
  if (!ParMode(p) || p->lyricsText == nullptr) return;
  TEHandle te = p->lyricsText;
  // The former loop is closed first, so the user's own settings are back in place before a new
  // loop saves them.
  BoucleParoles(p, -1, -1);
  PorteeHandle staff = ParPortee(p);
  const int32_t a = (*te)->selStart, b = (*te)->selEnd;
  // x takes the half of each answer that isn't needed: the start comes from the first selected
  // character and the end from the last, b - 1.
  int32_t debut = -1, fin = -1, x = 0;
  if (a < b && staff != nullptr && gParRappels.positionCaractere != nullptr &&
      gParRappels.positionCaractere(staff, p->lyricsAux, a, &debut, &x) &&
      gParRappels.positionCaractere(staff, p->lyricsAux, b - 1, &x, &fin)) {
    p->loopStart = p->loopEnd = -1;
    p->loopTimeStart = debut;
    p->loopTimeEnd = fin;
    BoucleParoles(p, debut, fin);
    if (EstPartitionJouee(ParPartition(p))) ActualiseLectureSelection(ParPartition(p));
  } else if (a >= b && p->loopTimeStart >= 0) {
    // A plain click with no selection ends a running loop. Playback stops before the range is
    // cleared.
    PlugInStop(p, 0);
    FinBoucleParoles(p);
  }
}

bool ClickLyricsText(PlayerInstance* p, Point where) {
  const Rect vue = LyricsTextRect(p);
  if (EmptyRect(&vue) || !PtInRect(where, &vue)) return false;
  TEHandle te = p->lyricsText;
  {
    // The inner block gives port and clip back before the whole player is redrawn below.
    const PortParoles port(p, vue);
    const bool etend = IsKeyCodeDown(kShiftKeyCode);
    TEActivate(te);
    // The point is packed with v in the high half and h in the low: v = 100 and h = 50 give
    // 0x00640032. The 16-bit casts keep a negative h from spilling into v.
    TEClick(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(where.v)) << 16) | static_cast<uint16_t>(where.h)),
            etend, te);
  }
  // Reads the selection the click has just set, so it must follow it.
  BoucleSelectionParoles(p);
  ResetLyricsHighlight();
  RedessinePlayer(p);
  return true;
}

void LyricsScrollRanges(PlayerInstance* p) {
  if (!ParMode(p) || p->lyricsText == nullptr) return;
  const TERec& te = **p->lyricsText;
  const int32_t contenu = HauteurTexteParoles(p->lyricsText), vue = te.viewRect.bottom - te.viewRect.top;
  p->scrollHMax = -1;
  p->scrollH = 0;
  p->contentRect = Rect{0, 0, Par16(std::min<int32_t>(contenu, INT16_MAX)), Par16(te.viewRect.right - te.viewRect.left)};
  // The value is the text's offset in pixels; no bar while the text fits.
  p->scrollVMax = contenu - vue;
  // -1 stands for "no bar". A text of 900 in a view of 300 scrolls up to 600, while one of 200
  // gives -100 and thus -1.
  if (p->scrollVMax <= 0) p->scrollVMax = -1;
  // Pulls the value back when the text has become shorter or the view taller, so a value of 650
  // becomes 600.
  p->scrollV = std::clamp(p->scrollV, 0, std::max(p->scrollVMax, 0));
}

namespace {

// The text's top at the scroll value; the highlight and the count-down move with it.
void PlaceTexteParoles(PlayerInstance* p) {
  TERec& te = **p->lyricsText;
  // The distance from where the text is to where scrollV wants it. With the view at 100, scrollV
  // 40 and the text's top at 80, it is -20. Nothing is painted here; the callers draw afterwards.
  const int32_t d = (te.viewRect.top - p->scrollV) - te.destRect.top;
  if (d == 0) return;
  te.destRect.top += d;
  te.destRect.bottom += d;
  for (Rect* r : {&gSur.cible, &gSur.peint, &p->lyricsCountDownRect})
    if (!EmptyRect(r)) OffsetRect(r, 0, Par16(d));
}

}  // namespace

void RedrawLyricsScrollBar(PlayerInstance* p) {
  if (!ParMode(p) || p->lyricsText == nullptr || !p->pageShown) return;
  LyricsScrollRanges(p);
  if (p->scrollVMax >= 0) DessineBarreDefil(p, false);
}

void ScrollLyricsText(PlayerInstance* p, bool redrawBar) {
  if (!ParMode(p) || p->lyricsText == nullptr) return;
  // Limits first, then the position, then the drawing: the text must not be placed from a value
  // outside its range.
  LyricsScrollRanges(p);
  PlaceTexteParoles(p);
  const Rect r = (*p->lyricsText)->viewRect;
  EraseRectRGBValue(&r, kParFond);
  (*p->lyricsText)->port = CurrentPort();
  TEUpdate(&r, p->lyricsText);
  // Painted over the fresh text, which the update has just drawn without it.
  PeintSurlignage(p, gSur.peint);
  RedrawLyricsScrollBar(p);
  if (redrawBar) DrawKaraokeBar(p);
  // Forced, with the time last shown, since no new time comes with a scroll.
  DrawLyricsHeader(p, true, gSur.entete);
}

bool ClickLyricsScroll(PlayerInstance* p, Point where) {
  if (!ParMode(p) || p->lyricsText == nullptr || !p->pageShown) return false;
  LyricsScrollRanges(p);
  return ClicBarreDefil(p, where, false) != 0;
}

void DrawKaraokeBar(PlayerInstance* p) {
  if (!ParMode(p)) return;
  const Rect barre = RectBarreKaraoke(p);
  if (!EmptyRect(&barre)) {
    EraseRectRGBValue(&barre, 0x000060);
    const Rect piste = RectPisteBalance(p);
    RGBForeColor24(0x0080D0);
    FrameRect(&piste);
    Rect pouce = RectCurseurBalance(p);
    RGBForeColor24(0x809080);
    FrameRect(&pouce);
    InsetRect(&pouce, 2, 2);
    RGBForeColor24(0x009090);
    PaintRect(&pouce);
    TextFont(3);
    TextFace(0);
    TextSize(10);
    RGBForeColor24(0xC0C0C0);
    MoveTo(piste.left, Par16(piste.top - 4));
    IxelDrawText("Music", 0, 5);
    MoveTo(Par16(piste.right - CStringWidth("Voice")), Par16(piste.top - 4));
    IxelDrawText("Voice", 0, 5);
    const int16_t l = CStringWidth("Balance");
    // Box and word are centred together, so the box's 8 pixels count in the width.
    const int16_t x = Par16((barre.left + barre.right - l - 8) / 2);
    const Rect boite{Par16(barre.top + 4), x, Par16(barre.top + 12), Par16(x + 8)};
    RGBForeColor24(0xB0B0B0);
    FrameRect(&boite);
    if (gPar.balanceOn) {
      Rect dedans = boite;
      InsetRect(&dedans, 2, 2);
      RGBForeColor24(0x00B000);
      PaintRect(&dedans);
    }
    RGBForeColor24(0xC0C0C0);
    MoveTo(Par16(boite.right + 2), boite.bottom);
    IxelDrawText("Balance", 0, 7);
    RGBForeColor24(0x000000);
  }
}

// Draws the whole view from the ground up. False means the lyrics mode is off and nothing was
// drawn.
bool DessineVueParoles(PlayerInstance* p) {
  if (!ParMode(p)) return false;
  const Rect zone = ZoneParoles(p);
  EraseRectRGBValue(&zone, kParFond);
  if (p->lyricsText != nullptr) {
    const Rect r = LyricsTextRect(p);
    (*p->lyricsText)->viewRect = r;
    // Needs the view set just above, as the range depends on its height.
    LyricsScrollRanges(p);
    PlaceTexteParoles(p);
    // Drawn where the player draws now, never in the port it was built in (it may be gone).
    (*p->lyricsText)->port = CurrentPort();
    TEUpdate(&r, p->lyricsText);
    RedrawLyricsScrollBar(p);
  }
  if (p->lyricsText != nullptr) {
    PeintSurlignage(p, gSur.peint);
    // The redraw has wiped the box, so its rectangle is forgotten; the next CountDownLyrics paints
    // it again while the wait lasts.
    p->lyricsCountDownRect = Rect{0, 0, 0, 0};
  }
  DrawLyricsHeader(p, true, gSur.entete);
  DrawKaraokeBar(p);
  return true;
}

bool ClickLyricsBar(PlayerInstance* p, Point where) {
  const Rect barre = RectBarreKaraoke(p);
  if (EmptyRect(&barre) || !PtInRect(where, &barre)) return false;
  const Rect grip{barre.top, barre.left, Par16(barre.top + 6), Par16(barre.left + 6)};
  const Rect piste = RectPisteBalance(p);
  // Tested before the track and the switch, because the grip's corner also lies in the rows that
  // toggle the balance.
  if (PtInRect(where, &grip)) {
    const int16_t depart = gPar.bar;
    do {
      Point m{};
      GetMouse(&m);
      // The bar hangs from the area's bottom, so moving the mouse up makes it taller.
      SetKaraokeBarHeight(depart + where.v - m.v);
    } while (Button());
    RedessinePlayer(p);
  } else if (PtInRect(where, &piste)) {
    const Rect pouce = RectCurseurBalance(p);
    // A click on the slider keeps the point it was taken by; elsewhere on the track, the slider's
    // middle (half of 44) jumps to the mouse.
    const int32_t prise = PtInRect(where, &pouce) ? where.h - pouce.left : 22;
    // Using the slider turns the balance on, as ApplyLyricsBalance does nothing while it is off.
    gPar.balanceOn = 1;
    Point m = where;
    do {
      // The reverse of RectCurseurBalance: on a track 244 wide, a mouse 122 pixels in and held at
      // 22 gives 100 * 2048 / 200 = 1024. The divisor is at least 1 for tracks no wider than the
      // slider.
      gPar.balance = Par16(std::clamp<int32_t>((m.h - piste.left - prise) * 2048 / std::max(piste.right - piste.left - 44, 1), 0, 2047));
      ApplyLyricsBalance(p);
      GetMouse(&m);
    } while (Button());
    RedessinePlayer(p);
  } else if (where.v < barre.top + 14) {
    // The switch answers over the full width of the bar's top 14 rows, not just on its box.
    // Turning it off restores the mixer instead of applying a middle balance.
    gPar.balanceOn = gPar.balanceOn ? 0 : 1;
    if (gPar.balanceOn) ApplyLyricsBalance(p);
    else RetablitMixeur(p);
    RedessinePlayer(p);
  }
  // The click counts as handled anywhere on the bar, even where it changed nothing.
  return true;
}
