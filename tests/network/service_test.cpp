#include <gmock/gmock.h>

#include "base/format.h"
#include "base/resources.h"
#include "base/text.h"
#include "network/core/service_manager.h"
#include "network/services/customizer_service.h"
#include "network/services/dummy_service.h"
#include "network/services/rest_service.h"
#include "network/settings/settings_locator.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "support/platform/http_peer.h"

namespace kinfolds::network {
namespace {

using testing::ElementsAre;

ServiceSettings SettingsWith(ErrorPolicy policy) {
    return {.ErrorPolicy = policy,
            .MaxRetries = 2,
            .RetryDelay = 2000,
            .Timeout = 30,
            .Protocols = {{NetworkProtocol::Rest, {}}}};
}

class AuthorisedService : public QsDummyService {
    bool UsesAuth() const override { return true; }
};

// The events that a running service raises when it meets the status.
std::string ReactionOf(ErrorPolicy policy, StatusCode code) {
    AuthorisedService service;
    service.Init("1.0", {}, SettingsWith(policy), "");
    service.Start();
    std::string raised;
    const auto note = [&](auto& event, const char* name) {
        event.AddUnowned([&raised, name](const auto&...) { raised += name; });
    };
    note(service.AuthFailed, "auth");
    note(service.UpdateAllServices, "updateAll");
    note(service.UpdateService, "update");
    note(service.ForceUpdate, "forceUpdate");
    note(service.ForceClose, "close");
    note(service.ServiceStopped, "stop");
    note(service.AwaitLogin, "+await");
    note(service.CertificateFailed, "certificate");
    note(service.Unreachable, "unreachable");
    service.ApplyErrorPolicy(code);
    return raised.empty() ? "-" : raised;
}

TEST(ErrorPolicyTest, EachPolicyHasItsReactionToEachStatus) {
    using enum StatusCode;
    const std::pair<std::vector<StatusCode>, std::string> table[] = {
        {{Ok, Aborted, BadRequest, RequestCancelled, ServiceDown}, "- - - -"},
        {{AccessForbidden, AccessUnauthorized}, "- auth auth auth"},
        {{ApiVersionMismatch, ApiVersionClientAhead}, "- updateAll updateAll update"},
        {{ApiVersionServerAhead}, "- forceUpdate forceUpdate stop"},
        {{InternalError, NotFound, OutOfSync, ServiceInternalError, Unimplemented, WrongPacketId}, "- close stop stop"},
        {{ServiceUnavailable}, "- unreachable stop+await stop+await"},
        {{SessionNotValid}, "- close close close"},
        {{Timeout, TooManyRequests}, "- close - -"},
        {{UntrustedCertificate}, "- certificate certificate certificate"},
    };
    for (const auto& [codes, expected] : table) {
        for (const StatusCode code : codes) {
            std::vector<std::string> reactions;
            for (const ErrorPolicy policy : EnumValues<ErrorPolicy>())
                reactions.push_back(ReactionOf(policy, code));
            EXPECT_EQ(Join(reactions, " "), expected) << EnumName(code);
        }
    }
}

TEST(ErrorPolicyTest, TheFifthErrorPutsAServiceDownAndNewSettingsKeepTheCount) {
    QsDummyService service;
    EXPECT_FALSE(service.Init("1.0", {}, {}, ""));
    ASSERT_TRUE(service.Init("1.0", {}, SettingsWith(ErrorPolicy::OptionalService), ""));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(service.CanExecuteRequests());
        service.ApplyErrorPolicy(StatusCode::InternalError);
    }
    EXPECT_FALSE(service.CanExecuteRequests());
    EXPECT_TRUE(service.InitWithNewSettings(SettingsWith(ErrorPolicy::OptionalService)).Result());
    EXPECT_TRUE(service.Start());
    service.Stop(false, false, false, false);
    EXPECT_TRUE(service.IsDown());
}

TEST(DummyServiceTest, ARequestToADownServiceIsRefusedBeforeTheCallReturns) {
    struct Done : QsDummyService::Callback {
        void OnDone(const RequestHandle& handle, const pb::Empty&, const pb::Empty* response,
                    const ResponseStatus& status) override {
            heard = handle + (response ? " reply " : " none ") + EnumName(status.StatusCode);
        }
        std::string heard;
    };
    QsDummyService service;
    const auto done = std::make_shared<Done>();
    const RequestHandle handle = service.SendRequest({}, done);
    EXPECT_FALSE(handle.empty());
    EXPECT_EQ(done->heard, handle + " none ServiceDown");
}

class ServiceManagerTest : public testing::Test {
protected:
    struct Done : QsDummyService::Callback {
        void OnDone(const RequestHandle& handle, const pb::Empty&, const pb::Empty*, const ResponseStatus&) override {
            handles.push_back(handle);
        }
        std::vector<RequestHandle> handles;
    };

