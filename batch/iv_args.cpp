/*
 * Turns the words after "iv" into a CliCurrentVoltage. Options take the next word as their value,
 * and one other word is the project file. Numbers stay optional, so an option that was not given
 * can be told from one set to zero. Checks here concern form; ranges are left to the command that
 * uses the values.
 */
#include "batch/iv_args.h"

#include "batch/cli_args.h"

namespace {

// Splits at exactly two colons: "0:0.5:51" has them at 1 and 5 and gives 0, 0.5 and 51, while
// "0:0.5" and "0:0.5:51:2" are refused. On success all three fields are set, which lets a reader
// test `fromV` alone.
bool parseBias(const std::string& v, CliCurrentVoltage& c, std::string& error) {
    const std::size_t c1 = v.find(':');
    const std::size_t c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
    if (c2 == std::string::npos || v.find(':', c2 + 1) != std::string::npos) {
        error = "--bias takes FROM:TO:POINTS";
        return false;
    }
    c.fromV = ParseCliReal(v.substr(0, c1));
    c.toV = ParseCliReal(v.substr(c1 + 1, c2 - c1 - 1));
    c.points = ParseCliInt(v.substr(c2 + 1));
    if (!c.fromV || !c.toV) {
        error = "--bias: FROM and TO must be numbers (V)";
        return false;
    }
    if (!c.points) {
        error = "--bias: POINTS must be a whole number";
        return false;
    }
    return true;
}

// A real option value with its unit for the message.
bool parseReal(const std::string& option, const std::string& v, const char* unit,
               std::optional<double>& value, std::string& error) {
    value = ParseCliReal(v);
    if (!value) {
        error = option + " must be a number (" + unit + ")";
        return false;
    }
    return true;
}

}  // namespace

bool ParseCurrentVoltage(const std::vector<std::string>& args, CliCurrentVoltage& c,
                         std::string& error) {
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--bias" || a == "--temperature" || a == "--fermi" || a == "--doping" ||
            a == "--out") {
            if (k + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // The value is taken whatever it begins with, so "--fermi -0.1" reads a negative
            // number and not an unknown option. A repeated option replaces the earlier value.
            const std::string& v = args[++k];
            bool ok = true;
            if (a == "--out") {
                c.out = v;
            } else if (a == "--bias") {
                ok = parseBias(v, c, error);
            } else if (a == "--temperature") {
                ok = parseReal(a, v, "K", c.temperatureK, error);
            } else if (a == "--fermi") {
                ok = parseReal(a, v, "eV", c.fermiEv, error);
            } else {
                ok = parseReal(a, v, "cm-3", c.dopingPerCm3, error);
            }
            if (!ok) {
                return false;
            }
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a + " for iv";
            return false;
        } else if (c.project.empty()) {
            // An empty word lands here too and leaves the project unset, so it ends in the message
            // below unless a real name follows.
            c.project = a;
        } else {
            error = "iv takes one project file";
            return false;
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (c.fermiEv && c.dopingPerCm3) {
        error = "--fermi and --doping exclude each other";
        return false;
    }
    if (c.project.empty()) {
        error = "iv needs a project file";
        return false;
    }
    return true;
}
