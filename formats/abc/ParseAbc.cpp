// The ABC music parser: one part's text into notes, rests, chords, ties, slurs, bar lines,
// endings, key, meter, unit and tempo changes, voices and lyrics; and the key, meter and
// tempo text readers.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/editing/LignesParoles.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/EngineUtils.h"
#include "engine/stafftypes/StaffTypes.h"
#include "formats/abc/FichiersAbc.h"
#include "formats/abc/LectureAbcInterne.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/core/StateResets.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/devices/CartesMidi.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/HauteursSymboles.h"
#include "engine/editing/Metrique.h"
#include "engine/files/ModeRecherche.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"

namespace abc {
namespace {

// Reads the text of a tune's part one character at a time and writes notes, rests, bars and lyrics
// to the staves. LitPartieAbc finds the part, DebutePartie prepares the state, LitCaractere
// handles each sign and TerminePartie flushes what is left. A note stays pending in EtatParse
// until ValideNoteAbc commits it, because octave marks, lengths and ties are written after it;
// closed chords wait likewise for VideAccord. The time of the current voice moves on by what is
// inserted, and BarreAbc fits the measure to it. The key, meter and tempo readers at the end serve
// both the fields here and the importer.
bool gAvertiDuree = false;
// While this is false, texts are still 8-bit and have to pass through VersUtf8 before they reach
// the score.
bool gUtf8 = false;

void ResetParse() {
  gAvertiDuree = false;
  gUtf8 = false;
}
[[maybe_unused]] const bool kResetParse = RegisterStateReset(StateLayer::kUpper, ResetParse);

// These bound the unit and the written lengths. Tuplets and broken rhythm may go below the
// minimum, where the lower bound is 1.
constexpr int32_t kDureeMin = 2520;
constexpr int32_t kDureeMax = 8064000;

// The values index the ten-slot decoration arrays of EtatParse and NoteFinie, so an added one
// needs longer arrays there.
enum Decoration { kTrille, kPoint, kMordant, kArchet, kTire, kRoulade, kPointOrgue, kI, kP, kJ };

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

// Null when there is no score or the index is out of range, which the callers test before they
// touch the staff.
PorteeHandle Portee(DocumentPartition* doc, const EtatParse& e) {
  PartitionHandle s = Score(doc);
  if (s == nullptr || e.portee < 0 || e.portee >= (*s)->staffCount) return nullptr;
  return (*s)->staves[e.portee];
}

// Taken afresh at each use instead of being kept, as the event list may move when something is
// inserted.
EvenementRecord* Evts(PorteeHandle staff) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }
int32_t NbEvts(PorteeHandle staff) { return (*staff)->events != nullptr ? (*staff)->eventCount : 0; }

std::string VersUtf8(const std::string& s) {
  if (gUtf8 || s.empty()) return s;
  int32_t n = 0;
  char* c = WindowsLatin1ToUTF8(s.c_str(), 0, static_cast<int32_t>(s.size()), &n);
  if (c == nullptr) return s;
  std::string r(c, static_cast<size_t>(std::max(n, 0)));
  ReleaseConvertedString(c);
  return r;
}

// Sets the accidental memory to the key at the current time: 1 sharp, 3 flat, 2 nothing. The index
// is the degree, C = 0 to B = 6. BarreAbc calls this at each bar, which is what ends the written
// accidentals.
void ChargeMemoire(DocumentPartition* doc, EtatParse& e) {
  PorteeHandle staff = Portee(doc, e);
  if (staff == nullptr) return;
  ArmureRecord k{};
  GetArmureAtTemps(staff, e.temps, &k);
  for (int i = 0; i < 7; ++i) e.memoire[i] = k.degres[i] == 1 ? 1 : k.degres[i] == 3 ? 3 : 2;
}

// Prepares the next note with the beam flag on; CoupeLigature takes it off when a blank or a bar
// follows. Ties, slurs and decorations are left alone, as they may already be meant for that next
// note.
void ResetNote(EtatParse& e, int32_t duree) {
  InitSymbole(&e.note, 60, duree);
  e.note.velocity = 64;
  e.note.notation = 2;
  e.note.playedLength = 100.0f;
  e.note.flags = EvtLigature;
  e.hauteur = 60;
  e.silence = false;
  e.enAttente = false;
}

// A rest of the duration on the staff at the time.
void InsereSilence(PorteeHandle staff, int32_t time, int32_t duree) {
  if (duree <= 0) return;
  EvenementRecord r;
  InitSymbole(&r, HauteurSilence, duree);
  InsereSymboleAuTemps(staff, &r, time, false, true, 0);
}

// Works from the stem direction, so the stem must be set before. pas counts the marks already
// stacked, and each one moves the next by 6: with the stem up, a dot gets 0 and a mordant after it
// -6; with the stem down the sign is reversed.
void AjouteDecorations(PorteeHandle staff, int32_t i, const EtatParse& e, bool plainChant) {
  const bool bas = (Evts(staff)[i].flags & EvtHampeBas) != 0;
  int32_t pas = 0;
  auto offset = [&]() { return static_cast<int8_t>(bas ? 6 * pas : -6 * pas); };
  const uint8_t cote = bas ? 0 : 64;
  if (e.decorations[kTrille]) {
    AjouteMarqueEvenement(staff, i, 30, 0, 0, 0, false);
    ++pas;
  }
  if (e.decorations[kPoint]) {
    AjouteMarqueEvenement(staff, i, 60, 0, offset(), cote, false);
    ++pas;
  }
  if (e.decorations[kMordant]) {
    AjouteMarqueEvenement(staff, i, 59, 0, offset(), cote, false);
    ++pas;
  }
  if (e.decorations[kArchet]) {
    AjouteMarqueEvenement(staff, i, bas ? 56 : 55, 0, offset(), 0, false);
    ++pas;
  }
  if (e.decorations[kTire] && !plainChant) {
    AjouteMarqueEvenement(staff, i, 44, 0, offset(), cote, false);
    ++pas;
  }
  if (e.decorations[kRoulade]) AjouteMarqueEvenement(staff, i, bas ? 45 : 46, 0, offset(), cote, false);
  if (e.decorations[kPointOrgue]) AjouteMarqueEvenement(staff, i, 49, 0, 0, 128, false);
  if (e.decorations[kI]) AjouteMarqueEvenement(staff, i, 50, 0, 0, 192, false);
  if (e.decorations[kP]) AjouteMarqueEvenement(staff, i, 36, 0, 0, 64, false);
}

void Lie(PorteeHandle staff, int32_t a, int32_t b, bool tenue) {
  // A negative index is a note that was not found. Equal indexes come from a slur opened and
  // closed on the same note, and nothing is linked.
  if (a < 0 || b < 0 || a == b) return;
  if (!RelieSymboles(staff, a, staff, b, JeuLiaisons)) return;
  SetLiaisonCouleeDefaut(staff, a, JeuLiaisons);
  BlocLiaison bloc{};
  if (GetDonneesLiaison(staff, a, &bloc)) {
    // One link serves both cases: type 2 marks a tie, 0 a slur.
    bloc.typeLien = tenue ? 2 : 0;
    SetDonneesLiaison(staff, a, &bloc);
  }
}

// The note's tuplet: one note counted off, its duration scaled.
int64_t AppliqueNolet(EtatParse& e, int64_t duree, EvenementRecord* ev) {
  // Outside a tuplet the ratio is 17, that is 0x11, one for one.
  if (e.noletRestant <= 0) {
    ev->ratio = 17;
    return duree;
  }
  --e.noletRestant;
  if (duree < 1) {
    // Shown once for an import. The flag also makes LibereDataPartie return false at the end.
    if (!gAvertiDuree) Avertissement(nullptr, 0, "Wrong ABC file : Illegal note duration. This can occurs many time in the file.");
    gAvertiDuree = true;
    duree = 40320;
  }
  // The byte holds p in its low four bits and q in its high ones. A 3:2 triplet is 0x23, so 20160
  // becomes 20160 * 2 / 3 = 13440.
  const int32_t p = e.octetNolet & 15, q = e.octetNolet >> 4;
  duree = duree * q / std::max(p, 1);
  // The ratio is stored before the byte goes back to 17, so the last note of the tuplet still
  // carries it.
  ev->ratio = e.octetNolet;
  if (e.noletRestant == 0) e.octetNolet = 17;
  return duree;
}

// The stem of the note just inserted: that of the note before when beamed to it or in its
// chord, else from the note's place against the middle line; a rest beamed to it follows.
void PoseSensHampe(PorteeHandle staff, int32_t i) {
  EvenementRecord* ev = Evts(staff);
  bool bas;
  // The stem is copied only from a note; a rest before this one has a negative pitch and is
  // handled in the other branch.
  const bool suit = i > 0 && ev[i - 1].pitch >= 0 && (ev[i - 1].flags & (EvtLigature | EvtChaine)) != 0;
  if (suit) {
    bas = (ev[i - 1].flags & EvtHampeBas) != 0;
  } else {
    // A position of -4 or less turns the stem down: -6 gives 2, so down, and -2 gives -2, so up.
    bas = -4 - GetPositionVerticaleSymbole(staff, i) >= 0;
    ev = Evts(staff);
    if (i > 0 && ev[i - 1].pitch < 0 && (ev[i - 1].flags & EvtLigature))
      ev[i - 1].flags = static_cast<uint8_t>(bas ? ev[i - 1].flags | EvtHampeBas : ev[i - 1].flags & ~EvtHampeBas);
  }
  ev[i].flags = static_cast<uint8_t>(bas ? ev[i].flags | EvtHampeBas : ev[i].flags & ~EvtHampeBas);
}

// The notes of a chord share one stem: that of the note before when the chord is beamed to
// it, else from its highest and lowest notes against the middle line.
void UnifieHampeAccord(PorteeHandle staff, int32_t debut, const std::vector<NoteFinie>& notes) {
  int32_t premier = INT32_MAX, haut = -1, bas = -1;
  for (const NoteFinie& nf : notes) {
    if (nf.silence) continue;
    // The notes are looked up again by start and pitch, because the indexes given at insertion
    // shift as the other notes of the chord go in.
    const int32_t j = ChercheEvenementDepuisFin(staff, debut, nf.ev.pitch);
    if (j < 0) continue;
    premier = std::min(premier, j);
    if (haut < 0 || Evts(staff)[j].pitch > Evts(staff)[haut].pitch) haut = j;
    if (bas < 0 || Evts(staff)[j].pitch < Evts(staff)[bas].pitch) bas = j;
  }
  if (haut < 0) return;
  const EvenementRecord* ev = Evts(staff);
  bool versBas;
  // The start is compared so that a note of this same chord is not taken for the one before it.
  if (premier > 0 && ev[premier - 1].pitch >= 0 && (ev[premier - 1].flags & EvtLigature) &&
      GetDebutEvenement(staff, premier - 1) < debut) {
    versBas = (ev[premier - 1].flags & EvtHampeBas) != 0;
  } else {
    // The two distances are added, so the note further from the middle line decides: positions -8
    // and -2 give 4 + (-2) = 2, stem down.
    versBas = (-4 - GetPositionVerticaleSymbole(staff, haut)) + (-4 - GetPositionVerticaleSymbole(staff, bas)) >= 0;
  }
  for (const NoteFinie& nf : notes) {
    if (nf.silence) continue;
    const int32_t j = ChercheEvenementDepuisFin(staff, debut, nf.ev.pitch);
    if (j < 0) continue;
    EvenementRecord& e = Evts(staff)[j];
    e.flags = static_cast<uint8_t>(versBas ? e.flags | EvtHampeBas : e.flags & ~EvtHampeBas);
  }
}

// Inserts a ready note at the time: its slurs, marks and ties applied.
void InsereNote(DocumentPartition* doc, MorceauAbc* t, NoteFinie& nf, int32_t debut, bool seule) {
  EtatParse& e = t->etat;
  PorteeHandle staff = Portee(doc, e);
  if (staff == nullptr) return;
  const bool batterie = (*staff)->kind == TypePorteeBatterie;
  // A drum staff takes no rest, but the caller still moves the time on, so the gap is kept.
  if (nf.silence && batterie) return;
  // A rest or a note of 40320 or more carries no beam, and the event before it must not reach
  // towards it either. The filler rest of a measure is passed over.
  if (nf.silence || nf.ev.duration >= 40320) {
    nf.ev.flags &= static_cast<uint8_t>(~EvtLigature);
    const int32_t n = NbEvts(staff);
    if (n > 0 && Evts(staff)[n - 1].pitch != HauteurSilenceMesure) Evts(staff)[n - 1].flags &= static_cast<uint8_t>(~EvtLigature);
  }
  // With a tied C at 0 and a D at 20160, the tie survives the D, but the next onset finds 0 <
  // 20160 and drops it, so a later C is not tied to the first.
  if (debut > e.dernierDebut) {
    // A tie waits for the next note or chord alone: the ties that the onset before this one
    // did not continue end untied.
    for (int32_t& tenue : e.tenues)
      if (tenue >= 0 && tenue < e.dernierDebut) tenue = -1;
    e.dernierDebut = debut;
  }
  const int32_t i = InsereSymboleAuTemps(staff, &nf.ev, debut, false, true, 0);
  if (i < 0 || nf.silence) return;
  if (!t->plainChant) PoseSensHampe(staff, i);
  const int32_t p = nf.ev.pitch;
  // seule is true for a single note and for the first note of a chord, so each onset fills one
  // column. The quoted text is used up here and does not reach the next note.
  if (seule && e.colonnesAccords.size() < 256) {
    // The note's column of the chord-symbol line: its name holds no blank or underscore.
    std::string nom = e.texteGuillemets;
    // PoseLigneAccords separates the columns by blanks and writes an empty one as "_", so neither
    // may occur inside a name.
    std::replace(nom.begin(), nom.end(), ' ', '.');
    std::replace(nom.begin(), nom.end(), '_', '.');
    e.colonnesAccords.push_back(nom);
    e.texteGuillemets.clear();
  }
  // Slurs: their starts wait for their ends by time and pitch.
  if (nf.debutCoulee) e.coulees.emplace_back(debut, p);
  if (nf.finCoulee && !e.coulees.empty()) {
    // The slur opened last closes first, which lets slurs nest.
    const auto [t0, p0] = e.coulees.back();
    e.coulees.pop_back();
    Lie(staff, ChercheEvenementDepuisFin(staff, t0, p0), ChercheEvenementDepuisFin(staff, debut, p), false);
    // In plain chant the closing note opens the next slur at once, so a run of closing signs links
    // its notes one to the next.
    if (t->plainChant) e.coulees.emplace_back(debut, p);
  }
  const int32_t j = ChercheEvenementDepuisFin(staff, debut, p);
  if (j >= 0) {
    // AjouteDecorations reads the decorations from a parse state, while those of this note are in
    // nf, so a copy of the state carries them.
    EtatParse copie = e;
    std::copy(std::begin(nf.decorations), std::end(nf.decorations), std::begin(copie.decorations));
    AjouteDecorations(staff, j, copie, t->plainChant);
  }
  if (j >= 0)
    for (int32_t g : nf.graces)
      AjouteAppogiature(staff, j, 0, static_cast<int8_t>(std::clamp(g, -127, 127)), 2, true, -1);
  // The end of a tie is handled before the start of a new one below, as a note in the middle of a
  // chain does both on the same slot.
  if (e.tenues[p] >= 0) {
    Lie(staff, ChercheEvenementDepuisFin(staff, e.tenues[p], p), ChercheEvenementDepuisFin(staff, debut, p), true);
    e.tenues[p] = -1;
  }
  if (nf.lie) e.tenues[p] = debut;
}

// Multiplies (divides) the pending duration, or that of every note of the closed chord,
// bounded.
void Echelle(EtatParse& e, int64_t num, int64_t den) {
  if (den <= 0) return;
  // The product is made in 64 bits and each step is bounded on its own. "C3/2" with a unit of
  // 20160 first becomes 60480, then 30240.
  auto borne = [&](int32_t d) { return static_cast<int32_t>(std::clamp<int64_t>(d * num / den, kDureeMin, kDureeMax)); };
  // After ']' the lengths belong to the whole chord, as long as no new note is pending.
  if (e.accordFerme && !e.enAttente) {
    for (NoteFinie& nf : e.accord) nf.ev.duration = borne(nf.ev.duration);
    return;
  }
  e.note.duration = borne(e.note.duration);
}

// The closed chord goes in: every note at the time, which moves on by the shortest.
void VideAccord(DocumentPartition* doc, MorceauAbc* t) {
  EtatParse& e = t->etat;
  if (!e.accordFerme) return;
  e.accordFerme = false;
  if (e.accord.empty()) return;
  int64_t plusCourt = INT64_MAX;
  // The tuplet counts the chord once.
  EvenementRecord modele = e.accord[0].ev;
  // The tuplet is applied once, to a model of kTicksNoire, and the result serves as a scale for
  // all the notes. In a 3:2 triplet it is two thirds of that value, so notes of 20160 become 13440
  // while only one note is counted off.
  int64_t echelle = AppliqueNolet(e, ::kTicksNoire, &modele);
  for (NoteFinie& nf : e.accord) {
    nf.ev.ratio = modele.ratio;
    nf.ev.duration = static_cast<int32_t>(std::clamp<int64_t>(nf.ev.duration * echelle / ::kTicksNoire, 1, kDureeMax));
    if (t->plainChant) nf.ev.duration = 20160;
    plusCourt = std::min<int64_t>(plusCourt, nf.ev.duration);
  }
  const int32_t debut = e.temps;
  // All the notes start at the same time; only the first takes the quoted text.
  for (size_t k = 0; k < e.accord.size(); ++k) InsereNote(doc, t, e.accord[k], debut, k == 0);
  PorteeHandle staff = Portee(doc, e);
  // The common stem needs all the notes in place, since it is found from the highest and the
  // lowest.
  if (staff != nullptr && !t->plainChant) UnifieHampeAccord(staff, debut, e.accord);
  e.accord.clear();
  // The cap at half the 32-bit range leaves room for the additions made on this time elsewhere.
  e.temps = static_cast<int32_t>(std::min<int64_t>(debut + plusCourt, INT32_MAX / 2));
}

// Commits the pending note: kept as a grace pitch, put in the open chord, or inserted with
// the time moved on.
void ValideNoteAbc(DocumentPartition* doc, MorceauAbc* t) {
  // Called before nearly anything that doesn't modify the note just read. With nothing pending it
  // returns early and keeps the slur start, decorations and graces gathered so far for the note to
  // come.
  EtatParse& e = t->etat;
  if (e.accordFerme) VideAccord(doc, t);
  if (!e.enAttente) return;
  // Octave marks move hauteur freely, so it is bounded only here, before it is stored in a byte.
  const int32_t pitch = std::clamp(e.hauteur, 0, 127);
  if (e.modeGrace) {
    // Inside braces a note gives only its pitch, and the time does not move. Rests and graces past
    // the sixteenth are left out.
    if (!e.silence && e.graces.size() < 16) e.graces.push_back(pitch);
    ResetNote(e, e.unite);
    return;
  }
  PorteeHandle staff = Portee(doc, e);
  NoteFinie nf{};
  nf.ev = e.note;
  nf.silence = e.silence;
  nf.lie = e.lie && !e.silence;
  nf.debutCoulee = e.debutCoulee;
  nf.finCoulee = e.finCoulee;
  std::copy(std::begin(e.decorations), std::end(e.decorations), std::begin(nf.decorations));
  nf.ev.pitch = e.silence ? HauteurSilence : static_cast<int8_t>(pitch);
  if (!e.silence)
    for (int32_t g : e.graces) nf.graces.push_back(g - pitch);
  // On a staff of kind 9, the one a chant clef sets, notes go in an octave lower. This comes after
  // the grace notes were taken as differences from the written pitch, so they follow.
  if (!e.silence && staff != nullptr && (*staff)->kind == 9) nf.ev.pitch = static_cast<int8_t>(std::max(pitch - 12, 0));
  if (e.dansAccord) {
    // In an open chord the note is only stored. Its time and tuplet are settled in VideAccord,
    // once the lengths after the chord are known.
    if (e.accord.size() < 64) e.accord.push_back(nf);
  } else {
    int64_t duree = AppliqueNolet(e, nf.ev.duration, &nf.ev);
    if (t->plainChant) duree = 20160;
    nf.ev.duration = static_cast<int32_t>(std::clamp<int64_t>(duree, 1, kDureeMax));
    InsereNote(doc, t, nf, e.temps, true);
    // The time moves by the length after the tuplet and the bounds, so it agrees with the inserted
    // note.
    e.temps = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(e.temps) + nf.ev.duration, INT32_MAX / 2));
  }
  e.debutCoulee = e.finCoulee = false;
  e.graces.clear();
  e.lie = false;
  std::fill(std::begin(e.decorations), std::end(e.decorations), false);
  int64_t suivante = e.unite;
  // The second half of a broken rhythm. With a unit of 20160, "A>B" makes A 30240 and leaves 1/2
  // here, so B starts from 10080, and its own length then multiplies that.
  if (e.pointeDen > 0) {
    suivante = suivante * e.pointeNum / e.pointeDen;
    e.pointeDen = 0;
  }
  ResetNote(e, static_cast<int32_t>(std::clamp<int64_t>(suivante, 1, kDureeMax)));
}

