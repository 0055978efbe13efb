// Layout fitting: the page scale that gives a number of pages, and a number of measures per
// system.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"

// The page count of the document's current score laid out with `setup` (the layout runs);
// with `pagesMax`, the layout stops past that many pages and the count is then a lower bound;
// with `pagesOnly`, the score is left with a layout made for the count alone (CalculeMiseEnPage).
int32_t CompteePagesReglages(DocumentPartition* doc, PageSetup* setup, int32_t pagesMax = INT32_MAX,
                             bool pagesOnly = false);
// The page counts of the trials laid out on one unchanged content, by scale; `derniere` is the
// scale of the whole layout the score holds (-1 before any, or when it holds a count's layout).
struct EssaisEchelle {
  std::vector<std::pair<float, int32_t>> comptes;
  float derniere = -1;
};
// One bisection of `setup->Scale` over 0.3..1.0 towards `target` pages; leaves in the setup
// the largest scale that met the target, else the scale of the closest count; returns the
// closest count (9999 when no layout ran). A user abort ends it with the best so far. With
// `essais`, a scale counted there before is not laid out again, and the score ends on the
// layout of the last scale tried, as without. With `borne`, a trial's layout stops past the
// target, so when no trial met it the count returned is only a lower bound and the scale left
// one of those trials', unless a user abort ended the search (the stopped trials are then laid
// out whole: the closest count and its scale).
int32_t ChercheEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target, bool secondPass,
                            EssaisEchelle* essais = nullptr, bool borne = false);
// Searches the scale giving `target` pages (again with page breaks cleared, then for the
// count reached when it misses); returns the page count obtained.
int32_t AjusteEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target);
struct ItemMiseEnPage;

// The rectangle of the staff's name beside a system (its short name on systems other than the
// first when it has one), in layout units around the vertical middle y of the staff's line:
// mode (the staff's name alignment) 0 or -1 ends it at the system's left less the group signs,
// other modes centre it in the column of the system's widest shown name ending there. An empty
// name gives an empty rectangle; angle gets the style's rotation.
void CalculeRectNomPortee(PorteeHandle staff, const ItemMiseEnPage* system, int16_t y, int16_t mode, Rect* out,
                          int16_t* angle);
// With a report value other than 0: that value as soon as a staff or group name sticks out
// past the left page edge, else 0, changing nothing. With 0: raises the systems' 'G' indents
// until the names fit and returns 1 when something changed, 0 when nothing did, and 2 when it
// stopped after its bounded number of passes with some name still out.
int32_t AjusteNomsPortees(DocumentPartition* doc, int32_t report);
// For a score that has just been made, one layout of its first page instead of a pass a system:
// the first system's indent grows by its names' overflow, every later measure's by the largest
// overflow of the first page's later systems; the layout is left to be made again. 1 when
// anything changed, else 0.
int32_t AjusteNomsPorteesEnUnePasse(DocumentPartition* doc);
// Lays the page view out; with `confirm`, asks message 554 first when a name sticks out (and
// does nothing more when none does or the question is refused); then widens the indents where
// names stick out, and unless `noRecompute`, recomputes when something changed.
void MetEnPageDocument(DocumentPartition* doc, bool confirm, bool noRecompute);

// A system break after every n-th counted measure of the layout range (a first incomplete
// measure is not counted), over-wide systems shrunk to the page; n <= 0 removes the breaks.
// With `confirm`, message 481 is asked before anything is changed beyond the breaks.
void FixeMesuresParSysteme(PartitionHandle score, int16_t n, bool confirm);

// Asks how many music systems the first page should hold (message 482) and, as an undoable
// step, fits the main page setup's distance between systems and, when fewer fit, the staves'
// heights to their content (asking message 483 first); reports a count it cannot reach
// (message 576).
void FixeSystemesPremierePage(PartitionHandle score);

struct TitreDocument;
// The height a title or header text needs on the pages of `setup`, in tenths of a millimetre:
// its box as the page layout measures it at the current zoom (unwrapped, aligned as placed),
// plus its vertical offset (the second one for a custom graphic export, kind 1). 0 for an empty
// text; the current port's text state is left as it was.
int16_t HauteurTexteEntete(const PageSetup* setup, const TitreDocument* text);
