/*
 * Turns one staff record into bytes and back, in a layout chosen by the stream's version number.
 * WritePortee and ReadPortee pass the same sections in the same order: header, chord settings,
 * appearance, events, display, lists, then from version 1280 lyrics and the closing block. No
 * section carries a length, so a version test or field width changed on one side shifts everything
 * read after it. The staff lives behind a handle, so many steps work on copies of its settings or
 * take the record's address again after calls that can move memory. Counts are checked against the
 * bytes left, and a failed read ends the whole staff.
 */
#include "engine/files/PorteeFichier.h"
#include "engine/files/VoixFichier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/files/ChainesFichier.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/score/Observateurs.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/PageLayout.h"
#include "engine/playback/EffetsFX.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stream/Courbes.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/links/OstLois.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"

using enregistrements::CompteAccepte;
using enregistrements::EcritOctet;
using enregistrements::Octet;
using enregistrements::OctetSigne;

namespace {

// Name under which the count checks of this reader report a damaged file.
const char* const kLecteur = "ReadPortee";
constexpr int32_t kStyleMin = 13;      // bytes of the smallest stored text style
// This and the other kXxxMin values are the fewest bytes one entry of a list can take. LitCompte
// multiplies by them to refuse counts the data cannot hold, so they must stay lower bounds: too
// large a value would refuse good files. Here 16 + 13 + 2 = 31, so 100 text blocks need at least
// 3100 bytes.
constexpr int32_t kBlocTexteMin = 16 + kStyleMin + 2;
constexpr int32_t kDiagrammeMin = 16;

// The file keeps no margin above a tab below the notes, but its band was saved grown to hold
// the tab: the tab goes back to the band's bottom, no higher than a new part's old place under
// the base line and no lower than a new part's place one spacing under the notes' band. Lyrics
// may lie below the tab: that staff keeps the place under the base line.
void PlaceTablatureEnBasDeBande(PorteeHandle staff) {
  TablatureRecord** r = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
  // Nothing moves without a part record, on a tablature staff, on a staff with lyrics, or for part
  // kinds from PartieHarmonica up.
  if (r == nullptr || (*staff)->kind == TypePorteeTablature || (*staff)->lyricsFlag || (*r)->partKind >= PartieHarmonica)
    return;
  const OpTablature metriques = (*r)->ops.slots[OpTabMiseEnPage], hauteur = (*r)->ops.slots[OpTabHauteurEcran];
  if (metriques == nullptr || hauteur == nullptr) return;
  const intptr_t s = reinterpret_cast<intptr_t>(staff);
  metriques(s, 0, 0, 0, 0, 0, 0);
  const int32_t tab = static_cast<int32_t>(hauteur(s, 1, 0, 0, 0, 0, 0));
  // The lowest place allowed: with a default height of 70, a tab of 50 and a spacing of 8, this is
  // 28.
  const int32_t sousNotes = HauteurDefautPortee(staff) - tab + static_cast<int32_t>((*r)->screenScale);
  // The band's own bottom, unless that lies below the limit just worked out: a band of 150 with a
  // tab of 50 gives 100, held to 28.
  const int32_t bas = std::min(DocToScreen((*staff)->staffHeight) - tab, sousNotes);
  // The margin is only ever raised above screenExtra, never lowered; the cap at 32767 keeps the
  // cast to 16 bits from wrapping.
  if (bas > (*r)->screenExtra) SetMargePortee(staff, static_cast<int16_t>(std::min(bas, 32767)));
}
constexpr int32_t kObjetMin = 16;
constexpr int32_t kLoiMin = 8;
constexpr int32_t kNuanceMin = 16;
// 2 + 13 + 16 + 5 + 2048 = 2084 bytes, by far the largest minimum here, so even a small false
// effect count is soon refused.
constexpr int32_t kEffetMin = 2 + kStyleMin + 16 + 5 + 2048;

// The two overloads are inverses: the staff record and the colour streams each have their own type
// for the same pair, a switch and a colour.
OptionCouleur Option(const CouleurOptionPortee& c) { return OptionCouleur{c.enabled, c.color}; }
CouleurOptionPortee Option(const OptionCouleur& c) { return CouleurOptionPortee{c.enabled, c.color}; }

// EcritPalette and LitPalette go through the palette form of a colour, EcritComplete and
// LitComplete through the full form. The two forms are not interchangeable in the stream, so each
// field must be read with the partner of its writer.
void EcritPalette(const CouleurOptionPortee& c) {
  OptionCouleur o = Option(c);
  WriteCouleurPalette(&o);
}
void LitPalette(CouleurOptionPortee* c) {
  OptionCouleur o{};
  ReadCouleurPalette(&o);
  *c = Option(o);
}
void EcritComplete(const CouleurOptionPortee& c) {
  OptionCouleur o = Option(c);
  WriteCouleurComplete(&o);
}
void LitComplete(CouleurOptionPortee* c) {
  OptionCouleur o{};
  ReadCouleurComplete(&o);
  *c = Option(o);
}

// A plain string; those of files before 2336 are in the interface's old 8-bit set.
void LitChaineInterface(char* buffer, int32_t size, int32_t v) {
  ReadString(buffer, size);
  // Newer strings need no conversion; a size of zero or less leaves no room for even the closing
  // zero.
  if (v >= 2336 || size <= 0) return;
  const size_t n = std::strlen(buffer);
  // Each old byte may grow to three, so a string of 10 bytes gets 31 with its closing zero.
  std::vector<char> tampon(3 * n + 1);  // room for the conversion in place
  std::memcpy(tampon.data(), buffer, n + 1);
  ConvertitChaineInterface(tampon.data());
  // The converted text may exceed the field: with size 255 and 300 converted bytes, 254 are kept
  // at first. The loop below then steps back while the first byte dropped is a continuation byte,
  // so no UTF-8 character is cut in half.
  size_t garde = std::min(std::strlen(tampon.data()), static_cast<size_t>(size - 1));
  while (garde > 0 && (static_cast<uint8_t>(tampon[garde]) & 0xC0) == 0x80) --garde;  // whole characters
  std::memcpy(buffer, tampon.data(), garde);
  buffer[garde] = 0;
}

void EcritStyle(const TextStyleRecord& s) { WriteTextStyle(&s); }
void LitStyle(TextStyleRecord* s) {
  TextStyleRecord lu;
  ReadTextStyle(&lu);
  *s = lu;
}

template <typename T>
T* Entrees(Handle h) {
  // The address holds only while the block is neither resized nor moved, which is why the loops
  // ask for it again at each entry instead of keeping it.
  return h ? reinterpret_cast<T*>(*h) : nullptr;
}

// Counted list of a staff: the count checked against the bytes left (at least `each`
// per entry); -1 when damaged.
int32_t LitCompte(int32_t each) {
  // Zero is a valid, empty list; only a negative result means failure, and callers must then give
  // up the staff, since the position in the stream no longer means anything.
  int16_t n = ReadShort();
  return CompteAccepte(n, INT16_MAX, each, kLecteur) ? n : -1;
}

// Before an entry of a counted list: the data ended, the file is damaged.
bool FinAtteinte() {
  if (!EstFinFlux()) return false;
  // The count of -1 is passed only to be refused: that reports the damage under this reader's
  // name, and the result is not needed.
  CompteAccepte(-1, 0, 0, kLecteur);
  return true;
}

// ---- Writing ----

void EcritEntete(PorteeHandle staff, int32_t v) {
  PorteeRecord* s = *staff;
  const ReglagesFichierPortee& f = s->fichier;
  // The kind comes first and is read by ReadPortee itself, since it decides which staff to create;
  // LitEntete starts at the field after it.
  WriteShort(static_cast<int16_t>(s->kind));
  if (v >= 2368) WriteLong(s->id);
  WriteString(s->name);
  if (v >= 1552) {
    EcritStyle(f.titleStyle);
    WriteShort(f.TitlePrintMode);
  }
  if (v >= 1920) WriteShort(f.TitleXOffset), WriteShort(f.TitleYOffset);
  if (v >= 2336) WriteShort(f.TitleRotation);
  if (v >= 1936) {
    WriteString((*staff)->shortName);
    WriteShort((*staff)->fichier.ShortTitleXOffset);
    WriteShort((*staff)->fichier.ShortTitleYOffset);
  }
  // s is a raw address into a movable block, so it is taken again after calls that write strings,
  // styles or the collection.
  s = *staff;
  if (v >= 2336) {
    WriteShort(s->fichier.ShortTitleRotation);
    EcritStyle(s->fichier.shortTitleStyle);
  }
  s = *staff;
  EcritOctet(s->fichier.TitleOrigin);
  EcritOctet(s->fichier.IsPlayed);
  WriteShort(s->instrumentIndex);
  if (v >= 2336) WriteShort(s->fichier.ReglageAuxiliaire);
  if (v >= 2128) WriteCollection((*staff)->collection);
  s = *staff;
  // Two bytes stand here up to version 2319 and one from 2320 on. The second packs two four-bit
  // settings: a low one of 5 and a high one of 3 give 0x35.
  if (v >= 515) {
    EcritOctet(s->fichier.IndicateurPortee & 1);
    if (v < 2320) EcritOctet((s->fichier.ReglageQuartetBas & 0x0F) | (s->fichier.ReglageQuartetHaut << 4));
  } else {
    // Before 515 the two bytes have no meaning but must be present, as the reader skips them.
    EcritOctet(0), EcritOctet(0);
  }
  EcritOctet(s->barNumbering.type);
  EcritOctet(s->fichier.InChordGrid);
  // Written as the reader takes it: fewer than three notes count as three.
  const uint8_t notes = s->fichier.AutoChordNumberOfNotes;
  EcritOctet(notes <= 2 || notes > 127 ? 3 : notes);
}

void EcritAccords(const ReglagesFichierPortee& f, int32_t v) {
  if (v < 1872) {
    // One byte holds everything here: 1 for names, 2 for diagrams, 4 for the computation mode, 8
    // for automatic chords. Automatic chords with names and diagrams give 0x0B. Bit 8 keeps the
    // byte nonzero when automatic chords are on alone, which is what LitAccords looks at.
    EcritOctet((f.IsAutoChord ? 0x08 : 0) | (f.IsDrawChordName ? 1 : 0) | (f.IsDrawChordDiagram ? 2 : 0) |
               (f.AutoChordComputationMode & 1 ? 4 : 0));
    WriteShort(f.ChordFrequencyValue);
    return;
  }
  EcritOctet(f.IsAutoChord);
  EcritOctet(f.IsDrawChordDiagram);
  EcritOctet(f.IsDrawChordDiagramAbove);
  EcritOctet(f.IsDrawChordName);
  // Only modes 0 and 1 exist for readers below 39216, so a higher mode is reduced to its lowest
  // bit: 2 becomes 0 and 3 becomes 1.
  EcritOctet(v < 39216 ? (f.AutoChordComputationMode & 1) : f.AutoChordComputationMode);
  EcritOctet(f.IsAutoChordOnePerBar);
  EcritOctet(f.IsPlayChord);
  WriteShort(f.ParamAccords5);
  WriteShort(f.ChordArpeggioDelay);
  if (v >= 39184) WriteLong(f.ParamAccords32);
  if (v >= 2128) EcritOctet(f.IsAutoTranspose);
  EcritStyle(f.chordStyle);
  EcritStyle(f.chordStyle2);
  EcritOctet(f.IsChord);
  EcritOctet(f.IsChordFrame);
  EcritOctet(f.ChordFrequencyType);
  WriteShort(f.ChordFrequencyValue);
  WriteString(f.ChordTitle);
  EcritStyle(f.chordTitleStyle);
}

void EcritApparence(PorteeHandle staff, int32_t v) {
  // The settings are copied out of the record first, so the writes below do not depend on where
  // the staff's block lies.
  ReglagesFichierPortee f = (*staff)->fichier;
  ReglagesNumerotationMesures n = (*staff)->barNumbering;
  if (v >= 1297) {
    EcritStyle(f.barNumberStyle);
    WriteShort(n.placeToPlace);
    // Three switches share one byte: a frame together with numbering only the first of a group
    // gives 1 + 4 = 5.
    EcritOctet((n.frame ? 1 : 0) | (n.afterKey ? 2 : 0) | (n.onlyFirstOfGroup ? 4 : 0));
    if (v >= 2336) EcritNeck(f.ChordDiagramNeck);
    else WriteShort(static_cast<int16_t>(f.ChordDiagramNeck));
    EcritOctet(f.ShapeNoteType);
  }
  WriteShort(f.DefaultDrumDivision);
  WriteShort((*staff)->staffHeight);
  if (v >= 769) {
    WriteShort((*staff)->baseLine);
    WriteShort(f.ChordYPosition);
  }
  WriteShort(f.SymbolDefaultSize);
  if (v >= 515) {
    EcritPalette(f.LineColor);
    EcritPalette(f.SymbolDefaultColor);
    EcritOctet(f.DiagramColor);
    // A filler byte that LitApparence reads and drops; without it the colour that follows would be
    // read one byte off.
    EcritOctet(0);
    EcritPalette(f.BreakSymbolColor);
  }
}

void EcritEvenements(PorteeHandle staff) {
  // The count is held to what the block can really contain: a staff claiming 100 events in a block
  // sized for 80 writes 80. The number stored first is this same n, so the reader finds as many
  // entries as announced.
  const int32_t n = (*staff)->events ? std::min<int32_t>((*staff)->eventCount,
                                                          IxelGetHandleSize((*staff)->events) /
                                                              static_cast<int32_t>(sizeof(EvenementRecord)))
                                     : 0;
  WriteNombreSymboles(n);
  // Writing moves neither the events nor the slots: their table is measured once.
  Handle slots = (*staff)->objectSlots;
  // The slot table is bounded in the same way; a missing table is passed on as null with a count
  // of 0.
  const int32_t count = slots ? std::min<int32_t>((*staff)->objectSlotCount,
                                                  IxelGetHandleSize(slots) / static_cast<int32_t>(sizeof(ObjetPortee)))
                              : 0;
  for (int32_t i = 0; i < n; ++i)
    WriteSymbole(reinterpret_cast<const EvenementRecord*>(*(*staff)->events) + i,
                 slots ? reinterpret_cast<const ObjetPortee*>(*slots) : nullptr, count);
}

void EcritAffichage(const ReglagesFichierPortee& f, int32_t v) {
  // Bit 0 is the automatic format and the seven bits above it the width, so the switch with a
  // width of 5 gives 11.
  EcritOctet((f.IsLyricsAutoFormat & 1) | (f.UnbreakableSpaceSlurWidth << 1));
  if (v >= 1872) {
    WriteString(f.LyricsTitle);
    EcritStyle(f.lyricsTitleStyle);
    WriteShort(f.ReglageParoles);
  }
  if (v >= 2400) {
    for (uint8_t b : {f.IsHideLyric, f.IsHideChord, f.IsHideText, f.IsHideChordDiagram, f.IsHideGraphic,
                      f.IsHideDynamic, f.IsHideFXProcessor})
      EcritOctet(b);
    const bool recent = v >= 38448;
    // Versions 2400 to 38447 have these places but not these settings: zeros fill them so that the
    // layout stays the same length.
    EcritOctet(recent ? f.GhostRestsDisplayMode : 0);
    if (recent) EcritPalette(f.BackgroundColor);
    else EcritOctet(0);
    EcritOctet(recent ? f.HeldChords : 0);
    EcritOctet(recent ? f.IsComputeInvertChords : 0);
    WriteZeros(28);
  } else {
    // Older records have a single hiding switch, and the lyrics' one is written for it;
    // LitAffichage spreads it over all seven.
    EcritOctet(f.IsHideLyric);
  }
  if (v < 39216) return;
  EcritOctet(f.PianoRollActif);
  EcritOctet(f.PianoRollNoteBasse);
  EcritOctet(f.PianoRollNoteHaute);
  // Four of these five colours also travel earlier in palette form. The full form comes later in
  // the record, so on reading it replaces the palette colour; CouleurOption4 is stored only here.
  for (const CouleurOptionPortee* c : {&f.BackgroundColor, &f.LineColor, &f.SymbolDefaultColor, &f.CouleurOption4})
    EcritComplete(*c);
  EcritComplete(f.BreakSymbolColor);
  for (uint8_t b : {f.PianoRollOption1, f.PianoRollOption2, f.PianoRollOption4, f.PianoRollOption5, f.PianoRollOption6})
    EcritOctet(b);
  EcritOctet(f.PianoRollMode);
  for (int32_t x : f.PianoRollValeurs) WriteLong(x);
  EcritComplete(f.PianoRollCouleur1);
  EcritComplete(f.PianoRollCouleur2);
  EcritOctet(f.PianoRollOption3);
  EcritOctet(f.ParamAccords1);
  EcritOctet(f.ParamAccords2);
  WriteShort(f.ParamAccords3);
  EcritOctet(f.OptionParoles);
  // Reserved room, skipped byte for byte by LitAffichage; the number must match on both sides.
  WriteZeros(58);
}

void EcritListes(PorteeHandle staff, int32_t v) {
  // A missing block counts as an empty list whatever the count field says, so no entry is taken
  // from a null address.
  const int16_t blocs = (*staff)->textBlocks ? (*staff)->textBlockCount : 0;
  WriteShort(blocs);
  for (int16_t i = 0; i < blocs; ++i) {
    // Each entry is copied out before it is written, so the writer never holds an address into the
    // staff's block.
    BlocTexte b = Entrees<BlocTexte>((*staff)->textBlocks)[i];
    WriteBlocTexte(&b);
  }
  EcritStyle((*staff)->fichier.StyleTextes);
  const int16_t diagrammes = (*staff)->chordDiagrams ? (*staff)->chordDiagramCount : 0;
  WriteShort(diagrammes);
  for (int16_t i = 0; i < diagrammes; ++i) {
    DiagrammePortee d = Entrees<DiagrammePortee>((*staff)->chordDiagrams)[i];
    WriteAccordPortee(&d);
  }
  // From 514 on the graphic objects are written whenever the record is. The reader cannot tell
  // from the stream whether they are there and relies on its readGraphics argument.
  if (v >= 514) {
    const int16_t objets = (*staff)->graphicObjects ? (*staff)->graphicObjectCount : 0;
    WriteShort(objets);
    for (int16_t i = 0; i < objets; ++i) {
      ObjetGraphique o = Entrees<ObjetGraphique>((*staff)->graphicObjects)[i];
      WriteObjetGraphique(&o);
    }
  }
  WriteTablaturePortee(staff);
}

void EcritParoles(PorteeHandle staff, int32_t v) {
  const ReglagesFichierPortee f = (*staff)->fichier;
  EcritOctet((*staff)->lyricsFlag);
  if (v >= 1298) EcritStyle(f.lyricsStyle);
  if (v >= 1872) EcritStyle(f.lyricsStyle2);
  // The lyric line's own alignment once the line is set up (the same byte: 255 is -1).
  const LigneTextePortee& ligne = (*staff)->lignesTexte[0];
  if (v >= 1536) EcritOctet(ligne.mode != 0 ? ligne.alignement : f.LyricsAlignment);
  EcritOctet(f.LyricsNumberOfLines);
  WriteShort(f.LyricsYPosition);
  // Each later list has its own starting version, and the lists must stay in this order: rules,
  // dynamics, effects, then the staff settings, which start at 1552 although they follow a list
  // that starts at 1584.
  if (v >= 1536) {
    const int16_t lois = (*staff)->rules ? (*staff)->ruleCount : 0;
    WriteShort(lois);
    for (int16_t i = 0; i < lois; ++i) {
      LoiRecord r = Entrees<LoiRecord>((*staff)->rules)[i];
      WriteLoi(&r);
    }
  }
  if (v >= 1552) {
    const int16_t nuances = (*staff)->dynamics ? (*staff)->dynamicsCount : 0;
    WriteShort(nuances);
    for (int16_t i = 0; i < nuances; ++i) {
      NuanceRecord d = Entrees<NuanceRecord>((*staff)->dynamics)[i];
      EcritNuancePortee(staff, &d);
    }
  }
  if (v >= 1584) {
    const int16_t effets = (*staff)->effects ? (*staff)->effectCount : 0;
    WriteShort(effets);
    for (int16_t i = 0; i < effets; ++i) WriteObjetFX(&Entrees<ObjetFX>((*staff)->effects)[i]);
  }
  if (v >= 1552) WriteReglagesPortee(staff);
}

bool EcritFin(PorteeHandle staff, int32_t v, int32_t audioMode) {
  // A failed audio track does not stop the writing: the rest of the record follows and the failure
  // is only returned at the end.
  bool ok = true;
  ReglagesFichierPortee f = (*staff)->fichier;
  const ReglagesNumerotationMesures n = (*staff)->barNumbering;
  WriteShort(n.firstBar);
  WriteShort(n.offset);
  EcritOctet(n.prefix);
  EcritOctet(n.startPage);
  WriteShort(n.yPosition);
  EcritOctet((*staff)->joinToNext);
  // The field is held to the three known modes: -1 is written as 0 and 7 as 2.
  EcritOctet(static_cast<uint8_t>(std::clamp<int32_t>((*staff)->groupRole, 0, 2)));
  if (v >= 1792 && (*staff)->kind == TypePorteeAudio) ok = EcritDataPiste(staff, audioMode);
  if (v >= 1873) {
    // Written as raw memory of the field's own size, so changing the size of that array changes
    // the file format.
    WriteBlock((*staff)->lineVisible, sizeof (*staff)->lineVisible);
    WriteShort(f.LowerBarlineLimit);
    WriteShort(f.UpperBarlineLimit);
  }
  if (v >= 1904) {
    // Bit 0 hides bar lines and bit 1 leaves notes uncut; both together give 3.
    EcritOctet((f.IsHideBarlines ? 1 : 0) | (f.IsUncutNotes ? 2 : 0));
    EcritOctet(f.IsHideRests);
    uint8_t repos = f.IsDisplayWholeRests ? 1 : 0;
    // The meaning of the upper bits depends on the version. Up to 2400, bit 1 says that the
    // ghost-rest mode is 2; from 2401 that bit stays clear, because the mode has a byte of its own
    // further on, and bits 4 to 6 carry three more switches.
    if (v >= 2401) {
      repos |= (f.AutoSizeLyrics ? 4 : 0) | (f.BeamFlag ? 8 : 0) | (f.IsRestCentered ? 16 : 0) |
               (f.FiguredBass ? 32 : 0) | (f.IsLyricsFrame ? 64 : 0);
    } else if (v >= 2128) {
      repos |= (f.GhostRestsDisplayMode == 2 ? 2 : 0) | (f.AutoSizeLyrics ? 4 : 0) | (f.BeamFlag ? 8 : 0);
    }
    EcritOctet(repos);
    EcritOctet(f.LedgerLineSize);
    EcritOctet(f.IsDrawLeftLimit);
    EcritOctet(f.IsDrawRightLimit);
  }
  if (v >= 2048) {
    EcritOctet(f.IsDrawOrnaments);
    WriteString(f.CharSet);
    WriteCourbesPortee((*staff)->effectCurves);
  }
  // The second bit is stored inverted: it is set when grace-note stems are not aligned, so a byte
  // of 0 means that they are.
  EcritOctet((f.IsNoteBeamAligned ? 1 : 0) | (f.IsGraceNoteStemsAligned ? 0 : 2));
  // The stem direction takes the two bits above the first: stems centred with direction 2 give 1 +
  // 4 = 5.
  EcritOctet((f.IsStemCenteredOnHead ? 1 : 0) | ((f.DefaultStemDirection & 3) << 1));
  EcritOctet(f.ChordAlignment);
  EcritOctet(f.TitleAlignment);
  WriteInclinaisonMaxPoutre(f.MaximumBeamTilt);
  EcritOctet(((f.BeamGap & 0x1F) << 5) | (f.BeamThickness & 0x1F));
  // Without a voice block, the single byte 2 (no voice record).
  if (v >= 1840 && !EcritVoixPorteeFichier(staff)) WriteCar(2);
  if (v >= 2320) WriteLocalMetrics((*staff)->eventTable);
  if (v >= 2368) {
    WriteShort(f.ExtraSpaceBetweenLyricLines);
    WriteShort(f.SecondaryBeamMaxSize);
  }
  if (v < 2400) return ok;
  WriteLong(f.ValeurPortee32);
  // Exactly at version 2400 this byte is a zero that LitFin ignores, since that version still
  // carries the mode in the rests byte above.
  EcritOctet(v == 2400 ? 0 : f.GhostRestsDisplayMode);
  EcritOctet(static_cast<uint8_t>((*staff)->outputTrack));  // its low byte
  EcritOctet(f.NeverHide);
  if (v >= 38657) EcritOctet(f.IsAmbitusEnabled);
  Handle accords = (*staff)->staffChords;
  // A presence byte goes before the list: 1 and the list, or 0 alone when the block is null or
  // empty or the version does not keep it.
  if (v > 38656 && accords != nullptr && IxelGetHandleSize(accords) > 0) {
    EcritOctet(1);
    WriteListeAccordsPortee(accords);
  } else {
    EcritOctet(0);
  }
  EcritOctet(f.IsAutoChordFromTablature);
  EcritOctet(f.ParamAccords4);
  if (v >= 39184) {
    EcritOctet(f.SpokenVoiceEnabled);
    WriteString(f.SpokenVoiceName);
    WriteShort(f.SpokenVoiceKind);
    WriteString(f.SpokenVoiceLanguage);
    WriteShort(f.SpokenVoiceGender);
    WriteShort(f.SpokenVoiceRate);
    WriteShort(f.SpokenVoiceMaximumRate);
    WriteShort(f.SpokenVoicePitchOffset);
  }
  // Reserved room closing the record; LitFin skips the same 26 bytes.
  WriteZeros(26);
  return ok;
}

// ---- Reading ----

void LitEntete(PorteeHandle staff, int32_t v) {
  // The stored identity replaces the one given at creation; staves of older files keep the latter.
  if (v >= 2368) (*staff)->id = ReadLong();
  ReadStringNormalisee((*staff)->name, sizeof (*staff)->name);
  if (v >= 1552) {
    LitStyle(&(*staff)->fichier.titleStyle);
    (*staff)->fichier.TitlePrintMode = ReadShort();
  }
  if (v >= 1920) {
    (*staff)->fichier.TitleXOffset = ReadShort();
    (*staff)->fichier.TitleYOffset = ReadShort();
  }
  if (v >= 2336) (*staff)->fichier.TitleRotation = ReadShort();
  // Done once both the name and its rotation are known. Below 2336 the rotation is still the one
  // the staff was created with.
  VerifieConversionTexte((*staff)->name, (*staff)->fichier.TitleRotation);
  if (v >= 1936) {
    ReadStringNormalisee((*staff)->shortName, sizeof (*staff)->shortName);
    (*staff)->fichier.ShortTitleXOffset = ReadShort();
    (*staff)->fichier.ShortTitleYOffset = ReadShort();
  }
  if (v >= 2336) (*staff)->fichier.ShortTitleRotation = ReadShort();
  VerifieConversionTexte((*staff)->shortName, (*staff)->fichier.ShortTitleRotation);
  // A short name had no style of its own before 2336 and takes the full name's, which must
  // therefore have been read already.
  if (v >= 2336) {
    LitStyle(&(*staff)->fichier.shortTitleStyle);
  } else {
    (*staff)->fichier.shortTitleStyle = (*staff)->fichier.titleStyle;
  }
  (*staff)->fichier.TitleOrigin = Octet();
  (*staff)->fichier.IsPlayed = Octet();
  (*staff)->instrumentIndex = ReadShort();
  // Both values were read to keep the place in the stream, then overruled: a tempo staff counts as
  // played and has no instrument.
  if ((*staff)->kind == TypePorteeTempo) {
    (*staff)->fichier.IsPlayed = 1;
    (*staff)->instrumentIndex = -1;
  }
  if (v >= 2336) (*staff)->fichier.ReglageAuxiliaire = ReadShort();
  if (v >= 2128) {
    // The new collection is read before the old one is released, so the staff holds the old one
    // until its replacement is at hand.
    Collection c = ReadCollection();
    DisposeCollection((*staff)->collection);
    (*staff)->collection = c;
  }
  if (v >= 515) {
    (*staff)->fichier.IndicateurPortee = Octet() & 1;
    if (v < 2320) {
      uint8_t q = Octet();
      (*staff)->fichier.ReglageQuartetBas = q & 0x0F;
      (*staff)->fichier.ReglageQuartetHaut = q >> 4;
    }
  } else {
    // Stands for the two zero bytes that EcritEntete writes for these versions.
    SkipBytes(2);
  }
  (*staff)->barNumbering.type = Octet();
  (*staff)->fichier.InChordGrid = Octet();
  uint8_t notes = Octet();
  (*staff)->fichier.AutoChordNumberOfNotes = (notes <= 2 || notes > 127) ? 3 : notes;
}

void LitAccords(ReglagesFichierPortee* f, int32_t v) {
  if (v < 1872) {
    uint8_t b = Octet();
    // Any nonzero byte turns automatic chords on; bit 3 itself is not looked at. 0x0B gives
    // automatic chords, names and diagrams, and 0x08 automatic chords alone.
    f->IsAutoChord = b != 0;
    f->IsDrawChordDiagram = b != 0 && (b & 2);
    f->IsDrawChordName = b & 1;
    f->AutoChordComputationMode = (b >> 2) & 1;
    f->ChordFrequencyValue = ReadShort();
    // The remaining chord settings are absent from such files and keep the values the staff was
    // created with.
    return;
  }
  f->IsAutoChord = Octet();
  f->IsDrawChordDiagram = Octet();
  f->IsDrawChordDiagramAbove = Octet();
  f->IsDrawChordName = Octet();
  f->AutoChordComputationMode = Octet();
  f->IsAutoChordOnePerBar = Octet();
  f->IsPlayChord = Octet();
  f->ParamAccords5 = ReadShort();
  f->ChordArpeggioDelay = ReadShort();
  if (v >= 39184) f->ParamAccords32 = ReadLong();
  // Below 2128 there is no transposition switch, and the delay just read counts in steps four
  // times larger: 30 becomes 120.
  if (v >= 2128) f->IsAutoTranspose = Octet();
  else f->ChordArpeggioDelay = static_cast<int16_t>(f->ChordArpeggioDelay * 4);
  LitStyle(&f->chordStyle);
  LitStyle(&f->chordStyle2);
  f->IsChord = Octet();
  f->IsChordFrame = Octet();
  f->ChordFrequencyType = Octet();
  f->ChordFrequencyValue = ReadShort();
  LitChaineInterface(f->ChordTitle, 255, v);
  LitStyle(&f->chordTitleStyle);
}

void LitApparence(PorteeHandle staff, int32_t v) {
  // Everything is read into copies and stored at the end in one go. Fields that an old version
  // lacks therefore keep the values of the newly created staff.
  ReglagesFichierPortee f = (*staff)->fichier;
  ReglagesNumerotationMesures n = (*staff)->barNumbering;
  if (v >= 1297) {
    LitStyle(&f.barNumberStyle);
    n.placeToPlace = ReadShort();
    uint8_t b = Octet();
    n.frame = b & 1;
    n.afterKey = (b >> 1) & 1;
    n.onlyFirstOfGroup = (b >> 2) & 1;
    if (v >= 2336) f.ChordDiagramNeck = LitNeck();
    else f.ChordDiagramNeck = ReadShort();
    f.ShapeNoteType = Octet();
  }
  f.DefaultDrumDivision = ReadShort();
  // The grid's copy of the staff's subdivision (0: not chosen, the grid keeps its own).
  if (f.DefaultDrumDivision > 0 && f.DefaultDrumDivision <= 64) (*staff)->gridSubdivision = f.DefaultDrumDivision;
  // The stored height is bounded before use, as are the base line and chord position below, so
  // damaged numbers do not reach the layout.
  const int16_t hauteur = BorneHauteurPortee(ReadShort());
  // Files before 769 store no base line: the one given at creation stays.
  int16_t base = (*staff)->baseLine;
  if (v >= 769) {
    base = BorneHauteurPortee(ReadShort(), kLigneInterieurePorteeMax);
    f.ChordYPosition = BorneHauteurPortee(ReadShort(), kLigneInterieurePorteeMax);
  }
  const int32_t tailleSymboles = ReadShort();
  // Before 1297 sizes are stored at a third of their value: 8 is taken as 24 before the bounds are
  // applied.
  f.SymbolDefaultSize = BorneTailleSymboles(v < 1297 ? tailleSymboles * 3 : tailleSymboles);
  if (v >= 515) {
    LitPalette(&f.LineColor);
    LitPalette(&f.SymbolDefaultColor);
    f.DiagramColor = Octet();
    Octet();
    LitPalette(&f.BreakSymbolColor);
  }
  (*staff)->fichier = f;
  (*staff)->barNumbering = n;
  (*staff)->staffHeight = hauteur;
  (*staff)->baseLine = base;
}

void ConvertitFrequenceAccords(ReglagesFichierPortee* f, int32_t v, int32_t reference) {
  int32_t valeur = f->ChordFrequencyValue;
  // The value is a length in ticks in files before 515, and in any file when above 256. It is at
  // least 1 in both cases, so the division below cannot be by zero; a reference of 0 leaves it
  // unconverted.
  if (((v < 515 && valeur >= 1) || valeur > 256) && reference != 0) {
    // Type 1 counts chords within one reference duration, type 0 counts reference durations per
    // chord. With a reference of 1024, a length of 256 gives type 1 and 4, while 2048 gives type 0
    // and 2. Equal lengths give type 0 and 1.
    if (valeur < reference) {
      f->ChordFrequencyType = 1;
      valeur = reference / valeur;
    } else {
      f->ChordFrequencyType = 0;
      valeur = valeur / reference;
    }
  }
  // Holding the result to 256 also means that, from version 515 on, a value saved again is not
  // taken for a length in ticks at the next reading.
  f->ChordFrequencyValue = static_cast<int16_t>(std::clamp<int32_t>(valeur, 0, 256));
}

// Scaled positions of damaged files saturate rather than overflow.
int32_t Sature(double x) { return static_cast<int32_t>(std::clamp<double>(x, INT32_MIN, INT32_MAX)); }

// These codes sit in the event's pitch field; LitEvenements uses them to merge a bar that is
// stored twice in a row.
bool EstBarreReprise(int8_t code) { return code == -3 || code == -4 || code == -5; }

// The events; false when the stored count is damaged or the data ends inside them.
// The start of the event after e, as the start look-ups sum them (wrapping as they do).
int32_t ProchainDebut(const EvenementRecord& e) {
  // An event that does not advance time leaves the next one at its own start: from 100 with a
  // length of 50 the next start is 150, or 100 when the event is chained.
  return static_cast<int32_t>(static_cast<int64_t>(e.cachedStart) + (EvtAvanceTemps(e) ? e.duration : 0));
}

bool LitEvenements(PorteeHandle staff) {
  const int32_t n = LitNombreSymboles();  // checked against its limit and the bytes left
  if (n < 0) return false;
  if ((*staff)->events == nullptr) {
    (*staff)->events = IxelNewHandle(0, FourCC("T016"));
    if ((*staff)->events == nullptr) return false;
  }
  // Room for all n events is made at once, and the size is then measured to learn whether memory
  // sufficed. The surplus is cut off after the loop.
  IxelSetHandleSize((*staff)->events, n * static_cast<int32_t>(sizeof(EvenementRecord)));
  if (IxelGetHandleSize((*staff)->events) != n * static_cast<int32_t>(sizeof(EvenementRecord))) {
    IxelCollapse("Read portee: Plus de place memoire");
    return false;
  }
  // Each event's start is laid as it is read (the start of the next is this one's plus its
  // length unless it is chained), and the staff's end, the passes the first look-ups would
  // otherwise make.
  int32_t gardes = 0;
  int32_t debut = 0;
  // Starts below any possible time, so that the first event kept sets it, even one with a negative
  // end.
  int64_t fin = INT64_MIN;
  for (int32_t i = 0; i < n; ++i) {
    // Read in place (the reader lays every field): reading an event never resizes the events.
    auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    // The slot is the next one to keep, not the i-th: after a merge the two differ, and the next
    // event takes the place left free.
    EvenementRecord& e = ev[gardes];
    Handle table = (*staff)->objectSlots;
    int16_t compte = (*staff)->objectSlotCount;
    // The slot table and its count travel through locals and are stored back at once, before any
    // merge, so that what reading this event changes in them is not lost.
    ReadSymbolePortee(staff, gardes, &e, &table, &compte);
    (*staff)->objectSlots = table;
    (*staff)->objectSlotCount = compte;
    // Two equal repeat bars in a row, of the same length and with bit 0 set in the first one's
    // flags, become one. The later bar replaces the earlier and takes its start, and gardes does
    // not move: if the first lies at index 3, the second overwrites index 3 and the next event
    // goes to 4.
    if (gardes > 0 && EstBarreReprise(e.pitch)) {
      const EvenementRecord& avant = ev[gardes - 1];
      if (avant.pitch == e.pitch && avant.duration == e.duration && (avant.flags & 1)) {
        e.cachedStart = avant.cachedStart;
        ev[gardes - 1] = e;
        debut = ProchainDebut(e);
        continue;
      }
    }
    e.cachedStart = debut;
    // A damaged length is held so that the staff's times stay within 32 bits.
    if (EvtAvanceTemps(e) && static_cast<int64_t>(debut) + e.duration > INT32_MAX) e.duration = INT32_MAX - debut;
    // A negative length may not take the staff before time zero: at start 100, a length of -300
    // becomes -100 and the next event starts at 0.
    if (EvtAvanceTemps(e) && static_cast<int64_t>(debut) + e.duration < 0) e.duration = -debut;
    debut = ProchainDebut(e);
    // Chained events count here too, although they do not move the next start: a long note of a
    // chord can outlast those after it.
    fin = std::max(fin, static_cast<int64_t>(e.cachedStart) + e.duration);
    ++gardes;
    // The data ended early: the events so far are kept and counted, and ReadPortee then refuses
    // the staff because the stream is at its end.
    if (EstFinFlux()) break;
  }
  if (gardes > 0) {
    // The staff's end as its look-up finds it: the last event's end, or a later one's.
    const EvenementRecord& dernier = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[gardes - 1];
    fin = std::max(fin, static_cast<int64_t>(static_cast<int32_t>(static_cast<int64_t>(dernier.cachedStart) + dernier.duration)));
    (*staff)->cachedEndTime = static_cast<int32_t>(std::clamp<int64_t>(fin, INT32_MIN, INT32_MAX));
  }
  // Frees the room of merged or missing events, so that size and count agree: 10 stored with 2
  // merged leave 8.
  IxelSetHandleSize((*staff)->events, gardes * static_cast<int32_t>(sizeof(EvenementRecord)));
  (*staff)->eventCount = gardes;
  return true;
}

void LitAffichage(ReglagesFichierPortee* f, int32_t v) {
  uint8_t b = Octet();
  f->IsLyricsAutoFormat = b & 1;
  f->UnbreakableSpaceSlurWidth = b >> 1;
  if (v >= 1872) {
    LitChaineInterface(f->LyricsTitle, 255, v);
    LitStyle(&f->lyricsTitleStyle);
    f->ReglageParoles = ReadShort();
  }
  if (v >= 2400) {
    for (uint8_t* p : {&f->IsHideLyric, &f->IsHideChord, &f->IsHideText, &f->IsHideChordDiagram, &f->IsHideGraphic,
                       &f->IsHideDynamic, &f->IsHideFXProcessor})
      *p = Octet();
    Octet();  // copy of the ghost-rest mode
    // The background is a bare palette index here, where 0 means no background colour and any
    // other value switches it on.
    uint8_t fond = Octet();
    GetColorByIndex(fond, &f->BackgroundColor.color);
    f->BackgroundColor.enabled = fond > 0;
    f->HeldChords = Octet();
    f->IsComputeInvertChords = Octet();
    SkipBytes(28);
  } else {
    // One switch for the whole staff in older files, copied to each of the seven kinds of item.
    uint8_t cache = Octet();
    for (uint8_t* p : {&f->IsHideLyric, &f->IsHideChord, &f->IsHideText, &f->IsHideChordDiagram, &f->IsHideGraphic,
                       &f->IsHideDynamic, &f->IsHideFXProcessor})
      *p = cache;
  }
  if (v < 39216) return;
  f->PianoRollActif = Octet();
  f->PianoRollNoteBasse = Octet();
  f->PianoRollNoteHaute = Octet();
  for (CouleurOptionPortee* c : {&f->BackgroundColor, &f->LineColor, &f->SymbolDefaultColor, &f->CouleurOption4})
    LitComplete(c);
  LitComplete(&f->BreakSymbolColor);
  for (uint8_t* p : {&f->PianoRollOption1, &f->PianoRollOption2, &f->PianoRollOption4, &f->PianoRollOption5,
                     &f->PianoRollOption6})
    *p = Octet();
  f->PianoRollMode = Octet();
  for (int32_t& x : f->PianoRollValeurs) x = ReadLong();
  LitComplete(&f->PianoRollCouleur1);
  LitComplete(&f->PianoRollCouleur2);
  f->PianoRollOption3 = Octet();
  f->ParamAccords1 = Octet();
  f->ParamAccords2 = Octet();
  f->ParamAccords3 = ReadShort();
  f->OptionParoles = Octet();
  SkipBytes(58);
  if (f->ParamAccords3 > 12) f->ParamAccords3 = 12;
  // A value of 1 or less counts as not set, and the three settings then take 2, 4 and 8 together.
  // One above 12 has just been lowered to 12; from 2 to 12 all three stay as read.
  if (f->ParamAccords3 <= 1) f->ParamAccords1 = 2, f->ParamAccords2 = 4, f->ParamAccords3 = 8;
}

bool LitListes(PorteeHandle staff, bool readGraphics) {
  int32_t n = LitCompte(kBlocTexteMin);
  if (n < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (FinAtteinte()) return false;
    BlocTexte b{};
    // The text comes back as a handle that this loop must release, on the damaged path as on the
    // normal one.
    Handle texte = ReadBlocTexte(&b);
    if (EstLectureEndommagee()) {
      IxelDisposeHandle(texte);
      return false;
    }
    SetTextBlock(staff, -1, &b, texte ? *texte : "");
    IxelDisposeHandle(texte);
  }
  LitStyle(&(*staff)->fichier.StyleTextes);
  if ((n = LitCompte(kDiagrammeMin)) < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (FinAtteinte()) return false;
    DiagrammePortee d{};
    ReadAccordPortee(&d);
    // The entry is added first and its address taken afterwards, since adding can move the list. A
    // negative index means there was no room: the diagram is dropped and reading goes on.
    int16_t k = AjouteDiagramme(staff);
    if (k >= 0) Entrees<DiagrammePortee>((*staff)->chordDiagrams)[k] = d;
  }
  // When false, not even the count is read. The argument must therefore match what the stream
  // holds, or the tablature part would be read from the wrong place.
  if (readGraphics) {
    if ((n = LitCompte(kObjetMin)) < 0) return false;
    for (int32_t i = 0; i < n; ++i) {
      if (FinAtteinte()) return false;
      ObjetGraphique o{};
      if (!ReadObjetGraphique(&o)) return false;
      int16_t k = AjouteGraphiquePortee(staff);
      // The object owns its data block: it passes to the list with the entry, and must be freed
      // when no entry could be made.
      if (k >= 0) Entrees<ObjetGraphique>((*staff)->graphicObjects)[k] = o;
      else IxelDisposeHandle(o.donnees);
    }
  }
  CorpsTablature t;
  InitCorpsTablature(&t);
  // The part is read for every staff so that the stream moves past it, but drum, type 3 and
  // piano-roll staves do not take it over.
  if (ReadPartieTablature(&t) != 0 && (*staff)->kind != TypePorteeBatterie && (*staff)->kind != TypePorteeType3 &&
      (*staff)->kind != TypePorteePianoRoll) {
    if ((*staff)->partRecord == nullptr) (*staff)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
    if ((*staff)->partRecord != nullptr) {
      CorpsTablatureVersPartie(&t, reinterpret_cast<TablatureRecord*>(*(*staff)->partRecord));
      // The file keeps no margin above the tab: a record without one takes a new part's, so
      // the tab lies below the notes rather than over them.
      const bool sansMarge = reinterpret_cast<TablatureRecord*>(*(*staff)->partRecord)->extraSpace == 0;
      // The observer gives the record a new part's settings before the part is installed; the
      // final placing comes last because it calls the operations of the installed part.
      if (sansMarge) Observateurs().partieCreee(staff);
      InstallePartiePortee(staff, t.kind);
      if (sansMarge) PlaceTablatureEnBasDeBande(staff);
    }
  }
  // Closes the edits made by the additions above, before the result is known, so it also runs when
  // the last read turned out damaged.
  FinEditionPortee(staff);
  return !EstLectureEndommagee();
}

bool LitParoles(PorteeHandle staff, int32_t v) {
  (*staff)->lyricsFlag = Octet();
  if (v >= 1298) LitStyle(&(*staff)->fichier.lyricsStyle);
  if (v >= 1872) LitStyle(&(*staff)->fichier.lyricsStyle2);
  if (v >= 1536) {
    (*staff)->fichier.LyricsAlignment = Octet();
    (*staff)->lignesTexte[0].alignement = (*staff)->fichier.LyricsAlignment;
  }
  (*staff)->fichier.LyricsNumberOfLines = Octet();
  (*staff)->fichier.LyricsYPosition = ReadShort();
  if (v < 1298) {
    // Lyrics styles were not stored: the text blocks follow the staff's lyrics flag.
    const bool paroles = (*staff)->lyricsFlag != 0;
    // A staff with lyrics turns its text blocks into type 1, with each underscore replaced by a
    // caret in place, so lengths do not change. On other staves type 1 goes back to 0, and other
    // types stay.
    for (int16_t i = 0; i < (*staff)->textBlockCount && (*staff)->textBlocks; ++i) {
      BlocTexte& b = Entrees<BlocTexte>((*staff)->textBlocks)[i];
      if (paroles) {
        b.type = 1;
        if (b.texte)
          for (char* c = *b.texte; *c; ++c)
            if (*c == '_') *c = '^';
      } else if (b.type == 1) {
        b.type = 0;
      }
    }
    (*staff)->fichier.lyricsStyle = (*staff)->fichier.StyleTextes;
    (*staff)->fichier.lyricsStyle2 = (*staff)->fichier.StyleTextes;
  }
  if (IxelGetLanguage() == 5 && (*staff)->fichier.lyricsStyle.font == GetInterfaceFontNumFixe())
    (*staff)->fichier.lyricsStyle.font = GetInterfaceFontNum();
  int32_t n = 0;
  if (v >= 1536) {
    if ((n = LitCompte(kLoiMin)) < 0) return false;
    for (int32_t i = 0; i < n; ++i) {
      if (FinAtteinte()) return false;
      ReadEtAjouteLoi(staff);
    }
  }
  if (v >= 1552) {
    if ((n = LitCompte(kNuanceMin)) < 0) return false;
    // Old dynamics areas are measured for a symbol size of 72: at size 36 the factor is 0.5. The
    // size must already have been read, which LitApparence did.
    const double f = (*staff)->fichier.SymbolDefaultSize / 72.0;
    for (int32_t i = 0; i < n; ++i) {
      if (FinAtteinte()) return false;
      NuanceRecord d{};
      ReadNuance(&d);
      // The height is scaled on its own and added to the new top, so that rounding the top does
      // not change it. At size 36, a top of -10 and a bottom of 62 become -5 and 31 by way of the
      // factor 0.5 applied to 72 units of height.
      if (v < 2404) {
        const double t = d.AreaTop, b = d.AreaBottom;
        d.AreaTop = Sature(std::trunc(t * f));
        d.AreaBottom = Sature(std::trunc((b - t) * f + d.AreaTop));
      }
      int16_t k = AjouteNuance(staff);
      if (k >= 0) Entrees<NuanceRecord>((*staff)->dynamics)[k] = d;
    }
  }
  if (v >= 1584) {
    if ((n = LitCompte(kEffetMin)) < 0) return false;
    for (int32_t i = 0; i < n; ++i) {
      if (FinAtteinte()) return false;
      int16_t k = AjouteFX(staff);
      if (k >= 0) {
        // The effect is read into a local first, and the list's address is taken only once the
        // reading is over.
        ObjetFX lu;
        ReadObjetFX(&lu);
        Entrees<ObjetFX>((*staff)->effects)[k] = lu;
      } else {
        ObjetFX brouillon;  // read and dropped, so that reading keeps its place
        ReadObjetFX(&brouillon);
      }
    }
  }
  // These settings follow the effects in the stream although they exist from an earlier version,
  // so files from 1552 to 1583 have them directly after the dynamics.
  if (v >= 1552 && !ReadReglagesPortee(staff)) return false;
  return !EstLectureEndommagee();
}

bool LitFin(PorteeHandle staff, int32_t v) {
  ReglagesNumerotationMesures n = (*staff)->barNumbering;
  // Bar numbering starts at 1 or later: a stored 0 or negative number becomes 1. The vertical
  // position below is likewise held at 0 or more.
  n.firstBar = std::max<int16_t>(ReadShort(), 1);
  n.offset = ReadShort();
  n.prefix = Octet();
  n.startPage = Octet();
  n.yPosition = std::max<int16_t>(ReadShort(), 0);
  (*staff)->barNumbering = n;
  (*staff)->joinToNext = Octet();
  // The voice mode: 0 single voice, 1 an inactive layer, 2 an active one.
  const uint8_t mode = Octet();
  (*staff)->groupRole = mode > 2 ? 1 : mode;
  if (v >= 1792 && (*staff)->kind == TypePorteeAudio && !LitDataPiste(staff, false)) return false;
  // The copy is taken after the track data, so storing it back later does not undo what that
  // reader put into the settings.
  ReglagesFichierPortee f = (*staff)->fichier;
  if (v >= 1873) {
    ReadBlock((*staff)->lineVisible, sizeof (*staff)->lineVisible);
    f.LowerBarlineLimit = ReadShort();
    f.UpperBarlineLimit = ReadShort();
  }
  if (v >= 1904) {
    uint8_t b = Octet();
    f.IsHideBarlines = b & 1;
    f.IsUncutNotes = (b >> 1) & 1;
    f.IsHideRests = Octet();
    uint8_t r = Octet();
    f.IsDisplayWholeRests = r & 1;
    f.AutoSizeLyrics = (r >> 2) & 1;
    f.BeamFlag = (r >> 3) & 1;
    // Bits 4 to 6 have a meaning only from 2401. From 2128 to 2400, bit 1 selects ghost-rest mode
    // 2, and when it is clear the mode keeps its earlier value.
    if (v >= 2401) {
      f.IsRestCentered = (r >> 4) & 1;
      f.FiguredBass = (r >> 5) & 1;
      f.IsLyricsFrame = (r >> 6) & 1;
    } else if (v >= 2128) {
      if (r & 2) f.GhostRestsDisplayMode = 2;
    } else {
      // Files from 1904 to 2127 have the byte, but these settings are forced whatever it holds,
      // just as for files without it.
      f.IsDisplayWholeRests = 1;
      f.GhostRestsDisplayMode = 0;
      f.AutoSizeLyrics = 0;
    }
    f.LedgerLineSize = Octet();
    f.IsDrawLeftLimit = Octet();
    f.IsDrawRightLimit = Octet();
  } else {
    f.IsDisplayWholeRests = 1;
    f.GhostRestsDisplayMode = 0;
    f.AutoSizeLyrics = 0;
  }
  if (v >= 2048) {
    f.IsDrawOrnaments = Octet();
    (*staff)->fontChoice = -2;  // the character set is looked up again from its name
    ReadString(f.CharSet, sizeof f.CharSet);
    (*staff)->fichier = f;
    // The settings are stored before this call and taken again after it, so that the working copy
    // and the staff do not drift apart. The old curves are released only once the new ones are
    // read.
    Handle courbes = ReadCourbesPortee();
    LibereCourbesPortee(staff);
    (*staff)->effectCurves = courbes;
    f = (*staff)->fichier;
  }
  uint8_t b = Octet();
  f.IsNoteBeamAligned = b & 1;
  // Stored inverted: a clear bit means aligned.
  f.IsGraceNoteStemsAligned = (b & 2) == 0;
  b = Octet();
  f.IsStemCenteredOnHead = b & 1;
  f.DefaultStemDirection = (b >> 1) & 3;
  f.ChordAlignment = Octet();
  f.TitleAlignment = Octet();
  f.MaximumBeamTilt = LitInclinaisonMaxPoutre();
  b = Octet();
  // A zero byte stands for the default pair, thickness 12 and gap 6. 0xCC unpacks to the same two
  // values: its low five bits are 12 and the bits above them 6.
  if (b == 0) {
    f.BeamThickness = 12, f.BeamGap = 6;
  } else {
    f.BeamThickness = b & 0x1F;
    f.BeamGap = (b >> 5) & 0x1F;
  }
  (*staff)->fichier = f;
  // The voice reader works on the staff itself, so the settings are stored just before and copied
  // again after the tables are read.
  if (v >= 1840) LitVoixPorteeFichier(staff);
  if (v >= 2320) {
    Handle table = ReadLocalMetrics();
    IxelDisposeHandle((*staff)->eventTable);
    (*staff)->eventTable = table;
  }
  f = (*staff)->fichier;
  if (v >= 2368) {
    // Only the low byte of each 16-bit value is kept, as a signed number: 200 would become -56.
    f.ExtraSpaceBetweenLyricLines = static_cast<int8_t>(ReadShort());
    f.SecondaryBeamMaxSize = static_cast<int8_t>(ReadShort());
  }
  if (v >= 2400) {
    f.ValeurPortee32 = ReadLong();
    uint8_t fantome = Octet();
    if (v != 2400) f.GhostRestsDisplayMode = fantome;
    uint8_t groupe = Octet(), jamais = Octet();
    // Both bytes are in the stream from 2400 on but have a meaning only from 38449: earlier files
    // have them read and dropped.
    if (v >= 38449) (*staff)->outputTrack = groupe, f.NeverHide = jamais;
    if (v >= 38657) f.IsAmbitusEnabled = Octet();
    (*staff)->fichier = f;
    if (Octet() == 1) {
      Handle liste = ReadListeDiagrammes();
      // The list is read in every version, because it stands in the stream whenever the presence
      // byte is 1; up to 38656 it is then thrown away.
      if (v <= 38656) {
        IxelDisposeHandle(liste);
      } else {
        IxelDisposeHandle((*staff)->staffChords);
        (*staff)->staffChords = liste;
      }
    }
    f = (*staff)->fichier;
    f.IsAutoChordFromTablature = Octet();
    f.ParamAccords4 = Octet();
    if (v >= 39184) {
      f.SpokenVoiceEnabled = Octet();
      ReadString(f.SpokenVoiceName, sizeof f.SpokenVoiceName);
      f.SpokenVoiceKind = ReadShort();
      ReadString(f.SpokenVoiceLanguage, sizeof f.SpokenVoiceLanguage);
      f.SpokenVoiceGender = ReadShort();
      f.SpokenVoiceRate = ReadShort();
      f.SpokenVoiceMaximumRate = ReadShort();
      f.SpokenVoicePitchOffset = ReadShort();
    }
    SkipBytes(26);
  }
  (*staff)->fichier = f;
  // Comes last, when the voice settings are in the staff. It concerns type 3 staves inside a score
  // only, and the flag tells whether that score belongs to a document; a free staff is left as
  // read.
  if (f.SpokenVoiceEnabled && (*staff)->kind == TypePorteeType3 && (*staff)->score != nullptr)
    PrepareVoixParleePortee(staff, (*(*staff)->score)->document != nullptr);
  return true;
}

// Creates the staff of the stored kind, with the clef that old kind codes stand for.
PorteeHandle CreePorteeLue(PartitionHandle score, int32_t kind, int32_t v) {
  ClefRecord clef{};
  CalcPositionClef(1, &clef);
  // Before 1552 these kinds were notation staves with a fixed clef: 1 takes clef code 2, while 5
  // and 6 take code 3, and 6 adds an octave offset of 1. All three become ordinary notation staves
  // here.
  if (v < 1552 && (kind == 1 || kind == 5 || kind == 6)) {
    CalcPositionClef(kind == 1 ? 2 : 3, &clef);
    if (kind != 1) clef.octaveOffset = kind == 6 ? 1 : 0;
    kind = TypePorteeNotation;
  }
  PorteeHandle staff = nullptr;
  if (score != nullptr) {
    staff = CreePorteeAvecClef(score, kind, 1, false);
  } else if ((staff = NouvelEnregistrementPortee()) != nullptr) {
    InitPorteeDefauts(nullptr, staff, kind, 1);
    SetTypePortee(staff, kind);
  }
  if (staff == nullptr) {
    IxelCollapse("Read portee: Plus de place memoire");
    return nullptr;
  }
  // Worked out after the octave offset is set, since the base note is derived from the whole clef.
  clef.baseNote = GetHauteurClef(&clef);
  ChangeClefPortee(score, staff, 0, &clef, 0);
  // A track read back shows as every other staff does (the views, when any, set it after).
  if (kind == TypePorteeAudio) SetPorteeAffichee(staff, 1);
  return staff;
}

// The piano-roll rows and display settings travel in the record's piano-roll items: the
// range, the velocity view, the five switches, the row background, the line widths (raw
// float bits), the track colours, and the automatic colours and free time as bits 0 and 1.
ReglagesFichierPortee AffichageAEcrire(PorteeHandle staff) {
  // A copy is filled in and returned, so saving does not alter the settings held by the staff.
  ReglagesFichierPortee f = (*staff)->fichier;
  const ReglagesPianoRoll& r = (*staff)->pianoRoll;
  f.PianoRollActif = static_cast<uint8_t>((*staff)->valueView != 0);
  f.PianoRollNoteBasse = (*staff)->pitchLow;
  f.PianoRollNoteHaute = (*staff)->pitchHigh;
  f.PianoRollOption1 = r.rollShowPalette;
  f.PianoRollOption2 = r.rollStillWhilePlaying;
  f.PianoRollOption4 = r.rollPlainWhilePlaying;
  f.PianoRollOption5 = r.rollShowKeyboard;
  f.PianoRollOption6 = r.rollFollowLeft;
  f.PianoRollMode = r.rollBackground;
  // The float's bits are copied, not its value: a width of 1.0 is stored as 0x3F800000, and the
  // reader copies the bits back the same way.
  for (int i = 0; i < 5; ++i) std::memcpy(&f.PianoRollValeurs[i], &r.rollLineWidths[i], sizeof(float));
  f.PianoRollCouleur1 = r.trackColour;
  f.PianoRollCouleur2 = r.trackTextColour;
  f.PianoRollOption3 = static_cast<uint8_t>((r.rollAutoColours ? 1 : 0) | (r.rollFreeTime ? 2 : 0));
  return f;
}

void AppliqueAffichageLu(PorteeHandle staff) {
  const ReglagesFichierPortee& f = (*staff)->fichier;
  ReglagesPianoRoll& r = (*staff)->pianoRoll;
  if (f.PianoRollNoteHaute == 0) return;  // written before the items were kept: defaults stay
  (*staff)->valueView = f.PianoRollActif ? 1 : 0;
  // The two limits are taken together or not at all: 21 to 108 is accepted, while 90 to 40 or a
  // top of 200 leaves the default range.
  if (f.PianoRollNoteBasse <= f.PianoRollNoteHaute && f.PianoRollNoteHaute <= 127) {
    (*staff)->pitchLow = f.PianoRollNoteBasse;
    (*staff)->pitchHigh = f.PianoRollNoteHaute;
  }
  r.rollShowPalette = f.PianoRollOption1;
  r.rollStillWhilePlaying = f.PianoRollOption2;
  r.rollPlainWhilePlaying = f.PianoRollOption4;
  r.rollShowKeyboard = f.PianoRollOption5;
  r.rollFollowLeft = f.PianoRollOption6;
  if (f.PianoRollMode >= 0 && f.PianoRollMode <= 2) r.rollBackground = f.PianoRollMode;
  for (int i = 0; i < 5; ++i) {
    float w;
    std::memcpy(&w, &f.PianoRollValeurs[i], sizeof(float));
    // Each width is judged alone: one that is not a number, negative or above 64 keeps its default
    // while the others are still taken.
    if (std::isfinite(w) && w >= 0.0f && w <= 64.0f) r.rollLineWidths[i] = w;
  }
  r.trackColour = f.PianoRollCouleur1;
  r.trackTextColour = f.PianoRollCouleur2;
  r.rollAutoColours = (f.PianoRollOption3 & 1) ? 1 : 0;
  r.rollFreeTime = (f.PianoRollOption3 & 2) ? 1 : 0;
}

}  // namespace

