/*
 * Expands the "$" codes of header and footer texts, draws the result on a page, stores the records
 * in the configuration format and edits them in a dialog. Drawing and the page-count test both go
 * through the same expansion, which takes the style runs out as marks, replaces the codes in the
 * marked text and then puts the styles back. The dialog works on a private copy that a file-wide
 * variable exposes to the preview callback, and the caller's record changes only on OK. Writing
 * and reading share key names and end words, which must stay in step.
 */
#include "engine/editing/EntetesPages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/LignesParoles.h"
#include "engine/files/ScoreFiles.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr uint32_t kAgeSansDocument = 817500;  // seconds before now of the date shown without a document
constexpr int32_t kMaxModele = 254;             // names and digit runs read after a code

// The expanded plain text: ordinary characters go in while fewer than size - 1 are held; a
// piece goes in whole only when the result then still holds fewer than size - 1.
struct Resultat {
  std::vector<char> texte;
  int32_t limite;  // size - 1
  int32_t n = 0;
  // With size 512 the limit is 511: single characters fill up to 511, while a piece must leave at
  // most 510. The two extra bytes beyond the limit leave room for the final zero written after the
  // expansion.
  explicit Resultat(int32_t size) : texte(static_cast<size_t>(size) + 1, 0), limite(size - 1) {}
  bool Plein() const { return n >= limite; }
  void Caractere(char c) {
    if (!Plein()) texte[static_cast<size_t>(n++)] = c;
  }
  void Piece(const char* p, size_t len) {
    if (static_cast<int64_t>(n) + static_cast<int64_t>(len) >= limite) return;  // dropped whole
    std::memcpy(texte.data() + n, p, len);
    n += static_cast<int32_t>(len);
  }
  void Piece(const std::string& s) { Piece(s.data(), s.size()); }
  // Cut so that at most size - 1 characters are held.
  void Coupe(const char* p, size_t len) {
    // The room left is never negative, so a full result copies nothing.
    size_t place = static_cast<size_t>(std::max(0, limite - n));
    len = std::min(len, place);
    std::memcpy(texte.data() + n, p, len);
    n += static_cast<int32_t>(len);
  }
};

// The position in the table is the language number handed to the date formatter, so the order of
// the entries matters. Case is ignored, and an unknown pair gives -1, which the caller takes as
// "not a language".
int16_t LangueDate(char a, char b) {
  static const char* const codes[] = {"fr", "en", "it", "de", "sp", "jp", "pt", "nl", "ar"};
  const char l[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(a))),
                     static_cast<char>(std::tolower(static_cast<unsigned char>(b))), 0};
  for (int16_t i = 0; i < 9; ++i)
    if (std::strcmp(codes[i], l) == 0) return i;
  return -1;
}

std::string Nombre(int64_t v) { return std::to_string(v); }

