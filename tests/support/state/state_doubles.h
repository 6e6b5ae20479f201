#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "device/time_tracking/app_time_tracker_service.h"
#include "foundation/messaging/messenger_service.h"
#include "state/ports/game_ports.h"
#include "state/ports/progress_data.h"
#include "state/ports/progress_recorder_service.h"

namespace kinfolds::test {

// What happened, in order: the broadcasts that it watches, and whatever the doubles below write.
class Journal : public foundation::IMessageListener {
public:
    void Watch(foundation::IMessengerService& messenger, const std::vector<std::string>& eventNames) {
        for (const std::string& eventName : eventNames) {
            messenger.AddListener(eventName, this);
        }
    }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override {
        lines.push_back(eventName);
        lastPayloads[eventName] = data;
    }

    template <class T>
    const T& Last(const std::string& eventName) const {
        return lastPayloads.at(eventName).As<T>();
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
    std::map<std::string, foundation::MessageData> lastPayloads;
};

class JournalProgressRecorder : public state::ProgressRecorderServiceDummy {
public:
    explicit JournalProgressRecorder(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) {}

    void RecordProgress(const std::string& objectiveSku, const state::ObjectiveProgressData& data) override {
        std::string line = Format("{0} +{1}", objectiveSku, data.counterValue);
        if (const auto* complete = dynamic_cast<const state::LoopSecondaryCompleteProgressData*>(&data))
            line += Format(" with {0} heroes", complete->amountOfHeroesUsed);
        m_journal->lines.push_back(std::move(line));
    }
    void RecordProgressInventory(const std::string& objectiveSku) override {
        m_journal->lines.push_back("census " + objectiveSku);
    }
    void RecordGetProgress(const state::CurrenciesCollection&, const std::string& source) override {
        m_journal->lines.push_back("obtained from " + source);
    }

private:
    std::shared_ptr<Journal> m_journal;
};

class JournalLoopsMediator : public state::ILoopsMediator {
public:
    explicit JournalLoopsMediator(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) {}

    void NotifyHeroNewLevel(const std::string& heroInstanceId, int newLevel) override {
        m_journal->lines.push_back(Format("loops: {0} level {1}", heroInstanceId, newLevel));
    }
    void NotifyHeroNewRank(const std::string& heroInstanceId, int newRank) override {
        m_journal->lines.push_back(Format("loops: {0} rank {1}", heroInstanceId, newRank));
    }
    bool IsHeroAssignedToAnyLoop(const std::string& heroInstanceId) const override {
        return busyHeroes.contains(heroInstanceId);
    }

    std::set<std::string> busyHeroes;

private:
    std::shared_ptr<Journal> m_journal;
};

class FakeTimeTracker : public device::IAppTimeTrackerService {
public:
    int played() const override { return seconds; }
    void Dispose() override {}

    int seconds = 0;
};

}  // namespace kinfolds::test
