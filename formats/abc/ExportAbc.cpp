// The writer of a score as one ABC tune: the comment block and header, then each staff as a
// voice with its notes, bar lines, endings, meter, key and tempo changes and lyrics.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/text/OSTTEXT.h"
#include "formats/abc/FichiersAbc.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Epellation.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/score/Partition.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stream/FluxMemoire.h"

namespace abcexport {
namespace {

// Ends in a line feed, which both Ecrit and EnDebutLigne look for to know that a new line has
// begun.
constexpr const char* kFinLigne = "\r\n";

// The text written so far and the count of characters since the last line end.
struct Sortie {
  // Holds the whole file in memory; ExporteAbc hands it to the stream in one block at the very
  // end.
  std::string texte;
  int32_t colonne = 0;
  // Ticks of the current "L:" unit. It stays 0 until the first meter is written, and DureeAbc
  // answers an empty length for such a unit.
  int32_t unite = 0;

  // The column restarts after the last line feed of the piece: "ab\r\ncd" has 6 bytes with the
  // feed at index 3, so 2 remain. It counts bytes, so an accented UTF-8 letter counts more than
  // once.
  void Ecrit(const std::string& s) {
    texte += s;
    const size_t n = s.rfind('\n');
    colonne = n == std::string::npos ? colonne + static_cast<int32_t>(s.size()) : static_cast<int32_t>(s.size() - n - 1);
  }
  bool EnDebutLigne() const { return texte.empty() || texte.back() == '\n'; }
  // Does nothing at the start of a line, so callers may ask for a line end freely without
  // producing an empty line, which would end an ABC tune.
  void FinLigne() {
    if (!EnDebutLigne()) Ecrit(kFinLigne);
  }
  // A field line "L:value", with "     %comment" when a comment is given.
  void Champ(char lettre, std::string valeur, const char* commentaire) {
    // A text of several lines goes on one line, its lines parted by blanks.
    std::string une;
    for (char c : valeur) {
      // The unsigned cast keeps bytes of 128 and above, such as those of UTF-8 letters, which a
      // signed char would make negative and so treat as control characters.
      if (static_cast<unsigned char>(c) >= 32) une += c;
      else if (!une.empty() && une.back() != ' ') une += ' ';
    }
    while (!une.empty() && une.back() == ' ') une.pop_back();
    valeur = une;
    FinLigne();
    std::string l(1, lettre);
    l += ":" + valeur;
    // An empty comment still writes the percent sign; only a null one leaves it out.
    if (commentaire != nullptr) l += std::string("     %") + commentaire;
    Ecrit(l + kFinLigne);
  }
  void Commentaire(const std::string& s) {
    FinLigne();
    Ecrit("     %" + s + kFinLigne);
  }
};

// A document text as the file holds it: plain, in UTF-8 (the charset line says so) or
// Windows-1252.
std::string Texte(const char* s) {
  if (s == nullptr) return "";
  std::string plain = StyledTextPlainPart(s);
  return plain;
}

// One written part of a note or rest, in ticks. A note that needs several tied values gives
// several pieces with the same event index, and lieeSuivante asks for the "-" after a part that is
// tied onward.
struct Piece {
  int32_t debut, evenement, duree;
  bool lieeSuivante;
};

// Has no null test: ExporteAbc skips a staff without events before anything here runs.
EvenementRecord* Evts(PorteeHandle staff) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }

// Per-measure accidental memory of the ABC reader: one entry per degree, every octave.
struct Memoire {
  // Index 0 is C and 6 is B; values run from -2 (double flat) to 2 (double sharp).
  int8_t alteration[7];
};

// Starts a measure from its key signature: degree code 1 is a sharp, 3 a flat and the others
// natural. EcritBarreAbc calls it for each measure, so an accidental written by NomNote lasts only
// to the next bar line.
void ChargeMemoire(PorteeHandle staff, int16_t m, Memoire* mem) {
  ArmureRecord k{};
  GetArmurePortee(staff, m, &k);
  for (int i = 0; i < 7; ++i) mem->alteration[i] = k.degres[i] == 1 ? 1 : k.degres[i] == 3 ? -1 : 0;
}

// The note's name: the accidental the reader needs, its letter and octave marks.
// The name of note e (event i of the staff, or -1 for a note of no event, spelt at the time).
std::string NomNote(PorteeHandle staff, const EvenementRecord& e, int32_t i, int32_t debut, Memoire* mem) {
  // A rest leaves the accidental memory as it was.
  if (e.pitch < 0) return "z";
  int16_t step = 0;
  uint8_t montre = 2;
  GetAlterationsCourantes(staff, &e, &step, &montre, i, debut);
  static const int8_t kNaturel[7] = {0, 2, 4, 5, 7, 9, 11};
  int32_t s = step;
  int32_t octave = s / 7;
  int32_t degre = s % 7;
  // The spelling gives the letter, and the distance to that letter's natural pitch gives the
  // accidental. Pitch 70 spelt as step 41 is octave 5, degree 6: 70 - (60 + 11) = -1, a B flat.
  int32_t alteration = e.pitch - (12 * octave + kNaturel[degre]);
  if (alteration < -2 || alteration > 2) {
    // An unusual spelling: the pitch spelt plainly.
    static const int8_t kDegre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    // This spelling uses only naturals and sharps, so the alteration is 0 or 1 and fits the sign
    // table again: pitch 70 becomes degree 5 with 70 - 69 = 1, an A sharp.
    octave = e.pitch / 12;
    degre = kDegre[e.pitch % 12];
    alteration = e.pitch - (12 * octave + kNaturel[degre]);
  }
  std::string r;
  // A sign is written only where the reader would assume something else. With F sharp in the key,
  // F sharp is a bare letter, a following F natural takes "=", and a later F sharp in the same
  // measure needs "^" again.
  if (alteration != mem->alteration[degre]) {
    static const char* const kSignes[5] = {"__", "_", "=", "^", "^^"};
    r += kSignes[alteration + 2];
    mem->alteration[degre] = static_cast<int8_t>(alteration);
  }
  // Moves only the octave marks; the accidental is already settled, so it must come after that
  // step.
  if ((*staff)->kind == 9) ++octave;
  const char lettre = "cdefgab"[degre];
  // Octave 5 (pitches from 60) takes capitals and octave 6 small letters. Below, each octave adds
  // a comma, above, an apostrophe: pitch 48 is "C," and pitch 84 is "c'".
  if (octave <= 5) r += static_cast<char>(lettre - 'a' + 'A');
  else r += lettre;
  for (int32_t o = octave; o < 5; ++o) r += ',';
  for (int32_t o = octave; o > 6; --o) r += '\'';
  return r;
}

// Builds tonic, mode, clef and any explicit accidentals as one string. EcritBarreAbc compares the
// whole string with the last one, so a change of clef alone also gives a new "K:" field.
std::string NomCle(PorteeHandle staff, int16_t m) {
  ArmureRecord k{};
  GetArmurePortee(staff, m, &k);
  ClefRecord c{};
  GetClefPortee(staff, m, &c);
  std::string r(1, "CDEFGAB"[std::clamp<int>(k.toniqueDegre, 0, 6)]);
  if (k.toniqueAlteration == 3) r += 'b';
  else if (k.toniqueAlteration == 1) r += '#';
  if (k.mode == 0) r += 'm';
  if ((*staff)->kind == 9) {
    if (c.type == ClefSol || c.type == ClefUt) r += " Doh" + std::to_string(c.lineOffset + 3);
    else if (c.type == ClefFa) r += " Fa" + std::to_string(c.lineOffset + 4);
  }
  if (c.type == ClefFa) r += " clef=bass";
  else if (c.type == ClefUt) r += " clef=alto";
  // For a key to which GetNumeroArmure gives a negative number, the tonic and mode do not suffice,
  // so all seven degrees are listed with their signs, naturals included.
  if (GetNumeroArmure(&k) < 0) {
    static const int8_t kOrdre[7] = {0, 1, 2, 3, 4, 5, 6};
    for (int8_t d : kOrdre) {
      const uint8_t a = k.degres[d];
      r += ' ';
      r += a == 1 ? '^' : (a == 0 || a == 2) ? '=' : '_';
      r += "CDEFGAB"[d];
    }
  }
  return r;
}

// What the reader of one voice has been told so far. EcritPorteeAbc makes a fresh one per staff,
// so every voice states its own meter, unit and key at its first measure.
struct EtatPortee {
  SignatureMesure signature{};
  bool signatureEcrite = false;
  std::string cle;
  // Negative until the first piece, whose tempo is then taken without a field, since the header
  // already carries a "Q:" line.
  int32_t tempo = -1;
  Memoire memoire{};
  // How many more start times the last tuplet prefix covers; a new prefix is written only when it
  // has run out.
  int32_t noletRestant = 0;
};

std::vector<ActionMesure> Actions(PartitionHandle score) {
  std::vector<ActionMesure> r;
  if ((*score)->barActions == nullptr) return r;
  const int32_t place = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  // The stored count is limited to the records the block really holds, so a count that is too
  // large or negative reads nothing beyond it.
  const int32_t n = std::clamp<int32_t>((*score)->barActionCount, 0, place);
  const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  r.assign(a, a + n);
  return r;
}

// The bar line before measure a, with the meter, unit and key the measure changes.
void EcritBarreAbc(Sortie& out, PartitionHandle score, PorteeHandle staff, int16_t a, EtatPortee& etat,
                const std::vector<ActionMesure>& actions, bool barreEcrite) {
  std::string barre;
  bool repriseFin = false, final = false;
  for (const ActionMesure& x : actions) {
    // An action with position 3 sits on the right edge of its measure, so for the line before
    // measure a it is looked up in measure a - 1; the loops below take the left-edge actions of
    // measure a itself.
    if (x.Bar == a - 1 && x.BarlinePosition == 3) {
      if (x.Action == 14) repriseFin = true;
      if (x.Action == 10) final = true;
    }
  }
  if (a > 0) {
    if (final && !repriseFin) barre += "|]";
  }
  bool ecrit = !barre.empty();
  std::string fin;
  for (const ActionMesure& x : actions) {
    if (x.Bar != a || x.BarlinePosition == 3) continue;
    if (x.Action == 9) {
      barre += "[|";
      ecrit = true;
    } else if (x.Action == 13) {
      // A repeat end meeting a repeat start becomes one "::". Clearing the flag keeps the end from
      // being written a second time below.
      barre += repriseFin ? "::" : "|:";
      repriseFin = false;
      ecrit = true;
    } else if (x.Type == 3 && x.Action == 0) {
      barre += "||";
      ecrit = true;
    }
  }
  for (const ActionMesure& x : actions) {
    if (x.Bar != a || x.Action != 11) continue;
    // The repeat end must stand before the ending's number: an end followed by the second ending
    // gives ":|[2 ". Mask entries are 0-based, so entries 0 and 2 give "[1,3 ".
    if (repriseFin) {
      barre += ":|";
      repriseFin = false;
    } else if (!ecrit) {
      barre += "|";
    }
    ecrit = true;
    bool premier = true;
    for (int k = 0; k < 16; ++k)
      if (x.TriggerMask[k]) {
        barre += premier ? "[" : ",";
        barre += std::to_string(k + 1);
        premier = false;
      }
    barre += ' ';
  }
  // A repeat end not yet joined to another sign goes in front of whatever was collected.
  if (repriseFin) {
    barre = ":|" + barre;
    ecrit = true;
  }
  // The plain line is the last resort, and is left out when the caller has just written "|" ahead
  // of a lyrics line.
  if (!ecrit && a > 0 && !barreEcrite) barre += "|";
  // The first measure's fields close the header before any bar line.
  if (a > 0 && !barre.empty()) out.Ecrit(barre);
  // Meter and unit.
  if (a < (*score)->measureCount) {
    // The boundary after the last measure has no meter or key to read, so it ends with its bar
    // line.
    SignatureMesure s{};
    GetSignatureMesure(score, a, &s);
    if (!etat.signatureEcrite || s.ActualTimeSignatureNumerator != etat.signature.ActualTimeSignatureNumerator ||
        s.ActualTimeSignatureDenominator != etat.signature.ActualTimeSignatureDenominator) {
      etat.signature = s;
      etat.signatureEcrite = true;
      const int32_t n = s.ActualTimeSignatureNumerator, d = std::max<int32_t>(s.ActualTimeSignatureDenominator, 1);
      std::string v = std::to_string(n) + "/" + std::to_string(d);
      if ((*staff)->kind == 9) v = "none";
      else if (s.IsAbbreviatedTimeSignature && n == 2 && d == 2) v = "C|";
      else if (s.IsAbbreviatedTimeSignature && n == 4 && d == 4) v = "C";
      out.Champ('M', v, "Meter");
      // Meters under three quarters count in sixteenths, the others in eighths: 2/4 is 0.5 and
      // takes 1/16, 6/8 is 0.75 and takes 1/8. The limit lies slightly lower so that rounding
      // cannot move 3/4 across it.
      const bool court = static_cast<double>(n) / d < 0.749;
      out.Champ('L', court ? "1/16" : "1/8", "");
      // Must match the "L:" value just written, because every later length is divided by it. A
      // quarter note is 40320 ticks, hence 20160 for an eighth.
      out.unite = court ? 10080 : 20160;
    }
    const std::string cle = NomCle(staff, a);
    if (cle != etat.cle) {
      etat.cle = cle;
      out.Champ('K', cle, nullptr);
    }
    // Reloaded even when the key stays the same, because the bar line cancels the accidentals of
    // the measure before.
    ChargeMemoire(staff, a, &etat.memoire);
    // A sign opening the first measure, such as "|:", waits until the meter, unit and key lines
    // are out.
    if (a == 0 && !barre.empty()) out.Ecrit(barre);
    // A sung staff breaks its lines with its lyrics.
    if ((*staff)->lyricsFlag) return;
    if (a > 0 && EstMesureDebutLigne(score, a) && a + 1 < (*score)->measureCount) out.FinLigne();
    // A line past 130 bytes is broken. Where the next measure starts a line of the score a plain
    // end will do; elsewhere the backslash tells the reader that the music line continues.
    if (out.colonne > 130) {
      if (a + 1 < (*score)->measureCount && EstMesureDebutLigne(score, a + 1)) out.FinLigne();
      else if (!out.EnDebutLigne()) out.Ecrit(std::string("\\") + kFinLigne);
    }
  }
}

// The notes of the measure that take a syllable: one per time of a note.
int32_t NotesMesure(PartitionHandle score, PorteeHandle staff, int32_t m) {
  // The measure is the half-open span from debut to fin, so a note held over from an earlier
  // measure is not counted. The break below relies on the events being in order of start time.
  const int32_t debut = GetTempsDebutMesure(score, m), fin = debut + GetDureeMesure(score, m);
  int32_t n = 0, dernier = -1;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const int32_t t = GetDebutEvenement(staff, i);
    if (t >= fin) break;
    // Rests take no syllable, and the notes of a chord share one because they start together.
    if (t >= debut && Evts(staff)[i].pitch >= 0 && t != dernier) {
      ++n;
      dernier = t;
    }
  }
  return n;
}

