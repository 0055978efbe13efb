/*
 * Asks for a text, a number or a list of numbers, either in dialog 1009 or in a field typed over a
 * rectangle. The Ask functions go through QuestionTexteDt, which hands back an answer only on OK.
 * The Edit functions print the value, run RunEditFieldDialog and read the buffer again; that
 * function copies the typed text back whatever ended the edit, so its callers decide what Escape
 * means. Text is UTF-8 and is cut by CoupeUtf8Dt at a character boundary. Integers are read by
 * LitEntierDt, which holds them to a range.
 */
#include "engine/dialogs/common/DemandeTexte.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/utils/Formatage.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {

constexpr int16_t kDialogueTexteDt = 1009, kItemValeurDt = 3, kItemInviteDt = 4;
constexpr int32_t kLongueurValeurDt = 9, kLongueurListeDt = 249;

// Cuts the text to at most n bytes without splitting a character.
size_t CoupeUtf8Dt(const char* text, size_t n) {
  // "né" is three bytes; with n = 2, text[2] is a continuation byte, so n steps back to 1 and the
  // whole é is dropped.
  size_t l = std::strlen(text);
  if (l <= n) return l;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Dialog 1009 on the text: the answer (at most `garde` bytes) in *lu when OK.
bool QuestionTexteDt(const char* prompt, const char* initial, std::string* lu, size_t garde) {
  DialogPtr d = OuvreDialog(kDialogueTexteDt);
  if (d == nullptr) return false;
  // The prompt says what is asked; the window bears the program's name, whatever the question.
  const char* nom = GetApplicationName();
  if (nom != nullptr && nom[0] != 0) SetWTitleUTF8(&d->window, nom);
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  SetTexteItemUTF(d, kItemValeurDt, initial ? initial : "");
  SetTexteItemUTF(d, kItemInviteDt, prompt ? prompt : "");
  SelectTexteItem(d, kItemValeurDt);
  int16_t item = 0;
  // Clicks in the fields return their own item and keep the loop going; zero or less ends it like
  // Cancel.
  do item = DialogueModal(d);
  while (item != 1 && item != 2 && item > 0);
  if (item == 1) {
    char texte[256] = "";
    int16_t kind = 0;
    Handle h = nullptr;
    GetDialogItem(d, kItemValeurDt, &kind, &h, nullptr);
    if (h) GetDialogItemTextUTF8(h, texte);
    // Copied out before FermeDialog, because the item is reached through d. Without OK, *lu stays
    // as the caller gave it.
    lu->assign(texte, CoupeUtf8Dt(texte, garde));
  }
  FermeDialog(d);
  return item == 1;
}

// The number a text begins with, held to [min, max]; false when it begins with none (an
// overflow is held, never undefined).
bool LitEntierDt(const char* text, int64_t min, int64_t max, int64_t* out) {
  char* fin = nullptr;
  // strtoll saturates on overflow, so twenty nines with short bounds end up as 32767. Text after
  // the digits is ignored: "12abc" reads as 12.
  const long long v = std::strtoll(text, &fin, 10);
  if (fin == text) return false;
  *out = std::clamp<int64_t>(v, min, max);
  return true;
}

// Bytes from 128 up separate too, so a typed en dash does not make a range: "1–3" reads as 1 and
// 3. Callers cast to unsigned char, without which those bytes could compare as negative.
bool SeparateurDt(unsigned char c) { return c == ',' || c <= 32 || c >= 128; }

}  // namespace

bool AskText(const char* prompt, char* text, int32_t size) {
  if (text == nullptr || size <= 0) return false;
  std::string lu;
  // Passing size - 1 reserves the terminator's byte, so the copy and the final zero stay inside
  // the buffer.
  if (!QuestionTexteDt(prompt, text, &lu, static_cast<size_t>(size - 1))) return false;
  std::memcpy(text, lu.data(), lu.size());
  text[lu.size()] = 0;
  return true;
}

