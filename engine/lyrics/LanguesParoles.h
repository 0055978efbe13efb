// The language of a staff's lyrics, guessed from the letter-pair models of sample lyrics
// (Data/BayesLanguage.txt); and the stand-in phonetics of sung syllables: each syllable's
// letters as phoneme results tagged by its lyrics cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"

// One language's model: its number, its code and the counts of its letter pairs over 27
// letters ('a' to 'z', then '_' at a word's start or end).
constexpr int kLettresModele = 27;
struct ModeleLangue {
  uint16_t langue = 0;
  char code[6] = "";
  uint32_t paires[kLettresModele * kLettresModele] = {};
  uint64_t total = 0;
};

// Reads the models' text: "Language <number> <code>", then "<pair> <count>" lines, "End";
// "#" lines are comments. A section with a bad line, a pair of other letters, a pair given
// twice or a count past 1000000 is left out. False when no section could be read.
bool LitModelesLangues(const char* text, size_t size, std::vector<ModeleLangue>* out);
// The shipped models, read once from the Data folder (none when the file is missing).
const std::vector<ModeleLangue>& ModelesLangues();
// For tests: the models used in place of the shipped ones (null: the shipped ones again).
void SetModelesLangues(const std::vector<ModeleLangue>* models);

// The most likely language of a text (naive Bayes over its letter pairs, accents dropped);
// 0 when it has no letter or no model is loaded.
uint16_t DevineLangueTexte(const char* text);
// The language of the staff's lyrics (every lyric block's plain text); 0 when none is found.
uint16_t GuessStaffLanguage(PorteeHandle staff);

// A sung syllable: the lyrics cell (from 0) and its text.
struct SyllabeChantee {
  int32_t cellule;
  const char* texte;
};
// A phoneme result of the stand-in phonetics: its cell and its letters (a run of vowels or a
// single consonant, lower case, accents dropped).
struct ResultatPhoneme {
  int32_t cellule;
  char lettres[16];
};
// The phoneme results of the syllables in cell order; false when none has a letter.
bool PhonetizeSungSyllables(const SyllabeChantee* syllables, int32_t count, std::vector<ResultatPhoneme>* out);
// The SAMPA text of a result (its letters) and the fragment names it uses ("<code>/<letters>"
// of the language), each in a buffer of size bytes.
void GetPhonemeSampaText(uint16_t language, const ResultatPhoneme& result, char* out, size_t size);
void GetPhonemeFragmentText(uint16_t language, const ResultatPhoneme& result, char* out, size_t size);
