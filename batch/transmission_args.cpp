/*
 * Reads the arguments in one pass into a CliTransmission and stops at the first malformed one,
 * leaving what was already filled in. Only the form is checked here; whether the range makes sense
 * is decided later by the command, which knows the band top.
 */
#include "batch/transmission_args.h"

#include "batch/cli_args.h"

bool ParseTransmission(const std::vector<std::string>& args, CliTransmission& t,
                       std::string& error) {
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--energy" || a == "--out") {
            if (k + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // The value is taken as it stands, even with a leading dash, and ++k keeps the loop
            // from reading it again as an option.
            const std::string& v = args[++k];
            if (a == "--out") {
                t.out = v;
                continue;
            }
            const std::size_t c1 = v.find(':');
            const std::size_t c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
            // Exactly two colons are required. For 0.1:0.5:200, c1 is 3 and c2 is 7, so the pieces
            // are "0.1", "0.5" and "200"; a missing first colon makes c2 npos too.
            if (c2 == std::string::npos || v.find(':', c2 + 1) != std::string::npos) {
                error = "--energy takes FROM:TO:POINTS";
                return false;
            }
            t.fromEv = ParseCliReal(v.substr(0, c1));
            t.toEv = ParseCliReal(v.substr(c1 + 1, c2 - c1 - 1));
            t.points = ParseCliInt(v.substr(c2 + 1));
            if (!t.fromEv || !t.toEv) {
                error = "--energy: FROM and TO must be numbers (eV)";
                return false;
            }
            if (!t.points) {
                error = "--energy: POINTS must be a whole number";
                return false;
            }
        } else if (a == "--levels") {
            t.levels = true;
        } else if (a == "--packet") {
            t.packet = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a + " for transmission";
            return false;
        } else if (t.project.empty()) {
            t.project = a;
        } else {
            error = "transmission takes one project file";
            return false;
        }
    }
    if (t.project.empty()) {
        error = "transmission needs a project file";
        return false;
    }
    return true;
}
