// The push client over a scriptable push service, and the application's
// listener through it: the dialogs, the friendship answer to the local
// server and the realtime join of an accepted invitation.
#include <gtest/gtest.h>

#include "link/codes/SocketCodes.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/popups/YesNoPopUp.h"
#include "social/SocialFixture.h"
#include "social/SocialHooks.h"
#include "social/common/ListRequest.h"
#include "social/notification/PushNotificationClientTavrel.h"
#include "social/notification/PushNotificationListener.h"
#include "support/FakePushService.h"
#include "support/LocalHttpServer.h"

namespace okey::test {
namespace {

using nlohmann::json;

// One object stands in for all three listeners and writes to one list, so a test sees the order of
// calls across the interfaces as well as their number. A friendship notice, for example, must read
// "event" and then "friendship" with the id.
struct Recorder : IPushNotificationListener, IFriendNotificationListener, ITournamentNotificationListener {
    std::vector<std::string> calls;
    void onTokenRegistered(const std::string& id) override { calls.push_back("token " + id); }
    void onTokenRegistrationFailed(int32_t, const std::string&) override { calls.push_back("failed"); }
    void onAlertDismissed(const PushMessage&) override { calls.push_back("dismissed"); }
    void onRequestReceived(const PushMessage&) override { calls.push_back("request"); }
    void onAlertReceived(const PushMessage&) override { calls.push_back("alert"); }
    void onEventReceived(const PushMessage&) override { calls.push_back("event"); }
    // The id is optional and is read here without a check. That holds because the client drops a
    // friendship notice with no usable id before it calls a listener.
    void onFriendshipInvitation(const PushMessage& m) override { calls.push_back("friendship " + *m.invitingPlayerId); }
    // Room and seat are likewise present whenever this is called. The seat arrives as a number, so
    // a payload with "3" as text is still logged as 3.
    void onGameInvitation(const PushMessage& m) override {
        calls.push_back("game " + *m.roomId + " " + std::to_string(*m.slotId));
    }
    void onFriendMessage(const PushMessage&) override { calls.push_back("message"); }
    void onPrepareTournament(const PushMessage&) override { calls.push_back("prepare"); }
    void onStartTournament(const PushMessage&) override { calls.push_back("start"); }
    void onEndTournament(const PushMessage&) override { calls.push_back("end"); }
    void onEliminatedTournament(const PushMessage&) override { calls.push_back("eliminated"); }
};

class PushTest : public SocialFixture {
protected:
    // The fake service is installed first, then the recorder takes all three roles. Initialization
    // is left to the tests, because some of them must change the service or the stored user before
    // the client starts.
    PushTest() {
        plat::PushService::setInstance(&push);
        client.setPushNotificationListener(&recorder);
        client.setFriendNotificationListener(&recorder);
        client.setTournamentNotificationListener(&recorder);
    }
    // The body of a destructor runs before the members are destroyed, so the global pointer is
    // cleared while the fake service still exists.
    ~PushTest() override { plat::PushService::setInstance(nullptr); }

