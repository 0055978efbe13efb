// Styled text, text blocks, tagged text, lyrics and text marks.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/text/:
//   BalisesTexte.h DessinTextes.h LiensTexte.h LignesTexte.h MarquesTexte.h MesureTexte.h
//   OperationsTexteStyle.h OSTTEXT.h OutilTexte.h Text.h TexteStyle.h
#pragma once
