// Alerts and messages: internal inconsistencies, warnings, messages, information, errors,
// questions, 'ALRT' alerts and the information boxes the user can switch off. Each returns
// when the user has answered. Message strings of the language kit are shown as written:
// the string forms never use them as a format.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// The string lists of the alert classes: entries 1 to 3 the button labels, 4 the frame of
// the message (one "%s"), 5 the explanation.
enum : int16_t {
  kListeSauvegarde = 2000,
  kListeQuestion = 2002,
  kListeAvertissement = 2003,
  kListeConfirmation = 2004,
  kListeErreur = 2005,
  kListeMessage = 2006,
  kListeInformation = 2007,
};
// The plain text dialog shown before the interface language is known: item 1 OK, item 2
// the text. The information box: item 1 OK, item 2 the text, item 3 "do not show again".
constexpr int16_t kDialogueTexte = 128;
constexpr int16_t kDialogueInfo = 151;
constexpr int16_t kAlerteErreurInterne = 138;

// Collapse (app/shell/Shell.h) with message string n; "#STRVRAC %hd" when it is empty.
void CollapseStr(int16_t n);

// Warning of list 2003 (dialog 128 before the language is known); convert: the alert's
// texts are UTF-8. AvertissementStrSimple: message string n with no window.
void AfficheAvertissement(WindowPtr window, bool convert, const char* text);
void AvertissementStrSimple(int16_t n);

// Messages (list 2006) and information (list 2007), formatted.
void Message(WindowPtr window, bool convert, const char* format, ...) __attribute__((format(printf, 3, 4)));
void MessageStrSimple(int16_t n);
// Message string n over the front window.
void MessageStr(int16_t n);
void Information(WindowPtr window, bool convert, const char* format, ...) __attribute__((format(printf, 3, 4)));
void InformationStrSimple(int16_t n);
void InformationStr(int16_t n);

// Serious errors: dialog 128 with the text; list 2005 (dialog 128 before the language is
// known), with a text or message string n.
void ErreurGrave(const char* text);
void AlerteTexte(WindowPtr window, bool convert, const char* text);
void AlerteStr(int16_t n);
void AlerteStrFenetreDevant(int16_t n);

// A question of list 2002 over the front window: the item hit (1, 2 or 3).
int16_t AlerteQuestion(const char* text);
// A confirmation of list 2004: true when the first button was chosen.
bool DemandeConfirmation(WindowPtr window, bool convert, const char* text);
// Before closing a modified document: 1 save, 2 cancel, 3 do not save.
int16_t DemandeSauvegarde(WindowPtr window, const char* name);
// The common standard alert; kind 0 stop, 1 note, 2 caution. The item hit.
int16_t AlerteStandard(WindowPtr window, int16_t kind, int16_t list, const char* text, bool convert);

// 'ALRT' id over the front window; the item hit. The caution form shows the caution icon.
int16_t AlerteRessource(int16_t alertId);
int16_t AlerteRessourceAttention(int16_t alertId);
// The same with the text (when given) as ^0.
int16_t AlerteRessourceTexte(int16_t alertId, const char* text);
// The filter of every 'ALRT' alert: Return and Enter answer 1, Escape 2.
Boolean FiltreAlerteStandard(DialogPtr dialog, EventRecord* event, int16_t* item);

// Information box 151 with a formatted text; the state of its check box.
bool BoiteInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Box 151 with message string n (or a formatted text) unless an "INFO" token of n exists.
void InfoUneFois(int16_t n);
void InfoUneFoisTexte(int16_t n, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool IsInfoAAfficher(int16_t n);
void MasqueInfo(int16_t n);
void SupprimeInfo(int16_t n);

// The dialog 128 an alert shows now, null when none.
DialogPtr GetDialogueAlerteCourant();
// A Collapse report is under way.
bool IsAlerteEnCours();

// The engine's warnings and confirmations (engine/hooks/ServicesDialogues.h).
struct ServicesDialogues;
void RemplitServicesAlertes(ServicesDialogues* services);

// Puts the alerts' process-wide state back as at start.
void ResetAlertes();