    ~ServiceManagerTest() override {
        ServiceManager::DestroyInstance();
        device::CacheManager::ResetInstance();
    }

    void Ship(const std::string& document) {
        WriteFileAtomically(world.folder / "resources/com.velmora.quastel.networkmanager/Dev.json", document);
    }

    template <class T>
    T Await(const Task<T>& task) {
        world.RunUntil([&] { return task.IsCompleted(); });
        return task.Result();
    }

    test::TestEngine world;
    test::LogCapture log;
    ResourceOverlay resources{world.folder / "resources"};
    Environment environment{"Dev", Environment::EType::Dev, "127.0.0.1", 0, "Configs/Dev.json"};
    ServiceManager& manager = ServiceManager::GetInstance();
};

TEST_F(ServiceManagerTest, EachPassStartsOneRequestAndSurvivesAFailingService) {
    struct Broken : QsDummyService {
        void DispatchRequest() override { throw InvalidOperationException("broken service"); }
    };
    Ship(R"({"global": {"dispatchFrequency": 2000}, "services": {
        "BROKEN": {"enabled": true, "settings": {"protocols": {"0": {}}}},
        "OFF": {"settings": {"protocols": {"rest": {}}}},
        "DUMMY": {"enabled": true, "settings": {"activeProtocol": "rest", "protocols": {"Rest": {}}}}}})");
    manager.RegisterService<Broken>("BROKEN");
    manager.RegisterService<QsDummyService>("OFF");
    manager.RegisterService<QsDummyService>("DUMMY");
    manager.Init("1.0", environment, NetworkSettingsLocator::Create(), nullptr);
    EXPECT_FALSE(manager.GetService("OFF"));

    const auto dummy = manager.GetService<QsDummyService>("DUMMY");
    const auto done = std::make_shared<Done>();
    const RequestHandle first = dummy->SendRequest({}, done), cancelled = dummy->SendRequest({}, done),
                        last = dummy->SendRequest({}, done);
    dummy->CancelRequest(cancelled);
    manager.StartAllServices();
    manager.Start();
    world.Run(1.9);
    EXPECT_THAT(done->handles, ElementsAre(first));
    world.Run(0.2);
    EXPECT_THAT(done->handles, ElementsAre(first, last));
    EXPECT_TRUE(log.Has("broken service"));

    // A later document moves a waiting service only when it differs.
    EnvironmentSettings later{.Services = {{"DUMMY", {SettingsWith(ErrorPolicy::OptionalService), true}}}};
    for (const bool differs : {true, false}) {
        manager.AwaitUpdate(dummy);
        Await(manager.OnLocateServices_Update(later));
        EXPECT_EQ(dummy->IsRunning(), differs);
    }
}

