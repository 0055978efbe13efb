// Text styles, text blocks, three-text records, staff diagrams, chord-definition lists
// and staff graphic objects in the native score file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/files/ChainesFichier.h"
#include "engine/chords/Chords.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/DefinitionsAccords.h"
#include "engine/drawing/ImagesAnciennes.h"
#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/CodecTexteStyle.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/text/OSTTEXT.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"

using namespace enregistrements;

namespace {

// Saturating product, computed in 64 bits and clamped to the int32_t range: 10,000,000 x 420 gives
// 4,200,000,000, so INT32_MAX comes back instead of a wrapped negative position.
int32_t Multiplie(int32_t v, int32_t f) {
  int64_t r = static_cast<int64_t>(v) * f;
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Old positions: x 32 with a fixed scale before 1297, x 420 without one before 800.
template <typename R>
void ConvertitPositions(R* record, bool fixedScale, int32_t r) {
  // Horizontal positions only; top and bottom stay as read. With a fixed scale, 100 from version
  // 1296 becomes 3200; without one, 100 from version 799 becomes 42000. From the limits on, the
  // factor is 1.
  int32_t f = fixedScale ? (r < 1297 ? 32 : 1) : (r < 800 ? 420 : 1);
  record->AreaLeft = Multiplie(record->AreaLeft, f);
  record->AreaRight = Multiplie(record->AreaRight, f);
}

// Writes a 16-bit count, then that many bytes without a closing zero; ReadBlocTexte adds the zero
// back. When the styled text cannot be adapted, the original text is written as it stands.
void EcritTexteCompte(const char* text) {
  Handle h = nullptr;
  if (IsStyledText(text)) {
    h = AdapteTexteStyleVersion(text, 64, false);
    if (h != nullptr) text = *h;
  }
  int32_t n = h ? IxelGetHandleSize(h) : static_cast<int32_t>(std::strlen(text));
  // The count is 16 bits: a longer text is cut so that the record stays readable.
  if (n > 32767) n = 32767;
  WriteShort(static_cast<int16_t>(n));
  WriteBlock(text, n);
  // Released only here because text may point into this handle until WriteBlock has finished.
  IxelDisposeHandle(h);
}

// An old 8-bit text turned into the current encoding, bytes 1 to 8 made spaces.
void ConvertitTexteAncien(Handle* texte) {
  int32_t n = static_cast<int32_t>(std::strlen(**texte));
  int32_t m = 0;
  // The closing zero is part of the length passed in. The result is then measured with strnlen,
  // which stops at a zero or after m bytes, whichever comes first.
  char* utf8 = TextToUTF8(**texte, 0, n + 1, &m);
  if (utf8 != nullptr) {
    int32_t l = static_cast<int32_t>(strnlen(utf8, static_cast<size_t>(m > 0 ? m : 0)));
    Handle nouveau = IxelNewHandle(l + 1, FourCC("T014"));
    if (nouveau != nullptr) {
      std::memcpy(*nouveau, utf8, static_cast<size_t>(l));
      (*nouveau)[l] = 0;
      // The caller's handle is replaced, so pointers taken into the old text are no longer valid
      // after this call. If the conversion or the allocation fails, the old handle stays and only
      // the clean-up below is applied.
      IxelDisposeHandle(*texte);
      *texte = nouveau;
    }
    ReleaseConvertedString(utf8);
  }
  // Runs on the converted text or, failing that, on the original one. Tabs and line breaks (9, 10,
  // 13) lie outside the range and are kept.
  for (char* p = **texte; *p; ++p)
    if (*p >= 1 && *p <= 8) *p = ' ';
}

// Three bytes for each finger and no count: the caller writes the count first and must already
// have limited it to the size of the array.
void EcritDoigts(const DoigtAccord* fingers, int32_t n) {
  for (int32_t i = 0; i < n; ++i) WriteBlock(fingers[i].bytes, 3);
}

// Reads count fingers; the first five are kept, the others skipped.
uint8_t LitDoigts(DoigtAccord* fingers, int32_t count) {
  // The loop consumes as many entries as the file announces, so that the stream ends up on the
  // next field. With a count of 7, five are stored, two are skipped and 5 is returned.
  for (int32_t i = 0; i < count; ++i) {
    if (i < kDoigtsDiagramme)
      ReadBlock(fingers[i].bytes, 3);
    else
      SkipBytes(3);
  }
  return static_cast<uint8_t>(count < kDoigtsDiagramme ? count : kDoigtsDiagramme);
}

// A name that begins with a note name of one naming (lists 1021 letters, 1020 Latin) begins
// with the same note in the other, the rest kept; the first entry that matches wins.
void TraduitNomNote(char* name, int32_t size, bool fromLetters) {
  const int16_t source = fromLetters ? 1021 : 1020, cible = fromLetters ? 1020 : 1021;
  for (int16_t i = 1; i <= NbChainesListe(source); ++i) {
    const std::string note = GetChaineListe(source, i);
    // Only the length of the note is compared, ignoring case. An empty entry has to be skipped,
    // since a comparison over zero characters would match any name.
    if (note.empty() || strncasecmp(name, note.c_str(), note.size()) != 0) continue;
    const std::string autre = GetChaineListe(cible, i);
    if (autre.empty()) return;
    // The result is built in a separate string because name is both source and destination. If the
    // lists pair "C" with "Do", "Cm7" becomes "Dom7"; snprintf cuts a result that is too long and
    // keeps the closing zero.
    const std::string nom = autre + (name + note.size());
    std::snprintf(name, static_cast<size_t>(size), "%s", nom.c_str());
    return;
  }
}

// The field order must stay that of the loop in ReadListeDiagrammes. The key is not written; the
// reader computes it again with CleAccord.
void EcritEntreeAccord(const AccordRecord* a) {
  WritePartieAccord(&a->chord);
  WriteBlock(a->frets, 6);
  EcritOctet(a->firstFret);
  EcritOctet(a->preferred);
  EcritOctet(a->fullyFingered);
  int32_t f = a->NumberOfFingers < kDoigtsDiagramme ? a->NumberOfFingers : kDoigtsDiagramme;
  EcritOctet(f);
  EcritDoigts(a->fingers, f);
}

}  // namespace

// ---- Text style ----

void WriteTextStyle(const TextStyleRecord* s) {
  int32_t v = GetWriteVersion();
  WriteShort(s->font);
  // From 1298 the font name follows its number, and ReadTextStyle picks the font from both.
  if (v >= 1298) {
    char nom[256] = {};
    GetFontName(s->font, nom);
    WriteString(nom);
  }
  // Filler byte that ReadTextStyle reads and drops; without it the face and everything after it
  // would shift by one byte.
  EcritOctet(0);
  EcritOctet(s->face);
  EcritTailleStyle(s->size, v);
  WriteShort(static_cast<int16_t>(s->red));
  WriteShort(static_cast<int16_t>(s->green));
  WriteShort(static_cast<int16_t>(s->blue));
  // Same condition as in ReadTextStyle. The two must change together, or the fields after the
  // style would be read out of place.
  if (v > kVersionCourante) WriteShort(s->spacing);
}

void ReadTextStyle(TextStyleRecord* s) {
  int32_t r = GetReadVersion();
  // Clearing first gives spacing a value of 0 when the file's version does not hold it.
  std::memset(s, 0, sizeof *s);
  s->font = ReadShort();
  // These versions hold the number alone. A number with no known font name on this system falls
  // back to the interface font.
  if (r < 1298) {
    if (FontIDToName(s->font) == nullptr) s->font = GetInterfaceFontNum();
  } else {
    char nom[256];
    ReadString(nom, sizeof nom);
    s->font = PoliceSelonNom(s->font, nom);
  }
  Octet();
  s->face = Octet();
  s->size = LitTailleStyle(r);
  // ReadShort is signed, so the cast restores the full range: a stored 65535 is read as -1 and
  // becomes 65535 again.
  s->red = static_cast<uint16_t>(ReadShort());
  s->green = static_cast<uint16_t>(ReadShort());
  s->blue = static_cast<uint16_t>(ReadShort());
  if (r > kVersionCourante) s->spacing = ReadShort();
}

// ---- Text block ----

void WriteBlocTexte(const BlocTexte* b) {
  int32_t v = GetWriteVersion();
  WriteLong(b->debut);
  WriteLong(b->haut);
  WriteLong(b->fin);
  WriteLong(b->bas);
  if (v >= 2048) {
    WriteShort(b->decalageGauche);
    WriteShort(b->decalageDroit);
  }
  WriteTextStyle(&b->style);
  std::string texte;
  // The text ends at its first zero or at the end of the handle, so a block without a closing zero
  // is not read past its size. A missing text is written with a count of 0.
  if (b->texte != nullptr && *b->texte != nullptr)
    texte.assign(*b->texte, strnlen(*b->texte, static_cast<size_t>(IxelGetHandleSize(b->texte))));
  EcritTexteCompte(texte.c_str());
  if (v >= 1298) EcritOctet(b->type);
  if (v >= 2336) WriteShort(b->angle);
  if (v >= 2368) WriteLong(b->vue);
}

// The text comes back as a new handle that the caller owns, while b->texte stays null. A null
// result means a refused count or a failed allocation; the stream then stands in the middle of the
// record.
Handle ReadBlocTexte(BlocTexte* b) {
  int32_t r = GetReadVersion();
  std::memset(b, 0, sizeof *b);
  // Value kept for files before 2368, which do not store this field.
  b->vue = -2;
  b->debut = ReadLong();
  b->haut = ReadLong();
  b->fin = ReadLong();
  b->bas = ReadLong();
  if (r >= 2048) {
    b->decalageGauche = ReadShort();
    b->decalageDroit = ReadShort();
  }
  ReadTextStyle(&b->style);
  int16_t n = ReadShort();
  if (!CompteAccepte(n, 32767, 1, "ReadBlocTexte")) return nullptr;
  // One byte more than the count, for the closing zero. The sum is computed as an int, so a count
  // of 32767 gives 32768 without overflow.
  Handle texte = IxelNewHandle(n + 1, FourCC("T014"));
  if (texte == nullptr) return nullptr;
  ReadBlock(*texte, n);
  (*texte)[n] = 0;
  if (r >= 1298) {
    uint8_t octet = Octet();
    b->type = octet;
    // Before 1872, a byte of exactly 1 also turns underscores into carets in the text, and every
    // non-zero byte ends up as BlocTexteParoles. Later versions keep the byte as read.
    if (r < 1872) {
      if (octet == 1)
        for (char* p = *texte; *p; ++p)
          if (*p == '_') *p = '^';
      b->type = octet != 0 ? BlocTexteParoles : BlocTexteLibre;
    }
  }
  if (r >= 2336) b->angle = ReadShort();
  if (r >= 2368) b->vue = ReadLong();
  if (r < 1824)
    for (char* p = *texte; *p; ++p) {
      if (*p == '[') *p = '(';
      if (*p == ']') *p = ')';
    }
  // From 2336 the text is checked along with its angle, which must therefore be read already.
  // Older text is converted, which may replace the handle: hence its address is passed, and texte
  // is returned only afterwards.
  if (r >= 2336)
    VerifieConversionTexte(*texte, b->angle);
  else
    ConvertitTexteAncien(&texte);
  if (r < 800) {
    b->debut = Multiplie(b->debut, 420);
    b->fin = Multiplie(b->fin, 420);
  }
  // The start is bounded before the end is compared with it: a start of -10 and an end of -5 both
  // become -2. In the other order the end could stay before the start.
  if (b->debut < -2) b->debut = -2;
  if (b->fin < b->debut) b->fin = b->debut;
  // A block that starts above zero and is at most one unit high gets placement 1: top -30 with
  // bottom -29 qualifies, top -30 with bottom -10 does not. The sum is made in 64 bits.
  if (b->haut < 0 && static_cast<int64_t>(b->haut) + 1 >= b->bas) b->placement = 1;
  return texte;
}

// ---- Three texts ----

void WriteTroisTextes(const TroisTextes* t) {
  for (const auto& texte : t->texts) EcritChaine(texte);
  for (const auto& s : t->styles) WriteTextStyle(&s);
  EcritOctet(t->value1);
  EcritOctet(t->value2);
  // Two flags share one byte, flag1 in bit 0 and flag2 in bit 1: both set give 3, flag2 alone
  // gives 2.
  EcritOctet((t->flag1 ? 1 : 0) | (t->flag2 ? 2 : 0));
  for (int i = 0; i < 3; ++i) WriteShort(t->values[i]);
}

// The record itself has no version test; the differences between versions are dealt with inside
// ReadTextStyle, so the read version must be set before the call.
void ReadTroisTextes(TroisTextes* t) {
  std::memset(t, 0, sizeof *t);
  for (auto& texte : t->texts) ReadStringNormalisee(texte, sizeof texte);
  for (auto& s : t->styles) ReadTextStyle(&s);
  t->value1 = Octet();
  t->value2 = Octet();
  uint8_t f = Octet();
  t->flag1 = f & 1;
  t->flag2 = (f >> 1) & 1;
  for (int i = 0; i < 3; ++i) t->values[i] = ReadShort();
}

// ---- Staff diagram ----

void WriteAccordPortee(const DiagrammePortee* d) {
  // Each group of fields depends on the write version, and ReadAccordPortee repeats the same
  // limits in the same order. A field added on one side only would shift the rest of the file.
  int32_t v = GetWriteVersion();
  WritePartieAccord(&d->chord);
  WriteLong(d->AreaLeft);
  WriteLong(d->AreaTop);
  WriteLong(d->AreaRight);
  WriteLong(d->AreaBottom);
  if (v >= 2048) {
    WriteShort(d->ResteGauche);
    WriteShort(d->ResteDroite);
  }
  WriteShort(d->DecalageCase);
  EcritOctet(d->AfficheNom);
  if (v >= 515) {
    EcritOctet(d->LineColor);
    EcritOctet(d->FingerColor);
    EcritOctet(d->TextColor);
    EcritOctet(d->IsFixedScale);
  }
  if (v >= 1872) WriteLong(d->key);
  if (v >= 2336) {
    WriteBlock(d->strings, 6);
    EcritOctet(d->firstCase);
    // The count is limited before it is written, so that it agrees with the number of fingers that
    // follow and EcritDoigts stays inside the array.
    int32_t f = d->NumberOfFingers < kDoigtsDiagramme ? d->NumberOfFingers : kDoigtsDiagramme;
    EcritOctet(f);
    EcritDoigts(d->fingers, f);
  }
}

void ReadAccordPortee(DiagrammePortee* d) {
  int32_t r = GetReadVersion();
  std::memset(d, 0, sizeof *d);
  ReadPartieAccord(&d->chord);
  d->AreaLeft = ReadLong();
  d->AreaTop = ReadLong();
  d->AreaRight = ReadLong();
  d->AreaBottom = ReadLong();
  if (r >= 2048) {
    d->ResteGauche = ReadShort();
    d->ResteDroite = ReadShort();
  }
  d->DecalageCase = ReadShort();
  d->AfficheNom = Octet();
  if (r >= 515) {
    d->LineColor = Octet();
    d->FingerColor = Octet();
    d->TextColor = Octet();
    d->IsFixedScale = Octet();
  }
  if (r >= 1872) d->key = ReadLong();
  if (r >= 2336) {
    ReadBlock(d->strings, 6);
    d->firstCase = Octet();
    d->NumberOfFingers = LitDoigts(d->fingers, Octet());
  } else {
    // Older files keep no fingering: the library's diagram of the chord gives it (a movable
    // shape moved by its shift).
    int32_t decalage = 0;
    // A negative result means that no library chord was found; the strings, first case and fingers
    // then keep the zeros set at the start.
    const int32_t k = ChercheAccordProche(GetListeAccords(), &d->chord, &decalage, false);
    if (const AccordRecord* a = k >= 0 ? GetAccord(nullptr, k) : nullptr) {
      std::memcpy(d->strings, a->frets, 6);
      // The shift is added to the library's first fret and the sum kept within 1 to 255, because
      // the field is one byte: 3 shifted by 2 gives 5, 1 shifted by -4 gives 1.
      d->firstCase = static_cast<uint8_t>(std::clamp<int32_t>(a->firstFret + decalage, 1, 255));
      d->NumberOfFingers = static_cast<uint8_t>(std::clamp<int32_t>(a->NumberOfFingers, 0, kDoigtsDiagramme));
      std::memcpy(d->fingers, a->fingers, sizeof d->fingers);
      // This replaces the key read above for versions 1872 to 2335, so that the key goes with the
      // diagram just copied.
      d->key = a->key;
    }
  }
  // Must follow the reading of IsFixedScale, which selects the factor. Before 515 that field is
  // absent and stays 0, so those files use the factor 420. The width checks below work on
  // converted positions.
  ConvertitPositions(d, d->IsFixedScale != 0, r);
  // The difference is taken in 64 bits, since two extreme positions could overflow 32.
  int64_t ecart = static_cast<int64_t>(d->AreaRight) - d->AreaLeft;
  // A reversed or too wide area gets a default width: 16000 with a fixed scale, otherwise 40320
  // once the width passes 322560, eight times that default. Without a fixed scale, left 1000 and
  // right 500 give right 41320. The addition stops at INT32_MAX.
  if (d->IsFixedScale) {
    if (ecart < 0 || ecart > 16000) d->AreaRight = d->AreaLeft > INT32_MAX - 16000 ? INT32_MAX : d->AreaLeft + 16000;
  } else if (ecart < 0 || ecart > 322560) {
    d->AreaRight = d->AreaLeft > INT32_MAX - 40320 ? INT32_MAX : d->AreaLeft + 40320;
  }
  if (d->AreaBottom < d->AreaTop) d->AreaBottom = d->AreaTop > INT32_MAX - 52 ? INT32_MAX : d->AreaTop + 52;
}

// ---- Chord-definition lists ----

void WriteListeDiagrammes(Handle list, int32_t neck) {
  // A null list is written as a valid list of 0 entries. A negative neck selects all entries.
  int32_t n = list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(AccordRecord)) : 0;
  const AccordRecord* e = list ? reinterpret_cast<const AccordRecord*>(*list) : nullptr;
  int32_t compte = 0;
  // The count precedes the entries in the file, so the matching ones are counted in a first pass
  // and written in a second one with the same test.
  for (int32_t i = 0; i < n; ++i)
    if (neck < 0 || e[i].chord.neck == neck) ++compte;
  if (compte > 32767) compte = 32767;
  // Format number that ReadListeDiagrammes maps to read version 2336.
  WriteShort(512);
  WriteShort(static_cast<int16_t>(compte));
  EcritOctet(0);
  EcritOctet(ReglagesGeneraux().NoteAmericaine != 0 ? 1 : 0);
  // Stopping at compte keeps the entries written equal to the announced count, even when that was
  // cut to 32767.
  for (int32_t i = 0, k = 0; i < n && k < compte; ++i)
    if (neck < 0 || e[i].chord.neck == neck) {
      EcritEntreeAccord(&e[i]);
      ++k;
    }
  // These two bytes are the end mark, which the reader takes as one short equal to 256.
  EcritOctet(1);
  EcritOctet(0);
}

