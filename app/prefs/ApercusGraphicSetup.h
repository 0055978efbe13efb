// The previews of the graphic setup dialog: per tab a throw-away score made with the edited
// setup, its first staff drawn into an offscreen and copied into the item; the chord
// diagrams, group signs and hairpins drawn directly with the setup made current.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// What the previews read of the dialog: the edited document, the music font set chosen
// ("NoChange" keeps the staff's), the staff display mode chosen and the tie shape edited (0
// downward, 1 upward).
struct SourceApercus {
  DocumentPartition* doc = nullptr;
  const char* nomJeu = "NoChange";
  int32_t modeChoisi = 0;
  int16_t sensLiaison = 0;
};

// How a preview document is drawn: from the first measure, the staff moved by the shifts,
// every staff in mode 0 (plain) or in the chosen mode; `apres` draws over the staff while
// the offscreen is current (the staff's frame in place, the start time drawn from).
struct ReglageApercu {
  int16_t premiereMesure = 0;
  int16_t dx = 0, dy = 0;
  bool plain = true;
  void (*apres)(PorteeHandle staff, int32_t startTime) = nullptr;
};

// A preview document (a document window of kind 0) with the edited setup, 10 measures
// inserted at measure 1, the first staff in mode 0 with the chosen font set; null when it
// cannot be made.
DocumentPartition* CreeDocumentApercu(const SourceApercus& source);
// Draws the preview's first staff into r of the current port (an offscreen of r inset by
// 3, the sunken frame around r), then closes the document. Nothing drawn without one.
void DessineApercu(const Rect* r, DocumentPartition* apercu, const ReglageApercu& reglage, int32_t modeChoisi);
// The preview document of the tab's item (tab 13: items 9, 11, 13 and 15) with its sample
// written in; null for the direct previews (tabs 14, 16, 17), tab 21 and on failure.
DocumentPartition* RemplitApercuOnglet(const SourceApercus& source, int16_t tab, int16_t item, ReglageApercu* out);
// The preview of the tab's item into r of the current port; the edited score's setup is
// the current one again afterwards.
void DessineApercuOnglet(const SourceApercus& source, int16_t tab, int16_t item, const Rect* r);