    FakePushService push;
    Recorder recorder;
    // Declared last, so it is destroyed first, while the recorder and the service it was given are
    // still alive.
    PushNotificationClientTavrel client;
};

TEST_F(PushTest, RoutesCheckedNoticesAndDropsTheRest) {
    client.initialize("app");
    // A row holds the raw payload and the full list of calls it must cause. An empty list means
    // the notice is dropped. In the third row, type "1" and event "12" are accepted as text, room
    // 4711 becomes the text "4711" and seat "3" becomes 3.
    struct Case {
        const char* data;
        std::vector<std::string> calls;
    } cases[] = {
        {R"({"type": 1, "event": 11, "invitingPlayerId": "p100000000000000000000a3"})",
         {"event", "friendship p100000000000000000000a3"}},
        {R"({"type": 1, "event": 12, "roomId": "room_7", "slotId": 2})", {"event", "game room_7 2"}},
        {R"({"type": "1", "event": "12", "roomId": 4711, "slotId": "3"})", {"event", "game 4711 3"}},
        {R"({"type": 1, "event": 13})", {"event", "message"}},
        {R"({"type": 2})", {"request"}},
        {R"({"type": 3, "tournamentId": "t1"})", {"alert"}},
        // Unknown codes, and tournament codes, reach nobody.
        {R"({"type": 4})", {}},
        {R"({"type": 1, "event": 101})", {}},
        {R"({"type": 1, "event": 99})", {}},
        // Payloads that do not check out are dropped whole.
        {R"({"type": 1, "event": 11})", {}},
        {R"({"type": 1, "event": 11, "invitingPlayerId": "../../api/users/inapp"})", {}},
        {R"({"type": 1, "event": 11, "invitingPlayerId": "a b"})", {}},
        {R"({"type": 1, "event": 11, "invitingPlayerId": ""})", {}},
        {R"({"type": 1, "event": 12, "roomId": "r1", "slotId": 4})", {}},
        {R"({"type": 1, "event": 12, "roomId": "r1", "slotId": -1})", {}},
        {R"({"type": 1, "event": 12, "roomId": "r1"})", {}},
        {R"({"type": 1, "event": 12, "roomId": "r/1", "slotId": 0})", {}},
        {R"({"type": 1, "event": 12, "roomId": {"$gt": ""}, "slotId": 0})", {}},
        {R"(["type", 1])", {}},
        {R"(not json)", {}},
        {R"({})", {}},
    };
    // The whole list is compared, so an extra call fails a row just as a missing one does. Seats 2
    // and 3 pass while 4 and -1 are dropped, and a slash or a space in an id is enough to lose the
    // notice, including its general "event" call.
    for (const auto& c : cases) {
        // Each row starts from an empty list, or the calls of the previous row would be counted
        // again.
        recorder.calls.clear();
        push.deliverRaw("m", c.data);
        EXPECT_EQ(recorder.calls, c.calls) << c.data;
    }
}

TEST_F(PushTest, StartsOnceWithConsentFromTheNotificationSetting) {
    // A platform without push support must not be started. This refused attempt must not count as
    // the one start either, since a later call is expected to succeed.
    push.supported = false;
    client.initialize("app");
    EXPECT_TRUE(push.startedWith.empty());
    push.supported = true;
    // Supported but not available is a separate case with the same result: nothing is started and
    // a later attempt stays possible.
    push.available = false;
    client.initialize("app");
    EXPECT_TRUE(push.startedWith.empty());

    push.available = true;
    // The setting is stored before initialization because the client takes the first consent from
    // it. With false here, the service starts but holds no consent.
    store().setObject("user", json{{"_id", "u1"}, {"general_settings", {{"notification", false}}}});
    client.initialize("app");
    client.initialize("app");  // a second sign-in
    // Four calls to initialize were made in this test, two refused and two allowed, and they leave
    // a single start.
    ASSERT_EQ(push.startedWith, std::vector<std::string>{"app"});
    ASSERT_EQ(push.options.size(), 1u);
    EXPECT_TRUE(push.options[0].autoRegister);
    // In-app alerts by the service are off; a notice is handed to the listeners instead.
    EXPECT_FALSE(push.options[0].inAppAlerts);
    EXPECT_TRUE(push.requiresConsent);
    EXPECT_FALSE(push.consentGiven());

    // Consent follows the stored setting in both directions after the start, without another
    // initialize.
    store().setProperty("user", "general_settings.notification", true);
    EXPECT_TRUE(push.consentGiven());
    store().setProperty("user", "general_settings.notification", false);
    EXPECT_FALSE(push.consentGiven());

    // One start: one listener per notice.
    push.deliver("m", json{{"type", 2}});
    // A second listener registered by the repeated initialize would log "request" twice here.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"request"});
}

TEST_F(PushTest, TheServiceUserIdIsHandedOnOnlyWhenUsable) {
    client.initialize("app");
    push.registerIds("9f2c-aa_01", "raw-device-token");
    // The second id contains spaces and a line break, so it is not handed on and no failure is
    // reported for it. The device token of the first call does not appear in what the listener
    // receives.
    push.registerIds("bad id\r\nX-Injected: 1", "t");
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"token 9f2c-aa_01"});
}

TEST_F(PushTest, TheSignInEntryPointStartsOnceWithTheApplicationsListener) {
    // The fixture's own client is never initialized in this test, so the recorder stays silent.
    // What reacts is the client behind this entry point, with the application's listener attached.
    startPushNotifications("app");
    startPushNotifications("app");  // every sign-in calls it
    EXPECT_EQ(push.startedWith, std::vector<std::string>{"app"});
    // The application's listener now hears the notices: a friendship request is its dialog.
    push.deliver("Zeynep arkadaşın olmak istiyor", json{{"type", 1}, {"event", 11}, {"invitingPlayerId", "p3"}});
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(countPopUps<YesNoPopUp>(), 1);
    // After the stop the same notice opens nothing. The count stays at 1, not 0, because the first
    // dialog is still open.
    stopPushNotifications();
    push.deliver("m", json{{"type", 1}, {"event", 11}, {"invitingPlayerId", "p3"}});
    EXPECT_EQ(countPopUps<YesNoPopUp>(), 1);
}

