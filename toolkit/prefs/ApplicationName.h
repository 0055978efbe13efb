// Name of the running application, set at start from the product name.
#pragma once

const char* GetApplicationName();
void SetApplicationName(const char* name);
