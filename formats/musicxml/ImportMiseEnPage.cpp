// The MusicXML reader's header and layout: identification, defaults, appearance, and the
// layout model of pages, systems and staff distances that the `print` elements fill.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The number of the element's text; false (value untouched) when it holds none.
bool NombreTexte(XMLNode* n, float* out) {
  const char* t = XMLGetText(n);
  if (t == nullptr) return false;
  bool ok;
  const float v = XMLLitReel(t, &ok);
  // A text that parses to infinity or NaN counts as no number, so the products with the tenths
  // scale that callers form start from a finite value.
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The text is cut after 1023 bytes, and snprintf also bounds it by the field's size and ends it
// with a zero.
void PoseTexte(TitreDocument* t, const char* texte) { std::snprintf(t->text, sizeof t->text, "%.1023s", texte); }

// The marker for "not given" lies above the usable values, so the test is one of order: anything
// at or above kNonDefiniXML counts as undefined.
bool Defini(float v) { return v < kNonDefiniXML; }

}  // namespace

// ---- Header ----

void XMLResetLayoutState(ImportXML* im, bool withDocument) {
  // Replaces the whole layout model, so pages, systems and staff heights of an earlier import are
  // gone. With a document, the default page becomes 210 x 297 mm with margins of 5 mm, and the
  // default system gets its starting distances; a header read afterwards overwrites only what it
  // gives.
  ModeleMiseEnPageXML& m = im->layout;
  m = ModeleMiseEnPageXML{};
  m.pageDefaut.number = kPageSansNumero;
  if (!withDocument) return;
  m.pageDefaut.pageRight = 210;
  m.pageDefaut.pageBottom = 297;
  m.pageDefaut.evenMargins = m.pageDefaut.oddMargins = MargesXML{5, 5, 5, 5};
  m.systemeDefaut.margins = MargesXML{5, 0, 0, 0};
  m.systemeDefaut.systemDistance = 10;
  m.systemeDefaut.topSystemDistance = 20;
}

void XMLResetAppearance(ImportXML* im) {
  // XMLReadDefaults writes only the appearance values present in the file, so without this reset
  // those of an earlier import would stay and be applied to the new score.
  im->appearance = ApparenceXML{};
  InitReglagesLiaisons(nullptr);
}

// Converts each margin from tenths to millimetres: 100 tenths at a scale of 0.15 give 15 mm. Sides
// missing from the element, or without a readable number, keep the value already in the record,
// which lets a print element change one side alone.
void XMLReadMargins(ImportXML* im, XMLNode* node, MargesXML* margins) {
  if (node == nullptr) return;
  const float s = im->layout.layoutTenthsScale;
  for (XMLNode* c : node->children()) {
    float v;
    if (!NombreTexte(c, &v)) continue;
    if (c->name == "left-margin") margins->left = v * s;
    else if (c->name == "top-margin") margins->top = v * s;
    else if (c->name == "right-margin") margins->right = v * s;
    else if (c->name == "bottom-margin") margins->bottom = v * s;
  }
}

// Updates the page in place: size and margins that the element leaves out stay as they were. The
// same code serves the default page and a single page named by a print element.
void XMLReadPageLayout(ImportXML* im, XMLNode* node, PageXMLRecord* page) {
  if (node == nullptr) return;
  page->further[0] = page->further[1] = 0;
  const float s = im->layout.layoutTenthsScale;
  for (XMLNode* c : node->children()) {
    float v;
    if (c->name == "page-width" && NombreTexte(c, &v)) {
      // The left edge goes to 0 so that pageRight is the width itself; pageTop is treated the same
      // way for the height.
      page->pageLeft = 0;
      page->pageRight = v * s;
    } else if (c->name == "page-height" && NombreTexte(c, &v)) {
      page->pageTop = 0;
      page->pageBottom = v * s;
    } else if (c->name == "page-margins") {
      const char* type = XMLGetAttr(c, "type");
      if (type == nullptr || EgalXML(type, "both")) {
        XMLReadMargins(im, c, &page->evenMargins);
        // The whole even record is copied, so a side the element leaves out takes the even pages'
        // earlier value on odd pages too, and the odd pages' own earlier margins are replaced.
        page->oddMargins = page->evenMargins;
      } else if (EgalXML(type, "even")) {
        XMLReadMargins(im, c, &page->evenMargins);
      } else if (EgalXML(type, "odd")) {
        XMLReadMargins(im, c, &page->oddMargins);
      }
    }
  }
}

// Works through the children of the first defaults element in file order. Lengths are converted as
// they are read, so a scaling element acts on the layout elements that come after it, not on those
// before.
void XMLReadDefaults(ImportXML* im) {
  // The scale that holds until a scaling element gives another: 40 tenths come to 6 mm. It is set
  // before the early return, so a file without defaults has it too.
  im->tenthsScale = im->layout.layoutTenthsScale = 0.15f;
  XMLReadTextFormat(nullptr, &im->wordFont);
  XMLReadTextFormat(nullptr, &im->lyricFont);
  XMLNodeList defaults = XMLSelect(im->tree, "@defaults");
  if (defaults.empty()) return;
  if (defaults.size() > 1) XMLWarn("Multiple defaults", defaults[1]);
  ModeleMiseEnPageXML& m = im->layout;
  for (XMLNode* c : defaults.front()->children()) {
    if (c->name == "scaling") {
      float mm, tenths;
      // Both numbers must be readable and the quotient finite, otherwise the former scale stays. 7
      // mm for 40 tenths gives 0.175 mm per tenth, stored in both scales at once.
      if (NombreTexte(XMLGetChild(c, "millimeters", 0), &mm) && NombreTexte(XMLGetChild(c, "tenths", 0), &tenths) &&
          tenths != 0 && std::isfinite(mm / tenths))
        im->tenthsScale = m.layoutTenthsScale = mm / tenths;
    } else if (c->name == "page-layout") {
      XMLReadPageLayout(im, c, &m.pageDefaut);
      // The same flag is set by XMLApplyPrint when a print element carries a page layout.
      im->flags |= 0x02;
    } else if (c->name == "system-layout") {
      for (XMLNode* s : c->children()) {
        float v;
        if (s->name == "system-margins") XMLReadMargins(im, s, &m.systemeDefaut.margins);
        else if (s->name == "system-distance" && NombreTexte(s, &v)) m.systemeDefaut.systemDistance = v * m.layoutTenthsScale;
        else if (s->name == "top-system-distance" && NombreTexte(s, &v)) m.systemeDefaut.topSystemDistance = v * m.layoutTenthsScale;
      }
    } else if (c->name == "staff-layout") {
      // NombreTexte leaves v untouched when the distance is missing, so 60 tenths stand in for it:
      // 9 mm at a scale of 0.15.
      float v = 60;
      NombreTexte(XMLGetChild(c, "staff-distance", 0), &v);
      m.ecartDefaut = v * m.layoutTenthsScale;
    } else if (c->name == "appearance") {
      ApparenceXML& a = im->appearance;
      for (XMLNode* x : c->children()) {
        const char* type = XMLGetAttr(x, "type");
        // The type attribute tells which setting the entry concerns, so an entry without one
        // cannot be assigned.
        if (type == nullptr) continue;
        float v = 0;
        if (x->name == "line-width" && NombreTexte(x, &v)) {
          // The clamped widths can't be 0 once read, so XMLApplyAppearance applies them; a staff,
          // beam, leger or enclosure width of 0 counts there as not given and leaves the score's
          // setting alone.
          if (EgalCasseXML(type, "stem")) a.stem = std::clamp(v, 1.0f, 8.0f);
          else if (EgalCasseXML(type, "staff")) a.staff = v;
          else if (EgalCasseXML(type, "beam")) a.beam = v;
          else if (EgalCasseXML(type, "light barline")) a.lightBarline = std::clamp(v, 1.0f, 8.0f);
          else if (EgalCasseXML(type, "heavy barline")) a.heavyBarline = std::clamp(v, 5.0f, 25.0f);
          else if (EgalCasseXML(type, "leger")) a.leger = v;
          else if (EgalCasseXML(type, "enclosure")) a.enclosure = v;
        } else if (x->name == "note-size" && NombreTexte(x, &v)) {
          if (EgalCasseXML(type, "grace")) a.grace = v;
        } else if (x->name == "other-appearance") {
          // The type alone switches these options on; the element's text is not looked at.
          if (EgalCasseXML(type, "vorlane: right to left notation")) a.rightToLeft = 1;
          else if (EgalCasseXML(type, "vorlane: accidental applies to all octaves")) a.allOctaves = 1;
          else if (EgalCasseXML(type, "vorlane: ancient crochet rest")) a.ancientRest = 1;
          else if (EgalCasseXML(type, "vorlane: ancient natural cancels")) a.ancientNatural = 1;
        }
      }
    } else if (c->name == "word-font") {
      XMLReadTextFormat(c, &im->wordFont);
    } else if (c->name == "lyric-font") {
      XMLReadTextFormat(c, &im->lyricFont);
      im->lyricFontGiven = true;
    }
  }
}

