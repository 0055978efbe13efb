// What the notes phase of the MusicXML reader hands on: notations, spans (ties, slurs,
// beams), grace notes, lyrics, figured bass and octave shifts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"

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

void XMLDirectionPosition(const ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t note, int32_t tick,
                          int32_t divisions, int32_t* x, int32_t* y, int32_t placement, int32_t* shift) {
  const double base = (placement == 1 || (placement == -1 && (*staff)->sung != 0)) ? 2.0 : -6.0;
  double line = base;
  const float relatifY = XMLGetAttrFloat(element, "relative-y");
  const float defautY = XMLGetAttrFloat(element, "default-y");
  if (relatifY < 1e20f) {
    line = relatifY * 0.1 + (note >= 0 ? XMLNoteStaffStep(staff, note) : base);
  } else if (defautY < 1e20f) {
    line = defautY * 0.1;
  }
  *y = static_cast<int32_t>(std::clamp(-(line + 4.0) * 8.0, -1e9, 1e9));
  XMLNode* offset = nullptr;
  if (element->parent != nullptr && element->parent->name == "direction-type" && element->parent->parent != nullptr)
    offset = XMLGetChild(element->parent->parent, "offset", 0);
  else if (element->name == "harmony")
    offset = XMLGetChild(element, "offset", 0);
  double t = tick;
  if (offset != nullptr && divisions > 0) {
    const float o = XMLGetTextFloat(offset);
    if (o < 1e20f) t += o * 40320.0 / divisions;
  }
  *x = static_cast<int32_t>(std::clamp(t, 0.0, 2e9));
  if (shift != nullptr) {
    const float relatifX = XMLGetAttrFloat(element, "relative-x");
    *shift = relatifX < 1e20f ? static_cast<int32_t>(std::clamp(relatifX * 0.6 * XMLStaffScale(im, staff), -32000.0, 32000.0)) : 0;
  }
}

namespace {

int32_t PlacementXML(const XMLNode* node, int32_t defaut) {
  const char* p = XMLGetAttr(node, "placement");
  if (p != nullptr && std::strcmp(p, "below") == 0) return 0;
  if (p != nullptr && std::strcmp(p, "above") == 0) return 1;
  return defaut;
}

// A height in eighths of a staff space from four spaces below the middle line (growing
// downwards), as the staff's dynamics keep it: points from its base line.
int32_t HauteurNuance(PorteeHandle staff, int32_t y) {
  const double interligne = (*staff)->lineSpacing;
  const double zero = (4.0 - std::max<int16_t>((*staff)->lineCount - 1, 0) / 2.0) * interligne;
  return static_cast<int32_t>(std::lround(std::clamp(zero + y / 8.0 * interligne, -1e6, 1e6)));
}

void AjouteTexte(char* out, size_t room, const char* more) {
  const size_t n = std::strlen(out);
  if (n + 1 < room) std::strncat(out, more, room - n - 1);
}

}  // namespace

