#pragma once
// Zip archives written by Python's zipfile, the writer most archives come from: it sets the UTF-8
// flag (general-purpose bit 11) on every name that is not ASCII. Byte patches applied afterwards
// make names no writer would produce (same length only, so every offset stays right).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace QvnTest {

struct PythonZipEntry {
    std::string Name;  // UTF-8; a trailing "/" makes a directory
    std::string Data;
};

namespace Detail {
inline std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xF]);
    }
    return out;
}
}  // namespace Detail

// The archive's bytes; every (from, to) patch replaces each occurrence of from. Fails the test
// when python3 cannot write it.
inline std::string PythonZip(const std::vector<PythonZipEntry>& entries,
                             const std::vector<std::pair<std::string, std::string>>& patches = {}) {
    static int next = 0;
    const auto base = std::filesystem::temp_directory_path() /
                      ("qvn_pyzip_" + std::to_string(getpid()) + "_" + std::to_string(next++));
    const auto script = base.string() + ".py";
    const auto zip = base.string() + ".zip";
    {
        // Arguments are hex, so no shell quoting can bend them.
        std::ofstream(script) << R"(import sys, zipfile
out, args = sys.argv[1], sys.argv[2:]
entries = [a.split(':') for a in args if not a.startswith('p')]
patches = [a[1:].split(':') for a in args if a.startswith('p')]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in entries:
        z.writestr(bytes.fromhex(name).decode('utf-8'), bytes.fromhex(data))
raw = open(out, 'rb').read()
for old, new in patches:
    raw = raw.replace(bytes.fromhex(old), bytes.fromhex(new))
open(out, 'wb').write(raw)
)";
    }
    std::string command = "python3 " + script + " " + zip;
    for (const auto& e : entries) command += " " + Detail::Hex(e.Name) + ":" + Detail::Hex(e.Data);
    for (const auto& [from, to] : patches) command += " p" + Detail::Hex(from) + ":" + Detail::Hex(to);
    const int status = std::system(command.c_str());
    std::ifstream in(zip, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(script);
    std::filesystem::remove(zip);
    EXPECT_EQ(status, 0) << "python3 could not write the archive: " << command;
    return bytes;
}

}  // namespace QvnTest
