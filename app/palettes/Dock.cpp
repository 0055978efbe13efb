/*
 * Builds the tool dock's tables of icons, groups and sections, keeps icon states in step with the
 * palettes and manages the list of open bars. The tables live in gDock, point into one another and
 * are filled on first access by PrepareTables; ResetDock lets them be filled again. NewDockBar
 * refreshes the icon states before it builds, because DockFillContent picks sections from the
 * active icons and DockFillGroupSection keeps the available ones. Cells point at catalogue entries
 * and hold no copy of them, so a state change reaches each bar showing that icon. DockSyncPalette
 * then decides whether a change needs a few cells redrawn or a new bar.
 */
#include "app/palettes/Dock.h"

#include <cstdarg>
#include <cstring>

#include "app/palettes/DockIcons.h"
#include "app/palettes/DockLayout.h"
#include "app/palettes/DockPrivate.h"
#include "app/palettes/ListePalettes.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr OSType kTagBar = FourCC("dgib");
constexpr OSType kTagNode = FourCC("dpdl");

// Sub-icon records of the generated entries: 30 + 34 + 36 + 5 + 4 + 2 + 30 + 30 + 16 + 17.
constexpr int32_t kDockSubIconSlots = 204;

// Each definition table has one slot more than its content, for the entry with id 0 that ends it;
// the loops stop there and take no count. Catalogue entries point into `subIcons` and at
// `selectedPen`, so this record must stay at one address.
struct EtatDock {
  DockIconDef catalogue[kDockCatalogueSize + 1];
  DockIconDef subIcons[kDockSubIconSlots];
  DockGroupDef groupDefs[5];
  DockSectionDef sectionDefs[30];
  DockAnimDef animDefs[4];
  int16_t selectedPen;
  DockBarNode* bars;
  bool prepared;
};

EtatDock gDock;

// ---- Catalogue content --------------------------------------------------------------------

struct Marges {
  // Member order is top, left, bottom, right, as the constants below are written: kM5_25 has 5
  // above and below and 25 at the sides.
  int16_t top, left, bottom, right;
};
constexpr Marges kM0{0, 0, 0, 0};
constexpr Marges kM5{5, 5, 5, 5};
constexpr Marges kM10{10, 10, 10, 10};
constexpr Marges kM5_25{5, 25, 5, 25};
constexpr Marges kM25_5{25, 5, 25, 5};
constexpr Marges kM10_20{10, 20, 0, 0};

// The names, with ".png" added for file icons, live as long as the program.
struct Noms {
  char text[kDockCatalogueSize][72];
  int32_t used;
};
Noms gNoms;  // Stays across resets: rebuilt with the same content.

// Copies a file name into lasting storage, so callers may reuse one local buffer for each icon. An
// empty name or one starting with '@' is not a file and is returned as it is, so it must itself
// outlive the table, as a literal does. A name from a 64-byte buffer plus ".png" fits the 72 bytes
// of a slot.
const char* Nom(const char* name) {
  if (name[0] == '\0' || name[0] == '@') return name;
  char* out = gNoms.text[gNoms.used++];
  std::snprintf(out, sizeof gNoms.text[0], "%s.png", name);
  return out;
}

// Appends entries to the table one after another. `n` is not checked against the table's size, so
// kDockCatalogueSize has to cover every entry added by RemplitCatalogue.
struct Remplisseur {
  DockIconDef* t;
  int32_t n;
  DockIconDef* Add(uint32_t id, const char* name, Marges m, int16_t behaviour, uint8_t half, int16_t palette,
                   int16_t item) {
    DockIconDef* d = &t[n++];
    *d = DockIconDef{};
    d->id = id;
    d->imageName = Nom(name);
    d->margins[kDockMarginTop] = m.top;
    d->margins[kDockMarginLeft] = m.left;
    d->margins[kDockMarginBottom] = m.bottom;
    d->margins[kDockMarginRight] = m.right;
    d->behaviour = behaviour;
    d->halfSize = half;
    d->paletteId = palette;
    d->item = item;
    // 1000 stands for one full cell; section lengths are summed in this unit.
    d->widthFactor = 1000;
    return d;
  }
  // An icon for one value of a palette item: several of them share palette and item and differ in
  // `value`.
  DockIconDef* Variant(uint32_t id, const char* name, Marges m, int16_t behaviour, uint8_t half, int16_t palette,
                       int16_t item, int16_t value) {
    DockIconDef* d = Add(id, name, m, behaviour, half, palette, item);
    d->variantFlag = 1;
    d->variantValue = value;
    return d;
  }
  // One entry standing for `count` consecutive icons. It has no picture name of its own, and its
  // sub-icons are attached later by PrepareTables.
  DockIconDef* Generated(uint32_t id, int16_t behaviour, uint8_t half, int16_t palette, int16_t item,
                         int16_t variant, int16_t count) {
    DockIconDef* d = Add(id, "", kM0, behaviour, half, palette, item);
    d->variant = variant;
    d->subIconCount = count;
    return d;
  }
};

