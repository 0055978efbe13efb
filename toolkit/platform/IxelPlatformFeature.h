// Platform features and scripts offered by the X11 back end.
#pragma once

// Non-zero when the platform offers the feature or script (13 Arabic,
// 12 Hebrew). This back end offers none of them.
int QueryPlatformFeature(int feature);
