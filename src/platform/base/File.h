#pragma once
// Whole-file reading: the file's size is asked once and its bytes are read into one buffer by
// as few read calls as the system allows (a file that reports no size, such as a pipe or a
// /proc entry, is read in large blocks until its end).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

enum class FileReadStatus { Ok, CannotOpen, CannotRead };

// Replaces out with the file's bytes. On a failure out is empty and errno tells why.
FileReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out);
FileReadStatus ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

}  // namespace Platform