void RemplitCatalogue(DockIconDef* table) {
  // Restarting at the first slot makes a refill write the same names to the same places instead of
  // running past the end.
  gNoms.used = 0;
  Remplisseur r{table, 0};
  r.Add(452, "Additions/wait", kM0, 0, 0, 0, 0);
  const char* faces[8] = {"3dbutton", "3dbuttonoff", "3dsquare", "3dsquareoff",
                          "3dcircle", "3dcircleoff", "3dhollow", "3dhollowwhite"};
  char name[64];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(name, sizeof name, "Background/%s", faces[i]);
    // These take ids 453 to 460. Id 458, "3dcircleoff", is the one InitDockSettings looks up as
    // the default button.
    r.Add(453 + i, name, kM0, 0, 0, 0, 0);
  }
  r.Add(450, "Additions/guitar", kM0, 0, 0, 0, 0);
  r.Add(451, "Additions/playable", kM0, 0, 0, 0, 0);
  // The three pens share item 2 of palette 6000, so the palette can't tell them apart.
  // DockRefreshIconState selects the one whose `variant` equals gDock.selectedPen.
  for (int i = 0; i < 3; ++i) {
    DockIconDef* pen = r.Add(1 + i, "ActionColor/pen", Marges{80, 80, 0, 0}, 3, 0, 6000, 2);
    pen->flags = kDockIconAnimated;
    pen->stateVariable = &gDock.selectedPen;
    pen->variant = static_cast<int16_t>(i);
  }
  r.Add(4, "ActionColor/inject", kM10_20, 3, 0, 6000, 5);
  r.Add(5, "ActionColor/eraser", kM10_20, 3, 0, 6000, 4);
  r.Add(6, "ActionColor/lasso", kM10_20, 3, 0, 6000, 3);
  r.Add(7, "ActionColor/hammer", kM10_20, 3, 0, 6000, 6);
  r.Add(8, "ActionColor/loupe", kM10_20, 7, 0, 6000, 7);
  // The same palette item as id 61 below, but at full size; both icons therefore show the same
  // state.
  r.Add(9, "Actions/reset", kM10, 3, 0, 6009, 31);
  r.Add(10, "Window/manual", kM10, 2, 0, 6000, 8);
  r.Add(11, "Window/email", kM10, 2, 0, 6000, 9);
  r.Add(12, "Window/download", Marges{5, 10, 5, 10}, 2, 0, 6000, 10);
  r.Add(13, "Window/upload", Marges{5, 10, 5, 10}, 2, 0, 6000, 11);
  r.Add(14, "Window/jukebox", kM10, 2, 0, 6001, 12);
  struct Jeu {
    uint32_t id;
    const char* name;
    int16_t item;
  };
  const Jeu jeu[12] = {{15, "loudspeaker", 2}, {16, "pause", 3},      {18, "backward", 4},   {17, "forward", -2},
                       {19, "viewplay", 5},    {20, "selectplay", 6}, {21, "loopplay", 7},   {22, "metronome", 8},
                       {23, "karaoke", 11},    {24, "mixer", 9},      {25, "drum", 13},      {26, "accompaniment", 14}};
  for (const Jeu& j : jeu) {
    // Ids 17 and 18, forward and backward, take behaviour 4 and the metronome 11; the others take
    // 3.
    int16_t behaviour = (j.id == 17 || j.id == 18) ? 4 : (j.id == 22 ? 11 : 3);
    std::snprintf(name, sizeof name, "Play/%s", j.name);
    r.Add(j.id, name, j.id == 24 ? Marges{10, 20, 10, 20} : kM10, behaviour, 0, 6001, j.item);
  }
  const char* rec[5] = {"midonoff", "micrec", "midrec", "kbdrec", "rec"};
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "Record/%s", rec[i]);
    r.Add(27 + i, name, kM10, 3, 0, 6023, static_cast<int16_t>(2 + i));
  }
  const char* actions[30] = {"new",      "open",      "close",    "save",     "print",        "undo",
                             "redo",     "cut",       "copy",     "paste",    "pasteadd",     "color",
                             "notesetting", "swing",  "erase",    "tie",      "beam",         "beamonbeat",
                             "semiup",   "semidown",  "velocity", "duration", "pressure",     "vmirror",
                             "hmirror",  "newstaff",  "limit",    "fixedpos", "pastesettings", "reset"};
  for (int i = 0; i < 30; ++i) {
    // Items 2-7, 30, 8-29, 31.
    int16_t item = static_cast<int16_t>(i < 6 ? 2 + i : i == 6 ? 30 : i < 29 ? i + 1 : 31);
    std::snprintf(name, sizeof name, "Actions/%s", actions[i]);
    r.Add(32 + i, name, kM10, 3, 1, 6009, item);
  }
  struct Duree {
    const char* name;
    int16_t palette, item;
  };
  const Duree durees[19] = {{"longue", 6002, 2}, {"ronde2", 6002, 3},  {"ronde", 6002, 4},  {"blanche", 6002, 5},
                            {"noire", 6002, 6},  {"croche", 6002, 7},  {"dcroche", 6002, 8}, {"tcroche", 6002, 9},
                            {"qcroche", 6002, 10}, {"repet1", 6002, 16}, {"repet2", 6002, 17}, {"repet4", 6002, 18},
                            {"appo", 6002, 14},  {"accia", 6002, 15},  {"slur", 6006, 6},   {"beam", 6006, 7},
                            {"dot", 6002, 12},   {"dbldot", 6002, 13}, {"tuplet", 6002, 11}};
  for (int i = 0; i < 19; ++i) {
    uint32_t id = 62 + i;
    std::snprintf(name, sizeof name, "Duration/%s", durees[i].name);
    // Ids run from 62 in table order. 74 to 77 (appo, accia, slur, beam) are half size, and 80,
    // the tuplet, has its own behaviour. Inserting a row would shift these ids and the icon lists
    // that use them.
    r.Add(id, name, kM5_25, id == 80 ? 11 : 3, (id >= 74 && id <= 77) ? 1 : 0, durees[i].palette, durees[i].item);
  }
  const Jeu alterations[6] = {{84, "dblsharp", 5}, {81, "sharp", 2},   {83, "natural", 4},
                              {82, "flat", 3},     {85, "dblflat", 6}, {86, "brackets", 7}};
  // The rows need not follow id order, since icons are found by searching for their id.
  for (const Jeu& a : alterations) {
    std::snprintf(name, sizeof name, "Duration/%s", a.name);
    r.Add(a.id, name, Marges{15, 25, 15, 25}, 3, 0, 6003, a.item);
  }
  const char* silences[11] = {"Rests/restx8", "Rests/restx4", "Rests/restx2", "Rests/rest0",
                              "Rests/rest1",  "Rests/rest2",  "Rests/rest3",  "Rests/rest4",
                              "Duration/dot", "Duration/dbldot", "Duration/tuplet"};
  // Items don't follow the order of the icons: the tuplet, last here, is item 10, before the two
  // dots at 11 and 12.
  const int16_t itemsSilences[11] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 10};
  for (int i = 0; i < 11; ++i) r.Add(87 + i, silences[i], kM5_25, 3, 0, 6004, itemsSilences[i]);
  const int16_t ornementPalettes[4] = {6013, 6014, 6015, 6034};
  const uint32_t ornementIds[4] = {162, 202, 246, 292};
  const char* positions[7] = {"default", "upstaff", "downstaff", "upnote", "downnote", "leftnote", "rightnote"};
  const int16_t valeursPositions[7] = {16, 128, 192, 0, 64, 32, 96};
  const char* hampes[3] = {"default", "stemyes", "stemno"};
  const int16_t valeursHampes[3] = {2, 0, 1};
  const int16_t marquesGenerees[3] = {30, 34, 36};
  // The four palettes share one id pattern: seven positions, then three stem choices, then the
  // generated marks at f + 10. For 162 that is 162 to 168, 169 to 171, and 172 onwards.
  for (int p = 0; p < 4; ++p) {
    uint32_t f = ornementIds[p];
    for (int i = 0; i < 7; ++i) {
      std::snprintf(name, sizeof name, "Ornaments/%s", positions[i]);
      r.Variant(f + i, name, kM5, 2, 1, ornementPalettes[p], 2, valeursPositions[i]);
    }
    for (int i = 0; i < 3; ++i) {
      std::snprintf(name, sizeof name, "Ornaments/%s", hampes[i]);
      r.Variant(f + 7 + i, name, kM5, 2, 1, ornementPalettes[p], 3, valeursHampes[i]);
    }
    // The counts fill the gap to the next palette exactly: 172 + 30 = 202, 212 + 34 = 246 and 256
    // + 36 = 292. A larger count would make ids collide.
    if (p < 3) r.Generated(f + 10, 3, 1, ornementPalettes[p], 4, 0, marquesGenerees[p]);
  }
  for (int i = 0; i < 5; ++i) r.Generated(302 + i, 2, 0, 6034, 34, static_cast<int16_t>(i), 1);
  const uint32_t microIds[5] = {307, 311, 313, 343, 373};
  const int16_t microVariants[5] = {0, 1, 2, 3, 3};
  const int16_t microCounts[5] = {4, 2, 30, 30, 16};
  // These ranges follow each other too: 307 + 4 = 311, 311 + 2 = 313, 313 + 30 = 343, 343 + 30 =
  // 373 and 373 + 16 = 389, where the "Struct" icons begin.
  for (int i = 0; i < 5; ++i) r.Generated(microIds[i], 3, 1, 6034, 4, microVariants[i], microCounts[i]);
  r.Generated(420, 3, 1, 6017, 2, 0, 17);
  const Jeu ottava[7] = {{437, "8va", 2},     {438, "8vb", 3},      {439, "15ma", 4}, {440, "15mb", 5},
                         {442, "pedalon", 7}, {443, "pedaloff", 8}, {441, "tempo", 6}};
  for (const Jeu& o : ottava) {
    std::snprintf(name, sizeof name, "Ottava/%s", o.name);
    r.Add(o.id, name, kM5, 3, o.id == 441 ? 0 : 1, 6020, o.item);
  }
  r.Add(123, "Tablature/guitar", kM5_25, 2, 0, 6032, 2);
  r.Add(124, "Tablature/harmonica", kM5_25, 2, 0, 6032, 2);
  r.Add(125, "Tablature/accordion", kM5_25, 2, 0, 6032, 2);
  const char* cases[4] = {"@+0", "@+10", "@+20", "@+30"};
  // The '@' names pass through Nom unchanged. All four are item 3 of palette 6032 and differ in
  // their value, 0 to 3.
  for (int i = 0; i < 4; ++i) r.Variant(126 + i, cases[i], kM0, 2, 1, 6032, 3, static_cast<int16_t>(i));
  static const char* const kChiffres[10] = {"@0", "@1", "@2", "@3", "@4", "@5", "@6", "@7", "@8", "@9"};
  for (int i = 0; i < 10; ++i) r.Add(130 + i, kChiffres[i], kM0, 3, 1, 6032, static_cast<int16_t>(4 + i));
  r.Add(140, "Tablature/guitharmo", kM5, 3, 1, 6032, 14);
  for (int i = 0; i < 8; ++i) {
    std::snprintf(name, sizeof name, "Tablature/harmbend%d", i);
    r.Variant(141 + i, name, kM5, 2, 0, 6032, 14, static_cast<int16_t>(i));
  }
  r.Variant(149, "Tablature/blow", kM5, 2, 1, 6032, 15, 0);
  r.Variant(150, "Tablature/draw", kM5, 2, 1, 6032, 15, 1);
  for (int i = 0; i < 9; ++i) {
    // The last two, ids 158 and 159, borrow the flat and natural pictures of the "Duration"
    // folder.
    if (i < 7) std::snprintf(name, sizeof name, "Gregorien/neume%d", i + 1);
    else std::snprintf(name, sizeof name, "Duration/%s", i == 7 ? "flat" : "natural");
    r.Variant(151 + i, name, kM5, 3, 1, 6019, static_cast<int16_t>(2 + i), 0);
  }
  r.Variant(160, "Gregorien/neumegroup", kM5, 2, 1, 6019, 11, 0);
  r.Variant(161, "Gregorien/neumeungroup", kM5, 2, 1, 6019, 12, 0);
  const char* tetes[18] = {"headstd",        "headcreux",      "headtriangle",     "headdiamond",   "headx",
                           "headrondcroix",  "headdemirondcroix", "headplus",      "headsquare",    "headfrite",
                           "headdemisquare", "headcarrerond",  "headdiamondrond",  "headsablier",   "headovalecoupe",
                           "headdiamondcreux", "headtrefle",   "headinvisible"};
  for (int i = 0; i < 18; ++i) {
    std::snprintf(name, sizeof name, "NoteLook/%s", tetes[i]);
    r.Add(98 + i, name, kM5, 3, 1, 6012, static_cast<int16_t>(2 + i));
  }
  r.Variant(116, "NoteLook/stemupdown", kM5, 2, 1, 6012, 20, 0);
  r.Variant(118, "NoteLook/stemdown", kM5, 2, 1, 6012, 20, 1);
  // Values 0, 1 and 2 go to ids 116, 118 and 117, so the order of values is not that of the ids.
  r.Variant(117, "NoteLook/stemup", kM5, 2, 1, 6012, 20, 2);
  r.Variant(119, "NoteLook/headnormal", kM5, 2, 1, 6012, 21, 0);
  r.Variant(120, "NoteLook/headinvert", kM5, 2, 1, 6012, 21, 1);
  r.Add(121, "NoteLook/color", kM5, 2, 1, 6012, 22);
  r.Add(122, "NoteLook/notesize", kM5, 12, 1, 6012, 23);
  const char* structure[4] = {"clef", "key", "time", "commakey"};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "Struct/%s", structure[i]);
    r.Add(389 + i, name, kM5_25, 3, 0, 6018, static_cast<int16_t>(2 + i));
  }
  const char* barres[9] = {"barstart", "barend", "barrepstart", "barrepend", "barinvisible",
                           "bardouble", "barbold", "bardotted", "barstd"};
  for (int i = 0; i < 9; ++i) {
    std::snprintf(name, sizeof name, "Struct/%s", barres[i]);
    r.Add(393 + i, name, kM5, 3, 1, 6005, static_cast<int16_t>(2 + i));
  }
  const char* marques[12] = {"partstart", "partend", "fine",     "coda",     "dacoda",   "segno",
                             "ds",        "dsalfine", "dsalcoda", "dc",       "dcalfine", "dcalcoda"};
  // Maps each icon to its palette item, because the two orders differ: "coda", fourth here, is
  // item 4, while "fine", third, is item 5.
  const int16_t itemsMarques[12] = {2, 3, 5, 4, 13, 6, 8, 10, 12, 7, 9, 11};
  for (int i = 0; i < 12; ++i) {
    std::snprintf(name, sizeof name, "Struct/%s", marques[i]);
    r.Add(402 + i, name, kM25_5, 3, 0, 6026, itemsMarques[i]);
  }
  const char* objets[6] = {"text", "diagram", "graph", "line", "fx", "freeobject"};
  const int16_t itemsObjets[6] = {2, 3, 4, 5, 8, 9};
  for (int i = 0; i < 6; ++i) {
    std::snprintf(name, sizeof name, "Objects/%s", objets[i]);
    r.Add(414 + i, name, i == 5 ? kM5 : kM25_5, 3, 0, 6006, itemsObjets[i]);
  }
  const Jeu decor[7] = {{445, "hover", 0},     {446, "selected", 0},    {447, "sunburst", 0},   {448, "resize", 0},
                        {449, "settings", 0},  {463, "placeholder", 0}, {462, "placeholder", 0}};
  // With palette and item both 0, DockRefreshIconState leaves these unavailable, so
  // DockFillGroupSection gives them no cell. Ids 462 and 463 are the same picture at half and full
  // size.
  for (const Jeu& d : decor) {
    std::snprintf(name, sizeof name, "Additions/%s", d.name);
    r.Add(d.id, name, kM0, 0, d.id == 462 ? 1 : 0, 0, 0);
  }
  // Id 0 ends the table for each loop over the catalogue.
  table[r.n] = DockIconDef{};
  table[r.n].imageName = nullptr;
}

