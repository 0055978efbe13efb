/*
 * Stores and edits the text blocks of a staff: one handle holds a packed table of BlocTexte
 * records, and each record owns a second handle with its text. Additions and replacements go
 * through SetTextBlock, which copies the text, and DeleteTextBlock closes the gap, so indices and
 * pointers into the table last only until the next change. Texts tied to a bar are found by
 * testing the middle of the bar against the block's times and the row of the pass against its
 * height. The rest shifts, scales, sorts, anchors or duplicates the table, and
 * PrepareIndexTexteMesures speeds up repeated searches on a table that stays unchanged.
 */
#include "engine/text/OSTTEXT.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/text/TexteStyle.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleBloc = static_cast<int32_t>(sizeof(BlocTexte));
// Inset of a text's frame, document units.
constexpr int32_t kRetraitCadre = 3;

// Takes the smaller of the stored count and what the handle can hold: a count of 5 over a table of
// 3 records gives 3, so loops stay inside the table.
int16_t NbBlocs(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->textBlocks == nullptr) return 0;
  int32_t n = IxelGetHandleSize((*staff)->textBlocks) / kTailleBloc;
  return static_cast<int16_t>(std::min<int32_t>(n, (*staff)->textBlockCount));
}

// Call it only when NbBlocs is above 0. The pointer goes stale when the table is resized, which is
// why many loops here ask for it again at each use.
BlocTexte* Blocs(PorteeHandle staff) { return reinterpret_cast<BlocTexte*>(*(*staff)->textBlocks); }

// A null text is stored as an empty one, a handle of one zero byte; a null result therefore means
// that the allocation failed.
Handle CopieTexte(const char* text) {
  if (text == nullptr) text = "";
  int32_t n = static_cast<int32_t>(std::strlen(text)) + 1;
  Handle h = IxelNewHandle(n, FourCC("T253"));
  if (h != nullptr) std::memcpy(*h, text, static_cast<size_t>(n));
  return h;
}

// Gives "" for a missing block or text, so callers need no null test. Otherwise the pointer leads
// into the block's own handle and must not be freed.
const char* TexteDe(const BlocTexte* b) {
  return b && b->texte && *b->texte && IxelGetHandleSize(b->texte) > 0 ? *b->texte : "";
}

// Appends a zeroed block (view -2) holding no text; its index, negative on failure.
int16_t AjouteBlocVide(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  int16_t n = NbBlocs(staff);
  // Indices are int16_t, so the table stops growing at INT16_MAX blocks.
  if (n >= INT16_MAX) return -1;
  if ((*staff)->textBlocks == nullptr) {
    (*staff)->textBlocks = IxelNewHandle(0, FourCC("T254"));
    (*staff)->textBlockCount = 0;
    if ((*staff)->textBlocks == nullptr) return -1;
  }
  BlocTexte b{};
  b.vue = -2;
  if (IxelPtrAndHand(&b, (*staff)->textBlocks, kTailleBloc) != 0) return -1;
  (*staff)->textBlockCount = static_cast<int16_t>(n + 1);
  return n;
}

void StyleDefaut(TextStyleRecord* s) {
  *s = TextStyleRecord{};
  s->font = GetInterfaceFontNum();
  // EditeBlocTexte reads bit 0x80 of the face as "transparent"; the other bits hold the face
  // proper.
  s->face = 0x80;
  s->size = 10;
}

int32_t DebutMesure(PorteeHandle staff, int32_t bar) {
  return GetTempsDebutMesure((*staff)->score, bar);
}

// Drops the style part and copies at most 511 bytes and a zero, so buffer must have room for 512.
// The plain readers below pass this demand on to their callers.
void CopiePlain(const char* stored, char* buffer) {
  const char* plain = StyledTextPlainPart(stored);
  size_t n = std::min<size_t>(std::strlen(plain), 511);
  std::memcpy(buffer, plain, n);
  buffer[n] = 0;
}

}  // namespace

// The result points into the table and may be written through, but must not be kept across an
// addition or a deletion.
BlocTexte* GetBlocTexte(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbBlocs(staff)) return nullptr;
  return &Blocs(staff)[n];
}

