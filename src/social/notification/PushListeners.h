/*
 * Declares the callbacks through which the push client reports device ids and checked notices. An
 * event notice goes first to onEventReceived and then to the friend method that matches its code,
 * so one notice can reach two interfaces.
 */
#pragma once
// The three listener interfaces of the push client; every notification
// argument is a checked PushMessage.

#include <cstdint>
#include <string>

#include "social/notification/PushMessage.h"

namespace okey {

class IPushNotificationListener {
public:
    virtual ~IPushNotificationListener() = default;
    virtual void onTokenRegistered(const std::string& id) = 0;
    virtual void onTokenRegistrationFailed(int32_t code, const std::string& message) = 0;
    virtual void onAlertDismissed(const PushMessage& notification) = 0;
    virtual void onRequestReceived(const PushMessage& notification) = 0;
    virtual void onAlertReceived(const PushMessage& notification) = 0;
    virtual void onEventReceived(const PushMessage& notification) = 0;
};

// For messages accepted by PushMessage::read, a friendship invitation has its invitingPlayerId,
// and a game invitation its roomId and slotId.
class IFriendNotificationListener {
public:
    virtual ~IFriendNotificationListener() = default;
    virtual void onFriendshipInvitation(const PushMessage& notification) = 0;
    virtual void onGameInvitation(const PushMessage& notification) = 0;
    virtual void onFriendMessage(const PushMessage& notification) = 0;
};

// tournamentId is optional in a PushMessage, so an implementer has to cope with its absence.
class ITournamentNotificationListener {
public:
    virtual ~ITournamentNotificationListener() = default;
    virtual void onPrepareTournament(const PushMessage& notification) = 0;
    virtual void onStartTournament(const PushMessage& notification) = 0;
    virtual void onEndTournament(const PushMessage& notification) = 0;
    virtual void onEliminatedTournament(const PushMessage& notification) = 0;
};

}  // namespace okey