void WriteListeAccordsPortee(Handle list) { WriteListeDiagrammes(list, -1); }

// Returns a new handle that the caller owns, or null for an unknown format, a refused count, a
// failed allocation, a damaged entry or a missing end mark. A list is accepted whole or not at
// all.
Handle ReadListeDiagrammes() {
  int16_t format = ReadShort();
  int32_t version;
  switch (format) {
    case 256: version = 256; break;
    case 257: version = 1297; break;
    case 512: version = 2336; break;
    default: return nullptr;
  }
  int16_t n = ReadShort();
  if (!CompteAccepte(n, 32767, 19, "ReadListeDiagrammes")) return nullptr;
  Octet();
  const bool lettresFichier = Octet() != 0;  // note naming of the writer
  // Names are translated only when the writer's naming differs from the current setting.
  const bool traduit = lettresFichier != (ReglagesGeneraux().NoteAmericaine != 0);
  Handle list = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(AccordRecord)), FourCC("T137"));
  if (list == nullptr) return nullptr;
  // The list has its own format, independent of the file around it, so the read version is
  // switched for its entries. From here to the restoring call the function must not return, or the
  // rest of the file would be read with the wrong version.
  int32_t ancienne = SetReadVersion(version);
  bool valide = true;
  for (int16_t i = 0; i < n && valide; ++i) {
    AccordRecord a = {};
    ReadPartieAccord(&a.chord);
    ReadBlock(a.frets, 6);
    a.firstFret = Octet();
    a.preferred = Octet();
    a.fullyFingered = Octet();
    uint8_t f = Octet();
    // The finger count is checked before any finger is read. A count above the five that are kept
    // is still valid up to kDoigtsListeMax; LitDoigts skips the surplus.
    if (f > kDoigtsListeMax || EstLectureEndommagee()) {
      valide = false;
      break;
    }
    a.NumberOfFingers = LitDoigts(a.fingers, f);
    if (traduit) TraduitNomNote(a.chord.name, static_cast<int32_t>(sizeof a.chord.name), lettresFichier);
    // The key is not in the file; it is computed once the entry is complete and its name
    // translated.
    a.key = CleAccord(&a);
    SetNeckDiagrammesCharges(a.chord.neck, true);
    reinterpret_cast<AccordRecord*>(*list)[i] = a;
  }
  SetReadVersion(ancienne);
  if (valide) {
    // The end mark confirms that the entries were read with the right lengths; a shifted reading
    // would normally miss it.
    int16_t fin = ReadShort();
    valide = fin == 256;
  }
  if (!valide) list = IxelDisposeHandle(list);
  return list;
}