// The lyrics of measures [first, end) as "w:" lines, verse after verse: a syllable per note,
// "*" for a note without one.
void EcritParoles(Sortie& out, DocumentPartition* doc, PorteeHandle staff, int32_t first, int32_t end) {
  if (!(*staff)->lyricsFlag || end <= first) return;
  PartitionHandle score = doc->currentScore;
  const bool utf8 = ReglagesGeneraux().IsABCEncodedUTF8 != 0;
  // Stops at the first verse that has no text in these measures.
  for (int16_t couplet = 0; couplet < 16; ++couplet) {
    std::string ligne;
    bool texte = false;
    for (int32_t m = first; m < end && m < (*score)->measureCount; ++m) {
      char brut[2048] = {};
      GetTextBlockPlain(staff, BlocTexteParoles, static_cast<int16_t>(m), couplet, brut, nullptr);
      // The syllables, each with the separator that ends it.
      std::vector<std::string> syllabes;
      std::string s;
      for (const char* p = brut; *p != 0; ++p) {
        const char c = *p;
        if (static_cast<unsigned char>(c) < 32) continue;
        if (c == ' ' && s.empty()) continue;
        // A blank would end the syllable, so "^" in the text becomes "~", ABC's sign for a blank
        // inside one syllable.
        s += c == '^' ? '~' : c;
        // The separator stays with its syllable, since ABC reads the hyphen and underscore as part
        // of the alignment: "A-men" gives "A-" and "men ".
        if (c == ' ' || c == '-' || c == '_') {
          syllabes.push_back(s);
          s.clear();
        }
      }
      if (!s.empty()) syllabes.push_back(s + " ");
      if (!syllabes.empty()) texte = true;
      const int32_t n = NotesMesure(score, staff, m);
      // Exactly one entry per note keeps later measures aligned. Three notes with "A-men" give
      // "A-men * "; syllables beyond the number of notes are not written.
      for (int32_t k = 0; k < n; ++k) ligne += k < static_cast<int32_t>(syllabes.size()) ? syllabes[static_cast<size_t>(k)] : "* ";
    }
    if (!texte) break;
    while (!ligne.empty() && ligne.back() == ' ') ligne.pop_back();
    // The line is built in UTF-8 and converted only when complete. If the conversion answers null,
    // the line stays as it is.
    if (!utf8) {
      int32_t n = 0;
      char* c = UTF8BytesToWindowsLatin1(ligne.c_str(), 0, static_cast<int32_t>(ligne.size()), &n);
      if (c != nullptr) {
        ligne.assign(c, static_cast<size_t>(std::max(n, 0)));
        ReleaseConvertedString(c);
      }
    }
    out.FinLigne();
    out.Ecrit("w:" + ligne + kFinLigne);
  }
}