std::string NomFichierDocument(const DocumentPartition* doc) {
  // The path is bounded by its field, so one that fills the field without a final zero is still
  // read within it. A path with no slash is returned whole.
  std::string p(doc->path, strnlen(doc->path, sizeof doc->path));
  const size_t s = p.find_last_of('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

std::string TexteTitre(const DocumentPartition* doc, int i) {
  const TitreDocument& t = doc->fichier.titles[i];
  std::string stocke(t.text, strnlen(t.text, sizeof t.text));
  // A stored title carries its own styles; only its plain part goes into the header, which takes
  // the style of the surrounding text.
  return StyledTextPlainPart(stocke.c_str());
}

std::string DureeJeu(DocumentPartition* doc) {
  // Minutes are not carried into hours: 3725000 ms gives "62:05". Without a document or a score
  // the text is "00:00".
  int64_t ms = 0;
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score != nullptr) ms = std::max(0, TicksEnMillisecondes(score, GetTempsFinPartition(score), 1));
  char t[48];
  std::snprintf(t, sizeof t, "%02ld:%02ld", static_cast<long>(ms / 60000), static_cast<long>(ms / 1000 % 60));
  return t;
}

bool MemeNomSansCasse(const char* a, const std::string& b) {
  const size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A decimal number of at most kMaxModele digits at p (not past fin), clamped to 16 bits.
int32_t LitNombre(const char*& p, const char* fin) {
  // The value is held at 1000000 on each step, so a long run of digits cannot overflow, and the
  // result is then cut to 32767. The digits are still consumed, up to 254 of them. With no digit
  // at p the result is 0 and p does not move.
  int64_t v = 0;
  for (int32_t k = 0; p < fin && k < kMaxModele && std::isdigit(static_cast<unsigned char>(*p)); ++p, ++k)
    v = std::min<int64_t>(v * 10 + (*p - '0'), 1000000);
  return static_cast<int32_t>(std::min<int64_t>(v, INT16_MAX));
}

// "$L": the lyrics of the current score's sung staves, optionally of the staff named in
// quotes, of one pass or a range of bars. p is at the character after "L".
void ParolesEntete(DocumentPartition* doc, const char*& p, const char* fin, Resultat& r) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  std::string nom;
  bool nomDonne = false;
  if (p < fin && *p == '"') {
    nomDonne = true;
    ++p;
    // A name longer than the limit is cut, but reading goes on to the closing quote so that the
    // rest of it does not print as text. A quote that is never closed takes everything up to the
    // end.
    while (p < fin && *p != '"') {
      if (nom.size() < static_cast<size_t>(kMaxModele)) nom += *p;
      ++p;
    }
    if (p < fin) ++p;  // the closing quote
  }
  int16_t passe = 0;
  // Without a range these bounds stand; a number alone after the comma selects a pass and leaves
  // them alone.
  int32_t premiere = 0, derniere = 9999;
  if (p < fin && *p == ',') {
    ++p;
    const int32_t a = LitNombre(p, fin);
    if (p < fin && *p == '-') {
      ++p;
      // Only the first bar is shifted by one: ",5-8" gives 4 and 8, whereas ",2" gives pass 2.
      premiere = a - 1;
      derniere = LitNombre(p, fin);
    } else {
      passe = static_cast<int16_t>(a);
    }
  }
  // The lyrics are laid out with the shared offscreen as the current port, when there is one, and
  // the caller's port comes back at the end. An early return added between the two would leave
  // drawing aimed at the offscreen.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  if (GrafPtr offscreen = GetOffscreenPartage()) SetPort(offscreen);
  for (int16_t i = 0; i < (*score)->staffCount && !r.Plein(); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || !(*staff)->sung) continue;
    // Staves that share the name all contribute, one after the other in score order.
    if (nomDonne && !MemeNomSansCasse((*staff)->name, nom)) continue;
    TEHandle paroles = AnalyseParoles(staff, 1, false, false, nullptr, passe, premiere, derniere, false);
    if (paroles == nullptr) continue;
    if (Handle t = TEGetText(paroles)) {
      // The edit record's length is checked against the real size of its text block, and the copy
      // also stops at a zero byte.
      const int32_t n = std::min((*paroles)->length, IxelGetHandleSize(t));
      r.Coupe(*t, static_cast<size_t>(strnlen(*t, static_cast<size_t>(n))));
    }
    TEDispose(paroles);
  }
  SetPort(avant);
}

// One expanded text in the header's style, line by line. It departs from the styled-text
// box, which erases its whole rectangle: here that reaches 32000 and would wipe the page.
void DessineTexteEntete(const char* text, const TextStyle* style, const Rect* box, int16_t justification) {
  // Font, size, face and colour are left set in the port; the caller resets colour and face after
  // each text. A size of zero or less is drawn as 12, scaled to the current zoom.
  TextFont(style->font);
  IxelTextSizeF(DocToScreenF(style->size > 0 ? style->size : 12));
  TextFace(style->face);
  RGBForeColor(&style->color);
  // The texts are UTF-8 ("\xC2\xA9 $Y <name>"); the port draws the program's bytes.
  const char* plain = StyledTextPlainPart(text);
  int32_t n = 0;
  char* roman = UTF8TextToMacRoman(plain, 0, static_cast<int32_t>(std::strlen(plain)), &n);
  // When the conversion fails the UTF-8 bytes are drawn as they are, with their own length.
  const char* t = roman != nullptr ? roman : plain;
  if (roman == nullptr) n = static_cast<int32_t>(std::strlen(plain));
  DessineTexteRect(t, static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX)), box, justification, 0);
  ReleaseConvertedString(roman);
}

}  // namespace