// ---- Graphic objects ----

// The file's fields and the record's: erase byte, resource id in Ancrage, colour in the
// option byte, line kinds in the values, line geometry in the params, link id, rotation
// and layer in the last three.
ChampsObjetGraphique GetChampsObjetGraphique(const ObjetGraphique* o) {
  ChampsObjetGraphique c{};
  c.EtatGraphique = o->eraseBackground;
  c.kind = static_cast<uint8_t>(o->kind);
  c.Ancrage = o->resource;
  c.AreaLeft = o->left;
  c.AreaTop = o->top;
  c.AreaRight = o->right;
  c.AreaBottom = o->bottom;
  c.GraphiqueDecalage1 = o->leftOffset;
  c.GraphiqueDecalage2 = o->rightOffset;
  c.GraphiqueOption = static_cast<uint8_t>(o->colour);
  c.IsFixedScale = o->fixedScale;
  c.GraphiqueValeurs[0] = o->lineKind;
  c.GraphiqueValeurs[1] = o->beginKind;
  c.GraphiqueValeurs[2] = o->endKind;
  // The order of these six values is the file's order, and SetChampsObjetGraphique takes them back
  // by index. The donnees handle is not among the fields: the read and write functions deal with
  // it themselves.
  const int16_t params[6] = {o->lineWidth, o->beginY, o->endY,
                             o->bracketSize, o->curveWidth, o->curveHeight};
  std::memcpy(c.GraphiqueParams, params, sizeof params);
  c.GraphiqueValeur32 = o->linkId;
  std::memcpy(c.GraphiqueTag, o->tag, sizeof c.GraphiqueTag);
  // The last byte is forced to zero so that EcritChaine finds an end even when the tag fills its
  // array.
  c.GraphiqueTag[sizeof c.GraphiqueTag - 1] = 0;
  c.GraphiqueValeur16 = o->rotation;
  c.GraphiqueOctet = o->layer;
  return c;
}