// The decoration letters of the event's marks.
std::string Decorations(PorteeHandle staff, int32_t i) {
  // Each known mark type becomes one ABC decoration character, in list order; other types write
  // nothing.
  ObjetPortee* o = GetObjetSymbole(staff, i);
  if (o == nullptr || o->marques == nullptr) return "";
  std::string r;
  const int32_t n = NbMarques(o->marques);
  for (int32_t k = 0; k < n; ++k) {
    const MarqueRecord* m = GetMarqueListe(o->marques, k);
    if (m == nullptr) continue;
    switch (m->Type) {
      case 29: case 30: r += '~'; break;
      case 36: r += 'P'; break;
      case 44: case 105: r += 'v'; break;
      case 45: case 46: r += 'R'; break;
      case 49: r += 'H'; break;
      case 50: r += 'I'; break;
      case 55: case 56: r += 'u'; break;
      case 59: r += 'M'; break;
      case 60: r += '.'; break;
      default: break;
    }
  }
  return r;
}

// The grace notes before the event, "{...}", spelt as the staff shows them; "" when none.
std::string Graces(PorteeHandle staff, int32_t i, int32_t debut, Memoire* mem) {
  const EvenementRecord& e = Evts(staff)[i];
  ObjetPortee* o = GetObjetSymbole(staff, i);
  if (o == nullptr || o->libre || o->appogiaturesCachees) return "";
  std::string r;
  const Appogiature* graces = AppogiaturesLues(o);
  for (int k = 0; k < kAppogiaturesObjet; ++k) {
    const Appogiature& a = graces[k];
    // The first unused slot ends the list. Grace notes that follow the main note are passed over.
    if (!a.used) break;
    if (a.IsAfter) continue;
    // The grace note is a copy of its main note with the pitch moved by the offset and its own
    // accidental, so NomNote can spell it like any other. It shares the measure's accidental
    // memory, so it must be spelt before the main note.
    EvenementRecord g = e;
    g.pitch = static_cast<int8_t>(std::clamp(e.pitch + a.PitchOffset, 0, 127));
    g.notation = static_cast<int8_t>(a.Accidental);
    r += NomNote(staff, g, -1, debut, mem);
  }
  return r.empty() ? r : "{" + r + "}";
}

