#pragma once
// Letter case by the system's ANSI code page (CharUpperBuffA /
// CharLowerBuffA), callable from files that cannot include <windows.h>.
#include <string>

std::string toUpperAnsi(std::string text);
std::string toLowerAnsi(std::string text);

// A name as the file system compares names: upper-cased over its Unicode
// form, so two names that open the same file give the same key.
std::string foldedName(const std::string& name);
