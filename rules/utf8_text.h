// UTF-8 character boundaries, for program text when the ANSI code page is
// UTF-8. Plain functions: a byte that starts no valid UTF-8 character counts
// as a character of its own, so any byte string goes through unharmed.
#pragma once
#include <cstddef>
#include <string>

// The longest start of the text of at most `maxBytes` bytes that ends between
// two characters: a cut there never leaves part of a character behind.
std::size_t utf8CutLength(const std::string& text, std::size_t maxBytes);

// The text with each UTF-8 character replaced by `map` of it where the result
// encodes in exactly as many bytes; every other character, and every byte
// that is not valid UTF-8, stays as it is. The text keeps its length and
// stays valid wherever it was valid, as an in-place case mapping must.
std::string mapUtf8SameLength(const std::string& text, char32_t (*map)(char32_t));
