/*
 * Writes, reads, transposes and revoices the line of chord names under a staff. The text blocks of
 * the line hold the data, and the chord cache is derived from them: generation turns sounding
 * notes into text, and the list builder turns text into cached entries. The rewriting functions
 * replace syllables in the blocks and then free the cached list, which no longer matches.
 * Syllables are tied to places in a measure by their index, so empty ones count too. Octave and
 * arpeggio tags carry on from one chord to the next, which is why the line is read from its
 * beginning. Symbols read from a block go from UTF-8 to MacRoman for parsing and back when a
 * rewritten line is stored.
 */
#include "engine/chordlines/LigneAccordsPortee.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Accordeon.h"
#include "engine/language/Messages.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/score/Armure.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int32_t kLigne = 2;          // text-line kind and block key of the chord-name line
constexpr size_t kTexteMesure = 512;   // a measure's plain text, as the text blocks give it
constexpr int32_t kPartieAccordeon = 3000;
constexpr int16_t kMessageBoutonsInconnus = 695;  // accordion button names that give no note
constexpr int16_t kAlerteTexte = 128;             // an alert showing one text

// src cut to size - 1 bytes into dst.
void Copie(char* dst, size_t size, const char* src) {
  // size must be at least 1: the zero byte needs a place, and size - 1 would wrap round to a huge
  // value for 0.
  const size_t n = std::min(std::strlen(src), size - 1);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

bool EstSeparateur(char c) { return c == ' ' || c == '_'; }

// Start and end (exclusive) of syllable k of the text: separators are counted one by one, so
// two blanks in a row make an empty syllable. False past the text.
bool BornesSyllabe(const char* texte, int32_t k, size_t* debut, size_t* fin) {
  // In "C G7_Am", syllable 1 steps over "C" and the blank to start at 2 and ends at 4, on the
  // underscore. In "C  G" syllable 1 starts and ends at 2, so it is empty but still found.
  size_t p = 0;
  for (; k > 0 && texte[p] != 0; ++p)
    if (EstSeparateur(texte[p])) --k;
  // The text ended before enough separators were met. A text that ends with a separator still has
  // one last empty syllable after it.
  if (k > 0) return false;
  size_t q = p;
  while (texte[q] != 0 && !EstSeparateur(texte[q])) ++q;
  *debut = p;
  *fin = q;
  return true;
}

// A note event of the staff: its span and its sounding pitch.
struct NoteLigne {
  int32_t debut, fin;
  int16_t hauteur;
};

// Gathers the notes in the form NotesFenetre needs: sorted by start, with the longest duration
// beside them. Events with a negative pitch are left out, and a negative duration counts as 0.
std::vector<NoteLigne> NotesPortee(PartitionHandle score, PorteeHandle staff, int32_t* dureeMax) {
  std::vector<NoteLigne> notes;
  *dureeMax = 0;
  const PorteeRecord* p = *staff;
  if (p->events == nullptr || *p->events == nullptr || p->eventCount <= 0) return notes;
  const int32_t n = p->eventCount;
  notes.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // The record is copied and the handle read afresh at each turn, so no pointer into the events
    // is held across the calls below.
    const EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    if (e.pitch < 0) continue;
    const int32_t debut = GetDebutEvenement(staff, i);
    const int32_t d = e.duration, duree = std::max(d, 0);
    const int16_t h = AjouteDecalageInstrument(score, staff, e.pitch);
    // The end is added up in 64 bits and capped, so a note near the top of the range cannot wrap
    // to a negative end. The pitch is held to 0 to 127 after the instrument's shift.
    notes.push_back({debut, static_cast<int32_t>(std::min<int64_t>(int64_t{debut} + duree, INT32_MAX)),
                     static_cast<int16_t>(std::clamp<int32_t>(h, 0, 127))});
    *dureeMax = std::max(*dureeMax, duree);
  }
  // NotesFenetre searches by bisection and stops at the first start past its window, so it depends
  // on this order. The stable sort keeps notes that start together in the order of the events.
  std::stable_sort(notes.begin(), notes.end(), [](const NoteLigne& a, const NoteLigne& b) { return a.debut < b.debut; });
  return notes;
}

// The sounding notes of [a, b): at most kNotesSonnantesMax, ended by a negative pitch; their count.
int32_t NotesFenetre(const std::vector<NoteLigne>& notes, int32_t dureeMax, int32_t a, int32_t b, NoteSonnante* out) {
  // No note lasts longer than dureeMax, so one that starts earlier than this has ended before a.
  // With a = 10000 and dureeMax = 4000 the search begins at the notes starting at 6000.
  const int64_t depuis = int64_t{a} - dureeMax;
  auto it = std::lower_bound(notes.begin(), notes.end(), depuis,
                             [](const NoteLigne& n, int64_t t) { return n.debut < t; });
  int32_t k = 0;
  for (; it != notes.end() && it->debut < b && k < kNotesSonnantesMax; ++it) {
    // A note that ends exactly at a has stopped and is left out. A note of no length passes no
    // such test, so it counts when it starts inside the window.
    const bool chevauche = it->fin > a || (it->debut >= a && it->fin == it->debut);
    if (!chevauche) continue;
    out[k++] = NoteSonnante{it->hauteur, {0, 0}};
  }
  // The end mark comes after the last note, so out needs kNotesSonnantesMax + 1 places.
  out[k].pitch = -1;
  return k;
}

TextStyleRecord StyleLigne(PorteeHandle staff) {
  const LigneTextePortee* l = GetSousRecordPortee(staff, kLigne);
  if (l == nullptr) return TextStyleRecord{};
  const StyleTexte& s = l->style;
  return TextStyleRecord{s.font, static_cast<uint8_t>(s.face), s.size, s.red, s.green, s.blue, 0};
}

bool AccordeonPortee(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  return part != nullptr && *part != nullptr && (*part)->partKind == kPartieAccordeon;
}

// The name of the left-hand button that fits the sounding notes best, in UTF-8; empty for none.
void NomBoutonAccordeon(PartitionHandle score, PorteeHandle staff, int32_t time, const NoteSonnante* sons,
                        int32_t count, char* nom, size_t taille) {
  int16_t hauteurs[kNotesSonnantesMax];
  for (int32_t k = 0; k < count; ++k) hauteurs[k] = sons[k].pitch;
  char bouton[kTailleNomAccord] = {};
  // The chosen name comes back in bouton, which starts out zeroed, so it stays an empty text when
  // the call writes nothing there.
  ChoisitBoutonBasse(score, staff, time, hauteurs, count, true, true, bouton);
  MacRomanToUTF8InPlace(bouton);
  Copie(nom, taille, bouton);
}