// Fills three title slots: 0 with the work or movement title, 1 with the composer, 2 with the
// poet. Elements without text are passed over, and when several supply the same slot the last one
// read stays.
void XMLReadIdentification(ImportXML* im) {
  TitreDocument* titres = im->doc->fichier.titles;
  XMLNodeList works = XMLSelect(im->tree, "@work");
  if (!works.empty())
    for (XMLNode* c : works.front()->children())
      if (c->name == "work-title" && XMLGetText(c) != nullptr) PoseTexte(&titres[0], XMLGetText(c));
  // The slot itself is tested, not the presence of a work element, so the movement title also
  // serves when the work element has no title text.
  if (titres[0].text[0] == 0) {
    XMLNodeList mt = XMLSelect(im->tree, "@movement-title");
    if (!mt.empty() && XMLGetText(mt.front()) != nullptr) PoseTexte(&titres[0], XMLGetText(mt.front()));
  }
  XMLNodeList ids = XMLSelect(im->tree, "@identification");
  if (ids.empty()) return;
  for (XMLNode* c : ids.front()->children()) {
    if (c->name != "creator" || XMLGetText(c) == nullptr) continue;
    const char* type = XMLGetAttr(c, "type");
    // A creator without a type is taken for the composer; types other than composer and poet are
    // dropped.
    if (type == nullptr || EgalXML(type, "composer")) PoseTexte(&titres[1], XMLGetText(c));
    else if (EgalXML(type, "poet")) PoseTexte(&titres[2], XMLGetText(c));
  }
}

int16_t XMLLineWidth(float tenths, float d) {
  // Adding 0.5 before the floor rounds to the nearest whole value, and the result is held within
  // 16 bits. With d = 7.6, a width of 5 tenths gives 5 * 7.6 * 0.54 = 20.52, stored as 21.
  return static_cast<int16_t>(BorneXML(static_cast<int64_t>(std::floor(tenths * d * 0.54 + 0.5)), -32768, 32767));
}

// A size value scaled by the staves' line spacing d against 7.6 points, truncated. The factor
// is taken apart from its float error, so that d = 7.6 leaves every value as it was.
int32_t XMLScaledSize(int32_t v, float d) {
  const double f = static_cast<double>(d) * 0.13157894736842105;
  if (std::fabs(f - 1.0) < 1e-5) return v;
  const double r = static_cast<double>(v) * f;
  // The small push away from zero keeps a product that should be whole, but falls a hair short of
  // it in floating point, from being truncated to one less. At d = 3.8 a value of 25 gives 12.5
  // and so 12, and -25 gives -12.
  return static_cast<int32_t>(r + (r >= 0 ? 1e-6 : -1e-6));
}

// Needs the appearance already read and the staves in place with their line spacing. The sizes of
// bar actions and slots are rescaled from their stored values, so a second call would scale them
// again unless d is 7.6.
void XMLApplyAppearance(ImportXML* im) {
  PartitionHandle score = im->score;
  double somme = 0;
  int32_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    // Averages the spacing over the staves that have a positive one: 7.6 and 5.7 give 6.65. With
    // none, 7.6 is used, which leaves the sizes below unchanged.
    const float e = (*(*score)->staves[i])->metriquesVue.echelle;
    if (e > 0) {
      somme += e;
      ++n;
    }
  }
  const float d = n > 0 ? static_cast<float>(somme / n) : 7.6f;
  const ApparenceXML& a = im->appearance;
  GraphicSetup& g = (*score)->graphicSetup;
  // In this run of tests a zero means that the file gave no value, and the setting already in the
  // score is kept.
  if (a.stem != 0) g.StemLineThickNess = XMLLineWidth(a.stem, d);
  if (a.staff != 0) g.StaffLineThickNess = XMLLineWidth(a.staff, d);
  if (a.lightBarline != 0) g.BreakSymbolThinLineThickNess = XMLLineWidth(a.lightBarline, d);
  if (a.heavyBarline != 0) g.BreakSymbolHeavyLineThickNess = XMLLineWidth(a.heavyBarline, d);
  if (a.leger != 0) g.LedgerLineThickNess = XMLLineWidth(a.leger, d);
  if (a.enclosure != 0) g.TextFrameThickness = XMLLineWidth(a.enclosure, d);
  // The grace size is brought down by five sixths and truncated: 60 becomes 50. It does not depend
  // on d.
  if (a.grace != 0) g.GraceNoteSize = static_cast<int16_t>(BorneXML(static_cast<int64_t>(a.grace * 0.8333333333333334), -32768, 32767));
  if (a.rightToLeft) g.HorizontalMirror = 1;
  if (a.allOctaves) g.AccidentalAppliesToAllOctaves = 1;
  if (a.ancientRest) g.OldQuarterRest = 1;
  if (a.ancientNatural) g.OldAccidentalCancellation = 1;
  if (a.beam != 0) {
    // Beam thickness is kept per staff rather than in the score's setup, and held within 0 to 31:
    // at d = 7.6, 8 tenths would give 33 and are stored as 31.
    const uint8_t b = static_cast<uint8_t>(std::clamp<int32_t>(XMLLineWidth(a.beam, d), 0, 31));
    for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->fichier.BeamThickness = b;
  }
  // Sizes of the bar actions and of the slots' slur and beam shapes follow the line spacing.
  // (The slot records are packed: their fields are read and written by value.)
  auto octet = [&](int8_t v) { return static_cast<int8_t>(BorneXML(XMLScaledSize(v, d), -128, 127)); };
  // Like octet above, it holds the scaled value at the limits of the stored type instead of
  // letting it wrap. At d = 15.2 an octet of 100 would become 200 and is kept at 127.
  auto mot = [&](int16_t v) { return static_cast<int16_t>(BorneXML(XMLScaledSize(v, d), -32768, 32767)); };
  if (Handle actions = (*score)->barActions; actions != nullptr) {
    // The handle carries no count, so the number of actions comes from its size in bytes.
    const int32_t n = IxelGetHandleSize(actions) / static_cast<int32_t>(sizeof(ActionMesure));
    for (int32_t i = 0; i < n; ++i) {
      ActionMesure& a = reinterpret_cast<ActionMesure*>(*actions)[i];
      a.Size = mot(a.Size);
    }
  }
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    for (int16_t k = 0; k < (*staff)->objectSlotCount; ++k) {
      ObjetPortee* o = GetSlotPortee(staff, k);
      // A slot index below objectSlotCount can still yield no record, and such slots are passed
      // over.
      if (o == nullptr) continue;
      o->liaison.debutDx = octet(o->liaison.debutDx);
      o->liaison.debutDy = octet(o->liaison.debutDy);
      o->liaison.epaisseur = octet(o->liaison.epaisseur);
      o->liaison.finDx = octet(o->liaison.finDx);
      o->liaison.finDy = octet(o->liaison.finDy);
      o->liaison.hauteur = mot(o->liaison.hauteur);
      o->ligature.BeamThickness = mot(o->ligature.BeamThickness);
      o->ligature.BeamGap = mot(o->ligature.BeamGap);
    }
  }
}

