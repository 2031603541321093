// Writes the analyzer's example project and the charger captures it is made of.
//
// Two packs go through a KOVA charger: a NiMH pack of 10 cells (charge, discharge,
// charge again) and a 3-cell lithium-polymer pack (charge, discharge). The curves
// come from a small model of each chemistry and are printed the way the charger
// prints them (millivolts and milliamperes, one line per sample), so the captures
// can also be replayed through the charger simulator or imported by hand. The
// project is made by importing those captures with the program's own parser and
// saving the result, with every block selected for the graph.
//
// Usage: voltaro-examples FOLDER
//   FOLDER/charger/nimh_10_cells.txt, FOLDER/charger/lipo_3s.txt  (raw captures)
//   FOLDER/charger_cycles.vtr                                       (the project)

#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"
#include "voltaro/reception/ParserList.h"
#include "voltaro/reception/TextTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Deterministic reading noise: the files come out the same on every run.
class Noise {
public:
    double next() {  // in [-1, 1]
        return 2.0 * static_cast<double>(engine_() - std::minstd_rand::min()) /
                   static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) -
               1.0;
    }

private:
    std::minstd_rand engine_{20260614u};
};

double sigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// One line the charger prints: channel, seconds, millivolts, milliamperes and the
// mark of the direction ('-' while discharging).
std::string dataLine(int t, double volts, double amps, bool discharge) {
    const long mv = std::lround(volts * 1000.0);
    const long ma = std::lround(std::max(amps, 0.0) * 1000.0);
    return "3:" + std::to_string(t) + ":" + std::to_string(mv) + ":" + std::to_string(ma) +
           (discharge ? "-" : " ") + "0";
}

// The header of a block; the last character names the battery type (31 + index).
std::string header(int battery) {
    return std::string("*** KOVA Charger v2.10 ") + static_cast<char>(31 + battery);
}

// Battery type indexes as the charger marks them. The first NiMH type would be
// marked by a blank, which a line end strips, so the pack is sent as the second.
constexpr int kNimh = 2;
constexpr int kLithium = 5;

struct Run {
    std::vector<std::string> lines;
    double endCharge = 0.0;  // state of charge at the end, 0..1
};

// NiMH, 10 cells, 2000 mAh. Charging at 1C the voltage climbs slowly, rises
// steeply when the pack is nearly full, peaks and falls as the pack warms up; the
// charger stops once it has fallen 50 mV below the peak.
Run nimhCharge(double soc, Noise& noise) {
    Run r;
    r.lines.push_back(header(kNimh));
    const double capacity = 2.0;
    const int step = 10;
    double peak = 0.0;
    for (int t = 0; t < 3 * 3600; t += step) {
        const double amps = t == 0 ? 0.0 : 2.0 + 0.01 * noise.next();
        soc += amps * step / 3600.0 / capacity;
        const double cell = 1.37 + 0.05 * soc + 0.015 * soc * soc +
                            0.09 * sigmoid((soc - 0.97) / 0.025) -
                            0.14 * std::max(0.0, soc - 1.03) - 0.06 * std::exp(-t / 90.0);
        const double volts = 10.0 * cell + 0.004 * noise.next();
        r.lines.push_back(dataLine(t, volts, amps, false));
        peak = std::max(peak, volts);
        if (volts < peak - 0.05)
            break;
    }
    r.endCharge = std::min(soc, 1.0);
    return r;
}

// NiMH discharge at 2C down to 0.9 V per cell: a flat plateau, then the knee.
Run nimhDischarge(double soc, Noise& noise) {
    Run r;
    r.lines.push_back(header(kNimh));
    const double capacity = 1.95;  // what it gives at this current
    const int step = 10;
    for (int t = 0; t < 3600; t += step) {
        const double amps = t == 0 ? 0.0 : 4.0 + 0.02 * noise.next();
        soc -= amps * step / 3600.0 / capacity;
        const double used = 1.0 - soc;
        const double cell =
            1.25 - 0.07 * used - 0.35 * sigmoid((used - 0.95) / 0.025) + 0.03 * std::exp(-t / 40.0);
        const double volts = 10.0 * cell + 0.004 * noise.next();
        r.lines.push_back(dataLine(t, volts, amps, true));
        if (volts < 9.0)
            break;
    }
    r.endCharge = std::max(soc, 0.0);
    return r;
}

// Rest voltage of a lithium-polymer cell at a state of charge.
double lipoCell(double soc) {
    return 3.45 + 0.62 * soc + 0.13 * soc * soc - 0.3 * std::exp(-20.0 * soc) -
           0.07 * std::sin(3.14159 * soc) * soc;
}

