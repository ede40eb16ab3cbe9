/*
 * Runs one preset command per call and turns its result into an exit code. A command function
 * checks its arguments, loads its input whole into memory, works on the raw bytes of fixed-size
 * program records, and hands finished bytes to writeFile. A step that can fail returns an Outcome,
 * empty on success; the caller passes a filled one straight up until runPresetTool prints it.
 * Program records sit one after another in a bank chunk, and a bank may carry a trailer with a
 * program and MIDI channel behind them. Nothing is kept between calls.
 */
#include "tools/preset/PresetTool.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tools/preset/BankSource.h"
#include "tools/preset/PresetFile.h"
#include "tools/preset/ProgramEdit.h"

namespace ostrel::preset {

namespace {

namespace fs = std::filesystem;

constexpr size_t kLargestSource = 16u << 20;  // a bank source is a few kilobytes; this is generous

const char kUsage[] =
    "usage: ostrel-preset COMMAND ARGS...\n"
    "  list FILE [--program N]        a program file's name and parameters, or a bank's program names\n"
    "  split BANK.fxb OUTDIR          write the bank's 128 programs as program files\n"
    "  join [STATE] OUT.fxb P1.fxp ...  a bank from up to 128 program files; the other slots initial programs\n"
    "  extract BANK.fxb N OUT.fxp     write program N of a bank\n"
    "  set IN.fxp OUT.fxp [--name TEXT] NAME=VALUE...\n"
    "                                 set parameters by name to host values 0..1\n"
    "  build [STATE] SOURCE.json OUT.fxb  a bank from a JSON list of programs\n"
    "  from-state STATE.bin OUT.fxb   a bank file around a plug-in's saved state (the LV2 build's\n"
    "                                 state, as ostrel-render --save-state writes it)\n"
    "  to-state BANK.fxb OUT.bin      a bank file's chunk alone, the state the LV2 build restores\n"
    "Programs are numbered 0..127 as hosts number them. A parameter NAME is its\n"
    "name in the catalogue (\"Cutoff\", \"M1 Src.\") or #INDEX (\"#32\").\n"
    "STATE is --program N and/or --channel 1..16: the bank then carries the\n"
    "program and MIDI channel a host restoring it selects (without them it\n"
    "keeps the ones in use).\n";

// A refusal that ends the command: the file it concerns and why.
struct Failure {
    // Empty when no file is to blame; the message is then prefixed with the command's name if the
    // code is kExitUsage.
    std::string file;
    std::string message;
    int code = kExitRefused;
};

using Outcome = std::optional<Failure>;

Outcome refuse(const std::string& file, const std::string& message) { return Failure{file, message, kExitRefused}; }
Outcome usage(const std::string& message) { return Failure{"", message, kExitUsage}; }

Outcome readFile(const std::string& path, size_t largest, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // Tested first because on Linux a directory can be opened as a stream and fails only when
    // read. A missing path gives false here and is reported by the open below.
    if (fs::is_directory(path, ec)) return refuse(path, "is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(path, std::string("cannot open: ") + std::strerror(errno));
    bytes.clear();
    char buffer[65536];
    // The last read usually comes up short and sets the fail bit, but gcount still counts what
    // arrived, so the bytes are appended before the loop tests the stream again. A 70000-byte file
    // comes in as 65536 and then 4464 bytes.
    while (in) {
        in.read(buffer, sizeof(buffer));
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Checked after each block, so a huge or endless input is given up at no more than one
        // buffer past the limit. The limit also picks the wording of the message.
        if (bytes.size() > largest)
            return refuse(path, "file is larger than " + std::to_string(largest) + " bytes, too large to be a " +
                                    (largest == kLargestSource ? "bank source" : "preset file"));
    }
    // Reaching the end sets the fail bit as well, so it is bad() that tells a real read error from
    // a normal finish.
    if (in.bad()) return refuse(path, "read error");
    return {};
}

Outcome writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return refuse(path, "is a directory");
    // The temporary name extends the full target path, so both lie in the same folder and the
    // rename does not have to cross file systems. The process id keeps two runs writing the same
    // target from sharing one temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string((long)getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return refuse(path, std::string("cannot write: ") + std::strerror(errno));
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        // Closing flushes what is still buffered, and a full disk may show up only then. The
        // stream is therefore tested after the close, and the half-written temporary file removed.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return refuse(path, "write error");
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return refuse(path, "cannot replace the file: " + ec.message());
    }
    return {};
}

Outcome readProgram(const std::string& path, ProgramFile& program) {
    std::vector<uint8_t> bytes;
    if (Outcome f = readFile(path, kLargestPresetFile, bytes)) return f;
    ReadResult<ProgramFile> r = readProgramFile(bytes.data(), bytes.size());
    if (!r.ok()) return refuse(path, r.error);
    program = std::move(r.value);
    return {};
}

Outcome readBank(const std::string& path, BankFile& bank) {
    std::vector<uint8_t> bytes;
    if (Outcome f = readFile(path, kLargestPresetFile, bytes)) return f;
    ReadResult<BankFile> r = readBankFile(bytes.data(), bytes.size());
    if (!r.ok()) return refuse(path, r.error);
    bank = std::move(r.value);
    return {};
}

// "0".."127" and nothing else.
bool parseProgramIndex(const std::string& text, int& index) {
    // At most three digits keeps the sum at 999 or below, so it cannot overflow. "007" is read as
    // 7, while "128" passes the loop and fails the last test. index may be overwritten even when
    // the result is false.
    if (text.empty() || text.size() > 3) return false;
    index = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + (c - '0');
    }
    return index < kNumPrograms;
}