// Leaves donnees alone, which lets ReadObjetGraphique load the data first and set the fields at
// the end.
void SetChampsObjetGraphique(ObjetGraphique* o, const ChampsObjetGraphique* c) {
  o->eraseBackground = c->EtatGraphique;
  o->kind = c->kind;
  o->resource = c->Ancrage;
  o->left = c->AreaLeft;
  o->top = c->AreaTop;
  o->right = c->AreaRight;
  o->bottom = c->AreaBottom;
  o->leftOffset = c->GraphiqueDecalage1;
  o->rightOffset = c->GraphiqueDecalage2;
  o->colour = c->GraphiqueOption;
  o->fixedScale = c->IsFixedScale;
  o->lineKind = c->GraphiqueValeurs[0];
  o->beginKind = c->GraphiqueValeurs[1];
  o->endKind = c->GraphiqueValeurs[2];
  o->lineWidth = c->GraphiqueParams[0];
  o->beginY = c->GraphiqueParams[1];
  o->endY = c->GraphiqueParams[2];
  o->bracketSize = c->GraphiqueParams[3];
  o->curveWidth = c->GraphiqueParams[4];
  o->curveHeight = c->GraphiqueParams[5];
  o->linkId = c->GraphiqueValeur32;
  std::memcpy(o->tag, c->GraphiqueTag, sizeof o->tag);
  o->tag[sizeof o->tag - 1] = 0;
  o->rotation = c->GraphiqueValeur16;
  o->layer = c->GraphiqueOctet;
}