// The pitches of the buttons a symbol names ("Do,Sol"): the first five distinct ones, ended
// by -1. A name that gives none is added to the gathered list while it stays under 120.
void HauteursBoutonsSymbole(PorteeHandle staff, const char* symbole, int16_t hauteurs[7], std::string* inconnus) {
  int32_t n = 0;
  hauteurs[0] = -1;
  const std::string texte(symbole);
  size_t debut = 0;
  // The test lets the part after the last comma through. For "Do,Sol" the parts are 0 to 2 and 3
  // to 6, then debut is 7, past the size of 6, and the loop ends.
  while (debut <= texte.size()) {
    size_t fin = texte.find(',', debut);
    if (fin == std::string::npos) fin = texte.size();
    std::string nom = texte.substr(debut, fin - debut);
    // For a name made of blanks both searches give npos: this erase empties the string, and in the
    // next one npos + 1 wraps to 0, which is valid on an empty string.
    nom.erase(0, nom.find_first_not_of(' '));
    nom.erase(nom.find_last_not_of(' ') + 1);
    debut = fin + 1;
    if (nom.empty()) continue;
    int16_t v[7];
    const int32_t k = NotesBoutonBasse(staff, nom.c_str(), v);
    if (k <= 0) {
      if (inconnus->size() + nom.size() + 1 < 120) *inconnus += nom + ",";
      continue;
    }
    // Buttons share tones, so a pitch already in the list is passed over. With n held to 5, the
    // end mark below goes at index 5 at the latest, inside the seven places.
    for (int32_t i = 0; i < k && n < 5; ++i)
      if (std::find(hauteurs, hauteurs + n, v[i]) == hauteurs + n) hauteurs[n++] = v[i];
    hauteurs[n] = -1;
  }
}

// Replaces the staff's cached list; the old one is freed first. An empty list is stored too, as a
// handle of size 0. Entries are copied as raw bytes, so EntreeAccordPortee must stay a plain
// record without owning members.
void Cache(PorteeHandle staff, const std::vector<EntreeAccordPortee>& entrees) {
  (*staff)->chordCache = IxelDisposeHandle((*staff)->chordCache);
  const int32_t taille = static_cast<int32_t>(entrees.size() * sizeof(EntreeAccordPortee));
  Handle h = IxelNewHandle(taille, FourCC("ccal"));
  if (h == nullptr) return;
  if (taille > 0) std::memcpy(*h, entrees.data(), static_cast<size_t>(taille));
  (*staff)->chordCache = h;
}

}  // namespace

// Takes the bracketed tags out of the symbol in place and puts their values where the pointers
// say; a null pointer ignores its tag. "[o5a-20]C/E" gives octave 5, arpeggio -20 and leaves
// "C/E". A value without a tag is not touched, and callers rely on this to carry octave and
// arpeggio from chord to chord.
void LitEtiquettesAccord(char* symbole, int16_t* octave, int16_t* arpege, int16_t* renversement,
                         int16_t arpegeDefaut) {
  if (symbole == nullptr) return;
  char* w = symbole;
  const char* p = symbole;
  while (*p != 0) {
    // The writing position is at or behind the reading one, so the text can be shortened in its
    // own buffer.
    if (*p != '[') {
      *w++ = *p++;
      continue;
    }
    ++p;
    while (*p != 0 && *p != ']') {
      const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
      int16_t* cible = l == 'o' ? octave : l == 'a' ? arpege : (l == 'r' || l == 'i') ? renversement : nullptr;
      // Unknown letters, blanks and stray digits inside the brackets are passed over one character
      // at a time.
      if (cible == nullptr) continue;
      // "!" goes back to the default: octave 4, or the arpeggio delay the caller gave. After "r"
      // or "i" it is read over and changes nothing.
      if (*p == '!') {
        ++p;
        if (l == 'o' && octave != nullptr) *octave = 4;
        if (l == 'a' && arpege != nullptr) *arpege = arpegeDefaut;
        continue;
      }
      bool negatif = false;
      if (*p == '-' || *p == '=') {
        negatif = true;
        ++p;
      }
      while (*p == ' ') ++p;
      int32_t v = 0;
      bool chiffres = false;
      for (; *p >= '0' && *p <= '9'; ++p) {
        // The cap keeps a long run of digits from overflowing: 99999 * 10 + 9 still fits in 32
        // bits.
        v = std::min(v * 10 + (*p - '0'), 99999);
        chiffres = true;
      }
      // A letter without digits leaves the value it had, rather than setting it to 0.
      if (!chiffres) continue;
      if (negatif) v = -v;
      // Out-of-range numbers are held to the nearest limit: "[o12]" gives octave 9 and "[r-1]"
      // gives inversion 0.
      if (l == 'o') v = std::clamp(v, 0, 9);
      else if (l == 'a') v = std::clamp(v, -1000, 1000);
      else v = std::clamp(v, 0, 8);
      *cible = static_cast<int16_t>(v);
    }
    // Without a closing bracket the inner loop has run to the end of the text, so the rest is
    // dropped: "C[o5" leaves "C".
    if (*p == ']') ++p;
  }
  *w = 0;
}