// The application's listener, with its realtime sends recorded.
class ListenerTest : public PushTest {
protected:
    // The base class has already set the recorder everywhere; here the application's listener
    // replaces it for push and friend notices, while tournament notices stay with the recorder.
    // The client is initialized last, once the listeners are in place.
    ListenerTest() {
        PushNotificationListener::Hooks hooks;
        hooks.send = [this](int32_t code, const json& payload, ResponseSubscription sub) {
            sent.push_back({code, payload});
            // The subscription is kept instead of being answered, so a test decides when and how
            // the reply arrives by calling its callback. The empty handle returned below stands
            // for no live request.
            waits.push_back(std::move(sub));
            return ResponseHandle();
        };
        // The flag is read at each call, so a test can change it after the listener has been
        // built.
        hooks.isPlaying = [this] { return playing; };
        listener = std::make_unique<PushNotificationListener>(hooks);
        client.setPushNotificationListener(listener.get());
        client.setFriendNotificationListener(listener.get());
        client.initialize("app");
    }

    std::vector<std::pair<int32_t, json>> sent;
    std::vector<ResponseSubscription> waits;
    bool playing = false;
    std::unique_ptr<PushNotificationListener> listener;
};

TEST_F(ListenerTest, FriendshipRequestAcceptedThroughTheServer) {
    if (!signIn()) GTEST_SKIP() << "no local game server";
    const std::string asking = "p100000000000000000000a3";
    push.deliver("Zeynep Demir arkadaşlık isteği gönderdi", json{{"type", 1}, {"event", 11}, {"invitingPlayerId", asking}});
    auto* dialog = lastPopUp<YesNoPopUp>();
    // Without this check a missing dialog would crash the test at the next line instead of failing
    // it.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel->text(), "Arkadaşlık İsteği");
    EXPECT_EQ(dialog->messageLabel->text(), "Zeynep Demir arkadaşlık isteği gönderdi");
    EXPECT_EQ(dialog->yesButton->label(), "Kabul Et");
    EXPECT_EQ(dialog->noButton->label(), "Reddet");
    EXPECT_TRUE(dialog->closeButton->visible());
    dialog->yesButton->triggered.dispatch();
    // Runs what the button left for later before the test starts asking the server for the result.
    runtime.runDeferred();

    // The server made them friends: the request is gone and a friend is there.
    json friends;
    URLLoaderHandle h;
    ASSERT_TRUE(until([&] {
        // The answer may not have been processed yet at the first look, so the list is asked for
        // again until it contains the new friend. A new request starts only when none is pending,
        // which keeps one request in flight at a time.
        if (!h.pending() && friends.is_null())
            h = requestList(URLPool::FRIENDS_URL(), "friends", [&](const json& f) {
                bool found = false;
                // The default covers a row without an id, which would otherwise throw. Only a list
                // with the asking player in it is kept, and that ends the wait.
                for (const auto& r : f) found = found || r.value("_id", "") == asking;
                if (found) friends = f;
            });
        return !friends.is_null();
    }));
}

TEST_F(ListenerTest, FriendshipRefusedSendsFalseAndTheCloseButtonSendsNothing) {
    // This server answers every request with success, so the test looks only at what was asked
    // for, and it needs no game server.
    LocalHttpServer rest([](const RecordedRequest&) { return HttpReply::json(200, R"({"status": true, "data": {}})"); });
    URLPool::setServerBase(rest.origin() + "/");
    plat::HttpSettings settings;
    // The local server speaks plain HTTP, so its origin is listed in the settings. They are passed
    // when the client is created, which is why a new client is built and installed as the shared
    // one.
    settings.plainHttpOrigins = {rest.origin()};
    http = plat::HttpClient::create(runtime, settings);
    plat::HttpClient::setInstance(http.get());

    push.deliver("m", json{{"type", 1}, {"event", 11}, {"invitingPlayerId", "abc123"}});
    // The close button comes first. If it sent anything, there would be two requests at the end
    // and the count below would fail.
    lastPopUp<YesNoPopUp>()->closeButton->triggered.dispatch();
    push.deliver("m", json{{"type", 1}, {"event", 11}, {"invitingPlayerId", "abc123"}});
    lastPopUp<YesNoPopUp>()->noButton->triggered.dispatch();
    ASSERT_TRUE(until([&] { return rest.requests().size() >= 1; }));
    // The wait above ends at the first request. This extra time lets an unwanted second one arrive
    // before the exact count is checked.
    pumpFor(runtime, 100);
    ASSERT_EQ(rest.requests().size(), 1u);
    EXPECT_EQ(rest.requests()[0].path, "/api/users/friends/replyToInvitation/abc123/false");
}