// The tuplet prefix: "(p:q:r" for the r pieces that follow with the same tuplet.
std::string PrefixeNolet(uint8_t octet, int32_t r) {
  // The low half of the byte is the number of notes, the high half the number whose time they
  // fill: 0x23 is three in the time of two. With r = 3 that is the short form "(3"; with r = 6 it
  // must be "(3:2:6".
  const int32_t p = octet & 15, q = octet >> 4;
  const bool usuel = (octet == 0x23 || octet == 0x26 || octet == 0x32 || octet == 0x34 || octet == 0x38) && r == p;
  if (usuel) return "(" + std::to_string(p);
  return "(" + std::to_string(p) + ":" + std::to_string(q) + ":" + std::to_string(r);
}

// Both halves must be above zero, and 17 (one in the time of one) changes nothing, so it is no
// tuplet.
bool EstNolet(uint8_t octet) { return octet >= 16 && octet != 17 && (octet & 15) > 0 && (octet >> 4) > 0; }

// Cuts the events into pieces, sorts them by start, then walks through them: first any tempo field
// and the bar lines up to the piece's measure, then one token per piece. The last boundary and the
// remaining lyrics follow. The staff must have events.
void EcritPorteeAbc(Sortie& out, DocumentPartition* doc, PorteeHandle staff, int32_t voix) {
  PartitionHandle score = doc->currentScore;
  out.Champ('V', std::to_string(voix + 1), "");
  char ligne[600];
  std::snprintf(ligne, sizeof ligne, "!STAVE %d '%.255s' @", static_cast<int>((*staff)->kind), (*staff)->name);
  out.Commentaire(ligne);
  const int16_t ins = (*staff)->instrumentIndex;
  if (ins >= 0 && ins < (*score)->instrumentCount && (*score)->instruments != nullptr) {
    const InstrumentRecord& r = (*score)->instruments[ins];
    std::snprintf(ligne, sizeof ligne, "!INSTR '%.79s' %d %d @", r.nom, static_cast<int>(r.canal), static_cast<int>(r.numero));
    out.Commentaire(ligne);
  }
  // The pieces of every event, by start time.
  std::vector<Piece> pieces;
  const int32_t n = (*staff)->eventCount;
  for (int32_t i = 0; i < n; ++i) {
    const EvenementRecord e = Evts(staff)[i];
    const int32_t debut = GetDebutEvenement(staff, i);
    // A whole-measure rest is written from its start to the end of its measure, whatever duration
    // the event itself holds.
    if (e.pitch == HauteurSilenceMesure) {
      const int32_t m = std::max(GetMesureAtTemps(score, debut), 0);
      const int32_t d = GetTempsDebutMesure(score, m) + GetDureeMesure(score, m) - debut;
      if (d > 0) pieces.push_back(Piece{debut, i, d, false});
      continue;
    }
    if (e.pitch < HauteurSilenceMesure || e.duration <= 0) continue;
    // The handle with the tied parts belongs to this loop, which disposes of it after use. Without
    // any parts the event is written in one piece.
    Handle h = DecoupeNoteEnLiees(staff, i);
    const int32_t np = h != nullptr ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0;
    BlocLiaison b{};
    const bool tenue = e.pitch >= 0 && GetDonneesLiaison(staff, i, &b) && b.typeLien == 2;
    if (np <= 0) {
      pieces.push_back(Piece{debut, i, e.duration, tenue});
    } else {
      int32_t t = debut;
      for (int32_t k = 0; k < np; ++k) {
        const int32_t d = reinterpret_cast<EvenementRecord*>(*h)[k].duration;
        // Every part but the last is tied to the next; the last only if the note itself is tied
        // onward.
        pieces.push_back(Piece{t, i, d, k + 1 < np || tenue});
        t += d;
      }
    }
    if (h != nullptr) IxelDisposeHandle(h);
  }
  // Brings notes that start together next to each other, which is how the loop below recognises a
  // chord. The stable sort keeps their event order.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.debut < b.debut; });
  const std::vector<ActionMesure> actions = Actions(score);
  EtatPortee etat;
  // Starting at -1 makes the first piece write the boundary of measure 0, and of every empty
  // measure before its own.
  int32_t mesure = -1;
  bool enAccord = false;
  int32_t marqueParoles = 0;
  std::vector<std::string> colonnesAccords;
  int32_t colonneAccord = 0;
  bool etatLigne = false;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    const EvenementRecord& e = Evts(staff)[p.evenement];
    const int32_t tempo = static_cast<int32_t>(std::lround(GetTempoAtTemps(score, p.debut)));
    // A tempo change that holds past this tied part (a fermata slows its note alone).
    const bool tient = k + 1 >= pieces.size() ||
                       static_cast<int32_t>(std::lround(GetTempoAtTemps(score, p.debut + p.duree))) == tempo;
    // A field line breaks the music line, so it may not fall between the brackets of a chord.
    if (!enAccord && etat.tempo >= 0 && tempo != etat.tempo && tempo > 0 && tient) {
      out.Champ('Q', "1/4=" + std::to_string(tempo), "Tempo");
      etat.tempo = tempo;
    }
    if (!enAccord && etat.tempo < 0) etat.tempo = tempo;
    const int32_t m = std::max(GetMesureAtTemps(score, p.debut), 0);
    if (!enAccord && m != mesure) {
      // The measure's chord symbols, one column for each note or chord that starts in it.
      colonnesAccords.clear();
      colonneAccord = 0;
      if (m <= 32767) {
        TextStyleRecord style{};
        const char* t = GetTextBlockData(staff, BlocTexteAccords, static_cast<int16_t>(m), 0, &style);
        std::string mot;
        for (const char* c = t != nullptr ? t : ""; ; ++c) {
          if (*c == ' ' || *c == 0) {
            // A lone "_" keeps its column empty: "C _ G7" gives the second note no symbol. The
            // loop also handles the closing zero, so the last word is stored too.
            if (!mot.empty()) colonnesAccords.push_back(mot == "_" ? std::string() : mot);
            mot.clear();
            if (*c == 0) break;
          } else if (*c != '"' && static_cast<unsigned char>(*c) >= 32) {
            mot += *c;
          }
        }
      }
      // Steps through every measure since the last piece, so measures where nothing starts still
      // get their bar lines and fields.
      for (int32_t a = mesure + 1; a <= m; ++a) {
        // Every four measures a sung staff's line ends with its lyrics.
        if ((*staff)->lyricsFlag && a > 0 && a - marqueParoles >= 4) {
          out.Ecrit("|");
          EcritParoles(out, doc, staff, marqueParoles, a);
          marqueParoles = a;
          etatLigne = true;
        }
        EcritBarreAbc(out, score, staff, static_cast<int16_t>(a), etat, actions, etatLigne);
        etatLigne = false;
      }
      mesure = m;
    }
    const bool suiteAccord = k + 1 < pieces.size() && pieces[k + 1].debut == p.debut;
    std::string jeton;
    PorteeHandle autre = nullptr;
    BlocLiaison b{};
    // Link type 0 is a slur. It opens at the note's first piece only, not again at its tied parts.
    if (e.pitch >= 0 && GetDonneesLiaison(staff, p.evenement, &b) && b.typeLien == 0 && p.debut == GetDebutEvenement(staff, p.evenement))
      jeton += "(";
    // The tuplet prefix, for the run of pieces of the same tuplet.
    if (!enAccord) {
      if (EstNolet(e.ratio)) {
        if (etat.noletRestant <= 0) {
          int32_t r = 0;
          // Counts start times, not notes: all but the last note of a chord are skipped. The run
          // ends at another ratio or at 15.
          for (size_t j = k; j < pieces.size() && r < 15; ++j) {
            if (!EstNolet(Evts(staff)[pieces[j].evenement].ratio) || Evts(staff)[pieces[j].evenement].ratio != e.ratio) break;
            if (j + 1 < pieces.size() && pieces[j + 1].debut == pieces[j].debut) continue;
            ++r;
          }
          jeton += PrefixeNolet(e.ratio, std::max(r, 1));
          etat.noletRestant = std::max(r, 1);
        }
        --etat.noletRestant;
      } else {
        etat.noletRestant = 0;
      }
    }
    // The chord symbol, then the decorations, stand before a chord or its single note.
    if (!enAccord && e.pitch >= 0 && p.debut == GetDebutEvenement(staff, p.evenement)) {
      const size_t c = static_cast<size_t>(colonneAccord++);
      if (c < colonnesAccords.size() && !colonnesAccords[c].empty()) jeton += "\"" + colonnesAccords[c] + "\"";
      jeton += Decorations(staff, p.evenement);
      // A chord's grace notes, whichever of its notes holds them.
      for (size_t j = k; j < pieces.size() && pieces[j].debut == p.debut; ++j)
        if (GetDebutEvenement(staff, pieces[j].evenement) == p.debut) jeton += Graces(staff, pieces[j].evenement, p.debut, &etat.memoire);
    }
    if (suiteAccord && !enAccord) {
      // The bracket comes after the symbol, decorations and grace notes, which belong to the chord
      // as a whole.
      jeton = jeton + "[";
      enAccord = true;
    }
    jeton += NomNote(staff, e, p.evenement, p.debut, &etat.memoire);
    int64_t duree = p.duree;
    // ABC wants the written length, which the prefix then shortens: a triplet eighth lasts 13440
    // ticks, and 13440 * 3 / 2 = 20160 is again one plain eighth.
    if (EstNolet(e.ratio)) duree = duree * (e.ratio & 15) / std::max(e.ratio >> 4, 1);
    jeton += DureeAbc(static_cast<int32_t>(duree), out.unite);
    if (p.lieeSuivante) jeton += "-";
    const int32_t fin = GetLiaisonFin(staff, p.evenement, &autre, JeuLiaisons);
    // Nothing closes while the next piece belongs to the same event. The slur's start, possibly on
    // another staff, is looked up because only link type 0 takes a ")"; the branch below does the
    // same for the very last piece, which has no successor to test.
    if (fin != 0 && e.pitch >= 0 && k + 1 < pieces.size() && pieces[k + 1].evenement != p.evenement) {
      const int32_t debutLien = ChercheLiaisonDebut(autre != nullptr ? autre : staff, fin, nullptr, JeuLiaisons);
      BlocLiaison lb{};
      if (debutLien >= 0 && GetDonneesLiaison(autre != nullptr ? autre : staff, debutLien, &lb) && lb.typeLien == 0) jeton += ")";
    } else if (fin != 0 && e.pitch >= 0 && k + 1 >= pieces.size()) {
      const int32_t debutLien = ChercheLiaisonDebut(autre != nullptr ? autre : staff, fin, nullptr, JeuLiaisons);
      BlocLiaison lb{};
      if (debutLien >= 0 && GetDonneesLiaison(autre != nullptr ? autre : staff, debutLien, &lb) && lb.typeLien == 0) jeton += ")";
    }
    if (enAccord && !suiteAccord) {
      jeton += "]";
      enAccord = false;
    }
    out.Ecrit(jeton);
    // Notes written without a blank between them are beamed together in ABC.
    if (!enAccord && !(e.flags & EvtLigature)) out.Ecrit(" ");
  }
  if (enAccord) out.Ecrit("]");
  // The boundary after the last piece: "|]" only where the score has a final bar.
  if (mesure >= 0) EcritBarreAbc(out, score, staff, static_cast<int16_t>(mesure + 1), etat, actions, false);
  out.FinLigne();
  // Writes the measures since the last lyrics line; with no pieces at all the range is empty and
  // nothing comes out.
  EcritParoles(out, doc, staff, marqueParoles, mesure + 1);
}

