// The score format's write version and its time-signature block.
//
// Public headers of engine/files/:
//   CompressionBlocs.h MotifsFichier.h ScoreFiles.h
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct SignatureMesure;


// Current write version of the score format (0x9960), as 16 bits.
extern const int16_t VersionEcriture;

// The 44-byte time-signature block on the current stream, big-endian. The reader
// follows the read version: before 1936 no flags byte and the default beaming;
// before 2336 one mask word for all eight; beaming eighths by four only for 4/4.
void WriteSignatureMesure(const SignatureMesure* s);
void ReadSignatureMesure(SignatureMesure* s);

// Headers of this module that its callers outside reach through this one:
#include "engine/files/ActionsMesures.h"
#include "engine/files/ArchivePartitions.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/ExportWeb.h"
#include "engine/files/FenetresAutoload.h"
#include "engine/files/JeuAuxiliaire.h"
#include "engine/files/FichiersGraveur.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/files/GraphicSetupFichier.h"
#include "engine/files/ImportInstruments.h"
#include "engine/files/InstrumentFichier.h"
#include "engine/files/Mesures.h"
#include "engine/files/ModeRecherche.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/PackedStream.h"
#include "engine/files/PagesSVG.h"
#include "engine/files/PartitionFichier.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/ReglagesGraveurCfg.h"
#include "engine/files/DescriptionModele.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/files/Reprises.h"
#include "engine/files/Sauvegarde.h"
#include "engine/files/SonsTemporaires.h"
#include "engine/files/SuppressionFichier.h"
#include "engine/files/VuesFichier.h"