// Replaces block n, or appends when n is negative, and returns the index used, negative on
// failure. The texte handle in the caller's record is not taken over: the stored block gets its
// own copy of text.
int16_t SetTextBlock(PorteeHandle staff, int16_t n, const BlocTexte* block, const char* text) {
  if (staff == nullptr || block == nullptr) return -1;
  if (n < 0) {
    n = AjouteBlocVide(staff);
    if (n < 0) return n;
  }
  if (n >= NbBlocs(staff)) return -1;
  // Copied before the old handle is freed, so text may be the block's own current text, and a
  // failed copy leaves that text in place.
  Handle copie = CopieTexte(text);
  if (copie == nullptr) return -1;
  Handle ancien = Blocs(staff)[n].texte;
  BlocTexte b = *block;
  // A positive view stands for the document's current one and is resolved here; without a document
  // it becomes -2. Zero and negative values are stored as given.
  if (b.vue > 0) {
    DocumentPartition* doc = (*staff)->score ? (*(*staff)->score)->document : nullptr;
    b.vue = doc ? doc->currentView : -2;
  }
  b.texte = copie;
  Blocs(staff)[n] = b;
  if (ancien != copie) IxelDisposeHandle(ancien);
  return n;
}

int16_t AjouteBlocTexteDefaut(PorteeHandle staff, int32_t kind, int32_t top, int32_t start,
                              int32_t end, const char* text) {
  BlocTexte b{};
  b.type = kind;
  b.haut = top;
  b.bas = top + 14;
  b.debut = start;
  b.fin = end;
  b.vue = -2;
  StyleDefaut(&b.style);
  return SetTextBlock(staff, -1, &b, text);
}

int16_t InsertTextBlock(PorteeHandle staff, int16_t bar, int16_t pass, int32_t kind,
                        const char* text, const TextStyleRecord* style) {
  if (GetSousRecordPortee(staff, kind) == nullptr) return -1;
  // The search result is passed on as it is: a block found for this bar and pass is replaced, and
  // -1 makes SetTextBlock append a new one.
  return InsertTextBlockIndex(staff, TrouveEntreeTexteMesure(staff, kind, bar, pass), bar, pass, kind, text, style);
}

int16_t InsertTextBlockIndex(PorteeHandle staff, int16_t n, int16_t bar, int16_t pass, int32_t kind,
                             const char* text, const TextStyleRecord* style) {
  SousRecordPortee* ligne = GetSousRecordPortee(staff, kind);
  if (ligne == nullptr) return -1;
  // An empty text means removal, so no empty block is left for the bar.
  if (text == nullptr || text[0] == 0) {
    if (n >= 0) DeleteTextBlock(staff, n);
  } else {
    BlocTexte b{};
    b.vue = -2;
    // Starting from the old block keeps fields that are not set below, such as the angle and, when
    // style is null, the style.
    if (const BlocTexte* ancien = GetBlocTexte(staff, n)) b = *ancien;
    b.debut = DebutMesure(staff, bar);
    // Stops one unit before the next bar: for bars starting at 960 and 1920 the block covers 960
    // to 1919, and the middle, 1440, finds it again.
    b.fin = DebutMesure(staff, bar + 1) - 1;
    int16_t l = GetLignePassageParoles(staff, bar, pass);
    int32_t h = ligne->hauteurLigne;
    if (l >= 0) {
      // Row 1 with a line height of 12 runs from 14 to 26. TrouveEntreeTexteMesure looks at the
      // same row * height + 2, so this offset has to stay equal in both.
      b.haut = l * h + 2;
      b.bas = b.haut + h;
      b.placement = 0;
    } else {
      b.haut = pass * h + 2;
      b.bas = b.haut + 1;
      b.placement = 1;
    }
    if (style) b.style = *style;
    b.style.face = static_cast<uint8_t>(b.style.face | 0x80);
    b.type = kind;
    b.passage = pass;
    n = SetTextBlock(staff, n, &b, text);
  }
  if (kind == BlocTexteParoles) EngineMarkPartSungDirty(staff);
  MarquePorteeModifiee(staff);
  return n;
}

int16_t InsertTextBlockEncoded(PorteeHandle staff, int16_t bar, int16_t pass, int32_t kind,
                               const char* text, const TextStyleRecord* style, uint8_t encoding) {
  // An empty text takes the direct way too, so that it reaches the removal in
  // InsertTextBlockIndex.
  if (text == nullptr || text[0] == 0 || encoding == kCharsetUTF8)
    return InsertTextBlock(staff, bar, pass, kind, text, style);
  char* utf8 = ConvertToUTF8(text, encoding, static_cast<int32_t>(std::strlen(text)));
  // A failed conversion returns before anything is stored, so an existing block keeps its text.
  if (utf8 == nullptr) return -1;
  int16_t n = InsertTextBlock(staff, bar, pass, kind, utf8, style);
  ReleaseConvertedString(utf8);
  return n;
}

