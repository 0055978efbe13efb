// The process environment.
#pragma once

// The value of the environment variable, or null when it is not set (or name is null).
const char* GetEnvironmentValue(const char* name);
