#pragma once
// The application object of a benchmark that draws windows: made on first use,
// offscreen unless a display platform is chosen.

#include <QApplication>

namespace platform::testing {

inline QApplication& benchApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication instance(argc, argv);
    return instance;
}

}  // namespace platform::testing
