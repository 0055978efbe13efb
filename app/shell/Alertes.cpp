/*
 * Shows the program's alerts, warnings, confirmations and information boxes, and supplies them to
 * the engine as service callbacks. Most texts end in AlerteStandard, which builds the message from
 * a string list of the language kit and returns the number of the button. While no language is
 * known, errors and warnings go to a plain text dialog instead, and to IxelErreur when that cannot
 * open. In the EstModeQuintle mode, Collapse, AfficheAvertissement and AlerteTexte only log their
 * text. gAlertes holds the state that keeps one collapse report from opening inside another and
 * lends the info box its text.
 */
#include "app/shell/Alertes.h"
#include "app/shell/EvenementsHautNiveau.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/Shell.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/JetonsAlertes.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/files/ModeRecherche.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/playback/Lecteur.h"
#include "script/JournalScript.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFonts.h"

namespace {

constexpr int16_t kCurseurAlerte = 21;
constexpr int16_t kCurseurFiltre = 40;
constexpr int32_t kEncodageUTF8 = 4;
constexpr const char* kJetonInfo = "INFO";

struct EtatAlertes {
  // True from the moment Collapse starts to show a report until that report ends; a Collapse
  // arriving meanwhile opens no alert.
  bool alerteEnCours = false;
  // Set only while BoucleDialogueTexte runs with courant true, and null again once its dialog is
  // closed.
  DialogPtr dialogueAlerteCourant = nullptr;
  char texteCollapse[512] = "";
  // Borrowed from the caller of BoiteInfoTexte, which sets it for the time its dialog is open; it
  // is not freed here.
  const char* texteInfo = nullptr;
};
EtatAlertes gAlertes;

void Prepare() {
  FermeBulleAide();
  SetCurseurNum(kCurseurAlerte);
}

// A negative LangueProgramme means that no language is chosen yet; 0 already counts as one.
bool LangueConnue() { return LangueProgramme >= 0; }

// A null format or a formatting error gives an empty string, and a longer text is cut to size - 1
// bytes. The size must be at least 1, because out[0] is written on failure.
void Formate(char* out, size_t size, const char* format, va_list args) {
  if (format == nullptr || std::vsnprintf(out, size, format, args) < 0) out[0] = 0;
}

// A note alert of the list with the text formatted into capacity bytes.
void AlerteNote(WindowPtr window, bool convert, int16_t list, size_t capacity, const char* format, va_list args) {
  Prepare();
  std::vector<char> texte(capacity);
  Formate(texte.data(), capacity, format, args);
  AlerteStandard(window, 1, list, texte.data(), convert);
}

// Dialog 128 with the text over the front window until OK; false when it cannot be opened.
// utf8: the text is UTF-8 and shown converted for the dialog.
bool BoucleDialogueTexte(const char* text, bool utf8, bool courant) {
  ContexteDialogue ctx;
  DialogPtr d = OuvreDialogOnFrontWindow(FrontNonFloatingWindow(), kDialogueTexte, 1, 0, 0, 1, &ctx);
  if (d == nullptr) return false;
  // Published before the loop runs, so that a Collapse raised by an event handled in the loop
  // finds it and does not open a second text dialog.
  if (courant) gAlertes.dialogueAlerteCourant = d;
  SetDialogFontStyle(d, GetInterfaceFontNum(), 12, 1);
  if (utf8) SetTexteItemUTF(d, 2, text);
  else SetTexteItem(d, 2, text);
  int16_t item = kDialogueRien;
  do {
    DialogueModal(&ctx, &item, nullptr, nullptr);
    // A dialog nothing can answer ends as if confirmed.
    if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) break;
  } while (item != 1);
  FermeDialog(&ctx);
  if (courant) gAlertes.dialogueAlerteCourant = nullptr;
  return true;
}

void LibereAlerte(int16_t id) {
  ExisteRessource(FourCC("ALRT"), id);
  ExisteRessource(FourCC("DITL"), id);
}