// Returns a new block that the caller frees with IxelDisposePtr, or null for an empty text or a
// failed allocation. `first` is the number subtracted from page numbers and counts before they
// print, so with first 2, page 5 prints as 3.
char* RemplaceCodesEntete(DocumentPartition* doc, const char* text, int16_t first, int16_t page, int16_t pageCount,
                          int16_t viewPage, int16_t viewPageCount, int32_t size) {
  if (text == nullptr || text[0] == 0 || size <= 0) return nullptr;
  // Language numbers above 8 have no entry in the date table; they fall back to 1, English.
  int16_t langue = static_cast<int16_t>(IxelGetLanguage() <= 8 ? IxelGetLanguage() : 1);
  uint32_t maintenant = 0;
  // The clock is read once, so a date and a time in the same text belong to the same moment.
  GetDateTime(&maintenant);
  const int32_t longueur = static_cast<int32_t>(std::strlen(text));
  Handle marque = StyledTextToMarkedText(text, longueur);
  if (marque == nullptr) return nullptr;
  // The marked text is copied into a string before its handle is released, and every pointer used
  // below points into that copy.
  const std::string source(*marque, strnlen(*marque, static_cast<size_t>(IxelGetHandleSize(marque))));
  IxelDisposeHandle(marque);

  Resultat r(size);
  int32_t pagePlus = page, totalPlus = pageCount;  // "$O" moves both for the rest of the text
  const char* p = source.c_str();
  const char* const fin = p + source.size();
  // Characters past the end read as the terminator.
  auto at = [&](const char* q) -> char { return q < fin ? *q : 0; };
  // Each case must leave p after what it consumed; a case that did not move it would read the same
  // code again.
  while (p < fin && !r.Plein()) {
    if (*p != '$') {
      r.Caractere(*p++);
      continue;
    }
    ++p;
    if (p >= fin) break;  // a '$' at the very end is dropped
    const char code = *p;
    // Codes are matched without regard to case, while `code` keeps the letter as typed for the
    // unknown case.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(code)));
    char tampon[512] = "";
    switch (c) {
      case '$':
        r.Piece("$", 1);
        ++p;
        break;
      case '!': {
        // Two letters naming a language switch the dates; anything else prints the "!".
        const int16_t l = (at(p + 1) != 0 && at(p + 2) != 0) ? LangueDate(at(p + 1), at(p + 2)) : -1;
        // "$!de" consumes the mark and both letters, and the new language holds for all dates
        // after it in this text. Otherwise only the "!" is consumed and the letters that follow
        // print as ordinary text.
        if (l >= 0) {
          langue = l;
          p += 3;
        } else {
          r.Piece("!", 1);
          ++p;
        }
        break;
      }
      case 'A':
      case 'U': {
        uint32_t date = maintenant - kAgeSansDocument;
        if (doc != nullptr) date = c == 'A' ? doc->fichier.CreationDate : doc->fichier.ModificationDate;
        // The formatter starts at the code letter and returns how far it read, so a date pattern
        // written after the letter is skipped along with it.
        p = FormateDateModele(p, date, tampon, sizeof tampon, langue) + 1;
        r.Piece(tampon, std::strlen(tampon));
        break;
      }
      case 'D':
        p = FormateDateModele(p, maintenant, tampon, sizeof tampon, langue, false) + 1;
        r.Piece(tampon, std::strlen(tampon));
        break;
      case 'H': {
        DateTimeRec d{};
        SecondsToDate(maintenant, &d);
        std::snprintf(tampon, sizeof tampon, "%2d:%02d:%02d", d.hour, d.minute, d.second);
        r.Piece(tampon, std::strlen(tampon));
        ++p;
        break;
      }
      case 'Y': {
        DateTimeRec d{};
        SecondsToDate(doc != nullptr ? doc->fichier.CreationDate : maintenant - kAgeSansDocument, &d);
        r.Piece(Nombre(d.year));
        ++p;
        break;
      }
      case 'T':
      case 'C':
      case 'R': {
        static const char* const sansDocument[3] = {"[Title]", "[Composer]", "[Remarks]"};
        // These numbers index both the document's titles and the placeholders above, so the two
        // orders must agree.
        const int titre = c == 'T' ? 0 : c == 'C' ? 1 : 2;
        r.Piece(doc != nullptr ? TexteTitre(doc, titre) : sansDocument[titre]);
        ++p;
        break;
      }
      case 'F':
        r.Piece(doc != nullptr ? NomFichierDocument(doc) : "[File name]");
        ++p;
        break;
      case 'M':
        r.Piece(DureeJeu(doc));
        ++p;
        break;
      case 'P':
        // A page before `first`, which "$O" can bring about, prints no number at all rather than a
        // negative one.
        if (pagePlus >= first) r.Piece(Nombre(pagePlus - first));
        ++p;
        break;
      case 'Q':
        // Like "$P", but silent when the count comes to a single page, so a one-page score carries
        // no number.
        if (pagePlus >= first && totalPlus - first > 1) r.Piece(Nombre(pagePlus - first));
        ++p;
        break;
      case 'N':
        r.Piece(Nombre(totalPlus - first));
        ++p;
        break;
      case 'V': {
        const char suite = static_cast<char>(std::toupper(static_cast<unsigned char>(at(p + 1))));
        // The letter after "$V" decides: P gives the page within the view, N the view's page
        // count, and anything else the view's name. "$O" does not shift the two view numbers,
        // though it can hide the first, since that one is tested against the shifted page.
        if (suite == 'P') {
          if (pagePlus >= first) r.Piece(Nombre(viewPage - first));
          p += 2;
        } else if (suite == 'N') {
          r.Piece(Nombre(viewPageCount - first));
          p += 2;
        } else {
          if (doc == nullptr) {
            r.Piece("Piano", 5);
          } else if (doc->currentView >= 0 && doc->currentView < CountViews(doc)) {
            // The current view's name (the view list is indexed; view ids name objects' views).
            const VueRecord* v = GetViewRecord(doc, doc->currentView);
            r.Piece(v->name, strnlen(v->name, sizeof v->name));
          }
          ++p;
        }
        break;
      }
      case 'O': {
        // Read up to the text's end only, with the number clamped to 16 bits.
        ++p;
        const bool moins = p < fin && *p == '-';
        if (moins) ++p;
        // On page 5 of 10 with first 0, "$O-2" makes a later "$P" print 3 and a later "$N" print
        // 8. The code itself prints nothing, and without digits it shifts by 0.
        const int32_t v = LitNombre(p, fin);
        pagePlus = std::clamp(pagePlus + (moins ? -v : v), INT16_MIN, INT16_MAX);
        totalPlus = std::clamp(totalPlus + (moins ? -v : v), INT16_MIN, INT16_MAX);
        break;
      }
      case 'L':
        ++p;
        // p is passed by reference and comes back after the quoted name and the numbers; without a
        // score it stays put, and those then print as text.
        ParolesEntete(doc, p, fin, r);
        break;
      // Consumed without printing anything.
      case 'B':
      case 'W':
        ++p;
        break;
      default: {
        // An unknown code prints as it was typed, dollar sign included.
        const char garde[2] = {'$', code};
        r.Piece(garde, 2);
        ++p;
        break;
      }
    }
  }

  // The style runs of the text go back at the marks. The result holds the rebuilt text
  // whole: its style block comes on top of the size - 1 plain characters.
  r.texte[static_cast<size_t>(r.n)] = 0;
  // The original text is given again because it holds the style runs; the expanded text supplies
  // the characters and the marks.
  Handle refait = MarkedTextToStyledText(text, longueur, r.texte.data());
  if (refait == nullptr) return nullptr;
  const int32_t n = IxelGetHandleSize(refait);
  const int32_t utile = static_cast<int32_t>(strnlen(*refait, static_cast<size_t>(n)));
  // The block can exceed `size` because of the style data: 600 bytes of rebuilt text with size 512
  // get 601. It is cleared first, so the copy ends with a zero.
  char* out = reinterpret_cast<char*>(IxelNewPtrClear(std::max(size, utile + 1), FourCC("T244")));
  if (out != nullptr) std::memcpy(out, *refait, static_cast<size_t>(utile));
  IxelDisposeHandle(refait);
  return out;
}