void WriteObjetGraphique(const ObjetGraphique* o) {
  int32_t v = GetWriteVersion();
  ChampsObjetGraphique c = GetChampsObjetGraphique(o);
  if (v >= 515) {
    EcritOctet(c.EtatGraphique);
    EcritOctet(c.kind);
    // From 515 the data go out as a 32-bit size and their bytes, with size 0 when there are none.
    // Earlier versions have an empty string in that place.
    int32_t n = o->donnees ? IxelGetHandleSize(o->donnees) : 0;
    WriteLong(n);
    if (n > 0) WriteBlock(*o->donnees, n);
  } else {
    WriteString("");
  }
  WriteShort(c.Ancrage);
  WriteLong(c.AreaLeft);
  WriteLong(c.AreaTop);
  WriteLong(c.AreaRight);
  WriteLong(c.AreaBottom);
  if (v >= 2048) {
    WriteShort(c.GraphiqueDecalage1);
    WriteShort(c.GraphiqueDecalage2);
  }
  if (v >= 515) {
    EcritOctet(c.GraphiqueOption);
    EcritOctet(c.IsFixedScale);
  }
  // Later fields were added at the end of the record, so an older version simply stops here or at
  // the next test.
  if (v < 2320) return;
  for (int i = 0; i < 3; ++i) WriteShort(static_cast<int16_t>(c.GraphiqueValeurs[i]));
  for (int i = 0; i < 6; ++i) WriteShort(c.GraphiqueParams[i]);
  if (v < 2400) return;
  WriteLong(c.GraphiqueValeur32);
  if (v >= 2403) EcritChaine(c.GraphiqueTag);
  WriteShort(c.GraphiqueValeur16);
  EcritOctet(c.GraphiqueOctet);
  // Filler that closes the record; ReadObjetGraphique skips the same 13 bytes.
  WriteZeros(13);
}

