// Catalog reading speed. Catalogs are a few kilobytes and are read once at start-up; this keeps
// an eye on the per-character reader with a catalog ten times the size of a full line list.
//   ParseCatalogFile   ~2000-line wavelengths catalog from disk, parsed into a tree
//   ReadElementTree    the same tree walked into the element-tree groups and texts
#include "core/catalogs/Catalogs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string CatalogText() {
    std::string text = "<?xml version=\"1.0\"?>\r\n<wavelengths>\r\n";
    for (int group = 0; group < 40; ++group) {
        text += "<group name=\"Group " + std::to_string(group) + "\">\r\n";
        for (int line = 0; line < 50; ++line) {
            text += "\t<line name=\"Fe II\" value=\"" + std::to_string(4000 + group * 50 + line) +
                    "\" calibrate=\"" + (line % 5 == 0 ? "true" : "false") + "\"/>\r\n";
        }
        text += "</group>\r\n";
    }
    return text + "</wavelengths>\r\n";
}

void ParseCatalogFile(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "starlume-bench-catalog.xml").string();
    const std::string text = CatalogText();
    std::ofstream(path, std::ios::binary) << text;
    XmlDocument doc;
    for (auto _ : state) {
        if (doc.Parse(path) != 0) {
            state.SkipWithError(doc.GetError());
            break;
        }
        benchmark::DoNotOptimize(doc.root.firstChild.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    std::remove(path.c_str());
}
BENCHMARK(ParseCatalogFile)->Unit(benchmark::kMicrosecond);

void ReadElementTreeBench(benchmark::State& state) {
    XmlDocument doc;
    doc.ParseText(CatalogText());
    XmlDocument user;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadElementTree(doc, user));
    }
}
BENCHMARK(ReadElementTreeBench)->Name("ReadElementTree")->Unit(benchmark::kMicrosecond);

} // namespace