// ---- The layout model ----

void SetLargeurMesureXML(ImportXML* im, int32_t index, float tenths) {
  // The index limit also bounds how far the resize below can make the vector grow.
  if (index < 0 || index >= kMaxMesuresImport * 2) return;
  std::vector<float>& l = im->layout.largeurs;
  // The marker is passed through unscaled: multiplied by a scale below 1 it would fall under
  // kNonDefiniXML and be taken for a real width.
  const float w = Defini(tenths) ? tenths * im->layout.layoutTenthsScale : kNonDefiniXML;
  // Measures skipped on the way are filled as undefined: setting index 4 in a vector of two leaves
  // 2 and 3 undefined. An existing entry is replaced only by a defined width, so a later call for
  // the same measure that has no width does not erase the one known.
  if (static_cast<size_t>(index) >= l.size()) {
    l.resize(static_cast<size_t>(index) + 1, kNonDefiniXML);
    l[static_cast<size_t>(index)] = w;
  } else if (Defini(w)) {
    l[static_cast<size_t>(index)] = w;
  }
}

void SetEcartPorteeDefautXML(ImportXML* im, float tenths) {
  // An undefined distance becomes 60 tenths, the same fallback XMLReadDefaults uses.
  im->layout.ecartDefaut = (Defini(tenths) ? tenths : 60.0f) * im->layout.layoutTenthsScale;
}

namespace {

// Makes sure a page exists before m.page is used as an index. The page takes the size and margins
// of the default page, but starts with no number and no systems; when a page is already there
// nothing changes, the current position included.
void PremierePage(ModeleMiseEnPageXML& m) {
  if (!m.pages.empty()) return;
  PageXMLRecord p = m.pageDefaut;
  p.number = kPageSansNumero;
  p.systems.clear();
  p.hasSystems = false;
  m.pages.push_back(p);
  m.page = 0;
  m.systeme = 0;
}

// The page and system that start at the measure; false when none does.
bool SystemeDeMesure(const ModeleMiseEnPageXML& m, int32_t mesure, int32_t* page, int32_t* systeme) {
  // No system starts beyond premiereMax, so a measure past it needs no search. When measures
  // arrive in rising order, this and the next test answer without walking the pages.
  if (mesure > m.premiereMax) return false;
  // pageMax is -1 when the highest first measure has no single known place; the search below then
  // decides.
  if (mesure == m.premiereMax && m.pageMax >= 0) {
    *page = m.pageMax;
    *systeme = m.systemeMax;
    return true;
  }
  for (size_t p = 0; p < m.pages.size(); ++p)
    for (size_t s = 0; s < m.pages[p].systems.size(); ++s) {
      const int32_t f = m.pages[p].systems[s].firstMeasure;
      if (f == mesure) {
        *page = static_cast<int32_t>(p);
        *systeme = static_cast<int32_t>(s);
        return true;
      }
      // Within a page the systems are taken to be in rising order of first measure, so the rest of
      // this page can be skipped; the outer loop still goes on to the next page.
      if (f > mesure) break;
    }
  return false;
}

// A system of the current page pushed with its first measure: a new highest one is the only
// system starting there (a system is made only where none is found).
void NotePremiereSysteme(ModeleMiseEnPageXML& m, int32_t mesure, int32_t systeme) {
  if (mesure > m.premiereMax) {
    m.premiereMax = mesure;
    m.pageMax = m.page;
    m.systemeMax = systeme;
  } else if (mesure == m.premiereMax) {
    // With two systems starting at the same measure the shortcut is dropped, and SystemeDeMesure
    // returns the first of them in page order.
    m.pageMax = -1;
  }
}

// Null when the indices point at nothing, as on a page that has no systems yet. The pointer leads
// into a vector, so it must not be kept across a call that adds a page or a system.
SystemeXMLRecord* SystemeCourant(ModeleMiseEnPageXML& m) {
  if (m.page < 0 || static_cast<size_t>(m.page) >= m.pages.size()) return nullptr;
  PageXMLRecord& p = m.pages[static_cast<size_t>(m.page)];
  if (m.systeme < 0 || static_cast<size_t>(m.systeme) >= p.systems.size()) return nullptr;
  return &p.systems[static_cast<size_t>(m.systeme)];
}

}  // namespace

// Makes the system that starts at the measure the current one, and creates it only if there is
// none. Several parts can therefore ask for the same break and share one system.
void NouveauSystemeXML(ImportXML* im, int32_t measure) {
  ModeleMiseEnPageXML& m = im->layout;
  PremierePage(m);
  int32_t p, s;
  // Finding the system also moves the current page, so the layout values read next go to the right
  // place.
  if (SystemeDeMesure(m, measure, &p, &s)) {
    m.page = p;
    m.systeme = s;
    return;
  }
  PageXMLRecord& page = m.pages[static_cast<size_t>(m.page)];
  // When the first break seen on the first page comes after measure 0, the opening measures need a
  // system of their own. A break at measure 4 gives systems starting at 0 and 4, and
  // XMLFillPageStruct later ends the first at measure 3.
  if (!page.hasSystems && m.page == 0 && measure > 0) {
    SystemeXMLRecord zero = m.systemeDefaut;
    zero.firstMeasure = 0;
    page.systems.push_back(zero);
    NotePremiereSysteme(m, 0, static_cast<int32_t>(page.systems.size()) - 1);
  }
  page.hasSystems = true;
  SystemeXMLRecord sys = m.systemeDefaut;
  sys.firstMeasure = measure;
  page.systems.push_back(sys);
  NotePremiereSysteme(m, measure, static_cast<int32_t>(page.systems.size()) - 1);
  m.systeme = static_cast<int32_t>(page.systems.size()) - 1;
}