// A false result covers two cases: a refused data size stops the reading at once, while a failed
// allocation lets it go on, so that the other fields are filled and the stream reaches the end of
// the record.
bool ReadObjetGraphique(ObjetGraphique* o) {
  int32_t r = GetReadVersion();
  std::memset(o, 0, sizeof *o);
  ChampsObjetGraphique c = {};
  bool ok = true;
  if (r >= 515) {
    c.EtatGraphique = Octet();
    c.kind = Octet();
    int32_t n = ReadLong();
    if (!CompteAccepte(n, INT32_MAX, 1, "ReadObjetGraphique")) return false;
    if (n > 0) {
      o->donnees = IxelNewHandle(n, FourCC("T0G5"));
      if (o->donnees != nullptr)
        ReadBlock(*o->donnees, n);
      else
        ok = false;
      // Without memory for the data, their bytes are still passed over, or the resource number
      // would be read from the middle of them.
      if (!ok) SkipBytes(n);
    }
  } else {
    ReadString(nullptr, 0);
  }
  c.Ancrage = ReadShort();
  // Before 2320, numbers below 10000 are moved up by 10000: 128 becomes 10128, while 10128 stays
  // as it is.
  if (r < 2320 && c.Ancrage < 10000) c.Ancrage = static_cast<int16_t>(c.Ancrage + 10000);
  c.AreaLeft = ReadLong();
  c.AreaTop = ReadLong();
  c.AreaRight = ReadLong();
  c.AreaBottom = ReadLong();
  if (r >= 2048) {
    c.GraphiqueDecalage1 = ReadShort();
    c.GraphiqueDecalage2 = ReadShort();
  }
  if (r >= 515) {
    c.GraphiqueOption = Octet();
    c.IsFixedScale = Octet();
  }
  // Done once IsFixedScale is known and before the fields are copied to the object, which thus
  // receives only converted positions.
  ConvertitPositions(&c, c.IsFixedScale != 0, r);
  if (r >= 2320) {
    for (int i = 0; i < 3; ++i) c.GraphiqueValeurs[i] = ReadShort();
    for (int i = 0; i < 6; ++i) c.GraphiqueParams[i] = ReadShort();
  }
  if (r >= 2400) {
    c.GraphiqueValeur32 = ReadLong();
    if (r >= 2403) ReadString(c.GraphiqueTag, sizeof c.GraphiqueTag);
    c.GraphiqueValeur16 = ReadShort();
    c.GraphiqueOctet = OctetSigne();
    SkipBytes(13);
  }
  // Old pictures may hold 24-bit direct maps that the picture player does not draw.
  if (ok && o->donnees != nullptr && c.kind == 1 && r <= 2403) ConvertPictureFromOldFormat(o->donnees);
  SetChampsObjetGraphique(o, &c);
  return ok;
}