// A note of pitch 60 + offset, its accidental from the pending code or the measure's memory.
void DebuteNoteAbc(DocumentPartition* doc, MorceauAbc* t, int32_t offset) {
  // Starts a pending note; offset counts semitones from 60, before any accidental. The note before
  // is committed first, as its modifiers are now complete.
  EtatParse& e = t->etat;
  ValideNoteAbc(doc, t);
  // From the semitone in the octave to the degree of its letter, C = 0 to B = 6, the index of the
  // accidental memory.
  static const int8_t kDegre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  int32_t p = 60 + offset;
  const int degre = kDegre[((offset % 12) + 12) % 12];
  // The codes are 1 double flat, 2 flat, 3 natural, 4 sharp and 5 double sharp. Codes 2 to 4 are
  // remembered for the degree in every octave until the bar: after "^F", a plain F is 65 + 1 = 66.
  // With code 0 the memory decides.
  switch (e.codeAlteration) {
    case 0:
      if (e.memoire[degre] == 1) ++p;
      else if (e.memoire[degre] == 3) --p;
      e.note.notation = 2;
      break;
    case 1: p -= 2; break;
    case 2: --p; e.memoire[degre] = 3; e.note.notation = 3; break;
    case 3: e.memoire[degre] = 0; e.note.notation = 0; break;
    case 4: ++p; e.memoire[degre] = 1; e.note.notation = 1; break;
    case 5: p += 2; break;
    default: break;
  }
  e.hauteur = p;
  e.silence = false;
  e.enAttente = true;
  e.codeAlteration = 0;
  // New music means that the next lyric line is a first verse again.
  e.couplet = 0;
}

