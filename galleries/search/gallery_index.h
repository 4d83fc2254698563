// The gallery index of one gallery location: "index.xml" in the location's folder, one `gallery`
// element per gallery with a copy of its description, the path of its description file, a
// sample picture, the number of its files and a summary of their types; whether it is current
// is kept in the registry (RegTimestampC).
//
// The index document (all elements in the gallery description namespace):
//   <index>
//     <gallery name="..."> description, gdf, [sample], [files, [contains]] </gallery>
//     <gallery name="..."> dir </gallery>     (a description that no longer loads)
//   </index>
//
// An entry is used by one thread at a time (its owner's lock), except for the registry times,
// which any thread may mark changed.
#pragma once

#include <string>

#include "engine/util/task_set.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/search/reg_timestamp.h"

namespace galleries {

class IndexEntryC : public RegTimestampC {
public:
    // The index of `location`, with its registry value under `subkey`. `defaultSample` stands
    // for galleries without a picture.
    IndexEntryC(const std::string& subkey, std::string location, std::string defaultSample,
                FileTimeClockC clock);

    // Makes the (empty) document and checks that the registry key can be opened; false when
    // either fails.
    bool Prepare();
    // Reads the saved "index.xml" when the registry says it is current; true when it did.
    bool Load();
    // Starts the index anew: queues one IndexTaskC per gallery of the location that has a
    // description file. The document is saved, and the registry marked indexed, once the last of
    // them has run (at once when there is none).
    void Rebuild(engine::TaskSetC* tasks);
    // One gallery's task is over, with its `gallery` element or none.
    void OnTaskDone(const platform::XmlNodeC& element);
    // The nodes that the XPath selects from the index's root element.
    XmlNodeListC Select(const std::string& xpath, int* count) const;

    // The document holds a complete index.
    bool IsBuilt() const { return built_; }
    const std::string& GetLocation() const { return location_; }
    const std::string& GetDefaultSample() const { return defaultSample_; }

private:
    std::string GetIndexPath() const;
    // Saves the finished index and marks it built.
    void Finish();

    const std::string location_;
    const std::string defaultSample_;
    platform::XmlDocumentC document_;
    int outstanding_ = 0;
    bool built_ = false;
    // The registry's modified time when the running rebuild started.
    engine::FileTime rebuildStart_ = 0;
};

// Indexes one gallery: its name is the path of the gallery's description file.
class IndexTaskC final : public engine::NamedTaskC {
public:
    IndexTaskC(IndexEntryC* entry, std::string descriptionPath);
    // Builds the gallery's element from its description file (or a `dir` element when the file
    // has gone) and reports it, or none, to the entry exactly once.
    void Run() override;

private:
    IndexEntryC* entry_;
};

}  // namespace galleries