// A plain decimal number, checked as a host value.
bool parseHostValue(const std::string& text, float& value, std::string& problem) {
    // strtod alone would also take leading blanks, hexadecimal, "inf" and "nan"; the character set
    // shuts those out. What it still lets through, such as "1e" or "0.5-", is caught because
    // strtod stops before the end of the text.
    const bool decimal = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
    char* end = nullptr;
    const double x = decimal ? std::strtod(text.c_str(), &end) : 0.0;
    if (!decimal || end != text.c_str() + text.size()) {
        problem = "'" + text + "' is not a number";
        return false;
    }
    // Checked as a double, before narrowing: 1.00000001 would round to exactly 1 as a float and
    // slip through.
    problem = checkHostValue(x);
    if (!problem.empty()) return false;
    value = (float)x;
    return true;
}

// Points into the bank's own storage, so the result is good only while the vector is neither
// resized nor destroyed. n is not checked here and must be 0..127.
const uint8_t* programBytes(const std::vector<uint8_t>& bank, int n) {
    return bank.data() + (size_t)n * kProgramChunkSize;
}

// The header name is taken afresh from the record, so it follows an edit of the record and
// replaces whatever name an input file's header carried.
std::vector<uint8_t> programFileFor(const uint8_t* chunk) {
    return writeProgramFile(shownName(recordFromBytes(chunk)), chunk, kProgramChunkSize);
}

void listProgram(std::ostream& out, const Catalogue& catalogue, const uint8_t* chunk) {
    const SynthProgram record = recordFromBytes(chunk);
    for (int i = 0; i < kNumParams; ++i) {
        char line[96];
        std::snprintf(line, sizeof(line), "%3d  %-8s  %-8s  %s", i, catalogue.name(i).c_str(),
                      i == 0 ? "(not in programs)" : Catalogue::display(i, record).c_str(), catalogue.label(i).c_str());
        std::string text = line;
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    }
}

// Keeps letters, digits, '-' and '.', and turns each run of other characters into one '_', dropped
// at the start and end; trailing dots go too. Program 4 named "OstrelSynth #5" becomes
// "004-OstrelSynth_5.fxp", and a name with nothing to keep gives "004.fxp". The number in front
// keeps programs with equal names apart.
std::string fileNameFor(int n, const std::string& name) {
    std::string safe;
    for (char c : name) {
        const bool keep =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (keep)
            safe += c;
        else if (!safe.empty() && safe.back() != '_')
            safe += '_';
    }
    while (!safe.empty() && (safe.back() == '_' || safe.back() == '.')) safe.pop_back();
    char prefix[8];
    std::snprintf(prefix, sizeof(prefix), "%03d", n);
    return std::string(prefix) + (safe.empty() ? "" : "-" + safe) + ".fxp";
}

