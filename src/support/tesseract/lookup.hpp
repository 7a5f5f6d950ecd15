#pragma once
// Which Tesseract program to run. Each call looks again, so a program
// installed while we run is found by the next call.
#include <filesystem>
#include <string>
#include <string_view>

namespace tkv::tesseract {

/// The places the lookup consults besides its argument.
struct LookupPlaces {
    std::filesystem::path program_folder;  // the folder of our own executable (resolved)
    std::string environment_command;       // the value of TESSERACT_CMD, empty when unset
};

/// The places of this process: the folder of /proc/self/exe and $TESSERACT_CMD.
LookupPlaces current_lookup_places();

/// The command to start, never empty, never failing: the program-local copy
/// "tesseract/tesseract" next to our executable when it exists; else the first of
/// the configured command and TESSERACT_CMD (each trimmed, when not empty) that is
/// either not an absolute path (returned as written, untested) or an existing
/// regular file (returned normalised); else "tesseract".
std::string find_tesseract_command(std::string_view custom_command = {});
std::string find_tesseract_command(std::string_view custom_command, const LookupPlaces& places);

}  // namespace tkv::tesseract