void RemplitGroupes(DockGroupDef* g) {
  const RGBColor couleurs[4] = {{65535, 0, 0}, {0, 65535, 0}, {65535, 0, 65535}, {65535, 65535, 0}};
  for (int i = 0; i < 4; ++i) g[i] = DockGroupDef{static_cast<uint32_t>(i + 1), couleurs[i], 250, 2000, 0};
  g[4] = DockGroupDef{};
}

void RemplitSections(DockSectionDef* s) {
  const RGBColor noir{0, 0, 0}, vert{0, 65535, 0}, rouge{65535, 0, 0}, jaune{65535, 65535, 0},
      cyan{0, 65535, 65535}, violet{32768, 0, 65535}, azur{0, 32768, 65535}, bleu{0, 0, 65535},
      blanc{65535, 65535, 65535}, indigo{28672, 0, 65535};
  const RGBColor couleurs[29] = {noir,  vert, rouge, rouge, rouge, jaune, cyan, violet, azur, rouge,
                                 noir,  noir, noir,  bleu,  bleu,  bleu,  bleu, azur,   blanc, noir,
                                 rouge, noir, noir,  indigo, rouge, azur, azur, azur,   azur};
  // Section ids are the index plus one and match the numbers of the icon lists below. Slot 29 is
  // the end entry.
  for (int i = 0; i < 29; ++i) s[i] = DockSectionDef{static_cast<uint32_t>(i + 1), couleurs[i]};
  s[29] = DockSectionDef{};
}