// The tune header: the unit reset, then the X, T, C, N and Q field lines.
void EcritEnteteAbc(Sortie& out, DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  const bool utf8 = ReglagesGeneraux().IsABCEncodedUTF8 != 0;
  out.unite = 0;
  auto texte = [&](int k) {
    std::string s = abcexport::Texte(doc->fichier.titles[k].text);
    if (!utf8 && !s.empty()) {
      int32_t n = 0;
      char* c = UTF8BytesToWindowsLatin1(s.c_str(), 0, static_cast<int32_t>(s.size()), &n);
      if (c != nullptr) {
        // A converted header text is cut at 1023 bytes.
        s.assign(c, static_cast<size_t>(std::clamp(n, 0, 1023)));
        ReleaseConvertedString(c);
      }
    }
    return s;
  };
  out.Champ('X', "1", "Music");
  out.Champ('T', texte(0), "Tune name");
  out.Champ('C', texte(1), "Tune composer");
  out.Champ('N', texte(2), "Tune infos");
  // At least 1, so the field never shows a tempo of zero. The key line is not written here: it
  // comes with measure 0 of each voice.
  out.Champ('Q', "1/4=" + std::to_string(std::max<int>((*score)->tempo, 1)), "Tempo");
}

}  // namespace
}  // namespace abcexport

