// Tagged settings files: tab-indented lines of a key and its blank-separated values,
// grouped into sections, written to and read from an open file or a handle (the
// handle, when set, takes precedence). Numbers use the C numeric locale. One source or
// target at a time; main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct EtatFichierCfg {
  FILE* file;
  Handle handle;
  int32_t readPosition;
  int16_t depth;
  int16_t lastChar;  // the last getc of the file; -1 at its end
};

// Target and source.
FILE* CfgOuvreFichier(FILE* file);   // the previous file; clears the handle and the depth
Handle CfgOuvreHandle(Handle h);     // the previous handle; null goes back to the file
void CfgFermeFichier();
FILE* CfgFichierCourant();

// Keyed writers: a newline, the indentation, the key, a blank, then the value(s) each
// followed by a blank. False when a byte could not be written to the file.
bool CfgEcritCle(const char* key);
bool CfgEcritEntier(const char* key, int16_t v);
bool CfgEcritLong(const char* key, int32_t v);
bool CfgEcritBooleen(const char* key, bool v);
bool CfgEcritFloat(const char* key, double v);
bool CfgEcritRGB(const char* key, const RGBColor* c);
bool CfgEcritRect(const char* key, const Rect* r);
bool CfgEcritQuatreFloats(const char* key, const float v[4]);
// Strings are quoted without escapes: a string holding '"' is written cut before it,
// and false is returned.
bool CfgEcritChaine(const char* key, const char* s);
bool CfgEcritChemin(const char* key, const char* path);
bool CfgEcritMotCle(const char* key, const char* word);
bool CfgEcritHex(const char* key, const void* bytes, int32_t count);
bool CfgEcritCleOctets(const char* key, const void* bytes, int32_t count);
bool CfgEcritCleHandle(const char* key, Handle h);
bool CfgEcritCleDonneesEchappees(const char* key, Handle h);
// The whole item is left out for an empty string or a zero.
bool CfgEcritChaineNonVide(const char* key, const char* s);
bool CfgEcritFloatNonNul(const char* key, double v);
bool CfgEcritEntierNonNul(const char* key, int16_t v);
bool CfgEcritLongNonNul(const char* key, int32_t v);
// Sections: the opening key raises the depth after it, the closing key lowers it before.
bool CfgDebutSection(const char* key);
bool CfgDebutSectionNumero(const char* key, int16_t n);
bool CfgDebutSectionLong(const char* key, int32_t n);
bool CfgFinSection(const char* key);
bool CfgFinSectionNumero(const char* key, int16_t n);

// Writers that continue the current line.
bool CfgEcritIndentation();
bool CfgEcritIndente(const char* word);
bool CfgEcritMot(const char* word);
bool CfgEcritNombre(int16_t v);
bool CfgEcritNombreLong(int32_t v);
bool CfgEcritFlag(bool v);
bool CfgEcritFloatSeul(double v);
bool CfgEcritFloatPrecis(double v);
bool CfgEcritRectSeul(const Rect* r);
bool CfgEcritQuatreFloatsSeuls(const float v[4]);
bool CfgEcritGuillemets(const char* s);
// A quoted value has no escapes of its own: '"', '%', '\\' and control bytes are kept as "%XX".
// Undoing it drops NUL bytes, and every control byte with dropControls.
std::string EchappeChaineCfg(const std::string& text);
std::string DesechappeChaineCfg(const std::string& text, bool dropControls);
bool CfgEcritCheminSeul(const char* path);
bool CfgEcritHandle(Handle h);
bool CfgEcritDonneesEchappees(Handle h);
bool CfgEcritCar(int c);
bool CfgEcritOctets(const void* bytes, int32_t count);

// Readers: they never fail; at the end they give 0, false, empty texts or unchanged fields.
bool CfgEstFin();
int CfgLitCar();  // -1 at the end
int32_t CfgLitOctets(void* buffer, int32_t n);  // the bytes read
// False when already at the end; else the next word, at most size - 1 bytes.
bool CfgLitMot(char* buffer, int32_t size);
int16_t CfgLitShort();
int32_t CfgLitEntier();
float CfgLitFloat();
bool CfgLitBooleen();
void CfgLitShorts(Rect* r);  // left, top, right, bottom
void CfgLitQuatreFloats(float v[4]);
void CfgLitRGB(RGBColor* c);
void CfgLitChaine(char* buffer, int32_t size);
void CfgLitChemin(char* buffer, int32_t size);
// The rest of the line after leading blanks, at most size - 1 bytes; the newline is consumed.
void CfgLitLigne(char* buffer, int32_t size);
bool CfgLitLigneTestFin(char* buffer, int32_t size);  // true when the input ended
bool CfgSauteLigne();
// A hexadecimal block into buffer (cleared first); the bytes stored.
int32_t CfgLitHex(void* buffer, int32_t size);
// Counted data; counts past the data left or above 64 MB give null / nothing.
Handle CfgLitHandle();
char* CfgLitTexte();
Handle CfgLitTexteHandle();
int32_t CfgLitDonneesEchappees(Handle h);  // the bytes stored

// Reads words forward until one equals key (true, positioned after it); every other
// word goes to the callback, which may read values and stops the search with false.
typedef bool (*CfgRappelCle)(const char* word);
typedef bool (*CfgRappelCleContexte)(const char* word, void* context);
bool CfgChercheCle(const char* key, CfgRappelCle callback);
bool CfgChercheCleContexte(const char* key, CfgRappelCleContexte callback, void* context);
