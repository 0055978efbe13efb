/*
 * Shows or edits a document's titles, classifications, author addresses and album name in one
 * modal dialog. DialogueTitresDocument copies titles, classifications and addresses into gTravail,
 * and the item drawing procedures read that copy rather than the document, so it has to be filled
 * before they run. Edits to titles and classifications stay in the copy, while the plain text
 * fields and the check box keep theirs in the dialog items. The document is written only on an
 * accepted OK, after the length checks and the undo step. A read-only dialog is laid out again
 * around the fields that are filled, and never writes.
 */
#include "app/shell/DialogueTitres.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "workspace/Workspace.h"
#include "app/shell/Menus.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/CheminsCategories.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/prefs/FormatDate.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The numbering carries meaning: texts step by 3, with the label just before and the button just
// after, and the three classifications are consecutive. IndexTexte, DisposeLecture and the literal
// cases of the modal loop rely on this, so renumbering means changing them too.
enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kTitre = 4,       // 4, 7, 10: the texts, 5, 8, 11 their edit buttons, 3, 6, 9 their labels
  kClassement = 13, // 13 to 15, label 12
  kWeb = 17,
  kTestWeb = 18,
  kLienWeb = 19,
  kCourriel = 21,
  kTestCourriel = 22,
  kLienCourriel = 23,
  kAlbum = 25,
  kAlbumLu = 26,
  kMontrer = 27,
  kStatistiques = 28,
};

constexpr int16_t kDialogue = 1032;
// In bytes, not characters. It bounds both the titles read from the document and those coming back
// from the editor.
constexpr int32_t kTailleTexte = 1024;

// The working copy of one open dialog. web and courriel serve only the read-only links; when
// editing, the addresses are taken from the dialog's items.
struct Travail {
  DocumentPartition* doc = nullptr;
  bool lecture = false;
  std::string textes[3];
  TextStyleRecord styles[3]{};
  int32_t classements[3]{};
  std::string web, courriel;
};
// Global because the drawing procedures receive only the dialog and the item number.
Travail gTravail;
// The document is its window's: only forgotten.
void ResetTravailTitres() { gTravail = Travail{}; }
[[maybe_unused]] const bool kTravailTitresReset = RegisterStateReset(StateLayer::kUpper, ResetTravailTitres);

// Integer division gives a text and its button the same index: 7 and 8 both give 1. Labels do not
// fit: 6 gives 0 though it stands beside text 1.
int16_t IndexTexte(int16_t item) { return static_cast<int16_t>((item - kTitre) / 3); }

// Drops the top bit of the face and replaces a size of zero or less by 12, so drawing and
// measuring have a usable size.
TextStyle StyleDe(const TextStyleRecord& s) {
  TextStyle t{};
  t.font = s.font;
  t.face = static_cast<uint8_t>(s.face & 0x7F);
  t.size = s.size > 0 ? s.size : 12;
  t.color = RGBColor{s.red, s.green, s.blue};
  return t;
}

// Drawing and measuring both take the text through here, so a box's height is worked out on the
// characters that are drawn in it.
const char* Plain(const std::string& texte) { return StyledTextPlainPart(texte.c_str()); }

void DessineTexte(DialogPtr d, int16_t item) {
  const int16_t i = IndexTexte(item);
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  if (!gTravail.lecture) DessineCadreCreux(&r);
  Rect dedans = r;
  // These 4 pixels on each side are the 8 that DisposeLecture takes off the width when it
  // measures. Change one without the other and the lines may wrap differently from what was
  // measured.
  InsetRect(&dedans, 4, 4);
  const TextStyle style = StyleDe(gTravail.styles[i]);
  const char* t = Plain(gTravail.textes[i]);
  // A text taller than its box stays inside it.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&dedans);
  DessineTexteBoite(t, static_cast<int32_t>(std::strlen(t)), &dedans, 0, &style, 0, false);
  SetClip(clip);
  DisposeRgn(clip);
}

