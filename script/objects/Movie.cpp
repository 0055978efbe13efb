// The Movie script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct MovieTypeState {
  int32_t tag = 0;
};
MovieTypeState gMovieType;
ScriptMethodRecord gMovieMethods[] = {{"", nullptr, 0}};
void ResetMovieType() {
  gMovieType = MovieTypeState{};
  ResetScriptMethodTags(gMovieMethods);
}
[[maybe_unused]] const bool kMovieTypeReset = RegisterStateReset(StateLayer::kUpper, ResetMovieType);
int32_t MovieFrameTag() { return gMovieType.tag; }
const ScriptTypeFrame kMovieFrame = {"Movie", false, nullptr, nullptr, gMovieMethods, MovieFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 35's handle type: its tag and its null object "Movie" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueMovie(ScriptState* state) { return ScriptFrameGet(state, kMovieFrame); }
int VXSetValueMovie(ScriptState* state) { return ScriptFrameSet(state, kMovieFrame); }

// Least form: subsystem 35's handle type: its tag and its null object "Movie" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeMovie(ScriptState* state) {
  gMovieType.tag = NewScriptType(state, VXGetValueMovie, VXSetValueMovie);
  SetScriptNullGlobal(state, gMovieType.tag, "Movie");
  RegisterMethodTable(state, gMovieMethods);
}

int32_t ScriptTagMovie() { return gMovieType.tag; }

// Least form: subsystem 35's handle type: its tag and its null object "Movie" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsMovie(ScriptState*) {}
