/*
 * Registers the framework's and the game's channels with the single logger and hands out
 * references to them. Each accessor reads its member from a table that is built on first use, and
 * building a table creates its channels in one go. The logger owns the channels; the tables only
 * refer to them. The error helpers at the end compose a text and send it through the given channel
 * at error level, so those lines meet the same filters and listeners as other lines.
 */
#include "foundation/kernel/logging/log_channels.h"

#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {
namespace {

LogChannel& Create(const char* name, const char* color) {
    // CreateChannel appends without looking for an equal name, so calling this twice with one name
    // makes two channels. That is why the calls sit in tables that are built once.
    return QsLogger::Instance().CreateChannel(name, color);
}

// Members are initialised in the order of their declaration, which is also the order in which
// QsLogger::Channels lists them.
struct FrameworkTable {
    LogChannel& Default = Create("", "#D3D3D3");
    LogChannel& Content = Create("Content", "#90EE90");
    LogChannel& Localization = Create("Localization", "#3CB371");
    LogChannel& Persistence = Create("Persistence", "#BCAAA4");
    LogChannel& UI = Create("UI", "#7FFFD4");
    LogChannel& Currencies = Create("Currencies", "#FFD700");
    // Filters and presets compare the string, not the member's name, so a preset must list this
    // channel as "Actions".
    LogChannel& ServerActions = Create("Actions", "#10F0F0");
    LogChannel& Network = Create("Network", "#5570BB");
    LogChannel& Editor = Create("Editor", "#FF4500");
    LogChannel& Privacy = Create("Privacy", "#E6E6FA");
    LogChannel& ToDo = Create("ToDo", "#FFBB00");
    LogChannel& Camera = Create("Camera", "#FF69B4");
    LogChannel& AI = Create("AI", "#F0E68C");
    LogChannel& Pooling = Create("Pooling", "#D2691E");
};

// Kept apart from the framework's table, so using a game channel does not by itself create the
// framework's. The same rule on names holds: a preset must spell "AFK Loop" and "Secondary Loops"
// with the space.
struct GameTable {
    LogChannel& Loading = Create("Loading", "#EE82EE");
    LogChannel& KinfoldManagement = Create("Kinfold Management", "#F0E68C");
    LogChannel& Loops = Create("Loops", "#9ACD32");
    LogChannel& MainLoop = Create("MainLoop", "#98FB98");
    LogChannel& MainLoopSync = Create("MainLoopSync", "#6BCD32");
    LogChannel& MainLoopRegion = Create("MainLoopRegion", "#7EF23A");
    LogChannel& SecondaryLoops = Create("Secondary Loops", "#32CD60");
    LogChannel& AFKLoop = Create("AFK Loop", "#ADFF2F");
    LogChannel& Battle = Create("Battle", "#FF69B4");
    LogChannel& Heroes = Create("Heroes", "#FFFAA0");
    LogChannel& Gear = Create("Gear", "#FFA07A");
    LogChannel& Social = Create("Social", "#0096FF");
    LogChannel& Assets = Create("Assets", "#82EEFD");
    LogChannel& Shops = Create("Shops", "#1E90FF");
    LogChannel& Cheats = Create("Cheats", "#FFBB00");
    LogChannel& Tutorial = Create("Tutorial", "#F5DEB3");
    LogChannel& ProgressRecorder = Create("ProgressRecorder", "#FFF0F5");
    LogChannel& Missions = Create("Missions", "#5F9EA0");
    LogChannel& MissionContext = Create("MissionContext", "#DDA0DD");
    LogChannel& UIBadges = Create("UIBadges", "#7FFFD4");
    LogChannel& Environment = Create("Environment", "#D8BFD8");
    LogChannel& Rewards = Create("Rewards", "#FFFF00");
};

template <class Table>
const Table& Shared() {
    // Each Table type gets its own static, and the language runs its initialiser once even if
    // several threads arrive together. The const covers only the references, so callers still get
    // channels they can change.
    static const Table table;
    return table;
}

}  // namespace

