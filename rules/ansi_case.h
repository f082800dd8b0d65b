// Program text in the system's ANSI code page, callable from files that
// cannot include <windows.h>: letter case (CharUpperBuffA / CharLowerBuffA)
// and cutting to a byte limit. Under the UTF-8 code page both work letter by
// letter, so that no name is ever cut inside a letter or loses its end.
#pragma once
#include <cstddef>
#include <string>

// True when the process's ANSI code page is UTF-8 (the program's manifest
// asks for it; older systems ignore the request).
bool ansiCodePageIsUtf8();

// Letter case mapped in place: the text keeps its byte length. Under UTF-8 a
// letter whose other-case form needs more or fewer bytes stays as it is
// (CharLowerBuffA itself would cut the text, or leave stray bytes behind).
std::string toUpperAnsi(std::string text);
std::string toLowerAnsi(std::string text);

// The text cut to at most `maxBytes` bytes, never inside a character.
std::string cutAnsiText(const std::string& text, std::size_t maxBytes);

// A name as the file system compares names: upper-cased over its Unicode
// form, so two names that open the same file give the same key.
std::string foldedName(const std::string& name);