bool AskTextById(int16_t message, char* text, int32_t size) {
  char invite[264];
  std::snprintf(invite, sizeof invite, "%s", GetChaineMessage(message));
  return AskText(invite, text, size);
}

bool AskValueText(const char* prompt, char* text) { return AskText(prompt, text, kLongueurValeurDt + 1); }

bool AskShortValueText(const char* prompt, int16_t* value) {
  if (value == nullptr) return false;
  char texte[kLongueurValeurDt + 1];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(*value));
  if (!AskValueText(prompt, texte)) return false;
  int64_t lu = 0;
  // A number out of range is held rather than refused: 40000 stores 32767.
  if (LitEntierDt(texte, INT16_MIN, INT16_MAX, &lu)) *value = static_cast<int16_t>(lu);
  return true;
}

bool AskFloatValue(const char* prompt, float* value) {
  if (value == nullptr) return false;
  char texte[32];
  FloatToString(texte, sizeof texte, *value);
  // Cut to the nine characters AskValueText keeps, so the field opens with a text that OK can give
  // back whole.
  texte[kLongueurValeurDt] = 0;
  if (!AskValueText(prompt, texte)) return false;
  *value = StringToFloat(texte);
  return true;
}

// With count 10, "1-3, 5, 8-" gives 1 2 3 5 8 9 10. Numbers are appended in typed order and
// repeats are kept. A refused token or a failed append disposes the list built so far, so no
// partial list is returned.
Handle LitListeNombres(const char* text, int16_t count) {
  Handle liste = IxelNewHandle(0, FourCC("semt"));
  if (liste == nullptr) return nullptr;
  const std::string t = text ? text : "";
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && SeparateurDt(static_cast<unsigned char>(t[i]))) ++i;
    if (i >= t.size()) break;
    size_t j = i;
    while (j < t.size() && !SeparateurDt(static_cast<unsigned char>(t[j]))) ++j;
    const std::string jeton = t.substr(i, j - i);
    i = j;
    // "a-b", "a-" (to the last) or "a"; numbers past 16 bits are held there.
    int64_t debut = 0, fin = jeton.find('-') != std::string::npos ? 9999 : -1;
    const char* p = jeton.c_str();
    char* apres = nullptr;
    // Only the first number can refuse the whole list; the end of a range is adjusted further down
    // instead.
    if (!LitEntierDt(p, INT16_MIN, INT16_MAX, &debut) || debut < 1 || debut > count) return IxelDisposeHandle(liste);
    // Parsed a second time just to find where the first number stops, which LitEntierDt does not
    // report.
    std::strtoll(p, &apres, 10);
    // For "8-" nothing follows the dash, so the read fails and fin keeps its 9999, lowered to
    // count when count is smaller. For "5" there is no dash, fin stays -1 and becomes debut.
    if (*apres == '-') LitEntierDt(apres + 1, INT16_MIN, INT16_MAX, &fin);
    if (fin < 0) fin = debut;
    if (fin > count) fin = count;
    // A range typed backwards, such as 7-3, runs no turn and adds nothing.
    for (int32_t v = debut; v <= fin; ++v) {
      const int16_t x = static_cast<int16_t>(v);
      if (IxelPtrAndHand(&x, liste, sizeof x) != noErr) return IxelDisposeHandle(liste);
    }
  }
  return liste;
}

Handle AskNumberList(const char* prompt, const char* initial, int16_t count) {
  std::string lu;
  if (!QuestionTexteDt(prompt, initial, &lu, kLongueurListeDt)) return nullptr;
  return LitListeNombres(lu.c_str(), count);
}