// The program and channel a bank built by the tool selects when restored,
// from --program N and --channel C options taken out of the arguments.
struct BankState {
    // Set by either option. With only --channel 3 the bank carries program 0 and channel 2, the
    // default filling the gap.
    bool given = false;
    int program = 0;
    int channel = 0;  // 0..15, given as 1..16
};

// Options may stand anywhere among the arguments; the others keep their order. On success the
// options and their numbers are gone from a, so callers must run this before they count or index
// it.
Outcome takeBankState(std::vector<std::string>& a, BankState& state) {
    std::vector<std::string> rest;
    bool programGiven = false, channelGiven = false;
    for (size_t k = 0; k < a.size(); ++k) {
        const bool program = a[k] == "--program", channel = a[k] == "--channel";
        if (!program && !channel) {
            rest.push_back(a[k]);
            continue;
        }
        if (k + 1 >= a.size()) return usage(a[k] + " needs a number");
        if ((program && programGiven) || (channel && channelGiven)) return usage(a[k] + " given twice");
        const std::string& text = a[++k];
        int n = 0;
        if (program) {
            if (!parseProgramIndex(text, n)) return usage("program number must be 0..127, not '" + text + "'");
            state.program = n;
            programGiven = true;
        } else {
            if (!parseProgramIndex(text, n) || n < 1 || n > ostrel::kNumMidiChannels)
                return usage("MIDI channel must be 1..16, not '" + text + "'");
            state.channel = n - 1;
            channelGiven = true;
        }
        state.given = true;
    }
    a = rest;
    return {};
}

// The bank file for a chunk of records, with the trailer when a state was given.
std::vector<uint8_t> bankFileFor(std::vector<uint8_t> records, const BankState& state) {
    // Without a state the chunk keeps its size and the header's program is 0. With one, the resize
    // keeps the records and adds room behind them for the trailer, and the header gets the same
    // program number. records must come in at exactly kBankChunkSize, as the trailer is written at
    // that offset.
    if (state.given) {
        records.resize(kBankStateChunkSize);
        ostrel::writeBankTrailer(records.data() + kBankChunkSize, {state.program, state.channel});
    }
    return writeBankFile(state.program, records.data(), records.size());
}

// ---------------------------------------------------------------- commands

Outcome list(const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 1 && !(a.size() == 3 && a[1] == "--program")) return usage("list FILE [--program N]");
    const std::string& path = a[0];
    std::vector<uint8_t> bytes;
    if (Outcome f = readFile(path, kLargestPresetFile, bytes)) return f;
    const Catalogue catalogue;
    if (peekPresetKind(bytes.data(), bytes.size()) == PresetKind::Bank) {
        ReadResult<BankFile> bank = readBankFile(bytes.data(), bytes.size());
        if (!bank.ok()) return refuse(path, bank.error);
        if (a.size() == 3) {
            int n;
            if (!parseProgramIndex(a[2], n)) return usage("program number must be 0..127, not '" + a[2] + "'");
            const uint8_t* chunk = programBytes(bank.value.chunk, n);
            out << "program " << n << " '" << shownName(recordFromBytes(chunk)) << "'\n";
            listProgram(out, catalogue, chunk);
            return {};
        }
        out << "bank, current program " << bank.value.currentProgram << '\n';
        if (hasBankTrailer(bank.value)) {
            // As stored; the plug-in keeps its own for values outside the ranges.
            const BankTrailer state = bankTrailer(bank.value);
            // The channel is widened before the 1 is added because a stored value is not
            // range-checked here and could be the largest 32-bit integer. A stored 2 is shown as
            // 3.
            out << "saved with program " << state.currentProgram << ", MIDI channel "
                << (long long)state.midiChannel + 1 << '\n';
        }
        for (int n = 0; n < kNumPrograms; ++n) {
            char line[64];
            std::snprintf(line, sizeof(line), "%3d  %s", n,
                          shownName(recordFromBytes(programBytes(bank.value.chunk, n))).c_str());
            out << line << '\n';
        }
        return {};
    }
    ReadResult<ProgramFile> program = readProgramFile(bytes.data(), bytes.size());
    if (!program.ok()) return refuse(path, program.error);
    if (a.size() == 3) return refuse(path, "--program needs a bank file; this is a program file");
    const std::string name = shownName(recordFromBytes(program.value.chunk.data()));
    out << "program '" << name << "'\n";
    if (program.value.name != name) out << "(the file header names it '" << program.value.name << "')\n";
    listProgram(out, catalogue, program.value.chunk.data());
    return {};
}