TEST_F(ServiceManagerTest, TheServerTimeCheckComparesAgainstTheTolerance) {
    const test::HttpPeer peer([](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/ahead")
            response.set_header("Server-Time", std::to_string(DateTime::UtcNow().ToUnixSeconds() + 1000));
    });
    std::vector<std::string> raised;
    manager.TimeSync.AddUnowned([&](ServiceManager::TimeSyncStatus status, std::int64_t seconds) {
        raised.push_back(Format("{0} {1}", status, seconds));
    });
    for (const auto& [path, tolerance] : {std::pair{"/ahead", 900}, {"/ahead", 1000}, {"/silent", 900}}) {
        manager.ServerTimeUrl = peer.Url() + path;
        manager.TimeSyncTolerance = tolerance;
        Await(manager.ServerTimeAsync());
    }
    EXPECT_THAT(raised, ElementsAre("OUT_OF_SYNC 1000", "OK 1000", "UNKNOWN 0"));
}

TEST_F(ServiceManagerTest, AFetchedDocumentIsUsedOnlyWhileCachingIsOn) {
    std::atomic<int> requests = 0;
    const test::HttpPeer peer([&](const httplib::Request&, httplib::Response& response) {
        if (++requests < 3) response.status = 404;
        response.set_content(R"({"Environment": "remote"})", "application/json");
    });
    environment.ServiceLocatorPort = peer.Port();
    Ship(R"({"Environment": "shipped"})");
    const auto locate = [&](bool useCache) {
        return Await(Await(NetworkSettingsLocator::CreateAsync(useCache))->LocateServicesAsync(environment))
            ->Environment;
    };
    EXPECT_EQ(locate(true), "shipped");
    const auto cache = Await(ServiceLocatorCacheDriver::CreateAsync({.IsEnabled = true}));
    EXPECT_EQ(Await(cache->GetFromServiceLocatorAsync(environment))->Environment, "remote");
    EXPECT_EQ(locate(true), "remote");
    EXPECT_EQ(locate(false), "shipped");
    EXPECT_EQ(locate(true), "shipped");
}

TEST_F(ServiceManagerTest, OnlyTheFirstLookForSettingsWaitsForAServerThatIsStarting) {
    Ship(R"({"services": {"GAME": {"settings": {"protocols": {"Rpc": {"url": "far.example", "port": 443}}}}}})");
    const auto locate = [&] { return NetworkSettingsLocator::Create()->LocateServicesAsync(environment); };
    const auto port = [&] { return Await(locate())->Services.begin().value().Settings.Protocols.begin()->second.Port; };
    int waits = 0;
    NetworkSettingsLocator::AwaitServerAddress([&] {
        ++waits;
        NetworkSettingsLocator::OverrideServerAddress(ServerAddress{"127.0.0.1", 7001});
    });
    EXPECT_EQ(port(), 7001);
    EXPECT_EQ(port(), 7001);
    EXPECT_EQ(waits, 1);

    NetworkSettingsLocator::AwaitServerAddress([] { throw IoException("The server cannot listen."); });
    const auto failed = locate();
    world.RunUntil([&] { return failed.IsCompleted(); });
    EXPECT_EQ(MessageOf(failed.Failure()), "The server cannot listen.");
    NetworkSettingsLocator::OverrideServerAddress(std::nullopt);
    EXPECT_EQ(port(), 443);
}

TEST(SettingsTest, DocumentsAreCheckedAndTheirTextHidesTheKey) {
    EXPECT_FALSE(EnvironmentSettings::Parse("null"));
    for (const char* bad : {"{", "[]", R"({"Global": {"DispatchFrequency": "soon"}})",
                            R"({"Services": {"A": {"Settings": {"ActiveProtocol": "Pigeon"}}}})"}) {
        EXPECT_THROW(EnvironmentSettings::Parse(bad), FormatException) << bad;
    }
    const auto mock =
        ServiceLocatorMock().LocateServicesAsync(Environment("Qa", Environment::EType::Qc, "", 0, "")).Result();
    EXPECT_EQ(mock->Global.ServerEncryptionKey, "quorvelix");
    EXPECT_EQ(mock->Global.ServerCertificate, "") << "the default roots must apply";
    EXPECT_THAT(mock->ToString(), testing::AllOf(testing::HasSubstr("Rpc auth.qa.kinfolds.example:443"),
                                                 testing::Not(testing::HasSubstr("quorvelix"))));
}