// Expands each text with both counts and compares the results, so any code that depends on the
// count is covered without a list of them. With first 0, "$P / $N" on page 3 differs between 9 and
// 10 pages, while "$P" alone does not. Page and count are also passed as the view's own.
bool EnteteSelonNombrePages(DocumentPartition* doc, const PageHeader* record, int16_t first, int16_t page,
                            int16_t before, int16_t after) {
  if (record == nullptr) return false;
  if (before == after) return false;
  constexpr size_t kTaille = sizeof record->LeftTextString;
  for (const char* texte : {record->LeftTextString, record->MiddleTextString, record->RightTextString}) {
    // A text that fills the record's bytes unended is not read: it may change.
    if (strnlen(texte, kTaille) == kTaille) return true;
    char* a = RemplaceCodesEntete(doc, texte, first, page, before, page, before, 512);
    char* b = RemplaceCodesEntete(doc, texte, first, page, after, page, after, 512);
    // A null result stands for an empty text or a failed expansion: two nulls count as equal, a
    // null beside a text as a change.
    const bool autre = (a == nullptr) != (b == nullptr) || (a != nullptr && std::strcmp(a, b) != 0);
    if (a != nullptr) IxelDisposePtr(a);
    if (b != nullptr) IxelDisposePtr(b);
    if (autre) return true;
  }
  return false;
}