// Rebuilds the line from the notes: a window of time for each place, the notes sounding in it,
// then the name that fits them. It works when editingState is 0 and leaves it at 1, so further
// calls return at once until that state is set back to 0.
void GenereLigneAccordsPortee(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr) return;
  ReglagesFichierPortee& f = (*staff)->fichier;
  // Lines that are not automatic stop here, before anything is deleted, so typed symbols are kept.
  if (!f.IsChord || !f.IsAutoChord || (*staff)->editingState != 0) return;
  (*staff)->chordCache = IxelDisposeHandle((*staff)->chordCache);
  RazUtilisationDiagrammesPortee(staff);
  if (GetSousRecordPortee(staff, kLigne) == nullptr) {
    (*staff)->editingState = 1;
    return;
  }
  // The old blocks go before the loop, because a measure that ends up without names gets no new
  // block and would otherwise keep its old text.
  DeleteTextBlockByKey(staff, kLigne);
  int32_t dureeMax = 0;
  const std::vector<NoteLigne> notes = NotesPortee(score, staff, &dureeMax);
  const TextStyleRecord style = StyleLigne(staff);
  const int16_t taille = static_cast<int16_t>(std::clamp<int32_t>((*staff)->fichier.AutoChordNumberOfNotes, 3, 5));
  const int16_t mode = (*staff)->fichier.AutoChordComputationMode;
  const bool unParMesure = (*staff)->fichier.IsAutoChordOnePerBar != 0;
  const int32_t flags = (*score)->chordNaming.style;
  // The instrument's shift in semitones, found by passing pitch 60 through it: if 58 comes back,
  // the shift is -2.
  const int32_t decalage = AjouteDecalageInstrument(score, staff, 60) - 60;
  // Declared outside the loops, so what IdentifieAccord leaves in it is there for the next chord.
  int16_t degre = -1;
  const int32_t mesures = (*score)->measureCount;
  const bool accordeon = AccordeonPortee(staff);
  PositionSyllabe items[kPositionsSyllabesMax];
  PositionSyllabe suivants[kPositionsSyllabesMax];
  NoteSonnante sons[kNotesSonnantesMax + 1];
  // The places of two measures are held at a time, since the last window of a measure may reach
  // into the next one. Without notes no places are collected and the loop is not entered.
  int16_t n = notes.empty() || mesures <= 0 ? 0 : CollectLineItems(items, staff, kLigne, 0, false);
  for (int32_t m = 0; m < mesures && !notes.empty(); ++m) {
    const int32_t debutMesure = GetTempsDebutMesure(score, m);
    const int32_t finMesure = GetTempsDebutMesure(score, m + 1);
    const int16_t nSuivants = m + 1 < mesures ? CollectLineItems(suivants, staff, kLigne, static_cast<int16_t>(m + 1), false) : 0;
    std::string texte;
    // With one chord a measure only the first place is used, and its window runs to the bar line.
    const int16_t places = unParMesure ? std::min<int16_t>(n, 1) : n;
    for (int16_t i = 0; i < places; ++i) {
      const int32_t a = debutMesure + items[i].temps;
      int32_t b = finMesure;
      if (!unParMesure) {
        // In a measure that starts at 161280 with places at 0 and 80640, the first window is
        // 161280 to 241920. The second reaches the first place of the next measure, or the bar
        // line when that measure has none.
        if (i + 1 < n) b = debutMesure + items[i + 1].temps;
        else if (nSuivants > 0) b = finMesure + suivants[0].temps;
      }
      char nom[kTailleNomAccord] = {};
      // Places at the same time give an empty window, which is taken as silence.
      const int32_t sonnantes = b > a ? NotesFenetre(notes, dureeMax, a, b, sons) : 0;
      if (sonnantes > 0 && accordeon) {
        NomBoutonAccordeon(score, staff, a, sons, sonnantes, nom, sizeof nom);
      } else if (sonnantes > 0) {
        ArmureRecord cle{};
        GetArmureAtTemps(staff, a, &cle);
        // The notes were shifted to sounding pitch, so the key has to move by the same amount for
        // the names to be spelled in it. Whole octaves change no key; the remainder keeps its
        // sign, so -14 becomes -2.
        if (decalage % 12 != 0) {
          ArmureRecord transposee{};
          TransposeArmure(&cle, static_cast<int16_t>(decalage % 12), &transposee);
          cle = transposee;
        }
        IdentifieAccord(&cle, flags, taille, false, sons, &degre, nom, nullptr, mode, true);
      }
      // The blank below is added even when the name is empty, so that syllable i stays with place
      // i. The names "C", "" and "G" give "C  G ", where "G" is still syllable 2.
      texte += nom;
      texte += ' ';
    }
    if (texte.find_first_not_of(' ') != std::string::npos)
      InsertTextBlock(staff, static_cast<int16_t>(m), 0, kLigne, texte.c_str(), &style);
    // The next measure becomes the current one without collecting its places again. A negative
    // count is taken as 0 before it becomes a byte size.
    std::memcpy(items, suivants, sizeof(PositionSyllabe) * static_cast<size_t>(std::max<int16_t>(nSuivants, 0)));
    n = nSuivants;
  }
  if ((*staff)->fichier.IsComputeInvertChords) AnalyseLigneAccords(staff, 0, 0, 99999);
  (*staff)->editingState = 1;
}

// Turns the line into the list of chords kept in the staff's cache. A syllable that cannot be read
// as a chord still gets an entry, with its time, measure and index, so entries and syllables stay
// in step.
void ConstruitListeAccordsPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // Generation comes first because it may replace the text read below; it returns at once when the
  // line is not automatic or is already up to date.
  GenereLigneAccordsPortee(score, staff);
  std::vector<EntreeAccordPortee> entrees;
  // With no line to read, an empty list is stored in place of the old one.
  if (score == nullptr || !(*staff)->fichier.IsChord || GetSousRecordPortee(staff, kLigne) == nullptr) {
    Cache(staff, entrees);
    return;
  }
  const int16_t arpegeDefaut = (*staff)->fichier.ChordArpeggioDelay;
  const int32_t flags = (*score)->chordNaming.style;
  const bool accordeon = AccordeonPortee(staff);
  // Set once for the whole line: a tag holds for the chords after it too, so "[o5]C G" puts both
  // at octave 5. The inversion starts again from -1 for each chord.
  int16_t octave = 4, arpege = arpegeDefaut;
  std::string inconnus;
  PositionSyllabe items[kPositionsSyllabesMax];
  char texte[kTexteMesure];
  const int32_t mesures = (*score)->measureCount;
  for (int32_t m = 0; m < mesures; ++m) {
    const int16_t n = CollectLineItems(items, staff, kLigne, static_cast<int16_t>(m), false);
    if (n <= 0) continue;
    GetTextBlockPlain(staff, kLigne, static_cast<int16_t>(m), 0, texte, nullptr);
    const int32_t debutMesure = GetTempsDebutMesure(score, m);
    ArmureRecord cle{};
    GetArmureConcertMesure(score, static_cast<int16_t>(m), &cle);
    for (int16_t i = 0; i < n; ++i) {
      EntreeAccordPortee e{};
      e.temps = debutMesure + items[i].temps;
      e.mesure = static_cast<int16_t>(m);
      e.syllabe = i;
      // 255 stands for no chord until the parse succeeds; ReecritAccordsPortee passes over entries
      // with a root above 6.
      e.accord.RootNote = 255;
      e.accord.neck = (*staff)->fichier.ChordDiagramNeck;
      e.hauteurs[0] = -1;
      size_t a = 0, b = 0;
      char symbole[kTexteMesure * 3] = {};
      if (BornesSyllabe(texte, i, &a, &b)) {
        // An underscore after the syllable, in place of a blank, marks an extension.
        e.extension = texte[b] == '_' ? 1 : 0;
        std::string s(texte + a, b - a);
        // The text may hold a bass after a backslash, as the voicing functions write it; from here
        // on it is handled as a slash.
        std::replace(s.begin(), s.end(), '\\', '/');
        Copie(symbole, kTexteMesure, s.c_str());
        UTF8ToMacRomanInPlace(symbole);
      }
      int16_t renversement = -1;
      // The tags must go before the symbol is parsed or used as button names, and they have to be
      // read even when the chord turns out unreadable, since later chords inherit them.
      LitEtiquettesAccord(symbole, &octave, &arpege, &renversement, arpegeDefaut);
      e.octave = octave;
      e.renversement = renversement;
      e.arpege = arpege;
      if (accordeon) {
        int16_t h[7];  // the entry is packed
        HauteursBoutonsSymbole(staff, symbole, h, &inconnus);
        std::memcpy(e.hauteurs, h, sizeof h);
      } else if (symbole[0] != 0 && ParseNomAccord(symbole, &cle, static_cast<int16_t>(flags), &e.accord) == 1) {
        // The neck is set again because the whole record was handed to the parse.
        e.accord.neck = (*staff)->fichier.ChordDiagramNeck;
        // A typed inversion tag outranks the inversion the parse found; without a tag, -1 leaves
        // the parsed one.
        if (renversement >= 0) e.accord.Inversion = renversement;
        e.accord.Octave = octave;
        int16_t h[6];
        CalcNotesAccord(&e.accord, h);
        std::copy(h, h + 6, e.hauteurs);
        // CalcNotesAccord fills six pitches and the entry has seven, so the last is set as an end
        // mark.
        e.hauteurs[6] = -1;
      }
      // The symbol is kept without its tags, whether it was parsed or not. ReecritAccordsPortee
      // looks in it for a typed bass.
      Copie(e.accord.name, sizeof e.accord.name, symbole);
      entrees.push_back(e);
    }
  }
  Cache(staff, entrees);
  // The unknown names were gathered over the whole line, so there is one alert, shown after the
  // list is stored.
  if (!inconnus.empty()) {
    const std::string message = std::string(GetChaineMessage(kMessageBoutonsInconnus)) + " " + inconnus;
    EngineAlerteRessource(kAlerteTexte, message.c_str());
  }
}