TEST_F(ListenerTest, InvitationJoinsTheSeatAndARoomFullReplyShowsTheError) {
    push.deliver("Ayşe sizi masasına davet ediyor", json{{"type", 1}, {"event", 12}, {"roomId", 4711}, {"slotId", 2}});
    auto* dialog = lastPopUp<YesNoPopUp>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel->text(), "Masaya Davet");
    EXPECT_EQ(dialog->yesButton->label(), "Masaya Otur");
    EXPECT_EQ(dialog->noButton->label(), "Reddet");
    // Refusing a table invitation is silent: unlike a refused friendship, it is not reported
    // through the realtime link.
    dialog->noButton->triggered.dispatch();
    EXPECT_TRUE(sent.empty());

    push.deliver("m", json{{"type", 1}, {"event", 12}, {"roomId", 4711}, {"slotId", 2}});
    // The same notice is delivered again because the first dialog has been answered.
    lastPopUp<YesNoPopUp>()->yesButton->triggered.dispatch();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, SocketCodes::REQUEST::JOIN_ROOM);
    // Room and seat go out as text, "4711" and "2", although the notice carried numbers. The
    // comparison is strict about this: a JSON number would not equal the text.
    EXPECT_EQ(sent[0].second, (json{{"roomId", "4711"}, {"slotId", "2"}, {"auto", true}}));
    // The join waits for the room-full code, so calling the callback below plays the server's
    // refusal of the seat.
    ASSERT_EQ(waits[0].response, SocketCodes::RESULT::ROOM_FULL);
    waits[0].callback(json::object(), json::array());
    auto* error = lastPopUp<ConfirmPopUp>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->titleLabel->text(), "Hata");
    EXPECT_EQ(error->messageLabel->text(), "Oturmaya çalıştığınız masa dolmuş. Lütfen başka bir masaya oturun");
}

TEST_F(ListenerTest, AcceptingDuringAGameAsksFirst) {
    playing = true;
    push.deliver("m", json{{"type", 1}, {"event", 12}, {"roomId", "r9"}, {"slotId", 0}});
    // With a game running, accepting does not join. It opens a second question, and nothing may be
    // sent until that one is answered.
    lastPopUp<YesNoPopUp>()->yesButton->triggered.dispatch();
    EXPECT_TRUE(sent.empty());
    auto* ask = lastPopUp<YesNoPopUp>();
    ASSERT_NE(ask, nullptr);
    // Both questions are of the same dialog type, so the title is what proves that this is the new
    // one and not the invitation.
    EXPECT_EQ(ask->titleLabel->text(), "Masadan Ayrıl");
    // Staying at the table drops the invitation: nothing is sent then or later.
    ask->noButton->triggered.dispatch();
    EXPECT_TRUE(sent.empty());

    push.deliver("m", json{{"type", 1}, {"event", 12}, {"roomId", "r9"}, {"slotId", 0}});
    lastPopUp<YesNoPopUp>()->yesButton->triggered.dispatch();
    // The same expression now finds another dialog. The line above accepted the invitation, which
    // opened the question about leaving, and this one accepts that.
    lastPopUp<YesNoPopUp>()->yesButton->triggered.dispatch();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second["roomId"], "r9");
}

TEST_F(ListenerTest, OtherNoticesShowNothing) {
    // A request, an alert and a friend message all reach the application's listener, but none of
    // them has a dialog.
    for (const json& d : {json{{"type", 2}}, json{{"type", 3}}, json{{"type", 1}, {"event", 13}}})
        push.deliver("m", d);
    EXPECT_EQ(countPopUps<YesNoPopUp>(), 0);
    // The total is checked as well, so a pop-up of another type would also be noticed.
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
}

}  // namespace
}  // namespace okey::test