void DessineEnteteOuPied(DocumentPartition* doc, const PageHeader* record, int16_t first, int16_t page,
                         int16_t pageCount, int16_t viewPage, int16_t viewPageCount, const Rect* box) {
  if (record == nullptr || box == nullptr) return;
  // With first 0 this leaves out page 1, along with anything numbered below it. The test comes
  // before the negative page is replaced, so a negative page is left out too.
  if (record->DontPrintOnFirstPage && page <= first + 1) return;
  if (page < 0) page = 1;
  Rect boite = *box;
  boite.bottom = 32000;
  int32_t plusHaut = 0;
  // Parity is counted from `first`, not from the raw number: with first 1, page 4 counts as the
  // third page and is odd.
  const bool pair = ((page - first) & 1) == 0;
  struct Texte {
    const char* texte;
    const TextStyle* style;
    int16_t justification;
  } textes[3] = {
      {record->LeftTextString, &record->LeftTextStyle,
       static_cast<int16_t>(record->AlternateOddEven && pair ? -1 : 0)},
      {record->MiddleTextString, &record->MiddleTextStyle, 1},
      {record->RightTextString, &record->RightTextStyle,
       static_cast<int16_t>(record->AlternateOddEven && pair ? 0 : -1)},
  };
  for (const Texte& t : textes) {
    char* fait = RemplaceCodesEntete(doc, t.texte, first, page, pageCount, viewPage, viewPageCount, 512);
    if (fait == nullptr) continue;
    const int32_t longueur = static_cast<int32_t>(std::strlen(fait));
    DessineTexteEntete(fait, t.style, &boite, t.justification);
    // The line below has to clear the tallest of the three texts, so each is measured, but only
    // when that line is wanted.
    if (record->LineBelow)
      plusHaut = std::max(plusHaut, HauteurTexteStyle(fait, longueur, 32000, t.style, true));
    IxelDisposePtr(fait);
    // The text just drawn left its colour and face in the port; without this reset the lines below
    // would take the last text's colour.
    ForeColor(kBlackColor);
    TextFace(0);
  }
  const int16_t largeur = static_cast<int16_t>(box->right - box->left);
  if (record->LineAbove) {
    MoveTo(box->left, static_cast<int16_t>(box->top - DocToScreen(2)));
    Line(largeur, 0);
  }
  if (record->LineBelow) {
    // The height was measured in document units, so it is scaled to the screen before being added
    // to the box top, then held to the range of a pen coordinate.
    MoveTo(box->left, static_cast<int16_t>(std::clamp<int32_t>(box->top + DocToScreen(plusHaut) + 1, INT16_MIN,
                                                               INT16_MAX)));
    Line(largeur, 0);
  }
}

namespace {

// Indexes 0, 1 and 2 mean left, centre and right here, in the accessors below and in the dialog's
// items. The keys serve both writing and reading, so renaming one makes existing files lose that
// value.
const char* const kClesTextes[3] = {"CommandeGauche", "CommandeCentre", "CommandeDroite"};
const char* const kClesStyles[3] = {"StyleGauche", "StyleCentre", "StyleDroite"};

char* TexteEntete(PageHeader* r, int i) {
  return i == 0 ? r->LeftTextString : i == 1 ? r->MiddleTextString : r->RightTextString;
}
const char* TexteEntete(const PageHeader* r, int i) {
  return i == 0 ? r->LeftTextString : i == 1 ? r->MiddleTextString : r->RightTextString;
}
TextStyle* StyleEntete(PageHeader* r, int i) {
  return i == 0 ? &r->LeftTextStyle : i == 1 ? &r->MiddleTextStyle : &r->RightTextStyle;
}
const TextStyle* StyleEntete(const PageHeader* r, int i) {
  return i == 0 ? &r->LeftTextStyle : i == 1 ? &r->MiddleTextStyle : &r->RightTextStyle;
}

}  // namespace

// The font named by the "Font" value being read: its number, the interface font when the
// table does not hold it (a name that is font 0's own keeps 0).
void LitPoliceStyleTexte(TextStyle* style) {
  char nom[256] = "";
  // The value is read even when there is no style to receive it, so the reader moves past it.
  CfgLitChaine(nom, sizeof nom);
  if (style == nullptr) return;
  int16_t n = 0;
  GetFNum(nom, &n);
  // GetFNum gives 0 both for an unknown name and for font 0 itself; comparing with font 0's real
  // name tells the two apart.
  if (n == 0) {
    char zero[256] = "";
    GetFontName(0, zero);
    if (zero[0] == 0 || !MemeNomSansCasse(nom, zero)) n = GetInterfaceFontNum();
  }
  style->font = n;
}

