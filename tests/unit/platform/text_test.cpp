/*
 * Checks the text helpers: lower-casing that touches only ASCII letters, counting and cutting
 * UTF-8 strings by whole code points rather than bytes, and the two error texts shown in message
 * boxes.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/text.h"

namespace quorvel {
namespace {

TEST(Text, LowerCasesOnlyAsciiLetters) {
  EXPECT_EQ(LowerAsciiLetters(R"(C:\Mail\TB\Почта\)"), R"(c:\mail\tb\Почта\)");
}

TEST(Text, WorksOnWholeCharacters) {
  EXPECT_EQ(DropLastCharacter("отчёт"), "отчё");
  EXPECT_EQ(DropLastCharacter("a"), "");
  EXPECT_EQ(DropFirstCharacters("Ябc", 2), "c");
  EXPECT_EQ(DropFirstCharacters("Я", 2), "");
  EXPECT_EQ(FirstCharacters("ЯЯЯ", 2), "ЯЯ");
  EXPECT_EQ(CharacterCount("aЯ€😀"), 4u);
  EXPECT_EQ(LastCodePoint("x€"), U'€');
}

// A full stop is added only when the last character sorts after '.'. Letters, digits and Cyrillic
// get one; an apostrophe, '.' itself and '-' don't.
TEST(ErrorBoxText, AddsFullStopOnlyAfterCharactersSortingAfterIt) {
  EXPECT_EQ(ErrorBoxText("Cannot open file AccOrder.CFG"), "Cannot open file AccOrder.CFG.");
  EXPECT_EQ(ErrorBoxText("Invalid data type for 'EXE path'"), "Invalid data type for 'EXE path'");
  EXPECT_EQ(ErrorBoxText("I/O error 21"), "I/O error 21.");
  EXPECT_EQ(ErrorBoxText("Файл"), "Файл.");
  EXPECT_EQ(ErrorBoxText("done."), "done.");
  EXPECT_EQ(ErrorBoxText("a-"), "a-");
}

// Codes 2 to 5 have names. Another code, such as 21, falls back to "I/O error" and the number.
TEST(IoErrorText, NamesTheKnownCodes) {
  EXPECT_EQ(IoErrorText(2), "File not found");
  EXPECT_EQ(IoErrorText(3), "Invalid filename");
  EXPECT_EQ(IoErrorText(4), "Too many open files");
  EXPECT_EQ(IoErrorText(5), "File access denied");
  EXPECT_EQ(IoErrorText(21), "I/O error 21");
}

}  // namespace
}  // namespace quorvel