TEST(SettingsTest, AProductionSelectionKeepsNoOtherEnvironment) {
    const std::vector<Environment> all = {{"Dev", Environment::EType::Dev, "", 0, ""},
                                          {"Live", Environment::EType::Production, "", 0, ""}};
    EXPECT_EQ(PlayerNetworkManagerProperty::CreateInstanceWithParams("", all, "Dev", "")->Environments.size(), 2u);
    const auto live = PlayerNetworkManagerProperty::CreateInstanceWithParams("", all, "Live", "");
    live->SelectEnvironmentById("Dev");
    EXPECT_EQ(live->SelectedEnvironment()->Id, "Live");
}

// A server that gives a 250-byte file in parts of at most 100, unless the path asks it to misbehave.
TEST(CustomizerServiceTest, AnEventIsPostedOnceWithItsIdEscaped) {
    test::TestEngine world;
    test::LogCapture log;
    std::vector<std::string> posts;
    const test::HttpPeer peer([&](const httplib::Request& request, httplib::Response& response) {
        posts.push_back(request.path + " " + request.body);
        response.status = 503;
    });
    ServiceSettings settings = SettingsWith(ErrorPolicy::OptionalService);
    settings.Protocols[NetworkProtocol::Rest] = {"127.0.0.1", peer.Port()};
    const auto service = std::make_shared<QsCustomizerService>();
    service->Init("1.0", {}, settings, "");

    service->SendInstallationEvent("a\"b");
    world.Run(3);
    EXPECT_TRUE(log.Has("SendInstallationEvent ERROR: ServiceUnavailable"));
    EXPECT_THAT(posts,
                ElementsAre("/event/installation "
                            R"({ "uid": "a\"b", "clientBuild": "ANDROID", "referer": "organic-installation" })"));
}

class RestServiceTest : public testing::Test {
protected:
    struct Receiver : QsRestService::Callback {
        void OnSendRequest(const RequestHandle&, const qs::RestRequest&, const qs::RestResponse* response,
                           const ResponseStatus& status) override {
            outcome = Format("{0} {1} {2}", status.StatusCode, response->status(), response->content());
        }
        void OnDownloadFile(const RequestHandle&, const qs::FileRequest&, const std::string* text,
                            const std::string* bytes, const ResponseStatus&) override {
            outcome = text ? "text " + *text : "bytes " + *bytes;
        }
        void OnDownloadFileToDisk(const RequestHandle&, const qs::FileSaveRequest&, const qs::RestResponse*,
                                  const ResponseStatus& status) override {
            outcome = ToText(status.StatusCode);
        }
        std::string outcome;
    };

    RestServiceTest() {
        for (int i = 0; i < 250; ++i)
            content += static_cast<char>(i);
        service->Init("1.0", {}, SettingsWith(ErrorPolicy::OptionalService), "");
        service->Start();
    }

    void Answer(const httplib::Request& request, httplib::Response& response) {
        const int from = request.ranges.empty() ? 0 : static_cast<int>(request.ranges[0].first);
        // The library would otherwise cut the range out of the body once more.
        const_cast<httplib::Request&>(request).ranges.clear();
        starts.push_back(from);
        if (request.path == "/echo")
            return response.set_content(request.body + "!",
                                        request.has_param("type") ? request.get_param_value("type") : "text/plain");
        if (request.path == "/missing") {
            response.status = 404;
            return;
        }
        const std::string part = request.path == "/stuck" && from > 0 ? "" : content.substr(from, 100);
        response.status = from < 250 ? 206 : 416;
        if (request.path != "/unranged")
            response.set_header("Content-Range",
                                from < 250 ? Format("bytes {0}-{1}/250", from, from + Count(part) - 1) : "bytes */250");
        if (request.path != "/cut" || from > 0) return response.set_content(part, "image/png");
        response.set_content_provider(part.size(), "image/png", [part](size_t, size_t, httplib::DataSink& sink) {
            return !sink.write(part.data(), 30);
        });
    }

