// Property dialogs of a score: its views and their settings, a staff's singing voice, the tune
// staff, the chord dialog, the object list, the solo staves, the speaker layout and the neck and sound-bank
// choosers.
//
// Public headers of engine/dialogs/tools/:
//   ChoixListes.h ChoixPorteeChantee.h ChoixPorteeTheme.h DialogueAccord.h DialogueDiagramme.h
//   Dialogues.h DialogueVoixChant.h DialogueVues.h DispositionHautParleurs.h EditeurManche.h
//   ListeObjets.h SoloPortees.h
#pragma once
