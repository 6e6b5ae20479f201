#include <gtest/gtest.h>

#include "platform/credential_store.h"
#include "support/base/log_capture.h"

namespace kinfolds::platform {
namespace {

// The account's secret is in no other place, so a file that cannot be read is kept as it was, and the account that
// replaces it is saved beside it.
TEST(CredentialStore, KeepsADamagedFileAsideAndNeverSavesOverIt) {
    const std::string damaged[] = {"",        "{\"Auth_a_Id\": \"1234", std::string("\x93\x00\xff\x10", 4),
                                   "[\"a\"]", "{\"Auth_a_Id\": 1234}",  "null"};
    for (const std::string& text : damaged) {
        const TemporaryFolder folder;
        WriteFileAtomically(folder / "credentials.json", text);
        test::LogCapture log;
        CredentialStore store(folder.Location());
        EXPECT_EQ(store.Get("Auth_a_Id"), std::nullopt);
        EXPECT_EQ(store.KeptAside(), folder / "credentials.json.bad");
        EXPECT_TRUE(log.Has("The credentials file " + (folder / "credentials.json").string() + " is damaged"));

        store.Set("Auth_a_Id", "new");
        store.Save();
        EXPECT_EQ(TryReadFile(folder / "credentials.json.bad"), text);
        EXPECT_EQ(CredentialStore(folder.Location()).Get("Auth_a_Id"), "new");
        EXPECT_FALSE(CredentialStore(folder.Location()).KeptAside());
    }
}

// Read as missing, either would be saved over: the file with a new account's secret, and the folder never. A device in
// its place is not read until memory runs out.
TEST(CredentialStore, KeepsAsideAFileThatCannotBeReadAndAFolderInItsPlace) {
    const std::string account = "{\"Auth_a_Id\": \"old\"}";
    for (const char* kind : {"unreadable", "folder", "device"}) {
        const bool folderInPlace = kind == std::string_view("folder");
        const TemporaryFolder folder;
        const Path file = folder / "credentials.json";
        if (folderInPlace) {
            std::filesystem::create_directory(file);
        } else if (kind == std::string_view("device")) {
            std::filesystem::create_symlink("/dev/zero", file);
        } else {
            WriteFileAtomically(file, account);
            std::filesystem::permissions(file, std::filesystem::perms::none);
            // An administrator reads it all the same.
            if (TryReadFile(file)) continue;
        }
        test::LogCapture log;
        CredentialStore store(folder.Location());
        EXPECT_EQ(store.Get("Auth_a_Id"), std::nullopt);
        EXPECT_EQ(store.KeptAside(), folder / "credentials.json.bad") << kind;
        EXPECT_TRUE(log.Has("The credentials file " + file.string() + " is damaged"));

        store.Set("Auth_a_Id", "new");
        store.Save();
        EXPECT_EQ(CredentialStore(folder.Location()).Get("Auth_a_Id"), "new");
        if (folderInPlace) {
            EXPECT_TRUE(std::filesystem::is_directory(folder / "credentials.json.bad"));
        } else if (std::filesystem::is_symlink(folder / "credentials.json.bad")) {
            EXPECT_EQ(std::filesystem::read_symlink(folder / "credentials.json.bad"), "/dev/zero");
        } else {
            std::filesystem::permissions(folder / "credentials.json.bad", std::filesystem::perms::owner_read);
            EXPECT_EQ(TryReadFile(folder / "credentials.json.bad"), account);
        }
    }
}

// An account kept aside before is one the player may still want back.
TEST(CredentialStore, AFileKeptAsideBeforeIsNotReplaced) {
    const TemporaryFolder folder;
    WriteFileAtomically(folder / "credentials.json.bad", "the first");
    WriteFileAtomically(folder / "credentials.json", "the second");
    EXPECT_EQ(CredentialStore(folder.Location()).KeptAside(), folder / "credentials.json.bad.2");
    EXPECT_EQ(TryReadFile(folder / "credentials.json.bad"), "the first");
    EXPECT_EQ(TryReadFile(folder / "credentials.json.bad.2"), "the second");
}

TEST(CredentialStore, AMissingFileIsNoDamage) {
    const TemporaryFolder folder;
    EXPECT_FALSE(CredentialStore(folder.Location()).KeptAside());
    EXPECT_FALSE(std::filesystem::exists(folder / "credentials.json.bad"));
}

}  // namespace
}  // namespace kinfolds::platform