int16_t InsertTextBlockWithFont(PorteeHandle staff, const char* text, int16_t font, int16_t size,
                                uint8_t face, int32_t start, int16_t angle, int32_t top) {
  if (staff == nullptr) return -1;
  const char* plain = StyledTextPlainPart(text ? text : "");
  // The width depends on the port's font, so it is set here before measuring; the port still has
  // this font, size and face when the method returns.
  TextFont(font);
  TextSize(size);
  TextFace(face);
  int32_t largeur = TextWidth(plain, 0, static_cast<int16_t>(std::min<size_t>(std::strlen(plain), 32767)));
  FontInfo info{};
  GetFontInfo(&info);
  // A text holding "$X" gets room for a frame: 2 * 3 + 4 = 10 units instead of 4, added to both
  // width and height.
  int32_t marge = std::strstr(plain, "$X") ? 2 * kRetraitCadre + 4 : 4;
  BlocTexte b{};
  b.debut = start;
  // The width is turned into a length of time, since blocks are bounded by times horizontally.
  b.fin = start + UnitesXVersTemps((*staff)->score, largeur + marge);
  b.haut = top;
  b.bas = top + info.ascent + marge;
  b.vue = -2;
  StyleDefaut(&b.style);
  b.style.font = font;
  b.style.size = size;
  b.style.face = face;
  b.angle = angle;
  return SetTextBlock(staff, -1, &b, text);
}

bool EditeBlocTexte(PartitionHandle score, PorteeHandle staff, int16_t n) {
  const BlocTexte* b = GetBlocTexte(staff, n);
  if (b == nullptr) return false;
  // The dialog's choices go into this copy, so a cancelled dialog, which gives a null text, leaves
  // the stored block as it was.
  BlocTexte copie = *b;
  OptionsTexteDialogue options{copie.style, copie.angle,
                               static_cast<uint8_t>((copie.style.face & 0x80) ? 1 : 0), copie.vue,
                               kTexteMontreAngle | kTexteMontreBascule | kTexteMontreVue | kTexteModePalette,
                               nullptr, nullptr, 0, 0};
  char* texte = EditeTexteDialogue("", score, TexteDe(b), &options);
  if (texte == nullptr) return false;
  copie.style = options.style;
  // The transparent choice travels apart from the face in the dialog and is folded back into bit
  // 0x80 here.
  copie.style.face = static_cast<uint8_t>((copie.style.face & 0x7F) | (options.transparent ? 0x80 : 0));
  copie.angle = options.angle;
  copie.vue = options.vue;
  (*staff)->lastTextStyle = copie.style;
  SetTextBlock(staff, n, &copie, texte);
  // SetTextBlock has made its own copy, so the dialog's text can be freed.
  IxelDisposePtr(texte);
  return true;
}

// Later blocks move down by one index, so loops that delete run from the end. An index out of
// range raises an error and changes nothing.
void DeleteTextBlock(PorteeHandle staff, int16_t n) {
  int16_t count = NbBlocs(staff);
  if (n < 0 || n >= count) {
    EngineBigBadError("OSTTEXT", 1);
    return;
  }
  // The text handle has to go before its record is overwritten, or nothing would refer to it any
  // more.
  IxelDisposeHandle(Blocs(staff)[n].texte);
  // With 5 blocks and n = 1, the 3 records after it move down one place.
  std::memmove(&Blocs(staff)[n], &Blocs(staff)[n + 1], static_cast<size_t>(count - n - 1) * kTailleBloc);
  IxelSetHandleSize((*staff)->textBlocks, (count - 1) * kTailleBloc);
  (*staff)->textBlockCount = static_cast<int16_t>(count - 1);
}