// The music is on the first voice's staff: only it sets the measures' bar lines.
bool PremiereVoix(const MorceauAbc* t) { return t->voix.empty() || t->voix[0].portee == t->etat.portee; }

// The current voice sets the meter from the time on: the first voice always, another voice
// where no other voice has reached yet.
bool PoseSignatures(const MorceauAbc* t, int32_t temps) {
  // The other voices are judged by the time stored when they were left.
  if (PremiereVoix(t)) return true;
  for (const VoixAbc& v : t->voix)
    if (v.portee != t->etat.portee && v.temps > temps) return false;
  return true;
}

// The chord symbols of the measure that starts at the measure start, on the staff's
// chord-symbol line (set up the first time).
void PoseLigneAccords(DocumentPartition* doc, MorceauAbc* t) {
  EtatParse& e = t->etat;
  std::vector<std::string> colonnes;
  // The swap empties the columns even when nothing is written below, so the next measure starts
  // from none.
  colonnes.swap(e.colonnesAccords);
  if (std::all_of(colonnes.begin(), colonnes.end(), [](const std::string& c) { return c.empty(); })) return;
  PartitionHandle score = Score(doc);
  PorteeHandle staff = Portee(doc, e);
  if (score == nullptr || staff == nullptr) return;
  std::string texte;
  // Notes without a symbol hold their place with an underscore: "Am", none, "G" becomes "Am _ G".
  for (size_t k = 0; k < colonnes.size(); ++k) {
    if (k > 0) texte += ' ';
    texte += colonnes[k].empty() ? std::string("_") : colonnes[k];
  }
  if (texte.size() > 509) return;
  if (GetSousRecordPortee(staff, BlocTexteAccords) == nullptr || !(*staff)->fichier.IsChord) {
    (*staff)->secondTextLine = 1;
    (*staff)->fichier.IsChord = 1;
    AjusteYLigneAccords(staff);
    AjusteHauteurPortee(staff);
  }
  // The measure is found from debutMesure, so this has to run before the bar moves it and before
  // another voice replaces it.
  const int32_t m = GetMesureAtTemps(score, e.debutMesure);
  if (m >= 0 && m <= 32767) InsertTextBlock(staff, static_cast<int16_t>(m), 0, BlocTexteAccords, VersUtf8(texte).c_str(), nullptr);
  e.texteAccordsPose = true;
}

// An action that stands at the end of the measure ending at the time.
void AjouteActionFin(PartitionHandle score, int32_t type, int32_t temps) {
  // The measure lookup counts a time as the tick after it.
  const int32_t bar = std::max(GetMesureAtTemps(score, std::max(temps - 2, 0)), 0);
  AjouteActionMesureType(score, type, bar, true, false);
}

// A later voice that goes on past the other voices gives the measures it starts its own meter.
void PoseSignatureVoix(PartitionHandle score, const MorceauAbc* t) {
  const EtatParse& e = t->etat;
  if (PremiereVoix(t) || e.signatureVoix.empty() || !PoseSignatures(t, e.debutMesure)) return;
  const int32_t m = GetMesureAtTemps(score, e.debutMesure);
  if (m < 0 || m > 32767) return;
  SignatureMesure voulue{}, actuelle{};
  LitSignatureAbc(e.signatureVoix.c_str(), &voulue);
  GetSignatureMesure(score, m, &actuelle);
  // A meter that is already in force is not set again, as setting it would also show it.
  if (voulue.ActualTimeSignatureNumerator == actuelle.ActualTimeSignatureNumerator &&
      voulue.ActualTimeSignatureDenominator == actuelle.ActualTimeSignatureDenominator)
    return;
  ChangeSignatureMesure(score, static_cast<int16_t>(m), &voulue, 1, true);
}

// A space or a bar line ends the beam of the note or chord before it: the pending one, else
// the one inserted last. The note still to come keeps its own.
void CoupeLigature(DocumentPartition* doc, MorceauAbc* t) {
  EtatParse& e = t->etat;
  // The pending note is not in the staff yet, so clearing its own flag is enough.
  if (e.enAttente) {
    e.note.flags &= static_cast<uint8_t>(~EvtLigature);
    return;
  }
  PorteeHandle staff = Portee(doc, e);
  int32_t i = staff == nullptr ? -1 : NbEvts(staff) - 1;
  // Past the filler rest that holds the rest of the measure.
  while (i >= 0 && GetDebutEvenement(staff, i) >= e.temps) --i;
  if (i < 0) return;
  const int32_t debut = GetDebutEvenement(staff, i);
  // Notes with the same start form a chord, and each of them has to lose its beam.
  for (; i >= 0 && GetDebutEvenement(staff, i) == debut; --i) Evts(staff)[i].flags &= static_cast<uint8_t>(~EvtLigature);
}