// A measure that already starts a system makes that system's page current instead of adding one,
// so repeated new-page requests from other parts do not multiply pages.
void NouvellePageXML(ImportXML* im, int32_t measure, int32_t number) {
  ModeleMiseEnPageXML& m = im->layout;
  int32_t p, s;
  if (SystemeDeMesure(m, measure, &p, &s)) {
    PageXMLRecord& page = m.pages[static_cast<size_t>(p)];
    // -1 stands for no number in the request and leaves the page's number alone. A differing
    // number is reported, and the later one is kept.
    if (number != -1) {
      if (page.number != number) std::printf("Inconsistency in page numbers");
      page.number = number;
    }
    m.page = p;
    m.systeme = 0;
    return;
  }
  PageXMLRecord page = m.pageDefaut;
  page.number = kPageSansNumero;
  page.systems.clear();
  page.hasSystems = false;
  m.pages.push_back(page);
  // The page must be current before NouveauSystemeXML runs, since that function adds its system to
  // the current page. The search above found no system at this measure, so one is created here.
  m.page = static_cast<int32_t>(m.pages.size()) - 1;
  m.systeme = 0;
  NouveauSystemeXML(im, measure);
}

// Records the distance above one staff in the current system. Without an element the distance is
// stored as undefined, and XMLFillPageStruct then takes the default gap; with an element that has
// no readable distance, the default gap of this moment is stored.
void XMLStaffLayout(ImportXML* im, int32_t part, int32_t staff, XMLNode* element) {
  ModeleMiseEnPageXML& m = im->layout;
  float d = kNonDefiniXML;
  if (element != nullptr) {
    d = m.ecartDefaut;
    float v;
    if (NombreTexte(XMLGetChild(element, "staff-distance", 0), &v)) d = v * m.layoutTenthsScale;
  }
  PremierePage(m);
  // A staff distance can come before any system break, so a system starting at measure 0 is opened
  // to hold it.
  if (m.pages[static_cast<size_t>(m.page)].systems.empty()) NouveauSystemeXML(im, 0);
  SystemeXMLRecord* sys = SystemeCourant(m);
  if (sys == nullptr) return;
  // A missing staff number means the part's first staff.
  const int32_t s = staff == XML_NO_INT ? 1 : staff;
  sys->hasStaves = true;
  if (!sys->staves.empty()) {
    for (EcartPorteeXMLRecord& e : sys->staves)
      if (e.part == part && e.staff == s) {
        // A staff has one record per system. A second, different distance is reported and replaces
        // the first.
        if (Defini(e.distance) && e.distance != d) std::printf("Inconsistency in staff top dist ");
        e.distance = d;
        return;
      }
  } else if (!(part == 0 && s == 1)) {
    // XMLFillPageStruct puts the first record at the system's top and adds no distance for it. A
    // list that would begin with another staff therefore gets staff 1 of part 0 in front, so that
    // the distance given counts as a gap below a staff.
    EcartPorteeXMLRecord zero;
    zero.part = 0;
    zero.staff = 1;
    sys->staves.push_back(zero);
  }
  EcartPorteeXMLRecord e;
  e.part = part;
  e.staff = s;
  e.distance = d;
  sys->staves.push_back(e);
}

// The breaks are handled before the layouts, because page and system layouts are written to
// whatever page and system are current. In the other order they would land on the page before the
// break.
void XMLApplyPrint(ImportXML* im, const XMLEventRecord& ev) {
  XMLNode* print = ev.element;
  ModeleMiseEnPageXML& m = im->layout;
  const int32_t blank = XMLGetAttrInt(print, "blank-page");
  if (blank != XML_NO_INT) {
    // Reserved pages are taken from the first measure only and held within 0 to 99.
    if (ev.measure == 0) im->reservedPages = static_cast<int16_t>(BorneXML(blank, 0, 99));
    else XMLWarn("Import of blank-page attribute not managed outside bar#1", print);
  }
  if (EgalCasseXML(XMLGetAttr(print, "new-page"), "yes")) {
    const int32_t n = XMLGetAttrInt(print, "page-number");
    NouvellePageXML(im, ev.measure, n == XML_NO_INT ? -1 : n);
    im->flags |= 0x08;
  }
  if (EgalCasseXML(XMLGetAttr(print, "new-system"), "yes")) {
    // When the same print also asks for a new page, NouvellePageXML has already made a system at
    // this measure; it is found and selected here, and no second one is added.
    NouveauSystemeXML(im, ev.measure);
    // XMLCollectSystemBars tests this flag and gathers no systems without it.
    im->flags |= 0x10;
  }
  if (XMLNode* pl = XMLGetChild(print, "page-layout", 0)) {
    // A layout with no break before it needs a page to act on; this makes one with a system at
    // measure 0.
    if (m.pages.empty()) NouvellePageXML(im, 0, 0);
    XMLReadPageLayout(im, pl, &m.pages[static_cast<size_t>(m.page)]);
    im->flags |= 0x02;
  }
  if (XMLNode* sl = XMLGetChild(print, "system-layout", 0)) {
    if (m.pages.empty()) NouvellePageXML(im, 0, 0);
    if (SystemeXMLRecord* sys = SystemeCourant(m)) {
      for (XMLNode* c : sl->children()) {
        float v;
        if (c->name == "system-margins") XMLReadMargins(im, c, &sys->margins);
        else if (c->name == "system-distance" && NombreTexte(c, &v)) sys->systemDistance = v * m.layoutTenthsScale;
        else if (c->name == "top-system-distance" && NombreTexte(c, &v)) sys->topSystemDistance = v * m.layoutTenthsScale;
      }
    }
    im->flags |= 0x04;
  }
  for (XMLNode* c : print->children())
    if (c->name == "staff-layout") XMLStaffLayout(im, ev.part, XMLGetAttrInt(c, "number"), c);
  SetEcartPorteeDefautXML(im, XMLGetAttrFloat(print, "staff-spacing"));
}

// The height in tenths for a staff size in percent: one tenth of the size per space, so 5 lines at
// 100 give 40 and at 75 give 30. A staff of fewer than two lines has no space to count and takes
// the height of five lines.
float XMLStaffHeightOf(int32_t lines, float size) {
  return lines < 2 ? size * 0.4f : static_cast<float>(lines - 1) * size * 0.1f;
}