// LiPo 3S, 2200 mAh: constant current at 1C up to 12.6 V, then constant voltage
// until the current has fallen to a tenth of it.
Run lipoCharge(double soc, Noise& noise) {
    Run r;
    r.lines.push_back(header(kLithium));
    const double capacity = 2.2;
    const double resistance = 0.045;
    const int step = 5;
    for (int t = 0; t < 3 * 3600; t += step) {
        const double rest = 3.0 * lipoCell(soc);
        double amps = t == 0 ? 0.0 : 2.2;
        if (rest + amps * resistance > 12.6)
            amps = std::max((12.6 - rest) / resistance, 0.0);
        soc += amps * step / 3600.0 / capacity;
        const double volts = rest + amps * resistance + 0.003 * noise.next();
        r.lines.push_back(dataLine(t, volts, amps + 0.005 * noise.next(), false));
        if (t > 60 && amps < 0.22)
            break;
    }
    r.endCharge = std::min(soc, 1.0);
    return r;
}

// LiPo discharge at 5C down to 3.3 V per cell under load; the pack sags as it
// warms in the first minute.
Run lipoDischarge(double soc, Noise& noise) {
    Run r;
    r.lines.push_back(header(kLithium));
    const double capacity = 2.1;
    const int step = 5;
    for (int t = 0; t < 3600; t += step) {
        const double amps = t == 0 ? 0.0 : 11.0 + 0.05 * noise.next();
        soc -= amps * step / 3600.0 / capacity;
        const double resistance = 0.06 - 0.015 * (1.0 - std::exp(-t / 60.0));
        const double volts =
            3.0 * lipoCell(std::max(soc, 0.0)) - amps * resistance + 0.004 * noise.next();
        r.lines.push_back(dataLine(t, volts, amps, true));
        if (volts < 9.9)
            break;
    }
    r.endCharge = std::max(soc, 0.0);
    return r;
}

bool writeCapture(const QString& path, const std::vector<Run>& runs) {
    std::string bytes;
    for (const Run& run : runs) {
        for (const std::string& line : run.lines)
            bytes += line + "\r\n";
    }
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                        static_cast<qint64>(bytes.size()) &&
                    file.commit();
    std::fprintf(ok ? stdout : stderr, "%s: %s\n", qPrintable(path),
                 ok ? "written" : qPrintable(file.errorString()));
    return ok;
}

// A session made by importing a capture, under the given name, every block selected.
bool importSession(voltaro::CMainDoc& doc, const QString& capture, const char* name,
                   const voltaro::ParserList& parsers) {
    auto session = std::make_unique<voltaro::CDataModule>(&doc);
    QString error;
    const auto created = [] { return std::string("14.06.2026 09:30:00"); };
    if (!voltaro::ImportRawText(*session, capture, parsers, &error, created)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    session->SetName(name, false, nullptr);
    for (voltaro::CDataBlock* b : session->m_blocks)
        b->m_bSelected = true;
    doc.AddSession(std::move(session));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: voltaro-examples FOLDER\n");
        return 2;
    }
    const QDir folder(args[1]);
    if (!QDir().mkpath(folder.filePath(QStringLiteral("charger")))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    Noise noise;
    std::vector<Run> nimh;
    nimh.push_back(nimhCharge(0.04, noise));
    nimh.push_back(nimhDischarge(nimh.back().endCharge, noise));
    nimh.push_back(nimhCharge(nimh.back().endCharge, noise));
    std::vector<Run> lipo;
    lipo.push_back(lipoCharge(0.12, noise));
    lipo.push_back(lipoDischarge(lipo.back().endCharge, noise));

    const QString nimhPath = folder.filePath(QStringLiteral("charger/nimh_10_cells.txt"));
    const QString lipoPath = folder.filePath(QStringLiteral("charger/lipo_3s.txt"));
    if (!writeCapture(nimhPath, nimh) || !writeCapture(lipoPath, lipo))
        return 1;

    voltaro::ParserList parsers;
    voltaro::BuildParserList(parsers, QString());
    voltaro::CMainDoc doc(true);
    if (!importSession(doc, nimhPath, "NiMH 10 cells 2000 mAh", parsers) ||
        !importSession(doc, lipoPath, "LiPo 3S 2200 mAh", parsers))
        return 1;
    doc.m_graphSettings.m_strTitle = "Charge and discharge cycles";
    doc.m_graphSettings.m_strSubtitle = "NiMH 10 cells 2000 mAh, LiPo 3S 2200 mAh";

    const QString project = folder.filePath(QStringLiteral("charger_cycles.vtr"));
    QString error;
    if (!doc.OnSaveDocument(project, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    int blocks = 0;
    for (const voltaro::CDataModule* s : doc.m_sessions)
        blocks += static_cast<int>(s->m_blocks.GetCount());
    std::printf("%s: written (%d sessions, %d blocks)\n", qPrintable(project),
                static_cast<int>(doc.m_sessions.GetCount()), blocks);
    return 0;
}
