// SPDX-License-Identifier: GPL-3.0-or-later
// Runs saved fuzz inputs through the fuzz targets without libFuzzer, so the
// seed corpora and every crash input kept there are checked by each build,
// sanitizers or not.
//
//   fuzz_replay <target> <file or directory>...

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The targets each define LLVMFuzzerTestOneInput, which would clash in one program, so here they
// are linked under names of their own. A new target needs a declaration here, an entry in the map
// in main and a place in the usage text.
#define KRUM_FUZZ_ENTRY(name)                                                                      \
    extern "C" int krumFuzz_##name(const std::uint8_t* data, std::size_t size);
KRUM_FUZZ_ENTRY(streets)
KRUM_FUZZ_ENTRY(offices)
KRUM_FUZZ_ENTRY(firms)
KRUM_FUZZ_ENTRY(textfile)
#undef KRUM_FUZZ_ENTRY

namespace fs = std::filesystem;
using Entry = int (*)(const std::uint8_t*, std::size_t);

// Returns 2 for bad usage, no inputs or a file that cannot be opened. A broken invariant does not
// return at all: FUZZ_CHECK aborts the process.
int main(int argc, char** argv) {
    const std::map<std::string, Entry> targets = {{"streets", krumFuzz_streets},
                                                  {"offices", krumFuzz_offices},
                                                  {"firms", krumFuzz_firms},
                                                  {"textfile", krumFuzz_textfile}};
    if (argc < 3 || !targets.count(argv[1])) {
        std::fprintf(stderr, "usage: %s streets|offices|firms|textfile FILE|DIR...\n", argv[0]);
        return 2;
    }
    const Entry entry = targets.at(argv[1]);

    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::recursive_directory_iterator(argv[i]))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            // A path that does not exist also lands here and is reported when it fails to open.
            inputs.emplace_back(argv[i]);
        }
    }
    // An empty directory counts as an error, so a run that checked nothing cannot pass.
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", p.c_str());
            return 2;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        // Printed before the run, so after an abort the last line names the input that caused it.
        std::fprintf(stderr, "%s: %s (%zu bytes)\n", argv[1], p.c_str(), bytes.size());
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: %zu inputs passed\n", argv[1], inputs.size());
    return 0;
}
