// The figured bass of a MusicXML part: each <figured-bass> element collected with its staff,
// voice, time, size, placement and the text of its figures, then put on its note as a mark.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/SlotsObjets.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/text/IxelFontNames.h"

// Turns each figured-bass element into a plain record during the reading, then hangs the records
// on the notes of the new score. Collecting appends to the list in the import state, with part,
// staff, voice and time; applying walks that list for one part, finds the event at the recorded
// time and adds a mark of type 99 to it. The collecting must be done before the applying, and the
// list keeps its records through every part until it is cleared. A record whose staff, event or
// mark cannot be found is skipped, and the others still go in.
void XMLCollectFiguredBass(ImportXML* im, const XMLEventRecord& ev, int32_t tick) {
  XMLFiguredBassRecord r{};
  r.part = ev.part;
  const int32_t s = TexteEntierEnfant(ev.element, "staff"), v = TexteEntierEnfant(ev.element, "voice");
  // The file counts staves and voices from 1, the record from 0; an absent element gives 0, the
  // first.
  r.staff = s == XML_NO_INT ? 0 : BorneXML(s, 1, kMaxPorteesPartie) - 1;
  r.voice = v == XML_NO_INT ? 0 : BorneXML(v, 1, kMaxVoix) - 1;
  r.time = tick;
  r.fontSize = 12;
  if (const char* fs = XMLGetAttr(ev.element, "font-size")) {
    bool ok;
    const int32_t n = XMLLitEntier(fs, &ok);
    // The scaled size is truncated: 9 gives 11.97 and is kept as 11. Without the attribute the 12
    // set above stays unscaled.
    r.fontSize = static_cast<int32_t>(BorneXML(ok ? n : 12, 0, 10000) * 1.33);
  }
  r.above = EgalCasseXML(XMLGetAttr(ev.element, "placement"), "above") ? 1 : 0;
  std::string texte;
  for (XMLNode* f : ev.element->children()) {
    if (f->name != "figure") continue;
    const char* prefixe = "";
    const char* nombre = "";
    bool suite = false;
    for (XMLNode* c : f->children()) {
      const char* tx = XMLGetText(c);
      if (c->name == "prefix") {
        if (EgalCasseXML(tx, "flat")) prefixe = "b";
        else if (EgalCasseXML(tx, "sharp")) prefixe = "#";
        else if (EgalCasseXML(tx, "natural")) prefixe = "n";
        else std::printf("ProcessFiguredBass: unknown prefix [%s]\n", tx ? tx : "");
      } else if (c->name == "figure-number") {
        nombre = tx ? tx : "";
      } else if (c->name == "extend") {
        const char* type = XMLGetAttr(c, "type");
        if (EgalCasseXML(type, "continue")) suite = true;
        else if (EgalCasseXML(type, "start") || EgalCasseXML(type, "stop")) suite = false;
      } else {
        std::printf("ProcessFiguredBass: unknown kind [%s]\n", c->name.c_str());
      }
    }
    // One continued figure stands for the whole element: the lines gathered so far are replaced by
    // "_" and the remaining figures are not read.
    if (suite) {
      texte = "_";
      break;
    }
    if (!texte.empty()) texte += "\n";
    const std::string ajout = std::string(prefixe) + nombre;
    // A figure that would take the text past 253 characters is left out, but its line break is
    // already in. A prefix "flat" with the number 6 adds "b6".
    if (texte.size() + ajout.size() <= 253) texte += ajout;
  }
  std::snprintf(r.text, sizeof r.text, "%.255s", texte.c_str());
  im->figuredBass.push_back(r);
}

void XMLApplyFiguredBass(ImportXML* im, int32_t part) {
  int16_t police = 0;
  GetFNum("My figured bass", &police);
  for (const XMLFiguredBassRecord& r : im->figuredBass) {
    if (r.part != part) continue;
    PorteeHandle staff = XMLFindStaff(im, part, r.staff, r.voice, -1);
    if (staff == nullptr) continue;
    const int32_t count = (*staff)->eventCount;
    int32_t n = GetEvenementAtTemps(staff, r.time);
    // The event found may begin at another time than the one recorded; the second search is tried
    // only then.
    if (n >= 0 && n < count && GetDebutEvenement(staff, n) != r.time) n = GetEvenementAtTemps2(staff, r.time);
    const int32_t mesure = GetMesureAtTemps(im->score, r.time);
    if (n < 0 || n >= count) {
      std::printf("XMLApplyFiguredBass no staff found for [%s] bar %d\n", r.text, static_cast<int>(mesure));
      continue;
    }
    const int32_t lignes = static_cast<int32_t>(std::count(r.text, r.text + std::strlen(r.text), '\n'));
    // Worked out before the new mark is added, so that the mark does not count itself: with none
    // of type 99 on the event the offset is -8, with one it is 4.
    const int8_t h = static_cast<int8_t>(BorneXML(12 * NbMarquesTypeSymbole(staff, n, 99) - 8, -128, 127));
    // Three figures hold two line breaks, so a text placed above gets 24; below, the offset is -12
    // whatever the number of lines.
    const int8_t v = r.above ? static_cast<int8_t>(BorneXML(12 * lignes, -128, 127)) : static_cast<int8_t>(-12);
    const int32_t i = AjouteMarqueEvenement(staff, n, 99, h, v, r.above ? 128 : 192, false);
    // The mark is fetched back by the index just returned; a negative index or a missing object
    // leaves m null, and the record is reported and skipped.
    ObjetPortee* o = i >= 0 ? GetObjetSymbole(staff, n) : nullptr;
    MarqueRecord* m = o != nullptr ? GetMarqueListe(o->marques, i) : nullptr;
    if (m == nullptr) {
      std::printf("XMLApplyFiguredBass no target found for [%s] bar %d\n", r.text, static_cast<int>(mesure));
      continue;
    }
    SetBasseChiffreePortee(staff, 1);
    m->AlongStemDirection = 0;
    m->police = police;
    m->Size = static_cast<uint8_t>(BorneXML(r.fontSize, 0, 255));
    std::snprintf(m->zone.texte, sizeof m->zone.texte, "%s", r.text);
  }
}

// The one place here that empties the list: applying a part leaves it whole for the next part.
void XMLFreeFiguredBass(ImportXML* im) { im->figuredBass.clear(); }