void DessineClassement(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  if (!gTravail.lecture) {
    // Each level a button opening its siblings, "+" for the next level.
    DrawCategoryPath(d, item, &r, static_cast<uint32_t>(gTravail.classements[item - kClassement]), true);
    return;
  }
  // Only the read-only form gets here: the path as plain text, with no buttons.
  EraseRect(&r);
  char texte[512];
  TexteClassement(gTravail.classements[item - kClassement], texte, sizeof texte);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  TextFace(0);
  if (!gTravail.lecture) DessineCadreCreux(&r);
  Rect dedans = r;
  InsetRect(&dedans, 3, 1);
  DessineTexteFondDialogue(texte, static_cast<int16_t>(std::strlen(texte)), &dedans, 0);
}

void DessineLien(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  const std::string& texte = item == kLienWeb ? gTravail.web : gTravail.courriel;
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  TextFace(4);  // underlined
  ForeColor(IsDarkMode() ? kCyanColor : kBlueColor);
  DessineTexteFondDialogue(texte.c_str(), static_cast<int16_t>(texte.size()), &r, 0);
  // Colour and face belong to the port, so they are put back; otherwise what is drawn next could
  // come out coloured and underlined.
  ForeColor(kBlackColor);
  TextFace(0);
}

void DateTexte(uint32_t date, char* out, int32_t size) {
  // Zero stands for no date and shows as a dash.
  if (date == 0) {
    std::snprintf(out, static_cast<size_t>(size), "-");
    return;
  }
  FormateDatePourcent(date, "%d/%m/%Y %H:%M", 1, out, size);
}

