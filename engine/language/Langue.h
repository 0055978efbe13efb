// The interface language: Langue.cfg, the language kits, switching the language while the
// program runs, and the translation dictionaries (DICT files). The first run's chooser is
// a dialog reached through the language's hooks (RappelsLangue).
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kLangueArabe = 8;
constexpr int16_t kNbLangues = 9;
constexpr int32_t kTailleTamponTraduction = 512;

// The open kit files (0 or negative when not open).
extern int16_t RefLangueFichier1;
extern int16_t RefLangueFichier2;
extern int16_t RefLangueFichier8;
// Per language: 0 not tested, 1 available, 255 missing; filled lazily.
extern uint8_t DisponibiliteLangues[kNbLangues];
extern char TamponTraduction[kTailleTamponTraduction];

// Langue.cfg bytes: the language, -1 for a short file or another format word.
int16_t DecodeFichierLangue(const uint8_t* data, size_t size);
// Reads Langue.cfg of the user data folder into LangueProgramme (folder kept).
int16_t LitFichierLangue();
void EcritFichierLangue();

bool OuvreRessourcesLangue();
// Start-up: the kit of Langue.cfg, else (after an alert) the first language whose kit
// opens; false after the alert that no kit was found (the program ends). Then the kit's
// first file is made current and the right-to-left layout set for Arabic.
bool OuvreRessourcesLangueDemarrage();
void SwitchLanguage(int16_t langue);
// The last language whose kit is present (-1 for none); count, when given, gets how many are.
int16_t DerniereLangueDisponible(int16_t* count);
bool IsLangueDisponible(int16_t langue);
void UseRessourcesLangue();
bool IsLangueArabe(int16_t langue);
void SignaleKitLangueIncomplet();
// Closes the three kit files (tests, and the end of the program).
void FermeRessourcesLangue();
// Forgets the available languages and the alert delay (tests).
void OublieDisponibiliteLangues();

// Dictionaries: handles of EntreeDictionnaire records.
typedef Handle Dictionnaire;
const char* TraduitTexteDico(const char* text);
const char* TraduitTexteDictionnaire(const char* text, Dictionnaire dictionary, bool expand);
Dictionnaire DupliqueDictionnaire(bool copy);
// Adds the entries of the current language's section of the DICT text.
void LitDictionnaireTexte(const char* text, int32_t length, Dictionnaire* dictionary);
void LitDictionnaire(FILE* file, Dictionnaire* dictionary);
// Every DICT file of the current folder and, below it, of its subfolders.
void LitDictionnairesDossier(Dictionnaire* dictionary);
bool IsNomFichierDico(const char* name);
// Frees the global dictionary (it is loaded again on the next translation).
void OublieDictionnaireGlobal();
