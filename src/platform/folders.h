#pragma once

#include "base/files.h"

namespace kinfolds::platform {

// Where the program may write, and where its shipped files are.
class Folders {
public:
    // The default folder, unless a DataFolder exists.
    static Path PersistentData();
    static Path TemporaryCache() { return PersistentData() / "temporary"; }
    static Path StreamingAssets() { return ShareFolder() / "data/streaming"; }
    static Path ApplicationData() { return ShareFolder(); }
};

// Makes a folder the persistent-data folder for as long as it exists. Throws IoException when it cannot be written to.
class DataFolder {
public:
    explicit DataFolder(const Path& folder);
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder();

private:
    Path m_previous;
};

}  // namespace kinfolds::platform