void DessineStatistiques(DialogPtr d, int16_t item) {
  const ChampsFichierDocument& f = gTravail.doc->fichier;
  char creation[64], modification[64];
  DateTexte(f.CreationDate, creation, sizeof creation);
  DateTexte(f.ModificationDate, modification, sizeof modification);
  // A negative time counts as zero. 3725000 ms give 3725 s, shown as 1:02:05.
  const int64_t s = std::max<int64_t>(f.timeSpentMs, 0) / 1000;
  char texte[512];
  // A resource text is a format only with exactly the conversions passed.
  std::snprintf(texte, sizeof texte, FormatMessage(226, "sdsddd", "%s - %d - %s - %d:%02d:%02d"), creation,
                f.openCount, modification, static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  Rect r;
  GetItemRect(d, item, &r);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(0);
  DessineTexteFondDialogue(texte, static_cast<int16_t>(std::strlen(texte)), &r, 0);
}

// The text editor on one of the three texts, at most 1024 bytes.
void EditeTexte(DialogPtr d, int16_t i) {
  OptionsTexteDialogue options{};
  options.style = gTravail.styles[i];
  char* edite = EditeTexteDialogue(GetChaineMessage(static_cast<int16_t>(125 + i)), gTravail.doc->currentScore,
                                   gTravail.textes[i].c_str(), &options);
  // Null means cancelled: text and style both stay as they were.
  if (edite == nullptr) return;
  size_t n = std::strlen(edite);
  if (n > static_cast<size_t>(kTailleTexte)) {
    // A cut must not split a UTF-8 character, so it moves back while the first byte left out is a
    // continuation byte. With a two-byte character at 1023 and 1024, n goes from 1024 to 1023 and
    // the whole character is dropped.
    n = kTailleTexte;
    while (n > 0 && (static_cast<unsigned char>(edite[n]) & 0xC0) == 0x80) --n;
  }
  gTravail.textes[i].assign(edite, n);
  gTravail.styles[i] = options.style;
  // The editor's block belongs to the caller; it is freed once the string holds its own copy.
  IxelDisposePtr(edite);
  DessineItemDialogue(d, static_cast<int16_t>(kTitre + 3 * i));
}

std::string TexteItem(DialogPtr d, int16_t item) {
  char t[256] = "";
  GetTexteItemUTF8(d, item, t);
  return t;
}

// Read-only: the shown rows one under the other, the empty ones hidden.
void DisposeLecture(DialogPtr d) {
  for (int16_t item : {int16_t(kWeb), int16_t(kCourriel), int16_t(kMontrer), int16_t(kStatistiques), int16_t(5),
                       int16_t(8), int16_t(11), int16_t(kAnnuler), int16_t(kTestWeb), int16_t(kTestCourriel),
                       int16_t(kAlbum)})
    MontreItem(d, item, false);
  const ChampsFichierDocument& f = gTravail.doc->fichier;
  int16_t y = 10;
  // Puts the given items on one row at y, each keeping its left edge, then moves y past the row
  // and a gap of 8. Hidden rows never call it, so they leave no hole.
  auto Place = [&](std::initializer_list<int16_t> items, int16_t hauteur) {
    for (int16_t item : items) {
      Rect r;
      GetItemRect(d, item, &r);
      // The title labels 3, 6 and 9 sit 2 pixels lower than their texts: at y = 10, label 3 goes
      // to 12 and text 4 to 10. Label 24 is also a multiple of 3 but stays on y.
      DeplaceItem(d, item, r.left, static_cast<int16_t>(item % 3 == 0 && item <= 9 ? y + 2 : y));
    }
    y = static_cast<int16_t>(y + hauteur + 8);
  };
  for (int16_t i = 0; i < 3; ++i) {
    const int16_t item = static_cast<int16_t>(kTitre + 3 * i), etiquette = static_cast<int16_t>(item - 1);
    const char* t = Plain(gTravail.textes[i]);
    if (t[0] == 0) {
      MontreItems(d, false, etiquette, item, -1);
      continue;
    }
    Rect r;
    GetItemRect(d, item, &r);
    const TextStyle style = StyleDe(gTravail.styles[i]);
    // The 10 added covers the 4-pixel inset above and below, plus 2 spare. A text measured at 30
    // gets a box of 40, and the next row starts 48 lower.
    const int32_t h = HauteurTexteStyle(t, static_cast<int32_t>(std::strlen(t)), r.right - r.left - 8, &style, true) + 10;
    RetailleItem(d, item, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(h));
    Place({etiquette, item}, static_cast<int16_t>(h));
  }
  bool classes = false;
  for (int16_t k = 0; k < 3; ++k) {
    const int16_t item = static_cast<int16_t>(kClassement + k);
    if (gTravail.classements[k] == -1) {
      MontreItem(d, item, false);
      continue;
    }
    // The single label goes beside the first classification in use. It is moved before Place,
    // which advances y to the next row.
    if (!classes) {
      Rect r;
      GetItemRect(d, 12, &r);
      DeplaceItem(d, 12, r.left, y);
      classes = true;
    }
    Place({item}, 16);
  }
  if (!classes) MontreItem(d, 12, false);
  struct Ligne {
    int16_t etiquette, valeur;
    bool plein;
  } lignes[] = {{16, kLienWeb, f.AuthorWebPage[0] != 0}, {20, kLienCourriel, f.AuthorEmail[0] != 0},
                {24, kAlbumLu, f.AlbumName[0] != 0}};
  for (const Ligne& l : lignes) {
    if (!l.plein) {
      MontreItems(d, false, l.etiquette, l.valeur, -1);
      continue;
    }
    Place({l.etiquette, l.valeur}, 16);
  }
  SetTexteItemUTF(d, kAlbumLu, f.AlbumName);
  const int16_t largeur = static_cast<int16_t>(d->window.port.portRect.right - d->window.port.portRect.left);
  Rect ok;
  GetItemRect(d, kOK, &ok);
  const int16_t lok = static_cast<int16_t>(ok.right - ok.left);
  DeplaceItem(d, kOK, static_cast<int16_t>((largeur - lok) / 2), static_cast<int16_t>(y + 4));
  int16_t hauteur = static_cast<int16_t>(y + 4 + (ok.bottom - ok.top) + 12);
  Rect ecran;
  GetScreenRect(&ecran);
  // On a screen from 0 to 768 this gives 737; a taller window is cut to that and moved to 31, so
  // it ends exactly at 768.
  const int16_t utile = static_cast<int16_t>(ecran.bottom - ecran.top - 31);
  if (hauteur > utile) {
    hauteur = utile;
    MoveWindow(&d->window, d->window.port.portRect.left, static_cast<int16_t>(ecran.top + 31), false);
  }
  SizeWindow(&d->window, largeur, hauteur, true);
}

}  // namespace