// ---- Icon lists ---------------------------------------------------------------------------

const uint32_t kListe1[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
// Each list ends with 0, and its order is the order of the cells in the section. The number in the
// name is the section id.
const uint32_t kListe2[] = {10, 11, 12, 13, 14, 0};
const uint32_t kListe3[] = {15, 16, 18, 17, 0};
const uint32_t kListe4[] = {19, 20, 21, 0};
const uint32_t kListe5[] = {22, 23, 24, 25, 26, 0};
const uint32_t kListe6[] = {27, 28, 29, 30, 31, 0};
// Not in id order: "newstaff" (57) comes right after "new", and "pastesettings" (60) right after
// "pasteadd" (42).
const uint32_t kListe7[] = {32, 57, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 60, 43, 44, 45,
                            46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 58, 59, 61, 0};
const uint32_t kListe8[] = {62, 63, 64, 65, 66, 67, 68, 69, 70, 0};
const uint32_t kListe9[] = {71, 72, 73, 74, 75, 76, 77, 0};
const uint32_t kListe10[] = {87, 88, 89, 90, 91, 92, 93, 94, 0};
const uint32_t kListe11[] = {78, 79, 80, 0};
const uint32_t kListe12[] = {95, 96, 97, 0};
const uint32_t kListe13[] = {81, 82, 83, 84, 85, 86, 0};
// Where several variants share a palette item, one id stands for them: 162 for the seven
// positions, 169 for the three stem choices. 172 is a generated entry and brings in its 30 marks.
const uint32_t kListe14[] = {162, 169, 172, 0};
const uint32_t kListe15[] = {202, 209, 212, 0};
const uint32_t kListe16[] = {246, 253, 256, 0};
// One row per microtonal display mode, the last serving any other value. The rows differ in their
// third and fourth ids.
const uint32_t kListe17[4][5] = {{292, 299, 302, 307, 0}, {292, 299, 303, 311, 0}, {292, 299, 304, 313, 0},
                                 {292, 299, 305, 343, 0}};
const uint32_t kListe18[] = {98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108,
                             109, 110, 111, 112, 113, 114, 115, 116, 119, 121, 122, 0};
const uint32_t kListe19[] = {420, 0};
const uint32_t kListe20[] = {437, 438, 439, 440, 442, 443, 0};
const uint32_t kListe21[] = {414, 415, 416, 417, 418, 0};
const uint32_t kListe22[] = {389, 390, 392, 0};
const uint32_t kListe23[] = {390, 391, 419, 441, 0};
const uint32_t kListe24[] = {393, 394, 395, 396, 397, 398, 399, 400, 401, 0};
const uint32_t kListe25[] = {402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 0};
const uint32_t kListe26[] = {123, 126, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 0};
const uint32_t kListe27[] = {124, 126, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 149, 141, 0};
const uint32_t kListe28[] = {125, 126, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 149, 0};
const uint32_t kListe29[] = {151, 152, 153, 154, 155, 157, 156, 158, 159, 160, 161, 0};

// Indexed by section id. Slot 0 is no section, and slot 17 is null because DockIconList picks that
// list by mode.
const uint32_t* const kListes[30] = {nullptr,  kListe1,  kListe2,  kListe3,  kListe4,  kListe5,  kListe6,  kListe7,
                                     kListe8,  kListe9,  kListe10, kListe11, kListe12, kListe13, kListe14, kListe15,
                                     kListe16, nullptr,  kListe18, kListe19, kListe20, kListe21, kListe22, kListe23,
                                     kListe24, kListe25, kListe26, kListe27, kListe28, kListe29};

// Keyed by the pen icons 1 to 3. The lists are among those DockFillContent shows in group 3 while
// that pen is active, so the two should be kept in step.
void RemplitAnimations(DockAnimDef* a) {
  a[0] = DockAnimDef{1, 4500, 1000, 600, {kListe8, kListe10}, 0, nullptr, 0.0f, 0};
  a[1] = DockAnimDef{2, 3900, 700, 300, {kListe22, kListe19, kListe20, kListe21}, 0, nullptr, 0.0f, 0};
  a[2] = DockAnimDef{3, 4100, 800, 0, {kListe23, kListe24, kListe25}, 0, nullptr, 0.0f, 0};
  a[3] = DockAnimDef{};
}

// Fills the tables once and does nothing after that until ResetDock clears `prepared`.
void PrepareTables() {
  if (gDock.prepared) return;
  RemplitCatalogue(gDock.catalogue);
  RemplitGroupes(gDock.groupDefs);
  RemplitSections(gDock.sectionDefs);
  RemplitAnimations(gDock.animDefs);
  int32_t used = 0;
  for (DockIconDef* e = gDock.catalogue; e->id != 0; ++e) {
    if (e->subIconCount <= 0) continue;
    // Hands each generated entry the next run of slots. The counts add up to 204, the whole of
    // kDockSubIconSlots, so a new generated entry or a larger count needs that constant raised as
    // well.
    e->subIcons = &gDock.subIcons[used];
    used += e->subIconCount;
  }
  // Has to come after the loop, since it fills the sub-icons through the pointers just set.
  DockPrepareSubIcons(gDock.catalogue);
  gDock.prepared = true;
}

// The head is moved on before its node is freed, so the list stays valid while each bar is being
// disposed.
void FreeBarNodes() {
  while (gDock.bars != nullptr) {
    DockBarNode* n = gDock.bars;
    gDock.bars = n->next;
    DisposeDockBar(n->bar);
    IxelDisposePtr(reinterpret_cast<Ptr>(n));
  }
}

// Bars go first because their cells point at catalogue icons. The icons are released only if the
// tables were filled, and clearing `prepared` makes the next access build them afresh.
void ResetDock() {
  FreeBarNodes();
  if (gDock.prepared) DockReleaseIcons(gDock.catalogue);
  gDock.prepared = false;
  gDock.selectedPen = 0;
}
const bool kDockReset = RegisterStateReset(StateLayer::kUpper, ResetDock);

// The top-level entry of that id (not a sub-icon).
DockIconDef* EntreeCatalogue(DockIconDef* catalogue, uint32_t id) {
  // Returns a generated entry itself, where DockFindIconIn would return its first sub-icon: both
  // have the same id, 172 for example.
  for (DockIconDef* e = catalogue; e != nullptr && e->id != 0; ++e)
    if (e->id == id) return e;
  return nullptr;
}

DockResources* ResourcesOf(DockBar* bar) { return bar != nullptr ? bar->resources : nullptr; }
DockIconDef* CatalogueOf(DockBar* bar) { return DockCatalogueOf(ResourcesOf(bar)); }

// Adds a cell's width to a section length: half-size icons pair up.
int32_t LongueurCellule(const DockIconDef* icon, bool* pairOpen) {
  // The first half-size icon of a pair adds 500 and the second nothing, so two share one
  // half-width column. A full icon closes an open pair. Three half-size icons and a full one give
  // 500 + 0 + 500 + 1000 = 2000.
  if (icon->halfSize) {
    *pairOpen = !*pairOpen;
    return *pairOpen ? 500 : 0;
  }
  *pairOpen = false;
  return icon->widthFactor;
}

}  // namespace