// Ends a measure. The types are 0 for a plain bar, 2 for "||", 3 for "[|", 4 for "|]", 5 for "::",
// 6 for "|:", 7 for ":|", 8 for ":|" with an ending number, and -n for ending n. The measure first
// takes the length of what was read; then the first voice adds the bar's action, and the next
// measure begins.
void BarreAbc(DocumentPartition* doc, MorceauAbc* t, int32_t type) {
  EtatParse& e = t->etat;
  // The beam is cut before the commit, since the cut works on the flags of the pending note.
  CoupeLigature(doc, t);
  ValideNoteAbc(doc, t);
  PartitionHandle score = Score(doc);
  PorteeHandle staff = Portee(doc, e);
  if (score == nullptr || staff == nullptr) return;
  // 0 when a bar sign follows another directly, as an ending number after its bar does. The
  // measure's length is then left alone.
  const int32_t d = e.temps - e.debutMesure;
  const int32_t m = std::max(GetMesureAtTemps(score, e.debutMesure), 0);
  if (d > 0 && GetDureeMesure(score, m) != d) {
    SignatureMesure sig{};
    GetSignatureMesure(score, m, &sig);
    int32_t den = std::max<int32_t>(sig.ActualTimeSignatureDenominator, 1);
    // When the length is no multiple of the meter's own beat, the first division that fits is
    // taken. Seven eighths in 4/4 are no whole number of quarters; 2 to 7 fail as well and 8 fits,
    // which gives 7/8. Three quarters fit at once and give 3/4.
    if (d % (kTicksRonde / den) != 0) {
      den = 0;
      for (int32_t k = 2; k <= 15; ++k)
        if (d % (kTicksRonde / k) == 0) {
          den = k;
          break;
        }
    }
    if (den > 0) {
      if (PoseSignatures(t, e.debutMesure)) {
        // A short bar (a pickup) shows the meter in force, not its own length; the next bar
        // goes back to the meter without showing it again.
        SignatureMesure courte{};
        ConstruitSignature(d / (kTicksRonde / den), den, &courte);
        courte.DisplayedTimeSignatureNumerator = sig.DisplayedTimeSignatureNumerator;
        courte.DisplayedTimeSignatureNumerator2 = sig.DisplayedTimeSignatureNumerator2;
        courte.DisplayedTimeSignatureDenominator = sig.DisplayedTimeSignatureDenominator;
        courte.IsAbbreviatedTimeSignature = sig.IsAbbreviatedTimeSignature;
        ChangeSignatureMesure(score, static_cast<int16_t>(m), &courte, EstSignatureAfficheeMesure(score, m), false);
        ChangeSignatureMesure(score, static_cast<int16_t>(m + 1), &sig, 0, true);
      }
    } else if (d < GetDureeMesure(score, m)) {
      // No division fits and the measure is too short, so a rest fills it: at its start for the
      // first bar of a part, where a pickup stands at the end, and after the notes elsewhere.
      const int32_t manque = GetDureeMesure(score, m) - d;
      InsereSilence(staff, e.nbMesures == 0 ? e.debutMesure : e.temps, manque);
      e.temps = e.debutMesure + GetDureeMesure(score, m);
    }
  }
  if (PremiereVoix(t) && type != 0) {
    // An ending stays open across plain bars. The next bar of another kind closes it, before its
    // own action is added.
    if (type > 0 && e.finalePendante) {
      AjouteActionFin(score, 10, e.temps);
      e.finalePendante = false;
    }
    switch (type) {
      case 2: AjouteActionMesureATemps(score, 6, e.temps, false); break;
      case 3: AjouteActionMesureATemps(score, 1, e.temps, false); break;
      case 4: AjouteActionFin(score, 2, e.temps); break;
      case 5:
        // The depth starts at 1 for each part, so a first ":|" without "|:" is accepted. It then
        // falls to 0, and a further ":|" with nothing opened adds no action. "::" closes one
        // repeat and opens the next.
        if (e.profondeurReprise > 0) {
          AjouteActionFin(score, 4, e.temps);
          --e.profondeurReprise;
        }
        ++e.profondeurReprise;
        AjouteActionMesureATemps(score, 3, e.temps, false);
        break;
      case 6:
        ++e.profondeurReprise;
        AjouteActionMesureATemps(score, 3, e.temps, false);
        break;
      case 7:
      case 8:
        if (e.profondeurReprise > 0) {
          AjouteActionFin(score, 4, e.temps);
          --e.profondeurReprise;
        }
        break;
      default:
        if (type < 0) {
          const int32_t n = -type;
          const int16_t mm = static_cast<int16_t>(std::max(GetMesureAtTemps(score, e.temps), 0));
          int32_t idx = -1;
          ActionMesure* liste = (*score)->barActions != nullptr ? reinterpret_cast<ActionMesure*>(*(*score)->barActions) : nullptr;
          for (int32_t k = 0; liste != nullptr && k < (*score)->barActionCount; ++k)
            if (liste[k].Bar == mm && liste[k].Action == 11) idx = k;
          if (idx < 0) {
            idx = AjouteActionMesureATemps(score, 9, e.temps, false);
            // The list is read again, as adding an action may have moved it.
            liste = (*score)->barActions != nullptr ? reinterpret_cast<ActionMesure*>(*(*score)->barActions) : nullptr;
            if (idx >= 0 && liste != nullptr) std::memset(liste[idx].TriggerMask, 0, sizeof liste[idx].TriggerMask);
          }
          // Entry n - 1 stands for ending n. The mask has sixteen entries, so higher numbers are
          // left out.
          if (idx >= 0 && liste != nullptr && n >= 1 && n <= 16) liste[idx].TriggerMask[n - 1] = 1;
          e.finalePendante = true;
        }
        break;
    }
  }
  // This still belongs to the measure just ended, so it comes before debutMesure moves.
  // PoseSignatureVoix comes after, because it looks at the measure that starts.
  PoseLigneAccords(doc, t);
  ++e.nbMesures;
  e.debutMesure = e.temps;
  PoseSignatureVoix(score, t);
  // Accidentals hold for one measure only, so the memory goes back to the key.
  ChargeMemoire(doc, e);
}

// Leaves k on the first character that is no digit and gives 0 when there was none. The cap keeps
// the value within range however many digits are written, and all of them are consumed.
int32_t LitEntier(const std::string& s, size_t* k) {
  int64_t v = 0;
  while (*k < s.size() && std::isdigit(static_cast<unsigned char>(s[*k]))) {
    v = std::min<int64_t>(v * 10 + (s[*k] - '0'), 100000000);
    ++*k;
  }
  return static_cast<int32_t>(v);
}

// Spreads one lyric line over the measures of the music line above it, as many syllables to a
// measure as it has notes. Successive lyric lines without music between them become further
// verses.
void Paroles(DocumentPartition* doc, MorceauAbc* t, std::string texte) {
  EtatParse& e = t->etat;
  ValideNoteAbc(doc, t);
  PartitionHandle score = Score(doc);
  PorteeHandle staff = Portee(doc, e);
  if (score == nullptr || staff == nullptr) return;
  while (!texte.empty() && texte.back() == ' ') texte.pop_back();
  std::string s;
  // Signs that skip or hold a note, or mark a bar, become blanks, and a '~' becomes '^'. In plain
  // chant a '*' simply disappears.
  for (char c : texte) {
    if (c == '*') {
      if (!t->plainChant) s += ' ';
    } else if (c == '|' || c == '_') {
      s += ' ';
    } else if (c == '~') {
      s += '^';
    } else {
      s += c;
    }
  }
  const int16_t couplet = e.couplet++;
  if (!(*staff)->lyricsFlag) BasculeChantPortee(staff, true);
  AjusteNbMesures(score, true);
  // The '\' that ended the music line has already moved debutLigne past it, so the line to be sung
  // is the one before.
  int32_t m = std::max(GetMesureAtTemps(score, e.debutLignePrecedente), 0);
  size_t k = 0;
  while (k < s.size() && m < (*score)->measureCount) {
    const int32_t debut = GetTempsDebutMesure(score, m), fin = debut + GetDureeMesure(score, m);
    int32_t notes = 0;
    const int32_t n = NbEvts(staff);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t ti = GetDebutEvenement(staff, i);
      if (ti >= fin) break;
      // Only notes take syllables: rests have a negative pitch, and the flag leaves out further
      // notes of a chord.
      if (ti >= debut && Evts(staff)[i].pitch >= 0 && !(Evts(staff)[i].flags & EvtChaine)) ++notes;
    }
    // A measure without notes uses up no text; the syllables wait for the next one.
    if (notes > 0) {
      std::string mesure;
      int32_t separateurs = 0;
      // One separator is taken for each note. With two notes "A-ma-zing grace" gives "A-ma-" here
      // and leaves "zing grace" for the next measure. A '/' ends the measure's text early.
      while (k < s.size()) {
        const char c = s[k++];
        if (c == '/') {
          mesure += ' ';
          break;
        }
        mesure += c;
        if (c == ' ' || c == '-') {
          // Runs of blanks count as one separator.
          while (c == ' ' && k < s.size() && s[k] == ' ') ++k;
          if (++separateurs >= notes) break;
        }
      }
      InsertTextBlock(staff, static_cast<int16_t>(m), couplet, BlocTexteParoles, VersUtf8(mesure).c_str(), nullptr);
    }
    ++m;
  }
}

// %STAVE n 'name' @ and %INSTR 'name' c s @.
void Extension(DocumentPartition* doc, MorceauAbc* t, const std::string& s, size_t* k) {
  PartitionHandle score = Score(doc);
  PorteeHandle staff = Portee(doc, t->etat);
  // Reads a name between single quotes. It stops at '@' without taking it when there is no quote,
  // so saute still finds the end of the extension.
  auto cite = [&](std::string* out) {
    while (*k < s.size() && s[*k] != '\'' && s[*k] != '@') ++*k;
    if (*k >= s.size() || s[*k] != '\'') return false;
    ++*k;
    while (*k < s.size() && s[*k] != '\'') *out += s[(*k)++];
    if (*k < s.size()) ++*k;
    return true;
  };
  auto saute = [&]() {
    while (*k < s.size() && s[*k] != '@') ++*k;
    if (*k < s.size()) ++*k;
  };
  if (s.compare(*k, 5, "STAVE") == 0) {
    *k += 5;
    while (*k < s.size() && s[*k] == ' ') ++*k;
    const int32_t sign = *k < s.size() && s[*k] == '-' ? -1 : 1;
    if (sign < 0) ++*k;
    const int32_t kind = sign * LitEntier(s, k);
    std::string nom;
    cite(&nom);
    if (staff != nullptr) {
      // A number outside 0 to 31 changes only the name, not the type of the staff.
      if (kind >= 0 && kind < 32 && kind != (*staff)->kind) SetTypePortee(staff, kind);
      std::snprintf((*staff)->name, sizeof (*staff)->name, "%.255s", VersUtf8(nom).c_str());
    }
    saute();
    while (*k < s.size() && (s[*k] == ' ' || s[*k] == '%')) ++*k;
  }
  if (s.compare(*k, 5, "INSTR") == 0) {
    *k += 5;
    std::string nom;
    cite(&nom);
    while (*k < s.size() && s[*k] == ' ') ++*k;
    const int32_t canal = LitEntier(s, k);
    while (*k < s.size() && s[*k] == ' ') ++*k;
    const int32_t son = LitEntier(s, k);
    if (score != nullptr && staff != nullptr) {
      const std::string u = VersUtf8(nom);
      // An instrument of that name is used again, otherwise a new slot is taken. When none is
      // left, the staff keeps the instrument it has.
      int16_t n = FindInstrumentByName(score, u.c_str(), -1);
      if (n < 0) {
        n = AllocInstrumentSlot(score);
        if (n >= 0) SetNomInstrument(score, n, u.c_str());
      }
      if (n >= 0) {
        (*staff)->instrumentIndex = n;
        InstrumentRecord& r = (*score)->instruments[n];
        r.canal = static_cast<int16_t>(std::clamp(canal, 0, 15));
        r.numero = son;
        r.source = FourCC("midi");
        r.batterie = son > 19999 ? 1 : 0;
        // This works from the record, so it comes after the channel, number and source have been
        // filled in.
        CalculeProgrammeMidi(&r);
      }
    }
    saute();
  }
}

