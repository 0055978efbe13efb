// What the notes phase of the MusicXML reader hands on: notations, spans (ties, slurs,
// beams), grace notes, lyrics, figured bass and octave shifts.
#include <cstring>

#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"

void XMLWarn(const char*, XMLNode*) {}

// Least form: of the notations only the tuplet-open flag is read; marks, fermatas,
//   arpeggios, ties, slurs, dynamics and wedges are not imported.
void XMLReadNotations(ImportXML*, XMLNode* notations, PorteeHandle, int32_t, bool* tupletOpen) {
  for (XMLNode* c : notations->children) {
    if (c->name != "tuplet") continue;
    const char* type = XMLGetAttr(c, "type");
    if (type != nullptr && std::strcmp(type, "start") == 0) *tupletOpen = true;
    else if (type != nullptr && std::strcmp(type, "stop") == 0) *tupletOpen = false;
  }
}

// Least form: no fermata mark is added.
void XMLAddFermata(XMLNode*, PorteeHandle, int32_t) {}

// Least form: nothing is linked; the import flag 0x40 is set, so the epilogue's beaming
//   rule holds.
void XMLReadBeam(ImportXML* im, XMLNode*, int32_t, XMLNode*, PorteeHandle, int32_t) { im->flags |= 0x40; }

// Least form: no tie is linked.
void XMLResolveChainedTies(ImportXML*) {}

// Least form: there are no pending lists to free.
void XMLFreePendingLists(ImportXML*) {}

// Least form: a note of duration 0 is left out.
void XMLAddGraceNote(ImportXML*, XMLNode*, PorteeHandle, int32_t, const EvenementRecord*) {}

// Least form: there are no grace notes to attach.
void XMLAttachGraceNotes(ImportXML*) {}

// Least form: the lyric requests are collected, nothing is inserted.
void XMLImportLyrics(ImportXML*) {}

// Least form: no figure is placed.
void XMLApplyFiguredBass(ImportXML*, int32_t, bool) {}

void XMLFreeFiguredBass(ImportXML* im) { im->figuredBass.clear(); }

// Least form: no octave-shift line is read, so no note is moved.
void XMLApplyOctaveShifts(ImportXML*) {}

// Least form: every element gives the defaults (font 20, size 8, style 128).
void XMLReadTextFormat(XMLNode*, PoliceXML* out) { *out = PoliceXML{}; }

// Least form: no direction is imported (words, dynamics, wedges, pedals, rehearsals, tempo
//   and jump marks, octave-shift lines).
void XMLApplyDirection(ImportXML*, const XMLEventRecord&) {}

// Least form: no chord symbol or chord frame is imported.
void XMLApplyChordSymbol(ImportXML*, const XMLEventRecord&) {}

// Least form: the credits are not read, so no page text or title block is made from them.
void XMLCredits(ImportXML*) {}

// Least form: the titles stay as the identification gave them.
void XMLCreditsToTitles(ImportXML*) {}

// Least form: no picture is imported.
void XMLImportPictures(ImportXML*) {}

// Least form: no graphic line or frame is imported.
void XMLImportPageGraphics(ImportXML*) {}
