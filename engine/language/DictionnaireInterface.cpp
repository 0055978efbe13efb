/*
 * Turns "English = translation" lines into entries and uses them to translate interface texts word
 * by word. Each side of a line is parsed into two variants plus star marks, and the stars of both
 * sides combine into five flags that steer word order and gluing. A substitution cuts the text at
 * punctuation, replaces the longest known word sequences in each piece and then strips control
 * characters. Entries own their text blocks, so a dictionary has to be released through
 * LibereDictionnaire rather than by disposing of its handle alone.
 */
#include "engine/language/DictionnaireInterface.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// Null when the block cannot be allocated. The extra byte holds the closing zero.
Ptr Copie(const std::string& s) {
  Ptr p = IxelNewPtr(static_cast<int32_t>(s.size() + 1), FourCC("dict"));
  if (p) std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// Bytes from 128 up count as letters, which keeps multibyte characters whole. Other characters,
// such as a period or a slash, end the segment.
bool EstCaractereMot(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c >= 128 || c == ' ' || c == '-' || c == '@';
}

bool EstControle(unsigned char c) { return c < 32 || c == 127; }

void Rogne(std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  size_t b = s.find_last_not_of(" \t\r\n");
  s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string Texte(Ptr p) { return p ? std::string(p) : std::string(); }

int32_t NbEntrees(Handle d) {
  return d ? IxelGetHandleSize(d) / static_cast<int32_t>(sizeof(EntreeDictionnaire)) : 0;
}

// State of the words placed in one segment.
struct Placement {
  std::string sortie;
  size_t positionPrecedent = 0;  // start of the previous translated word
  bool premier = true;
  // They affect only the next word, and an unknown word clears them.
  bool j2 = false, j4 = false, j5 = false;  // of the previous matched entry
};

// Places a translated word: in front of the previous word, or after it with a blank or glued.
// Returns the word's position in the output.
size_t AjouteMotTraduit(const std::string& mot, Placement& pl, bool capitale, bool devant,
                        bool colle, char suivant) {
  std::string m = mot;
  if (!m.empty()) {
    // The first letter takes the case of the source word, in both directions. Only ASCII letters
    // change; an accented first letter stays as stored.
    if (capitale && m[0] >= 'a' && m[0] <= 'z') m[0] = static_cast<char>(m[0] - 32);
    if (!capitale && m[0] >= 'A' && m[0] <= 'Z') m[0] = static_cast<char>(m[0] + 32);
  }
  if (devant && !pl.premier) {
    // The tab is a glue mark: SubstitueTexteDictionnaire drops control characters at the end,
    // which joins the two words. The zero passed after the last word becomes a blank.
    char sep = colle ? '\t' : (EstControle(static_cast<unsigned char>(suivant)) ? ' ' : suivant);
    pl.sortie.insert(pl.positionPrecedent, m + sep);
    return pl.positionPrecedent;
  }
  if (!pl.premier && !colle) pl.sortie += ' ';
  size_t pos = pl.sortie.size();
  pl.sortie += m;
  pl.premier = false;
  return pos;
}

std::string TraduitSegment(Handle d, const std::string& segment, int16_t variant,
                           int32_t* compte) {
  std::vector<std::string> mots;
  for (size_t i = 0; i < segment.size();) {
    while (i < segment.size() && segment[i] == ' ') ++i;
    size_t j = i;
    while (j < segment.size() && segment[j] != ' ') ++j;
    if (j > i) mots.push_back(segment.substr(i, j - i));
    i = j;
  }
  // A nonzero variant selects index 1.
  int v = variant ? 1 : 0;
  Placement pl;
  int32_t n = NbEntrees(d);
  for (size_t w = 0; w < mots.size();) {
    int trouve = -1;
    size_t k = mots.size() - w;
    // Longest sequence first: with three words left it tries three, then two, then one. Leaving by
    // the break keeps k at the matched length, which the code below relies on.
    for (; k >= 1 && trouve < 0; --k) {
      std::string candidat = mots[w];
      for (size_t x = 1; x < k; ++x) candidat += " " + mots[w + x];
      for (int32_t e = 0; e < n; ++e) {
        const EntreeDictionnaire& en = HandleData<EntreeDictionnaire>(d)[e];
        // An entry with an empty target or "-" does not count as a translation.
        if (en.source[v] == nullptr || en.cible[v] == nullptr || en.cible[v][0] == 0) continue;
        if (std::strcmp(en.cible[v], "-") == 0) continue;
        // The scan goes on after a match, so among equal sources the last entry wins.
        if (strcasecmp(en.source[v], candidat.c_str()) == 0) trouve = e;
      }
      if (trouve >= 0) break;
    }
    bool capitale = mots[w][0] >= 'A' && mots[w][0] <= 'Z';
    // An unknown word is copied as it is, but still obeys the previous entry's wish to stand
    // behind its follower.
    if (trouve < 0) {
      bool colle = pl.j2 ? pl.j5 : (pl.j4 && pl.j5);
      pl.positionPrecedent = AjouteMotTraduit(mots[w], pl, capitale, pl.j2, colle, ' ');
      pl.j2 = pl.j4 = pl.j5 = false;
      ++w;
      continue;
    }
    EntreeDictionnaire en = HandleData<EntreeDictionnaire>(d)[trouve];
    char suivant = w + k < mots.size() ? ' ' : '\0';
    bool devant, colle;
    // The previous entry's J2 is looked at first, unless this entry has J3. Then this entry's J1
    // applies, unless the previous one has J4. Otherwise the word follows in normal order.
    if (pl.j2 && !en.joints[kJ3]) {
      devant = true;
      colle = pl.j5;
    } else if (en.joints[kJ1] && !pl.j4) {
      devant = true;
      colle = en.joints[kJ5];
    } else {
      devant = false;
      colle = pl.j4 ? pl.j5 : en.joints[kJ5];
    }
    pl.positionPrecedent = AjouteMotTraduit(Texte(en.cible[v]), pl, capitale, devant, colle, suivant);
    // Counts bytes of source text, not entries: a match on "New file" adds 8.
    if (compte) *compte += static_cast<int32_t>(std::strlen(en.source[v]));
    pl.j2 = en.joints[kJ2];
    pl.j4 = en.joints[kJ4];
    pl.j5 = en.joints[kJ5];
    w += k;
  }
  std::string r = pl.sortie;
  // Splitting into words lost the outer blanks, so one is put back at each end. A segment of a
  // single blank yields one blank, because r is still empty here.
  if (!segment.empty() && segment[0] == ' ' && !r.empty()) r = " " + r;
  // Comes after the leading blank is restored, so only a segment that starts with a word gets a
  // capital.
  if (!r.empty() && r[0] >= 'a' && r[0] <= 'z') r[0] = static_cast<char>(r[0] - 32);
  if (!segment.empty() && segment.back() == ' ') r += ' ';
  return r;
}

}  // namespace

void ParseTermeDictionnaire(const char* text, int32_t length, Ptr outVariants[2],
                            bool* starAtStart, bool* starAtEnd, bool* glued) {
  std::string s = text && length > 0 ? std::string(text, strnlen(text, static_cast<size_t>(length)))
                                     : std::string();
  Rogne(s);
  bool debut = false, fin = false, colle = false;
  if (!s.empty() && s[0] == '*') {
    debut = true;
    // A blank beside the star means a separate word, no blank means glued: "* de" gives "de",
    // while "*s" gives "s" and sets colle.
    if (s.size() > 1 && s[1] == ' ') s.erase(0, 2);
    else { s.erase(0, 1); colle = true; }
  }
  if (!s.empty() && s.back() == '*') {
    fin = true;
    if (s.size() > 1 && s[s.size() - 2] == ' ') s.erase(s.size() - 2);
    else { s.pop_back(); colle = true; }
  }
  std::string v[2];
  for (size_t i = 0; i < s.size(); ++i) {
    // "fichier[s|x]" gives "fichiers" in variant 1 and "fichierx" in variant 0. Without a bar both
    // variants get the bracketed text; without a closing bracket the group runs to the end.
    if (s[i] == '[') {
      size_t fermant = s.find(']', i);
      if (fermant == std::string::npos) fermant = s.size();
      std::string dedans = s.substr(i + 1, fermant - i - 1);
      size_t barre = dedans.find('|');
      v[1] += barre == std::string::npos ? dedans : dedans.substr(0, barre);
      v[0] += barre == std::string::npos ? dedans : dedans.substr(barre + 1);
      i = fermant;
    } else if (s[i] != ']') {
      v[0] += s[i];
      v[1] += s[i];
    }
  }
  if (outVariants) {
    outVariants[0] = Copie(v[0]);
    outVariants[1] = Copie(v[1]);
  }
  if (starAtStart) *starAtStart = debut;
  if (starAtEnd) *starAtEnd = fin;
  if (glued) *glued = colle;
}

void AjouteEntreeDictionnaire(Handle* dictionary, const char* line) {
  if (dictionary == nullptr || line == nullptr) return;
  const char* egal = std::strchr(line, '=');
  if (egal == nullptr) return;
  EntreeDictionnaire e{};
  bool sS, sE, sG, tS, tE, tG;
  ParseTermeDictionnaire(line, static_cast<int32_t>(egal - line), e.source, &sS, &sE, &sG);
  ParseTermeDictionnaire(egal + 1, static_cast<int32_t>(std::strlen(egal + 1)), e.cible, &tS, &tE, &tG);
  // "* of = de *" has a star at the source's start and at the target's end, so it sets J1. J5
  // comes from the target alone.
  e.joints[kJ1] = sS && tE;
  e.joints[kJ2] = sE && tS;
  e.joints[kJ3] = sS && !sE && tS;
  e.joints[kJ4] = sE && !sS && tE;
  e.joints[kJ5] = tG;
  if (*dictionary == nullptr) *dictionary = IxelNewHandle(0, FourCC("dict"));
  if (*dictionary == nullptr) {
    // No dictionary took the entry, so its texts are freed here.
    for (Ptr p : {e.source[0], e.source[1], e.cible[0], e.cible[1]})
      if (p) IxelDisposePtr(p);
    return;
  }
  // Copies the pointers, not the texts: from here on the dictionary owns the four blocks.
  IxelPtrAndHand(&e, *dictionary, sizeof e);
}

Ptr SubstitueTexteDictionnaire(Handle dictionary, const char* text, int16_t variant,
                                 int32_t* outCount) {
  if (outCount) *outCount = 0;
  std::string in = text ? text : "";
  // In English the segments pass through untranslated, yet the final cleaning still applies.
  bool anglais = IxelGetLanguage() == kLanguageEnglish;
  std::string out, segment;
  auto finSegment = [&] {
    out += anglais ? segment : TraduitSegment(dictionary, segment, variant, outCount);
    segment.clear();
  };
  for (unsigned char c : in) {
    if (EstCaractereMot(c)) {
      segment += static_cast<char>(c);
    } else {
      finSegment();
      out += static_cast<char>(c);
    }
  }
  finSegment();
  std::string propre;
  // Removes the tabs used as glue marks, and with them line breaks that were in the text.
  for (unsigned char c : out)
    if (!EstControle(c)) propre += static_cast<char>(c);
  while (!propre.empty() && propre.back() == ' ') propre.pop_back();
  return Copie(propre);
}

void LibereDictionnaire(Handle dictionary) {
  int32_t n = NbEntrees(dictionary);
  for (int32_t i = 0; i < n; ++i) {
    // The texts go first, since their pointers live inside the handle's block.
    EntreeDictionnaire& e = HandleData<EntreeDictionnaire>(dictionary)[i];
    for (Ptr* p : {&e.source[0], &e.source[1], &e.cible[0], &e.cible[1]})
      if (*p) *p = IxelDisposePtr(*p);
  }
  if (dictionary) IxelDisposeHandle(dictionary);
}

void AjouteCaractere(char* text, char character) {
  if (text == nullptr) return;
  // The buffer needs the current length plus two bytes.
  size_t n = std::strlen(text);
  text[n] = character;
  text[n + 1] = 0;
}