// Least form: of a direction only its tempo mark is imported (metronome, sound tempo and the
//   words around them); dynamics, wedges, pedals, rehearsals, other words, jump marks and
//   octave-shift lines are not.
void XMLApplyDirection(ImportXML* im, const XMLEventRecord& ev) {
  XMLNode* d = ev.element;
  const int32_t staffNo = std::max(XMLGetTextInt(XMLGetChild(d, "staff", 0)), 1);
  const int32_t voiceNo = std::max(XMLGetTextInt(XMLGetChild(d, "voice", 0)), 1);
  PorteeHandle staff = XMLFindStaff(im, ev.part, staffNo == XML_NO_INT ? 0 : staffNo - 1,
                                    voiceNo == XML_NO_INT ? 0 : voiceNo - 1, -1);
  if (staff == nullptr) return;
  const int32_t placement = PlacementXML(d, -1);
  const int32_t tick = im->barNumbers[static_cast<size_t>(ev.measure)].startTick + ev.position;
  // The tempo element: the last metronome, else a sound with a tempo.
  XMLNode* tempoElement = nullptr;
  XMLNode* metronome = nullptr;
  float soundTempo = XML_NO_FLOAT;
  int32_t placementResolue = 0;
  std::vector<const char*> words;
  for (XMLNode* c : d->children) {
    if (c->name == "sound") {
      const float t = XMLGetAttrFloat(c, "tempo");
      if (t < 1e20f) {
        soundTempo = t;
        tempoElement = c;
      }
      continue;
    }
    if (c->name != "direction-type") continue;
    for (XMLNode* k : c->children) {
      if (k->name == "metronome") {
        metronome = k;
        placementResolue = PlacementXML(k, placement);
      } else if (k->name == "words") {
        const char* t = XMLGetText(k);
        if (t != nullptr) words.push_back(t);
        placementResolue = PlacementXML(k, placement);
      }
    }
  }
  if (metronome != nullptr) tempoElement = metronome;
  if (tempoElement == nullptr) return;
  int32_t x = 0, y = 0, shift = 0;
  XMLDirectionPosition(im, tempoElement, staff, -1, tick, ev.divisions, &x, &y, placementResolue, &shift);
  const int16_t i = AjouteNuance(staff);
  if (i < 0) return;
  NuanceRecord* m = GetNuance(staff, i);
  InitNuance(m, 22);
  m->AreaLeft = x;
  m->AreaRight = x + 20160;
  m->AreaTop = HauteurNuance(staff, y);
  m->AreaBottom = HauteurNuance(staff, y + 16);
  m->LeftPixelOffset = m->RightPixelOffset = static_cast<int16_t>(shift);
  m->IsPrinted = 1;
  m->EchelleNuance = 100;
  XMLNode* beatUnit = metronome != nullptr ? XMLGetChild(metronome, "beat-unit", 0) : nullptr;
  int32_t unite = 40320;
  if (beatUnit != nullptr) {
    unite = XMLNoteTypeTicks(XMLGetText(beatUnit));
    if (XMLGetChild(metronome, "beat-unit-dot", 0) != nullptr) unite += unite / 2;
  }
  m->TempoReferenceNote = unite > 0 ? unite : 40320;
  float tempo = XML_NO_FLOAT;
  if (metronome != nullptr) tempo = XMLGetTextFloat(XMLGetChild(metronome, "per-minute", 0));
  if (tempo >= 1e20f || (beatUnit == nullptr && !words.empty() && soundTempo < 1e20f)) tempo = soundTempo;
  SetTempoCentiemes(m, tempo < 1e20f ? tempo : 0.0f);
  // Text: the first words before the figure, the last later one after it.
  char* text = m->Title;
  text[0] = 0;
  const char* avant = words.empty() ? nullptr : words.front();
  const char* apres = words.size() > 1 ? words.back() : nullptr;
  if (beatUnit != nullptr || words.empty()) {
    if (avant != nullptr) {
      AjouteTexte(text, sizeof m->Title, avant);
      AjouteTexte(text, sizeof m->Title, " ");
    }
    AjouteTexte(text, sizeof m->Title, "$T");
    if (apres != nullptr) {
      AjouteTexte(text, sizeof m->Title, " ");
      AjouteTexte(text, sizeof m->Title, apres);
    }
  } else {
    AjouteTexte(text, sizeof m->Title, avant);
    AjouteTexte(text, sizeof m->Title, " ");
    if (apres != nullptr) {
      AjouteTexte(text, sizeof m->Title, " ");
      AjouteTexte(text, sizeof m->Title, apres);
    }
  }
}

// Least form: the credits are not read, so no page text or title block is made from them.
void XMLCredits(ImportXML*) {}

// Least form: the titles stay as the identification gave them.
void XMLCreditsToTitles(ImportXML*) {}

// Least form: no picture is imported.
void XMLImportPictures(ImportXML*) {}

// Least form: no graphic line or frame is imported.
void XMLImportPageGraphics(ImportXML*) {}