void DeleteTextBlockByKey(PorteeHandle staff, int32_t kind) {
  // One pass: the other blocks close up in their order.
  const int16_t count = NbBlocs(staff);
  int16_t garde = 0;
  for (int16_t i = 0; i < count; ++i) {
    BlocTexte* b = Blocs(staff);
    if (b[i].type == kind) {
      IxelDisposeHandle(b[i].texte);
      continue;
    }
    // garde trails i, so a kept record is written over a place already dealt with and the two
    // never overlap.
    if (garde != i) std::memcpy(&b[garde], &b[i], kTailleBloc);
    ++garde;
  }
  if (garde == count) return;
  IxelSetHandleSize((*staff)->textBlocks, garde * kTailleBloc);
  (*staff)->textBlockCount = garde;
}

void SupprimeTextesVides(PorteeHandle staff) {
  for (int16_t i = static_cast<int16_t>(NbBlocs(staff) - 1); i >= 0; --i)
    if (TexteDe(&Blocs(staff)[i])[0] == 0) DeleteTextBlock(staff, i);
}

void DisposeTextBlocks(PorteeHandle staff) {
  if (staff == nullptr) return;
  int16_t n = NbBlocs(staff);
  // Texts go first: once the table is disposed, their handles could no longer be reached.
  for (int16_t i = 0; i < n; ++i) Blocs(staff)[i].texte = IxelDisposeHandle(Blocs(staff)[i].texte);
  IxelDisposeHandle((*staff)->textBlocks);
  (*staff)->textBlocks = nullptr;
  (*staff)->textBlockCount = 0;
}

void TrieBlocsTexte(PorteeHandle staff) {
  int16_t n = NbBlocs(staff);
  if (n < 2) return;
  // Blocks already in order (the order is total) stay as they are.
  bool enOrdre = true;
  // Equal neighbours cannot occur, because CompareBlocsTexte settles ties by index; a result below
  // 0 for each pair thus means that the table is sorted.
  for (int16_t i = 1; i < n && enOrdre; ++i) enOrdre = CompareBlocsTexte(staff, static_cast<int16_t>(i - 1), i) < 0;
  if (enOrdre) return;
  std::vector<int16_t> ordre(static_cast<size_t>(n));
  for (int16_t i = 0; i < n; ++i) ordre[static_cast<size_t>(i)] = i;
  // Indices are sorted rather than records, because the comparison reads the table, which must not
  // change meanwhile.
  std::stable_sort(ordre.begin(), ordre.end(),
                   [&](int16_t a, int16_t b) { return CompareBlocsTexte(staff, a, b) < 0; });
  std::vector<BlocTexte> copie(Blocs(staff), Blocs(staff) + n);
  // Whole records move with their text handles, so no text is copied. An ordre of 2, 0, 1 puts the
  // old block 2 first.
  for (int16_t i = 0; i < n; ++i) Blocs(staff)[i] = copie[static_cast<size_t>(ordre[static_cast<size_t>(i)])];
}

int16_t NbBlocsTexteDeType(PorteeHandle staff, int32_t kind) {
  int16_t c = 0;
  for (int16_t i = 0; i < NbBlocs(staff); ++i)
    if (Blocs(staff)[i].type == kind) ++c;
  return c;
}

bool AUnBlocTexte(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if (NbBlocs((*score)->staves[k]) > 0) return true;
  return false;
}

// Returns the text as stored, with its style part, or "" with style untouched when no block
// matches. The pointer is good until that block's text is replaced or deleted.
const char* GetTextBlockData(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass,
                             TextStyleRecord* style) {
  const BlocTexte* b = GetBlocTexte(staff, TrouveEntreeTexteMesure(staff, kind, bar, pass));
  if (b == nullptr) return "";
  if (style) *style = b->style;
  return TexteDe(b);
}

const char* GetTextBlockDataIndex(PorteeHandle staff, int16_t n, TextStyleRecord* style) {
  const BlocTexte* b = GetBlocTexte(staff, n);
  if (b == nullptr) return "";
  if (style) *style = b->style;
  return TexteDe(b);
}

const char* GetTextBlockData(const IndexTexteMesures& index, int16_t bar, int16_t pass, TextStyleRecord* style) {
  const BlocTexte* b = GetBlocTexte(index.staff, TrouveEntreeTexteMesure(index, bar, pass));
  if (b == nullptr) return "";
  if (style) *style = b->style;
  return TexteDe(b);
}

void GetTextBlockPlain(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass, char* buffer,
                       TextStyleRecord* style) {
  if (buffer == nullptr) return;
  CopiePlain(GetTextBlockData(staff, kind, bar, pass, style), buffer);
}