// ---- Settings -----------------------------------------------------------------------------

DockSettings* GetDockSettings() {
  // Stays across resets: the names of fields of the preferences record, which stays in place.
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  static DockSettings settings{r.DockButton,  r.DockAnimKind,       r.DockAnimOpacity, r.DockAnimSpeed,
                               r.DockSaturation, r.DockGroupLightness, r.DockPosition,   r.DockHeight};
  return &settings;
}

// The catalogue must be filled before the search, because `button` holds a catalogue index and not
// an id. Id 458 sits at index 6 in the present order; adding entries before it would shift the
// index. If the id isn't found, the button falls back to entry 0.
void InitDockSettings() {
  DockSettings& s = *GetDockSettings();
  PrepareTables();
  s.button = 0;
  for (int16_t i = 0; i < kDockCatalogueSize; ++i)
    if (gDock.catalogue[i].id == 458) s.button = i;
  s.animKind = 2;
  s.animOpacity = 0.4f;
  s.animSpeed = 1.0f;
  s.saturation = 0.4f;
  s.groupLightness = 0.5f;
  s.position = kDockTop;
  s.height = 137;
}

// ---- Tables -------------------------------------------------------------------------------

DockIconDef* DockCatalogue() {
  // Each table accessor fills the tables if needed, so callers need no set-up call, even after a
  // reset.
  PrepareTables();
  return gDock.catalogue;
}
DockGroupDef* DockGroupDefs() {
  PrepareTables();
  return gDock.groupDefs;
}
DockSectionDef* DockSectionDefs() {
  PrepareTables();
  return gDock.sectionDefs;
}
DockAnimDef* DockAnimDefs() {
  PrepareTables();
  return gDock.animDefs;
}

// Section 17 depends on the current microtonal mode, so its list shouldn't be kept across a change
// of mode. Section 0 and ids from 30 up give null, which DockFillGroupSection and
// DockAnyIconActive treat as an empty list.
const uint32_t* DockIconList(uint32_t sectionId) {
  if (sectionId == 17) return DockMicrotonalIconList(GetModeAffichageMicrotonal());
  return sectionId < 30 ? kListes[sectionId] : nullptr;
}

const uint32_t* DockMicrotonalIconList(int16_t effect) {
  // Modes 0 to 2 have their own row; a negative or larger mode takes row 3.
  return kListe17[(effect >= 0 && effect <= 2) ? effect : 3];
}

int16_t* DockSelectedPenVariable() { return &gDock.selectedPen; }
int16_t DockSelectedPen() { return gDock.selectedPen; }

// Clears the state of plain entries too, so nothing is available until DockRefreshIconState has
// run on it.
void DockPrepareSubIcons(DockIconDef* catalogue) {
  for (DockIconDef* e = catalogue; e->id != 0; ++e) {
    e->state = 0;
    e->currentValue = 0;
    for (int32_t n = 0; n < e->subIconCount && e->subIcons != nullptr; ++n) DockInitSubIcon(e, n);
  }
}

// Derives sub-icon `n` from its entry: both id and item advance by `n`. Entry 172 with item 4
// gives, for n = 5, id 177 and item 9.
void DockInitSubIcon(DockIconDef* entry, int32_t n) {
  DockIconDef& s = entry->subIcons[n];
  // The picture is kept aside because the assignment below clears the whole record, and its
  // pointer would be lost.
  PortRecord* image = s.image;
  s = DockIconDef{};
  s.id = entry->id + static_cast<uint32_t>(n);
  s.imageName = "";
  s.item = static_cast<int16_t>(entry->item + n);
  std::memcpy(s.margins, entry->margins, sizeof s.margins);
  s.flags = entry->flags;
  s.behaviour = entry->behaviour;
  s.halfSize = entry->halfSize;
  s.paletteId = entry->paletteId;
  s.variant = entry->variant;
  s.widthFactor = 1000;
  s.image = image;
}

// ---- Lookups ------------------------------------------------------------------------------

DockIconDef* DockFindIconIn(DockIconDef* catalogue, uint32_t id) {
  for (DockIconDef* e = catalogue; e != nullptr && e->id != 0; ++e) {
    // The range test comes first, so an id from a generated run yields the sub-icon, which carries
    // the state; the first sub-icon shares the entry's own id. Id 177 is at index 5 of entry 172.
    // An entry whose sub-icons aren't attached yet is returned itself.
    if (e->subIconCount > 0 && e->subIcons != nullptr && id >= e->id &&
        id < e->id + static_cast<uint32_t>(e->subIconCount))
      return &e->subIcons[id - e->id];
    if (e->id == id) return e;
  }
  return nullptr;
}