// Rewrites the symbols from tick from up to but not including to; a negative to means no upper
// limit. With 0 semitones the names are just written again in the current naming style. A null key
// means the key of each measure.
void ReecritAccordsPortee(PorteeHandle staff, int32_t from, int32_t to, int16_t semitones, const ArmureRecord* key) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  int32_t n = 0;
  const EntreeAccordPortee* c = CellulesAccords(staff, &n);
  // A copy, so the loop does not depend on the cache while the text blocks change.
  const std::vector<EntreeAccordPortee> entrees(c, c + n);
  const int32_t flags = (*score)->chordNaming.style;
  // Blocks rewritten measure by measure: the entries of a measure come one after the other.
  for (const EntreeAccordPortee& e : entrees) {
    if (e.temps < from || (to >= 0 && e.temps >= to) || e.accord.RootNote > 6) continue;
    ArmureRecord cle{};
    if (key != nullptr) cle = *key;
    else GetArmurePortee(staff, e.mesure, &cle);
    // The bass of a slash chord, as typed ("C/E").
    const char* barre = std::strchr(e.accord.name, '/');
    char basse[kTailleNomAccord] = {};
    // A slash followed by something other than a letter is not a bass name, so in that case no
    // bass is put back.
    if (barre != nullptr && std::isalpha(static_cast<unsigned char>(barre[1]))) {
      PartieAccord b{};
      if (ParseNomAccord(barre + 1, &cle, 0, &b) == 1) {
        b.Third = 0, b.Fifth = 0, b.Seventh = 2, b.Ninth = 2, b.Inversion = 0, b.User = 0;  // 2: the tone left out
        char nomBasse[kTailleNomAccord];
        NomAccordTranspose(&b, nomBasse, 0, &cle, semitones);
        // The bass name is the root's alone: the major triad's name has no suffix.
        basse[0] = '/';
        Copie(basse + 1, sizeof basse - 1, nomBasse);
      }
    }
    PartieAccord accord = e.accord;
    // User and Inversion are cleared in the copy so that the name is built from the chord itself;
    // the entry is left as it was.
    accord.User = 0;
    accord.Inversion = 0;
    char nom[kTailleNomAccord] = {};
    if (semitones != 0) NomAccordTranspose(&accord, nom, flags, &cle, semitones);
    else NomAccord(&accord, flags, &cle, nom);
    // A bass that the naming added is cut, because the typed one, transposed, is put back after
    // it.
    if (char* s = std::strchr(nom, '/')) *s = 0;
    std::string nouveau = std::string(nom) + basse;
    // A MacRoman character can take up to three bytes in UTF-8. The text is cut to a third of the
    // buffer, so the conversion in place has room.
    char utf8[kTailleNomAccord * 3];
    Copie(utf8, kTailleNomAccord, nouveau.c_str());
    MacRomanToUTF8InPlace(utf8);
    // The tags typed before the symbol stay.
    char texte[kTexteMesure];
    TextStyleRecord style{};
    // Read again for each entry: an earlier entry of the same measure may have changed the length
    // of the text. Byte positions move, but the syllable index holds because separators are kept.
    GetTextBlockPlain(staff, kLigne, e.mesure, 0, texte, &style);
    size_t a = 0, b = 0;
    if (!BornesSyllabe(texte, e.syllabe, &a, &b)) continue;
    std::string syllabe(texte + a, b - a);
    std::string tags;
    // Collects the bracketed parts wherever they stand: "[o5]C[r1]" gives "[o5][r1]". An unclosed
    // bracket takes the rest of the syllable with it.
    for (size_t k = 0; k < syllabe.size(); ++k) {
      if (syllabe[k] != '[') continue;
      const size_t fin = syllabe.find(']', k);
      tags += syllabe.substr(k, fin == std::string::npos ? std::string::npos : fin - k + 1);
      if (fin == std::string::npos) break;
      k = fin;
    }
    // The text before the syllable, its tags, the new name, then everything from the separator on,
    // so the neighbours stay as typed.
    const std::string ligne = std::string(texte, a) + tags + utf8 + std::string(texte + b);
    InsertTextBlock(staff, e.mesure, 0, kLigne, ligne.c_str(), &style);
  }
  // The cached entries still hold the old symbols, so they are freed once the blocks are
  // rewritten.
  LibereListeAccordsPortee(staff);
}

// Applies to typed lines with automatic transposition switched on. An automatic line is left
// alone, since its names come from the notes.
void TransposeAccordsPortee(PorteeHandle staff, int32_t from, int32_t to, int16_t semitones, const ArmureRecord* key) {
  if (staff == nullptr) return;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  if (!f.IsChord || f.IsAutoChord || !f.IsAutoTranspose) return;
  ReecritAccordsPortee(staff, from, to, semitones, key);
}

