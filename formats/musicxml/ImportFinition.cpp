// The finishing steps of an import: sung voices, lyrics, dynamics, staff texts and chord
// diagrams of the new score.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/text/MesureTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "toolkit/memory/IxelMemory.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"

namespace {

// Kind 9; kinds 0, 7 and 11 with either singing flag; kind 3 with the first.
bool EstPorteeChantante(PorteeHandle staff) {
  // p refers straight into the staff's block, which holds because nothing called below could move
  // it.
  const PorteeRecord& p = **staff;
  const bool premier = p.sung != 0, second = p.singingState.bloc.tete.chante != 0;
  switch (p.kind) {
    case TypePorteePlainChant: return true;
    case TypePorteeNotation:
    case TypePorteeTablature:
    case TypePorteePianoRoll: return premier || second;
    case TypePorteeType3: return premier;
    default: return false;
  }
}

// The symbol-0 group holding staff i: its first and last staff; false when none.
bool GroupeAccolade(PartitionHandle score, int16_t i, int16_t* tete, int16_t* fin) {
  // The loop has no bound of its own: it ends at the first null group. With several groups around
  // the staff, the first in order wins.
  for (int16_t g = 0;; ++g) {
    const GroupePortees* gp = GetGroupePortees(score, g);
    if (gp == nullptr) return false;
    if (gp->Symbol != 0 || i < gp->StaffBegin || i > gp->StaffEnd) continue;
    *tete = gp->StaffBegin;
    *fin = gp->StaffEnd;
    return true;
  }
}

}  // namespace

// Moves the instrument's transposition into the voice settings of each singing staff, split into
// octaves and semitones. The octaves are added to those already there, so a second call would
// shift the voice again.
void AppliqueTranspositionVoix(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || !EstPorteeChantante(staff)) continue;
    if ((*staff)->instrument == nullptr || (*staff)->voiceParams == nullptr) continue;
    // A block shorter than the record is passed over, since the cast below would read beyond its
    // end.
    if (IxelGetHandleSize((*staff)->voiceParams) < static_cast<int32_t>(sizeof(ParamVoixRecord))) continue;
    auto* voix = reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams);
    int32_t t = (*staff)->instrument->transposition;
    // Division and remainder both round towards zero, so the parts keep the sign: 14 gives one
    // octave up and 2, -14 one octave down and -2, -12 one octave down and 0.
    if (t >= 12 || t <= -12) {
      voix->octave = static_cast<int16_t>(voix->octave + t / 12);
      t %= 12;
    }
    if (voix->demiTon != t) {
      voix->demiTon = static_cast<int16_t>(t);
      (*staff)->renduChant = 256;
    }
  }
}

// Fills the notes that have no syllable with a separator, so that the words after them stay on
// their own notes. Each lyric line is walked from the first event to the last, carrying the
// separator that the latest syllable calls for.
void XMLCompleteLyrics(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (!(*staff)->lyricsFlag) continue;
    const LigneTextePortee* l = GetSousRecordPortee(staff, 1);
    const int32_t lignes = l != nullptr ? std::clamp<int32_t>(l->nbLignes, 0, 32) : 0;
    for (int32_t n = 0; n < lignes; ++n) {
      // Starts afresh for each line: notes before the first syllable get a space, not the hyphen
      // that ended the line before.
      std::string separateur = " ";
      for (int32_t e = 0; e < (*staff)->eventCount; ++e) {
        // The events are reached through the handles at every turn, so no pointer is kept across
        // the insertions below. Events with a negative pitch take no syllable.
        if (reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[e].pitch < 0) continue;
        const int32_t t = GetDebutEvenement(staff, e);
        const int16_t m = static_cast<int16_t>(std::max(GetMesureAtTemps(score, t), 0));
        if (GetPassageLigneParoles(staff, m, static_cast<int16_t>(n)) < 0) continue;
        bool trouve = false;
        const std::string s = XMLSyllableTextAt(score, staff, n, t, &trouve);
        if (trouve) {
          // Blanks and carriage returns at the end are passed over before the last character is
          // judged: "glo- " makes the next empty notes hyphens, "ria" makes them spaces.
          size_t fin = s.size();
          while (fin > 0 && (s[fin - 1] == ' ' || s[fin - 1] == '\r')) --fin;
          separateur.assign(1, fin > 0 && s[fin - 1] == '-' ? '-' : ' ');
          continue;
        }
        // The first line is filled in any case; a further line only where its text block for that
        // bar holds something, which leaves unused verses empty.
        if (n == 0) {
          XMLInsertLyricSyllable(staff, t, n, separateur, false);
        } else {
          char brut[512];
          GetTextBlockPlain(staff, BlocTexteParoles, m, static_cast<int16_t>(n), brut, nullptr);
          if (brut[0] != 0) XMLInsertLyricSyllable(staff, t, n, separateur, separateur == "-");
        }
      }
    }
  }
}

