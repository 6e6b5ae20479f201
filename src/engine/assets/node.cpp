/*
 * Parses YAML text into trees of nodes that remember their file and line, and packs such trees
 * into bytes and back. NodeReader copies the parser's tree, and NodePacker writes and reads the
 * packed form; both fill the same shared data behind a node. The accessors check the kind of a
 * value first and throw through Fail, which puts the location in front of the message. The methods
 * that seem to change a node build a new one through Derive and share the children that stay as
 * they were.
 */
#include "engine/assets/node.h"

#include <yaml-cpp/yaml.h>

#include <optional>
#include <variant>

#include "base/collections.h"
#include "base/format.h"
#include "base/stored_file.h"

namespace kinfolds::engine {
namespace {
// These numbers are both the indexes of the variant in Node::Data and the first byte of each
// packed node, so a new order here needs the same order there and makes packs already written read
// wrongly.
enum Kind { kNull, kScalar, kList, kMap };
}

// A value holds only what its kind has room for, in the order of Kind, since the documents that stay parsed hold many
// thousands of values.
struct Node::Data {
    // Shared by the nodes of one document. It is null in a node derived from an absent value.
    std::shared_ptr<const std::string> file;
    // Counts from 1; 0 stands for a value that was not written anywhere.
    int line = 0;
    std::variant<std::monostate, std::string, std::vector<Node>, std::vector<Entry>> value;

    int Which() const { return static_cast<int>(value.index()); }
};

// Copies the parser's tree into ours.
class NodeReader {
public:
    explicit NodeReader(const std::string& fileName) : m_file(std::make_shared<const std::string>(fileName)) {}

    // Recurses through the tree. The caller passes the line, since a map's value counts as written
    // where its key is. A source that is no scalar, sequence or map keeps the empty alternative
    // and so is null.
    Node Read(const YAML::Node& source, int line) const {
        Node node;
        node.m_data = std::make_shared<Node::Data>(Node::Data{m_file, line});
        Node::Data& data = *node.m_data;
        if (source.IsScalar()) {
            data.value = source.Scalar();
        } else if (source.IsSequence()) {
            auto& items = data.value.emplace<std::vector<Node>>();
            items.reserve(source.size());
            for (const YAML::Node& item : source) {
                items.push_back(Read(item, item.Mark().line + 1));
            }
        } else if (source.IsMap()) {
            auto& entries = data.value.emplace<std::vector<Node::Entry>>();
            entries.reserve(source.size());
            for (const auto& entry : source) {
                Node value = Read(entry.second, entry.first.Mark().line + 1);
                const std::string& key = entry.first.Scalar();
                // Looks among the entries added so far, as `entries` is already part of this node.
                // Testing m_data rather than the node itself also catches a repeat of a key whose
                // first value was empty.
                if (node[key].m_data) value.Fail(Format("'{0}' is given twice", key));
                entries.push_back({key, std::move(value)});
            }
        }
        return node;
    }

private:
    std::shared_ptr<const std::string> m_file;
};

namespace {

// Where a bracket of a flow that is still open at `end` was opened, as a line counting from 1 and the bracket. The
// parser finds such a flow unclosed only where something else cannot go on, often lines later. Quotes and comments
// are passed over, and a bracket counts only where a flow may begin, so a brace inside a plain text does not.
std::optional<std::pair<int, char>> OpenFlowBefore(std::string_view yaml, size_t end) {
    std::vector<std::pair<int, char>> open;
    int line = 1;
    // Starting as a line break lets a bracket, quote or comment open the text, and keeps the
    // comment test below from reading before the first character.
    char lastSeen = '\n';  // The last character that is not a blank.
    for (size_t at = 0; at < std::min(end, yaml.size()); ++at) {
        const char c = yaml[at];
        if (c == '\n') {
            ++line;
        } else if (c == '#' && (lastSeen == '\n' || yaml[at - 1] == ' ')) {
            // Stops just before the line break, so that the loop steps onto it next and counts the
            // line.
            at = std::min(yaml.find('\n', at), yaml.size()) - 1;
            // An apostrophe within a word, as in "don't", follows a letter and so opens nothing.
            continue;
        } else if ((c == '"' || c == '\'') && Contains(std::string_view(":-,[{\n"), lastSeen)) {
            for (++at; at < yaml.size() && yaml[at] != c; ++at) {
                // A backslash escapes only within double quotes. The line break test comes after
                // the skip, so an escaped line break is still counted.
                if (yaml[at] == '\\' && c == '"') ++at;
                if (at < yaml.size() && yaml[at] == '\n') ++line;
            }
        } else if ((c == '{' || c == '[') && Contains(std::string_view(":-,[{\n"), lastSeen)) {
            open.emplace_back(line, c);
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        }
        // Blanks leave it alone, so the brace in "key:   {" is still seen as following the colon.
        if (c != ' ' && c != '\t') lastSeen = c;
    }
    if (open.empty()) return std::nullopt;
    return open.back();
}

}  // namespace

Node Node::Parse(const std::string& yaml, const std::string& fileName) {
    try {
        return NodeReader(fileName).Read(YAML::Load(yaml), 1);
    } catch (const YAML::Exception& error) {
        const int line = error.mark.line + 1;
        const size_t end = error.mark.pos >= 0 ? static_cast<size_t>(error.mark.pos) : yaml.size();
        if (const auto open = OpenFlowBefore(yaml, end); open && open->first < line)
            throw AssetException(Format("{0}:{1}: this {2} is not closed", fileName, open->first, open->second));
        throw AssetException(Format("{0}:{1}: {2}", fileName, line, error.msg));
    }
}

std::string Node::ReadText(const Path& file, const std::string& fileName) {
    try {
        // No text falls through to the last throw, while an IoException has a cause to add to the
        // message.
        if (auto text = ReadStoredFile(file)) return std::move(*text);
    } catch (const IoException& failure) {
        throw AssetException(Format("{0}: the file cannot be read: {1}", fileName, failure.what()));
    }
    throw AssetException(fileName + ": the file cannot be read");
}

Node Node::ParseFile(const Path& file, const std::string& fileName) {
    return Parse(ReadText(file, fileName), fileName);
}

namespace {

// Writes seven bits a byte, lowest first, with the high bit set on all but the last byte. 300
// becomes 0xac 0x02: its low seven bits are 44, marked as continued, and then 2 remains. Zero
// still takes one byte.
void PackNumber(std::string& out, std::size_t number) {
    do {
        const auto low = static_cast<char>(number & 0x7f);
        number >>= 7;
        out.push_back(static_cast<char>(low | (number ? 0x80 : 0)));
    } while (number);
}

// The length goes first, so the text may hold any bytes and needs no end mark.
void PackText(std::string& out, std::string_view text) {
    PackNumber(out, text.size());
    out.append(text);
}

// Reads what PackNumber and PackText wrote, and turns false for good at the first thing that does not fit.
struct Unpacker {
    std::string_view rest;
    bool fits = true;