namespace {

// The font is stored by name, since its number can differ from one system to another. In each step
// the write comes before "&& ok", so a failure does not stop the later lines or the closing word.
// Line spacing is not stored.
bool EcritStyle(const char* key, const TextStyle* style) {
  char nom[256] = "";
  GetFontName(style->font, nom);
  bool ok = CfgDebutSection(key);
  ok = CfgEcritChaine("Font", nom) && ok;
  ok = CfgEcritEntier("Face", style->face) && ok;
  ok = CfgEcritEntier("Taille", style->size) && ok;
  ok = CfgEcritRGB("Rgb", &style->color) && ok;
  return CfgFinSection("FinTextStyle") && ok;
}

// Receives the words of a style section one at a time, with the style as context. Unknown words
// change nothing, and a missing key leaves the style's present value.
bool CleStyle(const char* word, void* context) {
  TextStyle* style = static_cast<TextStyle*>(context);
  if (std::strcmp(word, "Font") == 0) {
    LitPoliceStyleTexte(style);
  } else if (std::strcmp(word, "Face") == 0) {
    style->face = static_cast<uint8_t>(CfgLitEntier());
  } else if (std::strcmp(word, "Taille") == 0) {
    style->size = CfgLitShort();
  } else if (std::strcmp(word, "Rgb") == 0) {
    CfgLitRGB(&style->color);
  }
  return true;
}

// Receives the words of a header or footer section. The texts and styles are tried first, then the
// simple fields through a table.
bool CleEntete(const char* word, void* context) {
  PageHeader* r = static_cast<PageHeader*>(context);
  for (int i = 0; i < 3; ++i) {
    if (std::strcmp(word, kClesTextes[i]) == 0) {
      CfgLitChaine(TexteEntete(r, i), sizeof r->LeftTextString);
      return true;
    }
    if (std::strcmp(word, kClesStyles[i]) == 0) {
      // A style is a section of its own, so reading continues inside it up to its end word before
      // the outer section resumes.
      CfgChercheCleContexte("FinTextStyle", CleStyle, StyleEntete(r, i));
      return true;
    }
  }
  // Each row has one destination, either a byte or a 16-bit word, and the other pointer is null.
  struct {
    const char* cle;
    uint8_t* octet;
    int16_t* mot;
  } const champs[] = {
      {"Alterne", &r->AlternateOddEven, nullptr},   {"TraitDessus", &r->LineAbove, nullptr},
      {"TraitDessous", &r->LineBelow, nullptr},     {"MargeGauche", nullptr, &r->LeftMargin},
      {"MargeDroite", nullptr, &r->RightMargin},    {"MargeVerticale", nullptr, &r->VerticalMargin},
      {"NotOnFirstPage", &r->DontPrintOnFirstPage, nullptr},
  };
  for (const auto& c : champs) {
    if (std::strcmp(word, c.cle) != 0) continue;
    // The value is read only once a key has matched, so an unknown word does not consume what
    // follows it.
    const int16_t v = CfgLitShort();
    if (c.octet) *c.octet = static_cast<uint8_t>(v & 0xFF);
    if (c.mot) *c.mot = v;
    break;
  }
  return true;
}

}  // namespace

// Headers and footers differ only by the section key; both end with the same word, which is the
// one the reader looks for.
bool EcritEnteteOuPied(const char* sectionKey, const PageHeader* record) {
  if (sectionKey == nullptr || record == nullptr) return false;
  bool ok = CfgDebutSection(sectionKey);
  for (int i = 0; i < 3; ++i) ok = CfgEcritChaine(kClesTextes[i], TexteEntete(record, i)) && ok;
  for (int i = 0; i < 3; ++i) ok = EcritStyle(kClesStyles[i], StyleEntete(record, i)) && ok;
  ok = CfgEcritEntier("Alterne", record->AlternateOddEven) && ok;
  ok = CfgEcritEntier("TraitDessus", record->LineAbove) && ok;
  ok = CfgEcritEntier("TraitDessous", record->LineBelow) && ok;
  ok = CfgEcritEntier("MargeGauche", record->LeftMargin) && ok;
  ok = CfgEcritEntier("MargeDroite", record->RightMargin) && ok;
  ok = CfgEcritEntier("MargeVerticale", record->VerticalMargin) && ok;
  ok = CfgEcritEntier("NotOnFirstPage", record->DontPrintOnFirstPage) && ok;
  return CfgFinSection("FinPied") && ok;
}

// Takes no section key, so the reading position must already be inside the section. Fields whose
// key is absent keep the values the caller put in the record, which is where defaults belong.
bool LitEnteteOuPied(PageHeader* record) {
  if (record == nullptr) return false;
  return CfgChercheCleContexte("FinPied", CleEntete, record);
}

// ---- The editing dialog ----

namespace {

// These numbers must match the items of dialog 1091. The three texts and the three margins must
// stay consecutive, as they are reached by adding 0, 1 or 2 to the first.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemCodes = 3,
  kItemTexteGauche = 4,  // 4, 5, 6: left, centre, right
  kItemAlterne = 7,
  kItemTraitDessus = 8,
  kItemTraitDessous = 9,
  kItemApercu = 10,
  kItemMargeGauche = 11,  // 11, 12, 13: left, right, vertical
  kItemUnite = 14,
  kItemPasPremiere = 15,
};

// The dialog's document and working copy while it is open, for the preview.
struct DialogueEntete {
  DocumentPartition* doc;
  PageHeader* copie;
};
DialogueEntete gDialogue{};
// The document and the working copy belong to the open dialog's caller: only forgotten.
void ResetDialogueEntete() { gDialogue = DialogueEntete{}; }
[[maybe_unused]] const bool kDialogueEnteteReset = RegisterStateReset(StateLayer::kEngine, ResetDialogueEntete);

