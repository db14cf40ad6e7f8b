// The %xx escape that turns category and bookmark names into folder and file names.
#pragma once

#include <memory>

// A newly allocated file name (before ".url") for a bookmark name; nullptr when memory runs
// out. Each of the ten characters " % * / : < > ? \ | becomes "%" and two lower-case hex
// digits, and so do the bytes that would make the file name stand for another file: an empty
// name is "%00", and the first letter of a Windows device name (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, alone or before a dot, any case) is escaped. Every other byte is copied unchanged.
std::unique_ptr<char[]> EncodeFileName(const char *name);
// How many file names a bookmark name has: each of its first kVariantPositions characters may
// also be written as %xx, which decodes to the same name. 1 for an empty name.
constexpr unsigned kVariantPositions = 10;
unsigned FileNameVariantCount(const char *name);
// A newly allocated file name for a bookmark name that decodes back to it; nullptr when memory
// runs out. Variant 0 is EncodeFileName; variant k also escapes the characters at the positions
// (counting from 0 at the first character) whose bit is set in k. k < FileNameVariantCount(name).
std::unique_ptr<char[]> EncodeFileNameVariant(const char *name, unsigned variant);
// A newly allocated folder name for a category name; nullptr when memory runs out. As
// EncodeFileName, and a trailing dot or blank, which Windows drops from a folder name (and
// which makes "." and ".."), becomes %2e or %20.
std::unique_ptr<char[]> EncodeFolderName(const char *name);
// A newly allocated decoded form of a folder name or file title; nullptr when memory runs out.
// "%" and the two hex digits after it (either case) become that byte; a "%" without two hex
// digits after it is copied with them as it stands.
std::unique_ptr<char[]> DecodeFileName(const char *name);
