#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/json.h"
#include "foundation/drivers/disk_driver.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/persistence/persistence_service_local.h"

namespace kinfolds::test {

// Loads `text` from a file into a new record and expects the same to be written again. Then expects a
// file that is cut off at any of several places to load without throwing, and the record to stay writable.
template <class Record>
void ExpectRoundTripAndSurvival(const std::string& text, const std::function<void(Record&)>& prepare = {}) {
    const auto compact = [](const std::string& written) {
        const auto json = TryParseJson(written);
        return json ? JsonText(*json) : written;
    };
    const auto load = [&](const std::string& stored) {
        const TemporaryFolder folder;
        foundation::PersistenceServiceLocal service(
            std::make_shared<foundation::ProductionDiskDriver>(), {folder.Location().string()},
            std::make_shared<foundation::MessengerService>(), foundation::QsLogger::Instance(), false);
        const auto record = service.CreatePersistence<Record>();
        InvokeIfSet(prepare, *record);
        WriteFileAtomically(folder / record->id(), stored);
        service.LoadAllPersistence();
        return record->ToText();
    };
    EXPECT_EQ(compact(load(text)), compact(text));
    for (const size_t length : {size_t{0}, size_t{1}, text.size() / 2, text.size() - 1}) {
        EXPECT_NO_THROW(load(text.substr(0, length))) << length;
    }
}

}  // namespace kinfolds::test