    // Undoes PackNumber: 0xac 0x02 gives 44 + (2 << 7) = 300. It takes at most nine bytes, as a
    // shift beyond 56 is refused, and gives 0 once something has not fitted.
    std::size_t Number() {
        std::size_t number = 0;
        for (int shift = 0; fits; shift += 7) {
            if (rest.empty() || shift > 56) fits = false;
            if (!fits) break;
            const auto byte = static_cast<unsigned char>(rest.front());
            rest.remove_prefix(1);
            number |= static_cast<std::size_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return number;
        }
        return 0;
    }

    std::string Text() {
        const std::size_t size = Number();
        // Checked before anything is cut off, so a length that runs past the end makes no text.
        if (size > rest.size()) fits = false;
        if (!fits) return {};
        std::string text(rest.substr(0, size));
        rest.remove_prefix(size);
        return text;
    }
};

}  // namespace

class NodePacker {
public:
    static void Pack(const Node& node, std::string& out) {
        const int kind = node.m_data ? node.m_data->Which() : kNull;
        out.push_back(static_cast<char>(kind));
        PackNumber(out, node.m_data ? static_cast<std::size_t>(node.m_data->line) : 0);
        if (kind == kScalar) PackText(out, node.Text());
        if (kind == kList) {
            PackNumber(out, node.Items().size());
            for (const Node& item : node.Items()) {
                Pack(item, out);
            }
        }
        if (kind == kMap) {
            PackNumber(out, node.Entries().size());
            for (const Node::Entry& entry : node.Entries()) {
                PackText(out, entry.key);
                Pack(entry.value, out);
            }
        }
    }

    // Each level of nesting takes a call, and so a level of the stack; no document of the game comes near this, and a
    // pack nested deeper is refused whole, which has its text parsed instead.
    static constexpr int kDeepest = 256;