// Normalises the three entries in place: unused ones become -1, repeats are cleared, and the rest
// move to the front in their order. {7, 7, 3} becomes {7, -1, 3}, then {7, 3, -1}. Compared as
// unsigned, values whose top byte is 0xFF count as unused, -1 among them; other negative values
// are kept.
void RangeClassements(int32_t entries[3]) {
  for (int i = 0; i < 3; ++i)
    if (static_cast<uint32_t>(entries[i]) > 0xFEFFFFFFu) entries[i] = -1;
  if (entries[1] != -1 && entries[1] == entries[0]) entries[1] = -1;
  if (entries[2] != -1 && (entries[2] == entries[0] || entries[2] == entries[1])) entries[2] = -1;
  // Stable, so the user's order of classifications survives when the gaps close.
  std::stable_partition(entries, entries + 3, [](int32_t v) { return v != -1; });
}

// A value for which CategoryPathText returns a negative result shows message 471 instead. Nothing
// is written when out is null or size is not positive.
void TexteClassement(int32_t value, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  if (CategoryPathText(static_cast<uint32_t>(value), out, static_cast<size_t>(size)) < 0)
    std::snprintf(out, static_cast<size_t>(size), "%s", GetChaineMessage(471));
}

bool AdresseWebPermise(const char* text) {
  if (text == nullptr || text[0] == 0) return false;
  // The unsigned cast matters: where char is signed, the bytes of accented UTF-8 letters would be
  // negative and be refused as control characters.
  for (const char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) <= ' ') return false;
  if (std::strstr(text, "://") != nullptr)
    return strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0;
  return strncasecmp(text, "mailto:", 7) != 0;
}

// The text is appended to "mailto:", where characters such as ?, & and % have a meaning of their
// own and a comma separates recipients. They are refused so that the text stays one plain address.
// An empty text fails for want of an @.
bool AdresseCourrielPermise(const char* text) {
  if (text == nullptr || std::strchr(text, '@') == nullptr) return false;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == '?' || c == '&' || c == ':' || c == '#' || c == '%' || c == ',' || c == ';') return false;
  }
  return true;
}