DockIconDef* DockFindIcon(uint32_t id) { return DockFindIconIn(DockCatalogue(), id); }

DockIconDef* DockCatalogueOf(const DockResources* resources) {
  // A bar may bring its own catalogue; without one it shares the built-in table, and with it the
  // icon states.
  return resources != nullptr && resources->catalogue != nullptr ? resources->catalogue : DockCatalogue();
}

DockGroupDef* DockFindGroupDef(DockGroupDef* defs, uint32_t id) {
  for (DockGroupDef* d = defs; d != nullptr && d->id != 0; ++d)
    if (d->id == id) return d;
  return nullptr;
}

DockSectionDef* DockFindSectionDef(DockSectionDef* defs, uint32_t id) {
  for (DockSectionDef* d = defs; d != nullptr && d->id != 0; ++d)
    if (d->id == id) return d;
  return nullptr;
}

DockAnimDef* DockFindAnimDef(DockAnimDef* defs, uint32_t iconId) {
  for (DockAnimDef* d = defs; d != nullptr && d->iconId != 0; ++d)
    if (d->iconId == iconId) return d;
  return nullptr;
}

// Searches the cells on this bar, so an icon that is in the catalogue but not shown gives null.
// The pointer leads into the section's array and lasts only as long as the bar's content.
DockCell* DockFindCellById(DockBar* bar, uint32_t id) {
  if (bar == nullptr) return nullptr;
  for (int16_t g = 0; g < bar->groupCount; ++g)
    for (int16_t s = 0; s < bar->groups[g].sectionCount; ++s) {
      DockSection& sec = bar->groups[g].sections[s];
      for (int16_t c = 0; c < sec.cellCount; ++c)
        if (sec.cells[c].icon != nullptr && sec.cells[c].icon->id == id) return &sec.cells[c];
    }
  return nullptr;
}

// The pointer leads into the group's section array, which DockFillGroupSection replaces when it
// adds a section, so it mustn't be kept across such a call.
DockSection* DockFindSectionById(DockBar* bar, uint32_t id) {
  if (bar == nullptr) return nullptr;
  for (int16_t g = 0; g < bar->groupCount; ++g)
    for (int16_t s = 0; s < bar->groups[g].sectionCount; ++s) {
      DockSection& sec = bar->groups[g].sections[s];
      if (sec.def != nullptr && sec.def->id == id) return &sec;
    }
  return nullptr;
}

DockGroup* DockFindGroupById(DockBar* bar, uint32_t id) {
  if (bar == nullptr) return nullptr;
  for (int16_t g = 0; g < bar->groupCount; ++g)
    if (bar->groups[g].def != nullptr && bar->groups[g].def->id == id) return &bar->groups[g];
  return nullptr;
}

bool DockBarHasIcon(DockBar* bar, uint32_t id) { return DockFindCellById(bar, id) != nullptr; }

bool DockIsIconActive(uint32_t id) {
  const DockIconDef* icon = DockFindIcon(id);
  // Both bits are required. An icon that is available but not selected isn't active, and an
  // unknown id gives false.
  return icon != nullptr && (icon->state & (kDockAvailable | kDockSelected)) == (kDockAvailable | kDockSelected);
}

// Takes a list ended by 0, as DockIconList returns it; a null list gives false.
bool DockAnyIconActive(const uint32_t* ids) {
  for (; ids != nullptr && *ids != 0; ++ids)
    if (DockIsIconActive(*ids)) return true;
  return false;
}

// ---- Icon state ---------------------------------------------------------------------------

void DockRefreshIconState(DockIconDef* icon) {
  if (icon == nullptr) return;
  // The hover bit belongs to the pointer and not to the palette, so it is carried through every
  // branch.
  uint16_t hovered = icon->state & kDockHovered;
  icon->currentValue = 0;
  // An icon without a palette item has no state to ask for and stays unavailable.
  if (icon->paletteId == 0 || icon->item == 0) {
    icon->state = hovered;
    return;
  }
  int16_t effect = GetModeAffichageMicrotonal();
  // The state is read with the icon's variant as the microtonal mode, and the former mode is put
  // back straight after. A return between the two calls would leave the user's mode changed.
  SetModeAffichageMicrotonal(icon->variant);
  PaletteRecord* palette = TrouvePalette(icon->paletteId);
  int16_t s = EtatItemPalette(palette, icon->item);
  SetModeAffichageMicrotonal(effect);
  // Above 0 or below -3 the item is on, with s - 1 as its value, so a state of 17 gives 16. Zero
  // means available but off, and -1 to -3 unavailable.
  if (s > 0 || s < -3) {
    // Icons sharing an item are told apart here. With selectedPen at 1 and the pen tool on, id 2
    // is selected while ids 1 and 3 are merely available.
    if (icon->stateVariable == nullptr || *icon->stateVariable == icon->variant) {
      icon->currentValue = static_cast<int16_t>(s - 1);
      icon->state = hovered | kDockAvailable | ((icon->behaviour & kDockShowsSelection) ? kDockSelected : 0);
    } else {
      icon->state = hovered | kDockAvailable;
    }
  } else if (s == 0) {
    icon->state = hovered | kDockAvailable;
  } else {
    icon->state = hovered;
  }
}

// ---- Content ------------------------------------------------------------------------------