// The height read in tenths is kept in millimetres, as the rest of the layout model.
void XMLSetStaffHeight(ImportXML* im, int32_t part, int32_t staff, float height) {
  height *= im->layout.layoutTenthsScale;
  // One record is kept per part and staff, and a later height replaces the earlier one.
  // XMLFillPageStruct and XMLStaffScale look the heights up by the same pair.
  for (EcartPorteeXMLRecord& e : im->layout.hauteurs)
    if (e.part == part && e.staff == staff) {
      e.distance = height;
      return;
    }
  EcartPorteeXMLRecord e;
  e.part = part;
  e.staff = staff;
  e.distance = height;
  im->layout.hauteurs.push_back(e);
}

// Finds the file's part and staff from the two numbers stored in the staff's collection, then
// turns the recorded height into a factor. It gives 1 when the staff has no such numbers or no
// height was recorded.
float XMLStaffScale(const ImportXML* im, PorteeHandle staff) {
  if (staff == nullptr || (*staff)->collection == nullptr) return 1;
  int32_t p = 0, s = 0, taille = 4;
  if (GetCollectionItem((*staff)->collection, FourCC("XML "), static_cast<int32_t>(FourCC("part")), &taille, &p) != noErr) return 1;
  // The size is passed by address and can be changed by the call, so it is set again before the
  // second item is read.
  taille = 4;
  if (GetCollectionItem((*staff)->collection, FourCC("XML "), static_cast<int32_t>(FourCC("staf")), &taille, &s) != noErr) return 1;
  for (const EcartPorteeXMLRecord& e : im->layout.hauteurs)
    if (e.part == p && e.staff == s + 1) return e.distance * 0.19685039375f;
  return 1;
}

// Looks a page up by its number without changing the model. Each output pointer may be null when
// its value is not wanted.
void XMLPageGeometry(const ImportXML* im, int32_t n, float* width, float* height, MargesXML* margins) {
  const ModeleMiseEnPageXML& m = im->layout;
  const PageXMLRecord* trouvee = nullptr;
  int32_t numero = 0;
  for (const PageXMLRecord& p : m.pages) {
    // A page without a number follows the one before it, as in XMLFillPageStruct: none, 5, none
    // count as 1, 5, 6.
    numero = p.number != kPageSansNumero ? p.number : numero + 1;
    if (numero == n) {
      trouvee = &p;
      break;
    }
  }
  if (trouvee == nullptr) {
    trouvee = &m.pageDefaut;
    // A page the model lacks is described by the default page, and the number asked for still
    // decides between odd and even margins.
    numero = n;
  }
  if (width != nullptr) *width = trouvee->pageRight - trouvee->pageLeft;
  if (height != nullptr) *height = trouvee->pageBottom - trouvee->pageTop;
  if (margins != nullptr) *margins = (numero % 2 != 0) ? trouvee->oddMargins : trouvee->evenMargins;
}

void XMLPagePosition(const ImportXML* im, int32_t page, XMLNode* element, float* x, float* y) {
  float h = 0;
  XMLPageGeometry(im, page, nullptr, &h, nullptr);
  const float dx = XMLGetAttrFloat(element, "default-x"), dy = XMLGetAttrFloat(element, "default-y");
  if (x != nullptr) *x = Defini(dx) ? dx * im->tenthsScale : 0;
  // The file measures y upwards from the bottom of the page, the result runs downwards from the
  // top. On a page 297 mm high, 1000 tenths at 0.15 give 297 - 150 = 147. Without a default-y the
  // result is the page's bottom edge.
  if (y != nullptr) *y = Defini(dy) ? h - dy * im->tenthsScale : h;
}

// Turns the distances gathered from the prints into positions, walking pages, systems and staves
// in order with a running height h. It must come after the prints are read and before
// XMLEnveloppePages and XMLCollectSystemBars, which use the content edges and last measures set
// here.
void XMLFillPageStruct(ImportXML* im) {
  ModeleMiseEnPageXML& m = im->layout;
  int32_t numero = 0;
  SystemeXMLRecord* precedent = nullptr;
  for (PageXMLRecord& page : m.pages) {
    // The number is settled before the margins are chosen, since its parity selects the odd or
    // even set.
    if (page.number == kPageSansNumero) page.number = numero + 1;
    numero = page.number;
    const MargesXML& mg = (numero % 2 != 0) ? page.oddMargins : page.evenMargins;
    page.contentLeft = page.pageLeft + mg.left;
    page.contentTop = page.pageTop + mg.top;
    page.contentRight = page.pageRight - mg.right;
    page.contentBottom = page.pageBottom - mg.bottom;
    float h = 0;
    for (size_t k = 0; k < page.systems.size(); ++k) {
      SystemeXMLRecord& sy = page.systems[k];
      // A system's end is known only once the next one starts, even on another page. The pointer
      // stays valid because this pass adds staves but no pages or systems.
      if (precedent != nullptr) precedent->lastMeasure = sy.firstMeasure - 1;
      const float d = k == 0 ? sy.topSystemDistance : sy.systemDistance;
      // The first system of a page uses its top distance, the others the distance from the system
      // before; a zero distance between systems is replaced by the default staff gap.
      h += (k > 0 && d == 0) ? m.ecartDefaut : d;
      sy.top = h;
      sy.left = page.contentLeft + sy.margins.left;
      sy.right = page.contentRight - sy.margins.right;
      // A system with no staff distances gets one record, so that it still has the height of a
      // staff.
      if (sy.staves.empty()) sy.staves.push_back(EcartPorteeXMLRecord{});
      for (size_t e = 0; e < sy.staves.size(); ++e) {
        EcartPorteeXMLRecord& st = sy.staves[e];
        st.rect[0] = sy.left;
        st.rect[2] = sy.right;
        // With a top distance of 20, staves 6 high and a gap of 9, the first staff spans 20 to 26
        // and the second 35 to 41. The first record's own distance is not used.
        if (e > 0) h += st.distance < kNonDefiniXML ? st.distance : m.ecartDefaut;
        st.rect[1] = h;
        // 40 tenths is the height of an ordinary staff, used where XMLSetStaffHeight recorded none
        // for this part and staff.
        float hauteur = 40 * m.layoutTenthsScale;
        for (const EcartPorteeXMLRecord& hp : m.hauteurs)
          if (hp.part == st.part && hp.staff == st.staff) hauteur = hp.distance;
        h += hauteur;
        st.rect[3] = h;
      }
      sy.bottom = h;
      precedent = &sy;
    }
  }
  // Nothing follows the last system, so it runs to the file's last measure.
  if (precedent != nullptr) precedent->lastMeasure = static_cast<int32_t>(im->barNumbers.size()) - 1;
}

