// Paths between the scripts' '/' form and the platform's, changed in place.
#pragma once

char* ScriptPathToNative(char* path);
char* NativePathToScript(char* path);