// A new voice: the staff of that voice name (a new one the first time), at its own time.
// A clef named among the words of a voice field after its name ("V:2 clef=bass"), set on the
// voice's staff from its first measure.
void PoseCleVoix(PartitionHandle score, PorteeHandle staff, const std::string& valeur) {
  const size_t debut = valeur.find_first_not_of(' ');
  const size_t blanc = debut == std::string::npos ? std::string::npos : valeur.find(' ', debut);
  if (blanc == std::string::npos) return;
  ArmureRecord k{};
  ClefRecord c{};
  bool chant = false;
  // A "C" is put in front because LitCleAbc expects a key before the clef: "2 clef=bass" is read
  // as "C clef=bass". The key it finds is not used, and a chant clef is not accepted here.
  if (LitCleAbc(("C" + valeur.substr(blanc)).c_str(), &k, &c, &chant) && !chant) ChangeClefPortee(score, staff, 0, &c, 0);
}

void NouvelleVoix(DocumentPartition* doc, MorceauAbc* t, const std::string& valeur) {
  EtatParse& e = t->etat;
  // What is pending belongs to the voice being left. The note and its chord symbols must go in
  // before the staff and the time change.
  ValideNoteAbc(doc, t);
  PoseLigneAccords(doc, t);
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  std::string id = valeur;
  const size_t b = id.find_first_not_of(' ');
  id = b == std::string::npos ? "" : id.substr(b);
  // The name of the voice is the first word only; the rest may hold a clef.
  id = id.substr(0, id.find(' '));
  auto& voix = t->voix;
  // The staff the voice had, else the current staff when no voice used it yet.
  auto it = std::find_if(voix.begin(), voix.end(), [&](const VoixAbc& v) { return v.id == id; });
  // Looks for the voice that holds the current staff. There is none as long as no voice field was
  // read, and the first voice then takes over this staff with the music already on it.
  VoixAbc* courante = nullptr;
  for (VoixAbc& v : voix)
    if (v.portee == e.portee) courante = &v;
  if (courante != nullptr) {
    // The position is stored so that the voice goes on from here when it is named again.
    courante->temps = e.temps;
    courante->debutMesure = e.debutMesure;
    courante->nbMesures = e.nbMesures;
    courante->signature = e.signatureVoix;
  }
  if (it != voix.end()) {
    // The voice is already the current one, so the ties, slurs and line starts stay as they are.
    if (it->portee == e.portee) return;
    e.portee = it->portee;
    e.temps = it->temps;
    e.debutMesure = it->debutMesure;
    e.nbMesures = it->nbMesures;
    e.signatureVoix = it->signature;
  } else if (courante == nullptr) {
    voix.push_back(VoixAbc{id, e.portee, e.temps, e.debutMesure, e.nbMesures, e.signatureVoix});
    if (PorteeHandle staff = Portee(doc, e)) PoseCleVoix(score, staff, valeur);
    return;
  } else {
    PorteeHandle staff = CreePorteeAvecClef(score, 0, ClefSol, true);
    if (staff == nullptr) return;
    (*staff)->name[0] = 0;
    PoseCleVoix(score, staff, valeur);
    e.portee = static_cast<int16_t>((*score)->staffCount - 1);
    // A new voice starts at the beginning of the score, whatever the time of the others.
    e.temps = e.debutMesure = 0;
    e.nbMesures = 0;
    e.signatureVoix.clear();
    voix.push_back(VoixAbc{id, e.portee, 0, 0, 0, {}});
  }
  ++e.voix;
  e.couplet = 0;
  e.plusCourt = 0;
  e.debutLigne = e.debutLignePrecedente = e.debutMesure;
  // Open ties and slurs are kept only by time and pitch, which would find wrong notes on another
  // staff, so they are dropped on the change.
  std::fill(std::begin(e.tenues), std::end(e.tenues), -1);
  e.dernierDebut = -1;
  e.coulees.clear();
  ChargeMemoire(doc, e);
}

// Applies one field to the current staff at the current time, whether it came from the header, the
// music lines or brackets. An unlisted name has no effect.
void Champ(DocumentPartition* doc, MorceauAbc* t, const std::string& nom, const std::string& valeur) {
  EtatParse& e = t->etat;
  PartitionHandle score = Score(doc);
  PorteeHandle staff = Portee(doc, e);
  if (score == nullptr || staff == nullptr) return;
  const int16_t m = static_cast<int16_t>(std::max(GetMesureAtTemps(score, e.temps), 0));
  if (nom == "KEY") {
    ValideNoteAbc(doc, t);
    ArmureRecord k{};
    ClefRecord c{};
    bool chant = false;
    // The key record is filled even when no clef is named; only the clef depends on the result.
    if (LitCleAbc(valeur.c_str(), &k, &c, &chant)) {
      if (chant) {
        SetTypePortee(staff, 9);
        // From here on the notes of the tune get the fixed length of 20160.
        t->plainChant = true;
      }
      ChangeClefPortee(score, staff, 0, &c, 0);
    }
    // At the very start on the first staff the key goes to the whole score; anywhere else only to
    // this staff from its measure on.
    if (m == 0 && e.portee == 0) {
      SetArmurePartition(score, &k, 7);
    } else {
      ChangeArmurePortee(score, staff, m, &k, 0);
      // A later key is shown at its bar, which gets a double bar line unless it has a bar
      // action already.
      if (m > 0) {
        AppliqueAuxPortees(score, staff, m, ReglageArmure, ReglageArmure);
        const ActionMesure* liste =
            (*score)->barActions != nullptr ? reinterpret_cast<const ActionMesure*>(*(*score)->barActions) : nullptr;
        bool action = false;
        for (int32_t j = 0; liste != nullptr && j < (*score)->barActionCount; ++j) action = action || liste[j].Bar == m;
        if (!action) AjouteActionMesureATemps(score, 6, GetTempsDebutMesure(score, m), false);
      }
    }
    // The notes that follow in the same measure must already take the new key.
    ChargeMemoire(doc, e);
  } else if (nom == "DIV") {
    // Kept even when this voice may not set the meter now: PoseSignatureVoix applies it once the
    // voice goes past the others.
    e.signatureVoix = valeur;
    if (PoseSignatures(t, e.temps)) {
      SignatureMesure s{};
      LitSignatureAbc(valeur.c_str(), &s);
      ChangeSignatureMesure(score, m, &s, 1, true);
    }
  } else if (nom == "TMP") {
    ValideNoteAbc(doc, t);
    const int32_t tempo = LitTempoAbc(e.unite, e.tempoPrecedent, valeur.c_str());
    // Remembered because a later Q field may be relative, or unreadable, and then falls back on
    // it.
    e.tempoPrecedent = tempo;
    // A tempo at time 0 becomes the score's own; a later one is added at its time on the staff.
    if (e.temps > 0) AjouteNuanceAuTemps(score, staff, e.temps, static_cast<float>(tempo));
    else (*score)->tempo = static_cast<int16_t>(std::clamp(tempo, 1, 999));
  } else if (nom == "NLG") {
    int32_t n = std::atoi(valeur.c_str());
    const size_t b = valeur.find('/');
    int32_t d = b == std::string::npos ? 1 : std::atoi(valeur.c_str() + b + 1);
    if (n <= 0) n = 1;
    if (d <= 0) d = 1;
    e.unite = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(n) * kTicksRonde / d, kDureeMin, kDureeMax));
    e.note.duration = e.unite;
  } else if (nom == "LYR") {
    Paroles(doc, t, valeur);
  } else if (nom == "NPO") {
    NouvelleVoix(doc, t, valeur);
  }
}

// Gives true to go on. The question is asked once for each part, since DebutePartie clears the
// flag, and not at all when the error setting is off.
bool Illegal(DocumentPartition*, MorceauAbc* t, char c, const std::string& s, size_t k) {
  EtatParse& e = t->etat;
  if (e.illegalDemande) return true;
  e.illegalDemande = true;
  if (!ReglagesGeneraux().AfficheErreursAbc || EstModeQuintle()) return true;
  char texte[512];
  std::snprintf(texte, sizeof texte, "Illegal character '%c' in music '%.200s' near '%.31s'. I continue ?", c,
                t->titre.c_str(), s.c_str() + std::min(k, s.size()));
  return ConfirmeTexte(nullptr, 0, texte) != 0;
}

// The part a letter names: '?' the first, 'A' the unnamed one when no part A exists; null when none.
const PartieAbc* TrouvePartie(const MorceauAbc* t, char lettre) {
  const PartieAbc* partie = nullptr;
  if (lettre == '?') {
    if (!t->parties.empty()) partie = &t->parties[0];
  } else {
    for (const PartieAbc& p : t->parties)
      if (p.lettre == lettre) partie = &p;
    if (partie == nullptr && lettre == 'A')
      for (const PartieAbc& p : t->parties)
        if (p.lettre == '?') partie = &p;
  }
  return partie;
}

// The parse state at the start of a part; a later part takes the tune's meter and unit again.
void DebutePartie(DocumentPartition* doc, MorceauAbc* t, const PartieAbc& partie) {
  EtatParse& e = t->etat;
  ResetNote(e, e.unite);
  e.finalePendante = false;
  // 0 tells BarreAbc that the first bar of the part is to come, which decides where a filling rest
  // goes.
  e.nbMesures = 0;
  e.octetNolet = 17;
  e.noletRestant = 0;
  e.profondeurReprise = 1;
  e.illegalDemande = false;
  // The staff is named by the tune's own comments only; it sounds the chosen import sound.
  if (PorteeHandle staff = Portee(doc, e)) {
    (*staff)->name[0] = 0;
    PartitionHandle score = Score(doc);
    const int16_t i = (*staff)->instrumentIndex;
    if (i >= 0 && i < (*score)->instrumentCount) {
      InstrumentRecord& r = (*score)->instruments[i];
      r.numero = ReglagesGeneraux().idInstrumentAbc;
      CalculeProgrammeMidi(&r);
    }
  }
  // A part before this one may have changed the unit, so a part that starts later goes back to the
  // tune's: the L field if there is one, else what the meter gives.
  if (e.temps != 0) {
    SignatureMesure s{};
    e.unite = LitSignatureAbc(t->signature.c_str(), &s);
    if (!t->unite.empty()) {
      int32_t n = std::max(std::atoi(t->unite.c_str()), 1);
      const size_t b = t->unite.find('/');
      const int32_t d = b == std::string::npos ? 1 : std::max(std::atoi(t->unite.c_str() + b + 1), 1);
      e.unite = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(n) * kTicksRonde / d, kDureeMin, kDureeMax));
    }
  }
  e.debutMesure = e.temps;
  e.debutLigne = e.debutLignePrecedente = e.temps;
  // Only lettered parts are labelled, for example "PART:A", and only on the staff of the first
  // voice.
  if (partie.lettre != '?' && PremiereVoix(t)) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "PART:%c", partie.lettre);
    InsertTextBlockWithFont(Portee(doc, e), texte, 20, 12, 128, e.temps, 0, -60);
  }
  // The pending note was reset with the old unit at the top, so it follows once the unit is
  // settled.
  e.note.duration = e.unite;
  ChargeMemoire(doc, e);
}

