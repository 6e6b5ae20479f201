/*
 * Gives the packing tools a shared command line, outputs made ready for writing, and one form of
 * report and exit code. The Add methods tie each argument's text to a path of the caller, so they
 * come before Run, and those paths must live until Run is done. Run parses, fills the paths,
 * readies the outputs and only then calls the tool's own function, whose returned line it prints.
 * An output folder is emptied only once each entry in it has passed as a packer's file, so that
 * naming a wrong folder does not cost its files.
 */
#include "packer/packer.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <iostream>

#include "base/exceptions.h"
#include "base/format.h"

namespace kinfolds::packer {
namespace {

// A packed file is named by 16 digits in hexadecimal, and its draft by that and a thread's number.
bool IsPackersName(std::string name) {
    // The search starts just before ".tmp" and so finds the dot ahead of the thread's number: in
    // "0123456789ABCDEF.7.tmp", 22 characters long, it starts at index 17, finds the dot at 16 and
    // leaves the 16 digits.
    if (IsDraftName(name)) name.erase(name.rfind('.', name.size() - std::string_view(".tmp").size() - 1));
    // Lowercase digits are refused.
    return name.size() == 16 && std::ranges::all_of(name, [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
           });
}

void RefuseUnlessPackers(const Path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // symlink_status does not follow links, so a link to a file counts as foreign too.
        const bool isFile = std::filesystem::is_regular_file(entry->symlink_status());
        if (!isFile || !IsPackersName(entry->path().filename().string())) {
            throw IoException(Format("{0} holds {1}, which no packer wrote: name a new or empty folder",
                                     folder.string(), entry->path().filename().string()));
        }
    }
    // A failed read ends the loop just as the folder's end does; only the error tells them apart.
    if (error) throw IoException(Format("Cannot read the folder {0}: {1}", folder.string(), error.message()));
}

}  // namespace

// The command is built from m_name because name has been moved from by then, which needs m_name to
// be declared before m_command.
Packer::Packer(std::string name, const std::string& description)
    : m_name(std::move(name)), m_command(std::make_unique<CLI::App>(description, m_name)) {}

// Defined here, where CLI::App is a complete type, as deleting it requires.
Packer::~Packer() = default;

void Packer::AddSource(const std::string& name, const std::string& description, Path& folder) {
    // The option keeps a reference to the argument's text until parsing, so each Argument has its
    // own allocation, which stays put when m_arguments grows.
    auto& argument = *m_arguments.emplace_back(std::make_unique<Argument>(Argument{.path = &folder}));
    // The folder's existence is checked while parsing, so a missing source ends the run before an
    // output is touched.
    m_command->add_option(name, argument.text, description)->required()->check(CLI::ExistingDirectory);
}

void Packer::AddOutputFolder(const std::string& name, const std::string& description, Path& folder) {
    auto& argument = *m_arguments.emplace_back(std::make_unique<Argument>(Argument{.path = &folder}));
    argument.isOutputFolder = true;
    m_command->add_option(name, argument.text, description)->required();
}

void Packer::AddOutputFile(const std::string& name, const std::string& description, Path& file) {
    auto& argument = *m_arguments.emplace_back(std::make_unique<Argument>(Argument{.path = &file}));
    argument.isOutputFile = true;
    m_command->add_option(name, argument.text, description)->required();
}

void Packer::ReadyOutputFolder(const Path& folder) {
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) throw IoException(folder.string() + " is not a folder");
        // This must finish before the first removal: it throws at a foreign entry while the folder
        // is still whole.
        RefuseUnlessPackers(folder);
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::filesystem::remove(entry.path(), error);
            if (error) throw IoException(Format("Cannot remove {0}: {1}", entry.path().string(), error.message()));
        }
    }
    std::filesystem::create_directories(folder, error);
    if (error) throw IoException(Format("Cannot make the folder {0}: {1}", folder.string(), error.message()));
}

int Packer::Run(int argc, const char* const* argv, const std::function<std::string()>& pack) {
    try {
        m_command->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asking for the help is no mistake.
        if (error.get_exit_code() == 0) return m_command->exit(error);
        std::cerr << m_name << ": " << error.what() << "\n";
        return 1;
    }
    try {
        // The tool's function reads the caller's paths, which hold no argument until this loop has
        // copied the texts into them.
        for (const auto& argument : m_arguments) {
            *argument->path = argument->text;
            if (argument->isOutputFolder) ReadyOutputFolder(argument->text);
            if (argument->isOutputFile && std::filesystem::is_directory(argument->text))
                throw IoException(argument->text + " is a folder, where a file is to be written");
        }
        std::cout << m_name << ": " << pack() << "\n";
    } catch (const std::exception& failure) {
        std::cerr << m_name << ": " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace kinfolds::packer
