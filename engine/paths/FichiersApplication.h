// File kinds and their extensions, extension and numbered-name helpers, whole-file
// helpers, fields on standard I/O streams in the machine's byte order, and the
// program's journal "%s-log.txt" (with the previous run's "%s-log.bak.txt").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileReply.h"

struct PortRecord;

// Names and extensions. Names are changed in place and must have room for the
// extension (at most 11 bytes) and its point.
const char* GetExtensionType(int32_t kind);  // "" for a kind outside the table
void ExtensionSelonType(char* name, int32_t kind);
void ChangeExtension(char* name, const char* extension);  // null or "" cuts the extension
bool HasExtension(const char* name, const char* extension);
// Splits at the last point (base and extension each hold 781 bytes); either may be null.
void SepareNomExtension(const char* name, char* base, char* extension);
// "name-N": the number after the name's last '-' plus one, else the run's counter.
void NomFichierNumerote(const char* name, char* out, int32_t size);

// The names of the plain files of the folder (a full path), sorted; none when it cannot be entered.
std::vector<std::string> NomsFichiersDossier(const char* folder);

// Whole files.
Handle ChargeFichierEnMemoire(const char* path);  // null when unreadable
bool SauveMemoireEnFichier(const char* path, Handle h);
// The PNG file decoded into a new 32-bit offscreen (the image decoder the program installs);
// null when unreadable or not an image.
PortRecord* ChargePNGFichier(const char* path);
bool CopieFichier(const char* source, const char* target);
OSErr EffaceFichierChemin(const char* path);
bool FichierNonVide(const char* path);
int32_t TailleFichier(FILE* f);  // -1 for no stream
// Files relative to the user data folder.
FILE* OuvreFichierApplication(const char* name, const char* mode);
void SupprimeFichierApplication(const char* name);
int64_t EspaceDisqueLibre();
// The chosen folder's path followed by the reply's name; false when it does not fit.
bool CheminReponse(const StandardFileReply& reply, char* out, int32_t size);
// Lets the user choose a folder, made when missing; its path (with a trailing '/')
// in path. False when cancelled or when it cannot be made.
bool ChoisitOuCreeDossier(char* path, int32_t size);

// Fields in the machine's byte order; readers and the byte, long and block writers
// return the fread/fwrite count.
size_t LitOctetFichier(FILE* f, uint8_t* v);
size_t EcritOctetFichier(FILE* f, uint8_t v);
size_t LitShortFichier(FILE* f, int16_t* v);
void EcritShortFichier(FILE* f, int16_t v);
size_t LitLongFichier(FILE* f, int32_t* v);
size_t EcritLongFichier(FILE* f, int32_t v);
size_t LitQuatreOctetsFichier(FILE* f, float* v);
void EcritQuatreOctetsFichier(FILE* f, float v);
size_t LitOctets(FILE* f, void* p, int32_t n);
size_t EcritOctets(FILE* f, const void* p, int32_t n);
size_t LitRectFichier(FILE* f, Rect* r);  // left, top, right, bottom
void EcritRectFichier(FILE* f, const Rect* r);
// A 16-bit length, then the bytes; the byte count written with the length.
int32_t EcritChaineFichier(FILE* f, const char* s);
// At most size - 1 bytes kept, the rest passed over; zero-terminated.
void LitChaineFichier(FILE* f, char* buffer, int32_t size);
// A line of at most n - 2 bytes, with a newline unless the file ended; a CR LF pair
// (either order) is one line end.
void LitLigneFichier(FILE* f, char* buffer, int32_t n);

// Journal.
void NomsFichiersJournal(char* name, int32_t nameSize, char* backup, int32_t backupSize);
// A numbered, dated line in the journal and on standard error, 2000 lines a run at most.
void EcritJournal(const char* format, ...) __attribute__((format(printf, 1, 2)));
