/*
 * Keeps a list of named observers and calls the matching ones synchronously when a notification is
 * posted. The public class holds the list in a shared Impl. addObserver returns a
 * CenterObservation that holds only a weak pointer to the Impl and the observer's id, so
 * destroying the token removes the observer while the centre lives and does nothing afterwards.
 * remove and removeAll clear each entry's atomic active flag, which lets a post already under way
 * skip observers removed during delivery.
 */
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct ObserverEntry {
    std::uint64_t id;
    std::string name;
    std::function<void(const Notification&)> handler;
    // Cleared on removal, so a copy held by a running post stops calling this handler.
    std::atomic<bool> active{true};
};

}  // namespace

class NotificationCenter::Impl {
public:
    std::uint64_t add(std::string name, std::function<void(const Notification&)> handler) {
        std::lock_guard lock(mutex_);
        // Ids start at 1 and only grow, so an id never comes back for another observer.
        const std::uint64_t id = nextId_++;
        auto entry = std::make_shared<ObserverEntry>();
        entry->id = id;
        entry->name = std::move(name);
        entry->handler = std::move(handler);
        observers_.push_back(std::move(entry));
        return id;
    }

    void remove(std::uint64_t id) {
        // Declared before the lock, so when this is the last reference the entry and its handler's
        // captures are destroyed after the mutex is released.
        std::shared_ptr<ObserverEntry> removed;
        std::lock_guard lock(mutex_);
        for (auto it = observers_.begin(); it != observers_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->active = false;
                removed = std::move(*it);
                observers_.erase(it);
                return;
            }
        }
    }

    // Observers are copied first: a handler may add, remove or post while this runs.
    void post(const Notification& notification) {
        // observersOf takes the lock only while copying, so handlers run without it.
        for (const auto& observer : observersOf(notification.name)) {
            if (observer->active) {
                observer->handler(notification);
            }
        }
    }

    void removeAll() {
        // Declared before the lock for the same reason as in remove: the swapped-out entries are
        // destroyed after unlocking.
        std::vector<std::shared_ptr<ObserverEntry>> removed;
        std::lock_guard lock(mutex_);
        for (auto& observer : observers_) {
            observer->active = false;
        }
        removed.swap(observers_);
    }

private:
    std::vector<std::shared_ptr<ObserverEntry>> observersOf(const std::string& name) {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<ObserverEntry>> matching;
        for (const auto& observer : observers_) {
            // An observer with an empty name matches every notification name.
            if (observer->name.empty() || observer->name == name) {
                matching.push_back(observer);
            }
        }
        return matching;
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<ObserverEntry>> observers_;
    std::uint64_t nextId_ = 1;
};

namespace {

class CenterObservation : public Observation {
public:
    CenterObservation(std::weak_ptr<NotificationCenter::Impl> center, std::uint64_t id)
        : center_(std::move(center)), id_(id) {}

    ~CenterObservation() override {
        // If the centre's Impl is gone, there is nothing to remove from.
        if (auto center = center_.lock()) {
            center->remove(id_);
        }
    }

private:
    std::weak_ptr<NotificationCenter::Impl> center_;
    std::uint64_t id_;
};

}  // namespace

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObservationToken NotificationCenter::addObserver(const std::string& name,
                                                 std::function<void(const Notification&)> handler) {
    const std::uint64_t id = impl_->add(name, std::move(handler));
    return std::make_unique<CenterObservation>(impl_, id);
}

void NotificationCenter::post(const std::string& name, std::any object, Dictionary userInfo) {
    impl_->post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::reset() {
    impl_->removeAll();
}

}  // namespace platform
