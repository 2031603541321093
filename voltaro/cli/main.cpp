// voltaro-cli: Voltaro projects from the command line.
//
// Usage: voltaro-cli COMMAND ARGS...   (voltaro-cli --help lists the commands,
// voltaro-cli COMMAND --help shows one)

#include "voltaro/cli/CliOutput.h"
#include "voltaro/cli/Commands.h"

#include <QApplication>

#include <cstring>
#include <memory>

namespace {

using voltaro::cli::Command;

// One line per command.
constexpr Command kCommands[] = {
    {"eval", "\"EXPR\" [--var NAME=VALUE ...]",
     "evaluate a user formula; prints the value or the error", voltaro::cli::EvalCommand},
    {"export", "IN.vtr --translated|--raw OUT.txt",
     "every block of every session as translated or raw text", voltaro::cli::ExportCommand},
    {"import", "RAW.txt --out OUT.vtr [--parsers DIR]",
     "a new project with the session a raw text file makes", voltaro::cli::ImportCommand},
    {"info", "FILE.vtr", "graph settings, sessions and blocks of a project as JSON",
     voltaro::cli::InfoCommand},
    {"plot",
     "IN.vtr --json | --png OUT | --bmp OUT | --jpg OUT [--size WxH] "
     "[--x minutes|seconds|normalized] [--max-u-end] [--current S:B] [--axis-names]",
     "the chart of the stored selected blocks as JSON or as a picture (default size 1000x600; "
     "--current: 0-based session and block of the current block; --axis-names: Y axes "
     "with their names)",
     voltaro::cli::PlotCommand},
    {"receive", "--port PORT [--offline] --seconds N --out OUT.vtr [--baud B] [--parsers DIR]",
     "headless reception (snooping, or one offline download) into a project; exits 1 "
     "when nothing or only part of a download arrived",
     voltaro::cli::ReceiveCommand},
    {"resave", "IN.vtr OUT.vtr", "load a project and save it again (as version 5)",
     voltaro::cli::ResaveCommand},
};

// plot draws its pictures with the graph page's chart window, which needs a GUI
// application; it never shows a window, so it draws offscreen whatever the
// environment says. The other commands need no more than a core application.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "plot") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    return platform::cli::runCommandLine(argc, argv, voltaro::cli::kProgramName, kCommands,
                                         makeApplication);
}
