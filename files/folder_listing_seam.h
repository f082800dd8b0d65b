// Tests only: the one call that fetches a listing's next entry. Wine never
// fails it part-way as Windows can, so a test puts its own in front.
#pragma once
#include <windows.h>

using FindNextEntryCall = BOOL(WINAPI*)(HANDLE search, WIN32_FIND_DATAW* data);
// Null restores FindNextFileW.
void setFindNextEntryCall(FindNextEntryCall call);