int16_t AlerteRessourceIcone(int16_t alertId, bool attention) {
  Prepare();
  // Noted before the alert takes the front, so that this window can be brought forward again
  // afterwards.
  WindowPtr devant = FrontNonFloatingWindow();
  const int16_t item = attention ? CautionAlert(alertId, FiltreAlerteStandard) : Alert(alertId, FiltreAlerteStandard);
  LibereAlerte(alertId);
  // The pointer dates from before the alert, hence the check that the window is still in the list
  // before it is selected.
  if (devant != nullptr && !EstFenetreContexte(devant) && IsWindowInList(devant)) SelectWindowFloating(devant);
  return item;
}

void DessineTexteInfo(DialogPtr dialog, int16_t item) {
  // The item may be drawn outside the time when BoiteInfoTexte lends its text; nothing is drawn
  // then.
  if (dialog == nullptr || gAlertes.texteInfo == nullptr) return;
  Rect r{0, 0, 0, 0};
  if (!GetDialogItemRect(dialog, item, &r)) return;
  char nom[256] = "";
  int16_t taille = 12;
  uint8_t style = 0;
  IxelGetThemeFontInfo(GetCurrentTheme(), 0, nom, &taille, &style);
  int16_t police = 0;
  GetFNum(nom, &police);
  SetTextStyle(police, style, taille);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  const RGBColor noir{0, 0, 0};
  // The text colour follows the theme: white in dark mode, black otherwise.
  RGBForeColor(IsDarkMode() ? &blanc : &noir);
  TETextBoxUTF8(gAlertes.texteInfo, static_cast<int32_t>(std::strlen(gAlertes.texteInfo)), &r, 0);
}

bool BoiteInfoTexte(const char* text) {
  FermeBulleAide();
  ContexteDialogue ctx;
  DialogPtr d = OuvreDialogOnFrontWindow(FrontNonFloatingWindow(), kDialogueInfo, 1, 0, 0, 1, &ctx);
  if (d == nullptr) return false;
  // Set once the dialog exists and before the draw routine is installed, so that the routine finds
  // its text from its first call.
  gAlertes.texteInfo = text;
  DefAfficheItem(d, 2, DessineTexteInfo);
  int16_t item = kDialogueRien;
  do {
    DialogueModal(&ctx, &item, nullptr, nullptr);
    // The check box does not toggle by itself: each hit on item 3 inverts it and the loop goes on
    // until item 1.
    if (item == 3) InverseValItem(d, 3);
    if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) break;
  } while (item != 1);
  // Read before FermeDialog, since the item goes away with its dialog.
  const bool coche = GetValItem(d, 3) > 0;
  FermeDialog(&ctx);
  gAlertes.texteInfo = nullptr;
  return coche;
}

// The engine's warning, confirmations and text questions.
void AvertissementMoteur(void* window, int16_t convert, const char* text) {
  AfficheAvertissement(static_cast<WindowPtr>(window), convert != 0, text);
}

bool ConfirmeMessageMoteur(int16_t n) {
  Prepare();
  return DemandeConfirmation(nullptr, true, GetChaineMessage(n));
}

bool ConfirmeMessageDevantMoteur(int16_t n) {
  Prepare();
  return DemandeConfirmation(FrontNonFloatingWindow(), true, GetChaineMessage(n));
}

int32_t ConfirmeTexteMoteur(WindowPtr window, int16_t convert, const char* text) {
  Prepare();
  return DemandeConfirmation(window, convert != 0, text) ? 1 : 0;
}

}  // namespace

// The journal also copies its lines to standard error.
void ShowCollapse(const char* message) { Collapse("%s", message != nullptr ? message : ""); }