void DockFillGroupSection(DockBar* bar, uint32_t groupId, uint32_t sectionId, const uint32_t* icons) {
  DockGroup* group = DockFindGroupById(bar, groupId);
  if (group == nullptr) return;
  DockIconDef* catalogue = CatalogueOf(bar);
  DockResources* res = ResourcesOf(bar);
  DockSectionDef* defs = res != nullptr && res->sectionDefs != nullptr ? res->sectionDefs : DockSectionDefs();
  // The available icons in list order, a generated entry by its sub-icons.
  int32_t count = 0;
  for (const uint32_t* id = icons; id != nullptr && *id != 0; ++id) {
    DockIconDef* e = EntreeCatalogue(catalogue, *id);
    if (e == nullptr) continue;
    if (e->subIconCount > 0) {
      for (int32_t n = 0; n < e->subIconCount && e->subIcons != nullptr; ++n)
        if (e->subIcons[n].state & kDockAvailable) ++count;
    } else if (e->state & kDockAvailable) {
      ++count;
    }
  }
  DockSection section{};
  section.def = DockFindSectionDef(defs, sectionId);
  if (count > 0) section.cells = reinterpret_cast<DockCell*>(IxelNewPtrClear(count * int32_t(sizeof(DockCell)), kTagBar));
  // If the cells couldn't be allocated, the section is added empty rather than the whole call
  // given up.
  if (section.cells == nullptr) count = 0;
  bool pairOpen = false;
  for (const uint32_t* id = icons; id != nullptr && *id != 0 && section.cellCount < count; ++id) {
    DockIconDef* e = EntreeCatalogue(catalogue, *id);
    if (e == nullptr) continue;
    int32_t n = e->subIconCount > 0 ? e->subIconCount : 1;
    for (int32_t k = 0; k < n && section.cellCount < count; ++k) {
      DockIconDef* icon = e->subIconCount > 0 ? (e->subIcons != nullptr ? &e->subIcons[k] : nullptr) : e;
      if (icon == nullptr || !(icon->state & kDockAvailable)) continue;
      section.cells[section.cellCount++].icon = icon;
      section.contentLength += LongueurCellule(icon, &pairOpen);
    }
  }
  // The array grows by one through a new block. If that fails, the new section's cells are freed
  // and the group keeps the sections it had.
  auto* grown = reinterpret_cast<DockSection*>(
      IxelNewPtrClear((group->sectionCount + 1) * int32_t(sizeof(DockSection)), kTagBar));
  if (grown == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(section.cells));
    return;
  }
  if (group->sectionCount > 0) std::memcpy(grown, group->sections, group->sectionCount * sizeof(DockSection));
  IxelDisposePtr(reinterpret_cast<Ptr>(group->sections));
  group->sections = grown;
  DockSection& added = grown[group->sectionCount++];
  added = section;
  added.group = group;
  group->contentLength += section.contentLength;
  // The cells point to their section; earlier sections moved with the array.
  for (int16_t s = 0; s < group->sectionCount; ++s)
    for (int16_t c = 0; c < grown[s].cellCount; ++c) grown[s].cells[c].section = &grown[s];
}

// Takes pairs of section id and icon list, ended by an id of 0. The ids are read as int and the
// compiler can't check the pairs, so a missing final 0 would read past the arguments. A null list
// doesn't end the sequence.
void DockFillGroup(DockBar* bar, uint32_t groupId, ...) {
  va_list args;
  va_start(args, groupId);
  for (;;) {
    int sectionId = va_arg(args, int);
    if (sectionId == 0) break;
    const uint32_t* icons = va_arg(args, const uint32_t*);
    DockFillGroupSection(bar, groupId, static_cast<uint32_t>(sectionId), icons);
  }
  va_end(args);
}

// Groups 1 and 2 always get the same sections; groups 3 and 4 depend on which of icons 1 to 4 is
// active, and stay empty if none is. Sections appear in the order of the calls. `bar->groups` is
// overwritten without being freed, so the bar must arrive without groups.
void DockFillContent(DockBar* bar) {
  if (bar == nullptr) return;
  DockResources* res = ResourcesOf(bar);
  DockGroupDef* defs = res != nullptr && res->groupDefs != nullptr ? res->groupDefs : DockGroupDefs();
  int16_t n = 0;
  while (defs[n].id != 0) ++n;
  bar->groups = n > 0 ? reinterpret_cast<DockGroup*>(IxelNewPtrClear(n * int32_t(sizeof(DockGroup)), kTagBar)) : nullptr;
  bar->groupCount = bar->groups != nullptr ? n : 0;
  for (int16_t g = 0; g < bar->groupCount; ++g) {
    bar->groups[g].def = &defs[g];
    bar->groups[g].bar = bar;
  }
  DockFillGroup(bar, 1, 1, DockIconList(1), 0);
  DockFillGroup(bar, 2, 2, DockIconList(2), 3, DockIconList(3), 4, DockIconList(4), 5, DockIconList(5), 6,
                DockIconList(6), 7, DockIconList(7), 0);
  auto etat = [](int16_t palette) { return EtatItemPalette(TrouvePalette(palette), 0); };
  if (DockIsIconActive(1)) {
    DockFillGroup(bar, 3, 10, DockIconList(10), 8, DockIconList(8), 9, DockIconList(9), 0);
    int16_t tab = etat(6032);
    if (tab >= 1) {
      // State 1 of palette 6032 picks section 26, 3 picks 28, and 2 or anything above 3 picks 27.
      uint32_t section = tab == 1 ? 26 : tab == 3 ? 28 : 27;
      DockFillGroupSection(bar, 3, section, DockIconList(section));
    }
    if (etat(6019) >= 1) DockFillGroupSection(bar, 3, 29, DockIconList(29));
    // With a rest selected and no duration, group 4 shrinks to the dots and tuplet of the rest
    // palette; otherwise it offers the note sections.
    if (!DockAnyIconActive(DockIconList(8)) && DockAnyIconActive(DockIconList(10)))
      DockFillGroupSection(bar, 4, 12, DockIconList(12));
    else
      DockFillGroup(bar, 4, 11, DockIconList(11), 13, DockIconList(13), 18, DockIconList(18), 17, DockIconList(17),
                    14, DockIconList(14), 15, DockIconList(15), 16, DockIconList(16), 0);
  } else if (DockIsIconActive(2)) {
    DockFillGroup(bar, 3, 22, DockIconList(22), 19, DockIconList(19), 20, DockIconList(20), 21, DockIconList(21), 0);
  } else if (DockIsIconActive(3)) {
    DockFillGroup(bar, 3, 23, DockIconList(23), 24, DockIconList(24), 25, DockIconList(25), 0);
  } else if (DockIsIconActive(4)) {
    // Icon 4 uses the same choice between rests and notes, but tests the rests alone and leaves
    // out the microtonal section 17.
    DockFillGroup(bar, 3, 10, DockIconList(10), 8, DockIconList(8), 0);
    if (DockAnyIconActive(DockIconList(10)))
      DockFillGroupSection(bar, 4, 12, DockIconList(12));
    else
      DockFillGroup(bar, 4, 11, DockIconList(11), 13, DockIconList(13), 18, DockIconList(18), 14, DockIconList(14),
                    15, DockIconList(15), 16, DockIconList(16), 0);
  }
}

// ---- Bars ---------------------------------------------------------------------------------

DockBar* NewDockBar(int32_t length, int32_t thickness, int32_t position, DockResources* resources) {
  DockIconDef* catalogue = DockCatalogueOf(resources);
  for (DockIconDef* e = catalogue; e->id != 0; ++e) {
    // Generated entries are skipped themselves, as their sub-icons carry the state.
    if (e->subIconCount == 0) DockRefreshIconState(e);
    for (int32_t n = 0; n < e->subIconCount && e->subIcons != nullptr; ++n) DockRefreshIconState(&e->subIcons[n]);
  }
  DockBar* bar = BuildDockBar(length, thickness, position, resources);
  if (bar == nullptr) return nullptr;
  auto* node = reinterpret_cast<DockBarNode*>(IxelNewPtrClear(sizeof(DockBarNode), kTagNode));
  if (node == nullptr) {
    DisposeDockBar(bar);
    return nullptr;
  }
  node->bar = bar;
  // New bars go to the head of the list, and DockSyncPalette counts on the newest being there.
  node->next = gDock.bars;
  gDock.bars = node;
  return bar;
}

