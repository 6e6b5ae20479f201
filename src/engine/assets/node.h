#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "base/files.h"

namespace kinfolds::engine {

// An asset is missing or wrong. The message starts with its file and line where those are known.
class AssetException : public Exception {
public:
    using Exception::Exception;
};

// One value of a YAML file, which remembers where it was written. It never changes and is cheap to copy. Asking for the
// wrong kind of value throws AssetException; an absent value reads as an empty list or map.
class Node {
public:
    struct Entry;

    Node() = default;
    static Node Parse(const std::string& yaml, const std::string& fileName);
    static Node ParseFile(const Path& file, const std::string& fileName);
    // The text of a document's file, which is read without waiting on a pipe or a device in its place. Throws
    // AssetException naming the file when it is missing or cannot be read.
    static std::string ReadText(const Path& file, const std::string& fileName);
    // The tree in a compact form that Unpack reads back much faster than its text is parsed, lines included. Unpack
    // gives nothing for bytes that Pack did not write, nor for a tree nested more deeply than any document is.
    std::string Pack() const;
    static std::optional<Node> Unpack(std::string_view packed, const std::string& fileName);

    bool IsNull() const;
    bool IsScalar() const;
    bool IsList() const;
    bool IsMap() const;
    explicit operator bool() const { return !IsNull(); }

    const std::string& Text() const;
    const std::vector<Node>& Items() const;
    const std::vector<Entry>& Entries() const;
    // An absent value when the map lacks the key.
    Node operator[](std::string_view key) const;
    Node Require(std::string_view key) const;
    // Fails on any other key.
    void AllowOnly(std::initializer_list<std::string_view> keys) const;

    // The value as any type that a field can have (engine/assets/fields.h), links within a template apart.
    template <class T>
    T As() const;
    template <class T>
    T Get(std::string_view key, T fallback) const {
        const Node value = (*this)[key];
        return value ? value.As<T>() : fallback;
    }

    // "file:line".
    std::string Location() const;
    [[noreturn]] void Fail(const std::string& message) const;

    // New values that count as written where this one was.
    Node WithText(std::string text) const;
    Node WithItems(std::vector<Node> items) const;
    Node WithEntries(std::vector<Entry> entries) const;
    // This map with the entries of `overrides` in place of, or after, its own.
    Node MergedWith(const Node& overrides) const;
    Node Without(std::string_view key) const;

private:
    friend class NodeReader;
    friend class NodePacker;
    struct Data;
    Node Derive(int kind) const;

    std::shared_ptr<Data> m_data;
};

struct Node::Entry {
    std::string key;
    Node value;
};

}  // namespace kinfolds::engine
