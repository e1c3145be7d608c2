/*
 * Keeps the phone's side of the watch session through one shared service. It activates the
 * session, logs once whether a watch is paired, and hands what the watch sends to a strategy on
 * the main queue. It sends dictionaries, files and whole-database copies only when the watch may
 * be reached. Dictionaries sent while the session is not activated, or while earlier ones still
 * wait, queue in two lists that drainPendingLists empties in order. The database's due flag lives
 * in standard defaults and is cleared only when the copy made since it became due arrives; commits
 * leave an owed mark that keepWhatCommitsOweTheWatch turns into a due database.
 */
#include "core/KVConnectivityService.h"

#include <random>

#include "core/CommittedDatabaseCopy.h"
#include "core/DatabaseFileCheck.h"
#include "core/KVConnectivityServiceStrategyDictionary.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/WatchSession.h"

namespace fs = std::filesystem;

namespace {

// Each private copy folder holds its single file under this name, whatever file was copied.
constexpr const char* kDatabaseFileName = "database.sql";

std::string yesOrNo(bool value) {
    return value ? "YES" : "NO";
}

// Gives 16 lowercase hex digits of one 64-bit draw, low four bits first: a value ending in 0x1f
// gives a name starting "f1". The mutex serialises use of the shared generator across threads.
std::string uniqueFolderName() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    const std::string digits = "0123456789abcdef";
    std::string name;
    // Sixteen shifts of four bits use all 64 bits, so two names match only when two draws do.
    for (std::uint64_t value = generator(); name.size() < 16; value >>= 4) {
        name += digits[value & 0xf];
    }
    return name;
}