// A line end: the measure it falls in ends a system.
void FinDeLigne(DocumentPartition* doc, MorceauAbc* t) {
  ValideNoteAbc(doc, t);
  PartitionHandle score = Score(doc);
  // debutMesure is the start of the measure after the last bar read, so the measure that closes
  // the line is m - 1. The handle's size is tested so that the record written lies inside the
  // table.
  const int32_t m = GetMesureAtTemps(score, t->etat.debutMesure + 2);
  Handle table = (*score)->measureTables[0];
  if (m >= 2 && m - 1 < (*score)->measureCount && table != nullptr &&
      IxelGetHandleSize(table) >= static_cast<int32_t>(m * sizeof(MesureRecord)))
    reinterpret_cast<MesureRecord*>(*table)[m - 1].IsEndOfLine = 1;
}

// A rest (z, x) or a multi-measure rest (Z and its count of measures).
void Silence(DocumentPartition* doc, MorceauAbc* t, char c, const std::string& s, size_t* k) {
  EtatParse& e = t->etat;
  ValideNoteAbc(doc, t);
  e.silence = true;
  e.enAttente = true;
  e.hauteur = 0;
  e.codeAlteration = 0;
  e.couplet = 0;
  if (c != 'Z') return;
  PartitionHandle score = Score(doc);
  // The count is read here, so LitCaractere doesn't meet its digits as a length. "Z4" lasts four
  // times the measure at the current time, and "Z" alone one measure.
  const int32_t n = *k < s.size() && std::isdigit(static_cast<unsigned char>(s[*k])) ? LitEntier(s, k) : 1;
  const int32_t mesure = GetDureeMesure(score, std::max(GetMesureAtTemps(score, e.temps), 0));
  e.note.duration = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(mesure) * std::max(n, 1), kDureeMin, kDureeMax));
}

// A divided length (/n, //, /) or a broken rhythm (>, <, repeated up to four times).
void LongueurRelative(EtatParse& e, char c, const std::string& s, size_t* k) {
  if (c == '/') {
    if (*k < s.size() && std::isdigit(static_cast<unsigned char>(s[*k]))) {
      const int32_t n = LitEntier(s, k);
      // "/0" is ignored, as there is nothing to divide by.
      if (n > 0) Echelle(e, 1, n);
    } else if (*k < s.size() && s[*k] == '/') {
      ++*k;
      // "//" is a quarter of the length. In "///" the third sign is read on its own and halves it
      // again, which gives an eighth.
      Echelle(e, 1, 4);
    } else {
      Echelle(e, 1, 2);
    }
    return;
  }
  int32_t n = 1;
  while (*k < s.size() && s[*k] == c && n < 4) {
    ++*k;
    ++n;
  }
  // For n signs p is 2 to the power n. ">" makes this note 3/2 and the next 1/2, ">>" 7/4 and 1/4;
  // '<' does the reverse. The two always add up to 2.
  const int64_t p = int64_t{1} << n;
  if (c == '>') {
    Echelle(e, 2 * p - 1, p);
    // The next note's share waits here until ValideNoteAbc prepares that note.
    e.pointeNum = 1;
    e.pointeDen = static_cast<int32_t>(p);
  } else {
    Echelle(e, 1, p);
    e.pointeNum = static_cast<int32_t>(2 * p - 1);
    e.pointeDen = static_cast<int32_t>(p);
  }
}

// After '(': a tuplet (p:q:r) or the start of a slur.
void Parenthese(DocumentPartition* doc, MorceauAbc* t, const std::string& s, size_t* k) {
  EtatParse& e = t->etat;
  if (!(*k < s.size() && s[*k] >= '1' && s[*k] <= '9')) {
    // The note before the parenthesis goes in first, otherwise it would take the slur start
    // itself.
    ValideNoteAbc(doc, t);
    e.debutCoulee = true;
    return;
  }
  std::string g;
  while (*k < s.size() && g.size() < 254 && ((s[*k] >= '0' && s[*k] <= '9') || s[*k] == ':')) g += s[(*k)++];
  int32_t p = 0, q = 0, r = 0;
  std::sscanf(g.c_str(), "%d:%d:%d", &p, &q, &r);
  // p and q have to fit four bits each in the tuplet byte.
  p = std::clamp(p, 1, 15);
  q = std::clamp(q, 0, 15);
  // Without r the tuplet lasts p notes, so "(3" covers three.
  if (r <= 0) r = p;
  if (q == 0) {
    if (p == 2 || p == 4 || p == 8) {
      q = 3;
    } else if (p == 3 || p == 6) {
      q = 2;
    } else if (p == 5 || p == 7 || p == 9) {
      // Three in compound meters, two in the others.
      PartitionHandle score = Score(doc);
      SignatureMesure sig{};
      GetSignatureMesure(score, std::max(GetMesureAtTemps(score, e.temps), 0), &sig);
      const int32_t n = sig.ActualTimeSignatureNumerator;
      // 6/8 gives 3 for q, while 3/4 gives 2, because its numerator is not above 3.
      q = n > 3 && n % 3 == 0 ? 3 : 2;
    } else {
      // Where no default exists the notes keep their durations.
      q = p;
    }
  }
  // The pending note still counts for the tuplet before, so it is committed before the new count
  // replaces the old one. A 3:2 triplet is then stored as 3 | 2 << 4 = 35.
  ValideNoteAbc(doc, t);
  e.noletRestant = static_cast<int16_t>(std::min(r, 64));
  e.octetNolet = static_cast<uint8_t>((p & 15) | (q & 15) << 4);
}

// After '[': a volta ([1, [1,3, [1-3), a thin-thick bar ([|), an inline field or a chord.
void Crochet(DocumentPartition* doc, MorceauAbc* t, const std::string& s, size_t* k) {
  if (*k < s.size() && std::isdigit(static_cast<unsigned char>(s[*k]))) {
    // Each ending named gets its own call: "[1,3" gives -1 and -3, "[1-3" gives -1, -2 and -3.
    // After the first call the measure is empty, so the others don't touch its length.
    do {
      if (*k < s.size() && s[*k] == ',') ++*k;
      const int32_t n = LitEntier(s, k);
      if (n > 0 && n < 100) BarreAbc(doc, t, -n);
      while (*k < s.size() && s[*k] == '-' && *k + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[*k + 1]))) {
        ++*k;
        const int32_t fin = LitEntier(s, k);
        for (int32_t j = n + 1; j <= fin && j <= 16; ++j) BarreAbc(doc, t, -j);
      }
    } while (*k + 1 < s.size() && s[*k] == ',' && std::isdigit(static_cast<unsigned char>(s[*k + 1])));
  } else if (*k < s.size() && s[*k] == '|') {
    ++*k;
    BarreAbc(doc, t, 3);
  } else if (*k + 1 < s.size() && std::isalpha(static_cast<unsigned char>(s[*k])) && s[*k + 1] == ':') {
    // An inline field: [K:...], [M:...], [L:...], [Q:...], [V:...].
    const size_t fin = s.find(']', *k);
    // A field that is not closed takes the rest of the text. Letters other than these five are
    // passed over without effect.
    const char lettreChamp = s[*k];
    const std::string v = s.substr(*k + 2, fin == std::string::npos ? std::string::npos : fin - *k - 2);
    *k = fin == std::string::npos ? s.size() : fin + 1;
    const char* nom = lettreChamp == 'K' ? "KEY" : lettreChamp == 'M' ? "DIV" : lettreChamp == 'L' ? "NLG"
                      : lettreChamp == 'Q' ? "TMP" : lettreChamp == 'V' ? "NPO" : "";
    if (nom[0] != 0) Champ(doc, t, nom, v);
  } else {
    ValideNoteAbc(doc, t);
    // From here ValideNoteAbc puts the notes into the chord, and the time stands still until it is
    // closed.
    t->etat.dansAccord = true;
  }
}

// A bar line starting with '|' or ':' (|| |] |: |n :: :| :|n).
void BarreTexte(DocumentPartition* doc, MorceauAbc* t, char c, const std::string& s, size_t* k) {
  const char suivant = *k < s.size() ? s[*k] : '\0';
  if (c == '|') {
    if (suivant == '|') {
      ++*k;
      BarreAbc(doc, t, 2);
    } else if (suivant == ']') {
      ++*k;
      BarreAbc(doc, t, 4);
    } else if (suivant == ':') {
      ++*k;
      BarreAbc(doc, t, 6);
    } else if (suivant >= '1' && suivant <= '9') {
      // The plain bar ends the measure first, so that the ending lands on the one that follows.
      // The digit is taken with k here, so it is not read again as a length.
      BarreAbc(doc, t, 0);
      BarreAbc(doc, t, -(s[(*k)++] - '0'));
    } else {
      BarreAbc(doc, t, 0);
    }
    return;
  }
  if (suivant == ':') {
    ++*k;
    BarreAbc(doc, t, 5);
  } else if (suivant == '|') {
    ++*k;
    if (*k < s.size() && s[*k] >= '1' && s[*k] <= '9') {
      BarreAbc(doc, t, 8);
      BarreAbc(doc, t, -(s[(*k)++] - '0'));
    } else {
      BarreAbc(doc, t, 7);
    }
  }
}

