/*
 * Keeps each record as a text file in the save folder, named by the record's id. Saves write only
 * dirty records and are set off by the auto-save loop, the FlushPersistence event, the suspension
 * of the application and Dispose. A file that cannot be read is moved aside and its record reset,
 * while a partly read one is copied aside. A failed save leaves its record dirty, so a later save
 * tries again. Without a disk driver, loads do nothing and saves merely clear the dirty mark.
 */
#include "foundation/persistence/persistence_service_local.h"

#include <algorithm>
#include <filesystem>

#include "base/console.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/waits.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/drivers/disk_driver.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::foundation {

// Compares the exact type of each record, so one of a class derived from the wanted type is not
// found.
std::shared_ptr<IPersistenceData> PersistenceDataCollection::Find(const std::type_info& type) const {
    for (const auto& entry : m_persistenceDatas) {
        const IPersistenceData& record = *entry;
        if (typeid(record) == type) return entry;
    }
    return nullptr;
}

PersistenceServiceLocal::PersistenceServiceLocal(std::shared_ptr<IDiskDriver> diskDriver, Configuration configuration,
                                                 std::shared_ptr<IMessengerService> messengerService, QsLogger& logger,
                                                 bool enableLogs, IEngineEventsService* engineEventsService)
    : m_diskDriver(std::move(diskDriver)),
      m_configuration(std::move(configuration)),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")),
      m_logChannel(logger.CreateChannel(LOG_CHANNEL)),
      m_enableLogs(enableLogs) {
    if (m_diskDriver && !m_diskDriver->Directory_Exists(m_configuration.savePath)) {
        KeepAsideFileInFolderPlace();
        m_diskDriver->Directory_CreateDirectory(m_configuration.savePath);
    }
    // No record has been created at this point, so a save started from here has nothing to write.
    LaunchAutoSave();
    m_messengerService->AddListener(MessengerEvents::FlushPersistence, this);
    if (engineEventsService)
        engineEventsService->ApplicationSuspended.Add(this, &PersistenceServiceLocal::SaveAllPersistence);
}

// A file where the folder of records belongs would fail every start of the game, and so would a pipe, a device or a
// link that leads nowhere or in a circle: the folder could not be made, and the start-up would wait for good.
void PersistenceServiceLocal::KeepAsideFileInFolderPlace() {
    std::filesystem::path folder(m_configuration.savePath);
    // A path such as "saves/" has an empty last part; its parent is "saves", so the file is kept
    // as "saves.bad" and not as "saves/.bad".
    if (!folder.has_filename()) folder = folder.parent_path();
    std::error_code unknown;
    // symlink_status looks at the link itself, so a link that leads nowhere still counts as
    // standing there. The error code keeps a failed query from throwing.
    const bool standsThere = std::filesystem::exists(std::filesystem::symlink_status(folder, unknown));
    if (!m_diskDriver->File_Exists(folder.string()) && !standsThere) return;
    const std::string aside = folder.string() + ".bad";
    m_logChannel.LogWarningFormat("A file stands where the folder of records {0} belongs: it is kept as {1}.",
                                  folder.string(), aside);
    m_diskDriver->File_Move(folder.string(), aside);
}

// Takes effect at once by replacing the running loop. Zero or a negative number stops auto-saving.
void PersistenceServiceLocal::SetAutoSaveIntervalSeconds(float seconds) {
    m_configuration.autoSaveIntervalSeconds = seconds;
    LaunchAutoSave();
}

void PersistenceServiceLocal::LoadPersistence(IPersistenceData& record) {
    if (!m_diskDriver) return;
    try {
        // A missing file is normal, as on a first run: the record keeps its present values and
        // dirty mark.
        if (!m_diskDriver->File_Exists(PathOf(record))) {
            // Every save of the record would fail on it.
            if (m_diskDriver->Directory_Exists(PathOf(record)))
                SetAside(record, IoException("A folder stands in its place."));
            return;
        }
        const std::string text = m_diskDriver->File_ReadAllText(PathOf(record));
        record.ReadFromText(text);
        // Cleared after the read, so a mark set while reading does not cause the same content to
        // be written back.
        record.SetDirty(false);
        if (record.TakeDamage()) KeepCopy(record, text);
    } catch (const std::exception& failure) {
        SetAside(record, failure);
    }
}

// A save killed before it put its draft in place leaves the draft behind. Saves run on the main thread and are over
// when their call returns, and no other process writes this folder, so no draft here belongs to a save under way.
void PersistenceServiceLocal::RemoveDrafts() {
    if (!m_diskDriver || !m_diskDriver->Directory_Exists(m_configuration.savePath)) return;
    for (const std::string& file : m_diskDriver->Directory_GetFiles(m_configuration.savePath)) {
        const std::string name = std::filesystem::path(file).filename().string();
        const auto isRecord = [&](const auto& record) { return record->id() == name; };
        // A record whose id happens to look like a draft name is spared. This works only for
        // records that were created before LoadAllPersistence is called.
        if (IsDraftName(name) && std::ranges::none_of(GetAllPersistences(), isRecord)) {
            Guarded([&] { m_diskDriver->File_Delete(file); });
        }
    }
}