// True only when an edit was confirmed and written. Read-only mode returns false even on OK, as do
// a null document and a dialog that cannot be opened.
bool DialogueTitresDocument(DocumentPartition* doc, bool edit) {
  if (doc == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  // The previous state is kept aside and restored on leaving, so a dialog opened on top of another
  // does not lose the first one's copy.
  const Travail avant = gTravail;
  gTravail = Travail{};
  gTravail.doc = doc;
  // A request to edit still gives the read-only form when the document is protected.
  gTravail.lecture = !edit || IsEditionProtegee(doc, false);
  ChampsFichierDocument& f = doc->fichier;
  for (int i = 0; i < 3; ++i) {
    gTravail.textes[i].assign(f.titles[i].text, strnlen(f.titles[i].text, kTailleTexte));
    gTravail.styles[i] = f.titles[i].style;
    gTravail.classements[i] = f.values[i];
  }
  gTravail.web = f.AuthorWebPage;
  gTravail.courriel = f.AuthorEmail;
  char titre[256];
  std::snprintf(titre, sizeof titre, "%s", d->window.title);
  TitreAvecNomVue(titre, sizeof titre, doc, 7);
  SetWTitleUTF8(&d->window, titre);
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  for (int16_t item : {int16_t(4), int16_t(7), int16_t(10)}) DefAfficheItem(d, item, DessineTexte);
  for (int16_t item = kClassement; item < kClassement + 3; ++item) DefAfficheItem(d, item, DessineClassement);
  DefAfficheItem(d, kLienWeb, DessineLien);
  DefAfficheItem(d, kLienCourriel, DessineLien);
  DefAfficheItem(d, kStatistiques, DessineStatistiques);
  if (gTravail.lecture) {
    DisposeLecture(d);
  } else {
    MontreItems(d, false, kLienWeb, kLienCourriel, kAlbumLu, -1);
    SetTexteItemUTF(d, kWeb, f.AuthorWebPage);
    SetTexteItemUTF(d, kCourriel, f.AuthorEmail);
    SetTexteItemUTF(d, kAlbum, f.AlbumName);
    SetValItem(d, kMontrer, f.IsDisplayComments != 0);
  }
  uint32_t dessin = TickCount();
  int16_t item = 0;
  bool ok = false;
  for (;;) {
    item = DialogueModal(d);
    // 600 ticks are ten seconds. The test runs only when DialogueModal returns, so the redraw
    // comes at the first return after that delay. Unsigned subtraction keeps it right when the
    // tick counter wraps.
    if (!gTravail.lecture && TickCount() - dessin >= 600) {
      DessineItemDialogue(d, kStatistiques);
      dessin = TickCount();
    }
    if (gTravail.lecture) {
      if (item == kLienWeb && AdresseWebPermise(gTravail.web.c_str())) OuvreAdresseWeb(gTravail.web.c_str());
      if (item == kLienCourriel && AdresseCourrielPermise(gTravail.courriel.c_str()))
        OuvreAdresseWeb(("mailto:" + gTravail.courriel).c_str());
      if (item == kOK || item == kAnnuler || item < 0) break;
      continue;
    }
    if (item == kAnnuler || item < 0) break;
    switch (item) {
      case 4: case 5: case 7: case 8: case 10: case 11:
        EditeTexte(d, static_cast<int16_t>((item - kTitre) / 3));
        break;
      case 13: case 14: case 15:
      {
        Rect r;
        GetItemRect(d, item, &r);
        Point p{};
        GetMouse(&p);
        // A local copy: the entry changes only if ClickCategoryPath reports a choice.
        uint32_t code = static_cast<uint32_t>(gTravail.classements[item - kClassement]);
        FlushEvents(1u << mouseUp, 0);
        // The point is packed with h in the high half and v in the low: (100, 20) gives
        // 0x00640014. Without the 16-bit cast a negative v would overwrite h with its sign bits.
        if (ClickCategoryPath(d, &r, (static_cast<int32_t>(p.h) << 16) | static_cast<uint16_t>(p.v), &code))
          gTravail.classements[item - kClassement] = static_cast<int32_t>(code);
        DessineItemDialogue(d, item);
      }
        break;
      case kTestWeb: {
        // Tests what is typed now, without waiting for OK.
        const std::string web = TexteItem(d, kWeb);
        if (AdresseWebPermise(web.c_str())) OuvreAdresseWeb(web.c_str());
        break;
      }
      case kTestCourriel: {
        const std::string courriel = TexteItem(d, kCourriel);
        if (AdresseCourrielPermise(courriel.c_str())) OuvreAdresseWeb(("mailto:" + courriel).c_str());
        break;
      }
      case kMontrer:
        InverseValItem(d, item);
        break;
      default:
        break;
    }
    if (item != kOK) continue;
    const std::string web = TexteItem(d, kWeb), courriel = TexteItem(d, kCourriel), album = TexteItem(d, kAlbum);
    int16_t tropLong = 0;
    // Limits are in bytes: 40 two-byte letters make 80 and exceed the 63 of the mail address. The
    // checks precede the undo step and the writes, so a refused OK changes nothing and leaves the
    // dialog open on the field at fault.
    if (web.size() > 127) tropLong = kWeb;
    else if (courriel.size() > 63) tropLong = kCourriel;
    else if (album.size() > 254) tropLong = kAlbum;
    if (tropLong != 0) {
      Avertissement(nullptr, 1, "String too long");
      SelectTexteItem(d, tropLong);
      continue;
    }
    // Must come before the first write to f, so that the step holds the values being replaced.
    RememberUndoStep(doc, 0x20000, 167, 0);
    NommeAnnulationAvecVue(doc, 7);
    for (int i = 0; i < 3; ++i) {
      std::snprintf(f.titles[i].text, sizeof f.titles[i].text, "%s", gTravail.textes[i].c_str());
      f.titles[i].style = gTravail.styles[i];
    }
    f.IsDisplayComments = GetValItem(d, kMontrer) > 0 ? 1 : 0;
    // Done on the working copy, so the document receives the entries already packed and without
    // repeats.
    RangeClassements(gTravail.classements);
    for (int i = 0; i < 3; ++i) f.values[i] = gTravail.classements[i];
    std::snprintf(f.AuthorWebPage, sizeof f.AuthorWebPage, "%s", web.c_str());
    std::snprintf(f.AuthorEmail, sizeof f.AuthorEmail, "%s", courriel.c_str());
    std::snprintf(f.AlbumName, sizeof f.AlbumName, "%s", album.c_str());
    RedessineDocument(doc);
    ok = true;
    break;
  }
  FermeDialog(d);
  // Restored only after the dialog is closed, since its drawing procedures read gTravail for as
  // long as it is open.
  gTravail = avant;
  return ok;
}