void Collapse(const char* format, ...) {
  // During a silent load the report is dropped altogether, without even a journal line.
  if (IsChargementSilencieux()) return;
  if (gAlertes.alerteEnCours) {
    // With a text dialog already up the nested report is dropped; otherwise it goes to IxelErreur,
    // so that an error raised by the alert itself leaves a trace without recursion.
    if (gAlertes.dialogueAlerteCourant == nullptr) {
      char nested[512];
      va_list args;
      va_start(args, format);
      Formate(nested, sizeof nested, format, args);
      va_end(args);
      IxelErreur("%s", nested);
    }
    return;
  }
  Prepare();
  va_list args;
  va_start(args, format);
  Formate(gAlertes.texteCollapse, sizeof gAlertes.texteCollapse, format, args);
  va_end(args);
  char texte[sizeof gAlertes.texteCollapse];
  std::memcpy(texte, gAlertes.texteCollapse, sizeof texte);
  EcritJournal("Collapse : '%s'", texte);
  // This return comes before alerteEnCours is set, so there is no guard to take down.
  if (EstModeQuintle()) {
    LogPrintf("%s", texte);
    return;
  }
  gAlertes.alerteEnCours = true;
  if (LangueConnue()) {
    AlerteStandard(nullptr, 0, kListeErreur, texte, true);
  } else if (gAlertes.dialogueAlerteCourant == nullptr) {
    if (!BoucleDialogueTexte(texte, false, true)) IxelErreur("%s", texte);
  }
  // The guard ends with the report, whatever the dialog did.
  gAlertes.alerteEnCours = false;
}

// The string forms pass message strings as the argument of "%s", never as the format: a
// kit's "%s" or "%n" would read or write memory; a percent sign is shown as written.
void CollapseStr(int16_t n) {
  const char* s = GetChaineMessage(n);
  // A message without text is reported by its number: an empty message 57 shows "#STRVRAC 57".
  if (s[0] == 0) Collapse("#STRVRAC %hd", n);
  else Collapse("%s", s);
}

void AfficheAvertissement(WindowPtr window, bool convert, const char* text) {
  if (text == nullptr) text = "";
  Prepare();
  if (EstModeQuintle()) {
    LogPrintf("%s", text);
    return;
  }
  if (LangueConnue()) {
    AlerteStandard(window, 2, kListeAvertissement, text, convert);
    return;
  }
  if (!BoucleDialogueTexte(text, convert, false)) IxelErreur("Avertissement : %s", text);
}

void AvertissementStrSimple(int16_t n) { Avertissement(nullptr, 1, GetChaineMessage(n)); }

void Message(WindowPtr window, bool convert, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AlerteNote(window, convert, kListeMessage, 512, format, args);
  va_end(args);
}

void MessageStrSimple(int16_t n) { Message(nullptr, true, "%s", GetChaineMessage(n)); }

void MessageStr(int16_t n) {
  // The bubble is closed before the front window is asked for, so the window found is the one in
  // front once the bubble has gone.
  FermeBulleAide();
  Message(FrontNonFloatingWindow(), true, "%s", GetChaineMessage(n));
}

void Information(WindowPtr window, bool convert, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AlerteNote(window, convert, kListeInformation, 1024, format, args);
  va_end(args);
}

void InformationStrSimple(int16_t n) { Information(nullptr, true, "%s", GetChaineMessage(n)); }

void InformationStr(int16_t n) {
  FermeBulleAide();
  Information(FrontNonFloatingWindow(), true, "%s", GetChaineMessage(n));
}

void ErreurGrave(const char* text) {
  if (text == nullptr) text = "";
  // Passing true registers the dialog as the current one, which keeps a Collapse without a known
  // language from opening another over it.
  if (!BoucleDialogueTexte(text, false, true)) IxelErreur("ErreurGrave %s", text);
}

void AlerteTexte(WindowPtr window, bool convert, const char* text) {
  if (text == nullptr) text = "";
  if (EstModeQuintle()) {
    LogPrintf("%s", text);
    return;
  }
  Prepare();
  if (!LangueConnue()) ErreurGrave(text);
  else AlerteStandard(window, 0, kListeErreur, text, convert);
}

void AlerteStr(int16_t n) { AlerteTexte(nullptr, true, GetChaineMessage(n)); }

void AlerteStrFenetreDevant(int16_t n) {
  FermeBulleAide();
  AlerteTexte(FrontNonFloatingWindow(), true, GetChaineMessage(n));
}