void TransposeAccordsPortees(PartitionHandle score, int32_t from, int16_t firstStaff, int32_t to, int16_t lastStaff,
                             int16_t semitones, const ArmureRecord* key) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  // The range of staves is held to those that exist; a range outside them gives an empty loop.
  const int16_t dernier = std::min<int16_t>(lastStaff, static_cast<int16_t>((*score)->staffCount - 1));
  for (int16_t s = std::max<int16_t>(firstStaff, 0); s <= dernier; ++s) {
    TransposeAccordsPortee((*score)->staves[s], from, to, semitones, key);
  }
}

// Names are renewed through the transposition path with 0 semitones and no upper limit, so the
// same conditions hold: automatic lines and staves without automatic transposition are passed
// over.
void RenommeAccordsPartition(PartitionHandle score) {
  if (score == nullptr) return;
  TransposeAccordsPortees(score, 0, 0, -1, static_cast<int16_t>((*score)->staffCount - 1), 0, nullptr);
}

// Hands these functions to the table of callbacks. The initialiser goes by position, so its order
// has to follow the fields of RappelsLigneAccords.
void InstalleLigneAccordsPortee() {
  InstalleRappelsLigneAccords(RappelsLigneAccords{GenereLigneAccordsPortee, ConstruitListeAccordsPortee,
                                                  TransposeAccordsPortees, RenommeAccordsPartition,
                                                  OptimiseVoicingsPortee, GenerePorteeAccords,
                                                  RegenerePorteesAccords});
}

// ---- Voicings: an inversion for each chord so that the line moves smoothly ----

namespace {

constexpr int16_t kMessageVoicingsLents = 733;  // the choice took 4 s or more, with the staff's name
// TickCount counts sixtieths of a second, so this is 4 s.
constexpr uint32_t kTicksLents = 4 * 60;

// Set while OptimiseVoicingsPortee runs; a call made from within it returns at once.
bool gVoicingsEnCours = false;
// The clock that times the choice, replaceable through PoseHorlogeVoicings.
uint32_t (*gHorlogeVoicings)() = TickCount;
void ResetVoicings() {
  gVoicingsEnCours = false;
  gHorlogeVoicings = TickCount;
}
// The initialiser does the work: it registers the reset at start-up. The constant itself is not
// read, hence the attribute.
[[maybe_unused]] const bool kVoicingsReset = RegisterStateReset(StateLayer::kEngine, ResetVoicings);

// One syllable of the line as the choice sees it.
struct PlaceVoicing {
  int16_t mesure = 0;
  std::string complet;  // the symbol without its tags (MacRoman)
  std::string nom;      // cut at its first slash
  int16_t octave = 4, arpege = 0, renversement = -1;
  char separateur = ' ';
  PartieAccord accord{};
  std::vector<int16_t> hauteurs;  // CalcNotesAccord's, in root position; empty without chord
  // The tone chosen as bass, counted from the root: 0 is root position and -1 means no choice was
  // made.
  int32_t rotation = -1;
  ArmureRecord cle{};  // the measure's key in concert pitch
};

// The pitch classes in order from tone k on, wrapping round: 60, 64, 67 with k = 1 gives 4, 7, 0.
std::vector<int16_t> Rotation(const std::vector<int16_t>& h, int32_t k) {
  std::vector<int16_t> v;
  const size_t n = h.size();
  for (size_t i = 0; i < n; ++i) v.push_back(static_cast<int16_t>(h[(static_cast<size_t>(k) + i) % n] % 12));
  return v;
}

// The cost of moving from voicing P to V, rank by rank, less a bonus for each tone that stays and
// a further one when the bass stays. From C (0, 4, 7) to F as 0, 5, 9 the moves are 0, 1 and 2;
// with bonuses of 0.2 and 0.8 the cost is 2. F in root position (5, 9, 0) costs 15.
double CoutPas(const std::vector<int16_t>& P, const std::vector<int16_t>& V, double communes, double basse) {
  double c = 0;
  for (size_t i = 0; i < std::min(P.size(), V.size()); ++i) {
    const int d = std::abs(V[i] - P[i]) % 12;
    // The shorter way round the octave: pitch classes 11 and 0 are 1 apart, not 11.
    c += std::min(d, 12 - d);
    if (V[i] == P[i]) {
      c -= communes;
      if (i == 0) c -= basse;
    }
  }
  return c;
}

// A depth-first search over the rotations of a run of chords. chemin holds the path being tried,
// and meilleur the cheapest complete one so far.
struct Recherche {
  const PlaceVoicing* places;
  int32_t n;
  double communes, basse;
  std::vector<int32_t> chemin, meilleur;
  double borne = 9999999;
  double meilleurCout = 0;
  bool trouve = false;

  void Cherche(int32_t i, const std::vector<int16_t>& P, double cout) {
    if (cout > borne) return;
    if (i == n) {
      // Among equal costs the first path found is kept, and lower rotations are tried first. A
      // lone chord with nothing before it costs 0 in any rotation, so it stays in root position.
      if (!trouve || cout < meilleurCout) {
        trouve = true;
        meilleurCout = cout;
        meilleur = chemin;
        borne = std::min(borne, cout);
      }
      return;
    }
    const PlaceVoicing& p = places[i];
    // An entry without a chord passes P on unchanged, so the next chord is measured against the
    // last real one.
    if (p.hauteurs.empty()) {
      chemin[static_cast<size_t>(i)] = -1;
      Cherche(i + 1, P, cout);
      return;
    }
    const int32_t tons = static_cast<int32_t>(p.hauteurs.size());
    // A typed inversion leaves a single rotation to try. It is taken modulo the number of tones,
    // so 3 on a triad comes back to root position.
    const int32_t premier = p.renversement >= 0 ? p.renversement % tons : 0;
    const int32_t dernier = p.renversement >= 0 ? premier : tons - 1;
    for (int32_t k = premier; k <= dernier; ++k) {
      const std::vector<int16_t> V = Rotation(p.hauteurs, k);
      chemin[static_cast<size_t>(i)] = k;
      Cherche(i + 1, V, cout + CoutPas(P, V, communes, basse));
    }
  }
};

}  // namespace