// Finds one paper and one content rectangle, in the order left, top, right, bottom, that take in
// all pages, since the document receives a single format. The pages' content edges must already
// have been computed by XMLFillPageStruct.
void XMLEnveloppePages(const ImportXML* im, float papier[4], float contenu[4]) {
  const ModeleMiseEnPageXML& m = im->layout;
  if (!m.pages.empty()) {
    papier[0] = papier[1] = 0;
    papier[2] = papier[3] = 0;
    // The minima start high and the maxima at 0, so that the first page replaces them.
    contenu[0] = contenu[1] = 1000;
    contenu[2] = contenu[3] = 0;
    for (const PageXMLRecord& p : m.pages) {
      papier[2] = std::max(papier[2], p.pageRight);
      papier[3] = std::max(papier[3], p.pageBottom);
      contenu[0] = std::min(contenu[0], p.contentLeft);
      contenu[1] = std::min(contenu[1], p.contentTop);
      contenu[2] = std::max(contenu[2], p.contentRight);
      contenu[3] = std::max(contenu[3], p.contentBottom);
    }
    return;
  }
  const PageXMLRecord& d = m.pageDefaut;
  papier[0] = contenu[0] = d.pageLeft;
  papier[1] = contenu[1] = d.pageTop;
  papier[2] = contenu[2] = d.pageRight;
  papier[3] = contenu[3] = d.pageBottom;
  // The default page has no computed content edges, so they are derived here from its margins. The
  // smaller of the even and odd margin is taken on each side: 15 and 10 mm on the left give 10,
  // which leaves room for both kinds of page.
  contenu[0] += std::min(d.evenMargins.left, d.oddMargins.left);
  contenu[1] += std::min(d.evenMargins.top, d.oddMargins.top);
  contenu[2] -= std::min(d.evenMargins.right, d.oddMargins.right);
  contenu[3] -= std::min(d.evenMargins.bottom, d.oddMargins.bottom);
}

void XMLAppliqueFormatPage(ImportXML* im, const float papier[4], const float contenu[4]) {
  DocumentPartition* doc = im->doc;
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  // Paper of zero width means no usable size: only the paper mode is set, and the document's paper
  // and margins stay as they are.
  if (papier[2] - papier[0] != 0) {
    doc->fichier.PaperMode = 3;
    // Millimetres to points, truncated: 210 x 297 mm become 595 x 841.
    auto pt = [](float mm) { return static_cast<int16_t>(std::clamp(mm * 2.83464567f, -32768.0f, 32767.0f)); };
    // Rect takes top, left, bottom, right, whereas the arrays hold left before top, hence the
    // crossed indices.
    const Rect r{pt(papier[1]), pt(papier[0]), pt(papier[3]), pt(papier[2])};
    doc->fichier.paper[0] = doc->fichier.paper[1] = r;
    auto dixiemes = [](float mm) { return static_cast<int16_t>(std::clamp(mm * 10.0f, -32768.0f, 32767.0f)); };
    if (pages != nullptr) {
      // Margins are the distance from the paper's edge to the content, in tenths of a millimetre:
      // 15 mm are stored as 150.
      pages[0].LeftMargin = dixiemes(contenu[0] - papier[0]);
      pages[0].TopMargin = dixiemes(contenu[1] - papier[1]);
      pages[0].RightMargin = dixiemes(papier[2] - contenu[2]);
      pages[0].BottomMargin = dixiemes(papier[3] - contenu[3]);
    }
  } else {
    doc->fichier.PaperMode = 0;
  }
}

// Least form: the page numbers, the paper size, the margins and the breaks are set (a system break
//   after each system but a page's last, a page break after a page's last system but the last
//   page's), and the bar widths make each of the file's systems one full line of the page view in
//   the file's proportions (`XMLFitSystemWidths`, not the file's widths in millimetres); the
//   document keeps its staff sizes, system margins and staff spacing.
void XMLPageSetup(ImportXML* im) {
  // Comes first because the envelope needs the content edges and XMLCollectSystemBars the last
  // measures that it fills in.
  XMLFillPageStruct(im);
  float papier[4], contenu[4];
  XMLEnveloppePages(im, papier, contenu);
  XMLAppliqueFormatPage(im, papier, contenu);
  PartitionHandle score = im->score;
  const ModeleMiseEnPageXML& m = im->layout;
  const int32_t nb = static_cast<int32_t>(im->barNumbers.size());
  // The bar before the one that starts the next system.
  auto pose = [&](int32_t suivante, bool page) {
    // Measure 0 has no bar before it to carry a break, and an index past the list has no bar
    // number.
    if (suivante <= 0 || suivante >= nb) return;
    // Measures of the file are turned into bars of the score through the ordinal, because the two
    // counts can differ. A system starting at ordinal 8 puts its break on bar 7.
    const int32_t barre = im->barNumbers[static_cast<size_t>(suivante)].ordinal - 1;
    if (barre < 0 || barre >= (*score)->measureCount) return;
    // Setting the bar to the width it already has serves to obtain its record for the break marks,
    // with the width unchanged.
    MesureRecord* r = SetLargeurMesure(score, static_cast<int16_t>(barre), GetLargeurMesureStockee(score, static_cast<int16_t>(barre)));
    if (r == nullptr) return;
    if (page) r->IsEndOfPage = 1;
    else r->IsEndOfLine = 1;
    // A mark forbidding a break here would contradict the one just set, so it is cleared.
    r->DontBreakLine = 0;
  };
  for (size_t p = 0; p < m.pages.size(); ++p) {
    const std::vector<SystemeXMLRecord>& sy = m.pages[p].systems;
    // Each system after the first of its page puts a line break before itself. The page break
    // comes from the next page's first system, so a next page without systems gives none.
    for (size_t s = 0; s + 1 < sy.size(); ++s) pose(sy[s + 1].firstMeasure, false);
    if (!sy.empty() && p + 1 < m.pages.size() && !m.pages[p + 1].systems.empty())
      pose(m.pages[p + 1].systems.front().firstMeasure, true);
  }
  XMLCollectSystemBars(im);
}

void XMLCollectSystemBars(ImportXML* im) {
  // Emptied before the flag is tested, so that XMLFitSystemWidths finds no systems and returns at
  // once when the file gave no system breaks.
  im->systemBars.clear();
  // Without new-system prints the breaks are the layout's own.
  if (!(im->flags & 0x10)) return;
  PartitionHandle score = im->score;
  const ModeleMiseEnPageXML& m = im->layout;
  const int32_t nb = static_cast<int32_t>(im->barNumbers.size());
  const int32_t barres = (*score)->measureCount;
  auto premiereBarre = [&](int32_t mesure) {
    // A measure past the end maps to the bar count, so the result can serve as the exclusive end
    // of a range; ordinals are held within the score's bars for the same reason.
    return mesure >= nb ? barres : std::clamp(im->barNumbers[static_cast<size_t>(mesure)].ordinal, 0, barres);
  };
  for (const PageXMLRecord& page : m.pages)
    for (const SystemeXMLRecord& sy : page.systems) {
      if (sy.firstMeasure < 0 || sy.firstMeasure >= nb || sy.lastMeasure < sy.firstMeasure) continue;
      SystemeBarresXML r;
      r.left = sy.margins.left;
      r.right = sy.margins.right;
      r.contentWidth = page.contentRight - page.contentLeft;
      r.first = premiereBarre(sy.firstMeasure);
      // The end is the first bar of the measure after the system's last one, and so is itself
      // outside the system.
      r.end = premiereBarre(std::min(sy.lastMeasure, nb - 1) + 1);
      if (r.end <= r.first) continue;
      // -1 marks a bar with no width from the file; XMLFitSystemWidths then goes by the bar's
      // present width.
      r.widths.assign(static_cast<size_t>(r.end - r.first), -1.0f);
      bool toutes = true;
      for (int32_t i = sy.firstMeasure; i <= sy.lastMeasure && i < nb && toutes; ++i) {
        const float w = static_cast<size_t>(i) < m.largeurs.size() ? m.largeurs[static_cast<size_t>(i)] : kNonDefiniXML;
        const int32_t a = premiereBarre(i), b = premiereBarre(i + 1);
        int64_t duree = 0;
        // One measure of the file can cover several bars, which share its width by duration. A
        // width of 60 over durations of 1 and 2 gives 20 and 40. Each duration counts as at least
        // 1, so a bar of no duration still gets a share.
        for (int32_t k = a; k < b; ++k) duree += std::max<int32_t>(GetDureeMesure(score, k), 1);
        toutes = w > 0 && w < kNonDefiniXML && duree > 0;
        for (int32_t k = a; k < b && toutes; ++k)
          r.widths[static_cast<size_t>(k - r.first)] =
              static_cast<float>(w * std::max<int32_t>(GetDureeMesure(score, k), 1) / static_cast<double>(duree));
      }
      // Widths are used for the whole system or not at all: the file's widths and the layout's are
      // in different units, and mixing them would spoil the proportions.
      if (!toutes) std::fill(r.widths.begin(), r.widths.end(), -1.0f);
      im->systemBars.push_back(std::move(r));
    }
}

