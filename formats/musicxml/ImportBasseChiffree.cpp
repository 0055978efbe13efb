// The figured bass of a MusicXML part: each <figured-bass> element collected with its staff,
// voice, time, size, placement and the text of its figures.
#include <cstdio>
#include <string>

#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"

void XMLCollectFiguredBass(ImportXML* im, const XMLEventRecord& ev, int32_t tick) {
  XMLFiguredBassRecord r{};
  r.part = ev.part;
  const int32_t s = TexteEntierEnfant(ev.element, "staff"), v = TexteEntierEnfant(ev.element, "voice");
  r.staff = s == XML_NO_INT ? 0 : BorneXML(s, 1, kMaxPorteesPartie) - 1;
  r.voice = v == XML_NO_INT ? 0 : BorneXML(v, 1, kMaxVoix) - 1;
  r.time = tick;
  r.fontSize = 12;
  if (const char* fs = XMLGetAttr(ev.element, "font-size")) {
    bool ok;
    const int32_t n = XMLLitEntier(fs, &ok);
    r.fontSize = static_cast<int32_t>(BorneXML(ok ? n : 12, 0, 10000) * 1.33);
  }
  r.above = EgalCasseXML(XMLGetAttr(ev.element, "placement"), "above") ? 1 : 0;
  std::string texte;
  for (XMLNode* f : ev.element->children) {
    if (f->name != "figure") continue;
    const char* prefixe = "";
    const char* nombre = "";
    bool suite = false;
    for (XMLNode* c : f->children) {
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
    if (suite) {
      texte = "_";
      break;
    }
    if (!texte.empty()) texte += "\n";
    const std::string ajout = std::string(prefixe) + nombre;
    if (texte.size() + ajout.size() <= 253) texte += ajout;
  }
  std::snprintf(r.text, sizeof r.text, "%.255s", texte.c_str());
  im->figuredBass.push_back(r);
}