bool WritePortee(PorteeHandle staff, int32_t audioMode) {
  // No staff means nothing to write, and that counts as success.
  if (staff == nullptr) return true;
  const int32_t v = GetWriteVersion();
  // Must come before the lists, so that the diagram count and entries written are those left after
  // the purge.
  PurgeDiagrammesPortee(staff);
  EcritEntete(staff, v);
  EcritAccords((*staff)->fichier, v);
  EcritApparence(staff, v);
  EcritEvenements(staff);
  EcritAffichage(AffichageAEcrire(staff), v);
  EcritListes(staff, v);
  // Records before 1280 end with the lists: lyrics, bar numbering and track data are not part of
  // them.
  if (v < 1280) return true;
  EcritParoles(staff, v);
  return EcritFin(staff, v, audioMode);
}

// Least form: the old tempo-staff conversion of files before 2048 (the played lengths come from
//   `ValeurReferencePartition`, which the score record lacks) and the preview flag of the
//   audio-track reader (documents carry no `EstApercu`: it is always false) are missing.
PorteeHandle ReadPortee(PartitionHandle score, bool readGraphics, int32_t referenceDuration) {
  const int32_t v = GetReadVersion();
  const int32_t kind = ReadShort();
  // From here on the staff exists. With a score it already belongs to it, so the failure paths
  // return null and leave it there; without one nobody else knows it, and they free it.
  PorteeHandle staff = CreePorteeLue(score, kind, v);
  if (staff == nullptr) return nullptr;
  LitEntete(staff, v);
  LitAccords(&(*staff)->fichier, v);
  LitApparence(staff, v);
  // Needs the value from LitAccords and rewrites the frequency type as well, so it runs once,
  // after both have been read.
  ConvertitFrequenceAccords(&(*staff)->fichier, v, referenceDuration);
  // Display bytes must follow the events, so a stream that ends exactly after the last event is
  // damaged too.
  if (!LitEvenements(staff) || EstFinFlux()) {
    CompteAccepte(-1, 0, 0, kLecteur);
    return score ? nullptr : (LiberePortee(staff), nullptr);
  }
  if (UserAbortRequested()) return score ? nullptr : (LiberePortee(staff), nullptr);
  const int32_t kindLu = (*staff)->kind;
  // These two kinds have no whole-bar rest: such events become plain rests and keep their length.
  if (kindLu == TypePorteeBatterie || kindLu == TypePorteePianoRoll) {
    auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (ev[i].pitch == HauteurSilenceMesure) ev[i].pitch = HauteurSilence;
  }
  LitAffichage(&(*staff)->fichier, v);
  if (v >= 39216) AppliqueAffichageLu(staff);
  bool ok = LitListes(staff, readGraphics);
  if (ok && v >= 1280) ok = LitParoles(staff, v) && LitFin(staff, v);
  // Without a stored lyrics position, the line goes 24 below the base line: a base of 60 gives 84.
  if (ok && v < 1280) (*staff)->fichier.LyricsYPosition = static_cast<int16_t>((*staff)->baseLine + 24);
  if (!ok) return score ? nullptr : (LiberePortee(staff), nullptr);
  if (v < 1840) (*staff)->sung = RappelIsScoreKindDocument(staff) ? 1 : 0;  // no voice block yet
  // The links and layout steps from here on need the events, diagrams, text blocks and settings,
  // so they wait until the whole record has been read.
  RelieDiagrammesAccords(staff);
  ReplaceBlocsLigneParoles(staff, 1, v < 2336);
  MajLigneAccordsPortee(staff);
  AjusteHauteurPortee(staff);
  // This adds to the name widths rather than setting them, so it may run only once per staff read.
  if (v < 2320) CorrigeLargeursNoms(staff);
  LecturePorteeStub(staff);
  EngineMarqueVocalisesPortee(staff);
  return staff;
}