// A quoted text, trimmed and joined to the ones before it.
void Guillemets(DocumentPartition* doc, MorceauAbc* t, const std::string& s, size_t* k) {
  EtatParse& e = t->etat;
  // The text goes to the next note inserted, so the note before it has to be in already.
  ValideNoteAbc(doc, t);
  const size_t fin = s.find('"', *k);
  std::string q = s.substr(*k, std::min<size_t>(fin == std::string::npos ? s.size() - *k : fin - *k, 254));
  *k = fin == std::string::npos ? s.size() : fin + 1;
  const size_t b = q.find_first_not_of(' ');
  q = b == std::string::npos ? "" : q.substr(b, q.find_last_not_of(' ') - b + 1);
  // A text that would pass 252 bytes with the ones already waiting is left out whole.
  if (!q.empty() && e.texteGuillemets.size() + q.size() + 1 <= 252) {
    if (!e.texteGuillemets.empty()) e.texteGuillemets += ' ';
    e.texteGuillemets += q;
  }
}

// A field between '@' signs: three letters of name, then the value.
void ChampArobase(DocumentPartition* doc, MorceauAbc* t, const std::string& s, size_t* k) {
  const size_t fin = s.find('@', *k);
  const std::string nom = s.substr(*k, 3);
  // A field cut off at the end of the text may be shorter than its name; the bound keeps substr
  // within the text.
  const size_t debutValeur = std::min(*k + 3, s.size());
  const std::string v = s.substr(debutValeur, fin == std::string::npos ? std::string::npos : fin - debutValeur);
  *k = fin == std::string::npos ? s.size() : fin + 1;
  Champ(doc, t, nom, v.substr(0, 254));
}

// The decoration a one-letter sign stands for, -1 for none.
int32_t DecorationDe(char c) {
  switch (c) {
    case '.': return kPoint;
    case '~': return kTrille;
    case 'M': return kMordant;
    case 'u': return kArchet;
    case 'v': return kTire;
    case 'R': return kRoulade;
    case 'H': return kPointOrgue;
    case 'I': return kI;
    case 'P': return kP;
    case 'J': return kJ;
    default: return -1;
  }
}

// One character of music and what it takes after it; false when the reading stops there.
bool LitCaractere(DocumentPartition* doc, MorceauAbc* t, const std::string& s, size_t* k) {
  EtatParse& e = t->etat;
  const char c = s[(*k)++];
  // Lengths, broken rhythm and ties after a closed chord apply to all its notes.
  const bool longueur = std::isdigit(static_cast<unsigned char>(c)) || c == '/' || c == '>' || c == '<' || c == '-';
  // A closed chord waits only for lengths and ties: in "[CE]2" the 2 doubles both notes, and the
  // next other sign sends the chord in.
  if (e.accordFerme && !longueur) VideAccord(doc, t);
  if (const int32_t d = DecorationDe(c); d >= 0) {
    // A decoration stands before its note, so the note already pending must go in without it.
    ValideNoteAbc(doc, t);
    e.decorations[d] = true;
    return true;
  }
  switch (c) {
    case ' ':
    case '\t':
      CoupeLigature(doc, t);
      break;
    case '\r':
    case '\n':
      FinDeLigne(doc, t);
      break;
    case '\\':
      // The end of a music line. The line just read becomes the one that a following lyric line is
      // set to.
      e.debutLignePrecedente = e.debutLigne;
      e.debutLigne = e.temps;
      break;
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
    case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g': {
      // Semitones above C for A to G; a small letter adds an octave. 'A' gives 9 and 'c' gives 12,
      // so pitches 69 and 72.
      static const int8_t kDecalage[7] = {9, 11, 0, 2, 4, 5, 7};
      const bool haut = c >= 'a';
      DebuteNoteAbc(doc, t, kDecalage[(haut ? c - 'a' : c - 'A')] + (haut ? 12 : 0));
      break;
    }
    case 'z':
    case 'Z':
    case 'x':
      Silence(doc, t, c, s, k);
      break;
    // This works on the pending note: "c'" rises from 72 to 84 before it is committed.
    case '\'': e.hauteur += 12; break;
    case ',': e.hauteur -= 12; break;
    case '^':
      if (*k < s.size() && s[*k] == '^') {
        ++*k;
        e.codeAlteration = 5;
      } else {
        e.codeAlteration = 4;
      }
      break;
    case '_':
      if (*k < s.size() && s[*k] == '_') {
        ++*k;
        e.codeAlteration = 1;
      } else {
        e.codeAlteration = 2;
      }
      break;
    case '=': e.codeAlteration = 3; break;
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      // The first digit was already taken, so k steps back to let LitEntier read the whole number.
      --*k;
      Echelle(e, LitEntier(s, k), 1);
      break;
    case '0': break;
    case '/':
    case '>':
    case '<':
      LongueurRelative(e, c, s, k);
      break;
    case '-':
      // A tie after a closed chord holds for all its notes except rests.
      if (e.accordFerme && !e.enAttente) {
        for (NoteFinie& nf : e.accord) nf.lie = !nf.silence;
      } else {
        e.lie = true;
      }
      break;
    case '(': Parenthese(doc, t, s, k); break;
    case ')': e.finCoulee = true; break;
    case '[': Crochet(doc, t, s, k); break;
    case ']':
      if (e.dansAccord) {
        // The chord waits for the lengths that follow it.
        ValideNoteAbc(doc, t);
        // The commit comes first, while the chord is still open, so that its last note goes into
        // it and not after it.
        e.dansAccord = false;
        e.accordFerme = true;
      }
      break;
    case '+':
      ValideNoteAbc(doc, t);
      // The same sign opens and closes a chord. accordFerme takes the old value of dansAccord, so
      // this line must come before the one that turns it over.
      e.accordFerme = e.dansAccord;
      e.dansAccord = !e.dansAccord;
      break;
    case '{':
    case '}':
      ValideNoteAbc(doc, t);
      // Set after the commit, so the note before '{' remains an ordinary one and the last note
      // before '}' is still kept as a grace.
      e.modeGrace = c == '{';
      break;
    case '|':
    case ':':
      BarreTexte(doc, t, c, s, k);
      break;
    case '"': Guillemets(doc, t, s, k); break;
    case '!': {
      // A long decoration (!trill! ...) is passed over whole.
      const size_t fin = s.find('!', *k);
      // The closing sign must come within 40 characters and before the end of the line. Otherwise
      // only this one sign is passed over, and the music after it is read.
      if (fin != std::string::npos && fin - *k < 40 && s.find('\\', *k) > fin) *k = fin + 1;
      break;
    }
    case '%': Extension(doc, t, s, k); break;
    case '@': ChampArobase(doc, t, s, k); break;
    // The rest of the line is skipped, up to a line end or the '\' that marks one.
    case 'm':
      while (*k < s.size() && static_cast<unsigned char>(s[*k]) > 13 && s[*k] != '\\') ++*k;
      break;
    case '&':
      if (*k < s.size() && s[*k] == '&') ++*k;
      break;
    case '*': case 'Q': case 'S': case 's': case 'y': break;
    default:
      // These signs are accepted without effect; any other character leads to the question in
      // Illegal.
      if ((c >= 'H' && c <= 'Z') || std::strchr(";t!xX#$*?@~", c) != nullptr) break;
      if (!Illegal(doc, t, c, s, *k)) {
        // What was read before the character stays.
        e.arret = true;
        ValideNoteAbc(doc, t);
        VideAccord(doc, t);
        return false;
      }
      break;
  }
  return true;
}

// The end of a part: the pending note and chord, the chord line and a pending final bar.
void TerminePartie(DocumentPartition* doc, MorceauAbc* t) {
  EtatParse& e = t->etat;
  // The last note must not be beamed to the first one of the part that follows.
  e.note.flags &= static_cast<uint8_t>(~EvtLigature);
  ValideNoteAbc(doc, t);
  // A chord left open is closed here, after its last note was committed, and then goes in as a
  // complete one would.
  if (e.dansAccord) {
    e.dansAccord = false;
    e.accordFerme = true;
  }
  VideAccord(doc, t);
  PoseLigneAccords(doc, t);
  // A quoted text with no note after it would otherwise move to the first note of the next part.
  e.texteGuillemets.clear();
  if (e.finalePendante) {
    AjouteActionFin(Score(doc), 10, e.temps);
    e.finalePendante = false;
  }
}
}  // namespace

bool AvertissementDureeMontre() { return gAvertiDuree; }
void OublieAvertissementDuree() { gAvertiDuree = false; }
bool TexteAbcUtf8() { return gUtf8; }
void SetTexteAbcUtf8(bool on) { gUtf8 = on; }

void InitEtatParse(EtatParse* e) {
  *e = EtatParse{};
  // 0 is a valid start time, so an empty slot needs -1: with zeros each pitch would look tied from
  // the beginning of the score.
  std::fill(std::begin(e->tenues), std::end(e->tenues), -1);
  e->dernierDebut = -1;
  ResetNote(*e, e->unite);
}

// A refused character ends the part at once, without TerminePartie; LitCaractere has then already
// put in the pending note and chord. A missing part also gives false, which stops the whole
// playing order.
bool LitPartieAbc(DocumentPartition* doc, MorceauAbc* t, char lettre) {
  if (lettre == ' ') return true;
  const PartieAbc* partie = TrouvePartie(t, lettre);
  if (partie == nullptr) {
    if (ReglagesGeneraux().AfficheErreursAbc) {
      char texte[512];
      std::snprintf(texte, sizeof texte, "Can't find part '%c' in music '%.200s'.", lettre, t->titre.c_str());
      Avertissement(nullptr, 0, texte);
    }
    return false;
  }
  PartitionHandle score = Score(doc);
  if (score == nullptr || Portee(doc, t->etat) == nullptr) return false;
  DebutePartie(doc, t, *partie);
  const std::string& s = partie->texte;
  size_t k = 0;
  // Each call takes at least one character, so the loop comes to an end.
  while (k < s.size())
    if (!LitCaractere(doc, t, s, &k)) return false;
  TerminePartie(doc, t);
  return true;
}

}  // namespace abc