namespace {

// Every event but bit 10 and the updates, which the loop leaves for later: a window waiting
// for its update would otherwise return at once on every wait.
constexpr uint16_t kMasqueChampDt = 0xFBFF & ~(1u << updateEvt);
constexpr uint32_t kAttenteChampDt = 5;      // ticks
// Key codes from the second byte of the event message, not characters. The two arrow codes are
// also results of RunEditFieldDialog, 125 and 126.
constexpr int16_t kToucheEchapDt = 0x35, kToucheBasDt = 0x7D, kToucheHautDt = 0x7E;

std::string TexteChampDt(TEHandle te) {
  // The length comes from the edit record, not from a terminator. The result is a copy, so later
  // typing does not alter it; te must not be null.
  Handle h = TEGetText(te);
  const int32_t n = (*te)->length;
  return h != nullptr && *h != nullptr && n > 0 ? std::string(*h, static_cast<size_t>(n)) : std::string();
}

// Packs h in the high half and v in the low half. The unsigned casts stop a negative v from
// spreading over h: h 2, v -1 gives 0x0002FFFF, not 0xFFFFFFFF.
int32_t PointTEDt(Point p) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.h)) << 16) | static_cast<uint16_t>(p.v));
}

}  // namespace

namespace {

// The field after a key: the growth rule may enlarge its rect, which is then framed, erased and
// drawn again with the text laid out across it.
void GrowFieldDt(FieldGrowth* growth, bool frame, Rect* zone, TEHandle te) {
  // The rule works on a copy of the rect, so a refusal or an unchanged rect leaves the field and
  // the screen as they were.
  const std::string now = TexteChampDt(te);
  Rect bigger = *zone;
  if (!growth->grow(now.c_str(), &bigger) || EqualRect(&bigger, zone)) return;
  *zone = bigger;
  growth->rect = bigger;
  (*te)->viewRect = bigger;
  (*te)->destRect = LongRect{.left = bigger.left, .right = bigger.right, .top = bigger.top, .bottom = bigger.bottom};
  // The line breaks depend on destRect, so they are recomputed after it changes and before the
  // text is drawn.
  TECalText(te);
  if (frame) {
    Rect cadre = bigger;
    InsetRect(&cadre, -1, -1);
    FrameRect(&cadre);
  }
  // Clears the old text, and any old frame lines now inside the field; the new frame lies one
  // pixel outside and survives.
  EraseRect(&bigger);
  TEUpdate(&bigger, te);
}

}  // namespace