namespace {

// What the styled name measures beyond its plain text in the style's font, plus 6 points.
int16_t ExcesNomStyle(const char* name, const TextStyleRecord& style) {
  const int32_t n = static_cast<int32_t>(strnlen(name, 255));
  // An empty name gets no correction at all, not even the 6 points.
  if (n == 0) return 0;
  // A missing or negative size is measured as 12 points, and the top bit of the face is masked off
  // before measuring.
  const TextStyle st{style.font, static_cast<uint8_t>(style.face & 0x7F), style.size > 0 ? style.size : int16_t{12},
                     {style.red, style.green, style.blue}, 0};
  int32_t styled = 0, h = 0;
  MesureTexteStyle(name, n, &st, &styled, &h, true);
  const char* plain = StyledTextPlainPart(name);
  // Works without a current port: the snapshot makes one.
  TextStateRecord avant{};
  // Measuring the plain text changes the current font, size and face, so they are saved here and
  // put back before returning.
  SaveTextState(&avant);
  TextFont(st.font);
  TextSize(st.size);
  TextFace(st.face);
  const int32_t simple = TextWidth(plain, 0, static_cast<int16_t>(strnlen(plain, 255)));
  RestoreTextState(&avant);
  // A name measuring 84 styled and 70 plain gives 20; one with no styling gives the 6 points
  // alone. The limits keep the result within 16 bits.
  return static_cast<int16_t>(std::clamp<int32_t>(styled - simple + 6, INT16_MIN, INT16_MAX));
}

}  // namespace

void CorrigeLargeursNoms(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  PorteeRecord& s = **staff;
  // Each width grows by the excess of its own name in its own style, so both names and both styles
  // must be read first. The short name is also raised by 4.
  s.largeurNom = static_cast<int16_t>(s.largeurNom + ExcesNomStyle(s.name, s.fichier.titleStyle));
  s.largeurNomCourt = static_cast<int16_t>(s.largeurNomCourt + ExcesNomStyle(s.shortName, s.fichier.shortTitleStyle));
  s.fichier.ShortTitleYOffset = static_cast<int16_t>(s.fichier.ShortTitleYOffset - 4);
}
