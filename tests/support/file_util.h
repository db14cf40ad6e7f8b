// Whole-file reads and writes for tests, in binary mode so that line ends stay as they are.
#pragma once

#include <string>

std::string ReadWholeFile(const std::string &path);
void WriteWholeFile(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);
