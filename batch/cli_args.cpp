/*
 * Turns the arguments after the program name into one CliCommand record. ParseCliArguments picks
 * the command from the first argument, and the run, new and import parsers then walk the list from
 * index 1, reading options and collecting the rest as file names. Value steps on to an option's
 * value, SplitFields cuts it at colons, and ParseCliReal and ParseCliInt convert the pieces. A
 * helper that fails leaves a one-line message in the shared error string and returns false, which
 * its callers pass straight up, so the first failure ends the parsing.
 */
#include "batch/cli_args.h"

#include <charconv>
#include <cmath>

namespace {

// Keeps empty fields, so the result has one field more than the text has colons: "a::b" gives
// three, and an empty text gives one empty field. Callers can check the form by count alone and
// leave it to the number parsers to refuse an empty field.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        // After the last colon `colon` is npos, and substr cuts the oversized length to what
        // remains, so the last field needs no case of its own.
        fields.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) {
            return fields;
        }
        start = colon + 1;
    }
}

// Reads numeric fields of a graph option; `names` says what each field is, for the message.
bool Reals(const std::vector<std::string>& fields, std::size_t count, double* out,
           const std::string& option, std::string& error) {
    // No bounds check here: callers must first make sure that there are at least `count` fields
    // and that `out` has room for as many values. When a field is bad, the values before it have
    // already been written.
    for (std::size_t k = 0; k < count; ++k) {
        const auto value = ParseCliReal(fields[k]);
        if (!value) {
            error = option + ": '" + fields[k] + "' is not a number";
            return false;
        }
        out[k] = *value;
    }
    return true;
}

// On failure `out` keeps its earlier value.
bool Int(const std::string& field, int& out, const std::string& option, std::string& error) {
    const auto value = ParseCliInt(field);
    if (!value) {
        error = option + ": '" + field + "' is not a whole number";
        return false;
    }
    out = *value;
    return true;
}

// --density FROM:TO[:COMPONENT], --charge FROM:TO:SPAN[:TAG], --current LOC:SPAN[:TAG],
// --spectrum FROM:TO:POINTS:TMULT:SMULT:TYPE[:TAG], --center FROM:TO:SPAN[:TAG]
bool ParseGraph(const std::string& option, const std::string& value, CliGraph& g,
                std::string& error) {
    // A tag cannot hold a colon: 6000:7000:500:a:b splits into five fields, and --charge takes at
    // most four.
    const auto f = SplitFields(value);
    // Has to come first in each condition below: the || then keeps Reals and the f[...] reads from
    // running past the end of a list that is too short.
    const auto arity = [&](std::size_t least, std::size_t most, const char* form) {
        if (f.size() < least || f.size() > most) {
            error = option + " takes " + form;
            return false;
        }
        return true;
    };
    double v[3] = {0, 0, 0};
    if (option == "--density") {
        g.kind = GraphKind::Density;
        if (!arity(2, 3, "FROM:TO[:COMPONENT]") || !Reals(f, 2, v, option, error)) {
            return false;
        }
        g.from = v[0];
        g.to = v[1];
        // Without COMPONENT the graph keeps the component it came with, which is 3 (total) in a
        // fresh CliGraph.
        if (f.size() == 3) {
            // The position in this list is what gets stored, not the digit typed: "2" gives 0, "0"
            // gives 1, "1" gives 2 and "total" gives 3. Reordering the names would select other
            // channels.
            static const char* const names[] = {"2", "0", "1", "total"};
            g.component = -1;
            for (int k = 0; k < 4; ++k) {
                if (f[2] == names[k]) {
                    g.component = k;
                }
            }
            if (g.component < 0) {
                error = option + ": COMPONENT is 0, 1, 2 or total (the channel |0>, |1>, |2>)";
                return false;
            }
        }
        return true;
    }
    if (option == "--charge" || option == "--center") {
        g.kind = option == "--charge" ? GraphKind::Charge : GraphKind::Centre;
        if (!arity(3, 4, "FROM:TO:SPAN[:TAG]") || !Reals(f, 3, v, option, error)) {
            return false;
        }
        g.from = v[0];
        g.to = v[1];
        g.span = v[2];
        // A missing tag and an empty one (0:100:50:) come to the same: no series name, so nothing
        // is written to files.
        g.tag = f.size() == 4 ? f[3] : "";
        return true;
    }
    if (option == "--current") {
        g.kind = GraphKind::Current;
        if (!arity(2, 3, "LOC:SPAN[:TAG]") || !Reals(f, 2, v, option, error)) {
            return false;
        }
        // A current graph has one location, kept in `from`; `to` is not touched.
        g.from = v[0];
        g.span = v[1];
        g.tag = f.size() == 3 ? f[2] : "";
        return true;
    }
    if (option == "--spectrum") {
        g.kind = GraphKind::Spectrum;
        // POINTS must be whole, so 200.5 is refused, while TMULT may have a fraction and is stored
        // in `span`.
        if (!arity(6, 7, "FROM:TO:POINTS:TMULT:SMULT:TYPE[:TAG]") ||
            !Reals(f, 2, v, option, error) || !Int(f[2], g.points, option, error)) {
            return false;
        }
        g.from = v[0];
        g.to = v[1];
        const auto tmult = ParseCliReal(f[3]);
        if (!tmult) {
            error = option + ": '" + f[3] + "' is not a number";
            return false;
        }
        g.span = *tmult;
        if (!Int(f[4], g.spatialMultiple, option, error)) {
            return false;
        }
        if (f[5] == "incident") {
            g.spectrum = 0;
        } else if (f[5] == "reflected") {
            g.spectrum = 1;
        } else if (f[5] == "transmitted") {
            g.spectrum = 2;
        } else {
            error = option + ": TYPE is incident, reflected or transmitted";
            return false;
        }
        g.tag = f.size() == 7 ? f[6] : "";
        return true;
    }
    error = "unknown option " + option;
    return false;
}