void CloseDockBar(DockBar* bar) {
  // Walking by the address of the link lets the first node be removed like any other. The loop
  // stops once the node is freed, and a bar that isn't listed is still disposed below.
  for (DockBarNode** p = &gDock.bars; *p != nullptr; p = &(*p)->next) {
    if ((*p)->bar != bar) continue;
    DockBarNode* n = *p;
    *p = n->next;
    IxelDisposePtr(reinterpret_cast<Ptr>(n));
    break;
  }
  DisposeDockBar(bar);
  SetReservedScreenMargins(nullptr);
}

// Frees from the inside out: each group's content, the group array, the pictures and text, then
// the bar. It doesn't touch the list, so a listed bar must be unlinked first, as CloseDockBar and
// FreeBarNodes do, or its node would point at freed memory.
void DisposeDockBar(DockBar* bar) {
  if (bar == nullptr) return;
  for (int16_t g = 0; g < bar->groupCount; ++g) DockFreeGroup(&bar->groups[g]);
  IxelDisposePtr(reinterpret_cast<Ptr>(bar->groups));
  if (bar->info.image != nullptr) DisposePort(reinterpret_cast<GrafPtr>(bar->info.image));
  if (bar->info.previousImage != nullptr) DisposePort(reinterpret_cast<GrafPtr>(bar->info.previousImage));
  IxelDisposePtr(reinterpret_cast<Ptr>(bar->info.text));
  IxelDisposePtr(reinterpret_cast<Ptr>(bar));
}

DockBarNode* DockBarList() { return gDock.bars; }

// Rereads the icon states for one palette, or for all with a negative id, then does the least
// drawing that covers the changes. `force` starts at level 2 and so rebuilds even if nothing
// changed. A bar whose resources are marked busy is left alone.
void DockSyncPalette(int16_t paletteId, bool force) {
  // The newest bar: the docked one (a bar is open only while docked, the preview aside).
  DockBar* bar = gDock.bars != nullptr ? gDock.bars->bar : nullptr;
  if (bar == nullptr || (bar->resources != nullptr && bar->resources->busy)) return;
  MetAJourEtatsActions(nullptr);
  int32_t level = force ? 2 : 0;
  constexpr int32_t kMaxRemembered = 64;
  DockCell* changed[kMaxRemembered];
  int32_t changedCount = 0;
  auto refresh = [&](DockIconDef* icon) {
    uint16_t oldState = icon->state;
    int16_t oldValue = icon->currentValue;
    DockRefreshIconState(icon);
    if (icon->state == oldState && icon->currentValue == oldValue) return;
    // Changed icons the bar doesn't show have no cell to redraw. They still raise the level,
    // because an icon that has just become available may need a place on the bar.
    DockCell* cell = DockFindCellById(bar, icon->id);
    if (cell != nullptr) {
      if (changedCount < kMaxRemembered) changed[changedCount] = cell;
      // Counts past the 64 remembered cells on purpose: the total is how the overflow is noticed
      // below. With 70 changed cells, the whole bar is redrawn.
      ++changedCount;
    }
    // Bits: 1 a value changed, 2 an availability changed (levels 2 and 3 rebuild).
    level |= ((icon->state ^ oldState) & kDockAvailable) ? 2 : 1;
  };
  for (DockIconDef* e = CatalogueOf(bar); e->id != 0; ++e) {
    if (paletteId >= 0 && e->paletteId != paletteId) continue;
    for (int32_t n = 0; n < e->subIconCount && e->subIcons != nullptr; ++n) refresh(&e->subIcons[n]);
    // A generated entry is shown only by its sub-icons: its own state would rebuild for nothing.
    if (e->subIconCount == 0) refresh(e);
  }
  if (level == 1 && changedCount > kMaxRemembered) {
    DockRedraw(bar);  // more cells than remembered: all of them
  } else if (level == 1) {
    for (int32_t i = 0; i < changedCount; ++i) DockRedrawCell(changed[i]);
  } else if (level >= 2) {
    // The new bar keeps the old one's length, thickness, position and resources, and its content
    // follows the refreshed states. If it can't be built, the old bar stays as it is.
    DockBar* next = BuildDockBar(bar->length, bar->thickness, bar->position, bar->resources);
    if (next != nullptr) DockAnimateTransition(bar, next);
  }
}

// Clears the selected bit of that palette's icons shown on this bar, without asking the palette;
// the next DockRefreshIconState sets it again if the item is still on. The bit is in the shared
// icon, but only this bar is redrawn.
void DockDeselectPalette(DockBar* bar, int16_t paletteId) {
  if (bar == nullptr) return;
  for (int16_t g = 0; g < bar->groupCount; ++g)
    for (int16_t s = 0; s < bar->groups[g].sectionCount; ++s) {
      DockSection& sec = bar->groups[g].sections[s];
      for (int16_t c = 0; c < sec.cellCount; ++c)
        if (sec.cells[c].icon != nullptr && sec.cells[c].icon->paletteId == paletteId)
          sec.cells[c].icon->state &= static_cast<uint16_t>(~kDockSelected);
    }
  DockRedraw(bar);
}

void DockRedrawAll() {
  for (DockBarNode* n = gDock.bars; n != nullptr; n = n->next) DockRedraw(n->bar);
}

// True as soon as one group on any open bar has a velocity other than 0.
bool DockIsScrolling() {
  for (DockBarNode* n = gDock.bars; n != nullptr; n = n->next)
    for (int16_t g = 0; g < n->bar->groupCount; ++g)
      if (n->bar->groups[g].velocity != 0) return true;
  return false;
}

void DockSetActive(bool active) {
  for (DockBarNode* n = gDock.bars; n != nullptr; n = n->next) {
    // Each bar is ticked and drawn with the old flag before it changes, then drawn again with the
    // new one.
    DockTick(n->bar);
    DockRedraw(n->bar);
    n->bar->active = active ? 1 : 0;
    DockRedraw(n->bar);
  }
}

// Either output may be null if it isn't wanted, and a null bar reports 0 for both.
void DockGetGeometry(DockBar* bar, int32_t* position, int32_t* thickness) {
  if (position != nullptr) *position = bar != nullptr ? bar->position : 0;
  if (thickness != nullptr) *thickness = bar != nullptr ? bar->thickness : 0;
}

// Copies the current service table, replaces the one dock entry and installs the copy, so the
// services set by others survive. A flag other than 0 becomes `force`, and the filter is passed on
// as the palette id.
void InstalleServicesDock() {
  ServicesDocuments t = GetServicesDocuments();
  t.rafraichitDock = [](int16_t filter, int16_t flag) { DockSyncPalette(filter, flag != 0); };
  InstalleServicesDocuments(t);
}
