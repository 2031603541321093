#pragma once
// The command table of a command-line program: "PROGRAM COMMAND ARGS...", where
// each command gets the arguments after its name and returns the exit status.

#include <QStringList>

#include <memory>
#include <span>
#include <string>
#include <string_view>

class QCoreApplication;

namespace platform::cli {

using CommandFn = int (*)(const QStringList& args);

struct Command {
    const char* name;
    const char* usage;  // arguments, for the help text
    const char* summary;
    CommandFn run;
};

// "usage: PROGRAM COMMAND ARGS..." and each command with its arguments and summary.
std::string usageText(std::string_view program, std::span<const Command> commands);

// "usage: PROGRAM COMMAND ARGS" and the command's summary.
std::string commandUsageText(std::string_view program, const Command& command);

// Runs the command the first of args names with the rest. --help, -h and help print
// the help text to stdout (status 0), "COMMAND --help" (or -h) alone that command's
// usage; no command or an unknown one prints the help text to stderr (status 2).
int dispatchCommand(QStringList args, std::string_view program, std::span<const Command> commands);

// Makes the application object a command line runs under; a program whose
// commands draw pictures makes a QApplication here.
using ApplicationFactory = std::unique_ptr<QCoreApplication> (*)(int& argc, char** argv);

// The whole main(): the application object (a QCoreApplication unless a factory is
// given), then dispatchCommand on the arguments after the program's own path.
int runCommandLine(int argc, char** argv, std::string_view program,
                   std::span<const Command> commands, ApplicationFactory makeApplication = nullptr);

}  // namespace platform::cli
