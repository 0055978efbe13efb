// The description of a score model, kept in the document's remarks text as $-codes: its title
// in each interface language, its sort priority and a few marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int16_t kNbLanguesModele = 7;
constexpr int16_t kPrioriteDernierModele = 32767;

struct DescriptionModele {
  char titre[256];    // the interface language's title, else the English one; empty: none
  int16_t priorite;   // "$P", 0 when none
  bool optionK;       // on unless "$K0"
  bool marqueM;       // "$M": offered only for a new score
  bool accompagnements, batterie, notes, rythmes;  // "$A", "$B", "$N", "$R"
  char titres[kNbLanguesModele][256];  // "$0" to "$6"
};

// Reads the codes of text (n bytes, not necessarily terminated) for the interface language:
// a code cut off by the end of the text and an unknown code are skipped, a title longer than
// its field is cut, and nothing is read past the text.
void LitDescriptionModele(const char* text, size_t n, int16_t language, DescriptionModele* out);

// The description text: each non-empty title as "$<n><title>\r", "$P<priority>\r" (clamped
// to 0..9999), "$K<k>\r", the marks present each with "\r", and "$M\r" when marked.
std::string EcritDescriptionModele(const DescriptionModele& d);