int16_t AlerteQuestion(const char* text) {
  return AlerteStandard(FrontNonFloatingWindow(), 2, kListeQuestion, text, true);
}

bool DemandeConfirmation(WindowPtr window, bool convert, const char* text) {
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  // The n + 1 bytes include the final zero, so a null text becomes a valid empty string of one
  // byte.
  Ptr copie = IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("cfrm"));
  if (copie == nullptr) return false;
  std::memcpy(copie, text != nullptr ? text : "", n + 1);
  const int16_t item = AlerteStandard(window, 1, kListeConfirmation, copie, convert);
  IxelDisposePtr(copie);
  // Only button 1 confirms. AlerteStandard returns 0 when it lacks memory, which counts as a
  // refusal, but 1 when nothing can answer, which counts as consent.
  return item == 1;
}

int16_t DemandeSauvegarde(WindowPtr window, const char* name) {
  // The caller's drawing port is kept here and set again at the end, because selecting windows and
  // running the alert may change it.
  PortRecord* saved = CurrentPort();
  FermeBulleAide();
  if (window != nullptr) SelectWindow(window);
  // No quit event is taken while the question is open.
  const bool quitter = QuitterAutorise();
  AutoriseQuitter(false);
  const int16_t item = AlerteStandard(FrontNonFloatingWindow(), 2, kListeSauvegarde, name, true);
  AutoriseQuitter(quitter);
  SetPort(saved);
  return item;
}

int16_t AlerteStandard(WindowPtr window, int16_t kind, int16_t list, const char* given, bool convert) {
  // A copy: a message string of the lists lives in the buffer that reading the alert's own
  // texts overwrites.
  const std::string copie = given != nullptr ? given : "";
  const char* text = copie.c_str();
  // Three times the text plus 256 bytes for the frame around it: a text of 10 bytes gets 286. The
  // snprintf calls below cut whatever goes beyond.
  const size_t taille = 3 * std::strlen(text) + 256;
  Ptr message = IxelNewPtr(static_cast<int32_t>(taille), FourCC("stal"));
  // 0 is no button number, so callers can tell this failure from an answer.
  if (message == nullptr) return 0;
  Prepare();
  // Five entries, each room for its conversion to UTF-8.
  char entrees[5][3 * 256];
  for (int16_t i = 0; i < 5; i++) {
    // List entries count from 1: the first three are the button texts, the fourth is the frame and
    // the fifth the second text of the alert. Each is cut to 255 bytes, which at three bytes per
    // character grow to 765 at most and fit the 768 of the row when converted in place.
    std::snprintf(entrees[i], 256, "%s", GetChaineListeBrute(list, static_cast<int16_t>(i + 1)));
    if (convert) ConvertitChaineInterface(entrees[i]);
  }
  // The encoding must match the strings: UTF-8 after conversion, the application's own text
  // encoding when they were left as read.
  const int32_t encodage = convert ? kEncodageUTF8 : CFToInternalEncoding(GetApplicationTextEncoding(), nullptr);
  // The frame is a text of the language kit: used as a format only with exactly one "%s".
  if (FormatConforme(entrees[3], "s")) std::snprintf(message, taille, entrees[3], text);
  else std::snprintf(message, taille, "%s", text);
  int16_t item = 1;
  // Nothing can answer an alert without a display or an event source: the default answers.
  if (!ModalDialogCannotBeAnswered(nullptr, nullptr) || GetAlertTimeout() != 0)
    item = StandardAlert(window, kind, message, entrees[4], entrees[0], entrees[1], entrees[2], 1, encodage);
  IxelDisposePtr(message);
  return static_cast<int16_t>(item & 0xFF);
}

int16_t AlerteRessource(int16_t alertId) { return AlerteRessourceIcone(alertId, false); }
int16_t AlerteRessourceAttention(int16_t alertId) { return AlerteRessourceIcone(alertId, true); }