// The codes of the items of menu 1119, in order.
const char* const kCodesMenu[18] = {"$F", "$T", "$D", "$H", "$P", "$N", "$B", "$S", "$M",
                                    "$V", "$!N", "$!A", "$!#", "$W", "$U", "$A", "$Y", "$Q"};

// The reverse conversion, in LitChamps, has to carry the same fields.
TextStyleRecord EnRecord(const TextStyle& s) {
  return TextStyleRecord{s.font, s.face, s.size, s.color.red, s.color.green, s.color.blue, s.lineSpacing};
}

// The three texts and their styles, and the four check boxes, into the working copy.
void LitChamps(DialogPtr d, PageHeader* copie) {
  // Runs before each preview and once more on OK. The margins are not read here, since the preview
  // does not use them.
  for (int i = 0; i < 3; ++i) {
    TEHandle te = TrouveTexteStyleItem(d, static_cast<int16_t>(kItemTexteGauche + i));
    if (te == nullptr) continue;
    // The present style goes in as the starting value and comes back as the field's style; only
    // the low seven bits of its face are kept.
    TextStyleRecord st = EnRecord(*StyleEntete(copie, i));
    char* texte = GetStyledTextOfEdit(te, sizeof copie->LeftTextString, &st);
    if (texte == nullptr) continue;
    // A text longer than the record's field is cut to fit and still ends with a zero.
    std::snprintf(TexteEntete(copie, i), sizeof copie->LeftTextString, "%s", texte);
    DisposeTextPtr(texte);
    *StyleEntete(copie, i) = TextStyle{st.font, static_cast<uint8_t>(st.face & 0x7F), st.size,
                                       RGBColor{st.red, st.green, st.blue}, st.spacing};
  }
  copie->AlternateOddEven = GetValItem(d, kItemAlterne) ? 1 : 0;
  copie->LineAbove = GetValItem(d, kItemTraitDessus) ? 1 : 0;
  copie->LineBelow = GetValItem(d, kItemTraitDessous) ? 1 : 0;
  copie->DontPrintOnFirstPage = GetValItem(d, kItemPasPremiere) ? 1 : 0;
}

// Menu 1119 at the mouse; the chosen code is inserted in the active text field.
void InsereCodeMenu(DialogPtr d) {
  const int16_t choix = PopupCopieMenu(1119);
  // The upper bound is the number of entries in the table; a value below 1 means nothing was
  // chosen.
  if (choix < 1 || choix > 18) return;
  TEHandle te = GetTexteStyleActif(d);
  if (te == nullptr) return;
  TEInsert(kCodesMenu[choix - 1], static_cast<int32_t>(std::strlen(kCodesMenu[choix - 1])), te);
}

}  // namespace

