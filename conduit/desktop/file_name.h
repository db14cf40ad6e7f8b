// The %xx escape that turns category and bookmark names into folder and file names.
#pragma once

#include <memory>

// A newly allocated encoded form of name; nullptr when memory runs out.
std::unique_ptr<char[]> EncodeFileName(const char *name);
// A newly allocated decoded form of a folder name or file title; nullptr when memory runs out.
std::unique_ptr<char[]> DecodeFileName(const char *name);