int16_t AlerteRessourceTexte(int16_t alertId, const char* text) {
  // With a null text the parameters of the last ParamText call stay in force.
  if (text != nullptr) ParamText(text, "", "", "");
  return AlerteRessource(alertId);
}

Boolean FiltreAlerteStandard(DialogPtr, EventRecord* event, int16_t* item) {
  SetCurseurNum(kCurseurFiltre);
  if (event == nullptr || event->what != keyDown) return false;
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  // Return (13) and Enter (3) answer item 1, Escape (27) item 2.
  if (c == 13 || c == 3 || c == 27) {
    if (item != nullptr) *item = c == 27 ? 2 : 1;
    return true;
  }
  // Any other key is turned into a null event, so that the alert does not act on it.
  event->what = nullEvent;
  return false;
}

void BigBadError(const char* source, int32_t code) {
  char message[300];
  // The code is narrowed to 16 signed bits, so an error that arrived unsigned reads as usual:
  // 65493 is shown as -43.
  std::snprintf(message, sizeof message, "Fichier '%s' : erreur %d", source ? source : "?",
                static_cast<int>(static_cast<int16_t>(code)));
  EcritJournal("BigBadError '%s'", message);
  ParamText(message, "", "", "");
  AlerteRessource(kAlerteErreurInterne);
  TraiteEvenementsDialogues();
}

bool BoiteInfo(const char* format, ...) {
  char texte[512];
  va_list args;
  va_start(args, format);
  Formate(texte, sizeof texte, format, args);
  va_end(args);
  // The box works on its own block, which must live until BoiteInfoTexte returns because the draw
  // routine reads it at each redraw.
  Ptr bloc = IxelNewPtr(static_cast<int32_t>(std::strlen(texte) + 1), FourCC("text"));
  if (bloc == nullptr) return false;
  std::memcpy(bloc, texte, std::strlen(texte) + 1);
  const bool coche = BoiteInfoTexte(bloc);
  IxelDisposePtr(bloc);
  return coche;
}

void InfoUneFois(int16_t n) {
  if (!IsInfoAAfficher(n)) return;
  // The note is marked as seen only if the box was ticked; otherwise it comes back the next time.
  if (BoiteInfo("%s", GetChaineMessage(n))) MasqueInfo(n);
}

void InfoUneFoisTexte(int16_t n, const char* format, ...) {
  if (!IsInfoAAfficher(n) || IsChargementSilencieux()) return;
  char texte[512];
  va_list args;
  va_start(args, format);
  Formate(texte, sizeof texte, format, args);
  va_end(args);
  if (BoiteInfo("%s", texte)) MasqueInfo(n);
}

bool IsInfoAAfficher(int16_t n) {
  // Only whether a token exists for this number decides; the value read is not looked at.
  int16_t valeur = 0;
  return !LitJetonAlerte(kJetonInfo, n, &valeur);
}

void MasqueInfo(int16_t n) { EcritJetonAlerte(kJetonInfo, n, 1); }
void SupprimeInfo(int16_t n) { EcritJetonAlerte(kJetonInfo, n, 0); }

DialogPtr GetDialogueAlerteCourant() { return gAlertes.dialogueAlerteCourant; }
bool IsAlerteEnCours() { return gAlertes.alerteEnCours; }

void RemplitServicesAlertes(ServicesDialogues* services) {
  services->avertissement = AvertissementMoteur;
  // Message takes variable arguments and does not fit the service's signature, so this wrapper
  // passes the text as the argument of "%s" and turns null into an empty text.
  services->messageTexte = [](void* window, int16_t convert, const char* text) {
    Message(static_cast<WindowPtr>(window), convert != 0, "%s", text ? text : "");
  };
  services->confirmeMessage = ConfirmeMessageMoteur;
  services->confirmeMessageFenetreDevant = ConfirmeMessageDevantMoteur;
  services->confirmeTexte = ConfirmeTexteMoteur;
}

// Forgets the state without closing a dialog or freeing a text; those remain with the functions
// that opened or allocated them.
void ResetAlertes() { gAlertes = EtatAlertes{}; }
