// LZW coding of file sections: 9- to 12-bit codes packed most significant bit first,
// a table of 4096 codes reset after code 4095 is assigned, no clear or end code.
// One section is coded and one decoded at a time (process-wide state).
#pragma once

#include <cstdint>
#include <cstdio>

// Coder. False when its tables cannot be allocated (every later byte then fails).
bool DebutCodageLZW();
// Codes one byte into the file; true when a write failed or the coder has no tables.
bool EcritCarLZW(int byte, FILE* file);
// Writes the last code and the padding, frees the tables; true when a write failed.
// Nothing when no section is active.
bool TermineCodageLZW(FILE* file);
// Drops the section being coded without writing its end.
void AbandonneCodageLZW();

// The same coder under the names the stream layer's callers know it by. LzwDebut fails
// (false) rather than ending the process when its tables cannot be allocated, so that the
// save fails with its alert and the old file stays.
inline bool LzwDebut() { return DebutCodageLZW(); }
// The error flag: 1 once a byte could not be written, else 0.
inline int LzwEcritOctet(int byte, FILE* file) { return EcritCarLZW(byte, file) ? 1 : 0; }
inline void LzwFin(FILE* file) { TermineCodageLZW(file); }

// Decoder. False when its tables cannot be allocated (the decoder is then at its end).
bool DebutDecodageLZW(FILE* file);
// The next decoded byte 0-255, or -1 at the end or for a code that cannot be valid.
int LitCarLZW(FILE* file);
// Decodes n bytes into out as n calls of LitCarLZW would (0xFF in place of each -1); the
// count of real bytes.
int32_t LitBlocLZW(FILE* file, uint8_t* out, int32_t n);
bool EstFinLZW();
// At most how many bytes the section can still yield when fileBytes coded bytes are
// left in the file: the bytes waiting, then codes of at least 9 bits, each string at
// most one byte longer than the longest the table can hold.
int64_t OctetsPossiblesLZW(int64_t fileBytes);
// Frees the decoder; decoded bytes not handed out yet are dropped.
void TermineDecodageLZW(FILE* file);