void PersistenceServiceLocal::SetAside(IPersistenceData& record, const std::exception& failure) {
    const std::string path = PathOf(record);
    m_logChannel.LogWarningFormat(
        "The record file {0} is damaged: it is kept as {0}.bad, and the record starts "
        "afresh.\n{1}",
        path, failure.what());
    // The move also frees the path, so that the next save can write a new file there.
    Guarded([&] { m_diskDriver->File_Move(path, path + ".bad"); });
    record.Reset();
}

// What the record could read stays in the file, and the whole of it in the copy, until the record is next saved.
void PersistenceServiceLocal::KeepCopy(IPersistenceData& record, const std::string& text) {
    const std::string path = PathOf(record);
    m_logChannel.LogWarningFormat(
        "The record file {0} is damaged: what could not be read is left out, and the whole "
        "file is kept as {0}.bad.",
        path);
    // Written from the text already in memory, so the original file stays in place.
    Guarded([&] { m_diskDriver->File_WriteAllText(path + ".bad", text); });
}

void PersistenceServiceLocal::SavePersistence(IPersistenceData& record) {
    if (!record.dirty()) return;
    LogInformation("Saving dirty persistence " + record.id());
    try {
        if (m_diskDriver) m_diskDriver->File_WriteAllText(PathOf(record), record.ToText());
        // Reached only when the write did not throw; after a failure the record stays dirty and is
        // tried again.
        record.SetDirty(false);
    } catch (const std::exception& failure) {
        m_logChannel.LogErrorFormat(
            "Captured IO Exception while saving \"{0}\". Will try again in the next autosave trigger in {1} "
            "seconds.\n{2}",
            record.id(), autoSaveIntervalSeconds(), failure.what());
        ++m_failedSaves;
        // The exchange returns the old state, so only the first failure is broadcast. If three
        // records fail in one pass, the count rises by three but listeners hear of it once.
        if (!std::exchange(m_saveFailing, true)) m_messengerService->Broadcast(SaveFailed, failure.what());
    }
}

void PersistenceServiceLocal::SaveAllPersistence() {
    LogInformation("Saving all persistence");
    const int failedBefore = m_failedSaves;
    for (const auto& record : GetAllPersistences()) {
        SavePersistence(*record);
    }
    // Only a full pass without a failure ends the failing state: with a count of 4 before and 5
    // after, the flag stays set and no new SaveFailed goes out.
    if (m_failedSaves == failedBefore) m_saveFailing = false;
}

void PersistenceServiceLocal::LoadAllPersistence() {
    LogInformation("Loading all persistence");
    Guarded([&] { RemoveDrafts(); });
    for (const auto& record : GetAllPersistences()) {
        LoadPersistence(*record);
    }
}

void PersistenceServiceLocal::ResetAllPersistence() {
    LogInformation("Resetting all persistence");
    for (const auto& record : GetAllPersistences()) {
        ResetPersistence(*record);
    }
}

void PersistenceServiceLocal::OnBroadcastMessage(const std::string& eventName, const MessageData&) {
    if (eventName == MessengerEvents::FlushPersistence) SaveAllPersistence();
}

void PersistenceServiceLocal::Dispose() {
    m_messengerService->RemoveListener(MessengerEvents::FlushPersistence, this);
    LogInformation("Saving persistence due to dispose");
    // Has to come before Clear, which drops the records that this walks over.
    SaveAllPersistence();
    m_autoSaveTaskCancellationToken.Cancel();
    m_persistenceCollection.Clear();
}

void PersistenceServiceLocal::LaunchAutoSave() {
    LogInformation("Launching Auto Save Task");
    // Puts a fresh token source in the member before cancelling the old one. The loop started
    // below would otherwise get a token that is already cancelled.
    std::exchange(m_autoSaveTaskCancellationToken, {}).Cancel();
    // The interval is in seconds and the loop takes milliseconds: 2.5 becomes 2500.
    if (autoSaveIntervalSeconds() > 0)
        AutoSave(ToInt(autoSaveIntervalSeconds() * 1000), m_autoSaveTaskCancellationToken.Token()).Forget();
}

Task<> PersistenceServiceLocal::AutoSave(int milliseconds, CancellationToken cancellation) {
    // The loop has no exit of its own, so it relies on the cancelled Delay to end it. It saves
    // before it waits, and its interval is fixed at the start, which is why a new interval needs a
    // new loop.
    while (true) {
        SaveAllPersistence();
        co_await Delay(milliseconds, cancellation);
    }
}

std::string PersistenceServiceLocal::PathOf(const IPersistenceData& record) const {
    // The id has to be a relative name, since joining an absolute path would drop the folder. The
    // join adds a separator only where savePath lacks one.
    return (std::filesystem::path(m_configuration.savePath) / record.id()).string();
}

void PersistenceServiceLocal::LogInformation(const std::string& message) const {
    // The switch silences only these progress lines; warnings and errors go straight to the
    // channel.
    if (m_enableLogs) m_logChannel.LogInformation(message);
}

}  // namespace kinfolds::foundation
