#pragma once
// Text inside the program is UTF-8; these helpers work on whole characters.
#include <string>
#include <string_view>

namespace quorvel {

// A UTF-8 continuation byte (10xxxxxx): not where a character starts.
bool IsContinuation(unsigned char c);

// Lower-cases the letters A to Z only; every other character stays.
std::string LowerAsciiLetters(std::string_view text);

// text without the spaces and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// The last character's code point (0 for the empty text).
char32_t LastCodePoint(std::string_view text);

// Drops the last whole character (a multi-byte character goes as one).
std::string DropLastCharacter(std::string_view text);

// Drops the first n whole characters; fewer than n leave the empty text.
std::string DropFirstCharacters(std::string_view text, std::size_t n);

// Keeps at most n whole characters.
std::string FirstCharacters(std::string_view text, std::size_t n);

// Number of whole characters.
std::size_t CharacterCount(std::string_view text);

// Base64 (RFC 4648, with padding) of bytes, no line breaks.
std::string Base64(std::string_view bytes);

// Appends the base64 of n bytes at p to out: a message's file goes line by line.
void AppendBase64(std::string& out, const unsigned char* p, std::size_t n);

}  // namespace quorvel