int16_t RunEditFieldDialog(const Rect* rect, bool frame, char* text, Point* click, int32_t bufferSize, bool selectAll,
                           int32_t filter, void (*onChange)(const char*), FieldGrowth* growth) {
  // Cleared before the argument checks, so an early return of 27 also leaves a zero point.
  if (click != nullptr) *click = Point{};
  if (rect == nullptr || text == nullptr || bufferSize <= 0) return 27;
  Rect zone = *rect;
  if (growth != nullptr) growth->rect = zone;
  // From here on, hover highlighting, the port colours and text input are changed and must be put
  // back after the loop. Inside the loop, leave with break or fini, not with return.
  SetHoverHighlighting(false);
  EngineFermeBulleAide();
  RGBColor avant{}, fond{};
  GetForeColor(&avant);
  GetBackColor(&fond);
  const RGBColor noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&noir);
  RGBBackColor(&blanc);
  PenNormal();
  if (frame) {
    Rect cadre = zone;
    InsetRect(&cadre, -1, -1);
    FrameRect(&cadre);
  }
  // Read once, so that EndTextInput matches BeginTextInput even if the mode changes during the
  // edit.
  const bool unicode = IsUnicodeTextMode();
  WindowPtr fenetre = FrontNonFloatingWindow();
  if (unicode) BeginTextInput(fenetre);
  // Stands when no edit record can be made: the caller sees Escape and its text is untouched.
  int16_t resultat = 27;
  Point dernier{};
  TEHandle te = TEStyleNew(&zone, &zone);
  if (te != nullptr) {
    TESetUTF8Mode(te, true);
    TESetMaxLength(te, bufferSize - 1);
    // Only the low nine bits go to the field's input filter; kFiltreChampLignes and
    // kFiltreChampCentre lie above them and are handled in this function.
    TESetInputFilter(te, filter & 0x1FF);
    if ((filter & kFiltreChampCentre) != 0) TESetAlignment(1, te);
    const int32_t l = static_cast<int32_t>(CoupeUtf8Dt(text, static_cast<size_t>(bufferSize - 1)));
    TESetText(text, l, te);
    if (selectAll) TESetSelect(0, l, te);
    else TESetSelect(l, l, te);
    TEActivate(te);
    EraseRect(&zone);
    TEUpdate(&zone, te);
    for (bool fini = false; !fini;) {
      TEIdle(te);
      EngineIdleLecture();
      EventRecord e{};
      // The wait is kept short so that TEIdle and EngineIdleLecture go on running while nothing is
      // typed.
      if (IxelWaitEventOrTimeout(kMasqueChampDt, &e, kAttenteChampDt, nullptr) == 0) continue;
      if (e.what == mouseDown) {
        EngineFermeBulleAide();
        Point p = e.where;
        GlobalToLocal(&p);
        dernier = p;
        // zone is the rect as last enlarged by GrowFieldDt, so a click in the added area still
        // counts as inside.
        if (!PtInRect(p, &zone)) {
          resultat = 0;
          break;
        }
        TEClick(PointTEDt(p), false, te);
        continue;
      }
      if (e.what != keyDown && e.what != autoKey) continue;
      EngineFermeBulleAide();
      uint8_t c = static_cast<uint8_t>(e.message & 0xFF);
      const int16_t touche = static_cast<int16_t>((e.message >> 8) & 0xFF);
      if ((e.modifiers & cmdKey) != 0) {
        // Upper-cased so that the command letters match with or without Shift. Command
        // combinations not listed below are dropped without calling onChange.
        c = static_cast<uint8_t>(std::toupper(c));
        if (c == 1 || c == 4 || (c >= 28 && c <= 31)) TEKey(static_cast<int16_t>(c), te, fenetre);
        else if (c == 'A') TESetSelect(0, (*te)->length, te);
        else if (c == 'C') TECopy(te);
        else if (c == 'V') TEStylePaste(te, true);
        else if (c == 'X') TECut(te);
        else continue;
      } else if ((c == 13 || c == 3) && (filter & kFiltreChampLignes) == 0) {
        resultat = c;
        fini = true;
      } else if (c == 27 || touche == kToucheEchapDt || c == 9) {
        resultat = c == 9 ? 9 : 27;
        fini = true;
      } else if (touche == kToucheBasDt || touche == kToucheHautDt) {
        // Plain up and down arrows end the edit; with Command held they are taken by the earlier
        // branch and can reach TEKey.
        resultat = touche;
        fini = true;
      } else {
        TEKey(static_cast<int16_t>(c), te, fenetre);
      }
      // The ending key triggers neither onChange nor growth.
      if (fini) break;
      TextInputHookNoOp();
      // Called even when the key changed nothing, such as a copy or a caret move. The string lives
      // only for the call, so a callback that needs it later must copy it.
      if (onChange != nullptr) {
        const std::string copie = TexteChampDt(te);
        onChange(copie.c_str());
      }
      if (growth != nullptr && growth->grow != nullptr) GrowFieldDt(growth, frame, &zone, te);
    }
    const std::string fin = TexteChampDt(te);
    // Cut again on the way out, so the copy fits the buffer whatever the field let in.
    const size_t n = CoupeUtf8Dt(fin.c_str(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(text, fin.data(), n);
    text[n] = 0;
    TEDispose(te);
  }
  SetHoverHighlighting(true);
  if (unicode) EndTextInput(fenetre);
  if (click != nullptr) *click = dernier;
  RGBBackColor(&fond);
  RGBForeColor(&avant);
  return resultat;
}

namespace {

// The number wrappers' field: the interface font, plain, the whole text selected.
int16_t ChampNombreDt(const Rect* rect, bool frame, char* texte, int32_t taille, int32_t filtre,
                    void (*onChange)(const char*)) {
  // Set before the field is made, since RunEditFieldDialog picks no font itself. The size follows
  // the rect: 16 pixels high gives 14.
  SetTextStyle(GetInterfaceFontNum(0), 0, rect ? static_cast<float>(rect->bottom - rect->top - 2) : 12.0f);
  return RunEditFieldDialog(rect, frame, texte, nullptr, taille, true, filtre, onChange);
}

int32_t ChiffresDt(int32_t v) {
  int32_t n = 1;
  // Widened to 64 bits so that INT32_MIN can be negated. -128 goes 128, 12, 1 and counts 3; the
  // sign is left to the caller.
  for (int64_t x = v < 0 ? -static_cast<int64_t>(v) : v; x >= 10; x /= 10) ++n;
  return n;
}

}  // namespace

// The room follows the wider bound: -50 to 127 needs three digits, a sign and the terminator, so 5
// bytes.
int32_t EditBoundedIntInRect(const Rect* rect, bool frame, int32_t value, int32_t min, int32_t max,
                             void (*onChange)(const char*)) {
  // std::clamp, used by LitEntierDt, is undefined when min exceeds max.
  if (max < min) std::swap(min, max);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(value));
  // Room for the digits of the largest bound and a sign when negatives are allowed.
  int32_t taille = std::max(ChiffresDt(max), ChiffresDt(min)) + (min < 0 ? 1 : 0) + 1;
  if (min == 0 && max == 0) taille = 2;
  SetTextStyle(GetInterfaceFontNum(0), 0, 9.0f);
  RunEditFieldDialog(rect, frame, texte, nullptr, taille, true, min < 0 ? kFiltreEntiers : kFiltreNaturels, onChange);
  int64_t lu = 0;
  if (!LitEntierDt(texte, min, max, &lu)) return value;
  return static_cast<int32_t>(lu);
}

