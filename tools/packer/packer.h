#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"

namespace CLI {
class App;
}

namespace kinfolds::packer {

// What the build's packers share: their arguments, what they answer to a bad one, and the folders they fill. A bad
// argument or a failure is told in one line on standard error, with status 1. A packer fills only a folder that is new,
// empty or one that a packer filled before: it holds nothing but files named as the packers name theirs, by 16 digits
// in hexadecimal. Anything else there is left as it is, and refused.
class Packer {
public:
    Packer(std::string name, const std::string& description);
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;
    ~Packer();

    // A folder that the packer reads, which must be there.
    void AddSource(const std::string& name, const std::string& description, Path& folder);
    // A folder that the packer fills, made if it is missing and emptied before the packing.
    void AddOutputFolder(const std::string& name, const std::string& description, Path& folder);
    // A file that the packer writes in place of any there.
    void AddOutputFile(const std::string& name, const std::string& description, Path& file);

    // Reads the arguments, readies the output folders and packs, printing the line that `pack` gives. The status for
    // main to return.
    int Run(int argc, const char* const* argv, const std::function<std::string()>& pack);

    // Makes the folder, or empties it of what a packer wrote. Throws IoException, having removed nothing, when it is
    // not a folder or holds anything else.
    static void ReadyOutputFolder(const Path& folder);

private:
    struct Argument {
        std::string text;
        Path* path = nullptr;
        bool isOutputFolder = false;
        bool isOutputFile = false;
    };

    std::string m_name;
    std::unique_ptr<CLI::App> m_command;
    // Held apart, since the parser keeps pointers to their texts.
    std::vector<std::unique_ptr<Argument>> m_arguments;
};

}  // namespace kinfolds::packer