// KINFOLDS_CHANNEL(Game, Battle) defines GameLogChannels::Battle, which returns the Battle member
// of GameTable. A new channel therefore needs a declaration in the header, a table member and a
// line below, all with the same name.
#define KINFOLDS_CHANNEL(Layer, Name)        \
    LogChannel& Layer##LogChannels::Name() { \
        return Shared<Layer##Table>().Name;  \
    }

KINFOLDS_CHANNEL(Framework, Default)
KINFOLDS_CHANNEL(Framework, Content)
KINFOLDS_CHANNEL(Framework, Localization)
KINFOLDS_CHANNEL(Framework, Persistence)
KINFOLDS_CHANNEL(Framework, UI)
KINFOLDS_CHANNEL(Framework, Currencies)
KINFOLDS_CHANNEL(Framework, ServerActions)
KINFOLDS_CHANNEL(Framework, Network)
KINFOLDS_CHANNEL(Framework, Editor)
KINFOLDS_CHANNEL(Framework, Privacy)
KINFOLDS_CHANNEL(Framework, ToDo)
KINFOLDS_CHANNEL(Framework, Camera)
KINFOLDS_CHANNEL(Framework, AI)
KINFOLDS_CHANNEL(Framework, Pooling)

KINFOLDS_CHANNEL(Game, Loading)
KINFOLDS_CHANNEL(Game, KinfoldManagement)
KINFOLDS_CHANNEL(Game, Loops)
KINFOLDS_CHANNEL(Game, MainLoop)
KINFOLDS_CHANNEL(Game, MainLoopSync)
KINFOLDS_CHANNEL(Game, MainLoopRegion)
KINFOLDS_CHANNEL(Game, SecondaryLoops)
KINFOLDS_CHANNEL(Game, AFKLoop)
KINFOLDS_CHANNEL(Game, Battle)
KINFOLDS_CHANNEL(Game, Heroes)
KINFOLDS_CHANNEL(Game, Gear)
KINFOLDS_CHANNEL(Game, Social)
KINFOLDS_CHANNEL(Game, Assets)
KINFOLDS_CHANNEL(Game, Shops)
KINFOLDS_CHANNEL(Game, Cheats)
KINFOLDS_CHANNEL(Game, Tutorial)
KINFOLDS_CHANNEL(Game, ProgressRecorder)
KINFOLDS_CHANNEL(Game, Missions)
KINFOLDS_CHANNEL(Game, MissionContext)
KINFOLDS_CHANNEL(Game, UIBadges)
KINFOLDS_CHANNEL(Game, Environment)
KINFOLDS_CHANNEL(Game, Rewards)

void FrameworkLogChannels::LogException(const LogChannel& channel, const std::exception& exception) {
    // On a reference to a polymorphic class typeid yields the dynamic type, so the name is that of
    // the derived exception. Going through LogErrorFormat keeps the channel's tag and colour,
    // which the console sink's own LogException leaves out.
    channel.LogErrorFormat("{0}: {1}", SimpleTypeName(typeid(exception)), exception.what());
}

void FrameworkLogChannels::LogServerActionError(const LogChannel& channel, std::string_view serverActionName,
                                                std::string_view errorMessage) {
    channel.LogErrorFormat("{0} Action Response: ERROR! {1}", serverActionName, errorMessage);
}

// The markup relies on GetMessage putting the whole line inside the channel's colour tags, which
// it does only when Color is not empty.
void FrameworkLogChannels::LogServerActionException(const LogChannel& channel, std::string_view serverActionName,
                                                    const std::exception& exception) {
    // Exceptions carry no stack trace. The colour tag is closed and opened again so that only the first line is
    // coloured.
    channel.LogErrorFormat(
        "{0} Action Response: CLIENT EXCEPTION!</color>\nException Message: {1}\nStack Trace:{2}\n\n<color={3}>",
        serverActionName, exception.what(), "", channel.Color);
}

}  // namespace kinfolds::foundation