bool IsGraphOption(const std::string& a) {
    return a == "--density" || a == "--charge" || a == "--current" || a == "--spectrum" ||
           a == "--center";
}

// Fetches the value after an option.
bool Value(const std::vector<std::string>& args, std::size_t& k, std::string& out,
           std::string& error) {
    // Leaves k on the value, so that the caller's own ++k goes on to the next option. The value is
    // taken as it stands, even with a leading '-', which is what lets a negative number through,
    // as in --left-volt -0.1.
    if (k + 1 >= args.size()) {
        error = args[k] + " needs a value";
        return false;
    }
    out = args[++k];
    return true;
}

bool RealOption(const std::vector<std::string>& args, std::size_t& k, std::optional<double>& out,
                std::string& error) {
    std::string text;
    if (!Value(args, k, text, error)) {
        return false;
    }
    out = ParseCliReal(text);
    if (!out) {
        // Value has already moved k to the number, so the option's name is one place back.
        error = args[k - 1] + ": '" + text + "' is not a number";
        return false;
    }
    return true;
}

bool RealFields(const std::string& option, const std::string& text, std::size_t count,
                std::vector<double>& out, std::string& error) {
    const auto f = SplitFields(text);
    if (f.size() != count) {
        error = option + " takes " + std::to_string(count) + " values separated by ':'";
        return false;
    }
    // Reals writes through the bare pointer and cannot grow the vector, so it must have its full
    // size first.
    out.assign(count, 0);
    return Reals(f, count, out.data(), option, error);
}

// Options and the project file may come in any order. Each graph option adds one more graph, while
// a repeated --out, --jobs, --lanes or --cases replaces the earlier value.
bool ParseRun(const std::vector<std::string>& args, CliRun& run, std::string& error) {
    for (std::size_t k = 1; k < args.size(); ++k) {
        // Refers to the option's own element, so it still names the option in messages after Value
        // has moved k on.
        const std::string& a = args[k];
        std::string v;
        if (IsGraphOption(a)) {
            CliGraph g;
            if (!Value(args, k, v, error) || !ParseGraph(a, v, g, error)) {
                return false;
            }
            run.graphs.push_back(g);
        } else if (a == "--out") {
            if (!Value(args, k, run.outDir, error)) {
                return false;
            }
        } else if (a == "--jobs") {
            if (!Value(args, k, v, error) || !Int(v, run.jobs, a, error)) {
                return false;
            }
            // Zero is the default that stands for the number of cores, so it can be had only by
            // leaving the option out; --lanes treats its zero the same way.
            if (run.jobs < 1) {
                error = "--jobs must be at least 1";
                return false;
            }
        } else if (a == "--lanes") {
            if (!Value(args, k, v, error) || !Int(v, run.lanes, a, error)) {
                return false;
            }
            if (run.lanes < 1) {
                error = "--lanes must be at least 1";
                return false;
            }
        } else if (a == "--cases") {
            if (!Value(args, k, v, error)) {
                return false;
            }
            // A single number serves as both ends: 7 gives cases 7 to 7, 3-8 gives 3 to 8. The
            // split is at the first '-', so "-5" has an empty first half and "3-" an empty second
            // half, and ParseCliInt refuses both.
            const std::size_t dash = v.find('-');
            const auto first = ParseCliInt(v.substr(0, dash));
            const auto last = dash == std::string::npos ? first : ParseCliInt(v.substr(dash + 1));
            if (!first || !last || *first < 1 || *last < *first) {
                error = "--cases takes A-B with 1 <= A <= B";
                return false;
            }
            run.firstCase = *first;
            run.lastCase = *last;
        } else if (a == "--quiet") {
            run.quiet = true;
        } else if (a == "--save-graphs") {
            run.saveGraphs = true;
        } else if (!a.empty() && a[0] == '-') {
            // Comes after every known option and before the project file, so a project whose name
            // starts with '-' has to be given with a path in front, such as ./-a.prj.
            error = "unknown option " + a + " for run";
            return false;
        } else if (run.project.empty()) {
            run.project = a;
        } else {
            error = "run takes one project file";
            return false;
        }
    }
    if (run.project.empty()) {
        error = "run needs a project file";
        return false;
    }
    return true;
}

