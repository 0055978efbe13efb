// Interface strings: the entries of the 'STR#' lists, converted for the interface.
// Every getter returns one shared buffer that the next call of any of them overwrites.
#pragma once

#include <cstdint>

// The interface language: 0 French, 1 English, 2 Italian, 3 German, 4 Spanish,
// 5 Japanese, 6 Portuguese, 7 Dutch, 8 Arabic; -1 while unknown.
extern int16_t LangueProgramme;

// The shared buffer's size: 255 stored bytes, each at most 3 bytes of UTF-8, and a zero.
constexpr int32_t kTailleTamponChaine = 766;

// Message n: list 1000 entry n below 500, else list 1001 entry n - 500; "" when missing.
const char* GetChaineMessage(int16_t n);
const char* GetChaineListe(int16_t id, int16_t index);
// The entry as stored (MacRoman or Shift-JIS), unconverted.
const char* GetChaineListeBrute(int16_t id, int16_t index);
const char* GetChaineListe1004(int16_t index);
// The list's entry count; 0 when it does not exist.
int16_t NbChainesListe(int16_t id);
// Flags of ChercheChaineListe.
enum : int16_t { kChercheDebut = 1, kChercheSansAccents = 2 };
// The first entry (from 1) that matches text; 0 when none.
int16_t ChercheChaineListe(int16_t id, const char* text, int16_t flags);
// The first entry (from 1) whose converted text equals text in any open resource file's copy
// of the list, the top file's first: a name written in one interface language is found in
// another. 0 when none.
int16_t ChercheChaineListeToutesLangues(int16_t id, const char* text);
// Entry index of the list in the bottom-most open file that holds it (the program's own,
// language-independent names); "" when missing.
const char* GetChaineListeProgramme(int16_t id, int16_t index);
// The 'STRc' resource of that id (512 bytes at most); "" for id 0 or a missing one.
const char* GetChaineRessourceC(int16_t id);

// In place; the buffer holds three times the text's length and one byte.
char* ConvertitChaineInterface(char* text);
char* ConvertitChaineInterfaceAlt(char* text);
char* ConvertitChaineExterne(char* text);

// True when the printf format carries exactly the conversions of `expected`, one letter
// each in order ('d' for d/i/u/x/c, 's' for s, 'f' for f/g/e, 'l' for ld); "%%" is text.
// Formats taken from resources are checked with it before they reach printf.
bool FormatConforme(const char* format, const char* expected);
// The message's format when it is conforming, else fallback.
const char* FormatMessage(int16_t n, const char* expected, const char* fallback);
// Entry `index` of list `id` as a format when it is conforming, else fallback.
const char* FormatListe(int16_t id, int16_t index, const char* expected, const char* fallback);

// The progress indicator's maximum (engine/dialoghelpers/Progression.h).
void SetMaxProgression(int32_t maximum, int32_t owner);