void postOnMainQueue(const std::string& name) {
    // The name is captured by value because the caller's string may be gone when the main queue
    // runs the block.
    platform::DispatchQueue::main([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

template <typename PendingList>
std::vector<platform::Dictionary> dictionariesOf(const PendingList& list) {
    std::vector<platform::Dictionary> dictionaries;
    for (const auto& pending : list) {
        dictionaries.push_back(pending.dictionary);
    }
    return dictionaries;
}

}  // namespace

const std::vector<std::string>& KVConnectivityService::mirroredTables() {
    static const std::vector<std::string> tables = {"EXERCISE", "WORKOUT", "LOG", "TRACKER"};
    return tables;
}

KVConnectivityService& KVConnectivityService::defaultService() {
    // Made once, on first use, and kept until exit; its constructor makes it the session's
    // delegate.
    static KVConnectivityService service;
    return service;
}

KVConnectivityService::KVConnectivityService() {
    std::error_code ignored;
    // Clears the copy folders left by an earlier run; a failure is ignored.
    fs::remove_all(transfersFolder(), ignored);
    platform::WatchSession::defaultSession().setDelegate(this);
}

platform::WatchSession* KVConnectivityService::session() const {
    // Gives nullptr where watch sessions are not supported; every sender checks for it first.
    return platform::WatchSession::isSupported() ? &platform::WatchSession::defaultSession() : nullptr;
}

fs::path KVConnectivityService::transfersFolder() {
    return platform::FileLocations::caches() / "WatchTransfers";
}

void KVConnectivityService::activate() {
    auto* watchSession = session();
    if (!watchSession) {
        return;
    }
    watchSession->activate();
    reportWatchOnce(*watchSession);
}

void KVConnectivityService::reportWatchOnce(platform::WatchSession& watchSession) {
    // The flag in group defaults makes the two events go once; later activations return here.
    if (KVDefaults::group().boolForKey(kWatchCheck)) {
        return;
    }
    platform::Analytics::logEvent("Apple Watch", {{"paired", yesOrNo(watchSession.isPaired())}});
    platform::Analytics::logEvent("Apple Watch",
                                  {{"app installed", yesOrNo(watchSession.isWatchAppInstalled())}});
    KVDefaults::group().setBool(kWatchCheck, true);
    KVDefaults::group().synchronize();
}

void KVConnectivityService::sessionActivationDidCompleteWithStateError(
    platform::WatchSession&, platform::WatchSessionActivationState activationState,
    const std::optional<platform::WatchSessionError>&) {
    // Only a completed activation drains; other states leave the lists for a later activation.
    if (activationState == platform::WatchSessionActivationState::Activated) {
        drainPendingLists();
    }
}

void KVConnectivityService::sessionDidBecomeInactive(platform::WatchSession&) {
    // Activates again and tells the screens, both on the main queue.
    platform::DispatchQueue::main([this] {
        activate();
        platform::NotificationCenter::defaultCenter().post(kSessionWatchStateDidChangeNotification);
    });
}

void KVConnectivityService::sessionDidDeactivate(platform::WatchSession&) {
    platform::DispatchQueue::main([this] {
        activate();
        platform::NotificationCenter::defaultCenter().post(kSessionWatchStateDidChangeNotification);
    });
}

void KVConnectivityService::sessionWatchStateDidChange(platform::WatchSession&) {
    postOnMainQueue(kSessionWatchStateDidChangeNotification);
}

void KVConnectivityService::sessionDidReceiveMessage(platform::WatchSession&,
                                                     const platform::Dictionary& message) {
    // Every received dictionary is handled on the main queue, one after another in arrival order.
    platform::DispatchQueue::main([this, message] { receive(message); });
}

void KVConnectivityService::sessionDidReceiveApplicationContext(
    platform::WatchSession&, const platform::Dictionary& applicationContext) {
    platform::DispatchQueue::main([this, applicationContext] { receive(applicationContext); });
}

void KVConnectivityService::sessionDidReceiveUserInfo(platform::WatchSession&,
                                                      const platform::Dictionary& userInfo) {
    platform::DispatchQueue::main([this, userInfo] { receive(userInfo); });
}

// Every private copy is removed once its transfer has ended, delivered, failed or cancelled.
void KVConnectivityService::sessionDidFinishFileTransferError(
    platform::WatchSession&, const std::shared_ptr<platform::WatchSessionFileTransfer>& fileTransfer,
    const std::optional<platform::WatchSessionError>& error) {
    const fs::path copyFolder = fileTransfer->file().parent_path();
    // Only folders made by sendPrivateCopy, one level under transfersFolder, are removed; a file
    // sent from anywhere else stays.
    if (copyFolder.parent_path() == transfersFolder()) {
        std::error_code ignored;
        fs::remove_all(copyFolder, ignored);
    }
    // A failed transfer leaves the due flag as it was, so the database stays due.
    if (!error) {
        noteDelivered(fileTransfer);
    }
}

// Only the copy made since the database last became due settles it.
void KVConnectivityService::noteDelivered(
    const std::shared_ptr<platform::WatchSessionFileTransfer>& fileTransfer) {
    std::lock_guard lock(databaseMutex_);
    // A transfer begun before markDatabaseDue reset the pointer no longer matches, so its arrival
    // clears nothing.
    if (!databaseTransfer_ || fileTransfer != databaseTransfer_) {
        return;
    }
    databaseTransfer_.reset();
    KVDefaults::standard().removeObjectForKey(kDatabaseDueKey);
    KVDefaults::standard().synchronize();
}

void KVConnectivityService::receive(const platform::Dictionary& dictionary) {
    KVConnectivityServiceStrategyDictionary strategy;
    strategy.messageDictionary = dictionary;
    // The strategy lives only for this call, and the pointer is cleared before it goes out of
    // scope, so context keeps none afterwards.
    context.strategy = &strategy;
    context.handle();
    context.strategy = nullptr;
}

bool KVConnectivityService::mayReachWatch(platform::WatchSession* watchSession) const {
    // All three must hold; otherwise each sender drops its data without a word.
    return watchSession && watchSession->isPaired() && watchSession->isWatchAppInstalled();
}

void KVConnectivityService::sendMessage(const platform::Dictionary& message) {
    auto* watchSession = session();
    if (mayReachWatch(watchSession)) {
        activate();
        watchSession->sendMessage(message, nullptr, nullptr);
    }
}

void KVConnectivityService::sendApplicationContext(const platform::Dictionary& applicationContext) {
    auto* watchSession = session();
    if (mayReachWatch(watchSession)) {
        activate();
        watchSession->updateApplicationContext(applicationContext);
    }
}

void KVConnectivityService::sendUserInfo(const platform::Dictionary& userInfo) {
    auto* watchSession = session();
    if (mayReachWatch(watchSession)) {
        activate();
        watchSession->transferUserInfo(userInfo);
    }
}

std::shared_ptr<platform::WatchSessionFileTransfer> KVConnectivityService::sendFile(
    const fs::path& file, const std::optional<platform::Dictionary>& metadata) {
    // makeCopy must return true on success, so FileContents::copy's result is read as an error
    // that is empty when the copy worked.
    return sendPrivateCopy(
        metadata, [&file](const fs::path& copy) { return !platform::FileContents::copy(file, copy); });
}

std::shared_ptr<platform::WatchSessionFileTransfer> KVConnectivityService::sendPrivateCopy(
    const std::optional<platform::Dictionary>& metadata,
    const std::function<bool(const fs::path&)>& makeCopy) {
    auto* watchSession = session();
    if (!mayReachWatch(watchSession)) {
        return nullptr;
    }
    activate();
    // Each send gets its own folder, so copies in flight never share a path and each can be
    // removed alone.
    const fs::path copyFolder = transfersFolder() / uniqueFolderName();
    const fs::path copy = copyFolder / kDatabaseFileName;
    std::error_code error;
    fs::create_directories(copyFolder, error);
    // On any failure the folder goes with whatever was copied into it, and nullptr tells the
    // caller that nothing was sent.
    if (error || !makeCopy(copy)) {
        fs::remove_all(copyFolder, error);
        return nullptr;
    }
    return watchSession->transferFile(copy, metadata);
}

bool KVConnectivityService::isWatchAppInstalled() {
    auto* watchSession = session();
    return watchSession && watchSession->isWatchAppInstalled();
}

void KVConnectivityService::transferDatabaseIncludingUserDefaults() {
    const fs::path database = KVDatabase::databasePath();
    std::error_code error;
    if (!fs::exists(database, error)) {
        return;
    }
    // Marked due before the checks, so a held or unsound database still leaves the copy due for
    // sendDueDatabase.
    markDatabaseDue();
    // A damaged database never replaces the watch's copy, nor does one that could not be read just
    // now: the copy stays due until a sound one can go.
    if (isDatabaseHeld() || DatabaseFileCheck::judge(database) != DatabaseFileCheck::Verdict::Sound) {
        return;
    }
    KVDatabase::defaultDatabase().open();
    KVDatabase::defaultDatabase().rebuild();
    KVDatabase::defaultDatabase().close();
    if (auto* watchSession = session()) {
        // Database copies are sent without metadata, so this stops any earlier database copy still
        // on its way; files sent with metadata go on.
        for (const auto& transfer : watchSession->outstandingFileTransfers()) {
            if (!transfer->metadata()) {
                transfer->cancel();
            }
        }
    }
    {
        // Its end is told on another thread, which waits until the transfer is known here.
        std::lock_guard lock(databaseMutex_);
        // Gives nullptr when the watch cannot be reached or the copy fails; then no arrival can
        // clear the due flag.
        databaseTransfer_ = sendPrivateCopy(std::nullopt, [&database](const fs::path& copy) {
            return !CommittedDatabaseCopy::make(database, copy);
        });
    }
    // The defaults follow the database as user info, queued behind any dictionaries still pending.
    needExportUserDefaultsToWatchAsUserInfo();
}

void KVConnectivityService::needExportUserDefaultsToWatchAsApplicationContext() {
    sendMessageOrApplicationContext({{kMessageKey, kUserDefaultsKey},
                                     {kUserDefaultsKey, KVDefaults::group().dictionaryRepresentation()}});
}

void KVConnectivityService::needExportUserDefaultsToWatchAsUserInfo() {
    sendMessageOrUserInfo({{kMessageKey, kUserDefaultsKey},
                           {kUserDefaultsKey, KVDefaults::group().dictionaryRepresentation()}});
}

void KVConnectivityService::needExportQuery(const std::string& query,
                                            const std::optional<std::string>& andSendNotification) {
    // The message key names the kind of message; the notification name rides along only when one
    // is given.
    platform::Dictionary message = {{kMessageKey, kQueryKey}, {kQueryKey, query}};
    if (andSendNotification) {
        message[kNotificationKey] = *andSendNotification;
    }
    sendMessageOrUserInfo(message);
}

void KVConnectivityService::forceExportDatabase() {
    // No copy is made here; the watch is only asked to prepare.
    markDatabaseDue();
    askWatchToPrepareForDatabase();
}

// A copy made before this moment no longer settles what is due.
void KVConnectivityService::markDatabaseDue() {
    std::lock_guard lock(databaseMutex_);
    databaseTransfer_.reset();
    KVDefaults::standard().setBool(kDatabaseDueKey, true);
    // Written out at once, so the flag is stored before any later step.
    KVDefaults::standard().synchronize();
}

void KVConnectivityService::keepWhatCommitsOweTheWatch() {
    auto& standard = KVDefaults::standard();
    {
        std::lock_guard lock(databaseMutex_);
        // Commits whose statements may not have reached the watch are covered by a whole copy
        // instead, so the owed mark turns into a due database.
        if (standard.boolForKey(kStatementsOwedKey)) {
            databaseTransfer_.reset();
            standard.setBool(kDatabaseDueKey, true);
            standard.removeObjectForKey(kStatementsOwedKey);
            standard.synchronize();
        }
    }
    {
        std::lock_guard lock(owedMutex_);
        // Reset so that the first commit after this writes the mark again.
        statementsOwedMarked_ = false;
    }
    // The hook captures this, which lives on as the static service.
    SQLiteConnection::setBeforeCommit(
        [this](const fs::path& file) { markStatementsOwedBeforeCommitTo(file); });
}

// A mark that cannot be written leaves the commit to go on (the person's data comes first) and is
// tried again at the next one.
void KVConnectivityService::markStatementsOwedBeforeCommitTo(const fs::path& file) {
    std::lock_guard lock(owedMutex_);
    // Once the mark is written in this run, later commits skip the defaults write; commits to
    // other files are ignored.
    if (statementsOwedMarked_ || !KVDatabase::isDatabaseFile(file)) {
        return;
    }
    auto& standard = KVDefaults::standard();
    standard.setBool(kStatementsOwedKey, true);
    statementsOwedMarked_ = standard.synchronize();
}

void KVConnectivityService::forgetOwedStatementsWhenDelivered() {
    auto* watchSession = session();
    // Anything still on its way or still pending means statements may not have arrived, so the
    // mark stays. With no session the check is skipped and the mark is cleared.
    if (watchSession && (!watchSession->hasNothingOnItsWay() || !arrayOfMessageOrUserInfo().empty() ||
                         !arrayOfMessageOrApplicationContext().empty())) {
        return;
    }
    std::lock_guard lock(owedMutex_);
    auto& standard = KVDefaults::standard();
    if (!standard.boolForKey(kStatementsOwedKey)) {
        return;
    }
    standard.removeObjectForKey(kStatementsOwedKey);
    // statementsOwedMarked_ is reset only once the removal is written, so later commits mark
    // again.
    if (standard.synchronize()) {
        statementsOwedMarked_ = false;
    }
}

void KVConnectivityService::sendDueDatabase() {
    {
        std::lock_guard lock(databaseMutex_);
        const bool copyOnItsWay = databaseTransfer_ && databaseTransfer_->isTransferring();
        // Nothing is sent while a hold exists, while the last copy is still transferring, or when
        // nothing is due; otherwise the watch is asked to prepare once the lock is released.
        if (databaseHolds_ > 0 || copyOnItsWay || !KVDefaults::standard().boolForKey(kDatabaseDueKey)) {
            return;
        }
    }
    askWatchToPrepareForDatabase();
}

bool KVConnectivityService::isDatabaseHeld() const {
    std::lock_guard lock(databaseMutex_);
    return databaseHolds_ > 0;
}

void KVConnectivityService::askWatchToPrepareForDatabase() {
    sendMessageOrUserInfo({{kMessageKey, kWillPrepareForceExport}});
}

// Each hold counts up from its construction to its destruction. While any exists,
// transferDatabaseIncludingUserDefaults and sendDueDatabase send no copy.
KVConnectivityService::DatabaseHold::DatabaseHold() {
    auto& service = defaultService();
    std::lock_guard lock(service.databaseMutex_);
    ++service.databaseHolds_;
}

KVConnectivityService::DatabaseHold::~DatabaseHold() {
    auto& service = defaultService();
    std::lock_guard lock(service.databaseMutex_);
    --service.databaseHolds_;
}

void KVConnectivityService::sendMessageOrUserInfo(const platform::Dictionary& dictionary) {
    sendMessageOr(dictionary, Fallback::UserInfo);
}

void KVConnectivityService::sendMessageOrApplicationContext(const platform::Dictionary& dictionary) {
    sendMessageOr(dictionary, Fallback::ApplicationContext);
}

// While the session is not activated, and while pending dictionaries are still being sent,
// a new one joins the pending lists, so everything reaches the watch in the order handed over.
void KVConnectivityService::sendMessageOr(const platform::Dictionary& dictionary, Fallback fallback) {
    auto* watchSession = session();
    if (!mayReachWatch(watchSession)) {
        return;
    }
    activate();
    {
        std::lock_guard lock(pendingMutex_);
        auto& pending =
            fallback == Fallback::UserInfo ? arrayOfMessageOrUserInfo_ : arrayOfMessageOrApplicationContext_;
        // With two dictionaries pending, a third waits behind them even when the session is
        // activated, so the order holds.
        if (watchSession->activationState() != platform::WatchSessionActivationState::Activated ||
            draining_ || !pending.empty()) {
            pending.push_back({dictionary, fallback});
            return;
        }
    }
    // A dictionary goes straight out only here, with nothing waiting and no drain running.
    deliver(*watchSession, dictionary, fallback);
}

void KVConnectivityService::deliver(platform::WatchSession& watchSession,
                                    const platform::Dictionary& dictionary, Fallback fallback) {
    // An unreachable watch gets the fallback at once; a reachable one gets a live message, with
    // the fallback as its error handler.
    if (!watchSession.isReachable()) {
        sendByFallback(watchSession, dictionary, fallback);
        return;
    }
    watchSession.sendMessage(dictionary, nullptr,
                             [this, &watchSession, dictionary, fallback](const platform::WatchSessionError&) {
                                 sendByFallback(watchSession, dictionary, fallback);
                             });
}

void KVConnectivityService::sendByFallback(platform::WatchSession& watchSession,
                                           const platform::Dictionary& dictionary, Fallback fallback) {
    if (fallback == Fallback::UserInfo) {
        watchSession.transferUserInfo(dictionary);
    } else {
        watchSession.updateApplicationContext(dictionary);
    }
}

// The application-context list first, then the user-info list; what is appended meanwhile is
// sent by this drain. A session that is no longer activated keeps the rest for its next
// activation.
void KVConnectivityService::drainPendingLists() {
    {
        std::lock_guard lock(pendingMutex_);
        // Set first, so sendMessageOr queues new dictionaries behind the ones this loop takes.
        draining_ = true;
    }
    while (const auto next = takeNextPending()) {
        auto* watchSession = session();
        // Without a reachable watch the entry is dropped and the loop goes on, which empties both
        // lists.
        if (!mayReachWatch(watchSession)) {
            continue;
        }
        if (watchSession->activationState() != platform::WatchSessionActivationState::Activated) {
            std::lock_guard lock(pendingMutex_);
            auto& pending = next->fallback == Fallback::UserInfo ? arrayOfMessageOrUserInfo_
                                                                 : arrayOfMessageOrApplicationContext_;
            // Put back at the front so it keeps its place; clearing draining_ lets the next
            // activation's drain start.
            pending.push_front(*next);
            draining_ = false;
            return;
        }
        deliver(*watchSession, next->dictionary, next->fallback);
    }
}

std::optional<KVConnectivityService::Pending> KVConnectivityService::takeNextPending() {
    std::lock_guard lock(pendingMutex_);
    // The application-context list empties first: with A1 waiting there and U1, U2 in the
    // user-info list, the order is A1, U1, U2, even if U1 was handed over before A1.
    for (auto* pending : {&arrayOfMessageOrApplicationContext_, &arrayOfMessageOrUserInfo_}) {
        if (!pending->empty()) {
            Pending next = std::move(pending->front());
            pending->pop_front();
            return next;
        }
    }
    // draining_ is cleared under the same lock that finds both lists empty, so a dictionary handed
    // over right after goes straight out and is not left waiting.
    draining_ = false;
    return std::nullopt;
}

// Returns copies of the dictionaries alone, taken under the lock.
std::vector<platform::Dictionary> KVConnectivityService::arrayOfMessageOrApplicationContext() const {
    std::lock_guard lock(pendingMutex_);
    return dictionariesOf(arrayOfMessageOrApplicationContext_);
}

std::vector<platform::Dictionary> KVConnectivityService::arrayOfMessageOrUserInfo() const {
    std::lock_guard lock(pendingMutex_);
    return dictionariesOf(arrayOfMessageOrUserInfo_);
}