// Options that are left out keep their optionals empty, so a value not given can be told from a
// given zero.
bool ParseNew(const std::vector<std::string>& args, CliNew& n, std::string& error) {
    std::vector<std::string> positional;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        std::string v;
        std::vector<double> values;
        if (a == "--energy") {
            if (!Value(args, k, v, error) || !RealFields(a, v, 2, values, error)) {
                return false;
            }
            n.energyStartEv = values[0];
            n.energyStopEv = values[1];
        } else if (a == "--bias") {
            if (!Value(args, k, v, error) || !RealFields(a, v, 3, values, error)) {
                return false;
            }
            n.biasStart = values[0];
            n.biasStep = values[1];
            n.biasStop = values[2];
        } else if (a == "--dz") {
            if (!RealOption(args, k, n.dzAng, error)) {
                return false;
            }
        } else if (a == "--dt") {
            if (!RealOption(args, k, n.dtFs, error)) {
                return false;
            }
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a + " for new";
            return false;
        } else {
            positional.push_back(a);
        }
    }
    // The layout and the output file are told apart by their order alone, so they are checked only
    // once the whole list has been read.
    if (positional.size() != 2) {
        error = "new takes LAYOUT and OUT.prj";
        return false;
    }
    // "square-well:3" gives the layout square-well and the count 3. Without a colon substr takes
    // the whole text and the count keeps its default of 1.
    const std::size_t colon = positional[0].find(':');
    n.layout = positional[0].substr(0, colon);
    if (n.layout != "square-barrier" && n.layout != "square-well" &&
        n.layout != "triangle-barrier" && n.layout != "triangle-well") {
        error = "unknown layout '" + n.layout +
                "' (square-barrier, square-well, triangle-barrier, triangle-well)";
        return false;
    }
    if (colon != std::string::npos) {
        const auto count = ParseCliInt(positional[0].substr(colon + 1));
        // Also catches a colon with nothing after it, since ParseCliInt returns nothing for an
        // empty text.
        if (!count || *count < 1) {
            error = "the layout's count must be a whole number of at least 1";
            return false;
        }
        n.count = *count;
    }
    n.out = positional[1];
    return true;
}

bool ParseImport(const std::vector<std::string>& args, CliImport& im, std::string& error) {
    std::vector<std::string> positional;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Each option branch leaves its outcome here, so that one check after the chain covers
        // them all; RealOption has set the message by then.
        bool ok = true;
        if (a == "--boundary-length") {
            ok = RealOption(args, k, im.boundaryLengthAng, error);
        } else if (a == "--mass") {
            ok = RealOption(args, k, im.massMe, error);
        } else if (a == "--left-volt") {
            ok = RealOption(args, k, im.leftVoltEv, error);
        } else if (a == "--right-volt") {
            ok = RealOption(args, k, im.rightVoltEv, error);
        } else if (a == "--strength") {
            ok = RealOption(args, k, im.strength, error);
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a + " for import";
            return false;
        } else {
            positional.push_back(a);
        }
        if (!ok) {
            return false;
        }
    }
    if (positional.size() != 2) {
        error = "import takes TABLE.txt and OUT.prj";
        return false;
    }
    im.table = positional[0];
    im.out = positional[1];
    return true;
}

}  // namespace