namespace {

// The rotations of one window (-1 for an entry without chord), searched depth first from the
// previous voicing; 1 when a path was found.
int32_t ChercheVoicingsOptimaux(const PlaceVoicing* places, int32_t count, const std::vector<int16_t>& previous,
                                double communes, double basse, int32_t* result) {
  // The initialisers go by position up to meilleur, and the remaining fields keep their defaults.
  // chemin must have count places because the search writes to it by index.
  Recherche r{places, count, communes, basse, std::vector<int32_t>(static_cast<size_t>(count), -1), {}};
  r.Cherche(0, previous, 0);
  // Without a path every result is -1, which the callers treat as no added bass.
  for (int32_t i = 0; i < count; ++i) result[i] = r.trouve ? r.meilleur[static_cast<size_t>(i)] : -1;
  return r.trouve ? 1 : 0;
}

constexpr const char* kDegresBasse[7] = {"i", "ii", "iii", "iv", "v", "vi", "vii"};
// From semitones above the tonic to an index in kDegresBasse. A tone between two degrees takes the
// upper one: 3 semitones give "iii" and 6 give "v".
constexpr int16_t kDegreDemiTon[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

// "/" and the bass of the rotation: its name (default spelling, no octave), or with degree
// names (flag 0x001) its scale degree in the key as a small roman numeral; nothing for
// rotation 0.
void AjouteBasseAccord(const std::vector<int16_t>& hauteurs, const ArmureRecord* cle, int32_t flags,
                       int32_t rotation, std::string* texte) {
  if (rotation <= 0 || rotation >= static_cast<int32_t>(hauteurs.size())) return;
  // The modulo drops the octave of the tone, which matters neither for the name nor for the
  // degree.
  const int16_t basse = static_cast<int16_t>(60 + hauteurs[static_cast<size_t>(rotation)] % 12);
  *texte += "/";
  if ((flags & NomsAccordsDegres) != 0 && cle != nullptr) {
    int32_t tonique = GetToniqueMajeureArmure(cle);
    // With mode 0 the tonic lies nine semitones above the major one. For a key without
    // accidentals, E is "iii" in C but "v" here, counted from A.
    if (cle->mode == 0) tonique += 9;
    // The second modulo brings a negative remainder back to 0 to 11: -5 becomes 7.
    const int32_t intervalle = (((basse - tonique) % 12) + 12) % 12;
    *texte += kDegresBasse[kDegreDemiTon[intervalle]];
    return;
  }
  int16_t octave = 0;
  EpelleNote(basse, 2, nullptr, &octave);
  char nom[16] = {};
  NomDeNote(basse, 2, octave, nom);
  *texte += nom;
}

}  // namespace

// Null puts TickCount back.
void PoseHorlogeVoicings(uint32_t (*clock)()) { gHorlogeVoicings = clock != nullptr ? clock : TickCount; }

// Reads the whole line, picks a rotation for the chords from first to end (exclusive), then writes
// the measures concerned. The bounds count syllables over the whole line, not ticks. With keep set
// no rotation is chosen, and the symbols in the range lose their bass.
void OptimiseVoicingsPortee(PorteeHandle staff, int16_t keep, int32_t first, int32_t end) {
  if (gVoicingsEnCours || staff == nullptr || (*staff)->score == nullptr) return;
  if (!(*staff)->fichier.IsChord || GetSousRecordPortee(staff, kLigne) == nullptr) return;
  // There is no return between here and the end, where the flag is cleared. One added in between
  // would have to clear it, or later calls would do nothing.
  gVoicingsEnCours = true;
  const uint32_t debut = gHorlogeVoicings();
  PartitionHandle score = (*staff)->score;
  const int16_t arpegeDefaut = (*staff)->fichier.ChordArpeggioDelay;
  const int32_t flags = (*score)->chordNaming.style;
  // The work list: every syllable of the line, its symbol cut at its first slash, parsed in
  // root position.
  std::vector<PlaceVoicing> places;
  const size_t nbMesures = static_cast<size_t>(std::max<int32_t>((*score)->measureCount, 0));
  std::vector<TextStyleRecord> styles(nbMesures);
  // What a measure holds past its places (kept as typed, MacRoman), and whether it held no text.
  std::vector<std::string> restes(nbMesures);
  std::vector<bool> vides(nbMesures, true);
  int16_t octave = 4, arpege = arpegeDefaut;
  PositionSyllabe items[kPositionsSyllabesMax];
  char texte[kTexteMesure];
  for (int32_t m = 0; m < (*score)->measureCount; ++m) {
    const int16_t n = CollectLineItems(items, staff, kLigne, static_cast<int16_t>(m), false);
    if (n <= 0) continue;
    // Emptied first so that a measure without a block does not show the text of the one before.
    texte[0] = 0;
    GetTextBlockPlain(staff, kLigne, static_cast<int16_t>(m), 0, texte, &styles[static_cast<size_t>(m)]);
    vides[static_cast<size_t>(m)] = std::strspn(texte, " _") == std::strlen(texte);
    // Syllable n is the first one past the n places. What stands from there on belongs to no
    // place, so it is set aside and put back when the measure is written.
    if (size_t a = 0, b = 0; BornesSyllabe(texte, n, &a, &b) && texte[a] != 0) {
      char reste[kTexteMesure * 3] = {};
      Copie(reste, kTexteMesure, texte + a);
      UTF8ToMacRomanInPlace(reste);
      restes[static_cast<size_t>(m)] = reste;
    }
    ArmureRecord cle{};
    GetArmureConcertMesure(score, static_cast<int16_t>(m), &cle);
    for (int16_t i = 0; i < n; ++i) {
      PlaceVoicing p;
      p.mesure = static_cast<int16_t>(m);
      p.cle = cle;
      size_t a = 0, b = 0;
      char symbole[kTexteMesure * 3] = {};
      if (BornesSyllabe(texte, i, &a, &b)) {
        // The separator is kept so that an extension is still one after the rewrite.
        p.separateur = texte[b] == '_' ? '_' : ' ';
        std::string s(texte + a, b - a);
        std::replace(s.begin(), s.end(), '\\', '/');
        Copie(symbole, kTexteMesure, s.c_str());
        UTF8ToMacRomanInPlace(symbole);
      }
      LitEtiquettesAccord(symbole, &octave, &arpege, &p.renversement, arpegeDefaut);
      p.octave = octave;
      p.arpege = arpege;
      p.complet = symbole;
      // Any bass is cut before the parse, so the tones come out in root position and rotation k
      // means tone k in the bass. complet keeps the symbol with its bass for syllables outside the
      // range.
      p.nom = p.complet.substr(0, p.complet.find('/'));
      if (p.nom.size() > 31) p.nom.resize(31);
      if (!p.nom.empty() && ParseNomAccord(p.nom.c_str(), &cle, static_cast<int16_t>(flags), &p.accord) == 1) {
        p.accord.Inversion = 0;
        p.accord.Octave = octave;
        int16_t h[6];
        CalcNotesAccord(&p.accord, h);
        for (int k = 0; k < 5 && h[k] >= 0; ++k) p.hauteurs.push_back(h[k]);
      }
      places.push_back(std::move(p));
    }
  }
  const int32_t total = static_cast<int32_t>(places.size());
  // Both bounds are held inside the list, and an end before first gives an empty range.
  const int32_t a = std::clamp<int32_t>(first, 0, total);
  const int32_t z = std::clamp<int32_t>(end, a, total);
  if (!keep) {
    const ReglagesFichierPortee& f = (*staff)->fichier;
    // The settings are in tenths: 2 and 8 mean bonuses of 0.2 and 0.8.
    const double communes = f.ParamAccords1 / 10.0, basse = f.ParamAccords2 / 10.0;
    // The search is cut into windows because the number of paths multiplies with each chord: eight
    // chords of four tones have 65536.
    const int32_t fenetre = f.ParamAccords3 > 0 ? f.ParamAccords3 : 8;
    std::vector<int16_t> precedent;
    for (int32_t w = a; w < z; w += fenetre) {
      const int32_t n = std::min(fenetre, z - w);
      std::vector<int32_t> choix(static_cast<size_t>(n), -1);
      ChercheVoicingsOptimaux(&places[static_cast<size_t>(w)], n, precedent, communes, basse, choix.data());
      for (int32_t i = 0; i < n; ++i) places[static_cast<size_t>(w + i)].rotation = choix[static_cast<size_t>(i)];
      // The next window starts from the last entry's pitch classes in list order.
      const PlaceVoicing& derniere = places[static_cast<size_t>(w + n - 1)];
      // When a window ends without a chord, the pitch classes kept from an earlier window go on
      // serving.
      if (!derniere.hauteurs.empty()) {
        precedent.clear();
        for (int16_t h : derniere.hauteurs) {
          if (h < 1) break;
          precedent.push_back(static_cast<int16_t>(h % 12));
        }
      }
    }
  }
  // Writing back the measures of the range: tags normalised, the chosen basses as "\".
  int16_t dernierOctave = 4, dernierArpege = arpegeDefaut;
  std::string mesure;
  int32_t courante = -1;
  bool touchee = false;
  // Stores the measure gathered so far. It does nothing before the first measure or when no
  // syllable of that measure was in the range, so other measures keep their block as typed.
  auto ecrit = [&]() {
    if (courante < 0 || !touchee) return;
    mesure += restes[static_cast<size_t>(courante)];
    while (!mesure.empty() && (mesure.back() == ' ')) mesure.pop_back();
    // A measure without text and without chords stays without a block.
    if (mesure.empty() && vides[static_cast<size_t>(courante)]) return;
    // Trailing blanks were removed above and exactly one is put back.
    mesure += ' ';
    char utf8[kTexteMesure * 3];
    Copie(utf8, kTexteMesure, mesure.c_str());
    MacRomanToUTF8InPlace(utf8);
    InsertTextBlock(staff, static_cast<int16_t>(courante), 0, kLigne, utf8, &styles[static_cast<size_t>(courante)]);
  };
  for (int32_t i = 0; i < total; ++i) {
    const PlaceVoicing& p = places[static_cast<size_t>(i)];
    // Places come in order of measure, so a change of number means the previous measure is
    // complete.
    if (p.mesure != courante) {
      ecrit();
      courante = p.mesure;
      mesure.clear();
      touchee = false;
    }
    // One syllable in the range is enough for the measure to be rewritten whole; those outside the
    // range go back with the bass they had.
    const bool dansPlage = i >= a && i < z;
    touchee = touchee || dansPlage;
    char tag[32];
    // A tag is written where the value changes, so "[o5]C [o5]G" becomes "[o5]C G". The running
    // values follow measures that are not rewritten too, since their own tags leave a reader at
    // the same values.
    if (p.octave != dernierOctave) {
      std::snprintf(tag, sizeof tag, "[o%d]", p.octave);
      mesure += tag;
      dernierOctave = p.octave;
    }
    if (p.arpege != dernierArpege) {
      std::snprintf(tag, sizeof tag, "[a%d]", p.arpege);
      mesure += tag;
      dernierArpege = p.arpege;
    }
    if (p.renversement > 0) {
      std::snprintf(tag, sizeof tag, "[r%d]", p.renversement);
      mesure += tag;
    }
    std::string nom = dansPlage ? p.nom : p.complet;
    if (dansPlage && !keep) AjouteBasseAccord(p.hauteurs, &p.cle, flags, p.rotation, &nom);
    if (dansPlage) std::replace(nom.begin(), nom.end(), '/', '\\');
    mesure += nom;
    mesure += p.separateur;
  }
  // The last measure has no following one to trigger its writing.
  ecrit();
  LibereListeAccordsPortee(staff);
  // The unsigned subtraction stays right when the counter wraps round.
  if (gHorlogeVoicings() - debut >= kTicksLents) {
    char nomPortee[256];
    CopieNomPortee(staff, nomPortee);
    // The staff's name takes the place of "%s": it is never read as a format.
    std::string message = GetChaineMessage(kMessageVoicingsLents);
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, nomPortee);
    EngineAlerteRessource(kAlerteTexte, message.c_str());
  }
  gVoicingsEnCours = false;
}