std::string DureeAbc(int32_t ticks, int32_t unit) {
  if (unit <= 0 || ticks == unit) return "";
  if (ticks <= 0) return "";
  // Whole multiples first: against a unit of 20160, 40320 ticks give "2".
  if (ticks % unit == 0) return std::to_string(ticks / unit);
  // Then the smallest power of two that makes the fraction exact: 30240 ticks give "3/2", 10080
  // give "/", 5040 give "//" and 2520 give "/8". The 64-bit product cannot overflow here.
  for (int64_t d = 2; d < unit && d <= (int64_t{1} << 20); d *= 2) {
    if ((static_cast<int64_t>(ticks) * d) % unit != 0) continue;
    const int64_t n = static_cast<int64_t>(ticks) * d / unit;
    if (n > 1) return std::to_string(n) + "/" + std::to_string(d);
    if (d == 2) return "/";
    if (d == 4) return "//";
    return "/" + std::to_string(d);
  }
  // Lengths that no power of two divides exactly are reduced instead: 13440 against 20160 share
  // 6720 and give "2/3".
  const int32_t g = std::gcd(ticks, unit);
  return std::to_string(ticks / g) + "/" + std::to_string(unit / g);
}

// Collects the opening lines, the header and one voice per staff in a Sortie, then writes it to
// the current stream. False without a score, when the write fails or when the stream reports an
// error.
bool ExporteAbc(DocumentPartition* doc) {
  using abcexport::Sortie;
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const bool utf8 = ReglagesGeneraux().IsABCEncodedUTF8 != 0;
  Sortie out;
  out.Ecrit(std::string("     %%TESSARO") + abcexport::kFinLigne);
  if (utf8) out.Ecrit(std::string("     %%abc-charset utf-8") + abcexport::kFinLigne);
  out.Commentaire("Written by Tessaro");
  out.Commentaire("A tune of one voice per staff");
  abcexport::EcritEnteteAbc(out, doc);
  int32_t voix = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // Skipped staves use up no voice number, so the voices are numbered from 1 without gaps.
    if (s == nullptr || (*s)->events == nullptr || (*s)->eventCount == 0 || (*s)->kind == 4) continue;
    abcexport::EcritPorteeAbc(out, doc, s, voix++);
  }
  out.FinLigne();
  out.Ecrit(std::string("     %End of file") + abcexport::kFinLigne);
  out.Ecrit(abcexport::kFinLigne);
  return WriteBlock(out.texte.data(), static_cast<int32_t>(out.texte.size())) && !GetErreurFlux();
}

namespace abcexport {
namespace {

// Stays across resets: the writer installed before this one, chained once at start-up.
int32_t (*gAutreEcrivain)(DocumentPartition*, int32_t) = nullptr;

// Takes kind 9 and passes every other kind to the writer installed before; -1 when there is none.
int32_t EcritFluxAbc(DocumentPartition* doc, int32_t kind) {
  if (kind == 9) return ExporteAbc(doc) ? 1 : 0;
  return gAutreEcrivain != nullptr ? gAutreEcrivain(doc, kind) : -1;
}

}  // namespace
}  // namespace abcexport

void InstalleEcrivainAbc() {
  const TableHooks table = TableRappelsSauvegarde();
  const RappelsSauvegarde* current = static_cast<const RappelsSauvegarde*>(table.courante);
  // A second installation must stop here: it would otherwise store this writer as its own
  // predecessor, and any other kind would call itself without end.
  if (current->ecritFlux == abcexport::EcritFluxAbc) return;
  abcexport::gAutreEcrivain = current->ecritFlux;
  // Starting from a copy of the current table leaves its other hooks in place.
  RappelsSauvegarde r = *current;
  r.ecritFlux = abcexport::EcritFluxAbc;
  InstalleRappelsSauvegarde(r);
}