namespace {

void RefaitMiseEnPage(DocumentPartition* doc) {
  // The old layout is invalidated before the recalculation, so that the widths, indents and breaks
  // just set are taken into account.
  InvalideMiseEnPage(doc);
  RecalculePartition(doc->currentScore, RecalculHorizontal | RecalculPages);
}

// The index is not checked here; callers compare it with NbEntreesTable. The pointer leads into
// the handle's block, so it should be fetched anew after a new layout.
MesureRecord* EntreeTable(Handle t, int32_t i) { return reinterpret_cast<MesureRecord*>(*t) + i; }

int32_t NbEntreesTable(Handle t) {
  return t != nullptr ? IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord)) : 0;
}

// The end of the layout's line that begins at bar `first` (the next bar beginning a line).
int32_t FinLigne(Handle mise, int32_t first, int32_t count) {
  // The search starts after `first`, which begins a line itself. When no later line begins, the
  // result is `count`.
  int32_t k = first + 1;
  while (k < count && !EntreeTable(mise, k)->IsFirstOfLine) ++k;
  return k;
}

}  // namespace

namespace {

PorteeHandle PremierePorteeVue(PartitionHandle score) {
  // A visible staff is preferred as the reference for reading indents; with none visible the first
  // staff serves, and a score without staves gives null.
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->shown) return (*score)->staves[i];
  return (*score)->staffCount > 0 ? (*score)->staves[0] : nullptr;
}

// The systems' margins as indents of their bars, in layout units from the first page's
// printable width (in the layout as it stands) against the content width the file gives; true
// when an indent changed.
bool XMLApplySystemMargins(ImportXML* im) {
  DocumentPartition* doc = im->doc;
  PartitionHandle score = im->score;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
  PorteeHandle reference = PremierePorteeVue(score);
  if (e == nullptr || reference == nullptr) return false;
  bool change = false;
  PageSetup ps{};
  // The indent that the page setup already gives the first system is taken off below for the
  // system at bar 0, so that it is not counted twice.
  const int32_t retrait = GetPageSetupDocument(doc, 0, &ps) ? RetraitPremierSysteme(&ps, true) : 0;
  const int32_t nb = (*score)->measureCount;
  for (const SystemeBarresXML& sy : im->systemBars) {
    if (sy.contentWidth <= 0 || sy.first < 0 || sy.end > nb || sy.first >= sy.end) continue;
    // Layout units per millimetre: a printable width of 5700 over a content width of 190 mm gives
    // 30, so a left margin of 10 mm becomes an indent of 300.
    const double parMm = (e->printable[1] - e->printable[0]) / static_cast<double>(sy.contentWidth);
    const int16_t a = static_cast<int16_t>(sy.first), b = static_cast<int16_t>(sy.end - 1);
    const int32_t gauche = static_cast<int32_t>(sy.left * parMm) - (sy.first == 0 ? retrait : 0);
    const int32_t droite = static_cast<int32_t>(sy.right * parMm);
    // An indent is written only where it exceeds the present one. It is read from one staff at the
    // system's first bar, then set on all staves over all the system's bars, so that they stay
    // aligned wherever the line breaks.
    const bool g = gauche > GetMeasureEventValue(reference, 'G', a, a);
    const bool d = droite > GetMeasureEventValue(reference, 'D', a, a);
    for (int16_t i = 0; i < (*score)->staffCount && (g || d); ++i) {
      if (g) SetMeasureEventValue((*score)->staves[i], 'G', a, b, std::min(gauche, 32000));
      if (d) SetMeasureEventValue((*score)->staves[i], 'D', a, b, std::min(droite, 32000));
    }
    change = change || g || d;
  }
  return change;
}

struct SystemePage {
  int32_t first, page, item;
};

// The system items of the score's pages, sorted by first bar, each bar's in page and item order.
std::vector<SystemePage> SystemesParPremiereMesure(PartitionHandle score) {
  std::vector<SystemePage> v;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    if (GetEntreeMiseEnPage(score, p) == nullptr) continue;
    for (int32_t i = 0, nb = NbItemsPage(score, p); i < nb; ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind == ItemSysteme) v.push_back({it->firstMeasure, p, i});
    }
  }
  // The order by first bar is what the binary search in XMLFitSystemWidths relies on. Stability
  // keeps systems with the same first bar in page order, which lets that function try the pages in
  // turn.
  std::stable_sort(v.begin(), v.end(), [](const SystemePage& a, const SystemePage& b) { return a.first < b.first; });
  return v;
}

}  // namespace

