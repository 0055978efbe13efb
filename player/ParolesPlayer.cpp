// The player's lyrics view: the lyrics of one staff as a text over the page area, a header band
// above it and a karaoke bar below it whose slider balances the lyrics staff against the others.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editing/LignesParoles.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "player/GluePlayer.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

constexpr uint32_t kParFond = 0xFDFDDF;

// The lyrics display settings, shared by the instances.
struct ReglagesParoles {
  int16_t header = 64;
  int16_t bar = 34;
  int16_t balance = 1024;
  uint8_t balanceOn = 1;
  int32_t lastFollow = -1;  // the range last highlighted
  int32_t lastFollowEnd = -1;
};
ReglagesParoles gPar;

void ResetParState() { gPar = ReglagesParoles{}; }
[[maybe_unused]] const bool kParEnregistre = RegisterStateReset(StateLayer::kUpper, ResetParState);

int16_t Par16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

bool ParMode(const PlayerInstance* p) { return p != nullptr && p->hasLyrics && p->lyricsMode; }

// The staff's lyrics line as a text (null without one), its bars' map into `map` when given.
TEHandle ParTexte(PorteeHandle staff, Handle map) {
  if (staff == nullptr) return nullptr;
  TEHandle te = AnalyseParoles(staff, 1, false, false, map, 0, 0, 0, false);
  if (te != nullptr && (*te)->length <= 0) {
    TEDispose(te);
    return nullptr;
  }
  return te;
}

PartitionHandle ParPartition(const PlayerInstance* p) { return p->document != nullptr ? p->document->currentScore : nullptr; }

}  // namespace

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
  if (p->lyricsStaff >= n) p->lyricsStaff = 0;
}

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

void DisposeLyricsText(PlayerInstance* p) {
  if (p == nullptr) return;
  if (p->lyricsText != nullptr) TEDispose(p->lyricsText);
  p->lyricsText = nullptr;
  if (p->lyricsAux != nullptr) p->lyricsAux = IxelDisposeHandle(p->lyricsAux);
  gPar.lastFollow = gPar.lastFollowEnd = -1;
}

int16_t LyricsHeaderHeight(const PlayerInstance* p) { return ParMode(p) ? gPar.header : 0; }

int16_t KaraokeBarHeight(const PlayerInstance* p) { return ParMode(p) && p->lyricsText != nullptr ? gPar.bar : 0; }

void SetKaraokeBarHeight(int32_t h) { gPar.bar = Par16(std::clamp<int32_t>(h, 8, 64)); }

namespace {

// The page area inside the host's frame: the view never paints over the pane's edge.
Rect ZoneParoles(const PlayerInstance* p) {
  Rect r = RectZonePage(p);
  if (Width(r) < 3 || Height(r) < 2) return r;
  r.left = Par16(r.left + 1);
  r.right = Par16(r.right - 1);
  r.bottom = Par16(r.bottom - 1);
  return r;
}

}  // namespace