// ---- The voicing pop-up of one chord symbol ----

namespace {

constexpr int16_t kMessageSansEtiquettes = 732;

// The symbol read as the pop-up reads it: tags out, slashes restored, parsed in the measure's
// concert key, cut at its first slash. False when unreadable.
struct SymboleVoicing {
  std::string tape;  // the typed text without its tags (MacRoman)
  std::string nom;   // cut at its first slash
  int16_t octave = 4, arpege = 0, renversement = -1;
  std::vector<int16_t> hauteurs;
  ArmureRecord cle{};
  int32_t flags = 0;
};

// Reads one symbol the way OptimiseVoicingsPortee does. out must be newly made: its octave and
// inversion serve as starting values, and the tones are added to the list it holds.
bool LitSymboleVoicing(PorteeHandle staff, int16_t measure, const char* text, SymboleVoicing* out) {
  if (staff == nullptr || (*staff)->score == nullptr || text == nullptr) return false;
  char symbole[kTexteMesure * 3] = {};
  Copie(symbole, kTexteMesure, text);
  for (char* p = symbole; *p != 0; ++p)
    if (*p == '\\') *p = '/';
  UTF8ToMacRomanInPlace(symbole);
  out->arpege = (*staff)->fichier.ChordArpeggioDelay;
  const int16_t arpegeDefaut = out->arpege;
  LitEtiquettesAccord(symbole, &out->octave, &out->arpege, &out->renversement, arpegeDefaut);
  out->tape = symbole;
  out->nom = out->tape.substr(0, out->tape.find('/'));
  // A text made of nothing but tags, or one that starts with its bass, has no chord to offer.
  if (out->nom.empty()) return false;
  GetArmureConcertMesure((*staff)->score, measure, &out->cle);
  out->flags = (*(*staff)->score)->chordNaming.style;
  PartieAccord accord{};
  if (ParseNomAccord(out->nom.c_str(), &out->cle, static_cast<int16_t>(out->flags), &accord) != 1) return false;
  accord.Inversion = 0;
  accord.Octave = out->octave;
  int16_t h[6];
  CalcNotesAccord(&accord, h);
  // The pitches end at the first negative one, and five at most are kept.
  for (int k = 0; k < 5 && h[k] >= 0; ++k) out->hauteurs.push_back(h[k]);
  return !out->hauteurs.empty();
}

std::string VersUTF8(const std::string& macRoman) {
  char utf8[kTexteMesure * 3];
  Copie(utf8, kTexteMesure, macRoman.c_str());
  MacRomanToUTF8InPlace(utf8);
  return utf8;
}

}  // namespace