// ---- Colours ----

void WriteRGB(const RGBColor* c) {
  WriteShort(static_cast<int16_t>(c->red));
  WriteShort(static_cast<int16_t>(c->green));
  WriteShort(static_cast<int16_t>(c->blue));
}

void ReadRGB(RGBColor* c) {
  c->red = static_cast<uint16_t>(ReadShort());
  c->green = static_cast<uint16_t>(ReadShort());
  c->blue = static_cast<uint16_t>(ReadShort());
}

// Option records are packed: their colour goes through a local copy.
void WriteCouleurPalette(const OptionCouleur* o) {
  // Only the palette index is stored, not the enabled byte; ReadCouleurPalette therefore sets
  // enabled to 1 itself.
  RGBColor c = o->color;
  EcritOctet(RGBToIndex(&c));
}

void ReadCouleurPalette(OptionCouleur* o) {
  RGBColor c;
  GetColorByIndex(Octet(), &c);
  o->color = c;
  o->enabled = 1;
}

void WriteCouleurComplete(const OptionCouleur* o) {
  // The complete form takes 7 bytes, the enabled byte and three 16-bit components, and keeps the
  // exact colour as well as the state.
  EcritOctet(o->enabled);
  RGBColor c = o->color;
  WriteRGB(&c);
}

void ReadCouleurComplete(OptionCouleur* o) {
  o->enabled = Octet();
  RGBColor c;
  ReadRGB(&c);
  o->color = c;
}

// ---- Signatures ----

namespace {
bool TesteSignature(const char* attendue) {
  char lu[4];
  for (char& c : lu) c = static_cast<char>(ReadCar());
  // Goes back to the start whatever the result, so that several signatures can be tried in turn
  // and the reading can then begin at position 0. The stream must stand at the start on entry.
  SetPos(0);
  // Four bytes are compared with memcmp because lu has no closing zero.
  return std::memcmp(lu, attendue, 4) == 0;
}
}  // namespace

bool TesteSignatureNative() { return TesteSignature("OSTI"); }
bool TesteSignatureExport() { return TesteSignature("EXPO"); }
