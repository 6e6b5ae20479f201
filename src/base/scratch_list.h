#pragma once

#include <utility>
#include <vector>

namespace kinfolds {

// A list for the length of one piece of work that runs every frame, such as drawing. Each one takes an emptied list
// from those that earlier ones handed back, keeping their room, so that once the first frames have run a frame
// allocates none. Uses may nest; one thread only.
template <class T>
class ScratchList {
public:
    ScratchList() {
        if (Spares().empty()) return;
        m_list = std::move(Spares().back());
        Spares().pop_back();
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    ~ScratchList() {
        m_list.clear();
        Spares().push_back(std::move(m_list));
    }

    std::vector<T>& operator*() { return m_list; }
    const std::vector<T>& operator*() const { return m_list; }
    std::vector<T>* operator->() { return &m_list; }
    const std::vector<T>* operator->() const { return &m_list; }

private:
    static std::vector<std::vector<T>>& Spares() {
        static std::vector<std::vector<T>> spares;
        return spares;
    }

    std::vector<T> m_list;
};

}  // namespace kinfolds