// Edits a copy and returns true only on OK, when the record is replaced as a whole. Cancelling or
// failing to open the dialog leaves it untouched.
bool DialogueEnteteBasPage(DocumentPartition* doc, PageHeader* record, bool isFooter) {
  if (record == nullptr) return false;
  DialogPtr d = OuvreDialog(1091);
  if (d == nullptr) return false;
  SetDialogControlsSize(d, 1091, 1, 1, 1);
  SetWTitleUTF8(&d->window, GetChaineMessage(isFooter ? 381 : 382));
  PageHeader copie = *record;
  // The preview reaches the copy through this pointer to a local variable, so it has to be cleared
  // before the function returns.
  gDialogue = DialogueEntete{doc, &copie};

  DefAfficheItem(d, kItemApercu, DessineApercuEntete);
  DefAfficheItemClic(d, kItemCodes, DessineAideDialogueEntete, nullptr);
  DefFiltreTouchesDialogue(d, FiltreDialogueEntete);
  const bool cm = IsCm();
  SetTexteItemUTF(d, kItemUnite, GetChaineMessage(cm ? 262 : 263));
  // Margins are stored in tenths of a millimetre: 100 to the centimetre, 254 to the inch. A stored
  // 254 shows as 2.54 cm or 1 inch.
  const float unite = cm ? 100.0f : 254.0f;
  for (int i = 0; i < 3; ++i) {
    const TextStyle& st = *StyleEntete(&copie, i);
    const StyleChampTexte champ{st.font, st.size};
    const int16_t item = static_cast<int16_t>(kItemTexteGauche + i);
    // The field is created empty and then filled, because the stored text carries style runs that
    // go in through a separate call.
    CreeTexteStyleItem(d, item, "", &champ, 0, true, false, 0, 0);
    const TextStyleRecord style = EnRecord(st);
    const char* texte = TexteEntete(&copie, i);
    if (TEHandle te = TrouveTexteStyleItem(d, item))
      SetTextFromStyledData(te, texte, static_cast<int32_t>(std::strlen(texte)), &style);
  }
  // These point into the copy, so on OK the margins must be written through them before the copy
  // goes to the record.
  int16_t* marges[3] = {&copie.LeftMargin, &copie.RightMargin, &copie.VerticalMargin};
  for (int i = 0; i < 3; ++i)
    CreeTexteStyleItemFloat(d, static_cast<int16_t>(kItemMargeGauche + i), static_cast<float>(*marges[i]) / unite);
  ActiveTexteStyleItem(d, kItemTexteGauche);
  SetValItem(d, kItemAlterne, copie.AlternateOddEven != 0);
  SetValItem(d, kItemTraitDessus, copie.LineAbove != 0);
  SetValItem(d, kItemTraitDessous, copie.LineBelow != 0);
  SetValItem(d, kItemPasPremiere, copie.DontPrintOnFirstPage != 0);

  int16_t item = 0;
  do {
    // Each turn brings the copy up to date and redraws the preview before waiting, so a change
    // shows after the next item the dialog reports.
    LitChamps(d, &copie);
    DessineApercuEntete(d, kItemApercu);
    item = DialogueModal(d);
    switch (item) {
      case kItemCodes:
        InsereCodeMenu(d);
        break;
      case kItemAlterne:
      case kItemTraitDessus:
      case kItemTraitDessous:
      case kItemPasPremiere:
        // Only the control is flipped here; the copy picks up the new state at the top of the next
        // turn.
        InverseValItem(d, item);
        break;
      default:
        break;
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);

  // An item of zero or less also ends the loop and counts as a cancel.
  const bool ok = item == kItemOK;
  if (ok) {
    // The loop ends without another reading, so the fields are read a last time here.
    LitChamps(d, &copie);
    for (int i = 0; i < 3; ++i) {
      // The added half rounds to the nearest unit: 1.5 cm gives 150.5, stored as 150.
      const float v = GetFloatTexteStyleItem(d, static_cast<int16_t>(kItemMargeGauche + i)) * unite + 0.5f;
      *marges[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    *record = copie;
    EngineActiveDocument(doc, nullptr);
  }
  // Cleared before the dialog closes, so a preview drawn during closing finds no copy and returns
  // at once.
  gDialogue = DialogueEntete{};
  FermeDialog(d);
  return ok;
}

Boolean FiltreDialogueEntete(DialogPtr, EventRecord* event, int16_t* item) {
  // The low byte of the message is the character, and 3 is the Enter key, which selects item 1,
  // the OK button. The result stays false even then; the choice goes out through `item` alone.
  if (event != nullptr && item != nullptr && (event->message & 0xFF) == 3) *item = 1;
  return false;
}

void DessineAideDialogueEntete(DialogPtr dialog, int16_t item) {
  DessineItemTheme(dialog, item, GetChaineMessage(596));
}

void DessineApercuEntete(DialogPtr dialog, int16_t item) {
  // Without an open dialog's copy there is nothing to show.
  if (dialog == nullptr || gDialogue.copie == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&dialog->window.port);
  // The zoom is fixed for the preview, so it does not depend on the scale of the score window, and
  // the previous value comes back at the end.
  const int16_t zoom = SetZoomResolution(72);
  Rect r;
  GetItemRect(dialog, item, &r);
  // The text box reaches far below the item, so this clip is what keeps long texts inside the
  // preview frame.
  RgnHandle clip = PushClipRect(&r);
  // The document's own background comes first, then the general background picture, and plain
  // white when that is missing or cannot be drawn.
  if (gDialogue.doc != nullptr) {
    RemplitFondDocument(gDialogue.doc, 0, 0, &r);
  } else if (IdPictFondDocument() <= 0 || RemplitMotifPicture(IdPictFondDocument(), 0, 0, &r) == nullptr) {
    RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&blanc);
    PaintRect(&r);
  }
  PaletteForeColor(248);
  FrameRect(&r);
  // The inset keeps the texts off the frame and leaves room for the line drawn above them.
  r.left = static_cast<int16_t>(r.left + 8);
  r.top = static_cast<int16_t>(r.top + 8);
  r.right = static_cast<int16_t>(r.right - 8);
  r.bottom = static_cast<int16_t>(r.bottom - 12);
  ForeColor(kBlackColor);
  PartitionHandle score = gDialogue.doc != nullptr ? gDialogue.doc->currentScore : nullptr;
  if (score != nullptr && IsVueMode1(score)) NbEntreesMiseEnPage(score);
  // The preview shows page 3 of 99.
  DessineEnteteOuPied(gDialogue.doc, gDialogue.copie, 0, 3, 99, -1, 99, &r);
  SetTextStyle(GetInterfaceFontNum(), 0, 9);
  // Clip, zoom and port go back in the reverse of the order in which they were set.
  PopClip(clip);
  SetZoomResolution(zoom);
  SetPort(avant);
}