Outcome split(const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 2) return usage("split BANK.fxb OUTDIR");
    BankFile bank;
    // The bank is read before the folder is made, so an unreadable bank leaves no empty folder
    // behind.
    if (Outcome f = readBank(a[0], bank)) return f;
    const fs::path dir = a[1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) return refuse(a[1], "cannot create the folder");
    for (int n = 0; n < kNumPrograms; ++n) {
        const uint8_t* chunk = programBytes(bank.chunk, n);
        const fs::path file = dir / fileNameFor(n, shownName(recordFromBytes(chunk)));
        // A failed write stops the command, and the files written before it stay.
        if (Outcome f = writeFile(file.string(), programFileFor(chunk))) return f;
    }
    out << "wrote " << kNumPrograms << " program files to " << dir.string() << '\n';
    return {};
}

Outcome join(std::vector<std::string> a, std::ostream& out) {
    BankState state;
    if (Outcome f = takeBankState(a, state)) return f;
    if (a.size() < 2) return usage("join [--program N] [--channel C] OUT.fxb P1.fxp ...");
    if (a.size() - 1 > (size_t)kNumPrograms)
        return usage("a bank holds at most 128 programs, " + std::to_string(a.size() - 1) + " files given");
    const Catalogue catalogue;
    // Starts from a full initial bank, so slots without a file need no further work: with three
    // files, slots 0..2 are overwritten and 3..127 stay initial.
    std::vector<uint8_t> chunk = catalogue.initialBank();
    for (size_t k = 1; k < a.size(); ++k) {
        ProgramFile program;
        if (Outcome f = readProgram(a[k], program)) return f;
        std::copy(program.chunk.begin(), program.chunk.end(), chunk.begin() + (k - 1) * kProgramChunkSize);
    }
    if (Outcome f = writeFile(a[0], bankFileFor(chunk, state))) return f;
    out << "wrote " << a[0] << " (" << a.size() - 1 << " programs from files)\n";
    return {};
}

Outcome extract(const std::vector<std::string>& a, std::ostream&) {
    if (a.size() != 3) return usage("extract BANK.fxb N OUT.fxp");
    int n;
    if (!parseProgramIndex(a[1], n)) return usage("program number must be 0..127, not '" + a[1] + "'");
    BankFile bank;
    if (Outcome f = readBank(a[0], bank)) return f;
    return writeFile(a[2], programFileFor(programBytes(bank.chunk, n)));
}

// All arguments are parsed before the input is opened, so a mistake in them is reported ahead of a
// file problem. IN and OUT may be the same path, since the input is held in memory by the time the
// output is written.
Outcome set(const std::vector<std::string>& a, std::ostream&) {
    if (a.size() < 3) return usage("set IN.fxp OUT.fxp [--name TEXT] NAME=VALUE...");
    const Catalogue catalogue;
    std::optional<std::string> name;
    std::vector<Assignment> values;
    for (size_t k = 2; k < a.size(); ++k) {
        if (a[k] == "--name") {
            if (k + 1 >= a.size()) return usage("--name needs a text");
            if (name) return usage("--name given twice");
            name = a[++k];
            const std::string problem = checkProgramName(*name);
            if (!problem.empty()) return usage(problem);
            continue;
        }
        const size_t eq = a[k].find('=');
        if (eq == std::string::npos) return usage("expected NAME=VALUE, not '" + a[k] + "'");
        std::string problem;
        const int index = catalogue.find(a[k].substr(0, eq), problem);
        if (index < 0) return usage(problem);
        float x;
        if (!parseHostValue(a[k].substr(eq + 1), x, problem)) return usage(a[k].substr(0, eq) + ": " + problem);
        values.push_back({index, x, 0});
    }
    ProgramFile program;
    if (Outcome f = readProgram(a[0], program)) return f;
    SynthProgram record = recordFromBytes(program.chunk.data());
    if (name) setProgramName(record, *name);
    // Names have become indices by now, so a parameter given once by name and once as #INDEX is
    // still caught as a duplicate.
    const std::string problem = applyAssignments(record, values, catalogue.nyquist());
    if (!problem.empty()) return usage(problem);
    recordToBytes(record, program.chunk.data());
    return writeFile(a[1], programFileFor(program.chunk.data()));
}

