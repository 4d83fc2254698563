// A corpus of generated web pages in the shapes that real sites have: navigation lists, tables,
// picture galleries, long paragraphs, forms, scripts and styles, character entities, base
// elements and frames. The same start value gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CorpusPageC {
    std::string address;
    std::string html;
};

// `count` pages, each made of a random mix of sections.
std::vector<CorpusPageC> MakeLinkCorpus(uint32_t start, size_t count);
