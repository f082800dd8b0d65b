#pragma once
// Letter case by the system's ANSI code page (CharUpperBuffA /
// CharLowerBuffA), callable from files that cannot include <windows.h>.
#include <string>

std::string toUpperAnsi(std::string text);
std::string toLowerAnsi(std::string text);