void GetTextBlockPlainIndex(PorteeHandle staff, int16_t n, char* buffer, TextStyleRecord* style) {
  if (buffer == nullptr) return;
  CopiePlain(GetTextBlockDataIndex(staff, n, style), buffer);
}

// Removes the parts in square brackets, nested ones included: "la[x[y]]do" becomes "lado". A ']'
// without an opening one is kept, and a '[' left open drops the rest.
void GetTexteBrutEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass,
                                   char* buffer, TextStyleRecord* style) {
  if (buffer == nullptr) return;
  GetTextBlockPlain(staff, kind, bar, pass, buffer, style);
  // Written in place: out never gets ahead of p, so no character is overwritten before it is read.
  char* out = buffer;
  int profondeur = 0;
  for (const char* p = buffer; *p; ++p) {
    if (*p == '[') ++profondeur;
    else if (*p == ']' && profondeur > 0) --profondeur;
    else if (profondeur == 0) *out++ = *p;
  }
  *out = 0;
}

void GetTexteEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass,
                               char* buffer, int32_t size, uint8_t encoding) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  char plain[512];
  GetTextBlockPlain(staff, kind, bar, pass, plain, nullptr);
  const char* texte = plain;
  int32_t n = static_cast<int32_t>(std::strlen(plain));
  void* converti = nullptr;
  if (encoding != kCharsetUTF8 && n > 0) {
    converti = ConvertFromUTF8(plain, encoding, &n);
    // buffer already holds an empty string at this point, which is what the caller sees after a
    // failed conversion.
    if (converti == nullptr) return;
    texte = static_cast<const char*>(converti);
  }
  // The cut comes after the conversion, so size counts bytes in the target encoding, with one kept
  // for the zero.
  n = std::min(n, size - 1);
  std::memcpy(buffer, texte, static_cast<size_t>(n));
  buffer[n] = 0;
  if (converti) ReleaseConvertedString(converti);
}

void GetTexteLigneParoles(PorteeHandle staff, int16_t bar, int16_t pass, char* buffer) {
  if (buffer == nullptr) return;
  // Unlike the plain readers, this one keeps the style part of the stored text; it too needs a
  // buffer of 512 bytes.
  const char* t = GetTextBlockData(staff, BlocTexteParoles, bar, pass, nullptr);
  size_t n = std::min<size_t>(std::strlen(t), 511);
  std::memcpy(buffer, t, n);
  buffer[n] = 0;
}

TEStyleRecordHandle GetStyleEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar,
                                              int16_t pass) {
  return GetStyleEntreeTexteIndex(staff, TrouveEntreeTexteMesure(staff, kind, bar, pass));
}

TEStyleRecordHandle GetStyleEntreeTexteIndex(PorteeHandle staff, int16_t n) {
  const char* t = GetTextBlockDataIndex(staff, n, nullptr);
  if (t == nullptr || *t == 0) return nullptr;
  // Decoded from a copy: a damaged block is refused without rewriting the stored text.
  std::vector<char> copy(t, t + std::strlen(t) + 1);
  return CvtTextDataToStyleHandle(copy.data());
}

void MajPassagesTextes(PorteeHandle staff) {
  SousRecordPortee* ligne = GetSousRecordPortee(staff, BlocTexteParoles);
  int32_t h = ligne ? ligne->hauteurLigne : 0;
  for (int16_t i = 0; i < NbBlocs(staff); ++i) {
    BlocTexte& b = Blocs(staff)[i];
    if (b.type != BlocTexteParoles) continue;
    // Undoes the row placement of InsertTextBlockIndex: a top of 26 with a height of 12 gives row
    // 2. A block above the origin counts as row 0, and a height of 0 avoids the division by using
    // the top itself.
    int32_t l = b.haut < 0 ? 0 : (h != 0 ? b.haut / h : b.haut);
    int16_t m = static_cast<int16_t>(GetMesureAtTemps((*staff)->score, b.debut));
    b.passage = GetPassageLigneParoles(staff, m, static_cast<int16_t>(std::min<int32_t>(l, INT16_MAX)));
  }
}

void MajPassagesTextesPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) MajPassagesTextes((*score)->staves[k]);
}