namespace {
bool MemeTexteSansCasse(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// One item for each tone of the chord, item k having tone k in the bass, the first being the plain
// symbol. The first item equal to the typed text, ignoring case, is reported in checked, or -1
// when none is.
bool MenuVoicingAccord(PorteeHandle staff, int16_t measure, const char* text, std::vector<std::string>* items,
                       int32_t* checked, bool* withoutTags) {
  SymboleVoicing s;
  if (items == nullptr || !LitSymboleVoicing(staff, measure, text, &s)) return false;
  items->clear();
  if (checked != nullptr) *checked = -1;
  // Tells whether removing the tags would change something: an octave other than 4, an arpeggio
  // other than the staff's, or an inversion given.
  if (withoutTags != nullptr)
    *withoutTags = s.octave != 4 || s.arpege != (*staff)->fichier.ChordArpeggioDelay || s.renversement >= 0;
  for (int32_t k = 0; k < static_cast<int32_t>(s.hauteurs.size()); ++k) {
    std::string t = s.nom;
    AjouteBasseAccord(s.hauteurs, &s.cle, s.flags, k, &t);
    if (checked != nullptr && *checked < 0 && MemeTexteSansCasse(t, s.tape)) *checked = k;
    items->push_back(VersUTF8(t));
  }
  return true;
}

// item is numbered as in the pop-up: 1 is the symbol without its tags, 2 and up are the rotations.
// Item 3 for "[o5]C" gives "[o5][r1]C" followed by a backslash and the name of the second tone.
bool TexteVoicingAccord(PorteeHandle staff, int16_t measure, const char* text, int32_t item, std::string* out) {
  SymboleVoicing s;
  if (out == nullptr || !LitSymboleVoicing(staff, measure, text, &s)) return false;
  if (item == 1) {
    *out = VersUTF8(s.tape);
    return true;
  }
  const int32_t k = item - 2;
  // Refuses 0, negative numbers and items past the last tone, with out left as it was.
  if (k < 0 || k >= static_cast<int32_t>(s.hauteurs.size())) return false;
  std::string t;
  char tag[32];
  if (s.octave != 4) {
    std::snprintf(tag, sizeof tag, "[o%d]", s.octave);
    t += tag;
  }
  if (s.arpege != (*staff)->fichier.ChordArpeggioDelay) {
    std::snprintf(tag, sizeof tag, "[a%d]", s.arpege);
    t += tag;
  }
  // Written for 0 as well: an inversion of 0 or more fixes the rotation, so a root position picked
  // here is held when the line is optimised.
  std::snprintf(tag, sizeof tag, "[r%d]", k);
  t += tag;
  std::string nom = s.nom;
  AjouteBasseAccord(s.hauteurs, &s.cle, s.flags, k, &nom);
  // A chosen bass is stored after a backslash; the functions that read the line turn it back into
  // a slash.
  std::replace(nom.begin(), nom.end(), '/', '\\');
  *out = VersUTF8(t + nom);
  return true;
}

// text is both the symbol read and the place of the result, and must have room for 256 bytes.
// False leaves it unchanged.
bool PopupVoicingAccord(PorteeHandle staff, int16_t measure, char* text) {
  std::vector<std::string> items;
  int32_t coche = -1;
  bool etiquettes = false;
  if (text == nullptr || !MenuVoicingAccord(staff, measure, text, &items, &coche, &etiquettes)) return false;
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return false;
  AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageSansEtiquettes));
  // With no tag to take away, the first item is greyed out.
  if (!etiquettes) DesactiveItemMenu(menu, 1);
  for (size_t k = 0; k < items.size(); ++k) {
    AppendMenuItemTextUTF8(menu, items[k].c_str());
    // Menu items count from 1 and the first is the one without tags, so rotation k is item k + 2,
    // the numbering TexteVoicingAccord expects.
    if (static_cast<int32_t>(k) == coche) CheckItem(menu, static_cast<int16_t>(2 + k), true);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  std::string nouveau;
  // Dismissing the menu changes nothing.
  if (choix <= 0 || !TexteVoicingAccord(staff, measure, text, choix, &nouveau)) return false;
  Copie(text, 256, nouveau.c_str());
  return true;
}

namespace {
constexpr int16_t kDialogueVoicings = 1192;
enum : int16_t { kVoicOK = 1, kVoicAnnuler = 2, kVoicDefauts = 3, kVoicCommunes = 4, kVoicBasse = 5, kVoicFenetre = 6 };
}  // namespace

// Edits the three settings the voicing search reads from the staff: the two bonuses in tenths and
// the length of the window. True when they were accepted.
bool DialogueReglagesVoicings(PorteeHandle staff) {
  if (staff == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueVoicings);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kVoicOK);
  SetDialogCancelItem(d, kVoicAnnuler);
  ReglagesFichierPortee& f = (*staff)->fichier;
  CreePotardItem(d, kVoicCommunes, f.ParamAccords1);
  CreePotardItem(d, kVoicBasse, f.ParamAccords2);
  CreePotardItem(d, kVoicFenetre, f.ParamAccords3);
  int16_t item = 0;
  for (;;) {
    item = EtapeDialogue(d);
    // An item of 0 ends the dialogue too, and as it is not OK it counts as cancelling.
    if (item == 0 || item == kVoicOK || item == kVoicAnnuler) break;
    // The defaults just turn the knobs; the staff keeps its settings until OK. 2 and 8 stand for
    // 0.2 and 0.8, and the window of 8 is the one the search falls back on when its setting is not
    // positive.
    if (item == kVoicDefauts) {
      TournePotard(d, kVoicCommunes, 2);
      TournePotard(d, kVoicBasse, 8);
      TournePotard(d, kVoicFenetre, 8);
    }
  }
  const bool ok = item == kVoicOK;
  if (ok) {
    // The knobs have to be read before the dialogue is closed.
    f.ParamAccords1 = GetShortPotardItem(d, kVoicCommunes);
    f.ParamAccords2 = GetShortPotardItem(d, kVoicBasse);
    f.ParamAccords3 = GetShortPotardItem(d, kVoicFenetre);
  }
  FermeDialog(d);
  return ok;
}
