/*
 * Keeps one ImagingLibrary object alive while the command runs, and returns the command's result
 * as the exit status.
 */
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "core/record/application_identity.h"
#include "core/imaging/imaging_library.h"

int main(int argc, char** argv)
{
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    return RunBatchCommand(std::vector<std::string>(argv + 1, argv + argc));
}
