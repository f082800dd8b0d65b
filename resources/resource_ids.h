// Resource identifiers, shared by the .rc file and the code.
#pragma once
#define IDI_PIXMERE 102
// The application manifest: resource 1 of type RT_MANIFEST (24), the one a
// process's own manifest is read from.
#define IDR_MANIFEST 1
#define RT_MANIFEST_ID 24