// std::from_chars ignores the locale, so the decimal point is '.' on every machine, and it skips
// no leading blanks.
std::optional<double> ParseCliReal(const std::string& text) {
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars does not accept a leading '+', so it is stepped over by hand.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    // The `end` test refuses trailing text such as 5eV. from_chars reads "inf" and "nan" as
    // numbers, hence the isfinite test; 1e400 comes back as out of range.
    if (text.empty() || error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The whole text must be used up, so 12.0 is refused at the dot, and a number too large for an int
// is an error rather than being wrapped. Unlike ParseCliReal it takes no leading '+'.
std::optional<int> ParseCliInt(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Only the record that belongs to `kind` is filled; the others keep their defaults.
std::optional<CliCommand> ParseCliArguments(const std::vector<std::string>& args,
                                            std::string& error) {
    // Built in place: GCC 12 misreads a local record moved into the optional as a free of stack
    // memory.
    std::optional<CliCommand> result(std::in_place);
    CliCommand& command = *result;
    // Help is recognised only in first place: `run --help` fails as an unknown option.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        command.kind = CliCommand::Kind::Help;
        return result;
    }
    const std::string& verb = args[0];
    bool ok = false;
    if (verb == "run") {
        command.kind = CliCommand::Kind::Run;
        ok = ParseRun(args, command.run, error);
    } else if (verb == "new") {
        command.kind = CliCommand::Kind::New;
        ok = ParseNew(args, command.create, error);
    } else if (verb == "import") {
        command.kind = CliCommand::Kind::Import;
        ok = ParseImport(args, command.import, error);
    } else if (verb == "info") {
        command.kind = CliCommand::Kind::Info;
        if (args.size() != 2) {
            error = "info takes one project file";
        } else {
            command.info.project = args[1];
            ok = true;
        }
    } else if (verb == "transmission") {
        command.kind = CliCommand::Kind::Transmission;
        ok = ParseTransmission(args, command.transmission, error);
    } else if (verb == "iv") {
        command.kind = CliCommand::Kind::CurrentVoltage;
        ok = ParseCurrentVoltage(args, command.currentVoltage, error);
    } else {
        error = "unknown command '" + verb +
                "' (run, new, import, info, transmission, iv; --help for usage)";
    }
    if (!ok) {
        // The parsers fill the record as they go, so after a failure it may be half set; dropping
        // it leaves the caller with the message alone.
        result.reset();
    }
    return result;
}

// Opens the file-local ParseGraph to other code. It sets only the fields its option uses, so pass
// a fresh CliGraph to have the defaults for the rest.
bool ParseCliGraph(const std::string& option, const std::string& value, CliGraph& graph,
                   std::string& error) {
    return ParseGraph(option, value, graph, error);
}

// The forms and defaults here are typed by hand: a change to an option above, or to kDefaultLanes
// (the 4 under --lanes), has to be repeated in this text.
std::string CliUsage() {
    return R"(usage:
  zelmora-cli run PROJECT.prj [graphs] [--out DIR] [--jobs N] [--lanes K] [--cases A-B] [--quiet]
                              [--save-graphs]
      --lanes K: each worker propagates up to K cases that differ only in the electron energy
        side by side (default 4; 1 runs them one at a time); the files are the same
      graphs (units: Å, fs, eV):
        --density FROM:TO[:COMPONENT]      COMPONENT 0, 1, 2 or total
        --charge FROM:TO:SPAN[:TAG]
        --current LOC:SPAN[:TAG]
        --spectrum FROM:TO:POINTS:TMULT:SMULT:TYPE[:TAG]   TYPE incident, reflected, transmitted
        --center FROM:TO:SPAN[:TAG]
      without graphs: one transmitted-charge graph tagged with the project title
      --save-graphs: also every graph at the end of the run's highest case, as a graph file
        (TAG-end.zel; density-end.zel, density-end-2.zel, ... for graphs without series name)
  zelmora-cli new LAYOUT OUT.prj [--energy START:STOP] [--bias START:STEP:STOP] [--dz A] [--dt FS]
      LAYOUT: square-barrier:N, square-well:N, triangle-barrier:N, triangle-well:N
  zelmora-cli import TABLE.txt OUT.prj [--boundary-length A] [--mass ME] [--left-volt EV]
                                        [--right-volt EV] [--strength S]
  zelmora-cli info PROJECT.prj
  zelmora-cli transmission PROJECT.prj [--energy FROM:TO:POINTS] [--out FILE.csv] [--levels]
                                       [--packet]
      stationary T(E) and R(E) of the project's lattice (eV), one curve per bias and
      region-potential combination; --levels: the quasi-bound levels; --packet: the
      packet-averaged transmission of every case
  zelmora-cli iv PROJECT.prj [--bias FROM:TO:POINTS] [--temperature K] [--fermi EV | --doping CM-3]
                             [--out FILE.csv]
      current density J(V) (A/cm²) of the project's lattice, one curve per region-potential
      combination (PROJECT-iv.csv), with its peaks and valleys (PROJECT-iv-peaks.csv); bias by
      default the project's sweep, or 0 to 0.5 V in 101 points; temperature by default the
      project's; the Fermi level EV above the lead's band edge, or from the donor density
      (default 1e18 cm-3)
)";
}