// Makes room for inserted bars by moving the blocks that start at or after bar. One that starts
// earlier stays, even if it reaches into the bar. A negative duration means the length of count
// bars from bar, as the score has them now.
void DecaleTextesMesures(PorteeHandle staff, int16_t bar, int16_t count, int32_t duration) {
  if (staff == nullptr) return;
  int32_t debut = DebutMesure(staff, bar);
  if (duration < 0) duration = DebutMesure(staff, bar + count) - debut;
  for (int16_t i = 0; i < NbBlocs(staff); ++i) {
    BlocTexte& b = Blocs(staff)[i];
    if (b.debut < debut) continue;
    b.debut += duration;
    b.fin += duration;
  }
}

void SupprimeTextesMesures(PorteeHandle staff, int16_t bar, int16_t count) {
  if (staff == nullptr || count <= 0) return;
  // The times come from the score's present bars, so the call belongs before those bars are taken
  // out.
  SupprimePlageTempsTextes(staff, DebutMesure(staff, bar), DebutMesure(staff, bar + count), false);
}

// Cuts the span from..to, end excluded, out of the staff's time. For 100 to 200, a block at
// 250-300 moves to 150-200, and one at 120-160 is deleted or, with keep, becomes 100-140. Blocks
// starting before from are left alone.
void SupprimePlageTempsTextes(PorteeHandle staff, int32_t from, int32_t to, bool keep) {
  if (staff == nullptr || to <= from) return;
  int32_t longueur = to - from;
  for (int16_t i = static_cast<int16_t>(NbBlocs(staff) - 1); i >= 0; --i) {
    BlocTexte& b = Blocs(staff)[i];
    if (b.debut >= to) {
      b.debut -= longueur;
      b.fin -= longueur;
    } else if (b.debut >= from) {
      if (keep) {
        // fin is worked out while debut still has its old value; the other order would lose the
        // block's length.
        b.fin = from + (b.fin - b.debut);
        b.debut = from;
      } else {
        DeleteTextBlock(staff, i);
      }
    }
  }
}

void EchelleBlocsTexte(PorteeHandle staff, float factor) {
  for (int16_t i = 0; i < NbBlocs(staff); ++i) {
    BlocTexte& b = Blocs(staff)[i];
    // Lyrics are left out because their height follows the line height of their row. The casts cut
    // towards zero: -33 at 0.5 gives -16.
    if (b.type == BlocTexteParoles) continue;
    b.haut = static_cast<int32_t>(static_cast<float>(b.haut) * factor);
    b.bas = static_cast<int32_t>(static_cast<float>(b.bas) * factor);
  }
}

// Notes for each free text the anchor and offset of its start, so that RestaureAncragesTextes can
// put it back after times have changed. Both calls need the same parEvenement, as it decides how
// the anchor is read.
void PreserveAncragesTextes(PartitionHandle score, int16_t parEvenement) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = 0; i < NbBlocs(staff); ++i) {
      BlocTexte b = Blocs(staff)[i];
      if (b.type != BlocTexteLibre) continue;
      int32_t offset = 0;
      int32_t anchor = PositionVersAncrage(score, staff, false, b.debut, parEvenement != 0, &offset);
      // Written through a fresh Blocs call instead of a reference held across PositionVersAncrage.
      Blocs(staff)[i].ancrage = anchor;
      Blocs(staff)[i].decalageAncrage = offset;
    }
  }
}

void RestaureAncragesTextes(PartitionHandle score, int16_t parEvenement) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = 0; i < NbBlocs(staff); ++i) {
      BlocTexte b = Blocs(staff)[i];
      if (b.type != BlocTexteLibre) continue;
      int32_t debut = b.debut;
      AncrageVersPosition(score, staff, false, parEvenement != 0, b.ancrage, b.decalageAncrage, &debut);
      // The length is kept and not anchored: a text at 100-150 whose start comes back as 400 ends
      // at 450.
      Blocs(staff)[i].fin = debut + (b.fin - b.debut);
      Blocs(staff)[i].debut = debut;
    }
  }
}

void SetEtatSelectTexte(PorteeHandle staff, int16_t n, uint8_t state) {
  BlocTexte* b = GetBlocTexte(staff, n);
  if (b == nullptr) {
    std::fputs("SetEtatSelectTexte: hors borne\n", stderr);
    return;
  }
  b->selectionne = state;
}