Rect LyricsTextRect(const PlayerInstance* p) {
  if (!ParMode(p) || p->lyricsText == nullptr) return Rect{0, 0, 0, 0};
  Rect r = ZoneParoles(p);
  r.top = Par16(r.top + LyricsHeaderHeight(p));
  r.bottom = Par16(r.bottom - KaraokeBarHeight(p));
  r.right = Par16(r.right - 14);
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

Rect RectBarreKaraoke(const PlayerInstance* p) {
  const int16_t h = KaraokeBarHeight(p);
  if (h <= 0) return Rect{0, 0, 0, 0};
  const Rect zone = ZoneParoles(p);
  return Rect{Par16(zone.bottom - h), zone.left, zone.bottom, zone.right};
}

Rect RectPisteBalance(const PlayerInstance* p) {
  const Rect b = RectBarreKaraoke(p);
  if (EmptyRect(&b)) return b;
  return Rect{Par16(b.top + 16), Par16(b.left + 18), Par16(b.bottom - 4), Par16(b.right - 18)};
}

Rect RectCurseurBalance(const PlayerInstance* p) {
  const Rect t = RectPisteBalance(p);
  if (EmptyRect(&t)) return t;
  const int16_t gauche = Par16(t.left + gPar.balance * (t.right - t.left - 44) / 2048);
  return Rect{t.top, gauche, t.bottom, Par16(gauche + 44)};
}

void BuildLyricsText(PlayerInstance* p) {
  if (p == nullptr) return;
  DisposeLyricsText(p);
  if (!EnsureDocument(p)) return;
  PartitionHandle score = ParPartition(p);
  const int16_t i = IndexPorteeParoles(p, p->lyricsStaff);
  if (score == nullptr || i < 0) return;
  PorteeHandle staff = (*score)->staves[i];
  // Cut at a character's start.
  size_t n = strnlen((*staff)->name, sizeof (*staff)->name);
  if (n >= sizeof p->lyricsStaffName) {
    n = sizeof p->lyricsStaffName - 1;
    while (n > 0 && (static_cast<unsigned char>((*staff)->name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(p->lyricsStaffName, (*staff)->name, n);
  p->lyricsStaffName[n] = 0;
  p->lyricsAux = IxelNewHandle(0, FourCC("tkar"));
  p->lyricsText = ParTexte(staff, p->lyricsAux);
  if (p->lyricsText == nullptr) {
    if (p->lyricsAux != nullptr) p->lyricsAux = IxelDisposeHandle(p->lyricsAux);
    return;
  }
  const RGBColor fond{0xFDFD, 0xFDFD, 0xDFDF};
  TESetBackColor(p->lyricsText, &fond);
  const RGBColor surligne{0x0000, 0xFFFF, 0xFFFF};
  TESetHiliteColor(p->lyricsText, &surligne);
  TESetWordWrap(1, p->lyricsText);
  TESetAlignment(1, p->lyricsText);
  const Rect r = LyricsTextRect(p);
  (*p->lyricsText)->viewRect = r;
  (*p->lyricsText)->destRect = LongRect{r.left, r.right, r.top, r.bottom};
  TECalText(p->lyricsText);
  p->scrollV = 0;
}

void ToggleLyricsMode(PlayerInstance* p) {
  if (p == nullptr) return;
  p->lyricsMode = p->lyricsMode ? 0 : 1;
  if (ParMode(p) && p->lyricsText == nullptr) BuildLyricsText(p);
  MajBornesDefilement(p, true);
  PlugInRedraw(p);
}

int16_t GetLyricsBalance() { return gPar.balance; }

void SetLyricsBalance(int32_t balance, bool on) {
  gPar.balance = Par16(std::clamp<int32_t>(balance, 0, 2047));
  gPar.balanceOn = on ? 1 : 0;
}

bool ApplyLyricsBalance(PlayerInstance* p) {
  if (!ParMode(p) || !gPar.balanceOn) return false;
  PartitionHandle score = ParPartition(p);
  const int16_t i = IndexPorteeParoles(p, p->lyricsStaff);
  if (score == nullptr || i < 0) {
    RouvreMixeur(p);
    return false;
  }
  ConstruitMixeur(p);
  const int32_t id = (*(*score)->staves[i])->id & 0xFFFF;
  const int32_t chant = std::min(gPar.balance / 8, 127), autres = std::min((2048 - gPar.balance) / 8, 127);
  for (int32_t k = 0, n = NbEntreesMixeur(p); k < n; ++k) {
    EntreeMixeur* e = EntreeMixeurAt(p, k);
    const int32_t v = e->staffId == id ? chant : autres;
    e->volume = Par16(e->defaultVolume * v / 127);
  }
  AppliqueMixeur(p);
  RouvreMixeur(p);
  return true;
}

int32_t SecondesCompteARebours(int32_t* total, int32_t r) {
  if (total == nullptr) return -1;
  if (r <= 0) {
    *total = 0;
    return -1;
  }
  if (r > std::max(5000, *total)) *total = r;
  if (*total == 0) return -1;
  return r / 1000;
}

void NomFichierParoles(const char* doc, const char* staff, int16_t n, int16_t count, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const char* base = doc != nullptr ? doc : "";
  if (const char* slash = std::strrchr(base, '/')) base = slash + 1;
  std::string nom(base);
  const size_t point = nom.rfind('.');
  if (point != std::string::npos && point > 0) nom.resize(point);
  if (staff != nullptr && staff[0] != 0) nom += std::string(" ") + staff;
  if (count > 1) nom += " (" + std::to_string(n) + "-" + std::to_string(count) + ")";
  for (char& c : nom)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '-';
  nom += ".txt";
  std::snprintf(out, size, "%s", nom.c_str());
}

// Least form: the bar of the lyrics being sung is highlighted (the syllables' own times, the
//   count-down box, the smooth scroll and the header's notation are not drawn).
bool FollowLyrics(PlayerInstance* p, int32_t t) {
  if (!ParMode(p)) return false;
  if (p->lyricsText == nullptr || p->lyricsAux == nullptr || t < 0) return true;
  const int32_t k = ChercheParolesParTemps(t, p->lyricsAux);
  if (k < 0) return true;
  const int32_t n = IxelGetHandleSize(p->lyricsAux) / static_cast<int32_t>(sizeof(EntreeParoles));
  const EntreeParoles* e = reinterpret_cast<const EntreeParoles*>(*p->lyricsAux);
  const int32_t debut = e[k].offset, fin = k + 1 < n ? e[k + 1].offset : (*p->lyricsText)->length;
  if (debut == gPar.lastFollow && fin == gPar.lastFollowEnd) return true;
  gPar.lastFollow = debut;
  gPar.lastFollowEnd = fin;
  const RGBColor vert{0x0000, 0xFFFF, 0x0000};
  TESetHiliteColor(p->lyricsText, &vert);
  TESetSelect(debut, fin, p->lyricsText);
  TEActivate(p->lyricsText);
  if (p->port != nullptr) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(p->port);
    const Rect r = LyricsTextRect(p);
    TEUpdate(&r, p->lyricsText);
    SetPort(avant);
  }
  return true;
}

// Least form: the header band shows the page colour (no notation of the current line).
bool DessineVueParoles(PlayerInstance* p) {
  if (!ParMode(p)) return false;
  const Rect zone = ZoneParoles(p);
  EraseRectRGBValue(&zone, kParFond);
  if (p->lyricsText != nullptr) {
    const Rect r = LyricsTextRect(p);
    (*p->lyricsText)->viewRect = r;
    TEUpdate(&r, p->lyricsText);
  }
  const Rect bande{zone.top, zone.left, Par16(zone.top + LyricsHeaderHeight(p)), zone.right};
  EraseRectRGBValue(&bande, kParFond);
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
  return true;
}

bool ClickLyricsBar(PlayerInstance* p, Point where) {
  const Rect barre = RectBarreKaraoke(p);
  if (EmptyRect(&barre) || !PtInRect(where, &barre)) return false;
  const Rect grip{barre.top, barre.left, Par16(barre.top + 6), Par16(barre.left + 6)};
  const Rect piste = RectPisteBalance(p);
  if (PtInRect(where, &grip)) {
    const int16_t depart = gPar.bar;
    do {
      Point m{};
      GetMouse(&m);
      SetKaraokeBarHeight(depart + where.v - m.v);
    } while (Button());
    RedessinePlayer(p);
  } else if (PtInRect(where, &piste)) {
    const Rect pouce = RectCurseurBalance(p);
    const int32_t prise = PtInRect(where, &pouce) ? where.h - pouce.left : 22;
    gPar.balanceOn = 1;
    Point m = where;
    do {
      gPar.balance = Par16(std::clamp<int32_t>((m.h - piste.left - prise) * 2048 / std::max(piste.right - piste.left - 44, 1), 0, 2047));
      ApplyLyricsBalance(p);
      GetMouse(&m);
    } while (Button());
    RedessinePlayer(p);
  } else if (where.v < barre.top + 14) {
    gPar.balanceOn = gPar.balanceOn ? 0 : 1;
    if (gPar.balanceOn) ApplyLyricsBalance(p);
    else RetablitMixeur(p);
    RedessinePlayer(p);
  }
  return true;
}