    template <class Record>
    Record To(const std::string& endpoint) {
        Record record;
        record.set_host("http://127.0.0.1");
        record.set_port(peer.Port());
        record.set_endpoint(endpoint);
        return record;
    }

    std::string Outcome() {
        service->DispatchRequest();
        world.RunUntil([&] { return !receiver->outcome.empty(); });
        return std::exchange(receiver->outcome, "");
    }

    RequestHandle Download(const std::string& endpoint) {
        starts.clear();
        qs::FileSaveRequest request;
        *request.mutable_filerequest() = To<qs::FileRequest>(endpoint);
        request.mutable_saveparams()->set_filepath("packs/a.bin");
        return service->DownloadFileToDisk(request, receiver);
    }

    test::TestEngine world;
    Path target = world.folder / "data/packs/a.bin";
    std::string content;
    std::vector<int> starts;
    test::HttpPeer peer{std::bind_front(&RestServiceTest::Answer, this)};
    std::shared_ptr<QsRestService> service = std::make_shared<QsRestService>();
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(RestServiceTest, ADownloadResumesAndOnlyAWholeFileIsKept) {
    const struct {
        std::string endpoint;
        int alreadyThere;
        std::vector<int> starts;
        std::string outcome;
    } cases[] = {
        {"/file", 0, {0, 100, 200}, "Ok"},
        {"/file", 120, {120, 220}, "Ok"},
        {"/file", 250, {250}, "Ok"},
        {"/cut", 0, {0, 30, 130, 230}, "Ok"},
        {"/stuck", 0, {0, 100, 100, 100}, "InternalError"},
        {"/unranged", 10, {10}, "InternalError"},
        {"/missing", 10, {10, 10, 10}, "NotFound"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.endpoint);
        WriteFileAtomically(target, content.substr(0, expected.alreadyThere));
        Download(expected.endpoint);
        EXPECT_EQ(Outcome(), expected.outcome);
        EXPECT_EQ(starts, expected.starts);
        EXPECT_EQ(TryReadFile(target), expected.outcome == "Ok" ? std::optional(content) : std::nullopt);
    }
}

TEST_F(RestServiceTest, ACancelledDownloadTellsNobodyAndLeavesNothing) {
    const RequestHandle handle = Download("/stuck");
    service->DispatchRequest();
    world.Run(1);
    ASSERT_TRUE(std::filesystem::exists(target));
    service->CancelRequest(handle);
    world.Run(20);
    EXPECT_EQ(receiver->outcome, "");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(RestServiceTest, SendsAndDownloadsToMemoryReportTheReply) {
    auto post = To<qs::RestRequest>("/echo");
    post.set_method(qs::POST);
    post.set_body("hi");
    service->SendRequest(post, receiver, true);
    EXPECT_EQ(Outcome(), "Ok OK hi!");
    EXPECT_NEAR(world.clock.Realtime(), 5, 0.2);

    (*post.mutable_headers())["X-Note"] = "a\r\nX-Smuggled: b";
    service->SendRequest(post, receiver);
    EXPECT_EQ(Outcome(), "InternalError  ");

    service->SendRequest(To<qs::RestRequest>("/missing"), receiver);
    EXPECT_EQ(Outcome(), "NotFound Not Found ");
    EXPECT_EQ(service->ErrorCount(), 1);

    for (const auto& [type, expected] :
         {std::pair{"application/json; charset=utf-8", "text !"}, {"image/png", "bytes !"}}) {
        auto file = To<qs::FileRequest>("/echo");
        (*file.mutable_urlparams())["type"] = type;
        service->DownloadFile(file, receiver);
        EXPECT_EQ(Outcome(), expected);
    }
}

}  // namespace
}  // namespace kinfolds::network