void EchelleTempsBlocsTexte(PorteeHandle staff, float factor) {
  if (staff == nullptr) return;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr || b->type == BlocTexteParoles) continue;
    // Both ends are scaled, so the length changes with the position: factor 2 turns 100-150 into
    // 200-300.
    b->debut = static_cast<int32_t>(static_cast<float>(b->debut) * factor);
    b->fin = static_cast<int32_t>(static_cast<float>(b->fin) * factor);
  }
}

// Deep copy of the table for the caller, who owns both the table and its texts; null when there is
// no table or memory runs out.
Handle DupliqueBlocsTexte(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->textBlocks == nullptr) return nullptr;
  Handle src = (*staff)->textBlocks;
  Handle copy = IxelHandToHand(src, FourCC("dpt1"));
  if (copy == nullptr) return nullptr;
  int32_t n = IxelGetHandleSize(copy) / static_cast<int32_t>(sizeof(BlocTexte));
  if (n > (*staff)->textBlockCount) n = (*staff)->textBlockCount;
  // The raw copy still refers to the staff's own texts. Clearing these fields first means that no
  // record of the copy shares a handle with the staff, whatever happens next.
  for (int32_t i = 0; i < n; ++i) HandleData<BlocTexte>(copy)[i].texte = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    Handle own = HandleData<BlocTexte>(src)[i].texte;
    if (own == nullptr) continue;
    Handle dup = IxelHandToHand(own, FourCC("dpt2"));
    if (dup == nullptr) {
      // Frees the texts duplicated so far and then the copy; the staff's table is not touched.
      for (int32_t j = 0; j < i; ++j) IxelDisposeHandle(HandleData<BlocTexte>(copy)[j].texte);
      IxelDisposeHandle(copy);
      return nullptr;
    }
    HandleData<BlocTexte>(copy)[i].texte = dup;
  }
  return copy;
}

// Orders by start, then top, then bottom, then index, so two different valid blocks never compare
// equal. An index out of range gives 0.
int32_t CompareBlocsTexte(PorteeHandle staff, int16_t a, int16_t b) {
  const BlocTexte* x = GetBlocTexte(staff, a);
  const BlocTexte* y = GetBlocTexte(staff, b);
  if (x == nullptr || y == nullptr) return 0;
  if (x->debut != y->debut) return x->debut < y->debut ? -1 : 1;
  if (x->haut != y->haut) return x->haut < y->haut ? -1 : 1;
  if (x->bas != y->bas) return x->bas < y->bas ? -1 : 1;
  return a < b ? -1 : (a > b ? 1 : 0);
}

int16_t AjouteBlocTexte(PorteeHandle staff, const char* text) {
  if (staff == nullptr) return -1;
  BlocTexte b{};
  b.vue = -2;
  return SetTextBlock(staff, -1, &b, text);
}