    static Node Unpack(Unpacker& in, const std::shared_ptr<const std::string>& file, int depth = 0) {
        if (in.rest.empty() || depth > kDeepest) in.fits = false;
        if (!in.fits) return {};
        const int kind = in.rest.front();
        in.rest.remove_prefix(1);
        Node node;
        node.m_data = std::make_shared<Node::Data>(Node::Data{file, static_cast<int>(in.Number())});
        Node::Data& data = *node.m_data;
        if (kind == kScalar) {
            data.value = in.Text();
        } else if (kind == kList) {
            auto& items = data.value.emplace<std::vector<Node>>();
            // Bounding the count by the bytes left keeps a damaged count from asking for a huge
            // list. A node takes at least two bytes, so a list cut short this way runs out of
            // input and turns `fits` false.
            items.resize(std::min(in.Number(), in.rest.size()));
            for (Node& item : items) {
                item = Unpack(in, file, depth + 1);
            }
        } else if (kind == kMap) {
            auto& entries = data.value.emplace<std::vector<Node::Entry>>();
            entries.resize(std::min(in.Number(), in.rest.size()));
            for (Node::Entry& entry : entries) {
                entry.key = in.Text();
                entry.value = Unpack(in, file, depth + 1);
            }
        } else if (kind != kNull) {
            in.fits = false;
        }
        return node;
    }
};

std::string Node::Pack() const {
    std::string packed;
    NodePacker::Pack(*this, packed);
    return packed;
}

std::optional<Node> Node::Unpack(std::string_view packed, const std::string& fileName) {
    Unpacker in{packed};
    const Node node = NodePacker::Unpack(in, std::make_shared<const std::string>(fileName));
    // Bytes left over after the root refuse the pack as much as missing ones do.
    if (!in.fits || !in.rest.empty()) return std::nullopt;
    return node;
}

// Both a node without data, as operator[] gives for a missing key, and an empty value in a file,
// which has a line, count as null.
bool Node::IsNull() const {
    return !m_data || m_data->Which() == kNull;
}
bool Node::IsScalar() const {
    return m_data && m_data->Which() == kScalar;
}
bool Node::IsList() const {
    return m_data && m_data->Which() == kList;
}
bool Node::IsMap() const {
    return m_data && m_data->Which() == kMap;
}

const std::string& Node::Text() const {
    // "color: #ff0000" reads as an empty value, as the parser takes the rest for a comment; hence
    // the hint.
    if (!IsScalar())
        Fail(IsNull() ? "a value is missing (a # starts a comment unless it is quoted)" : "a single value is expected");
    return std::get<std::string>(m_data->value);
}

// The reference points into data shared by the copies of this node and holds only while one of
// them lives. The static list gives a null value something lasting to refer to.
const std::vector<Node>& Node::Items() const {
    static const std::vector<Node> s_none;
    if (IsNull()) return s_none;
    if (!IsList()) Fail("a list is expected");
    return std::get<std::vector<Node>>(m_data->value);
}

const std::vector<Node::Entry>& Node::Entries() const {
    static const std::vector<Entry> s_none;
    if (IsNull()) return s_none;
    if (!IsMap()) Fail("a map is expected");
    return std::get<std::vector<Entry>>(m_data->value);
}

Node Node::operator[](std::string_view key) const {
    for (const Entry& entry : Entries()) {
        if (entry.key == key) return entry.value;
    }
    return {};
}

// A key that is there with an empty value fails like a missing one. The error is told at this map,
// as there may be no value to point at.
Node Node::Require(std::string_view key) const {
    Node value = (*this)[key];
    if (!value) Fail(Format("'{0}' is missing", key));
    return value;
}

void Node::AllowOnly(std::initializer_list<std::string_view> keys) const {
    for (const Entry& entry : Entries()) {
        if (!Contains(keys, entry.key)) entry.value.Fail(Format("unknown field '{0}'", entry.key));
    }
}

std::string Node::Location() const {
    return m_data && m_data->file ? Format("{0}:{1}", *m_data->file, m_data->line) : "(no file)";
}

void Node::Fail(const std::string& message) const {
    throw AssetException(Location() + ": " + message);
}

// Takes over the file and line but not the value. The data is fresh, so the methods below can
// write to it without changing a node that somebody else holds.
Node Node::Derive(int kind) const {
    Node node;
    node.m_data = std::make_shared<Data>(Data{m_data ? m_data->file : nullptr, m_data ? m_data->line : 0});
    if (kind == kScalar) node.m_data->value.emplace<std::string>();
    if (kind == kList) node.m_data->value.emplace<std::vector<Node>>();
    if (kind == kMap) node.m_data->value.emplace<std::vector<Entry>>();
    return node;
}

Node Node::WithText(std::string text) const {
    Node node = Derive(kScalar);
    node.m_data->value = std::move(text);
    return node;
}

Node Node::WithItems(std::vector<Node> items) const {
    Node node = Derive(kList);
    node.m_data->value = std::move(items);
    return node;
}

Node Node::WithEntries(std::vector<Entry> entries) const {
    Node node = Derive(kMap);
    node.m_data->value = std::move(entries);
    return node;
}

// Replaces whole entries, not nested maps: {a: 1, b: 2} with {b: 3, c: 4} gives {a: 1, b: 3, c:
// 4}. A replaced entry keeps its place. The result counts as written where `overrides` was, unless
// that has no data.
Node Node::MergedWith(const Node& overrides) const {
    std::vector<Entry> entries = Entries();
    for (const Entry& entry : overrides.Entries()) {
        const auto existing = std::ranges::find(entries, entry.key, &Entry::key);
        if (existing == entries.end()) {
            entries.push_back(entry);
        } else {
            *existing = entry;
        }
    }
    return (overrides.m_data ? overrides : *this).WithEntries(std::move(entries));
}

// The result is a map even when this value is null, and so no longer tests as absent.
Node Node::Without(std::string_view key) const {
    std::vector<Entry> entries = Entries();
    std::erase_if(entries, [&](const Entry& entry) { return entry.key == key; });
    return WithEntries(std::move(entries));
}

}  // namespace kinfolds::engine
