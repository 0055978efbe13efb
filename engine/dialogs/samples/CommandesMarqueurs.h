// The audio-track menu's marker commands on the selected audio track of the document.
#pragma once

struct DocumentPartition;

void AjouteMarqueurPisteNumerique(DocumentPartition* doc);
void MarqueurSuivantPisteNumerique(DocumentPartition* doc);
void EffaceMarqueursPisteNumerique(DocumentPartition* doc);