Outcome build(std::vector<std::string> a, std::ostream& out) {
    BankState state;
    if (Outcome f = takeBankState(a, state)) return f;
    if (a.size() != 2) return usage("build [--program N] [--channel C] SOURCE.json OUT.fxb");
    std::vector<uint8_t> text;
    if (Outcome f = readFile(a[0], kLargestSource, text)) return f;
    const Catalogue catalogue;
    const std::string_view source(reinterpret_cast<const char*>(text.data()), text.size());
    const ReadResult<std::vector<ProgramSource>> programs = parseBankSource(source, catalogue);
    if (!programs.ok()) return refuse(a[0], programs.error);
    const ReadResult<std::vector<uint8_t>> chunk = buildBankChunk(programs.value, catalogue);
    if (!chunk.ok()) return refuse(a[0], chunk.error);
    if (Outcome f = writeFile(a[1], bankFileFor(chunk.value, state))) return f;
    out << "wrote " << a[1] << " (" << programs.value.size() << " programs from the source)\n";
    return {};
}

// The state the LV2 build saves is the bank chunk itself; a bank file is the
// same bytes with the header hosts of the VST 2 build read.
Outcome fromState(const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 2) return usage("from-state STATE.bin OUT.fxb");
    std::vector<uint8_t> chunk;
    if (Outcome f = readFile(a[0], kLargestPresetFile, chunk)) return f;
    ostrel::BankTrailer trailer;
    // Two sizes are accepted: bare records, or records plus a trailer. The size is compared first
    // because readBankTrailer is pointed just behind the records, where a shorter file has no
    // bytes.
    const bool plain = chunk.size() == kBankChunkSize;
    if (!plain && !(chunk.size() == kBankStateChunkSize && readBankTrailer(chunk.data() + kBankChunkSize, trailer)))
        return refuse(a[0], "not a bank chunk: " + std::to_string(chunk.size()) + " bytes, not " +
                                std::to_string(kBankChunkSize) + " or " + std::to_string(kBankStateChunkSize) +
                                " with the trailer");
    // trailer is filled in only for the longer form. A stored program that isStoredProgram turns
    // down gives 0 in the header, while the chunk itself is written unchanged.
    const int32_t program = !plain && ostrel::isStoredProgram(trailer.currentProgram) ? trailer.currentProgram : 0;
    if (Outcome f = writeFile(a[1], writeBankFile(program, chunk.data(), chunk.size()))) return f;
    out << "wrote " << a[1] << " (the bank of " << a[0] << ")\n";
    return {};
}

Outcome toState(const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 2) return usage("to-state BANK.fxb OUT.bin");
    BankFile bank;
    if (Outcome f = readBank(a[0], bank)) return f;
    // The chunk goes out as readBankFile returned it; no trailer is added or taken off here.
    if (Outcome f = writeFile(a[1], bank.chunk)) return f;
    out << "wrote " << a[1] << " (" << bank.chunk.size() << " bytes)\n";
    return {};
}

}  // namespace

int runPresetTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // No arguments is a mistake and prints the usage on err with code 2; asking for help prints it
    // on out with code 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? kExitUsage : kExitOk;
    }
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    Outcome failure;
    if (command == "list")
        failure = list(rest, out);
    else if (command == "split")
        failure = split(rest, out);
    else if (command == "join")
        failure = join(rest, out);
    else if (command == "extract")
        failure = extract(rest, out);
    else if (command == "set")
        failure = set(rest, out);
    else if (command == "build")
        failure = build(rest, out);
    else if (command == "from-state")
        failure = fromState(rest, out);
    else if (command == "to-state")
        failure = toState(rest, out);
    else
        failure = usage("unknown command '" + command + "' (try --help)");
    if (!failure) return kExitOk;
    // A usage failure names the command in place of a file, as in "ostrel-preset: extract: program
    // number must be 0..127, not '200'".
    err << "ostrel-preset: ";
    if (!failure->file.empty())
        err << failure->file << ": ";
    else if (failure->code == kExitUsage)
        err << command << ": ";
    err << failure->message << '\n';
    return failure->code;
}

}  // namespace ostrel::preset