// Least form: the placement is kept in memory only; the native file and the drawing of dynamics do
//   not read it yet.
void XMLPlaceDynamics(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    const int32_t n = NbNuances(staff);
    if (n == 0) continue;
    int16_t tete = -1, fin = -1;
    // A group of a single staff counts as no group, and its dynamics keep placement 1.
    const bool groupe = GroupeAccolade(score, i, &tete, &fin) && tete < fin;
    // The staff's middle, in points from its base line (its lowest line; up is negative).
    const int32_t milieu = -((*staff)->lineCount - 1) * (*staff)->lineSpacing / 2;
    for (int32_t k = 0; k < n; ++k) {
      NuanceRecord* d = GetNuance(staff, k);
      d->Placement = 1;
      if (!groupe) continue;
      const bool dessous = d->AreaTop >= milieu;
      // Placement 2 goes to marks that face the inside of the group: below the middle on its first
      // staff, above it on its last, and on either side for staves in between.
      if ((i == tete && dessous) || (i == fin && !dessous) || (i > tete && i < fin)) d->Placement = 2;
    }
  }
}

// Sets the end time of each free text from its measured width, so the block spans what its words
// need at the present scale.
void XMLFitStaffTexts(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    const int16_t n = NbBlocsTexte(staff);
    for (int16_t k = 0; k < n; ++k) {
      BlocTexte* b = GetBlocTexte(staff, k);
      if (b == nullptr || b->type != BlocTexteLibre || b->texte == nullptr) continue;
      const char* texte = *b->texte;
      int32_t largeur = 0, hauteur = 0;
      MesureTexteStyleRecord(texte, static_cast<int32_t>(std::strlen(texte)), &b->style, &largeur, &hauteur, 0);
      // The width is in pixels and the block in times, so the start is converted to pixels, the
      // width and a margin of 8 are added, and the sum is turned back into a time.
      const int32_t fin = PixelToTime(score, TimeToPixel(score, b->debut) + largeur + 8);
      // Fetched again after the measuring calls rather than trusting the earlier pointer, and
      // checked for null once more.
      b = GetBlocTexte(staff, k);
      if (b != nullptr) b->fin = fin;
    }
  }
}

// The diagrams stay tied to their times, their edges in points from there: a place in points
// fixed now would leave its chord when the page view lays the bars out at its own scale.
void XMLPlaceChordDiagrams(DocumentPartition*) {}

// Raises the chord diagrams above the notes that lie under them; those with a fixed scale keep
// their place.
void XMLLiftChordDiagrams(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    for (int16_t k = 0; k < NbDiagrammes(staff); ++k) {
      // Works on a copy and writes it back through a fresh lookup, so no pointer into the staff's
      // list is held during the placing.
      DiagrammePortee d = *GetDiagrammePorteeObjet(staff, k);
      if (d.IsFixedScale) continue;
      PlaceDiagrammeAuDessusNotes(staff, d.AreaLeft, d.AreaRight + 1, false, &d);
      *GetDiagrammePorteeObjet(staff, k) = d;
    }
  }
}