namespace abc {
namespace {

// The mode named by a word's first three letters (any case): its distance in fifths from
// the major key of the same tonic; false for no mode.
bool DecalageMode(const std::string& mot, int* quintes, bool* mineur) {
  struct Mode {
    const char* nom;
    int quintes;
  };
  // The distances are in fifths: Dorian is -2, so E Dorian is 4 - 2 = 2, the signature of D major.
  static const Mode kModes[] = {{"maj", 0}, {"ion", 0}, {"mix", -1}, {"dor", -2}, {"min", -3},
                                {"aeo", -3}, {"phr", -4}, {"loc", -5}, {"lyd", 1}};
  if (mot.size() < 3) return false;
  for (const Mode& m : kModes)
    if (strncasecmp(mot.c_str(), m.nom, 3) == 0) {
      *quintes = m.quintes;
      *mineur = m.quintes == -3;
      return true;
    }
  return false;
}

// The tonic at the name's start (a letter, then '#' or 'b'): its major key in fifths (flats
// negative) and the length read; 0 when the name starts with no tonic.
size_t LitTonique(const std::string& nom, int* quintes) {
  // The major key of each letter, with sharps positive. A '#' adds 7 fifths and a 'b' takes 7
  // away: F# is -1 + 7 = 6 and Bb is 5 - 7 = -2.
  static const int kNaturelles[7] = {3, 5, 0, 2, 4, -1, 1};  // A B C D E F G
  if (nom.empty()) return 0;
  const char l = static_cast<char>(std::toupper(static_cast<unsigned char>(nom[0])));
  if (l < 'A' || l > 'G') return 0;
  *quintes = kNaturelles[l - 'A'];
  if (nom.size() > 1 && nom[1] == '#') {
    *quintes += 7;
    return 2;
  }
  if (nom.size() > 1 && (nom[1] == 'b' || nom[1] == 'B')) {
    *quintes -= 7;
    return 2;
  }
  return 1;
}

// Accepts null as an empty text. Line ends are trimmed only at the end.
std::string Rogne(const char* s) {
  std::string t = s != nullptr ? s : "";
  const size_t b = t.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace
}  // namespace abc

using abc::Rogne;
using abc::DecalageMode;
using abc::LitTonique;

// Fills key in every case and returns whether a clef was named; clef is written only then.
// plainchant may be null. The text is a key, an optional mode, then clef words or accidentals.
bool LitCleAbc(const char* text, ArmureRecord* key, ClefRecord* clef, bool* plainchant) {
  const std::string t = Rogne(text);
  const size_t blanc = t.find(' ');
  std::string nom = t.substr(0, blanc);
  std::string second;
  std::string reste;
  if (blanc != std::string::npos) {
    reste = Rogne(t.c_str() + blanc);
    second = reste.substr(0, reste.find(' '));
  }
  // The key: a tonic and a mode, attached to it ("Em", "EDor") or the next word ("E Dorian").
  int16_t numero = 0, mode = 1;
  int quintes = 0, decalage = 0;
  bool mineur = false;
  const size_t longueur = LitTonique(nom, &quintes);
  const std::string suffixe = nom.substr(longueur);
  bool trouve = longueur > 0;
  if (trouve && (suffixe == "m" || suffixe == "M")) {
    // "Em" is 4 - 3 = 1, one sharp.
    decalage = -3;
    mineur = true;
  } else if (trouve && !suffixe.empty()) {
    trouve = DecalageMode(suffixe, &decalage, &mineur);
  } else if (trouve && DecalageMode(second, &decalage, &mineur)) {
    // The mode was a word of its own, so it is taken off and the clef search begins with the word
    // after it.
    reste = Rogne(reste.c_str() + second.size());
    second = reste.substr(0, reste.find(' '));
  }
  quintes += decalage;
  if (trouve && quintes >= -7 && quintes <= 7) {
    // Key numbers are 0 to 7 for sharps and 8 to 14 for flats: two flats give 7 + 2 = 9. A name
    // that is no key, or one beyond seven accidentals, leaves key 0 in major.
    numero = static_cast<int16_t>(quintes >= 0 ? quintes : 7 - quintes);
    mode = mineur ? 0 : 1;
  }
  InitArmure(numero, mode, key);
  if (plainchant != nullptr) *plainchant = false;
  if (second.empty()) return false;
  bool avecCle = false;
  // The clef may stand in any word after the key.
  for (size_t p = 0; p < reste.size();) {
    const size_t f = reste.find(' ', p);
    const std::string mot = reste.substr(p, f == std::string::npos ? std::string::npos : f - p);
    p = f == std::string::npos ? reste.size() : f + 1;
    // The last character read as a digit; for other words it falls outside the ranges tested
    // below.
    const int n = mot.size() >= 3 ? mot.back() - '0' : 0;
    if (mot.size() == 4 && mot.compare(0, 3, "Doh") == 0 && n >= 1 && n <= 4) {
      CalcPositionClef(ClefUt, clef);
      // The offset counts from the third line for "Doh" and from the fourth for "Fa": "Doh4" gives
      // 1, "Fa3" gives -1.
      clef->lineOffset = static_cast<int8_t>(n - 3);
      if (plainchant != nullptr) *plainchant = true;
      avecCle = true;
    } else if (mot.size() == 3 && mot.compare(0, 2, "Fa") == 0 && n >= 1 && n <= 4) {
      CalcPositionClef(ClefFa, clef);
      clef->lineOffset = static_cast<int8_t>(n - 4);
      if (plainchant != nullptr) *plainchant = true;
      avecCle = true;
    } else if (mot == "clef=bass" || mot == "bass") {
      CalcPositionClef(ClefFa, clef);
      avecCle = true;
    } else if (mot == "clef=tenor" || mot == "clef=alto" || mot == "alto" || mot == "tenor") {
      CalcPositionClef(ClefUt, clef);
      if (mot.find("tenor") != std::string::npos) clef->lineOffset = 1;
      avecCle = true;
    } else if (mot == "clef=treble" || mot == "treble") {
      CalcPositionClef(ClefSol, clef);
      avecCle = true;
    }
  }
  // Accidentals are read only when they follow the key directly. They change single degrees of the
  // key found above, with the codes ChargeMemoire reads: 1 sharp, 3 flat.
  if (second[0] == '^' || second[0] == '_' || second[0] == '=') {
    for (size_t k = 0; k + 1 < reste.size(); ++k) {
      const char c = reste[k];
      if (c != '=' && c != '^' && c != '_') continue;
      const char l = static_cast<char>(std::toupper(static_cast<unsigned char>(reste[k + 1])));
      if (l < 'A' || l > 'G') continue;
      static const int8_t kDegre[7] = {5, 6, 0, 1, 2, 3, 4};
      key->degres[kDegre[l - 'A']] = c == '=' ? 0 : c == '^' ? 1 : 3;
      ++k;
    }
  }
  return avecCle;
}

// Fills the meter and returns the unit that goes with it when no L field is given.
int32_t LitSignatureAbc(const char* text, SignatureMesure* meter) {
  std::string t = Rogne(text);
  // Tested before the plain 'C' below, which would match it as well.
  if (t.compare(0, 2, "C|") == 0) {
    ConstruitSignature(2, 2, meter);
    meter->IsAbbreviatedTimeSignature = 1;
    return 20160;
  }
  int32_t num = 0, den = 4;
  const bool symbole = (!t.empty() && t[0] == 'C') || strcasecmp(t.c_str(), "none") == 0;
  if (!symbole) {
    num = std::atoi(t.c_str());
    const size_t b = t.find('/');
    if (b != std::string::npos) den = std::atoi(t.c_str() + b + 1);
  }
  // An unreadable or oversized meter is treated like "C": 4/4, shown by its symbol.
  if (symbole || num <= 0 || den <= 0 || num > 64 || den > 64) {
    ConstruitSignature(4, 4, meter);
    meter->IsAbbreviatedTimeSignature = 1;
    return 20160;
  }
  ConstruitSignature(num, den, meter);
  // Meters below 3/4 get the shorter unit: 2/4 is 0.5 and gives 10080, while 3/4 and 6/8 are 0.75
  // and give 20160.
  return static_cast<double>(num) / den < 0.749 ? 10080 : 20160;
}

// Returns beats of 40320 ticks per minute; any text that can't be used gives the previous tempo
// back. unit is the length that a bare number or a "C" counts.
int32_t LitTempoAbc(int32_t unit, int32_t previousTempo, const char* text) {
  const std::string t = Rogne(text);
  int64_t beat = unit;
  int64_t n = 0;
  const char* s = t.c_str();
  if (s[0] == 'C' || s[0] == 'L') {
    ++s;
    int32_t chiffres = 0;
    while (std::isdigit(static_cast<unsigned char>(*s))) chiffres = std::min(chiffres * 10 + (*s++ - '0'), 100000);
    if (*s != '=') return previousTempo;
    ++s;
    // A tempo relative to the one before: "C3=C2" after 120 gives 2 * 120 / 3 = 80.
    if (*s == 'C') {
      const int32_t m = std::atoi(s + 1);
      if (chiffres <= 0) return previousTempo;
      const int64_t r = static_cast<int64_t>(m) * previousTempo / chiffres;
      return r > 0 && r < 100000 ? static_cast<int32_t>(r) : previousTempo;
    }
    // "C3=40" counts beats of three units. With a unit of 20160 the beat is 60480, and 40 of them
    // give 60.
    if (chiffres > 0) beat = static_cast<int64_t>(unit) * chiffres;
    n = std::atoi(s);
  } else {
    // A beat fraction "a/b=n" (a quoted text may precede it), else a number alone.
    const char* egal = std::strchr(s, '=');
    if (egal != nullptr) {
      const char* f = s;
      while (*f != 0 && !std::isdigit(static_cast<unsigned char>(*f)) && f < egal) ++f;
      int32_t a = std::atoi(f), b = 0;
      const char* barre = std::strchr(f, '/');
      // The slash counts only before the equals sign. Without one b stays 0, and the previous
      // tempo is returned.
      if (barre != nullptr && barre < egal) b = std::atoi(barre + 1);
      if (b <= 0 || a <= 0) return previousTempo;
      beat = static_cast<int64_t>(a) * kTicksRonde / b;
      n = std::atoi(egal + 1);
    } else {
      n = std::atoi(s);
    }
  }
  // Adding half of 40320 rounds to the nearest.
  const int64_t r = (n * beat + 20160) / 40320;
  return r > 0 && r < 100000 ? static_cast<int32_t>(r) : previousTempo;
}