int16_t EditShortInRect(const Rect* rect, bool frame, int16_t value, int16_t* endKey, void (*onChange)(const char*)) {
  char texte[8];
  std::snprintf(texte, sizeof texte, "%hd", value);
  const int16_t fin = ChampNombreDt(rect, frame, texte, 6, kFiltreEntiers, onChange);
  if (endKey != nullptr) *endKey = fin;
  int64_t lu = 0;
  // Escape has to be tested here, because the buffer holds the typed text even then.
  if (fin == 27 || !LitEntierDt(texte, INT16_MIN, INT16_MAX, &lu)) return value;
  return static_cast<int16_t>(lu);
}

int32_t EditIntInRect(const Rect* rect, bool frame, int32_t value, int16_t* endKey, void (*onChange)(const char*)) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(value));
  const int16_t fin = ChampNombreDt(rect, frame, texte, 6, kFiltreEntiers, onChange);
  if (endKey != nullptr) *endKey = fin;
  int64_t lu = 0;
  if (fin == 27 || !LitEntierDt(texte, INT32_MIN, INT32_MAX, &lu)) return value;
  return static_cast<int32_t>(lu);
}

float EditFloatInRect(const Rect* rect, bool frame, float value, int16_t* endKey, void (*onChange)(const char*)) {
  char texte[128];
  FloatToString(texte, sizeof texte, value);
  const int16_t fin = ChampNombreDt(rect, frame, texte, 127, kFiltreDecimaux, onChange);
  if (endKey != nullptr) *endKey = fin;
  if (fin == 27) return value;
  const char* p = texte;
  while (*p == ' ') ++p;
  // The first character after the spaces decides, as StringToFloat's result alone is not used to
  // detect failure: "abc" keeps the old value, while ",5" is passed on.
  if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+' || *p == '.' || *p == ',')) return value;
  return StringToFloat(texte);
}