int16_t TrouveEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass) {
  SousRecordPortee* ligne = GetSousRecordPortee(staff, kind);
  if (ligne == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  // Summed in 64 bits, since two large times could overflow 32 before the halving.
  int64_t milieu = (static_cast<int64_t>(GetTempsDebutMesure(score, bar)) + GetTempsDebutMesure(score, bar + 1)) / 2;
  int32_t y = GetLignePassageParoles(staff, bar, pass) * ligne->hauteurLigne + 2;
  // The table read in place: nothing moves it during the scan.
  const int16_t nb = NbBlocs(staff);
  const BlocTexte* blocs = nb > 0 ? Blocs(staff) : nullptr;
  for (int16_t i = 0; i < nb; ++i) {
    const BlocTexte& b = blocs[i];
    if (b.type != kind) continue;
    if (milieu < b.debut || milieu > b.fin) continue;
    // Taking at least one unit of height lets a block whose bottom is not below its top still be
    // hit. With several matches the lowest index wins.
    if (y >= b.haut && y < std::max(b.bas, b.haut + 1)) return i;
  }
  return -1;
}

// Lists the blocks of one kind by start time for the search below. The index stores table
// positions, so it must be prepared again after blocks are added, deleted, sorted or moved in
// time.
void PrepareIndexTexteMesures(PorteeHandle staff, int32_t kind, IndexTexteMesures* index) {
  if (index == nullptr) return;
  index->staff = staff;
  index->kind = kind;
  index->blocs.clear();
  index->finMax.clear();
  if (staff == nullptr) return;
  const int16_t nb = NbBlocs(staff);
  if (nb <= 0) return;
  const BlocTexte* blocs = Blocs(staff);
  for (int16_t i = 0; i < nb; ++i)
    if (blocs[i].type == kind) index->blocs.push_back(i);
  const auto avant = [blocs](int16_t a, int16_t b) { return blocs[a].debut < blocs[b].debut; };
  if (!std::is_sorted(index->blocs.begin(), index->blocs.end(), avant))
    std::stable_sort(index->blocs.begin(), index->blocs.end(), avant);
  index->finMax.reserve(index->blocs.size());
  int32_t fin = INT32_MIN;
  for (int16_t i : index->blocs) {
    // finMax[j] is the latest end among the first j + 1 entries: ends of 400, 200, 900 give 400,
    // 400, 900.
    fin = std::max(fin, blocs[i].fin);
    index->finMax.push_back(fin);
  }
}

int16_t TrouveEntreeTexteMesure(const IndexTexteMesures& index, int16_t bar, int16_t pass) {
  PorteeHandle staff = index.staff;
  SousRecordPortee* ligne = staff != nullptr ? GetSousRecordPortee(staff, index.kind) : nullptr;
  if (ligne == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  int64_t milieu = (static_cast<int64_t>(GetTempsDebutMesure(score, bar)) + GetTempsDebutMesure(score, bar + 1)) / 2;
  int32_t y = GetLignePassageParoles(staff, bar, pass) * ligne->hauteurLigne + 2;
  // The table read in place: the index holds only the blocks it had when prepared.
  const int16_t nb = NbBlocs(staff);
  if (index.blocs.empty() || nb <= 0) return -1;
  const BlocTexte* blocs = Blocs(staff);
  // The blocks starting at or before the middle, back while one of them may still reach it.
  auto p = std::upper_bound(index.blocs.begin(), index.blocs.end(), milieu,
                            [blocs](int64_t t, int16_t i) { return t < blocs[i].debut; });
  int16_t trouve = -1;
  // Walks back from the last block starting at or before the middle. Once finMax[j] lies before
  // the middle, no earlier entry can reach it: with the ends 400, 200, 900 and a middle of 500,
  // entry 2 is tested and the walk stops at entry 1.
  for (size_t j = static_cast<size_t>(p - index.blocs.begin()); j-- > 0 && index.finMax[j] >= milieu;) {
    const int16_t i = index.blocs[j];
    const BlocTexte& b = blocs[i];
    if (milieu > b.fin) continue;
    // Entries come in time order, not table order, so the lowest index is kept to give the same
    // answer as the plain scan.
    if (y >= b.haut && y < std::max(b.bas, b.haut + 1) && (trouve < 0 || i < trouve)) trouve = i;
  }
  return trouve;
}

void SetTexteBloc(PorteeHandle staff, int16_t index, const char* text) {
  BlocTexte* b = GetBlocTexte(staff, index);
  if (b == nullptr) return;
  // The old text is freed before the new one is copied, so text must not point into this block,
  // unlike with SetTextBlock.
  if (b->texte != nullptr) IxelDisposeHandle(b->texte);
  b->texte = nullptr;
  const char* t = text != nullptr ? text : "";
  const int32_t n = static_cast<int32_t>(std::strlen(t)) + 1;
  Handle h = IxelNewHandle(n, FourCC("T253"));
  // The block then stays with a null texte, which TexteDe reads as an empty text.
  if (h == nullptr) return;
  std::memcpy(*h, t, static_cast<size_t>(n));
  // Looked up again after the allocation instead of relying on b.
  GetBlocTexte(staff, index)->texte = h;
}

int16_t NbBlocsTexte(PorteeHandle staff) { return staff != nullptr ? (*staff)->textBlockCount : int16_t{0}; }

// Bounds are inclusive on both sides. The last test catches a block that covers the whole range,
// such as 0-500 over 100-200; when from equals to, a block counts only if it starts or ends
// exactly there.
bool PlageRencontre(int32_t start, int32_t end, int32_t from, int32_t to) {
  if (start >= from && start <= to) return true;
  if (end >= from && end <= to) return true;
  return start <= from && end >= from && from < to;
}

bool BlocTexteDansPlage(PorteeHandle staff, int16_t index, int32_t from, int32_t to) {
  const BlocTexte* b = GetBlocTexte(staff, index);
  return b != nullptr && PlageRencontre(b->debut, b->fin, from, to);
}
