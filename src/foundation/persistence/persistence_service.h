#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {

// A record that is kept on the device between runs, as one text file named by its id.
class IPersistenceData {
public:
    virtual ~IPersistenceData() = default;

    virtual std::string id() const = 0;
    virtual int version() const = 0;
    virtual void Reset() = 0;
    virtual void ReadFromText(const std::string& text) = 0;
    virtual std::string ToText() const = 0;
    virtual void UpgradeByVersion() = 0;

    // Set by whoever changes the record, cleared by the service when it loads or saves it.
    virtual bool dirty() const { return m_dirty; }
    virtual void SetDirty(bool value) { m_dirty = value; }

    // Whether ReadFromText has left out something that it could not read since this was last asked, and cleared.
    bool TakeDamage() { return std::exchange(m_damaged, false); }

protected:
    // For ReadFromText, when it logs and leaves out what it cannot read: the service then keeps the file aside.
    void MarkDamaged() { m_damaged = true; }

    bool m_dirty = false;

private:
    bool m_damaged = false;
};

// One record of each type, in the order in which the types were first created.
class PersistenceDataCollection {
public:
    using Records = std::vector<std::shared_ptr<IPersistenceData>>;

    std::shared_ptr<IPersistenceData> Find(const std::type_info& type) const;
    void Add(std::shared_ptr<IPersistenceData> record) { m_persistenceDatas.push_back(std::move(record)); }
    void Clear() { m_persistenceDatas.clear(); }
    const Records& All() const { return m_persistenceDatas; }

private:
    Records m_persistenceDatas;
};

// Holds the player's records and keeps them on disk. The typed operations do nothing for a type
// that was never created. Main thread only.
class IPersistenceService : public virtual IService {
public:
    template <class T>
    std::shared_ptr<T> CreatePersistence() {
        if (!GetPersistence<T>()) m_persistenceCollection.Add(std::make_shared<T>());
        return GetPersistence<T>();
    }

    template <class T>
    std::shared_ptr<T> GetPersistence() const {
        return std::dynamic_pointer_cast<T>(m_persistenceCollection.Find(typeid(T)));
    }

    const PersistenceDataCollection::Records& GetAllPersistences() const { return m_persistenceCollection.All(); }

    template <class T>
    void LoadPersistence() {
        if (const auto record = GetPersistence<T>()) LoadPersistence(*record);
    }
    template <class T>
    void SavePersistence() {
        if (const auto record = GetPersistence<T>()) SavePersistence(*record);
    }
    template <class T>
    void ResetPersistence() {
        if (const auto record = GetPersistence<T>()) ResetPersistence(*record);
    }

    virtual void LoadPersistence(IPersistenceData& record) = 0;
    // Writes the record only if it is dirty.
    virtual void SavePersistence(IPersistenceData& record) = 0;
    // Leaves the file alone.
    virtual void ResetPersistence(IPersistenceData& record) = 0;

    virtual void SaveAllPersistence() = 0;
    virtual void LoadAllPersistence() = 0;
    virtual void ResetAllPersistence() = 0;

protected:
    PersistenceDataCollection m_persistenceCollection;
};

// Creates and hands out records but stores nothing, for set-ups that need no storage.
class PersistenceServiceMock : public IPersistenceService {
public:
    using IPersistenceService::LoadPersistence;
    using IPersistenceService::ResetPersistence;
    using IPersistenceService::SavePersistence;

    void LoadPersistence(IPersistenceData&) override {}
    void SavePersistence(IPersistenceData&) override {}
    void ResetPersistence(IPersistenceData&) override {}
    void SaveAllPersistence() override {}
    void LoadAllPersistence() override {}
    void ResetAllPersistence() override {}
    void Dispose() override { m_persistenceCollection.Clear(); }
};

}  // namespace kinfolds::foundation