void XMLFitSystemWidths(ImportXML* im) {
  DocumentPartition* doc = im->doc;
  PartitionHandle score = im->score;
  if (im->systemBars.empty() || doc == nullptr || score == nullptr) return;
  // The widths set here are kept: automatic widths would put the layout's back.
  (*score)->engraverSettings.adapteEchelle = 0;
  // Measured in the page view, whose staves and paper the layout of the score view does not use.
  const int32_t vue = (*score)->viewKind;
  // The score view is restored on both ways out of the function, so the caller finds the view it
  // had.
  if (vue == 0) SetVueMode(score, 1);
  // Twice measured and set (the second time each bar has the fixed part of its place in its
  // line), then the lines still split shrink until none is.
  bool margesFaites = false;
  for (int32_t passe = 0; passe < 10; ++passe) {
    RefaitMiseEnPage(doc);
    // Indents that change the lines' room are laid out before anything is measured.
    if (passe == 0 && !margesFaites) {
      margesFaites = true;
      if (XMLApplySystemMargins(im)) {
        // Together with the loop's increment this repeats pass 0 on the new layout. margesFaites
        // is already set, so it happens at most once.
        --passe;
        continue;
      }
    }
    // Taken again in each pass, after the layout, since recalculating may replace the table.
    Handle mise = (*score)->measureTables[3];
    const int32_t n = std::min(NbEntreesTable(mise), static_cast<int32_t>((*score)->measureCount));
    bool entiers = true;
    // The layout's systems by first bar, in page and item order: one walk of the pages a pass.
    std::vector<SystemePage> systemes;
    if (passe < 2) systemes = SystemesParPremiereMesure(score);
    for (const SystemeBarresXML& sy : im->systemBars) {
      if (sy.first < 0 || sy.end > n || sy.first >= sy.end) continue;
      // A system is whole when its first bar begins a line and the next line begins exactly at its
      // end.
      const bool entier = EntreeTable(mise, sy.first)->IsFirstOfLine && FinLigne(mise, sy.first, n) == sy.end;
      if (!entier) entiers = false;
      if (passe >= 2) {
        if (entier) continue;
        // Only systems still split are narrowed, by 5 percent a pass: 1000, 950, 902. Their bars
        // keep their proportions apart from rounding, and the eight passes bring them to about two
        // thirds at the least.
        for (int32_t k = sy.first; k < sy.end; ++k)
          SetLargeurMesure(score, static_cast<int16_t>(k),
                           static_cast<int16_t>(GetLargeurMesureStockee(score, static_cast<int16_t>(k)) * 0.95));
        continue;
      }
      // The room of the line that begins the system: from its left to the printable right.
      // The first such system of each page, pages in turn, until one leaves room.
      int64_t disponible = 0;
      auto it = std::lower_bound(systemes.begin(), systemes.end(), sy.first,
                                 [](const SystemePage& a, int32_t first) { return a.first < first; });
      for (int32_t page = -1; it != systemes.end() && it->first == sy.first && disponible == 0; ++it) {
        // The other systems of the same page are skipped; the next page is tried only if this one
        // left a room of 0.
        if (it->page == page) continue;
        page = it->page;
        const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, it->page);
        const ItemMiseEnPage* item = GetItemPage(score, it->page, it->item);
        // The right indent is stored in document units and has to be converted to the screen's
        // units of the other terms.
        disponible = int64_t{e->printable[1]} - item->frame.left - 1 - DocToScreen(GetMeasureEventValue(PremierePorteeVue(score), 'D', static_cast<int16_t>(sy.first), static_cast<int16_t>(sy.first)));
      }
      // A bar's total is its fixed part plus its Scale times its duration's width; the room
      // left by the fixed parts goes to the note areas in the file's proportions.
      std::vector<double> unites(sy.widths.size(), 0), parts(sy.widths.size(), 0);
      double fixes = 0, somme = 0;
      for (int32_t k = sy.first; k < sy.end; ++k) {
        const MesureRecord* e = EntreeTable(mise, k);
        const size_t j = static_cast<size_t>(k - sy.first);
        // Hidden bars, and bars without a positive Scale, keep a unit of 0; they take no share of
        // the room and are not resized below.
        if (e->invisible == 1 || e->Scale <= 0) continue;
        fixes += e->decalageNotes;
        // The width that one unit of Scale adds: a total of 500 with a fixed part of 100 at a
        // Scale of 200 gives 2.
        unites[j] = static_cast<double>(e->largeurTotale - e->decalageNotes) / e->Scale;
        parts[j] = sy.widths[j] > 0 ? sy.widths[j] : unites[j] * GetLargeurMesureStockee(score, static_cast<int16_t>(k));
        somme += parts[j];
      }
      // One percent of the room is held back, so that rounding does not push the last bar onto the
      // next line. When the system begins no line of this layout the room is 0, the test below
      // skips it, and its widths stay.
      const double notes = 0.99 * static_cast<double>(disponible) - fixes;
      if (somme <= 0 || notes <= 0) continue;
      for (int32_t k = sy.first; k < sy.end; ++k) {
        const size_t j = static_cast<size_t>(k - sy.first);
        if (unites[j] <= 0) continue;
        // With a room of 1000 and fixed parts of 190, 800 remain. File widths of 30 and 50 share
        // it as 300 and 500, and at 2 per unit the bars are set to 150 and 250.
        const double largeur = notes * parts[j] / somme;
        SetLargeurMesure(score, static_cast<int16_t>(k), static_cast<int16_t>(std::clamp(largeur / unites[j], 20.0, 8000.0)));
      }
    }
    // Laid out as the widths stand: nothing to redo.
    if (passe >= 2 && entiers) {
      if (vue == 0) SetVueMode(score, 0);
      return;
    }
  }
  if (vue == 0) SetVueMode(score, 0);
  // The last pass may have narrowed bars after its layout, and the view may just have changed, so
  // the score is laid out once more.
  RefaitMiseEnPage(doc);
}

// Turns a text object of the page into a title record. The horizontal offset is stored as a 16-bit
// value but returned unrounded; 0 comes back when an argument is null.
float XMLTextObjectToTitle(DocumentPartition* doc, const ObjetGraphiquePage* o, TitreDocument* out) {
  if (doc == nullptr || o == nullptr || out == nullptr) return 0;
  const char* texte = o->data != nullptr ? reinterpret_cast<const char*>(*o->data) : "";
  const size_t taille = o->data != nullptr ? static_cast<size_t>(IxelGetHandleSize(o->data)) : 0;
  // The text in the handle need not end with a zero, so its length is bounded by the handle's
  // size, and then by 1023 bytes.
  std::snprintf(out->text, sizeof out->text, "%.*s", static_cast<int>(std::min<size_t>(strnlen(texte, taille), 1023)), texte);
  out->style = o->textStyle;
  out->placement = static_cast<int8_t>(o->alignment);
  int16_t margeHaut = 0, margeGauche = 0;
  if (const ReglagesPageDocument* pages = GetReglagesPageDocument(doc)) {
    margeHaut = pages[0].TopMargin;
    margeGauche = pages[0].LeftMargin;
  }
  // The height is counted from the top margin and limited to 50 at most; both position pairs of
  // the title receive the same values.
  const int16_t v = static_cast<int16_t>(std::min(o->frame.top - margeHaut, 50));
  out->layout[1] = out->layout[3] = v;
  // The paper's width in tenths of a millimetre (from points).
  Rect papier;
  GetRectPapier(doc, &papier);
  // 595 points come to about 2099 tenths of a millimetre.
  const float W = static_cast<float>(papier.right - papier.left) * 100.0f / (72.0f * 0.39370078740157477f);
  const float L = o->frame.left, R = o->frame.right;
  float h;
  // The offset is measured from the point the alignment refers to: the left margin, the paper's
  // right edge, or the paper's middle. On paper 2100 wide, a centred frame from 800 to 1300 gives
  // 0, and a right-aligned one ending at 1950 gives -150.
  if (o->alignment == 0) h = L - margeGauche;
  else if (o->alignment == 255) h = R - W;
  else h = (L + R) / 2 - W / 2;
  out->layout[0] = out->layout[2] = static_cast<int16_t>(std::clamp(h, -32768.0f, 32767.0f));
  return h;
}
